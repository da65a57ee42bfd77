// Regions: the ring measures, the point-in-region tests (boundary points
// included), boxes and lines, the nearest element, the moments and the axis.
#include "objects/Region.h"
#include "tests/ExactArithmetic.h"
#include "tests/objects/GridRegions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

void AddRing(Region& r, int32_t part, std::initializer_list<Locator> ring)
{
    for (const Locator& v : ring)
        r.AddLocator(part, v.x, v.y);
}

Region Square()
{
    Region r;
    AddRing(r, 0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    return r;
}

// The square with the ring (2,2)-(4,4), drawn against it or with it.
Region SquareWithRing(bool against)
{
    Region r = Square();
    if (against)
        AddRing(r, 1, {{2, 2}, {2, 4}, {4, 4}, {4, 2}});
    else
        AddRing(r, 1, {{2, 2}, {4, 2}, {4, 4}, {2, 4}});
    return r;
}

} // namespace

TEST(Region, AreaPerimeterAndCentre)
{
    Region square = Square();
    EXPECT_EQ(square.GetArea(), 100.0);
    EXPECT_EQ(square.GetPerimeter(), 40.0);
    EXPECT_EQ(square.GetCenterOfMass().x, 5.0);
    EXPECT_EQ(square.GetCenterOfMass().y, 5.0);
    Region reversed;
    AddRing(reversed, 0, {{0, 10}, {10, 10}, {10, 0}, {0, 0}});
    EXPECT_EQ(reversed.GetArea(), 100.0);

    EXPECT_EQ(SquareWithRing(true).GetArea(), 96.0);
    EXPECT_EQ(SquareWithRing(false).GetArea(), 104.0);
    for (bool against : {true, false}) {
        const LocatorZ c = SquareWithRing(against).GetCenterOfMass();
        EXPECT_NEAR(c.x, 64.0 / 13.0, 1e-12);
        EXPECT_NEAR(c.y, 64.0 / 13.0, 1e-12);
        EXPECT_EQ(c.z, 0.0);
    }
    EXPECT_EQ(SquareWithRing(true).GetPerimeter(), 48.0);
}

TEST(Region, CentreOfMassIsTheTrueCentroid)
{
    // Not only for rectangles: the triangle's centroid is the mean of its
    // corners.
    Region triangle;
    AddRing(triangle, 0, {{0, 0}, {10, 0}, {5, 10}});
    const LocatorZ c = triangle.GetCenterOfMass();
    EXPECT_NEAR(c.x, 5.0, 1e-12);
    EXPECT_NEAR(c.y, 10.0 / 3.0, 1e-12);
    // Far from the origin the centroid keeps its precision.
    Region far;
    AddRing(far, 0, {{1e7, 1e7}, {1e7 + 3, 1e7}, {1e7, 1e7 + 3}});
    EXPECT_NEAR(far.GetCenterOfMass().x, 1e7 + 1.0, 1e-6);
    // An L-shape: the area-weighted centroid of its two rectangles.
    Region l;
    AddRing(l, 0, {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}});
    EXPECT_NEAR(l.GetCenterOfMass().x, (4 * 2.0 + 2 * 0.5) / 6.0, 1e-12);
    EXPECT_NEAR(l.GetCenterOfMass().y, (4 * 0.5 + 2 * 2.0) / 6.0, 1e-12);
}

TEST(Region, ContainingPointsAndTheBoundary)
{
    const Region square = Square();
    struct Case {
        double x, y;
        bool inside;
    };
    for (const Case& c : {Case{5, 5, true}, Case{10, 5, true}, Case{10, 10, true}, Case{0, 0, true},
                          Case{5, 0, true}, Case{11, 5, false}, Case{-0.001, 5, false}}) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        EXPECT_EQ(square.Containing(c.x, c.y), c.inside);
    }
    const Region holed = SquareWithRing(true);
    EXPECT_FALSE(holed.Containing(3, 3));
    EXPECT_TRUE(holed.Containing(1, 1));
    EXPECT_TRUE(holed.Containing(2, 3)); // on the hole's edge
    const Locator p(1, 1);
    EXPECT_TRUE(holed.Containing(&p));

    // One ring alone, the whole region, no such ring.
    EXPECT_TRUE(holed.Containing(3, 3, 1));
    EXPECT_FALSE(holed.Containing(3, 3, -1));
    EXPECT_TRUE(holed.Containing(5, 5, 0));
    EXPECT_FALSE(holed.Containing(5, 5, 7));
}

