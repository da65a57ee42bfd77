// Classifiers: colours by class index, content and copies, the stratum's
// legend rows, and the legends.
#include "styles/QVClassifier.h"

#include "tests/styles/ThematicTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Quorvane::Telvix::Core::Strakon;
using namespace testing_support;

namespace {

// Channels are held as int because GoogleTest would print unsigned char values as characters.
// Keeping the result of GetRGB beside them lets one EXPECT_EQ check the outputs and the success
// flag together.
struct Rgba {
    int r, g, b, a;
    bool ok;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. A refused query that
// wrote only the alpha prints as 1,1,1,255 (false).
std::ostream& operator<<(std::ostream& os, const Rgba& c)
{
    return os << c.r << "," << c.g << "," << c.b << "," << c.a << (c.ok ? "" : " (false)");
}

// Slot 10, from outputs preset to 1.
Rgba Slot10(const QVClassifier& c, int32_t index)
{
    // The preset tells a channel that was written from one left alone: {1, 1, 1, 255, false} means
    // the query failed and set only the alpha.
    unsigned char r = 1, g = 1, b = 1, a = 1;
    const bool ok = c.GetRGB(index, r, g, b, a);
    return Rgba{r, g, b, a, ok};
}

TEST(ClassifierColours, ByClassIndex)
{
    // Slot 1 exists but holds no descriptor, so it must fail like an index out of range, while
    // slot 2 behind it still answers.
    auto c = GoldenClassifier<QVClassifier>(); // [red, empty, blue]
    unsigned char r = 1, g = 1, b = 1;
    EXPECT_FALSE(c->GetRGB(1, r, g, b));
    EXPECT_EQ(r + g + b, 3); // unchanged
    EXPECT_TRUE(c->GetRGB(2, r, g, b));
    EXPECT_EQ(RGB(r, g, b), RGB(0, 0, 255));
    // With three slots, 3 is the first index past the end. The two extremes catch a bounds check
    // that does arithmetic on the index and overflows.
    for (int32_t bad : {3, -1, INT32_MIN, INT32_MAX}) {
        r = g = b = 1;
        EXPECT_FALSE(c->GetRGB(bad, r, g, b)) << bad;
        EXPECT_EQ(r + g + b, 3);
    }
    // The plain classifier is opaque whatever the class says; the alpha is
    // set even where the colour query fails.
    EXPECT_EQ(Slot10(*c, 2), (Rgba{0, 0, 255, 255, true}));
    // The empty slot leaves the three presets in place, yet the alpha has become 255.
    EXPECT_EQ(Slot10(*c, 1), (Rgba{1, 1, 1, 255, false}));
}

// The alpha answered is the descriptor's own when the class is visible and 0 when it is hidden.
// Hiding does not make the query fail: the colour is still written and the result is still true.
TEST(ClassifierColours, TheTransparentClassifierGivesAlphaOfVisibleClasses)
{
    auto c = GoldenClassifier<TransparentClassifier>();
    EXPECT_EQ(Slot10(*c, 2), (Rgba{0, 0, 255, 0, true})); // alpha 128, hidden
    // GetClassifierDesc hands out the classifier's own descriptor, not a copy, so this write
    // changes what the next query answers.
    c->GetClassifierDesc(2)->visible = true;
    EXPECT_EQ(Slot10(*c, 2), (Rgba{0, 0, 255, 128, true}));
    EXPECT_EQ(Slot10(*c, 1), (Rgba{1, 1, 1, 1, false})); // alpha unchanged
    // Index 9 lies past the three slots and is treated like the empty slot: all four outputs keep
    // their preset, unlike in the plain classifier.
    EXPECT_EQ(Slot10(*c, 9), (Rgba{1, 1, 1, 1, false}));
    // Through the base, the virtual slot answers the same.
    const QVClassifier& base = *c;
    EXPECT_EQ(Slot10(base, 0), (Rgba{255, 0, 0, 255, true}));
}

TEST(ClassifierContent, DescriptorsAndTheirCopies)
{
    // A default descriptor is a white, opaque, visible "No Data" entry.
    QXClassifierDesc d;
    EXPECT_EQ(d.value, 255.0);
    EXPECT_EQ(d.GetColor(), RGB(255, 255, 255));
    EXPECT_EQ(d.alpha, 255);
    EXPECT_TRUE(d.visible);
    EXPECT_STREQ(d.text, "No Data");
    QXClassifierDesc hidden(2.0, 1, 2, 3, 40, false, "h");
    // The copy constructor takes value, colour and label only...
    QXClassifierDesc constructed(hidden);
    // The source has alpha 40 and is hidden, so 255 and true here are the defaults and were not
    // copied. Code that needs a full copy has to assign after constructing.
    EXPECT_EQ(constructed.alpha, 255);
    EXPECT_TRUE(constructed.visible);
    EXPECT_STREQ(constructed.text, "h");
    // Value, colour and label agree, so the difference comes from the alpha and the visibility.
    EXPECT_FALSE(constructed.Compare(&hidden));
    // ...assignment every field.
    QXClassifierDesc assigned;
    assigned = hidden;
    EXPECT_TRUE(assigned.Compare(&hidden));
    QXClassifierDesc fromPointer;
    fromPointer = &hidden;
    EXPECT_TRUE(fromPointer.Compare(&hidden));
    // The cast gives the null a descriptor pointer type, so the pointer assignment is the one
    // tested. The next line shows that null leaves the earlier contents in place.
    fromPointer = static_cast<const QXClassifierDesc*>(nullptr);
    EXPECT_TRUE(fromPointer.Compare(&hidden));
    EXPECT_FALSE(hidden.Compare(nullptr));
}

TEST(ClassifierContent, SlotsAreOwnedInsertedAndDeleted)
{
    QVClassifier c;
    EXPECT_EQ(c.GetNoDataDesc()->alpha, QVClassifier::DefaultNoDataTransparency);
    EXPECT_TRUE(c.AddInflection(new QXClassifierDesc(1.0, 1, 1, 1, "one")));
    // A null descriptor is accepted and takes up a slot. The list is now [one, empty].
    EXPECT_TRUE(c.AddInflection(nullptr));
    EXPECT_TRUE(c.InsertClass(0, 0.0, 0, 0, 0, "zero"));
    // An index equal to the count appends. After the insertion at 0 the list was [zero, one,
    // empty], so 3 is its end and the result is [zero, one, empty, three].
    EXPECT_TRUE(c.InsertClass(3, 3.0, 3, 3, 3, 30, false, "three"));
    // The count is 4, so 5 would leave a gap and is refused, as is a negative index. Neither call
    // may change the count checked below.
    EXPECT_FALSE(c.InsertClass(5, new QXClassifierDesc));
    EXPECT_FALSE(c.InsertClass(-1, 1.0, 0, 0, 0, "x"));
    ASSERT_EQ(c.GetClassCount(), 4);
    EXPECT_STREQ(c.GetClassifierDesc(0)->text, "zero");
    // Null is the answer both for an empty slot and for an index out of range, so a caller must
    // compare with GetClassCount to tell them apart.
    EXPECT_EQ(c.GetClassifierDesc(2), nullptr);
    EXPECT_EQ(c.GetClassifierDesc(3)->alpha, 30);
    EXPECT_EQ(c.GetClassifierDesc(4), nullptr);
    EXPECT_EQ(c.GetClassifierDesc(-1), nullptr);
    // Index 4 equals the count: an insertion would take it, a deletion must not.
    EXPECT_FALSE(c.DeleteClass(4));
    // Later slots move down by one, which is why "one" is then found at 0.
    EXPECT_TRUE(c.DeleteClass(0));
    EXPECT_STREQ(c.GetClassifierDesc(0)->text, "one");

    // Without an alpha argument the no-data class becomes fully transparent but stays visible.
    // This differs from a default descriptor, whose alpha is 255.
    c.SetNoDataDesc(7.0, 7, 7, 7, "seven");
    EXPECT_EQ(c.GetNoDataDesc()->alpha, 0);
    EXPECT_TRUE(c.GetNoDataDesc()->visible);
    c.SetNoDataDesc(8.0, 8, 8, 8, 80, false, "eight");
    EXPECT_EQ(c.GetNoDataDesc()->alpha, 80);
    // Null is ignored, so the no-data class cannot be removed this way.
    c.SetNoDataDesc(nullptr);
    EXPECT_STREQ(c.GetNoDataDesc()->text, "eight");
    c.SetCaption("cap");
    // Clearing drops the classes and the caption but keeps the no-data class.
    c.Clear();
    EXPECT_EQ(c.GetClassCount(), 0);
    EXPECT_EQ(c.GetCaption(), nullptr);
    EXPECT_STREQ(c.GetNoDataDesc()->text, "eight");
}

TEST(ClassifierContent, DeepCopiesKeepEveryField)
{
    auto t = GoldenClassifier<TransparentClassifier>();
    // Copy construction and assignment by value: alpha, visibility and the
    // no-data class's alpha 0 survive, and nothing is shared.
    TransparentClassifier copy(*t);
    EXPECT_TRUE(copy.Compare(t.get()));
    EXPECT_EQ(copy.GetNoDataDesc()->alpha, 0);
    // Different addresses prove that the copy has its own descriptors. The write to the copy's red
    // further down confirms it, since the source keeps 255.
    EXPECT_NE(copy.GetClassifierDesc(0), t->GetClassifierDesc(0));
    TransparentClassifier assigned;
    assigned = *t;
    EXPECT_EQ(assigned.GetClassifierDesc(2)->alpha, 128);
    EXPECT_FALSE(assigned.GetClassifierDesc(2)->visible);
    copy.GetClassifierDesc(0)->red = 9;
    EXPECT_EQ(t->GetClassifierDesc(0)->red, 255);

    // operator= from a transparent classifier copies alpha and visibility,
    // from a stratum nothing; null and itself change nothing.
    QVClassifier plain;
    // This single labelled class is the witness: it must survive each assignment that is meant to
    // do nothing.
    plain.AddInflection(5.0, 5, 5, 5, "kept");
    auto stratum = GoldenClassifier<ClassifierStratum>();
    plain = stratum.get();
    EXPECT_STREQ(plain.GetClassifierDesc(0)->text, "kept");
    plain = static_cast<const QVClassifier*>(nullptr);
    // Assigning a classifier to itself must not clear the slots before reading them. The count of
    // 1 below would become 0 if it did.
    plain = &plain;
    EXPECT_EQ(plain.GetClassCount(), 1);
    plain = t.get();
    EXPECT_EQ(plain.GetClassCount(), 3);
    // The empty slot is copied as an empty slot, so class indexes mean the same in both
    // classifiers.
    EXPECT_EQ(plain.GetClassifierDesc(1), nullptr);
    EXPECT_EQ(plain.GetClassifierDesc(2)->alpha, 128);
    EXPECT_FALSE(plain.GetClassifierDesc(2)->visible);
    EXPECT_STREQ(plain.GetCaption(), "Land use");
    EXPECT_EQ(plain.GetComment1(), nullptr);
    // Only contents are taken over. The target remains a plain classifier although its source was
    // a transparent one.
    EXPECT_EQ(plain.getType(), QVStyle::StyleClassifier);

    // Clones keep the class of the type and every field, with fresh bookkeeping.
    t->IncReference();
    for (const QVClassifier* source :
         {static_cast<const QVClassifier*>(t.get()), static_cast<const QVClassifier*>(stratum.get())}) {
        // GetClone returns an object the caller must delete, so the unique_ptr takes it at once.
        std::unique_ptr<QVStyle> clone(source->GetClone());
        ASSERT_TRUE(clone);
        EXPECT_EQ(clone->getType(), source->getType());
        EXPECT_TRUE(clone->Compare(source));
        // The transparent source had its reference count raised before the loop, so 0 shows that
        // the clone did not inherit it.
        EXPECT_EQ(clone->getReferenceCount(), 0);
    }
}

TEST(ClassifierContent, CompareLooksAtEverySlot)
{
    auto a = GoldenClassifier<QVClassifier>();
    auto b = GoldenClassifier<QVClassifier>();
    EXPECT_TRUE(a->Compare(b.get()));
    b->GetClassifierDesc(2)->visible = true;
    EXPECT_FALSE(a->Compare(b.get()));
    b = GoldenClassifier<QVClassifier>();
    // Deleting the empty slot and inserting a descriptor at the same index keeps the count at 3,
    // so only the contents of slot 1 can make the comparison fail.
    b->DeleteClass(1);
    b->InsertClass(1, new QXClassifierDesc);
    EXPECT_FALSE(a->Compare(b.get())); // a present slot where a has an empty one
    b = GoldenClassifier<QVClassifier>();
    b->SetComment1("");
    EXPECT_FALSE(a->Compare(b.get())); // an empty text is not no text
    b = GoldenClassifier<QVClassifier>();
    b->GetNoDataDesc()->alpha = 1;
    EXPECT_FALSE(a->Compare(b.get()));
    // The contents come from the same helper, so the type alone makes these two unequal.
    EXPECT_FALSE(a->Compare(GoldenClassifier<TransparentClassifier>().get()));
    EXPECT_FALSE(a->Compare(nullptr));
}

// ---- The stratum ------------------------------------------------------------

// Slots of values -1, 0 and 5.
std::unique_ptr<ClassifierStratum> Stratum()
{
    // The order of the calls fixes the slot numbers used below: -1 is in slot 0, 0 in slot 1,
    // nothing in slot 2 and 5 in slot 3.
    auto s = std::make_unique<ClassifierStratum>();
    s->AddInflection(-1.0, 1, 1, 1, "below");
    s->AddInflection(0.0, 2, 2, 2, "zero");
    s->AddInflection(nullptr);
    s->AddInflection(5.0, 3, 3, 3, "five");
    return s;
}

TEST(ClassifierStratumRows, TopIndexAndCheckBoxPositions)
{
    auto s = Stratum();
    // Slot 0 is left out for its negative value and slot 2 because it is empty.
    EXPECT_EQ(s->GetVisibleInflectionCount(), 2);
    EXPECT_EQ(s->Get2DTopIndex(nullptr), 3); // the slot of value 5
    // The flags count only the visible classes, in slot order: the first belongs to slot 1 and the
    // second to slot 3. The legend lists from the last slot, so the first flag is the bottom row.
    // A null array counts every row as checked.
    const bool onlyBottom[] = {true, false};
    EXPECT_EQ(s->Get2DTopIndex(onlyBottom), 1); // the slot of value 0
    const bool none[] = {false, false};
    EXPECT_EQ(s->Get2DTopIndex(none), -1);
    EXPECT_EQ(ClassifierStratum().Get2DTopIndex(nullptr), -1);
    EXPECT_EQ(s->GetInflectionHeight(), 20);
    EXPECT_EQ(s->GetStartSheckX(), 36);
    EXPECT_EQ(s->GetStartSheckY(), 16 + 40);
    s->SetCaption("");
    EXPECT_EQ(s->GetStartSheckY(), 16 + 40); // an empty caption draws nothing
    s->SetCaption("c");
    // A caption that is not empty pushes the position down by one row of 20, from 56 to 76.
    EXPECT_EQ(s->GetStartSheckY(), 16 + 20 + 40);
}

// ---- Legends ----------------------------------------------------------------

TEST(ClassifierLegend, ClassesFromTheLastSlotThenTheNoDataRow)
{
    auto c = GoldenClassifier<QVClassifier>();
    CDC dc;
    c->Draw(&dc);
    const auto& calls = dc.Calls();
    ASSERT_FALSE(calls.empty());
    // The legend font, selected first and the device's own font selected last.
    EXPECT_EQ(calls.front().kind, DcCall::Kind::SelectFont);
    EXPECT_EQ(calls.front().text, "MS Sans Serif");
    EXPECT_EQ(calls.front().font.lfHeight, 14);
    EXPECT_EQ(calls.front().font.lfWeight, 400);
    EXPECT_EQ(calls.front().font.lfPitchAndFamily, 32);
    EXPECT_EQ(calls.back().kind, DcCall::Kind::SelectFont);
    EXPECT_EQ(calls.back().text, "System");
    // Slots are listed from the last to the first, with the no-data class at the end. The empty
    // slot writes no text and takes no row: the rows stand 16 apart, at 30, 46 and 62.
    EXPECT_EQ(TextsOf(dc), (std::vector<std::string>{"Land use", "blue", "red", "none"}));
    const std::vector<const DcCall*> texts = CallsOf(dc, DcCall::Kind::TextOut);
    EXPECT_EQ(texts[0]->points[0], CPoint(12, 14));
    EXPECT_EQ(texts[1]->points[0], CPoint(37, 30));
    EXPECT_EQ(texts[3]->points[0], CPoint(37, 62));
    const std::vector<Box> boxes = RectanglesOf(dc);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].rect, CRect(12, 32, 32, 42));
    EXPECT_EQ(boxes[0].brush.color, RGB(0, 0, 255));
    EXPECT_EQ(boxes[0].pen.color, RGB(0, 0, 0)); // the device's pen
    EXPECT_EQ(boxes[1].brush.color, RGB(255, 0, 0));
    EXPECT_EQ(boxes[2].rect, CRect(12, 64, 32, 74));
    EXPECT_EQ(boxes[2].brush.color, RGB(255, 255, 255)); // the device's brush
    const std::vector<Row> lines = LinesOf(dc);
    // The no-data box is shaded by horizontal lines, one for each y from 64 to 74 with both ends
    // included, which makes 11. The box itself keeps the device's white brush, so its colour comes
    // from these lines.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], (Row{64, 12, 32, RGB(10, 20, 30)}));
    EXPECT_EQ(lines[10].y, 74);
    // Every element gives back the pen and brush it replaced.
    EXPECT_EQ(dc.GetCurrentPen()->GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetCurrentBrush()->GetColor(), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetCurrentFont()->GetFaceName(), "System");

