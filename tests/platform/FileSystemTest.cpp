#include "platform/FileSystem.h"
#include "platform/SystemException.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using testing_support::TempDir;
using testing_support::WriteBytes;

TEST(FileSystem, FileTimesCountFrom1601)
{
    EXPECT_EQ(platform::FileTimeFromUnix(0, 0), 116444736000000000ull);
    // 2001-01-01 00:00:00 UTC, a published file-time value.
    EXPECT_EQ(platform::FileTimeFromUnix(978307200, 0), 0x01C07385C89DC000ull);
    EXPECT_EQ(platform::FileTimeFromUnix(1, 999999999), 116444736000000000ull + 19999999);
    EXPECT_EQ(platform::FileTimeFromUnix(-11644473600, 0), 0u);
    EXPECT_EQ(platform::FileTimeFromUnix(-11644473601, 0), 0u);

    TempDir dir;
    WriteBytes(dir.file("a"), {1, 2});
    struct timespec times[2] = {{978307200, 500}, {978307200, 1234567}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("a").c_str(), times, 0), 0);
    int fd = ::open(dir.file("a").c_str(), O_RDONLY);
    uint64_t ft = 0;
    EXPECT_TRUE(platform::LastWriteFileTime(fd, ft));
    EXPECT_EQ(ft, 0x01C07385C89DC000ull + 12345);
    ::close(fd);
    EXPECT_FALSE(platform::LastWriteFileTime(-1, ft));
}

TEST(FileSystem, FreeSpaceAsksTheNearestExistingAncestor)
{
    TempDir dir;
    struct statvfs vfs;
    ASSERT_EQ(::statvfs(dir.path().c_str(), &vfs), 0);
    uint64_t direct = 0, below = 0;
    EXPECT_EQ(platform::FreeSpaceAvailable(dir.path().string(), direct), 0);
    EXPECT_GT(direct, 0u);
    EXPECT_EQ(platform::FreeSpaceAvailable(dir.file("no/such/file.bin") + "/", below), 0);
    // Other users of the disk may change it a little between the two calls.
    EXPECT_NEAR(double(below), double(direct), 64.0 * 1024 * 1024);
    WriteBytes(dir.file("plain"), {1});
    EXPECT_EQ(platform::FreeSpaceAvailable(dir.file("plain/below"), below), 0);
    uint64_t relative = 0;
    EXPECT_EQ(platform::FreeSpaceAvailable("no-such-relative-name", relative), 0);
}

TEST(FileSystem, IdentityNotSpelling)
{
    TempDir dir;
    WriteBytes(dir.file("a"), {1});
    WriteBytes(dir.file("b"), {1});
    ASSERT_EQ(::symlink(dir.file("a").c_str(), dir.file("link").c_str()), 0);
    EXPECT_TRUE(platform::SameFile(dir.file("a"), dir.path().string() + "/./a"));
    EXPECT_TRUE(platform::SameFile(dir.file("link"), dir.file("a")));
    EXPECT_FALSE(platform::SameFile(dir.file("a"), dir.file("b")));
    EXPECT_FALSE(platform::SameFile(dir.file("a"), dir.file("missing")));
}

TEST(FileSystem, WindowsWildcards)
{
    struct Case { const wchar_t* name; const wchar_t* pattern; bool match; };
    const Case cases[] = {
        {L"a.txt", L"*.txt", true},       {L"A.TXT", L"*.txt", true},      {L"a.txt.bak", L"*.txt", false},
        {L"readme", L"*.*", true},        {L"x", L"*", true},              {L"abc", L"a?c", true},
        {L"ac", L"a?c", false},           {L"abbbc", L"a*b*c", true},      {L"abcd", L"a*c", false},
        {L"table1.xml", L"TABLE?.XML", true}, {L"\u00C4rger.txt", L"\u00E4*", true},
        {L"a*b", L"a*b", true},           {L"\u0416\u0401.txt", L"\u0436\u0451.TXT", true},           {L"", L"?", false},              {L"abc", L"abc*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::WildcardMatch(c.name, c.pattern), c.match)
            << platform::WideToUtf8(c.name) << " ~ " << platform::WideToUtf8(c.pattern);
}

TEST(FileSystem, ListsMatchingFilesOnly)
{
    TempDir dir;
    WriteBytes(dir.file("a.txt"), {1});
    WriteBytes(dir.file("B.TXT"), {1});
    WriteBytes(dir.file("c.dat"), {1});
    std::filesystem::create_directories(dir.path() / "d.txt");
    auto names = platform::ListFiles(dir.path().string(), L"*.txt");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B.TXT", "a.txt"}));
    EXPECT_THROW(platform::ListFiles(dir.file("missing"), L"*"), System::IO::DirectoryNotFoundException);
}
