#include "xml/HierarchyTree.h"

#include "xml/XmlStorage.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace Quorvane::Telvix::Core::Strakon {

tagXmlTreeNode::LayoutDefault::LayoutDefault()
{
    Simple("id", &tagXmlTreeNode::id, -1);
    Simple("name", &tagXmlTreeNode::name, CStringA());
    Simple("level", &tagXmlTreeNode::level, 0);
    Simple("order", &tagXmlTreeNode::order, 0);
}

namespace {

constexpr char kSeparator = '\\';

// Appends the parts of text split at every "\" (an empty text is one empty
// part).
void SplitAtSeparators(std::string_view text, std::vector<std::string_view>& parts)
{
    for (;;) {
        size_t cut = text.find(kSeparator);
        parts.push_back(text.substr(0, cut));
        if (cut == std::string_view::npos)
            return;
        text.remove_prefix(cut + 1);
    }
}

// The names a path is made of when folders are created along it: split at
// every "\", except that a "\" at the very end ends the path.
std::vector<std::string_view> PathNames(std::string_view path)
{
    std::vector<std::string_view> names;
    SplitAtSeparators(path, names);
    if (names.size() > 1 && names.back().empty())
        names.pop_back();
    return names;
}

using TreeNode = HierarchyTree::TreeNode;

// Pre-order over the folders below root (root excluded), with their depths.
void ForEachFolder(TreeNode* root, const std::function<bool(TreeNode*, int)>& visit)
{
    std::vector<std::pair<TreeNode*, int>> pending;
    const auto& top = root->GetChildren();
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        pending.emplace_back(it->get(), 1);
    while (!pending.empty()) {
        auto [node, level] = pending.back();
        pending.pop_back();
        if (!visit(node, level))
            return;
        const auto& children = node->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(it->get(), level + 1);
    }
}

} // namespace

// ---- TreeNode -------------------------------------------------------------

HierarchyTree::TreeNode::TreeNode(int id, const CStringA& name, bool root) : name_(name), id_(id), root_(root) {}

HierarchyTree::TreeNode::~TreeNode()
{
    // Without recursion: the depth of a loaded tree comes from the file.
    std::vector<std::unique_ptr<TreeNode>> pending = std::move(children_);
    while (!pending.empty()) {
        std::unique_ptr<TreeNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children_)
            pending.push_back(std::move(child));
        node->children_.clear();
    }
}

TreeNode* HierarchyTree::TreeNode::FindChild(std::string_view name) const
{
    for (const auto& child : children_)
        if (child->name_.view() == name)
            return child.get();
    return nullptr;
}

TreeNode* HierarchyTree::TreeNode::GetNodeByPath(const CStringA& path)
{
    TreeNode* node = this;
    std::string_view rest = path.view();
    while (node && !rest.empty()) {
        size_t cut = rest.find(kSeparator);
        node = node->FindChild(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    return node;
}

TreeNode* HierarchyTree::TreeNode::AddNodeByPath(const CStringA& path, int id)
{
    TreeNode* node = this;
    for (std::string_view name : PathNames(path.view())) {
        TreeNode* child = node->FindChild(name);
        if (!child) {
            auto created = std::make_unique<TreeNode>(id, CStringA(name), false);
            child = created.get();
            node->AddChild(std::move(created), -1);
        }
        node = child;
    }
    return node;
}

void HierarchyTree::TreeNode::AddChild(std::unique_ptr<TreeNode> child, int place)
{
    TreeNode* added = child.get();
    if (place >= 0 && size_t(place) < children_.size())
        children_.insert(children_.begin() + place, std::move(child));
    else
        children_.push_back(std::move(child));
    added->SetNewParent(this);
}

std::unique_ptr<TreeNode> HierarchyTree::TreeNode::RemoveChild(TreeNode* child)
{
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end())
        return nullptr;
    std::unique_ptr<TreeNode> removed = std::move(*it);
    children_.erase(it);
    removed->parent_ = nullptr;
    return removed;
}

void HierarchyTree::TreeNode::Move(TreeNode* newParent, int place)
{
    if (!parent_ || !newParent)
        return;
    std::unique_ptr<TreeNode> self = parent_->RemoveChild(this);
    newParent->AddChild(std::move(self), place);
}

void HierarchyTree::TreeNode::Rename(const CStringA& name) { name_ = name; }

void HierarchyTree::TreeNode::DeleteNode(const CStringA& path)
{
    TreeNode* node = GetNodeByPath(path);
    if (node && !node->root_)
        node->Remove();
}

void HierarchyTree::TreeNode::Remove()
{
    if (root_ || !parent_)
        return;
    parent_->RemoveChild(this);  // the answered owner deletes this node
}

void HierarchyTree::TreeNode::SetNewParent(TreeNode* parent) { parent_ = parent; }

void HierarchyTree::TreeNode::GetAllNodes(std::vector<TreeNode*>& list)
{
    if (!root_)
        list.push_back(this);
    ForEachFolder(this, [&list](TreeNode* node, int) {
        list.push_back(node);
        return true;
    });
}

namespace {

// The names of node's folders from the one below the root down to node,
// joined by "\"; a name joins an empty path without one (so a folder below
// folders with empty names has a path without leading separators).
CStringA JoinedPath(const TreeNode* node)
{
    std::vector<const TreeNode*> chain;
    size_t size = 0;
    for (; node && !node->IsRoot(); node = node->GetParent()) {
        chain.push_back(node);
        size += size_t(node->GetName().GetLength()) + 1;
    }
    std::string path;
    path.reserve(size);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty())
            path += kSeparator;
        path.append((*it)->GetName().view());
    }
    return CStringA(path);
}

} // namespace

