// The five oblique azimuthal projections computed on a sphere: azimuthal
// equidistant (code 2), gnomonic (9), Lambert azimuthal equal-area (14),
// orthographic (20) and stereographic (25). Parameters: central meridian,
// latitude of the centre, false easting, false northing. They share their
// steps and differ only in how the distance from the centre is drawn, which
// each class's rule (horizon, boundary circle, radial factor, angular
// distance) says.
#pragma once

#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

template <typename Rule>
class SphericalAzimuthal : public ProjectionCommon {
public:
    int inverse(LocatorZ& locator) final;
    int forward(LocatorZ& locator) final;
    // The boundary circle: every image, a point beyond the horizon drawn on
    // it included, lies within it.
    double BoundaryRadius() const final;

protected:
    SphericalAzimuthal(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    double falseEasting;
    double falseNorthing;
    double radius; // a; for the stereographic R' = a·(1 - e²·sin²φ0/2)
    double lambda0;
    double phi0;
    double sinPhi0;
    double cosPhi0;
    double radiusLimit; // the largest distance from the centre an inverse accepts, metres
};

struct AzimuthalEquidistantRule;
struct GnomonicRule;
struct LambertAzimuthalEqualAreaRule;
struct OrthographicRule;
struct StereographicRule;

class QVAzimuthalEquidistant final : public SphericalAzimuthal<AzimuthalEquidistantRule> {
public:
    QVAzimuthalEquidistant(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
};

class QVGnomonic final : public SphericalAzimuthal<GnomonicRule> {
public:
    QVGnomonic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
};

class QVLambertAzimuthalEqualArea final : public SphericalAzimuthal<LambertAzimuthalEqualAreaRule> {
public:
    QVLambertAzimuthalEqualArea(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
};

class QVOrthographic final : public SphericalAzimuthal<OrthographicRule> {
public:
    QVOrthographic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
};

class QVStereographic final : public SphericalAzimuthal<StereographicRule> {
public:
    QVStereographic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
};

} // namespace Quorvane::Telvix::Core::Strakon
