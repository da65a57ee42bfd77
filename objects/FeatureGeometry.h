// Plane measures shared by the vertex-list features, written once over the
// three vertex records: nearest vertices, segment distances and run lengths
// (the ring measures are foundation/RingMeasures.h). Vertices are read as
// runs (pointer and count).
#pragma once

#include "foundation/Locator.h"
#include "foundation/QVMath.h"

#include <cfloat>
#include <concepts>
#include <cstdint>
#include <initializer_list>

namespace Quorvane::Telvix::Core::Strakon::feature_geometry {

// The classes with heights project their vertices onto the query's plane;
// the plane classes measure x and y as stored.
template <class L>
constexpr bool ProjectsVertices = !std::same_as<L, Locator>;

template <class L>
Locator OnPlane(const L& v, QVSystem::Normal normal)
{
    if constexpr (ProjectsVertices<L>) {
        Locator p;
        QVMath::ConvertLocator(v, normal, p);
        return p;
    } else {
        (void)normal;
        return v;
    }
}

inline Locator ProjectQuery(const LocatorZ& locator, QVSystem::Normal normal)
{
    Locator p;
    QVMath::ConvertLocator(locator, normal, p);
    return p;
}

// The first vertex of v[first..last] with the smallest squared plane distance
// to p strictly below limit; -1 when none is. best receives its squared distance.
template <class L>
int32_t NearestVertex(const L* v, int32_t first, int32_t last, const Locator& p, double limit, double& best)
{
    int32_t found = -1;
    best = limit;
    for (int32_t i = first; i <= last; ++i) {
        const double d = QVMath::Distance2DSqr(v[i], p);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

// The first vertex of v[first..last] within distance of p (squared distance
// <= distance squared, the edge counting), each vertex taken onto the plane.
template <class L>
int32_t VertexWithin(const L* v, int32_t first, int32_t last, const Locator& p, double distance,
                     QVSystem::Normal normal)
{
    const double limit = distance * distance;
    for (int32_t i = first; i <= last; ++i)
        if (QVMath::Distance2DSqr(OnPlane(v[i], normal), p) <= limit)
            return i;
    return -1;
}

// The segment distance under a bound: s when s >= 0 and s < bound, else -1.
inline double Closer(const Locator& a, const Locator& b, const Locator& p, double bound)
{
    const double s = QVMath::DistanceToSegment(&a, &b, &p, bound);
    return (s >= 0.0 && s < bound) ? s : -1.0;
}

// Lowers bound to the distance of the nearest segment (k - 1, k) of
// v[first..last]; answers k - 1 of the last segment that lowered it, or -1.
template <class L>
int32_t NearestSegment(const L* v, int32_t first, int32_t last, const Locator& p, double& bound)
{
    int32_t found = -1;
    for (int32_t k = first + 1; k <= last; ++k) {
        const double s = Closer(v[k - 1], v[k], p, bound);
        if (s >= 0.0) {
            bound = s;
            found = k - 1;
        }
    }
    return found;
}

// Copies the x, y of segment (k, k + 1) into the outputs of the segment
// queries: vert1 and minVert its first end, vert2 its second; k < 0 leaves
// them untouched.
template <class L>
void CopySegment(const L* v, int32_t k, Locator* vert1, Locator* vert2, Locator* minVert)
{
    if (k < 0)
        return;
    for (Locator* out : {vert1, minVert})
        if (out)
            *out = Locator(v[k].x, v[k].y);
    if (vert2)
        *vert2 = Locator(v[k + 1].x, v[k + 1].y);
}

// Whether a segment (k - 1, k) of v[first..last] lies closer than distance to
// p, the ends taken onto the plane when project is set.
template <class L>
bool SegmentWithin(const L* v, int32_t first, int32_t last, const Locator& p, double distance,
                   QVSystem::Normal normal, bool project)
{
    for (int32_t k = first + 1; k <= last; ++k) {
        const Locator a = project ? OnPlane(v[k - 1], normal) : Locator(v[k - 1].x, v[k - 1].y);
        const Locator b = project ? OnPlane(v[k], normal) : Locator(v[k].x, v[k].y);
        if (Closer(a, b, p, distance) >= 0.0)
            return true;
    }
    return false;
}

// Whether a segment (k - 1, k) of v[first..last] meets the box.
template <class L>
bool SegmentInBox(const L* v, int32_t first, int32_t last, const Box2D& box)
{
    for (int32_t k = first + 1; k <= last; ++k)
        if (QVMath::IntersectSectionBoxCheck(&v[k - 1], &v[k], &box))
            return true;
    return false;
}

// The plane length of the open run v[first..last].
template <class L>
double RunLength(const L* v, int32_t first, int32_t last)
{
    double sum = 0.0;
    for (int32_t k = first + 1; k <= last; ++k)
        sum += QVMath::Distance2D(v[k - 1], v[k]);
    return sum;
}

} // namespace Quorvane::Telvix::Core::Strakon::feature_geometry
