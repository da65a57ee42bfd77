// Display descriptors: value texts as the runtime writes them under the
// current culture, no-data texts, cut names, the fill operations, releases
// and copies (each with arrays of its own).
#include "objects/DisplayInfo.h"

#include "platform/Localization.h"
#include "styles/QVPen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// Sets a culture for one test and restores the invariant one.
class Culture {
public:
    // The culture goes into the shared LocalizationManager instance. A field holds finished text,
    // so this object must exist before the SetValue call whose text it is to affect.
    explicit Culture(const wchar_t* decimal, const wchar_t* negative = L"-")
    {
        CultureInfo culture;
        culture.Name = L"test";
        culture.NumberFormat.NumberDecimalSeparator = decimal;
        culture.NumberFormat.NegativeSign = negative;
        culture.NumberFormat.NaNSymbol = L"keine Zahl";
        LocalizationManager::Instance().SetCulture(culture);
    }
    // Runs on every way out of the test, also after the early return of a failed ASSERT, so later
    // tests get "2.5" again and not "2,5".
    ~Culture() { LocalizationManager::Instance().Reset(); }
};

// Release takes the pointer by reference and nulls it, so the array keeps its size but holds null
// elements afterwards. Any other array with the same pointers must not be read or released after
// this.
void FreeFields(CArray<InfoField*>* fields)
{
    for (INT_PTR i = 0; i < fields->GetSize(); ++i)
        InfoField::Release(fields->ElementAt(i));
}

TEST(InfoField, DefaultsAndTheValueTextsOfEachType)
{
    InfoField f;
    EXPECT_EQ(f.id, -1);
    EXPECT_EQ(f.type, QVSystem::TypeNoData);
    EXPECT_EQ(f.groupType, 0);
    EXPECT_STREQ(f.name, "");
    EXPECT_FALSE(f.editable);

    // The casts pick the overload and with it the type code: a plain 200 is an int and would be
    // stored as TypeInt32.
    f.SetValue((unsigned char)200, false);
    EXPECT_EQ(f.type, QVSystem::TypeByte);
    EXPECT_STREQ(f.value, "200");
    f.SetValue(short(-32768), false);
    EXPECT_EQ(f.type, QVSystem::TypeInt16);
    EXPECT_STREQ(f.value, "-32768");
    f.SetValue(int32_t(2147483647), false);
    EXPECT_EQ(f.type, QVSystem::TypeInt32);
    EXPECT_STREQ(f.value, "2147483647");
    f.SetValue(int64_t(-9000000000), false);
    EXPECT_EQ(f.type, QVSystem::TypeInt64);
    EXPECT_STREQ(f.value, "-9000000000");
    // The float is widened to double before it is written with 15 significant digits, so the
    // nearest float to 0.1 shows its tail: 0.100000001490116.
    f.SetValue(0.1f, false);
    EXPECT_EQ(f.type, QVSystem::TypeSingle);
    EXPECT_STREQ(f.value, "0.100000001490116");
    // 1e15 needs 16 digits, one more than the 15 available, so the text changes to the exponent
    // form.
    f.SetValue(1e15, false);
    EXPECT_EQ(f.type, QVSystem::TypeDouble);
    EXPECT_STREQ(f.value, "1E+15");
    f.SetValue(-std::numeric_limits<double>::infinity(), false);
    EXPECT_STREQ(f.value, "-Infinity");
    f.SetValue("text", false);
    EXPECT_EQ(f.type, QVSystem::TypeString);
    EXPECT_STREQ(f.value, "text");
    f.SetValue(true, false);
    EXPECT_EQ(f.type, QVSystem::TypeBoolean);
    EXPECT_STREQ(f.value, "1");
    f.SetValue(false, false);
    EXPECT_STREQ(f.value, "0");
    // Date-times have a method of their own because an int64_t passed to SetValue becomes
    // TypeInt64. The number is written as it is, not as a calendar date.
    f.SetDateTime(638000000000000000, false);
    EXPECT_EQ(f.type, QVSystem::TypeDateTime);
    EXPECT_STREQ(f.value, "638000000000000000");
    // The text of an array is the header's second argument, 12, and not the 4 after it.
    SemanticArrayHeader header(QVSystem::TypeDouble, 12, 4);
    f.SetArray(&header, false);
    EXPECT_EQ(f.type, QVSystem::TypeArray);
    EXPECT_STREQ(f.value, "12");
}

