// Incremental ranges: the colour of a value, visibility, content and copies,
// and the legend.
#include "styles/Incremental.h"

#include "tests/styles/ThematicTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
using namespace testing_support;

namespace {

// The channels are held as int so that a failed comparison prints numbers; unsigned char would
// stream as characters. The defaulted == compares all four channels, alpha included.
struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

std::ostream& operator<<(std::ostream& os, const Rgba& c)
{
    return os << c.r << "," << c.g << "," << c.b << "," << c.a;
}

// The outputs start at 1, so a channel that GetRGBA failed to write would show up as 1 in the
// result instead of an indeterminate value. viewList holds one flag per range, by index; null
// applies no such filter.
Rgba ColourOf(const Incremental& ranges, float value, const bool* viewList = nullptr)
{
    unsigned char r = 1, g = 1, b = 1, a = 1;
    ranges.GetRGBA(value, r, g, b, a, viewList);
    return Rgba{r, g, b, a};
}

// [0 .. 10: black, alpha 0 -> white, 255], [10 .. 20: red -> blue], no-data green.
Incremental Two()
{
    Incremental r;
    r.SetNoDataDesc(0, 255, 0, 7, "none");
    // Both ranges contain 10 but give it different colours, white and red, so a query at 10 shows
    // which range answered. The no-data colour with its alpha of 7 matches neither.
    r.AddInflection(IncrementalDesc(0.0f, 0, 0, 0, 0, 10.0f, 255, 255, 255, 255, true, "low"));
    r.AddInflection(IncrementalDesc(10.0f, 255, 0, 0, 255, 20.0f, 0, 0, 255, 255, true, "high"));
    return r;
}

const Rgba noData{0, 255, 0, 7};

TEST(IncrementalColours, TheFirstMatchingRangeInterpolates)
{
    const Incremental r = Two();
    // 5 is halfway, so each channel is 0 + 255 * 0.5 = 127.5, and the fraction is cut off, not
    // rounded up.
    EXPECT_EQ(ColourOf(r, 5.0f), (Rgba{127, 127, 127, 127}));
    EXPECT_EQ(ColourOf(r, 10.0f), (Rgba{255, 255, 255, 255})); // the first range wins
    EXPECT_EQ(ColourOf(r, 15.0f), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(ColourOf(r, 25.0f), noData);
    EXPECT_EQ(ColourOf(r, -0.5f), noData);
    // NaN fails every comparison, so it lies in no range and must end at no data.
    EXPECT_EQ(ColourOf(r, std::numeric_limits<float>::quiet_NaN()), noData);
    // The flags go by range index. Switching off the first range lets 10 fall through to the lower
    // end of the second, which is red.
    const bool second[] = {false, true};
    EXPECT_EQ(ColourOf(r, 10.0f, second), (Rgba{255, 0, 0, 255}));
    const bool none[] = {false, false};
    EXPECT_EQ(ColourOf(r, 5.0f, none), noData);
    EXPECT_EQ(r.GetIndex(10.0f), 0);
    EXPECT_EQ(r.GetIndex(20.0f), 1);
    EXPECT_EQ(r.GetIndex(20.5f), -1);
}

TEST(IncrementalColours, AnEmptyRangeTakesItsLowerEnd)
{
    Incremental r;
    // Both ends are 3, so the span is 0 and interpolating would divide by it. The upper colour 9,
    // 9, 9, 9 must not appear.
    r.AddInflection(IncrementalDesc(3.0f, 1, 2, 3, 4, 3.0f, 9, 9, 9, 9, true, ""));
    EXPECT_EQ(ColourOf(r, 3.0f), (Rgba{1, 2, 3, 4}));
    // Inverted or infinite ranges give defined colours.
    Incremental odd;
    // The span is infinite and so is the distance from the lower end, so their quotient is NaN,
    // which has no defined conversion to an integer. The result is dropped here, as only the call
    // itself is exercised.
    odd.AddInflection(IncrementalDesc(-std::numeric_limits<float>::infinity(), 0, 0, 0, 0,
                                      std::numeric_limits<float>::infinity(), 255, 255, 255, 255, true, ""));
    (void)ColourOf(odd, 1.0f);
    EXPECT_EQ(ColourOf(Incremental(), 1.0f), (Rgba{255, 255, 255, 0})); // the default no-data range
}

TEST(IncrementalColours, AHiddenRangeIsSkippedButStillFound)
{
    Incremental r = Two();
    // The returned reference is writable, and the change must count from the next query on.
    r.GetInflectionDesc(0).visible = false;
    EXPECT_EQ(ColourOf(r, 10.0f), (Rgba{255, 0, 0, 255}));
    // 5 lies in the hidden range alone, so there is no later range to fall back to.
    EXPECT_EQ(ColourOf(r, 5.0f), noData);
    // GetIndex looks at the ends only: it still reports a range that GetRGBA skips for being
    // hidden.
    EXPECT_EQ(r.GetIndex(5.0f), 0);
    // The legend's bar shows what the rule gives: the next range or no data.
    CDC dc;
    // Each of the two ranges takes 20 rows and the no-data entry 20 more, 60 in all. A range of 10
    // units thus falls by 0.5 per row: row 0 is 20, row 20 is 10 and row 21 is 9.5.
    r.Draw(&dc);
    const std::vector<Row> lines = LinesOf(dc);
    ASSERT_EQ(lines.size(), 60u);
    EXPECT_EQ(lines[0].color, RGB(0, 0, 255));  // 20, the top of the second range
    EXPECT_EQ(lines[20].color, RGB(255, 0, 0)); // 10: hidden first range, so the second
    EXPECT_EQ(lines[21].color, RGB(0, 255, 0)); // 9.5: no data
}

TEST(IncrementalContent, RangesAndTheirCopies)
{
    IncrementalDesc d;
    EXPECT_EQ(d.valueMax, 0.0f);
    EXPECT_EQ(d.alphaMin, 0);
    EXPECT_EQ(d.redMax, 255);
    EXPECT_TRUE(d.visible);
    EXPECT_STREQ(d.text, "No Data");
    Incremental r = Two();
    EXPECT_TRUE(r.InsertInflection(0, IncrementalDesc()));
    // After the insertion above there are three ranges, so position 4 is past the end and is
    // refused without changing anything.
    EXPECT_FALSE(r.InsertInflection(4, IncrementalDesc()));
    EXPECT_TRUE(r.DeleteInflection(0));
    // The deletion before it brought the count back to two, so valid indices are 0 and 1. The bool
    // and pointer forms report a bad index by false or null, while GetInflectionDesc throws, as
    // checked at the end of this test.
    EXPECT_FALSE(r.DeleteInflection(2));
    EXPECT_EQ(r.GetInflectionDescPtr(2), nullptr);
    EXPECT_EQ(r.GetInflectionDescPtr(-1), nullptr);
    EXPECT_STREQ(r.GetInflectionDescPtr(1)->text, "high");
    EXPECT_EQ(r.GetStartSheckY(), 16 + 40 + 3);
    r.SetCaption("c");
    EXPECT_EQ(r.GetStartSheckY(), 16 + 20 + 40 + 3);

    // Assignment from a transparent object copies every range; clones keep
    // the type; copies by value are deep.
    auto t = GoldenIncremental<TransparentIncremental>();
    Incremental plain;
    // Assignment takes over the ranges with their visible flags but not the type: the target still
    // reports StyleIncremental afterwards.
    plain = t.get();
    EXPECT_EQ(plain.GetInflectionCount(), 2);
    EXPECT_FALSE(plain.GetInflectionDesc(1).visible);
    EXPECT_EQ(plain.getType(), QVStyle::StyleIncremental);
    // A null source and the object itself must both leave the two ranges in place. A version that
    // cleared the target before reading the source would lose them on self-assignment.
    plain = static_cast<const Incremental*>(nullptr);
    plain = &plain;
    EXPECT_EQ(plain.GetInflectionCount(), 2);
    // The caller owns the clone, so it goes straight into a unique_ptr.
    std::unique_ptr<QVStyle> clone(t->GetClone());
    EXPECT_EQ(clone->getType(), QVStyle::StyleTransparentIncremental);
    EXPECT_TRUE(clone->Compare(t.get()));
    EXPECT_FALSE(plain.Compare(t.get())); // another type
    Incremental copy = r;
    // If the copy shared its descriptions with r, this write would change both and Compare would
    // still find them equal.
    copy.GetInflectionDesc(0).text[0] = 'X';
    EXPECT_FALSE(copy.Compare(&r));
    copy.Clear();
    EXPECT_EQ(copy.GetInflectionCount(), 0);
    EXPECT_EQ(copy.GetCaption(), nullptr);
    // Clear drops the ranges and the caption but keeps the no-data description.
    EXPECT_STREQ(copy.GetNoDataDesc().text, "none");
    try {
        (void)copy.GetInflectionDesc(0);
        ADD_FAILURE() << "no exception";
    } catch (CInvalidArgException* e) {
        // The exception is thrown as a pointer in the MFC manner, so the handler must release it
        // with Delete.
        e->Delete();
    }
}

TEST(IncrementalLegend, RangesFromTheLastWithTheirUpperEndOnTop)
{
    Incremental r = Two();
    r.SetCaption("Depth");
    CDC dc;
    r.Draw(&dc);
    EXPECT_EQ(TextsOf(dc), (std::vector<std::string>{"Depth", "high", "low", "none"}));
    const std::vector<const DcCall*> texts = CallsOf(dc, DcCall::Kind::TextOut);
    // texts[0] is the caption, so this is "high". "none" comes two entries later, at 39 + 2 * 20 =
    // 79.
    EXPECT_EQ(texts[1]->points[0], CPoint(52, 39));
    EXPECT_EQ(texts[3]->points[0], CPoint(52, 79));
    const std::vector<Row> lines = LinesOf(dc);
    ASSERT_EQ(lines.size(), 60u);
    EXPECT_EQ(lines[0], (Row{36, 12, 32, RGB(0, 0, 255)})); // 20
    EXPECT_EQ(lines[10].color, RGB(127, 0, 127));           // 15
    // Row 20 is the upper end of the first range. It is white although the second range also
    // contains 10, because the bar follows the same first-match rule as GetRGBA.
    EXPECT_EQ(lines[20], (Row{56, 12, 32, RGB(255, 255, 255)}));
    EXPECT_EQ(lines[40], (Row{76, 12, 32, RGB(0, 255, 0)}));
    const std::vector<Box> boxes = RectanglesOf(dc);
    ASSERT_EQ(boxes.size(), 1u);
    // Only the no-data entry gets a frame. Its top, 76, is the y of row 40, where the no-data rows
    // begin.
    EXPECT_EQ(boxes[0].rect, CRect(12, 76, 32, 96));
    EXPECT_EQ(boxes[0].pen.color, RGB(0, 0, 0));
    int width = 0, height = 0;
    ASSERT_TRUE(r.GetLegendaSize(width, height));
    // The longest range label has 4 characters, so the width is 28 + 56 = 84. The five-letter
    // caption does not widen it.
    EXPECT_EQ(width, 4 * 7 + 36 + 20); // "none", "high"
    EXPECT_EQ(height, 20 + 2 * 20 + 20 + 32);
}

TEST(IncrementalLegend, WithoutRangesOnlyTheCaption)
{
    Incremental r;
    r.SetCaption("Empty");
    CDC dc;
    r.Draw(&dc);
    // Without ranges the no-data entry is left out too, both its label and its rows.
    EXPECT_EQ(TextsOf(dc), (std::vector<std::string>{"Empty"}));
    EXPECT_TRUE(LinesOf(dc).empty());
    int width = 0, height = 0;
    ASSERT_TRUE(r.GetLegendaSize(width, height));
    // This is 20 + 32, the terms that remain from the height in the test above once its three
    // entries of 20 are gone: 132 - 60 = 52.
    EXPECT_EQ(height, 52);
}

} // namespace

namespace {

// The colour rule as it reads, for comparison.
Rgba Reference(const std::vector<IncrementalDesc>& ranges, const IncrementalDesc& nd, float v, const bool* view)
{
    // Order decides: the first range that contains the value, is visible and is not switched off
    // by view gives the colour, even if a later one fits as well.
    for (size_t i = 0; i < ranges.size(); ++i) {
        const IncrementalDesc& d = ranges[i];
        // The test is written as a negated "inside", so a NaN value or a NaN end counts as
        // outside. Writing it as v < min || v > max would let NaN through.
        if (!(d.valueMin <= v && v <= d.valueMax) || !d.visible || (view && !view[i]))
            continue;
        const float span = d.valueMax - d.valueMin;
        // Spans up to this limit take the lower colour, which keeps the division below away from
        // zero. The negated form also catches a NaN span: with both ends and the value at
        // infinity, the span is infinity minus infinity.
        if (!(span > 1.1920928955078125e-07f))
            return Rgba{d.redMin, d.greenMin, d.blueMin, d.alphaMin};
        const float t = (v - d.valueMin) / span;
        const auto mix = [t](unsigned char a, unsigned char b) {
            const float c = float(a) + (float(b) - float(a)) * t;
            // The check comes first because converting a float outside the int32_t range is
            // undefined. NaN fails both comparisons and gives 0. Otherwise the fraction is cut off
            // and the low 8 bits are kept.
            return c > -2147483648.0f && c < 2147483648.0f ? int(uint8_t(uint32_t(int32_t(c)))) : 0;
        };
        return Rgba{mix(d.redMin, d.redMax), mix(d.greenMin, d.greenMax), mix(d.blueMin, d.blueMax),
                    mix(d.alphaMin, d.alphaMax)};
    }
    return Rgba{nd.redMin, nd.greenMin, nd.blueMin, nd.alphaMin};
}

TEST(IncrementalColours, EveryQueryMatchesThePlainReadingOfTheRule)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // The fixed seed repeats the same sequence on each run with a given standard library, so a
    // failure can be reproduced from its round number.
    std::mt19937 engine(9);
    // 3e38 is close to the largest float: a range from -3e38 to 3e38 has a span that overflows to
    // infinity although both ends are finite.
    const std::vector<float> specials = {0.0f, -0.0f, 1.0f, 5.0f, 10.0f, 3e38f, -3e38f, inf, -inf, nan};
    auto pick = [&] { return specials[std::uniform_int_distribution<size_t>(0, specials.size() - 1)(engine)]; };
    auto value = [&](bool special) {
        // Steps of 0.5 from -2 to 12 are coarse on purpose of the comparison: with up to 24
        // ranges, shared ends, overlaps and empty ranges come up often.
        return special ? pick() : float(std::uniform_int_distribution<int>(-4, 24)(engine)) * 0.5f;
    };
    for (int round = 0; round < 300; ++round) {
        const int n = std::uniform_int_distribution<int>(0, 24)(engine);
        Incremental r;
        r.SetNoDataDesc(1, 2, 3, 4, "");
        std::vector<IncrementalDesc> ranges;
        for (int i = 0; i < n; ++i) {
            float lo = value(round % 5 == 0), hi = value(round % 7 == 0);
            // Every third round keeps reversed ends, and such a range contains no value. A NaN end
            // makes the comparison false, so that pair is never swapped.
            if (round % 3 != 0 && lo > hi)
                std::swap(lo, hi); // mostly well-formed
            ranges.push_back(IncrementalDesc(lo, uint8_t(engine()), uint8_t(engine()), uint8_t(engine()),
                                             uint8_t(engine()), hi, uint8_t(engine()), uint8_t(engine()),
                                             uint8_t(engine()), uint8_t(engine()), engine() % 4 != 0, ""));
            // The style gets the very description stored in ranges, so both sides hold the same
            // random bytes whatever order the arguments above were evaluated in.
            r.AddInflection(ranges.back());
        }
        // GetRGBA wants a const bool*, which std::vector<bool> cannot supply because it packs its
        // elements.
        std::unique_ptr<bool[]> viewList(new bool[size_t(n) + 1]);
        for (int i = 0; i < n; ++i)
            viewList[size_t(i)] = engine() % 3 != 0;
        std::vector<float> values = specials;
        // The neighbouring floats on both sides of each end reveal a < used where the rule has <=,
        // or the reverse.
        for (const IncrementalDesc& d : ranges)
            for (float e : {d.valueMin, d.valueMax})
                for (float v : {e, std::nextafter(e, inf), std::nextafter(e, -inf)})
                    values.push_back(v);
        for (int k = 0; k < 40; ++k)
            values.push_back(std::uniform_real_distribution<float>(-3.0f, 13.0f)(engine));
        // The first pass checks the style as built, the second checks it after one edit.
        for (int edit = 0; edit < 2; ++edit) {
            for (float v : values) {
                ASSERT_EQ(ColourOf(r, v), Reference(ranges, r.GetNoDataDesc(), v, nullptr))
                    << "round " << round << " value " << v;
                ASSERT_EQ(ColourOf(r, v, viewList.get()), Reference(ranges, r.GetNoDataDesc(), v, viewList.get()));
            }
            // Edits through a writable range are seen by the next query.
            if (n > 0) {
                const int i = std::uniform_int_distribution<int>(0, n - 1)(engine);
                ranges[size_t(i)].visible = !ranges[size_t(i)].visible;
                // The new upper end may fall below valueMin, which turns the range into one that
                // matches nothing.
                ranges[size_t(i)].valueMax = value(false);
                r.GetInflectionDesc(i).visible = ranges[size_t(i)].visible;
                r.GetInflectionDescPtr(i)->valueMax = ranges[size_t(i)].valueMax;
            }
        }
    }
}

} // namespace

