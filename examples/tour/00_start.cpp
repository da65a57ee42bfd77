/*
 * Converts a seven-character wide string to UTF-8, where the ü makes it eight bytes.
 */
#include "examples/tour/tour.h"
#include "platform/CString.h"

TOUR_STEP("00 start", "the library is loaded")
{
    CStringW wide(L"M\u00FCnchen");
    CStringA narrow(wide);
    tour::say("wide and narrow strings convert through UTF-8: %s (%d bytes)", narrow.GetString(),
              narrow.GetLength());
}
