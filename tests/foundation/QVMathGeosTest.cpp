// Cross-checks of the measures against GEOS where both compute the same thing.
#ifdef STRAKON_HAVE_GEOS

#include "foundation/QVMath.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// Runs the same random geometry through QVMath and GEOS and expects matching answers. Each test
// gets its own fixture, which opens a GEOS context in SetUp and closes it in TearDown, so
// geometries must be gone by then, as locals of a test body are. Star draws the random rings,
// Sequence copies coordinates into GEOS, and Polygon and Line wrap the result in an owning Geom.
// The generator has a fixed seed and restarts with each test, so one test's draws do not shift
// another's.
class Geos : public ::testing::Test {
protected:
    void SetUp() override { ctx_ = GEOS_init_r(); }
    void TearDown() override { GEOS_finish_r(ctx_); }

    using Geom = std::unique_ptr<GEOSGeometry, std::function<void(GEOSGeometry*)>>;
    Geom Own(GEOSGeometry* g)
    {
        return Geom(g, [ctx = ctx_](GEOSGeometry* p) { GEOSGeom_destroy_r(ctx, p); });
    }

    template <class Array>
    GEOSCoordSequence* Sequence(const Array& a, bool close)
    {
        const int n = a.GetCount();
        // Returned unowned: the GEOS ring or line string built from the sequence takes it over, so
        // callers must not destroy it.
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx_, unsigned(n + (close ? 1 : 0)), 2);
        // GEOS wants a ring's first point repeated at its end. With n = 3, closing copies indexes
        // 0, 1, 2, 0 through i % n; an open line stops at 2.
        for (int i = 0; i <= n - (close ? 0 : 1); ++i)
            GEOSCoordSeq_setXY_r(ctx_, s, unsigned(i), a[i % n].x, a[i % n].y);
        return s;
    }
    template <class Array>
    Geom Polygon(const Array& ring)
    {
        // The polygon takes over its shell, so only the polygon gets an owner.
        return Own(GEOSGeom_createPolygon_r(
            ctx_, GEOSGeom_createLinearRing_r(ctx_, Sequence(ring, true)), nullptr, 0));
    }
    template <class Array>
    Geom Line(const Array& line)
    {
        return Own(GEOSGeom_createLineString_r(ctx_, Sequence(line, false)));
    }

    // A star-shaped ring of n vertices with random radii around (cx, cy).
    template <class Array>
    Array Star(int n, double cx, double cy)
    {
        std::uniform_real_distribution<double> radius(0.3, 1.0);
        Array ring;
        for (int i = 0; i < n; ++i) {
            const double angle = QVMath::PiDouble * i / n, r = 100 * radius(rng_);
            if constexpr (std::is_same_v<Array, LocatorZArray>)
                ring.Add(cx + r * std::cos(angle), cy + r * std::sin(angle), 0.0);
            else
                ring.Add(cx + r * std::cos(angle), cy + r * std::sin(angle));
        }
        return ring;
    }

    GEOSContextHandle_t ctx_ = nullptr;
    std::mt19937_64 rng_{20240531};
};

TEST_F(Geos, AreasOfRings)
{
    for (int round = 0; round < 50; ++round) {
        const auto ring = Star<LocatorZArray>(3 + round * 7, 1e5 * round, -3e4);
        double geosArea = 0;
        ASSERT_TRUE(GEOSArea_r(ctx_, Polygon(ring).get(), &geosArea));
        EXPECT_NEAR(QVMath::GetAreaOfPolygon(ring), geosArea, 1e-9 * geosArea) << round;
    }
}

