/*
 * Walks the projection database: a geographic system is loaded by its code, a projected one by its
 * id, one longitude and latitude is projected, and the projected system is looked up again from
 * its own parameters. The load fills base and utm together; the projection is built from that pair
 * and the search is given the same pair. A result other than the expected one ends the tour.
 */
#include "examples/tour/tour.h"
#include "platform/TextConvert.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjBase.h"
#include "projections/PrjBaseAPI.h"
#include "projections/PrjCoorSys.h"
#include "projections/ProjectionFactory.h"
#include "projections/ProjectionPathUtils.h"

#include <cmath>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;

TOUR_STEP("62 database", "WGS 84 and a UTM zone loaded by identifier, a point projected")
{
    // The database opens on first use, from the data folder beside the library.
    tour::say("data folder %s", platform::WideToUtf8(ProjectionPathUtils::Path().view()).c_str());
    PrjBase* db = PrjBase::getInstance();
    tour::say("%d geographic and %d projected systems (largest ids)", db->GetMaxGeoCoorSystemID(),
              db->GetMaxProjectionSystemID());

    GeoCoorSys wgs84;
    // The code is passed as an unsigned short, so the cast keeps a value only up to 65535.
    PrjBaseAPI::LoadGeoCoorSys(&wgs84, static_cast<unsigned short>(db->getWGS84Code()));
    if (wgs84.getCoorSysType() != 118)
        tour::fail("WGS 84 did not load");
    tour::say("system %d: %s, datum %s, a = %.3f m, 1/f = %.9f", wgs84.getCoorSysType(),
              wgs84.getGeoCoorSysName().GetString(), wgs84.getDatumName().GetString(), wgs84.getEquatorialRadius(),
              wgs84.getReverseFlattening());

    // Projected system 33 is WGS 84 / UTM zone 33N; it brings its geographic system.
    GeoCoorSys base;
    PrjCoorSys utm;
    PrjBaseAPI::LoadPrjCoorSys(&base, &utm, 33);
    if (utm.getProjectionType() != 0 || base.getCoorSysType() != 118)
        tour::fail("the UTM zone did not load");
    // Parameters are read by position: 0, 2 and 3 here. The meridian of zone 33 is 6 * 33 - 183 =
    // 15 degrees.
    tour::say("projected system %d: %s, central meridian %.1f, scale %.4f, false easting %.0f %s", utm.getTelvixCode(),
              utm.getProjectionName().GetString(), utm.GetParameter(0), utm.GetParameter(2), utm.GetParameter(3),
              utm.getUnitName().GetString());

    // Vienna, St. Stephen's Cathedral.
    const double lon = 16.37255, lat = 48.20849;
    std::unique_ptr<ProjectionCommon> projection = createProjection(&base, &utm);
    // The angles go in as radians (16.37255 degrees is about 0.28576), and forward overwrites them
    // with the projected coordinates.
    LocatorZ point(lon * QVMath::DegreeRadian, lat * QVMath::DegreeRadian, 0.0);
    if (projection->forward(point) != 0)
        tour::fail("the point did not project");
    tour::say("(%.5f E, %.5f N) -> E %.2f m, N %.2f m", lon, lat, point.x / utm.getUnit(), point.y / utm.getUnit());
    // The search finds the same system from its parameters.
    if (PrjBaseAPI::FindProjectionSystemByParameters(&utm, &base) != 33)
        tour::fail("the search did not find the UTM zone");
    tour::say("found again by its parameters: system %d", PrjBaseAPI::FindProjectionSystemByParameters(&utm, &base));
}
