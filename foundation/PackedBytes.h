// Little-endian packed values in byte buffers, and exact reads from files.
// Stored records are written and read field by field through these helpers,
// never as padded structs; every value goes through memcpy.
#pragma once

#include "platform/File.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace Quorvane::Telvix::Core::Strakon::packed {

static_assert(std::endian::native == std::endian::little,
              "stored records are little-endian and copied as host values");

template <typename T>
inline void Put(uint8_t* at, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(at, &value, sizeof(T));
}

template <typename T>
inline T Get(const uint8_t* at)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// Reads up to count bytes, fewer only at the end of the file; answers the
// number read.
size_t ReadUpTo(CFile* file, void* buffer, size_t count);

// Reads exactly count bytes or throws a CFileException* with cause endOfFile,
// so that a record cut short is never taken for a whole one.
void ReadExact(CFile* file, void* buffer, size_t count);

// Bytes between the file's position and its end (0 when positioned past it).
uint64_t BytesLeft(CFile* file);

// Writes count zero bytes.
void WriteZeros(CFile* file, uint64_t count);

// Moves the file to position unless it is already there: a seek costs a
// buffered file its read-ahead, sequential records need none.
void SeekTo(CFile* file, uint64_t position);

// Scrambled runs of any length: the keyed transform in pieces whose lengths
// are multiples of 8, which gives the same bytes as one pass from offset 0.
void CopyScrambled(uint8_t* to, const uint8_t* from, uint64_t count, int64_t key);
void WriteScrambled(CFile* file, const uint8_t* from, uint64_t count, int64_t key);
void ReadScrambled(CFile* file, uint8_t* to, uint64_t count, int64_t key);

// A work buffer of n bytes, on the stack when small.
class Scratch {
public:
    explicit Scratch(size_t n) : at_(n <= sizeof small_ ? small_ : (heap_ = std::make_unique<uint8_t[]>(n)).get()) {}
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    uint8_t* get() { return at_; }

private:
    uint8_t small_[1024];
    std::unique_ptr<uint8_t[]> heap_;
    uint8_t* at_;
};

} // namespace Quorvane::Telvix::Core::Strakon::packed
