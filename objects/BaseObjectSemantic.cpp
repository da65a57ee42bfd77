// The attribute record of an object: the record laid out by the caller's
// schema, its null mask (a set bit means "no value"), the item buffers of
// array fields, and their stored forms.
//
// Stored attribute block (little-endian, packed):
//   0   u16       field count                       plain
//   2   8 bytes   reserved, written as 0             plain
//   10  M bytes   null mask, M = (count - 1) / 8 + 1 plain (spare high bits set)
//   10+M          the record                         scrambled with the key
// Array block, one link of a chain:
//   0   u32       n, items in this block             plain
//   4   u64       file position of the next block    plain (0 for the last)
//   12  n x size  the items                          scrambled, block by block
//   ..  zeros up to a full block, in the last block only
#include "foundation/BinaryRecord.h"
#include "foundation/FieldDescription.h"
#include "foundation/PackedBytes.h"
#include "objects/BaseObject.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace Quorvane::Telvix::Core::Strakon {

const uint32_t BaseObject::SemanticHeaderSize = 10;

namespace {

constexpr uint32_t kBlockHead = 12;

// The bits of the last mask byte that belong to no field.
unsigned char SpareBits(uint16_t count)
{
    return count % 8 == 0 ? 0 : (unsigned char)(0xFF << (count % 8));
}

// The field at index when its bytes lie within a record of recordSize bytes.
const FieldDescription* FieldWithin(const QVFieldDescriptionList* fdl, int32_t index, uint64_t recordSize)
{
    const FieldDescription* field = fdl->GetField(index);
    if (!field || uint64_t(field->getOffset()) + field->getSize() > recordSize)
        return nullptr;
    return field;
}

// Stores a value into the field's bytes: a String field takes the text up to
// its first zero (at most the field's size), zero-padded; any other field
// its size in bytes.
void StoreValue(uint8_t* at, const FieldDescription& field, const void* value)
{
    if (field.getType() == QVSystem::TypeString) {
        size_t length = strnlen(static_cast<const char*>(value), field.getSize());
        std::memset(at, 0, field.getSize());
        std::memcpy(at, value, length);
    } else {
        std::memcpy(at, value, field.getSize());
    }
}

// Writes the block's head and mask (the record follows at the answer).
uint8_t* PutBlockHead(uint8_t* at, uint16_t count, const unsigned char* mask)
{
    uint32_t maskSize = BaseObject::DataCheckSize(count);
    packed::Put<uint16_t>(at, count);
    std::memset(at + 2, 0, 8);
    if (maskSize > 0) {
        std::memcpy(at + BaseObject::SemanticHeaderSize, mask, maskSize);
        at[BaseObject::SemanticHeaderSize + maskSize - 1] |= SpareBits(count);
    }
    return at + BaseObject::SemanticHeaderSize + maskSize;
}

} // namespace

// ---------------------------------------------------------------------------
// Sizes and mask

uint32_t BaseObject::GetTotalDataSize(uint32_t dataSize, uint16_t dataCount)
{
    return DataCheckSize(dataCount) + SemanticHeaderSize + dataSize;
}

uint32_t BaseObject::GetTotalDataSize(const QVFieldDescriptionList& fdl)
{
    return GetTotalDataSize(fdl.GetSize(), fdl.GetCount());
}

// ---------------------------------------------------------------------------
// Record and values

bool BaseObject::InitData(uint32_t newDataSize, uint16_t newDataCount)
{
    // The block's length must fit the 32 bits it is reported in: a larger
    // record is refused and the one held stays.
    if (uint64_t(newDataSize) + SemanticHeaderSize + DataCheckSize(newDataCount) > UINT32_MAX)
        return false;
    dataSize = newDataSize;
    dataCount = newDataCount;
    data.reset(newDataSize > 0 ? new uint8_t[newDataSize]() : nullptr);
    uint32_t maskSize = DataCheckSize(newDataCount);
    dataCheck.reset(maskSize > 0 ? new unsigned char[maskSize] : nullptr);
    if (maskSize > 0)
        std::memset(dataCheck.get(), 0xFF, maskSize);
    return true;
}

bool BaseObject::InitData(const QVFieldDescriptionList* fdl)
{
    return fdl && InitData(fdl->GetSize(), fdl->GetCount());
}

