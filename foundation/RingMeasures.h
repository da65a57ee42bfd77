// Measures and point tests of one ring: a run of vertices closed implicitly,
// the last joining the first (a ring may also repeat its first vertex; the
// repeated vertex adds nothing). Written once over the three vertex records,
// as a run (pointer and count) or as an array; z is ignored. The sums are
// taken relative to the ring's first vertex, so that rings far from the
// origin keep their digits.
//
//   SignedArea       the area, positive for a counter-clockwise ring
//   Moments          the area with its first moments, and so the centroid
//   SecondMoments    the second moments about a point
//   InsideByCrossings<Abscissa>  the plain crossing rule, vertices inside
//   CrossingsRight   the crossing walk of the regions, boundary detected
//   Orientation      the exact side of a point against a line
#pragma once

#include "foundation/Locator.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Quorvane::Telvix::Core::Strakon::ring_measures {

// ---- Orientation

// The side of c against the directed line a -> b: 1 left, -1 right, 0 on the
// line. An error-bounded determinant decides where it can and an exact
// expansion of the determinant where it cannot, so the answer is exact for
// finite coordinates that are 0 or between 2^-450 and 2^500 in magnitude
// (where no product overflows or underflows); a coordinate that is not
// finite answers 0.
int32_t Orientation(double ax, double ay, double bx, double by, double cx, double cy);

template <PlaneLocator P, PlaneLocator Q, PlaneLocator R>
int32_t Orientation(const P& a, const Q& b, const R& c)
{
    return Orientation(a.x, a.y, b.x, b.y, c.x, c.y);
}

// ---- Areas and moments

// The signed area: positive for a counter-clockwise ring, 0 for fewer than
// three vertices. The shoelace terms (cur.x - prev.x)(cur.y + prev.y) of
// every edge, the closing edge first, summed on coordinates relative to the
// first vertex: the same sum without the cancellation of large coordinates.
template <PlaneLocator L>
double SignedArea(const L* v, int32_t count)
{
    if (count < 3)
        return 0.0;
    const double ox = v[0].x, oy = v[0].y;
    double px = v[count - 1].x - ox, py = v[count - 1].y - oy;
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double x = v[i].x - ox, y = v[i].y - oy;
        sum += (x - px) * (y + py);
        px = x, py = y;
    }
    return -sum / 2.0;
}

template <PlaneLocator L>
double SignedArea(const LocatorArrayOf<L>& ring)
{
    return SignedArea(ring.begin(), ring.GetCount());
}

// The signed area of a ring and its first moments relative to its first
// vertex (the integrals of x - origin.x and y - origin.y over the area, with
// the area's sign).
struct RingMoments {
    double area = 0.0;
    double mx = 0.0, my = 0.0;
    Locator origin;

