// The binary record mechanism: one layout read and written in every form
// (a file, a memory buffer, the writer's own buffer), golden bytes worked out
// by hand, the bound of the bytes left on every field, count and text form,
// and the one failure channel: damage marks the reader failed and never
// throws, a failure of the file itself passes through.
#include "foundation/BinaryRecord.h"
#include "foundation/AttributeDescription.h"
#include "foundation/Locator.h"
#include "foundation/QVSystem.h"
#include "tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Bytes;
using testing_support::Cat;
using testing_support::FileBytes;

namespace {

// Key bytes 0, 3, 4 and 7 are 0x0F: of a double whose low six bytes are 0,
// only the high byte changes (XOR 0x0F).
constexpr int64_t K = 0x0F00000F0F00000F;

enum class Kind : int32_t { None = 0, Wide = 0x1234 };

struct Sample {
    int32_t id = 0;
    Kind kind = Kind::None;
    int32_t style = 0;
    LocatorZ location;
    CStringA name;
    CStringA label;
    CStringA caption;
    CStringA code;
    std::vector<double> values;
    std::unique_ptr<uint8_t[]> block;

    Sample() = default;
    Sample(const Sample& o)
        : id(o.id), kind(o.kind), style(o.style), location(o.location), name(o.name), label(o.label),
          caption(o.caption), code(o.code), values(o.values)
    {
        if (o.block) {
            block.reset(new uint8_t[3]);
            std::memcpy(block.get(), o.block.get(), 3);
        }
    }
    Sample& operator=(const Sample& o)
    {
        Sample copy(o);
        std::swap(*this, copy);
        return *this;
    }
    Sample(Sample&&) = default;
    Sample& operator=(Sample&&) = default;

    template <class IO, class Self>
    static void Layout(IO& io, Self& s)
    {
        io.Field(s.id);                         // 0   i32
        io.template As<uint8_t>(s.kind);        // 4   u8
        io.Low8(s.style);                       // 5   u8
        io.Scrambled(s.location, K);            // 6   24 bytes
        io.Text8(s.name, 4);                    // 30  u8 n, n bytes (4 kept)
        io.Text16(s.label, 8);                  // 37  u16 n, n bytes
        io.Text32z(s.caption, 16);              // 41  i32 L, L bytes, zero
        io.Padded(s.code, 6);                   // 48  6 bytes
        uint16_t count = uint16_t(s.values.size());
        if (io.Count(count, sizeof(double), 8)) // 54  u16 count
            io.Values(s.values, count);         // 56  count doubles
        io.Block(s.block, 3);                   // 72  3 bytes
        io.Skip(2);                             // 75  2 zeros
        io.Tag("END!");                         // 77  4 bytes
    }

