/*
 * Runs the file services of QVSystem on real files in a temporary folder and checks what they
 * answer, what they throw and what they leave on disk. CopyFile answers false for ordinary
 * failures and throws when cancelled. The container calls throw a QFileExceptionW pointer, which
 * FileErrorOf turns into text, or a System::Exception for a wrong number of parts. The Container
 * fixture writes three parts first and can lay out the expected container by hand, so splitting is
 * tested without relying on CombineFiles. The last test points the writers at a device that is
 * full.
 */
#include "foundation/QFileW.h"
#include "foundation/QVException.h"
#include "foundation/QVSystem.h"
#include "platform/SystemException.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Pattern;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;
using Bytes = std::vector<unsigned char>;

namespace {

// Follows symbolic links, so it cannot tell a link from a file put in its place; the full-disk
// test asks is_symlink for that.
bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Runs `action`, answering the message of the QFileExceptionW* it throws
// (deleted here), or "no exception".
template <typename F>
std::string FileErrorOf(F action, int* cause = nullptr)
{
    // Exceptions of other types pass through and fail the test. The cause is written only on a
    // throw, so callers that read it preset -1.
    try {
        action();
    } catch (QFileExceptionW* e) {
        std::string message = e->message.str();
        if (cause)
            *cause = e->m_cause;
        // The exception arrives by pointer and belongs to the catcher, so it is deleted once
        // message and cause have been read.
        e->Delete();
        return message;
    }
    return "no exception";
}

} // namespace

// ---------------------------------------------------------------- CopyFile

TEST(CopyFile, CopiesInChunksAndReportsProgress)
{
    TempDir dir;
    // 100000 bytes make two chunks of 65536. Progress is index * 100 / chunks with the index
    // counted from 0, so it ends at 1 * 100 / 2 = 50 and not at 100.
    const Bytes bytes = Pattern(100000);
    WriteBytes(dir.file("src.bin"), bytes);
    bool stop = false;
    double progress = -1;
    CStringA task;
    // The backslash counts as a separator, also when the bare name src.bin is cut out for the task
    // text.
    std::wstring source = dir.wpath() + L"\\src.bin";
    EXPECT_TRUE(QVSystem::CopyFile(source.c_str(), dir.wfile("dst.bin").c_str(), false, &stop, &progress, &task));
    EXPECT_EQ(progress, 50.0);
    EXPECT_EQ(task, CStringA("src.bin"));
    EXPECT_EQ(ReadBytes(dir.file("dst.bin")), bytes);
    EXPECT_TRUE(Exists(dir.file("src.bin")));

    // Five chunks: progress after the last is 4 * 100 / 5.
    WriteBytes(dir.file("five.bin"), Pattern(4 * 65536 + 1));
    EXPECT_TRUE(QVSystem::CopyFile(dir.wfile("five.bin").c_str(), dir.wfile("five2.bin").c_str(), true, nullptr,
                                   &progress, nullptr));
    EXPECT_EQ(progress, 80.0);
    // With the rename flag set, the source is gone after the copy.
    EXPECT_FALSE(Exists(dir.file("five.bin")));
    EXPECT_EQ(ReadBytes(dir.file("five2.bin")), Pattern(4 * 65536 + 1));
}

