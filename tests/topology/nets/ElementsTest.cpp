// Nodes, arcs, polygons and bounds: their defaults, copies, measures with and
// without end points, and the node and arc records against golden bytes
// written by tests/topology/nets/make_element_records.py.
#include "objects/MultiPoint.h"
#include "platform/File.h"
#include "tests/RecordBytes.h"
#include "tests/topology/nets/ElementTestSupport.h"
#include "topology/nets/Cover.h"
#include "topology/nets/Elements.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Bytes;
using testing_support::FileBytes;
using testing_support::ArcThrough;
using testing_support::SameBytes;
using testing_support::SavedToFile;
using testing_support::SavedToMemory;

namespace {

// Golden records are compared byte for byte, so the keyed ones match only under the key they were
// written with. Key 0 goes with the plain records.
constexpr int64_t kKey = testing_support::kElementKey;

Bytes Golden(const std::string& name) { return testing_support::GoldenElement(name); }

} // namespace

TEST(Elements, NewElementsHoldNothing)
{
    Node node;
    EXPECT_EQ(node.getType(), QVSystem::Node);
    EXPECT_TRUE(SameBytes(node.getLocation(), LocatorZ(0, 0, 0)));
    EXPECT_EQ(node.getExtentZ(), 0.0);
    EXPECT_EQ(node.GetArcsCount(), 0);

    Arc arc;
    EXPECT_EQ(arc.getType(), QVSystem::Arc);
    // The four indices start at -1, not 0, because 0 is a valid node index and a default of 0
    // would look like a real link.
    for (int32_t index : {arc.getFirstNodeIndex(), arc.getLastNodeIndex(), arc.getLeftPolygonIndex(),
                          arc.getRightPolygonIndex()})
        EXPECT_EQ(index, -1);
    EXPECT_EQ(arc.GetVerticesCount(), 0);
    EXPECT_EQ(arc.getStatus(), 0);
    EXPECT_EQ(arc.getExtentZMin(), 0.0);
    EXPECT_EQ(arc.getExtentZMax(), 0.0);

    Polygon polygon;
    EXPECT_EQ(polygon.getType(), QVSystem::Polygon);
    EXPECT_EQ(polygon.GetArcsCount(), 0);
    // A position past the end of the list gives -1 instead of an error, so an empty polygon can be
    // asked for its first arc.
    EXPECT_EQ(polygon.GetArc(0), -1);

    Bound bound;
    EXPECT_EQ(bound.firstNode, -1);
    EXPECT_EQ(bound.lastNode, -1);
    EXPECT_EQ(bound.arc, -1);
    EXPECT_EQ(bound.flag, 0);
}

TEST(Elements, NodeLocationAndArcList)
{
    Node node;
    node.SetLocation(3, 4, 5);
    // SetLocation also moves the extent, which for a node is the single point: left is x, top is y
    // and the height is z.
    EXPECT_EQ(node.getExtentZ(), 5.0);
    EXPECT_EQ(node.getExtent().left, 3.0);
    EXPECT_EQ(node.getExtent().top, 4.0);

    // AddArc returns the position in the node's list, not the arc number. Duplicates are kept, so
    // arc 7 stands at positions 0 and 2; a loop arc needs this, since it is listed twice at its
    // one node.
    EXPECT_EQ(node.AddArc(7), 0);
    EXPECT_EQ(node.AddArc(2), 1);
    EXPECT_EQ(node.AddArc(7), 2);
    EXPECT_EQ(node.AddArc(9), 3);
    node.RemoveArc(7); // every occurrence
    EXPECT_EQ(node.getArcs(), (std::vector<int32_t>{2, 9}));
    // This is the renumbering needed once arc 2 is gone from the whole collection: numbers above 2
    // drop by one, so 9 becomes 8. It removes no entry, which is why RemoveArc comes first when
    // the node itself lists the arc.
    node.DecArcInNode(2); // 2 itself and below stay
    EXPECT_EQ(node.getArcs(), (std::vector<int32_t>{2, 8}));
    EXPECT_EQ(node.GetArc(1), 8);
    EXPECT_EQ(node.GetArc(2), -1);
    EXPECT_EQ(node.GetArc(-1), -1);
    // The result tells whether the old number was found. The first call turns 8 into 4, so the
    // second finds no 8 and returns false.
    EXPECT_TRUE(node.ReplaceArc(8, 4));
    EXPECT_FALSE(node.ReplaceArc(8, 4));
    // Two removals in one pass: the same as one after the other, higher first.
    Node twice, once;
    for (int32_t arc : {0, 3, 4, 5, 6, 9, 3})
        twice.AddArc(arc), once.AddArc(arc);
    // Each entry drops by one for each removed number below it: 9 lies above both 5 and 3 and
    // becomes 7, 6 becomes 4, 5 and 4 lie above 3 only and become 4 and 3. One at a time, the
    // higher must go first, since removing 3 would renumber arc 5 to 4.
    twice.DecArcsInNode(5, 3);
    once.DecArcInNode(5);
    once.DecArcInNode(3);
    EXPECT_EQ(twice.getArcs(), once.getArcs());
    EXPECT_EQ(twice.getArcs(), (std::vector<int32_t>{0, 3, 3, 4, 4, 7, 3}));

    // Clearing keeps the location, empties the list, puts the extent at the origin.
    node.ClearSpatial();
    EXPECT_EQ(node.GetArcsCount(), 0);
    EXPECT_EQ(node.getExtentZ(), 0.0);
    EXPECT_EQ(node.getExtent().right, 0.0);
    EXPECT_EQ(node.getLocation().x, 3.0);
    // After ClearSpatial the extent and the location disagree. RecalcExtent rebuilds the extent
    // from the location that was kept, so the height returns to 5.
    node.RecalcExtent();
    EXPECT_EQ(node.getExtentZ(), 5.0);
}

