// The TIN container: building by junctions, edges and facets with and
// without control, the corner order and the side rule of its facets,
// splitting edges, the extent with its height range, the measures through
// the junctions, copies that share nothing, its row in the factory, and its
// reprojection: every junction converts once or none does (a scripted
// converter fails or clamps at each junction in turn, and the TIN must be
// exactly as it was), the extent becomes the box of the new junctions and
// the height range stays, and a real conversion agrees with the engine and
// with PROJ.
#include "topology/surfaces/TIN.h"
#include "objects/BaseObject.h"
#include "platform/File.h"
#include "projections/ReprojectionPoints.h"
#include "tests/ScriptedConverter.h"
#include "tests/projections/ProjPeer.h"
#include "tests/projections/ShippedDatabase.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// Junctions a (0,0,1), b (10,0,2), c (10,10,3), d (0,10,4); edges
// 0 a-b, 1 b-c, 2 c-a, 3 c-d, 4 d-a; facets 0 over (0, 1, 2) and 1 over
// (2, 3, 4).
struct Square {
    TIN tin;
    Square()
    {
        tin.AddJunction(0, 0, 1, false);
        tin.AddJunction(10, 0, 2, false);
        tin.AddJunction(10, 10, 3, false);
        tin.AddJunction(0, 10, 4, false);
        tin.AddEdge(0, 1, false);
        tin.AddEdge(1, 2, false);
        tin.AddEdge(2, 0, false);
        tin.AddEdge(2, 3, false);
        tin.AddEdge(3, 0, false);
        tin.AddFacet(0, 1, 2, false);
        tin.AddFacet(2, 3, 4, false);
    }
};

void ExpectCorners(const Facet* facet, int32_t c0, int32_t c1, int32_t c2)
{
    ASSERT_NE(facet, nullptr);
    EXPECT_EQ(facet->GetJunction(0), c0);
    EXPECT_EQ(facet->GetJunction(1), c1);
    EXPECT_EQ(facet->GetJunction(2), c2);
}

} // namespace

TEST(TIN, StartsEmptyWithItsTypeCode)
{
    TIN tin;
    EXPECT_EQ(tin.getType(), QVSystem::TIN);
    EXPECT_EQ(tin.GetJunctionsCount(), 0);
    EXPECT_EQ(tin.GetEdgesCount(), 0);
    EXPECT_EQ(tin.GetFacetsCount(), 0);
    EXPECT_EQ(tin.GetBoundsCount(), 0);
    EXPECT_EQ(tin.getExtentZMin(), 0.0);
    EXPECT_EQ(tin.getExtentZMax(), 0.0);
    EXPECT_EQ(tin.GetJunction(0), nullptr);
    EXPECT_EQ(tin.GetJunctionLocation(0), nullptr);
    EXPECT_EQ(tin.GetFirstJunction(0), nullptr);
    EXPECT_EQ(tin.GetFirstJunctionIndex(0), -1);
    EXPECT_EQ(tin.GetOtherJunctionIndex(0, 0), -1);
    EXPECT_EQ(tin.GetBound(0), nullptr);
}

TEST(TIN, FactoryRowCreatesItAndReadsItsHeightRange)
{
    std::unique_ptr<BaseObject> object(BaseObject::NewEmptyObject(QVSystem::TIN));
    auto* tin = dynamic_cast<TIN*>(object.get());
    ASSERT_NE(tin, nullptr);
    tin->putExtentZMin(-5.0);
    tin->putExtentZMax(12.5);
    double low = 0, high = 0;
    EXPECT_TRUE(object->GetObjectExtentZ(low, high));
    EXPECT_EQ(low, -5.0);
    EXPECT_EQ(high, 12.5);
    EXPECT_TRUE(object->SetObjectExtentZ(1.0, 2.0));
    EXPECT_EQ(tin->getExtentZMin(), 1.0);
    EXPECT_EQ(tin->getExtentZMax(), 2.0);

    // The elements have roots of their own: the object factory makes none.
    EXPECT_EQ(BaseObject::NewEmptyObject(QVSystem::Junctions), nullptr);
    EXPECT_EQ(BaseObject::NewEmptyObject(QVSystem::Edges), nullptr);
    EXPECT_EQ(BaseObject::NewEmptyObject(QVSystem::Facets), nullptr);
}

