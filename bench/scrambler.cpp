// The record transform against memcpy of the same buffer, and a scrambled
// write and read of a 64 MiB record against the plain write and read of the
// same bytes through the same file class. Prints ours / peer as bandwidth
// ratios (peer time / our time) after the rows.
#include "foundation/QVSystem.h"
#include "platform/File.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using Quorvane::Telvix::Core::Strakon::QVSystem;

namespace {

constexpr int32_t kSize = 64 << 20;
constexpr int64_t kKey = 0x2A17395B61034C7D;

std::vector<uint8_t> recordBytes()
{
    std::vector<uint8_t> bytes(kSize);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (uint8_t& b : bytes) { // mixed bytes, zeros among them
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        b = uint8_t(state >> 56);
    }
    return bytes;
}

void BM_Transform(benchmark::State& state)
{
    std::vector<uint8_t> buffer = recordBytes();
    for (auto _ : state) {
        QVSystem::Encrypt(buffer.data(), kSize, kKey, 0u);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> from = recordBytes();
    std::vector<uint8_t> to(kSize);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

std::string benchFile()
{
    return (std::filesystem::temp_directory_path() / ("strakon-bench-" + std::to_string(getpid()))).string();
}

template <bool Scrambled>
void fileRoundTrip(benchmark::State& state)
{
    const std::vector<uint8_t> record = recordBytes();
    std::vector<uint8_t> back(kSize);
    const std::string path = benchFile();
    for (auto _ : state) {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        if constexpr (Scrambled)
            QVSystem::WriteEncrypt(&file, record.data(), kSize, kKey);
        else
            file.Write(record.data(), kSize);
        file.SeekToBegin();
        if constexpr (Scrambled)
            QVSystem::ReadEncrypt(&file, back.data(), kSize, kKey);
        else
            file.Read(back.data(), kSize);
        file.Close();
        benchmark::DoNotOptimize(back.data());
    }
    std::remove(path.c_str());
    if (back != record)
        state.SkipWithError("the record did not come back");
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * 2);
}

void BM_FileScrambled(benchmark::State& state) { fileRoundTrip<true>(state); }
void BM_FilePlain(benchmark::State& state) { fileRoundTrip<false>(state); }

BENCHMARK(BM_Transform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileScrambled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilePlain)->Unit(benchmark::kMillisecond);

// Keeps the time of every row so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const
    {
        std::printf("\nours / peer (bandwidth; peer time / our time):\n");
        ratio("transform vs memcpy", "BM_Transform", "BM_Memcpy", 0.5);
        ratio("scrambled file I/O vs plain", "BM_FileScrambled", "BM_FilePlain", 0.8);
    }

private:
    void ratio(const char* label, const char* ours, const char* peer, double goal) const
    {
        auto o = seconds_.find(ours), p = seconds_.find(peer);
        if (o == seconds_.end() || p == seconds_.end() || o->second <= 0)
            return;
        const double r = p->second / o->second;
        std::printf("  %-30s %6.2f  (goal >= %.1f%s)\n", label, r, goal, r >= goal ? "" : ", MISSED");
    }
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv)
{
    // The machine is shared: take the median of several repetitions unless
    // the caller chose otherwise.
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (char* a : args)
        repetitionsGiven |= std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    std::string repetitions = "--benchmark_repetitions=5", aggregates = "--benchmark_report_aggregates_only=true";
    if (!repetitionsGiven) {
        args.push_back(repetitions.data());
        args.push_back(aggregates.data());
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
