/*
 * Checks the polygon outlines that QVSymbolB computes from a shape number, a width, a scale and a
 * centre, and then how it draws them. The Outline helpers set up a marker, call Region and return
 * its points as a vector, which the tests compare with hand-worked lists, point counts, symmetry
 * rules and a reference file. Sizes are the width times the scale, and tests cover both extremes:
 * tiny markers that shrink to a dot and ones too large or too near the integer limits to get an
 * outline. The last test goes through Draw and inspects the calls recorded by the device context.
 */
#include "styles/QVSymbol.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

using Points = std::vector<CPoint>;

// Region hands over a block that the caller must release, so the points are copied out first.
// count starts at -1 so that a null block passes only if Region itself set the count to 0.
Points Outline(int shape, int width, double scale, const CPoint* centre)
{
    QVSymbolB marker;
    marker.putLetter(uint16_t(shape));
    marker.putWidth(uint16_t(width));
    int count = -1;
    POINT* block = marker.Region(count, scale, centre);
    Points out;
    if (block)
        out.assign(block, block + count);
    else
        EXPECT_EQ(count, 0);
    // This also runs when Region returned null.
    QVStyle::FreeBuffer(block);
    return out;
}

// Taking the centre by value lets tests pass a temporary. Its address selects the overload above,
// which tests call directly only to pass a null centre.
Points Outline(int shape, int width, double scale = 1.0, CPoint centre = CPoint(0, 0))
{
    return Outline(shape, width, scale, &centre);
}

