// File services against plain copies of the same bytes: CopyFile of 1 GiB
// (chunked with progress, and in one call) against /bin/cp, and SplitFile /
// CombineFiles of a 256 MiB container against a plain read/write copy of the
// same byte ranges. Goal: at least 0.9 of the plain throughput, a time ratio
// of at most 1 / 0.9. Large files live in a folder under $TMPDIR (or /tmp),
// removed at exit; TMPDIR=/dev/shm measures the copies without the disk.
// The files a row writes are synced and dropped from the cache after each
// iteration, outside the timing.
#include "bench/FileRows.h"
#include "bench/RatioReporter.h"
#include "foundation/QVSystem.h"
#include "platform/TextConvert.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

constexpr uint64_t kCopySize = uint64_t(1) << 30;
constexpr uint64_t kPartSize = uint64_t(64) << 20;
constexpr int kParts = 4;

// Owns the directory that holds the rows' files. A copy of this object would delete the directory
// when it dies, so callers share the one from Files() by reference.
class Scratch {
public:
    Scratch()
    {
        std::random_device seed;
        // The random suffix keeps runs started side by side from sharing files, which the first to
        // exit would delete.
        dir_ = std::filesystem::temp_directory_path() / ("strakon-bench-" + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
    }
    ~Scratch()
    {
        // With an error code, a file system failure is reported there instead of thrown; an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    std::wstring wfile(const std::string& name) const { return platform::Utf8ToWide(file(name)); }

private:
    std::filesystem::path dir_;
};

// Built on first use and destroyed at normal exit, so inputs made for one row are still there for
// the next.
Scratch& Files()
{
    static Scratch scratch;
    return scratch;
}

// Fills the file with pseudo-random words fixed by the seed. A file that already has the right
// size is kept without a look at its contents, so each row can ask for its input again at little
// cost.
void MakeFile(const std::string& path, uint64_t size, uint32_t seed)
{
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) == size)
        return;
    std::mt19937 draw(seed);
    std::vector<uint32_t> block(1 << 18);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    for (uint64_t done = 0; done < size;) {
        for (auto& w : block)
            w = draw();
        // A block is 2^18 words of 4 bytes, 1 MiB, so 1 GiB takes 1024 writes. The minimum cuts
        // the last block when the size is no multiple of that.
        size_t n = size_t(std::min<uint64_t>(size - done, block.size() * 4));
        if (::write(fd, block.data(), n) != ssize_t(n))
            throw std::runtime_error("cannot write " + path);
        done += n;
    }
    ::close(fd);
}

// A plain user-space copy of `count` bytes with 1 MiB reads and writes.
void PlainCopy(int from, int to, uint64_t count)
{
    // Kept between calls, so only the first one pays for the allocation; two threads must not copy
    // at once.
    static std::vector<char> buffer(1 << 20);
    while (count > 0) {
        size_t n = size_t(std::min<uint64_t>(count, buffer.size()));
        // A short read is fine, since only the bytes received are written and subtracted. End of
        // file before count reaches zero gives 0 and throws.
        ssize_t got = ::read(from, buffer.data(), n);
        if (got <= 0 || ::write(to, buffer.data(), size_t(got)) != got)
            throw std::runtime_error("plain copy failed");
        count -= uint64_t(got);
    }
}

// The result is ignored because the file may not exist yet, as before a row's first iteration.
void Remove(const std::string& path) { ::unlink(path.c_str()); }

// Outside the timing: the files just written go to the device and leave the
// cache.
void Settle(benchmark::State& state, const std::vector<std::string>& paths)
{
    // The timer must be running on entry and runs again on return, so rows call this inside their
    // loop, as its last step.
    state.PauseTiming();
    for (const std::string& path : paths)
        bench_support::SettleFile(path);
    state.ResumeTiming();
}

std::vector<std::string> PathsOf(const char* stem)
{
    std::vector<std::string> paths;
    for (int i = 0; i < kParts; ++i)
        paths.push_back(Files().file(stem + std::to_string(i)));
    return paths;
}

void BM_CopyFileChunked(benchmark::State& state)
{
    MakeFile(Files().file("big"), kCopySize, 1);
    // The flag stays false, so no stop is ever requested. Passing these two pointers, where the
    // one-call row passes null, is the only difference between the two rows.
    bool stop = false;
    double progress = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Remove(Files().file("big.copy"));
        state.ResumeTiming();
        if (!QVSystem::CopyFile(Files().wfile("big").c_str(), Files().wfile("big.copy").c_str(), false, &stop,
                                &progress, nullptr))
            state.SkipWithError("CopyFile failed");
        Settle(state, {Files().file("big.copy")});
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCopySize));
}

void BM_CopyFileOneCall(benchmark::State& state)
{
    MakeFile(Files().file("big"), kCopySize, 1);
    for (auto _ : state) {
        state.PauseTiming();
        Remove(Files().file("big.copy"));
        state.ResumeTiming();
        if (!QVSystem::CopyFile(Files().wfile("big").c_str(), Files().wfile("big.copy").c_str(), false, nullptr,
                                nullptr, nullptr))
            state.SkipWithError("CopyFile failed");
        Settle(state, {Files().file("big.copy")});
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCopySize));
}

