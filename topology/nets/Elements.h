// The elements of the 2-D topology, held by their containers (node sets,
// nets, covers) and referring to one another only by 32-bit index into the
// container's vectors (-1: none): the node `Node` (a point where arcs meet,
// with the list of its arcs), the arc `Arc` (a line between two nodes that
// holds only its interior vertices: the end points are the locations of its
// end nodes, so its whole-line operations take them as arguments), the
// polygon `Polygon` (the list of its bounding arcs), and the plain boundary
// record `Bound` a cover keeps for its caller. Nodes and arcs save their
// coordinates (24 scrambled bytes; a plain count and 24 scrambled bytes per
// interior vertex); a polygon saves nothing, and no record holds the indices.
#pragma once

#include "objects/ObjectBases.h"

#include <cstdint>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class Cover;
class LineZ;

class Node : public SubObject2D {
public:
    Node();
    Node(const Node&) = default;
    Node& operator=(const Node&) = default;
    ~Node() override;

    // Empties the arc list, makes the extent the point (0, 0) and z 0.0;
    // the location stays.
    void ClearSpatial() override;
    BaseObject* GetGeoClone() const override;
    // The extent, z, the location and the arc list.
    void CopySpatialData(const BaseObject* object) override;
    // The location, 24 bytes in one scrambled run; a record cut short leaves
    // the node as it was. The extent is the caller's (RecalcExtent).
    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
    // The extent becomes the point of the location, z its height.
    void RecalcExtent() override;
    LocatorZ GetCenterOfMass() const override;
    // Plane distance to the location (-1.0 for a null point).
    double Distance(const Locator* locator) const override;
    // The same, with position set to the location's x and y.
    double DistanceToVertex(const Locator* locator, Locator* position) const override;
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2,
                             Locator* minVert) const override;
    // Both points taken onto the plane of normal; the edge counts.
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    // The location lies in the box, edges included.
    bool Intersect(const Box2D* box) const override;
    // The failure status while the library has no reprojection engine.
    int Reproject(ReprojectionPoints* reprojectionForward) override;

    const LocatorZ& getLocation() const { return location; }
    // Sets the location, the extent to its point and z to its height.
    void putLocation(const LocatorZ& newLocation);
    void SetLocation(double x, double y, double z) { putLocation(LocatorZ(x, y, z)); }
    double getExtentZ() const { return z; }
    void putExtentZ(double newZ) { z = newZ; }

    // The arc list: indices of the arcs that end here, in the order they were
    // attached; a loop arc is listed twice.
    int32_t AddArc(int32_t arc);
    // Removes every occurrence.
    void RemoveArc(int32_t arc);
    // The index at position index, -1 outside the list.
    int32_t GetArc(int32_t index) const;
    int32_t GetArcsCount() const { return int32_t(arcs.size()); }
    // Every listed index above arc drops by one (the container removed arc).
    void DecArcInNode(int32_t arc);
    // The same for two removed arcs in one pass: DecArcInNode(higher), then
    // DecArcInNode(lower), for higher > lower.
    void DecArcsInNode(int32_t higher, int32_t lower);
    // The first entry equal to arc becomes replacement; false when none is.
    bool ReplaceArc(int32_t arc, int32_t replacement);
    const std::vector<int32_t>& getArcs() const { return arcs; }

private:
    LocatorZ location;
    std::vector<int32_t> arcs;
    double z = 0.0;
};

class Arc : public SubObject2D {
public:
    Arc();
    Arc(const Arc&) = default;
    Arc& operator=(const Arc&) = default;
    ~Arc() override;

    // The four indices -1, no vertices, the extent the point (0, 0), the
    // height range 0.0; the status byte stays.
    void ClearSpatial() override;
    BaseObject* GetGeoClone() const override;
    // The extent, the height range, the four indices and the vertices (not
    // the status byte).
    void CopySpatialData(const BaseObject* object) override;
    // A plain 32-bit count n, then the n interior vertices in one scrambled
    // run. A negative count, one whose run would pass a record's 32-bit
    // length, or (file form) one beyond the bytes left leaves the arc as it
    // was. The extent and heights are the caller's (RecalcExtent).
    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    // Answers 4 + 24 n; 0, nothing written, for a run too long for a record.
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
    // Grows the extent and height range by the interior vertices (never
    // resets them); the end-point forms reset them to the ends first.
    void RecalcExtent() override;
    void RecalcExtent(const LocatorZ& first, const LocatorZ& last);
    void RecalcExtent(const LocatorZ* first, const LocatorZ* last);
    void RecalcExtent(const Node* first, const Node* last);

