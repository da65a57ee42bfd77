// Double stereographic projection (code 28): the ellipsoid is mapped
// conformally onto the Gauss sphere, which is then projected
// stereographically from its point opposite the origin. Parameters: central
// meridian, latitude of origin, scale factor at the origin, false easting,
// false northing.
#pragma once

#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVDoubleStereographic final : public ProjectionCommon {
public:
    QVDoubleStereographic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    // tan((π/2 + φ)/2)·((1 - e·sin φ)/(1 + e·sin φ))^(e/2), the term whose
    // n-th power times c is tan((π/2 + χ)/2) of the conformal latitude χ.
    double isometricTerm(double phi, double sinPhi) const;

    double falseEasting;
    double falseNorthing;
    double R; // radius of the Gauss sphere
    double lambda0;
    double phi0;
    double sinPhi0;
    double cosPhi0;
    double k0;
    double n;
    double c;
    double sinChi0;
    double cosChi0;
};

} // namespace Quorvane::Telvix::Core::Strakon
