// The XML backend of the serializer: Xml::Load reads a whole file into a value
// through its meta class (Xml::LoadText a text held in memory), Xml::Save writes one (declaration, the root element,
// a line feed between every two adjacent tags). Failures raise
// Xml::XmlStorageException; value parse errors pass through unchanged.
#pragma once

#include "platform/MsxmlDocument.h"
#include "xml/Exception.h"
#include "xml/Refcounted.h"
#include "xml/SerializerMeta.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon::Xml {

class XmlStorageException : public Serializer::StorageException {
public:
    explicit XmlStorageException(const std::string& a_msg) : Serializer::StorageException(a_msg) {}
    // The message is the thread's error object's text (ErrorInfo()).
    XmlStorageException();
    XmlStorageException(const XmlStorageException& other) = default;
};

// " Description: <description>, Source: <source>" of the thread's error
// object (which the thread then no longer holds), "No ErrorInfo" when there
// is none, the part read so far when reading it fails.
std::string ErrorInfo();
// The system's message text for a platform error code, "Unknown error code"
// when there is none.
std::string ErrorMsg(unsigned int errorCode);

// The children (or the attributes) of a node with their names: those it
// had at one time, and children appended since (a list made before sees only
// the entries and the text it saw). Shared by the node and the lists made
// from it; like the document, used by one thread at a time, so counted
// without atomics. Made once per record read or written: the last one
// released is kept, with its storage, for the next.
struct NodeNames {
    std::vector<platform::msxml::NamedNode> entries;  // every child but text nodes
    platform::msxml::Node lastText;   // of the text nodes only the last can be asked for
    platform::msxml::Node lastChild;  // where appended children begin
    uint64_t removals = 0;            // the document's removal count then
    uint64_t additions = 0;           // and its addition count
    uint32_t refs = 0;

    static NodeNames* Make();
    friend void intrusive_ptr_add_ref(NodeNames* names) noexcept { ++names->refs; }
    friend void intrusive_ptr_release(NodeNames* names) noexcept;
};

// A node of the document: an element, a text node, an attribute...
class NodeImpl : public Serializer::INode, public CRefcounted {
public:
    explicit NodeImpl(platform::msxml::Node node) : node_(std::move(node)) {}
    std::string ReadText() const override;
    // A failure of the document is ignored.
    void WriteText(const std::string& text) override;
    // Children by name (text nodes are named "#text"); of several of one
    // name the last.
    Serializer::INamedNodeList* ChildElements() const override;
    Serializer::INodeArray* ChildElements(const std::string& name) const override;
    Serializer::INamedNodeList* Attributes() const override;
    // Appends; index is not used.
    Serializer::INode* AddElement(const std::string& tag, int32_t index) override;
    Serializer::INode* AddAttribute(const std::string& name) override;
    // As ChildElements() and its list would answer, from the child names
    // the node keeps.
    bool ReadChildText(const std::string& name, std::string* storage, std::string_view* text) const override;
    void WriteChildText(const std::string& name, const std::string& text) override;

    const platform::msxml::Node& DomNode() const { return node_; }

private:
    friend class NodeArrayImpl;

    // The child names, brought up to date.
    NodeNames& Names() const;
    // Appends an element tagged `tag` (with a text, when there is one),
    // keeping the child names current.
    platform::msxml::Node Append(const std::string& tag, const std::string* text = nullptr);

    platform::msxml::Node node_;
    // The children by name, kept while the node loses none and extended by
    // those it gains, so that reading or writing a record's fields walks its
    // children once.
    mutable boost::intrusive_ptr<NodeNames> children_;
};