    // Nothing changes unless the whole record arrived.
    bool Load(record::Reader& in)
    {
        Sample r(*this);
        Layout(in, r);
        if (!in.Ok())
            return false;
        *this = std::move(r);
        return true;
    }
};

Sample Filled()
{
    Sample s;
    s.id = 0x01020304;
    s.kind = Kind::Wide;
    s.style = 0x7FFFFF05;
    s.location = LocatorZ(1.0, 2.0, -3.5);
    s.name = "abcdef";
    s.label = "xy";
    s.caption = "Hi";
    s.code = "ab";
    s.values = {0.5, 2.0};
    s.block.reset(new uint8_t[3]{9, 8, 7});
    return s;
}

// The record of Filled(), by hand.
const Bytes Golden = Cat()({0x04, 0x03, 0x02, 0x01})         // id
                         ({0x34})                            // kind 0x1234, low byte
                         ({0x05})                            // style's low byte
                         ({0, 0, 0, 0, 0, 0, 0xF0, 0x30})    // 1.0 under K
                         ({0, 0, 0, 0, 0, 0, 0x00, 0x4F})    // 2.0
                         ({0, 0, 0, 0, 0, 0, 0x0C, 0xCF})    // -3.5
                         ({6})("abcdef")                     // the whole name is stored
                         ({2, 0})("xy")                      //
                         ({2, 0, 0, 0})("Hi")({0})           // caption and its zero
                         ("ab")({0, 0, 0, 0})                // code padded to 6
                         ({2, 0})                            // two values
                         ({0, 0, 0, 0, 0, 0, 0xE0, 0x3F})    // 0.5
                         ({0, 0, 0, 0, 0, 0, 0x00, 0x40})    // 2.0
                         ({9, 8, 7})({0, 0})("END!")
                         .bytes;

Bytes Written(const Sample& s)
{
    record::Writer out;
    Sample::Layout(out, s);
    return Bytes(out.Data(), out.Data() + out.Size());
}

void ExpectLoadedFromGolden(const Sample& s)
{
    EXPECT_EQ(s.id, 0x01020304);
    EXPECT_EQ(s.kind, Kind(0x34));
    EXPECT_EQ(s.style, 0x05);
    EXPECT_EQ(s.location.x, 1.0);
    EXPECT_EQ(s.location.y, 2.0);
    EXPECT_EQ(s.location.z, -3.5);
    EXPECT_EQ(s.name, "abcd"); // cap 4, all six consumed
    EXPECT_EQ(s.label, "xy");
    EXPECT_EQ(s.caption, "Hi");
    EXPECT_EQ(s.code, CStringA("ab\0\0\0\0", 6));
    EXPECT_EQ(s.values, (std::vector<double>{0.5, 2.0}));
    ASSERT_TRUE(s.block);
    EXPECT_EQ(s.block[2], 7);
}

// A file whose reads fail as a disk's would.
class FailingFile : public CMemFile {
public:
    using CMemFile::CMemFile;
    UINT Read(void*, UINT) override { throw new CFileException(CFileException::hardIO, EIO); }
};

} // namespace

TEST(BinaryRecord, OneLayoutGivesTheSameBytesInEveryWriterForm)
{
    const Sample s = Filled();
    EXPECT_EQ(Written(s), Golden);

    CMemFile file;
    file.Write("HEAD", 4);
    record::Writer toFile(&file);
    Sample::Layout(toFile, s);
    EXPECT_EQ(toFile.Size(), Golden.size());
    EXPECT_EQ(FileBytes(file), Cat()("HEAD")(std::string(Golden.begin(), Golden.end())).bytes);

    Bytes memory(Golden.size() + 4, 0xEE);
    record::Writer toMemory(memory.data());
    Sample::Layout(toMemory, s);
    EXPECT_EQ(toMemory.Size(), Golden.size());
    EXPECT_EQ(Bytes(memory.begin(), memory.begin() + long(Golden.size())), Golden);
    EXPECT_EQ(memory.back(), 0xEE); // nothing past the record
}

TEST(BinaryRecord, TheWriterGrowsPastAnyFixedSize)
{
    record::Writer out;
    for (int i = 0; i < 10; ++i)
        out.Field(double(i));
    ASSERT_EQ(out.Size(), 80u);
    for (int i = 0; i < 10; ++i) {
        double v = 0;
        std::memcpy(&v, out.Data() + 8 * i, 8);
        EXPECT_EQ(v, double(i));
    }
    record::Writer big;
    for (int i = 0; i < 100000; ++i)
        big.Field(int32_t(i));
    EXPECT_EQ(big.Size(), 400000u);
    int32_t last = 0;
    std::memcpy(&last, big.Data() + 399996, 4);
    EXPECT_EQ(last, 99999);
}

TEST(BinaryRecord, EveryReaderFormLoadsTheLayout)
{
    {
        Bytes copy = Golden;
        CMemFile file(copy.data(), UINT(copy.size()));
        record::Reader in(&file);
        Sample s;
        ASSERT_TRUE(s.Load(in));
        ExpectLoadedFromGolden(s);
        EXPECT_EQ(in.Consumed(), Golden.size());
        EXPECT_EQ(file.GetPosition(), Golden.size());
    }
    {
        record::Reader in(Golden.data(), Golden.size());
        Sample s;
        ASSERT_TRUE(s.Load(in));
        ExpectLoadedFromGolden(s);
        EXPECT_EQ(in.Left(), 0u);
    }
    {
        record::Reader in = record::Reader::Unbounded(Golden.data());
        Sample s;
        ASSERT_TRUE(s.Load(in));
        ExpectLoadedFromGolden(s);
    }
    {
        Bytes copy = Cat()(std::string(Golden.begin(), Golden.end()))("tail").bytes;
        CMemFile file(copy.data(), UINT(copy.size()));
        record::Reader in = record::Reader::Buffered(&file, Golden.size());
        EXPECT_EQ(file.GetPosition(), Golden.size()); // one read of the record
        Sample s;
        ASSERT_TRUE(s.Load(in));
        ExpectLoadedFromGolden(s);
    }
}