TEST(InfoField, NumbersFollowTheCultureExceptDateTimes)
{
    Culture comma(L",", L"~");
    InfoField f;
    f.SetValue(3.5, false);
    EXPECT_STREQ(f.value, "3,5");
    // The sign and the separator are both replaced. 2.25 is exact in binary, so widening the float
    // adds no digits.
    f.SetValue(-2.25f, false);
    EXPECT_STREQ(f.value, "~2,25");
    f.SetValue(std::numeric_limits<double>::quiet_NaN(), false);
    EXPECT_STREQ(f.value, "keine Zahl");
    f.SetValue(short(-5), false);
    EXPECT_STREQ(f.value, "~5");
    // The culture is still active here, yet the sign is "-" and not "~": date-time numbers are
    // written independently of it.
    f.SetDateTime(-1, false);
    EXPECT_STREQ(f.value, "-1");
}

TEST(InfoField, NoDataShowsTheLocalizedText)
{
    InfoField f;
    // The second argument wins over the value, but the type is still taken from the overload.
    f.SetValue(true, true);
    EXPECT_EQ(f.type, QVSystem::TypeBoolean);
    EXPECT_STREQ(f.value, "NoData");
    // Gives the field a real value and a different type first, so that SetNoData has a text to
    // replace and a type to keep.
    f.SetValue(7, false);
    f.SetNoData(); // the type stays
    EXPECT_EQ(f.type, QVSystem::TypeInt32);
    EXPECT_STREQ(f.value, "NoData");
    // A null pointer counts as no data even though the flag says false; the same holds for strings
    // below.
    f.SetArray(nullptr, false);
    EXPECT_EQ(f.type, QVSystem::TypeArray);
    EXPECT_STREQ(f.value, "NoData");
    f.SetValue(static_cast<const char*>(nullptr), false);
    EXPECT_EQ(f.type, QVSystem::TypeString);
    EXPECT_STREQ(f.value, "NoData");
    f.SetDateTime(5, true);
    EXPECT_EQ(f.type, QVSystem::TypeDateTime);
    EXPECT_STREQ(f.value, "NoData");
}

TEST(InfoField, ValuesByTypeCode)
{
    const unsigned char byte = 7;
    const int32_t i32 = -42;
    const short i16 = 300;
    const double d = 2.5;
    const float f32 = 0.25f;
    const int64_t i64 = 1234567890123;
    // Any nonzero byte counts as true, so 2 is shown as "1".
    const unsigned char flag = 2;
    const int64_t when = -3;
    // An array field holds its header's stored form.
    unsigned char header[SemanticArrayHeader::ThisSize];
    SemanticArrayHeader(QVSystem::TypeInt32, 99, 10).Save(header);
    struct Case {
        const void* value;
        int type;
        const char* text;
    } cases[] = {
        {&byte, 1, "7"}, {&i32, 2, "-42"}, {&i16, 3, "300"}, {&d, 4, "2.5"}, {"abc", 5, "abc"},
        {&f32, 6, "0.25"}, {&i64, 7, "1234567890123"}, {&flag, 8, "1"}, {&when, 9, "-3"}, {header, 10, "99"},
    };
    for (const Case& c : cases) {
        InfoField f;
        // The pointer carries no type, so the code alone decides how the bytes are read. Each
        // value must therefore have exactly the width of its code, as the short 300 has for code
        // 3.
        f.SetValue(c.value, c.type);
        EXPECT_EQ(f.type, c.type);
        EXPECT_STREQ(f.value, c.text) << c.type;
        // With a null pointer the code is still stored, and only the text falls back to no data.
        f.SetValue(static_cast<const void*>(nullptr), c.type);
        EXPECT_EQ(f.type, c.type);
        EXPECT_STREQ(f.value, "NoData");
    }
    // Outside 1 to 10: no data, the type kept.
    InfoField f;
    // Starts from a valid Int32 so the loop can tell a kept type from one overwritten with 0, 11
    // or -1.
    f.SetValue(&i32, 2);
    for (int type : {0, 11, -1}) {
        f.SetValue(&i32, type);
        EXPECT_EQ(f.type, QVSystem::TypeInt32);
        EXPECT_STREQ(f.value, "NoData");
    }
}

