// The storage-neutral node tree the serializer reads and writes: a node with
// a text, children by name and attributes. Every operation that answers a new
// list or node hands it to the caller, who deletes it; the nodes a list or an
// array answers belong to the list or array.
#pragma once

#include <cstdint>
#include <string>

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

} // namespace Quorvane::Telvix::Core::Strakon::Serializer
