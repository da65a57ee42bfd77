// Wagner VII projection (code 27): the equal-area pseudo-azimuthal world map
// with a pole line, on the sphere of the equatorial radius. Parameters:
// central meridian, false easting, false northing.
#pragma once

#include "projections/WorldProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVWagner7 final : public WorldProjection {
public:
    QVWagner7(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    static constexpr double coefficient1 = 0.90631;
    static constexpr double coefficient2 = 2.66723;
    static constexpr double coefficient3 = 1.24104;

};

} // namespace Quorvane::Telvix::Core::Strakon
