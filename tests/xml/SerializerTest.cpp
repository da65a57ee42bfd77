/*
 * Runs records through the serializer in both directions: XML text is parsed to a node and read
 * into a struct, or a struct is written into a node and the document's text compared. A type's
 * layout lists its fields with name, member and default; a class meta applies that layout to one
 * node, and a vector meta applies a class meta to the children of one name. The default layouts
 * and metas are shared objects that last from test to test, so what the first call fixes holds for
 * later ones.
 */
#include "tests/xml/GenericNode.h"
#include "tests/xml/TestRecords.h"
#include "xml/XmlStorage.h"

#include <gtest/gtest.h>

namespace Q = Quorvane::Telvix::Core::Strakon;
namespace X = Q::Xml;
namespace S = Q::Serializer;
using xmltest::Parsed;
using xmltest::Sample;

namespace {

Sample Read(const std::string& text)
{
    Parsed parsed(text);
    return S::DefaultMetaClass<Sample>().ReadNode(*parsed.node);
}

struct Mandatory {
    int id = 0;
    class LayoutDefault : public S::Layout<Mandatory> {
    public:
        // With true as the last argument a missing id raises, and the default of -1 is not used.
        LayoutDefault() { push_back(new S::PrimFieldAttrubute<Mandatory, int>("id", &Mandatory::id, -1, true)); }
    };
};

} // namespace

TEST(Serializer, RecordWithoutChildrenReadsDefaults)
{
    // These are the defaults of Sample's layout, not its member initialisers: id is -1, not 0. The
    // third text also shows that names match by case, as ID does not fill id.
    const Sample defaults{-1, 7, "unnamed", 0.5, true, ""};
    for (const char* text : {"<r/>", "<r>  </r>", "<r><unknown>5</unknown><ID>3</ID></r>"})
        EXPECT_EQ(Read(text), defaults) << text;
}

TEST(Serializer, ReadsEveryFieldAndIgnoresOthers)
{
    // Fields may come in another order than the layout's. The blanks around x belong to the note
    // and stay, while text between the elements is passed over; FALSE is read without regard to
    // case.
    Sample s = Read("<r>\n<note> x </note><extra>1</extra><id>12</id><code>-3</code>"
                    "<name>A&amp;B</name><value>6.370997e+006</value><isCustom>FALSE</isCustom> text </r>");
    EXPECT_EQ(s, (Sample{12, -3, "A&B", 6370997.0, false, " x "}));
}

TEST(Serializer, RepeatedFieldReadsTheLast)
{
    EXPECT_EQ(Read("<r><id>1</id><name>a</name><id>2</id><id>3</id></r>").id, 3);
}

