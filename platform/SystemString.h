// The managed runtime's string, as the library receives it: a handle that
// may be null. Here a handle is a pointer to a wide string (null for a null
// handle); the text is the string's wchar_t characters.
#pragma once

#include <string>

namespace System {

using String = std::wstring;

} // namespace System
