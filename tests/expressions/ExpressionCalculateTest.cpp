// Evaluation over packed records: values, missing data, overflow, division
// by zero, the recovery of OR, the output bytes and the call order.
#include "ExpressionTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

using namespace expr_test;

std::vector<Field> Fields()
{
    Field two = F("[two]", QVSystem::TypeInt32, Bytes(int32_t(7)));
    two.missing = true;
    two.maskByte = 2; // only the byte 1 means missing
    Field g = F("[g]", QVSystem::TypeInt32, Bytes(int32_t(5)));
    g.group = QVSystem::GroupSpatialSemantic;
    return {
        F("[a]", QVSystem::TypeInt32, Bytes(int32_t(2))),                 // 0
        F("[b]", QVSystem::TypeDouble, Bytes(0.5)),                       // 1
        F("[by]", QVSystem::TypeByte, Bytes(uint8_t(200))),               // 2
        F("[by2]", QVSystem::TypeByte, Bytes(uint8_t(100))),              // 3
        F("[s]", QVSystem::TypeString, Text("abc"), 10),                  // 4
        F("[t]", QVSystem::TypeString, Text("abcd"), 4),                  // 5: fills its field
        Missing("[flag]", QVSystem::TypeBoolean),                         // 6
        F("[f]", QVSystem::TypeSingle, Bytes(1.5f)),                      // 7
        F("[i64]", QVSystem::TypeInt64, Bytes(INT64_MAX)),                // 8
        F("[i16]", QVSystem::TypeInt16, Bytes(int16_t(INT16_MIN))),       // 9
        Missing("[m]", QVSystem::TypeInt32),                              // 10
        Missing("[m2]", QVSystem::TypeDouble),                            // 11
        F("[when]", QVSystem::TypeDateTime, Bytes(int64_t(1234))),        // 12
        Missing("[whenMissing]", QVSystem::TypeDateTime),                 // 13
        F("[nan]", QVSystem::TypeDouble, Bytes(std::nan(""))),            // 14
        F("[nd]", QVSystem::TypeNoData, {}),                              // 15
        two,                                                              // 16
        F("[long]", QVSystem::TypeString, Text(std::string(300, 'L')), 300), // 17
        g,                                                                // 18
        F("[flag0]", QVSystem::TypeBoolean, Bytes(uint8_t(0))),           // 19
        F("[flag5]", QVSystem::TypeBoolean, Bytes(uint8_t(5))),           // 20
        F("[neg]", QVSystem::TypeInt32, Bytes(int32_t(-7))),              // 21
        F("[big]", QVSystem::TypeInt32, Bytes(int32_t(INT32_MAX))),       // 22
        F("[pic]", QVSystem::TypeBitmap, Bytes(int32_t(1)), 4),           // 23
        Missing("[picMissing]", QVSystem::TypeBitmap, 4),                 // 24
    };
}

// An outcome as text: the value in the wanted type, "nodata", or the
// failing status with its position and text.
std::string Show(const Outcome& o, T want)
{
    char buf[64];
    if (o.parse != PE::ParseOk)
        return "parse " + std::to_string(int(o.parse)) + " @" + std::to_string(o.position) + " " + o.error;
    if (o.calc != PE::ParseOk)
        return "calc " + std::to_string(int(o.calc)) + " @" + std::to_string(o.position) + " " + o.error +
               (o.written ? " (written)" : "");
    if (o.noData)
        return o.written ? "nodata (written)" : "nodata";
    switch (want) {
    case QVSystem::TypeByte: return std::to_string(unsigned(o.As<uint8_t>()));
    case QVSystem::TypeBoolean: return "b" + std::to_string(unsigned(o.As<uint8_t>()));
    case QVSystem::TypeInt16: return std::to_string(o.As<int16_t>());
    case QVSystem::TypeInt32: return std::to_string(o.As<int32_t>());
    case QVSystem::TypeInt64: return std::to_string(o.As<int64_t>());
    case QVSystem::TypeSingle: std::snprintf(buf, sizeof buf, "f%.9g", double(o.As<float>())); return buf;
    case QVSystem::TypeDouble: std::snprintf(buf, sizeof buf, "%.17g", o.As<double>()); return buf;
    case QVSystem::TypeString: return "'" + o.Str() + "'";
    default: return "?";
    }
}

