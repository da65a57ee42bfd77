// The root's own operations: construction and copying, the factory, style
// remapping, the extent accessors by type code and reprojection. The
// attribute record is in BaseObjectSemantic.cpp.
#include "objects/BaseObject.h"

#include "objects/ObjectBases.h"
#include "objects/ObjectKinds.h"
#include "projections/ConversionStatus.h"

#include <type_traits>

namespace Quorvane::Telvix::Core::Strakon {

BaseObject::BaseObject(QVSystem::ObjectsEnum type) : type_(type) {}

// Copies the attributes into an object that has none yet, so nothing needs clearing first, unlike
// in assignment.
BaseObject::BaseObject(const BaseObject& other)
    : type_(other.type_), id_(other.id_), address_(other.address_), styleIndex_(other.styleIndex_)
{
    CopySemanticFrom(other);
}

BaseObject& BaseObject::operator=(const BaseObject& other)
{
    // Without this test, self-assignment would clear the attributes and then copy from the emptied
    // object. The type code is assigned too, so the target may change its kind code, which
    // CopyBaseData never does.
    if (this != &other) {
        type_ = other.type_;
        id_ = other.id_;
        address_ = other.address_;
        styleIndex_ = other.styleIndex_;
        ClearSemantic();
        CopySemanticFrom(other);
    }
    return *this;
}

// The derived parts are already destroyed when this runs, so it can release only what the base
// itself holds.
BaseObject::~BaseObject() { ReleaseArrays(); }

QVObjectCollection* BaseObject::GetGeoCloneForMapView(const QXBox*, int32_t*, int32_t) const { return nullptr; }

// This default ignores both the box and the number and answers a full clone.
BaseObject* BaseObject::GetGeoCloneForMapView(const QXBox*, double) const { return GetGeoClone(); }

void BaseObject::CopyBaseData(const BaseObject* object)
{
    // A null source, the object itself or a different type code is passed over silently; the
    // caller gets no sign that nothing was copied.
    if (!object || object == this || object->type_ != type_)
        return;
    address_ = object->address_;
    id_ = object->id_;
    styleIndex_ = object->styleIndex_;
}

// The flag is a set of bits: 1 for geometry, 2 for attributes, 4 for address, id and style. A flag
// of 5 copies geometry and base data and leaves the attributes alone; higher bits have no effect.
void BaseObject::CopyObject(const BaseObject* object, unsigned char flag)
{
    if (!object || object == this || object->type_ != type_)
        return;
    if (flag & 0x01)
        CopySpatialData(object);
    if (flag & 0x02)
        CopySemanticData(object);
    if (flag & 0x04)
        CopyBaseData(object);
}

void BaseObject::Clear()
{
    ClearSpatial();
    ClearSemantic();
}

// With the table {5, 2, 7} and a count of 3, style 1 becomes 2 and the answer is true. Style 4
// lies outside the table, becomes -1 and answers false, as does any set style when there is no
// table. An object already without a style stays so and answers true. Values in the table are
// taken unchecked.
bool BaseObject::ResetStyles(int32_t* refStyles, int countStyles)
{
    if (refStyles && countStyles > 0 && styleIndex_ >= 0 && styleIndex_ < countStyles) {
        styleIndex_ = refStyles[styleIndex_];
        return true;
    }
    if (styleIndex_ >= 0) {
        styleIndex_ = -1;
        return false;
    }
    return true;
}

// A type code without a row in the kinds table gives null, so callers must test the result.
BaseObject* BaseObject::NewEmptyObject(QVSystem::ObjectsEnum type)
{
    const ObjectKind* kind = FindObjectKind(type);
    return kind ? kind->create(type) : nullptr;
}

// Null is accepted, since delete ignores it.
void BaseObject::ReleaseObject(BaseObject* object) { delete object; }

int BaseObject::ReprojectObject(ReprojectionPoints* reprojectionForward)
{
    // The code is tested before the cast, so both the type code and the real class must be
    // two-dimensional; otherwise the request is refused and the object is untouched.
    if (!QVSystem::IsObject2D(type_))
        return ConversionRefused;
    auto* object = dynamic_cast<Object2D*>(this);
    return object ? object->Reproject(reprojectionForward) : ConversionRefused;
}

// ---------------------------------------------------------------------------
// Extents. A 2-D code means an Object2D, a 3-D code an Object3D; the casts
// are checked all the same, so that a class filed under the wrong code
// answers false rather than being misread.

namespace {

template <class Box>
constexpr bool IsBox3D = std::is_same_v<Box, QXBox> || std::is_same_v<Box, QXBox4>;

// The x-y part of a box of either precision.
template <class Box>
using FlatPart = std::conditional_t<std::is_same_v<Box, QXBox> || std::is_same_v<Box, Box2D>, Box2D, QXBox2d4>;

// The overloads that return their argument let the templates below call Widen for either
// precision. Going from float to double loses nothing.
inline Box2D Widen(const Box2D& box) { return box; }
inline Box2D Widen(const QXBox2d4& box) { return Box2D(&box); }
inline QXBox Widen3D(const QXBox& box) { return box; }
inline QXBox Widen3D(const QXBox4& box) { return QXBox(&box); }

const Object2D* As2D(const BaseObject& object)
{
    return QVSystem::IsObject2D(object.getType()) ? dynamic_cast<const Object2D*>(&object) : nullptr;
}

const Object3D* As3D(const BaseObject& object)
{
    return QVSystem::IsObject3D(object.getType()) ? dynamic_cast<const Object3D*>(&object) : nullptr;
}

template <class Box>
bool ReadExtent(const BaseObject& object, Box* out)
{
    if (!out)
        return false;
    if (const Object2D* flat = As2D(object)) {
        // Only the x-y part is assigned: when the caller passes a 3-D box, its z range keeps
        // whatever it held before.
        static_cast<FlatPart<Box>&>(*out) = flat->getExtent();
        return true;
    }
    if (const Object3D* solid = As3D(object)) {
        if constexpr (IsBox3D<Box>)
            *out = solid->getExtent();
        else
            *out = static_cast<const Box2D&>(solid->getExtent());
        return true;
    }
    return false;
}

template <class Box>
bool WriteExtent(BaseObject& object, const Box* in)
{
    if (!in)
        return false;
    if (const Object2D* flat = As2D(object)) {
        // Casting const away is allowed because the object came in as a non-const reference; As2D
        // merely added the const.
        const_cast<Object2D*>(flat)->putExtent(Widen(*in));
        return true;
    }
    if (const Object3D* solid = As3D(object)) {
        // Starts from the present extent, so a flat box replaces x and y only: a solid with
        // heights 10 to 20 keeps them.
        QXBox extent = solid->getExtent();
        if constexpr (IsBox3D<Box>)
            extent = Widen3D(*in);
        else
            static_cast<Box2D&>(extent) = Widen(*in);
        const_cast<Object3D*>(solid)->putExtent(extent);
        return true;
    }
    return false;
}

// Narrows a double range answer into floats only when it was found.
template <class Get>
bool ReadFloatRange(Get get, float& low, float& high)
{
    // Local values keep the caller's floats untouched on failure. The narrowing rounds to the
    // nearest float, so 16777217.0 comes back as 16777216.
    double a = 0.0, b = 0.0;
    if (!get(a, b))
        return false;
    low = float(a);
    high = float(b);
    return true;
}

} // namespace

bool BaseObject::GetObjectExtent(Box2D* extent) const { return ReadExtent(*this, extent); }
bool BaseObject::GetObjectExtent(QXBox2d4* extent) const { return ReadExtent(*this, extent); }
bool BaseObject::GetObjectExtent(QXBox* extent) const { return ReadExtent(*this, extent); }
bool BaseObject::GetObjectExtent(QXBox4* extent) const { return ReadExtent(*this, extent); }
bool BaseObject::SetObjectExtent(const Box2D* extent) { return WriteExtent(*this, extent); }
bool BaseObject::SetObjectExtent(const QXBox2d4* extent) { return WriteExtent(*this, extent); }
bool BaseObject::SetObjectExtent(const QXBox* extent) { return WriteExtent(*this, extent); }
bool BaseObject::SetObjectExtent(const QXBox4* extent) { return WriteExtent(*this, extent); }

bool BaseObject::GetObjectFullExtent(QXBox* extent) const
{
    // This call also refuses a null pointer, which makes the dereference below valid.
    if (!GetObjectExtent(extent))
        return false;
    // The answer is ignored on purpose of the contract: an object without heights still returns
    // true, with zMin and zMax as the caller left them, so set them beforehand.
    GetObjectExtentZ(extent->zMin, extent->zMax);
    return true;
}

// Heights: a grid's value range (its row), the extent of a 3-D object, or
// the place the kind's row names.
bool BaseObject::GetObjectExtentZ(double& minZ, double& maxZ) const
{
    const ObjectKind* kind = FindObjectKind(type_);
    // Raster codes skip the 3-D extent, so their heights come from the kind's row. A 3-D code
    // whose object is not an Object3D falls through to the row as well.
    if (!QVSystem::IsRasterObject(type_)) {
        if (const Object3D* solid = As3D(*this)) {
            minZ = solid->getExtent().zMin;
            maxZ = solid->getExtent().zMax;
            return true;
        }
    }
    return kind && kind->z.get && kind->z.get(*this, minZ, maxZ);
}

bool BaseObject::SetObjectExtentZ(double minZ, double maxZ)
{
    const ObjectKind* kind = FindObjectKind(type_);
    if (!QVSystem::IsRasterObject(type_)) {
        if (const Object3D* solid = As3D(*this)) {
            // The whole extent is read, changed and put back, so x and y survive.
            QXBox extent = solid->getExtent();
            extent.zMin = minZ;
            extent.zMax = maxZ;
            const_cast<Object3D*>(solid)->putExtent(extent);
            return true;
        }
    }
    if (!kind || !kind->z.set)
        return false;
    // The setter reports nothing back, so true means only that the kind has one.
    kind->z.set(*this, minZ, maxZ);
    return true;
}

bool BaseObject::GetObjectExtentZ(float& minZ, float& maxZ) const
{
    // The double parameters of the lambda select the double overload; with floats this function
    // would call itself.
    return ReadFloatRange([this](double& a, double& b) { return GetObjectExtentZ(a, b); }, minZ, maxZ);
}

// The casts are needed: without them the call would resolve to this same float overload and never
// end.
bool BaseObject::SetObjectExtentZ(float minZ, float maxZ) { return SetObjectExtentZ(double(minZ), double(maxZ)); }

bool BaseObject::GetObjectExtentA(double& minA, double& maxA) const
{
    const ObjectKind* kind = FindObjectKind(type_);
    // Unlike the Z range, this one has no path through Object3D: a kind without a getter in its
    // row answers false and leaves both arguments alone.
    return kind && kind->a.get && kind->a.get(*this, minA, maxA);
}

bool BaseObject::SetObjectExtentA(double minA, double maxA)
{
    const ObjectKind* kind = FindObjectKind(type_);
    if (!kind || !kind->a.set)
        return false;
    kind->a.set(*this, minA, maxA);
    return true;
}

bool BaseObject::GetObjectExtentA(float& minA, float& maxA) const
{
    return ReadFloatRange([this](double& a, double& b) { return GetObjectExtentA(a, b); }, minA, maxA);
}

bool BaseObject::SetObjectExtentA(float minA, float maxA) { return SetObjectExtentA(double(minA), double(maxA)); }

} // namespace Quorvane::Telvix::Core::Strakon
