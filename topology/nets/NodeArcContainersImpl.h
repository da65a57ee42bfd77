// The member definitions of the container templates (NodeArcContainers.h),
// included by the sources that instantiate them for their containers.
#pragma once

#include "foundation/QVMath.h"
#include "objects/MultiPoint.h"
#include "objects/QVObjectCollection.h"
#include "topology/nets/NodeArcContainers.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace Quorvane::Telvix::Core::Strakon {

// ---------------------------------------------------------------------------
// NodeHolder

template <class Root, class N>
NodeHolder<Root, N>::NodeHolder(QVSystem::ObjectsEnum type) : Root(type)
{
}

template <class Root, class N>
NodeHolder<Root, N>::NodeHolder(const NodeHolder& other) : Root(other), heights(other.heights)
{
    element_vectors::CopyAll(nodes, other.nodes);
}

template <class Root, class N>
NodeHolder<Root, N>& NodeHolder<Root, N>::operator=(const NodeHolder& other)
{
    if (this != &other) {
        Root::operator=(other);
        this->ClearSpatial(); // every vector of a derived container too: it copies its own next
        this->extent = other.extent;
        heights = other.heights;
        element_vectors::CopyAll(nodes, other.nodes);
        NodesChanged();
    }
    return *this;
}

template <class Root, class N>
NodeHolder<Root, N>::~NodeHolder()
{
    element_vectors::DeleteAll(nodes);
}

template <class Root, class N>
N* NodeHolder<Root, N>::GetNode(int32_t index)
{
    nodeIndex.Drop();
    NodesChanged();
    return net_editing::At(nodes, index);
}

template <class Root, class N>
const LocatorZ* NodeHolder<Root, N>::GetNodeLocation(int32_t node) const
{
    const N* found = net_editing::At(nodes, node);
    return found ? &found->getLocation() : nullptr;
}

template <class Root, class N>
std::vector<N*>* NodeHolder<Root, N>::GetNodes()
{
    nodeIndex.Drop();
    NodesChanged();
    return &nodes;
}

template <class Root, class N>
void NodeHolder<Root, N>::NodeResize(int32_t size)
{
    nodeIndex.Drop();
    NodesChanged();
    element_vectors::Resize(nodes, size);
}

template <class Root, class N>
void NodeHolder<Root, N>::NodeReserve(int32_t size)
{
    nodes.reserve(Size(size));
}

template <class Root, class N>
void NodeHolder<Root, N>::StartAt(const LocatorZ& at)
{
    this->extent.Init(at);
    if constexpr (!kSolid)
        heights.zMin = heights.zMax = at.z;
}

template <class Root, class N>
void NodeHolder<Root, N>::GrowAt(const LocatorZ& at)
{
    if constexpr (kSolid) {
        this->extent.Expand(at);
    } else {
        this->extent.Expand(at.x, at.y);
        GrowHeight(at.z);
    }
}

template <class Root, class N>
void NodeHolder<Root, N>::GrowHeight(double z)
{
    if constexpr (kSolid) {
        this->ExpandZExtent(z);
    } else {
        if (z < heights.zMin)
            heights.zMin = z;
        else if (z > heights.zMax)
            heights.zMax = z;
    }
}

template <class Root, class N>
int32_t NodeHolder<Root, N>::AppendNode(N* node)
{
    const LocatorZ& at = node->getLocation();
    if (nodes.empty())
        StartAt(at);
    else
        GrowAt(at);
    const int32_t index = int32_t(nodes.size());
    nodes.push_back(node);
    NodesChanged();
    if (nodeIndex.Built())
        nodeIndex.Insert(LocationHash(at), index);
    return index;
}

template <class Root, class N>
int32_t NodeHolder<Root, N>::AppendNode(const LocatorZ& locator)
{
    auto* node = new N();
    node->putLocation(locator);
    return AppendNode(node);
}

