// The abstract bases below BaseObject: Object2D and Object3D (a 2-D or 3-D
// extent), SubObject2D and SubObject3D (elements held by a topological
// container), ObjectPoint (one vertex), ObjectMultiPoint (a vertex list), and
// the separate part bookkeeping bases ObjectParts and ObjectPolyLine. Each
// gives the fixed answers of the operations its kind does not support;
// concrete classes derive from them.
#pragma once

#include "objects/BaseObject.h"
#include "objects/EdgeIndex.h"

#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class Object2D : public BaseObject {
public:
    explicit Object2D(QVSystem::ObjectsEnum type) : BaseObject(type) {}

    /* 22 */ virtual int Reproject(ReprojectionPoints* reprojectionForward) = 0;
    /* 23 */ virtual bool PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const = 0;

    const Box2D& getExtent() const { return extent; }
    void putExtent(const Box2D& newExtent) { extent = newExtent; }

protected:
    Box2D extent;
};

class Object3D : public BaseObject {
public:
    explicit Object3D(QVSystem::ObjectsEnum type) : BaseObject(type) {}

    /* 22 */ virtual double GetPerimeter2D() const = 0;

    const QXBox& getExtent() const { return extent; }
    void putExtent(const QXBox& newExtent) { extent = newExtent; }
    void InitZExtent(double z);
    void ExpandZExtent(double z);

protected:
    QXBox extent;
};

// Elements stored by their containers: their own Load and Save move nothing.
class SubObject2D : public Object2D {
public:
    explicit SubObject2D(QVSystem::ObjectsEnum type) : Object2D(type) {}

    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
    void RecalcExtent() override;
    double GetArea() const override;
    double GetPerimeter() const override;
    LocatorZ GetCenterOfMass() const override;
    // Elements are reprojected by their container: -1 (refused).
    int Reproject(ReprojectionPoints* reprojectionForward) override;
    bool PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const override;
};

class SubObject3D : public Object3D {
public:
    explicit SubObject3D(QVSystem::ObjectsEnum type) : Object3D(type) {}

    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
    void RecalcExtent() override;
    double GetArea() const override;
    double GetPerimeter() const override;
    LocatorZ GetCenterOfMass() const override;
    double GetPerimeter2D() const override;
};

class ObjectPoint : public Object2D {
public:
    explicit ObjectPoint(QVSystem::ObjectsEnum type) : Object2D(type) {}

    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
    double GetArea() const override;
    double GetPerimeter() const override;
    // The plane distance to the point.
    double Distance(const Locator* locator) const override;
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2,
                             Locator* minVert) const override;
    // Whether the point lies in the box (edges included).
    bool Intersect(const Box2D* box) const override;
    bool PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const override;

    // The point's own locator (Locator, LocatorZ or LocatorZA, all beginning
    // with the x, y of a Locator).
    /* 24 */ virtual const Locator* GetLocator() const = 0;
    /* 25 */ virtual Locator* GetLocator() = 0;
};

// The vertex-list base. Its measures over the vertices (slots 17, 21, 33)
// are those of the multipoint classes, which implement them.
class ObjectMultiPoint : public Object2D {
public:
    explicit ObjectMultiPoint(QVSystem::ObjectsEnum type) : Object2D(type) {}