    // ---- Measures. The slots measure the interior polyline; the forms with
    // two end points (locations or nodes) the whole line. A null end point
    // falls back on the interior form. Plane distances ignore z.
    double GetPerimeter() const override;
    double GetPerimeter(const LocatorZ& first, const LocatorZ& last) const;
    double GetPerimeter(const LocatorZ* first, const LocatorZ* last) const;
    double GetPerimeter(const Node* first, const Node* last) const;
    double GetLength() const { return GetPerimeter(); }
    double GetLength(const LocatorZ& first, const LocatorZ& last) const { return GetPerimeter(first, last); }
    double GetLength(const LocatorZ* first, const LocatorZ* last) const { return GetPerimeter(first, last); }
    double GetLength(const Node* first, const Node* last) const { return GetPerimeter(first, last); }
    // The mean of the interior vertices ((0, 0, 0) without any); with the
    // ends, the mean of that, first and last, or, for a straight arc, the
    // middle of its ends.
    LocatorZ GetCenterOfMass() const override;
    LocatorZ GetCenterOfMass(const LocatorZ& first, const LocatorZ& last) const;
    LocatorZ GetCenterOfMass(const LocatorZ* first, const LocatorZ* last) const;
    LocatorZ GetCenterOfMass(const Node* first, const Node* last) const;
    // -1.0 without interior vertices (the interior form).
    double Distance(const Locator* locator) const override;
    double Distance(const LocatorZ& first, const LocatorZ& last, const Locator* locator) const;
    double Distance(const LocatorZ* first, const LocatorZ* last, const Locator* locator) const;
    double Distance(const Node* first, const Node* last, const Locator* locator) const;
    // The nearest interior vertex (the first on ties); with the ends, an end
    // nearer than it wins (the last one on a tie of the two ends).
    double DistanceToVertex(const Locator* locator, Locator* position) const override;
    double DistanceToVertex(const LocatorZ& first, const LocatorZ& last, const Locator* locator,
                            Locator* position) const;
    double DistanceToVertex(const LocatorZ* first, const LocatorZ* last, const Locator* locator,
                            Locator* position) const;
    double DistanceToVertex(const Node* first, const Node* last, const Locator* locator, Locator* position) const;
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2,
                             Locator* minVert) const override;
    // A lone interior vertex counts up to distance; a segment strictly below.
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Containing(const LocatorZ& first, const LocatorZ& last, const LocatorZ* locator, double distance,
                    QVSystem::Normal normal) const;
    bool Containing(const LocatorZ* first, const LocatorZ* last, const LocatorZ* locator, double distance,
                    QVSystem::Normal normal) const;
    bool Containing(const Node* first, const Node* last, const LocatorZ* locator, double distance,
                    QVSystem::Normal normal) const;
    bool Intersect(const Box2D* box) const override;
    bool Intersect(const LocatorZ& first, const LocatorZ& last, const Box2D* box) const;
    bool Intersect(const LocatorZ* first, const LocatorZ* last, const Box2D* box) const;
    bool Intersect(const Node* first, const Node* last, const Box2D* box) const;
    // 0 without interior vertices (nothing to convert); otherwise the
    // failure status while the library has no reprojection engine.
    int Reproject(ReprojectionPoints* reprojectionForward) override;

    // ---- Indices and fields
    int32_t getFirstNodeIndex() const { return firstNode; }
    void putFirstNodeIndex(int32_t index) { firstNode = index; }
    int32_t getLastNodeIndex() const { return lastNode; }
    void putLastNodeIndex(int32_t index) { lastNode = index; }
    int32_t getLeftPolygonIndex() const { return leftPolygon; }
    void putLeftPolygonIndex(int32_t index) { leftPolygon = index; }
    int32_t getRightPolygonIndex() const { return rightPolygon; }
    void putRightPolygonIndex(int32_t index) { rightPolygon = index; }
    double getExtentZMin() const { return zMin; }
    void putExtentZMin(double value) { zMin = value; }
    double getExtentZMax() const { return zMax; }
    void putExtentZMax(double value) { zMax = value; }
    // A byte for the caller; the library only stores it.
    uint8_t getStatus() const { return status; }
    void putStatus(uint8_t value) { status = value; }

    // ---- Interior vertices, from the first node towards the last
    const LocatorZArray& getVertices() const { return vertices; }
    LocatorZArray* GetVertices() { return &vertices; }
    int32_t GetVerticesCount() const { return vertices.GetCount(); }
    LocatorZ* GetVertex(int32_t index) { return vertices.Get(index); }
    const LocatorZ* GetVertex(int32_t index) const { return vertices.Get(index); }
    bool GetVertex(int32_t index, LocatorZ* locator) const { return vertices.Get(index, locator); }
    bool GetVertex(int32_t index, LocatorZ& locator) const { return vertices.Get(index, locator); }
    bool GetVertex(int32_t index, double& x, double& y, double& z) const { return vertices.Get(index, x, y, z); }
    // Appends, growing the extent by (x, y) and the heights by z; answers the
    // vertex's index (-1 for a null pointer).
    int32_t AddVertex(double x, double y, double z) { return AddVertex(LocatorZ(x, y, z)); }
    int32_t AddVertex(const LocatorZ& locator);
    int32_t AddVertex(const LocatorZ* locator) { return locator ? AddVertex(*locator) : -1; }

    // Joins the arc (index arc in the container) to nodes first and last:
    // leaves the arc lists of its present end nodes, enters those of the new
    // ones (twice into one node for a loop) and takes the box of their
    // locations as its extent and heights. Nothing changes when nodes is
    // null or first or last names no node of it.
    void SetNodes(int32_t first, int32_t last, const std::vector<Node*>* nodes, int32_t arc);
    // Each end index above node drops by one (the container removed node).
    void DecNodeInArc(int32_t node);
    // The last node when node is the first, otherwise the first.
    int32_t GetOtherNodeIndex(int32_t node) const { return firstNode == node ? lastNode : firstNode; }
    // A new LineZ (the caller's) with the arc's style index through the first
    // node's location, the interior vertices and the last node's location;
    // null when a node is null.
    LineZ* AsLine(const Node* fNode, const Node* lNode) const;

