#include "foundation/FieldDescription.h"
#include "objects/Unmapped.h"
#include "tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Bytes;
using testing_support::Cat;
using testing_support::FileBytes;

namespace {

// Int32 "a" @0, String(4) "s" @4, Int16 "c" @8: 10 bytes, a 1-byte mask.
QVFieldDescriptionList SmallSchema()
{
    QVFieldDescriptionList fdl;
    fdl.AddField(QVSystem::TypeInt32, "a", 0);
    fdl.AddField(QVSystem::TypeString, "s", 4);
    fdl.AddField(QVSystem::TypeInt16, "c", 0);
    return fdl;
}

// Int32 "n" @0, Array "list" @4 (32 bytes), String(6) "t" @36.
QVFieldDescriptionList ArraySchema()
{
    QVFieldDescriptionList fdl;
    fdl.AddField(QVSystem::TypeInt32, "n", 0);
    fdl.AddField(QVSystem::TypeArray, "list", 0);
    fdl.AddField(QVSystem::TypeString, "t", 6);
    return fdl;
}

void FillSmall(BaseObject& object, const QVFieldDescriptionList& fdl)
{
    int32_t a = 0x01020304;
    ASSERT_TRUE(object.AddField(&fdl, 0, &a));
    ASSERT_TRUE(object.AddField(&fdl, 1, "hi"));
    ASSERT_TRUE(object.AddNoData(&fdl, 2));
}

// A memory file that starts with a 4-byte header, so that no block lands at 0.
void StartFile(CMemFile& file) { file.Write("HEAD", 4); }

int32_t IntAt(const BaseObject& object, const QVFieldDescriptionList& fdl, int32_t index)
{
    const void* value = nullptr;
    EXPECT_TRUE(object.GetField(&fdl, index, value));
    int32_t out = 0;
    if (value)
        std::memcpy(&out, value, 4);
    return out;
}

} // namespace

TEST(SemanticRecord, MaskSizesAndInitialState)
{
    struct Case {
        uint16_t count;
        uint32_t mask;
    } cases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}, {65535, 8192}};
    for (const Case& c : cases) {
        EXPECT_EQ(BaseObject::DataCheckSize(c.count), c.mask) << c.count;
        EXPECT_EQ(BaseObject::GetTotalDataSize(100, c.count), 10 + c.mask + 100) << c.count;
    }
    QVFieldDescriptionList fdl = SmallSchema();
    EXPECT_EQ(BaseObject::GetTotalDataSize(fdl), 21u);

    Unmapped object;
    ASSERT_TRUE(object.InitData(16, 3));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(object.DataCheckGet(i));
    EXPECT_EQ(object.getDataCheck()[0], 0xFF);
    EXPECT_FALSE(object.DataCheckGet(3));
    EXPECT_FALSE(object.DataCheckGet(-1));
    EXPECT_EQ(Bytes(static_cast<const uint8_t*>(object.getData()), static_cast<const uint8_t*>(object.getData()) + 16),
              Bytes(16, 0));
    object.DataCheckPut(1, false);
    EXPECT_EQ(object.getDataCheck()[0], 0xFD);
    object.DataCheckPut(7, false); // outside the count: nothing
    EXPECT_EQ(object.getDataCheck()[0], 0xFD);
    EXPECT_TRUE(BaseObject::DataCheckGet(nullptr, 0));
    BaseObject::DataCheckPut(nullptr, 0, false);
    EXPECT_FALSE(object.InitData(nullptr));
}

