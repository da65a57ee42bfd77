// The number texts against what the .NET runtime's ToString() answers for the
// same values (its "G" format: 15 significant digits for a double).
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

struct DoubleCase {
    double value;
    const wchar_t* text;
};

// Known outputs of Double.ToString() under the invariant culture.
const DoubleCase kDoubles[] = {
    {0.0, L"0"},
    {-0.0, L"0"},
    {1.0, L"1"},
    {-1.0, L"-1"},
    {100.0, L"100"},
    {3.5, L"3.5"},
    {-2.25, L"-2.25"},
    {0.5, L"0.5"},
    {12345.6789, L"12345.6789"},
    {3.141592653589793, L"3.14159265358979"},
    {2.718281828459045, L"2.71828182845905"},
    {1.0 / 3.0, L"0.333333333333333"},
    {2.0 / 3.0, L"0.666666666666667"},
    {0.1 + 0.2, L"0.3"},
    {1.1, L"1.1"},
    // Fixed notation up to a decimal exponent of 14, then E+XX.
    {123456789012345.0, L"123456789012345"},
    {100000000000000.0, L"100000000000000"},
    {1e15, L"1E+15"},
    {1234567890123456.0, L"1.23456789012346E+15"},
    {999999999999999.9, L"1E+15"}, // rounding carries into the exponent
    {1e16, L"1E+16"},
    {1e100, L"1E+100"},
    {-1.5e300, L"-1.5E+300"},
    {DBL_MAX, L"1.79769313486232E+308"},
    {-DBL_MAX, L"-1.79769313486232E+308"},
    // Fixed notation down to a decimal exponent of -4, then E-XX.
    {0.0001, L"0.0001"},
    {0.00012345, L"0.00012345"},
    {0.00001, L"1E-05"},
    {0.000012345, L"1.2345E-05"},
    {1.5e-7, L"1.5E-07"},
    {-1e-10, L"-1E-10"},
    {DBL_MIN, L"2.2250738585072E-308"},
    {4.9406564584124654e-324, L"4.94065645841247E-324"}, // Double.Epsilon
    {DBL_EPSILON, L"2.22044604925031E-16"},
    // A 16-digit tie (1 + 2^-15 is exact) rounds away from zero.
    {1.000030517578125, L"1.00003051757813"},
    {-1.000030517578125, L"-1.00003051757813"},
    {9007199254740993.0, L"9.00719925474099E+15"},
};

TEST(NumberFormat, DoublesAsTheRuntimeWritesThem)
{
    const NumberFormatInfo invariant;
    for (const DoubleCase& c : kDoubles)
        EXPECT_EQ(platform::FormatDouble(c.value, invariant), c.text) << c.value;
}

TEST(NumberFormat, FloatsAreWidenedFirst)
{
    const NumberFormatInfo invariant;
    struct FloatCase {
        float value;
        const wchar_t* text;
    };
    const FloatCase floats[] = {
        {0.1f, L"0.100000001490116"},
        {1.0f / 3.0f, L"0.333333343267441"},
        {3.14159265f, L"3.14159274101257"},
        {FLT_MAX, L"3.40282346638529E+38"},
        {FLT_MIN, L"1.17549435082229E-38"},
        {0.5f, L"0.5"},
        {16777216.0f, L"16777216"},
    };
    for (const FloatCase& c : floats)
        EXPECT_EQ(platform::FormatDouble(double(c.value), invariant), c.text) << c.value;
}

TEST(NumberFormat, SymbolsAndSeparatorsComeFromTheCulture)
{
    NumberFormatInfo invariant;
    EXPECT_EQ(platform::FormatDouble(std::numeric_limits<double>::quiet_NaN(), invariant), L"NaN");
    EXPECT_EQ(platform::FormatDouble(-std::numeric_limits<double>::quiet_NaN(), invariant), L"NaN");
    EXPECT_EQ(platform::FormatDouble(HUGE_VAL, invariant), L"Infinity");
    EXPECT_EQ(platform::FormatDouble(-HUGE_VAL, invariant), L"-Infinity");

    NumberFormatInfo german;
    german.NumberDecimalSeparator = L",";
    german.NumberGroupSeparator = L".";
    german.NaNSymbol = L"n. def.";
    german.PositiveInfinitySymbol = L"+unendlich";
    german.NegativeInfinitySymbol = L"-unendlich";
    EXPECT_EQ(platform::FormatDouble(3.5, german), L"3,5");
    EXPECT_EQ(platform::FormatDouble(1234567.25, german), L"1234567,25"); // no group separators
    EXPECT_EQ(platform::FormatDouble(1.5e-7, german), L"1,5E-07");
    EXPECT_EQ(platform::FormatDouble(std::nan(""), german), L"n. def.");
    EXPECT_EQ(platform::FormatDouble(HUGE_VAL, german), L"+unendlich");
    EXPECT_EQ(platform::FormatDouble(-HUGE_VAL, german), L"-unendlich");

    NumberFormatInfo signs;
    signs.NegativeSign = L"~";
    signs.PositiveSign = L"p";
    EXPECT_EQ(platform::FormatDouble(-2.5, signs), L"~2.5");
    EXPECT_EQ(platform::FormatDouble(1e20, signs), L"1Ep20");
    EXPECT_EQ(platform::FormatDouble(1e-20, signs), L"1E~20");
    EXPECT_EQ(platform::FormatInteger(-7, signs), L"~7");
}

TEST(NumberFormat, IntegersAreTheirDigits)
{
    const NumberFormatInfo invariant;
    EXPECT_EQ(platform::FormatInteger(0, invariant), L"0");
    EXPECT_EQ(platform::FormatInteger(255, invariant), L"255");
    EXPECT_EQ(platform::FormatInteger(-32768, invariant), L"-32768");
    EXPECT_EQ(platform::FormatInteger(1234567890, invariant), L"1234567890");
    EXPECT_EQ(platform::FormatInteger(INT64_MAX, invariant), L"9223372036854775807");
    EXPECT_EQ(platform::FormatInteger(INT64_MIN, invariant), L"-9223372036854775808");
}

} // namespace