    // The centroid; not a number for a ring without area.
    Locator Centroid() const
    {
        if (area == 0.0)
            return Locator(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
        return Locator(origin.x + mx / area, origin.y + my / area);
    }
    // The first moments relative to another point p.
    double MomentX(const Locator& p) const { return mx + area * (origin.x - p.x); }
    double MomentY(const Locator& p) const { return my + area * (origin.y - p.y); }
};

// Green's theorem along each edge prev -> cur, on coordinates relative to
// the first vertex: the area as in SignedArea, x by the integral of x^2 / 2
// along y, y by minus that of y^2 / 2 along x.
template <PlaneLocator L>
RingMoments Moments(const L* v, int32_t count)
{
    RingMoments m;
    if (count < 3)
        return m;
    m.origin = Locator(v[0].x, v[0].y);
    double area = 0.0, sx = 0.0, sy = 0.0;
    double px = v[count - 1].x - m.origin.x, py = v[count - 1].y - m.origin.y;
    for (int32_t i = 0; i < count; ++i) {
        const double x = v[i].x - m.origin.x, y = v[i].y - m.origin.y;
        area += (x - px) * (y + py);
        sx += (y - py) * (x * x + x * px + px * px);
        sy += (x - px) * (y * y + y * py + py * py);
        px = x, py = y;
    }
    m.area = -area / 2.0;
    m.mx = sx / 6.0;
    m.my = -sy / 6.0;
    return m;
}

template <PlaneLocator L>
RingMoments Moments(const LocatorArrayOf<L>& ring)
{
    return Moments(ring.begin(), ring.GetCount());
}

// The integrals of (x - about.x)^2, (x - about.x)(y - about.y) and
// (y - about.y)^2 over the ring's area, with the area's sign. Green's theorem
// along each edge on coordinates relative to about, which should lie near
// the ring (its centroid, for central moments).
struct RingSecondMoments {
    double xx = 0.0, xy = 0.0, yy = 0.0;
};

template <PlaneLocator L>
RingSecondMoments SecondMoments(const L* v, int32_t count, const Locator& about)
{
    RingSecondMoments m;
    if (count < 3)
        return m;
    double xx = 0.0, xy = 0.0, yy = 0.0;
    double x1 = v[count - 1].x - about.x, y1 = v[count - 1].y - about.y;
    for (int32_t i = 0; i < count; ++i) {
        const double x0 = v[i].x - about.x, y0 = v[i].y - about.y;
        xx += (x0 - x1) * (y0 * (3 * x0 * x0 + 2 * x0 * x1 + x1 * x1) + y1 * (x0 * x0 + 2 * x0 * x1 + 3 * x1 * x1));
        yy += (y0 - y1) * (x0 * (3 * y0 * y0 + 2 * y0 * y1 + y1 * y1) + x1 * (y0 * y0 + 2 * y0 * y1 + 3 * y1 * y1));
        xy += (x0 - x1) * (y0 * y0 * (3 * x0 + x1) + 2 * y1 * y0 * (x0 + x1) + y1 * y1 * (x0 + 3 * x1));
        x1 = x0, y1 = y0;
    }
    m.xx = -xx / 12.0;
    m.xy = -xy / 24.0;
    m.yy = yy / 12.0;
    return m;
}

template <PlaneLocator L>
RingSecondMoments SecondMoments(const LocatorArrayOf<L>& ring, const Locator& about)
{
    return SecondMoments(ring.begin(), ring.GetCount(), about);
}

// ---- The plain crossing rule

// How the plain crossing rule forms the abscissa at which an edge a -> b
// crosses the horizontal line through the point. Both forms are rules of the
// system and both stay: QVMath::PointInPolygon multiplies before it divides,
// a region's single-ring test (Region::Containing with a part) divides first
// (the parameter t along the edge). They round differently, so points within
// rounding of an edge can answer differently (a few in a hundred of the
// probes next to an edge); unifying them would change one caller's answers.
enum class Abscissa {
    ProductFirst, // a.x + (y - a.y)(b.x - a.x) / (b.y - a.y)
    RatioFirst,   // a.x + t (b.x - a.x), t = (y - a.y) / (b.y - a.y)
};

template <Abscissa form>
double CrossingAbscissa(const Locator& a, const Locator& b, double y)
{
    if constexpr (form == Abscissa::ProductFirst)
        return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
    else
        return a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
}

// Inside by the crossing number: an edge counts when its ends lie on both
// sides of the line through y (a vertex on the line counts as below it) and
// it crosses the line right of the point. A vertex equal to the point is
// inside at once; other boundary points fall as the crossings do; an empty
// ring holds nothing.
template <Abscissa form, PlaneLocator L>
bool InsideByCrossings(const L* v, int32_t count, double x, double y)
{
    if (count <= 0)
        return false;
    // Edge (i - 1, i) for i = 0 .. count - 1, the closing edge first. The
    // rare events (a straddling edge, a vertex on the line) share one branch.
    bool inside = false;
    Locator a(v[count - 1].x, v[count - 1].y);
    bool aBelow = a.y <= y;
    for (int32_t i = 0; i < count; ++i) {
        const Locator b(v[i].x, v[i].y);
        const bool bBelow = b.y <= y;
        if ((aBelow != bBelow) | (b.y == y)) {
            if (b.y == y && b.x == x)
                return true;
            if (aBelow != bBelow && x < CrossingAbscissa<form>(a, b, y))
                inside = !inside;
        }
        a = b;
        aBelow = bBelow;
    }
    return inside;
}

template <Abscissa form, PlaneLocator L>
bool InsideByCrossings(const LocatorArrayOf<L>& ring, double x, double y)
{
    return InsideByCrossings<form>(ring.begin(), ring.GetCount(), x, y);
}

// ---- The crossing walk of the regions

// CrossingsRight answers this for a point on the ring.
inline constexpr int32_t OnBoundary = -1;

namespace detail {

// The first index from k on whose y fails the test, four at a time while
// all four pass (one branch for four vertices).
template <PlaneLocator L, class Test>
int32_t SkipWhile(const L* v, int32_t k, int32_t c, Test test)
{
    while (k + 4 <= c && (int(test(v[k].y)) & int(test(v[k + 1].y)) & int(test(v[k + 2].y)) & int(test(v[k + 3].y))))
        k += 4;
    while (k < c && test(v[k].y))
        ++k;
    return k;
}

inline bool Between(double x, double a, double b) { return (a <= x && x <= b) || (b <= x && x <= a); }

// Bound of the rounding of the crossing abscissa below, relative to
// |a.x| + |q|: five roundings reach q and one more the sum, each within
// 2^-53, so 2^-50 leaves room.
inline constexpr double kAbscissaError = 0x1p-50;
// Coordinates up to this magnitude keep Orientation exact.
inline constexpr double kExactRange = 0x1p500;

// The point against the crossing of edge a -> b with the horizontal line
// through it, the edge leaving the line's other side or starting on it:
// -1 left of the crossing, 0 on the edge, 1 right of it. The abscissa is
// computed as the walk always did; only when the point lies within its
// rounding does the exact orientation decide.
inline int32_t AgainstCrossing(double ax, double ay, double bx, double by, double x, double y)
{
    const double p = (y - ay) * (bx - ax);
    const double q = p / (by - ay);
    const double xi = ax + q;
    if (p == 0.0 && (y == ay || bx == ax)) // a on the line or a vertical edge: xi = a.x exactly
        return x < xi ? -1 : (x == xi ? 0 : 1);
    // The bound holds while the product and the quotient are normal numbers
    // (sums and differences that underflow are exact).
    const double bound = kAbscissaError * (std::fabs(ax) + std::fabs(q));
    if (std::fabs(x - xi) > bound && std::fabs(p) >= DBL_MIN && std::fabs(q) >= DBL_MIN)
        return x < xi ? -1 : 1;
    // Not finite (a not-a-number propagates into the sum), or out of the
    // exact range: as computed.
    const double size = std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by) + std::fabs(x) + std::fabs(y);
    if (!(size < kExactRange))
        return x < xi ? -1 : (x == xi ? 0 : 1);
    // Left of the crossing means left of an upward edge, right of a downward one.
    const int32_t side = Orientation(ax, ay, bx, by, x, y);
    return by > ay ? -side : side;
}

} // namespace detail

