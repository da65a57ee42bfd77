/*
 * Checks the geometry, records, areas and drawing of tunnel and trench sections against points and
 * formulas worked out by hand. Region turns a section's kind, size, scale and centre into a block
 * of float points that the caller must free; Outline wraps that cycle, and ExpectPoints and
 * Shoelace judge the result. Device y grows downwards, so a trench's walls rise from the ground
 * line at 0 to minus the shift. The canBeSmall argument decides whether tiny or negative sizes
 * keep their true shape or are widened to two units. Draw truncates the outline to integer pixels
 * and sends nothing when there is no outline or a coordinate does not fit.
 */
#include "foundation/QVMath.h"
#include "styles/QVProfile.h"
#include "styles/QVStyleList.h"
#include "styles/QVSymbol.h"

#include "tests/styles/StyleTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Bytes;
using testing_support::FileBytes;

namespace {

using FPoints = std::vector<std::pair<double, double>>;

// Copies the block from Region into a vector and releases it, so the tests need not track
// ownership. A refused outline comes back empty, after a check that the count was set to 0. A null
// centre means the origin.
template <class Profile>
FPoints Outline(const Profile& p, double scale, bool canBeSmall, const CPoint* centre = nullptr)
{
    // Starting at -1 shows that Region writes the count even when it refuses.
    int count = -1;
    tagFPoint* block = p.Region(count, scale, centre, canBeSmall);
    FPoints out;
    if (block) {
        for (int i = 0; i < count; ++i)
            out.emplace_back(block[i].x, block[i].y);
    } else {
        EXPECT_EQ(count, 0);
    }
    // This also runs with a null block after a refusal.
    QVStyle::FreeBuffer(block);
    return out;
}

void ExpectPoints(const FPoints& actual, const FPoints& expected, const char* what)
{
    // A fatal assertion leaves this helper before the loop could index past a shorter list; it
    // does not end the calling test.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        // The points are stored as floats, hence a tolerance rather than equality.
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-5) << what << " point " << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-5) << what << " point " << i;
    }
}

// Area of a closed polygon from the cross products of neighbouring points. The modulo joins the
// last point to the first, and the absolute value makes the direction of travel irrelevant. The
// unit square gives 0 + 1 + 1 + 0 = 2, halved to 1. An empty list gives 0 because the loop, and
// with it a modulo by zero, does not run.
double Shoelace(const FPoints& p)
{
    double twice = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        twice += a.first * b.second - b.first * a.second;
    }
    return std::fabs(twice) / 2;
}

// Fixes the pen and brush fields so that a case states just the kind and size.
QVTunnelProfile Tunnel(uint16_t kind, float width, float height)
{
    return QVTunnelProfile(kind, width, height, 1, 0, 0, 0, OPAQUE, 0, 0);
}

QVTrenchProfile Trench(uint16_t kind, float width, float height, float shift)
{
    return QVTrenchProfile(kind, width, height, shift, 1, 0, 0, 0, OPAQUE, 0, 0);
}

