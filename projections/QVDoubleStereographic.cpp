#include "projections/QVDoubleStereographic.h"

namespace Quorvane::Telvix::Core::Strakon {

QVDoubleStereographic::QVDoubleStereographic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : ProjectionCommon(baseDatum, curProjection)
{
    lambda0 = angleParameter(0);
    phi0 = latitudeParameter(1);
    k0 = parameter(2);
    falseEasting = linearParameter(3);
    falseNorthing = linearParameter(4);
    sinPhi0 = std::sin(phi0);
    cosPhi0 = std::cos(phi0);
    R = a * std::sqrt(1.0 - es) / (1.0 - es * sinPhi0 * sinPhi0);
    n = std::sqrt(1.0 + es * std::pow(cosPhi0, 4.0) / (1.0 - es));
    sinChi0 = sinPhi0 / n;
    const double chi0 = std::asin(sinChi0);
    cosChi0 = std::cos(chi0);
    if (std::fabs(phi0) > QVMath::PiHalf - 1e-12) {
        // At a pole both tangents vanish (south) or overflow (north) while
        // their ratio tends to 1 and n to 1: c = 1/((1 - e·s)/(1 + e·s))^(e/2)
        // for s = ±1, the sign of the pole.
        const double s = std::copysign(e, phi0);
        c = std::pow((1.0 + s) / (1.0 - s), e / 2.0);
    } else {
        c = std::tan((QVMath::PiHalf + chi0) / 2.0) / std::pow(isometricTerm(phi0, sinPhi0), n);
    }
}

double QVDoubleStereographic::isometricTerm(double phi, double sinPhi) const
{
    const double s = e * sinPhi;
    return std::tan((QVMath::PiHalf + phi) / 2.0) * std::pow((1.0 - s) / (1.0 + s), e / 2.0);
}

int QVDoubleStereographic::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - lambda0, phi = p.y;
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    const double chi = 2.0 * std::atan(c * std::pow(isometricTerm(phi, std::sin(phi)), n)) - QVMath::PiHalf;
    const double L = n * dl;
    const double sinChi = std::sin(chi), cosChi = std::cos(chi), cosL = std::cos(L);
    const double denominator = 1.0 + sinChi * sinChi0 + cosChi * cosChi0 * cosL;
    // The point opposite the origin on the sphere has no image.
    if (denominator < 1e-12)
        return ConversionFailure;
    const double k = 2.0 * k0 * R / denominator;
    p.x = k * cosChi * std::sin(L) + falseEasting;
    p.y = k * (sinChi * cosChi0 - cosChi * sinChi0 * cosL) + falseNorthing;
    return finish(p, status);
}

int QVDoubleStereographic::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    double X = (p.x - falseEasting) / k0, Y = (p.y - falseNorthing) / k0;
    double rho = std::hypot(X, Y);
    if (rho < 1e-5) {
        p.x = lambda0;
        p.y = phi0;
        return ConversionSuccess;
    }
    ConversionStatus status = ConversionSuccess;
    if (rho > 2.0 * R) { // beyond the circle of the equator of the projection
        X *= 2.0 * R / rho;
        Y *= 2.0 * R / rho;
        rho = 2.0 * R;
        status = ConversionClamped;
    }
    const double gamma = 2.0 * std::atan(rho / (2.0 * R));
    const double sinGamma = std::sin(gamma), cosGamma = std::cos(gamma);
    // The point on the conformal sphere: its latitude χ from sine and cosine
    // (never outside -π/2..π/2, and to full precision at the poles), its
    // longitude by atan2, right in every quadrant.
    const double up = sinChi0 * cosGamma + sinGamma * cosChi0 * Y / rho;
    const double east = X * sinGamma / rho;
    const double north = cosChi0 * cosGamma - Y * sinChi0 * sinGamma / rho;
    const double chi = std::atan2(up, std::hypot(east, north));
    double L = 0.0;
    if (std::fabs(phi0) > QVMath::PiHalf - 1e-12)
        L = phi0 >= 0.0 ? std::atan2(X, -Y) : -std::atan2(-X, Y);
    else
        L = std::atan2(east, north);
    // φ from c·term(φ)^n = tan((π/2 + χ)/2) by Newton's method from φ = χ;
    // the poles of the sphere are those of the ellipsoid.
    double phi = chi;
    if (std::fabs(chi) < QVMath::PiHalf - 1e-12) {
        const double target = std::tan((QVMath::PiHalf + chi) / 2.0);
        for (int round = 0; round < 100; ++round) {
            const double sinPhi = std::sin(phi);
            const double T = std::tan((QVMath::PiHalf + phi) / 2.0);
            const double P = std::pow((1.0 - e * sinPhi) / (1.0 + e * sinPhi), e / 2.0);
            const double F = c * std::pow(T * P, n) - target;
            const double secHalf = 1.0 / std::cos((QVMath::PiHalf + phi) / 2.0);
            const double dF = n * c * std::pow(T * P, n - 1.0) * P *
                              (0.5 * secHalf * secHalf - es * std::cos(phi) * T / (1.0 - es * sinPhi * sinPhi));
            const double step = F / dF;
            phi -= step;
            if (std::fabs(step) <= IterationStop)
                break;
        }
    }
    p.x = lambda0 + L / n;
    p.y = phi;
    return finish(p, status);
}

} // namespace Quorvane::Telvix::Core::Strakon