TEST(Elements, NodeMeasures)
{
    Node node;
    node.SetLocation(3, 4, 10);
    const Locator origin(0, 0);
    Locator position(-1, -1);
    // Distances are measured in the plane: x 3 and y 4 give 5, and the height of 10 plays no part.
    EXPECT_EQ(node.Distance(&origin), 5.0);
    EXPECT_EQ(node.DistanceToVertex(&origin, &position), 5.0);
    EXPECT_EQ(position.x, 3.0);
    EXPECT_EQ(position.y, 4.0);
    // A node has no segments, so the answer is DBL_MAX, which loses any search for the smallest
    // distance. The null output pointers are accepted here.
    EXPECT_EQ(node.DistanceToSegment(&origin, nullptr, nullptr, nullptr), DBL_MAX);
    EXPECT_EQ(node.GetCenterOfMass().z, 10.0);
    EXPECT_EQ(node.GetArea(), 0.0);
    EXPECT_EQ(node.GetPerimeter(), 0.0);

    const LocatorZ query(0, 0, 10);
    EXPECT_TRUE(node.Containing(&query, 5.0, QVSystem::NormalXY)); // the edge counts
    EXPECT_FALSE(node.Containing(&query, 4.999, QVSystem::NormalXY));
    // Onto the (x, z) plane both points are (3, 10) and (0, 10).
    EXPECT_TRUE(node.Containing(&query, 3.0, QVSystem::NormalXZ));
    // The node lies on the corner (3, 4) of the first box and 0.1 to the left of the second, so
    // touching the border counts as meeting the box.
    const Box2D touching(3, 4, 5, 6), away(3.1, 4, 5, 6);
    EXPECT_TRUE(node.Intersect(&touching));
    EXPECT_FALSE(node.Intersect(&away));
    EXPECT_FALSE(node.Intersect(nullptr));
}

