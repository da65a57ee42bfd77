// Collections beside their peers in the same run. A collection of 1,000,000
// random points and 100,000 short polylines over a 10,000 x 10,000 square:
// GetGeoClone by a window of 1% of its extent (no peer), the rebuild of the
// point index, and the radius search (mode 1, about ten points found per
// query) against a brute-force scan and a GEOS STRtree over the same points
// (envelope query, then the same distance test). Each search row answers
// 1,000 queries per iteration, walking through a set of 100,000, with a new
// result vector per query on every side. Goal: the search at least as fast
// as the STRtree (a time ratio of at most 1).
#include "bench/RatioReporter.h"
#include "objects/Point.h"
#include "objects/PolyLine.h"
#include "objects/QVObjectCollection.h"
#include "styles/QVPen.h"

#include <benchmark/benchmark.h>

#ifdef STRAKON_HAVE_GEOS
#include <geos_c.h>
#endif

#include <cstdio>
#include <random>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

constexpr int kPoints = 1000000;
constexpr int kLines = 100000;
constexpr int kQueries = 100000;
constexpr int kBatch = 1000;
constexpr double kSide = 10000.0;
// pi r^2 x (points per unit area) = about 10 points per query.
constexpr double kRadius = 18.0;

struct Xy {
    double x, y;
};

// count points drawn uniformly over the square.
std::vector<Xy> RandomXy(uint64_t seed, int count)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.0, kSide);
    std::vector<Xy> points(static_cast<size_t>(count));
    for (Xy& p : points)
        p = {u(rng), u(rng)};
    return points;
}

const std::vector<Xy>& PointsXy()
{
    static const std::vector<Xy> points = RandomXy(20260101, kPoints);
    return points;
}

const std::vector<Xy>& QueriesXy()
{
    static const std::vector<Xy> queries = RandomXy(20260102, kQueries);
    return queries;
}

QVObjectCollection& TheCollection()
{
    static QVObjectCollection* collection = [] {
        auto* c = new QVObjectCollection();
        c->AddStyle(new QVPen(0, 1, RGB(200, 0, 0)));
        uint64_t id = 0;
        for (const Xy& p : PointsXy()) {
            auto* point = new Point(p.x, p.y);
            point->putObjectID(id++);
            point->putStyleIndex(0);
            c->AddObject(point);
        }
        std::mt19937_64 rng(20260103);
        std::uniform_real_distribution<double> u(0.0, kSide), step(-20.0, 20.0);
        for (int i = 0; i < kLines; ++i) {
            auto* line = new PolyLine();
            double x = u(rng), y = u(rng);
            for (int v = 0; v < 5; ++v) {
                line->AddLocator(x, y);
                x += step(rng);
                y += step(rng);
            }
            line->putObjectID(id++);
            c->AddObject(line);
        }
        c->RebuildPointIndex(kRadius);
        return c;
    }();
    return *collection;
}

size_t next_query = 0;

// The next batch of queries, cycling through the set.
const Xy* NextBatch()
{
    const Xy* batch = QueriesXy().data() + next_query;
    next_query = (next_query + kBatch) % kQueries;
    return batch;
}

void BM_GetGeoCloneWindow(benchmark::State& state)
{
    QVObjectCollection& c = TheCollection();
    // A tenth of each side: 1% of the extent.
    const QXBox window(4500, 4500, 5500, 5500, 0, 0);
    size_t kept = 0;
    for (auto _ : state) {
        QVObjectCollection* part = c.GetGeoClone(&window);
        kept = size_t(part->GetCount());
        QVObjectCollection::ReleaseObjectCollection(part);
    }
    state.counters["objects"] = double(kept);
}

void BM_RebuildPointIndex(benchmark::State& state)
{
    QVObjectCollection& c = TheCollection();
    for (auto _ : state)
        c.RebuildPointIndex(kRadius);
}

