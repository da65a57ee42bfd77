// ObjectUnmapped, the base of objects without geometry, and its concrete
// class Unmapped (type code 0x100000): an address, an id, a style index and
// an attribute record, but no geometry and no extent.
#pragma once

#include "objects/BaseObject.h"

namespace Quorvane::Telvix::Core::Strakon {

class ObjectUnmapped : public BaseObject {
public:
    explicit ObjectUnmapped(QVSystem::ObjectsEnum type) : BaseObject(type) {}
    ObjectUnmapped(const ObjectUnmapped&) = default;
    ObjectUnmapped& operator=(const ObjectUnmapped&) = default;
    ~ObjectUnmapped() override;

    void ClearSpatial() override;
    void CopySpatialData(const BaseObject* object) override;
    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
    void RecalcExtent() override;
    double GetArea() const override;
    double GetPerimeter() const override;
    LocatorZ GetCenterOfMass() const override;
    double Distance(const Locator* locator) const override;
    double DistanceToVertex(const Locator* locator, Locator* position) const override;
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2,
                             Locator* minVert) const override;
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Intersect(const Box2D* box) const override;
};

class Unmapped : public ObjectUnmapped {
public:
    Unmapped() : ObjectUnmapped(QVSystem::Unmapped) {}
    Unmapped(const Unmapped&) = default;
    Unmapped& operator=(const Unmapped&) = default;
    ~Unmapped() override;

    // A new Unmapped with this object's address, id, style and record.
    BaseObject* GetGeoClone() const override;
};

} // namespace Quorvane::Telvix::Core::Strakon
