// SemanticArrayHeader: the 32 bytes that stand in an attribute record in
// place of an array value. They say how many items of which type the array
// has and where the first of its stored blocks lies in the file.
#pragma once

#include "foundation/QVSystem.h"

#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

class SemanticArrayHeader {
public:
    // Bytes of the serialized form.
    static constexpr uint32_t ThisSize = 32;

    SemanticArrayHeader() = default;
    SemanticArrayHeader(QVSystem::TypesEnum type, uint32_t numberItems, uint32_t maxNumberItemsInBlock)
        : type(type), numberItems(numberItems), maxNumberItemsInBlock(maxNumberItemsInBlock)
    {
    }

    // itemSize for String items, else the type's size.
    uint16_t GetSizeOfItem() const;
    // numberItems x GetSizeOfItem, saturated at 0xFFFFFFFF; an array that
    // large cannot be stored (see GetSizeInBytes).
    uint32_t GetSize() const;
    // The exact product, which file data can make larger than 32 bits.
    uint64_t GetSizeInBytes() const { return uint64_t(numberItems) * GetSizeOfItem(); }
    uint16_t GetCountColumn() const { return countColumn; }
    bool IsLinearArray() const { return countColumn == 0; }
    uint32_t GetCountRows() const { return IsLinearArray() ? 0 : numberItems / countColumn; }

    // The serialized form: type@0, numberItems@4, maxNumberItemsInBlock@8,
    // itemSize@12 (16-bit), firstBlock@14, second word@22, countColumn@30.
    void Load(const void* pointer);
    void Save(void* pointer) const;

private:
    template <class IO, class Self>
    static void Record(IO& io, Self& header);

public:

    uint16_t countColumn = 0;
    uint16_t itemSize = 0;
    QVSystem::TypesEnum type = QVSystem::TypeNoData;
    uint32_t numberItems = 0;
    uint32_t maxNumberItemsInBlock = 0;
    uint64_t firstBlock = 0;
    // Kept, copied and serialized, not interpreted.
    uint64_t secondWord = 0;
};

} // namespace Quorvane::Telvix::Core::Strakon
