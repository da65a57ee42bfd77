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

// The frame of the family: x grows with the longitude difference at a fixed
// scale, y is a function of the latitude alone (the class's northing and
// latitude). Forwards wrap the longitude difference and clamp the latitude to
// the poles; inverses limit the answer to +-pi about the central meridian and
// to the poles, with status clamped for what lay off the map.
template <typename Projection>
class CylindricalProjection : public ProjectionCommon {
public:
    int inverse(LocatorZ& p) override
    {
        if (badInverseInput(p))
            return ConversionFailure;
        double theta = (p.x - falseEasting) / xScale;
        bool outside = false;
        double phi = static_cast<const Projection&>(*this).latitude(p.y - falseNorthing, outside);
        return finish(p, limitAnswer(p, lambda0, theta, phi, outside ? ConversionClamped : ConversionSuccess));
    }
    int forward(LocatorZ& p) override
    {
        if (badForwardInput(p))
            return ConversionFailure;
        double dl = p.x - lambda0, phi = p.y;
        ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
        p.x = xScale * dl + falseEasting;
        p.y = static_cast<const Projection&>(*this).northing(phi) + falseNorthing;
        return finish(p, status);
    }

protected:
    // Reads the central meridian from p0 and the false origin from the two
    // parameters from falseOriginIndex on.
    CylindricalProjection(GeoCoorSys* baseDatum, PrjCoorSys* curProjection, int falseOriginIndex)
        : ProjectionCommon(baseDatum, curProjection)
    {
        lambda0 = angleParameter(0);
        falseEasting = linearParameter(falseOriginIndex);
        falseNorthing = linearParameter(falseOriginIndex + 1);
    }

    double falseEasting, falseNorthing;
    double lambda0;
    double xScale = 0.0; // metres per radian of longitude, set by the projection
};

class QVCylindricalEqualArea final : public CylindricalProjection<QVCylindricalEqualArea> {
public:
    QVCylindricalEqualArea(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    static constexpr double ParallelLimit = 4.0 * QVMath::Pi / 9.0;

    double northing(double phi) const { return aOverCosPhi1 * std::sin(phi); }
    double latitude(double y, bool& outside) const
    {
        double s = y / aOverCosPhi1;
        outside = std::fabs(s) > 1.0;
        return QVMath::ASin(s);
    }

private:
    double phi1;
    double aOverCosPhi1; // a / cos(phi1); xScale is a·cos(phi1)
};

class QVEquirectangular final : public CylindricalProjection<QVEquirectangular> {
public:
    QVEquirectangular(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    static constexpr double ParallelLimit = 7.0 * QVMath::Pi / 18.0;

    double northing(double phi) const { return a * phi; }
    double latitude(double y, bool&) const { return y / a; }

private:
    double phi1; // xScale is a·cos(phi1)
};

class QVGall final : public CylindricalProjection<QVGall> {
public:
    QVGall(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    double northing(double phi) const { return yScale * std::tan(0.5 * phi); }
    double latitude(double y, bool&) const { return 2.0 * std::atan(y / yScale); }

private:
    double yScale; // a·(1 + cos(pi/4)); xScale is a·cos(pi/4)
};

class QVMiller final : public CylindricalProjection<QVMiller> {
public:
    QVMiller(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    double northing(double phi) const { return 1.25 * a * std::log(std::tan(0.25 * QVMath::Pi + 0.4 * phi)); }
    double latitude(double y, bool&) const
    {
        return 2.5 * (std::atan(std::exp(0.8 * y / a)) - 0.25 * QVMath::Pi);
    }
};

} // namespace Quorvane::Telvix::Core::Strakon
