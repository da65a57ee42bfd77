// A field is read and written through one call to its record's node
// (ReadChildText, WriteChildText), which the XML node answers from the child
// names it keeps. These tests hold it to the node interface's own answer:
// the list of the children, the node it answers by name, its text, and an
// element appended when there is none. Both must give the same records, the
// same failures and the same documents, also for nodes whose children were
// changed between the fields.
#include "tests/xml/GenericNode.h"
#include "tests/xml/TestRecords.h"
#include "xml/XmlStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace Q = Quorvane::Telvix::Core::Strakon;
namespace S = Q::Serializer;
namespace X = Q::Xml;
using xmltest::Sample;

namespace {

// A record with a field named after the text nodes.
struct Texted {
    CStringA text;
    int id = 0;
    bool operator==(const Texted& o) const { return text == o.text && id == o.id; }
    class LayoutDefault : public S::Layout<Texted> {
    public:
        LayoutDefault()
        {
            Simple("#text", &Texted::text, CStringA("none"));
            Simple("id", &Texted::id, -2);
        }
    };
};

// The record read from the document element, or "failed: " and the message.
template <class T>
std::string ReadAs(const std::string& xml, bool generic, T* record)
{
    xmltest::Parsed parsed(xml);
    try {
        *record = S::DefaultMetaClass<T>().ReadNode(parsed.Node(generic));
    } catch (const Q::Exception& e) {
        return std::string("failed: ") + e.what();
    }
    return "read";
}

// The document after writing the records one after the other into the
// document element, the element's children changed in between; or the
// failure.
template <class T>
std::string WriteAs(const std::string& xml, const std::vector<T>& records, bool generic)
{
    xmltest::Parsed parsed(xml);
    S::INode& node = parsed.Node(generic);
    try {
        for (size_t i = 0; i < records.size(); ++i) {
            S::DefaultMetaClass<T>().WriteNode(&node, records[i]);
            switch (i % 4) {
            case 0:
                std::unique_ptr<S::INode>(parsed.node->AddElement("extra", -1))->WriteText("e");
                break;
            case 1: {
                // Through another node of the same element.
                X::NodeImpl other(parsed.doc.DocumentElement());
                std::unique_ptr<S::INode>(other.AddElement("id", -1))->WriteText("77");
                break;
            }
            case 2: {
                std::unique_ptr<S::INamedNodeList> children(parsed.node->ChildElements());
                if (S::INode* child = children->GetByName("name"))
                    child->WriteText("renamed");
                break;
            }
            default:
                break;
            }
        }
    } catch (const Q::Exception& e) {
        return std::string("failed: ") + e.what();
    }
    return parsed.doc.Xml();
}

const char* const kRecordTexts[] = {
    "<r/>",
    "<r>  </r>",
    "<r>\n<id>12</id>\n<code>-3</code>\n<name>A&amp;B</name>\n<value>6.370997e+006</value>\n"
    "<isCustom>FALSE</isCustom>\n<note> x </note>\n</r>",
    "<r><id>1</id><name>a</name><id>2</id><id>3</id>t<name/></r>",
    "<r><name><b>x</b>y<c>z</c></name><value>1<!--c-->2</value></r>",
    "<r><id>4294967296</id></r>",
    "<r><code>40000</code></r>",
    "<r><isCustom>1</isCustom></r>",
    "<r><isCustom/></r>",
    "<r>one<id>5</id>two<![CDATA[three]]></r>",
};

} // namespace

TEST(FieldCallEquivalence, ReadsTheSameRecords)
{
    for (const char* xml : kRecordTexts) {
        Sample fast, generic;
        EXPECT_EQ(ReadAs(xml, false, &fast), ReadAs(xml, true, &generic)) << xml;
        EXPECT_EQ(fast, generic) << xml;
        Texted fastTexted, genericTexted;
        EXPECT_EQ(ReadAs(xml, false, &fastTexted), ReadAs(xml, true, &genericTexted)) << xml;
        EXPECT_EQ(fastTexted, genericTexted) << xml;
    }
}

TEST(FieldCallEquivalence, WritesTheSameDocuments)
{
    std::mt19937 random(3141);
    std::uniform_int_distribution<int> number(-40000, 40000), pick(0, 5);
    const char* const kTexts[] = {"", "a", " b ", "&<>\"'", "\xC3\xA9", "\xFF", "x\ry", "bell\x07"};
    for (int round = 0; round < 40; ++round) {
        std::vector<Sample> samples;
        std::vector<Texted> texted;
        for (int n = round % 6; n > 0; --n) {
            samples.push_back({number(random), short(number(random) % 30000), kTexts[pick(random)],
                               number(random) / 7.0, number(random) % 2 == 0, kTexts[pick(random) + 2]});
            texted.push_back({kTexts[pick(random)], number(random)});
        }
        for (const char* xml : kRecordTexts) {
            EXPECT_EQ(WriteAs(xml, samples, false), WriteAs(xml, samples, true)) << xml << ", round " << round;
            EXPECT_EQ(WriteAs(xml, texted, false), WriteAs(xml, texted, true)) << xml << ", round " << round;
        }
    }
}
