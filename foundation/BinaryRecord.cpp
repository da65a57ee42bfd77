/*
 * Moves bytes between records and a file or memory, with a failure flag that stays set in place of
 * exceptions for bad data. On the reading side, fields draw on Take, which checks the count
 * against left_ and then copies from at_ or goes to TakeFromFile; texts and blocks are built aside
 * and handed over once complete. On the writing side, Put handles memory itself and leaves the
 * other targets to PutElsewhere, while Room hands out space in the buffer or memory for its caller
 * to fill.
 */
#include "foundation/BinaryRecord.h"

#include "foundation/PackedBytes.h"
#include "foundation/QVSystem.h"

#include <algorithm>
#include <climits>
#include <string>

namespace Quorvane::Telvix::Core::Strakon::record {

namespace {

// Scrambled bytes are read and transformed in pieces whose lengths are
// multiples of 8 (the key repeats every 8 bytes, so the pieces give one run's
// bytes), small enough to stay in cache between the two steps.
constexpr uint64_t kPiece = 256 * 1024;

} // namespace

// ---- Reader

Reader::Reader(CFile* file) : file_(file)
{
    // The bytes left are measured once and then counted down, so nothing else may move the file's
    // position while the reader is in use.
    if (file)
        left_ = packed::BytesLeft(file);
    else
        ok_ = false;
}

Reader Reader::Unbounded(const void* data)
{
    Reader r;
    r.at_ = static_cast<const uint8_t*>(data);
    r.left_ = data ? UINT64_MAX : 0;
    r.ok_ = data != nullptr;
    return r;
}

Reader Reader::Buffered(CFile* file, size_t size)
{
    Reader r;
    if (!file) {
        r.ok_ = false;
        return r;
    }
    // The first resize caps the allocation, so a size of 4096 with 100 bytes left takes 100; the
    // second trims it to what was read.
    r.owned_.resize(size_t(std::min<uint64_t>(size, packed::BytesLeft(file))));
    r.owned_.resize(packed::ReadUpTo(file, r.owned_.data(), r.owned_.size()));
    // Taken once the vector has its final size. Moving the reader keeps this pointer valid, since
    // the vector passes on its storage.
    r.at_ = r.owned_.data();
    r.left_ = r.owned_.size();
    return r;
}

bool Reader::TakeFromFile(void* to, uint64_t count)
{
    if (count == 0)
        return true;
    const size_t got = packed::ReadUpTo(file_, to, size_t(count));
    left_ -= got;
    consumed_ += got;
    if (got != count) { // the file held less than it said
        ok_ = false;
        return false;
    }
    return true;
}

void Reader::Skip(uint64_t count)
{
    if (!ok_ || count > left_) {
        ok_ = false;
        return;
    }
    if (file_) {
        file_->Seek(LONGLONG(count), CFile::current);
    } else {
        at_ += count;
    }
    left_ -= count;
    consumed_ += count;
}

void Reader::Tag(std::string_view expected)
{
    std::string read(expected.size(), '\0');
    if (Take(read.data(), read.size()) && read != expected)
        ok_ = false;
}

void Reader::Scrambled(void* data, uint64_t count, int64_t key)
{
    // Checked for the whole run, so that a count too large fails before the first piece changes
    // data. A run of 600000 bytes then goes in pieces of 262144, 262144 and 75712.
    if (!Holds(count))
        return;
    auto* at = static_cast<uint8_t*>(data);
    for (uint64_t done = 0; done < count; done += kPiece) {
        const uint64_t n = std::min(kPiece, count - done);
        if (!Take(at + done, n))
            return;
        QVSystem::Encrypt(at + done, int32_t(n), key, 0u);
    }
}

bool Reader::Holds(uint64_t bytes)
{
    if (bytes > Left())
        ok_ = false;
    return ok_;
}

bool Reader::Holds(uint64_t count, uint64_t itemSize)
{
    // Dividing avoids the overflow of count * itemSize: 100 bytes left hold 12 items of 8, and a
    // count of 13 fails.
    if (itemSize != 0 && count > Left() / itemSize)
        ok_ = false;
    return ok_;
}

void Reader::Block(std::unique_ptr<uint8_t[]>& buffer, size_t count)
{
    if (!Holds(count))
        return;
    if (count == 0) {
        buffer.reset();
        return;
    }
    std::unique_ptr<uint8_t[]> read(new uint8_t[count]);
    if (Take(read.get(), count))
        buffer = std::move(read);
}

bool Reader::TakeText(CStringA& text, uint64_t count, uint64_t keep)
{
    if (!Holds(count))
        return false;
    std::string read(size_t(keep), '\0');
    if (!Take(read.data(), keep))
        return false;
    // keep must not exceed count, or this unsigned difference wraps. Text8 with length 200 and cap
    // 128 keeps 128 bytes and skips 72; Text32z skips its terminating zero here.
    Skip(count - keep);
    if (!ok_)
        return false;
    text = CStringA(std::move(read));
    return true;
}

void Reader::Text8(CStringA& text, size_t cap)
{
    uint8_t n = 0;
    if (Take(&n, 1))
        TakeText(text, n, std::min<uint64_t>(n, cap));
}

void Reader::Text16(CStringA& text, uint16_t limit)
{
    uint16_t n = 0;
    if (!Take(&n, sizeof n))
        return;
    if (n > limit) {
        ok_ = false;
        return;
    }
    TakeText(text, n, n);
}

void Reader::Text32z(CStringA& text, int32_t limit, NegativeLength negative)
{
    int32_t n = 0;
    if (!Take(&n, sizeof n))
        return;
    // Tested before n <= 0, which would take a negative length as no text.
    if (n < 0 && negative == NegativeLength::Damage) {
        ok_ = false;
        return;
    }
    if (n <= 0) {
        text.Empty();
        return;
    }
    if (n > limit) {
        ok_ = false;
        return;
    }
    TakeText(text, uint64_t(n) + 1, uint64_t(n));
}

void Reader::Padded(CStringA& text, size_t width) { TakeText(text, width, width); }

// ---- Writer

Writer::Writer() = default;

Writer::Writer(CFile* file) : target_(Target::File), file_(file), ok_(file != nullptr) {}

void Writer::WriteTo(CFile* file) const
{
    // Write takes a UINT count, so a longer buffer goes out in several calls.
    for (uint64_t done = 0; done < buffer_.size();) {
        const UINT n = UINT(std::min<uint64_t>(buffer_.size() - done, UINT_MAX));
        file->Write(buffer_.data() + done, n);
        done += n;
    }
}

uint8_t* Writer::Room(uint64_t count)
{
    if (!ok_ || target_ == Target::File)
        return nullptr;
    uint8_t* at;
    if (target_ == Target::Buffer) {
        const size_t before = buffer_.size();
        buffer_.resize(before + size_t(count));
        // resize may move the buffer, so the address is taken afterwards and holds until the next
        // growth.
        at = buffer_.data() + before;
    } else {
        at = at_;
        at_ += count;
    }
    size_ += count;
    return at;
}

void Writer::PutElsewhere(const void* from, uint64_t count)
{
    if (!ok_ || count == 0)
        return;
    if (target_ == Target::File) {
        const auto* bytes = static_cast<const uint8_t*>(from);
        for (uint64_t done = 0; done < count;) {
            const UINT n = UINT(std::min<uint64_t>(count - done, UINT_MAX));
            file_->Write(bytes + done, n);
            done += n;
        }
        size_ += count;
        return;
    }
    std::memcpy(Room(count), from, size_t(count));
}

void Writer::Skip(uint64_t count)
{
    // A zero count stops here because an empty buffer's address may be null, which memset must not
    // be given.
    if (!ok_ || count == 0)
        return;
    if (target_ == Target::File) {
        packed::WriteZeros(file_, count);
        size_ += count;
        return;
    }
    std::memset(Room(count), 0, size_t(count));
}

void Writer::Scrambled(const void* data, uint64_t count, int64_t key)
{
    if (!ok_ || count == 0)
        return;
    if (target_ == Target::File) {
        packed::WriteScrambled(file_, static_cast<const uint8_t*>(data), count, key);
        size_ += count;
        return;
    }
    packed::CopyScrambled(Room(count), static_cast<const uint8_t*>(data), count, key);
}

void Writer::Block(const uint8_t* buffer, size_t count)
{
    if (buffer)
        Put(buffer, count);
    else
        Skip(count);
}

void Writer::Text8(const CStringA& text, size_t)
{
    // Without the cut, a length of 300 would be stored as 44.
    const uint8_t n = uint8_t(std::min(text.GetLength(), 255));
    Field(n);
    Put(text.GetString(), n);
}

void Writer::Text16(const CStringA& text, uint16_t limit)
{
    const uint16_t n = uint16_t(std::min<size_t>(size_t(text.GetLength()), limit));
    Field(n);
    Put(text.GetString(), n);
}

void Writer::Text32z(const CStringA& text, int32_t, NegativeLength)
{
    const int32_t n = text.GetLength();
    Field(n);
    if (n > 0)
        Put(text.GetString(), uint64_t(n) + 1); // the text's own terminating zero
}

void Writer::Padded(const CStringA& text, size_t width)
{
    const size_t n = std::min(size_t(text.GetLength()), width);
    Put(text.GetString(), n);
    // A text of 2 bytes in a width of 64 gets 62 zeros; one of 64 or more gets none, so the field
    // need not end in a zero.
    Skip(width - n);
}

} // namespace Quorvane::Telvix::Core::Strakon::record
