/*
 * Checks the stored form of attribute descriptions, lists of them and semantic array headers,
 * along with the conversion between attribute lists and field lists. Saving tests write an object
 * to a memory file or buffer and compare the bytes with a record built by hand. Loading tests put
 * such bytes into a file, rewind it and read them back, including records that are cut short or
 * announce more than is there. Reading and writing start at the current file position, so the
 * seeks between steps matter. The reserved bytes of a record are static state shared by all
 * descriptions, which is why the tests on them run in a fixture.
 */
#include "foundation/AttributeDescription.h"
#include "foundation/FieldDescription.h"
#include "foundation/SemanticArrayHeader.h"
#include "tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Bytes;
using testing_support::Cat;
using testing_support::FileBytes;

namespace {

class AttributeDescriptionTest : public ::testing::Test {
protected:
    // The reserved bytes are process-wide: every test starts from zeros.
    void SetUp() override { std::memset(AttributeDescription::reserve, 0, sizeof AttributeDescription::reserve); }
    // Clears the bytes again, so that a record loaded here does not leak its reserved bytes into
    // tests outside this fixture.
    void TearDown() override { SetUp(); }
};

Bytes Saved(const AttributeDescription& item)
{
    CMemFile file;
    item.Save(&file);
    return FileBytes(file);
}

// Appending leaves the position at the end, so the file is rewound before it is handed out. The
// caller owns the file; the returned pointer only lets the call stand directly in the argument of
// Load.
CMemFile* Holding(CMemFile& file, const Bytes& bytes)
{
    testing_support::Append(file, bytes);
    file.SeekToBegin();
    return &file;
}

} // namespace

// Record: 16 reserved bytes, type byte, u16 size, default value, 64-byte name.
TEST_F(AttributeDescriptionTest, RecordByteForByte)
{
    // The asked size of 50 has no effect on an Int16, whose width is fixed at 2.
    AttributeDescription item("xy", QVSystem::TypeInt16, 50);
    EXPECT_EQ(item.getSize(), 2);
    int16_t value = 0x0102;
    // setDefaultValue is given no length and copies getSize() bytes, so the source must hold at
    // least that many.
    item.setDefaultValue(&value);
    Cat expected;
    // After the reserved bytes come the type 3, the size 2 as 02 00 and the value 0x0102 as 02 01,
    // low byte first. With the name that makes 16 + 1 + 2 + 2 + 64 = 85 bytes.
    expected.zeros(16)({0x03, 0x02, 0x00, 0x02, 0x01}).padded("xy", 64);
    EXPECT_EQ(Saved(item), expected.bytes);

    // A default-constructed description holds no buffer: no value bytes.
    Cat empty;
    empty.zeros(16)({0x00, 0x00, 0x00}).zeros(64);
    EXPECT_EQ(Saved(AttributeDescription()), empty.bytes);
}

// Fixed-width types ignore the asked size, as do Array, which has 32 bytes even for 0, and Bitmap,
// which has 255 even for 3. String and NoData keep what was asked.
TEST_F(AttributeDescriptionTest, SizesFollowTheType)
{
    struct Case {
        QVSystem::TypesEnum type;
        uint16_t asked, size;
    } cases[] = {
        {QVSystem::TypeInt16, 50, 2}, {QVSystem::TypeString, 50, 50}, {QVSystem::TypeArray, 0, 32},
        {QVSystem::TypeBitmap, 3, 255}, {QVSystem::TypeNoData, 7, 7},
    };
    for (const Case& c : cases) {
        AttributeDescription item("n", c.type, c.asked);
        EXPECT_EQ(item.getSize(), c.size) << int(c.type);
        // A new description starts with a zeroed value of its full size.
        EXPECT_EQ(Bytes(static_cast<const uint8_t*>(item.getDefaultValue()),
                        static_cast<const uint8_t*>(item.getDefaultValue()) + item.getSize()),
                  Bytes(c.size, 0));
    }
}

