// Cross-checks against GEOS where both compute the same thing: areas and
// perimeters of regions with holes, lengths of polylines, distances from
// points, containment of points off the boundary, and of points exactly on
// it or one step beside it at large coordinates (GEOS covers).
#ifdef STRAKON_HAVE_GEOS

#include "objects/PolyLine.h"
#include "objects/Region.h"
#include "tests/ExactArithmetic.h"
#include "tests/GeosHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::GeosContext;

namespace {

using Points = GeosContext::Points;

// A star-shaped ring around (cx, cy) with radii in [r0, r1], counter-
// clockwise, or clockwise when reversed.
Points Star(std::mt19937_64& draw, int n, double cx, double cy, double r0, double r1, bool reversed)
{
    // The first point is not repeated at the end, so the ring is open and its closing edge is
    // implied.
    std::uniform_real_distribution<double> radius(r0, r1);
    Points ring;
    for (int i = 0; i < n; ++i) {
        // Reversing counts the angle down from n instead of up from 0. With n = 4 the steps are 4,
        // 3, 2, 1 instead of 0, 1, 2, 3, so each direction still occurs once.
        const double a = 6.283185307179586 * (reversed ? n - i : i) / n, r = radius(draw);
        ring.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return ring;
}

// The same shape in both libraries. The GEOS polygon belongs to the context that made it, so the
// context must be declared before the sample and outlive it.
struct Sample {
    Region region;
    GeosContext::Geom polygon;
};

// A star with two star-shaped holes drawn against it.
Sample MakeSample(GeosContext& geos, std::mt19937_64& draw, int n)
{
    // The ranges keep the rings apart: the holes reach at most 35 and about 34.4 from the origin,
    // while shell vertices are at least 60 away. The first hole ends at x = -5 and the second
    // starts at x = 8, so they never meet.
    const Points shell = Star(draw, n, 0, 0, 60, 100, false);
    const std::vector<Points> holes = {Star(draw, n / 2 + 3, -20, 0, 5, 15, true),
                                       Star(draw, n / 3 + 3, 20, 10, 5, 12, true)};
    Sample s{Region(), geos.Polygon(shell, holes)};
    int32_t part = 0;
    // Each ring becomes a part of its own, numbered 0 to 2 in the order shell, hole, hole.
    for (const Points* ring : {&shell, &holes[0], &holes[1]}) {
        for (const auto& [x, y] : *ring)
            s.region.AddLocator(part, x, y);
        ++part;
    }
    return s;
}

} // namespace

TEST(FeatureGeos, RegionAreaPerimeterDistanceAndContainment)
{
    GeosContext geos;
    std::mt19937_64 draw(11);
    // The range goes beyond the shell's largest radius of 100, so points fall outside, inside and
    // in the holes.
    std::uniform_real_distribution<double> coordinate(-120.0, 120.0);
    for (int sample = 0; sample < 20; ++sample) {
        Sample s = MakeSample(geos, draw, 12 + sample * 7);
        double area = 0, length = 0;
        GEOSArea_r(geos.get(), s.polygon.get(), &area);
        GEOSLength_r(geos.get(), s.polygon.get(), &length);
        // The tolerance scales with the value, because the rounding error of a sum grows with its
        // size.
        EXPECT_NEAR(s.region.GetArea(), area, 1e-9 * area);
        EXPECT_NEAR(s.region.GetPerimeter(), length, 1e-9 * length);
        auto boundary = geos.Own(GEOSBoundary_r(geos.get(), s.polygon.get()));
        for (int k = 0; k < 200; ++k) {
            const double x = coordinate(draw), y = coordinate(draw);
            auto point = geos.Point(x, y);
            double toBoundary = 0, toArea = 0;
            GEOSDistance_r(geos.get(), point.get(), boundary.get(), &toBoundary);
            // The distance to the polygon is 0 for points inside it, while the distance to the
            // boundary is not. Region::Distance is compared with this one, and the other only
            // filters.
            GEOSDistance_r(geos.get(), point.get(), s.polygon.get(), &toArea);
            // This close to an edge, rounding could decide the side differently in each library.
            if (toBoundary < 1e-9)
                continue; // only points off the boundary
            // The GEOS predicates return 2 on an error, so the result is compared with 1 and not
            // used as a truth value.
            const bool inside = GEOSContains_r(geos.get(), s.polygon.get(), point.get()) == 1;
            EXPECT_EQ(s.region.Containing(x, y), inside) << x << ", " << y;
            const Locator q(x, y);
            EXPECT_NEAR(s.region.Distance(&q), toArea, 1e-9);
        }
    }
}

TEST(FeatureGeos, RegionCoversEdgePointsAtLargeCoordinatesAsGeos)
{
    // Lattice stars of radius 2^24 to 2^40, some 2^40 from the origin: the
    // points exactly on an edge, one step of the doubles beside them, and
    // points rounded to that step next to an edge.
    GeosContext geos;
    std::mt19937_64 draw(40);
    int covered = 0, probes = 0;
    for (int k = 0; k < 120; ++k) {
        const double offset = k % 2 ? 0x1p40 : 0.0;
        // Rings have 3 to 15 vertices and exponents from 24 to 40. The cycles of 13 and 17 share
        // no factor, so sizes and exponents mix.
        const std::vector<Locator> ring = testing_support::LatticeStar<Locator>(draw, 3 + k % 13, -offset, offset, 24 + k % 17);
        Region region;
        Points shell;
        for (const Locator& v : ring) {
            region.AddLocator(v.x, v.y);
            shell.emplace_back(v.x, v.y);
        }
        auto polygon = geos.Polygon(shell);
        // Preparing pays off as one polygon answers many queries. The prepared form refers to the
        // polygon and has to be destroyed before it.
        const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos.get(), polygon.get());
        const double step = std::ldexp(1.0, testing_support::SpacingExponent(ring));
        for (size_t i = 0; i < ring.size(); ++i) {
            const Locator& a = ring[i];
            const Locator& b = ring[(i + 1) % ring.size()];
            for (int j = 1; j < 8; ++j) {
                // The extra 0.01 moves the position away from the exact eighths tested below.
                const Locator near = testing_support::NearEdgePoint(a, b, j / 8.0 + 0.01, step);
                auto nearPoint = geos.Point(near.x, near.y);
                // Covers counts boundary points as inside, as Containing does; GEOS contains would
                // reject them. The comparison has no tolerance.
                ASSERT_EQ(region.Containing(near.x, near.y),
                          GEOSPreparedCovers_r(geos.get(), prepared, nearPoint.get()) == 1)
                    << k << " edge " << i << " near " << j;
                const double x = a.x + (b.x - a.x) / 8 * j, y = a.y + (b.y - a.y) / 8 * j;
                // Only x is shifted, so on a horizontal edge the shifted point can still lie on
                // the edge. The expected answer therefore comes from GEOS and not from the sign of
                // dx.
                for (const double dx : {0.0, -step, step}) {
                    auto point = geos.Point(x + dx, y);
                    const bool covers = GEOSPreparedCovers_r(geos.get(), prepared, point.get()) == 1;
                    ASSERT_EQ(region.Containing(x + dx, y), covers) << k << " edge " << i << " point " << j << " " << dx;
                    covered += covers;
                    ++probes;
                }
            }
        }
        GEOSPreparedGeom_destroy_r(geos.get(), prepared);
    }
    // Of three probes, the one on the edge is covered and usually one of its two neighbours is
    // too, about two thirds in all. The bounds show that both answers occur.
    EXPECT_GT(covered, probes / 2);
    EXPECT_LT(covered, probes);
}

