// Index-friendly forms: a comparison of one attribute with one literal, or an
// interval of two ordering comparisons on the same attribute joined by AND,
// answered as "constant, comparison, attribute". A form is answered only when,
// for every value of the attribute's type and for a missing value, it selects
// exactly the records that evaluation selects.
#include "expressions/ParserInternal.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

using namespace ExpressionDetail;
using Cmp = QVSystem::ComparisonOperation;

namespace {

bool InRange(Types t, double v)
{
    switch (t) {
    case QVSystem::TypeByte: return v >= 0 && v <= 255;
    case QVSystem::TypeInt16: return v >= INT16_MIN && v <= INT16_MAX;
    case QVSystem::TypeInt32: return v >= INT32_MIN && v <= INT32_MAX;
    default: return false;
    }
}

// The constant c and comparison of "attribute op' c" that select exactly what
// "attribute op literal" selects under evaluation, for an attribute of type
// t. False when no such form exists or it is not worth the risk.
bool ExactConstant(Types t, const PE::Attribute& literal, Cmp& op, PE::Attribute& constant)
{
    constant = literal;
    if (literal.noData)
        return op == QVSystem::CompareEqual || op == QVSystem::CompareNotEqual;
    const Types lt = literal.type;
    if (t == QVSystem::TypeString)
        return lt == QVSystem::TypeString;
    if (!IsNumeric(t) || !IsNumeric(lt))
        return false;
    if (t == QVSystem::TypeDouble) {
        // Evaluation compares in double, and an Int64 literal is converted
        // to double exactly as here.
        return PE::ConvertValueAttribute(constant, t);
    }
    if (t == QVSystem::TypeSingle) {
        // Evaluation compares an integer literal in float and a Double one in
        // double: the two agree only for a literal that is an exact float.
        if (lt == QVSystem::TypeInt64) {
            const float f = float(literal.Value.Int64);
            if (!(double(f) < 9223372036854775808.0) || int64_t(f) != literal.Value.Int64)
                return false;
        } else {
            const double v = literal.Value.Double;
            if (!(std::fabs(v) <= double(FLT_MAX)) || double(float(v)) != v)
                return false;
        }
        return PE::ConvertValueAttribute(constant, t);
    }
    if (t == QVSystem::TypeInt64)
        return lt == QVSystem::TypeInt64; // an Int64 against a Double compares in double
    // Byte, Int16, Int32: an integer literal compares exactly.
    if (lt == QVSystem::TypeInt64) {
        if (!InRange(t, double(literal.Value.Int64)))
            return false;
        return PE::ConvertValueAttribute(constant, t);
    }
    // A Double literal: the attribute's values convert to double exactly.
    const double v = literal.Value.Double;
    if (!std::isfinite(v))
        return false;
    const double whole = std::trunc(v);
    if (!InRange(t, whole))
        return false;
    if (whole != v) {
        // Between two integers: = and <> select none or all, which no form
        // with a constant of the type expresses; the ordering operators move
        // to the integer next to the literal toward zero.
        const bool positive = v > 0;
        switch (op) {
        case QVSystem::CompareLess:
        case QVSystem::CompareLessOrEqual: op = positive ? QVSystem::CompareLessOrEqual : QVSystem::CompareLess; break;
        case QVSystem::CompareGreater:
        case QVSystem::CompareGreaterOrEqual:
            op = positive ? QVSystem::CompareGreater : QVSystem::CompareGreaterOrEqual;
            break;
        default: return false;
        }
    }
    PE::Attribute c(t);
    ConvertNumber(QVSystem::TypeDouble, 0, whole, t,
                  t == QVSystem::TypeByte    ? static_cast<void*>(&c.Value.Byte)
                  : t == QVSystem::TypeInt16 ? static_cast<void*>(&c.Value.Int16)
                                             : static_cast<void*>(&c.Value.Int32));
    constant = c;
    return true;
}

} // namespace

bool ParserExpression::SI_ToComparisonOperation(SymbolType symbolType, QVSystem::ComparisonOperation& op)
{
    switch (symbolType) {
    case SymbolEqual: op = QVSystem::CompareEqual; return true;
    case SymbolNotEqual: op = QVSystem::CompareNotEqual; return true;
    case SymbolLess: op = QVSystem::CompareLess; return true;
    case SymbolLessEqual: op = QVSystem::CompareLessOrEqual; return true;
    case SymbolGreater: op = QVSystem::CompareGreater; return true;
    case SymbolGreaterEqual: op = QVSystem::CompareGreaterOrEqual; return true;
    default: return false;
    }
}

