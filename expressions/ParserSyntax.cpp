// The operator-precedence parser: the rule table, the relation table between
// terminals, the follow table of IsCorrect and the reduction loop.
#include "expressions/ParserExpression.h"
#include "expressions/ParserInternal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

using PE = ParserExpression;

// Relations between terminals, row = left terminal, column = right terminal,
// one character per column 0..25: '<' the right terminal starts a handle,
// '=' both belong to one handle, '>' the left terminal ends a handle, ' ' no
// relation. Row and column 0 (the sub-expression) are never consulted.
//                                   0         1         2
//                                   01234567890123456789012345
constexpr const char* kPrecedence[PE::SymbolCount] = {
    "                          ", //  0 E
    "  <<<<<<< <<<<<<<<<<<<<<<<", //  1 end
    " >       >  >>>>>>>>>>>>> ", //  2 integer
    " >       >  >>>>>>>>>>>>> ", //  3 real
    " >       >  >>>>>>>>>>>>> ", //  4 string
    " >       >  >>>>>>>>>>>>> ", //  5 boolean
    " >       >  >>>>>>>>>>>>> ", //  6 NODATA
    " >       >  >>>>>>>>>>>>> ", //  7 attribute
    "  <<<<<<<=<<<<<<<<<<<<<<<<", //  8 (
    " >       >  >>>>>>>>>>>>  ", //  9 )
    " ><<<<<<<>  >>>>>>>>>>>>><", // 10 unary +
    " ><<<<<<<>  >>>>>>>>>>>>><", // 11 unary -
    " ><<<<<<<> <>><<>>>>>>   <", // 12 +
    " ><<<<<<<>< >><<>>>>>>   <", // 13 -
    " ><<<<<<<><<>>>>>>>>>>   <", // 14 *
    " ><<<<<<<><<>>>>>>>>>>   <", // 15 /
    " ><<<<<<<><<<<<<      >> <", // 16 <
    " ><<<<<<<><<<<<<      >> <", // 17 <=
    " ><<<<<<<><<<<<<      >> <", // 18 >
    " ><<<<<<<><<<<<<      >> <", // 19 >=
    " ><<<<<<<><<<<<<      >><<", // 20 =
    " ><<<<<<<><<<<<<      >><<", // 21 <>
    " ><<<<<<<><<<<<<<<<<<<><<<", // 22 OR
    " ><<<<<<<><<<<<<<<<<<<>><<", // 23 AND
    " ><<<<<<<><<<<<<    >>>><<", // 24 NOT
    "        =                <", // 25 ABS
};