TEST_F(Geos, AreasOfRingsFarFromTheOrigin)
{
    // Both sum relative to a vertex of the ring: far out they still agree
    // to 1e-12, which the shoelace on raw coordinates misses.
    for (int round = 0; round < 50; ++round) {
        // Products of coordinates near 1e9 are about 1e18, where neighbouring doubles lie 128
        // apart, while these rings cover at most about 31416.
        const auto ring = Star<LocatorZArray>(3 + round * 7, 1e9 + 37.0 * round, 1e9 - 11.0 * round);
        double geosArea = 0;
        ASSERT_TRUE(GEOSArea_r(ctx_, Polygon(ring).get(), &geosArea));
        EXPECT_NEAR(QVMath::GetAreaOfPolygon(ring), geosArea, 1e-12 * geosArea) << round;
    }
}

TEST_F(Geos, DistancesToSegments)
{
    std::uniform_real_distribution<double> u(-50, 50);
    for (int round = 0; round < 2000; ++round) {
        LocatorArray segment;
        segment.Add(u(rng_), u(rng_));
        segment.Add(u(rng_), u(rng_));
        const Locator p(u(rng_) * 2, u(rng_) * 2);
        Geom point = Own(GEOSGeom_createPointFromXY_r(ctx_, p.x, p.y));
        double expected = 0;
        ASSERT_TRUE(GEOSDistance_r(ctx_, Line(segment).get(), point.get(), &expected));
        // The -1.0 switches off the quick reject, which would answer d + 1 instead of a distance.
        // The tolerance is absolute near zero and relative for long distances.
        EXPECT_NEAR(QVMath::DistanceToSegment(&segment[0], &segment[1], &p, -1.0), expected,
                    1e-12 * (1 + expected));
    }
}

TEST_F(Geos, PointInPolygonOffTheBoundary)
{
    std::uniform_real_distribution<double> u(-110, 110);
    for (int round = 0; round < 20; ++round) {
        const auto ring = Star<LocatorArray>(5 + round * 31, 0, 0);
        Geom polygon = Polygon(ring);
        // The prepared geometry refers to the polygon without owning it, so it has to be destroyed
        // while the polygon still lives.
        const GEOSPreparedGeometry* prepared = GEOSPrepare_r(ctx_, polygon.get());
        for (int i = 0; i < 500; ++i) {
            const Locator p(u(rng_), u(rng_));
            Geom point = Own(GEOSGeom_createPointFromXY_r(ctx_, p.x, p.y));
            // GEOS answers 2 on an exception, so comparing with 1 keeps a failure from counting as
            // inside.
            EXPECT_EQ(QVMath::PointInPolygon(p, ring),
                      GEOSPreparedContains_r(ctx_, prepared, point.get()) == 1)
                << p.x << "," << p.y;
        }
        GEOSPreparedGeom_destroy_r(ctx_, prepared);
    }
}

// On lines advancing in x with a small amplitude in y, every perpendicular
// foot falls inside its span and no distance ties: thinning keeps the same
// vertices as a Douglas-Peucker simplifier.
TEST_F(Geos, ScreeningMatchesDouglasPeucker)
{
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    for (const double tolerance : {0.05, 0.1, 0.2, 0.35}) {
        LocatorArray line;
        // The jitter in x is at most 0.15 either way, so neighbours stay at least 0.7 apart and x
        // always increases.
        for (int i = 0; i < 3000; ++i)
            line.Add(i + 0.5 * u(rng_), u(rng_));
        Geom simplified = Own(GEOSSimplify_r(ctx_, Line(line).get(), tolerance));
        // Borrowed from simplified, which must outlive it.
        const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(ctx_, simplified.get());
        unsigned size = 0;
        GEOSCoordSeq_getSize_r(ctx_, s, &size);
        // Screening thins in place, so the GEOS copy has to be taken first.
        line.Screening(tolerance);
        ASSERT_EQ(unsigned(line.GetCount()), size) << tolerance;
        for (unsigned i = 0; i < size; ++i) {
            double x = 0, y = 0;
            GEOSCoordSeq_getXY_r(ctx_, s, i, &x, &y);
            // Exact equality holds because both sides keep input vertices and compute no new ones.
            EXPECT_EQ(line[int(i)].x, x);
            EXPECT_EQ(line[int(i)].y, y);
        }
    }
}

} // namespace

#endif
