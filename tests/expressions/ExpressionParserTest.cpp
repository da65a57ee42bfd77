// The precedence parser: tree shapes, node numbering, syntax errors with
// token positions, the depth limit, and trees copied and freed without
// recursion.
#include "ExpressionTestUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace expr_test;

PE ParsedOver(const std::string& text, PE::ParseResult& status)
{
    PE e(text.c_str());
    for (const char* name : {"[a]", "[b]", "[c]"})
        e.SetAttributeInfo(name, QVSystem::GroupSemantic, QVSystem::TypeBoolean, 1);
    e.SetAttributeInfo("[x]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 2);
    e.SetAttributeInfo("[y]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 3);
    status = e.Parse(QVSystem::TypeNoData);
    return e;
}

TEST(ExpressionParser, TreeShapes)
{
    struct Case {
        const char* text;
        const char* tree;
    };
    const Case cases[] = {
        {"1 + 2 * 3", "(1 + (2 * 3))"},
        {"1 * 2 + 3", "((1 * 2) + 3)"},
        {"1 - 2 - 3", "((1 - 2) - 3)"},
        {"8 / 4 / 2", "((8 / 4) / 2)"},
        {"[a] OR [b] AND [c]", "([a] OR ([b] AND [c]))"},
        {"[a] AND [b] OR [c]", "(([a] AND [b]) OR [c])"},
        {"[a] OR [b] OR [c]", "(([a] OR [b]) OR [c])"},
        {"+[x]+[y]", "((+ [x]) + [y])"},
        {"-[x]-[y]", "((- [x]) - [y])"},
        {"+[x]-[y]", "((+ [x]) - [y])"},
        {"-[x]+[y]", "((- [x]) + [y])"},
        {"NOT [x] + [y]", "(NOT ([x] + [y]))"},
        {"NOT [a] = [b]", "((NOT [a]) = [b])"},
        {"[a] = NOT [b]", "([a] = (NOT [b]))"},
        {"[x] + 1 < [y] AND [a]", "((([x] + 1) < [y]) AND [a])"},
        {"([x] < [y] * 2) AND [a]", "({([x] < ([y] * 2))} AND [a])"},
        {"(1 + 2) * 3", "({(1 + 2)} * 3)"},
        {"ABS(-[x]) > 2", "(ABS{(- [x])} > 2)"},
        {"[x] <> 1 OR [x] >= 2", "(([x] <> 1) OR ([x] >= 2))"},
        {"3 < -2", "(3 < (- 2))"},
        {"'a' + 'b' = 'ab'", "(('a' + 'b') = 'ab')"},
        {"((5))", "{{5}}"},
    };
    for (const Case& c : cases) {
        PE::ParseResult status;
        const PE e = ParsedOver(c.text, status);
        ASSERT_NE(e.GetParseTree(), nullptr) << c.text << " status " << status << " at " << e.GetErrorPosition();
        EXPECT_EQ(Render(e, *e.GetParseTree()), c.tree) << c.text;
    }
}

TEST(ExpressionParser, NodeIdsAndValues)
{
    // 1 + 2: rule 18 (1) gets id 0 with leaf 1; rule 18 (2) id 2 with leaf
    // 3; then rule 1 id 4 with leaf + id 5; children: left, operator, right.
    PE::ParseResult status;
    const PE e = ParsedOver("1 + 2", status);
    const PE::ParseTree* root = e.GetParseTree();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->id, 4u);
    EXPECT_EQ(root->GetNumberRule(), 1);
    ASSERT_EQ(root->children.size(), 3u);
    EXPECT_EQ(root->children[0].id, 0u);
    EXPECT_EQ(root->children[0].GetNumberRule(), 18);
    EXPECT_EQ(root->children[0].children[0].id, 1u);
    EXPECT_EQ(root->children[0].children[0].GetNumberToken(), 0);
    EXPECT_EQ(root->children[1].id, 5u);
    EXPECT_EQ(root->children[1].GetNumberToken(), 1);
    EXPECT_EQ(root->children[2].id, 2u);
    EXPECT_EQ(root->children[2].children[0].GetNumberToken(), 2);
}

TEST(ExpressionParser, SyntaxErrors)
{
    struct Case {
        const char* text;
        PE::ParseResult status;
        int position;
        const char* error;
    };
    const Case cases[] = {
        {"   ", PE::ParseSyntaxError, 0, ""},    // end followed by end
        {"( )", PE::ParseSyntaxError, 1, ")"},   // the handle ( ) matches no rule
        {"1 2", PE::ParseSyntaxError, 1, "2"},
        {"[x] < [y] < 1", PE::ParseSyntaxError, 3, "<"},
        {"[x] = [y] = 1", PE::ParseSyntaxError, 3, "="},
        {"NOT [x] < 1", PE::ParseSyntaxError, 2, "<"},
        {"[x] + [y] OR [a]", PE::ParseSyntaxError, 3, "OR"},
        {"ABS 5", PE::ParseSyntaxError, 1, "5"},
        {"3 - -2", PE::ParseSyntaxError, 1, "-"},  // the handle E - : the token before the closing one
        {"(1", PE::ParseSyntaxError, 2, ""},     // ( followed by end; the end token's text is empty
        {"1)", PE::ParseSyntaxError, 1, ")"},    // end followed by ) once 1 is reduced
        {"(1) NOT [a]", PE::ParseSyntaxError, 3, "NOT"},
        {"[a] AND", PE::ParseSyntaxError, 1, "AND"},
    };
    for (const Case& c : cases) {
        PE::ParseResult status;
        const PE e = ParsedOver(c.text, status);
        EXPECT_EQ(status, c.status) << c.text;
        EXPECT_EQ(e.GetErrorPosition(), c.position) << c.text;
        EXPECT_STREQ(e.GetErrorString(), c.error) << c.text;
        EXPECT_EQ(e.GetParseTree(), nullptr) << c.text;
    }
}

std::string Chain(size_t operators, const char* op = "+")
{
    std::string s = "1";
    for (size_t i = 0; i < operators; ++i)
        s += op + std::string("1");
    return s;
}

std::string Nested(size_t depth)
{
    return std::string(depth, '(') + "1" + std::string(depth, ')');
}

// The deepest tree holds MaxTreeDepth rule levels: a chain of n binary
// operators is n + 1 levels deep, n bracket pairs around a literal n + 1.
TEST(ExpressionParser, DepthLimit)
{
    const size_t limit = PE::MaxTreeDepth;
    PE ok(Chain(limit - 1).c_str());
    EXPECT_EQ(ok.Parse(QVSystem::TypeInt64), PE::ParseOk);

    PE deep(Chain(limit).c_str());
    EXPECT_EQ(deep.Parse(QVSystem::TypeInt64), PE::ParseSyntaxError);
    // The operator of the handle that went past the limit: the last '+',
    // token 2 * limit - 1.
    EXPECT_EQ(deep.GetErrorPosition(), int(2 * limit - 1));
    EXPECT_STREQ(deep.GetErrorString(), "+");
    EXPECT_EQ(deep.GetParseTree(), nullptr);

    PE brackets(Nested(limit - 1).c_str());
    EXPECT_EQ(brackets.Parse(QVSystem::TypeInt64), PE::ParseOk);
    PE tooManyBrackets(Nested(limit).c_str());
    EXPECT_EQ(tooManyBrackets.Parse(QVSystem::TypeInt64), PE::ParseSyntaxError);
    EXPECT_EQ(tooManyBrackets.GetErrorPosition(), 0);
    EXPECT_STREQ(tooManyBrackets.GetErrorString(), "(");

    // A long chain of OR counts as well.
    std::string ors = "TRUE";
    for (size_t i = 0; i < limit; ++i)
        ors += " OR TRUE";
    PE orChain(ors.c_str());
    EXPECT_EQ(orChain.Parse(QVSystem::TypeBoolean), PE::ParseSyntaxError);
    EXPECT_STREQ(orChain.GetErrorString(), "OR");

    // Texts far beyond the limit fail the same way, without exhausting the
    // stack (about 14 KB of "1+" once did).
    PE huge(Chain(20000).c_str());
    EXPECT_EQ(huge.Parse(QVSystem::TypeInt64), PE::ParseSyntaxError);
}

// Texts of megabytes parse, or fail, in time linear in their length (the
// benchmark shows the cost; here they only have to finish), with the same
// answers as short texts of the same shape.
TEST(ExpressionParser, MegabyteTextsFinish)
{
    // "1*(" n times, 1, n ")": the leading literals reduce as they are read,
    // then the tree grows two levels per "*(" from the inside and passes
    // the limit at the "*" of the 512th level from the inside, token 3n-1535.
    for (const size_t n : {size_t(600), size_t(200000)}) {
        std::string text;
        text.reserve(4 * n + 1);
        for (size_t i = 0; i < n; ++i)
            text += "1*(";
        text += "1" + std::string(n, ')');
        PE e(text.c_str());
        EXPECT_EQ(e.Parse(QVSystem::TypeInt64), PE::ParseSyntaxError) << n;
        EXPECT_EQ(e.GetErrorPosition(), int(3 * n - 1535)) << n;
        EXPECT_STREQ(e.GetErrorString(), "*") << n;
    }
    // m brackets around [a]=1 fail at the bracket that makes 1025 levels.
    for (const size_t m : {size_t(1100), size_t(1u << 18)}) {
        const std::string text = std::string(m, '(') + "[a]=1" + std::string(m, ')');
        PE e(text.c_str());
        e.SetAttributeInfo("[a]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 1);
        EXPECT_EQ(e.Parse(QVSystem::TypeBoolean), PE::ParseSyntaxError) << m;
        EXPECT_EQ(e.GetErrorPosition(), int(m - 1023)) << m;
        EXPECT_STREQ(e.GetErrorString(), "(") << m;
    }
    // A balanced tree of 2^15 attributes (about 200 KB) stays shallow: it
    // parses and evaluates.
    std::string sum = "[a]";
    for (int level = 0; level < 15; ++level)
        sum = "(" + sum + "+" + sum + ")";
    PE e(sum.c_str());
    e.SetAttributeInfo("[a]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 1);
    e.SetAttributeSize("[a]", 0, 4, 0);
    ASSERT_EQ(e.Parse(QVSystem::TypeInt64), PE::ParseOk);
    ASSERT_EQ(e.PrepareToCalculate(), PE::ParseOk);
    const int32_t one = 1;
    const unsigned char mask = 0;
    int64_t out = 0;
    bool nd = true;
    ASSERT_EQ(e.Calculate(reinterpret_cast<const unsigned char*>(&one), &mask, &out, nd), PE::ParseOk);
    EXPECT_EQ(out, 32768);
    // Three megabytes of blanks around a literal, and a name of a megabyte.
    PE blanks((std::string(1u << 21, ' ') + "1" + std::string(1u << 20, '\n')).c_str());
    EXPECT_EQ(blanks.Parse(QVSystem::TypeInt64), PE::ParseOk);
    const std::string name = "[" + std::string(1u << 20, 'n') + "]";
    PE longName((name + " > 1").c_str());
    longName.SetAttributeInfo(name.c_str(), QVSystem::GroupSemantic, QVSystem::TypeInt32, 1);
    EXPECT_EQ(longName.Parse(QVSystem::TypeBoolean), PE::ParseOk);
}

// Trees at the limit are evaluated, copied and destroyed without recursion.
TEST(ExpressionParser, DeepTreesEvaluateCopyAndFree)
{
    const size_t limit = PE::MaxTreeDepth;
    auto* e = PE::NewParserExpression(Chain(limit - 1).c_str());
    ASSERT_EQ(e->Parse(QVSystem::TypeInt64), PE::ParseOk);
    ASSERT_EQ(e->PrepareToCalculate(), PE::ParseOk);
    PE copy(*e);
    PE::ReleaseParserExpression(e);
    int64_t v = 0;
    bool nd = true;
    const unsigned char none = 0;
    ASSERT_EQ(copy.Calculate(&none, &none, &v, nd), PE::ParseOk);
    EXPECT_EQ(v, int64_t(limit));
    EXPECT_FALSE(nd);

    std::string right = "1";
    for (size_t i = 1; i < limit; ++i)
        right = "1+(" + right + ")";
    PE r(right.c_str());
    EXPECT_EQ(r.Parse(QVSystem::TypeInt64), PE::ParseSyntaxError); // brackets count: 2 levels per step
    PE::ParseTree wide(0, -1);
    for (int i = 0; i < 100000; ++i) {
        PE::ParseTree level(uint32_t(i + 1), -17);
        level.AddChild(std::move(wide));
        wide = std::move(level);
    }
    PE::ParseTree deepCopy(wide); // 100000 levels: copied and freed iteratively
    EXPECT_EQ(deepCopy.children.size(), 1u);
}

} // namespace
