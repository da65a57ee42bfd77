/*
 * Draws the whole world as one ellipse: the forward solves the auxiliary angle for the latitude,
 * and the inverse reads its sine straight from y, then derives latitude and longitude from it.
 */
#include "projections/QVMollweide.h"

#include "projections/MollweideAngle.h"

namespace Quorvane::Telvix::Core::Strakon {

QVMollweide::QVMollweide(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : WorldProjection(baseDatum, curProjection)
{
    scaleX = coefficient * a;
    scaleY = std::sqrt(2.0) * a;
}

int QVMollweide::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - centralMeridian, phi = p.y;
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf - 1e-12));
    const AuxiliaryAngle t = SolveAuxiliaryAngle(QVMath::Pi, phi, iterationCount);
    p.x = scaleX * dl * t.cosTheta + falseEasting;
    p.y = scaleY * t.sinTheta + falseNorthing;
    return finish(p, status);
}

int QVMollweide::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    double s = (p.y - falseNorthing) / scaleY;
    // Here the limit applies to the sine, not to a latitude; at 1 - 1e-12 cosTheta is still about
    // 1.4e-6, so the next division stays finite.
    ConversionStatus status = clampLatitude(s, 1.0 - 1e-12);
    const double cosTheta = std::sqrt((1.0 - s) * (1.0 + s));
    // This theta is the longitude difference from the central meridian, not the auxiliary angle.
    const double theta = (p.x - falseEasting) / (scaleX * cosTheta);
    return finish(p, limitAnswer(p, centralMeridian, theta, MollweideLatitude(s, cosTheta), status));
}

} // namespace Quorvane::Telvix::Core::Strakon
