// The elements of the 3-D nets and graphs: extents that carry the heights,
// lengths in space beside lengths in the plane, the plane measures checked
// against the 2-D twin on the same vertices, shapes, vertex updates, and the
// records against the golden bytes of tests/topology/nets/make_element_records.py
// (the 3-D net's node and arc records are the 2-D ones; a graph arc has no count).
#include "topology/nets/Elements3D.h"
#include "objects/MultiPoint.h"
#include "platform/File.h"
#include "tests/RecordBytes.h"
#include "tests/topology/nets/ElementTestSupport.h"
#include "topology/nets/Elements.h"
#include "topology/nets/Graph3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Bytes;
using testing_support::ExpectBox;
using testing_support::ArcThrough;
using testing_support::SameBytes;
using testing_support::SavedToFile;
using testing_support::SavedToMemory;

namespace {

constexpr int64_t kKey = testing_support::kElementKey;

Bytes Golden(const std::string& name) { return testing_support::GoldenElement(name); }

} // namespace

TEST(Elements3D, NewElementsHoldNothing)
{
    Node3D node;
    EXPECT_EQ(node.getType(), QVSystem::Node3D);
    EXPECT_TRUE(SameBytes(node.getLocation(), LocatorZ(0, 0, 0)));
    EXPECT_EQ(node.GetArcsCount(), 0);
    EXPECT_EQ(node.getShapeType(), QVSystem::ShapeNone);
    EXPECT_EQ(node.getShapeSize(), 0.0);
    Arc3D arc;
    EXPECT_EQ(arc.getType(), QVSystem::Arc3D);
    EXPECT_EQ(arc.getFirstNodeIndex(), -1);
    EXPECT_EQ(arc.getLastNodeIndex(), -1);
    EXPECT_EQ(arc.GetVerticesCount(), 0);
    EXPECT_EQ(arc.getShapeType(), QVSystem::ShapeNone);
    EXPECT_EQ(GNode3D().getType(), QVSystem::GNode3D);
    EXPECT_EQ(GArc3D().getType(), QVSystem::GArc3D);
    EXPECT_EQ(GArc3D::SizeOfVertex, 24u);
}

TEST(Elements3D, NodeExtentIsThePointBoxWithItsHeight)
{
    Node3D node;
    node.SetLocation(3, 4, 5);
    ExpectBox(node.getExtent(), 3, 4, 3, 4, 5, 5);
    node.putLocation(LocatorZ(-1, 2, -7));
    ExpectBox(node.getExtent(), -1, 2, -1, 2, -7, -7);
    node.AddArc(4);
    node.AddArc(4);
    node.putShapeType(QVSystem::Shape(3));
    node.putShapeSize(2.5);

    // Clearing keeps the location and empties the list, the extent is the
    // origin and the shape none.
    node.ClearSpatial();
    EXPECT_EQ(node.GetArcsCount(), 0);
    ExpectBox(node.getExtent(), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(node.getLocation().z, -7.0);
    EXPECT_EQ(node.getShapeType(), QVSystem::ShapeNone);
    EXPECT_EQ(node.getShapeSize(), 0.0);
    node.RecalcExtent();
    ExpectBox(node.getExtent(), -1, 2, -1, 2, -7, -7);

    // The plane measures of the 2-D node.
    const Locator origin(0, 0);
    Locator position;
    node.SetLocation(3, 4, 10);
    EXPECT_EQ(node.DistanceToVertex(&origin, &position), 5.0);
    EXPECT_EQ(position.y, 4.0);
    const LocatorZ query(0, 0, 10);
    EXPECT_TRUE(node.Containing(&query, 3.0, QVSystem::NormalXZ)); // (3, 10) and (0, 10)
    const Box2D touching(3, 4, 5, 6);
    EXPECT_TRUE(node.Intersect(&touching));
    EXPECT_EQ(node.GetCenterOfMass().z, 10.0);
    EXPECT_EQ(node.GetPerimeter2D(), 0.0);
}

TEST(Elements3D, ShapeSizeIsStoredAsAFloat)
{
    Arc3D arc;
    arc.putShapeSize(0.1);
    EXPECT_EQ(arc.getShapeSize(), double(0.1f));
    EXPECT_NE(arc.getShapeSize(), 0.1);
    arc.putShapeType(QVSystem::Shape(7));

    // Copies of the spatial data carry the shape, clones everything.
    arc.AddVertex(1, 2, 3);
    arc.putStyleIndex(4);
    Arc3D copy;
    copy.CopySpatialData(&arc);
    EXPECT_EQ(copy.getShapeType(), QVSystem::Shape(7));
    EXPECT_EQ(copy.getShapeSize(), double(0.1f));
    EXPECT_EQ(copy.GetVerticesCount(), 1);
    EXPECT_EQ(copy.getStyleIndex(), -1);
    std::unique_ptr<BaseObject> clone(arc.GetGeoClone());
    auto* cloned = dynamic_cast<Arc3D*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getShapeType(), QVSystem::Shape(7));
    EXPECT_EQ(cloned->getStyleIndex(), 4);

    // Another kind, itself or null: nothing. A graph arc has the same base
    // but another code.
    GArc3D graphArc;
    graphArc.CopySpatialData(&arc);
    EXPECT_EQ(graphArc.GetVerticesCount(), 0);
    copy.CopySpatialData(&copy);
    copy.CopySpatialData(nullptr);
    EXPECT_EQ(copy.GetVerticesCount(), 1);

    Node3D node;
    node.putShapeType(QVSystem::Shape(2));
    node.putShapeSize(1.0 / 3);
    node.SetLocation(1, 1, 1);
    Node3D nodeCopy;
    nodeCopy.CopySpatialData(&node);
    EXPECT_EQ(nodeCopy.getShapeSize(), double(float(1.0 / 3)));
    EXPECT_EQ(nodeCopy.getExtent().zMax, 1.0);
}

