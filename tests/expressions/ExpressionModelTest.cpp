// Parse and Calculate cross-checked against a direct reading of the operator
// rules: a small interpreter that walks the parse tree once per record and
// computes every node's group, type and value from its operands' values on
// that record, as the rules state them (failing operands, missing data, the
// recovery of OR). The library compiles the tree into steps once; the two
// must agree on every outcome, status, position and text included.
#include "ExpressionTestUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using namespace expr_test;

constexpr int NoStatus = -1; // a type fault sets no status of its own

// One value as the rules see it on one record.
struct V {
    bool failed = false;
    int code = NoStatus;
    // Id of the tree node at fault. It stays -1 for a bitmap leaf, whose failure names no node,
    // and Or relies on that.
    int pos = -1;
    std::string text;
    // In the check pass only the literal NODATA sets this, since no attribute counts as missing
    // there.
    bool missing = false;
    T type = QVSystem::TypeNoData;
    QVSystem::GroupEnum kind = QVSystem::GroupUnknown;
    int64_t i = 0;
    double d = 0;
    std::string s;
};

bool Numeric(T t)
{
    return t == QVSystem::TypeInt32 || t == QVSystem::TypeInt64 || t == QVSystem::TypeDouble;
}

int Rank(T t)
{
    return t == QVSystem::TypeInt32 ? 0 : t == QVSystem::TypeInt64 ? 1 : 2;
}

double AsDouble(const V& v)
{
    return v.type == QVSystem::TypeDouble ? v.d : double(v.i);
}

std::string Describe(const V& v)
{
    // Gives texts such as "Semantic.Int32", which must equal the library's error strings to the
    // letter. A failed value other than [pic] reads "Unknown.NoData", from the defaults that
    // Failure leaves in place.
    const char* group = v.kind == QVSystem::GroupSemantic          ? "Semantic"
                        : v.kind == QVSystem::GroupSpatialSemantic ? "SpatialSemantic"
                                                                   : "Unknown";
    const char* type = "?";
    switch (v.type) {
    case QVSystem::TypeNoData: type = "NoData"; break;
    case QVSystem::TypeInt32: type = "Int32"; break;
    case QVSystem::TypeInt64: type = "Int64"; break;
    case QVSystem::TypeDouble: type = "Double"; break;
    case QVSystem::TypeString: type = "String"; break;
    case QVSystem::TypeBoolean: type = "Boolean"; break;
    case QVSystem::TypeBitmap: type = "Bitmap"; break;
    default: break;
    }
    return std::string(group) + "." + type;
}

V Failure(int code, int pos, std::string text)
{
    V v;
    v.failed = true;
    v.code = code;
    v.pos = pos;
    v.text = std::move(text);
    return v;
}

// An operator's result failed with an operand's failure (brackets pass the
// operand itself on).
V Passed(const V& failed)
{
    // Building a new value drops the type and group that [pic] keeps beside its failure: under an
    // OR, (-[pic]) is described as Unknown.NoData, but ([pic]) still as Semantic.Bitmap.
    return Failure(failed.code, failed.pos, failed.text);
}

// A Boolean holding the byte b (a side of OR answers its byte as stored).
V Boolean(int64_t b)
{
    V v;
    v.type = QVSystem::TypeBoolean;
    v.i = b;
    return v;
}

// The record: [a] Int32 holding a, [m] Int32 missing, [g] Int32 of another
// group holding 3, [f] Boolean holding 0, [t] Boolean missing (reads true),
// [s] String holding "ab", [pic] Bitmap (in error with or without data).
struct Model {
    const PE& e;
    int32_t a;
    // True to model the check made by Parse, where types and groups decide: attributes count as
    // present and a zero divisor is let through. False to model the calculation on one record.
    bool checkOnly;

    // A token node's val is its index in the token list, so this takes an operand or operator
    // token and not a rule node.
    const std::string& Text(const PE::ParseTree& leaf) const { return e.GetTokens()[size_t(leaf.val)].value; }

