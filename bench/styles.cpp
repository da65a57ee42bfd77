// Style list adds and marker outlines.
//   StyleListAdd      10,000 styles of five types, every second one equal to
//                     an earlier one, added to an empty list (adds/s).
//   PlainFirstMatch   the same scan over plain records with memcmp and no
//                     virtual calls: the floor of a first-match list.
//   MarkerRegion/N    the outline of shape N at every size 4..256 (outlines/s).
//   CircleOutline     shape 0 (the circle) at sizes 4..256; with GEOS, its
//                     buffer of a point with as many vertices, side by side.
// The table at the end gives the time ratios ours / peer (no goals: the
// figures asked for are the adds and outlines per second).
#include "bench/RatioReporter.h"
#include "styles/QVBrush.h"
#include "styles/QVFont.h"
#include "styles/QVPen.h"
#include "styles/QVProfile.h"
#include "styles/QVStyleList.h"
#include "styles/QVSymbol.h"

#include <benchmark/benchmark.h>

#ifdef STRAKON_HAVE_GEOS
#include <geos_c.h>
#endif

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

constexpr int StyleCount = 10000;

// Style i: distinct for even i, a copy of an earlier distinct style for odd i.
struct StyleSpec {
    int kind;
    int a, b;
};

std::vector<StyleSpec> Specs()
{
    std::mt19937 engine(7);
    std::vector<StyleSpec> specs;
    specs.reserve(StyleCount);
    for (int i = 0; i < StyleCount; ++i) {
        if (i % 2 == 1) {
            specs.push_back(specs[size_t(std::uniform_int_distribution<int>(0, i / 2)(engine) * 2)]);
        } else {
            specs.push_back(StyleSpec{(i / 2) % 5, i, i * 7 + 1});
        }
    }
    return specs;
}

QVStyle* MakeStyle(const StyleSpec& s)
{
    switch (s.kind) {
    case 0: return new QVPen(PS_SOLID, 1 + s.a % 5, COLORREF(s.a));
    case 1: return new QVBrush(1, COLORREF(s.a), 0, 0, OPAQUE, COLORREF(s.b), 0);
    case 2: {
        auto* font = new QVFont;
        font->SetSize(0, s.a);
        return font;
    }
    case 3: return new QVSymbolB(uint16_t(s.a % 31), uint16_t(5 + s.a % 7), 1, COLORREF(s.b), 0, 0, OPAQUE, 0, 0);
    default: return new QVTunnelProfile(1, float(s.a), float(s.b), 1, 0, 0, 0, OPAQUE, 0, 0);
    }
}

void StyleListAdd(benchmark::State& state)
{
    const std::vector<StyleSpec> specs = Specs();
    std::vector<QVStyle*> styles(specs.size());
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < specs.size(); ++i)
            styles[i] = MakeStyle(specs[i]);
        QVStyleList list;
        state.ResumeTiming();
        for (QVStyle* s : styles)
            list.Add(s);
        kept = list.GetCount();
        state.PauseTiming();
        list.Clear(true);
        state.ResumeTiming();
    }
    state.counters["kept"] = kept;
    state.SetItemsProcessed(int64_t(state.iterations()) * StyleCount);
}

// The same content as plain records: a type and the fields' bytes.
struct PlainStyle {
    int32_t type;
    uint8_t fields[64];
};

PlainStyle Plain(const StyleSpec& s)
{
    PlainStyle p{};
    p.type = s.kind + 1;
    std::memcpy(p.fields, &s.a, sizeof s.a);
    std::memcpy(p.fields + 4, &s.b, sizeof s.b);
    return p;
}

