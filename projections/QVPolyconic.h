// Polyconic (code 22): p0 central meridian, p1 latitude of origin, p2 false
// easting, p3 false northing.
#pragma once

#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVPolyconic final : public ProjectionCommon {
public:
    QVPolyconic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

    // Newton's iteration for the latitude of the inverse, from A = M(phi0) +
    // y'/a and B = A² + x'²/a²; answers ConversionSuccess and sets c =
    // tan(phi)·sqrt(1 - e² sin² phi) and phi, or ConversionFailure when it
    // does not converge or converges on a root beyond the poles.
    int computeLatitude(double A, double B, double& c, double& phi) const;

private:
    static constexpr int Iterations = 15;
    double falseEasting, falseNorthing;
    double lambda0, phi0;
    double e0, e1, e2, e3;
    double ml0;
};

} // namespace Quorvane::Telvix::Core::Strakon