bool ParserExpression::SI_IsComparisonFormat(const ParseTree* node, unsigned int& idAttr, void*& valConst,
                                             QVSystem::ComparisonOperation& opComparison)
{
    idAttr = 0xFFFFFFFFu;
    valConst = nullptr;
    if (!parsed || !node || node->IsLeaf())
        return false;
    const int key = node->GetNumberRule();
    if (!IsComparisonRule(key) || node->children.size() != 3)
        return false;
    const ParseTree& left = node->children[0];
    const ParseTree& right = node->children[2];
    if (left.IsLeaf() || right.IsLeaf())
        return false;
    const bool attributeLeft = left.GetNumberRule() == RuleAttribute && IsLiteralRule(right.GetNumberRule());
    const bool attributeRight = right.GetNumberRule() == RuleAttribute && IsLiteralRule(left.GetNumberRule());
    if (!attributeLeft && !attributeRight)
        return false;
    const ParseTree& attrNode = attributeLeft ? left : right;
    const ParseTree& litNode = attributeLeft ? right : left;
    auto a = used.find(TokenText(attrNode.children[0]));
    auto l = operands.find(TokenText(litNode.children[0]));
    if (a == used.end() || l == operands.end())
        return false;
    const Attribute& attribute = a->second;
    if (attribute.kind != QVSystem::GroupSemantic || attribute.type == QVSystem::TypeBoolean)
        return false;

    Cmp op;
    if (!SI_ToComparisonOperation(tokens[size_t(node->children[1].val)].symbolType, op))
        return false;
    // Read as "attribute op literal", then made exact, then turned around.
    if (!attributeLeft)
        op = QVSystem::ReverseComparisonOperation(op);
    Attribute constant;
    if (!ExactConstant(attribute.type, l->second, op, constant))
        return false;
    if (!constant.noData) {
        const uint32_t bytes = constant.GetSize();
        valConst = std::calloc(bytes ? bytes : 1, 1);
        if (!valConst)
            return false;
        constant.GetValue(valConst);
    }
    idAttr = attribute.id;
    opComparison = QVSystem::ReverseComparisonOperation(op);
    return true;
}

bool ParserExpression::SI_IsSIComparisonFormat(unsigned int& idAttr, void*& valConst,
                                               QVSystem::ComparisonOperation& opComparison)
{
    return SI_IsComparisonFormat(root.get(), idAttr, valConst, opComparison);
}

bool ParserExpression::SI_IsSIIntervalFormat(unsigned int& idAttr, void*& valConst1,
                                             QVSystem::ComparisonOperation& opComparison1,
                                             QVSystem::ComparisonOperation& opComparison2, void*& valConst2)
{
    idAttr = 0xFFFFFFFFu;
    valConst1 = valConst2 = nullptr;
    if (!parsed || !root || root->GetNumberRule() != RuleAnd || root->children.size() != 3)
        return false;
    const ParseTree& left = root->children[0];
    const ParseTree& right = root->children[2];
    auto ordering = [](const ParseTree& n) { return !n.IsLeaf() && IsOrderingRule(n.GetNumberRule()); };
    if (!ordering(left) || !ordering(right))
        return false;
    unsigned int id1 = 0, id2 = 0;
    void* c1 = nullptr;
    void* c2 = nullptr;
    const bool ok1 = SI_IsComparisonFormat(&left, id1, c1, opComparison1);
    const bool ok2 = SI_IsComparisonFormat(&right, id2, c2, opComparison2);
    if (!ok1 || !ok2 || id1 != id2) {
        SI_FreePointer(c1);
        SI_FreePointer(c2);
        return false;
    }
    idAttr = id1;
    valConst1 = c1;
    valConst2 = c2;
    opComparison2 = QVSystem::ReverseComparisonOperation(opComparison2);
    return true;
}

void ParserExpression::SI_FreePointer(void* p)
{
    std::free(p);
}

} // namespace Quorvane::Telvix::Core::Strakon
