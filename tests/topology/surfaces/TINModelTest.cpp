// The TIN model: capacities and growth (every point the caller gave is kept,
// sizes are checked before anything is allocated), junctions, edges and
// facets with their deliberate answers (a new element answers the new count,
// a found one its index), the views, point location with its capped walk,
// and the facet geometry with the hand-worked facet and the failure values
// of degenerate ones.
#include "tests/topology/surfaces/TINModelSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Triangle;

namespace {

// Adds edges between junctions 0 and 1 until the model refuses; the count.
int32_t EdgesUntilFull(TINModel& model)
{
    int32_t added = 0;
    while (model.AddEdge(0, 1, false) > 0)
        ++added;
    return added;
}

int32_t FacetsUntilFull(TINModel& model)
{
    int32_t added = 0;
    while (model.AddFacet(0, 1, 2, false) > 0)
        ++added;
    return added;
}

std::vector<LocatorZ> Points(int32_t n)
{
    std::vector<LocatorZ> points;
    for (int32_t i = 0; i < n; ++i)
        points.emplace_back(double(i), double(i * i % 7), double(i));
    return points;
}

// One facet whose corners are the three points in order (from edges
// (1,2), (2,0), (0,1)).
void FillOneFacet(TINModel& model, const LocatorZ (&corners)[3])
{
    model.AddLocators(corners, 3);
    for (int32_t i = 0; i < 3; ++i)
        model.AddJunction(i);
    model.AddEdge(1, 2, false);
    model.AddEdge(2, 0, false);
    model.AddEdge(0, 1, false);
    model.AddFacet(0, 1, 2, false);
}

// The hand-worked facet: corners (0,0,0), (10,0,10), (0,10,20).
void FillHandFacet(TINModel& model)
{
    const LocatorZ corners[3] = {{0, 0, 0}, {10, 0, 10}, {0, 10, 20}};
    FillOneFacet(model, corners);
}

} // namespace

TEST(TINModel, CapacitiesFollowThePointCapacity)
{
    std::vector<LocatorZ> two = Points(2);
    for (TINModel* model : {new TINModel(2, two.data()), new TINModel(0, nullptr), new TINModel()}) {
        EXPECT_TRUE(model->IsMemoryReserved());
        EXPECT_EQ(model->GetGlobalPointCount(), 0);
        EXPECT_EQ(model->GetJunctions(), nullptr);
        ASSERT_EQ(model->AddLocators(Points(3).data(), 3), 3);
        for (int32_t i = 0; i < 3; ++i)
            model->AddJunction(i);
        EXPECT_EQ(EdgesUntilFull(*model), 3 * 1000 - 6);
        EXPECT_EQ(FacetsUntilFull(*model), 2 * 1000 - 5);
        delete model;
    }

    std::vector<LocatorZ> many = Points(5000);
    TINModel large(5000, many.data());
    EXPECT_EQ(large.GetGlobalPointCount(), 5000);
    EXPECT_EQ(large.GetJunctions(), many.data()); // worked on in place
    for (int32_t i = 0; i < 3; ++i)
        large.AddJunction(i);
    EXPECT_EQ(EdgesUntilFull(large), 3 * 5000 - 6);
    EXPECT_EQ(FacetsUntilFull(large), 2 * 5000 - 5);
}

TEST(TINModel, ACapacityBeyondIndexRangeLeavesTheArraysMissing)
{
    // 3n - 6 passes 32 bits above 715,827,884 points: nothing is allocated.
    TINModel model(715827885, nullptr);
    EXPECT_FALSE(model.IsMemoryReserved());
    EXPECT_EQ(model.GetFirstJunctions(), nullptr);
    EXPECT_EQ(model.AddEdge(0, 0, false), -1);
    EXPECT_EQ(model.AddFacet(0, 0, 0, false), -1);
    // Growing by a count that passes the index range is refused up front.
    EXPECT_FALSE(model.ReserveMemory(INT32_MAX));
    EXPECT_FALSE(model.IsMemoryReserved());
    TINModel copy(model);
    EXPECT_FALSE(copy.IsMemoryReserved());
    // A model of three points has room for three edges and one facet.
    std::vector<LocatorZ> three = Points(3);
    TINModel small(3, three.data());
    for (int32_t i = 0; i < 3; ++i)
        small.AddJunction(i);
    EXPECT_EQ(EdgesUntilFull(small), 3);
    EXPECT_EQ(FacetsUntilFull(small), 1);
}

