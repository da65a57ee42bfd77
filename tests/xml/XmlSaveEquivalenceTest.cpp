// Xml::Save writes its file in one pass over the built document. These tests
// hold it to the steps it stands for, done one by one (SaveStepByStep.h). Both
// must write the same bytes, or fail with the same message, for the golden
// records, random records and documents of every shape the node interface
// can build.
#include "tests/xml/SaveStepByStep.h"
#include "tests/xml/TestRecords.h"
#include "xml/XmlStorage.h"

#include <gtest/gtest.h>

#include <random>

namespace Q = Quorvane::Telvix::Core::Strakon;
namespace S = Q::Serializer;
namespace X = Q::Xml;
using xmltest::DataPath;
using xmltest::SaveAtOnce;
using xmltest::SaveStepByStep;
using xmltest::Sample;
using xmltest::TempPath;

namespace {

template <class V>
void ExpectSameSave(const std::string& rootTag, const V& data, const S::MetaClass<V>& meta,
                    const std::string& context)
{
    auto literal = TempPath("step-by-step.xml"), ours = TempPath("at-once.xml");
    std::filesystem::remove(literal);
    std::filesystem::remove(ours);
    EXPECT_EQ(SaveAtOnce(ours, rootTag, data, meta), SaveStepByStep(literal, rootTag, data, meta)) << context;
}

const S::VectorClassMeta<Sample>& Meta()
{
    static const S::VectorClassMeta<Sample> meta("sample", S::DefaultMetaClass<Sample>());
    return meta;
}

std::vector<Sample> LoadFile(const std::string& name)
{
    std::vector<Sample> records;
    X::Load(DataPath(name).wstring(), "dataroot", &records, Meta());
    return records;
}

// Texts of pieces that the writer escapes or changes, and now and then a
// control character or U+FFFE, which XML cannot hold.
std::string RandomText(std::mt19937& random)
{
    static const char* const kPieces[] = {
        "a", "Z", "0", " ", "  ", "\t", "\n", "\r", "\r\n", "&", "<", ">", "\"", "'", "]]>", "<!--", "&amp;",
        "&#13;", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8C\x8D", "\xFF", "\xC3", "><", "/>", "\x7F",
    };
    static const char* const kRefused[] = {"\x01", "\x0B", "\x1F", "\xEF\xBF\xBE"};
    std::uniform_int_distribution<size_t> length(0, 6), piece(0, std::size(kPieces) - 1),
        refused(0, std::size(kRefused) - 1);
    std::uniform_int_distribution<int> rarely(0, 40);
    std::string text;
    for (size_t n = length(random); n > 0; --n)
        text += rarely(random) == 0 ? kRefused[refused(random)] : kPieces[piece(random)];
    return text;
}

std::vector<Sample> RandomRecords(std::mt19937& random)
{
    std::uniform_int_distribution<int> count(0, 4), number(-100000, 100000);
    std::uniform_real_distribution<double> real(-1e7, 1e7);
    std::vector<Sample> records;
    for (int n = count(random); n > 0; --n)
        records.push_back({number(random), short(number(random) % 30000), RandomText(random).c_str(), real(random),
                           number(random) % 2 == 0, RandomText(random).c_str()});
    return records;
}

// Writes each text in a shape of its own: mixed content, nesting, texts
// emptied through their text node (which normalising then drops), texts
// replaced after children were added, and (with attributes) attribute values.
class ShapesMeta : public S::MetaClass<std::vector<std::string>> {
public:
    explicit ShapesMeta(bool attributes) : attributes_(attributes) {}
    std::vector<std::string> ReadNode(const S::INode&) const override { return {}; }
    void WriteNode(S::INode* root, const std::vector<std::string>& texts) const override
    {
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::string& text = texts[i];
            std::unique_ptr<S::INode> item(root->AddElement("item", int32_t(i)));
            switch (i % 5) {
            case 0: {
                item->WriteText(text);
                std::unique_ptr<S::INode>(item->AddElement("inner", 0))->WriteText(text + "x");
                break;
            }
            case 1: {
                std::unique_ptr<S::INode> deeper(item->AddElement("a", 0));
                for (int depth = 0; depth < 4; ++depth)
                    deeper.reset(deeper->AddElement("b", 0));
                deeper->WriteText(text);
                break;
            }
            case 2: {
                item->WriteText(text);
                std::unique_ptr<S::INamedNodeList> children(item->ChildElements());
                if (S::INode* textNode = children->GetByName("#text"))
                    textNode->WriteText("");
                std::unique_ptr<S::INode>(item->AddElement("after", 0))->WriteText(text);
                break;
            }
            case 3: {
                std::unique_ptr<S::INode>(item->AddElement("gone", 0))->WriteText(text);
                item->WriteText(text);
                break;
            }
            default:
                break;  // an empty element
            }
            if (attributes_)
                std::unique_ptr<S::INode>(item->AddAttribute("k"))->WriteText(text);
        }
    }

private:
    bool attributes_;
};

} // namespace

