// Multipoints and lines: one typed suite for what the three vertex records
// share, then the per-class differences (projection onto a plane, the
// meridian split) and the line operations.
#include "objects/MultiPoint.h"
#include "tests/objects/TestObjects.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// Builds a vertex of the class's record from x, y and a height h (the
// attribute of LocatorZA is -h).
template <class T>
typename T::LocatorType V(double x, double y, double h = 0.0)
{
    return testing_support::MakeVertex<typename T::LocatorType>(x, y, h);
}

template <class T>
class VertexListTest : public ::testing::Test {};

using VertexLists = ::testing::Types<MultiPoint, MultiPointZ, MultiPointZA, Line, LineZ>;
TYPED_TEST_SUITE(VertexListTest, VertexLists);

// The vertex measures of the multipoints (the lines measure segments too).
template <class T>
class MultiPointMeasuresTest : public ::testing::Test {};
using MultiPoints = ::testing::Types<MultiPoint, MultiPointZ, MultiPointZA>;
TYPED_TEST_SUITE(MultiPointMeasuresTest, MultiPoints);

} // namespace

TYPED_TEST(VertexListTest, EditingKeepsTheExtentAndRanges)
{
    TypeParam o;
    EXPECT_EQ(o.AddLocator(V<TypeParam>(3, 4, 5)), 0);
    EXPECT_EQ(o.getExtent().left, 3.0);
    EXPECT_EQ(o.getExtent().top, 4.0);
    EXPECT_EQ(o.AddLocator(V<TypeParam>(1, 8, -2)), 1);
    const Box2D grown = o.getExtent();
    EXPECT_EQ(grown.left, 1.0);
    EXPECT_EQ(grown.bottom, 4.0);
    EXPECT_EQ(grown.right, 3.0);
    EXPECT_EQ(grown.top, 8.0);
    if constexpr (TypeParam::HasHeights) {
        EXPECT_EQ(o.getExtentZMin(), -2.0);
        EXPECT_EQ(o.getExtentZMax(), 5.0);
    }

    // Deleting keeps the extent; RecalcExtent rebuilds it.
    EXPECT_TRUE(o.DeleteLocator(0));
    EXPECT_FALSE(o.DeleteLocator(1));
    EXPECT_EQ(o.getExtent().right, 3.0);
    o.RecalcExtent();
    EXPECT_EQ(o.getExtent().right, 1.0);
    if constexpr (TypeParam::HasHeights) {
        EXPECT_EQ(o.getExtentZMax(), -2.0);
    }

    // Insertion: before index, at the count appends, beyond it refused.
    EXPECT_TRUE(o.InsertLocator(0, V<TypeParam>(0, 0, 1)));
    EXPECT_TRUE(o.InsertLocator(2, V<TypeParam>(9, 9, 1)));
    EXPECT_FALSE(o.InsertLocator(4, V<TypeParam>(7, 7, 1)));
    EXPECT_FALSE(o.InsertLocator(-1, V<TypeParam>(7, 7, 1)));
    ASSERT_EQ(o.GetCount(), 3);
    EXPECT_EQ(o.GetLocator(0)->x, 0.0);
    EXPECT_EQ(o.GetLocatorMP(2)->x, 9.0);
    EXPECT_EQ(o.GetLocator(3), nullptr);
    typename TypeParam::LocatorType out;
    EXPECT_TRUE(o.GetLocator(1, out));
    EXPECT_EQ(out.y, 8.0);
    EXPECT_FALSE(o.GetLocator(-1, out));
    EXPECT_EQ(o.getExtent().top, 9.0);

    // Clearing leaves the point (0, 0) as extent, not the empty one.
    o.ClearSpatial();
    EXPECT_EQ(o.GetCount(), 0);
    EXPECT_EQ(o.getExtent().left, 0.0);
    EXPECT_EQ(o.getExtent().top, 0.0);
    if constexpr (TypeParam::HasHeights) {
        EXPECT_EQ(o.getExtentZMax(), 0.0);
    }
}

