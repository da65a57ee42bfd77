// Loads a folder tree from arbitrary bytes and works on it; a saved tree
// loads again. (A listed path need not find its folder: a file may hold
// folders with empty names, which paths cannot tell apart.)
#include "xml/HierarchyTree.h"
#include "xml/XmlStorage.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Q = Quorvane::Telvix::Core::Strakon;
using TreeNode = Q::HierarchyTree::TreeNode;

namespace {

// The scratch files go when the process ends.
struct ScratchFiles {
    std::vector<std::string> paths;
    ~ScratchFiles()
    {
        for (const auto& path : paths)
            std::remove(path.c_str());
    }
};

// The length of every folder's path added up, in one walk (a deep tree's
// paths hold the square of its depth, so they are listed only when short).
size_t PathTextSize(const TreeNode* root)
{
    size_t total = 0;
    std::vector<std::pair<const TreeNode*, size_t>> pending{{root, 0}};
    while (!pending.empty()) {
        auto [node, length] = pending.back();
        pending.pop_back();
        for (const auto& child : node->GetChildren()) {
            size_t own = size_t(child->GetName().GetLength());
            size_t full = length == 0 ? own : length + 1 + own;
            total += full;
            pending.emplace_back(child.get(), full);
        }
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = "/tmp/strakon-fuzz-tree-" + std::to_string(::getpid()) + ".in";
    static const std::string saved = "/tmp/strakon-fuzz-tree-" + std::to_string(::getpid()) + ".out";
    static const ScratchFiles cleanup{{input, saved}};
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    Q::HierarchyTree tree;
    try {
        tree.LoadFromXml(CStringW(input.c_str()), "dataroot", "gcstree");
    } catch (const Q::Exception&) {
        return 0;
    }
    std::vector<TreeNode*> nodes;
    tree.GetRoot()->GetAllNodes(nodes);
    if (PathTextSize(tree.GetRoot()) <= (size_t(1) << 16)) {
        std::unique_ptr<std::vector<CStringA>> paths(tree.GetAllPathes());
        if (paths->size() != nodes.size())
            __builtin_trap();
        for (const CStringA& path : *paths)
            tree.GetFolderID(path);
    } else {
        tree.GetFolderID(nodes.back()->GetFullPath());
    }
    if (nodes.size() >= 2) {
        const CStringA first = nodes[0]->GetFullPath(), second = nodes[1]->GetFullPath();
        tree.MoveFolder(second, first, 0);
        tree.RenameFolder(first, "renamed");
        tree.AddFolder(Q::HierarchyTree::CombinePath(first, "new\\deeper"));
        tree.DeleteFolder(second);
    }
    // Saving writes a record a folder: deep trees (which a few bytes of
    // name make) are saved and loaded again by the tests, not on every run.
    if (nodes.size() > 512)
        return 0;
    try {
        tree.SaveToXml(CStringW(saved.c_str()), "dataroot", "gcstree");
    } catch (const Q::Xml::XmlStorageException&) {
        return 0;  // a name XML cannot hold
    }
    Q::HierarchyTree again;
    again.LoadFromXml(CStringW(saved.c_str()), "dataroot", "gcstree");
    return 0;
}
