/*
 * Exercises Windows-style file calls on top of POSIX, using real files in temporary directories.
 * Access and disposition values are first checked as plain open() flags, then through actual
 * opens, copies, moves and deletes. Copy, move and delete return 0 or an errno value, whereas
 * OpenFileW returns a descriptor and reports its error through the last argument. Several steps
 * build on the files left by earlier ones, so their order within a test matters.
 */
#include "platform/WinFile.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::Pattern;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Access picks the read/write mode and disposition adds the creation flags. An access of 0 still
// opens read-only, since POSIX has no mode without access.
TEST(WinFile, MapsAccessAndDispositionToOpenFlags)
{
    struct Case { DWORD access; DWORD disposition; int flags; };
    const Case cases[] = {
        {GENERIC_READ, OPEN_EXISTING, O_RDONLY},
        {GENERIC_WRITE, CREATE_ALWAYS, O_WRONLY | O_CREAT | O_TRUNC},
        {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, O_RDWR | O_CREAT},
        {GENERIC_WRITE, CREATE_NEW, O_WRONLY | O_CREAT | O_EXCL},
        {GENERIC_WRITE, TRUNCATE_EXISTING, O_WRONLY | O_TRUNC},
        {GENERIC_ALL, OPEN_EXISTING, O_RDWR},
        {0, OPEN_EXISTING, O_RDONLY},
    };
    // O_CLOEXEC is expected in every valid result, so that descriptors are not inherited by
    // programs started with exec.
    for (const auto& c : cases)
        EXPECT_EQ(platform::OpenFlagsFor(c.access, c.disposition), c.flags | O_CLOEXEC)
            << c.access << " " << c.disposition;
    // The valid dispositions run from 1 to 5, so 0 and 6 are the nearest values on either side,
    // and both must give -1.
    EXPECT_EQ(platform::OpenFlagsFor(GENERIC_READ, 0), -1);
    EXPECT_EQ(platform::OpenFlagsFor(GENERIC_READ, 6), -1);
}

TEST(WinFile, OpensByWidePathWithEitherSeparator)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "d\xC3\xA9j\xC3\xA0");
    std::wstring path = dir.wpath() + L"\\d\u00E9j\u00E0\\\u65E5\u672C.bin";
    int err = 0;
    int fd = platform::OpenFileW(path.c_str(), GENERIC_WRITE, CREATE_NEW, err);
    ASSERT_GE(fd, 0) << err;
    ::close(fd);
    EXPECT_TRUE(std::filesystem::exists(dir.file("d\xC3\xA9j\xC3\xA0/\xE6\x97\xA5\xE6\x9C\xAC.bin")));
    // The file now exists, so the same CREATE_NEW call must fail instead of opening it again.
    EXPECT_LT(platform::OpenFileW(path.c_str(), GENERIC_WRITE, CREATE_NEW, err), 0);
    EXPECT_EQ(err, EEXIST);
    // On Linux, open() accepts a directory for reading, so EISDIR here needs a check beyond the
    // open itself.
    EXPECT_LT(platform::OpenFileW(dir.wpath().c_str(), GENERIC_READ, OPEN_EXISTING, err), 0);
    EXPECT_EQ(err, EISDIR);
    EXPECT_LT(platform::OpenFileW(nullptr, GENERIC_READ, OPEN_EXISTING, err), 0);
    EXPECT_EQ(err, ENOENT);
}