TEST(SemanticRecord, WritingAndReadingValues)
{
    QVFieldDescriptionList fdl = SmallSchema();
    Unmapped object;
    // The first value creates the record: every other field has no value.
    int16_t c = -3;
    ASSERT_TRUE(object.AddField(&fdl, 2, &c));
    EXPECT_EQ(object.getDataSize(), 10u);
    EXPECT_TRUE(object.DataCheckGet(0));
    EXPECT_FALSE(object.DataCheckGet(2));
    const void* value = &c;
    EXPECT_FALSE(object.GetField(&fdl, 0, value));
    EXPECT_EQ(value, nullptr);

    EXPECT_FALSE(object.AddField(&fdl, 0, static_cast<const void*>(nullptr)));
    EXPECT_FALSE(object.AddField(&fdl, 3, &c));
    EXPECT_FALSE(object.AddField(nullptr, 0, &c));

    // A text shorter than the field is zero-padded over a longer one; a
    // longer text fills the field without terminator.
    ASSERT_TRUE(object.AddField(&fdl, 1, "wxyz"));
    ASSERT_TRUE(object.AddField(&fdl, 1, "ab"));
    ASSERT_TRUE(object.GetField(&fdl, 1, value));
    EXPECT_EQ(Bytes(static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + 4),
              (Bytes{'a', 'b', 0, 0}));
    ASSERT_TRUE(object.AddField(&fdl, 1, "123456789"));
    ASSERT_TRUE(object.GetField(&fdl, 1, value));
    EXPECT_EQ(std::memcmp(value, "1234", 4), 0);

    // No value keeps the bytes.
    ASSERT_TRUE(object.AddNoData(&fdl, 2));
    EXPECT_FALSE(object.GetField(&fdl, 2, value));
    ASSERT_TRUE(object.DataCheckGet(2));
    object.DataCheckPut(2, false);
    ASSERT_TRUE(object.GetField(&fdl, 2, value));
    EXPECT_EQ(*static_cast<const int16_t*>(value), -3);

    // Another schema no longer matches.
    QVFieldDescriptionList other = SmallSchema();
    other.AddField(QVSystem::TypeByte, "extra", 0);
    EXPECT_FALSE(object.GetField(&other, 0, value));
    EXPECT_FALSE(object.AddNoData(&other, 0));
    object.ClearSemantic();
    EXPECT_EQ(object.getDataSize(), 0u);
    EXPECT_EQ(object.getDataCheck(), nullptr);
}

// A schema whose offsets no longer fit its size (a field shrunk through its
// pointer) is refused instead of read or written past the record.
TEST(SemanticRecord, FieldsOutsideTheRecordAreRefused)
{
    QVFieldDescriptionList fdl;
    fdl.AddField(QVSystem::TypeString, "s", 8);
    fdl.AddField(QVSystem::TypeInt32, "n", 0);
    fdl.GetField(0)->SetSize(1); // n stays at offset 8, the record is 5 bytes
    Unmapped object;
    int32_t n = 1;
    EXPECT_FALSE(object.AddField(&fdl, 1, &n));
    EXPECT_EQ(object.getDataSize(), 5u);
    object.DataCheckPut(1, false);
    const void* value = &n;
    EXPECT_FALSE(object.GetField(&fdl, 1, value));
    EXPECT_EQ(value, nullptr);

    uint8_t block[10 + 1 + 5] = {};
    void* inBlock = nullptr;
    EXPECT_FALSE(BaseObject::GetField(block, 0, &fdl, 1, inBlock));
    EXPECT_FALSE(BaseObject::SetField(block, 0, &fdl, 1, &n));
    EXPECT_TRUE(BaseObject::SetField(block, 0, &fdl, 0, "x"));
}

