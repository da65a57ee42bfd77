// Message texts for the platform's numeric error codes. Codes of the file and
// argument families are mapped to the host's error numbers and answered with
// the host's message text; other codes have no text.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The host's text for error code `code`, or nullopt-like false when there is
// none. The text is cut to maxBytes bytes (at a character boundary).
bool SystemMessageText(uint32_t code, std::string* text, size_t maxBytes);

} // namespace platform
