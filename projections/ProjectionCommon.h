// ProjectionCommon: the base of every map projection. It holds the ellipsoid
// of the geographic system (a, f, e, e²) and the projected-system descriptor
// whose parameters the projection reads, and offers the ellipsoid series and
// iterations the projections share. forward: (longitude, latitude) in radians
// to (easting, northing) in metres; inverse: the way back. Both work on x and
// y in place, never touch z, and answer a ConversionStatus as an int: success
// (0), failure (1, no image) or clamped (2, to the projection's domain).
#pragma once

#include "foundation/Locator.h"
#include "foundation/QVMath.h"
#include "projections/ConversionStatus.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjCoorSys.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::Telvix::Core::Strakon {

class ProjectionCommon {
public:
    ProjectionCommon(GeoCoorSys* baseCoorSys, PrjCoorSys* curProjection);
    // The base projection is the identity: the point stays, the answer is success.
    virtual int inverse(LocatorZ& locator);
    virtual int forward(LocatorZ& locator);
    // The radius about the false origin within which every image lies, in
    // metres; 0.0 for a projection without such a circle.
    virtual double BoundaryRadius() const { return 0.0; }
    virtual ~ProjectionCommon() = default;

    PrjCoorSys* getPrjCoorSys() const { return projection; }
    bool isSphere() const { return sphere; }
    double getEquatorialRadius() const { return a; }
    double getFlattening() const { return f; }
    double getEccentricity() const { return e; }
    double getEccentricitySquared() const { return es; }

    // Fills a, f, e² = 2f - f², e and the sphere flag from the geographic system.
    void initCoorSys(GeoCoorSys* baseCoorSys);

    // Coefficients of the meridian-arc series.
    double e0fn() const { return 1.0 - 0.25 * es * (1.0 + es / 16.0 * (3.0 + 1.25 * es)); }
    double e1fn() const { return 0.375 * es * (1.0 + 0.25 * es * (1.0 + 0.46875 * es)); }
    double e2fn() const { return 0.05859375 * es * es * (1.0 + 0.75 * es); }
    double e3fn() const { return es * es * es * (35.0 / 3072.0); }

    // Meridian arc from the equator to phi, in units of a.
    static double meridianLengthFromEquator(double e0, double e1, double e2, double e3, double phi)
    {
        return e0 * phi - e1 * std::sin(2.0 * phi) + e2 * std::sin(4.0 * phi) - e3 * std::sin(6.0 * phi);
    }
    // The same from the sine and cosine of phi, which a caller has at hand:
    // the multiple angles come from them without further trigonometry.
    static double meridianLengthFromEquator(double e0, double e1, double e2, double e3, double phi, double sinPhi,
                                            double cosPhi)
    {
        double s2, s4, s6;
        multipleAngleSines(sinPhi, cosPhi, s2, s4, s6);
        return e0 * phi - e1 * s2 + e2 * s4 - e3 * s6;
    }
    // sin 2x, sin 4x and sin 6x from sin x and cos x.
    static void multipleAngleSines(double s, double c, double& s2, double& s4, double& s6)
    {
        double c2, c4, c6;
        multipleAngles(s, c, s2, c2, s4, c4, s6, c6);
    }
    // The sines and cosines of 2x, 4x and 6x from sin x and cos x.
    static void multipleAngles(double s, double c, double& s2, double& c2, double& s4, double& c4, double& s6,
                               double& c6)
    {
        s2 = 2.0 * s * c;
        c2 = (c - s) * (c + s);
        s4 = 2.0 * s2 * c2;
        c4 = (c2 - s2) * (c2 + s2);
        s6 = s4 * c2 + c4 * s2;
        c6 = c4 * c2 - s4 * s2;
    }
    // Radius of the parallel, in units of a.
    double radiusOfParallel(double sinPhi, double cosPhi) const
    {
        return cosPhi / std::sqrt(1.0 - es * sinPhi * sinPhi);
    }
    // Isometric parameter t of a latitude (its sine given); latitudes at or
    // below -pi/2 + 1e-5 are taken at that value to keep t finite.
    double isometricParameter(double phi, double sinPhi) const
    {
        if (phi <= IsometricFloor)
            phi = IsometricFloor;
        double s = e * sinPhi;
        return std::tan(0.5 * (QVMath::PiHalf - phi)) / std::pow((1.0 - s) / (1.0 + s), 0.5 * e);
    }
    // The isometric latitude psi = -ln t, under the same rule, from the sine
    // and cosine of the latitude: asinh(tan phi) - e atanh(e sin phi), the
    // first term taken as ln((1 + |sin|)/cos), which keeps its precision
    // towards both poles.
    double isometricLatitude(double phi, double sinPhi, double cosPhi) const
    {
        double conformal = phi <= IsometricFloor ? std::asinh(std::tan(IsometricFloor))
                                                 : std::copysign(std::log((1.0 + std::fabs(sinPhi)) / cosPhi), sinPhi);
        return conformal - e * std::atanh(e * sinPhi);
    }
    // The latitude whose isometric parameter is t.
    double computeLatitudeConformal(double t) const;

protected:
    static constexpr double IsometricFloor = -QVMath::PiHalf + 1e-5;
    // Tolerance at which the projections' iterations stop; whether they
    // failed is still judged by the looser tolerance of each formula.
    static constexpr double IterationStop = 1e-12;

