/*
 * Gives objects without geometry their neutral answers: the spatial steps do nothing, saving
 * reports zero bytes, and area and perimeter are 0.0.
 */
#include "objects/Unmapped.h"

#include <cfloat>

namespace Quorvane::Telvix::Core::Strakon {

// Inside a destructor, virtual calls resolve no further down than the class being destroyed, so
// Clear sees the overrides of this class here.
ObjectUnmapped::~ObjectUnmapped() { Clear(); }

void ObjectUnmapped::ClearSpatial() {}
void ObjectUnmapped::CopySpatialData(const BaseObject*) {}
void ObjectUnmapped::Load(const void*, int64_t, bool) {}
void ObjectUnmapped::Load(CFile*, int64_t, bool) {}
uint32_t ObjectUnmapped::Save(void*, int64_t, bool) { return 0; }
uint32_t ObjectUnmapped::Save(CFile*, int64_t, bool) { return 0; }
void ObjectUnmapped::RecalcExtent() {}
double ObjectUnmapped::GetArea() const { return 0.0; }
double ObjectUnmapped::GetPerimeter() const { return 0.0; }
LocatorZ ObjectUnmapped::GetCenterOfMass() const { return LocatorZ(); }
double ObjectUnmapped::Distance(const Locator*) const { return -1.0; }
double ObjectUnmapped::DistanceToVertex(const Locator*, Locator*) const { return -1.0; }
// Unlike the two distances above, which answer -1.0, this is the largest double, so a search for a
// minimum passes over it. The output vertices are left unwritten.
double ObjectUnmapped::DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const { return DBL_MAX; }
bool ObjectUnmapped::Containing(const LocatorZ*, double, QVSystem::Normal) const { return false; }
bool ObjectUnmapped::Intersect(const Box2D*) const { return false; }

Unmapped::~Unmapped() { Clear(); }

BaseObject* Unmapped::GetGeoClone() const
{
    auto* clone = new Unmapped();
    clone->CopyObject(this, 255);
    return clone;
}

} // namespace Quorvane::Telvix::Core::Strakon
