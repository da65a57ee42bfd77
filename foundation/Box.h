// Extents of spatial objects: Box2D (left, top, right, bottom as doubles, top
// the larger y), QXBox (the same plus zMin, zMax), and their single-precision
// twins QXBox2d4 and QXBox4. Every constructor and Init taking sides takes
// them as left, bottom, right, top. A default extent is empty, so that the
// first point added by Expand becomes the whole extent.
#pragma once

#include "foundation/Locator.h"

#include <cfloat>

namespace Quorvane::Telvix::Core::Strakon {

struct QXBox;
struct QXBox2d4;
struct QXBox4;

namespace extent_detail {

// Double to float, with values beyond the float range mapped to the float
// extremes, so that an empty double extent narrows to the empty float one.
inline float Narrow(double v)
{
    if (v > double(FLT_MAX))
        return FLT_MAX;
    if (v < -double(FLT_MAX))
        return -FLT_MAX;
    return float(v);
}

// A side keeps its value only when it lies strictly beyond the new
// coordinate; so an empty extent takes the first point and NaN is stored.
template <class B, class F>
void GrowSides(B& box, F x, F y)
{
    if (!(box.left < x))
        box.left = x;
    if (!(box.bottom < y))
        box.bottom = y;
    if (!(box.right > x))
        box.right = x;
    if (!(box.top > y))
        box.top = y;
}

template <class B, class F>
void GrowZ(B& box, F z)
{
    if (!(box.zMin < z))
        box.zMin = z;
    if (!(box.zMax > z))
        box.zMax = z;
}

// An extent with a side pair reversed holds no point (the empty sentinel is
// one such); expanding by it must change nothing.
template <class B>
bool IsEmpty2D(const B& box)
{
    return box.left > box.right || box.bottom > box.top;
}

template <class B>
bool IsEmptyZ(const B& box)
{
    return box.zMin > box.zMax;
}

// The smaller and larger of two values with the strict tests of the two-point
// Init: the first value is chosen only when strictly beyond the second.
inline double Smaller(double a, double b) { return a < b ? a : b; }
inline double Larger(double a, double b) { return a > b ? a : b; }

// Sets the four sides to the smallest extent of two points, converting each
// chosen value to the box's field type.
template <class F, class B>
void SpanPoints(B& box, double ax, double ay, double bx, double by)
{
    auto put = [](double v) {
        if constexpr (std::same_as<F, float>)
            return Narrow(v);
        else
            return v;
    };
    box.left = put(Smaller(ax, bx));
    box.right = put(Larger(ax, bx));
    box.bottom = put(Smaller(ay, by));
    box.top = put(Larger(ay, by));
}

} // namespace extent_detail

struct Box2D {
    double left = DBL_MAX;
    double top = -DBL_MAX;
    double right = -DBL_MAX;
    double bottom = DBL_MAX;

    Box2D() = default;
    Box2D(double newLeft, double newBottom, double newRight, double newTop)
        : left(newLeft), top(newTop), right(newRight), bottom(newBottom) {}
    explicit Box2D(const Box2D* other) : Box2D(other ? *other : Box2D()) {}
    explicit Box2D(const QXBox2d4* other);

    // From a float extent (QXBox2d4 or QXBox4): its x, y sides widened. A
    // QXBox is assigned by the copy assignment: its x, y sides.
    Box2D& operator=(const QXBox2d4& other);

    // Every Init sets exactly what it is given; z arguments are ignored.
    void Init(double newLeft, double newBottom, double newRight, double newTop, double zMin = 0.0,
              double zMax = 0.0);
    void Init(double x, double y, double z);
    void Init(const Locator& p);
    void Init(const Locator* p, double z);
    void Init(const Locator* a, const Locator* b, double z1, double z2);

    void Expand(double x, double y, double z = 0.0);
    void Expand(const Locator& p) { Expand(p.x, p.y, 0.0); }
    void Expand(const Box2D& other); // also a QXBox: its x, y sides
    void Expand(const QXBox2d4& other); // also a QXBox4

    double Width() const { return right - left; }
    double Height() const { return top - bottom; }

    bool PtIn2DBox(double x, double y) const
    {
        return left <= x && x <= right && bottom <= y && y <= top;
    }
    bool PtIn2DBox(const Locator* p) const { return p && PtIn2DBox(p->x, p->y); }
};

struct QXBox : Box2D {
    double zMin = DBL_MAX;
    double zMax = -DBL_MAX;

    QXBox() = default;
    QXBox(double newLeft, double newBottom, double newRight, double newTop, double newZMin,
          double newZMax)
        : Box2D(newLeft, newBottom, newRight, newTop), zMin(newZMin), zMax(newZMax) {}
    explicit QXBox(const QXBox* other) : QXBox(other ? *other : QXBox()) {}
    explicit QXBox(const Box2D* other);
    explicit QXBox(const QXBox2d4* other);
    explicit QXBox(const QXBox4* other);

    QXBox& operator=(const Box2D& other);
    QXBox& operator=(const QXBox2d4& other);
    QXBox& operator=(const QXBox4& other);

    void Init(double newLeft, double newBottom, double newRight, double newTop, double newZMin,
              double newZMax);
    void Init(double x, double y, double z);
    void Init(const LocatorZ& p);
    void Init(const LocatorZA& p);
    void Init(const Locator& p);
    void Init(const Locator* p, double z);
    void Init(const Locator* a, const Locator* b, double z1, double z2);
    void Init(const LocatorZ& a, const LocatorZ& b);
    void Init(const LocatorZA& a, const LocatorZA& b);

