// The semantic pass: result types and groups, type faults with the position
// and text of the innermost failing operator, and the final conversion.
#include "ExpressionTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace expr_test;

// The name carries its square brackets because it goes to SetAttributeInfo as it stands and has to
// match the spelling in the expression texts.
struct Declared {
    const char* name;
    QVSystem::GroupEnum group;
    T type;
};

// Nearly everything sits in GroupSemantic. [b] and [d] are in other groups on purpose: mixing them
// with the rest shows where groups count, as [a] + [b] is a fault while [a] < [b] is accepted. A
// change to a type or group here alters the expected strings in the tables below.
const Declared kDeclared[] = {
    {"[h]", QVSystem::GroupSemantic, QVSystem::TypeInt32},
    {"[a]", QVSystem::GroupSemantic, QVSystem::TypeInt32},
    {"[b]", QVSystem::GroupSpatialSemantic, QVSystem::TypeInt32},
    {"[by]", QVSystem::GroupSemantic, QVSystem::TypeByte},
    {"[i16]", QVSystem::GroupSemantic, QVSystem::TypeInt16},
    {"[i64]", QVSystem::GroupSemantic, QVSystem::TypeInt64},
    {"[f]", QVSystem::GroupSemantic, QVSystem::TypeSingle},
    {"[d]", QVSystem::GroupStyle, QVSystem::TypeDouble},
    {"[s]", QVSystem::GroupSemantic, QVSystem::TypeString},
    {"[flag]", QVSystem::GroupSemantic, QVSystem::TypeBoolean},
    {"[when]", QVSystem::GroupSemantic, QVSystem::TypeDateTime},
    {"[arr]", QVSystem::GroupSemantic, QVSystem::TypeArray},
    {"[bmp]", QVSystem::GroupSemantic, QVSystem::TypeBitmap},
    {"[nd]", QVSystem::GroupSemantic, QVSystem::TypeNoData},
};

// Every attribute is declared before Parse, since the semantic pass takes operand types and groups
// from these declarations. The caller reads status, error text and position from the returned
// object.
PE Checked(const std::string& text, T want)
{
    PE e(text.c_str());
    for (const Declared& d : kDeclared)
        e.SetAttributeInfo(d.name, d.group, d.type, 7);
    e.Parse(want);
    return e;
}

// The description of the result: the type wanted as NoData makes Parse
// report it for every result that is not NoData.
std::string ResultDescription(const std::string& text)
{
    PE e = Checked(text, QVSystem::TypeNoData);
    // NoData is the one result that fits the wanted type, so Parse leaves no error text to return
    // and the description is written out here.
    if (e.GetStatus() == PE::ParseOk)
        return "Unknown.NoData";
    // Any other status becomes a text that cannot equal a "Group.Type" string, so an unexpected
    // fault shows its status, position and operands in the failure message.
    if (e.GetStatus() != PE::ParseResultTypeMismatch)
        return "status " + std::to_string(int(e.GetStatus())) + " at " + std::to_string(e.GetErrorPosition()) + ": " +
               e.GetErrorString();
    return e.GetErrorString();
}

