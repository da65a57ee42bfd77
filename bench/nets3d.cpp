// 3-D nets and graphs at scale: a 3-D net of 1,000,000 arcs built from
// vertex lists with `control` on, half of the end points landing on nodes
// already there (1,000 random-walk chains of 1,000 arcs, two interior
// vertices each, so every inner chain point is shared by two arcs), beside
// the same lists built without control (every end a new node); the same for
// a 3-D graph (arcs between two points, the interior vertices added through
// the arc). The goal: control costs at most 3x (no quadratic scan). Then
// 100,000 nearest-node queries on the graph. The search is defined as a
// scan over the nodes; the graph answers it through a grid index beside the
// nodes (built at the first query after a change) that gives the scan's
// answer, and the plain scan runs beside it on fewer queries. No outside
// library builds these nets, so the builds without control and the scan are
// the rows measured against.
#include "bench/RatioReporter.h"
#include "foundation/QVMath.h"
#include "topology/nets/Graph3D.h"
#include "topology/nets/Net3D.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <memory>
#include <random>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

constexpr int kChains = 1000;
constexpr int kArcsPerChain = 1000;
constexpr int kQueries = 100000;
constexpr int kScanQueries = 200;

// The vertex lists of every arc, chain by chain: arc i of a chain runs from
// chain point i to chain point i + 1 through two points between them, the
// chain climbing and falling as it goes.
const std::vector<LocatorZArray>& ArcLists()
{
    static const std::vector<LocatorZArray> lists = [] {
        std::mt19937_64 rng(20260402);
        std::uniform_real_distribution<double> start(0.0, 1e6), step(-50.0, 50.0), climb(-5.0, 5.0);
        std::vector<LocatorZArray> out;
        out.reserve(size_t(kChains) * kArcsPerChain);
        for (int c = 0; c < kChains; ++c) {
            LocatorZ at(start(rng), start(rng), 100.0);
            for (int i = 0; i < kArcsPerChain; ++i) {
                const LocatorZ next(at.x + step(rng), at.y + step(rng), at.z + climb(rng));
                LocatorZArray list;
                list.Reserve(4);
                list.Add(at);
                list.Add(LocatorZ(at.x + (next.x - at.x) / 3 + 1, at.y + (next.y - at.y) / 3, at.z + 1.0));
                list.Add(LocatorZ(at.x + 2 * (next.x - at.x) / 3, at.y + 2 * (next.y - at.y) / 3 - 1, next.z - 1.0));
                list.Add(next);
                out.push_back(std::move(list));
                at = next;
            }
        }
        return out;
    }();
    return lists;
}

std::unique_ptr<Net3D> BuildNet(bool control)
{
    auto net = std::make_unique<Net3D>();
    net->NodeReserve(2 * kChains * (kArcsPerChain + 1));
    net->ArcReserve(kChains * kArcsPerChain);
    for (const LocatorZArray& list : ArcLists())
        net->AddArc(list, control);
    return net;
}

std::unique_ptr<Graph3D> BuildGraph(bool control)
{
    auto graph = std::make_unique<Graph3D>();
    graph->NodeReserve(2 * kChains * (kArcsPerChain + 1));
    graph->ArcReserve(kChains * kArcsPerChain);
    for (const LocatorZArray& list : ArcLists()) {
        const int32_t arc = graph->AddArc(list[0], list[3], control);
        GArc3D* made = graph->GetArc(arc);
        made->AddVertex(list[1]);
        made->AddVertex(list[2]);
    }
    return graph;
}

template <class Build>
void BuildRow(benchmark::State& state, Build build)
{
    ArcLists();
    for (auto _ : state) {
        auto built = build();
        benchmark::DoNotOptimize(built->GetNodesCount());
        state.PauseTiming();
        built.reset();
        state.ResumeTiming();
    }
}

