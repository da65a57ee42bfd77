// Node sets and nets: adding with and without control, the extents and
// heights they keep, every editing operation with the renumbering it does,
// measures, copies, and the map view of lines.
#include "objects/MultiPoint.h"
#include "objects/QVObjectCollection.h"
#include "tests/topology/nets/NetTestSupport.h"
#include "topology/nets/Net.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <utility>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Consistent;
using testing_support::Vertices;

namespace {

// A path of nodes 0 .. n-1 at (10 i, 0, i), joined by arcs i: i -> i + 1.
Net Path(int n)
{
    Net net;
    for (int i = 0; i < n; ++i)
        net.AddNode(10.0 * i, 0.0, double(i), false);
    for (int i = 0; i + 1 < n; ++i)
        net.AddArc(i, i + 1, false);
    return net;
}

std::vector<std::pair<int32_t, int32_t>> Ends(const Net& net)
{
    std::vector<std::pair<int32_t, int32_t>> ends;
    for (int32_t a = 0; a < net.GetArcsCount(); ++a)
        ends.emplace_back(net.GetFirstNodeIndex(a), net.GetLastNodeIndex(a));
    return ends;
}

using Ends_t = std::vector<std::pair<int32_t, int32_t>>;

} // namespace

// ---------------------------------------------------------------------------
// Node sets

TEST(NodeSet, ControlComparesNumbersOrBytes)
{
    NodeSet set;
    EXPECT_EQ(set.getType(), QVSystem::NodeSet);
    EXPECT_EQ(set.AddNode(-0.0, 0.0, 0.0, false), 0);
    // The coordinate form compares numbers: -0.0 equals 0.0.
    EXPECT_EQ(set.AddNode(0.0, 0.0, 0.0, true), 0);
    // The locator form compares bytes: a new node.
    EXPECT_EQ(set.AddNode(LocatorZ(0.0, 0.0, 0.0), true), 1);
    EXPECT_EQ(set.AddNode(LocatorZ(-0.0, 0.0, 0.0), true), 0);
    // NaN is never numerically equal, but bytewise equal to itself.
    const double nan = std::nan("");
    EXPECT_EQ(set.AddNode(nan, 1.0, 1.0, true), 2);
    EXPECT_EQ(set.AddNode(nan, 1.0, 1.0, true), 3);
    EXPECT_EQ(set.AddNode(LocatorZ(nan, 1.0, 1.0), true), 2);
    EXPECT_EQ(set.AddNode(static_cast<const LocatorZ*>(nullptr), true), -1);
    EXPECT_EQ(set.GetNodesCount(), 4);
}

TEST(NodeSet, ArrayFormAnswersTheLastIndex)
{
    NodeSet set;
    set.AddNode(5.0, 5.0, 0.0, false);
    EXPECT_EQ(set.AddNode(LocatorZArray(), true), -1);
    // Two equal points with control: one node; the answer is the set's last index.
    EXPECT_EQ(set.AddNode(Vertices({LocatorZ(1, 1, 1), LocatorZ(1, 1, 1)}), true), 1);
    EXPECT_EQ(set.GetNodesCount(), 2);
    // The last location is an old node: still the set's last index.
    EXPECT_EQ(set.AddNode(Vertices({LocatorZ(2, 2, 2), LocatorZ(5, 5, 0)}), true), 2);
    EXPECT_EQ(set.AddNode(Vertices({LocatorZ(1, 1, 1)}), false), 3);
}

TEST(NodeSet, ExtentAndHeightsFollowTheNodes)
{
    NodeSet set;
    set.AddNode(3.0, 4.0, 5.0, false); // the first node sets them
    EXPECT_EQ(set.getExtent().left, 3.0);
    EXPECT_EQ(set.getExtent().right, 3.0);
    EXPECT_EQ(set.getExtentZMin(), 5.0);
    EXPECT_EQ(set.getExtentZMax(), 5.0);
    set.AddNode(-1.0, 9.0, 7.0, false);
    set.AddNode(LocatorZ(2, 2, -4), false);
    EXPECT_EQ(set.getExtent().left, -1.0);
    EXPECT_EQ(set.getExtent().top, 9.0);
    EXPECT_EQ(set.getExtent().bottom, 2.0);
    EXPECT_EQ(set.getExtentZMin(), -4.0);
    EXPECT_EQ(set.getExtentZMax(), 7.0);

    // Moving a node grows the extent and never shrinks it.
    set.ChangeNodeLocation(1, 0.0, 5.0, 0.0);
    EXPECT_EQ(set.getExtent().top, 9.0);
    set.ChangeNodeLocation(0, LocatorZ(20, 4, 50));
    EXPECT_EQ(set.getExtent().right, 20.0);
    EXPECT_EQ(set.getExtentZMax(), 50.0);
    const LocatorZ far(0, -30, 0);
    set.ChangeNodeLocation(2, &far);
    EXPECT_EQ(set.getExtent().bottom, -30.0);
    set.ChangeNodeLocation(3, 1e9, 1e9, 1e9); // no such node
    set.ChangeNodeLocation(0, static_cast<const LocatorZ*>(nullptr));
    EXPECT_EQ(set.getExtent().right, 20.0);
    EXPECT_EQ(set.GetNodeLocation(2)->y, -30.0);
    EXPECT_EQ(set.GetNodeLocation(3), nullptr);

    // RecalcExtent rebuilds both from the nodes.
    set.RecalcExtent();
    EXPECT_EQ(set.getExtent().top, 5.0);
    EXPECT_EQ(set.getExtent().left, 0.0);
    EXPECT_EQ(set.getExtentZMin(), 0.0);

    NodeSet ranges;
    ranges.InitZExtent(2.0);
    ranges.ExpandZExtent(-1.0);
    ranges.ExpandZExtent(5.0);
    ranges.ExpandZExtent(3.0);
    EXPECT_EQ(ranges.getExtentZMin(), -1.0);
    EXPECT_EQ(ranges.getExtentZMax(), 5.0);
}

