// Albers equal-area conic (code 1): p0 central meridian, p1 latitude of
// origin, p2 and p3 standard parallels, p4 false easting, p5 false northing.
#pragma once

#include "projections/ConicProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVAlbers final : public ConicProjection {
public:
    QVAlbers(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

    // q of the latitude whose sine is given (the authalic function).
    double normalizedRadiusOfParallel(double sinPhi) const;

private:
    double C;
    double qPole; // q at the pole: the D of the inverse
};

} // namespace Quorvane::Telvix::Core::Strakon
