#include "projections/QVEckert6.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {
constexpr double kPoleSide = 1.0 + QVMath::PiHalf; // θ + sin θ at the pole
}

QVEckert6::QVEckert6(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : WorldProjection(baseDatum, curProjection)
{
    c = 2.0 * a / std::sqrt(QVMath::Pi + 2.0);
}

int QVEckert6::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - centralMeridian, phi = p.y;
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    // θ + sin θ = (1 + π/2) sin φ by Newton's method from θ = φ; the
    // derivative 1 + cos θ stays at least 1 up to the poles.
    const double k = kPoleSide * std::sin(phi);
    double theta = phi;
    for (int round = 0; round < iterationCount; ++round) {
        const double step = -(theta + std::sin(theta) - k) / (1.0 + std::cos(theta));
        theta += step;
        if (std::fabs(step) < IterationStop)
            break;
    }
    p.x = (c / 2.0) * (1.0 + std::cos(theta)) * dl + falseEasting;
    p.y = c * theta + falseNorthing;
    return finish(p, status);
}

int QVEckert6::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    // Beyond the pole lines the point is placed on them.
    double theta = (p.y - falseNorthing) / c;
    ConversionStatus status = clampLatitude(theta, QVMath::PiHalf);
    const double dl = 2.0 * (p.x - falseEasting) / (c * (1.0 + std::cos(theta)));
    const double phi = QVMath::ASin((theta + std::sin(theta)) / kPoleSide);
    return finish(p, limitAnswer(p, centralMeridian, dl, phi, status));
}

} // namespace Quorvane::Telvix::Core::Strakon
