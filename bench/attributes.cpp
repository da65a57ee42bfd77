// Attribute records through a file: SaveSemantic + LoadSemantic of 1,000,000
// records of a 10-field schema (integers, doubles, strings, an array), with
// and without a key, against plain Write + Read of the same bytes through
// the same file class. Goal: at least half the plain throughput, a time
// ratio ours / plain of at most 2. The same pair also runs over a memory
// file, which shows the cost of the records apart from that of the file's
// position queries.
#include "bench/FileRows.h"
#include "bench/RatioReporter.h"
#include "foundation/FieldDescription.h"
#include "objects/Unmapped.h"
#include "platform/File.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// Both kinds of row loop over this count, and it also sizes the memory file and the byte totals,
// so a changed value stays consistent on the two sides of a ratio.
constexpr int kRecords = 1000000;
constexpr uint64_t kStart = 4; // a file header keeps blocks off position 0

// The order of these calls sets the field numbers: Fill addresses the fields as 0 to 9, and both
// rows rewrite the id as field 0. A field added or moved here needs the same change there, and in
// the byte offsets Plain uses.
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

// The process id keeps two runs of the program at once from sharing a file. Within one process
// every disk row uses the same path, and each removes the file when it finishes.
std::string FilePath()
{
    return (std::filesystem::temp_directory_path() / ("strakon-bench-attributes-" + std::to_string(::getpid())))
        .string();
}

// Values follow from i and stay within their types: i = 1000 gives class 1000 % 300 = 100 and
// flags 232, the low byte. The two texts are 7 and 21 characters long, below the 16 and 32 given
// in Schema.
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

// A steady clock does not jump when the system time is set; only the difference of two calls has a
// meaning.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The file of one run: on disk, or a memory file over a block that holds
// every record (so that growing the block is not what is measured).
struct FileOf {
    bool onDisk;
    std::string path;
    std::unique_ptr<CFile> Open(uint32_t blockSize)
    {
        if (onDisk)
            return std::make_unique<CFile>(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        // The CMemFile works on this vector's storage, so the FileOf must outlive it and the
        // vector must not be resized while it is open. The cast to size_t comes before the
        // product, which could otherwise wrap in 32 bits. Callers open inside the timing, so the
        // zero fill is paid by both sides.
        memory.assign(kStart + size_t(kRecords) * blockSize, 0);
        return std::make_unique<CMemFile>(memory.data(), UINT(memory.size()));
    }
    // Outside the timing: the written file on the device, out of the cache.
    void Settle() const
    {
        if (onDisk)
            bench_support::SettleFile(path);
    }
    std::vector<uint8_t> memory;
};

void Ours(benchmark::State& state, int64_t key, bool onDisk)
{
    const QVFieldDescriptionList fdl = Schema();
    const uint32_t blockSize = BaseObject::GetTotalDataSize(fdl);
    Unmapped object;
    Fill(object, fdl, 1);
    FileOf where{onDisk, FilePath(), {}};
    for (auto _ : state) {
        // The clock starts before the file is opened, and the inner scope ends before it is read
        // again, so opening and destroying the file both count.
        double start = Now();
        {
            std::unique_ptr<CFile> opened = where.Open(blockSize);
            CFile& file = *opened;
            file.Write("HEAD", 4);
            for (int i = 0; i < kRecords; ++i) {
                // Record i has a fixed place: with blocks of 100 bytes, record 2 starts at 4 + 200
                // = 204. The load loop works out the same offsets.
                uint64_t offset = kStart + uint64_t(i) * blockSize;
                int32_t id = i;
                object.AddField(&fdl, 0, &id);
                // A failure marks the run as an error, and RatioReporter then leaves it out of the
                // samples.
                if (!object.SaveSemantic(&file, key, &fdl, offset, true, false))
                    state.SkipWithError("save failed");
            }
            file.SeekToBegin();
            Unmapped loaded;
            int64_t sum = 0;
            for (int i = 0; i < kRecords; ++i) {
                if (!loaded.LoadSemantic(&file, key, &fdl, kStart + uint64_t(i) * blockSize, true))
                    state.SkipWithError("load failed");
                // Using the id of each loaded record gives the loads a visible result. The ids add
                // up to 499,999,500,000, hence the 64-bit sum.
                sum += static_cast<const int32_t*>(loaded.getData())[0];
            }
            benchmark::DoNotOptimize(sum);
        }
        // Rows with UseManualTime must report their time here; settling the file comes after it
        // and stays untimed.
        state.SetIterationTime(Now() - start);
        where.Settle();
    }
    std::remove(where.path.c_str());
    // The factor 2 counts each record once written and once read; the 4 header bytes are left out.
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecords * blockSize * 2);
}

void Plain(benchmark::State& state, bool onDisk)
{
    const QVFieldDescriptionList fdl = Schema();
    const uint32_t blockSize = BaseObject::GetTotalDataSize(fdl);
    Unmapped object;
    Fill(object, fdl, 1);
    std::vector<uint8_t> block(blockSize);
    // The record is serialised once, before the timing, so the loops below only patch the id and
    // move bytes.
    object.SaveSemantic(block.data(), 0);
    FileOf where{onDisk, FilePath(), {}};
    for (auto _ : state) {
        double start = Now();
        {
            std::unique_ptr<CFile> opened = where.Open(blockSize);
            CFile& file = *opened;
            file.Write("HEAD", 4);
            for (int i = 0; i < kRecords; ++i) {
                int32_t id = i;
                // The id is patched here at 10 + DataCheckSize(10) and read back below at 12, so
                // the two places agree only while that size is 2.
                std::memcpy(block.data() + 10 + BaseObject::DataCheckSize(fdl.GetCount()), &id, 4);
                file.Write(block.data(), blockSize);
            }
            // Reads are sequential from here, so one seek past the header is enough.
            file.Seek(kStart, CFile::begin);
            int64_t sum = 0;
            for (int i = 0; i < kRecords; ++i) {
                // Reading overwrites the block that the next iteration writes from. That works
                // because the records differ only in the id, which is patched before each write.
                file.Read(block.data(), blockSize);
                int32_t id;
                std::memcpy(&id, block.data() + 12, 4);
                sum += id;
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetIterationTime(Now() - start);
        where.Settle();
    }
    std::remove(where.path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecords * blockSize * 2);
}

constexpr int64_t kKey = 0x5A17C3E9013B7D24;
// The capture name becomes part of the row name, "Ours/key0", which main must repeat exactly or
// the pair prints "not measured". With two iterations and the default nine repetitions, a row
// makes 18 passes.
BENCHMARK_CAPTURE(Ours, key0, int64_t(0), true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Ours, keyed, kKey, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Plain, file, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Ours, key0_memory, int64_t(0), false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Ours, keyed_memory, kKey, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Plain, memory, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // Plain/file runs as one row and serves as the peer of two pairs. If it takes 300 ms, 540 ms
    // for ours gives 1.8 and meets the goal, while 660 ms gives 2.2 and is marked MISSED.
    return bench_support::RunWithRatios(
        argc, argv,
        {
            {"key 0 vs plain write+read", "Ours/key0", "Plain/file", 2.0},
            {"keyed vs plain write+read", "Ours/keyed", "Plain/file", 2.0},
            {"key 0 vs plain, memory file", "Ours/key0_memory", "Plain/memory", bench_support::kNoGoal},
            {"keyed vs plain, memory file", "Ours/keyed_memory", "Plain/memory", bench_support::kNoGoal},
        });
}
