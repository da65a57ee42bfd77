#include "foundation/SimpleIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

QXBox Extent(double left, double bottom, double right, double top) { return QXBox(left, bottom, right, top, 0, 0); }

std::vector<int> Search(const SimpleIndex& index, double x, double y, double d)
{
    std::vector<int>* blocks = nullptr;
    index.SearchBlocks(x, y, d, blocks);
    std::vector<int> out = *blocks;
    SimpleIndex::ClearBlocks(blocks);
    EXPECT_EQ(blocks, nullptr);
    return out;
}

// The block a single identifier was filed in.
int BlockOf(const SimpleIndex& index, uint64_t id)
{
    for (int b = 0; b < index.GetCountBlock(); ++b)
        for (int i = 0; i < index.GetCountID(b); ++i)
            if (index.GetID(b, i) == id)
                return b;
    return -1;
}

} // namespace

TEST(SimpleIndex, InitByCellSize)
{
    SimpleIndex index;
    QXBox box = Extent(0, 0, 100, 100);
    ASSERT_TRUE(index.Init(&box, 10.0));
    EXPECT_EQ(index.GetCountBlock(), 100);
    index.Add(1, 5, 5);
    index.Add(2, 0, 0);
    index.Add(3, 99, 99);
    index.Add(4, -50, 500); // outside: clamped to the edge blocks
    EXPECT_EQ(BlockOf(index, 1), 11);
    EXPECT_EQ(BlockOf(index, 2), 0);
    EXPECT_EQ(BlockOf(index, 3), 99);
    EXPECT_EQ(BlockOf(index, 4), 90);
    EXPECT_EQ(Search(index, 5, 5, 3), (std::vector<int>{0, 1, 10, 11}));

    // A very wide extent is cut into no more than 1000 columns.
    QXBox wide = Extent(0, 0, 1000000, 10);
    ASSERT_TRUE(index.Init(&wide, 1.0));
    EXPECT_EQ(index.GetCountBlock(), 1000);
    index.Add(7, 999999, 5);
    index.Add(8, 1e300, -1e300);
    EXPECT_EQ(BlockOf(index, 7), 999);
    EXPECT_EQ(BlockOf(index, 8), 999); // far beyond the right edge, not wrapped to the left
    EXPECT_EQ(index.GetCountID(0), 0); // the first Init's blocks are gone

    // The grid is centred on the extent: 25 wide in cells of 10 gives 3
    // columns from -2.5 to 27.5.
    QXBox odd = Extent(0, 0, 25, 10);
    ASSERT_TRUE(index.Init(&odd, 10.0));
    EXPECT_EQ(index.GetCountBlock(), 3);
    index.Add(9, -2.5, 5);  // left edge: column 0
    index.Add(10, 7.6, 5);  // ceil(10.1 / 10) = 2
    EXPECT_EQ(BlockOf(index, 9), 0);
    EXPECT_EQ(BlockOf(index, 10), 2);
}

TEST(SimpleIndex, InitByCounts)
{
    SimpleIndex index;
    QXBox box = Extent(0, 0, 100, 50);
    ASSERT_TRUE(index.Init(&box, 1000, 10));
    EXPECT_EQ(index.GetCountBlock(), 100);
    ASSERT_TRUE(index.Init(&box, 1001, 10));
    EXPECT_EQ(index.GetCountBlock(), 121);
    // Cells are width / 11 by height / 11: (99.9, 49.9) is in the last block.
    index.Add(5, 99.9, 49.9);
    EXPECT_EQ(BlockOf(index, 5), 120);
}

TEST(SimpleIndex, RefusedInitsLeaveNoGrid)
{
    SimpleIndex index;
    QXBox box = Extent(0, 0, 100, 100);
    QXBox flat = Extent(0, 5, 100, 5);
    QXBox narrow = Extent(3, 0, 3, 100);
    QXBox empty; // left and bottom at +DBL_MAX
    QXBox infinite = Extent(-DBL_MAX, -DBL_MAX, DBL_MAX, DBL_MAX);
    EXPECT_FALSE(index.Init(&box, 0.0));
    EXPECT_FALSE(index.Init(&box, -1.0));
    EXPECT_FALSE(index.Init(&box, std::nan("")));
    EXPECT_FALSE(index.Init(nullptr, 1.0));
    EXPECT_FALSE(index.Init(&flat, 1000, 10));
    EXPECT_FALSE(index.Init(&box, 1000, 0));
    EXPECT_FALSE(index.Init(&box, 0, 10));
    EXPECT_FALSE(index.Init(&box, -5, 10));
    EXPECT_FALSE(index.Init(&flat, 1.0));
    EXPECT_FALSE(index.Init(&narrow, 1.0));
    EXPECT_FALSE(index.Init(&empty, 1.0));
    EXPECT_FALSE(index.Init(&infinite, 1.0));
    EXPECT_FALSE(index.Init(&box, INT32_MAX, 1)); // more blocks than 32-bit numbers
    EXPECT_EQ(index.GetCountBlock(), 0);
    // Nothing can be filed or found in an index without a grid.
    index.Add(1, 5, 5);
    EXPECT_TRUE(Search(index, 5, 5, 10).empty());

    // A refused cell size changes nothing of a working index.
    ASSERT_TRUE(index.Init(&box, 10.0));
    EXPECT_FALSE(index.Init(&box, 0.0));
    EXPECT_EQ(index.GetCountBlock(), 100);
}

