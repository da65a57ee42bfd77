// The 3-D graph: nodes added with and without control, arcs between points
// or nodes that keep no extent, splits, moves, measures, copies, and the
// nearest-node search checked against a plain scan through random edits,
// hand-outs, null entries and awkward coordinates.
#include "topology/nets/Graph3D.h"
#include "foundation/FieldDescription.h"
#include "foundation/QVMath.h"
#include "objects/MultiPoint.h"
#include "topology/nets/NearestNodeIndex.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

bool IsEmpty(const QXBox& box) { return box.left > box.right; }

// NearestNode as a plain scan in index order.
int32_t ScanNearest(const Graph3D& graph, const Locator& p, double distance, double& realDistance)
{
    const double limit = distance > 0.0 ? distance * distance : DBL_MAX;
    double best = limit;
    int32_t found = -1;
    for (int32_t i = 0; i < graph.GetNodesCount(); ++i) {
        const LocatorZ* at = graph.GetNodeLocation(i);
        if (!at)
            continue;
        const double d = QVMath::Distance2DSqr(*at, p);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    if (found >= 0)
        realDistance = std::sqrt(best);
    return found;
}

} // namespace

TEST(Graph3D, NodesAsANodeSetAddsThem)
{
    Graph3D graph;
    EXPECT_EQ(graph.getType(), QVSystem::Graph3D);
    EXPECT_EQ(graph.AddNode(-0.0, 0.0, 0.0, false), 0);
    EXPECT_EQ(graph.AddNode(0.0, 0.0, 0.0, true), 0);           // numbers: -0.0 equals 0.0
    EXPECT_EQ(graph.AddNode(LocatorZ(0.0, 0.0, 0.0), true), 1); // bytes differ
    EXPECT_EQ(graph.AddNode(static_cast<const LocatorZ*>(nullptr), true), -1);
    LocatorZArray list;
    list.Add(LocatorZ(5, 5, 5));
    list.Add(LocatorZ(5, 5, 5));
    EXPECT_EQ(graph.AddNode(list, true), 2); // one node, the graph's last index
    auto* node = new GNode3D();
    node->SetLocation(-4, 8, -9);
    EXPECT_EQ(graph.AddNode(node, true), 3);
    EXPECT_EQ(graph.GetNode(3), node);
    EXPECT_EQ(graph.getExtent().left, -4.0);
    EXPECT_EQ(graph.getExtent().zMin, -9.0);
    EXPECT_EQ(graph.getExtent().zMax, 5.0);
    EXPECT_EQ(graph.GetNodeLocation(4), nullptr);
    EXPECT_EQ(graph.GetNode(-1), nullptr);
}

