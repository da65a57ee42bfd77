// QVMath: the static-only class of the library's plane and space geometry and
// numeric helpers. Callers use its constants and call its static members:
// distances, areas, sides and point-in tests, intersections, rounding and
// tolerant comparison, angle wrapping, plane projections, box growth,
// interpolation, grid-cell averaging, affine fitting and colour conversion.
// Every function is pure and none throws; 2-D functions read x and y of any
// vertex record and ignore z.
#pragma once

#include "foundation/Box.h"
#include "foundation/Locator.h"
#include "foundation/QVSystem.h"
#include "foundation/QXRGBA.h"
#include "foundation/ValueRecords.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

// A 2-D affine transform x' = m0 x + m1 y + m2, y' = m3 x + m4 y + m5.
struct QX2DMatrix {
    double m0 = 0.0, m1 = 0.0, m2 = 0.0, m3 = 0.0, m4 = 0.0, m5 = 0.0;
};

class QVMath {
public:
    QVMath() = delete;

    static constexpr double Pi = 3.141592653589793;
    static constexpr double PiHalf = 1.5707963267948966;
    static constexpr double PiDouble = 6.283185307179586;
    static constexpr double DegreeRadian = 0.017453292519943295;
    static constexpr double RadianDegree = 57.29577951308232;
    static constexpr double Sqrt2 = 1.4142135623730951;
    static constexpr double Ln2 = 0.6931471805599453;
    static constexpr double e = 2.718281828459045;
    // The general zero tolerance.
    static constexpr double Precision = 1e-12;
    // The tolerance of the projection formulas.
    static constexpr double ProjectPrecision = 1e-05;

    // ---- Distances

    template <PlaneLocator P, PlaneLocator Q>
    static double Distance2DSqr(const P& a, const Q& b)
    {
        return Distance2DSqr(a.x, a.y, b.x, b.y);
    }
    template <PlaneLocator P, PlaneLocator Q>
    static double Distance2DSqr(const P* a, const Q* b)
    {
        return Distance2DSqr(*a, *b);
    }
    static double Distance2DSqr(double x1, double y1, double x2, double y2)
    {
        const double dx = x2 - x1, dy = y2 - y1;
        return dx * dx + dy * dy;
    }
    template <PlaneLocator P, PlaneLocator Q>
    static double Distance2D(const P& a, const Q& b)
    {
        return std::sqrt(Distance2DSqr(a, b));
    }
    template <PlaneLocator P, PlaneLocator Q>
    static double Distance2D(const P* a, const Q* b)
    {
        return std::sqrt(Distance2DSqr(*a, *b));
    }
    static double Distance2D(double x1, double y1, double x2, double y2)
    {
        return std::sqrt(Distance2DSqr(x1, y1, x2, y2));
    }

