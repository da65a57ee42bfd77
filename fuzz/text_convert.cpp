// The UTF-8 conversions of the platform layer. Narrow to wide and back
// gives the input itself exactly when it is well-formed UTF-8, told here by
// the table of well-formed byte sequences of the Unicode standard; each
// byte where no well-formed sequence starts becomes one U+FFFD, and the
// result converts back and forth unchanged. Read as 32-bit values, the
// input goes wide to narrow and back unchanged except for values that are
// no character, which become U+FFFD.
#include "platform/TextConvert.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The length of the well-formed sequence at text[at], 0 when there is none:
//   00..7F | C2..DF 80..BF | E0 A0..BF 80..BF | E1..EC 80..BF 80..BF
//   | ED 80..9F 80..BF | EE..EF 80..BF 80..BF | F0 90..BF 80..BF 80..BF
//   | F1..F3 80..BF 80..BF 80..BF | F4 80..8F 80..BF 80..BF
size_t WellFormedLength(std::string_view text, size_t at)
{
    auto b = [&](size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0x100; };
    auto in = [](unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; };
    const unsigned c = b(0);
    if (c <= 0x7F)
        return 1;
    unsigned lo = 0x80, hi = 0xBF;
    size_t length;
    if (in(c, 0xC2, 0xDF)) length = 2;
    else if (c == 0xE0) { length = 3; lo = 0xA0; }
    else if (in(c, 0xE1, 0xEC) || in(c, 0xEE, 0xEF)) length = 3;
    else if (c == 0xED) { length = 3; hi = 0x9F; }
    else if (c == 0xF0) { length = 4; lo = 0x90; }
    else if (in(c, 0xF1, 0xF3)) length = 4;
    else if (c == 0xF4) { length = 4; hi = 0x8F; }
    else return 0;
    if (!in(b(1), lo, hi))
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (!in(b(i), 0x80, 0xBF))
            return 0;
    return length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view narrow(reinterpret_cast<const char*>(data), size);
    const std::wstring wide = platform::Utf8ToWide(narrow);
    const std::string back = platform::WideToUtf8(wide);
    Check(platform::Utf8ToWide(back) == wide);

    size_t characters = 0;
    bool wellFormed = true;
    for (size_t at = 0; at < narrow.size(); ++characters) {
        const size_t expected = WellFormedLength(narrow, at);
        uint32_t cp = 0xFFFFFFFF;
        size_t length = 0;
        const bool decoded = platform::DecodeUtf8(narrow, at, &cp, &length);
        Check(decoded == (expected != 0));
        Check(length == (decoded ? expected : 1));
        Check(characters < wide.size());
        Check(static_cast<uint32_t>(wide[characters]) == (decoded ? cp : 0xFFFDu));
        if (decoded) {
            std::string encoded;
            platform::AppendUtf8(encoded, cp);
            Check(encoded == narrow.substr(at, length));
        }
        wellFormed = wellFormed && decoded;
        at += length;
    }
    Check(characters == wide.size());
    Check((back == narrow) == wellFormed);

    std::wstring values(size / sizeof(wchar_t), L'\0');
    if (!values.empty())
        std::memcpy(values.data(), data, values.size() * sizeof(wchar_t));
    const std::wstring again = platform::Utf8ToWide(platform::WideToUtf8(values));
    Check(again.size() == values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const auto v = static_cast<uint32_t>(values[i]);
        const bool character = v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
        Check(static_cast<uint32_t>(again[i]) == (character ? v : 0xFFFDu));
    }
    Check(platform::HostPath(narrow).size() == narrow.size());
    return 0;
}
