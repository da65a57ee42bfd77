// The grammar tables, transcribed a second time here in another form and
// compared cell by cell with the tables the parser uses.
#include "expressions/ParserExpression.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Quorvane::Telvix::Core::Strakon;
using PE = ParserExpression;

// One relation over a range of right terminals, first to last inclusive.
struct Span {
    // Both ends are symbol numbers, used directly as column indexes. The relations are those of
    // precedence parsing: '<' opens a right side, '=' continues it and '>' closes it.
    int first, last;
    char rel;
};

// The relation table as runs per row; cells not covered have no relation.
// Columns: 1 end, 2-7 operands (integer, real, string, boolean, NODATA,
// attribute), 8 (, 9 ), 10 u+, 11 u-, 12 +, 13 -, 14 *, 15 /, 16-19
// ordering, 20 =, 21 <>, 22 OR, 23 AND, 24 NOT, 25 ABS.
std::map<int, std::vector<Span>> RelationRuns()
{
    // An operand closes before the end, a closing bracket or an operator. Columns 2 to 8 are left
    // out, so two operands in a row, or an operand before an opening bracket, have no relation.
    const std::vector<Span> operand = {{1, 1, '>'}, {9, 9, '>'}, {12, 24, '>'}};
    const std::vector<Span> unary = {{1, 1, '>'}, {2, 8, '<'}, {9, 9, '>'}, {12, 24, '>'}, {25, 25, '<'}};
    // '>' against 12 to 21 covers * and / themselves, which makes them group to the left: a / b *
    // c closes a / b first.
    const std::vector<Span> multiplicative = {{1, 1, '>'}, {2, 8, '<'}, {9, 9, '>'}, {10, 11, '<'}, {12, 21, '>'},
                                             {25, 25, '<'}};
    // Columns 16 to 21 have no relation, so comparisons do not chain: a < b < c has no relation
    // between its two signs. Arithmetic opens inside a comparison, while OR and AND close it.
    const std::vector<Span> ordering = {{1, 1, '>'},  {2, 8, '<'},   {9, 9, '>'},
                                       {10, 15, '<'}, {22, 23, '>'}, {25, 25, '<'}};
    // Differs from the ordering rows only in column 24: NOT may open on the right of = and <>.
    const std::vector<Span> equality = {{1, 1, '>'},   {2, 8, '<'},   {9, 9, '>'},
                                       {10, 15, '<'}, {22, 23, '>'}, {24, 25, '<'}};
    std::map<int, std::vector<Span>> rows;
    // Columns 1 and 9 stay empty: an expression with nothing in it and a closing bracket without
    // an opening one have no relation.
    rows[1] = {{2, 8, '<'}, {10, 25, '<'}};
    for (int r = 2; r <= 7; ++r)
        rows[r] = operand;
    // The '=' with 9 keeps both brackets in one right side, that of rule 17, "8 0 9".
    rows[8] = {{2, 8, '<'}, {9, 9, '='}, {10, 25, '<'}};
    rows[9] = {{1, 1, '>'}, {9, 9, '>'}, {12, 23, '>'}};
    rows[10] = rows[11] = unary;
    // Rows 12 and 13 are written out separately because of one column: + relates to unary minus
    // only, and - to unary plus only. Both close before + and - and open before * and /, so a + b
    // * c takes the product first.
    rows[12] = {{1, 1, '>'}, {2, 8, '<'}, {9, 9, '>'}, {11, 11, '<'}, {12, 13, '>'}, {14, 15, '<'}, {16, 21, '>'},
                {25, 25, '<'}};
    rows[13] = {{1, 1, '>'}, {2, 8, '<'}, {9, 9, '>'}, {10, 10, '<'}, {12, 13, '>'}, {14, 15, '<'}, {16, 21, '>'},
                {25, 25, '<'}};
    rows[14] = rows[15] = multiplicative;
    for (int r = 16; r <= 19; ++r)
        rows[r] = ordering;
    rows[20] = rows[21] = equality;
    // OR opens before AND, while AND in the next row closes before OR, so a OR b AND c takes b AND
    // c first. Each closes before itself and so groups to the left.
    rows[22] = {{1, 1, '>'}, {2, 8, '<'}, {9, 9, '>'}, {10, 21, '<'}, {22, 22, '>'}, {23, 25, '<'}};
    rows[23] = {{1, 1, '>'}, {2, 8, '<'}, {9, 9, '>'}, {10, 21, '<'}, {22, 23, '>'}, {24, 25, '<'}};
    // NOT opens before arithmetic but closes before = and <>, so NOT a = b takes NOT a first. It
    // has no relation to the ordering signs 16 to 19.
    rows[24] = {{1, 1, '>'}, {2, 8, '<'}, {9, 9, '>'}, {10, 15, '<'}, {20, 23, '>'}, {24, 25, '<'}};
    // ABS is tied to its opening bracket by '=', because rule 16 holds both in one right side.
    rows[25] = {{8, 8, '='}, {25, 25, '<'}};
    return rows;
}

