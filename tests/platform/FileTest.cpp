/*
 * Checks the MFC-style file classes on disk files and memory blocks, together with the exceptions
 * they throw. A disk file keeps a buffer for read-ahead and pending writes, so many tests check
 * that position, length and content follow the caller's logical position rather than the
 * descriptor's. Small writes can fail late, when the buffer is flushed. Exceptions are thrown by
 * pointer and the catcher has to release them, which CauseOf does for most tests. Disk tests work
 * mainly in a temporary folder of their own.
 */
#include "platform/File.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using testing_support::Pattern;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Runs `action`; answers the cause of the CFileException* it throws (the
// exception is deleted), or -1 when it throws none.
template <typename F>
int CauseOf(F action)
{
    // The answer -1 stands apart from the causes tested here, whose none is 0, so it can only mean
    // that nothing was thrown. Other exception types pass through.
    try {
        action();
    } catch (CFileException* e) {
        // Read before Delete, which may free the object.
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// Asking for the flags changes nothing and fails for a closed descriptor. The answer holds only
// until another open reuses the number.
bool DescriptorOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

} // namespace

TEST(FileException, MapsErrnoToCauses)
{
    struct Case { int err; int cause; };
    // Several errno values share a cause; for example a full disk, an exceeded quota and a file
    // that is too big all become diskFull. ENOMEM stands for codes without a cause of their own,
    // which become genericException.
    const Case cases[] = {
        {0, CFileException::none},
        {ENOENT, CFileException::fileNotFound},
        {ENOTDIR, CFileException::badPath},
        {ENAMETOOLONG, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles},
        {EACCES, CFileException::accessDenied},
        {EPERM, CFileException::accessDenied},
        {EISDIR, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},
        {EBADF, CFileException::invalidFile},
        {ENOTEMPTY, CFileException::removeCurrentDir},
        {ESPIPE, CFileException::badSeek},
        {EIO, CFileException::hardIO},
        {EBUSY, CFileException::sharingViolation},
        {EAGAIN, CFileException::lockViolation},
        {ENOSPC, CFileException::diskFull},
        {EDQUOT, CFileException::diskFull},
        {EFBIG, CFileException::diskFull},
        {ENOMEM, CFileException::genericException},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.err), c.cause) << "errno " << c.err;
    // MFC's values, which stored answers and callers compare against.
    EXPECT_EQ(int(CFileException::fileNotFound), 2);
    EXPECT_EQ(int(CFileException::accessDenied), 5);
    EXPECT_EQ(int(CFileException::diskFull), 13);
    EXPECT_EQ(int(CFileException::endOfFile), 14);
    // The flags are 0x1000, 0x2000 and 0x8000, which add up to 0xB000.
    EXPECT_EQ(UINT(CFile::modeCreate | CFile::modeNoTruncate | CFile::typeBinary), 0xB000u);
    EXPECT_EQ(UINT(CFile::shareDenyNone), 0x40u);
}

TEST(FileException, ThrownByPointerAndCaughtThroughEveryBase)
{
    try {
        CFileException::ThrowOsError(ENOENT, "a.bin");
    } catch (CObject* object) {
        // A thrown pointer also matches a handler for a pointer to its base, so the real type has
        // to be recovered here.
        auto* e = dynamic_cast<CFileException*>(object);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e->m_lOsError, ENOENT);
        char text[64];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_STREQ(text, "The file could not be found: a.bin");
        // Room for four characters and the terminator: a text that is too long is cut, and the
        // call still succeeds.
        char tiny[5];
        EXPECT_TRUE(e->GetErrorMessage(tiny, sizeof tiny));
        EXPECT_STREQ(tiny, "The ");
        e->Delete();
    }
    // An exception on the stack is not freed by Delete.
    CFileException onStack(CFileException::badSeek);
    onStack.m_bAutoDelete = FALSE;
    onStack.Delete();
    EXPECT_EQ(onStack.m_cause, CFileException::badSeek);
}

