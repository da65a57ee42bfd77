/*
 * Checks the scrambler of QVSystem in memory, through a CFile and from one named file to another,
 * and the key generator beside it. Encrypt, ReadEncrypt and WriteEncrypt XOR a byte with the key
 * byte for its position but skip zero bytes and bytes equal to that key byte, while the named-file
 * transforms XOR those as well. Both rules undo themselves, so many tests run a transform once
 * against golden or computed bytes and once more to get the plain bytes back. The helpers
 * scrambled and reference serve the first rule; expectNullArgument and fileErrorCause turn
 * exceptions into checks.
 */
#include "foundation/QVSystem.h"

#include "foundation/QFileW.h"
#include "foundation/QVException.h"
#include "platform/File.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

using Bytes = std::vector<uint8_t>;
using S = QVSystem;

// Key bytes 0..7 are 01 02 03 04 05 06 07 08 (byte 0 least significant).
constexpr int64_t kKey = 0x0807060504030201;

// Takes the bytes by value, so the caller's vector stays plain and can be compared with the result
// afterwards.
Bytes scrambled(Bytes bytes, int64_t key, uint32_t offset)
{
    S::Encrypt(bytes.data(), int32_t(bytes.size()), key, offset);
    return bytes;
}

// The transform byte by byte, as a second, independent statement of the rule.
Bytes reference(Bytes bytes, int64_t key, uint32_t offset)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The sum is taken in 32 bits and may wrap, as in the golden case with offset 0xFFFFFFFF.
        // With kKey, i = 1 and offset 3 the index is 4, the shift is 32 and k is 0x05.
        const uint8_t k = uint8_t(uint64_t(key) >> (8 * ((uint32_t(i) + offset) % 8)));
        // XOR alone would turn 0 into k and k into 0. Skipping both keeps zero bytes zero and
        // still allows undoing: any other byte gives a result that is neither 0 nor k, so a second
        // pass takes the same branch. With k = 0x04, 0xFF becomes 0xFB and then 0xFF again.
        if (bytes[i] != 0 && bytes[i] != k)
            bytes[i] ^= k;
    }
    return bytes;
}

// The literal results catch a mistake that Encrypt and reference might share. In the second row
// offset 3 starts at key byte 0x04, so 0x10 becomes 0x14, and the sixth byte is back at key byte
// 0x01, so 0x60 becomes 0x61.
TEST(Scrambler, GoldenBytes)
{
    struct Case {
        int64_t key;
        uint32_t offset;
        Bytes plain, stored;
    } cases[] = {
        {kKey, 0, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0},
         {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x91, 0xA2}},
        {kKey, 3, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0},
         {0x14, 0x25, 0x36, 0x47, 0x58, 0x61, 0x72, 0x83, 0x94, 0xA5}},
        // Zero bytes and bytes equal to their key byte stay as they are.
        {kKey, 0, {0x00, 0x02, 0x03, 0xFF, 0x05, 0x00, 0x07, 0x08, 0x09},
         {0x00, 0x02, 0x03, 0xFB, 0x05, 0x00, 0x07, 0x08, 0x08}},
        // The position plus offset wraps at 2^32, still a multiple of 8.
        {kKey, 0xFFFFFFFFu, {0x10, 0x20, 0x30}, {0x18, 0x21, 0x32}},
        // Zero key bytes leave their positions alone.
        {0xFF, 0, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xFF},
         {0xFE, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xF6, 0xFF}},
        {-1, 5, {0x00, 0xFF, 0x01, 0x80}, {0x00, 0xFF, 0xFE, 0x7F}},
        {0, 0, {0x00, 0x12, 0x34}, {0x00, 0x12, 0x34}},
        {kKey, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.key << " offset " << c.offset);
        EXPECT_EQ(scrambled(c.plain, c.key, c.offset), c.stored);
        // The same call with the same key and offset must undo the first; there is no separate
        // decrypting call.
        EXPECT_EQ(scrambled(c.stored, c.key, c.offset), c.plain);
    }
}