TEST(NodeSet, AnElementPassedInBecomesTheSetsOnlyWhenAppended)
{
    NodeSet set;
    set.AddNode(1.0, 2.0, 3.0, false);
    auto equal = std::make_unique<Node>();
    equal->SetLocation(1, 2, 3);
    EXPECT_EQ(set.AddNode(equal.get(), true), 0); // found: the node stays ours
    EXPECT_EQ(set.GetNodesCount(), 1);
    auto* taken = new Node();
    taken->SetLocation(1, 2, 3);
    EXPECT_EQ(set.AddNode(taken, false), 1);
    EXPECT_EQ(set.GetNode(1), taken);
    EXPECT_EQ(set.AddNode(static_cast<Node*>(nullptr), false), -1);
}

TEST(NodeSet, Measures)
{
    NodeSet set;
    const Locator p(0, 0);
    Locator position(7, 7);
    EXPECT_EQ(set.DistanceToVertex(&p, &position), -1.0);
    EXPECT_EQ(set.GetCenterOfMass().x, 0.0);
    const Box2D all(-100, -100, 100, 100);
    EXPECT_FALSE(set.Intersect(&all));

    set.AddNode(3.0, 4.0, 2.0, false);
    set.AddNode(-3.0, 4.0, 4.0, false); // as far as the first: the first wins
    set.AddNode(30.0, 0.0, 0.0, false);
    EXPECT_EQ(set.DistanceToVertex(&p, &position), 5.0);
    EXPECT_EQ(position.x, 3.0);
    EXPECT_EQ(set.Distance(&p), 5.0);
    const LocatorZ c = set.GetCenterOfMass();
    EXPECT_EQ(c.x, 10.0);
    EXPECT_EQ(c.z, 2.0);
    const LocatorZ q(0, 0, 0);
    EXPECT_TRUE(set.Containing(&q, 5.0, QVSystem::NormalXY));
    EXPECT_FALSE(set.Containing(&q, 4.9, QVSystem::NormalXY));
    const Box2D hit(29, -1, 31, 1), miss(10, 10, 11, 11), outside(200, 200, 300, 300);
    EXPECT_TRUE(set.Intersect(&hit));
    EXPECT_FALSE(set.Intersect(&miss));
    EXPECT_FALSE(set.Intersect(&outside));
    EXPECT_EQ(set.GetArea(), 0.0);
    EXPECT_EQ(set.GetPerimeter(), 0.0);
    EXPECT_EQ(set.DistanceToSegment(&p, nullptr, nullptr, nullptr), DBL_MAX);
    EXPECT_FALSE(set.PartObjectByLastMeridian(nullptr));
}

