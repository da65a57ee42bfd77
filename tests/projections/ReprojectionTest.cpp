// The reprojection engine on the shipped database: whole pipelines against
// PROJ (a UTM zone, the abridged Molodensky shift, an NTv2 grid against
// hgridshift), the compatibility flags, special points, the extents of
// boxes and rasters, copies, and a round trip through every projected
// system the library ships.
#include "tests/projections/DatabaseTestSupport.h"
#include "tests/projections/NTv2Grid.h"
#include "tests/projections/ProjPeer.h"
#include "tests/projections/ShippedDatabase.h"

#include "foundation/QVMath.h"
#include "platform/SystemException.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjBase.h"
#include "projections/PrjBaseAPI.h"
#include "projections/PrjCoorSys.h"
#include "projections/ProjectionPathUtils.h"
#include "projections/ReprojectionPoints.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

constexpr auto Shift = ReprojectionPoints::DatumShift;
constexpr auto NoShift = ReprojectionPoints::NoDatumShift;
constexpr int kWgs84 = 118, kNad27 = 66, kNad83 = 76;
constexpr int kUtm33 = 33, kNad27Utm17 = 134;

class Reprojection : public shipped_database::ShippedDatabaseTest {};
using shipped_database::Geo;

// A database of the test's own, in a data folder of its own.
class ReprojectionDatabase : public database_test::DatabaseTest {};

using shipped_database::Pcs;
using shipped_database::Projected;

PrjCoorSys Prj(int32_t code, std::initializer_list<double> parameters, double unit = 1.0)
{
    PrjCoorSys prj;
    prj.putProjectionName("test projection");
    prj.putProjectionType(code);
    prj.putUnit(unit);
    for (double p : parameters)
        prj.AddParameter(p);
    return prj;
}

LocatorZ Converted(ReprojectionPoints& converter, double x, double y, double z = 0.0, int expected = 0)
{
    LocatorZ p(x, y, z);
    EXPECT_EQ(converter.Convert(p), expected) << x << ", " << y;
    return p;
}

} // namespace

TEST_F(Reprojection, EmptyAndUndefinedConvertersConvertNothing)
{
    ReprojectionPoints empty;
    LocatorZ p(1.0, 2.0, 3.0);
    EXPECT_EQ(empty.Convert(p), 1);
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.z, 3.0);
    QXBox box(0, 0, 1, 1, 0, 0);
    EXPECT_EQ(empty.ConvertExtent(box), 1);
    EXPECT_EQ(empty.getSpecialPointsCount(), 0);

    GeoCoorSys wgs = Geo(kWgs84), undefined;
    ReprojectionPoints converter;
    EXPECT_EQ(converter.Init(nullptr, nullptr, &wgs, nullptr, Shift), 2);
    EXPECT_EQ(converter.Init(&wgs, nullptr, nullptr, nullptr, Shift), 4);
    EXPECT_EQ(converter.Init(nullptr, nullptr, nullptr, nullptr, Shift), 6);
    EXPECT_EQ(converter.Convert(p), 1);
    // An undefined geographic system: built, but every point fails unchanged.
    EXPECT_EQ(converter.Init(&undefined, nullptr, &wgs, nullptr, Shift), 2);
    EXPECT_EQ(converter.Convert(p), 1);
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.z, 3.0);
    // Cleared, or set up again without a system, nothing of before is left.
    PrjCoorSys laea = Prj(14, {10, 52, 0, 0});
    EXPECT_EQ(converter.Init(&wgs, nullptr, &wgs, &laea, Shift), 0);
    EXPECT_EQ(converter.getSpecialPointsCount(), 1);
    converter.Clear();
    EXPECT_EQ(converter.getSpecialPointsCount(), 0);
    EXPECT_EQ(converter.Convert(p), 1);
    converter.Init(&wgs, nullptr, &wgs, &laea, Shift);
    EXPECT_EQ(converter.Init(&wgs, nullptr, nullptr, &laea, Shift), 4);
    EXPECT_EQ(converter.getSpecialPointsCount(), 0);
    EXPECT_EQ(converter.ConvertExtent(box), 1);
}

