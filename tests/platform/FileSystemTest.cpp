/*
 * Checks the file helpers against a real file system: time conversion, free space, identity, name
 * matching, listing, path joining, private folders and the replacement of a file. Most tests build
 * their own temporary folder and compare the helpers' answers with what the system calls or the
 * standard library report. Depending on the helper, failure shows as false, as a nonzero result or
 * as an exception, and the tests pin down which.
 */
#include "platform/FileSystem.h"
#include "platform/SystemException.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using testing_support::TempDir;
using testing_support::WriteBytes;

TEST(FileSystem, FileTimesCountFrom1601)
{
    // File times count steps of 100 ns from 1601. The Unix epoch lies 11644473600 seconds later,
    // which times 10,000,000 gives this number.
    EXPECT_EQ(platform::FileTimeFromUnix(0, 0), 116444736000000000ull);
    // 2001-01-01 00:00:00 UTC, a published file-time value.
    EXPECT_EQ(platform::FileTimeFromUnix(978307200, 0), 0x01C07385C89DC000ull);
    // One second is 10,000,000 steps and 999999999 ns are 9,999,999 more; the remaining 99 ns are
    // dropped, not rounded up.
    EXPECT_EQ(platform::FileTimeFromUnix(1, 999999999), 116444736000000000ull + 19999999);
    // This is 1601 itself, so zero. A second earlier would be negative and wrap round in an
    // unsigned value, so it is held at zero too.
    EXPECT_EQ(platform::FileTimeFromUnix(-11644473600, 0), 0u);
    EXPECT_EQ(platform::FileTimeFromUnix(-11644473601, 0), 0u);

    TempDir dir;
    WriteBytes(dir.file("a"), {1, 2});
    // The first entry is the access time, the second the write time. Their nanoseconds differ so
    // that a mix-up would show: 1234567 ns give 12345 steps, 500 ns would give 5.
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
    // None of these parts exists, so the answer has to come from the temporary folder above them;
    // the trailing slash must not upset the climb.
    EXPECT_EQ(platform::FreeSpaceAvailable(dir.file("no/such/file.bin") + "/", below), 0);
    // Other users of the disk may change it a little between the two calls.
    EXPECT_NEAR(double(below), double(direct), 64.0 * 1024 * 1024);
    WriteBytes(dir.file("plain"), {1});
    // Here the parent exists but is a plain file, which must still lead to an answer.
    EXPECT_EQ(platform::FreeSpaceAvailable(dir.file("plain/below"), below), 0);
    uint64_t relative = 0;
    // A relative name with no existing part and no folder in front of it must also get an answer.
    EXPECT_EQ(platform::FreeSpaceAvailable("no-such-relative-name", relative), 0);
}

TEST(FileSystem, IdentityNotSpelling)
{
    TempDir dir;
    WriteBytes(dir.file("a"), {1});
    // The same content as a, so that a comparison by bytes instead of identity would be caught
    // below.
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
    // Case is ignored beyond ASCII too, and *.* also takes a name without a dot. A ? needs exactly
    // one character, while * may take none, as in abc*. The pattern has to cover the whole name,
    // so a.txt.bak fails *.txt.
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
    // A folder whose name fits the pattern, to show that only files are listed.
    std::filesystem::create_directories(dir.path() / "d.txt");
    auto names = platform::ListFiles(dir.path().string(), L"*.txt");
    // Folder order is not defined, so the names are sorted before the comparison. Capitals come
    // first in byte order, which puts B.TXT before a.txt.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B.TXT", "a.txt"}));
    EXPECT_THROW(platform::ListFiles(dir.file("missing"), L"*"), System::IO::DirectoryNotFoundException);
}

