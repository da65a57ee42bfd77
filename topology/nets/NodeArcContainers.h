// The arc-node containers of the 2-D and the 3-D topology, written once over
// their root (Object2D or Object3D) and element types, in layers:
//
//   NodeHolder   the owned nodes: adding (with `control`), moving, the
//                extent they span, the `control` index beside them;
//   NodeSetBase  the object operations of a node set (NodeSet, Node3DSet);
//   ArcHolder    the owned arcs on top of a node holder: adding between
//                nodes, splitting at a new node, the renumbering steps, the
//                end-node accessors (the nets, and the 3-D graph);
//   NetBase      the object operations and the edits of a net (Net, Net3D):
//                arcs through vertex lists, deleting nodes, merging arcs,
//                arcs fitted to their ends, the map view of lines.
//
// A 2-D container keeps its height range beside its plane extent; a 3-D
// container's extent (a QXBox) carries it. The edits themselves are
// NetEditing.h's.
//
// The `control` searches go through indices kept beside the element vectors.
// They are dropped whenever a writable element or the vectors are handed out
// (GetNode, GetNodes, GetArc, GetArcs, GetFirstNode, ...) and rebuilt at the
// next search, so an edit through such a pointer is seen by the searches
// that follow the hand-out; a pointer kept across a later `control` search
// is fetched again before it is used to move an element.
#pragma once

#include "objects/ObjectBases.h"
#include "topology/nets/ElementIndex.h"
#include "topology/nets/ElementVectors.h"
#include "topology/nets/NetEditing.h"
#include "topology/nets/NodeArcElements.h"

#include <cstdint>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class LineZ;

template <class Root, class N>
class NodeHolder : public Root {
public:
    using NodeType = N;

    // Copies own copies of every node.
    NodeHolder(const NodeHolder& other);
    NodeHolder& operator=(const NodeHolder& other);
    ~NodeHolder() override;

    // ---- Nodes; a node's index is its position.
    int32_t GetNodesCount() const { return int32_t(nodes.size()); }
    N* GetNode(int32_t index);
    const N* GetNode(int32_t index) const { return net_editing::At(nodes, index); }
    // The node's location, null for a bad index.
    const LocatorZ* GetNodeLocation(int32_t node) const;
    std::vector<N*>* GetNodes();
    const std::vector<N*>* GetNodes() const { return &nodes; }
    // New entries are null until the caller fills them (through GetNodes);
    // entries cut off are deleted.
    void NodeResize(int32_t size);
    void NodeReserve(int32_t size);

    // Adds a node and answers its index; with control an equal node already
    // present is answered instead: the lowest one whose location has the
    // same 24 bytes (the locator, array and element forms) or the same x, y
    // and z as numbers (the coordinate form). A node added grows the extent
    // (the first one sets it).
    int32_t AddNode(double x, double y, double z, bool control);
    int32_t AddNode(const LocatorZ& locator, bool control);
    // -1 for null.
    int32_t AddNode(const LocatorZ* locator, bool control);
    // Every location in order under the same rule (with control, also
    // against the ones added earlier in the call); answers the index of the
    // container's last node, -1 for an empty array.
    int32_t AddNode(const LocatorZArray& locators, bool control);
    // The node itself becomes the container's, unless control finds an
    // equal one (then it stays the caller's); -1 for null.
    int32_t AddNode(N* node, bool control);

protected:
    static constexpr bool kSolid = kSolidRoot<Root>;

    explicit NodeHolder(QVSystem::ObjectsEnum type);