    double GetArea() const override;
    double GetPerimeter() const override;
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2,
                             Locator* minVert) const override;

    using BaseObject::Containing;
    /* 24 */ virtual void Reserve(int32_t size) = 0;
    /* 25 */ virtual int32_t GetCount() const = 0;
    /* 26 */ virtual bool DeleteLocator(int32_t index) = 0;
    /* 27 */ virtual bool DeleteLocatorMP(int32_t index) = 0;
    /* 28 */ virtual const Locator* GetLocator(int32_t index) const = 0;
    /* 29 */ virtual Locator* GetLocator(int32_t index) = 0;
    /* 30 */ virtual const Locator* GetLocatorMP(int32_t index) const = 0;
    /* 31 */ virtual Locator* GetLocatorMP(int32_t index) = 0;
    /* 32 */ virtual bool Containing(const LocatorZ* locator, double distance, int32_t& position,
                                     Locator* nearLocation, QVSystem::Normal normal) const = 0;
    /* 33 */ virtual int32_t Nearest(const Locator* locator, int32_t index1, int32_t index2, double distance,
                                     double& realDistance) const = 0;

    // The nearest vertex of the whole list through slot 33: only vertices
    // strictly closer than distance count (any distance when it is <= 0).
    int32_t Nearest(const Locator* locator, double distance, double& realDistance) const;
    int32_t NearestVertex(const Locator* locator, double distance, double& realDistance) const;
};

// The division of a vertex list into parts: one vertex count per part,
// starting as one part of 0 vertices. Beside it the index over the edges
// (EdgeIndex.h), which every change of the vertices or parts drops.
class ObjectParts {
public:
    ObjectParts() : parts{0} {}
    ObjectParts(const ObjectParts&) = default;
    ObjectParts& operator=(const ObjectParts&) = default;

    /* 0 */ virtual ~ObjectParts();
    /* 1 */ virtual int32_t GetCount() const = 0;
    // Back to one empty part.
    /* 2 */ virtual void ClearSpatial();

    // Part bookkeeping. The vertices of part p are consecutive in the vertex
    // list and start at its part index, the sum of the counts before it.
    int32_t GetCountParts() const { return int32_t(parts.size()); }
    // Part -1 is the whole object; another bad part has 0 vertices.
    int32_t GetCountInPart(int32_t part) const;
    // -1 for a bad part.
    int32_t GetPartIndex(int32_t part) const;
    // The part holding vertex index of the whole list, -1 outside it; the
    // second form also answers the index within the part (-1 outside).
    int32_t GetPart(int32_t index) const;
    int32_t GetPart(int32_t index, int32_t& localIndex) const;
    // Neighbours within a part, cyclic; -1 for a bad part or index.
    int32_t GetPreviousIndex(int32_t part, int32_t index) const;
    int32_t GetNextIndex(int32_t part, int32_t index) const;
    // The counts as bytes, for storing; null when there is no part. The
    // writable form drops the index.
    BYTE* GetDataParts()
    {
        edgeIndex.Drop();
        return parts.empty() ? nullptr : reinterpret_cast<BYTE*>(parts.data());
    }
    const BYTE* GetDataParts() const
    {
        return parts.empty() ? nullptr : reinterpret_cast<const BYTE*>(parts.data());
    }

protected:
    std::vector<int32_t> parts;
    EdgeIndexCache edgeIndex;
};

// The part operations of the polyline classes.
class ObjectPolyLine : public ObjectParts {
public:
    ObjectPolyLine() = default;

    /* 3 */ virtual bool DeleteLocator(int32_t part, int32_t index) = 0;
    /* 4 */ virtual const Locator* GetLocators(int32_t part) const = 0;
    /* 5 */ virtual Locator* GetLocators(int32_t part) = 0;
    /* 6 */ virtual const Locator* GetLocator(int32_t part, int32_t index) const = 0;
    /* 7 */ virtual Locator* GetLocator(int32_t part, int32_t index) = 0;
    /* 8 */ virtual const Locator* GetLocatorMP(int32_t index) const = 0;
    /* 9 */ virtual Locator* GetLocatorMP(int32_t index) = 0;
    /* 10 */ virtual bool DeletePart(int32_t part) = 0;
    /* 11 */ virtual bool GetPartExtent(int32_t part, Box2D& extent) const = 0;
    /* 12 */ virtual double GetLength() const = 0;
    /* 13 */ virtual void Screening(int32_t part, double maxDist) = 0;
    /* 14 */ virtual void Screening(double maxDist) = 0;
};

} // namespace Quorvane::Telvix::Core::Strakon
