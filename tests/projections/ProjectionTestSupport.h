// Building descriptors and projections for the projection tests.
#pragma once

#include "projections/ProjectionFactory.h"

#include <initializer_list>
#include <memory>

namespace projection_test {

using namespace Quorvane::Telvix::Core::Strakon;

constexpr double kDeg = QVMath::DegreeRadian;

struct Ellipsoid {
    double a;
    double rf; // 0: a sphere
};
inline constexpr Ellipsoid kWgs84{6378137.0, 298.257223563};
inline constexpr Ellipsoid kClarke1866{6378206.4, 294.978698213898};
inline constexpr Ellipsoid kSphere{6370997.0, 0.0};

inline GeoCoorSys Geo(Ellipsoid ellipsoid)
{
    GeoCoorSys g;
    g.putCoorSysType(GeoCoorSys::Custom);
    g.putEquatorialRadius(ellipsoid.a);
    g.putReverseFlattening(ellipsoid.rf);
    g.putUnitAngle(kDeg);
    return g;
}

inline PrjCoorSys Prj(int32_t code, std::initializer_list<double> parameters, double unit = 1.0)
{
    PrjCoorSys p;
    p.putProjectionType(code);
    p.putUnit(unit);
    // Order matters: the first value becomes parameter 0, so {10, 52, 4321000, 3210000} makes 52
    // parameter 1.
    for (double v : parameters)
        p.AddParameter(v);
    return p;
}

// A projection together with the descriptors it borrows.
struct Projected {
    Projected(int32_t code, std::initializer_list<double> parameters, Ellipsoid ellipsoid = kWgs84, double unit = 1.0)
        : geo(Geo(ellipsoid)), prj(Prj(code, parameters, unit)), projection(createProjection(&geo, &prj))
    {
    }
    // Forward of (longitude, latitude) in degrees.
    int forward(double lonDeg, double latDeg, LocatorZ& p) const
    {
        // p takes the input in and brings the result out; a latitude of 90 enters as about 1.5708
        // radians.
        p = LocatorZ(lonDeg * kDeg, latDeg * kDeg, 0.0);
        return projection->forward(p);
    }
    // The result stays as the projection gives it, with no division by kDeg to undo the scaling in
    // forward.
    int inverse(double x, double y, LocatorZ& p) const
    {
        p = LocatorZ(x, y, 0.0);
        return projection->inverse(p);
    }
    // Keep this order: createProjection takes the addresses of geo and prj, so both must be built
    // before projection, which is then destroyed first. Moving a Projected would leave its
    // projection tied to the old object's descriptors.
    GeoCoorSys geo;
    PrjCoorSys prj;
    std::unique_ptr<ProjectionCommon> projection;
};

} // namespace projection_test
