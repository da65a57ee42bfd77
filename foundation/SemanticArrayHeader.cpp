/*
 * Converts an array header to and from its 32-byte stored form through one shared field list, so
 * loading and saving keep the same layout.
 */
#include "foundation/SemanticArrayHeader.h"

#include "foundation/BinaryRecord.h"

#include <algorithm>

namespace Quorvane::Telvix::Core::Strakon {

uint16_t SemanticArrayHeader::GetSizeOfItem() const
{
    return type == QVSystem::TypeString ? itemSize : QVSystem::GetTypeSize(type);
}

uint32_t SemanticArrayHeader::GetSize() const
{
    // Clamping precedes the narrowing: 0x80000000 items of 2 bytes would otherwise wrap to 0.
    return uint32_t(std::min<uint64_t>(GetSizeInBytes(), UINT32_MAX));
}

// Self is const when called from Save and mutable from Load, so one body serves both.
template <class IO, class Self>
void SemanticArrayHeader::Record(IO& io, Self& h)
{
    io.template As<int32_t>(h.type);   // 0
    io.Field(h.numberItems);           // 4
    io.Field(h.maxNumberItemsInBlock); // 8
    io.Field(h.itemSize);              // 12
    io.Field(h.firstBlock);            // 14
    io.Field(h.secondWord);            // 22
    io.Field(h.countColumn);           // 30
}

void SemanticArrayHeader::Load(const void* pointer)
{
    record::Reader in(pointer, ThisSize);
    Record(in, *this);
}

void SemanticArrayHeader::Save(void* pointer) const
{
    record::Writer out(pointer);
    Record(out, *this);
}

} // namespace Quorvane::Telvix::Core::Strakon