TEST(Elements3D, ArcLengthsInSpaceAndInThePlane)
{
    // F (0, 0, 0) -> V (3, 4, 12) -> L (3, 4, 0): 13 + 12 in space, 5 + 0 in the plane.
    const LocatorZ f(0, 0, 0), l(3, 4, 0);
    Arc3D arc = ArcThrough<Arc3D>({LocatorZ(3, 4, 12)});
    EXPECT_EQ(arc.GetPerimeter(f, l), 25.0);
    EXPECT_EQ(arc.GetLength(&f, &l), 25.0);
    EXPECT_EQ(arc.GetPerimeter2D(f, l), 5.0);
    EXPECT_EQ(arc.GetLength2D(&f, &l), 5.0);
    EXPECT_EQ(arc.GetPerimeter(), 0.0); // one vertex: no interior run
    // A vertical arc is long in space and has no plane length.
    Arc3D vertical = ArcThrough<Arc3D>({LocatorZ(1, 1, 0), LocatorZ(1, 1, 5), LocatorZ(1, 1, 9)});
    EXPECT_EQ(vertical.GetPerimeter(), 9.0);
    EXPECT_EQ(vertical.GetLength(), 9.0);
    EXPECT_EQ(vertical.GetPerimeter2D(), 0.0);
    EXPECT_EQ(vertical.GetLength2D(), 0.0);
    // Straight: the distance of the ends; a null end falls back on the interior.
    Arc3D straight;
    EXPECT_EQ(straight.GetPerimeter(LocatorZ(0, 0, 0), LocatorZ(2, 3, 6)), 7.0);
    EXPECT_EQ(straight.GetPerimeter2D(LocatorZ(0, 0, 0), LocatorZ(0, 0, 6)), 0.0);
    EXPECT_EQ(vertical.GetPerimeter(&f, nullptr), 9.0);
    EXPECT_EQ(vertical.GetPerimeter2D(nullptr, &l), 0.0);
    // The node forms read the nodes' locations.
    Node3D from, to;
    from.SetLocation(0, 0, 0);
    to.SetLocation(3, 4, 0);
    EXPECT_EQ(arc.GetPerimeter(&from, &to), 25.0);
    EXPECT_EQ(arc.GetLength2D(&from, &to), 5.0);
    // The 2-D arc measures the same line in the plane.
    Arc flat = ArcThrough<Arc>({LocatorZ(3, 4, 12)});
    EXPECT_EQ(flat.GetPerimeter(f, l), 5.0);
}