TEST(CopyFile, CancellationDeletesOnlyWhatTheCallOpened)
{
    TempDir dir;
    WriteBytes(dir.file("src.bin"), Pattern(1000));
    // The flag is set before the call, so the first check ends the copy. The destination created
    // by then is deleted again, and the source stays although a move was asked for.
    bool stop = true;
    try {
        QVSystem::CopyFile(dir.wfile("src.bin").c_str(), dir.wfile("dst.bin").c_str(), true, &stop, nullptr,
                           nullptr);
        FAIL() << "no exception";
    } catch (const ProcessTerminatedException& e) {
        std::string expected = "Copy/rename the file from " + dir.file("src.bin") + " to " + dir.file("dst.bin") +
                               " was terminated";
        EXPECT_EQ(e.GetMessage().str(), expected);
        EXPECT_EQ(e.GetFunction(), CStringA("Quorvane::Telvix::Core::Strakon::QVSystem::CopyFile"));
    }
    EXPECT_FALSE(Exists(dir.file("dst.bin")));
    EXPECT_EQ(ReadBytes(dir.file("src.bin")), Pattern(1000)); // a cancelled move keeps its source

    // An empty source copies nothing and checks nothing.
    WriteBytes(dir.file("empty.bin"), {});
    EXPECT_TRUE(QVSystem::CopyFile(dir.wfile("empty.bin").c_str(), dir.wfile("dst.bin").c_str(), false, &stop,
                                   nullptr, nullptr));
    EXPECT_TRUE(Exists(dir.file("dst.bin")));
    EXPECT_TRUE(ReadBytes(dir.file("dst.bin")).empty());

    // A missing source never opens the destination, so the caller's file stays.
    WriteBytes(dir.file("keep.bin"), Pattern(7));
    double progress = -1;
    stop = false;
    EXPECT_FALSE(QVSystem::CopyFile(dir.wfile("missing.bin").c_str(), dir.wfile("keep.bin").c_str(), false, &stop,
                                    &progress, nullptr));
    // Progress was preset to -1, so the 0 shows that it is reset even when the source cannot be
    // opened.
    EXPECT_EQ(progress, 0.0);
    EXPECT_EQ(ReadBytes(dir.file("keep.bin")), Pattern(7));
    // ... and so does a destination that cannot be created.
    EXPECT_FALSE(QVSystem::CopyFile(dir.wfile("src.bin").c_str(), dir.wfile("no/such/dir.bin").c_str(), false,
                                    nullptr, &progress, nullptr));
}

TEST(CopyFile, RefusesOneFileUnderTwoNames)
{
    TempDir dir;
    WriteBytes(dir.file("a.bin"), Pattern(500));
    // A hard link is a second name for the same file, so comparing path text would miss it, just
    // as it would miss the extra . component below. Opening such a destination for writing would
    // empty the source before it is read.
    ASSERT_EQ(::link(dir.file("a.bin").c_str(), dir.file("hard.bin").c_str()), 0);
    std::wstring respelled = dir.wpath() + L"\\.\\a.bin";
    double progress = 0;
    struct Case { const wchar_t* dest; bool rename; bool withProgress; };
    // Copy and move are both tried with and without a progress pointer, so the refusal has to hold
    // on either way through CopyFile.
    const Case cases[] = {
        {respelled.c_str(), false, true}, {respelled.c_str(), true, true},
        {respelled.c_str(), false, false}, {respelled.c_str(), true, false},
    };
    std::wstring hard = dir.wfile("hard.bin");
    for (const auto& c : cases) {
        EXPECT_FALSE(QVSystem::CopyFile(dir.wfile("a.bin").c_str(), c.dest, c.rename, nullptr,
                                        c.withProgress ? &progress : nullptr, nullptr));
        EXPECT_FALSE(QVSystem::CopyFile(hard.c_str(), dir.wfile("a.bin").c_str(), c.rename, nullptr,
                                        c.withProgress ? &progress : nullptr, nullptr));
        EXPECT_EQ(ReadBytes(dir.file("a.bin")), Pattern(500));
    }
    EXPECT_FALSE(QVSystem::CopyFile(nullptr, hard.c_str(), false, nullptr, nullptr, nullptr));
}

TEST(CopyFile, OneCallCopyAndMove)
{
    TempDir dir;
    WriteBytes(dir.file("a.bin"), Pattern(3000));
    // The destination already exists with other, shorter content, so the copy must replace it.
    WriteBytes(dir.file("b.bin"), Pattern(10, 1));
    EXPECT_TRUE(QVSystem::CopyFile(dir.wfile("a.bin").c_str(), dir.wfile("b.bin").c_str(), false, nullptr, nullptr,
                                   nullptr));
    EXPECT_EQ(ReadBytes(dir.file("b.bin")), Pattern(3000));
    EXPECT_TRUE(QVSystem::CopyFile(dir.wfile("a.bin").c_str(), dir.wfile("b.bin").c_str(), true, nullptr, nullptr,
                                   nullptr));
    EXPECT_FALSE(Exists(dir.file("a.bin")));
    EXPECT_EQ(ReadBytes(dir.file("b.bin")), Pattern(3000));
    // The move took a.bin away, so this copy has no source.
    EXPECT_FALSE(QVSystem::CopyFile(dir.wfile("a.bin").c_str(), dir.wfile("c.bin").c_str(), false, nullptr, nullptr,
                                    nullptr));
}

