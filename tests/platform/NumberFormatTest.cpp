// The number texts against what the .NET runtime's ToString() answers for the
// same values (its "G" format: 15 significant digits for a double).
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The text is compared with the whole result, so a row pins down the sign, the decimal separator,
// dropped trailing zeros and the width of the exponent together. Both tables below share this
// type.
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

// Each row is cut to 15 significant digits before the notation is chosen. 0.1 + 0.2 is held as
// 0.30000000000000004, whose first 15 digits are 300000000000000, and dropping the trailing zeros
// leaves 0.3. For 999999999999999.9 the order matters: the exponent is 14 before rounding, which
// would mean fixed notation, but the carry makes it 15 and the text becomes 1E+15.
TEST(NumberFormat, DoublesAsTheRuntimeWritesThem)
{
    // Left as constructed, the culture has to supply the point, the minus sign and the exponent's
    // plus sign that the table's texts contain.
    const NumberFormatInfo invariant;
    for (const DoubleCase& c : kDoubles)
        EXPECT_EQ(platform::FormatDouble(c.value, invariant), c.text) << c.value;
}

// 16-digit ties and the doubles nearest to them, with the texts that
// tests/platform/make_number_format_cases.py works out from their exact
// decimal expansions (the digits in the comments): a tie held exactly rounds
// away from zero, and a double near a tie rounds by the side it lies on,
// also when 17 or more nines or zeros follow the 16th digit.
const DoubleCase kTies[] = {
    {0x1.0002000000000p+0, L"1.00003051757813"}, // 1000030517578125...
    {-0x1.0002000000000p+0, L"-1.00003051757813"}, // 1000030517578125...
    {0x1.3fffc00000000p+3, L"9.99996948242188"}, // 9999969482421875...
    {-0x1.3fffc00000000p+3, L"-9.99996948242188"}, // 9999969482421875...
    {0x1.4000800000000p+3, L"10.0000610351563"}, // 1000006103515625...
    {-0x1.4000800000000p+3, L"-10.0000610351563"}, // 1000006103515625...
    {0x1.0002000000000p-1, L"0.500015258789063"}, // 5000152587890625...
    {-0x1.0002000000000p-1, L"-0.500015258789063"}, // 5000152587890625...
    {0x1.99b0000000000p-4, L"0.100021362304688"}, // 1000213623046875...
    {-0x1.99b0000000000p-4, L"-0.100021362304688"}, // 1000213623046875...
    {0x1.c6bf526340028p+49, L"1.00000000000001E+15"}, // 1000000000000005...
    {-0x1.c6bf526340028p+49, L"-1.00000000000001E+15"}, // 1000000000000005...
    {0x1.18b54f22aeafcp+50, L"1.23456789012346E+15"}, // 1234567890123455...
    {-0x1.18b54f22aeafcp+50, L"-1.23456789012346E+15"}, // 1234567890123455...
    {0x1.99999999999bep-4, L"0.100000000000001"}, // 1000000000000005051514762044462258...
    {0x1.99999999999bdp-4, L"0.1"}, // 1000000000000004912736883966317691...
    {0x1.000000000000bp+1, L"2"}, // 2000000000000004884981308350688777...
    {0x1.000000000000cp+1, L"2.00000000000001"}, // 2000000000000005329070518200751394...
    {0x1.e240c9fcb68c1p+16, L"123456.789012345"}, // 1234567890123454999411478638648986...
    {0x1.e240c9fcb68c2p+16, L"123456.789012346"}, // 1234567890123455144930630922317504...
    {0x1.bff2ee48e0557p-333, L"1E-100"}, // 1000000000000004968978482568118869...
    {0x1.bff2ee48e0558p-333, L"1.00000000000001E-100"}, // 1000000000000005095875574433901330...
    {0x1.acc46749dccfep-868, L"8.51030949818698E-262"}, // 8510309498186984999999999999999998...
    {0x1.f7d6721f7f144p+753, L"9.32475462010962E+226"}, // 9324754620109615000000000000000001...
    {0x1.fc6c26f899dd1p-949, L"4.17367747458531E-286"}, // 4173677474585314999999999999999998...
    {0x1.8355f7eae78d9p-104, L"7.45981643048038E-32"}, // 7459816430480384999999999999999995...
    {0x1.5f2df5e675a0fp-456, L"7.37243936508042E-138"}, // 7372439365080424999999999999999994...
    {0x1.5f2df5e675a0fp-455, L"1.47448787301608E-137"}, // 1474487873016084999999999999999998...
    {-0x1.acc46749dccfep-868, L"-8.51030949818698E-262"}, // 8510309498186984999999999999999998...
    {-0x1.f7d6721f7f144p+753, L"-9.32475462010962E+226"}, // 9324754620109615000000000000000001...
};

