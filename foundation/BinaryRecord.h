// Binary records: the one way a stored record is laid out, read and written.
//
// A record's layout is written once, as a template over the walker, and both
// Load and Save run it; the reader and the writer offer the same calls, so
// one line per field, in offset order, serves both directions:
//
//     template <class IO, class Self>            // Self: T, or const T to save
//     static void Layout(IO& io, Self& s)
//     {
//         io.Field(s.count);                     // 0   i32
//         io.template As<uint8_t>(s.type);       // 4   u8 holding a wider enum
//         io.Scrambled(s.location, s.key);       // 5   24 bytes, key byte 0 first
//         io.Text8(s.caption, 128);              // 29  u8 length n, n bytes
//     }
//     bool T::Load(CFile* f)  { record::Reader in(f); T r(*this); Layout(in, r);
//                               if (!in.Ok()) return false; *this = r; return true; }
//     void T::Save(CFile* f) const { record::Writer out(f); Layout(out, *this); }
//
// Records are little-endian and packed. A reader is bounded by the bytes it
// may take: those left in the file after its position, or the size of a
// memory buffer. It never throws for the bytes it meets: a field that does
// not fit, a count whose items the bytes left cannot hold, a text above its
// limit or a tag that differs marks the reader failed, and that field and
// every later one keep their values. The caller checks Ok() once, in its
// Load: it keeps nothing (read into a copy, as above), keeps the fields that
// arrived, or throws where that reader's rule is to throw. Exceptions of the
// file itself (a read or write error) pass through.
#pragma once

#include "platform/CString.h"
#include "platform/File.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon::record {

static_assert(std::endian::native == std::endian::little, "records are stored as the host's little-endian values");

// The values a field holds: numbers, enums, and fixed arrays of them.
// How a counted text of the i32 form takes a negative length: as no text,
// or as damage (for records whose readers end at one).
enum class NegativeLength : uint8_t { NoText, Damage };

template <class T>
struct IsValue : std::bool_constant<std::is_arithmetic_v<T> || std::is_enum_v<T>> {};
template <class T, size_t N>
struct IsValue<T[N]> : IsValue<T> {};
template <class T, size_t N>
struct IsValue<std::array<T, N>> : IsValue<T> {};

class Reader {
public:
    static constexpr bool Reading = true;

    // From the file's position, bounded by the bytes between it and the end.
    // A null file gives a failed reader.
    explicit Reader(CFile* file);
    // A memory buffer of size bytes.
    Reader(const void* data, size_t size) : at_(static_cast<const uint8_t*>(data)), left_(size), ok_(data || size == 0)
    {
    }
    // Memory whose length the caller does not know: only the counts
    // themselves can be checked (against their caps).
    static Reader Unbounded(const void* data);
    // Reads up to size bytes of the file with one call, fewer at its end, and
    // walks them from memory; the file stays after the bytes read.
    static Reader Buffered(CFile* file, size_t size);

    Reader(Reader&&) noexcept = default;
    Reader& operator=(Reader&&) noexcept = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool Ok() const { return ok_; }
    // Marks the record damaged (a check of the caller's own failed).
    void Fail() { ok_ = false; }
    // Bytes the reader may still take (0 once failed).
    uint64_t Left() const { return ok_ ? left_ : 0; }
    // Bytes taken so far.
    uint64_t Consumed() const { return consumed_; }

    template <class T>
    void Field(T& value)
    {
        static_assert(IsValue<T>::value, "a field is a number, an enum or an array of them");
        Take(&value, sizeof value);
    }
    // A value stored in the width of Stored (an enum in one byte, say).
    template <class Stored, class T>
    void As(T& value)
    {
        static_assert(IsValue<Stored>::value && IsValue<T>::value);
        Stored stored{};
        if (Take(&stored, sizeof stored))
            value = static_cast<T>(stored);
    }
    // One byte holding the lowest byte of a 32-bit value: only that byte changes.
    void Low8(int32_t& value)
    {
        uint8_t low = 0;
        if (Take(&low, 1))
            value = int32_t((uint32_t(value) & ~0xFFu) | low);
    }
    void Bytes(void* data, size_t count) { Take(data, count); }
    void Skip(uint64_t count);
    // Bytes that must be there as given (a keyword, a magic number).
    void Tag(std::string_view expected);