TYPED_TEST(MultiPointMeasuresTest, MeasuresOverTheVertices)
{
    TypeParam o;
    const Locator q(0, 0);
    EXPECT_EQ(o.Distance(&q), -1.0);
    EXPECT_EQ(o.DistanceToVertex(&q, nullptr), -1.0);
    const Box2D everything(-100, -100, 100, 100);
    EXPECT_FALSE(o.Intersect(&everything));
    EXPECT_EQ(o.GetCenterOfMass().x, 0.0);

    o.AddLocator(V<TypeParam>(3, 4, 6));
    o.AddLocator(V<TypeParam>(-3, 4, 2));
    o.AddLocator(V<TypeParam>(0, 10, 1));
    const LocatorZ centre = o.GetCenterOfMass();
    EXPECT_EQ(centre.x, 0.0);
    EXPECT_EQ(centre.y, 6.0);
    EXPECT_EQ(centre.z, TypeParam::HasHeights ? 3.0 : 0.0);

    // The nearest vertex: the first of equals wins, and the whole record
    // is copied out.
    typename TypeParam::LocatorType position;
    EXPECT_EQ(o.DistanceToVertex(&q, &position), 5.0);
    EXPECT_EQ(position.x, 3.0);
    if constexpr (TypeParam::HasHeights) {
        EXPECT_EQ(position.z, 6.0);
    }

    // Containment within a distance: the edge counts.
    const LocatorZ atFive(0, 0, 0);
    EXPECT_TRUE(o.Containing(&atFive, 5.0, QVSystem::NormalXY));
    EXPECT_FALSE(o.Containing(&atFive, 4.999, QVSystem::NormalXY));
    int32_t at = -1;
    typename TypeParam::LocatorType near;
    const LocatorZ top(0, 9, 0);
    EXPECT_TRUE(o.Containing(&top, 1.0, at, &near, QVSystem::NormalXY));
    EXPECT_EQ(at, 2);
    EXPECT_EQ(near.y, 10.0);

    const Box2D box(-1, 9, 1, 11), miss(-1, 0, 1, 1);
    EXPECT_TRUE(o.Intersect(&box));
    EXPECT_FALSE(o.Intersect(&miss));
}

TYPED_TEST(VertexListTest, NearestCountsOnlyStrictlyCloserVertices)
{
    TypeParam o;
    const Locator q(0, 0);
    double real = -7.0;
    EXPECT_EQ(o.ObjectMultiPoint::Nearest(&q, 0.0, real), -1);
    o.AddLocator(V<TypeParam>(0, 3));
    o.AddLocator(V<TypeParam>(3, 0));
    o.AddLocator(V<TypeParam>(100, 100));
    struct Case {
        int32_t first, last;
        double distance;
        int32_t answer;
    };
    // Vertices only: a line's segments are measured by its own suite.
    const Case cases[] = {
        {0, 3, 0.0, -1},  // index2 beyond the list
        {2, 1, 0.0, -1},  // reversed range
        {0, 2, 0.0, 0},   // any distance; equals: the lower index
        {1, 2, 0.0, 1},   // the range limits the search
        {0, 2, 3.0, -1},  // exactly at the limit does not count
        {0, 2, 3.01, 0},
        {2, 2, 0.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first * 100 + c.last);
        real = -7.0;
        EXPECT_EQ(o.MultiPointOf<typename TypeParam::LocatorType>::Nearest(&q, c.first, c.last, c.distance, real),
                  c.answer);
        EXPECT_EQ(real, c.answer >= 0 ? (c.answer == 2 ? std::sqrt(20000.0) : 3.0) : -7.0);
    }
}

TYPED_TEST(VertexListTest, CopiesClonesAndReprojection)
{
    TypeParam o;
    o.AddLocator(V<TypeParam>(1, 2, 3));
    o.AddLocator(V<TypeParam>(4, 5, 6));
    o.putStyleIndex(4);
    std::unique_ptr<BaseObject> clone(o.GetGeoClone());
    auto* copy = dynamic_cast<TypeParam*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getType(), o.getType());
    EXPECT_EQ(copy->GetCount(), 2);
    EXPECT_EQ(copy->GetLocator(1)->y, 5.0);
    EXPECT_EQ(copy->getStyleIndex(), 4);
    EXPECT_EQ(copy->getExtent().right, 4.0);
    // The copy has storage of its own.
    copy->GetLocator(0)->x = 50;
    EXPECT_EQ(o.GetLocator(0)->x, 1.0);

    // Without a converter: failure, nothing converted; an object without
    // vertices answers 2 (the conversions are in ReprojectTest.cpp).
    EXPECT_EQ(o.ReprojectObject(nullptr), 1);
    EXPECT_EQ(o.GetLocator(0)->x, 1.0);
    EXPECT_EQ(o.getExtent().left, 1.0);
    TypeParam empty;
    EXPECT_EQ(empty.Reproject(nullptr), 2);
}