TEST(NodeSet, StylesCopiesAndStorage)
{
    NodeSet set;
    set.putStyleIndex(1);
    set.AddNode(1.0, 1.0, 1.0, false);
    set.AddNode(2.0, 2.0, 2.0, false);
    set.GetNode(0)->putStyleIndex(0);
    int32_t table[2] = {5, 6};
    EXPECT_FALSE(set.ResetStyles(nullptr, 2));
    EXPECT_FALSE(set.ResetStyles(table, 0));
    EXPECT_TRUE(set.ResetStyles(table, 2));
    EXPECT_EQ(set.getStyleIndex(), 6);
    EXPECT_EQ(set.GetNode(0)->getStyleIndex(), 5);

    // Copies own their nodes; a clone carries the nodes' base data.
    NodeSet copy(set);
    copy.GetNode(0)->SetLocation(9, 9, 9);
    EXPECT_EQ(set.GetNodeLocation(0)->x, 1.0);
    NodeSet assigned;
    assigned = set;
    EXPECT_EQ(assigned.GetNodesCount(), 2);
    EXPECT_NE(assigned.GetNode(1), set.GetNode(1));
    std::unique_ptr<BaseObject> clone(set.GetGeoClone());
    auto* cloned = dynamic_cast<NodeSet*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetNode(0)->getStyleIndex(), 5);
    EXPECT_EQ(cloned->getExtentZMax(), 2.0);

    // Base data moves only between sets with as many nodes.
    NodeSet small;
    small.AddNode(0.0, 0.0, 0.0, false);
    small.CopyBaseData(&set);
    EXPECT_EQ(small.getStyleIndex(), -1);
    small.CopySpatialData(&set);
    EXPECT_EQ(small.GetNodesCount(), 2);
    EXPECT_EQ(small.GetNode(0)->getStyleIndex(), -1); // spatial data only

    // The containers store nothing themselves.
    EXPECT_EQ(set.Save(static_cast<void*>(nullptr), 1, false), 0u);
    EXPECT_EQ(set.Reproject(nullptr), 1);
    EXPECT_EQ(NodeSet().Reproject(nullptr), 2);

    set.ClearSpatial();
    EXPECT_EQ(set.GetNodesCount(), 0);
    EXPECT_EQ(set.getExtent().left, 0.0);
    EXPECT_EQ(set.getExtentZMax(), 0.0);
}

TEST(NodeSet, NullEntriesOfAResizeAreSkipped)
{
    NodeSet set;
    set.AddNode(1.0, 1.0, 1.0, false);
    set.NodeResize(3);
    EXPECT_EQ(set.GetNodesCount(), 3);
    EXPECT_EQ(set.GetNode(2), nullptr);
    EXPECT_EQ(set.GetNodeLocation(1), nullptr);
    const Locator p(0, 0);
    EXPECT_EQ(set.Distance(&p), std::sqrt(2.0));
    EXPECT_EQ(set.AddNode(LocatorZ(1, 1, 1), true), 0); // found, the null entries passed over
    set.ChangeNodeLocation(2, 5.0, 5.0, 5.0);
    set.RecalcExtent();
    EXPECT_EQ(set.GetCenterOfMass().x, 1.0);
    (*set.GetNodes())[2] = new Node();
    set.NodeResize(1); // the entries cut off are deleted
    EXPECT_EQ(set.GetNodesCount(), 1);
}

// ---------------------------------------------------------------------------
// Nets: adding

