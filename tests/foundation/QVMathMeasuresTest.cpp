#include "foundation/QVMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>
#include <list>
#include <random>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

LocatorArray Ring(std::initializer_list<std::pair<double, double>> xy)
{
    LocatorArray a;
    for (auto [x, y] : xy)
        a.Add(x, y);
    return a;
}

template <class Array>
std::vector<std::pair<double, double>> Coordinates(const Array& a)
{
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < a.GetCount(); ++i)
        out.emplace_back(a[i].x, a[i].y);
    return out;
}

TEST(QVMathDistances, PointsAndIndexes)
{
    const LocatorZ a(1, 2, 3), b(4, 6, 15);
    EXPECT_EQ(QVMath::Distance2D(a, b), 5.0);
    EXPECT_EQ(QVMath::Distance2DSqr(&a, &b), 25.0);
    EXPECT_EQ(QVMath::Distance3D(a, b), 13.0);
    EXPECT_EQ(QVMath::Distance3DSqr(&a, &b), 169.0);
    EXPECT_EQ(QVMath::Distance2D(Locator(0, 0), LocatorZA(3, 4, 9.0f, 0.0f)), 5.0);

    EXPECT_EQ(QVMath::DistanceI(tagIndex2(1, 1), tagIndex2(4, 5)), 5.0);
    // Differences of 32-bit indexes reach 2^32 - 1; the answer stays exact.
    const tagIndex2 low(INT32_MIN, 0), high(INT32_MAX, 0);
    EXPECT_EQ(QVMath::DistanceI(&low, &high), 4294967295.0);
    EXPECT_EQ(QVMath::DistanceI(tagIndex2(INT32_MIN, INT32_MIN), tagIndex2(INT32_MAX, INT32_MAX)),
              std::sqrt(2.0 * 4294967295.0 * 4294967295.0));
}

