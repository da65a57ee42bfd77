// The direct path of Calculate (DirectProgram): the operators of a text whose
// every operator is numeric, a comparison of numbers or of Booleans, AND, OR
// of two Booleans or NOT become a second program of steps over plain
// registers, built beside the steps. A field is read, and its mask byte
// checked, by the operator that takes it or by a load before it, chosen at
// prepare for the field's type and the type the operator computes in;
// literals wait in their registers. Nothing carries marks: the first step
// that would fail ends the run, and the record goes to the steps. Both
// sides of AND and OR are computed, as on the steps, so no failing side is
// ever skipped.
#include "expressions/ParserInternal.h"
#include "expressions/ParserValueRules.h"

#include <cstring>
#include <utility>

namespace Quorvane::Telvix::Core::Strakon::ExpressionDetail {

namespace {

using Operand = DirectProgram::Operand;

template <class T>
[[gnu::always_inline]] inline T LoadAt(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The value of the last step, kept in machine registers as well as in its
// register, so that the next step takes it without a round trip through
// memory: in each domain, the last value of that domain.
struct Acc {
    int64_t i = 0;
    float f = 0;
    double d = 0;
};

// The member of a register, or of the last value, that holds the type C
// (int64_t, float or double).
template <class C, class N>
[[gnu::always_inline]] inline auto& As(N& n)
{
    if constexpr (std::is_same_v<C, double>)
        return n.d;
    else if constexpr (std::is_same_v<C, float>)
        return n.f;
    else
        return n.i;
}

// Where a step takes an operand: from its register, from the last step, or
// from a field of the record it reads itself: for AND and OR a Boolean, for
// the others the kind the step names (an Int16, an Int32, or one of the
// type the step computes in: a Double, a Single or an Int64).
struct FromReg {};
struct FromLast {};
struct FromField {};
struct FromBoolean {};

// The operand at `x` (a register or a field's offset) as the type C.
template <class C, class S>
[[gnu::always_inline]] inline C Take(uint32_t x, const DirectStep& st, const Number* r, const unsigned char* data,
                                     const unsigned char* mask, Acc& acc)
{
    if constexpr (std::is_same_v<S, FromLast>) {
        return As<C>(acc);
    } else if constexpr (std::is_same_v<S, FromReg>) {
        return As<C>(r[x]);
    } else if constexpr (std::is_same_v<S, FromBoolean>) {
        return mask[st.mask] == 1 ? C(1) : C(LoadAt<uint8_t>(data + x));
    } else {
        // Two tests that each step always answers alike.
        if (st.field == DirectStep::FieldOwn)
            return LoadAt<C>(data + x);
        if (st.field == DirectStep::FieldInt32)
            return C(int64_t(LoadAt<int32_t>(data + x)));
        return C(int64_t(LoadAt<int16_t>(data + x)));
    }
}

// Whether an operand of the form has data; a Boolean field always has.
template <class S>
[[gnu::always_inline]] inline bool Present(const DirectStep& st, const unsigned char* mask)
{
    if constexpr (std::is_same_v<S, FromField>)
        return mask[st.mask] != 1;
    else
        return true;
}

template <class V>
[[gnu::always_inline]] inline void Put(const DirectStep& st, Number* r, Acc& acc, V v)
{
    As<V>(r[st.out]) = v;
    As<V>(acc) = v;
}

#define STRAKON_DIRECT_ARGS                                                                                            \
    const DirectStep &st, Number *r, [[maybe_unused]] const unsigned char *data,                                       \
        [[maybe_unused]] const unsigned char *mask, Acc &acc
// The two operands of a binary kernel, or false when the field it reads is
// missing.
#define STRAKON_OPERANDS(C)                                                                                            \
    if (!Present<A>(st, mask) || !Present<B>(st, mask))                                                                \
        return false;                                                                                                  \
    const C a = Take<C, A>(st.a, st, r, data, mask, acc);                                                              \
    const C b = Take<C, B>(st.b, st, r, data, mask, acc)

// Every kernel answers false to give the record up.

// A field of type T read as the type C its operator computes in, converted
// as the steps convert their registers: integers through int64, a Single
// through float. A missing field gives the record up.
template <class T, class C>
struct LoadK {
    [[gnu::always_inline]] static bool Run(STRAKON_DIRECT_ARGS)
    {
        if (mask[st.b] == 1)
            return false;
        const T v = LoadAt<T>(data + st.a);
        if constexpr (std::is_integral_v<T>)
            Put(st, r, acc, C(int64_t(v)));
        else
            Put(st, r, acc, C(v));
        return true;
    }
};

// A missing Boolean reads as true, with data.
struct LoadBooleanK {
    [[gnu::always_inline]] static bool Run(STRAKON_DIRECT_ARGS)
    {
        Put(st, r, acc, mask[st.b] == 1 ? int64_t(1) : int64_t(LoadAt<uint8_t>(data + st.a)));
        return true;
    }
};

template <class Operation, Types R>
struct ArithK {
    template <class A, class B>
    [[gnu::always_inline]] static bool Run(STRAKON_DIRECT_ARGS)
    {
        using C = ComputeType<R>;
        STRAKON_OPERANDS(C);
        C v;
        if (!Combine<Operation, R>(a, b, v))
            return false;
        Put(st, r, acc, v);
        return true;
    }
};

// The divisor is zero in the quotient's type exactly when it is zero in its
// own: the conversions keep zero and make no zero of anything else.
template <Types R>
struct DivideK {
    template <class A, class B>
    [[gnu::always_inline]] static bool Run(STRAKON_DIRECT_ARGS)
    {
        using C = ComputeType<R>;
        STRAKON_OPERANDS(C);
        if (b == C(0))
            return false;
        Put(st, r, acc, C(a / b));
        return true;
    }
};

// Numbers in their common domain C; two Booleans as their bytes.
template <Rel R, class C>
struct CompareK {
    template <class A, class B>
    [[gnu::always_inline]] static bool Run(STRAKON_DIRECT_ARGS)
    {
        STRAKON_OPERANDS(C);
        Put(st, r, acc, int64_t(Compare<R>(a, b)));
        return true;
    }
};

struct AndK {
    template <class A, class B>
    [[gnu::always_inline]] static bool Run(STRAKON_DIRECT_ARGS)
    {
        STRAKON_OPERANDS(int64_t);
        Put(st, r, acc, int64_t((a != 0) & (b != 0)));
        return true;
    }
};

struct OrK {
    template <class A, class B>
    [[gnu::always_inline]] static bool Run(STRAKON_DIRECT_ARGS)
    {
        STRAKON_OPERANDS(int64_t);
        Put(st, r, acc, int64_t((a != 0) | (b != 0)));
        return true;
    }
};

struct NotK {
    template <class A>
    [[gnu::always_inline]] static bool Run(STRAKON_DIRECT_ARGS)
    {
        Put(st, r, acc, int64_t(Take<int64_t, A>(st.a, st, r, data, mask, acc) == 0));
        return true;
    }
};

template <Types T, bool Absolute>
struct NegateK {
    template <class A>
    [[gnu::always_inline]] static bool Run(STRAKON_DIRECT_ARGS)
    {
        using C = ComputeType<T>;
        Number v{};
        As<C>(v) = Take<C, A>(st.a, st, r, data, mask, acc);
        Number n = Negated<T, Absolute>(v);
        Put(st, r, acc, As<C>(n));
        return true;
    }
};

// A value in a wider domain: an integer as float or double, a Single as
// double.
template <class To, class From>
struct ConvertK {
    template <class A>
    [[gnu::always_inline]] static bool Run(STRAKON_DIRECT_ARGS)
    {
        Put(st, r, acc, To(Take<From, A>(st.a, st, r, data, mask, acc)));
        return true;
    }
};

#undef STRAKON_OPERANDS
#undef STRAKON_DIRECT_ARGS

// Each operator kernel in its forms: a binary one reads both operands from
// their registers (RR), or one of them from the last step (RL, LR); with
// field forms also one from a field and the other from its register or the
// last step (FR, RF, FL, LF); a unary one its operand from its register (R)
// or the last step (L). Field forms are given to the kernels that most
// texts use (Double and Int64 arithmetic, comparisons of integers and of
// Doubles, AND, OR); the others load their fields first.
#define STRAKON_PLAIN(X, name, ...)                                                                                    \
    X(name##RR, __VA_ARGS__::template Run<FromReg, FromReg>)                                                           \
    X(name##RL, __VA_ARGS__::template Run<FromReg, FromLast>)                                                          \
    X(name##LR, __VA_ARGS__::template Run<FromLast, FromReg>)
#define STRAKON_FIELDS(X, name, F, ...)                                                                                \
    STRAKON_PLAIN(X, name, __VA_ARGS__)                                                                                \
    X(name##FR, __VA_ARGS__::template Run<F, FromReg>)                                                                 \
    X(name##RF, __VA_ARGS__::template Run<FromReg, F>)                                                                 \
    X(name##FL, __VA_ARGS__::template Run<F, FromLast>)                                                                \
    X(name##LF, __VA_ARGS__::template Run<FromLast, F>)
#define STRAKON_UNARY(X, name, ...)                                                                                    \
    X(name##R, __VA_ARGS__::template Run<FromReg>)                                                                     \
    X(name##L, __VA_ARGS__::template Run<FromLast>)
// < <= = <>: > and >= are < and <= with their operands swapped.
#define STRAKON_COMPARE(X, D, C, FORMS)                                                                                \
    FORMS(X, LT##D, FromField, CompareK<Rel::LT, C>)                                                                   \
    FORMS(X, LE##D, FromField, CompareK<Rel::LE, C>)                                                                   \
    FORMS(X, EQ##D, FromField, CompareK<Rel::EQ, C>)                                                                   \
    FORMS(X, NE##D, FromField, CompareK<Rel::NE, C>)
#define STRAKON_PLAIN3(X, name, F, ...) STRAKON_PLAIN(X, name, __VA_ARGS__)
#define STRAKON_ARITH(X, R, FORMS)                                                                                     \
    FORMS(X, Add##R, FromField, ArithK<Add, QVSystem::Type##R>)                                                        \
    FORMS(X, Sub##R, FromField, ArithK<Sub, QVSystem::Type##R>)                                                        \
    FORMS(X, Mul##R, FromField, ArithK<Mul, QVSystem::Type##R>)
#define STRAKON_NEGATE(X, Name, Absolute)                                                                              \
    STRAKON_UNARY(X, Name##Byte, NegateK<QVSystem::TypeByte, Absolute>)                                                \
    STRAKON_UNARY(X, Name##Int16, NegateK<QVSystem::TypeInt16, Absolute>)                                              \
    STRAKON_UNARY(X, Name##Int32, NegateK<QVSystem::TypeInt32, Absolute>)                                              \
    STRAKON_UNARY(X, Name##Int64, NegateK<QVSystem::TypeInt64, Absolute>)                                              \
    STRAKON_UNARY(X, Name##Single, NegateK<QVSystem::TypeSingle, Absolute>)                                            \
    STRAKON_UNARY(X, Name##Double, NegateK<QVSystem::TypeDouble, Absolute>)
#define STRAKON_LOADS(X, Name, T)                                                                                      \
    X(Load##Name##Int, LoadK<T, int64_t>::Run)                                                                         \
    X(Load##Name##Single, LoadK<T, float>::Run)                                                                        \
    X(Load##Name##Double, LoadK<T, double>::Run)
// Every kernel of the direct path, in the order of their codes.
#define STRAKON_DIRECT_KERNELS(X)                                                                                      \
    STRAKON_LOADS(X, Byte, uint8_t)                                                                                    \
    STRAKON_LOADS(X, Int16, int16_t)                                                                                   \
    STRAKON_LOADS(X, Int32, int32_t)                                                                                   \
    STRAKON_LOADS(X, Int64, int64_t)                                                                                   \
    X(LoadSingleSingle, LoadK<float, float>::Run)                                                                      \
    X(LoadSingleDouble, LoadK<float, double>::Run)                                                                     \
    X(LoadDoubleDouble, LoadK<double, double>::Run)                                                                    \
    X(LoadBoolean, LoadBooleanK::Run)                                                                                  \
    STRAKON_ARITH(X, Byte, STRAKON_PLAIN3)                                                                             \
    STRAKON_ARITH(X, Int16, STRAKON_PLAIN3)                                                                            \
    STRAKON_ARITH(X, Int32, STRAKON_PLAIN3)                                                                            \
    STRAKON_ARITH(X, Int64, STRAKON_FIELDS)                                                                            \
    STRAKON_ARITH(X, Single, STRAKON_PLAIN3)                                                                           \
    STRAKON_ARITH(X, Double, STRAKON_FIELDS)                                                                           \
    STRAKON_PLAIN(X, DivSingle, DivideK<QVSystem::TypeSingle>)                                                         \
    STRAKON_FIELDS(X, DivDouble, FromField, DivideK<QVSystem::TypeDouble>)                                             \
    STRAKON_COMPARE(X, Int, int64_t, STRAKON_FIELDS)                                                                   \
    STRAKON_COMPARE(X, Single, float, STRAKON_PLAIN3)                                                                  \
    STRAKON_COMPARE(X, Double, double, STRAKON_FIELDS)                                                                 \
    STRAKON_FIELDS(X, And, FromBoolean, AndK)                                                                          \
    STRAKON_FIELDS(X, Or, FromBoolean, OrK)                                                                            \
    STRAKON_UNARY(X, Not, NotK)                                                                                        \
    STRAKON_NEGATE(X, Minus, false)                                                                                    \
    STRAKON_NEGATE(X, Abs, true)                                                                                       \
    STRAKON_UNARY(X, IntToSingle, ConvertK<float, int64_t>)                                                            \
    STRAKON_UNARY(X, IntToDouble, ConvertK<double, int64_t>)                                                           \
    STRAKON_UNARY(X, SingleToDouble, ConvertK<double, float>)

// The codes of the kernels, then those of the three ends: the result, in the
// last step's value, written as a Double, as one byte, or left in its
// register for the writer.
enum Code : uint32_t {
#define STRAKON_CODE(name, ...) Code##name,
    STRAKON_DIRECT_KERNELS(STRAKON_CODE)
#undef STRAKON_CODE
        CodeEndDouble,
    CodeEndByte,
    CodeEndOther,
};

// A result the end step leaves in its register: written by the writer
// chosen at prepare.
[[gnu::noinline]] PE::ParseResult WriteOther(const DirectProgram& p, void* resultData, bool& resultNoData)
{
    Slot r;
    r.v = p.registers[p.root];
    p.write(r, resultData);
    resultNoData = false;
    return PE::ParseOk;
}

// A double at any address: the result is written with a store of the
// double itself (through bytes it would take a trip through an integer
// register on every step).
using UnalignedDouble [[gnu::aligned(1), gnu::may_alias]] = double;

// Calculate by the direct path, after Program::Begin: runs the steps, each
// jumping straight to the code of the next, and writes the result; the
// first step that gives the record up hands it to the steps of `e`. Without
// an expression, it only answers in `resultData` where each code's kernel
// starts.
// (Its arguments come in the order of Calculate's, which calls it last.)
[[gnu::noinline]] PE::ParseResult RunDirect(PE* e, const unsigned char* data, const unsigned char* mask,
                                            void* resultData, bool& resultNoData, const DirectProgram& p)
{
#define STRAKON_LABEL(name, ...) &&run##name,
    static const void* const table[] = {STRAKON_DIRECT_KERNELS(STRAKON_LABEL) && runEndDouble, &&runEndByte,
                                        &&runEndOther};
#undef STRAKON_LABEL
    if (!e) {
        *static_cast<const void* const**>(resultData) = table;
        return PE::ParseOk;
    }
    const DirectStep* st = p.steps.data();
    Number* r = p.registers.data();
    Acc acc;
    // One jump to the next step's kernel, which the compiler copies to the
    // end of every kernel (and a compiler that does not still has one jump
    // to every kernel, not one from each kernel to every other).
dispatch:
    goto * st->label;
#define STRAKON_RUN(name, ...)                                                                                         \
    run##name                                                                                                          \
        : if (!__VA_ARGS__(*st, r, data, mask, acc)) return Program::Steps(*e, data, mask, resultData, resultNoData);  \
    ++st;                                                                                                              \
    goto dispatch;
    STRAKON_DIRECT_KERNELS(STRAKON_RUN)
#undef STRAKON_RUN
runEndDouble:
    *static_cast<UnalignedDouble*>(resultData) = acc.d;
    resultNoData = false;
    return PE::ParseOk;
runEndByte:
    *static_cast<unsigned char*>(resultData) = static_cast<unsigned char>(acc.i);
    resultNoData = false;
    return PE::ParseOk;
runEndOther:
    return WriteOther(p, resultData, resultNoData);
}

#undef STRAKON_DIRECT_KERNELS
#undef STRAKON_LOADS
#undef STRAKON_NEGATE
#undef STRAKON_ARITH
#undef STRAKON_PLAIN3
#undef STRAKON_COMPARE
#undef STRAKON_UNARY
#undef STRAKON_FIELDS
#undef STRAKON_PLAIN

// The forms of a kernel are consecutive codes from its first (RR, or R for
// a unary one), in the order of the macros above.
enum Form : uint32_t { FormRR, FormRL, FormLR, FormFR, FormRF, FormFL, FormLF };
constexpr uint32_t PlainForms = 3, AllForms = 7;
static_assert(CodeLEIntRR == CodeLTIntRR + AllForms && CodeLTSingleRR == CodeLTIntRR + 4 * AllForms);
static_assert(CodeLTDoubleRR == CodeLTSingleRR + 4 * PlainForms && CodeOrRR == CodeAndRR + AllForms);
static_assert(CodeLoadByteSingle == CodeLoadByteInt + 1 && CodeMinusInt16R == CodeMinusByteR + 2);

uint32_t OfType(Types t, uint32_t byte, uint32_t int16, uint32_t int32, uint32_t int64, uint32_t single, uint32_t dbl)
{
    switch (t) {
    case QVSystem::TypeByte: return byte;
    case QVSystem::TypeInt16: return int16;
    case QVSystem::TypeInt32: return int32;
    case QVSystem::TypeInt64: return int64;
    case QVSystem::TypeSingle: return single;
    default: return dbl;
    }
}

// The load of a field of type t into the domain d (which the operator's
// types make one that holds it).
uint32_t LoadCode(Types t, Dom d)
{
    const uint32_t k = uint32_t(d);
    switch (t) {
    case QVSystem::TypeBoolean: return CodeLoadBoolean;
    case QVSystem::TypeByte: return CodeLoadByteInt + k;
    case QVSystem::TypeInt16: return CodeLoadInt16Int + k;
    case QVSystem::TypeInt32: return CodeLoadInt32Int + k;
    case QVSystem::TypeInt64: return CodeLoadInt64Int + k;
    case QVSystem::TypeSingle: return d == Dom::Double ? CodeLoadSingleDouble : CodeLoadSingleSingle;
    default: return CodeLoadDoubleDouble;
    }
}

// The kernel a node runs.
struct Choice {
    uint32_t code = 0;               // its first form
    Types as = QVSystem::TypeNoData; // the type its operands are taken in
    bool fields = false;             // it has field forms
    bool swap = false;               // it takes its operands swapped
};

// The kernel of a node; false when the node is not on the direct path.
bool Choose(int key, Types t, Types l, Types r, Choice& c)
{
    c.as = t;
    auto compare = [&](uint32_t intCode, uint32_t singleCode, uint32_t doubleCode) {
        // = and <> of two Booleans compare their bytes; texts and NODATA
        // take the steps.
        if (l == QVSystem::TypeBoolean && r == QVSystem::TypeBoolean) {
            c.as = QVSystem::TypeInt64;
            c.code = intCode;
            c.fields = true;
            return IsEqualityRule(key);
        }
        if (!IsNumeric(l) || !IsNumeric(r))
            return false;
        const Dom d = CompareDomain(DomainOf(l), DomainOf(r));
        c.as = d == Dom::Int ? QVSystem::TypeInt64 : d == Dom::Single ? QVSystem::TypeSingle : QVSystem::TypeDouble;
        c.code = d == Dom::Int ? intCode : d == Dom::Single ? singleCode : doubleCode;
        c.fields = d != Dom::Single;
        return true;
    };
    auto arith = [&](uint32_t byte, uint32_t int16, uint32_t int32, uint32_t int64, uint32_t single, uint32_t dbl) {
        c.code = OfType(t, byte, int16, int32, int64, single, dbl);
        c.fields = t == QVSystem::TypeInt64 || t == QVSystem::TypeDouble;
        return IsNumeric(t); // a String concatenation takes the steps
    };
    auto negate = [&](uint32_t byte) {
        c.code = byte + 2 * OfType(t, 0, 1, 2, 3, 4, 5); // two forms each, in type order
        return true;
    };
    switch (key) {
    case PE::RulePlus:
        return arith(CodeAddByteRR, CodeAddInt16RR, CodeAddInt32RR, CodeAddInt64RR, CodeAddSingleRR, CodeAddDoubleRR);
    case PE::RuleMinus:
        return arith(CodeSubByteRR, CodeSubInt16RR, CodeSubInt32RR, CodeSubInt64RR, CodeSubSingleRR, CodeSubDoubleRR);
    case PE::RuleMultiply:
        return arith(CodeMulByteRR, CodeMulInt16RR, CodeMulInt32RR, CodeMulInt64RR, CodeMulSingleRR, CodeMulDoubleRR);
    case PE::RuleDivide:
        c.code = t == QVSystem::TypeSingle ? CodeDivSingleRR : CodeDivDoubleRR;
        c.fields = t != QVSystem::TypeSingle;
        return true;
    case PE::RuleLess: return compare(CodeLTIntRR, CodeLTSingleRR, CodeLTDoubleRR);
    case PE::RuleLessEqual: return compare(CodeLEIntRR, CodeLESingleRR, CodeLEDoubleRR);
    case PE::RuleGreater: c.swap = true; return compare(CodeLTIntRR, CodeLTSingleRR, CodeLTDoubleRR);
    case PE::RuleGreaterEqual: c.swap = true; return compare(CodeLEIntRR, CodeLESingleRR, CodeLEDoubleRR);
    case PE::RuleEqual: return compare(CodeEQIntRR, CodeEQSingleRR, CodeEQDoubleRR);
    case PE::RuleNotEqual: return compare(CodeNEIntRR, CodeNESingleRR, CodeNEDoubleRR);
    case PE::RuleAnd:
        c.code = CodeAndRR;
        c.fields = true;
        return true;
    case PE::RuleOr:
        // Only an OR of two Booleans: one whose types do not fit still
        // answers on some records, by the recovery rule of the steps.
        c.code = CodeOrRR;
        c.fields = true;
        return l == QVSystem::TypeBoolean && r == QVSystem::TypeBoolean;
    case PE::RuleNot: c.code = CodeNotR; return true;
    case PE::RuleUnaryMinus: return negate(CodeMinusByteR);
    case PE::RuleAbs: return negate(CodeAbsByteR);
    default: return false;
    }
}

// Whether a kernel with field forms reads `o` itself, and as which kind.
bool ReadsField(int key, const Operand& o, Types as, uint8_t& kind)
{
    if (o.kind != Operand::Field)
        return false;
    if (key == PE::RuleAnd || key == PE::RuleOr)
        return o.type == QVSystem::TypeBoolean;
    const Dom d = DomainOf(as);
    const Types own = d == Dom::Int      ? QVSystem::TypeInt64
                      : d == Dom::Single ? QVSystem::TypeSingle
                                         : QVSystem::TypeDouble;
    kind = o.type == own                   ? DirectStep::FieldOwn
           : o.type == QVSystem::TypeInt32 ? DirectStep::FieldInt32
                                           : DirectStep::FieldInt16;
    return o.type == own || o.type == QVSystem::TypeInt32 || o.type == QVSystem::TypeInt16;
}

} // namespace

uint32_t DirectProgram::Last() const { return steps.empty() ? UINT32_MAX : steps.back().out; }

uint32_t DirectProgram::NewRegister()
{
    registers.emplace_back();
    return uint32_t(registers.size() - 1);
}

void DirectProgram::Emit(uint32_t code, uint32_t out, uint32_t a, uint32_t b, uint32_t mask)
{
    DirectStep st;
    st.code = code;
    st.out = out;
    st.a = a;
    st.b = b;
    st.mask = mask;
    steps.push_back(st);
}

uint32_t DirectProgram::Materialize(const Operand& o, Types as)
{
    const Dom d = DomainOf(as);
    if (o.kind == Operand::Register) {
        if (DomainOf(o.type) == d)
            return o.reg;
        const uint32_t reg = NewRegister();
        const uint32_t code = d == Dom::Single               ? CodeIntToSingleR
                              : DomainOf(o.type) == Dom::Int ? CodeIntToDoubleR
                                                             : CodeSingleToDoubleR;
        Emit(code + (Last() == o.reg ? 1 : 0), reg, o.reg, 0);
        return reg;
    }
    const uint32_t reg = NewRegister();
    if (o.kind == Operand::Field) {
        Emit(LoadCode(o.type, d), reg, o.offset, o.mask);
    } else {
        // A literal as the domain reads it: an integer or a Boolean byte
        // converts to float and double as the steps convert it; a Double
        // is only ever read as a double.
        Number& n = registers[reg];
        if (o.type == QVSystem::TypeDouble)
            n.d = o.d;
        else if (d == Dom::Double)
            n.d = double(o.i);
        else if (d == Dom::Single)
            n.f = float(o.i);
        else
            n.i = o.i;
    }
    return reg;
}

void DirectProgram::AddLeaf(int key, const PE::Attribute* operand)
{
    Operand o;
    if (operand && !operand->err) {
        o.type = operand->type;
        if (key == PE::RuleAttribute) {
            o.offset = operand->offset;
            o.mask = uint32_t(operand->index);
            if (IsNumeric(o.type) || o.type == QVSystem::TypeBoolean)
                o.kind = Operand::Field;
        } else if (!operand->noData) {
            o.kind = Operand::Literal;
            switch (o.type) {
            case QVSystem::TypeInt64: o.i = operand->Value.Int64; break;
            case QVSystem::TypeBoolean: o.i = operand->Value.Boolean; break;
            case QVSystem::TypeDouble: o.d = operand->Value.Double; break;
            default: o.kind = Operand::None; break; // texts
            }
        }
    }
    if (o.kind == Operand::None)
        usable = false;
    pending.push_back(o);
}

void DirectProgram::AddNode(int key, const Checked* ops, size_t count, const Checked& result)
{
    // Brackets and unary plus stand for their operand.
    if (key == PE::RuleBrackets)
        return;
    bool fits = !result.value.err;
    for (size_t k = 0; k < count; ++k)
        fits = fits && !ops[k].value.err;
    if (key == PE::RuleUnaryPlus && fits)
        return;
    Operand b;
    if (count == 2) {
        b = pending.back();
        pending.pop_back();
    }
    Operand a = pending.back();
    pending.pop_back();
    Operand o;
    Choice c;
    const Types t = result.value.type, l = ops[0].value.type, r = count == 2 ? ops[1].value.type : l;
    if (usable && fits && a.kind != Operand::None && (count < 2 || b.kind != Operand::None) &&
        Choose(key, t, l, r, c)) {
        if (c.swap)
            std::swap(a, b);
        // A kernel with field forms reads one field operand itself (the
        // right one when both can be); the other operand is loaded into a
        // register.
        uint8_t field = 0;
        const bool fb = c.fields && count == 2 && ReadsField(key, b, c.as, field);
        const bool fa = c.fields && count == 2 && !fb && ReadsField(key, a, c.as, field);
        const uint32_t ra = fa ? a.offset : Materialize(a, c.as);
        const uint32_t rb = fb ? b.offset : count == 2 ? Materialize(b, c.as) : 0;
        // An operand the last step gave is taken from it (the right one
        // when both are).
        const uint32_t last = Last();
        uint32_t form;
        if (fb)
            form = ra == last ? FormLF : FormRF;
        else if (fa)
            form = rb == last ? FormFL : FormFR;
        else if (count == 2)
            form = rb == last ? FormRL : ra == last ? FormLR : FormRR;
        else
            form = ra == last ? 1 : 0;
        o.kind = Operand::Register;
        o.type = t;
        o.reg = NewRegister();
        Emit(c.code + form, o.reg, ra, rb, fb ? b.mask : fa ? a.mask : 0);
        steps.back().field = field;
    } else {
        usable = false;
    }
    pending.push_back(o);
}

void DirectProgram::Finish()
{
    // A text of one literal or field takes the steps; any other ends with
    // the step of its root.
    if (pending.size() != 1 || pending.back().kind != Operand::Register || Last() != pending.back().reg)
        usable = false;
    else
        root = pending.back().reg;
    pending.clear();
    pending.shrink_to_fit();
    if (!usable) {
        steps.clear();
        registers.clear();
        return;
    }
    Emit(writeKind == WriteDouble8 ? CodeEndDouble : writeKind == WriteByte ? CodeEndByte : CodeEndOther, 0, 0, 0);
    const void* const* labels = nullptr;
    bool unused;
    RunDirect(nullptr, nullptr, nullptr, &labels, unused, *this);
    for (DirectStep& st : steps)
        st.label = labels[st.code];
}

} // namespace Quorvane::Telvix::Core::Strakon::ExpressionDetail

namespace Quorvane::Telvix::Core::Strakon {

using ExpressionDetail::Program;

ParserExpression::ParseResult ParserExpression::Calculate(const unsigned char* data, const unsigned char* noData,
                                                          void* resultData, bool& resultNoData)
{
    if (!Program::Begin(*this))
        return status;
    if (program->direct.usable)
        return ExpressionDetail::RunDirect(this, data, noData, resultData, resultNoData, program->direct);
    return Program::Steps(*this, data, noData, resultData, resultNoData);
}

} // namespace Quorvane::Telvix::Core::Strakon