    static double Distance3DSqr(double x1, double y1, double z1, double x2, double y2, double z2)
    {
        const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
        return dx * dx + dy * dy + dz * dz;
    }
    static double Distance3DSqr(const LocatorZ& a, const LocatorZ& b)
    {
        return Distance3DSqr(a.x, a.y, a.z, b.x, b.y, b.z);
    }
    static double Distance3DSqr(const LocatorZ* a, const LocatorZ* b) { return Distance3DSqr(*a, *b); }
    static double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2)
    {
        return std::sqrt(Distance3DSqr(x1, y1, z1, x2, y2, z2));
    }
    static double Distance3D(const LocatorZ& a, const LocatorZ& b) { return std::sqrt(Distance3DSqr(a, b)); }
    static double Distance3D(const LocatorZ* a, const LocatorZ* b) { return Distance3D(*a, *b); }

    // The distance of two cell indexes, exact for every pair of 32-bit indexes.
    static double DistanceI(const tagIndex2& a, const tagIndex2& b);
    static double DistanceI(const tagIndex2* a, const tagIndex2* b) { return DistanceI(*a, *b); }

    // Distance from (x, y) to the segment. With d > 0 a point more than d
    // beyond both ends along one axis answers d + 1 without measuring; pass
    // d <= 0 for a true distance.
    //
    // The plain formulas from the squared sides a (to end1), b (to end2) and
    // c (of the segment) are taken where a bound on their rounding shows
    // that they decide the angles at the ends and keep the answer: the
    // distance to an end when an angle is decidedly obtuse (within 2^-51,
    // relative), else the height |x (y1 - y2) + x1 (y2 - y) + x2 (y - y1)| /
    // sqrt(c) from the line through the ends when the foot decidedly falls
    // on the segment and the products do not lose the answer. That height
    // is within 2^-46 of the segment's length (absolute) where the point is
    // not far against the segment (a + b + c <= 16 c), else within 2^-46
    // (relative). Elsewhere the answer is formed from the exact differences
    // of the coordinates and rounded once (SegmentDistanceRoundedOnce),
    // within 2^-46 (relative) of the true distance, one in the normal range:
    // where the squared sides round alike (a short segment against a far
    // point) their comparison cannot tell where the foot falls, and the
    // height's products of coordinates cancel to nothing.
    static double DistanceToSegment(double x1, double y1, double x2, double y2, double x, double y, double d)
    {
        if (BeyondBothEnds(x1, y1, x2, y2, x, y, d))
            return d + 1.0;
        const PlainSides s = SquaredSides(x1, y1, x2, y2, x, y);
        if (s.usable) {
            if (s.beyondSecond > s.tolerance)
                return std::sqrt(s.b);
            if (s.beforeFirst > s.tolerance)
                return std::sqrt(s.a);
            if (s.beyondSecond < -s.tolerance && s.beforeFirst < -s.tolerance) {
                const double t1 = x * (y1 - y2), t2 = x1 * (y2 - y), t3 = x2 * (y - y1);
                const double n = std::fabs(t1 + t2 + t3);
                const double magnitudes = std::fabs(t1) + std::fabs(t2) + std::fabs(t3);
                if (magnitudes <= kHeightNear * s.c ||
                    (magnitudes <= kHeightCancellation * n && n >= kHeightLowest))
                    return n / std::sqrt(s.c);
            }
        }
        return SegmentDistanceRoundedOnce(x1, y1, x2, y2, x, y, false);
    }
    static double DistanceToSegment(const Locator* end1, const Locator* end2, const Locator* point, double d)
    {
        return DistanceToSegment(end1->x, end1->y, end2->x, end2->y, point->x, point->y, d);
    }
    // Perpendicular distance to the segment's line when the foot falls on the
    // segment, else -1.0 (also for a one-point segment); the same quick
    // reject as DistanceToSegment, and -1.0 exactly where the true foot falls
    // outside. The plain height here is the triangle's from its three squared
    // sides, sqrt((2 (ab + ca + cb) - a^2 - b^2 - c^2) / 4c), taken as 0
    // where rounding brings the square below zero (a point on the line). It
    // is taken where the point is not far against the segment (a + b + c <=
    // 16 c): there its square is within 2^-46 (a + b + c) of the true
    // square (so within 2^-23 sqrt(a + b + c) for a point on the line, the
    // form's own rounding), and where its terms do not cancel: there it is
    // within 2^-46 (relative). Elsewhere the answer is rounded once from
    // exact differences, as in DistanceToSegment.
    static double DistanceToLineS(double x1, double y1, double x2, double y2, double x, double y, double d)
    {
        if (BeyondBothEnds(x1, y1, x2, y2, x, y, d))
            return d + 1.0;
        const PlainLineHeight p = PlainHeightToLine(x1, y1, x2, y2, x, y);
        if (p.foot == LineFoot::Outside)
            return -1.0;
        if (p.foot == LineFoot::Height)
            return HeightOf(p);
        return SegmentDistanceRoundedOnce(x1, y1, x2, y2, x, y, true);
    }
    static double DistanceToLineS(const Locator* end1, const Locator* end2, const Locator* point, double d)
    {
        return DistanceToLineS(end1->x, end1->y, end2->x, end2->y, point->x, point->y, d);
    }
    // The plain part of DistanceToLineS (without the quick reject), for scans
    // of many points against one line: Outside where the foot decidedly
    // falls outside the segment (-1.0), Height where the triangle's height
    // is taken (HeightOf: for one line it never falls as the numerator
    // grows), else Undecided (DistanceToLineS takes the rounded-once path).
    enum class LineFoot { Outside, Height, Undecided };
    struct PlainLineHeight {
        LineFoot foot;
        double numerator, c; // 2 (ab + ca + cb) - a^2 - b^2 - c^2, and c
    };
    [[gnu::always_inline]] static PlainLineHeight PlainHeightToLine(double x1, double y1, double x2, double y2,
                                                                    double x, double y)
    {
        const PlainSides s = SquaredSides(x1, y1, x2, y2, x, y);
        if (s.usable) {
            if (s.beyondSecond > s.tolerance || s.beforeFirst > s.tolerance)
                return {LineFoot::Outside, 0.0, s.c};
            const double a = s.a, b = s.b, c = s.c, sum = a + b + c;
            if (s.beyondSecond < -s.tolerance && s.beforeFirst < -s.tolerance && sum >= kHeronLowest &&
                sum <= kHeronHighest) {
                const double f = 2.0 * (a * b + c * a + c * b) - c * c - a * a - b * b;
                if (sum <= kHeronNear * c || sum * sum <= kHeronCancellation * f)
                    return {LineFoot::Height, f, c};
            }
        }
        return {LineFoot::Undecided, 0.0, s.c};
    }
    static double HeightOf(const PlainLineHeight& p)
    {
        const double h2 = p.numerator / (4.0 * p.c);
        return std::sqrt(h2 < 0.0 ? 0.0 : h2);
    }
    // 0.0 inside the box (edges included), else the distance to its nearest edge.
    static double DistanceToBox(const Box2D& box, double x, double y);
    static double DistanceToBox(const Box2D& box, const Locator& p) { return DistanceToBox(box, p.x, p.y); }

    // ---- Areas and sides

    // The areas of RingMeasures.h (summed relative to the first vertex).
    static double TriangleArea(double x1, double y1, double x2, double y2, double x3, double y3);
    static double TriangleArea(const LocatorZ* a, const LocatorZ* b, const LocatorZ* c);
    // The area of a ring, closed implicitly (it may or may not repeat its first point).
    static double GetAreaOfPolygon(const LocatorZArray& ring);

    // Side of the point against the directed line node1 -> node2: 1 left,
    // -1 right, 0 on it (also for NaN).
    static int32_t CheckLine(double x, double y, double x1, double y1, double x2, double y2);
    static int32_t CheckLine(const LocatorZ& point, const LocatorZ& node1, const LocatorZ& node2);
    static int32_t CheckLine(const LocatorZ* point, const LocatorZ* node1, const LocatorZ* node2);
    // Exact for all 32-bit coordinates.
    static int32_t CheckLine(const tagPOINT* point, const tagPOINT* node1, const tagPOINT* node2);

    // ---- Point tests

    static bool PointInSegment(double x1, double y1, double x2, double y2, double x, double y);
    static bool PointInSegment(const LocatorZ* end1, const LocatorZ* end2, const LocatorZ* point);
    static bool PointInBox(double x, double y, const QXBox* box);
    // Edges belong to the triangle, except that its vertex C is outside.
    static bool PointInTriangle(const LocatorZ* p, const LocatorZ* a, const LocatorZ* b,
                                const LocatorZ* c);
    static bool PointInTriangle(const LocatorZ& p, const LocatorZ& a, const LocatorZ& b,
                                const LocatorZ& c);
    static bool PointInTriangle(double x, double y, double x1, double y1, double x2, double y2,
                                double x3, double y3);
    static bool PointInTriangle(const tagPOINT* p, const tagPOINT* a, const tagPOINT* b,
                                const tagPOINT* c);
    // Crossing-number test of a ring closed implicitly; vertices are inside
    // (the product-first form of RingMeasures.h).
    static bool PointInPolygon(double x, double y, const LocatorArray& ring);
    static bool PointInPolygon(const Locator& p, const LocatorArray& ring);
    static bool PointInPolygon(const Locator& p, const LocatorArray& ring, const Box2D& extent);
    static bool PointInCircle(const Locator& p, const Locator& centre, double radius);
    static bool PointInSphere(const LocatorZ& p, const LocatorZ& centre, double radius);

    // ---- Intersection tests

    // Segments p1-p2 and p3-p4 meet (ends included; parallel ones never);
    // writes the meeting point only when they do.
    static bool IntersectSection(const Locator* p1, const Locator* p2, const Locator* p3,
                                 const Locator* p4, double& x, double& y);
    static bool IntersectSectionCheck(const Locator* p1, const Locator* p2, const Locator* p3,
                                      const Locator* p4);
    // Segment p1-p2 meets the infinite line through p3 and p4.
    static bool IntersectSectionLine(const Locator* p1, const Locator* p2, const Locator* p3,
                                     const Locator* p4, double& x, double& y);
    static bool IntersectSectionLineCheck(const Locator* p1, const Locator* p2, const Locator* p3,
                                          const Locator* p4);
    static bool IntersectSectionBoxCheck(const Locator* p1, const Locator* p2, const Box2D* box);
    // Overlapping or touching extents; false when a pointer is null.
    static bool IntersectBox2D(const Box2D* a, const Box2D* b);
    static bool IntersectBox2D(const Box2D* a, const QXBox2d4* b);
    static bool IntersectBox3D(const QXBox* a, const QXBox* b);
    static bool IntersectBox3D(const QXBox* a, const QXBox4* b);
    static bool IntersectBoxPolygon(const Box2D& box, const LocatorArray& ring);
    static bool IntersectBoxPolygon(const Box2D& box, const LocatorArray& ring, const Box2D& extent);
    static bool IntersectBoxCircle(const Box2D& box, const Locator& centre, double radius);
    // The test of the three plane projections, not an exact sphere-box test.
    static bool IntersectBoxSphere(const QXBox& box, const LocatorZ& centre, double radius);

    // The vertex strictly inside the span (indexes[ind - 1], indexes[ind])
    // farthest from the segment joining its ends: writes its index into ind
    // and answers its distance; -1.0 (ind unchanged) when the span is empty.
    static double FindFarIndex(int& ind, const std::vector<int>* indexes,
                               const LocatorArray* vertices);
    static double FindFarIndex(int& ind, const std::vector<int>* indexes,
                               const LocatorZArray* vertices);
    static double FindFarIndex(int& ind, const std::vector<int>* indexes,
                               const LocatorZAArray* vertices);

    // ---- Scalars and comparisons

    static double Sqr(double v) { return v * v; }
    static float Sqr(float v) { return v * v; }
    // The square in 32-bit arithmetic, wrapping modulo 2^32 like the 32-bit
    // products of the stored formats (|v| > 46340 wraps).
    static int32_t Sqr(int32_t v) { return int32_t(uint32_t(v) * uint32_t(v)); }
    // ceil(x - 0.5): halves go towards minus infinity. NaN and results outside
    // the 32-bit range answer INT32_MIN.
    static int32_t Round(double x);
    static int32_t Sign(double v) { return v == 0.0 ? 0 : (v < 0.0 ? -1 : 1); }
    static int32_t Sign(float v) { return v == 0.0f ? 0 : (v < 0.0f ? -1 : 1); }
    static int32_t Sign(int64_t v) { return v == 0 ? 0 : (v < 0 ? -1 : 1); }
    // Equal within one float epsilon relative to the size; both 0 are equal.
    static bool CompareValue(double v1, double v2);
    static bool CompareValue(float v1, float v2);
    static bool CompareStruct(const void* a, const void* b, int size);
    static double FloatToDoubleWithMistake(float f, double factor);
    static void RevertOrder(void* value, int size);
    static bool IsNullLocator(const LocatorZ& p);

    // ---- Angles and the earth

    // Into (-pi, pi]; -pi gives pi.
    static double AdjustLongitude(double x);
    // Into (-180, 180]; -180 gives 180.
    static double AdjustLongitudeDegree(double x);
    // asin clamped: PiHalf above 1, -PiHalf below -1.
    static double ASin(double v);
    static double ATan(double v) { return std::atan(v); }
    // Metres per degree at a latitude in degrees, on a sphere of 6370997 m.
    static double UnitDegreeMeters(double latitude);
    // The angle at (x, y, z) between the rays to the first two points; 0.0
    // when a ray is shorter than 1e-12.
    static double CalcAngle(double x1, double y1, double z1, double x2, double y2, double z2,
                            double x, double y, double z);
    static double CalcAngle(const LocatorZ* a, const LocatorZ* b, const LocatorZ* c);
    static double CalcAngle(const LocatorZ& a, const LocatorZ& b, const LocatorZ& c);

    // ---- Plane projections: normal 1 the (y, z) plane, 2 the (x, z) plane,
    // 3 the (x, y) plane; any other value keeps the point (or the extent).

    static void ConvertLocator(const LocatorZ& p, QVSystem::Normal normal, Locator& result);
    static void ConvertLocator(const LocatorZ& p, QVSystem::Normal normal, LocatorZ& result);
    static void ConvertLocator(const LocatorZA& p, QVSystem::Normal normal, Locator& result);
    static void ConvertLocator(const LocatorZA& p, QVSystem::Normal normal, LocatorZ& result);
    static void ConvertBox(const QXBox& box, QVSystem::Normal normal, Box2D& result);
    static void ConvertBox(const QXBox& box, QVSystem::Normal normal, QXBox& result);
    static void ConvertBox(const QXBox4& box, QVSystem::Normal normal, Box2D& result);
    static void ConvertBox(const QXBox4& box, QVSystem::Normal normal, QXBox& result);

    // ---- Boxes: a side keeps its value only when strictly beyond the new one.

    static void ExpandBox(QXBox* box, const QXBox* added);
    static void ExpandBox(QXBox& box, const QXBox4& added);
    static void ExpandBox(QXBox& box, const QXBox2d4& added);
    static void ExpandBox(QXBox4& box, const QXBox2d4& added);
    static void ExpandBox(QXBox2d4& box, const QXBox2d4& added);
    static void ExpandBox(QXBox4& box, const QXBox4& added);
    static void ExpandBox(QXBox& box, const LocatorZ& p);
    static void ExpandBox(QXBox& box, double x, double y, double z);
    static void InitBox(QXBox& box, const LocatorZ& p);
    static void InitBox(QXBox& box, double x, double y, double z);
    static void InitBox(QXBox& box, const QXBox4& source);
    // The x and y sides only; zMin and zMax stay.
    static void InitBox(QXBox& box, const QXBox2d4& source);

    // ---- Planes, triangles and vectors

    // Height at (x, y) of the plane through three points; z1 when the
    // triangle is degenerate in plan.
    static double GetTriangleZ(double x, double y, double x1, double y1, double z1, double x2,
                               double y2, double z2, double x3, double y3, double z3);
    static void GetPlaneABCD(const LocatorZ& p1, const LocatorZ& p2, const LocatorZ& p3, double& a,
                             double& b, double& c, double& d);
    static float Det3x3(float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                        float y3, float z3);
    static double InnerProduct(const LocatorZ& a, const LocatorZ& b);
    static void CrossProduct(float x1, float y1, float z1, float x2, float y2, float z2, float& x3,
                             float& y3, float& z3);
    static void NormalizedCrossProduct(float x1, float y1, float z1, float x2, float y2, float z2,
                                       float& x3, float& y3, float& z3);
    static float Norm(float& x, float& y, float& z);
    static void Normalize(float& x, float& y, float& z);

    // ---- Interpolation

    // The first index follows s, the second t (note the order f00, f01, f10, f11).
    // Inline: grid rendering calls it for every pixel.
    static double BilinearInterpolation(double f00, double f01, double f10, double f11, double s,
                                        double t)
    {
        return f00 * (1.0 - s) * (1.0 - t) + f10 * s * (1.0 - t) + f01 * (1.0 - s) * t + f11 * s * t;
    }
    static double Bilinear3DInterpolation(double f000, double f001, double f010, double f011,
                                          double f100, double f101, double f110, double f111,
                                          double x, double y, double z);

    // The average of the listed cells that lie in the buffer and hold data;
    // noData when none does. 2-D buffers are row-major (height rows of width
    // cells), a cell (j, i) lying at j * width + i; the 3-D buffer holds
    // height x width x depth cells, (k, j, i) lying at (k * width + j) * depth + i.
    static float GetMiddle(const float* buffer, int height, int width, int depth, float noData,
                           int k1, int j1, int i1, int k2, int j2, int i2, int k3, int j3, int i3,
                           int k4, int j4, int i4, int k5, int j5, int i5, int k6, int j6, int i6,
                           int k7, int j7, int i7, int k8, int j8, int i8);
    static unsigned char GetMiddle(const unsigned char* buffer, int height, int width, int depth,
                                   unsigned char noData, int k1, int j1, int i1, int k2, int j2,
                                   int i2, int k3, int j3, int i3, int k4, int j4, int i4, int k5,
                                   int j5, int i5, int k6, int j6, int i6, int k7, int j7, int i7,
                                   int k8, int j8, int i8);
    static float GetMiddle(const float* buffer, int height, int width, float noData, int j1, int i1,
                           int j2, int i2, int j3, int i3, int j4, int i4);
    static double GetMiddle(const double* buffer, int height, int width, double noData, int j1,
                            int i1, int j2, int i2, int j3, int i3, int j4, int i4);
    static short GetMiddle(const short* buffer, int height, int width, short noData, int j1, int i1,
                           int j2, int i2, int j3, int i3, int j4, int i4);
    static unsigned short GetMiddle(const unsigned short* buffer, int height, int width,
                                    unsigned short noData, int j1, int i1, int j2, int i2, int j3,
                                    int i3, int j4, int i4);
    static signed char GetMiddle(const signed char* buffer, int height, int width,
                                 signed char noData, int j1, int i1, int j2, int i2, int j3, int i3,
                                 int j4, int i4);
    static QXRGBA GetMiddle(const QXRGBA* buffer, int height, int width, QXRGBA noData, int j1,
                            int i1, int j2, int i2, int j3, int i3, int j4, int i4);
    // No mean for bytes: the first listed cell that takes part.
    static unsigned char GetMiddle(const unsigned char* buffer, int height, int width,
                                   unsigned char noData, int j1, int i1, int j2, int i2, int j3,
                                   int i3, int j4, int i4);
    static float GetMiddle(const float* buffer, int height, int width, float noData, int j1, int i1,
                           int j2, int i2);
    static double GetMiddle(const double* buffer, int height, int width, double noData, int j1,
                            int i1, int j2, int i2);
    static short GetMiddle(const short* buffer, int height, int width, short noData, int j1, int i1,
                           int j2, int i2);
    static unsigned short GetMiddle(const unsigned short* buffer, int height, int width,
                                    unsigned short noData, int j1, int i1, int j2, int i2);
    static signed char GetMiddle(const signed char* buffer, int height, int width,
                                 signed char noData, int j1, int i1, int j2, int i2);
    static QXRGBA GetMiddle(const QXRGBA* buffer, int height, int width, QXRGBA noData, int j1,
                            int i1, int j2, int i2);
    static unsigned char GetMiddle(const unsigned char* buffer, int height, int width,
                                   unsigned char noData, int j1, int i1, int j2, int i2);

    // ---- Affine transforms and colour

    // invers = the inverse transform of direct (no check of its determinant).
    static void InvertedMatr(const QX2DMatrix* direct, QX2DMatrix* invers);
    // Fits the transform taking pointsIn to pointsOut (x, y only): a
    // translation for one point, a similarity for two, the least-squares
    // affine fit for more. False when no well-conditioned fit exists.
    static bool CalcAffinParam(const LocatorZArray& pointsIn, const LocatorZArray& pointsOut,
                               QX2DMatrix& direct, QX2DMatrix& invers);
    // Hue, saturation and value, each scaled to 0 .. 255.
    // Computed in double as the formulas stand (k = 255 / 360), truncated.
    static void RGBtoHSV(unsigned char r, unsigned char g, unsigned char b, unsigned char& h,
                         unsigned char& s, unsigned char& v);

