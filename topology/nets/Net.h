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
#include "topology/nets/Elements.h"
#include "topology/nets/NetEditing.h"

#include <cstdint>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class NodeSet : public Object2D {
public:
    NodeSet();
    // Copies own copies of every element.
    NodeSet(const NodeSet& other);
    NodeSet& operator=(const NodeSet& other);
    ~NodeSet() override;

    // Deletes the nodes; the extent becomes the point (0, 0), the heights 0.0.
    void ClearSpatial() override;
    BaseObject* GetGeoClone() const override;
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
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2,
                             Locator* minVert) const override;
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Intersect(const Box2D* box) const override;
    // 2 for an empty set; otherwise the failure status while the library
    // has no reprojection engine.
    int Reproject(ReprojectionPoints* reprojectionForward) override;
    bool PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const override;

    // Moves a node (nothing for a bad index); the extent and heights grow by
    // the new location and never shrink here. The first two pass the
    // coordinates to the third, so a net reaches its own version.
    /* 24 */ virtual void ChangeNodeLocation(int32_t node, const LocatorZ& locator);
    /* 25 */ virtual void ChangeNodeLocation(int32_t node, const LocatorZ* locator);
    /* 26 */ virtual void ChangeNodeLocation(int32_t node, double x, double y, double z);

    // ---- Nodes; a node's index is its position.
    int32_t GetNodesCount() const { return int32_t(nodes.size()); }
    Node* GetNode(int32_t index);
    const Node* GetNode(int32_t index) const { return net_editing::At(nodes, index); }
    // The node's location, null for a bad index.
    const LocatorZ* GetNodeLocation(int32_t node) const;
    std::vector<Node*>* GetNodes();
    const std::vector<Node*>* GetNodes() const { return &nodes; }
    // New entries are null until the caller fills them (through GetNodes);
    // entries cut off are deleted.
    void NodeResize(int32_t size);
    void NodeReserve(int32_t size);

    // The set's height range.
    double getExtentZMin() const { return extentZMin; }
    void putExtentZMin(double z) { extentZMin = z; }
    double getExtentZMax() const { return extentZMax; }
    void putExtentZMax(double z) { extentZMax = z; }
    void InitZExtent(double z) { extentZMin = extentZMax = z; }
    // A z below the range replaces its minimum, otherwise one above it its
    // maximum.
    void ExpandZExtent(double z);

    // Adds a node and answers its index; with control an equal node already
    // present is answered instead: the lowest one whose location has the
    // same 24 bytes (the locator, array and element forms) or the same x, y
    // and z as numbers (the coordinate form).
    int32_t AddNode(double x, double y, double z, bool control);
    int32_t AddNode(const LocatorZ& locator, bool control);
    // -1 for null.
    int32_t AddNode(const LocatorZ* locator, bool control);
    // Every location in order under the same rule (with control, also
    // against the ones added earlier in the call); answers the index of the
    // set's last node, -1 for an empty array.
    int32_t AddNode(const LocatorZArray& locators, bool control);
    // The node itself becomes the set's, unless control finds an equal one
    // (then it stays the caller's); -1 for null.
    int32_t AddNode(Node* node, bool control);

protected:
    explicit NodeSet(QVSystem::ObjectsEnum type);

    // Appends a node of the set's own, growing the extent and heights (the
    // first node sets them) and the location index when it is built.
    int32_t AppendNode(Node* node);
    int32_t AppendNode(const LocatorZ& locator);
    int32_t FindNode(const LocatorZ& locator, net_editing::Equality test)
    {
        return net_editing::FindNode(nodeIndex, nodes, locator, test);
    }
    // The source as this container's kind with as many elements of every
    // kind, or null.
    virtual const NodeSet* SameShape(const BaseObject* object) const;
    // Each element vector's share of the copies and of ResetStyles: the
    // source's element at the same position (the source is of this kind);
    // a container with more vectors adds them.
    virtual void CopyElementParts(const NodeSet& source, element_vectors::Part part);
    virtual void CopyElementsSpatial(const NodeSet& source);
    virtual bool ResetElementStyles(int32_t* refStyles, int countStyles);
    // A number of elements as a vector size (0 for a negative one).
    static size_t Size(int32_t count) { return count > 0 ? size_t(count) : 0; }

    std::vector<Node*> nodes;
    double extentZMin = 0.0;
    double extentZMax = 0.0;
    // The node positions by location, for the `control` searches.
    ElementIndex nodeIndex;
};

class Net : public NodeSet {
public:
    Net();
    Net(const Net& other);
    Net& operator=(const Net& other);
    ~Net() override;

    using BaseObject::GetGeoCloneForMapView;
    using NodeSet::ChangeNodeLocation;

    // Deletes the arcs, then clears the node part.
    void ClearSpatial() override;
    BaseObject* GetGeoClone() const override;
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
    // 2 without nodes; otherwise the failure status while the library has no
    // reprojection engine.
    int Reproject(ReprojectionPoints* reprojectionForward) override;
    // The node set's, then every arc at the node fitted to its nodes and
    // vertices, the net growing by them.
    void ChangeNodeLocation(int32_t node, double x, double y, double z) override;