template <class Root, class N>
N* NodeHolder<Root, N>::MoveNode(int32_t node, double x, double y, double z)
{
    N* moved = net_editing::At(nodes, node);
    if (!moved)
        return nullptr;
    // A node not filed under its location was moved behind the index's back
    // (through a pointer kept from before it was built): the index no longer
    // holds the nodes, so it goes, rather than file the node twice.
    if (nodeIndex.Built() && !nodeIndex.Erase(LocationHash(moved->getLocation()), node))
        nodeIndex.Drop();
    moved->SetLocation(x, y, z);
    if (nodeIndex.Built())
        nodeIndex.Insert(LocationHash(moved->getLocation()), node);
    NodesChanged();
    GrowAt(LocatorZ(x, y, z));
    return moved;
}

template <class Root, class N>
void NodeHolder<Root, N>::ClearNodes()
{
    element_vectors::DeleteAll(nodes);
    nodeIndex.Drop();
    NodesChanged();
    this->extent = OriginBox<std::remove_cvref_t<decltype(this->extent)>>();
    heights = {};
}

template <class Root, class N>
void NodeHolder<Root, N>::SpanNodes(bool fitNodes)
{
    bool first = true;
    for (N* node : nodes) {
        if (!node)
            continue;
        if (fitNodes)
            node->RecalcExtent();
        if (first)
            StartAt(node->getLocation());
        else
            GrowAt(node->getLocation());
        first = false;
    }
}

template <class Root, class N>
LocatorZ NodeHolder<Root, N>::MeanOfNodes() const
{
    double x = 0.0, y = 0.0, z = 0.0;
    int32_t count = 0;
    for (const N* node : nodes) {
        if (!node)
            continue;
        const LocatorZ& at = node->getLocation();
        x += at.x, y += at.y, z += at.z;
        ++count;
    }
    return count ? LocatorZ(x / count, y / count, z / count) : LocatorZ();
}