TEST(Elements3D, ArcExtentIsABoxInSpace)
{
    Arc3D arc;
    EXPECT_EQ(arc.AddVertex(2, 3, 5), 0);
    EXPECT_EQ(arc.AddVertex(LocatorZ(-1, 7, -2)), 1);
    EXPECT_EQ(arc.AddVertex(static_cast<const LocatorZ*>(nullptr)), -1);
    ExpectBox(arc.getExtent(), -1, 3, 2, 7, -2, 5);
    // The end-point form resets to the box of the ends, then adds the vertices;
    // the growing form only grows.
    arc.RecalcExtent(LocatorZ(10, 10, 1), LocatorZ(20, 0, 30));
    ExpectBox(arc.getExtent(), -1, 0, 20, 10, -2, 30);
    Arc3D straight;
    straight.RecalcExtent(LocatorZ(10, 10, 1), LocatorZ(20, 0, 3));
    ExpectBox(straight.getExtent(), 10, 0, 20, 10, 1, 3);
    straight.RecalcExtent();
    ExpectBox(straight.getExtent(), 10, 0, 20, 10, 1, 3);

    // Updating a vertex leaves the extent until RecalcExtent.
    const LocatorZ far(100, 100, 100);
    EXPECT_TRUE(arc.UpdateVertex(1, &far));
    EXPECT_EQ(arc.GetVertex(1)->x, 100.0);
    EXPECT_EQ(arc.getExtent().right, 20.0);
    arc.RecalcExtent();
    EXPECT_EQ(arc.getExtent().right, 100.0);
    EXPECT_EQ(arc.getExtent().zMax, 100.0);
    EXPECT_FALSE(arc.UpdateVertex(2, &far));
    EXPECT_FALSE(arc.UpdateVertex(-1, &far));
    EXPECT_FALSE(arc.UpdateVertex(0, nullptr));

    arc.VertexResize(4);
    EXPECT_EQ(arc.GetVerticesCount(), 4);
    EXPECT_TRUE(SameBytes(*arc.GetVertex(3), LocatorZ(0, 0, 0)));
    EXPECT_EQ(arc.getExtent().left, -1.0); // the extent is left alone
    arc.VertexResize(-2);
    EXPECT_EQ(arc.GetVerticesCount(), 0);
    arc.VertexReserve(10);

    arc.putFirstNodeIndex(3);
    arc.putShapeType(QVSystem::Shape(1));
    arc.ClearSpatial();
    EXPECT_EQ(arc.getFirstNodeIndex(), -1);
    EXPECT_EQ(arc.getShapeType(), QVSystem::ShapeNone);
    ExpectBox(arc.getExtent(), 0, 0, 0, 0, 0, 0);
}

TEST(Elements3D, SetNodesTakesTheBoxOfTheNodesInSpace)
{
    std::vector<Node3D*> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(new Node3D());
        nodes.back()->SetLocation(i * 10.0, 0, i * 2.0);
    }
    Arc3D arc = ArcThrough<Arc3D>({LocatorZ(5, 5, 9)});
    arc.SetNodes(2, 0, &nodes, 4);
    EXPECT_EQ(arc.getFirstNodeIndex(), 2);
    EXPECT_EQ(arc.getLastNodeIndex(), 0);
    ExpectBox(arc.getExtent(), 0, 0, 20, 0, 0, 4); // the vertices are not looked at
    EXPECT_EQ(nodes[0]->getArcs(), std::vector<int32_t>{4});
    arc.SetNodes(1, 1, &nodes, 4);
    EXPECT_TRUE(nodes[0]->getArcs().empty());
    EXPECT_EQ(nodes[1]->getArcs(), (std::vector<int32_t>{4, 4}));
    // Indices that name no node, or no nodes, change nothing.
    arc.SetNodes(0, 3, &nodes, 4);
    arc.SetNodes(-1, 0, &nodes, 4);
    arc.SetNodes(0, 1, nullptr, 4);
    EXPECT_EQ(arc.getFirstNodeIndex(), 1);
    EXPECT_EQ(nodes[1]->GetArcsCount(), 2);

    arc.putStyleIndex(3);
    std::unique_ptr<LineZ> line(arc.AsLine(nodes[0], nodes[2]));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetCount(), 3);
    EXPECT_EQ(line->getStyleIndex(), 3);
    EXPECT_EQ(line->GetLocator(1)->z, 9.0);
    EXPECT_EQ(line->GetLocator(2)->z, 4.0);
    for (Node3D* node : nodes)
        delete node;
}