// Every cut of the record, in a file and in memory: the reader fails, nothing
// throws, and the object loaded into a copy stays as it was.
TEST(BinaryRecord, EveryShortRecordIsRefusedWithoutAThrow)
{
    for (size_t cut = 0; cut < Golden.size(); ++cut) {
        SCOPED_TRACE(cut);
        Bytes copy(Golden.begin(), Golden.begin() + long(cut));
        CMemFile file(copy.data(), UINT(copy.size()));
        Sample s;
        s.id = 77;
        s.name = "keep";
        bool loaded = true;
        EXPECT_NO_THROW({
            record::Reader in(&file);
            loaded = s.Load(in);
        });
        EXPECT_FALSE(loaded);
        EXPECT_EQ(s.id, 77);
        EXPECT_EQ(s.name, "keep");

        record::Reader inMemory(copy.data(), copy.size());
        EXPECT_NO_THROW(EXPECT_FALSE(s.Load(inMemory)));
    }
}

// Walked straight into the object, a short record keeps the fields that
// arrived: the cut field and every later one keep their values.
TEST(BinaryRecord, AShortReadKeepsTheFieldsThatArrived)
{
    Bytes copy(Golden.begin(), Golden.begin() + 8); // id, kind, style, 2 bytes of x
    CMemFile file(copy.data(), UINT(copy.size()));
    record::Reader in(&file);
    Sample s;
    s.location = LocatorZ(9, 9, 9);
    s.label = "old";
    Sample::Layout(in, s);
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(s.id, 0x01020304);
    EXPECT_EQ(s.style, 5);
    EXPECT_EQ(s.location.x, 9.0);
    EXPECT_EQ(s.label, "old");
    EXPECT_EQ(file.GetPosition(), 6u); // the cut field was not consumed
    EXPECT_EQ(in.Left(), 0u);
}

