// Reprojecting the 2-D topology: nodes, arcs, node sets, nets and covers
// convert every point once or nothing at all (a scripted converter fails or
// clamps at each point in turn, and the whole object, extents and heights
// included, must be as it was), refit their extents after a conversion,
// find their nodes again through the control searches, and agree with the
// engine and with PROJ on a real pipeline; the 3-D nets and graphs are
// refused.
#include "objects/QVObjectCollection.h"
#include "objects/Region.h"
#include "projections/ReprojectionPoints.h"
#include "tests/ScriptedConverter.h"
#include "tests/projections/ProjPeer.h"
#include "tests/projections/ShippedDatabase.h"
#include "tests/topology/nets/NetTestSupport.h"
#include "topology/nets/Cover.h"
#include "topology/nets/Graph3D.h"
#include "topology/nets/Net3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Consistent;
using testing_support::ScriptedConverter;
using testing_support::Vertices;

namespace {

// Arcs 0 to 4: two fields sharing arc 1 (node 1 to node 2), three arcs
// bent, and a node of no arc: five nodes and five interior vertices.
void Build(Net& net)
{
    net.AddArc(Vertices({LocatorZ(0, 0, 1), LocatorZ(5, -1, 3), LocatorZ(10, 0, 2)}), true);
    net.AddArc(Vertices({LocatorZ(10, 0, 2), LocatorZ(10, 10, 3)}), true);
    net.AddArc(Vertices({LocatorZ(10, 10, 3), LocatorZ(5, 11, 5), LocatorZ(2, 12, 6), LocatorZ(0, 10, 4)}), true);
    net.AddArc(Vertices({LocatorZ(0, 10, 4), LocatorZ(0, 0, 1)}), true);
    net.AddArc(Vertices({LocatorZ(10, 0, 2), LocatorZ(20, 0, 5), LocatorZ(20, 10, 6), LocatorZ(10, 10, 3)}), true);
    net.AddNode(LocatorZ(30, 30, 7), true);
}

constexpr int kPoints = 10;

std::unique_ptr<Cover> Fields()
{
    auto cover = std::make_unique<Cover>();
    Build(*cover);
    cover->AddPolygon({0, 1, 2, 3});
    cover->AddPolygon({4, 1});
    return cover;
}

// Everything a reprojection may touch, as numbers in a fixed order.
std::vector<double> State(const NodeSet& set)
{
    std::vector<double> s;
    auto box = [&](const Box2D& b) { s.insert(s.end(), {b.left, b.bottom, b.right, b.top}); };
    auto point = [&](const LocatorZ& p) { s.insert(s.end(), {p.x, p.y, p.z}); };
    box(set.getExtent());
    s.insert(s.end(), {set.getExtentZMin(), set.getExtentZMax()});
    for (int32_t n = 0; n < set.GetNodesCount(); ++n) {
        const Node* node = set.GetNode(n);
        point(node->getLocation());
        box(node->getExtent());
        s.push_back(node->getExtentZ());
    }
    if (const auto* net = dynamic_cast<const Net*>(&set))
        for (int32_t a = 0; a < net->GetArcsCount(); ++a) {
            const Arc* arc = net->GetArc(a);
            for (const LocatorZ& v : arc->getVertices())
                point(v);
            box(arc->getExtent());
            s.insert(s.end(), {arc->getExtentZMin(), arc->getExtentZMax()});
        }
    if (const auto* cover = dynamic_cast<const Cover*>(&set))
        for (int32_t p = 0; p < cover->GetPolygonsCount(); ++p) {
            const Polygon* polygon = cover->GetPolygon(p);
            box(polygon->getExtent());
            s.insert(s.end(), {polygon->getExtentZMin(), polygon->getExtentZMax()});
        }
    return s;
}

// Bit for bit, so that a NaN left behind or a sign of zero counts.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The nodes and interior vertices of a container.
int PointCount(const NodeSet& set)
{
    int count = set.GetNodesCount();
    if (const auto* net = dynamic_cast<const Net*>(&set))
        for (int32_t a = 0; a < net->GetArcsCount(); ++a)
            count += net->GetArc(a)->GetVerticesCount();
    return count;
}

bool SameBox(const Box2D& a, const Box2D& b)
{
    return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}

Box2D BoxOf(std::initializer_list<Box2D> boxes)
{
    Box2D box = *boxes.begin();
    for (const Box2D& b : boxes)
        box.Expand(b);
    return box;
}

} // namespace