TEST(TIN, JunctionsWithControlCompareNumbersOrBytes)
{
    TIN tin;
    EXPECT_EQ(tin.AddJunction(-0.0, 0.0, 0.0, false), 0);
    // The coordinate form compares numbers: 0.0 equals -0.0.
    EXPECT_EQ(tin.AddJunction(0.0, 0.0, 0.0, true), 0);
    // The locator forms compare the 24 bytes.
    const LocatorZ zero(0.0, 0.0, 0.0);
    EXPECT_EQ(tin.AddJunction(zero, true), 1);
    EXPECT_EQ(tin.AddJunction(&zero, true), 1);
    EXPECT_EQ(tin.AddJunction(static_cast<const LocatorZ*>(nullptr), true), -1);
    EXPECT_EQ(tin.AddJunction(zero, false), 2);

    // The array form answers the last index; equal locations are skipped
    // under control, also against those added in the same call.
    LocatorZArray points;
    points.Add(5, 5, 5);
    points.Add(5, 5, 5);
    points.Add(0, 0, 0);
    EXPECT_EQ(tin.AddJunction(points, true), 3);
    EXPECT_EQ(tin.GetJunctionsCount(), 4);
    EXPECT_EQ(tin.AddJunction(LocatorZArray(), true), -1);
    EXPECT_EQ(tin.AddJunction(points, false), 6);

    // The element form owns the junction only when it appends it.
    auto* equal = new Junction();
    equal->SetLocation(5, 5, 5);
    EXPECT_EQ(tin.AddJunction(equal, true), 3);
    EXPECT_EQ(tin.GetJunctionsCount(), 7);
    delete equal; // still the caller's
    auto* fresh = new Junction();
    fresh->SetLocation(6, 6, 6);
    fresh->AddEdge(44);
    EXPECT_EQ(tin.AddJunction(fresh, true), 7);
    EXPECT_EQ(tin.GetJunction(7), fresh);
    EXPECT_EQ(fresh->GetEdge(0), 44);
    EXPECT_EQ(tin.AddJunction(static_cast<Junction*>(nullptr), false), -1);
}

TEST(TIN, AddedJunctionsStartAndGrowTheExtentAndHeights)
{
    TIN tin;
    tin.AddJunction(3, 4, 5, false);
    EXPECT_EQ(tin.getExtent().left, 3.0);
    EXPECT_EQ(tin.getExtent().right, 3.0);
    EXPECT_EQ(tin.getExtent().top, 4.0);
    EXPECT_EQ(tin.getExtentZMin(), 5.0);
    EXPECT_EQ(tin.getExtentZMax(), 5.0);
    auto* junction = new Junction();
    junction->SetLocation(-1, 9, -2);
    tin.AddJunction(junction, false);
    EXPECT_EQ(tin.getExtent().left, -1.0);
    EXPECT_EQ(tin.getExtent().top, 9.0);
    EXPECT_EQ(tin.getExtent().bottom, 4.0);
    EXPECT_EQ(tin.getExtentZMin(), -2.0);
    EXPECT_EQ(tin.getExtentZMax(), 5.0);

    tin.ChangeJunctionLocation(0, 20, 0, 50);
    EXPECT_EQ(tin.GetJunctionLocation(0)->x, 20.0);
    EXPECT_EQ(tin.getExtent().right, 20.0);
    EXPECT_EQ(tin.getExtent().left, -1.0); // never shrinks here
    EXPECT_EQ(tin.getExtentZMax(), 50.0);
    tin.ChangeJunctionLocation(5, 99, 99, 99); // outside: nothing
    EXPECT_EQ(tin.getExtent().right, 20.0);

    // RecalcExtent rebuilds from the junctions.
    tin.RecalcExtent();
    EXPECT_EQ(tin.getExtent().right, 20.0);
    EXPECT_EQ(tin.getExtent().bottom, 0.0);
    EXPECT_EQ(tin.getExtentZMax(), 50.0);
    EXPECT_EQ(tin.getExtentZMin(), -2.0);
}

TEST(TIN, EdgesFromLocationsFindOrMakeTheirJunctions)
{
    TIN tin;
    const LocatorZ a(0, 0, 0), b(1, 0, 0), c(1, 1, 0);
    EXPECT_EQ(tin.AddEdge(a, b, true), 0);
    EXPECT_EQ(tin.GetJunctionsCount(), 2);
    EXPECT_EQ(tin.AddEdge(&b, &c, true), 1);
    EXPECT_EQ(tin.GetJunctionsCount(), 3);
    EXPECT_EQ(tin.GetFirstJunctionIndex(1), 1);
    EXPECT_EQ(tin.GetLastJunctionIndex(1), 2);
    // Junction b lists both edges, in attach order.
    EXPECT_EQ(tin.GetJunction(1)->GetEdgesCount(), 2);
    EXPECT_EQ(tin.GetJunction(1)->GetEdge(0), 0);
    EXPECT_EQ(tin.GetJunction(1)->GetEdge(1), 1);
    // Without control every end is new; the location form adds no edge
    // check, so the same ends make a second edge.
    EXPECT_EQ(tin.AddEdge(a, b, false), 2);
    EXPECT_EQ(tin.GetJunctionsCount(), 5);
    EXPECT_EQ(tin.AddEdge(a, b, true), 3);
    // A closed edge whose point is not a junction gets two junctions.
    const LocatorZ loop(7, 7, 7);
    EXPECT_EQ(tin.AddEdge(loop, loop, true), 4);
    EXPECT_EQ(tin.GetJunctionsCount(), 7);
    EXPECT_EQ(tin.AddEdge(nullptr, &a, true), -1);
}

