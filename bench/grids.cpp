// Rendering a grid into a shaded colour patch. A 4,000 x 4,000 float DEM
// (smooth hills with a ripple, a block of no-data cells) is drawn through a
// 16-stop gradient into a 2,000 x 2,000 screen patch: shaded (the bilinear
// fill with hill shading), bilinear without shading, and nearest; and once
// at full size, 4,000 x 4,000 pixels shaded. The peer is GDAL's gdaldem on
// the same DEM (a raw float file beside a header): hillshade, then
// color-relief through the same 16 stops with an alpha band, each writing a
// GeoTIFF, run as programs as a user would run them (their start, the
// reading of the DEM and the writing of the results included; on a memory
// file system where there is one). gdaldem makes 16 million pixels of each;
// the ratios compare the times a pixel.
#include "bench/RatioReporter.h"
#include "platform/GdiPlus.h"
#include "styles/QVDCPresentation.h"
#include "styles/QVGradient.h"
#include "topology/grids/RegularNet.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

constexpr int kSide = 4000;
constexpr float kNoData = -100000.0f;

struct Stop {
    float value;
    unsigned char r, g, b;
};
// A hypsometric ramp of 16 stops over 0 .. 1500 m.
constexpr Stop kStops[16] = {
    {0, 0, 97, 71},        {100, 16, 122, 47},    {200, 61, 140, 36},    {300, 110, 158, 43},
    {400, 160, 178, 60},   {500, 207, 197, 89},   {600, 232, 199, 100},  {700, 226, 176, 84},
    {800, 205, 148, 68},   {900, 181, 120, 54},   {1000, 160, 98, 48},   {1100, 148, 88, 62},
    {1200, 160, 120, 110}, {1300, 190, 170, 165}, {1400, 225, 220, 218}, {1500, 255, 255, 255},
};

// The DEM: hills 4 km across, a ripple and a little noise, on 1 m cells;
// a block of cells without data in the north-west.
RegularNet* MakeDem()
{
    auto* dem = new RegularNet(QVSystem::AttributeFloat);
    dem->SetSize(kSide, kSide);
    std::mt19937 rng(20260627);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int r = 0; r < kSide; ++r) {
        auto* row = static_cast<float*>(dem->GetRow(uint64_t(r)));
        for (int c = 0; c < kSide; ++c) {
            const double x = c, y = kSide - 1 - r;
            row[c] = float(700.0 + 500.0 * std::sin(x / 640.0) * std::cos(y / 510.0) +
                           60.0 * std::sin(x / 47.0 + y / 71.0)) +
                     noise(rng);
        }
    }
    for (int r = 200; r < 400; ++r)
        for (int c = 300; c < 700; ++c)
            dem->Set(kNoData, uint64_t(r), uint64_t(c));
    dem->putBeginColumn(0.5);
    dem->putBeginRow(0.5);
    dem->putExtent(QXBox(0.0, 0.0, kSide, kSide, 0.0, 0.0));
    return dem;
}

const RegularNet& Dem()
{
    static const RegularNet* dem = MakeDem();
    return *dem;
}

QVGradient& Gradient()
{
    static QVGradient* gradient = [] {
        auto* g = new QVGradient();
        for (const Stop& s : kStops)
            g->AddInflection(QXInflectionDesc(s.value, s.r, s.g, s.b, ""));
        g->SetNoDataDesc(QXInflectionDesc(kNoData, 0, 0, 0, "none"));
        return g;
    }();
    return *gradient;
}

