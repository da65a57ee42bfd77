// The 3-D node sets and nets: `Node3DSet` holds 3-D nodes and `Net3D` nodes
// joined by 3-D arcs. They are the 2-D node set and net (Net.h) on a 3-D root,
// built and edited by the same operations: their extent is a QXBox that
// carries the heights (there is no separate height range), their arcs have no
// sides, and they do not reproject. A 3-D net also grows a dangling end by a
// new arc (`InsertExtraNode`) and sets and reads the display shape of its
// arcs. The containers own their elements and save nothing themselves.
#pragma once

#include "topology/nets/Elements3D.h"
#include "topology/nets/NodeArcContainers.h"

#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

extern template class NodeHolder<Object3D, Node3D>;
extern template class NodeSetBase<Object3D, Node3D>;

class Node3DSet : public NodeSetBase<Object3D, Node3D> {
public:
    Node3DSet();
    Node3DSet(const Node3DSet&) = default;
    Node3DSet& operator=(const Node3DSet&) = default;
    ~Node3DSet() override;

    BaseObject* GetGeoClone() const override;
    double GetPerimeter2D() const override;

protected:
    explicit Node3DSet(QVSystem::ObjectsEnum type);
};

extern template class ArcHolder<Node3DSet, Arc3D>;
extern template class NetBase<Node3DSet, Arc3D>;

class Net3D : public NetBase<Node3DSet, Arc3D> {
public:
    Net3D();
    Net3D(const Net3D&) = default;
    Net3D& operator=(const Net3D&) = default;
    ~Net3D() override;

    BaseObject* GetGeoClone() const override;

    // Grows a dangling end: a new node at the place given (never merged with
    // an existing one) joined to node by a new straight arc, fitted to its
    // ends. Answers the new node; -1, nothing added, unless node has exactly
    // one arc.
    int32_t InsertExtraNode(int32_t node, double x, double y, double z)
    {
        return InsertExtraNode(node, LocatorZ(x, y, z));
    }
    int32_t InsertExtraNode(int32_t node, const LocatorZ* locator)
    {
        return locator ? InsertExtraNode(node, *locator) : -1;
    }
    int32_t InsertExtraNode(int32_t node, const LocatorZ& locator);

    // The display shape and size of every arc.
    void SetArcShapes(QVSystem::Shape shape, float size);
    // The shape and size of the first arc that has a shape; false, with
    // shape 0 and size 0, when none has.
    bool GetFirstArcShape(QVSystem::Shape& shape, float& size) const;
};

} // namespace Quorvane::Telvix::Core::Strakon