TEST(TIN, EdgesBetweenJunctionsAnswerTheNewIndex)
{
    TIN tin;
    for (int i = 0; i < 3; ++i)
        tin.AddJunction(i, 0, 0, false);
    EXPECT_EQ(tin.AddEdge(0, 1, true), 0);
    EXPECT_EQ(tin.AddEdge(1, 0, true), 0); // either direction
    EXPECT_EQ(tin.AddEdge(1, 0, false), 1);
    EXPECT_EQ(tin.AddEdge(0, 3, true), -1);
    EXPECT_EQ(tin.AddEdge(-1, 0, false), -1);
    EXPECT_TRUE(tin.ConnectedJunctions(1, 0));
    EXPECT_FALSE(tin.ConnectedJunctions(1, 2));
    EXPECT_EQ(tin.GetJunction(0)->GetEdgesCount(), 2);

    // The element form: appended as it is unless control finds its ends.
    auto* same = new Edge();
    same->putFirstJunctionIndex(1);
    same->putLastJunctionIndex(0);
    EXPECT_EQ(tin.AddEdge(same, true), 0);
    delete same;
    auto* other = new Edge();
    other->putFirstJunctionIndex(2);
    other->putLastJunctionIndex(0);
    EXPECT_EQ(tin.AddEdge(other, true), 2);
    EXPECT_EQ(tin.GetEdge(2), other);
    EXPECT_EQ(tin.GetJunction(2)->GetEdgesCount(), 0); // lists untouched
    EXPECT_EQ(tin.AddEdge(static_cast<Edge*>(nullptr), false), -1);

    // Without link: appended unchecked, lists untouched.
    EXPECT_EQ(tin.AddEdgeWithoutLink(2, 1), 3);
    EXPECT_EQ(tin.AddEdgeWithoutLink(50, -4), 4);
    EXPECT_EQ(tin.GetFirstJunction(4), nullptr);
    EXPECT_EQ(tin.GetJunction(1)->GetEdgesCount(), 2);
}

TEST(TIN, FacetCornersComeFromTheFirstTwoEdges)
{
    // Edges given as first-last pairs; corner 2 is the junction the first
    // two share, corner 1 the first edge's other end, corner 0 the second's.
    struct Case {
        int32_t e0[2], e1[2];
        int32_t corners[3];
    };
    const Case cases[] = {
        {{0, 1}, {1, 2}, {2, 0, 1}}, // b = c
        {{1, 0}, {1, 2}, {2, 0, 1}}, // a = c
        {{1, 0}, {2, 1}, {2, 0, 1}}, // a = d
        {{0, 1}, {2, 1}, {2, 0, 1}}, // b = d
    };
    for (const Case& c : cases) {
        TIN tin;
        for (int i = 0; i < 3; ++i)
            tin.AddJunction(i, i * i, 0, false);
        tin.AddEdge(c.e0[0], c.e0[1], false);
        tin.AddEdge(c.e1[0], c.e1[1], false);
        tin.AddEdge(2, 0, false);
        ASSERT_EQ(tin.AddFacet(0, 1, 2, false), 0);
        ExpectCorners(tin.GetFacet(0), c.corners[0], c.corners[1], c.corners[2]);
    }
    // (a, b), (b, c), (c, a) gives (c, a, b).
    Square square;
    ExpectCorners(square.tin.GetFacet(0), 2, 0, 1);
    EXPECT_EQ(square.tin.GetFacet(0)->GetEdge(0), 0);
    EXPECT_EQ(square.tin.GetFacet(0)->GetEdge(2), 2);
}

