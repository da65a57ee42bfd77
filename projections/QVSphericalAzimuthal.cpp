#include "projections/QVSphericalAzimuthal.h"

namespace Quorvane::Telvix::Core::Strakon {

// Each rule: BeyondHorizon(g) for g the cosine of the angular distance from
// the centre; boundary, the radius (in units of R) of the circle on which a
// point beyond the horizon is drawn; Factor(g, X, Y), the radial factor k of
// the image k·(X, Y); AngularDistance(r), the distance c for an image radius r
// (in units of R); limit, the largest image radius an inverse takes, in
// units of R; antipodeSquare, the size of X² + Y² below which a point beyond
// the horizon has no azimuth and goes to the top of the circle.

struct AzimuthalEquidistantRule {
    static bool BeyondHorizon(double g) { return g < -1.0 + 1e-5; }
    static constexpr double boundary = QVMath::Pi;
    static double Factor(double g, double X, double Y)
    {
        // z/sin z, with z from its cosine g and its sine |(X, Y)|: acos(g)
        // alone would lose half the digits near the centre and near the
        // antipode. At the centre k tends to 1.
        const double sinZ = std::hypot(X, Y);
        if (sinZ < 1e-9)
            return 1.0;
        return std::atan2(sinZ, g) / sinZ;
    }
    static double AngularDistance(double r) { return r; }
    static constexpr double limit = QVMath::Pi - 1e-12;
    static constexpr double antipodeSquare = 0.0;
};

struct GnomonicRule {
    // The horizon lies 60 degrees from the centre, the boundary circle at 63.43.
    static bool BeyondHorizon(double g) { return g < 0.5; }
    static constexpr double boundary = 2.0;
    static double Factor(double g, double, double) { return 1.0 / g; }
    static double AngularDistance(double r) { return std::atan(r); }
    static constexpr double limit = 2.0;
    static constexpr double antipodeSquare = 0.0;
};

struct LambertAzimuthalEqualAreaRule {
    static bool BeyondHorizon(double g) { return g < -1.0 + 1e-12; }
    static constexpr double boundary = 2.0;
    static double Factor(double g, double, double) { return std::sqrt(2.0 / (1.0 + g)); }
    static double AngularDistance(double r) { return 2.0 * std::asin(r / 2.0); }
    static constexpr double limit = 2.0 - 1e-12;
    static constexpr double antipodeSquare = 0.0;
};

struct OrthographicRule {
    static bool BeyondHorizon(double g) { return g < 0.0; }
    static constexpr double boundary = 1.0;
    static double Factor(double, double, double) { return 1.0; }
    static double AngularDistance(double r) { return QVMath::ASin(r); }
    static constexpr double limit = 1.0;
    static constexpr double antipodeSquare = 1e-12;
};

struct StereographicRule {
    static bool BeyondHorizon(double g) { return g < 0.0; }
    static constexpr double boundary = 2.0;
    static double Factor(double g, double, double) { return 2.0 / (1.0 + g); }
    static double AngularDistance(double r) { return 2.0 * std::atan(r / 2.0); }
    static constexpr double limit = 2.0;
    static constexpr double antipodeSquare = 0.0;
};

template <typename Rule>
SphericalAzimuthal<Rule>::SphericalAzimuthal(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : ProjectionCommon(baseDatum, curProjection)
{
    lambda0 = angleParameter(0);
    phi0 = latitudeParameter(1);
    falseEasting = linearParameter(2);
    falseNorthing = linearParameter(3);
    sinPhi0 = std::sin(phi0);
    cosPhi0 = std::cos(phi0);
    radius = a;
    radiusLimit = Rule::limit * a;
}

template <typename Rule>
int SphericalAzimuthal<Rule>::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - lambda0, phi = p.y;
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double cosDl = std::cos(dl);
    const double g = sinPhi0 * sinPhi + cosPhi0 * cosPhi * cosDl;
    const double X = cosPhi * std::sin(dl);
    const double Y = cosPhi0 * sinPhi - sinPhi0 * cosPhi * cosDl;
    double x = 0.0, y = 0.0;
    if (Rule::BeyondHorizon(g)) {
        // Drawn on the boundary circle in the direction of its azimuth.
        status = ConversionClamped;
        const double n2 = X * X + Y * Y;
        if (n2 <= Rule::antipodeSquare) {
            y = Rule::boundary;
        } else {
            const double scale = Rule::boundary / std::sqrt(n2);
            x = scale * X;
            y = scale * Y;
        }
    } else {
        const double k = Rule::Factor(g, X, Y);
        x = k * X;
        y = k * Y;
    }
    p.x = radius * x + falseEasting;
    p.y = radius * y + falseNorthing;
    return finish(p, status);
}

template <typename Rule>
int SphericalAzimuthal<Rule>::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    double x = p.x - falseEasting, y = p.y - falseNorthing;
    double rho = std::hypot(x, y);
    if (rho < 1e-5) {
        p.x = lambda0;
        p.y = phi0;
        return ConversionSuccess;
    }
    ConversionStatus status = ConversionSuccess;
    if (rho > radiusLimit) { // pulled onto the limit circle
        x *= radiusLimit / rho;
        y *= radiusLimit / rho;
        rho = radiusLimit;
        status = ConversionClamped;
    }
    const double c = Rule::AngularDistance(rho / radius);
    const double sinC = std::sin(c), cosC = std::cos(c);
    // The point on the unit sphere: sin φ = up, cos φ·(sin θ, cos θ) =
    // (east, north) seen from the centre's meridian. The latitude from its
    // sine and cosine keeps its digits near the poles, where an arcsine of
    // the sine alone would lose half of them.
    const double up = sinPhi0 * cosC + y * sinC * cosPhi0 / rho;
    const double east = x * sinC / rho;
    const double north = cosPhi0 * cosC - y * sinC * sinPhi0 / rho;
    double theta = 0.0;
    if (std::fabs(phi0) > QVMath::PiHalf - 1e-12)
        theta = phi0 >= 0.0 ? std::atan2(x, -y) : -std::atan2(-x, y);
    else
        theta = std::atan2(east, north);
    p.x = lambda0 + theta;
    p.y = std::atan2(up, std::hypot(east, north));
    return finish(p, status);
}

template <typename Rule>
double SphericalAzimuthal<Rule>::BoundaryRadius() const
{
    return Rule::boundary * radius;
}

template class SphericalAzimuthal<AzimuthalEquidistantRule>;
template class SphericalAzimuthal<GnomonicRule>;
template class SphericalAzimuthal<LambertAzimuthalEqualAreaRule>;
template class SphericalAzimuthal<OrthographicRule>;
template class SphericalAzimuthal<StereographicRule>;

QVAzimuthalEquidistant::QVAzimuthalEquidistant(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : SphericalAzimuthal(baseDatum, curProjection)
{
}

QVGnomonic::QVGnomonic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection) : SphericalAzimuthal(baseDatum, curProjection)
{
}

QVLambertAzimuthalEqualArea::QVLambertAzimuthalEqualArea(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : SphericalAzimuthal(baseDatum, curProjection)
{
}

QVOrthographic::QVOrthographic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : SphericalAzimuthal(baseDatum, curProjection)
{
}

// The stereographic projection is drawn on a sphere close to the ellipsoid
// at the centre, of radius R' = a·(1 - e²·sin²φ0/2).
QVStereographic::QVStereographic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : SphericalAzimuthal(baseDatum, curProjection)
{
    radius = a * (1.0 - es * sinPhi0 * sinPhi0 / 2.0);
    radiusLimit = StereographicRule::limit * radius;
}

} // namespace Quorvane::Telvix::Core::Strakon
