/*
 * Converts, initialises and grows axis-aligned extents in double and single precision, with or
 * without a z range. Conversions copy sides as they stand, so an empty extent, whose sides are
 * reversed, stays empty in the other precision. Init overwrites the old content, and only its
 * two-point forms sort their input. Growth by an extent is reduced to two point Expands on its
 * opposite corners, after a test that skips empty sources. The 3-D types reuse the plane code of
 * their bases and add z themselves.
 */
#include "foundation/Box.h"

#include <type_traits>

namespace Quorvane::Telvix::Core::Strakon {

using extent_detail::GrowSides;
using extent_detail::GrowZ;
using extent_detail::IsEmpty2D;
using extent_detail::IsEmptyZ;
using extent_detail::Narrow;
using extent_detail::SpanPoints;

namespace {

// Copies the four plane sides field by field, converting to the target type.
template <class To, class From>
void CopySides(To& to, const From& from)
{
    // Only double to float goes through Narrow: a plain cast of DBL_MAX does not fit a float,
    // while Narrow gives FLT_MAX. Widened empty sides become FLT_MAX and -FLT_MAX as doubles,
    // which are still reversed and so still empty.
    if constexpr (sizeof(to.left) < sizeof(from.left)) {
        to.left = Narrow(from.left);
        to.top = Narrow(from.top);
        to.right = Narrow(from.right);
        to.bottom = Narrow(from.bottom);
    } else {
        to.left = from.left;
        to.top = from.top;
        to.right = from.right;
        to.bottom = from.bottom;
    }
}

// Kept apart from CopySides because a plane source has no z fields to read.
template <class To, class From>
void CopyZ(To& to, const From& from)
{
    if constexpr (sizeof(to.zMin) < sizeof(from.zMin)) {
        to.zMin = Narrow(from.zMin);
        to.zMax = Narrow(from.zMax);
    } else {
        to.zMin = from.zMin;
        to.zMax = from.zMax;
    }
}

// Growth of a 2-D extent by another extent: by its lower-left and then its
// upper-right corner; an empty source changes nothing.
template <class B, class Source>
void GrowByExtent(B& box, const Source& source)
{
    // Without this test a default source would add the points (DBL_MAX, DBL_MAX) and (-DBL_MAX,
    // -DBL_MAX), and the box would cover the whole range.
    if (IsEmpty2D(source))
        return;
    // Two opposite corners carry all four sides. A box of x 0..10 grown by x 5..20 keeps left 0 at
    // the first corner and takes right 20 at the second.
    box.Expand(double(source.left), double(source.bottom));
    box.Expand(double(source.right), double(source.top));
}

// The same for a 3-D extent; a source without z range (2-D) brings 0.0, an
// empty z range of a 3-D source leaves the z range alone.
template <class B, class Source>
void GrowByExtent3D(B& box, const Source& source)
{
    if (IsEmpty2D(source))
        return;
    // The test is made on the source type at compile time, so plane sources never reach code that
    // names zMin.
    if constexpr (requires { source.zMin; }) {
        if (IsEmptyZ(source)) {
            using Plane = std::conditional_t<std::same_as<decltype(box.left), float>, QXBox2d4, Box2D>;
            // The cast to the plane base selects its Expand, which ignores z; the Expand of the
            // 3-D type would pull a z value in. The type of left tells which base the box has.
            GrowByExtent(static_cast<Plane&>(box), source);
            return;
        }
        box.Expand(double(source.left), double(source.bottom), double(source.zMin));
        box.Expand(double(source.right), double(source.top), double(source.zMax));
    } else {
        // A box with z 5..8 grown by a plane extent ends with z 0..8.
        box.Expand(double(source.left), double(source.bottom), 0.0);
        box.Expand(double(source.right), double(source.top), 0.0);
    }
}

} // namespace

// ---- Box2D

Box2D::Box2D(const QXBox2d4* other)
{
    // With a null pointer the member defaults stay, which is the empty extent.
    if (other)
        CopySides(*this, *other);
}

Box2D& Box2D::operator=(const QXBox2d4& other)
{
    CopySides(*this, other);
    return *this;
}

// Sides are stored unsorted, so a left above right makes the extent empty for IsEmpty2D.
void Box2D::Init(double newLeft, double newBottom, double newRight, double newTop, double,
                 double)
{
    left = newLeft;
    bottom = newBottom;
    right = newRight;
    top = newTop;
}

// A single point gives zero width and height. That is not empty, because IsEmpty2D needs a side
// strictly beyond its opposite.
void Box2D::Init(double x, double y, double) { Init(x, y, x, y); }
void Box2D::Init(const Locator& p) { Init(p.x, p.y, p.x, p.y); }
void Box2D::Init(const Locator* p, double) { Init(Locator(p)); }
void Box2D::Init(const Locator* a, const Locator* b, double, double)
{
    const Locator pa(a), pb(b);
    // Each axis is sorted on its own, so the points may be any two opposite corners: (5, 1) and
    // (2, 7) give left 2, bottom 1, right 5, top 7.
    SpanPoints<double>(*this, pa.x, pa.y, pb.x, pb.y);
}

void Box2D::Expand(double x, double y, double) { GrowSides(*this, x, y); }
void Box2D::Expand(const Box2D& other) { GrowByExtent(*this, other); }
void Box2D::Expand(const QXBox2d4& other) { GrowByExtent(*this, other); }

// ---- QXBox

QXBox::QXBox(const Box2D* other) : Box2D(other), zMin(0.0), zMax(0.0) {}
// The z range becomes 0..0 even for a null pointer; only the plane sides are then empty.
QXBox::QXBox(const QXBox2d4* other) : Box2D(other), zMin(0.0), zMax(0.0) {}
QXBox::QXBox(const QXBox4* other)
{
    // Here null leaves z empty too, unlike in the constructors from plane extents.
    if (other) {
        CopySides(*this, *other);
        CopyZ(*this, *other);
    }
}

QXBox& QXBox::operator=(const Box2D& other)
{
    // A plane source has no z, so the former z range is replaced by 0..0 and not kept.
    CopySides(*this, other);
    zMin = zMax = 0.0;
    return *this;
}

QXBox& QXBox::operator=(const QXBox2d4& other)
{
    CopySides(*this, other);
    zMin = zMax = 0.0;
    return *this;
}

QXBox& QXBox::operator=(const QXBox4& other)
{
    CopySides(*this, other);
    CopyZ(*this, other);
    return *this;
}

void QXBox::Init(double newLeft, double newBottom, double newRight, double newTop, double newZMin,
                 double newZMax)
{
    // The base ignores z, so the two z fields have to be set here.
    Box2D::Init(newLeft, newBottom, newRight, newTop);
    zMin = newZMin;
    zMax = newZMax;
}

void QXBox::Init(double x, double y, double z) { Init(x, y, x, y, z, z); }
void QXBox::Init(const LocatorZ& p) { Init(p.x, p.y, p.z); }
void QXBox::Init(const LocatorZA& p) { Init(p.x, p.y, double(p.z)); }
void QXBox::Init(const Locator& p) { Init(p.x, p.y, 0.0); }
void QXBox::Init(const Locator* p, double z)
{
    const Locator q(p);
    Init(q.x, q.y, z);
}
void QXBox::Init(const Locator* a, const Locator* b, double z1, double z2)
{
    // The base sorts x and y only. The z values come from the arguments and are sorted below: z1 9
    // and z2 4 give zMin 4, zMax 9.
    Box2D::Init(a, b, z1, z2);
    zMin = extent_detail::Smaller(z1, z2);
    zMax = extent_detail::Larger(z1, z2);
}
void QXBox::Init(const LocatorZ& a, const LocatorZ& b) { Init(&a, &b, a.z, b.z); }
void QXBox::Init(const LocatorZA& a, const LocatorZA& b) { Init(&a, &b, double(a.z), double(b.z)); }

void QXBox::Expand(double x, double y, double z)
{
    GrowSides(*this, x, y);
    GrowZ(*this, z);
}
void QXBox::Expand(const QXBox& other) { GrowByExtent3D(*this, other); }
void QXBox::Expand(const QXBox4& other) { GrowByExtent3D(*this, other); }
void QXBox::Expand(const Box2D& other) { GrowByExtent3D(*this, other); }
void QXBox::Expand(const QXBox2d4& other) { GrowByExtent3D(*this, other); }

// ---- QXBox2d4

QXBox2d4::QXBox2d4(const Box2D* other)
{
    if (other)
        CopySides(*this, *other);
}

QXBox2d4& QXBox2d4::operator=(const Box2D& other)
{
    // Narrowing rounds to the nearest float, so a side can move slightly: 16777217.0 becomes
    // 16777216.0f.
    CopySides(*this, other);
    return *this;
}

void QXBox2d4::Init(float newLeft, float newBottom, float newRight, float newTop, float, float)
{
    left = newLeft;
    bottom = newBottom;
    right = newRight;
    top = newTop;
}

void QXBox2d4::Init(float x, float y, float) { Init(x, y, x, y); }
void QXBox2d4::Init(const Locator& p)
{
    const float x = Narrow(p.x), y = Narrow(p.y);
    Init(x, y, x, y);
}
void QXBox2d4::Init(const Locator* p, float) { Init(Locator(p)); }
void QXBox2d4::Init(const Locator* a, const Locator* b, float, float)
{
    const Locator pa(a), pb(b);
    // The sides are chosen in double and narrowed afterwards.
    SpanPoints<float>(*this, pa.x, pa.y, pb.x, pb.y);
}

// PtIn2DBox for a Locator narrows in the same way, so a point added here also tests as inside
// although rounding moved it.
void QXBox2d4::Expand(double x, double y, double) { GrowSides(*this, Narrow(x), Narrow(y)); }
void QXBox2d4::Expand(const Box2D& other) { GrowByExtent(*this, other); }
void QXBox2d4::Expand(const QXBox2d4& other) { GrowByExtent(*this, other); }

// ---- QXBox4

QXBox4::QXBox4(const Box2D* other) : QXBox2d4(other), zMin(0.0f), zMax(0.0f) {}
QXBox4::QXBox4(const QXBox2d4* other) : QXBox2d4(other), zMin(0.0f), zMax(0.0f) {}
QXBox4::QXBox4(const QXBox* other)
{
    // Null keeps all six empty defaults; otherwise plane and z are narrowed alike.
    if (other) {
        CopySides(*this, *other);
        CopyZ(*this, *other);
    }
}

QXBox4& QXBox4::operator=(const Box2D& other)
{
    CopySides(*this, other);
    zMin = zMax = 0.0f;
    return *this;
}

QXBox4& QXBox4::operator=(const QXBox2d4& other)
{
    CopySides(*this, other);
    zMin = zMax = 0.0f;
    return *this;
}

QXBox4& QXBox4::operator=(const QXBox& other)
{
    CopySides(*this, other);
    CopyZ(*this, other);
    return *this;
}

void QXBox4::Init(float newLeft, float newBottom, float newRight, float newTop, float newZMin,
                  float newZMax)
{
    QXBox2d4::Init(newLeft, newBottom, newRight, newTop);
    zMin = newZMin;
    zMax = newZMax;
}

void QXBox4::Init(float x, float y, float z) { Init(x, y, x, y, z, z); }
void QXBox4::Init(const LocatorZ& p) { Init(Narrow(p.x), Narrow(p.y), Narrow(p.z)); }
void QXBox4::Init(const LocatorZA& p) { Init(Narrow(p.x), Narrow(p.y), p.z); }
void QXBox4::Init(const Locator& p) { Init(Narrow(p.x), Narrow(p.y), 0.0f); }
void QXBox4::Init(const Locator* p, float z)
{
    const Locator q(p);
    Init(Narrow(q.x), Narrow(q.y), z);
}
void QXBox4::Init(const Locator* a, const Locator* b, float z1, float z2)
{
    QXBox2d4::Init(a, b, z1, z2);
    // Both values are float already, so they are compared directly, with the same strict tests as
    // Smaller and Larger.
    zMin = z1 < z2 ? z1 : z2;
    zMax = z1 > z2 ? z1 : z2;
}
void QXBox4::Init(const LocatorZ& a, const LocatorZ& b)
{
    // The zeros are placeholders the base ignores; the z range is set from the points below,
    // sorted in double before narrowing.
    QXBox2d4::Init(&a, &b, 0.0f, 0.0f);
    zMin = Narrow(extent_detail::Smaller(a.z, b.z));
    zMax = Narrow(extent_detail::Larger(a.z, b.z));
}
void QXBox4::Init(const LocatorZA& a, const LocatorZA& b) { Init(&a, &b, a.z, b.z); }

void QXBox4::Expand(double x, double y, double z)
{
    GrowSides(*this, Narrow(x), Narrow(y));
    GrowZ(*this, Narrow(z));
}
// A float source passes through double in GrowByExtent3D and is narrowed again; for finite values
// this round trip is exact.
void QXBox4::Expand(const QXBox& other) { GrowByExtent3D(*this, other); }
void QXBox4::Expand(const QXBox4& other) { GrowByExtent3D(*this, other); }
void QXBox4::Expand(const Box2D& other) { GrowByExtent3D(*this, other); }
void QXBox4::Expand(const QXBox2d4& other) { GrowByExtent3D(*this, other); }

} // namespace Quorvane::Telvix::Core::Strakon
