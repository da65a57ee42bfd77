// The index behind the `control` searches: its table on its own (collisions,
// removal with renumbering), and the searches of nets checked against a
// plain first-match scan through long runs of random edits, including moves
// of nodes through the pointers the net hands out and reprojections that
// move every node at once.
#include "tests/ScriptedConverter.h"
#include "tests/topology/nets/NetTestSupport.h"
#include "topology/nets/ElementIndex.h"
#include "topology/nets/Graph3D.h"
#include "topology/nets/Net.h"
#include "topology/nets/Net3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Consistent;
using testing_support::SwappingConverter;

TEST(ElementIndex, CollisionsRemovalAndRenumbering)
{
    ElementIndex index;
    EXPECT_FALSE(index.Built());
    EXPECT_EQ(index.Lowest(5, [](int32_t) { return true; }), -1);
    index.Start(0);
    // Positions 0..99 under ten hashes: long probe runs that wrap the table.
    for (int32_t i = 0; i < 100; ++i)
        index.Insert(uint32_t(i % 10) * 0x10000001u, i);
    EXPECT_EQ(index.Count(), 100u);
    auto under = [&](uint32_t hash) {
        std::vector<int32_t> found;
        for (int32_t from = -1;;) {
            const int32_t next = index.Lowest(hash, [&](int32_t i) { return i > from; });
            if (next < 0)
                return found;
            found.push_back(from = next);
        }
    };
    EXPECT_EQ(under(3 * 0x10000001u), (std::vector<int32_t>{3, 13, 23, 33, 43, 53, 63, 73, 83, 93}));
    EXPECT_EQ(index.Lowest(3 * 0x10000001u, [](int32_t i) { return i > 50; }), 53);

    // Removing 13 moves every higher position down by one.
    index.RemoveAndRenumber(3 * 0x10000001u, 13);
    EXPECT_EQ(index.Count(), 99u);
    EXPECT_EQ(under(3 * 0x10000001u), (std::vector<int32_t>{3, 22, 32, 42, 52, 62, 72, 82, 92}));
    EXPECT_EQ(under(4 * 0x10000001u), (std::vector<int32_t>{4, 13, 23, 33, 43, 53, 63, 73, 83, 93}));
    index.Erase(4 * 0x10000001u, 43);
    index.Erase(4 * 0x10000001u, 44); // not there: nothing
    EXPECT_EQ(under(4 * 0x10000001u), (std::vector<int32_t>{4, 13, 23, 33, 53, 63, 73, 83, 93}));
    for (uint32_t h = 0; h < 10; ++h)
        EXPECT_EQ(under(h * 0x10000001u).size(), h == 3 || h == 4 ? 9u : 10u);
    index.Drop();
    EXPECT_FALSE(index.Built());
    EXPECT_EQ(index.Count(), 0u);
}

TEST(ElementIndex, RenumberingFindsAPositionUnderAnotherHash)
{
    ElementIndex index;
    index.Start(0);
    index.Insert(1, 0);
    index.Insert(2, 1);
    index.Insert(3, 2);
    index.RemoveAndRenumber(99, 1); // filed under 2, not 99
    const auto all = [](int32_t) { return true; };
    EXPECT_EQ(index.Count(), 2u);
    EXPECT_EQ(index.Lowest(1, all), 0);
    EXPECT_EQ(index.Lowest(2, all), -1);
    EXPECT_EQ(index.Lowest(3, all), 1);
    index.RemoveAndRenumber(5, 7); // nowhere: only the renumbering
    EXPECT_EQ(index.Count(), 2u);
    EXPECT_EQ(index.Lowest(3, all), 1);
}

