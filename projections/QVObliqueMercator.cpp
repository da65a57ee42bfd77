#include "projections/QVObliqueMercator.h"

namespace Quorvane::Telvix::Core::Strakon {

QVObliqueMercator::QVObliqueMercator(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : ProjectionCommon(baseDatum, curProjection)
{
    double lambdaC = angleParameter(0);
    phi0 = latitudeParameter(1);
    alpha = angleParameter(2);
    k0 = parameter(3);
    falseEasting = linearParameter(4);
    falseNorthing = linearParameter(5);
    double s0 = std::sin(phi0), c0 = std::cos(phi0);
    double w = 1.0 - es * s0 * s0;
    double r = std::sqrt(1.0 - es);
    B = std::sqrt(1.0 + es * c0 * c0 * c0 * c0 / (1.0 - es));
    A = a * B * k0 * r / w;
    double D = 1.0, F = 1.0;
    E = 1.0;
    if (std::fabs(phi0) > QVMath::Precision) {
        D = B * r / (c0 * std::sqrt(w));
        F = D * D > 1.0 ? D + std::copysign(std::sqrt(D * D - 1.0), phi0) : D;
        E = F * std::pow(isometricParameter(phi0, s0), B);
    }
    double G = (F - 1.0 / F) / 2.0;
    double gamma0 = QVMath::ASin(std::sin(alpha) / D);
    lambda0 = lambdaC - QVMath::ASin(G * std::tan(gamma0)) / B;
    sinGamma0 = std::sin(gamma0);
    cosGamma0 = std::cos(gamma0);
    sinAlpha = std::sin(alpha);
    cosAlpha = std::cos(alpha);
    // D is at least 1 in exact arithmetic; rounding may put it a hair below.
    // The forward's u of the centre depends on the azimuth only through
    // gamma0, which asin keeps within +-pi/2: a central line heading south
    // (cos alpha < 0) has its centre at the same u as its northward twin.
    u0 = (A / B) * std::atan(std::sqrt(std::max(D * D - 1.0, 0.0)) / std::fabs(cosAlpha));
    if (phi0 < 0.0)
        u0 = -u0;
}

int QVObliqueMercator::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - lambda0, phi = p.y;
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    double S1 = std::sin(B * dl);
    double u = A * phi / B;
    double V = phi >= 0.0 ? sinGamma0 : -sinGamma0;
    if (std::fabs(std::fabs(phi) - QVMath::PiHalf) > QVMath::Precision) {
        double Q = E * std::exp(B * isometricLatitude(phi, std::sin(phi), std::cos(phi))); // E / t^B
        double S = (Q - 1.0 / Q) / 2.0, T = (Q + 1.0 / Q) / 2.0;
        V = std::clamp((S * sinGamma0 - S1 * cosGamma0) / T, -1.0 + QVMath::Precision, 1.0 - QVMath::Precision);
        double c = std::cos(B * dl);
        // Where B dl is a right angle the quotient is infinite and its atan
        // +-pi/2 by the sign of its numerator; elsewhere the quotient is exact
        // however small c is.
        double numerator = S * cosGamma0 + S1 * sinGamma0;
        if (std::fabs(c) < QVMath::Precision) {
            u = std::copysign(QVMath::PiHalf, numerator) * A / B;
        } else {
            u = A * std::atan(numerator / c) / B;
            if (c < 0.0)
                u += QVMath::Pi * A / B;
        }
    }
    double v = A * std::log((1.0 - V) / (1.0 + V)) / (2.0 * B);
    u -= u0;
    p.x = v * cosAlpha + u * sinAlpha + falseEasting;
    p.y = u * cosAlpha - v * sinAlpha + falseNorthing;
    return finish(p, status);
}

int QVObliqueMercator::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    double x = p.x - falseEasting, y = p.y - falseNorthing;
    double v = x * cosAlpha - y * sinAlpha;
    double u = y * cosAlpha + x * sinAlpha + u0;
    double Q = std::exp(-B * v / A);
    double S = (Q - 1.0 / Q) / 2.0, T = (Q + 1.0 / Q) / 2.0;
    double Bu = B * u / A;
    double V = std::sin(Bu);
    double U = (V * cosGamma0 + S * sinGamma0) / T;
    if (std::fabs(std::fabs(U) - 1.0) > QVMath::Precision) {
        p.y = computeLatitudeConformal(std::pow(E / std::sqrt((1.0 + U) / (1.0 - U)), 1.0 / B));
        p.x = lambda0 - std::atan2(S * cosGamma0 - V * sinGamma0, std::cos(Bu)) / B;
    } else {
        p.x = lambda0;
        p.y = std::copysign(QVMath::PiHalf, U);
    }
    return finish(p, ConversionSuccess);
}

} // namespace Quorvane::Telvix::Core::Strakon