TEST(ProfileRecords, TunnelAndTrenchBytes)
{
    // The record is the 2-byte kind, two 4-byte floats, a pen width byte, a 4-byte pen colour,
    // three single bytes for style, hatch and background mode, and two 4-byte colours: 2 + 8 + 1 +
    // 4 + 3 + 8 = 26. Multi-byte values have their low byte first, so 40.0f (0x42200000) appears
    // as 00 00 20 42.
    QVTunnelProfile tunnel(2, 40.0f, 4.5f, 2, 0x00010101, 0, 0, OPAQUE, 0x00808080, 0);
    CMemFile f;
    tunnel.Save(&f);
    const Bytes tunnelBytes = {0x02, 0x00, 0x00, 0x00, 0x20, 0x42, 0x00, 0x00, 0x90, 0x40, 0x02, 0x01, 0x01,
                               0x01, 0x00, 0x00, 0x00, 0x02, 0x80, 0x80, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(FileBytes(f), tunnelBytes);
    EXPECT_EQ(tunnel.getSize(), 26u);

    // The shift is one more float after the height, which makes the record 30 bytes.
    QVTrenchProfile trench(5, 6.0f, 2.5f, -1.0f, 1, 0x00969696, 2, 3, TRANSPARENT, 0x00FFFFFF, 0x00000001);
    CMemFile g;
    trench.Save(&g);
    const Bytes trenchBytes = {0x05, 0x00, 0x00, 0x00, 0xC0, 0x40, 0x00, 0x00, 0x20, 0x40, 0x00, 0x00, 0x80, 0xBF, 0x01,
                               0x96, 0x96, 0x96, 0x00, 0x02, 0x03, 0x01, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(FileBytes(g), trenchBytes);
    EXPECT_EQ(trench.getSize(), 30u);

    QVTunnelProfile t2;
    // Load reads from the current position, which Save left at the end.
    f.SeekToBegin();
    t2.Load(&f);
    EXPECT_TRUE(t2.Compare(&tunnel));
    QVTrenchProfile r2;
    g.SeekToBegin();
    r2.Load(&g);
    EXPECT_TRUE(r2.Compare(&trench));
    EXPECT_EQ(r2.getShift(), -1.0f);
}

TEST(ProfileDefaults, AsConstructed)
{
    QVTunnelProfile tunnel;
    EXPECT_EQ(tunnel.getType(), QVStyle::StyleTunnelProfile);
    EXPECT_EQ(tunnel.getLetter(), 0);
    EXPECT_EQ(tunnel.getWidth(), 5.0f);
    EXPECT_EQ(tunnel.getHeight(), 5.0f);
    EXPECT_EQ(tunnel.getPenWidth(), 1);
    EXPECT_EQ(tunnel.getPenColor(), 0x969696u);
    EXPECT_EQ(tunnel.getBkMode(), 2);
    EXPECT_EQ(tunnel.getForeColor(), 0x808080u);
    EXPECT_EQ(tunnel.getBackColor(), 0u);
    QVTrenchProfile trench;
    EXPECT_EQ(trench.getType(), QVStyle::StyleTrenchProfile);
    EXPECT_EQ(trench.getShift(), 10.0f);
    EXPECT_EQ(trench.getForeColor(), 0xFFFFFFu);
    EXPECT_EQ(trench.getPenColor(), 0x969696u);
}

TEST(TunnelOutline, PointCountsOfTheKinds)
{
    // The default size is 5 by 5, so the counts build on 5 - 1 = 4. Kind 3 has a base count of 8
    // where kind 0 has 32.
    QVTunnelProfile tunnel;
    EXPECT_EQ(Outline(tunnel, 1.0, false).size(), 36u);  // trunc((4/32 + 1) * 32)
    tunnel.putLetter(3);
    EXPECT_EQ(Outline(tunnel, 1.0, false).size(), 12u);  // trunc((4/8 + 1) * 8)
    const QVTunnelProfile arch = Tunnel(QVTunnelProfile::Arch, 40, 20);
    // An arch has 2 * m + 7 points: 2 * 64 + 7 = 135 here and 2 * 71 + 7 = 149 below.
    EXPECT_EQ(Outline(arch, 1.0, false).size(), 135u);  // m = 64
    EXPECT_EQ(Outline(arch, 1.0, true).size(), 149u);   // m = 71
    EXPECT_EQ(Outline(Tunnel(1, 40, 20), 1.0, false).size(), 4u);
}

TEST(TunnelOutline, EllipseAndRectangleByHand)
{
    const CPoint centre(10, 20);
    // Width 6 and height 4 at scale 2 give half sizes 6 and 4 around (10, 20). The order starts at
    // the top right and goes down, left and up.
    const FPoints rect = Outline(Tunnel(1, 6, 4), 2.0, false, &centre);
    ExpectPoints(rect, {{16, 16}, {16, 24}, {4, 24}, {4, 16}}, "rectangle");

    // The ellipse's angle is a float starting at one step.
    const FPoints ellipse = Outline(Tunnel(0, 5, 5), 1.0, false);
    // Adding the float step repeatedly follows the same accumulated rounding as the outline.
    const float step = float(2 * QVMath::Pi / 36);
    float a = step;
    FPoints expected;
    for (int i = 0; i < 36; ++i, a += step)
        expected.emplace_back(std::cos(double(a)) * 2.5, std::sin(double(a)) * 2.5);
    ExpectPoints(ellipse, expected, "ellipse");
    EXPECT_NEAR(ellipse.back().first, 2.5, 1e-5);  // the last point closes at a full turn

    // The finer ellipse starts at angle 0.
    const FPoints finer = Outline(Tunnel(9, 8, 4), 1.0, false);
    // The larger side, 8, sets the count.
    ASSERT_EQ(finer.size(), 15u);  // trunc((7/8 + 1) * 8)
    EXPECT_NEAR(finer[0].first, 4.0, 1e-6);
    EXPECT_NEAR(finer[0].second, 0.0, 1e-6);
}

TEST(TunnelOutline, ArchCorners)
{
    // Half sizes are 20 and 10 and the corner radius is 1.5, so the corner circles are centred at
    // (18.5, -8.5) and (-18.5, -8.5). The right arc takes indices 2 to 65 and the left arc 70 to
    // 132.
    const FPoints p = Outline(Tunnel(2, 40, 20), 1.0, false);
    ASSERT_EQ(p.size(), 135u);
    // (x, top), (W/2 - r, top), 64 arc points, then the four straight corners.
    EXPECT_NEAR(p[0].first, 0, 1e-6);
    EXPECT_NEAR(p[0].second, -10, 1e-6);
    EXPECT_NEAR(p[1].first, 18.5, 1e-6);
    EXPECT_NEAR(p[2].first, 18.5 + 1.5 * std::cos(-QVMath::Pi / 4), 1e-5);
    EXPECT_NEAR(p[2].second, -8.5 + 1.5 * std::sin(-QVMath::Pi / 4), 1e-5);
    ExpectPoints({p[66], p[67], p[68], p[69]}, {{20, -8.5}, {20, 10}, {-20, 10}, {-20, -8.5}}, "straight sides");
    // At angle pi the arc starts where the left side ended, so p[70] repeats p[69].
    ExpectPoints({p[70]}, {{-18.5 - 1.5, -8.5}}, "left arc starts at angle pi");
    ExpectPoints({p[133], p[134]}, {{-18.5, -10}, {0, -10}}, "closing points");
}

// The whole arch, float for float: W, H, r and the step are floats, every
// coordinate (the corner circles' centres included) is computed in double
// and stored as a float.
TEST(TunnelOutline, ArchMatchesItsPointRulesExactly)
{
    struct Case {
        float width, height;
        double scale;
        CPoint centre;
        bool canBeSmall;
        int m;
    };
    // In these cases m follows the unscaled width. With canBeSmall it is the width plus 31, so 40
    // gives 71 and 7 gives 38; without it m is a multiple of 32, so 40 gives 64 and 70 gives 96.
    const Case cases[] = {
        {40, 20, 0.3, CPoint(1234, -567), false, 64},
        {40, 20, 0.3, CPoint(1234, -567), true, 71},
        {70, 30, 1.7, CPoint(-2900, 811), false, 96},
        {7, 9, 2.5, CPoint(5, 5), true, 38},
    };
    for (const Case& c : cases) {
        const double x = float(c.centre.x), y = float(c.centre.y);
        const float W = float(c.width * c.scale), H = float(c.height * c.scale), r = float(1.5 * c.scale);
        const float step = float(QVMath::Pi / 4 / c.m);
        std::vector<float> expected;
        auto add = [&](double px, double py) { expected.push_back(float(px)), expected.push_back(float(py)); };
        // The angle is a float that grows by the float step, so its rounding error builds up point
        // by point. A double angle could break the exact comparison below.
        auto arc = [&](double cx, double cy, float a, int count) {
            for (int i = 0; i < count; ++i, a += step)
                add(cx + std::cos(double(a)) * r, cy + std::sin(double(a)) * r);
        };
        add(x, y - H / 2.0);
        add(x + W / 2.0 - r, y - H / 2.0);
        arc(x + W / 2.0 - r, y - H / 2.0 + r, float(-QVMath::Pi / 4), c.m);
        add(x + W / 2.0, y - H / 2.0 + r);
        add(x + W / 2.0, y + H / 2.0);
        add(x - W / 2.0, y + H / 2.0);
        add(x - W / 2.0, y - H / 2.0 + r);
        // The left arc has one point fewer than the right, which makes the total 2 + m + 4 + (m -
        // 1) + 2 = 2 * m + 7.
        arc(x - W / 2.0 + r, y - H / 2.0 + r, float(QVMath::Pi), c.m - 1);
        add(x - W / 2.0 + r, y - H / 2.0);
        add(x, y - H / 2.0);

        int count = 0;
        tagFPoint* block = Tunnel(QVTunnelProfile::Arch, c.width, c.height).Region(count, c.scale, &c.centre, c.canBeSmall);
        ASSERT_NE(block, nullptr);
        std::vector<float> actual;
        for (int i = 0; i < count; ++i)
            actual.push_back(block[i].x), actual.push_back(block[i].y);
        QVStyle::FreeBuffer(block);
        EXPECT_EQ(count, 2 * c.m + 7);
        EXPECT_EQ(actual, expected) << "width " << c.width << " scale " << c.scale << " canBeSmall " << c.canBeSmall;
    }
}

TEST(ProfileOutline, SmallDimensionsAreDrawnTwoUnitsWide)
{
    // A tunnel of width 0.5: the rectangle x +- 1, y +- 5, unless it may be small.
    ExpectPoints(Outline(Tunnel(0, 0.5f, 10), 1.0, false), {{1, -5}, {1, 5}, {-1, 5}, {-1, -5}}, "narrow tunnel");
    // Allowed to be small, it stays an ellipse, and the larger side gives trunc((9 / 32 + 1) * 32)
    // = 41 points.
    EXPECT_EQ(Outline(Tunnel(0, 0.5f, 10), 1.0, true).size(), 41u);  // the ellipse of d = 10
    ExpectPoints(Outline(Tunnel(2, 10, 0.5f), 1.0, false), {{5, -1}, {5, 1}, {-5, 1}, {-5, -1}}, "flat arch");
    ExpectPoints(Outline(Tunnel(1, 0.5f, 0.5f), 1.0, false), {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}, "tiny");
    ExpectPoints(Outline(Tunnel(1, 0.5f, 0.5f), 1.0, true), {{0.25, -0.25}, {0.25, 0.25}, {-0.25, 0.25}, {-0.25, -0.25}},
                 "tiny, true size");

    // A width or depth of 0.5 is replaced by 2, so the half width becomes 1 and the bottom lies at
    // y = 2. A narrow trench of kind 0 or 3 turns into a rectangle, while a wide but shallow one
    // of kind 2 keeps its V.
    struct Case {
        uint16_t kind;
        float width, height;
        FPoints points;
    };
    // Shift 2 at scale 1; the ground line at y = 0.
    const Case cases[] = {
        {0, 0.5f, 10, {{1, -2}, {1, 0}, {1, 10}, {-1, 10}, {-1, 0}, {-1, -2}}},  // the full depth
        {0, 6, 0.5f, {{3, -2}, {3, 0}, {3, 2}, {-3, 2}, {-3, 0}, {-3, -2}}},
        {7, 0.5f, 0.5f, {{1, -2}, {1, 0}, {1, 2}, {-1, 2}, {-1, 0}, {-1, -2}}},
        {1, 0.5f, 4, {{1, -2}, {1, 0}, {1, 4}, {-1, 4}, {-1, 0}, {-1, -2}}},
        {2, 6, 0.5f, {{3, -2}, {3, 0}, {0, 2}, {-3, 0}, {-3, -2}}},
        {3, 0.5f, 4, {{1, -2}, {1, 0}, {1, 4}, {-1, 4}, {-1, 0}, {-1, -2}}},
        {4, 6, 0.5f, {{3, -2}, {3, 0}, {3, 2}, {-3, 2}, {-3, 0}, {-3, -2}}},  // corners out to rx
    };
    for (const Case& c : cases)
        ExpectPoints(Outline(Trench(c.kind, c.width, c.height, 2), 1.0, false), c.points, "small trench");
}

TEST(TrenchOutline, KindsByHand)
{
    // Width 6, depth 3, walls 2.
    struct Case {
        uint16_t kind;
        FPoints points;
    };
    // The kinds differ in the half width of the bottom, out of 3 at the ground line: kind 1 keeps
    // 3, kind 2 ends in a point, and kinds 3, 4 and 5 use a third, a half and two thirds, which
    // gives 1, 1.5 and 2.
    const Case cases[] = {
        {1, {{3, -2}, {3, 0}, {3, 3}, {-3, 3}, {-3, 0}, {-3, -2}}},
        {2, {{3, -2}, {3, 0}, {0, 3}, {-3, 0}, {-3, -2}}},
        {3, {{3, -2}, {3, 0}, {1, 3}, {-1, 3}, {-3, 0}, {-3, -2}}},
        {4, {{3, -2}, {3, 0}, {1.5, 3}, {-1.5, 3}, {-3, 0}, {-3, -2}}},
        {5, {{3, -2}, {3, 0}, {2, 3}, {-2, 3}, {-3, 0}, {-3, -2}}},
    };
    for (const Case& c : cases)
        ExpectPoints(Outline(Trench(c.kind, 6, 3, 2), 1.0, false), c.points, "trench");

    // The default trench: 2 wall points, 8 on the half ellipse, 2 wall points.
    FPoints expected = {{2.5, -10}, {2.5, 0}};
    // The arc starts at angle 0, repeating the wall's foot at (2.5, 0), and stops one step short
    // of pi, so the left foot is added separately.
    for (int k = 0; k < 8; ++k)
        expected.emplace_back(2.5 * std::cos(k * QVMath::Pi / 8), 2.5 * std::sin(k * QVMath::Pi / 8));
    expected.insert(expected.end(), {{-2.5, 0}, {-2.5, -10}});
    ExpectPoints(Outline(QVTrenchProfile(), 1.0, false), expected, "default trench");
    EXPECT_EQ(Outline(Trench(6, 5, 5, 10), 1.0, false).size(), 12u);  // above 5: rounded too
}

TEST(ProfileArea, FormulasOfTheKinds)
{
    const double pi = QVMath::Pi;
    // Kind 0 is the lower half of a 5 by 5 ellipse, so it reaches down 2.5 and not 5; the walls
    // add 5 * 10.
    EXPECT_DOUBLE_EQ(QVTrenchProfile().Area(), 5 * 5 * pi / 8 + 5 * 10);
    EXPECT_DOUBLE_EQ(QVTunnelProfile().Area(), 5 * 5 * pi / 4);
    // The tunnels listed after kind 0 count as width times height. Sloping trench sides take the
    // mean of ground and bottom width: kind 3 has (6 + 2) / 2 * 3 = 12, kind 4 has (6 + 3) / 2 * 3
    // = 13.5 and kind 5 has (6 + 4) / 2 * 3 = 15.
    struct Case {
        uint16_t kind;
        double tunnel, trench;
    };
    // Width 6, height 3, shift 2 (the walls add 12).
    const Case cases[] = {
        {0, 18 * pi / 4, 18 * pi / 8 + 12}, {1, 18, 18 + 12},       {2, 18, 9 + 12},  {3, 18, 12 + 12},
        {4, 18, 13.5 + 12},                 {5, 18, 15 + 12},       {6, 18, 18 + 12},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Tunnel(c.kind, 6, 3).Area(), c.tunnel) << c.kind;
        EXPECT_DOUBLE_EQ(Trench(c.kind, 6, 3, 2).Area(), c.trench) << c.kind;
    }
}

TEST(ProfileArea, DrawnOutlinesMatchTheAreaWhereItDescribesThem)
{
    // Large sections, so the inscribed polygons and the arch's corners differ
    // from the formula by well under half a percent.
    for (uint16_t kind : {0, 1, 2}) {
        // The ellipse has 299 + 32 = 331 points at this size, and the arch loses just slivers at
        // corners of radius 1.5, out of an area of 54000.
        const QVTunnelProfile t = Tunnel(kind, 300, 180);
        EXPECT_NEAR(Shoelace(Outline(t, 1.0, true)), t.Area(), t.Area() * 0.005) << "tunnel " << kind;
    }
    for (uint16_t kind : {0, 1, 2, 3, 4, 5}) {
        const QVTrenchProfile t = Trench(kind, 300, 180, 40);
        EXPECT_NEAR(Shoelace(Outline(t, 1.0, true)), t.Area(), t.Area() * 0.005) << "trench " << kind;
    }
    // The exact kinds agree to rounding.
    const QVTrenchProfile v = Trench(2, 6, 3, 2);
    // Straight sides leave no approximation: both give 9 + 12 = 21.
    EXPECT_NEAR(Shoelace(Outline(v, 1.0, true)), v.Area(), 1e-9);
}

TEST(ProfileOutline, RefusesWhatCannotBeOutlined)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One non-finite size or scale refuses the whole outline; a point count computed from it could
    // not be converted to an integer.
    for (uint16_t kind : {0, 1, 2, 3}) {
        EXPECT_TRUE(Outline(Tunnel(kind, nan, 5), 1.0, false).empty()) << kind;
        EXPECT_TRUE(Outline(Tunnel(kind, 5, inf), 1.0, true).empty()) << kind;
        EXPECT_TRUE(Outline(Tunnel(kind, 5, 5), std::nan(""), false).empty()) << kind;
    }
    for (uint16_t kind : {0, 1, 2, 3, 9}) {
        EXPECT_TRUE(Outline(Trench(kind, 5, 5, nan), 1.0, false).empty()) << kind;
        EXPECT_TRUE(Outline(Trench(kind, -inf, 5, 1), 1.0, false).empty()) << kind;
        EXPECT_TRUE(Outline(Trench(kind, 5, 5, 1), -std::numeric_limits<double>::infinity(), true).empty());
    }
    // An arch of width in [-31, -30) would need m = 0 arc points: 7 allocated, 8 written.
    EXPECT_TRUE(Outline(Tunnel(2, -30.5f, 5), 1.0, true).empty());
    // Negative sizes that may not be small give negative counts.
    EXPECT_TRUE(Outline(Tunnel(0, -100, -200), 1.0, true).empty());
    // The scaled width is 100 and passes the size check, but the count comes from the unscaled
    // -100.
    EXPECT_TRUE(Outline(Tunnel(2, -100, -5), -1.0, false).empty());  // wS = 100: not small, m = -64
    // A trench of depth in (-8, -3) would write 4 wall points into fewer.
    EXPECT_TRUE(Outline(Trench(0, -10, -5, 1), 1.0, true).empty());
    // A depth that leaves exactly the 4 wall points is fine.
    EXPECT_EQ(Outline(Trench(0, -10, -2.5f, 1), 1.0, true).size(), 4u);
    // When the size may not be small, negative sizes are small: a rectangle.
    EXPECT_EQ(Outline(Tunnel(2, -30.5f, 5), 1.0, false).size(), 4u);
    // The same sizes as the refused trench above, now widened to a fixed six-point rectangle.
    EXPECT_EQ(Outline(Trench(0, -10, -5, 1), 1.0, false).size(), 6u);
    // Above the cap.
    EXPECT_TRUE(Outline(Tunnel(0, 4e6f, 1), 1.0, true).empty());
    // About 2 * 1000000 + 7 points would be needed; the cap lies between that and the 100031
    // accepted below.
    EXPECT_TRUE(Outline(Tunnel(2, 1e6f, 10), 1.0, false).empty());
    // Here the count would not even fit in 32 bits.
    EXPECT_TRUE(Outline(Tunnel(2, 1e10f, 10), 1.0, false).empty());
    EXPECT_TRUE(Outline(Trench(0, 1e7f, 1, 1), 1.0, true).empty());
    EXPECT_EQ(Outline(Tunnel(0, 100000, 1), 1.0, true).size(), 100031u);
}

