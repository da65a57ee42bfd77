// The ring module: signed areas and moments over every vertex record, exact
// far from the origin; the two forms of the plain crossing rule against the
// rule's steps; the exact orientation against 128-bit integer arithmetic.
#include "foundation/QVMath.h"
#include "foundation/RingMeasures.h"
#include "tests/ExactArithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
namespace rm = ring_measures;
using testing_support::ExactSide;
using testing_support::ExactTwiceArea;

namespace {

// A star-shaped ring of n vertices around (cx, cy), radii in [r / 2, r],
// counter-clockwise unless reversed.
std::vector<Locator> Star(std::mt19937_64& draw, int n, double cx, double cy, double r, bool reversed = false)
{
    std::uniform_real_distribution<double> radius(r / 2, r);
    std::vector<Locator> ring;
    for (int i = 0; i < n; ++i) {
        const double a = QVMath::PiDouble * (reversed ? n - i : i) / n, d = radius(draw);
        ring.emplace_back(cx + d * std::cos(a), cy + d * std::sin(a));
    }
    return ring;
}

} // namespace

TEST(RingMeasures, SignedAreaOverEveryRecordAndArray)
{
    const std::vector<Locator> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    EXPECT_EQ(rm::SignedArea(square.data(), 4), 4.0);
    const std::vector<Locator> reversed(square.rbegin(), square.rend());
    EXPECT_EQ(rm::SignedArea(reversed.data(), 4), -4.0);
    // The first vertex repeated at the end adds nothing; fewer than three
    // vertices hold no area.
    std::vector<Locator> closed = square;
    closed.push_back(square[0]);
    EXPECT_EQ(rm::SignedArea(closed.data(), 5), 4.0);
    EXPECT_EQ(rm::SignedArea(square.data(), 2), 0.0);
    EXPECT_EQ(rm::SignedArea(square.data(), 0), 0.0);

    LocatorArray plain;
    LocatorZArray withZ;
    LocatorZAArray withZA;
    for (const Locator& p : square) {
        plain.Add(p.x, p.y);
        withZ.Add(p.x, p.y, 100.0 * p.x);
        withZA.Add(p.x, p.y, 7.0f, -3.0f);
    }
    EXPECT_EQ(rm::SignedArea(plain), 4.0);
    EXPECT_EQ(rm::SignedArea(withZ), 4.0);
    EXPECT_EQ(rm::SignedArea(withZA), 4.0);
    EXPECT_EQ(rm::Moments(withZ).Centroid().x, 1.0);
    EXPECT_EQ(rm::Moments(withZA).Centroid().y, 1.0);
}

TEST(RingMeasures, AreasFarFromTheOriginAreExact)
{
    // The shoelace on raw coordinates gives 2.129999876 for this triangle;
    // its exact area is 2.130000002384186 (the doubles nearest the decimals).
    const std::vector<Locator> triangle = {{1e9 + 0.1, 1e9 + 0.3}, {1e9 + 1.7, 1e9 + 0.2}, {1e9 + 1.1, 1e9 + 2.9}};
    const double exact = ExactTwiceArea(triangle, 23) / 2.0;
    EXPECT_NEAR(exact, 2.130000002384186, 1e-15);
    EXPECT_NEAR(rm::SignedArea(triangle.data(), 3), exact, 1e-15 * exact);
    EXPECT_NEAR(QVMath::TriangleArea(triangle[0].x, triangle[0].y, triangle[1].x, triangle[1].y, triangle[2].x,
                                     triangle[2].y),
                exact, 1e-15 * exact);
    LocatorZArray ring;
    for (const Locator& p : triangle)
        ring.Add(p.x, p.y, 0.0);
    EXPECT_NEAR(QVMath::GetAreaOfPolygon(ring), exact, 1e-15 * exact);

    // Random star-shaped rings of a few metres to a few kilometres, far from
    // the origin: every coordinate is an integer once scaled by 2^e (the
    // spacing of doubles just below the offset is 2^-e), so the exact area
    // comes from integers.
    std::mt19937_64 draw(4711);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Offset {
        double at;
        int e;
    };
    double worst = 0.0;
    for (const Offset& o : {Offset{1e9, 23}, Offset{5e6, 30}, Offset{0x1p40, 13}}) {
        for (int k = 0; k < 1000; ++k) {
            const double size = std::pow(10.0, 1.0 + 3.0 * unit(draw));
            const bool reversed = k % 2 == 1;
            const std::vector<Locator> star =
                Star(draw, 3 + k % 40, o.at + size * unit(draw), o.at + size * unit(draw), size, reversed);
            const double expected = ExactTwiceArea(star, o.e) / 2.0;
            const double area = rm::SignedArea(star.data(), int32_t(star.size()));
            ASSERT_EQ(area < 0.0, reversed);
            worst = std::max(worst, std::fabs(area - expected) / std::fabs(expected));
        }
    }
    EXPECT_LT(worst, 1e-12);
}