TEST_F(AttributeDescriptionTest, LongNamesKeep64BytesWithoutTerminator)
{
    // 70 characters are cut to 64 on construction, not first on saving, so the object and its
    // loaded copy compare equal.
    AttributeDescription item(CStringA(std::string(70, 'q').c_str()), QVSystem::TypeByte, 0);
    EXPECT_EQ(item.getName().GetLength(), 64);
    CMemFile file;
    item.Save(&file);
    file.SeekToBegin();
    AttributeDescription loaded;
    loaded.Load(&file);
    EXPECT_EQ(loaded.getName(), CStringA(std::string(64, 'q').c_str()));
    EXPECT_EQ(loaded, item);

    // A short name comes back as 64 bytes, equal as text up to its zero.
    AttributeDescription shortName("ab", QVSystem::TypeByte, 0);
    CMemFile file2;
    shortName.Save(&file2);
    file2.SeekToBegin();
    AttributeDescription loaded2;
    loaded2.Load(&file2);
    // The 62 padding zeros count in the length, so after a load GetLength does not tell how long
    // the text is.
    EXPECT_EQ(loaded2.getName().GetLength(), 64);
    EXPECT_EQ(loaded2, shortName);
}

TEST_F(AttributeDescriptionTest, ReservedBytesComeFromTheLastLoad)
{
    Cat record;
    // Uses sixteen distinct reserved bytes, followed by a Byte attribute of size 1 with the value
    // 0x2A.
    record({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})({uint8_t(QVSystem::TypeByte), 1, 0, 0x2A})
        .padded("r", 64);
    CMemFile file;
    AttributeDescription loaded;
    loaded.Load(Holding(file, record.bytes));
    EXPECT_EQ(Saved(loaded), record.bytes);
    // This object was never loaded, yet it saves the sixteen bytes of the record read before it:
    // the last load decides them for every later save.
    Bytes other = Saved(AttributeDescription("z", QVSystem::TypeByte, 0));
    EXPECT_EQ(Bytes(other.begin(), other.begin() + 16), Bytes(record.bytes.begin(), record.bytes.begin() + 16));
}

TEST_F(AttributeDescriptionTest, EqualityComparesDefaultBytes)
{
    AttributeDescription a("n", QVSystem::TypeInt32, 0), b("n", QVSystem::TypeInt32, 0);
    EXPECT_EQ(a, b);
    int32_t v = 3;
    // Name, type and size still match, so only the value bytes, 3 0 0 0 against four zeros, tell
    // the two apart.
    b.setDefaultValue(&v);
    EXPECT_NE(a, b);
    a = b;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, AttributeDescription("m", QVSystem::TypeInt32, 0));
    EXPECT_NE(a, AttributeDescription("n", QVSystem::TypeSingle, 0));
}