void BM_Cp(benchmark::State& state)
{
    MakeFile(Files().file("big"), kCopySize, 1);
    std::string from = Files().file("big"), to = Files().file("big.copy");
    char cp[] = "/bin/cp";
    char* argv[] = {cp, from.data(), to.data(), nullptr};
    for (auto _ : state) {
        state.PauseTiming();
        Remove(to);
        state.ResumeTiming();
        pid_t pid;
        int status = 0;
        // The order matters: waitpid runs only after a successful spawn has set pid. Process start
        // and wait both fall in the timing, and a cp that dies by a signal or exits nonzero counts
        // as failed.
        if (::posix_spawn(&pid, cp, nullptr, nullptr, argv, environ) != 0 || ::waitpid(pid, &status, 0) != pid ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("cp failed");
        Settle(state, {to});
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCopySize));
}

std::vector<CStringW> PartNames(const char* stem)
{
    std::vector<CStringW> names;
    for (const std::string& path : PathsOf(stem))
        names.emplace_back(platform::Utf8ToWide(path).c_str());
    return names;
}

void MakeParts()
{
    // Seeds 10 to 13 give the parts different contents.
    for (int i = 0; i < kParts; ++i)
        MakeFile(Files().file("part" + std::to_string(i)), kPartSize, uint32_t(10 + i));
}

void BM_CombineFiles(benchmark::State& state)
{
    MakeParts();
    const auto names = PartNames("part");
    for (auto _ : state) {
        state.PauseTiming();
        Remove(Files().file("box"));
        state.ResumeTiming();
        QVSystem::CombineFiles(names, Files().wfile("box").c_str());
        Settle(state, {Files().file("box")});
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kParts * int64_t(kPartSize));
}

void BM_PlainConcatenate(benchmark::State& state)
{
    MakeParts();
    for (auto _ : state) {
        state.PauseTiming();
        Remove(Files().file("box.plain"));
        state.ResumeTiming();
        int out = ::open(Files().file("box.plain").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // 4 + 8 * 4 = 36 bytes. The zeros are written first to hold the place, then again at
        // offset 0 once the parts follow, so the output has 36 + 256 MiB bytes.
        char header[4 + 8 * kParts] = {};
        if (::write(out, header, sizeof header) != ssize_t(sizeof header))
            state.SkipWithError("write failed");
        for (int i = 0; i < kParts; ++i) {
            int in = ::open(Files().file("part" + std::to_string(i)).c_str(), O_RDONLY | O_CLOEXEC);
            PlainCopy(in, out, kPartSize);
            ::close(in);
        }
        ::pwrite(out, header, sizeof header, 0);
        ::close(out);
        Settle(state, {Files().file("box.plain")});
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kParts * int64_t(kPartSize));
}

void MakeBox()
{
    MakeParts();
    // The split rows read their own container, because BM_CombineFiles deletes and rewrites "box".
    // An existing one is reused.
    if (!std::filesystem::exists(Files().file("box.src")))
        QVSystem::CombineFiles(PartNames("part"), Files().wfile("box.src").c_str());
}

void BM_SplitFile(benchmark::State& state)
{
    MakeBox();
    const auto names = PartNames("split");
    for (auto _ : state) {
        state.PauseTiming();
        // The names are wide for SplitFile, while unlink needs the narrow form.
        for (const auto& n : names)
            Remove(platform::WideToUtf8(n.view()));
        state.ResumeTiming();
        QVSystem::SplitFile(Files().wfile("box.src").c_str(), names);
        Settle(state, PathsOf("split"));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kParts * int64_t(kPartSize));
}

void BM_PlainSplit(benchmark::State& state)
{
    MakeBox();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kParts; ++i)
            Remove(Files().file("plain" + std::to_string(i)));
        state.ResumeTiming();
        int in = ::open(Files().file("box.src").c_str(), O_RDONLY | O_CLOEXEC);
        // Reading these 36 bytes also moves the file offset to the first part's data.
        char header[4 + 8 * kParts];
        if (::read(in, header, sizeof header) != ssize_t(sizeof header))
            state.SkipWithError("read failed");
        for (int i = 0; i < kParts; ++i) {
            int out = ::open(Files().file("plain" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                             0644);
            // Each copy goes on where the last one stopped: part 2 starts at 36 + 2 * 64 MiB.
            PlainCopy(in, out, kPartSize);
            ::close(out);
        }
        ::close(in);
        Settle(state, PathsOf("plain"));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kParts * int64_t(kPartSize));
}

// Fixed iteration counts keep the library from repeating such large copies until its time target
// is met. Real time is needed for the cp row, whose work happens in a child process that this
// process's CPU time would miss.
BENCHMARK(BM_CopyFileChunked)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_CopyFileOneCall)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Cp)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_CombineFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainConcatenate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SplitFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

// Each entry names our row first and its plain peer second. With a limit of 1 / 0.9, a peer time
// of 900 ms allows ours 1000 ms.
int main(int argc, char** argv)
{
    return bench_support::RunWithRatios(
        argc, argv,
        {
            {"CopyFile chunked vs cp", "BM_CopyFileChunked", "BM_Cp", 1.0 / 0.9},
            {"CopyFile one call vs cp", "BM_CopyFileOneCall", "BM_Cp", 1.0 / 0.9},
            {"CombineFiles vs plain copy", "BM_CombineFiles", "BM_PlainConcatenate", 1.0 / 0.9},
            {"SplitFile vs plain copy", "BM_SplitFile", "BM_PlainSplit", 1.0 / 0.9},
        });
}