TEST(RingMeasures, MomentsAndCentroids)
{
    // A triangle's centroid is the mean of its corners; its second moments
    // follow from the midpoint rule, exact for quadratics on a triangle.
    std::mt19937_64 draw(99);
    std::uniform_real_distribution<double> c(-50.0, 50.0);
    for (int k = 0; k < 200; ++k) {
        const std::vector<Locator> t = {{c(draw), c(draw)}, {c(draw), c(draw)}, {c(draw), c(draw)}};
        const rm::RingMoments m = rm::Moments(t.data(), 3);
        const double area = rm::SignedArea(t.data(), 3);
        EXPECT_EQ(m.area, area); // one sum for both
        const Locator centroid = m.Centroid();
        EXPECT_NEAR(centroid.x, (t[0].x + t[1].x + t[2].x) / 3, 1e-9);
        EXPECT_NEAR(centroid.y, (t[0].y + t[1].y + t[2].y) / 3, 1e-9);
        const Locator about(c(draw), c(draw));
        double xx = 0, xy = 0, yy = 0;
        for (int i = 0; i < 3; ++i) {
            const double mx = (t[size_t(i)].x + t[size_t((i + 1) % 3)].x) / 2 - about.x;
            const double my = (t[size_t(i)].y + t[size_t((i + 1) % 3)].y) / 2 - about.y;
            xx += area / 3 * mx * mx;
            xy += area / 3 * mx * my;
            yy += area / 3 * my * my;
        }
        const rm::RingSecondMoments s = rm::SecondMoments(t.data(), 3, about);
        const double scale = std::fabs(area) * 1e4;
        EXPECT_NEAR(s.xx, xx, 1e-11 * scale);
        EXPECT_NEAR(s.xy, xy, 1e-11 * scale);
        EXPECT_NEAR(s.yy, yy, 1e-11 * scale);
    }

    // A rectangle: w h^3 / 12 about its centre; moved to another point, the
    // first moments grow by the area times the shift.
    const std::vector<Locator> rect = {{0, 0}, {20, 0}, {20, 4}, {0, 4}};
    const rm::RingMoments m = rm::Moments(rect.data(), 4);
    EXPECT_EQ(m.area, 80.0);
    EXPECT_EQ(m.Centroid().x, 10.0);
    EXPECT_EQ(m.Centroid().y, 2.0);
    EXPECT_EQ(m.MomentX(Locator(10, 2)), 0.0);
    EXPECT_EQ(m.MomentY(Locator(0, -1)), 80.0 * 3.0);
    const rm::RingSecondMoments s = rm::SecondMoments(rect.data(), 4, Locator(10, 2));
    EXPECT_NEAR(s.xx, 4.0 * 8000.0 / 12.0, 1e-12);
    EXPECT_NEAR(s.yy, 20.0 * 64.0 / 12.0, 1e-12);
    EXPECT_NEAR(s.xy, 0.0, 1e-12);
    // The other way round, every moment changes sign and the centroid stays.
    const std::vector<Locator> back(rect.rbegin(), rect.rend());
    EXPECT_EQ(rm::Moments(back.data(), 4).area, -80.0);
    EXPECT_EQ(rm::Moments(back.data(), 4).Centroid().x, 10.0);
    EXPECT_NEAR(rm::SecondMoments(back.data(), 4, Locator(10, 2)).xx, -4.0 * 8000.0 / 12.0, 1e-12);
    EXPECT_TRUE(std::isnan(rm::Moments(rect.data(), 2).Centroid().x));

    // A 1 cm square far out: the centre half a centimetre from its corner.
    const double x0 = 500000.0, y0 = 10000000.0;
    const std::vector<Locator> small = {{x0, y0}, {x0 + 0.01, y0}, {x0 + 0.01, y0 + 0.01}, {x0, y0 + 0.01}};
    const Locator centre = rm::Moments(small.data(), 4).Centroid();
    EXPECT_NEAR(centre.x - x0, 0.005, 1e-8);
    EXPECT_NEAR(centre.y - y0, 0.005, 1e-8);
}