TEST(FeatureGeos, PolylineLengthAndDistance)
{
    GeosContext geos;
    std::mt19937_64 draw(12);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    for (int sample = 0; sample < 20; ++sample) {
        std::vector<Points> parts(1 + sample % 4);
        PolyLine line;
        int32_t part = 0;
        for (Points& p : parts) {
            // At least two points per part, as a GEOS line needs.
            for (int i = 0; i < 2 + sample; ++i) {
                p.emplace_back(coordinate(draw), coordinate(draw));
                // Reads back the drawn point, so both libraries get identical coordinates.
                line.AddLocator(part, p.back().first, p.back().second);
            }
            ++part;
        }
        auto multi = geos.MultiLine(parts);
        double length = 0;
        GEOSLength_r(geos.get(), multi.get(), &length);
        // For a polyline the perimeter is the sum of its parts' lengths: no closing edge, and no
        // link from one part to the next.
        EXPECT_NEAR(line.GetPerimeter(), length, 1e-9 * length);
        for (int k = 0; k < 50; ++k) {
            const double x = coordinate(draw), y = coordinate(draw);
            auto point = geos.Point(x, y);
            double d = 0;
            GEOSDistance_r(geos.get(), point.get(), multi.get(), &d);
            const Locator q(x, y);
            // The nearest edge may lie in any part, so this also checks that the search does not
            // stop at the first.
            EXPECT_NEAR(line.Distance(&q), d, 1e-9);
        }
    }
}

#endif