TEST(ExpressionTables, RelationTableMatchesSecondTranscription)
{
    const PE e;
    const auto rows = RelationRuns();
    // Symbol 0 is the nonterminal E and has no relations, so rows and columns start at 1. at()
    // throws for a row that was not transcribed, so a symbol added to the parser cannot pass
    // unnoticed.
    for (int row = 1; row < PE::SymbolCount; ++row) {
        // A cell that no run covers stays a space, and the parser's table has to hold a space
        // there too.
        std::string expected(PE::SymbolCount, ' ');
        for (const Span& run : rows.at(row))
            for (int c = run.first; c <= run.last; ++c)
                expected[size_t(c)] = run.rel;
        for (int col = 1; col < PE::SymbolCount; ++col)
            EXPECT_EQ(e.GetPrecedence(PE::SymbolType(row), PE::SymbolType(col)), expected[size_t(col)])
                << "row " << row << " column " << col;
    }
}

// The follow table as rows of 26 digits, 1 = may follow.
TEST(ExpressionTables, FollowTableMatchesSecondTranscription)
{
    //                                             0         1         2
    //                                             01234567890123456789012345
    const char* rows[PE::SymbolCount] = {
        "00110000000000000000000000", //  0 E
        "00111111101100000000000010", //  1 end
        "10110000010011111111110000", //  2 integer
        "10110000010011111111110000", //  3 real
        "00000000010010001111110000", //  4 string
        "00000000010000000000111100", //  5 boolean
        "00000000010000000000110000", //  6 NODATA
        "00000000010011111111111100", //  7 attribute
        "00111111101100000000000010", //  8 (
        "00000000010011111111111100", //  9 )
        "00110001000000000000000000", // 10 u+
        "00110001000000000000000000", // 11 u-
        "00111001100000000000000000", // 12 +
        "00110001100000000000000000", // 13 -
        "00110001100000000000000000", // 14 *
        "00110001100000000000000000", // 15 /
        "00111001101100000000000000", // 16 <
        "00111001101100000000000000", // 17 <=
        "00111001101100000000000000", // 18 >
        "00111111101100000000000000", // 19 >=
        "00111111101100000000000010", // 20 =
        "00111111101100000000000010", // 21 <>
        "00000101100000000000000010", // 22 OR
        "00000101100000000000000010", // 23 AND
        "00000101100000000000000010", // 24 NOT
        "00000000000000000000000000", // 25 ABS
    };
    // The first index is the symbol already read, the second the one that comes next. Row 4, for
    // example, has ones at 9, 12 and 16 to 21: a string may be followed by a closing bracket, + or
    // a comparison, but not by - or *.
    for (int last = 0; last < PE::SymbolCount; ++last)
        for (int next = 0; next < PE::SymbolCount; ++next)
            EXPECT_EQ(PE::IsCorrect(PE::SymbolType(last), PE::SymbolType(next)), rows[last][next] == '1')
                << last << " then " << next;
    // Symbol numbers just below and just above the table have to be answered with false and not
    // used as an index.
    EXPECT_FALSE(PE::IsCorrect(PE::SymbolType(-1), PE::SymbolEnd));
    EXPECT_FALSE(PE::IsCorrect(PE::SymbolEnd, PE::SymbolType(26)));
}

// Symbol 0 stands for E. Rules 1 to 12 are the binary operators, with the symbol number being the
// key plus 11, and rules 18 to 23 are single operands, the key minus 16.
TEST(ExpressionTables, RulesMatchSecondTranscription)
{
    // Key: right side as symbol numbers.
    const std::map<int, std::string> expected = {
        {1, "0 12 0"},  {2, "0 13 0"}, {3, "0 14 0"},  {4, "0 15 0"},     {5, "0 16 0"},  {6, "0 17 0"},
        {7, "0 18 0"},  {8, "0 19 0"}, {9, "0 20 0"},  {10, "0 21 0"},    {11, "0 22 0"}, {12, "0 23 0"},
        {13, "10 0"},   {14, "11 0"},  {15, "24 0"},   {16, "25 8 0 9"}, {17, "8 0 9"},  {18, "2"},
        {19, "3"},      {20, "4"},     {21, "5"},      {22, "6"},        {23, "7"},
    };
    const PE e;
    // The size check catches a missing rule, and at() in the loop throws for a key that is not
    // expected.
    ASSERT_EQ(e.GetRules().size(), expected.size());
    for (const auto& [key, rule] : e.GetRules()) {
        std::ostringstream s;
        for (size_t i = 0; i < rule.right.size(); ++i)
            s << (i ? " " : "") << int(rule.right[i]);
        EXPECT_EQ(s.str(), expected.at(key)) << "rule " << key;
        EXPECT_EQ(rule.left, PE::SymbolExpression);
        // A rule without a handler would match by its symbols alone, so the pointer is checked
        // separately.
        EXPECT_NE(rule.handler, nullptr);
    }
}

} // namespace