TEST(ElementIndex, HashesFoldSignedZeroAndNaN)
{
    const double nan1 = std::nan(""), nan2 = -std::nan("7");
    EXPECT_EQ(LocationHash(LocatorZ(-0.0, 0.0, -0.0)), LocationHash(LocatorZ(0.0, -0.0, 0.0)));
    EXPECT_EQ(LocationHash(LocatorZ(nan1, 1, 2)), LocationHash(LocatorZ(nan2, 1, 2)));
    EXPECT_NE(LocationHash(LocatorZ(1, 2, 3)), LocationHash(LocatorZ(1, 3, 2)));
    EXPECT_EQ(NodePairHash(4, 9), NodePairHash(9, 4));
    EXPECT_NE(NodePairHash(4, 9), NodePairHash(4, 10));
}

// Node locations come out read-only, so reading them keeps the searches'
// indices built: a node moves through ChangeNodeLocation (the index follows)
// or through a writable node (the index is dropped).
template <class C>
constexpr bool kLocationsReadOnly =
    std::is_same_v<decltype(std::declval<C&>().GetNodeLocation(0)), const LocatorZ*> &&
    std::is_same_v<decltype(std::declval<C&>().GetFirstNodeLocation(0)), const LocatorZ*> &&
    std::is_same_v<decltype(std::declval<C&>().GetLastNodeLocation(0)), const LocatorZ*>;
static_assert(kLocationsReadOnly<Net> && kLocationsReadOnly<Cover> && kLocationsReadOnly<Net3D> &&
              kLocationsReadOnly<Graph3D>);

TEST(ControlIndex, ReadingLocationsKeepsTheSearchesTrue)
{
    Net net;
    EXPECT_EQ(net.AddNode(LocatorZ(1, 2, 3), true), 0);
    EXPECT_EQ(net.AddNode(LocatorZ(4, 5, 6), true), 1);
    EXPECT_EQ(net.GetNodeLocation(1)->x, 4.0);
    net.ChangeNodeLocation(0, 4.0, 5.0, 6.0);
    EXPECT_EQ(net.AddNode(LocatorZ(4, 5, 6), true), 0); // the lower of two equal nodes
    EXPECT_EQ(net.AddNode(LocatorZ(1, 2, 3), true), 2); // no longer there
    net.GetNode(2)->SetLocation(7, 8, 9);
    EXPECT_EQ(net.AddNode(LocatorZ(7, 8, 9), true), 2);
    EXPECT_EQ(net.GetNodesCount(), 3);
}

TEST(ControlIndex, ANodeMovedBehindTheIndexIsNotFiledTwice)
{
    // A node the caller handed in and still holds, moved through its own
    // pointer after a search filed it: the next move finds it under no
    // location, and deleting it afterwards leaves no entry behind.
    Net net;
    net.AddNode(LocatorZ(0, 0, 0), false);
    auto* held = new Node();
    held->putLocation(LocatorZ(1, 1, 1));
    EXPECT_EQ(net.AddNode(held, false), 1);
    EXPECT_EQ(net.AddNode(LocatorZ(0, 0, 0), true), 0); // files both nodes
    held->SetLocation(2, 2, 2);
    net.ChangeNodeLocation(1, 3.0, 3.0, 3.0);
    net.DeleteNode(1);
    ASSERT_EQ(net.GetNodesCount(), 1);
    EXPECT_EQ(net.AddNode(LocatorZ(1, 1, 1), true), 1); // a new node, as a scan answers
    EXPECT_EQ(net.AddNode(LocatorZ(3, 3, 3), true), 2);
    EXPECT_EQ(net.AddNode(LocatorZ(1, 1, 1), true), 1);
}

