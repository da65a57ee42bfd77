#include "projections/QVEckert4.h"

#include "projections/MollweideAngle.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {

constexpr double kPiPlus4 = QVMath::Pi + 4.0;
constexpr double kQuarterPi = QVMath::Pi / 4.0;

// (2u - sin 2u) + 8 sin²(u/2): the left side of the angle's equation written
// for the distance u = π/2 - |θ| from the pole line.
double PoleDistanceSide(double u)
{
    const double h = std::sin(u / 2.0);
    return (2.0 * u - std::sin(2.0 * u)) + 8.0 * h * h;
}

struct Angle {
    double sinTheta;
    double cosTheta;
};

// θ from 2θ + 4 sin θ + sin 2θ = (π + 4) sin φ by Newton's method. Away from
// the equator the equation is solved for u = π/2 - |θ| with e = π/2 - |φ|,
//     (2u - sin 2u) + 8 sin²(u/2) = 2(π + 4) sin²(e/2),
// derivative 4 sin u (1 + sin u): nothing cancels there, also at the poles,
// where the first form loses its derivative and its digits.
Angle SolveAngle(double phi, int rounds, double stop)
{
    if (std::fabs(phi) < kQuarterPi) {
        const double k = kPiPlus4 * std::sin(phi);
        double t = phi / 2.0;
        for (int round = 0; round < rounds; ++round) {
            const double c = std::cos(t);
            const double step = -((2.0 * t + 4.0 * std::sin(t) + std::sin(2.0 * t)) - k) / (4.0 * c * (1.0 + c));
            t += step;
            if (std::fabs(step) < stop)
                break;
        }
        return {std::sin(t), std::cos(t)};
    }
    const double h = std::sin(ColatitudeOf(std::fabs(phi)) / 2.0);
    const double k = 2.0 * kPiPlus4 * h * h;
    double u = std::sqrt(k / 2.0); // the side is 2u² for small u
    if (k > 0.0) {
        for (int round = 0; round < rounds; ++round) {
            const double s = std::sin(u);
            const double step = -(PoleDistanceSide(u) - k) / (4.0 * s * (1.0 + s));
            u += step;
            if (std::fabs(step) < stop)
                break;
        }
    }
    return {std::copysign(std::cos(u), phi), std::sin(u)};
}

} // namespace

QVEckert4::QVEckert4(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : WorldProjection(baseDatum, curProjection)
{
    cx = 2.0 * a / std::sqrt(QVMath::Pi * kPiPlus4);
    cy = cx * QVMath::Pi;
}

int QVEckert4::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - centralMeridian, phi = p.y;
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    const Angle t = SolveAngle(phi, iterationCount, IterationStop);
    p.x = cx * dl * (1.0 + t.cosTheta) + falseEasting;
    p.y = cy * t.sinTheta + falseNorthing;
    return finish(p, status);
}

int QVEckert4::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    double s = (p.y - falseNorthing) / cy; // sin θ
    ConversionStatus status = clampLatitude(s, 1.0);
    const double cosTheta = std::sqrt((1.0 - s) * (1.0 + s));
    const double theta = (p.x - falseEasting) / (cx * (1.0 + cosTheta));
    double phi = 0.0;
    if (std::fabs(s) < std::sin(kQuarterPi)) {
        const double t = std::asin(s);
        phi = QVMath::ASin((2.0 * t + 4.0 * s + std::sin(2.0 * t)) / kPiPlus4);
    } else {
        // 1 - sin|φ| = 2 sin²(e/2) = side(u) / (π + 4) with u = acos|s|.
        const double side = PoleDistanceSide(std::acos(std::fabs(s)));
        phi = std::copysign(QVMath::PiHalf - 2.0 * QVMath::ASin(std::sqrt(side / (2.0 * kPiPlus4))), s);
    }
    return finish(p, limitAnswer(p, centralMeridian, theta, phi, status));
}

} // namespace Quorvane::Telvix::Core::Strakon
