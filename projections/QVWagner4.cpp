/*
 * Converts longitude and latitude to the plane and back through an auxiliary angle θ that
 * satisfies 2θ + sin 2θ = coefficient1 · sin φ. The constructor solves it once for the pole.
 * forward solves it for each point, while inverse needs no iteration and takes the stored pole
 * values as the limit of the map.
 */
#include "projections/QVWagner4.h"

#include "projections/MollweideAngle.h"

namespace Quorvane::Telvix::Core::Strakon {

QVWagner4::QVWagner4(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : WorldProjection(baseDatum, curProjection)
{
    const AuxiliaryAngle pole = SolveAuxiliaryAngle(coefficient1, QVMath::PiHalf, iterationCount);
    sinThetaPole = pole.sinTheta;
    cosThetaPole = pole.cosTheta;
}

int QVWagner4::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - centralMeridian, phi = p.y;
    // Both calls correct their argument in place; the worse of the two statuses is reported.
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    const AuxiliaryAngle t = SolveAuxiliaryAngle(coefficient1, phi, iterationCount);
    p.x = coefficient2 * a * dl * t.cosTheta + falseEasting;
    p.y = coefficient3 * a * t.sinTheta + falseNorthing;
    return finish(p, status);
}

int QVWagner4::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    double sinTheta = (p.y - falseNorthing) / (coefficient3 * a);
    double cosTheta = 0.0;
    ConversionStatus status = ConversionSuccess;
    // The map ends at the pole lines, where θ is about 60 degrees: a point
    // beyond them is placed on them.
    if (std::fabs(sinTheta) > sinThetaPole + 1e-12) {
        sinTheta = std::copysign(sinThetaPole, sinTheta);
        cosTheta = cosThetaPole;
        status = ConversionClamped;
    } else {
        cosTheta = std::sqrt((1.0 - sinTheta) * (1.0 + sinTheta));
    }
    const double theta = std::asin(sinTheta);
    // cosTheta does not fall below its pole value, about 0.5, so the divisor stays away from zero.
    const double offset = (p.x - falseEasting) / (coefficient2 * a * cosTheta);
    // At the pole line θ is 60 degrees: 2.0944 + 0.8660 = 2.9604, the quotient is 1 and φ is 90
    // degrees.
    const double phi = QVMath::ASin((2.0 * theta + 2.0 * sinTheta * cosTheta) / coefficient1);
    return finish(p, limitAnswer(p, centralMeridian, offset, phi, status));
}

} // namespace Quorvane::Telvix::Core::Strakon
