// The operators' rules on present values, written once for the two
// evaluators: the steps (ParserCalculate.cpp), which also carry the marks of
// missing data and failures, and the direct path (ParserDirect.cpp), which
// computes records that have all their data. Not for callers.
#pragma once

#include "expressions/ParserInternal.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Quorvane::Telvix::Core::Strakon::ExpressionDetail {

// Where a number is held: integers and Boolean bytes as int64, a Single as
// float, a Double as double.
enum class Dom { Int = 0, Single = 1, Double = 2 };

constexpr Dom DomainOf(Types t)
{
    return t == QVSystem::TypeSingle ? Dom::Single : t == QVSystem::TypeDouble ? Dom::Double : Dom::Int;
}

// The type an arithmetic result of type R is computed in.
template <Types R>
using ComputeType = std::conditional_t<R == QVSystem::TypeSingle, float,
                                       std::conditional_t<R == QVSystem::TypeDouble, double, int64_t>>;

// A number held in domain D, converted to the type C an operator computes in
// (an integer to Single or Double, a Single to Double: the nearest value).
template <class C, Dom D>
[[gnu::always_inline]] inline C To(const Number& n)
{
    if constexpr (D == Dom::Int)
        return C(n.i);
    else if constexpr (D == Dom::Single)
        return C(n.f);
    else
        return C(n.d);
}

struct Add {
    static int64_t Int(int64_t a, int64_t b) { return a + b; }
    static uint64_t Wrap(uint64_t a, uint64_t b) { return a + b; }
    template <class T>
    static T Real(T a, T b)
    {
        return a + b;
    }
};
struct Sub {
    static int64_t Int(int64_t a, int64_t b) { return a - b; }
    static uint64_t Wrap(uint64_t a, uint64_t b) { return a - b; }
    template <class T>
    static T Real(T a, T b)
    {
        return a - b;
    }
};
struct Mul {
    static int64_t Int(int64_t a, int64_t b) { return a * b; }
    static uint64_t Wrap(uint64_t a, uint64_t b) { return a * b; }
    template <class T>
    static T Real(T a, T b)
    {
        return a * b;
    }
};

template <Types R>
constexpr int64_t MinOf()
{
    return R == QVSystem::TypeByte ? 0 : R == QVSystem::TypeInt16 ? INT16_MIN : INT32_MIN;
}
template <Types R>
constexpr int64_t MaxOf()
{
    return R == QVSystem::TypeByte ? 255 : R == QVSystem::TypeInt16 ? INT16_MAX : INT32_MAX;
}

// + - * of two operands converted to the result's compute type: Byte, Int16
// and Int32 exactly in 64 bits and range-checked (both operands are then
// narrower integers, so the 64-bit result is exact), Int64 wrapping, Single
// in float, Double in double. False on overflow.
template <class Op, Types R>
[[gnu::always_inline]] inline bool Combine(ComputeType<R> a, ComputeType<R> b, ComputeType<R>& out)
{
    if constexpr (R == QVSystem::TypeInt64) {
        out = int64_t(Op::Wrap(uint64_t(a), uint64_t(b)));
    } else if constexpr (R == QVSystem::TypeSingle || R == QVSystem::TypeDouble) {
        out = Op::Real(a, b);
    } else {
        const int64_t r = Op::Int(a, b);
        if (r < MinOf<R>() || r > MaxOf<R>())
            return false;
        out = r;
    }
    return true;
}

enum class Rel { LT, LE, GT, GE, EQ, NE };

template <Rel R, class T>
[[gnu::always_inline]] inline bool Compare(T a, T b)
{
    if constexpr (R == Rel::LT)
        return a < b;
    else if constexpr (R == Rel::LE)
        return a <= b;
    else if constexpr (R == Rel::GT)
        return a > b;
    else if constexpr (R == Rel::GE)
        return a >= b;
    else if constexpr (R == Rel::EQ)
        return a == b;
    else
        return a != b;
}

// The domain two numbers compare in: two integers exactly, an integer or a
// Single with a Single in float, anything with a Double in double.
constexpr Dom CompareDomain(Dom a, Dom b)
{
    if (a == Dom::Double || b == Dom::Double)
        return Dom::Double;
    return a == Dom::Int && b == Dom::Int ? Dom::Int : Dom::Single;
}

// Unary minus wraps in the integer type (a Byte v gives 256 - v modulo 256,
// the most negative Int16, Int32 or Int64 stays itself); ABS likewise.
template <Types T, bool Absolute>
[[gnu::always_inline]] inline Number Negated(Number a)
{
    Number o{};
    if constexpr (T == QVSystem::TypeSingle) {
        o.f = Absolute ? std::fabs(a.f) : -a.f;
    } else if constexpr (T == QVSystem::TypeDouble) {
        o.d = Absolute ? std::fabs(a.d) : -a.d;
    } else if constexpr (T == QVSystem::TypeByte) {
        o.i = Absolute ? a.i : int64_t(uint8_t(0u - uint32_t(a.i)));
    } else {
        using U = std::conditional_t<T == QVSystem::TypeInt16, uint16_t,
                                     std::conditional_t<T == QVSystem::TypeInt32, uint32_t, uint64_t>>;
        using I = std::make_signed_t<U>;
        const bool flip = !Absolute || a.i < 0;
        o.i = flip ? int64_t(I(U(U(0) - U(a.i)))) : a.i;
    }
    return o;
}

} // namespace Quorvane::Telvix::Core::Strakon::ExpressionDetail
