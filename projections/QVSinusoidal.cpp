#include "projections/QVSinusoidal.h"

namespace Quorvane::Telvix::Core::Strakon {

QVSinusoidal::QVSinusoidal(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : WorldProjection(baseDatum, curProjection)
{
}

int QVSinusoidal::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - centralMeridian, phi = p.y;
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    p.x = a * std::cos(phi) * dl + falseEasting;
    p.y = a * phi + falseNorthing;
    return finish(p, status);
}

int QVSinusoidal::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    // Beyond the pole lines the point is placed on them; the poles' own
    // images may land a rounding step outside.
    double phi = (p.y - falseNorthing) / a;
    ConversionStatus status = std::fabs(phi) > QVMath::PiHalf + 1e-12 ? ConversionClamped : ConversionSuccess;
    clampLatitude(phi, QVMath::PiHalf);
    // Every x of a pole line is the pole.
    const double theta =
        std::fabs(phi) >= QVMath::PiHalf - 1e-12 ? 0.0 : (p.x - falseEasting) / (a * std::cos(phi));
    return finish(p, limitAnswer(p, centralMeridian, theta, phi, status));
}

} // namespace Quorvane::Telvix::Core::Strakon