template <class Root, class N>
double NodeHolder<Root, N>::NearestNodeDistance(const Locator* locator, Locator* position) const
{
    if (!locator)
        return -1.0;
    const N* nearest = nullptr;
    double best = DBL_MAX;
    for (const N* node : nodes) {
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

template <class Root, class N>
int32_t NodeHolder<Root, N>::AddNode(double x, double y, double z, bool control)
{
    const LocatorZ at(x, y, z);
    const int32_t found = control ? FindNode(at, net_editing::Equality::Numbers) : -1;
    return found >= 0 ? found : AppendNode(at);
}

template <class Root, class N>
int32_t NodeHolder<Root, N>::AddNode(const LocatorZ& locator, bool control)
{
    const int32_t found = control ? FindNode(locator, net_editing::Equality::Bytes) : -1;
    return found >= 0 ? found : AppendNode(locator);
}

template <class Root, class N>
int32_t NodeHolder<Root, N>::AddNode(const LocatorZ* locator, bool control)
{
    return locator ? AddNode(*locator, control) : -1;
}

template <class Root, class N>
int32_t NodeHolder<Root, N>::AddNode(const LocatorZArray& locators, bool control)
{
    if (locators.GetCount() == 0)
        return -1;
    for (const LocatorZ& at : locators)
        AddNode(at, control);
    return GetNodesCount() - 1;
}

template <class Root, class N>
int32_t NodeHolder<Root, N>::AddNode(N* node, bool control)
{
    if (!node)
        return -1;
    const int32_t found = control ? FindNode(node->getLocation(), net_editing::Equality::Bytes) : -1;
    if (found >= 0)
        return found;
    const int32_t index = AppendNode(node);
    // The caller still holds the node and may move it.
    nodeIndex.Drop();
    return index;
}

// ---------------------------------------------------------------------------
// NodeSetBase

template <class Root, class N>
void NodeSetBase<Root, N>::ClearSpatial()
{
    this->ClearNodes();
}

template <class Root, class N>
const NodeSetBase<Root, N>* NodeSetBase<Root, N>::SameShape(const BaseObject* object) const
{
    if (!object || object == this || object->getType() != this->getType())
        return nullptr;
    const auto* source = dynamic_cast<const NodeSetBase*>(object);
    return source && source->nodes.size() == this->nodes.size() ? source : nullptr;
}

template <class Root, class N>
void NodeSetBase<Root, N>::CopyElementParts(const NodeSetBase& source, element_vectors::Part part)
{
    element_vectors::CopyPart(this->nodes, source.nodes, part);
}

template <class Root, class N>
void NodeSetBase<Root, N>::CopyElementsSpatial(const NodeSetBase& source)
{
    element_vectors::CopySpatial(this->nodes, source.nodes);
}

template <class Root, class N>
bool NodeSetBase<Root, N>::ResetElementStyles(int32_t* refStyles, int countStyles)
{
    return element_vectors::ResetStyles(this->nodes, refStyles, countStyles);
}

template <class Root, class N>
void NodeSetBase<Root, N>::CopyBaseData(const BaseObject* object)
{
    if (const NodeSetBase* source = SameShape(object)) {
        BaseObject::CopyBaseData(object);
        CopyElementParts(*source, &BaseObject::CopyBaseData);
    }
}

template <class Root, class N>
void NodeSetBase<Root, N>::CopySemanticData(const BaseObject* object)
{
    if (const NodeSetBase* source = SameShape(object)) {
        BaseObject::CopySemanticData(object);
        CopyElementParts(*source, &BaseObject::CopySemanticData);
    }
}

template <class Root, class N>
void NodeSetBase<Root, N>::CopySpatialData(const BaseObject* object)
{
    if (!object || object == this || object->getType() != this->getType())
        return;
    // The same code is the same class; the cast guards against a class
    // filed under another's code.
    const auto* source = dynamic_cast<const NodeSetBase*>(object);
    if (!source || typeid(*source) != typeid(*this))
        return;
    this->ClearSpatial();
    this->extent = source->extent;
    this->heights = source->heights;
    CopyElementsSpatial(*source);
}

template <class Root, class N>
void NodeSetBase<Root, N>::Load(const void*, int64_t, bool)
{
}

template <class Root, class N>
void NodeSetBase<Root, N>::Load(CFile*, int64_t, bool)
{
}

template <class Root, class N>
uint32_t NodeSetBase<Root, N>::Save(void*, int64_t, bool)
{
    return 0;
}

template <class Root, class N>
uint32_t NodeSetBase<Root, N>::Save(CFile*, int64_t, bool)
{
    return 0;
}

template <class Root, class N>
bool NodeSetBase<Root, N>::ResetStyles(int32_t* refStyles, int countStyles)
{
    if (!refStyles || countStyles <= 0)
        return false;
    const bool own = BaseObject::ResetStyles(refStyles, countStyles);
    const bool elements = ResetElementStyles(refStyles, countStyles);
    return own || elements;
}

template <class Root, class N>
void NodeSetBase<Root, N>::RecalcExtent()
{
    this->SpanNodes(true);
}

template <class Root, class N>
double NodeSetBase<Root, N>::GetArea() const
{
    return 0.0;
}

template <class Root, class N>
double NodeSetBase<Root, N>::GetPerimeter() const
{
    return 0.0;
}

template <class Root, class N>
LocatorZ NodeSetBase<Root, N>::GetCenterOfMass() const
{
    return this->MeanOfNodes();
}

template <class Root, class N>
double NodeSetBase<Root, N>::Distance(const Locator* locator) const
{
    return this->NearestNodeDistance(locator, nullptr);
}

template <class Root, class N>
double NodeSetBase<Root, N>::DistanceToVertex(const Locator* locator, Locator* position) const
{
    return this->NearestNodeDistance(locator, position);
}

template <class Root, class N>
double NodeSetBase<Root, N>::DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const
{
    return DBL_MAX;
}

template <class Root, class N>
bool NodeSetBase<Root, N>::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    for (const N* node : this->nodes)
        if (node && node->Containing(locator, distance, normal))
            return true;
    return false;
}

template <class Root, class N>
bool NodeSetBase<Root, N>::Intersect(const Box2D* box) const
{
    if (this->nodes.empty() || !QVMath::IntersectBox2D(box, &this->extent))
        return false;
    for (const N* node : this->nodes)
        if (node && node->Intersect(box))
            return true;
    return false;
}

template <class Root, class N>
void NodeSetBase<Root, N>::ChangeNodeLocation(int32_t node, const LocatorZ& locator)
{
    ChangeNodeLocation(node, locator.x, locator.y, locator.z);
}

template <class Root, class N>
void NodeSetBase<Root, N>::ChangeNodeLocation(int32_t node, const LocatorZ* locator)
{
    if (locator)
        ChangeNodeLocation(node, locator->x, locator->y, locator->z);
}

template <class Root, class N>
void NodeSetBase<Root, N>::ChangeNodeLocation(int32_t node, double x, double y, double z)
{
    this->MoveNode(node, x, y, z);
}

// ---------------------------------------------------------------------------
// ArcHolder

// The hooks through which the editing logic reaches the container.
template <class Lower, class A>
struct ArcHolder<Lower, A>::Editing {
    ArcHolder& c;

    int32_t FindNode(const LocatorZ& at) { return c.FindNode(at, net_editing::Equality::Bytes); }
    int32_t FindArc(int32_t first, int32_t last) { return net_editing::FindArc(c.arcIndex, c.arcs, first, last); }
    int32_t AppendNode(const LocatorZ& at) { return c.AppendNode(at); }
    A* NewArc() { return new A(); }
    A* NewSplit(const A& split) { return c.NewSplit(split); }
    A* NewBridge(const A& a, const A& b, int32_t node) { return c.NewBridge(a, b, node); }
    void FitArc(A& arc) { c.FitArc(arc); }
    void GrowByArc(const A& arc) { c.GrowByArc(arc); }
    void ArcAppended(int32_t index)
    {
        const A& arc = *c.arcs[size_t(index)];
        if (c.arcIndex.Built())
            c.arcIndex.Insert(NodePairHash(arc.getFirstNodeIndex(), arc.getLastNodeIndex()), index);
    }
    void PairChanged(int32_t index, int32_t oldFirst, int32_t oldLast)
    {
        if (!c.arcIndex.Built())
            return;
        if (c.arcIndex.Erase(NodePairHash(oldFirst, oldLast), index))
            ArcAppended(index);
        else
            c.arcIndex.Drop(); // the arc changed behind the index's back
    }
    void RemovingNode(int32_t node)
    {
        c.NodesChanged();
        if (c.nodeIndex.Built())
            c.nodeIndex.RemoveAndRenumber(LocationHash(c.nodes[size_t(node)]->getLocation()), node);
    }
    void ArcsRenumbered() { c.arcIndex.Drop(); }
    void Edited(const ArcEdit& edit) { c.ArcsEdited(edit); }
};

template <class Lower, class A>
ArcHolder<Lower, A>::ArcHolder(const ArcHolder& other) : Lower(other)
{
    element_vectors::CopyAll(arcs, other.arcs);
}

template <class Lower, class A>
ArcHolder<Lower, A>& ArcHolder<Lower, A>::operator=(const ArcHolder& other)
{
    if (this != &other) {
        Lower::operator=(other);
        element_vectors::CopyAll(arcs, other.arcs);
    }
    return *this;
}

template <class Lower, class A>
ArcHolder<Lower, A>::~ArcHolder()
{
    element_vectors::DeleteAll(arcs);
}

template <class Lower, class A>
void ArcHolder<Lower, A>::FitArc(A&) const
{
}

template <class Lower, class A>
void ArcHolder<Lower, A>::GrowByArc(const A&)
{
}

template <class Lower, class A>
A* ArcHolder<Lower, A>::NewSplit(const A&)
{
    return new A();
}

template <class Lower, class A>
A* ArcHolder<Lower, A>::NewBridge(const A&, const A&, int32_t)
{
    return new A();
}

template <class Lower, class A>
void ArcHolder<Lower, A>::ArcsEdited(const ArcEdit&)
{
}

template <class Lower, class A>
void ArcHolder<Lower, A>::ClearArcs()
{
    element_vectors::DeleteAll(arcs);
    arcIndex.Drop();
}

template <class Lower, class A>
A* ArcHolder<Lower, A>::GetArc(int32_t index)
{
    arcIndex.Drop();
    return net_editing::At(arcs, index);
}

template <class Lower, class A>
std::vector<A*>* ArcHolder<Lower, A>::GetArcs()
{
    arcIndex.Drop();
    return &arcs;
}

template <class Lower, class A>
void ArcHolder<Lower, A>::ArcResize(int32_t size)
{
    arcIndex.Drop();
    element_vectors::Resize(arcs, size);
}

template <class Lower, class A>
void ArcHolder<Lower, A>::ArcReserve(int32_t size)
{
    arcs.reserve(this->Size(size));
}

template <class Lower, class A>
int32_t ArcHolder<Lower, A>::GetFirstNodeIndex(int32_t arc) const
{
    const A* found = net_editing::At(arcs, arc);
    return found ? found->getFirstNodeIndex() : -1;
}

template <class Lower, class A>
int32_t ArcHolder<Lower, A>::GetLastNodeIndex(int32_t arc) const
{
    const A* found = net_editing::At(arcs, arc);
    return found ? found->getLastNodeIndex() : -1;
}

template <class Lower, class A>
int32_t ArcHolder<Lower, A>::GetOtherNodeIndex(int32_t arc, int32_t node) const
{
    const A* found = net_editing::At(arcs, arc);
    return found ? found->GetOtherNodeIndex(node) : -1;
}

template <class Lower, class A>
int32_t ArcHolder<Lower, A>::AddArcThrough(const LocatorZ& from, const LocatorZ& to, const LocatorZ* interior,
                                           int32_t count, bool control)
{
    Editing editing{*this};
    return net_editing::AddArc(this->nodes, arcs, from, to, interior, count, control, editing);
}

template <class Lower, class A>
int32_t ArcHolder<Lower, A>::AppendArc(A* arc, int32_t first, int32_t last)
{
    Editing editing{*this};
    return net_editing::AppendArc(this->nodes, arcs, arc, first, last, editing);
}

template <class Lower, class A>
int32_t ArcHolder<Lower, A>::AddArc(int32_t firstNode, int32_t lastNode, bool control)
{
    Editing editing{*this};
    return net_editing::AddArc(this->nodes, arcs, firstNode, lastNode, control, editing);
}

template <class Lower, class A>
int32_t ArcHolder<Lower, A>::AddArc(A* arc, bool control)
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

template <class Lower, class A>
int32_t ArcHolder<Lower, A>::InsertNode(int32_t arc, const LocatorZ& locator)
{
    Editing editing{*this};
    return net_editing::InsertNode(this->nodes, arcs, arc, locator, editing);
}

template <class Lower, class A>
void ArcHolder<Lower, A>::DecArcInNodes(int32_t arc)
{
    net_editing::DecArcInNodes(this->nodes, arc);
}

template <class Lower, class A>
void ArcHolder<Lower, A>::DecNodeInArcs(int32_t node)
{
    net_editing::DecNodeInArcs(arcs, node);
    arcIndex.Drop();
}

template <class Lower, class A>
LineZ* ArcHolder<Lower, A>::ArcAsLine(int32_t arc) const
{
    const A* found = net_editing::At(arcs, arc);
    if (!found)
        return nullptr;
    LineZ* line = found->AsLine(this->GetNode(found->getFirstNodeIndex()), this->GetNode(found->getLastNodeIndex()));
    if (line && found->getStyleIndex() < 0)
        line->putStyleIndex(this->getStyleIndex());
    return line;
}

// ---------------------------------------------------------------------------
// NetBase

template <class Set, class A>
void NetBase<Set, A>::ClearSpatial()
{
    this->ClearArcs();
    Set::ClearSpatial();
}

template <class Set, class A>
const NetBase<Set, A>* NetBase<Set, A>::SameShape(const BaseObject* object) const
{
    const auto* source = dynamic_cast<const NetBase*>(Set::SameShape(object));
    return source && source->arcs.size() == this->arcs.size() ? source : nullptr;
}

template <class Set, class A>
void NetBase<Set, A>::CopyElementParts(const typename Set::NodeSetBase& source, element_vectors::Part part)
{
    Set::CopyElementParts(source, part);
    element_vectors::CopyPart(this->arcs, static_cast<const NetBase&>(source).arcs, part);
}

template <class Set, class A>
void NetBase<Set, A>::CopyElementsSpatial(const typename Set::NodeSetBase& source)
{
    Set::CopyElementsSpatial(source);
    element_vectors::CopySpatial(this->arcs, static_cast<const NetBase&>(source).arcs);
}

template <class Set, class A>
bool NetBase<Set, A>::ResetElementStyles(int32_t* refStyles, int countStyles)
{
    const bool nodesAnswered = Set::ResetElementStyles(refStyles, countStyles);
    const bool arcsAnswered = element_vectors::ResetStyles(this->arcs, refStyles, countStyles);
    return nodesAnswered || arcsAnswered;
}

template <class Set, class A>
void NetBase<Set, A>::FitArc(A& arc) const
{
    const auto* first = this->GetNode(arc.getFirstNodeIndex());
    const auto* last = this->GetNode(arc.getLastNodeIndex());
    if (first && last)
        arc.RecalcExtent(first, last);
}

template <class Set, class A>
void NetBase<Set, A>::GrowByArc(const A& arc)
{
    this->extent.Expand(arc.getExtent());
    if constexpr (!Set::kSolid) {
        this->GrowHeight(arc.getExtentZMin());
        this->GrowHeight(arc.getExtentZMax());
    }
}

template <class Set, class A>
void NetBase<Set, A>::RecalcExtent()
{
    if (this->nodes.empty())
        return;
    Set::RecalcExtent();
    for (A* arc : this->arcs) {
        if (!arc)
            continue;
        FitArc(*arc);
        GrowByArc(*arc);
    }
}

template <class Set, class A>
LocatorZ NetBase<Set, A>::GetCenterOfMass() const
{
    LocatorZ sum = Set::GetCenterOfMass();
    int32_t count = 1;
    for (const A* arc : this->arcs) {
        if (!arc)
            continue;
        const LocatorZ c =
            arc->GetCenterOfMass(this->GetNode(arc->getFirstNodeIndex()), this->GetNode(arc->getLastNodeIndex()));
        sum.x += c.x, sum.y += c.y, sum.z += c.z;
        ++count;
    }
    return LocatorZ(sum.x / count, sum.y / count, sum.z / count);
}

template <class Set, class A>
double NetBase<Set, A>::Distance(const Locator* locator) const
{
    double best = -1.0;
    bool first = true;
    for (const A* arc : this->arcs) {
        if (!arc)
            continue;
        const double d =
            arc->Distance(this->GetNode(arc->getFirstNodeIndex()), this->GetNode(arc->getLastNodeIndex()), locator);
        if (first || (d >= 0.0 && d < best))
            best = d;
        first = false;
    }
    return best;
}

template <class Set, class A>
double NetBase<Set, A>::DistanceToVertex(const Locator* locator, Locator* position) const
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
    for (const auto* node : this->nodes)
        if (node)
            consider(node->getLocation());
    if (!found)
        return -1.0;
    for (const A* arc : this->arcs)
        if (arc)
            for (const LocatorZ& v : arc->getVertices())
                consider(v);
    if (position)
        *position = nearest;
    return std::sqrt(best);
}