TEST(TINModel, AFullModelRefusesFacetsEvenWithoutControl)
{
    std::vector<LocatorZ> three = Points(3);
    TINModel model(3, three.data());
    for (int32_t i = 0; i < 3; ++i)
        model.AddJunction(i);
    model.AddEdge(0, 1, false);
    model.AddEdge(1, 2, false);
    model.AddEdge(2, 0, false);
    EXPECT_EQ(model.AddFacet(0, 1, 2, false), 1);
    // A duplicate would be the second facet of a one-facet array.
    EXPECT_EQ(model.AddFacet(0, 1, 2, false), -1);
    EXPECT_EQ(model.AddFacet(2, 1, 0, true), -1);
    EXPECT_EQ(model.GetFacetsCount(), 1);
    EXPECT_EQ(model.AddEdge(0, 2, true), -1); // the edge arrays are full too
}

TEST(TINModel, JunctionsComeFromThePointsInOrder)
{
    std::vector<LocatorZ> points = Points(5);
    TINModel model(5, points.data());
    EXPECT_EQ(model.AddJunction(0), 1);
    EXPECT_EQ(model.AddJunction(0), -1); // already a junction
    EXPECT_EQ(model.AddJunction(5), -1);
    EXPECT_EQ(model.AddJunction(-1), -1);
    // Point 3 becomes junction 1: copied over point 1, which is dropped.
    EXPECT_EQ(model.AddJunction(3), 2);
    EXPECT_EQ(model.GetJunctionLocation(1)->x, 3.0);
    EXPECT_EQ(points[1].x, 3.0); // the caller's array, in place
    EXPECT_EQ(model.GetJunctionsCount(), 2);
    EXPECT_EQ(model.getExtent().left, 0.0);
    EXPECT_EQ(model.getExtent().right, 3.0);
    EXPECT_EQ(model.getExtentZMax(), 3.0);
    model.putExtentZMax(8.0);
    EXPECT_EQ(model.getExtent().zMax, 8.0);

    // The location form writes the next junction's place.
    const LocatorZ p(-4, 2, 9);
    EXPECT_EQ(model.AddJunctionWithoutControl(&p), 3);
    EXPECT_EQ(model.GetJunctionLocation(2)->x, -4.0);
    EXPECT_EQ(model.getExtent().left, -4.0);
    EXPECT_EQ(model.AddJunctionWithoutControl(static_cast<const LocatorZ*>(nullptr)), -1);
    EXPECT_EQ(model.AddJunctionWithoutControl(&p), 4);
    EXPECT_EQ(model.AddJunctionWithoutControl(&p), 5);
    EXPECT_EQ(model.AddJunctionWithoutControl(&p), -1); // the array is full
    EXPECT_EQ(model.GetJunctionsCount(), 5);
}

TEST(TINModel, JunctionsByLocationNeedARoomyPointArray)
{
    TINModel model; // no point array yet
    const LocatorZ p(1, 2, 3);
    EXPECT_EQ(model.AddJunctionWithoutControl(&p), -1);
    ASSERT_TRUE(model.ReserveMemory(2)); // room for 1000
    EXPECT_EQ(model.AddJunctionWithoutControl(&p), 1);
    // The points held count the junctions written.
    EXPECT_EQ(model.GetGlobalPointCount(), 1);
    EXPECT_EQ(model.GetJunctionLocation(0)->z, 3.0);
    EXPECT_EQ(model.GetJunctionLocation(1), nullptr);
}