// ---------------------------------------------------------------- container

class Container : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One empty, one short and one longer part. A length of 300 needs two bytes in the size
        // table, which makes the byte order visible.
        WriteBytes(dir.file("p0"), {});
        WriteBytes(dir.file("p1"), Pattern(5, 100));
        WriteBytes(dir.file("p2"), Pattern(300));
        sources = {CStringW(dir.wfile("p0").c_str()), CStringW(dir.wfile("p1").c_str()),
                   CStringW(dir.wfile("p2").c_str())};
    }
    // The container of parts of 0, 5 and 300 bytes, laid out by hand.
    static Bytes Golden()
    {
        Bytes b = {3, 0, 0, 0};
        // The count takes 4 bytes and a size 8, lowest byte first: 300 is 0x012C and is stored as
        // 2C 01. The contents follow without gaps, 4 + 24 + 305 = 333 bytes together.
        const Bytes sizes = {0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 0, 0, 0, 0, 0, 0};
        b.insert(b.end(), sizes.begin(), sizes.end());
        for (auto part : {Pattern(5, 100), Pattern(300)})
            b.insert(b.end(), part.begin(), part.end());
        return b;
    }
    std::vector<CStringW> Names(std::initializer_list<const char*> names) const
    {
        std::vector<CStringW> out;
        for (const char* n : names)
            out.emplace_back(dir.wfile(n).c_str());
        return out;
    }

    TempDir dir;
    std::vector<CStringW> sources;
};

TEST_F(Container, CombineWritesTheLayoutAndSplitGivesThePartsBack)
{
    QVSystem::CombineFiles(sources, dir.wfile("box").c_str());
    const Bytes box = ReadBytes(dir.file("box"));
    EXPECT_EQ(box.size(), 4u + 24u + 305u);
    EXPECT_EQ(box, Golden());

    // The names are matched to the parts by position, and the empty part still produces a file.
    QVSystem::SplitFile(dir.wfile("box").c_str(), Names({"q0", "q1", "q2"}));
    EXPECT_TRUE(Exists(dir.file("q0")));
    EXPECT_TRUE(ReadBytes(dir.file("q0")).empty());
    EXPECT_EQ(ReadBytes(dir.file("q1")), Pattern(5, 100));
    EXPECT_EQ(ReadBytes(dir.file("q2")), Pattern(300));

    // No parts at all: a 4-byte container.
    QVSystem::CombineFiles({}, dir.wfile("none").c_str());
    EXPECT_EQ(ReadBytes(dir.file("none")), (Bytes{0, 0, 0, 0}));
    QVSystem::SplitFile(dir.wfile("none").c_str(), {});
}

TEST_F(Container, SplitRefusesACountThatDoesNotMatch)
{
    WriteBytes(dir.file("box"), Golden());
    // The count in the container is compared with the number of names before an output is opened,
    // so a refusal leaves no q0 behind.
    try {
        QVSystem::SplitFile(dir.wfile("box").c_str(), Names({"q0", "q1"}));
        FAIL() << "no exception";
    } catch (const System::Exception& e) {
        EXPECT_EQ(e.Message(), L"Invalid splitting parameters");
    }
    EXPECT_FALSE(Exists(dir.file("q0")));
    // More names than parts is refused the same way, and writes nothing.
    try {
        QVSystem::SplitFile(dir.wfile("box").c_str(), Names({"m0", "m1", "m2", "m3"}));
        FAIL() << "no exception";
    } catch (const System::Exception& e) {
        EXPECT_EQ(e.Message(), L"Invalid splitting parameters");
    }
    for (const char* name : {"m0", "m1", "m2", "m3"})
        EXPECT_FALSE(Exists(dir.file(name))) << name;
    // A negative count matches no list.
    WriteBytes(dir.file("negative"), {0xFF, 0xFF, 0xFF, 0xFF});
    // The four bytes read as -1 in a signed 32-bit count, so even the empty list must be refused.
    EXPECT_THROW(QVSystem::SplitFile(dir.wfile("negative").c_str(), {}), System::Exception);
}