TEST(Elements, ArcVerticesGrowExtentAndHeights)
{
    Arc arc;
    EXPECT_EQ(arc.AddVertex(2, 3, 5), 0);
    EXPECT_EQ(arc.AddVertex(LocatorZ(-1, 7, -2)), 1);
    // A null vertex is refused with -1 and adds nothing; the cast picks the pointer overload.
    EXPECT_EQ(arc.AddVertex(static_cast<const LocatorZ*>(nullptr)), -1);
    EXPECT_EQ(arc.getExtent().left, -1.0);
    EXPECT_EQ(arc.getExtent().top, 7.0);
    // The height range starts at 0.0 and grows.
    EXPECT_EQ(arc.getExtentZMin(), -2.0);
    EXPECT_EQ(arc.getExtentZMax(), 5.0);

    ASSERT_NE(arc.GetVertex(1), nullptr);
    EXPECT_EQ(arc.GetVertex(2), nullptr);
    double x, y, z;
    EXPECT_TRUE(arc.GetVertex(0, x, y, z));
    EXPECT_EQ(z, 5.0);
    LocatorZ v;
    EXPECT_FALSE(arc.GetVertex(-1, v));
    EXPECT_FALSE(arc.GetVertex(0, static_cast<LocatorZ*>(nullptr)));

    // The end-point form resets to the box of the ends, then adds the vertices.
    arc.RecalcExtent(LocatorZ(10, 10, 1), LocatorZ(20, 0, 3));
    // The ends give x 10 to 20 and y 0 to 10; the vertex (-1, 7, -2) then pulls left to -1 and the
    // lowest height to -2, while the vertex at height 5 raises the top of the range from 3 to 5.
    EXPECT_EQ(arc.getExtent().left, -1.0);
    EXPECT_EQ(arc.getExtent().right, 20.0);
    EXPECT_EQ(arc.getExtent().bottom, 0.0);
    EXPECT_EQ(arc.getExtentZMin(), -2.0);
    EXPECT_EQ(arc.getExtentZMax(), 5.0);
    Arc straight;
    straight.RecalcExtent(LocatorZ(10, 10, 1), LocatorZ(20, 0, 3));
    // Without vertices the height range is exactly that of the ends, 1 to 3. The 0.0 of a new arc
    // must not survive the reset, or the minimum here would be 0.
    EXPECT_EQ(straight.getExtentZMin(), 1.0);
    EXPECT_EQ(straight.getExtentZMax(), 3.0);
    EXPECT_EQ(straight.getExtent().top, 10.0);

    arc.putStatus(9);
    arc.putFirstNodeIndex(4);
    // Clearing drops the vertices, the extent and the links to the nodes, so an arc that is used
    // again has to be joined to its nodes again.
    arc.ClearSpatial();
    EXPECT_EQ(arc.GetVerticesCount(), 0);
    EXPECT_EQ(arc.getFirstNodeIndex(), -1);
    EXPECT_EQ(arc.getStatus(), 9); // the caller's byte stays
    EXPECT_EQ(arc.getExtent().left, 0.0);
}

TEST(Elements, ArcLengthsAndCentres)
{
    const LocatorZ f(0, 0, 0), l(10, 0, 6);
    Arc straight;
    EXPECT_EQ(straight.GetPerimeter(), 0.0);
    // Length ignores height: the ends differ by 10 in x and 6 in z, and the result is 10, not the
    // square root of 136.
    EXPECT_EQ(straight.GetLength(f, l), 10.0);
    EXPECT_EQ(straight.GetPerimeter(&f, &l), 10.0);
    EXPECT_EQ(straight.GetPerimeter(&f, nullptr), 0.0); // no ends: the interior alone
    // A straight arc's centre is the middle of its ends.
    const LocatorZ middle = straight.GetCenterOfMass(f, l);
    // Unlike the length, the centre does take in the height: z is the mean of 0 and 6.
    EXPECT_EQ(middle.x, 5.0);
    EXPECT_EQ(middle.z, 3.0);
    EXPECT_EQ(straight.GetCenterOfMass().x, 0.0);

    Arc bent = ArcThrough({LocatorZ(0, 3, 3), LocatorZ(4, 6, 3)});
    EXPECT_EQ(bent.GetPerimeter(), 5.0);
    // The parts are (0, 0) to (0, 3), the interior segment of 3 by 4, and (4, 6) to (4, 9). The
    // ends come from the caller because the arc stores only node indices.
    EXPECT_EQ(bent.GetPerimeter(f, LocatorZ(4, 9, 0)), 3.0 + 5.0 + 3.0);
    const LocatorZ c = bent.GetCenterOfMass();
    EXPECT_EQ(c.x, 2.0);
    EXPECT_EQ(c.y, 4.5);
    const LocatorZ whole = bent.GetCenterOfMass(f, l); // (c + f + l) / 3
    // The interior centre (2, 4.5, 3) counts as one point however many vertices it stands for, so
    // x is (2 + 0 + 10) / 3 = 4. A mean over all four points would give 3.5.
    EXPECT_EQ(whole.x, 4.0);
    EXPECT_EQ(whole.y, 1.5);
    EXPECT_EQ(whole.z, 3.0);
}

