// The vertex-list features: multipoints (MultiPoint, MultiPointZ,
// MultiPointZA: a set of points as one object) and lines (Line, LineZ: an
// open polyline of one part). Callers add, insert, delete and read vertices,
// measure the object, thin a line and save and load the record, in full or
// compact (single-precision offsets) form. One template serves the three
// vertex records; the concrete classes give the type codes.
#pragma once

#include "objects/FeatureCommon.h"
#include "objects/ObjectBases.h"

#include <concepts>
#include <type_traits>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

template <class L>
struct VertexArrayFor;
template <>
struct VertexArrayFor<Locator> {
    using type = LocatorArray;
};
template <>
struct VertexArrayFor<LocatorZ> {
    using type = LocatorZArray;
};
template <>
struct VertexArrayFor<LocatorZA> {
    using type = LocatorZAArray;
};

// The ranges a vertex list keeps beside its extent: none for plane vertices,
// the height range for LocatorZ, the height and attribute ranges (floats)
// for LocatorZA.
template <class L>
struct VertexRanges {
    void Init(const L&) {}
    void Grow(const L&) {}
};
template <>
struct VertexRanges<LocatorZ> {
    double zMin = 0.0, zMax = 0.0;
    void Init(const LocatorZ& v) { zMin = zMax = v.z; }
    void Grow(const LocatorZ& v)
    {
        zMin = zMin < v.z ? zMin : v.z;
        zMax = zMax > v.z ? zMax : v.z;
    }
};
template <>
struct VertexRanges<LocatorZA> {
    float zMin = 0.0f, zMax = 0.0f, aMin = 0.0f, aMax = 0.0f;
    void Init(const LocatorZA& v)
    {
        zMin = zMax = v.z;
        aMin = aMax = v.a;
    }
    void Grow(const LocatorZA& v)
    {
        zMin = zMin < v.z ? zMin : v.z;
        zMax = zMax > v.z ? zMax : v.z;
        aMin = aMin < v.a ? aMin : v.a;
        aMax = aMax > v.a ? aMax : v.a;
    }
};

template <class L>
class MultiPointOf : public ObjectMultiPoint {
public:
    using LocatorType = L;
    using ArrayType = typename VertexArrayFor<L>::type;
    static constexpr bool HasHeights = !std::same_as<L, Locator>;
    using ZValue = std::conditional_t<std::same_as<L, LocatorZA>, float, double>;

    using ObjectMultiPoint::Containing;
    using ObjectMultiPoint::Nearest;

    void ClearSpatial() override;
    void CopySpatialData(const BaseObject* object) override;
    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
    void RecalcExtent() override;
    LocatorZ GetCenterOfMass() const override;
    double Distance(const Locator* locator) const override;
    double DistanceToVertex(const Locator* locator, Locator* position) const override;
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Intersect(const Box2D* box) const override;
    int Reproject(ReprojectionPoints* reprojectionForward) override;
    bool PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const override;

    void Reserve(int32_t size) override { vertices.Reserve(size); }
    int32_t GetCount() const override { return vertices.GetCount(); }
    bool DeleteLocator(int32_t index) override { return vertices.Delete(index); }
    bool DeleteLocatorMP(int32_t index) override { return vertices.Delete(index); }
    const L* GetLocator(int32_t index) const override { return vertices.Get(index); }
    L* GetLocator(int32_t index) override { return vertices.Get(index); }
    const L* GetLocatorMP(int32_t index) const override { return vertices.Get(index); }
    L* GetLocatorMP(int32_t index) override { return vertices.Get(index); }
    bool Containing(const LocatorZ* locator, double distance, int32_t& position, Locator* nearLocation,
                    QVSystem::Normal normal) const override;
    int32_t Nearest(const Locator* locator, int32_t index1, int32_t index2, double distance,
                    double& realDistance) const override;