TEST(QVMathDistances, SegmentLineAndBox)
{
    const struct {
        double x, y, d, segment, line;
    } cases[] = {
        // Segment (0, 0)-(10, 0).
        {5, 3, -1, 3, 3},
        {13, 4, -1, 5, -1},   // beyond the end (10, 0): to the end; no foot
        {12, 1, -1, std::sqrt(5.0), -1},
        {-3, -4, -1, 5, -1},
        {20, 0, 1, 2, 2},     // quick reject: d + 1 without measuring
        {5, 30, 1, 2, 2},
        {5, 0.5, 1, 0.5, 0.5}, // within d: a true distance
        {7, 0, -1, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(QVMath::DistanceToSegment(0, 0, 10, 0, c.x, c.y, c.d), c.segment)
            << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(QVMath::DistanceToLineS(0, 0, 10, 0, c.x, c.y, c.d), c.line)
            << c.x << "," << c.y;
    }
    const Locator e(2, 2), p(5, 6);
    EXPECT_EQ(QVMath::DistanceToSegment(&e, &e, &p, -1), 5.0);
    EXPECT_EQ(QVMath::DistanceToLineS(&e, &e, &p, -1), -1.0);

    const Box2D box(0, 0, 10, 10);
    EXPECT_EQ(QVMath::DistanceToBox(box, 10, 4), 0.0);
    EXPECT_EQ(QVMath::DistanceToBox(box, -3, 4), 3.0);
    EXPECT_EQ(QVMath::DistanceToBox(box, Locator(13, 14)), 5.0);
    EXPECT_EQ(QVMath::DistanceToBox(box, 5, -2), 2.0);
}

// For points on a slanted line a height formed from the three squared sides
// rounds below zero; the distance must be 0 or nearly, never NaN.
TEST(QVMathDistances, DistanceToLineSOfPointsOnTheLineIsNotNaN)
{
    int negative = 0;
    for (int i = 1; i < 1000; ++i) {
        const double t = i / 1000.0;
        const double x1 = 0.1, y1 = 0.3, x2 = 7.7, y2 = 3.9;
        const double x = x1 + t * (x2 - x1), y = y1 + t * (y2 - y1);
        const double a = (x - x1) * (x - x1) + (y - y1) * (y - y1);
        const double b = (x - x2) * (x - x2) + (y - y2) * (y - y2);
        const double c = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
        if (2 * (a * b + c * a + c * b) - c * c - a * a - b * b < 0)
            ++negative;
        const double d = QVMath::DistanceToLineS(x1, y1, x2, y2, x, y, -1);
        ASSERT_FALSE(std::isnan(d)) << t;
        EXPECT_LT(d, 1e-6);
        EXPECT_GE(d, 0.0);
    }
    EXPECT_GT(negative, 0);
}

// A reference for the segment distances in binary128 arithmetic (113 bits):
// the differences of the doubles are exact in it (or, for exponents more
// than 59 apart, rounded by 2^-113 relative) and the rest adds a few such
// roundings, so that its rounding to double is the correctly rounded
// distance save within about 2^-110 of a rounding boundary. line: -1 where
// the foot falls outside the segment.
using Quad = __float128;

Quad QuadRoot(Quad v)
{
    if (v <= 0)
        return 0;
    Quad r = std::sqrt(static_cast<long double>(v));
    for (int i = 0; i < 2; ++i)
        r = (r + v / r) / 2;
    return r;
}

struct Reference {
    double segment, line;
    double length, sides; // sqrt(c) and a + b + c
};

Reference ReferenceDistances(double x1, double y1, double x2, double y2, double x, double y)
{
    const Quad dx = Quad(x2) - x1, dy = Quad(y2) - y1, px = Quad(x) - x1, py = Quad(y) - y1;
    const Quad qx = Quad(x) - x2, qy = Quad(y) - y2;
    const Quad a = px * px + py * py, b = qx * qx + qy * qy;
    const Quad c = dx * dx + dy * dy, t = px * dx + py * dy;
    const double length = double(QuadRoot(c)), sides = double(a + b + c);
    const double toFirst = double(QuadRoot(a));
    if (c == 0)
        return {toFirst, -1.0, length, sides};
    if (t < 0)
        return {toFirst, -1.0, length, sides};
    if (t > c)
        return {double(QuadRoot(b)), -1.0, length, sides};
    const Quad cross = dx * py - dy * px;
    const double height = double((cross < 0 ? -cross : cross) / QuadRoot(c));
    return {height, height, length, sides};
}

// A segment far shorter than the point's distance: the squared sides to its
// ends round to the same value, so their comparison cannot tell where the
// foot falls, and the line through the ends, formed from products of
// coordinates, cancels to nothing. The point measures to the nearer end.
TEST(QVMathDistances, ShortSegmentsMeasureToTheNearerEnd)
{
    const double tiny = 6e-16;
    const struct {
        double x1, y1, x2, y2, x, y;
    } cases[] = {
        {10, 0, 10, tiny, 5, 100},      // beyond the second end
        {10, tiny, 10, 0, 5, 100},      // the ends swapped
        {10, 0, 10, tiny, 5, -100},     // before the first end
        {10, 0, 10, tiny, 10, 100},     // on the line beyond the end
        {10, 0, 10, tiny, 5, tiny / 2}, // the foot on the segment
        {10, 0, 10, tiny, 5, 0},        // the foot on the first end
        {10, 0, 10, 0, 5, 100},         // one point
        {10, 0, 10 + 1e-300, 1e-300, 5, 100},
        {10, 0, 10, 1e-320, 5, 100}, // a subnormal length
        {0, 0, 1e-300, 0, 2e-300, 1e-300},
        {1e15, -1e15, 1e15, -1e15 + 0.125, 1e15 - 4, -1e15 + 1e9},
        {-1e300, 1e300, -1e300, 1e300 + 1e284, -1e300 + 3e299, 1e300 - 2e299},
    };
    for (const auto& c : cases) {
        const Reference r = ReferenceDistances(c.x1, c.y1, c.x2, c.y2, c.x, c.y);
        EXPECT_EQ(QVMath::DistanceToSegment(c.x1, c.y1, c.x2, c.y2, c.x, c.y, -1.0), r.segment)
            << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2 << " " << c.x << " " << c.y;
        EXPECT_EQ(QVMath::DistanceToLineS(c.x1, c.y1, c.x2, c.y2, c.x, c.y, -1.0), r.line)
            << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2 << " " << c.x << " " << c.y;
    }
    EXPECT_EQ(QVMath::DistanceToSegment(10, 0, 10, tiny, 5, 100, -1.0), std::sqrt(10025.0));
    EXPECT_EQ(QVMath::DistanceToLineS(10, 0, 10, tiny, 5, 100, -1.0), -1.0);
    EXPECT_EQ(QVMath::DistanceToSegment(10, 0, 10, tiny, 5, tiny / 2, -1.0), 5.0);
    // A point within d of an end along both axes is measured; one more than
    // d beyond both ends along an axis answers d + 1.
    EXPECT_EQ(QVMath::DistanceToSegment(10, 0, 10, tiny, 5, 100, 101.0), std::sqrt(10025.0));
    EXPECT_EQ(QVMath::DistanceToSegment(10, 0, 10, tiny, 5, 100, 4.0), 5.0);
}

// Random segments and points at many scales and offsets, a quarter of the
// points within rounding of the segment's line. Both distances lie within
// 2^-46 (relative) of the true ones, save the plain heights taken for a foot
// on the segment with the point not far against it (a + b + c <= 16 c): a
// DistanceToSegment within 2^-46 of the segment's length, the square of a
// DistanceToLineS within 2^-46 (a + b + c) of the true square. DistanceToLineS
// answers -1 exactly where the true foot falls outside.
TEST(QVMathDistances, SegmentDistancesStayWithinRoundingOfTheTrueOnes)
{
    const struct {
        double cx, cy, spread, length;
    } scenes[] = {
        {0, 0, 1, 1},
        {5e6, -3e6, 1e3, 1e3},
        {1e9, 1e9, 10, 1e-6},
        {3, 4, 100, 1e-15},
        {-2e14, 7e13, 1e6, 1e6},
        {0, 0, 1, 0x1p-150},
        {1e300, -1e300, 1e299, 1e280},
        {0, 0, 1e-200, 1e-150},
        {0, 0, 1e-300, 1e-305},
        {0, 0, 100, 1000}, // long segments, points near them
    };
    const double bound = 0x1p-46;
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    int absolute = 0;
    for (const auto& s : scenes) {
        for (int i = 0; i < 4000; ++i) {
            const double x1 = s.cx + u(rng) * s.spread, y1 = s.cy + u(rng) * s.spread;
            const double x2 = x1 + u(rng) * s.length, y2 = y1 + u(rng) * s.length;
            double x = s.cx + u(rng) * s.spread, y = s.cy + u(rng) * s.spread;
            if (i % 4 == 0) {
                const double t = (u(rng) + 1) / 2;
                x = x1 + t * (x2 - x1) + u(rng) * s.length * 1e-9;
                y = y1 + t * (y2 - y1);
            }
            const Reference r = ReferenceDistances(x1, y1, x2, y2, x, y);
            const double segment = QVMath::DistanceToSegment(x1, y1, x2, y2, x, y, -1.0);
            const double line = QVMath::DistanceToLineS(x1, y1, x2, y2, x, y, -1.0);
            // The true sides decide near 16 c as the rounded ones do, save
            // in a band of a few units of 2^-53 that a small margin covers.
            const bool near = r.line >= 0 && r.sides <= 16.001 * r.length * r.length;
            absolute += near;
            const double segmentError = std::fabs(segment - r.segment);
            if (near)
                ASSERT_LE(segmentError, bound * std::max(r.segment, r.length))
                    << std::hexfloat << x1 << " " << y1 << " " << x2 << " " << y2 << " " << x << " " << y;
            else
                ASSERT_LE(segmentError, bound * r.segment)
                    << std::hexfloat << x1 << " " << y1 << " " << x2 << " " << y2 << " " << x << " " << y;
            if (r.line < 0) {
                ASSERT_EQ(line, -1.0) << std::hexfloat << x1 << " " << y1 << " " << x2 << " " << y2 << " " << x << " "
                                      << y;
            } else if (near && std::fabs(line - r.line) > bound * r.line) {
                // Squares in binary128: the difference of the two squares.
                const Quad square = Quad(line) * line, trueSquare = Quad(r.line) * r.line;
                const Quad off = square > trueSquare ? square - trueSquare : trueSquare - square;
                ASSERT_LE(double(off), bound * r.sides)
                    << std::hexfloat << x1 << " " << y1 << " " << x2 << " " << y2 << " " << x << " " << y;
            } else {
                ASSERT_LE(std::fabs(line - r.line), bound * r.line)
                    << std::hexfloat << x1 << " " << y1 << " " << x2 << " " << y2 << " " << x << " " << y;
            }
        }
    }
    EXPECT_GT(absolute, 4000); // the plain heights near the segment were tried
}

TEST(QVMathAreas, TrianglesRingsAndSides)
{
    EXPECT_EQ(QVMath::TriangleArea(0, 0, 4, 0, 0, 3), 6.0);
    const LocatorZ a(0, 0, 0), b(0, 3, 0), c(4, 0, 0);
    EXPECT_EQ(QVMath::TriangleArea(&a, &b, &c), 6.0);

    LocatorZArray square;
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
        square.Add(x, y, 0);
    EXPECT_EQ(QVMath::GetAreaOfPolygon(square), 1.0);
    square.Add(0, 0, 0); // the first point repeated
    EXPECT_EQ(QVMath::GetAreaOfPolygon(square), 1.0);
    LocatorZArray two;
    two.Add(0, 0, 0);
    two.Add(5, 5, 0);
    EXPECT_EQ(QVMath::GetAreaOfPolygon(two), 0.0);

    EXPECT_EQ(QVMath::CheckLine(0, 1, 0, 0, 1, 0), 1);
    EXPECT_EQ(QVMath::CheckLine(0, -1, 0, 0, 1, 0), -1);
    EXPECT_EQ(QVMath::CheckLine(2, 0, 0, 0, 1, 0), 0);
    EXPECT_EQ(QVMath::CheckLine(std::nan(""), 0, 0, 0, 1, 0), 0);
    EXPECT_EQ(QVMath::CheckLine(LocatorZ(0, 1, 0), LocatorZ(), LocatorZ(1, 0, 0)), 1);
}

// The integer form is exact over the whole 32-bit range, where the products
// of differences need 66 bits.
TEST(QVMathAreas, IntegerCheckLineDoesNotOverflow)
{
    const struct {
        tagPOINT p, n1, n2;
        int32_t side;
    } cases[] = {
        {{0, 1}, {0, 0}, {1, 0}, 1},
        {{INT32_MIN, INT32_MAX}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, 1},
        {{INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MAX}, -1},
        {{INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}, {0, 0}, 0},
        {{INT32_MAX, INT32_MAX - 1}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVMath::CheckLine(&c.p, &c.n1, &c.n2), c.side) << c.p.x << "," << c.p.y;
    const tagPOINT A{0, 0}, B{INT32_MAX, 0}, C{0, INT32_MAX}, inside{1000, 1000},
        outside{INT32_MAX, INT32_MAX};
    EXPECT_TRUE(QVMath::PointInTriangle(&inside, &A, &B, &C));
    EXPECT_FALSE(QVMath::PointInTriangle(&outside, &A, &B, &C));
}

TEST(QVMathPointTests, SegmentBoxAndTriangle)
{
    EXPECT_TRUE(QVMath::PointInSegment(0, 0, 4, 2, 2, 1));
    EXPECT_FALSE(QVMath::PointInSegment(0, 0, 4, 2, 6, 3)); // on the line, beyond the end
    EXPECT_TRUE(QVMath::PointInSegment(3, 0, 3, 5, 3, 5));
    EXPECT_TRUE(QVMath::PointInSegment(0, 7, 5, 7, 2.5, 7));
    EXPECT_FALSE(QVMath::PointInSegment(0, 0, 4, 2, 2, 1.0000001));
    const LocatorZ e1(0, 0, 0), e2(3, 3, 0), mid(1, 1, 9);
    EXPECT_TRUE(QVMath::PointInSegment(&e1, &e2, &mid));

    const QXBox box(0, 0, 1, 1, 5, 6);
    EXPECT_TRUE(QVMath::PointInBox(1, 0, &box));
    EXPECT_FALSE(QVMath::PointInBox(1.5, 0, &box));
    EXPECT_FALSE(QVMath::PointInBox(0, 0, nullptr));

    const LocatorZ A(0, 0, 0), B(4, 0, 0), C(0, 4, 0), centroid(4.0 / 3, 4.0 / 3, 0);
    EXPECT_TRUE(QVMath::PointInTriangle(A, A, B, C));
    EXPECT_TRUE(QVMath::PointInTriangle(B, A, B, C));
    EXPECT_FALSE(QVMath::PointInTriangle(C, A, B, C));
    EXPECT_TRUE(QVMath::PointInTriangle(centroid, A, B, C));
    EXPECT_TRUE(QVMath::PointInTriangle(&centroid, &A, &C, &B)); // the other orientation
    EXPECT_TRUE(QVMath::PointInTriangle(2, 0, 0, 0, 4, 0, 0, 4)); // on an edge
    EXPECT_FALSE(QVMath::PointInTriangle(3, 3, 0, 0, 4, 0, 0, 4));
    EXPECT_FALSE(QVMath::PointInTriangle(-1, 1, 0, 0, 4, 0, 0, 4));
}

TEST(QVMathPointTests, PolygonCircleAndSphere)
{
    const LocatorArray square = Ring({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    const struct {
        double x, y;
        bool inside;
    } cases[] = {
        {2, 2, true},   {5, 2, false}, {4, 4, true}, {0, 0, true},  // vertices are inside
        {2, 0, true},   {2, 4, false},                              // bottom edge in, top edge out
        {0, 2, true},   {4, 2, false},                              // left edge in, right edge out
        {-1, 2, false}, {2, -1e-9, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVMath::PointInPolygon(c.x, c.y, square), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(QVMath::PointInPolygon(0, 0, LocatorArray()));
    // A concave ring, closed or not.
    const LocatorArray u = Ring({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}});
    EXPECT_TRUE(QVMath::PointInPolygon(Locator(0.5, 2), u));
    EXPECT_FALSE(QVMath::PointInPolygon(Locator(1.5, 2), u));
    EXPECT_FALSE(QVMath::PointInPolygon(Locator(1.5, 2), u, Box2D(0, 0, 1, 1)));
    EXPECT_TRUE(QVMath::PointInPolygon(Locator(0.5, 0.5), u, Box2D(0, 0, 3, 3)));

    const Locator centre(1, 1);
    EXPECT_TRUE(QVMath::PointInCircle(centre, centre, 0));
    EXPECT_FALSE(QVMath::PointInCircle(Locator(1, 1.0000001), centre, 0));
    EXPECT_FALSE(QVMath::PointInCircle(centre, centre, -1));
    EXPECT_TRUE(QVMath::PointInCircle(Locator(4, 5), centre, 5));
    EXPECT_FALSE(QVMath::PointInCircle(Locator(5, 5), centre, 5));
    EXPECT_TRUE(QVMath::PointInSphere(LocatorZ(1, 2, 2), LocatorZ(), 3));
    EXPECT_FALSE(QVMath::PointInSphere(LocatorZ(2, 2, 2), LocatorZ(), 3));
    EXPECT_FALSE(QVMath::PointInSphere(LocatorZ(), LocatorZ(), -0.5));
}

TEST(QVMathIntersections, SegmentsAndLines)
{
    const Locator a(0, 0), b(4, 4), c(0, 4), d(4, 0), e(8, 8), f(2, 2), g(6, 6);
    double x = -1, y = -1;
    EXPECT_TRUE(QVMath::IntersectSection(&a, &b, &c, &d, x, y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    // Sharing only an end point.
    EXPECT_TRUE(QVMath::IntersectSection(&a, &b, &b, &d, x, y));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 4);
    // Collinear overlapping segments are parallel: false, nothing written.
    x = y = -1;
    EXPECT_FALSE(QVMath::IntersectSection(&a, &b, &f, &g, x, y));
    EXPECT_EQ(x, -1);
    const Locator h(4, 8), k(8, 4), far1(10, 2), far2(11, 1); // all on the line x + y = 12
    EXPECT_FALSE(QVMath::IntersectSectionCheck(&a, &f, &h, &k));
    EXPECT_FALSE(QVMath::IntersectSectionLineCheck(&a, &b, &h, &k)); // the line is met at (6, 6)
    EXPECT_FALSE(QVMath::IntersectSectionCheck(&a, &e, &far1, &far2));
    EXPECT_TRUE(QVMath::IntersectSectionLineCheck(&a, &e, &far1, &far2));
    EXPECT_TRUE(QVMath::IntersectSectionLine(&a, &e, &far1, &far2, x, y));
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 6);

    const Box2D box(1, 1, 3, 3);
    const Locator out1(0, 2), out2(5, 2), out3(0, 0), out4(0.5, 5);
    EXPECT_TRUE(QVMath::IntersectSectionBoxCheck(&out1, &out2, &box));
    EXPECT_FALSE(QVMath::IntersectSectionBoxCheck(&out3, &out4, &box));
    EXPECT_TRUE(QVMath::IntersectSectionBoxCheck(&f, &out4, &box)); // an end inside
    EXPECT_FALSE(QVMath::IntersectSectionBoxCheck(&f, &out4, nullptr));
}

TEST(QVMathIntersections, Extents)
{
    const Box2D a(0, 0, 1, 1), touching(1, 0, 2, 1), apart(1.5, 0, 2, 1);
    EXPECT_TRUE(QVMath::IntersectBox2D(&a, &touching));
    EXPECT_FALSE(QVMath::IntersectBox2D(&a, &apart));
    EXPECT_FALSE(QVMath::IntersectBox2D(&a, static_cast<const Box2D*>(nullptr)));
    const QXBox2d4 f(0.5f, 0.5f, 3, 3);
    EXPECT_TRUE(QVMath::IntersectBox2D(&a, &f));
    const QXBox s(0, 0, 1, 1, 0, 1), above(0, 0, 1, 1, 1, 2), higher(0, 0, 1, 1, 1.5, 2);
    EXPECT_TRUE(QVMath::IntersectBox3D(&s, &above));
    EXPECT_FALSE(QVMath::IntersectBox3D(&s, &higher));
    const QXBox4 f4(0, 0, 1, 1, -1, -0.5f);
    EXPECT_FALSE(QVMath::IntersectBox3D(&s, &f4));
    EXPECT_FALSE(QVMath::IntersectBox3D(nullptr, &f4));
}

TEST(QVMathIntersections, BoxAgainstRingCircleAndSphere)
{
    const LocatorArray triangle = Ring({{0, 0}, {10, 0}, {0, 10}});
    EXPECT_TRUE(QVMath::IntersectBoxPolygon(Box2D(1, 1, 2, 2), triangle));    // box inside
    EXPECT_TRUE(QVMath::IntersectBoxPolygon(Box2D(-5, -5, 20, 20), triangle)); // ring inside
    EXPECT_TRUE(QVMath::IntersectBoxPolygon(Box2D(4, -1, 6, 0.5), triangle));  // edges cross
    EXPECT_TRUE(QVMath::IntersectBoxPolygon(Box2D(-1, 4, 0.5, 6), triangle));
    EXPECT_FALSE(QVMath::IntersectBoxPolygon(Box2D(6, 6, 8, 8), triangle));
    EXPECT_FALSE(QVMath::IntersectBoxPolygon(Box2D(1, 1, 2, 2), triangle, Box2D(5, 5, 6, 6)));
    // A box crossed by an edge with all its corners outside and no ring point in it.
    const LocatorArray sliver = Ring({{-10, 1.5}, {10, 1.4}, {10, 1.6}});
    EXPECT_TRUE(QVMath::IntersectBoxPolygon(Box2D(0, 1, 1, 2), sliver));

    const Box2D box(0, 0, 10, 10);
    EXPECT_TRUE(QVMath::IntersectBoxCircle(box, Locator(5, 5), 0));
    EXPECT_TRUE(QVMath::IntersectBoxCircle(box, Locator(-3, 5), 3));
    EXPECT_FALSE(QVMath::IntersectBoxCircle(box, Locator(-3, 5), 2.9));
    EXPECT_FALSE(QVMath::IntersectBoxCircle(box, Locator(13, 14), 4.9)); // inside the square, off the disc
    EXPECT_TRUE(QVMath::IntersectBoxCircle(box, Locator(13, 14), 5));
    EXPECT_FALSE(QVMath::IntersectBoxCircle(box, Locator(5, 5), -1));

    const QXBox cube(0, 0, 10, 10, 0, 10);
    EXPECT_TRUE(QVMath::IntersectBoxSphere(cube, LocatorZ(5, 5, 5), 1));
    EXPECT_TRUE(QVMath::IntersectBoxSphere(cube, LocatorZ(5, 5, 12), 2));
    EXPECT_FALSE(QVMath::IntersectBoxSphere(cube, LocatorZ(5, 5, 12), 1.5));
    EXPECT_FALSE(QVMath::IntersectBoxSphere(cube, LocatorZ(5, 5, 5), -1));
    // The three-projection test passes a corner of the bounding cube that the
    // sphere itself misses: (13, 13, 13) is sqrt(27) = 5.2 from the corner.
    EXPECT_TRUE(QVMath::IntersectBoxSphere(cube, LocatorZ(13, 13, 13), 4.3));
    EXPECT_FALSE(QVMath::IntersectBoxSphere(cube, LocatorZ(13, 13, 13), 4.2));
}

// ---- Line thinning

TEST(Screening, WorkedExamples)
{
    using Pts = std::vector<std::pair<double, double>>;
    const struct {
        Pts in;
        double maxDist;
        Pts out;
    } cases[] = {
        {{{0, 0}, {5, 1}, {10, 0}}, 10, {{0, 0}, {10, 0}}},
        {{{0, 0}, {4, 0}, {4, 4}, {0, 0}}, 10, {{0, 0}, {4, 4}, {0, 0}}},
        {{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}, 0.5, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}},
        {{{0, 0}, {4, 0}, {-2, 1}, {10, 10}}, 1, {{0, 0}, {4, 0}, {10, 10}}},
        // Two vertices, or three whose first and last coincide: unchanged.
        {{{0, 0}, {9, 9}}, 1, {{0, 0}, {9, 9}}},
        {{{0, 0}, {5, 5}, {1e-4, 0}}, 100, {{0, 0}, {5, 5}, {1e-4, 0}}},
        // The first split needs more than maxDist; a refinement keeps a vertex
        // at exactly maxDist ((5, 2) is 2 from the line of its span).
        {{{0, 0}, {5, 2}, {10, 0}}, 2, {{0, 0}, {10, 0}}},
        {{{0, 0}, {5, 2}, {10, 0}, {20, 10}, {30, 0}}, 2, {{0, 0}, {5, 2}, {10, 0}, {20, 10}, {30, 0}}},
        {{{0, 0}, {5, 2}, {10, 0}, {20, 10}, {30, 0}}, 2.5, {{0, 0}, {10, 0}, {20, 10}, {30, 0}}},
    };
    for (const auto& c : cases) {
        LocatorArray a;
        for (auto [x, y] : c.in)
            a.Add(x, y);
        a.Screening(c.maxDist);
        EXPECT_EQ(Coordinates(a), c.out) << c.in.size() << " vertices, maxDist " << c.maxDist;
    }
}

TEST(Screening, ZAndAttributesTravelWithTheirVertices)
{
    LocatorZAArray za;
    za.Add(0, 0, 1.0f, 10.0f);
    za.Add(5, 2.4, 2.0f, 20.0f);
    za.Add(10, 5, 3.0f, 30.0f);
    za.Add(20, 5, 4.0f, 40.0f);
    za.Screening(1);
    ASSERT_EQ(za.GetCount(), 3);
    EXPECT_EQ(za[1].z, 3.0f);
    EXPECT_EQ(za[1].a, 30.0f);
    LocatorZArray z;
    z.Add(0, 0, 7);
    z.Add(1, 0.5, 8);
    z.Add(2, 0, 9);
    z.Screening(0.1);
    EXPECT_EQ(z.GetCount(), 3);
    EXPECT_EQ(z[2].z, 9);
}

// Long lines must not exhaust the stack: collinear points at a negative
// maxDist split once per vertex (a split tree as deep as the line is long).
TEST(Screening, LongLinesNeedNoRecursion)
{
    LocatorArray level;
    for (int i = 0; i < 5000; ++i)
        level.Add(i, 0.0);
    level.Screening(-0.5);
    EXPECT_EQ(level.GetCount(), 5000);

    const int n = 200000;
    LocatorArray straight;
    straight.Reserve(n);
    for (int i = 0; i < n; ++i)
        straight.Add(i, 2.0 * i);
    LocatorArray copy = straight;
    copy.Screening(-1.0); // every vertex kept at once
    EXPECT_EQ(copy.GetCount(), n);
    copy = straight;
    copy.Screening(0.25); // a collinear line thins to its ends
    EXPECT_EQ(Coordinates(copy),
              (std::vector<std::pair<double, double>>{{0, 0}, {n - 1.0, 2.0 * (n - 1)}}));

    LocatorArray zigzag;
    for (int i = 0; i < 4000; ++i)
        zigzag.Add(i, (i % 2) * 0.5 + i * 1e-3);
    zigzag.Screening(0.0);
    EXPECT_EQ(zigzag.GetCount(), 4000);
}

// The thinning rule written as the plain recursion over a list of kept
// indexes: the explicit stack must keep exactly the same vertices, ties,
// feet beyond a span's ends and closed lines included.
void RefineSpan(const LocatorArray& v, double maxDist, std::list<int>& kept,
                std::list<int>::iterator first, std::list<int>::iterator last)
{
    const int i1 = *first, i2 = *last;
    if (i2 - i1 < 2)
        return;
    int winner = i1 + 1;
    double best = -2.0;
    for (int i = i1 + 1; i < i2; ++i) {
        const double d = QVMath::DistanceToLineS(v[i2].x, v[i2].y, v[i1].x, v[i1].y, v[i].x, v[i].y, -1.0);
        if (d > best)
            best = d, winner = i;
    }
    if (best < maxDist)
        return;
    const auto middle = kept.insert(last, winner);
    RefineSpan(v, maxDist, kept, first, middle);
    RefineSpan(v, maxDist, kept, middle, last);
}

std::vector<int> ScreeningByRecursion(const LocatorArray& v, double maxDist)
{
    const int n = v.GetCount();
    std::vector<int> all(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        all[size_t(i)] = i;
    if (n < 3 || (n == 3 && QVMath::Distance2DSqr(v[0], v[2]) < 1.1920928955078125e-07))
        return all;
    const std::vector<int> ends{0, n - 1};
    int far = 1;
    const double farDist = QVMath::FindFarIndex(far, &ends, &v);
    if (!(farDist > maxDist || farDist > QVMath::Distance2D(v[0], v[n - 1])))
        return ends;
    std::list<int> kept{0, far, n - 1};
    const auto middle = std::next(kept.begin());
    RefineSpan(v, maxDist, kept, kept.begin(), middle);
    RefineSpan(v, maxDist, kept, middle, std::prev(kept.end()));
    return {kept.begin(), kept.end()};
}

TEST(Screening, KeepsWhatTheRecursiveRuleKeeps)
{
    std::mt19937 rng(11);
    const double maxDists[] = {-2, -1, -0.5, 0, 0.5, 1, std::sqrt(2.0), 2, 3};
    for (int round = 0; round < 5000; ++round) {
        // Small lattice coordinates: equal distances, repeated and collinear
        // vertices and closed lines are frequent.
        LocatorArray line;
        const int n = 2 + int(rng() % 12);
        for (int i = 0; i < n; ++i)
            line.Add(double(int(rng() % 7) - 3), double(int(rng() % 7) - 3));
        const double maxDist = maxDists[rng() % std::size(maxDists)];
        const std::vector<int> expected = ScreeningByRecursion(line, maxDist);
        LocatorArray thinned = line;
        thinned.Screening(maxDist);
        std::vector<std::pair<double, double>> want;
        for (int i : expected)
            want.emplace_back(line[i].x, line[i].y);
        ASSERT_EQ(Coordinates(thinned), want) << "round " << round << ", maxDist " << maxDist;
    }
}

TEST(Screening, LongWanderingLinesKeepWhatTheRecursiveRuleKeeps)
{
    // Longer lines at scales from tiny to huge, far from the origin or near
    // it, so the scan's paired vertices and its odd last vertex are all met.
    std::mt19937_64 rng(23);
    for (int round = 0; round < 300; ++round) {
        const double scale = std::ldexp(1.0, int(rng() % 80) - 40);
        const double offset = (round % 3 == 0) ? 1e6 * scale : 0.0;
        std::normal_distribution<double> step(0.0, scale);
        LocatorArray line;
        const int n = 3 + int(rng() % 300);
        double x = offset, y = -offset;
        for (int i = 0; i < n; ++i) {
            line.Add(x, y);
            x += step(rng);
            y += step(rng);
        }
        if (round % 5 == 0)
            line.Add(line[0].x, line[0].y);
        for (const double factor : {0.0, 0.1, 0.5, 1.0, 2.0, 5.0}) {
            const double maxDist = factor * scale;
            const std::vector<int> expected = ScreeningByRecursion(line, maxDist);
            LocatorArray thinned = line;
            thinned.Screening(maxDist);
            std::vector<std::pair<double, double>> want;
            for (int i : expected)
                want.emplace_back(line[i].x, line[i].y);
            ASSERT_EQ(Coordinates(thinned), want) << "round " << round << ", maxDist " << maxDist;
        }
    }
}

TEST(Screening, FindFarIndex)
{
    LocatorZArray v;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 1.0}, {2.0, -2.0}, {3.0, 2.0}, {4.0, 0.0}})
        v.Add(x, y, 0);
    std::vector<int> indexes{0, 4};
    int ind = 1;
    EXPECT_EQ(QVMath::FindFarIndex(ind, &indexes, &v), 2.0); // first of equal maxima
    EXPECT_EQ(ind, 2);
    ind = 1;
    indexes = {0, 1};
    ind = 1;
    EXPECT_EQ(QVMath::FindFarIndex(ind, &indexes, &v), -1.0);
    EXPECT_EQ(ind, 1);
    indexes = {2, 4};
    EXPECT_EQ(QVMath::FindFarIndex(ind, &indexes, &v), std::sqrt(5.0)); // beyond the end (4, 0)
    EXPECT_EQ(ind, 3);
    // A vertex beyond an end is measured to that end.
    LocatorArray plain;
    plain.Add(0, 0);
    plain.Add(13, 4);
    plain.Add(10, 0);
    indexes = {0, 2};
    ind = 1;
    EXPECT_EQ(QVMath::FindFarIndex(ind, &indexes, &plain), 5.0);
}

} // namespace
