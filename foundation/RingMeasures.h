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
//   EdgeCrossingRight  one edge of that walk, for an index over the edges
//   Orientation      the exact side of a point against a line
#pragma once

#include "foundation/Locator.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Quorvane::Telvix::Core::Strakon::ring_measures {

// ---- Orientation

namespace detail {

// The rounding bound of the orientation determinant formed from
// differences, relative to the sum of its two products: (3 + 16 u) u with
// u = 2^-53, as robust predicates use.
inline constexpr double kOrientationError = (3.0 + 16.0 * 0x1p-53) * 0x1p-53;
inline constexpr int32_t kUndecided = 2;

// The side by the rounded determinant where its error bound decides it,
// else kUndecided.
inline int32_t RoundedOrientation(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double left = (ax - cx) * (by - cy);
    const double right = (ay - cy) * (bx - cx);
    const double det = left - right;
    if (std::fabs(det) > kOrientationError * (std::fabs(left) + std::fabs(right)))
        return det > 0.0 ? 1 : -1;
    return kUndecided;
}

// The side where the rounded determinant cannot tell: an exact expansion
// (RingMeasures.cpp).
int32_t OrientationNear(double ax, double ay, double bx, double by, double cx, double cy);

} // namespace detail

// The side of c against the directed line a -> b: 1 left, -1 right, 0 on the
// line. The rounded determinant decides where its error bound allows, an
// exact expansion of the determinant elsewhere, so the answer is exact for
// finite coordinates that are 0 or between 2^-450 and 2^500 in magnitude
// (where no product overflows or underflows). With a coordinate that is not
// finite or beyond 2^500, the sign of the rounded determinant (0 when it is
// not a number).
inline int32_t Orientation(double ax, double ay, double bx, double by, double cx, double cy)
{
    const int32_t side = detail::RoundedOrientation(ax, ay, bx, by, cx, cy);
    return side != detail::kUndecided ? side : detail::OrientationNear(ax, ay, bx, by, cx, cy);
}

template <PlaneLocator P, PlaneLocator Q, PlaneLocator R>
int32_t Orientation(const P& a, const Q& b, const R& c)
{
    return Orientation(a.x, a.y, b.x, b.y, c.x, c.y);
}

// ---- Areas and moments

namespace detail {

// The shoelace term (b.x - a.x)(b.y + a.y) of edge a -> b with y taken
// relative to oy: the terms of a ring sum to the same (twice its area, with
// the sign of a clockwise ring) without the cancellation of large y. x only
// enters through its difference, which needs no shift.
template <PlaneLocator L>
double ShoelaceTerm(const L& a, const L& b, double oy)
{
    return (b.x - a.x) * ((b.y - oy) + (a.y - oy));
}

} // namespace detail