TEST(ExpressionCalculate, ValuesOverOneRecord)
{
    const auto B = QVSystem::TypeBoolean;
    struct Case {
        const char* text;
        T want;
        const char* expected;
    };
    const Case cases[] = {
        {"[a] + [b]", QVSystem::TypeDouble, "2.5"},
        {"[a] * 2.5 + [b] > 10 AND [a] <> 3", B, "b0"},
        {"[a] * 4.5 + [b] > 9 AND [a] <> 3", B, "b1"},
        {"[two] + 1", QVSystem::TypeInt64, "8"},
        {"7 / 2", QVSystem::TypeDouble, "3.5"},
        {"7 * 2", QVSystem::TypeInt64, "14"},
        {"[a] + 1.5", QVSystem::TypeInt16, "3"},
        {"[neg] / 2", QVSystem::TypeInt32, "-3"},
        {"[b] * 1000000000000.0", QVSystem::TypeInt32, "-2147483648"},
        {"[by] - [by2]", QVSystem::TypeByte, "100"},
        {"-[by]", QVSystem::TypeByte, "56"},
        {"ABS([by])", QVSystem::TypeByte, "200"},
        {"-[i16]", QVSystem::TypeInt16, "-32768"},
        {"ABS([i16])", QVSystem::TypeInt16, "-32768"},
        {"ABS([neg])", QVSystem::TypeInt32, "7"},
        {"-[i64]", QVSystem::TypeInt64, "-9223372036854775807"},
        {"[i64] + 1", QVSystem::TypeInt64, "-9223372036854775808"},
        {"[i64] * 2", QVSystem::TypeInt64, "-2"},
        {"[big] + 1", QVSystem::TypeInt64, "2147483648"},       // Int32 + Int64 literal is an Int64
        {"[f] + 1", QVSystem::TypeSingle, "f2.5"},
        {"[f] / 3", QVSystem::TypeSingle, "f0.5"},
        {"[f] = 1.5", B, "b1"},
        {"[f] > 1", B, "b1"},
        {"[a] / 3 * 3 = 2", B, "b1"},
        {"[s] = 'abc'", B, "b1"},
        {"[s] <> 'abc'", B, "b0"},
        {"[t] = 'abcd'", B, "b1"},
        {"[s] < 'abd'", B, "b1"},
        {"'b' > [s]", B, "b1"},
        {"[s] >= 'abc'", B, "b1"},
        {"[s] + [t]", QVSystem::TypeString, "'abcabcd'"},
        {"[s]", QVSystem::TypeString, "'abc'"},
        {"''", QVSystem::TypeString, "''"},
        {"[flag]", B, "b1"}, // a missing Boolean reads true
        {"NOT [flag]", B, "b0"},
        {"[flag] = NODATA", B, "b0"},
        {"[flag5]", B, "b5"},             // the byte as stored
        {"[flag5] AND [flag]", B, "b1"},  // any non-zero byte is true
        {"[flag5] = [flag]", B, "b0"},    // = compares the bytes
        {"NOT [flag0]", B, "b1"},
        {"[flag0] OR [flag5]", B, "b1"},
        {"TRUE = TRUE", B, "b1"},
        {"[nan] < 1", B, "b0"},
        {"[nan] >= 1", B, "b0"},
        {"[nan] = [nan]", B, "b0"},
        {"[nan] <> [nan]", B, "b1"},
        {"[a] < [g]", B, "b1"},
        {"[a] / 0 > 1 OR TRUE", B, "b1"},
        {"([a] + 'x') OR [a] = 2", B, "b1"},
        {"([m] + 'x') OR TRUE", B, "b1"},
        {"([a] + 'x') OR [m] = 2", B, "b0"},
        {"NODATA", QVSystem::TypeInt32, "nodata"},
    };
    const auto fields = Fields();
    for (const Case& c : cases)
        EXPECT_EQ(Show(Evaluate(c.text, c.want, fields), c.want), c.expected) << c.text;
}

TEST(ExpressionCalculate, MissingData)
{
    const auto B = QVSystem::TypeBoolean;
    struct Case {
        const char* text;
        T want;
        const char* expected;
    };
    const Case cases[] = {
        {"[m]", QVSystem::TypeInt32, "nodata"},
        {"([m])", QVSystem::TypeInt32, "nodata"},
        {"[m] = NODATA", B, "b1"},
        {"NODATA = [m]", B, "b1"},
        {"[m] <> NODATA", B, "b0"},
        {"[a] = NODATA", B, "b0"},
        {"[a] <> NODATA", B, "b1"},
        {"NODATA = NODATA", B, "b1"},
        {"NODATA <> NODATA", B, "b0"},
        {"[a] = [m]", B, "b0"},
        {"[m] = [m2]", B, "b1"},
        {"[a] <> [m]", B, "b1"},
        {"[m] <> [m2]", B, "b0"},
        {"[two] = NODATA", B, "b0"}, // mask byte 2: present
        // [a] id 0, [m] id 2, the operator id 4.
        {"[a] + [m]", QVSystem::TypeDouble, "calc 12 @4 Semantic.Int32 + Semantic.Int32"},
        {"[m] < 1", B, "calc 12 @4 Semantic.Int32 < Unknown.Int64"},
        {"[m] * 2 = 1", B, "calc 12 @4 Semantic.Int32 * Semantic.Int64"},
        {"-[m]", QVSystem::TypeInt32, "calc 12 @2 - Semantic.Int32"},
        {"[a] = 2 AND [m] > 1", B, "calc 12 @10 Semantic.Int32 > Unknown.Int64"},
        // Both sides of OR fail: the right side's status, position and text.
        {"([a] + 'x') OR [m] > 2", B, "calc 12 @13 Semantic.Int32 > Unknown.Int64"},
        {"[m] > 1 OR [m2] < 2", B, "calc 12 @10 Semantic.Double < Unknown.Int64"},
        // The left side fails first: the right side's fault is not reported.
        {"[m] + 1 > [a] / 0", B, "calc 12 @4 Semantic.Int32 + Semantic.Int64"},
    };
    const auto fields = Fields();
    for (const Case& c : cases)
        EXPECT_EQ(Show(Evaluate(c.text, c.want, fields), c.want), c.expected) << c.text;
}