TEST(Region, ALeadingRunOnTheLineCountsItsBoundary)
{
    // The ring starts with a horizontal edge: points on that edge and its
    // vertices lie on the boundary.
    Region r;
    AddRing(r, 0, {{10, 10}, {0, 10}, {0, 0}, {10, 0}});
    for (const Locator& p : {Locator(5, 10), Locator(0, 10), Locator(10, 10), Locator(0.5, 10)})
        EXPECT_TRUE(r.Containing(p.x, p.y)) << p.x << ", " << p.y;
    EXPECT_TRUE(r.Containing(5, 5));
    EXPECT_FALSE(r.Containing(5, 10.5));
    // A run of three vertices on the line, and a ring that touches the line
    // with a vertex only.
    Region run;
    AddRing(run, 0, {{0, 5}, {4, 5}, {8, 5}, {8, 0}, {0, 0}});
    EXPECT_TRUE(run.Containing(6, 5));
    EXPECT_TRUE(run.Containing(2, 5));
    Region diamond;
    AddRing(diamond, 0, {{5, 10}, {10, 5}, {5, 0}, {0, 5}});
    EXPECT_TRUE(diamond.Containing(5, 10));
    EXPECT_TRUE(diamond.Containing(5, 5));
    EXPECT_FALSE(diamond.Containing(1, 9));
}

TEST(Region, EveryBoundaryPointOfRandomRingsIsInside)
{
    // Integer vertices: the midpoints of the edges are exact, and so is the
    // crossing abscissa computed for them.
    std::mt19937 draw(20261226);
    std::uniform_int_distribution<int> coordinate(-20, 20);
    int tested = 0;
    for (int polygon = 0; polygon < 300; ++polygon) {
        Region r;
        const int n = 3 + polygon % 9;
        std::vector<Locator> ring;
        for (int i = 0; i < n; ++i)
            ring.emplace_back(coordinate(draw), coordinate(draw));
        for (const Locator& v : ring)
            r.AddLocator(v.x, v.y);
        for (int i = 0; i < n; ++i) {
            const Locator& a = ring[size_t(i)];
            const Locator& b = ring[size_t((i + 1) % n)];
            for (const Locator& p : {a, Locator((a.x + b.x) / 2, (a.y + b.y) / 2)}) {
                EXPECT_TRUE(r.Containing(p.x, p.y)) << "polygon " << polygon << " point " << p.x << ", " << p.y;
                ++tested;
            }
        }
    }
    EXPECT_GT(tested, 1000);
}

namespace {

// The whole-region crossing rule written out step by step, one vertex at a
// time and without skipping, as the reference for the fast walk.
bool ReferenceContaining(const Region& r, double x, double y)
{
    if (!r.getExtent().PtIn2DBox(x, y))
        return false;
    const LocatorArray& all = r.getLocators();
    int32_t crossings = 0;
    // Edge a -> b crosses the line: counts the crossing right of the point;
    // true when the point lies on the edge.
    auto meets = [&](const Locator& a, const Locator& b) {
        const double xi = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        crossings += x < xi;
        return xi == x;
    };
    for (int32_t part = 0; part < r.GetCountParts(); ++part) {
        const int32_t c = r.GetCountInPart(part);
        if (c < 3)
            continue;
        const Locator* v = &all[r.GetPartIndex(part)];
        const bool rightOfStart = x >= v[0].x;
        int32_t i = 0;
        for (; i < c && v[i].y == y; ++i) {
            if (rightOfStart && x < v[i].x)
                return true;
            if (v[i].x == x)
                return true;
            if (i > 0 && ((v[i - 1].x <= x && x <= v[i].x) || (v[i].x <= x && x <= v[i - 1].x)))
                return true;
        }
        if (i == c)
            continue;
        bool below = y < v[i].y;
        const bool startSide = below;
        bool rightOfPrevious = rightOfStart;
        for (int32_t k = i + 1; k < c; ++k) {
            const Locator& prev = v[k - 1];
            const Locator& cur = v[k];
            if (cur.y == y) {
                if (cur.x == x || (prev.y == y && (x < cur.x) == rightOfPrevious))
                    return true;
            } else if ((y > cur.y) == below) {
                if (meets(prev, cur))
                    return true;
                below = !below;
            }
            rightOfPrevious = x >= cur.x;
        }
        const Locator& last = v[c - 1];
        const Locator& first = v[0];
        if (first.y == y) {
            if (first.x == x || (last.y == y && (x < first.x) == rightOfPrevious))
                return true;
            if (below != startSide && x < first.x)
                ++crossings;
        } else if ((y > first.y) == below) {
            if (meets(last, first))
                return true;
        }
    }
    return crossings % 2 == 1;
}

} // namespace