// May nextSymbol follow lastSymbol (IsCorrect), by rows: the symbols that
// may follow, ended by kRowEnd.
using enum ParserExpression::SymbolType;
constexpr int kRowEnd = -1;
constexpr int kFollow[PE::SymbolCount][16] = {
    /* SymbolExpression */ {SymbolInteger, SymbolReal, kRowEnd},
    /* SymbolEnd */
    {SymbolInteger, SymbolReal, SymbolString, SymbolBoolean, SymbolNoData, SymbolAttribute, SymbolLeftBracket,
     SymbolUnaryPlus, SymbolUnaryMinus, SymbolNot, kRowEnd},
    /* SymbolInteger */
    {SymbolExpression, SymbolInteger, SymbolReal, SymbolRightBracket, SymbolPlus, SymbolMinus, SymbolMultiply,
     SymbolDivide, SymbolLess, SymbolLessEqual, SymbolGreater, SymbolGreaterEqual, SymbolEqual, SymbolNotEqual,
     kRowEnd},
    /* SymbolReal */
    {SymbolExpression, SymbolInteger, SymbolReal, SymbolRightBracket, SymbolPlus, SymbolMinus, SymbolMultiply,
     SymbolDivide, SymbolLess, SymbolLessEqual, SymbolGreater, SymbolGreaterEqual, SymbolEqual, SymbolNotEqual,
     kRowEnd},
    /* SymbolString */
    {SymbolRightBracket, SymbolPlus, SymbolLess, SymbolLessEqual, SymbolGreater, SymbolGreaterEqual, SymbolEqual,
     SymbolNotEqual, kRowEnd},
    /* SymbolBoolean */ {SymbolRightBracket, SymbolEqual, SymbolNotEqual, SymbolOr, SymbolAnd, kRowEnd},
    /* SymbolNoData */ {SymbolRightBracket, SymbolEqual, SymbolNotEqual, kRowEnd},
    /* SymbolAttribute */
    {SymbolRightBracket, SymbolPlus, SymbolMinus, SymbolMultiply, SymbolDivide, SymbolLess, SymbolLessEqual,
     SymbolGreater, SymbolGreaterEqual, SymbolEqual, SymbolNotEqual, SymbolOr, SymbolAnd, kRowEnd},
    /* SymbolLeftBracket */
    {SymbolInteger, SymbolReal, SymbolString, SymbolBoolean, SymbolNoData, SymbolAttribute, SymbolLeftBracket,
     SymbolUnaryPlus, SymbolUnaryMinus, SymbolNot, kRowEnd},
    /* SymbolRightBracket */
    {SymbolRightBracket, SymbolPlus, SymbolMinus, SymbolMultiply, SymbolDivide, SymbolLess, SymbolLessEqual,
     SymbolGreater, SymbolGreaterEqual, SymbolEqual, SymbolNotEqual, SymbolOr, SymbolAnd, kRowEnd},
    /* SymbolUnaryPlus */ {SymbolInteger, SymbolReal, SymbolAttribute, kRowEnd},
    /* SymbolUnaryMinus */ {SymbolInteger, SymbolReal, SymbolAttribute, kRowEnd},
    /* SymbolPlus */ {SymbolInteger, SymbolReal, SymbolString, SymbolAttribute, SymbolLeftBracket, kRowEnd},
    /* SymbolMinus */ {SymbolInteger, SymbolReal, SymbolAttribute, SymbolLeftBracket, kRowEnd},
    /* SymbolMultiply */ {SymbolInteger, SymbolReal, SymbolAttribute, SymbolLeftBracket, kRowEnd},
    /* SymbolDivide */ {SymbolInteger, SymbolReal, SymbolAttribute, SymbolLeftBracket, kRowEnd},
    /* SymbolLess */
    {SymbolInteger, SymbolReal, SymbolString, SymbolAttribute, SymbolLeftBracket, SymbolUnaryPlus, SymbolUnaryMinus,
     kRowEnd},
    /* SymbolLessEqual */
    {SymbolInteger, SymbolReal, SymbolString, SymbolAttribute, SymbolLeftBracket, SymbolUnaryPlus, SymbolUnaryMinus,
     kRowEnd},
    /* SymbolGreater */
    {SymbolInteger, SymbolReal, SymbolString, SymbolAttribute, SymbolLeftBracket, SymbolUnaryPlus, SymbolUnaryMinus,
     kRowEnd},
    /* SymbolGreaterEqual */
    {SymbolInteger, SymbolReal, SymbolString, SymbolBoolean, SymbolNoData, SymbolAttribute, SymbolLeftBracket,
     SymbolUnaryPlus, SymbolUnaryMinus, kRowEnd},
    /* SymbolEqual */
    {SymbolInteger, SymbolReal, SymbolString, SymbolBoolean, SymbolNoData, SymbolAttribute, SymbolLeftBracket,
     SymbolUnaryPlus, SymbolUnaryMinus, SymbolNot, kRowEnd},
    /* SymbolNotEqual */
    {SymbolInteger, SymbolReal, SymbolString, SymbolBoolean, SymbolNoData, SymbolAttribute, SymbolLeftBracket,
     SymbolUnaryPlus, SymbolUnaryMinus, SymbolNot, kRowEnd},
    /* SymbolOr */ {SymbolBoolean, SymbolAttribute, SymbolLeftBracket, SymbolNot, kRowEnd},
    /* SymbolAnd */ {SymbolBoolean, SymbolAttribute, SymbolLeftBracket, SymbolNot, kRowEnd},
    /* SymbolNot */ {SymbolBoolean, SymbolAttribute, SymbolLeftBracket, SymbolNot, kRowEnd},
    /* SymbolAbs */ {kRowEnd},
};

