// Reprojection of the 2-D topology: nodes, arcs, node sets, nets and covers
// convert their coordinates through the reprojection engine, every point of
// an object or none. Each point is converted into scratch
// (ConvertAllOrNothing) and written back only when every one answered
// success, so an object whose conversion fails or is clamped part-way is
// left exactly as it was, extents and heights included, and answers that
// status.
#include "projections/ReprojectionPoints.h"
#include "topology/nets/Cover.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// The arc's extent becomes the box of its interior vertices (nothing
// without any); its heights stay.
void FitToVertices(Arc& arc)
{
    const LocatorZArray& vertices = arc.getVertices();
    if (vertices.GetCount() == 0)
        return;
    Box2D box;
    box.Init(vertices[0]);
    for (const LocatorZ& v : vertices)
        box.Expand(v.x, v.y);
    arc.putExtent(box);
}

// The walk ConvertAllOrNothing takes over an arc's interior vertices; false
// when fn stopped it.
template <class Fn>
bool WalkVertices(Arc& arc, Fn&& fn)
{
    LocatorZArray& vertices = *arc.GetVertices();
    for (int32_t i = 0; i < vertices.GetCount(); ++i)
        if (!fn(vertices[i]))
            return false;
    return true;
}

} // namespace

int Node::Reproject(ReprojectionPoints* reprojectionForward)
{
    const int status = ConvertAllOrNothing(reprojectionForward, &location, 1);
    if (status == ConversionSuccess)
        extent.Init(location);
    return status;
}

int Arc::Reproject(ReprojectionPoints* reprojectionForward)
{
    const int32_t count = vertices.GetCount();
    if (count == 0)
        return ConversionSuccess;
    const int status = ConvertAllOrNothing(reprojectionForward, vertices.Get(0), size_t(count));
    if (status == ConversionSuccess)
        FitToVertices(*this);
    return status;
}

void NodeSet::NodesReprojected()
{
    bool first = true;
    for (Node* node : nodes) {
        if (!node)
            continue;
        node->extent.Init(node->location);
        first ? extent.Init(node->location) : extent.Expand(node->location.x, node->location.y);
        first = false;
    }
    // The locations moved: the next control search files them again, and
    // caches kept beside the nodes see the change.
    nodeIndex.Drop();
    NodesChanged();
}

int NodeSet::Reproject(ReprojectionPoints* reprojectionForward)
{
    if (nodes.empty())
        return ConversionNoVertices;
    const int status =
        ConvertAllOrNothing<LocatorZ>(reprojectionForward, nodes.size(), [this](auto&& fn) { WalkNodeLocations(fn); });
    if (status == ConversionSuccess)
        NodesReprojected();
    return status;
}

int Net::Reproject(ReprojectionPoints* reprojectionForward)
{
    if (nodes.empty())
        return ConversionNoVertices;
    size_t count = nodes.size();
    for (const Arc* arc : arcs)
        if (arc)
            count += size_t(arc->GetVerticesCount());
    // The nodes first, then the arcs in order: the first status other than
    // success is the one answered.
    const int status = ConvertAllOrNothing<LocatorZ>(reprojectionForward, count, [this](auto&& fn) {
        if (!WalkNodeLocations(fn))
            return;
        for (Arc* arc : arcs)
            if (arc && !WalkVertices(*arc, fn))
                return;
    });
    if (status != ConversionSuccess)
        return status;
    NodesReprojected();
    for (Arc* arc : arcs) {
        if (!arc)
            continue;
        FitToVertices(*arc);
        FitArc(*arc);
        extent.Expand(arc->getExtent());
    }
    return ConversionSuccess;
}

int Cover::Reproject(ReprojectionPoints* reprojectionForward)
{
    const int status = Net::Reproject(reprojectionForward);
    if (status != ConversionSuccess)
        return status;
    // A polygon's extent left in the old system would be compared with
    // windows of the new one (the map view): take it again from the arcs.
    for (Polygon* polygon : polygons) {
        if (!polygon)
            continue;
        bool first = true;
        for (int32_t index : polygon->getArcs())
            if (const Arc* arc = net_editing::At(arcs, index)) {
                TakeExtent(*polygon, *arc, first);
                first = false;
            }
    }
    return ConversionSuccess;
}

} // namespace Quorvane::Telvix::Core::Strakon
