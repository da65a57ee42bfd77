// Plane measures side by side with GEOS doing the same work in its fastest
// fair form: point-in-ring against a prepared polygon (points built before
// the timing), segment distance, ring area and Douglas-Peucker thinning.
// Goal: at least as fast as GEOS on every row (a time ratio of at most 1).
#include "bench/RatioReporter.h"
#include "foundation/QVMath.h"

#include <benchmark/benchmark.h>

#ifdef STRAKON_HAVE_GEOS
#include <geos_c.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

constexpr int kRingVertices = 1000;
constexpr int kQueryPoints = 100000;
constexpr int kSegments = 100000;
constexpr int kAreaVertices = 100000;
constexpr int kWalkVertices = 1000000;

// One generator with a fixed seed feeds the data sets, each drawn on first use. Which rows run,
// and in what order, therefore decides the values a set gets, but both sides of a pair read the
// same static set within a run.
std::mt19937_64& Rng()
{
    static std::mt19937_64 rng(12345);
    return rng;
}

// A star-shaped ring with random radii, and query points spread over its extent.
const LocatorArray& Ring()
{
    static const LocatorArray ring = [] {
        std::uniform_real_distribution<double> radius(30, 100);
        LocatorArray r;
        for (int i = 0; i < kRingVertices; ++i) {
            // The product is taken in double before the division, so no integer division truncates
            // the angle. The last vertex does not repeat the first; Sequence() adds the closing
            // point for GEOS.
            const double angle = QVMath::PiDouble * i / kRingVertices, d = radius(Rng());
            r.Add(d * std::cos(angle), d * std::sin(angle));
        }
        return r;
    }();
    return ring;
}

// The square spans -100 to 100 on both axes and the ring reaches no farther than 100 from the
// origin, so points near the corners fall outside it.
const std::vector<Locator>& Queries()
{
    static const std::vector<Locator> points = [] {
        std::uniform_real_distribution<double> u(-100, 100);
        std::vector<Locator> p;
        for (int i = 0; i < kQueryPoints; ++i)
            p.emplace_back(u(Rng()), u(Rng()));
        return p;
    }();
    return points;
}

// Segments and points: three vertices per case.
const std::vector<Locator>& SegmentCases()
{
    static const std::vector<Locator> cases = [] {
        std::uniform_real_distribution<double> u(-100, 100);
        std::vector<Locator> c;
        for (int i = 0; i < 3 * kSegments; ++i)
            c.emplace_back(u(Rng()), u(Rng()));
        return c;
    }();
    return cases;
}

// Built like Ring() but with 100 times the vertices and a height of 0 on each, in the array type
// the area call is given.
const LocatorZArray& AreaRing()
{
    static const LocatorZArray ring = [] {
        std::uniform_real_distribution<double> radius(30, 100);
        LocatorZArray r;
        for (int i = 0; i < kAreaVertices; ++i) {
            const double angle = QVMath::PiDouble * i / kAreaVertices, d = radius(Rng());
            r.Add(d * std::cos(angle), d * std::sin(angle), 0.0);
        }
        return r;
    }();
    return ring;
}

// A random walk, and a collinear monotone line of the same length.
const LocatorArray& Walk()
{
    static const LocatorArray walk = [] {
        std::normal_distribution<double> step(0, 1);
        LocatorArray w;
        w.Reserve(kWalkVertices);
        double x = 0, y = 0;
        for (int i = 0; i < kWalkVertices; ++i) {
            // The position is stored before the step is added, so the walk starts at the origin
            // and the step drawn after the last vertex goes unused.
            w.Add(x, y);
            x += step(Rng());
            y += step(Rng());
        }
        return w;
    }();
    return walk;
}

const LocatorArray& Straight()
{
    static const LocatorArray line = [] {
        LocatorArray l;
        l.Reserve(kWalkVertices);
        // Both i and 0.5 * i are exact in double, so the vertices lie on one line with no rounding
        // noise: vertex 3 is (3, 1.5).
        for (int i = 0; i < kWalkVertices; ++i)
            l.Add(i, 0.5 * i);
        return l;
    }();
    return line;
}

// Shared by both thinning sides, in the units of the coordinates. Against walk steps with a
// standard deviation of 1 per axis it spans several steps.
constexpr double kTolerance = 5.0;

