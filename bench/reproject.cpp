// Reprojecting a polyline of 1,000,000 vertices from WGS 84 geographic
// degrees to NAD 1927 / UTM zone 17N (the abridged Molodensky shift on the
// way) and back: PolyLine::Reproject through our converters beside PROJ's
// proj_trans_generic on a pipeline of the same steps (degrees to radians,
// abridged Molodensky with the same parameters, the series form of the
// Transverse Mercator), in the same run.
//
// Reprojecting a float grid of 2,000 x 2,000 cells (WGS 84 degrees, 12 to 18
// E, 50 to 53 N) into WGS 84 / UTM zone 33N, bilinear, 1,483 x 1,190 cells
// of 290 m: RegularNet::ReprojectClone beside PROJ (proj_trans_generic
// taking the cell centres back, the same Transverse Mercator series, and a
// bilinear sample written by hand) and beside gdalwarp -r bilinear on the
// same cells in a raw file with a header, run as a program onto the same
// lattice (its start, reading and writing included; on a memory file system
// where there is one).
#include "objects/PolyLine.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjBase.h"
#include "projections/PrjBaseAPI.h"
#include "projections/PrjCoorSys.h"
#include "projections/ReprojectionPoints.h"
#include "topology/grids/RegularNet.h"

#include "bench/RatioReporter.h"
#include "tests/projections/ProjPeer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

constexpr int32_t kVertices = 1000000;
constexpr unsigned short kWgs84 = 118, kNad27Utm17 = 134;

// WGS 84, and a projected system of the database with its geographic one.
struct Systems {
    GeoCoorSys wgs, geo;
    PrjCoorSys prj;
    explicit Systems(unsigned short projected)
    {
        PrjBaseAPI::LoadGeoCoorSys(&wgs, kWgs84);
        PrjBaseAPI::LoadPrjCoorSys(&geo, &prj, projected);
    }
};

Systems& TheSystems()
{
    static Systems systems(kNad27Utm17);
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
    ReprojectionPoints there(&s.wgs, nullptr, &s.geo, &s.prj, ReprojectionPoints::DatumShift);
    ReprojectionPoints home(&s.geo, &s.prj, &s.wgs, nullptr, ReprojectionPoints::DatumShift);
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

// PROJ's step of the projected system: the series form of the Transverse
// Mercator, which ours is.
std::string TmercDefinition(const Systems& s)
{
    char tmerc[256];
    std::snprintf(tmerc, sizeof tmerc,
                  "+proj=tmerc +approx +lon_0=%.17g +lat_0=%.17g +k_0=%.17g +x_0=%.17g +y_0=%.17g "
                  "+a=%.17g +rf=%.17g",
                  s.prj.GetParameter(0), s.prj.GetParameter(1), s.prj.GetParameter(2), s.prj.GetParameter(3),
                  s.prj.GetParameter(4), s.geo.getEquatorialRadius(), s.geo.getReverseFlattening());
    return tmerc;
}

void BM_ProjPipeline(benchmark::State& state)
{
    Systems& s = TheSystems();
    const std::string tmerc = TmercDefinition(s);
    const std::string there = "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step " +
                              MolodenskyDefinition(s.wgs, s.geo) + " +step " + tmerc;
    const std::string home = "+proj=pipeline +step +inv " + tmerc + " +step " + MolodenskyDefinition(s.geo, s.wgs) +
                             " +step +proj=unitconvert +xy_in=rad +xy_out=deg";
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

// ---- The grid

constexpr int kGridSide = 2000;
constexpr double kGridLeft = 12.0, kGridBottom = 50.0, kCellX = 0.003, kCellY = 0.0015;
constexpr double kTargetCell = 290.0;
constexpr float kNoData = -100000.0f;
constexpr unsigned short kUtm33 = 33;

// Smooth hills with a ripple, cells row 0 at the top.
const RegularNet& SourceGrid()
{
    static const RegularNet grid = [] {
        RegularNet g(QVSystem::AttributeFloat);
        g.SetSize(kGridSide, kGridSide);
        g.putCellSizeColumn(kCellX);
        g.putCellSizeRow(kCellY);
        g.putBeginColumn(kGridLeft + kCellX / 2);
        g.putBeginRow(kGridBottom + kCellY / 2);
        g.putExtent(
            QXBox(kGridLeft, kGridBottom, kGridLeft + kGridSide * kCellX, kGridBottom + kGridSide * kCellY, 0.0, 0.0));
        for (int r = 0; r < kGridSide; ++r) {
            auto* row = static_cast<float*>(g.GetRow(uint64_t(r)));
            for (int c = 0; c < kGridSide; ++c)
                row[c] = float(800.0 + 500.0 * std::sin(c * 0.004) * std::cos(r * 0.003) + 20.0 * std::sin(c * 0.1));
        }
        return g;
    }();
    return grid;
}

// WGS 84 and WGS 84 / UTM zone 33N.
Systems& TheGridSystems()
{
    static Systems systems(kUtm33);
    return systems;
}

// Our grid reprojected: the rectangle is the whole zone, clipped to the
// source's converted extent.
RegularNet* OurReprojection()
{
    Systems& s = TheGridSystems();
    ReprojectionPoints there(&s.wgs, nullptr, &s.geo, &s.prj, ReprojectionPoints::DatumShift);
    ReprojectionPoints back(&s.geo, &s.prj, &s.wgs, nullptr, ReprojectionPoints::DatumShift);
    return SourceGrid().ReprojectClone(nullptr, 0.0, 0.0, 1e6, 1e7, kTargetCell, &there, &back, false);
}

// The lattice of the result, which the peers make too.
struct TargetLattice {
    uint64_t rows = 0, columns = 0;
    double beginColumn = 0.0, beginRow = 0.0;
    QXBox extent;
};

const TargetLattice& Target()
{
    static const TargetLattice lattice = [] {
        TargetLattice t;
        std::unique_ptr<RegularNet> made(OurReprojection());
        if (made) {
            t.rows = made->getRowNo();
            t.columns = made->getColumnNo();
            t.beginColumn = made->getBeginColumn();
            t.beginRow = made->getBeginRow();
            t.extent = made->getExtent();
        }
        return t;
    }();
    return lattice;
}

void BM_OursGrid(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<RegularNet> made(OurReprojection());
        if (!made) {
            state.SkipWithError("the grid did not reproject");
            break;
        }
        benchmark::DoNotOptimize(made->GetRow(0));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Target().rows * Target().columns));
}
BENCHMARK(BM_OursGrid)->Unit(benchmark::kMillisecond);

