/*
 * Stores the items of a request and of its answer in two maps from type key to a list of blocks,
 * each block laid out as the bits of its key say. Adding goes through PutData and reading through
 * ElementAt and GetData, which decode by the same key bits, so the two must change together. The
 * filled_ map shadows output_: announcing a type sets its entry to false, the first stored item
 * sets it to true, and output items are readable only from then on. The overall status is a
 * snapshot that SetQueryStatus takes, so items added later do not change it.
 */
#include "foundation/Query.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

constexpr uint16_t kVariable = 65535;
constexpr size_t kPointerSlot = 8;
static_assert(sizeof(void*) <= kPointerSlot);

} // namespace

uint16_t Query::GetSizeOfDataType(DataType dataType)
{
    // The key 0x1008 gives 8 and 0x0FF gives 255, while 0x100 gives 256 and so counts as variable
    // length.
    uint32_t size = uint32_t(dataType) & 511u;
    return size <= 255 ? uint16_t(size) : kVariable;
}

// Both bits must be set, and 0x4 is also a size bit: 0x1004 is a pointer type of size 4, 0x1008 is
// none.
bool Query::IsPointer(DataType dataType) { return (uint32_t(dataType) & 0x1004u) == 0x1004u; }

bool Query::IsFlag(DataType dataType) { return (uint32_t(dataType) & 0x4002u) == 0x4002u; }

bool Query::PutData(DataType dataType, const void* data, uint32_t sizeData, Block& block)
{
    uint16_t size = GetSizeOfDataType(dataType);
    block = Block{};
    // Variable length is tested before the pointer bits, here and in GetData: 0x1104 has size bits
    // 260, so it is stored as counted bytes although IsPointer holds.
    if (size == kVariable) {
        // Without bytes the block stays null but is still accepted, so it takes an index and
        // counts as an answer.
        if (data && sizeData > 0) {
            block.null = false;
            // Three bytes of data make a block of seven: the count 3, then the data.
            block.bytes.resize(4 + size_t(sizeData));
            std::memcpy(block.bytes.data(), &sizeData, 4);
            std::memcpy(block.bytes.data() + 4, data, sizeData);
        }
        return true;
    }
    if (IsPointer(dataType)) {
        // The pointer value itself, never what it points to.
        block.null = false;
        block.bytes.assign(kPointerSlot, 0);
        // Copies the parameter itself, so a null pointer is a valid item here and reads back as
        // null.
        std::memcpy(block.bytes.data(), &data, sizeof data);
        return true;
    }
    if (!data && size > 0)
        return false;
    block.null = false;
    // A zero-size item keeps one pad byte, so that it answers a place of its
    // own rather than null (which means "no item").
    block.bytes.assign(std::max<size_t>(size, 1), 0);
    if (size > 0)
        std::memcpy(block.bytes.data(), data, size);
    return true;
}

void* Query::GetData(DataType dataType, Block* block, uint32_t& sizeData)
{
    uint16_t size = GetSizeOfDataType(dataType);
    if (!block || block->null) {
        // A null item of variable length reports 65535, not 0, so callers must test the returned
        // pointer before using the size.
        sizeData = size;
        return nullptr;
    }
    if (size == kVariable) {
        std::memcpy(&sizeData, block->bytes.data(), 4);
        // Points into the block's own storage, past the count, and is valid only as long as the
        // item is kept.
        return block->bytes.data() + 4;
    }
    sizeData = size;
    if (IsPointer(dataType)) {
        void* pointer;
        std::memcpy(&pointer, block->bytes.data(), sizeof pointer);
        return pointer;
    }
    return block->bytes.data();
}

Query::Block* Query::ElementAt(ItemMap& items, DataType dataType, int32_t index)
{
    auto it = items.find(dataType);
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (it == items.end() || index < 0 || size_t(index) >= it->second.elements.size())
        return nullptr;
    return &it->second.elements[size_t(index)];
}

const Query::ItemMap::value_type* Query::EntryAt(const ItemMap& items, int32_t index)
{
    if (index < 0 || size_t(index) >= items.size())
        return nullptr;
    // Positions follow ascending key order, not the order of adding, so a new smaller key shifts
    // the later ones. Each call walks the map from its start.
    return &*std::next(items.begin(), index);
}