// The stored block, worked out by hand: count 3, eight zero bytes, the mask
// 0xFC (fields 0 and 1 hold values, field 2 none, spare bits set), the
// record plain with key 0 and scrambled with key bytes 01 02 03 ... 08.
TEST(SemanticRecord, StoredBlockByteForByte)
{
    QVFieldDescriptionList fdl = SmallSchema();
    Unmapped object;
    FillSmall(object, fdl);
    const Bytes head = Bytes{0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0xFC};
    struct Case {
        int64_t key;
        Bytes record;
    } cases[] = {
        {0, {0x04, 0x03, 0x02, 0x01, 'h', 'i', 0, 0, 0, 0}},
        {0x0807060504030201, {0x05, 0x01, 0x01, 0x05, 0x6D, 0x6F, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Bytes expected = head;
        expected.insert(expected.end(), c.record.begin(), c.record.end());

        uint8_t memory[21];
        ASSERT_TRUE(object.SaveSemantic(memory, c.key));
        EXPECT_EQ(Bytes(memory, memory + 21), expected);

        CMemFile file;
        StartFile(file);
        uint64_t offset = 0;
        ASSERT_TRUE(object.SaveSemantic(&file, c.key, &fdl, offset, false, false));
        EXPECT_EQ(offset, 4u);
        Bytes stored = FileBytes(file);
        EXPECT_EQ(Bytes(stored.begin() + 4, stored.end()), expected);
    }
}

TEST(SemanticRecord, RoundTripsThroughFilesAndMemory)
{
    QVFieldDescriptionList fdl = SmallSchema();
    Unmapped source;
    FillSmall(source, fdl);
    for (int64_t key : {int64_t(0), int64_t(0x7F3A11C0FFEE0042)}) {
        SCOPED_TRACE(key);
        CMemFile file;
        StartFile(file);
        uint64_t first = 0, second = 0;
        ASSERT_TRUE(source.SaveSemantic(&file, key, &fdl, first, false, false));
        ASSERT_TRUE(source.SaveSemantic(&file, key, &fdl, second, false, false));
        EXPECT_EQ(second, first + 21);
        // Rewriting at the same offset writes the same bytes in place.
        Bytes before = FileBytes(file);
        ASSERT_TRUE(source.SaveSemantic(&file, key, &fdl, first, false, false));
        EXPECT_EQ(FileBytes(file), before);

        Unmapped loaded;
        ASSERT_TRUE(loaded.LoadSemantic(&file, key, &fdl, second, false));
        EXPECT_EQ(IntAt(loaded, fdl, 0), 0x01020304);
        EXPECT_TRUE(loaded.DataCheckGet(2));
        EXPECT_EQ(std::memcmp(loaded.getData(), source.getData(), 10), 0);

        uint8_t memory[21];
        ASSERT_TRUE(source.SaveSemantic(memory, key));
        Unmapped fromMemory;
        EXPECT_FALSE(fromMemory.LoadSemantic(memory, key)); // needs a record first
        fromMemory.InitData(&fdl);
        ASSERT_TRUE(fromMemory.LoadSemantic(memory, key));
        EXPECT_EQ(std::memcmp(fromMemory.getData(), source.getData(), 10), 0);
        EXPECT_EQ(fromMemory.getDataCheck()[0], 0xFC);
    }
}

TEST(SemanticRecord, StaticAccessOfPlainBlocks)
{
    QVFieldDescriptionList fdl = SmallSchema();
    Unmapped object;
    FillSmall(object, fdl);
    uint8_t block[21];
    ASSERT_TRUE(object.SaveSemantic(block, 0));
    void* value = nullptr;
    ASSERT_TRUE(BaseObject::GetField(block, 0, &fdl, 0, value));
    EXPECT_EQ(value, block + 11);
    ASSERT_TRUE(BaseObject::GetField(block, 0, &fdl, 2, value));
    EXPECT_EQ(value, nullptr); // no value: true with null
    EXPECT_FALSE(BaseObject::GetField(block, 5, &fdl, 0, value));
    EXPECT_FALSE(BaseObject::GetField(block, 0, &fdl, 3, value));
    EXPECT_FALSE(BaseObject::GetField(nullptr, 0, &fdl, 0, value));

    // A short caller text is copied up to its zero and padded.
    ASSERT_TRUE(BaseObject::SetField(block, 0, &fdl, 1, "z"));
    EXPECT_EQ(Bytes(block + 15, block + 19), (Bytes{'z', 0, 0, 0}));
    int16_t c = 9;
    ASSERT_TRUE(BaseObject::SetField(block, 0, &fdl, 2, &c));
    EXPECT_EQ(block[10], 0xF8);
    ASSERT_TRUE(BaseObject::SetField(block, 0, &fdl, 0, nullptr));
    EXPECT_EQ(block[10], 0xF9);
    EXPECT_FALSE(BaseObject::SetField(block, 1, &fdl, 0, &c));
}

TEST(SemanticRecord, LoadRefusals)
{
    QVFieldDescriptionList fdl = SmallSchema();
    Unmapped source;
    FillSmall(source, fdl);
    CMemFile file;
    StartFile(file);
    uint64_t offset = 0;
    ASSERT_TRUE(source.SaveSemantic(&file, 0, &fdl, offset, false, false));

    // Offset 0: nothing stored; every value is reset to "no value".
    Unmapped reset(source);
    EXPECT_FALSE(reset.LoadSemantic(&file, 0, &fdl, 0, false));
    EXPECT_EQ(reset.getDataCheck()[0], 0xFF);
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(reset.getData()), static_cast<uint8_t*>(reset.getData()) + 10),
              Bytes(10, 0));

    // A block stored for another field count leaves the record alone.
    QVFieldDescriptionList twoFields;
    twoFields.AddField(QVSystem::TypeInt32, "a", 0);
    twoFields.AddField(QVSystem::TypeString, "s", 6);
    Unmapped other;
    int32_t keep = 55;
    other.AddField(&twoFields, 0, &keep);
    EXPECT_FALSE(other.LoadSemantic(&file, 0, &twoFields, offset, false));
    EXPECT_EQ(IntAt(other, twoFields, 0), 55);
    uint8_t memory[21];
    source.SaveSemantic(memory, 0);
    EXPECT_FALSE(other.LoadSemantic(memory, 0));
    EXPECT_EQ(IntAt(other, twoFields, 0), 55);

    // A block cut short by the end of the file leaves it alone too.
    CMemFile cut;
    Bytes bytes = FileBytes(file);
    bytes.pop_back();
    testing_support::Append(cut, bytes);
    Unmapped shortRead(source);
    int32_t a = 99;
    shortRead.AddField(&fdl, 0, &a);
    EXPECT_FALSE(shortRead.LoadSemantic(&cut, 0, &fdl, offset, false));
    EXPECT_EQ(IntAt(shortRead, fdl, 0), 99);

    EXPECT_FALSE(shortRead.LoadSemantic(nullptr, 0, &fdl, offset, false));
    EXPECT_FALSE(shortRead.LoadSemantic(&file, 0, nullptr, offset, false));
    EXPECT_FALSE(shortRead.LoadSemantic(static_cast<const void*>(nullptr), 0));
}