void BM_Net3DWithControl(benchmark::State& state)
{
    BuildRow(state, [] { return BuildNet(true); });
}
BENCHMARK(BM_Net3DWithControl)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Net3DWithoutControl(benchmark::State& state)
{
    BuildRow(state, [] { return BuildNet(false); });
}
BENCHMARK(BM_Net3DWithoutControl)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Graph3DWithControl(benchmark::State& state)
{
    BuildRow(state, [] { return BuildGraph(true); });
}
BENCHMARK(BM_Graph3DWithControl)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Graph3DWithoutControl(benchmark::State& state)
{
    BuildRow(state, [] { return BuildGraph(false); });
}
BENCHMARK(BM_Graph3DWithoutControl)->Unit(benchmark::kMillisecond)->Iterations(1);

// The graph built with control (1,001,000 nodes), and query points spread
// over its extent.
Graph3D& QueryGraph()
{
    static const std::unique_ptr<Graph3D> graph = BuildGraph(true);
    return *graph;
}

const std::vector<Locator>& QueryPoints()
{
    static const std::vector<Locator> points = [] {
        const QXBox& extent = QueryGraph().getExtent();
        std::mt19937_64 rng(77);
        std::uniform_real_distribution<double> x(extent.left, extent.right), y(extent.bottom, extent.top);
        std::vector<Locator> out(kQueries);
        for (Locator& p : out)
            p = Locator(x(rng), y(rng));
        return out;
    }();
    return points;
}

// The first query after the graph changed builds the index.
void BM_NearestNodeFirstQuery(benchmark::State& state)
{
    Graph3D& graph = QueryGraph();
    const Locator p = QueryPoints()[0];
    for (auto _ : state) {
        state.PauseTiming();
        graph.GetNode(0); // a writable node handed out: the index is rebuilt
        state.ResumeTiming();
        double real = 0.0;
        benchmark::DoNotOptimize(graph.NearestNode(&p, 0.0, real));
    }
}
BENCHMARK(BM_NearestNodeFirstQuery)->Unit(benchmark::kMillisecond)->Iterations(1);

void QueryRow(benchmark::State& state, int queries)
{
    const Graph3D& graph = QueryGraph();
    const std::vector<Locator>& points = QueryPoints();
    double real = 0.0;
    graph.NearestNode(&points[0], 0.0, real);
    for (auto _ : state)
        for (int i = 0; i < queries; ++i)
            benchmark::DoNotOptimize(graph.NearestNode(&points[size_t(i)], 0.0, real));
    state.SetItemsProcessed(int64_t(state.iterations()) * queries);
}

void BM_NearestNode(benchmark::State& state) { QueryRow(state, kQueries); }
BENCHMARK(BM_NearestNode)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NearestNodeFew(benchmark::State& state) { QueryRow(state, kScanQueries); }
BENCHMARK(BM_NearestNodeFew)->Unit(benchmark::kMillisecond)->Iterations(1);

// The search as defined: every node visited in index order.
void BM_NearestNodeScan(benchmark::State& state)
{
    const Graph3D& graph = QueryGraph();
    const std::vector<Locator>& points = QueryPoints();
    for (auto _ : state) {
        for (int i = 0; i < kScanQueries; ++i) {
            double best = DBL_MAX;
            int32_t found = -1;
            for (int32_t n = 0; n < graph.GetNodesCount(); ++n) {
                const double d = QVMath::Distance2DSqr(*graph.GetNodeLocation(n), points[size_t(i)]);
                if (d < best)
                    best = d, found = n;
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kScanQueries);
}
BENCHMARK(BM_NearestNodeScan)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench_support::RunWithRatios(
        argc, argv,
        {{"net build with / without control", "BM_Net3DWithControl", "BM_Net3DWithoutControl", 3.0},
         {"graph build with / without control", "BM_Graph3DWithControl", "BM_Graph3DWithoutControl", 3.0},
         {"nearest node: index / scan (200 q)", "BM_NearestNodeFew", "BM_NearestNodeScan", 1.0}},
        3);
}
