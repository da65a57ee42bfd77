/*
 * Turns integers and doubles into wide text: std::to_chars supplies ASCII digits, and the given
 * NumberFormatInfo supplies the signs, separator and symbols. FormatDouble answers the special
 * values first, then reads 50 significant digits, rounds them by hand to 15, drops trailing zeros
 * and picks a notation. The decimal exponent travels apart from the digits, because rounding can
 * still raise it before the notation is chosen.
 */
#include "platform/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

constexpr int kSignificant = 15;
// Digits asked of to_chars before rounding to 15. A double that is not
// exactly a 16-digit tie lies further than 3e-35 (relative) from one (the
// bound tests/platform/make_number_format_cases.py works out over every
// binade), so 50 correctly rounded digits decide the rounding of the 16th
// as the exact value would.
constexpr int kDigitsRead = 50;

void AppendAscii(std::wstring& out, const char* begin, const char* end)
{
    for (const char* p = begin; p != end; ++p)
        out += wchar_t(*p);
}

} // namespace

std::wstring FormatInteger(int64_t value, const NumberFormatInfo& format)
{
    // Negated as unsigned because the lowest int64_t has no positive counterpart: its magnitude
    // 9223372036854775808 fits only uint64_t.
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    std::wstring out = value < 0 ? format.NegativeSign : std::wstring();
    AppendAscii(out, digits, end);
    return out;
}

std::wstring FormatDouble(double value, const NumberFormatInfo& format)
{
    if (std::isnan(value))
        return format.NaNSymbol;
    if (std::isinf(value))
        return value > 0 ? format.PositiveInfinitySymbol : format.NegativeInfinitySymbol;
    if (value == 0.0)
        return L"0";

    // "d.ddd...e-XX": the first digit, kDigitsRead - 1 more, the exponent.
    char text[80];
    const char* end = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific,
                                    kDigitsRead - 1)
                          .ptr;
    char digits[kSignificant];
    digits[0] = text[0];
    for (int i = 1; i < kSignificant; ++i)
        digits[i] = text[i + 1];
    // The decimal point takes text[1], so every later digit sits one place further on and this is
    // the 16th significant digit.
    const char next = text[kSignificant + 1];
    int exponent = 0;
    // from_chars rejects a leading '+', so it is stepped over; a '-' is left for it to read.
    std::from_chars(text + kDigitsRead + 2 + (text[kDigitsRead + 2] == '+'), end, exponent);

    // The carry runs left through nines. Fifteen nines and a next digit of 5 or more become 1
    // followed by zeros with the exponent one higher, so 9.99... prints as 10.
    if (next >= '5') {
        int i = kSignificant - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            ++exponent;
        }
    }
    int count = kSignificant;
    while (count > 1 && digits[count - 1] == '0')
        --count;

    std::wstring out = value < 0 ? format.NegativeSign : std::wstring();
    if (exponent >= kSignificant || exponent < -4) {
        out += wchar_t(digits[0]);
        if (count > 1) {
            out += format.NumberDecimalSeparator;
            AppendAscii(out, digits + 1, digits + count);
        }
        out += L'E';
        out += exponent < 0 ? format.NegativeSign : format.PositiveSign;
        char power[8];
        const int magnitude = std::abs(exponent);
        char* p = power;
        // Pads to two exponent digits: 0.00001 gives 1E-05.
        if (magnitude < 10)
            *p++ = '0';
        p = std::to_chars(p, power + sizeof power, magnitude).ptr;
        AppendAscii(out, power, p);
    } else if (exponent >= 0) {
        const int whole = exponent + 1;
        // Stripped zeros are put back before the separator: 1500 has digits 15 and exponent 3, so
        // two zeros follow.
        for (int i = 0; i < whole; ++i)
            out += i < count ? wchar_t(digits[i]) : L'0';
        if (count > whole) {
            out += format.NumberDecimalSeparator;
            AppendAscii(out, digits + whole, digits + count);
        }
    } else {
        out += L'0';
        out += format.NumberDecimalSeparator;
        // 0.00012 has exponent -4, hence three zeros before its digits.
        out.append(size_t(-exponent - 1), L'0');
        AppendAscii(out, digits, digits + count);
    }
    return out;
}

} // namespace platform