TEST(BinaryRecord, DamagedFieldsAreRefusedWithoutAThrow)
{
    struct Case {
        const char* what;
        size_t at;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a label above its limit", 37, {9, 0}},
        {"a caption above its limit", 41, {17, 0, 0, 0}},
        {"a count beyond the bytes left", 54, {4, 0}},
        {"another tag", 77, {'E', 'N', 'D', '?'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = Golden;
        std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + long(c.at));
        CMemFile file(damaged.data(), UINT(damaged.size()));
        Sample s;
        s.id = 77;
        EXPECT_NO_THROW({
            record::Reader in(&file);
            EXPECT_FALSE(s.Load(in));
        });
        EXPECT_EQ(s.id, 77);
    }
}

TEST(BinaryRecord, CountedTextForms)
{
    // A length of 0 or below is no text and nothing follows it.
    for (int32_t length : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(length);
        Bytes bytes(4);
        std::memcpy(bytes.data(), &length, 4);
        bytes.push_back(0x55);
        record::Reader in(bytes.data(), bytes.size());
        CStringA text = "old";
        in.Text32z(text, 256);
        EXPECT_TRUE(in.Ok());
        EXPECT_EQ(text, "");
        uint8_t next = 0;
        in.Field(next);
        EXPECT_EQ(next, 0x55);
        // Where a negative length is damage, it fails the reader; 0 is still no text.
        record::Reader strict(bytes.data(), bytes.size());
        strict.Text32z(text = "old", 256, record::NegativeLength::Damage);
        EXPECT_EQ(strict.Ok(), length == 0);
        EXPECT_EQ(text, length == 0 ? "" : "old");
    }
    // An empty text stores its length 0 alone; texts longer than the forms
    // hold are cut by the writer.
    record::Writer out;
    out.Text32z(CStringA(), 256);
    out.Text8(CStringA(std::string(300, 'a').c_str()), 10);
    out.Text16(CStringA("abcdef"), 3);
    out.Padded(CStringA("abcdef"), 4);
    const Bytes bytes(out.Data(), out.Data() + out.Size());
    EXPECT_EQ(bytes, Cat()({0, 0, 0, 0})({255})(std::string(255, 'a'))({3, 0})("abc")("abcd").bytes);
    // The cap of a u8-counted text keeps at most N bytes and consumes all n.
    record::Reader in(bytes.data(), bytes.size());
    CStringA a, b, c, d;
    in.Text32z(a, 256);
    in.Text8(b, 10);
    in.Text16(c, 3);
    in.Padded(d, 4);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(b, CStringA(std::string(10, 'a').c_str()));
    EXPECT_EQ(c, "abc");
    EXPECT_EQ(d, "abcd");
}

// A scrambled field restarts at key byte 0; one run over the same bytes
// goes on with the next key byte.
TEST(BinaryRecord, ScrambledFieldsRestartAtKeyByteZero)
{
    constexpr int64_t key = 0x0807060504030201; // key byte i is i + 1
    const uint8_t first[3] = {0x10, 0x20, 0x30};
    const uint8_t second[5] = {0x10, 0x10, 0x10, 0x10, 0x10};
    record::Writer fields;
    fields.Scrambled(first, key);
    fields.Scrambled(second, key);
    EXPECT_EQ(Bytes(fields.Data(), fields.Data() + fields.Size()),
              (Bytes{0x11, 0x22, 0x33, 0x11, 0x12, 0x13, 0x14, 0x15}));

    const uint8_t whole[8] = {0x10, 0x20, 0x30, 0x10, 0x10, 0x10, 0x10, 0x10};
    record::Writer run;
    run.Scrambled(whole, key);
    const Bytes stored(run.Data(), run.Data() + run.Size());
    EXPECT_EQ(stored, (Bytes{0x11, 0x22, 0x33, 0x14, 0x15, 0x16, 0x17, 0x18}));

    // A run longer than the key repeats it; zeros and bytes equal to their
    // key byte stay. Reading with the same key restores the bytes.
    Bytes plain(40);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = uint8_t(i % 3 == 0 ? 0 : (i % 8) + 1 + (i % 5 == 0 ? 0 : 0x40));
    CMemFile file;
    record::Writer toFile(&file);
    toFile.Scrambled(plain.data(), plain.size(), key);
    const Bytes onFile = FileBytes(file);
    for (size_t i = 0; i < plain.size(); ++i) {
        const uint8_t k = uint8_t(i % 8 + 1);
        EXPECT_EQ(onFile[i], plain[i] == 0 || plain[i] == k ? plain[i] : plain[i] ^ k) << i;
    }
    file.SeekToBegin();
    Bytes back(plain.size());
    record::Reader in(&file);
    in.Scrambled(back.data(), back.size(), key);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(back, plain);
}

// Counts are checked against the bytes left before anything is allocated for
// them: a count of 2^31 - 1 items in a file of a few bytes is refused.
TEST(BinaryRecord, CountsAreBoundByTheBytesLeft)
{
    const Bytes bytes = Cat()({0xFF, 0xFF, 0xFF, 0x7F}).zeros(16).bytes;
    CMemFile file(const_cast<uint8_t*>(bytes.data()), UINT(bytes.size()));
    record::Reader in(&file);
    int32_t n = -5;
    EXPECT_FALSE(in.Count(n, 24));
    EXPECT_EQ(n, -5);
    EXPECT_FALSE(in.Ok());

    const Bytes negative = {0xFE, 0xFF, 0xFF, 0xFF};
    record::Reader signedCount(negative.data(), negative.size());
    EXPECT_FALSE(signedCount.Count(n, 0));

    // The unbounded memory form checks the cap alone.
    record::Reader unbounded = record::Reader::Unbounded(bytes.data());
    EXPECT_FALSE(unbounded.Count(n, 24, INT32_MAX / 24));
    record::Reader withinCap = record::Reader::Unbounded(bytes.data());
    EXPECT_TRUE(withinCap.Count(n, 1, INT32_MAX));
    EXPECT_EQ(n, INT32_MAX);

    // Holds never overflows.
    record::Reader small(bytes.data(), bytes.size());
    EXPECT_TRUE(small.Holds(5, 4));
    EXPECT_FALSE(small.Holds(UINT64_MAX / 2 + 1, 2));
}

// A file positioned past its end has no bytes left: a huge count from
// outside the record is refused before anything is allocated for it.
TEST(BinaryRecord, AFilePositionedPastItsEndHoldsNothing)
{
    CMemFile file;
    file.Write("0123456789", 10);
    file.Seek(1000, CFile::begin);
    record::Reader in(&file);
    EXPECT_EQ(in.Left(), 0u);
    EXPECT_FALSE(in.Holds(INT32_MAX, AttributeDescription::ThisSize));

    file.Seek(1000, CFile::begin);
    AttributeDescriptionList list;
    bool loaded = true;
    EXPECT_NO_THROW(loaded = list.Load(&file, UINT32_MAX));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(list.getCount(), 0u);
}

TEST(BinaryRecord, NullSourcesAndTargetsFailQuietly)
{
    record::Reader noFile(static_cast<CFile*>(nullptr));
    int32_t v = 3;
    noFile.Field(v);
    EXPECT_FALSE(noFile.Ok());
    EXPECT_EQ(v, 3);
    record::Reader noBuffered = record::Reader::Buffered(nullptr, 8);
    EXPECT_FALSE(noBuffered.Ok());
    record::Writer noTarget(static_cast<CFile*>(nullptr));
    noTarget.Field(v);
    EXPECT_FALSE(noTarget.Ok());
    EXPECT_EQ(noTarget.Size(), 0u);
}

TEST(BinaryRecord, AFailedWriterWritesNoMore)
{
    record::Writer out;
    out.Field(int32_t(1));
    out.Fail();
    out.Field(int32_t(2));
    out.Text32z(CStringA("abc"), 8);
    EXPECT_FALSE(out.Ok());
    EXPECT_EQ(out.Size(), 4u);
}

// A failure of the file itself is no damage of the record: it passes through.
TEST(BinaryRecord, FailuresOfTheFileItselfPassThrough)
{
    FailingFile file;
    file.Write("12345678", 8);
    file.SeekToBegin();
    record::Reader in(&file);
    int32_t v = 0;
    bool thrown = false;
    try {
        in.Field(v);
    } catch (CFileException* e) {
        thrown = e->m_cause == CFileException::hardIO;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

// A run longer than the pieces it is read in gives the bytes of one pass of
// the scrambler over the whole run, in every form.
TEST(BinaryRecord, LongScrambledRunsAreOneRun)
{
    constexpr int64_t key = 0x1122334455667788;
    Bytes plain(1024 * 1024 + 5);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = uint8_t(i * 7 + i / 251);
    Bytes expected = plain;
    QVSystem::Encrypt(expected.data(), int32_t(expected.size()), key, 0u);

    record::Writer buffer;
    buffer.Scrambled(plain.data(), plain.size(), key);
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + buffer.Size()), expected);
    CMemFile file;
    record::Writer toFile(&file);
    toFile.Scrambled(plain.data(), plain.size(), key);
    EXPECT_EQ(FileBytes(file), expected);

    file.SeekToBegin();
    Bytes fromFile(plain.size());
    record::Reader in(&file);
    in.Scrambled(fromFile.data(), fromFile.size(), key);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(fromFile, plain);
    Bytes fromMemory(plain.size());
    record::Reader inMemory(expected.data(), expected.size());
    inMemory.Scrambled(fromMemory.data(), fromMemory.size(), key);
    EXPECT_EQ(fromMemory, plain);
}
