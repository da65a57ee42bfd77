#include "tests/xml/TestRecords.h"
#include "xml/HierarchyTree.h"
#include "xml/XmlStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <random>

namespace Q = Quorvane::Telvix::Core::Strakon;
namespace S = Q::Serializer;
using Q::HierarchyTree;
using Q::tagXmlTreeNode;
using xmltest::DataPath;
using xmltest::ReadFile;
using xmltest::TempPath;

namespace {

// Writes records (id, name, level, order) as a tree file.
std::filesystem::path TreeFile(const std::vector<tagXmlTreeNode>& records, const std::string& name = "tree.xml")
{
    auto path = TempPath(name);
    S::VectorClassMeta<tagXmlTreeNode> meta("gcstree", S::DefaultMetaClass<tagXmlTreeNode>());
    Q::Xml::Save(path.wstring(), "dataroot", records, meta);
    return path;
}

void Load(HierarchyTree& tree, const std::filesystem::path& path)
{
    tree.LoadFromXml(CStringW(path.wstring().c_str()), "dataroot", "gcstree");
}

// "path=id" of every folder in pre-order.
std::string Listing(HierarchyTree& tree)
{
    std::unique_ptr<std::vector<CStringA>> paths(tree.GetAllPathes());
    std::string out;
    for (const CStringA& path : *paths) {
        if (!out.empty())
            out += ' ';
        out.append(path.str()).append("=").append(std::to_string(tree.GetFolderID(path)));
    }
    return out;
}

// Checks that every node's parent path is its parent's full path.
void ExpectPaths(HierarchyTree::TreeNode* node)
{
    for (const auto& child : node->GetChildren()) {
        EXPECT_EQ(child->GetPath(), node->IsRoot() ? CStringA() : node->GetFullPath()) << child->GetName().str();
        EXPECT_EQ(child->GetParent(), node);
        ExpectPaths(child.get());
    }
}

// The folders A, A\B and C with ids 1, 2 and 3.
void LoadSample(HierarchyTree& tree)
{
    Load(tree, TreeFile({{1, "A", 1, 1}, {2, "B", 2, 2}, {3, "C", 1, 3}}));
}

} // namespace

TEST(HierarchyTree, LoadsRecordsIntoFolders)
{
    HierarchyTree tree;
    LoadSample(tree);
    EXPECT_EQ(Listing(tree), "A=1 A\\B=2 C=3");
    EXPECT_EQ(tree.GetMaxId(), 3);
    EXPECT_EQ(tree.AddFolder("D"), 4);
    ExpectPaths(tree.GetRoot());
}

TEST(HierarchyTree, LoadsFromTheTextOfItsFile)
{
    HierarchyTree tree;
    tree.AddFolder("Old");
    tree.LoadFromXmlText(ReadFile(TreeFile({{1, "A", 1, 1}, {2, "B", 2, 2}, {3, "C", 1, 3}})), "dataroot", "gcstree");
    EXPECT_EQ(Listing(tree), "A=1 A\\B=2 C=3");
    EXPECT_EQ(tree.GetMaxId(), 3);
    ExpectPaths(tree.GetRoot());
    // A text that does not load leaves an empty tree, as a file does.
    EXPECT_THROW(tree.LoadFromXmlText("<dataroot><gcstree>", "dataroot", "gcstree"), Q::Xml::XmlStorageException);
    EXPECT_EQ(Listing(tree), "");
    EXPECT_EQ(tree.GetMaxId(), 0);
}

