/*
 * Instantiates the shared node and arc container templates for the 3-D element types and adds what
 * only the 3-D containers have. Growing a dangling end goes through the inherited append steps,
 * which keep node lists, extents and search indices in line; the shape methods just walk the arcs.
 */
#include "topology/nets/Net3D.h"

#include "objects/FeatureCommon.h"
#include "topology/nets/NodeArcContainersImpl.h"

namespace Quorvane::Telvix::Core::Strakon {

template class NodeHolder<Object3D, Node3D>;
template class NodeSetBase<Object3D, Node3D>;
template class ArcHolder<Node3DSet, Arc3D>;
template class NetBase<Node3DSet, Arc3D>;

// ---------------------------------------------------------------------------
// Node3DSet

Node3DSet::Node3DSet() : NodeSetBase(QVSystem::Node3DSet) {}

Node3DSet::Node3DSet(QVSystem::ObjectsEnum type) : NodeSetBase(type) {}

Node3DSet::~Node3DSet() { Clear(); }

BaseObject* Node3DSet::GetGeoClone() const { return CloneOf(*this); }

double Node3DSet::GetPerimeter2D() const { return 0.0; }

// ---------------------------------------------------------------------------
// Net3D

Net3D::Net3D() : NetBase(QVSystem::Net3D) {}

Net3D::~Net3D() { Clear(); }

BaseObject* Net3D::GetGeoClone() const { return CloneOf(*this); }

int32_t Net3D::InsertExtraNode(int32_t node, const LocatorZ& locator)
{
    const Node3D* end = net_editing::At(nodes, node);
    if (!end || end->GetArcsCount() != 1)
        return -1;
    // Appending puts the new node last, so `node` still names the same element. With 5 nodes,
    // growing node 4 answers 5; node 4 then has two arcs, so repeating the call answers -1 and
    // growth continues from 5.
    const int32_t added = AppendNode(locator);
    AppendArc(new Arc3D(), node, added);
    return added;
}

void Net3D::SetArcShapes(QVSystem::Shape shape, float size)
{
    for (Arc3D* arc : arcs) {
        // A resize can leave null entries.
        if (arc) {
            arc->putShapeType(shape);
            arc->putShapeSize(size);
        }
    }
}

bool Net3D::GetFirstArcShape(QVSystem::Shape& shape, float& size) const
{
    for (const Arc3D* arc : arcs) {
        if (arc && arc->getShapeType() != QVSystem::ShapeNone) {
            shape = arc->getShapeType();
            size = float(arc->getShapeSize());
            return true;
        }
    }
    // Both outputs are written even on failure, so the caller's earlier values never survive.
    shape = QVSystem::ShapeNone;
    size = 0.0f;
    return false;
}

} // namespace Quorvane::Telvix::Core::Strakon
