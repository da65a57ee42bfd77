// Helpers of the net and cover tests: the invariants every edit keeps, and
// small builders.
#pragma once

#include "topology/nets/Cover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace testing_support {

using namespace Quorvane::Telvix::Core::Strakon;

// Every arc's ends name nodes; every node's arc list holds exactly the arcs
// that end there (a loop twice); with extents, the net's extent covers every
// node and arc.
inline ::testing::AssertionResult Consistent(const Net& net, bool extents = true)
{
    std::vector<std::vector<int32_t>> expected(size_t(net.GetNodesCount()));
    const Box2D& box = net.getExtent();
    for (int32_t a = 0; a < net.GetArcsCount(); ++a) {
        const Arc* arc = net.GetArc(a);
        if (!arc)
            return ::testing::AssertionFailure() << "arc " << a << " is null";
        const int32_t f = arc->getFirstNodeIndex(), l = arc->getLastNodeIndex();
        if (!net.GetNode(f) || !net.GetNode(l))
            return ::testing::AssertionFailure() << "arc " << a << " joins " << f << " and " << l;
        expected[size_t(f)].push_back(a);
        expected[size_t(l)].push_back(a);
        const Box2D& e = arc->getExtent();
        if (extents && (e.left < box.left || e.right > box.right || e.bottom < box.bottom || e.top > box.top))
            return ::testing::AssertionFailure() << "arc " << a << " lies outside the net's extent";
    }
    for (int32_t n = 0; n < net.GetNodesCount(); ++n) {
        std::vector<int32_t> listed = net.GetNode(n)->getArcs();
        std::sort(listed.begin(), listed.end());
        std::sort(expected[size_t(n)].begin(), expected[size_t(n)].end());
        if (listed != expected[size_t(n)])
            return ::testing::AssertionFailure() << "node " << n << " lists other arcs than end there";
        if (extents && !box.PtIn2DBox(&net.GetNode(n)->getLocation()))
            return ::testing::AssertionFailure() << "node " << n << " lies outside the net's extent";
    }
    return ::testing::AssertionSuccess();
}

// Besides the net's invariants: every polygon's list names arcs of the
// cover, and every arc with a polygon on a side is in that polygon's list.
inline ::testing::AssertionResult Consistent(const Cover& cover)
{
    if (auto net = Consistent(static_cast<const Net&>(cover)); !net)
        return net;
    for (int32_t p = 0; p < cover.GetPolygonsCount(); ++p)
        for (int32_t arc : cover.GetPolygon(p)->getArcs())
            if (!cover.GetArc(arc))
                return ::testing::AssertionFailure() << "polygon " << p << " lists arc " << arc;
    for (int32_t a = 0; a < cover.GetArcsCount(); ++a) {
        for (int32_t side : {cover.GetArc(a)->getLeftPolygonIndex(), cover.GetArc(a)->getRightPolygonIndex()}) {
            if (side < 0)
                continue;
            const Polygon* polygon = cover.GetPolygon(side);
            if (!polygon || std::count(polygon->getArcs().begin(), polygon->getArcs().end(), a) == 0)
                return ::testing::AssertionFailure() << "arc " << a << " names polygon " << side << " on a side";
        }
    }
    return ::testing::AssertionSuccess();
}

inline LocatorZArray Vertices(std::initializer_list<LocatorZ> points)
{
    LocatorZArray array;
    for (const LocatorZ& p : points)
        array.Add(p);
    return array;
}

} // namespace testing_support