TEST(TIN, FacetsClaimEdgesByTheSideRule)
{
    Square square;
    TIN& tin = square.tin;
    // Edge 2 (c-a) is shared: facet 1 claimed it last.
    EXPECT_EQ(tin.GetEdge(2)->getLeftFacetIndex(), 1);
    EXPECT_EQ(tin.GetEdge(2)->getRightFacetIndex(), 0);
    EXPECT_EQ(tin.GetEdge(0)->getLeftFacetIndex(), 0);
    EXPECT_EQ(tin.GetEdge(0)->getRightFacetIndex(), -1);

    // A third facet on edge 2 takes the left, the second moves right, the
    // first is no longer named.
    EXPECT_EQ(tin.AddFacet(2, 0, 1, false), 2);
    EXPECT_EQ(tin.GetEdge(2)->getLeftFacetIndex(), 2);
    EXPECT_EQ(tin.GetEdge(2)->getRightFacetIndex(), 1);

    // With control the same three edges in another order answer the
    // existing facet and change no edge.
    EXPECT_EQ(tin.AddFacet(4, 2, 3, true), 1);
    EXPECT_EQ(tin.GetFacetsCount(), 3);
    EXPECT_EQ(tin.GetEdge(4)->getLeftFacetIndex(), 1);
    EXPECT_EQ(tin.GetEdge(4)->getRightFacetIndex(), -1);

    // Edges outside the range.
    EXPECT_EQ(tin.AddFacet(0, 1, 5, false), -1);
    EXPECT_EQ(tin.AddFacet(-1, 1, 2, true), -1);
    const int32_t list[3] = {3, 4, 2};
    EXPECT_EQ(tin.AddFacet(list, true), 1);
    EXPECT_EQ(tin.AddFacet(static_cast<const int32_t*>(nullptr), false), -1);
}

TEST(TIN, FacetElementsAndFacetsWithoutLink)
{
    Square square;
    TIN& tin = square.tin;
    auto* same = new Facet();
    same->SetEdge(0, 4);
    same->SetEdge(1, 3);
    same->SetEdge(2, 2);
    EXPECT_EQ(tin.AddFacet(same, true), 1);
    delete same;
    auto* own = new Facet();
    own->SetEdge(0, 0);
    own->putParameter(77);
    EXPECT_EQ(tin.AddFacet(own, true), 2);
    EXPECT_EQ(tin.GetFacet(2)->getParameter(), 77);
    EXPECT_EQ(tin.GetEdge(0)->getLeftFacetIndex(), 0); // edges untouched
    EXPECT_EQ(tin.AddFacet(static_cast<Facet*>(nullptr), true), -1);

    EXPECT_EQ(tin.AddFacetWithoutLink(0, 1, 3, 0, 4, 9), 3);
    ExpectCorners(tin.GetFacet(3), 0, 1, 3);
    EXPECT_EQ(tin.GetFacet(3)->GetEdge(2), 9);
    EXPECT_EQ(tin.GetEdge(4)->getLeftFacetIndex(), 1);
}

TEST(TIN, SetFacetRedefinesAFacet)
{
    Square square;
    TIN& tin = square.tin;
    tin.GetFacet(0)->putParameter(5);
    // Facet 0 over (1, 3, 4)... edges b-c, c-d, d-a: corners from b-c and c-d.
    tin.SetFacet(0, 1, 3, 4);
    EXPECT_EQ(tin.GetFacet(0)->getParameter(), -1);
    ExpectCorners(tin.GetFacet(0), 3, 1, 2);
    EXPECT_EQ(tin.GetFacet(0)->GetEdge(1), 3);
    // Edge 1 already had facet 0 on its left: unchanged. Edges 3 and 4 had
    // facet 1 on their left: it moves to the right.
    EXPECT_EQ(tin.GetEdge(1)->getLeftFacetIndex(), 0);
    EXPECT_EQ(tin.GetEdge(1)->getRightFacetIndex(), -1);
    EXPECT_EQ(tin.GetEdge(3)->getLeftFacetIndex(), 0);
    EXPECT_EQ(tin.GetEdge(3)->getRightFacetIndex(), 1);
    // Edge 0 keeps naming facet 0: SetFacet does not release old edges.
    EXPECT_EQ(tin.GetEdge(0)->getLeftFacetIndex(), 0);

    const int32_t list[3] = {0, 1, 2};
    tin.SetFacet(0, list);
    ExpectCorners(tin.GetFacet(0), 2, 0, 1);
    // Out of range: nothing.
    tin.SetFacet(2, 0, 1, 2);
    tin.SetFacet(0, 0, 1, 7);
    ExpectCorners(tin.GetFacet(0), 2, 0, 1);
    tin.SetFacet(0, static_cast<const int32_t*>(nullptr));
}