TEST(Elements, ArcDistances)
{
    const LocatorZ f(0, 0, 0), l(10, 0, 0);
    Arc straight;
    const Locator above(5, 3);
    // With no vertices and no ends there is nothing to measure, and the answer is -1. A caller
    // looking for the smallest distance must test for it first, because -1 is less than any real
    // distance.
    EXPECT_EQ(straight.Distance(&above), -1.0);
    EXPECT_EQ(straight.Distance(f, l, &above), 3.0);

    // Interior (2, 2) - (8, 2), ends at (0, 0) and (10, 0).
    Arc bent = ArcThrough({LocatorZ(2, 2, 0), LocatorZ(8, 2, 0)});
    const Locator over(5, 4), low(1, -1);
    EXPECT_EQ(bent.Distance(&over), 2.0);
    EXPECT_EQ(bent.Distance(f, l, &over), 2.0);
    EXPECT_NEAR(bent.Distance(f, l, &low), std::sqrt(2.0), 1e-15); // to the first end
    // Leaving out the ends changes the answer: (1, -1) is 1 and 3 away from (2, 2), but only 1 and
    // 1 away from the end (0, 0).
    EXPECT_NEAR(bent.Distance(&low), std::sqrt(10.0), 1e-15);      // interior only: vertex (2, 2)

    Locator position;
    EXPECT_EQ(straight.DistanceToVertex(&above, &position), -1.0);
    // Equally far from both ends and nothing nearer: the last end wins.
    EXPECT_EQ(straight.DistanceToVertex(f, l, &above, &position), std::sqrt(34.0));
    EXPECT_EQ(position.x, 10.0);
    // From (5, 4) both interior vertices are 3 across and 2 down, so the squared distance is 13,
    // against 41 for either end.
    EXPECT_EQ(bent.DistanceToVertex(f, l, &over, &position), std::sqrt(13.0));
    EXPECT_EQ(position.x, 2.0); // the first of two equal interior vertices
    EXPECT_EQ(bent.DistanceToVertex(f, l, &low, &position), std::sqrt(2.0));
    EXPECT_EQ(position.x, 0.0);
    // DBL_MAX comes back even though this arc has an interior segment and Distance finds 2.0 for
    // the same point; Distance is the call that measures to segments.
    EXPECT_EQ(bent.DistanceToSegment(&over, nullptr, nullptr, nullptr), DBL_MAX);
}

TEST(Elements, ArcContainingAndIntersect)
{
    const LocatorZ f(0, 0, 0), l(10, 0, 0);
    const LocatorZ oneAway(5, 1, 0);
    // One interior vertex: a point exactly at distance is inside; on a
    // segment the same distance is outside.
    Arc single = ArcThrough({LocatorZ(5, 0, 0)});
    EXPECT_TRUE(single.Containing(&oneAway, 1.0, QVSystem::NormalXY));
    Arc pair = ArcThrough({LocatorZ(0, 0, 0), LocatorZ(10, 0, 0)});
    EXPECT_FALSE(pair.Containing(&oneAway, 1.0, QVSystem::NormalXY));
    EXPECT_TRUE(pair.Containing(&oneAway, 1.0001, QVSystem::NormalXY));
    Arc straight;
    EXPECT_FALSE(straight.Containing(&oneAway, 5.0, QVSystem::NormalXY));
    // The comparison with a segment is strict: the point is 1 away, so a distance of 1.5 holds it
    // and a distance of 1.0 does not.
    EXPECT_TRUE(straight.Containing(f, l, &oneAway, 1.5, QVSystem::NormalXY));
    EXPECT_FALSE(straight.Containing(f, l, &oneAway, 1.0, QVSystem::NormalXY));
    // Only the end segment (8, 3) - (10, 0) passes the point.
    Arc bent = ArcThrough({LocatorZ(2, 3, 0), LocatorZ(8, 3, 0)});
    // The point is about 0.14 from the last end segment but 2.5 from the nearest interior vertex
    // (8, 3), so a distance of 0.5 is met only when the ends are given.
    const LocatorZ nearEnd(9.5, 1, 0);
    EXPECT_FALSE(bent.Containing(&nearEnd, 0.5, QVSystem::NormalXY));
    EXPECT_TRUE(bent.Containing(f, l, &nearEnd, 0.5, QVSystem::NormalXY));

    const Box2D below(4, -2, 6, -1), crossed(4, -1, 6, 1), midAir(4, 1, 6, 2);
    EXPECT_FALSE(straight.Intersect(&crossed));
    EXPECT_TRUE(straight.Intersect(f, l, &crossed));
    EXPECT_FALSE(straight.Intersect(f, l, &below));
    // The first box holds no vertex, yet the interior segment at y = 3 runs through it from x = 4
    // to 6, so segments are tested and not just vertices.
    const Box2D across(4, 2, 6, 4), firstEnd(0.5, 0.5, 1.2, 1.2);
    EXPECT_TRUE(bent.Intersect(&across));
    EXPECT_FALSE(bent.Intersect(&midAir));
    EXPECT_TRUE(bent.Intersect(f, l, &firstEnd)); // only the first end segment meets it
}