TEST(MarkerShapes, HandWorkedOutlines)
{
    struct Case {
        int shape, width;
        CPoint centre;
        Points points;
    };
    // The points are compared in order, so the starting corner and direction count too. Shape 1
    // with width 10 around (100, 50) reaches 5 to each side: x from 95 to 105, y from 45 to 55.
    const Case cases[] = {
        {1, 10, {100, 50}, {{95, 45}, {95, 55}, {105, 55}, {105, 45}}},
        {2, 10, {0, 0}, {{-5, 0}, {0, -5}, {5, 0}, {0, 5}}},
        {3, 10, {0, 0}, {{-2, 0}, {0, -5}, {2, 0}, {0, 5}}},
        {4, 12, {0, 0}, {{0, -6}, {3, 6}, {-3, 6}}},
        // q = 3, t = Round(3 sqrt 3) = Round(5.196) = 5
        {5, 12, {0, 0}, {{0, -5}, {6, 5}, {-6, 5}}},
        {6, 12, {0, 0}, {{0, 5}, {6, -5}, {-6, -5}}},
        {7, 12, {0, 0}, {{-2, -6}, {2, -6}, {6, 6}, {-6, 6}}},
        // h = 1, k = 3 div 4 = 0
        {11, 3, {0, 0}, {{1, 0}, {0, 1}, {0, 1}, {-1, 0}, {-1, 0}, {0, -1}, {0, -1}, {1, 0}}},
        {12, 12, {0, 0}, {{0, -3}, {4, -6}, {4, 3}, {0, 6}, {-4, 3}, {-4, -6}}},
        {13, 10, {1, 1}, {{-4, 1}, {1, 1}, {1, -4}, {1, 1}, {6, 1}, {1, 1}, {1, 6}, {1, 1}}},
        {14, 12, {0, 0}, {{6, 2}, {2, 2}, {2, 6}, {-2, 6}, {-2, 2}, {-6, 2},
                          {-6, -2}, {-2, -2}, {-2, -6}, {2, -6}, {2, -2}, {6, -2}}},
        // d = Round(5 / sqrt 2) = Round(3.54) = 4
        {15, 10, {0, 0}, {{4, 4}, {0, 0}, {-4, -4}, {0, 0}, {4, -4}, {0, 0}, {-4, 4}, {0, 0}}},
        {23, 10, {0, 0}, {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}, {-5, -5}, {0, 0}, {-5, -5},
                          {5, 5}, {0, 0}, {-5, 5}, {0, 0}, {5, -5}, {0, 0}}},
        // f = 10 div 5 = 2, g = 1
        {27, 10, {0, 0}, {{0, -5}, {1, -4}, {1, -3}, {5, -2}, {5, -1}, {1, -1}, {1, 3}, {3, 4}, {3, 5}, {1, 5},
                          {0, 5}, {-1, 5}, {-3, 5}, {-3, 4}, {-1, 3}, {-1, -1}, {-5, -1}, {-5, -2}, {-1, -3},
                          {-1, -4}}},
        // h = 14, f = 2, u = 2
        {28, 28, {0, 0}, {{-14, 0}, {-12, -2}, {-6, -2}, {-2, -14}, {2, -14}, {0, -2}, {10, -2}, {12, -4},
                          {14, -4}, {13, -1}, {14, 0}, {13, 1}, {14, 4}, {12, 4}, {10, 2}, {0, 2}, {2, 14},
                          {-2, 14}, {-6, 2}, {-12, 2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outline(c.shape, c.width, 1.0, c.centre), c.points) << "shape " << c.shape;
}

TEST(MarkerShapes, PointCountsFollowTheWidth)
{
    // Width 5 gives m = 8, width 9 gives m = 16.
    struct Case {
        int shape;
        size_t at5, at9;
    };
    // Some counts are fixed and others grow with m. Shape 18 has m + 2 points, 10 and 18; shape 29
    // has 4m + 4, 36 and 68. 31 and 999 both give m points, as numbers past 30 share the fallback
    // outline.
    const Case cases[] = {
        {0, 32, 32},  {1, 4, 4},     {4, 3, 3},    {8, 5, 5},    {9, 6, 6},     {10, 8, 8},   {14, 12, 12},
        {16, 16, 16}, {17, 10, 10},  {18, 10, 18}, {19, 14, 22}, {20, 14, 22},  {21, 16, 24}, {22, 16, 24},
        {23, 13, 13}, {24, 12, 21},  {25, 10, 10}, {26, 12, 18}, {27, 20, 20},  {28, 20, 20}, {29, 36, 68},
        {30, 66, 114}, {31, 8, 16},  {999, 8, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Outline(c.shape, 5).size(), c.at5) << "shape " << c.shape;
        EXPECT_EQ(Outline(c.shape, 9).size(), c.at9) << "shape " << c.shape;
    }
    // Shape 0 has the same 32 points at widths 5 and 9 and only moves to 64 for larger ones.
    EXPECT_EQ(Outline(0, 33).size(), 64u);
}

TEST(MarkerShapes, SmallMarkersAreADot)
{
    // The dot is a square reaching one unit to each side of the centre (10, 20), whatever the
    // shape.
    const Points dot = {{9, 19}, {9, 21}, {11, 21}, {11, 19}};
    for (int shape = 1; shape <= 28; ++shape)
        EXPECT_EQ(Outline(shape, 5, 0.2, CPoint(10, 20)), dot) << shape;  // s = 1
    // Shapes 0, 29 and 30 test the unrounded size.
    for (int shape : {0, 29, 30}) {
        EXPECT_EQ(Outline(shape, 5, 0.2, CPoint(10, 20)), dot) << shape;
        // The size is 5 * 0.3 = 1.5, so these three still give their full outline here.
        EXPECT_EQ(Outline(shape, 5, 0.3, CPoint(10, 20)).size() > 4, true) << shape;  // 1.5 is not small
    }
    EXPECT_EQ(Outline(5, 5, 0.25, CPoint(10, 20)), dot);  // Round(1.25) = 1
    // The fallback answers the centre alone.
    EXPECT_EQ(Outline(31, 5, 0.2, CPoint(10, 20)), (Points{{10, 20}}));
    EXPECT_EQ(Outline(31, 0, 1.0, CPoint(10, 20)), (Points{{10, 20}}));
    // Width 0 also gives the dot, here around the origin.
    EXPECT_EQ(Outline(12, 0, 1.0), (Points{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}));
    // A negative scale is small too.
    EXPECT_EQ(Outline(29, 8, -3.0, CPoint(10, 20)), dot);
}

TEST(MarkerShapes, NullCentreIsTheOrigin)
{
    for (int shape : {0, 5, 17, 29, 30})
        EXPECT_EQ(Outline(shape, 15, 1.0, nullptr), Outline(shape, 15)) << shape;
}

TEST(MarkerShapes, ShapesTwentyNineAndThirtyAreSymmetric)
{
    // Points 0 and k lie on the vertical axis, and point j mirrors point 2k - j: k + 1 pairs with
    // k - 1, and the last point with point 1.
    for (int shape : {29, 30}) {
        const CPoint centre(40, 60);
        const Points p = Outline(shape, 24, 1.5, centre);
        const size_t k = p.size() / 2;
        EXPECT_EQ(p[0].x, centre.x);
        EXPECT_EQ(p[k].x, centre.x);
        for (size_t j = k + 1; j < p.size(); ++j) {
            EXPECT_EQ(p[j].x, 2 * centre.x - p[2 * k - j].x);
            EXPECT_EQ(p[j].y, p[2 * k - j].y);
        }
    }
    // R = 18: the heart's tip at y + 18, the shield from y - 14.4 to y + 14.4.
    EXPECT_EQ(Outline(29, 24, 1.5, CPoint(40, 60))[0], CPoint(40, 78));
    // The ends are rounded: 60 - 14.4 = 45.6 becomes 46, and 60 + 14.4 = 74.4 becomes 74.
    const Points shield = Outline(30, 24, 1.5, CPoint(40, 60));
    EXPECT_EQ(shield[0], CPoint(40, 46));
    EXPECT_EQ(shield[shield.size() / 2], CPoint(40, 74));
}

// Every shape against the independent reference of markers.txt.
TEST(MarkerShapes, MatchTheReferenceOutlines)
{
    // STRAKON_TEST_DATA must be defined by the build as a string holding the data directory.
    std::ifstream in(std::string(STRAKON_TEST_DATA) + "/styles/markers.txt");
    ASSERT_TRUE(in) << "tests/data/styles/markers.txt";
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int shape = 0, width = 0, x = 0, y = 0;
        size_t count = 0;
        double scale = 0;
        // Each line holds shape, width, scale, centre x and y, and the point count, followed by
        // that many x y pairs.
        fields >> shape >> width >> scale >> x >> y >> count;
        Points expected(count);
        for (CPoint& p : expected)
            fields >> p.x >> p.y;
        // A line with too few or unreadable numbers, a blank one included, stops the test here
        // instead of being compared half filled.
        ASSERT_TRUE(fields) << line.substr(0, 40);
        EXPECT_EQ(Outline(shape, width, scale, CPoint(x, y)), expected)
            << "shape " << shape << " width " << width << " scale " << scale;
        ++cases;
    }
    // A file that opens but is empty would otherwise pass without a single comparison.
    EXPECT_GT(cases, 0);
}

TEST(MarkerShapes, RefusesScalesAndCentresBeyondTheDevice)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The last scale makes the size 256.1 * 65536, about 16783770, which is refused. The accepted
    // case below reaches 65535 * 256 = 16776960.
    for (double scale : {nan, inf, -inf, 1e300, 256.1 * 65536 / 5})
        EXPECT_TRUE(Outline(0, 5, scale).empty()) << scale;
    // The size cap is in device units: 65535 at scale 256 is within it.
    EXPECT_EQ(Outline(1, 65535, 256.0).size(), 4u);
    // A centre at the edge of the 32-bit range leaves no room for the points.
    EXPECT_TRUE(Outline(1, 10, 1.0, CPoint(INT_MAX - 3, 0)).empty());
    EXPECT_TRUE(Outline(30, 10, 1.0, CPoint(0, INT_MIN)).empty());
    // Size 10 needs 2 * 10 + 8 = 28 units of room, and 100 are left on both axes.
    EXPECT_EQ(Outline(1, 10, 1.0, CPoint(INT_MAX - 100, INT_MIN + 100)).size(), 4u);
    // The room kept is twice the size and 8 units.
    EXPECT_EQ(Outline(1, 1, 1.0, CPoint(INT_MAX - 10, 0)).size(), 4u);
    // Size 1 needs 2 * 1 + 8 = 10 units, so a centre 10 below INT_MAX is accepted and one 9 below
    // is refused.
    EXPECT_TRUE(Outline(1, 1, 1.0, CPoint(INT_MAX - 9, 0)).empty());
}

