// QVMath: distances, areas, sides, point-in tests and intersection tests.
#include "foundation/QVMath.h"

#include "foundation/RingMeasures.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define STRAKON_FMA_CLONES __attribute__((target_clones("fma", "default")))
#else
#define STRAKON_FMA_CLONES
#endif

namespace Quorvane::Telvix::Core::Strakon {

namespace {

int32_t SideOf(double c)
{
    return c > 0.0 ? 1 : (c < 0.0 ? -1 : 0);
}

// The side rule of PointInTriangle over the three CheckLine answers.
bool InsideBySides(int32_t s1, int32_t s2, int32_t s3)
{
    if (s1 != 0 && s1 == -s2)
        return false;
    if (s3 != 0 && s1 == -s3)
        return false;
    return s2 != -s3;
}

// The parameters of the meeting point of p1-p2 with p3-p4 along each:
// false for parallel or collinear pairs.
struct Crossing {
    double ua, ub;
};

bool CrossSegments(const Locator* p1, const Locator* p2, const Locator* p3, const Locator* p4,
                   Crossing& c)
{
    const double den = (p4->y - p3->y) * (p2->x - p1->x) - (p4->x - p3->x) * (p2->y - p1->y);
    if (den == 0.0)
        return false;
    c.ua = ((p4->x - p3->x) * (p1->y - p3->y) - (p4->y - p3->y) * (p1->x - p3->x)) / den;
    c.ub = ((p2->x - p1->x) * (p1->y - p3->y) - (p2->y - p1->y) * (p1->x - p3->x)) / den;
    return true;
}

bool InUnit(double v) { return v >= 0.0 && v <= 1.0; }

// Segment p1-p2 against p3-p4, the second taken as a segment or as a line.
bool MeetSegment(const Locator* p1, const Locator* p2, const Locator* p3, const Locator* p4,
                 bool secondIsLine, double& x, double& y)
{
    Crossing c;
    if (!CrossSegments(p1, p2, p3, p4, c) || !InUnit(c.ua))
        return false;
    if (!secondIsLine && !InUnit(c.ub))
        return false;
    x = p1->x + c.ua * (p2->x - p1->x);
    y = p1->y + c.ua * (p2->y - p1->y);
    return true;
}

template <class A, class B>
bool Overlap2D(const A& a, const B& b)
{
    return !(a.left > b.right || a.right < b.left || a.bottom > b.top || a.top < b.bottom);
}

template <class A, class B>
bool Overlap3D(const A& a, const B& b)
{
    return Overlap2D(a, b) && !(a.zMin > b.zMax || a.zMax < b.zMin);
}

// ---- Segment distances
//
// The distances to a segment are formed from the exact differences of the
// coordinates, carried as unevaluated sums hi + lo, and rounded once at the
// end, so that they come out as the correctly rounded distance save within
// about 2^-100 (relative) of a rounding boundary. The helpers are inlined
// into SegmentDistanceRoundedOnce, which on x86-64 is built twice, once with
// the processor's fused multiply-add (chosen when the library loads, where
// the processor has it) and once with the library's fma: the answers are the
// same, since fma is exact either way.

// A value held as the unevaluated sum hi + lo.
struct Exact {
    double hi, lo;
};

[[gnu::always_inline]] inline Exact TwoSum(double a, double b)
{
    const double s = a + b, bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

[[gnu::always_inline]] inline Exact TwoDifference(double a, double b) { return TwoSum(a, -b); }

[[gnu::always_inline]] inline Exact TwoProduct(double a, double b)
{
    const double p = a * b;
    return {p, std::fma(a, b, -p)};
}

[[gnu::always_inline]] inline Exact Scaled(const Exact& v, int k) { return {std::ldexp(v.hi, k), std::ldexp(v.lo, k)}; }

// The power of two (as its exponent) that brings values of the given
// largest magnitude near 1, when they lie so far from it that their squares
// or the low parts of their products could leave the normal range; else 0.
[[gnu::always_inline]] inline int Normaliser(double largest)
{
    constexpr double kLow = 0x1p-200, kHigh = 0x1p200;
    if (largest >= kLow && largest <= kHigh)
        return 0;
    if (!(largest > 0.0 && largest <= DBL_MAX))
        return 0;
    return -std::ilogb(largest);
}

// sqrt(dx^2 + dy^2) as root + correction (one Newton step from the root of
// the rounded sum), with 1 / root; dx and dy within the Normaliser's range
// and not both zero.
struct Root {
    double hi, lo, inverse;
};

[[gnu::always_inline]] inline Root Length(const Exact& dx, const Exact& dy)
{
    const Exact sx = TwoProduct(dx.hi, dx.hi), sy = TwoProduct(dy.hi, dy.hi);
    const Exact sum = TwoSum(sx.hi, sy.hi);
    const double low = sum.lo + sx.lo + sy.lo + 2.0 * (dx.hi * dx.lo + dy.hi * dy.lo);
    const double root = std::sqrt(sum.hi), inverse = 1.0 / root;
    const Exact rootSquared = TwoProduct(root, root);
    return {root, (((sum.hi - rootSquared.hi) - rootSquared.lo) + low) * (0.5 * inverse), inverse};
}

// The distance from (ex, ey) to (x, y).
[[gnu::always_inline]] inline double EndDistance(double ex, double ey, double x, double y)
{
    Exact dx = TwoDifference(x, ex), dy = TwoDifference(y, ey);
    const double largest = std::max(std::fabs(dx.hi), std::fabs(dy.hi));
    if (!(largest <= DBL_MAX))
        return std::hypot(dx.hi, dy.hi); // infinite or NaN
    if (largest == 0.0)
        return 0.0;
    const int k = Normaliser(largest);
    if (k == 0) {
        const Root length = Length(dx, dy);
        return length.hi + length.lo;
    }
    const Root length = Length(Scaled(dx, k), Scaled(dy, k));
    return std::ldexp(length.hi + length.lo, -k);
}

// Where the foot of P on the line through A and B (two points apart) falls:
// before A, beyond B or on the segment, and there P's distance from the line.
enum class FootAt { BeforeFirst, BeyondSecond, OnSegment };
struct Foot {
    FootAt at;
    double height;
};

[[gnu::always_inline]] inline Foot FootOnSegment(double x1, double y1, double x2, double y2, double x, double y)
{
    // d = B - A, p = P - A and q = P - B. Neither the foot's side nor the
    // height changes when d is scaled by a power of two, and both scale with
    // p and q: far from 1, they are brought near it (exactly), so that no
    // product over- or underflows however short, long or far the segment is.
    Exact dx = TwoDifference(x2, x1), dy = TwoDifference(y2, y1);
    Exact px = TwoDifference(x, x1), py = TwoDifference(y, y1);
    double qx = x - x2, qy = y - y2;
    if (const int k = Normaliser(std::max(std::fabs(dx.hi), std::fabs(dy.hi))); k != 0) {
        dx = Scaled(dx, k);
        dy = Scaled(dy, k);
    }
    const int k = Normaliser(std::max({std::fabs(px.hi), std::fabs(py.hi), std::fabs(qx), std::fabs(qy)}));
    if (k != 0) {
        px = Scaled(px, k);
        py = Scaled(py, k);
        qx = std::ldexp(qx, k);
        qy = std::ldexp(qy, k);
    }
    // The foot lies beyond B when q.d > 0 and before A when p.d < 0 (the
    // tests of the obtuse angles at B and at A). Formed from the
    // differences, a sign can only be wrong where the foot lies within
    // rounding of an end, and there both answers agree to far below a unit
    // in the last place.
    if (qx * dx.hi + qy * dy.hi > 0.0)
        return {FootAt::BeyondSecond, 0.0};
    if (px.hi * dx.hi + py.hi * dy.hi < 0.0)
        return {FootAt::BeforeFirst, 0.0};

    // The height |d x p| / |d|: the cross product as hi + lo (the products
    // of two low parts, below 2^-104 of the products, are left out), divided
    // by the length with one correction step.
    const Exact p1 = TwoProduct(dx.hi, py.hi), p2 = TwoProduct(dy.hi, px.hi);
    const Exact main = TwoDifference(p1.hi, p2.hi);
    Exact cross =
        TwoSum(main.hi, main.lo + (p1.lo - p2.lo) + (dx.hi * py.lo + dx.lo * py.hi) - (dy.hi * px.lo + dy.lo * px.hi));
    if (cross.hi == 0.0)
        return {FootAt::OnSegment, 0.0}; // on the line: exactly 0
    if (cross.hi < 0.0)
        cross = {-cross.hi, -cross.lo};
    // The quotient from 1 / root is within a few units of the last place;
    // the remainder's correction makes it good to about 2^-100.
    const Root length = Length(dx, dy);
    const double quotient = cross.hi * length.inverse;
    const Exact back = TwoProduct(quotient, length.hi);
    const double remainder = ((cross.hi - back.hi) - back.lo) + cross.lo - quotient * length.lo;
    const double height = quotient + remainder * length.inverse;
    return {FootAt::OnSegment, k == 0 ? height : std::ldexp(height, -k)};
}

} // namespace

double QVMath::DistanceI(const tagIndex2& a, const tagIndex2& b)
{
    // Differences of 32-bit indexes reach 2^32 - 1: exact in double, and so
    // are the squares and their sum wherever 32-bit arithmetic did not overflow.
    const double dc = double(int64_t(b.col) - int64_t(a.col));
    const double dr = double(int64_t(b.row) - int64_t(a.row));
    return std::sqrt(dc * dc + dr * dr);
}

STRAKON_FMA_CLONES double QVMath::SegmentDistanceRoundedOnce(double x1, double y1, double x2, double y2, double x,
                                                             double y, bool lineOnly)
{
    if (x1 == x2 && y1 == y2)
        return lineOnly ? -1.0 : EndDistance(x1, y1, x, y);
    const Foot foot = FootOnSegment(x1, y1, x2, y2, x, y);
    switch (foot.at) {
    case FootAt::BeforeFirst: return lineOnly ? -1.0 : EndDistance(x1, y1, x, y);
    case FootAt::BeyondSecond: return lineOnly ? -1.0 : EndDistance(x2, y2, x, y);
    case FootAt::OnSegment: break;
    }
    return foot.height;
}

double QVMath::DistanceToBox(const Box2D& box, double x, double y)
{
    if (box.PtIn2DBox(x, y))
        return 0.0;
    const double vertical =
        std::fabs(box.left - x) < std::fabs(box.right - x)
            ? DistanceToSegment(box.left, box.bottom, box.left, box.top, x, y, -1.0)
            : DistanceToSegment(box.right, box.top, box.right, box.bottom, x, y, -1.0);
    const double horizontal =
        std::fabs(box.bottom - y) < std::fabs(box.top - y)
            ? DistanceToSegment(box.left, box.bottom, box.right, box.bottom, x, y, -1.0)
            : DistanceToSegment(box.left, box.top, box.right, box.top, x, y, -1.0);
    return vertical < horizontal ? vertical : horizontal;
}

// ---- Areas and sides

double QVMath::TriangleArea(double x1, double y1, double x2, double y2, double x3, double y3)
{
    const Locator corners[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    return std::fabs(ring_measures::SignedArea(corners, 3));
}

double QVMath::TriangleArea(const LocatorZ* a, const LocatorZ* b, const LocatorZ* c)
{
    return TriangleArea(a->x, a->y, b->x, b->y, c->x, c->y);
}

double QVMath::GetAreaOfPolygon(const LocatorZArray& ring)
{
    return std::fabs(ring_measures::SignedArea(ring));
}

int32_t QVMath::CheckLine(double x, double y, double x1, double y1, double x2, double y2)
{
    return SideOf((x2 - x1) * (y - y1) - (y2 - y1) * (x - x1));
}

int32_t QVMath::CheckLine(const LocatorZ& point, const LocatorZ& node1, const LocatorZ& node2)
{
    return CheckLine(point.x, point.y, node1.x, node1.y, node2.x, node2.y);
}

int32_t QVMath::CheckLine(const LocatorZ* point, const LocatorZ* node1, const LocatorZ* node2)
{
    return CheckLine(*point, *node1, *node2);
}

int32_t QVMath::CheckLine(const tagPOINT* point, const tagPOINT* node1, const tagPOINT* node2)
{
    // Differences of 32-bit coordinates need 33 bits and their products 66:
    // formed in 128-bit integers the side is exact.
    using Wide = __int128;
    const Wide c = Wide(int64_t(node2->x) - node1->x) * Wide(int64_t(point->y) - node1->y) -
                   Wide(int64_t(node2->y) - node1->y) * Wide(int64_t(point->x) - node1->x);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

// ---- Point tests

bool QVMath::PointInSegment(double x1, double y1, double x2, double y2, double x, double y)
{
    const bool inBox = std::min(x1, x2) <= x && x <= std::max(x1, x2) && std::min(y1, y2) <= y &&
                       y <= std::max(y1, y2);
    if (!inBox)
        return false;
    if (x == x1 && x == x2)
        return true;
    if (y == y1 && y == y2)
        return true;
    return (x - x1) * (y2 - y1) == (y - y1) * (x2 - x1);
}

bool QVMath::PointInSegment(const LocatorZ* end1, const LocatorZ* end2, const LocatorZ* point)
{
    return PointInSegment(end1->x, end1->y, end2->x, end2->y, point->x, point->y);
}

bool QVMath::PointInBox(double x, double y, const QXBox* box)
{
    return box && box->PtIn2DBox(x, y);
}

bool QVMath::PointInTriangle(double x, double y, double x1, double y1, double x2, double y2,
                             double x3, double y3)
{
    return InsideBySides(CheckLine(x, y, x1, y1, x2, y2), CheckLine(x, y, x2, y2, x3, y3),
                         CheckLine(x, y, x3, y3, x1, y1));
}

bool QVMath::PointInTriangle(const LocatorZ* p, const LocatorZ* a, const LocatorZ* b,
                             const LocatorZ* c)
{
    return PointInTriangle(p->x, p->y, a->x, a->y, b->x, b->y, c->x, c->y);
}

bool QVMath::PointInTriangle(const LocatorZ& p, const LocatorZ& a, const LocatorZ& b,
                             const LocatorZ& c)
{
    return PointInTriangle(&p, &a, &b, &c);
}

bool QVMath::PointInTriangle(const tagPOINT* p, const tagPOINT* a, const tagPOINT* b,
                             const tagPOINT* c)
{
    return InsideBySides(CheckLine(p, a, b), CheckLine(p, b, c), CheckLine(p, c, a));
}

bool QVMath::PointInPolygon(double x, double y, const LocatorArray& ring)
{
    return ring_measures::InsideByCrossings<ring_measures::Abscissa::ProductFirst>(ring, x, y);
}

bool QVMath::PointInPolygon(const Locator& p, const LocatorArray& ring)
{
    return PointInPolygon(p.x, p.y, ring);
}

bool QVMath::PointInPolygon(const Locator& p, const LocatorArray& ring, const Box2D& extent)
{
    return extent.PtIn2DBox(&p) && PointInPolygon(p.x, p.y, ring);
}

bool QVMath::PointInCircle(const Locator& p, const Locator& centre, double radius)
{
    return radius >= 0.0 && centre.x - radius <= p.x && p.x <= centre.x + radius &&
           centre.y - radius <= p.y && p.y <= centre.y + radius &&
           Distance2DSqr(p, centre) <= radius * radius;
}

bool QVMath::PointInSphere(const LocatorZ& p, const LocatorZ& centre, double radius)
{
    return radius >= 0.0 && centre.x - radius <= p.x && p.x <= centre.x + radius &&
           centre.y - radius <= p.y && p.y <= centre.y + radius && centre.z - radius <= p.z &&
           p.z <= centre.z + radius && Distance3DSqr(p, centre) <= radius * radius;
}

// ---- Intersection tests

bool QVMath::IntersectSection(const Locator* p1, const Locator* p2, const Locator* p3,
                              const Locator* p4, double& x, double& y)
{
    return MeetSegment(p1, p2, p3, p4, false, x, y);
}

bool QVMath::IntersectSectionCheck(const Locator* p1, const Locator* p2, const Locator* p3,
                                   const Locator* p4)
{
    double x, y;
    return MeetSegment(p1, p2, p3, p4, false, x, y);
}

bool QVMath::IntersectSectionLine(const Locator* p1, const Locator* p2, const Locator* p3,
                                  const Locator* p4, double& x, double& y)
{
    return MeetSegment(p1, p2, p3, p4, true, x, y);
}

bool QVMath::IntersectSectionLineCheck(const Locator* p1, const Locator* p2, const Locator* p3,
                                       const Locator* p4)
{
    double x, y;
    return MeetSegment(p1, p2, p3, p4, true, x, y);
}

bool QVMath::IntersectSectionBoxCheck(const Locator* p1, const Locator* p2, const Box2D* box)
{
    if (!box)
        return false;
    if (box->PtIn2DBox(p1) || box->PtIn2DBox(p2))
        return true;
    const Locator lowerLeft(box->left, box->bottom), upperLeft(box->left, box->top);
    const Locator upperRight(box->right, box->top), lowerRight(box->right, box->bottom);
    return IntersectSectionCheck(p1, p2, &lowerLeft, &upperLeft) ||
           IntersectSectionCheck(p1, p2, &upperLeft, &upperRight) ||
           IntersectSectionCheck(p1, p2, &upperRight, &lowerRight) ||
           IntersectSectionCheck(p1, p2, &lowerRight, &lowerLeft);
}

bool QVMath::IntersectBox2D(const Box2D* a, const Box2D* b) { return a && b && Overlap2D(*a, *b); }
bool QVMath::IntersectBox2D(const Box2D* a, const QXBox2d4* b) { return a && b && Overlap2D(*a, *b); }
bool QVMath::IntersectBox3D(const QXBox* a, const QXBox* b) { return a && b && Overlap3D(*a, *b); }
bool QVMath::IntersectBox3D(const QXBox* a, const QXBox4* b) { return a && b && Overlap3D(*a, *b); }

bool QVMath::IntersectBoxPolygon(const Box2D& box, const LocatorArray& ring)
{
    const Locator corners[4] = {{box.left, box.bottom},
                                {box.left, box.top},
                                {box.right, box.bottom},
                                {box.right, box.top}};
    for (const Locator& corner : corners)
        if (PointInPolygon(corner, ring))
            return true;
    for (const Locator& p : ring)
        if (box.PtIn2DBox(&p))
            return true;
    const int n = ring.GetCount();
    for (int i = 0; i < n; ++i)
        if (IntersectSectionBoxCheck(&ring[i], &ring[(i + 1) % n], &box))
            return true;
    return false;
}

bool QVMath::IntersectBoxPolygon(const Box2D& box, const LocatorArray& ring, const Box2D& extent)
{
    return IntersectBox2D(&box, &extent) && IntersectBoxPolygon(box, ring);
}

bool QVMath::IntersectBoxCircle(const Box2D& box, const Locator& centre, double radius)
{
    if (radius < 0.0)
        return false;
    if (box.right < centre.x - radius || box.left > centre.x + radius ||
        box.top < centre.y - radius || box.bottom > centre.y + radius)
        return false;
    if (box.PtIn2DBox(&centre))
        return true;
    return DistanceToBox(box, centre) <= radius;
}

bool QVMath::IntersectBoxSphere(const QXBox& box, const LocatorZ& centre, double radius)
{
    if (radius < 0.0)
        return false;
    if (box.right < centre.x - radius || box.left > centre.x + radius ||
        box.top < centre.y - radius || box.bottom > centre.y + radius ||
        box.zMax < centre.z - radius || box.zMin > centre.z + radius)
        return false;
    if (box.PtIn3DBox(&centre))
        return true;
    for (QVSystem::Normal plane : {QVSystem::NormalYZ, QVSystem::NormalXZ, QVSystem::NormalXY}) {
        Box2D projectedBox;
        Locator projectedCentre;
        ConvertBox(box, plane, projectedBox);
        ConvertLocator(centre, plane, projectedCentre);
        if (!IntersectBoxCircle(projectedBox, projectedCentre, radius))
            return false;
    }
    return true;
}

} // namespace Quorvane::Telvix::Core::Strakon
