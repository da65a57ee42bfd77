// A tree of named folders with integer ids, addressed by paths of names
// joined by "\" (the empty path is the root, which has id -1 and no name).
// It is stored as a flat pre-order list of tagXmlTreeNode records in an XML
// file. Callers use AddFolder, GetFolderID, GetFolderPath, GetAllPathes,
// DeleteFolder, RenameFolder, MoveFolder and CombinePath.
#pragma once

#include "platform/CString.h"
#include "xml/Serializer.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

// One stored folder: its id, name, depth (1 below the root) and 1-based
// position in the pre-order list.
struct tagXmlTreeNode {
    int id = -1;
    CStringA name;
    int level = 0;
    int order = 0;

    class LayoutDefault : public Serializer::Layout<tagXmlTreeNode> {
    public:
        LayoutDefault();
    };
};

class HierarchyTree {
public:
    class TreeNode {
    public:
        TreeNode(int id, const CStringA& name, bool root);
        ~TreeNode();
        TreeNode(const TreeNode&) = delete;
        TreeNode& operator=(const TreeNode&) = delete;

        // The node at path below this one (this one for the empty path; a
        // trailing "\" is ignored), null when there is none.
        TreeNode* GetNodeByPath(const CStringA& path);
        // The node at path, creating the missing ones with the given id.
        TreeNode* AddNodeByPath(const CStringA& path, int id);
        // Inserts before the child at place, or last when place is out of range.
        void AddChild(std::unique_ptr<TreeNode> child, int place);
        std::unique_ptr<TreeNode> RemoveChild(TreeNode* child);
        void Move(TreeNode* newParent, int place);
        void Rename(const CStringA& name);
        // Deletes the node at path with its subtree (not the root).
        void DeleteNode(const CStringA& path);
        // Detaches this node from its parent and deletes it with its subtree.
        void Remove();
        void SetNewParent(TreeNode* parent);
        // This node (unless the root) and its subtree, in pre-order.
        void GetAllNodes(std::vector<TreeNode*>& list);

        int GetID() const { return id_; }
        const CStringA& GetName() const { return name_; }
        // The full path of the parent folder (empty directly under the
        // root) and of this folder. Both are made from the parent links when
        // asked, so that no node keeps a copy of its ancestors' names (a deep
        // tree would hold the square of its depth).
        CStringA GetPath() const;
        CStringA GetFullPath() const;
        int GetLevel() const;
        TreeNode* GetParent() const { return parent_; }
        bool IsRoot() const { return root_; }
        const std::vector<std::unique_ptr<TreeNode>>& GetChildren() const { return children_; }
        // The first child of that name, or null.
        TreeNode* FindChild(std::string_view name) const;

    private:
        CStringA name_;
        int id_;
        TreeNode* parent_ = nullptr;
        std::vector<std::unique_ptr<TreeNode>> children_;
        bool root_;
    };

    HierarchyTree();
    ~HierarchyTree();
    HierarchyTree(const HierarchyTree&) = delete;
    HierarchyTree& operator=(const HierarchyTree&) = delete;

    // Replaces the tree by the file's (an empty tree when loading fails).
    void LoadFromXml(CStringW fileName, CStringA rootName, CStringA elementName);
    // The same from the file's text held in memory.
    void LoadFromXmlText(std::string_view text, CStringA rootName, CStringA elementName);
    void SaveToXml(CStringW fileName, CStringA rootName, CStringA elementName);

    // The id of the folder at path; missing folders on the way are created,
    // each with the next id. -1 when the ids would pass 2147483647.
    int AddFolder(const CStringA& path);
    int GetFolderID(const CStringA& path);
    CStringA GetFolderPath(int ID);
    // A new vector (the caller deletes it) of every folder's path, pre-order.
    std::vector<CStringA>* GetAllPathes();
    void DeleteFolder(const CStringA& path);
    // Refused (nothing changes) for a name with "\" or a sibling's name.
    void RenameFolder(const CStringA& path, const CStringA& newName);
    // The folder's new path, or empty when nothing moved (a missing folder or
    // target, the root, a target inside the folder, or a target that has
    // another child of the folder's name).
    CStringA MoveFolder(const CStringA& folder, CStringA targetPath, int place);
    static CStringA CombinePath(CStringA path1, CStringA path2);

    TreeNode* GetRoot() const { return root_.get(); }
    int GetMaxId() const { return maxId_; }

private:
    // An empty tree, then the tree of the stored records (in any order).
    void MakeEmpty();
    void Build(const std::vector<tagXmlTreeNode>& records);

    std::unique_ptr<TreeNode> root_;
    int maxId_ = 0;
};

} // namespace Quorvane::Telvix::Core::Strakon
