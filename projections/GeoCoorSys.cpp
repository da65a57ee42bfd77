/*
 * Gives a geographic coordinate system its undefined state, its two equality tests and its
 * cloning. The constructor goes through InitUndefined, so a new descriptor and a reset one hold
 * the same values. Compare and DatumCompare both add up absolute differences and test the sum
 * against a small bound, but over different fields and weights. A descriptor from NewGeoCoorSys,
 * or from GetClone without a target, is a heap object that its receiver must release.
 */
#include "projections/GeoCoorSys.h"

#include "foundation/QVMath.h"

#include <cmath>

namespace Quorvane::Telvix::Core::Strakon {

const int32_t GeoCoorSys::Undefined = -1;
const int32_t GeoCoorSys::Custom = 999;

GeoCoorSys::GeoCoorSys() { InitUndefined(); }

void GeoCoorSys::InitUndefined()
{
    coorSysType_ = Undefined;
    geoCoorSysName_ = "Undefined";
    spheroidType_ = -1;
    spheroidName_ = "Undefined";
    datumId_ = Undefined; // no datum row: the datum lookups skip it
    datumName_ = "Undefined";
    equatorialRadius_ = 0.0;
    reverseFlattening_ = 0.0;
    primeMeridianName_ = "";
    primeMeridian_ = 0.0;
    unitAngleName_ = "";
    unitAngle_ = 0.0;
    telvixCode_ = -1;
    shiftSimpleX_ = shiftSimpleY_ = shiftSimpleZ_ = 0.0;
    shiftX_ = shiftY_ = shiftZ_ = 0.0;
    rotateX_ = rotateY_ = rotateZ_ = 0.0;
    scaleAdjustment_ = 0.0;
}

bool GeoCoorSys::Compare(GeoCoorSys* coorSys)
{
    if (!coorSys)
        return coorSysType_ == Undefined;
    // Identifiers decide as long as neither side is Custom; 999 tells nothing about the numbers,
    // so one custom side is enough to compare by value.
    if (coorSysType_ != Custom && coorSys->coorSysType_ != Custom)
        return coorSysType_ == coorSys->coorSysType_;
    const GeoCoorSys& o = *coorSys;
    auto d = [](double p, double q) { return std::fabs(p - q); };
    // The weights make a difference in the angles or the prime meridian count
    // as much as one of metres in the shifts.
    double sum = d(equatorialRadius_, o.equatorialRadius_) + 99.0 * d(reverseFlattening_, o.reverseFlattening_) +
                 d(shiftX_, o.shiftX_) + d(shiftY_, o.shiftY_) + d(shiftZ_, o.shiftZ_) +
                 99.0 * (d(rotateX_, o.rotateX_) + d(rotateY_, o.rotateY_) + d(rotateZ_, o.rotateZ_)) +
                 d(shiftSimpleX_, o.shiftSimpleX_) + d(shiftSimpleY_, o.shiftSimpleY_) +
                 d(shiftSimpleZ_, o.shiftSimpleZ_) + 99999.0 * d(primeMeridian_, o.primeMeridian_) +
                 999999.0 * d(unitAngle_, o.unitAngle_);
    // Names, the datum identifier and the scale adjustment do not count. A prime meridian off by
    // 0.000001 adds 0.099999 and already makes the systems differ.
    return sum < 0.01;
}

bool GeoCoorSys::DatumCompare(GeoCoorSys* coorSys)
{
    if (!coorSys)
        return false;
    const GeoCoorSys& o = *coorSys;
    auto d = [](double p, double q) { return std::fabs(p - q); };
    // Radii are in metres and are scaled down: one metre adds about 1e-7, which is still far above
    // the bound.
    double sum = d(equatorialRadius_, o.equatorialRadius_) / 9999999.0 + d(reverseFlattening_, o.reverseFlattening_) +
                 d(shiftX_, o.shiftX_) + d(shiftY_, o.shiftY_) + d(shiftZ_, o.shiftZ_) + d(rotateX_, o.rotateX_) +
                 d(rotateY_, o.rotateY_) + d(rotateZ_, o.rotateZ_) + d(shiftSimpleX_, o.shiftSimpleX_) +
                 d(shiftSimpleY_, o.shiftSimpleY_) + d(shiftSimpleZ_, o.shiftSimpleZ_) +
                 d(scaleAdjustment_, o.scaleAdjustment_);
    return sum < QVMath::Precision;
}

GeoCoorSys* GeoCoorSys::GetClone(GeoCoorSys* coorSys)
{
    GeoCoorSys* target = coorSys ? coorSys : new GeoCoorSys();
    if (target != this)
        *target = *this;
    return target;
}

GeoCoorSys* NewGeoCoorSys() { return new GeoCoorSys(); }

void ReleaseGeoCoorSys(GeoCoorSys* coorSys) { delete coorSys; }

} // namespace Quorvane::Telvix::Core::Strakon