#ifdef STRAKON_HAVE_PROJ
// The source sampled at (x, y) degrees as our grid samples it: bilinear
// between the four cells around the point, no-data outside the extent or
// next to a no-data cell, within the four cells' range.
float HandBilinear(const std::vector<const float*>& rows, double x, double y)
{
    if (!(x >= kGridLeft && x <= kGridLeft + kGridSide * kCellX && y >= kGridBottom &&
          y <= kGridBottom + kGridSide * kCellY))
        return kNoData;
    const double fc = (x - (kGridLeft + kCellX / 2)) / kCellX, fr = (y - (kGridBottom + kCellY / 2)) / kCellY;
    const int i = std::clamp(int(fc), 0, kGridSide - 2);
    const int b = std::clamp(int(fr), 0, kGridSide - 2); // from the bottom
    const float* upper = rows[size_t(kGridSide - 2 - b)];
    const float* lower = rows[size_t(kGridSide - 1 - b)];
    const float f00 = upper[i], f10 = upper[i + 1], f01 = lower[i], f11 = lower[i + 1];
    if (f00 == kNoData || f10 == kNoData || f01 == kNoData || f11 == kNoData)
        return kNoData;
    const double s = fc - i, t = (b + 1) - fr;
    const double v = f00 * (1 - s) * (1 - t) + f10 * s * (1 - t) + f01 * (1 - s) * t + f11 * s * t;
    return float(std::clamp(v, double(std::min({f00, f01, f10, f11})), double(std::max({f00, f01, f10, f11}))));
}

void BM_ProjGrid(benchmark::State& state)
{
    const std::string definition = "+proj=pipeline +step +inv " + TmercDefinition(TheGridSystems()) +
                                   " +step +proj=unitconvert +xy_in=rad +xy_out=deg";
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* back = proj_create(ctx, definition.c_str());
    const TargetLattice& t = Target();
    if (!back || t.rows == 0) {
        state.SkipWithError("PROJ did not make the pipeline");
    } else {
        RegularNet& source = const_cast<RegularNet&>(SourceGrid());
        std::vector<const float*> rows(kGridSide);
        for (int r = 0; r < kGridSide; ++r)
            rows[size_t(r)] = static_cast<const float*>(source.GetRow(uint64_t(r)));
        const size_t n = size_t(t.rows * t.columns);
        for (auto _ : state) {
            // The centres, from the bottom row up, as ours converts them.
            std::vector<double> x(n), y(n);
            std::vector<float> cells(n);
            for (uint64_t k = 0; k < t.rows; ++k)
                for (uint64_t c = 0; c < t.columns; ++c) {
                    x[k * t.columns + c] = t.beginColumn + double(c) * kTargetCell;
                    y[k * t.columns + c] = t.beginRow + double(k) * kTargetCell;
                }
            proj_trans_generic(back, PJ_FWD, x.data(), sizeof(double), n, y.data(), sizeof(double), n, nullptr, 0, 0,
                               nullptr, 0, 0);
            for (size_t i = 0; i < n; ++i)
                cells[i] = std::isfinite(x[i]) ? HandBilinear(rows, x[i], y[i]) : kNoData;
            benchmark::DoNotOptimize(cells.data());
        }
        state.SetItemsProcessed(state.iterations() * int64_t(n));
    }
    proj_destroy(back);
    proj_context_destroy(ctx);
}
BENCHMARK(BM_ProjGrid)->Unit(benchmark::kMillisecond);
#endif