TEST(ProfileDraw, OnePolygonTruncatedTowardsZero)
{
    CDC dc;
    const CPoint centre(10, 20);
    // With the centre added first, 12.5 and 7.5 become 12 and 7, a span of 5; around the origin
    // 2.5 and -2.5 become 2 and -2, a span of 4. The centre therefore affects the drawn size as
    // well as the place.
    Tunnel(1, 5, 3).Draw(&dc, &centre);
    Tunnel(1, 5, 3).Draw(&dc, nullptr);
    Trench(2, 6, 3, 2).Draw(&dc, nullptr);
    ASSERT_EQ(dc.Calls().size(), 3u);
    EXPECT_EQ(dc.Calls()[0].kind, DcCall::Kind::PolyPolygon);
    EXPECT_EQ(dc.Calls()[0].counts, std::vector<int>{4});
    EXPECT_EQ(dc.Calls()[0].points, (std::vector<CPoint>{{12, 18}, {12, 21}, {7, 21}, {7, 18}}));
    EXPECT_EQ(dc.Calls()[1].points, (std::vector<CPoint>{{2, -1}, {2, 1}, {-2, 1}, {-2, -1}}));
    EXPECT_EQ(dc.Calls()[2].points, (std::vector<CPoint>{{3, -2}, {3, 0}, {0, 3}, {-3, 0}, {-3, -2}}));

    // Nothing for no outline, or for coordinates beyond 32 bits.
    dc.ClearCalls();
    Tunnel(0, std::numeric_limits<float>::quiet_NaN(), 1).Draw(&dc, nullptr);
    // The outline exists here, with finite float points, but a half width of 5e9 does not fit in
    // an int.
    Tunnel(1, 1e10f, 4).Draw(&dc, nullptr);
    Trench(1, 4, 4, 3e38f).Draw(&dc, nullptr);
    // The centre itself fits; adding the half width of 200 takes the right side past the limit.
    const CPoint edge(INT32_MAX, 0);
    Tunnel(1, 400, 4).Draw(&dc, &edge);
    EXPECT_TRUE(dc.Calls().empty());
    // A null device context is ignored.
    Tunnel(1, 4, 4).Draw(nullptr, nullptr);
}

