// The keyed byte scrambler of stored records and the read and write helpers
// built on it, plus the file-wide transform of the database file. Both are
// obfuscations of stored bytes and their own inverses.
#include "foundation/QVSystem.h"

#include "foundation/AutoBufferAlloc.h"
#include "foundation/QFileW.h"
#include "foundation/QVException.h"
#include "platform/File.h"
#include "platform/TextConvert.h"
#include "platform/WinFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>

#include <sys/stat.h>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// The record transform: a byte changes to b ^ k unless it is 0 or equal to
// its key byte k, both of which stay as they are.
constexpr uint8_t transformByte(uint8_t b, uint8_t k)
{
    const uint8_t change = static_cast<uint8_t>(-static_cast<int>(b != 0 && b != k));
    return static_cast<uint8_t>(b ^ (k & change));
}

// The same rule on 16 bytes at once, branch-free: lane compares give 0 or
// all ones per byte. The bytes that stay are marked, so that the key is
// masked by one and-not (two compares, or, and-not, xor a lane).
typedef uint8_t Lanes __attribute__((vector_size(16)));

inline Lanes transformLanes(Lanes x, Lanes k)
{
    const Lanes stay = reinterpret_cast<Lanes>((x == 0) | (x == k));
    return x ^ (k & ~stay);
}

uint8_t keyByte(int64_t key, uint32_t index)
{
    return static_cast<uint8_t>(static_cast<uint64_t>(key) >> (8 * (index % 8)));
}

// Writes the transform of `count` bytes at `from` to `to`, which is either
// `from` itself or a block that does not overlap it.
void transformInto(uint8_t* to, const uint8_t* from, size_t count, int64_t key, uint32_t offset)
{
    // Position j uses key byte (j + offset) % 8; blocks start at multiples
    // of the block size, a multiple of 8, so one block of key bytes serves
    // every block: twice the key turned by the offset (byte i of the key is
    // bits 8i to 8i + 7).
    const uint64_t turned = std::rotr(static_cast<uint64_t>(key), static_cast<int>(8 * (offset % 8)));
    uint8_t keyBytes[sizeof(Lanes)];
    std::memcpy(keyBytes, &turned, 8);
    std::memcpy(keyBytes + 8, &turned, 8);
    Lanes k;
    std::memcpy(&k, keyBytes, sizeof k);

    size_t i = 0;
    for (; i + sizeof(Lanes) <= count; i += sizeof(Lanes)) {
        Lanes x;
        std::memcpy(&x, from + i, sizeof x);
        x = transformLanes(x, k);
        std::memcpy(to + i, &x, sizeof x);
    }
    for (; i < count; ++i)
        to[i] = transformByte(from[i], keyBytes[i % sizeof(Lanes)]);
}

// The copy of a memory record through the transform. Blocks that overlap
// are moved first and transformed in place.
void copyTransformed(void* to, const void* from, int32_t size, int64_t key)
{
    auto* t = static_cast<uint8_t*>(to);
    const auto* f = static_cast<const uint8_t*>(from);
    const size_t n = static_cast<size_t>(size);
    const auto ta = reinterpret_cast<uintptr_t>(t), fa = reinterpret_cast<uintptr_t>(f);
    if (ta == fa || ta + n <= fa || fa + n <= ta) {
        if (key != 0)
            transformInto(t, f, n, key, 0);
        else if (t != f)
            std::memcpy(t, f, n);
        return;
    }
    std::memmove(t, f, n);
    QVSystem::Encrypt(t, size, key, 0u);
}

const char* const kReadFunction = "Quorvane::Telvix::Core::Strakon::QVSystem::ReadEncrypt";
const char* const kWriteFunction = "Quorvane::Telvix::Core::Strakon::QVSystem::WriteEncrypt";
const char* const kFileFunction = "Quorvane::Telvix::Core::Strakon::QVSystem::EncryptFileA";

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

// Bytes transformed and written, or read and transformed, at a time: small
// enough to stay in cache between the two steps.
constexpr int32_t kChunk = 256 * 1024;

} // namespace