TEST(TIN, InsertJunctionSplitsAnEdge)
{
    Square square;
    TIN& tin = square.tin;
    // Split edge 1 (b-c) at m.
    const int32_t m = tin.InsertJunction(1, LocatorZ(10, 5, 20));
    EXPECT_EQ(m, 4);
    EXPECT_EQ(tin.GetLastJunctionIndex(1), m);
    ASSERT_EQ(tin.GetEdgesCount(), 6);
    EXPECT_EQ(tin.GetFirstJunctionIndex(5), m);
    EXPECT_EQ(tin.GetLastJunctionIndex(5), 2);
    EXPECT_EQ(tin.GetEdge(5)->getLeftFacetIndex(), -1);
    ASSERT_EQ(tin.GetJunction(m)->GetEdgesCount(), 2);
    EXPECT_EQ(tin.GetJunction(m)->GetEdge(0), 1);
    EXPECT_EQ(tin.GetJunction(m)->GetEdge(1), 5);
    // c lists the new edge where it listed edge 1.
    const Junction* c = tin.GetJunction(2);
    EXPECT_EQ(c->GetEdge(0), 5);
    EXPECT_EQ(c->GetEdge(1), 2);
    // Facets stay as they were; the height range grew.
    ExpectCorners(tin.GetFacet(0), 2, 0, 1);
    EXPECT_EQ(tin.getExtentZMax(), 20.0);

    EXPECT_EQ(tin.InsertJunction(6, 0, 0, 0), -1);
    EXPECT_EQ(tin.InsertJunction(0, static_cast<const LocatorZ*>(nullptr)), -1);
    EXPECT_EQ(tin.InsertJunction(0, 5, 0, 1.5), 5);
}

TEST(TIN, OtherFacetAcrossASideSlot)
{
    Square square;
    TIN& tin = square.tin;
    // Facet 0's slot 2 is edge 2, shared with facet 1.
    EXPECT_EQ(tin.GetOtherFacetIndex(0, 2), 1);
    EXPECT_EQ(tin.GetOtherFacetIndex(1, 0), 0);
    EXPECT_EQ(tin.GetOtherFacetIndex(0, 0), -1); // boundary
    EXPECT_EQ(tin.GetOtherFacetIndex(0, 3), -1);
    EXPECT_EQ(tin.GetOtherFacetIndex(0, -1), -1);
    EXPECT_EQ(tin.GetOtherFacetIndex(2, 0), -1);
    // A slot naming no edge reads as empty.
    tin.GetFacet(1)->SetEdge(1, 40);
    EXPECT_EQ(tin.GetOtherFacetIndex(1, 1), -1);
    tin.GetFacet(1)->SetEdge(1, -1);
    EXPECT_EQ(tin.GetOtherFacetIndex(1, 1), -1);
}

TEST(TIN, RenumberingHelpers)
{
    Square square;
    TIN& tin = square.tin;
    tin.DecEdgeInJunctions(1); // as if edge 1 were removed
    // a listed 0, 2, 4: 2 and 4 move down.
    const Junction* a = tin.GetJunction(0);
    EXPECT_EQ(a->GetEdge(0), 0);
    EXPECT_EQ(a->GetEdge(1), 1);
    EXPECT_EQ(a->GetEdge(2), 3);
    tin.DecJunctionInEdges(1); // as if junction 1 were removed
    EXPECT_EQ(tin.GetFirstJunctionIndex(0), 0);
    EXPECT_EQ(tin.GetLastJunctionIndex(0), 1);
    EXPECT_EQ(tin.GetFirstJunctionIndex(3), 1);
    EXPECT_EQ(tin.GetLastJunctionIndex(3), 2);
}