TEST_F(AttributeDescriptionTest, LoadRefusesShortRecords)
{
    Bytes cut = Saved(AttributeDescription("n", QVSystem::TypeDouble, 0));
    // The missing byte is the last one of the name, so type, size and value can all be read before
    // the load fails. The target still has to stay unchanged, so nothing may be taken over until
    // the whole record is in.
    cut.pop_back();
    CMemFile file;
    AttributeDescription keep("keep", QVSystem::TypeInt16, 0);
    bool threw = false;
    try {
        keep.Load(Holding(file, cut));
    } catch (CFileException* e) {
        // MFC throws a pointer that the catcher has to delete, so the cause is read before Delete.
        threw = e->m_cause == CFileException::endOfFile;
        e->Delete();
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(keep.getName(), "keep");
    EXPECT_EQ(keep.getSize(), 2);
}

// ---------------------------------------------------------------------------

TEST_F(AttributeDescriptionTest, ListSaveRewritesOrAppends)
{
    AttributeDescriptionList list;
    list.Add(AttributeDescription("a", QVSystem::TypeInt32, 0));
    list.Add(AttributeDescription("b", QVSystem::TypeString, 6));
    // getSize adds up the value bytes only, 4 for the Int32 and 6 for the String, without the
    // fixed part of each record.
    EXPECT_EQ(list.getSize(), 10u);
    CMemFile file;
    // Four bytes in front give the list a start other than 0, so the returned positions say
    // something.
    file.Write("HEAD", 4);
    // Save returns the position where the list starts, which the caller needs to find it again.
    EXPECT_EQ(list.Save(&file), 4u); // grew from nothing: at the end
    EXPECT_EQ(file.GetLength(), 4u + 2 * AttributeDescription::ThisSize + 10);

    file.Seek(4, CFile::begin);
    AttributeDescriptionList loaded;
    ASSERT_TRUE(loaded.Load(&file, 2));
    EXPECT_EQ(loaded, list);
    file.Seek(4, CFile::begin);
    // The list has not changed since it was loaded, so it is rewritten in place at the current
    // position.
    EXPECT_EQ(loaded.Save(&file), 4u);

    loaded.Add(AttributeDescription("c", QVSystem::TypeString, 10));
    // A list that grew would overrun whatever follows its old place, so it goes to the end of the
    // file and the old file length comes back as its new start.
    ULONGLONG end = file.GetLength();
    file.Seek(4, CFile::begin);
    EXPECT_EQ(loaded.Save(&file), end);
    file.Seek(4, CFile::begin);
    // Nothing was added since the last save, so the list counts as unchanged in length and is
    // written at the current position again.
    EXPECT_EQ(loaded.Save(&file), 4u);

    // Also a list that gained an item of size 0 is longer than its stored form.
    loaded.Add(AttributeDescription("d", QVSystem::TypeNoData, 0));
    end = file.GetLength();
    file.Seek(4, CFile::begin);
    EXPECT_EQ(loaded.Save(&file), end);
}

TEST_F(AttributeDescriptionTest, ListLoadRefusesCountsBeyondTheFile)
{
    CMemFile file;
    AttributeDescription("a", QVSystem::TypeByte, 0).Save(&file);
    AttributeDescriptionList list;
    list.Add(AttributeDescription("kept", QVSystem::TypeByte, 0));
    // The file holds one record. Both one record too many and the largest 32-bit count are
    // refused, and the list keeps its item.
    for (uint32_t count : {2u, 0xFFFFFFFFu}) {
        file.SeekToBegin();
        EXPECT_FALSE(list.Load(&file, count));
        EXPECT_EQ(list.getCount(), 1u);
    }
    file.SeekToBegin();
    // A successful load replaces the old items and does not add behind them: item 0 is now "a" and
    // no longer "kept". Left(1) is needed because a loaded name has 64 characters.
    EXPECT_TRUE(list.Load(&file, 1));
    EXPECT_EQ(list[0].getName().Left(1), "a");
}

TEST_F(AttributeDescriptionTest, ListAppendToItselfAndCopies)
{
    AttributeDescriptionList list;
    list.Add(AttributeDescription("a", QVSystem::TypeByte, 0));
    list.Add(AttributeDescription("b", QVSystem::TypeInt16, 0));
    // Source and target are the same list, so the number of items to copy has to be fixed before
    // the list grows. Two items become a, b, a, b.
    list.Append(list);
    EXPECT_EQ(list.getCount(), 4u);
    EXPECT_EQ(list[3].getName(), "b");
    AttributeDescriptionList copy(list);
    EXPECT_EQ(copy, list);
    // Were the items shared, clearing the copy would empty the original as well and the two would
    // still compare equal.
    copy.Clear();
    EXPECT_TRUE(copy.getIsEmpty());
    EXPECT_NE(copy, list);
    copy = list;
    EXPECT_EQ(copy, list);
}

// ---------------------------------------------------------------------------

TEST_F(AttributeDescriptionTest, ConversionsKeepNamesTypesSizesAndStringDefaults)
{
    QVFieldDescriptionList fdl;
    fdl.AddField(QVSystem::TypeInt32, "count", 0);
    fdl.AddField(QVSystem::TypeString, "name", 8);
    // The eight characters fill the field completely and leave no room for a terminating zero,
    // which is why the value is compared with memcmp over 8 bytes.
    fdl.GetField(1)->SetDefaultValue("abcdefgh");
    fdl.AddField(QVSystem::TypeBoolean, "flag", 0);
    fdl.AddField(QVSystem::TypeArray, "list", 0);

    AttributeDescriptionList adl;
    QVSystem::ConvertFDLtoADL(fdl, adl);
    ASSERT_EQ(adl.getCount(), 4u);
    EXPECT_EQ(adl[1].getSize(), 8);
    EXPECT_EQ(std::memcmp(adl[1].getDefaultValue(), "abcdefgh", 8), 0);
    EXPECT_EQ(adl[3].getSize(), 32);
    EXPECT_EQ(Bytes(static_cast<const uint8_t*>(adl[3].getDefaultValue()),
                    static_cast<const uint8_t*>(adl[3].getDefaultValue()) + 32),
              Bytes(32, 0));

    QVFieldDescriptionList back;
    // A field already in the target has to disappear: the conversion replaces the list, so the
    // count is 4 and not 5.
    back.AddField(QVSystem::TypeDouble, "old", 0);
    QVSystem::ConvertADLtoFDL(adl, back);
    ASSERT_EQ(back.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back.GetField(i)->GetName(), fdl.GetField(i)->GetName());
        EXPECT_EQ(back.GetField(i)->getType(), fdl.GetField(i)->getType());
        EXPECT_EQ(back.GetField(i)->getSize(), fdl.GetField(i)->getSize());
        // An attribute record stores neither offset nor group. The offsets are rebuilt from the
        // field sizes, and every field ends up in GroupSemantic.
        EXPECT_EQ(back.GetField(i)->getOffset(), fdl.GetField(i)->getOffset());
        EXPECT_EQ(back.GetField(i)->getGroup(), QVSystem::GroupSemantic);
    }
    EXPECT_EQ(std::memcmp(back.GetField(1)->getDefaultValue(), "abcdefgh", 8), 0);
}