    // One run through the keyed scrambler, starting at key byte 0; key 0
    // stores plain bytes. A value or a struct without padding (a LocatorZ).
    template <class T>
    void Scrambled(T& value, int64_t key)
    {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
        Scrambled(&value, sizeof value, key);
    }
    void Scrambled(void* data, uint64_t count, int64_t key);

    // Whether the bytes left hold `bytes`, or count items of itemSize (no
    // overflow); the reader fails when not. For counts that come from outside
    // the record, checked before anything is allocated for them.
    bool Holds(uint64_t bytes);
    bool Holds(uint64_t count, uint64_t itemSize);
    // A count stored as C, announcing count items of itemSize bytes: fails
    // unless 0 <= count <= max and the bytes left hold the items. Answers
    // whether the items may be read.
    template <class C>
    bool Count(C& count, uint64_t itemSize, uint64_t max = UINT64_MAX)
    {
        static_assert(std::is_integral_v<C>);
        C stored{};
        if (!Take(&stored, sizeof stored))
            return false;
        if ((std::is_signed_v<C> && stored < 0) || uint64_t(stored) > max || !Holds(uint64_t(stored), itemSize)) {
            Fail();
            return false;
        }
        count = stored;
        return true;
    }
    // count values read into values, which is resized to them.
    template <class T>
    void Values(std::vector<T>& values, size_t count)
    {
        static_assert(IsValue<T>::value);
        if (!Holds(count, sizeof(T)))
            return;
        std::vector<T> read(count);
        if (Take(read.data(), count * sizeof(T)))
            values.swap(read);
    }
    // count bytes into a new buffer that replaces buffer (none for 0).
    void Block(std::unique_ptr<uint8_t[]>& buffer, size_t count);

    // Texts. Each keeps the bytes it read as they are, zeros included.
    // u8 length n, then n bytes; at most cap of them are kept, all n consumed.
    void Text8(CStringA& text, size_t cap = 255);
    // u16 length n, then n bytes; a length above limit is damage.
    void Text16(CStringA& text, uint16_t limit);
    // i32 length L, then, when L > 0, the L bytes and a terminating zero; a
    // length of 0 is no text, one above limit is damage, and a negative one
    // is no text or damage as `negative` says.
    void Text32z(CStringA& text, int32_t limit, NegativeLength negative = NegativeLength::NoText);
    // A field of width bytes (zero-padded by the writer), all of them kept.
    void Padded(CStringA& text, size_t width);

private:
    Reader() = default;
    // Takes count bytes, or fails and takes none when they are not all there.
    bool Take(void* to, uint64_t count)
    {
        if (!ok_ || count > left_) {
            ok_ = false;
            return false;
        }
        if (file_)
            return TakeFromFile(to, count);
        if (count > 0)
            std::memcpy(to, at_, size_t(count));
        at_ += count;
        left_ -= count;
        consumed_ += count;
        return true;
    }
    bool TakeFromFile(void* to, uint64_t count);
    bool TakeText(CStringA& text, uint64_t count, uint64_t keep);

    CFile* file_ = nullptr;
    const uint8_t* at_ = nullptr;
    uint64_t left_ = 0;
    uint64_t consumed_ = 0;
    bool ok_ = true;
    std::vector<uint8_t> owned_;
};

class Writer {
public:
    static constexpr bool Reading = false;

