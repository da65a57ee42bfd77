#include "objects/ObjectKinds.h"

#include "objects/MultiPoint.h"
#include "objects/Point.h"
#include "objects/PolyLine.h"
#include "objects/Region.h"
#include "objects/Unmapped.h"

#include <iterator>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// Range accessors of the feature rows. The row is found by type code; the
// cast is checked so that a class of another family filed under a feature
// code is left alone.

// A point's one height value: both outputs; setting stores minZ.
template <class T>
bool GetPointZ(const BaseObject& object, double& minZ, double& maxZ)
{
    const auto* point = dynamic_cast<const T*>(&object);
    if (!point)
        return false;
    minZ = maxZ = double(point->getExtentZ());
    return true;
}

template <class T>
void SetPointZ(BaseObject& object, double minZ, double)
{
    if (auto* point = dynamic_cast<T*>(&object))
        point->putExtentZ(static_cast<decltype(point->getExtentZ())>(minZ));
}

// The single-precision points store their height rounded to a float and
// widened back.
template <class T>
void SetPointZRounded(BaseObject& object, double minZ, double)
{
    if (auto* point = dynamic_cast<T*>(&object))
        point->putExtentZ(double(float(minZ)));
}

bool GetPointZAA(const BaseObject& object, double& minA, double& maxA)
{
    const auto* point = dynamic_cast<const PointZA*>(&object);
    if (!point)
        return false;
    minA = maxA = double(point->getExtentA());
    return true;
}

void SetPointZAA(BaseObject& object, double minA, double)
{
    if (auto* point = dynamic_cast<PointZA*>(&object))
        point->putExtentA(float(minA));
}

// A vertex list's ranges (its multipoint class M).
template <class M>
bool GetListZ(const BaseObject& object, double& minZ, double& maxZ)
{
    const auto* list = dynamic_cast<const M*>(&object);
    if (!list)
        return false;
    minZ = double(list->getExtentZMin());
    maxZ = double(list->getExtentZMax());
    return true;
}

template <class M>
void SetListZ(BaseObject& object, double minZ, double maxZ)
{
    if (auto* list = dynamic_cast<M*>(&object)) {
        using Z = decltype(list->getExtentZMin());
        list->putExtentZMin(static_cast<Z>(minZ));
        list->putExtentZMax(static_cast<Z>(maxZ));
    }
}

bool GetListA(const BaseObject& object, double& minA, double& maxA)
{
    const auto* list = dynamic_cast<const MultiPointZA*>(&object);
    if (!list)
        return false;
    minA = double(list->getExtentAMin());
    maxA = double(list->getExtentAMax());
    return true;
}

void SetListA(BaseObject& object, double minA, double maxA)
{
    if (auto* list = dynamic_cast<MultiPointZA*>(&object)) {
        list->putExtentAMin(float(minA));
        list->putExtentAMax(float(maxA));
    }
}

BaseObject* CreatePointZStruct(QVSystem::ObjectsEnum type) { return new PointZStruct(type, 0); }

// One row per class that has landed. Family rows (the grid family, matched
// by its bit 0x40000) go first. A code without a row answers null from the
// factory and false from the range accessors.
const ObjectKind kObjectKinds[] = {
    {QVSystem::PointZAlias, false, &CreateObject<PointZ>, &GetPointZ<PointZ>, &SetPointZ<PointZ>, nullptr, nullptr},
    {QVSystem::PointZ, false, &CreateObject<PointZ>, &GetPointZ<PointZ>, &SetPointZ<PointZ>, nullptr, nullptr},
    {QVSystem::Point, false, &CreateObject<Point>, nullptr, nullptr, nullptr, nullptr},
    {QVSystem::PointZA, false, &CreateObject<PointZA>, &GetPointZ<PointZA>, &SetPointZ<PointZA>, &GetPointZAA,
     &SetPointZAA},
    {QVSystem::PointZStruct, false, &CreatePointZStruct, &GetPointZ<PointZStruct>, &SetPointZRounded<PointZStruct>,
     nullptr, nullptr},
    {QVSystem::PointLAS, false, &CreatePointZStruct, &GetPointZ<PointZStruct>, &SetPointZRounded<PointZStruct>,
     nullptr, nullptr},
    {QVSystem::PointZAttr, false, &CreateObject<PointZAttr>, &GetPointZ<PointZAttr>, &SetPointZRounded<PointZAttr>,
     nullptr, nullptr},
    {QVSystem::Multipoint, false, &CreateObject<MultiPoint>, nullptr, nullptr, nullptr, nullptr},
    {QVSystem::MultipointZ, false, &CreateObject<MultiPointZ>, &GetListZ<MultiPointZ>, &SetListZ<MultiPointZ>,
     nullptr, nullptr},
    {QVSystem::MultipointZA, false, &CreateObject<MultiPointZA>, &GetListZ<MultiPointZA>, &SetListZ<MultiPointZA>,
     &GetListA, &SetListA},
    {QVSystem::Line, false, &CreateObject<Line>, nullptr, nullptr, nullptr, nullptr},
    {QVSystem::LineZ, false, &CreateObject<LineZ>, &GetListZ<MultiPointZ>, &SetListZ<MultiPointZ>, nullptr, nullptr},
    {QVSystem::PolyLine, false, &CreateObject<PolyLine>, nullptr, nullptr, nullptr, nullptr},
    {QVSystem::PolyLineZ, false, &CreateObject<PolyLineZ>, &GetListZ<MultiPointZ>, &SetListZ<MultiPointZ>, nullptr,
     nullptr},
    {QVSystem::PolylineZA, false, &CreateObject<PolyLineZA>, &GetListZ<MultiPointZA>, &SetListZ<MultiPointZA>,
     &GetListA, &SetListA},
    {QVSystem::Region, false, &CreateObject<Region>, nullptr, nullptr, nullptr, nullptr},
    {QVSystem::RegionZL, false, &CreateObject<RegionZL>, nullptr, nullptr, nullptr, nullptr},
    {QVSystem::Unmapped, false, &CreateObject<Unmapped>, nullptr, nullptr, nullptr, nullptr},
};

} // namespace

const ObjectKind* FindObjectKind(QVSystem::ObjectsEnum type)
{
    for (const ObjectKind& kind : kObjectKinds) {
        bool match = kind.family ? (int32_t(type) & int32_t(kind.code)) == int32_t(kind.code) : type == kind.code;
        if (match)
            return &kind;
    }
    return nullptr;
}

} // namespace Quorvane::Telvix::Core::Strakon