TEST(ExpressionCalculate, OverflowAndDivision)
{
    struct Case {
        const char* text;
        T want;
        const char* expected;
    };
    const Case cases[] = {
        {"[by] + [by2]", QVSystem::TypeByte, "calc 10 @4 Semantic.Byte + Semantic.Byte"},
        {"[by2] - [by]", QVSystem::TypeByte, "calc 10 @4 Semantic.Byte - Semantic.Byte"},
        {"[by] * [by2]", QVSystem::TypeByte, "calc 10 @4 Semantic.Byte * Semantic.Byte"},
        {"[i16] - [by]", QVSystem::TypeInt16, "calc 10 @4 Semantic.Int16 - Semantic.Byte"},
        {"[big] + [a]", QVSystem::TypeInt64, "calc 10 @4 Semantic.Int32 + Semantic.Int32"},
        {"[a] / 0", QVSystem::TypeDouble, "calc 11 @4 Semantic.Int32 / Semantic.Int64"},
        {"[b] / 0.0", QVSystem::TypeDouble, "calc 11 @4 Semantic.Double / Semantic.Double"},
        {"[b] / (-0.0)", QVSystem::TypeDouble, "calc 11 @9 Semantic.Double / Semantic.Double"},
        {"[f] / ([a] - 2)", QVSystem::TypeSingle, "calc 11 @11 Semantic.Single / Semantic.Int64"},
        {"[b] / [nan]", QVSystem::TypeDouble, "nan"},
        {"[long] + 'x'", QVSystem::TypeString, "calc 10 @4 Semantic.String + Semantic.String"},
    };
    const auto fields = Fields();
    for (const Case& c : cases) {
        const Outcome o = Evaluate(c.text, c.want, fields);
        const std::string shown = Show(o, c.want);
        if (std::string(c.expected) == "nan")
            EXPECT_TRUE(std::isnan(o.As<double>())) << c.text << ": " << shown;
        else
            EXPECT_EQ(shown, c.expected) << c.text;
    }
    // A failed Calculate leaves the outputs as they were.
    const Outcome o = Evaluate("[by] + [by2]", QVSystem::TypeByte, fields);
    EXPECT_FALSE(o.written);
    EXPECT_TRUE(o.noData); // Evaluate passes true in
}

// DateTime and NoData attributes: = NODATA and <> NODATA answer from the
// mask; every other read of a present one fails with ParseTypeError, the
// attribute's identifier as position and its name as text.
TEST(ExpressionCalculate, UnreadableTypes)
{
    const auto B = QVSystem::TypeBoolean;
    struct Case {
        const char* text;
        T want;
        const char* expected;
    };
    const Case cases[] = {
        {"[when] = NODATA", B, "b0"},
        {"[when] <> NODATA", B, "b1"},
        {"NODATA = [whenMissing]", B, "b1"},
        {"[whenMissing]", QVSystem::TypeDateTime, "nodata"},
        {"[when]", QVSystem::TypeDateTime, "calc 3 @112 [when]"},
        {"([when])", QVSystem::TypeDateTime, "calc 3 @112 [when]"},
        {"[nd] = NODATA", B, "b0"},
        {"[nd] <> NODATA", B, "b1"},
        {"[nd] = [m]", B, "b1"}, // an operand of type NoData stands for NODATA
        {"[nd]", QVSystem::TypeNoData, "calc 3 @115 [nd]"},
        // A Bitmap value is in error with or without data: it sets no status,
        // position or text, so those of the left side of OR stay.
        {"[a] / 0 > 1 OR [pic] + 1 > 0", B, "calc 11 @4 Semantic.Int32 / Semantic.Int64"},
        {"[a] / 0 > 1 OR [picMissing] + 1 > 0", B, "calc 11 @4 Semantic.Int32 / Semantic.Int64"},
        {"[picMissing] + 1 > 0 OR TRUE", B, "b1"},
    };
    const auto fields = Fields();
    for (const Case& c : cases)
        EXPECT_EQ(Show(Evaluate(c.text, c.want, fields), c.want), c.expected) << c.text;
}

// String fields are bounded by their registered size for every record, not
// by the length of the text read before.
TEST(ExpressionCalculate, StringFieldsKeepTheirRegisteredSize)
{
    PE e("[name] + '|'");
    e.SetAttributeInfo("[name]", QVSystem::GroupSemantic, QVSystem::TypeString, 1);
    e.SetAttributeSize("[name]", 0, 8, 0);
    ASSERT_EQ(e.Parse(QVSystem::TypeString), PE::ParseOk);
    ASSERT_EQ(e.PrepareToCalculate(), PE::ParseOk);
    const unsigned char mask = 0;
    char out[256];
    bool nd;
    const char* records[] = {"abc", "abcdefgh", "", "xy", "12345678"};
    const char* expected[] = {"abc|", "abcdefgh|", "|", "xy|", "12345678|"};
    for (int i = 0; i < 5; ++i) {
        unsigned char field[8] = {};
        std::memcpy(field, records[i], std::strlen(records[i]));
        std::memset(out, 'Z', sizeof out);
        ASSERT_EQ(e.Calculate(field, &mask, out, nd), PE::ParseOk) << i;
        // The text and its terminator, nothing after them.
        EXPECT_STREQ(out, expected[i]) << i;
        EXPECT_EQ(out[std::strlen(expected[i]) + 1], 'Z') << i;
    }
}

