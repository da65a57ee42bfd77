// The database the library ships, as a fresh build finds it: its fixed ids,
// every system loading defined, every projection code present, and its
// projected systems against PROJ's definitions of the same EPSG systems.
#include "foundation/QVMath.h"
#include "tests/projections/ShippedDatabase.h"
#include "platform/TextConvert.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjBase.h"
#include "projections/PrjBaseAPI.h"
#include "projections/PrjCoorSys.h"
#include "projections/ProjectionFactory.h"
#include "projections/ProjectionPathUtils.h"
#include "tests/projections/ProjPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

class ShippedDatabase : public shipped_database::ShippedDatabaseTest {};
using shipped_database::Geo;

// The EPSG source of each row, from the generator's record of them.
std::map<std::pair<std::string, int>, std::string> Sources()
{
    std::map<std::pair<std::string, int>, std::string> sources;
    std::ifstream in(std::string(STRAKON_SOURCE_DIR) + "/data/epsg_codes.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string table, id, source;
        if (line.empty() || line[0] == '#' || !std::getline(fields, table, '\t') || !std::getline(fields, id, '\t') ||
            !std::getline(fields, source, '\t') || table == "table")
            continue;
        sources[{table, std::stoi(id)}] = source;
    }
    return sources;
}

} // namespace