TEST(File, OpenFailuresReportTheirCause)
{
    TempDir dir;
    CFile file;
    // One exception object serves all the calls below; each failed Open overwrites its cause. Open
    // answers FALSE and fills it in instead of throwing.
    CFileException error;
    EXPECT_FALSE(file.Open(dir.file("missing.bin").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, ENOENT);
    EXPECT_EQ(error.m_strFileName, CStringA(dir.file("missing.bin").c_str()));
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);

    // Creating a file does not create its folders, so a missing parent is reported as a file not
    // found even with modeCreate.
    EXPECT_FALSE(file.Open(dir.file("no/such/dir.bin").c_str(), CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    // A directory is refused, also for reading.
    EXPECT_FALSE(file.Open(dir.path().string().c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    WriteBytes(dir.file("plain"), {1});
    // A plain file used as a folder gives ENOTDIR, hence badPath and not fileNotFound.
    EXPECT_FALSE(file.Open(dir.file("plain/below").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);

    // The opening constructor throws instead.
    EXPECT_EQ(CauseOf([&] { CFile thrown(dir.file("missing.bin").c_str(), CFile::modeRead); }),
              CFileException::fileNotFound);
}

TEST(File, SmallReadsAndWritesRoundTripThroughTheBuffer)
{
    TempDir dir;
    const auto bytes = Pattern(300000);
    {
        CFile out(dir.file("a.bin").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        // 1500 writes of 200 bytes each, small enough to be gathered in the buffer.
        for (size_t at = 0; at < bytes.size(); at += 200) {
            UINT n = UINT(std::min<size_t>(200, bytes.size() - at));
            out.Write(bytes.data() + at, n);
        }
        // Bytes still waiting in the buffer count in both the position and the length.
        EXPECT_EQ(out.GetPosition(), bytes.size());
        EXPECT_EQ(out.GetLength(), bytes.size());
        out.Close();
        EXPECT_EQ(out.m_hFile, CFile::hFileNull);
    }
    EXPECT_EQ(ReadBytes(dir.file("a.bin")), bytes);

    CFile in(dir.file("a.bin").c_str(), CFile::modeRead);
    std::vector<unsigned char> back(bytes.size());
    size_t at = 0;
    // Mixed sizes: buffered, straddling the buffer, and larger than it.
    const UINT sizes[] = {1, 200, 65535, 70000, 3};
    // Two rounds of the five sizes take 271478 bytes. The next two reads take 201 more, and the
    // third asks for 65535 but is cut to the 28321 that remain.
    for (int i = 0; at < back.size(); ++i) {
        UINT want = sizes[i % 5];
        UINT got = in.Read(back.data() + at, UINT(std::min<size_t>(want, back.size() - at)));
        ASSERT_GT(got, 0u);
        at += got;
        ASSERT_EQ(in.GetPosition(), at);
    }
    EXPECT_EQ(back, bytes);
    unsigned char extra[10];
    // Reading at the end answers 0 and throws nothing.
    EXPECT_EQ(in.Read(extra, 10), 0u);
}

TEST(File, ReadAnswersAShortCountAtTheEnd)
{
    TempDir dir;
    WriteBytes(dir.file("a.bin"), Pattern(100));
    CFile in(dir.file("a.bin").c_str(), CFile::modeRead);
    EXPECT_EQ(in.Seek(90, CFile::begin), 90u);
    unsigned char buffer[20];
    // Only 10 of the 100 bytes lie after position 90, so a short count is the only sign of the
    // end.
    EXPECT_EQ(in.Read(buffer, 20), 10u);
    EXPECT_EQ(buffer[0], 90);
    EXPECT_EQ(in.GetPosition(), 100u);
}

TEST(File, SeeksAndLengthsAreSixtyFourBit)
{
    TempDir dir;
    CFile file(dir.file("big.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    // 5 GiB, more than 32 bits can hold: cut to 32 bits it would become 1 GiB, and the checks
    // below would fail.
    const ULONGLONG far = 5ull << 30;
    // Seeking past the end is allowed. The file grows only with the write that follows.
    EXPECT_EQ(file.Seek(LONGLONG(far), CFile::begin), far);
    file.Write("xyz", 3);
    EXPECT_EQ(file.GetPosition(), far + 3);
    EXPECT_EQ(file.GetLength(), far + 3);
    EXPECT_EQ(file.SeekToEnd(), far + 3);
    // Three back from the end is the start of xyz, which is then read from beyond the 4 GiB mark.
    EXPECT_EQ(file.Seek(-3, CFile::current), far);
    char back[3];
    EXPECT_EQ(file.Read(back, 3), 3u);
    EXPECT_EQ(std::string(back, 3), "xyz");
    file.SetLength(10);
    EXPECT_EQ(file.GetLength(), 10u);
    file.SeekToBegin();
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(CauseOf([&] { file.Seek(-1, CFile::begin); }), CFileException::badSeek);
    // 7 is none of the seek origins, and is refused with the same cause as a negative position.
    EXPECT_EQ(CauseOf([&] { file.Seek(0, 7); }), CFileException::badSeek);
}

TEST(File, ReadWriteInterleavesAtTheLogicalPosition)
{
    TempDir dir;
    WriteBytes(dir.file("a.bin"), Pattern(1000));
    CFile file(dir.file("a.bin").c_str(), CFile::modeReadWrite);
    unsigned char four[4];
    ASSERT_EQ(file.Read(four, 4), 4u); // fills read-ahead
    file.Write("AB", 2);               // lands at 4, not after the read-ahead
    // The write covered positions 4 and 5, so this read has to give byte 6 and leave the position
    // at 7. Old read-ahead or a misplaced write would give another value.
    ASSERT_EQ(file.Read(four, 1), 1u);
    EXPECT_EQ(four[0], 6);
    EXPECT_EQ(file.GetPosition(), 7u);
    // Closing writes out what still waits, so it must come before the file is read by other means.
    file.Close();
    auto bytes = ReadBytes(dir.file("a.bin"));
    ASSERT_EQ(bytes.size(), 1000u);
    EXPECT_EQ(bytes[3], 3);
    EXPECT_EQ(bytes[4], 'A');
    EXPECT_EQ(bytes[5], 'B');
    EXPECT_EQ(bytes[6], 6);
}

TEST(File, CreateTruncatesUnlessNoTruncate)
{
    TempDir dir;
    WriteBytes(dir.file("a.bin"), Pattern(50));
    {
        // With modeNoTruncate an existing file is opened with its 50 bytes intact; the second
        // open, without that flag, empties it.
        CFile keep(dir.file("a.bin").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(keep.GetLength(), 50u);
    }
    {
        CFile cut(dir.file("a.bin").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite);
        EXPECT_EQ(cut.GetLength(), 0u);
    }
    // Writing to a file opened for reading fails as the system says.
    CFile in(dir.file("a.bin").c_str(), CFile::modeRead);
    // 70000 bytes are meant to exceed the buffer, so that the system's refusal shows in Write
    // itself. A small write could wait and fail only at a later flush.
    EXPECT_EQ(CauseOf([&] { in.Write(std::string(70000, 'x').data(), 70000); }), CFileException::invalidFile);
}

TEST(File, AcceptsBackslashSeparators)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "sub");
    std::string path = dir.file("sub") + "\\x.bin";
    {
        CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        out.Write("hi", 2);
        // Both separators count when the name is split off, and the title also loses its
        // extension. The full path keeps the spelling the caller gave.
        EXPECT_EQ(out.GetFileName(), CStringA("x.bin"));
        EXPECT_EQ(out.GetFileTitle(), CStringA("x"));
        EXPECT_EQ(out.GetFilePath(), CStringA(path.c_str()));
    }
    EXPECT_EQ(ReadBytes(dir.file("sub/x.bin")).size(), 2u);
}

TEST(File, ShortWriteThrowsDiskFull)
{
    // /dev/full accepts the open and refuses every byte with ENOSPC.
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    CFile large("/dev/full", CFile::modeWrite);
    // 131072 bytes, too many to wait in the buffer, so the error comes from Write.
    std::vector<char> block(1 << 17);
    EXPECT_EQ(CauseOf([&] { large.Write(block.data(), UINT(block.size())); }), CFileException::diskFull);

    // A small write waits in the buffer; Close reports it and still closes.
    CFile small("/dev/full", CFile::modeWrite);
    small.Write("abc", 3);
    // Saved now because Close resets m_hFile even when it throws, and the descriptor is checked
    // afterwards.
    int fd = small.m_hFile;
    EXPECT_EQ(CauseOf([&] { small.Close(); }), CFileException::diskFull);
    EXPECT_EQ(small.m_hFile, CFile::hFileNull);
    EXPECT_FALSE(DescriptorOpen(fd));

    // Abort swallows the error.
    CFile aborted("/dev/full", CFile::modeWrite);
    aborted.Write("abc", 3);
    // The -1 means that no exception left Abort, although three bytes could not be stored.
    EXPECT_EQ(CauseOf([&] { aborted.Abort(); }), -1);
}

TEST(File, ClosesOnDeleteOnlyWhatItOpened)
{
    TempDir dir;
    WriteBytes(dir.file("a.bin"), Pattern(10));
    int fd;
    {
        CFile file(dir.file("a.bin").c_str(), CFile::modeRead);
        fd = file.GetHandle();
        EXPECT_TRUE(DescriptorOpen(fd));
        // Set because the file opened its own descriptor; the end of the scope then closes it.
        EXPECT_TRUE(file.m_bCloseOnDelete);
    }
    EXPECT_FALSE(DescriptorOpen(fd));

    int own = ::open(dir.file("a.bin").c_str(), O_RDONLY | O_CLOEXEC);
    {
        // Built from an existing descriptor, the file only borrows it: the caller's descriptor
        // must outlive the object, and the caller closes it.
        CFile borrowed(own);
        unsigned char b[3];
        EXPECT_EQ(borrowed.Read(b, 3), 3u);
    }
    EXPECT_TRUE(DescriptorOpen(own));
    ::close(own);

    // A duplicate has a descriptor of its own at the same position.
    CFile file(dir.file("a.bin").c_str(), CFile::modeRead);
    unsigned char b[2];
    // Reading two bytes may pull more into the buffer and move the descriptor on. The duplicate
    // must still start at logical position 2.
    file.Read(b, 2);
    // The caller owns the returned object, so it goes into a unique_ptr.
    std::unique_ptr<CFile> copy(file.Duplicate());
    EXPECT_NE(copy->GetHandle(), file.GetHandle());
    EXPECT_EQ(copy->GetPosition(), 2u);
    file.Close();
    // The original is closed by now, yet the duplicate reads on from the third byte.
    EXPECT_EQ(copy->Read(b, 2), 2u);
    EXPECT_EQ(b[0], 2);
    // Closing a file that is not open does nothing.
    file.Close();
    file.Abort();
}

TEST(File, LocksRanges)
{
    TempDir dir;
    CFile file(dir.file("a.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("0123456789", 10);
    // The range starts at 2 and is 4 bytes long, and is unlocked with the same pair. The -1 shows
    // that neither call threw.
    EXPECT_EQ(CauseOf([&] {
                  file.LockRange(2, 4);
                  file.UnlockRange(2, 4);
              }),
              -1);
    file.Flush();
}

TEST(MemFile, GrowsReadsAndSeeksLikeAFile)
{
    // The block grows in steps of 16 bytes while the writes are 7 bytes long, so some of them
    // cross the end of the current block. The last write is only 6 bytes, since 142 times 7 is
    // 994.
    CMemFile file(16);
    const auto bytes = Pattern(1000);
    for (size_t at = 0; at < bytes.size(); at += 7)
        file.Write(bytes.data() + at, UINT(std::min<size_t>(7, bytes.size() - at)));
    EXPECT_EQ(file.GetLength(), 1000u);
    EXPECT_EQ(file.Seek(-10, CFile::end), 990u);
    unsigned char back[20];
    EXPECT_EQ(file.Read(back, 20), 10u);
    EXPECT_EQ(back[0], bytes[990]);
    // Writing beyond the end fills the gap with zeros.
    file.Seek(1010, CFile::begin);
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 1011u);
    file.Seek(1005, CFile::begin);
    // Positions 1005 to 1010: five zeros from the gap, then the z.
    EXPECT_EQ(file.Read(back, 6), 6u);
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[5], 'z');
    // Shortening also pulls the position back, here from 1011 to 4. The next seek, 5 back, would
    // therefore land at -1 and is refused.
    file.SetLength(4);
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(CauseOf([&] { file.Seek(-5, CFile::current); }), CFileException::badSeek);
    // EXPECT_THROW can't release a thrown pointer, so the inner handler deletes the exception and
    // throws an int in its place.
    EXPECT_THROW(
        try { file.Duplicate(); } catch (CNotSupportedException* e) {
            e->Delete();
            throw 1;
        },
        int);
    // Detach hands the block to the caller, who must release it with free, and leaves the file
    // empty.
    BYTE* block = file.Detach();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[3], 3);
    std::free(block);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFile, AFixedCallerBlockRefusesToGrow)
{
    BYTE block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CMemFile file(block, sizeof block);
    EXPECT_EQ(file.GetLength(), 8u);
    file.Seek(6, CFile::begin);
    // Position 6 plus 3 bytes needs 9, one more than the block has. The refused write leaves the
    // position at 6, so the two-byte write below fits exactly.
    EXPECT_EQ(CauseOf([&] { file.Write("abc", 3); }), CFileException::diskFull);
    file.Write("ab", 2);
    EXPECT_EQ(block[6], 'a');
    EXPECT_EQ(file.Detach(), block);

    // With growth allowed the file moves into a block of its own.
    CMemFile growing(block, sizeof block, 64);
    growing.SeekToEnd();
    // The file now needs 10 bytes and leaves the caller's array, which keeps the b written earlier
    // as its last byte.
    growing.Write("++", 2);
    EXPECT_EQ(growing.GetLength(), 10u);
    EXPECT_EQ(block[7], 'b');
}

TEST(File, CopyToMovesBytesFromBothPositions)
{
    TempDir dir;
    const auto bytes = Pattern(300000);
    WriteBytes(dir.file("a.bin"), bytes);
    CFile in(dir.file("a.bin").c_str(), CFile::modeRead);
    unsigned char three[3];
    ASSERT_EQ(in.Read(three, 3), 3u); // leaves read-ahead in the buffer
    CFile out(dir.file("b.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
    out.Write("head", 4); // waits in the buffer
    // The copy starts at byte 3 of the source, not after its read-ahead, and lands behind the four
    // waiting bytes of the target. The positions become 3 + 100000 and 4 + 100000.
    EXPECT_EQ(in.CopyTo(out, 100000), 100000u);
    EXPECT_EQ(in.GetPosition(), 100003u);
    EXPECT_EQ(out.GetPosition(), 100004u);
    // At the end of the source it answers what there was.
    EXPECT_EQ(in.CopyTo(out, 500000), 200000u - 3u);
    out.Close();
    auto copied = ReadBytes(dir.file("b.bin"));
    ASSERT_EQ(copied.size(), 4u + 300000u - 3u);
    EXPECT_EQ(std::string(copied.begin(), copied.begin() + 4), "head");
    EXPECT_TRUE(std::equal(copied.begin() + 4, copied.end(), bytes.begin() + 3));

    // Through the scratch buffer when one side has no descriptor.
    CMemFile memory;
    in.Seek(10, CFile::begin);
    EXPECT_EQ(in.CopyTo(memory, 1000), 1000u);
    EXPECT_EQ(memory.GetLength(), 1000u);
    // The copy left the memory file at its end, so without this the next copy would find nothing
    // to read.
    memory.SeekToBegin();
    CFile back(dir.file("c.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    EXPECT_EQ(memory.CopyTo(back, 2000), 1000u);
    back.SeekToBegin();
    std::vector<unsigned char> tail(1000);
    EXPECT_EQ(back.Read(tail.data(), 1000), 1000u);
    // The copy into memory began at source position 10, hence the offset.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.begin() + 10));
    // A copy into a full device reports the target's error.
    if (::access("/dev/full", W_OK) == 0) {
        CFile full("/dev/full", CFile::modeWrite);
        in.SeekToBegin();
        // The amount is large enough to reach the device during the copy instead of waiting for
        // Close.
        EXPECT_EQ(CauseOf([&] { in.CopyTo(full, 200000); }), CFileException::diskFull);
    }
}
