#include "topology/nets/Net.h"

#include "foundation/QVMath.h"
#include "objects/FeatureCommon.h"
#include "objects/MultiPoint.h"
#include "objects/QVObjectCollection.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <typeinfo>

namespace Quorvane::Telvix::Core::Strakon {

using net_editing::At;
using net_editing::Equality;

// ---------------------------------------------------------------------------
// NodeSet

NodeSet::NodeSet() : Object2D(QVSystem::NodeSet) {}

NodeSet::NodeSet(QVSystem::ObjectsEnum type) : Object2D(type) {}

NodeSet::NodeSet(const NodeSet& other)
    : Object2D(other), extentZMin(other.extentZMin), extentZMax(other.extentZMax)
{
    element_vectors::CopyAll(nodes, other.nodes);
}

NodeSet& NodeSet::operator=(const NodeSet& other)
{
    if (this != &other) {
        Object2D::operator=(other);
        ClearSpatial(); // every vector of a derived container too: it copies its own next
        extent = other.extent;
        extentZMin = other.extentZMin;
        extentZMax = other.extentZMax;
        element_vectors::CopyAll(nodes, other.nodes);
    }
    return *this;
}

NodeSet::~NodeSet() { Clear(); }

void NodeSet::ClearSpatial()
{
    element_vectors::DeleteAll(nodes);
    nodeIndex.Drop();
    extent = Box2D(0.0, 0.0, 0.0, 0.0);
    extentZMin = extentZMax = 0.0;
}

BaseObject* NodeSet::GetGeoClone() const { return CloneOf(*this); }

const NodeSet* NodeSet::SameShape(const BaseObject* object) const
{
    if (!object || object == this || object->getType() != getType())
        return nullptr;
    const auto* source = dynamic_cast<const NodeSet*>(object);
    return source && source->nodes.size() == nodes.size() ? source : nullptr;
}

void NodeSet::CopyElementParts(const NodeSet& source, element_vectors::Part part)
{
    element_vectors::CopyPart(nodes, source.nodes, part);
}

void NodeSet::CopyElementsSpatial(const NodeSet& source) { element_vectors::CopySpatial(nodes, source.nodes); }

bool NodeSet::ResetElementStyles(int32_t* refStyles, int countStyles)
{
    return element_vectors::ResetStyles(nodes, refStyles, countStyles);
}

void NodeSet::CopyBaseData(const BaseObject* object)
{
    if (const NodeSet* source = SameShape(object)) {
        BaseObject::CopyBaseData(object);
        CopyElementParts(*source, &BaseObject::CopyBaseData);
    }
}

void NodeSet::CopySemanticData(const BaseObject* object)
{
    if (const NodeSet* source = SameShape(object)) {
        BaseObject::CopySemanticData(object);
        CopyElementParts(*source, &BaseObject::CopySemanticData);
    }
}

void NodeSet::CopySpatialData(const BaseObject* object)
{
    if (!object || object == this || object->getType() != getType())
        return;
    // The same code is the same class; the cast guards against a class
    // filed under another's code.
    const auto* source = dynamic_cast<const NodeSet*>(object);
    if (!source || typeid(*source) != typeid(*this))
        return;
    ClearSpatial();
    extent = source->extent;
    extentZMin = source->extentZMin;
    extentZMax = source->extentZMax;
    CopyElementsSpatial(*source);
}

void NodeSet::Load(const void*, int64_t, bool) {}
void NodeSet::Load(CFile*, int64_t, bool) {}
uint32_t NodeSet::Save(void*, int64_t, bool) { return 0; }
uint32_t NodeSet::Save(CFile*, int64_t, bool) { return 0; }

bool NodeSet::ResetStyles(int32_t* refStyles, int countStyles)
{
    if (!refStyles || countStyles <= 0)
        return false;
    const bool own = BaseObject::ResetStyles(refStyles, countStyles);
    const bool elements = ResetElementStyles(refStyles, countStyles);
    return own || elements;
}

void NodeSet::RecalcExtent()
{
    bool first = true;
    for (Node* node : nodes) {
        if (!node)
            continue;
        node->RecalcExtent();
        const LocatorZ& at = node->getLocation();
        if (first) {
            extent.Init(at);
            InitZExtent(node->getExtentZ());
            first = false;
        } else {
            extent.Expand(at.x, at.y);
            ExpandZExtent(node->getExtentZ());
        }
    }
}

double NodeSet::GetArea() const { return 0.0; }
double NodeSet::GetPerimeter() const { return 0.0; }

LocatorZ NodeSet::GetCenterOfMass() const
{
    double x = 0.0, y = 0.0, z = 0.0;
    int32_t count = 0;
    for (const Node* node : nodes) {
        if (!node)
            continue;
        const LocatorZ& at = node->getLocation();
        x += at.x, y += at.y, z += at.z;
        ++count;
    }
    return count ? LocatorZ(x / count, y / count, z / count) : LocatorZ();
}

double NodeSet::Distance(const Locator* locator) const { return NodeSet::DistanceToVertex(locator, nullptr); }

double NodeSet::DistanceToVertex(const Locator* locator, Locator* position) const
{
    if (!locator)
        return -1.0;
    const Node* nearest = nullptr;
    double best = DBL_MAX;
    for (const Node* node : nodes) {
        if (!node)
            continue;
        const double d = QVMath::Distance2DSqr(node->getLocation(), *locator);
        if (!nearest || d < best) {
            best = d;
            nearest = node;
        }
    }
    if (!nearest)
        return -1.0;
    if (position)
        *position = Locator(nearest->getLocation().x, nearest->getLocation().y);
    return std::sqrt(best);
}

double NodeSet::DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const { return DBL_MAX; }

bool NodeSet::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    for (const Node* node : nodes)
        if (node && node->Containing(locator, distance, normal))
            return true;
    return false;
}