template <class Set, class A>
bool NetBase<Set, A>::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    if (Set::Containing(locator, distance, normal))
        return true;
    for (const A* arc : this->arcs)
        if (arc && arc->Containing(this->GetNode(arc->getFirstNodeIndex()), this->GetNode(arc->getLastNodeIndex()),
                                   locator, distance, normal))
            return true;
    return false;
}

template <class Set, class A>
bool NetBase<Set, A>::Intersect(const Box2D* box) const
{
    if (Set::Intersect(box))
        return true;
    for (const A* arc : this->arcs)
        if (arc && arc->Intersect(this->GetNode(arc->getFirstNodeIndex()), this->GetNode(arc->getLastNodeIndex()), box))
            return true;
    return false;
}

template <class Set, class A>
void NetBase<Set, A>::ChangeNodeLocation(int32_t node, double x, double y, double z)
{
    const auto* moved = this->MoveNode(node, x, y, z);
    if (!moved)
        return;
    for (int32_t index : moved->getArcs()) {
        if (A* arc = net_editing::At(this->arcs, index)) {
            FitArc(*arc);
            GrowByArc(*arc);
        }
    }
}

template <class Set, class A>
int32_t NetBase<Set, A>::AddArc(const LocatorZArray& vertices, bool control)
{
    const int32_t n = vertices.GetCount();
    if (n < 2)
        return -1;
    return this->AddArcThrough(vertices[0], vertices[n - 1], vertices.begin() + 1, n - 2, control);
}

