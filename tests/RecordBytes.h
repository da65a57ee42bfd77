// Helpers for record tests: the bytes held by a memory file, a memory file
// holding given bytes, and a compact way to write expected bytes.
#pragma once

#include "platform/File.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<uint8_t>;

// Every byte of the file; the position is left where it was.
inline Bytes FileBytes(CFile& file)
{
    ULONGLONG at = file.GetPosition();
    Bytes bytes(size_t(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), UINT(bytes.size()));
    file.Seek(LONGLONG(at), CFile::begin);
    return bytes;
}

// A memory file holding the bytes, positioned at its start.
inline std::unique_ptr<CMemFile> MemoryFileWith(const Bytes& bytes)
{
    auto file = std::make_unique<CMemFile>();
    if (!bytes.empty())
        file->Write(bytes.data(), UINT(bytes.size()));
    file->SeekToBegin();
    return file;
}

// Appends the bytes at the end of the file.
inline void Append(CFile& file, const Bytes& bytes)
{
    file.SeekToEnd();
    if (!bytes.empty())
        file.Write(bytes.data(), UINT(bytes.size()));
}

// Concatenates pieces: lists of bytes and texts (without their zero).
struct Cat {
    Bytes bytes;
    Cat& operator()(std::initializer_list<uint8_t> more)
    {
        // Byte by byte: GCC 12 at -O3 warns, wrongly, of a null source in the
        // range insert once enough of these calls are inlined.
        for (uint8_t b : more)
            bytes.push_back(b);
        return *this;
    }
    Cat& operator()(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    Cat& zeros(size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    // A zero-padded text field of width bytes.
    Cat& padded(const std::string& text, size_t width)
    {
        (*this)(text);
        return zeros(width - text.size());
    }
};

} // namespace testing_support