bool NodeSet::Intersect(const Box2D* box) const
{
    if (nodes.empty() || !QVMath::IntersectBox2D(box, &extent))
        return false;
    for (const Node* node : nodes)
        if (node && node->Intersect(box))
            return true;
    return false;
}

int NodeSet::Reproject(ReprojectionPoints*) { return nodes.empty() ? ConversionNoVertices : kReprojectUnavailable; }

bool NodeSet::PartObjectByLastMeridian(std::vector<BaseObject*>*) const { return false; }

void NodeSet::ChangeNodeLocation(int32_t node, const LocatorZ& locator)
{
    ChangeNodeLocation(node, locator.x, locator.y, locator.z);
}

void NodeSet::ChangeNodeLocation(int32_t node, const LocatorZ* locator)
{
    if (locator)
        ChangeNodeLocation(node, locator->x, locator->y, locator->z);
}

void NodeSet::ChangeNodeLocation(int32_t node, double x, double y, double z)
{
    Node* moved = At(nodes, node);
    if (!moved)
        return;
    if (nodeIndex.Built())
        nodeIndex.Erase(LocationHash(moved->getLocation()), node);
    moved->SetLocation(x, y, z);
    if (nodeIndex.Built())
        nodeIndex.Insert(LocationHash(moved->getLocation()), node);
    extent.Expand(x, y);
    ExpandZExtent(z);
}

Node* NodeSet::GetNode(int32_t index)
{
    nodeIndex.Drop();
    return At(nodes, index);
}

const LocatorZ* NodeSet::GetNodeLocation(int32_t node) const
{
    const Node* found = At(nodes, node);
    return found ? &found->getLocation() : nullptr;
}

std::vector<Node*>* NodeSet::GetNodes()
{
    nodeIndex.Drop();
    return &nodes;
}

void NodeSet::NodeResize(int32_t size)
{
    nodeIndex.Drop();
    element_vectors::Resize(nodes, size);
}

