// The XML document stand-in loading outside text. A text that does not load
// leaves a reason and no document element. A text that loads holds only
// well-formed UTF-8 of characters XML allows, in every name and text; its
// nodes answer the same children whichever way they are asked for; and what
// it writes (with or without line feeds between tags) loads again, the plain
// form to the same text.
#include "platform/MsxmlDocument.h"
#include "platform/TextConvert.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using platform::msxml::Document;
using platform::msxml::Node;
using platform::msxml::NodeType;

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Well-formed UTF-8 of characters XML allows.
void CheckCharacters(std::string_view text)
{
    for (size_t at = 0, length; at < text.size(); at += length) {
        uint32_t cp = 0;
        Check(platform::DecodeUtf8(text, at, &cp, &length));
        Check(cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
              cp >= 0x10000);
    }
}

// Every node below the document, in pre-order, checked on the way.
void Walk(const Document& doc)
{
    std::vector<Node> pending{doc.AsNode()};
    std::vector<platform::msxml::NamedNode> named;
    std::vector<Node> selected;
    while (!pending.empty()) {
        Node node = pending.back();
        pending.pop_back();
        CheckCharacters(node.Name());
        const NodeType type = node.Type();
        if (type != NodeType::Element && type != NodeType::Document) {
            CheckCharacters(node.Text());  // a leaf: its own text only
            continue;
        }
        for (const Node& attribute : node.Attributes()) {
            Check(attribute.Type() == NodeType::Attribute);
            Check(platform::msxml::IsXmlName(attribute.Name()));
            CheckCharacters(attribute.Text());
        }
        const std::vector<Node> children = node.ChildNodes();
        // The other ways of asking answer the same children.
        named.clear();
        Node lastText;
        Node last = node.CollectChildren(Node(), &named, &lastText);
        Check(children.empty() ? last.IsNull() : last == children.back());
        size_t n = 0;
        Node expectedText;
        for (const Node& child : children) {
            if (child.Type() == NodeType::Text) {
                expectedText = child;
                continue;
            }
            Check(n < named.size() && named[n].node == child && named[n].name == child.Name());
            ++n;
        }
        Check(n == named.size() && lastText == expectedText);
        Node walked = node.FirstChild();
        for (const Node& child : children) {
            Check(walked == child);
            walked = walked.NextSibling();
        }
        Check(walked.IsNull());
        Check(children.empty() ? node.LastChild().IsNull() : node.LastChild() == children.back());
        if (!children.empty() && children.front().Type() == NodeType::Element) {
            const std::string name(children.front().Name());
            Check(node.SelectChildElements(name, &selected) == S_OK);
            Check(!selected.empty() && selected.front() == children.front());
            // By name, a processing instruction of that target counts too.
            Node lastNamed;
            for (const Node& child : children)
                if (child.Name() == name)
                    lastNamed = child;
            Check(node.FindChildBackward(name, Node()) == lastNamed);
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Document doc;
    bool loaded = false;
    const HRESULT hr = doc.LoadXml(std::string(reinterpret_cast<const char*>(data), size), &loaded);
    Check(hr == (loaded ? S_OK : S_FALSE));
    if (!loaded) {
        Check(!doc.ParseError().empty());
        Check(doc.DocumentElement().IsNull());
        return 0;
    }
    Check(!doc.DocumentElement().IsNull());
    Walk(doc);

    const std::string written = doc.Xml();
    Document again;
    Check(again.LoadXml(written, &loaded) == S_OK && loaded);
    Check(again.Xml() == written);
    Check(again.LoadXml(doc.Xml(true), &loaded) == S_OK && loaded);

    // Edits keep the document writable: a text replaced, an element and an
    // attribute added, the texts merged.
    Node root = doc.DocumentElement(), added, attribute;
    Check(root.AppendElement("added", &added) == S_OK);
    Check(added.SetText("x<&>\r\"") == S_OK);
    Check(added.SetAttribute("k", &attribute) == S_OK);
    Check(attribute.SetText("\t\"'&<") == S_OK);
    std::vector<Node> children = root.ChildNodes();
    if (children.size() > 1)
        Check(children.front().SetText("") == S_OK);
    Check(root.Normalize() == S_OK);
    Walk(doc);
    Check(again.LoadXml(doc.Xml(), &loaded) == S_OK && loaded);
    return 0;
}
