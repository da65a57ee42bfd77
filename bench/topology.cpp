// Nets at scale: a net of 1,000,000 arcs built from vertex lists with
// `control` on, half of the end points landing on nodes already there (1,000
// random-walk chains of 1,000 arcs, two interior vertices each, so every
// inner chain point is shared by two arcs), beside the same lists built
// without control (every end a new node). The goal: control costs at most 3x
// (no quadratic scan). Then 10,000 nodes are deleted from the built net
// (bridging their arcs; every deletion renumbers the whole net) and the net
// is cloned to a map view of lines. No outside library builds nets, so the
// build without control is the row the control build is measured against.
#include "bench/RatioReporter.h"
#include "objects/QVObjectCollection.h"
#include "topology/nets/Net.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

constexpr int kChains = 1000;
constexpr int kArcsPerChain = 1000;
constexpr int kDeleted = 10000;

// The vertex lists of every arc, chain by chain: arc i of a chain runs from
// chain point i to chain point i + 1 through two points between them.
const std::vector<LocatorZArray>& ArcLists()
{
    static const std::vector<LocatorZArray> lists = [] {
        std::mt19937_64 rng(20260401);
        std::uniform_real_distribution<double> start(0.0, 1e6), step(-50.0, 50.0);
        std::vector<LocatorZArray> out;
        out.reserve(size_t(kChains) * kArcsPerChain);
        for (int c = 0; c < kChains; ++c) {
            LocatorZ at(start(rng), start(rng), 0.0);
            for (int i = 0; i < kArcsPerChain; ++i) {
                const LocatorZ next(at.x + step(rng), at.y + step(rng), double(i % 7));
                LocatorZArray list;
                list.Reserve(4);
                list.Add(at);
                list.Add(LocatorZ(at.x + (next.x - at.x) / 3 + 1, at.y + (next.y - at.y) / 3, 1.0));
                list.Add(LocatorZ(at.x + 2 * (next.x - at.x) / 3, at.y + 2 * (next.y - at.y) / 3 - 1, 2.0));
                list.Add(next);
                out.push_back(std::move(list));
                at = next;
            }
        }
        return out;
    }();
    return lists;
}

std::unique_ptr<Net> Build(bool control)
{
    auto net = std::make_unique<Net>();
    net->NodeReserve(2 * kChains * (kArcsPerChain + 1));
    net->ArcReserve(kChains * kArcsPerChain + kDeleted);
    for (const LocatorZArray& list : ArcLists())
        net->AddArc(list, control);
    return net;
}

void BuildRow(benchmark::State& state, bool control)
{
    ArcLists();
    for (auto _ : state) {
        std::unique_ptr<Net> net = Build(control);
        benchmark::DoNotOptimize(net->GetNodesCount());
        state.PauseTiming();
        net.reset();
        state.ResumeTiming();
    }
}

void BM_BuildWithControl(benchmark::State& state) { BuildRow(state, true); }
BENCHMARK(BM_BuildWithControl)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuildWithoutControl(benchmark::State& state) { BuildRow(state, false); }
BENCHMARK(BM_BuildWithoutControl)->Unit(benchmark::kMillisecond)->Iterations(1);

// Inner chain points (degree two), spread over the whole net.
void BM_DeleteNodes(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Net> net = Build(true);
        state.ResumeTiming();
        const int32_t stride = net->GetNodesCount() / kDeleted;
        for (int32_t k = kDeleted - 1; k >= 0; --k)
            net->DeleteNode(k * stride + 1);
        benchmark::DoNotOptimize(net->GetArcsCount());
        state.PauseTiming();
        net.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDeleted);
}
// Every deletion renumbers the whole net, so this row takes minutes: once.
BENCHMARK(BM_DeleteNodes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

void BM_MapView(benchmark::State& state)
{
    std::unique_ptr<Net> net = Build(true);
    const QXBox all(-1e7, -1e7, 1e7, 1e7, 0, 0);
    std::vector<int32_t> marks(4);
    for (auto _ : state) {
        std::unique_ptr<QVObjectCollection> view(net->GetGeoCloneForMapView(&all, marks.data(), 4));
        benchmark::DoNotOptimize(view->GetCount());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapView)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench_support::RunWithRatios(
        argc, argv, {{"build with vs without control", "BM_BuildWithControl", "BM_BuildWithoutControl", 3.0}}, 3);
}
