// Index-friendly forms: the shapes recognised, the constants and
// comparisons answered, and a cross-check that every answered form selects
// exactly the records that evaluation selects.
#include "ExpressionTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace expr_test;
using Cmp = QVSystem::ComparisonOperation;

// Builds an expression over a fixed set of attributes whose ids, 10 to 19, are the ones the
// expected forms below end in. Parse's result is dropped on purpose of the callers: a text such as
// "[Height] >" still goes on to the form query, which has to answer "no" for it. [Other] is
// declared in a different group from the rest, so that its comparison differs from the one on
// [Height] by group and id alone.
PE Parsed(const std::string& text)
{
    PE e(text.c_str());
    e.SetAttributeInfo("[Height]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 10);
    e.SetAttributeInfo("[Depth]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 11);
    e.SetAttributeInfo("[Name]", QVSystem::GroupSemantic, QVSystem::TypeString, 12);
    e.SetAttributeInfo("[Other]", QVSystem::GroupSpatialSemantic, QVSystem::TypeInt32, 13);
    e.SetAttributeInfo("[b]", QVSystem::GroupSemantic, QVSystem::TypeByte, 14);
    e.SetAttributeInfo("[f]", QVSystem::GroupSemantic, QVSystem::TypeSingle, 15);
    e.SetAttributeInfo("[i64]", QVSystem::GroupSemantic, QVSystem::TypeInt64, 16);
    e.SetAttributeInfo("[flag]", QVSystem::GroupSemantic, QVSystem::TypeBoolean, 17);
    e.SetAttributeInfo("[d]", QVSystem::GroupSemantic, QVSystem::TypeDouble, 18);
    e.SetAttributeInfo("[when]", QVSystem::GroupSemantic, QVSystem::TypeDateTime, 19);
    e.Parse(QVSystem::TypeBoolean);
    return e;
}

// The comparison form as text: "constant op id", the constant shown by the
// attribute's type, "-" when none; "no" when not recognised.
std::string Comparison(const std::string& text, T type = QVSystem::TypeInt32)
{
    PE e = Parsed(text);
    // Both outputs start with values that a refusal must not leave behind. The checks in the
    // refusal branch then prove that the query itself wrote 0xFFFFFFFF and null, rather than
    // leaving its arguments alone.
    unsigned id = 0;
    void* block = reinterpret_cast<void*>(1);
    Cmp op = Cmp(-1);
    if (!e.SI_IsSIComparisonFormat(id, block, op)) {
        EXPECT_EQ(id, 0xFFFFFFFFu) << text;
        EXPECT_EQ(block, nullptr) << text;
        return "no";
    }
    // A recognised form with a null block is a comparison with NODATA, and keeps the "-".
    std::string c = "-";
    if (block) {
        // The block is untyped, so the caller's type decides how many bytes are read and how. It
        // has to be the attribute's own type: reading a Byte constant as Int32 would run past its
        // single byte. The "f" prefix shows that a constant was read as a float and not as a
        // double.
        switch (type) {
        case QVSystem::TypeInt32: c = std::to_string(*static_cast<int32_t*>(block)); break;
        case QVSystem::TypeByte: c = std::to_string(unsigned(*static_cast<uint8_t*>(block))); break;
        case QVSystem::TypeInt64: c = std::to_string(*static_cast<int64_t*>(block)); break;
        case QVSystem::TypeSingle: c = "f" + std::to_string(*static_cast<float*>(block)); break;
        case QVSystem::TypeDouble: c = std::to_string(*static_cast<double*>(block)); break;
        case QVSystem::TypeString: c = "'" + std::string(static_cast<char*>(block)) + "'"; break;
        default: break;
        }
    }
    // The block belongs to the caller once the query succeeds. It is released only after its value
    // has been copied into c, and the call is also made with null for the NODATA forms.
    PE::SI_FreePointer(block);
    return c + " " + std::to_string(int(op)) + " " + std::to_string(id);
}

TEST(ExpressionIndexForms, Comparisons)
{
    struct Case {
        const char* text;
        T type;
        const char* form;
    };
    const auto I = QVSystem::TypeInt32;
    // In a form the constant stands on the left, and the codes 0 to 5 mean =, <>, <, <=, > and >=.
    // So "[Height] > 10" turns round into 10 < attribute, which is "10 2 10". A fraction against
    // an integer attribute is cut to a whole number and the operator adjusted: "[Height] < 5.5"
    // holds for 5 but not for 6, so it becomes 5 >= attribute, "5 5 10".
    const Case cases[] = {
        {"[Height] > 10", I, "10 2 10"},       // 10 < attribute
        {"10 < [Height]", I, "10 2 10"},
        {"[Height] <= 7", I, "7 5 10"},        // 7 >= attribute
        {"[Height] <> 7", I, "7 1 10"},
        {"[Height] = NODATA", I, "- 0 10"},
        {"NODATA <> [Height]", I, "- 1 10"},
        {"[Height] < 5.5", I, "5 5 10"},       // attribute <= 5
        {"[Height] <= 5.5", I, "5 5 10"},
        {"[Height] > 5.5", I, "5 2 10"},       // attribute > 5
        {"[Height] > -5.5", I, "no"},          // a signed constant is an expression
        {"5.5 > [Height]", I, "5 5 10"},
        {"[Height] >= 6.0", I, "6 3 10"},
        {"[Height] = 5.5", I, "no"},           // selects nothing
        {"[Height] <> 5.5", I, "no"},          // selects everything
        {"[Height] > 3000000000", I, "no"},    // outside the type
        {"[Height] > 3000000000.5", I, "no"},
        {"[b] > 300", QVSystem::TypeByte, "no"},
        {"[b] < -1", QVSystem::TypeByte, "no"},
        {"[b] >= 255", QVSystem::TypeByte, "255 3 14"},
        {"[b] < 254.5", QVSystem::TypeByte, "254 5 14"},
        {"[Name] = 'abc'", QVSystem::TypeString, "'abc' 0 12"},
        {"[Name] > ''", QVSystem::TypeString, "'' 2 12"},
        {"[f] > 0.5", QVSystem::TypeSingle, "f0.500000 2 15"},
        {"[f] > 0.1", QVSystem::TypeSingle, "no"},          // not an exact float
        {"[f] < 16777216", QVSystem::TypeSingle, "f16777216.000000 4 15"},
        {"[f] < 16777217", QVSystem::TypeSingle, "no"},
        {"[i64] = 9223372036854775807", QVSystem::TypeInt64, "9223372036854775807 0 16"},
        {"[i64] > 1.5", QVSystem::TypeInt64, "no"},         // compared in double
        {"[d] > 5", QVSystem::TypeDouble, "5.000000 2 18"},
        {"[d] >= 0.1", QVSystem::TypeDouble, "0.100000 3 18"},
        {"[flag] = TRUE", QVSystem::TypeBoolean, "no"},     // a missing Boolean reads true
        {"[flag] = NODATA", QVSystem::TypeBoolean, "no"},
        {"[when] = NODATA", QVSystem::TypeDateTime, "- 0 19"},
        {"([Height] > 10)", I, "no"},
        {"[Height] > [Depth]", I, "no"},
        {"[Other] > 10", I, "no"},
        {"[Height] + 1 > 10", I, "no"},
        {"-1 < [Height]", I, "no"},            // the constant is an expression
        {"[Height] > 10 AND [Height] < 20", I, "no"},
        {"[Height] >", I, "no"},               // not parsed
        {"[Height] > 'x'", I, "no"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Comparison(c.text, c.type), c.form) << c.text;
}

// Gives the form as "c1 op1 id op2 c2", read from left to right as c1 op1 attribute op2 c2. Both
// constants are read as Int32, so the text may only use attributes of that type.
std::string Interval(const std::string& text)
{
    PE e = Parsed(text);
    unsigned id = 0;
    void* c1 = reinterpret_cast<void*>(1);
    void* c2 = reinterpret_cast<void*>(1);
    // Left unset, because they are read only after the query has succeeded.
    Cmp op1, op2;
    if (!e.SI_IsSIIntervalFormat(id, c1, op1, op2, c2)) {
        EXPECT_EQ(id, 0xFFFFFFFFu) << text;
        EXPECT_EQ(c1, nullptr) << text;
        EXPECT_EQ(c2, nullptr) << text;
        return "no";
    }
    const std::string s = std::to_string(*static_cast<int32_t*>(c1)) + " " + std::to_string(int(op1)) + " " +
                          std::to_string(id) + " " + std::to_string(int(op2)) + " " +
                          std::to_string(*static_cast<int32_t*>(c2));
    PE::SI_FreePointer(c1);
    PE::SI_FreePointer(c2);
    return s;
}

TEST(ExpressionIndexForms, Intervals)
{
    struct Case {
        const char* text;
        const char* form;
    };
    // In the first row the middle 10 is the id of [Height] and the last 10 is the upper constant.
    // The operators are stated from left to right, so "10 >= [Height]" comes back as attribute <=
    // 10, code 3. Fractions are cut as in single comparisons: above 4.5 and below 9.5 becomes 4 <
    // attribute <= 9.
    const Case cases[] = {
        {"[Height] >= 5 AND [Height] < 10", "5 3 10 2 10"}, // 5 <= h < 10
        {"5 < [Height] AND 10 >= [Height]", "5 2 10 3 10"},
        {"[Height] > 4.5 AND [Height] < 9.5", "4 2 10 3 9"},
        {"[Height] = 5 AND [Height] < 10", "no"},
        {"[Height] > 5 AND [Depth] < 10", "no"},
        {"[Height] > 5 OR [Height] < 10", "no"},
        {"[Height] > 5 AND [Height] < 3000000000", "no"},
        {"[Height] > 5", "no"},
        {"[Height] > 5 AND", "no"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Interval(c.text), c.form) << c.text;
}

// Whether the form "c op v" selects a value v of the attribute's type.
template <class V>
bool Selects(const void* block, Cmp op, V v)
{
    // V must be the attribute's storage type, since sizeof c bytes are taken from the block.
    // Copying them out puts no demand on the block's alignment.
    V c;
    std::memcpy(&c, block, sizeof c);
    // The constant is the left operand, so CompareLess means that v is greater than the constant.
    // With a NaN value every case but CompareNotEqual gives false. The default stands for
    // CompareGreaterOrEqual.
    switch (op) {
    case QVSystem::CompareEqual: return c == v;
    case QVSystem::CompareNotEqual: return c != v;
    case QVSystem::CompareLess: return c < v;
    case QVSystem::CompareLessOrEqual: return c <= v;
    case QVSystem::CompareGreater: return c > v;
    default: return c >= v;
    }
}

// Every answered form against evaluation, over the given values of the type
// and a missing value.
template <class V>
void CrossCheck(T type, const std::vector<std::string>& literals, const std::vector<V>& values)
{
    const char* ops[] = {"=", "<>", "<", "<=", ">", ">="};
    int answered = 0;
    for (const std::string& lit : literals)
        for (const char* op : ops)
            for (bool attributeLeft : {true, false}) {
                // Each pair is written both ways round, so the query has to turn the operator for
                // one of them: "[v] < 5" and "5 > [v]" must select the same values.
                const std::string text = attributeLeft ? "[v] " + std::string(op) + " " + lit
                                                       : lit + " " + op + " [v]";
                PE e(text.c_str());
                e.SetAttributeInfo("[v]", QVSystem::GroupSemantic, type, 1);
                // The zeros match the record that evaluation builds below: one value at the start
                // of the data and one mask byte.
                e.SetAttributeSize("[v]", 0, 0xFFFFFFFFu, 0);
                if (e.Parse(QVSystem::TypeBoolean) != PE::ParseOk)
                    continue;
                unsigned id;
                void* block;
                Cmp form;
                // A refusal is no failure here, since only an answered form makes a promise about
                // which records it selects. The three outputs are not read in that case.
                if (!e.SI_IsSIComparisonFormat(id, block, form))
                    continue;
                ++answered;
                // Calculate is called below, and the expression has to be prepared first.
                ASSERT_EQ(e.PrepareToCalculate(), PE::ParseOk);
                // Evaluates a one-field record, where a null v stands for a missing value and sets
                // the mask byte to 1. A record counts as selected only if the calculation
                // succeeds, has data and gives a nonzero Boolean, so an error or a no-data result
                // means not selected.
                auto evaluation = [&](const V* v) {
                    const unsigned char mask = v ? 0 : 1;
                    V value = v ? *v : V();
                    uint8_t out = 0;
                    bool nd = false;
                    return e.Calculate(reinterpret_cast<const unsigned char*>(&value), &mask, &out, nd) ==
                               PE::ParseOk &&
                           !nd && out != 0;
                };
                for (const V& v : values) {
                    // Without a block the comparison is with NODATA, and a present value then
                    // satisfies only <>.
                    const bool byForm = block ? Selects(block, form, v) : form == QVSystem::CompareNotEqual;
                    ASSERT_EQ(byForm, evaluation(&v)) << text << " at " << double(v);
                }
                // For a missing value the roles swap: it equals NODATA, and differs from every
                // constant. So "[v] <> 5" selects a missing record while "[v] < 5" does not.
                const bool missingByForm = block ? form == QVSystem::CompareNotEqual : form == QVSystem::CompareEqual;
                ASSERT_EQ(missingByForm, evaluation(nullptr)) << text << " missing";
                // Selects reads the block for every value, so it can be released only after both
                // checks.
                PE::SI_FreePointer(block);
            }
    // If every form were refused, the loops would compare nothing and still pass.
    EXPECT_GT(answered, 0);
}

// Whole numbers and fractions on both sides of the integer types' limits. One list serves three
// types, so a constant that fits one, such as 300 for Int16, lies outside another, such as Byte.
const std::vector<std::string> kIntegerLiterals = {
    "0", "1", "5", "200", "255", "256", "300", "32767", "32768", "2147483647", "2147483648",
    "5.0", "5.5", "0.5", "254.5", "255.5", "256.5", "32767.5", "2147483646.5", "2147483647.5", "NODATA",
    "(-1)", "(-5.5)", "(-0.5)", "(-32768.5)", "(-32767.5)", "(-2147483648.5)", "9223372036854775807"};

TEST(ExpressionIndexForms, ByteFormsSelectWhatEvaluationSelects)
{
    std::vector<uint8_t> values;
    // Covers the whole type. The counter is an int because a uint8_t would wrap from 255 to 0 and
    // never end the loop; the Int16 loop up to 32767 needs the same.
    for (int v = 0; v < 256; ++v)
        values.push_back(uint8_t(v));
    CrossCheck(QVSystem::TypeByte, kIntegerLiterals, values);
}

TEST(ExpressionIndexForms, Int16FormsSelectWhatEvaluationSelects)
{
    std::vector<int16_t> values;
    for (int v = -400; v <= 400; ++v)
        values.push_back(int16_t(v));
    for (int v = 32700; v <= 32767; ++v) {
        values.push_back(int16_t(v));
        // Mirrors the top of the range onto the bottom: 32700 gives -32701 and 32767 gives -32768,
        // the lowest value, which plain negation would miss.
        values.push_back(int16_t(-v - 1));
    }
    CrossCheck(QVSystem::TypeInt16, kIntegerLiterals, values);
}

TEST(ExpressionIndexForms, Int32FormsSelectWhatEvaluationSelects)
{
    std::vector<int32_t> values;
    for (int v = -300; v <= 300; ++v)
        values.push_back(v);
    // Forty values at each end of the type, and forty across each Int16 limit: 32747 to 32786 and
    // -32788 to -32749.
    for (int v = 0; v < 40; ++v) {
        values.push_back(INT32_MAX - v);
        values.push_back(INT32_MIN + v);
        values.push_back(32767 - 20 + v);
        values.push_back(-32768 - 20 + v);
    }
    CrossCheck(QVSystem::TypeInt32, kIntegerLiterals, values);
}

TEST(ExpressionIndexForms, RealFormsSelectWhatEvaluationSelects)
{
    const std::vector<std::string> literals = {"0", "1", "16777216", "16777217", "0.5", "0.1", "1.25",
                                               "(-2.5)", "NODATA", "340282346638528859811704183484516925440.0"};
    // The values sit right beside the constants, where < and <= part: 0.5 has its nearest float on
    // either side. A float cannot hold 16777217, so its neighbours 16777216 and 16777218 are here
    // instead. NaN and the infinities check that a form treats them as evaluation does.
    std::vector<float> floats = {0.0f, -0.0f, 0.5f, 0.1f, 1.0f, 1.25f, -2.5f, 16777216.0f, 16777218.0f,
                                 std::nextafter(0.5f, 1.0f), std::nextafter(0.5f, 0.0f), std::nanf(""),
                                 HUGE_VALF, -HUGE_VALF};
    CrossCheck(QVSystem::TypeSingle, literals, floats);
    // A double holds 16777217 exactly, so here the value itself is tested.
    std::vector<double> doubles = {0.0, -0.0, 0.5, 0.1, 1.0, 1.25, -2.5, 16777217.0,
                                   std::nextafter(0.1, 1.0), std::nan(""), HUGE_VAL};
    CrossCheck(QVSystem::TypeDouble, literals, doubles);
    std::vector<int64_t> longs = {0, 1, -1, 5, INT64_MAX, INT64_MIN, 16777217};
    CrossCheck(QVSystem::TypeInt64, {"0", "1", "5", "0.5", "16777217", "9223372036854775807", "NODATA"}, longs);
}

} // namespace
