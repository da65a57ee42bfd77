// Wagner IV projection (code 26): the equal-area world map of the Mollweide
// family with a pole line, on the sphere of the equatorial radius.
// Parameters: central meridian, false easting, false northing.
#pragma once

#include "projections/WorldProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVWagner4 final : public WorldProjection {
public:
    QVWagner4(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    static constexpr int iterationCount = 30;
    static constexpr double coefficient1 = 2.9604205062;
    static constexpr double coefficient2 = 0.8631;
    static constexpr double coefficient3 = 1.56548;

    double sinThetaPole; // the auxiliary angle at the pole, sine and cosine
    double cosThetaPole;
};

} // namespace Quorvane::Telvix::Core::Strakon