TEST(TINModel, GrowingKeepsEveryPointTheCallerGave)
{
    // Five points in a model of capacity 1000, then room for ten more: the
    // five stay, and only they are points held.
    TINModel model;
    std::vector<LocatorZ> five = Points(5);
    ASSERT_EQ(model.AddLocators(five.data(), 5), 5);
    ASSERT_TRUE(model.ReserveMemory(10));
    EXPECT_EQ(model.GetGlobalPointCount(), 5);
    EXPECT_EQ(model.GetJunctionLocation(4)->x, 4.0);
    EXPECT_EQ(model.GetJunctionLocation(5), nullptr);
    EXPECT_EQ(model.AddJunction(5), -1);
    EXPECT_EQ(model.AddJunction(4), 1);
    EXPECT_EQ(model.GetJunctionLocation(0)->x, 4.0);

    // A model on the caller's five points grows into an array of its own:
    // the points are kept and the caller's array is no longer written.
    std::vector<LocatorZ> callers = Points(5);
    TINModel onCallers(5, callers.data());
    onCallers.AddJunction(0);
    onCallers.AddJunction(1);
    onCallers.AddEdge(0, 1, false);
    onCallers.GetEdgeStatus()[0] = 7;
    ASSERT_TRUE(onCallers.ReserveMemory(10));
    EXPECT_NE(onCallers.GetJunctions(), callers.data());
    EXPECT_EQ(onCallers.GetGlobalPointCount(), 5);
    EXPECT_EQ(onCallers.GetJunctionLocation(4)->y, callers[4].y);
    EXPECT_EQ(onCallers.AddJunction(4), 3);
    EXPECT_EQ(callers[2].x, 2.0);
    // The edge arrays grew from 9 to 3 x 1002 - 6 entries: the old edge
    // is kept, new entries are -1 and new statuses 255.
    EXPECT_EQ(onCallers.GetFirstJunctionIndex(0), 0);
    EXPECT_EQ(onCallers.GetEdgeStatus()[0], 7);
    const auto* firsts = reinterpret_cast<const int32_t*>(onCallers.GetFirstJunctions());
    const auto* rights = reinterpret_cast<const int32_t*>(onCallers.GetRightFacets());
    for (int32_t e = 1; e < 3 * 1002 - 6; ++e) {
        ASSERT_EQ(firsts[e], -1) << e;
        ASSERT_EQ(rights[e], -1) << e;
        ASSERT_EQ(onCallers.GetEdgeStatus()[e], 255) << e;
    }
    int32_t added = 0;
    while (onCallers.AddEdge(0, 1, false) > 0)
        ++added;
    EXPECT_EQ(added + 1, 3 * 1002 - 6);
    EXPECT_TRUE(onCallers.ReserveMemory(-3)); // nothing to do
}

TEST(TINModel, AddingPointsGrowsThePointArrayItself)
{
    // The capacity says 5000, the point array has room for 1000: points
    // beyond the array's room make it grow instead of running past it.
    TINModel model(5000, nullptr);
    ASSERT_TRUE(model.ReserveMemory(10));
    std::vector<LocatorZ> points = Points(3000);
    EXPECT_EQ(model.AddLocators(points.data(), 3000), 3000);
    EXPECT_EQ(model.GetJunctionLocation(2999)->x, 2999.0);
    for (int32_t i = 0; i < 1500; ++i)
        ASSERT_EQ(model.AddJunction(i), i + 1);
    // Points after the junctions replace the points not yet made junctions.
    EXPECT_EQ(model.AddLocators(points.data(), 2000), 3500);
    EXPECT_EQ(model.GetJunctionLocation(1500)->x, 0.0);
    EXPECT_EQ(model.GetJunctionLocation(3499)->x, 1999.0);
    // Points taken from the model's own array survive its replacement.
    EXPECT_EQ(model.AddLocators(model.GetJunctions() + 2000, 1500), 3000);
    EXPECT_EQ(model.AddLocators(model.GetJunctions(), 3000), 4500);
    EXPECT_EQ(model.GetJunctionLocation(1500)->x, 0.0);
    EXPECT_EQ(model.GetJunctionLocation(3000)->x, 500.0);
    EXPECT_EQ(model.GetJunctionLocation(4499)->x, 1999.0);

    EXPECT_EQ(model.AddLocators(points.data(), -1), 0);
    EXPECT_EQ(model.AddLocators(nullptr, 2), 0);
    EXPECT_EQ(model.AddLocators(nullptr, 0), 1500); // the points after the junctions dropped
    EXPECT_EQ(model.GetGlobalPointCount(), 1500);
}

