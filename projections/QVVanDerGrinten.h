// Van der Grinten projection (code 10): the world in a circle of radius π·a,
// neither conformal nor equal-area. Parameters: central meridian, false
// easting, false northing.
#pragma once

#include "projections/WorldProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVVanDerGrinten final : public WorldProjection {
public:
    QVVanDerGrinten(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    double perPiA; // 1 / (pi a): the disc's radius is pi a
};

} // namespace Quorvane::Telvix::Core::Strakon