namespace {

// The plain crossing rule in its written steps: for each i, a = vertex i and
// b = vertex (i + 1) mod n; a vertex equal to the point answers true; an
// edge straddling the line through y counts when x lies left of the
// crossing, formed as each caller's rule forms it.
template <rm::Abscissa form>
bool StepByStepCrossings(const std::vector<Locator>& ring, double x, double y)
{
    const size_t n = ring.size();
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
        const Locator& a = ring[i];
        const Locator& b = ring[(i + 1) % n];
        if (a.x == x && a.y == y)
            return true;
        if ((a.y <= y && b.y > y) || (a.y > y && b.y <= y)) {
            double xi;
            if (form == rm::Abscissa::ProductFirst) {
                xi = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            } else {
                const double t = (y - a.y) / (b.y - a.y);
                xi = a.x + t * (b.x - a.x);
            }
            if (x < xi)
                inside = !inside;
        }
    }
    return inside;
}

} // namespace

TEST(RingMeasures, TheTwoCrossingFormsFollowTheirRules)
{
    // Probes one step of rounding beside points on the edges, where the two
    // forms part, and probes anywhere; vertices and horizontal edges too.
    std::mt19937_64 draw(31);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int apart = 0, probes = 0;
    for (int k = 0; k < 40; ++k) {
        std::vector<Locator> ring = Star(draw, 5 + 7 * k, 0, 0, 100, k % 3 == 0);
        if (k % 4 == 1) // a horizontal edge
            ring[1].y = ring[0].y;
        LocatorArray array;
        for (const Locator& p : ring)
            array.Add(p.x, p.y);
        const int n = int(ring.size());
        for (int q = 0; q < 2000; ++q) {
            const Locator& a = ring[size_t(q % n)];
            const Locator& b = ring[size_t((q + 1) % n)];
            const double t = unit(draw);
            double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
            if (q % 5 == 0)
                x = 240 * unit(draw) - 120, y = 240 * unit(draw) - 120;
            else if (q % 5 == 1)
                x = a.x, y = a.y;
            else
                x = std::nextafter(x, q % 2 ? 1e3 : -1e3);
            const bool product = rm::InsideByCrossings<rm::Abscissa::ProductFirst>(array, x, y);
            const bool ratio = rm::InsideByCrossings<rm::Abscissa::RatioFirst>(array, x, y);
            ASSERT_EQ(product, StepByStepCrossings<rm::Abscissa::ProductFirst>(ring, x, y)) << k << " " << q;
            ASSERT_EQ(ratio, StepByStepCrossings<rm::Abscissa::RatioFirst>(ring, x, y)) << k << " " << q;
            ASSERT_EQ(product, QVMath::PointInPolygon(x, y, array));
            apart += product != ratio;
            ++probes;
        }
    }
    // The forms are two rules, not one: next to the edges they part now and then.
    EXPECT_GT(apart, probes / 1000);
    EXPECT_LT(apart, probes / 5);
    EXPECT_FALSE(rm::InsideByCrossings<rm::Abscissa::RatioFirst>(LocatorArray(), 0.0, 0.0));
}

