/*
 * Checks saving records to XML files and loading them again, both against stored golden files and
 * through temporary files. Load and Save are driven by the shared Meta(), which ties a vector of
 * Sample to its item element, while LoadFile and LoadText wrap loading for the tests. Failure
 * tests start from a known target or file content and check that it is still there after the
 * exception. The last tests go below that level, to the error texts and to the node classes that
 * work on a document.
 */
#include "tests/xml/TestRecords.h"
#include "xml/XmlStorage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Q = Quorvane::Telvix::Core::Strakon;
namespace S = Q::Serializer;
namespace X = Q::Xml;
using xmltest::DataPath;
using xmltest::ReadFile;
using xmltest::Sample;
using xmltest::TempPath;
using xmltest::WriteFile;

namespace {

// Built on the first call and then shared. Initialising a local static is thread-safe, which
// matters because the threads of ThreadsLoadAndSaveOnTheirOwn call this at the same time.
const S::VectorClassMeta<Sample>& Meta()
{
    static const S::VectorClassMeta<Sample> meta("sample", S::DefaultMetaClass<Sample>());
    return meta;
}

// Must stay in step with records.xml, which is compared byte for byte with what these records save
// to. The second record gathers the hard cases: markup characters, quotes, non-ASCII letters, the
// lowest short, a double that needs 17 digits and a note with blanks at its edges.
const std::vector<Sample> kGolden = {
    {1, 2, "Survey", 6378245.0, false, ""},
    {-5, -32768, "a<b>&c \"q\" Stra\xC3\x9F" "e-Gr\xC3\xBCn", 3.14159265358979323846 / 180.0, true, " x "},
};

std::vector<Sample> LoadFile(const std::filesystem::path& path, const std::string& root = "dataroot")
{
    std::vector<Sample> records;
    X::Load(path.wstring(), root, &records, Meta());
    return records;
}

// Goes through a real file, so texts given inline take the same way through Load as stored files
// do.
std::vector<Sample> LoadText(const std::string& text, const std::string& root = "dataroot")
{
    auto path = TempPath("input.xml");
    WriteFile(path, text);
    return LoadFile(path, root);
}

// Only XmlStorageException becomes text. A ParseValueException would escape from here, which is
// why the test for value errors has a try block of its own.
std::string StorageFailure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const X::XmlStorageException& e) {
        return e.what();
    }
    return "no exception";
}

// An error object that breaks off at a chosen point: with false the description already fails,
// with true the description is "half" and only the source fails.
class FailingErrorInfo : public IErrorInfo {
public:
    explicit FailingErrorInfo(bool sourceFails) : sourceFails_(sourceFails) {}
    HRESULT GetDescription(std::wstring* d) const override
    {
        if (!sourceFails_)
            return E_FAIL;
        *d = L"half";
        return S_OK;
    }
    HRESULT GetSource(std::wstring*) const override { return E_FAIL; }

private:
    bool sourceFails_;
};

} // namespace

TEST(XmlStorage, SavesTheGoldenFile)
{
    auto path = TempPath("records.xml");
    X::Save(path.wstring(), "dataroot", kGolden, Meta());
    EXPECT_EQ(ReadFile(path), ReadFile(DataPath("records.xml")));
    // No records still make a complete document, with the root element and no items.
    auto empty = TempPath("empty.xml");
    X::Save(empty.wstring(), "dataroot", std::vector<Sample>{}, Meta());
    EXPECT_EQ(ReadFile(empty), ReadFile(DataPath("empty.xml")));
}

TEST(XmlStorage, LoadsTheGoldenFilesBack)
{
    EXPECT_EQ(LoadFile(DataPath("records.xml")), kGolden);
    EXPECT_TRUE(LoadFile(DataPath("empty.xml")).empty());
    // Written elsewhere: indented, CRLF, comments, attributes, CDATA, fields
    // in another order, other elements; the missing note takes its default.
    std::vector<Sample> lenient = LoadFile(DataPath("lenient.xml"));
    // Asserted rather than expected, since the next lines index both records.
    ASSERT_EQ(lenient.size(), 2u);
    EXPECT_EQ(lenient[0], (Sample{1, 2, "Survey", 6378245.0, false, ""}));
    EXPECT_EQ(lenient[1], kGolden[1]);
}

