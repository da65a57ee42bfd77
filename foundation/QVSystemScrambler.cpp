// The keyed byte scrambler of stored records and the read and write helpers
// built on it, plus the file-wide transform of the database file. Both are
// obfuscations of stored bytes and their own inverses.
#include "foundation/QVSystem.h"

#include "foundation/QVException.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t kHigh = 0x8080808080808080ull;

// Per byte lane: 0x80 when the byte is not zero, else 0. The low seven bits
// plus 0x7F carry into bit 7 exactly when one of them is set, and never
// into the next lane.
constexpr uint64_t nonZeroLanes(uint64_t v)
{
    return (((v & kLow7) + kLow7) | v) & kHigh;
}

// The record transform of eight bytes: a byte changes to b ^ k unless it is
// 0 or equal to its key byte k, both of which stay as they are.
constexpr uint64_t transformWord(uint64_t x, uint64_t k)
{
    const uint64_t selected = nonZeroLanes(x) & nonZeroLanes(x ^ k);
    return x ^ (k & ((selected >> 7) * 0xFF));
}

constexpr uint8_t transformByte(uint8_t b, uint8_t k)
{
    const uint8_t keep = static_cast<uint8_t>(-static_cast<int>(b != 0 && b != k));
    return static_cast<uint8_t>(b ^ (k & keep));
}

static_assert(transformWord(0x0000000000000000ull, 0x1122334455667788ull) == 0);
static_assert(transformWord(0x1122334455667788ull, 0x1122334455667788ull) == 0x1122334455667788ull);
static_assert(transformWord(0x00FF0102030405FFull, 0x0101010101010101ull) == 0x00FE0103020504FEull);

uint8_t keyByte(int64_t key, uint32_t index)
{
    return static_cast<uint8_t>(static_cast<uint64_t>(key) >> (8 * (index % 8)));
}

const char* const kReadFunction = "Quorvane::Telvix::Core::Strakon::QVSystem::ReadEncrypt";
const char* const kWriteFunction = "Quorvane::Telvix::Core::Strakon::QVSystem::WriteEncrypt";

// The argument checks of the read and write helpers, in their order: the
// source or target first (also for an empty record), then an empty record
// returns, then the caller's buffer. Answers false when there is nothing to do.
bool checkArguments(const void* target, const char* targetName, const void* buffer, int32_t size,
                    const char* function)
{
    if (!target)
        throw ArgumentNullException(targetName, function);
    if (size <= 0)
        return false;
    if (!buffer)
        throw ArgumentNullException("buffer", function);
    return true;
}

// Bytes of the scratch copy WriteEncrypt transforms and writes at a time: a
// multiple of 8, so every chunk starts at key byte 0.
constexpr int32_t kWriteChunk = 256 * 1024;

} // namespace

void QVSystem::Encrypt(void* buffer, int32_t size, int64_t key, uint32_t offset)
{
    if (key == 0 || size <= 0 || !buffer)
        return;
    auto* bytes = static_cast<uint8_t*>(buffer);
    const size_t count = static_cast<size_t>(size);

    // The key word in memory order for a word that starts at a position p
    // with (p + offset) % 8 == 0 shifted by `offset % 8`; every word of the
    // loop starts 8 positions after the previous one, so one word serves all.
    uint8_t keyBytes[8];
    for (uint32_t j = 0; j < 8; ++j)
        keyBytes[j] = keyByte(key, j + offset);
    uint64_t k;
    std::memcpy(&k, keyBytes, sizeof k);

    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t x;
        std::memcpy(&x, bytes + i, sizeof x);
        x = transformWord(x, k);
        std::memcpy(bytes + i, &x, sizeof x);
    }
    for (; i < count; ++i)
        bytes[i] = transformByte(bytes[i], keyBytes[i % 8]);
}

void QVSystem::Encrypt(void* buffer, int32_t size, int64_t key, const void* mask)
{
    if (key == 0 || size <= 0 || !buffer || !mask)
        return;
    auto* bytes = static_cast<uint8_t*>(buffer);
    const auto* bits = static_cast<const uint8_t*>(mask);
    uint32_t j = 0; // restarts after every unselected byte
    for (int32_t i = 0; i < size; ++i) {
        if (bits[i / 8] & BitMask[i % 8]) {
            bytes[i] = transformByte(bytes[i], keyByte(key, j));
            ++j;
        } else {
            j = 0;
        }
    }
}

void QVSystem::ReadEncrypt(const void* pointer, void* buffer, int32_t size, int64_t key)
{
    if (!checkArguments(pointer, "pointer", buffer, size, kReadFunction))
        return;
    std::memmove(buffer, pointer, static_cast<size_t>(size));
    Encrypt(buffer, size, key, 0u);
}

void QVSystem::ReadEncrypt(CFile* file, void* buffer, int32_t size, int64_t key)
{
    ReadEncrypt(file, buffer, size, key, 0u);
}

void QVSystem::ReadEncrypt(CFile* file, void* buffer, int32_t size, int64_t key, uint32_t offset)
{
    if (!checkArguments(file, "file", buffer, size, kReadFunction))
        return;
    // A record that ends early must not load as if it had been read whole.
    auto* bytes = static_cast<uint8_t*>(buffer);
    UINT got = 0;
    while (got < static_cast<UINT>(size)) {
        const UINT n = file->Read(bytes + got, static_cast<UINT>(size) - got);
        if (n == 0)
            throw new CFileException(CFileException::endOfFile, -1, file->GetFilePath());
        got += n;
    }
    Encrypt(buffer, size, key, offset);
}

void QVSystem::WriteEncrypt(void* pointer, const void* buffer, int32_t size, int64_t key)
{
    if (!checkArguments(pointer, "pointer", buffer, size, kWriteFunction))
        return;
    std::memmove(pointer, buffer, static_cast<size_t>(size));
    Encrypt(pointer, size, key, 0u);
}

void QVSystem::WriteEncrypt(CFile* file, const void* buffer, int32_t size, int64_t key)
{
    if (!checkArguments(file, "file", buffer, size, kWriteFunction))
        return;
    if (key == 0) {
        file->Write(buffer, static_cast<UINT>(size));
        return;
    }
    // The caller's buffer stays plain: a scratch copy is transformed and
    // written, a cache-sized chunk at a time.
    const int32_t chunk = std::min(size, kWriteChunk);
    const auto scratch = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(chunk));
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    for (int32_t done = 0; done < size; done += chunk) {
        const int32_t n = std::min(chunk, size - done);
        std::memcpy(scratch.get(), bytes + done, static_cast<size_t>(n));
        Encrypt(scratch.get(), n, key, 0u);
        file->Write(scratch.get(), static_cast<UINT>(n));
    }
}

int64_t QVSystem::MakeRandomKey()
{
    // One engine per thread, seeded from the system's random source: no
    // shared state, and the C runtime's generator is left alone.
    thread_local std::mt19937_64 engine = [] {
        std::random_device source;
        std::seed_seq seed{source(), source(), source(), source(), source(), source(), source(), source()};
        return std::mt19937_64(seed);
    }();
    // Every key byte in 1 to 127: no position of a record stays unchanged
    // for want of a key byte. The first byte drawn is the most significant.
    std::uniform_int_distribution<int> byte(1, 127);
    uint64_t key = 0;
    for (int i = 0; i < 8; ++i)
        key = (key << 8) | static_cast<uint64_t>(byte(engine));
    return static_cast<int64_t>(key);
}

} // namespace Quorvane::Telvix::Core::Strakon