TEST(Region, FastWalkAnswersAsTheStepByStepRule)
{
    // Star-shaped shells with holes drawn against them, long runs on one
    // side of a query line (the walk skips those in blocks), coordinates on
    // a half-unit grid so that many queries share a vertex's y, flattened
    // stretches (runs of vertices on one horizontal line), and now and then
    // a ring of scattered points or a vertex that is not finite.
    std::mt19937 draw(7151);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto grid = testing_support::OnHalfGrid;
    int checked = 0, inside = 0, boundary = 0;
    for (int region = 0; region < 150; ++region) {
        const Region r = testing_support::GridRegion(draw, region);
        // Queries: the vertices, the edge midpoints, grid points on the
        // vertices' lines and points anywhere in and around the extent.
        const LocatorArray& v = r.getLocators();
        std::vector<Locator> queries;
        for (int32_t i = 0; i < v.GetCount(); ++i) {
            queries.push_back(v[i]);
            if (i + 1 < v.GetCount())
                queries.emplace_back((v[i].x + v[i + 1].x) / 2, (v[i].y + v[i + 1].y) / 2);
        }
        const int32_t onRing = int32_t(queries.size()); // the boundary points come first
        for (int q = 0; q < 300; ++q) {
            const double x = grid(100.0 * unit(draw) - 50.0);
            const double y = q % 2 ? v[int32_t(unit(draw) * v.GetCount())].y : 100.0 * unit(draw) - 50.0;
            queries.emplace_back(x, y);
        }
        for (size_t q = 0; q < queries.size(); ++q) {
            const Locator& p = queries[q];
            const bool expected = ReferenceContaining(r, p.x, p.y);
            ASSERT_EQ(r.Containing(p.x, p.y), expected) << "region " << region << " point " << p.x << ", " << p.y;
            ++checked;
            inside += expected;
            boundary += expected && int32_t(q) < onRing;
        }
    }
    // The cases are mixed: inside, outside and on the boundary.
    EXPECT_GT(inside, checked / 10);
    EXPECT_LT(inside, checked - checked / 10);
    EXPECT_GT(boundary, checked / 10);
}