TEST(TINModel, EdgesAndFacetsAnswerTheNewCountOrTheIndexFound)
{
    std::vector<LocatorZ> points = Points(4);
    TINModel model(4, points.data());
    for (int32_t i = 0; i < 4; ++i)
        model.AddJunction(i);
    EXPECT_EQ(model.AddEdge(0, 1, true), 1); // a new edge: the new count
    EXPECT_EQ(model.AddEdge(1, 0, true), 0); // found: its index
    EXPECT_EQ(model.AddEdge(1, 2, false), 2);
    EXPECT_EQ(model.AddEdge(2, 0, false), 3);
    EXPECT_EQ(model.AddEdge(0, 4, true), -1);
    EXPECT_EQ(model.AddEdge(-1, 0, true), -1);
    EXPECT_EQ(model.GetEdgeStatus()[0], 255); // the status byte is the caller's
    EXPECT_EQ(model.AddFacet(0, 1, 2, true), 1);
    EXPECT_EQ(model.AddFacet(2, 0, 1, true), 0);
    EXPECT_EQ(model.AddFacet(0, 1, 3, true), -1);
    // Corners from the first two sides: (0,1) and (1,2) share 1.
    int32_t j0, j1, j2;
    model.GetFacetJunctions(0, j0, j1, j2);
    EXPECT_EQ(j0, 2);
    EXPECT_EQ(j1, 0);
    EXPECT_EQ(j2, 1);
    EXPECT_EQ(model.GetLeftFacetFromEdge(2), 0);
    EXPECT_EQ(model.GetRightFacetFromEdge(2), -1);
    // A second facet claims the edges: the first moves to the right.
    EXPECT_EQ(model.AddFacetWithoutControl(0, 1, 2), 2);
    EXPECT_EQ(model.GetLeftFacetFromEdge(0), 1);
    EXPECT_EQ(model.GetRightFacetFromEdge(0), 0);
    EXPECT_EQ(model.GetOtherFacetFromEdge(0, 1), 0);
    EXPECT_EQ(model.GetOtherFacetFromEdge(0, 0), 1);
    // Without link: stored as given, edges untouched.
    EXPECT_EQ(model.AddFacetWithoutLink(3, 2, 1, 0, 0, 0), 3);
    EXPECT_EQ(model.GetJunctionFromFacet(2, 0), 3);
    EXPECT_EQ(model.GetJunctionFromFacet(2, 7), 1); // any index beyond 1 is 2
    EXPECT_EQ(model.GetLeftFacetFromEdge(0), 1);
}