TEST(TIN, MeasuresThroughTheJunctions)
{
    Square square;
    TIN& tin = square.tin;
    const LocatorZ centre = tin.GetCenterOfMass();
    EXPECT_EQ(centre.x, 5.0);
    EXPECT_EQ(centre.y, 5.0);
    EXPECT_EQ(centre.z, 2.5);
    EXPECT_EQ(TIN().GetCenterOfMass().x, 0.0);

    const Locator p(9, 1);
    Locator at;
    EXPECT_DOUBLE_EQ(tin.DistanceToVertex(&p, &at), std::sqrt(2.0));
    EXPECT_EQ(at.x, 10.0);
    EXPECT_EQ(at.y, 0.0);
    const Locator middle(5, 5); // all four at the same distance: the first
    tin.DistanceToVertex(&middle, &at);
    EXPECT_EQ(at.x, 0.0);
    EXPECT_EQ(at.y, 0.0);
    EXPECT_EQ(TIN().DistanceToVertex(&p, &at), -1.0);

    // Fixed answers.
    EXPECT_EQ(tin.GetArea(), 0.0);
    EXPECT_EQ(tin.GetPerimeter(), 0.0);
    EXPECT_EQ(tin.Distance(&p), -1.0);
    Locator v1, v2, v3;
    EXPECT_EQ(tin.DistanceToSegment(&p, &v1, &v2, &v3), DBL_MAX);
    const Box2D box(-1, -1, 20, 20);
    EXPECT_FALSE(tin.Intersect(&box));
    EXPECT_FALSE(tin.PartObjectByLastMeridian(nullptr));
    CMemFile file;
    EXPECT_EQ(tin.Save(&file, 0, false), 0u);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(TIN, ContainingTestsTheExtentOnThePlaneOfTheNormal)
{
    Square square; // x 0..10, y 0..10, heights 1..4
    const TIN& tin = square.tin;
    const LocatorZ inside(5, 5, 100), above(5, 5, 100), edge(10, 10, 4);
    EXPECT_TRUE(tin.Containing(&inside, 0.0, QVSystem::NormalXY));
    EXPECT_TRUE(tin.Containing(&edge, 0.0, QVSystem::NormalXY));
    // Normal 1 tests (y, z) against y 0..10 and the height range 1..4.
    EXPECT_FALSE(tin.Containing(&above, 0.0, QVSystem::NormalYZ));
    EXPECT_TRUE(tin.Containing(&edge, 0.0, QVSystem::NormalYZ));
    const LocatorZ low(50, 5, 2);
    EXPECT_TRUE(tin.Containing(&low, 0.0, QVSystem::NormalYZ));
    EXPECT_FALSE(tin.Containing(&low, 0.0, QVSystem::NormalXZ));
    // distance plays no part.
    const LocatorZ near(10.001, 5, 2);
    EXPECT_FALSE(tin.Containing(&near, 100.0, QVSystem::NormalXY));
    EXPECT_FALSE(tin.Containing(nullptr, 1.0, QVSystem::NormalXY));
}

TEST(TIN, CopiesShareNothing)
{
    Square square;
    TIN& tin = square.tin;
    tin.AddBound(TINBound(0, tin.GetEdges()));
    tin.putID(9);
    tin.putStyleIndex(3);

    std::unique_ptr<BaseObject> clone(tin.GetGeoClone());
    auto* copy = dynamic_cast<TIN*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getID(), 9u);
    EXPECT_EQ(copy->getStyleIndex(), 3);
    ASSERT_EQ(copy->GetFacetsCount(), 2);
    EXPECT_NE(copy->GetFacet(0), tin.GetFacet(0));
    ExpectCorners(copy->GetFacet(1), tin.GetFacet(1)->GetJunction(0), tin.GetFacet(1)->GetJunction(1),
                  tin.GetFacet(1)->GetJunction(2));
    EXPECT_EQ(copy->GetEdge(2)->getRightFacetIndex(), 0);
    EXPECT_EQ(copy->GetJunction(0)->GetEdgesCount(), 3);
    ASSERT_EQ(copy->GetBoundsCount(), 1);
    EXPECT_EQ(copy->GetBound(0)->lastJunction, 1);
    EXPECT_EQ(copy->getExtentZMax(), 4.0);
    EXPECT_EQ(copy->getExtent().right, 10.0);

    TIN assigned;
    assigned.AddJunction(1, 1, 1, false);
    assigned = tin;
    tin.GetJunction(0)->SetLocation(-50, -50, -50);
    EXPECT_EQ(assigned.GetJunctionLocation(0)->x, 0.0);
    EXPECT_EQ(assigned.GetJunctionsCount(), 4);
    TIN constructed(tin);
    EXPECT_EQ(constructed.GetJunctionLocation(0)->x, -50.0);
    EXPECT_NE(constructed.GetEdge(0), tin.GetEdge(0));

    // CopySpatialData refuses null, itself and another type code.
    TIN target;
    target.AddJunction(1, 2, 3, false);
    target.CopySpatialData(nullptr);
    target.CopySpatialData(&target);
    std::unique_ptr<BaseObject> region(BaseObject::NewEmptyObject(QVSystem::Region));
    target.CopySpatialData(region.get());
    EXPECT_EQ(target.GetJunctionsCount(), 1);
    target.CopySpatialData(&tin);
    EXPECT_EQ(target.GetJunctionsCount(), 4);
    EXPECT_EQ(target.GetBoundsCount(), 1);
}

