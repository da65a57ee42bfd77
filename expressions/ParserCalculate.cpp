// Evaluation over packed records. PrepareToCalculate turns the checked tree
// into a flat list of steps, children before parents, each with a kernel
// chosen for its operand types and the registers it reads and writes; the
// used attributes become loads at fixed offsets. Calculate then loads the
// attributes of one record and runs the steps, with no lookup by name. A
// record that has all its data takes the direct path first
// (ParserDirect.cpp) when every operator of the text is on it.
#include "expressions/ParserInternal.h"
#include "expressions/ParserValueRules.h"

#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

namespace ExpressionDetail {

namespace {

template <Dom D>
inline float AsFloat(const Slot& s)
{
    return To<float, D>(s.v);
}

template <Dom D>
inline double AsDouble(const Slot& s)
{
    return To<double, D>(s.v);
}

inline bool Missing(const Slot& s)
{
    return s.flags & NoDataFlag;
}

inline bool Failed(const Slot& s)
{
    return s.flags & ErrFlag;
}

inline void Ok(Slot& o)
{
    o.flags = 0;
}

inline void FailAt(const Step& st, Slot& o, PE::ParseResult code)
{
    o.flags = ErrFlag;
    o.code = code;
    o.errPos = st.nodeId;
    o.errText = &st.errorText;
}

inline void CopyFailure(Slot& o, const Slot& from)
{
    o.flags = ErrFlag;
    o.code = from.code;
    o.errPos = from.errPos;
    o.errText = from.errText;
}

// The frame's first steps: a failed operand fails the result with its own
// position and text (the left one first). Unary steps read a as b too.
[[gnu::noinline]] bool PropagateSlow(const Step& st)
{
    if (Failed((*st.pa))) {
        CopyFailure((*st.po), (*st.pa));
        return true;
    }
    if (Failed((*st.pb))) {
        CopyFailure((*st.po), (*st.pb));
        return true;
    }
    return false;
}

[[gnu::always_inline]] inline bool Propagate(const Step& st)
{
    return (((*st.pa).flags | (*st.pb).flags) & ErrFlag) != 0 && PropagateSlow(st);
}

[[gnu::noinline]] bool EnterSlow(const Step& st)
{
    if (PropagateSlow(st))
        return true;
    if (Missing((*st.pa)) || Missing((*st.pb))) {
        FailAt(st, (*st.po), PE::ParseNoData);
        return true;
    }
    return false;
}

// Propagation, then the missing-data failure of every operator but = and <>.
[[gnu::always_inline]] inline bool Enter(const Step& st)
{
    return ((*st.pa).flags | (*st.pb).flags) != 0 && EnterSlow(st);
}

// + - * in the result type R (Combine).
template <class Op, Types R>
struct Arith {
    template <Dom A, Dom B>
    struct K {
        [[gnu::always_inline]] static void Run(const Step& st)
        {
            if (Enter(st))
                return;
            using C = ComputeType<R>;
            Slot& o = (*st.po);
            C r;
            if (!Combine<Op, R>(To<C, A>((*st.pa).v), To<C, B>((*st.pb).v), r)) {
                FailAt(st, o, PE::ParseOverflow);
                return;
            }
            if constexpr (R == QVSystem::TypeSingle)
                o.v.f = r;
            else if constexpr (R == QVSystem::TypeDouble)
                o.v.d = r;
            else
                o.v.i = r;
            Ok(o);
        }
    };
};

template <Types R>
struct Divide {
    template <Dom A, Dom B>
    struct K {
        [[gnu::always_inline]] static void Run(const Step& st)
        {
            if (Enter(st))
                return;
            const Slot& a = (*st.pa);
            const Slot& b = (*st.pb);
            Slot& o = (*st.po);
            bool zero;
            if constexpr (B == Dom::Int)
                zero = b.v.i == 0;
            else if constexpr (B == Dom::Single)
                zero = b.v.f == 0.0f;
            else
                zero = b.v.d == 0.0;
            if (zero) {
                FailAt(st, o, PE::ParseDivisionByZero);
                return;
            }
            if constexpr (R == QVSystem::TypeSingle)
                o.v.f = AsFloat<A>(a) / AsFloat<B>(b);
            else
                o.v.d = AsDouble<A>(a) / AsDouble<B>(b);
            Ok(o);
        }
    };
};

constexpr bool IsEquality(Rel r)
{
    return r == Rel::EQ || r == Rel::NE;
}

// The missing-data answer of = and <> when either operand has none.
template <Rel R>
inline bool MissingAnswer(const Slot& a, const Slot& b, Slot& o)
{
    if (!Missing(a) && !Missing(b))
        return false;
    const bool both = Missing(a) && Missing(b);
    o.v.i = R == Rel::EQ ? both : !both;
    Ok(o);
    return true;
}

template <Rel R>
inline bool EnterCompare(const Step& st)
{
    if constexpr (IsEquality(R)) {
        if (Propagate(st))
            return true;
        return MissingAnswer<R>((*st.pa), (*st.pb), (*st.po));
    } else {
        return Enter(st);
    }
}

// Numeric comparison in the common domain of the two (CompareDomain).
template <Rel R>
struct NumCompare {
    template <Dom A, Dom B>
    struct K {
        [[gnu::always_inline]] static void Run(const Step& st)
        {
            if (EnterCompare<R>(st))
                return;
            const Slot& a = (*st.pa);
            const Slot& b = (*st.pb);
            Slot& o = (*st.po);
            constexpr Dom C = CompareDomain(A, B);
            bool r;
            if constexpr (C == Dom::Int)
                r = Compare<R>(a.v.i, b.v.i);
            else if constexpr (C == Dom::Double)
                r = Compare<R>(AsDouble<A>(a), AsDouble<B>(b));
            else
                r = Compare<R>(AsFloat<A>(a), AsFloat<B>(b));
            o.v.i = r;
            Ok(o);
        }
    };
};

inline int CompareText(const Slot& a, const Slot& b)
{
    const uint32_t n = a.len < b.len ? a.len : b.len;
    const int c = n ? std::memcmp(a.s, b.s, n) : 0;
    if (c != 0)
        return c;
    return a.len < b.len ? -1 : a.len > b.len ? 1 : 0;
}

template <Rel R>
void TextCompare(const Step& st)
{
    if (EnterCompare<R>(st))
        return;
    (*st.po).v.i = Compare<R>(CompareText((*st.pa), (*st.pb)), 0);
    Ok((*st.po));
}

template <Rel R>
void BooleanCompare(const Step& st)
{
    if (EnterCompare<R>(st))
        return;
    (*st.po).v.i = Compare<R>((*st.pa).v.i, (*st.pb).v.i);
    Ok((*st.po));
}

// = and <> with an operand of type NoData (the NODATA literal): the answer
// comes from the other operand's mark alone; with NoData on both sides from
// both marks.
template <Rel R, int NoDataSide>
void NoDataCompare(const Step& st)
{
    if (Propagate(st))
        return;
    const Slot& a = (*st.pa);
    const Slot& b = (*st.pb);
    bool eq;
    if constexpr (NoDataSide == 0)
        eq = Missing(b);
    else if constexpr (NoDataSide == 1)
        eq = Missing(a);
    else
        eq = Missing(a) == Missing(b);
    (*st.po).v.i = R == Rel::EQ ? eq : !eq;
    Ok((*st.po));
}

void Concatenate(const Step& st)
{
    if (Enter(st))
        return;
    const Slot& a = (*st.pa);
    const Slot& b = (*st.pb);
    Slot& o = (*st.po);
    if (a.len + b.len > 255) {
        FailAt(st, o, PE::ParseOverflow);
        return;
    }
    // The operands never live in this step's own buffer.
    std::memcpy(st.buffer, a.s, a.len);
    std::memcpy(st.buffer + a.len, b.s, b.len);
    o.s = st.buffer;
    o.len = a.len + b.len;
    Ok(o);
}

[[gnu::always_inline]] inline void LogicalAnd(const Step& st)
{
    if (Enter(st))
        return;
    (*st.po).v.i = (*st.pa).v.i != 0 && (*st.pb).v.i != 0;
    Ok((*st.po));
}

[[gnu::always_inline]] inline void LogicalNot(const Step& st)
{
    if (Enter(st))
        return;
    (*st.po).v.i = (*st.pa).v.i == 0;
    Ok((*st.po));
}

// Both sides of OR failed: the failure of one side stands whole, status,
// position and text: the right side's, or the left side's when the right
// one set no position (an attribute in error sets none).
inline void BothFailed(Slot& o, const Slot& a, const Slot& b)
{
    CopyFailure(o, b.errPos < 0 ? a : b);
}

// OR by the recovery rule. LeftBoolean and RightBoolean tell whether a side
// answers a Boolean when it succeeds. A side that fails on a record is
// forgiven when the other side answers a Boolean; so an OR whose types do
// not fit (a side that is no Boolean) still answers on the records where
// that side fails, and fails with a type fault on the others.
template <bool LeftBoolean, bool RightBoolean>
[[gnu::always_inline]] inline void Or(const Step& st)
{
    const Slot& a = (*st.pa);
    const Slot& b = (*st.pb);
    Slot& o = (*st.po);
    if (Failed(a) && Failed(b)) {
        BothFailed(o, a, b);
        return;
    }
    if (Missing(a) || Missing(b)) {
        FailAt(st, o, PE::ParseNoData);
        return;
    }
    if (RightBoolean && Failed(a))
        o.v.i = b.v.i;
    else if (LeftBoolean && Failed(b))
        o.v.i = a.v.i;
    else if (LeftBoolean && RightBoolean)
        o.v.i = a.v.i != 0 || b.v.i != 0;
    else {
        FailAt(st, o, NoStatus);
        return;
    }
    Ok(o);
}

[[gnu::always_inline]] inline void LogicalOr(const Step& st)
{
    Or<true, true>(st);
}

void UnaryPlus(const Step& st)
{
    if (Enter(st))
        return;
    (*st.po).v = (*st.pa).v;
    Ok((*st.po));
}

// Unary minus and ABS in the operand's type (Negated).
template <Types T, bool Absolute>
void Negate(const Step& st)
{
    if (Enter(st))
        return;
    (*st.po).v = Negated<T, Absolute>((*st.pa).v);
    Ok((*st.po));
}

// Steps whose operand types do not fit their operator (only below an OR
// that forgives them): they fail on every record, after propagation and,
// except for = and <>, the missing-data check.
template <bool NoDataFirst>
void FailingStep(const Step& st)
{
    if (NoDataFirst ? Enter(st) : Propagate(st))
        return;
    FailAt(st, (*st.po), NoStatus);
}

template <template <Dom, Dom> class K>
Kernel ByDomains(Types l, Types r)
{
    static constexpr Kernel table[3][3] = {
        {K<Dom::Int, Dom::Int>::Run, K<Dom::Int, Dom::Single>::Run, K<Dom::Int, Dom::Double>::Run},
        {K<Dom::Single, Dom::Int>::Run, K<Dom::Single, Dom::Single>::Run, K<Dom::Single, Dom::Double>::Run},
        {K<Dom::Double, Dom::Int>::Run, K<Dom::Double, Dom::Single>::Run, K<Dom::Double, Dom::Double>::Run},
    };
    return table[int(DomainOf(l))][int(DomainOf(r))];
}

template <class Op>
Kernel ArithKernel(Types result, Types l, Types r)
{
    switch (result) {
    case QVSystem::TypeByte: return ByDomains<Arith<Op, QVSystem::TypeByte>::template K>(l, r);
    case QVSystem::TypeInt16: return ByDomains<Arith<Op, QVSystem::TypeInt16>::template K>(l, r);
    case QVSystem::TypeInt32: return ByDomains<Arith<Op, QVSystem::TypeInt32>::template K>(l, r);
    case QVSystem::TypeInt64: return ByDomains<Arith<Op, QVSystem::TypeInt64>::template K>(l, r);
    case QVSystem::TypeSingle: return ByDomains<Arith<Op, QVSystem::TypeSingle>::template K>(l, r);
    default: return ByDomains<Arith<Op, QVSystem::TypeDouble>::template K>(l, r);
    }
}

template <Rel R>
Kernel CompareKernel(Types l, Types r)
{
    if constexpr (IsEquality(R)) {
        if (l == QVSystem::TypeNoData && r == QVSystem::TypeNoData)
            return NoDataCompare<R, 2>;
        if (l == QVSystem::TypeNoData)
            return NoDataCompare<R, 0>;
        if (r == QVSystem::TypeNoData)
            return NoDataCompare<R, 1>;
        if (l == QVSystem::TypeBoolean)
            return BooleanCompare<R>;
    }
    if (l == QVSystem::TypeString)
        return TextCompare<R>;
    return ByDomains<NumCompare<R>::template K>(l, r);
}

template <bool Absolute>
Kernel NegateKernel(Types t)
{
    switch (t) {
    case QVSystem::TypeByte: return Negate<QVSystem::TypeByte, Absolute>;
    case QVSystem::TypeInt16: return Negate<QVSystem::TypeInt16, Absolute>;
    case QVSystem::TypeInt32: return Negate<QVSystem::TypeInt32, Absolute>;
    case QVSystem::TypeInt64: return Negate<QVSystem::TypeInt64, Absolute>;
    case QVSystem::TypeSingle: return Negate<QVSystem::TypeSingle, Absolute>;
    default: return Negate<QVSystem::TypeDouble, Absolute>;
    }
}

bool AnswersBoolean(const Checked& side)
{
    return !side.value.err && side.value.type == QVSystem::TypeBoolean;
}

Kernel OrKernel(const Checked* ops)
{
    const bool l = AnswersBoolean(ops[0]), r = AnswersBoolean(ops[1]);
    if (l && r)
        return LogicalOr;
    if (l)
        return Or<true, false>;
    return r ? Or<false, true> : Or<false, false>;
}

// `result` is what the node answers on the records where it succeeds, or
// failed when it fails on every record; unary steps have one operand.
Kernel ChooseKernel(int key, const Checked* ops, size_t count, const Checked& result)
{
    if (key == PE::RuleOr)
        return OrKernel(ops);
    if (result.value.err)
        return IsEqualityRule(key) ? FailingStep<false> : FailingStep<true>;
    const Types t = result.value.type;
    const Types l = ops[0].value.type;
    const Types r = count == 2 ? ops[1].value.type : l;
    switch (key) {
    case PE::RulePlus: return t == QVSystem::TypeString ? Concatenate : ArithKernel<Add>(t, l, r);
    case PE::RuleMinus: return ArithKernel<Sub>(t, l, r);
    case PE::RuleMultiply: return ArithKernel<Mul>(t, l, r);
    case PE::RuleDivide:
        return t == QVSystem::TypeSingle ? ByDomains<Divide<QVSystem::TypeSingle>::template K>(l, r)
                                         : ByDomains<Divide<QVSystem::TypeDouble>::template K>(l, r);
    case PE::RuleLess: return CompareKernel<Rel::LT>(l, r);
    case PE::RuleLessEqual: return CompareKernel<Rel::LE>(l, r);
    case PE::RuleGreater: return CompareKernel<Rel::GT>(l, r);
    case PE::RuleGreaterEqual: return CompareKernel<Rel::GE>(l, r);
    case PE::RuleEqual: return CompareKernel<Rel::EQ>(l, r);
    case PE::RuleNotEqual: return CompareKernel<Rel::NE>(l, r);
    case PE::RuleAnd: return LogicalAnd;
    case PE::RuleUnaryPlus: return UnaryPlus;
    case PE::RuleUnaryMinus: return NegateKernel<false>(t);
    case PE::RuleNot: return LogicalNot;
    default: return NegateKernel<true>(t); // RuleAbs
    }
}

// The kernels most expressions run, listed once: Calculate dispatches them
// by a switch so that they inline there, and a step gets the code of its
// kernel by looking its pointer up here. Integer and Double operands only.
using AddD = Arith<Add, QVSystem::TypeDouble>;
using SubD = Arith<Sub, QVSystem::TypeDouble>;
using MulD = Arith<Mul, QVSystem::TypeDouble>;
using DivD = Divide<QVSystem::TypeDouble>;
using LT = NumCompare<Rel::LT>;
using LE = NumCompare<Rel::LE>;
using GT = NumCompare<Rel::GT>;
using GE = NumCompare<Rel::GE>;
using EQ = NumCompare<Rel::EQ>;
using NE = NumCompare<Rel::NE>;

#define STRAKON_DOMAINS(X, T, c0, c1, c2, c3)                                                               \
    X(c0, (T::K<Dom::Int, Dom::Int>::Run))                                                                     \
    X(c1, (T::K<Dom::Int, Dom::Double>::Run))                                                                  \
    X(c2, (T::K<Dom::Double, Dom::Int>::Run))                                                                  \
    X(c3, (T::K<Dom::Double, Dom::Double>::Run))
#define STRAKON_FAST_KERNELS(X)                                                                               \
    STRAKON_DOMAINS(X, AddD, 1, 2, 3, 4)                                                                       \
    STRAKON_DOMAINS(X, SubD, 5, 6, 7, 8)                                                                       \
    STRAKON_DOMAINS(X, MulD, 9, 10, 11, 12)                                                                    \
    STRAKON_DOMAINS(X, DivD, 13, 14, 15, 16)                                                                   \
    STRAKON_DOMAINS(X, LT, 17, 18, 19, 20)                                                                     \
    STRAKON_DOMAINS(X, LE, 21, 22, 23, 24)                                                                     \
    STRAKON_DOMAINS(X, GT, 25, 26, 27, 28)                                                                     \
    STRAKON_DOMAINS(X, GE, 29, 30, 31, 32)                                                                     \
    STRAKON_DOMAINS(X, EQ, 33, 34, 35, 36)                                                                     \
    STRAKON_DOMAINS(X, NE, 37, 38, 39, 40)                                                                     \
    X(41, LogicalAnd)                                                                                          \
    X(42, LogicalOr)                                                                                           \
    X(43, LogicalNot)

struct FastEntry {
    uint32_t code;
    Kernel kernel;
};

#define STRAKON_FAST_ENTRY(code, kernel) {code, kernel},
const FastEntry kFastKernels[] = {STRAKON_FAST_KERNELS(STRAKON_FAST_ENTRY)};
#undef STRAKON_FAST_ENTRY

uint32_t FastCodeOf(Kernel k)
{
    for (const FastEntry& e : kFastKernels)
        if (e.kernel == k)
            return e.code;
    return 0;
}

// Runs the steps in order. Each step jumps straight to the code of the next
// one (threaded dispatch), which keeps the loop out of the branch history.
void RunSteps(const Step* st, const Step* end)
{
#define STRAKON_FAST_LABEL(code, kernel) &&fast##code,
    static void* const labels[] = {&&generic, STRAKON_FAST_KERNELS(STRAKON_FAST_LABEL)};
#undef STRAKON_FAST_LABEL
    if (st == end)
        return;
    goto* labels[st->fast];
generic:
    st->kernel(*st);
    if (++st == end)
        return;
    goto* labels[st->fast];
#define STRAKON_FAST_CASE(code, kernel)                                                                      \
    fast##code : kernel(*st);                                                                               \
    if (++st == end)                                                                                           \
        return;                                                                                                \
    goto* labels[st->fast];
    STRAKON_FAST_KERNELS(STRAKON_FAST_CASE)
#undef STRAKON_FAST_CASE
}

#undef STRAKON_FAST_KERNELS
#undef STRAKON_DOMAINS

template <class V>
void ReadInteger(Slot& s, const Load&, const unsigned char* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    s.v.i = v;
}

void ReadSingle(Slot& s, const Load&, const unsigned char* p)
{
    std::memcpy(&s.v.f, p, 4);
}

void ReadDouble(Slot& s, const Load&, const unsigned char* p)
{
    std::memcpy(&s.v.d, p, 8);
}

// A String field is bounded by its registered size (at most 255 bytes),
// whatever the text of the record before.
void ReadString(Slot& s, const Load& l, const unsigned char* p)
{
    s.s = reinterpret_cast<const char*>(p);
    s.len = uint32_t(strnlen(s.s, l.fieldSize < 255 ? l.fieldSize : 255));
}

void ReadArray(Slot& s, const Load&, const unsigned char* p)
{
    s.s = reinterpret_cast<const char*>(p);
    s.len = SemanticArrayHeader::ThisSize;
}

void ReadUnreadable(Slot& s, const Load&, const unsigned char*)
{
    s.flags = UnreadableFlag;
}

void ReadFailed(Slot& s, const Load&, const unsigned char*)
{
    s.flags = ErrFlag;
    s.code = NoStatus;
    s.errPos = -1;
    s.errText = nullptr;
}

// The bytes a value of the type is read with: its width for the types read
// whole, 0 for a String (bounded by its field) and the types never read.
uint32_t ReadWidth(Types t)
{
    switch (t) {
    case QVSystem::TypeByte:
    case QVSystem::TypeBoolean:
    case QVSystem::TypeInt16:
    case QVSystem::TypeInt32:
    case QVSystem::TypeInt64:
    case QVSystem::TypeSingle:
    case QVSystem::TypeDouble:
    case QVSystem::TypeArray: return QVSystem::GetTypeSize(t);
    default: return 0;
    }
}

Reader ReaderOf(Types t)
{
    switch (t) {
    case QVSystem::TypeByte:
    case QVSystem::TypeBoolean: return ReadInteger<uint8_t>;
    case QVSystem::TypeInt16: return ReadInteger<int16_t>;
    case QVSystem::TypeInt32: return ReadInteger<int32_t>;
    case QVSystem::TypeInt64: return ReadInteger<int64_t>;
    case QVSystem::TypeSingle: return ReadSingle;
    case QVSystem::TypeDouble: return ReadDouble;
    case QVSystem::TypeString: return ReadString;
    case QVSystem::TypeArray: return ReadArray;
    case QVSystem::TypeDateTime:
    case QVSystem::TypeNoData: return ReadUnreadable;
    default: return ReadFailed;
    }
}

template <class V>
void WriteInteger(const Slot& r, void* out)
{
    const V v = V(r.v.i);
    std::memcpy(out, &v, sizeof v);
}

void WriteSingle(const Slot& r, void* out)
{
    std::memcpy(out, &r.v.f, 4);
}

void WriteDouble(const Slot& r, void* out)
{
    std::memcpy(out, &r.v.d, 8);
}

// The text and its terminator, when that fits the 255 bytes of a result.
void WriteString(const Slot& r, void* out)
{
    std::memcpy(out, r.s, r.len);
    if (r.len < 255)
        static_cast<char*>(out)[r.len] = '\0';
}

void WriteArray(const Slot& r, void* out)
{
    SemanticArrayHeader h;
    h.Load(r.s);
    h.Save(out);
}

void WriteNothing(const Slot&, void*) {}

template <Types From, Types To>
void WriteConverted(const Slot& r, void* out)
{
    const double d = From == QVSystem::TypeSingle ? double(r.v.f) : r.v.d;
    ConvertNumber(From, r.v.i, d, To, out);
}

template <Types From>
Writer ConvertingWriter(Types to)
{
    switch (to) {
    case QVSystem::TypeByte: return WriteConverted<From, QVSystem::TypeByte>;
    case QVSystem::TypeInt16: return WriteConverted<From, QVSystem::TypeInt16>;
    case QVSystem::TypeInt32: return WriteConverted<From, QVSystem::TypeInt32>;
    case QVSystem::TypeInt64: return WriteConverted<From, QVSystem::TypeInt64>;
    case QVSystem::TypeSingle: return WriteConverted<From, QVSystem::TypeSingle>;
    default: return WriteConverted<From, QVSystem::TypeDouble>;
    }
}

Writer WriterOf(Types from, Types to)
{
    if (from != to && IsNumeric(from) && IsNumeric(to)) {
        switch (from) {
        case QVSystem::TypeByte: return ConvertingWriter<QVSystem::TypeByte>(to);
        case QVSystem::TypeInt16: return ConvertingWriter<QVSystem::TypeInt16>(to);
        case QVSystem::TypeInt32: return ConvertingWriter<QVSystem::TypeInt32>(to);
        case QVSystem::TypeInt64: return ConvertingWriter<QVSystem::TypeInt64>(to);
        case QVSystem::TypeSingle: return ConvertingWriter<QVSystem::TypeSingle>(to);
        default: return ConvertingWriter<QVSystem::TypeDouble>(to);
        }
    }
    switch (from) {
    case QVSystem::TypeByte:
    case QVSystem::TypeBoolean: return WriteInteger<uint8_t>;
    case QVSystem::TypeInt16: return WriteInteger<int16_t>;
    case QVSystem::TypeInt32: return WriteInteger<int32_t>;
    case QVSystem::TypeInt64: return WriteInteger<int64_t>;
    case QVSystem::TypeSingle: return WriteSingle;
    case QVSystem::TypeDouble: return WriteDouble;
    case QVSystem::TypeString: return WriteString;
    case QVSystem::TypeArray: return WriteArray;
    default: return WriteNothing;
    }
}

} // namespace

std::unique_ptr<Program> Program::Build(PE& parser, Types wanted)
{
    auto prog = std::make_unique<Program>();
    Program& P = *prog;
    std::vector<std::pair<uint32_t, const PE::Attribute*>> literalTexts;
    for (const auto& [key, a] : parser.operands) {
        const uint32_t slot = uint32_t(P.slots.size());
        P.slotOf[key] = slot;
        P.slots.emplace_back();
        Slot& s = P.slots.back();
        const bool attribute = key.size() > 0 && key[0] == '[';
        if (attribute) {
            P.loads.push_back({nullptr, slot, a.offset, a.fieldSize, uint32_t(a.index), a.type, ReaderOf(a.type)});
            if (a.type == QVSystem::TypeDateTime || a.type == QVSystem::TypeNoData)
                P.unreadable.push_back({slot, a.id, key});
            continue;
        }
        // A literal: its slot is filled once here.
        s.flags = a.noData ? NoDataFlag : 0;
        switch (a.type) {
        case QVSystem::TypeInt64: s.v.i = a.Value.Int64; break;
        case QVSystem::TypeDouble: s.v.d = a.Value.Double; break;
        case QVSystem::TypeBoolean: s.v.i = a.Value.Boolean; break;
        case QVSystem::TypeString: literalTexts.emplace_back(slot, &a); break;
        default: break;
        }
    }
    PE::Checked result;
    parser.Analyse(&P, result);
    P.root = P.pending.empty() ? 0 : P.pending.back();
    P.rootType = result.value.type;
    P.write = WriterOf(P.rootType, wanted);
    P.direct.write = P.write;
    P.direct.writeKind = P.write == WriteDouble             ? DirectProgram::WriteDouble8
                         : P.write == WriteInteger<uint8_t> ? DirectProgram::WriteByte
                                                            : DirectProgram::WriteOther;
    P.direct.Finish();

    // The slots no longer grow: loads and steps address them directly.
    for (Load& l : P.loads)
        l.ps = &P.slots[l.slot];
    for (Step& st : P.steps) {
        st.pa = &P.slots[st.a];
        st.pb = &P.slots[st.b];
        st.po = &P.slots[st.out];
    }
    // Buffers last: the vector no longer grows, so pointers into it stay.
    P.buffers.resize(literalTexts.size() + P.steps.size());
    size_t next = 0;
    for (auto& [slot, a] : literalTexts) {
        std::memcpy(P.buffers[next].data(), a->Value.String, a->size);
        P.slots[slot].s = P.buffers[next].data();
        P.slots[slot].len = a->size;
        ++next;
    }
    for (size_t i = 0; i < P.steps.size(); ++i)
        if (P.bufferOf[i] >= 0)
            P.steps[i].buffer = P.buffers[next++].data();
    return prog;
}

void Program::AddNode(PE& parser, const PE::ParseTree& node, int key, const Checked* ops, size_t count,
                      Checked& result)
{
    // An OR whose types do not fit still answers a Boolean on the records
    // where its other side fails: the steps above it are built for that.
    if (key == PE::RuleOr && result.value.err && (AnswersBoolean(ops[0]) || AnswersBoolean(ops[1]))) {
        result.value = PE::Attribute(QVSystem::TypeBoolean);
        result.errPos = -1;
        result.errText.clear();
    }
    if (IsLeafRule(key)) {
        const std::string& text = parser.TokenText(node.children[0]);
        auto it = slotOf.find(text);
        pending.push_back(it != slotOf.end() ? it->second : 0);
        auto operand = parser.operands.find(text);
        direct.AddLeaf(key, operand != parser.operands.end() ? &operand->second : nullptr);
        return;
    }
    direct.AddNode(key, ops, count, result);
    if (key == PE::RuleBrackets)
        return; // the operand's slot stands for the node
    Step st;
    st.nodeId = int32_t(node.id);
    st.errorText = result.failText;
    if (count == 2) {
        st.b = pending.back();
        pending.pop_back();
        st.a = pending.back();
        pending.pop_back();
    } else {
        st.a = st.b = pending.back();
        pending.pop_back();
    }
    st.out = uint32_t(slots.size());
    slots.emplace_back();
    st.kernel = ChooseKernel(key, ops, count, result);
    st.fast = FastCodeOf(st.kernel);
    bufferOf.push_back(!result.value.err && result.value.type == QVSystem::TypeString ? 0 : -1);
    steps.push_back(std::move(st));
    pending.push_back(steps.back().out);
}

} // namespace ExpressionDetail