TEST(NetReproject, NodesAndArcsAlone)
{
    Node node;
    node.SetLocation(3, 4, 5);
    node.putExtentZ(-9.0);
    ScriptedConverter converter;
    EXPECT_EQ(node.ReprojectObject(&converter), 0);
    EXPECT_EQ(node.getLocation().x, 1003.0);
    EXPECT_EQ(node.getLocation().z, 10.0);
    EXPECT_TRUE(SameBox(node.getExtent(), Box2D(1003, 2004, 1003, 2004)));
    EXPECT_EQ(node.getExtentZ(), -9.0); // the height as an extent value stays

    for (int status : {ConversionFailure, ConversionClamped}) {
        ScriptedConverter failing;
        failing.failAt = 0;
        failing.status = status;
        EXPECT_EQ(node.Reproject(&failing), status);
        EXPECT_EQ(node.getLocation().x, 1003.0);
        EXPECT_EQ(node.getLocation().z, 10.0);
        EXPECT_TRUE(SameBox(node.getExtent(), Box2D(1003, 2004, 1003, 2004)));
    }
    EXPECT_EQ(node.Reproject(nullptr), 1);

    // A straight arc has nothing to convert, whatever the converter.
    Arc straight;
    EXPECT_EQ(straight.Reproject(nullptr), 0);
    EXPECT_EQ(straight.Reproject(&converter), 0);

    Arc bent;
    bent.AddVertex(1, 2, 3);
    bent.AddVertex(-4, 8, 1);
    bent.putExtentZMin(-1.0);
    const int before = converter.calls;
    EXPECT_EQ(bent.Reproject(&converter), 0);
    EXPECT_EQ(converter.calls, before + 2);
    EXPECT_EQ(bent.GetVertex(1)->y, 2008.0);
    EXPECT_EQ(bent.GetVertex(1)->z, 2.0);
    // The extent is the box of the interior vertices; the heights stay.
    EXPECT_TRUE(SameBox(bent.getExtent(), Box2D(996, 2002, 1001, 2008)));
    EXPECT_EQ(bent.getExtentZMin(), -1.0);
    EXPECT_EQ(bent.getExtentZMax(), 3.0);

    ScriptedConverter second;
    second.failAt = 1;
    EXPECT_EQ(bent.Reproject(&second), 1);
    EXPECT_EQ(bent.GetVertex(0)->x, 1001.0); // the first one too stays
    EXPECT_TRUE(SameBox(bent.getExtent(), Box2D(996, 2002, 1001, 2008)));
    EXPECT_EQ(bent.Reproject(nullptr), 1);

    // Polygons hold no coordinates: refused as every element of a container.
    Polygon polygon;
    EXPECT_EQ(polygon.Reproject(&converter), -1);
}