TEST(TINModel, ViewsAndCheckedReads)
{
    std::vector<LocatorZ> points = Points(4);
    TINModel model(4, points.data());
    model.AddJunction(0);
    model.AddJunction(1);
    model.AddJunction(2);
    model.AddEdge(0, 1, false);
    model.AddEdge(1, 2, false);
    model.AddEdge(2, 0, false);
    model.AddFacet(0, 1, 2, false);
    model.GetEdgeStatus()[1] = 9;

    // Points not yet made junctions are viewed too.
    EXPECT_EQ(model.GetJunction(3).getLocation().x, 3.0);
    EXPECT_EQ(model.GetJunction(4).getLocation().x, 0.0);
    const Edge edge = model.GetEdge(1);
    EXPECT_EQ(edge.getFirstJunctionIndex(), 1);
    EXPECT_EQ(edge.getLastJunctionIndex(), 2);
    EXPECT_EQ(edge.getLeftFacetIndex(), 0);
    EXPECT_EQ(edge.getRightFacetIndex(), -1);
    EXPECT_EQ(edge.getStatus(), 0);
    EXPECT_EQ(model.GetEdge(3).getStatus(), 255);
    EXPECT_EQ(model.GetEdge(-1).getFirstJunctionIndex(), -1);
    const Facet facet = model.GetFacet(0);
    EXPECT_EQ(facet.GetJunction(0), 2);
    EXPECT_EQ(facet.GetEdge(2), 2);
    EXPECT_EQ(facet.getParameter(), -1);
    EXPECT_EQ(model.GetFacet(1).GetEdge(0), -1);
    EXPECT_EQ(model.GetFirstJunction(1).getLocation().x, 1.0);
    EXPECT_EQ(model.GetLastJunction(1).getLocation().x, 2.0);
    EXPECT_EQ(model.GetLastJunction(3).getLocation().x, 0.0);

    EXPECT_EQ(model.GetJunctionLocation(3), &points[3]);
    EXPECT_EQ(model.GetJunctionLocation(4), nullptr);
    EXPECT_EQ(model.GetFirstJunctionLocation(2), &points[2]);
    EXPECT_EQ(model.GetLastJunctionLocation(3), nullptr);
    EXPECT_EQ(model.GetFirstJunctionIndex(3), -1);
    EXPECT_EQ(model.GetLastJunctionIndex(0), 1);
    EXPECT_EQ(model.GetOtherJunctionIndex(0, 1), 0);
    EXPECT_EQ(model.GetOtherJunctionIndex(0, 5), 0);
    EXPECT_EQ(model.GetOtherJunctionIndex(5, 0), -1);
    LocatorZ at;
    model.GetJunctionLocation(2, at);
    EXPECT_EQ(at.y, points[2].y);

    // The unchecked setters write straight into the arrays.
    model.SetFirstJunctionToEdge(2, 1);
    model.SetLastJunctionToEdge(2, 3);
    model.SetLeftFacetToEdge(2, 5);
    model.SetRightFacetToEdge(2, 6);
    model.SetJunctionToFacet(0, 1, 3);
    model.SetEdgeToFacet(0, 9, 1);
    EXPECT_EQ(model.GetFirstJunctionFromEdge(2), 1);
    EXPECT_EQ(model.GetLastJunctionFromEdge(2), 3);
    EXPECT_EQ(model.GetOtherJunctionFromEdge(2, 3), 1);
    EXPECT_EQ(model.GetOtherFacetFromEdge(2, 0), 5);
    EXPECT_EQ(model.GetJunctionFromFacet(0, 1), 3);
    EXPECT_EQ(model.GetEdgeFromFacet(0, 2), 1);
    EXPECT_EQ(reinterpret_cast<const int32_t*>(model.GetLeftFacets())[2], 5);
    EXPECT_EQ(reinterpret_cast<const int32_t*>(model.GetLastJunctions())[2], 3);
}