// Runs the timed body once per iteration and reports its wall time as the
// iteration's (rows registered with UseManualTime).
template <class Body>
void Timed(benchmark::State& state, Body body)
{
    // Setup done by the caller before this loop stays out of the reported time. The body must keep
    // its own result alive with DoNotOptimize, as nothing is returned here.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// ---- ours

void OursPointInPolygon(benchmark::State& state)
{
    const LocatorArray& ring = Ring();
    const auto& points = Queries();
    Timed(state, [&] {
        int inside = 0;
        for (const Locator& p : points)
            inside += QVMath::PointInPolygon(p, ring);
        // Without a use of the sum the compiler could drop the whole loop.
        benchmark::DoNotOptimize(inside);
    });
    state.SetItemsProcessed(state.iterations() * kQueryPoints);
}

void OursDistanceToSegment(benchmark::State& state)
{
    const auto& c = SegmentCases();
    Timed(state, [&] {
        double sum = 0;
        // Each case takes three neighbours, so the second one uses vertices 3, 4 and 5. The vector
        // holds a multiple of three, which keeps i + 2 in range.
        for (size_t i = 0; i < c.size(); i += 3)
            sum += QVMath::DistanceToSegment(&c[i], &c[i + 1], &c[i + 2], -1.0);
        benchmark::DoNotOptimize(sum);
    });
    state.SetItemsProcessed(state.iterations() * kSegments);
}

void OursArea(benchmark::State& state)
{
    const LocatorZArray& ring = AreaRing();
    Timed(state, [&] { benchmark::DoNotOptimize(QVMath::GetAreaOfPolygon(ring)); });
}

#ifdef STRAKON_HAVE_GEOS

// The GEOS rows share this context for creating, querying and destroying geometries. It is made on
// first use and must not serve two threads at once.
GEOSContextHandle_t Geos()
{
    static GEOSContextHandle_t ctx = GEOS_init_r();
    return ctx;
}

// Packs the vertices as x, y pairs and lets GEOS copy them, so the local buffer may go. With close
// set, the first vertex is repeated at the end, as a GEOS linear ring requires: 1000 vertices
// become 1001 points, or 2002 doubles. The array must then not be empty. The caller owns the
// result and passes it on to a geometry constructor, which takes it over.
GEOSCoordSequence* Sequence(const LocatorArray& a, bool close)
{
    const unsigned n = unsigned(a.GetCount());
    std::vector<double> xy;
    xy.reserve(2 * (n + 1));
    for (unsigned i = 0; i < n; ++i)
        xy.push_back(a[int(i)].x), xy.push_back(a[int(i)].y);
    if (close)
        xy.push_back(a[0].x), xy.push_back(a[0].y);
    return GEOSCoordSeq_copyFromBuffer_r(Geos(), xy.data(), n + (close ? 1 : 0), 0, 0);
}

void GeosPointInPolygon(benchmark::State& state)
{
    GEOSContextHandle_t ctx = Geos();
    // The polygon takes over the ring, and the ring its sequence, so destroying the polygon later
    // frees all three.
    GEOSGeometry* polygon =
        GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, Sequence(Ring(), true)),
                                 nullptr, 0);
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(ctx, polygon);
    std::vector<GEOSGeometry*> points;
    for (const Locator& p : Queries())
        points.push_back(GEOSGeom_createPointFromXY_r(ctx, p.x, p.y));
    // The first query builds the prepared polygon's index: outside the timing.
    GEOSPreparedContains_r(ctx, prepared, points[0]);
    // Comparing with 1 counts only a true answer; GEOS returns 2 for an error, which would
    // otherwise add to the sum.
    Timed(state, [&] {
        int inside = 0;
        for (GEOSGeometry* p : points)
            inside += GEOSPreparedContains_r(ctx, prepared, p) == 1;
        benchmark::DoNotOptimize(inside);
    });
    state.SetItemsProcessed(state.iterations() * kQueryPoints);
    for (GEOSGeometry* p : points)
        GEOSGeom_destroy_r(ctx, p);
    // The prepared geometry refers to the polygon, so it has to go first.
    GEOSPreparedGeom_destroy_r(ctx, prepared);
    GEOSGeom_destroy_r(ctx, polygon);
}

void GeosDistanceToSegment(benchmark::State& state)
{
    GEOSContextHandle_t ctx = Geos();
    const auto& c = SegmentCases();
    std::vector<GEOSGeometry*> segments, points;
    for (size_t i = 0; i < c.size(); i += 3) {
        // GEOS copies the four numbers, so this buffer can be refilled for the next case. The
        // first two vertices form the segment and the third is the point.
        const double xy[4] = {c[i].x, c[i].y, c[i + 1].x, c[i + 1].y};
        segments.push_back(
            GEOSGeom_createLineString_r(ctx, GEOSCoordSeq_copyFromBuffer_r(ctx, xy, 2, 0, 0)));
        points.push_back(GEOSGeom_createPointFromXY_r(ctx, c[i + 2].x, c[i + 2].y));
    }
    Timed(state, [&] {
        double sum = 0, d = 0;
        for (size_t i = 0; i < segments.size(); ++i) {
            // The distance comes back through d; the return value is only a status.
            GEOSDistance_r(ctx, segments[i], points[i], &d);
            sum += d;
        }
        benchmark::DoNotOptimize(sum);
    });
    state.SetItemsProcessed(state.iterations() * kSegments);
    for (size_t i = 0; i < segments.size(); ++i) {
        GEOSGeom_destroy_r(ctx, segments[i]);
        GEOSGeom_destroy_r(ctx, points[i]);
    }
}