TEST(RingMeasures, OrientationIsExact)
{
    // Integer coordinates of up to 50 bits, scaled by powers of two (which
    // keeps every sign), with the third point on or beside the line through
    // the first two: the side against 128-bit integer arithmetic.
    std::mt19937_64 draw(2718);
    int decided = 0, onLine = 0;
    for (int k = 0; k < 20000; ++k) {
        const int bits = 10 + k % 41;
        std::uniform_int_distribution<int64_t> coordinate(-(int64_t(1) << bits), int64_t(1) << bits);
        std::uniform_int_distribution<int64_t> nudge(-2, 2);
        const Locator a(double(coordinate(draw)), double(coordinate(draw)));
        const int64_t g = 1 + k % 7;
        const int64_t dx = coordinate(draw) / 8, dy = coordinate(draw) / 8;
        // c = a + (g + 1) (d) shifted by a unit or two: on or next to the line a -> b.
        const Locator b(a.x + double(g * dx), a.y + double(g * dy));
        const Locator c(a.x + double((g + 1) * dx + nudge(draw)), a.y + double((g + 1) * dy + nudge(draw)));
        const int expected = ExactSide(a, b, c, 0);
        for (int e : {0, -40, 300, -300}) {
            const Locator sa(std::ldexp(a.x, e), std::ldexp(a.y, e)), sb(std::ldexp(b.x, e), std::ldexp(b.y, e));
            const Locator sc(std::ldexp(c.x, e), std::ldexp(c.y, e));
            ASSERT_EQ(rm::Orientation(sa, sb, sc), expected) << k << " scaled by 2^" << e;
        }
        onLine += expected == 0;
        ++decided;
    }
    EXPECT_GT(onLine, decided / 40);

    // A third point with a fine x where the line a -> b crosses the y axis:
    // there the differences round, and the rounded sign is sometimes wrong.
    std::uniform_int_distribution<int64_t> big(1, int64_t(1) << 28);
    std::uniform_real_distribution<double> jitter(-1e-9, 1e-9);
    for (int k = 0; k < 20000; ++k) {
        const Locator a(-double(big(draw)), double(big(draw) - (int64_t(1) << 27)));
        const Locator b(double(big(draw)), double(big(draw) - (int64_t(1) << 27)));
        const double t = -a.x / (b.x - a.x) + jitter(draw);
        const Locator c(std::ldexp(std::round(std::ldexp(a.x + t * (b.x - a.x), 30)), -30),
                        std::ldexp(std::round(std::ldexp(a.y + t * (b.y - a.y), 24)), -24));
        ASSERT_EQ(rm::Orientation(a, b, c), ExactSide(a, b, c, 30)) << k;
    }

    // Exact edge points at 2^40 and one rounding step beside them.
    const Locator a(0x1p40 + 8.0, 0x1p40 - 24.0), b(0x1p40 + 8.0 + 3.0 * 0x1p30, 0x1p40 - 24.0 + 5.0 * 0x1p30);
    const Locator mid((a.x + b.x) / 2, (a.y + b.y) / 2);
    EXPECT_EQ(rm::Orientation(a, b, mid), 0);
    EXPECT_EQ(rm::Orientation(a, b, Locator(std::nextafter(mid.x, 0.0), mid.y)), 1);
    EXPECT_EQ(rm::Orientation(a, b, Locator(std::nextafter(mid.x, 1e300), mid.y)), -1);
    EXPECT_EQ(rm::Orientation(b, a, Locator(std::nextafter(mid.x, 1e300), mid.y)), 1);
    // Plain cases, and a point that is not a number.
    EXPECT_EQ(rm::Orientation(0.0, 0.0, 1.0, 0.0, 0.0, 1.0), 1);
    EXPECT_EQ(rm::Orientation(0.0, 0.0, 1.0, 0.0, 0.0, -1.0), -1);
    EXPECT_EQ(rm::Orientation(0.0, 0.0, 1.0, 0.0, 5.0, 0.0), 0);
    EXPECT_EQ(rm::Orientation(0.0, 0.0, 1.0, 0.0, std::nan(""), 1.0), 0);
    EXPECT_EQ(rm::Orientation(0.0, 0.0, 1e300, 1e300, 1.0, 1.0 + 1e-15), 1); // beyond the exact range: rounded
}