    // ---- Arcs; an arc's index is its position.
    int32_t GetArcsCount() const { return int32_t(arcs.size()); }
    Arc* GetArc(int32_t index);
    const Arc* GetArc(int32_t index) const { return net_editing::At(arcs, index); }
    std::vector<Arc*>* GetArcs();
    const std::vector<Arc*>* GetArcs() const { return &arcs; }
    void ArcResize(int32_t size);
    void ArcReserve(int32_t size);

    // The end nodes of an arc: null (or -1) for a bad arc or end.
    Node* GetFirstNode(int32_t arc);
    Node* GetLastNode(int32_t arc);
    const Node* GetFirstNode(int32_t arc) const { return GetNode(GetFirstNodeIndex(arc)); }
    const Node* GetLastNode(int32_t arc) const { return GetNode(GetLastNodeIndex(arc)); }
    int32_t GetFirstNodeIndex(int32_t arc) const;
    int32_t GetLastNodeIndex(int32_t arc) const;
    int32_t GetOtherNodeIndex(int32_t arc, int32_t node) const;
    const LocatorZ* GetFirstNodeLocation(int32_t arc) const { return GetNodeLocation(GetFirstNodeIndex(arc)); }
    const LocatorZ* GetLastNodeLocation(int32_t arc) const { return GetNodeLocation(GetLastNodeIndex(arc)); }

    // An arc through vertices: its end vertices become nodes (with control,
    // the lowest nodes bytewise equal to them, searched before any node is
    // added), the others its interior vertices; a new arc is always
    // appended. -1 for fewer than two vertices.
    int32_t AddArc(const LocatorZArray& vertices, bool control);
    // A straight arc between two nodes; with control, the lowest arc already
    // joining them either way. -1 for a bad node.
    int32_t AddArc(int32_t firstNode, int32_t lastNode, bool control);
    // The arc as it is (node lists and extents untouched, for callers that
    // rebuild a net from stored elements), unless control finds an arc with
    // the same node pair (answered; the arc stays the caller's). -1 for null.
    int32_t AddArc(Arc* arc, bool control);

    // Appends an interior vertex to an arc (the net's extent and heights
    // grow by it); answers the vertex index, -1 for a bad arc.
    int32_t AddVertex(int32_t arc, double x, double y, double z) { return AddVertex(arc, LocatorZ(x, y, z)); }
    int32_t AddVertex(int32_t arc, const LocatorZ* locator) { return locator ? AddVertex(arc, *locator) : -1; }
    int32_t AddVertex(int32_t arc, const LocatorZ& locator);

    // Splits an arc at a new node (never merged with an existing one): the
    // arc keeps its vertices and ends at the new node, a new straight arc
    // continues to the old end. Answers the new node, -1 for a bad arc.
    int32_t InsertNode(int32_t arc, double x, double y, double z) { return InsertNode(arc, LocatorZ(x, y, z)); }
    int32_t InsertNode(int32_t arc, const LocatorZ* locator) { return locator ? InsertNode(arc, *locator) : -1; }
    int32_t InsertNode(int32_t arc, const LocatorZ& locator);
    // Deletes a node with none, one or two arcs (a node of degree two is
    // bridged by a straight arc between its neighbours unless an arc joins
    // them already); a node of three or more arcs stays.
    void DeleteNode(int32_t node);
    // Joins arc last onto the end of arc first at a node of degree two;
    // false, nothing changed, when they do not meet there.
    bool MergeArcs(int32_t first, int32_t last);

    // Whether an arc runs between the two nodes in either direction.
    bool ConnectedNodes(int32_t first, int32_t last) const { return net_editing::ConnectedNodes(arcs, first, last); }
    // The renumbering after a removal of arc or node (callers that remove
    // elements through the vectors renumber with them).
    void DecArcInNodes(int32_t arc);
    void DecNodeInArcs(int32_t node);
    // A new LineZ (the caller's) of the whole arc, with the net's style
    // index when the arc has none; null for a bad arc.
    LineZ* ArcAsLine(int32_t arc) const;

protected:
    explicit Net(QVSystem::ObjectsEnum type);

    // What an edit did to the arcs: a cover brings its polygons' arc lists
    // along. A net has nothing more to follow.
    virtual void ArcsEdited(const ArcEdit& edit);
    // The arc fitted to its end nodes and vertices (its extent as it was when
    // an end names no node).
    void FitArc(Arc& arc) const;
    void GrowBy(const Box2D& box, double zMin, double zMax);
    // The style a display copy takes (own, or the container's when negative),
    // marking it in refStyles when it lies in [0, countStyles).
    int32_t DisplayStyle(int32_t own, int32_t* refStyles, int32_t countStyles) const;
    const Net* SameShape(const BaseObject* object) const override;
    void CopyElementParts(const NodeSet& source, element_vectors::Part part) override;
    void CopyElementsSpatial(const NodeSet& source) override;
    bool ResetElementStyles(int32_t* refStyles, int countStyles) override;

    std::vector<Arc*> arcs;
    // The arc positions by node pair, for the `control` searches.
    ElementIndex arcIndex;

private:
    struct Editing;
};

} // namespace Quorvane::Telvix::Core::Strakon