struct FollowTable {
    unsigned char cell[PE::SymbolCount][PE::SymbolCount] = {};
    constexpr FollowTable()
    {
        for (int row = 0; row < PE::SymbolCount; ++row)
            for (int i = 0; kFollow[row][i] != kRowEnd; ++i)
                cell[row][kFollow[row][i]] = 1;
    }
};

constexpr FollowTable kFollowTable;

// One entry of the parser's stack: a terminal (its symbol and token number)
// or a marker for a reduced sub-expression, which owns its subtree.
struct StackEntry {
    PE::SymbolType symbol = PE::SymbolExpression;
    int32_t number = -1;
    std::unique_ptr<PE::ParseTree> node;
    uint32_t depth = 0;

    bool IsMarker() const { return symbol == PE::SymbolExpression; }
};

} // namespace

void ParserExpression::InitTableRules()
{
    const SymbolType E = SymbolExpression;
    rules.clear();
    rules[RulePlus] = Rule(&ParserExpression::OpPlus, E, {E, SymbolPlus, E});
    rules[RuleMinus] = Rule(&ParserExpression::OpMinus, E, {E, SymbolMinus, E});
    rules[RuleMultiply] = Rule(&ParserExpression::OpMult, E, {E, SymbolMultiply, E});
    rules[RuleDivide] = Rule(&ParserExpression::OpDiv, E, {E, SymbolDivide, E});
    rules[RuleLess] = Rule(&ParserExpression::OpRelLT, E, {E, SymbolLess, E});
    rules[RuleLessEqual] = Rule(&ParserExpression::OpRelLE, E, {E, SymbolLessEqual, E});
    rules[RuleGreater] = Rule(&ParserExpression::OpRelGT, E, {E, SymbolGreater, E});
    rules[RuleGreaterEqual] = Rule(&ParserExpression::OpRelGE, E, {E, SymbolGreaterEqual, E});
    rules[RuleEqual] = Rule(&ParserExpression::OpRelEQ, E, {E, SymbolEqual, E});
    rules[RuleNotEqual] = Rule(&ParserExpression::OpRelNE, E, {E, SymbolNotEqual, E});
    rules[RuleOr] = Rule(&ParserExpression::OpLogOR, E, {E, SymbolOr, E});
    rules[RuleAnd] = Rule(&ParserExpression::OpLogAND, E, {E, SymbolAnd, E});
    rules[RuleUnaryPlus] = Rule(&ParserExpression::OpUPlus, E, {SymbolUnaryPlus, E});
    rules[RuleUnaryMinus] = Rule(&ParserExpression::OpUMinus, E, {SymbolUnaryMinus, E});
    rules[RuleNot] = Rule(&ParserExpression::OpLogNOT, E, {SymbolNot, E});
    rules[RuleAbs] = Rule(&ParserExpression::OpABS, E, {SymbolAbs, SymbolLeftBracket, E, SymbolRightBracket});
    rules[RuleBrackets] = Rule(&ParserExpression::OpBrackets, E, {SymbolLeftBracket, E, SymbolRightBracket});
    rules[RuleInteger] = Rule(&ParserExpression::OpGetLiteral, E, {SymbolInteger});
    rules[RuleReal] = Rule(&ParserExpression::OpGetLiteral, E, {SymbolReal});
    rules[RuleString] = Rule(&ParserExpression::OpGetLiteral, E, {SymbolString});
    rules[RuleBoolean] = Rule(&ParserExpression::OpGetLiteral, E, {SymbolBoolean});
    rules[RuleNoData] = Rule(&ParserExpression::OpGetLiteral, E, {SymbolNoData});
    rules[RuleAttribute] = Rule(&ParserExpression::OpGetLiteral, E, {SymbolAttribute});
}

void ParserExpression::InitTablePrecedenceOperators()
{
    for (int row = 0; row < SymbolCount; ++row)
        std::memcpy(precedence[row], kPrecedence[row], SymbolCount);
}

bool ParserExpression::IsCorrect(SymbolType lastSymbol, SymbolType nextSymbol)
{
    if (lastSymbol < 0 || lastSymbol >= SymbolCount || nextSymbol < 0 || nextSymbol >= SymbolCount)
        return false;
    return kFollowTable.cell[lastSymbol][nextSymbol] == 1;
}