void PlainFirstMatch(benchmark::State& state)
{
    const std::vector<StyleSpec> specs = Specs();
    std::vector<PlainStyle> input;
    for (const StyleSpec& s : specs)
        input.push_back(Plain(s));
    size_t kept = 0;
    for (auto _ : state) {
        std::vector<PlainStyle> list;
        for (const PlainStyle& p : input) {
            bool found = false;
            for (const PlainStyle& q : list) {
                if (q.type == p.type && std::memcmp(q.fields, p.fields, sizeof p.fields) == 0) {
                    found = true;
                    break;
                }
            }
            if (!found)
                list.push_back(p);
        }
        kept = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["kept"] = double(kept);
    state.SetItemsProcessed(int64_t(state.iterations()) * StyleCount);
}

void MarkerRegion(benchmark::State& state)
{
    QVSymbolB marker;
    marker.putLetter(uint16_t(state.range(0)));
    const CPoint centre(400, 300);
    int64_t points = 0;
    for (auto _ : state) {
        for (uint16_t w = 4; w <= 256; ++w) {
            marker.putWidth(w);
            int count = 0;
            POINT* outline = marker.Region(count, 1.0, &centre);
            points += count;
            benchmark::DoNotOptimize(outline);
            QVStyle::FreeBuffer(outline);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 253);
    state.counters["points/outline"] = double(points) / double(state.iterations() * 253);
}

void CircleOutline(benchmark::State& state)
{
    state.SetLabel("ours");
    QVSymbolB marker;
    const CPoint centre(400, 300);
    for (auto _ : state) {
        for (uint16_t w = 4; w <= 256; ++w) {
            marker.putWidth(w);
            int count = 0;
            POINT* outline = marker.Region(count, 1.0, &centre);
            benchmark::DoNotOptimize(outline);
            QVStyle::FreeBuffer(outline);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 253);
}

#ifdef STRAKON_HAVE_GEOS
void CircleOutlineGeos(benchmark::State& state)
{
    state.SetLabel("GEOS buffer of a point");
    GEOSContextHandle_t geos = GEOS_init_r();
    GEOSGeometry* centre = GEOSGeom_createPointFromXY_r(geos, 400, 300);
    for (auto _ : state) {
        for (int w = 4; w <= 256; ++w) {
            const int n = ((w - 1) / 32 + 1) * 32;  // the circle's point count
            GEOSGeometry* circle = GEOSBuffer_r(geos, centre, w * 0.5, n / 4);
            benchmark::DoNotOptimize(circle);
            GEOSGeom_destroy_r(geos, circle);
        }
    }
    GEOSGeom_destroy_r(geos, centre);
    GEOS_finish_r(geos);
    state.SetItemsProcessed(int64_t(state.iterations()) * 253);
}
BENCHMARK(CircleOutlineGeos)->Unit(benchmark::kMicrosecond);
#endif

BENCHMARK(StyleListAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFirstMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(MarkerRegion)->DenseRange(0, 31)->Unit(benchmark::kMicrosecond);
BENCHMARK(CircleOutline)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
#ifndef STRAKON_HAVE_GEOS
    std::printf("GEOS not found: CircleOutline has no peer\n");
#endif
    using bench_support::kNoGoal;
    return bench_support::RunWithRatios(
        argc, argv,
        {
            {"StyleListAdd vs PlainFirstMatch", "StyleListAdd", "PlainFirstMatch", kNoGoal},
            {"CircleOutline vs GEOS buffer", "CircleOutline", "CircleOutlineGeos", kNoGoal},
        },
        5, [](const bench_support::RatioReporter& reporter) {
            // Outlines per second over every shape, each shape's 253 sizes
            // counted with equal weight.
            double seconds = 0;
            int shapes = 0;
            for (int shape = 0; shape <= 31; ++shape) {
                const double s = reporter.Seconds("MarkerRegion/" + std::to_string(shape));
                if (s > 0)
                    seconds += s, ++shapes;
            }
            if (shapes > 0)
                std::printf("  all marker shapes: %.0f outlines/s\n", shapes * 253 / seconds);
            const double add = reporter.Seconds("StyleListAdd");
            if (add > 0)
                std::printf("  StyleListAdd: %.0f adds/s\n", StyleCount / add);
        });
}