TEST_F(Container, SplitOfSizesOverrunningTheFileThrowsAShortRead)
{
    Bytes box = Golden();
    // Byte 20 is the lowest byte of the third size, behind the 4-byte count and two sizes of 8
    // bytes. 0x012C becomes 0x012D, one byte more than the file holds.
    box[4 + 16] = 0x2D; // the last part claims 301 bytes
    WriteBytes(dir.file("box"), box);
    EXPECT_EQ(FileErrorOf([&] { QVSystem::SplitFile(dir.wfile("box").c_str(), Names({"q0", "q1", "q2"})); }),
              "Read fewer bytes than requested");
    // The parts written before stay.
    EXPECT_EQ(ReadBytes(dir.file("q1")), Pattern(5, 100));

    // A size table cut short is a short read too.
    WriteBytes(dir.file("cut"), {2, 0, 0, 0, 1, 0, 0});
    // Two parts need 16 bytes of sizes and the file has 3. The table is read before the outputs
    // are created, so r0 never appears.
    EXPECT_EQ(FileErrorOf([&] { QVSystem::SplitFile(dir.wfile("cut").c_str(), Names({"r0", "r1"})); }),
              "Read fewer bytes than requested");
    EXPECT_FALSE(Exists(dir.file("r0")));
    // A huge claimed size fails at the end of the file, never allocating it.
    Bytes huge = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'x'};
    // The claimed size is 2^63 - 1 with a single byte behind it, so the part has to be copied
    // piece by piece and not into one buffer of that size.
    WriteBytes(dir.file("huge"), huge);
    EXPECT_EQ(FileErrorOf([&] { QVSystem::SplitFile(dir.wfile("huge").c_str(), Names({"h0"})); }),
              "Read fewer bytes than requested");
}

TEST_F(Container, RefusesToOverwriteItsOwnSource)
{
    WriteBytes(dir.file("box"), Golden());
    int cause = -1;
    std::wstring respelled = dir.wpath() + L"/./box";
    std::vector<CStringW> names = Names({"q0", "q1"});
    // The third output is the container itself under another spelling. It must be noticed before
    // the first output is opened, because q0 may not appear, and before opening it for writing
    // empties the container.
    names.emplace_back(respelled.c_str());
    EXPECT_NE(FileErrorOf([&] { QVSystem::SplitFile(dir.wfile("box").c_str(), names); }, &cause), "no exception");
    EXPECT_EQ(cause, CFileException::sharingViolation);
    EXPECT_EQ(ReadBytes(dir.file("box")), Golden());
    EXPECT_FALSE(Exists(dir.file("q0")));

    // The destination is also the last source; creating it first would leave nothing of p2 to
    // join.
    EXPECT_NE(FileErrorOf([&] { QVSystem::CombineFiles(sources, (dir.wpath() + L"\\p2").c_str()); }),
              "no exception");
    EXPECT_EQ(ReadBytes(dir.file("p2")), Pattern(300));
}

TEST_F(Container, MissingFilesThrowTheFileException)
{
    int cause = -1;
    FileErrorOf([&] { QVSystem::SplitFile(dir.wfile("missing").c_str(), {}); }, &cause);
    EXPECT_EQ(cause, CFileException::fileNotFound);
    // The count and zeroed sizes are written first, then the parts, and the true sizes at the end.
    // The fourth source is missing, so the call stops before that last step: 4 + 32 + 305 bytes
    // are there, and the size of part 1 reads 0 instead of 5.
    std::vector<CStringW> withMissing = sources;
    withMissing.emplace_back(dir.wfile("missing").c_str());
    cause = -1;
    FileErrorOf([&] { QVSystem::CombineFiles(withMissing, dir.wfile("box").c_str()); }, &cause);
    EXPECT_EQ(cause, CFileException::fileNotFound);
    // The interrupted container keeps its placeholder sizes.
    const Bytes box = ReadBytes(dir.file("box"));
    ASSERT_EQ(box.size(), 4u + 32u + 305u);
    EXPECT_EQ(box[0], 4);
    EXPECT_EQ(box[4 + 8], 0); // the size of part 1, still 0
}

