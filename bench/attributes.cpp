// Attribute records through a file: SaveSemantic + LoadSemantic of 1,000,000
// records of a 10-field schema (integers, doubles, strings, an array), with
// and without a key, against plain Write + Read of the same bytes through
// the same file class. The ratio printed at the end is ours / plain in
// throughput (plain time / our time); the goal is at least 0.5.
#include "foundation/FieldDescription.h"
#include "objects/Unmapped.h"
#include "platform/File.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

constexpr int kRecords = 1000000;
constexpr uint64_t kStart = 4; // a file header keeps blocks off position 0

QVFieldDescriptionList Schema()
{
    QVFieldDescriptionList fdl;
    fdl.AddField(QVSystem::TypeInt32, "id", 0);
    fdl.AddField(QVSystem::TypeInt64, "code", 0);
    fdl.AddField(QVSystem::TypeInt16, "class", 0);
    fdl.AddField(QVSystem::TypeDouble, "x", 0);
    fdl.AddField(QVSystem::TypeDouble, "y", 0);
    fdl.AddField(QVSystem::TypeSingle, "height", 0);
    fdl.AddField(QVSystem::TypeString, "name", 16);
    fdl.AddField(QVSystem::TypeString, "note", 32);
    fdl.AddField(QVSystem::TypeByte, "flags", 0);
    fdl.AddField(QVSystem::TypeArray, "samples", 0);
    return fdl;
}

std::string FilePath()
{
    return (std::filesystem::temp_directory_path() / ("strakon-bench-attributes-" + std::to_string(::getpid())))
        .string();
}

void Fill(Unmapped& object, const QVFieldDescriptionList& fdl, int i)
{
    int32_t id = i;
    int64_t code = int64_t(i) * 7919;
    int16_t cls = int16_t(i % 300);
    double x = i * 0.5, y = -i * 0.25;
    float h = float(i % 1000);
    uint8_t flags = uint8_t(i);
    object.AddField(&fdl, 0, &id);
    object.AddField(&fdl, 1, &code);
    object.AddField(&fdl, 2, &cls);
    object.AddField(&fdl, 3, &x);
    object.AddField(&fdl, 4, &y);
    object.AddField(&fdl, 5, &h);
    object.AddField(&fdl, 6, "feature");
    object.AddField(&fdl, 7, "a note on the feature");
    object.AddField(&fdl, 8, &flags);
    object.AddField(&fdl, 9, SemanticArrayHeader(QVSystem::TypeDouble, 0, 0));
    if (i % 5 == 0)
        object.AddNoData(&fdl, 5);
}

std::map<std::string, double> bestSeconds;

void Record(benchmark::State& state, const std::string& name, double seconds)
{
    state.SetIterationTime(seconds);
    auto it = bestSeconds.find(name);
    if (it == bestSeconds.end() || seconds < it->second)
        bestSeconds[name] = seconds;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Ours(benchmark::State& state, int64_t key)
{
    const QVFieldDescriptionList fdl = Schema();
    const uint32_t blockSize = BaseObject::GetTotalDataSize(fdl);
    Unmapped object;
    Fill(object, fdl, 1);
    std::string path = FilePath();
    for (auto _ : state) {
        double start = Now();
        {
            CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
            file.Write("HEAD", 4);
            for (int i = 0; i < kRecords; ++i) {
                uint64_t offset = kStart + uint64_t(i) * blockSize;
                int32_t id = i;
                object.AddField(&fdl, 0, &id);
                if (!object.SaveSemantic(&file, key, &fdl, offset, true, false))
                    state.SkipWithError("save failed");
            }
            file.SeekToBegin();
            Unmapped loaded;
            int64_t sum = 0;
            for (int i = 0; i < kRecords; ++i) {
                if (!loaded.LoadSemantic(&file, key, &fdl, kStart + uint64_t(i) * blockSize, true))
                    state.SkipWithError("load failed");
                sum += static_cast<const int32_t*>(loaded.getData())[0];
            }
            benchmark::DoNotOptimize(sum);
        }
        Record(state, key ? "ours, keyed" : "ours, key 0", Now() - start);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecords * blockSize * 2);
}

void Plain(benchmark::State& state)
{
    const QVFieldDescriptionList fdl = Schema();
    const uint32_t blockSize = BaseObject::GetTotalDataSize(fdl);
    Unmapped object;
    Fill(object, fdl, 1);
    std::vector<uint8_t> block(blockSize);
    object.SaveSemantic(block.data(), 0);
    std::string path = FilePath();
    for (auto _ : state) {
        double start = Now();
        {
            CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
            file.Write("HEAD", 4);
            for (int i = 0; i < kRecords; ++i) {
                int32_t id = i;
                std::memcpy(block.data() + 10 + BaseObject::DataCheckSize(fdl.GetCount()), &id, 4);
                file.Write(block.data(), blockSize);
            }
            file.Seek(kStart, CFile::begin);
            int64_t sum = 0;
            for (int i = 0; i < kRecords; ++i) {
                file.Read(block.data(), blockSize);
                int32_t id;
                std::memcpy(&id, block.data() + 12, 4);
                sum += id;
            }
            benchmark::DoNotOptimize(sum);
        }
        Record(state, "plain", Now() - start);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecords * blockSize * 2);
}

BENCHMARK_CAPTURE(Ours, key0, int64_t(0))->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Ours, keyed, int64_t(0x5A17C3E9013B7D24))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(Plain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bestSeconds.count("plain")) {
        std::printf("\nthroughput ratio ours / plain write+read (best of runs; goal >= 0.5)\n");
        for (const char* name : {"ours, key 0", "ours, keyed"})
            if (bestSeconds.count(name))
                std::printf("  %-12s %.2f\n", name, bestSeconds["plain"] / bestSeconds[name]);
    }
    return 0;
}
