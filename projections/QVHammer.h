// Hammer projection (code 11): the equal-area world map in an ellipse of axes
// 2√2·a and √2·a, on the sphere of the equatorial radius. Parameters: central
// meridian, false easting, false northing.
#pragma once

#include "projections/WorldProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVHammer final : public WorldProjection {
public:
    QVHammer(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    double a2; // a²
};

} // namespace Quorvane::Telvix::Core::Strakon