TEST(Scrambler, NothingHappensWithoutABufferOrSize)
{
    // The 0u and the pointer casts choose between the offset form and the mask form; a plain 0
    // could convert to either.
    S::Encrypt(nullptr, 16, kKey, 0u);
    S::Encrypt(nullptr, 16, kKey, static_cast<const void*>("\xFF\xFF"));
    Bytes b = {1, 2, 3};
    S::Encrypt(b.data(), 0, kKey, 0u);
    S::Encrypt(b.data(), -3, kKey, 0u);
    // A null mask means that no byte is touched, not that all are selected.
    S::Encrypt(b.data(), 3, kKey, static_cast<const void*>(nullptr));
    EXPECT_EQ(b, (Bytes{1, 2, 3}));
}

TEST(Scrambler, RandomBuffersMatchTheByteRuleAndUndoThemselves)
{
    // The fixed seed repeats the same buffers in each run, so a failing round can be reproduced.
    std::mt19937_64 draw(12345);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 69, which covers the empty buffer and sizes that are not a
        // multiple of 8.
        Bytes plain(draw() % 70);
        for (uint8_t& b : plain) // plenty of zeros and key bytes among them
            b = draw() % 4 == 0 ? 0 : uint8_t(draw() % 16 == 0 ? 0x01 + draw() % 8 : draw());
        // Every fifth round uses kKey, whose bytes are the values 1 to 8 planted above, so some
        // bytes meet their own key byte and must be skipped.
        const int64_t key = round % 5 == 0 ? kKey : int64_t(draw());
        const uint32_t offset = uint32_t(draw());
        const Bytes stored = scrambled(plain, key, offset);
        ASSERT_EQ(stored, reference(plain, key, offset));
        ASSERT_EQ(scrambled(stored, key, offset), plain);
        for (size_t i = 0; i < plain.size(); ++i)
            ASSERT_EQ(stored[i] == 0, plain[i] == 0);
        // Splitting the buffer anywhere gives the same bytes when the tail
        // is transformed with the offset moved on by the split.
        const size_t split = plain.empty() ? 0 : draw() % (plain.size() + 1);
        Bytes parts = plain;
        S::Encrypt(parts.data(), int32_t(split), key, offset);
        // Cutting the sum to 32 bits keeps the key position, because 2^32 is a multiple of 8.
        // Offset 0xFFFFFFFE with split 5 gives 3, and (6 + 5) % 8 is 3 as well.
        S::Encrypt(parts.data() + split, int32_t(plain.size() - split), key, uint32_t(offset + split));
        ASSERT_EQ(parts, stored);
    }
}

TEST(Scrambler, OffsetsShiftTheKeyBytes)
{
    // 0x40 is neither zero nor a byte of kKey, so no position is skipped and each result shows
    // which key byte was used.
    const Bytes plain(16, 0x40);
    const Bytes at0 = scrambled(plain, kKey, 0);
    const Bytes at3 = scrambled(plain, kKey, 3);
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_NE(at0[i], at3[i]);
        // Position 0 at offset 3 uses key byte 0x04 and gives 0x44, the same as position 3 at
        // offset 0.
        EXPECT_EQ(at3[i], at0[(i + 3) % 8]);
    }
}

// Mask bits are taken from the lowest up, one for each data byte. The key moves on over selected
// bytes and goes back to its first byte after an unselected one: here bytes 0 and 1 get 01 02,
// bytes 3 and 4 get 01 02 again, and bytes 6 to 9 get 01 to 04, running on across the border
// between the two mask bytes.
TEST(Scrambler, MaskedVariantRestartsTheKeyAfterEveryGap)
{
    // Bits 0, 1, 3, 4, 6, 7, 8 and 9 selected; 2 and 5 not.
    const uint8_t mask[2] = {0xDB, 0x03};
    Bytes b(11, 0x10);
    S::Encrypt(b.data(), int32_t(b.size()), kKey, static_cast<const void*>(mask));
    EXPECT_EQ(b, (Bytes{0x11, 0x12, 0x10, 0x11, 0x12, 0x10, 0x11, 0x12, 0x13, 0x14, 0x10}));
    // The restarts depend on the mask and not on the data, so the same mask is needed to undo the
    // transform.
    S::Encrypt(b.data(), int32_t(b.size()), kKey, static_cast<const void*>(mask));
    EXPECT_EQ(b, Bytes(11, 0x10));

    // A selected zero byte stays zero and still uses up its key byte.
    const uint8_t all[1] = {0xFF};
    Bytes z = {0x00, 0x10, 0x10};
    S::Encrypt(z.data(), 3, kKey, static_cast<const void*>(all));
    EXPECT_EQ(z, (Bytes{0x00, 0x12, 0x13}));

    // Key 0 changes nothing.
    Bytes p = {0x10, 0x20};
    S::Encrypt(p.data(), 2, 0, static_cast<const void*>(all));
    EXPECT_EQ(p, (Bytes{0x10, 0x20}));
}