TEST(XmlStorage, RoundTripsValuesExactly)
{
    std::vector<Sample> records;
    const double values[] = {298.257223563, 0.0174532925199433, 6378137.0, -1e-310, 1.0 / 3.0, 4.0e15};
    int i = 0;
    // The comma makes ++i part of the loop body, and it runs after push_back has used i. The
    // records so get codes from 0 to 5000 and notes of zero to five blanks, which must survive
    // although they hold nothing but whitespace.
    for (double v : values)
        records.push_back({i, short(i * 1000), "  blank edges  ", v, i % 2 == 0, std::string(size_t(i), ' ').c_str()}),
            ++i;
    records.push_back({2147483647, 32767, "", 0.0, false, "\xE2\x82\xAC \xF0\x9F\x8C\x8D"});
    // An XML parser turns a raw carriage return, alone or before a line feed, into a line feed, so
    // this name comes back unchanged only if the writer escapes its carriage returns.
    records.push_back({-1, -1, "line\r\nbreaks\rand\ttabs\n", -0.0, true, "]]> --> <!-- &amp;"});
    auto path = TempPath("round.xml");
    X::Save(path.wstring(), "dataroot", records, Meta());
    EXPECT_EQ(LoadFile(path), records);
    // Saving what was loaded writes the same bytes.
    auto again = TempPath("round2.xml");
    // Comparing bytes also catches what comparing values can miss: a lost sign on -0.0 would be
    // written as "0." instead of "-0.".
    X::Save(again.wstring(), "dataroot", LoadFile(path), Meta());
    EXPECT_EQ(ReadFile(again), ReadFile(path));
}

// Each thread keeps a table of child names for its next record; the tables
// of threads that end go with them (the sanitizer build finds any left).
TEST(XmlStorage, ThreadsLoadAndSaveOnTheirOwn)
{
    std::vector<std::thread> threads;
    std::atomic<int> same{0};
    // t is captured by value because the loop changes it while the threads run; same is captured
    // by reference and outlives them, as they are joined below.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &same] {
            auto path = TempPath("thread" + std::to_string(t) + ".xml");
            std::vector<Sample> records = kGolden;
            // A different id in each thread makes records that got mixed between threads show up
            // as unequal.
            records[0].id = t;
            X::Save(path.wstring(), "dataroot", records, Meta());
            // The comparison adds 1 or 0 to the atomic counter, so 4 means that each thread got
            // its own records back.
            same += LoadFile(path) == records;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(same, 4);
}

TEST(XmlStorage, InvalidUtf8BecomesReplacementCharacters)
{
    // Narrow texts are UTF-8: every character survives, bytes that are no
    // character do not.
    auto path = TempPath("utf8.xml");
    // \xFF can never occur in UTF-8, and \xC3 starts a two-byte character that is cut off by the
    // end of the text. Each becomes one U+FFFD, the bytes EF BF BD, and the valid letters around
    // it stay.
    X::Save(path.wstring(), "dataroot", std::vector<Sample>{Sample{1, 0, "a\xFF" "b", 0, false, "\xC3"}}, Meta());
    std::vector<Sample> back = LoadFile(path);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name, CStringA("a\xEF\xBF\xBD" "b"));
    EXPECT_EQ(back[0].note, CStringA("\xEF\xBF\xBD"));
}