TEST_F(Reprojection, CompatibilityFlags)
{
    GeoCoorSys wgs = Geo(kWgs84);
    Projected utm = Pcs(kUtm33);
    using R = ReprojectionPoints;
    EXPECT_EQ(R::Compatibility(nullptr, nullptr, nullptr, nullptr), 7u);
    EXPECT_EQ(R::Compatibility(&wgs, nullptr, &wgs, nullptr), 1u);
    EXPECT_EQ(R::Compatibility(&wgs, nullptr, &utm.geo, &utm.prj), 0u);
    EXPECT_EQ(R::Compatibility(&utm.geo, &utm.prj, &wgs, &utm.prj), 1u);
    EXPECT_EQ(R::Compatibility(&wgs, nullptr, nullptr, nullptr), 4u);

    struct Case {
        PrjCoorSys prj;
        uint32_t asTarget;
    };
    const Case cases[] = {
        {Prj(0, {15, 0, 0.5, 500000, 0}), 16},         // a scale factor below 0.9
        {Prj(19, {15, 45, 30, 0.8, 0, 0}), 16},        // the same for the oblique Mercator
        {Prj(1, {0, 0, 30, -30, 0, 0}), 16},           // standard parallels symmetric about the equator
        {Prj(6, {0, 0, 30, -30 + 1e-6, 0, 0}), 16},    // within 1e-5 of it
        {Prj(0, {15, 0, 0.9996, 500000, 0}, 0.0), 16}, // no unit
        {Prj(77, {15, 0}), 16},                        // a code the database does not know
        {Prj(1, {0, 0, 30, 60, 0, 0}), 0},
    };
    for (const Case& c : cases) {
        PrjCoorSys prj = c.prj;
        EXPECT_EQ(R::Compatibility(&wgs, nullptr, &wgs, &prj), c.asTarget) << prj.getProjectionType();
        EXPECT_EQ(R::Compatibility(&wgs, &prj, &wgs, nullptr), c.asTarget / 2) << prj.getProjectionType();
    }
    EXPECT_FALSE(R::ParametersFault(nullptr));

    // Building with the unknown code resets the caller's descriptor: that
    // side converts as geographic.
    PrjCoorSys unknown = Prj(77, {15, 0});
    ReprojectionPoints converter(&wgs, nullptr, &wgs, &unknown, Shift);
    EXPECT_EQ(unknown.getProjectionType(), -1);
    LocatorZ p = Converted(converter, 15.0, 52.0);
    EXPECT_NEAR(p.x, 15.0, 1e-12);
    EXPECT_NEAR(p.y, 52.0, 1e-12);
    EXPECT_EQ(converter.Init(&wgs, nullptr, &wgs, &unknown, Shift), 1);
}

TEST_F(Reprojection, NamesOfSystems)
{
    GeoCoorSys wgs = Geo(kWgs84), undefined;
    Projected utm = Pcs(kUtm33);
    PrjCoorSys geographic;
    EXPECT_EQ(ReprojectionPoints::GetCoorSysName(nullptr, &utm.prj), "Undefined");
    EXPECT_EQ(ReprojectionPoints::GetCoorSysName(&undefined, &utm.prj), "Undefined");
    EXPECT_EQ(ReprojectionPoints::GetCoorSysName(&wgs, nullptr), "Geographic");
    EXPECT_EQ(ReprojectionPoints::GetCoorSysName(&wgs, &geographic), "Geographic");
    EXPECT_EQ(ReprojectionPoints::GetCoorSysName(&wgs, &utm.prj), "WGS 84 / UTM zone 33N");
}

TEST_F(Reprojection, OneSystemToItselfLeavesPointsAlone)
{
    GeoCoorSys wgs = Geo(kWgs84);
    ReprojectionPoints converter(&wgs, nullptr, &wgs, nullptr, Shift);
    for (auto [x, y] : {std::pair{15.0, 52.0}, {-179.5, -89.0}, {0.0, 0.0}, {120.25, 33.3}}) {
        LocatorZ p = Converted(converter, x, y, 7.0);
        EXPECT_NEAR(p.x, x, 1e-12);
        EXPECT_NEAR(p.y, y, 1e-12);
        EXPECT_EQ(p.z, 7.0);
    }
}