// Every node and interior vertex is converted once; the nodes' and arcs'
// extents and the arcs' heights are fitted to the new points, the
// container's extent is rebuilt (it shrinks from the caller's wider one),
// the container's heights and the nodes' z stay, and a cover's polygons
// take their extents from their arcs again, so that its map view finds them.
TEST(NetReproject, EveryPointConvertsOnceAndTheExtentsFollow)
{
    std::unique_ptr<Cover> cover = Fields();
    ASSERT_EQ(PointCount(*cover), kPoints);
    const Cover original = *cover;
    cover->putExtent(Box2D(-1e6, -1e6, 1e6, 1e6));
    cover->putExtentZMin(-50.0);
    ScriptedConverter converter;
    ASSERT_EQ(cover->ReprojectObject(&converter), 0);
    EXPECT_EQ(converter.calls, kPoints);
    EXPECT_TRUE(Consistent(*cover));

    Box2D all;
    for (int32_t n = 0; n < cover->GetNodesCount(); ++n) {
        const Node& node = *cover->GetNode(n);
        const LocatorZ& was = original.GetNode(n)->getLocation();
        EXPECT_EQ(node.getLocation().x, was.x + 1000.0);
        EXPECT_EQ(node.getLocation().y, was.y + 2000.0);
        EXPECT_EQ(node.getLocation().z, 2.0 * was.z);
        EXPECT_TRUE(SameBox(node.getExtent(), Box2D(was.x + 1000, was.y + 2000, was.x + 1000, was.y + 2000)));
        EXPECT_EQ(node.getExtentZ(), original.GetNode(n)->getExtentZ());
        n == 0 ? all.Init(node.getLocation()) : all.Expand(node.getLocation());
    }
    for (int32_t a = 0; a < cover->GetArcsCount(); ++a) {
        const Arc& arc = *cover->GetArc(a);
        const Arc& was = *original.GetArc(a);
        ASSERT_EQ(arc.GetVerticesCount(), was.GetVerticesCount());
        std::vector<LocatorZ> line = {*cover->GetFirstNodeLocation(a), *cover->GetLastNodeLocation(a)};
        for (int32_t i = 0; i < arc.GetVerticesCount(); ++i) {
            EXPECT_EQ(arc.GetVertex(i)->x, was.GetVertex(i)->x + 1000.0);
            EXPECT_EQ(arc.GetVertex(i)->z, 2.0 * was.GetVertex(i)->z);
            line.push_back(*arc.GetVertex(i));
        }
        Box2D box;
        box.Init(line[0]);
        double zMin = line[0].z, zMax = line[0].z;
        for (const LocatorZ& p : line) {
            box.Expand(p);
            zMin = std::min(zMin, p.z), zMax = std::max(zMax, p.z);
        }
        EXPECT_TRUE(SameBox(arc.getExtent(), box)) << a;
        EXPECT_EQ(arc.getExtentZMin(), zMin) << a;
        EXPECT_EQ(arc.getExtentZMax(), zMax) << a;
        all.Expand(box);
    }
    EXPECT_TRUE(SameBox(cover->getExtent(), all));
    EXPECT_EQ(cover->getExtentZMin(), -50.0);
    EXPECT_EQ(cover->getExtentZMax(), original.getExtentZMax());

    const Polygon& west = *cover->GetPolygon(0);
    const Polygon& east = *cover->GetPolygon(1);
    EXPECT_TRUE(SameBox(west.getExtent(), BoxOf({cover->GetArc(0)->getExtent(), cover->GetArc(1)->getExtent(),
                                                 cover->GetArc(2)->getExtent(), cover->GetArc(3)->getExtent()})));
    EXPECT_TRUE(SameBox(east.getExtent(), BoxOf({cover->GetArc(4)->getExtent(), cover->GetArc(1)->getExtent()})));
    EXPECT_EQ(east.getExtentZMin(), 4.0);
    EXPECT_EQ(east.getExtentZMax(), 12.0);

    // The map view over the new place holds both fields, with the areas
    // they had (the converter only moves them).
    const QXBox window(990, 1990, 1040, 2040, 0, 0);
    std::unique_ptr<QVObjectCollection> view(cover->GetGeoCloneForMapView(&window, nullptr, 0));
    ASSERT_NE(view.get(), nullptr);
    ASSERT_EQ(view->GetCount(), 2);
    const QXBox home(-10, -10, 40, 40, 0, 0);
    std::unique_ptr<QVObjectCollection> old(original.GetGeoCloneForMapView(&home, nullptr, 0));
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(static_cast<const Region*>(view->GetObject(i))->GetArea(),
                    static_cast<const Region*>(old->GetObject(i))->GetArea(), 1e-9);
}

