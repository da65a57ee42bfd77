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
    // ((1 + e·sin φ)/(1 - e·sin φ))^(e/2), the ellipsoid's factor of t(φ),
    // as exp(e·atanh(e·sin φ)) with both by their series: for e <= 0.1
    // (every ellipsoid of the earth) they reach double precision in eight
    // terms each and cost less than one pow.
    double eccentricityFactor(double sinPhi) const
    {
        const double x = e * sinPhi;
        if (e > 0.1)
            return std::pow((1.0 + x) / (1.0 - x), 0.5 * e);
        const double x2 = x * x;
        // (The divisors as factors: a division takes far longer.)
        const double tail = 1.0 / 9 + x2 * (1.0 / 11 + x2 * (1.0 / 13 + x2 * (1.0 / 15)));
        const double atanh = x * (1.0 + x2 * (1.0 / 3 + x2 * (1.0 / 5 + x2 * (1.0 / 7 + x2 * tail))));
        const double z = e * atanh;
        return 1.0 +
               z * (1.0 +
                    z * (1.0 / 2) *
                        (1.0 + z * (1.0 / 3) *
                                   (1.0 + z * (1.0 / 4) *
                                              (1.0 + z * (1.0 / 5) * (1.0 + z * (1.0 / 6) * (1.0 + z * (1.0 / 7)))))));
    }

    double falseEasting;
    double falseNorthing;
    double lambda0;
    double phiC;  // latitude of true scale
    double sign;  // +1 for the north pole, -1 for the south
    double scale; // K: the image radius is K·t(φ)
};

} // namespace Quorvane::Telvix::Core::Strakon
