// Gradients: the colour rules, the colour cycles, the alpha table, copies,
// palettes and legends.
#include "styles/QVGradient.h"

#include "tests/styles/ThematicTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
using namespace testing_support;

namespace {

// NaN fails every comparison, equality with itself included, and Inf lies above every finite
// float, so both reach branches that ordinary values do not.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// Channels are held as int, so a failed check prints numbers rather than characters, and the
// defaulted equality is what EXPECT_EQ compares with.
struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// gtest finds this operator through the namespace of Rgb and uses it when a comparison fails;
// without it the message would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }

// A template rather than a function on the base class, because the four-argument GetRGB is chosen
// by the static type: a CutoffGradient passed here answers with its cut-off rule, which the base
// class form would not give.
template <class Gradient>
Rgb ColourOf(const Gradient& g, float value)
{
    // The channels start at 1, so a query that returned without writing them would give 1,1,1
    // instead of a black that many cases expect.
    unsigned char r = 1, gr = 1, b = 1;
    g.GetRGB(value, r, gr, b);
    return Rgb{r, gr, b};
}

// Stops 0 black and 100 white, no-data value -100000 in magenta.
template <class Gradient>
void BlackToWhite(Gradient& g)
{
    // Magenta cannot occur on a ramp of greys, so a no-data answer is never mistaken for an
    // interpolated one.
    g.SetNoDataDesc(QXInflectionDesc(-100000.0f, 255, 0, 255, "nd"));
    g.AddInflection(QXInflectionDesc(0.0f, 0, 0, 0, ""));
    g.AddInflection(QXInflectionDesc(100.0f, 255, 255, 255, ""));
}

const Rgb magenta{255, 0, 255};

TEST(GradientColours, TheRuleOnThePlainGradient)
{
    QVGradient g;
    BlackToWhite(g);
    // The ramp gives 255 * 0.5 = 127.5 at 50 and the fraction is cut off. Outside 0 to 100 the
    // nearer end stop answers, infinities included. Floats near -100000 are 0.0078125 apart, so
    // the neighbour of the no-data value is the closest value that must already count as ordinary
    // data; it lies below stop 0 and gives black.
    const struct {
        float value;
        Rgb expected;
    } cases[] = {
        {50.0f, {127, 127, 127}}, // truncated
        {-5.0f, {0, 0, 0}},
        {0.0f, {0, 0, 0}},
        {100.0f, {255, 255, 255}},
        {1e30f, {255, 255, 255}},
        {-100000.0f, magenta},
        {-100000.0f + 0.0078125f, {0, 0, 0}}, // one step of a float away: not no data
        {NaN, magenta},
        {Inf, {255, 255, 255}},
        {-Inf, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColourOf(g, c.value), c.expected) << c.value;
    EXPECT_EQ(g.GetRGB(50.0f), RGB(127, 127, 127));
    // The plain gradient has no transparency of its own: alpha is 255 even for no data, and
    // starting at 0 proves that it was written.
    unsigned char r = 0, gr = 0, b = 0, a = 0;
    g.GetRGB(NaN, r, gr, b, a);
    EXPECT_EQ(a, 255);
    EXPECT_EQ((Rgb{r, gr, b}), magenta);
}

TEST(GradientColours, TheFirstStopAtOrAboveTheValueWins)
{
    // Two stops share the value 10. At 10 the first of them ends the segment from 0, t = 10 / 10 =
    // 1, and red is 10, not 200. Just above 10 the second one starts the next segment, so 15 gives
    // 200 + 50 * 0.5 = 225.
    QVGradient g;
    g.AddInflection(QXInflectionDesc(0.0f, 0, 0, 0, ""));
    g.AddInflection(QXInflectionDesc(10.0f, 10, 0, 0, ""));
    g.AddInflection(QXInflectionDesc(10.0f, 200, 0, 0, ""));
    g.AddInflection(QXInflectionDesc(20.0f, 250, 0, 0, ""));
    EXPECT_EQ(ColourOf(g, 10.0f), (Rgb{10, 0, 0}));  // stop 1, t = 1
    EXPECT_EQ(ColourOf(g, 15.0f), (Rgb{225, 0, 0})); // between stop 2 and 3
    // Two stops closer than the epsilon around the value give the last
    // stop's colour.
    const float next = std::nextafter(0.5f, 1.0f);
    // The neighbour of 0.5 is about 6e-8 away, below the epsilon of about 1.2e-7. Dividing by such
    // a gap is avoided, and the answer is the colour of stop 3, red 90, not that of either close
    // stop. At 4.75 the segment from the neighbour to 9 is used: t = 4.25 / 8.5 = 0.5, red 60 + 30
    // * 0.5 = 75.
    QVGradient flat;
    flat.AddInflection(QXInflectionDesc(0.0f, 0, 0, 0, ""));
    flat.AddInflection(QXInflectionDesc(0.5f, 30, 0, 0, ""));
    flat.AddInflection(QXInflectionDesc(next, 60, 0, 0, ""));
    flat.AddInflection(QXInflectionDesc(9.0f, 90, 0, 0, ""));
    EXPECT_EQ(ColourOf(flat, next), (Rgb{90, 0, 0}));
    EXPECT_EQ(ColourOf(flat, 4.75f), (Rgb{75, 0, 0}));
}

TEST(GradientColours, AGradientWithoutStopsOrWithOneAnswersWithoutReadingPastThem)
{
    // The gradient has to stay empty until the single stop is added further down; the queries
    // before that point check that no stop is read at all.
    QVGradient g;
    g.SetNoDataDesc(QXInflectionDesc(-1.0f, 9, 8, 7, ""));
    EXPECT_EQ(ColourOf(g, 3.0f), (Rgb{9, 8, 7}));
    EXPECT_EQ(g.GetRGB(3.0f), RGB(9, 8, 7));
    // The form with a cycle count answers 0 here, not the no-data colour.
    EXPECT_EQ(g.GetRGB(3.0f, 2), 0u);
    CutoffGradient cut;
    cut.SetNoDataDesc(QXInflectionDesc(-1.0f, 9, 8, 7, ""));
    EXPECT_EQ(ColourOf(cut, 3.0f), (Rgb{9, 8, 7}));
    TransparentGradient t;
    // Alpha starts at 99, so the 0 expected for a transparent gradient without stops must have
    // been written by the query.
    unsigned char r = 0, gr = 0, b = 0, a = 99;
    t.GetRGB(3.0f, r, gr, b, a);
    EXPECT_EQ(a, 0);
    // One stop, even one holding NaN, colours everything but no data.
    g.AddInflection(QXInflectionDesc(NaN, 1, 2, 3, ""));
    // No comparison with a NaN stop is true, so the colour can only come from the rule that a
    // single stop answers for whatever is not no data.
    EXPECT_EQ(ColourOf(g, 3.0f), (Rgb{1, 2, 3}));
    EXPECT_EQ(ColourOf(g, -1.0f), (Rgb{9, 8, 7}));
    // The cut-off rule needs two stops to have an inside, so with one stop every value gets the
    // no-data colour.
    cut.AddInflection(QXInflectionDesc(NaN, 1, 2, 3, ""));
    EXPECT_EQ(ColourOf(cut, 3.0f), (Rgb{9, 8, 7}));
}

TEST(GradientColours, DamagedStopsGiveDefinedColours)
{
    // Infinite stops make t NaN or infinite; channels stay defined (the
    // sanitizer preset stops on an undefined conversion).
    QVGradient g;
    // At 1 the segment runs from -Inf to the first Inf, so t is Inf / Inf, which is NaN. Nothing
    // is asserted about the colour; the test is that the conversion to a channel is defined.
    g.AddInflection(QXInflectionDesc(-Inf, 0, 0, 0, ""));
    g.AddInflection(QXInflectionDesc(Inf, 255, 255, 255, ""));
    g.AddInflection(QXInflectionDesc(Inf, 255, 255, 255, ""));
    (void)ColourOf(g, 1.0f);
    // Both stops are finite, but their distance, 6e38, exceeds the largest float and becomes
    // infinite. The calls with cycle counts put the same overflow, and the smallest int as a
    // count, through the other colour form.
    QVGradient wide;
    wide.AddInflection(QXInflectionDesc(-3e38f, 0, 0, 0, ""));
    wide.AddInflection(QXInflectionDesc(3e38f, 255, 255, 255, ""));
    (void)ColourOf(wide, 2e38f);
    (void)wide.GetRGB(2e38f, 7);
    (void)wide.GetRGB(1.0f, std::numeric_limits<int>::min());
}

TEST(GradientColours, TheCutoffRule)
{
    // Both ends are excluded: only values strictly between 0 and 100 take a ramp colour, so 0 and
    // 100 themselves are already no data.
    CutoffGradient g;
    BlackToWhite(g);
    EXPECT_EQ(ColourOf(g, 0.0f), magenta);
    EXPECT_EQ(ColourOf(g, 100.0f), magenta);
    EXPECT_EQ(ColourOf(g, -3.0f), magenta);
    EXPECT_EQ(ColourOf(g, 50.0f), (Rgb{127, 127, 127}));
    EXPECT_EQ(ColourOf(g, NaN), magenta);
    // The COLORREF form and the virtual one keep the plain rule.
    EXPECT_EQ(g.GetRGB(0.0f), RGB(0, 0, 0));
    // Called through the base class with an alpha argument, 100 gives the white of the last stop,
    // where the four-argument form above gives magenta.
    unsigned char r = 0, gr = 0, b = 0, a = 0;
    static_cast<QVGradient&>(g).GetRGB(100.0f, r, gr, b, a);
    EXPECT_EQ((Rgb{r, gr, b}), (Rgb{255, 255, 255}));
    // The limits are the values of the end stops, and both are 0 when there are none.
    EXPECT_EQ(g.GetMinValue(), 0.0);
    EXPECT_EQ(g.GetMaxValue(), 100.0);
    CutoffGradient none;
    EXPECT_EQ(none.GetMinValue(), 0.0);
    EXPECT_EQ(none.GetMaxValue(), 0.0);
}

TEST(GradientColours, ColourCycles)
{
    // Two cycles over 0 to 100 have a period of 50, so 25 and 75 both fall halfway through one.
    // The blend starts at the last stop's 255 and adds a negative, truncated share: 255 - 127 =
    // 128, where the plain rule gives 127 for the same grey.
    QVGradient g;
    BlackToWhite(g);
    EXPECT_EQ(g.GetRGB(25.0f, 2), RGB(128, 128, 128)); // 255 + trunc(-255 * 0.5)
    EXPECT_EQ(g.GetRGB(75.0f, 2), RGB(128, 128, 128)); // the second cycle
    EXPECT_EQ(g.GetRGB(10.0f, 1), RGB(26, 26, 26));    // 255 + trunc(-255 * 0.9)
    EXPECT_EQ(g.GetRGB(0.0f, 4), RGB(0, 0, 0));        // v <= first
    // A count of 0 would mean a division by zero, so it answers 0; NaN answers 0 as well and not
    // the no-data colour.
    EXPECT_EQ(g.GetRGB(25.0f, 0), 0u);
    EXPECT_EQ(g.GetRGB(NaN, 3), 0u);
    QVGradient same;
    // Equal end stops leave no range to divide into cycles.
    same.AddInflection(QXInflectionDesc(5.0f, 1, 1, 1, ""));
    same.AddInflection(QXInflectionDesc(5.0f, 2, 2, 2, ""));
    EXPECT_EQ(same.GetRGB(5.0f, 3), 0u); // a period of 0
}

TEST(GradientColours, TheAlphaTable)
{
    TransparentGradient g;
    g.AddInflection(QXInflectionDesc(0.0f, 0, 0, 0, ""));
    g.AddInflection(QXInflectionDesc(10.0f, 255, 255, 255, ""));
    // The 7 matches none of the alphas expected below, so an alpha left unwritten would show.
    auto alpha = [&g](float v) {
        unsigned char r = 0, gr = 0, b = 0, a = 7;
        g.GetRGB(v, r, gr, b, a);
        return int(a);
    };
    // A new table is filled with 255, so values inside and outside the stops are all opaque until
    // an entry is set.
    for (float v : {-5.0f, 0.0f, 3.0f, 10.0f, 50.0f})
        EXPECT_EQ(alpha(v), 255) << v;
    // The 300 entries are spread over 0 to 10, so the index is v / 10 * 300: 0 reads entry 0 and 5
    // reads entry 150. Values outside the stops take the first or the last entry.
    g.SetHistogramValue(0, 0);
    g.SetHistogramValue(299, 17);
    g.SetHistogramValue(150, 99);
    EXPECT_EQ(alpha(0.0f), 0);
    EXPECT_EQ(alpha(-1.0f), 0);
    EXPECT_EQ(alpha(10.0f), 17); // k = 300 takes the last entry
    EXPECT_EQ(alpha(11.0f), 17);
    EXPECT_EQ(alpha(5.0f), 99);
    EXPECT_EQ(alpha(NaN), 0); // the no-data alpha, not an entry before the table
    // With an empty table there is no entry to read, and alpha is 0, not opaque.
    g.putHistogramSize(0);
    EXPECT_EQ(alpha(5.0f), 0);
    // End stops closer than the epsilon: opaque.
    TransparentGradient flat;
    flat.AddInflection(QXInflectionDesc(1.0f, 0, 0, 0, ""));
    flat.AddInflection(QXInflectionDesc(1.0f, 0, 0, 0, ""));
    // Entry 0 is set to 3 so that the 255 expected below cannot have come from the table.
    flat.SetHistogramValue(0, 3);
    unsigned char r = 0, gr = 0, b = 0, a = 0;
    flat.GetRGB(1.0f, r, gr, b, a);
    EXPECT_EQ(a, 255);
}

TEST(GradientColours, TheTableKeepsItsEntriesWhenResized)
{
    TransparentGradient g;
    EXPECT_EQ(g.getHistogramSize(), 300);
    // Growing keeps the old entries at 255 and fills the new ones with 0, so the upper quarter of
    // the range turns transparent until it is set.
    g.putHistogramSize(400);
    EXPECT_EQ(g.GetHistogramValue(299), 255);
    EXPECT_EQ(g.GetHistogramValue(300), 0);
    EXPECT_EQ(g.GetHistogramValue(399), 0);
    // Reading outside the table gives 255 on either side, which is why an index has to be checked
    // against the size before a 255 is taken for an entry.
    EXPECT_EQ(g.GetHistogramValue(400), 255); // outside
    EXPECT_EQ(g.GetHistogramValue(-1), 255);
    g.SetHistogramValue(400, 1); // outside: nothing
    // A negative size counts as 0, after which even index 0 is outside.
    g.putHistogramSize(-3);
    EXPECT_EQ(g.getHistogramSize(), 0);
    EXPECT_EQ(g.GetHistogramValue(0), 255);
    g.putHistogramSize(3);
    // SetHistogram and GetHistogram take no length: they copy as many entries as the table holds,
    // so the arrays must be at least that long. The size is therefore set to 3 first.
    const unsigned char in[3] = {1, 2, 3};
    g.SetHistogram(in);
    unsigned char out[3] = {};
    g.GetHistogram(out);
    EXPECT_EQ(out[2], 3);
    // A null array must leave both calls without a copy; the test is that they return.
    g.SetHistogram(nullptr);
    g.GetHistogram(nullptr);
}

// ---- Content ----------------------------------------------------------------

TEST(GradientContent, StopsAreKeptAsGivenAndSortedOnRequest)
{
    // Adding appends without regard to the value, so b (5) stays ahead of a (1) until the sort.
    QVGradient g;
    g.AddInflection(QXInflectionDesc(5.0f, 0, 0, 0, "b"));
    g.AddInflection(QXInflectionDesc(1.0f, 0, 0, 0, "a"));
    // An insertion index may equal the count, which appends. With three stops the index 4 leaves a
    // gap and -1 lies before the start, so both are refused without a change.
    EXPECT_TRUE(g.InsertInflection(2, QXInflectionDesc(9.0f, 0, 0, 0, "c")));
    EXPECT_FALSE(g.InsertInflection(4, QXInflectionDesc()));
    EXPECT_FALSE(g.InsertInflection(-1, QXInflectionDesc()));
    EXPECT_STREQ(g.GetInflectionDesc(0).text, "b");
    g.BackSortInflections();
    EXPECT_STREQ(g.GetInflectionDesc(0).text, "a");
    EXPECT_STREQ(g.GetInflectionDesc(2).text, "c");
    // Unlike insertion, deletion needs an existing stop, so the index 3 fails with three stops.
    EXPECT_FALSE(g.DeleteInflection(3));
    EXPECT_TRUE(g.DeleteInflection(0));
    EXPECT_EQ(g.GetInflectionCount(), 2);
    // MFC exceptions are thrown as pointers, so the handler catches a pointer and has to release
    // the object with Delete.
    try {
        (void)g.GetInflectionDesc(2);
        ADD_FAILURE() << "no exception";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
    // Clear removes the stops and the caption but keeps settings such as the Z scale.
    g.SetCaption("c");
    g.putScaleZ(3.0f);
    g.Clear();
    EXPECT_EQ(g.GetInflectionCount(), 0);
    EXPECT_EQ(g.GetCaption(), nullptr);
    EXPECT_EQ(g.getScaleZ(), 3.0f);
}

TEST(GradientContent, DefaultsAndPalettes)
{
    QVGradient g;
    EXPECT_EQ(g.getType(), QVStyle::StyleGradient);
    EXPECT_EQ(g.Interpolation(), QVGradient::InterpolationBilinear);
    EXPECT_EQ(g.Interpretation(), QVGradient::InterpretationRamp);
    EXPECT_EQ(g.getSunAzimuth(), 45.0f);
    EXPECT_EQ(g.GetNoDataDesc().value, -100000.0f);
    EXPECT_STREQ(g.GetNoDataDesc().text, "No Data");
    // The no-data stop is changed first, so that the check after the palette shows it being reset
    // and not merely untouched.
    g.SetNoDataDesc(QXInflectionDesc(1.0f, 1, 1, 1, "x"));

    // Four stops are spread evenly, (40 - 10) / 3 = 10 apart, with both limits as stops.
    g.InitAccumPalette(10.0f, 40.0f);
    ASSERT_EQ(g.GetInflectionCount(), 4);
    const float accum[] = {10.0f, 20.0f, 30.0f, 40.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g.GetInflectionDesc(i).value, accum[i]);
    EXPECT_EQ(g.GetInflectionDesc(1).GetColor(), RGB(64, 255, 64));
    EXPECT_EQ(g.GetNoDataDesc().value, -100000.0f); // reset

    // The count of 5 also shows that the palette replaces the four stops already there instead of
    // adding to them. The step is 100 / 4 = 25.
    g.InitGeoPalette(0.0f, 100.0f);
    ASSERT_EQ(g.GetInflectionCount(), 5);
    EXPECT_EQ(g.GetInflectionDesc(1).value, 25.0f);
    EXPECT_EQ(g.GetInflectionDesc(3).GetColor(), RGB(224, 192, 0));
    EXPECT_STREQ(g.GetInflectionDesc(4).text, "");

    // The accumulation palette is the plain gradient's only.
    CutoffGradient cut;
    cut.InitAccumPalette(0.0f, 1.0f);
    EXPECT_EQ(cut.GetInflectionCount(), 0);
    cut.InitGeoPalette(0.0f, 1.0f);
    EXPECT_EQ(cut.GetInflectionCount(), 5);
    TransparentGradient t;
    t.InitAccumPalette(0.0f, 1.0f);
    EXPECT_EQ(t.GetInflectionCount(), 0);
}

TEST(GradientContent, AssignmentAndClones)
{
    auto g = GoldenGradient<QVGradient>();
    QVGradient copy;
    // Assignment takes a pointer to the source, not a reference, which is why null and the
    // object's own address are possible inputs and are tried below.
    copy = g.get();
    EXPECT_TRUE(copy.Compare(g.get()));
    copy = static_cast<const QVGradient*>(nullptr); // nothing
    copy = &copy;                                   // nothing
    EXPECT_TRUE(copy.Compare(g.get()));

    // The cut-off gradient takes plain and cut-off sources, not transparent ones.
    auto t = GoldenTransparentGradient();
    // The caption makes this source recognisable when the plain gradient takes it over further
    // down.
    t->SetCaption("transparent");
    CutoffGradient cut;
    // The refused source leaves the target as it was, here without stops. The same object then
    // accepts the plain source, so the refusal depends on the source type and not on the target.
    cut = t.get();
    EXPECT_EQ(cut.GetInflectionCount(), 0);
    cut = g.get();
    EXPECT_EQ(cut.GetInflectionCount(), 2);
    QVGradient plain;
    plain = t.get();
    EXPECT_STREQ(plain.GetCaption(), "transparent");

    // Clones: null for a plain gradient without stops, a fresh copy otherwise.
    EXPECT_EQ(QVGradient().GetClone(), nullptr);
    // GetClone hands ownership to the caller, so each clone goes straight into a unique_ptr. The
    // source is a temporary that is gone after this line, so the clone must not refer to it.
    std::unique_ptr<QVStyle> emptyCut(CutoffGradient().GetClone());
    ASSERT_TRUE(emptyCut);
    EXPECT_EQ(emptyCut->getType(), QVStyle::StyleCutoffGradient);
    // The source gets a reference first, so the 0 expected of the clone shows that the count is
    // not copied.
    g->IncReference();
    std::unique_ptr<QVStyle> clone(g->GetClone());
    EXPECT_TRUE(clone->Compare(g.get()));
    EXPECT_EQ(clone->getReferenceCount(), 0);
    std::unique_ptr<QVStyle> tClone(t->GetClone());
    // The cast is valid because the clone has the dynamic type of its source; the table and the
    // uniform law parameter are then compared with those of the golden gradient.
    auto& tc = static_cast<TransparentGradient&>(*tClone);
    EXPECT_EQ(tc.getHistogramSize(), 4);
    EXPECT_EQ(tc.GetHistogramValue(2), 128);
    EXPECT_EQ(tc.getUniformLawParameter(), 7);

    // The table takes no part in Compare; a copy by value is deep.
    TransparentGradient other = *t;
    // Changing an entry in the copy must leave the original's entry 0 at 0, which fails if the two
    // share a table. Compare still answers true, so it cannot be used to detect a changed table.
    other.SetHistogramValue(0, 200);
    EXPECT_TRUE(other.Compare(t.get()));
    EXPECT_EQ(t->GetHistogramValue(0), 0);
    // A channel of a stop does take part in Compare, unlike the table.
    other.GetInflectionDesc(0).red = 1;
    EXPECT_FALSE(other.Compare(t.get()));
    EXPECT_FALSE(g->Compare(t.get())); // another type
    // Assignment from itself or from null must keep the table; an implementation that freed the
    // old table before copying would lose entry 1.
    TransparentGradient self = *t;
    self = &self;
    self = static_cast<const TransparentGradient*>(nullptr);
    EXPECT_EQ(self.GetHistogramValue(1), 64);
}

// ---- Legends ----------------------------------------------------------------

// A ramp of n stops 0, 10, ... ; labelled gives stop 1 a label.
QVGradient Ramp(int n, bool labelled)
{
    // Red grows by 20 a stop and is cut to 8 bits, so it identifies the stop only up to 13 stops;
    // the tests use at most 12, where the last has red 220.
    QVGradient g;
    for (int i = 0; i < n; ++i)
        g.AddInflection(QXInflectionDesc(float(10 * i), uint8_t(20 * i), 0, 0, labelled && i == 1 ? "one" : ""));
    return g;
}

TEST(GradientLegend, TheBarIs200PixelsOr20AStopWhenLabelled)
{
    // Labelled stops need 20 pixels each, but the bar is never below 200: 12 stops give 240, while
    // 5 would give only 100 and stay at 200. Without labels the count does not matter.
    const struct {
        int n;
        bool labelled;
        int bar;
    } cases[] = {{12, true, 240}, {12, false, 200}, {5, true, 200}};
    for (const auto& [n, labelled, bar] : cases) {
        SCOPED_TRACE(n);
        QVGradient g = Ramp(n, labelled);
        CDC dc;
        g.Draw(&dc);
        const std::vector<Row> lines = LinesOf(dc);
        // bar + 1 lines from y 16 down, then the 11 lines of the no-data swatch.
        ASSERT_EQ(lines.size(), size_t(bar + 1 + 11));
        EXPECT_EQ(lines[0], (Row{16, 12, 32, RGB(uint8_t(20 * (n - 1)), 0, 0)})); // the highest value on top
        // The lines run downwards, so the index bar is the lowest one and shows stop 0. The
        // no-data swatch starts 12 pixels below it.
        EXPECT_EQ(lines[size_t(bar)].color, RGB(0, 0, 0));
        EXPECT_EQ(lines[size_t(bar)].y, 16 + bar);
        EXPECT_EQ(lines[size_t(bar) + 1].y, 16 + bar + 12);
        int width = 0, height = 0;
        ASSERT_TRUE(g.GetLegendaSize(width, height));
        // For 12 labelled stops the height is 20 * 12 + 20 + 40 = 300; the other cases give 220 +
        // 40 = 260.
        EXPECT_EQ(height, (bar == 240 ? 20 * n + 20 : 220) + 40);
    }
}

TEST(GradientLegend, LabelsFromTheTopKeepTheirDistance)
{
    QVGradient g = Ramp(12, false); // 200 pixels for 110: a stop every 18.2
    CDC dc;
    g.Draw(&dc);
    const std::vector<std::string> texts = TextsOf(dc);
    // Stops 11 (y 16), 10 (y 34), ... each more than 12 below the last and
    // above the bottom (216); stop 0 always. Three digits before the point
    // give w = 6: %8.2f.
    const std::vector<std::string> expected = {"  110.00", "  100.00", "   90.00", "   80.00", "   70.00",
                                               "   60.00", "   50.00", "   40.00", "   30.00", "   20.00",
                                               "   10.00", "    0.00", "No Data"};
    EXPECT_EQ(texts, expected);
    const std::vector<const DcCall*> calls = CallsOf(dc, DcCall::Kind::TextOut);
    // Text starts 6 pixels above the line of its stop: 16 - 6 = 10 for the top stop and 216 - 6 =
    // 210 for stop 0.
    EXPECT_EQ(calls[0]->points[0], CPoint(40, 10));
    EXPECT_EQ(calls[11]->points[0], CPoint(40, 210));
    // Each label has its swatch in the stop's colour, pen and brush alike.
    const std::vector<Box> boxes = RectanglesOf(dc);
    ASSERT_EQ(boxes.size(), 12u + 1);
    EXPECT_EQ(boxes[0].rect, CRect(34, 12, 40, 22));
    EXPECT_EQ(boxes[0].brush.color, RGB(220, 0, 0));
    EXPECT_EQ(boxes[0].pen.color, RGB(220, 0, 0));
    // The no-data rectangle: a black pen and the device's own brush.
    EXPECT_EQ(boxes[12].rect, CRect(12, 228, 32, 238));
    EXPECT_EQ(boxes[12].pen.color, RGB(0, 0, 0));
    EXPECT_EQ(boxes[12].brush.color, RGB(255, 255, 255));
    // Close stops are skipped.
    QVGradient close;
    // Here a unit is 2 pixels, so stops 2 and 1 lie at y 212 and 214, too close to the bottom at
    // 216, and get no label. The top value 100 is printed in seven characters where 110 above
    // takes eight.
    for (float v : {0.0f, 1.0f, 2.0f, 50.0f, 100.0f})
        close.AddInflection(QXInflectionDesc(v, 0, 0, 0, ""));
    CDC dc2;
    close.Draw(&dc2);
    EXPECT_EQ(TextsOf(dc2), (std::vector<std::string>{" 100.00", "  50.00", "   0.00", "No Data"}));
}

TEST(GradientLegend, LabelWidthsFollowTheEndStops)
{
    // The number format is chosen from the end stops and the no-data value, and the legend width
    // follows that format, not the printed text. For 0.5 that is 7 * (3 + 5) + 40 = 96. A printf
    // width is only a minimum, so %5.2f still prints 5000.00 in full.
    struct Case {
        float first, last, noData;
        std::string top;
        int width; // 7 (w + d) + 20, and 20 more
    } cases[] = {
        {0.001f, 0.5f, -100000.0f, " 0.50000", 96},    // w 3, d 5: %8.5f
        {0.0f, 0.0f, -100000.0f, " 0.00", 75},         // both 0: no logarithm of 0
        {0.0f, 5000.0f, -100000.0f, "  5000.00", 103}, // w 4 + 3: %9.2f
        {0.0f, 5000.0f, 5000.0f, "5000.00", 75},       // no-data at the last stop: %5.2f
        {-0.25f, 0.0f, -100000.0f, " 0.00", 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        QVGradient g;
        g.SetNoDataDesc(QXInflectionDesc(c.noData, 0, 0, 0, ""));
        g.AddInflection(QXInflectionDesc(c.first, 0, 0, 0, ""));
        g.AddInflection(QXInflectionDesc(c.last, 0, 0, 0, ""));
        CDC dc;
        g.Draw(&dc);
        const std::vector<std::string> texts = TextsOf(dc);
        // Stops the test before texts[0] is read from an empty list.
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0], c.top);
        int width = 0, height = 0;
        ASSERT_TRUE(g.GetLegendaSize(width, height));
        EXPECT_EQ(width, c.width);
    }
}

TEST(GradientLegend, EqualEndStopsKeepTheBarAndStopZerosLabel)
{
    // The end stops are equal although the middle one differs, so the range used to place labels
    // is 0. No position can be computed for the upper stops, and only stop 0, whose place at the
    // bottom is fixed, keeps its label.
    QVGradient g;
    g.AddInflection(QXInflectionDesc(3.0f, 10, 0, 0, "a"));
    g.AddInflection(QXInflectionDesc(7.0f, 20, 0, 0, "b"));
    g.AddInflection(QXInflectionDesc(3.0f, 30, 0, 0, "c"));
    CDC dc;
    g.Draw(&dc);
    EXPECT_EQ(LinesOf(dc).size(), 201u + 11);
    const std::vector<const DcCall*> texts = CallsOf(dc, DcCall::Kind::TextOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "  3.00");
    EXPECT_EQ(texts[0]->points[0], CPoint(40, 16 + 200 - 6)); // at the bottom
    EXPECT_EQ(texts[1]->text, "No Data");
}

TEST(GradientLegend, ClassesInterpretationListsTheOddStops)
{
    QVGradient g = Ramp(5, false);
    g.Interpretation() = QVGradient::InterpretationClasses;
    g.SetCaption("Classes");
    // Stops 3 and 1 are the listed ones, the higher first, so the T stands before the empty label
    // of stop 1. The text is changed in place through the writable stop.
    g.GetInflectionDesc(3).text[0] = 'T';
    CDC dc;
    g.Draw(&dc);
    EXPECT_EQ(TextsOf(dc), (std::vector<std::string>{"Classes", "T", "", "No Data"}));
    const std::vector<Box> boxes = RectanglesOf(dc);
    ASSERT_EQ(boxes.size(), 3u);
    // Rows are 16 pixels apart: 36, 52 and, for no data, 68. The caption takes the space above
    // them.
    EXPECT_EQ(boxes[0].rect, CRect(12, 36, 32, 46));
    EXPECT_EQ(boxes[0].brush.color, RGB(60, 0, 0));
    EXPECT_EQ(boxes[1].rect, CRect(12, 52, 32, 62));
    EXPECT_EQ(boxes[2].rect, CRect(12, 68, 32, 78)); // no-data
    int width = 0, height = 0;
    ASSERT_TRUE(g.GetLegendaSize(width, height));
    // The height counts two classes and two further rows: 20 + (2 + 2) * 16 + 20 = 104.
    EXPECT_EQ(height, 20 + (5 / 2 + 2) * 16 + 20);
    EXPECT_EQ(width, 7 * 7 + 25 + 20); // "No Data"
    // Interpretation returns a reference, so any enum value can be stored. For one without a
    // legend the size query fails with width 0 and Draw makes no text or line calls.
    g.Interpretation() = QVGradient::InterpretationEnum(2);
    EXPECT_FALSE(g.GetLegendaSize(width, height));
    EXPECT_EQ(width, 0);
    CDC none;
    g.Draw(&none);
    EXPECT_TRUE(TextsOf(none).empty());
    EXPECT_TRUE(LinesOf(none).empty());
}

TEST(GradientLegend, TheCutoffLegendAndItsVolumeLine)
{
    CutoffGradient g;
    BlackToWhite(g);
    CDC dc;
    // The second argument is a pointer to the volume. Passing null still draws the line, with
    // unknown in place of a number, and it also selects the cut-off rule for the bar.
    g.Draw(&dc, nullptr);
    const std::vector<Row> lines = LinesOf(dc);
    EXPECT_EQ(lines.front().color, RGB(255, 0, 255)); // the ends take the no-data colour
    EXPECT_EQ(lines[200].color, RGB(255, 0, 255));
    EXPECT_EQ(lines[100].color, RGB(127, 127, 127));
    EXPECT_EQ(TextsOf(dc).back(), "volume unknown");
    EXPECT_EQ(CallsOf(dc, DcCall::Kind::TextOut).back()->points[0], CPoint(12, 16 + 212 + 16 - 2));
    // The volume is printed with five significant digits: 12345.6 loses its decimals and 12.3456
    // keeps three.
    for (const auto& [volume, text] : {std::pair{12345.6, "volume 12346"}, {12.3456, "volume 12.346"}}) {
        double v = volume;
        CDC out;
        g.Draw(&out, &v);
        EXPECT_EQ(TextsOf(out).back(), text);
    }
    // The plain Draw uses the plain rule and draws no volume.
    CDC plain;
    g.Draw(&plain);
    EXPECT_EQ(LinesOf(plain).front().color, RGB(255, 255, 255));
    EXPECT_EQ(TextsOf(plain).back(), "nd");
    int w = 0, h = 0, pw = 0, ph = 0;
    ASSERT_TRUE(g.GetLegendaSize(w, h));
    QVGradient same;
    BlackToWhite(same);
    ASSERT_TRUE(same.GetLegendaSize(pw, ph));
    // The size of a cut-off legend reserves 20 pixels for the volume line, even though the plain
    // Draw leaves that line out.
    EXPECT_EQ(h, ph + 20);
    EXPECT_EQ(w, pw);
    g.Interpretation() = QVGradient::InterpretationEnum(5);
    EXPECT_FALSE(g.GetLegendaSize(w, h));
    // When the size query fails, the extra 20 pixels are still added to the height, so the result
    // has to be checked before the size is used.
    EXPECT_EQ(h, 20);
}

} // namespace

namespace {

// ---- The rules against their plain reading ---------------------------------

// The colour rule as it reads, channel by channel, for comparison.
Rgb Reference(const std::vector<QXInflectionDesc>& s, const QXInflectionDesc& nd, float v, bool cutoff)
{
    const auto colour = [](const QXInflectionDesc& d) { return Rgb{d.red, d.green, d.blue}; };
    const size_t n = s.size();
    // No data is tested before the stops, so a no-data value inside the ramp wins over the
    // interpolated colour.
    if (n == 0 || std::isnan(v) || std::fabs(v - nd.value) < 1.1920928955078125e-07f)
        return colour(nd);
    if (cutoff && (n < 2 || v <= s[0].value || v >= s[n - 1].value))
        return colour(nd);
    // The test for a single stop covers values above it and a stop holding NaN, where both
    // comparisons fail.
    if (v <= s[0].value || n == 1)
        return colour(s[0]);
    if (v >= s[n - 1].value)
        return colour(s[n - 1]);
    // The last segment is the default and only the inner stops are searched. The first match wins,
    // which also defines the result for equal or unsorted stops.
    size_t i = n - 1;
    for (size_t j = 1; j + 1 < n; ++j) {
        if (v <= s[j].value) {
            i = j;
            break;
        }
    }
    // The distance is made positive but the numerator below is not, so with stops in descending
    // order t can leave the range 0 to 1.
    const float d = std::fabs(s[i].value - s[i - 1].value);
    // Written as a negation so that a NaN distance, as between two equal infinities, also takes
    // the last colour instead of being divided by.
    if (!(d > 1.1920928955078125e-07f))
        return colour(s[n - 1]);
    const float t = (v - s[i - 1].value) / d;
    const auto channel = [t](unsigned char a, unsigned char b) {
        // Converting a float outside the range of int32 is undefined, so the range is tested
        // first; NaN fails both comparisons and gives 0. Values inside it wrap to 8 bits instead
        // of being clamped: 300 becomes 44 and -5 becomes 251.
        const float c = float(a) + (float(b) - float(a)) * t;
        return c > -2147483648.0f && c < 2147483648.0f ? int(uint8_t(uint32_t(int32_t(c)))) : 0;
    };
    return Rgb{channel(s[i - 1].red, s[i].red), channel(s[i - 1].green, s[i].green), channel(s[i - 1].blue, s[i].blue)};
}

TEST(GradientColours, EveryQueryMatchesThePlainReadingOfTheRule)
{
    // The fixed seed repeats the same engine sequence, so a reported round and value can be
    // reproduced.
    std::mt19937 engine(5);
    const float specials[] = {0.0f, -0.0f, 1.0f, 2.5f, 10.0f, -3.0f, 1e-30f, 3e38f, -3e38f, Inf, -Inf, NaN};
    auto pick = [&](std::vector<float>& pool) {
        return pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(engine)];
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<float> pool(std::begin(specials), std::end(specials));
        for (int k = 0; k < 6; ++k)
            pool.push_back(std::uniform_real_distribution<float>(-50.0f, 50.0f)(engine));
        const int n = std::uniform_int_distribution<int>(0, 20)(engine);
        QVGradient g;
        CutoffGradient c;
        // In every third round the no-data value comes from the pool, so it can coincide with a
        // stop, be infinite or be NaN, in which case only the NaN test finds no data.
        const QXInflectionDesc nd(round % 3 == 0 ? pick(pool) : -100000.0f, 9, 9, 9, "");
        g.SetNoDataDesc(nd);
        c.SetNoDataDesc(nd);
        std::vector<QXInflectionDesc> stops;
        for (int i = 0; i < n; ++i) {
            // Ascending, ascending in equal pairs, or in any order with specials.
            const float v = round % 4 == 0 ? pick(pool) : float((round % 5 == 0 ? i / 2 : i) * 3);
            stops.push_back(QXInflectionDesc(v, uint8_t(engine()), uint8_t(engine()), uint8_t(engine()), ""));
            g.AddInflection(stops.back());
            c.AddInflection(stops.back());
        }
        // Each stop is queried at its value and one float to either side, where an error between
        // <= and < would show.
        std::vector<float> values = pool;
        for (const QXInflectionDesc& s : stops) {
            values.push_back(s.value);
            values.push_back(std::nextafter(s.value, Inf));
            values.push_back(std::nextafter(s.value, -Inf));
        }
        for (int k = 0; k < 50; ++k)
            values.push_back(std::uniform_real_distribution<float>(-5.0f, 70.0f)(engine));
        // The second pass runs after an inner stop was changed, so an answer remembered from the
        // first pass would no longer match.
        for (int edit = 0; edit < 2; ++edit) {
            for (float v : values) {
                ASSERT_EQ(ColourOf(g, v), Reference(stops, nd, v, false)) << "round " << round << " value " << v;
                ASSERT_EQ(ColourOf(c, v), Reference(stops, nd, v, true)) << "round " << round << " value " << v;
            }
            // An edit through a writable stop is seen by the next query.
            if (n > 2) {
                const int i = std::uniform_int_distribution<int>(1, n - 2)(engine);
                // The new value may break the ascending order. The list and both gradients must
                // get the same one, or the reference would describe other stops than those
                // queried.
                stops[size_t(i)].value = pick(pool);
                g.GetInflectionDesc(i).value = stops[size_t(i)].value;
                c.GetInflectionDesc(i).value = stops[size_t(i)].value;
            }
        }
    }
}

} // namespace