void GeosArea(benchmark::State& state)
{
    GEOSContextHandle_t ctx = Geos();
    LocatorArray plane;
    // Drops the heights, because Sequence() takes the plane array type. This and the polygon are
    // built before the timing.
    plane = AreaRing();
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(
        ctx, GEOSGeom_createLinearRing_r(ctx, Sequence(plane, true)), nullptr, 0);
    Timed(state, [&] {
        double area = 0;
        GEOSArea_r(ctx, polygon, &area);
        benchmark::DoNotOptimize(area);
    });
    GEOSGeom_destroy_r(ctx, polygon);
}

// Keeps its own loop instead of using Timed(), so that counting and destroying the result stay out
// of the measured time. GEOS returns a new geometry and leaves the input as it was, so one input
// serves all iterations.
void GeosSimplify(benchmark::State& state, const LocatorArray& line)
{
    GEOSContextHandle_t ctx = Geos();
    GEOSGeometry* geometry = GEOSGeom_createLineString_r(ctx, Sequence(line, false));
    unsigned kept = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        GEOSGeometry* simplified = GEOSSimplify_r(ctx, geometry, kTolerance);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        kept = unsigned(GEOSGetNumCoordinates_r(ctx, simplified));
        GEOSGeom_destroy_r(ctx, simplified);
    }
    // Reported by both thinning rows, so the vertex counts can be compared along with the times: a
    // faster row that keeps a different number did different work.
    state.counters["kept"] = kept;
    GEOSGeom_destroy_r(ctx, geometry);
}

#endif

// The ours row of thinning measures only the thinning, not the copy made
// before it.
void OursScreeningTimed(benchmark::State& state, const LocatorArray& line)
{
    LocatorArray copy;
    for (auto _ : state) {
        // Screening changes the array in place. Without a fresh copy, the second iteration would
        // thin a line that is already thinned.
        copy = line;
        const auto start = std::chrono::steady_clock::now();
        copy.Screening(kTolerance);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(copy.GetCount());
    }
    state.counters["kept"] = copy.GetCount();
}

} // namespace

#ifdef STRAKON_HAVE_GEOS
// Manual time makes the library use the values from SetIterationTime, so the untimed steps inside
// a loop do not count. The names given here are the ones main() pairs up.
BENCHMARK(GeosPointInPolygon)->Name("PointInPolygon/GEOS")->Unit(benchmark::kMillisecond)->UseManualTime();
#endif
BENCHMARK(OursPointInPolygon)->Name("PointInPolygon/ours")->Unit(benchmark::kMillisecond)->UseManualTime();
#ifdef STRAKON_HAVE_GEOS
BENCHMARK(GeosDistanceToSegment)->Name("DistanceToSegment/GEOS")->Unit(benchmark::kMillisecond)->UseManualTime();
#endif
BENCHMARK(OursDistanceToSegment)->Name("DistanceToSegment/ours")->Unit(benchmark::kMillisecond)->UseManualTime();
#ifdef STRAKON_HAVE_GEOS
BENCHMARK(GeosArea)->Name("GetAreaOfPolygon/GEOS")->Unit(benchmark::kMicrosecond)->UseManualTime();
#endif
BENCHMARK(OursArea)->Name("GetAreaOfPolygon/ours")->Unit(benchmark::kMicrosecond)->UseManualTime();
#ifdef STRAKON_HAVE_GEOS
// The capture wraps the call in a function, so Walk() is built when a row first runs, not at
// registration, and before that row's timing starts.
BENCHMARK_CAPTURE(GeosSimplify, walk, Walk())
    ->Name("ScreeningWalk/GEOS")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
#endif
BENCHMARK_CAPTURE(OursScreeningTimed, walk, Walk())
    ->Name("ScreeningWalk/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
#ifdef STRAKON_HAVE_GEOS
BENCHMARK_CAPTURE(GeosSimplify, straight, Straight())
    ->Name("ScreeningStraight/GEOS")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
#endif
BENCHMARK_CAPTURE(OursScreeningTimed, straight, Straight())
    ->Name("ScreeningStraight/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Each entry names our row, then its GEOS peer, then the largest time ratio that meets the goal.
int main(int argc, char** argv)
{
#ifndef STRAKON_HAVE_GEOS
    std::puts("GEOS not found: the peer rows and ratios are left out.");
#endif
    return bench_support::RunWithRatios(
        argc, argv,
        {
            {"PointInPolygon", "PointInPolygon/ours", "PointInPolygon/GEOS", 1.0},
            {"DistanceToSegment", "DistanceToSegment/ours", "DistanceToSegment/GEOS", 1.0},
            {"GetAreaOfPolygon", "GetAreaOfPolygon/ours", "GetAreaOfPolygon/GEOS", 1.0},
            {"Screening of a random walk", "ScreeningWalk/ours", "ScreeningWalk/GEOS", 1.0},
            {"Screening of a straight line", "ScreeningStraight/ours", "ScreeningStraight/GEOS", 1.0},
        });
}