TEST(ScrambledMemory, RoundTripsAndKeepsTheSourcePlain)
{
    // The zero byte and the 0x04 at index 3, which equals its key byte, put both skipped cases
    // into the round trip.
    const Bytes plain = {0x10, 0x20, 0x00, 0x04, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0};
    for (int64_t key : {kKey, int64_t(0)}) {
        Bytes stored(plain.size());
        S::WriteEncrypt(stored.data(), plain.data(), int32_t(plain.size()), key);
        // With key 0 the call must still fill the target, as a plain copy.
        EXPECT_EQ(stored, key ? reference(plain, key, 0) : plain);
        Bytes back(plain.size());
        S::ReadEncrypt(stored.data(), back.data(), int32_t(back.size()), key);
        EXPECT_EQ(back, plain);
    }
}

TEST(ScrambledMemory, OverlappingBlocksAreMovedFirst)
{
    Bytes b = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x00, 0x00};
    // The target begins two bytes into the source, so a simple forward pass would overwrite source
    // bytes before reading them. The first two bytes lie outside the target and stay plain.
    S::WriteEncrypt(b.data() + 2, b.data(), 8, kKey);
    EXPECT_EQ(b, (Bytes{0x10, 0x20, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    // Now the target begins before the source. The last two bytes are outside it and keep their
    // scrambled values 0x77 and 0x88.
    S::ReadEncrypt(b.data() + 2, b.data(), 8, kKey);
    EXPECT_EQ(b, (Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x77, 0x88}));
    // The same block for both: transformed in place.
    S::WriteEncrypt(b.data(), b.data(), 2, kKey);
    EXPECT_EQ(b[0], 0x11);
    EXPECT_EQ(b[1], 0x22);
}

// Runs the call and checks the parameter name, the empty message and the qualified function name
// of the exception; callers pass just the short function name. Another exception type is not
// caught here and fails the test by itself.
template <typename F>
void expectNullArgument(F call, const char* param, const char* function)
{
    try {
        call();
        ADD_FAILURE() << "no exception for " << param;
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.GetParamName(), param);
        EXPECT_TRUE(e.GetMessage().IsEmpty());
        EXPECT_EQ(e.GetFunction(), CStringA("Quorvane::Telvix::Core::Strakon::QVSystem::") + function);
    }
}

TEST(ScrambledMemory, NullArgumentsInTheirOrder)
{
    uint8_t b[4] = {1, 2, 3, 4};
    // Typed null variables pick the memory overloads; a bare nullptr would fit the CFile pointer
    // as well.
    const void* noSource = nullptr;
    void* noTarget = nullptr;
    // The first argument is checked before the size, so null is refused even for size 0, and it is
    // the one reported when both are null.
    expectNullArgument([&] { S::ReadEncrypt(noSource, b, 0, kKey); }, "pointer", "ReadEncrypt");
    expectNullArgument([&] { S::ReadEncrypt(noSource, nullptr, 4, kKey); }, "pointer", "ReadEncrypt");
    expectNullArgument([&] { S::ReadEncrypt(b, nullptr, 4, kKey); }, "buffer", "ReadEncrypt");
    expectNullArgument([&] { S::WriteEncrypt(noTarget, b, 0, kKey); }, "pointer", "WriteEncrypt");
    expectNullArgument([&] { S::WriteEncrypt(b, nullptr, 4, kKey); }, "buffer", "WriteEncrypt");
    // An empty record with no buffer returns quietly.
    S::ReadEncrypt(b, nullptr, 0, kKey);
    S::WriteEncrypt(b, nullptr, -1, kKey);
    EXPECT_EQ(b[0], 1);
}