TEST(Graph3D, ArcsBetweenPointsAndNodesKeepNoExtent)
{
    Graph3D graph;
    // Two equal points on an empty graph with control: both are searched
    // before either is added, so two coincident nodes.
    const LocatorZ p(1, 2, 3), q(7, -2, 30);
    EXPECT_EQ(graph.AddArc(p, p, true), 0);
    EXPECT_EQ(graph.GetNodesCount(), 2);
    EXPECT_EQ(graph.GetFirstNodeIndex(0), 0);
    EXPECT_EQ(graph.GetLastNodeIndex(0), 1);
    // Now the point is a node: found with control.
    EXPECT_EQ(graph.AddArc(&p, &q, true), 1);
    EXPECT_EQ(graph.GetNodesCount(), 3);
    EXPECT_EQ(graph.GetFirstNodeIndex(1), 0);
    EXPECT_EQ(graph.GetNode(0)->getArcs(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(graph.GetNode(2)->getArcs(), std::vector<int32_t>{1});
    EXPECT_EQ(graph.AddArc(&p, nullptr, true), -1);
    // Without control every end is a new node.
    EXPECT_EQ(graph.AddArc(p, q, false), 2);
    EXPECT_EQ(graph.GetNodesCount(), 5);
    // No arc extent is set; the graph's extent covers the nodes only, also
    // when vertices are added through an arc.
    EXPECT_TRUE(IsEmpty(graph.GetArc(1)->getExtent()));
    graph.GetArc(1)->AddVertex(100, 100, 100);
    EXPECT_EQ(graph.getExtent().right, 7.0);
    EXPECT_EQ(graph.getExtent().zMax, 30.0);

    // Between nodes: -1 for a bad node; with control the arc either way.
    EXPECT_EQ(graph.AddArc(0, 5, false), -1);
    EXPECT_EQ(graph.AddArc(2, 0, true), 1);
    EXPECT_EQ(graph.AddArc(2, 0, false), 3);
    EXPECT_TRUE(IsEmpty(graph.GetArc(3)->getExtent()));
    EXPECT_TRUE(graph.ConnectedNodes(0, 2));
    EXPECT_FALSE(graph.ConnectedNodes(1, 2));
    // An arc object is taken as it is, unless control finds its pair.
    auto same = std::make_unique<GArc3D>();
    same->putFirstNodeIndex(1);
    same->putLastNodeIndex(0);
    EXPECT_EQ(graph.AddArc(same.get(), true), 0);
    auto* taken = new GArc3D();
    taken->putFirstNodeIndex(3);
    taken->putLastNodeIndex(4);
    EXPECT_EQ(graph.AddArc(taken, false), 4);
    EXPECT_EQ(graph.GetNode(3)->GetArcsCount(), 1); // lists untouched
    EXPECT_EQ(graph.AddArc(static_cast<GArc3D*>(nullptr), false), -1);

    // End-node accessors: null or -1 for an arc out of range.
    EXPECT_EQ(graph.GetFirstNode(5), nullptr);
    EXPECT_EQ(graph.GetLastNode(-1), nullptr);
    EXPECT_EQ(graph.GetFirstNodeLocation(5), nullptr);
    EXPECT_EQ(graph.GetLastNodeLocation(-1), nullptr);
    EXPECT_EQ(graph.GetOtherNodeIndex(5, 0), -1);
    EXPECT_EQ(graph.GetOtherNodeIndex(1, 0), 2);
    EXPECT_EQ(graph.GetLastNodeLocation(1)->z, 30.0);
}

TEST(Graph3D, InsertNodeSplitsAndMovesLeaveArcExtents)
{
    Graph3D graph;
    graph.AddArc(LocatorZ(0, 0, 0), LocatorZ(10, 0, 0), false);
    graph.GetArc(0)->AddVertex(4, 4, 4);
    EXPECT_EQ(graph.InsertNode(1, 5.0, 5.0, 5.0), -1);
    const int32_t m = graph.InsertNode(0, LocatorZ(8, -2, 6));
    EXPECT_EQ(m, 2);
    EXPECT_EQ(graph.GetLastNodeIndex(0), m);
    EXPECT_EQ(graph.GetArc(0)->GetVerticesCount(), 1);
    EXPECT_EQ(graph.GetFirstNodeIndex(1), m);
    EXPECT_EQ(graph.GetLastNodeIndex(1), 1);
    EXPECT_EQ(graph.GetNode(m)->getArcs(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(graph.GetNode(1)->getArcs(), std::vector<int32_t>{1});
    EXPECT_TRUE(IsEmpty(graph.GetArc(1)->getExtent()));
    EXPECT_EQ(graph.getExtent().zMax, 6.0);
    const LocatorZ again(8, -2, 6);
    EXPECT_EQ(graph.InsertNode(1, &again), 3); // never merged
    EXPECT_EQ(graph.InsertNode(1, static_cast<const LocatorZ*>(nullptr)), -1);

    graph.ChangeNodeLocation(0, -5.0, 0.0, -50.0);
    EXPECT_EQ(graph.getExtent().zMin, -50.0);
    EXPECT_EQ(graph.getExtent().zMax, 6.0);
    graph.ChangeNodeLocation(1, LocatorZ(10, 20, 0));
    EXPECT_EQ(graph.getExtent().top, 20.0);
    graph.ChangeNodeLocation(9, LocatorZ(1e9, 1e9, 1e9));
    graph.ChangeNodeLocation(0, static_cast<const LocatorZ*>(nullptr));
    EXPECT_EQ(graph.getExtent().right, 10.0);
    EXPECT_TRUE(IsEmpty(graph.GetArc(1)->getExtent()));
    // RecalcExtent: the box of the nodes alone.
    graph.RecalcExtent();
    EXPECT_EQ(graph.getExtent().left, -5.0);
    EXPECT_EQ(graph.getExtent().bottom, -2.0);
    EXPECT_EQ(graph.getExtent().zMax, 6.0);

    // The renumbering steps for callers that remove elements themselves.
    ASSERT_EQ(graph.GetLastNodeIndex(1), 3); // split again at node 3
    graph.DecNodeInArcs(0);
    EXPECT_EQ(graph.GetFirstNodeIndex(1), 1);
    EXPECT_EQ(graph.GetLastNodeIndex(1), 2);
    graph.DecArcInNodes(0);
    EXPECT_EQ(graph.GetNode(2)->getArcs(), (std::vector<int32_t>{0, 0}));
}

TEST(Graph3D, Measures)
{
    Graph3D graph;
    const Locator origin(0, 0);
    Locator position(7, 7);
    const LocatorZ inside(0, 0, 0);
    EXPECT_EQ(graph.DistanceToVertex(&origin, &position), -1.0);
    EXPECT_FALSE(graph.Containing(&inside, 1.0, QVSystem::NormalXY));
    EXPECT_EQ(graph.GetCenterOfMass().x, 0.0);
    graph.RecalcExtent(); // nothing without nodes
    EXPECT_TRUE(IsEmpty(graph.getExtent()));

    graph.AddNode(3.0, 4.0, 3.0, false);
    graph.AddNode(-3.0, 4.0, 9.0, false); // as near: the first wins
    graph.AddNode(30.0, -10.0, 0.0, false);
    graph.AddArc(0, 2, false);
    EXPECT_EQ(graph.DistanceToVertex(&origin, &position), 5.0);
    EXPECT_EQ(position.x, 3.0);
    EXPECT_EQ(graph.Distance(&origin), -1.0);
    EXPECT_EQ(graph.DistanceToSegment(&origin, nullptr, nullptr, nullptr), DBL_MAX);
    const Box2D all(-100, -100, 100, 100);
    EXPECT_FALSE(graph.Intersect(&all));
    EXPECT_EQ(graph.GetArea(), 0.0);
    EXPECT_EQ(graph.GetPerimeter(), 0.0);
    EXPECT_EQ(graph.GetPerimeter2D(), 0.0);
    const LocatorZ c = graph.GetCenterOfMass();
    EXPECT_EQ(c.x, 10.0);
    EXPECT_EQ(c.z, 4.0);

    // Containing: the point in the extent's box on the plane of the normal,
    // edges included; the distance plays no part.
    struct Case {
        LocatorZ p;
        QVSystem::Normal normal;
        bool inside;
    };
    const Case cases[] = {
        {LocatorZ(30, 4, 99), QVSystem::NormalXY, true}, // on the right edge
        {LocatorZ(31, 0, 0), QVSystem::NormalXY, false},
        {LocatorZ(0, -10, 9), QVSystem::NormalYZ, true}, // (y, z) = (-10, 9)
        {LocatorZ(0, 0, 10), QVSystem::NormalYZ, false},
        {LocatorZ(-3, 99, 0), QVSystem::NormalXZ, true}, // (x, z) = (-3, 0)
        {LocatorZ(-3, 0, -1), QVSystem::NormalXZ, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.normal);
        EXPECT_EQ(graph.Containing(&k.p, 0.0, k.normal), k.inside);
    }
    EXPECT_FALSE(graph.Containing(nullptr, 1.0, QVSystem::NormalXY));
    // A cleared graph keeps the point (0, 0, 0) as its extent and contains nothing.
    graph.ClearSpatial();
    EXPECT_EQ(graph.getExtent().left, 0.0);
    EXPECT_EQ(graph.getExtent().zMax, 0.0);
    EXPECT_FALSE(graph.Containing(&inside, 1.0, QVSystem::NormalXY));
    EXPECT_EQ(graph.GetArcsCount(), 0);
}

TEST(Graph3D, CopiesCarryTheElementsRecords)
{
    QVFieldDescriptionList fields;
    fields.AddField(QVSystem::TypeInt32, "n", 0);
    Graph3D graph;
    graph.putStyleIndex(4);
    graph.AddArc(LocatorZ(0, 0, 0), LocatorZ(3, 4, 5), false);
    graph.GetArc(0)->AddVertex(1, 1, 1);
    int32_t value = 42;
    ASSERT_TRUE(graph.GetNode(1)->AddField(&fields, 0, &value));
    ASSERT_TRUE(graph.GetArc(0)->AddField(&fields, 0, &value));
    graph.GetArc(0)->putStyleIndex(2);

    Graph3D spatial;
    spatial.AddNode(9.0, 9.0, 9.0, false);
    spatial.CopySpatialData(&graph);
    ASSERT_EQ(spatial.GetNodesCount(), 2);
    ASSERT_EQ(spatial.GetArcsCount(), 1);
    EXPECT_NE(spatial.GetNode(1), graph.GetNode(1));
    EXPECT_EQ(spatial.GetNode(1)->getDataSize(), graph.GetNode(1)->getDataSize());
    EXPECT_GT(spatial.GetArc(0)->getDataSize(), 0u);
    EXPECT_EQ(spatial.GetArc(0)->getStyleIndex(), 2);
    EXPECT_EQ(spatial.GetArc(0)->GetVerticesCount(), 1);
    EXPECT_EQ(spatial.getExtent().zMax, 5.0);
    EXPECT_EQ(spatial.getStyleIndex(), -1); // the graph's own base data is not spatial
    // Null, itself or another kind: nothing.
    spatial.CopySpatialData(nullptr);
    spatial.CopySpatialData(&spatial);
    GArc3D arc;
    spatial.CopySpatialData(&arc);
    EXPECT_EQ(spatial.GetNodesCount(), 2);

    Graph3D copy(graph);
    copy.GetArc(0)->AddVertex(2, 2, 2);
    EXPECT_EQ(graph.GetArc(0)->GetVerticesCount(), 1);
    Graph3D assigned;
    assigned = graph;
    EXPECT_EQ(assigned.GetNodesCount(), 2);
    EXPECT_NE(assigned.GetArc(0), graph.GetArc(0));
    std::unique_ptr<BaseObject> clone(graph.GetGeoClone());
    auto* cloned = dynamic_cast<Graph3D*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getStyleIndex(), 4);
    EXPECT_GT(cloned->GetNode(1)->getDataSize(), 0u);

    // A line of an arc takes the graph's style when it has none of its own.
    graph.GetArc(0)->putStyleIndex(-1);
    std::unique_ptr<LineZ> line(graph.ArcAsLine(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetCount(), 3);
    EXPECT_EQ(line->getStyleIndex(), 4);
    EXPECT_EQ(graph.ArcAsLine(1), nullptr);
    EXPECT_EQ(graph.Save(static_cast<CFile*>(nullptr), 1, false), 0u);
}

TEST(Graph3D, NearestNodeLimitAndTies)
{
    Graph3D graph;
    const Locator origin(0, 0);
    double real = -7.0;
    EXPECT_EQ(graph.NearestNode(&origin, 0.0, real), -1);
    EXPECT_EQ(real, -7.0);
    graph.AddNode(3.0, 4.0, 0.0, false);
    graph.AddNode(6.0, 8.0, 0.0, false);
    graph.AddNode(-4.0, 3.0, 9.0, false); // as near as node 0: node 0 wins
    EXPECT_EQ(graph.NearestNode(&origin, 0.0, real), 0);
    EXPECT_EQ(real, 5.0);
    EXPECT_EQ(graph.NearestNode(&origin, -1.0, real), 0); // no limit
    // A node exactly at the limit is not found; realDistance stays.
    real = -7.0;
    EXPECT_EQ(graph.NearestNode(&origin, 5.0, real), -1);
    EXPECT_EQ(real, -7.0);
    EXPECT_EQ(graph.NearestNode(&origin, 5.0000001, real), 0);
    EXPECT_EQ(graph.NearestNode(nullptr, 0.0, real), -1);
    // The search follows every change to the nodes.
    graph.ChangeNodeLocation(1, 1.0, 1.0, 0.0);
    EXPECT_EQ(graph.NearestNode(&origin, 0.0, real), 1);
    graph.GetNode(2)->SetLocation(0.5, 0.0, 0.0); // moved through the pointer handed out
    EXPECT_EQ(graph.NearestNode(&origin, 0.0, real), 2);
    EXPECT_EQ(real, 0.5);
    graph.InsertNode(graph.AddArc(0, 1, false), LocatorZ(0, 0.25, 0));
    EXPECT_EQ(graph.NearestNode(&origin, 0.0, real), 3);
    graph.NodeResize(5); // null entries are passed over
    EXPECT_EQ(graph.NearestNode(&origin, 0.0, real), 3);
    graph.NodeResize(3);
    EXPECT_EQ(graph.NearestNode(&origin, 0.0, real), 2);
}

// The search against a plain scan: clustered and spread nodes, duplicates,
// nodes that are not numbers or at infinity, huge and tiny coordinates,
// queries far outside, limits of every kind, and edits between the queries.
TEST(Graph3D, NearestNodeAnswersWhatAScanAnswers)
{
    std::mt19937_64 rng(5150);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Layout {
        const char* name;
        double scale;
        double offset;
    };
    const Layout layouts[] = {{"unit grid", 1.0, 0.0},
                              {"far from the origin", 1e-3, 1e9},
                              {"huge", 1e300, 0.0},
                              {"tiny", 1e-300, 0.0},
                              {"wide", 1e15, -1e15}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        Graph3D graph;
        auto coordinate = [&] {
            const uint64_t r = rng() % 100;
            if (r == 0)
                return nan;
            if (r == 1)
                return rng() % 2 ? inf : -inf;
            return layout.offset + layout.scale * double(int64_t(rng() % 41) - 20) * (r < 60 ? 1.0 : 0.25);
        };
        auto place = [&] { return LocatorZ(coordinate(), coordinate(), 0.0); };
        for (int i = 0; i < 300; ++i)
            graph.AddNode(place(), false);
        for (int q = 0; q < 1500; ++q) {
            switch (rng() % 10) {
            case 0: graph.AddNode(place(), rng() % 2 == 0); break;
            case 1: graph.ChangeNodeLocation(int32_t(rng() % uint64_t(graph.GetNodesCount())), place()); break;
            case 2: graph.GetNode(int32_t(rng() % uint64_t(graph.GetNodesCount())))->putLocation(place()); break;
            case 3:
                if (graph.GetNodesCount() > 2) {
                    const int32_t a = graph.AddArc(0, graph.GetNodesCount() - 1, false);
                    graph.InsertNode(a, place());
                }
                break;
            default: break;
            }
            const double wide = 60.0 * layout.scale;
            const Locator p(layout.offset + wide * (double(rng() % 2001) / 1000.0 - 1.0) * (q % 50 == 0 ? 40 : 1),
                            layout.offset + wide * (double(rng() % 2001) / 1000.0 - 1.0));
            const double limits[] = {0.0, -1.0, layout.scale * double(rng() % 20), inf, nan};
            const double distance = limits[rng() % std::size(limits)];
            double expected = -1.0, got = -1.0;
            const int32_t scan = ScanNearest(graph, p, distance, expected);
            ASSERT_EQ(graph.NearestNode(&p, distance, got), scan) << "query " << q;
            EXPECT_EQ(got, expected);
        }
        const Locator lost(nan, 0.0);
        double real = 0.0;
        EXPECT_EQ(graph.NearestNode(&lost, 0.0, real), -1);
    }
}

TEST(NearestNodeIndex, DegenerateSpreads)
{
    // All on one point, all on a line, and a spread too wide to measure.
    const std::vector<std::vector<LocatorZ>> layouts = {
        {LocatorZ(2, 2, 0), LocatorZ(2, 2, 1), LocatorZ(2, 2, 2)},
        {LocatorZ(0, 5, 0), LocatorZ(10, 5, 0), LocatorZ(20, 5, 0), LocatorZ(30, 5, 0)},
        {LocatorZ(-1e308, 0, 0), LocatorZ(1e308, 0, 0), LocatorZ(0, 1e308, 0), LocatorZ(1, 1, 0)},
    };
    for (const std::vector<LocatorZ>& points : layouts) {
        std::vector<const LocatorZ*> locations;
        for (const LocatorZ& p : points)
            locations.push_back(&p);
        locations.push_back(nullptr);
        NearestNodeIndex index;
        EXPECT_FALSE(index.Fresh(0));
        index.Build(locations, 7);
        EXPECT_TRUE(index.Fresh(7));
        EXPECT_FALSE(index.Fresh(8));
        for (const Locator& q : {Locator(2, 2), Locator(19, 6), Locator(-1e300, 1e300), Locator(0.9, 1.2)}) {
            double best = 0.0, scanBest = DBL_MAX;
            int32_t scan = -1;
            for (size_t i = 0; i < points.size(); ++i) {
                const double d = QVMath::Distance2DSqr(points[i], q);
                if (d < scanBest)
                    scanBest = d, scan = int32_t(i);
            }
            EXPECT_EQ(index.Nearest(q, DBL_MAX, best), scan);
            if (scan >= 0) {
                EXPECT_EQ(best, scanBest);
            }
        }
        // A copy is an empty index.
        NearestNodeIndex copy(index);
        EXPECT_FALSE(copy.Fresh(7));
        double best = 0.0;
        EXPECT_EQ(copy.Nearest(Locator(2, 2), DBL_MAX, best), -1);
    }
}
