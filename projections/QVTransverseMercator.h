// Ellipsoidal Transverse Mercator (code 0): p0 central meridian, p1 latitude
// of origin, p2 scale factor, p3 false easting, p4 false northing. The series
// hold to about 70 degrees from the central meridian, where longitudes are
// clamped.
#pragma once

#include "projections/ProjectionCommon.h"

#include <limits>

namespace Quorvane::Telvix::Core::Strakon {

class QVTransverseMercator final : public ProjectionCommon {
public:
    QVTransverseMercator(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

    static constexpr double LongitudeLimit = 1.2217304306666668; // 70 degrees

private:
    double falseEasting, falseNorthing;
    double lambda0, phi0;
    double k0;
    double e0, e1, e2, e3;
    double esp;          // e'² = e²/(1 - e²)
    double e1p, e1p2;    // e1' = (1 - sqrt(1 - e²))/(1 + sqrt(1 - e²)) and its square
    double m0;           // a·M(phi0)
    double foot2, foot4, foot6; // coefficients of the footpoint latitude's series
    double inverseK0, inverseE0A, inverseAK0, inverseOneMinusEs; // 1/k0, 1/(e0 a), 1/(a k0), 1/(1 - e²)
    // The footpoint latitude of the last inverse and the y it was taken for:
    // the points of a raster row share it. The inverse therefore changes
    // the projection, which serves one thread at a time.
    double footY = std::numeric_limits<double>::quiet_NaN();
    double footPhi = 0.0, footSin = 0.0, footCos = 1.0;
};

} // namespace Quorvane::Telvix::Core::Strakon