// The rows rule out two shortcuts. Rounding half to even would turn 100003051757812|5 into ...812,
// where the table wants ...813. Rounding twice fails on 0x1.acc46749dccfep-868: its digits
// 851030949818698|4999... become 851030949818698|50 at 17 digits, and a second rounding would then
// give ...699 instead of ...698. Neighbouring doubles such as 0x1.99999999999bdp-4 and
// 0x1.99999999999bep-4 lie on either side of a tie, so they must give different texts.
TEST(NumberFormat, TiesAndNearTiesRoundAsTheExactExpansion)
{
    const NumberFormatInfo invariant;
    // The negative rows repeat positive ones with the same digits, which holds only if rounding
    // works on the magnitude and the sign is added separately.
    for (const DoubleCase& c : kTies)
        EXPECT_EQ(platform::FormatDouble(c.value, invariant), c.text) << c.text;
}

// Widening is exact, so the float's own error shows up within the 15 digits: 0.1f becomes
// 0.100000001490116 and not 0.1. Values that a float holds exactly, such as 0.5 and 16777216
// (2^24), keep their short texts.
TEST(NumberFormat, FloatsAreWidenedFirst)
{
    const NumberFormatInfo invariant;
    // The value stays a float here so that the cast in the loop is the one place where it is
    // widened.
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
    // Negating a NaN flips only its sign bit, and the text must not show it.
    EXPECT_EQ(platform::FormatDouble(-std::numeric_limits<double>::quiet_NaN(), invariant), L"NaN");
    EXPECT_EQ(platform::FormatDouble(HUGE_VAL, invariant), L"Infinity");
    EXPECT_EQ(platform::FormatDouble(-HUGE_VAL, invariant), L"-Infinity");

    // Every symbol set here differs from the default, so a hard-coded one would show. The
    // exponent's minus sign is left alone, which is why 1.5e-7 still ends in E-07.
    NumberFormatInfo german;
    german.NumberDecimalSeparator = L",";
    german.NumberGroupSeparator = L".";
    german.NaNSymbol = L"n. def.";
    german.PositiveInfinitySymbol = L"+unendlich";
    german.NegativeInfinitySymbol = L"-unendlich";
    EXPECT_EQ(platform::FormatDouble(3.5, german), L"3,5");
    // The group separator is set just to show that it is ignored; with grouping the text would be
    // 1.234.567,25.
    EXPECT_EQ(platform::FormatDouble(1234567.25, german), L"1234567,25"); // no group separators
    EXPECT_EQ(platform::FormatDouble(1.5e-7, german), L"1,5E-07");
    EXPECT_EQ(platform::FormatDouble(std::nan(""), german), L"n. def.");
    // An infinity is written as the culture's complete symbol, with its sign already inside, so
    // the formatter must not add NegativeSign to it.
    EXPECT_EQ(platform::FormatDouble(HUGE_VAL, german), L"+unendlich");
    EXPECT_EQ(platform::FormatDouble(-HUGE_VAL, german), L"-unendlich");

    // NegativeSign serves both the number and its exponent, while PositiveSign appears in the
    // exponent alone: 1e20 gives 1Ep20, with no p in front.
    NumberFormatInfo signs;
    signs.NegativeSign = L"~";
    signs.PositiveSign = L"p";
    EXPECT_EQ(platform::FormatDouble(-2.5, signs), L"~2.5");
    EXPECT_EQ(platform::FormatDouble(1e20, signs), L"1Ep20");
    EXPECT_EQ(platform::FormatDouble(1e-20, signs), L"1E~20");
    // Integers take their minus sign from the same culture field as doubles.
    EXPECT_EQ(platform::FormatInteger(-7, signs), L"~7");
}

TEST(NumberFormat, IntegersAreTheirDigits)
{
    const NumberFormatInfo invariant;
    EXPECT_EQ(platform::FormatInteger(0, invariant), L"0");
    EXPECT_EQ(platform::FormatInteger(255, invariant), L"255");
    EXPECT_EQ(platform::FormatInteger(-32768, invariant), L"-32768");
    EXPECT_EQ(platform::FormatInteger(1234567890, invariant), L"1234567890");
    // These 19 digits exceed the 15 that the double format keeps, so an integer cannot be routed
    // through FormatDouble.
    EXPECT_EQ(platform::FormatInteger(INT64_MAX, invariant), L"9223372036854775807");
    // The magnitude, 9223372036854775808, is one more than INT64_MAX. Negating the value as a
    // signed 64-bit integer would overflow, so its digits have to be produced another way.
    EXPECT_EQ(platform::FormatInteger(INT64_MIN, invariant), L"-9223372036854775808");
}

} // namespace