// Reads the file from its start and leaves the position at the end, so a test must seek before it
// reads a record again.
Bytes contents(CFile& file)
{
    Bytes all(size_t(file.GetLength()));
    file.SeekToBegin();
    // Read may answer fewer bytes than asked, hence the loop. n starts at 1 to let the first pass
    // in, and a Read that answers 0 ends the loop instead of repeating forever.
    for (size_t got = 0, n = 1; got < all.size() && n > 0; got += n)
        n = file.Read(all.data() + got, UINT(all.size() - got));
    return all;
}

// Remembers the buffers handed to Write.
class RecordingFile : public CMemFile {
public:
    void Write(const void* buffer, UINT count) override
    {
        written.push_back(buffer);
        CMemFile::Write(buffer, count);
    }
    // Addresses in call order, meant for comparing only: the memory behind one need not outlive
    // its Write call.
    std::vector<const void*> written;
};

TEST(ScrambledFile, WriteThenReadGivesThePlainRecord)
{
    Bytes plain(1000);
    std::mt19937 draw(7);
    for (uint8_t& b : plain)
        b = uint8_t(draw());
    const Bytes copy = plain;
    CMemFile file;
    S::WriteEncrypt(&file, plain.data(), int32_t(plain.size()), kKey);
    // Scrambling for the file must not happen in the caller's own buffer.
    EXPECT_EQ(plain, copy);
    EXPECT_EQ(contents(file), reference(plain, kKey, 0));

    Bytes back(plain.size());
    file.SeekToBegin();
    S::ReadEncrypt(&file, back.data(), int32_t(back.size()), kKey);
    EXPECT_EQ(back, plain);

    // A tail read with its offset matches the bytes of the whole read.
    Bytes tail(plain.size() - 3);
    file.Seek(3, CFile::begin);
    // The key position comes from the offset argument and not from the file position, so a read
    // that starts at byte 3 of the record has to pass 3.
    S::ReadEncrypt(&file, tail.data(), int32_t(tail.size()), kKey, 3u);
    EXPECT_EQ(tail, Bytes(plain.begin() + 3, plain.end()));
}

// Answers at most 1001 bytes per Read, as a pipe or socket may.
class DribblingFile : public CMemFile {
public:
    // 1001 is 125 * 8 + 1, so a full answer ends one key byte further on, and a reader that
    // restarted the key after each partial read would give wrong bytes.
    UINT Read(void* buffer, UINT count) override { return CMemFile::Read(buffer, std::min(count, 1001u)); }
};

TEST(ScrambledFile, LargeRecordsAcrossChunksAndPartialReads)
{
    const size_t n = 600 * 1024 + 13; // several scratch chunks and a ragged end
    Bytes plain(n);
    // i * 131 alone repeats every 256 bytes; adding i >> 9 shifts the pattern every 512 bytes,
    // which helps to expose misplaced chunks.
    for (size_t i = 0; i < n; ++i)
        plain[i] = uint8_t(i * 131 + (i >> 9));
    DribblingFile file;
    S::WriteEncrypt(&file, plain.data(), int32_t(n), kKey);
    EXPECT_EQ(contents(file), reference(plain, kKey, 0));
    Bytes back(n);
    file.SeekToBegin();
    S::ReadEncrypt(&file, back.data(), int32_t(n), kKey);
    EXPECT_EQ(back, plain);
}

// With key 0 there is nothing to transform, so the record goes out in one Write straight from the
// caller's memory. Any other key needs a separate buffer to keep that memory plain.
TEST(ScrambledFile, KeyZeroWritesTheCallersBufferItself)
{
    const Bytes plain = {1, 2, 3, 4, 5};
    RecordingFile file;
    S::WriteEncrypt(&file, plain.data(), 5, 0);
    ASSERT_EQ(file.written.size(), 1u);
    EXPECT_EQ(file.written[0], plain.data());
    EXPECT_EQ(contents(file), plain);

    S::WriteEncrypt(&file, plain.data(), 5, kKey);
    EXPECT_NE(file.written.back(), plain.data());
}