void BM_SearchMode1(benchmark::State& state)
{
    QVObjectCollection& c = TheCollection();
    size_t found = 0;
    for (auto _ : state) {
        const Xy* batch = NextBatch();
        for (int i = 0; i < kBatch; ++i) {
            std::vector<QXPointIndex*>* result =
                c.SearchNeighbourPointsIndex(batch[i].x, batch[i].y, kRadius, 0, 1, false);
            found += result->size();
            QVObjectCollection::ClearSearch(&result);
        }
    }
    state.counters["found/query"] = double(found) / double(state.iterations() * kBatch);
}

void BM_BruteForce(benchmark::State& state)
{
    const std::vector<Xy>& points = PointsXy();
    size_t found = 0;
    for (auto _ : state) {
        const Xy* batch = NextBatch();
        for (int i = 0; i < kBatch; ++i) {
            auto* result = new std::vector<const Xy*>();
            const double r2 = kRadius * kRadius;
            for (const Xy& p : points) {
                const double dx = p.x - batch[i].x, dy = p.y - batch[i].y;
                if (dx * dx + dy * dy < r2)
                    result->push_back(&p);
            }
            found += result->size();
            delete result;
        }
    }
    state.counters["found/query"] = double(found) / double(state.iterations() * kBatch);
}

#ifdef STRAKON_HAVE_GEOS
struct GeosTree {
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSSTRtree* tree = GEOSSTRtree_create_r(ctx, 10);
    std::vector<GEOSGeometry*> geometries;

    GeosTree()
    {
        const std::vector<Xy>& points = PointsXy();
        geometries.reserve(points.size());
        for (const Xy& p : points) {
            GEOSGeometry* g = GEOSGeom_createPointFromXY_r(ctx, p.x, p.y);
            geometries.push_back(g);
            GEOSSTRtree_insert_r(ctx, tree, g, const_cast<Xy*>(&p));
        }
        // The first query builds the tree.
        GEOSGeometry* box = GEOSGeom_createRectangle_r(ctx, 0, 0, 1, 1);
        GEOSSTRtree_query_r(ctx, tree, box, [](void*, void*) {}, nullptr);
        GEOSGeom_destroy_r(ctx, box);
    }
};

GeosTree& Geos()
{
    static GeosTree* geos = new GeosTree();
    return *geos;
}

struct GeosQuery {
    double x, y, r2;
    std::vector<const Xy*>* result;
};

void BM_GeosStrtree(benchmark::State& state)
{
    GeosTree* geos = &Geos();
    size_t found = 0;
    for (auto _ : state) {
        const Xy* batch = NextBatch();
        for (int i = 0; i < kBatch; ++i) {
            GeosQuery q{batch[i].x, batch[i].y, kRadius * kRadius, new std::vector<const Xy*>()};
            GEOSGeometry* box = GEOSGeom_createRectangle_r(geos->ctx, q.x - kRadius, q.y - kRadius, q.x + kRadius,
                                                           q.y + kRadius);
            GEOSSTRtree_query_r(
                geos->ctx, geos->tree, box,
                [](void* item, void* data) {
                    auto* query = static_cast<GeosQuery*>(data);
                    const auto* p = static_cast<const Xy*>(item);
                    const double dx = p->x - query->x, dy = p->y - query->y;
                    if (dx * dx + dy * dy < query->r2)
                        query->result->push_back(p);
                },
                &q);
            GEOSGeom_destroy_r(geos->ctx, box);
            found += q.result->size();
            delete q.result;
        }
    }
    state.counters["found/query"] = double(found) / double(state.iterations() * kBatch);
}
BENCHMARK(BM_GeosStrtree)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

BENCHMARK(BM_GetGeoCloneWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RebuildPointIndex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchMode1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BruteForce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
#ifndef STRAKON_HAVE_GEOS
    std::puts("GEOS not found: the STRtree row and its ratio are left out.");
#endif
    // Built before the clock runs.
    TheCollection();
#ifdef STRAKON_HAVE_GEOS
    Geos();
#endif
    return bench_support::RunWithRatios(argc, argv,
                                        {
                                            {"mode 1 search vs GEOS STRtree", "BM_SearchMode1", "BM_GeosStrtree", 1.0},
                                            {"mode 1 search vs brute force", "BM_SearchMode1", "BM_BruteForce", 1.0},
                                        },
                                        5);
}
