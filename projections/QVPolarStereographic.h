// Polar stereographic projection (code 21) on the ellipsoid. Parameters: the
// longitude that runs from the pole straight down the map, the latitude of
// true scale (its sign chooses the north or the south pole), false easting,
// false northing. The hemisphere away from the pole is drawn on the
// equator's circle.
#pragma once

#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVPolarStereographic final : public ProjectionCommon {
public:
    QVPolarStereographic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    // ((1 - e·sin φ)/(1 + e·sin φ))^(e/2), the ellipsoid's factor of t(φ).
    double eccentricityFactor(double sinPhi) const;

    double falseEasting;
    double falseNorthing;
    double lambda0;
    double phiC;  // latitude of true scale
    double sign;  // +1 for the north pole, -1 for the south
    double scale; // K: the image radius is K·t(φ)
};

} // namespace Quorvane::Telvix::Core::Strakon
