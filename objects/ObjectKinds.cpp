#include "objects/ObjectKinds.h"

#include "objects/MultiPoint.h"
#include "objects/Point.h"
#include "objects/PolyLine.h"
#include "objects/Region.h"
#include "objects/Unmapped.h"
#include "topology/grids/RegularNet.h"
#include "topology/grids/UCSO.h"
#include "topology/nets/Cover.h"
#include "topology/nets/Elements.h"
#include "topology/nets/Elements3D.h"
#include "topology/nets/Graph3D.h"
#include "topology/nets/Net.h"
#include "topology/nets/Net3D.h"
#include "topology/surfaces/Shell.h"
#include "topology/surfaces/TIN.h"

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

// A vertex list's ranges (its multipoint class M), or those of an arc, a
// polygon or a node set (and the nets and covers built on it).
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

// The range accessors a row names: heights (Z) and attribute values (A) of a
// point or of a vertex list.
template <class T>
constexpr RangeAccess kPointZ{&GetPointZ<T>, &SetPointZ<T>};
template <class T>
constexpr RangeAccess kFloatPointZ{&GetPointZ<T>, &SetPointZRounded<T>};
constexpr RangeAccess kPointA{&GetPointZAA, &SetPointZAA};
template <class M>
constexpr RangeAccess kListZ{&GetListZ<M>, &SetListZ<M>};
constexpr RangeAccess kListA{&GetListA, &SetListA};
// The TIN keeps its height range as the vertex lists do, and a grid its
// value range in the same accessors.
constexpr RangeAccess kTINZ = kListZ<TIN>;
constexpr RangeAccess kGridZ = kListZ<RegularNet>;

// One row per class that has landed. Family rows go first (the grid family,
// matched by its bit 0x40000, is the first), since the first row that
// answers for a code wins; the test of the table checks that every row is
// the one its own code finds. A code without a row answers null from the
// factory and false from the range accessors.
const ObjectKind kObjectKinds[] = {
    {.code = QVSystem::ObjectsEnum(0x40000), .family = true, .create = &CreateObjectOfType<RegularNet>, .z = kGridZ},
    {.code = QVSystem::PointZAlias, .create = &CreateObject<PointZ>, .z = kPointZ<PointZ>},
    {.code = QVSystem::PointZ, .create = &CreateObject<PointZ>, .z = kPointZ<PointZ>},
    {.code = QVSystem::Point, .create = &CreateObject<Point>},
    {.code = QVSystem::PointZA, .create = &CreateObject<PointZA>, .z = kPointZ<PointZA>, .a = kPointA},
    {.code = QVSystem::PointZStruct, .create = &CreatePointZStruct, .z = kFloatPointZ<PointZStruct>},
    {.code = QVSystem::PointLAS, .create = &CreatePointZStruct, .z = kFloatPointZ<PointZStruct>},
    {.code = QVSystem::PointZAttr, .create = &CreateObject<PointZAttr>, .z = kFloatPointZ<PointZAttr>},
    {.code = QVSystem::Multipoint, .create = &CreateObject<MultiPoint>},
    {.code = QVSystem::MultipointZ, .create = &CreateObject<MultiPointZ>, .z = kListZ<MultiPointZ>},
    {.code = QVSystem::MultipointZA, .create = &CreateObject<MultiPointZA>, .z = kListZ<MultiPointZA>, .a = kListA},
    {.code = QVSystem::Line, .create = &CreateObject<Line>},
    {.code = QVSystem::LineZ, .create = &CreateObject<LineZ>, .z = kListZ<MultiPointZ>},
    {.code = QVSystem::PolyLine, .create = &CreateObject<PolyLine>},
    {.code = QVSystem::PolyLineZ, .create = &CreateObject<PolyLineZ>, .z = kListZ<MultiPointZ>},
    {.code = QVSystem::PolylineZA, .create = &CreateObject<PolyLineZA>, .z = kListZ<MultiPointZA>, .a = kListA},
    {.code = QVSystem::Region, .create = &CreateObject<Region>},
    {.code = QVSystem::RegionZL, .create = &CreateObject<RegionZL>},
    {.code = QVSystem::Unmapped, .create = &CreateObject<Unmapped>},
    {.code = QVSystem::Node, .create = &CreateObject<Node>, .z = kPointZ<Node>},
    {.code = QVSystem::Arc, .create = &CreateObject<Arc>, .z = kListZ<Arc>},
    {.code = QVSystem::Polygon, .create = &CreateObject<Polygon>, .z = kListZ<Polygon>},
    {.code = QVSystem::NodeSet, .create = &CreateObject<NodeSet>, .z = kListZ<NodeSet>},
    {.code = QVSystem::Net, .create = &CreateObject<Net>, .z = kListZ<NodeSet>},
    {.code = QVSystem::Cover, .create = &CreateObject<Cover>, .z = kListZ<NodeSet>},
    // The 3-D nets, graphs and shells keep their heights in their 3-D extent.
    {.code = QVSystem::Node3D, .create = &CreateObject<Node3D>},
    {.code = QVSystem::Arc3D, .create = &CreateObject<Arc3D>},
    {.code = QVSystem::Node3DSet, .create = &CreateObject<Node3DSet>},
    {.code = QVSystem::Net3D, .create = &CreateObject<Net3D>},
    {.code = QVSystem::GNode3D, .create = &CreateObject<GNode3D>},
    {.code = QVSystem::GArc3D, .create = &CreateObject<GArc3D>},
    {.code = QVSystem::Graph3D, .create = &CreateObject<Graph3D>},
    {.code = QVSystem::Shell, .create = &CreateObject<Shell>},
    {.code = QVSystem::TIN, .create = &CreateObject<TIN>, .z = kTINZ},
    // UCSOs are 3-D: their extent carries their heights.
    {.code = QVSystem::UCSOSemByte, .create = &CreateObjectOfType<UCSO>},
    {.code = QVSystem::UCSOAttrFloat, .create = &CreateObjectOfType<UCSO>},
    {.code = QVSystem::UCSORGBA, .create = &CreateObjectOfType<UCSO>},
    {.code = QVSystem::UCSOGrayScale, .create = &CreateObjectOfType<UCSO>},
};

} // namespace

bool Matches(const ObjectKind& kind, QVSystem::ObjectsEnum type)
{
    return kind.family ? (int32_t(type) & int32_t(kind.code)) == int32_t(kind.code) : type == kind.code;
}

std::span<const ObjectKind> ObjectKinds() { return kObjectKinds; }

const ObjectKind* FindObjectKind(QVSystem::ObjectsEnum type)
{
    for (const ObjectKind& kind : kObjectKinds)
        if (Matches(kind, type))
            return &kind;
    return nullptr;
}

} // namespace Quorvane::Telvix::Core::Strakon
