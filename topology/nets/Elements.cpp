#include "topology/nets/Elements.h"

#include "objects/FeatureCommon.h"
#include "objects/FeatureGeometry.h"
#include "objects/FeatureRecord.h"
#include "objects/MultiPoint.h"
#include "topology/nets/Cover.h"

#include <algorithm>
#include <cfloat>

namespace Quorvane::Telvix::Core::Strakon {

namespace fg = feature_geometry;
namespace fr = feature_record;

namespace {

// The extent of a cleared element: the point (0, 0).
Box2D Origin() { return Box2D(0.0, 0.0, 0.0, 0.0); }

template <class T>
const T* SameKind(const BaseObject* self, const BaseObject* object)
{
    if (!object || object == self || object->getType() != self->getType())
        return nullptr;
    return dynamic_cast<const T*>(object);
}

// Every index above removed drops by one.
void DecAbove(std::vector<int32_t>& indices, int32_t removed)
{
    for (int32_t& i : indices)
        if (i > removed)
            --i;
}

} // namespace

// ---------------------------------------------------------------------------
// Node

Node::Node() : SubObject2D(QVSystem::Node) { arcs.reserve(8); }

Node::~Node() { Clear(); }

void Node::ClearSpatial()
{
    arcs.clear();
    extent = Origin();
    z = 0.0;
}

BaseObject* Node::GetGeoClone() const { return CloneOf(*this); }

void Node::CopySpatialData(const BaseObject* object)
{
    if (const Node* source = SameKind<Node>(this, object)) {
        extent = source->extent;
        z = source->z;
        location = source->location;
        arcs = source->arcs;
    }
}

void Node::Load(const void* pointer, int64_t key, bool)
{
    record::Reader in = fr::MemorySource(pointer);
    LocatorZ read;
    in.Scrambled(read, key);
    if (in.Ok())
        location = read;
}

void Node::Load(CFile* file, int64_t key, bool)
{
    record::Reader in = fr::FileSource(file);
    LocatorZ read;
    in.Scrambled(read, key);
    if (in.Ok())
        location = read;
}

uint32_t Node::Save(void* pointer, int64_t key, bool)
{
    record::Writer out = fr::MemoryTarget(pointer);
    out.Scrambled(location, key);
    return uint32_t(out.Size());
}

uint32_t Node::Save(CFile* file, int64_t key, bool)
{
    record::Writer out = fr::FileTarget(file);
    out.Scrambled(location, key);
    return uint32_t(out.Size());
}

void Node::putLocation(const LocatorZ& newLocation)
{
    location = newLocation;
    RecalcExtent();
}

void Node::RecalcExtent()
{
    extent.Init(location);
    z = location.z;
}

LocatorZ Node::GetCenterOfMass() const { return location; }

double Node::Distance(const Locator* locator) const
{
    return locator ? QVMath::Distance2D(location, *locator) : -1.0;
}

double Node::DistanceToVertex(const Locator* locator, Locator* position) const
{
    if (position)
        *position = Locator(location.x, location.y);
    return Distance(locator);
}

double Node::DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const { return DBL_MAX; }

bool Node::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    if (!locator)
        return false;
    const Locator p = fg::ProjectQuery(*locator, normal);
    return QVMath::Distance2DSqr(fg::OnPlane(location, normal), p) <= distance * distance;
}

bool Node::Intersect(const Box2D* box) const { return box && box->PtIn2DBox(&location); }

int Node::Reproject(ReprojectionPoints*) { return kReprojectUnavailable; }

int32_t Node::AddArc(int32_t arc)
{
    arcs.push_back(arc);
    return int32_t(arcs.size()) - 1;
}

void Node::RemoveArc(int32_t arc) { std::erase(arcs, arc); }

int32_t Node::GetArc(int32_t index) const
{
    return index >= 0 && size_t(index) < arcs.size() ? arcs[size_t(index)] : -1;
}

void Node::DecArcInNode(int32_t arc) { DecAbove(arcs, arc); }

void Node::DecArcsInNode(int32_t higher, int32_t lower)
{
    for (int32_t& i : arcs)
        i -= int32_t(i > higher) + int32_t(i > lower);
}

bool Node::ReplaceArc(int32_t arc, int32_t replacement)
{
    auto at = std::find(arcs.begin(), arcs.end(), arc);
    if (at == arcs.end())
        return false;
    *at = replacement;
    return true;
}

// ---------------------------------------------------------------------------
// Arc

