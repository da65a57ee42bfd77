// Point location and height interpolation in a TIN model. A jittered grid
// of 708 x 708 points triangulated into 999,698 facets answers 1,000,000
// random queries by the facet walk (each query starting from the facet the
// previous one found, as a caller sampling a surface does) and the height of
// the facet's plane there. The peer is the plain search on a model of
// 10,000 facets: every facet tested in turn until one holds the point. Each
// row answers 1,000 queries per iteration, walking through the set, so the
// time ratios compare the same number of queries. A random query lies some
// 370 units from the one before, so the walk on the large model takes about
// a thousand steps, each a handful of scattered reads, where the plain
// search reads its arrays in order: the goals say so.
#include "bench/RatioReporter.h"
#include "topology/surfaces/TINModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

constexpr int kQueries = 1000000;
constexpr int kBatch = 1000;

// A grid of n x n points one unit apart, each inner point moved by up to 0.2
// in x and y (every square stays convex; the border stays straight, so that
// the network is convex and the walk never leaves it for an inner point),
// heights from a smooth surface, each square split along its rising
// diagonal.
TINModel* JitteredGrid(int32_t n, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    std::vector<LocatorZ> points;
    points.reserve(size_t(n) * size_t(n));
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            const bool border = i == 0 || j == 0 || i == n - 1 || j == n - 1;
            const double x = i + (border ? 0.0 : jitter(rng)), y = j + (border ? 0.0 : jitter(rng));
            points.emplace_back(x, y, 100.0 * std::sin(x / 50.0) * std::cos(y / 70.0));
        }
    auto* model = new TINModel();
    model->AddLocators(points.data(), int32_t(points.size()));
    for (int32_t k = 0; k < n * n; ++k)
        model->AddJunction(k);
    // Edges from each point to its right, upper and upper-right neighbours.
    std::vector<int32_t> right(size_t(n) * n, -1), up(size_t(n) * n, -1), diagonal(size_t(n) * n, -1);
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            const int32_t a = j * n + i;
            if (i + 1 < n)
                right[a] = model->AddEdge(a, a + 1, false) - 1;
            if (j + 1 < n)
                up[a] = model->AddEdge(a, a + n, false) - 1;
            if (i + 1 < n && j + 1 < n)
                diagonal[a] = model->AddEdge(a, a + n + 1, false) - 1;
        }
    for (int32_t j = 0; j + 1 < n; ++j)
        for (int32_t i = 0; i + 1 < n; ++i) {
            const int32_t a = j * n + i;
            model->AddFacet(right[a], up[a + 1], diagonal[a], false); // a b d
            model->AddFacet(diagonal[a], right[a + n], up[a], false); // a d c
        }
    return model;
}

const TINModel& Large()
{
    static const TINModel* model = JitteredGrid(708, 20260601);
    return *model;
}

const TINModel& Small()
{
    static const TINModel* model = JitteredGrid(72, 20260602); // 10,082 facets
    return *model;
}

// Queries spread over the inner part of a model of n x n points.
std::vector<LocatorZ> Queries(int32_t n, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.5, double(n - 1) - 0.5);
    std::vector<LocatorZ> queries(kQueries);
    for (LocatorZ& q : queries)
        q = LocatorZ(u(rng), u(rng), 0.0);
    return queries;
}

const std::vector<LocatorZ>& LargeQueries()
{
    static const std::vector<LocatorZ> queries = Queries(708, 20260603);
    return queries;
}

const std::vector<LocatorZ>& SmallQueries()
{
    static const std::vector<LocatorZ> queries = Queries(72, 20260604);
    return queries;
}

// Locates each query of a batch by the walk and sums the surface heights.
void Walk(benchmark::State& state, const TINModel& model, const std::vector<LocatorZ>& queries)
{
    size_t next = 0, found = 0;
    int32_t facet = 0;
    double sum = 0.0;
    for (auto _ : state) {
        for (int k = 0; k < kBatch; ++k) {
            const LocatorZ& q = queries[next];
            next = (next + 1) % queries.size();
            double elevation = 0.0;
            if (model.GetElevationOfTIN(&q, facet, elevation)) {
                sum -= elevation;
                ++found;
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
    state.counters["found"] = double(found) / double(state.iterations() * kBatch);
}

void BM_WalkMillionFacets(benchmark::State& state) { Walk(state, Large(), LargeQueries()); }
void BM_WalkTenThousandFacets(benchmark::State& state) { Walk(state, Small(), SmallQueries()); }

// The plain search: the first facet that no side separates from the point.
void BM_PlainSearchTenThousandFacets(benchmark::State& state)
{
    const TINModel& model = Small();
    const std::vector<LocatorZ>& queries = SmallQueries();
    size_t next = 0, found = 0;
    double sum = 0.0;
    for (auto _ : state) {
        for (int k = 0; k < kBatch; ++k) {
            const LocatorZ& q = queries[next];
            next = (next + 1) % queries.size();
            for (int32_t f = 0; f < model.GetFacetsCount(); ++f) {
                if (model.SeparatingEdge(&q, f) < 0) {
                    sum -= model.GetElevationOfFacet(&q, f);
                    ++found;
                    break;
                }
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
    state.counters["found"] = double(found) / double(state.iterations() * kBatch);
}

BENCHMARK(BM_WalkMillionFacets)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WalkTenThousandFacets)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSearchTenThousandFacets)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Built before the clock runs.
    std::printf("facets: %d and %d\n", Large().GetFacetsCount(), Small().GetFacetsCount());
    LargeQueries();
    SmallQueries();
    return bench_support::RunWithRatios(
        argc, argv,
        {
            {"walk (1M facets) vs plain (10k)", "BM_WalkMillionFacets", "BM_PlainSearchTenThousandFacets", 1.0 / 0.3},
            {"walk (10k facets) vs plain (10k)", "BM_WalkTenThousandFacets", "BM_PlainSearchTenThousandFacets", 0.1},
        },
        5);
}