TEST(InfoField, TextsAreCutTo259Bytes)
{
    InfoField f;
    const std::string longName(300, 'n');
    f.SetName(CStringA(longName.c_str()));
    EXPECT_EQ(std::strlen(f.name), 259u);
    EXPECT_EQ(std::string(f.name), longName.substr(0, 259));
    f.SetValue(longName.c_str(), false);
    EXPECT_EQ(std::strlen(f.value), 259u);
    // A two-byte character across the cut is dropped whole.
    const std::string accented = std::string(258, 'a') + "\xC3\xA9" + "z";
    // The character takes bytes 259 and 260. A plain cut at 259 would leave a lone \xC3, which is
    // invalid UTF-8, so the text ends after the 258 letters.
    f.SetName(CStringA(accented.c_str()));
    EXPECT_EQ(std::string(f.name), std::string(258, 'a'));
    f.SetName("short");
    EXPECT_STREQ(f.name, "short");
    // "short" and its terminator fill indexes 0 to 5. Index 6 held an 'a' of the previous name, so
    // a zero there shows that old bytes do not remain.
    EXPECT_EQ(f.name[6], '\0'); // the rest is cleared
}

TEST(InfoField, ReleaseNullsThePointer)
{
    InfoField* f = new InfoField();
    f->Release(); // the member form does nothing
    InfoField::Release(f);
    EXPECT_EQ(f, nullptr);
    // The pointer is null by now, so a repeated release must be accepted.
    InfoField::Release(f);
    EXPECT_EQ(f, nullptr);
}

TEST(InfoObject, FillAppendsFields)
{
    InfoObject o;
    EXPECT_EQ(o.id, -1);
    EXPECT_EQ(o.subID, -1);
    EXPECT_EQ(o.style, nullptr);
    EXPECT_EQ(o.data, nullptr);
    ASSERT_NE(o.fields, nullptr);
    ASSERT_NE(o.children, nullptr);

    o.FillNoData("empty", 1, 16, true);
    o.FillByte("byte", 9, 2, 0, false);
    o.FillShort("short", -9, 3, 0, false);
    o.FillLong("long", 123456, 4, 0, false);
    // The cast comes before the shift, since shifting a 32-bit int by 40 is undefined. The result
    // is 1099511627776.
    o.FillLongLong("longlong", int64_t(1) << 40, 5, 0, false);
    o.FillFloat("float", 1.5f, 6, 0, false);
    o.FillDouble("double", 1.0 / 3.0, 7, 0, false);
    o.FillString("string", "s", 8, 0, false);
    o.FillBoolean("bool", false, 9, 0, false);
    o.FillDateTime("date", 42, 10, 0, false);
    const SemanticArrayHeader header(QVSystem::TypeByte, 3, 3);
    o.FillArray("array", &header, 11, 0, false);
    const double value = -0.5;
    // The general form takes the type code before the group type, so 4 is the group and TypeDouble
    // the type; both are checked below.
    o.Fill("any", &value, 12, QVSystem::TypeDouble, 4, true);
    const char* texts[] = {"NoData", "9", "-9", "123456", "1099511627776", "1.5", "0.333333333333333",
                           "s", "0", "42", "3", "-0.5"};
    ASSERT_EQ(o.fields->GetSize(), 12);
    for (int i = 0; i < 12; ++i) {
        const InfoField* f = (*o.fields)[i];
        EXPECT_EQ(f->id, i + 1);
        EXPECT_STREQ(f->value, texts[i]) << i;
    }
    EXPECT_STREQ((*o.fields)[0]->name, "empty");
    EXPECT_EQ((*o.fields)[0]->groupType, 16);
    EXPECT_TRUE((*o.fields)[0]->editable);
    EXPECT_EQ((*o.fields)[0]->type, QVSystem::TypeNoData);
    EXPECT_EQ((*o.fields)[11]->groupType, 4);
    EXPECT_EQ((*o.fields)[11]->type, QVSystem::TypeDouble);

    // Release empties the array; the fields stay the caller's.
    CArray<InfoField*> kept;
    // Saves the pointers first, because after Release the object no longer refers to its fields
    // and they could not be freed.
    kept.Copy(*o.fields);
    // An object on the stack works here because this Release neither deletes the object nor nulls
    // the pointer, unlike InfoField::Release.
    InfoObject* self = &o;
    InfoObject::Release(self);
    EXPECT_EQ(self, &o);
    EXPECT_EQ(o.fields->GetSize(), 0);
    EXPECT_STREQ(kept[1]->value, "9");
    FreeFields(&kept);
}

