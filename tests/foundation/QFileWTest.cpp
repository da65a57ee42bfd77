/*
 * Checks a file class that works with wide paths and reports failures through its own exception
 * type. Files are created in a temporary folder, opened, read, and driven into errors whose cause,
 * system code, message and path are then compared. Opening can either answer false or throw,
 * depending on its last argument, while short reads and failed seeks or writes throw. The narrow
 * functions inherited from CFile are refused with a message, and the static helpers for whole
 * files answer true or false.
 */
#include "foundation/QFileW.h"
#include "platform/WinFile.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Pattern;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Holds copies of the exception's data, because the exception object is gone by the time a test
// looks at them. The initial values describe a call that did not throw.
struct Caught {
    bool thrown = false;
    int cause = -1;
    LONG osError = 0;
    std::string message;
    std::wstring fileName;
};

// Runs `action` and reports the QFileExceptionW* it throws (deleted here).
template <typename F>
Caught Catch(F action)
{
    Caught c;
    try {
        action();
    } catch (QFileExceptionW* e) {
        c = {true, e->m_cause, e->m_lOsError, e->message.str(), e->fileName.str()};
        // The path is carried in the wide fileName, and the narrow member of the base class stays
        // empty.
        EXPECT_TRUE(e->m_strFileName.IsEmpty());
        e->Delete();
    }
    return c;
}

} // namespace

TEST(QFileW, OpenFailureAnswersOrThrowsWithTheCause)
{
    TempDir dir;
    std::wstring missing = dir.wfile("missing.bin");
    QFileW file;
    // With false as the last argument a missing file is an ordinary answer, and no path is kept
    // from the failed attempt. The same call with true throws.
    EXPECT_FALSE(file.OpenW(missing.c_str(), GENERIC_READ, 7, OPEN_EXISTING, false));
    EXPECT_TRUE(file.GetFilePathW().IsEmpty());

    Caught c = Catch([&] { file.OpenW(missing.c_str(), GENERIC_READ, 7, OPEN_EXISTING, true); });
    ASSERT_TRUE(c.thrown);
    EXPECT_EQ(c.cause, CFileException::fileNotFound);
    EXPECT_EQ(c.osError, ENOENT);
    EXPECT_EQ(c.fileName, missing);
    EXPECT_EQ(c.message, CFileException::CauseText(CFileException::fileNotFound));

    // A QFileExceptionW is also a CFileException, a CException and a CObject.
    try {
        file.OpenW(missing.c_str(), GENERIC_READ, 7, OPEN_EXISTING, true);
    } catch (CException* e) {
        // A handler written for the base class still receives the derived object, wide path
        // included, and remains responsible for deleting it.
        EXPECT_NE(dynamic_cast<QFileExceptionW*>(e), nullptr);
        e->Delete();
    }
}

TEST(QFileW, ReadsFullCountsOrThrows)
{
    TempDir dir;
    // The name contains a non-ASCII character, so the path must survive conversion in both
    // directions.
    std::wstring path = dir.wfile("\xC3\xBC.bin");
    {
        QFileW out;
        ASSERT_TRUE(out.OpenW(path.c_str(), GENERIC_WRITE, 5, CREATE_ALWAYS, true));
        const auto bytes = Pattern(100);
        out.Write(bytes.data(), 100);
        EXPECT_EQ(out.GetFilePathW(), CStringW(path.c_str()));
    }
    QFileW in;
    ASSERT_TRUE(in.OpenW(path.c_str(), GENERIC_READ, 7, OPEN_EXISTING, true));
    EXPECT_EQ(in.Seek(90, CFile::begin), 90u);
    unsigned char buffer[20];
    // From position 90 of 100 only 10 bytes are left, so asking for 20 throws instead of returning
    // a short count. No system call failed, hence the cause none and the code -1.
    Caught c = Catch([&] { in.Read(buffer, 20); });
    ASSERT_TRUE(c.thrown);
    EXPECT_EQ(c.message, "Read fewer bytes than requested");
    EXPECT_EQ(c.cause, CFileException::none);
    EXPECT_EQ(c.osError, -1);
    EXPECT_EQ(c.fileName, path);

    in.Seek(0, CFile::begin);
    EXPECT_EQ(in.Read(buffer, 20), 20u);
    EXPECT_EQ(buffer[19], 19);

    // A CFile error inside is replaced by one carrying the wide path.
    c = Catch([&] { in.Seek(-1, CFile::begin); });
    EXPECT_EQ(c.cause, CFileException::badSeek);
    EXPECT_EQ(c.fileName, path);
    // The file was opened for reading only, so the write must fail with the wide path attached.
    c = Catch([&] { in.Write(std::string(1 << 17, 'x').data(), 1 << 17); });
    EXPECT_EQ(c.cause, CFileException::invalidFile);
    EXPECT_EQ(c.fileName, path);
    in.Close();
    in.Close(); // nothing open: nothing happens
    QFileW never;
    never.Close();
}

