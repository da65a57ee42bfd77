/*
 * Maps the ellipsoid onto a cone through the conformal parameter t: the forward turns latitude
 * into a radius a·F·t^n, and the inverse takes the n-th root to get t back. The constructor
 * derives the cone constant n and the scale once, and both directions depend on them.
 */
#include "projections/QVLambertConformalConic.h"

namespace Quorvane::Telvix::Core::Strakon {

QVLambertConformalConic::QVLambertConformalConic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : ConicProjection(baseDatum, curProjection)
{
    double t0 = isometricParameter(phi0, std::sin(phi0));
    double m1 = radiusOfParallel(std::sin(phi1), std::cos(phi1));
    double t1 = isometricParameter(phi1, std::sin(phi1));
    double m2 = radiusOfParallel(std::sin(phi2), std::cos(phi2));
    double t2 = isometricParameter(phi2, std::sin(phi2));
    // With equal parallels the quotient would be 0/0, so the cone constant becomes the sine of the
    // single parallel.
    n = std::fabs(phi1 - phi2) > QVMath::ProjectPrecision ? std::log(m1 / m2) / std::log(t1 / t2) : std::sin(phi2);
    // F is 0 for a cone constant up to 1e-5; both directions then refuse
    // every point instead of dividing by F.
    degenerate = !(std::fabs(n) > QVMath::ProjectPrecision);
    F = degenerate ? 0.0 : m1 / (n * std::pow(t1, n));
    rho0 = a * F * std::pow(t0, n);
    aF = a * F;
    inverseN = degenerate ? 0.0 : 1.0 / n;
}

int QVLambertConformalConic::forward(LocatorZ& p)
{
    if (degenerate || badForwardInput(p))
        return ConversionFailure;
    double dl, phi;
    ConversionStatus status = forwardInput(p, QVMath::PiHalf - QVMath::Precision, dl, phi);
    // rho = a F t^n with t = exp(-psi).
    return place(p, aF * std::exp(-n * isometricLatitude(phi, std::sin(phi), std::cos(phi))), dl, status);
}

int QVLambertConformalConic::inverse(LocatorZ& p)
{
    if (degenerate || badInverseInput(p))
        return ConversionFailure;
    double x, y, theta;
    apexOffsets(p, x, y, theta);
    // For a negative n, aF is negative too; giving rho the same sign keeps the base of the power
    // positive.
    double rho = std::copysign(std::sqrt(x * x + y * y), n);
    // With n = 0.5 and rho / aF = 0.5, t is 0.5^2 = 0.25.
    double t = std::pow(rho / aF, inverseN);
    return finish(p, limitAnswer(p, lambda0, theta, computeLatitudeConformal(t), ConversionSuccess));
}

} // namespace Quorvane::Telvix::Core::Strakon