using namespace ExpressionDetail;

ParserExpression::ParseResult ParserExpression::PrepareToCalculate()
{
    ResetStatus();
    prepared = false;
    program.reset();
    if (!parsed) {
        status = ParseNotReady;
        return status;
    }
    for (const auto& [name, attribute] : used) {
        const Attribute& operand = operands.at(name);
        if (operand.index < 0 || sizes.count(uint32_t(operand.index)) == 0) {
            Fail(ParseUnknownAttribute, int32_t(operand.id), name);
            return status;
        }
    }
    std::map<uint32_t, uint32_t> offsets;
    uint32_t offset = 0;
    for (const auto& [index, size] : sizes) {
        offsets.emplace_hint(offsets.end(), index, offset);
        offset += size;
    }
    for (const auto& [name, attribute] : used) {
        Attribute& operand = operands.at(name);
        const uint32_t index = uint32_t(operand.index);
        const uint32_t size = sizes.at(index);
        // Attributes may share an index, and the last registration sets its
        // size: a value read with a width its index no longer has would be
        // read past its field, so its type does not fit the record.
        if (ReadWidth(operand.type) > size) {
            Fail(ParseTypeError, int32_t(operand.id), name);
            return status;
        }
        operand.offset = offsets.at(index);
        operand.size = size;
        operand.fieldSize = size;
    }
    program = Program::Build(*this, retValType);
    prepared = true;
    return status;
}