void NodeSet::NodeReserve(int32_t size) { nodes.reserve(Size(size)); }

void NodeSet::ExpandZExtent(double z)
{
    if (z < extentZMin)
        extentZMin = z;
    else if (z > extentZMax)
        extentZMax = z;
}

int32_t NodeSet::AppendNode(Node* node)
{
    const LocatorZ& at = node->getLocation();
    if (nodes.empty()) {
        extent.Init(at);
        InitZExtent(at.z);
    } else {
        extent.Expand(at.x, at.y);
        ExpandZExtent(at.z);
    }
    const int32_t index = int32_t(nodes.size());
    nodes.push_back(node);
    if (nodeIndex.Built())
        nodeIndex.Insert(LocationHash(at), index);
    return index;
}

int32_t NodeSet::AppendNode(const LocatorZ& locator)
{
    auto* node = new Node();
    node->putLocation(locator);
    return AppendNode(node);
}

int32_t NodeSet::AddNode(double x, double y, double z, bool control)
{
    const LocatorZ at(x, y, z);
    const int32_t found = control ? FindNode(at, Equality::Numbers) : -1;
    return found >= 0 ? found : AppendNode(at);
}

int32_t NodeSet::AddNode(const LocatorZ& locator, bool control)
{
    const int32_t found = control ? FindNode(locator, Equality::Bytes) : -1;
    return found >= 0 ? found : AppendNode(locator);
}

int32_t NodeSet::AddNode(const LocatorZ* locator, bool control) { return locator ? AddNode(*locator, control) : -1; }

int32_t NodeSet::AddNode(const LocatorZArray& locators, bool control)
{
    if (locators.GetCount() == 0)
        return -1;
    for (const LocatorZ& at : locators)
        AddNode(at, control);
    return GetNodesCount() - 1;
}

int32_t NodeSet::AddNode(Node* node, bool control)
{
    if (!node)
        return -1;
    const int32_t found = control ? FindNode(node->getLocation(), Equality::Bytes) : -1;
    if (found >= 0)
        return found;
    const int32_t index = AppendNode(node);
    // The caller still holds the node and may move it.
    nodeIndex.Drop();
    return index;
}

// ---------------------------------------------------------------------------
// Net

// The hooks through which the editing logic reaches this net.
struct Net::Editing {
    Net& net;

    int32_t FindNode(const LocatorZ& at) { return net.FindNode(at, Equality::Bytes); }
    int32_t FindArc(int32_t first, int32_t last) { return net_editing::FindArc(net.arcIndex, net.arcs, first, last); }
    int32_t AppendNode(const LocatorZ& at) { return net.AppendNode(at); }
    Arc* NewArc() { return new Arc(); }
    // The continuation of a split arc runs its way: it has its sides.
    Arc* NewSplit(const Arc& split)
    {
        auto* arc = new Arc();
        arc->putLeftPolygonIndex(split.getLeftPolygonIndex());
        arc->putRightPolygonIndex(split.getRightPolygonIndex());
        return arc;
    }
    // The bridge runs from a's far end to b's far end: it takes their sides,
    // each turned to its direction (a's first, b's where a has none).
    Arc* NewBridge(const Arc& a, const Arc& b, int32_t node)
    {
        const bool aAlong = a.getLastNodeIndex() == node, bAlong = b.getFirstNodeIndex() == node;
        const int32_t aLeft = aAlong ? a.getLeftPolygonIndex() : a.getRightPolygonIndex();
        const int32_t aRight = aAlong ? a.getRightPolygonIndex() : a.getLeftPolygonIndex();
        const int32_t bLeft = bAlong ? b.getLeftPolygonIndex() : b.getRightPolygonIndex();
        const int32_t bRight = bAlong ? b.getRightPolygonIndex() : b.getLeftPolygonIndex();
        auto* arc = new Arc();
        arc->putLeftPolygonIndex(aLeft >= 0 ? aLeft : bLeft);
        arc->putRightPolygonIndex(aRight >= 0 ? aRight : bRight);
        return arc;
    }
    void FitArc(Arc& arc) { net.FitArc(arc); }
    void GrowByArc(const Arc& arc) { net.GrowBy(arc.getExtent(), arc.getExtentZMin(), arc.getExtentZMax()); }
    void ArcAppended(int32_t index)
    {
        const Arc& arc = *net.arcs[size_t(index)];
        if (net.arcIndex.Built())
            net.arcIndex.Insert(NodePairHash(arc.getFirstNodeIndex(), arc.getLastNodeIndex()), index);
    }
    void PairChanged(int32_t index, int32_t oldFirst, int32_t oldLast)
    {
        if (!net.arcIndex.Built())
            return;
        net.arcIndex.Erase(NodePairHash(oldFirst, oldLast), index);
        ArcAppended(index);
    }
    void NodeRemoved(int32_t node)
    {
        if (net.nodeIndex.Built())
            net.nodeIndex.RemoveAndRenumber(node);
    }
    void ArcsRenumbered() { net.arcIndex.Drop(); }
    void Edited(const ArcEdit& edit) { net.ArcsEdited(edit); }
};