// The whole DEM into a patch of side x side pixels.
void Render(benchmark::State& state, int side, bool shading, QVGradient::InterpolationEnum interpolation)
{
    const RegularNet& dem = Dem();
    QVGradient& gradient = Gradient();
    gradient.Interpolation() = interpolation;
    QVDCPresentation screen;
    screen.SetLP(0.0, kSide, double(side) / kSide);
    screen.SetLog(0, 0, side - 1, side - 1, 0, 0);
    screen.SetCurrentStyle(&gradient);
    screen.putShading(shading);
    uint64_t sum = 0;
    for (auto _ : state) {
        int x = 0, y = 0;
        unsigned char* buffer = nullptr;
        auto* bitmap = static_cast<Gdiplus::Bitmap*>(
            dem.GetFloatPatch(&screen, x, y, buffer, 1.0, nullptr, RegularNet::AzimuthUndefined,
                              RegularNet::InclinationUndefined, RegularNet::ZScalingUndefined, 0, 0, 0, 0, 0));
        if (!bitmap) {
            state.SkipWithError("no patch");
            break;
        }
        sum += buffer[(size_t(side) * side / 2) * 4] + bitmap->GetWidth();
        delete bitmap;
        RegularNet::FreeBuffer(buffer);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(side) * side * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Shaded2000(benchmark::State& state) { Render(state, 2000, true, QVGradient::InterpolationBilinear); }
void BM_Bilinear2000(benchmark::State& state) { Render(state, 2000, false, QVGradient::InterpolationBilinear); }
void BM_Nearest2000(benchmark::State& state) { Render(state, 2000, false, QVGradient::InterpolationNearest); }
void BM_Shaded4000(benchmark::State& state) { Render(state, 4000, true, QVGradient::InterpolationBilinear); }

// ---- The peer

std::filesystem::path WorkFolder()
{
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    return base / ("strakon-bench-grids-" + std::to_string(::getpid()));
}

bool HaveGdal() { return std::system("command -v gdaldem > /dev/null 2>&1") == 0; }

// The DEM as GDAL reads it: raw little-endian floats, top row first, and
// its header; the colour table of the same stops.
void WriteGdalInputs(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const RegularNet& dem = Dem();
    {
        std::ofstream raw(folder / "dem.bil", std::ios::binary);
        for (int r = 0; r < kSide; ++r)
            raw.write(static_cast<const char*>(const_cast<RegularNet&>(dem).GetRow(uint64_t(r))),
                      std::streamsize(kSide * sizeof(float)));
    }
    std::ofstream header(folder / "dem.hdr");
    header << "BYTEORDER I\nLAYOUT BIL\nNROWS " << kSide << "\nNCOLS " << kSide
           << "\nNBANDS 1\nNBITS 32\nPIXELTYPE FLOAT\nULXMAP 0.5\nULYMAP " << (kSide - 0.5)
           << "\nXDIM 1\nYDIM 1\nNODATA " << kNoData << "\n";
    std::ofstream colours(folder / "colours.txt");
    for (const Stop& s : kStops)
        colours << s.value << ' ' << int(s.r) << ' ' << int(s.g) << ' ' << int(s.b) << '\n';
    colours << "nv 0 0 0 0\n";
}

void BM_GdalDem(benchmark::State& state)
{
    const std::filesystem::path folder = WorkFolder();
    const std::string in = (folder / "dem.bil").string();
    const std::string hillshade =
        "gdaldem hillshade -q -compute_edges -of GTiff " + in + " " + (folder / "shade.tif").string();
    const std::string relief = "gdaldem color-relief -q -alpha -compute_edges -of GTiff " + in + " " +
                               (folder / "colours.txt").string() + " " + (folder / "relief.tif").string();
    for (auto _ : state) {
        if (std::system(hillshade.c_str()) != 0 || std::system(relief.c_str()) != 0) {
            state.SkipWithError("gdaldem failed");
            break;
        }
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kSide) * kSide * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_Shaded2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bilinear2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Nearest2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Shaded4000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Built before the clock runs.
    Dem();
    const bool gdal = HaveGdal();
    if (gdal) {
        WriteGdalInputs(WorkFolder());
        benchmark::RegisterBenchmark("BM_GdalDem", BM_GdalDem)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2);
    } else {
        std::printf("gdaldem not found (Debian's gdal-bin, installed by tools/deps): no peer rows\n");
    }
    // gdaldem makes 4 times the pixels of a 2,000 x 2,000 patch; the goal is
    // twice its pixels a second, half its time a pixel.
    const int result = bench_support::RunWithRatios(
        argc, argv,
        {
            {"shaded 2000^2 vs gdaldem (time a pixel)", "BM_Shaded2000", "BM_GdalDem", 0.5, 0.25},
            {"bilinear 2000^2 vs gdaldem (time a pixel)", "BM_Bilinear2000", "BM_GdalDem", 0.5, 0.25},
            {"nearest 2000^2 vs gdaldem (time a pixel)", "BM_Nearest2000", "BM_GdalDem", 0.5, 0.25},
            {"shaded 4000^2 vs gdaldem (time a pixel)", "BM_Shaded4000", "BM_GdalDem", 0.5},
        },
        3);
    if (gdal)
        std::filesystem::remove_all(WorkFolder());
    return result;
}
