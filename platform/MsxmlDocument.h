// A small XML document object in the manner of the platform's DOM component:
// load a file or a text, walk nodes (text nodes named "#text"), read and set
// texts, append elements, attributes and processing instructions, merge text
// nodes, serialise and save. Loading is strict where an XML reader must be
// (well-formed UTF-8 of XML characters only, an XML declaration as XML 1.0
// writes it, one document element, no text beside it, declared entities
// only, no repeated attribute) and reads no DTD: a document type declaration
// is skipped, so an entity it declares is an undeclared one and the document
// does not load. Texts and names are UTF-8; a declaration may name no other
// encoding.
//
// Document and Node are counted handles: a node keeps its document alive,
// and a node that an operation takes out of the tree stays valid (detached).
// A document and its nodes are used by one thread at a time.
// Failing calls answer a failure code and leave a COM error object on the
// thread (platform/ComError.h).
#pragma once

#include "platform/ComError.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace platform::msxml {

enum class NodeType : int32_t {
    Invalid = 0,
    Element = 1,
    Attribute = 2,
    Text = 3,
    CData = 4,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
};

namespace detail {

struct CharacterCheck;

// What a document's handles share; one thread at a time.
struct DocumentData {
    std::unique_ptr<pugi::xml_document> doc = std::make_unique<pugi::xml_document>();
    // Parsed in place: the document's texts point into it, so it never moves.
    std::unique_ptr<char[]> source;
    // Nodes taken out of the tree live on below this element (not part of
    // the document's content) so that handles to them stay valid.
    pugi::xml_node graveyard;
    // Earlier content replaced by a load while handles to it were alive.
    std::vector<std::pair<std::unique_ptr<pugi::xml_document>, std::unique_ptr<char[]>>> retired;
    std::string parseError;
    uint64_t removals = 0;   // nodes taken out of the tree so far (a load takes all)
    uint64_t additions = 0;  // children added so far
    // Set once a text node may be empty (a parsed document has none, and
    // nothing here puts two text nodes side by side): until then Normalize
    // has nothing to do.
    bool mayNeedNormalize = false;
    // Set once an attribute may be in the document (set on an element, or
    // brought by a load).
    bool attributes = false;
    int refs = 1;
};

inline void AddRef(DocumentData* data) noexcept
{
    if (data)
        ++data->refs;
}

inline void Release(DocumentData* data) noexcept
{
    if (data && --data->refs == 0)
        delete data;
}

// A pugixml node handle is the pointer it holds: read here, so that testing
// and comparing handles on the hot paths needs no call into the library.
struct NodePointer : pugi::xml_node {
    static pugi::xml_node_struct* Of(const pugi::xml_node& node) noexcept { return node.*(&NodePointer::_root); }
};

} // namespace detail

// The options a document is parsed with: every node kept, white space
// included; references are left to the document, which expands them after
// checking (pugixml would keep an undeclared entity as it stands).
inline constexpr unsigned kParseOptions = pugi::parse_fragment | pugi::parse_cdata | pugi::parse_eol |
                                          pugi::parse_wconv_attribute | pugi::parse_ws_pcdata |
                                          pugi::parse_declaration | pugi::parse_pi | pugi::parse_comments;

class Document;
struct NamedNode;

class Node {
public:
    Node() noexcept = default;
    Node(const Node& other) noexcept : data_(other.data_), node_(other.node_), attribute_(other.attribute_)
    {
        detail::AddRef(data_);
    }
    Node(Node&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), node_(other.node_), attribute_(other.attribute_)
    {
    }
    Node& operator=(const Node& other) noexcept
    {
        detail::AddRef(other.data_);
        detail::Release(data_);
        data_ = other.data_;
        node_ = other.node_;
        attribute_ = other.attribute_;
        return *this;
    }
    Node& operator=(Node&& other) noexcept
    {
        if (this != &other) {
            detail::Release(data_);
            data_ = std::exchange(other.data_, nullptr);
            node_ = other.node_;
            attribute_ = other.attribute_;
        }
        return *this;
    }
    ~Node() { detail::Release(data_); }