TEST(ScrambledFile, ShortReadThrowsEndOfFile)
{
    CMemFile file;
    const Bytes plain = {1, 2, 3, 4, 5, 6};
    file.Write(plain.data(), 6);
    // Four bytes are left after the seek while eight are asked for, so the record is cut short and
    // must not pass as loaded.
    file.Seek(2, CFile::begin);
    Bytes back(8, 0xEE);
    try {
        S::ReadEncrypt(&file, back.data(), 8, kKey);
        ADD_FAILURE() << "a truncated record loaded";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::endOfFile);
        // The exception is thrown by pointer, so the catcher has to release it.
        e->Delete();
    }
}

TEST(ScrambledFile, NullArgumentsInTheirOrder)
{
    CMemFile file;
    uint8_t b[4] = {1, 2, 3, 4};
    CFile* noFile = nullptr;
    expectNullArgument([&] { S::ReadEncrypt(noFile, b, 0, kKey); }, "file", "ReadEncrypt");
    expectNullArgument([&] { S::ReadEncrypt(noFile, b, 4, kKey, 3u); }, "file", "ReadEncrypt");
    expectNullArgument([&] { S::ReadEncrypt(&file, nullptr, 4, kKey); }, "buffer", "ReadEncrypt");
    expectNullArgument([&] { S::WriteEncrypt(noFile, b, 0, kKey); }, "file", "WriteEncrypt");
    expectNullArgument([&] { S::WriteEncrypt(&file, nullptr, 4, kKey); }, "buffer", "WriteEncrypt");
    // A null buffer is accepted when the size is 0, and the file stays empty.
    S::ReadEncrypt(&file, nullptr, 0, kKey);
    S::WriteEncrypt(&file, nullptr, 0, kKey);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(RandomKey, BytesInRangeFreshKeysAndTheCGeneratorUntouched)
{
    // Notes the first value after seeding and seeds again. If MakeRandomKey drew from or reseeded
    // the C generator, the later rand call would give another value.
    std::srand(99);
    const int expected = std::rand();
    std::srand(99);
    std::set<int64_t> keys;
    for (int i = 0; i < 500; ++i) {
        const int64_t key = S::MakeRandomKey();
        keys.insert(key);
        for (int j = 0; j < 8; ++j) {
            // A zero key byte would leave its position unscrambled, and a top byte of at most 127
            // keeps the key positive as an int64_t.
            const int b = int((uint64_t(key) >> (8 * j)) & 0xFF);
            ASSERT_GE(b, 1);
            ASSERT_LE(b, 127);
        }
    }
    EXPECT_EQ(std::rand(), expected);
    EXPECT_EQ(keys.size(), 500u); // keys drawn back to back differ
}

} // namespace

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// The bytes of kKey in the same order, but as an array, which is how the file transforms take
// their key.
const unsigned char kFileKey[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

// Returns the cause of the file exception thrown by the call. If none is thrown it records a
// failure and returns -1.
template <typename F>
int fileErrorCause(F call)
{
    try {
        call();
    } catch (QFileExceptionW* e) {
        // Copied first, because the exception object is gone after Delete.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    ADD_FAILURE() << "no file exception";
    return -1;
}

// Zero bytes are not skipped here: the two leading zeros become the key bytes 0x01 and 0x02. The
// ninth byte is back at the first key byte, so 0x60 becomes 0x61.
TEST(DatabaseTransform, GoldenBytesAndItsOwnInverse)
{
    TempDir dir;
    WriteBytes(dir.file("plain"), {0x00, 0x00, 0xFF, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60});
    S::EncryptFileA(dir.wfile("plain").c_str(), dir.wfile("stored").c_str(), kFileKey);
    EXPECT_EQ(ReadBytes(dir.file("stored")), (Bytes{0x01, 0x02, 0xFC, 0x14, 0x25, 0x36, 0x47, 0x58, 0x61}));
    S::EncryptFileA(dir.wfile("stored").c_str(), dir.wfile("back").c_str(), kFileKey);
    EXPECT_EQ(ReadBytes(dir.file("back")), ReadBytes(dir.file("plain")));
}

TEST(DatabaseTransform, KeyFollowsTheFileOffsetAcrossChunks)
{
    TempDir dir;
    const Bytes plain = testing_support::Pattern(2 * 65536 + 1013); // chunks and a ragged end
    WriteBytes(dir.file("plain"), plain);
    WriteBytes(dir.file("stored"), Bytes(5000, 0xAB)); // an existing file is replaced
    S::EncryptFileA(dir.wfile("plain").c_str(), dir.wfile("stored").c_str(), kFileKey);
    const Bytes stored = ReadBytes(dir.file("stored"));
    // Shows that nothing of the old 5000 bytes was kept in front or behind, and guards the
    // indexing below.
    ASSERT_EQ(stored.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(stored[i], plain[i] ^ kFileKey[i % 8]) << i;
}

TEST(DatabaseTransform, EmptySourceGivesEmptyDestination)
{
    TempDir dir;
    WriteBytes(dir.file("empty"), {});
    S::EncryptFileA(dir.wfile("empty").c_str(), dir.wfile("out").c_str(), kFileKey);
    EXPECT_TRUE(std::filesystem::exists(dir.file("out")));
    EXPECT_EQ(std::filesystem::file_size(dir.file("out")), 0u);
}

TEST(DatabaseTransform, FailuresThrowTheFileException)
{
    TempDir dir;
    EXPECT_EQ(fileErrorCause([&] {
                  S::EncryptFileA(dir.wfile("missing").c_str(), dir.wfile("out").c_str(), kFileKey);
              }),
              CFileException::fileNotFound);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));

    WriteBytes(dir.file("plain"), {1, 2, 3});
    // Any cause will do here; -1 would mean that no file exception came at all.
    EXPECT_NE(fileErrorCause([&] {
                  S::EncryptFileA(dir.wfile("plain").c_str(), dir.wfile("no/such/dir/out").c_str(), kFileKey);
              }),
              -1);

    try {
        S::EncryptFileA(dir.wfile("plain").c_str(), dir.wfile("out").c_str(), nullptr);
        ADD_FAILURE() << "a null key was taken";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.GetParamName(), "key");
    }
}

