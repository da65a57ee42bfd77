#include "foundation/AttributeDescription.h"

#include "foundation/PackedBytes.h"

#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

constexpr int NameBytes = 64;

// The 64-byte name field: exactly those bytes, zeros included in the length.
CStringA LoadString64(const uint8_t* at) { return CStringA(reinterpret_cast<const char*>(at), NameBytes); }

void SaveString64(uint8_t* at, const CStringA& text)
{
    std::memset(at, 0, NameBytes);
    std::memcpy(at, text.GetString(), size_t(std::min(text.GetLength(), NameBytes)));
}

// The text up to its first zero byte.
std::string_view Terminated(const CStringA& text)
{
    std::string_view all = text.view();
    return all.substr(0, std::min(all.find('\0'), all.size()));
}

} // namespace

uint8_t AttributeDescription::reserve[16] = {};

AttributeDescription::AttributeDescription() = default;

AttributeDescription::AttributeDescription(const CStringA& name, QVSystem::TypesEnum type, uint16_t size)
    : type_(type)
{
    InitValueSize(size);
    InitDefaultValue();
    setName(name);
}

AttributeDescription::AttributeDescription(const AttributeDescription& other)
    : type_(other.type_), size_(other.size_), name_(other.name_)
{
    InitDefaultValue();
    if (other.defaultValue_)
        std::memcpy(defaultValue_.get(), other.defaultValue_.get(), size_);
}

AttributeDescription& AttributeDescription::operator=(const AttributeDescription& other)
{
    AttributeDescription copy(other);
    Swap(copy);
    return *this;
}

AttributeDescription::~AttributeDescription() = default;

void AttributeDescription::setDefaultValue(const void* val)
{
    if (val && size_ > 0 && defaultValue_)
        std::memcpy(defaultValue_.get(), val, size_);
}

void AttributeDescription::setName(const CStringA& name) { name_ = name.Left(NameBytes); }

void AttributeDescription::InitValueSize(uint16_t valueSize)
{
    uint8_t fixed = QVSystem::GetTypeSize(type_);
    size_ = fixed != 0 ? fixed : valueSize;
}

void AttributeDescription::InitDefaultValue() { defaultValue_.reset(new uint8_t[size_]()); }

void AttributeDescription::Swap(AttributeDescription& other) noexcept
{
    std::swap(type_, other.type_);
    std::swap(size_, other.size_);
    std::swap(defaultValue_, other.defaultValue_);
    std::swap(name_, other.name_);
}

bool AttributeDescription::operator==(const AttributeDescription& other) const
{
    if (type_ != other.type_ || size_ != other.size_ || Terminated(name_) != Terminated(other.name_))
        return false;
    if (size_ == 0)
        return true;
    if (!defaultValue_ || !other.defaultValue_)
        return !defaultValue_ && !other.defaultValue_;
    return std::memcmp(defaultValue_.get(), other.defaultValue_.get(), size_) == 0;
}

void AttributeDescription::Load(CFile* file)
{
    uint8_t head[19];
    packed::ReadExact(file, head, sizeof head);
    uint16_t size = packed::Get<uint16_t>(head + 17);
    std::unique_ptr<uint8_t[]> value(new uint8_t[size]());
    packed::ReadExact(file, value.get(), size);
    uint8_t name[NameBytes];
    packed::ReadExact(file, name, sizeof name);

    std::memcpy(reserve, head, sizeof reserve);
    type_ = QVSystem::TypesEnum(head[16]);
    size_ = size;
    defaultValue_ = std::move(value);
    name_ = LoadString64(name);
}

void AttributeDescription::Save(CFile* file) const
{
    size_t valueBytes = defaultValue_ ? size_ : 0;
    std::unique_ptr<uint8_t[]> record(new uint8_t[19 + valueBytes + NameBytes]);
    uint8_t* at = record.get();
    std::memcpy(at, reserve, sizeof reserve);
    at[16] = uint8_t(type_);
    packed::Put<uint16_t>(at + 17, size_);
    if (valueBytes)
        std::memcpy(at + 19, defaultValue_.get(), valueBytes);
    SaveString64(at + 19 + valueBytes, name_);
    file->Write(record.get(), UINT(19 + valueBytes + NameBytes));
}

// ---------------------------------------------------------------------------
// AttributeDescriptionList

AttributeDescriptionList::AttributeDescriptionList() = default;
AttributeDescriptionList::AttributeDescriptionList(const AttributeDescriptionList& other) = default;

AttributeDescriptionList& AttributeDescriptionList::operator=(const AttributeDescriptionList& other)
{
    AttributeDescriptionList copy(other);
    Swap(copy);
    return *this;
}

AttributeDescriptionList::~AttributeDescriptionList() = default;

void AttributeDescriptionList::Swap(AttributeDescriptionList& other) noexcept
{
    items_.swap(other.items_);
    std::swap(storedSize_, other.storedSize_);
    std::swap(storedCount_, other.storedCount_);
}

uint32_t AttributeDescriptionList::getSize() const
{
    uint32_t size = 0;
    for (const AttributeDescription& item : items_)
        size += item.getSize();
    return size;
}

void AttributeDescriptionList::Append(const AttributeDescriptionList& other)
{
    std::vector<AttributeDescription> copies(other.items_);
    items_.insert(items_.end(), copies.begin(), copies.end());
}

bool AttributeDescriptionList::Load(CFile* file, uint32_t count)
{
    if (packed::BytesLeft(file) < uint64_t(count) * AttributeDescription::ThisSize)
        return false;
    std::vector<AttributeDescription> loaded(count);
    for (AttributeDescription& item : loaded)
        item.Load(file);
    items_.swap(loaded);
    storedSize_ = getSize();
    storedCount_ = count;
    return true;
}

uint64_t AttributeDescriptionList::Save(CFile* file)
{
    uint32_t size = getSize();
    uint64_t position = file->GetPosition();
    if (size > storedSize_ || getCount() > storedCount_)
        position = file->SeekToEnd();
    for (const AttributeDescription& item : items_)
        item.Save(file);
    storedSize_ = size;
    storedCount_ = getCount();
    return position;
}

} // namespace Quorvane::Telvix::Core::Strakon