TEST(RingMeasures, EdgeByEdgeCrossingsAnswerAsTheWalk)
{
    // Single edges: crossing right, left and beside the point, through it,
    // ending on its line (the end counts as below it), lying on it.
    struct Case {
        double ax, ay, bx, by, x, y;
        int32_t expected;
    };
    const int32_t on = rm::OnBoundary;
    for (const Case& c : {Case{5, -1, 5, 1, 0, 0, 1}, Case{5, 1, 5, -1, 0, 0, 1}, Case{-5, -1, -5, 1, 0, 0, 0},
                          Case{-1, -1, 1, 1, 0.5, 0, 0}, Case{-1, -1, 1, 1, -0.5, 0, 1}, Case{-1, -1, 1, 1, 0, 0, on},
                          Case{3, 0, 4, 5, 0, 0, 1}, Case{3, 5, 3, 0, 0, 0, 1}, Case{3, 0, 4, -5, 0, 0, 0},
                          Case{3, 0, 3, 5, 3, 0, on}, Case{3, 0, 4, -5, 3, 0, on}, Case{3, 0, 4, -5, 2, 0, 0},
                          Case{0, 0, 4, 0, 2, 0, on}, Case{4, 0, 0, 0, 4, 0, on}, Case{0, 0, 4, 0, 5, 0, 0},
                          Case{0, 1, 4, 2, 2, 0, 0}, Case{0, -1, 4, -2, 2, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " -> " << c.bx << "," << c.by << " at " << c.x
                                        << "," << c.y);
        EXPECT_EQ(rm::EdgeCrossingRight(c.ax, c.ay, c.bx, c.by, c.x, c.y), c.expected);
    }

    // Rings on a half-unit grid (many vertices on a query's line, runs of
    // them, repeated vertices, self-crossings) and exact points on edges:
    // the edges' crossings have the parity of the walk's count, and one edge
    // holds the point exactly when the walk finds it on the ring.
    std::mt19937_64 draw(6151);
    std::uniform_int_distribution<int> grid(-12, 12);
    int onRing = 0, inside = 0, probes = 0;
    for (int k = 0; k < 3000; ++k) {
        const int n = 3 + k % 11;
        std::vector<Locator> ring;
        for (int i = 0; i < n; ++i) {
            if (i > 0 && k % 5 == 0 && i % 3 == 0)
                ring.push_back(Locator(grid(draw) / 2.0, ring.back().y)); // a run on one line
            else if (i > 0 && k % 7 == 0 && i % 4 == 0)
                ring.push_back(ring.back()); // a repeated vertex
            else
                ring.emplace_back(grid(draw) / 2.0, grid(draw) / 2.0);
        }
        for (int q = 0; q < 40; ++q) {
            const Locator& a = ring[size_t(q % n)];
            const Locator& b = ring[size_t((q + 1) % n)];
            const Locator p = q % 4 == 0   ? a
                              : q % 4 == 1 ? Locator((a.x + b.x) / 2, (a.y + b.y) / 2)
                                           : Locator(grid(draw) / 4.0, q % 2 ? a.y : grid(draw) / 4.0);
            const int32_t walk = rm::CrossingsRight(ring.data(), n, p.x, p.y);
            int32_t sum = 0;
            bool boundary = false;
            for (int i = 0; i < n; ++i) {
                const Locator& e0 = ring[size_t(i)];
                const Locator& e1 = ring[size_t((i + 1) % n)];
                const int32_t c = rm::EdgeCrossingRight(e0.x, e0.y, e1.x, e1.y, p.x, p.y);
                boundary |= c == on;
                sum += c == 1;
            }
            ASSERT_EQ(boundary, walk == on) << "ring " << k << " probe " << q;
            if (!boundary) {
                ASSERT_EQ(sum % 2, walk % 2) << "ring " << k << " probe " << q;
            }
            onRing += boundary;
            inside += !boundary && sum % 2 == 1;
            ++probes;
        }
    }
    EXPECT_GT(onRing, probes / 5);
    EXPECT_GT(inside, probes / 10);
}
