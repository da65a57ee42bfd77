#include "xml/XmlStorage.h"

#include "platform/ComError.h"
#include "platform/SystemMessage.h"
#include "platform/TextConvert.h"

#include <memory>

namespace Quorvane::Telvix::Core::Strakon::Xml {

namespace {

// The name the document gives its text nodes (no element can have it).
constexpr std::string_view kTextName = "#text";

void Check(HRESULT hr)
{
    if (FAILED(hr))
        throw XmlStorageException();
}

// The children of a node and their names, in one walk; with `known`, the
// children after those it holds are appended to it.
NodeNames* ChildNamesOf(const platform::msxml::Node& parent, NodeNames* known)
{
    NodeNames* names = known ? known : new NodeNames;
    if (names->lastChild.IsNull())
        names->entries.reserve(8);
    names->lastChild = parent.CollectChildren(names->lastChild, &names->entries, &names->lastText);
    return names;
}

NodeNames* NamesOf(std::vector<platform::msxml::Node> nodes)
{
    auto* names = new NodeNames;
    names->entries.reserve(nodes.size());
    for (auto& node : nodes) {
        std::string_view name = node.Name();
        names->entries.push_back({name, std::move(node)});
    }
    return names;  // attributes: no text nodes among them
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

std::string NodeImpl::ReadText() const { return node_.Text(); }

void NodeImpl::WriteText(const std::string& text) { node_.SetText(text); }

Serializer::INamedNodeList* NodeImpl::ChildElements() const
{
    NodeNames* known = children_.get();
    uint64_t removals = node_.RemovalCount();
    uint64_t additions = node_.AdditionCount();
    if (!known || known->removals != removals)
        children_ = ChildNamesOf(node_, nullptr);
    else if (known->additions != additions)
        ChildNamesOf(node_, known);  // only added to since
    children_->removals = removals;
    children_->additions = additions;
    return new NamedNodeListImpl(children_);
}

Serializer::INodeArray* NodeImpl::ChildElements(const std::string& name) const
{
    std::vector<platform::msxml::Node> elements;
    Check(node_.SelectChildElements(name, &elements));
    return new NodeArrayImpl(elements);
}

Serializer::INamedNodeList* NodeImpl::Attributes() const { return new NamedNodeListImpl(NamesOf(node_.Attributes())); }

Serializer::INode* NodeImpl::AddElement(const std::string& tag, int32_t)
{
    uint64_t additions = node_.AdditionCount();
    platform::msxml::Node element;
    Check(node_.AppendElement(tag, &element));
    // Names that were current before are current with the new element as
    // their last.
    NodeNames* known = children_.get();
    if (known && known->additions == additions && known->removals == node_.RemovalCount()) {
        known->entries.push_back({element.Name(), element});
        known->lastChild = element;
        known->additions = node_.AdditionCount();
    }
    return new NodeImpl(std::move(element));
}

Serializer::INode* NodeImpl::AddAttribute(const std::string& name)
{
    platform::msxml::Node attribute;
    Check(node_.SetAttribute(name, &attribute));
    return new NodeImpl(std::move(attribute));
}

Serializer::INode* NamedNodeListImpl::GetByName(const std::string& name)
{
    const platform::msxml::Node* found = nullptr;
    if (name == kTextName) {
        found = &lastText_;
    } else {
        const auto& entries = nodes_->entries;
        for (size_t i = seen_; i-- > 0 && !found;)
            if (entries[i].name == name)
                found = &entries[i].node;
    }
    if (!found || found->IsNull())
        return nullptr;
    if (!firstAnswered_)
        return &firstAnswered_.emplace(*found);
    return moreAnswered_.emplace_back(std::make_unique<NodeImpl>(*found)).get();
}

NodeArrayImpl::NodeArrayImpl(const std::vector<platform::msxml::Node>& nodes)
{
    nodes_.reserve(nodes.size());
    for (const auto& node : nodes)
        nodes_.emplace_back(node);
}

// ---- whole files ----------------------------------------------------------

namespace detail {

platform::msxml::Node OpenDocumentElement(platform::msxml::Document& document, const std::wstring& pathFile,
                                          const std::string& rootTag)
{
    bool loaded = false;
    Check(document.Load(pathFile, &loaded));
    if (!loaded)
        throw XmlStorageException("Msxml can't load xml file");
    platform::msxml::Node element = document.DocumentElement();
    if (element.IsNull())
        throw XmlStorageException();
    if (element.Name() != rootTag)
        throw XmlStorageException("Incorrect type of xml documet");
    return element;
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