    V Leaf(const std::string& t) const
    {
        V v;
        if (t == "[a]" || t == "[m]" || t == "[g]") {
            v.type = QVSystem::TypeInt32;
            v.kind = t == "[g]" ? QVSystem::GroupSpatialSemantic : QVSystem::GroupSemantic;
            v.i = t == "[a]" ? a : 3;
            v.missing = t == "[m]" && !checkOnly;
        } else if (t == "[f]" || t == "[t]") {
            v.type = QVSystem::TypeBoolean;
            v.kind = QVSystem::GroupSemantic;
            // The missing mark stays false for [t], so "[t] = NODATA" is false and "[t] AND TRUE"
            // is true.
            v.i = t == "[t]";
        } else if (t == "[s]") {
            v.type = QVSystem::TypeString;
            v.kind = QVSystem::GroupSemantic;
            v.s = "ab";
        } else if (t == "[pic]") {
            v = Failure(NoStatus, -1, ""); // in error, with its group and type
            v.type = QVSystem::TypeBitmap;
            v.kind = QVSystem::GroupSemantic;
        } else if (t == "TRUE" || t == "FALSE") {
            v = Boolean(t == "TRUE");
        } else if (t == "NODATA") {
            v.missing = true;
        } else if (t[0] == '\'') {
            v.type = QVSystem::TypeString;
            v.s = t.substr(1, t.size() - 2);
        } else if (t.find('.') != std::string::npos) {
            v.type = QVSystem::TypeDouble;
            v.d = std::stod(t);
        } else {
            v.type = QVSystem::TypeInt64;
            v.i = std::stoll(t);
        }
        return v;
    }

    V Or(const PE::ParseTree& n, const V& l, const V& r) const
    {
        // When both sides failed the right one is reported, unless it has no position, as with a
        // bare [pic]; then the left one is. The other binary operators report the left failure
        // first.
        if (l.failed && r.failed)
            return Passed(r.pos < 0 ? l : r);
        const std::string text = Describe(l) + " " + Text(n.children[1]) + " " + Describe(r);
        // Missing data is tested before the recovery below, so a missing side fails the OR even if
        // the other side is TRUE.
        if (!checkOnly && (l.missing || r.missing))
            return Failure(PE::ParseNoData, int(n.id), text);
        const bool lb = !l.failed && l.type == QVSystem::TypeBoolean;
        const bool rb = !r.failed && r.type == QVSystem::TypeBoolean;
        // A failed side is forgiven if the other is a Boolean: "(1 / 0 > 2) OR [f]" answers 0, the
        // value of [f]. Beside any other type it falls through to the fault at the end.
        if (l.failed && rb)
            return Boolean(r.i);
        if (r.failed && lb)
            return Boolean(l.i);
        if (lb && rb)
            return Boolean(l.i != 0 || r.i != 0);
        return Failure(NoStatus, int(n.id), text);
    }