TEST(TIN, ClearSpatialAndResizes)
{
    Square square;
    TIN& tin = square.tin;
    tin.AddBound(TINBound());
    tin.JunctionResize(6); // two null entries for the caller to fill
    EXPECT_EQ(tin.GetJunctionsCount(), 6);
    EXPECT_EQ(tin.GetJunction(5), nullptr);
    EXPECT_EQ(tin.GetJunctionLocation(4), nullptr);
    (*tin.GetJunctions())[5] = new Junction();
    EXPECT_EQ(tin.AddJunction(0.0, 0.0, 0.0, true), 5); // nulls are skipped
    tin.RecalcExtent();
    EXPECT_EQ(tin.GetCenterOfMass().z, 2.0); // five junctions, heights 1..4 and 0
    TIN copy(tin);
    EXPECT_EQ(copy.GetJunction(4), nullptr);
    tin.EdgeResize(2); // cut off: released
    tin.FacetResize(-1); // nothing
    EXPECT_EQ(tin.GetEdgesCount(), 2);
    EXPECT_EQ(tin.GetFacetsCount(), 2);
    tin.BoundResize(3);
    EXPECT_EQ(tin.GetBound(2)->edge, -1);

    tin.ClearSpatial();
    EXPECT_EQ(tin.GetJunctionsCount(), 0);
    EXPECT_EQ(tin.GetEdgesCount(), 0);
    EXPECT_EQ(tin.GetFacetsCount(), 0);
    EXPECT_EQ(tin.GetBoundsCount(), 0);
    EXPECT_EQ(tin.getExtent().left, 0.0);
    EXPECT_EQ(tin.getExtent().top, 0.0);
    EXPECT_EQ(tin.getExtentZMin(), 0.0);
    EXPECT_EQ(tin.getExtentZMax(), 0.0);
    tin.RecalcExtent(); // nothing without junctions
    EXPECT_EQ(tin.getExtent().right, 0.0);
}

TEST(TIN, HeightRangeHelpers)
{
    TIN tin;
    tin.InitZExtent(5.0);
    tin.ExpandZExtent(2.0);
    tin.ExpandZExtent(9.0);
    tin.ExpandZExtent(3.0);
    EXPECT_EQ(tin.getExtentZMin(), 2.0);
    EXPECT_EQ(tin.getExtentZMax(), 9.0);
}