TEST(HierarchyTree, LoadsGapsOrderAndLevelsAsStored)
{
    struct Case { std::vector<tagXmlTreeNode> records; const char* listing; };
    const Case cases[] = {
        // Missing orders are skipped.
        {{{1, "A", 1, 1}, {2, "B", 2, 2}, {3, "C", 1, 4}}, "A=1 A\\B=2 C=3"},
        // File order does not matter, the order field does; of two records
        // of one order the first wins.
        {{{3, "C", 1, 3}, {2, "B", 2, 2}, {1, "A", 1, 1}, {9, "X", 1, 2}}, "A=1 A\\B=2 C=3"},
        // A level that jumps takes the nearest lower record as parent.
        {{{1, "A", 1, 1}, {2, "B", 3, 2}, {3, "C", 2, 3}, {4, "D", 3, 4}}, "A=1 A\\B=2 A\\C=3 A\\C\\D=4"},
        // A deeper record without any lower one stands under the root.
        {{{1, "A", 2, 1}, {2, "B", 3, 2}}, "A=1 A\\B=2"},
        // The walk stops at a level-1 record.
        {{{1, "Z", 0, 1}, {2, "A", 1, 2}, {3, "B", 2, 3}}, "Z=1 A=2 A\\B=3"},
        // A second sibling of one name merges into the first.
        {{{1, "A", 1, 1}, {2, "A", 1, 2}, {3, "B", 2, 3}}, "A=1 A\\B=3"},
        // A name holding "\" makes two folders, with the record's id.
        {{{1, "A\\B", 1, 1}}, "A=1 A\\B=1"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        HierarchyTree tree;
        Load(tree, TreeFile(c.records));
        EXPECT_EQ(Listing(tree), c.listing);
        ExpectPaths(tree.GetRoot());
    }
}

// "[full path]=id " of a node.
void AppendNode(std::string& out, const HierarchyTree::TreeNode* node)
{
    out.append("[").append(node->GetFullPath().str()).append("]=").append(std::to_string(node->GetID())).append(" ");
}

// The loading rule written the plain way: walk back over the earlier records
// for each one, then follow the joined path from the root.
std::string NaiveListing(std::vector<tagXmlTreeNode> records)
{
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    records.erase(std::unique(records.begin(), records.end(),
                              [](const auto& a, const auto& b) { return a.order == b.order; }),
                  records.end());
    HierarchyTree::TreeNode root(-1, "", true);
    for (size_t k = 0; k < records.size(); ++k) {
        // The names found walking back, nearest first; joined in reverse.
        std::vector<std::string> names{records[k].name.str()};
        int level = records[k].level;
        for (size_t j = k; level > 1 && j > 0;) {
            --j;
            if (records[j].level < level) {
                names.push_back(records[j].name.str());
                level = records[j].level;
            }
        }
        std::string path;
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            path.append(it == names.rbegin() ? "" : "\\").append(*it);
        root.AddNodeByPath(path.c_str(), records[k].id);
    }
    std::vector<HierarchyTree::TreeNode*> nodes;
    root.GetAllNodes(nodes);
    std::string out;
    for (auto* node : nodes)
        AppendNode(out, node);
    return out;
}

TEST(HierarchyTree, LoadingMatchesThePlainRuleOnRandomFiles)
{
    std::mt19937 engine(7);
    const char* names[] = {"a", "b", "", "c\\", "\\d", "a\\b"};
    for (int round = 0; round < 200; ++round) {
        std::vector<tagXmlTreeNode> records;
        int count = int(engine() % 12);
        for (int i = 0; i < count; ++i)
            records.push_back({int(engine() % 50), names[engine() % (round % 2 ? 6 : 2)], int(engine() % 5),
                               int(engine() % 15)});
        HierarchyTree tree;
        Load(tree, TreeFile(records, "random.xml"));
        std::vector<HierarchyTree::TreeNode*> nodes;
        tree.GetRoot()->GetAllNodes(nodes);
        std::string out;
        for (auto* node : nodes)
            AppendNode(out, node);
        ASSERT_EQ(out, NaiveListing(records)) << "round " << round;
        ExpectPaths(tree.GetRoot());
    }
}

TEST(HierarchyTree, HugeOrdersLoadWithoutWalkingTheIntegers)
{
    HierarchyTree tree;
    Load(tree, TreeFile({{1, "A", 1, 1}, {2, "B", 2, 2000000000}, {3, "C", 1, -2000000000}, {4, "D", 2, INT_MAX}}));
    EXPECT_EQ(Listing(tree), "C=3 A=1 A\\B=2 A\\D=4");
}

TEST(HierarchyTree, WideAndDeepTreesLoad)
{
    std::vector<tagXmlTreeNode> records;
    for (int i = 1; i <= 3000; ++i)
        records.push_back({i, CStringA(std::string("f").append(std::to_string(i)).c_str()), 1, i});
    for (int i = 1; i <= 1500; ++i)
        records.push_back({3000 + i, "d", i, 3000 + i});
    HierarchyTree tree;
    Load(tree, TreeFile(records, "wide.xml"));
    EXPECT_EQ(tree.GetRoot()->GetChildren().size(), 3001u);
    EXPECT_EQ(tree.GetFolderID("f2999"), 2999);
    std::string deep = "d";
    for (int i = 2; i <= 1500; ++i)
        deep += "\\d";
    EXPECT_EQ(tree.GetFolderID(deep.c_str()), 4500);
    EXPECT_EQ(tree.GetFolderPath(4500), CStringA(deep.c_str()));
}

namespace {

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"), -1 when unknown.
long StatusKiB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return -1;
}

// Restarts the peak of resident memory (VmHWM) from the present; false where
// the system does not allow it.
bool ResetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return bool(clear);
}

} // namespace

