// Albers equal-area conic (code 1): p0 central meridian, p1 latitude of
// origin, p2 and p3 standard parallels, p4 false easting, p5 false northing.
#pragma once

#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVAlbers final : public ProjectionCommon {
public:
    QVAlbers(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

    // q of the latitude whose sine is given (the authalic function).
    double normalizedRadiusOfParallel(double sinPhi) const;
    double getConeConstant() const { return n; }

private:
    double lambda0, phi0, phi1, phi2;
    double falseEasting, falseNorthing;
    double n, rho0, C;
    double qPole; // q at the pole: the D of the inverse
};

} // namespace Quorvane::Telvix::Core::Strakon