TEST(InfoObject, StyleAndDataBlock)
{
    QVPen first, second;
    InfoObject o;
    // Each call appends a field, while the object has a single style pointer that the last call
    // sets. The pens are only pointed to and must outlive their use.
    o.FillStyle("pen", &first, 1, 0, false);
    o.FillStyle("pen 2", &second, 2, 0, false);
    EXPECT_EQ(o.style, &second);
    ASSERT_EQ(o.fields->GetSize(), 2);
    EXPECT_STREQ((*o.fields)[1]->name, "pen 2");
    EXPECT_STREQ((*o.fields)[1]->value, "");

    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    o.FillData(bytes, 5);
    ASSERT_NE(o.data, nullptr);
    EXPECT_NE(o.data, static_cast<const void*>(bytes));
    EXPECT_EQ(o.dataSize, 5);
    EXPECT_EQ(std::memcmp(o.data, bytes, 5), 0);
    o.FillData(bytes, 0);
    EXPECT_EQ(o.data, nullptr);
    EXPECT_EQ(o.dataSize, 0);
    // Stores a block again so the null call below has something to drop; a null source clears the
    // data even with a size of 2.
    o.FillData(bytes, 2);
    o.FillData(nullptr, 2);
    EXPECT_EQ(o.data, nullptr);
    FreeFields(o.fields);
}

TEST(InfoObject, CopiesHaveArraysAndDataOfTheirOwn)
{
    QVPen pen;
    auto child = std::make_unique<InfoObject>();
    auto original = std::make_unique<InfoObject>(5);
    original->id = 77;
    original->FillLong("n", 1, 1, 0, false);
    original->FillStyle("pen", &pen, 2, 0, false);
    original->children->Add(child.get());
    const char block[] = "payload";
    // sizeof counts the terminating zero, so 8 bytes are stored and the copy can be compared as a
    // string.
    original->FillData(block, sizeof block);

    InfoObject copy(*original);
    EXPECT_EQ(copy.id, 77);
    EXPECT_EQ(copy.style, &pen);
    EXPECT_NE(copy.fields, original->fields);
    ASSERT_EQ(copy.fields->GetSize(), 2);
    EXPECT_EQ((*copy.fields)[0], (*original->fields)[0]); // the same elements
    ASSERT_EQ(copy.children->GetSize(), 1);
    EXPECT_EQ((*copy.children)[0], child.get());
    ASSERT_NE(copy.data, original->data);
    EXPECT_STREQ(static_cast<const char*>(copy.data), "payload");

    InfoObject assigned;
    // The target already owns a 3-byte block, so the assignment has to replace a block of another
    // size.
    assigned.FillData(block, 3);
    assigned = copy;
    EXPECT_EQ(assigned.dataSize, sizeof block);
    EXPECT_NE(assigned.data, copy.data);
    // Self-assignment must not free the arrays before reading from them.
    assigned = assigned;
    EXPECT_EQ(assigned.fields->GetSize(), 2);

    // Both copies go away on their own; the fields are released once.
    CArray<InfoField*> fields;
    fields.Copy(*original->fields);
    original.reset();
    EXPECT_EQ(copy.fields->GetSize(), 2);
    // copy and assigned still hold these pointers, so their elements must not be read from here
    // on.
    FreeFields(&fields);

    // The field array grows in steps of the constructor's count.
    InfoObject stepped(5);
    stepped.FillNoData("a", 0, 0, false);
    // The first append reserves room for five pointers. The four that follow fit in it, so the
    // address must not change.
    const void* storage = stepped.fields->GetData();
    for (int i = 1; i < 5; ++i)
        stepped.FillNoData("a", i, 0, false);
    EXPECT_EQ(stepped.fields->GetData(), storage);
    FreeFields(stepped.fields);
}