namespace {

// ---- The colour grid of the slots against the rule -------------------------

// A gradient that shows whether its slots answer from a colour grid.
template <class Base>
struct GridProbe : Base {
    using Base::operator=;
    // The this-> is required: colourGrid belongs to a base class that depends on the template
    // parameter and is not found by its plain name.
    bool HasGrid() const { return this->colourGrid.Built(); }
};

// Alpha is compared together with the colour, so one check covers all that a slot query returns.
struct Rgba8 {
    Rgb rgb;
    int alpha;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

std::ostream& operator<<(std::ostream& os, const Rgba8& c) { return os << c.rgb << "," << c.alpha; }

// Takes the base class and the form with alpha, which is virtual: a TransparentGradient answers
// from its table here, and a plain one with 255.
Rgba8 SlotColour(const QVGradient& g, float value)
{
    unsigned char r = 1, gr = 1, b = 1, a = 1;
    g.GetRGB(value, r, gr, b, a);
    return Rgba8{Rgb{r, gr, b}, a};
}

// The alpha rule as it reads.
int ReferenceAlpha(const std::vector<QXInflectionDesc>& s, const std::vector<unsigned char>& table, float v)
{
    if (s.empty() || table.empty() || std::isnan(v))
        return 0;
    const double first = s.front().value, last = s.back().value, size = double(table.size());
    // The difference is signed, so end stops in descending order are opaque as well. The
    // arithmetic is done in double, unlike the colour rule.
    if (last - first < 1.1920928955078125e-07)
        return 255;
    if (v < first)
        return table.front();
    if (v > last)
        return table.back();
    const double k = std::fabs((v - first) / (last - first)) * size;
    // For stops 0 and 10 and 300 entries, 5 gives k = 150, and 10 gives 300, which is cut back to
    // 299. The comparison is also false for a NaN k from infinite end stops, so that case reads
    // the last entry too.
    return table[k < size ? size_t(k) : table.size() - 1];
}

// Enough slot queries for the gradient to build its colour grid.
void Warm(const QVGradient& g)
{
    unsigned char r, gr, b, a;
    // The limit is included, so one query more than BuildAfter is made. The values run through the
    // whole numbers from -10 to 50.
    for (uint32_t k = 0; k <= Thematic::ColourGrid::BuildAfter; ++k)
        g.GetRGB(float(k % 61) - 10.0f, r, gr, b, a);
}

TEST(GradientColours, TheSlotsColourGridAnswersAsTheRuleThroughEdits)
{
    std::mt19937 engine(21);
    auto uniform = [&engine](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); };
    // True once in the given number of draws on average, so chance(3) changes about a third of the
    // table.
    auto chance = [&engine](int in) { return std::uniform_int_distribution<int>(0, in - 1)(engine) == 0; };
    int gridded = 0;
    for (int round = 0; round < 30; ++round) {
        GridProbe<QVGradient> g;
        GridProbe<TransparentGradient> t;
        // The stops and the table are a model kept beside the two gradients. Every edit below must
        // be made to the model as well, since the expected answers are computed from it alone.
        std::vector<QXInflectionDesc> stops;
        std::vector<unsigned char> table(size_t(TransparentGradient::DefaulHistogramSize), 255);
        for (size_t k = 0; k < table.size(); ++k)
            if (chance(3))
                table[k] = uint8_t(engine());
        t.SetHistogram(table.data());
        // Mostly gentle ramps over ascending stops; some rounds in any order,
        // with equal, infinite or NaN stops, or steep colours.
        const int n = std::uniform_int_distribution<int>(2, 24)(engine);
        float v = uniform(-10.0f, 0.0f);
        unsigned char c[3] = {128, 128, 128};
        for (int i = 0; i < n; ++i) {
            // An increment of 0 makes two neighbouring stops equal; otherwise they are at least
            // 0.5 apart. Every fifth round drops the ascending order altogether.
            v = round % 5 == 4 ? uniform(-10.0f, 40.0f) : v + (chance(6) ? 0.0f : uniform(0.5f, 4.0f));
            if (round % 7 == 6 && chance(4))
                v = chance(2) ? (chance(2) ? Inf : -Inf) : NaN;
            for (unsigned char& ch : c)
                ch = round % 3 == 2 ? uint8_t(engine()) : uint8_t(ch + std::uniform_int_distribution<int>(-20, 20)(engine));
            stops.push_back(QXInflectionDesc(v, c[0], c[1], c[2], ""));
        }
        for (const QXInflectionDesc& s : stops) {
            g.AddInflection(s);
            t.AddInflection(s);
        }
        for (int edit = 0; edit < 5; ++edit) {
            // Warming comes before the comparison, so a gradient that can have a grid answers from
            // it; those without one are held to the same results.
            Warm(g);
            Warm(t);
            gridded += g.HasGrid() ? 1 : 0;
            // The no-data stop is read from the first gradient and used for both, so an edit has
            // to keep the two the same.
            const QXInflectionDesc& nd = g.GetNoDataDesc();
            std::vector<float> values = {0.0f, -0.0f, NaN, Inf, -Inf, 3e38f, -3e38f, 1e-30f, nd.value,
                                         std::nextafter(nd.value, Inf), std::nextafter(nd.value, -Inf)};
            for (const QXInflectionDesc& s : stops)
                for (float x : {s.value, std::nextafter(s.value, Inf), std::nextafter(s.value, -Inf)})
                    values.push_back(x);
            for (int k = 0; k < 400; ++k)
                values.push_back(uniform(-15.0f, 100.0f));
            for (int k = 0; k < 6; ++k)
                AddBucketEnds(values, uniform(-12.0f, 100.0f));
            for (float x : values) {
                const Rgb rgb = Reference(stops, nd, x, false);
                ASSERT_EQ(SlotColour(g, x), (Rgba8{rgb, 255})) << "round " << round << " edit " << edit << " value " << x;
                ASSERT_EQ(SlotColour(t, x), (Rgba8{rgb, ReferenceAlpha(stops, table, x)}))
                    << "round " << round << " edit " << edit << " value " << x;
            }
            // One edit of those that change what the slots answer.
            const int i = std::uniform_int_distribution<int>(0, int(stops.size()) - 1)(engine);
            switch (edit % 5) {
            case 0: // a stop moved and recoloured through a writable stop
                stops[size_t(i)].value = uniform(-10.0f, 60.0f);
                stops[size_t(i)].green = uint8_t(engine());
                for (QVGradient* s : {static_cast<QVGradient*>(&g), static_cast<QVGradient*>(&t)}) {
                    QXInflectionDesc& d = s->GetInflectionDesc(i);
                    d.value = stops[size_t(i)].value;
                    d.green = stops[size_t(i)].green;
                }
                break;
            case 1: { // a no-data value inside the stops' range, set through a kept reference
                // The references are taken before the gradients are warmed again and written to
                // afterwards. No call on the gradient announces this change, so the next query has
                // to notice it by itself.
                QXInflectionDesc& gnd = g.GetNoDataDesc();
                QXInflectionDesc& tnd = t.GetNoDataDesc();
                Warm(g);
                Warm(t);
                // With ascending stops a quarter step above a stop usually falls inside a segment,
                // where a grid cell would otherwise give a ramp colour.
                gnd.value = tnd.value = stops[size_t(i)].value + 0.25f;
                gnd.red = tnd.red = 7;
                break;
            }
            case 2: // sorted, a stop added, one removed
                std::stable_sort(stops.begin(), stops.end(), QXInflectionComparer);
                g.BackSortInflections();
                t.BackSortInflections();
                // Every stop is overwritten from the sorted model, so the order in which
                // BackSortInflections leaves equal stops cannot make the gradients differ from it.
                for (size_t k = 0; k < stops.size(); ++k) {
                    g.GetInflectionDesc(int(k)) = stops[k];
                    t.GetInflectionDesc(int(k)) = stops[k];
                }
                stops.push_back(QXInflectionDesc(uniform(0.0f, 90.0f), 1, 2, 3, ""));
                g.AddInflection(stops.back());
                t.AddInflection(stops.back());
                break;
            case 3:
                stops.erase(stops.begin() + i);
                g.DeleteInflection(i);
                t.DeleteInflection(i);
                if (stops.size() < 2) {
                    stops.push_back(QXInflectionDesc(95.0f, 9, 9, 9, ""));
                    g.AddInflection(stops.back());
                    t.AddInflection(stops.back());
                }
                break;
            default: { // the whole gradient replaced by a load, and a table entry changed
                GridProbe<TransparentGradient> other;
                other.InitGeoPalette(-5.0f, 80.0f);
                LoadBytes(t, Saved(other));
                // Assignment from a pointer reaches the base class operator through the using
                // declaration in GridProbe; the probe's own implicit operators would hide it.
                g = static_cast<const QVGradient*>(&t);
                stops.assign(5, QXInflectionDesc());
                for (int k = 0; k < 5; ++k)
                    stops[size_t(k)] = t.GetInflectionDesc(k);
                table.assign(size_t(TransparentGradient::DefaulHistogramSize), 255);
                table[10] = 3;
                t.SetHistogramValue(10, 3);
                break;
            }
            }
        }
    }
    // Most of the gradients were queried through a grid.
    EXPECT_GT(gridded, 60);
}

} // namespace