Net::Net() : NodeSet(QVSystem::Net) {}

Net::Net(QVSystem::ObjectsEnum type) : NodeSet(type) {}

Net::Net(const Net& other) : NodeSet(other) { element_vectors::CopyAll(arcs, other.arcs); }

Net& Net::operator=(const Net& other)
{
    if (this != &other) {
        NodeSet::operator=(other);
        element_vectors::CopyAll(arcs, other.arcs);
    }
    return *this;
}

Net::~Net() { Clear(); }

void Net::ClearSpatial()
{
    element_vectors::DeleteAll(arcs);
    arcIndex.Drop();
    NodeSet::ClearSpatial();
}

BaseObject* Net::GetGeoClone() const { return CloneOf(*this); }

const Net* Net::SameShape(const BaseObject* object) const
{
    const auto* source = dynamic_cast<const Net*>(NodeSet::SameShape(object));
    return source && source->arcs.size() == arcs.size() ? source : nullptr;
}

void Net::CopyElementParts(const NodeSet& source, element_vectors::Part part)
{
    NodeSet::CopyElementParts(source, part);
    element_vectors::CopyPart(arcs, static_cast<const Net&>(source).arcs, part);
}

void Net::CopyElementsSpatial(const NodeSet& source)
{
    NodeSet::CopyElementsSpatial(source);
    element_vectors::CopySpatial(arcs, static_cast<const Net&>(source).arcs);
}

bool Net::ResetElementStyles(int32_t* refStyles, int countStyles)
{
    const bool nodesAnswered = NodeSet::ResetElementStyles(refStyles, countStyles);
    const bool arcsAnswered = element_vectors::ResetStyles(arcs, refStyles, countStyles);
    return nodesAnswered || arcsAnswered;
}

void Net::FitArc(Arc& arc) const
{
    const Node* first = GetNode(arc.getFirstNodeIndex());
    const Node* last = GetNode(arc.getLastNodeIndex());
    if (first && last)
        arc.RecalcExtent(first, last);
}

void Net::GrowBy(const Box2D& box, double zMin, double zMax)
{
    extent.Expand(box);
    ExpandZExtent(zMin);
    ExpandZExtent(zMax);
}

void Net::RecalcExtent()
{
    if (nodes.empty())
        return;
    NodeSet::RecalcExtent();
    for (Arc* arc : arcs) {
        if (!arc)
            continue;
        FitArc(*arc);
        GrowBy(arc->getExtent(), arc->getExtentZMin(), arc->getExtentZMax());
    }
}

