// The semantic pass: the rule handlers compute the group and type of every
// node, check them against the operators and record the position and text
// of the innermost failure. The walk over the tree is an explicit stack.
#include "expressions/ParserInternal.h"

#include <cmath>
#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

namespace ExpressionDetail {

namespace {

// Returned by the type functions below when an operator has no meaning for the operand types;
// BinaryFrame and UnaryFrame turn it into a fault at the operator's node.
constexpr Types NoEntry = static_cast<Types>(-1);

// Orders the numeric types from narrow to wide, with -1 for a non-numeric type. IsNumeric,
// IsInteger and PromoteArithmetic all rest on these numbers, so the integer types must stay
// together in 0 to 3, below the real types.
int Rank(Types t)
{
    switch (t) {
    case QVSystem::TypeByte: return 0;
    case QVSystem::TypeInt16: return 1;
    case QVSystem::TypeInt32: return 2;
    case QVSystem::TypeInt64: return 3;
    case QVSystem::TypeSingle: return 4;
    case QVSystem::TypeDouble: return 5;
    default: return -1;
    }
}

// Two strings give a string and two numbers the promoted type; a string with a number has no
// entry.
Types PlusType(Types l, Types r)
{
    if (l == QVSystem::TypeString && r == QVSystem::TypeString)
        return QVSystem::TypeString;
    return IsNumeric(l) && IsNumeric(r) ? PromoteArithmetic(l, r) : NoEntry;
}

Types ArithType(Types l, Types r)
{
    return IsNumeric(l) && IsNumeric(r) ? PromoteArithmetic(l, r) : NoEntry;
}

Types DivType(Types l, Types r)
{
    return IsNumeric(l) && IsNumeric(r) ? PromoteDivision(l, r) : NoEntry;
}

// Numbers of different types may be ordered against each other, but a string only against a
// string, and Booleans not at all.
Types OrderType(Types l, Types r)
{
    const bool ok = (IsNumeric(l) && IsNumeric(r)) || (l == QVSystem::TypeString && r == QVSystem::TypeString);
    return ok ? QVSystem::TypeBoolean : NoEntry;
}

// NoData may be compared with an operand of whatever type. That test has to come first, because
// OrderType refuses NoData and Booleans.
Types EqualType(Types l, Types r)
{
    if (l == QVSystem::TypeNoData || r == QVSystem::TypeNoData)
        return QVSystem::TypeBoolean;
    if (l == QVSystem::TypeBoolean && r == QVSystem::TypeBoolean)
        return QVSystem::TypeBoolean;
    return OrderType(l, r);
}

Types AndType(Types l, Types r)
{
    return l == QVSystem::TypeBoolean && r == QVSystem::TypeBoolean ? QVSystem::TypeBoolean : NoEntry;
}

Types NumericSame(Types t)
{
    return IsNumeric(t) ? t : NoEntry;
}

Types BooleanSame(Types t)
{
    return t == QVSystem::TypeBoolean ? t : NoEntry;
}

std::string Describe(const PE::Attribute& a)
{
    return std::string(a.GetDescription().GetString());
}

} // namespace

bool IsNumeric(Types t)
{
    return Rank(t) >= 0;
}

bool IsInteger(Types t)
{
    const int r = Rank(t);
    return r >= 0 && r <= 3;
}

// The operand of higher rank gives the type: Int64 with Single gives Single, and Byte with Byte
// stays Byte.
Types PromoteArithmetic(Types l, Types r)
{
    return Rank(l) >= Rank(r) ? l : r;
}

// Two integers divide as Double, so Int32 by Int32 gives Double. Single results only when at least
// one side is Single and neither is Double.
Types PromoteDivision(Types l, Types r)
{
    if (l == QVSystem::TypeDouble || r == QVSystem::TypeDouble)
        return QVSystem::TypeDouble;
    if (l == QVSystem::TypeSingle || r == QVSystem::TypeSingle)
        return QVSystem::TypeSingle;
    return QVSystem::TypeDouble;
}

int32_t RealToInt32(double v)
{
    // The test is negated so that NaN, for which each comparison is false, also takes this branch.
    // The lower bound lies one below the smallest integer because -2147483648.9 still truncates to
    // -2147483648. Casting a value outside the range would be undefined behaviour.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return int32_t(v);
}

int64_t RealToInt64(double v)
{
    // Here the lower bound is inclusive: a double of this size has no fraction, and the bound
    // itself fits. The upper bound is one more than the largest int64_t, so it is excluded.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        return INT64_MIN;
    return int64_t(v);
}

// Reads d when from is a real type and i otherwise; the other argument is ignored. Exactly the
// width of the target type is written to out, and nothing at all when the target is not numeric.
void ConvertNumber(Types from, int64_t i, double d, Types to, void* out)
{
    const bool real = !IsInteger(from);
    auto low = [&](auto type) {
        using U = decltype(type);
        // A real passes through a 32-bit integer even for the narrower targets: 300.7 becomes 300
        // and then Byte 44, while 3e9 becomes -2147483648, whose low byte is 0.
        const uint64_t bits = real ? uint64_t(uint32_t(RealToInt32(d))) : uint64_t(i);
        const U v = U(bits); // keeps the low bits
        std::memcpy(out, &v, sizeof v);
    };
    switch (to) {
    case QVSystem::TypeByte: low(uint8_t()); break;
    case QVSystem::TypeInt16: low(uint16_t()); break;
    case QVSystem::TypeInt32: low(uint32_t()); break;
    case QVSystem::TypeInt64: {
        const int64_t v = real ? RealToInt64(d) : i;
        std::memcpy(out, &v, 8);
        break;
    }
    case QVSystem::TypeSingle: {
        // An integer goes straight to float, so a large Int64 is rounded once and not a second
        // time by way of double.
        const float v = real ? float(d) : float(i);
        std::memcpy(out, &v, 4);
        break;
    }
    case QVSystem::TypeDouble: {
        const double v = real ? d : double(i);
        std::memcpy(out, &v, 8);
        break;
    }
    default: break;
    }
}

} // namespace ExpressionDetail