// An attribute loaded from a file may hold fewer default bytes than the
// field's values: the copy takes what there is and zeros the rest.
TEST_F(AttributeDescriptionTest, ConvertToFieldsCopiesNoMoreThanTheAttributeHolds)
{
    // The records are written by hand because the constructor would give a Double its full width.
    // Here the Double announces 2 bytes, and the String announces 0x012C, which is 300.
    Cat record;
    record.zeros(16)({uint8_t(QVSystem::TypeDouble), 2, 0, 0xAB, 0xCD}).padded("d", 64);
    record.zeros(16)({uint8_t(QVSystem::TypeString), 0x2C, 0x01}).zeros(300).padded("toolong", 64);
    CMemFile file;
    AttributeDescriptionList adl;
    // Load takes the sizes as the file states them, so the short Double gets through to the
    // conversion.
    ASSERT_TRUE(adl.Load(Holding(file, record.bytes), 2));
    QVFieldDescriptionList fdl;
    QVSystem::ConvertADLtoFDL(adl, fdl);
    ASSERT_EQ(fdl.GetCount(), 1); // the 300-byte String cannot be a field
    const auto* value = static_cast<const uint8_t*>(fdl.GetField(0)->getDefaultValue());
    // The field needs 8 bytes and the attribute holds 2. Copying the full width would read past
    // the end of its buffer.
    EXPECT_EQ(Bytes(value, value + 8), (Bytes{0xAB, 0xCD, 0, 0, 0, 0, 0, 0}));
}

// ---------------------------------------------------------------------------

TEST(SemanticArrayHeader, SerializedFormByteForByte)
{
    // The form has no padding: three 32-bit values, the 16-bit itemSize, two 64-bit words at
    // offsets 14 and 22 and the 16-bit countColumn at 30, each low byte first, 32 bytes in all.
    // The 64-bit words are unaligned, so a plain copy of an ordinary struct would not give this
    // form.
    SemanticArrayHeader header(QVSystem::TypeInt32, 12, 4);
    header.itemSize = 0x0102;
    header.firstBlock = 0x1122334455667788ull;
    header.secondWord = 0x99AABBCCDDEEFF00ull;
    header.countColumn = 3;
    uint8_t bytes[SemanticArrayHeader::ThisSize];
    header.Save(bytes);
    const Bytes expected = {0x02, 0, 0, 0, 0x0C, 0, 0, 0, 0x04, 0, 0, 0, 0x02, 0x01, 0x88, 0x77,
                            0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x00, 0xFF, 0xEE, 0xDD, 0xCC, 0xBB,
                            0xAA, 0x99, 0x03, 0x00};
    EXPECT_EQ(Bytes(bytes, bytes + sizeof bytes), expected);
    SemanticArrayHeader loaded;
    loaded.Load(bytes);
    // Saving the loaded header again compares every field at once, so a field that Load skipped or
    // misplaced shows up as differing bytes.
    uint8_t again[SemanticArrayHeader::ThisSize];
    loaded.Save(again);
    EXPECT_EQ(Bytes(again, again + sizeof again), expected);
    EXPECT_EQ(loaded.secondWord, header.secondWord);
}

