/*
 * Each constructor fixes the scales by which the shared forward multiplies and the inverse
 * divides. The base leaves xScale at zero, so it has to be set here before the first inverse.
 */
#include "projections/QVCylindrical.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {
constexpr double kCosQuarterPi = 0.70710678118654752440;
} // namespace

QVCylindricalEqualArea::QVCylindricalEqualArea(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : CylindricalProjection(baseDatum, curProjection, 2)
{
    // The limit keeps cos(phi1) at about 0.17 or more: a parallel of 90 degrees is taken as 80,
    // and both scales stay finite and nonzero.
    phi1 = std::clamp(angleParameter(1), -ParallelLimit, ParallelLimit);
    xScale = a * std::cos(phi1);
    aOverCosPhi1 = a / std::cos(phi1);
}

QVEquirectangular::QVEquirectangular(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : CylindricalProjection(baseDatum, curProjection, 2)
{
    phi1 = std::clamp(angleParameter(1), -ParallelLimit, ParallelLimit);
    xScale = a * std::cos(phi1);
}

QVGall::QVGall(GeoCoorSys* baseDatum, PrjCoorSys* curProjection) : CylindricalProjection(baseDatum, curProjection, 1)
{
    xScale = a * kCosQuarterPi;
    yScale = a * (1.0 + kCosQuarterPi);
}

QVMiller::QVMiller(GeoCoorSys* baseDatum, PrjCoorSys* curProjection) : CylindricalProjection(baseDatum, curProjection, 1)
{
    xScale = a;
}

} // namespace Quorvane::Telvix::Core::Strakon
