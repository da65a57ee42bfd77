/*
 * Keeps an attribute's type, value size, default value and name together and moves them to and
 * from a packed record. Loading and assignment both fill a temporary object and swap it in at the
 * end, so a failure on the way leaves the target as it was. A list reads its records through one
 * shared reader, and compares its size and count with those last stored to choose between saving
 * in the old place and at the end of the file.
 */
#include "foundation/AttributeDescription.h"

#include "foundation/BinaryRecord.h"

#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

constexpr int NameBytes = 64;

// The text up to its first zero byte.
std::string_view Terminated(const CStringA& text)
{
    // find answers npos when there is no zero, as in a name that fills all 64 bytes; min then
    // keeps the whole text.
    std::string_view all = text.view();
    return all.substr(0, std::min(all.find('\0'), all.size()));
}

} // namespace

uint8_t AttributeDescription::reserve[16] = {};

AttributeDescription::AttributeDescription() = default;

AttributeDescription::AttributeDescription(const CStringA& name, QVSystem::TypesEnum type, uint16_t size)
    : type_(type)
{
    // The size comes first, since InitDefaultValue allocates size_ bytes.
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
    uint16_t size = fixed != 0 ? fixed : valueSize;
    // The buffer follows the size: every copy of the value moves size bytes.
    if (defaultValue_ && size != size_) {
        std::unique_ptr<uint8_t[]> value(new uint8_t[size]());
        // min serves both directions: going from 4 to 10 bytes copies 4 and leaves 6 zeros, going
        // from 10 to 4 copies 4.
        std::memcpy(value.get(), defaultValue_.get(), std::min(size, size_));
        defaultValue_ = std::move(value);
    }
    size_ = size;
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
    // Names compare up to the first zero because a loaded name has all 64 bytes: "ID" given to
    // setName equals "ID" followed by 62 zeros.
    if (type_ != other.type_ || size_ != other.size_ || Terminated(name_) != Terminated(other.name_))
        return false;
    if (size_ == 0)
        return true;
    if (!defaultValue_ || !other.defaultValue_)
        return !defaultValue_ && !other.defaultValue_;
    return std::memcmp(defaultValue_.get(), other.defaultValue_.get(), size_) == 0;
}

// The attribute record: 16 reserved bytes, type u8, size u16, the default
// value of size bytes, and the name in 64 bytes: its first min(length, 64)
// bytes, zero-padded; loaded, exactly those 64 bytes, zeros included.
template <class IO, class Self, class Reserved>
void AttributeDescription::Record(IO& io, Self& a, Reserved& reserved)
{
    io.Field(reserved);                 // 0
    io.template As<uint8_t>(a.type_);   // 16
    // The size has to be read before the value, whose length it gives. With size 4 the name starts
    // at 23 and the record ends at 87, which is ThisSize (83) plus 4.
    io.Field(a.size_);                  // 17
    io.Block(a.defaultValue_, a.size_); // 19
    io.Padded(a.name_, NameBytes);      // 19 + size
}

bool AttributeDescription::Read(record::Reader& in)
{
    AttributeDescription r;
    uint8_t reserved[sizeof reserve];
    Record(in, r, reserved);
    if (!in.Ok())
        return false;
    if (!r.defaultValue_) // a value of 0 bytes still has its (empty) buffer
        r.InitDefaultValue();
    // reserve is shared by all descriptions, so it changes here, after the check, and not while
    // the fields are being read.
    std::memcpy(reserve, reserved, sizeof reserve);
    Swap(r);
    return true;
}

void AttributeDescription::Load(CFile* file)
{
    record::Reader in(file);
    if (!Read(in))
        throw new CFileException(CFileException::endOfFile, -1, file ? file->GetFilePath() : CStringA());
}

void AttributeDescription::Save(CFile* file) const
{
    record::Writer out;
    Record(out, *this, reserve);
    out.WriteTo(file);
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
    // Copied first so that a list can be appended to itself: insert must not be given a range of
    // the vector it grows.
    std::vector<AttributeDescription> copies(other.items_);
    items_.insert(items_.end(), copies.begin(), copies.end());
}

bool AttributeDescriptionList::Load(CFile* file, uint32_t count)
{
    // Every record is at least its fixed part: a count the file cannot hold
    // is refused before anything is made for it; the value bytes are checked
    // record by record.
    record::Reader in(file);
    // With 830 bytes left, 10 records of 83 may fit and a count of 11 is refused.
    if (!in.Holds(count, AttributeDescription::ThisSize))
        return false;
    std::vector<AttributeDescription> loaded(count);
    for (AttributeDescription& item : loaded)
        if (!item.Read(in))
            return false;
    items_.swap(loaded);
    storedSize_ = getSize();
    storedCount_ = count;
    return true;
}

uint64_t AttributeDescriptionList::Save(CFile* file)
{
    uint32_t size = getSize();
    uint64_t position = file->GetPosition();
    // getSize leaves out the 83 fixed bytes of each record, so the count is compared too: going
    // from 2 items of 8 bytes to 4 items of 4 keeps the sum at 16 while the records grow from 182
    // to 348 bytes. When neither grew, the file must already stand where the list is to be
    // rewritten.
    if (size > storedSize_ || getCount() > storedCount_)
        position = file->SeekToEnd();
    for (const AttributeDescription& item : items_)
        item.Save(file);
    // Set after the writes, so an exception from one of them leaves the earlier figures.
    storedSize_ = size;
    storedCount_ = getCount();
    return position;
}

} // namespace Quorvane::Telvix::Core::Strakon