TEST(HierarchyTree, ADeepPathLoadsInMemoryInProportionToTheFile)
{
    // One record whose name has 100,000 parts: a chain of 100,000 folders
    // from a 200 KB file. Were the paths of the parents kept in every node,
    // they would hold some 10 GB.
    const int parts = 100000;
    std::string name = "a";
    for (int i = 1; i < parts; ++i)
        name += "\\a";
    auto path = TreeFile({{1, name.c_str(), 1, 1}}, "deep.xml");
    ASSERT_LT(std::filesystem::file_size(path), 210000u);

    HierarchyTree tree;
    const bool measured = ResetPeakMemory();
    const long before = StatusKiB("VmRSS");
    Load(tree, path);
    const long peak = StatusKiB("VmHWM");
    if (measured && before > 0 && peak > 0) {
        EXPECT_LT(peak - before, 256L * 1024) << "KiB above the resident memory before the load";
    }

    EXPECT_EQ(tree.GetMaxId(), 1);
    EXPECT_EQ(tree.GetFolderID(name.c_str()), 1);
    const HierarchyTree::TreeNode* node = tree.GetRoot();
    for (int depth = 0; depth < parts; ++depth) {
        ASSERT_EQ(node->GetChildren().size(), 1u) << depth;
        node = node->GetChildren()[0].get();
    }
    EXPECT_TRUE(node->GetChildren().empty());
    EXPECT_EQ(node->GetLevel(), parts);
    EXPECT_EQ(node->GetFullPath(), CStringA(name.c_str()));
    EXPECT_EQ(node->GetPath(), CStringA(name.substr(0, name.size() - 2).c_str()));
    // It saves and loads back as the same chain, now one record a folder.
    auto saved = TempPath("deep-saved.xml");
    tree.SaveToXml(CStringW(saved.wstring().c_str()), "dataroot", "gcstree");
    HierarchyTree again;
    Load(again, saved);
    EXPECT_EQ(again.GetFolderID(name.c_str()), 1);
}

TEST(HierarchyTree, SavesTheStoredFormAndLoadsItBack)
{
    HierarchyTree tree;
    EXPECT_EQ(tree.AddFolder("World\\Europe"), 2);
    EXPECT_EQ(tree.AddFolder("World\\Asia"), 3);
    EXPECT_EQ(tree.AddFolder("World\\Europe\\Baltic"), 4);
    EXPECT_EQ(tree.AddFolder("Local"), 5);
    auto path = TempPath("saved-tree.xml");
    tree.SaveToXml(CStringW(path.wstring().c_str()), "dataroot", "gcstree");
    // Asia moved behind Baltic in pre-order: Europe's subtree comes first.
    EXPECT_EQ(ReadFile(path), ReadFile(DataPath("tree.xml")));

    HierarchyTree loaded;
    Load(loaded, path);
    EXPECT_EQ(Listing(loaded), Listing(tree));
    EXPECT_EQ(Listing(loaded), "World=1 World\\Europe=2 World\\Europe\\Baltic=4 World\\Asia=3 Local=5");
    EXPECT_EQ(loaded.GetMaxId(), 5);
}

TEST(HierarchyTree, FailedLoadLeavesAnEmptyTree)
{
    HierarchyTree tree;
    LoadSample(tree);
    auto bad = TempPath("bad-tree.xml");
    xmltest::WriteFile(bad, "<dataroot><gcstree><id>1</id>");
    EXPECT_THROW(Load(tree, bad), Q::Xml::XmlStorageException);
    EXPECT_EQ(Listing(tree), "");
    EXPECT_EQ(tree.GetMaxId(), 0);
    EXPECT_EQ(tree.AddFolder("X"), 1);
    xmltest::WriteFile(bad, "<dataroot><gcstree><id>one</id><level>2147483648</level></gcstree></dataroot>");
    EXPECT_THROW(Load(tree, bad), S::ParseValueException);
    EXPECT_EQ(Listing(tree), "");
}

