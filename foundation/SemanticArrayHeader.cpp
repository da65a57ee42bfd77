#include "foundation/SemanticArrayHeader.h"

#include "foundation/PackedBytes.h"

#include <algorithm>

namespace Quorvane::Telvix::Core::Strakon {

uint16_t SemanticArrayHeader::GetSizeOfItem() const
{
    return type == QVSystem::TypeString ? itemSize : QVSystem::GetTypeSize(type);
}

uint32_t SemanticArrayHeader::GetSize() const
{
    return uint32_t(std::min<uint64_t>(GetSizeInBytes(), UINT32_MAX));
}

void SemanticArrayHeader::Load(const void* pointer)
{
    const auto* at = static_cast<const uint8_t*>(pointer);
    type = QVSystem::TypesEnum(packed::Get<int32_t>(at + 0));
    numberItems = packed::Get<uint32_t>(at + 4);
    maxNumberItemsInBlock = packed::Get<uint32_t>(at + 8);
    itemSize = packed::Get<uint16_t>(at + 12);
    firstBlock = packed::Get<uint64_t>(at + 14);
    secondWord = packed::Get<uint64_t>(at + 22);
    countColumn = packed::Get<uint16_t>(at + 30);
}

void SemanticArrayHeader::Save(void* pointer) const
{
    auto* at = static_cast<uint8_t*>(pointer);
    packed::Put<int32_t>(at + 0, type);
    packed::Put<uint32_t>(at + 4, numberItems);
    packed::Put<uint32_t>(at + 8, maxNumberItemsInBlock);
    packed::Put<uint16_t>(at + 12, itemSize);
    packed::Put<uint64_t>(at + 14, firstBlock);
    packed::Put<uint64_t>(at + 22, secondWord);
    packed::Put<uint16_t>(at + 30, countColumn);
}

} // namespace Quorvane::Telvix::Core::Strakon