TEST(XmlStorage, EachFieldOnALineOfItsOwn)
{
    auto path = TempPath("lines.xml");
    X::Save(path.wstring(), "t", std::vector<Sample>{Sample{}}, Meta());
    // Empty strings are written as self-closed elements, the double in the form FtoT gives it, and
    // the file ends with a line feed.
    EXPECT_EQ(ReadFile(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<t>\n<sample>\n<id>0</id>\n"
                              "<code>0</code>\n<name/>\n<value>0.</value>\n<isCustom>false</isCustom>\n"
                              "<note/>\n</sample>\n</t>\n");
}

TEST(XmlStorage, LoadFailuresLeaveTheTargetUnchanged)
{
    struct Case { std::string text; const char* message; };
    // The first two documents are well-formed and fail only on the root name, where "DataRoot"
    // shows that case counts. The others fail in parsing and share one message.
    const Case cases[] = {
        {"<system><sample/></system>", "Incorrect type of xml documet"},
        {"<DataRoot/>", "Incorrect type of xml documet"},
        {"", "Msxml can't load xml file"},
        {"<dataroot><sample>", "Msxml can't load xml file"},
        {"<dataroot/><dataroot/>", "Msxml can't load xml file"},
        {"<dataroot><sample><name>&y;</name></sample></dataroot>", "Msxml can't load xml file"},
        {"\x01\x02garbage", "Msxml can't load xml file"},
        // Characters XML does not allow, and bytes that are not UTF-8: the
        // file is not well-formed (saving it back could only fail or alter it).
        {"<dataroot><sample><name>\x07</name></sample></dataroot>", "Msxml can't load xml file"},
        {"<dataroot><sample><name>\x1B</name></sample></dataroot>", "Msxml can't load xml file"},
        {"<dataroot><sample><name>\xFF\xFE</name></sample></dataroot>", "Msxml can't load xml file"},
        {"<dataroot><sample><name>\xEF\xBF\xBF</name></sample></dataroot>", "Msxml can't load xml file"},
        // A declaration that XML 1.0 does not write.
        {"<?xml n=\"&\"?><dataroot/>", "Msxml can't load xml file"},
        {"<?xml version=\"1.0\" encoding=\"a&amp;b\"?><dataroot/>", "Msxml can't load xml file"},
        {"<?xml encoding=\"utf-8\"?><dataroot/>", "Msxml can't load xml file"},
    };
    for (const auto& c : cases) {
        auto path = TempPath("bad.xml");
        WriteFile(path, c.text);
        // The marker id 42 shows that the target is neither cleared before parsing nor filled with
        // part of the file.
        std::vector<Sample> target{Sample{42, 0, "", 0, false, ""}};
        EXPECT_EQ(StorageFailure([&] { X::Load(path.wstring(), "dataroot", &target, Meta()); }), c.message)
            << c.text;
        ASSERT_EQ(target.size(), 1u);
        EXPECT_EQ(target[0].id, 42);
    }
    std::vector<Sample> target{Sample{42, 0, "", 0, false, ""}};
    // A missing file gives the same message as a malformed one, so callers cannot tell the two
    // apart by the text.
    EXPECT_EQ(StorageFailure([&] { X::Load(TempPath("missing.xml").wstring(), "dataroot", &target, Meta()); }),
              "Msxml can't load xml file");
    EXPECT_EQ(target.size(), 1u);
}

TEST(XmlStorage, DeclarationsOfEveryAllowedFormLoad)
{
    // at(0) throws if no record was loaded, so an empty result fails the test instead of reading
    // past the end.
    for (const char* declaration : {"", "<?xml version=\"1.0\"?>", "<?xml version='1.0' encoding='UTF-8'?>",
                                    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>"})
        EXPECT_EQ(LoadText(std::string(declaration) + "<dataroot><sample><id>4</id></sample></dataroot>").at(0).id, 4)
            << declaration;
}

TEST(XmlStorage, ValueErrorsPassThroughLoadAndLeaveTheTarget)
{
    std::vector<Sample> target{Sample{42, 0, "", 0, false, ""}};
    auto path = TempPath("value.xml");
    // The first record is valid, so the failure comes when part of the data has already been read.
    // In the second, "x9999999999" has no leading digits and reads as 0 without an error; only the
    // repeated id, 9999999999, is out of range and throws.
    WriteFile(path, "<dataroot><sample><id>1</id></sample><sample><id>x9999999999</id><id>9999999999</id>"
                    "</sample></dataroot>");
    try {
        X::Load(path.wstring(), "dataroot", &target, Meta());
        // Reached only if Load did not throw. The catch names ParseValueException, so the test
        // also fails if Load wraps the error in its own exception type.
        FAIL();
    } catch (const S::ParseValueException& e) {
        EXPECT_STREQ(e.what(), "Can't parse to int: 9999999999");
    }
    EXPECT_EQ(target[0].id, 42);
}

TEST(XmlStorage, RepeatedFieldsAndTextsBetweenFields)
{
    // Where a field is repeated the last one wins, giving id 2 and name "b", and the text between
    // the fields is ignored.
    auto records = LoadText("<dataroot>\n  <sample>\n  <id>1</id> stray <id>2</id>\n <name>a</name><name>b</name>"
                            "</sample></dataroot>");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, 2);
    EXPECT_EQ(records[0].name, CStringA("b"));
    // This 7 is filled in by loading when the element is absent; a plain Sample{} has code 0, as
    // EachFieldOnALineOfItsOwn shows.
    EXPECT_EQ(records[0].code, 7);  // default
}

TEST(XmlStorage, DocumentTypesAreNeverExpanded)
{
    // A declared but unused document type is skipped; any use of its
    // entities (internal, external, or a nested bomb) refuses the file.
    EXPECT_EQ(LoadText("<!DOCTYPE dataroot [<!ENTITY e \"v\">]><dataroot><sample><id>3</id></sample></dataroot>")
                  .at(0)
                  .id,
              3);
    // In the last document each level repeats the one below ten times, so d stands for 10 * 10 *
    // 10 * 10 = 10000 characters and its four uses for 40000. More levels would grow it tenfold
    // each, which is why refusal must not depend on the expanded size.
    const char* refused[] = {
        "<!DOCTYPE dataroot [<!ENTITY e \"v\">]><dataroot><sample><name>&e;</name></sample></dataroot>",
        "<!DOCTYPE dataroot [<!ENTITY e SYSTEM \"/etc/hostname\">]><dataroot><sample><name>&e;</name>"
        "</sample></dataroot>",
        "<!DOCTYPE dataroot SYSTEM \"http://127.0.0.1:9/none.dtd\"><dataroot>&ext;</dataroot>",
        "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<dataroot><sample><name>&d;&d;&d;&d;</name></sample></dataroot>",
    };
    for (const char* text : refused)
        EXPECT_EQ(StorageFailure([&] { LoadText(text); }), "Msxml can't load xml file") << text;
}

TEST(XmlStorage, SaveFailuresRaiseAndLeaveTheFile)
{
    auto path = TempPath("kept.xml");
    // The known content shows whether a failed Save has already opened or truncated its target; it
    // is checked again after the second failure.
    WriteFile(path, "before");
    // A root tag that is no XML name: the document refuses the element.
    std::string message = StorageFailure([&] { X::Save(path.wstring(), "two words", kGolden, Meta()); });
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(message.rfind(" Description: ", 0), 0u) << message;
    EXPECT_NE(message.find("two words"), std::string::npos);
    EXPECT_NE(message.find(", Source: "), std::string::npos);
    EXPECT_EQ(ReadFile(path), "before");
    // A character XML cannot hold does not survive the re-parse.
    std::vector<Sample> control{Sample{1, 0, "bell\x07", 0, false, ""}};
    // Here the element names are fine and only a value is bad, so the failure has the fixed
    // internal message instead of a description and source.
    EXPECT_EQ(StorageFailure([&] { X::Save(path.wstring(), "dataroot", control, Meta()); }), "Msxml internal error");
    EXPECT_EQ(ReadFile(path), "before");
    // An item name that is no XML name.
    S::VectorClassMeta<Sample> badItem("bad item", S::DefaultMetaClass<Sample>());
    EXPECT_NE(StorageFailure([&] { X::Save(path.wstring(), "dataroot", kGolden, badItem); }).find("bad item"),
              std::string::npos);
    // The last step: the folder does not exist.
    EXPECT_NE(StorageFailure([&] {
                  X::Save((TempPath("none") / "x.xml").wstring(), "dataroot", kGolden, Meta());
              }).find("cannot write"),
              std::string::npos);
    // An empty vector never asks for an item element.
    X::Save(path.wstring(), "dataroot", std::vector<Sample>{}, badItem);
    // The bad item name is therefore not checked in advance, and the successful save replaces the
    // content that the failures above left alone.
    EXPECT_EQ(ReadFile(path), ReadFile(DataPath("empty.xml")));
}

TEST(XmlStorage, ErrorInfoTexts)
{
    // Clears any error object that earlier code may have left, since the next lines expect none.
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(X::ErrorInfo(), "No ErrorInfo");
    // An exception made without a message takes its text from the current error object.
    EXPECT_STREQ(X::XmlStorageException().what(), "No ErrorInfo");
    platform::RaiseComError(E_FAIL, L"comp", L"went wrong \u20AC");
    EXPECT_EQ(X::ErrorInfo(), " Description: went wrong \xE2\x82\xAC, Source: comp");
    EXPECT_EQ(X::ErrorInfo(), "No ErrorInfo");  // handed over once
    SetErrorInfo(0, std::make_shared<FailingErrorInfo>(false));
    // An object whose description fails gives an empty text, which differs from "No ErrorInfo" for
    // no object at all.
    EXPECT_EQ(X::ErrorInfo(), "");
    SetErrorInfo(0, std::make_shared<FailingErrorInfo>(true));
    // The description read before the source failed is kept, and the ", Source: " part is left
    // out.
    EXPECT_EQ(X::ErrorInfo(), " Description: half");
}

TEST(XmlStorage, ErrorMsgTexts)
{
    // The other two codes are only checked for having some text, because its wording depends on
    // the system.
    EXPECT_EQ(X::ErrorMsg(0xFFFFFFF0u), "Unknown error code");
    EXPECT_NE(X::ErrorMsg(2), "Unknown error code");
    EXPECT_FALSE(X::ErrorMsg(5).empty());
}

TEST(XmlStorage, NodeOperationsOverTheDocument)
{
    platform::msxml::Document doc;
    bool loaded = false;
    doc.LoadXml("<r><a>1</a><a>2</a>t</r>", &loaded);
    // LoadXml reports a parse failure through the flag, so it must be checked before the document
    // element is used.
    ASSERT_TRUE(loaded);
    X::NodeImpl root(doc.DocumentElement());
    // The caller owns the lists, arrays and new nodes returned here, hence the unique_ptr
    // wrappers. Pointers from GetByName and GetByIndex are used without taking ownership.
    std::unique_ptr<S::INamedNodeList> children(root.ChildElements());
    ASSERT_NE(children->GetByName("a"), nullptr);
    // With two children named "a" the lookup by name answers the last one, in line with the last
    // repeated field winning on load. ChildElements("a") below gives both in document order.
    EXPECT_EQ(children->GetByName("a")->ReadText(), "2");
    EXPECT_EQ(children->GetByName("#text")->ReadText(), "t");
    // An absent name gives a null pointer, while a text that is no XML name makes ChildElements
    // throw.
    EXPECT_EQ(children->GetByName("b"), nullptr);

    std::unique_ptr<S::INodeArray> as(root.ChildElements("a"));
    ASSERT_EQ(as->Count(), 2);
    EXPECT_EQ(as->GetByIndex(0)->ReadText(), "1");
    EXPECT_THROW(std::unique_ptr<S::INodeArray>(root.ChildElements("not a name")), X::XmlStorageException);

    std::unique_ptr<S::INode> attribute(root.AddAttribute("k"));
    attribute->WriteText("v");
    std::unique_ptr<S::INamedNodeList> attributes(root.Attributes());
    EXPECT_EQ(attributes->GetByName("k")->ReadText(), "v");
    // Attributes hold text only, so adding an attribute or element beneath one throws.
    EXPECT_THROW(std::unique_ptr<S::INode>(attribute->AddAttribute("x")), X::XmlStorageException);
    EXPECT_THROW(std::unique_ptr<S::INode>(attribute->AddElement("x", 0)), X::XmlStorageException);

    std::unique_ptr<S::INode> added(root.AddElement("c", 0));
    added->WriteText("3");
    // The new element goes after the existing text, and the changes made through the nodes show in
    // the document itself.
    EXPECT_EQ(doc.Xml(), "<r k=\"v\"><a>1</a><a>2</a>t<c>3</c></r>");
    // The list made before still answers what it held.
    EXPECT_EQ(children->GetByName("c"), nullptr);
}
