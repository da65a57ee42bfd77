/*
 * Checks axis-aligned extents in the plane and with a height range, held in double or in float,
 * and small value types such as an index pair. An empty extent is stored reversed, low sides at
 * the type's largest value and high sides at its negative, so the first point given to Expand sets
 * every side. The tests build extents through constructors, Init, Expand and assignment, then
 * compare the sides exactly. Mixed kinds follow two rules: a plane source brings height 0 to a
 * target with a height range, and a double source is narrowed within the finite float range.
 */
#include "foundation/Box.h"
#include "foundation/ValueRecords.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// Float sides are widened to double for the comparison, so expected values must be exact in float,
// such as 0.5; a side made from 0.1 has to be compared with 0.1f instead.
template <class B>
void ExpectSides(const B& b, double left, double bottom, double right, double top)
{
    EXPECT_EQ(b.left, left);
    EXPECT_EQ(b.bottom, bottom);
    EXPECT_EQ(b.right, right);
    EXPECT_EQ(b.top, top);
}

TEST(Box2D, EmptyExtentTakesTheFirstPoint)
{
    Box2D b;
    ExpectSides(b, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX);
    // right - left is -DBL_MAX - DBL_MAX, which overflows to minus infinity, so the width of an
    // empty extent is no usable size.
    EXPECT_EQ(b.Width(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(b.Height(), -std::numeric_limits<double>::infinity());
    EXPECT_FALSE(b.PtIn2DBox(0, 0));
    b.Expand(3, 4, 0);
    ExpectSides(b, 3, 4, 3, 4);
    EXPECT_TRUE(b.PtIn2DBox(3, 4));
    b.Expand(Locator(-1, 10));
    ExpectSides(b, -1, 4, 3, 10);
    const Locator edge(3, 7);
    // The point has x = 3, exactly the right side: the sides belong to the extent.
    EXPECT_TRUE(b.PtIn2DBox(&edge));
    EXPECT_FALSE(b.PtIn2DBox(nullptr));
}

TEST(Box2D, SidesAreGivenLeftBottomRightTop)
{
    const Box2D b(0, 1, 2, 3);
    EXPECT_EQ(b.top, 3);
    EXPECT_EQ(b.bottom, 1);
    const QXBox4 f(0, 1, 2, 3, 4, 5);
    ExpectSides(f, 0, 1, 2, 3);
    EXPECT_EQ(f.zMin, 4);
    EXPECT_EQ(f.zMax, 5);
}

TEST(Box2D, InitForms)
{
    Box2D b;
    const Locator a(5, -1), c(2, 7);
    // The corners may come in any order, as each axis is sorted by itself: left 2 comes from c,
    // bottom -1 from a.
    b.Init(&a, &c, 0, 0);
    ExpectSides(b, 2, -1, 5, 7);
    // The third argument is a height, which a plane extent drops.
    b.Init(1, 2, 3);
    ExpectSides(b, 1, 2, 1, 2);
    b.Init(&a, 9.0);
    ExpectSides(b, 5, -1, 5, -1);

    QXBox q;
    q.Init(LocatorZ(1, 2, 3), LocatorZ(0, 5, -3));
    ExpectSides(q, 0, 2, 1, 5);
    EXPECT_EQ(q.zMin, -3);
    EXPECT_EQ(q.zMax, 3);
    q.Init(Locator(4, 4));
    EXPECT_EQ(q.ZDifference(), 0.0);
    q.Init(LocatorZA(1, 1, 2.5f, 0));
    EXPECT_EQ(q.zMin, 2.5);

    // The float two-point Init compares doubles and narrows afterwards.
    QXBox2d4 f;
    // 1e300 is beyond float, so the y sides end at the finite float limits and not at infinities.
    const Locator p(0.1, 1e300), r(0.2, -1e300);
    f.Init(&p, &r, 0, 0);
    EXPECT_EQ(f.left, 0.1f);
    EXPECT_EQ(f.right, 0.2f);
    EXPECT_EQ(f.top, FLT_MAX);
    EXPECT_EQ(f.bottom, -FLT_MAX);
}

TEST(Box2D, NanCoordinateIsStoredIntoTheSide)
{
    Box2D b(0, 0, 1, 1);
    // The axes are handled apart: NaN replaces both x sides, while y = 0.5 lies within 0..1 and
    // moves nothing.
    b.Expand(std::nan(""), 0.5);
    EXPECT_TRUE(std::isnan(b.left));
    EXPECT_TRUE(std::isnan(b.right));
    EXPECT_EQ(b.bottom, 0);
}

// Expanding by an empty extent must not turn the target infinite, whichever
// of the four extent kinds expands and whichever is empty.
TEST(BoxExpand, ByAnEmptyExtentChangesNothing)
{
    const Box2D reversed(5, 5, 1, 1); // left > right: holds no point
    Box2D b(0, 0, 1, 1);
    b.Expand(Box2D());
    // Taking the corners of reversed as points would push right and top to 5.
    b.Expand(reversed);
    b.Expand(QXBox());
    b.Expand(QXBox2d4());
    b.Expand(QXBox4());
    ExpectSides(b, 0, 0, 1, 1);

    QXBox q(0, 0, 1, 1, 2, 3);
    q.Expand(QXBox());
    // A plane source normally brings height 0; an empty one must not, or zMin would drop from 2 to
    // 0.
    q.Expand(Box2D());
    q.Expand(QXBox4());
    q.Expand(QXBox2d4());
    ExpectSides(q, 0, 0, 1, 1);
    EXPECT_EQ(q.zMin, 2);
    EXPECT_EQ(q.zMax, 3);

    // A plane extent with an empty height range grows the plane sides only.
    QXBox noHeight;
    // The qualified call sets the plane sides alone and leaves the height range empty.
    noHeight.Box2D::Init(-1, -1, 2, 2);
    q.Expand(noHeight);
    ExpectSides(q, -1, -1, 2, 2);
    EXPECT_EQ(q.zMax, 3);

    QXBox2d4 f(0, 0, 1, 1);
    f.Expand(Box2D());
    f.Expand(QXBox2d4());
    ExpectSides(f, 0, 0, 1, 1);
    QXBox4 f4(0, 0, 1, 1, 0, 1);
    f4.Expand(QXBox());
    f4.Expand(QXBox4());
    f4.Expand(Box2D());
    ExpectSides(f4, 0, 0, 1, 1);
    EXPECT_EQ(f4.zMax, 1);
}

TEST(QXBox, TwoDimensionalSourcesBringZeroHeight)
{
    QXBox q;
    q.Expand(Box2D(0, 0, 1, 1));
    EXPECT_EQ(q.zMin, 0.0);
    EXPECT_EQ(q.zMax, 0.0);
    QXBox r;
    r.Expand(LocatorZ(5, 5, 7));
    EXPECT_EQ(r.zMin, 7);
    EXPECT_EQ(r.zMax, 7);
    // The plane point counts as height 0, so the range 7..7 grows to 0..7.
    r.Expand(Locator(5, 5));
    EXPECT_EQ(r.zMin, 0);
    EXPECT_TRUE(r.PtIn3DBox(5, 5, 7));
    EXPECT_FALSE(r.PtIn3DBox(5, 5, 7.5));

    // Even a null plane source gives height 0, not the empty range; the cast selects the overload.
    const QXBox fromPlane(static_cast<const Box2D*>(nullptr));
    EXPECT_EQ(fromPlane.zMin, 0.0);
    QXBox assigned;
    assigned = Box2D(1, 2, 3, 4);
    EXPECT_EQ(assigned.zMax, 0.0);
}

TEST(BoxConversions, KeepEachSideInItsField)
{
    const QXBox4 f(0.5f, 1.5f, 2.5f, 3.5f, -1.0f, 1.0f);
    QXBox q;
    q = f;
    ExpectSides(q, 0.5, 1.5, 2.5, 3.5);
    EXPECT_EQ(q.zMin, -1.0);
    Box2D b;
    b = q; // x, y only
    ExpectSides(b, 0.5, 1.5, 2.5, 3.5);
    const QXBox wide(0.1, 0.2, 0.3, 0.4, 0.5, 0.6);
    const QXBox4 narrowed(&wide);
    EXPECT_EQ(narrowed.left, 0.1f);
    EXPECT_EQ(narrowed.zMax, 0.6f);
    // Seen through a Box2D pointer, wide loses its heights 0.5..0.6 and the result gets 0.
    QXBox4 fromPlane(static_cast<const Box2D*>(&wide));
    EXPECT_EQ(fromPlane.zMax, 0.0f);
    fromPlane = wide;
    EXPECT_EQ(fromPlane.zMin, 0.5f);
    const Box2D widened(&f);
    EXPECT_EQ(widened.top, 3.5);
}

// The empty double extent narrows to the empty float extent, not to
// infinities, and so still takes the first point of an Expand as a whole.
TEST(BoxConversions, EmptyExtentNarrowsToTheEmptyFloatExtent)
{
    const Box2D empty;
    const QXBox2d4 f(&empty);
    ExpectSides(f, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    QXBox4 f4;
    f4 = QXBox();
    ExpectSides(f4, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    EXPECT_EQ(f4.zMin, FLT_MAX);
    EXPECT_EQ(f4.zMax, -FLT_MAX);
    QXBox2d4 g;
    g = empty;
    g.Expand(1.0, 2.0);
    ExpectSides(g, 1, 2, 1, 2);
}

TEST(FloatBoxes, CoordinatesAreNarrowedBeforeTheTests)
{
    QXBox2d4 f;
    f.Expand(Locator(0.1, 0.1));
    const Locator p(0.1, 0.1);
    // 0.1f is slightly above the double 0.1, so an unnarrowed point would fall left of the side it
    // created.
    EXPECT_TRUE(f.PtIn2DBox(&p));
    QXBox4 g;
    g.Init(LocatorZ(0.1, 0.2, 0.3));
    const LocatorZ q(0.1, 0.2, 0.3);
    EXPECT_TRUE(g.PtIn3DBox(&q));
    g.Expand(LocatorZA(1, 1, 2.0f, 0));
    EXPECT_EQ(g.zMax, 2.0f);
    EXPECT_FLOAT_EQ(g.ZDifference(), 2.0f - 0.3f);
}

TEST(TagIndex2, OrderAndWrappingArithmetic)
{
    // col decides first and row only breaks ties: 1 < 2 wins although 5 > 0.
    EXPECT_TRUE(tagIndex2(1, 5) < tagIndex2(2, 0));
    EXPECT_TRUE(tagIndex2(1, 5) < tagIndex2(1, 6));
    EXPECT_FALSE(tagIndex2(1, 5) > tagIndex2(1, 5));
    EXPECT_TRUE(tagIndex2(2, 0) > tagIndex2(1, 9));
    EXPECT_TRUE(tagIndex2(1, 5) != tagIndex2(1, 6));
    const tagIndex2 d = tagIndex2(1, 5) - tagIndex2(2, 7);
    EXPECT_EQ(d, tagIndex2(-1, -2));
    // Sums and differences wrap as 32-bit two's complement values.
    EXPECT_EQ((tagIndex2(INT32_MAX, 0) + tagIndex2(1, 0)).col, INT32_MIN);
    // Overflow of a plain int32_t subtraction is undefined in C++, so a bare signed subtraction
    // could not promise this result.
    EXPECT_EQ((tagIndex2(0, INT32_MIN) - tagIndex2(0, 1)).row, INT32_MAX);
    tagIndex2 s;
    s.Set(3, 4);
    EXPECT_EQ(s, tagIndex2(3, 4));
}

TEST(ValueRecords, SizesAndCopies)
{
    const Dimension3D d(2, 3, 4);
    EXPECT_EQ(d.width * d.height * d.depth, 24);
    QXPlane plane;
    plane.code = 7;
    plane.value = 1.5;
    plane.box.Init(0, 0, 1, 1, 2, 3);
    // The copy must carry the nested box too, heights included.
    const QXPlane copy = plane;
    EXPECT_EQ(copy.code, 7);
    EXPECT_EQ(copy.box.zMax, 3);
}

} // namespace