TEST(Region, ExactEdgePointsAreInsideAtLargeCoordinates)
{
    // The crossing abscissa of the closing edge rounds (its product passes
    // 2^53): the midpoint lies on the edge and must count as inside.
    Region triangle;
    AddRing(triangle, 0, {{0, 0}, {236644152, 0}, {242861886, 202891054}});
    const Locator mid(121430943, 101445527);
    EXPECT_TRUE(triangle.Containing(mid.x, mid.y));
    EXPECT_EQ(triangle.Distance(&mid), 0.0);
    // One rounding step beside it: above the edge's line (outside), below it.
    EXPECT_FALSE(triangle.Containing(std::nextafter(mid.x, 0.0), mid.y));
    EXPECT_TRUE(triangle.Containing(std::nextafter(mid.x, 1e300), mid.y));

    // Stars of radius 2^20 to 2^40, some centred 2^40 away: the points on
    // their edges are inside; points one step beside an edge (the spacing of
    // doubles at the ring's largest coordinate), and points rounded to that
    // spacing next to an edge (where the rounded side is often wrong), answer
    // by their exact side of it (no other edge lies near the middle of an edge).
    std::mt19937_64 draw(1226);
    std::uniform_real_distribution<double> along(0.1, 0.9);
    int onEdge = 0, beside = 0, besideInside = 0, near = 0, nearInside = 0;
    for (int k = 0; k < 400; ++k) {
        const int bits = 20 + k % 21;
        const double offset = k % 3 == 0 ? 0x1p40 : 0.0;
        const std::vector<Locator> ring = testing_support::LatticeStar<Locator>(draw, 3 + k % 17, offset, -offset, bits);
        Region r;
        for (const Locator& v : ring)
            r.AddLocator(v.x, v.y);
        const int e = testing_support::SpacingExponent(ring);
        const double step = std::ldexp(1.0, e);
        const size_t n = ring.size();
        for (size_t i = 0; i < n; ++i) {
            const Locator& a = ring[i];
            const Locator& b = ring[(i + 1) % n];
            for (int j = 0; j < 4; ++j) {
                const Locator q = testing_support::NearEdgePoint(a, b, along(draw), step);
                const bool inside = testing_support::ExactSide(a, b, q, -e) >= 0;
                ASSERT_EQ(r.Containing(q.x, q.y), inside) << "ring " << k << " edge " << i << " near " << j;
                ++near;
                nearInside += inside;
            }
            for (int j = 1; j < 8; ++j) {
                const Locator p(a.x + (b.x - a.x) / 8 * j, a.y + (b.y - a.y) / 8 * j);
                ASSERT_EQ(testing_support::ExactSide(a, b, p, 0), 0);
                ASSERT_TRUE(r.Containing(p.x, p.y)) << "ring " << k << " edge " << i << " point " << j;
                ++onEdge;
                if (j != 4)
                    continue;
                for (double shift : {-step, step}) {
                    const Locator q(p.x + shift, p.y);
                    const bool inside = testing_support::ExactSide(a, b, q, -e) > 0;
                    ASSERT_EQ(r.Containing(q.x, q.y), inside) << "ring " << k << " edge " << i;
                    ++beside;
                    besideInside += inside;
                }
            }
        }
    }
    EXPECT_GT(onEdge, 10000);
    EXPECT_EQ(besideInside * 2, beside);
    EXPECT_GT(nearInside, near / 4);
    EXPECT_LT(nearInside, near - near / 4);

    // Next to where an edge of a star around the origin crosses the y axis,
    // points with x to 2^-30 and y about 2^27: the differences of the side
    // test round there, and now and then its rounded sign is the wrong one.
    std::uniform_real_distribution<double> jitter(-1e-9, 1e-9);
    int probes = 0, inside = 0;
    for (int k = 0; k < 300; ++k) {
        const std::vector<Locator> ring = testing_support::LatticeStar<Locator>(draw, 3 + k % 9, 0, 0, 28);
        Region r;
        for (const Locator& v : ring)
            r.AddLocator(v.x, v.y);
        for (size_t i = 0; i < ring.size(); ++i) {
            const Locator& a = ring[i];
            const Locator& b = ring[(i + 1) % ring.size()];
            if ((a.x < 0) == (b.x < 0))
                continue;
            for (int j = 0; j < 50; ++j) {
                const double t = -a.x / (b.x - a.x) + jitter(draw);
                const Locator q(std::ldexp(std::round(std::ldexp(a.x + t * (b.x - a.x), 30)), -30),
                                std::ldexp(std::round(std::ldexp(a.y + t * (b.y - a.y), 24)), -24));
                const bool expected = testing_support::ExactSide(a, b, q, 30) >= 0;
                ASSERT_EQ(r.Containing(q.x, q.y), expected) << "ring " << k << " edge " << i << " probe " << j;
                ++probes;
                inside += expected;
            }
        }
    }
    EXPECT_GT(inside, probes / 4);
    EXPECT_LT(inside, probes - probes / 4);
}

TEST(Region, AreasFarFromTheOriginAreExact)
{
    Region triangle;
    AddRing(triangle, 0, {{1e9 + 0.1, 1e9 + 0.3}, {1e9 + 1.7, 1e9 + 0.2}, {1e9 + 1.1, 1e9 + 2.9}});
    EXPECT_NEAR(triangle.GetArea(), 2.130000002384186, 1e-14);

    // Shells with holes drawn against them, 1e9 from the origin: the exact
    // area from integers (every coordinate there is a multiple of 2^-23).
    std::mt19937_64 draw(3000);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double worst = 0.0;
    for (int k = 0; k < 300; ++k) {
        const double size = std::pow(10.0, 1.0 + 3.0 * unit(draw));
        const double cx = 1e9 + size * unit(draw), cy = 1e9 + size * unit(draw);
        Region r;
        double expected = 0.0;
        for (int part = 0; part < 1 + k % 3; ++part) {
            std::vector<Locator> ring;
            const int n = 3 + int(unit(draw) * 30);
            const double radius = part == 0 ? size : size / 8;
            const double px = part == 0 ? cx : cx + (part == 1 ? -size / 3 : size / 3), py = cy;
            for (int i = 0; i < n; ++i) {
                const double a = (part == 0 ? 1 : -1) * 6.283185307179586 * i / n;
                const double d = radius * (0.5 + 0.5 * unit(draw));
                ring.emplace_back(px + d * std::cos(a), py + d * std::sin(a));
                r.AddLocator(part, ring.back().x, ring.back().y);
            }
            expected += testing_support::ExactTwiceArea(ring, 23) / 2.0;
        }
        worst = std::max(worst, std::fabs(r.GetArea() - expected) / expected);
    }
    EXPECT_LT(worst, 1e-12);
}

