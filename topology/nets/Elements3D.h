// The elements of the 3-D nets: the bases `ObjectNode3D` and `ObjectArc3D`,
// shared with the 3-D graph, and the net's own `Node3D` and `Arc3D`. They are
// the 2-D node and arc (Elements.h) on a 3-D root: the extent is a QXBox that
// carries the heights (no separate height range), an arc has no polygon
// sides and no status byte and measures its length in space (GetPerimeter2D
// and GetLength2D in the plane), and every other measure is the plane
// measure of the 2-D twin. `Node3D` and `Arc3D` carry a display shape and
// size that the library only stores, and save the records of their 2-D
// twins (a node's 24 scrambled bytes, an arc's plain count and scrambled
// interior vertices); the bases save nothing.
#pragma once

#include "objects/ObjectBases.h"
#include "topology/nets/NodeArcElements.h"

#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

extern template class NodeElement<SubObject3D>;

class ObjectNode3D : public NodeElement<SubObject3D> {
public:
    explicit ObjectNode3D(QVSystem::ObjectsEnum type);
    ObjectNode3D(const ObjectNode3D&) = default;
    ObjectNode3D& operator=(const ObjectNode3D&) = default;
    ~ObjectNode3D() override;

    // Empties the arc list and makes the extent the point (0, 0, 0); the
    // location stays.
    void ClearSpatial() override;
    // The extent, the location and the arc list.
    void CopySpatialData(const BaseObject* object) override;
    // The extent becomes the point box of the location, height included.
    void RecalcExtent() override;
};

extern template class ArcElement<SubObject3D, ObjectNode3D>;

class ObjectArc3D : public ArcElement<SubObject3D, ObjectNode3D> {
public:
    explicit ObjectArc3D(QVSystem::ObjectsEnum type);
    ObjectArc3D(const ObjectArc3D&) = default;
    ObjectArc3D& operator=(const ObjectArc3D&) = default;
    ~ObjectArc3D() override;

    // The extent, the node pair and the vertices.
    void CopySpatialData(const BaseObject* object) override;

    // The lengths in the plane (GetPerimeter and GetLength measure in space).
    double GetPerimeter2D() const override;
    double GetPerimeter2D(const LocatorZ& first, const LocatorZ& last) const;
    double GetPerimeter2D(const LocatorZ* first, const LocatorZ* last) const;
    double GetPerimeter2D(const ObjectNode3D* first, const ObjectNode3D* last) const;
    double GetLength2D() const { return GetPerimeter2D(); }
    double GetLength2D(const LocatorZ& first, const LocatorZ& last) const { return GetPerimeter2D(first, last); }
    double GetLength2D(const LocatorZ* first, const LocatorZ* last) const { return GetPerimeter2D(first, last); }
    double GetLength2D(const ObjectNode3D* first, const ObjectNode3D* last) const
    {
        return GetPerimeter2D(first, last);
    }

    // Replaces a vertex's coordinates, leaving the extent alone (RecalcExtent
    // brings it over the vertex); false for a null locator or a bad index.
    bool UpdateVertex(int32_t index, const LocatorZ* locator);
    // The number of interior vertices (new ones at (0, 0, 0); 0 for a
    // negative size), and room for them; the extent is left alone.
    void VertexResize(int32_t size) { vertices.Resize(size); }
    void VertexReserve(int32_t size) { vertices.Reserve(size); }
};

// The display shape of a 3-D net element: a shape code and a size that the
// library only stores (the size as a single-precision float).
class ElementShape {
public:
    QVSystem::Shape getShapeType() const { return shapeType; }
    void putShapeType(QVSystem::Shape shape) { shapeType = shape; }
    double getShapeSize() const { return double(shapeSize); }
    void putShapeSize(double size) { shapeSize = float(size); }

protected:
    void ClearShape() { shapeType = QVSystem::ShapeNone, shapeSize = 0.0f; }
    void CopyShape(const ElementShape& source) { shapeType = source.shapeType, shapeSize = source.shapeSize; }

    QVSystem::Shape shapeType = QVSystem::ShapeNone;
    float shapeSize = 0.0f;
};

class Node3D : public ObjectNode3D, public ElementShape {
public:
    Node3D();
    Node3D(const Node3D&) = default;
    Node3D& operator=(const Node3D&) = default;
    ~Node3D() override;

    // The base part's, and no shape.
    void ClearSpatial() override;
    BaseObject* GetGeoClone() const override;
    // The base part and the shape.
    void CopySpatialData(const BaseObject* object) override;
    // The location, 24 bytes in one scrambled run; a record cut short leaves
    // the node as it was. The extent is the caller's (RecalcExtent).
    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
};

class Arc3D : public ObjectArc3D, public ElementShape {
public:
    Arc3D();
    Arc3D(const Arc3D&) = default;
    Arc3D& operator=(const Arc3D&) = default;
    ~Arc3D() override;

    // The base part's, and no shape.
    void ClearSpatial() override;
    BaseObject* GetGeoClone() const override;
    // The base part and the shape.
    void CopySpatialData(const BaseObject* object) override;
    // A plain 32-bit count n, then the n interior vertices in one scrambled
    // run. A negative count, one whose run would pass a record's 32-bit
    // length, or (file form) one beyond the bytes left leaves the arc as it
    // was. The extent is the caller's (RecalcExtent).
    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    // Answers 4 + 24 n; 0, nothing written, for a run too long for a record.
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
};

} // namespace Quorvane::Telvix::Core::Strakon