TEST(MultiPoint, OnlyTheClassesWithHeightsProjectVertices)
{
    // Normal 1 takes (y, z): the query (0, 4, 9) becomes (4, 9).
    const LocatorZ query(0, 4, 9);
    MultiPoint flat;
    flat.AddLocator(4, 9); // compared as stored
    MultiPointZ raised;
    raised.AddLocator(100, 4, 9); // projected to (4, 9)
    MultiPointZA za;
    za.AddLocator(100, 4, 9.0f, 0.0f);
    EXPECT_TRUE(flat.Containing(&query, 0.0, QVSystem::NormalYZ));
    EXPECT_TRUE(raised.Containing(&query, 0.0, QVSystem::NormalYZ));
    EXPECT_TRUE(za.Containing(&query, 0.0, QVSystem::NormalYZ));
    MultiPoint flatToo;
    flatToo.AddLocator(100, 4);
    EXPECT_FALSE(flatToo.Containing(&query, 1.0, QVSystem::NormalYZ));
}

TEST(MultiPoint, SplitAtTheMeridian)
{
    MultiPoint o;
    o.AddLocator(170, 0);
    o.AddLocator(190, 5);
    o.AddLocator(-180, 1);
    o.putStyleIndex(3);
    std::vector<BaseObject*> list;
    ASSERT_TRUE(o.PartObjectByLastMeridian(&list));
    ASSERT_EQ(list.size(), 2u);
    auto* west = dynamic_cast<MultiPoint*>(list[0]);
    auto* east = dynamic_cast<MultiPoint*>(list[1]);
    ASSERT_TRUE(west && east);
    ASSERT_EQ(west->GetCount(), 1);
    EXPECT_EQ(west->GetLocator(0)->x, 170.0);
    ASSERT_EQ(east->GetCount(), 2);
    EXPECT_EQ(east->GetLocator(0)->x, -170.0);
    EXPECT_EQ(east->GetLocator(1)->x, 180.0);
    EXPECT_EQ(east->getExtent().left, -170.0);
    EXPECT_EQ(east->getStyleIndex(), -1); // only the attribute record is copied
    EXPECT_EQ(o.GetCount(), 3);
    for (BaseObject* made : list)
        BaseObject::ReleaseObject(made);

    EXPECT_FALSE(o.PartObjectByLastMeridian(nullptr));
    // Without vertices MultiPoint refuses; the classes with heights answer
    // two empty objects.
    list.clear();
    MultiPoint empty;
    EXPECT_FALSE(empty.PartObjectByLastMeridian(&list));
    MultiPointZ emptyZ;
    EXPECT_TRUE(emptyZ.PartObjectByLastMeridian(&list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(static_cast<MultiPointZ*>(list[1])->GetCount(), 0);
    for (BaseObject* made : list)
        BaseObject::ReleaseObject(made);

    // A line answers true without splitting.
    Line line;
    line.AddLocator(190, 0);
    list.clear();
    EXPECT_TRUE(line.PartObjectByLastMeridian(&list));
    EXPECT_TRUE(list.empty());
}

TEST(MultiPoint, CopyingNeedsTheSameTypeCode)
{
    MultiPoint points;
    points.AddLocator(1, 1);
    Line line;
    line.AddLocator(5, 5);
    line.CopyObject(&points, 255);
    EXPECT_EQ(line.GetLocator(0)->x, 5.0);
    line.CopySpatialData(&points);
    EXPECT_EQ(line.GetCount(), 1);
    EXPECT_EQ(line.GetLocator(0)->x, 5.0);
}

// ---- Lines

TEST(Line, LengthAndMiddleSegment)
{
    Line l;
    EXPECT_EQ(l.GetLength(), 0.0);
    EXPECT_EQ(l.CenterSection(), 0);
    l.AddLocator(0, 0);
    EXPECT_EQ(l.CenterSection(), 0);
    l.AddLocator(1, 0);
    EXPECT_EQ(l.CenterSection(), 1);
    l.AddLocator(2, 0);
    l.AddLocator(10, 0);
    EXPECT_EQ(l.CenterSection(), 3); // squared lengths 1, 1, 64
    EXPECT_EQ(l.GetPerimeter(), 10.0);
    LineZ z;
    z.AddLocator(0, 0, 0);
    z.AddLocator(3, 4, 100); // the height plays no part
    EXPECT_EQ(z.GetLength(), 5.0);
}

TEST(Line, DistancesToSegments)
{
    Line l;
    const Locator q(5, 3);
    Locator v1, v2, m;
    EXPECT_EQ(l.DistanceToSegment(&q, &v1, &v2, &m), DBL_MAX);
    l.AddLocator(0, 0);
    EXPECT_EQ(l.DistanceToSegment(&q, &v1, &v2, &m), DBL_MAX);
    l.AddLocator(10, 0);
    l.AddLocator(10, 10);
    EXPECT_EQ(l.Distance(&q), 3.0);
    EXPECT_EQ(l.DistanceToSegment(&q, &v1, &v2, &m), 3.0);
    EXPECT_EQ(v1.x, 0.0);
    EXPECT_EQ(m.x, 0.0);
    EXPECT_EQ(v2.x, 10.0);
    const Locator right(13, 5);
    EXPECT_EQ(l.DistanceToSegment(&right, &v1, &v2, &m), 3.0);
    EXPECT_EQ(v1.y, 0.0);
    EXPECT_EQ(v2.y, 10.0);
}

TEST(Line, NearestPrefersASegmentThatIsCloser)
{
    Line l;
    l.AddLocator(0, 0);
    l.AddLocator(10, 0);
    const Locator q(5, 3);
    double real = -1.0;
    EXPECT_EQ(l.Nearest(&q, 0, 1, 0.0, real), 0);
    EXPECT_EQ(real, 3.0);
    real = -1.0;
    EXPECT_EQ(l.Nearest(&q, 0, 1, 2.0, real), -1);
    EXPECT_EQ(real, -1.0);
    EXPECT_EQ(l.Nearest(&q, 0, 2, 0.0, real), -1);
}

TEST(Line, ContainingAndIntersect)
{
    Line l;
    l.AddLocator(0, 0);
    l.AddLocator(10, 0);
    const LocatorZ q(5, 3, 0);
    // A vertex at exactly the distance counts, a segment at exactly it not.
    EXPECT_FALSE(l.Containing(&q, 3.0, QVSystem::NormalXY));
    EXPECT_TRUE(l.Containing(&q, 3.0001, QVSystem::NormalXY));
    const LocatorZ end(13, 4, 0);
    EXPECT_TRUE(l.Containing(&end, 5.0, QVSystem::NormalXY));
    int32_t at = -1;
    Locator near;
    EXPECT_TRUE(l.Containing(&q, 3.5, at, &near, QVSystem::NormalXY));
    EXPECT_EQ(at, -1); // found by the segment: no position
    // LineZ projects the segment ends with the query: in the (x, z) plane
    // the segment (0, 0)-(10, 0) with heights 0 and 10 runs diagonally.
    LineZ z;
    z.AddLocator(0, 50, 0);
    z.AddLocator(10, 50, 10);
    const LocatorZ onDiagonal(5, 0, 5);
    EXPECT_TRUE(z.Containing(&onDiagonal, 0.1, QVSystem::NormalXZ));
    EXPECT_FALSE(l.Containing(&onDiagonal, 0.1, QVSystem::NormalXZ));

    // A box crossed by a segment without a vertex inside.
    const Box2D across(4, -1, 6, 1), off(4, 1, 6, 2);
    EXPECT_TRUE(l.Intersect(&across));
    EXPECT_FALSE(l.Intersect(&off));
}

TEST(Line, ThinningRebuildsTheExtent)
{
    Line l;
    l.AddLocator(0, 0);
    l.AddLocator(3, 0.1);
    l.AddLocator(6, -0.1);
    l.AddLocator(10, 0);
    EXPECT_EQ(l.getExtent().top, 0.1);
    l.Screening(1.0);
    ASSERT_EQ(l.GetCount(), 2);
    EXPECT_EQ(l.GetLocator(1)->x, 10.0);
    EXPECT_EQ(l.getExtent().top, 0.0);
    EXPECT_EQ(l.getExtent().bottom, 0.0);
}