// Every plane measure of an arc, with and without its ends, answers what the
// 2-D arc answers on the same vertices: random arcs and queries, ties and
// degenerate segments included.
TEST(Elements3D, PlaneMeasuresAreThoseOfTheTwoDimensionalArc)
{
    std::mt19937_64 rng(1704);
    auto coordinate = [&] { return double(int(rng() % 9) - 4); };
    auto point = [&] { return LocatorZ(coordinate(), coordinate(), coordinate()); };
    const QVSystem::Normal normals[] = {QVSystem::NormalNone, QVSystem::NormalYZ, QVSystem::NormalXZ,
                                        QVSystem::NormalXY};
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        Arc flat;
        Arc3D solid;
        const int n = int(rng() % 5);
        for (int i = 0; i < n; ++i) {
            const LocatorZ v = point();
            flat.AddVertex(v);
            solid.AddVertex(v);
        }
        const LocatorZ f = point(), l = point();
        const Locator p(coordinate() / 2, coordinate() / 2);
        const LocatorZ q(p.x, p.y, coordinate());
        const double d = double(rng() % 6) / 2;
        const Box2D box(coordinate(), coordinate(), coordinate() + 4, coordinate() + 4);
        ASSERT_EQ(flat.GetVerticesCount(), solid.GetVerticesCount());
        EXPECT_EQ(solid.GetPerimeter2D(), flat.GetPerimeter());
        EXPECT_EQ(solid.GetPerimeter2D(f, l), flat.GetPerimeter(f, l));
        EXPECT_EQ(solid.Distance(&p), flat.Distance(&p));
        EXPECT_EQ(solid.Distance(f, l, &p), flat.Distance(f, l, &p));
        Locator a(-9, -9), b(-9, -9);
        EXPECT_EQ(solid.DistanceToVertex(&p, &a), flat.DistanceToVertex(&p, &b));
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(solid.DistanceToVertex(f, l, &p, &a), flat.DistanceToVertex(f, l, &p, &b));
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        for (QVSystem::Normal normal : normals) {
            EXPECT_EQ(solid.Containing(&q, d, normal), flat.Containing(&q, d, normal));
            EXPECT_EQ(solid.Containing(f, l, &q, d, normal), flat.Containing(f, l, &q, d, normal));
        }
        EXPECT_EQ(solid.Intersect(&box), flat.Intersect(&box));
        EXPECT_EQ(solid.Intersect(f, l, &box), flat.Intersect(f, l, &box));
        EXPECT_TRUE(SameBytes(solid.GetCenterOfMass(), flat.GetCenterOfMass()));
        EXPECT_TRUE(SameBytes(solid.GetCenterOfMass(f, l), flat.GetCenterOfMass(f, l)));
        EXPECT_EQ(solid.getExtent().left, flat.getExtent().left);
        EXPECT_EQ(solid.getExtent().top, flat.getExtent().top);
    }
}

// ---- Records

// The element saves the golden bytes (file and memory forms), and one read
// from them (either form, prepared first as its caller would) saves them again.
template <class E, class Prepare>
void ExpectGolden(E element, int64_t key, const char* name, Prepare prepare)
{
    SCOPED_TRACE(name);
    const Bytes golden = Golden(name);
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(SavedToFile(element, key), golden);
    EXPECT_EQ(SavedToMemory(element, key, golden.size() + 16), golden);
    E fromFile, fromMemory;
    prepare(fromFile);
    prepare(fromMemory);
    Bytes copy = golden;
    CMemFile file(copy.data(), UINT(copy.size()));
    fromFile.Load(&file, key, false);
    fromMemory.Load(golden.data(), key, false);
    EXPECT_EQ(file.GetPosition(), golden.size());
    EXPECT_EQ(SavedToFile(fromFile, key), golden);
    EXPECT_EQ(SavedToFile(fromMemory, key), golden);
}

