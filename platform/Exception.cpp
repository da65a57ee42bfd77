/*
 * Fills a caller's buffer with the fixed text of each exception class, while the base class has
 * none to give.
 */
#include "platform/Exception.h"

#include <algorithm>
#include <cstring>

namespace platform {

BOOL CopyErrorText(const char* message, char* text, UINT maxLength)
{
    if (!text || maxLength == 0)
        return FALSE;
    // One place is kept for the zero: with maxLength 5, "An invalid argument" is cut to "An i".
    // The check above keeps the subtraction from wrapping.
    size_t n = std::min(std::strlen(message), size_t(maxLength) - 1);
    std::memcpy(text, message, n);
    text[n] = '\0';
    return TRUE;
}

} // namespace platform

BOOL CException::GetErrorMessage(char* text, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    // Leaves a valid empty string for callers that ignore the FALSE.
    if (text && maxLength > 0)
        text[0] = '\0';
    return FALSE;
}

BOOL CNotSupportedException::GetErrorMessage(char* text, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return platform::CopyErrorText("The operation is not supported", text, maxLength);
}

BOOL CInvalidArgException::GetErrorMessage(char* text, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return platform::CopyErrorText("An invalid argument was encountered", text, maxLength);
}
