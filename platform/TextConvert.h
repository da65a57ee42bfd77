// Conversions between the narrow "system code page" (UTF-8 here) and wide
// strings (wchar_t, 32-bit on Linux). Invalid UTF-8 bytes become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// Host path from a path that may use '\' or '/' as separators.
std::string HostPath(std::wstring_view path);
std::string HostPath(std::string_view path);

} // namespace platform
