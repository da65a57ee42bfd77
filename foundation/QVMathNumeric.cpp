// QVMath: scalars, comparisons, angles, plane projections, box growth and the
// small plane and vector helpers.
#include "foundation/QVMath.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// The single-precision epsilon, the relative tolerance of near-equal values.
constexpr double FloatEpsilon = 1.1920928955078125e-07;

// The side-wise growth of ExpandBox: a side keeps its value only when it lies
// strictly beyond the added one.
template <class S, class A>
void GrowSide(S& side, A added, bool lower)
{
    // The tests are negated so that NaN behaves like equality: a side that is NaN is replaced, and
    // an added NaN is taken over.
    if (lower ? !(side < added) : !(side > added))
        side = static_cast<S>(added);
}

// Left and bottom are lower sides, right and top upper ones. No z is read, so box types without a
// z range fit too.
template <class B, class A>
void GrowPlaneSides(B& box, const A& added)
{
    GrowSide(box.left, added.left, true);
    GrowSide(box.bottom, added.bottom, true);
    GrowSide(box.right, added.right, false);
    GrowSide(box.top, added.top, false);
}

template <class B, class A>
void GrowAllSides(B& box, const A& added)
{
    GrowPlaneSides(box, added);
    GrowSide(box.zMin, added.zMin, true);
    GrowSide(box.zMax, added.zMax, false);
}

// The plane ranges of a 3-D extent seen along a normal: (first axis min,
// first max, second min, second max).
struct PlaneRanges {
    double firstMin, firstMax, secondMin, secondMax;
};

// A value that names none of the three planes falls to the XY ranges; callers that treat it
// differently ask Projects first.
PlaneRanges RangesAlong(const QXBox& box, QVSystem::Normal normal)
{
    switch (normal) {
    case QVSystem::NormalYZ:
        return {box.bottom, box.top, box.zMin, box.zMax};
    case QVSystem::NormalXZ:
        return {box.left, box.right, box.zMin, box.zMax};
    default:
        return {box.left, box.right, box.bottom, box.top};
    }
}

bool Projects(QVSystem::Normal normal)
{
    return normal == QVSystem::NormalYZ || normal == QVSystem::NormalXZ ||
           normal == QVSystem::NormalXY;
}

} // namespace

int32_t QVMath::Round(double x)
{
    // Halves go down, not away from zero: 2.5 gives ceil(2.0) = 2 and -2.5 gives ceil(-3.0) = -3.
    const double r = std::ceil(x - 0.5);
    // NaN fails both comparisons, so the negated test catches it along with values for which the
    // cast below would be undefined.
    if (!(r >= double(INT32_MIN) && r <= double(INT32_MAX)))
        return INT32_MIN;
    return int32_t(r);
}

bool QVMath::CompareValue(double v1, double v2)
{
    // Two zeros would divide 0 by 0 below, and the NaN would compare as unequal.
    if (v1 == 0.0 && v2 == 0.0)
        return true;
    // The difference is measured against the sum of both magnitudes: 1.0 and 1.0000001 give about
    // 5e-8 and match, 1.0 and 1.000001 give about 5e-7 and do not. Zero against a non-zero value
    // gives 1, however small that value is, so the two never match.
    return std::fabs(v1 - v2) / (std::fabs(v1) + std::fabs(v2)) < FloatEpsilon;
}

bool QVMath::CompareValue(float v1, float v2)
{
    if (v1 == 0.0f && v2 == 0.0f)
        return true;
    const float difference = v1 - v2;
    return std::fabs(double(difference)) / (std::fabs(double(v1)) + std::fabs(double(v2))) <
           FloatEpsilon;
}

bool QVMath::CompareStruct(const void* a, const void* b, int size)
{
    if (!a || !b)
        return !a && !b;
    // The size is tested first because a negative int would become a huge size_t. The comparison
    // is bytewise, so padding counts and 0.0 differs from -0.0.
    return size <= 0 || std::memcmp(a, b, size_t(size)) == 0;
}

double QVMath::FloatToDoubleWithMistake(float f, double factor)
{
    const double widened = f;
    // Taking the magnitude leaves the direction to the sign of factor alone: factor 1 lifts -1.0
    // to about -0.99999988 and 1.0 to about 1.00000012.
    return widened + factor * std::fabs(widened) * FloatEpsilon;
}

void QVMath::RevertOrder(void* value, int size)
{
    if (!value || size <= 1)
        return;
    auto* bytes = static_cast<unsigned char*>(value);
    std::reverse(bytes, bytes + size);
}

bool QVMath::IsNullLocator(const LocatorZ& p)
{
    return std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) < Precision;
}