TEST(SemanticRecord, SaveRefusals)
{
    QVFieldDescriptionList fdl = SmallSchema();
    Unmapped empty;
    CMemFile file;
    StartFile(file);
    uint64_t offset = 0;
    EXPECT_FALSE(empty.SaveSemantic(&file, 0, &fdl, offset, false, false));
    uint8_t memory[32];
    EXPECT_FALSE(empty.SaveSemantic(memory, 0));

    // Position 0 means "append": a block there could never be loaded again.
    Unmapped object;
    FillSmall(object, fdl);
    CMemFile fresh;
    EXPECT_FALSE(object.SaveSemantic(&fresh, 0, &fdl, offset, true, true));
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(fresh.GetLength(), 0u);
    EXPECT_FALSE(object.SaveSemantic(nullptr, 0, &fdl, offset, false, false));
    EXPECT_FALSE(object.SaveSemantic(static_cast<void*>(nullptr), 0));
}

// ---------------------------------------------------------------------------
// Arrays

// Ten Int32 items in blocks of four: three blocks of 12 + 16 bytes, links to
// the next block, the last one holding two items and eight zero bytes.
TEST(SemanticArrays, ChainOfBlocksByteForByte)
{
    SemanticArrayHeader header(QVSystem::TypeInt32, 10, 4);
    int32_t items[10];
    for (int i = 0; i < 10; ++i)
        items[i] = i + 1;
    CMemFile file;
    StartFile(file);
    ASSERT_TRUE(BaseObject::SaveArray(&file, 0, header, items, true));
    EXPECT_EQ(header.firstBlock, 4u);
    EXPECT_EQ(header.numberItems, 10u);

    Cat expected;
    expected("HEAD");
    expected({4, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0})({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0});
    expected({4, 0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0})({5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0});
    expected({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})({9, 0, 0, 0, 10, 0, 0, 0}).zeros(8);
    EXPECT_EQ(FileBytes(file), expected.bytes);

    int32_t back[10] = {};
    ASSERT_TRUE(BaseObject::LoadArray(&file, 0, header, back));
    EXPECT_EQ(std::memcmp(back, items, sizeof items), 0);
}

