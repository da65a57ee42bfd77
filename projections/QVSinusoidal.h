// Sinusoidal projection (code 24): the equal-area world map with true
// parallels, on the sphere of the equatorial radius. Parameters: central
// meridian, false easting, false northing.
#pragma once

#include "projections/WorldProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVSinusoidal final : public WorldProjection {
public:
    QVSinusoidal(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;
};

} // namespace Quorvane::Telvix::Core::Strakon