namespace {

using testing_support::ScriptedConverter;

// The coordinates, extent and height range, bit for bit.
std::vector<double> State(const TIN& tin)
{
    std::vector<double> s = {tin.getExtent().left, tin.getExtent().bottom, tin.getExtent().right,
                             tin.getExtent().top,  tin.getExtentZMin(),    tin.getExtentZMax()};
    for (int32_t j = 0; j < tin.GetJunctionsCount(); ++j) {
        const LocatorZ& at = tin.GetJunction(j)->getLocation();
        s.insert(s.end(), {at.x, at.y, at.z});
    }
    return s;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

} // namespace

TEST(TIN, ReprojectConvertsEveryJunctionAndTheExtentFollows)
{
    Square square;
    TIN& tin = square.tin;
    tin.putExtent(Box2D(-1e6, -1e6, 1e6, 1e6)); // rebuilt, not grown
    ScriptedConverter converter;
    ASSERT_EQ(tin.ReprojectObject(&converter), 0);
    EXPECT_EQ(converter.calls, 4);
    EXPECT_EQ(tin.GetJunctionLocation(2)->x, 1010.0);
    EXPECT_EQ(tin.GetJunctionLocation(2)->y, 2010.0);
    EXPECT_EQ(tin.GetJunctionLocation(3)->z, 8.0);
    const Box2D& e = tin.getExtent();
    EXPECT_EQ(e.left, 1000.0);
    EXPECT_EQ(e.bottom, 2000.0);
    EXPECT_EQ(e.right, 1010.0);
    EXPECT_EQ(e.top, 2010.0);
    // The height range is not recomputed; the topology is untouched.
    EXPECT_EQ(tin.getExtentZMin(), 1.0);
    EXPECT_EQ(tin.getExtentZMax(), 4.0);
    EXPECT_EQ(tin.GetFacet(1)->GetJunction(0), 3);
    EXPECT_EQ(tin.GetEdge(3)->getLeftFacetIndex(), 1);
}

TEST(TIN, ReprojectStopsAtAFailingJunctionAndLeavesTheTINAsItWas)
{
    for (int status : {ConversionFailure, ConversionClamped})
        for (int failAt = 0; failAt < 4; ++failAt) {
            Square square;
            TIN& tin = square.tin;
            tin.putExtent(Box2D(-7, -8, 9, 10));
            const std::vector<double> before = State(tin);
            ScriptedConverter converter;
            converter.failAt = failAt;
            converter.status = status;
            EXPECT_EQ(tin.Reproject(&converter), status) << failAt;
            EXPECT_EQ(converter.calls, failAt + 1);
            EXPECT_TRUE(SameBits(State(tin), before)) << failAt << " " << status;
        }
    Square square;
    TIN& tin = square.tin;
    const std::vector<double> before = State(tin);
    EXPECT_EQ(tin.Reproject(nullptr), 1);
    EXPECT_TRUE(SameBits(State(tin), before));

    // An empty TIN has nothing to convert, whatever the converter.
    TIN empty;
    ScriptedConverter converter;
    EXPECT_EQ(empty.Reproject(&converter), 2);
    EXPECT_EQ(empty.Reproject(nullptr), 2);
    EXPECT_EQ(converter.calls, 0);
}

TEST(TIN, ReprojectOfAJunctionAlone)
{
    Junction junction;
    junction.SetLocation(10, 20, 30);
    ScriptedConverter converter;
    EXPECT_EQ(junction.Reproject(&converter), 0);
    EXPECT_EQ(junction.getLocation().x, 1010.0);
    EXPECT_EQ(junction.getLocation().z, 60.0);
    for (int status : {ConversionFailure, ConversionClamped}) {
        ScriptedConverter failing;
        failing.failAt = 0;
        failing.status = status;
        EXPECT_EQ(junction.Reproject(&failing), status);
        EXPECT_EQ(junction.getLocation().x, 1010.0);
        EXPECT_EQ(junction.getLocation().y, 2020.0);
        EXPECT_EQ(junction.getLocation().z, 60.0);
    }
    EXPECT_EQ(junction.Reproject(nullptr), 1);
}

namespace {

constexpr int kWgs84 = 118, kUtm33 = 33;

class RealTINReprojection : public shipped_database::ShippedDatabaseTest {};

} // namespace

// A TIN in WGS 84 degrees into WGS 84 / UTM zone 33N: every junction lands
// where the engine puts the point alone and where PROJ puts it; heights
// stay (metres on both sides).
TEST_F(RealTINReprojection, JunctionsAgreeWithTheEngineAndWithProj)
{
    GeoCoorSys wgs = shipped_database::Geo(kWgs84);
    shipped_database::Projected utm = shipped_database::Pcs(kUtm33);
    ReprojectionPoints converter(&wgs, nullptr, &utm.geo, &utm.prj, ReprojectionPoints::DatumShift);
    // The square's junctions moved to degrees about the zone's meridian.
    Square square;
    TIN& tin = square.tin;
    const LocatorZ degrees[] = {LocatorZ(14.2, 51.8, 120), LocatorZ(15.9, 51.7, 95), LocatorZ(15.6, 53.1, 40),
                                LocatorZ(14.1, 52.9, 60)};
    for (int32_t j = 0; j < 4; ++j)
        tin.GetJunction(j)->putLocation(degrees[j]);
    tin.RecalcExtent();
    const TIN original = tin;
    ASSERT_EQ(tin.Reproject(&converter), 0);
    for (int32_t j = 0; j < tin.GetJunctionsCount(); ++j) {
        LocatorZ alone = original.GetJunction(j)->getLocation();
        ASSERT_EQ(converter.Convert(alone), 0);
        const LocatorZ& now = tin.GetJunction(j)->getLocation();
        EXPECT_EQ(now.x, alone.x);
        EXPECT_EQ(now.y, alone.y);
        EXPECT_EQ(now.z, original.GetJunction(j)->getLocation().z);
    }
    EXPECT_EQ(tin.getExtent().left, tin.GetJunction(3)->getLocation().x);
    EXPECT_EQ(tin.getExtent().top, tin.GetJunction(2)->getLocation().y);
    EXPECT_EQ(tin.getExtentZMax(), 120.0);
#ifdef STRAKON_HAVE_PROJ
    projection_test::Peer peer("+proj=utm +zone=33 +ellps=WGS84");
    ASSERT_NE(peer.pj, nullptr);
    for (int32_t j = 0; j < tin.GetJunctionsCount(); ++j) {
        const LocatorZ& was = original.GetJunction(j)->getLocation();
        PJ_COORD c = proj_trans(peer.pj, PJ_FWD, proj_coord(proj_torad(was.x), proj_torad(was.y), 0, 0));
        // The engine's Transverse Mercator series hold to a millimetre here.
        EXPECT_NEAR(tin.GetJunction(j)->getLocation().x, c.xy.x, 1e-3) << j;
        EXPECT_NEAR(tin.GetJunction(j)->getLocation().y, c.xy.y, 1e-3) << j;
    }
#endif
}
