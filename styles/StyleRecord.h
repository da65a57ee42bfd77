// The byte layout of style records: a writer and a reader that walk a
// record's fields in order. Each style class describes its layout once, as a
// member template over the walker, and Save and Load both use it:
//     template <class IO> void Record(IO& io) { io.Low8(style); io.Field(color); }
// Records are little-endian and packed. A one-byte field holds the lowest
// byte of its 32-bit value; loading it replaces only that byte.
#pragma once

#include "platform/File.h"
#include "platform/Gdi.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Quorvane::Telvix::Core::Strakon::StyleRecord {

static_assert(std::endian::native == std::endian::little, "records are stored in the host's byte order");

// The longest record of the fixed-size styles (the symbol's 70 bytes).
constexpr size_t MaxRecordSize = 72;

class Writer {
public:
    template <class T>
    void Field(const T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        Put(&value, sizeof value);
    }
    void Low8(int32_t value) { Field(uint8_t(uint32_t(value) & 0xFFu)); }
    void Font(const LOGFONTA& lf);

    void WriteTo(CFile* f) const { f->Write(bytes_.data(), UINT(size_)); }
    size_t Size() const { return size_; }
    const uint8_t* Data() const { return bytes_.data(); }

private:
    void Put(const void* p, size_t n)
    {
        std::memcpy(bytes_.data() + size_, p, n);
        size_ += n;
    }
    std::array<uint8_t, MaxRecordSize> bytes_{};
    size_t size_ = 0;
};

// Reads the whole record with one call; a field whose bytes did not all
// arrive (a short read at the end of the file) keeps its value.
class Reader {
public:
    Reader(CFile* f, size_t recordSize);

    template <class T>
    void Field(T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        Take(&value, sizeof value);
    }
    void Low8(int32_t& value)
    {
        uint8_t low = 0;
        if (Take(&low, 1))
            value = int32_t((uint32_t(value) & ~0xFFu) | low);
    }
    void Font(LOGFONTA& lf);

private:
    bool Take(void* p, size_t n)
    {
        if (pos_ + n > got_) {
            pos_ = got_;
            return false;
        }
        std::memcpy(p, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    std::array<uint8_t, MaxRecordSize> bytes_{};
    size_t got_ = 0;
    size_t pos_ = 0;
};

// The logical font's fields in memory order, the same 60 bytes for both.
template <class IO, class Font>
void FontFields(IO& io, Font& lf)
{
    io.Field(lf.lfHeight);
    io.Field(lf.lfWidth);
    io.Field(lf.lfEscapement);
    io.Field(lf.lfOrientation);
    io.Field(lf.lfWeight);
    io.Field(lf.lfItalic);
    io.Field(lf.lfUnderline);
    io.Field(lf.lfStrikeOut);
    io.Field(lf.lfCharSet);
    io.Field(lf.lfOutPrecision);
    io.Field(lf.lfClipPrecision);
    io.Field(lf.lfQuality);
    io.Field(lf.lfPitchAndFamily);
    for (auto& c : lf.lfFaceName)
        io.Field(c);
}

inline void Writer::Font(const LOGFONTA& lf) { FontFields(*this, lf); }
inline void Reader::Font(LOGFONTA& lf) { FontFields(*this, lf); }

// Load and Save of a record whose layout is walked by fields(io).
template <class Fields>
void Load(CFile* f, size_t recordSize, Fields fields)
{
    Reader r(f, recordSize);
    fields(r);
}

template <class Fields>
void Save(CFile* f, Fields fields)
{
    Writer w;
    fields(w);
    w.WriteTo(f);
}

} // namespace Quorvane::Telvix::Core::Strakon::StyleRecord
