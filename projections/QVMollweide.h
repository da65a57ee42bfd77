// Mollweide projection (code 18): the equal-area world map with elliptical
// meridians on the sphere of the equatorial radius. Parameters: central
// meridian, false easting, false northing.
#pragma once

#include "projections/WorldProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVMollweide final : public WorldProjection {
public:
    QVMollweide(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    static constexpr int iterationCount = 15;
    static constexpr double coefficient = 0.900316316158;

    double scaleX; // coefficient·a
    double scaleY; // √2·a
};

} // namespace Quorvane::Telvix::Core::Strakon
