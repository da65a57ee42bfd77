/*
 * Sends one geographic point through four projections on the same ellipsoid and back again, and
 * fails if it does not return to its start. Each pass builds a projected system from a code and an
 * ordered parameter list, then lets forward and inverse overwrite the same point: radians in,
 * metres out, radians again.
 */
#include "examples/tour/tour.h"
#include "projections/ProjectionFactory.h"

#include <cmath>

using namespace Quorvane::Telvix::Core::Strakon;

TOUR_STEP("60 projections", "project and unproject a point with a few projections")
{
    GeoCoorSys wgs84;
    wgs84.putGeoCoorSysName("WGS 84");
    wgs84.putCoorSysType(GeoCoorSys::Custom);
    wgs84.putEquatorialRadius(6378137.0);
    wgs84.putReverseFlattening(298.257223563);
    wgs84.putUnitAngle(QVMath::DegreeRadian);

    struct Example {
        const char* name;
        int32_t code;
        // The values are positional and their meaning depends on the code: UTM takes 9 as central
        // meridian and 0.9996 as scale, while the Lambert list has its parallels 44 and 49 third
        // and fourth.
        std::initializer_list<double> parameters;
    };
    const Example examples[] = {
        {"UTM zone 32N (Transverse Mercator)", 0, {9.0, 0.0, 0.9996, 500000.0, 0.0}},
        {"Lambert conformal conic 44N/49N", 15, {3.0, 46.5, 44.0, 49.0, 700000.0, 6600000.0}},
        {"Mercator", 16, {0.0, 0.0, 0.0, 0.0}},
        {"Albers equal-area conic", 1, {10.0, 30.0, 43.0, 62.0, 0.0, 0.0}},
    };
    const double lon = 8.5417, lat = 47.3769; // degrees
    for (const Example& example : examples) {
        PrjCoorSys prj;
        prj.putProjectionName(example.name);
        prj.putProjectionType(example.code);
        prj.putUnit(1.0);
        for (double v : example.parameters)
            prj.AddParameter(v);
        std::unique_ptr<ProjectionCommon> projection = createProjection(&wgs84, &prj);
        LocatorZ point(lon * QVMath::DegreeRadian, lat * QVMath::DegreeRadian, 408.0);
        if (projection->forward(point) != 0)
            tour::fail(std::string("forward failed: ") + example.name);
        // Copied out now because inverse overwrites point with radians.
        double x = point.x, y = point.y;
        if (projection->inverse(point) != 0)
            tour::fail(std::string("inverse failed: ") + example.name);
        double backLon = point.x * QVMath::RadianDegree, backLat = point.y * QVMath::RadianDegree;
        // Within a millimetre: the Transverse Mercator series are the coarsest.
        if (std::fabs(backLon - lon) > 1e-8 || std::fabs(backLat - lat) > 1e-8)
            tour::fail(std::string("the point did not come back: ") + example.name);
        tour::say("%-36s (%.4f, %.4f) -> (%.3f, %.3f) m -> (%.9f, %.9f)", example.name, lon, lat, x, y, backLon,
                  backLat);
    }
}