TEST(TINModel, CopiesOwnEveryArray)
{
    std::vector<LocatorZ> points = Points(4);
    TINModel model(4, points.data());
    for (int32_t i = 0; i < 3; ++i)
        model.AddJunction(i);
    model.AddEdge(0, 1, false);
    TINModel copy(model);
    EXPECT_NE(copy.GetJunctions(), points.data());
    EXPECT_EQ(copy.GetGlobalPointCount(), 4);
    EXPECT_EQ(copy.GetJunctionsCount(), 3);
    EXPECT_EQ(copy.GetEdgesCount(), 1);
    EXPECT_EQ(copy.getExtent().right, model.getExtent().right);
    copy.GetJunctionLocation(0)->x = 50;
    copy.SetFirstJunctionToEdge(0, 2);
    EXPECT_EQ(points[0].x, 0.0);
    EXPECT_EQ(model.GetFirstJunctionIndex(0), 0);
    EXPECT_EQ(copy.AddEdge(1, 2, false), 2);

    TINModel assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetEdgesCount(), 2);
    EXPECT_EQ(assigned.GetJunctionLocation(0)->x, 50.0);
    EXPECT_NE(assigned.GetJunctions(), copy.GetJunctions());
    assigned = assigned;
    EXPECT_EQ(assigned.GetEdgesCount(), 2);
}

// ---- Geometry

TEST(TINModel, TheHandWorkedFacet)
{
    TINModel model;
    FillHandFacet(model);
    const LocatorZ p(2, 3, 0);
    EXPECT_DOUBLE_EQ(model.GetElevationOfFacet(&p, 0), -8.0);
    int32_t facet = 0;
    double elevation = 0;
    EXPECT_TRUE(model.GetElevationOfTIN(&p, facet, elevation));
    EXPECT_DOUBLE_EQ(elevation, -8.0);
    LocatorZ normal;
    ASSERT_TRUE(model.GetFacetNormal(0, normal, true));
    EXPECT_EQ(normal.x, -100.0);
    EXPECT_EQ(normal.y, -200.0);
    EXPECT_EQ(normal.z, 100.0);
    EXPECT_EQ(model.GetFacetSlope(0, true), 5.0);
    EXPECT_EQ(model.GetFacetSlopeWithoutChecking(0), 5.0);
    // A point above the plane: positive elevation.
    const LocatorZ above(2, 3, 10);
    EXPECT_DOUBLE_EQ(model.GetElevationOfFacet(&above, 0), 2.0);

    // Slopes to the facet: 1.0 at a corner, 0.0 on the plane, s / m else.
    const LocatorZ corner(10, 0, 3);
    EXPECT_EQ(model.GetSlopeToFacet(&corner, 0), 1.0);
    const LocatorZ onPlane(2, 3, 8);
    EXPECT_EQ(model.GetSlopeToFacet(&onPlane, 0), 0.0);
    EXPECT_EQ(model.GetSlopeToFacet(&p, 0, 0.0), 0.0);
    // At (2, 3) the nearest corner is (0, 0): m = 13; e = -2 gives -4 / 13.
    EXPECT_DOUBLE_EQ(model.GetSlopeToFacet(&p, 0, -2.0), -4.0 / 13.0);
    EXPECT_EQ(model.GetSlopeToFacet(&p, 0, 4.0), 1.0); // s = 16 > m
}

TEST(TINModel, SliversAreRefusedOnlyWhenChecked)
{
    const LocatorZ corners[3] = {{0, 0, 0}, {10, 0, 0}, {0, 0.1, 1}};
    TINModel model;
    FillOneFacet(model, corners);
    // L = 100.01 > 5 A = 5.
    LocatorZ normal;
    EXPECT_FALSE(model.GetFacetNormal(0, normal, true));
    EXPECT_TRUE(model.GetFacetNormal(0, normal, false));
    EXPECT_TRUE(model.GetFacetNormalWithoutChecking(0, normal));
    EXPECT_EQ(model.GetFacetSlope(0, true), -1.0);
    EXPECT_GT(model.GetFacetSlope(0, false), 0.0);
    EXPECT_FALSE(model.GetFacetNormal(1, normal, false));
    EXPECT_FALSE(model.GetFacetNormal(-1, normal, false));
    EXPECT_EQ(model.GetFacetSlope(1, false), -1.0);
}

