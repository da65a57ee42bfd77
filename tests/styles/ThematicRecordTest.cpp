// Records of the thematic styles: golden bytes both ways, the round trip
// through the style index, and readers of damaged or oversized records.
#include "styles/Incremental.h"
#include "styles/QVClassifier.h"
#include "styles/QVGradient.h"
#include "styles/QVStyleList.h"

#include "tests/styles/StyleTestUtil.h"
#include "tests/styles/ThematicTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;
using namespace testing_support;

namespace {

// A fixture file and a factory for the style it describes. The factory builds a new style at each
// call, so a test may alter or overwrite one without touching the next.
struct GoldenCase {
    const char* file;
    std::function<std::unique_ptr<QVStyle>()> make;
};

// Several types share one file: a plain record does not tell its own type, which has to come from
// the style index.
const GoldenCase goldenCases[] = {
    {"classifier.bin", [] { return GoldenClassifier<QVClassifier>(); }},
    {"classifier.bin", [] { return GoldenClassifier<ClassifierStratum>(); }},
    {"classifier_transparent.bin", [] { return GoldenClassifier<TransparentClassifier>(); }},
    {"gradient.bin", [] { return GoldenGradient<QVGradient>(); }},
    {"gradient.bin", [] { return GoldenGradient<CutoffGradient>(); }},
    {"gradient_transparent.bin", [] { return GoldenTransparentGradient(); }},
    {"incremental.bin", [] { return GoldenIncremental<Incremental>(); }},
    {"incremental_transparent.bin", [] { return GoldenIncremental<TransparentIncremental>(); }},
};

TEST(ThematicRecords, SaveWritesTheGoldenBytesAtTheEndOfTheFile)
{
    for (const GoldenCase& c : goldenCases) {
        std::unique_ptr<QVStyle> style = c.make();
        SCOPED_TRACE(style->getType());
        const Bytes golden = Golden(c.file);
        ASSERT_FALSE(golden.empty()) << c.file;
        CMemFile f;
        Append(f, {0xAA, 0xBB, 0xCC}); // a caller's header
        // The position is moved to the start so that an offset of 3 can only come from Save
        // seeking the end by itself.
        f.SeekToBegin();
        style->Save(&f);
        EXPECT_EQ(style->getOffset(), 3);
        EXPECT_EQ(style->getSize(), golden.size());
        EXPECT_FALSE(style->getChanged());
        const Bytes written = FileBytes(f);
        // The first three bytes are the caller's header, not part of the record.
        EXPECT_EQ(Bytes(written.begin() + 3, written.end()), golden);
        // Unchanged, it writes nothing more.
        style->Save(&f);
        EXPECT_EQ(f.GetLength(), 3 + golden.size());
    }
}

TEST(ThematicRecords, LoadReadsTheGoldenBytesBack)
{
    for (const GoldenCase& c : goldenCases) {
        std::unique_ptr<QVStyle> expected = c.make();
        SCOPED_TRACE(expected->getType());
        const Bytes golden = Golden(c.file);
        std::unique_ptr<QVStyle> loaded = c.make();
        // Loading replaces what the style held.
        if (auto* g = dynamic_cast<QVGradient*>(loaded.get())) {
            // The loaded style starts out equal to the expected one, so an extra stop and an old
            // comment are added: a load that merged instead of replacing would fail the
            // comparison.
            g->AddInflection(QXInflectionDesc(7.0f, 7, 7, 7, "extra"));
            g->SetComment2("old");
        }
        EXPECT_EQ(LoadBytes(*loaded, golden), golden.size());
        // Plain records hold no opacity or visibility: classes load opaque
        // and visible, ranges visible.
        if (expected->getType() == QVStyle::StyleClassifier || expected->getType() == QVStyle::StyleClassifierStratum) {
            // The expectation is lowered to what a plain record can restore. Slot 2 is the blue
            // class, since slot 1 is empty.
            auto& blue = *static_cast<QVClassifier&>(*expected).GetClassifierDesc(2);
            blue.alpha = 255;
            blue.visible = true;
        }
        if (expected->getType() == QVStyle::StyleIncremental)
            static_cast<Incremental&>(*expected).GetInflectionDesc(1).visible = true;
        EXPECT_TRUE(loaded->Compare(expected.get()));
    }
    // The transparent forms keep what the plain ones drop, and the table.
    TransparentClassifier classifier;
    // The return value is not needed here: the loop above has already checked that the whole
    // record is consumed.
    LoadBytes(classifier, Golden("classifier_transparent.bin"));
    EXPECT_EQ(classifier.GetClassifierDesc(1), nullptr);
    EXPECT_EQ(classifier.GetClassifierDesc(2)->alpha, 128);
    EXPECT_FALSE(classifier.GetClassifierDesc(2)->visible);
    EXPECT_EQ(classifier.GetNoDataDesc()->alpha, 0); // plain or not, the no-data class keeps its alpha
    TransparentGradient gradient;
    LoadBytes(gradient, Golden("gradient_transparent.bin"));
    ASSERT_EQ(gradient.getHistogramSize(), 4);
    EXPECT_EQ(gradient.GetHistogramValue(1), 64);
    EXPECT_EQ(gradient.getDistributionLaw(), 1);
    EXPECT_EQ(gradient.getUniformLawParameter(), 7);
    TransparentIncremental ranges;
    LoadBytes(ranges, Golden("incremental_transparent.bin"));
    EXPECT_FALSE(ranges.GetInflectionDesc(1).visible);
}

TEST(ThematicRecords, CreateStyleRecreatesEveryThematicType)
{
    CMemFile records, index;
    // Four bytes in front keep the first record away from offset 0, so an ignored offset would
    // show.
    Append(records, {0, 0, 0, 0});
    std::vector<std::unique_ptr<QVStyle>> styles;
    for (const GoldenCase& c : goldenCases)
        styles.push_back(c.make());
    for (auto& s : styles) {
        // The reference is counted before the index is saved, because the count travels in the
        // index entry and is expected back as 1. Save comes before SaveIndex, as it settles the
        // offset and size that the entry carries.
        s->IncReference();
        s->Save(&records);
        s->SaveIndex(&index);
    }
    index.SeekToBegin();
    for (auto& original : styles) {
        // Each call reads the next 20 bytes, so entries come back in the order in which the styles
        // were saved.
        StyleIndex si = ReadIndex(index);
        std::unique_ptr<QVStyle> loaded(QVStyle::CreateStyle(&records, &si));
        ASSERT_TRUE(loaded);
        SCOPED_TRACE(original->getType());
        EXPECT_EQ(loaded->getType(), original->getType());
        EXPECT_EQ(loaded->getReferenceCount(), 1);
        // Loading has to stop exactly at the end of the record, neither short of it nor inside the
        // next one.
        EXPECT_EQ(records.GetPosition(), ULONGLONG(si.offset + si.size));
        // Plain forms drop opacity and visibility: compare the saved bytes.
        EXPECT_EQ(Saved(*loaded), Saved(*original));
    }
}

// ---- Texts ------------------------------------------------------------------

TEST(ThematicRecords, LongLabelsAreReadWholeAndCut)
{
    // A stored label longer than a style keeps is consumed whole: the fields
    // after it stay in place.
    const std::string long200(200, 'q');
    // A stop is a 4-byte float, three colour bytes, a length byte and the label. The first one
    // starts at byte 32 and takes 8 + 200 bytes, so the second starts at 240. A reader that
    // skipped only the 128 characters it keeps would look for it at 168, among the q's.
    const Bytes stops = Cat()({0, 0, 0, 0, 0, 0, 0, 0})              // interpolation, interpretation
                        ({0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}) // scaleZ 1, the sun at 0, 0
                        ({0, 0, 0, 0, 0, 0, 0, 0})                   // no-data stop 0, black, no label
                        ({2, 0, 0, 0})                               // two stops
                        ({0, 0, 0x80, 0x3F, 1, 2, 3, 200})(long200)  // 1.0, a 200-byte label
                        ({0, 0, 0x20, 0x41, 4, 5, 6, 1})("z")        // 10.0, "z"
                            .zeros(12)                               // three empty texts
                            .bytes;
    QVGradient gradient;
    EXPECT_EQ(LoadBytes(gradient, stops), stops.size());
    ASSERT_EQ(gradient.GetInflectionCount(), 2);
    EXPECT_EQ(std::string(gradient.GetInflectionDesc(0).text), std::string(128, 'q'));
    EXPECT_EQ(gradient.GetInflectionDesc(1).value, 10.0f);
    EXPECT_EQ(gradient.GetInflectionDesc(1).blue, 6);
    EXPECT_STREQ(gradient.GetInflectionDesc(1).text, "z");

    // The class and range slots read the same way.
    const Bytes classRecord = Cat()({0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 9, 8, 7, 200})(long200)({0x55}).bytes;
    QVClassifier classifier;
    QXClassifierDesc desc;
    int pos = 0;
    ASSERT_TRUE(classifier.LoadFromBufferClassifierDesc(classRecord.data(), int(classRecord.size()), pos, &desc));
    // 8 bytes of value, 3 of colour, 1 of length and 200 of label make 212. The 0x55 after them
    // belongs to whatever follows and must stay unread.
    EXPECT_EQ(pos, 212);
    EXPECT_EQ(std::strlen(desc.text), 128u);
    EXPECT_EQ(desc.value, 1.0);
    // A range here is its lower bound 1.0 with colour and alpha, its upper bound 2.0 with colour
    // and alpha, a visibility byte, a length byte and the label: 18 + 131 = 149 bytes, then one
    // foreign byte.
    const Bytes rangeRecord =
        Cat()({0, 0, 0x80, 0x3F, 1, 2, 3, 4, 0, 0, 0, 0x40, 5, 6, 7, 8, 1, 131})(std::string(131, 'r'))({0x55}).bytes;
    auto file = FileWith(rangeRecord);
    TransparentIncremental ranges;
    IncrementalDesc range;
    ASSERT_TRUE(ranges.LoadInflectionDesc(file.get(), range));
    EXPECT_EQ(file->GetPosition(), rangeRecord.size() - 1);
    EXPECT_EQ(std::strlen(range.text), 128u);
    EXPECT_EQ(range.alphaMax, 8);
}

TEST(ThematicRecords, LabelsAreCutWhenSet)
{
    const std::string long300(300, 'w');
    QXClassifierDesc c(1.0, 0, 0, 0, long300.c_str());
    EXPECT_EQ(std::strlen(c.text), 128u);
    QXInflectionDesc s(1.0f, 0, 0, 0, long300.c_str());
    EXPECT_EQ(std::strlen(s.text), 128u);
    IncrementalDesc r(0, 0, 0, 0, 0, 1, 0, 0, 0, 0, true, long300.c_str());
    // Range labels set in code are cut at 127, one fewer than class and stop labels, while a range
    // label read from a record keeps up to 128.
    EXPECT_EQ(std::strlen(r.text), 127u);
    // A null label becomes an empty string, so the text can be read without a null check.
    QXClassifierDesc none(1.0, 0, 0, 0, nullptr);
    EXPECT_STREQ(none.text, "");

    QVClassifier classifier;
    classifier.SetNoDataDesc(0.0, 1, 2, 3, long300.c_str());
    EXPECT_EQ(std::strlen(classifier.GetNoDataDesc()->text), 128u);
    classifier.InsertClass(0, 0.0, 1, 2, 3, 4, false, long300.c_str());
    EXPECT_EQ(std::strlen(classifier.GetClassifierDesc(0)->text), 128u);
    Incremental ranges;
    ranges.SetNoDataDesc(1, 2, 3, 4, long300.c_str());
    EXPECT_EQ(std::strlen(ranges.GetNoDataDesc().text), 127u);

    // A class labelled with 128 characters saves and loads whole.
    TransparentClassifier wide;
    // The largest classifier that fits: 256 classes, each with its label at the limit. Values
    // differ and visibility alternates, so a shifted or swapped class would show in the
    // comparison.
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(wide.AddInflection(i, 1, 2, 3, 4, i % 2 == 0, long300.c_str()));
    TransparentClassifier back;
    LoadBytes(back, Saved(wide));
    EXPECT_TRUE(back.Compare(&wide));
}

TEST(ThematicRecords, CaptionsAreCutAt256AndLoadWithTheTextsAfterThem)
{
    const std::string long300(300, 'c');
    QVGradient g;
    g.AddInflection(QXInflectionDesc(0.0f, 0, 0, 0, ""));
    g.SetCaption(long300.c_str());
    // This text is stored after the caption. If the stored length and the bytes written for the
    // cut caption disagreed, it would not come back intact.
    g.SetComment1("after");
    EXPECT_EQ(std::strlen(g.GetCaption()), 256u);
    QVGradient back;
    LoadBytes(back, Saved(g));
    ASSERT_NE(back.GetCaption(), nullptr);
    EXPECT_EQ(std::strlen(back.GetCaption()), 256u);
    EXPECT_STREQ(back.GetComment1(), "after");
    // A comment that was not set comes back as null, not as an empty string.
    EXPECT_EQ(back.GetComment2(), nullptr);
    g.SetCaption(nullptr);
    EXPECT_EQ(g.GetCaption(), nullptr);
}

// Texts at the end of an incremental record: no-data range, count 0, then
// the three texts as given.
Bytes RangesWithTexts(const Bytes& texts)
{
    // The no-data range takes 17 bytes with an empty label: two bounds, two colours with alpha,
    // and the label length. The count follows at byte 17, so the given texts start at byte 21.
    return Cat()({0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0})({0, 0, 0, 0})(
               std::string(texts.begin(), texts.end()))
        .bytes;
}

TEST(ThematicRecords, ATextLengthOutsideItsRangeEndsTheReading)
{
    // Kept in a named string because the cases below hold only a pointer into it. In those cases a
    // text is a 4-byte length, its characters and a closing zero; an empty text is the length
    // alone. Bytes 0, 1, 0, 0 give 256, the longest caption accepted, and 1, 1, 0, 0 give 257.
    // Once a length is refused nothing after it is read, so the well-formed comment behind a bad
    // caption is not picked up.
    const std::string x256(256, 'x');
    struct Case {
        const char* what;
        Bytes texts;
        const char* caption; // null: none
        const char* comment1;
    } cases[] = {
        {"all there", Cat()({2, 0, 0, 0})("ab")({0})({1, 0, 0, 0})("c")({0})({0, 0, 0, 0}).bytes, "ab", "c"},
        {"negative caption", Cat()({0xFF, 0xFF, 0xFF, 0xFF})({1, 0, 0, 0})("c")({0})({0, 0, 0, 0}).bytes, nullptr,
         nullptr},
        {"caption above 256", Cat()({1, 1, 0, 0})(std::string(257, 'x'))({0})({1, 0, 0, 0})("c")({0}).bytes, nullptr,
         nullptr},
        {"caption of 256", Cat()({0, 1, 0, 0})(x256)({0})({1, 0, 0, 0})("c")({0}).bytes, x256.c_str(), "c"},
        {"comment cut short", Cat()({2, 0, 0, 0})("ab")({0})({9, 0, 0, 0})("c").bytes, "ab", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Incremental ranges;
        // An old comment shows that loading clears the texts first: where the reading ends early
        // the result is null, not the previous value.
        ranges.SetComment1("old");
        EXPECT_NO_THROW(LoadBytes(ranges, RangesWithTexts(c.texts)));
        if (c.caption)
            EXPECT_STREQ(ranges.GetCaption(), c.caption);
        else
            EXPECT_EQ(ranges.GetCaption(), nullptr);
        if (c.comment1)
            EXPECT_STREQ(ranges.GetComment1(), c.comment1);
        else
            EXPECT_EQ(ranges.GetComment1(), nullptr);
    }
}

// ---- Counts and short records -------------------------------------------------

TEST(ThematicRecords, ACountOutside0To256EndsTheReadingKeepingWhatCameBefore)
{
    // The nearest values on either side of the range, and the extremes, where arithmetic on the
    // count could overflow.
    for (int32_t count : {-1, 257, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(count);
        // The gradient keeps its settings and no-data stop, and reads no stop.
        Bytes bytes = Golden("gradient.bin");
        // The count sits at byte 30: 8 bytes of settings, 12 of scale and sun, then the no-data
        // stop with 8 bytes and a 2-character label.
        std::memcpy(bytes.data() + 30, &count, 4);
        QVGradient g;
        LoadBytes(g, bytes);
        EXPECT_EQ(g.Interpretation(), QVGradient::InterpretationClasses);
        EXPECT_EQ(g.GetNoDataDesc().value, -9999.0f);
        EXPECT_EQ(g.GetInflectionCount(), 0);
        EXPECT_EQ(g.GetCaption(), nullptr);

        Bytes classes = Golden("classifier.bin");
        // In a classifier the count is the very first field, so a bad one ends the reading before
        // the no-data class, and the one set below survives.
        std::memcpy(classes.data(), &count, 4);
        QVClassifier c;
        c.SetNoDataDesc(5.0, 5, 5, 5, "kept");
        LoadBytes(c, classes);
        EXPECT_EQ(c.GetClassCount(), 0);
        EXPECT_STREQ(c.GetNoDataDesc()->text, "kept");

        Bytes ranges = Golden("incremental.bin");
        // The no-data range takes 17 bytes and its label "nd" two more, which puts the count at
        // 19.
        std::memcpy(ranges.data() + 19, &count, 4);
        Incremental r;
        LoadBytes(r, ranges);
        EXPECT_STREQ(r.GetNoDataDesc().text, "nd");
        EXPECT_EQ(r.GetInflectionCount(), 0);
        EXPECT_EQ(r.GetComment1(), nullptr);
    }
}

TEST(ThematicRecords, ARecordCutShortKeepsWhatArrivedWithoutAThrow)
{
    for (const GoldenCase& c : goldenCases) {
        const Bytes golden = Golden(c.file);
        // Tries every length from the empty record to one byte short, so that each field is cut at
        // each of its bytes.
        for (size_t cut = 0; cut < golden.size(); ++cut) {
            std::unique_ptr<QVStyle> style = c.make();
            SCOPED_TRACE(std::string(c.file) + " cut at " + std::to_string(cut));
            EXPECT_NO_THROW(LoadBytes(*style, Bytes(golden.begin(), golden.begin() + long(cut))));
        }
    }
    // Cut inside the second stop: the first stays, the texts are not read.
    const Bytes golden = Golden("gradient.bin");
    QVGradient g;
    // Set beforehand to show that loading drops the old caption even when the reading never gets
    // as far as the texts.
    g.SetCaption("old");
    LoadBytes(g, Bytes(golden.begin(), golden.begin() + 45));
    ASSERT_EQ(g.GetInflectionCount(), 1);
    EXPECT_STREQ(g.GetInflectionDesc(0).text, "low");
    EXPECT_EQ(g.GetCaption(), nullptr);
    // Cut inside the blue class: the red class and the empty slot stay.
    const Bytes classes = Golden("classifier.bin");
    QVClassifier c;
    LoadBytes(c, Bytes(classes.begin(), classes.begin() + 50));
    // The empty slot counts as a class, hence two although only the red one has a description.
    ASSERT_EQ(c.GetClassCount(), 2);
    EXPECT_STREQ(c.GetClassifierDesc(0)->text, "red");
    EXPECT_EQ(c.GetClassifierDesc(1), nullptr);
}

TEST(ThematicRecords, ANullFileDoesNothing)
{
    auto c = GoldenClassifier<QVClassifier>();
    auto g = GoldenTransparentGradient();
    auto r = GoldenIncremental<Incremental>();
    for (QVStyle* s : std::initializer_list<QVStyle*>{c.get(), g.get(), r.get()}) {
        // A copy made before the calls is the reference; GetClone hands over a raw pointer, which
        // is owned here.
        std::unique_ptr<QVStyle> before(s->GetClone());
        s->Load(nullptr);
        s->Save(nullptr);
        EXPECT_TRUE(s->Compare(before.get()));
        // A new style counts as changed. Saving to no file must not clear that mark, or a later
        // save to a real file would write nothing.
        EXPECT_TRUE(s->getChanged());
    }
}

TEST(ThematicRecords, ATransparentGradientsTableIsBoundByTheBytesLeft)
{
    // A table size far beyond the record: the table stays as it was, no
    // allocation of that size is attempted.
    Bytes bytes = Golden("gradient_transparent.bin");
    // A transparent gradient's record is the plain record followed by the table size, the table,
    // the law and its parameter, so the length of the plain record is where the size is found.
    const size_t tail = Golden("gradient.bin").size();
    const int32_t huge = INT32_MAX;
    std::memcpy(bytes.data() + tail, &huge, 4);
    TransparentGradient g;
    LoadBytes(g, bytes);
    EXPECT_EQ(g.getHistogramSize(), TransparentGradient::DefaulHistogramSize);
    EXPECT_EQ(g.GetHistogramValue(0), 255);
    EXPECT_EQ(g.GetInflectionCount(), 2);
    EXPECT_STREQ(g.GetCaption(), "Height");
    // A size of 0 or less is an empty table, and the law follows it.
    for (int32_t none : {0, -5}) {
        // The plain part is kept, four bytes are added for the size, and the law comes straight
        // after it as a 4-byte 2 and a single byte 9. A reader that took the -5 as a distance
        // would miss them.
        Bytes empty(bytes.begin(), bytes.begin() + long(tail));
        empty.resize(tail + 4);
        std::memcpy(empty.data() + tail, &none, 4);
        empty.insert(empty.end(), {2, 0, 0, 0, 9});
        TransparentGradient e;
        LoadBytes(e, empty);
        EXPECT_EQ(e.getHistogramSize(), 0);
        EXPECT_EQ(e.getDistributionLaw(), 2);
        EXPECT_EQ(e.getUniformLawParameter(), 9);
    }
}

TEST(ThematicRecords, AnAbandonedGradientRecordLeavesTheTailUnread)
{
    // The stop count 300 ends the record; the stops that follow begin with
    // 100.0f, whose bytes read as a table of 1,120,403,456 entries.
    Bytes bytes = Cat()({0, 0, 0, 0, 0, 0, 0, 0})({0, 0, 0x80, 0x3F, 0, 0, 0x34, 0x42, 0, 0, 0x34, 0x42})(
                      {0, 0, 0, 0, 1, 1, 1, 0})({0x2C, 0x01, 0, 0})({0, 0, 0xC8, 0x42, 1, 2, 3, 0})
                      .zeros(64)
                      .bytes;
    TransparentGradient g;
    // A value put in by hand tells an untouched table from one that was reset to its defaults.
    g.SetHistogramValue(3, 17);
    LoadBytes(g, bytes);
    EXPECT_EQ(g.GetInflectionCount(), 0);
    EXPECT_EQ(g.getHistogramSize(), TransparentGradient::DefaulHistogramSize);
    EXPECT_EQ(g.GetHistogramValue(3), 17);
    EXPECT_EQ(g.getDistributionLaw(), TransparentGradient::DefaultDistributionLaw);
}

TEST(ThematicRecords, AddersStopAt256SoThatEverySavedStyleLoadsWhole)
{
    QVClassifier classifier;
    QVGradient gradient;
    Incremental ranges;
    // 256 is also the largest count the loaders accept. One entry more could be saved, but its
    // count would end the reading and lose all the entries.
    for (int i = 0; i < 256; ++i) {
        ASSERT_TRUE(classifier.AddInflection(i, 0, 0, 0, "c"));
        ASSERT_TRUE(gradient.AddInflection(QXInflectionDesc(float(i), 0, 0, 0, "s")));
        ASSERT_TRUE(ranges.AddInflection(IncrementalDesc()));
    }
    EXPECT_FALSE(classifier.AddInflection(nullptr));
    EXPECT_FALSE(classifier.AddInflection(new QXClassifierDesc)); // released, not leaked
    // Inserting is held to the same limit as appending, whatever the position.
    EXPECT_FALSE(classifier.InsertClass(0, 1.0, 0, 0, 0, "x"));
    EXPECT_FALSE(gradient.AddInflection(QXInflectionDesc()));
    EXPECT_FALSE(gradient.InsertInflection(0, QXInflectionDesc()));
    EXPECT_FALSE(ranges.AddInflection(IncrementalDesc()));
    EXPECT_FALSE(ranges.InsertInflection(3, IncrementalDesc()));
    EXPECT_EQ(classifier.GetClassCount(), 256);
    EXPECT_EQ(gradient.GetInflectionCount(), 256);
    EXPECT_EQ(ranges.GetInflectionCount(), 256);
    // In gradients and ranges the caption is stored after the entries, so it comes back right only
    // if all 256 of them were consumed exactly.
    classifier.SetCaption("c");
    gradient.SetCaption("g");
    ranges.SetCaption("r");
    QVClassifier c2;
    QVGradient g2;
    Incremental r2;
    LoadBytes(c2, Saved(classifier));
    LoadBytes(g2, Saved(gradient));
    LoadBytes(r2, Saved(ranges));
    EXPECT_TRUE(c2.Compare(&classifier));
    EXPECT_TRUE(g2.Compare(&gradient));
    EXPECT_TRUE(r2.Compare(&ranges));
}

TEST(ThematicRecords, TheClassSlotsReadAndWriteOneRecordWithinItsBytes)
{
    // Neither opaque nor visible, so that a plain record, which drops both, gives back something
    // different from what was saved.
    QXClassifierDesc blue(3.5, 0, 0, 255, 128, false, "blue");
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        std::unique_ptr<QVClassifier> c =
            transparent ? std::make_unique<TransparentClassifier>() : std::make_unique<QVClassifier>();
        CMemFile f;
        c->SaveClassifierDesc(&f, &blue);
        const Bytes bytes = FileBytes(f);
        // Value 8, colour 3, length 1 and the four letters of "blue" make 16; the transparent form
        // adds one byte of opacity and one of visibility.
        EXPECT_EQ(bytes.size(), transparent ? 18u : 16u);
        f.SeekToBegin();
        QXClassifierDesc back;
        ASSERT_TRUE(c->LoadClassifierDesc(&f, &back));
        EXPECT_EQ(back.alpha, transparent ? 128 : 255);
        EXPECT_EQ(back.visible, !transparent);
        EXPECT_STREQ(back.text, "blue");
        // From memory: a record that does not fit in what is left is not
        // parsed and the position stays.
        for (int size = 0; size < int(bytes.size()); ++size) {
            int pos = 0;
            // The size is the end of the readable bytes, not of the record: with 15 of 16 bytes
            // the label would run past it, so the parse is refused before the position moves.
            EXPECT_FALSE(c->LoadFromBufferClassifierDesc(bytes.data(), size, pos, &back));
            EXPECT_EQ(pos, 0);
        }
        int pos = 0;
        EXPECT_TRUE(c->LoadFromBufferClassifierDesc(bytes.data(), int(bytes.size()), pos, &back));
        EXPECT_EQ(pos, int(bytes.size()));
        // The position now stands at the end with nothing left to read, and a negative position is
        // refused as well.
        EXPECT_FALSE(c->LoadFromBufferClassifierDesc(bytes.data(), int(bytes.size()), pos, &back));
        pos = -1;
        EXPECT_FALSE(c->LoadFromBufferClassifierDesc(bytes.data(), int(bytes.size()), pos, &back));
        // The position is set back to 0 inside the call, which leaves the null buffer as the only
        // reason to refuse.
        EXPECT_FALSE(c->LoadFromBufferClassifierDesc(nullptr, 10, pos = 0, &back));
    }
}

TEST(ThematicRecords, AListCopyHoldsACopyOfAGradientWithoutStops)
{
    QVStyleList list;
    auto* empty = new QVGradient;
    empty->SetCaption("empty");
    // Gives the original a count of 1, so the check on the copy below compares against something
    // other than zero.
    empty->IncReference();
    list.Add(empty);
    list.Add(new CutoffGradient);
    // GetClone returns null for a gradient without stops, so a list copy that relied on it alone
    // would hold a null entry here.
    EXPECT_EQ(empty->GetClone(), nullptr);
    QVStyleList copy(list);
    ASSERT_EQ(copy.GetCount(), 2);
    // A different object with equal content: the two lists do not share the style.
    EXPECT_NE(copy.Get(0), list.Get(0));
    EXPECT_TRUE(copy.Get(0)->Compare(list.Get(0)));
    EXPECT_EQ(copy.Get(0)->getReferenceCount(), 1);
    // The copy keeps the derived type, not just the gradient base.
    EXPECT_EQ(copy.Get(1)->getType(), QVStyle::StyleCutoffGradient);
}

} // namespace