TEST(Region, ContainingWithinADistance)
{
    const Region square = Square();
    struct Case {
        double x, y, distance;
        bool near;
    };
    for (const Case& c : {Case{5, 5, 0.1, true}, Case{12, 5, 2.5, true}, Case{12, 5, 2.0, false},
                          Case{-3, 5, 3.1, true}, Case{13, 14, 5.0, true}, Case{13, 14, 4.9, false}}) {
        const LocatorZ q(c.x, c.y, 0);
        EXPECT_EQ(square.Containing(&q, c.distance, QVSystem::NormalXY), c.near) << c.x << ", " << c.y;
    }
    int32_t at = 0;
    Locator near;
    const LocatorZ vertex(0, 0, 0);
    EXPECT_FALSE(square.Containing(&vertex, 1.0, at, &near, QVSystem::NormalXY));
}

TEST(Region, IntersectBoxesAndLines)
{
    const Region square = Square();
    const Box2D corner(9, 9, 20, 20), off(12, 0, 20, 20), within(2, 2, 3, 3), around(-5, -5, 15, 15);
    EXPECT_TRUE(square.Intersect(&corner));
    EXPECT_FALSE(square.Intersect(&off));
    EXPECT_TRUE(square.Intersect(&within));
    EXPECT_TRUE(square.Intersect(&around));
    EXPECT_TRUE(square.Intersect(&within, 0));
    EXPECT_FALSE(square.Intersect(&within, 1));
    EXPECT_FALSE(square.Intersect(&within, 0, -1));
    const Region holed = SquareWithRing(true);
    const Box2D inHole(2.5, 2.5, 3.5, 3.5);
    EXPECT_TRUE(holed.Intersect(&inHole)); // the outer ring holds it
    EXPECT_TRUE(holed.Intersect(&inHole, 1));

    Line crossing, outside;
    crossing.AddLocator(-5, 5);
    crossing.AddLocator(15, 5);
    outside.AddLocator(-5, -1);
    outside.AddLocator(15, -1);
    outside.AddLocator(15, 5);
    EXPECT_TRUE(square.Intersect(&crossing));
    EXPECT_TRUE(square.IntersectStrong(&crossing));
    EXPECT_FALSE(square.Intersect(&outside));
    EXPECT_FALSE(square.IntersectStrong(&outside));
    // A line with a vertex inside, and one whose extent only touches.
    Line into, above;
    into.AddLocator(5, 5);
    into.AddLocator(5, 50);
    above.AddLocator(-5, 10);
    above.AddLocator(15, 10);
    EXPECT_TRUE(square.Intersect(&into));
    EXPECT_FALSE(square.Intersect(&above));
}