    V Binary(const PE::ParseTree& n, V l, V r) const
    {
        const int key = n.GetNumberRule();
        // OR must branch off before failures are passed on, because it is the one binary operator
        // that can recover from them. "[f] AND (1 / 0 > 2)" fails, though its left side is false.
        if (key == PE::RuleOr)
            return Or(n, l, r);
        if (l.failed)
            return Passed(l);
        if (r.failed)
            return Passed(r);
        // Relies on the order of the rule numbers: the arithmetic rules come first, up to
        // RuleDivide.
        const bool arithmetic = key <= PE::RuleDivide;
        // A literal has no group and takes the other side's, so "[a] + 1" is described as
        // "Semantic.Int32 + Semantic.Int64". This has to happen before text is built. Comparisons
        // skip it: "[a] > 1" reads "Semantic.Int32 > Unknown.Int64".
        if (arithmetic && l.kind != r.kind) {
            if (l.kind == QVSystem::GroupUnknown)
                l.kind = r.kind;
            else if (r.kind == QVSystem::GroupUnknown)
                r.kind = l.kind;
        }
        const std::string text = Describe(l) + " " + Text(n.children[1]) + " " + Describe(r);
        auto fault = [&] { return Failure(NoStatus, int(n.id), text); };
        const bool equality = key == PE::RuleEqual || key == PE::RuleNotEqual;
        // The operators = and <> are exempt since they can ask for missing data. The test comes
        // before the type checks, so "[m] + 'x'", a type fault in the check pass, fails on a
        // record for missing data instead; an enclosing OR can let such a text reach the record.
        if (!checkOnly && !equality && (l.missing || r.missing))
            return Failure(PE::ParseNoData, int(n.id), text);
        if (arithmetic && l.kind != r.kind)
            return fault();
        const bool numbers = Numeric(l.type) && Numeric(r.type);
        const bool texts = l.type == QVSystem::TypeString && r.type == QVSystem::TypeString;
        V v;
        v.kind = arithmetic ? l.kind : QVSystem::GroupUnknown;
        switch (key) {
        case PE::RulePlus:
        case PE::RuleMinus:
            if (texts && key == PE::RulePlus) {
                v.type = QVSystem::TypeString;
                v.s = l.s + r.s;
                return v;
            }
            if (!numbers)
                return fault();
            v.type = Rank(l.type) >= Rank(r.type) ? l.type : r.type;
            if (v.type == QVSystem::TypeDouble)
                v.d = key == PE::RulePlus ? AsDouble(l) + AsDouble(r) : AsDouble(l) - AsDouble(r);
            else
                v.i = key == PE::RulePlus ? l.i + r.i : l.i - r.i;
            return v;
        case PE::RuleDivide:
            if (!numbers)
                return fault();
            // Division gives Double even for two integers, so 2 / 2 is 1.0. The check pass accepts
            // a zero divisor, and its quotient does not affect the outcome.
            v.type = QVSystem::TypeDouble;
            if (!checkOnly && AsDouble(r) == 0)
                return Failure(PE::ParseDivisionByZero, int(n.id), text);
            v.d = AsDouble(l) / AsDouble(r);
            return v;
        case PE::RuleLess:
        case PE::RuleLessEqual:
        case PE::RuleGreater:
        case PE::RuleGreaterEqual: {
            if (!numbers && !texts)
                return fault();
            // -1, 0 or 1 (no not-a-number arises here)
            int c;
            // If the first test is false, the second one's 0 or 1 becomes c. Integers are compared
            // as integers; only a pair with a Double in it goes through double.
            if (texts)
                c = l.s < r.s ? -1 : l.s > r.s;
            else if (l.type != QVSystem::TypeDouble && r.type != QVSystem::TypeDouble)
                c = l.i < r.i ? -1 : l.i > r.i;
            else
                c = AsDouble(l) < AsDouble(r) ? -1 : AsDouble(l) > AsDouble(r);
            const bool yes = key == PE::RuleLess        ? c < 0
                             : key == PE::RuleLessEqual ? c <= 0
                             : key == PE::RuleGreater   ? c > 0
                                                        : c >= 0;
            return Boolean(yes);
        }
        case PE::RuleEqual:
        case PE::RuleNotEqual: {
            const bool lNoData = l.type == QVSystem::TypeNoData, rNoData = r.type == QVSystem::TypeNoData;
            const bool booleans = l.type == QVSystem::TypeBoolean && r.type == QVSystem::TypeBoolean;
            if (!lNoData && !rNoData && !numbers && !texts && !booleans)
                return fault();
            bool eq;
            // NODATA on one side asks whether the other is missing: on a record "[m] = NODATA"
            // gives 1 and "[a] = NODATA" gives 0. Two typed operands are equal when both are
            // missing and unequal when only one is, so "[m] = 3" gives 0.
            if (lNoData || rNoData)
                eq = lNoData && rNoData ? l.missing == r.missing : lNoData ? r.missing : l.missing;
            else if (l.missing || r.missing)
                eq = l.missing && r.missing;
            else if (texts)
                eq = l.s == r.s;
            else if (booleans || (l.type != QVSystem::TypeDouble && r.type != QVSystem::TypeDouble))
                eq = l.i == r.i;
            else
                eq = AsDouble(l) == AsDouble(r);
            return Boolean(key == PE::RuleEqual ? eq : !eq);
        }
        // RandomText writes no "*", so AND is what remains. Adding "*" to its operators needs a
        // case of its own above, or it would be judged as AND.
        default: // AND
            if (l.type != QVSystem::TypeBoolean || r.type != QVSystem::TypeBoolean)
                return fault();
            return Boolean(l.i != 0 && r.i != 0);
        }
    }

