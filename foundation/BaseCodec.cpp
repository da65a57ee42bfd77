/*
 * Supplies pass-through bodies in which packed and plain bytes are the same, with Code and Decode
 * sharing one guarded copy.
 */
#include "foundation/BaseCodec.h"

#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

void CopyBlock(void* to, const void* from, int size)
{
    // memmove lets the two blocks overlap, as when a caller packs in place.
    if (to && from && size > 0)
        std::memmove(to, from, size_t(size));
}

} // namespace

// A pure virtual destructor still needs this body, because subclass destructors call it.
BaseCodec::~BaseCodec() = default;

int BaseCodec::Code(void* buffer, int size, Dimension2D*, void* packedBuffer, int& packedSize)
{
    packedSize = size;
    CopyBlock(packedBuffer, buffer, size);
    return 0;
}

int BaseCodec::Decode(void* packedBuffer, int packedSize, Dimension2D*, void* buffer)
{
    CopyBlock(buffer, packedBuffer, packedSize);
    return 0;
}

int BaseCodec::DecodeValue(void*, int, Dimension2D*, Dimension2D*, void*) { return 0; }
int BaseCodec::SetParameters(void*, int) { return 0; }
void BaseCodec::SetParameters(void*) {}
int BaseCodec::GetParamSize() { return 0; }
int BaseCodec::GetParameters(void*) { return 0; }

} // namespace Quorvane::Telvix::Core::Strakon