// A point that fails or is clamped, wherever it lies (a node or any arc's
// vertex), leaves the whole container exactly as it was and its status is
// answered; the conversion stops at it.
TEST(NetReproject, AFailingPointLeavesTheContainerAsItWas)
{
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<NodeSet>()>>> kinds = {
        {"node set",
         [] {
             auto set = std::make_unique<NodeSet>();
             for (const LocatorZ& p : {LocatorZ(1, 2, 3), LocatorZ(-4, 5, 6), LocatorZ(7, -8, 9)})
                 set->AddNode(p, false);
             return std::unique_ptr<NodeSet>(std::move(set));
         }},
        {"net",
         [] {
             auto net = std::make_unique<Net>();
             Build(*net);
             return std::unique_ptr<NodeSet>(std::move(net));
         }},
        {"cover", [] { return std::unique_ptr<NodeSet>(Fields()); }},
    };
    for (const auto& [name, make] : kinds)
        for (int status : {ConversionFailure, ConversionClamped}) {
            const int points = PointCount(*make());
            for (int failAt = 0; failAt < points; ++failAt) {
                std::unique_ptr<NodeSet> set = make();
                set->putExtent(Box2D(-7, -8, 9, 10)); // the caller's own
                const std::vector<double> before = State(*set);
                ScriptedConverter converter;
                converter.failAt = failAt;
                converter.status = status;
                EXPECT_EQ(set->ReprojectObject(&converter), status) << name << " " << failAt;
                EXPECT_EQ(converter.calls, failAt + 1) << name;
                EXPECT_TRUE(SameBits(State(*set), before)) << name << " " << failAt << " " << status;
            }
            std::unique_ptr<NodeSet> set = make();
            const std::vector<double> before = State(*set);
            EXPECT_EQ(set->Reproject(nullptr), 1) << name;
            EXPECT_TRUE(SameBits(State(*set), before)) << name;
        }
}

TEST(NetReproject, EmptyContainersAnswerTwo)
{
    ScriptedConverter converter;
    NodeSet set;
    Net net;
    Cover cover;
    for (NodeSet* empty : {&set, static_cast<NodeSet*>(&net), static_cast<NodeSet*>(&cover)}) {
        EXPECT_EQ(empty->Reproject(&converter), 2);
        EXPECT_EQ(empty->Reproject(nullptr), 2);
    }
    EXPECT_EQ(converter.calls, 0);
    // A net of nodes alone converts them.
    net.AddNode(1.0, 2.0, 0.0, false);
    EXPECT_EQ(net.Reproject(&converter), 0);
    EXPECT_EQ(net.GetNode(0)->getLocation().y, 2002.0);
    EXPECT_TRUE(SameBox(net.getExtent(), Box2D(1001, 2002, 1001, 2002)));
}

// A member Reproject, for the check that the 3-D containers have none.
template <class T>
concept HasReproject = requires(T& t) { t.Reproject(static_cast<ReprojectionPoints*>(nullptr)); };

// The 3-D nets and graphs do not reproject: they have no Reproject, and
// ReprojectObject refuses them without asking the converter for a point or
// moving one.
TEST(NetReproject, ThreeDimensionalContainersAreRefused)
{
    static_assert(HasReproject<Net> && HasReproject<NodeSet>);
    static_assert(!HasReproject<Net3D> && !HasReproject<Node3DSet> && !HasReproject<Graph3D>);
    Net3D net;
    net.AddArc(Vertices({LocatorZ(0, 0, 1), LocatorZ(5, -1, 3), LocatorZ(10, 0, 2)}), true);
    Graph3D graph;
    graph.AddArc(LocatorZ(0, 0, 1), LocatorZ(10, 0, 2), true);
    ScriptedConverter converter;
    EXPECT_EQ(net.ReprojectObject(&converter), -1);
    EXPECT_EQ(graph.ReprojectObject(&converter), -1);
    EXPECT_EQ(converter.calls, 0);
    EXPECT_EQ(net.GetNode(1)->getLocation().x, 10.0);
    EXPECT_EQ(net.GetArc(0)->GetVertex(0)->y, -1.0);
    EXPECT_EQ(graph.GetNode(1)->getLocation().x, 10.0);
}

// The control searches find the nodes at their new places after a
// reprojection, and no longer at the old ones.
TEST(NetReproject, ControlSearchesFindTheConvertedNodes)
{
    std::unique_ptr<Cover> cover = Fields();
    // Searches fill the location index before the conversion.
    ASSERT_EQ(cover->AddNode(LocatorZ(10, 10, 3), true), 2);
    ScriptedConverter converter;
    ASSERT_EQ(cover->Reproject(&converter), 0);
    EXPECT_EQ(cover->AddNode(LocatorZ(1010, 2010, 6), true), 2);
    EXPECT_EQ(cover->AddNode(1030.0, 2030.0, 14.0, true), 4);
    const int32_t arc = cover->AddArc(Vertices({LocatorZ(1000, 2000, 2), LocatorZ(1020, 2010, 0)}), true);
    EXPECT_EQ(cover->GetFirstNodeIndex(arc), 0);
    EXPECT_EQ(cover->GetLastNodeIndex(arc), 5); // a new node
    EXPECT_EQ(cover->AddNode(LocatorZ(10, 10, 3), true), 6);
}