TEST(WinFile, CopyMoveDeleteAndExists)
{
    TempDir dir;
    const auto bytes = Pattern(200000);
    WriteBytes(dir.file("a"), bytes);
    ::chmod(dir.file("a").c_str(), 0640);
    // The target starts out shorter and with other bytes, so the copy has to replace an existing
    // file's contents and also its mode.
    WriteBytes(dir.file("b"), Pattern(5, 9));

    EXPECT_EQ(platform::CopyFileW(dir.wfile("a").c_str(), dir.wfile("b").c_str()), 0);
    EXPECT_EQ(ReadBytes(dir.file("b")), bytes);
    struct stat st;
    ASSERT_EQ(::stat(dir.file("b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(platform::CopyFileW(dir.wfile("missing").c_str(), dir.wfile("b").c_str()), ENOENT);
    // A missing source must be noticed before the target is truncated; otherwise b would be empty
    // here.
    EXPECT_EQ(ReadBytes(dir.file("b")), bytes);

    // One file under two spellings, or through a hard link, is refused and
    // left whole.
    std::wstring twisted = dir.wpath() + L"/./a";
    EXPECT_EQ(platform::CopyFileW(dir.wfile("a").c_str(), twisted.c_str()), EINVAL);
    ASSERT_EQ(::link(dir.file("a").c_str(), dir.file("hard").c_str()), 0);
    EXPECT_EQ(platform::CopyFileW(dir.wfile("hard").c_str(), dir.wfile("a").c_str()), EINVAL);
    EXPECT_EQ(ReadBytes(dir.file("a")), bytes);

    // A plain rename() would silently replace a, so refusing without the replace flag takes extra
    // work.
    EXPECT_EQ(platform::MoveFileExW(dir.wfile("b").c_str(), dir.wfile("a").c_str(), 0), EEXIST);
    EXPECT_EQ(platform::MoveFileExW(dir.wfile("b").c_str(), dir.wfile("c").c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH),
              0);
    EXPECT_FALSE(platform::PathExistsW(dir.wfile("b").c_str()));
    EXPECT_TRUE(platform::PathExistsW(dir.wfile("c").c_str()));
    EXPECT_TRUE(platform::PathExistsW(dir.wpath().c_str()));
    EXPECT_FALSE(platform::PathExistsW(nullptr));

    EXPECT_EQ(platform::DeleteFileW(dir.wfile("c").c_str()), 0);
    EXPECT_EQ(platform::DeleteFileW(dir.wfile("c").c_str()), ENOENT);
    EXPECT_EQ(platform::DeleteFileW(dir.wpath().c_str()), EISDIR);
}

TEST(WinFile, MoveAcrossFileSystemsCopiesAndDeletes)
{
    // /dev/shm is a separate file system on most Linux machines.
    TempDir dir;
    std::filesystem::path other = "/dev/shm";
    struct stat a, b;
    // The device numbers are compared only after both stat calls have succeeded, because a and b
    // are unset otherwise.
    if (::stat(dir.path().c_str(), &a) != 0 || ::stat(other.c_str(), &b) != 0 || a.st_dev == b.st_dev ||
        ::access(other.c_str(), W_OK) != 0)
        GTEST_SKIP() << "no second writable file system";
    const auto bytes = Pattern(70000);
    WriteBytes(dir.file("a"), bytes);
    // The process id keeps test runs going on at the same time from sharing a target name.
    std::string narrowTarget = (other / ("strakon-move-" + std::to_string(::getpid()))).string();
    std::wstring target = platform::Utf8ToWide(narrowTarget);
    // Without MOVEFILE_COPY_ALLOWED the move stops at EXDEV and must leave the source alone, as
    // the next call moves that same file.
    EXPECT_EQ(platform::MoveFileExW(dir.wfile("a").c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING), EXDEV);
    EXPECT_EQ(platform::MoveFileExW(dir.wfile("a").c_str(), target.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH),
              0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
    EXPECT_EQ(ReadBytes(narrowTarget), bytes);
    std::filesystem::remove(narrowTarget);

    // A copy that fails across file systems deletes only a file it created:
    // a name there that leads to a device stays.
    if (::access("/dev/full", W_OK) != 0)
        return;
    // The successful move removed the source, so it is written again.
    WriteBytes(dir.file("a"), bytes);
    // Writing to /dev/full always fails with ENOSPC, which makes the copy break after its target
    // has been opened.
    std::filesystem::create_symlink("/dev/full", narrowTarget);
    EXPECT_EQ(platform::MoveFileExW(dir.wfile("a").c_str(), target.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED),
              ENOSPC);
    EXPECT_TRUE(std::filesystem::is_symlink(narrowTarget));
    // The source may be deleted only once the copy is complete, so after the failure it must still
    // hold all its bytes.
    EXPECT_EQ(ReadBytes(dir.file("a")), bytes);
    std::filesystem::remove(narrowTarget);
}