TEST(TINModel, CollinearCornersAnswerTheFailureValues)
{
    // Corners (0,0,0), (1,0,1), (2,0,5): the height's denominator is 0.
    const LocatorZ corners[3] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 5}};
    TINModel model;
    FillOneFacet(model, corners);
    ASSERT_EQ(model.GetJunctionFromFacet(0, 0), 0);
    const LocatorZ off(0, 1, 0), on(0.5, 0, 7);
    EXPECT_TRUE(std::isnan(model.GetElevationOfFacet(&off, 0)));
    EXPECT_TRUE(std::isnan(model.GetElevationOfFacet(&on, 0)));
    // The point on the line is located, yet has no elevation.
    int32_t facet = 0;
    EXPECT_EQ(model.GetFacetByLocation(&on, facet), 0);
    double elevation = 123.0;
    EXPECT_FALSE(model.GetElevationOfTIN(&on, facet, elevation));
    EXPECT_EQ(elevation, 123.0);
    EXPECT_TRUE(std::isnan(model.GetSlopeToFacet(&on, 0)));
    // The normal lies in the plane: no slope.
    LocatorZ normal;
    EXPECT_TRUE(model.GetFacetNormal(0, normal, false));
    EXPECT_EQ(normal.z, 0.0);
    EXPECT_EQ(model.GetFacetSlope(0, false), -1.0);
    EXPECT_FALSE(model.GetFacetNormal(0, normal, true)); // no area: a sliver
}

TEST(TINModel, FacetIndicesAreCheckedByTheGeometry)
{
    TINModel model;
    FillHandFacet(model);
    const LocatorZ p(2, 3, 0);
    for (int32_t facet : {-1, 1, 1000}) {
        EXPECT_EQ(model.SeparatingEdge(&p, facet), -1);
        EXPECT_TRUE(std::isnan(model.GetElevationOfFacet(&p, facet)));
        EXPECT_TRUE(std::isnan(model.GetSlopeToFacet(&p, facet)));
        EXPECT_TRUE(std::isnan(model.GetSlopeToFacet(&p, facet, 1.0)));
    }
    EXPECT_TRUE(std::isnan(model.GetElevationOfFacet(nullptr, 0)));
    EXPECT_EQ(model.SeparatingEdge(nullptr, 0), -1);
    int32_t facet = 0;
    EXPECT_EQ(model.GetFacetByLocation(nullptr, facet), -1);
    EXPECT_TRUE(std::isnan(model.GetSlopeToFacet(&p, 0, std::nan(""))));
    TINModel empty;
    EXPECT_EQ(empty.GetFacetByLocation(&p, facet), -1);
}

TEST(TINModel, SeparatingEdgesAndSides)
{
    TINModel model;
    FillHandFacet(model); // corners p0 (0,0), p1 (10,0), p2 (0,10); sides 0 p1p2, 1 p2p0, 2 p0p1
    struct Case {
        LocatorZ p;
        int32_t edge;
    };
    const Case cases[] = {
        {{2, 3, 0}, -1},   // inside
        {{5, 0, 0}, -1},   // on side p0 p1
        {{0, 0, 0}, -1},   // a corner
        {{5, -1, 0}, 2},   // below p0 p1: the edge in slot 2
        {{8, 8, 0}, 0},    // beyond p1 p2: slot 0
        {{-1, 5, 0}, 1},   // left of p2 p0: slot 1
        {{-1, -1, 0}, 2},  // beyond two sides: slot 2 is tested first
        {{11, -1, 0}, 2},
        {{-1, 12, 0}, 0},
        {{-1, 11, 0}, 1},  // on the line of p1 p2: that side does not separate
    };
    for (const Case& c : cases) {
        const int32_t slot = c.edge;
        EXPECT_EQ(model.SeparatingEdge(&c.p, 0), slot < 0 ? -1 : model.GetEdgeFromFacet(0, slot))
            << c.p.x << " " << c.p.y;
    }
    // Sides of a line.
    EXPECT_EQ(model.SameDirection(0, 1, 2, 2), 1);
    const LocatorZ below(3, -1, 0);
    TINModel more;
    const LocatorZ pts[4] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, below};
    more.AddLocators(pts, 4);
    for (int32_t i = 0; i < 4; ++i)
        more.AddJunction(i);
    EXPECT_EQ(more.SameDirection(0, 1, 2, 3), -1);
    EXPECT_EQ(more.SameDirection(0, 2, 1, 3), 1);
    EXPECT_EQ(more.SameDirection(0, 1, 0, 2), 0);
}

