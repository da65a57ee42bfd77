// The parts that the nodes and arcs of the 2-D and the 3-D nets share,
// written once over their root (SubObject2D or SubObject3D): a node's
// location and arc list with its plane measures, and an arc's node pair and
// interior vertices with its measures with and without its end points. A
// 2-D arc keeps its height range beside its plane extent; a 3-D arc's extent
// (a QXBox) carries it, and a 3-D arc measures its length in space. The
// concrete elements are in Elements.h (Node, Arc), Elements3D.h (the 3-D net
// elements) and Graph3D.h (the graph elements).
#pragma once

#include "foundation/BinaryRecord.h"
#include "objects/ObjectBases.h"
#include "topology/nets/NetEditing.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class LineZ;

// Whether objects on this root keep their heights in a 3-D extent.
template <class Root>
constexpr bool kSolidRoot = std::is_base_of_v<Object3D, Root>;

// The height range a 2-D element or container keeps beside its plane extent;
// 3-D ones keep none beside theirs.
struct HeightPair {
    double zMin = 0.0;
    double zMax = 0.0;
};
struct NoHeightPair {};
template <class Root>
using HeightsBeside = std::conditional_t<kSolidRoot<Root>, NoHeightPair, HeightPair>;

// The extent of a cleared element or container: the point at the origin
// (height 0 included for a 3-D one).
template <class Box>
Box OriginBox()
{
    Box box;
    box.Init(0.0, 0.0, 0.0);
    return box;
}

// The source as an element of class T when it is another object of this
// one's type code, else null (the copies' refusals).
template <class T>
const T* SameKind(const BaseObject* self, const BaseObject* object)
{
    if (!object || object == self || object->getType() != self->getType())
        return nullptr;
    return dynamic_cast<const T*>(object);
}

template <class Root>
class NodeElement : public Root {
public:
    explicit NodeElement(QVSystem::ObjectsEnum type);

    LocatorZ GetCenterOfMass() const override;
    // Plane distance to the location (-1.0 for a null point).
    double Distance(const Locator* locator) const override;
    // The same, with position set to the location's x and y.
    double DistanceToVertex(const Locator* locator, Locator* position) const override;
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2, Locator* minVert) const override;
    // Both points taken onto the plane of normal; the edge counts.
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    // The location lies in the box, edges included.
    bool Intersect(const Box2D* box) const override;

    const LocatorZ& getLocation() const { return location; }
    // Sets the location and fits the extent to it (RecalcExtent).
    void putLocation(const LocatorZ& newLocation);
    void SetLocation(double x, double y, double z) { putLocation(LocatorZ(x, y, z)); }

    // The arc list: indices of the arcs that end here, in the order they were
    // attached; a loop arc is listed twice.
    int32_t AddArc(int32_t arc);
    // Removes every occurrence.
    void RemoveArc(int32_t arc);
    // The index at position index, -1 outside the list.
    int32_t GetArc(int32_t index) const;
    int32_t GetArcsCount() const { return int32_t(arcs.size()); }
    // Every listed index above arc drops by one (the container removed arc).
    // The renumbering steps run once per element of a whole container, so
    // they are inline.
    void DecArcInNode(int32_t arc)
    {
        for (int32_t& i : arcs)
            i -= int32_t(i > arc);
    }
    // The same for two removed arcs in one pass: DecArcInNode(higher), then
    // DecArcInNode(lower), for higher > lower.
    void DecArcsInNode(int32_t higher, int32_t lower)
    {
        for (int32_t& i : arcs)
            i -= int32_t(i > higher) + int32_t(i > lower);
    }
    // The first entry equal to arc becomes replacement; false when none is.
    bool ReplaceArc(int32_t arc, int32_t replacement);
    const std::vector<int32_t>& getArcs() const { return arcs; }

protected:
    // The node record: the location, 24 bytes in one scrambled run; a record
    // cut short leaves the node as it was. The extent is the caller's.
    void LoadLocation(record::Reader in, int64_t key);
    uint32_t SaveLocation(record::Writer out, int64_t key) const;
    // The arc list emptied and the extent made the origin; the location stays.
    void ClearNodePart();
    // The extent, location and arc list of another node.
    void CopyNodePart(const NodeElement& source);

    LocatorZ location;
    std::vector<int32_t> arcs;
};

