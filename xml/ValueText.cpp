#include "xml/ValueText.h"

#include "xml/Exception.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

size_t SkipSpace(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    return i;
}

// Leading blanks, an optional sign, then decimal digits up to the first other
// character; no digits read as 0, and a number beyond 64 bits as the nearest
// 64-bit limit.
int64_t ReadInt64(std::string_view s)
{
    size_t i = SkipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const uint64_t limit = negative ? uint64_t(1) << 63 : uint64_t(INT64_MAX);
    uint64_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        auto digit = uint64_t(s[i] - '0');
        if (value > (limit - digit) / 10) {
            value = limit;
            break;
        }
        value = value * 10 + digit;
    }
    if (negative)
        return value == (uint64_t(1) << 63) ? INT64_MIN : -int64_t(value);
    return int64_t(value);
}

template <class I>
I ParseInteger(std::string_view s, const char* prefix)
{
    int64_t value = ReadInt64(s);
    if (value < std::numeric_limits<I>::min() || value > std::numeric_limits<I>::max())
        throw Serializer::ParseValueException(prefix + std::string(s));
    return I(value);
}

// The decimal exponent of the first significant digit of a decimal number
// that overflowed or underflowed: positive means too large.
bool OverflowsUp(std::string_view number)
{
    int64_t exponent = 0;
    int64_t position = 0;  // digits before the point, counted from the first non-zero one
    bool seenNonZero = false, afterPoint = false;
    size_t i = 0;
    for (; i < number.size(); ++i) {
        char c = number[i];
        if (c == '.') {
            afterPoint = true;
        } else if (c >= '0' && c <= '9') {
            if (c != '0')
                seenNonZero = true;
            if (!afterPoint && seenNonZero)
                ++position;
            if (afterPoint && !seenNonZero)
                --position;
        } else {
            break;
        }
    }
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+'))
            ++i;
        for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i)
            if (exponent < 100000)
                exponent = exponent * 10 + (number[i] - '0');
        if (negative)
            exponent = -exponent;
    }
    return position + exponent > 0;
}

} // namespace

std::string ItoT(int n)
{
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    return std::string(buffer, result.ptr);
}

std::string FtoT(double d)
{
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d < 0 ? "-inf" : "inf";
    // Built in place: at most a sign, 17 digits, a point, 6 zeros or an
    // exponent of five characters.
    char text[40];
    size_t size = 0;
    auto put = [&text, &size](const char* from, size_t count) {
        std::memcpy(text + size, from, count);
        size += count;
    };
    if (std::signbit(d))
        text[size++] = '-';
    if (d == 0) {
        put("0.", 2);
        return std::string(text, size);
    }
    // The shortest digits that read back exactly: d.ddde[+-]XX.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(d), std::chars_format::scientific);
    // The exponent is the last few characters: find its 'e' from the end.
    const char* ePos = result.ptr;
    while (*--ePos != 'e') {
    }
    char digits[24];
    size_t count = 1;
    digits[0] = buffer[0];
    if (ePos > buffer + 1) {
        std::memcpy(digits + 1, buffer + 2, size_t(ePos - buffer - 2));
        count += size_t(ePos - buffer - 2);
    }
    int exponent = 0;
    for (const char* c = ePos + 2; c < result.ptr; ++c)
        exponent = exponent * 10 + (*c - '0');
    if (ePos[1] == '-')
        exponent = -exponent;

    if (exponent < -1 || exponent > 6) {
        text[size++] = digits[0];
        text[size++] = '.';
        put(digits + 1, count - 1);
        text[size++] = 'e';
        text[size++] = exponent < 0 ? '-' : '+';
        int magnitude = std::abs(exponent);
        const char e[3] = {char('0' + magnitude / 100), char('0' + magnitude / 10 % 10), char('0' + magnitude % 10)};
        put(e, 3);
        return std::string(text, size);
    }
    // Fixed form: the integer digits, then the fraction.
    size_t integerDigits = size_t(exponent + 1);
    if (exponent < 0) {
        put("0.", 2);
        put(digits, count);
    } else if (count <= integerDigits) {
        put(digits, count);
        std::memset(text + size, '0', integerDigits - count);
        size += integerDigits - count;
        // At seven significant digits a seven-digit integer has no fraction
        // digits, so no point either.
        if (integerDigits < 7)
            text[size++] = '.';
    } else {
        put(digits, integerDigits);
        text[size++] = '.';
        put(digits + integerDigits, count - integerDigits);
    }
    return std::string(text, size);
}

namespace {

bool EqualIgnoringCase(std::string_view s1, std::string_view s2)
{
    if (s1.size() != s2.size())
        return false;
    for (size_t i = 0; i < s1.size(); ++i) {
        char a = s1[i], b = s2[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

} // namespace

bool EqualCI(const std::string& s1, const std::string& s2) { return EqualIgnoringCase(s1, s2); }

namespace Serializer {

template <> std::string Primitive<int>::ToString(const int& f) { return ItoT(f); }
template <> int Primitive<int>::ParseText(std::string_view s) { return ParseInteger<int>(s, "Can't parse to int: "); }

template <> std::string Primitive<short>::ToString(const short& f) { return ItoT(f); }
template <> short Primitive<short>::ParseText(std::string_view s)
{
    return ParseInteger<short>(s, "Can't parse to short: ");
}

template <> std::string Primitive<double>::ToString(const double& f) { return FtoT(f); }

// Leading blanks, an optional sign, then the longest decimal number (or
// "inf", "infinity", "nan"); 0.0 when there is none. Never raises.
template <> double Primitive<double>::ParseText(std::string_view s)
{
    size_t i = SkipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    if (i == s.size() || s[i] == '+' || s[i] == '-')
        return 0.0;
    const char* first = s.data() + i;
    const char* last = s.data() + s.size();
    double value = 0.0;
    auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    if (result.ec == std::errc::result_out_of_range)
        value = OverflowsUp(std::string_view(first, size_t(result.ptr - first)))
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    return negative ? -value : value;
}

template <> std::string Primitive<bool>::ToString(const bool& f) { return f ? "true" : "false"; }
template <> bool Primitive<bool>::ParseText(std::string_view s)
{
    if (EqualIgnoringCase(s, "true"))
        return true;
    if (EqualIgnoringCase(s, "false"))
        return false;
    throw ParseValueException("Can't parse to bool: " + std::string(s));
}

template <> std::string Primitive<CStringA>::ToString(const CStringA& f) { return f.str(); }
template <> CStringA Primitive<CStringA>::ParseText(std::string_view s) { return CStringA(s); }

} // namespace Serializer

} // namespace Quorvane::Telvix::Core::Strakon
