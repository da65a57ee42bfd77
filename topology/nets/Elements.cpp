/*
 * Implements the clearing, copying, record and lookup behaviour of the elements that a net or
 * cover holds. Nodes and arcs delegate most of it to shared templates, while a polygon keeps its
 * own arc list and extent. Loading restores coordinates alone, so the caller recalculates extents
 * afterwards and supplies the indices itself. Elements refer to each other by index, so walking
 * around a polygon needs the cover that resolves those indices.
 */
#include "topology/nets/Elements.h"

#include "objects/FeatureCommon.h"
#include "objects/FeatureRecord.h"
#include "topology/nets/Cover.h"
#include "topology/nets/NodeArcElementsImpl.h"

#include <algorithm>
#include <cfloat>

namespace Quorvane::Telvix::Core::Strakon {

namespace fr = feature_record;

namespace {

// The extent of a cleared element: the point (0, 0).
Box2D Origin() { return OriginBox<Box2D>(); }

} // namespace

// Matches the extern template declarations in the header: other sources that include it link to
// the members instantiated here.
template class NodeElement<SubObject2D>;
template class ArcElement<SubObject2D, Node>;

// ---------------------------------------------------------------------------
// Node

Node::Node() : NodeElement(QVSystem::Node) {}

Node::~Node() { Clear(); }

void Node::ClearSpatial()
{
    ClearNodePart();
    z = 0.0;
}

BaseObject* Node::GetGeoClone() const { return CloneOf(*this); }

void Node::CopySpatialData(const BaseObject* object)
{
    // When SameKind answers null, nothing is copied and the node keeps its old contents.
    if (const Node* source = SameKind<Node>(this, object)) {
        CopyNodePart(*source);
        z = source->z;
    }
}

void Node::Load(const void* pointer, int64_t key, bool) { LoadLocation(fr::MemorySource(pointer), key); }

void Node::Load(CFile* file, int64_t key, bool) { LoadLocation(fr::FileSource(file), key); }

uint32_t Node::Save(void* pointer, int64_t key, bool) { return SaveLocation(fr::MemoryTarget(pointer), key); }

uint32_t Node::Save(CFile* file, int64_t key, bool) { return SaveLocation(fr::FileTarget(file), key); }

// Needed after a Load or a change of location, since neither z nor the extent follows the location
// by itself.
void Node::RecalcExtent()
{
    extent.Init(location);
    z = location.z;
}

// ---------------------------------------------------------------------------
// Arc

Arc::Arc() : ArcElement(QVSystem::Arc) {}

Arc::~Arc() { Clear(); }

void Arc::ClearSpatial()
{
    ArcElement::ClearSpatial();
    leftPolygon = rightPolygon = -1;
}

BaseObject* Arc::GetGeoClone() const { return CloneOf(*this); }

void Arc::CopySpatialData(const BaseObject* object)
{
    if (const Arc* source = SameKind<Arc>(this, object)) {
        CopyArcPart(*source);
        leftPolygon = source->leftPolygon;
        rightPolygon = source->rightPolygon;
    }
}

void Arc::Load(const void* pointer, int64_t key, bool) { LoadCounted(fr::MemorySource(pointer), key); }

void Arc::Load(CFile* file, int64_t key, bool) { LoadCounted(fr::FileSource(file), key); }

uint32_t Arc::Save(void* pointer, int64_t key, bool) { return SaveCounted(fr::MemoryTarget(pointer), key); }

uint32_t Arc::Save(CFile* file, int64_t key, bool) { return SaveCounted(fr::FileTarget(file), key); }

// ---------------------------------------------------------------------------
// Polygon

Polygon::Polygon() : SubObject2D(QVSystem::Polygon) { arcs.reserve(4); }

Polygon::~Polygon() { Clear(); }

void Polygon::ClearSpatial()
{
    arcs.clear();
    extent = Origin();
    zMin = zMax = 0.0;
}

BaseObject* Polygon::GetGeoClone() const { return CloneOf(*this); }

void Polygon::CopySpatialData(const BaseObject* object)
{
    if (const Polygon* source = SameKind<Polygon>(this, object)) {
        extent = source->extent;
        zMin = source->zMin;
        zMax = source->zMax;
        // These are indices, not arcs, so they name the same arcs only in a container numbered
        // like the source's.
        arcs = source->arcs;
    }
}

double Polygon::Distance(const Locator*) const { return -1.0; }
double Polygon::DistanceToVertex(const Locator*, Locator*) const { return -1.0; }
// Unlike the two distances above, this answers the largest double, so a search for the smallest
// distance does not pick a polygon. The output arguments stay unwritten.
double Polygon::DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const { return DBL_MAX; }
bool Polygon::Containing(const LocatorZ*, double, QVSystem::Normal) const { return false; }
bool Polygon::Intersect(const Box2D*) const { return false; }

int32_t Polygon::GetArc(int32_t index) const
{
    return index >= 0 && size_t(index) < arcs.size() ? arcs[size_t(index)] : -1;
}

int32_t Polygon::AddArc(int32_t arc)
{
    arcs.push_back(arc);
    return int32_t(arcs.size()) - 1;
}

int32_t Polygon::GetFirstNode(const Cover* cover) const
{
    if (!cover || arcs.empty())
        return -1;
    const Arc* arc = cover->GetArc(arcs[0]);
    return arc ? arc->getFirstNodeIndex() : -1;
}

void Polygon::GetNextNode(const Cover* cover, int32_t& node, int32_t& arcIndex) const
{
    // Bad input leaves both arguments unchanged, whereas a dead end sets both to -1.
    if (!cover || arcs.empty() || node < 0 || node >= cover->GetNodesCount() || arcIndex < 0 ||
        size_t(arcIndex) >= arcs.size())
        return;
    for (size_t i = 0; i < arcs.size(); ++i) {
        // Skips by position, since the current arc also ends at node and would lead straight back.
        // With arcs {7, 3, 9}, node 5 and arcIndex 0, if arc 3 joins nodes 8 and 5, the step gives
        // node 8 and arcIndex 1.
        if (int32_t(i) == arcIndex)
            continue;
        const Arc* arc = cover->GetArc(arcs[i]);
        if (arc && (arc->getFirstNodeIndex() == node || arc->getLastNodeIndex() == node)) {
            arcIndex = int32_t(i);
            node = arc->GetOtherNodeIndex(node);
            return;
        }
    }
    // A further call with these values returns at once, because the guard rejects a negative node.
    node = arcIndex = -1;
}

// ---------------------------------------------------------------------------
// Bound

void Bound::SetArc(int32_t newArc, const std::vector<Arc*>* arcs)
{
    // A null entry counts as no arc, just like an index out of range. The node indices are copied
    // now, so later changes to the arc need another SetArc.
    const Arc* found =
        arcs && newArc >= 0 && size_t(newArc) < arcs->size() ? (*arcs)[size_t(newArc)] : nullptr;
    arc = found ? newArc : -1;
    firstNode = found ? found->getFirstNodeIndex() : -1;
    lastNode = found ? found->getLastNodeIndex() : -1;
    flag = 0;
}

} // namespace Quorvane::Telvix::Core::Strakon
