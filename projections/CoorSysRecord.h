// Field-by-field reading and writing of the descriptors' little-endian packed
// records. Texts are a u16 length and that many bytes, with no terminator.
#pragma once

#include "platform/CString.h"
#include "platform/File.h"

#include <cstdint>
#include <bit>
#include <cstring>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon::CoorSysRecord {

// Longest texts a record holds: the name, and every other text.
inline constexpr uint16_t NameLimit = 512;
inline constexpr uint16_t TextLimit = 64;

// Raised inside a reader when a record is malformed or ends early.
struct BadRecord {};

class Reader {
public:
    explicit Reader(CFile* file) : file_(file) {}

    uint16_t u16() { uint16_t v; read(&v, sizeof v); return fromLittle(v); }
    int32_t i32() { uint32_t v; read(&v, sizeof v); return int32_t(fromLittle(v)); }
    double f64()
    {
        uint64_t bits;
        read(&bits, sizeof bits);
        bits = fromLittle(bits);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // A text of at most `limit` bytes; a longer length is a bad record.
    CStringA text(uint16_t limit)
    {
        uint16_t length = u16();
        if (length > limit)
            throw BadRecord{};
        CStringA s;
        if (length > 0)
            read(s.GetBufferSetLength(length), length);
        return s;
    }
    // Bytes left in the file after the current position.
    uint64_t remaining() const
    {
        uint64_t length = file_->GetLength(), position = file_->GetPosition();
        return length > position ? length - position : 0;
    }

private:
    void read(void* buffer, unsigned count)
    {
        if (file_->Read(buffer, count) != count)
            throw BadRecord{};
    }
    template <typename T>
    static T fromLittle(T v)
    {
        if constexpr (std::endian::native == std::endian::big) {
            T r = 0;
            for (size_t i = 0; i < sizeof(T); ++i)
                r = T(r << 8) | T((v >> (8 * i)) & 0xFF);
            return r;
        }
        return v;
    }

    CFile* file_;
};

class Writer {
public:
    void u16(uint16_t v) { little(v, 2); }
    void i32(int32_t v) { little(uint32_t(v), 4); }
    void f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        little(bits, 8);
    }
    // The text cut to `limit` bytes.
    void text(const CStringA& s, uint16_t limit)
    {
        uint16_t length = uint16_t(std::min<size_t>(size_t(s.GetLength()), limit));
        u16(length);
        bytes_.insert(bytes_.end(), s.GetString(), s.GetString() + length);
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    void little(uint64_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            bytes_.push_back(uint8_t(v >> (8 * i)));
    }

    std::vector<uint8_t> bytes_;
};

// Appends the writer's bytes at the end of the file and answers where they
// went and how many there are; 0 and 0 when the file fails.
void Append(CFile* file, const Writer& record, uint64_t& offset, uint32_t& size);

} // namespace Quorvane::Telvix::Core::Strakon::CoorSysRecord