    // Appends a node of the container's own, growing the extent and heights
    // (the first node sets them) and the location index when it is built.
    int32_t AppendNode(N* node);
    int32_t AppendNode(const LocatorZ& locator);
    int32_t FindNode(const LocatorZ& locator, net_editing::Equality test)
    {
        return net_editing::FindNode(nodeIndex, nodes, locator, test);
    }
    // Moves a node (the index kept true) and grows the extent and heights by
    // its new place; the node, or null (nothing done) for a bad index.
    N* MoveNode(int32_t node, double x, double y, double z);
    // Deletes the nodes; the extent becomes the origin, the heights 0.0.
    void ClearNodes();
    // The extent and heights: the point of at, or grown by it.
    void StartAt(const LocatorZ& at);
    void GrowAt(const LocatorZ& at);
    // A height below the range replaces its minimum, otherwise one above it
    // its maximum (a 2-D container's rule).
    void GrowHeight(double z);
    // The extent and heights spanned by the node locations (nothing without
    // nodes); with fitNodes, each node fits its own extent first.
    void SpanNodes(bool fitNodes);
    // The mean of the node locations; (0, 0, 0) without nodes.
    LocatorZ MeanOfNodes() const;
    // The nearest node in the plane (the first on ties), position receiving
    // its x and y; -1.0 without nodes or for a null point.
    double NearestNodeDistance(const Locator* locator, Locator* position) const;
    // Counts every change to the nodes (and every writable hand-out), for
    // caches kept beside them.
    void NodesChanged() { ++nodeEdits; }
    // A number of elements as a vector size (0 for a negative one).
    static size_t Size(int32_t count) { return count > 0 ? size_t(count) : 0; }

    std::vector<N*> nodes;
    [[no_unique_address]] HeightsBeside<Root> heights;
    // The node positions by location, for the `control` searches.
    ElementIndex nodeIndex;
    uint64_t nodeEdits = 0;
};

template <class Root, class N>
class NodeSetBase : public NodeHolder<Root, N> {
public:
    NodeSetBase(const NodeSetBase&) = default;
    NodeSetBase& operator=(const NodeSetBase&) = default;

    // Deletes the nodes; the extent becomes the origin, the heights 0.0.
    void ClearSpatial() override;
    // The container's own, then element i's from the source's element i;
    // only for a source of the same kind with as many elements of every kind.
    void CopyBaseData(const BaseObject* object) override;
    // Clears this container, then copies the extent, the heights and a new
    // element for every source element (its spatial data).
    void CopySpatialData(const BaseObject* object) override;
    void CopySemanticData(const BaseObject* object) override;
    // The containers store nothing themselves.
    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
    // False for a null table or none; otherwise the container's own
    // remapping and every element's, true when any of them answered true.
    bool ResetStyles(int32_t* refStyles, int countStyles) override;
    // Each node's own, then the extent and heights from the nodes (nothing
    // for an empty set).
    void RecalcExtent() override;
    double GetArea() const override;
    double GetPerimeter() const override;
    // The mean of the node locations; (0, 0, 0) when empty.
    LocatorZ GetCenterOfMass() const override;
    // The nearest node (-1.0 when empty); position gets its x and y.
    double Distance(const Locator* locator) const override;
    double DistanceToVertex(const Locator* locator, Locator* position) const override;
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2, Locator* minVert) const override;
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Intersect(const Box2D* box) const override;

    // Moves a node (nothing for a bad index); the extent and heights grow by
    // the new location and never shrink here. The first two pass the
    // coordinates to the third, so a net reaches its own version.
    virtual void ChangeNodeLocation(int32_t node, const LocatorZ& locator);
    virtual void ChangeNodeLocation(int32_t node, const LocatorZ* locator);
    virtual void ChangeNodeLocation(int32_t node, double x, double y, double z);

protected:
    explicit NodeSetBase(QVSystem::ObjectsEnum type) : NodeHolder<Root, N>(type) {}

    // The source as this container's kind with as many elements of every
    // kind, or null.
    virtual const NodeSetBase* SameShape(const BaseObject* object) const;
    // Each element vector's share of the copies and of ResetStyles: the
    // source's element at the same position (the source is of this kind);
    // a container with more vectors adds them.
    virtual void CopyElementParts(const NodeSetBase& source, element_vectors::Part part);
    virtual void CopyElementsSpatial(const NodeSetBase& source);
    virtual bool ResetElementStyles(int32_t* refStyles, int countStyles);
};

template <class Lower, class A>
class ArcHolder : public Lower {
public:
    using NodeType = typename Lower::NodeType;
    using ArcType = A;