// Each block's items are one scrambled run starting at key byte 0: with
// 2-byte items in blocks of three, the second block's first byte takes key
// byte 0 again (0x04 ^ 0x11), not key byte 6.
TEST(SemanticArrays, EachBlockIsScrambledByItself)
{
    SemanticArrayHeader header(QVSystem::TypeInt16, 5, 3);
    int16_t items[5] = {1, 2, 3, 4, 5};
    CMemFile file;
    StartFile(file);
    ASSERT_TRUE(BaseObject::SaveArray(&file, 0x11, header, items, true));
    Cat expected;
    expected("HEAD")({3, 0, 0, 0, 22, 0, 0, 0, 0, 0, 0, 0})({0x10, 0, 2, 0, 3, 0});
    expected({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})({0x15, 0, 5, 0}).zeros(2);
    EXPECT_EQ(FileBytes(file), expected.bytes);
    int16_t back[5] = {};
    ASSERT_TRUE(BaseObject::LoadArray(&file, 0x11, header, back));
    EXPECT_EQ(std::memcmp(back, items, sizeof items), 0);
}

TEST(SemanticArrays, RecordRoundTripWithArrays)
{
    QVFieldDescriptionList fdl = ArraySchema();
    for (int64_t key : {int64_t(0), int64_t(-0x0102030405060708)}) {
        SCOPED_TRACE(key);
        Unmapped source;
        int32_t n = 3;
        source.AddField(&fdl, 0, &n);
        SemanticArrayHeader header(QVSystem::TypeInt32, 6, 4);
        header.secondWord = 0xABCDEF;
        ASSERT_TRUE(source.AddField(&fdl, 1, header));
        const int32_t items[6] = {-1, 2, -3, 4, -5, 6};
        ASSERT_TRUE(source.AddArray(1, items, sizeof items));
        source.AddField(&fdl, 2, "text");

        CMemFile file;
        StartFile(file);
        uint64_t offset = 0;
        ASSERT_TRUE(source.SaveSemantic(&file, key, &fdl, offset, true, true));
        SemanticArrayHeader stored;
        ASSERT_TRUE(source.GetField(&fdl, 1, stored));
        EXPECT_EQ(stored.firstBlock, 4u); // the chain went first, the block after it
        EXPECT_EQ(offset, 4u + 2 * (12 + 16));
        EXPECT_EQ(stored.secondWord, 0xABCDEFu);

        Unmapped loaded;
        ASSERT_TRUE(loaded.LoadSemantic(&file, key, &fdl, offset, true));
        ASSERT_TRUE(loaded.ExistArray(1));
        EXPECT_EQ(std::memcmp(loaded.GetArray(1), items, sizeof items), 0);
        EXPECT_EQ(IntAt(loaded, fdl, 0), 3);

        // Rewriting the chain in place keeps the positions.
        uint64_t again = offset;
        ULONGLONG length = file.GetLength();
        ASSERT_TRUE(source.SaveSemantic(&file, key, &fdl, again, true, false));
        EXPECT_EQ(again, offset);
        EXPECT_EQ(file.GetLength(), length);
    }
}

TEST(SemanticArrays, BuffersInMemory)
{
    Unmapped object;
    const uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_FALSE(object.AddArray(-1, bytes, 4));
    EXPECT_FALSE(object.AddArray(0, nullptr, 4));
    EXPECT_FALSE(object.AddArray(0, bytes, 0));
    EXPECT_FALSE(object.ExistArray(0));
    EXPECT_EQ(object.GetArray(0), nullptr);
    ASSERT_TRUE(object.AddArray(0, bytes, 4));
    ASSERT_TRUE(object.AddArray(0, bytes + 2, 2));
    EXPECT_EQ(static_cast<const uint8_t*>(object.GetArray(0))[0], 3);
    ASSERT_TRUE(object.AddArray(5, bytes, 1));
    object.ReleaseArray(0);
    EXPECT_FALSE(object.ExistArray(0));
    EXPECT_TRUE(object.ExistArray(5));
    object.ReleaseArray(5);
    object.ReleaseArray(5);
    EXPECT_FALSE(object.ExistArray(5));
    object.AddArray(1, bytes, 4);
    object.ReleaseArrays();
    EXPECT_FALSE(object.ExistArray(1));

    // InitData keeps array values; ClearSemantic frees them.
    object.AddArray(1, bytes, 4);
    object.InitData(4, 1);
    EXPECT_TRUE(object.ExistArray(1));
    object.ClearSemantic();
    EXPECT_FALSE(object.ExistArray(1));
}