TEST(Region, DistanceAndNearestElement)
{
    const Region square = Square();
    struct Case {
        double x, y, d;
    };
    for (const Case& c : {Case{5, 5, 0}, Case{13, 14, 5}, Case{-3, 5, 3}, Case{5, 10, 0}}) {
        const Locator q(c.x, c.y);
        EXPECT_EQ(square.Distance(&q), c.d);
    }
    const Locator q(0, 0);
    EXPECT_EQ(Region().Distance(&q), -1.0);

    const Region holed = SquareWithRing(true);
    double real = -1;
    int32_t part = 9, index = 9;
    const Locator nearHole(3, 3.5);
    holed.Nearest(&nearHole, 0.0, real, part, index);
    EXPECT_EQ(part, 1);
    EXPECT_EQ(index, 1); // edge (2,4)-(4,4) starts at in-ring index 1
    EXPECT_EQ(real, 0.5);
    const Locator onVertex(2, 2);
    holed.Nearest(&onVertex, 0.0, real, part, index);
    EXPECT_EQ(part, 1);
    EXPECT_EQ(index, 4); // the vertex's index in the whole list
    EXPECT_EQ(real, 0.0);
    // Nothing within the distance.
    const Locator farAway(50, 50);
    real = -7;
    holed.Nearest(&farAway, 1.0, real, part, index);
    EXPECT_EQ(part, -1);
    EXPECT_EQ(index, -1);
    // A vertex hit at distance 0 is not replaced by a later, farther ring.
    Region twice;
    AddRing(twice, 0, {{0, 0}, {1, 0}, {0, 1}});
    AddRing(twice, 1, {{5, 5}, {6, 5}, {5, 6}});
    twice.Nearest(&q, 0.0, real, part, index);
    EXPECT_EQ(part, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(real, 0.0);
    // The vertex queries of the multipoint base find nothing in a region.
    EXPECT_EQ(square.Nearest(&q, 0, 3, 0.0, real), -1);
    EXPECT_EQ(square.ObjectMultiPoint::Nearest(&q, 0.0, real), -1);
}

TEST(Region, MomentsAndAxis)
{
    Region rect;
    AddRing(rect, 0, {{0, 0}, {20, 0}, {20, 4}, {0, 4}});
    double cx, cy, xx, xy, yy;
    ASSERT_TRUE(rect.Parameters(cx, cy, xx, xy, yy));
    EXPECT_NEAR(cx, 10.0, 1e-12);
    EXPECT_NEAR(cy, 2.0, 1e-12);
    EXPECT_NEAR(xx, 100.0 / 3.0, 1e-12);
    EXPECT_NEAR(xy, 0.0, 1e-12);
    EXPECT_NEAR(yy, 4.0 / 3.0, 1e-12);
    double x1, y1, x2, y2;
    ASSERT_TRUE(rect.Axis(x1, y1, x2, y2));
    EXPECT_NEAR(x1, 0.0, 1e-12);
    EXPECT_NEAR(y1, 2.0, 1e-12);
    EXPECT_NEAR(x2, 20.0, 1e-12);
    EXPECT_NEAR(y2, 2.0, 1e-12);

    Region empty;
    EXPECT_FALSE(empty.Parameters(cx, cy, xx, xy, yy));
    EXPECT_FALSE(empty.Axis(x1, y1, x2, y2));
    EXPECT_FALSE(rect.Profile(50, 50, 1, 0, x1, y1, x2, y2));
}

TEST(Region, MomentsAndAxisFarFromTheOrigin)
{
    // Squares of 10 cm and 1 cm, and a 10 cm by 4 cm rectangle, at
    // (500000, 10000000): the centre lies half a side from the corner and
    // inside, the moments are those of the shape, and the axis runs through
    // the centre from side to side.
    const double x0 = 500000.0, y0 = 10000000.0;
    for (const double side : {0.1, 0.01}) {
        Region square;
        AddRing(square, 0, {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}});
        double cx, cy, xx, xy, yy;
        ASSERT_TRUE(square.Parameters(cx, cy, xx, xy, yy));
        EXPECT_NEAR(cx - x0, side / 2, 1e-8) << side;
        EXPECT_NEAR(cy - y0, side / 2, 1e-8) << side;
        EXPECT_TRUE(square.Containing(cx, cy)) << side;
        EXPECT_NEAR(xx, side * side / 12, 1e-6 * side * side);
        EXPECT_NEAR(yy, side * side / 12, 1e-6 * side * side);
        EXPECT_NEAR(xy, 0.0, 1e-6 * side * side);
        double x1, y1, x2, y2;
        ASSERT_TRUE(square.Axis(x1, y1, x2, y2));
        EXPECT_NEAR((x1 + x2) / 2, cx, 1e-8) << side;
        EXPECT_NEAR((y1 + y2) / 2, cy, 1e-8) << side;
        EXPECT_NEAR(std::hypot(x2 - x1, y2 - y1), side, 1e-8) << side;
    }
    Region rect;
    AddRing(rect, 0, {{x0, y0}, {x0 + 0.1, y0}, {x0 + 0.1, y0 + 0.04}, {x0, y0 + 0.04}});
    double x1, y1, x2, y2;
    ASSERT_TRUE(rect.Axis(x1, y1, x2, y2));
    EXPECT_NEAR(x1 - x0, 0.0, 1e-8);
    EXPECT_NEAR(y1 - y0, 0.02, 1e-8);
    EXPECT_NEAR(x2 - x0, 0.1, 1e-8);
    EXPECT_NEAR(y2 - y0, 0.02, 1e-8);
    // A shell with a hole: the rings add with their signs about one centre.
    Region framed;
    AddRing(framed, 0, {{x0, y0}, {x0 + 0.3, y0}, {x0 + 0.3, y0 + 0.3}, {x0, y0 + 0.3}});
    AddRing(framed, 1, {{x0 + 0.1, y0 + 0.1}, {x0 + 0.1, y0 + 0.2}, {x0 + 0.2, y0 + 0.2}, {x0 + 0.2, y0 + 0.1}});
    double cx, cy, xx, xy, yy;
    ASSERT_TRUE(framed.Parameters(cx, cy, xx, xy, yy));
    EXPECT_NEAR(cx - x0, 0.15, 1e-8);
    EXPECT_NEAR(cy - y0, 0.15, 1e-8);
    EXPECT_NEAR(xx, (std::pow(0.3, 4) - std::pow(0.1, 4)) / 12 / (0.09 - 0.01), 1e-6 * xx);
}

