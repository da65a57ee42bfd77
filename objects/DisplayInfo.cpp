/*
 * Turns typed values into display text and collects the resulting fields in descriptors for
 * objects, maps and layers. A Fill operation has AppendField create and append the field, then
 * calls the setter that matches the value; the setter records the type, formats the value and
 * passes the text to CopyText, which fits it into a fixed-size buffer. Numbers go through the
 * current culture, while date-times and booleans do not. Copying a descriptor goes through
 * CopyArray, which duplicates the array of pointers but not the elements, so several descriptors
 * can refer to the same field and whoever releases it must know that no other still uses it.
 */
#include "objects/DisplayInfo.h"

#include "platform/Localization.h"
#include "platform/NumberFormat.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// Copies at most TextSize - 1 bytes of text into a zero-filled field,
// backing off so that no UTF-8 sequence is cut in two.
void CopyText(char (&field)[InfoField::TextSize], std::string_view text)
{
    // Clearing the whole field first removes the rest of a longer earlier text and supplies the
    // terminating zero, as at most TextSize - 1 bytes follow. For the same reason text must not
    // point into field.
    std::memset(field, 0, sizeof field);
    size_t n = text.size();
    // When the text is too long, text[n] is the first byte left out; if it continues a sequence, n
    // moves back to that sequence's lead byte, which is then left out too. With 300 bytes and a
    // three-byte character at 258 to 260, n starts at 259, text[259] is a continuation byte, and
    // 258 bytes are copied.
    if (n >= sizeof field) {
        n = sizeof field - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(field, text.data(), n);
}

// Looked up again for each value, so a change of culture affects fields filled later, while texts
// already stored stay as they are.
const NumberFormatInfo& CultureFormat() { return LocalizationManager::Instance().Culture().NumberFormat; }

template <class T>
T ReadValue(const void* at)
{
    // Copying the bytes avoids a cast that would require at to be aligned for T; sizeof(T) bytes
    // must be readable there.
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T>
void CopyArray(CArray<T>*& target, const CArray<T>* source)
{
    // A null source makes the target null rather than empty, so a copy keeps the difference
    // between a missing array and one without elements.
    if (!source) {
        delete target;
        target = nullptr;
        return;
    }
    if (!target)
        target = new CArray<T>();
    target->Copy(*source);
}

// A new field with its name and bookkeeping, appended to the array (made
// when a released descriptor has none).
InfoField* AppendField(CArray<InfoField*>*& fields, const CStringA& name, int32_t id, int groupType, bool editable)
{
    // The unique_ptr frees the field if creating the array or adding to it throws; ownership is
    // given up only once the array holds the pointer.
    auto field = std::make_unique<InfoField>();
    field->id = id;
    field->groupType = groupType;
    field->editable = editable;
    field->SetName(name);
    if (!fields)
        fields = new CArray<InfoField*>();
    fields->Add(field.get());
    return field.release();
}

} // namespace

// ---- InfoField

void InfoField::SetName(const CStringA& text) { CopyText(name, text.view()); }

void InfoField::SetText(const CStringW& text)
{
    // Conversion comes before cutting, so the size limit counts bytes of the narrow text, not wide
    // characters.
    const CStringA narrow(text);
    CopyText(value, narrow.view());
}

void InfoField::SetNoData() { SetText(LocalizationManager::Instance().GetResourceString(L"noData")); }

void InfoField::SetValue(unsigned char v, bool noData)
{
    // The type is set even when there is no data, so a reader can still tell what kind of value is
    // absent. The other typed setters do the same.
    type = QVSystem::TypeByte;
    noData ? SetNoData() : SetText(platform::FormatInteger(v, CultureFormat()));
}

void InfoField::SetValue(short v, bool noData)
{
    type = QVSystem::TypeInt16;
    noData ? SetNoData() : SetText(platform::FormatInteger(v, CultureFormat()));
}

void InfoField::SetValue(int32_t v, bool noData)
{
    type = QVSystem::TypeInt32;
    noData ? SetNoData() : SetText(platform::FormatInteger(v, CultureFormat()));
}

void InfoField::SetValue(int64_t v, bool noData)
{
    type = QVSystem::TypeInt64;
    noData ? SetNoData() : SetText(platform::FormatInteger(v, CultureFormat()));
}

void InfoField::SetValue(float v, bool noData)
{
    type = QVSystem::TypeSingle;
    noData ? SetNoData() : SetText(platform::FormatDouble(double(v), CultureFormat()));
}

void InfoField::SetValue(double v, bool noData)
{
    type = QVSystem::TypeDouble;
    noData ? SetNoData() : SetText(platform::FormatDouble(v, CultureFormat()));
}

void InfoField::SetValue(const char* v, bool noData)
{
    type = QVSystem::TypeString;
    // The scan stops at TextSize, not TextSize - 1, so that CopyText can see that a long text does
    // not fit. Limited to 259 bytes, the view would seem to fit and a character cut at its end
    // would go unnoticed.
    if (noData || !v)
        SetNoData();
    else
        CopyText(value, std::string_view(v, strnlen(v, TextSize)));
}

void InfoField::SetValue(bool v, bool noData)
{
    type = QVSystem::TypeBoolean;
    noData ? SetNoData() : CopyText(value, v ? "1" : "0");
}

void InfoField::SetDateTime(int64_t v, bool noData)
{
    type = QVSystem::TypeDateTime;
    if (noData) {
        SetNoData();
        return;
    }
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
    // cannot run out of room. to_chars writes no terminating zero, hence the length taken from its
    // end pointer.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    CopyText(value, std::string_view(digits, size_t(end - digits)));
}

void InfoField::SetArray(const SemanticArrayHeader* header, bool noData)
{
    type = QVSystem::TypeArray;
    if (noData || !header)
        SetNoData();
    else
        SetText(platform::FormatInteger(header->numberItems, CultureFormat()));
}

void InfoField::SetValue(const void* v, int typeCode)
{
    // Checked before the null test, so an unknown code never reaches type: code 11 leaves the type
    // as it was, whereas code 2 with a null v sets TypeInt32. It also leaves TypeArray as the one
    // code for the default branch below.
    if (typeCode < QVSystem::TypeByte || typeCode > QVSystem::TypeArray) {
        SetNoData();
        return;
    }
    if (!v) {
        type = QVSystem::TypesEnum(typeCode);
        SetNoData();
        return;
    }
    // The type given to ReadValue selects the SetValue overload, and that overload sets the
    // field's type; a wrong one here would both misread the bytes and mislabel the field.
    switch (typeCode) {
    case QVSystem::TypeByte:
        SetValue(ReadValue<unsigned char>(v), false);
        break;
    case QVSystem::TypeInt32:
        SetValue(ReadValue<int32_t>(v), false);
        break;
    case QVSystem::TypeInt16:
        SetValue(ReadValue<short>(v), false);
        break;
    case QVSystem::TypeDouble:
        SetValue(ReadValue<double>(v), false);
        break;
    case QVSystem::TypeString:
        SetValue(static_cast<const char*>(v), false);
        break;
    case QVSystem::TypeSingle:
        SetValue(ReadValue<float>(v), false);
        break;
    case QVSystem::TypeInt64:
        SetValue(ReadValue<int64_t>(v), false);
        break;
    case QVSystem::TypeBoolean:
        // Read as a byte because a bool may only hold 0 or 1; any nonzero byte, such as 2, shows
        // "1".
        SetValue(ReadValue<unsigned char>(v) != 0, false);
        break;
    case QVSystem::TypeDateTime:
        SetDateTime(ReadValue<int64_t>(v), false);
        break;
    default: {
        // The stored bytes are loaded into a local header, which need only live for this call
        // because SetArray keeps just the text of the item count.
        SemanticArrayHeader header;
        header.Load(v);
        SetArray(&header, false);
        break;
    }
    }
}

void InfoField::Release(InfoField*& infoField)
{
    delete infoField;
    infoField = nullptr;
}

// ---- InfoObject

InfoObject::InfoObject() : fields(new CArray<InfoField*>()), children(new CArray<InfoObject*>()) {}

InfoObject::InfoObject(int fieldsCount) : InfoObject() { fields->SetSize(0, fieldsCount); }

// Delegating first gives the assignment valid arrays to fill, and since the object then counts as
// constructed, its destructor cleans up if the assignment throws.
InfoObject::InfoObject(const InfoObject& other) : InfoObject() { *this = other; }

InfoObject& InfoObject::operator=(const InfoObject& other)
{
    if (this == &other)
        return *this;
    // Done first because a failed allocation in FillData throws before anything in this object has
    // changed.
    FillData(other.data, other.dataSize);
    id = other.id;
    subID = other.subID;
    style = other.style;
    CopyArray(fields, other.fields);
    CopyArray(children, other.children);
    return *this;
}

InfoObject::~InfoObject()
{
    delete fields;
    delete children;
    // The block comes from malloc in FillData, so it must go back through free, not delete.
    std::free(data);
}

void InfoObject::FillNoData(const CStringA& name, int32_t fieldId, int groupType, bool editable)
{
    // SetNoData leaves the type alone, so the new field keeps its initial TypeNoData.
    AppendField(fields, name, fieldId, groupType, editable)->SetNoData();
}

void InfoObject::FillByte(const CStringA& name, unsigned char v, int32_t fieldId, int groupType, bool editable)
{
    // The declared type of v picks the overload, here and in the similar methods below; changing a
    // parameter's type would change the type recorded in the field.
    AppendField(fields, name, fieldId, groupType, editable)->SetValue(v, false);
}

void InfoObject::FillShort(const CStringA& name, short v, int32_t fieldId, int groupType, bool editable)
{
    AppendField(fields, name, fieldId, groupType, editable)->SetValue(v, false);
}

void InfoObject::FillLong(const CStringA& name, int32_t v, int32_t fieldId, int groupType, bool editable)
{
    AppendField(fields, name, fieldId, groupType, editable)->SetValue(v, false);
}

void InfoObject::FillLongLong(const CStringA& name, int64_t v, int32_t fieldId, int groupType, bool editable)
{
    AppendField(fields, name, fieldId, groupType, editable)->SetValue(v, false);
}

void InfoObject::FillFloat(const CStringA& name, float v, int32_t fieldId, int groupType, bool editable)
{
    AppendField(fields, name, fieldId, groupType, editable)->SetValue(v, false);
}

void InfoObject::FillDouble(const CStringA& name, double v, int32_t fieldId, int groupType, bool editable)
{
    AppendField(fields, name, fieldId, groupType, editable)->SetValue(v, false);
}

void InfoObject::FillString(const CStringA& name, const char* v, int32_t fieldId, int groupType, bool editable)
{
    AppendField(fields, name, fieldId, groupType, editable)->SetValue(v, false);
}

void InfoObject::FillBoolean(const CStringA& name, bool v, int32_t fieldId, int groupType, bool editable)
{
    AppendField(fields, name, fieldId, groupType, editable)->SetValue(v, false);
}

void InfoObject::FillDateTime(const CStringA& name, int64_t v, int32_t fieldId, int groupType, bool editable)
{
    // Needs its own setter: SetValue with an int64_t would record TypeInt64 and format the number
    // by culture.
    AppendField(fields, name, fieldId, groupType, editable)->SetDateTime(v, false);
}

void InfoObject::FillArray(const CStringA& name, const SemanticArrayHeader* v, int32_t fieldId, int groupType,
                           bool editable)
{
    AppendField(fields, name, fieldId, groupType, editable)->SetArray(v, false);
}

void InfoObject::Fill(const CStringA& name, const void* v, int32_t fieldId, int typeCode, int groupType,
                      bool editable)
{
    // The type code stands between the id and groupType in the parameter list; all three are
    // integers, so swapped arguments compile without an error.
    AppendField(fields, name, fieldId, groupType, editable)->SetValue(v, typeCode);
}

void InfoObject::FillStyle(const CStringA& name, QVStyle* v, int32_t fieldId, int groupType, bool editable)
{
    // No setter is called, so the field's value stays empty and its type TypeNoData; the style
    // itself is held by the object, not by the field.
    AppendField(fields, name, fieldId, groupType, editable);
    style = v;
}

void InfoObject::FillData(const void* block, unsigned short size)
{
    // The new block is complete before the old one is freed, so block may point into the current
    // data, and a failed allocation leaves the object unchanged.
    void* copy = nullptr;
    if (block && size > 0) {
        copy = std::malloc(size);
        if (!copy)
            throw std::bad_alloc();
        std::memcpy(copy, block, size);
    }
    std::free(data);
    data = copy;
    // Keeps data and dataSize in step: the size is 0 exactly when the pointer is null.
    dataSize = copy ? size : 0;
}

void InfoObject::Release(InfoObject*& infoObj)
{
    // The object and the caller's pointer remain valid, as do children, style and data. Field
    // pointers still needed for InfoField::Release must be saved beforehand, since the array
    // forgets them here.
    if (infoObj && infoObj->fields)
        infoObj->fields->RemoveAll();
}

// ---- InfoNamedEntry, InfoMapDir, InfoLayer

InfoNamedEntry::InfoNamedEntry() : fields(new CArray<InfoField*>()) {}

InfoNamedEntry::InfoNamedEntry(const InfoNamedEntry& other) : InfoNamedEntry() { *this = other; }

InfoNamedEntry& InfoNamedEntry::operator=(const InfoNamedEntry& other)
{
    if (this != &other) {
        id = other.id;
        std::memcpy(name, other.name, sizeof name);
        tag = other.tag;
        CopyArray(fields, other.fields);
    }
    return *this;
}

InfoNamedEntry::~InfoNamedEntry() { delete fields; }

void InfoNamedEntry::SetName(const CStringA& text) { CopyText(name, text.view()); }

InfoMapDir::InfoMapDir() : objects(new CArray<InfoObject*>()) {}

// The base copies the fields; objects starts null so that CopyArray makes a new array, or leaves
// it null when the source has none.
InfoMapDir::InfoMapDir(const InfoMapDir& other) : InfoNamedEntry(other), objects(nullptr)
{
    CopyArray(objects, other.objects);
}

InfoMapDir& InfoMapDir::operator=(const InfoMapDir& other)
{
    InfoNamedEntry::operator=(other);
    CopyArray(objects, other.objects);
    return *this;
}

InfoMapDir::~InfoMapDir() { delete objects; }

void InfoMapDir::FillString(const CStringA& fieldName, const char* v, int32_t fieldId)
{
    AppendField(fields, fieldName, fieldId, 0, false)->SetValue(v, false);
}

void InfoMapDir::Release(InfoMapDir*& infoMap)
{
    if (infoMap && infoMap->fields)
        infoMap->fields->RemoveAll();
}

InfoLayer::InfoLayer() : maps(new CArray<InfoMapDir*>()) {}

// Copying a layer whose maps were released gives a layer with null maps as well, so readers of
// maps must allow for null.
InfoLayer::InfoLayer(const InfoLayer& other) : InfoNamedEntry(other), maps(nullptr) { CopyArray(maps, other.maps); }

InfoLayer& InfoLayer::operator=(const InfoLayer& other)
{
    InfoNamedEntry::operator=(other);
    CopyArray(maps, other.maps);
    return *this;
}

InfoLayer::~InfoLayer() { delete maps; }

void InfoLayer::Release(InfoLayer*& infoObj)
{
    // A second call on the same layer stops here because the first one nulled maps. The layer
    // itself, its fields and the map descriptors are not deleted.
    if (!infoObj || !infoObj->maps)
        return;
    infoObj->maps->RemoveAll();
    delete infoObj->maps;
    infoObj->maps = nullptr;
}

} // namespace Quorvane::Telvix::Core::Strakon