private:
    int32_t firstNode = -1;
    int32_t lastNode = -1;
    int32_t leftPolygon = -1;
    int32_t rightPolygon = -1;
    LocatorZArray vertices;
    double zMin = 0.0;
    double zMax = 0.0;
    uint8_t status = 0;
};

class Polygon : public SubObject2D {
public:
    Polygon();
    Polygon(const Polygon&) = default;
    Polygon& operator=(const Polygon&) = default;
    ~Polygon() override;

    // Empties the arc list, makes the extent the point (0, 0) and the heights 0.0.
    void ClearSpatial() override;
    BaseObject* GetGeoClone() const override;
    // The extent, the heights and the arc list.
    void CopySpatialData(const BaseObject* object) override;
    // A polygon has no geometry of its own: -1.0, false.
    double Distance(const Locator* locator) const override;
    double DistanceToVertex(const Locator* locator, Locator* position) const override;
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2,
                             Locator* minVert) const override;
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Intersect(const Box2D* box) const override;

    int32_t GetArcsCount() const { return int32_t(arcs.size()); }
    // The arc index at position index, -1 outside the list.
    int32_t GetArc(int32_t index) const;
    int32_t AddArc(int32_t arc);
    const std::vector<int32_t>& getArcs() const { return arcs; }
    double getExtentZMin() const { return zMin; }
    void putExtentZMin(double value) { zMin = value; }
    double getExtentZMax() const { return zMax; }
    void putExtentZMax(double value) { zMax = value; }

    // The first node of the first arc; -1 without arcs, or when that arc is
    // not one of the cover's.
    int32_t GetFirstNode(const Cover* cover) const;
    // One step around the polygon: from node, along the first arc of the
    // list (other than the one at position arcIndex) that ends at node, to
    // its other end; node and arcIndex become that end and that position,
    // both -1 when no arc continues. Nothing changes for a bad node or
    // position. Entries that name no arc of the cover are passed over.
    void GetNextNode(const Cover* cover, int32_t& node, int32_t& arcIndex) const;

private:
    friend class Cover;

    std::vector<int32_t> arcs;
    double zMin = 0.0;
    double zMax = 0.0;
};

// A boundary record of a cover, filled by its caller; the library never
// reads the flag.
struct Bound {
    int32_t firstNode = -1;
    int32_t lastNode = -1;
    int32_t arc = -1;
    int32_t flag = 0;

    Bound() = default;
    Bound(int32_t newArc, const std::vector<Arc*>* arcs) { SetArc(newArc, arcs); }
    // arc = newArc and the nodes of that arc of arcs; for an index that names
    // no arc of arcs the record becomes (-1, -1, -1), flag 0.
    void SetArc(int32_t newArc, const std::vector<Arc*>* arcs);
};

} // namespace Quorvane::Telvix::Core::Strakon
