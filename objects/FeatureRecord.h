// The records of vertex-list features go through the record mechanism
// (foundation/BinaryRecord.h) in both stored forms: a file at its current
// position, bounded by the bytes left, or a memory buffer read or written
// from its start, which has no length, so that only the counts' caps check
// it. Counts go plain, runs through the keyed scrambler; every run moves in
// one call.
#pragma once

#include "foundation/BinaryRecord.h"
#include "foundation/QVSystem.h"
#include "platform/File.h"

#include <cstdint>
#include <limits>

namespace Quorvane::Telvix::Core::Strakon::feature_record {

// The largest run a record holds: a record's length is answered in 32 bits.
constexpr int64_t kMaxRun = std::numeric_limits<int32_t>::max();

// The largest count of items of itemSize that fits one run.
constexpr uint64_t MaxCount(uint64_t itemSize) { return uint64_t(kMaxRun) / itemSize; }

// The reader and writer of each form. A null file or pointer is the caller's
// error: the scrambler's own argument check reports it, as every scrambled
// read and write does.
inline record::Reader FileSource(CFile* file)
{
    QVSystem::ReadEncrypt(file, nullptr, 0, 0);
    return record::Reader(file);
}

inline record::Reader MemorySource(const void* pointer)
{
    QVSystem::ReadEncrypt(pointer, nullptr, 0, 0);
    return record::Reader::Unbounded(pointer);
}

inline record::Writer FileTarget(CFile* file)
{
    QVSystem::WriteEncrypt(file, nullptr, 0, 0);
    return record::Writer(file);
}

inline record::Writer MemoryTarget(void* pointer)
{
    QVSystem::WriteEncrypt(pointer, nullptr, 0, 0);
    return record::Writer(pointer);
}

} // namespace Quorvane::Telvix::Core::Strakon::feature_record