    // Appends; answers the new index (-1 for a null pointer). The coordinate
    // forms take the fields of the vertex record and go through the
    // reference form, so a derived class changes all three by overriding it.
    virtual int32_t AddLocator(const L* locator) { return locator ? AddLocator(*locator) : -1; }
    virtual int32_t AddLocator(const L& locator);
    template <class U = L>
    int32_t AddLocator(double x, double y)
        requires std::same_as<U, Locator>
    {
        return AddLocator(L(x, y));
    }
    template <class U = L>
    int32_t AddLocator(double x, double y, double z)
        requires std::same_as<U, LocatorZ>
    {
        return AddLocator(L(x, y, z));
    }
    template <class U = L>
    int32_t AddLocator(double x, double y, float z, float a)
        requires std::same_as<U, LocatorZA>
    {
        return AddLocator(L(x, y, z, a));
    }
    // Inserts before index; index equal to the count appends.
    virtual bool InsertLocator(int32_t index, const L* locator) { return locator && InsertLocator(index, *locator); }
    virtual bool InsertLocator(int32_t index, const L& locator);
    template <class U = L>
    bool InsertLocator(int32_t index, double x, double y)
        requires std::same_as<U, Locator>
    {
        return InsertLocator(index, L(x, y));
    }
    template <class U = L>
    bool InsertLocator(int32_t index, double x, double y, double z)
        requires std::same_as<U, LocatorZ>
    {
        return InsertLocator(index, L(x, y, z));
    }
    template <class U = L>
    bool InsertLocator(int32_t index, double x, double y, float z, float a)
        requires std::same_as<U, LocatorZA>
    {
        return InsertLocator(index, L(x, y, z, a));
    }
    // Copies the vertex out; false for a bad index.
    virtual bool GetLocator(int32_t index, L* locator) const { return locator && GetLocator(index, *locator); }
    virtual bool GetLocator(int32_t index, L& locator) const;
    template <class U = L>
    bool GetLocator(int32_t index, double& x, double& y) const
        requires std::same_as<U, Locator>
    {
        return CopyFields(index, [&](const L& v) { x = v.x, y = v.y; });
    }
    template <class U = L>
    bool GetLocator(int32_t index, double& x, double& y, double& z) const
        requires std::same_as<U, LocatorZ>
    {
        return CopyFields(index, [&](const L& v) { x = v.x, y = v.y, z = v.z; });
    }
    template <class U = L>
    bool GetLocator(int32_t index, double& x, double& y, float& z, float& a) const
        requires std::same_as<U, LocatorZA>
    {
        return CopyFields(index, [&](const L& v) { x = v.x, y = v.y, z = v.z, a = v.a; });
    }

    // The vertex count; new vertices are all zero. Virtual (after the
    // slots) so that the polylines keep their part counts with it.
    virtual void Resize(int32_t size) { vertices.Resize(size); }
    const ArrayType& getLocators() const { return vertices; }

    // Height range (LocatorZ: doubles, LocatorZA: floats) and attribute
    // range (LocatorZA), stored unchecked.
    template <class U = L>
    ZValue getExtentZMin() const
        requires (!std::same_as<U, Locator>)
    {
        return ranges.zMin;
    }
    template <class U = L>
    ZValue getExtentZMax() const
        requires (!std::same_as<U, Locator>)
    {
        return ranges.zMax;
    }
    template <class U = L>
    void putExtentZMin(ZValue v)
        requires (!std::same_as<U, Locator>)
    {
        ranges.zMin = v;
    }
    template <class U = L>
    void putExtentZMax(ZValue v)
        requires (!std::same_as<U, Locator>)
    {
        ranges.zMax = v;
    }
    template <class U = L>
    float getExtentAMin() const
        requires std::same_as<U, LocatorZA>
    {
        return ranges.aMin;
    }
    template <class U = L>
    float getExtentAMax() const
        requires std::same_as<U, LocatorZA>
    {
        return ranges.aMax;
    }
    template <class U = L>
    void putExtentAMin(float v)
        requires std::same_as<U, LocatorZA>
    {
        ranges.aMin = v;
    }
    template <class U = L>
    void putExtentAMax(float v)
        requires std::same_as<U, LocatorZA>
    {
        ranges.aMax = v;
    }

protected:
    explicit MultiPointOf(QVSystem::ObjectsEnum type) : ObjectMultiPoint(type) {}