// NodeT is the node class whose location the node forms of the measures read.
template <class Root, class NodeT>
class ArcElement : public Root {
public:
    explicit ArcElement(QVSystem::ObjectsEnum type);

    // Both node indices -1, no vertices, the extent the origin (and a 2-D
    // arc's heights 0.0).
    void ClearSpatial() override;
    // Grows the extent (and heights) by the interior vertices, never
    // resetting them; the end-point forms reset them to the box of the ends
    // first. A null end falls back on the growing form.
    void RecalcExtent() override;
    void RecalcExtent(const LocatorZ& first, const LocatorZ& last);
    void RecalcExtent(const LocatorZ* first, const LocatorZ* last);
    void RecalcExtent(const NodeT* first, const NodeT* last);

    // ---- Measures. The slots measure the interior polyline; the forms with
    // two end points (locations or nodes) the whole line. A null end point
    // falls back on the interior form. Lengths are plane lengths for a 2-D
    // arc and lengths in space for a 3-D one; every other measure is a plane
    // measure.
    double GetPerimeter() const override;
    double GetPerimeter(const LocatorZ& first, const LocatorZ& last) const;
    double GetPerimeter(const LocatorZ* first, const LocatorZ* last) const;
    double GetPerimeter(const NodeT* first, const NodeT* last) const;
    double GetLength() const { return GetPerimeter(); }
    double GetLength(const LocatorZ& first, const LocatorZ& last) const { return GetPerimeter(first, last); }
    double GetLength(const LocatorZ* first, const LocatorZ* last) const { return GetPerimeter(first, last); }
    double GetLength(const NodeT* first, const NodeT* last) const { return GetPerimeter(first, last); }
    // The mean of the interior vertices ((0, 0, 0) without any); with the
    // ends, the mean of that, first and last, or, for a straight arc, the
    // middle of its ends.
    LocatorZ GetCenterOfMass() const override;
    LocatorZ GetCenterOfMass(const LocatorZ& first, const LocatorZ& last) const;
    LocatorZ GetCenterOfMass(const LocatorZ* first, const LocatorZ* last) const;
    LocatorZ GetCenterOfMass(const NodeT* first, const NodeT* last) const;
    // -1.0 without interior vertices (the interior form).
    double Distance(const Locator* locator) const override;
    double Distance(const LocatorZ& first, const LocatorZ& last, const Locator* locator) const;
    double Distance(const LocatorZ* first, const LocatorZ* last, const Locator* locator) const;
    double Distance(const NodeT* first, const NodeT* last, const Locator* locator) const;
    // The nearest interior vertex (the first on ties); with the ends, an end
    // nearer than it wins (the last one on a tie of the two ends).
    double DistanceToVertex(const Locator* locator, Locator* position) const override;
    double DistanceToVertex(const LocatorZ& first, const LocatorZ& last, const Locator* locator,
                            Locator* position) const;
    double DistanceToVertex(const LocatorZ* first, const LocatorZ* last, const Locator* locator,
                            Locator* position) const;
    double DistanceToVertex(const NodeT* first, const NodeT* last, const Locator* locator, Locator* position) const;
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2, Locator* minVert) const override;
    // A lone interior vertex counts up to distance; a segment strictly below.
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Containing(const LocatorZ& first, const LocatorZ& last, const LocatorZ* locator, double distance,
                    QVSystem::Normal normal) const;
    bool Containing(const LocatorZ* first, const LocatorZ* last, const LocatorZ* locator, double distance,
                    QVSystem::Normal normal) const;
    bool Containing(const NodeT* first, const NodeT* last, const LocatorZ* locator, double distance,
                    QVSystem::Normal normal) const;
    bool Intersect(const Box2D* box) const override;
    bool Intersect(const LocatorZ& first, const LocatorZ& last, const Box2D* box) const;
    bool Intersect(const LocatorZ* first, const LocatorZ* last, const Box2D* box) const;
    bool Intersect(const NodeT* first, const NodeT* last, const Box2D* box) const;

    // ---- Node indices
    int32_t getFirstNodeIndex() const { return firstNode; }
    void putFirstNodeIndex(int32_t index) { firstNode = index; }
    int32_t getLastNodeIndex() const { return lastNode; }
    void putLastNodeIndex(int32_t index) { lastNode = index; }

    // ---- Interior vertices, from the first node towards the last
    const LocatorZArray& getVertices() const { return vertices; }
    LocatorZArray* GetVertices() { return &vertices; }
    int32_t GetVerticesCount() const { return vertices.GetCount(); }
    LocatorZ* GetVertex(int32_t index) { return vertices.Get(index); }
    const LocatorZ* GetVertex(int32_t index) const { return vertices.Get(index); }
    bool GetVertex(int32_t index, LocatorZ* locator) const { return vertices.Get(index, locator); }
    bool GetVertex(int32_t index, LocatorZ& locator) const { return vertices.Get(index, locator); }
    bool GetVertex(int32_t index, double& x, double& y, double& z) const { return vertices.Get(index, x, y, z); }
    // Appends, growing the extent and heights by the vertex; answers the
    // vertex's index (-1 for a null pointer).
    int32_t AddVertex(double x, double y, double z) { return AddVertex(LocatorZ(x, y, z)); }
    int32_t AddVertex(const LocatorZ& locator);
    int32_t AddVertex(const LocatorZ* locator) { return locator ? AddVertex(*locator) : -1; }

    // Joins the arc (index arc in the container) to nodes first and last:
    // leaves the arc lists of its present end nodes, enters those of the new
    // ones (twice into one node for a loop) and takes the box of their
    // locations as its extent and heights. Nothing changes when nodes is
    // null or first or last names no node of it.
    template <class N>
    void SetNodes(int32_t first, int32_t last, const std::vector<N*>* nodes, int32_t arc);
    void SetNodes(int32_t first, int32_t last, const std::vector<NodeT*>* nodes, int32_t arc)
    {
        SetNodes<NodeT>(first, last, nodes, arc);
    }
    // Each end index above node drops by one (the container removed node).
    void DecNodeInArc(int32_t node)
    {
        firstNode -= int32_t(firstNode > node);
        lastNode -= int32_t(lastNode > node);
    }
    // Asks the processor for the node pair ahead of a pass over many arcs
    // (it lies apart from the object's start).
    void PrefetchNodeIndices() const { __builtin_prefetch(&firstNode, 1); }
    // The last node when node is the first, otherwise the first.
    int32_t GetOtherNodeIndex(int32_t node) const { return firstNode == node ? lastNode : firstNode; }
    // A new LineZ (the caller's) with the arc's style index through the first
    // node's location, the interior vertices and the last node's location;
    // null when a node is null.
    LineZ* AsLine(const NodeT* fNode, const NodeT* lNode) const;