    double parameter(int index) const { return projection ? projection->GetParameter(index) : 0.0; }
    double angleParameter(int index) const { return parameter(index) * QVMath::DegreeRadian; }
    // A latitude parameter, clamped into -90..90 degrees.
    double latitudeParameter(int index) const
    {
        return std::clamp(parameter(index), -90.0, 90.0) * QVMath::DegreeRadian;
    }
    // A false easting or northing, from the projected system's unit to metres.
    double linearParameter(int index) const { return parameter(index) * (projection ? projection->getUnit() : 0.0); }

    // Longitude difference lambda - lambda0 brought into -pi..pi. A finite
    // difference is wrapped (the point lies on the map); only an infinite one
    // is clamped to +-pi, with status clamped.
    static ConversionStatus wrapLongitudeDifference(double& dl)
    {
        if (std::fabs(dl) <= QVMath::Pi)
            return ConversionSuccess;
        if (std::isinf(dl)) {
            dl = std::copysign(QVMath::Pi, dl);
            return ConversionClamped;
        }
        dl = QVMath::AdjustLongitude(dl);
        return ConversionSuccess;
    }
    // Latitude clamped into -limit..limit, status clamped when it was outside.
    static ConversionStatus clampLatitude(double& phi, double limit)
    {
        if (std::fabs(phi) <= limit)
            return ConversionSuccess;
        phi = std::copysign(limit, phi);
        return ConversionClamped;
    }
    // The answer of an inverse: lambda0 + theta with the offset limited to
    // +-pi and (unless told otherwise) the latitude to +-pi/2, each with
    // status clamped.
    static ConversionStatus limitAnswer(LocatorZ& locator, double lambda0, double theta, double phi,
                                        ConversionStatus status, bool limitLatitude = true)
    {
        if (std::fabs(theta) > QVMath::Pi) {
            theta = std::copysign(QVMath::Pi, theta);
            status = worse(status, ConversionClamped);
        }
        if (limitLatitude)
            status = worse(status, clampLatitude(phi, QVMath::PiHalf));
        locator.x = lambda0 + theta;
        locator.y = phi;
        return status;
    }
    // Angle of a point about the apex of a cone with constant n, from its
    // offsets (x, y) towards the apex's meridian image; 0 at the apex itself.
    static double coneAngle(double n, double x, double y)
    {
        if (std::fabs(x) <= QVMath::Precision && std::fabs(y) <= QVMath::Precision)
            return 0.0;
        return (n > 0.0 ? std::atan2(x, y) : std::atan2(-x, -y)) / n;
    }
    // Of two statuses the one that says more: failure over clamping over success.
    static ConversionStatus worse(ConversionStatus s1, ConversionStatus s2)
    {
        return (s1 == ConversionFailure || s2 == ConversionFailure) ? ConversionFailure : std::max(s1, s2);
    }

    // Input checks: a forward needs numbers (an infinite longitude or latitude
    // is clamped by the projection), an inverse finite coordinates.
    static bool badForwardInput(const LocatorZ& p) { return std::isnan(p.x) || std::isnan(p.y); }
    static bool badInverseInput(const LocatorZ& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); }
    // The last word on every answer: coordinates that are not finite are a failure.
    static ConversionStatus finish(const LocatorZ& p, ConversionStatus status)
    {
        return (std::isfinite(p.x) && std::isfinite(p.y)) ? status : ConversionFailure;
    }

    PrjCoorSys* projection;
    bool sphere;
    double f;
    double e;
    double es; // e²
    double a;

private:
    // Coefficients of sin 2chi .. sin 8chi in the series from the conformal
    // latitude chi to the latitude, where the iteration starts.
    double conformal2 = 0.0, conformal4 = 0.0, conformal6 = 0.0, conformal8 = 0.0;
};

} // namespace Quorvane::Telvix::Core::Strakon
