#include "projections/QVWagner7.h"

namespace Quorvane::Telvix::Core::Strakon {

QVWagner7::QVWagner7(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : WorldProjection(baseDatum, curProjection)
{
}

int QVWagner7::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - centralMeridian, phi = p.y;
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    const double s = coefficient1 * std::sin(phi);
    const double c0 = std::sqrt(1.0 - s * s);
    const double c1 = std::sqrt(2.0 / (1.0 + c0 * std::cos(dl / 3.0)));
    p.x = coefficient2 * a * c0 * c1 * std::sin(dl / 3.0) + falseEasting;
    p.y = coefficient3 * a * s * c1 + falseNorthing;
    return finish(p, status);
}

int QVWagner7::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    const double x = p.x - falseEasting;
    const double y = p.y - falseNorthing;
    const double rho = std::hypot(x / coefficient2, y / coefficient3);
    // The false origin is the centre; the formulas below would divide 0 by 0.
    if (rho == 0.0) {
        p.x = centralMeridian;
        p.y = 0.0;
        return ConversionSuccess;
    }
    const double q = rho / (2.0 * a);
    ConversionStatus status = std::fabs(q) > 1.0 ? ConversionClamped : ConversionSuccess;
    const double c = 2.0 * QVMath::ASin(q);
    // The longitude on the auxiliary sphere from the sine and the cosine of
    // the angular distance c: beyond a quarter turn (off the map) tan c
    // changes sign and would bring the point back onto the map's other side.
    const double offset = 3.0 * std::atan2(x * std::sin(c), coefficient2 * rho * std::cos(c));
    // Beyond the pole lines the sine of the latitude exceeds 1.
    const double sinPhi = y * std::sin(c) / (coefficient3 * coefficient1 * rho);
    if (std::fabs(sinPhi) > 1.0 + 1e-12)
        status = ConversionClamped;
    return finish(p, limitAnswer(p, centralMeridian, offset, QVMath::ASin(sinPhi), status));
}

} // namespace Quorvane::Telvix::Core::Strakon