TEST(DatabaseTransform, InMemoryAnswersTheBytesTheFileFormWrites)
{
    TempDir dir;
    for (size_t size : {size_t(0), size_t(9), size_t(2 * 65536 + 1013)}) {
        WriteBytes(dir.file("plain"), testing_support::Pattern(size));
        S::EncryptFileA(dir.wfile("plain").c_str(), dir.wfile("stored").c_str(), kFileKey);
        const std::string stored = S::EncryptFileToMemory(dir.wfile("plain").c_str(), kFileKey);
        // The string may hold zero bytes, so it is copied by its iterators and not as a C string.
        EXPECT_EQ(Bytes(stored.begin(), stored.end()), ReadBytes(dir.file("stored"))) << size;
    }
    EXPECT_EQ(fileErrorCause([&] { S::EncryptFileToMemory(dir.wfile("missing").c_str(), kFileKey); }),
              CFileException::fileNotFound);
    EXPECT_THROW(S::EncryptFileToMemory(dir.wfile("plain").c_str(), nullptr), ArgumentNullException);
}

// The hard link has another name but is the same file, so comparing path texts would not be
// enough. Since an existing destination is replaced, writing to it would destroy the source, which
// must still hold its bytes after each refusal.
TEST(DatabaseTransform, RefusesTheSourceAsDestinationHoweverSpelled)
{
    TempDir dir;
    const Bytes plain = {1, 2, 3, 4};
    WriteBytes(dir.file("plain"), plain);
    std::filesystem::create_hard_link(dir.file("plain"), dir.file("alias"));
    const std::wstring spellings[] = {dir.wfile("plain"), dir.wfile("alias"),
                                      (dir.path() / "." / "plain").wstring()};
    for (const std::wstring& destination : spellings) {
        EXPECT_EQ(fileErrorCause([&] {
                      S::EncryptFileA(dir.wfile("plain").c_str(), destination.c_str(), kFileKey);
                  }),
                  CFileException::sharingViolation);
        EXPECT_EQ(ReadBytes(dir.file("plain")), plain);
    }
}

} // namespace