// The 3-D net's nodes and arcs save the records of the 2-D ones; a graph arc
// its vertices alone, read into as many as its caller sized it to.
TEST(Element3DRecords, RecordsMatchTheGoldenBytes)
{
    auto asIs = [](auto&) {};
    Node3D node;
    node.SetLocation(1.5, -2.25, 104.0);
    ExpectGolden(node, 0, "node_plain.bin", asIs);
    ExpectGolden(node, kKey, "node_keyed.bin", asIs);
    const LocatorZ a(10, 20, 0.5), b(-3, 4, -0.0), c(1e300, -1e-300, 7);
    ExpectGolden(Arc3D(), kKey, "arc_straight.bin", asIs);
    ExpectGolden(ArcThrough<Arc3D>({a, b}), 0, "arc_plain.bin", asIs);
    ExpectGolden(ArcThrough<Arc3D>({a, b, c}), kKey, "arc_keyed.bin", asIs);
    ExpectGolden(ArcThrough<GArc3D>({a, b, c}), kKey, "graph_arc_keyed.bin", [](GArc3D& arc) { arc.VertexResize(3); });

    // The graph node saves nothing.
    GNode3D graphNode;
    graphNode.SetLocation(1, 2, 3);
    EXPECT_EQ(SavedToFile(graphNode, kKey), Bytes{});
}

TEST(Element3DRecords, DamagedArcRecordsLeaveTheArcAsItWas)
{
    Bytes negative(4, 0xFF); // -1
    Bytes cutShort = Golden("arc_keyed.bin");
    cutShort.resize(cutShort.size() - 1);
    for (const Bytes& bytes : {negative, cutShort}) {
        const Arc3D before = ArcThrough<Arc3D>({LocatorZ(1, 2, 3), LocatorZ(4, 5, 6)});
        Arc3D arc = before;
        Bytes copy = bytes;
        CMemFile file(copy.data(), UINT(copy.size()));
        EXPECT_NO_THROW(arc.Load(&file, kKey, false));
        ASSERT_EQ(arc.GetVerticesCount(), 2);
        EXPECT_TRUE(SameBytes(*arc.GetVertex(1), *before.GetVertex(1)));
    }
    Bytes memory = negative;
    memory.resize(64);
    Arc3D arc = ArcThrough<Arc3D>({LocatorZ(1, 2, 3)});
    arc.Load(memory.data(), kKey, false);
    EXPECT_EQ(arc.GetVerticesCount(), 1);
}

TEST(Element3DRecords, GraphArcReadsAsManyVerticesAsItHolds)
{
    const GArc3D three =
        ArcThrough<GArc3D>({LocatorZ(10, 20, 0.5), LocatorZ(-3, 4, -0.0), LocatorZ(1e300, -1e-300, 7)});
    Bytes stored = Golden("graph_arc_keyed.bin");
    ASSERT_EQ(stored.size(), 72u);
    stored.push_back(0x5A); // the next record's first byte
    {
        // Sized to two: the first two vertices, and no byte beyond their run.
        GArc3D loaded;
        loaded.VertexResize(2);
        CMemFile file(stored.data(), UINT(stored.size()));
        loaded.Load(&file, kKey, false);
        ASSERT_EQ(loaded.GetVerticesCount(), 2);
        EXPECT_TRUE(SameBytes(*loaded.GetVertex(1), *three.GetVertex(1)));
        EXPECT_EQ(file.GetPosition(), 48u);
    }
    // An arc without vertices reads and writes nothing.
    GArc3D empty;
    CMemFile file(stored.data(), UINT(stored.size()));
    empty.Load(&file, kKey, false);
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(empty.GetVerticesCount(), 0);
    EXPECT_EQ(SavedToFile(empty, kKey), Bytes{});
    // A record shorter than the arc: the arc stays as it was, no byte taken.
    GArc3D tooMany = three;
    tooMany.VertexResize(4);
    tooMany.UpdateVertex(3, &three.getVertices()[0]);
    CMemFile shortFile(stored.data(), UINT(stored.size()));
    EXPECT_NO_THROW(tooMany.Load(&shortFile, kKey, false));
    EXPECT_EQ(shortFile.GetPosition(), 0u);
    EXPECT_TRUE(SameBytes(*tooMany.GetVertex(3), *three.GetVertex(0)));
    EXPECT_TRUE(SameBytes(*tooMany.GetVertex(1), *three.GetVertex(1)));
}