namespace {

// The record of an arc: a plain count, then the vertices as one run.
template <class Source>
void LoadArcRecord(Source in, int64_t key, LocatorZArray& vertices)
{
    int32_t n = 0;
    if (!in.Count(n, sizeof(LocatorZ), fr::MaxCount(sizeof(LocatorZ))))
        return; // refused: the arc stays as it was
    LocatorZArray read(n);
    in.Scrambled(read.GetData(), uint64_t(n) * sizeof(LocatorZ), key);
    if (in.Ok())
        vertices.Swap(read);
}

template <class Target>
uint32_t SaveArcRecord(Target out, int64_t key, const LocatorZArray& vertices)
{
    const int32_t n = vertices.GetCount();
    // A run too long for one record could not be read back: nothing is written.
    if (uint64_t(n) > fr::MaxCount(sizeof(LocatorZ)) || 4 + uint64_t(n) * sizeof(LocatorZ) > UINT32_MAX)
        return 0;
    out.Field(n);
    out.Scrambled(vertices.GetData(), uint64_t(n) * sizeof(LocatorZ), key);
    return uint32_t(out.Size());
}

const LocatorZ* LocationOf(const Node* node) { return node ? &node->getLocation() : nullptr; }

Locator Flat(const LocatorZ& p) { return Locator(p.x, p.y); }

} // namespace

Arc::Arc() : SubObject2D(QVSystem::Arc) {}

Arc::~Arc() { Clear(); }

void Arc::ClearSpatial()
{
    firstNode = lastNode = leftPolygon = rightPolygon = -1;
    vertices.Clear();
    extent = Origin();
    zMin = zMax = 0.0;
}

BaseObject* Arc::GetGeoClone() const { return CloneOf(*this); }

void Arc::CopySpatialData(const BaseObject* object)
{
    if (const Arc* source = SameKind<Arc>(this, object)) {
        extent = source->extent;
        zMin = source->zMin;
        zMax = source->zMax;
        firstNode = source->firstNode;
        lastNode = source->lastNode;
        leftPolygon = source->leftPolygon;
        rightPolygon = source->rightPolygon;
        vertices = source->vertices;
    }
}

void Arc::Load(const void* pointer, int64_t key, bool) { LoadArcRecord(fr::MemorySource(pointer), key, vertices); }

void Arc::Load(CFile* file, int64_t key, bool) { LoadArcRecord(fr::FileSource(file), key, vertices); }

uint32_t Arc::Save(void* pointer, int64_t key, bool) { return SaveArcRecord(fr::MemoryTarget(pointer), key, vertices); }

uint32_t Arc::Save(CFile* file, int64_t key, bool) { return SaveArcRecord(fr::FileTarget(file), key, vertices); }

void Arc::RecalcExtent()
{
    for (const LocatorZ& v : vertices) {
        extent.Expand(v.x, v.y);
        zMin = zMin < v.z ? zMin : v.z;
        zMax = zMax > v.z ? zMax : v.z;
    }
}

void Arc::RecalcExtent(const LocatorZ& first, const LocatorZ& last)
{
    extent.Init(&first, &last, first.z, last.z);
    zMin = first.z < last.z ? first.z : last.z;
    zMax = first.z > last.z ? first.z : last.z;
    RecalcExtent();
}

void Arc::RecalcExtent(const LocatorZ* first, const LocatorZ* last)
{
    if (first && last)
        RecalcExtent(*first, *last);
    else
        RecalcExtent();
}

void Arc::RecalcExtent(const Node* first, const Node* last) { RecalcExtent(LocationOf(first), LocationOf(last)); }

int32_t Arc::AddVertex(const LocatorZ& locator)
{
    const int32_t index = vertices.Add(locator);
    extent.Expand(locator.x, locator.y);
    zMin = zMin < locator.z ? zMin : locator.z;
    zMax = zMax > locator.z ? zMax : locator.z;
    return index;
}

// ---- Measures

double Arc::GetPerimeter() const { return fg::RunLength(vertices.begin(), 0, vertices.GetUpperBound()); }

double Arc::GetPerimeter(const LocatorZ& first, const LocatorZ& last) const
{
    const int32_t n = vertices.GetCount();
    if (n == 0)
        return QVMath::Distance2D(first, last);
    return GetPerimeter() + QVMath::Distance2D(first, vertices[0]) + QVMath::Distance2D(vertices[n - 1], last);
}

double Arc::GetPerimeter(const LocatorZ* first, const LocatorZ* last) const
{
    return first && last ? GetPerimeter(*first, *last) : GetPerimeter();
}

double Arc::GetPerimeter(const Node* first, const Node* last) const
{
    return GetPerimeter(LocationOf(first), LocationOf(last));
}

LocatorZ Arc::GetCenterOfMass() const
{
    const int32_t n = vertices.GetCount();
    if (n == 0)
        return LocatorZ();
    double x = 0.0, y = 0.0, z = 0.0;
    for (const LocatorZ& v : vertices)
        x += v.x, y += v.y, z += v.z;
    return LocatorZ(x / n, y / n, z / n);
}