TEST(Elements, ArcNodesAndLines)
{
    std::vector<Node*> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(new Node());
        // The nodes stand at (0, 0, 0), (10, 0, 1) and (20, 0, 2); the heights show below which
        // nodes an extent was taken from.
        nodes.back()->SetLocation(i * 10.0, 0, i);
    }
    Arc arc = ArcThrough({LocatorZ(5, 5, 9)});
    // SetNodes keeps both sides in step: the arc gets the two node indices, and each node lists
    // the arc under the number passed last, here 4. That number has to be the arc's own index.
    arc.SetNodes(0, 1, &nodes, 4);
    EXPECT_EQ(arc.getFirstNodeIndex(), 0);
    EXPECT_EQ(arc.getLastNodeIndex(), 1);
    EXPECT_EQ(nodes[0]->getArcs(), std::vector<int32_t>{4});
    // The extent is the box of the nodes: interior vertices are not looked at.
    EXPECT_EQ(arc.getExtent().top, 0.0);
    EXPECT_EQ(arc.getExtentZMax(), 1.0);
    // Rejoined as a loop at node 2: it leaves nodes 0 and 1 and is listed twice.
    arc.SetNodes(2, 2, &nodes, 4);
    EXPECT_TRUE(nodes[0]->getArcs().empty());
    EXPECT_TRUE(nodes[1]->getArcs().empty());
    EXPECT_EQ(nodes[2]->getArcs(), (std::vector<int32_t>{4, 4}));
    // Indices that name no node change nothing.
    arc.SetNodes(0, 3, &nodes, 4);
    arc.SetNodes(-1, 0, &nodes, 4);
    arc.SetNodes(0, 1, nullptr, 4);
    EXPECT_EQ(arc.getFirstNodeIndex(), 2);
    // The call with 0 and 3 names one good node and one bad. Nothing may change even then, or node
    // 2 would lose its entries while the arc still points to it.
    EXPECT_EQ(nodes[2]->GetArcsCount(), 2);

    // The plain setters write the index alone: no node list is updated, and 3 is accepted although
    // there are only nodes 0 to 2.
    arc.putFirstNodeIndex(1);
    arc.putLastNodeIndex(3);
    // Node 1 is taken as removed: the end at 3 moves down to 2, and the end equal to 1 stays, as
    // with DecArcInNode.
    arc.DecNodeInArc(1);
    EXPECT_EQ(arc.getFirstNodeIndex(), 1);
    EXPECT_EQ(arc.getLastNodeIndex(), 2);
    EXPECT_EQ(arc.GetOtherNodeIndex(1), 2);
    EXPECT_EQ(arc.GetOtherNodeIndex(2), 1);
    // An index that is no end of the arc is not reported as an error, so the caller has to know
    // that the node belongs to the arc.
    EXPECT_EQ(arc.GetOtherNodeIndex(7), 1); // neither end: the first

    arc.putStyleIndex(6);
    // The caller owns the line. Its points are the first node, the interior vertices and the last
    // node, hence 3. The nodes are those passed in, which need not match the arc's indices: the
    // arc now starts at node 1, not 0.
    std::unique_ptr<LineZ> line(arc.AsLine(nodes[0], nodes[2]));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetCount(), 3);
    EXPECT_EQ(line->getStyleIndex(), 6);
    EXPECT_EQ(line->GetLocator(2)->x, 20.0);
    EXPECT_EQ(line->GetLocator(1)->z, 9.0);
    EXPECT_EQ(arc.AsLine(nullptr, nodes[2]), nullptr);
    for (Node* node : nodes)
        delete node;
}

