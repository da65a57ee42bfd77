// The shell: what it does apart from the TIN (a 3-D extent that carries the
// heights, at most two facets per edge, corners filled one edge at a time,
// no reprojection slot), its copies and its row in the factory. The
// operations it shares with the TIN are tested there.
#include "objects/BaseObject.h"
#include "topology/surfaces/Shell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// A tetrahedron: junctions 0 (0,0,0), 1 (1,0,0), 2 (0,1,0), 3 (0,0,1);
// edges 0 0-1, 1 1-2, 2 2-0, 3 0-3, 4 1-3, 5 2-3.
struct Tetrahedron {
    Shell shell;
    Tetrahedron()
    {
        const LocatorZ corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (const LocatorZ& c : corners)
            shell.AddJunction(c, false);
        const int32_t ends[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
        for (const auto& e : ends)
            shell.AddEdge(e[0], e[1], false);
    }
};

} // namespace

TEST(Shell, FactoryRowAndTheExtentThatCarriesHeights)
{
    std::unique_ptr<BaseObject> object(BaseObject::NewEmptyObject(QVSystem::Shell));
    auto* shell = dynamic_cast<Shell*>(object.get());
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->getType(), QVSystem::Shell);
    shell->AddJunction(1, 2, 3, false);
    shell->AddJunction(-1, 5, 9, false);
    EXPECT_EQ(shell->getExtent().left, -1.0);
    EXPECT_EQ(shell->getExtent().top, 5.0);
    EXPECT_EQ(shell->getExtent().zMin, 3.0);
    EXPECT_EQ(shell->getExtent().zMax, 9.0);
    double low = 0, high = 0;
    EXPECT_TRUE(object->GetObjectExtentZ(low, high));
    EXPECT_EQ(low, 3.0);
    EXPECT_EQ(high, 9.0);
    EXPECT_EQ(shell->GetPerimeter2D(), 0.0);
    // 3-D objects have no reprojection: refused.
    EXPECT_EQ(object->ReprojectObject(nullptr), -1);

    shell->ClearSpatial();
    EXPECT_EQ(shell->GetJunctionsCount(), 0);
    const QXBox& e = shell->getExtent();
    EXPECT_EQ(e.left, 0.0);
    EXPECT_EQ(e.right, 0.0);
    EXPECT_EQ(e.zMin, 0.0);
    EXPECT_EQ(e.zMax, 0.0);

    EXPECT_EQ(BaseObject::NewEmptyObject(QVSystem::Junctions3D), nullptr);
    EXPECT_EQ(BaseObject::NewEmptyObject(QVSystem::Facets3D), nullptr);
}

TEST(Shell, FacetCornersFollowTheEdgesOneAtATime)
{
    Tetrahedron t;
    // Edges (0,1), (1,2), (2,0) in that order: corners (0, 1, 2), where a
    // TIN gives (2, 0, 1).
    EXPECT_EQ(t.shell.AddFacet(0, 1, 2, false), 0);
    const Facet3D* facet = t.shell.GetFacet(0);
    EXPECT_EQ(facet->GetJunction(0), 0);
    EXPECT_EQ(facet->GetJunction(1), 1);
    EXPECT_EQ(facet->GetJunction(2), 2);
    EXPECT_EQ(facet->GetEdge(1), 1);
    // Edges (0,3), (0,1), (1,3): a junction already placed keeps its corner.
    EXPECT_EQ(t.shell.AddFacet(3, 0, 4, false), 1);
    facet = t.shell.GetFacet(1);
    EXPECT_EQ(facet->GetJunction(0), 0);
    EXPECT_EQ(facet->GetJunction(1), 3);
    EXPECT_EQ(facet->GetJunction(2), 1);
}

TEST(Shell, AnEdgeTakesAtMostTwoFacets)
{
    Tetrahedron t;
    Shell& shell = t.shell;
    ASSERT_EQ(shell.AddFacet(0, 1, 2, false), 0);
    ASSERT_EQ(shell.AddFacet(0, 4, 3, false), 1);
    EXPECT_EQ(shell.GetEdge(0)->getLeftFacetIndex(), 1);
    EXPECT_EQ(shell.GetEdge(0)->getRightFacetIndex(), 0);
    // A third facet on edge 0 is refused before any edge changes, also for
    // the edges that had room.
    EXPECT_EQ(shell.AddFacet(5, 1, 0, false), -1);
    EXPECT_EQ(shell.GetFacetsCount(), 2);
    EXPECT_EQ(shell.GetEdge(5)->getLeftFacetIndex(), -1);
    EXPECT_EQ(shell.GetEdge(1)->getLeftFacetIndex(), 0);
    EXPECT_EQ(shell.GetEdge(1)->getRightFacetIndex(), -1);
    // An edge given twice is claimed twice: on edge 2, which holds facet 0,
    // that would push facet 0 off it.
    EXPECT_EQ(shell.AddFacet(2, 2, 3, false), -1);
    EXPECT_EQ(shell.GetFacetsCount(), 2);
    EXPECT_EQ(shell.GetEdge(2)->getLeftFacetIndex(), 0);
    EXPECT_EQ(shell.GetEdge(2)->getRightFacetIndex(), -1);
    EXPECT_EQ(shell.GetEdge(3)->getLeftFacetIndex(), 1);
    EXPECT_EQ(shell.GetEdge(3)->getRightFacetIndex(), -1);
    // With control the existing facet is still found.
    EXPECT_EQ(shell.AddFacet(2, 0, 1, true), 0);
    // Out of range.
    EXPECT_EQ(shell.AddFacet(0, 1, 6, false), -1);
    // The other two faces close the body.
    EXPECT_EQ(shell.AddFacet(1, 5, 4, false), 2);
    EXPECT_EQ(shell.AddFacet(2, 3, 5, false), 3);
    for (int32_t e = 0; e < 6; ++e) {
        EXPECT_GE(shell.GetEdge(e)->getLeftFacetIndex(), 0) << e;
        EXPECT_GE(shell.GetEdge(e)->getRightFacetIndex(), 0) << e;
    }
    EXPECT_EQ(shell.GetOtherFacetIndex(2, 0), 0); // across edge 1
    EXPECT_EQ(shell.GetOtherFacetIndex(2, 3), -1);
}

