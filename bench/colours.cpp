// Colouring values, as grid rendering does, through the virtual colour slots.
//   Gradient16       10,000,000 values through a 16-stop gradient (GetRGB with alpha).
//   Classifier64     10,000,000 class indexes through a 64-class classifier.
//   Incremental32    10,000,000 values through 32 incremental ranges (GetRGBA).
//   TableLookup      the same values looked up in a precomputed 10,000-entry
//                    colour table: the limit a colouring can reach.
//   SlotCall         the same values through the gradient's virtual slot on
//                    a gradient without stops, which answers at once: what
//                    the call of a colour slot alone costs.
// Each row writes one 32-bit colour per value and counts the allocations made
// while it runs ("allocs", which must stay 0). The table at the end gives
// our time / table time; the goal is within 4x of the table (at most 4).
#include "styles/Incremental.h"
#include "styles/QVClassifier.h"
#include "styles/QVGradient.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

// Every allocation of the program is counted, so that a row can show that
// colouring allocates nothing per value.
namespace {
std::atomic<uint64_t> allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// GCC sees the replaced operator new inlined as its own and warns that free
// does not match it; here free matches the malloc above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr size_t kValues = 10'000'000;
constexpr float kLow = 0.0f;
constexpr float kHigh = 1000.0f;

const std::vector<float>& Values()
{
    static const std::vector<float> values = [] {
        std::mt19937 engine(11);
        std::uniform_real_distribution<float> value(kLow, kHigh);
        std::vector<float> v(kValues);
        for (float& x : v)
            x = value(engine);
        return v;
    }();
    return values;
}

const std::vector<int32_t>& Indexes()
{
    static const std::vector<int32_t> indexes = [] {
        std::mt19937 engine(12);
        std::uniform_int_distribution<int32_t> index(0, 63);
        std::vector<int32_t> v(kValues);
        for (int32_t& i : v)
            i = index(engine);
        return v;
    }();
    return indexes;
}

std::vector<uint32_t>& Out()
{
    static std::vector<uint32_t> out(kValues);
    return out;
}

uint32_t Pack(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24;
}

const QVGradient& Gradient()
{
    static const QVGradient* gradient = [] {
        auto* g = new QVGradient;
        for (int i = 0; i < 16; ++i)
            g->AddInflection(QXInflectionDesc(kLow + (kHigh - kLow) * float(i) / 15.0f, uint8_t(i * 17),
                                              uint8_t(255 - i * 17), uint8_t(i * 5), ""));
        return g;
    }();
    return *gradient;
}

const QVClassifier& Classifier()
{
    static const QVClassifier* classifier = [] {
        auto* c = new TransparentClassifier;
        for (int i = 0; i < 64; ++i)
            c->AddInflection(i, uint8_t(i * 4), uint8_t(i * 3), uint8_t(i), uint8_t(255 - i), i % 7 != 0, "");
        return c;
    }();
    return *classifier;
}

const Incremental& Ranges()
{
    static const Incremental* ranges = [] {
        auto* r = new Incremental;
        const float step = (kHigh - kLow) / 32.0f;
        for (int i = 0; i < 32; ++i)
            r->AddInflection(IncrementalDesc(kLow + step * float(i), uint8_t(i * 8), 0, 0, 255,
                                             kLow + step * float(i + 1), 0, uint8_t(i * 8), 255, 128, true, ""));
        return r;
    }();
    return *ranges;
}

// Colours every value with colour(i) and reports the allocations made.
template <class Colour>
void Run(benchmark::State& state, Colour colour)
{
    std::vector<uint32_t>& out = Out();
    uint64_t allocs = 0;
    for (auto _ : state) {
        const uint64_t before = allocations.load(std::memory_order_relaxed);
        for (size_t i = 0; i < kValues; ++i)
            out[i] = colour(i);
        allocs += allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = double(allocs);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kValues));
}

void Gradient16(benchmark::State& state)
{
    const QVGradient& g = Gradient();
    const float* v = Values().data();
    Run(state, [&g, v](size_t i) {
        unsigned char r, gr, b, a;
        g.GetRGB(v[i], r, gr, b, a);
        return Pack(r, gr, b, a);
    });
}

void SlotCall(benchmark::State& state)
{
    static const QVGradient empty;
    const QVGradient& g = empty;
    const float* v = Values().data();
    Run(state, [&g, v](size_t i) {
        unsigned char r, gr, b, a;
        g.GetRGB(v[i], r, gr, b, a);
        return Pack(r, gr, b, a);
    });
}

void Classifier64(benchmark::State& state)
{
    const QVClassifier& c = Classifier();
    const int32_t* index = Indexes().data();
    Run(state, [&c, index](size_t i) {
        unsigned char r = 0, g = 0, b = 0, a = 0;
        c.GetRGB(index[i], r, g, b, a);
        return Pack(r, g, b, a);
    });
}

void Incremental32(benchmark::State& state)
{
    const Incremental& ranges = Ranges();
    const float* v = Values().data();
    Run(state, [&ranges, v](size_t i) {
        unsigned char r, g, b, a;
        ranges.GetRGBA(v[i], r, g, b, a, nullptr);
        return Pack(r, g, b, a);
    });
}

void TableLookup(benchmark::State& state)
{
    constexpr int kEntries = 10000;
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(kEntries);
        for (int k = 0; k < kEntries; ++k) {
            unsigned char r, g, b, a;
            Gradient().GetRGB(kLow + (kHigh - kLow) * (float(k) + 0.5f) / kEntries, r, g, b, a);
            t[size_t(k)] = Pack(r, g, b, a);
        }
        return t;
    }();
    const float* v = Values().data();
    const uint32_t* entries = table.data();
    const float scale = kEntries / (kHigh - kLow);
    Run(state, [v, entries, scale](size_t i) {
        int k = int((v[i] - kLow) * scale);
        k = k < 0 ? 0 : (k >= kEntries ? kEntries - 1 : k);
        return entries[k];
    });
}

BENCHMARK(Gradient16)->Unit(benchmark::kMillisecond);
BENCHMARK(Classifier64)->Unit(benchmark::kMillisecond);
BENCHMARK(Incremental32)->Unit(benchmark::kMillisecond);
BENCHMARK(TableLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(SlotCall)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Inputs and styles are made before the clock runs.
    Values();
    Indexes();
    Out();
    Gradient();
    Classifier();
    Ranges();
    return bench_support::RunWithRatios(argc, argv,
                                        {
                                            {"16-stop gradient vs table", "Gradient16", "TableLookup", 4.0},
                                            {"64-class classifier vs table", "Classifier64", "TableLookup", 4.0},
                                            {"32-range incremental vs table", "Incremental32", "TableLookup", 4.0},
                                            {"the slot call alone vs table", "SlotCall", "TableLookup", 4.0},
                                        },
                                        5);
}