TEST(SemanticArrayHeader, RowsAndSizes)
{
    // With a column count of 0 the array is linear and has 0 rows. Setting 4 columns splits the
    // same 12 items into 12 / 4 = 3 rows, while the size stays 12 * 4 = 48 bytes.
    SemanticArrayHeader header(QVSystem::TypeInt32, 12, 0);
    EXPECT_TRUE(header.IsLinearArray());
    EXPECT_EQ(header.GetCountRows(), 0u);
    header.countColumn = 4;
    EXPECT_FALSE(header.IsLinearArray());
    EXPECT_EQ(header.GetCountRows(), 3u);
    EXPECT_EQ(header.GetSize(), 48u);

    SemanticArrayHeader text(QVSystem::TypeString, 3, 0);
    // For a String the item size comes from this field, not from the type: 3 * 10 = 30 bytes.
    text.itemSize = 10;
    EXPECT_EQ(text.GetSizeOfItem(), 10);
    EXPECT_EQ(text.GetSize(), 30u);

    // A product past 32 bits is not wrapped to a small size.
    SemanticArrayHeader huge(QVSystem::TypeInt32, 0x40000001u, 0);
    // 0x40000001 items of 4 bytes make 0x100000004, whose low 32 bits are just 4. GetSizeInBytes
    // gives the full 64-bit product, and GetSize stops at the largest 32-bit value.
    EXPECT_EQ(huge.GetSizeInBytes(), 0x100000004ull);
    EXPECT_EQ(huge.GetSize(), 0xFFFFFFFFu);
}

// The list reader refuses a record whose value bytes are not there as it
// refuses a count beyond the file: false, no throw, the list as it was.
TEST_F(AttributeDescriptionTest, ListRefusalsAnswerFalseWithoutAThrow)
{
    const Bytes one = Saved(AttributeDescription("a", QVSystem::TypeByte, 0));
    // A record announcing a 500-byte value: its fixed part fits, the value not.
    Bytes big = Cat()(std::string(16, '\0'))({uint8_t(QVSystem::TypeString), 0xF4, 0x01}).padded("s", 64).bytes;
    struct Case {
        const char* what;
        Bytes bytes;
        uint32_t count;
    };
    // In the second case the first record is complete and only the last byte of the second is
    // missing. The readable record must not reach the list either.
    const Case cases[] = {
        {"a value beyond the file", big, 1},
        {"the second record cut", Cat()(std::string(one.begin(), one.end()))(std::string(one.begin(), one.end() - 1)).bytes,
         2},
        {"more records than the file", one, 2},
        {"a count of 2^32 - 1", one, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemFile file;
        AttributeDescriptionList list;
        list.Add(AttributeDescription("kept", QVSystem::TypeByte, 0));
        // Starts as true, so that the check below passes only if Load itself returned false.
        bool loaded = true;
        // AttributeDescription::Load reports a short record by throwing CFileException, while the
        // list reports it through its result.
        EXPECT_NO_THROW(loaded = list.Load(Holding(file, c.bytes), c.count));
        EXPECT_FALSE(loaded);
        ASSERT_EQ(list.getCount(), 1u);
        EXPECT_EQ(list[0].getName().Left(4), "kept");
    }
}

// A size set after the value buffer was made moves the buffer with it:
// every copy of the value moves size bytes.
TEST_F(AttributeDescriptionTest, ValueSizeChangesKeepTheBufferInStep)
{
    AttributeDescription item("n", QVSystem::TypeString, 4);
    const uint8_t four[4] = {1, 2, 3, 4};
    item.setDefaultValue(four);
    // Growing from 4 to 100 bytes keeps the existing value in front and fills the rest with zeros.
    item.InitValueSize(100);
    ASSERT_EQ(item.getSize(), 100);
    const auto* value = static_cast<const uint8_t*>(item.getDefaultValue());
    EXPECT_EQ(Bytes(value, value + 6), (Bytes{1, 2, 3, 4, 0, 0}));
    // The next call copies 100 bytes, which would run past a buffer still sized for 4.
    Bytes hundred(100, 7);
    item.setDefaultValue(hundred.data());
    AttributeDescription copy(item);
    EXPECT_EQ(copy, item);
    const Bytes saved = Saved(item);
    EXPECT_EQ(saved.size(), AttributeDescription::ThisSize + 100);

    // Without a buffer yet, the record still holds size value bytes.
    AttributeDescription bare;
    // No value was ever set, but the record announces 3 bytes. They have to be written, or a
    // reader would take the start of the name for the value.
    bare.InitValueSize(3);
    EXPECT_EQ(Saved(bare).size(), AttributeDescription::ThisSize + 3);
}
