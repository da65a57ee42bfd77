// Features beside their peers in the same run: point-in-region for a million
// points against a 10,000-vertex region with holes (GEOS prepared contains,
// its points built before the timing), area and perimeter, distances to the
// region and to a million-vertex polyline (GEOS prepared distance), the save
// and load of that polyline through a file (plain write and read of the same
// bytes), and the convex hull of a million random points and of 100,000
// points on a circle (GEOS). Goals (time ratios ours / peer): point-in-region
// and distance to the region at most half of GEOS's prepared forms, the other
// GEOS rows at most 1, the save and load at most twice the plain write and
// read; the distance to the polyline is printed beside its peer.
#include "bench/FileRows.h"
#include "bench/RatioReporter.h"
#include "objects/PolyLine.h"
#include "objects/Region.h"
#include "platform/File.h"
#include "topology/ConvexHullMaker.h"

#include <benchmark/benchmark.h>

#ifdef STRAKON_HAVE_GEOS
#include <geos_c.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

using Clock = std::chrono::steady_clock;

// One generator feeds all random inputs, which are built on first use. The values an input gets
// thus depend on what was drawn before it, so a filtered run may see other data than a full one;
// both sides of a ratio still share the same cached input.
std::mt19937_64& Rng()
{
    static std::mt19937_64 rng(20261226);
    return rng;
}

// ---- Shared inputs

constexpr int kShellVertices = 9000;
// Together with the shell, 9,000 + 10 * 100 gives the region its 10,000 vertices.
constexpr int kHoles = 10;
constexpr int kHoleVertices = 100;
constexpr int kQueries = 1000000;
constexpr int kDistanceQueries = 2000;

// Vertices in order, without repeating the first one at the end; GeosRing adds the closing vertex
// for GEOS.
struct Ring {
    std::vector<Locator> v;
};

// A star-shaped shell around the origin and small reversed holes inside it.
const std::vector<Ring>& Rings()
{
    static const std::vector<Ring> rings = [] {
        // A hole reaches at most 40 from a centre that lies 500 from the origin, so it stays
        // between 460 and 540, well inside the shell's smallest vertex radius of 800. Neighbouring
        // centres are about 309 apart, so the holes do not touch each other either.
        std::uniform_real_distribution<double> r(800.0, 1000.0), h(20.0, 40.0);
        std::vector<Ring> out(1 + kHoles);
        for (int i = 0; i < kShellVertices; ++i) {
            // The angle only grows while the radius varies, so the outline is jagged but never
            // crosses itself.
            const double a = 6.283185307179586 * i / kShellVertices, radius = r(Rng());
            out[0].v.emplace_back(radius * std::cos(a), radius * std::sin(a));
        }
        for (int k = 0; k < kHoles; ++k) {
            const double cx = 500.0 * std::cos(k * 0.628), cy = 500.0 * std::sin(k * 0.628);
            for (int i = 0; i < kHoleVertices; ++i) {
                // The minus sign makes the hole run clockwise, against the direction of the shell.
                const double a = -6.283185307179586 * i / kHoleVertices, radius = h(Rng());
                out[size_t(k) + 1].v.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
            }
        }
        return out;
    }();
    return rings;
}

// Part 0 is the shell and parts 1 to 10 are the holes, the same rings that GeosPolygon is made
// from.
const Region& TheRegion()
{
    static const Region region = [] {
        Region r;
        int32_t part = 0;
        for (const Ring& ring : Rings()) {
            for (const Locator& v : ring.v)
                r.AddLocator(part, v.x, v.y);
            ++part;
        }
        return r;
    }();
    return region;
}

// One cached set for each count, so ours and the peer are asked about identical points. Callers
// keep the returned reference while WarmUp adds the set for 100; this is sound because a std::map
// does not move its elements when it grows, which a vector would.
const std::vector<Locator>& Queries(int count)
{
    static std::map<int, std::vector<Locator>> cache;
    auto& q = cache[count];
    if (q.empty()) {
        // The square reaches past the shell's largest radius of 1,000, so the queries fall inside
        // the region, in its holes and outside it.
        std::uniform_real_distribution<double> c(-1100.0, 1100.0);
        for (int i = 0; i < count; ++i)
            q.emplace_back(c(Rng()), c(Rng()));
    }
    return q;
}