template <class Set, class A>
int32_t NetBase<Set, A>::AddVertex(int32_t arc, const LocatorZ& locator)
{
    A* found = net_editing::At(this->arcs, arc);
    if (!found)
        return -1;
    this->GrowAt(locator);
    return found->AddVertex(locator);
}

template <class Set, class A>
void NetBase<Set, A>::DeleteNode(int32_t node)
{
    typename ArcHolder<Set, A>::Editing editing{*this};
    net_editing::DeleteNode(this->nodes, this->arcs, node, editing);
}

template <class Set, class A>
bool NetBase<Set, A>::MergeArcs(int32_t first, int32_t last)
{
    typename ArcHolder<Set, A>::Editing editing{*this};
    return net_editing::MergeArcs(this->nodes, this->arcs, first, last, editing);
}

template <class Set, class A>
int32_t NetBase<Set, A>::DisplayStyle(int32_t own, int32_t* refStyles, int32_t countStyles) const
{
    const int32_t style = own >= 0 ? own : this->getStyleIndex();
    if (refStyles && style >= 0 && style < countStyles)
        refStyles[style] = 1;
    return style;
}

template <class Set, class A>
QVObjectCollection* NetBase<Set, A>::GetGeoCloneForMapView(const QXBox* window, int32_t* refStyles,
                                                           int32_t countStyles) const
{
    if (!QVMath::IntersectBox2D(window, &this->extent))
        return nullptr;
    auto collection = std::make_unique<QVObjectCollection>();
    for (const A* arc : this->arcs) {
        if (!arc || !QVMath::IntersectBox2D(window, &arc->getExtent()))
            continue;
        LineZ* line = arc->AsLine(this->GetNode(arc->getFirstNodeIndex()), this->GetNode(arc->getLastNodeIndex()));
        if (!line)
            continue;
        line->putStyleIndex(DisplayStyle(arc->getStyleIndex(), refStyles, countStyles));
        collection->AddObject(line);
    }
    return collection->GetCount() > 0 ? collection.release() : nullptr;
}

} // namespace Quorvane::Telvix::Core::Strakon
