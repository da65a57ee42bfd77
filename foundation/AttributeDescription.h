// AttributeDescription (type, value size, default value and name of one
// attribute) and AttributeDescriptionList, a simpler description of a
// table's attributes for the host application, each with a binary record.
// QVSystem::ConvertFDLtoADL / ConvertADLtoFDL turn the field schema into
// this form and back.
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

class AttributeDescription {
public:
    // Bytes of an attribute record without its default value.
    static constexpr uint32_t ThisSize = 16 + 1 + 2 + 64;
    // The reserved bytes of every record: those of the record most recently
    // loaded by any description in the process, zeros before the first.
    static uint8_t reserve[16];

    AttributeDescription();
    AttributeDescription(const CStringA& name, QVSystem::TypesEnum type, uint16_t size);
    AttributeDescription(const AttributeDescription& other);
    AttributeDescription& operator=(const AttributeDescription& other);
    ~AttributeDescription();

    QVSystem::TypesEnum getType() const { return type_; }
    uint16_t getSize() const { return size_; }
    const void* getDefaultValue() const { return defaultValue_.get(); }
    // Copies size bytes from val; nothing for null, size 0 or no buffer.
    void setDefaultValue(const void* val);
    CStringA getName() const { return name_; }
    // Keeps the first 64 characters.
    void setName(const CStringA& name);

    // size = the type's fixed size when it has one, else valueSize; a
    // default value held already keeps its first bytes and is zero-padded.
    void InitValueSize(uint16_t valueSize);
    // A new zero-filled buffer of size bytes.
    void InitDefaultValue();
    void Swap(AttributeDescription& other) noexcept;

    bool operator==(const AttributeDescription& other) const;
    bool operator!=(const AttributeDescription& other) const { return !(*this == other); }

    // Record at the file's position. Load reads the whole record before
    // changing anything; a record cut short throws CFileException*.
    void Load(CFile* file);
    void Save(CFile* file) const;

private:
    friend class AttributeDescriptionList;

    // The record's fields in stored order, walked by Load and Save alike.
    template <class IO, class Self, class Reserved>
    static void Record(IO& io, Self& item, Reserved& reserved);
    // Load's reading: false, with the description (and the reserved bytes)
    // unchanged, when the record does not fit in the bytes left.
    bool Read(record::Reader& in);

    QVSystem::TypesEnum type_ = QVSystem::TypeNoData;
    uint16_t size_ = 0;
    std::unique_ptr<uint8_t[]> defaultValue_;
    CStringA name_;
};

class AttributeDescriptionList {
public:
    AttributeDescriptionList();
    AttributeDescriptionList(const AttributeDescriptionList& other);
    AttributeDescriptionList& operator=(const AttributeDescriptionList& other);
    ~AttributeDescriptionList();
    void Swap(AttributeDescriptionList& other) noexcept;

    uint32_t getCount() const { return uint32_t(items_.size()); }
    bool getIsEmpty() const { return items_.empty(); }
    // The sum of the items' sizes.
    uint32_t getSize() const;

    bool operator==(const AttributeDescriptionList& other) const { return items_ == other.items_; }
    bool operator!=(const AttributeDescriptionList& other) const { return !(*this == other); }

    // Removes all items; the stored size stays.
    void Clear() { items_.clear(); }
    void Add(const AttributeDescription& item) { items_.push_back(item); }
    void Append(const AttributeDescriptionList& other);
    AttributeDescription& operator[](uint32_t n) { return items_[n]; }
    const AttributeDescription& operator[](uint32_t n) const { return items_[n]; }

    // Replaces the items by count records read from the file's position.
    // False, with the list unchanged, when the file cannot hold count records
    // (their value bytes included).
    bool Load(CFile* file, uint32_t count);
    // Writes every item at the file's position, or at its end when the
    // stored form may have grown (more value bytes or more items than last
    // loaded or saved); answers the position where the list begins.
    uint64_t Save(CFile* file);

private:
    std::vector<AttributeDescription> items_;
    uint32_t storedSize_ = 0;
    // Items as last loaded or saved.
    uint32_t storedCount_ = 0;
};

} // namespace Quorvane::Telvix::Core::Strakon
