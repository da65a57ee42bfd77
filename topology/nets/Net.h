// Node sets and nets: `NodeSet`, a spatial object made of nodes only, and
// `Net`, nodes joined by arcs, an arc-node network that callers build and
// edit by index: add nodes and arcs (with `control`, an equal element already
// there is answered instead), add vertices, split an arc at a new node,
// delete a node (removing or bridging its arcs), merge two arcs at a node of
// degree two, move a node. Every removal renumbers the higher indices in
// every list that holds them. A net clones into a collection of lines for
// display. The containers own their elements and save nothing themselves:
// a caller stores the elements one by one.
//
// Their operations are written once for the 2-D and the 3-D nets
// (NodeArcContainers.h), which also says how the `control` searches stay
// true while elements are handed out; a reprojection, which only the 2-D
// containers have, moves the nodes and drops those indices too.
#pragma once

#include "topology/nets/Elements.h"
#include "topology/nets/NodeArcContainers.h"

#include <cstdint>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

extern template class NodeHolder<Object2D, Node>;
extern template class NodeSetBase<Object2D, Node>;

class NodeSet : public NodeSetBase<Object2D, Node> {
public:
    NodeSet();
    NodeSet(const NodeSet&) = default;
    NodeSet& operator=(const NodeSet&) = default;
    ~NodeSet() override;

    BaseObject* GetGeoClone() const override;
    // Converts every node or none (2 for an empty set): on success each
    // node's extent becomes its point and the set's the box of the nodes,
    // the heights staying; at the first other status nothing has changed
    // and that status is answered.
    int Reproject(ReprojectionPoints* reprojectionForward) override;
    bool PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const override;

    // The set's height range.
    double getExtentZMin() const { return heights.zMin; }
    void putExtentZMin(double z) { heights.zMin = z; }
    double getExtentZMax() const { return heights.zMax; }
    void putExtentZMax(double z) { heights.zMax = z; }
    void InitZExtent(double z) { heights.zMin = heights.zMax = z; }
    // A z below the range replaces its minimum, otherwise one above it its
    // maximum.
    void ExpandZExtent(double z) { GrowHeight(z); }

protected:
    explicit NodeSet(QVSystem::ObjectsEnum type);

    // The walk ConvertAllOrNothing takes over the node locations: fn on each
    // node's location in order while it answers true; false when it stopped.
    template <class Fn>
    bool WalkNodeLocations(Fn&& fn)
    {
        for (Node* node : nodes)
            if (node && !fn(node->location))
                return false;
        return true;
    }
    // After the node locations were converted: each node's extent and the
    // set's are fitted to them, the location index is dropped and the
    // change counted.
    void NodesReprojected();
};

extern template class ArcHolder<NodeSet, Arc>;
extern template class NetBase<NodeSet, Arc>;

class Net : public NetBase<NodeSet, Arc> {
public:
    Net();
    Net(const Net&) = default;
    Net& operator=(const Net&) = default;
    ~Net() override;

    BaseObject* GetGeoClone() const override;
    // Converts the nodes and the arcs' interior vertices together, all or
    // none (2 without nodes): on success the node part is fitted as for a
    // node set, every arc fitted to its end nodes and vertices, extent and
    // heights, and the net's extent grown by the arcs (its height range
    // stays). At the first other status nothing has changed and that status
    // is answered.
    int Reproject(ReprojectionPoints* reprojectionForward) override;

protected:
    explicit Net(QVSystem::ObjectsEnum type);

    // The continuation of a split arc runs its way: it has its sides.
    Arc* NewSplit(const Arc& split) override;
    // The bridge runs from a's far end to b's far end: it takes their sides,
    // each turned to its direction (a's first, b's where a has none).
    Arc* NewBridge(const Arc& a, const Arc& b, int32_t node) override;
};

} // namespace Quorvane::Telvix::Core::Strakon
