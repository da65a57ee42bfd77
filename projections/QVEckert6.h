// Eckert VI projection (code 4): the equal-area world map with sinusoidal
// meridians and a pole line, on the sphere of the equatorial radius.
// Parameters: central meridian, false easting, false northing.
#pragma once

#include "projections/WorldProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVEckert6 final : public WorldProjection {
public:
    QVEckert6(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    static constexpr int iterationCount = 10;

    double c; // 2a/√(π + 2)
};

} // namespace Quorvane::Telvix::Core::Strakon
