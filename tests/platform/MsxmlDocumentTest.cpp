/*
 * Pins down how the XML document class parses, edits and writes, including what it must refuse.
 * Content arrives through LoadXml, LoadXmlInPlace, Load or the append calls, is read through Node
 * handles, and leaves through Xml() or Save. Failures take two routes: a load that is refused
 * answers S_FALSE and explains itself in ParseError(), while a failed edit, selection or save
 * answers E_FAIL and leaves its text in the thread's error info, read here by LastError(). Node
 * handles stay readable after their node is detached or the document is loaded again. The file
 * tests use a folder made by Temp() and remove it themselves.
 */
#include "platform/MsxmlDocument.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using platform::msxml::Document;
using platform::msxml::Node;
using platform::msxml::NodeType;

namespace {

// Parses text and checks on the way that the HRESULT and the flag agree. The document is handed
// out after a refusal as well, because callers then read ParseError() from it.
bool Loads(const std::string& text, Document* out = nullptr)
{
    Document doc;
    bool loaded = false;
    HRESULT hr = doc.LoadXml(text, &loaded);
    EXPECT_EQ(hr, loaded ? S_OK : S_FALSE);
    if (out)
        *out = doc;
    return loaded;
}

// Fetches the description of the last failed edit, selection or save. With no error set it answers
// "none", so a search for the expected words fails plainly. Copying each wide character to a char
// suits only the ASCII parts that the tests look for.
std::string LastError()
{
    std::shared_ptr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) != S_OK)
        return "none";
    std::wstring text;
    info->GetDescription(&text);
    return std::string(text.begin(), text.end());
}