TEST(Elements, CopiesAndClones)
{
    Arc arc = ArcThrough({LocatorZ(1, 2, 3)});
    arc.putFirstNodeIndex(1);
    arc.putLastNodeIndex(2);
    arc.putLeftPolygonIndex(3);
    arc.putRightPolygonIndex(4);
    arc.putStatus(7);
    arc.putStyleIndex(5);
    Arc copy;
    // The spatial copy takes the node and polygon indices and the vertices, and leaves the status
    // and the style at their defaults. GetGeoClone carries the style over as well.
    copy.CopySpatialData(&arc);
    EXPECT_EQ(copy.getRightPolygonIndex(), 4);
    EXPECT_EQ(copy.GetVerticesCount(), 1);
    EXPECT_EQ(copy.getStatus(), 0); // not spatial data
    EXPECT_EQ(copy.getStyleIndex(), -1);
    std::unique_ptr<BaseObject> clone(arc.GetGeoClone());
    auto* arcClone = dynamic_cast<Arc*>(clone.get());
    ASSERT_NE(arcClone, nullptr);
    EXPECT_EQ(arcClone->getStyleIndex(), 5);
    EXPECT_EQ(arcClone->getLeftPolygonIndex(), 3);

    // Another kind, or itself: nothing.
    Node node;
    node.SetLocation(1, 1, 1);
    node.AddArc(3);
    Node other;
    // A source of another kind is ignored, so the arc's vertices and indices never reach the node;
    // self and null are ignored too.
    other.CopySpatialData(&arc);
    other.CopySpatialData(&other);
    other.CopySpatialData(nullptr);
    EXPECT_EQ(other.GetArcsCount(), 0);
    other.CopySpatialData(&node);
    EXPECT_EQ(other.getArcs(), std::vector<int32_t>{3});
    EXPECT_EQ(other.getExtentZ(), 1.0);

    Polygon polygon;
    polygon.AddArc(2);
    // The height is set by hand because a polygon has no coordinates to compute it from; the clone
    // has to carry the stored value.
    polygon.putExtentZMax(8);
    std::unique_ptr<BaseObject> polygonClone(polygon.GetGeoClone());
    EXPECT_EQ(static_cast<Polygon*>(polygonClone.get())->getArcs(), std::vector<int32_t>{2});
    EXPECT_EQ(static_cast<Polygon*>(polygonClone.get())->getExtentZMax(), 8.0);
}

TEST(Elements, PolygonsHaveNoGeometryOfTheirOwn)
{
    Polygon polygon;
    const Locator p(1, 1);
    const LocatorZ q(1, 1, 1);
    // The box is large enough to meet any ordinary geometry, so a false answer can only come from
    // the polygon having none.
    const Box2D all(-1e9, -1e9, 1e9, 1e9);
    EXPECT_EQ(polygon.Distance(&p), -1.0);
    EXPECT_EQ(polygon.DistanceToVertex(&p, nullptr), -1.0);
    EXPECT_EQ(polygon.DistanceToSegment(&p, nullptr, nullptr, nullptr), DBL_MAX);
    EXPECT_FALSE(polygon.Containing(&q, 10, QVSystem::NormalXY));
    EXPECT_FALSE(polygon.Intersect(&all));
    EXPECT_EQ(polygon.GetCenterOfMass().x, 0.0);
    // A null file is no error here and zero bytes are reported, whereas Node::Save throws for one.
    EXPECT_EQ(polygon.Save(static_cast<CFile*>(nullptr), kKey, false), 0u);
    // Polygons are not reprojected (they hold no coordinates): refused.
    EXPECT_EQ(polygon.Reproject(nullptr), -1);
}

TEST(Elements, ReprojectWithoutAConverterFails)
{
    Node node;
    EXPECT_EQ(node.Reproject(nullptr), 1);
    Arc straight;
    // The missing converter matters only when there are vertices to convert, so a straight arc
    // reports 0, success, where a bent one reports 1.
    EXPECT_EQ(straight.Reproject(nullptr), 0); // nothing to convert
    Arc bent = ArcThrough({LocatorZ(1, 2, 3)});
    EXPECT_EQ(bent.Reproject(nullptr), 1);
    EXPECT_EQ(node.ReprojectObject(nullptr), 1);
}