TEST(Shell, SetFacetRefusesNoEdge)
{
    Tetrahedron t;
    Shell& shell = t.shell;
    shell.AddFacet(0, 1, 2, false);
    shell.AddFacet(0, 4, 3, false);
    shell.AddFacet(1, 5, 4, false);
    // Facet 2 redefined over edges 0, 1, 2: edge 0 already has two facets;
    // its right facet is replaced by its former left one.
    shell.SetFacet(2, 0, 1, 2);
    EXPECT_EQ(shell.GetEdge(0)->getLeftFacetIndex(), 2);
    EXPECT_EQ(shell.GetEdge(0)->getRightFacetIndex(), 1);
    // Edge 1 had facet 2 on its left already: unchanged.
    EXPECT_EQ(shell.GetEdge(1)->getLeftFacetIndex(), 2);
    EXPECT_EQ(shell.GetEdge(1)->getRightFacetIndex(), 0);
    const Facet3D* facet = shell.GetFacet(2);
    EXPECT_EQ(facet->GetJunction(0), 0);
    EXPECT_EQ(facet->GetJunction(1), 1);
    EXPECT_EQ(facet->GetJunction(2), 2);
    EXPECT_EQ(facet->GetEdge(2), 2);
    shell.SetFacet(3, 0, 1, 2); // no facet 3: nothing
    EXPECT_EQ(shell.GetEdge(2)->getLeftFacetIndex(), 2);
}

TEST(Shell, CloneReproducesEveryIndex)
{
    Tetrahedron t;
    t.shell.AddFacet(0, 1, 2, false);
    t.shell.AddFacet(0, 4, 3, false);
    t.shell.putID(5);
    std::unique_ptr<BaseObject> clone(t.shell.GetGeoClone());
    auto* copy = dynamic_cast<Shell*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getID(), 5u);
    ASSERT_EQ(copy->GetEdgesCount(), 6);
    for (int32_t e = 0; e < 6; ++e) {
        EXPECT_EQ(copy->GetFirstJunctionIndex(e), t.shell.GetFirstJunctionIndex(e));
        EXPECT_EQ(copy->GetLastJunctionIndex(e), t.shell.GetLastJunctionIndex(e));
        EXPECT_EQ(copy->GetEdge(e)->getLeftFacetIndex(), t.shell.GetEdge(e)->getLeftFacetIndex());
        EXPECT_EQ(copy->GetEdge(e)->getRightFacetIndex(), t.shell.GetEdge(e)->getRightFacetIndex());
        EXPECT_NE(copy->GetEdge(e), t.shell.GetEdge(e));
    }
    for (int32_t f = 0; f < 2; ++f)
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(copy->GetFacet(f)->GetJunction(i), t.shell.GetFacet(f)->GetJunction(i));
            EXPECT_EQ(copy->GetFacet(f)->GetEdge(i), t.shell.GetFacet(f)->GetEdge(i));
        }
    EXPECT_EQ(copy->GetJunction(1)->GetEdgesCount(), 3);
    EXPECT_EQ(copy->getExtent().zMax, 1.0);

    Shell target;
    target.CopySpatialData(&target);
    std::unique_ptr<BaseObject> tin(BaseObject::NewEmptyObject(QVSystem::TIN));
    target.CopySpatialData(tin.get());
    EXPECT_EQ(target.GetJunctionsCount(), 0);
    target = t.shell;
    EXPECT_EQ(target.GetFacetsCount(), 2);
}

TEST(Shell, ContainingIgnoresTheDistance)
{
    Tetrahedron t; // the box 0..1 in x, y and z
    const LocatorZ inside(0.5, 0.5, 0.5), outside(1.0001, 0.5, 0.5), high(0.5, 0.5, 2);
    EXPECT_TRUE(t.shell.Containing(&inside, 0.0, QVSystem::NormalXY));
    EXPECT_FALSE(t.shell.Containing(&outside, 10.0, QVSystem::NormalXY));
    EXPECT_TRUE(t.shell.Containing(&high, 0.0, QVSystem::NormalXY));
    EXPECT_FALSE(t.shell.Containing(&high, 0.0, QVSystem::NormalXZ));
    LocatorZ centre = t.shell.GetCenterOfMass();
    EXPECT_EQ(centre.x, 0.25);
    EXPECT_EQ(centre.z, 0.25);
    const Locator p(0.9, 0.1);
    Locator at;
    EXPECT_NEAR(t.shell.DistanceToVertex(&p, &at), std::sqrt(0.02), 1e-15);
    EXPECT_EQ(at.x, 1.0);
}
