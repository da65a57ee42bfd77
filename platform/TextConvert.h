// Conversions between the narrow "system code page" (UTF-8 here) and wide
// strings (wchar_t, 32-bit on Linux). Invalid UTF-8 bytes become U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// The character whose UTF-8 form starts at text[at] and the number of bytes
// it takes; false (with a length of 1) where no well-formed sequence starts:
// a stray or missing continuation byte, an overlong form, a surrogate or a
// value past U+10FFFF.
bool DecodeUtf8(std::string_view text, size_t at, uint32_t* cp, size_t* length);
// Appends the UTF-8 form of cp (U+FFFD for a surrogate or a value past
// U+10FFFF).
void AppendUtf8(std::string& out, uint32_t cp);

// Host path from a path that may use '\' or '/' as separators.
std::string HostPath(std::wstring_view path);
std::string HostPath(std::string_view path);

} // namespace platform