TEST(SemanticArrays, HeaderFieldsAndMismatchedBuffers)
{
    QVFieldDescriptionList fdl = ArraySchema();
    Unmapped object;
    SemanticArrayHeader header(QVSystem::TypeInt32, 3, 0);
    EXPECT_FALSE(object.AddField(&fdl, 0, header)); // not an Array field
    ASSERT_TRUE(object.AddField(&fdl, 1, header));
    SemanticArrayHeader read;
    EXPECT_FALSE(object.GetField(&fdl, 0, read));
    ASSERT_TRUE(object.GetField(&fdl, 1, read));
    EXPECT_EQ(read.numberItems, 3u);

    // A buffer of another size than the header announces stores no items.
    const int32_t two[2] = {1, 2};
    object.AddArray(1, two, sizeof two);
    CMemFile file;
    StartFile(file);
    ASSERT_TRUE(object.SaveArray(&file, 0, &fdl, 1, true));
    ASSERT_TRUE(object.GetField(&fdl, 1, read));
    EXPECT_EQ(read.numberItems, 0u);
    EXPECT_EQ(read.firstBlock, 0u);
    EXPECT_EQ(file.GetLength(), 4u);

    object.AddNoData(&fdl, 1);
    EXPECT_FALSE(object.SaveArray(&file, 0, &fdl, 1, true));
    EXPECT_TRUE(object.SaveArrays(&file, 0, &fdl, true));
    EXPECT_FALSE(object.SaveArrays(nullptr, 0, &fdl, true));
    EXPECT_FALSE(object.LoadArrays(&file, 0, nullptr));
}

// Header values from a file: counts whose byte size wraps or exceeds the
// file, blocks larger than the items need, chains that loop or overrun.
TEST(SemanticArrays, DamagedHeadersAndChainsAreRefused)
{
    CMemFile file;
    StartFile(file);
    int32_t items[4] = {1, 2, 3, 4};
    SemanticArrayHeader good(QVSystem::TypeInt32, 4, 0);
    ASSERT_TRUE(BaseObject::SaveArray(&file, 0, good, items, true));
    ULONGLONG length = file.GetLength();

    SemanticArrayHeader wraps(QVSystem::TypeInt32, 0x40000001u, 0);
    wraps.firstBlock = 4;
    int32_t small[4];
    EXPECT_FALSE(BaseObject::LoadArray(&file, 0, wraps, small));
    EXPECT_FALSE(BaseObject::SaveArray(&file, 0, wraps, items, true));

    SemanticArrayHeader padding(QVSystem::TypeInt32, 4, 0xFFFFFFFFu);
    EXPECT_FALSE(BaseObject::SaveArray(&file, 0, padding, items, true));
    EXPECT_EQ(file.GetLength(), length);

    SemanticArrayHeader tooMany = good;
    tooMany.numberItems = 3; // the stored block holds four
    EXPECT_FALSE(BaseObject::LoadArray(&file, 0, tooMany, small));

    // A block that links to itself.
    CMemFile loop;
    StartFile(loop);
    testing_support::Append(loop, {1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0});
    SemanticArrayHeader looped(QVSystem::TypeInt32, 4, 0);
    looped.firstBlock = 4;
    EXPECT_FALSE(BaseObject::LoadArray(&loop, 0, looped, small));
    // A block running past the end of the file.
    looped.firstBlock = 8;
    EXPECT_FALSE(BaseObject::LoadArray(&loop, 0, looped, small));
    looped.firstBlock = 1000;
    EXPECT_FALSE(BaseObject::LoadArray(&loop, 0, looped, small));

    // The member form refuses before allocating for more than the file holds.
    QVFieldDescriptionList fdl = ArraySchema();
    Unmapped object;
    SemanticArrayHeader huge(QVSystem::TypeDouble, 0x10000000u, 0);
    huge.firstBlock = 4;
    object.AddField(&fdl, 1, huge);
    object.AddArray(1, items, 4);
    EXPECT_FALSE(object.LoadArray(&file, 0, &fdl, 1));
    EXPECT_TRUE(object.LoadArrays(&file, 0, &fdl));
    EXPECT_FALSE(object.ExistArray(1)); // a failed load releases the old buffer

    // Nothing stored: zeros and true.
    SemanticArrayHeader none(QVSystem::TypeInt32, 2, 0);
    int32_t zeros[2] = {5, 5};
    EXPECT_TRUE(BaseObject::LoadArray(&file, 0, none, zeros));
    EXPECT_EQ(zeros[0], 0);
    EXPECT_FALSE(BaseObject::LoadArray(&file, 0, SemanticArrayHeader(QVSystem::TypeString, 2, 0), zeros));
}