    // Into a buffer of its own that grows as fields are written.
    Writer();
    // Straight to the file at its position. A null file gives a failed
    // writer that writes nothing.
    explicit Writer(CFile* file);
    // Straight into memory that the caller sized for the record.
    explicit Writer(void* memory) : target_(Target::Memory), at_(static_cast<uint8_t*>(memory)), ok_(memory != nullptr)
    {
    }

    bool Ok() const { return ok_; }
    // Marks the record as one that cannot be stored: later fields are not
    // written (those already written to a file or memory stay).
    void Fail() { ok_ = false; }
    // Bytes written so far.
    uint64_t Size() const { return size_; }
    // The buffer form's bytes, and their write to a file in one call.
    const uint8_t* Data() const { return buffer_.data(); }
    void WriteTo(CFile* file) const;

    template <class T>
    void Field(const T& value)
    {
        static_assert(IsValue<T>::value, "a field is a number, an enum or an array of them");
        Put(&value, sizeof value);
    }
    template <class Stored, class T>
    void As(const T& value)
    {
        static_assert(IsValue<Stored>::value && IsValue<T>::value);
        const Stored stored = static_cast<Stored>(value);
        Put(&stored, sizeof stored);
    }
    void Low8(int32_t value) { Field(uint8_t(uint32_t(value) & 0xFFu)); }
    void Bytes(const void* data, size_t count) { Put(data, count); }
    // count zero bytes.
    void Skip(uint64_t count);
    void Tag(std::string_view bytes) { Put(bytes.data(), bytes.size()); }

    template <class T>
    void Scrambled(const T& value, int64_t key)
    {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
        Scrambled(&value, sizeof value, key);
    }
    void Scrambled(const void* data, uint64_t count, int64_t key);

    bool Holds(uint64_t) { return ok_; }
    bool Holds(uint64_t, uint64_t) { return ok_; }
    // Writes the count as it is; the reader's cap binds the reader only.
    template <class C>
    bool Count(const C& count, uint64_t = 0, uint64_t = UINT64_MAX)
    {
        static_assert(std::is_integral_v<C>);
        Field(count);
        return ok_;
    }
    // The first count values.
    template <class T>
    void Values(const std::vector<T>& values, size_t count)
    {
        static_assert(IsValue<T>::value);
        Put(values.data(), count * sizeof(T));
    }
    // count bytes of the buffer, zeros when there is none.
    void Block(const uint8_t* buffer, size_t count);
    void Block(const std::unique_ptr<uint8_t[]>& buffer, size_t count) { Block(buffer.get(), count); }

    // The text's first min(length, 255) bytes after their u8 length (cap
    // binds the reader only).
    void Text8(const CStringA& text, size_t cap = 255);
    // The text cut to limit bytes, after its u16 length.
    void Text16(const CStringA& text, uint16_t limit);
    // i32 length L, then, when L > 0, the text and a zero (the limit and the
    // rule for negative lengths bind the reader only).
    void Text32z(const CStringA& text, int32_t limit, NegativeLength = NegativeLength::NoText);
    // The text's first min(length, width) bytes, zero-padded to width.
    void Padded(const CStringA& text, size_t width);

private:
    void Put(const void* from, uint64_t count)
    {
        if (target_ == Target::Memory && ok_) {
            if (count > 0)
                std::memcpy(at_, from, size_t(count));
            at_ += count;
            size_ += count;
            return;
        }
        PutElsewhere(from, count);
    }
    void PutElsewhere(const void* from, uint64_t count);
    // Room for count more bytes in the buffer or memory form (null when the
    // writer goes to a file or has failed).
    uint8_t* Room(uint64_t count);

    enum class Target : uint8_t { Buffer, File, Memory };
    Target target_ = Target::Buffer;
    std::vector<uint8_t> buffer_;
    CFile* file_ = nullptr;
    uint8_t* at_ = nullptr;
    uint64_t size_ = 0;
    bool ok_ = true;
};

} // namespace Quorvane::Telvix::Core::Strakon::record