// The process id in the folder name keeps parallel runs apart. Only the folder is created, not the
// named entry in it, which lets tests ask for "no-such-dir" and rely on it being absent.
std::filesystem::path Temp(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / ("strakon-dom-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

} // namespace

TEST(MsxmlDocument, LoadsWellFormedDocuments)
{
    // Covers white space and a comment around the root, a document type with an internal part,
    // decimal and hexadecimal references in an attribute, and a byte order mark at the start.
    const char* accepted[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>x</a>\n",
        "  <!-- c --><a><b>1</b><?pi data?><![CDATA[<raw>]]></a>  ",
        "<!DOCTYPE a [<!ELEMENT a ANY>]><a/>",
        "<a b='&lt;&#65;&#x42;&amp;&quot;&apos;&gt;'>&#x20AC;&#10;</a>",
        "\xEF\xBB\xBF<a/>",
    };
    for (const char* text : accepted)
        EXPECT_TRUE(Loads(text)) << text;
}

TEST(MsxmlDocument, RefusesWhatAnXmlReaderMustRefuse)
{
    const char* refused[] = {
        "",
        "   ",
        "<a/><b/>",              // two document elements
        "<a>&y;</a>",            // undeclared entity
        "<a b='&y;'/>",          // ... in an attribute
        "<a>& b</a>",            // bare ampersand
        "<a>&#0;</a>",           // not a character
        "<a>&#xD800;</a>",       // a surrogate
        "<a>&#x110000;</a>",     // beyond Unicode
        "<a>&#12a;</a>",
        "<a/>text",              // text outside the document element
        "text<a/>",
        "<a/><![CDATA[x]]>",
        "<a b='1' b='2'/>",      // repeated attribute
        "<a b='1' c='2' d='3' b='4'/>",
        "<a><x p='' q='' p=''/></a>",
        "<a/><?xml version='1.0'?>",
        "<a><b></a>",
        "<a>",
        "</a>",
        // Entities of a document type are never read, so none is expanded.
        "<!DOCTYPE a [<!ENTITY y \"z\">]><a>&y;</a>",
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>",
    };
    for (const char* text : refused) {
        Document doc;
        EXPECT_FALSE(Loads(text, &doc)) << text;
        // A refusal must give a reason and leave no partial tree, even when the fault comes after
        // a complete element, as in "<a/><b/>".
        EXPECT_FALSE(doc.ParseError().empty()) << text;
        EXPECT_TRUE(doc.DocumentElement().IsNull()) << text;
    }
}

TEST(MsxmlDocument, ReferencesExpandToTheirCharacters)
{
    struct Case { const char* reference; const char* value; };
    // The values sit at limits: U+D7FF and U+E000 are the neighbours of the surrogate range,
    // U+10000 is the first character that takes four UTF-8 bytes, and U+10FFFF is the last one.
    // Leading zeros do not count as size. A carriage return written as a reference stays one,
    // whereas a literal one is turned into a line feed.
    const Case cases[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&apos;", "'"}, {"&quot;", "\""},
        {"&#65;", "A"}, {"&#x41;", "A"}, {"&#x4a;", "J"}, {"&#x4A;", "J"}, {"&#0000000065;", "A"},
        {"&#x000000000041;", "A"}, {"&#9;", "\t"}, {"&#10;", "\n"}, {"&#13;", "\r"}, {"&#xD7FF;", "\xED\x9F\xBF"},
        {"&#xE000;", "\xEE\x80\x80"}, {"&#xFFFD;", "\xEF\xBF\xBD"}, {"&#8364;", "\xE2\x82\xAC"},
        {"&#x10000;", "\xF0\x90\x80\x80"}, {"&#128525;", "\xF0\x9F\x98\x8D"}, {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        Document doc;
        // The reference is placed both in the attribute and in the text, because each must expand
        // it the same way.
        ASSERT_TRUE(Loads(std::string("<a b='") + c.reference + "'>" + c.reference + "</a>", &doc)) << c.reference;
        Node a = doc.DocumentElement();
        EXPECT_EQ(a.Text(), c.value) << c.reference;
        EXPECT_EQ(a.Attributes().at(0).Text(), c.value) << c.reference;
    }
    // Several in one text, beside plain characters.
    Document doc;
    ASSERT_TRUE(Loads("<a>x&lt;y&amp;&#x7A;&apos;&quot;&gt;</a>", &doc));
    EXPECT_EQ(doc.DocumentElement().Text(), "x<y&z'\">");
    // The hexadecimal mark must be a lower-case x, entity names are case-sensitive and the
    // semicolon is required. The twenty-digit number must not wrap round to a valid character, and
    // leading zeros must not hide that 110000 is beyond Unicode.
    for (const char* refused : {"&#X41;", "&#x;", "&#-1;", "&#xFFFE;", "&#xFFFF;", "&#x1F;", "&#x00000000110000;",
                                "&#99999999999999999999;", "&LT;", "&apos", "&#x41"})
        EXPECT_FALSE(Loads(std::string("<a>") + refused + "</a>")) << refused;
}

TEST(MsxmlDocument, RefusesCharactersXmlDoesNotAllow)
{
    // Anywhere in the document: texts, attribute values, names, comments,
    // processing instructions, CDATA sections and the document type.
    const std::string refused[] = {
        "<t>\x1B</t>", "<t>\x07</t>", "<t a='\x01'/>", "<t\x0B/>", "<t><!-- \x1F --></t>", "<t><?p \x0C?></t>",
        "<t><![CDATA[\x08]]></t>", "<!DOCTYPE t [<!-- \x02 -->]><t/>", std::string("<t>\0</t>", 7),
        "<t>\xEF\xBF\xBE</t>",  // U+FFFE
        "<t>\xEF\xBF\xBF</t>",  // U+FFFF
        "<t>\xC2\x80\x7F\x1B</t>",
        // Not UTF-8: bytes that start nothing, cut sequences, overlong
        // forms, surrogates, values past U+10FFFF.
        "<t>\xFF\xFE</t>", "<t>\x80</t>", "<t>\xC3</t>", "<t>\xE2\x82</t>", "<t>\xC0\xBC</t>", "<t>\xE0\x80\xBC</t>",
        "<t>\xF0\x80\x80\xBC</t>", "<t>\xED\xA0\x80</t>", "<t>\xF4\x90\x80\x80</t>", "<t a='\xFF'/>",
        "<\xC3/>", "\xFF\xFE<\0t\0/\0>\0",
    };
    for (const std::string& text : refused) {
        Document doc;
        EXPECT_FALSE(Loads(text, &doc)) << text;
        EXPECT_FALSE(doc.ParseError().empty()) << text;
    }
    Document doc;
    // Offsets count bytes from zero: "<a>ok</a>" takes 9 and "<!-- " another 5, so the escape
    // character is at 14.
    EXPECT_FALSE(Loads("<a>ok</a><!-- \x1B -->", &doc));
    EXPECT_EQ(doc.ParseError(), "character U+001B at byte 14 is not allowed in XML");
    // The accented letter takes bytes 3 and 4, which puts the bad byte at 5; counting characters
    // would give 4.
    EXPECT_FALSE(Loads("<a>\xC3\xA9\xFF</a>", &doc));
    EXPECT_EQ(doc.ParseError(), "malformed UTF-8 at byte 5");
    // The characters at the edges of what XML allows.
    ASSERT_TRUE(Loads("<t a='\t'>\t\n\r \x7F\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF</t>",
                      &doc));
    // The literal carriage return comes back as a line feed, as XML asks for line ends. The other
    // characters come back byte for byte.
    EXPECT_EQ(doc.DocumentElement().Text(),
              "\t\n\n \x7F\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
}

TEST(MsxmlDocument, ChecksTheXmlDeclaration)
{
    // A version may be "1." followed by more than one digit, white space may surround the equals
    // signs, and the encoding name ignores case. A target that merely begins with "xml" is an
    // ordinary instruction.
    const char* accepted[] = {
        "<?xml version=\"1.0\"?><a/>",
        "<?xml version='1.0' encoding='UTF-8'?><a/>",
        "<?xml version=\"1.1\" encoding=\"utf-8\" standalone=\"yes\"?><a/>",
        "<?xml version=\"1.0\" standalone='no' ?><a/>",
        "<?xml\tversion = \"1.10\"\r\n encoding\n=\n'Utf-8'  ?>\n<a/>",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>",
        "<?xml-stylesheet href='s.css'?><a/>",  // a processing instruction
        "<?xmlfoo ?><a/>",
    };
    for (const char* text : accepted)
        EXPECT_TRUE(Loads(text)) << text;
    // The version is required and comes first, then encoding, then standalone, each at most once,
    // with white space between them and matching quotes. The target must be lower-case, and even
    // one space before the declaration is too much.
    const char* refused[] = {
        "<?xml n=\"&\"?><a/>",
        "<?xml?><a/>",
        "<?xml ?><a/>",
        "<?xml version=\"2.0\"?><a/>",
        "<?xml version=\"1.\"?><a/>",
        "<?xml version=\"1.0a\"?><a/>",
        "<?xml version=1.0?><a/>",
        "<?xml version=\"1.0'?><a/>",
        "<?xml version=\"1.0\"encoding=\"utf-8\"?><a/>",
        "<?xml encoding=\"utf-8\" version=\"1.0\"?><a/>",
        "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"utf-8\"?><a/>",
        "<?xml version=\"1.0\" version=\"1.0\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"a&amp;b\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"8bit\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",  // read as UTF-8, it would be misread
        "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>",
        "<?xml version=\"1.0\" standalone=\"YES\"?><a/>",
        "<?xml version=\"1.0\" other=\"x\"?><a/>",
        "<?xml version=\"1.0\" ? ><a/>",
        "<?XML version=\"1.0\"?><a/>",
        "<?Xml version=\"1.0\"?><a/>",
        " <?xml version=\"1.0\"?><a/>",
    };
    for (const char* text : refused) {
        Document doc;
        EXPECT_FALSE(Loads(text, &doc)) << text;
        EXPECT_FALSE(doc.ParseError().empty()) << text;
    }
    Document doc;
    EXPECT_FALSE(Loads("<?xml version=\"1.0\" encoding=\"latin1\"?><a/>", &doc));
    EXPECT_EQ(doc.ParseError(), "encoding 'latin1' is not read: documents are UTF-8");
    // What the declaration holds reads and writes back unchanged.
    ASSERT_TRUE(Loads("<?xml version='1.0' encoding='UTF-8' standalone='no'?><a/>", &doc));
    // Single quotes are written back as double ones, and a line feed follows the declaration
    // although the source had none.
    EXPECT_EQ(doc.Xml(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<a/>");
    // The declaration is a node of its own, the first child of the document, and its text is what
    // stood after the target.
    EXPECT_EQ(doc.AsNode().FirstChild().Text(), "version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"");
}

TEST(MsxmlDocument, ElementsWithManyAttributesAreChecked)
{
    // Comparing each name with the ones before it would take about 200 million comparisons for
    // 20000 attributes, so a slow check for repeats would be felt here. The tag is left open, so
    // that both endings can be added below.
    std::string many = "<a";
    for (int i = 0; i < 20000; ++i)
        many += " n" + std::to_string(i) + "=''";
    Document doc;
    EXPECT_TRUE(Loads(many + "/>", &doc));
    EXPECT_EQ(doc.DocumentElement().Attributes().size(), 20000u);
    EXPECT_FALSE(Loads(many + " n123=''/>", &doc));
    // The repeat lies almost 20000 attributes after its first use and must still be found and
    // named.
    EXPECT_NE(doc.ParseError().find("'n123' repeated"), std::string::npos) << doc.ParseError();
}

TEST(MsxmlDocument, EntityExpansionBombIsNotExpanded)
{
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    // Each level refers ten times to the one below, so lol1 would be 10 copies of "lol" and lol9
    // would be 10^9, about 3 GB. The first level refers to the entity without a number, hence the
    // empty suffix.
    for (int i = 1; i <= 9; ++i) {
        bomb += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            bomb += "&lol" + (i > 1 ? std::to_string(i - 1) : std::string()) + ";";
        bomb += "\">";
    }
    bomb += "]><lolz>&lol9;</lolz>";
    Document doc;
    EXPECT_FALSE(Loads(bomb, &doc));
    // The message must speak of the entity, which shows that the reference itself was refused and
    // not some later limit.
    EXPECT_NE(doc.ParseError().find("entity"), std::string::npos);
}

TEST(MsxmlDocument, NamesTextsAndChildren)
{
    Document doc;
    ASSERT_TRUE(Loads("<r a='1'>\n<x>one</x> <!--c--><x>t<y>w</y>o</x><?p d?><![CDATA[&]]></r>", &doc));
    Node root = doc.DocumentElement();
    EXPECT_EQ(root.Type(), NodeType::Element);
    EXPECT_EQ(root.Name(), "r");
    std::vector<std::string> names;
    for (const Node& child : root.ChildNodes())
        names.emplace_back(child.Name());
    // Nodes without a name of their own answer a fixed one that starts with "#"; a processing
    // instruction answers its target.
    EXPECT_EQ(names, (std::vector<std::string>{"#text", "x", "#text", "#comment", "x", "p", "#cdata-section"}));
    // The text joins what lies below in document order: a line feed, "one", a space, "t", "w", "o"
    // and "&". The comment and the instruction add nothing.
    EXPECT_EQ(root.Text(), "\none two&");
    std::vector<Node> xs;
    ASSERT_EQ(root.SelectChildElements("x", &xs), S_OK);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_EQ(xs[1].Text(), "two");
    auto attributes = root.Attributes();
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(attributes[0].Type(), NodeType::Attribute);
    EXPECT_EQ(attributes[0].Name(), "a");
    EXPECT_EQ(attributes[0].Text(), "1");
    EXPECT_EQ(doc.AsNode().Type(), NodeType::Document);
    EXPECT_EQ(doc.AsNode().Name(), "#document");
}

TEST(MsxmlDocument, BlankTextsSurvive)
{
    Document doc;
    // Text made only of white space is kept as a node; dropping it would turn the value of b into
    // an empty string.
    ASSERT_TRUE(Loads("<a><b>   </b><c>\t</c></a>", &doc));
    std::vector<Node> b;
    doc.DocumentElement().SelectChildElements("b", &b);
    EXPECT_EQ(b.at(0).Text(), "   ");
}

TEST(MsxmlDocument, SelectingByAnInvalidNameFails)
{
    Document doc;
    ASSERT_TRUE(Loads("<a/>", &doc));
    std::vector<Node> found;
    // A name that could never match is an error with a message, not a successful search with no
    // result.
    EXPECT_EQ(doc.DocumentElement().SelectChildElements("two words", &found), E_FAIL);
    EXPECT_NE(LastError().find("two words"), std::string::npos);
}

TEST(MsxmlDocument, BuildsAndSerialises)
{
    Document doc;
    Node declaration, root, child, attribute;
    ASSERT_EQ(doc.AppendProcessingInstruction("xml", "version=\"1.0\"", &declaration), S_OK);
    ASSERT_EQ(doc.AsNode().AppendElement("root", &root), S_OK);
    ASSERT_EQ(root.AppendElement("e", &child), S_OK);
    // The same variable now holds f, so the text and the attribute set below go there and e stays
    // empty.
    ASSERT_EQ(root.AppendElement("f", &child), S_OK);
    ASSERT_EQ(child.SetText("a<b>&\"c\""), S_OK);
    ASSERT_EQ(child.SetAttribute("k", &attribute), S_OK);
    ASSERT_EQ(attribute.SetText("v\"w"), S_OK);
    // A quote is escaped only inside the attribute, where it would end the value; in the text it
    // is written as it is. An element without children takes the short form.
    EXPECT_EQ(doc.Xml(), "<?xml version=\"1.0\"?>\n<root><e/><f k=\"v&quot;w\">a&lt;b&gt;&amp;\"c\"</f></root>");
    EXPECT_EQ(declaration.Text(), "version=\"1.0\"");

    Node refused;
    // The document may have one element at the top, so a second is refused rather than producing a
    // text that could not be loaded again.
    EXPECT_EQ(doc.AsNode().AppendElement("second", &refused), E_FAIL);
    EXPECT_EQ(root.AppendElement("1bad", &refused), E_FAIL);
    EXPECT_NE(LastError().find("1bad"), std::string::npos);
    EXPECT_EQ(root.AppendElement("", &refused), E_FAIL);
    // An attribute is a node that can take text, but it holds neither elements nor attributes.
    EXPECT_EQ(attribute.AppendElement("x", &refused), E_FAIL);
    EXPECT_EQ(attribute.SetAttribute("x", &refused), E_FAIL);
    // A second declaration is refused, and so is data containing "?>", which would end the
    // instruction early when read back.
    EXPECT_EQ(doc.AppendProcessingInstruction("xml", "version=\"1.0\"", &refused), E_FAIL);
    EXPECT_EQ(doc.AppendProcessingInstruction("p", "a?>b", &refused), E_FAIL);
    // The variable went through the failed calls above; a failure must leave it null, not pointing
    // at a half-made node.
    EXPECT_TRUE(refused.IsNull());

    // Only a declaration that loads, and no other spelling of its target.
    for (const char* data : {"", "version=\"2.0\"", "encoding=\"utf-8\"", "version=\"1.0\" encoding=\"latin1\"",
                             "version=\"1.0\" n=\"&\""}) {
        // A new document for each case, so that the refusal can only come from the data and not
        // from a declaration already present.
        Document fresh;
        EXPECT_EQ(fresh.AppendProcessingInstruction("xml", data, &refused), E_FAIL) << data;
    }
    Document fresh;
    EXPECT_EQ(fresh.AppendProcessingInstruction("XML", "version=\"1.0\"", &refused), E_FAIL);
    EXPECT_NE(LastError().find("reserved"), std::string::npos);
    EXPECT_EQ(fresh.AppendProcessingInstruction("xml", "version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"",
                                                &declaration),
              S_OK);
    EXPECT_EQ(fresh.AppendProcessingInstruction("xml-stylesheet", "href=\"s\"", &declaration), S_OK);
}

TEST(MsxmlDocument, SetTextReplacesChildrenAndKeepsOldHandlesValid)
{
    Document doc;
    ASSERT_TRUE(Loads("<a><b>1</b>x<c/></a>", &doc));
    Node root = doc.DocumentElement();
    // These handles are taken before the children are replaced and must keep their nodes alive
    // afterwards.
    std::vector<Node> before = root.ChildNodes();
    ASSERT_EQ(root.SetText("new"), S_OK);
    EXPECT_EQ(doc.Xml(), "<a>new</a>");
    EXPECT_EQ(before[0].Name(), "b");  // detached, still readable
    EXPECT_EQ(before[0].Text(), "1");
    // Setting an empty text removes the children without leaving an empty text node behind, so the
    // element is written in its short form.
    ASSERT_EQ(root.SetText(""), S_OK);
    EXPECT_EQ(doc.Xml(), "<a/>");
    EXPECT_TRUE(root.ChildNodes().empty());
    // Invalid UTF-8 does not reach the document.
    ASSERT_EQ(root.SetText("x\xFFy"), S_OK);
    // The bad byte 0xFF is replaced by U+FFFD, the three bytes EF BF BD, and the letters around it
    // stay.
    EXPECT_EQ(root.Text(), "x\xEF\xBF\xBDy");
}

TEST(MsxmlDocument, NormalizeDropsEmptyTextNodes)
{
    Document doc;
    ASSERT_TRUE(Loads("<r>a<b>x</b>c<![CDATA[d]]>e</r>", &doc));
    Node r = doc.DocumentElement();
    std::vector<Node> children = r.ChildNodes();
    ASSERT_EQ(children.size(), 5u);
    // On a text node, unlike on an element, an empty text leaves the node in place with no
    // content. That makes the gap Normalize has to close, taking the children from five to four.
    ASSERT_EQ(children[2].SetText(""), S_OK);
    ASSERT_EQ(r.Normalize(), S_OK);
    children = r.ChildNodes();
    ASSERT_EQ(children.size(), 4u);  // CDATA is not a text node: "e" stays apart
    EXPECT_EQ(children[2].Type(), NodeType::CData);
    EXPECT_EQ(r.Text(), "axde");
    EXPECT_EQ(doc.Xml(), "<r>a<b>x</b><![CDATA[d]]>e</r>");
}

TEST(MsxmlDocument, LoadReplacesContentAndOldNodesStayValid)
{
    Document doc;
    ASSERT_TRUE(Loads("<old>t</old>", &doc));
    Node old = doc.DocumentElement();
    bool loaded = false;
    ASSERT_EQ(doc.LoadXml("<new/>", &loaded), S_OK);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(doc.DocumentElement().Name(), "new");
    EXPECT_EQ(old.Name(), "old");
    EXPECT_EQ(old.Text(), "t");
    // The old node still belongs to the same document object, whose content is now the new one.
    // Going up from an old handle therefore leads to the new tree.
    EXPECT_EQ(old.OwnerDocument().DocumentElement().Name(), "new");
}

// Parsing the caller's bytes where they are reads what a copy would, stays
// within the given size and refuses what LoadXml refuses.
TEST(MsxmlDocument, LoadsInPlaceWithinTheGivenBytes)
{
    const std::string table = "<r><a>1 &amp; 2</a><b/></r>";
    for (const std::string& text : {table, std::string("<r><a>1</a>"), std::string()}) {
        // The text is framed by tags on both sides. Reading past the given size would meet "<y>"
        // and change the result, and writing past it would damage a frame.
        std::string bytes = "<x>" + text + "<y>";
        Document inPlace;
        bool loaded = false;
        // The 3 skips the leading "<x>". The buffer is a separate copy, and afterwards only its
        // frames are compared, since the parser works in the bytes between them.
        HRESULT hr = inPlace.LoadXmlInPlace(bytes.data() + 3, text.size(), &loaded);
        Document copy;
        EXPECT_EQ(loaded, Loads(text, &copy)) << text;
        EXPECT_EQ(hr, loaded ? S_OK : S_FALSE) << text;
        EXPECT_EQ(bytes.substr(0, 3), "<x>");
        EXPECT_EQ(bytes.substr(3 + text.size()), "<y>");
        if (loaded) {
            EXPECT_EQ(inPlace.Xml(), copy.Xml());
        }
    }
    Document none;
    // Starts as true, so the check below proves that the call writes the flag even for a null
    // pointer and zero bytes.
    bool loaded = true;
    EXPECT_EQ(none.LoadXmlInPlace(nullptr, 0, &loaded), S_FALSE);
    EXPECT_FALSE(loaded);
}

TEST(MsxmlDocument, SavesAndLoadsFiles)
{
    Document doc;
    ASSERT_TRUE(Loads("<?xml version=\"1.0\"?><a><b>\xE2\x82\xAC</b></a>", &doc));
    auto path = Temp("saved.xml");
    ASSERT_EQ(doc.Save(path.wstring()), S_OK);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Save ends the file with a line feed that Xml() does not return.
    EXPECT_EQ(bytes, "<?xml version=\"1.0\"?>\n<a><b>\xE2\x82\xAC</b></a>\n");

    Document again;
    bool loaded = false;
    ASSERT_EQ(again.Load(path.wstring(), &loaded), S_OK);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(again.DocumentElement().Text(), "\xE2\x82\xAC");

    // Reading something that is not a file counts as a refused load, S_FALSE, not as E_FAIL. The
    // flag still holds true from the load before, so both the answer and the flag are tested.
    EXPECT_EQ(again.Load(path.parent_path().wstring(), &loaded), S_FALSE);  // a folder
    EXPECT_FALSE(loaded);
    EXPECT_EQ(again.Load((path.wstring() + L".missing"), &loaded), S_FALSE);
    EXPECT_FALSE(loaded);
    EXPECT_NE(again.ParseError().find("cannot read"), std::string::npos);
    // A failed load also drops the content the document had before; it does not fall back to it.
    EXPECT_TRUE(again.DocumentElement().IsNull());

    // Saving differs from loading here: the failure is E_FAIL, and its text is in the error info,
    // not in ParseError().
    EXPECT_EQ(doc.Save((Temp("no-such-dir") / "x.xml").wstring()), E_FAIL);
    EXPECT_NE(LastError().find("cannot write"), std::string::npos);
    std::filesystem::remove_all(path.parent_path());
}

// A file is read and its characters checked by pieces: what lies across the
// pieces, or only after the first, loads as the same text in memory does.
TEST(MsxmlDocument, LargeFilesLoadAsTheirText)
{
    const size_t piece = size_t(1) << 18;  // the bytes read at a time
    // Builds a document whose tail begins exactly shift bytes before the end of the first piece.
    // With shift 1 the euro sign has one byte in the first piece and two in the second; with shift
    // 0 it starts the second.
    auto text = [piece](const std::string& tail, size_t shift) {
        std::string head = "<a>";
        head.append(piece - head.size() - shift, 'x');
        return head + tail + "</a>";
    };
    const std::string tails[] = {
        "\xE2\x82\xAC<b>&amp;&#x42;</b>",  // a sequence across the pieces, references after them
        "<b k=\"1\" k=\"2\"/>",                 // an attribute repeated
        "<b k=\"&lt;\"/>",                       // an attribute to expand
        "\xE2\x82",                              // a sequence cut by the end of the element
        "\x01",                                  // a character XML does not allow
        "\xF0\x9F\x8C",                           // a cut sequence at the end of a piece
    };
    auto path = Temp("large.xml");
    for (const std::string& tail : tails)
        for (size_t shift : {0, 1, 2, 3, 4}) {
            const std::string xml = text(tail, shift);
            {
                // The inner block closes the stream, so the bytes are on disk before Load opens
                // the file.
                std::ofstream out(path, std::ios::binary);
                out << xml;
            }
            Document inMemory, fromFile;
            bool memoryLoaded = false, fileLoaded = false;
            inMemory.LoadXml(xml, &memoryLoaded);
            HRESULT hr = fromFile.Load(path.wstring(), &fileLoaded);
            ASSERT_EQ(hr, fileLoaded ? S_OK : S_FALSE);
            SCOPED_TRACE(testing::Message() << "shift " << shift << ", tail " << tail.substr(0, 12));
            // Loading from memory is the yardstick: the file must agree on the outcome, on the
            // exact message with its byte offset and on the resulting tree.
            EXPECT_EQ(fileLoaded, memoryLoaded);
            EXPECT_EQ(fromFile.ParseError(), inMemory.ParseError());
            if (fileLoaded) {
                EXPECT_EQ(fromFile.Xml(), inMemory.Xml());
            }
        }
    Document doc;
    bool loaded = false;
    // The file still holds the last round of the loops: the cut four-byte sequence with shift 4.
    // It starts at 262144 - 4 = 262140, and the error must name that start even though the missing
    // byte would be the last of the piece.
    ASSERT_EQ(doc.Load(path.wstring(), &loaded), S_FALSE);
    EXPECT_NE(doc.ParseError().find("at byte " + std::to_string(piece - 4)), std::string::npos) << doc.ParseError();
    std::filesystem::remove_all(path.parent_path());
}

TEST(MsxmlDocument, CollectsChildrenInOneWalk)
{
    Document doc;
    ASSERT_TRUE(Loads("<r>t1<a/><!--c--><b>x</b>t2<a/></r>", &doc));
    Node root = doc.DocumentElement(), text, added;
    std::vector<platform::msxml::NamedNode> named;
    // A null start node means from the first child. Named children are appended to the list, text
    // nodes go to the separate output, where a later one replaces an earlier one, and the answer
    // is the last child visited.
    Node last = root.CollectChildren(Node(), &named, &text);
    std::vector<std::string> names;
    for (const auto& n : named)
        names.emplace_back(n.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "#comment", "b", "a"}));
    EXPECT_EQ(named[2].node.Text(), "x");
    // Of the two texts t1 and t2, the later one remains.
    EXPECT_EQ(text.Text(), "t2");
    EXPECT_EQ(last, named[3].node);
    // Nothing after the last child: the same answer, nothing added.
    EXPECT_EQ(root.CollectChildren(last, &named, &text), last);
    EXPECT_EQ(named.size(), 4u);
    // Children appended later are walked from where the last walk ended.
    ASSERT_EQ(root.AppendElement("c", &added), S_OK);
    // Passing the previous answer as the start resumes after it, so only the new element is added
    // and the four entries are not repeated. With no new text, the text output keeps its value.
    EXPECT_EQ(root.CollectChildren(last, &named, &text), added);
    ASSERT_EQ(named.size(), 5u);
    EXPECT_EQ(named[4].name, "c");
    EXPECT_EQ(text.Text(), "t2");
    // A node without children answers what it was given.
    std::vector<platform::msxml::NamedNode> none;
    // The null start node comes back unchanged, so a caller can store the answer without checking
    // whether there were children.
    EXPECT_TRUE(added.CollectChildren(Node(), &none, &text).IsNull());
    EXPECT_TRUE(none.empty());
}

TEST(MsxmlDocument, SavesATextAsSaveWritesTheDocument)
{
    Document doc;
    ASSERT_TRUE(Loads("<a><b>x &amp; y</b></a>", &doc));
    auto path = Temp("text.xml");
    ASSERT_EQ(platform::msxml::SaveXmlText(path.wstring(), doc.Xml()), S_OK);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The closing line feed is added here just as Save adds it, although the text passed in has
    // none.
    EXPECT_EQ(bytes, "<a><b>x &amp; y</b></a>\n");
    // The same failure, with the same text, as Save.
    auto bad = (Temp("no-such-dir") / "x.xml").wstring();
    ASSERT_EQ(doc.Save(bad), E_FAIL);
    // Kept before the next call, which sets its own error.
    std::string saveError = LastError();
    EXPECT_EQ(platform::msxml::SaveXmlText(bad, "<a/>"), E_FAIL);
    EXPECT_EQ(LastError(), saveError);
    std::filesystem::remove_all(path.parent_path());
}

TEST(MsxmlDocument, KnowsWhetherAttributesMayBeThere)
{
    Document built;
    Node root, child, attribute;
    ASSERT_EQ(built.AsNode().AppendElement("r", &root), S_OK);
    ASSERT_EQ(root.AppendElement("c", &child), S_OK);
    child.SetText("t");
    // False is a firm answer, since this tree was built without an attribute.
    EXPECT_FALSE(built.HasAttributes());
    ASSERT_EQ(child.SetAttribute("k", &attribute), S_OK);
    EXPECT_TRUE(built.HasAttributes());
    Document loaded;
    EXPECT_FALSE(loaded.HasAttributes());
    ASSERT_TRUE(Loads("<r/>", &loaded));
    // The element has no attribute, yet the answer is true: after a load the document only says
    // that there may be some. False lets a caller skip the search, while true does not promise a
    // find.
    EXPECT_TRUE(loaded.HasAttributes());
}

TEST(MsxmlDocument, TellsWhetherAWrittenTextLoads)
{
    // The flag tells whether the references in the text are complete and stand for characters that
    // XML allows.
    struct Case { const char* text; bool expands; };
    const Case cases[] = {
        {"", true}, {"<a>plain</a>", true}, {"&amp;&lt;&gt;&apos;&quot;", true}, {"a&#13;b&#9;&#10;", true},
        {"&#x1F30D;&#65533;", true}, {"&#1;", false}, {"ok&amp; then &#31;", false}, {"&#xFFFE;", false},
        {"&y;", false}, {"&amp", false}, {"&#;", false}, {"&#123456789;", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::msxml::WrittenTextLoads(c.text), c.expands) << c.text;
        // Loading agrees wherever the text is a document.
        EXPECT_EQ(Loads(std::string("<a>") + c.text + "</a>"), c.expands) << c.text;
    }
}

TEST(MsxmlDocument, NamesFollowXmlRules)
{
    for (const char* name : {"a", "_x", "ns:tag", "a-b.c1", "\xC3\xA9t\xC3\xA9"})
        EXPECT_TRUE(platform::msxml::IsXmlName(name)) << name;
    // Digits, hyphens and dots may follow in a name but not begin it, as "a-b.c1" above shows.
    for (const char* name : {"", "1a", "-a", ".a", "a b", "a<b", "a/b"})
        EXPECT_FALSE(platform::msxml::IsXmlName(name)) << name;
}

TEST(MsxmlDocument, DeepNestingNeedsNoDeepStack)
{
    // One stack frame per level would exhaust a usual stack at this depth, so parsing, reading the
    // text, normalising, writing and finally releasing the tree must work without recursion.
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += "x&amp;";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    Document doc;
    ASSERT_TRUE(Loads(text, &doc));
    Node root = doc.DocumentElement();
    // The text sits in the innermost element, so reading it from the root passes through the whole
    // depth.
    EXPECT_EQ(root.Text(), "x&");
    ASSERT_EQ(root.Normalize(), S_OK);
    EXPECT_EQ(doc.Xml(), text);
}

TEST(MsxmlDocument, SearchesDescendantsAndReadsAttributesByName)
{
    Document doc;
    ASSERT_TRUE(Loads("<r><p path='a'/><x><p path='b'><p/></p></x><q path='c'/>text</r>", &doc));
    std::vector<Node> found;
    // The third match lies inside the second: a match does not stop the search below it.
    ASSERT_EQ(doc.AsNode().SelectDescendantElements("p", &found), S_OK);
    ASSERT_EQ(found.size(), 3u); // document order, at any depth
    std::string value;
    EXPECT_TRUE(found[0].GetAttribute("path", &value));
    EXPECT_EQ(value, "a");
    EXPECT_TRUE(found[1].GetAttribute("path", &value));
    EXPECT_EQ(value, "b");
    // A known value shows that a missing attribute leaves the output untouched and does not clear
    // it.
    value = "unchanged";
    EXPECT_FALSE(found[2].GetAttribute("path", &value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_FALSE(found[0].GetAttribute("Path", &value)); // names are case-sensitive

    // The document element itself counts; a search below a node stays there.
    ASSERT_EQ(doc.AsNode().SelectDescendantElements("r", &found), S_OK);
    EXPECT_EQ(found.size(), 1u);
    // The list held the result of the previous search; a size of 1 shows that a search replaces
    // the content instead of adding to it.
    ASSERT_EQ(doc.DocumentElement().SelectDescendantElements("q", &found), S_OK);
    EXPECT_EQ(found.size(), 1u);
    std::vector<Node> inner;
    ASSERT_EQ(doc.AsNode().SelectDescendantElements("x", &inner), S_OK);
    // q is a sibling of x, not below it, so the search must not leave the subtree. The empty list
    // also shows that earlier results are cleared when nothing matches.
    ASSERT_EQ(inner.front().SelectDescendantElements("q", &found), S_OK);
    EXPECT_TRUE(found.empty());

    // Nodes taken out of the tree are not found.
    ASSERT_EQ(inner.front().SetText("gone"), S_OK);
    ASSERT_EQ(doc.AsNode().SelectDescendantElements("p", &found), S_OK);
    EXPECT_EQ(found.size(), 1u);

    EXPECT_NE(doc.AsNode().SelectDescendantElements("not a name", &found), S_OK);
    EXPECT_FALSE(doc.AsNode().GetAttribute("path", &value)); // not an element
}