TEST(HierarchyTree, WorksBeforeAnyLoad)
{
    HierarchyTree tree;
    EXPECT_EQ(tree.GetFolderID(""), -1);
    EXPECT_EQ(tree.GetFolderID("A"), -1);
    EXPECT_EQ(tree.GetFolderPath(1), CStringA());
    EXPECT_EQ(tree.MoveFolder("A", "", 0), CStringA());
    tree.DeleteFolder("A");
    tree.RenameFolder("A", "B");
    EXPECT_EQ(Listing(tree), "");
    EXPECT_EQ(tree.AddFolder("A"), 1);
}

TEST(HierarchyTree, AddFolderGivesEveryCreatedFolderItsOwnId)
{
    HierarchyTree tree;
    EXPECT_EQ(tree.AddFolder("X\\Y\\Z"), 3);
    EXPECT_EQ(Listing(tree), "X=1 X\\Y=2 X\\Y\\Z=3");
    EXPECT_EQ(tree.AddFolder("X\\Y"), 2);   // exists: its id, nothing made
    EXPECT_EQ(tree.AddFolder("X\\Y\\"), 2);
    EXPECT_EQ(tree.AddFolder("X\\W"), 4);
    EXPECT_EQ(tree.AddFolder(""), -1);      // the root
    EXPECT_EQ(tree.GetMaxId(), 4);

    // Ids saved and loaded keep every folder where it was.
    auto path = TempPath("ids.xml");
    tree.SaveToXml(CStringW(path.wstring().c_str()), "dataroot", "gcstree");
    HierarchyTree loaded;
    Load(loaded, path);
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(loaded.GetFolderPath(id), tree.GetFolderPath(id));
}

TEST(HierarchyTree, AddFolderRefusesIdsPastTheLargestInt)
{
    HierarchyTree tree;
    Load(tree, TreeFile({{INT_MAX - 1, "A", 1, 1}}));
    EXPECT_EQ(tree.AddFolder("B\\C"), -1);  // needs two ids, one is left
    EXPECT_EQ(Listing(tree), "A=2147483646");
    EXPECT_EQ(tree.AddFolder("B"), INT_MAX);
    EXPECT_EQ(tree.AddFolder("C"), -1);
    EXPECT_EQ(tree.AddFolder("A"), INT_MAX - 1);  // existing folders still answer
    EXPECT_EQ(Listing(tree), "A=2147483646 B=2147483647");
}