void BaseObject::ClearSemantic()
{
    dataSize = 0;
    dataCount = 0;
    data.reset();
    dataCheck.reset();
    ReleaseArrays();
}

bool BaseObject::GetField(const QVFieldDescriptionList* fdl, int32_t index, const void*& value) const
{
    value = nullptr;
    if (!Matches(fdl) || index < 0 || index >= dataCount || DataCheckGet(index))
        return false;
    const FieldDescription* field = FieldWithin(fdl, index, dataSize);
    if (!field)
        return false;
    value = data.get() + field->getOffset();
    return true;
}

bool BaseObject::GetField(const QVFieldDescriptionList* fdl, int32_t index, SemanticArrayHeader& header) const
{
    return Matches(fdl) && index >= 0 && index < dataCount && ArrayHeader(*fdl->GetField(index), index, header);
}

bool BaseObject::ArrayHeader(const FieldDescription& field, int32_t index, SemanticArrayHeader& header) const
{
    if (field.getType() != QVSystem::TypeArray || field.getSize() < SemanticArrayHeader::ThisSize ||
        DataCheckGet(index) || uint64_t(field.getOffset()) + field.getSize() > dataSize)
        return false;
    header.Load(data.get() + field.getOffset());
    return true;
}

bool BaseObject::WritableField(const QVFieldDescriptionList* fdl, int32_t index)
{
    if (!fdl)
        return false;
    if (dataSize == 0)
        InitData(fdl);
    return Matches(fdl) && index >= 0 && index < dataCount;
}

bool BaseObject::AddField(const QVFieldDescriptionList* fdl, int32_t index, const void* value)
{
    if (!WritableField(fdl, index) || !value)
        return false;
    const FieldDescription* field = FieldWithin(fdl, index, dataSize);
    if (!field)
        return false;
    StoreValue(data.get() + field->getOffset(), *field, value);
    DataCheckPut(index, false);
    return true;
}

bool BaseObject::AddField(const QVFieldDescriptionList* fdl, int32_t index, const SemanticArrayHeader& header)
{
    if (!WritableField(fdl, index))
        return false;
    const FieldDescription* field = FieldWithin(fdl, index, dataSize);
    if (!field || field->getType() != QVSystem::TypeArray || field->getSize() < SemanticArrayHeader::ThisSize)
        return false;
    header.Save(data.get() + field->getOffset());
    DataCheckPut(index, false);
    return true;
}

bool BaseObject::AddNoData(const QVFieldDescriptionList* fdl, int32_t index)
{
    if (!WritableField(fdl, index))
        return false;
    DataCheckPut(index, true);
    return true;
}

bool BaseObject::GetField(const void* dataSemantic, int64_t key, const QVFieldDescriptionList* fdl, int32_t index,
                          void*& value)
{
    value = nullptr;
    if (!fdl || !dataSemantic || index < 0 || index >= fdl->GetCount() || key != 0)
        return false;
    const FieldDescription* field = FieldWithin(fdl, index, fdl->GetSize());
    if (!field)
        return false;
    auto* block = static_cast<uint8_t*>(const_cast<void*>(dataSemantic));
    unsigned char* mask = block + SemanticHeaderSize;
    if (!DataCheckGet(mask, index))
        value = mask + DataCheckSize(fdl->GetCount()) + field->getOffset();
    return true;
}

bool BaseObject::SetField(void* dataSemantic, int64_t key, const QVFieldDescriptionList* fdl, int32_t index,
                          const void* value)
{
    if (!fdl || !dataSemantic || index < 0 || index >= fdl->GetCount() || key != 0)
        return false;
    const FieldDescription* field = FieldWithin(fdl, index, fdl->GetSize());
    if (!field)
        return false;
    unsigned char* mask = static_cast<uint8_t*>(dataSemantic) + SemanticHeaderSize;
    if (value)
        StoreValue(mask + DataCheckSize(fdl->GetCount()) + field->getOffset(), *field, value);
    DataCheckPut(mask, index, value == nullptr);
    return true;
}