// Operator-precedence parsing. Each step delimits the next handle in the
// working sequence (an end token, the tokens, and markers for the handles
// already reduced): read from the front, the last terminal followed by a "<"
// relation opens it and the first ">" closes it, and it becomes a marker. A
// reduction changes nothing before its handle, so reading again from the
// front would only walk over relations already seen. Instead the part read
// stays on a stack, with the places where its open "<" relations begin, and
// reading goes on from the terminal before the new marker: the handles,
// their order and the faults are those of reading from the front each time,
// in time linear in the text.
bool ParserExpression::SyntaxAnalisysPO()
{
    std::vector<StackEntry> stack;
    stack.reserve(tokens.size() + 1);
    stack.push_back(StackEntry{SymbolEnd, -1, nullptr, 0});
    // Stack positions where a handle would begin: one after each terminal
    // followed by a "<" relation, innermost last.
    std::vector<size_t> opened;
    size_t next = 0; // the next token to read
    uint32_t nextId = 0;
    auto tokenText = [&](int32_t number) {
        return number >= 0 && size_t(number) < tokens.size() ? tokens[size_t(number)].value : std::string();
    };
    // Markers never stand side by side: the last terminal is on top or just
    // below a marker on top.
    auto lastTerminal = [&]() -> const StackEntry& {
        return stack.back().IsMarker() ? stack[stack.size() - 2] : stack.back();
    };

    while (true) {
        // The whole sequence is an end token, one marker and the end token.
        if (stack.size() == 2 && stack[1].IsMarker() && tokens.size() - next == 1) {
            root = std::move(stack[1].node);
            return true;
        }
        // Read on to the first ">" relation.
        bool closed = false;
        while (next < tokens.size()) {
            const Token& t = tokens[next];
            const char rel = precedence[lastTerminal().symbol][t.symbolType];
            if (rel == ' ') {
                Fail(ParseSyntaxError, t.number, tokenText(t.number));
                return false;
            }
            if (rel == '>') {
                closed = true;
                break;
            }
            if (rel == '<')
                opened.push_back(stack.back().IsMarker() ? stack.size() - 1 : stack.size());
            stack.push_back(StackEntry{t.symbolType, t.number, nullptr, 0});
            ++next;
        }
        if (!closed) {
            const int32_t at = lastTerminal().number;
            Fail(ParseIncomplete, at, tokenText(at));
            return false;
        }
        const Token& closing = tokens[next];
        if (opened.empty()) {
            Fail(ParseIncomplete, closing.number, tokenText(closing.number));
            return false;
        }
        const size_t L = opened.back();
        opened.pop_back();

        // The rule with the smallest key whose right side is the handle.
        const size_t count = stack.size() - L;
        int key = 0;
        for (const auto& [k, rule] : rules) {
            if (rule.right.size() != count)
                continue;
            bool same = true;
            for (size_t j = 0; j < count && same; ++j)
                same = rule.right[j] == stack[L + j].symbol;
            if (same) {
                key = k;
                break;
            }
        }
        if (key == 0) {
            const int32_t at = closing.number - 1;
            Fail(ParseSyntaxError, at, tokenText(at));
            return false;
        }

        auto node = std::make_unique<ParseTree>(nextId++, -key);
        node->children.reserve(count);
        uint32_t depth = 1;
        int32_t firstTerminal = -1;
        for (size_t j = L; j < stack.size(); ++j) {
            StackEntry& e = stack[j];
            if (e.IsMarker()) {
                depth = std::max(depth, e.depth + 1);
                node->AddChild(std::move(*e.node));
            } else {
                if (firstTerminal < 0)
                    firstTerminal = e.number;
                node->AddChild(ParseTree(nextId++, e.number));
            }
        }
        if (depth > MaxTreeDepth) {
            Fail(ParseSyntaxError, firstTerminal, tokenText(firstTerminal));
            return false;
        }
        stack.resize(L);
        stack.push_back(StackEntry{SymbolExpression, -1, std::move(node), depth});
    }
}

} // namespace Quorvane::Telvix::Core::Strakon