TEST_F(ShippedDatabase, OpensWithItsFixedIds)
{
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->getBaseCode1(), 1);
    GeoCoorSys wgs = Geo(118);
    EXPECT_EQ(wgs.getCoorSysType(), 118);
    EXPECT_EQ(wgs.getGeoCoorSysName(), "WGS 84");
    EXPECT_EQ(wgs.getEquatorialRadius(), 6378137.0);
    EXPECT_EQ(wgs.getReverseFlattening(), 298.257223563);
    EXPECT_EQ(wgs.getUnitAngle(), 0.0174532925199433);
    EXPECT_EQ(wgs.getPrimeMeridian(), 0.0);
    EXPECT_EQ(wgs.getShiftSimpleX(), 0.0);

    // The sphere system is the one InitSphere describes.
    GeoCoorSys sphere = Geo(121), made;
    made.InitSphere();
    EXPECT_EQ(sphere.getCoorSysType(), 121);
    EXPECT_EQ(sphere.getDatumId(), 120);
    EXPECT_EQ(sphere.getSpheroidType(), 53);
    EXPECT_EQ(sphere.getEquatorialRadius(), made.getEquatorialRadius());
    EXPECT_EQ(sphere.getReverseFlattening(), 0.0);
    EXPECT_EQ(sphere.getUnitAngle(), made.getUnitAngle());
    EXPECT_TRUE(sphere.Compare(&made));
    EXPECT_TRUE(sphere.DatumCompare(&made));

    // NAD27 for the United States and for Canada (EPSG:1173 and 1172), NAD83.
    GeoCoorSys usa = Geo(66), canada = Geo(69), nad83 = Geo(76);
    EXPECT_EQ(usa.getGeoCoorSysName(), "NAD27");
    EXPECT_EQ(usa.getShiftSimpleX(), -8.0);
    EXPECT_EQ(usa.getShiftSimpleY(), 160.0);
    EXPECT_EQ(usa.getShiftSimpleZ(), 176.0);
    EXPECT_EQ(canada.getShiftSimpleX(), -10.0);
    EXPECT_EQ(canada.getShiftSimpleY(), 158.0);
    EXPECT_EQ(canada.getShiftSimpleZ(), 187.0);
    EXPECT_EQ(usa.getEquatorialRadius(), 6378206.4);
    EXPECT_EQ(nad83.getGeoCoorSysName(), "NAD83");
    EXPECT_EQ(nad83.getShiftSimpleX(), 0.0);
    EXPECT_EQ(nad83.getReverseFlattening(), 298.257222101);

    // A seven-parameter datum keeps its rotations in degrees: OSGB36
    // (EPSG:1314, position vector, 0.15" 0.247" 0.842", -20.489 ppm).
    bool found = false;
    for (const tagGeoCoorSysTable* row : db->GetGeoCoorSysTable()) {
        if (row->name != "OSGB36")
            continue;
        GeoCoorSys osgb = Geo(static_cast<unsigned short>(row->id));
        EXPECT_EQ(osgb.getShiftX(), 446.448);
        EXPECT_DOUBLE_EQ(osgb.getRotateX(), 0.15 / 3600.0);
        EXPECT_DOUBLE_EQ(osgb.getRotateZ(), 0.842 / 3600.0);
        EXPECT_EQ(osgb.getScaleAdjustment(), -20.489);
        found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(ShippedDatabase, EverySystemLoadsDefined)
{
    const int maxGeo = db->GetMaxGeoCoorSystemID(), maxPrj = db->GetMaxProjectionSystemID();
    // Ids are 16-bit for the callers, with room for the edits' next ids.
    EXPECT_LT(maxGeo, 65000);
    EXPECT_LT(maxPrj, 65000);
    size_t geoRows = 0;
    for (int id = 0; id <= maxGeo; ++id) {
        if (!db->getGeoCoorSys(id))
            continue;
        ++geoRows;
        GeoCoorSys geo = Geo(static_cast<unsigned short>(id));
        EXPECT_EQ(geo.getCoorSysType(), id) << db->getGeoCoorSys(id)->name;
        EXPECT_GT(geo.getEquatorialRadius(), 6.3e6);
        EXPECT_GT(geo.getUnitAngle(), 0.0);
    }
    EXPECT_GT(geoRows, 300u);

    std::set<int> codes;
    std::set<int> ids;
    for (int id = 0; id <= maxPrj; ++id) {
        if (!db->getPrjCoorSys(id))
            continue;
        EXPECT_TRUE(ids.insert(id).second);
        GeoCoorSys geo;
        PrjCoorSys prj;
        PrjBaseAPI::LoadPrjCoorSys(&geo, &prj, static_cast<unsigned short>(id));
        ASSERT_NE(prj.getProjectionType(), -1) << prj.getProjectionName();
        EXPECT_TRUE(isProjectionCode(prj.getProjectionType()));
        EXPECT_EQ(prj.getParameterCount(), PrjBaseAPI::LoadParametersCount(prj.getProjectionType()));
        EXPECT_GT(prj.getUnit(), 0.0);
        const int32_t code = prj.getProjectionType();
        codes.insert(code);
        // Each makes its own projection (an unknown code would reset it).
        std::unique_ptr<ProjectionCommon> projection = createProjection(&geo, &prj);
        EXPECT_EQ(prj.getProjectionType(), code);
    }
    for (int code = 0; code <= 28; ++code)
        EXPECT_EQ(codes.count(code), 1u) << "no projected system of code " << code;

    // The WGS 84 UTM zones, north and south.
    std::unique_ptr<std::vector<CStringA>> folders(db->GetProjectionSystemOrderedPathes());
    EXPECT_NE(std::find(folders->begin(), folders->end(), CStringA("UTM\\WGS 84\\Northern hemisphere")),
              folders->end());
    int north = 0, south = 0;
    for (const tagPrjCoorSysTable* row : db->GetPrjCoorSysTable()) {
        if (row->path == "UTM\\WGS 84\\Northern hemisphere") {
            ++north;
            EXPECT_EQ(row->parameters[4], 0.0);
        } else if (row->path == "UTM\\WGS 84\\Southern hemisphere") {
            ++south;
            EXPECT_EQ(row->parameters[4], 10000000.0);
        }
    }
    EXPECT_EQ(north, 60);
    EXPECT_EQ(south, 60);
}

TEST_F(ShippedDatabase, UtmZoneByIdentifier)
{
    GeoCoorSys geo;
    PrjCoorSys prj;
    PrjBaseAPI::LoadPrjCoorSys(&geo, &prj, 33); // WGS 84 / UTM zone 33N
    EXPECT_EQ(prj.getProjectionName(), "WGS 84 / UTM zone 33N");
    EXPECT_EQ(prj.getProjectionType(), 0);
    ASSERT_EQ(prj.getParameterCount(), 5);
    EXPECT_EQ(prj.GetParameter(0), 15.0);
    EXPECT_EQ(prj.GetParameter(1), 0.0);
    EXPECT_EQ(prj.GetParameter(2), 0.9996);
    EXPECT_EQ(prj.GetParameter(3), 500000.0);
    EXPECT_EQ(prj.GetParameter(4), 0.0);
    EXPECT_EQ(prj.getUnit(), 1.0);
    EXPECT_EQ(geo.getCoorSysType(), 118);
    EXPECT_EQ(PrjBaseAPI::FindProjectionSystemByParameters(&prj, &geo), 33);
}

#ifdef STRAKON_HAVE_PROJ
namespace {

// An EPSG object of PROJ's database, by code ("EPSG:4326") or, for a
// transformation, by its URN.
PJ* EpsgObject(PJ_CONTEXT* ctx, const std::string& code, bool operation)
{
    if (!operation)
        return proj_create(ctx, code.c_str());
    return proj_create(ctx, ("urn:ogc:def:coordinateOperation:EPSG::" + code.substr(5)).c_str());
}

} // namespace

// Every geographic system loads with the ellipsoid, prime meridian and
// angular unit PROJ gives its EPSG system, and every datum with the shifts of
// the EPSG transformations its row names, as PROJ reads them (translations in
// metres, rotations in the position-vector convention, in arc-seconds, scale
// in parts per million): the generator's reading of the dataset checked by
// another one.
TEST_F(ShippedDatabase, GeographicSystemsAndDatumShiftsAgreeWithProj)
{
    auto sources = Sources();
    PJ_CONTEXT* ctx = proj_context_create();
    proj_log_level(ctx, PJ_LOG_NONE);
    int systems = 0, shifts = 0;
    for (const tagGeoCoorSysTable* row : db->GetGeoCoorSysTable()) {
        const std::string code = sources.at({"gcs", row->id});
        SCOPED_TRACE(code + " " + row->name.view().data());
        GeoCoorSys geo = Geo(static_cast<unsigned short>(row->id));
        ASSERT_EQ(geo.getCoorSysType(), row->id);
        PJ* crs = EpsgObject(ctx, code, false);
        ASSERT_NE(crs, nullptr);
        PJ* ellipsoid = proj_get_ellipsoid(ctx, crs);
        double a = 0, b = 0, invF = 0;
        int computed = 0;
        ASSERT_TRUE(proj_ellipsoid_get_parameters(ctx, ellipsoid, &a, &b, &computed, &invF));
        EXPECT_NEAR(geo.getEquatorialRadius(), a, 1e-9);
        if (a == b)
            EXPECT_EQ(geo.getReverseFlattening(), 0.0);
        else
            EXPECT_NEAR(geo.getReverseFlattening(), invF, 1e-9);
        PJ* meridian = proj_get_prime_meridian(ctx, crs);
        double longitude = 0, toRadians = 0;
        ASSERT_TRUE(proj_prime_meridian_get_parameters(ctx, meridian, &longitude, &toRadians, nullptr));
        EXPECT_NEAR(geo.getPrimeMeridian() * QVMath::DegreeRadian, longitude * toRadians, 1e-12);
        PJ* cs = proj_crs_get_coordinate_system(ctx, crs);
        double axisToRadians = 0;
        ASSERT_TRUE(proj_cs_get_axis_info(ctx, cs, 0, nullptr, nullptr, nullptr, &axisToRadians, nullptr, nullptr,
                                          nullptr));
        EXPECT_NEAR(geo.getUnitAngle(), axisToRadians, 1e-15);
        proj_destroy(cs);
        proj_destroy(meridian);
        proj_destroy(ellipsoid);
        proj_destroy(crs);
        ++systems;

        // The shifts of the datum: its three-parameter transformation and its
        // seven-parameter one ("EPSG:a+EPSG:b"), or one that serves as both.
        std::string source = sources.at({"transformation", row->datum});
        if (source.rfind("EPSG:", 0) != 0) {
            EXPECT_EQ(geo.getShiftSimpleX(), 0.0);
            EXPECT_EQ(geo.getScaleAdjustment(), 0.0);
            continue;
        }
        const size_t plus = source.find('+');
        const std::string simpleCode = source.substr(0, plus);
        const std::string sevenCode = plus == std::string::npos ? simpleCode : source.substr(plus + 1);
        double simple[7], seven[7];
        for (auto [operation, values] : {std::pair{simpleCode, simple}, std::pair{sevenCode, seven}}) {
            PJ* op = EpsgObject(ctx, operation, true);
            ASSERT_NE(op, nullptr) << operation;
            ASSERT_TRUE(proj_coordoperation_get_towgs84_values(ctx, op, values, 7, false)) << operation;
            proj_destroy(op);
        }
        EXPECT_NEAR(geo.getShiftSimpleX(), simple[0], 1e-9);
        EXPECT_NEAR(geo.getShiftSimpleY(), simple[1], 1e-9);
        EXPECT_NEAR(geo.getShiftSimpleZ(), simple[2], 1e-9);
        EXPECT_NEAR(geo.getShiftX(), seven[0], 1e-9);
        EXPECT_NEAR(geo.getShiftY(), seven[1], 1e-9);
        EXPECT_NEAR(geo.getShiftZ(), seven[2], 1e-9);
        EXPECT_NEAR(geo.getRotateX() * 3600.0, seven[3], 1e-9);
        EXPECT_NEAR(geo.getRotateY() * 3600.0, seven[4], 1e-9);
        EXPECT_NEAR(geo.getRotateZ() * 3600.0, seven[5], 1e-9);
        EXPECT_NEAR(geo.getScaleAdjustment(), seven[6], 1e-9);
        ++shifts;
    }
    proj_context_destroy(ctx);
    EXPECT_GT(systems, 300);
    EXPECT_GT(shifts, 300);
}

// Every projected system taken from EPSG, with a projection computed on the
// ellipsoid here, projects the centre of its area of use where PROJ's
// definition of the same EPSG system puts it.
TEST_F(ShippedDatabase, ProjectedSystemsAgreeWithProjsEpsgDefinitions)
{
    const std::set<int> ellipsoidal = {0, 1, 15, 16, 19, 21, 22, 28};
    auto sources = Sources();
    int checked = 0;
    for (const tagPrjCoorSysTable* row : db->GetPrjCoorSysTable()) {
        auto pcs = sources.find({"pcs", row->id});
        auto gcs = sources.find({"gcs", row->gcs});
        ASSERT_NE(pcs, sources.end());
        ASSERT_NE(gcs, sources.end());
        if (pcs->second.rfind("EPSG:", 0) != 0)
            continue;
        GeoCoorSys geo;
        PrjCoorSys prj;
        PrjBaseAPI::LoadPrjCoorSys(&geo, &prj, static_cast<unsigned short>(row->id));
        if (!ellipsoidal.count(prj.getProjectionType()))
            continue;
        projection_test::Peer peer(gcs->second);
        PJ* target = proj_create(peer.ctx, pcs->second.c_str());
        ASSERT_NE(target, nullptr) << pcs->second;
        double west, south, east, north;
        ASSERT_TRUE(proj_get_area_of_use(peer.ctx, target, &west, &south, &east, &north, nullptr));
        double lon = west <= east ? (west + east) / 2 : (west + east + 360.0) / 2;
        if (lon > 180.0)
            lon -= 360.0;
        double lat = (south + north) / 2;
        if (prj.getProjectionType() == 21)
            lat = north > 0 ? 80.0 : -80.0; // a polar grid's area reaches the pole
        PJ* op = proj_create_crs_to_crs_from_pj(peer.ctx, peer.pj, target, nullptr, nullptr);
        PJ* normal = proj_normalize_for_visualization(peer.ctx, op);
        PJ_COORD c = proj_trans(normal, PJ_FWD, proj_coord(lon, lat, 0, 0));
        proj_destroy(normal);
        proj_destroy(op);
        proj_destroy(target);

        std::unique_ptr<ProjectionCommon> projection = createProjection(&geo, &prj);
        LocatorZ p((lon - geo.getPrimeMeridian()) * QVMath::DegreeRadian, lat * QVMath::DegreeRadian, 0.0);
        ASSERT_EQ(projection->forward(p), 0) << prj.getProjectionName();
        const double x = p.x / prj.getUnit(), y = p.y / prj.getUnit();
        EXPECT_NEAR(x, c.xy.x, 0.005) << prj.getProjectionName() << " at " << lon << ", " << lat;
        EXPECT_NEAR(y, c.xy.y, 0.005) << prj.getProjectionName() << " at " << lon << ", " << lat;
        ++checked;
    }
    EXPECT_GT(checked, 140);
}
#endif
