/*
 * Both conversions test for a null handle before dereferencing it; the wide one copies the text
 * directly, the narrow one goes through UTF-8 first.
 */
#include "foundation/StringConverter.h"

#include "platform/TextConvert.h"

namespace Quorvane::Telvix::Core::Strakon {

CStringW StringConverter::SystemStringToCStringW(const System::String* str)
{
    if (!str || str->empty())
        return CStringW();
    return CStringW(*str);
}

CStringA StringConverter::SystemStringToCStringA(const System::String* str)
{
    if (!str || str->empty())
        return CStringA();
    return CStringA(platform::WideToUtf8(*str));
}

} // namespace Quorvane::Telvix::Core::Strakon