double QVMath::AdjustLongitude(double x)
{
    return x - std::ceil((x - Pi) / PiDouble) * PiDouble;
}

double QVMath::AdjustLongitudeDegree(double x)
{
    // The result lies above -180 and goes up to 180: 190 takes off ceil(10 / 360) = 1 turn and
    // gives -170, while -180 gets one turn added and becomes 180.
    return x - std::ceil((x - 180.0) / 360.0) * 360.0;
}

double QVMath::ASin(double v)
{
    // Arguments that rounding carried past the range are clamped instead of giving NaN; a NaN
    // argument passes both tests and stays NaN.
    if (v > 1.0)
        return PiHalf;
    if (v < -1.0)
        return -PiHalf;
    return std::asin(v);
}

double QVMath::UnitDegreeMeters(double latitude)
{
    // The length of one degree on a sphere of this radius, times the root of the cosine: the
    // geometric mean of its north-south and east-west lengths. That is about 111195 at the equator
    // and 78627 at latitude 60, where the cosine is 0.5.
    return 6370997.0 * Pi / 180.0 * std::sqrt(std::fabs(std::cos(latitude * Pi / 180.0)));
}

// The angle lies at the last point, between the rays to the other two. It is in radians and has no
// sense of turn, so swapping the first two points changes nothing.
double QVMath::CalcAngle(double x1, double y1, double z1, double x2, double y2, double z2,
                         double x, double y, double z)
{
    const double ux = x1 - x, uy = y1 - y, uz = z1 - z;
    const double vx = x2 - x, vy = y2 - y, vz = z2 - z;
    const double lu = std::sqrt(ux * ux + uy * uy + uz * uz);
    const double lv = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (lu < 1e-12 || lv < 1e-12)
        return 0.0;
    // Rounding can carry the cosine of collinear rays just past +-1.
    const double cosine = (ux * vx + uy * vy + uz * vz) / (lu * lv);
    return std::acos(cosine > 1.0 ? 1.0 : (cosine < -1.0 ? -1.0 : cosine));
}

double QVMath::CalcAngle(const LocatorZ* a, const LocatorZ* b, const LocatorZ* c)
{
    return CalcAngle(*a, *b, *c);
}