    // Sets the extent and ranges to the first vertex, or grows them.
    void TakeIn(const L& v, bool first);
    // The copy checks of CopySpatialData: the source as this class, or null.
    const MultiPointOf* SameKind(const BaseObject* object) const;

    // Through the reference form (slot 41), so that a derived class's
    // indexing holds for the coordinate forms too.
    template <class Fn>
    bool CopyFields(int32_t index, Fn fn) const
    {
        L v;
        if (!GetLocator(index, v))
            return false;
        fn(v);
        return true;
    }

    ArrayType vertices;
    VertexRanges<L> ranges;

private:
    template <class Source>
    void LoadRecord(Source source, int64_t key, bool optimization);
    template <class Target>
    uint32_t SaveRecord(Target target, int64_t key, bool optimization) const;
};

// The line operations over a multipoint class B: its vertices read as
// consecutive segments.
template <class B>
class LineOf : public B {
public:
    using L = typename B::LocatorType;
    using B::Containing;
    using B::Nearest;

    double GetPerimeter() const override { return GetLength(); }
    double Distance(const Locator* locator) const override;
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2,
                             Locator* minVert) const override;
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Containing(const LocatorZ* locator, double distance, int32_t& position, Locator* nearLocation,
                    QVSystem::Normal normal) const override;
    bool Intersect(const Box2D* box) const override;
    bool PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const override;
    int32_t Nearest(const Locator* locator, int32_t index1, int32_t index2, double distance,
                    double& realDistance) const override;

    // The plane length; 0.0 for fewer than two vertices.
    double GetLength() const;
    // The index of the end vertex of the middle segment, balancing squared
    // segment lengths from both ends.
    int32_t CenterSection() const;
    // Douglas-Peucker thinning of the vertices, then RecalcExtent.
    void Screening(double maxDist);

protected:
    explicit LineOf(QVSystem::ObjectsEnum type) : B(type) {}
};

class MultiPoint : public MultiPointOf<Locator> {
public:
    MultiPoint() : MultiPointOf(QVSystem::Multipoint) {}
    BaseObject* GetGeoClone() const override;

protected:
    explicit MultiPoint(QVSystem::ObjectsEnum type) : MultiPointOf(type) {}
};

class MultiPointZ : public MultiPointOf<LocatorZ> {
public:
    MultiPointZ() : MultiPointOf(QVSystem::MultipointZ) {}
    BaseObject* GetGeoClone() const override;

protected:
    explicit MultiPointZ(QVSystem::ObjectsEnum type) : MultiPointOf(type) {}
};

class MultiPointZA : public MultiPointOf<LocatorZA> {
public:
    MultiPointZA() : MultiPointOf(QVSystem::MultipointZA) {}
    BaseObject* GetGeoClone() const override;

protected:
    explicit MultiPointZA(QVSystem::ObjectsEnum type) : MultiPointOf(type) {}
};

class Line : public LineOf<MultiPoint> {
public:
    Line() : LineOf(QVSystem::Line) {}
    BaseObject* GetGeoClone() const override;
};

class LineZ : public LineOf<MultiPointZ> {
public:
    LineZ() : LineOf(QVSystem::LineZ) {}
    BaseObject* GetGeoClone() const override;
};

extern template class MultiPointOf<Locator>;
extern template class MultiPointOf<LocatorZ>;
extern template class MultiPointOf<LocatorZA>;
extern template class LineOf<MultiPoint>;
extern template class LineOf<MultiPointZ>;

} // namespace Quorvane::Telvix::Core::Strakon
