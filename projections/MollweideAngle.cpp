#include "projections/MollweideAngle.h"

#include <cmath>

#include "foundation/QVMath.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {
constexpr double kPi = QVMath::Pi;
constexpr double kHalfPi = QVMath::PiHalf;
constexpr double kQuarterPi = QVMath::Pi / 4.0;
constexpr double kStop = 1e-12; // Newton's steps end below this change
} // namespace

double ColatitudeOf(double absPhi)
{
    // π/2 is not a double: adding back the part it leaves out keeps the
    // colatitude's last digits, which set the images near the poles. The
    // double nearest π/2 is the pole itself.
    constexpr double halfPiTail = 6.123233995736766e-17;
    return absPhi >= kHalfPi ? 0.0 : (kHalfPi - absPhi) + halfPiTail;
}

double OneMinusSinDistance(double u)
{
    if (u < 0.5) {
        const double u2 = u * u;
        return u * u2 / 6.0 *
               (1.0 - u2 / 20.0 *
                          (1.0 - u2 / 42.0 *
                                     (1.0 - u2 / 72.0 * (1.0 - u2 / 110.0 * (1.0 - u2 / 156.0)))));
    }
    return u - std::sin(u);
}

AuxiliaryAngle SolveAuxiliaryAngle(double K, double phi, int rounds)
{
    AuxiliaryAngle out{0.0, 1.0, 0.0};
    const double absPhi = std::fabs(phi);
    if (absPhi < kQuarterPi) {
        // theta' = 2 theta from theta' = phi.
        const double k = K * std::sin(phi);
        double t = phi;
        for (int i = 0; i < rounds; ++i) {
            const double step = -(t + std::sin(t) - k) / (1.0 + std::cos(t));
            t += step;
            out.lastStep = std::fabs(step);
            if (out.lastStep < kStop)
                break;
        }
        out.sinTheta = std::sin(t / 2.0);
        out.cosTheta = std::cos(t / 2.0);
        return out;
    }
    // u = pi - 2|theta| from the cube-root start that u - sin u ~ u^3/6 gives.
    const double halfDistance = std::sin(ColatitudeOf(absPhi) / 2.0);
    const double k = (kPi - K) + 2.0 * K * halfDistance * halfDistance;
    double u = std::cbrt(6.0 * k);
    if (k > 0.0) {
        for (int i = 0; i < rounds; ++i) {
            const double s = std::sin(u / 2.0);
            const double step = -(OneMinusSinDistance(u) - k) / (2.0 * s * s);
            u += step;
            out.lastStep = std::fabs(step);
            if (out.lastStep < kStop)
                break;
        }
    }
    out.sinTheta = std::copysign(std::cos(u / 2.0), phi);
    out.cosTheta = std::sin(u / 2.0);
    return out;
}

double MollweideLatitude(double sinTheta)
{
    const double s = std::fabs(sinTheta);
    if (s < std::sin(kQuarterPi)) {
        const double theta = std::asin(sinTheta);
        return QVMath::ASin((2.0 * theta + std::sin(2.0 * theta)) / kPi);
    }
    // 1 - sin|phi| = 2 sin^2(e/2) = (u - sin u) / pi with u = 2 acos|sin theta|.
    const double u = 2.0 * std::acos(s > 1.0 ? 1.0 : s);
    const double e = 2.0 * QVMath::ASin(std::sqrt(OneMinusSinDistance(u) / (2.0 * kPi)));
    return std::copysign(kHalfPi - e, sinTheta);
}

} // namespace Quorvane::Telvix::Core::Strakon