namespace {

bool SameBytes(const LocatorZ& a, const LocatorZ& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The searches as a plain scan: the first node equal under the form.
int32_t ScanNodes(const Net& net, const LocatorZ& at, bool bytes)
{
    for (int32_t i = 0; i < net.GetNodesCount(); ++i) {
        const LocatorZ& l = net.GetNode(i)->getLocation();
        if (bytes ? SameBytes(l, at) : (l.x == at.x && l.y == at.y && l.z == at.z))
            return i;
    }
    return -1;
}

int32_t ScanArcs(const Net& net, int32_t first, int32_t last)
{
    for (int32_t i = 0; i < net.GetArcsCount(); ++i) {
        const int32_t f = net.GetFirstNodeIndex(i), l = net.GetLastNodeIndex(i);
        if ((f == first && l == last) || (f == last && l == first))
            return i;
    }
    return -1;
}

} // namespace

// Locations from a small grid with signed zeros and a NaN among them, so
// that searches hit often and both equality forms disagree now and then.
TEST(ControlIndex, SearchesAnswerWhatAScanAnswers)
{
    std::mt19937_64 rng(20260317);
    const double values[] = {0.0, -0.0, 1.0, 2.0, std::nan("")};
    auto pick = [&] { return values[rng() % std::size(values)]; };
    auto location = [&] { return LocatorZ(pick(), pick(), rng() % 4 == 0 ? pick() : 0.0); };

    Net net;
    SwappingConverter swapping;
    for (int step = 0; step < 6000; ++step) {
        const int op = int(rng() % 13);
        const int32_t nodes = net.GetNodesCount(), arcs = net.GetArcsCount();
        const LocatorZ at = location();
        switch (op) {
        case 0:
        case 1: {
            const int32_t expected = ScanNodes(net, at, true);
            const int32_t got = net.AddNode(at, true);
            ASSERT_EQ(got, expected >= 0 ? expected : nodes) << "step " << step;
            break;
        }
        case 2: {
            const int32_t expected = ScanNodes(net, at, false);
            const int32_t got = net.AddNode(at.x, at.y, at.z, true);
            ASSERT_EQ(got, expected >= 0 ? expected : nodes) << "step " << step;
            break;
        }
        case 3: {
            // Both ends are searched before either is added.
            LocatorZArray list;
            list.Add(at);
            list.Add(location());
            const int32_t first = ScanNodes(net, list[0], true), last = ScanNodes(net, list[1], true);
            const int32_t arc = net.AddArc(list, true);
            ASSERT_EQ(std::as_const(net).GetFirstNodeIndex(arc), first >= 0 ? first : nodes) << "step " << step;
            ASSERT_EQ(net.GetLastNodeIndex(arc), last >= 0 ? last : nodes + (first >= 0 ? 0 : 1));
            break;
        }
        case 4:
            if (nodes > 0) {
                const int32_t f = int32_t(rng() % uint32_t(nodes)), l = int32_t(rng() % uint32_t(nodes));
                const int32_t expected = ScanArcs(net, f, l);
                ASSERT_EQ(net.AddArc(f, l, true), expected >= 0 ? expected : arcs) << "step " << step;
            }
            break;
        case 5:
            if (nodes > 0) // moved through the pointer the net hands out
                net.GetNode(int32_t(rng() % uint32_t(nodes)))->putLocation(at);
            break;
        case 6:
            if (nodes > 0)
                net.ChangeNodeLocation(int32_t(rng() % uint32_t(nodes)), at);
            break;
        case 7:
        case 8:
            if (nodes > 0)
                net.DeleteNode(int32_t(rng() % uint32_t(nodes)));
            break;
        case 9:
            if (arcs > 0)
                net.InsertNode(int32_t(rng() % uint32_t(arcs)), at);
            break;
        case 10:
            if (arcs > 1)
                net.MergeArcs(int32_t(rng() % uint32_t(arcs)), int32_t(rng() % uint32_t(arcs)));
            break;
        case 11:
            if (arcs > 0) { // an arc's nodes changed through the pointer
                const int32_t index = int32_t(rng() % uint32_t(arcs));
                Arc* arc = net.GetArc(index);
                arc->SetNodes(int32_t(rng() % uint32_t(nodes)), arc->getLastNodeIndex(), net.GetNodes(), index);
            }
            break;
        case 12:
            ASSERT_EQ(net.Reproject(&swapping), nodes > 0 ? ConversionSuccess : ConversionNoVertices);
            break;
        }
        // Moves through pointers leave the extent behind: the lists only.
        if (step % 500 == 0) {
            ASSERT_TRUE(Consistent(net, false)) << "step " << step;
        }
    }
    EXPECT_GT(net.GetNodesCount(), 0);
}
