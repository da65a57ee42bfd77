// The lexer: tokens of texts, literal values, lexical errors with their byte
// positions, and the decimal separator taken from the culture.
#include "ExpressionTestUtil.h"
#include "platform/Localization.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace expr_test;

// Tokens as "type:value" separated by blanks, the end token as "1:".
std::string TokenString(const PE& e)
{
    std::string s;
    for (const PE::Token& t : e.GetTokens())
        s += (s.empty() ? "" : " ") + std::to_string(int(t.symbolType)) + ":" + t.value;
    return s;
}

// Declares three attribute names before parsing, so a name is unknown only where a test wants it
// to be. The caller gets the status and the parsed object, whose tokens and operands stay readable
// after a failed parse.
PE Lexed(const std::string& text, PE::ParseResult& status)
{
    PE e(text.c_str());
    e.SetAttributeInfo("[a]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 1);
    e.SetAttributeInfo("[Roads].[Width]", QVSystem::GroupSemantic, QVSystem::TypeDouble, 2);
    e.SetAttributeInfo("[with blank]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 3);
    status = e.Parse(QVSystem::TypeNoData);
    return e;
}

TEST(ExpressionLexer, TokensOfTexts)
{
    struct Case {
        const char* text;
        const char* tokens;
    };
    // The number of a sign depends on what stands before it. A minus is 11 at the start, after (
    // and after < or NOT, but 13 after an operand, another minus or ABS. A plus is 10 at the start
    // and 12 after ) or *. So "3 - -2" yields 13 twice, where "3 < -2" yields 11.
    const Case cases[] = {
        {"12 34", "2:12 2:34 1:"},
        {"+5", "10:+ 2:5 1:"},
        {"3-2", "2:3 13:- 2:2 1:"},
        {"3 < -2", "2:3 16:< 11:- 2:2 1:"},
        {"3 - -2", "2:3 13:- 13:- 2:2 1:"},
        {"(-1)*+2/3", "8:( 11:- 2:1 9:) 14:* 12:+ 2:2 15:/ 2:3 1:"},
        {"1<=2 <> 3>=4 >5 <6 =7", "2:1 17:<= 2:2 21:<> 2:3 19:>= 2:4 18:> 2:5 16:< 2:6 20:= 2:7 1:"},
        {"true OR False and NoData", "5:true 22:OR 5:False 23:and 6:NoData 1:"},
        {"not Abs(1.25)", "24:not 25:Abs 8:( 3:1.25 9:) 1:"},
        {"[Roads].[Width] = [a]", "7:[Roads].[Width] 20:= 7:[a] 1:"},
        {"[with blank]\t\n\r\v\f>0", "7:[with blank] 18:> 2:0 1:"},
        {"'it''s'", "4:'it' 4:'s' 1:"},
        {"''", "4:'' 1:"},
        {"NOT-1", "24:NOT 11:- 2:1 1:"},
        {"ABS-1", "25:ABS 13:- 2:1 1:"},
        {")+1", "9:) 12:+ 2:1 1:"},
    };
    for (const Case& c : cases) {
        PE::ParseResult status;
        const PE e = Lexed(c.text, status);
        // Texts like ")+1" are not whole expressions, so only a lexical error is ruled out; the
        // tokens are compared whatever the later stages answered.
        EXPECT_NE(status, PE::ParseLexicalError) << c.text;
        EXPECT_EQ(TokenString(e), c.tokens) << c.text;
    }
}

TEST(ExpressionLexer, ErrorsWithPositions)
{
    struct Case {
        const char* text;
        PE::ParseResult status;
        int position;
        const char* error;
        const char* tokens; // the tokens appended before the failure
    };
    // Keywords match as prefixes: in "ORDER" the token OR is appended and the failure is at byte
    // 2. A number or bracketed name that breaks off is reported at its own first byte, so "1 + 5."
    // fails at 4 and not at the dot. Plain lexical errors leave the error string empty; a bad
    // literal or unknown attribute puts its text there and has already appended its token. None of
    // these lists has the end token.
    const Case cases[] = {
        {"", PE::ParseEmpty, -1, "", ""},
        {"ORDER", PE::ParseLexicalError, 2, "", "22:OR"},
        {"NOTE", PE::ParseLexicalError, 3, "", "24:NOT"},
        {"A", PE::ParseLexicalError, 0, "", ""},
        {"[Height", PE::ParseLexicalError, 0, "", ""},
        {"'abc", PE::ParseLexicalError, 0, "", ""},
        {"5.", PE::ParseLexicalError, 0, "", ""},
        {".5", PE::ParseLexicalError, 0, "", ""},
        {"1 + 5.", PE::ParseLexicalError, 4, "", "2:1 12:+"},
        {"[a] .[b]", PE::ParseLexicalError, 4, "", "7:[a]"},
        {"[Roads].Width", PE::ParseLexicalError, 0, "", ""},
        {"1 # 2", PE::ParseLexicalError, 2, "", "2:1"},
        {"9223372036854775808", PE::ParseBadLiteral, 0, "9223372036854775808", "2:9223372036854775808"},
        {"1 + 99999999999999999999", PE::ParseBadLiteral, 4, "99999999999999999999",
         "2:1 12:+ 2:99999999999999999999"},
        {"[Heigth] > 10", PE::ParseUnknownAttribute, 0, "[Heigth]", "7:[Heigth]"},
        {"1 = [b]", PE::ParseUnknownAttribute, 4, "[b]", "2:1 20:= 7:[b]"},
        {"[A] = 1", PE::ParseUnknownAttribute, 0, "[A]", "7:[A]"}, // names are case-sensitive
    };
    for (const Case& c : cases) {
        PE::ParseResult status;
        const PE e = Lexed(c.text, status);
        EXPECT_EQ(status, c.status) << c.text;
        EXPECT_EQ(e.GetErrorPosition(), c.position) << c.text;
        EXPECT_STREQ(e.GetErrorString(), c.error) << c.text;
        EXPECT_EQ(TokenString(e), c.tokens) << c.text;
    }
}

TEST(ExpressionLexer, LiteralValues)
{
    PE::ParseResult status;
    const PE e = Lexed("9223372036854775807 = 0 OR 1.5 = 'x y' OR TRUE = false OR 00012 = NODATA", status);
    ASSERT_EQ(status, PE::ParseResultTypeMismatch); // Boolean wanted as NoData; the lexer ran through
    // Operands are keyed by the token's text exactly as written, with its quotes, case and leading
    // zeros, and at() throws if the key differs. The value is the converted one: "00012" holds 12,
    // and 'x y' holds three characters without the quotes.
    const auto& ops = e.GetOperands();
    EXPECT_EQ(ops.at("9223372036854775807").type, QVSystem::TypeInt64);
    EXPECT_EQ(ops.at("9223372036854775807").Value.Int64, INT64_MAX);
    EXPECT_EQ(ops.at("00012").Value.Int64, 12);
    EXPECT_EQ(ops.at("1.5").type, QVSystem::TypeDouble);
    EXPECT_EQ(ops.at("1.5").Value.Double, 1.5);
    EXPECT_EQ(ops.at("'x y'").type, QVSystem::TypeString);
    EXPECT_STREQ(ops.at("'x y'").Value.String, "x y");
    EXPECT_EQ(ops.at("'x y'").size, 3u);
    EXPECT_EQ(ops.at("TRUE").Value.Boolean, 1);
    EXPECT_EQ(ops.at("false").Value.Boolean, 0);
    EXPECT_TRUE(ops.at("NODATA").noData);
    EXPECT_EQ(ops.at("NODATA").type, QVSystem::TypeNoData);
    for (const auto& [key, a] : ops) {
        EXPECT_EQ(a.kind, QVSystem::GroupUnknown) << key;
        EXPECT_EQ(a.index, -1) << key;
    }
}

TEST(ExpressionLexer, StringLiteralLengthLimit)
{
    // The limit counts the characters between the quotes: 255 pass and 256 fail. The literal
    // starts at byte 4, after "1 = ", and the error string repeats it with both quotes.
    for (size_t n : {255u, 256u}) {
        const std::string text = "1 = '" + std::string(n, 'q') + "'";
        PE::ParseResult status;
        const PE e = Lexed(text, status);
        if (n == 255) {
            EXPECT_NE(status, PE::ParseBadLiteral);
            EXPECT_EQ(e.GetOperands().at("'" + std::string(n, 'q') + "'").size, 255u);
        } else {
            EXPECT_EQ(status, PE::ParseBadLiteral);
            EXPECT_EQ(e.GetErrorPosition(), 4);
            EXPECT_EQ(e.GetErrorString(), text.substr(4));
        }
    }
}

// Real texts out of range: a value beyond the largest double, and digits
// that are not all zero reading as zero. Denormal values are in range.
TEST(ExpressionLexer, RealLiteralRange)
{
    // The nines give about 1e310, above the largest double of about 1.8e308. The value of tiny is
    // 1e-401, which rounds to zero; denormal is 1e-311, under the smallest normal double of about
    // 2.2e-308 yet still representable.
    const std::string huge = std::string(310, '9') + ".5";
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const std::string denormal = "0." + std::string(310, '0') + "1";
    const std::string zero = "0." + std::string(400, '0');
    struct Case {
        std::string text;
        bool bad;
    };
    const Case cases[] = {{huge, true}, {tiny, true}, {denormal, false}, {zero, false}, {"0.0", false}};
    for (const Case& c : cases) {
        PE e(c.text.c_str());
        const PE::ParseResult s = e.Parse(QVSystem::TypeDouble);
        if (c.bad) {
            EXPECT_EQ(s, PE::ParseBadLiteral) << c.text.size();
            EXPECT_EQ(e.GetErrorPosition(), 0);
            EXPECT_EQ(e.GetErrorString(), c.text);
        } else {
            EXPECT_EQ(s, PE::ParseOk) << c.text.size();
            const double v = e.GetOperands().at(c.text).Value.Double;
            EXPECT_TRUE(std::isfinite(v));
        }
    }
}

// Sets a culture for one scope and resets it on the way out, also when an ASSERT returns early, so
// that later tests do not inherit the separator. The destructor does not bring back an earlier
// culture, so guards follow one another and are not nested.
class CultureGuard {
public:
    explicit CultureGuard(const wchar_t* currencySeparator)
    {
        CultureInfo c;
        c.Name = L"test";
        c.NumberFormat.CurrencyDecimalSeparator = currencySeparator;
        LocalizationManager::Instance().SetCulture(c);
    }
    ~CultureGuard() { LocalizationManager::Instance().Reset(); }
};

TEST(ExpressionLexer, DecimalSeparatorFromCulture)
{
    struct Case {
        const wchar_t* separator;
        const char* text;
        PE::ParseResult status;
        double value; // of the text's first literal when it is a real
    };
    const Case cases[] = {
        {L".", "1.5", PE::ParseOk, 1.5},
        {L".", "1,5", PE::ParseLexicalError, 0},
        {L",", "1,5", PE::ParseOk, 1.5},
        {L",", "1.5", PE::ParseLexicalError, 0},
        {L";", "2;25", PE::ParseOk, 2.25},       // any separator, not only a comma
        {L",.", "3,5", PE::ParseOk, 3.5},        // its first character counts
        {L"", "1.5", PE::ParseOk, 1.5},          // empty reads as the full stop
        {L"\u066B", "1.5", PE::ParseLexicalError, 0}, // beyond ASCII: nothing matches
    };
    for (const Case& c : cases) {
        // The guard comes before e, so the culture is in place when the text is constructed and
        // parsed, and it is gone before the next row sets its own.
        CultureGuard guard(c.separator);
        PE e(c.text);
        EXPECT_EQ(e.Parse(QVSystem::TypeDouble), c.status) << c.text;
        // Rejected rows carry a value of 0 that is not looked at. An accepted text keeps its
        // separator in the operand key: "2;25" is looked up as written and holds 2.25.
        if (c.status == PE::ParseOk) {
            ASSERT_EQ(e.GetTokens()[0].symbolType, PE::SymbolReal) << c.text;
            EXPECT_EQ(e.GetOperands().at(c.text).Value.Double, c.value) << c.text;
        }
    }
    // A separator never matches the end mark: "1" then the end is an integer.
    CultureGuard guard(L"");
    PE e("1");
    EXPECT_EQ(e.Parse(QVSystem::TypeInt64), PE::ParseOk);
    EXPECT_EQ(e.GetTokens()[0].symbolType, PE::SymbolInteger);
}

TEST(ExpressionLexer, StringTokensListedAndReleased)
{
    PE e("[a] + 'x' OR");
    e.SetAttributeInfo("[a]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 1);
    // The text ends in OR without a right side, so the status is not checked; the token list is
    // available all the same.
    e.Parse(QVSystem::TypeBoolean);
    std::list<PE::ListTokensItem>* list = e.GetStringTokens();
    ASSERT_NE(list, nullptr);
    std::string s;
    for (const auto& item : *list)
        s += std::to_string(int(item.type)) + ":" + item.value.GetString() + " ";
    EXPECT_EQ(s, "7:[a] 12:+ 4:'x' 22:OR 1: ");
    // The caller hands the list back here once its values are copied into s; a null list is
    // accepted as well.
    PE::ReleaseStringTokens(list);
    PE::ReleaseStringTokens(nullptr);
}

} // namespace