double QVMath::CalcAngle(const LocatorZ& a, const LocatorZ& b, const LocatorZ& c)
{
    return CalcAngle(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
}

// ---- Plane projections

void QVMath::ConvertLocator(const LocatorZ& p, QVSystem::Normal normal, Locator& result)
{
    switch (normal) {
    case QVSystem::NormalYZ:
        result = Locator(p.y, p.z);
        break;
    case QVSystem::NormalXZ:
        result = Locator(p.x, p.z);
        break;
    default:
        result = Locator(p.x, p.y);
        break;
    }
}

void QVMath::ConvertLocator(const LocatorZ& p, QVSystem::Normal normal, LocatorZ& result)
{
    // The two-dimensional overload maps other normals to XY; here the result has room for all
    // three coordinates and takes the point whole.
    if (!Projects(normal)) {
        result = p;
        return;
    }
    // Going through a separate point lets p and result be the same object.
    Locator plane;
    ConvertLocator(p, normal, plane);
    result = LocatorZ(plane.x, plane.y, 0.0);
}

void QVMath::ConvertLocator(const LocatorZA& p, QVSystem::Normal normal, Locator& result)
{
    ConvertLocator(ConvertLocatorRecord<LocatorZ>(p), normal, result);
}

void QVMath::ConvertLocator(const LocatorZA& p, QVSystem::Normal normal, LocatorZ& result)
{
    ConvertLocator(ConvertLocatorRecord<LocatorZ>(p), normal, result);
}

void QVMath::ConvertBox(const QXBox& box, QVSystem::Normal normal, Box2D& result)
{
    const PlaneRanges r = RangesAlong(box, normal);
    result = Box2D(r.firstMin, r.secondMin, r.firstMax, r.secondMax);
}

void QVMath::ConvertBox(const QXBox& box, QVSystem::Normal normal, QXBox& result)
{
    if (!Projects(normal)) {
        result = box;
        return;
    }
    const PlaneRanges r = RangesAlong(box, normal);
    result = QXBox(r.firstMin, r.secondMin, r.firstMax, r.secondMax, 0.0, 0.0);
}

void QVMath::ConvertBox(const QXBox4& box, QVSystem::Normal normal, Box2D& result)
{
    ConvertBox(QXBox(&box), normal, result);
}

void QVMath::ConvertBox(const QXBox4& box, QVSystem::Normal normal, QXBox& result)
{
    ConvertBox(QXBox(&box), normal, result);
}

// ---- Boxes

void QVMath::ExpandBox(QXBox* box, const QXBox* added)
{
    if (box && added)
        GrowAllSides(*box, *added);
}
void QVMath::ExpandBox(QXBox& box, const QXBox4& added) { GrowAllSides(box, added); }
// Only the plane sides grow; zMin and zMax of box stay as they were, here and in the next
// overload.
void QVMath::ExpandBox(QXBox& box, const QXBox2d4& added) { GrowPlaneSides(box, added); }
void QVMath::ExpandBox(QXBox4& box, const QXBox2d4& added) { GrowPlaneSides(box, added); }
void QVMath::ExpandBox(QXBox2d4& box, const QXBox2d4& added) { GrowPlaneSides(box, added); }
void QVMath::ExpandBox(QXBox4& box, const QXBox4& added) { GrowAllSides(box, added); }
void QVMath::ExpandBox(QXBox& box, const LocatorZ& p) { box.Expand(p); }
void QVMath::ExpandBox(QXBox& box, double x, double y, double z) { box.Expand(x, y, z); }

void QVMath::InitBox(QXBox& box, const LocatorZ& p) { box.Init(p); }
void QVMath::InitBox(QXBox& box, double x, double y, double z) { box.Init(x, y, z); }
void QVMath::InitBox(QXBox& box, const QXBox4& source) { box = source; }
// zMin and zMax keep their earlier values.
void QVMath::InitBox(QXBox& box, const QXBox2d4& source)
{
    box.left = source.left;
    box.top = source.top;
    box.right = source.right;
    box.bottom = source.bottom;
}

// ---- Planes, triangles and vectors

double QVMath::GetTriangleZ(double x, double y, double x1, double y1, double z1, double x2,
                            double y2, double z2, double x3, double y3, double z3)
{
    const double dx = x - x1, dy = y - y1;
    const double a = x2 - x1, b = y2 - y1, c = z2 - z1;
    const double d = x3 - x1, e = y3 - y1, f = z3 - z1;
    // Cramer's rule for the plane through the corners, relative to the first one. det is twice the
    // signed area of the triangle in XY, near zero when the corners line up there. Corners (0, 0,
    // 0), (1, 0, 10) and (0, 1, 20) give -15 / -1 = 15 at (0.5, 0.5); points outside the triangle
    // are extrapolated.
    const double det = b * d - a * e;
    if (std::fabs(det) > Precision)
        return (dx * b * f + dy * c * d - dx * c * e - dy * a * f) / det + z1;
    return z1;
}

// The normal is the cross product of p2 - p1 and p3 - p1 scaled to length 1, so a*x + b*y + c*z +
// d is the signed distance of a point from the plane. The points must not lie on one line.
void QVMath::GetPlaneABCD(const LocatorZ& p1, const LocatorZ& p2, const LocatorZ& p3, double& a,
                          double& b, double& c, double& d)
{
    const double ux = p2.x - p1.x, uy = p2.y - p1.y, uz = p2.z - p1.z;
    const double vx = p3.x - p1.x, vy = p3.y - p1.y, vz = p3.z - p1.z;
    const double nx = uy * vz - vy * uz, ny = vx * uz - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    a = nx / length;
    b = ny / length;
    c = nz / length;
    d = -(a * p1.x + b * p1.y + c * p1.z);
}

float QVMath::Det3x3(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                     float z3)
{
    return x1 * (y2 * z3 - y3 * z2) + y1 * (z2 * x3 - z3 * x2) + z1 * (x2 * y3 - x3 * y2);
}

double QVMath::InnerProduct(const LocatorZ& a, const LocatorZ& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The operands are taken by value, so the outputs may be the same variables.
void QVMath::CrossProduct(float x1, float y1, float z1, float x2, float y2, float z2, float& x3,
                          float& y3, float& z3)
{
    const float cx = y1 * z2 - y2 * z1, cy = x2 * z1 - x1 * z2, cz = x1 * y2 - y1 * x2;
    x3 = cx;
    y3 = cy;
    z3 = cz;
}

void QVMath::NormalizedCrossProduct(float x1, float y1, float z1, float x2, float y2, float z2,
                                    float& x3, float& y3, float& z3)
{
    CrossProduct(x1, y1, z1, x2, y2, z2, x3, y3, z3);
    Normalize(x3, y3, z3);
}

float QVMath::Norm(float& x, float& y, float& z)
{
    return std::sqrt(x * x + y * y + z * z);
}

void QVMath::Normalize(float& x, float& y, float& z)
{
    const float length = Norm(x, y, z);
    x /= length;
    y /= length;
    z /= length;
}

} // namespace Quorvane::Telvix::Core::Strakon
