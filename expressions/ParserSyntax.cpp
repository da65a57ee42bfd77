// The operator-precedence parser: the rule table, the relation table between
// terminals, the follow table of IsCorrect and the reduction loop.
#include "expressions/ParserExpression.h"
#include "expressions/ParserInternal.h"

#include <cstring>
#include <iterator>
#include <list>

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
// may follow, ended by -1.
constexpr int kFollow[PE::SymbolCount][16] = {
    {2, 3, -1},
    {2, 3, 4, 5, 6, 7, 8, 10, 11, 24, -1},
    {0, 2, 3, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, -1},
    {0, 2, 3, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, -1},
    {9, 12, 16, 17, 18, 19, 20, 21, -1},
    {9, 20, 21, 22, 23, -1},
    {9, 20, 21, -1},
    {9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, -1},
    {2, 3, 4, 5, 6, 7, 8, 10, 11, 24, -1},
    {9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, -1},
    {2, 3, 7, -1},
    {2, 3, 7, -1},
    {2, 3, 4, 7, 8, -1},
    {2, 3, 7, 8, -1},
    {2, 3, 7, 8, -1},
    {2, 3, 7, 8, -1},
    {2, 3, 4, 7, 8, 10, 11, -1},
    {2, 3, 4, 7, 8, 10, 11, -1},
    {2, 3, 4, 7, 8, 10, 11, -1},
    {2, 3, 4, 5, 6, 7, 8, 10, 11, -1},
    {2, 3, 4, 5, 6, 7, 8, 10, 11, 24, -1},
    {2, 3, 4, 5, 6, 7, 8, 10, 11, 24, -1},
    {5, 7, 8, 24, -1},
    {5, 7, 8, 24, -1},
    {5, 7, 8, 24, -1},
    {-1},
};

struct FollowTable {
    unsigned char cell[PE::SymbolCount][PE::SymbolCount] = {};
    constexpr FollowTable()
    {
        for (int row = 0; row < PE::SymbolCount; ++row)
            for (int i = 0; kFollow[row][i] >= 0; ++i)
                cell[row][kFollow[row][i]] = 1;
    }
};

constexpr FollowTable kFollowTable;

// One entry of the working sequence: a token and, for a marker, the subtree
// it stands for.
struct WorkEntry {
    PE::Token token;
    std::unique_ptr<PE::ParseTree> node;
    uint32_t depth = 0;
};

} // namespace

