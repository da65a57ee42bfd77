#include "xml/XmlStorage.h"

#include "platform/ComError.h"
#include "platform/SystemMessage.h"
#include "platform/TextConvert.h"

#include <memory>
#include <utility>

namespace Quorvane::Telvix::Core::Strakon::Xml {

namespace {

// The name the document gives its text nodes (no element can have it).
constexpr std::string_view kTextName = "#text";

void Check(HRESULT hr)
{
    if (FAILED(hr))
        throw XmlStorageException();
}

// ---- child-name tables kept for reuse -------------------------------------

// Reading or writing a record makes a table of its children's names and
// drops it with the record's node: the last one a thread dropped is kept
// for its next, storage and all. Plain data, so that it needs no
// construction; what it holds goes when the thread ends (ThreadEnd).
struct ThreadKept {
    NodeNames* spareNames = nullptr;
    bool registered = false;  // ThreadEnd will release what is kept
    bool ending = false;      // it has: nothing more is kept
};

thread_local ThreadKept tKept;

struct ThreadEnd {
    ~ThreadEnd()
    {
        tKept.ending = true;
        delete std::exchange(tKept.spareNames, nullptr);
    }
};

thread_local ThreadEnd tThreadEnd;

// Whether the thread may keep something; registers the release at its end
// the first time.
bool MayKeep(ThreadKept& kept)
{
    if (!kept.registered && !kept.ending) {
        [[maybe_unused]] ThreadEnd* registering = &tThreadEnd;
        kept.registered = true;
    }
    return !kept.ending;
}

// The children of a node and their names, in one walk; with `known`, the
// children after those it holds are appended to it.
NodeNames* ChildNamesOf(const platform::msxml::Node& parent, NodeNames* known)
{
    NodeNames* names = known ? known : NodeNames::Make();
    if (names->lastChild.IsNull())
        names->entries.reserve(8);
    names->lastChild = parent.CollectChildren(names->lastChild, &names->entries, &names->lastText);
    return names;
}

NodeNames* NamesOf(std::vector<platform::msxml::Node> nodes)
{
    NodeNames* names = NodeNames::Make();
    names->entries.reserve(nodes.size());
    for (auto& node : nodes) {
        std::string_view name = node.Name();
        names->entries.push_back({name, std::move(node)});
    }
    return names;  // attributes: no text nodes among them
}

// Of the first `seen` entries the last named `name`, or the text for the
// text nodes' name; null when there is none.
const platform::msxml::Node* FindByName(const NodeNames& names, size_t seen, const platform::msxml::Node& lastText,
                                        const std::string& name)
{
    if (name == kTextName)
        return lastText.IsNull() ? nullptr : &lastText;
    const auto& entries = names.entries;
    for (size_t i = seen; i-- > 0;)
        if (entries[i].name == name)
            return &entries[i].node;
    return nullptr;
}

} // namespace

XmlStorageException::XmlStorageException() : Serializer::StorageException(ErrorInfo()) {}

std::string ErrorInfo()
{
    std::shared_ptr<IErrorInfo> info;
    HRESULT hr = GetErrorInfo(0, &info);
    if (hr == S_FALSE)
        return "No ErrorInfo";
    if (hr != S_OK || !info)
        return {};
    std::string text;
    std::wstring description;
    if (FAILED(info->GetDescription(&description)))
        return text;
    text = " Description: " + platform::WideToUtf8(description);
    std::wstring source;
    if (FAILED(info->GetSource(&source)))
        return text;
    return text + ", Source: " + platform::WideToUtf8(source);
}

std::string ErrorMsg(unsigned int errorCode)
{
    std::string text;
    // The message buffer holds 1024 bytes with the terminating zero.
    if (!platform::SystemMessageText(errorCode, &text, 1023))
        return "Unknown error code";
    return text;
}

// ---- nodes ----------------------------------------------------------------

NodeNames* NodeNames::Make()
{
    if (NodeNames* spare = std::exchange(tKept.spareNames, nullptr))
        return spare;
    return new NodeNames;
}

void intrusive_ptr_release(NodeNames* names) noexcept
{
    if (--names->refs != 0)
        return;
    ThreadKept& kept = tKept;
    if (kept.spareNames || !MayKeep(kept)) {
        delete names;
        return;
    }
    // Kept empty, with the storage of its entries.
    names->entries.clear();
    names->lastText = platform::msxml::Node();
    names->lastChild = platform::msxml::Node();
    names->removals = 0;
    names->additions = 0;
    kept.spareNames = names;
}

std::string NodeImpl::ReadText() const { return node_.Text(); }

void NodeImpl::WriteText(const std::string& text) { node_.SetText(text); }

// Whether the names are those of the node's children now: no node lost a
// child since, and none gained one or this node's last child is still the
// last one known (a text set on a child adds to that child only).
bool Current(const NodeNames& names, const platform::msxml::Node& node)
{
    if (names.removals != node.RemovalCount())
        return false;
    return names.additions == node.AdditionCount() || node.IsLastChild(names.lastChild);
}

NodeNames& NodeImpl::Names() const
{
    NodeNames* known = children_.get();
    uint64_t removals = node_.RemovalCount();
    uint64_t additions = node_.AdditionCount();
    if (known && known->removals == removals && known->additions == additions)
        return *known;  // mostly so: nothing changed in the document since
    if (!known || known->removals != removals)
        children_ = ChildNamesOf(node_, nullptr);
    else if (!Current(*known, node_))
        ChildNamesOf(node_, known);  // only added to since
    children_->removals = removals;
    children_->additions = additions;
    return *children_;
}

Serializer::INamedNodeList* NodeImpl::ChildElements() const
{
    Names();
    return new NamedNodeListImpl(children_);
}

Serializer::INodeArray* NodeImpl::ChildElements(const std::string& name) const
{
    std::vector<platform::msxml::Node> elements;
    Check(node_.SelectChildElements(name, &elements));
    return new NodeArrayImpl(std::move(elements));
}

Serializer::INamedNodeList* NodeImpl::Attributes() const { return new NamedNodeListImpl(NamesOf(node_.Attributes())); }

platform::msxml::Node NodeImpl::Append(const std::string& tag, const std::string* text)
{
    NodeNames* known = children_.get();
    const bool current = known && Current(*known, node_);
    platform::msxml::Node element;
    std::string_view name;
    if (!text) {
        Check(node_.AppendElement(tag, &element, &name));
    } else {
        HRESULT hr = node_.AppendTextElement(tag, *text, &element, &name);
        if (element.IsNull())
            Check(hr);
        // A text that could not be set is ignored, as WriteText ignores it.
    }
    // Names that were current before are current with the new element as
    // their last.
    if (current) {
        known->entries.push_back({name, element});
        known->lastChild = element;
        known->additions = node_.AdditionCount();
    }
    return element;
}

Serializer::INode* NodeImpl::AddElement(const std::string& tag, int32_t) { return new NodeImpl(Append(tag)); }

bool NodeImpl::ReadChildText(const std::string& name, std::string* storage, std::string_view* text) const
{
    const NodeNames& names = Names();
    const platform::msxml::Node* child = FindByName(names, names.entries.size(), names.lastText, name);
    if (!child)
        return false;
    *text = child->TextView(storage);
    return true;
}

void NodeImpl::WriteChildText(const std::string& name, const std::string& text)
{
    NodeNames& names = Names();
    if (const platform::msxml::Node* found = FindByName(names, names.entries.size(), names.lastText, name)) {
        platform::msxml::Node child = *found;
        child.SetText(text);  // a failure of the document is ignored
    } else {
        Append(name, &text);
    }
    // Only the child's own children changed: the names are still those of
    // this node's children.
    names.removals = node_.RemovalCount();
    names.additions = node_.AdditionCount();
}

Serializer::INode* NodeImpl::AddAttribute(const std::string& name)
{
    platform::msxml::Node attribute;
    Check(node_.SetAttribute(name, &attribute));
    return new NodeImpl(std::move(attribute));
}

Serializer::INode* NamedNodeListImpl::GetByName(const std::string& name)
{
    const platform::msxml::Node* found = FindByName(*nodes_, seen_, lastText_, name);
    if (!found)
        return nullptr;
    if (!firstAnswered_)
        return &firstAnswered_.emplace(*found);
    return moreAnswered_.emplace_back(std::make_unique<NodeImpl>(*found)).get();
}

NodeArrayImpl::NodeArrayImpl(std::vector<platform::msxml::Node>&& nodes)
{
    nodes_.reserve(nodes.size());
    for (auto& node : nodes)
        nodes_.emplace_back(std::move(node));
}

Serializer::INode* NodeArrayImpl::GetByIndex(int32_t index)
{
    auto at = size_t(index);
    if (at != lastAnswered_) {
        nodes_[lastAnswered_].children_.reset();
        lastAnswered_ = at;
    }
    return &nodes_[at];
}

// ---- whole files ----------------------------------------------------------

namespace detail {

namespace {

// The document element of a document just loaded (or not), tagged rootTag.
platform::msxml::Node LoadedElement(platform::msxml::Document& document, HRESULT loading, bool loaded,
                                    const std::string& rootTag)
{
    Check(loading);
    if (!loaded)
        throw XmlStorageException("Msxml can't load xml file");
    platform::msxml::Node element = document.DocumentElement();
    if (element.IsNull())
        throw XmlStorageException();
    if (element.Name() != rootTag)
        throw XmlStorageException("Incorrect type of xml documet");
    return element;
}

} // namespace

platform::msxml::Node OpenDocumentElement(platform::msxml::Document& document, const std::wstring& pathFile,
                                          const std::string& rootTag)
{
    bool loaded = false;
    HRESULT loading = document.Load(pathFile, &loaded);
    return LoadedElement(document, loading, loaded, rootTag);
}

platform::msxml::Node OpenTextElement(platform::msxml::Document& document, std::string_view text,
                                      const std::string& rootTag)
{
    bool loaded = false;
    HRESULT loading = document.LoadXml(text, &loaded);
    return LoadedElement(document, loading, loaded, rootTag);
}

platform::msxml::Node OpenTextElementInPlace(platform::msxml::Document& document, char* text, size_t size,
                                             const std::string& rootTag)
{
    bool loaded = false;
    HRESULT loading = document.LoadXmlInPlace(text, size, &loaded);
    return LoadedElement(document, loading, loaded, rootTag);
}

platform::msxml::Node BeginDocument(platform::msxml::Document& document, const std::string& rootTag)
{
    platform::msxml::Node declaration;
    Check(document.AppendProcessingInstruction("xml", "version=\"1.0\" encoding=\"utf-8\"", &declaration));
    platform::msxml::Node root;
    Check(document.AsNode().AppendElement(rootTag, &root));
    return root;
}

void FinishDocument(platform::msxml::Document& document, const std::wstring& pathFile)
{
    Check(document.DocumentElement().Normalize());
    // A line feed between every two tags that meet, so each field element
    // stands on a line of its own. Text never holds "><": the writer escapes
    // '<' and '>'.
    std::string text = document.Xml(true);
    if (document.HasAttributes()) {
        // Re-read the text and save what was read.
        bool loaded = false;
        Check(document.LoadXml(std::move(text), &loaded));
        if (!loaded)
            throw XmlStorageException("Msxml internal error");
        Check(document.Save(pathFile));
        return;
    }
    // Without attributes the text holds elements, texts and the declaration
    // only, and every '&' in it starts a reference the writer made. Reading
    // it back gives the same elements, the same texts (references expanded
    // to what they stood for, a carriage return written as a reference), and
    // the added line feeds as texts between tags; writing that again gives
    // the text itself. So the re-read can only fail, which it does exactly
    // when a reference is to a non-character (a control character in a
    // value) or a value holds U+FFFE or U+FFFF, and otherwise the text is
    // what is saved.
    if (!platform::msxml::WrittenTextLoads(text))
        throw XmlStorageException("Msxml internal error");
    Check(platform::msxml::SaveXmlText(pathFile, text));
}

} // namespace detail

} // namespace Quorvane::Telvix::Core::Strakon::Xml
