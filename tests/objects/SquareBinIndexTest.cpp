// The square-bin neighbour index: bin sizing (also of empty, degenerate and
// huge extents), the radius search against a brute-force scan for queries
// inside and outside the grid, the nearest-entry modes' ring rule, and the
// stability of answered entries.
#include "objects/Point.h"
#include "objects/PolyLine.h"
#include "objects/QVObjectCollection.h"
#include "objects/Unmapped.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

using Result = std::unique_ptr<std::vector<QXPointIndex*>, void (*)(std::vector<QXPointIndex*>*)>;

Result Own(std::vector<QXPointIndex*>* r)
{
    return Result(r, [](std::vector<QXPointIndex*>* v) { QVSquareBinIndex::ClearSearch(&v); });
}

// Point i of the collection carries object id i.
void AddPoint(QVObjectCollection& col, double x, double y)
{
    auto* p = new Point(x, y);
    p->putObjectID(uint64_t(col.GetCount()));
    col.AddObject(p);
}

// n points drawn in [0, width) x [0, height), added to col in order.
std::vector<std::pair<double, double>> AddRandomPoints(QVObjectCollection& col, std::mt19937_64& rng, int n,
                                                       double width, double height)
{
    std::uniform_real_distribution<double> x(0, width), y(0, height);
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < n; ++i) {
        points.emplace_back(x(rng), y(rng));
        AddPoint(col, points.back().first, points.back().second);
    }
    return points;
}

