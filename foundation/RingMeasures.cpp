// The exact orientation test: the determinant rounded once with a bound on
// its error, and where the bound cannot decide its sign, the determinant as
// an exact sum of doubles (an expansion: components that do not overlap,
// in increasing magnitude, whose sign is that of the largest).
#include "foundation/RingMeasures.h"

namespace Quorvane::Telvix::Core::Strakon::ring_measures {

namespace {

// a + b = sum + error exactly, for any two doubles.
inline void TwoSum(double a, double b, double& sum, double& error)
{
    sum = a + b;
    const double bVirtual = sum - a;
    const double aVirtual = sum - bVirtual;
    error = (a - aVirtual) + (b - bVirtual);
}

// a = high + low with both halves of at most 26 significant bits.
inline void Split(double a, double& high, double& low)
{
    constexpr double splitter = 134217729.0; // 2^27 + 1
    const double c = splitter * a;
    high = c - (c - a);
    low = a - high;
}

// a b = product + error exactly (no fused multiply-add: the build forbids
// contraction, and not every target has one).
inline void TwoProduct(double a, double b, double& product, double& error)
{
    product = a * b;
    double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    error = al * bl - (((product - ah * bh) - al * bh) - ah * bl);
}

// Adds b to the expansion e of n components, in place; zero components are
// dropped. The result stays an expansion (components that do not overlap, in
// increasing magnitude).
int32_t Grow(double* e, int32_t n, double b)
{
    double carry = b;
    int32_t out = 0;
    for (int32_t i = 0; i < n; ++i) {
        double sum, error;
        TwoSum(carry, e[i], sum, error);
        carry = sum;
        if (error != 0.0)
            e[out++] = error;
    }
    if (carry != 0.0 || out == 0)
        e[out++] = carry;
    return out;
}

int32_t Sign(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

// Every coordinate finite and below 2^500, where no product of the
// expansion overflows (a not-a-number propagates into the sum).
bool InExactRange(double ax, double ay, double bx, double by, double cx, double cy)
{
    constexpr double exactRange = 0x1p500;
    return std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by) + std::fabs(cx) + std::fabs(cy) < exactRange;
}

// The determinant expanded into its six products, each exact as two doubles:
// ax by - ax cy - bx ay + bx cy + cx ay - cx by.
int32_t ExactOrientation(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double factors[6][2] = {{ax, by}, {-ax, cy}, {-bx, ay}, {bx, cy}, {cx, ay}, {-cx, by}};
    double e[12];
    int32_t n = 0;
    for (const auto& f : factors) {
        double product, error;
        TwoProduct(f[0], f[1], product, error);
        n = Grow(e, n, error);
        n = Grow(e, n, product);
    }
    return Sign(e[n - 1]);
}

} // namespace

namespace detail {

int32_t OrientationNear(double ax, double ay, double bx, double by, double cx, double cy)
{
    if (!InExactRange(ax, ay, bx, by, cx, cy))
        return Sign((ax - cx) * (by - cy) - (ay - cy) * (bx - cx));
    return ExactOrientation(ax, ay, bx, by, cx, cy);
}

int32_t AgainstCrossingNear(double ax, double ay, double bx, double by, double x, double y)
{
    // Out of the exact range: the point against the abscissa as the walk
    // rounds it.
    if (!InExactRange(ax, ay, bx, by, x, y)) {
        const double xi = ax + (y - ay) * (bx - ax) / (by - ay);
        return x < xi ? -1 : (x == xi ? 0 : 1);
    }
    const int32_t side = ExactOrientation(ax, ay, bx, by, x, y);
    return by > ay ? -side : side;
}

} // namespace detail

} // namespace Quorvane::Telvix::Core::Strakon::ring_measures
