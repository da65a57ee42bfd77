// The record transform against memcpy of the same buffer, and a scrambled
// write and read of a 64 MiB record against the plain write and read of the
// same bytes through the same file class. Goals: the transform at least half
// of memcpy's bandwidth (a time ratio of at most 2), the file round trip at
// least 0.8 of the plain one (at most 1 / 0.8).
#include "bench/FileRows.h"
#include "bench/RatioReporter.h"
#include "foundation/QVSystem.h"
#include "platform/File.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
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
        state.PauseTiming();
        bench_support::SettleFile(path);
        state.ResumeTiming();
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

} // namespace

int main(int argc, char** argv)
{
    return bench_support::RunWithRatios(
        argc, argv,
        {
            {"transform vs memcpy", "BM_Transform", "BM_Memcpy", 2.0},
            {"scrambled file I/O vs plain", "BM_FileScrambled", "BM_FilePlain", 1.0 / 0.8},
        });
}