using namespace ExpressionDetail;

// Numeric conversions: to Byte, Int16 or Int32 an integer keeps its low 8,
// 16 or 32 bits and a real is first truncated toward zero to a 32-bit integer
// (NaN and values outside that range give -2147483648); to Int64 integers
// are sign-extended (a Byte zero-extended) and reals truncated (NaN and
// values outside the range give -9223372036854775808); to Single and Double
// the nearest value.
bool ParserExpression::ConvertValueAttribute(Attribute& a, QVSystem::TypesEnum type)
{
    // A NoData attribute succeeds whatever the target and keeps its old type.
    if (a.noData || a.type == type)
        return true;
    if (!IsNumeric(a.type) || !IsNumeric(type))
        return false;
    // The source value is copied out before the slot is written, so the result does not depend on
    // whether the members of Value share storage.
    int64_t i = 0;
    double d = 0;
    switch (a.type) {
    case QVSystem::TypeByte: i = a.Value.Byte; break;
    case QVSystem::TypeInt16: i = a.Value.Int16; break;
    case QVSystem::TypeInt32: i = a.Value.Int32; break;
    case QVSystem::TypeInt64: i = a.Value.Int64; break;
    case QVSystem::TypeSingle: d = a.Value.Single; break;
    // Double is the one numeric type left after the check above.
    default: d = a.Value.Double; break;
    }
    void* slot = nullptr;
    switch (type) {
    case QVSystem::TypeByte: slot = &a.Value.Byte; break;
    case QVSystem::TypeInt16: slot = &a.Value.Int16; break;
    case QVSystem::TypeInt32: slot = &a.Value.Int32; break;
    case QVSystem::TypeInt64: slot = &a.Value.Int64; break;
    case QVSystem::TypeSingle: slot = &a.Value.Single; break;
    default: slot = &a.Value.Double; break;
    }
    ConvertNumber(a.type, i, d, type, slot);
    // The type changes only after ConvertNumber has been given the old one as the source type.
    a.SetTypeSize(type);
    return true;
}