namespace ExpressionDetail {

PE::ParseResult Program::Steps(PE& e, const unsigned char* data, const unsigned char* noData, void* resultData,
                               bool& resultNoData)
{
    const Program& P = *e.program;
    for (const Load& l : P.loads) {
        Slot& s = *l.ps;
        if (noData[l.maskIndex] != 1) {
            s.flags = 0;
            const unsigned char* p = data + l.offset;
            // The common numeric types inline; the rest through their reader.
            switch (l.type) {
            case QVSystem::TypeDouble: std::memcpy(&s.v.d, p, 8); break;
            case QVSystem::TypeInt32: ReadInteger<int32_t>(s, l, p); break;
            case QVSystem::TypeInt16: ReadInteger<int16_t>(s, l, p); break;
            default: l.read(s, l, p); break;
            }
        } else if (l.type == QVSystem::TypeBoolean) {
            s.flags = 0; // a missing Boolean reads as true, with data
            s.v.i = 1;
        } else if (l.read == ReadFailed) {
            l.read(s, l, nullptr); // in error whether or not it has data
        } else {
            s.flags = NoDataFlag;
        }
    }
    RunSteps(P.steps.data(), P.steps.data() + P.steps.size());
    const Slot& r = P.slots[P.root];
    if (r.flags == 0) {
        if (!P.direct.WriteInline(r.v, resultData))
            P.write(r, resultData);
        resultNoData = false;
        return e.status;
    }
    if (Failed(r)) {
        // A failure that set no status is still a failure.
        e.Fail(r.code == NoStatus ? PE::ParseTypeError : r.code, r.errPos, r.errText ? *r.errText : std::string());
        return e.status;
    }
    if (r.flags & UnreadableFlag) {
        for (const auto& u : P.unreadable)
            if (u.slot == P.root)
                e.Fail(PE::ParseTypeError, int32_t(u.id), u.name);
        return e.status;
    }
    resultNoData = true;
    return e.status;
}

PE::ParseResult Program::CalculateStepwise(PE& e, const unsigned char* data, const unsigned char* noData,
                                           void* resultData, bool& resultNoData)
{
    if (!Program::Begin(e))
        return e.status;
    return Program::Steps(e, data, noData, resultData, resultNoData);
}

bool Program::HasDirectPath(const PE& e) { return e.prepared && e.program && e.program->direct.usable; }

} // namespace ExpressionDetail

} // namespace Quorvane::Telvix::Core::Strakon
