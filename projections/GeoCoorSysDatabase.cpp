// The operations of GeoCoorSys that consult the coordinate-system database:
// the sphere system and the datum transformations towards another system.
#include "projections/GeoCoorSys.h"

#include "foundation/QVMath.h"
#include "projections/PrjBase.h"

#include <memory>

namespace Quorvane::Telvix::Core::Strakon {

void GeoCoorSys::InitSphere()
{
    PrjBase* db = PrjBase::getInstance();
    geoCoorSysName_ = "G_Sphere";
    coorSysType_ = 121;
    spheroidType_ = 53;
    datumId_ = db->getSphereCode();
    datumName_ = "D_Sphere";
    spheroidName_ = "S_Sphere";
    equatorialRadius_ = 6370997.0;
    reverseFlattening_ = 0.0;
    shiftSimpleX_ = shiftSimpleY_ = shiftSimpleZ_ = 0.0;
    shiftX_ = shiftY_ = shiftZ_ = 0.0;
    rotateX_ = rotateY_ = rotateZ_ = 0.0;
    scaleAdjustment_ = 0.0;
    primeMeridianName_ = "Greenwich";
    primeMeridian_ = 0.0;
    unitAngleName_ = "Degrees";
    unitAngle_ = 0.0174532925199433;
}

namespace {

// The database's transformation values of this datum minus those of the
// other one; null when either datum is unknown (-1) or has no row.
std::unique_ptr<double[]> DatumDifference(int datum, const GeoCoorSys* other)
{
    PrjBase* db = PrjBase::getInstance();
    if (!other || datum == GeoCoorSys::Undefined || other->getDatumId() == GeoCoorSys::Undefined)
        return nullptr;
    return std::unique_ptr<double[]>(db->getDatumTransformation(datum, other->getDatumId(), 0, 0));
}

} // namespace

LocatorZ GeoCoorSys::ShiftSimple(GeoCoorSys* coorSys)
{
    if (auto t = DatumDifference(datumId_, coorSys))
        return LocatorZ(t[0], t[1], t[2]);
    const GeoCoorSys other = coorSys ? *coorSys : GeoCoorSys();
    return LocatorZ(shiftSimpleX_ - other.shiftSimpleX_, shiftSimpleY_ - other.shiftSimpleY_,
                    shiftSimpleZ_ - other.shiftSimpleZ_);
}

LocatorZ GeoCoorSys::Shift(GeoCoorSys* coorSys)
{
    if (auto t = DatumDifference(datumId_, coorSys))
        return LocatorZ(t[3], t[4], t[5]);
    const GeoCoorSys other = coorSys ? *coorSys : GeoCoorSys();
    return LocatorZ(shiftX_ - other.shiftX_, shiftY_ - other.shiftY_, shiftZ_ - other.shiftZ_);
}

LocatorZ GeoCoorSys::Rotation(GeoCoorSys* coorSys)
{
    // Radians on both paths: the stored and the descriptor's rotations are
    // degrees.
    if (auto t = DatumDifference(datumId_, coorSys))
        return LocatorZ(t[6] * QVMath::DegreeRadian, t[7] * QVMath::DegreeRadian, t[8] * QVMath::DegreeRadian);
    const GeoCoorSys other = coorSys ? *coorSys : GeoCoorSys();
    return LocatorZ((rotateX_ - other.rotateX_) * QVMath::DegreeRadian,
                    (rotateY_ - other.rotateY_) * QVMath::DegreeRadian,
                    (rotateZ_ - other.rotateZ_) * QVMath::DegreeRadian);
}

} // namespace Quorvane::Telvix::Core::Strakon