TEST(MarkerDraw, OnePolygonWithWhatIsSelected)
{
    QVSymbolB marker(2, 10, 3, 0x0000FF, QVBrush::Solid, 0, OPAQUE, 0x00FF00, 0);
    CDC dc;
    CPen pen;
    CBrush brush;
    // Select fills the pen and brush, and the test puts them on the device itself. Draw then uses
    // whatever is selected there.
    marker.Select(&dc, &pen, &brush);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    const CPoint at(50, 60);
    marker.Draw(&dc, &at);
    ASSERT_EQ(dc.Calls().size(), 3u);
    const DcCall& polygon = dc.Calls()[2];
    EXPECT_EQ(polygon.kind, DcCall::Kind::PolyPolygon);
    EXPECT_EQ(polygon.counts, std::vector<int>{4});
    // This is the shape 2 diamond of width 10, reaching 5 units from (50, 60) in each direction.
    EXPECT_EQ(polygon.points, (Points{{45, 60}, {50, 55}, {55, 60}, {50, 65}}));
    EXPECT_EQ(polygon.pen.style, PS_INSIDEFRAME);
    EXPECT_EQ(polygon.pen.width, 3);
    EXPECT_EQ(polygon.brush.color, 0x00FF00u);

    // A null centre draws around the origin; a null device draws nothing.
    dc.ClearCalls();
    marker.Draw(&dc, nullptr);
    EXPECT_EQ(dc.Calls().at(0).points[0], CPoint(-5, 0));
    marker.Draw(nullptr, &at);
    // No outline, no call.
    dc.ClearCalls();
    const CPoint edge(INT_MAX, 0);
    // A centre at INT_MAX leaves no room for the points, so there is no outline, and Draw must not
    // pass an empty polygon to the device.
    marker.Draw(&dc, &edge);
    EXPECT_TRUE(dc.Calls().empty());
}

} // namespace