// A chain appended to an empty file would land at 0, where it reads as
// "nothing stored": refused, nothing written.
TEST(SemanticArrays, ChainsNeverLandAtPositionZero)
{
    CMemFile empty;
    int32_t items[2] = {1, 2};
    SemanticArrayHeader header(QVSystem::TypeInt32, 2, 0);
    EXPECT_FALSE(BaseObject::SaveArray(&empty, 0, header, items, true));
    EXPECT_EQ(empty.GetLength(), 0u);
    EXPECT_EQ(header.firstBlock, 0u);
    EXPECT_EQ(header.numberItems, 2u);
    EXPECT_FALSE(BaseObject::SaveArray(nullptr, 0, header, items, true));
}

// An array whose chain cannot be written (here blocks of four for three
// items) fails the save of the record: its header would announce items that
// no chain holds, and the record would reload them as zeros with success.
TEST(SemanticArrays, AnArrayThatCannotBeWrittenFailsTheRecordSave)
{
    QVFieldDescriptionList fdl = ArraySchema();
    Unmapped object;
    int32_t n = 1;
    object.AddField(&fdl, 0, &n);
    ASSERT_TRUE(object.AddField(&fdl, 1, SemanticArrayHeader(QVSystem::TypeInt32, 3, 4)));
    const int32_t items[3] = {7, 8, 9};
    object.AddArray(1, items, sizeof items);
    CMemFile file;
    StartFile(file);
    uint64_t offset = 0;
    EXPECT_FALSE(object.SaveArrays(&file, 0, &fdl, true));
    EXPECT_FALSE(object.SaveSemantic(&file, 0, &fdl, offset, true, true));
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(file.GetLength(), 4u);
    SemanticArrayHeader kept;
    ASSERT_TRUE(object.GetField(&fdl, 1, kept));
    EXPECT_EQ(kept.firstBlock, 0u);
    EXPECT_EQ(kept.numberItems, 3u);
    // Without its arrays the record itself still saves.
    EXPECT_TRUE(object.SaveSemantic(&file, 0, &fdl, offset, false, true));

    // A header without item bytes (String items of size 0) loses nothing
    // when it cannot be written.
    Unmapped sizeless;
    ASSERT_TRUE(sizeless.AddField(&fdl, 1, SemanticArrayHeader(QVSystem::TypeString, 3, 0)));
    EXPECT_TRUE(sizeless.SaveArrays(&file, 0, &fdl, true));
}

TEST(SemanticArrays, CopySemanticDataCopiesEverything)
{
    QVFieldDescriptionList fdl = ArraySchema();
    Unmapped source;
    int32_t n = 8;
    source.AddField(&fdl, 0, &n);
    const int32_t items[2] = {4, 5};
    source.AddArray(1, items, sizeof items);
    Unmapped target;
    target.AddArray(7, items, 4);
    target.CopySemanticData(&source);
    EXPECT_FALSE(target.ExistArray(7));
    ASSERT_TRUE(target.ExistArray(1));
    EXPECT_NE(target.GetArray(1), source.GetArray(1));
    EXPECT_EQ(IntAt(target, fdl, 0), 8);
    EXPECT_EQ(target.getDataCheck()[0], source.getDataCheck()[0]);

    Unmapped none;
    target.CopySemanticData(&none);
    EXPECT_EQ(target.getDataSize(), 0u);
    EXPECT_FALSE(target.ExistArray(1));
}