private:
    // The squared sides of the triangle point - end1 - end2 (to end1, to
    // end2, and of the segment) and the tests of the angles at the ends
    // (beyondSecond > 0: obtuse at end2; beforeFirst > 0: obtuse at end1).
    // Each square is within 4 units of 2^-53 (relative) of its true value,
    // so a test whose magnitude exceeds tolerance has the true test's sign.
    // usable: every square normal and their sum finite, as the bounds need.
    struct PlainSides {
        double a, b, c, beyondSecond, beforeFirst, tolerance;
        bool usable;
    };
    static PlainSides SquaredSides(double x1, double y1, double x2, double y2, double x, double y)
    {
        const double a = Distance2DSqr(x, y, x1, y1), b = Distance2DSqr(x, y, x2, y2);
        const double c = Distance2DSqr(x1, y1, x2, y2), sum = a + b + c;
        const bool usable = a >= DBL_MIN && b >= DBL_MIN && c >= DBL_MIN && sum <= DBL_MAX;
        return {a, b, c, a - (c + b), b - (c + a), kSideRounding * sum, usable};
    }

public:
    // The bounds of the plain forms are public for scans that form the same
    // sides for many points at once (line thinning).
    // The side tests are off by at most 5 units of 2^-53 of a + b + c: the
    // tolerance is 8.
    static constexpr double kSideRounding = 0x1p-50;
    // The plain height |x (y1 - y2) + x1 (y2 - y) + x2 (y - y1)| / sqrt(c) is
    // off by at most 4 S / sqrt(c) + 4 h units of 2^-53 where S is the sum
    // of the magnitudes of its three products (h <= S / sqrt(c)). It is taken
    // while S <= 8 c: then both terms are at most 32 units of 2^-53 of the
    // segment's length sqrt(c) (products rounded in the subnormal range add
    // nothing of weight, c being normal). That holds where the point lies
    // near the segment against its length and the coordinates are not far
    // larger than the segment; where a + b + c > 16 c besides, the height
    // exceeds 2.6 sqrt(c) and the bound is 25 units of it. It is also taken
    // while S <= 16 |n| (n the sum of the products), within 68 units
    // (relative), with n far enough above the subnormal range.
    static constexpr double kHeightNear = 8.0;
    static constexpr double kHeightCancellation = 16.0;
    static constexpr double kHeightLowest = 0x1p-1000;
    // The triangle's numerator f = 2 (ab + ca + cb) - a^2 - b^2 - c^2 is off by
    // at most 15 (a + b + c)^2 + 5 |f| units of 2^-53, so its squared height
    // f / 4c by at most 15 (a + b + c)^2 / 4c + 10 h^2 units. While a + b + c
    // <= 16 c that is at most 65 units of a + b + c (h^2 <= (a + b + c) / 2);
    // while (a + b + c)^2 <= 8 f the height is within about 65 units
    // (relative).
    // The sum is bounded such that its square neither overflows nor comes
    // near the subnormal range (where the products' rounding would add to
    // the bound).
    static constexpr double kHeronNear = 16.0;
    static constexpr double kHeronCancellation = 8.0;
    static constexpr double kHeronLowest = 0x1p-480, kHeronHighest = 0x1p500;

private:
    // The distance formed from the exact differences of the coordinates and
    // rounded once (correctly rounded save within about 2^-100 of a rounding
    // boundary). lineOnly: -1.0 where the foot falls outside the segment or
    // the segment is one point, else the height (DistanceToLineS).
    static double SegmentDistanceRoundedOnce(double x1, double y1, double x2, double y2, double x, double y,
                                             bool lineOnly);
    // The quick reject of the segment distances: with d > 0, the point lies
    // more than d beyond both ends along one axis.
    static bool BeyondBothEnds(double x1, double y1, double x2, double y2, double x, double y,
                               double d)
    {
        return d > 0.0 && ((x + d < x1 && x + d < x2) || (x - d > x1 && x - d > x2) ||
                           (y + d < y1 && y + d < y2) || (y - d > y1 && y - d > y2));
    }
};

} // namespace Quorvane::Telvix::Core::Strakon
