// Polylines: PolyLine, PolyLineZ and PolyLineZA, lines of several open
// parts kept in the one vertex list of their multipoint class and divided
// into parts by ObjectPolyLine. Callers edit by part (a part number that does
// not exist yet starts a new part; the part-less forms work on the last
// part), measure, thin by part and save and load the record (part counts and
// vertices, each one scrambled run).
#pragma once

#include "objects/MultiPoint.h"

namespace Quorvane::Telvix::Core::Strakon {

template <class B>
class PolyLineOf : public B, public ObjectPolyLine {
public:
    using L = typename B::LocatorType;
    using ArrayType = typename B::ArrayType;

    using B::AddLocator;
    using B::Containing;
    using B::GetLocator;
    using B::InsertLocator;
    using B::Nearest;

    // Both tables: the vertex count, clearing, whole-list access.
    int32_t GetCount() const override { return B::GetCount(); }
    void ClearSpatial() override;
    const L* GetLocatorMP(int32_t index) const override { return B::GetLocatorMP(index); }
    L* GetLocatorMP(int32_t index) override
    {
        edgeIndex.Drop();
        return B::GetLocatorMP(index);
    }

    void CopySpatialData(const BaseObject* object) override;
    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
    double GetPerimeter() const override;
    double Distance(const Locator* locator) const override;
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2,
                             Locator* minVert) const override;
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Intersect(const Box2D* box) const override;
    bool PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const override;
    int Reproject(ReprojectionPoints* reprojectionForward) override;

    // ---- Editing in the last part (multipoint slots)
    int32_t AddLocator(const L& locator) override { return AddLocator(LastPart(), locator); }
    bool InsertLocator(int32_t index, const L& locator) override { return InsertLocator(LastPart(), index, locator); }
    bool DeleteLocator(int32_t index) override { return DeleteLocator(LastPart(), index); }
    bool DeleteLocatorMP(int32_t index) override;
    const L* GetLocator(int32_t index) const override { return GetLocator(LastPart(), index); }
    L* GetLocator(int32_t index) override { return GetLocator(LastPart(), index); }
    bool GetLocator(int32_t index, L& locator) const override { return GetLocator(LastPart(), index, locator); }

    // ---- Editing by part
    // Appends at the end of part; a part outside [0, parts) starts a new
    // part. Answers the index in the whole list, or -1.
    // The pointer forms are templates so that a literal 0 given as a
    // coordinate never reads as a null vertex pointer.
    template <class P>
        requires std::same_as<std::remove_cv_t<P>, L>
    int32_t AddLocator(int32_t part, P* locator)
    {
        return locator ? AddLocator(part, *locator) : -1;
    }
    int32_t AddLocator(int32_t part, const L& locator);
    template <class U = L>
    int32_t AddLocator(int32_t part, double x, double y)
        requires std::same_as<U, Locator>
    {
        return AddLocator(part, L(x, y));
    }
    template <class U = L>
    int32_t AddLocator(int32_t part, double x, double y, double z)
        requires std::same_as<U, LocatorZ>
    {
        return AddLocator(part, L(x, y, z));
    }
    template <class U = L>
    int32_t AddLocator(int32_t part, double x, double y, float z, float a)
        requires std::same_as<U, LocatorZA>
    {
        return AddLocator(part, L(x, y, z, a));
    }
    // Inserts before vertex index of part; a part outside [0, parts) starts
    // a new part; appending to a part is AddLocator's job.
    template <class P>
        requires std::same_as<std::remove_cv_t<P>, L>
    bool InsertLocator(int32_t part, int32_t index, P* locator)
    {
        return locator && InsertLocator(part, index, *locator);
    }
    bool InsertLocator(int32_t part, int32_t index, const L& locator);
    template <class U = L>
    bool InsertLocator(int32_t part, int32_t index, double x, double y)
        requires std::same_as<U, Locator>
    {
        return InsertLocator(part, index, L(x, y));
    }
    template <class U = L>
    bool InsertLocator(int32_t part, int32_t index, double x, double y, double z)
        requires std::same_as<U, LocatorZ>
    {
        return InsertLocator(part, index, L(x, y, z));
    }
    template <class U = L>
    bool InsertLocator(int32_t part, int32_t index, double x, double y, float z, float a)
        requires std::same_as<U, LocatorZA>
    {
        return InsertLocator(part, index, L(x, y, z, a));
    }
    bool DeleteLocator(int32_t part, int32_t index) override;
    bool DeletePart(int32_t part) override;