// The spare bits of the last mask byte belong to no field: with every field
// holding a value they alone are set (three fields: 0xF8; nine: 0xFF, then
// 0xFE), and every value comes back, the last field's included.
TEST(SemanticRecord, SpareMaskBitsFollowTheLastField)
{
    struct Case {
        int fields;
        Bytes mask;
    };
    const Case cases[] = {{3, {0xF8}}, {8, {0x00}}, {9, {0x00, 0xFE}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        QVFieldDescriptionList fdl;
        for (int i = 0; i < c.fields; ++i)
            fdl.AddField(QVSystem::TypeInt32, "v", 0);
        Unmapped object;
        for (int32_t i = 0; i < c.fields; ++i) {
            const int32_t value = 100 + i;
            ASSERT_TRUE(object.AddField(&fdl, i, &value));
        }
        const size_t maskAt = BaseObject::SemanticHeaderSize, recordAt = maskAt + c.mask.size();
        Bytes memory(recordAt + 4 * size_t(c.fields));
        ASSERT_TRUE(object.SaveSemantic(memory.data(), 0x0807060504030201));
        EXPECT_EQ(Bytes(memory.begin() + long(maskAt), memory.begin() + long(recordAt)), c.mask);

        CMemFile file;
        StartFile(file);
        uint64_t offset = 0;
        ASSERT_TRUE(object.SaveSemantic(&file, 0x0807060504030201, &fdl, offset, false, false));
        const Bytes stored = FileBytes(file);
        EXPECT_EQ(Bytes(stored.begin() + 4 + long(maskAt), stored.begin() + 4 + long(recordAt)), c.mask);

        Unmapped fromFile, fromMemory;
        ASSERT_TRUE(fromFile.LoadSemantic(&file, 0x0807060504030201, &fdl, offset, false));
        fromMemory.InitData(&fdl);
        ASSERT_TRUE(fromMemory.LoadSemantic(memory.data(), 0x0807060504030201));
        EXPECT_EQ(IntAt(fromFile, fdl, c.fields - 1), 100 + c.fields - 1);
        EXPECT_EQ(IntAt(fromMemory, fdl, c.fields - 1), 100 + c.fields - 1);
    }
}

// A block's items are bounded by the bytes after its 12-byte head, and a
// head needs its own 12 bytes: both refusals answer false without a throw.
TEST(SemanticArrays, BlockBoundsCountTheHead)
{
    CMemFile file;
    StartFile(file);
    // Two items announced, one there: the 8 item bytes fit in the 16 bytes
    // from the head on, not in the 4 after it.
    testing_support::Append(file, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0});
    SemanticArrayHeader header(QVSystem::TypeInt32, 2, 0);
    int32_t items[2] = {5, 5};
    for (uint64_t at : {uint64_t(4), file.GetLength() - 5}) { // the second: a head cut short
        SCOPED_TRACE(at);
        header.firstBlock = at;
        bool loaded = true;
        EXPECT_NO_THROW(loaded = BaseObject::LoadArray(&file, 0, header, items));
        EXPECT_FALSE(loaded);

        QVFieldDescriptionList fdl = ArraySchema();
        Unmapped object;
        ASSERT_TRUE(object.AddField(&fdl, 1, header));
        ASSERT_TRUE(object.AddArray(1, items, 8));
        EXPECT_NO_THROW(loaded = object.LoadArray(&file, 0, &fdl, 1));
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(object.ExistArray(1)); // the buffer held stays
    }
}

// A record whose stored block would pass 4 GiB is refused where its size is
// set: the block's length is reported in 32 bits and would wrap (a data size
// of 0xFFFFFFFF with no field would report 9 bytes).
TEST(SemanticRecord, SizesWhoseBlockPasses32BitsAreRefused)
{
    QVFieldDescriptionList fdl = SmallSchema();
    Unmapped object;
    FillSmall(object, fdl);
    struct Case {
        uint32_t dataSize;
        uint16_t dataCount;
    };
    const Case cases[] = {{0xFFFFFFFFu, 0}, {0xFFFFFFF6u, 0}, {0xFFFFFFF5u, 8}, {0xFFFFFFFFu, 0xFFFF}, {0xFFFFE000u, 0xFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataSize);
        EXPECT_GT(uint64_t(c.dataSize) + BaseObject::SemanticHeaderSize + BaseObject::DataCheckSize(c.dataCount),
                  uint64_t(UINT32_MAX));
        EXPECT_FALSE(object.InitData(c.dataSize, c.dataCount));
        EXPECT_EQ(object.getDataSize(), 10u);
        EXPECT_EQ(object.getDataCount(), 3);
        EXPECT_EQ(object.getTotalDataSize(), 21u);
        EXPECT_EQ(IntAt(object, fdl, 0), 0x01020304);
    }
    // The widest mask is no reason to refuse.
    EXPECT_TRUE(object.InitData(0, 0xFFFF));
    EXPECT_EQ(object.getTotalDataSize(), 10u + 8192u);
}