// ---------------------------------------------------------------- the rest

TEST(DeleteFiles, DeletesMatchingFilesOfOneFolder)
{
    TempDir dir;
    // Matching ignores case, so B.TXT falls under *.txt. The search does not descend into sub, and
    // the folder e.txt created below stays although its name matches.
    for (const char* name : {"a.txt", "B.TXT", "c.dat", "sub/d.txt"}) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        WriteBytes(dir.file(name), {1});
    }
    std::filesystem::create_directories(dir.path() / "e.txt");
    QVSystem::DeleteFiles((dir.wpath() + L"\\*.txt").c_str());
    EXPECT_FALSE(Exists(dir.file("a.txt")));
    EXPECT_FALSE(Exists(dir.file("B.TXT")));
    EXPECT_TRUE(Exists(dir.file("c.dat")));
    EXPECT_TRUE(Exists(dir.file("sub/d.txt")));
    EXPECT_TRUE(Exists(dir.file("e.txt")));
    EXPECT_THROW(QVSystem::DeleteFiles((dir.wpath() + L"\\missing\\*.*").c_str()),
                 System::IO::DirectoryNotFoundException);
}

TEST(DeleteFiles, DeletesNamesThatAreNotUtf8ByTheirOwnBytes)
{
    // Each name was rebuilt through wide text, where a byte that is not
    // UTF-8 becomes U+FFFD: "a\xFF.tmp" was sought as "a\xEF\xBF\xBD.tmp",
    // which deleted that other file or threw IOException, and stopped there.
    TempDir dir;
    // FF and 80 cannot begin a UTF-8 character and C3 needs another byte after it, so these names
    // have no faithful wide form. The second name spells U+FFFD itself and must go as a file of
    // its own, beside the first.
    const char* const matching[] = {"a\xFF.tmp", "a\xEF\xBF\xBD.tmp", "b\xC3.tmp", "\x80\x80.tmp", "c.tmp"};
    const char* const others[] = {"a\xFF.dat", "keep.tm"};
    for (const char* name : matching)
        WriteBytes(dir.file(name), {1});
    for (const char* name : others)
        WriteBytes(dir.file(name), {2});
    QVSystem::DeleteFiles((dir.wpath() + L"/*.tmp").c_str());
    for (const char* name : matching)
        EXPECT_FALSE(Exists(dir.file(name))) << testing::PrintToString(std::string(name));
    for (const char* name : others)
        EXPECT_TRUE(Exists(dir.file(name))) << testing::PrintToString(std::string(name));
}

TEST(GetFreeDiskSpace, AnswersTheSpaceOfTheDrive)
{
    TempDir dir;
    uint64_t space = 1;
    // The file need not exist, since the space asked for is that of the drive its path leads to.
    ASSERT_TRUE(QVSystem::GetFreeDiskSpace(dir.wfile("not-yet-created.bin").c_str(), space));
    struct statvfs vfs;
    ASSERT_EQ(::statvfs(dir.path().c_str(), &vfs), 0);
    // Other processes may use the disk between the two readings, so they are allowed to differ by
    // 64 MiB.
    EXPECT_NEAR(double(space), double(vfs.f_bavail) * double(vfs.f_frsize), 64.0 * 1024 * 1024);

    // A network share answers true with a fixed large value, while a failure clears the result to
    // 0.
    EXPECT_TRUE(QVSystem::GetFreeDiskSpace(L"\\\\server\\share\\x", space));
    EXPECT_EQ(space, 0x0FFFFFFFFFFFFFFFull);
    EXPECT_FALSE(QVSystem::GetFreeDiskSpace(L"a", space));
    EXPECT_EQ(space, 0u);
    EXPECT_FALSE(QVSystem::GetFreeDiskSpace(nullptr, space));
}

