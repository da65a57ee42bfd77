/*
 * Scales the longitude difference and the isometric latitude by the same factor am1, which keeps
 * the map conformal; the inverse divides by am1 and recovers the latitude from t = exp(-psi).
 */
#include "projections/QVMercator.h"

namespace Quorvane::Telvix::Core::Strakon {

QVMercator::QVMercator(GeoCoorSys* baseDatum, PrjCoorSys* curProjection) : ProjectionCommon(baseDatum, curProjection)
{
    lambda0 = angleParameter(0);
    // The clamp keeps the parallel's radius, and so the divisor am1, away from zero.
    phiTs = std::clamp(angleParameter(1), -LatitudeLimit, LatitudeLimit);
    falseEasting = linearParameter(2);
    falseNorthing = linearParameter(3);
    m1 = radiusOfParallel(std::sin(phiTs), std::cos(phiTs));
    am1 = a * m1;
}

int QVMercator::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - lambda0, phi = p.y;
    // The wrap acts on the difference from lambda0, so a point just across 180 degrees stays near
    // its neighbours.
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, LatitudeLimit));
    p.x = am1 * dl + falseEasting;
    p.y = am1 * isometricLatitude(phi, std::sin(phi), std::cos(phi)) + falseNorthing;
    return finish(p, status);
}

int QVMercator::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    double phi = computeLatitudeConformal(std::exp(-(p.y - falseNorthing) / am1));
    double theta = (p.x - falseEasting) / am1;
    return finish(p, limitAnswer(p, lambda0, theta, phi, ConversionSuccess, false));
}

} // namespace Quorvane::Telvix::Core::Strakon
