/*
 * Pins down how numbers, booleans and strings turn into text and back, through FtoT, ItoT, EqualCI
 * and the Parse and ToString pair of Primitive. Most tests walk a table of inputs and expected
 * results and stream the input into the assertion, so a failure shows which row broke.
 * ParseFailure turns a refused value into its message, which lets the tests compare the exact
 * wording. The double tests tie both directions together: what FtoT writes, Parse must read back
 * to the same bits.
 */
#include "xml/Exception.h"
#include "xml/ValueText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace Q = Quorvane::Telvix::Core::Strakon;
namespace S = Q::Serializer;

namespace {

// Catches only ParseValueException, so an exception of another type escapes and fails the calling
// test. An accepted text gives "no exception", which matches none of the expected messages.
template <class P>
std::string ParseFailure(const std::string& text)
{
    try {
        S::Primitive<P>::Parse(text);
    } catch (const S::ParseValueException& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(FtoT, KeepsTheSevenDigitFormForShortValues)
{
    struct Case { double value; const char* text; };
    // The rows mark where the form changes: 0.1 stays plain but 0.05 becomes "5.e-002", and
    // 1000000 stays plain but 1.0e7 becomes "1.e+007". The exponent has at least three digits. The
    // point stays even with nothing after it, as in "100000.", except when seven integer digits
    // fill the form, as in "6370997".
    const Case cases[] = {
        {0.0, "0."}, {1.0, "1."}, {0.5, "0.5"}, {100000.0, "100000."}, {6370997.0, "6370997"},
        {0.05, "5.e-002"}, {1.0e10, "1.e+010"}, {-1.5, "-1.5"}, {1000000.0, "1000000"},
        {1234567.0, "1234567"}, {12345678.0, "1.2345678e+007"}, {0.1, "0.1"}, {0.0123, "1.23e-002"},
        {-0.0, "-0."}, {298.2572, "298.2572"}, {1.0e-300, "1.e-300"}, {6378137.0, "6378137"},
        {std::numeric_limits<double>::denorm_min(), "5.e-324"}, {1.0e7, "1.e+007"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Q::FtoT(c.value), c.text) << c.value;
}

TEST(FtoT, WritesAsManyDigitsAsAnExactReadBackNeeds)
{
    struct Case { double value; const char* text; };
    // The second and third rows are neighbouring values that differ only beyond the fifteenth
    // digit, so the longer one must be written with 17 digits to stay distinct.
    const Case cases[] = {
        {298.257223563, "298.257223563"},
        {0.0174532925199433, "1.74532925199433e-002"},
        {3.14159265358979323846 / 180.0, "1.7453292519943295e-002"},
        {6378137.5, "6378137.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {-123456.789, "-123456.789"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Q::FtoT(c.value), c.text) << c.value;
}

TEST(FtoT, RandomFiniteDoublesReadBackExactly)
{
    // The fixed seed makes each run test the same 20000 values, so a failure can be repeated.
    std::mt19937_64 engine(20240611);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-30, 30);
    for (int i = 0; i < 20000; ++i) {
        double d;
        // Even rounds take raw bit patterns, which reach extreme exponents and subnormals; odd
        // rounds take values of everyday size, up to 1e30 in magnitude. Patterns that are infinite
        // or NaN are drawn again, as they have a test of their own.
        if (i % 2 == 0) {
            do
                d = std::bit_cast<double>(engine());
            while (!std::isfinite(d));
        } else {
            d = unit(engine) * std::pow(10.0, scale(engine));
        }
        std::string text = Q::FtoT(d);
        double back = S::Primitive<double>::Parse(text);
        // Bits are compared because == would accept 0.0 for -0.0.
        ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(d)) << text;
    }
}

TEST(FtoT, NonFiniteValuesReadBack)
{
    const double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double d : values)
        EXPECT_EQ(S::Primitive<double>::Parse(Q::FtoT(d)), d);
    // NaN is unequal even to itself, so it cannot share the EXPECT_EQ loop above.
    EXPECT_TRUE(std::isnan(S::Primitive<double>::Parse(Q::FtoT(std::nan("")))));
}

TEST(ItoT, WritesPlainDecimals)
{
    EXPECT_EQ(Q::ItoT(0), "0");
    EXPECT_EQ(Q::ItoT(-5), "-5");
    EXPECT_EQ(Q::ItoT(2147483647), "2147483647");
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int.
    EXPECT_EQ(Q::ItoT(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(S::Primitive<short>::ToString(0), "0");
    EXPECT_EQ(S::Primitive<short>::ToString(-32768), "-32768");
}

TEST(Primitive, ParsesIntegersLikeTheRuntimeReader)
{
    struct Case { const char* text; int value; };
    // Leading whitespace and one sign are skipped, then digits are read up to the first other
    // character: "12abc" gives 12, and "0x1F" stops at the x and gives 0. Text without leading
    // digits is 0, not an error, and leading zeros do not mean octal.
    const Case cases[] = {
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {" 42", 42}, {"42 ", 42},
        {"x", 0}, {"", 0}, {"12abc", 12}, {"+7", 7}, {"-0", 0}, {"\t\n-19", -19}, {"- 5", 0}, {"0x1F", 0},
        {"00042", 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S::Primitive<int>::Parse(c.text), c.value) << c.text;
}

TEST(Primitive, RefusesIntegersOutOfRange)
{
    EXPECT_EQ(ParseFailure<int>("2147483648"), "Can't parse to int: 2147483648");
    EXPECT_EQ(ParseFailure<int>("-2147483649"), "Can't parse to int: -2147483649");
    EXPECT_EQ(ParseFailure<int>("99999999999999999999999"), "Can't parse to int: 99999999999999999999999");
    // The message quotes the whole input, with its leading blank and its tail, hence the two
    // spaces after the colon.
    EXPECT_EQ(ParseFailure<int>(" 3000000000 tail"), "Can't parse to int:  3000000000 tail");
    // 32768 fits an int, so the short reader needs its own range check.
    EXPECT_EQ(ParseFailure<short>("32768"), "Can't parse to short: 32768");
    EXPECT_EQ(ParseFailure<short>("-32769"), "Can't parse to short: -32769");
    EXPECT_EQ(S::Primitive<short>::Parse("32767"), 32767);
    EXPECT_EQ(S::Primitive<short>::Parse("-32768"), -32768);
}

TEST(Primitive, ParsesBooleansIgnoringCaseOnly)
{
    EXPECT_TRUE(S::Primitive<bool>::Parse("TRUE"));
    EXPECT_TRUE(S::Primitive<bool>::Parse("true"));
    EXPECT_FALSE(S::Primitive<bool>::Parse("False"));
    // Unlike the numbers, booleans are neither trimmed nor read by prefix, and empty text is
    // refused.
    for (const char* text : {"1", "yes", "", " true", "true ", "tru"})
        EXPECT_EQ(ParseFailure<bool>(text), std::string("Can't parse to bool: ") + text);
    EXPECT_EQ(S::Primitive<bool>::ToString(true), "true");
    EXPECT_EQ(S::Primitive<bool>::ToString(false), "false");
}

TEST(Primitive, ParsesDoublesFromTheLeadingNumber)
{
    struct Case { const char* text; double value; };
    // An unfinished exponent is dropped, so "1.5e" is 1.5. The last two rows are forms that FtoT
    // writes.
    const Case cases[] = {
        {"6370997", 6370997.0}, {"6.370997e+006", 6370997.0}, {"6370997.", 6370997.0}, {"abc", 0.0},
        {"", 0.0}, {"  -2.5", -2.5}, {"+1e3", 1000.0}, {"1.5e", 1.5}, {"3.25xyz", 3.25}, {".5", 0.5},
        {"1e-999", 0.0}, {"+-1", 0.0}, {"0x10", 0.0}, {"5.e-002", 0.05}, {"1.e+010", 1.0e10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S::Primitive<double>::Parse(c.text), c.value) << c.text;
    // Overflow gives a signed infinity where the integer readers throw, and underflow gives zero.
    EXPECT_EQ(S::Primitive<double>::Parse("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(S::Primitive<double>::Parse("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(S::Primitive<double>::Parse("0.0000000000000000000000000000001e-330"), 0.0);
}

TEST(Primitive, KeepsStringsAsTheyAre)
{
    // The literal is split after \x9F because a hex escape takes every hex digit that follows, and
    // the next letter is an e.
    for (const char* text : {"", "  padded  ", "Stra\xC3\x9F" "e-Gr\xC3\xBCn", "a<b&c"}) {
        EXPECT_EQ(S::Primitive<CStringA>::ToString(CStringA(text)), text);
        EXPECT_EQ(S::Primitive<CStringA>::Parse(text), CStringA(text));
    }
}

TEST(EqualCI, ComparesLettersWithoutCase)
{
    EXPECT_TRUE(Q::EqualCI("TrUe", "true"));
    EXPECT_TRUE(Q::EqualCI("", ""));
    EXPECT_FALSE(Q::EqualCI("true", "true "));
    EXPECT_FALSE(Q::EqualCI("a", "b"));
    // The codes of these two characters differ by 0x20, just as "A" and "a" do, so folding case by
    // that bit alone would make them equal.
    EXPECT_FALSE(Q::EqualCI("[", "{"));  // not letters: no case
}