TEST(ForecastSize, BytesPerCellTable)
{
    using O = QVSystem::ObjectsEnum;
    // A row takes trunc((b + 0.1) * 1.5 * cells) bytes, multiplied by rows and layers afterwards.
    // With b = 4 and 100 cells that is 615, so 6150 for 10 rows. Truncating row by row shows in
    // the third call: 2 cells at b = 1 give 3.3, cut to 3, and 3 * 2 * 2 = 12.
    EXPECT_EQ(QVSystem::ForecastSize(O(0x40203), 100, 10), 6150u);
    EXPECT_EQ(QVSystem::ForecastSize(O(0x40204), 3, 1), 36u);
    EXPECT_EQ(QVSystem::ForecastSize(O(0x80101), 2, 2, 2), 12u);
    struct Case { int32_t type; uint64_t perRow; };
    // Rows of 1000 cells: trunc((b + 0.1) * 1.5 * 1000) in doubles, where
    // 4.1 * 1.5 * 1000 and 8.1 * 1.5 * 1000 fall just below the integer.
    const Case rows[] = {{0x40101, 1650}, {0x40206, 1650}, {0x40402, 1650}, {0x40102, 3150}, {0x40205, 3150},
                         {0x40401, 6149}, {0x40204, 12149}, {0x10002, 12149}};
    for (const auto& c : rows)
        EXPECT_EQ(QVSystem::ForecastSize(O(c.type), 1000, 2), 2 * c.perRow) << std::hex << c.type;
    EXPECT_EQ(QVSystem::ForecastSize(O(0x80203), 1000, 1, 3), 3 * 6149u);
    // The fourth argument selects the 3-D table. 0x40203 is not in it and falls back to b = 8,
    // which gives 12149 where the 2-D row would be 6149.
    EXPECT_EQ(QVSystem::ForecastSize(O(0x40203), 1000, 1, 1), 12149u); // 3-D rows only
}

TEST(GetFilePath, CutsTheFileName)
{
    // The second argument is the length of the file name, cut off the end: file.txt has 8
    // characters. A length equal to the text or beyond it leaves an empty string.
    EXPECT_EQ(QVSystem::GetFilePath(L"C:\\dir\\file.txt", 8), CStringW(L"C:\\dir\\"));
    EXPECT_EQ(QVSystem::GetFilePath(L"abc", 0), CStringW(L"abc"));
    EXPECT_EQ(QVSystem::GetFilePath(L"abc", 3), CStringW(L""));
    EXPECT_EQ(QVSystem::GetFilePath(L"abc", 4), CStringW(L""));
    EXPECT_EQ(QVSystem::GetFilePath(nullptr, 0), CStringW(L""));
    // 400 characters exceed the classic Windows path limit of 260, and the result must not be cut
    // there.
    std::wstring longPath(400, L'd');
    longPath += L"\\name";
    EXPECT_EQ(QVSystem::GetFilePath(longPath.c_str(), 4).str(), longPath.substr(0, longPath.size() - 4));
}

TEST(GetFileModificationTime, AnswersTheLastWriteTime)
{
    TempDir dir;
    uint64_t mtime = 77;
    EXPECT_FALSE(QVSystem::GetFileModificationTime(nullptr, mtime));
    CMemFile memory;
    // A memory file has no write time on disk, so the answer is false and the caller's 77 stays.
    EXPECT_FALSE(QVSystem::GetFileModificationTime(&memory, mtime));
    EXPECT_EQ(mtime, 77u);

    WriteBytes(dir.file("a"), {1});
    // The first entry is the access time, the second the modification time, in Unix seconds. The
    // result counts steps of 100 ns from 1601: (978307200 + 11644473600) * 10^7.
    struct timespec times[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("a").c_str(), times, 0), 0);
    CFile file(dir.file("a").c_str(), CFile::modeRead);
    EXPECT_TRUE(QVSystem::GetFileModificationTime(&file, mtime));
    EXPECT_EQ(mtime, 0x01C07385C89DC000ull); // 2001-01-01 UTC

    // A write still in the file's buffer counts.
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("a").c_str(), times, 0), 0);
    // Opened without truncation, since emptying the file would already change its time and hide
    // whether the buffered write counts.
    CFile writer(dir.file("a").c_str(), CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate);
    writer.Write("x", 1);
    // The byte still waits in the buffer, so it has to reach the file before the time is read;
    // otherwise the answer would remain 2001.
    EXPECT_TRUE(QVSystem::GetFileModificationTime(&writer, mtime));
    EXPECT_GT(mtime, 0x01C07385C89DC000ull);
}