std::vector<uint64_t> Ids(const std::vector<QXPointIndex*>& r)
{
    std::vector<uint64_t> ids;
    for (const QXPointIndex* e : r)
        ids.push_back(e->id.objectID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The ids of the points strictly closer than radius.
std::vector<uint64_t> BruteForce(const std::vector<std::pair<double, double>>& points, double x, double y,
                                 double radius)
{
    std::vector<uint64_t> ids;
    for (size_t i = 0; i < points.size(); ++i) {
        const double dx = points[i].first - x, dy = points[i].second - y;
        if (dx * dx + dy * dy < radius * radius)
            ids.push_back(i);
    }
    return ids;
}

TEST(SquareBinIndex, BinsAreSizedOverTheCollectionsExtent)
{
    QVObjectCollection col;
    AddPoint(col, 10, 20);
    AddPoint(col, 110, 70);
    QVSquareBinIndex index;
    index.RebuildIndex(&col, -1); // (100 + 50) / 200
    EXPECT_EQ(index.getBinSize(), 0.75);
    EXPECT_EQ(index.getBinColumns(), 134);
    EXPECT_EQ(index.getBinRows(), 67);
    EXPECT_EQ(index.getExtent().left, 10.0);
    EXPECT_EQ(index.getExtent().bottom, 20.0);

    index.RebuildIndex(&col, 10);
    EXPECT_EQ(index.getBinSize(), 10.0);
    EXPECT_EQ(index.getBinColumns(), 11);
    EXPECT_EQ(index.getBinRows(), 6);
    // A zero radius would divide by zero: the extent's rule is taken.
    index.RebuildIndex(&col, 0);
    EXPECT_EQ(index.getBinSize(), 0.75);
    index.RebuildIndex(&col, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(index.getBinSize(), 0.75);
    // An infinite radius is one bin the size of the longer side.
    index.RebuildIndex(&col, HUGE_VAL);
    EXPECT_EQ(index.getBinSize(), 100.0);
    auto all = Own(index.SearchNeighbours(0, 0, 1, HUGE_VAL, 0, false));
    EXPECT_EQ(Ids(*all), (std::vector<uint64_t>{0, 1}));
}

TEST(SquareBinIndex, NoBinsWithoutAnExtent)
{
    QVSquareBinIndex index;
    EXPECT_EQ(index.SearchNeighbours(0, 0, 1, 1, 0, false), nullptr);
    QVObjectCollection empty;
    index.RebuildIndex(&empty, 1); // its extent cannot be read: no bins
    EXPECT_FALSE(index.HasBins());
    EXPECT_EQ(index.SearchNeighbours(0, 0, 1, 1, 0, false), nullptr);
    index.RebuildIndex(nullptr, 1);
    EXPECT_FALSE(index.HasBins());

    QVObjectCollection unmapped;
    unmapped.AddObject(new Unmapped());
    index.RebuildIndex(&unmapped, 1);
    EXPECT_FALSE(index.HasBins());

    // A line without vertices has an empty extent; no point, no bins.
    QVObjectCollection lines;
    lines.AddObject(new PolyLine());
    index.RebuildIndex(&lines, 1);
    EXPECT_FALSE(index.HasBins());
}

TEST(SquareBinIndex, ExtentOfThePointsWhenTheCollectionsIsNotFinite)
{
    // The first object has no extent, so the collection's extent is the
    // union of the others'; an object with a NaN extent makes that union
    // unusable and the points' own extent is taken.
    QVObjectCollection col;
    col.AddObject(new Unmapped());
    AddPoint(col, 1, 1);
    AddPoint(col, 3, 2);
    QVSquareBinIndex index;
    index.RebuildIndex(&col, 1);
    EXPECT_TRUE(index.HasBins());
    EXPECT_EQ(index.getExtent().left, 1.0);
    EXPECT_EQ(index.getExtent().right, 3.0);

    AddPoint(col, std::nan(""), 5);
    index.RebuildIndex(&col, 1);
    ASSERT_TRUE(index.HasBins());
    EXPECT_EQ(index.getExtent().left, 1.0);
    EXPECT_EQ(index.getExtent().top, 2.0);
    auto found = Own(index.SearchNeighbours(2, 1.5, 1, 10, 0, false));
    EXPECT_EQ(Ids(*found), (std::vector<uint64_t>{1, 2}));
}

TEST(SquareBinIndex, ZeroSizeExtentTakesAUnitBin)
{
    QVObjectCollection col;
    AddPoint(col, 5, 5);
    AddPoint(col, 5, 5);
    QVSquareBinIndex index;
    index.RebuildIndex(&col, 0);
    EXPECT_EQ(index.getBinSize(), 1.0);
    EXPECT_EQ(index.getBinColumns(), 1);
    EXPECT_EQ(index.getBinRows(), 1);
    auto found = Own(index.SearchNeighbours(5.5, 5, 1, 1, 0, false));
    EXPECT_EQ(Ids(*found), (std::vector<uint64_t>{0, 1}));
    EXPECT_EQ((*found)[0]->distance, 0.5);
}

TEST(SquareBinIndex, TooManyBinsAreCoarsenedAndStillSearch)
{
    // 1e6 by 1e6 with bins of 1e-3 would be 1e18 bins.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(0, 1e6);
    QVObjectCollection col;
    const auto points = AddRandomPoints(col, rng, 3000, 1e6, 1e6);
    QVSquareBinIndex index;
    index.RebuildIndex(&col, 1e-3);
    ASSERT_TRUE(index.HasBins());
    EXPECT_LE(int64_t(index.getBinColumns()) * index.getBinRows(), QVSquareBinIndex::MaxBins);
    EXPECT_GT(int64_t(index.getBinColumns()) * index.getBinRows(), QVSquareBinIndex::MaxBins / 2);
    for (int q = 0; q < 200; ++q) {
        const double x = u(rng), y = u(rng), radius = 5000.0 * (q % 5);
        auto found = Own(index.SearchNeighbours(x, y, 1, radius, 0, false));
        EXPECT_EQ(Ids(*found), BruteForce(points, x, y, radius)) << q;
    }

    // A long thin extent keeps its bins along the long side.
    QVObjectCollection thin;
    AddPoint(thin, 0, 0);
    AddPoint(thin, 1e6, 1);
    index.RebuildIndex(&thin, 1e-3);
    EXPECT_LE(int64_t(index.getBinColumns()) * index.getBinRows(), QVSquareBinIndex::MaxBins);
    EXPECT_GT(index.getBinColumns(), 1000000);
}

TEST(SquareBinIndex, RadiusSearchEqualsBruteForceInsideAndOutsideTheGrid)
{
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> around(-60, 160), r(0, 30);
    QVObjectCollection col;
    const auto points = AddRandomPoints(col, rng, 2000, 100, 50);
    for (double binRadius : {-1.0, 0.3, 2.0, 7.5, 1000.0}) {
        col.RebuildPointIndex(binRadius);
        for (int q = 0; q < 1500; ++q) {
            // A third of the queries lie outside the extent, some far out.
            double x = around(rng), y = around(rng) * 0.5;
            if (q % 50 == 0)
                x = q % 100 == 0 ? -1e12 : 3e9;
            const double radius = q % 50 == 0 ? 5e12 : r(rng);
            auto found = Own(col.SearchNeighbourPointsIndex(x, y, radius, 0, 1, false));
            ASSERT_NE(found, nullptr);
            ASSERT_EQ(Ids(*found), BruteForce(points, x, y, radius)) << binRadius << " " << x << " " << y;
            for (const QXPointIndex* e : *found)
                EXPECT_DOUBLE_EQ(e->distance, std::hypot(e->point.x - x, e->point.y - y));
        }
    }
}

TEST(SquareBinIndex, RadiusSearchFindsEntriesOnBinBordersJustWithinTheRadius)
{
    // Points on the borders of bins whose size has no exact binary form
    // (and one unit in the last place either side of them), queries on
    // borders and bin centres, radii at the distance of a point and one or
    // two units above it: rounding puts query and point one bin further
    // apart than their distance says, so the rings must reach past it, in
    // the radius mode and in the nearest-within-radius mode.
    {
        // Query just left of the border of bin 22, point just right of the
        // border of bin 33: 11 bins apart, in ring 12.
        QVObjectCollection col;
        AddPoint(col, -0.3, -0.3);
        AddPoint(col, 11.7, 5.7);
        AddPoint(col, 9.599999999999998, 1.8);
        AddPoint(col, 3.0, 1.8);
        col.RebuildPointIndex(0.3);
        auto found = Own(col.SearchNeighbourPointsIndex(6.2999999999999989, 1.8, 3.2999999999999994, 0, 1, false));
        EXPECT_EQ(Ids(*found), (std::vector<uint64_t>{2, 3}));
    }
    std::mt19937_64 rng(5);
    for (double bin : {0.1, 0.3}) {
        for (double left : {-0.3, -12345.678}) {
            QVObjectCollection col;
            std::vector<std::pair<double, double>> points;
            for (int i = 0; i <= 40; ++i) {
                for (int j = 0; j <= 20; ++j) {
                    double x = left + i * bin;
                    if (const auto side = rng() % 3; side != 0)
                        x = std::nextafter(x, side == 1 ? -HUGE_VAL : HUGE_VAL);
                    points.emplace_back(x, left + j * bin);
                    AddPoint(col, x, points.back().second);
                }
            }
            col.RebuildPointIndex(bin);
            for (int q = 0; q < 1500; ++q) {
                const auto& a = points[rng() % points.size()];
                const auto& b = points[rng() % points.size()];
                const double x = a.first + (rng() % 2 ? 0.5 * bin : 0.0), y = a.second;
                const double d = std::hypot(b.first - x, b.second - y);
                for (double radius :
                     {d, std::nextafter(d, HUGE_VAL), std::nextafter(std::nextafter(d, HUGE_VAL), HUGE_VAL)}) {
                    const auto want = BruteForce(points, x, y, radius);
                    auto found = Own(col.SearchNeighbourPointsIndex(x, y, radius, 0, 1, false));
                    ASSERT_EQ(Ids(*found), want) << bin << " " << left << " " << x << " " << y << " " << radius;
                    // The nearest within the radius count their rings alike:
                    // with a limit never reached they are the same entries.
                    auto nearest = Own(col.SearchNeighbourPointsIndex(x, y, radius, int(points.size()), 2, false));
                    ASSERT_EQ(Ids(*nearest), want) << bin << " " << left << " " << x << " " << y << " " << radius;
                }
            }
        }
    }
}

TEST(SquareBinIndex, QueriesThatCannotFindAnythingAnswerEmpty)
{
    QVObjectCollection col;
    AddPoint(col, 0, 0);
    AddPoint(col, 1, 1);
    col.RebuildPointIndex(0.5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int mode : {0, 1, 2}) {
        for (auto [x, y] :
             {std::pair(nan, 0.0), std::pair(0.0, nan), std::pair(HUGE_VAL, 0.0), std::pair(0.0, -HUGE_VAL)}) {
            auto found = Own(col.SearchNeighbourPointsIndex(x, y, 10, 5, mode, false));
            ASSERT_NE(found, nullptr);
            EXPECT_TRUE(found->empty()) << mode;
        }
    }
    for (int mode : {-1, 3, 99}) {
        auto found = Own(col.SearchNeighbourPointsIndex(0, 0, 10, 5, mode, false));
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->empty());
    }
    // A negative or NaN radius holds nothing in the radius modes.
    for (double radius : {-1.0, -HUGE_VAL, nan})
        for (int mode : {1, 2}) {
            auto found = Own(col.SearchNeighbourPointsIndex(0.1, 0.1, radius, 5, mode, false));
            EXPECT_TRUE(found->empty()) << radius;
        }
    // Mode 0 ignores the radius; a limit of 0 or less takes nothing.
    auto nearest = Own(col.SearchNeighbourPointsIndex(0.1, 0.1, -1, 1, 0, false));
    EXPECT_EQ(Ids(*nearest), std::vector<uint64_t>{0});
    auto none = Own(col.SearchNeighbourPointsIndex(0.1, 0.1, 10, 0, 2, false));
    EXPECT_TRUE(none->empty());
    // Far queries in the nearest mode still find the nearest entry.
    auto far = Own(col.SearchNeighbourPointsIndex(1e300, 1e300, 0, 1, 0, false));
    EXPECT_EQ(Ids(*far), std::vector<uint64_t>{1});
    auto farBelow = Own(col.SearchNeighbourPointsIndex(-1e15, 0.2, 0, 1, 0, false));
    EXPECT_EQ(Ids(*farBelow), std::vector<uint64_t>{0});
}

TEST(SquareBinIndex, NearestModesSearchOneRingPastTheLimit)
{
    // Unit bins from (0, 0); the query sits near the lower left corner of
    // bin (5, 5).
    QVObjectCollection col;
    AddPoint(col, 0, 0);
    AddPoint(col, 10, 10);
    AddPoint(col, 5.99, 5.99); // 2: ring 0, at 1.386
    AddPoint(col, 5.98, 5.99); // 3: ring 0, at 1.379
    AddPoint(col, 4.99, 4.99); // 4: ring 1, at 0.028
    AddPoint(col, 3.99, 5.01); // 5: ring 2, at 1.02
    col.RebuildPointIndex(1);
    const double x = 5.01, y = 5.01;

    // The limit of 2 is reached in ring 0, so ring 1 is the last searched:
    // entry 5 in ring 2 is missed although it is nearer than entry 3. The
    // limit was exceeded, so the answer is sorted.
    auto two = Own(col.SearchNeighbourPointsIndex(x, y, 0, 2, 0, false));
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[0]->id.objectID, 4u);
    EXPECT_EQ((*two)[1]->id.objectID, 3u);
    EXPECT_NEAR((*two)[0]->distance, std::hypot(0.02, 0.02), 1e-12);

    // A limit of 3 is reached in ring 1: ring 2 is searched as well.
    auto three = Own(col.SearchNeighbourPointsIndex(x, y, 0, 3, 0, false));
    ASSERT_EQ(three->size(), 3u);
    EXPECT_EQ((*three)[0]->id.objectID, 4u);
    EXPECT_EQ((*three)[1]->id.objectID, 5u);
    EXPECT_EQ((*three)[2]->id.objectID, 3u);

    // Never exceeded: the entries stay in the order they were visited
    // (ring 0 in placement order, then ring 1, ...).
    auto all = Own(col.SearchNeighbourPointsIndex(x, y, 0, 10, 0, false));
    ASSERT_EQ(all->size(), 6u);
    EXPECT_EQ((*all)[0]->id.objectID, 2u);
    EXPECT_EQ((*all)[1]->id.objectID, 3u);
    EXPECT_EQ((*all)[2]->id.objectID, 4u);

    // Mode 2 keeps to the radius.
    auto inRadius = Own(col.SearchNeighbourPointsIndex(x, y, 1.1, 10, 2, false));
    EXPECT_EQ(Ids(*inRadius), (std::vector<uint64_t>{4, 5}));
}

TEST(SquareBinIndex, NearestInRadiusTakesTheLimitOrAllWithinTheRadius)
{
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(0, 50);
    QVObjectCollection col;
    const auto points = AddRandomPoints(col, rng, 800, 50, 50);
    col.RebuildPointIndex(1.5);
    for (int q = 0; q < 400; ++q) {
        const double x = u(rng) * 1.2 - 5, y = u(rng), radius = u(rng) / 5;
        const int limit = 1 + q % 7;
        const auto within = BruteForce(points, x, y, radius);
        auto found = Own(col.SearchNeighbourPointsIndex(x, y, radius, limit, 2, false));
        ASSERT_EQ(found->size(), std::min(within.size(), size_t(limit)));
        for (uint64_t id : Ids(*found))
            EXPECT_TRUE(std::binary_search(within.begin(), within.end(), id));
        if (within.size() <= size_t(limit)) {
            EXPECT_EQ(Ids(*found), within);
        }
    }
}

TEST(SquareBinIndex, AnsweredEntriesSurviveLaterPlacements)
{
    QVObjectCollection col;
    AddPoint(col, 0, 0);
    AddPoint(col, 2, 2);
    QVSquareBinIndex index;
    index.RebuildIndex(&col, 1);
    auto before = Own(index.SearchNeighbours(0.1, 0.1, 1, 0.5, 0, false));
    ASSERT_EQ(before->size(), 1u);
    const QXPointIndex* kept = (*before)[0];
    // Many more entries in the same bin and elsewhere.
    for (int i = 0; i < 5000; ++i) {
        QXPointIndex entry;
        entry.id.objectID = uint64_t(100 + i);
        entry.point = LocatorZ(0.001 * (i % 1000), 0.002 * (i % 500), 0);
        index.addIDtoBin(&entry);
    }
    EXPECT_EQ(kept->id.objectID, 0u);
    EXPECT_EQ(kept->point.x, 0.0);
    auto after = Own(index.SearchNeighbours(0.1, 0.1, 1, 2, 0, false));
    EXPECT_EQ(after->size(), 5001u);
    EXPECT_EQ(std::count(after->begin(), after->end(), kept), 1);

    // Entries outside the grid or not numbers are ignored.
    QXPointIndex outside;
    outside.point = LocatorZ(-0.5, 0, 0);
    index.addIDtoBin(&outside);
    outside.point = LocatorZ(std::nan(""), 0, 0);
    index.addIDtoBin(&outside);
    index.addIDtoBin(nullptr);
    auto wide = Own(index.SearchNeighbours(1, 1, 1, 100, 0, false));
    EXPECT_EQ(wide->size(), 5002u);
}

TEST(SquareBinIndex, CollectionsIndexIsASnapshotUntilRebuilt)
{
    // The index holds copies of the points' locations and identifiers, so
    // that searches after edits answer what was there when it was built and
    // never read an object; answers stay readable until the next rebuild.
    QVObjectCollection col;
    AddPoint(col, 0, 0);
    AddPoint(col, 1, 0);
    AddPoint(col, 0, 1);
    col.RebuildPointIndex(1);
    auto before = Own(col.SearchNeighbourPointsIndex(0, 0, 5, 0, 1, false));
    ASSERT_EQ(Ids(*before), (std::vector<uint64_t>{0, 1, 2}));

    col.DeleteObject(0);
    auto* moved = new Point(50, 50);
    moved->putObjectID(7);
    col.ExchangeObject(0, moved);
    AddPoint(col, 0.5, 0.5);
    std::vector<std::unique_ptr<BaseObject>> gone;
    for (int i = 0; i < col.GetCount(); ++i)
        gone.emplace_back(col.GetObject(i));
    col.ClearPtr();
    gone.clear(); // every object the index was built from is deleted

    auto after = Own(col.SearchNeighbourPointsIndex(0, 0, 5, 0, 1, false));
    EXPECT_EQ(Ids(*after), (std::vector<uint64_t>{0, 1, 2}));
    auto nearest = Own(col.SearchNeighbourPointsIndex(0.9, 0.1, 0, 1, 0, false));
    ASSERT_EQ(nearest->size(), 1u);
    EXPECT_EQ((*nearest)[0]->id.objectID, 1u);
    EXPECT_EQ(Ids(*before), (std::vector<uint64_t>{0, 1, 2}));
    EXPECT_EQ((*before)[0]->point.y + (*before)[1]->point.y + (*before)[2]->point.y, 1.0);

    // A rebuild takes the collection as it is now.
    before.reset();
    after.reset();
    nearest.reset();
    AddPoint(col, 3, 3);
    col.RebuildPointIndex(1);
    auto rebuilt = Own(col.SearchNeighbourPointsIndex(0, 0, 5, 0, 1, false));
    EXPECT_EQ(Ids(*rebuilt), (std::vector<uint64_t>{0}));
    EXPECT_EQ((*rebuilt)[0]->point.x, 3.0);
}

TEST(SquareBinIndex, EntriesCarryTheObjectsAddress)
{
    QVObjectCollection col;
    auto* p = new PointZ(1, 2, 7.5);
    p->putLayerID(3);
    p->putMapID(4);
    p->putCollectID(5);
    p->putObjectID(6);
    p->putSubID(7);
    col.AddObject(p);
    col.AddObject(new PolyLine()); // not a point: not placed
    col.RebuildPointIndex(1);
    auto found = Own(col.SearchNeighbourPointsIndex(1, 2, 0, 10, 0, false));
    ASSERT_EQ(found->size(), 1u);
    const QXPointIndex& e = *(*found)[0];
    EXPECT_EQ(e.id.layerID, 3);
    EXPECT_EQ(e.id.mapID, 4);
    EXPECT_EQ(e.id.collectID, 5);
    EXPECT_EQ(e.id.objectID, 6u);
    EXPECT_EQ(e.id.subID, 7u);
    EXPECT_EQ(e.point.z, 7.5);
    EXPECT_EQ(e.distance, 0.0);
}

TEST(SquareBinIndex, ClearSearchReleasesAndNullsThePointer)
{
    std::vector<QXPointIndex*>* search = new std::vector<QXPointIndex*>();
    QVSquareBinIndex::ClearSearch(&search);
    EXPECT_EQ(search, nullptr);
    QVSquareBinIndex::ClearSearch(&search);
    EXPECT_EQ(search, nullptr);
    QVSquareBinIndex::ClearSearch(nullptr);

    QVObjectCollection col;
    AddPoint(col, 0, 0);
    EXPECT_EQ(col.SearchNeighbourPointsIndex(0, 0, 1, 1, 1, false), nullptr);
    col.RebuildPointIndex(1);
    search = col.SearchNeighbourPointsIndex(0, 0, 1, 1, 1, false);
    ASSERT_NE(search, nullptr);
    QVObjectCollection::ClearSearch(&search);
    EXPECT_EQ(search, nullptr);
    col.ClearPointIndex();
    EXPECT_EQ(col.SearchNeighbourPointsIndex(0, 0, 1, 1, 1, false), nullptr);
}

} // namespace
