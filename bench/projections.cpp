// Forward and inverse of 1,000,000 points per projection, ours beside PROJ's
// proj_trans_generic on the same arrays in the same run. Goal: at least 1.5x
// PROJ's points per second on every row, a time ratio ours / PROJ of at most
// 1 / 1.5. A row's time (milliseconds for the million points) is nanoseconds
// per point.
#include "bench/RatioReporter.h"
#include "projections/QVLambertConformalConic.h"
#include "projections/QVMercator.h"
#include "projections/QVMollweide.h"
#include "projections/QVPolarStereographic.h"
#include "projections/QVPolyconic.h"
#include "projections/QVRobinson.h"
#include "projections/QVTransverseMercator.h"
#include "projections/QVVanDerGrinten.h"

#include <benchmark/benchmark.h>
#ifdef STRAKON_HAVE_PROJ
#include <proj.h>
#endif

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// Data and PROJ's calls both take their length from this count, so the two sides cover the same
// points.
constexpr size_t kPoints = 1000000;
constexpr double kDeg = QVMath::DegreeRadian;
// Starts with a space because it is appended directly to a row's peer string. Its two figures must
// stay equal to those MakeData puts in the geographic system, or the sides would work on different
// ellipsoids.
constexpr const char* kWgs84 = " +a=6378137 +rf=298.257223563";

using Runner = int (*)(GeoCoorSys*, PrjCoorSys*, std::vector<LocatorZ>&, bool forward);

// Our side: the concrete class, so that the per-point call is direct.
template <typename Projection>
int Run(GeoCoorSys* geo, PrjCoorSys* prj, std::vector<LocatorZ>& points, bool forward)
{
    // Constructed inside the timed call, so its set-up is spread over the million points.
    Projection projection(geo, prj);
    // Points are converted in place, and each comparison adds 1 for a failed point. Returning the
    // count gives the caller a result to keep alive.
    int failures = 0;
    if (forward)
        for (LocatorZ& p : points)
            failures += projection.forward(p) == ConversionFailure;
    else
        for (LocatorZ& p : points)
            failures += projection.inverse(p) == ConversionFailure;
    return failures;
}

struct Row {
    const char* name;
    Runner run;
    // Positional: MakeData adds the values in this order and takes the first as the central
    // longitude. The list doesn't own its values, so a Row must not outlive the array behind it.
    std::initializer_list<double> parameters;
    bool sphere;      // the projection works on the sphere of radius a
    const char* peer; // PROJ's definition of the same projection, ellipsoid added
    // lonSpan is the half-width on either side of the first parameter, while the latitudes are
    // absolute.
    double lonSpan, latMin, latMax; // where the points lie, degrees about p0
};

// One row per projection.
const Row kRows[] = {
    {"Transverse Mercator", Run<QVTransverseMercator>, {-75.0, 0.0, 0.9996, 500000.0, 0.0}, false,
     "+proj=tmerc +approx +lon_0=-75 +k_0=0.9996 +x_0=500000", 3.0, -80.0, 80.0},
    {"Lambert conformal conic", Run<QVLambertConformalConic>, {-96.0, 23.0, 33.0, 45.0, 0.0, 0.0}, false,
     "+proj=lcc +lon_0=-96 +lat_0=23 +lat_1=33 +lat_2=45", 60.0, -10.0, 80.0},
    {"Mercator", Run<QVMercator>, {0.0, 0.0, 0.0, 0.0}, false, "+proj=merc +lon_0=0", 179.0, -80.0, 80.0},
    {"polar stereographic", Run<QVPolarStereographic>, {-45.0, 70.0, 0.0, 0.0}, false,
     "+proj=stere +lat_0=90 +lat_ts=70 +lon_0=-45", 180.0, 10.0, 89.0},
    {"Mollweide", Run<QVMollweide>, {0.0, 0.0, 0.0}, true, "+proj=moll +lon_0=0", 179.0, -89.0, 89.0},
    {"Robinson", Run<QVRobinson>, {0.0, 0.0, 0.0}, true, "+proj=robin +lon_0=0", 179.0, -89.0, 89.0},
    {"polyconic", Run<QVPolyconic>, {-96.0, 30.0, 0.0, 0.0}, false, "+proj=poly +lon_0=-96 +lat_0=30", 40.0, -60.0,
     80.0},
    {"Van der Grinten", Run<QVVanDerGrinten>, {0.0, 0.0, 0.0}, true, "+proj=vandg +lon_0=0", 179.0, -89.0, 89.0},
};

// One row's inputs, shared by its benchmarks in both directions. The first two arrays stay
// unchanged after MakeData; work is scratch that each iteration overwrites.
struct Data {
    GeoCoorSys geo;
    PrjCoorSys prj;
    std::vector<LocatorZ> geographic, projected, work;
};

