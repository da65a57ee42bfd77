// The attribute schema: FieldDescription (one typed, named field with its
// offset in the record, no-value marker and default value) and
// QVFieldDescriptionList (the ordered fields of a record, which assigns
// offsets and identifiers). Both have a binary record; the caller positions
// the file and keeps the number of fields.
#pragma once

#include "foundation/QVSystem.h"
#include "platform/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFile;

namespace Quorvane::Telvix::Core::Strakon {

namespace record {
class Reader;
}

class QVFieldDescriptionList;

class FieldDescription {
public:
    // How a host may edit the field; the library only stores and copies it.
    enum EditEnum : int32_t {
        ReadOnly = 0,
        Editable = 1,
    };

    // Bytes of a field record without its two values.
    static constexpr uint32_t ThisSize = 70;
    // The largest String field: its size is stored in one byte.
    static constexpr uint16_t MaxStringSize = 255;

    FieldDescription();
    FieldDescription(QVSystem::TypesEnum type, const char* name, unsigned char order, uint16_t size,
                     uint16_t offset, QVSystem::GroupEnum group, EditEnum editabled, bool queries);
    FieldDescription(QVSystem::TypesEnum type, const char* name, EditEnum editabled, uint16_t size);
    FieldDescription(QVSystem::TypesEnum type, const char* name, uint16_t size);
    FieldDescription(int32_t id, QVSystem::TypesEnum type, QVSystem::GroupEnum group, const char* name,
                     uint16_t size);
    FieldDescription(const FieldDescription& other);
    FieldDescription(FieldDescription&& other) noexcept;
    FieldDescription& operator=(const FieldDescription& other);
    FieldDescription& operator=(FieldDescription&& other) noexcept;
    ~FieldDescription();

    CStringA GetName() const { return CStringA(name_); }
    // Copies at most 63 bytes; null keeps the name empty and nameLength as it was.
    void SetName(const char* name);
    // String fields take size (up to MaxStringSize; a larger one keeps the old
    // size), every other type its fixed size.
    void SetSize(uint16_t size);
    // Copies valueSize bytes from val; null sets the type's marker (default).
    void SetNoValue(const void* val);
    void SetDefaultValue(const void* val);

    // Record at the file's current position. Load reads the whole record
    // before changing anything; a record cut short throws CFileException*.
    void Load(CFile* file);
    void Save(CFile* file) const;

    static CStringA GroupToString(QVSystem::GroupEnum group);

    bool getIDAssigned() const { return idAssigned_; }
    int32_t getID() const { return id_; }
    void putID(int32_t id) { id_ = id; idAssigned_ = true; }
    QVSystem::TypesEnum getType() const { return type_; }
    QVSystem::GroupEnum getGroup() const { return group_; }
    void putGroup(QVSystem::GroupEnum group) { group_ = group; }
    uint16_t getOrder() const { return order_; }
    void putOrder(uint16_t order) { order_ = order; }
    uint16_t getSize() const { return size_; }
    uint8_t getNameLength() const { return nameLength_; }
    bool getQueries() const { return queries_; }
    void putQueries(bool queries) { queries_ = queries; }
    uint16_t getOffset() const { return offset_; }
    EditEnum getEditMode() const { return editMode_; }
    void putEditMode(EditEnum mode) { editMode_ = mode; }
    uint16_t getValueSize() const { return valueSize_; }
    uint16_t getStoredValueSize() const { return storedValueSize_; }
    // The value buffers, null when valueSize is 0.
    const void* getNoValue() const { return noValue_.get(); }
    const void* getDefaultValue() const { return defaultValue_.get(); }

private:
    friend class QVFieldDescriptionList;

    void Init(QVSystem::TypesEnum type, const char* name, uint16_t size);
    // The record's fields in stored order, walked by Load and Save alike.
    template <class IO, class Self>
    static void Record(IO& io, Self& field);
    // Load's reading: false, with the field unchanged, when the record does
    // not fit in the bytes left.
    bool Read(record::Reader& in);
    // Resizes both value buffers, keeping their common prefix and padding
    // with the type's marker (no-value) and default bytes.
    void ResizeValues(uint16_t valueSize);
    void SizeChanged();