TEST(QFileW, NamesAndTitlesOfThePath)
{
    TempDir dir;
    struct Case { std::wstring tail; std::wstring name; std::wstring title; };
    // Both slash and backslash end the folder part, also when mixed. The title drops only what
    // follows the last dot, so "a.b.c" becomes "a.b", and a name without a dot stays whole.
    const Case cases[] = {
        {L"\\a.b.c", L"a.b.c", L"a.b"},
        {L"/plain", L"plain", L"plain"},
        {L"\\mixed/x.txt", L"x.txt", L"x"},
    };
    // Opening creates a file but no folders, so the folder of the third case must exist first.
    std::filesystem::create_directories(dir.path() / "mixed");
    for (const auto& c : cases) {
        std::wstring path = dir.wpath() + c.tail;
        QFileW file;
        ASSERT_TRUE(file.OpenW(path.c_str(), GENERIC_WRITE, 0, CREATE_ALWAYS, false)) << c.tail.size();
        EXPECT_EQ(file.GetFileNameW().str(), c.name);
        EXPECT_EQ(file.GetFileTitleW().str(), c.title);
    }
}

TEST(QFileW, RefusesTheNarrowInterface)
{
    QFileW file;
    struct Case { const char* message; std::function<void()> call; };
    const Case cases[] = {
        {"Use OpenW function (unicode version)", [&] { file.Open("x", CFile::modeRead); }},
        {"Use Duplicate function prohibited", [&] { file.Duplicate(); }},
        {"Use GetFileNameW function (unicode version)", [&] { file.GetFileName(); }},
        {"Use GetFileTitleW function (unicode version)", [&] { file.GetFileTitle(); }},
        {"Use GetFilePathW function (unicode version)", [&] { file.GetFilePath(); }},
        {"Use SetFilePath function prohibited", [&] { file.SetFilePath("x"); }},
    };
    for (const auto& c : cases) {
        Caught caught = Catch(c.call);
        EXPECT_TRUE(caught.thrown) << c.message;
        EXPECT_EQ(caught.message, c.message);
        // No file was ever opened on this object, so the refusals carry an empty path.
        EXPECT_TRUE(caught.fileName.empty());
    }
}

TEST(QFileW, ExceptionConstructors)
{
    // A null file name becomes an empty one, and a message given directly goes with the cause none
    // and the code -1.
    QFileExceptionW plain("text", nullptr);
    EXPECT_EQ(plain.m_cause, CFileException::none);
    EXPECT_EQ(plain.m_lOsError, -1);
    EXPECT_EQ(plain.message, CStringA("text"));
    EXPECT_TRUE(plain.fileName.IsEmpty());

    QFileExceptionW caused(CFileException::diskFull, ENOSPC, L"f");
    EXPECT_EQ(caused.message, CStringA("The disk is full"));
    CFileException base(CFileException::accessDenied, EACCES, "narrow");
    // Converting from the base type keeps cause and system code and takes its text from the cause.
    // The narrow name is dropped in favour of the wide one passed in.
    QFileExceptionW copied(base, L"w");
    EXPECT_EQ(copied.m_cause, CFileException::accessDenied);
    EXPECT_EQ(copied.m_lOsError, EACCES);
    EXPECT_TRUE(copied.m_strFileName.IsEmpty());
    EXPECT_EQ(copied.message, CStringA("Access to the file was denied"));
}

TEST(QFileW, StaticHelpers)
{
    TempDir dir;
    WriteBytes(dir.file("a"), Pattern(10));
    EXPECT_TRUE(QFileW::Exists(dir.wfile("a").c_str()));
    EXPECT_TRUE(QFileW::Copy(dir.wfile("a").c_str(), dir.wfile("b").c_str()));
    // The target is the source itself, spelled with a backslash. Copying must refuse before it
    // truncates anything, and the next check proves that the ten bytes are still there.
    EXPECT_FALSE(QFileW::Copy(dir.wfile("a").c_str(), (dir.wpath() + L"\\a").c_str()));
    EXPECT_EQ(ReadBytes(dir.file("a")), Pattern(10));
    EXPECT_TRUE(QFileW::Rename(dir.wfile("b").c_str(), dir.wfile("c").c_str()));
    EXPECT_FALSE(QFileW::Exists(dir.wfile("b").c_str()));
    EXPECT_TRUE(QFileW::Remove(dir.wfile("c").c_str()));
    // The steps build on each other: b was copied from a, renamed to c and removed, so from here
    // on c is missing and both calls must answer false.
    EXPECT_FALSE(QFileW::Remove(dir.wfile("c").c_str()));
    EXPECT_FALSE(QFileW::Rename(dir.wfile("c").c_str(), dir.wfile("d").c_str()));
}