TEST(HierarchyTree, FindsFoldersByPathAndId)
{
    HierarchyTree tree;
    LoadSample(tree);
    EXPECT_EQ(tree.GetFolderID("A\\"), 1);
    EXPECT_EQ(tree.GetFolderID("\\A"), -1);
    EXPECT_EQ(tree.GetFolderID("A\\B"), 2);
    EXPECT_EQ(tree.GetFolderID("a"), -1);  // case-sensitive
    EXPECT_EQ(tree.GetFolderID("A\\B\\C"), -1);
    EXPECT_EQ(tree.GetFolderPath(2), CStringA("A\\B"));
    EXPECT_EQ(tree.GetFolderPath(-1), CStringA());
    EXPECT_EQ(tree.GetFolderPath(77), CStringA());
    auto* b = tree.GetRoot()->GetNodeByPath("A\\B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetLevel(), 2);
    EXPECT_EQ(b->GetPath(), CStringA("A"));
    EXPECT_EQ(b->GetFullPath(), CStringA("A\\B"));
    EXPECT_EQ(b->GetParent()->GetName(), CStringA("A"));
    EXPECT_TRUE(tree.GetRoot()->IsRoot());
    EXPECT_EQ(tree.GetRoot()->GetID(), -1);
}

TEST(HierarchyTree, MovesFolders)
{
    HierarchyTree tree;
    LoadSample(tree);
    tree.AddFolder("A\\B\\D");
    EXPECT_EQ(tree.MoveFolder("A\\B", "C", 0), CStringA("C\\B"));
    EXPECT_EQ(tree.GetFolderPath(4), CStringA("C\\B\\D"));
    EXPECT_EQ(Listing(tree), "A=1 C=3 C\\B=2 C\\B\\D=4");
    ExpectPaths(tree.GetRoot());

    // Place: before the child at that position, or last.
    tree.AddFolder("C\\E");
    EXPECT_EQ(tree.MoveFolder("C\\E", "C", 0), CStringA("C\\E"));
    EXPECT_EQ(Listing(tree), "A=1 C=3 C\\E=5 C\\B=2 C\\B\\D=4");
    EXPECT_EQ(tree.MoveFolder("A", "", 99), CStringA("A"));
    EXPECT_EQ(tree.MoveFolder("C\\B", "", -1), CStringA("B"));
    EXPECT_EQ(Listing(tree), "C=3 C\\E=5 A=1 B=2 B\\D=4");
    ExpectPaths(tree.GetRoot());
}

TEST(HierarchyTree, RefusesMovesThatWouldBreakTheTree)
{
    HierarchyTree tree;
    LoadSample(tree);
    tree.AddFolder("C\\B");
    const std::string before = Listing(tree);
    struct Case { const char* folder; const char* target; };
    const Case cases[] = {
        {"A", "A\\B"},   // into its own subtree
        {"A", "A"},      // into itself
        {"", "C"},       // the root
        {"Q", "C"},      // no such folder
        {"A", "Q"},      // no such target
        {"A\\B", "C"},   // C has a B already: the two would merge on reload
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree.MoveFolder(c.folder, c.target, 0), CStringA()) << c.folder << " -> " << c.target;
    EXPECT_EQ(Listing(tree), before);
    // Within its own parent a folder may move.
    EXPECT_EQ(tree.MoveFolder("C\\B", "C", 0), CStringA("C\\B"));
}

TEST(HierarchyTree, RenamesFolders)
{
    HierarchyTree tree;
    LoadSample(tree);
    tree.AddFolder("A\\B\\D");
    tree.RenameFolder("A", "R");
    EXPECT_EQ(Listing(tree), "R=1 R\\B=2 R\\B\\D=4 C=3");
    ExpectPaths(tree.GetRoot());
    tree.RenameFolder("R\\B", "B");  // its own name: allowed, nothing changes
    tree.RenameFolder("Q", "Z");
    EXPECT_EQ(Listing(tree), "R=1 R\\B=2 R\\B\\D=4 C=3");
}

TEST(HierarchyTree, RefusesNamesThatWouldNotReload)
{
    HierarchyTree tree;
    LoadSample(tree);
    const std::string before = Listing(tree);
    tree.RenameFolder("A", "C");       // a sibling's name
    tree.RenameFolder("A", "X\\Y");    // would be two folders
    tree.RenameFolder("A\\B", "P\\");
    EXPECT_EQ(Listing(tree), before);
}

TEST(HierarchyTree, DeletesFolders)
{
    HierarchyTree tree;
    LoadSample(tree);
    tree.AddFolder("A\\B\\D");
    tree.DeleteFolder("");
    tree.DeleteFolder("Q");
    EXPECT_EQ(Listing(tree), "A=1 A\\B=2 A\\B\\D=4 C=3");
    tree.DeleteFolder("A\\B");
    EXPECT_EQ(Listing(tree), "A=1 C=3");
    tree.GetRoot()->DeleteNode("C");
    EXPECT_EQ(Listing(tree), "A=1");
    tree.GetRoot()->GetNodeByPath("A")->Remove();
    EXPECT_EQ(Listing(tree), "");
    tree.GetRoot()->Remove();  // the root stays
    EXPECT_EQ(tree.AddFolder("N"), 5);
}

TEST(HierarchyTree, CombinesPaths)
{
    struct Case { const char* a; const char* b; const char* combined; };
    const Case cases[] = {
        {"A\\", "B", "A\\B"}, {"", "B", "B"}, {"A", "", "A"}, {"A\\\\", "B\\", "A\\B"},
        {"", "", ""}, {"A\\B", "C\\D", "A\\B\\C\\D"}, {"\\", "B", "B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HierarchyTree::CombinePath(c.a, c.b), CStringA(c.combined)) << c.a << " + " << c.b;
}

TEST(HierarchyTree, TreeNodeOperations)
{
    HierarchyTree::TreeNode root(-1, "", true);
    auto* a = root.AddNodeByPath("A\\B", 7);  // the folders it makes take the one id given
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetFullPath(), CStringA("A\\B"));
    EXPECT_EQ(root.GetNodeByPath("A")->GetID(), 7);
    EXPECT_EQ(root.AddNodeByPath("A\\B", 9), a);
    EXPECT_EQ(root.GetNodeByPath(""), &root);
    std::vector<HierarchyTree::TreeNode*> all;
    root.GetAllNodes(all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], a);
    auto detached = root.GetNodeByPath("A")->RemoveChild(a);
    EXPECT_EQ(detached.get(), a);
    EXPECT_EQ(a->GetParent(), nullptr);
    root.AddChild(std::move(detached), 0);
    EXPECT_EQ(root.GetChildren()[0]->GetName(), CStringA("B"));
    EXPECT_EQ(a->GetPath(), CStringA());
    EXPECT_EQ(a->GetLevel(), 1);
}