LocatorZ Net::GetCenterOfMass() const
{
    LocatorZ sum = NodeSet::GetCenterOfMass();
    int32_t count = 1;
    for (const Arc* arc : arcs) {
        if (!arc)
            continue;
        const LocatorZ c =
            arc->GetCenterOfMass(GetNode(arc->getFirstNodeIndex()), GetNode(arc->getLastNodeIndex()));
        sum.x += c.x, sum.y += c.y, sum.z += c.z;
        ++count;
    }
    return LocatorZ(sum.x / count, sum.y / count, sum.z / count);
}

double Net::Distance(const Locator* locator) const
{
    double best = -1.0;
    bool first = true;
    for (const Arc* arc : arcs) {
        if (!arc)
            continue;
        const double d =
            arc->Distance(GetNode(arc->getFirstNodeIndex()), GetNode(arc->getLastNodeIndex()), locator);
        if (first || (d >= 0.0 && d < best))
            best = d;
        first = false;
    }
    return best;
}

double Net::DistanceToVertex(const Locator* locator, Locator* position) const
{
    if (!locator)
        return -1.0;
    Locator nearest;
    double best = DBL_MAX;
    bool found = false;
    auto consider = [&](const LocatorZ& v) {
        const double d = QVMath::Distance2DSqr(v, *locator);
        if (!found || d < best) {
            best = d;
            nearest = Locator(v.x, v.y);
            found = true;
        }
    };
    for (const Node* node : nodes)
        if (node)
            consider(node->getLocation());
    if (!found)
        return -1.0;
    for (const Arc* arc : arcs)
        if (arc)
            for (const LocatorZ& v : arc->getVertices())
                consider(v);
    if (position)
        *position = nearest;
    return std::sqrt(best);
}

bool Net::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    if (NodeSet::Containing(locator, distance, normal))
        return true;
    for (const Arc* arc : arcs)
        if (arc && arc->Containing(GetNode(arc->getFirstNodeIndex()), GetNode(arc->getLastNodeIndex()), locator,
                                   distance, normal))
            return true;
    return false;
}

bool Net::Intersect(const Box2D* box) const
{
    if (NodeSet::Intersect(box))
        return true;
    for (const Arc* arc : arcs)
        if (arc && arc->Intersect(GetNode(arc->getFirstNodeIndex()), GetNode(arc->getLastNodeIndex()), box))
            return true;
    return false;
}

int Net::Reproject(ReprojectionPoints*) { return nodes.empty() ? ConversionNoVertices : kReprojectUnavailable; }

void Net::ChangeNodeLocation(int32_t node, double x, double y, double z)
{
    const Node* moved = At(nodes, node);
    if (!moved)
        return;
    NodeSet::ChangeNodeLocation(node, x, y, z);
    for (int32_t index : moved->getArcs()) {
        if (Arc* arc = At(arcs, index)) {
            FitArc(*arc);
            GrowBy(arc->getExtent(), arc->getExtentZMin(), arc->getExtentZMax());
        }
    }
}

Arc* Net::GetArc(int32_t index)
{
    arcIndex.Drop();
    return At(arcs, index);
}

std::vector<Arc*>* Net::GetArcs()
{
    arcIndex.Drop();
    return &arcs;
}

void Net::ArcResize(int32_t size)
{
    arcIndex.Drop();
    element_vectors::Resize(arcs, size);
}

void Net::ArcReserve(int32_t size) { arcs.reserve(Size(size)); }

Node* Net::GetFirstNode(int32_t arc) { return GetNode(GetFirstNodeIndex(arc)); }

Node* Net::GetLastNode(int32_t arc) { return GetNode(GetLastNodeIndex(arc)); }

int32_t Net::GetFirstNodeIndex(int32_t arc) const
{
    const Arc* found = At(arcs, arc);
    return found ? found->getFirstNodeIndex() : -1;
}

int32_t Net::GetLastNodeIndex(int32_t arc) const
{
    const Arc* found = At(arcs, arc);
    return found ? found->getLastNodeIndex() : -1;
}