    // ---- Access by part
    // The writable forms (here and of the whole list) drop the edge index:
    // write through them before the next query.
    const L* GetLocator(int32_t part, int32_t index) const override;
    L* GetLocator(int32_t part, int32_t index) override;
    const L* GetLocators(int32_t part) const override { return GetLocator(part, 0); }
    L* GetLocators(int32_t part) override { return GetLocator(part, 0); }
    bool GetLocator(int32_t part, int32_t index, L* locator) const
    {
        return locator && GetLocator(part, index, *locator);
    }
    bool GetLocator(int32_t part, int32_t index, L& locator) const;
    template <class U = L>
    bool GetLocator(int32_t part, int32_t index, double& x, double& y) const
        requires std::same_as<U, Locator>
    {
        return CopyPartFields(part, index, [&](const L& v) { x = v.x, y = v.y; });
    }
    template <class U = L>
    bool GetLocator(int32_t part, int32_t index, double& x, double& y, double& z) const
        requires std::same_as<U, LocatorZ>
    {
        return CopyPartFields(part, index, [&](const L& v) { x = v.x, y = v.y, z = v.z; });
    }
    template <class U = L>
    bool GetLocator(int32_t part, int32_t index, double& x, double& y, float& z, float& a) const
        requires std::same_as<U, LocatorZA>
    {
        return CopyPartFields(part, index, [&](const L& v) { x = v.x, y = v.y, z = v.z, a = v.a; });
    }
    // Copies the part's vertices (part -1: the whole list); another bad part
    // empties the array and answers false.
    bool GetLocators(int32_t part, ArrayType* locators) const { return locators && GetLocators(part, *locators); }
    bool GetLocators(int32_t part, ArrayType& locators) const;
    bool GetPartExtent(int32_t part, Box2D& extent) const override;
    // The extent of the part's count of vertices from curLocator of the
    // whole list, the caller giving the part's first index.
    template <class U = L>
    bool GetPartExtent(int32_t part, int32_t curLocator, Box2D& extent) const
        requires std::same_as<U, Locator>
    {
        return RunExtent(curLocator, this->GetCountInPart(part), extent);
    }

    // New vertices join the last part; removed ones leave from the end,
    // parts emptied on the way going with them.
    void Resize(int32_t size) override;

    double GetLength() const override { return GetPerimeter(); }
    // Douglas-Peucker thinning of one part (the extent is kept), of every part.
    void Screening(int32_t part, double maxDist) override;
    void Screening(double maxDist) override;

protected:
    explicit PolyLineOf(QVSystem::ObjectsEnum type) : B(type) {}

    // The distance as the walk over the vertices and then the edges of the
    // parts (closed: of the rings, closing edges included) answers it, found
    // through the index; false while the walk is to answer.
    bool DistanceByIndex(const Locator& p, bool closed, double& d) const;

    int32_t LastPart() const { return GetCountParts() - 1; }
    // The whole-list index of vertex index of part, -1 when there is none.
    int32_t WholeIndex(int32_t part, int32_t index) const;
    bool RunExtent(int32_t first, int32_t count, Box2D& extent) const;
    // Reads vertex index of part and hands it to fn; false when there is none.
    template <class Fn>
    bool CopyPartFields(int32_t part, int32_t index, Fn fn) const
    {
        L v;
        if (!GetLocator(part, index, v))
            return false;
        fn(v);
        return true;
    }
    // Calls fn(first, last) with the whole-list range of every part.
    template <class Fn>
    void ForEachPart(Fn fn) const
    {
        int32_t first = 0;
        for (int32_t count : parts) {
            fn(first, first + count - 1);
            first += count;
        }
    }

    // The record with vertices stored as Stored (PolyLineRecord.h).
    template <class Stored, class Source>
    void LoadRecord(Source source, int64_t key);
    template <class Stored, class Target>
    uint32_t SaveRecord(Target target, int64_t key) const;
};

class PolyLine : public PolyLineOf<MultiPoint> {
public:
    PolyLine() : PolyLineOf(QVSystem::PolyLine) {}
    BaseObject* GetGeoClone() const override;

protected:
    explicit PolyLine(QVSystem::ObjectsEnum type) : PolyLineOf(type) {}
};

class PolyLineZ : public PolyLineOf<MultiPointZ> {
public:
    PolyLineZ() : PolyLineOf(QVSystem::PolyLineZ) {}
    BaseObject* GetGeoClone() const override;
};

class PolyLineZA : public PolyLineOf<MultiPointZA> {
public:
    PolyLineZA() : PolyLineOf(QVSystem::PolylineZA) {}
    BaseObject* GetGeoClone() const override;
};

extern template class PolyLineOf<MultiPoint>;
extern template class PolyLineOf<MultiPointZ>;
extern template class PolyLineOf<MultiPointZA>;

} // namespace Quorvane::Telvix::Core::Strakon