TEST(FileSystem, DirectoriesOnlyAndRootedPaths)
{
    TempDir dir;
    WriteBytes(dir.file("file"), {1});
    std::filesystem::create_directory(dir.path() / "folder");
    std::filesystem::create_directory_symlink(dir.path() / "folder", dir.path() / "link");
    EXPECT_TRUE(platform::IsDirectory(dir.file("folder")));
    EXPECT_TRUE(platform::IsDirectory(dir.file("link")));
    EXPECT_FALSE(platform::IsDirectory(dir.file("file"))); // it exists, but is no folder
    EXPECT_FALSE(platform::IsDirectory(dir.file("missing")));
    EXPECT_FALSE(platform::IsDirectory(""));

    // In the source each double backslash is one character, so a single leading separator of
    // either kind is enough to make a path rooted.
    for (const char* rooted : {"/usr", "\\share\\x", "/"})
        EXPECT_TRUE(platform::IsRootedPath(rooted)) << rooted;
    for (const char* relative : {"", "usr", "..\\reprojection\\", "./x"})
        EXPECT_FALSE(platform::IsRootedPath(relative)) << relative;

    // Joining turns backslashes into slashes and adds a separator only where one is missing. It
    // does not resolve the two dots. A rooted second part replaces the first, and an empty first
    // part adds nothing.
    EXPECT_EQ(platform::JoinPath("/lib", "..\\reprojection\\"), "/lib/../reprojection/");
    EXPECT_EQ(platform::JoinPath("/lib/", "data"), "/lib/data");
    EXPECT_EQ(platform::JoinPath("C:\\lib\\", "data"), "C:/lib/data");
    EXPECT_EQ(platform::JoinPath("/lib", "/elsewhere"), "/elsewhere");
    EXPECT_EQ(platform::JoinPath("", "data"), "data");
}

TEST(FileSystem, PrivateDirectoryTakesOnlyWhatItMade)
{
    TempDir outside;
    WriteBytes(outside.file("keep"), {7, 7});
    std::string path;
    {
        platform::PrivateDirectory work;
        // Copied out because the folder is checked again after its object has gone.
        path = work.Path();
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The owner has full access and nobody else has any.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(work.File("a.xml"), path + "/a.xml");
        WriteBytes(work.File("a.xml"), {1});
        // A registered name that is a link: the link goes, its target stays.
        std::filesystem::create_symlink(outside.file("keep"), work.File("b.xml"));
        // A name handed out but never written must not stop the folder from being removed.
        work.File("never-written.xml");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(testing_support::ReadBytes(outside.file("keep")), (std::vector<unsigned char>{7, 7}));

    // Two at once never meet.
    platform::PrivateDirectory a, b;
    EXPECT_NE(a.Path(), b.Path());
}

TEST(FileSystem, FileBesideKeepsTheTargetsPermissions)
{
    TempDir dir;
    WriteBytes(dir.file("db"), {1, 2, 3});
    ::chmod(dir.file("db").c_str(), 0640);
    // The new file lies in the target's folder, and so normally on the same file system, which a
    // rename needs.
    std::string beside = platform::CreateFileBeside(dir.file("db"));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(beside.rfind(dir.file("db.") , 0), 0u);
    struct stat st;
    ASSERT_EQ(::stat(beside.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_size, 0);
    WriteBytes(beside, {9});
    // The order matters: write, sync, then replace. The content is on its way to disk before the
    // name db points to it.
    EXPECT_EQ(platform::SyncFile(beside), 0);
    EXPECT_EQ(platform::ReplaceFile(beside, dir.file("db")), 0);
    EXPECT_EQ(testing_support::ReadBytes(dir.file("db")), (std::vector<unsigned char>{9}));
    // The replacement moves the file, so its temporary name is gone.
    EXPECT_FALSE(std::filesystem::exists(beside));

    EXPECT_THROW(platform::CreateFileBeside(dir.file("no/such/folder/db")), System::IO::IOException);
    EXPECT_NE(platform::SyncFile(dir.file("missing")), 0);
    EXPECT_NE(platform::ReplaceFile(dir.file("missing"), dir.file("db")), 0);
}