TEST(XmlSaveEquivalence, GoldenRecords)
{
    for (const char* name : {"records.xml", "empty.xml", "lenient.xml"}) {
        std::vector<Sample> records = LoadFile(name);
        ExpectSameSave("dataroot", records, Meta(), name);
        ExpectSameSave("t", records, Meta(), name);
    }
    ExpectSameSave("dataroot", std::vector<Sample>{Sample{}}, Meta(), "defaults");
}

TEST(XmlSaveEquivalence, RandomRecords)
{
    std::mt19937 random(20240607);
    int failures = 0;
    std::vector<Sample> saved;
    for (int round = 0; round < 300; ++round) {
        std::vector<Sample> records = RandomRecords(random);
        auto path = TempPath("random.xml");
        bool failed = SaveAtOnce(path, "dataroot", records, Meta()).rfind("failed: ", 0) == 0;
        failures += failed;
        if (!failed)
            saved.insert(saved.end(), records.begin(), records.end());
        ExpectSameSave("dataroot", records, Meta(), "round " + std::to_string(round));
    }
    // Both outcomes were compared.
    EXPECT_GT(failures, 0);
    EXPECT_LT(failures, 300);
    // A file far longer than any buffer of the writer, so that tags meet
    // across the pieces it writes in.
    ExpectSameSave("dataroot", saved, Meta(), "all saved records");
    EXPECT_GT(SaveAtOnce(TempPath("long.xml"), "dataroot", saved, Meta()).size(), 50000u);
}

TEST(XmlSaveEquivalence, EveryShapeOfDocument)
{
    std::mt19937 random(77);
    for (bool attributes : {false, true}) {
        ShapesMeta meta(attributes);
        for (int round = 0; round < 60; ++round) {
            std::vector<std::string> texts;
            for (int n = round % 11; n > 0; --n)
                texts.push_back(RandomText(random));
            ExpectSameSave("root", texts, meta, std::to_string(round) + (attributes ? " with attributes" : ""));
        }
    }
}

TEST(XmlSaveEquivalence, FailuresOfEveryStep)
{
    const std::vector<Sample> golden = LoadFile("records.xml");
    S::VectorClassMeta<Sample> badItem("bad item", S::DefaultMetaClass<Sample>());
    ExpectSameSave("two words", golden, Meta(), "root tag");
    ExpectSameSave("dataroot", golden, badItem, "item name");
    ExpectSameSave("dataroot", std::vector<Sample>{Sample{1, 0, "bell\x07", 0, false, ""}}, Meta(), "value");
    // The file cannot be written: the same message, path included.
    auto unwritable = TempPath("no-such-folder") / "x.xml";
    EXPECT_EQ(SaveAtOnce(unwritable, "dataroot", golden, Meta()),
              SaveStepByStep(unwritable, "dataroot", golden, Meta()));
    EXPECT_EQ(SaveAtOnce(unwritable, "dataroot", golden, Meta()).rfind("failed:  Description: cannot write", 0), 0u);
}
