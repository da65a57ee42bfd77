/*
 * Exercises single field descriptions and lists of them, mostly by comparing saved bytes and
 * reading back what was loaded. Records travel through in-memory files: a field is saved to bytes,
 * the bytes are compared, cut or hand-built, and then loaded again from the file's current
 * position. The first half covers one field, its sizes, its marker and default values, and its
 * copies. The second half covers lists, where offsets, total size, identifiers and array indices
 * must stay right through adding, deleting, editing in place, cloning and loading. Damaged input
 * runs through both halves, with different outcomes: a list answers false, a single field throws.
 */
#include "foundation/FieldDescription.h"
#include "tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Bytes;
using testing_support::Cat;
using testing_support::FileBytes;

namespace {

// Saves into a fresh file, so the result holds this one record and nothing before it. Comparing
// two results therefore compares length as well as content.
Bytes SavedRecord(const FieldDescription& field)
{
    CMemFile file;
    field.Save(&file);
    return FileBytes(file);
}

// Copies getValueSize() bytes from the marker or the default. A null pointer gives an empty
// vector, which is how a field without values, such as a Boolean, compares equal to an empty
// marker.
Bytes Value(const FieldDescription& field, bool noValue)
{
    const void* at = noValue ? field.getNoValue() : field.getDefaultValue();
    const auto* bytes = static_cast<const uint8_t*>(at);
    return at ? Bytes(bytes, bytes + field.getValueSize()) : Bytes();
}

// Fills the caller's file and rewinds it, because Load reads from the current position. The
// returned pointer is the argument itself, so the file must outlive its use; tests pass a separate
// file for each load.
CMemFile* FileWith(CMemFile& file, const Bytes& bytes)
{
    testing_support::Append(file, bytes);
    file.SeekToBegin();
    return &file;
}

} // namespace

