#include "projections/QVCylindrical.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {
constexpr double kCosQuarterPi = 0.70710678118654752440;
} // namespace

// Each forward wraps the longitude difference and clamps the latitude to the
// poles; each inverse limits its answer to -pi..pi from the central meridian
// and to the poles, with status 2 for what lay off the map.

QVCylindricalEqualArea::QVCylindricalEqualArea(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : ProjectionCommon(baseDatum, curProjection)
{
    lambda0 = angleParameter(0);
    phi1 = std::clamp(angleParameter(1), -ParallelLimit, ParallelLimit);
    falseEasting = linearParameter(2);
    falseNorthing = linearParameter(3);
    aCosPhi1 = a * std::cos(phi1);
    aOverCosPhi1 = a / std::cos(phi1);
}

int QVCylindricalEqualArea::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return 1;
    double dl = p.x - lambda0, phi = p.y;
    int status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    p.x = aCosPhi1 * dl + falseEasting;
    p.y = aOverCosPhi1 * std::sin(phi) + falseNorthing;
    return finish(p, status);
}

int QVCylindricalEqualArea::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return 1;
    double s = (p.y - falseNorthing) / aOverCosPhi1;
    double theta = (p.x - falseEasting) / aCosPhi1;
    return finish(p, limitAnswer(p, lambda0, theta, QVMath::ASin(s), std::fabs(s) > 1.0 ? 2 : 0));
}

QVEquirectangular::QVEquirectangular(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : ProjectionCommon(baseDatum, curProjection)
{
    lambda0 = angleParameter(0);
    phi1 = std::clamp(angleParameter(1), -ParallelLimit, ParallelLimit);
    falseEasting = linearParameter(2);
    falseNorthing = linearParameter(3);
    aCosPhi1 = a * std::cos(phi1);
}

int QVEquirectangular::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return 1;
    double dl = p.x - lambda0, phi = p.y;
    int status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    p.x = aCosPhi1 * dl + falseEasting;
    p.y = a * phi + falseNorthing;
    return finish(p, status);
}

int QVEquirectangular::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return 1;
    double theta = (p.x - falseEasting) / aCosPhi1;
    double phi = (p.y - falseNorthing) / a;
    return finish(p, limitAnswer(p, lambda0, theta, phi, 0));
}

QVGall::QVGall(GeoCoorSys* baseDatum, PrjCoorSys* curProjection) : ProjectionCommon(baseDatum, curProjection)
{
    lambda0 = angleParameter(0);
    falseEasting = linearParameter(1);
    falseNorthing = linearParameter(2);
    xScale = a * kCosQuarterPi;
    yScale = a * (1.0 + kCosQuarterPi);
}

int QVGall::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return 1;
    double dl = p.x - lambda0, phi = p.y;
    int status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    p.x = xScale * dl + falseEasting;
    p.y = yScale * std::tan(0.5 * phi) + falseNorthing;
    return finish(p, status);
}

int QVGall::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return 1;
    double theta = (p.x - falseEasting) / xScale;
    double phi = 2.0 * std::atan((p.y - falseNorthing) / yScale);
    return finish(p, limitAnswer(p, lambda0, theta, phi, 0));
}

QVMiller::QVMiller(GeoCoorSys* baseDatum, PrjCoorSys* curProjection) : ProjectionCommon(baseDatum, curProjection)
{
    lambda0 = angleParameter(0);
    falseEasting = linearParameter(1);
    falseNorthing = linearParameter(2);
}

int QVMiller::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return 1;
    double dl = p.x - lambda0, phi = p.y;
    int status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    p.x = a * dl + falseEasting;
    p.y = 1.25 * a * std::log(std::tan(0.25 * QVMath::Pi + 0.4 * phi)) + falseNorthing;
    return finish(p, status);
}

int QVMiller::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return 1;
    double theta = (p.x - falseEasting) / a;
    double phi = 2.5 * (std::atan(std::exp(0.8 * (p.y - falseNorthing) / a)) - 0.25 * QVMath::Pi);
    return finish(p, limitAnswer(p, lambda0, theta, phi, 0));
}

} // namespace Quorvane::Telvix::Core::Strakon