    bool idAssigned_ = false;
    int32_t id_ = 0;
    QVSystem::TypesEnum type_ = QVSystem::TypeNoData;
    QVSystem::GroupEnum group_ = QVSystem::GroupUnknown;
    uint16_t order_ = 0;
    uint16_t size_ = 0;
    uint8_t nameLength_ = 0;
    bool queries_ = false;
    char name_[64] = {};
    uint16_t offset_ = 0;
    EditEnum editMode_ = ReadOnly;
    uint16_t valueSize_ = 0;
    uint16_t storedValueSize_ = 0;
    std::unique_ptr<uint8_t[]> noValue_;
    std::unique_ptr<uint8_t[]> defaultValue_;
    // The list holding this field, told when the size changes so that its
    // cached record size stays right; never copied.
    QVFieldDescriptionList* owner_ = nullptr;
};

class QVFieldDescriptionList {
public:
    QVFieldDescriptionList();
    QVFieldDescriptionList(const QVFieldDescriptionList& other);
    QVFieldDescriptionList& operator=(const QVFieldDescriptionList& other);
    ~QVFieldDescriptionList();

    void Clear();
    uint16_t GetCount() const { return uint16_t(fields_->size()); }
    FieldDescription* GetField(int32_t index)
    {
        return index >= 0 && size_t(index) < fields_->size() ? &(*fields_)[size_t(index)] : nullptr;
    }
    const FieldDescription* GetField(int32_t index) const
    {
        return index >= 0 && size_t(index) < fields_->size() ? &(*fields_)[size_t(index)] : nullptr;
    }
    FieldDescription* GetFieldByID(int32_t id);
    const FieldDescription* GetFieldByID(int32_t id) const;
    // The record size: the sum of the field sizes, kept from one change to
    // the next rather than summed per call.
    uint32_t GetSize() const { return sizeValid_ ? size_ : RecomputeSize(); }
    // The indices of the Array fields in order, kept like the record size
    // (records walk them on every save and load).
    const std::vector<int32_t>& ArrayFieldIndices() const
    {
        if (!sizeValid_)
            RecomputeSize();
        return arrayFields_;
    }

    // Appends after the last field and answers the new index; -1 when the
    // field cannot be held: a String larger than 255 bytes, an offset beyond
    // 16 bits, or a 65536th field.
    int32_t AddField(FieldDescription field);
    int32_t AddField(QVSystem::TypesEnum type, const char* name, FieldDescription::EditEnum editabled,
                     uint16_t size);
    int32_t AddField(QVSystem::TypesEnum type, const char* name, uint16_t size);
    int32_t Append(const QVFieldDescriptionList* other);
    // Removes the field; the later fields move down (offsets recomputed,
    // identifiers kept).
    bool DeleteField(int32_t index);
    void SetClone(QVFieldDescriptionList* target) const;

    // Appends count field records read from the file's position. False, with
    // the list unchanged, when count is negative, the file cannot hold count
    // records (their values included), or the offsets would not fit in 16
    // bits. Only a failure of the file itself throws.
    bool Load(CFile* file, int32_t count);
    // Writes every field record at the file's position, or at its end when
    // the stored form may have grown; answers the position where the list
    // begins.
    uint64_t Save(CFile* file) const;

private:
    friend class FieldDescription;

    void Adopt();
    uint32_t RecomputeSize() const;
    void RecomputeOffsets(size_t from);
    uint32_t EndOffset() const;

    std::unique_ptr<std::vector<FieldDescription>> fields_;
    // Fields held since the last Load: a list with more fields than that is
    // longer than its stored form and is appended, not rewritten.
    size_t loadedCount_ = 0;
    mutable uint32_t size_ = 0;
    mutable std::vector<int32_t> arrayFields_;
    mutable bool sizeValid_ = true;
};

} // namespace Quorvane::Telvix::Core::Strakon
