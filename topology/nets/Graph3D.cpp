/*
 * Builds the 3-D graph on the node and arc containers, which do the adding, moving and measuring
 * that the methods here forward to. Nearest-node queries go through a cached index that is rebuilt
 * on demand whenever nodeEdits has moved on, so a change to the nodes must also change that
 * counter. Arc records carry no count, so an arc must have its final number of vertices before it
 * is loaded.
 */
#include "topology/nets/Graph3D.h"

#include "foundation/QVMath.h"
#include "objects/FeatureCommon.h"
#include "objects/FeatureRecord.h"
#include "topology/nets/NodeArcContainersImpl.h"

#include <cfloat>
#include <cmath>
#include <typeinfo>

namespace Quorvane::Telvix::Core::Strakon {

namespace fr = feature_record;

template class NodeHolder<Object3D, GNode3D>;
template class ArcHolder<NodeHolder<Object3D, GNode3D>, GArc3D>;

// ---------------------------------------------------------------------------
// GNode3D, GArc3D

GNode3D::GNode3D() : ObjectNode3D(QVSystem::GNode3D) {}

GNode3D::~GNode3D() { Clear(); }

BaseObject* GNode3D::GetGeoClone() const { return CloneOf(*this); }

GArc3D::GArc3D() : ObjectArc3D(QVSystem::GArc3D) {}

GArc3D::~GArc3D() { Clear(); }

BaseObject* GArc3D::GetGeoClone() const { return CloneOf(*this); }

void GArc3D::LoadRun(record::Reader in, int64_t key)
{
    // The arc's present size decides how much is read: after VertexResize(3) the run is 72 bytes,
    // and an arc without vertices reads nothing.
    const int32_t n = vertices.GetCount();
    if (n == 0 || !in.Holds(uint64_t(n), SizeOfVertex))
        return; // nothing to read, or the record is cut short: the arc stays as it was
    // The run goes into a separate array that is swapped in only on success, so a failed read
    // cannot leave half-replaced vertices.
    LocatorZArray read(n);
    in.Scrambled(read.GetData(), uint64_t(n) * SizeOfVertex, key);
    if (in.Ok())
        vertices.Swap(read);
}

uint32_t GArc3D::SaveRun(record::Writer out, int64_t key) const
{
    const int32_t n = vertices.GetCount();
    // A run too long for one record could not be read back: nothing is written.
    if (uint64_t(n) > fr::MaxCount(SizeOfVertex))
        return 0;
    out.Scrambled(vertices.GetData(), uint64_t(n) * SizeOfVertex, key);
    // The MaxCount check above keeps the size within 32 bits. An arc without interior vertices
    // also answers 0, so 0 alone does not tell a caller that the run was refused.
    return uint32_t(out.Size());
}

void GArc3D::Load(const void* pointer, int64_t key, bool) { LoadRun(fr::MemorySource(pointer), key); }

void GArc3D::Load(CFile* file, int64_t key, bool) { LoadRun(fr::FileSource(file), key); }

uint32_t GArc3D::Save(void* pointer, int64_t key, bool) { return SaveRun(fr::MemoryTarget(pointer), key); }

uint32_t GArc3D::Save(CFile* file, int64_t key, bool) { return SaveRun(fr::FileTarget(file), key); }

// ---------------------------------------------------------------------------
// Graph3D

Graph3D::Graph3D() : ArcHolder(QVSystem::Graph3D) {}

Graph3D::~Graph3D() { Clear(); }

void Graph3D::ClearSpatial()
{
    ClearArcs();
    ClearNodes();
}

BaseObject* Graph3D::GetGeoClone() const { return CloneOf(*this); }

void Graph3D::CopySpatialData(const BaseObject* object)
{
    // The checks come before ClearSpatial: copying a graph onto itself would otherwise delete the
    // very elements to be copied.
    if (!object || object == this || object->getType() != getType())
        return;
    const auto* source = dynamic_cast<const Graph3D*>(object);
    // The cast also accepts classes derived from Graph3D; comparing the exact types turns those
    // away.
    if (!source || typeid(*source) != typeid(*this))
        return;
    ClearSpatial();
    extent = source->extent;
    element_vectors::CopyAll(nodes, source->nodes);
    element_vectors::CopyAll(arcs, source->arcs);
}

void Graph3D::Load(const void*, int64_t, bool) {}
void Graph3D::Load(CFile*, int64_t, bool) {}
uint32_t Graph3D::Save(void*, int64_t, bool) { return 0; }
uint32_t Graph3D::Save(CFile*, int64_t, bool) { return 0; }

void Graph3D::RecalcExtent() { SpanNodes(false); }

double Graph3D::GetArea() const { return 0.0; }
double Graph3D::GetPerimeter() const { return 0.0; }
double Graph3D::GetPerimeter2D() const { return 0.0; }

LocatorZ Graph3D::GetCenterOfMass() const { return MeanOfNodes(); }

double Graph3D::Distance(const Locator*) const { return -1.0; }

double Graph3D::DistanceToVertex(const Locator* locator, Locator* position) const
{
    return NearestNodeDistance(locator, position);
}

// No output locator is written. The answer is DBL_MAX where Distance gives -1.0, so callers must
// test the two differently.
double Graph3D::DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const { return DBL_MAX; }

bool Graph3D::Containing(const LocatorZ* locator, double, QVSystem::Normal normal) const
{
    // A graph without nodes keeps the point (0, 0, 0) as its extent after
    // ClearSpatial: it contains nothing all the same.
    if (!locator || nodes.empty())
        return false;
    // Point and extent are projected with the same normal so that their axes match. Only the box
    // counts: in the x, y plane, nodes at (0, 0) and (10, 10) make (9, 1) contained, however far
    // it lies from an arc.
    Locator p;
    QVMath::ConvertLocator(*locator, normal, p);
    Box2D box;
    QVMath::ConvertBox(extent, normal, box);
    return box.PtIn2DBox(&p);
}

bool Graph3D::Intersect(const Box2D*) const { return false; }

void Graph3D::ChangeNodeLocation(int32_t node, const LocatorZ& locator)
{
    MoveNode(node, locator.x, locator.y, locator.z);
}

void Graph3D::ChangeNodeLocation(int32_t node, const LocatorZ* locator)
{
    if (locator)
        MoveNode(node, locator->x, locator->y, locator->z);
}

void Graph3D::ChangeNodeLocation(int32_t node, double x, double y, double z) { MoveNode(node, x, y, z); }

int32_t Graph3D::AddArc(const LocatorZ& fLocator, const LocatorZ& lLocator, bool control)
{
    return AddArcThrough(fLocator, lLocator, nullptr, 0, control);
}

int32_t Graph3D::AddArc(const LocatorZ* fLocator, const LocatorZ* lLocator, bool control)
{
    return fLocator && lLocator ? AddArc(*fLocator, *lLocator, control) : -1;
}

int32_t Graph3D::NearestNode(const Locator* locator, double distance, double& realDistance) const
{
    if (nodes.empty() || !locator)
        return -1;
    if (!nearest.Fresh(nodeEdits)) {
        std::vector<const LocatorZ*> locations(nodes.size());
        // An absent node keeps its slot as null, so that positions in the index remain node
        // indices.
        for (size_t i = 0; i < nodes.size(); ++i)
            locations[i] = nodes[i] ? &nodes[i]->getLocation() : nullptr;
        nearest.Build(locations, nodeEdits);
    }
    // Distances are compared squared: 5 gives a limit of 25, and a node exactly 5 away is not
    // found because the comparison is strict.
    const double limit = distance > 0.0 ? distance * distance : DBL_MAX;
    double best = 0.0;
    const int32_t found = nearest.Nearest(*locator, limit, best);
    // Without a hit, best holds the limit rather than a distance, so it must not reach
    // realDistance.
    if (found >= 0)
        realDistance = std::sqrt(best);
    return found;
}

} // namespace Quorvane::Telvix::Core::Strakon