TEST(Elements, PolygonWalkAroundItsRing)
{
    // A square 0-1-2-3 whose arcs run either way, listed out of order.
    Cover cover;
    for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {4, 4}, {0, 4}})
        cover.AddNode(double(x), double(y), 0.0, false);
    // The names give the direction, so a21 runs from node 2 to node 1. Passing false skips the
    // search for an existing arc between the two nodes.
    const int32_t a01 = cover.AddArc(0, 1, false), a21 = cover.AddArc(2, 1, false);
    const int32_t a23 = cover.AddArc(2, 3, false), a03 = cover.AddArc(0, 3, false);
    Polygon ring;
    for (int32_t arc : {a21, a03, a01, a23})
        ring.AddArc(arc);
    EXPECT_EQ(ring.GetFirstNode(&cover), 2); // the first node of the first arc

    // Both values are read and then overwritten: the node just reached, and the position in the
    // ring's list, not the arc number, of the arc that led there. Position 0 holds a21.
    int32_t node = 1, at = 0; // arrived at node 1 along a21
    std::vector<int32_t> visited;
    for (int i = 0; i < 4; ++i) {
        // Each step looks for another arc of the ring at the current node and crosses it. From
        // node 1 that is a01 to node 0, then a03 to 3, a23 to 2 and a21 back to 1, whichever way
        // the arcs run.
        ring.GetNextNode(&cover, node, at);
        visited.push_back(node);
    }
    EXPECT_EQ(visited, (std::vector<int32_t>{0, 3, 2, 1}));

    // A bad node or position changes nothing; a broken ring ends with -1, -1.
    int32_t badNode = 9, badAt = 0;
    ring.GetNextNode(&cover, badNode, badAt);
    EXPECT_EQ(badNode, 9);
    Polygon broken;
    broken.AddArc(a01);
    broken.AddArc(a23);
    int32_t n = 1, k = 0;
    // Arc a01 ends at node 1 and a23 joins 2 and 3, so nothing leads on. Both values become -1,
    // and a loop around a ring has to stop on that.
    broken.GetNextNode(&cover, n, k);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(k, -1);

    // Entries that name no arc of the cover read as absent.
    Polygon stale;
    stale.AddArc(17);
    stale.AddArc(a01);
    // Only the first entry is consulted: 17 is no arc of the cover, and the valid a01 behind it is
    // not tried.
    EXPECT_EQ(stale.GetFirstNode(&cover), -1);
    int32_t s = 0, p = 1;
    // Having come to node 0 along a01 at position 1, the walk has only entry 17 left, which is
    // skipped, so the ring counts as broken.
    stale.GetNextNode(&cover, s, p);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(Polygon().GetFirstNode(&cover), -1);
}

TEST(Elements, BoundTakesTheNodesOfItsArc)
{
    std::vector<Arc*> arcs{new Arc(), new Arc()};
    arcs[1]->putFirstNodeIndex(5);
    arcs[1]->putLastNodeIndex(6);
    Bound bound(1, &arcs);
    EXPECT_EQ(bound.arc, 1);
    EXPECT_EQ(bound.firstNode, 5);
    EXPECT_EQ(bound.lastNode, 6);
    // The flag is set so that the failing SetArc below can be seen to reset it along with the
    // indices.
    bound.flag = 3;
    bound.SetArc(2, &arcs); // no such arc: no bound
    EXPECT_EQ(bound.arc, -1);
    EXPECT_EQ(bound.firstNode, -1);
    EXPECT_EQ(bound.flag, 0);
    EXPECT_EQ(Bound(0, nullptr).arc, -1);
    for (Arc* arc : arcs)
        delete arc;
}

// ---- Records

TEST(ElementRecords, NodeMatchesTheGoldenBytes)
{
    Node node;
    node.SetLocation(1.5, -2.25, 104.0);
    for (auto [key, name] : {std::pair{int64_t(0), "node_plain.bin"}, {kKey, "node_keyed.bin"}}) {
        SCOPED_TRACE(name);
        const Bytes golden = Golden(name);
        // A node record is its three coordinates as 8-byte doubles, 24 bytes, with no count in
        // front.
        ASSERT_EQ(golden.size(), 24u);
        EXPECT_EQ(SavedToFile(node, key), golden);
        EXPECT_EQ(SavedToMemory(node, key, 64), golden);

        Node fromFile, fromMemory;
        // CMemFile takes a writable buffer and does not copy it, so the constant golden bytes are
        // duplicated, and the duplicate has to outlive the file.
        Bytes copy = golden;
        CMemFile file(copy.data(), UINT(copy.size()));
        fromFile.Load(&file, key, false);
        fromMemory.Load(golden.data(), key, false);
        EXPECT_TRUE(SameBytes(fromFile.getLocation(), node.getLocation()));
        EXPECT_TRUE(SameBytes(fromMemory.getLocation(), node.getLocation()));
        // Load restores the location only; the extent is the caller's.
        EXPECT_EQ(fromFile.getExtentZ(), 0.0);
    }
}

