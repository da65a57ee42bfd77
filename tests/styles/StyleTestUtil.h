// A helper of the style tests beside those of every record test
// (tests/RecordBytes.h): an index entry read back field by field as a
// caller would.
#pragma once

#include "platform/File.h"
#include "styles/QVStyle.h"
#include "tests/RecordBytes.h"

#include <cstdint>
#include <cstring>

namespace testing_support {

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

} // namespace testing_support