// Nodes answered by name: of several of one name the last. The nodes
// answered live as long as the list.
class NamedNodeListImpl : public Serializer::INamedNodeList {
public:
    explicit NamedNodeListImpl(boost::intrusive_ptr<NodeNames> nodes)
        : nodes_(std::move(nodes)), seen_(nodes_->entries.size()), lastText_(nodes_->lastText)
    {
    }
    Serializer::INode* GetByName(const std::string& name) override;

private:
    boost::intrusive_ptr<NodeNames> nodes_;
    size_t seen_;                      // the entries there when the list was made
    platform::msxml::Node lastText_;   // and the last text then
    // A list is mostly asked for one name: the first node answered lives in
    // the list itself, later ones on their own.
    std::optional<NodeImpl> firstAnswered_;
    std::vector<std::unique_ptr<NodeImpl>> moreAnswered_;
};

// The nodes are mostly asked for one after the other, each once (the records
// of a vector): the node answered before gives up its child names, which are
// then made again if it is asked for them again.
class NodeArrayImpl : public Serializer::INodeArray {
public:
    explicit NodeArrayImpl(std::vector<platform::msxml::Node>&& nodes);
    int32_t Count() const override { return int32_t(nodes_.size()); }
    Serializer::INode* GetByIndex(int32_t index) override;

private:
    std::vector<NodeImpl> nodes_;  // never grows once made
    size_t lastAnswered_ = 0;
};

namespace detail {
// The steps of Load and Save that do not depend on the value's type.
platform::msxml::Node OpenDocumentElement(platform::msxml::Document& document, const std::wstring& pathFile,
                                          const std::string& rootTag);
// The same for a document held in memory as text.
platform::msxml::Node OpenTextElement(platform::msxml::Document& document, std::string_view text,
                                      const std::string& rootTag);
// The same parsing the text where it is (see Document::LoadXmlInPlace).
platform::msxml::Node OpenTextElementInPlace(platform::msxml::Document& document, char* text, size_t size,
                                             const std::string& rootTag);
// Reads the value below the document element; *pData changes only when the
// whole value was read.
template <class V>
void ReadValue(platform::msxml::Node element, V* pData, const Serializer::MetaClass<V>& metaData)
{
    NodeImpl root(std::move(element));
    V value = metaData.ReadNode(root);
    *pData = std::move(value);
}
platform::msxml::Node BeginDocument(platform::msxml::Document& document, const std::string& rootTag);
// Normalises, puts a line feed between every two tags that meet and saves
// what re-reading that text gives (the text itself, unless attributes need
// the re-read).
void FinishDocument(platform::msxml::Document& document, const std::wstring& pathFile);
} // namespace detail

// Fills *pData from the file whose document element is tagged rootTag;
// *pData changes only when the whole value was read.
template <class V>
void Load(const std::wstring& pathFile, const std::string& rootTag, V* pData, const Serializer::MetaClass<V>& metaData)
{
    platform::msxml::Document document;
    detail::ReadValue(detail::OpenDocumentElement(document, pathFile, rootTag), pData, metaData);
}

// The same from a document held in memory as text: no file is read.
template <class V>
void LoadText(std::string_view text, const std::string& rootTag, V* pData, const Serializer::MetaClass<V>& metaData)
{
    platform::msxml::Document document;
    detail::ReadValue(detail::OpenTextElement(document, text, rootTag), pData, metaData);
}

// The same parsing the caller's bytes where they are, which changes them:
// for a text read only once. Nothing read refers to them afterwards.
template <class V>
void LoadTextInPlace(char* text, size_t size, const std::string& rootTag, V* pData,
                     const Serializer::MetaClass<V>& metaData)
{
    platform::msxml::Document document;
    detail::ReadValue(detail::OpenTextElementInPlace(document, text, size, rootTag), pData, metaData);
}

// Writes data as the file (created or replaced) with the root tag rootTag.
template <class V>
void Save(const std::wstring& pathFile, const std::string& rootTag, const V& data,
          const Serializer::MetaClass<V>& metaData)
{
    platform::msxml::Document document;
    {
        NodeImpl root(detail::BeginDocument(document, rootTag));
        metaData.WriteNode(&root, data);
    }
    detail::FinishDocument(document, pathFile);
}

} // namespace Quorvane::Telvix::Core::Strakon::Xml