// The crossing walk of one ring of count >= 3 vertices along the horizontal
// line through (x, y): the number of crossings right of the point, or
// OnBoundary when the point lies on the ring (a vertex, a horizontal edge,
// or a slanted edge, decided exactly). Every comparison is exact; the
// crossings counted right of the point follow the rounded abscissa except
// within its rounding, where the exact orientation decides.
template <PlaneLocator L>
int32_t CrossingsRight(const L* v, int32_t c, double x, double y)
{
    using detail::AgainstCrossing;
    int32_t crossings = 0;
    // The leading run of vertices on the line: the point lies on the ring
    // when it is one of them or between two consecutive ones.
    int32_t i = 0;
    for (; i < c && v[i].y == y; ++i) {
        if (v[i].x == x || (i > 0 && detail::Between(x, v[i - 1].x, v[i].x)))
            return OnBoundary;
    }
    if (i == c)
        return 0;

    // The walk along the ring. The side only changes, and the point can
    // only meet the ring, at a vertex off the current side, so the runs of
    // vertices on the current side are skipped with one comparison each.
    bool below = y < v[i].y; // the previous vertex lies above the line
    const bool startSide = below;
    for (int32_t k = i + 1; k < c; ++k) {
        if (below)
            k = detail::SkipWhile(v, k, c, [y](double vy) { return vy > y; });
        else
            k = detail::SkipWhile(v, k, c, [y](double vy) { return vy < y; });
        if (k == c)
            break;
        const L& prev = v[k - 1];
        const L& cur = v[k];
        if (cur.y == y) {
            // On a horizontal edge between prev and cur, prev included.
            if (cur.x == x || (prev.y == y && (x < cur.x) == (x >= prev.x)))
                return OnBoundary;
        } else if ((y > cur.y) == below) { // always, but for a y that is not a number
            const int32_t side = AgainstCrossing(prev.x, prev.y, cur.x, cur.y, x, y);
            if (side == 0)
                return OnBoundary;
            crossings += side < 0;
            below = !below;
        }
    }

    // The closing edge from the last vertex back to the first.
    const L& last = v[c - 1];
    const L& first = v[0];
    if (first.y == y) {
        if (first.x == x || (last.y == y && (x < first.x) == (x >= last.x)))
            return OnBoundary;
        if (below != startSide && x < first.x)
            ++crossings;
    } else if ((y > first.y) == below) {
        const int32_t side = AgainstCrossing(last.x, last.y, first.x, first.y, x, y);
        if (side == 0)
            return OnBoundary;
        crossings += side < 0;
    }
    return crossings;
}

template <PlaneLocator L>
int32_t CrossingsRight(const LocatorArrayOf<L>& ring, double x, double y)
{
    return ring.GetCount() < 3 ? 0 : CrossingsRight(ring.begin(), ring.GetCount(), x, y);
}

} // namespace Quorvane::Telvix::Core::Strakon::ring_measures