void ParserExpression::InitTableRules()
{
    using S = SymbolType;
    const S E = SymbolExpression;
    rules.clear();
    rules[1] = Rule(&ParserExpression::OpPlus, E, {E, SymbolPlus, E});
    rules[2] = Rule(&ParserExpression::OpMinus, E, {E, SymbolMinus, E});
    rules[3] = Rule(&ParserExpression::OpMult, E, {E, SymbolMultiply, E});
    rules[4] = Rule(&ParserExpression::OpDiv, E, {E, SymbolDivide, E});
    rules[5] = Rule(&ParserExpression::OpRelLT, E, {E, SymbolLess, E});
    rules[6] = Rule(&ParserExpression::OpRelLE, E, {E, SymbolLessEqual, E});
    rules[7] = Rule(&ParserExpression::OpRelGT, E, {E, SymbolGreater, E});
    rules[8] = Rule(&ParserExpression::OpRelGE, E, {E, SymbolGreaterEqual, E});
    rules[9] = Rule(&ParserExpression::OpRelEQ, E, {E, SymbolEqual, E});
    rules[10] = Rule(&ParserExpression::OpRelNE, E, {E, SymbolNotEqual, E});
    rules[11] = Rule(&ParserExpression::OpLogOR, E, {E, SymbolOr, E});
    rules[12] = Rule(&ParserExpression::OpLogAND, E, {E, SymbolAnd, E});
    rules[13] = Rule(&ParserExpression::OpUPlus, E, {SymbolUnaryPlus, E});
    rules[14] = Rule(&ParserExpression::OpUMinus, E, {SymbolUnaryMinus, E});
    rules[15] = Rule(&ParserExpression::OpLogNOT, E, {SymbolNot, E});
    rules[16] = Rule(&ParserExpression::OpABS, E, {SymbolAbs, SymbolLeftBracket, E, SymbolRightBracket});
    rules[17] = Rule(&ParserExpression::OpBrackets, E, {SymbolLeftBracket, E, SymbolRightBracket});
    rules[18] = Rule(&ParserExpression::OpGetLiteral, E, {SymbolInteger});
    rules[19] = Rule(&ParserExpression::OpGetLiteral, E, {SymbolReal});
    rules[20] = Rule(&ParserExpression::OpGetLiteral, E, {SymbolString});
    rules[21] = Rule(&ParserExpression::OpGetLiteral, E, {SymbolBoolean});
    rules[22] = Rule(&ParserExpression::OpGetLiteral, E, {SymbolNoData});
    rules[23] = Rule(&ParserExpression::OpGetLiteral, E, {SymbolAttribute});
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

bool ParserExpression::SyntaxAnalisysPO()
{
    // The working sequence is a list: a reduction replaces its handle in
    // place, and the scan from the front reaches only as far as the first
    // handle, so parsing costs the text's length times its nesting depth.
    std::list<WorkEntry> w;
    WorkEntry end;
    end.token.symbolType = SymbolEnd;
    w.push_back(std::move(end));
    for (const Token& t : tokens)
        w.push_back(WorkEntry{t, nullptr, 0});
    uint32_t nextId = 0;
    auto tokenText = [&](int32_t number) {
        return number >= 0 && size_t(number) < tokens.size() ? tokens[size_t(number)].value : std::string();
    };

    while (true) {
        if (w.size() == 3 && std::next(w.begin())->token.IsMarker()) {
            root = std::move(std::next(w.begin())->node);
            return true;
        }
        auto p = w.begin();
        auto L = w.end(), R = w.end();
        for (auto i = std::next(w.begin()); i != w.end() && R == w.end(); ++i) {
            if (i->token.IsMarker())
                continue;
            const char rel = precedence[p->token.symbolType][i->token.symbolType];
            if (rel == ' ') {
                Fail(ParseSyntaxError, i->token.number, tokenText(i->token.number));
                return false;
            }
            if (rel == '<')
                L = std::next(p);
            else if (rel == '>')
                R = i;
            p = i;
        }
        if (L == w.end() || R == w.end()) {
            Fail(ParseIncomplete, p->token.number, tokenText(p->token.number));
            return false;
        }

        // The rule with the smallest key whose right side is the handle.
        const size_t count = size_t(std::distance(L, R));
        int key = 0;
        for (const auto& [k, rule] : rules) {
            if (rule.right.size() != count)
                continue;
            bool same = true;
            auto e = L;
            for (size_t j = 0; j < count && same; ++j, ++e)
                same = rule.right[j] == e->token.symbolType;
            if (same) {
                key = k;
                break;
            }
        }
        if (key == 0) {
            const int32_t at = R->token.number - 1;
            Fail(ParseSyntaxError, at, tokenText(at));
            return false;
        }

        auto node = std::make_unique<ParseTree>(nextId++, -key);
        uint32_t depth = 1;
        int32_t firstTerminal = -1;
        for (auto e = L; e != R; ++e) {
            if (e->token.IsMarker()) {
                depth = std::max(depth, e->depth + 1);
                node->AddChild(std::move(*e->node));
            } else {
                if (firstTerminal < 0)
                    firstTerminal = e->token.number;
                node->AddChild(ParseTree(nextId++, e->token.number));
            }
        }
        if (depth > MaxTreeDepth) {
            Fail(ParseSyntaxError, firstTerminal, tokenText(firstTerminal));
            return false;
        }
        WorkEntry marker;
        marker.token.symbolType = SymbolExpression;
        marker.token.number = -1;
        marker.token.value = "E";
        marker.node = std::move(node);
        marker.token.node = marker.node.get();
        marker.depth = depth;
        w.insert(w.erase(L, R), std::move(marker));
    }
}

} // namespace Quorvane::Telvix::Core::Strakon
