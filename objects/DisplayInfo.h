// Display descriptors: plain records through which callers describe what they
// show of their data. InfoField is one attribute with its name and its value
// already turned into text (numbers as the culture of the localization
// service writes them); InfoObject an object with its fields, children, style
// and a data block; InfoMapDir a map with its fields and objects; InfoLayer a
// layer with its fields and maps; InfoLayerList an array of layers. Callers
// read the public fields directly. Each descriptor owns its arrays but not
// the elements they point to (fields made by the Fill operations are released
// one by one with InfoField::Release); InfoObject owns its data block. A copy
// gets arrays of its own holding the same element pointers, its own copy of
// the data block, and the same (unowned) style.
#pragma once

#include "foundation/QVSystem.h"
#include "foundation/SemanticArrayHeader.h"
#include "platform/Array.h"
#include "platform/CString.h"

#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

class QVStyle;

class InfoField {
public:
    // Room of the name and value texts, the terminating zero included.
    static constexpr int TextSize = 260;

    // The first 259 bytes of name (never a part of a UTF-8 sequence).
    void SetName(const CStringA& name);
    // The value becomes the localized no-data text; the type stays.
    void SetNoData();
    // Each sets the type of the value and shows it as text, or the no-data
    // text when noData is set.
    void SetValue(unsigned char value, bool noData);
    void SetValue(short value, bool noData);
    void SetValue(int32_t value, bool noData);
    void SetValue(int64_t value, bool noData);
    // Widened to double first, as the runtime formats it.
    void SetValue(float value, bool noData);
    void SetValue(double value, bool noData);
    // The first 259 bytes of the text; a null text shows no data.
    void SetValue(const char* value, bool noData);
    // "1" or "0".
    void SetValue(bool value, bool noData);
    // The decimal digits of the number, whatever the culture.
    void SetDateTime(int64_t value, bool noData);
    // The header's item count; a null header shows no data.
    void SetArray(const SemanticArrayHeader* value, bool noData);
    // The value of the type code at value (1 byte, 2 int, 3 short, 4
    // double, 5 text, 6 float, 7 64-bit integer, 8 bool as one byte, 9
    // date-time as 64 bits, 10 array header in its 32 stored bytes), as the
    // value stands in an attribute record. Null shows no data under the
    // given type; a type outside 1 to 10 shows no data and keeps the type.
    void SetValue(const void* value, int type);

    // Deletes the field (null allowed) and nulls the caller's pointer.
    static void Release(InfoField*& infoField);
    // Nothing.
    void Release() {}

    int32_t id = -1;
    QVSystem::TypesEnum type = QVSystem::TypeNoData;
    int32_t groupType = 0;
    char name[TextSize] = {};
    char value[TextSize] = {};
    bool editable = false;

private:
    void SetText(const CStringW& text);
};

class InfoObject {
public:
    InfoObject();
    // The field array grows in steps of fieldsCount entries.
    explicit InfoObject(int fieldsCount);
    InfoObject(const InfoObject& other);
    InfoObject& operator=(const InfoObject& other);
    // Deletes both arrays (not the elements) and frees the data block.
    ~InfoObject();

    // Each appends a new field with name, id, groupType and editable,
    // showing the value (or no data).
    void FillNoData(const CStringA& name, int32_t id, int groupType, bool editable);
    void FillByte(const CStringA& name, unsigned char value, int32_t id, int groupType, bool editable);
    void FillShort(const CStringA& name, short value, int32_t id, int groupType, bool editable);
    void FillLong(const CStringA& name, int32_t value, int32_t id, int groupType, bool editable);
    void FillLongLong(const CStringA& name, int64_t value, int32_t id, int groupType, bool editable);
    void FillFloat(const CStringA& name, float value, int32_t id, int groupType, bool editable);
    void FillDouble(const CStringA& name, double value, int32_t id, int groupType, bool editable);
    void FillString(const CStringA& name, const char* value, int32_t id, int groupType, bool editable);
    void FillBoolean(const CStringA& name, bool value, int32_t id, int groupType, bool editable);
    void FillDateTime(const CStringA& name, int64_t value, int32_t id, int groupType, bool editable);
    void FillArray(const CStringA& name, const SemanticArrayHeader* value, int32_t id, int groupType,
                   bool editable);
    void Fill(const CStringA& name, const void* value, int32_t id, int type, int groupType, bool editable);
    // Appends a field without a value text and makes value the object's
    // style (not owned; it replaces an earlier one).
    void FillStyle(const CStringA& name, QVStyle* value, int32_t id, int groupType, bool editable);
    // The data block becomes a copy of size bytes of data (none for null or
    // size 0); the earlier block is freed.
    void FillData(const void* data, unsigned short size);

    // Empties the object's field array without deleting the fields.
    static void Release(InfoObject*& infoObj);

    int64_t id = -1;
    int32_t subID = -1;
    QVStyle* style = nullptr;
    CArray<InfoField*>* fields;
    CArray<InfoObject*>* children;
    // A C-heap block and its size in bytes.
    void* data = nullptr;
    unsigned short dataSize = 0;
};

// What a map and a layer descriptor share: identifier, name, a tag stored
// for the caller, and the fields.
class InfoNamedEntry {
public:
    // The first 259 bytes of name.
    void SetName(const CStringA& name);

    int32_t id = -1;
    char name[InfoField::TextSize] = {};
    int32_t tag = 0;
    CArray<InfoField*>* fields;

protected:
    InfoNamedEntry();
    InfoNamedEntry(const InfoNamedEntry& other);
    InfoNamedEntry& operator=(const InfoNamedEntry& other);
    // Deletes the field array (not its elements).
    ~InfoNamedEntry();
};

class InfoMapDir : public InfoNamedEntry {
public:
    InfoMapDir();
    InfoMapDir(const InfoMapDir& other);
    InfoMapDir& operator=(const InfoMapDir& other);
    ~InfoMapDir();

    // Appends a new text field (groupType 0, not editable).
    void FillString(const CStringA& name, const char* value, int32_t id);
    // Empties the map's field array without deleting the fields.
    static void Release(InfoMapDir*& infoMap);

    CArray<InfoObject*>* objects;
};

class InfoLayer : public InfoNamedEntry {
public:
    InfoLayer();
    InfoLayer(const InfoLayer& other);
    InfoLayer& operator=(const InfoLayer& other);
    // Deletes the map array too (a released layer has none).
    ~InfoLayer();

    // Empties the layer's map array, deletes it and leaves maps null.
    static void Release(InfoLayer*& infoObj);

    CArray<InfoMapDir*>* maps;
};

class InfoLayerList : public CArray<InfoLayer*> {};

} // namespace Quorvane::Telvix::Core::Strakon
