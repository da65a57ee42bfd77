// Reading and writing the records of vertex-list features through one
// interface for both stored forms: a file at its current position, or a
// memory buffer read or written from its start. Counts go plain, runs through
// the keyed scrambler; every run moves in one call.
#pragma once

#include "foundation/QVSystem.h"
#include "platform/File.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace Quorvane::Telvix::Core::Strakon::feature_record {

static_assert(std::endian::native == std::endian::little, "records are stored as the host's little-endian values");

// The largest run one scrambled read or write can move.
constexpr int64_t kMaxRun = std::numeric_limits<int32_t>::max();

// Bytes of count items of itemSize, or -1 when count is negative or the run
// would not fit one call.
inline int64_t RunBytes(int64_t count, int64_t itemSize)
{
    if (count < 0 || count > kMaxRun / itemSize)
        return -1;
    return count * itemSize;
}

// A file source: the bytes left after its position bound every count. A null
// file is passed on to the scrambler, which throws for it.
class FileSource {
public:
    explicit FileSource(CFile* file) : file_(file) {}
    uint64_t BytesLeft() const
    {
        if (!file_)
            return UINT64_MAX;
        const uint64_t length = file_->GetLength(), at = file_->GetPosition();
        return at < length ? length - at : 0;
    }
    void Read(void* buffer, int32_t size, int64_t key) { QVSystem::ReadEncrypt(file_, buffer, size, key); }

private:
    CFile* file_;
};

// A memory source has no length: only the counts themselves can be checked.
class MemorySource {
public:
    explicit MemorySource(const void* pointer) : at_(static_cast<const uint8_t*>(pointer)) {}
    uint64_t BytesLeft() const { return UINT64_MAX; }
    void Read(void* buffer, int32_t size, int64_t key)
    {
        QVSystem::ReadEncrypt(at_, buffer, size, key);
        if (size > 0)
            at_ += size;
    }

private:
    const uint8_t* at_;
};

class FileTarget {
public:
    explicit FileTarget(CFile* file) : file_(file) {}
    void Write(const void* buffer, int32_t size, int64_t key) { QVSystem::WriteEncrypt(file_, buffer, size, key); }

private:
    CFile* file_;
};

class MemoryTarget {
public:
    explicit MemoryTarget(void* pointer) : at_(static_cast<uint8_t*>(pointer)) {}
    void Write(const void* buffer, int32_t size, int64_t key)
    {
        QVSystem::WriteEncrypt(at_, buffer, size, key);
        if (size > 0)
            at_ += size;
    }

private:
    uint8_t* at_;
};

// A plain signed 32-bit count.
template <class Source>
int32_t ReadCount(Source& source)
{
    int32_t value = 0;
    source.Read(&value, int32_t(sizeof value), 0);
    return value;
}

template <class Target>
void WriteCount(Target& target, int32_t value)
{
    target.Write(&value, int32_t(sizeof value), 0);
}

} // namespace Quorvane::Telvix::Core::Strakon::feature_record