// Shared by the binary operators except OR. A failed operand passes its position and text upwards
// unchanged, so the innermost fault survives; when both have failed, the left one is reported.
ParserExpression::Checked ParserExpression::BinaryFrame(const ParseTree& node, const Checked* ops, bool arithmetic,
                                                        Types (*resultType)(Types, Types))
{
    Checked r;
    r.value = Attribute(true);
    if (ops[0].value.err) {
        r.errPos = ops[0].errPos;
        r.errText = ops[0].errText;
        return r;
    }
    if (ops[1].value.err) {
        r.errPos = ops[1].errPos;
        r.errText = ops[1].errText;
        return r;
    }
    // These are copies, so filling in a group leaves the stored operand results as they were.
    Attribute l = ops[0].value, rv = ops[1].value;
    // In arithmetic an operand of unknown group takes the group of the other side. Two different
    // known groups stay different and are refused below, whatever their types.
    if (arithmetic && l.kind != rv.kind) {
        if (l.kind == QVSystem::GroupUnknown)
            l.kind = rv.kind;
        else if (rv.kind == QVSystem::GroupUnknown)
            rv.kind = l.kind;
    }
    // Filled on success too, so the result handed to AddNode carries it. Child 1 is the operator
    // token, since these rules read operand, operator, operand.
    r.failText = Describe(l) + " " + TokenText(node.children[1]) + " " + Describe(rv);
    const Types t = !arithmetic || l.kind == rv.kind ? resultType(l.type, rv.type) : NoEntry;
    if (t == NoEntry) {
        r.errPos = int32_t(node.id);
        r.errText = r.failText;
        return r;
    }
    r.value.SetTypeSize(t);
    // A comparison or AND drops the group of its operands.
    r.value.kind = arithmetic ? l.kind : QVSystem::GroupUnknown;
    return r;
}

// Works like BinaryFrame for one operand; opChild is the index of the operator token among the
// children. The result keeps the operand's group.
ParserExpression::Checked ParserExpression::UnaryFrame(const ParseTree& node, const Checked& operand, int opChild,
                                                       Types (*resultType)(Types))
{
    Checked r;
    r.value = Attribute(true);
    if (operand.value.err) {
        r.errPos = operand.errPos;
        r.errText = operand.errText;
        return r;
    }
    r.failText = TokenText(node.children[size_t(opChild)]) + " " + Describe(operand.value);
    const Types t = resultType(operand.value.type);
    if (t == NoEntry) {
        r.errPos = int32_t(node.id);
        r.errText = r.failText;
        return r;
    }
    r.value.SetTypeSize(t);
    r.value.kind = operand.value.kind;
    return r;
}

ParserExpression::Checked ParserExpression::OpPlus(const ParseTree& n, const Checked* o)
{
    return BinaryFrame(n, o, true, PlusType);
}
ParserExpression::Checked ParserExpression::OpMinus(const ParseTree& n, const Checked* o)
{
    return BinaryFrame(n, o, true, ArithType);
}
ParserExpression::Checked ParserExpression::OpMult(const ParseTree& n, const Checked* o)
{
    return BinaryFrame(n, o, true, ArithType);
}
ParserExpression::Checked ParserExpression::OpDiv(const ParseTree& n, const Checked* o)
{
    return BinaryFrame(n, o, true, DivType);
}
ParserExpression::Checked ParserExpression::OpRelLT(const ParseTree& n, const Checked* o)
{
    return BinaryFrame(n, o, false, OrderType);
}
ParserExpression::Checked ParserExpression::OpRelLE(const ParseTree& n, const Checked* o)
{
    return BinaryFrame(n, o, false, OrderType);
}
ParserExpression::Checked ParserExpression::OpRelGT(const ParseTree& n, const Checked* o)
{
    return BinaryFrame(n, o, false, OrderType);
}
ParserExpression::Checked ParserExpression::OpRelGE(const ParseTree& n, const Checked* o)
{
    return BinaryFrame(n, o, false, OrderType);
}
ParserExpression::Checked ParserExpression::OpRelEQ(const ParseTree& n, const Checked* o)
{
    return BinaryFrame(n, o, false, EqualType);
}
ParserExpression::Checked ParserExpression::OpRelNE(const ParseTree& n, const Checked* o)
{
    return BinaryFrame(n, o, false, EqualType);
}
ParserExpression::Checked ParserExpression::OpLogAND(const ParseTree& n, const Checked* o)
{
    return BinaryFrame(n, o, false, AndType);
}