// Normally distributed points crowd around the centre, so only a few of the million end up on the
// hull.
const MultiPoint& RandomPoints()
{
    static const MultiPoint points = [] {
        MultiPoint m;
        std::normal_distribution<double> c(0.0, 1000.0);
        m.Reserve(1000000);
        for (int i = 0; i < 1000000; ++i)
            m.AddLocator(c(Rng()), c(Rng()));
        return m;
    }();
    return points;
}

// The opposite case to RandomPoints: the points lie on a circle up to rounding, so hardly any can
// be discarded as interior.
const MultiPoint& CirclePoints()
{
    static const MultiPoint points = [] {
        MultiPoint m;
        m.Reserve(100000);
        for (int i = 0; i < 100000; ++i) {
            const double a = 6.283185307179586 * i / 100000;
            m.AddLocator(1000.0 * std::cos(a), 1000.0 * std::sin(a));
        }
        return m;
    }();
    return points;
}

const PolyLine& BigLine()
{
    static const PolyLine line = [] {
        PolyLine l;
        std::normal_distribution<double> step(0.0, 1.0);
        double x = 0, y = 0;
        l.Reserve(1000000);
        for (int i = 0; i < 1000000; ++i) {
            // Integer division starts a new part at every thousandth vertex: 999 is the last of
            // part 0 and 1000 the first of part 1. The walk itself goes on, so a part begins one
            // step away from where the previous one ended.
            l.AddLocator(i / 1000, x, y); // 1,000 parts
            x += step(Rng());
            y += step(Rng());
        }
        return l;
    }();
    return line;
}

// ---- Timing

// Runs work once per iteration under a manual timer; then, outside the
// timing, settle (what a row that writes a file does with it).
template <class Work, class Settle = void (*)()>
void Timed(benchmark::State& state, Work work, Settle settle = [] {})
{
    // Rows using this must be registered with UseManualTime, or the time set here is not the one
    // reported. Objects local to work are destroyed before the clock is read again, so closing a
    // file or freeing a result counts as part of the work.
    for (auto _ : state) {
        const auto start = Clock::now();
        work();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        settle();
    }
}

// ---- Ours

// The first queries build the index over the edges, as the first query of a
// prepared GEOS geometry builds its index: outside the timing.
template <class Object, class Query>
void WarmUp(const Object& object, Query query)
{
    for (const Locator& p : Queries(100))
        benchmark::DoNotOptimize(query(object, p));
}

// The vertex counts of the parts, to build the index apart for its size.
std::vector<int32_t> PartCounts(const PolyLine& object)
{
    std::vector<int32_t> parts;
    for (int32_t p = 0; p < object.GetCountParts(); ++p)
        parts.push_back(object.GetCountInPart(p));
    return parts;
}

void OursContaining(benchmark::State& state)
{
    const Region& r = TheRegion();
    const auto& q = Queries(kQueries);
    WarmUp(r, [](const Region& o, const Locator& p) { return o.Containing(p.x, p.y); });
    Timed(state, [&] {
        int64_t inside = 0;
        for (const Locator& p : q)
            inside += r.Containing(p.x, p.y);
        benchmark::DoNotOptimize(inside);
    });
    // Builds a second index after the timing, only to report its size per vertex; when Build gives
    // nothing, the counter is left out.
    if (const auto bands = edge_index::RingBands::Build(r.getLocators().begin(), PartCounts(r)))
        state.counters["index B/vertex"] = double(bands->Bytes()) / r.GetCount();
}

void OursArea(benchmark::State& state)
{
    const Region& r = TheRegion();
    Timed(state, [&] { benchmark::DoNotOptimize(r.GetArea()); });
}

void OursPerimeter(benchmark::State& state)
{
    const Region& r = TheRegion();
    Timed(state, [&] { benchmark::DoNotOptimize(r.GetPerimeter()); });
}