LocatorZ Arc::GetCenterOfMass(const LocatorZ& first, const LocatorZ& last) const
{
    // A straight arc is its two ends: their middle, not a third of their sum.
    if (vertices.GetCount() == 0)
        return LocatorZ((first.x + last.x) / 2, (first.y + last.y) / 2, (first.z + last.z) / 2);
    const LocatorZ c = GetCenterOfMass();
    return LocatorZ((c.x + first.x + last.x) / 3, (c.y + first.y + last.y) / 3, (c.z + first.z + last.z) / 3);
}

LocatorZ Arc::GetCenterOfMass(const LocatorZ* first, const LocatorZ* last) const
{
    return first && last ? GetCenterOfMass(*first, *last) : GetCenterOfMass();
}

LocatorZ Arc::GetCenterOfMass(const Node* first, const Node* last) const
{
    return GetCenterOfMass(LocationOf(first), LocationOf(last));
}

double Arc::Distance(const Locator* locator) const
{
    const int32_t n = vertices.GetCount();
    if (n == 0 || !locator)
        return -1.0;
    double best = QVMath::Distance2D(vertices[0], *locator);
    fg::NearestSegment(vertices.begin(), 0, n - 1, *locator, best);
    return best;
}

double Arc::Distance(const LocatorZ& first, const LocatorZ& last, const Locator* locator) const
{
    if (!locator)
        return -1.0;
    const int32_t n = vertices.GetCount();
    if (n == 0)
        return QVMath::DistanceToSegment(&first, &last, locator, -1.0);
    const double best = Distance(locator);
    const double d1 = QVMath::DistanceToSegment(&first, &vertices[0], locator, best);
    const double d2 = QVMath::DistanceToSegment(&vertices[n - 1], &last, locator, best);
    const double m = d1 < d2 ? d1 : d2;
    return best < m ? best : m;
}

double Arc::Distance(const LocatorZ* first, const LocatorZ* last, const Locator* locator) const
{
    return first && last ? Distance(*first, *last, locator) : Distance(locator);
}

double Arc::Distance(const Node* first, const Node* last, const Locator* locator) const
{
    return Distance(LocationOf(first), LocationOf(last), locator);
}

double Arc::DistanceToVertex(const Locator* locator, Locator* position) const
{
    const int32_t n = vertices.GetCount();
    if (n == 0 || !locator)
        return -1.0;
    double best = 0.0;
    const int32_t found = fg::NearestVertex(vertices.begin(), 0, n - 1, *locator, DBL_MAX, best);
    if (found < 0) // only vertices that are not numbers
        return -1.0;
    if (position)
        *position = Flat(vertices[found]);
    return std::sqrt(best);
}

double Arc::DistanceToVertex(const LocatorZ& first, const LocatorZ& last, const Locator* locator,
                             Locator* position) const
{
    if (!locator)
        return -1.0;
    Locator inner;
    const double d = DistanceToVertex(locator, &inner);
    const double dF = QVMath::Distance2D(first, *locator), dL = QVMath::Distance2D(last, *locator);
    if (d == -1.0 || d > dF || d > dL) {
        const LocatorZ& end = dF < dL ? first : last;
        if (position)
            *position = Flat(end);
        return dF < dL ? dF : dL;
    }
    if (position)
        *position = inner;
    return d;
}

double Arc::DistanceToVertex(const LocatorZ* first, const LocatorZ* last, const Locator* locator,
                             Locator* position) const
{
    return first && last ? DistanceToVertex(*first, *last, locator, position) : DistanceToVertex(locator, position);
}

double Arc::DistanceToVertex(const Node* first, const Node* last, const Locator* locator, Locator* position) const
{
    return DistanceToVertex(LocationOf(first), LocationOf(last), locator, position);
}

double Arc::DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const { return DBL_MAX; }

bool Arc::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    const int32_t n = vertices.GetCount();
    if (n == 0 || !locator)
        return false;
    const Locator p = fg::ProjectQuery(*locator, normal);
    if (n == 1)
        return QVMath::Distance2DSqr(fg::OnPlane(vertices[0], normal), p) <= distance * distance;
    return fg::SegmentWithin(vertices.begin(), 0, n - 1, p, distance, normal, true);
}

bool Arc::Containing(const LocatorZ& first, const LocatorZ& last, const LocatorZ* locator, double distance,
                     QVSystem::Normal normal) const
{
    if (!locator)
        return false;
    const Locator p = fg::ProjectQuery(*locator, normal);
    auto segment = [&](const LocatorZ& a, const LocatorZ& b) {
        return fg::Closer(fg::OnPlane(a, normal), fg::OnPlane(b, normal), p, distance) >= 0.0;
    };
    const int32_t n = vertices.GetCount();
    if (n == 0)
        return segment(first, last);
    return Containing(locator, distance, normal) || segment(first, vertices[0]) || segment(vertices[n - 1], last);
}

