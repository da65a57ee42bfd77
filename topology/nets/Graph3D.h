// The 3-D graph: `Graph3D`, a plain node-and-arc graph in 3-D space of
// `GNode3D` nodes joined by `GArc3D` arcs, the lighter relative of the 3-D
// net. Its nodes are added as a node set's are (with `control`), its arcs are
// made between two points or two nodes (their interior vertices are added
// through the arc itself) and split at new nodes; it has no node deletion,
// arc merging or map view, keeps no arc extents (its own extent covers its
// nodes) and answers the nearest node to a point. A graph node records
// nothing; a graph arc records its interior vertices without a count, so its
// caller sizes it before loading it. The graph saves nothing itself.
#pragma once

#include "topology/nets/Elements3D.h"
#include "topology/nets/NearestNodeIndex.h"
#include "topology/nets/NodeArcContainers.h"

#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

class GNode3D : public ObjectNode3D {
public:
    GNode3D();
    GNode3D(const GNode3D&) = default;
    GNode3D& operator=(const GNode3D&) = default;
    ~GNode3D() override;

    BaseObject* GetGeoClone() const override;
};

class GArc3D : public ObjectArc3D {
public:
    // Bytes of one stored vertex (x, y, z doubles).
    static constexpr uint32_t SizeOfVertex = 24;

    GArc3D();
    GArc3D(const GArc3D&) = default;
    GArc3D& operator=(const GArc3D&) = default;
    ~GArc3D() override;

    BaseObject* GetGeoClone() const override;
    // As many vertices as the arc holds (the caller sizes it first with
    // VertexResize), 24 bytes each in one scrambled run and no count; a
    // record cut short (file form) leaves the arc as it was. The extent is
    // the caller's (RecalcExtent).
    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    // Answers 24 n; 0, nothing written, for a run too long for a record.
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;

private:
    void LoadRun(record::Reader in, int64_t key);
    uint32_t SaveRun(record::Writer out, int64_t key) const;
};

extern template class NodeHolder<Object3D, GNode3D>;
extern template class ArcHolder<NodeHolder<Object3D, GNode3D>, GArc3D>;

class Graph3D : public ArcHolder<NodeHolder<Object3D, GNode3D>, GArc3D> {
public:
    using ArcHolder::AddArc;

    Graph3D();
    Graph3D(const Graph3D&) = default;
    Graph3D& operator=(const Graph3D&) = default;
    ~Graph3D() override;

    // Deletes every node and arc; the extent becomes the point (0, 0, 0).
    void ClearSpatial() override;
    BaseObject* GetGeoClone() const override;
    // Releases this graph's elements, copies the extent and takes copies of
    // the source's elements, their attribute records included (nothing for
    // null, itself or another kind).
    void CopySpatialData(const BaseObject* object) override;
    // The graph stores nothing itself.
    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
    // The 3-D box of the node locations (nothing without nodes).
    void RecalcExtent() override;
    double GetArea() const override;
    double GetPerimeter() const override;
    double GetPerimeter2D() const override;
    // The mean of the node locations; (0, 0, 0) without nodes.
    LocatorZ GetCenterOfMass() const override;
    // A graph measures no distance to its arcs: -1.0.
    double Distance(const Locator* locator) const override;
    // The nearest node in the plane, position receiving its x and y; -1.0
    // without nodes.
    double DistanceToVertex(const Locator* locator, Locator* position) const override;
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2, Locator* minVert) const override;
    // Whether the point, taken onto the plane of normal, lies in the extent
    // taken onto that plane, edges included (distance plays no part); false
    // without nodes.
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Intersect(const Box2D* box) const override;

    // Moves a node (nothing for a bad index); the extent grows by the new
    // place, the arcs' extents are not touched.
    void ChangeNodeLocation(int32_t node, const LocatorZ& locator);
    void ChangeNodeLocation(int32_t node, const LocatorZ* locator);
    void ChangeNodeLocation(int32_t node, double x, double y, double z);

    // A straight arc between two points: with control each end is the lowest
    // node bytewise equal to it (both searched before any node is added),
    // otherwise a new node, the start first. -1 for a null point.
    int32_t AddArc(const LocatorZ& fLocator, const LocatorZ& lLocator, bool control);
    int32_t AddArc(const LocatorZ* fLocator, const LocatorZ* lLocator, bool control);

    // The node nearest to the point in the plane whose squared distance lies
    // strictly below distance squared (any distance for a distance of 0 or
    // less); the first in index order on ties. realDistance receives its
    // distance; -1 (realDistance untouched) when no node is that near. The
    // answer comes through an index beside the nodes, rebuilt after any
    // change to them, and equals a plain scan's.
    int32_t NearestNode(const Locator* locator, double distance, double& realDistance) const;

private:
    mutable NearestNodeIndex nearest;
};

} // namespace Quorvane::Telvix::Core::Strakon
