// BaseCodec: the interface of a packer of raster blocks. Every operation is
// abstract, yet has a default body a subclass may call: Code and Decode copy
// the bytes unchanged, the others do nothing and answer 0.
#pragma once

#include "foundation/ValueRecords.h"

namespace Quorvane::Telvix::Core::Strakon {

class BaseCodec {
public:
    BaseCodec() = default;
    // Copying does nothing: a codec has no state of its own.
    BaseCodec(const BaseCodec&) {}
    BaseCodec& operator=(const BaseCodec&) { return *this; }
    virtual ~BaseCodec() = 0;

    // packedSize = size; size bytes copied to packedBuffer (none when a
    // buffer is null or size is not positive).
    virtual int Code(void* buffer, int size, Dimension2D* dim, void* packedBuffer, int& packedSize) = 0;
    virtual int Decode(void* packedBuffer, int packedSize, Dimension2D* dim, void* buffer) = 0;
    virtual int DecodeValue(void* packedBuffer, int packedSize, Dimension2D* dim, Dimension2D* pos,
                            void* value) = 0;
    virtual int SetParameters(void* params, int size) = 0;
    virtual void SetParameters(void* params) = 0;
    virtual int GetParamSize() = 0;
    virtual int GetParameters(void* params) = 0;
};

} // namespace Quorvane::Telvix::Core::Strakon