bool Arc::Containing(const LocatorZ* first, const LocatorZ* last, const LocatorZ* locator, double distance,
                     QVSystem::Normal normal) const
{
    return first && last ? Containing(*first, *last, locator, distance, normal)
                         : Containing(locator, distance, normal);
}

bool Arc::Containing(const Node* first, const Node* last, const LocatorZ* locator, double distance,
                     QVSystem::Normal normal) const
{
    return Containing(LocationOf(first), LocationOf(last), locator, distance, normal);
}

bool Arc::Intersect(const Box2D* box) const
{
    const int32_t n = vertices.GetCount();
    if (n == 0 || !box)
        return false;
    for (const LocatorZ& v : vertices)
        if (box->PtIn2DBox(&v))
            return true;
    return fg::SegmentInBox(vertices.begin(), 0, n - 1, *box);
}

bool Arc::Intersect(const LocatorZ& first, const LocatorZ& last, const Box2D* box) const
{
    if (!box)
        return false;
    const int32_t n = vertices.GetCount();
    if (n == 0)
        return QVMath::IntersectSectionBoxCheck(&first, &last, box);
    return Intersect(box) || QVMath::IntersectSectionBoxCheck(&first, &vertices[0], box) ||
           QVMath::IntersectSectionBoxCheck(&vertices[n - 1], &last, box);
}

bool Arc::Intersect(const LocatorZ* first, const LocatorZ* last, const Box2D* box) const
{
    return first && last ? Intersect(*first, *last, box) : Intersect(box);
}

bool Arc::Intersect(const Node* first, const Node* last, const Box2D* box) const
{
    return Intersect(LocationOf(first), LocationOf(last), box);
}

int Arc::Reproject(ReprojectionPoints*) { return vertices.GetCount() == 0 ? ConversionSuccess : kReprojectUnavailable; }

// ---- Topology

void Arc::SetNodes(int32_t first, int32_t last, const std::vector<Node*>* nodes, int32_t arc)
{
    auto node = [nodes](int32_t index) -> Node* {
        return index >= 0 && size_t(index) < nodes->size() ? (*nodes)[size_t(index)] : nullptr;
    };
    if (!nodes || !node(first) || !node(last))
        return;
    if (Node* old = node(firstNode))
        old->RemoveArc(arc);
    if (Node* old = node(lastNode))
        old->RemoveArc(arc);
    node(first)->AddArc(arc);
    node(last)->AddArc(arc);
    const LocatorZ& f = node(first)->getLocation();
    const LocatorZ& l = node(last)->getLocation();
    extent.Init(&f, &l, f.z, l.z);
    zMin = f.z < l.z ? f.z : l.z;
    zMax = f.z > l.z ? f.z : l.z;
    firstNode = first;
    lastNode = last;
}

void Arc::DecNodeInArc(int32_t node)
{
    if (firstNode > node)
        --firstNode;
    if (lastNode > node)
        --lastNode;
}

LineZ* Arc::AsLine(const Node* fNode, const Node* lNode) const
{
    if (!fNode || !lNode)
        return nullptr;
    auto* line = new LineZ();
    line->putStyleIndex(getStyleIndex());
    line->Reserve(vertices.GetCount() + 2);
    line->AddLocator(fNode->getLocation());
    for (const LocatorZ& v : vertices)
        line->AddLocator(v);
    line->AddLocator(lNode->getLocation());
    return line;
}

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
        arcs = source->arcs;
    }
}

double Polygon::Distance(const Locator*) const { return -1.0; }
double Polygon::DistanceToVertex(const Locator*, Locator*) const { return -1.0; }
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
    if (!cover || arcs.empty() || node < 0 || node >= cover->GetNodesCount() || arcIndex < 0 ||
        size_t(arcIndex) >= arcs.size())
        return;
    for (size_t i = 0; i < arcs.size(); ++i) {
        if (int32_t(i) == arcIndex)
            continue;
        const Arc* arc = cover->GetArc(arcs[i]);
        if (arc && (arc->getFirstNodeIndex() == node || arc->getLastNodeIndex() == node)) {
            arcIndex = int32_t(i);
            node = arc->GetOtherNodeIndex(node);
            return;
        }
    }
    node = arcIndex = -1;
}

// ---------------------------------------------------------------------------
// Bound

void Bound::SetArc(int32_t newArc, const std::vector<Arc*>* arcs)
{
    const Arc* found =
        arcs && newArc >= 0 && size_t(newArc) < arcs->size() ? (*arcs)[size_t(newArc)] : nullptr;
    arc = found ? newArc : -1;
    firstNode = found ? found->getFirstNodeIndex() : -1;
    lastNode = found ? found->getLastNodeIndex() : -1;
    flag = 0;
}

} // namespace Quorvane::Telvix::Core::Strakon
