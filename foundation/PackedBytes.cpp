/*
 * Moves runs of bytes between memory and a CFile, plain, zeroed or scrambled through QVSystem,
 * starting at the file's current position. Loops split counts too large for one call. ReadUpTo
 * reports a short file by its result, and ReadExact turns that shortfall into an exception.
 */
#include "foundation/PackedBytes.h"

#include "foundation/QVSystem.h"

#include <algorithm>
#include <climits>

namespace Quorvane::Telvix::Core::Strakon::packed {

namespace {
// A piece of a scrambled run: a multiple of 8 that fits an int32_t size.
constexpr uint64_t kPiece = uint64_t(1) << 30;
} // namespace

size_t ReadUpTo(CFile* file, void* buffer, size_t count)
{
    auto* at = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        UINT got = file->Read(at + done, UINT(std::min<size_t>(count - done, UINT_MAX)));
        // Only a read of 0 bytes ends the loop; a shorter read than asked just continues.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

void ReadExact(CFile* file, void* buffer, size_t count)
{
    // On a throw the bytes already read stay in the buffer and the file position has moved.
    if (ReadUpTo(file, buffer, count) != count)
        throw new CFileException(CFileException::endOfFile, -1, file->GetFilePath());
}

void CopyScrambled(uint8_t* to, const uint8_t* from, uint64_t count, int64_t key)
{
    // The transform reads from one buffer and writes the other: one pass.
    for (uint64_t done = 0; done < count; done += kPiece)
        QVSystem::ReadEncrypt(from + done, to + done, int32_t(std::min(kPiece, count - done)), key);
}

void WriteScrambled(CFile* file, const uint8_t* from, uint64_t count, int64_t key)
{
    // The minimum is taken in 64 bits, so narrowing to int32_t loses nothing.
    for (uint64_t done = 0; done < count; done += kPiece)
        QVSystem::WriteEncrypt(file, from + done, int32_t(std::min(kPiece, count - done)), key);
}

void ReadScrambled(CFile* file, uint8_t* to, uint64_t count, int64_t key)
{
    for (uint64_t done = 0; done < count; done += kPiece)
        QVSystem::ReadEncrypt(file, to + done, int32_t(std::min(kPiece, count - done)), key);
}

uint64_t BytesLeft(CFile* file)
{
    uint64_t position = file->GetPosition();
    uint64_t length = file->GetLength();
    // A position past the end gives 0 instead of wrapping around.
    return length > position ? length - position : 0;
}

void WriteZeros(CFile* file, uint64_t count)
{
    static const uint8_t zeros[4096] = {};
    while (count > 0) {
        // 10000 zeros go out as 4096, 4096 and 1808.
        UINT n = UINT(std::min<uint64_t>(count, sizeof zeros));
        file->Write(zeros, n);
        count -= n;
    }
}

void SeekTo(CFile* file, uint64_t position)
{
    if (file->GetPosition() != position)
        file->Seek(LONGLONG(position), CFile::begin);
}

} // namespace Quorvane::Telvix::Core::Strakon::packed
