// The storage-neutral node tree the serializer reads and writes: a node with
// a text, children by name and attributes. Every operation that answers a new
// list or node hands it to the caller, who deletes it; the nodes a list or an
// array answers belong to the list or array.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Quorvane::Telvix::Core::Strakon::Serializer {

class INamedNodeList;
class INodeArray;

class INode {
public:
    virtual ~INode() = default;
    virtual std::string ReadText() const = 0;
    virtual void WriteText(const std::string& text) = 0;
    // All children, found by name (of several of one name, the backend's choice).
    virtual INamedNodeList* ChildElements() const = 0;
    // The children of one name, in document order.
    virtual INodeArray* ChildElements(const std::string& name) const = 0;
    virtual INamedNodeList* Attributes() const = 0;
    virtual INode* AddElement(const std::string& tag, int32_t index) = 0;
    virtual INode* AddAttribute(const std::string& name) = 0;

    // What reading and writing a field ask, in one call, which a node may
    // answer without making the list and the nodes:
    // The text of the child that ChildElements() answers for `name` (in
    // *storage, or where the node keeps it, until the node changes); false
    // when it answers none.
    virtual bool ReadChildText(const std::string& name, std::string* storage, std::string_view* text) const;
    // Writes the text into the child that ChildElements() answers for
    // `name`, or into a child of that name appended (AddElement, index -1)
    // when it answers none.
    virtual void WriteChildText(const std::string& name, const std::string& text);
};

class INamedNodeList {
public:
    virtual ~INamedNodeList() = default;
    // The node of that name, or null.
    virtual INode* GetByName(const std::string& name) = 0;
};

class INodeArray {
public:
    virtual ~INodeArray() = default;
    virtual int32_t Count() const = 0;
    // 0 <= index < Count().
    virtual INode* GetByIndex(int32_t index) = 0;
};

inline bool INode::ReadChildText(const std::string& name, std::string* storage, std::string_view* text) const
{
    std::unique_ptr<INamedNodeList> children(ChildElements());
    INode* child = children->GetByName(name);
    if (!child)
        return false;
    *storage = child->ReadText();
    *text = *storage;
    return true;
}

inline void INode::WriteChildText(const std::string& name, const std::string& text)
{
    std::unique_ptr<INamedNodeList> children(ChildElements());
    if (INode* child = children->GetByName(name)) {
        child->WriteText(text);
        return;
    }
    std::unique_ptr<INode> added(AddElement(name, -1));
    added->WriteText(text);
}

} // namespace Quorvane::Telvix::Core::Strakon::Serializer