TEST(Region, AxisWalksAlongTheDirectionWhenTheCentreIsOutside)
{
    // Two tall strips: the centre (6, 50) lies between them, the axis is
    // vertical (D = (0, 1)) and misses the boundary, so the walk runs up and
    // down the axis and stays on x = 6.
    Region strips;
    AddRing(strips, 0, {{0, 0}, {2, 0}, {2, 100}, {0, 100}});
    AddRing(strips, 1, {{10, 0}, {12, 0}, {12, 100}, {10, 100}});
    double x1, y1, x2, y2;
    ASSERT_TRUE(strips.Axis(x1, y1, x2, y2));
    const double step = std::sqrt(10000.0 / 12.0) / 25.0;
    EXPECT_NEAR(x1, 6.0, 1e-9);
    EXPECT_NEAR(x2, 6.0, 1e-9);
    EXPECT_GT(y1, 0.0);
    EXPECT_LE(y1, step + 1e-9);
    EXPECT_LT(y2, 100.0);
    EXPECT_GE(y2, 100.0 - step - 1e-9);
}

TEST(Region, DegenerateRings)
{
    Region seg;
    AddRing(seg, 0, {{0, 0}, {3, 4}});
    EXPECT_EQ(seg.GetArea(), 0.0);
    EXPECT_EQ(seg.GetPerimeter(), 10.0);
    EXPECT_FALSE(seg.Containing(0, 0));
    EXPECT_FALSE(seg.Containing(1.5, 2));
    EXPECT_TRUE(std::isnan(seg.GetCenterOfMass().x));
}

TEST(Region, FixedAnswersAndRecords)
{
    Region square = Square();
    square.Screening(100.0);
    square.Screening(0, 100.0);
    EXPECT_EQ(square.GetCount(), 4);
    EXPECT_EQ(square.Reproject(nullptr), 1);
    EXPECT_EQ(Region().Reproject(nullptr), 2);
    std::vector<BaseObject*> list;
    EXPECT_TRUE(square.PartObjectByLastMeridian(&list));
    EXPECT_TRUE(list.empty());

    RegionZL zl;
    AddRing(zl, 0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    std::vector<uint8_t> buffer(200);
    EXPECT_EQ(zl.Save(buffer.data(), 99, false), 108u);
    RegionZL back;
    back.Load(buffer.data(), 99, false);
    ASSERT_EQ(back.GetCount(), 4);
    EXPECT_EQ(back.GetLocatorMP(2)->x, 10.0);
    EXPECT_EQ(back.GetLocatorMP(2)->y, 10.0);
    back.RecalcExtent();
    EXPECT_EQ(back.GetArea(), 100.0);
    std::unique_ptr<BaseObject> clone(back.GetGeoClone());
    EXPECT_NE(dynamic_cast<RegionZL*>(clone.get()), nullptr);
}
