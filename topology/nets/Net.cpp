/*
 * Binds the container templates to the plane nodes and arcs, and makes the new arcs a net needs
 * when one is split or two are joined. Both factory methods set only the polygon sides and hand
 * the new arc to the caller.
 */
#include "topology/nets/Net.h"

#include "objects/FeatureCommon.h"
#include "topology/nets/NodeArcContainersImpl.h"

namespace Quorvane::Telvix::Core::Strakon {

template class NodeHolder<Object2D, Node>;
template class NodeSetBase<Object2D, Node>;
template class ArcHolder<NodeSet, Arc>;
template class NetBase<NodeSet, Arc>;

// ---------------------------------------------------------------------------
// NodeSet

NodeSet::NodeSet() : NodeSetBase(QVSystem::NodeSet) {}

NodeSet::NodeSet(QVSystem::ObjectsEnum type) : NodeSetBase(type) {}

NodeSet::~NodeSet() { Clear(); }

BaseObject* NodeSet::GetGeoClone() const { return CloneOf(*this); }

bool NodeSet::PartObjectByLastMeridian(std::vector<BaseObject*>*) const { return false; }

// ---------------------------------------------------------------------------
// Net

Net::Net() : NetBase(QVSystem::Net) {}

Net::Net(QVSystem::ObjectsEnum type) : NetBase(type) {}

Net::~Net() { Clear(); }

BaseObject* Net::GetGeoClone() const { return CloneOf(*this); }

Arc* Net::NewSplit(const Arc& split)
{
    // The sides are copied unswapped, which is right only for a piece running in the same
    // direction as the split arc.
    auto* arc = new Arc();
    arc->putLeftPolygonIndex(split.getLeftPolygonIndex());
    arc->putRightPolygonIndex(split.getRightPolygonIndex());
    return arc;
}

Arc* Net::NewBridge(const Arc& a, const Arc& b, int32_t node)
{
    // The joined arc runs from a's far end through node to b's far end. An arc running against
    // that direction has its sides swapped: if a starts at node with left 4 and right 7, it
    // contributes left 7 and right 4.
    const bool aAlong = a.getLastNodeIndex() == node, bAlong = b.getFirstNodeIndex() == node;
    const int32_t aLeft = aAlong ? a.getLeftPolygonIndex() : a.getRightPolygonIndex();
    const int32_t aRight = aAlong ? a.getRightPolygonIndex() : a.getLeftPolygonIndex();
    const int32_t bLeft = bAlong ? b.getLeftPolygonIndex() : b.getRightPolygonIndex();
    const int32_t bRight = bAlong ? b.getRightPolygonIndex() : b.getLeftPolygonIndex();
    auto* arc = new Arc();
    // A negative index counts as unset: a's side wins when set, otherwise b's fills in, so -1 and
    // 3 give 3.
    arc->putLeftPolygonIndex(aLeft >= 0 ? aLeft : bLeft);
    arc->putRightPolygonIndex(aRight >= 0 ? aRight : bRight);
    return arc;
}

} // namespace Quorvane::Telvix::Core::Strakon