    bool IsNull() const { return data_ == nullptr; }
    NodeType Type() const;
    // The tag of an element, the name of an attribute, the target of a
    // processing instruction, or "#text", "#cdata-section", "#comment",
    // "#document"; valid while the node lives and keeps its name.
    std::string_view Name() const;
    // The text of the node and its descendants.
    std::string Text() const;
    // The same text: where the document keeps it in one piece, that piece
    // (valid until the document changes), else *storage holding it.
    std::string_view TextView(std::string* storage) const;
    // Replaces the text: an element's children become one text node (none
    // for an empty text). Invalid UTF-8 becomes U+FFFD.
    HRESULT SetText(std::string_view text);

    // Children in document order (attributes are not children).
    std::vector<Node> ChildNodes() const;
    Node FirstChild() const;
    Node LastChild() const;
    Node NextSibling() const;
    // The last child named `name` among the children up to and including
    // `from` (all children for a null `from`), or a null node.
    Node FindChildBackward(std::string_view name, const Node& from) const;
    // In one walk over the children after `after` (all children for a null
    // one), in document order: appends each child that is not a text node to
    // `named` with its name, and makes `lastText` the last text node among
    // them (unchanged when there is none). Answers the last child walked, or
    // `after` when there is none after it.
    Node CollectChildren(const Node& after, std::vector<NamedNode>* named, Node* lastText) const;
    // Whether `child` is this node's last child (for a null `child`:
    // whether it has none).
    bool IsLastChild(const Node& child) const;
    // How many nodes have been taken out of this node's document so far
    // (by SetText and Normalize): while it stays the same, the children a
    // node had at one time are still its first ones.
    uint64_t RemovalCount() const { return data_ ? data_->removals : 0; }
    // How many children have been added in this node's document so far:
    // while both counts stay the same, no node has changed its children.
    uint64_t AdditionCount() const { return data_ ? data_->additions : 0; }
    // The child elements tagged `name`, in document order; `name` must be an
    // XML name.
    HRESULT SelectChildElements(std::string_view name, std::vector<Node>* elements) const;
    std::vector<Node> Attributes() const;

    // Creates an element tagged `tag` and appends it as the last child (a
    // document takes one element only).
    HRESULT AppendElement(std::string_view tag, Node* element) { return AppendElement(tag, element, nullptr); }
    // The same, answering in *name the element's name as Name() would.
    HRESULT AppendElement(std::string_view tag, Node* element, std::string_view* name);
    // AppendElement and the new element's SetText(text) in one; a failure
    // of either is answered, *element set when the element was made.
    HRESULT AppendTextElement(const std::string& tag, std::string_view text, Node* element, std::string_view* name);
    // Sets an attribute `name` with an empty value on an element and answers
    // it; an attribute of that name already there is emptied and answered.
    HRESULT SetAttribute(std::string_view name, Node* attribute);
    // Merges adjacent text nodes below this node and drops empty ones.
    HRESULT Normalize();

    Document OwnerDocument() const;

    // ---- Searching below a node and reading attributes by name ----------
    // The elements tagged `name` among this node and all its descendants,
    // in document order (a document's search covers its document element);
    // `name` must be an XML name.
    HRESULT SelectDescendantElements(std::string_view name, std::vector<Node>* elements) const;
    // The value of an element's attribute `name`: true with *value set when
    // the element has it, false otherwise (also for a node that is not an
    // element).
    bool GetAttribute(std::string_view name, std::string* value) const;
    // ---------------------------------------------------------------------