TEST(ProfileCompare, OwnTypeAndEveryField)
{
    QVTunnelProfile a, b;
    QVTrenchProfile trench;
    // Built with the default profile's pen and brush values, so that the type has to decide the
    // comparison.
    QVSymbolB marker(0, 5, 1, 0x969696, 0, 0, OPAQUE, 0x808080, 0);
    EXPECT_TRUE(a.Compare(&b));
    EXPECT_FALSE(a.Compare(&marker));  // equal brush fields, another type
    EXPECT_FALSE(a.Compare(&trench));
    EXPECT_FALSE(trench.Compare(&a));
    b.putHeight(5.5f);
    EXPECT_FALSE(a.Compare(&b));
    QVTrenchProfile deeper;
    deeper.putShift(11);
    EXPECT_FALSE(trench.Compare(&deeper));
    std::unique_ptr<QVStyle> clone(deeper.GetClone());
    EXPECT_TRUE(clone->Compare(&deeper));

    QVStyleList list;
    // The list owns what it is given, so the second, equal profile is deleted and the first one's
    // index returned.
    EXPECT_EQ(list.Add(new QVTunnelProfile), 0);
    EXPECT_EQ(list.Add(new QVTunnelProfile), 0);
    EXPECT_EQ(list.Add(new QVSymbolB(0, 5, 1, 0x969696, 0, 0, OPAQUE, 0x808080, 0)), 1);
    EXPECT_EQ(list.GetCount(), 2);
}

} // namespace