// Each type's sizes and markers after construction, and its record byte for
// byte (type, valueSize, order u16, size, nameLength, 64-byte name, marker,
// default), worked out from the layout by hand.
TEST(FieldDescription, RecordsOfEachKindByteForByte)
{
    // askedSize goes into the constructor and size is what must come out: Int32 asked for 99 still
    // gets 4, while String keeps its 20. The length of marker doubles as the expected value size,
    // which need not match size: an Array takes 32 bytes but has 8-byte values, and a Bitmap takes
    // 255 with none.
    struct Case {
        QVSystem::TypesEnum type;
        uint16_t askedSize;
        uint16_t size;
        Bytes marker;
    };
    const Case cases[] = {
        {QVSystem::TypeByte, 7, 1, {0x80}},
        {QVSystem::TypeInt32, 99, 4, {0x00, 0x00, 0x00, 0x80}},
        {QVSystem::TypeInt16, 0, 2, {0x00, 0x80}},
        {QVSystem::TypeDouble, 1, 8, {0, 0, 0, 0, 0x80, 0x84, 0x2E, 0xC1}},
        {QVSystem::TypeString, 20, 20, Bytes(20, 0)},
        {QVSystem::TypeSingle, 4, 4, {0x00, 0x24, 0x74, 0xC9}},
        {QVSystem::TypeInt64, 0, 8, {0, 0, 0, 0, 0, 0, 0, 0x80}},
        {QVSystem::TypeBoolean, 5, 1, {}},
        {QVSystem::TypeDateTime, 0, 8, Bytes(8, 0)},
        {QVSystem::TypeArray, 3, 32, {0, 0, 0, 0, 0x80, 0x84, 0x2E, 0xC1}},
        {QVSystem::TypeNoData, 9, 0, {}},
        {QVSystem::TypeBitmap, 1, 255, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        FieldDescription field(c.type, "ab", 7, c.askedSize, 0, QVSystem::GroupID, FieldDescription::Editable, true);
        EXPECT_EQ(field.getSize(), c.size);
        EXPECT_EQ(field.getValueSize(), c.marker.size());
        EXPECT_EQ(Value(field, true), c.marker);
        // The default starts as zeros, as many as the marker has bytes, even for types whose
        // marker is not zero.
        EXPECT_EQ(Value(field, false), Bytes(c.marker.size(), 0));
        Cat expected;
        // The head is built from single bytes. Order 7 is stored low byte first as 7, 0, and the
        // closing 2 is the length of "ab". With the padded name that makes 6 + 64 = 70 bytes, so
        // an Int32 record is 70 + 4 + 4 = 78 bytes long.
        expected({uint8_t(c.type), uint8_t(c.marker.size()), 7, 0, uint8_t(c.size), 2}).padded("ab", 64);
        expected.bytes.insert(expected.bytes.end(), c.marker.begin(), c.marker.end());
        expected.zeros(c.marker.size());
        EXPECT_EQ(SavedRecord(field), expected.bytes);
    }
}

TEST(FieldDescription, ConstructorsSetIdentityGroupAndEditMode)
{
    // The third argument here is a size, not an identifier, so 99 leaves the field without an
    // assigned one. Group and edit mode fall back to GroupSemantic and Editable.
    FieldDescription plain(QVSystem::TypeInt32, "count", 99);
    EXPECT_FALSE(plain.getIDAssigned());
    EXPECT_EQ(plain.getGroup(), QVSystem::GroupSemantic);
    EXPECT_EQ(plain.getEditMode(), FieldDescription::Editable);
    // The stored value size describes a loaded record, so a field that was just constructed
    // reports 0.
    EXPECT_EQ(plain.getStoredValueSize(), 0);

    // This longer form takes the order before the size, and the 12 serves as both order and
    // identifier. The 0 is the size and the 40 the offset.
    FieldDescription ordered(QVSystem::TypeInt16, "o", 12, 0, 40, QVSystem::GroupStyle, FieldDescription::ReadOnly,
                             true);
    EXPECT_TRUE(ordered.getIDAssigned());
    EXPECT_EQ(ordered.getID(), 12);
    EXPECT_EQ(ordered.getOrder(), 12);
    EXPECT_EQ(ordered.getOffset(), 40);
    EXPECT_TRUE(ordered.getQueries());

    // When the identifier comes first, it is taken as given, and edit mode still defaults to
    // Editable.
    FieldDescription withId(77, QVSystem::TypeDouble, QVSystem::GroupSpatial, "d", 0);
    EXPECT_TRUE(withId.getIDAssigned());
    EXPECT_EQ(withId.getID(), 77);
    EXPECT_EQ(withId.getEditMode(), FieldDescription::Editable);
    EXPECT_EQ(withId.getGroup(), QVSystem::GroupSpatial);
}

TEST(FieldDescription, NamesKeepAtMost63Bytes)
{
    // The name has 64 bytes in the record, one of them for the terminator, so 100 characters are
    // cut to 63 and the length follows the cut text.
    FieldDescription field(QVSystem::TypeInt32, std::string(100, 'n').c_str(), 0);
    EXPECT_EQ(field.GetName(), CStringA(std::string(63, 'n').c_str()));
    EXPECT_EQ(field.getNameLength(), 63);
    field.SetName(nullptr);
    EXPECT_EQ(field.GetName(), "");
    EXPECT_EQ(field.getNameLength(), 63); // null keeps the length, as documented
}

TEST(FieldDescription, CopiesOwnTheirValues)
{
    // Copy construction and assignment must each allocate their own buffers. The source's marker
    // changes from -5 to 9 after copying, so a copy sharing the buffer would show 9 or the same
    // address.
    FieldDescription source(QVSystem::TypeInt32, "a", 0);
    int32_t marker = -5;
    source.SetNoValue(&marker);
    FieldDescription copy(source);
    FieldDescription assigned;
    assigned = source;
    marker = 9;
    source.SetNoValue(&marker);
    for (const FieldDescription* f : {&copy, &assigned}) {
        int32_t held;
        // The getter hands out untyped bytes, so the value is copied out instead of being read
        // through a cast pointer.
        std::memcpy(&held, f->getNoValue(), 4);
        EXPECT_EQ(held, -5);
        EXPECT_NE(f->getNoValue(), source.getNoValue());
    }
    // Self-assignment must keep the buffers: releasing the old ones before copying would leave
    // nothing to copy from.
    assigned = assigned;
    EXPECT_EQ(assigned.getValueSize(), 4);
}

// A change of valueSize resizes both buffers (prefix kept, padded with the
// marker and default), so Save never reads past either.
TEST(FieldDescription, ValueSizeChangesResizeBothBuffers)
{
    FieldDescription field(QVSystem::TypeString, "s", 4);
    const char defaultText[4] = {'d', 'e', 'f', 'a'};
    field.SetDefaultValue(defaultText);
    field.SetSize(10);
    // After SetSize(10), a null marker gives ten zero bytes and a value size of 10. The default
    // grows with it, keeping "defa" and gaining six zeros, so the record is 70 + 10 + 10 bytes.
    field.SetNoValue(nullptr);
    ASSERT_EQ(field.getValueSize(), 10);
    EXPECT_EQ(Value(field, true), Bytes(10, 0));
    EXPECT_EQ(Value(field, false), (Bytes{'d', 'e', 'f', 'a', 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(SavedRecord(field).size(), 70u + 20u);

    // Shrinking works through the other setter this time: a null default brings both buffers down
    // to 2 bytes, and the record to 74.
    field.SetSize(2);
    field.SetDefaultValue(nullptr); // String: valueSize follows the size
    EXPECT_EQ(field.getValueSize(), 2);
    EXPECT_EQ(Value(field, true), Bytes(2, 0));
    EXPECT_EQ(SavedRecord(field).size(), 70u + 4u);
}

TEST(FieldDescription, LoadRoundTripsAndResetsGroupAndEditMode)
{
    FieldDescription source(QVSystem::TypeString, "title", 12);
    source.SetDefaultValue("hello world!");
    CMemFile file;
    source.Save(&file);
    file.SeekToBegin();
    // The target starts with another type, name, group and size, so each match after Load proves
    // that the value was replaced. The identifier 9 is the exception, as it is not part of the
    // record.
    FieldDescription loaded(9, QVSystem::TypeInt16, QVSystem::GroupStyle, "x", 0);
    loaded.Load(&file);
    EXPECT_EQ(loaded.GetName(), "title");
    EXPECT_EQ(loaded.getType(), QVSystem::TypeString);
    EXPECT_EQ(loaded.getSize(), 12);
    // Load remembers the value size found in the record: 12 for the marker and 12 for the default.
    EXPECT_EQ(loaded.getStoredValueSize(), 12);
    EXPECT_EQ(Value(loaded, false), Value(source, false));
    EXPECT_EQ(loaded.getGroup(), QVSystem::GroupSemantic);
    EXPECT_EQ(loaded.getID(), 9); // identifier left as it was
    // Saving again must give the same bytes, which also covers the order and the zero padding
    // behind the name.
    EXPECT_EQ(SavedRecord(loaded), SavedRecord(source));

    // A Boolean record is exactly 70 bytes and loads back without values.
    CMemFile boolFile;
    FieldDescription(QVSystem::TypeBoolean, "flag", 0).Save(&boolFile);
    EXPECT_EQ(boolFile.GetLength(), 70u);
    boolFile.SeekToBegin();
    FieldDescription flag;
    flag.Load(&boolFile);
    EXPECT_EQ(flag.getValueSize(), 0);
    EXPECT_EQ(flag.getNoValue(), nullptr);
}

// Bytes from outside: a name without terminator, a length byte above 63, a
// fixed-size type stored with another size, and a record cut short.
TEST(FieldDescription, LoadRepairsOrRefusesDamagedRecords)
{
    // The head announces a name of 255 bytes, and all 64 name bytes are filled with no terminator.
    // Load must not trust either: the text is cut to 63 characters and the length follows it.
    Cat unterminated;
    unterminated({uint8_t(QVSystem::TypeInt16), 0, 1, 0, 2, 255})(std::string(64, 'z'));
    CMemFile file1;
    FieldDescription named;
    named.Load(FileWith(file1, unterminated.bytes));
    EXPECT_EQ(named.GetName(), CStringA(std::string(63, 'z').c_str()));
    EXPECT_EQ(named.getNameLength(), 63);
    EXPECT_EQ(named.getValueSize(), 2); // no stored values: the type's markers
    EXPECT_EQ(Value(named, true), (Bytes{0x00, 0x80}));

    Cat array;
    // Stored size and value size are both 8, followed by 16 zero bytes for marker and default. The
    // value size agrees with the type, but the size does not and is replaced by 32.
    array({uint8_t(QVSystem::TypeArray), 8, 0, 0, 8, 1}).padded("a", 64).zeros(16);
    CMemFile file2;
    FieldDescription arrayField;
    arrayField.Load(FileWith(file2, array.bytes));
    EXPECT_EQ(arrayField.getSize(), 32); // the type's size, not the stored 8

    // A Double record has 70 + 8 + 8 = 86 bytes. Cutting 3 leaves the head and marker whole and
    // the default short, so the failure comes late in the read, when a careless Load would already
    // have changed the field.
    Bytes cut = SavedRecord(FieldDescription(QVSystem::TypeDouble, "d", 0));
    cut.erase(cut.end() - 3, cut.end());
    CMemFile file3;
    FieldDescription keep(QVSystem::TypeInt32, "keep", 0);
    // CFileException is thrown as a pointer, and whoever catches it must call Delete. The inner
    // handler checks the cause, frees the object and throws an int, so the outer check passes just
    // when that handler ran.
    EXPECT_THROW(
        {
            try {
                keep.Load(FileWith(file3, cut));
            } catch (CFileException* e) {
                EXPECT_EQ(e->m_cause, CFileException::endOfFile);
                e->Delete();
                throw 1;
            }
        },
        int);
    // The failed load left name and type alone: the field changes after a complete read or not at
    // all.
    EXPECT_EQ(keep.GetName(), "keep");
    EXPECT_EQ(keep.getType(), QVSystem::TypeInt32);
}

TEST(FieldDescription, GroupNames)
{
    EXPECT_EQ(FieldDescription::GroupToString(QVSystem::GroupUnknown), "Unknown");
    EXPECT_EQ(FieldDescription::GroupToString(QVSystem::GroupSpatialCoordinates), "SpatialCoordinates");
    EXPECT_EQ(FieldDescription::GroupToString(QVSystem::GroupStyle), "Style");
    // A value with no name in the table gives an empty string.
    EXPECT_EQ(FieldDescription::GroupToString(QVSystem::GroupEnum(3)), "");
}

// ---------------------------------------------------------------------------

namespace {

// String fields take the size they are asked for, so the sizes alone fix the layout: {4, 6} gives
// offsets 0 and 4 and a total of 10.
QVFieldDescriptionList ListOfSizes(std::initializer_list<uint16_t> stringSizes)
{
    QVFieldDescriptionList list;
    for (uint16_t size : stringSizes)
        list.AddField(QVSystem::TypeString, "s", size);
    return list;
}

// Collects the offsets in list order, so a single comparison checks both their number and their
// values.
std::vector<uint16_t> Offsets(const QVFieldDescriptionList& list)
{
    std::vector<uint16_t> offsets;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        offsets.push_back(list.GetField(i)->getOffset());
    return offsets;
}

} // namespace

TEST(FieldDescriptionList, AddAssignsOffsetsAndIds)
{
    QVFieldDescriptionList list;
    EXPECT_EQ(list.AddField(QVSystem::TypeInt32, "a", 0), 0);
    EXPECT_EQ(list.AddField(QVSystem::TypeString, "b", 20), 1);
    EXPECT_EQ(list.AddField(QVSystem::TypeDouble, "c", 0), 2);
    // Each offset is the sum of the sizes before it: 4, then 4 + 20 = 24. Adding the last 8 bytes
    // gives the total of 32.
    EXPECT_EQ(Offsets(list), (std::vector<uint16_t>{0, 4, 24}));
    EXPECT_EQ(list.GetSize(), 32u);
    EXPECT_EQ(list.GetField(2)->getID(), 2);
    EXPECT_EQ(list.GetField(3), nullptr);
    EXPECT_EQ(list.GetField(-1), nullptr);

    // An identifier that is already assigned survives the add, here 500 at index 3. The next field
    // has none and gets its index, 4, so identifiers in a list need not be consecutive.
    EXPECT_EQ(list.AddField(FieldDescription(500, QVSystem::TypeInt16, QVSystem::GroupID, "kept", 0)), 3);
    EXPECT_EQ(list.GetField(3)->getID(), 500);
    EXPECT_EQ(list.AddField(FieldDescription(QVSystem::TypeInt16, "new", 0)), 4);
    EXPECT_EQ(list.GetField(4)->getID(), 4);
    EXPECT_EQ(list.GetFieldByID(500)->GetName(), "kept");
    EXPECT_EQ(list.GetFieldByID(12345), nullptr);
}

// Deleting a field moves the later ones down, so a record sized by GetSize
// still holds every field.
TEST(FieldDescriptionList, DeleteRecomputesLaterOffsets)
{
    QVFieldDescriptionList list;
    list.AddField(QVSystem::TypeInt32, "a", 0);
    list.AddField(QVSystem::TypeString, "b", 20);
    list.AddField(QVSystem::TypeDouble, "c", 0);
    // Removing the 20-byte field moves the last one from offset 24 to 4, and the total drops to 4
    // + 8 = 12.
    EXPECT_TRUE(list.DeleteField(1));
    EXPECT_EQ(Offsets(list), (std::vector<uint16_t>{0, 4}));
    EXPECT_EQ(list.GetSize(), 12u);
    // After a delete, index and identifier no longer agree: the field at index 1 still answers to
    // 2. Code that looks up fields by identifier must not use it as an index.
    EXPECT_EQ(list.GetField(1)->getID(), 2); // identifiers stay
    EXPECT_FALSE(list.DeleteField(2));
    EXPECT_FALSE(list.DeleteField(-1));
}

TEST(FieldDescriptionList, RefusesFieldsItCannotHold)
{
    QVFieldDescriptionList list;
    // The record stores the size in one byte, so 256 cannot be written. AddField reports -1 and
    // adds nothing: the next field still gets index 0.
    EXPECT_EQ(list.AddField(QVSystem::TypeString, "big", 256), -1);
    EXPECT_EQ(list.AddField(QVSystem::TypeString, "big", FieldDescription::MaxStringSize), 0);
    FieldDescription field(QVSystem::TypeString, "s", 30);
    // SetSize refuses the same way, but silently: the field stays at 30.
    field.SetSize(300);
    EXPECT_EQ(field.getSize(), 30);

    // 257 fields of 255 bytes end at 65535; the next offset fits, the one
    // after would not.
    QVFieldDescriptionList wide;
    // The last field added, index 257, starts at 257 * 255 = 65535, the highest value a 16-bit
    // offset can hold.
    for (int i = 0; i < 258; ++i)
        ASSERT_EQ(wide.AddField(QVSystem::TypeString, "w", 255), i);
    EXPECT_EQ(wide.GetField(257)->getOffset(), 65535);
    // Another field would start at 65535 + 255 = 65790, which would wrap in 16 bits. The add is
    // refused and the count stays at 258.
    EXPECT_EQ(wide.AddField(QVSystem::TypeString, "w", 255), -1);
    EXPECT_EQ(wide.GetCount(), 258);
}

TEST(FieldDescriptionList, SizeFollowsEveryChange)
{
    QVFieldDescriptionList list = ListOfSizes({4, 6});
    EXPECT_EQ(list.GetSize(), 10u);
    // Fields can be edited through the pointer from GetField without the list taking part in the
    // call, yet the total must follow: 40 + 6 = 46, then 40 + 8 = 48 once the second field is
    // replaced by a Double.
    list.GetField(0)->SetSize(40);
    EXPECT_EQ(list.GetSize(), 46u);
    *list.GetField(1) = FieldDescription(QVSystem::TypeDouble, "d", 0);
    EXPECT_EQ(list.GetSize(), 48u);
    QVFieldDescriptionList copy(list);
    // A copied list counts its own fields: 1 + 8 = 9, while the original stays at 48.
    copy.GetField(0)->SetSize(1);
    EXPECT_EQ(copy.GetSize(), 9u);
    EXPECT_EQ(list.GetSize(), 48u);
    for (int i = 0; i < 100; ++i) // growth moves the fields
        list.AddField(QVSystem::TypeByte, "b", 0);
    // The field is fetched again after the growth, because an earlier pointer may refer to the old
    // storage. An edit made after the move must still reach the total.
    list.GetField(0)->SetSize(4);
    EXPECT_EQ(list.GetSize(), 4u + 8u + 100u);
    list.Clear();
    EXPECT_EQ(list.GetSize(), 0u);
}

TEST(FieldDescriptionList, ArrayFieldIndicesFollowEveryChange)
{
    using Indices = std::vector<int32_t>;
    // The indices of Array fields are compared after each way a list can change: adding, replacing
    // a field in place, deleting, copying and clearing. A remembered result that missed one of
    // them would be stale here.
    QVFieldDescriptionList list;
    list.AddField(QVSystem::TypeInt32, "i", 0);
    list.AddField(QVSystem::TypeArray, "a", 0);
    list.AddField(QVSystem::TypeDouble, "d", 0);
    EXPECT_EQ(list.ArrayFieldIndices(), Indices({1}));
    // A field replaced in place through the writable pointer.
    *list.GetField(2) = FieldDescription(QVSystem::TypeArray, "b", 0);
    EXPECT_EQ(list.ArrayFieldIndices(), Indices({1, 2}));
    *list.GetField(1) = FieldDescription(QVSystem::TypeByte, "c", 0);
    EXPECT_EQ(list.ArrayFieldIndices(), Indices({2}));
    // Deleting index 0 holds no Array field, but shifts the one behind it from 2 to 1.
    list.DeleteField(0);
    EXPECT_EQ(list.ArrayFieldIndices(), Indices({1}));
    QVFieldDescriptionList copy(list);
    copy.AddField(QVSystem::TypeArray, "e", 0);
    EXPECT_EQ(copy.ArrayFieldIndices(), Indices({1, 2}));
    EXPECT_EQ(list.ArrayFieldIndices(), Indices({1}));
    list.Clear();
    EXPECT_TRUE(list.ArrayFieldIndices().empty());
}

TEST(FieldDescriptionList, AppendAndCloneRecomputeOffsets)
{
    QVFieldDescriptionList a = ListOfSizes({3, 5});
    // Appending a list to itself must fix the number of fields before copying, or it would chase
    // its own growing end. Sizes 3, 5, 3, 5 give offsets 0, 3, 8, 11 and a total of 16.
    EXPECT_EQ(a.Append(&a), 4);
    EXPECT_EQ(Offsets(a), (std::vector<uint16_t>{0, 3, 8, 11}));
    EXPECT_EQ(a.Append(nullptr), 4);
    QVFieldDescriptionList target = ListOfSizes({100});
    // SetClone copies from the list it is called on into its argument, replacing the 100-byte
    // field there. Passing the list itself leaves it as it is, and null is accepted.
    a.SetClone(&target);
    EXPECT_EQ(target.GetCount(), 4);
    EXPECT_EQ(target.GetSize(), 16u);
    a.SetClone(&a);
    EXPECT_EQ(a.GetCount(), 4);
    a.SetClone(nullptr);
}

TEST(FieldDescriptionList, LoadAssignsRunningOffsetsAndPositions)
{
    QVFieldDescriptionList source;
    source.AddField(QVSystem::TypeInt32, "a", 0);
    source.AddField(QVSystem::TypeString, "b", 20);
    source.AddField(QVSystem::TypeBoolean, "c", 0);
    CMemFile file;
    // The four bytes in front make the start of the records differ from the start of the file, so
    // a returned position of 4 cannot be mistaken for 0.
    file.Write("HEAD", 4);
    EXPECT_EQ(source.Save(&file), 4u); // never loaded: appended
    EXPECT_EQ(file.GetLength(), 4u + (70 + 8) + (70 + 40) + 70);

    file.Seek(4, CFile::begin);
    QVFieldDescriptionList loaded;
    // The number of fields is not in the file, so the caller supplies it and must first seek to
    // where the records start.
    ASSERT_TRUE(loaded.Load(&file, 3));
    EXPECT_EQ(Offsets(loaded), (std::vector<uint16_t>{0, 4, 24}));
    EXPECT_EQ(loaded.GetField(1)->getID(), 1);
    // A loaded field answers with its position as identifier, but that identifier does not count
    // as assigned.
    EXPECT_FALSE(loaded.GetField(1)->getIDAssigned());

    // Unchanged or renamed: rewritten where it stands.
    loaded.GetField(0)->SetName("renamed");
    // The name has a fixed 64 bytes in the record, so renaming does not change any record's length
    // and the old place still fits.
    file.Seek(4, CFile::begin);
    EXPECT_EQ(loaded.Save(&file), 4u);
    // A value grew, or a field was added: appended at the end.
    ULONGLONG end = file.GetLength();
    // The String's values grow from 20 to 30 bytes each, so its record goes from 110 to 130 and
    // would run over the next one. The whole list moves to the end instead.
    loaded.GetField(1)->SetSize(30);
    loaded.GetField(1)->SetNoValue(nullptr);
    file.Seek(4, CFile::begin);
    EXPECT_EQ(loaded.Save(&file), end);

    QVFieldDescriptionList reloaded;
    file.Seek(4, CFile::begin);
    ASSERT_TRUE(reloaded.Load(&file, 3));
    // The old records at 4 are still intact and load again. A fourth record, even one without
    // values, needs 70 bytes more than they occupy and would overwrite the copy appended just
    // before.
    reloaded.AddField(QVSystem::TypeBoolean, "extra", 0);
    end = file.GetLength();
    file.Seek(4, CFile::begin);
    EXPECT_EQ(reloaded.Save(&file), end);
}

// The reader never creates more fields than the bytes left can hold.
TEST(FieldDescriptionList, LoadRefusesCountsBeyondTheFile)
{
    CMemFile file;
    ListOfSizes({1, 2}).Save(&file);
    // The two records take 72 + 74 = 146 bytes, too few for three heads at 210. The largest count
    // would also overflow a 32-bit product with 70, so the bound needs wider arithmetic or a
    // division.
    for (int32_t count : {3, -1, 1000000, INT32_MAX}) {
        SCOPED_TRACE(count);
        file.SeekToBegin();
        QVFieldDescriptionList list = ListOfSizes({7});
        EXPECT_FALSE(list.Load(&file, count));
        EXPECT_EQ(list.GetCount(), 1);
        // A refused load puts the file position back, so the caller can try again from the same
        // place.
        EXPECT_EQ(file.GetPosition(), 0u);
    }
}

// Each refusal of the list reader answers false, throws nothing and leaves
// the list as it was; the bound counts the value bytes of every record, not
// only the 70-byte heads.
TEST(FieldDescriptionList, EveryRefusalAnswersFalseWithoutAThrow)
{
    // One 70-byte head announcing 4-byte values that are not there.
    const Bytes head4 = Cat()({uint8_t(QVSystem::TypeInt32), 4, 0, 0, 4, 1}).padded("v", 64).bytes;
    // One Int32 field with its values, then a head whose values are cut.
    Bytes second = SavedRecord(FieldDescription(QVSystem::TypeInt32, "a", 0));
    second.insert(second.end(), head4.begin(), head4.end());
    second.insert(second.end(), {1, 2, 3});
    // 259 String fields of 255 bytes: the 259th would start beyond 16 bits.
    CMemFile wideFile;
    // The last of these would start at 258 * 255 = 65790, above the 16-bit limit of 65535,
    // although its bytes are all present.
    for (int i = 0; i < 259; ++i)
        FieldDescription(QVSystem::TypeString, "w", 255).Save(&wideFile);
    const Bytes wide = FileBytes(wideFile);

    struct Case {
        const char* what;
        Bytes bytes;
        int32_t count;
    };
    const Case cases[] = {
        {"a head whose values are not there", head4, 1},
        {"values of the second field cut", second, 2},
        {"two heads of value size 0 in one", Cat()({uint8_t(QVSystem::TypeBoolean), 0, 0, 0, 1, 1}).padded("b", 64).bytes,
         2},
        {"a negative count", head4, -1},
        {"more fields than a list holds", head4, 0x10000},
        {"offsets beyond 16 bits", wide, 259},
        {"an empty file", Bytes(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemFile file;
        QVFieldDescriptionList list = ListOfSizes({7});
        // Starting from true means that the false checked below can only come from Load.
        bool loaded = true;
        EXPECT_NO_THROW(loaded = list.Load(FileWith(file, c.bytes), c.count));
        EXPECT_FALSE(loaded);
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetField(0)->getSize(), 7);
    }
    // The same bytes with the values there load.
    CMemFile whole;
    QVFieldDescriptionList list;
    Bytes withValues = head4;
    // The added 8 zero bytes are the marker and the default, 4 each, which makes the refused head
    // a complete record.
    withValues.resize(head4.size() + 8);
    ASSERT_TRUE(list.Load(FileWith(whole, withValues), 1));
    EXPECT_EQ(list.GetField(0)->getValueSize(), 4);
    CMemFile wideAgain;
    QVFieldDescriptionList fits;
    // One field fewer puts the last offset at exactly 65535, so the same bytes load. The limit
    // lies between 258 and 259 fields.
    EXPECT_TRUE(fits.Load(FileWith(wideAgain, wide), 258));

    // A single field keeps its rule: a record cut short throws.
    CMemFile single;
    FieldDescription field(QVSystem::TypeInt16, "keep", 0);
    bool thrown = false;
    try {
        // These are the bytes that the list refused with false above. The single field throws
        // endOfFile instead and keeps its name.
        field.Load(FileWith(single, head4));
    } catch (CFileException* e) {
        thrown = e->m_cause == CFileException::endOfFile;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(field.GetName(), "keep");
}