protected:
    static constexpr bool kSolid = kSolidRoot<Root>;

    // The counted record: a plain 32-bit count n, then the n interior
    // vertices in one scrambled run. A negative count, one whose run would
    // pass a record's 32-bit length, or (file form) one beyond the bytes left
    // leaves the arc as it was. Saving answers 4 + 24 n; 0, nothing written,
    // for a run too long for a record.
    void LoadCounted(record::Reader in, int64_t key);
    uint32_t SaveCounted(record::Writer out, int64_t key) const;
    // The node pair, vertices, extent and heights of another arc.
    void CopyArcPart(const ArcElement& source);
    // The length of the interior run, and of the whole line, in space or in
    // the plane.
    double RunLength(bool space) const;
    double LineLength(const LocatorZ& first, const LocatorZ& last, bool space) const;
    // The extent (and heights) become the box of the two ends.
    void SpanEnds(const LocatorZ& first, const LocatorZ& last);
    void GrowBy(const LocatorZ& vertex);

    int32_t firstNode = -1;
    int32_t lastNode = -1;
    LocatorZArray vertices;
    [[no_unique_address]] HeightsBeside<Root> heights;
};

template <class Root, class NodeT>
template <class N>
void ArcElement<Root, NodeT>::SetNodes(int32_t first, int32_t last, const std::vector<N*>* nodes, int32_t arc)
{
    static_assert(std::is_base_of_v<NodeT, N>, "the nodes of an arc's container");
    if (!nodes)
        return;
    N* from = net_editing::At(*nodes, first);
    N* to = net_editing::At(*nodes, last);
    if (!from || !to)
        return;
    if (N* old = net_editing::At(*nodes, firstNode))
        old->RemoveArc(arc);
    if (N* old = net_editing::At(*nodes, lastNode))
        old->RemoveArc(arc);
    from->AddArc(arc);
    to->AddArc(arc);
    SpanEnds(from->getLocation(), to->getLocation());
    firstNode = first;
    lastNode = last;
}

} // namespace Quorvane::Telvix::Core::Strakon