// Results follow a few rules. Arithmetic keeps the wider operand type, and a real beats an integer
// even when it has fewer bytes: [i64] + [f] is a Single. Byte times Byte stays a Byte. Division of
// two integers gives a Double, but with a Single operand and no Double it gives a Single. A
// literal has the group Unknown and takes the group of the attribute it is combined with, while
// comparisons and logical operators give Unknown.Boolean.
TEST(ExpressionSemantic, ResultTypesAndGroups)
{
    struct Case {
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {"[h] + 1", "Semantic.Int64"}, // an integer literal is an Int64
        {"1 + [h]", "Semantic.Int64"},
        {"[by] * [by]", "Semantic.Byte"},
        {"[by] + [i16]", "Semantic.Int16"},
        {"[i16] - [h]", "Semantic.Int32"},
        {"[h] * [i64]", "Semantic.Int64"},
        {"[i64] + [f]", "Semantic.Single"},
        {"[f] + [f]", "Semantic.Single"},
        {"[f] * 2.5", "Semantic.Double"},
        {"[d] - 1", "Style.Double"},
        {"7 / 2", "Unknown.Double"},
        {"[h] / [i16]", "Semantic.Double"},
        {"[h] / [f]", "Semantic.Single"},
        {"[f] / [by]", "Semantic.Single"},
        {"[f] / 2.0", "Semantic.Double"},
        {"7 * 2", "Unknown.Int64"},
        {"'ab' + 'cd'", "Unknown.String"},
        {"[s] + 'x'", "Semantic.String"},
        {"-[by]", "Semantic.Byte"},
        {"+[d]", "Style.Double"},
        {"ABS([i16])", "Semantic.Int16"},
        {"NOT [flag]", "Semantic.Boolean"},
        {"([h])", "Semantic.Int32"},
        {"[h] > 10", "Unknown.Boolean"},
        {"[a] < [b]", "Unknown.Boolean"}, // comparisons ignore groups
        {"[s] >= 'x'", "Unknown.Boolean"},
        {"TRUE = TRUE", "Unknown.Boolean"},
        {"[flag] <> FALSE", "Unknown.Boolean"},
        {"[h] = NODATA", "Unknown.Boolean"},
        {"NODATA <> [when]", "Unknown.Boolean"},
        {"[arr] = NODATA", "Unknown.Boolean"},
        {"[nd] = [s]", "Unknown.Boolean"},
        {"[flag] AND [h] > 0", "Unknown.Boolean"},
        {"([a] + 'x') OR TRUE", "Unknown.Boolean"},      // the failing side is forgiven
        {"([a] + 'x') OR [h] > 0", "Unknown.Boolean"},
        {"[bmp] OR TRUE", "Unknown.Boolean"},
        {"[when]", "Semantic.DateTime"},
        {"([arr])", "Semantic.Array"},
        {"NODATA", "Unknown.NoData"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultDescription(c.text), c.result) << c.text;
}

// Positions are node ids, handed out bottom-up with each node numbered before the leaves of its
// own symbols. In ([a] + 'x') OR 'y' the operands take 0 to 3, + takes 4 and its sign 5, the
// bracket node 6 and its two brackets 7 and 8, 'y' takes 9 and 10, so OR is 11. A failed side
// shows up as Unknown.NoData in the text of the operator above it.
TEST(ExpressionSemantic, TypeFaults)
{
    struct Case {
        const char* text;
        // This is -1, with an empty error text, where no operator recorded a fault.
        int position; // node id of the innermost failing operator
        const char* error;
    };
    const Case cases[] = {
        // [a] id 0 (leaf 1), [b] id 2 (leaf 3), + id 4.
        {"[a] + [b]", 4, "Semantic.Int32 + SpatialSemantic.Int32"},
        {"[h] + [s]", 4, "Semantic.Int32 + Semantic.String"},
        {"'ab' - 'cd'", 4, "Unknown.String - Unknown.String"},
        {"TRUE < FALSE", 4, "Unknown.Boolean < Unknown.Boolean"},
        {"TRUE AND 1", 4, "Unknown.Boolean AND Unknown.Int64"},
        {"NODATA + 1", 4, "Unknown.NoData + Unknown.Int64"},
        {"[h] = 'x'", 4, "Semantic.Int32 = Unknown.String"},
        {"[flag] = 1", 4, "Semantic.Boolean = Unknown.Int64"},
        {"[when] + 1", 4, "Semantic.DateTime + Semantic.Int64"}, // the literal takes the group,
        {"[arr] < 1", 4, "Semantic.Array < Unknown.Int64"},
        {"'x' OR 'y'", 4, "Unknown.String OR Unknown.String"},
        {"([a] + 'x') OR 'y'", 11, "Unknown.NoData OR Unknown.String"},
        {"-'x'", 2, "- Unknown.String"},
        {"NOT 1", 2, "NOT Unknown.Int64"},
        {"ABS('x')", 2, "ABS Unknown.String"},
        // The innermost failure stays when an operator above fails as well:
        // (1 + 'x') id 4 fails; * does not record its own.
        {"(1 + 'x') * [s]", 4, "Unknown.Int64 + Unknown.String"},
        // A Bitmap attribute enters in error, and no operator records more.
        {"[bmp]", -1, ""},
        {"[bmp] + 1", -1, ""},
        {"[h] + [d]", 4, "Semantic.Int32 + Style.Double"},
        // Both sides of OR fail: the right side's position and text, or the
        // left side's where the right one recorded none.
        {"([h] + 'x') OR ([s] - 1)", 13, "Semantic.String - Semantic.Int64"},
        {"([h] + 'x') OR [bmp]", 4, "Semantic.Int32 + Semantic.String"},
        {"[bmp] OR ([s] - 1)", 6, "Semantic.String - Semantic.Int64"},
        {"[bmp] OR [bmp]", -1, ""},
    };
    for (const Case& c : cases) {
        // Boolean is wanted throughout, yet the status has to be ParseTypeError and not
        // ParseResultTypeMismatch: a fault inside the tree is reported ahead of the final
        // conversion.
        PE e = Checked(c.text, QVSystem::TypeBoolean);
        EXPECT_EQ(e.GetStatus(), PE::ParseTypeError) << c.text;
        EXPECT_EQ(e.GetErrorPosition(), c.position) << c.text;
        EXPECT_STREQ(e.GetErrorString(), c.error) << c.text;
    }
}

// A numeric result is accepted for another numeric type even when that narrows it, as [h] + 1.5 is
// a Double wanted as Int16. Boolean, String and DateTime results do not convert to or from
// numbers, and NODATA fits whatever is wanted.
TEST(ExpressionSemantic, ResultConversion)
{
    struct Case {
        const char* text;
        T want;
        PE::ParseResult status;
        const char* error;
    };
    const Case cases[] = {
        {"[h] > 10", QVSystem::TypeBoolean, PE::ParseOk, ""},
        {"[h] > 10", QVSystem::TypeInt32, PE::ParseResultTypeMismatch, "Unknown.Boolean"},
        {"[h] + 1.5", QVSystem::TypeInt16, PE::ParseOk, ""},
        {"[d]", QVSystem::TypeByte, PE::ParseOk, ""},
        {"[s]", QVSystem::TypeInt32, PE::ParseResultTypeMismatch, "Semantic.String"},
        {"[h]", QVSystem::TypeString, PE::ParseResultTypeMismatch, "Semantic.Int32"},
        {"NODATA", QVSystem::TypeInt32, PE::ParseOk, ""},
        {"NODATA", QVSystem::TypeString, PE::ParseOk, ""},
        {"[when]", QVSystem::TypeDateTime, PE::ParseOk, ""},
        {"[when]", QVSystem::TypeDouble, PE::ParseResultTypeMismatch, "Semantic.DateTime"},
        {"[flag]", QVSystem::TypeBoolean, PE::ParseOk, ""},
    };
    for (const Case& c : cases) {
        PE e = Checked(c.text, c.want);
        EXPECT_EQ(e.GetStatus(), c.status) << c.text;
        EXPECT_STREQ(e.GetErrorString(), c.error) << c.text;
        // A mismatch concerns the whole result and not one operator, so it has a text but no
        // position.
        EXPECT_EQ(e.GetErrorPosition(), -1) << c.text;
        // The wanted type is kept even after a mismatch, so it says nothing about whether Parse
        // succeeded.
        EXPECT_EQ(e.GetReturnValueType(), c.want);
    }
}

// Conversions between the numeric types, real to integer included.
TEST(ExpressionSemantic, ConvertValueAttribute)
{
    // Converts a Double in place and hands back the attribute, so the caller reads the member of
    // Value that belongs to the new type. EXPECT is used because ASSERT cannot stand in a function
    // that returns a value.
    auto fromDouble = [](double v, T to) {
        PE::Attribute a(QVSystem::TypeDouble);
        a.Value.Double = v;
        EXPECT_TRUE(PE::ConvertValueAttribute(a, to));
        EXPECT_EQ(a.type, to);
        return a;
    };
    // The fraction is cut toward zero, not rounded down: -3.9 becomes -3 and not -4.
    EXPECT_EQ(fromDouble(3.9, QVSystem::TypeInt32).Value.Int32, 3);
    EXPECT_EQ(fromDouble(-3.9, QVSystem::TypeInt32).Value.Int32, -3);
    // Narrow targets wrap and do not saturate. 300.7 is cut to 300, which is 0x12C, and the low
    // byte 0x2C is 44.
    EXPECT_EQ(fromDouble(300.7, QVSystem::TypeByte).Value.Byte, 44);      // low 8 bits of 300
    EXPECT_EQ(fromDouble(-1.5, QVSystem::TypeByte).Value.Byte, 255);      // low 8 bits of -1
    EXPECT_EQ(fromDouble(70000.2, QVSystem::TypeInt16).Value.Int16, 4464); // low 16 bits of 70000
    // Out of the 32-bit range, NaN and infinities: the most negative Int32,
    // whose low bits are then kept.
    for (double v : {3e9, -3e9, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_EQ(fromDouble(v, QVSystem::TypeInt32).Value.Int32, INT32_MIN) << v;
        // INT32_MIN is 0x80000000, so its low 16 and low 8 bits are all zero.
        EXPECT_EQ(fromDouble(v, QVSystem::TypeInt16).Value.Int16, 0) << v;
        EXPECT_EQ(fromDouble(v, QVSystem::TypeByte).Value.Byte, 0) << v;
    }
    // The value lies above INT32_MAX but is in range once its fraction is cut, so the range has to
    // be judged on the truncated value.
    EXPECT_EQ(fromDouble(2147483647.9, QVSystem::TypeInt32).Value.Int32, INT32_MAX);
    EXPECT_EQ(fromDouble(-2147483648.9, QVSystem::TypeInt32).Value.Int32, INT32_MIN);
    // A double of this size still holds halves exactly, so the result shows truncation toward zero
    // for Int64 as well, on a value far outside the 32-bit range.
    EXPECT_EQ(fromDouble(-1e15 - 0.5, QVSystem::TypeInt64).Value.Int64, -1000000000000000);
    // 1e19 is beyond 2^63, about 9.22e18. Int64 has its own limit and its own out-of-range result,
    // separate from the 32-bit one above.
    for (double v : {1e19, -1e19, std::nan(""), HUGE_VAL})
        EXPECT_EQ(fromDouble(v, QVSystem::TypeInt64).Value.Int64, INT64_MIN) << v;
    EXPECT_EQ(fromDouble(0.1, QVSystem::TypeSingle).Value.Single, 0.1f);

    // -2 ends in the byte 0xFE, which read as an unsigned Byte is 254.
    PE::Attribute i(QVSystem::TypeInt64);
    i.Value.Int64 = -2;
    EXPECT_TRUE(PE::ConvertValueAttribute(i, QVSystem::TypeByte));
    EXPECT_EQ(i.Value.Byte, 254);
    // 200 has its top bit set, so sign extension would turn it into -56.
    PE::Attribute b(QVSystem::TypeByte);
    b.Value.Byte = 200;
    EXPECT_TRUE(PE::ConvertValueAttribute(b, QVSystem::TypeInt64));
    EXPECT_EQ(b.Value.Int64, 200); // zero-extended
    // Int16 is signed, so widening has to carry the sign, unlike Byte.
    PE::Attribute s(QVSystem::TypeInt16);
    s.Value.Int16 = -5;
    EXPECT_TRUE(PE::ConvertValueAttribute(s, QVSystem::TypeInt64));
    EXPECT_EQ(s.Value.Int64, -5);
    // 2^53 + 1 has no exact double. It lies halfway between 9007199254740992 and 9007199254740994,
    // and rounding to even picks the lower one.
    PE::Attribute big(QVSystem::TypeInt64);
    big.Value.Int64 = (int64_t(1) << 53) + 1;
    EXPECT_TRUE(PE::ConvertValueAttribute(big, QVSystem::TypeDouble));
    EXPECT_EQ(big.Value.Double, 9007199254740992.0);

    // A refused conversion returns false and leaves the type as it was. Boolean counts as
    // non-numeric here too.
    PE::Attribute text(QVSystem::TypeString);
    EXPECT_FALSE(PE::ConvertValueAttribute(text, QVSystem::TypeInt32));
    EXPECT_EQ(text.type, QVSystem::TypeString);
    PE::Attribute flag(QVSystem::TypeBoolean);
    EXPECT_FALSE(PE::ConvertValueAttribute(flag, QVSystem::TypeByte));
    // The call succeeds although the type stays NoData, so a true result does not prove that the
    // attribute now has the wanted type.
    PE::Attribute none; // no data: nothing changes
    EXPECT_TRUE(PE::ConvertValueAttribute(none, QVSystem::TypeString));
    EXPECT_EQ(none.type, QVSystem::TypeNoData);
}

} // namespace
