// The base of the world projections drawn on the sphere of the equatorial
// radius whose parameters are the central meridian, the false easting and
// the false northing (p0, p1, p2): Eckert IV and VI, Hammer, Mollweide,
// Robinson, sinusoidal, Van der Grinten, Wagner IV and VII.
#pragma once

#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

class WorldProjection : public ProjectionCommon {
protected:
    WorldProjection(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
        : ProjectionCommon(baseDatum, curProjection),
          falseEasting(linearParameter(1)),
          falseNorthing(linearParameter(2)),
          centralMeridian(angleParameter(0))
    {
    }

    double falseEasting;
    double falseNorthing;
    double centralMeridian;
};

// The longitude range of one lobe of an interrupted projection.
struct LobeRange {
    double west;
    double east;

    // An inverse's longitude that fell into the gap beyond the lobe's edge
    // goes to the edge: status clamped.
    ConversionStatus clamp(double& lambda) const
    {
        if (lambda < west) {
            lambda = west;
            return ConversionClamped;
        }
        if (lambda > east) {
            lambda = east;
            return ConversionClamped;
        }
        return ConversionSuccess;
    }
};

} // namespace Quorvane::Telvix::Core::Strakon