// Distances of 2,000 points to the region (closed rings) or to the polyline.
template <class Object>
void OursDistanceTo(benchmark::State& state, const Object& object, bool closed)
{
    // The object and closed have to agree: true for the region, whose last vertex in each part
    // joins the first, and false for the polyline. The flag only affects the index built below for
    // its size, not the distances timed.
    const auto& q = Queries(kDistanceQueries);
    WarmUp(object, [](const Object& o, const Locator& p) { return o.Distance(&p); });
    Timed(state, [&] {
        double sum = 0;
        for (const Locator& p : q)
            sum += object.Distance(&p);
        benchmark::DoNotOptimize(sum);
    });
    const Locator* v = object.getLocators().begin();
    if (const auto tree = edge_index::RunTree::Build(v, object.GetCount(), PartCounts(object), closed))
        state.counters["index B/vertex"] = double(tree->Bytes()) / object.GetCount();
}

void OursDistance(benchmark::State& state) { OursDistanceTo(state, TheRegion(), true); }

void OursLineDistance(benchmark::State& state) { OursDistanceTo(state, BigLine(), false); }

// The caller removes the file when its row is done.
std::string ScratchPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

void OursSaveLoad(benchmark::State& state)
{
    // A copy, so that whatever Save does to its object stays away from the line the other rows
    // share.
    PolyLine line = BigLine();
    const std::string path = ScratchPath("strakon-bench-features-ours.bin");
    const int64_t key = 0x5A17C3E9013B7D24;
    Timed(state, [&] {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        const uint32_t n = line.Save(&file, key, false);
        // Save leaves the position after the bytes it wrote, so without going back Load would
        // start at the end. Load is given the same key and flag as Save.
        file.SeekToBegin();
        PolyLine back;
        back.Load(&file, key, false);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(back.GetCount());
    }, [&] { bench_support::SettleFile(path); });
    std::filesystem::remove(path);
}

using PointSet = const MultiPoint& (*)();

void OursHull(benchmark::State& state, PointSet set)
{
    // The copy is made before the timing, and the iterations all work on it.
    MultiPoint points = set();
    Timed(state, [&] {
        ConvexHullMaker maker;
        // The maker hands over ownership of the hull. Freeing it falls inside the timing, as
        // GEOSGeom_destroy_r does in GeosHull.
        std::unique_ptr<Line> hull(maker.CreateConvexBound(&points));
        benchmark::DoNotOptimize(hull.get());
    });
}

// ---- Peers

void PlainWriteRead(benchmark::State& state)
{
    const PolyLine& line = BigLine();
    // Eight bytes, four for each part and one Locator for each vertex; with 1,000 parts that is
    // 4,008 bytes ahead of the million locators.
    const size_t bytes = 8 + 4 * size_t(line.GetCountParts()) + sizeof(Locator) * size_t(line.GetCount());
    // Both buffers are allocated and filled before the timing, so the row measures little besides
    // the file calls.
    std::vector<uint8_t> out(bytes, 0x5A), in(bytes);
    const std::string path = ScratchPath("strakon-bench-features-plain.bin");
    Timed(state, [&] {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        file.Write(out.data(), UINT(bytes));
        file.SeekToBegin();
        benchmark::DoNotOptimize(file.Read(in.data(), UINT(bytes)));
    }, [&] { bench_support::SettleFile(path); });
    std::filesystem::remove(path);
}

#ifdef STRAKON_HAVE_GEOS
// Created on first use and kept until the process ends. The geometries and prepared forms here are
// made and destroyed with this one context.
GEOSContextHandle_t Geos()
{
    static GEOSContextHandle_t ctx = GEOS_init_r();
    return ctx;
}

GEOSGeometry* GeosRing(const std::vector<Locator>& v, bool linear)
{
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(Geos(), unsigned(v.size() + 1), 2);
    // Runs one step past the last vertex, where the remainder wraps round to vertex 0 and closes
    // the ring: 100 vertices give 101 coordinates, the last equal to the first. The list must not
    // be empty, as the remainder divides by its size.
    for (size_t i = 0; i <= v.size(); ++i)
        GEOSCoordSeq_setXY_r(Geos(), s, unsigned(i), v[i % v.size()].x, v[i % v.size()].y);
    return linear ? GEOSGeom_createLinearRing_r(Geos(), s) : GEOSGeom_createLineString_r(Geos(), s);
}

GEOSGeometry* GeosPolygon()
{
    // The polygon takes ownership of the shell and the holes, so they are not destroyed
    // separately. It is itself shared by several rows, which is why they destroy only what they
    // prepare from it.
    static GEOSGeometry* polygon = [] {
        std::vector<GEOSGeometry*> holes;
        for (size_t k = 1; k < Rings().size(); ++k)
            holes.push_back(GeosRing(Rings()[k].v, true));
        return GEOSGeom_createPolygon_r(Geos(), GeosRing(Rings()[0].v, true), holes.data(), unsigned(holes.size()));
    }();
    return polygon;
}

