/*
 * Implements the single-point features as one template over the locator type, with small concrete
 * classes on top. The location is the source of truth: putLocation and RecalcExtent derive the
 * extent and the reported ranges from it, while the range setters can change the ranges alone.
 * Type codes guard the spatial copy, so data moves only between objects of the same code.
 * PointZStruct adds an owned byte block whose size must be known before the block is allocated,
 * copied or filled.
 */
#include "objects/Point.h"

#include "objects/FeatureGeometry.h"
#include "objects/FeatureCommon.h"
#include "objects/FeatureRecord.h"
#include "projections/ReprojectionPoints.h"

#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

namespace fg = feature_geometry;

// Keeps location, extent and ranges in step; writing through the pointer from GetLocator skips
// this and needs RecalcExtent afterwards.
template <class L>
void PointOf<L>::putLocation(const L& locator)
{
    location = locator;
    extent.Init(location);
    ranges.Take(location);
}

template <class L>
void PointOf<L>::ClearSpatial()
{
    putLocation(L());
}

// Overwrites ranges that were set apart from the location, for example by putExtentZ.
template <class L>
void PointOf<L>::RecalcExtent()
{
    extent.Init(location);
    ranges.Take(location);
}

template <class L>
void PointOf<L>::CopySpatialData(const BaseObject* object)
{
    if (!object || object == this || object->getType() != getType())
        return;
    // Ranges are copied rather than taken from the location, because the source may report a
    // height that differs from its z.
    if (const auto* source = dynamic_cast<const PointOf*>(object)) {
        extent = source->extent;
        ranges = source->ranges;
        location = source->location;
    }
}

template <class L>
LocatorZ PointOf<L>::GetCenterOfMass() const
{
    if constexpr (HasHeights)
        return LocatorZ(location.x, location.y, double(location.z));
    else
        return LocatorZ(location.x, location.y, 0.0);
}

// The position is written even when the locator is null; the result is then -1.0.
template <class L>
double PointOf<L>::DistanceToVertex(const Locator* locator, Locator* position) const
{
    // The caller passes storage of this class's locator record.
    if (position)
        *static_cast<L*>(position) = location;
    return locator ? Distance(locator) : -1.0;
}

template <class L>
bool PointOf<L>::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    if (!locator)
        return false;
    // Query and point are both brought onto the plane of the normal before the 2-D distance is
    // taken. Comparing squares avoids a root and counts a point exactly at the distance as inside.
    const Locator p = fg::ProjectQuery(*locator, normal);
    return QVMath::Distance2DSqr(fg::OnPlane(location, normal), p) <= distance * distance;
}

template <class L>
int PointOf<L>::Reproject(ReprojectionPoints* reprojectionForward)
{
    // Point converts with z taken as 0, PointZA with its float z, the
    // others with their z; the height range stays as it was.
    const int status = ConvertAllOrNothing(reprojectionForward, &location, 1);
    if (status == ConversionSuccess)
        extent.Init(location);
    return status;
}

// The member templates are defined in this source file, so a further locator type needs its own
// instantiation here to link.
template class PointOf<Locator>;
template class PointOf<LocatorZ>;
template class PointOf<LocatorZA>;

// ---- Concrete classes

BaseObject* Point::GetGeoClone() const { return CloneOf(*this); }
BaseObject* PointZ::GetGeoClone() const { return CloneOf(*this); }
BaseObject* PointZA::GetGeoClone() const { return CloneOf(*this); }
BaseObject* PointZAttr::GetGeoClone() const { return CloneOf(*this); }

void Point::ClearSpatial() { location = Locator(); }

void PointZ::Load(CFile* file, int64_t key, bool)
{
    record::Reader in = feature_record::FileSource(file);
    // Reading into a local keeps the old location when the read fails. Only the location is
    // replaced on success; extent and height range are not derived here.
    LocatorZ read;
    in.Scrambled(read, key);
    if (in.Ok())
        location = read;
}

uint32_t PointZ::Save(CFile* file, int64_t key, bool)
{
    record::Writer out = feature_record::FileTarget(file);
    out.Scrambled(location, key);
    return uint32_t(out.Size());
}

// ---- PointZStruct

PointZStruct::PointZStruct(QVSystem::ObjectsEnum type, unsigned short)
    : PointOf(type), structDataSize(QVSystem::GetPointZStructureSize(type))
{
    InitStructData();
}

// The block is owned, so a copy gets its own allocation; a source without a block leaves this one
// null.
PointZStruct::PointZStruct(const PointZStruct& other) : PointOf(other), structDataSize(other.structDataSize)
{
    if (other.structData) {
        structData = std::make_unique<uint8_t[]>(structDataSize);
        std::memcpy(structData.get(), other.structData.get(), structDataSize);
    }
}

PointZStruct& PointZStruct::operator=(const PointZStruct& other)
{
    if (this != &other) {
        // The copy allocates before anything here changes, so a failed allocation leaves this
        // object as it was. The old block goes into the copy by the swap and is freed with it.
        PointZStruct copy(other);
        PointOf::operator=(other);
        structData.swap(copy.structData);
        structDataSize = copy.structDataSize;
    }
    return *this;
}

BaseObject* PointZStruct::GetGeoClone() const
{
    // Passing the type code matters because several codes share this class and the code fixes the
    // block size.
    auto* clone = new PointZStruct(getType());
    clone->CopyObject(this, 255);
    return clone;
}

void PointZStruct::ClearSpatial()
{
    PointOf::ClearSpatial();
    putStructData(nullptr);
}

void PointZStruct::CopySpatialData(const BaseObject* object)
{
    // The base repeats these checks but returns nothing, so they are made here too; otherwise the
    // block could be copied when the location was not.
    if (!object || object == this || object->getType() != getType())
        return;
    const auto* source = dynamic_cast<const PointZStruct*>(object);
    if (!source)
        return;
    PointOf::CopySpatialData(object);
    structDataSize = source->structDataSize;
    structData.reset();
    if (source->structData) {
        structData = std::make_unique<uint8_t[]>(structDataSize);
        std::memcpy(structData.get(), source->structData.get(), structDataSize);
    }
}

// Does nothing without a block. The data must hold at least structDataSize bytes, as no length is
// passed.
void PointZStruct::putStructData(const void* data)
{
    if (structDataSize == 0 || !structData)
        return;
    if (data)
        std::memcpy(structData.get(), data, structDataSize);
    else
        std::memset(structData.get(), 0, structDataSize);
}

// A size can be set once: after a nonzero size or a block exists, further calls are ignored.
void PointZStruct::putStructDataSize(unsigned short size)
{
    if (structDataSize != 0 || structData)
        return;
    structDataSize = size;
    InitStructData();
}

void PointZStruct::InitStructData()
{
    if (structDataSize > 0 && !structData)
        structData = std::make_unique<uint8_t[]>(structDataSize); // value-initialised: zero-filled
}

} // namespace Quorvane::Telvix::Core::Strakon