// ---------------------------------------------------------------- a full disk

// Every service that writes a file answers failure when the device refuses
// the bytes, also when the few bytes written wait in the file's buffer until
// it is closed; and a failed copy never deletes what it did not create (here
// a name that leads to a device).
TEST(FullDisk, WritersReportTheFailureAndKeepTheDevice)
{
    // This Linux device accepts being opened and refuses the bytes written to it as if the disk
    // were full. Systems without it skip the test.
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir.path() / "full");
    const std::wstring full = dir.wfile("full");
    const std::vector<CStringW> fullPart = {CStringW(full.c_str())};
    WriteBytes(dir.file("small"), Pattern(10));
    WriteBytes(dir.file("large"), Pattern(200000));
    const std::vector<CStringW> sources = {CStringW(dir.wfile("small").c_str())};
    // A valid container with one part, matching the single name in fullPart, so that SplitFile
    // gets as far as writing.
    QVSystem::CombineFiles(sources, dir.wfile("box").c_str());
    const unsigned char key[8] = {1, 2, 3, 4, 5, 6, 7, 8};

    double progress = 0;
    bool stop = false;
    struct Case { const char* what; std::function<void()> call; };
    // Combining nothing writes just the 4-byte count, which can sit in the buffer until the file
    // is closed, so an error at the close must be reported too.
    const Case throwing[] = {
        {"EncryptFileA", [&] { QVSystem::EncryptFileA(dir.wfile("small").c_str(), full.c_str(), key); }},
        {"CombineFiles", [&] { QVSystem::CombineFiles(sources, full.c_str()); }},
        {"CombineFiles of nothing", [&] { QVSystem::CombineFiles({}, full.c_str()); }},
        {"SplitFile", [&] { QVSystem::SplitFile(dir.wfile("box").c_str(), fullPart); }},
    };
    for (const Case& c : throwing)
        EXPECT_NE(FileErrorOf(c.call), "no exception") << c.what;

    // 10 bytes can wait in the buffer until the close, while 200000 fill several chunks and meet
    // the error during the copy. The calls vary stop, progress and rename. The move must keep its
    // source, because deleting it after a failed write would lose the data.
    for (const char* source : {"small", "large"}) {
        const std::wstring from = dir.wfile(source);
        EXPECT_FALSE(QVSystem::CopyFile(from.c_str(), full.c_str(), false, &stop, &progress, nullptr)) << source;
        EXPECT_FALSE(QVSystem::CopyFile(from.c_str(), full.c_str(), false, nullptr, &progress, nullptr)) << source;
        EXPECT_FALSE(QVSystem::CopyFile(from.c_str(), full.c_str(), false, nullptr, nullptr, nullptr)) << source;
        EXPECT_FALSE(QVSystem::CopyFile(from.c_str(), full.c_str(), true, nullptr, &progress, nullptr)) << source;
        EXPECT_TRUE(Exists(dir.file(source))) << source;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "full")) << source;
    }
    stop = true;
    // A cancelled copy deletes a destination it created, as with dst.bin earlier. This link was
    // there before the call, so it has to stay, and so does the source of the move.
    EXPECT_THROW(QVSystem::CopyFile(dir.wfile("small").c_str(), full.c_str(), true, &stop, nullptr, nullptr),
                 ProcessTerminatedException);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "full"));
    EXPECT_TRUE(Exists(dir.file("small")));
}
