// The descriptors' binary records, laid out through the record mechanism
// (foundation/BinaryRecord.h): each descriptor walks its fields once in
// Record, for Load and Save alike. Texts are a u16 length and that many
// bytes, with no terminator.
#pragma once

#include "foundation/BinaryRecord.h"
#include "platform/File.h"

#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon::CoorSysRecord {

// Longest texts a record holds: the name, and every other text.
inline constexpr uint16_t NameLimit = 512;
inline constexpr uint16_t TextLimit = 64;

// Appends the writer's bytes at the end of the file and answers where they
// went and how many there are; 0 and 0 when the file fails.
void Append(CFile* file, const record::Writer& record, uint64_t& offset, uint32_t& size);

} // namespace Quorvane::Telvix::Core::Strakon::CoorSysRecord