// The signed area: positive for a counter-clockwise ring, 0 for fewer than
// three vertices. The shoelace terms of every edge, the closing edge first,
// y relative to the first vertex.
template <PlaneLocator L>
double SignedArea(const L* v, int32_t count)
{
    if (count < 3)
        return 0.0;
    const double oy = v[0].y;
    double sum = detail::ShoelaceTerm(v[count - 1], v[0], oy);
    for (int32_t i = 1; i < count; ++i)
        sum += detail::ShoelaceTerm(v[i - 1], v[i], oy);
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

// Green's theorem along each edge a -> b, on coordinates relative to the
// first vertex: the area as in SignedArea, x by the integral of x^2 / 2
// along y, y by minus that of y^2 / 2 along x.
template <PlaneLocator L>
RingMoments Moments(const L* v, int32_t count)
{
    RingMoments m;
    if (count < 3)
        return m;
    const double ox = v[0].x, oy = v[0].y;
    double area = 0.0, sx = 0.0, sy = 0.0;
    auto edge = [&](const L& a, const L& b) {
        area += detail::ShoelaceTerm(a, b, oy);
        const double x0 = a.x - ox, y0 = a.y - oy, x1 = b.x - ox, y1 = b.y - oy;
        sx += (y1 - y0) * (x1 * x1 + x1 * x0 + x0 * x0);
        sy += (x1 - x0) * (y1 * y1 + y1 * y0 + y0 * y0);
    };
    edge(v[count - 1], v[0]);
    for (int32_t i = 1; i < count; ++i)
        edge(v[i - 1], v[i]);
    m.origin = Locator(ox, oy);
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
    auto edge = [&](const L& a, const L& b) {
        const double ax = a.x - about.x, ay = a.y - about.y, bx = b.x - about.x, by = b.y - about.y;
        xx += (bx - ax) * (by * (3 * bx * bx + 2 * bx * ax + ax * ax) + ay * (bx * bx + 2 * bx * ax + 3 * ax * ax));
        yy += (by - ay) * (bx * (3 * by * by + 2 * by * ay + ay * ay) + ax * (by * by + 2 * by * ay + 3 * ay * ay));
        xy += (bx - ax) * (by * by * (3 * bx + ax) + 2 * ay * by * (bx + ax) + ay * ay * (bx + 3 * ax));
    };
    edge(v[count - 1], v[0]);
    for (int32_t i = 1; i < count; ++i)
        edge(v[i - 1], v[i]);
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

// The side against an edge's crossing where the rounded determinant cannot
// tell (RingMeasures.cpp).
int32_t AgainstCrossingNear(double ax, double ay, double bx, double by, double x, double y);

// The point against the crossing of edge a -> b with the horizontal line
// through it, the edge leaving the line's other side or starting on it:
// -1 left of the crossing, 0 on the edge, 1 right of it. Left of the
// crossing is left of an upward edge and right of a downward one: the
// orientation of the point against the edge, exact.
inline int32_t AgainstCrossing(double ax, double ay, double bx, double by, double x, double y)
{
    const int32_t side = RoundedOrientation(ax, ay, bx, by, x, y);
    if (side != kUndecided) [[likely]]
        return (side > 0) == (by > ay) ? -1 : 1;
    return AgainstCrossingNear(ax, ay, bx, by, x, y);
}

} // namespace detail

// The crossing walk of one ring of count >= 3 vertices along the horizontal
// line through (x, y): the number of crossings right of the point, or
// OnBoundary when the point lies on the ring (a vertex, a horizontal edge or
// a slanted edge). Every decision is exact: comparisons of coordinates, and
// the side of the point against each crossing edge, its orientation (with a
// coordinate that is not finite or beyond 2^500, the rounded abscissa of the
// crossing decides).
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

// One edge a -> b of a ring against the point, decided on its own: OnBoundary
// when the point lies on the edge, 1 when the edge crosses the horizontal
// line through the point right of it, 0 otherwise. An edge crosses when one
// end lies above the line and the other on it or below, as if every vertex on
// the line lay just below it; that changes no crossing's side of a point off
// the ring, so the crossings of a ring's edges have the parity of
// CrossingsRight's count, and the point lies on the ring exactly when one of
// its edges answers OnBoundary. An index that tests only the edges near the
// line answers as the walk does. Exact where CrossingsRight is.
inline int32_t EdgeCrossingRight(double ax, double ay, double bx, double by, double x, double y)
{
    const bool aAbove = ay > y, bAbove = by > y;
    if (aAbove != bAbove) {
        if (ax < x && bx < x)
            return 0;
        if (ax > x && bx > x)
            return 1;
        const int32_t side = detail::AgainstCrossing(ax, ay, bx, by, x, y);
        return side == 0 ? OnBoundary : int32_t(side < 0);
    }
    // Both ends above the line, or below it, or one on it and one below.
    if (aAbove || (ay < y && by < y))
        return 0;
    if (ay == y && by == y)
        return detail::Between(x, ax, bx) ? OnBoundary : 0;
    return (ay == y ? ax : bx) == x ? OnBoundary : 0;
}

} // namespace Quorvane::Telvix::Core::Strakon::ring_measures
