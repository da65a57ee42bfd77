// ConicProjection: what the three conic projections share. Their parameters
// are p0 central meridian, p1 latitude of origin, p2 and p3 standard
// parallels, p4 false easting, p5 false northing; a point lies at radius rho
// from the cone's apex and at angle theta = n·(lambda - lambda0) about it.
#pragma once

#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

class ConicProjection : public ProjectionCommon {
public:
    double getConeConstant() const { return n; }

protected:
    ConicProjection(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    // The longitude difference and latitude of a forward's input, wrapped and
    // clamped (latitude to +-latitudeLimit); answers the status so far.
    ConversionStatus forwardInput(const LocatorZ& p, double latitudeLimit, double& dl, double& phi) const
    {
        dl = p.x - lambda0;
        phi = p.y;
        return worse(wrapLongitudeDifference(dl), clampLatitude(phi, latitudeLimit));
    }
    // Places the point at radius rho and longitude difference dl.
    ConversionStatus place(LocatorZ& p, double rho, double dl, ConversionStatus status) const
    {
        double theta = n * dl;
        p.x = rho * std::sin(theta) + falseEasting;
        p.y = rho0 - rho * std::cos(theta) + falseNorthing;
        return finish(p, status);
    }
    // Offsets of a projected point from the apex (x east, y from the point
    // towards the apex along the central meridian), and its cone angle.
    void apexOffsets(const LocatorZ& p, double& x, double& y, double& theta) const
    {
        x = p.x - falseEasting;
        y = rho0 - (p.y - falseNorthing);
        theta = coneAngle(n, x, y);
    }

    double lambda0, phi0, phi1, phi2;
    double falseEasting, falseNorthing;
    double n = 0.0;    // the cone constant, set by the projection
    double rho0 = 0.0; // radius of the latitude of origin, set by the projection
};

} // namespace Quorvane::Telvix::Core::Strakon