TEST(Serializer, FieldTextsThatAreNotValuesRaise)
{
    struct Case { const char* text; const char* message; };
    // 40000 is above the largest short, 32767, and 4294967296 is 2 to the power 32, too large for
    // a 32-bit int. An empty isCustom is present but has no value, so it raises where a missing
    // one would take its default.
    const Case cases[] = {
        {"<r><id>4294967296</id></r>", "Can't parse to int: 4294967296"},
        {"<r><code>40000</code></r>", "Can't parse to short: 40000"},
        {"<r><isCustom>1</isCustom></r>", "Can't parse to bool: 1"},
        {"<r><isCustom/></r>", "Can't parse to bool: "},
    };
    for (const auto& c : cases) {
        try {
            Read(c.text);
            ADD_FAILURE() << c.text;
        } catch (const S::ParseValueException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Doubles and integers with rubbish do not raise.
    EXPECT_EQ(Read("<r><value>abc</value><id>12abc</id></r>").value, 0.0);
    // The leading digits count. The abc above gives 0.0 and not the default of 0.5, since its
    // element is there.
    EXPECT_EQ(Read("<r><id>12abc</id></r>").id, 12);
}

TEST(Serializer, MandatoryFieldWithoutNodeRaisesItsName)
{
    Parsed parsed("<r><other/></r>");
    try {
        S::DefaultMetaClass<Mandatory>().ReadNode(*parsed.node);
        FAIL();
    } catch (const S::MondatoryFieldException& e) {
        EXPECT_STREQ(e.what(), "id");
    }
    Parsed present("<r><id>9</id></r>");
    EXPECT_EQ(S::DefaultMetaClass<Mandatory>().ReadNode(*present.node).id, 9);
}

TEST(Serializer, WritingReplacesExistingFieldsAndAppendsMissingOnes)
{
    Parsed parsed("<r><name>old</name><other>keep</other><id>1</id></r>");
    // The name and id elements keep their places and get new text; the four missing fields follow
    // at the end in layout order. An empty note still gets its element.
    S::DefaultMetaClass<Sample>().WriteNode(parsed.node.get(), Sample{5, 6, "new", 1.5, false, ""});
    EXPECT_EQ(parsed.doc.Xml(), "<r><name>new</name><other>keep</other><id>5</id><code>6</code>"
                                "<value>1.5</value><isCustom>false</isCustom><note/></r>");
}

TEST(Serializer, VectorsKeepDocumentOrderAndIgnoreOtherChildren)
{
    Parsed parsed("<root><item><id>1</id></item><skip><id>9</id></skip>x<item><id>2</id></item></root>");
    S::VectorClassMeta<Sample> meta("item", S::DefaultMetaClass<Sample>());
    std::vector<Sample> items = meta.ReadNode(*parsed.node);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, 1);
    EXPECT_EQ(items[1].id, 2);

    Parsed empty("<root><other/></root>");
    EXPECT_TRUE(meta.ReadNode(*empty.node).empty());
    meta.WriteNode(empty.node.get(), {});
    EXPECT_EQ(empty.doc.Xml(), "<root><other/></root>");
    meta.WriteNode(empty.node.get(), {Sample{3, 0, "c", 0, false, "n"}});
    EXPECT_EQ(empty.doc.Xml(), "<root><other/><item><id>3</id><code>0</code><name>c</name><value>0.</value>"
                               "<isCustom>false</isCustom><note>n</note></item></root>");
}

TEST(Serializer, RegistriesAnswerOneObjectEach)
{
    // A type local to this test has no vector meta yet, so the first name asked for here is the
    // one that sticks.
    struct Local {
        int id = 0;
        class LayoutDefault : public S::Layout<Local> {
        public:
            LayoutDefault() { Simple("id", &Local::id, -1); }
        };
    };
    const auto& first = S::DefaultVectorMetaClass<Local>("first");
    // There is one vector meta for each type, whatever the item name: this call gets the object
    // made above, still named first. A second item name for a type needs a VectorClassMeta of its
    // own, as the test before builds.
    const auto& second = S::DefaultVectorMetaClass<Local>("second");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.ItemName(), "first");
    EXPECT_EQ(&S::DefaultMetaClass<Local>(), &S::DefaultMetaClass<Local>());
    EXPECT_EQ(&S::DefaultLayout<Local>(), &S::DefaultLayout<Local>());
    EXPECT_EQ(S::DefaultLayout<Local>().size(), 1u);
    EXPECT_EQ(S::DefaultLayout<Sample>().size(), 6u);
}

TEST(Serializer, LayoutHoldsItsDescriptorsOnce)
{
    S::Layout<Sample> layout;
    layout.Simple("id", &Sample::id, 4);
    layout.Simple("code", &Sample::code, 2);
    // The layout's pointer is the only reference: one more makes two.
    EXPECT_EQ(static_cast<S::FieldAttrubute<Sample>*>(layout[0])->AddRef(), 2u);
    layout[0]->Release();
    // Descriptors stand in the order of the Simple calls, so index 1 is code. Its value type comes
    // from the member, short, although the default was passed as the int 2.
    auto* field = dynamic_cast<S::FieldBaseAttrubute<Sample, short>*>(static_cast<S::FieldAttrubute<Sample>*>(layout[1]));
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->Name(), "code");
}