void QVSystem::Encrypt(void* buffer, int32_t size, int64_t key, uint32_t offset)
{
    if (key == 0 || size <= 0 || !buffer)
        return;
    transformInto(static_cast<uint8_t*>(buffer), static_cast<const uint8_t*>(buffer), static_cast<size_t>(size),
                  key, offset);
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
    copyTransformed(buffer, pointer, size, key);
}

void QVSystem::ReadEncrypt(CFile* file, void* buffer, int32_t size, int64_t key)
{
    ReadEncrypt(file, buffer, size, key, 0u);
}

void QVSystem::ReadEncrypt(CFile* file, void* buffer, int32_t size, int64_t key, uint32_t offset)
{
    if (!checkArguments(file, "file", buffer, size, kReadFunction))
        return;
    // Read a chunk at a time and transform it while it is still in cache. A
    // record that ends early must not load as if it had been read whole.
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (int32_t got = 0; got < size;) {
        const UINT n = file->Read(bytes + got, static_cast<UINT>(std::min(kChunk, size - got)));
        if (n == 0)
            throw new CFileException(CFileException::endOfFile, -1, file->GetFilePath());
        Encrypt(bytes + got, static_cast<int32_t>(n), key, offset + static_cast<uint32_t>(got));
        got += static_cast<int32_t>(n);
    }
}

void QVSystem::WriteEncrypt(void* pointer, const void* buffer, int32_t size, int64_t key)
{
    if (!checkArguments(pointer, "pointer", buffer, size, kWriteFunction))
        return;
    copyTransformed(pointer, buffer, size, key);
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
    const int32_t chunk = std::min(size, kChunk);
    AutoBufferAllocVoid block;
    auto* scratch = static_cast<uint8_t*>(block.Malloc(static_cast<uint64_t>(chunk)));
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    for (int32_t done = 0; done < size; done += chunk) {
        const int32_t n = std::min(chunk, size - done);
        transformInto(scratch, bytes + done, static_cast<size_t>(n), key, static_cast<uint32_t>(done));
        file->Write(scratch, static_cast<UINT>(n));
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

void QVSystem::EncryptFileA(const wchar_t* sourceFile, const wchar_t* destinationFile, const unsigned char* key)
{
    if (!key)
        throw ArgumentNullException("key", kFileFunction);
    QFileW source;
    source.OpenW(sourceFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                 true);
    // Creating the destination truncates it: when it is the source under
    // another name, that would lose the file.
    struct stat from, to;
    if (::fstat(source.GetHandle(), &from) == 0 && destinationFile &&
        ::stat(platform::HostPath(std::wstring_view(destinationFile)).c_str(), &to) == 0 &&
        from.st_dev == to.st_dev && from.st_ino == to.st_ino)
        throw new QFileExceptionW(CFileException::sharingViolation, EINVAL, destinationFile);
    QFileW destination;
    destination.OpenW(destinationFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_ALWAYS, true);

    // Chunks whose size is a multiple of 8: the key byte of a file byte is
    // key[file offset % 8], so the eight key bytes XOR a word at a time.
    // Every byte changes, zero bytes included.
    constexpr UINT kFileChunk = 64 * 1024;
    const ULONGLONG length = source.GetLength();
    AutoBufferAllocVoid block;
    auto* buffer = static_cast<unsigned char*>(block.Malloc(kFileChunk));
    uint64_t keyWord;
    std::memcpy(&keyWord, key, sizeof keyWord);
    for (ULONGLONG position = 0; position < length;) {
        const UINT n = static_cast<UINT>(std::min<ULONGLONG>(kFileChunk, length - position));
        source.Read(buffer, n);
        UINT j = 0;
        for (; j + 8 <= n; j += 8) {
            uint64_t word;
            std::memcpy(&word, buffer + j, sizeof word);
            word ^= keyWord;
            std::memcpy(buffer + j, &word, sizeof word);
        }
        for (; j < n; ++j)
            buffer[j] ^= key[j % 8];
        destination.Write(buffer, n);
        position += n;
    }
    destination.Close();
    source.Close();
}

} // namespace Quorvane::Telvix::Core::Strakon
