/*
 * Runs a Mollweide and a polar stereographic point forward and back, then projects a point the
 * polar map cannot hold. The round trips demand status 0 from both calls, while the last case
 * demands status 2 and still uses the coordinates it gets. All three share one ellipsoid and take
 * angles in radians.
 */
#include "examples/tour/tour.h"
#include "projections/ProjectionFactory.h"

#include <cmath>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;

TOUR_STEP("61 world and polar projections", "a Mollweide and a polar stereographic point, there and back")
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
        std::initializer_list<double> parameters;
        // Each example has its own point, chosen to suit its map. Longyearbyen lies 15.6356 + 45 =
        // 60.6356 degrees east of the meridian that runs down the polar map.
        double lon, lat; // degrees
    };
    const Example examples[] = {
        // The world map on the sphere of the equatorial radius; Tokyo.
        {"Mollweide, central meridian 0", 18, {0.0, 0.0, 0.0}, 139.6917, 35.6895},
        // The sea-ice grid of the north: true scale at 70 N, 45 W down the map; Longyearbyen.
        {"polar stereographic, true scale 70N", 21, {-45.0, 70.0, 0.0, 0.0}, 15.6356, 78.2232},
    };
    for (const Example& example : examples) {
        PrjCoorSys prj;
        prj.putProjectionName(example.name);
        prj.putProjectionType(example.code);
        prj.putUnit(1.0);
        for (double v : example.parameters)
            prj.AddParameter(v);
        std::unique_ptr<ProjectionCommon> projection = createProjection(&wgs84, &prj);
        LocatorZ point(example.lon * QVMath::DegreeRadian, example.lat * QVMath::DegreeRadian, 0.0);
        if (projection->forward(point) != 0)
            tour::fail(std::string("forward failed: ") + example.name);
        // Kept for the report, since inverse replaces the metres in point.
        const double x = point.x, y = point.y;
        if (projection->inverse(point) != 0)
            tour::fail(std::string("inverse failed: ") + example.name);
        const double lon = point.x * QVMath::RadianDegree, lat = point.y * QVMath::RadianDegree;
        // A billionth of a degree is about 0.1 mm on the ground. The plain difference does not
        // wrap, so a point at 180 degrees that came back as -180 would fail.
        if (std::fabs(lon - example.lon) > 1e-9 || std::fabs(lat - example.lat) > 1e-9)
            tour::fail(std::string("the point did not come back: ") + example.name);
        tour::say("%-38s (%.4f, %.4f) -> (%.3f, %.3f) m -> (%.9f, %.9f)", example.name, example.lon, example.lat, x,
                  y, lon, lat);
    }
    // A point beyond the map's edge is clamped onto it and says so.
    PrjCoorSys polar;
    polar.putProjectionType(21);
    polar.putUnit(1.0);
    for (double v : {-45.0, 70.0, 0.0, 0.0})
        polar.AddParameter(v);
    LocatorZ south(0.0, -30.0 * QVMath::DegreeRadian, 0.0);
    // The projection is a temporary that dies at the end of this statement; the clamped result
    // stays in south. Status 2 is thus not a failure without output.
    int status = createProjection(&wgs84, &polar)->forward(south);
    if (status != 2)
        tour::fail("a southern point on the northern polar map was not clamped");
    tour::say("30S on the northern polar map: status %d, drawn on the equator's circle at (%.3f, %.3f) m", status,
              south.x, south.y);
}
