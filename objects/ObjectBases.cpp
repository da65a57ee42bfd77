/*
 * Supplies the shared behaviour of the abstract feature bases: fixed answers where a kind has
 * nothing to measure, store or split, and a few working methods. Element classes answer with
 * zeros, false or a refusal, and their storage calls leave the source or target untouched. Points
 * answer distance and box tests through the virtual GetLocator, so one body serves each vertex
 * record. The height range must be started before it is grown, and clearing the part list also
 * drops the edge index built over it.
 */
#include "objects/ObjectBases.h"

#include "foundation/QVMath.h"
#include "projections/ConversionStatus.h"

#include <cfloat>

namespace Quorvane::Telvix::Core::Strakon {

// ---- Object3D ----

void Object3D::InitZExtent(double z)
{
    extent.zMin = z;
    extent.zMax = z;
}

// Only widens the range, so InitZExtent must come first, or the old bounds stay in the result.
// Starting at 5, then expanding by 2 and 9, gives 2 to 9.
void Object3D::ExpandZExtent(double z)
{
    extent.zMin = extent.zMin < z ? extent.zMin : z;
    extent.zMax = extent.zMax > z ? extent.zMax : z;
}

// ---- SubObject2D ----

void SubObject2D::Load(const void*, int64_t, bool) {}
void SubObject2D::Load(CFile*, int64_t, bool) {}
uint32_t SubObject2D::Save(void*, int64_t, bool) { return 0; }
uint32_t SubObject2D::Save(CFile*, int64_t, bool) { return 0; }
void SubObject2D::RecalcExtent() {}
double SubObject2D::GetArea() const { return 0.0; }
double SubObject2D::GetPerimeter() const { return 0.0; }
LocatorZ SubObject2D::GetCenterOfMass() const { return LocatorZ(); }
int SubObject2D::Reproject(ReprojectionPoints*) { return ConversionRefused; }
bool SubObject2D::PartObjectByLastMeridian(std::vector<BaseObject*>*) const { return false; }

// ---- SubObject3D ----

void SubObject3D::Load(const void*, int64_t, bool) {}
void SubObject3D::Load(CFile*, int64_t, bool) {}
uint32_t SubObject3D::Save(void*, int64_t, bool) { return 0; }
uint32_t SubObject3D::Save(CFile*, int64_t, bool) { return 0; }
void SubObject3D::RecalcExtent() {}
double SubObject3D::GetArea() const { return 0.0; }
double SubObject3D::GetPerimeter() const { return 0.0; }
LocatorZ SubObject3D::GetCenterOfMass() const { return LocatorZ(); }
double SubObject3D::GetPerimeter2D() const { return 0.0; }

// ---- ObjectPoint ----

void ObjectPoint::Load(const void*, int64_t, bool) {}
void ObjectPoint::Load(CFile*, int64_t, bool) {}
uint32_t ObjectPoint::Save(void*, int64_t, bool) { return 0; }
uint32_t ObjectPoint::Save(CFile*, int64_t, bool) { return 0; }
double ObjectPoint::GetArea() const { return 0.0; }
double ObjectPoint::GetPerimeter() const { return 0.0; }
double ObjectPoint::Distance(const Locator* locator) const { return QVMath::Distance2D(GetLocator(), locator); }
// A point has no segments; DBL_MAX keeps it from winning a search for the smallest distance, and
// the output locators stay unwritten.
double ObjectPoint::DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const { return DBL_MAX; }
bool ObjectPoint::Intersect(const Box2D* box) const { return box && box->PtIn2DBox(GetLocator()); }
bool ObjectPoint::PartObjectByLastMeridian(std::vector<BaseObject*>*) const { return false; }

// ---- ObjectMultiPoint ----

double ObjectMultiPoint::GetArea() const { return 0.0; }
// Holds for plain multipoints; LineOf overrides it with the line length.
double ObjectMultiPoint::GetPerimeter() const { return 0.0; }
double ObjectMultiPoint::DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const { return DBL_MAX; }

// ---- ObjectParts ----

ObjectParts::~ObjectParts() = default;
void ObjectParts::ClearSpatial()
{
    edgeIndex.Drop();
    // Leaves one part with count 0, as the constructor does, so counts {4, 3} become {0} and
    // GetCountParts answers 1. The vertices are not touched here.
    parts.assign(1, 0);
}

} // namespace Quorvane::Telvix::Core::Strakon