CStringA BaseObject::GetLabel(bool id) const
{
    if (id) {
        char text[24];
        auto end = std::to_chars(text, text + sizeof text, int64_t(address_.objectID)).ptr;
        return CStringA(text, int(end - text));
    }
    if (!data)
        return CStringA();
    const char* record = reinterpret_cast<const char*>(data.get());
    CStringA label(record, int(strnlen(record, dataSize)));
    label.Trim();
    return label;
}

// ---------------------------------------------------------------------------
// Array values in memory

bool BaseObject::ExistArray(int32_t index) const { return dataArrays && dataArrays->count(index) != 0; }

const void* BaseObject::GetArray(int32_t index) const
{
    if (!dataArrays)
        return nullptr;
    auto it = dataArrays->find(index);
    return it == dataArrays->end() ? nullptr : it->second.data;
}

void BaseObject::SetArray(int32_t index, void* buffer, uint32_t size)
{
    ReleaseArray(index);
    if (!dataArrays)
        dataArrays = std::make_unique<DataArrays>();
    (*dataArrays)[index] = TDataArraysItem{buffer, size};
}

bool BaseObject::AddArray(int32_t index, const void* value, uint32_t size)
{
    if (index < 0 || !value || size == 0)
        return false;
    void* buffer = std::malloc(size);
    if (!buffer)
        return false;
    std::memcpy(buffer, value, size);
    SetArray(index, buffer, size);
    return true;
}

void BaseObject::ReleaseArray(int32_t index)
{
    if (!dataArrays)
        return;
    auto it = dataArrays->find(index);
    if (it != dataArrays->end()) {
        std::free(it->second.data);
        dataArrays->erase(it);
    }
    if (dataArrays->empty())
        dataArrays.reset();
}

void BaseObject::ReleaseArrays()
{
    if (!dataArrays)
        return;
    for (auto& entry : *dataArrays)
        std::free(entry.second.data);
    dataArrays.reset();
}

void BaseObject::CopySemanticData(const BaseObject* object)
{
    if (!object || object == this || object->type_ != type_)
        return;
    ClearSemantic();
    CopySemanticFrom(*object);
}

void BaseObject::CopySemanticFrom(const BaseObject& other)
{
    if (other.dataSize == 0)
        return;
    dataSize = other.dataSize;
    data.reset(new uint8_t[dataSize]);
    std::memcpy(data.get(), other.data.get(), dataSize);
    if (other.dataCount > 0) {
        dataCount = other.dataCount;
        uint32_t maskSize = DataCheckSize(dataCount);
        dataCheck.reset(new unsigned char[maskSize]);
        std::memcpy(dataCheck.get(), other.dataCheck.get(), maskSize);
    }
    if (other.dataArrays)
        for (const auto& [index, item] : *other.dataArrays)
            AddArray(index, item.data, item.size);
}

// ---------------------------------------------------------------------------
// Array chains in a file

bool BaseObject::SaveArray(CFile* file, int64_t key, SemanticArrayHeader& header, const void* items,
                           bool saveToEndFile)
{
    if (!file)
        return false;
    const uint64_t itemSize = header.GetSizeOfItem();
    if (itemSize == 0)
        return false;
    SemanticArrayHeader out = header;
    if (!items)
        out.numberItems = 0;
    if (out.numberItems == 0) {
        out.firstBlock = 0;
        header = out;
        return true;
    }
    // A chain of more than 4 GiB cannot be described, and a block larger than
    // the items need would only write padding.
    const uint32_t perBlock = out.maxNumberItemsInBlock;
    if (out.GetSizeInBytes() > UINT32_MAX || perBlock > out.numberItems)
        return false;

    uint64_t position;
    if (!saveToEndFile && out.firstBlock != 0) {
        position = out.firstBlock;
        packed::SeekTo(file, position);
    } else {
        position = file->SeekToEnd();
        if (position == 0)
            return false;
        out.firstBlock = position;
    }

    const auto* at = static_cast<const uint8_t*>(items);
    uint32_t remaining = out.numberItems;
    for (;;) {
        const bool last = perBlock == 0 || perBlock >= remaining;
        const uint32_t n = last ? remaining : perBlock;
        const uint64_t next = last ? 0 : position + kBlockHead + perBlock * itemSize;
        record::Writer out(file);
        out.Field(n);
        out.Field(next);
        out.Scrambled(at, n * itemSize, key);
        at += n * itemSize;
        remaining -= n;
        if (last) {
            if (perBlock > n)
                out.Skip((perBlock - n) * itemSize);
            break;
        }
        position = next;
    }
    header = out;
    return true;
}

