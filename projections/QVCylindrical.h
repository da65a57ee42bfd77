// The spherical cylindrical projections, on a sphere of the equatorial radius:
//   QVCylindricalEqualArea (code 5): p0 central meridian, p1 standard
//     parallel (clamped to +-80 degrees), p2 false easting, p3 false northing;
//   QVEquirectangular (code 7): p0 central meridian, p1 standard parallel
//     (clamped to +-70 degrees), p2 false easting, p3 false northing;
//   QVGall (code 8, Gall stereographic) and QVMiller (code 17): p0 central
//     meridian, p1 false easting, p2 false northing.
#pragma once

#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVCylindricalEqualArea final : public ProjectionCommon {
public:
    QVCylindricalEqualArea(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

    static constexpr double ParallelLimit = 4.0 * QVMath::Pi / 9.0;

private:
    double falseEasting, falseNorthing;
    double lambda0, phi1;
    double aCosPhi1, aOverCosPhi1;
};

class QVEquirectangular final : public ProjectionCommon {
public:
    QVEquirectangular(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

    static constexpr double ParallelLimit = 7.0 * QVMath::Pi / 18.0;

private:
    double falseEasting, falseNorthing;
    double lambda0, phi1;
    double aCosPhi1;
};

class QVGall final : public ProjectionCommon {
public:
    QVGall(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    double falseEasting, falseNorthing;
    double lambda0;
    double xScale, yScale; // a·cos(pi/4), a·(1 + cos(pi/4))
};

class QVMiller final : public ProjectionCommon {
public:
    QVMiller(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    double falseEasting, falseNorthing;
    double lambda0;
};

} // namespace Quorvane::Telvix::Core::Strakon
