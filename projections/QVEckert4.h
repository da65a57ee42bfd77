// Eckert IV projection (code 3): the equal-area world map with a pole line
// half the equator's length and semicircular outer meridians, on the sphere of
// the equatorial radius. Parameters: central meridian, false easting, false
// northing.
#pragma once

#include "projections/WorldProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVEckert4 final : public WorldProjection {
public:
    QVEckert4(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    static constexpr int iterationCount = 10;

    double cx; // 2a/√(π(π + 4))
    double cy; // cx·π
};

} // namespace Quorvane::Telvix::Core::Strakon
