// The 3-D node sets and nets: the same edits as the 2-D net (checked in
// lockstep against a Net through long runs of random edits, answers,
// topology, extents and measures alike), extents that are boxes in space,
// growing a dangling end, arc shapes, copies and the map view.
#include "topology/nets/Net3D.h"
#include "objects/MultiPoint.h"
#include "objects/QVObjectCollection.h"
#include "tests/topology/nets/ElementTestSupport.h"
#include "tests/topology/nets/NetTestSupport.h"
#include "topology/nets/Net.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::ExpectBox;
using testing_support::SameBytes;
using testing_support::Vertices;

namespace {

// The plane extent and heights of a 2-D element or container against the
// box of its 3-D twin.
::testing::AssertionResult SameExtent(const Box2D& plane, double zMin, double zMax, const QXBox& solid)
{
    // The comparison is exact, with no tolerance. The plane type keeps its heights apart from its
    // box, so they come in as two numbers. The failure message prints only x and z: when both
    // printed ranges look equal, the difference is in bottom or top, or in digits the stream
    // rounds away.
    if (plane.left == solid.left && plane.right == solid.right && plane.bottom == solid.bottom &&
        plane.top == solid.top && zMin == solid.zMin && zMax == solid.zMax)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "extents differ: x " << plane.left << ".." << plane.right << " / "
                                         << solid.left << ".." << solid.right << ", z " << zMin << ".." << zMax << " / "
                                         << solid.zMin << ".." << solid.zMax;
}

// The nodes, arcs, lists, vertices and extents of the two nets are the same.
::testing::AssertionResult SameNets(const Net& flat, const Net3D& solid)
{
    // Equal counts come first because the loops below take their bounds from the flat net and
    // index both nets with them.
    if (flat.GetNodesCount() != solid.GetNodesCount() || flat.GetArcsCount() != solid.GetArcsCount())
        return ::testing::AssertionFailure() << "counts differ";
    // Each node's arc list is compared as a whole, so the order of its entries counts as well as
    // their values.
    for (int32_t n = 0; n < flat.GetNodesCount(); ++n) {
        const Node* a = flat.GetNode(n);
        const Node3D* b = solid.GetNode(n);
        if (!SameBytes(a->getLocation(), b->getLocation()) || a->getArcs() != b->getArcs())
            return ::testing::AssertionFailure() << "node " << n << " differs";
    }
    for (int32_t i = 0; i < flat.GetArcsCount(); ++i) {
        const Arc* a = flat.GetArc(i);
        const Arc3D* b = solid.GetArc(i);
        if (a->getFirstNodeIndex() != b->getFirstNodeIndex() || a->getLastNodeIndex() != b->getLastNodeIndex() ||
            a->GetVerticesCount() != b->GetVerticesCount())
            return ::testing::AssertionFailure() << "arc " << i << " differs";
        for (int32_t k = 0; k < a->GetVerticesCount(); ++k)
            if (!SameBytes(*a->GetVertex(k), *b->GetVertex(k)))
                return ::testing::AssertionFailure() << "arc " << i << " vertex " << k << " differs";
        if (auto same = SameExtent(a->getExtent(), a->getExtentZMin(), a->getExtentZMax(), b->getExtent()); !same)
            return same << " (arc " << i << ")";
    }
    // Two nets without nodes pass with no look at their own extents, so whatever box an emptied
    // net keeps is not compared here.
    if (flat.GetNodesCount() > 0)
        return SameExtent(flat.getExtent(), flat.getExtentZMin(), flat.getExtentZMax(), solid.getExtent())
               << " (the nets)";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(Net3D, EditsAsTheTwoDimensionalNetDoes)
{
    // The seed is fixed, so a failing step number from the trace can be reached again by running
    // the test once more.
    std::mt19937_64 rng(20260502);
    // The coarse grid makes points coincide often, which is what gives the control searches nodes
    // to find. Each plane coordinate is one of seven values from -30 to 30 and z one of five from
    // -2 to 2, 245 places in all. The cast to int comes before the subtraction because the
    // generator's values are unsigned and would wrap below zero.
    auto coordinate = [&] { return double(int(rng() % 7) - 3) * 10.0; };
    auto location = [&] { return LocatorZ(coordinate(), coordinate(), double(int(rng() % 5) - 2)); };
    const QVSystem::Normal normals[] = {QVSystem::NormalXY, QVSystem::NormalXZ, QVSystem::NormalYZ};
    Net flat;
    Net3D solid;
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        // Counts from the flat net serve for both: the check at the end of the previous step has
        // shown them equal.
        const int32_t nodes = flat.GetNodesCount(), arcs = flat.GetArcsCount();
        // Indices run from -1 to the node count, so both ends of the valid range are overstepped
        // now and then. With 5 nodes the remainder is 0 to 5, where 5 is one past the last, and in
        // one draw of eight it is lowered by one. Adding one to the count also keeps the remainder
        // defined for an empty net.
        auto node = [&] { return int32_t(rng() % uint32_t(nodes + 1)) - (rng() % 8 == 0 ? 1 : 0); };
        auto arc = [&] { return int32_t(rng() % uint32_t(arcs + 1)); };
        const LocatorZ at = location();
        const bool control = rng() % 4 != 0;
        // Adding an arc from a list and deleting a node have two of the eleven cases each, so they
        // come up twice as often as the other edits.
        switch (rng() % 11) {
        case 0: ASSERT_EQ(flat.AddNode(at, control), solid.AddNode(at, control)); break;
        case 1: ASSERT_EQ(flat.AddNode(at.x, at.y, at.z, control), solid.AddNode(at.x, at.y, at.z, control)); break;
        case 2:
        case 3: {
            LocatorZArray list;
            // The count is 1 to 4, so lists of a single point are passed too, and both nets must
            // give the same answer to them.
            const int count = 1 + int(rng() % 4);
            for (int i = 0; i < count; ++i)
                list.Add(i == 0 ? at : location());
            ASSERT_EQ(flat.AddArc(list, control), solid.AddArc(list, control));
            break;
        }
        case 4: {
            // The indices are drawn once into variables. Calling the lambda inside each net's call
            // would advance the generator and give the two nets different edits.
            const int32_t f = node(), l = node();
            ASSERT_EQ(flat.AddArc(f, l, control), solid.AddArc(f, l, control));
            break;
        }
        case 5: {
            const int32_t a = arc();
            ASSERT_EQ(flat.AddVertex(a, at), solid.AddVertex(a, at));
            break;
        }
        case 6: {
            const int32_t a = arc();
            ASSERT_EQ(flat.InsertNode(a, at), solid.InsertNode(a, at));
            break;
        }
        case 7:
        case 8: {
            // The deletion gives no answer to compare, so only the check of the whole nets after
            // the switch can show a difference. The same holds for moving a node below.
            const int32_t n = node();
            flat.DeleteNode(n);
            solid.DeleteNode(n);
            break;
        }
        case 9: {
            // Nothing keeps the two indices apart, so merging an arc with itself and merging arcs
            // without a common node are tried too.
            const int32_t a = arc(), b = arc();
            ASSERT_EQ(flat.MergeArcs(a, b), solid.MergeArcs(a, b));
            break;
        }
        case 10: {
            const int32_t n = node();
            flat.ChangeNodeLocation(n, at);
            solid.ChangeNodeLocation(n, at);
            break;
        }
        }
        ASSERT_TRUE(SameNets(flat, solid));
        // The measures run on every fiftieth step, from step 0 to step 3950, which makes 80
        // rounds. They draw from the generator as well, so changing this interval changes all the
        // edits that follow.
        if (step % 50 != 0)
            continue;
        // Measures and the map view.
        const Locator p(coordinate() / 3, coordinate() / 3);
        const LocatorZ q(p.x, p.y, 1.0);
        // Both results start from the same value, so they stay equal if neither call writes one
        // and differ if only one does.
        Locator a(-1, -1), b(-1, -1);
        EXPECT_EQ(flat.Distance(&p), solid.Distance(&p));
        EXPECT_EQ(flat.DistanceToVertex(&p, &a), solid.DistanceToVertex(&p, &b));
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        for (QVSystem::Normal normal : normals)
            EXPECT_EQ(flat.Containing(&q, 4.0, normal), solid.Containing(&q, 4.0, normal));
        const Box2D box(p.x, p.y, p.x + 5, p.y + 5);
        EXPECT_EQ(flat.Intersect(&box), solid.Intersect(&box));
        EXPECT_TRUE(SameBytes(flat.GetCenterOfMass(), solid.GetCenterOfMass()));
        const QXBox window(p.x - 15, p.y - 15, p.x + 15, p.y + 15, 0, 0);
        std::unique_ptr<QVObjectCollection> flatView(flat.GetGeoCloneForMapView(&window, nullptr, 0));
        std::unique_ptr<QVObjectCollection> solidView(solid.GetGeoCloneForMapView(&window, nullptr, 0));
        // No collection is answered when nothing is in view. The two must agree on that before the
        // counts are read, or the second pointer could be null.
        ASSERT_EQ(flatView == nullptr, solidView == nullptr);
        if (flatView) {
            EXPECT_EQ(flatView->GetCount(), solidView->GetCount());
        }
    }
    // A run that ended with all arcs deleted would leave little for the last comparison, so some
    // must remain.
    EXPECT_GT(solid.GetArcsCount(), 0);
    // RecalcExtent rebuilds both the same way.
    flat.RecalcExtent();
    solid.RecalcExtent();
    EXPECT_TRUE(SameNets(flat, solid));
}

TEST(Net3D, ExtentsAreBoxesInSpace)
{
    Net3D net;
    EXPECT_EQ(net.getType(), QVSystem::Net3D);
    const int32_t a = net.AddArc(Vertices({LocatorZ(0, 0, 0), LocatorZ(5, 5, 9), LocatorZ(10, 0, 1)}), true);
    ExpectBox(net.GetArc(a)->getExtent(), 0, 0, 10, 5, 0, 9);
    ExpectBox(net.getExtent(), 0, 0, 10, 5, 0, 9);
    // The answer is the new vertex's index: the arc already holds (5, 5, 9) as vertex 0. The point
    // lies outside the box in y and z, so the bottom falls to -3 and the lowest height to -20.
    EXPECT_EQ(net.AddVertex(a, 4.0, -3.0, -20.0), 1);
    ExpectBox(net.getExtent(), 0, -3, 10, 5, -20, 9);
    // Node 1 is the arc's last end, moved from (10, 0, 1). The arc's own box must follow its end
    // node, to 12 on the right and 40 at the top of the heights.
    net.ChangeNodeLocation(1, LocatorZ(12, 0, 40));
    ExpectBox(net.GetArc(a)->getExtent(), 0, -3, 12, 5, -20, 40);
    EXPECT_EQ(net.getExtent().zMax, 40.0);
    // The accessors of the 3-D extent see the heights.
    double low = 0, high = 0;
    ASSERT_TRUE(net.GetObjectExtentZ(low, high));
    EXPECT_EQ(low, -20.0);
    EXPECT_EQ(high, 40.0);
    net.RecalcExtent();
    ExpectBox(net.getExtent(), 0, -3, 12, 5, -20, 40);
    EXPECT_EQ(net.GetPerimeter2D(), 0.0);
    net.ClearSpatial();
    EXPECT_EQ(net.GetNodesCount(), 0);
    EXPECT_EQ(net.GetArcsCount(), 0);
    ExpectBox(net.getExtent(), 0, 0, 0, 0, 0, 0);

    Node3DSet set;
    EXPECT_EQ(set.getType(), QVSystem::Node3DSet);
    set.AddNode(3.0, 4.0, 5.0, false);
    ExpectBox(set.getExtent(), 3, 4, 3, 4, 5, 5);
    set.AddNode(LocatorZ(-1, 9, -7), false);
    // The node leaves (3, 4, 5), which lies inside the box of the two final places. The grown box
    // and the one rebuilt below are therefore the same.
    set.ChangeNodeLocation(0, 20.0, 4.0, 50.0);
    ExpectBox(set.getExtent(), -1, 4, 20, 9, -7, 50); // grown, never shrunk
    set.RecalcExtent();
    ExpectBox(set.getExtent(), -1, 4, 20, 9, -7, 50);
    EXPECT_EQ(set.GetPerimeter2D(), 0.0);
    set.ClearSpatial();
    ExpectBox(set.getExtent(), 0, 0, 0, 0, 0, 0);
}

TEST(Net3D, EditsFitTheirArcsInSpace)
{
    // InsertNode fits both pieces, MergeArcs the merged arc.
    Net3D net;
    for (int i = 0; i < 3; ++i)
        net.AddNode(10.0 * i, 0.0, 10.0 * i, false);
    net.AddArc(0, 1, false);
    net.AddArc(1, 2, false);
    // Arc 0 keeps the piece from node 0 to the new node, and the piece from there to node 1 is
    // appended as arc 2. Arc 1 keeps its index.
    const int32_t m = net.InsertNode(0, LocatorZ(5, 8, -6));
    ExpectBox(net.GetArc(0)->getExtent(), 0, 0, 5, 8, -6, 0);
    ExpectBox(net.GetArc(2)->getExtent(), 5, 0, 10, 8, -6, 10);
    // The merge turns the inserted node back into an interior vertex with its height of -6. Its
    // index 3 is free again and goes to the next node added.
    EXPECT_TRUE(net.MergeArcs(0, 2));
    EXPECT_EQ(net.GetNodesCount(), 3);
    ASSERT_EQ(net.GetArc(0)->GetVerticesCount(), 1);
    EXPECT_EQ(net.GetArc(0)->GetVertex(0)->z, -6.0);
    ExpectBox(net.GetArc(0)->getExtent(), 0, 0, 10, 8, -6, 10);
    EXPECT_EQ(m, 3);

    // A node whose only arc is a loop goes with its loop, once.
    net.AddNode(50.0, 50.0, 5.0, false);
    net.AddArc(Vertices({LocatorZ(50, 50, 5), LocatorZ(60, 60, 0), LocatorZ(50, 50, 5)}), true);
    ASSERT_EQ(net.GetNode(3)->GetArcsCount(), 2);
    net.DeleteNode(3);
    EXPECT_EQ(net.GetNodesCount(), 3);
    EXPECT_EQ(net.GetArcsCount(), 2);
}

TEST(Net3D, InsertExtraNodeGrowsADanglingEnd)
{
    Net3D net;
    // The second arc starts where the first ends and is added with control, so it takes node 1 as
    // its start. That leaves three nodes, with one, two and one arcs.
    net.AddArc(Vertices({LocatorZ(0, 0, 0), LocatorZ(10, 0, 2)}), false);
    net.AddArc(Vertices({LocatorZ(10, 0, 2), LocatorZ(20, 5, 4)}), true);
    // Node 1 has two arcs, a bad index none.
    EXPECT_EQ(net.InsertExtraNode(1, 5.0, 5.0, 5.0), -1);
    EXPECT_EQ(net.InsertExtraNode(3, 5.0, 5.0, 5.0), -1);
    EXPECT_EQ(net.InsertExtraNode(-1, 5.0, 5.0, 5.0), -1);
    // Node 0 would accept a new arc, as it does further down, so this refusal comes from the null
    // point alone.
    EXPECT_EQ(net.InsertExtraNode(0, static_cast<const LocatorZ*>(nullptr)), -1);
    EXPECT_EQ(net.GetNodesCount(), 3);
    EXPECT_EQ(net.GetArcsCount(), 2);

    // A new node at the place given, never merged with an existing one, and a
    // straight arc to it, fitted to its ends.
    const int32_t m = net.InsertExtraNode(2, LocatorZ(10, 0, 2));
    EXPECT_EQ(m, 3);
    ASSERT_EQ(net.GetArcsCount(), 3);
    EXPECT_EQ(net.GetFirstNodeIndex(2), 2);
    EXPECT_EQ(net.GetLastNodeIndex(2), 3);
    EXPECT_EQ(net.GetArc(2)->GetVerticesCount(), 0);
    ExpectBox(net.GetArc(2)->getExtent(), 10, 0, 20, 5, 2, 4);
    EXPECT_EQ(net.GetNode(2)->getArcs(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(net.GetNode(3)->getArcs(), std::vector<int32_t>{2});
    const LocatorZ far(-30, 0, 99);
    EXPECT_EQ(net.InsertExtraNode(0, &far), 4);
    EXPECT_EQ(net.getExtent().left, -30.0);
    EXPECT_EQ(net.getExtent().zMax, 99.0);
    EXPECT_EQ(net.InsertExtraNode(0, 1.0, 1.0, 1.0), -1); // now of degree two

    // A node whose one entry is half of a loop has two entries: refused.
    Net3D loop;
    loop.AddNode(0.0, 0.0, 0.0, false);
    loop.AddArc(0, 0, false);
    EXPECT_EQ(loop.InsertExtraNode(0, 1.0, 1.0, 1.0), -1);
}

TEST(Net3D, ArcShapes)
{
    Net3D net;
    // Values that no correct answer contains go in, which shows that both outputs are reset even
    // when the call answers false.
    QVSystem::Shape shape = QVSystem::Shape(9);
    float size = 7.0f;
    EXPECT_FALSE(net.GetFirstArcShape(shape, size));
    EXPECT_EQ(shape, QVSystem::ShapeNone);
    EXPECT_EQ(size, 0.0f);
    for (int i = 0; i < 3; ++i)
        net.AddArc(Vertices({LocatorZ(i, 0, 0), LocatorZ(i, 1, 0)}), false);
    shape = QVSystem::Shape(9), size = 7.0f;
    EXPECT_FALSE(net.GetFirstArcShape(shape, size)); // all arcs have shape 0
    EXPECT_EQ(shape, QVSystem::ShapeNone);
    EXPECT_EQ(size, 0.0f);
    net.SetArcShapes(QVSystem::Shape(4), 2.5f);
    for (int32_t a = 0; a < 3; ++a) {
        EXPECT_EQ(net.GetArc(a)->getShapeType(), QVSystem::Shape(4));
        EXPECT_EQ(net.GetArc(a)->getShapeSize(), 2.5);
    }
    // Arc 0 no longer has a shape and is passed over, so the answer comes from arc 1, with its
    // size of 0.1 and not the 2.5 of arc 2.
    net.GetArc(0)->putShapeType(QVSystem::ShapeNone);
    net.GetArc(1)->putShapeSize(0.1);
    EXPECT_TRUE(net.GetFirstArcShape(shape, size));
    EXPECT_EQ(shape, QVSystem::Shape(4));
    EXPECT_EQ(size, 0.1f);
}

TEST(Net3D, CopiesOwnTheirElements)
{
    Net3D net;
    net.putStyleIndex(2);
    net.AddArc(Vertices({LocatorZ(0, 0, 0), LocatorZ(1, 1, 1), LocatorZ(2, 0, 5)}), true);
    net.GetNode(0)->putShapeType(QVSystem::Shape(3));
    net.GetArc(0)->putStyleIndex(1);
    net.SetArcShapes(QVSystem::Shape(5), 1.5f);

    Net3D copy(net);
    copy.GetArc(0)->AddVertex(9, 9, 9);
    EXPECT_EQ(net.GetArc(0)->GetVerticesCount(), 1);
    EXPECT_NE(copy.GetNode(0), net.GetNode(0));
    Net3D assigned;
    assigned.AddNode(7.0, 7.0, 7.0, false);
    assigned = net;
    EXPECT_EQ(assigned.GetNodesCount(), 2);
    EXPECT_EQ(assigned.GetArc(0)->getShapeType(), QVSystem::Shape(5));
    std::unique_ptr<BaseObject> clone(net.GetGeoClone());
    auto* cloned = dynamic_cast<Net3D*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetArc(0)->getStyleIndex(), 1);
    EXPECT_EQ(cloned->GetNode(0)->getShapeType(), QVSystem::Shape(3));
    EXPECT_EQ(cloned->getExtent().zMax, 5.0);

    // Spatial data copies the shapes and the extent, not the styles; base
    // data moves only between nets with as many elements.
    Net3D spatial;
    spatial.CopySpatialData(&net);
    EXPECT_EQ(spatial.GetArc(0)->getShapeSize(), 1.5);
    EXPECT_EQ(spatial.GetArc(0)->getStyleIndex(), -1);
    EXPECT_EQ(spatial.getExtent().zMax, 5.0);
    Net3D small;
    small.AddNode(0.0, 0.0, 0.0, false);
    small.CopyBaseData(&net);
    EXPECT_EQ(small.getStyleIndex(), -1);
    // This works where the call on the small net did not because the spatial copy above gave this
    // net the same two nodes and one arc.
    spatial.CopyBaseData(&net);
    EXPECT_EQ(spatial.GetArc(0)->getStyleIndex(), 1);
    // A 2-D net is another kind.
    Net flat;
    flat.AddNode(1.0, 1.0, 1.0, false);
    spatial.CopySpatialData(&flat);
    EXPECT_EQ(spatial.GetNodesCount(), 2);

    // The table is indexed by the old style: the net's 2 becomes 9 and the arc's 1 becomes 8.
    int32_t table[3] = {7, 8, 9};
    EXPECT_FALSE(net.ResetStyles(nullptr, 3));
    EXPECT_TRUE(net.ResetStyles(table, 3));
    EXPECT_EQ(net.getStyleIndex(), 9);
    EXPECT_EQ(net.GetArc(0)->getStyleIndex(), 8);
    EXPECT_EQ(net.Save(static_cast<CFile*>(nullptr), 1, false), 0u);
}

TEST(Net3D, MapViewOfLines)
{
    Net3D net;
    net.putStyleIndex(2);
    net.AddArc(Vertices({LocatorZ(0, 0, 1), LocatorZ(5, 5, 2), LocatorZ(10, 0, 3)}), true);
    net.AddArc(Vertices({LocatorZ(10, 0, 3), LocatorZ(20, 0, 4)}), true);
    net.GetArc(0)->putStyleIndex(1);
    // The window's heights are 0 to 0 while the lines lie at 1 to 4, and both are still found: the
    // view is chosen in the plane.
    const QXBox all(-100, -100, 100, 100, 0, 0);
    // Marks are set at the index of each style used, here 1 for the first arc's own style and 2
    // for the one the second arc takes from the net.
    int32_t marks[3] = {0, 0, 0};
    std::unique_ptr<QVObjectCollection> view(net.GetGeoCloneForMapView(&all, marks, 3));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetCount(), 2);
    const auto* first = dynamic_cast<const LineZ*>(view->GetObject(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCount(), 3);
    EXPECT_EQ(first->GetLocator(1)->z, 2.0);
    EXPECT_EQ(first->getStyleIndex(), 1);
    EXPECT_EQ(view->GetObject(1)->getStyleIndex(), 2); // the net's style
    EXPECT_EQ(marks[1], 1);
    EXPECT_EQ(marks[2], 1);
    // No table: no marks, the lines all the same.
    std::unique_ptr<QVObjectCollection> unmarked(net.GetGeoCloneForMapView(&all, nullptr, 3));
    ASSERT_NE(unmarked, nullptr);
    EXPECT_EQ(unmarked->GetCount(), 2);
    // The gap window spans x 14 to 16 and y 1 to 2, inside the net's box of 0 to 20 by 0 to 5. Arc
    // 0 ends at x 10 and arc 1 runs along y 0, so it touches neither.
    const QXBox away(500, 500, 600, 600, 0, 0), gap(14, 1, 16, 2, 0, 0);
    EXPECT_EQ(net.GetGeoCloneForMapView(&away, nullptr, 0), nullptr);
    EXPECT_EQ(net.GetGeoCloneForMapView(&gap, nullptr, 0), nullptr); // meets the net, no arc
    std::unique_ptr<LineZ> line(net.ArcAsLine(1));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getStyleIndex(), 2);
    EXPECT_EQ(net.ArcAsLine(2), nullptr);
}