bool BaseObject::SaveArray(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, int32_t index,
                           SemanticArrayHeader& header, bool saveToEndFile)
{
    const void* items = nullptr;
    if (dataArrays) {
        auto it = dataArrays->find(index);
        if (it != dataArrays->end() && it->second.size == header.GetSizeInBytes())
            items = it->second.data;
    }
    SemanticArrayHeader updated = header;
    if (!SaveArray(file, key, updated, items, saveToEndFile))
        return false;
    uint8_t before[SemanticArrayHeader::ThisSize], after[SemanticArrayHeader::ThisSize];
    header.Save(before);
    updated.Save(after);
    header = updated;
    // An unchanged header that the record already holds needs no rewrite.
    const void* held = nullptr;
    if (std::memcmp(before, after, sizeof before) == 0 && GetField(fdl, index, held) &&
        std::memcmp(held, after, sizeof after) == 0)
        return true;
    return AddField(fdl, index, header);
}

bool BaseObject::SaveArray(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, int32_t index,
                           bool saveToEndFile)
{
    SemanticArrayHeader header;
    return GetField(fdl, index, header) && SaveArray(file, key, fdl, index, header, saveToEndFile);
}

bool BaseObject::SaveArrays(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, bool saveToEndFile)
{
    if (!file || !fdl)
        return false;
    // Every array is tried; one whose items could not be written fails the
    // whole, since its header still announces items that no chain holds and
    // would reload as zeros. A header without item bytes loses nothing.
    if (!Matches(fdl))
        return true; // no record, so no array header either
    bool saved = true;
    for (int32_t i : fdl->ArrayFieldIndices()) {
        SemanticArrayHeader header;
        if (!ArrayHeader(*fdl->GetField(i), i, header))
            continue;
        // An empty array without items stays as it is: nothing to write.
        if (header.numberItems == 0 && header.firstBlock == 0 && !ExistArray(i))
            continue;
        if (!SaveArray(file, key, fdl, i, header, saveToEndFile) && header.GetSizeInBytes() > 0)
            saved = false;
    }
    return saved;
}

bool BaseObject::LoadArray(CFile* file, int64_t key, const SemanticArrayHeader& header, void* items)
{
    if (!file || !items)
        return false;
    const uint64_t itemSize = header.GetSizeOfItem();
    const uint64_t total = header.GetSizeInBytes();
    if (itemSize == 0 || total > UINT32_MAX)
        return false;
    auto* out = static_cast<uint8_t*>(items);
    std::memset(out, 0, size_t(total));
    if (header.firstBlock == 0 || header.numberItems == 0)
        return true;

    const uint64_t length = file->GetLength();
    std::unordered_set<uint64_t> visited;
    uint64_t done = 0;
    for (uint64_t position = header.firstBlock; position != 0;) {
        // A block is read only when its head and items lie within the file,
        // and each block once: a chain that loops is damage.
        if (!visited.insert(position).second || position > length)
            return false;
        packed::SeekTo(file, position);
        record::Reader in(file);
        uint32_t n = 0;
        uint64_t next = 0;
        in.Field(n);
        in.Field(next);
        if (!in.Ok() || done + n > header.numberItems || !in.Holds(n, itemSize))
            return false;
        in.Scrambled(out + done * itemSize, n * itemSize, key);
        if (!in.Ok())
            return false;
        done += n;
        position = next;
    }
    return true;
}

bool BaseObject::LoadArray(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, int32_t index,
                           SemanticArrayHeader& header)
{
    if (!file || !GetField(fdl, index, header))
        return false;
    // Items are never more than the file holds: a larger count is damage,
    // and allocating for it would be unbounded.
    const uint64_t total = header.GetSizeInBytes();
    if (header.GetSizeOfItem() == 0)
        return false;
    if (total == 0) {
        ReleaseArray(index);
        return true;
    }
    if (total > UINT32_MAX || total > file->GetLength())
        return false;
    void* buffer = std::malloc(size_t(total));
    if (!buffer)
        return false;
    bool loaded = false;
    try {
        loaded = LoadArray(file, key, header, buffer);
    } catch (...) {
        std::free(buffer);
        throw;
    }
    if (!loaded) {
        std::free(buffer);
        return false;
    }
    SetArray(index, buffer, uint32_t(total));
    return true;
}