TEST(ElementRecords, ArcMatchesTheGoldenBytes)
{
    const Arc straight;
    const Arc two = ArcThrough({LocatorZ(10, 20, 0.5), LocatorZ(-3, 4, -0.0)});
    // The extreme values show that coordinates are stored in full, with no rounding or scaling on
    // the way.
    const Arc three = ArcThrough({LocatorZ(10, 20, 0.5), LocatorZ(-3, 4, -0.0), LocatorZ(1e300, -1e-300, 7)});
    struct Case {
        const Arc* arc;
        int64_t key;
        const char* name;
    };
    for (const Case& c : {Case{&straight, kKey, "arc_straight.bin"}, Case{&two, 0, "arc_plain.bin"},
                          Case{&three, kKey, "arc_keyed.bin"}}) {
        SCOPED_TRACE(c.name);
        Arc arc = *c.arc;
        const Bytes golden = Golden(c.name);
        // A 4-byte count comes first, then 24 bytes for each vertex: 4, 52 and 76 bytes for the
        // three arcs. The ends are not in the record, so a straight arc is the count alone.
        ASSERT_EQ(golden.size(), 4u + 24u * size_t(arc.GetVerticesCount()));
        EXPECT_EQ(SavedToFile(arc, c.key), golden);
        EXPECT_EQ(SavedToMemory(arc, c.key, 128), golden);

        // The targets start with a vertex of their own, so Load must replace the list and not
        // append to it; the straight record has to leave it empty.
        Arc fromFile = ArcThrough({LocatorZ(9, 9, 9)}), fromMemory = fromFile;
        Bytes copy = golden;
        CMemFile file(copy.data(), UINT(copy.size()));
        fromFile.Load(&file, c.key, false);
        fromMemory.Load(golden.data(), c.key, true);
        for (const Arc* loaded : {&fromFile, &fromMemory}) {
            ASSERT_EQ(loaded->GetVerticesCount(), arc.GetVerticesCount());
            for (int32_t i = 0; i < arc.GetVerticesCount(); ++i)
                EXPECT_TRUE(SameBytes(*loaded->GetVertex(i), *arc.GetVertex(i)));
        }
        // Load reads exactly one record and stops at its end, so whatever follows in the same file
        // can be read next.
        EXPECT_EQ(file.GetPosition(), golden.size());
    }
}

TEST(ElementRecords, DamagedArcRecordsLeaveTheArcAsItWas)
{
    auto count = [](int32_t n) {
        Bytes bytes(4);
        std::memcpy(bytes.data(), &n, 4);
        return bytes;
    };
    Bytes cutShort = Golden("arc_keyed.bin");
    // The count still says 3, which needs 76 bytes, but 75 are left. The two vertices that are
    // complete must not be taken either.
    cutShort.resize(cutShort.size() - 1);
    struct Case {
        const char* what;
        Bytes bytes;
        bool memoryToo; // the memory form has no length: only the count itself is checked
    };
    // The count 0x0AAAAAAB is 178956971; times 24 that is 2^32 + 8, which would wrap to 8 in 32
    // bits and pass a size check made at that width.
    const Case cases[] = {
        {"negative count", count(-1), true},
        {"count whose run passes 32 bits", count(0x0AAAAAAB), true},
        {"largest count", count(std::numeric_limits<int32_t>::max()), true},
        {"vertices beyond the bytes left", cutShort, false},
        {"count cut short", Bytes{3, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Arc before = ArcThrough({LocatorZ(1, 2, 3), LocatorZ(4, 5, 6)});
        Arc arc = before;
        Bytes copy = c.bytes;
        CMemFile file(copy.data(), UINT(copy.size()));
        // Damage is not reported by an exception. The arc simply keeps its two vertices, so the
        // count and the length have to be checked before the old list is touched.
        EXPECT_NO_THROW(arc.Load(&file, kKey, false));
        ASSERT_EQ(arc.GetVerticesCount(), 2);
        EXPECT_TRUE(SameBytes(*arc.GetVertex(1), *before.GetVertex(1)));
        if (c.memoryToo) {
            Bytes memory = c.bytes;
            // The padding gives the memory form readable bytes behind the count, since it cannot
            // know where the buffer ends.
            memory.resize(64);
            EXPECT_NO_THROW(arc.Load(memory.data(), kKey, false));
            EXPECT_EQ(arc.GetVerticesCount(), 2);
        }
    }

    // A node record cut short: the node keeps its location.
    Node node;
    node.SetLocation(1, 2, 3);
    Bytes shortNode = Golden("node_plain.bin");
    shortNode.resize(23);
    CMemFile file(shortNode.data(), UINT(shortNode.size()));
    node.Load(&file, 0, false);
    EXPECT_EQ(node.getLocation().x, 1.0);
}

TEST(ElementRecords, NullTargetsAreTheCallersError)
{
    Node node;
    Arc arc;
    // A null target throws, while damaged data is passed over quietly. The casts choose between
    // the file and the memory overloads.
    EXPECT_ANY_THROW(node.Save(static_cast<CFile*>(nullptr), 0, false));
    EXPECT_ANY_THROW(arc.Load(static_cast<const void*>(nullptr), 0, false));
}