// ---- gdalwarp

std::filesystem::path WorkFolder()
{
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    return base / ("strakon-bench-reproject-" + std::to_string(::getpid()));
}

bool HaveGdalWarp() { return std::system("command -v gdalwarp > /dev/null 2>&1") == 0; }

// The source cells as GDAL reads them: raw little-endian floats, top row
// first, beside a header placing them in degrees.
void WriteGdalInput(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    RegularNet& source = const_cast<RegularNet&>(SourceGrid());
    {
        std::ofstream raw(folder / "source.bil", std::ios::binary);
        for (int r = 0; r < kGridSide; ++r)
            raw.write(static_cast<const char*>(source.GetRow(uint64_t(r))), std::streamsize(kGridSide * sizeof(float)));
    }
    char header[512];
    std::snprintf(header, sizeof header,
                  "BYTEORDER I\nLAYOUT BIL\nNROWS %d\nNCOLS %d\nNBANDS 1\nNBITS 32\nPIXELTYPE FLOAT\n"
                  "ULXMAP %.17g\nULYMAP %.17g\nXDIM %.17g\nYDIM %.17g\nNODATA %.1f\n",
                  kGridSide, kGridSide, kGridLeft + kCellX / 2, kGridBottom + kGridSide * kCellY - kCellY / 2, kCellX,
                  kCellY, double(kNoData));
    std::ofstream(folder / "source.hdr") << header;
}

void BM_GdalWarp(benchmark::State& state)
{
    const std::filesystem::path folder = WorkFolder();
    const std::filesystem::path out = folder / "warped.bil";
    const TargetLattice& t = Target();
    char command[1024];
    std::snprintf(command, sizeof command,
                  "gdalwarp -q -overwrite -r bilinear -of EHdr -ot Float32 -s_srs '+proj=longlat +datum=WGS84' "
                  "-t_srs '+proj=utm +zone=33 +datum=WGS84' -te %.17g %.17g %.17g %.17g -ts %llu %llu "
                  "-dstnodata %.1f %s %s",
                  t.extent.left, t.extent.bottom, t.extent.right, t.extent.top, (unsigned long long)t.columns,
                  (unsigned long long)t.rows, double(kNoData), (folder / "source.bil").c_str(), out.c_str());
    for (auto _ : state) {
        std::filesystem::remove(out);
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command);
        const auto stop = std::chrono::steady_clock::now();
        if (status != 0 || t.rows == 0) {
            state.SkipWithError("gdalwarp failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        // The lattice ours makes, one float a cell.
        std::error_code error;
        if (std::filesystem::file_size(out, error) != t.rows * t.columns * sizeof(float)) {
            state.SkipWithError("gdalwarp made another lattice");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(t.rows * t.columns));
}

} // namespace

int main(int argc, char** argv)
{
#ifndef STRAKON_HAVE_PROJ
    std::printf("PROJ is not installed: only our rows run\n");
#endif
    // Made before the clock runs.
    Target();
    const bool gdal = HaveGdalWarp();
    if (gdal) {
        WriteGdalInput(WorkFolder());
        benchmark::RegisterBenchmark("BM_GdalWarp", BM_GdalWarp)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    } else {
        std::printf("gdalwarp not found (Debian's gdal-bin, installed by tools/deps): no gdalwarp row\n");
    }
    const int result = bench_support::RunWithRatios(
        argc, argv,
        {{"polyline WGS 84 to NAD27 / UTM 17N and back", "BM_OursPolyLine", "BM_ProjPipeline", 0.667},
         {"grid 2000^2 to UTM 33N, bilinear, vs PROJ", "BM_OursGrid", "BM_ProjGrid", 0.667},
         {"grid 2000^2 to UTM 33N, bilinear, vs gdalwarp", "BM_OursGrid", "BM_GdalWarp", 0.5}},
        9);
    if (gdal)
        std::filesystem::remove_all(WorkFolder());
    return result;
}
