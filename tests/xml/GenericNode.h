// A node that forwards the node interface to another one, but for the two
// field calls (ReadChildText, WriteChildText), which it leaves to the
// interface's own answer through the other calls: the list of the children,
// the node it answers by name, its text, an element appended. Reading and
// writing through it is what the XML node's one-call answers must equal; the
// tests and the records fuzz target hold them to it.
#pragma once

#include "xml/XmlStorage.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace xmltest {

class GenericNode : public Quorvane::Telvix::Core::Strakon::Serializer::INode {
public:
    using INode = Quorvane::Telvix::Core::Strakon::Serializer::INode;
    using INamedNodeList = Quorvane::Telvix::Core::Strakon::Serializer::INamedNodeList;
    using INodeArray = Quorvane::Telvix::Core::Strakon::Serializer::INodeArray;

    explicit GenericNode(INode* inner) : inner_(inner) {}
    std::string ReadText() const override { return inner_->ReadText(); }
    void WriteText(const std::string& text) override { inner_->WriteText(text); }
    INamedNodeList* ChildElements() const override { return inner_->ChildElements(); }
    INodeArray* ChildElements(const std::string& name) const override { return inner_->ChildElements(name); }
    INamedNodeList* Attributes() const override { return inner_->Attributes(); }
    INode* AddElement(const std::string& tag, int32_t index) override { return inner_->AddElement(tag, index); }
    INode* AddAttribute(const std::string& name) override { return inner_->AddAttribute(name); }

private:
    INode* inner_;
};

// A document parsed from text (std::invalid_argument when it does not
// load), its element as the XML node and, forwarding to that, as a generic
// one.
struct Parsed {
    explicit Parsed(const std::string& text)
    {
        bool loaded = false;
        doc.LoadXml(text, &loaded);
        if (!loaded)
            throw std::invalid_argument("does not load: " + text);
        node = std::make_unique<Quorvane::Telvix::Core::Strakon::Xml::NodeImpl>(doc.DocumentElement());
        generic = std::make_unique<GenericNode>(node.get());
    }
    GenericNode::INode& Node(bool asGeneric) { return asGeneric ? static_cast<GenericNode::INode&>(*generic) : *node; }

    platform::msxml::Document doc;
    std::unique_ptr<Quorvane::Telvix::Core::Strakon::Xml::NodeImpl> node;
    std::unique_ptr<GenericNode> generic;
};

// Xml::Load with each record read through a GenericNode: the records, or
// "failed: " and the message in *failure.
template <class T>
bool LoadGeneric(const std::wstring& path, const std::string& rootTag,
                 const Quorvane::Telvix::Core::Strakon::Serializer::MetaClass<T>& itemMeta, const std::string& itemName,
                 std::vector<T>* records, std::string* failure)
{
    namespace X = Quorvane::Telvix::Core::Strakon::Xml;
    try {
        platform::msxml::Document document;
        X::NodeImpl root(X::detail::OpenDocumentElement(document, path, rootTag));
        std::unique_ptr<GenericNode::INodeArray> items(root.ChildElements(itemName));
        std::vector<T> read;
        for (int32_t i = 0; i < items->Count(); ++i) {
            GenericNode item(items->GetByIndex(i));
            read.push_back(itemMeta.ReadNode(item));
        }
        *records = std::move(read);
        return true;
    } catch (const Quorvane::Telvix::Core::Strakon::Exception& e) {
        *failure = std::string("failed: ") + e.what();
        return false;
    }
}

} // namespace xmltest
