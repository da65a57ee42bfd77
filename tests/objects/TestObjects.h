// Small concrete classes over the abstract bases, for tests of the root's
// behaviour on 2-D, 3-D and element objects before the real classes exist,
// a style whose clone is null, and vertices of any record.
#pragma once

#include "objects/ObjectBases.h"
#include "styles/QVStyle.h"

#include <cfloat>
#include <concepts>

namespace testing_support {

using namespace Quorvane::Telvix::Core::Strakon;

// A point under the 2-D point code.
class TestPoint : public ObjectPoint {
public:
    TestPoint() : ObjectPoint(QVSystem::Point) {}
    void ClearSpatial() override { location = Locator(); }
    BaseObject* GetGeoClone() const override
    {
        auto* clone = new TestPoint();
        clone->CopyObject(this, 255);
        return clone;
    }
    void CopySpatialData(const BaseObject* object) override
    {
        location = static_cast<const TestPoint*>(object)->location;
        extent = static_cast<const TestPoint*>(object)->extent;
    }
    void RecalcExtent() override { extent.Init(location); }
    LocatorZ GetCenterOfMass() const override { return LocatorZ(location.x, location.y, 0.0); }
    double DistanceToVertex(const Locator* l, Locator* p) const override
    {
        *p = location;
        return Distance(l);
    }
    bool Containing(const LocatorZ*, double, QVSystem::Normal) const override { return false; }
    int Reproject(ReprojectionPoints*) override { return 1; }
    const Locator* GetLocator() const override { return &location; }
    Locator* GetLocator() override { return &location; }

    Locator location;
};

// A 3-D element under the 3-D node code.
class TestElement3D : public SubObject3D {
public:
    TestElement3D() : SubObject3D(QVSystem::Node3D) {}
    void ClearSpatial() override {}
    BaseObject* GetGeoClone() const override { return new TestElement3D(*this); }
    void CopySpatialData(const BaseObject* object) override
    {
        extent = static_cast<const TestElement3D*>(object)->extent;
    }
    double Distance(const Locator*) const override { return 0.0; }
    double DistanceToVertex(const Locator*, Locator*) const override { return 0.0; }
    double DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const override { return DBL_MAX; }
    bool Containing(const LocatorZ*, double, QVSystem::Normal) const override { return false; }
    bool Intersect(const Box2D*) const override { return false; }
};

// A 2-D element under the node code.
class TestElement2D : public SubObject2D {
public:
    TestElement2D() : SubObject2D(QVSystem::Node) {}
    void ClearSpatial() override {}
    BaseObject* GetGeoClone() const override { return new TestElement2D(*this); }
    void CopySpatialData(const BaseObject*) override {}
    double Distance(const Locator*) const override { return 0.0; }
    double DistanceToVertex(const Locator*, Locator*) const override { return 0.0; }
    double DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const override { return DBL_MAX; }
    bool Containing(const LocatorZ*, double, QVSystem::Normal) const override { return false; }
    bool Intersect(const Box2D*) const override { return false; }
};

// A vertex of record L from x, y and a height h (the attribute of a
// LocatorZA is -h).
template <class L>
L MakeVertex(double x, double y, double h = 0.0)
{
    if constexpr (std::same_as<L, Locator>)
        return L(x, y);
    else if constexpr (std::same_as<L, LocatorZ>)
        return L(x, y, h);
    else
        return L(x, y, float(h), float(-h));
}

// A style whose clone is null, under a type code that names no class; all
// of them are equal to one another.
class NoCloneStyle : public QVStyle {
public:
    NoCloneStyle() { type = StylesEnum(7); }
    QVStyle* GetClone() const override { return nullptr; }
};

} // namespace testing_support
