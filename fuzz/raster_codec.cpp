// The packer interface of raster blocks through its own bodies: outside
// bytes as a packed block, decoded into a buffer of the packed size; the
// first byte picks the block's dimensions and whether the sizes handed over
// are whole, cut or negative. Decoding and packing copy exactly the bytes
// they are given the size of, and the other operations touch nothing.
#include "foundation/BaseCodec.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A codec of nothing but the bodies every codec inherits.
class PlainCodec final : public BaseCodec {
public:
    int Code(void* buffer, int size, Dimension2D* dim, void* packedBuffer, int& packedSize) override
    {
        return BaseCodec::Code(buffer, size, dim, packedBuffer, packedSize);
    }
    int Decode(void* packedBuffer, int packedSize, Dimension2D* dim, void* buffer) override
    {
        return BaseCodec::Decode(packedBuffer, packedSize, dim, buffer);
    }
    int DecodeValue(void* packedBuffer, int packedSize, Dimension2D* dim, Dimension2D* pos, void* value) override
    {
        return BaseCodec::DecodeValue(packedBuffer, packedSize, dim, pos, value);
    }
    int SetParameters(void* params, int size) override { return BaseCodec::SetParameters(params, size); }
    void SetParameters(void* params) override { BaseCodec::SetParameters(params); }
    int GetParamSize() override { return BaseCodec::GetParamSize(); }
    int GetParameters(void* params) override { return BaseCodec::GetParameters(params); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> packed(data + 1, data + size);
    const int whole = int(packed.size());
    // Whole, cut by the low bits of the mode, or negative.
    const int given = (mode & 0x80) ? -1 - int(mode & 0x3F) : whole - std::min(whole, int(mode & 0x3F));
    Dimension2D dim(mode & 0x0F, mode >> 4);

    PlainCodec codec;
    std::vector<uint8_t> buffer(packed.size() + 1, 0xA5);
    Check(codec.Decode(packed.data(), given, &dim, buffer.data()) == 0);
    const size_t copied = given > 0 ? size_t(given) : 0;
    Check(std::equal(packed.begin(), packed.begin() + long(copied), buffer.begin()));
    for (size_t i = copied; i < buffer.size(); ++i)
        Check(buffer[i] == 0xA5);
    Check(codec.Decode(nullptr, given, &dim, buffer.data()) == 0);
    Check(codec.Decode(packed.data(), given, nullptr, nullptr) == 0);

    // Packing what was decoded gives the packed bytes back.
    std::vector<uint8_t> repacked(packed.size() + 1, 0x5A);
    int packedSize = -7;
    Check(codec.Code(buffer.data(), given, &dim, repacked.data(), packedSize) == 0);
    Check(packedSize == given);
    Check(std::equal(packed.begin(), packed.begin() + long(copied), repacked.begin()));
    for (size_t i = copied; i < repacked.size(); ++i)
        Check(repacked[i] == 0x5A);

    Dimension2D pos(1, 1);
    uint8_t value = 0x33;
    Check(codec.DecodeValue(packed.data(), given, &dim, &pos, &value) == 0 && value == 0x33);
    Check(codec.SetParameters(packed.data(), given) == 0);
    codec.SetParameters(packed.data());
    Check(codec.GetParamSize() == 0);
    Check(codec.GetParameters(buffer.data()) == 0);
    PlainCodec copy(codec);
    copy = codec;
    return 0;
}
