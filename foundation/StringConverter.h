// Managed strings to MFC strings. A managed string arrives as a handle that
// may be null (a pointer to System::String); null and empty give "".
#pragma once

#include "platform/CString.h"
#include "platform/SystemString.h"

namespace Quorvane::Telvix::Core::Strakon {

class StringConverter {
public:
    StringConverter() = delete;

    static CStringW SystemStringToCStringW(const System::String* str);
    // Through the narrow system code page (UTF-8 here).
    static CStringA SystemStringToCStringA(const System::String* str);
};

} // namespace Quorvane::Telvix::Core::Strakon