    friend bool operator==(const Node& a, const Node& b)
    {
        return a.data_ == b.data_ && detail::NodePointer::Of(a.node_) == detail::NodePointer::Of(b.node_) &&
               a.attribute_ == b.attribute_;
    }

private:
    friend class Document;
    Node(detail::DocumentData* data, pugi::xml_node node) noexcept : data_(data), node_(node)
    {
        detail::AddRef(data_);
    }
    Node(detail::DocumentData* data, pugi::xml_node node, pugi::xml_attribute attribute) noexcept;
    pugi::xml_attribute Attribute() const { return pugi::xml_attribute(attribute_); }
    // Whether `node` holds the nodes taken out of this node's document.
    bool IsGraveyard(const pugi::xml_node& node) const
    {
        return detail::NodePointer::Of(node) == detail::NodePointer::Of(data_->graveyard);
    }
    void Retire(pugi::xml_node node);
    // AppendElement, with the tag as a C string too when the caller has one.
    HRESULT AppendElement(std::string_view tag, const char* terminated, Node* element, std::string_view* name);

    detail::DocumentData* data_ = nullptr;
    pugi::xml_node node_;
    pugi::xml_attribute_struct* attribute_ = nullptr;  // set for an attribute node
};

struct NamedNode {
    std::string_view name;  // valid while the node lives and keeps its name
    Node node;
};

class Document {
public:
    Document();
    Document(const Document& other) noexcept;
    Document& operator=(const Document& other) noexcept;
    ~Document();

    // Loads a file (either separator in the path). S_OK with *loaded true;
    // S_FALSE with *loaded false when the file is missing or not a
    // well-formed document (ParseError() says why); the old content is then
    // gone as well.
    HRESULT Load(std::wstring_view path, bool* loaded);
    // The same from a text in memory (copied: the document parses its own).
    HRESULT LoadXml(std::string_view text, bool* loaded);
    // The same, parsing the caller's bytes where they are (and changing
    // them): they must outlive the document's content and stay untouched
    // while it is used. Saves copying a text the caller no longer needs.
    HRESULT LoadXmlInPlace(char* text, size_t size, bool* loaded);
    const std::string& ParseError() const;
    // False while no attribute has been set and nothing has been loaded:
    // below the document element there are only elements and texts.
    bool HasAttributes() const;

    Node AsNode() const;
    Node DocumentElement() const;
    // Appends a processing instruction; target "xml" (the declaration) only
    // as the first child and with the data of a declaration that loads
    // (version, then optionally encoding UTF-8 and standalone); the target
    // "xml" in another case not at all.
    HRESULT AppendProcessingInstruction(std::string_view target, std::string_view data, Node* created);

    // The document as text: each node at the top on a line of its own;
    // inside the document element nothing is added, or with
    // lineFeedBetweenTags a line feed wherever the '>' ending a tag meets
    // the '<' starting the next. A carriage return in a value is written as
    // "&#13;" so that it reads back.
    std::string Xml(bool lineFeedBetweenTags = false) const;
    // Writes Xml() and a line feed to the file, created or replaced.
    HRESULT Save(std::wstring_view path) const;

private:
    friend class Node;
    explicit Document(detail::DocumentData* data) noexcept;
    // Parses size bytes of source (or, with source null, of the caller's
    // `borrowed` bytes); `checked` holds what checking its characters found,
    // or is null when they are still to be checked.
    HRESULT LoadBuffer(std::unique_ptr<char[]> source, size_t size, const detail::CharacterCheck* checked,
                       bool* loaded, char* borrowed = nullptr);

    detail::DocumentData* data_;
};

// Writes text, as Document::Xml() answers it, and a line feed to the file,
// created or replaced; fails as Document::Save does.
HRESULT SaveXmlText(std::wstring_view path, std::string_view text);

// True when text holds only characters that XML allows, in well-formed
// UTF-8, and every reference ("&...;") in it is one that loading expands: a
// predefined entity or a character reference to a character. For a text
// that Xml() answers for a document without attributes, with any line feeds
// put between tags, it tells whether LoadXml of it succeeds.
bool WrittenTextLoads(std::string_view text);

// True when text is an XML name (a letter, '_', ':' or a non-ASCII character
// first; then also digits, '-' and '.').
bool IsXmlName(std::string_view text);

} // namespace platform::msxml