TEST_F(Reprojection, Wgs84ToUtm33AgreesWithProj)
{
    GeoCoorSys wgs = Geo(kWgs84);
    Projected utm = Pcs(kUtm33);
    ReprojectionPoints forward(&wgs, nullptr, &utm.geo, &utm.prj, Shift);
    ReprojectionPoints back(&utm.geo, &utm.prj, &wgs, nullptr, Shift);
    LocatorZ centre = Converted(forward, 15.0, 52.0, 100.0);
    EXPECT_NEAR(centre.x, 500000.0, 1e-6);
    EXPECT_EQ(centre.z, 100.0);
#ifdef STRAKON_HAVE_PROJ
    projection_test::Peer peer("+proj=utm +zone=33 +ellps=WGS84");
    ASSERT_NE(peer.pj, nullptr);
    for (double lon = 12.0; lon <= 18.0; lon += 0.75)
        for (double lat = 0.5; lat <= 84.0; lat += 7.5) {
            LocatorZ p = Converted(forward, lon, lat);
            PJ_COORD c = proj_trans(peer.pj, PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
            // The series of the Transverse Mercator hold to a millimetre here.
            EXPECT_NEAR(p.x, c.xy.x, 1e-3) << lon << ", " << lat;
            EXPECT_NEAR(p.y, c.xy.y, 1e-3) << lon << ", " << lat;
            // The inverse series and the forward ones meet within 2 mm.
            LocatorZ q = Converted(back, p.x, p.y);
            EXPECT_NEAR(q.x, lon, 2e-8);
            EXPECT_NEAR(q.y, lat, 2e-8);
        }
#endif
}

#ifdef STRAKON_HAVE_PROJ
using projection_test::MolodenskyDefinition;

TEST_F(Reprojection, Nad27ToWgs84ByAbridgedMolodenskyAgreesWithProj)
{
    GeoCoorSys nad27 = Geo(kNad27), wgs = Geo(kWgs84);
    ReprojectionPoints converter(&nad27, nullptr, &wgs, nullptr, Shift);
    projection_test::Peer peer(MolodenskyDefinition(nad27, wgs));
    ASSERT_NE(peer.pj, nullptr);
    int compared = 0;
    for (double lon = -160.0; lon <= -50.0; lon += 9.5)
        for (double lat = 10.0; lat <= 85.0; lat += 6.25) {
            LocatorZ p = Converted(converter, lon, lat, 12.0);
            PJ_COORD c = proj_trans(peer.pj, PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
            EXPECT_NEAR(p.x, proj_todeg(c.lpz.lam), 1e-12) << lon << ", " << lat;
            EXPECT_NEAR(p.y, proj_todeg(c.lpz.phi), 1e-12) << lon << ", " << lat;
            EXPECT_EQ(p.z, 12.0); // the shift leaves heights alone
            ++compared;
        }
    EXPECT_GT(compared, 100);
    // A shift of about 200 m.
    LocatorZ p = Converted(converter, -100.0, 40.0);
    EXPECT_GT(std::hypot((p.x + 100.0) * 85000.0, (p.y - 40.0) * 111000.0), 20.0);

    // The poles are not shifted; without the datum shift nothing is.
    LocatorZ pole = Converted(converter, -100.0, 90.0);
    EXPECT_NEAR(pole.x, -100.0, 1e-12);
    EXPECT_NEAR(pole.y, 90.0, 1e-12);
    ReprojectionPoints plain(&nad27, nullptr, &wgs, nullptr, NoShift);
    LocatorZ q = Converted(plain, -100.0, 40.0);
    EXPECT_NEAR(q.x, -100.0, 1e-12);
    EXPECT_NEAR(q.y, 40.0, 1e-12);
}

// WGS 84 to NAD 1927 / UTM zone 17N, a Molodensky shift on the way, and
// back, as PROJ's pipeline of the same steps does it.
TEST_F(Reprojection, WholePipelineThroughTheDatumShiftAgreesWithProj)
{
    GeoCoorSys wgs = Geo(kWgs84);
    Projected utm = Pcs(kNad27Utm17);
    ASSERT_EQ(utm.geo.getCoorSysType(), kNad27);
    ReprojectionPoints forward(&wgs, nullptr, &utm.geo, &utm.prj, Shift);
    ReprojectionPoints back(&utm.geo, &utm.prj, &wgs, nullptr, Shift);
    const std::string there = "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step " +
                              MolodenskyDefinition(wgs, utm.geo) +
                              " +step +proj=tmerc +approx +lon_0=-81 +k_0=0.9996 +x_0=500000 +ellps=clrk66";
    const std::string home = "+proj=pipeline +step +inv +proj=tmerc +approx +lon_0=-81 +k_0=0.9996 +x_0=500000 "
                             "+ellps=clrk66 +step " +
                             MolodenskyDefinition(utm.geo, wgs) + " +step +proj=unitconvert +xy_in=rad +xy_out=deg";
    projection_test::Peer peerThere(there), peerHome(home);
    ASSERT_NE(peerThere.pj, nullptr);
    ASSERT_NE(peerHome.pj, nullptr);
    for (double lon = -83.5; lon <= -78.5; lon += 0.5)
        for (double lat = 25.0; lat <= 80.0; lat += 5.5) {
            LocatorZ p = Converted(forward, lon, lat);
            PJ_COORD c = proj_trans(peerThere.pj, PJ_FWD, proj_coord(lon, lat, 0, 0));
            EXPECT_NEAR(p.x, c.xy.x, 2e-3) << lon << ", " << lat;
            EXPECT_NEAR(p.y, c.xy.y, 2e-3) << lon << ", " << lat;
            LocatorZ q = Converted(back, p.x, p.y);
            PJ_COORD d = proj_trans(peerHome.pj, PJ_FWD, proj_coord(p.x, p.y, 0, 0));
            // Within the millimetre of the series, in degrees.
            EXPECT_NEAR(q.x, d.lp.lam, 3e-8) << lon << ", " << lat;
            EXPECT_NEAR(q.y, d.lp.phi, 3e-8) << lon << ", " << lat;
            // Back within the second-order terms of the shift (millimetres).
            EXPECT_NEAR(q.x, lon, 1e-6);
            EXPECT_NEAR(q.y, lat, 1e-6);
        }
}
#endif

namespace {

// A smooth grid over 30..40 N, 100..110 W in 15-minute steps, its shifts in
// seconds: latitude 0.2 to 0.6, longitude -2 to -1 (positive west).
ntv2_test::Grid SmoothGrid()
{
    ntv2_test::SubGrid g{"USA", "NONE", 30.0 * 3600, 40.0 * 3600, 100.0 * 3600, 110.0 * 3600, 900.0, 900.0, {}, {}};
    const int rows = 41, columns = 41;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k)
            g.nodes.push_back({float(0.2 + 0.01 * r + 0.002 * k * std::sin(r * 0.3)),
                               float(-2.0 + 0.025 * k - 0.004 * r * std::cos(k * 0.2)), 0.0f, 0.0f});
    ntv2_test::Grid grid;
    grid.grids = {g};
    return grid;
}

} // namespace

// The NTv2 grid of a pair replaces the Molodensky shift; a clone of a
// geographic system finds it too, and without the datum shift nothing is
// shifted.
TEST_F(ReprojectionDatabase, ShiftsThroughTheNTv2GridOfThePair)
{
    database_test::Pack(database_test::ShippedTables(), DatabaseFile());
    const ntv2_test::Grid smooth = SmoothGrid();
    std::vector<uint8_t> bytes = smooth.Bytes();
    const std::string gridFile = data_.file("27USA_83.tpc");
    testing_support::WriteBytes(gridFile, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    ASSERT_NE(PrjBase::getInstance()->getTransformNADContainer(), nullptr);
    GeoCoorSys nad27 = Geo(kNad27), nad83 = Geo(kNad83);
    ReprojectionPoints forward(&nad27, nullptr, &nad83, nullptr, Shift);
    ReprojectionPoints backward(&nad83, nullptr, &nad27, nullptr, Shift);

    // On a node the shift is the node's: row 8, column 4 is 32 N, 101 W.
    LocatorZ node = Converted(forward, -101.0, 32.0);
    const auto& n = smooth.grids[0].nodes[8 * 41 + 4];
    EXPECT_NEAR(node.y, 32.0 + n[0] / 3600.0, 1e-12);
    EXPECT_NEAR(node.x, -101.0 - n[1] / 3600.0, 1e-12);
    // Outside the grid nothing is shifted.
    LocatorZ outside = Converted(forward, -90.0, 35.0);
    EXPECT_NEAR(outside.x, -90.0, 1e-12);
    EXPECT_NEAR(outside.y, 35.0, 1e-12);

    // The clones a collection keeps still find the grid.
    std::unique_ptr<GeoCoorSys> from(nad27.GetClone(nullptr)), to(nad83.GetClone(nullptr));
    ReprojectionPoints cloned(from.get(), nullptr, to.get(), nullptr, Shift);
    LocatorZ same = Converted(cloned, -101.0, 32.0);
    EXPECT_EQ(same.x, node.x);
    EXPECT_EQ(same.y, node.y);
    // Without the datum shift neither the grid nor the formula applies.
    ReprojectionPoints plain(&nad27, nullptr, &nad83, nullptr, NoShift);
    LocatorZ unshifted = Converted(plain, -101.0, 32.0);
    EXPECT_NEAR(unshifted.x, -101.0, 1e-12);
    EXPECT_NEAR(unshifted.y, 32.0, 1e-12);

#ifdef STRAKON_HAVE_PROJ
    projection_test::Peer peer("+proj=hgridshift +grids=" + gridFile);
    ASSERT_NE(peer.pj, nullptr);
    int compared = 0;
    for (double lon = -109.9; lon < -100.0; lon += 0.37)
        for (double lat = 30.1; lat < 40.0; lat += 0.41) {
            LocatorZ p = Converted(forward, lon, lat);
            PJ_COORD c = proj_trans(peer.pj, PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
            ASSERT_NE(c.lp.lam, HUGE_VAL);
            // PROJ interpolates the single-precision nodes in radians: 10 um.
            EXPECT_NEAR(p.x, proj_todeg(c.lp.lam), 1e-10) << lon << ", " << lat;
            EXPECT_NEAR(p.y, proj_todeg(c.lp.phi), 1e-10) << lon << ", " << lat;
            // Back in one step, with the shift where the point lies now,
            // where PROJ iterates: the grid's gradient (up to 0.25" per
            // degree here) times the 2" shift, some 5 mm.
            LocatorZ q = Converted(backward, p.x, p.y);
            PJ_COORD d = proj_trans(peer.pj, PJ_INV, proj_coord(proj_torad(p.x), proj_torad(p.y), 0, 0));
            EXPECT_NEAR(q.x, proj_todeg(d.lp.lam), 5e-8) << lon << ", " << lat;
            EXPECT_NEAR(q.y, proj_todeg(d.lp.phi), 5e-8) << lon << ", " << lat;
            ++compared;
        }
    EXPECT_GT(compared, 500);
#endif
}

// Without the database a converter cannot be built: the database's own
// exception, and nothing left behind (the sanitizers watch the memory).
TEST_F(ReprojectionDatabase, WithoutTheDatabaseBuildingRaisesItsException)
{
    GeoCoorSys a, b;
    a.putCoorSysType(118);
    b.putCoorSysType(66);
    PrjCoorSys utm = Prj(0, {15, 0, 0.9996, 500000, 0});
    try {
        ReprojectionPoints converter(&a, nullptr, &b, &utm, Shift);
        ADD_FAILURE() << "no exception";
    } catch (const System::Exception& e) {
        EXPECT_EQ(platform::WideToUtf8(e.Message()), "File " + DatabaseFile() + " cannot be opened");
    }
    ReprojectionPoints converter;
    EXPECT_THROW(converter.Init(&a, nullptr, &b, nullptr, NoShift), System::Exception);
    // Once the file is there, the next converter opens it.
    database_test::Pack(database_test::ShippedTables(), DatabaseFile());
    a = Geo(kWgs84);
    b = Geo(kWgs84);
    ReprojectionPoints working(&a, nullptr, &b, &utm, Shift);
    EXPECT_NEAR(Converted(working, 15.0, 52.0).x, 500000.0, 1e-6);
    PrjBase::ResetForTests(CStringW(L"/no/such/folder"));
    EXPECT_THROW(ReprojectionPoints(&a, nullptr, &b, nullptr, Shift), System::Exception);
}

TEST_F(Reprojection, OverloadsKeepWhatTheyDoNotConvert)
{
    GeoCoorSys wgs = Geo(kWgs84);
    // UTM 33N in feet: z goes into feet with x and y.
    PrjCoorSys feet = Prj(0, {15, 0, 0.9996, 500000 / 0.3048, 0}, 0.3048);
    ReprojectionPoints converter(&wgs, nullptr, &wgs, &feet, NoShift);
    LocatorZ z = Converted(converter, 15.0, 52.0, 30.48);
    EXPECT_NEAR(z.x, 500000 / 0.3048, 1e-6);
    EXPECT_NEAR(z.z, 100.0, 1e-12);
    Locator plane(15.0, 52.0);
    EXPECT_EQ(converter.Convert(plane), 0);
    EXPECT_EQ(plane.x, z.x);
    EXPECT_EQ(plane.y, z.y);
    LocatorZA za(15.0, 52.0, 30.48f, 7.5f);
    EXPECT_EQ(converter.Convert(za), 0);
    EXPECT_EQ(za.x, z.x);
    EXPECT_FLOAT_EQ(za.z, 100.0f);
    EXPECT_EQ(za.a, 7.5f);
    // A failing projection (no number) answers failure with z restored.
    LocatorZ bad(std::nan(""), 52.0, 5.0);
    EXPECT_EQ(converter.Convert(bad), 1);
    EXPECT_EQ(bad.z, 5.0);
    // Beyond 70 degrees from the central meridian the forward clamps.
    Converted(converter, 15.0 + 80.0, 10.0, 0.0, 2);
}

TEST_F(Reprojection, CopiesAreIndependentOfTheOriginalAndOfTheDescriptors)
{
    auto original = std::make_unique<ReprojectionPoints>();
    {
        GeoCoorSys wgs = Geo(kWgs84);
        Projected utm = Pcs(kNad27Utm17);
        original->Init(&wgs, nullptr, &utm.geo, &utm.prj, Shift);
    } // the descriptors go away: the converter keeps copies
    const LocatorZ expected = Converted(*original, -81.5, 40.0);
    ReprojectionPoints copy(*original);
    ReprojectionPoints assigned;
    assigned = *original;
    assigned = assigned;
    original.reset();
    for (ReprojectionPoints* c : {&copy, &assigned}) {
        LocatorZ p = Converted(*c, -81.5, 40.0);
        EXPECT_EQ(p.x, expected.x);
        EXPECT_EQ(p.y, expected.y);
    }
    // Assigning an empty converter empties it.
    copy = ReprojectionPoints();
    LocatorZ p(1, 2, 3);
    EXPECT_EQ(copy.Convert(p), 1);
}

TEST_F(Reprojection, SpecialPointsOfTheTarget)
{
    GeoCoorSys wgs = Geo(kWgs84);
    struct Case {
        PrjCoorSys target;
        int32_t count;
        LocatorZ first, second;
    };
    const Case cases[] = {
        {Prj(14, {10, 52, 4321000, 3210000}), 1, {-170, -52, 0}, {}},
        {Prj(2, {170, 90, 0, 0}), 1, {-10, -90, 0}, {}},
        {Prj(13, {}), 2, {20, -90, 0}, {20, 90, 0}},
        {Prj(0, {15, 0, 0.9996, 500000, 0}), 0, {}, {}},
    };
    for (const Case& c : cases) {
        PrjCoorSys target = c.target;
        ReprojectionPoints converter(&wgs, nullptr, &wgs, &target, Shift);
        ASSERT_EQ(converter.getSpecialPointsCount(), c.count) << target.getProjectionType();
        if (c.count == 0)
            continue;
        EXPECT_NEAR(converter.getFirstSpecialPoint().x, c.first.x, 1e-12);
        EXPECT_NEAR(converter.getFirstSpecialPoint().y, c.first.y, 1e-12);
        EXPECT_EQ(converter.getFirstSpecialPoint().z, 0.0);
        EXPECT_NEAR(converter.getSecondSpecialPoint().x, c.second.x, 1e-12);
        EXPECT_NEAR(converter.getSecondSpecialPoint().y, c.second.y, 1e-12);
    }
    // In a projected source the point is projected; where the source
    // projection cannot map it cleanly there is none.
    Projected utm = Pcs(kUtm33);
    PrjCoorSys laea = Prj(14, {-165, -30, 0, 0}); // the antipode (15 E, 30 N) is on zone 33's meridian
    ReprojectionPoints fromUtm(&utm.geo, &utm.prj, &wgs, &laea, Shift);
    ASSERT_EQ(fromUtm.getSpecialPointsCount(), 1);
    EXPECT_NEAR(fromUtm.getFirstSpecialPoint().x, 500000.0, 1e-6);
    EXPECT_GT(fromUtm.getFirstSpecialPoint().y, 3.3e6);
    PrjCoorSys offMeridian = Prj(14, {100, -30, 0, 0}); // 95 degrees off it: the zone clamps
    ReprojectionPoints none(&utm.geo, &utm.prj, &wgs, &offMeridian, Shift);
    EXPECT_EQ(none.getSpecialPointsCount(), 0);
}

TEST_F(Reprojection, ExtentOfAPolarBoxInGeographicDegrees)
{
    GeoCoorSys wgs = Geo(kWgs84);
    PrjCoorSys north = Prj(21, {-45, 70, 0, 0});
    ReprojectionPoints converter(&wgs, &north, &wgs, nullptr, Shift);
    QXBox box(-1e6, -1e6, 1e6, 1e6, 0, 0);
    ASSERT_EQ(converter.ConvertExtent(box), 0);
    EXPECT_NEAR(box.left, -180.0, 1e-9);
    EXPECT_NEAR(box.right, 180.0, 1e-9);
    EXPECT_NEAR(box.top, 90.0, 1e-9);
    EXPECT_GT(box.bottom, 75.0);
    EXPECT_LT(box.bottom, 82.0);
    EXPECT_EQ(box.zMin, 0.0);
    EXPECT_EQ(box.zMax, 0.0);

    // A box of a geographic source holding the antimeridian's east side.
    ReprojectionPoints geographic(&wgs, nullptr, &wgs, nullptr, Shift);
    QXBox world(-180, -90, 180, 90, 0, 0);
    ASSERT_EQ(geographic.ConvertExtent(world), 0);
    EXPECT_NEAR(world.left, -180.0, 1e-9);
    EXPECT_NEAR(world.top, 90.0, 1e-9);
    Box2D flat(10, 20, 30, 40);
    EXPECT_EQ(geographic.ConvertExtent(flat), 0);
    EXPECT_NEAR(flat.left, 10.0, 1e-12);
    EXPECT_NEAR(flat.top, 40.0, 1e-12);
}

// An azimuthal target that sees the whole source box fills its boundary
// circle, centred on the false origin, in the target's unit.
TEST_F(Reprojection, ExtentOfAzimuthalTargetsIsTheirBoundaryAboutTheFalseOrigin)
{
    GeoCoorSys wgs = Geo(kWgs84);
    const double a = wgs.getEquatorialRadius();
    const double f = 1.0 / wgs.getReverseFlattening(), es = 2 * f - f * f;
    struct Case {
        PrjCoorSys target;
        double radius; // metres
    };
    const double s52 = std::sin(52.0 * QVMath::DegreeRadian);
    const Case cases[] = {
        {Prj(14, {10, 52, 4321000, 3210000}), 2 * a},
        {Prj(14, {-100, 0, 1000, -2000}), 2 * a}, // an equatorial centre
        {Prj(2, {0, 90, 0, 0}), QVMath::Pi * a},
        {Prj(9, {0, 90, 100, 100}), 2 * a},
        {Prj(20, {30, 40, 0, 5000}), a},
        {Prj(25, {5, 52, 155000, 463000}), 2 * a * (1 - es * s52 * s52 / 2)},
        {Prj(14, {10, 52, 4321000 / 0.3048, 3210000 / 0.3048}, 0.3048), 2 * a / 0.3048},
    };
    for (const Case& c : cases) {
        PrjCoorSys target = c.target;
        ReprojectionPoints converter(&wgs, nullptr, &wgs, &target, Shift);
        QXBox box(-180, -90, 180, 90, 0, 0);
        EXPECT_EQ(converter.ConvertExtent(box), 0) << target.getProjectionType();
        const double x0 = target.GetParameter(2), y0 = target.GetParameter(3), r = c.radius;
        EXPECT_NEAR(box.left, x0 - r, 1e-6 * r) << target.getProjectionType();
        EXPECT_NEAR(box.right, x0 + r, 1e-6 * r) << target.getProjectionType();
        EXPECT_NEAR(box.bottom, y0 - r, 1e-6 * r) << target.getProjectionType();
        EXPECT_NEAR(box.top, y0 + r, 1e-6 * r) << target.getProjectionType();
    }
    // A box that does not hold the antipode keeps the extent of its samples.
    PrjCoorSys laea = Prj(14, {10, 52, 4321000, 3210000});
    ReprojectionPoints europe(&wgs, nullptr, &wgs, &laea, Shift);
    QXBox box(0, 40, 20, 60, 0, 0);
    ASSERT_EQ(europe.ConvertExtent(box), 0);
    EXPECT_GT(box.left, 3e6);
    EXPECT_LT(box.right, 6e6);

    // The double stereographic maps beyond its hemisphere: the samples bound
    // it, however far they reach.
    PrjCoorSys stereo = Prj(28, {5.38763888888889, 52.1561605555556, 0.9999079, 155000, 463000});
    ReprojectionPoints rd(&wgs, nullptr, &wgs, &stereo, Shift);
    QXBox wide(-150, -80, 160, 80, 0, 0);
    ASSERT_EQ(rd.ConvertExtent(wide), 0);
    LocatorZ far = Converted(rd, -150.0, -80.0);
    EXPECT_LE(wide.left, far.x);
    EXPECT_GE(wide.right, far.x);
    EXPECT_GT(wide.Width(), 4.0 * a);
}

TEST_F(Reprojection, ExtentOfTheOtherTargets)
{
    GeoCoorSys wgs = Geo(kWgs84);
    // Interrupted Mollweide: a box across the cut at 20 E spans from its
    // east edge to its west edge.
    PrjCoorSys mollweide = Prj(13, {});
    ReprojectionPoints lobes(&wgs, nullptr, &wgs, &mollweide, Shift);
    QXBox across(10, -10, 30, 10, 0, 0);
    ASSERT_EQ(lobes.ConvertExtent(across), 0);
    LocatorZ east = Converted(lobes, 20.0 + 1e-5 / QVMath::DegreeRadian, 0.0);
    LocatorZ west = Converted(lobes, 20.0 - 1e-5 / QVMath::DegreeRadian, 0.0);
    EXPECT_NEAR(across.left, east.x, 1e-6);
    EXPECT_NEAR(across.right, west.x, 1e-6);
    EXPECT_GT(across.right, across.left);

    // A UTM zone beyond its 70-degree band: every sample clamps and its
    // central meridian is outside the box, so nothing of the zone is there.
    Projected utm = Pcs(kUtm33);
    ReprojectionPoints zone(&wgs, nullptr, &utm.geo, &utm.prj, Shift);
    QXBox beyond(100, -10, 120, 10, 0, 0);
    EXPECT_EQ(zone.ConvertExtent(beyond), 1);
    QXBox inside(12, 40, 18, 50, 0, 0);
    ASSERT_EQ(zone.ConvertExtent(inside), 0);
    EXPECT_LT(inside.left, 300000.0);
    EXPECT_GT(inside.right, 700000.0);
    // 111 m by 69 m.
    EXPECT_NEAR(zone.RecalcCellSize(QXBox(15, 52, 15.001, 52.001, 0, 0)), 87.4, 0.5);
}

TEST_F(Reprojection, RasterExtent)
{
    GeoCoorSys wgs = Geo(kWgs84);
    ReprojectionPoints identity(&wgs, nullptr, &wgs, nullptr, NoShift);
    int width = -5, height = -5;
    QXBox out(1, 2, 3, 4, 5, 6);
    ASSERT_EQ(identity.ConvertExtent(100, 100, QXBox(0, 0, 10, 10, 0, 0), width, height, out), 0);
    // Cells of 0.1 degree: floor(10 / 0.1) + 1.
    EXPECT_EQ(width, 101);
    EXPECT_EQ(height, 101);
    EXPECT_NEAR(out.right, 10.0, 1e-12);

    // Sizes of 0 or less, and sizes beyond 32 bits, are refused and set nothing.
    for (auto [w, h] : {std::pair{0, 100}, {100, 0}, {-1, 100}, {100, -1}, {INT_MAX, INT_MAX}}) {
        int nw = -5, nh = -5;
        QXBox ne(1, 2, 3, 4, 5, 6);
        EXPECT_EQ(identity.ConvertExtent(w, h, QXBox(0, 0, 10, 10, 0, 0), nw, nh, ne), 1) << w << " x " << h;
        EXPECT_EQ(nw, -5);
        EXPECT_EQ(nh, -5);
        EXPECT_EQ(ne.left, 1.0);
        EXPECT_EQ(ne.zMax, 6.0);
    }

    // Round the pole the four corners lie on one parallel: the cells take
    // their size from a quarter of the new box.
    PrjCoorSys north = Prj(21, {-45, 70, 0, 0});
    ReprojectionPoints polar(&wgs, &north, &wgs, nullptr, NoShift);
    ASSERT_EQ(polar.ConvertExtent(100, 100, QXBox(-1e6, -1e6, 1e6, 1e6, 0, 0), width, height, out), 0);
    const double cell = std::sqrt(out.Width() * out.Height() / 4.0 / 10000.0);
    EXPECT_EQ(width, int(std::floor(out.Width() / cell)) + 1);
    EXPECT_EQ(height, int(std::floor(out.Height() / cell)) + 1);

    // The 2-D form: a size of 0 changes nothing, a size beyond 31 bits is
    // refused, else the box and sizes become the new ones.
    Box2D box(0, 0, 10, 10);
    uint32_t w = 0, h = 50;
    EXPECT_EQ(identity.ConvertExtent(box, w, h), 0);
    EXPECT_EQ(h, 50u);
    w = 0x80000001u;
    EXPECT_EQ(identity.ConvertExtent(box, w, h), 1);
    EXPECT_EQ(w, 0x80000001u);
    w = 100;
    h = 100;
    EXPECT_EQ(identity.ConvertExtent(box, w, h), 0);
    EXPECT_EQ(w, 101u);
    EXPECT_NEAR(box.right, 10.0, 1e-12);
}

namespace {

// A point near the centre of a projected system, in degrees of its
// geographic system: the natural origin, or for the conics the middle of
// their standard parallels (an origin may be the pole).
Locator NearTheOrigin(const PrjCoorSys& prj)
{
    const int32_t code = prj.getProjectionType();
    const bool conic = code == 1 || code == 6 || code == 15;
    const bool latitudeOfOrigin = code == 0 || code == 2 || code == 9 || code == 14 || code == 19 || code == 20 ||
                                  code == 21 || code == 22 || code == 25 || code == 28;
    const double lon = (code == 12 || code == 13) ? 10.0 : prj.GetParameter(0);
    const double lat =
        conic ? (prj.GetParameter(2) + prj.GetParameter(3)) / 2 : (latitudeOfOrigin ? prj.GetParameter(1) : 20.0);
    return Locator(lon + 0.3, std::clamp(lat + 0.2, -89.0, 89.0));
}

} // namespace

// Every projected system of the shipped database builds converters to and
// from its own geographic system and WGS 84, and a point near its origin
// comes back.
TEST_F(Reprojection, EveryShippedProjectedSystemRoundTrips)
{
    GeoCoorSys wgs = Geo(kWgs84);
    int checked = 0;
    double worst = 0.0;
    for (int id = 0; id <= db->GetMaxProjectionSystemID(); ++id) {
        if (!db->getPrjCoorSys(id))
            continue;
        Projected s = Pcs(id);
        const std::string name = s.prj.getProjectionName().GetString();
        ASSERT_NE(s.prj.getProjectionType(), -1) << name;
        GeoCoorSys geo = s.geo;
        ReprojectionPoints project(&geo, nullptr, &s.geo, &s.prj, NoShift);
        ReprojectionPoints unproject(&s.geo, &s.prj, &geo, nullptr, NoShift);
        ReprojectionPoints toWgs(&s.geo, &s.prj, &wgs, nullptr, Shift);
        ReprojectionPoints fromWgs(&wgs, nullptr, &s.geo, &s.prj, Shift);
        EXPECT_EQ(ReprojectionPoints::Compatibility(&s.geo, &s.prj, &wgs, nullptr), 0u) << name;

        const Locator start = NearTheOrigin(s.prj);
        LocatorZ p(start.x, start.y, 0.0);
        ASSERT_EQ(project.Convert(p), 0) << name;
        LocatorZ q = p;
        ASSERT_EQ(unproject.Convert(q), 0) << name;
        EXPECT_NEAR(q.x, start.x, 1e-8) << name;
        EXPECT_NEAR(q.y, start.y, 1e-8) << name;
        // Through WGS 84 and back: the abridged formula there and back
        // differ in the second order of the shift, under a millimetre for
        // small shifts and some 8 cm for the largest (730 m).
        LocatorZ w = p;
        ASSERT_EQ(toWgs.Convert(w), 0) << name;
        ASSERT_EQ(fromWgs.Convert(w), 0) << name;
        const double unit = s.prj.getUnit();
        EXPECT_NEAR(w.x, p.x, 0.15 / unit) << name;
        EXPECT_NEAR(w.y, p.y, 0.15 / unit) << name;
        worst = std::max(worst, std::hypot(w.x - p.x, w.y - p.y) * unit);
        ++checked;
    }
    EXPECT_GT(checked, 160);
    std::printf("[ shipped  ] %d systems, worst round trip through WGS 84 %.3g m\n", checked, worst);
}
