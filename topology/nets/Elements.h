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
#include "topology/nets/NodeArcElements.h"

#include <cstdint>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class Cover;

extern template class NodeElement<SubObject2D>;

class Node : public NodeElement<SubObject2D> {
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
    // Converts the location through the converter: on success the extent
    // becomes its point (z, the height as an extent value, stays); any other
    // status is answered with the node as it was.
    int Reproject(ReprojectionPoints* reprojectionForward) override;

    double getExtentZ() const { return z; }
    void putExtentZ(double newZ) { z = newZ; }

private:
    // A node set converts the locations of all its nodes as one step.
    friend class NodeSet;

    double z = 0.0;
};

extern template class ArcElement<SubObject2D, Node>;

class Arc : public ArcElement<SubObject2D, Node> {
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
    // Converts every interior vertex or none (0 without any, nothing to
    // convert): on success the extent becomes the box of the converted
    // vertices and the heights stay; the end nodes are the container's,
    // which fits the arc to them. Any other status is answered with the arc
    // as it was.
    int Reproject(ReprojectionPoints* reprojectionForward) override;

    // ---- Sides and fields
    int32_t getLeftPolygonIndex() const { return leftPolygon; }
    void putLeftPolygonIndex(int32_t index) { leftPolygon = index; }
    int32_t getRightPolygonIndex() const { return rightPolygon; }
    void putRightPolygonIndex(int32_t index) { rightPolygon = index; }
    double getExtentZMin() const { return heights.zMin; }
    void putExtentZMin(double value) { heights.zMin = value; }
    double getExtentZMax() const { return heights.zMax; }
    void putExtentZMax(double value) { heights.zMax = value; }
    // A byte for the caller; the library only stores it.
    uint8_t getStatus() const { return status; }
    void putStatus(uint8_t value) { status = value; }

private:
    int32_t leftPolygon = -1;
    int32_t rightPolygon = -1;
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