int32_t Net::GetOtherNodeIndex(int32_t arc, int32_t node) const
{
    const Arc* found = At(arcs, arc);
    return found ? found->GetOtherNodeIndex(node) : -1;
}

int32_t Net::AddArc(const LocatorZArray& vertices, bool control)
{
    Editing editing{*this};
    return net_editing::AddArc(nodes, arcs, vertices, control, editing);
}

int32_t Net::AddArc(int32_t firstNode, int32_t lastNode, bool control)
{
    Editing editing{*this};
    return net_editing::AddArc(nodes, arcs, firstNode, lastNode, control, editing);
}

int32_t Net::AddArc(Arc* arc, bool control)
{
    if (!arc)
        return -1;
    if (control) {
        const int32_t found = net_editing::FindArc(arcIndex, arcs, arc->getFirstNodeIndex(), arc->getLastNodeIndex());
        if (found >= 0)
            return found;
    }
    arcs.push_back(arc);
    // The caller still holds the arc and may change its nodes.
    arcIndex.Drop();
    return int32_t(arcs.size()) - 1;
}

int32_t Net::AddVertex(int32_t arc, const LocatorZ& locator)
{
    Arc* found = At(arcs, arc);
    if (!found)
        return -1;
    extent.Expand(locator.x, locator.y);
    ExpandZExtent(locator.z);
    return found->AddVertex(locator);
}

int32_t Net::InsertNode(int32_t arc, const LocatorZ& locator)
{
    Editing editing{*this};
    return net_editing::InsertNode(nodes, arcs, arc, locator, editing);
}

void Net::DeleteNode(int32_t node)
{
    Editing editing{*this};
    net_editing::DeleteNode(nodes, arcs, node, editing);
}

bool Net::MergeArcs(int32_t first, int32_t last)
{
    Editing editing{*this};
    return net_editing::MergeArcs(nodes, arcs, first, last, editing);
}

void Net::DecArcInNodes(int32_t arc) { net_editing::DecArcInNodes(nodes, arc); }

void Net::DecNodeInArcs(int32_t node)
{
    net_editing::DecNodeInArcs(arcs, node);
    arcIndex.Drop();
}

void Net::ArcsEdited(const ArcEdit&) {}

int32_t Net::DisplayStyle(int32_t own, int32_t* refStyles, int32_t countStyles) const
{
    const int32_t style = own >= 0 ? own : getStyleIndex();
    if (refStyles && style >= 0 && style < countStyles)
        refStyles[style] = 1;
    return style;
}

LineZ* Net::ArcAsLine(int32_t arc) const
{
    const Arc* found = At(arcs, arc);
    if (!found)
        return nullptr;
    LineZ* line = found->AsLine(GetNode(found->getFirstNodeIndex()), GetNode(found->getLastNodeIndex()));
    if (line && found->getStyleIndex() < 0)
        line->putStyleIndex(getStyleIndex());
    return line;
}

QVObjectCollection* Net::GetGeoCloneForMapView(const QXBox* window, int32_t* refStyles, int32_t countStyles) const
{
    if (!QVMath::IntersectBox2D(window, &extent))
        return nullptr;
    auto collection = std::make_unique<QVObjectCollection>();
    for (const Arc* arc : arcs) {
        if (!arc || !QVMath::IntersectBox2D(window, &arc->getExtent()))
            continue;
        LineZ* line = arc->AsLine(GetNode(arc->getFirstNodeIndex()), GetNode(arc->getLastNodeIndex()));
        if (!line)
            continue;
        line->putStyleIndex(DisplayStyle(arc->getStyleIndex(), refStyles, countStyles));
        collection->AddObject(line);
    }
    return collection->GetCount() > 0 ? collection.release() : nullptr;
}

} // namespace Quorvane::Telvix::Core::Strakon