namespace {

// ---- The colour grid of the slot against the rule --------------------------

// An incremental colouring that shows whether its slot answers from a colour
// grid.
template <class Base>
struct GridProbe : Base {
    using Base::operator=;
    // Base is a template parameter, so the member is found only through this->. The answer holds
    // for the moment of the call, as edits may come between queries.
    bool HasGrid() const { return this->colourGrid.Built(); }
};

// Enough slot queries for the style to build its colour grid.
void Warm(const Incremental& r)
{
    unsigned char red, g, b, a;
    // The <= makes this one query more than BuildAfter. The values run through -5 to 47 in whole
    // steps, with no viewList.
    for (uint32_t k = 0; k <= Thematic::ColourGrid::BuildAfter; ++k)
        r.GetRGBA(float(k % 53) - 5.0f, red, g, b, a, nullptr);
}

TEST(IncrementalColours, TheSlotsColourGridAnswersAsTheRuleThroughEdits)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 engine(23);
    auto uniform = [&engine](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); };
    auto chance = [&engine](int in) { return std::uniform_int_distribution<int>(0, in - 1)(engine) == 0; };
    // The sum wraps at a byte: 250 + 12 becomes 6. A few ramps therefore run steeply across most
    // of the scale.
    auto gentle = [&engine](unsigned char c) {
        return uint8_t(c + std::uniform_int_distribution<int>(-12, 12)(engine));
    };
    int gridded = 0;
    for (int round = 0; round < 30; ++round) {
        GridProbe<Incremental> r;
        r.SetNoDataDesc(1, 2, 3, 4, "");
        // Mostly abutting ranges with gentle ramps; some rounds with gaps,
        // overlaps, empty, reversed, infinite or NaN ends, hidden ranges.
        std::vector<IncrementalDesc> ranges;
        const int n = std::uniform_int_distribution<int>(1, 20)(engine);
        float lo = uniform(-5.0f, 5.0f);
        for (int i = 0; i < n; ++i) {
            float hi = lo + (chance(8) ? 0.0f : uniform(0.5f, 5.0f));
            // Here positions are drawn afresh for each range, which gives gaps and overlaps. One
            // range in three is reversed, with its upper end 1 below the lower.
            if (round % 4 == 3) {
                lo = uniform(-5.0f, 40.0f);
                hi = chance(3) ? lo - 1.0f : lo + uniform(0.0f, 8.0f);
            }
            // The conditional picks which of the two ends is assigned to.
            if (round % 6 == 5 && chance(4))
                (chance(2) ? lo : hi) = chance(2) ? (chance(2) ? inf : -inf) : nan;
            const unsigned char c0 = uint8_t(engine()), c1 = uint8_t(engine()), c2 = uint8_t(engine()),
                                c3 = uint8_t(engine());
            ranges.push_back(IncrementalDesc(lo, c0, c1, c2, c3, hi, gentle(c0), gentle(c1), gentle(c2), gentle(c3),
                                             round % 5 != 4 || !chance(3), ""));
            r.AddInflection(ranges.back());
            // A non-finite hi carries over into the next lo, so in rounds that do not redraw
            // positions the following ranges stay non-finite as well.
            lo = hi + (chance(5) ? uniform(0.0f, 2.0f) : 0.0f);
        }
        // Each pass checks first and edits last, so passes 1 to 4 check the four kinds of edit in
        // turn.
        for (int edit = 0; edit < 5; ++edit) {
            // Without these queries the checks would run before a grid exists. Some styles may
            // still get none, which is why it is counted and not asserted.
            Warm(r);
            gridded += r.HasGrid() ? 1 : 0;
            std::vector<float> values = {0.0f, -0.0f, nan, inf, -inf, 3e38f, -3e38f, 1e-30f};
            for (const IncrementalDesc& d : ranges)
                for (float e : {d.valueMin, d.valueMax})
                    for (float v : {e, std::nextafter(e, inf), std::nextafter(e, -inf)})
                        values.push_back(v);
            for (int k = 0; k < 400; ++k)
                values.push_back(uniform(-8.0f, 60.0f));
            for (int k = 0; k < 6; ++k)
                AddBucketEnds(values, uniform(-6.0f, 60.0f));
            for (float v : values)
                ASSERT_EQ(ColourOf(r, v), Reference(ranges, r.GetNoDataDesc(), v, nullptr))
                    << "round " << round << " edit " << edit << " value " << v;
            const int i = std::uniform_int_distribution<int>(0, int(ranges.size()) - 1)(engine);
            switch (edit % 4) {
            case 0: // an end moved and a range hidden or shown through a writable range
                ranges[size_t(i)].valueMax = ranges[size_t(i)].valueMin + uniform(0.0f, 6.0f);
                ranges[size_t(i)].visible = !ranges[size_t(i)].visible;
                r.GetInflectionDescPtr(i)->valueMax = ranges[size_t(i)].valueMax;
                r.GetInflectionDesc(i).visible = ranges[size_t(i)].visible;
                break;
            case 1: { // the no-data colour set through a reference kept across queries
                // Warm gives the grid a chance to be rebuilt after the reference was handed out.
                // The writes then happen without any call on r, so the next queries must notice
                // them by themselves.
                IncrementalDesc& nd = r.GetNoDataDesc();
                Warm(r);
                nd.redMin = 99;
                nd.alphaMin = 98;
                break;
            }
            case 2: // a range inserted in front, one removed
                ranges.insert(ranges.begin(), IncrementalDesc(uniform(0.0f, 20.0f), 5, 6, 7, 8, uniform(20.0f, 30.0f),
                                                              9, 10, 11, 12, true, ""));
                r.InsertInflection(0, ranges.front());
                // The insertion in front moved range i to i + 1, so both lists remove that same
                // old range and the count stays the same.
                ranges.erase(ranges.begin() + i + 1);
                r.DeleteInflection(i + 1);
                break;
            default: { // the whole style replaced by a load, then by a copy
                GridProbe<TransparentIncremental> other;
                other.AddInflection(IncrementalDesc(-2.0f, 0, 0, 0, 0, 30.0f, 40, 50, 60, 70, true, ""));
                other.AddInflection(IncrementalDesc(30.0f, 1, 1, 1, 1, 31.0f, 2, 2, 2, 2, false, ""));
                GridProbe<TransparentIncremental> loaded;
                LoadBytes(loaded, Saved(other));
                // The cast selects the assignment from a pointer. The expected ranges are then
                // read from the loaded object, not from the one that was saved.
                r = static_cast<const Incremental*>(&loaded);
                ranges = {loaded.GetInflectionDesc(0), loaded.GetInflectionDesc(1)};
                break;
            }
            }
        }
    }
    // Most of the styles were queried through a grid.
    EXPECT_GT(gridded, 60);
}

} // namespace