    int width = 0, height = 0;
    ASSERT_TRUE(c->GetLegendaSize(width, height));
    // The width follows the longest text at 7 units a character. "Land use" has 8, giving 56 + 20
    // = 76.
    EXPECT_EQ(width, 7 * 8 + 20); // the caption
    EXPECT_EQ(height, 20 + 2 * 16 + 20);
}

TEST(ClassifierLegend, OneSlotDrawsOnlyTheCaption)
{
    QVClassifier c;
    c.SetCaption("One");
    c.AddInflection(1.0, 1, 1, 1, "only");
    CDC dc;
    // With a single slot neither its class nor the no-data row is drawn.
    c.Draw(&dc);
    EXPECT_EQ(TextsOf(dc), (std::vector<std::string>{"One"}));
    EXPECT_TRUE(RectanglesOf(dc).empty());
    // A null device must be tolerated. Returning at all is the whole check.
    c.Draw(nullptr);
}

TEST(ClassifierLegend, TheStratumListsClassesOfValueZeroOrMore)
{
    auto s = Stratum();
    CDC dc;
    s->Draw(&dc);
    // The class of value -1 and the empty slot are missing, and with no caption set the rows begin
    // at y 16. Rows stand 20 apart, which puts the third at 56.
    EXPECT_EQ(TextsOf(dc), (std::vector<std::string>{"five", "zero", "No Data"}));
    const std::vector<const DcCall*> texts = CallsOf(dc, DcCall::Kind::TextOut);
    EXPECT_EQ(texts[0]->points[0], CPoint(52, 16));
    EXPECT_EQ(texts[2]->points[0], CPoint(52, 56));
    const std::vector<Box> boxes = RectanglesOf(dc);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].rect, CRect(12, 16, 32, 30));
    EXPECT_EQ(boxes[2].rect, CRect(12, 56, 32, 70));
    int width = 0, height = 0;
    ASSERT_TRUE(s->GetLegendaSize(width, height));
    // The longest label has 7 characters, so the width is 49 + 36 + 20 = 105.
    EXPECT_EQ(width, 7 * 7 + 36 + 20); // "No Data"
    EXPECT_EQ(height, 2 * 20 + 40);
    // The plain classifier's legend is not the stratum's.
    QVClassifier plain;
    EXPECT_TRUE(plain.GetLegendaSize(width, height));
    // The variables still hold the stratum's 105 and 80, so a height of 20 proves that the call
    // wrote its own answer.
    EXPECT_EQ(height, 20);
}

} // namespace