bool BaseObject::LoadArray(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, int32_t index)
{
    SemanticArrayHeader header;
    return LoadArray(file, key, fdl, index, header);
}

bool BaseObject::LoadArrays(CFile* file, int64_t key, const QVFieldDescriptionList* fdl)
{
    if (!file || !fdl)
        return false;
    const bool matches = Matches(fdl);
    for (int32_t i : fdl->ArrayFieldIndices()) {
        // No header or no items: nothing to read, and no buffer either.
        SemanticArrayHeader header;
        if (!matches || !ArrayHeader(*fdl->GetField(i), i, header) || header.numberItems == 0 ||
            header.GetSizeInBytes() == 0 || !LoadArray(file, key, fdl, i))
            ReleaseArray(i);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The stored block

bool BaseObject::SaveSemantic(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, uint64_t& fieldsOffset,
                              bool saveArrays, bool saveArraysToEndFile)
{
    if (!file || !Matches(fdl))
        return false;
    if (saveArrays && !SaveArrays(file, key, fdl, saveArraysToEndFile))
        return false;
    uint64_t position = fieldsOffset;
    if (position != 0) {
        packed::SeekTo(file, position);
    } else {
        position = file->SeekToEnd();
        if (position == 0)
            return false;
    }
    const uint32_t total = getTotalDataSize();
    packed::Scratch block(total);
    uint8_t* record = PutBlockHead(block.get(), dataCount, dataCheck.get());
    packed::CopyScrambled(record, data.get(), dataSize, key);
    file->Write(block.get(), total);
    fieldsOffset = position;
    return true;
}

bool BaseObject::LoadSemantic(CFile* file, int64_t key, const QVFieldDescriptionList* fdl, uint64_t fieldsOffset,
                              bool loadArrays)
{
    if (!file || !fdl)
        return false;
    if (dataSize == 0)
        InitData(fdl);
    if (!Matches(fdl))
        return false;
    const uint32_t maskSize = DataCheckSize();
    if (fieldsOffset == 0) {
        std::memset(data.get(), 0, dataSize);
        std::memset(dataCheck.get(), 0xFF, maskSize);
        return false;
    }
    // The whole block is read before the record changes, so a block of
    // another schema or one cut short leaves the record as it was.
    packed::SeekTo(file, fieldsOffset);
    const uint32_t total = getTotalDataSize();
    packed::Scratch block(total);
    if (packed::ReadUpTo(file, block.get(), total) != total || packed::Get<uint16_t>(block.get()) != dataCount)
        return false;
    std::memcpy(dataCheck.get(), block.get() + SemanticHeaderSize, maskSize);
    dataCheck[maskSize - 1] |= SpareBits(dataCount);
    packed::CopyScrambled(data.get(), block.get() + SemanticHeaderSize + maskSize, dataSize, key);
    return loadArrays ? LoadArrays(file, key, fdl) : true;
}

bool BaseObject::SaveSemantic(void* pointer, int64_t key) const
{
    if (!pointer || !data || dataCount == 0 || dataSize == 0)
        return false;
    uint8_t* record = PutBlockHead(static_cast<uint8_t*>(pointer), dataCount, dataCheck.get());
    packed::CopyScrambled(record, data.get(), dataSize, key);
    return true;
}

bool BaseObject::LoadSemantic(const void* pointer, int64_t key)
{
    if (!pointer || !data || dataCount == 0 || dataSize == 0)
        return false;
    const auto* block = static_cast<const uint8_t*>(pointer);
    if (packed::Get<uint16_t>(block) != dataCount)
        return false;
    const uint32_t maskSize = DataCheckSize();
    std::memcpy(dataCheck.get(), block + SemanticHeaderSize, maskSize);
    dataCheck[maskSize - 1] |= SpareBits(dataCount);
    packed::CopyScrambled(data.get(), block + SemanticHeaderSize + maskSize, dataSize, key);
    return true;
}

} // namespace Quorvane::Telvix::Core::Strakon
