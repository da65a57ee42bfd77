#include "examples/tour/tour.h"
#include "objects/MultiPoint.h"
#include "objects/QVObjectCollection.h"
#include "platform/File.h"
#include "topology/nets/Graph3D.h"
#include "topology/nets/Net3D.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// A pipe through the given points, its ends shared with pipes already laid.
int32_t Lay(Net3D& net, std::initializer_list<LocatorZ> points)
{
    LocatorZArray list;
    for (const LocatorZ& p : points)
        list.Add(p);
    return net.AddArc(list, true);
}

} // namespace

TOUR_STEP("43 net3d", "a riser and two floors of pipes as a 3-D net, edited and stored; a graph searched")
{
    // A riser climbs 6 m from the basement to the second floor; one pipe
    // runs along each floor from the riser, the upper one bending round a
    // column.
    Net3D net;
    const int32_t lower = Lay(net, {LocatorZ(0, 0, 0), LocatorZ(0, 0, 3)});
    const int32_t upper = Lay(net, {LocatorZ(0, 0, 3), LocatorZ(0, 0, 6)});
    const int32_t first = Lay(net, {LocatorZ(0, 0, 3), LocatorZ(12, 0, 3), LocatorZ(12, 5, 3)});
    const int32_t second = Lay(net, {LocatorZ(0, 0, 6), LocatorZ(4, 3, 6), LocatorZ(8, 0, 6)});
    const Arc3D& bend = *std::as_const(net).GetArc(second);
    tour::say("net: %d nodes, %d pipes; the riser is %.1f m long and %.1f m in plan; the bent pipe %.1f m",
              net.GetNodesCount(), net.GetArcsCount(),
              net.GetArc(lower)->GetLength(net.GetFirstNode(lower), net.GetLastNode(lower)) +
                  net.GetArc(upper)->GetLength(net.GetFirstNode(upper), net.GetLastNode(upper)),
              net.GetArc(lower)->GetLength2D(net.GetFirstNode(lower), net.GetLastNode(lower)),
              bend.GetLength(net.GetFirstNodeLocation(second), net.GetLastNodeLocation(second)));
    const QXBox& extent = net.getExtent();
    tour::say("extent: x %.0f..%.0f, y %.0f..%.0f, heights %.0f..%.0f", extent.left, extent.right, extent.bottom,
              extent.top, extent.zMin, extent.zMax);
    if (extent.zMax != 6.0 || net.GetNodesCount() != 5)
        tour::fail("the net does not span the floors");

    // A branch grows from the dead end of the first floor's pipe; the
    // pipes are drawn as dashed lines of width 2.
    const int32_t deadEnd = net.GetLastNodeIndex(first);
    const int32_t tap = net.InsertExtraNode(deadEnd, 12.0, 9.0, 3.0);
    if (tap < 0 || net.InsertExtraNode(net.GetFirstNodeIndex(first), 1.0, 1.0, 1.0) != -1)
        tour::fail("only a dangling end grows");
    net.SetArcShapes(QVSystem::Shape(2), 2.0f);
    QVSystem::Shape shape = QVSystem::ShapeNone;
    float size = 0.0f;
    net.GetFirstArcShape(shape, size);
    tour::say("a tap at node %d; every pipe drawn with shape %d, size %.1f", tap, int(shape), double(size));

    // The riser's middle node joins three pipes: deleting it changes
    // nothing. Its top joins two: deleting it bridges them by one straight
    // pipe from the middle node up to the end of the second floor's pipe.
    net.DeleteNode(net.GetLastNodeIndex(lower));
    if (net.GetNodesCount() != 6)
        tour::fail("a node of three pipes was deleted");
    net.DeleteNode(net.GetLastNodeIndex(upper));
    const int32_t bridge = net.GetArcsCount() - 1;
    tour::say("top of the riser removed: %d nodes, %d pipes; the bridge climbs %.1f m over %.1f m of plan",
              net.GetNodesCount(), net.GetArcsCount(),
              net.GetLastNodeLocation(bridge)->z - net.GetFirstNodeLocation(bridge)->z,
              net.GetArc(bridge)->GetLength2D(net.GetFirstNode(bridge), net.GetLastNode(bridge)));
    const QXBox all(-100, -100, 100, 100, 0, 0);
    std::unique_ptr<QVObjectCollection> view(net.GetGeoCloneForMapView(&all, nullptr, 0));
    tour::say("map view: %d lines", view ? view->GetCount() : 0);

    // The net stores nothing itself: its caller stores the elements one by
    // one, in the records of the 2-D net's nodes and arcs.
    const int64_t key = QVSystem::MakeRandomKey();
    CMemFile file;
    uint32_t bytes = 0;
    for (int32_t n = 0; n < net.GetNodesCount(); ++n)
        bytes += net.GetNode(n)->Save(&file, key, false);
    for (int32_t a = 0; a < net.GetArcsCount(); ++a)
        bytes += net.GetArc(a)->Save(&file, key, false);
    if (bytes != file.GetLength() || net.Save(&file, key, false) != 0)
        tour::fail("the records do not add up");
    tour::say("stored: %d nodes of 24 bytes and %d pipes of 4 + 24 bytes per bend, %u bytes in all",
              net.GetNodesCount(), net.GetArcsCount(), bytes);

    // A graph of the same pipes answers the fitting nearest to a point.
    Graph3D graph;
    for (int32_t a = 0; a < net.GetArcsCount(); ++a)
        graph.AddArc(net.GetFirstNodeLocation(a), net.GetLastNodeLocation(a), true);
    const Locator probe(5, 1);
    double distance = 0.0;
    const int32_t nearest = graph.NearestNode(&probe, 0.0, distance);
    const LocatorZ* at = graph.GetNodeLocation(nearest);
    if (!at)
        tour::fail("the graph found no node");
    tour::say("graph: %d nodes, %d arcs; nearest fitting to (5, 1) is node %d at (%.0f, %.0f, %.0f), %.2f m away",
              graph.GetNodesCount(), graph.GetArcsCount(), nearest, at->x, at->y, at->z, distance);
}