TEST(TINModel, ThePointLocationWalk)
{
    using testing_support::FillGrid;
    TINModel model;
    FillGrid(model, 5, [](double x, double y) { return 2 * x + 3 * y; }); // 32 facets
    ASSERT_EQ(model.GetFacetsCount(), 32);
    // From every start, every inner point is found, with its plane height.
    for (int32_t start : {-5, 0, 13, 31, 99}) {
        for (double y = 0.25; y < 4; y += 0.5)
            for (double x = 0.1; x < 4; x += 0.7) {
                const LocatorZ p(x, y, 0);
                int32_t facet = start;
                const int32_t found = model.GetFacetByLocation(&p, facet);
                ASSERT_GE(found, 0) << x << " " << y;
                EXPECT_EQ(facet, found);
                EXPECT_EQ(model.SeparatingEdge(&p, found), -1);
                double elevation = 0;
                ASSERT_TRUE(model.GetElevationOfTIN(&p, facet, elevation));
                EXPECT_NEAR(-elevation, 2 * x + 3 * y, 1e-12);
            }
    }
    // Outside: -1, facet holding the last facet visited (a border facet).
    const LocatorZ outside(-1, 0.5, 0);
    int32_t facet = -5; // starts at facet 0, crosses its diagonal into facet 1
    EXPECT_EQ(model.GetFacetByLocation(&outside, facet), -1);
    EXPECT_EQ(facet, 1);
    facet = 99; // starts at the last facet and walks to the border
    EXPECT_EQ(model.GetFacetByLocation(&outside, facet), -1);
    const int32_t border = model.SeparatingEdge(&outside, facet);
    ASSERT_GE(border, 0);
    EXPECT_EQ(model.GetOtherFacetFromEdge(border, facet), -1);
    double elevation = 7;
    EXPECT_FALSE(model.GetElevationOfTIN(&outside, facet, elevation));
    EXPECT_EQ(elevation, 7);
}

TEST(TINModel, AWalkThatCirclesEndsInAScan)
{
    using testing_support::FillGrid;
    TINModel model;
    FillGrid(model, 2, [](double, double) { return 0.0; }); // facets 0 (a b d), 1 (a d c)
    // A third facet beside them, over (1,0), (2,0), (1,1).
    const LocatorZ extra(2, 0, 0);
    ASSERT_EQ(model.AddLocators(&extra, 1), 5);
    ASSERT_EQ(model.AddJunction(4), 5);
    const int32_t right = model.AddEdge(1, 4, false) - 1;
    const int32_t slant = model.AddEdge(4, 3, false) - 1;
    const int32_t shared = model.AddEdge(3, 1, true); // b-d exists
    ASSERT_EQ(model.AddFacet(right, slant, shared, false), 3);
    const LocatorZ p(1.6, 0.2, 0);
    int32_t facet = 0;
    ASSERT_EQ(model.GetFacetByLocation(&p, facet), 2);

    // Break the links so that from facet 0 the way out leads to facet 1 and
    // back: the walk circles until the cap, then the scan finds facet 2.
    const int32_t bd = shared;
    model.SetLeftFacetToEdge(bd, 0);
    model.SetRightFacetToEdge(bd, 1);
    facet = 0;
    EXPECT_EQ(model.GetFacetByLocation(&p, facet), 2);
    EXPECT_EQ(facet, 2);
    // A point outside every facet: -1 after the scan.
    const LocatorZ away(1.6, -5, 0);
    facet = 1;
    EXPECT_EQ(model.GetFacetByLocation(&away, facet), -1);
}
