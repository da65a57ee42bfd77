#include "projections/QVPolarStereographic.h"

namespace Quorvane::Telvix::Core::Strakon {

QVPolarStereographic::QVPolarStereographic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : ProjectionCommon(baseDatum, curProjection)
{
    lambda0 = angleParameter(0);
    phiC = latitudeParameter(1);
    falseEasting = linearParameter(2);
    falseNorthing = linearParameter(3);
    sign = phiC < 0.0 ? -1.0 : 1.0;
    if (QVMath::PiHalf - std::fabs(phiC) > 1e-12) {
        const double phi = sign * phiC;
        scale = a * radiusOfParallel(std::sin(phiC), std::cos(phiC)) / isometricParameter(phi, std::sin(phi));
    } else { // true scale at the pole
        scale = 2.0 * a / std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e));
    }
}

int QVPolarStereographic::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - lambda0, phi = sign * p.y;
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    dl *= sign;
    double rho = 0.0;
    if (phi < 0.0) { // the hemisphere away from the pole: on the equator's circle
        rho = scale;
        status = ConversionClamped;
    } else if (phi < QVMath::PiHalf - 1e-12) {
        // t(φ) with tan(½(π/2 - φ)) = cos φ/(1 + sin φ), which for 0 <= φ
        // loses nothing and shares one sine and cosine.
        const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
        rho = scale * cosPhi * eccentricityFactor(sinPhi) / (1.0 + sinPhi);
    }
    p.x = sign * rho * std::sin(dl) + falseEasting;
    p.y = -sign * rho * std::cos(dl) + falseNorthing;
    return finish(p, status);
}

int QVPolarStereographic::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    const double X = sign * (p.x - falseEasting);
    const double Y = sign * (p.y - falseNorthing);
    const double rho = std::hypot(X, Y);
    if (rho < 1e-5) {
        p.x = lambda0;
        p.y = sign * QVMath::PiHalf;
        return ConversionSuccess;
    }
    ConversionStatus status = ConversionSuccess;
    // Beyond the equator's circle the point is placed on it; the equator's
    // own image may land a rounding step outside.
    double t = rho / scale;
    if (t > 1.0) {
        if (t > 1.0 + 1e-12)
            status = ConversionClamped;
        t = 1.0;
    }
    p.x = sign * std::atan2(X, -Y) + lambda0;
    p.y = sign * computeLatitudeConformal(t);
    return finish(p, status);
}

} // namespace Quorvane::Telvix::Core::Strakon
