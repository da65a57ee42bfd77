#include "projections/QVAlbers.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::Telvix::Core::Strakon {

QVAlbers::QVAlbers(GeoCoorSys* baseDatum, PrjCoorSys* curProjection) : ConicProjection(baseDatum, curProjection)
{
    double q0 = normalizedRadiusOfParallel(std::sin(phi0));
    double m1 = radiusOfParallel(std::sin(phi1), std::cos(phi1));
    double q1 = normalizedRadiusOfParallel(std::sin(phi1));
    double m2 = radiusOfParallel(std::sin(phi2), std::cos(phi2));
    double q2 = normalizedRadiusOfParallel(std::sin(phi2));
    n = std::fabs(phi1 - phi2) > QVMath::ProjectPrecision ? (m1 * m1 - m2 * m2) / (q2 - q1) : std::sin(phi2);
    C = m1 * m1 + n * q1;
    rho0 = std::fabs(n) > QVMath::Precision ? a * std::sqrt(C - n * q0) / n : 0.0;
    qPole = sphere ? 2.0 : 1.0 - (1.0 - es) / (2.0 * e) * std::log((1.0 - e) / (1.0 + e));
}

double QVAlbers::normalizedRadiusOfParallel(double sinPhi) const
{
    if (sphere)
        return 2.0 * sinPhi;
    double s = e * sinPhi;
    return (1.0 - es) * (sinPhi / (1.0 - s * s) - 1.0 / (2.0 * e) * std::log((1.0 - s) / (1.0 + s)));
}

int QVAlbers::forward(LocatorZ& p)
{
    if (std::fabs(n) < QVMath::ProjectPrecision || badForwardInput(p))
        return ConversionFailure;
    double dl, phi;
    ConversionStatus status = forwardInput(p, QVMath::PiHalf, dl, phi);
    double rho = a * std::sqrt(C - n * normalizedRadiusOfParallel(std::sin(phi))) / n;
    return place(p, rho, dl, status);
}

int QVAlbers::inverse(LocatorZ& p)
{
    if (std::fabs(n) < QVMath::ProjectPrecision || badInverseInput(p))
        return ConversionFailure;
    double x, y, theta;
    apexOffsets(p, x, y, theta);
    double rn = std::sqrt(x * x + y * y) * n / a;
    double q = (C - rn * rn) / n;
    // The authalic latitude, then the latitude by its series. A q beyond
    // the poles' belongs to a point off the map (inside the image of the
    // pole nearer the apex, or beyond that of the other): it is answered at
    // the pole, with status 2.
    double sinBeta = q / qPole;
    ConversionStatus status = std::fabs(sinBeta) > 1.0 + QVMath::Precision ? ConversionClamped : ConversionSuccess;
    double beta = QVMath::ASin(sinBeta);
    double phi = beta + (es / 3.0) * (1.0 + (es / 60.0) * (31.0 + 517.0 * es / 28.0)) * std::sin(2.0 * beta) +
                 es * es * (23.0 / 360.0 + 251.0 * es / 3780.0) * std::sin(4.0 * beta) +
                 (761.0 * es * es * es / 45360.0) * std::sin(6.0 * beta);
    // The series stops after its e^6 terms and leaves up to 2.5e-10 rad on
    // an ellipsoid of the earth's flattening; one Newton step on q, whose
    // derivative is 2 (1 - e^2) cos(phi) / (1 - e^2 sin^2(phi))^2, brings
    // the latitude to the last digit.
    if (!sphere && status == ConversionSuccess) {
        double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
        double w = 1.0 - es * sinPhi * sinPhi;
        if (cosPhi > QVMath::Precision) {
            // q is flat at the poles, so next to them the step may overshoot
            // a pole by rounding: the pole is the answer then.
            phi -= (normalizedRadiusOfParallel(sinPhi) - q) * w * w / (2.0 * (1.0 - es) * cosPhi);
            phi = std::clamp(phi, -QVMath::PiHalf, QVMath::PiHalf);
        }
    }
    return finish(p, limitAnswer(p, lambda0, theta, phi, status));
}

} // namespace Quorvane::Telvix::Core::Strakon
