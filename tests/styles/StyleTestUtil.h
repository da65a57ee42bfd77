// Small helpers of the style tests: the bytes of a memory file, and index
// entries read back field by field as a caller would.
#pragma once

#include "platform/File.h"
#include "styles/QVStyle.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace styletest {

using Bytes = std::vector<uint8_t>;

inline Bytes FileBytes(CFile& f)
{
    const ULONGLONG keep = f.GetPosition();
    Bytes out(size_t(f.GetLength()));
    f.SeekToBegin();
    if (!out.empty())
        f.Read(out.data(), UINT(out.size()));
    f.Seek(LONGLONG(keep), CFile::begin);
    return out;
}

inline Bytes Slice(const Bytes& b, size_t from, size_t count)
{
    return Bytes(b.begin() + long(from), b.begin() + long(from + count));
}

// Reads a 20-byte entry at the file's position.
inline Quorvane::Telvix::Core::Strakon::StyleIndex ReadIndex(CFile& f)
{
    using Quorvane::Telvix::Core::Strakon::QVStyle;
    uint8_t raw[20] = {};
    f.Read(raw, sizeof raw);
    Quorvane::Telvix::Core::Strakon::StyleIndex si(nullptr);
    int32_t type = 0;
    std::memcpy(&type, raw, 4);
    si.type = QVStyle::StylesEnum(type);
    std::memcpy(&si.referenceCount, raw + 4, 4);
    std::memcpy(&si.size, raw + 8, 4);
    std::memcpy(&si.offset, raw + 12, 8);
    return si;
}

} // namespace styletest