TEST(InfoMapDir, FieldsObjectsAndRelease)
{
    InfoMapDir map;
    EXPECT_EQ(map.id, -1);
    EXPECT_EQ(map.tag, 0);
    map.SetName(CStringA(std::string(280, 'm').c_str()));
    EXPECT_EQ(std::strlen(map.name), 259u);
    // This form takes no group type or editable flag; the field gets 0 and false.
    map.FillString("owner", "someone", 5);
    ASSERT_EQ(map.fields->GetSize(), 1);
    const InfoField* f = (*map.fields)[0];
    EXPECT_EQ(f->id, 5);
    EXPECT_EQ(f->type, QVSystem::TypeString);
    EXPECT_EQ(f->groupType, 0);
    EXPECT_FALSE(f->editable);
    EXPECT_STREQ(f->value, "someone");

    InfoObject object;
    map.objects->Add(&object);
    InfoMapDir copy(map);
    EXPECT_NE(copy.fields, map.fields);
    EXPECT_EQ((*copy.objects)[0], &object);
    EXPECT_EQ(std::strlen(copy.name), 259u);

    CArray<InfoField*> fields;
    fields.Copy(*map.fields);
    InfoMapDir* p = &map;
    // Only the field array is emptied. The object array keeps its entry, and the fields themselves
    // stay alive until FreeFields.
    InfoMapDir::Release(p);
    EXPECT_EQ(map.fields->GetSize(), 0);
    EXPECT_EQ(map.objects->GetSize(), 1);
    FreeFields(&fields);
}

TEST(InfoLayer, ReleaseDropsTheMapArrayAndTheDestructorAcceptsThat)
{
    InfoMapDir map;
    auto layer = std::make_unique<InfoLayer>();
    EXPECT_EQ(layer->id, -1);
    layer->SetName("roads");
    EXPECT_STREQ(layer->name, "roads");
    layer->maps->Add(&map);

    InfoLayer copy(*layer);
    ASSERT_NE(copy.maps, nullptr);
    EXPECT_NE(copy.maps, layer->maps);
    EXPECT_EQ((*copy.maps)[0], &map);

    InfoLayer* p = layer.get();
    InfoLayer::Release(p);
    // Unlike the other Release forms, this one removes the array itself, so maps must be checked
    // for null afterwards.
    EXPECT_EQ(layer->maps, nullptr);
    InfoLayer::Release(p); // again: nothing left to release
    InfoLayer released(*layer);
    EXPECT_EQ(released.maps, nullptr);
    // copy had an array of its own until now; assigning from a released layer must leave it null
    // as well.
    copy = *layer;
    EXPECT_EQ(copy.maps, nullptr);
    // Destroys the layer while maps is null, which the destructor has to tolerate.
    layer.reset();

    InfoLayerList list;
    EXPECT_EQ(list.GetSize(), 0);
    InfoLayer kept;
    EXPECT_EQ(list.Add(&kept), 0);
    EXPECT_EQ(list[0], &kept);
}

} // namespace
