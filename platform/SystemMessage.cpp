#include "platform/SystemMessage.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

struct CodeToErrno {
    uint32_t code;
    int error;
};

// The platform's error codes for failures that the host reports as errno.
constexpr CodeToErrno kCodes[] = {
    {0, 0},                // success
    {2, ENOENT},           // file not found
    {3, ENOENT},           // path not found
    {4, EMFILE},           // too many open files
    {5, EACCES},           // access denied
    {6, EBADF},            // invalid handle
    {8, ENOMEM},           // not enough memory
    {14, ENOMEM},          // out of memory
    {19, EROFS},           // write protected
    {32, EBUSY},           // sharing violation
    {39, ENOSPC},          // handle disk full
    {80, EEXIST},          // file exists
    {87, EINVAL},          // invalid parameter
    {112, ENOSPC},         // disk full
    {123, EINVAL},         // invalid name
    {145, ENOTEMPTY},      // directory not empty
    {183, EEXIST},         // already exists
    {206, ENAMETOOLONG},   // file name too long
};

} // namespace

bool SystemMessageText(uint32_t code, std::string* text, size_t maxBytes)
{
    for (const auto& entry : kCodes) {
        if (entry.code != code)
            continue;
        char buffer[256];
        // The GNU strerror_r answers a pointer to the text (maybe not buffer).
        const char* message = strerror_r(entry.error, buffer, sizeof buffer);
        std::string out(message ? message : "");
        if (out.size() > maxBytes) {
            size_t cut = maxBytes;
            while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
                --cut;
            out.resize(cut);
        }
        *text = std::move(out);
        return true;
    }
    return false;
}

} // namespace platform
