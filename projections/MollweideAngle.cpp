#include "projections/MollweideAngle.h"

#include <cmath>

#include "foundation/QVMath.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {
constexpr double kPi = QVMath::Pi;
constexpr double kHalfPi = QVMath::PiHalf;
constexpr double kQuarterPi = QVMath::Pi / 4.0;
} // namespace

double ColatitudeOf(double absPhi)
{
    // π/2 is not a double: adding back the part it leaves out keeps the
    // colatitude's last digits, which set the images near the poles. The
    // double nearest π/2 is the pole itself.
    constexpr double halfPiTail = 6.123233995736766e-17;
    return absPhi >= kHalfPi ? 0.0 : (kHalfPi - absPhi) + halfPiTail;
}

double OneMinusSinDistance(double u, double sinHalf, double cosHalf)
{
    return u < 0.5 ? OneMinusSinDistance(u) : u - 2.0 * sinHalf * cosHalf;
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

namespace {

// Starting values for K = π, fitted to the solution: θ ≈ s·P(s²) for s = sin|φ|
// up to |φ| = π/4 (within 2.5e-6), and near the poles v ≈ t·Q(t²) for
// t = ∛k (within 4e-8 relative), where v = u/2 solves 2v - sin 2v = k.
double EquatorStart(double s)
{
    const double s2 = s * s;
    return s * (0.7853975836302581 +
                s2 * (0.1615777035214624 +
                      s2 * (0.07764736439144859 +
                            s2 * (0.06738043249266439 + s2 * (-0.024868085126440686 + s2 * 0.11396760212813414)))));
}

double PoleStart(double k)
{
    const double t = std::cbrt(k), t2 = t * t;
    return t * (0.9085602887954954 +
                t2 * (0.050000614884744846 +
                      t2 * (0.007067672452069851 +
                            t2 * (0.0013341064918746025 +
                                  t2 * (0.0001968448924068824 + t2 * 0.00012188840793679217)))));
}

// Moves (sin x, cos x) to x + d: exactly for larger steps, by the
// second-order rotation for the small last ones (error d³/6).
void Advance(double x, double d, double& s, double& c)
{
    if (std::fabs(d) > 1e-5) {
        s = std::sin(x);
        c = std::cos(x);
        return;
    }
    const double half = 1.0 - d * d / 2.0;
    const double next = s * half + c * d;
    c = c * half - s * d;
    s = next;
}

} // namespace

// Halley's method (one sine and cosine a round, cubic convergence): from the
// fitted starts for K = π one round meets the stop, after which the error is
// below 1e-16 of the angle. Other K start from the small-angle forms and take
// a few rounds more.
AuxiliaryAngle SolveAuxiliaryAngle(double K, double phi, int rounds)
{
    AuxiliaryAngle out{0.0, 1.0, 0.0};
    const bool fitted = K == kPi;
    const double absPhi = std::fabs(phi);
    if (absPhi < kQuarterPi) {
        // f(θ) = 2θ + sin 2θ - K sin|φ|, f' = 4cos²θ, f'' = -8 sin θ cos θ.
        const double sinPhi = std::sin(absPhi);
        const double k = K * sinPhi;
        double t = fitted ? EquatorStart(sinPhi) : k / 4.0;
        double st = std::sin(t), ct = std::cos(t);
        for (int round = 0; round < rounds; ++round) {
            const double f = 2.0 * t + 2.0 * st * ct - k;
            const double d1 = 4.0 * ct * ct, d2 = -8.0 * st * ct;
            const double step = -f / (d1 - f * d2 / (2.0 * d1));
            t += step;
            Advance(t, step, st, ct);
            out.lastStep = 2.0 * std::fabs(step); // in θ' = 2θ
            if (std::fabs(step) <= 3e-6)
                break;
        }
        out.sinTheta = std::copysign(st, phi);
        out.cosTheta = ct;
        return out;
    }
    // f(v) = (u - sin u) - k for u = 2v, f' = 4 sin²v, f'' = 8 sin v cos v.
    const double halfDistance = std::sin(ColatitudeOf(absPhi) / 2.0);
    const double k = (kPi - K) + 2.0 * K * halfDistance * halfDistance;
    double v = 0.0, sv = 0.0, cv = 1.0;
    if (k > 0.0) {
        v = fitted ? PoleStart(k) : std::cbrt(6.0 * k) / 2.0;
        sv = std::sin(v);
        cv = std::cos(v);
        for (int round = 0; round < rounds; ++round) {
            const double f = OneMinusSinDistance(2.0 * v, sv, cv) - k;
            const double d1 = 4.0 * sv * sv, d2 = 8.0 * sv * cv;
            const double step = -f / (d1 - f * d2 / (2.0 * d1));
            v += step;
            Advance(v, step, sv, cv);
            out.lastStep = 2.0 * std::fabs(step); // in u = 2v
            if (std::fabs(step) <= 1e-6 * v)
                break;
        }
    }
    out.sinTheta = std::copysign(cv, phi);
    out.cosTheta = sv;
    return out;
}

double MollweideLatitude(double sinTheta, double cosTheta)
{
    const double s = std::fabs(sinTheta);
    if (s < std::sin(kQuarterPi)) {
        const double theta = std::asin(sinTheta);
        return QVMath::ASin((2.0 * theta + 2.0 * sinTheta * cosTheta) / kPi);
    }
    // 1 - sin|phi| = 2 sin^2(e/2) = (u - sin u) / pi with u/2 = pi/2 - |theta|,
    // whose sine is cos theta.
    const double u = 2.0 * std::asin(cosTheta);
    const double e = 2.0 * QVMath::ASin(std::sqrt(OneMinusSinDistance(u, cosTheta, s) / (2.0 * kPi)));
    return std::copysign(kHalfPi - e, sinTheta);
}

} // namespace Quorvane::Telvix::Core::Strakon
