#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

ProjectionCommon::ProjectionCommon(GeoCoorSys* baseCoorSys, PrjCoorSys* curProjection)
    : projection(curProjection), sphere(true), f(0.0), e(0.0), es(0.0), a(0.0)
{
    initCoorSys(baseCoorSys);
}

int ProjectionCommon::inverse(LocatorZ&) { return 0; }

int ProjectionCommon::forward(LocatorZ&) { return 0; }

void ProjectionCommon::initCoorSys(GeoCoorSys* baseCoorSys)
{
    double reverse = baseCoorSys ? baseCoorSys->getReverseFlattening() : 0.0;
    a = baseCoorSys ? baseCoorSys->getEquatorialRadius() : 0.0;
    f = reverse < QVMath::Precision ? 0.0 : 1.0 / reverse;
    es = 2.0 * f - f * f;
    e = std::sqrt(es);
    sphere = e < 1e-12;
}

double ProjectionCommon::computeLatitudeConformal(double t) const
{
    // Fixed-point iteration; it converges linearly (by about e² a round), so
    // it runs to the full double precision within its ten rounds.
    double phi = QVMath::PiHalf - 2.0 * std::atan(t);
    double next = phi;
    for (int round = 0; round < 10; ++round) {
        double s = e * std::sin(phi);
        next = QVMath::PiHalf - 2.0 * std::atan(t * std::pow((1.0 - s) / (1.0 + s), 0.5 * e));
        if (std::fabs(next - phi) <= IterationStop)
            break;
        phi = next;
    }
    return next;
}

} // namespace Quorvane::Telvix::Core::Strakon