    V Eval(const PE::ParseTree& n) const
    {
        const int key = n.GetNumberRule();
        if (IsLeaf(key))
            return Leaf(Text(n.children[0]));
        // The operand is child 1, between the two bracket tokens, and is returned whole, with its
        // missing mark, type and group.
        if (key == PE::RuleBrackets)
            return Eval(n.children[1]);
        if (key == PE::RuleNot || key == PE::RuleUnaryMinus) {
            V x = Eval(n.children[1]);
            if (x.failed)
                return Passed(x);
            const std::string text = Text(n.children[0]) + " " + Describe(x);
            if (!checkOnly && x.missing)
                return Failure(PE::ParseNoData, int(n.id), text);
            // The copy keeps type and group, so -[g] stays SpatialSemantic.Int32. Below, i and d
            // are both negated, since only the one matching the type is read.
            V v = x;
            if (key == PE::RuleNot) {
                if (x.type != QVSystem::TypeBoolean)
                    return Failure(NoStatus, int(n.id), text);
                v.i = x.i == 0;
            } else {
                if (!Numeric(x.type))
                    return Failure(NoStatus, int(n.id), text);
                v.i = -x.i;
                v.d = -x.d;
            }
            return v;
        }
        // Both sides are evaluated without a shortcut for AND or OR, because a failure on either
        // side can decide the result.
        return Binary(n, Eval(n.children[0]), Eval(n.children[2]));
    }

    static bool IsLeaf(int key) { return key >= PE::RuleInteger; }
};

// A random text over the record's attributes; every operand that is not a
// leaf stands in brackets.
std::string RandomText(std::mt19937& rng, int depth)
{
    static const char* leaves[] = {"[a]", "[m]", "[g]", "[f]", "[t]", "[s]", "[pic]", "TRUE", "FALSE",
                                   "NODATA", "0", "2", "0.0", "1.5", "'ab'", "'x'"};
    static const char* ops[] = {" + ",  " - ", " / ",  " < ",   " <= ", " > ",
                                " >= ", " = ", " <> ", " AND ", " OR ", " OR "};
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    auto operand = [&] {
        // Depth 1 allows only leaves, which ends the recursion; above that about one operand in
        // three is a leaf.
        if (depth == 1 || pick(3) == 0)
            return std::string(leaves[pick(std::size(leaves))]);
        // Without brackets, combinations such as "1 < 2 < 3" or "3 - -2" would be syntax errors,
        // and the test needs a tree for each text.
        return "(" + RandomText(rng, depth - 1) + ")";
    };
    switch (pick(8)) {
    case 0: return "NOT " + operand();
    case 1: return "-" + operand();
    default: {
        const std::string l = operand();
        return l + ops[pick(std::size(ops))] + operand();
    }
    }
}

