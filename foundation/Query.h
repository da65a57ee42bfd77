// Query: a request and its answer. The asking side adds input items under
// typed keys and announces the output types it wants (with priorities); the
// answering side adds output items for announced types; the asking side
// checks SetQueryStatus and reads the results. Items are copies owned by the
// query; pointers it answers stay owned by it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class Query {
public:
    // A type key. Bits 0..8 give the item size (above 255: variable length);
    // bits 0x1004 mark a pointer type, bits 0x4002 a flag type. The values
    // are the callers' to define.
    enum DataType : int32_t {};
    enum QueryStatus : int32_t { QueryNotChecked = 0, QueryComplete = 1, QueryIncomplete = 2 };

    // One stored item. A fixed-size item holds its bytes, a pointer item the
    // pointer value in an 8-byte slot, a variable item a 32-bit count and the
    // bytes. A null element is a variable item given no bytes.
    struct Block {
        bool null = true;
        std::vector<unsigned char> bytes;
    };
    struct DataItem {
        uint8_t priority = 255;
        std::vector<Block> elements;
    };

    Query() = default;
    Query(const Query&) = default;
    Query& operator=(const Query&) = default;
    ~Query() { Clear(); }

    // The size of one item: the low 9 bits when 255 or less, else 65535.
    static uint16_t GetSizeOfDataType(DataType dataType);
    static bool IsPointer(DataType dataType);
    static bool IsFlag(DataType dataType);

    // sizeData is read for variable-length types only. A fixed-size item with
    // null data (of a non-zero size) is refused and nothing is stored.
    void AddInputDataItem(DataType dataType, const void* data, uint32_t sizeData);
    bool ExistInputDataType(DataType dataType) const;
    int32_t CountElementsInputDataItem(DataType dataType) const;
    int32_t GetCountInputDataType() const;
    DataType GetInputDataType(int32_t index) const;
    void* GetInputDataItem(DataType dataType, int32_t index);
    void* GetInputDataItem(DataType dataType, uint32_t& sizeData, int32_t index);

    // Announces (or re-announces, emptying it) an output type.
    void AddOutputDataType(DataType dataType, unsigned char priority);
    // False, storing nothing, for a type not announced (or refused data).
    bool AddOutputDataItem(DataType dataType, const void* data, uint32_t sizeData);
    bool ExistOutputDataType(DataType dataType) const;
    int32_t CountElementsOutputDataItem(DataType dataType) const;
    int32_t GetCountOutputDataType() const;
    DataType GetOutputDataType(int32_t index) const;
    unsigned char GetOutputDataTypePriority(int32_t index) const;
    void* GetOutputDataItem(DataType dataType, int32_t index);
    void* GetOutputDataItem(DataType dataType, uint32_t& sizeData, int32_t index);

    bool SetQueryStatus();
    QueryStatus GetQueryStatus() const { return status_; }
    bool GetResultQueryStatus(DataType dataType) const;

    void ClearInputData();
    void ClearOutputData();
    void Clear();

private:
    using ItemMap = std::map<DataType, DataItem>;

    // Makes the block of an item; false when the item is refused.
    static bool PutData(DataType dataType, const void* data, uint32_t sizeData, Block& block);
    static void* GetData(DataType dataType, Block* block, uint32_t& sizeData);
    static Block* ElementAt(ItemMap& items, DataType dataType, int32_t index);
    static const ItemMap::value_type* EntryAt(const ItemMap& items, int32_t index);

    QueryStatus status_ = QueryNotChecked;
    ItemMap input_;
    ItemMap output_;
    std::map<DataType, bool> filled_;
};

} // namespace Quorvane::Telvix::Core::Strakon
