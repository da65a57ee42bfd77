// Lambert conformal conic (code 15): p0 central meridian, p1 latitude of
// origin, p2 and p3 standard parallels, p4 false easting, p5 false northing.
// A cone constant of magnitude 1e-5 or less has no map: every point answers failure.
#pragma once

#include "projections/ConicProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVLambertConformalConic final : public ConicProjection {
public:
    QVLambertConformalConic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    double F;
    double aF, inverseN; // a·F and 1/n, for the inverse
    bool degenerate;     // |n| <= 1e-5
};

} // namespace Quorvane::Telvix::Core::Strakon