TEST(Net, AddArcFromVertices)
{
    Net net;
    EXPECT_EQ(net.getType(), QVSystem::Net);
    EXPECT_EQ(net.AddArc(Vertices({LocatorZ(1, 1, 1)}), true), -1);
    EXPECT_EQ(net.GetNodesCount(), 0);

    const int32_t a = net.AddArc(Vertices({LocatorZ(0, 0, 0), LocatorZ(5, 5, 9), LocatorZ(10, 0, 1)}), true);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(net.GetNodesCount(), 2);
    EXPECT_EQ(net.GetArc(a)->GetVerticesCount(), 1);
    EXPECT_EQ(net.GetArc(a)->getExtent().top, 5.0);
    EXPECT_EQ(net.GetArc(a)->getExtentZMax(), 9.0);
    EXPECT_EQ(net.getExtentZMax(), 9.0);
    // With control the ends are found; without, new nodes are made.
    EXPECT_EQ(net.AddArc(Vertices({LocatorZ(10, 0, 1), LocatorZ(20, 0, 0)}), true), 1);
    EXPECT_EQ(net.GetNodesCount(), 3);
    EXPECT_EQ(net.GetNode(1)->getArcs(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(net.AddArc(Vertices({LocatorZ(10, 0, 1), LocatorZ(20, 0, 0)}), false), 2);
    EXPECT_EQ(net.GetNodesCount(), 5);
    // Arcs are never reused by this form.
    EXPECT_EQ(net.AddArc(Vertices({LocatorZ(0, 0, 0), LocatorZ(10, 0, 1)}), true), 3);
    EXPECT_EQ(net.GetFirstNodeIndex(3), 0);
    // A closed list whose point is no node gets two coincident nodes, also
    // with control, since both ends are searched before either is added.
    const int32_t ring = net.AddArc(Vertices({LocatorZ(50, 50, 0), LocatorZ(60, 50, 0), LocatorZ(50, 50, 0)}), true);
    EXPECT_NE(net.GetFirstNodeIndex(ring), net.GetLastNodeIndex(ring));
    // A closed list on an existing node makes a loop there.
    const int32_t loop = net.AddArc(Vertices({LocatorZ(0, 0, 0), LocatorZ(3, 3, 0), LocatorZ(0, 0, 0)}), true);
    EXPECT_EQ(net.GetFirstNodeIndex(loop), 0);
    EXPECT_EQ(net.GetLastNodeIndex(loop), 0);
    EXPECT_EQ(net.getExtent().top, 50.0);
    EXPECT_TRUE(Consistent(net));
}

TEST(Net, AddArcBetweenNodes)
{
    Net net = Path(3);
    EXPECT_EQ(net.AddArc(0, 3, false), -1);
    EXPECT_EQ(net.AddArc(-1, 0, false), -1);
    // Either direction is the same arc under control.
    EXPECT_EQ(net.AddArc(1, 0, true), 0);
    EXPECT_EQ(net.AddArc(2, 1, true), 1);
    EXPECT_EQ(net.AddArc(0, 2, true), 2);
    EXPECT_EQ(net.GetArc(2)->getExtent().right, 20.0);
    // A loop is listed twice in its node's list.
    const int32_t loop = net.AddArc(2, 2, false);
    EXPECT_EQ(net.GetNode(2)->getArcs(), (std::vector<int32_t>{1, 2, loop, loop}));
    EXPECT_EQ(net.AddArc(2, 2, true), loop);
    EXPECT_TRUE(net.ConnectedNodes(2, 0));
    EXPECT_FALSE(net.ConnectedNodes(1, 1));
    EXPECT_TRUE(Consistent(net));

    // An arc object is taken as it is, unless control finds its pair.
    auto same = std::make_unique<Arc>();
    same->putFirstNodeIndex(2);
    same->putLastNodeIndex(0);
    EXPECT_EQ(net.AddArc(same.get(), true), 2);
    auto* restored = new Arc();
    restored->putFirstNodeIndex(0);
    restored->putLastNodeIndex(1);
    EXPECT_EQ(net.AddArc(restored, false), 4);
    EXPECT_EQ(net.GetNode(0)->GetArcsCount(), 2); // lists untouched
    EXPECT_EQ(net.AddArc(static_cast<Arc*>(nullptr), true), -1);
}

TEST(Net, AddVertexGrowsTheNet)
{
    Net net = Path(2);
    EXPECT_EQ(net.AddVertex(0, 5.0, 7.0, 30.0), 0);
    const LocatorZ more(6, -7, -30);
    EXPECT_EQ(net.AddVertex(0, &more), 1);
    EXPECT_EQ(net.AddVertex(1, 0.0, 0.0, 0.0), -1);
    EXPECT_EQ(net.AddVertex(0, static_cast<const LocatorZ*>(nullptr)), -1);
    EXPECT_EQ(net.getExtent().top, 7.0);
    EXPECT_EQ(net.getExtent().bottom, -7.0);
    EXPECT_EQ(net.getExtentZMin(), -30.0);
    EXPECT_EQ(net.GetArc(0)->getExtentZMax(), 30.0);
}

// ---------------------------------------------------------------------------
// Nets: editing

TEST(Net, InsertNodeSplitsAnArc)
{
    Net net = Path(3);
    net.AddVertex(0, 4.0, 3.0, 0.0);
    net.AddVertex(0, 6.0, 3.0, 0.0);
    net.GetArc(0)->putLeftPolygonIndex(4);
    EXPECT_EQ(net.InsertNode(5, 1.0, 1.0, 1.0), -1);
    const int32_t m = net.InsertNode(0, LocatorZ(8, -2, 0.5));
    EXPECT_EQ(m, 3);
    {
        // Both pieces show in the map view: they fit their new ends.
        const QXBox below(7, -3, 9, -0.5, 0, 0);
        std::unique_ptr<QVObjectCollection> view(net.GetGeoCloneForMapView(&below, nullptr, 0));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetCount(), 2);
    }
    // The split arc keeps all its vertices; the new arc m -> old end gets
    // index = the old arc count.
    EXPECT_EQ(net.GetArc(0)->GetVerticesCount(), 2);
    EXPECT_EQ(net.GetLastNodeIndex(0), m);
    EXPECT_EQ(net.GetArcsCount(), 3);
    EXPECT_EQ(net.GetFirstNodeIndex(2), m);
    EXPECT_EQ(net.GetLastNodeIndex(2), 1);
    EXPECT_EQ(net.GetArc(2)->GetVerticesCount(), 0);
    EXPECT_EQ(net.GetNode(m)->getArcs(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(net.GetNode(1)->getArcs(), (std::vector<int32_t>{2, 1}));
    // Both arcs fit their new ends; the new one runs the split one's way.
    EXPECT_EQ(net.GetArc(0)->getExtent().bottom, -2.0);
    EXPECT_EQ(net.GetArc(0)->getExtent().right, 8.0);
    EXPECT_EQ(net.GetArc(2)->getExtent().left, 8.0);
    EXPECT_EQ(net.GetArc(2)->getExtent().right, 10.0);
    EXPECT_EQ(net.GetArc(2)->getLeftPolygonIndex(), 4);
    // A new node is never merged with an existing one.
    EXPECT_EQ(net.InsertNode(1, LocatorZ(0, 0, 0)), 4);
    const LocatorZ again(0, 0, 0);
    EXPECT_EQ(net.InsertNode(1, &again), 5);
    EXPECT_TRUE(Consistent(net));
}

TEST(Net, DeleteNodeWithoutArcsRenumbersEveryArcEnd)
{
    Net net = Path(4);
    net.AddNode(-5.0, -5.0, 0.0, false); // node 4, free
    net.AddNode(LocatorZ(-6, -6, 0), false);
    net.AddArc(3, 5, false);
    net.DeleteNode(4);
    EXPECT_EQ(net.GetNodesCount(), 5);
    EXPECT_EQ(Ends(net), (Ends_t{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    EXPECT_TRUE(Consistent(net));
    net.DeleteNode(9);
    net.DeleteNode(-1);
    EXPECT_EQ(net.GetNodesCount(), 5);
}

TEST(Net, DeleteNodeWithOneArc)
{
    Net net = Path(4);
    net.DeleteNode(0); // the dangling start
    EXPECT_EQ(net.GetNodesCount(), 3);
    EXPECT_EQ(Ends(net), (Ends_t{{0, 1}, {1, 2}}));
    EXPECT_EQ(net.GetNode(0)->getArcs(), std::vector<int32_t>{0});
    EXPECT_TRUE(Consistent(net));
    net.DeleteNode(2); // the dangling end
    EXPECT_EQ(Ends(net), (Ends_t{{0, 1}}));
    EXPECT_TRUE(Consistent(net));
}

TEST(Net, DeleteNodeOfDegreeTwoBridgesItsNeighbours)
{
    Net net = Path(4);
    net.AddVertex(1, 15.0, 5.0, 0.0);
    net.DeleteNode(1);
    // Arcs 0 and 1 go; one straight arc between the neighbours is appended.
    EXPECT_EQ(net.GetNodesCount(), 3);
    EXPECT_EQ(Ends(net), (Ends_t{{1, 2}, {0, 1}}));
    EXPECT_EQ(net.GetArc(1)->GetVerticesCount(), 0);
    EXPECT_EQ(net.GetArc(1)->getExtent().right, 20.0);
    EXPECT_TRUE(Consistent(net));

    // Neighbours already joined: both arcs go and nothing is added.
    Net triangle = Path(3);
    triangle.AddArc(0, 2, false);
    triangle.DeleteNode(1);
    EXPECT_EQ(triangle.GetNodesCount(), 2);
    EXPECT_EQ(Ends(triangle), (Ends_t{{0, 1}}));
    EXPECT_TRUE(Consistent(triangle));
}

TEST(Net, DeleteNodeOfALoopDeletesTheLoopOnce)
{
    Net net = Path(2);
    net.AddNode(50.0, 50.0, 0.0, false);
    net.AddArc(Vertices({LocatorZ(50, 50, 0), LocatorZ(60, 60, 0), LocatorZ(50, 50, 0)}), true);
    net.AddArc(0, 1, false);
    ASSERT_EQ(net.GetNode(2)->GetArcsCount(), 2);
    net.DeleteNode(2);
    EXPECT_EQ(net.GetNodesCount(), 2);
    EXPECT_EQ(Ends(net), (Ends_t{{0, 1}, {0, 1}}));
    EXPECT_TRUE(Consistent(net));
}

TEST(Net, DeleteNodeOfDegreeThreeOrAnUntrueListChangesNothing)
{
    Net star;
    star.AddNode(0.0, 0.0, 0.0, false);
    for (int i = 1; i <= 3; ++i) {
        star.AddNode(double(i), 1.0, 0.0, false);
        star.AddArc(0, i, false);
    }
    star.DeleteNode(0);
    EXPECT_EQ(star.GetNodesCount(), 4);
    EXPECT_EQ(star.GetArcsCount(), 3);

    // A list that names an arc not ending at the node is not followed.
    Net net = Path(3);
    net.GetNode(0)->AddArc(1);
    net.DeleteNode(0);
    EXPECT_EQ(net.GetNodesCount(), 3);
    net.GetNode(2)->AddArc(7);
    net.DeleteNode(2);
    EXPECT_EQ(net.GetNodesCount(), 3);
}

TEST(Net, MergeArcs)
{
    Net net = Path(4);
    net.AddVertex(1, 15.0, 2.0, 0.0);
    EXPECT_FALSE(net.MergeArcs(0, 0));
    EXPECT_FALSE(net.MergeArcs(0, 9));
    EXPECT_FALSE(net.MergeArcs(1, 0)); // arc 0 ends (rather than starts) at node 1
    EXPECT_FALSE(net.MergeArcs(0, 2)); // they do not meet
    ASSERT_TRUE(net.MergeArcs(0, 1));
    EXPECT_EQ(net.GetNodesCount(), 3);
    EXPECT_EQ(Ends(net), (Ends_t{{0, 1}, {1, 2}}));
    const Arc& merged = *net.GetArc(0);
    ASSERT_EQ(merged.GetVerticesCount(), 2);
    EXPECT_EQ(merged.GetVertex(0)->x, 10.0); // the shared node
    EXPECT_EQ(merged.GetVertex(1)->x, 15.0);
    EXPECT_EQ(merged.getExtent().right, 20.0); // the new last node, not only the vertices
    EXPECT_TRUE(Consistent(net));

    // Merging towards a lower index: the merged arc moves down one.
    Net back = Path(3);
    back.AddArc(0, 1, false);           // arc 2 joins 0 -> 1 again: node 1 has degree 3
    EXPECT_FALSE(back.MergeArcs(0, 1));
    Net down;
    for (int i = 0; i < 3; ++i)
        down.AddNode(double(i), 0.0, 0.0, false);
    down.AddArc(1, 2, false); // arc 0
    down.AddArc(0, 1, false); // arc 1
    ASSERT_TRUE(down.MergeArcs(1, 0));
    EXPECT_EQ(Ends(down), (Ends_t{{0, 1}}));
    EXPECT_TRUE(Consistent(down));

    // The arc fits its new last node wherever that lies.
    Net rise = Path(3);
    rise.GetNode(2)->SetLocation(20, 40, 0);
    ASSERT_TRUE(rise.MergeArcs(0, 1));
    EXPECT_EQ(rise.GetArc(0)->getExtent().top, 40.0);
}

TEST(Net, RenumberingAfterEveryRemovalKind)
{
    // A ladder of two rails (nodes 0..4 and 5..9) with three rungs, edited
    // in turn: every step keeps the lists true and the indices dense.
    Net net;
    for (int rail = 0; rail < 2; ++rail)
        for (int i = 0; i < 5; ++i)
            net.AddNode(10.0 * i, 10.0 * rail, 0.0, false);
    for (int i = 0; i < 4; ++i) {
        net.AddArc(i, i + 1, false);
        net.AddArc(i + 5, i + 6, false);
    }
    for (int i = 0; i < 5; i += 2)
        net.AddArc(i, i + 5, false);
    ASSERT_TRUE(Consistent(net));
    net.DeleteNode(1); // degree two: bridged
    EXPECT_TRUE(Consistent(net));
    EXPECT_EQ(net.InsertNode(3, 25.0, 10.0, 0.0), 9);
    EXPECT_TRUE(Consistent(net));
    net.DeleteNode(1); // now of degree three (the bridge, a rail and a rung): stays
    EXPECT_EQ(net.GetNodesCount(), 10);
    const int32_t tip = net.AddNode(50.0, 10.0, 0.0, false);
    net.AddArc(8, tip, false);
    net.DeleteNode(tip); // a dangling end: its arc goes too
    EXPECT_EQ(net.GetNodesCount(), 10);
    EXPECT_EQ(net.GetArcsCount(), 11);
    EXPECT_TRUE(Consistent(net));
    // Every node of degree two whose arcs chain through it merges them.
    int merges = 0;
    for (int32_t s = 0; s < net.GetNodesCount(); ++s) {
        const Node& node = *std::as_const(net).GetNode(s);
        if (node.GetArcsCount() != 2)
            continue;
        const int32_t a = node.GetArc(0), b = node.GetArc(1);
        const int32_t first = net.GetLastNodeIndex(a) == s ? a : b, last = first == a ? b : a;
        if (net.GetLastNodeIndex(first) != s || net.GetFirstNodeIndex(last) != s)
            continue;
        ASSERT_TRUE(net.MergeArcs(first, last));
        ASSERT_TRUE(Consistent(net));
        ++merges;
        --s;
    }
    EXPECT_GE(merges, 2);
    net.DecNodeInArcs(100);
    net.DecArcInNodes(100);
    EXPECT_TRUE(Consistent(net));
}

TEST(Net, ChangeNodeLocationFitsTheArcsAtTheNode)
{
    Net net = Path(3);
    net.ChangeNodeLocation(1, 10.0, 30.0, 5.0);
    EXPECT_EQ(net.GetArc(0)->getExtent().top, 30.0);
    EXPECT_EQ(net.GetArc(1)->getExtent().top, 30.0);
    EXPECT_EQ(net.GetArc(1)->getExtentZMax(), 5.0);
    EXPECT_EQ(net.getExtent().top, 30.0);
    net.ChangeNodeLocation(1, LocatorZ(10, 0, 1)); // through the locator forms too
    EXPECT_EQ(net.GetArc(0)->getExtent().top, 0.0);
    EXPECT_EQ(net.getExtent().top, 30.0); // the net's extent never shrinks here
    EXPECT_TRUE(Consistent(net));
}

TEST(Net, EndNodeAccessors)
{
    Net net = Path(3);
    EXPECT_EQ(net.GetFirstNode(1), net.GetNode(1));
    EXPECT_EQ(net.GetLastNodeIndex(1), 2);
    EXPECT_EQ(net.GetOtherNodeIndex(1, 2), 1);
    EXPECT_EQ(net.GetOtherNodeIndex(5, 2), -1);
    EXPECT_EQ(net.GetFirstNodeLocation(0)->x, 0.0);
    EXPECT_EQ(net.GetLastNodeLocation(1)->x, 20.0);
    // A bad arc, or an arc whose end names no node: null, not a wild read.
    EXPECT_EQ(net.GetFirstNodeLocation(2), nullptr);
    EXPECT_EQ(net.GetLastNodeLocation(-1), nullptr);
    EXPECT_EQ(net.GetFirstNode(7), nullptr);
    net.GetArc(0)->putLastNodeIndex(40);
    EXPECT_EQ(net.GetLastNodeLocation(0), nullptr);
    EXPECT_EQ(net.GetLastNode(0), nullptr);
    EXPECT_EQ(net.ArcAsLine(0), nullptr);
}

// ---------------------------------------------------------------------------
// Nets: measures and copies

TEST(Net, Measures)
{
    Net net;
    const Locator p(5, 3);
    Locator position;
    EXPECT_EQ(net.Distance(&p), -1.0);
    EXPECT_EQ(net.DistanceToVertex(&p, &position), -1.0);
    net.AddNode(40.0, 40.0, 0.0, false); // no arcs: not in Distance
    EXPECT_EQ(net.Distance(&p), -1.0);
    net.AddArc(Vertices({LocatorZ(0, 0, 0), LocatorZ(5, 1, 3), LocatorZ(10, 0, 0)}), false);
    net.AddArc(Vertices({LocatorZ(0, 10, 6), LocatorZ(10, 10, 0)}), false);
    EXPECT_NEAR(net.Distance(&p), 2.0, 1e-12);
    // The interior vertex (5, 1) is nearest; a node at the same distance
    // would have won.
    EXPECT_EQ(net.DistanceToVertex(&p, &position), 2.0);
    EXPECT_EQ(position.y, 1.0);
    const Locator q(0, 5);
    EXPECT_EQ(net.DistanceToVertex(&q, &position), 5.0);
    EXPECT_EQ(position.y, 0.0); // node 1 before node 3

    // (c0 + c1 + c2) / 3: the nodes' mean and each arc's centre (the bent
    // one's (c + F + L) / 3, the straight one's the middle of its ends).
    const LocatorZ c = net.GetCenterOfMass();
    const double c0x = (40 + 0 + 10 + 0 + 10) / 5.0, c1x = (5 + 0 + 10) / 3.0, c2x = 5.0;
    EXPECT_NEAR(c.x, (c0x + c1x + c2x) / 3, 1e-12);
    const double c0z = 6 / 5.0, c1z = 1.0, c2z = 3.0;
    EXPECT_NEAR(c.z, (c0z + c1z + c2z) / 3, 1e-12);

    const LocatorZ onTop(5, 9.5, 0), nowhere(20, 20, 0);
    EXPECT_TRUE(net.Containing(&onTop, 1.0, QVSystem::NormalXY));
    EXPECT_FALSE(net.Containing(&nowhere, 1.0, QVSystem::NormalXY));
    const Box2D crossing(4, 8, 6, 12), empty(20, 20, 30, 30);
    EXPECT_TRUE(net.Intersect(&crossing));
    EXPECT_FALSE(net.Intersect(&empty));
    EXPECT_EQ(net.Reproject(nullptr), 1);
    EXPECT_EQ(Net().Reproject(nullptr), 2);
    EXPECT_EQ(net.ReprojectObject(nullptr), 1);
}

TEST(Net, RecalcExtentRebuildsFromNodesAndArcs)
{
    Net net = Path(3);
    net.AddVertex(0, 5.0, 8.0, 9.0);
    net.GetNode(2)->SetLocation(20, -4, 0); // behind the net's back
    Box2D stale(0, 0, 1, 1);
    net.putExtent(stale);
    net.RecalcExtent();
    EXPECT_EQ(net.getExtent().top, 8.0);
    EXPECT_EQ(net.getExtent().bottom, -4.0);
    EXPECT_EQ(net.getExtent().right, 20.0);
    EXPECT_EQ(net.getExtentZMax(), 9.0);
    EXPECT_EQ(net.GetArc(1)->getExtent().bottom, -4.0);
    EXPECT_TRUE(Consistent(net));
}

TEST(Net, CopiesOwnTheirElements)
{
    Net net = Path(3);
    net.GetArc(1)->putStyleIndex(4);
    Net copy(net);
    copy.GetArc(0)->AddVertex(1, 1, 1);
    EXPECT_EQ(net.GetArc(0)->GetVerticesCount(), 0);
    EXPECT_NE(copy.GetArc(1), net.GetArc(1));
    Net assigned;
    assigned = net;
    EXPECT_EQ(assigned.GetArcsCount(), 2);
    EXPECT_EQ(assigned.GetArc(1)->getStyleIndex(), 4);
    std::unique_ptr<BaseObject> clone(net.GetGeoClone());
    auto* cloned = dynamic_cast<Net*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetArc(1)->getStyleIndex(), 4);
    EXPECT_TRUE(Consistent(*cloned));

    // Base data only when both counts match.
    Net fewer = Path(3);
    fewer.DeleteNode(2);
    fewer.AddNode(5.0, 5.0, 5.0, false);
    fewer.CopyBaseData(&net);
    EXPECT_EQ(fewer.GetArc(0)->getStyleIndex(), -1);
    Net same = Path(3);
    same.CopyBaseData(&net);
    EXPECT_EQ(same.GetArc(1)->getStyleIndex(), 4);
    // Spatial data of a net replaces nodes and arcs.
    fewer.CopySpatialData(&net);
    EXPECT_EQ(fewer.GetArcsCount(), 2);
    EXPECT_TRUE(Consistent(fewer));

    net.ClearSpatial();
    EXPECT_EQ(net.GetArcsCount(), 0);
    EXPECT_EQ(net.GetNodesCount(), 0);
}

TEST(Net, StylesOfArcsAndNodes)
{
    Net net = Path(3);
    net.GetArc(0)->putStyleIndex(1);
    net.GetNode(2)->putStyleIndex(5);
    int32_t table[3] = {7, 8, 9};
    EXPECT_TRUE(net.ResetStyles(table, 3));
    EXPECT_EQ(net.GetArc(0)->getStyleIndex(), 8);
    EXPECT_EQ(net.GetNode(2)->getStyleIndex(), -1);
    EXPECT_FALSE(net.ResetStyles(nullptr, 3));
}

// ---------------------------------------------------------------------------
// Map view

TEST(NetMapView, OneLinePerArcInTheWindow)
{
    Net net = Path(4);
    net.AddVertex(1, 15.0, 5.0, 2.0);
    net.putStyleIndex(2);
    net.GetArc(1)->putStyleIndex(0);
    net.GetArc(2)->putStyleIndex(7); // beyond the table: not marked
    int32_t marks[4] = {0, 0, 0, 0};
    const QXBox all(-1, -1, 100, 100, 0, 0);
    std::unique_ptr<QVObjectCollection> view(net.GetGeoCloneForMapView(&all, marks, 4));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetCount(), 3);
    auto* line = dynamic_cast<LineZ*>(view->GetObject(1));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetCount(), 3);
    EXPECT_EQ(line->GetLocator(0)->x, 10.0);
    EXPECT_EQ(line->GetLocator(1)->y, 5.0);
    EXPECT_EQ(line->GetLocator(2)->z, 2.0);
    EXPECT_EQ(view->GetObject(0)->getStyleIndex(), 2); // the net's
    EXPECT_EQ(view->GetObject(1)->getStyleIndex(), 0);
    EXPECT_EQ(view->GetObject(2)->getStyleIndex(), 7);
    EXPECT_EQ(marks[0], 1);
    EXPECT_EQ(marks[1], 0);
    EXPECT_EQ(marks[2], 1);
    EXPECT_EQ(marks[3], 0);

    // Without a table: the same lines and no marks (no write through null).
    std::unique_ptr<QVObjectCollection> unmarked(net.GetGeoCloneForMapView(&all, nullptr, 4));
    ASSERT_NE(unmarked, nullptr);
    EXPECT_EQ(unmarked->GetCount(), 3);

    // A window meeting only arc 2's extent.
    const QXBox east(25, -1, 26, 1, 0, 0);
    std::unique_ptr<QVObjectCollection> one(net.GetGeoCloneForMapView(&east, marks, 4));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetCount(), 1);

    // A window meeting the net's extent but none of its arcs: null.
    Net corner = Path(2);
    corner.AddNode(0.0, 10.0, 0.0, false);
    const QXBox gap(4, 4, 6, 6, 0, 0), away(200, 200, 300, 300, 0, 0);
    EXPECT_EQ(corner.GetGeoCloneForMapView(&gap, nullptr, 0), nullptr);
    EXPECT_EQ(corner.GetGeoCloneForMapView(&away, nullptr, 0), nullptr);
    EXPECT_EQ(corner.GetGeoCloneForMapView(nullptr, nullptr, 0), nullptr);

    std::unique_ptr<LineZ> whole(net.ArcAsLine(0));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getStyleIndex(), 2);
    EXPECT_EQ(net.ArcAsLine(3), nullptr);
}