Data MakeData(const Row& row)
{
    Data d;
    d.geo.putEquatorialRadius(6378137.0);
    // Zero goes with the sphere rows, which Peer matches with +R in place of an ellipsoid.
    d.geo.putReverseFlattening(row.sphere ? 0.0 : 298.257223563);
    d.prj.putUnit(1.0);
    for (double v : row.parameters)
        d.prj.AddParameter(v);
    // The fixed seed gives the same points on every run.
    std::mt19937_64 engine(42);
    double lon0 = *row.parameters.begin();
    // For Transverse Mercator, -75 with a span of 3 gives longitudes from -78 to -72. The draws
    // are in degrees and are scaled to radians below, the unit PROJ's projections take as well.
    std::uniform_real_distribution<double> lon(lon0 - row.lonSpan, lon0 + row.lonSpan), lat(row.latMin, row.latMax);
    d.geographic.resize(kPoints);
    for (LocatorZ& p : d.geographic)
        p = LocatorZ(lon(engine) * kDeg, lat(engine) * kDeg, 0.0);
    d.projected = d.geographic;
    // The inverse benchmarks start from our own forward results, so both sides invert identical
    // coordinates.
    row.run(&d.geo, &d.prj, d.projected, true);
    return d;
}

// Each iteration times only the projection of the points, not the copy of
// the input made before it.
double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Ours(benchmark::State& state, const Row* row, Data* d, bool forward)
{
    for (auto _ : state) {
        // Refilled on every pass because the conversion overwrites it; otherwise a second
        // iteration would project coordinates already projected.
        d->work = forward ? d->geographic : d->projected;
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(row->run(&d->geo, &d->prj, d->work, forward));
        // The reported time comes from here, which is why the registration asks for manual time.
        state.SetIterationTime(Seconds(start));
    }
}

#ifdef STRAKON_HAVE_PROJ
void Peer(benchmark::State& state, const Row* row, Data* d, bool forward)
{
    PJ_CONTEXT* ctx = proj_context_create();
    // Mollweide becomes "+proj=moll +lon_0=0 +R=6378137"; Mercator gets the +a and +rf pair
    // instead.
    std::string definition = std::string(row->peer) + (row->sphere ? " +R=6378137" : kWgs84);
    PJ* pj = proj_create(ctx, definition.c_str());
    // Created once before the loop, so parsing the definition is not timed.
    if (!pj) {
        state.SkipWithError("PROJ refused the definition");
        // This early return bypasses the clean-up at the end, so the context is released here.
        proj_context_destroy(ctx);
        return;
    }
    const size_t stride = sizeof(LocatorZ);
    for (auto _ : state) {
        d->work = forward ? d->geographic : d->projected;
        auto start = std::chrono::steady_clock::now();
        // The stride is a whole LocatorZ, so PROJ steps from one x to the next and writes its
        // results back into work. Heights and times are passed as absent.
        benchmark::DoNotOptimize(proj_trans_generic(pj, forward ? PJ_FWD : PJ_INV, &d->work[0].x, stride, kPoints,
                                                    &d->work[0].y, stride, kPoints, nullptr, 0, 0, nullptr, 0, 0));
        state.SetIterationTime(Seconds(start));
    }
    // The projection goes before the context it was created in.
    proj_destroy(pj);
    proj_context_destroy(ctx);
}
#endif

} // namespace

int main(int argc, char** argv)
{
    std::vector<Data> data;
    data.reserve(std::size(kRows));
    // All inputs are made before any benchmark runs. The vector must not grow after this loop,
    // since the registrations below keep pointers to its elements until the run ends.
    for (const Row& row : kRows)
        data.push_back(MakeData(row));
    std::vector<bench_support::RatioRow> ratios;
    for (size_t i = 0; i < std::size(kRows); ++i)
        for (bool forward : {true, false}) {
            const std::string way = forward ? "forward" : "inverse";
            const std::string name = std::string(kRows[i].name) + "/" + way;
            // Names take the form "Mercator/forward/ours". The ratio entry below repeats them, so
            // a change to one must be made to the other.
            benchmark::RegisterBenchmark((name + "/ours").c_str(), Ours, &kRows[i], &data[i], forward)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
#ifdef STRAKON_HAVE_PROJ
            benchmark::RegisterBenchmark((name + "/PROJ").c_str(), Peer, &kRows[i], &data[i], forward)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
#endif
            // The limit is about 0.667: 40 ns a point against PROJ's 60 just meets it. The entry
            // is added even when PROJ is absent and no such peer row is registered.
            ratios.push_back({std::string(kRows[i].name) + " " + way, name + "/ours", name + "/PROJ", 1.0 / 1.5});
        }
#ifndef STRAKON_HAVE_PROJ
    std::printf("PROJ not found: only our rows are run\n");
#endif
    // The benchmarks run inside this call, while data is still alive.
    return bench_support::RunWithRatios(argc, argv, std::move(ratios));
}
