// Reprojecting a polyline of 1,000,000 vertices from WGS 84 geographic
// degrees to NAD 1927 / UTM zone 17N (the abridged Molodensky shift on the
// way) and back: PolyLine::Reproject through our converters beside PROJ's
// proj_trans_generic on a pipeline of the same steps (degrees to radians,
// abridged Molodensky with the same parameters, the series form of the
// Transverse Mercator), in the same run.
#include "objects/PolyLine.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjBase.h"
#include "projections/PrjBaseAPI.h"
#include "projections/PrjCoorSys.h"
#include "projections/ReprojectionPoints.h"

#include "bench/RatioReporter.h"
#include "tests/projections/ProjPeer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

constexpr int32_t kVertices = 1000000;
constexpr unsigned short kWgs84 = 118, kNad27Utm17 = 134;

struct Systems {
    GeoCoorSys wgs, nad27;
    PrjCoorSys utm;
    Systems()
    {
        PrjBaseAPI::LoadGeoCoorSys(&wgs, kWgs84);
        PrjBaseAPI::LoadPrjCoorSys(&nad27, &utm, kNad27Utm17);
    }
};

Systems& TheSystems()
{
    static Systems systems;
    return systems;
}

// A random walk through zone 17 (84 to 78 W, 25 to 50 N), in degrees.
const std::vector<Locator>& Walk()
{
    static const std::vector<Locator> walk = [] {
        std::mt19937_64 engine(17);
        std::uniform_real_distribution<double> step(-0.002, 0.002);
        std::vector<Locator> points;
        points.reserve(kVertices);
        double lon = -81.0, lat = 37.0;
        for (int32_t i = 0; i < kVertices; ++i) {
            lon = std::clamp(lon + step(engine), -84.0, -78.0);
            lat = std::clamp(lat + step(engine), 25.0, 50.0);
            points.emplace_back(lon, lat);
        }
        return points;
    }();
    return walk;
}

void BM_OursPolyLine(benchmark::State& state)
{
    Systems& s = TheSystems();
    ReprojectionPoints there(&s.wgs, nullptr, &s.nad27, &s.utm, ReprojectionPoints::DatumShift);
    ReprojectionPoints home(&s.nad27, &s.utm, &s.wgs, nullptr, ReprojectionPoints::DatumShift);
    PolyLine original;
    original.Reserve(kVertices);
    for (const Locator& p : Walk())
        original.AddLocator(p);
    PolyLine line;
    for (auto _ : state) {
        state.PauseTiming();
        line = original;
        state.ResumeTiming();
        if (line.Reproject(&there) != 0 || line.Reproject(&home) != 0)
            state.SkipWithError("a vertex did not convert");
        benchmark::DoNotOptimize(line.GetLocatorMP(0)->x);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_OursPolyLine)->Unit(benchmark::kMillisecond);

#ifdef STRAKON_HAVE_PROJ
using projection_test::MolodenskyDefinition;

void BM_ProjPipeline(benchmark::State& state)
{
    Systems& s = TheSystems();
    char tmerc[256];
    std::snprintf(tmerc, sizeof tmerc,
                  "+proj=tmerc +approx +lon_0=%.17g +lat_0=%.17g +k_0=%.17g +x_0=%.17g +y_0=%.17g "
                  "+a=%.17g +rf=%.17g",
                  s.utm.GetParameter(0), s.utm.GetParameter(1), s.utm.GetParameter(2), s.utm.GetParameter(3),
                  s.utm.GetParameter(4), s.nad27.getEquatorialRadius(), s.nad27.getReverseFlattening());
    const std::string there = "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step " +
                              MolodenskyDefinition(s.wgs, s.nad27) + " +step " + tmerc;
    const std::string home = "+proj=pipeline +step +inv " + std::string(tmerc) + " +step " +
                             MolodenskyDefinition(s.nad27, s.wgs) + " +step +proj=unitconvert +xy_in=rad +xy_out=deg";
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* forward = proj_create(ctx, there.c_str());
    PJ* back = proj_create(ctx, home.c_str());
    if (!forward || !back) {
        state.SkipWithError("PROJ did not make the pipelines");
    } else {
        std::vector<Locator> points;
        for (auto _ : state) {
            state.PauseTiming();
            points = Walk();
            state.ResumeTiming();
            const size_t n = points.size(), stride = sizeof(Locator);
            proj_trans_generic(forward, PJ_FWD, &points[0].x, stride, n, &points[0].y, stride, n, nullptr, 0, 0,
                               nullptr, 0, 0);
            proj_trans_generic(back, PJ_FWD, &points[0].x, stride, n, &points[0].y, stride, n, nullptr, 0, 0, nullptr,
                               0, 0);
            benchmark::DoNotOptimize(points[0].x);
        }
        state.SetItemsProcessed(state.iterations() * kVertices);
    }
    proj_destroy(back);
    proj_destroy(forward);
    proj_context_destroy(ctx);
}
BENCHMARK(BM_ProjPipeline)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv)
{
#ifndef STRAKON_HAVE_PROJ
    std::printf("PROJ is not installed: only our rows run\n");
#endif
    return bench_support::RunWithRatios(
        argc, argv, {{"polyline WGS 84 to NAD27 / UTM 17N and back", "BM_OursPolyLine", "BM_ProjPipeline", 0.667}}, 9);
}