    ArcHolder(const ArcHolder& other);
    ArcHolder& operator=(const ArcHolder& other);
    ~ArcHolder() override;

    // ---- Arcs; an arc's index is its position.
    int32_t GetArcsCount() const { return int32_t(arcs.size()); }
    A* GetArc(int32_t index);
    const A* GetArc(int32_t index) const { return net_editing::At(arcs, index); }
    std::vector<A*>* GetArcs();
    const std::vector<A*>* GetArcs() const { return &arcs; }
    void ArcResize(int32_t size);
    void ArcReserve(int32_t size);

    // The end nodes of an arc: null (or -1) for a bad arc or end.
    NodeType* GetFirstNode(int32_t arc) { return this->GetNode(GetFirstNodeIndex(arc)); }
    NodeType* GetLastNode(int32_t arc) { return this->GetNode(GetLastNodeIndex(arc)); }
    const NodeType* GetFirstNode(int32_t arc) const { return this->GetNode(GetFirstNodeIndex(arc)); }
    const NodeType* GetLastNode(int32_t arc) const { return this->GetNode(GetLastNodeIndex(arc)); }
    int32_t GetFirstNodeIndex(int32_t arc) const;
    int32_t GetLastNodeIndex(int32_t arc) const;
    int32_t GetOtherNodeIndex(int32_t arc, int32_t node) const;
    const LocatorZ* GetFirstNodeLocation(int32_t arc) const { return this->GetNodeLocation(GetFirstNodeIndex(arc)); }
    const LocatorZ* GetLastNodeLocation(int32_t arc) const { return this->GetNodeLocation(GetLastNodeIndex(arc)); }

    // A straight arc between two nodes; with control, the lowest arc already
    // joining them either way. -1 for a bad node.
    int32_t AddArc(int32_t firstNode, int32_t lastNode, bool control);
    // The arc as it is (node lists and extents untouched, for callers that
    // rebuild a container from stored elements), unless control finds an
    // arc with the same node pair (answered; the arc stays the caller's).
    // -1 for null.
    int32_t AddArc(A* arc, bool control);

    // Splits an arc at a new node (never merged with an existing one): the
    // arc keeps its vertices and ends at the new node, a new straight arc
    // continues to the old end. Answers the new node, -1 for a bad arc.
    int32_t InsertNode(int32_t arc, double x, double y, double z) { return InsertNode(arc, LocatorZ(x, y, z)); }
    int32_t InsertNode(int32_t arc, const LocatorZ* locator) { return locator ? InsertNode(arc, *locator) : -1; }
    int32_t InsertNode(int32_t arc, const LocatorZ& locator);

    // Whether an arc runs between the two nodes in either direction.
    bool ConnectedNodes(int32_t first, int32_t last) const { return net_editing::ConnectedNodes(arcs, first, last); }
    // The renumbering after a removal of arc or node (callers that remove
    // elements through the vectors renumber with them).
    void DecArcInNodes(int32_t arc);
    void DecNodeInArcs(int32_t node);
    // A new LineZ (the caller's) of the whole arc, with the container's
    // style index when the arc has none; null for a bad arc.
    LineZ* ArcAsLine(int32_t arc) const;

protected:
    struct Editing;

    explicit ArcHolder(QVSystem::ObjectsEnum type) : Lower(type) {}

    // What differs between the containers along the shared edits. A graph
    // keeps no arc extents and grows by its nodes only; a net fits its arcs
    // and grows by them; a cover's arcs carry sides into the arcs an edit
    // makes, and its polygons follow what the edit did.
    virtual void FitArc(A& arc) const;
    virtual void GrowByArc(const A& arc);
    virtual A* NewSplit(const A& split);
    virtual A* NewBridge(const A& a, const A& b, int32_t node);
    virtual void ArcsEdited(const ArcEdit& edit);

    // An arc from `from` to `to` through count interior vertices, its ends
    // found (with control) or added.
    int32_t AddArcThrough(const LocatorZ& from, const LocatorZ& to, const LocatorZ* interior, int32_t count,
                          bool control);
    // Appends an arc from node first to node last (both valid): fitted,
    // entered into both lists and the pair index.
    int32_t AppendArc(A* arc, int32_t first, int32_t last);
    // Deletes the arcs and drops their index.
    void ClearArcs();

