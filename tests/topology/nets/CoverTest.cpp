// Covers: the side rule, adding and redefining polygons, the polygons' arc
// lists through the net's edits, and the map view of regions, whose areas
// are compared with hand values and, where GEOS is present, with its areas
// of the same rings.
#include "objects/QVObjectCollection.h"
#include "objects/Region.h"
#include "tests/GeosHelpers.h"
#include "tests/topology/nets/NetTestSupport.h"
#include "topology/nets/Cover.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Consistent;
using testing_support::Vertices;

namespace {

using Points = std::vector<std::pair<double, double>>;

// Nodes at the points and arcs joining them in a ring, in the order given
// (each arc from point i to point i + 1); answers the arcs' indices.
std::vector<int32_t> Ring(Cover& cover, const Points& points)
{
    std::vector<int32_t> nodes, arcs;
    for (auto [x, y] : points)
        nodes.push_back(cover.AddNode(x, y, 0.0, true));
    for (size_t i = 0; i < nodes.size(); ++i)
        arcs.push_back(cover.AddArc(nodes[i], nodes[(i + 1) % nodes.size()], false));
    return arcs;
}

std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The regions of the map view over everything.
std::unique_ptr<QVObjectCollection> View(const Cover& cover)
{
    const QXBox all(-1e6, -1e6, 1e6, 1e6, 0, 0);
    return std::unique_ptr<QVObjectCollection>(cover.GetGeoCloneForMapView(&all, nullptr, 0));
}

const Region& RegionOf(const QVObjectCollection& view, int index)
{
    const auto* region = dynamic_cast<const Region*>(view.GetObject(index));
    EXPECT_NE(region, nullptr);
    return *region;
}

// The signed area of part p of a region (positive counter-clockwise).
double PartArea(const Region& region, int32_t part)
{
    const int32_t first = region.GetPartIndex(part), count = region.GetCountInPart(part);
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const Locator& a = *region.GetLocatorMP(first + i);
        const Locator& b = *region.GetLocatorMP(first + (i + 1) % count);
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

// A square 0..10 with a bump at the top (the top arc bends through (5, 12))
// and a square hole 3..7 whose arcs run both ways: the ring polygon is
// 100 + 10 - 16 = 94, the hole 16.
struct SquareWithHole {
    Cover cover;
    std::vector<int32_t> outer, hole;
    int32_t ringPolygon = -1, holePolygon = -1;

    explicit SquareWithHole(bool holeFirst)
    {
        outer = Ring(cover, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        cover.AddVertex(outer[2], 5.0, 12.0, 0.0);
        hole = Ring(cover, {{3, 3}, {7, 3}, {7, 7}, {3, 7}});
        // Turn two hole arcs around: 6 -> 5 and 4 -> 7.
        for (int32_t k : {1, 3}) {
            Arc& arc = *cover.GetArc(hole[size_t(k)]);
            const int32_t f = arc.getFirstNodeIndex();
            arc.putFirstNodeIndex(arc.getLastNodeIndex());
            arc.putLastNodeIndex(f);
        }
        if (holeFirst) {
            holePolygon = cover.AddPolygon(&hole, false);
            const std::vector<int32_t> all = Join(hole, outer); // a hole arc first
            ringPolygon = cover.AddPolygon(&all, false);
        } else {
            const std::vector<int32_t> all = Join(outer, hole);
            ringPolygon = cover.AddPolygon(&all, false);
            holePolygon = cover.AddPolygon(&hole, false);
        }
    }
};

} // namespace

// ---------------------------------------------------------------------------
// The side rule

TEST(Cover, TheNewestClaimantIsLeftAndAThirdIsRefused)
{
    Cover cover;
    EXPECT_EQ(cover.getType(), QVSystem::Cover);
    const std::vector<int32_t> left = Ring(cover, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const int32_t shared = left[1];
    const std::vector<int32_t> right = Ring(cover, {{10, 0}, {20, 0}, {20, 10}, {10, 10}});
    const std::vector<int32_t> first = left;
    EXPECT_EQ(cover.AddPolygon(&first, false), 0);
    EXPECT_EQ(cover.GetArc(shared)->getLeftPolygonIndex(), 0);
    EXPECT_EQ(cover.GetArc(shared)->getRightPolygonIndex(), -1);
    std::vector<int32_t> second = right;
    second[3] = shared; // the second square's west side is the shared arc
    EXPECT_EQ(cover.AddPolygon(&second, false), 1);
    EXPECT_EQ(cover.GetArc(shared)->getLeftPolygonIndex(), 1);
    EXPECT_EQ(cover.GetArc(shared)->getRightPolygonIndex(), 0);
    // A third claimant is refused and nothing changes.
    const std::vector<int32_t> third = {left[0], shared};
    EXPECT_EQ(cover.AddPolygon(&third, false), -1);
    EXPECT_EQ(cover.GetPolygonsCount(), 2);
    EXPECT_EQ(cover.GetArc(left[0])->getRightPolygonIndex(), -1);
    EXPECT_EQ(cover.GetArc(left[0])->getLeftPolygonIndex(), 0);

    EXPECT_EQ(cover.GetOtherPolygonIndex(0, 1), 1);
    EXPECT_EQ(cover.GetOtherPolygonIndex(1, 3), 0);
    EXPECT_EQ(cover.GetOtherPolygonIndex(0, 0), -1); // a boundary arc seen from its left polygon
    EXPECT_EQ(cover.GetOtherPolygonIndex(0, 9), -1);
    EXPECT_EQ(cover.GetOtherPolygonIndex(5, 0), -1);

    // The polygon's extent and heights are its arcs'.
    EXPECT_EQ(cover.GetPolygon(1)->getExtent().left, 10.0);
    EXPECT_EQ(cover.GetPolygon(1)->getExtent().right, 20.0);
    EXPECT_EQ(cover.GetPolygon(7), nullptr);
    EXPECT_TRUE(Consistent(cover));
}

TEST(Cover, AddPolygonWithControlAndBadInput)
{
    Cover cover;
    const std::vector<int32_t> ring = Ring(cover, {{0, 0}, {1, 0}, {1, 1}});
    const std::vector<int32_t> forward = ring, backward = {ring[2], ring[0], ring[1]};
    EXPECT_EQ(cover.AddPolygon(&forward, true), 0);
    EXPECT_EQ(cover.AddPolygon(&backward, true), 0); // same arcs, another order
    EXPECT_EQ(cover.GetPolygonsCount(), 1);
    const std::vector<int32_t> none;
    EXPECT_EQ(cover.AddPolygon(&none, true), 1); // no polygon without arcs yet
    EXPECT_EQ(cover.AddPolygon(&none, true), 1);
    const std::vector<int32_t> outside = {ring[0], 3};
    EXPECT_EQ(cover.AddPolygon(&outside, false), -1);
    EXPECT_EQ(cover.AddPolygon(static_cast<const std::vector<int32_t>*>(nullptr), false), -1);
    // Listed twice: the polygon ends on both sides of the arc.
    Cover twice;
    const std::vector<int32_t> cut = Ring(twice, {{0, 0}, {5, 0}});
    const std::vector<int32_t> both = {cut[0], cut[0]};
    EXPECT_EQ(twice.AddPolygon(&both, false), 0);
    EXPECT_EQ(twice.GetArc(cut[0])->getLeftPolygonIndex(), 0);
    EXPECT_EQ(twice.GetArc(cut[0])->getRightPolygonIndex(), 0);

    // The object form: taken as it is, unless control finds its arcs.
    auto* restored = new Polygon();
    restored->AddArc(ring[1]);
    cover.AddPolygon(restored, false);
    EXPECT_EQ(cover.GetPolygon(2), restored);
    EXPECT_EQ(cover.GetArc(ring[1])->getLeftPolygonIndex(), 0); // sides untouched
    auto copy = std::make_unique<Polygon>();
    for (int32_t arc : backward)
        copy->AddArc(arc);
    cover.AddPolygon(copy.get(), true); // found: stays ours
    cover.AddPolygon(static_cast<Polygon*>(nullptr), false);
    EXPECT_EQ(cover.GetPolygonsCount(), 3);
}

TEST(Cover, VariadicAndListForms)
{
    Cover cover;
    const std::vector<int32_t> ring = Ring(cover, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // A bad index in the middle: -1, and the arcs before it keep their sides.
    EXPECT_EQ(cover.AddPolygon(3, ring[0], 17, ring[2]), -1);
    EXPECT_EQ(cover.GetArc(ring[0])->getLeftPolygonIndex(), -1);
    // A count above the arcs given is refused, not read past.
    EXPECT_EQ(cover.AddPolygon(5, ring[0], ring[1]), -1);
    EXPECT_EQ(cover.AddPolygon(-1, ring[0]), -1);
    EXPECT_EQ(cover.AddPolygon(4, ring[0], ring[1], ring[2], ring[3]), 0);
    EXPECT_EQ(cover.GetPolygon(0)->GetArcsCount(), 4);
    EXPECT_EQ(cover.AddPolygon(2, ring[0], ring[1], ring[2]), 1); // the first two of three
    EXPECT_EQ(cover.GetPolygon(1)->getArcs(), (std::vector<int32_t>{ring[0], ring[1]}));
    EXPECT_EQ(cover.AddPolygon({ring[0]}), -1); // two polygons on it already
    EXPECT_EQ(cover.AddPolygon({ring[2], ring[3]}), 2);
    EXPECT_EQ(cover.AddPolygon(0, ring[3]), 3); // no arcs at all
    EXPECT_EQ(cover.GetPolygon(3)->GetArcsCount(), 0);
}

TEST(Cover, SetPolygonRedefinesAPolygon)
{
    Cover cover;
    const std::vector<int32_t> ring = Ring(cover, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    ASSERT_EQ(cover.AddPolygon({ring[0], ring[1]}), 0);
    ASSERT_EQ(cover.AddPolygon({ring[1]}), 1);
    // Arc 1 already has polygon 1 on its left: its right side (0) stays.
    cover.SetPolygon(1, 3, ring[1], ring[2], ring[3]);
    EXPECT_EQ(cover.GetArc(ring[1])->getLeftPolygonIndex(), 1);
    EXPECT_EQ(cover.GetArc(ring[1])->getRightPolygonIndex(), 0);
    EXPECT_EQ(cover.GetPolygon(1)->getArcs(), (std::vector<int32_t>{ring[1], ring[2], ring[3]}));
    EXPECT_EQ(cover.GetPolygon(1)->getExtent().left, 0.0);
    EXPECT_EQ(cover.GetPolygon(1)->getExtent().bottom, 0.0);
    // Arc 0 moves polygon 0 to its right, whatever was there.
    cover.SetPolygon(1, {ring[0]});
    EXPECT_EQ(cover.GetArc(ring[0])->getLeftPolygonIndex(), 1);
    EXPECT_EQ(cover.GetArc(ring[0])->getRightPolygonIndex(), 0);
    // Arcs the polygon held before keep naming it.
    EXPECT_EQ(cover.GetArc(ring[2])->getLeftPolygonIndex(), 1);
    // A bad polygon, a bad arc or a count above the arcs given: nothing.
    cover.SetPolygon(2, {ring[0]});
    cover.SetPolygon(0, {ring[3], 99});
    cover.SetPolygon(0, 2, ring[3]);
    EXPECT_EQ(cover.GetPolygon(0)->getArcs(), (std::vector<int32_t>{ring[0], ring[1]}));
    EXPECT_EQ(cover.GetArc(ring[3])->getLeftPolygonIndex(), 1);
}

TEST(Cover, PolygonExtentsAreNotBroughtUpToDate)
{
    Cover cover;
    const std::vector<int32_t> ring = Ring(cover, {{0, 0}, {4, 0}, {4, 4}});
    cover.AddPolygon(&ring, false);
    cover.ChangeNodeLocation(1, 40.0, 0.0, 0.0);
    EXPECT_EQ(cover.GetArc(ring[0])->getExtent().right, 40.0);
    EXPECT_EQ(cover.GetPolygon(0)->getExtent().right, 4.0);
    cover.RecalcExtent();
    EXPECT_EQ(cover.GetPolygon(0)->getExtent().right, 4.0);
    // A reprojection that fails leaves them too (one that converts takes
    // them again from the arcs: NetReprojectTest.cpp).
    EXPECT_EQ(cover.Reproject(nullptr), 1);
    EXPECT_EQ(cover.GetPolygon(0)->getExtent().right, 4.0);
    EXPECT_EQ(Cover().Reproject(nullptr), 2);
}

TEST(Cover, BoundsAreKeptForTheCaller)
{
    Cover cover;
    const std::vector<int32_t> ring = Ring(cover, {{0, 0}, {4, 0}, {4, 4}});
    EXPECT_EQ(cover.AddBound(Bound(ring[1], cover.GetArcs())), 0);
    EXPECT_EQ(cover.GetBound(0)->firstNode, 1);
    EXPECT_EQ(cover.GetBound(0)->lastNode, 2);
    EXPECT_EQ(cover.GetBound(1), nullptr);
    cover.BoundResize(3);
    EXPECT_EQ(cover.GetBoundsCount(), 3);
    EXPECT_EQ(cover.GetBound(2)->arc, -1);
}

// ---------------------------------------------------------------------------
// The polygons follow the net's edits

TEST(Cover, DeleteNodeBridgesThePolygonsArcs)
{
    // Two squares side by side sharing the arc 1 -> 2; node 4 sits in the
    // middle of the bottom side of the right square.
    Cover cover;
    for (auto [x, y] : Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {15, 0}, {20, 0}, {20, 10}})
        cover.AddNode(x, y, 0.0, false);
    const int32_t a01 = cover.AddArc(0, 1, false), a12 = cover.AddArc(1, 2, false);
    const int32_t a23 = cover.AddArc(2, 3, false), a30 = cover.AddArc(3, 0, false);
    const int32_t a14 = cover.AddArc(1, 4, false), a45 = cover.AddArc(4, 5, false);
    const int32_t a56 = cover.AddArc(5, 6, false), a62 = cover.AddArc(6, 2, false);
    ASSERT_EQ(cover.AddPolygon({a01, a12, a23, a30}), 0);
    ASSERT_EQ(cover.AddPolygon({a14, a45, a56, a62, a12}), 1);
    ASSERT_TRUE(Consistent(cover));

    cover.DeleteNode(4); // degree two, neighbours 1 and 5 not joined: bridged
    ASSERT_TRUE(Consistent(cover));
    ASSERT_EQ(cover.GetArcsCount(), 7);
    const int32_t bridge = 6;
    EXPECT_EQ(cover.GetFirstNodeIndex(bridge), 1);
    EXPECT_EQ(cover.GetLastNodeIndex(bridge), 4);
    // It takes the place of the two arcs in the polygon's list, with their sides.
    EXPECT_EQ(cover.GetPolygon(1)->getArcs(), (std::vector<int32_t>{bridge, 4, 5, 1}));
    EXPECT_EQ(cover.GetPolygon(0)->getArcs(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(cover.GetArc(bridge)->getLeftPolygonIndex(), 1);
    std::unique_ptr<QVObjectCollection> view = View(cover);
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(RegionOf(*view, 1).GetArea(), 100.0);
    EXPECT_EQ(RegionOf(*view, 1).GetCount(), 4);
}

TEST(Cover, ABridgeTakesTheSidesTurnedToItsDirection)
{
    // Two pieces of one boundary meeting at node 1, the first drawn towards
    // node 0 (against the bridge that will run 0 -> 2), the second 1 -> 2.
    Cover cover;
    for (auto [x, y] : Points{{10, 0}, {10, 5}, {10, 10}})
        cover.AddNode(x, y, 0.0, false);
    const int32_t down = cover.AddArc(1, 0, false), up = cover.AddArc(1, 2, false);
    ASSERT_EQ(cover.AddPolygon({down, up}), 0);
    ASSERT_EQ(cover.AddPolygon({down, up}), 1); // both pieces: left 1, right 0
    cover.DeleteNode(1);
    ASSERT_EQ(cover.GetArcsCount(), 1);
    EXPECT_EQ(cover.GetFirstNodeIndex(0), 0);
    // The first piece runs against the bridge: its sides turn over.
    EXPECT_EQ(cover.GetArc(0)->getLeftPolygonIndex(), 0);
    EXPECT_EQ(cover.GetArc(0)->getRightPolygonIndex(), 1);
    EXPECT_EQ(cover.GetPolygon(0)->getArcs(), std::vector<int32_t>{0});
    EXPECT_TRUE(Consistent(cover));
}

TEST(Cover, DeletedAndMergedArcsLeaveThePolygons)
{
    // A triangle 0-1-2 with a dangling arc 2 -> 3 inside its polygon's list.
    Cover cover;
    for (auto [x, y] : Points{{0, 0}, {10, 0}, {5, 10}, {5, 4}})
        cover.AddNode(x, y, 0.0, false);
    const int32_t a01 = cover.AddArc(0, 1, false), a12 = cover.AddArc(1, 2, false);
    const int32_t a23 = cover.AddArc(2, 3, false), a20 = cover.AddArc(2, 0, false);
    ASSERT_EQ(cover.AddPolygon({a01, a12, a23, a20}), 0);
    cover.DeleteNode(3); // its one arc goes, and leaves the list
    ASSERT_TRUE(Consistent(cover));
    EXPECT_EQ(cover.GetPolygon(0)->getArcs(), (std::vector<int32_t>{0, 1, 2}));

    // Split the triangle's base and merge it back: the list follows both.
    const int32_t m = cover.InsertNode(0, 5.0, -1.0, 0.0);
    ASSERT_TRUE(Consistent(cover));
    EXPECT_EQ(cover.GetPolygon(0)->getArcs(), (std::vector<int32_t>{0, 3, 1, 2}));
    EXPECT_EQ(cover.GetArc(3)->getLeftPolygonIndex(), 0);
    std::unique_ptr<QVObjectCollection> split = View(cover);
    ASSERT_NE(split, nullptr);
    EXPECT_DOUBLE_EQ(RegionOf(*split, 0).GetArea(), 50.0 + 5.0);
    ASSERT_TRUE(cover.MergeArcs(0, 3));
    EXPECT_EQ(cover.GetNodesCount(), m);
    ASSERT_TRUE(Consistent(cover));
    EXPECT_EQ(cover.GetPolygon(0)->getArcs(), (std::vector<int32_t>{0, 1, 2}));
    std::unique_ptr<QVObjectCollection> merged = View(cover);
    EXPECT_DOUBLE_EQ(RegionOf(*merged, 0).GetArea(), 55.0); // the node became a vertex

    // Bridging where the neighbours are joined already: both arcs leave.
    Cover joined;
    for (auto [x, y] : Points{{0, 0}, {10, 0}, {5, 5}})
        joined.AddNode(x, y, 0.0, false);
    const int32_t b01 = joined.AddArc(0, 1, false), b12 = joined.AddArc(1, 2, false), b20 = joined.AddArc(2, 0, false);
    ASSERT_EQ(joined.AddPolygon({b01, b12, b20}), 0);
    joined.DeleteNode(2);
    ASSERT_TRUE(Consistent(joined));
    EXPECT_EQ(joined.GetPolygon(0)->getArcs(), (std::vector<int32_t>{0}));
}

TEST(Cover, WalksStayTrueAfterEdits)
{
    SquareWithHole shape(false);
    Cover& cover = shape.cover;
    // Split every arc once, then delete every node that was added.
    const int32_t arcs = cover.GetArcsCount();
    for (int32_t a = 0; a < arcs; ++a) {
        const Arc& arc = *std::as_const(cover).GetArc(a);
        const LocatorZ& f = *cover.GetNodeLocation(arc.getFirstNodeIndex());
        const LocatorZ& l = *cover.GetNodeLocation(arc.getLastNodeIndex());
        cover.InsertNode(a, (f.x + l.x) / 2, (f.y + l.y) / 2, 0.0);
    }
    ASSERT_TRUE(Consistent(cover));
    std::unique_ptr<QVObjectCollection> split = View(cover);
    ASSERT_NE(split, nullptr);
    // The bump's arc now ends at the middle of the top side: 105 - 16.
    EXPECT_DOUBLE_EQ(RegionOf(*split, shape.ringPolygon).GetArea(), 89.0);
    // Walking node by node around the hole polygon closes its ring.
    const Polygon& hole = *std::as_const(cover).GetPolygon(shape.holePolygon);
    int32_t node = cover.GetArc(hole.GetArc(0))->getLastNodeIndex(), at = 0;
    const int32_t start = node;
    for (int32_t i = 0; i < hole.GetArcsCount() - 1 && node >= 0; ++i)
        hole.GetNextNode(&cover, node, at);
    EXPECT_EQ(cover.GetArc(hole.GetArc(0))->GetOtherNodeIndex(start), node);

    for (int32_t n = cover.GetNodesCount() - 1; n >= 8; --n)
        cover.DeleteNode(n);
    ASSERT_TRUE(Consistent(cover));
    std::unique_ptr<QVObjectCollection> back = View(cover);
    // The bump's vertex went with the bridged top arc: a plain square ring.
    EXPECT_DOUBLE_EQ(RegionOf(*back, shape.ringPolygon).GetArea(), 84.0);
    EXPECT_DOUBLE_EQ(RegionOf(*back, shape.holePolygon).GetArea(), 16.0);
}

// ---------------------------------------------------------------------------
// Map view

TEST(CoverMapView, EveryRingOnceWithThePolygonOnItsLeft)
{
    for (bool holeFirst : {false, true}) {
        SCOPED_TRACE(holeFirst ? "hole added first" : "ring added first");
        SquareWithHole shape(holeFirst);
        std::unique_ptr<QVObjectCollection> view = View(shape.cover);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetCount(), 2);
        const Region& ring = RegionOf(*view, shape.ringPolygon);
        const Region& hole = RegionOf(*view, shape.holePolygon);
        EXPECT_EQ(ring.GetCountParts(), 2);
        EXPECT_EQ(ring.GetCount(), 9); // 8 nodes and the bump
        EXPECT_DOUBLE_EQ(ring.GetArea(), 94.0);
        EXPECT_DOUBLE_EQ(hole.GetArea(), 16.0);
        // The outer ring runs counter-clockwise, the hole clockwise; the hole
        // polygon's own ring counter-clockwise.
        const int32_t outerPart = PartArea(ring, 0) > 0 ? 0 : 1;
        EXPECT_DOUBLE_EQ(PartArea(ring, outerPart), 110.0);
        EXPECT_DOUBLE_EQ(PartArea(ring, 1 - outerPart), -16.0);
        EXPECT_DOUBLE_EQ(PartArea(hole, 0), 16.0);
        // A point of the hole is not in the ring polygon's region.
        EXPECT_FALSE(ring.Containing(5.0, 5.0));
        EXPECT_TRUE(ring.Containing(1.0, 5.0));
#ifdef STRAKON_HAVE_GEOS
        testing_support::GeosContext geos;
        auto polygon = geos.Polygon({{0, 0}, {10, 0}, {10, 10}, {5, 12}, {0, 10}}, {{{3, 3}, {7, 3}, {7, 7}, {3, 7}}});
        double area = 0;
        ASSERT_TRUE(GEOSArea_r(geos.get(), polygon.get(), &area));
        EXPECT_DOUBLE_EQ(ring.GetArea(), area);
#endif
    }
}

TEST(CoverMapView, IslandsInHolesAndSeparateParts)
{
    // One polygon: a square 0..10 with a hole 2..8 that holds an island
    // 4..6, and a separate square 20..23: 100 - 36 + 4 + 9 = 77.
    Cover cover;
    std::vector<int32_t> arcs = Ring(cover, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    for (const Points& ring :
         {Points{{2, 2}, {2, 8}, {8, 8}, {8, 2}}, Points{{4, 4}, {6, 4}, {6, 6}, {4, 6}},
          Points{{20, 0}, {20, 3}, {23, 3}, {23, 0}}})
        arcs = Join(arcs, Ring(cover, ring));
    std::swap(arcs[0], arcs[9]); // the walk starts on the island
    ASSERT_EQ(cover.AddPolygon(&arcs, false), 0);
    std::unique_ptr<QVObjectCollection> view = View(cover);
    ASSERT_NE(view, nullptr);
    const Region& region = RegionOf(*view, 0);
    EXPECT_EQ(region.GetCountParts(), 4);
    EXPECT_DOUBLE_EQ(region.GetArea(), 77.0);
    for (int32_t part = 0; part < 4; ++part) {
        const double area = PartArea(region, part);
        const Locator& first = *region.GetLocatorMP(region.GetPartIndex(part));
        const bool isHole = first.x == 2.0 || first.x == 8.0;
        EXPECT_EQ(area < 0, isHole) << "part " << part;
    }
#ifdef STRAKON_HAVE_GEOS
    testing_support::GeosContext geos;
    double a = 0, b = 0, c = 0;
    GEOSArea_r(geos.get(), geos.Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{{2, 2}, {2, 8}, {8, 8}, {8, 2}}}).get(), &a);
    GEOSArea_r(geos.get(), geos.Polygon({{4, 4}, {6, 4}, {6, 6}, {4, 6}}).get(), &b);
    GEOSArea_r(geos.get(), geos.Polygon({{20, 0}, {20, 3}, {23, 3}, {23, 0}}).get(), &c);
    EXPECT_DOUBLE_EQ(region.GetArea(), a + b + c);
#endif
}

TEST(CoverMapView, StylesWindowAndBrokenRings)
{
    Cover cover;
    const std::vector<int32_t> west = Ring(cover, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const std::vector<int32_t> east = Ring(cover, {{30, 0}, {40, 0}, {40, 10}, {30, 10}});
    ASSERT_EQ(cover.AddPolygon(&west, false), 0);
    ASSERT_EQ(cover.AddPolygon(&east, false), 1);
    cover.putStyleIndex(3);
    cover.GetPolygon(1)->putStyleIndex(1);
    int32_t marks[4] = {};
    const QXBox all(-1, -1, 100, 100, 0, 0);
    std::unique_ptr<QVObjectCollection> view(cover.GetGeoCloneForMapView(&all, marks, 4));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetObject(0)->getStyleIndex(), 3);
    EXPECT_EQ(view->GetObject(1)->getStyleIndex(), 1);
    EXPECT_EQ(marks[1], 1);
    EXPECT_EQ(marks[3], 1);
    EXPECT_EQ(marks[0], 0);
    // Without a table: no marks, no write through null.
    std::unique_ptr<QVObjectCollection> unmarked(cover.GetGeoCloneForMapView(&all, nullptr, 4));
    ASSERT_NE(unmarked, nullptr);
    // Only the polygons whose extent meets the window.
    const QXBox eastOnly(35, 5, 36, 6, 0, 0), between(15, 0, 25, 10, 0, 0);
    std::unique_ptr<QVObjectCollection> one(cover.GetGeoCloneForMapView(&eastOnly, nullptr, 0));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetCount(), 1);
    EXPECT_EQ(cover.GetGeoCloneForMapView(&between, nullptr, 0), nullptr);

    // A broken ring is rendered as far as it goes.
    Cover open;
    const std::vector<int32_t> ring = Ring(open, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    ASSERT_EQ(open.AddPolygon({ring[0], ring[1], ring[2]}), 0);
    std::unique_ptr<QVObjectCollection> partial = View(open);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(RegionOf(*partial, 0).GetCount(), 3);
    EXPECT_DOUBLE_EQ(RegionOf(*partial, 0).GetArea(), 8.0);
}

// ---------------------------------------------------------------------------
// Copies and styles

TEST(Cover, CopiesOwnTheirElements)
{
    SquareWithHole shape(false);
    shape.cover.AddBound(Bound(0, shape.cover.GetArcs()));
    shape.cover.GetPolygon(0)->putStyleIndex(1);
    shape.cover.GetPolygon(1)->putStyleIndex(2);
    Cover copy(shape.cover);
    EXPECT_NE(copy.GetPolygon(0), shape.cover.GetPolygon(0));
    EXPECT_EQ(copy.GetBoundsCount(), 1);
    Cover assigned;
    assigned = shape.cover;
    EXPECT_EQ(assigned.GetPolygonsCount(), 2);
    std::unique_ptr<BaseObject> clone(shape.cover.GetGeoClone());
    auto* cloned = dynamic_cast<Cover*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetPolygon(1)->getStyleIndex(), 2);
    EXPECT_EQ(cloned->GetBoundsCount(), 1);
    EXPECT_TRUE(Consistent(*cloned));
    std::unique_ptr<QVObjectCollection> view = View(*cloned);
    EXPECT_DOUBLE_EQ(RegionOf(*view, shape.ringPolygon).GetArea(), 94.0);

    int32_t table[3] = {9, 9, 4};
    EXPECT_TRUE(shape.cover.ResetStyles(table, 3));
    EXPECT_EQ(shape.cover.GetPolygon(0)->getStyleIndex(), 9);
    EXPECT_EQ(shape.cover.GetPolygon(1)->getStyleIndex(), 4);
    EXPECT_FALSE(shape.cover.ResetStyles(nullptr, 3));

    // Base data only with as many polygons.
    SquareWithHole other(false);
    Cover& fewer = other.cover;
    fewer.PolygonResize(1);
    fewer.CopyBaseData(&shape.cover);
    EXPECT_EQ(fewer.GetPolygon(0)->getStyleIndex(), -1);
    fewer.CopySpatialData(&shape.cover);
    EXPECT_EQ(fewer.GetPolygonsCount(), 2);
    EXPECT_EQ(fewer.GetBoundsCount(), 1);
    fewer.ClearSpatial();
    EXPECT_EQ(fewer.GetPolygonsCount(), 0);
    EXPECT_EQ(fewer.GetBoundsCount(), 0);
    EXPECT_EQ(fewer.GetArcsCount(), 0);
}