TEST(SimpleIndex, AccessorsOutOfRange)
{
    SimpleIndex index;
    QXBox box = Extent(0, 0, 10, 10);
    ASSERT_TRUE(index.Init(&box, 5.0));
    index.Add(42, 1, 1);
    int b = BlockOf(index, 42);
    EXPECT_EQ(index.GetID(b, 0), 42u);
    EXPECT_EQ(index.GetID(b, 1), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(index.GetID(-1, 0), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(index.GetID(4, 0), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(index.GetCountID(-1), 0);
    EXPECT_EQ(index.GetCountID(4), 0);

    // A given list is emptied first; copies own their blocks.
    std::vector<int>* list = new std::vector<int>{7, 7, 7};
    index.SearchBlocks(1, 1, 0.1, list);
    EXPECT_EQ(std::count(list->begin(), list->end(), 7), 0);
    SimpleIndex::ClearBlocks(list);
    SimpleIndex copy(index);
    index.Add(43, 1, 1);
    EXPECT_EQ(copy.GetCountID(b), 1);
    EXPECT_EQ(index.GetCountID(b), 2);
}

TEST(SimpleIndex, SearchFindsWhatTheTwoMappingsFileDifferently)
{
    // Filing rounds up and the nearest-block search rounds to nearest: the
    // candidate at x = 22 is filed in column 3, which the search around
    // x = 14 with distance 8 must list.
    SimpleIndex index;
    QXBox box = Extent(0, 0, 100, 100);
    ASSERT_TRUE(index.Init(&box, 10.0));
    index.Add(1, 22, 50);
    auto blocks = Search(index, 14, 50, 8);
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), BlockOf(index, 1)), blocks.end());
}

TEST(SimpleIndex, EveryCandidateWithinTheDistanceIsInAListedBlock)
{
    std::mt19937_64 draw(20240601);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 40; ++round) {
        const double left = (unit(draw) - 0.5) * 1000, bottom = (unit(draw) - 0.5) * 1000;
        const double width = 1 + unit(draw) * 500, height = 1 + unit(draw) * 500;
        QXBox box = Extent(left, bottom, left + width, bottom + height);
        SimpleIndex index;
        if (round % 2)
            ASSERT_TRUE(index.Init(&box, 0.5 + unit(draw) * 40));
        else
            ASSERT_TRUE(index.Init(&box, 200 + int(unit(draw) * 3000), 1 + int(unit(draw) * 20)));
        // Points also a little outside the extent, some on exact grid lines.
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < 200; ++i) {
            double x = left - 0.1 * width + unit(draw) * 1.2 * width;
            double y = bottom - 0.1 * height + unit(draw) * 1.2 * height;
            if (i % 10 == 0) {
                x = std::round(x);
                y = std::round(y);
            }
            points.emplace_back(x, y);
            index.Add(uint64_t(i), x, y);
        }
        std::vector<int> home(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            home[i] = BlockOf(index, i);
        for (int q = 0; q < 100; ++q) {
            const double x = left - 0.2 * width + unit(draw) * 1.4 * width;
            const double y = bottom - 0.2 * height + unit(draw) * 1.4 * height;
            const double d = unit(draw) * 0.3 * std::max(width, height);
            auto blocks = Search(index, x, y, d);
            ASSERT_TRUE(std::is_sorted(blocks.begin(), blocks.end()));
            for (size_t i = 0; i < points.size(); ++i) {
                if (std::hypot(points[i].first - x, points[i].second - y) > d)
                    continue;
                ASSERT_TRUE(std::binary_search(blocks.begin(), blocks.end(), home[i]))
                    << "round " << round << " query (" << x << ", " << y << ") d " << d << " point ("
                    << points[i].first << ", " << points[i].second << ")";
            }
        }
    }
}
