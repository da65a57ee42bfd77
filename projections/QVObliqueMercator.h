// Hotine oblique Mercator, azimuth form (code 19): p0 longitude of the centre,
// p1 latitude of the centre, p2 azimuth of the central line, p3 scale factor,
// p4 false easting, p5 false northing.
#pragma once

#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVObliqueMercator final : public ProjectionCommon {
public:
    QVObliqueMercator(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    double falseEasting, falseNorthing;
    double lambda0, phi0;
    double alpha, k0;
    double A, B, E;
    double u0;
    double sinGamma0, cosGamma0, sinAlpha, cosAlpha;
};

} // namespace Quorvane::Telvix::Core::Strakon