GEOSGeometry* GeosMultiPoint(const MultiPoint& m)
{
    std::vector<GEOSGeometry*> each;
    for (const Locator& v : m.getLocators())
        each.push_back(GEOSGeom_createPointFromXY_r(Geos(), v.x, v.y));
    // The collection takes over the points but not the array of pointers, so destroying the
    // collection frees them all.
    return GEOSGeom_createCollection_r(Geos(), GEOS_MULTIPOINT, each.data(), unsigned(each.size()));
}

void GeosContaining(benchmark::State& state)
{
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(Geos(), GeosPolygon());
    const auto& q = Queries(kQueries);
    // The points are built before the timing (ours reads raw coordinates),
    // and the first query builds the prepared polygon's index.
    std::vector<GEOSGeometry*> points;
    points.reserve(q.size());
    for (const Locator& p : q)
        points.push_back(GEOSGeom_createPointFromXY_r(Geos(), p.x, p.y));
    benchmark::DoNotOptimize(GEOSPreparedContains_r(Geos(), prepared, points[0]));
    Timed(state, [&] {
        int64_t inside = 0;
        // GEOS answers 1 for true, 0 for false and 2 for an error, so the answer is compared with
        // 1 instead of being added as it is.
        for (GEOSGeometry* point : points)
            inside += GEOSPreparedContains_r(Geos(), prepared, point) == 1;
        benchmark::DoNotOptimize(inside);
    });
    for (GEOSGeometry* point : points)
        GEOSGeom_destroy_r(Geos(), point);
    GEOSPreparedGeom_destroy_r(Geos(), prepared);
}

void GeosArea(benchmark::State& state)
{
    Timed(state, [&] {
        double a = 0;
        GEOSArea_r(Geos(), GeosPolygon(), &a);
        benchmark::DoNotOptimize(a);
    });
}

void GeosLength(benchmark::State& state)
{
    Timed(state, [&] {
        double l = 0;
        // For a polygon the length covers the shell and the holes, which makes it the peer of
        // GetPerimeter.
        GEOSLength_r(Geos(), GeosPolygon(), &l);
        benchmark::DoNotOptimize(l);
    });
}

GEOSGeometry* GeosLines()
{
    static GEOSGeometry* lines = [] {
        const PolyLine& line = BigLine();
        std::vector<GEOSGeometry*> parts;
        // Each part becomes an open line string of its own vertices, with no closing vertex, and
        // the collection then owns them.
        for (int32_t part = 0; part < line.GetCountParts(); ++part) {
            const Locator* v = line.GetLocators(part);
            const int32_t n = line.GetCountInPart(part);
            GEOSCoordSequence* s = GEOSCoordSeq_create_r(Geos(), unsigned(n), 2);
            for (int32_t i = 0; i < n; ++i)
                GEOSCoordSeq_setXY_r(Geos(), s, unsigned(i), v[i].x, v[i].y);
            parts.push_back(GEOSGeom_createLineString_r(Geos(), s));
        }
        return GEOSGeom_createCollection_r(Geos(), GEOS_MULTILINESTRING, parts.data(), unsigned(parts.size()));
    }();
    return lines;
}

// Takes a function rather than a geometry, so that registering the row builds nothing; the
// geometry is made when the row first runs.
void GeosDistance(benchmark::State& state, GEOSGeometry* (*geometry)())
{
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(Geos(), geometry());
    const auto& q = Queries(kDistanceQueries);
    std::vector<GEOSGeometry*> points;
    points.reserve(q.size());
    for (const Locator& p : q)
        points.push_back(GEOSGeom_createPointFromXY_r(Geos(), p.x, p.y));
    // The first query builds the prepared polygon's facet index.
    double first = 0;
    GEOSPreparedDistance_r(Geos(), prepared, points[0], &first);
    benchmark::DoNotOptimize(first);
    Timed(state, [&] {
        double sum = 0;
        for (GEOSGeometry* point : points) {
            double d = 0;
            GEOSPreparedDistance_r(Geos(), prepared, point, &d);
            sum += d;
        }
        benchmark::DoNotOptimize(sum);
    });
    // The points belong to this run and are freed with the prepared form; the geometry behind it
    // stays for later rows.
    for (GEOSGeometry* point : points)
        GEOSGeom_destroy_r(Geos(), point);
    GEOSPreparedGeom_destroy_r(Geos(), prepared);
}