    std::vector<A*> arcs;
    // The arc positions by node pair, for the `control` searches.
    ElementIndex arcIndex;
};

template <class Set, class A>
class NetBase : public ArcHolder<Set, A> {
public:
    using BaseObject::GetGeoCloneForMapView;
    using ArcHolder<Set, A>::AddArc;
    using Set::ChangeNodeLocation;

    NetBase(const NetBase&) = default;
    NetBase& operator=(const NetBase&) = default;

    // Deletes the arcs, then clears the node part.
    void ClearSpatial() override;
    // A collection (the caller's) of one LineZ per arc whose extent meets
    // extent, in arc order, through its first node, interior vertices and
    // last node. A line takes the arc's style index, or the net's when the
    // arc has none; the refStyles entry of the index given is set to 1 when
    // it lies in [0, countStyles) (no marks for a null table). Null when the
    // net's extent misses extent or no arc meets it.
    QVObjectCollection* GetGeoCloneForMapView(const QXBox* extent, int32_t* refStyles,
                                              int32_t countStyles) const override;
    // The node set's, then each arc fitted to its nodes and vertices, the
    // net growing by them (nothing without nodes).
    void RecalcExtent() override;
    // The mean of the node set's centre and the arcs' centres.
    LocatorZ GetCenterOfMass() const override;
    // The nearest arc, end nodes included (-1.0 without arcs).
    double Distance(const Locator* locator) const override;
    // The nearest node or interior vertex (a node wins a tie, an earlier arc
    // a later one); -1.0 without nodes.
    double DistanceToVertex(const Locator* locator, Locator* position) const override;
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Intersect(const Box2D* box) const override;
    // The node set's, then every arc at the node fitted to its nodes and
    // vertices, the net growing by them.
    void ChangeNodeLocation(int32_t node, double x, double y, double z) override;

    // An arc through vertices: its end vertices become nodes (with control,
    // the lowest nodes bytewise equal to them, searched before any node is
    // added), the others its interior vertices; a new arc is always
    // appended. -1 for fewer than two vertices.
    int32_t AddArc(const LocatorZArray& vertices, bool control);

    // Appends an interior vertex to an arc (the net's extent and heights
    // grow by it); answers the vertex index, -1 for a bad arc.
    int32_t AddVertex(int32_t arc, double x, double y, double z) { return AddVertex(arc, LocatorZ(x, y, z)); }
    int32_t AddVertex(int32_t arc, const LocatorZ* locator) { return locator ? AddVertex(arc, *locator) : -1; }
    int32_t AddVertex(int32_t arc, const LocatorZ& locator);

    // Deletes a node with none, one or two arcs (a node of degree two is
    // bridged by a straight arc between its neighbours unless an arc joins
    // them already); a node of three or more arcs stays.
    void DeleteNode(int32_t node);
    // Joins arc last onto the end of arc first at a node of degree two;
    // false, nothing changed, when they do not meet there.
    bool MergeArcs(int32_t first, int32_t last);

protected:
    explicit NetBase(QVSystem::ObjectsEnum type) : ArcHolder<Set, A>(type) {}

    // The arc fitted to its end nodes and vertices (its extent as it was when
    // an end names no node).
    void FitArc(A& arc) const override;
    void GrowByArc(const A& arc) override;
    // The style a display copy takes (own, or the container's when negative),
    // marking it in refStyles when it lies in [0, countStyles).
    int32_t DisplayStyle(int32_t own, int32_t* refStyles, int32_t countStyles) const;
    const NetBase* SameShape(const BaseObject* object) const override;
    void CopyElementParts(const typename Set::NodeSetBase& source, element_vectors::Part part) override;
    void CopyElementsSpatial(const typename Set::NodeSetBase& source) override;
    bool ResetElementStyles(int32_t* refStyles, int countStyles) override;
};

} // namespace Quorvane::Telvix::Core::Strakon