// ---------------------------------------------------------------- input

void Query::AddInputDataItem(DataType dataType, const void* data, uint32_t sizeData)
{
    Block block;
    if (!PutData(dataType, data, sizeData, block))
        return;
    // The entry is created only once the item is accepted, so a refused item leaves no empty type
    // behind.
    input_[dataType].elements.push_back(std::move(block));
}

bool Query::ExistInputDataType(DataType dataType) const { return input_.count(dataType) != 0; }

int32_t Query::CountElementsInputDataItem(DataType dataType) const
{
    auto it = input_.find(dataType);
    return it == input_.end() ? 0 : int32_t(it->second.elements.size());
}

int32_t Query::GetCountInputDataType() const { return int32_t(input_.size()); }

Query::DataType Query::GetInputDataType(int32_t index) const
{
    const auto* entry = EntryAt(input_, index);
    return entry ? entry->first : DataType(0);
}

void* Query::GetInputDataItem(DataType dataType, int32_t index)
{
    uint32_t ignored;
    return GetInputDataItem(dataType, ignored, index);
}

void* Query::GetInputDataItem(DataType dataType, uint32_t& sizeData, int32_t index)
{
    Block* block = ElementAt(input_, dataType, index);
    // With no such element sizeData is left untouched, unlike for a null item, which sets it.
    if (!block)
        return nullptr;
    return GetData(dataType, block, sizeData);
}

// ---------------------------------------------------------------- output

void Query::AddOutputDataType(DataType dataType, unsigned char priority)
{
    DataItem& item = output_[dataType];
    item.elements.clear();
    item.priority = priority;
    filled_[dataType] = false;
}

bool Query::AddOutputDataItem(DataType dataType, const void* data, uint32_t sizeData)
{
    auto it = output_.find(dataType);
    if (it == output_.end())
        return false;
    Block block;
    if (!PutData(dataType, data, sizeData, block))
        return false;
    it->second.elements.push_back(std::move(block));
    // Set for a null item too: an empty answer still completes the type.
    filled_[dataType] = true;
    return true;
}

bool Query::ExistOutputDataType(DataType dataType) const { return output_.count(dataType) != 0; }

int32_t Query::CountElementsOutputDataItem(DataType dataType) const
{
    auto it = output_.find(dataType);
    return it == output_.end() ? 0 : int32_t(it->second.elements.size());
}

int32_t Query::GetCountOutputDataType() const { return int32_t(output_.size()); }

Query::DataType Query::GetOutputDataType(int32_t index) const
{
    const auto* entry = EntryAt(output_, index);
    return entry ? entry->first : DataType(0);
}

unsigned char Query::GetOutputDataTypePriority(int32_t index) const
{
    const auto* entry = EntryAt(output_, index);
    return entry ? entry->second.priority : 255;
}

void* Query::GetOutputDataItem(DataType dataType, int32_t index)
{
    uint32_t ignored;
    return GetOutputDataItem(dataType, ignored, index);
}

void* Query::GetOutputDataItem(DataType dataType, uint32_t& sizeData, int32_t index)
{
    if (!GetResultQueryStatus(dataType))
        return nullptr;
    Block* block = ElementAt(output_, dataType, index);
    if (!block)
        return nullptr;
    return GetData(dataType, block, sizeData);
}

// ---------------------------------------------------------------- status

bool Query::SetQueryStatus()
{
    // With no type announced the loop finds nothing open and the query counts as complete.
    for (const auto& [type, filled] : filled_) {
        if (!filled) {
            status_ = QueryIncomplete;
            return false;
        }
    }
    status_ = QueryComplete;
    return true;
}

bool Query::GetResultQueryStatus(DataType dataType) const
{
    auto it = filled_.find(dataType);
    return it != filled_.end() && it->second;
}

void Query::ClearInputData()
{
    input_.clear();
    status_ = QueryNotChecked;
}

void Query::ClearOutputData()
{
    output_.clear();
    // Cleared together with output_, since a leftover false entry would keep SetQueryStatus
    // reporting an incomplete query.
    filled_.clear();
}

void Query::Clear()
{
    ClearInputData();
    ClearOutputData();
}

} // namespace Quorvane::Telvix::Core::Strakon