CStringA HierarchyTree::TreeNode::GetPath() const { return JoinedPath(parent_); }

CStringA HierarchyTree::TreeNode::GetFullPath() const { return JoinedPath(this); }

int HierarchyTree::TreeNode::GetLevel() const
{
    int level = 0;
    for (const TreeNode* node = this; node && !node->root_; node = node->parent_)
        ++level;
    return level;
}

// ---- HierarchyTree --------------------------------------------------------

HierarchyTree::HierarchyTree() : root_(std::make_unique<TreeNode>(-1, CStringA(), true)) {}

HierarchyTree::~HierarchyTree() = default;

namespace {

// Finds the first child of a name in constant time while a file loads.
class ChildIndex {
public:
    TreeNode* Find(const TreeNode* parent, std::string_view name) const
    {
        auto it = map_.find(Key{parent, name});
        return it == map_.end() ? nullptr : it->second;
    }
    void Add(const TreeNode* parent, TreeNode* child) { map_.emplace(Key{parent, child->GetName().view()}, child); }

private:
    struct Key {
        const TreeNode* parent;
        std::string_view name;  // the child's own name
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return std::hash<std::string_view>()(k.name) ^ (std::hash<const void*>()(k.parent) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<Key, TreeNode*, KeyHash> map_;
};

} // namespace

void HierarchyTree::LoadFromXml(CStringW fileName, CStringA rootName, CStringA elementName)
{
    MakeEmpty();
    std::vector<tagXmlTreeNode> records;
    Serializer::VectorClassMeta<tagXmlTreeNode> meta(elementName.GetString(),
                                                     Serializer::DefaultMetaClass<tagXmlTreeNode>());
    Xml::Load(fileName.str(), rootName.str(), &records, meta);
    Build(records);
}

void HierarchyTree::LoadFromXmlText(std::string_view text, CStringA rootName, CStringA elementName)
{
    MakeEmpty();
    std::vector<tagXmlTreeNode> records;
    Serializer::VectorClassMeta<tagXmlTreeNode> meta(elementName.GetString(),
                                                     Serializer::DefaultMetaClass<tagXmlTreeNode>());
    Xml::LoadText(text, rootName.str(), &records, meta);
    Build(records);
}

void HierarchyTree::MakeEmpty()
{
    maxId_ = 0;
    root_ = std::make_unique<TreeNode>(-1, CStringA(), true);
}

void HierarchyTree::Build(const std::vector<tagXmlTreeNode>& records)
{
    // The records by order; of two with one order the first.
    std::vector<size_t> byOrder(records.size());
    std::iota(byOrder.begin(), byOrder.end(), size_t(0));
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [&records](size_t a, size_t b) { return records[a].order < records[b].order; });
    byOrder.erase(std::unique(byOrder.begin(), byOrder.end(),
                              [&records](size_t a, size_t b) { return records[a].order == records[b].order; }),
                  byOrder.end());
    for (const auto& record : records)
        maxId_ = std::max(maxId_, record.id);