namespace {

constexpr int kWgs84 = 118, kNad27Utm17 = 134;

class RealNetReprojection : public shipped_database::ShippedDatabaseTest {};

} // namespace

// A small net in WGS 84 degrees into NAD 1927 / UTM zone 17N (an abridged
// Molodensky shift on the way): every node and vertex lands where the
// engine puts the point alone, and where PROJ's pipeline of the same steps
// puts it. A vertex the target clamps leaves the net as it was.
TEST_F(RealNetReprojection, NodesAndVerticesAgreeWithTheEngineAndWithProj)
{
    GeoCoorSys wgs = shipped_database::Geo(kWgs84);
    shipped_database::Projected utm = shipped_database::Pcs(kNad27Utm17);
    ReprojectionPoints converter(&wgs, nullptr, &utm.geo, &utm.prj, ReprojectionPoints::DatumShift);

    Cover cover;
    cover.AddArc(Vertices({LocatorZ(-81.6, 34.9, 10), LocatorZ(-81.0, 34.7, 11), LocatorZ(-80.4, 35.0, 12)}), true);
    cover.AddArc(Vertices({LocatorZ(-80.4, 35.0, 12), LocatorZ(-80.6, 35.8, 13), LocatorZ(-81.5, 35.7, 14)}), true);
    cover.AddArc(Vertices({LocatorZ(-81.5, 35.7, 14), LocatorZ(-81.6, 34.9, 10)}), true);
    cover.AddPolygon({0, 1, 2});
    const Cover original = cover;
    ASSERT_EQ(cover.Reproject(&converter), 0);

    std::vector<std::pair<LocatorZ, LocatorZ>> pairs; // (before, after)
    for (int32_t n = 0; n < cover.GetNodesCount(); ++n)
        pairs.emplace_back(original.GetNode(n)->getLocation(), cover.GetNode(n)->getLocation());
    for (int32_t a = 0; a < cover.GetArcsCount(); ++a)
        for (int32_t i = 0; i < cover.GetArc(a)->GetVerticesCount(); ++i)
            pairs.emplace_back(*original.GetArc(a)->GetVertex(i), *cover.GetArc(a)->GetVertex(i));
    ASSERT_EQ(pairs.size(), 5u);
    for (const auto& [was, now] : pairs) {
        LocatorZ alone = was;
        ASSERT_EQ(converter.Convert(alone), 0);
        EXPECT_EQ(now.x, alone.x);
        EXPECT_EQ(now.y, alone.y);
        EXPECT_EQ(now.z, was.z);
    }
    EXPECT_GT(cover.getExtent().left, 300000.0);
    EXPECT_LT(cover.getExtent().right, 700000.0);
    EXPECT_GT(cover.GetPolygon(0)->getExtent().bottom, 3.8e6);

#ifdef STRAKON_HAVE_PROJ
    const std::string there = "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step " +
                              projection_test::MolodenskyDefinition(wgs, utm.geo) +
                              " +step +proj=tmerc +approx +lon_0=-81 +k_0=0.9996 +x_0=500000 +ellps=clrk66";
    projection_test::Peer peer(there);
    ASSERT_NE(peer.pj, nullptr);
    for (const auto& [was, now] : pairs) {
        PJ_COORD c = proj_trans(peer.pj, PJ_FWD, proj_coord(was.x, was.y, 0, 0));
        // The engine's Transverse Mercator series hold to a millimetre here.
        EXPECT_NEAR(now.x, c.xy.x, 2e-3) << was.x << ", " << was.y;
        EXPECT_NEAR(now.y, c.xy.y, 2e-3) << was.x << ", " << was.y;
    }
#endif

    // 80 degrees off the zone's meridian the target clamps: answered, and
    // nothing of the cover changes.
    Cover far = original;
    far.AddVertex(2, LocatorZ(-1.0, 35.0, 0.0));
    const std::vector<double> before = State(far);
    EXPECT_EQ(far.Reproject(&converter), 2);
    EXPECT_TRUE(SameBits(State(far), before));
}
