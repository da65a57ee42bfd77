/*
 * Binds the shared node and arc templates to the 3-D root and adds display shapes, clones and
 * records for the net's own elements. Each Load and Save wraps its memory pointer or file in a
 * source or target and passes it to one routine per direction, so both forms follow the same
 * steps. A copy from a source that SameKind turns down changes nothing.
 */
#include "topology/nets/Elements3D.h"

#include "objects/FeatureCommon.h"
#include "objects/FeatureRecord.h"
#include "topology/nets/NodeArcElementsImpl.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace fr = feature_record;

// The header declares both instantiations extern, so they must be defined here; code elsewhere
// that uses them would otherwise fail to link.
template class NodeElement<SubObject3D>;
template class ArcElement<SubObject3D, ObjectNode3D>;

// ---------------------------------------------------------------------------
// ObjectNode3D, Node3D

ObjectNode3D::ObjectNode3D(QVSystem::ObjectsEnum type) : NodeElement(type) {}

ObjectNode3D::~ObjectNode3D() { Clear(); }

void ObjectNode3D::ClearSpatial() { ClearNodePart(); }

void ObjectNode3D::CopySpatialData(const BaseObject* object)
{
    if (const ObjectNode3D* source = SameKind<ObjectNode3D>(this, object))
        CopyNodePart(*source);
}

void ObjectNode3D::RecalcExtent() { extent.Init(location); }

Node3D::Node3D() : ObjectNode3D(QVSystem::Node3D) {}

Node3D::~Node3D() { Clear(); }

void Node3D::ClearSpatial()
{
    ObjectNode3D::ClearSpatial();
    ClearShape();
}

BaseObject* Node3D::GetGeoClone() const { return CloneOf(*this); }

void Node3D::CopySpatialData(const BaseObject* object)
{
    // The base override is not called, so a step added to ObjectNode3D::CopySpatialData has to be
    // repeated here.
    if (const Node3D* source = SameKind<Node3D>(this, object)) {
        CopyNodePart(*source);
        CopyShape(*source);
    }
}

void Node3D::Load(const void* pointer, int64_t key, bool) { LoadLocation(fr::MemorySource(pointer), key); }

void Node3D::Load(CFile* file, int64_t key, bool) { LoadLocation(fr::FileSource(file), key); }

uint32_t Node3D::Save(void* pointer, int64_t key, bool) { return SaveLocation(fr::MemoryTarget(pointer), key); }

uint32_t Node3D::Save(CFile* file, int64_t key, bool) { return SaveLocation(fr::FileTarget(file), key); }

// ---------------------------------------------------------------------------
// ObjectArc3D, Arc3D

ObjectArc3D::ObjectArc3D(QVSystem::ObjectsEnum type) : ArcElement(type) {}

ObjectArc3D::~ObjectArc3D() { Clear(); }

void ObjectArc3D::CopySpatialData(const BaseObject* object)
{
    if (const ObjectArc3D* source = SameKind<ObjectArc3D>(this, object))
        CopyArcPart(*source);
}

// False leaves the heights out: a segment from (0, 0, 0) to (3, 4, 12) counts 5 here and 13 in
// space.
double ObjectArc3D::GetPerimeter2D() const { return RunLength(false); }

double ObjectArc3D::GetPerimeter2D(const LocatorZ& first, const LocatorZ& last) const
{
    return LineLength(first, last, false);
}

double ObjectArc3D::GetPerimeter2D(const LocatorZ* first, const LocatorZ* last) const
{
    // One missing end is treated like two: with first given and last null the answer is the whole
    // arc's length, not the length from first onward. The node overload below relies on this for
    // its null nodes.
    return first && last ? GetPerimeter2D(*first, *last) : GetPerimeter2D();
}

double ObjectArc3D::GetPerimeter2D(const ObjectNode3D* first, const ObjectNode3D* last) const
{
    return GetPerimeter2D(first ? &first->getLocation() : nullptr, last ? &last->getLocation() : nullptr);
}

bool ObjectArc3D::UpdateVertex(int32_t index, const LocatorZ* locator)
{
    LocatorZ* vertex = vertices.Get(index);
    if (!vertex || !locator)
        return false;
    *vertex = *locator;
    return true;
}

Arc3D::Arc3D() : ObjectArc3D(QVSystem::Arc3D) {}

Arc3D::~Arc3D() { Clear(); }

void Arc3D::ClearSpatial()
{
    ObjectArc3D::ClearSpatial();
    ClearShape();
}

BaseObject* Arc3D::GetGeoClone() const { return CloneOf(*this); }

void Arc3D::CopySpatialData(const BaseObject* object)
{
    if (const Arc3D* source = SameKind<Arc3D>(this, object)) {
        CopyArcPart(*source);
        CopyShape(*source);
    }
}

void Arc3D::Load(const void* pointer, int64_t key, bool) { LoadCounted(fr::MemorySource(pointer), key); }

void Arc3D::Load(CFile* file, int64_t key, bool) { LoadCounted(fr::FileSource(file), key); }

// The count in front lets Load size the arc by itself; an arc with 3 interior vertices takes 4 +
// 24 * 3 = 76 bytes.
uint32_t Arc3D::Save(void* pointer, int64_t key, bool) { return SaveCounted(fr::MemoryTarget(pointer), key); }

uint32_t Arc3D::Save(CFile* file, int64_t key, bool) { return SaveCounted(fr::FileTarget(file), key); }

} // namespace Quorvane::Telvix::Core::Strakon
