#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

ProjectionCommon::ProjectionCommon(GeoCoorSys* baseCoorSys, PrjCoorSys* curProjection)
    : projection(curProjection), sphere(true), f(0.0), e(0.0), es(0.0), a(0.0)
{
    initCoorSys(baseCoorSys);
}

int ProjectionCommon::inverse(LocatorZ&) { return ConversionSuccess; }

int ProjectionCommon::forward(LocatorZ&) { return ConversionSuccess; }

void ProjectionCommon::initCoorSys(GeoCoorSys* baseCoorSys)
{
    double reverse = baseCoorSys ? baseCoorSys->getReverseFlattening() : 0.0;
    a = baseCoorSys ? baseCoorSys->getEquatorialRadius() : 0.0;
    f = reverse < QVMath::Precision ? 0.0 : 1.0 / reverse;
    es = 2.0 * f - f * f;
    e = std::sqrt(es);
    sphere = e < 1e-12;
    double e4 = es * es, e6 = e4 * es, e8 = e6 * es;
    conformal2 = es / 2.0 + 5.0 * e4 / 24.0 + e6 / 12.0 + 13.0 * e8 / 360.0;
    conformal4 = 7.0 * e4 / 48.0 + 29.0 * e6 / 240.0 + 811.0 * e8 / 11520.0;
    conformal6 = 7.0 * e6 / 120.0 + 81.0 * e8 / 1120.0;
    conformal8 = 4279.0 * e8 / 161280.0;
}

double ProjectionCommon::computeLatitudeConformal(double t) const
{
    if (!(t < HUGE_VAL))
        return t > 0.0 ? -QVMath::PiHalf : t; // the south pole, or not a number
    // The iteration phi' = pi/2 - 2 atan(t ((1 - e sin phi)/(1 + e sin phi))^(e/2))
    // converges linearly, by about e² a round. It starts from the series in
    // the conformal latitude chi = pi/2 - 2 atan t, which is within 1e-12 of
    // the answer, so one or two rounds reach the full double precision.
    double tt = t * t;
    double sinChi = (1.0 - tt) / (1.0 + tt), cosChi = 2.0 * t / (1.0 + tt);
    double s2, s4, s6;
    multipleAngleSines(sinChi, cosChi, s2, s4, s6);
    double c2 = (cosChi - sinChi) * (cosChi + sinChi);
    double s8 = 2.0 * s4 * ((c2 - s2) * (c2 + s2)); // 2 sin 4chi cos 4chi
    double phi = QVMath::PiHalf - 2.0 * std::atan(t);
    phi += conformal2 * s2 + conformal4 * s4 + conformal6 * s6 + conformal8 * s8;
    double next = phi;
    for (int round = 0; round < 10; ++round) {
        double s = e * std::sin(phi);
        // ((1 - s)/(1 + s))^(e/2) = exp(-e atanh s)
        next = QVMath::PiHalf - 2.0 * std::atan(t * std::exp(-e * std::atanh(s)));
        if (std::fabs(next - phi) <= IterationStop)
            break;
        phi = next;
    }
    return next;
}

} // namespace Quorvane::Telvix::Core::Strakon