std::string Expected(const PE& e, int32_t a, bool checkOnly)
{
    // A text of the wrong result type such as "-1" gives "parse 8 @-1 Unknown.Int64"; a record's
    // answer is "nodata" or a byte such as "b1". NODATA passes the check without being Boolean. A
    // fault without a status of its own counts as 3.
    const V v = Model{e, a, checkOnly}.Eval(*e.GetParseTree());
    if (v.failed)
        return (checkOnly ? "parse 3 @" : "calc " + std::to_string(v.code == NoStatus ? 3 : v.code) + " @") +
               std::to_string(v.pos) + " " + v.text;
    if (checkOnly)
        return v.missing || v.type == QVSystem::TypeBoolean ? "ok" : "parse 8 @-1 " + Describe(v);
    return v.missing ? "nodata" : "b" + std::to_string(v.i);
}

TEST(ExpressionModel, EvaluationFollowsTheOperatorRulesRecordByRecord)
{
    // The fixed seed makes the run repeatable, so a failing text can be looked at again.
    std::mt19937 rng(7);
    int parsed = 0;
    std::map<char, int> answers; // 'b' value, 'n' no data, 'c' failed
    for (int k = 0; k < 3000; ++k) {
        // Most texts stand under an OR whose other side is a Boolean, where
        // faults are forgiven, or one that fails on every record.
        std::string text = RandomText(rng, 1 + int(rng() % 4));
        switch (k % 4) {
        case 1: text = "(" + text + ") OR [f]"; break;
        case 2: text = "[f] OR (" + text + ")"; break;
        case 3: text = "(" + text + ") OR ([m] > 0)"; break;
        default: break;
        }
        // With 0 a division by [a] fails and with 2 it succeeds, though the text and its parse
        // result are the same.
        for (const int32_t a : {0, 2}) {
            std::vector<Field> fields = {F("[a]", QVSystem::TypeInt32, Bytes(a)),
                                         Missing("[m]", QVSystem::TypeInt32),
                                         F("[g]", QVSystem::TypeInt32, Bytes(int32_t(3))),
                                         F("[f]", QVSystem::TypeBoolean, Bytes(uint8_t(0))),
                                         Missing("[t]", QVSystem::TypeBoolean),
                                         F("[s]", QVSystem::TypeString, Text("ab"), 4),
                                         F("[pic]", QVSystem::TypeBitmap, Bytes(int32_t(1)), 4)};
            // Index 2 is [g]; it has to stay in step with the order of the list above.
            fields[2].group = QVSystem::GroupSpatialSemantic;
            const Outcome o = Evaluate(text, QVSystem::TypeBoolean, fields);
            // The model needs a tree and tokens to walk, so the text is parsed once more here. The
            // tree is there even when the type check failed.
            PE e(text.c_str());
            Declare(e, fields);
            e.Parse(QVSystem::TypeBoolean);
            ASSERT_NE(e.GetParseTree(), nullptr) << text; // every generated text is well-formed
            const std::string staticOutcome = Expected(e, a, true);
            std::string got;
            if (o.parse != PE::ParseOk) {
                got = "parse " + std::to_string(int(o.parse)) + " @" + std::to_string(o.position) + " " + o.error;
                ASSERT_EQ(got, staticOutcome) << text;
                break; // the record plays no part
            }
            ASSERT_EQ("ok", staticOutcome) << text;
            // Counts pairs of text and record, so 3000 texts can give up to 6000.
            ++parsed;
            if (o.calc != PE::ParseOk)
                got = "calc " + std::to_string(int(o.calc)) + " @" + std::to_string(o.position) + " " + o.error;
            else
                got = o.noData ? "nodata" : "b" + std::to_string(unsigned(o.out[0]));
            const std::string expected = Expected(e, a, false);
            ASSERT_EQ(got, expected) << text << " with [a] = " << a;
            ++answers[expected[0]];
        }
    }
    // The texts reach every outcome often enough to mean something.
    EXPECT_GT(parsed, 2000);
    EXPECT_GT(answers['b'], 1000);
    EXPECT_GT(answers['c'], 100);
}

} // namespace