    // A record's path is the names of the nearest earlier records of ever
    // lower level, up to one of level 1, and its own name, joined by "\";
    // its folders are that text split at every "\", except that a "\" at
    // the very end ends it. The records of that chain are kept on a stack of
    // strictly rising levels, each with the folder its path reached and
    // whether its path ended in "\" (so that a name below it begins with a
    // folder of empty name): a record follows only its own name from its
    // parent's folder, and a load takes time and memory in proportion to the
    // file, however deep the tree.
    struct Ancestor {
        int level;
        TreeNode* node;
        bool openEnd;
    };
    std::vector<Ancestor> ancestors;
    std::vector<std::string_view> parts;
    ChildIndex index;
    for (size_t at : byOrder) {
        const tagXmlTreeNode& record = records[at];
        while (!ancestors.empty() && ancestors.back().level >= record.level)
            ancestors.pop_back();
        const bool top = record.level <= 1 || ancestors.empty();
        TreeNode* node = top ? root_.get() : ancestors.back().node;
        parts.clear();
        if (!top && ancestors.back().openEnd)
            parts.emplace_back();
        SplitAtSeparators(record.name.view(), parts);
        // Below a parent the path holds a "\" before the name.
        const bool openEnd = parts.back().empty() && (!top || parts.size() > 1);
        if (openEnd)
            parts.pop_back();
        for (std::string_view name : parts) {
            TreeNode* child = index.Find(node, name);
            if (!child) {
                auto created = std::make_unique<TreeNode>(record.id, CStringA(name), false);
                child = created.get();
                node->AddChild(std::move(created), -1);
                index.Add(node, child);
            }
            node = child;
        }
        ancestors.push_back({record.level, node, openEnd});
    }
}

void HierarchyTree::SaveToXml(CStringW fileName, CStringA rootName, CStringA elementName)
{
    std::vector<tagXmlTreeNode> records;
    ForEachFolder(root_.get(), [&records](TreeNode* node, int level) {
        records.push_back({node->GetID(), node->GetName(), level, int(records.size()) + 1});
        return true;
    });
    Serializer::VectorClassMeta<tagXmlTreeNode> meta(elementName.GetString(),
                                                     Serializer::DefaultMetaClass<tagXmlTreeNode>());
    Xml::Save(fileName.str(), rootName.str(), records, meta);
}

int HierarchyTree::AddFolder(const CStringA& path)
{
    if (TreeNode* node = root_->GetNodeByPath(path))
        return node->GetID();
    std::vector<std::string_view> names = PathNames(path.view());
    TreeNode* node = root_.get();
    size_t existing = 0;
    while (existing < names.size()) {
        TreeNode* child = node->FindChild(names[existing]);
        if (!child)
            break;
        node = child;
        ++existing;
    }
    // Every folder created gets an id of its own; none past the largest int.
    if (names.size() - existing > size_t(INT_MAX - maxId_))
        return -1;
    for (size_t i = existing; i < names.size(); ++i) {
        auto created = std::make_unique<TreeNode>(++maxId_, CStringA(names[i]), false);
        TreeNode* child = created.get();
        node->AddChild(std::move(created), -1);
        node = child;
    }
    return node->GetID();
}

int HierarchyTree::GetFolderID(const CStringA& path)
{
    TreeNode* node = root_->GetNodeByPath(path);
    return node ? node->GetID() : -1;
}

CStringA HierarchyTree::GetFolderPath(int ID)
{
    CStringA found;
    ForEachFolder(root_.get(), [&](TreeNode* node, int) {
        if (node->GetID() != ID)
            return true;
        found = node->GetFullPath();
        return false;
    });
    return found;
}

std::vector<CStringA>* HierarchyTree::GetAllPathes()
{
    auto paths = std::make_unique<std::vector<CStringA>>();
    ForEachFolder(root_.get(), [&paths](TreeNode* node, int) {
        paths->push_back(node->GetFullPath());
        return true;
    });
    return paths.release();
}

void HierarchyTree::DeleteFolder(const CStringA& path) { root_->DeleteNode(path); }

void HierarchyTree::RenameFolder(const CStringA& path, const CStringA& newName)
{
    TreeNode* node = root_->GetNodeByPath(path);
    if (!node || newName.Find(kSeparator) >= 0)
        return;
    // A second sibling of one name would merge into the first on reload.
    if (TreeNode* parent = node->GetParent())
        for (const auto& sibling : parent->GetChildren())
            if (sibling.get() != node && sibling->GetName() == newName)
                return;
    node->Rename(newName);
}

CStringA HierarchyTree::MoveFolder(const CStringA& folder, CStringA targetPath, int place)
{
    TreeNode* node = root_->GetNodeByPath(folder);
    TreeNode* target = root_->GetNodeByPath(targetPath);
    if (!node || !target || node->IsRoot())
        return CStringA();
    for (TreeNode* above = target; above; above = above->GetParent())
        if (above == node)
            return CStringA();
    for (const auto& child : target->GetChildren())
        if (child.get() != node && child->GetName() == node->GetName())
            return CStringA();
    node->Move(target, place);
    return node->GetFullPath();
}

CStringA HierarchyTree::CombinePath(CStringA path1, CStringA path2)
{
    auto trim = [](CStringA& path) {
        int length = path.GetLength();
        while (length > 0 && path[length - 1] == kSeparator)
            --length;
        path = path.Left(length);
    };
    trim(path1);
    trim(path2);
    if (path1.IsEmpty())
        return path2;
    if (path2.IsEmpty())
        return path1;
    return path1 + kSeparator + path2;
}

} // namespace Quorvane::Telvix::Core::Strakon