// OR evaluates both sides and forgives one failing side when the other is a
// Boolean. When both fail, the fault of the right side stands, or that of
// the left side when the right one recorded none (an attribute in error).
ParserExpression::Checked ParserExpression::OpLogOR(const ParseTree& node, const Checked* ops)
{
    Checked r;
    r.value = Attribute(true);
    const Checked& l = ops[0];
    const Checked& rv = ops[1];
    if (l.value.err && rv.value.err) {
        const Checked& from = rv.errPos < 0 ? l : rv;
        r.errPos = from.errPos;
        r.errText = from.errText;
        return r;
    }
    r.failText = Describe(l.value) + " " + TokenText(node.children[1]) + " " + Describe(rv.value);
    // A side in error does not count as Boolean, whatever type it still holds.
    const bool lb = !l.value.err && l.value.type == QVSystem::TypeBoolean;
    const bool rb = !rv.value.err && rv.value.type == QVSystem::TypeBoolean;
    // A failed side next to a non-Boolean one is not forgiven: the fault is then recorded at the
    // OR node, and the position of the failed side is dropped.
    const bool ok = (l.value.err && rb) || (rv.value.err && lb) || (lb && rb);
    if (!ok) {
        r.errPos = int32_t(node.id);
        r.errText = r.failText;
        return r;
    }
    r.value.SetTypeSize(QVSystem::TypeBoolean);
    return r;
}

ParserExpression::Checked ParserExpression::OpUPlus(const ParseTree& n, const Checked* o)
{
    return UnaryFrame(n, o[0], 0, NumericSame);
}
ParserExpression::Checked ParserExpression::OpUMinus(const ParseTree& n, const Checked* o)
{
    return UnaryFrame(n, o[0], 0, NumericSame);
}
ParserExpression::Checked ParserExpression::OpLogNOT(const ParseTree& n, const Checked* o)
{
    return UnaryFrame(n, o[0], 0, BooleanSame);
}
ParserExpression::Checked ParserExpression::OpABS(const ParseTree& n, const Checked* o)
{
    return UnaryFrame(n, o[0], 0, NumericSame);
}

// The bracket tokens are leaves and yield no result, so o[0] is the inner expression, passed on
// with its fault data.
ParserExpression::Checked ParserExpression::OpBrackets(const ParseTree&, const Checked* o)
{
    return o[0];
}

// Serves attributes as well as literals, looking both up by token text. Text absent from operands
// gives an attribute in error, with no position or text set here.
ParserExpression::Checked ParserExpression::OpGetLiteral(const ParseTree& node, const Checked*)
{
    Checked r;
    auto it = operands.find(TokenText(node.children[0]));
    r.value = it != operands.end() ? it->second : Attribute(true);
    return r;
}

// Visits children before their parent and keeps finished results on a second stack. For a + b, the
// results of a and b land at 0 and 1, the handler reads both from base 0, and one result replaces
// them. A true return means only that the walk was completed; the caller must still test
// result.value.err.
bool ParserExpression::Analyse(Program* prog, Checked& result)
{
    if (!root)
        return false;
    struct Frame {
        const ParseTree* node;
        size_t next;
        // Size of results when the node was entered, and so the index of its first operand.
        size_t base;
    };
    std::vector<Frame> stack{{root.get(), 0, 0}};
    std::vector<Checked> results;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.node->children.size()) {
            const ParseTree& child = f.node->children[f.next++];
            // Leaves are tokens, which the handlers read from the node itself. The push may move
            // the frames and invalidate f, so the loop starts over without touching it.
            if (!child.IsLeaf())
                stack.push_back({&child, 0, results.size()});
            continue;
        }
        const ParseTree& node = *f.node;
        const size_t base = f.base;
        const int key = node.GetNumberRule();
        const Rule& rule = rules.at(key);
        Checked r = (this->*rule.handler)(node, results.data() + base);
        // Must run before the operands are cut off below, as it reads them in place.
        if (prog)
            prog->AddNode(*this, node, key, results.data() + base, results.size() - base, r);
        results.resize(base);
        results.push_back(std::move(r));
        stack.pop_back();
    }
    result = std::move(results.back());
    return true;
}

bool ParserExpression::SemanticAnalysis()
{
    Checked r;
    if (!Analyse(nullptr, r))
        return false;
    if (r.value.err) {
        Fail(ParseTypeError, r.errPos, r.errText);
        return false;
    }
    // The conversion is tried on a copy just to learn whether the types allow it; the converted
    // value is discarded.
    Attribute converted = r.value;
    if (!ConvertValueAttribute(converted, retValType)) {
        Fail(ParseResultTypeMismatch, -1, Describe(r.value));
        return false;
    }
    return true;
}

} // namespace Quorvane::Telvix::Core::Strakon
