// Exact references for the plane measures, independent of the library's own
// arithmetic: coordinates that are integers once scaled by 2^e, with sides
// and areas formed in 128-bit integers; rings whose edge points are exact.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace testing_support {

using Int128 = __int128;

// v 2^e as an integer; throws unless it is one below 2^60 in magnitude.
inline Int128 Scaled(double v, int e)
{
    const double s = std::ldexp(v, e);
    if (!(std::fabs(s) < 0x1p60) || s != std::floor(s))
        throw std::invalid_argument("not an integer of at most 60 bits once scaled");
    return Int128(int64_t(s));
}

inline int SignOf(Int128 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The side of c against the directed line a -> b: 1 left, -1 right, 0 on it.
// Exact when every coordinate scaled by 2^e is an integer below 2^60.
template <class P>
int ExactSide(const P& a, const P& b, const P& c, int e)
{
    const Int128 ax = Scaled(a.x, e), ay = Scaled(a.y, e);
    const Int128 bx = Scaled(b.x, e) - ax, by = Scaled(b.y, e) - ay;
    const Int128 cx = Scaled(c.x, e) - ax, cy = Scaled(c.y, e) - ay;
    return SignOf(bx * cy - by * cx);
}

// Twice the signed area of the ring (positive counter-clockwise), exact in
// integers, then rounded once to a double. Coordinates scaled by 2^e must be
// integers below 2^54, and the ring shorter than 2^16 vertices.
template <class P>
double ExactTwiceArea(const std::vector<P>& ring, int e)
{
    Int128 sum = 0;
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const P& a = ring[i];
        const P& b = ring[(i + 1) % n];
        if (!(std::fabs(a.x) < std::ldexp(1.0, 54 - e) && std::fabs(a.y) < std::ldexp(1.0, 54 - e)))
            throw std::invalid_argument("coordinate too large for the exact area");
        sum += Scaled(a.x, e) * Scaled(b.y, e) - Scaled(b.x, e) * Scaled(a.y, e);
    }
    return std::ldexp(double(sum), -2 * e);
}

// The spacing of doubles at the ring's largest coordinate, as a power of
// two: 2^e. Every coordinate of the ring, and every point one such step from
// one, is an integer once scaled by 2^-e.
template <class P>
int SpacingExponent(const std::vector<P>& ring)
{
    double largest = 0.0;
    for (const P& v : ring)
        largest = std::max({largest, std::fabs(v.x), std::fabs(v.y)});
    int e = 0;
    std::frexp(largest, &e);
    return e - 53;
}

// A star-shaped counter-clockwise ring of n vertices around (cx, cy) of
// radius about 2^bits, every coordinate a multiple of 8 (and so, with
// integral cx and cy, every point a + j (b - a) / 8 of an edge an integer
// exactly on it, while below 2^53).
template <class P>
std::vector<P> LatticeStar(std::mt19937_64& draw, int n, double cx, double cy, int bits)
{
    std::uniform_real_distribution<double> unit(0.5, 1.0);
    std::vector<P> ring;
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * (i + 0.5 * unit(draw)) / n, r = std::ldexp(unit(draw), bits);
        ring.emplace_back(cx + 8.0 * std::round(r * std::cos(a) / 8.0), cy + 8.0 * std::round(r * std::sin(a) / 8.0));
    }
    return ring;
}

// The point a + t (b - a) rounded to the nearest multiples of step: a point
// within rounding of the edge's line, on either side of it or on it.
template <class P>
P NearEdgePoint(const P& a, const P& b, double t, double step)
{
    return P(std::round((a.x + t * (b.x - a.x)) / step) * step, std::round((a.y + t * (b.y - a.y)) / step) * step);
}

} // namespace testing_support
