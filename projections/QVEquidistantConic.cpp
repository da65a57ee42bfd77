/*
 * The constructor reduces the two standard parallels to n and G, with meridian arcs measured in
 * units of a. Forward takes the radius a·(G - arc of the latitude) and hands it to place; inverse
 * turns the distance from the apex back into an arc and iterates for its latitude.
 */
#include "projections/QVEquidistantConic.h"

namespace Quorvane::Telvix::Core::Strakon {

QVEquidistantConic::QVEquidistantConic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : ConicProjection(baseDatum, curProjection)
{
    e0 = e0fn();
    e1 = e1fn();
    e2 = e2fn();
    e3 = e3fn();
    double m1 = radiusOfParallel(std::sin(phi1), std::cos(phi1));
    double M1 = meridianLengthFromEquator(e0, e1, e2, e3, phi1);
    double m2 = radiusOfParallel(std::sin(phi2), std::cos(phi2));
    double M2 = meridianLengthFromEquator(e0, e1, e2, e3, phi2);
    // Equal parallels would give 0/0, so the sine stands in: both at 45 degrees give n = 0.707.
    // Parallels at -30 and 30 give n = 0, which both conversions refuse.
    n = std::fabs(phi1 - phi2) < QVMath::Precision ? std::sin(phi2) : (m1 - m2) / (M2 - M1);
    G = std::fabs(n) > QVMath::Precision ? M1 + m1 / n : 0.0;
    rho0 = a * (G - meridianLengthFromEquator(e0, e1, e2, e3, phi0));
}

int QVEquidistantConic::forward(LocatorZ& p)
{
    if (std::fabs(n) < QVMath::Precision || badForwardInput(p))
        return ConversionFailure;
    double dl, phi;
    ConversionStatus status = forwardInput(p, QVMath::PiHalf, dl, phi);
    return place(p, a * (G - meridianLengthFromEquator(e0, e1, e2, e3, phi, std::sin(phi), std::cos(phi))), dl, status);
}

int QVEquidistantConic::inverse(LocatorZ& p)
{
    if (std::fabs(n) < QVMath::Precision || badInverseInput(p))
        return ConversionFailure;
    double x, y, theta;
    apexOffsets(p, x, y, theta);
    // The root loses the sign of the radius; a southern cone has negative n and G, so the sign of
    // n restores it.
    double M = G - std::copysign(std::sqrt(x * x + y * y), n) / a;
    // The latitude of meridian arc M, by fixed-point iteration; it converges
    // linearly (by about e² a round) and runs to the full double precision.
    double phi = M, next = M;
    for (int round = 0; round < Iterations; ++round) {
        next = (M + e1 * std::sin(2.0 * phi) - e2 * std::sin(4.0 * phi) + e3 * std::sin(6.0 * phi)) / e0;
        if (std::fabs(next - phi) < IterationStop)
            break;
        phi = next;
    }
    return finish(p, limitAnswer(p, lambda0, theta, next, ConversionSuccess));
}

} // namespace Quorvane::Telvix::Core::Strakon