void GeosHull(benchmark::State& state, PointSet set)
{
    GEOSGeometry* multi = GeosMultiPoint(set());
    // Each iteration frees its own hull, while the input collection is built once before the
    // timing and destroyed after it.
    Timed(state, [&] {
        GEOSGeometry* hull = GEOSConvexHull_r(Geos(), multi);
        benchmark::DoNotOptimize(hull);
        GEOSGeom_destroy_r(Geos(), hull);
    });
    GEOSGeom_destroy_r(Geos(), multi);
}
#endif

} // namespace

#ifdef STRAKON_HAVE_GEOS
// The iteration counts are fixed because a single pass already covers a whole set of queries. The
// names given here are the ones main uses to pair the rows.
BENCHMARK(GeosContaining)->Name("Containing/GEOS-prepared")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
#endif
BENCHMARK(OursContaining)->Name("Containing/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
#ifdef STRAKON_HAVE_GEOS
BENCHMARK(GeosArea)->Name("GetArea/GEOS")->UseManualTime()->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(OursArea)->Name("GetArea/ours")->UseManualTime()->Unit(benchmark::kMicrosecond);
#ifdef STRAKON_HAVE_GEOS
BENCHMARK(GeosLength)->Name("GetPerimeter/GEOS")->UseManualTime()->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(OursPerimeter)->Name("GetPerimeter/ours")->UseManualTime()->Unit(benchmark::kMicrosecond);
#ifdef STRAKON_HAVE_GEOS
BENCHMARK_CAPTURE(GeosDistance, region, &GeosPolygon)->Name("Distance/GEOS-prepared")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
#endif
BENCHMARK(OursDistance)->Name("Distance/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
#ifdef STRAKON_HAVE_GEOS
BENCHMARK_CAPTURE(GeosDistance, polyline, &GeosLines)->Name("LineDistance/GEOS-prepared")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
#endif
BENCHMARK(OursLineDistance)->Name("LineDistance/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainWriteRead)->Name("SaveLoad/plain-write-read")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(OursSaveLoad)->Name("SaveLoad/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
#ifdef STRAKON_HAVE_GEOS
BENCHMARK_CAPTURE(GeosHull, random, &RandomPoints)->Name("HullRandom/GEOS")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
#endif
BENCHMARK_CAPTURE(OursHull, random, &RandomPoints)->Name("HullRandom/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
#ifdef STRAKON_HAVE_GEOS
BENCHMARK_CAPTURE(GeosHull, circle, &CirclePoints)->Name("HullCircle/GEOS")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
#endif
BENCHMARK_CAPTURE(OursHull, circle, &CirclePoints)->Name("HullCircle/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
#ifndef STRAKON_HAVE_GEOS
    std::puts("GEOS not found: the GEOS rows and their ratios are left out.");
#endif
    // Each entry names our row, then its peer, then the largest ratio wanted: 40 ms against 100 ms
    // gives 0.4, which meets a goal of 0.5.
    return bench_support::RunWithRatios(
        argc, argv,
        {
            {"Containing 1M points", "Containing/ours", "Containing/GEOS-prepared", 0.5},
            {"GetArea", "GetArea/ours", "GetArea/GEOS", 1.0},
            {"GetPerimeter", "GetPerimeter/ours", "GetPerimeter/GEOS", 1.0},
            {"Distance 2,000 points", "Distance/ours", "Distance/GEOS-prepared", 0.5},
            {"Distance 2,000 points, polyline", "LineDistance/ours", "LineDistance/GEOS-prepared",
             bench_support::kNoGoal},
            {"Save+Load 1M-vertex polyline", "SaveLoad/ours", "SaveLoad/plain-write-read", 2.0},
            {"Hull 1M random points", "HullRandom/ours", "HullRandom/GEOS", 1.0},
            {"Hull 100k points on a circle", "HullCircle/ours", "HullCircle/GEOS", 1.0},
        });
}