    // Expanding by a 2-D point or extent brings 0.0 into the z range.
    void Expand(double x, double y, double z);
    void Expand(const LocatorZ& p) { Expand(p.x, p.y, p.z); }
    void Expand(const LocatorZA& p) { Expand(p.x, p.y, double(p.z)); }
    void Expand(const Locator& p) { Expand(p.x, p.y, 0.0); }
    void Expand(const QXBox& other);
    void Expand(const QXBox4& other);
    void Expand(const Box2D& other);
    void Expand(const QXBox2d4& other);

    double ZDifference() const { return zMax - zMin; }

    bool PtIn3DBox(double x, double y, double z) const
    {
        return PtIn2DBox(x, y) && zMin <= z && z <= zMax;
    }
    bool PtIn3DBox(const LocatorZ* p) const { return p && PtIn3DBox(p->x, p->y, p->z); }
    bool PtIn3DBox(const LocatorZA* p) const { return p && PtIn3DBox(p->x, p->y, double(p->z)); }
};

struct QXBox2d4 {
    float left = FLT_MAX;
    float top = -FLT_MAX;
    float right = -FLT_MAX;
    float bottom = FLT_MAX;

    QXBox2d4() = default;
    QXBox2d4(float newLeft, float newBottom, float newRight, float newTop)
        : left(newLeft), top(newTop), right(newRight), bottom(newBottom) {}
    explicit QXBox2d4(const QXBox2d4* other) : QXBox2d4(other ? *other : QXBox2d4()) {}
    explicit QXBox2d4(const Box2D* other);

    // From a double extent (Box2D or QXBox): x, y narrowed. A QXBox4 is
    // assigned by the copy assignment.
    QXBox2d4& operator=(const Box2D& other);

    void Init(float newLeft, float newBottom, float newRight, float newTop, float zMin = 0.0f,
              float zMax = 0.0f);
    void Init(float x, float y, float z);
    void Init(const Locator& p);
    void Init(const Locator* p, float z);
    void Init(const Locator* a, const Locator* b, float z1, float z2);

    // Coordinates are narrowed to float before the comparison.
    void Expand(double x, double y, double z = 0.0);
    void Expand(const Locator& p) { Expand(p.x, p.y, 0.0); }
    void Expand(const Box2D& other);
    void Expand(const QXBox2d4& other);

    float Width() const { return right - left; }
    float Height() const { return top - bottom; }

    bool PtIn2DBox(float x, float y) const
    {
        return left <= x && x <= right && bottom <= y && y <= top;
    }
    bool PtIn2DBox(const Locator* p) const
    {
        return p && PtIn2DBox(extent_detail::Narrow(p->x), extent_detail::Narrow(p->y));
    }
};

struct QXBox4 : QXBox2d4 {
    float zMin = FLT_MAX;
    float zMax = -FLT_MAX;

    QXBox4() = default;
    QXBox4(float newLeft, float newBottom, float newRight, float newTop, float newZMin,
           float newZMax)
        : QXBox2d4(newLeft, newBottom, newRight, newTop), zMin(newZMin), zMax(newZMax) {}
    explicit QXBox4(const QXBox4* other) : QXBox4(other ? *other : QXBox4()) {}
    explicit QXBox4(const Box2D* other);
    explicit QXBox4(const QXBox2d4* other);
    explicit QXBox4(const QXBox* other);

    QXBox4& operator=(const Box2D& other);
    QXBox4& operator=(const QXBox2d4& other);
    QXBox4& operator=(const QXBox& other);

    void Init(float newLeft, float newBottom, float newRight, float newTop, float newZMin,
              float newZMax);
    void Init(float x, float y, float z);
    void Init(const LocatorZ& p);
    void Init(const LocatorZA& p);
    void Init(const Locator& p);
    void Init(const Locator* p, float z);
    void Init(const Locator* a, const Locator* b, float z1, float z2);
    void Init(const LocatorZ& a, const LocatorZ& b);
    void Init(const LocatorZA& a, const LocatorZA& b);

    void Expand(double x, double y, double z);
    void Expand(const LocatorZ& p) { Expand(p.x, p.y, p.z); }
    void Expand(const LocatorZA& p) { Expand(p.x, p.y, double(p.z)); }
    void Expand(const Locator& p) { Expand(p.x, p.y, 0.0); }
    void Expand(const QXBox& other);
    void Expand(const QXBox4& other);
    void Expand(const Box2D& other);
    void Expand(const QXBox2d4& other);

    float ZDifference() const { return zMax - zMin; }

    bool PtIn3DBox(float x, float y, float z) const
    {
        return PtIn2DBox(x, y) && zMin <= z && z <= zMax;
    }
    bool PtIn3DBox(const LocatorZ* p) const
    {
        using extent_detail::Narrow;
        return p && PtIn3DBox(Narrow(p->x), Narrow(p->y), Narrow(p->z));
    }
    bool PtIn3DBox(const LocatorZA* p) const
    {
        using extent_detail::Narrow;
        return p && PtIn3DBox(Narrow(p->x), Narrow(p->y), p->z);
    }
};

static_assert(sizeof(Box2D) == 32 && sizeof(QXBox) == 48, "double extents are packed as stored");
static_assert(sizeof(QXBox2d4) == 16 && sizeof(QXBox4) == 24, "float extents are packed as stored");

} // namespace Quorvane::Telvix::Core::Strakon
