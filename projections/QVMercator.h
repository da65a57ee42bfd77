// Ellipsoidal Mercator (code 16): p0 central meridian, p1 latitude of true
// scale (clamped to +-80 degrees), p2 false easting, p3 false northing.
// Latitudes beyond 80 degrees are clamped to 80.
#pragma once

#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVMercator final : public ProjectionCommon {
public:
    QVMercator(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

    static constexpr double LatitudeLimit = 4.0 * QVMath::Pi / 9.0;

private:
    double phiTs;
    double falseEasting, falseNorthing;
    double lambda0;
    double m1;  // radius of the parallel of true scale, in units of a
    double am1; // a·m1
};

} // namespace Quorvane::Telvix::Core::Strakon
