// Single-point features: Point (x, y), PointZ and PointZAttr (x, y, z),
// PointZA (x, y with float z and a) and PointZStruct (x, y, z with a block
// of raw bytes whose size its type code fixes). The classes with heights
// keep their height value (and PointZA its attribute value) apart from the
// location: it is what the object reports as its range. Only PointZ stores
// a record, its 24-byte location, and only through a file.
#pragma once

#include "objects/ObjectBases.h"

#include <concepts>
#include <memory>

namespace Quorvane::Telvix::Core::Strakon {

// The values a point reports as its ranges: none for a plane point, the
// height as a double for LocatorZ, height and attribute as floats for LocatorZA.
template <class L>
struct PointRanges {
    void Take(const L&) {}
};
template <>
struct PointRanges<LocatorZ> {
    double extentZ = 0.0;
    void Take(const LocatorZ& p) { extentZ = p.z; }
};
template <>
struct PointRanges<LocatorZA> {
    float extentZ = 0.0f;
    float extentA = 0.0f;
    void Take(const LocatorZA& p)
    {
        extentZ = p.z;
        extentA = p.a;
    }
};

template <class L>
class PointOf : public ObjectPoint {
public:
    static constexpr bool HasHeights = !std::same_as<L, Locator>;
    using ZValue = std::conditional_t<std::same_as<L, LocatorZA>, float, double>;

    void ClearSpatial() override;
    void CopySpatialData(const BaseObject* object) override;
    void RecalcExtent() override;
    LocatorZ GetCenterOfMass() const override;
    double DistanceToVertex(const Locator* locator, Locator* position) const override;
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    int Reproject(ReprojectionPoints* reprojectionForward) override;
    const L* GetLocator() const override { return &location; }
    L* GetLocator() override { return &location; }

    // Stores the location; the extent becomes the point and the ranges its
    // values.
    void putLocation(const L& locator);
    const L& getLocation() const { return location; }
    template <class U = L>
    void SetLocation(double x, double y)
        requires std::same_as<U, Locator>
    {
        putLocation(L(x, y));
    }
    template <class U = L>
    void SetLocation(double x, double y, double z)
        requires std::same_as<U, LocatorZ>
    {
        putLocation(L(x, y, z));
    }
    template <class U = L>
    void SetLocation(double x, double y, float z, float a)
        requires std::same_as<U, LocatorZA>
    {
        putLocation(L(x, y, z, a));
    }

    template <class U = L>
    ZValue getExtentZ() const
        requires (!std::same_as<U, Locator>)
    {
        return ranges.extentZ;
    }
    template <class U = L>
    void putExtentZ(ZValue z)
        requires (!std::same_as<U, Locator>)
    {
        ranges.extentZ = z;
    }
    template <class U = L>
    float getExtentA() const
        requires std::same_as<U, LocatorZA>
    {
        return ranges.extentA;
    }
    template <class U = L>
    void putExtentA(float a)
        requires std::same_as<U, LocatorZA>
    {
        ranges.extentA = a;
    }

protected:
    explicit PointOf(QVSystem::ObjectsEnum type) : ObjectPoint(type) {}

    L location;
    PointRanges<L> ranges;
};

class Point : public PointOf<Locator> {
public:
    Point() : PointOf(QVSystem::Point) {}
    Point(double x, double y) : Point() { SetLocation(x, y); }
    BaseObject* GetGeoClone() const override;
    // The location is zeroed; the extent stays.
    void ClearSpatial() override;
};

class PointZ : public PointOf<LocatorZ> {
public:
    PointZ() : PointOf(QVSystem::PointZ) {}
    PointZ(double x, double y, double z) : PointZ() { SetLocation(x, y, z); }
    BaseObject* GetGeoClone() const override;
    using PointOf::Load;
    using PointOf::Save;
    // The 24-byte location as one scrambled run; the flag is ignored.
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
};

class PointZA : public PointOf<LocatorZA> {
public:
    PointZA() : PointOf(QVSystem::PointZA) {}
    PointZA(double x, double y, float z, float a) : PointZA() { SetLocation(x, y, z, a); }
    BaseObject* GetGeoClone() const override;
};

class PointZAttr : public PointOf<LocatorZ> {
public:
    PointZAttr() : PointOf(QVSystem::PointZAttr) {}
    PointZAttr(double x, double y, double z) : PointZAttr() { SetLocation(x, y, z); }
    BaseObject* GetGeoClone() const override;
};

class PointZStruct : public PointOf<LocatorZ> {
public:
    // The size argument is replaced by the size the type code fixes.
    explicit PointZStruct(QVSystem::ObjectsEnum type = QVSystem::PointZStruct, unsigned short structDataSize = 0);
    PointZStruct(const PointZStruct& other);
    PointZStruct& operator=(const PointZStruct& other);

    BaseObject* GetGeoClone() const override;
    // Also zero-fills the block.
    void ClearSpatial() override;
    // Also the block size and a copy of the block.
    void CopySpatialData(const BaseObject* object) override;

    void* getStructData() { return structData.get(); }
    const void* getStructData() const { return structData.get(); }
    // Copies the block's size of bytes from data; null zero-fills it.
    void putStructData(const void* data);
    unsigned short getStructDataSize() const { return structDataSize; }
    // Only for a point without a block: stores the size and allocates it.
    void putStructDataSize(unsigned short size);
    // Allocates the zero-filled block when there is a size and no block.
    void InitStructData();

private:
    std::unique_ptr<uint8_t[]> structData;
    unsigned short structDataSize = 0;
};

} // namespace Quorvane::Telvix::Core::Strakon