TEST(ExpressionCalculate, LongStringFieldsReadAsTheirFirst255Bytes)
{
    const Outcome o = Evaluate("[long]", QVSystem::TypeString, Fields());
    ASSERT_EQ(o.calc, PE::ParseOk);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(o.out), 255), std::string(255, 'L'));
    EXPECT_EQ(o.out[255], 0xEE); // 255 bytes: no room for a terminator
}

TEST(ExpressionCalculate, ArrayHeaderPassesThrough)
{
    SemanticArrayHeader h(QVSystem::TypeInt32, 12, 4);
    h.countColumn = 3;
    h.firstBlock = 0x1122334455667788ull;
    unsigned char packed[32];
    h.Save(packed);
    const Outcome o =
        Evaluate("([arr])", QVSystem::TypeArray,
                 {F("[arr]", QVSystem::TypeArray, std::vector<unsigned char>(packed, packed + 32))});
    ASSERT_EQ(o.calc, PE::ParseOk);
    EXPECT_EQ(std::memcmp(o.out, packed, 32), 0);
    EXPECT_EQ(o.out[32], 0xEE);
}

// Values lie back to back in index order; indexes the text does not use
// take their room all the same.
TEST(ExpressionCalculate, RecordLayoutByIndex)
{
    PE e("[x] * 100 + [y] * 10 + [z]");
    e.SetAttributeInfo("[x]", QVSystem::GroupSemantic, QVSystem::TypeDouble, 1);
    e.SetAttributeInfo("[y]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 2);
    e.SetAttributeInfo("[z]", QVSystem::GroupSemantic, QVSystem::TypeInt16, 3);
    e.SetAttributeInfo("[unused]", QVSystem::GroupSemantic, QVSystem::TypeByte, 4);
    e.SetAttributeSize("[z]", 5, 2, 55);
    e.SetAttributeSize("[x]", 0, 8, 11);
    e.SetAttributeSize("[y]", 2, 4, 22);
    e.SetAttributeSize("[unused]", 1, 3, 33); // wider than its type: allowed
    ASSERT_EQ(e.Parse(QVSystem::TypeDouble), PE::ParseOk);
    EXPECT_EQ(e.GetSizeAttributes(), 17u);
    EXPECT_EQ(e.GetCountAttributes(), 3u);
    EXPECT_TRUE(e.ExistAttribute("[x]"));
    EXPECT_FALSE(e.ExistAttribute("[unused]"));
    EXPECT_EQ(e.GetAttributeParameter(2), 22);
    EXPECT_EQ(e.GetAttributeParameter(1), 33);
    EXPECT_EQ(e.GetAttributeParameter(9), -1);
    ASSERT_EQ(e.PrepareToCalculate(), PE::ParseOk);
    unsigned char data[17] = {};
    const double x = 3;
    const int32_t y = 4;
    const int16_t z = 5;
    std::memcpy(data + 0, &x, 8);
    std::memcpy(data + 11, &y, 4);
    std::memcpy(data + 15, &z, 2);
    const unsigned char mask[6] = {0, 1, 0, 0, 0, 0}; // [unused] missing: not read
    double out = 0;
    bool nd = true;
    ASSERT_EQ(e.Calculate(data, mask, &out, nd), PE::ParseOk);
    EXPECT_EQ(out, 345.0);
    EXPECT_FALSE(nd);
    EXPECT_EQ(e.GetOperands().at("[y]").offset, 11u);
    EXPECT_EQ(e.GetOperands().at("[z]").offset, 15u);
}

TEST(ExpressionCalculate, FieldsOfUnreadTypesTakeTheirRoom)
{
    // A Bitmap field has no fixed width and is never read: the text does not
    // use it, but its registered 6 bytes still come before [y].
    PE e("[y]");
    e.SetAttributeInfo("[picture]", QVSystem::GroupSemantic, QVSystem::TypeBitmap, 1);
    e.SetAttributeInfo("[y]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 2);
    e.SetAttributeSize("[picture]", 0, 6, 0);
    e.SetAttributeSize("[y]", 1, 4, 0);
    ASSERT_EQ(e.Parse(QVSystem::TypeInt32), PE::ParseOk);
    EXPECT_EQ(e.GetSizeAttributes(), 10u);
    ASSERT_EQ(e.PrepareToCalculate(), PE::ParseOk);
    const unsigned char data[10] = {9, 9, 9, 9, 9, 9, 7, 0, 0, 0};
    const unsigned char mask[2] = {};
    int32_t out = 0;
    bool nd = true;
    ASSERT_EQ(e.Calculate(data, mask, &out, nd), PE::ParseOk);
    EXPECT_EQ(out, 7);
}

TEST(ExpressionCalculate, CallOrderAndStatus)
{
    PE e("[h] > 10");
    e.SetAttributeInfo("[h]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 42);
    const unsigned char data[4] = {11, 0, 0, 0};
    const unsigned char mask[1] = {0};
    uint8_t out = 0xEE;
    bool nd = true;
    EXPECT_EQ(e.PrepareToCalculate(), PE::ParseNotReady);
    EXPECT_EQ(e.Calculate(data, mask, &out, nd), PE::ParseNotReady);
    ASSERT_EQ(e.Parse(QVSystem::TypeBoolean), PE::ParseOk);
    EXPECT_EQ(e.Calculate(data, mask, &out, nd), PE::ParseNotReady);
    EXPECT_EQ(out, 0xEE);
    EXPECT_TRUE(nd);
    // Declared, never given a size: the identifier is the position.
    EXPECT_EQ(e.PrepareToCalculate(), PE::ParseUnknownAttribute);
    EXPECT_EQ(e.GetErrorPosition(), 42);
    EXPECT_STREQ(e.GetErrorString(), "[h]");
    // An index of 2^31 or more is refused as well.
    e.SetAttributeSize("[h]", 0x80000000u, 4, 0);
    EXPECT_EQ(e.PrepareToCalculate(), PE::ParseUnknownAttribute);
    // A size below the type's width is refused: the index stays unset.
    PE narrow("[h]");
    narrow.SetAttributeInfo("[h]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 42);
    narrow.SetAttributeSize("[h]", 0, 2, 0);
    EXPECT_EQ(narrow.GetSizeAttributes(), 0u);
    ASSERT_EQ(narrow.Parse(QVSystem::TypeInt32), PE::ParseOk);
    EXPECT_EQ(narrow.PrepareToCalculate(), PE::ParseUnknownAttribute);
    // Undeclared names change nothing.
    e.SetAttributeSize("[other]", 3, 8, 0);
    EXPECT_EQ(e.GetSizeAttributes(), 4u);

    e.SetAttributeSize("[h]", 0, 0xFFFFFFFFu, 7);
    ASSERT_EQ(e.PrepareToCalculate(), PE::ParseOk);
    EXPECT_EQ(e.Calculate(data, mask, &out, nd), PE::ParseOk);
    EXPECT_EQ(out, 1);
    EXPECT_FALSE(nd);
    EXPECT_EQ(e.GetErrorPosition(), -1);
    // Redeclaring clears parsed and prepared.
    e.SetAttributeInfo("[h]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 42);
    EXPECT_EQ(e.Calculate(data, mask, &out, nd), PE::ParseNotReady);
    EXPECT_EQ(e.PrepareToCalculate(), PE::ParseNotReady);

    // A String registered with 0xFFFFFFFF has size 0: always the empty text.
    PE s("[s]");
    s.SetAttributeInfo("[s]", QVSystem::GroupSemantic, QVSystem::TypeString, 1);
    s.SetAttributeSize("[s]", 0, 0xFFFFFFFFu, 0);
    ASSERT_EQ(s.Parse(QVSystem::TypeString), PE::ParseOk);
    ASSERT_EQ(s.PrepareToCalculate(), PE::ParseOk);
    char text[8] = "zzzzzzz";
    ASSERT_EQ(s.Calculate(reinterpret_cast<const unsigned char*>("abc"), mask, text, nd), PE::ParseOk);
    EXPECT_STREQ(text, "");
}

// A second Parse starts from empty parse data and keeps the declarations
// and sizes.
TEST(ExpressionCalculate, SecondParseStartsEmpty)
{
    PE e("[a] + 1");
    e.SetAttributeInfo("[a]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 1);
    e.SetAttributeSize("[a]", 0, 4, 0);
    ASSERT_EQ(e.Parse(QVSystem::TypeInt64), PE::ParseOk);
    const size_t tokens = e.GetTokens().size();
    const std::string tree = Render(e, *e.GetParseTree());
    ASSERT_EQ(e.Parse(QVSystem::TypeInt64), PE::ParseOk);
    EXPECT_EQ(e.GetTokens().size(), tokens);
    EXPECT_EQ(Render(e, *e.GetParseTree()), tree);
    EXPECT_EQ(e.GetParseTree()->id, 4u);
    ASSERT_EQ(e.PrepareToCalculate(), PE::ParseOk);
    const int32_t a = 41;
    const unsigned char mask = 0;
    int64_t out = 0;
    bool nd;
    ASSERT_EQ(e.Calculate(reinterpret_cast<const unsigned char*>(&a), &mask, &out, nd), PE::ParseOk);
    EXPECT_EQ(out, 42);

    e.SetParseString("[a] * 3");
    EXPECT_EQ(e.GetTokens().size(), 0u);
    ASSERT_EQ(e.Parse(QVSystem::TypeInt64), PE::ParseOk);
    EXPECT_EQ(e.GetTokens().size(), 4u);
    ASSERT_EQ(e.PrepareToCalculate(), PE::ParseOk);
    ASSERT_EQ(e.Calculate(reinterpret_cast<const unsigned char*>(&a), &mask, &out, nd), PE::ParseOk);
    EXPECT_EQ(out, 123);

    // A failed second Parse leaves no tree behind.
    e.SetParseString("[a] *");
    EXPECT_EQ(e.Parse(QVSystem::TypeInt64), PE::ParseSyntaxError);
    EXPECT_EQ(e.GetParseTree(), nullptr);
    EXPECT_EQ(e.Calculate(reinterpret_cast<const unsigned char*>(&a), &mask, &out, nd), PE::ParseNotReady);
}

TEST(ExpressionCalculate, CopiesOwnTheirTrees)
{
    auto* source = PE::NewParserExpression("[s] + 'x' = 'abx' AND [n] * 2 > 3");
    source->SetAttributeInfo("[s]", QVSystem::GroupSemantic, QVSystem::TypeString, 1);
    source->SetAttributeInfo("[n]", QVSystem::GroupSemantic, QVSystem::TypeInt16, 2);
    source->SetAttributeSize("[s]", 0, 4, 0);
    source->SetAttributeSize("[n]", 1, 2, 0);
    ASSERT_EQ(source->Parse(QVSystem::TypeBoolean), PE::ParseOk);
    ASSERT_EQ(source->PrepareToCalculate(), PE::ParseOk);
    PE copy(*source);
    PE assigned;
    assigned = *source;
    PE parsedOnly("1");
    PE::ReleaseParserExpression(source);
    PE::ReleaseParserExpression(nullptr);
    const unsigned char data[6] = {'a', 'b', 0, 0, 2, 0};
    const unsigned char mask[2] = {0, 0};
    for (PE* e : {&copy, &assigned}) {
        uint8_t out = 0;
        bool nd = true;
        ASSERT_EQ(e->Calculate(data, mask, &out, nd), PE::ParseOk);
        EXPECT_EQ(out, 1);
        EXPECT_FALSE(nd);
    }
    // A copy of a parsed, unprepared expression is parsed and unprepared.
    PE p("[n] + 1");
    p.SetAttributeInfo("[n]", QVSystem::GroupSemantic, QVSystem::TypeInt16, 2);
    ASSERT_EQ(p.Parse(QVSystem::TypeInt64), PE::ParseOk);
    PE q(p);
    uint8_t out;
    bool nd;
    EXPECT_EQ(q.Calculate(data, mask, &out, nd), PE::ParseNotReady);
    q.SetAttributeSize("[n]", 0, 2, 0);
    EXPECT_EQ(q.PrepareToCalculate(), PE::ParseOk);
}

// The operand record on its own: reading and writing raw bytes.
TEST(ExpressionCalculate, AttributeValueRecord)
{
    PE::Attribute s(QVSystem::GroupSemantic, QVSystem::TypeString, 1);
    EXPECT_EQ(s.index, -2);
    EXPECT_EQ(s.GetDescription(), CStringA("Semantic.String"));
    s.fieldSize = 3;
    EXPECT_TRUE(s.SetValue("abcdef", false, true));
    EXPECT_STREQ(s.Value.String, "abc");
    EXPECT_EQ(s.size, 3u);
    EXPECT_EQ(s.GetSize(), 4u);
    EXPECT_TRUE(s.SetValue("x", false, false)); // bounded by the terminator
    EXPECT_STREQ(s.Value.String, "x");
    char out[8];
    std::memset(out, 'Z', sizeof out);
    EXPECT_TRUE(s.GetValue(out));
    EXPECT_EQ(std::string(out, 3), std::string("x\0Z", 3));

    // From a record and mask: present unless the mask byte at the index is 1.
    PE::Attribute n32(QVSystem::GroupSemantic, QVSystem::TypeInt32, 2);
    n32.index = 1;
    n32.offset = 4;
    const unsigned char record[8] = {9, 9, 9, 9, 0x2A, 0, 0, 0};
    const unsigned char present[2] = {1, 0}, absent[2] = {0, 1}, two[2] = {0, 2};
    EXPECT_TRUE(n32.SetValue(record, present));
    EXPECT_EQ(n32.Value.Int32, 42);
    EXPECT_TRUE(n32.SetValue(record, two));
    EXPECT_FALSE(n32.SetValue(record, absent));
    EXPECT_TRUE(n32.noData);

    PE::Attribute flag(QVSystem::TypeBoolean);
    EXPECT_TRUE(flag.SetValue(nullptr, true, true)); // a missing Boolean reads true
    EXPECT_FALSE(flag.noData);
    EXPECT_EQ(flag.Value.Boolean, 1);

    PE::Attribute n(QVSystem::TypeInt32);
    EXPECT_FALSE(n.SetValue(nullptr, true, true));
    EXPECT_FALSE(n.GetValue(out));

    PE::Attribute bitmap(QVSystem::TypeBitmap);
    EXPECT_TRUE(bitmap.err);
    EXPECT_EQ(bitmap.size, 255u);
    PE::Attribute unknown(QVSystem::TypesEnum(42));
    EXPECT_TRUE(unknown.err);
    EXPECT_EQ(unknown.GetDescription(), CStringA("Unknown."));
    PE::Attribute failed(true);
    EXPECT_TRUE(failed.err);
    EXPECT_FALSE(failed.noData);
    const PE::Attribute none;
    EXPECT_TRUE(none.noData);
    EXPECT_EQ(none.GetDescription(), CStringA("Unknown.NoData"));
}

} // namespace

namespace {

// After a failing record the expression stays prepared, and the next record
// is evaluated from its own values alone.
TEST(ExpressionCalculate, RecordsAfterFailures)
{
    PE e("[a] / [b]");
    e.SetAttributeInfo("[a]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 1);
    e.SetAttributeInfo("[b]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 2);
    e.SetAttributeSize("[a]", 0, 4, 0);
    e.SetAttributeSize("[b]", 1, 4, 0);
    ASSERT_EQ(e.Parse(QVSystem::TypeDouble), PE::ParseOk);
    ASSERT_EQ(e.PrepareToCalculate(), PE::ParseOk);
    struct Row {
        int32_t a, b;
        unsigned char maskB;
        PE::ParseResult status;
        double value;
    };
    const Row rows[] = {{1, 0, 0, PE::ParseDivisionByZero, 0}, {6, 3, 0, PE::ParseOk, 2},
                        {1, 5, 1, PE::ParseNoData, 0},          {7, 2, 0, PE::ParseOk, 3.5}};
    for (const Row& r : rows) {
        unsigned char data[8];
        std::memcpy(data, &r.a, 4);
        std::memcpy(data + 4, &r.b, 4);
        const unsigned char mask[2] = {0, r.maskB};
        double out = -1;
        bool nd = false;
        EXPECT_EQ(e.Calculate(data, mask, &out, nd), r.status) << r.a << "/" << r.b;
        if (r.status == PE::ParseOk) {
            EXPECT_EQ(out, r.value);
            EXPECT_EQ(e.GetErrorPosition(), -1);
            EXPECT_STREQ(e.GetErrorString(), "");
        } else {
            EXPECT_EQ(out, -1);
            EXPECT_EQ(e.GetErrorPosition(), 4);
            EXPECT_STREQ(e.GetErrorString(), "Semantic.Int32 / Semantic.Int32");
        }
    }
}

} // namespace

namespace {

// An OR whose types do not fit (a side that is no Boolean) fails the type
// check, but per record a failing side is still forgiven when the other one
// is a Boolean: under an OR that forgives its type fault, it answers on the
// records where its other side fails, and so does every operator above it.
TEST(ExpressionCalculate, OrWhoseTypesDoNotFitRecoversPerRecord)
{
    const auto B = QVSystem::TypeBoolean;
    struct Case {
        const char* text;
        int32_t a;
        bool zMissing;
        int32_t z;
        const char* expected;
    };
    const Case cases[] = {
        {"FALSE OR (([a] / 0) OR TRUE)", 5, false, 0, "b1"},
        {"FALSE OR (([z] * 2) OR [a] < 2)", 1, true, 0, "b1"},
        {"FALSE OR (([z] * 2) OR [a] < 2)", 1, false, 3, "b0"}, // 6 OR TRUE: a type fault, forgiven
        {"FALSE OR (([z] * 2) OR [a] < 2)", 5, true, 0, "b0"},  // the Boolean side answers false
        {"FALSE OR ([a] < 2 OR ([z] * 2))", 1, true, 0, "b1"},  // the Boolean side on the left
        {"FALSE OR (([a] / 1) OR TRUE)", 5, false, 0, "b0"},
        {"TRUE OR (([a] / 1) OR TRUE)", 5, false, 0, "b1"},
        // Operators above the recovering OR see its Boolean.
        {"FALSE OR ((([a] / 0) OR TRUE) AND TRUE)", 5, false, 0, "b1"},
        {"FALSE OR NOT (([a] / 0) OR TRUE)", 5, false, 0, "b0"},
        {"FALSE OR ((([a] / 0) OR TRUE) = FALSE)", 5, false, 0, "b0"},
        {"FALSE OR ((([a] / 0) OR FALSE) = FALSE)", 5, false, 0, "b1"},
        {"FALSE OR ((([z] * 2) OR TRUE) OR FALSE)", 5, true, 0, "b1"},
        // Both sides of the inner OR fail: the outer one forgives that.
        {"FALSE OR (([a] / 0) OR ([z] * 2))", 5, true, 0, "b0"},
        {"TRUE OR (([a] / 0) OR ([z] * 2))", 5, true, 0, "b1"},
        // A missing operand that is no Boolean: ParseNoData, forgiven.
        {"FALSE OR ([z] OR TRUE)", 5, true, 0, "b0"},
        // A Boolean used where a number is wanted is a type fault: the
        // right side's fault stands where both sides fail (+ is node 28).
        {"[a] / 0 > 1 OR ((([a] / 0) OR TRUE) + 1 > 0)", 5, false, 0,
         "calc 3 @28 Unknown.Boolean + Unknown.Int64"},
        {"FALSE OR ((([a] / 0) OR TRUE) + 1 > 0)", 5, false, 0, "b0"},
    };
    for (const Case& c : cases) {
        std::vector<Field> fields = {F("[a]", QVSystem::TypeInt32, Bytes(c.a)),
                                     c.zMissing ? Missing("[z]", QVSystem::TypeInt32)
                                                : F("[z]", QVSystem::TypeInt32, Bytes(c.z))};
        EXPECT_EQ(Show(Evaluate(c.text, B, fields), B), c.expected)
            << c.text << " [a] = " << c.a << (c.zMissing ? ", [z] missing" : "");
    }
    // On its own the OR still fails the type check, as the rules say.
    const Outcome alone = Evaluate("([a] / 0) OR TRUE", B, {F("[a]", QVSystem::TypeInt32, Bytes(5))});
    EXPECT_EQ(alone.parse, PE::ParseTypeError);
}

// Both sides of OR fail: status, position and text all come from the right
// side, or all from the left side when the right one set no position.
TEST(ExpressionCalculate, OrWithBothSidesFailingReportsOneSide)
{
    const auto B = QVSystem::TypeBoolean;
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // (1 OR 2) is node 10: a type fault (status 3), not the left's 12.
        {"[m] > 1 OR (1 OR 2)", "calc 3 @10 Unknown.Int64 OR Unknown.Int64"},
        {"[a] / 0 > 1 OR (1 OR 2)", "calc 3 @14 Unknown.Int64 OR Unknown.Int64"},
        {"(1 OR 2) OR [m] > 1", "calc 12 @13 Semantic.Int32 > Unknown.Int64"},
        {"[a] / 0 > 1 OR [m] > 1", "calc 12 @14 Semantic.Int32 > Unknown.Int64"},
        // The right side sets no position (a Bitmap value): all from the left.
        {"[m] > 1 OR [pic] + 1 > 0", "calc 12 @4 Semantic.Int32 > Unknown.Int64"},
    };
    const auto fields = Fields();
    for (const Case& c : cases)
        EXPECT_EQ(Show(Evaluate(c.text, B, fields), B), c.expected) << c.text;
}

// Attributes may share an index, and the last registration sets its size.
// A value is never read past that size: an attribute whose type is read
// with more bytes fails PrepareToCalculate with ParseTypeError, its id as
// position and its name as text. Records are heap blocks of exactly the
// registered size, so a read past them shows under the address sanitizer.
TEST(ExpressionCalculate, SharedIndexesNeverReadPastTheirSize)
{
    struct Decl {
        const char* name;
        T type;
        unsigned size;
    };
    struct Case {
        std::vector<Decl> registered; // in registration order, all at index 0
        const char* text;
        T want;
        PE::ParseResult prepared;
        const char* shown; // the failing attribute, or the value read
    };
    const auto I64 = QVSystem::TypeInt64, B = QVSystem::TypeBoolean;
    const Decl z8{"[z]", I64, 8}, b1{"[b]", QVSystem::TypeByte, 1};
    const Case cases[] = {
        {{z8, b1}, "[z] + 1", I64, PE::ParseTypeError, "[z]"},
        {{z8, b1}, "[b] + 1", I64, PE::ParseOk, "43"},
        {{z8, b1}, "[b] + [z]", I64, PE::ParseTypeError, "[z]"},
        {{b1, z8}, "[b] + [z]", I64, PE::ParseOk, "84"}, // both read the 8 bytes
        {{{"[d]", QVSystem::TypeDouble, 8}, {"[i]", QVSystem::TypeInt16, 2}}, "[d] > 0", B, PE::ParseTypeError,
         "[d]"},
        {{{"[d]", QVSystem::TypeDouble, 8}, {"[i]", QVSystem::TypeInt16, 2}}, "[i] + 0", I64, PE::ParseOk, "42"},
        {{{"[n]", QVSystem::TypeInt32, 4}, {"[s]", QVSystem::TypeString, 0xFFFFFFFFu}}, "[n] = 1", B,
         PE::ParseTypeError, "[n]"},
        {{{"[n]", QVSystem::TypeInt32, 4}, {"[s]", QVSystem::TypeString, 0xFFFFFFFFu}}, "[s] = ''", B, PE::ParseOk,
         "1"},
        {{{"[arr]", QVSystem::TypeArray, 32}, {"[n]", QVSystem::TypeInt32, 4}}, "([arr])", QVSystem::TypeArray,
         PE::ParseTypeError, "[arr]"},
        {{{"[t]", B, 1}, {"[s]", QVSystem::TypeString, 0}}, "[t]", B, PE::ParseTypeError, "[t]"},
        // Re-registering the wider attribute gives the room back.
        {{z8, b1, z8}, "[z] + 1", I64, PE::ParseOk, "43"},
    };
    for (const Case& c : cases) {
        PE e(c.text);
        // Declarations first, then sizes, so a repeated name keeps its id.
        std::map<std::string, unsigned> ids;
        for (const Decl& d : c.registered)
            if (ids.emplace(d.name, unsigned(101 + ids.size())).second)
                e.SetAttributeInfo(d.name, QVSystem::GroupSemantic, d.type, ids.at(d.name));
        for (const Decl& d : c.registered)
            e.SetAttributeSize(d.name, 0, d.size, 0);
        ASSERT_EQ(e.Parse(c.want), PE::ParseOk) << c.text;
        ASSERT_EQ(e.PrepareToCalculate(), c.prepared) << c.text;
        if (c.prepared != PE::ParseOk) {
            EXPECT_STREQ(e.GetErrorString(), c.shown) << c.text;
            EXPECT_EQ(e.GetErrorPosition(), int(ids.at(c.shown))) << c.text;
            continue;
        }
        const unsigned size = e.GetSizeAttributes();
        std::vector<unsigned char> record(size, 0);
        if (size)
            record[0] = 42;
        unsigned char empty = 0; // an empty record still needs a valid pointer
        const unsigned char mask = 0;
        unsigned char out[64] = {};
        bool nd = true;
        ASSERT_EQ(e.Calculate(size ? record.data() : &empty, &mask, out, nd), PE::ParseOk) << c.text;
        int64_t v = out[0];
        if (c.want == I64)
            std::memcpy(&v, out, 8);
        EXPECT_EQ(std::to_string(v), c.shown) << c.text;
    }
}

} // namespace
