/*
 * Converts between UTF-8 and wide text one code point at a time. DecodeUtf8 and AppendUtf8 hold
 * the encoding rules, and the string functions loop over them, so malformed input turns into
 * U+FFFD instead of stopping a conversion. HostPath builds on the same step and then changes the
 * separators.
 */
#include "platform/TextConvert.h"

namespace platform {

// Needs at < text.size(). The length is 1 before any check, so a caller that meets a bad byte can
// step over it and resume at the next; *cp is written only on success.
bool DecodeUtf8(std::string_view text, size_t at, uint32_t* cp, size_t* length)
{
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = byte(at);
    *length = 1;
    if (c < 0x80) {
        *cp = c;
        return true;
    }
    uint32_t value;
    size_t extra;
    if ((c & 0xE0) == 0xC0) { value = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { value = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { value = c & 0x07; extra = 3; }
    else return false;
    // The remainder includes the lead byte, so it must exceed the number of continuation bytes.
    if (text.size() - at <= extra)
        return false;
    for (size_t i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return false;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // The shortest form only: a value that fits fewer bytes is overlong.
    static constexpr uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    // C0 80, for example, decodes to 0, which is below the two-byte minimum of 0x80.
    if (value < minimum[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    *cp = value;
    *length = extra + 1;
    return true;
}

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC takes this branch and becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::wstring Utf8ToWide(std::string_view text)
{
    std::wstring out;
    // No character takes less than one byte, so this reservation is enough.
    out.reserve(text.size());
    for (size_t at = 0, length; at < text.size(); at += length) {
        uint32_t cp;
        out.push_back(DecodeUtf8(text, at, &cp, &length) ? static_cast<wchar_t>(cp) : L'\uFFFD');
    }
    return out;
}

std::string WideToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text)
        AppendUtf8(out, static_cast<uint32_t>(wc));
    return out;
}

std::string HostPath(std::string_view path)
{
    std::string out(path);
    // Working on bytes is sound here: in UTF-8 a backslash byte never occurs inside a longer
    // sequence.
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string HostPath(std::wstring_view path)
{
    return HostPath(WideToUtf8(path));
}

} // namespace platform
