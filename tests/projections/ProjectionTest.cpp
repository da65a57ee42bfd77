#include "projections/QVAlbers.h"
#include "projections/QVCylindrical.h"
#include "projections/QVEquidistantConic.h"
#include "projections/QVLambertConformalConic.h"
#include "projections/QVMercator.h"
#include "projections/QVObliqueMercator.h"
#include "projections/QVPolyconic.h"
#include "projections/QVTransverseMercator.h"
#include "tests/projections/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

using namespace projection_test;

namespace {

// Exposes the protected ellipsoid helpers of the base to the tests.
struct Base : ProjectionCommon {
    using ProjectionCommon::ProjectionCommon;
};

struct Case {
    const char* name;
    int32_t code;
    std::vector<double> parameters;
    Ellipsoid ellipsoid;
    double lonSpan, latMin, latMax; // the grid of a round trip, degrees from the centre
};

Projected Make(const Case& c)
{
    Projected p(c.code, {}, c.ellipsoid);
    for (double v : c.parameters)
        p.prj.AddParameter(v);
    p.projection = createProjection(&p.geo, &p.prj);
    return p;
}

// The projections of this family with parameters typical of their use.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"transverse Mercator", 0, {-75.0, 0.0, 0.9996, 500000.0, 0.0}, kClarke1866, 3.0, -80.0, 80.0},
        {"transverse Mercator, origin 49N", 0, {-2.0, 49.0, 0.9996012717, 400000.0, -100000.0}, kWgs84, 3.0, 40.0, 62.0},
        {"Albers", 1, {-96.0, 23.0, 29.5, 45.5, 0.0, 0.0}, kWgs84, 60.0, -10.0, 80.0},
        {"Albers southern cone", 1, {132.0, 0.0, -18.0, -36.0, 0.0, 0.0}, kWgs84, 60.0, -80.0, 10.0},
        {"Albers on a sphere", 1, {10.0, 50.0, 40.0, 60.0, 1000.0, 2000.0}, kSphere, 90.0, -60.0, 85.0},
        {"equidistant conic", 6, {25.0, 30.0, 20.0, 60.0, 1000.0, -2000.0}, kWgs84, 60.0, -60.0, 85.0},
        {"equidistant conic southern", 6, {-60.0, -32.0, -5.0, -42.0, 0.0, 0.0}, kWgs84, 60.0, -85.0, 30.0},
        {"Lambert conformal conic", 15, {-96.0, 23.0, 33.0, 45.0, 0.0, 0.0}, kWgs84, 60.0, -30.0, 85.0},
        {"Lambert conformal conic one parallel", 15, {3.0, 46.5, 46.5, 46.5, 700000.0, 6600000.0}, kWgs84, 40.0, 10.0, 85.0},
        {"Lambert conformal conic southern", 15, {145.0, -37.0, -36.0, -38.0, 2500000.0, 2500000.0}, kWgs84, 40.0, -85.0, 10.0},
        {"Mercator", 16, {0.0, 0.0, 0.0, 0.0}, kWgs84, 179.0, -80.0, 80.0},
        {"Mercator, true scale 41N", 16, {100.0, 41.0, 50.0, -20.0}, kWgs84, 179.0, -80.0, 80.0},
        {"oblique Mercator", 19, {-86.0, 45.0, 337.25556, 0.9996, 2546731.496, -4354009.816}, kWgs84, 15.0, 30.0, 60.0},
        {"oblique Mercator southern", 19, {150.0, -30.0, 20.0, 1.0, 0.0, 0.0}, kWgs84, 15.0, -50.0, -10.0},
        {"polyconic", 22, {-96.0, 30.0, 0.0, 0.0}, kClarke1866, 40.0, -60.0, 80.0},
        {"polyconic, origin on the equator", 22, {10.0, 0.0, 100.0, 200.0}, kWgs84, 40.0, -80.0, 80.0},
        {"cylindrical equal-area", 5, {-20.0, 30.0, 10.0, 20.0}, kWgs84, 179.0, -89.0, 89.0},
        {"equirectangular", 7, {10.0, 45.0, 0.0, 0.0}, kWgs84, 179.0, -89.0, 89.0},
        {"Gall stereographic", 8, {0.0, 500.0, 0.0}, kWgs84, 179.0, -89.0, 89.0},
        {"Miller", 17, {-30.0, 0.0, 1000.0}, kWgs84, 179.0, -89.0, 89.0},
    };
    return cases;
}

} // namespace

TEST(ProjectionCommon, EllipsoidFromTheGeographicSystem)
{
    GeoCoorSys sphere = Geo({6371000.0, 0.0});
    Base s(&sphere, nullptr);
    EXPECT_TRUE(s.isSphere());
    EXPECT_EQ(s.getFlattening(), 0.0);
    EXPECT_EQ(s.getEccentricity(), 0.0);
    EXPECT_EQ(s.getEquatorialRadius(), 6371000.0);
    EXPECT_EQ(s.e0fn(), 1.0);
    EXPECT_EQ(s.e1fn() + s.e2fn() + s.e3fn(), 0.0);
    EXPECT_EQ(ProjectionCommon::meridianLengthFromEquator(s.e0fn(), s.e1fn(), s.e2fn(), s.e3fn(), QVMath::PiHalf),
              QVMath::PiHalf);
    GeoCoorSys tiny = Geo({6371000.0, 1e-13}); // below the precision: a sphere
    EXPECT_TRUE(Base(&tiny, nullptr).isSphere());

    GeoCoorSys wgs = Geo(kWgs84);
    Base w(&wgs, nullptr);
    EXPECT_FALSE(w.isSphere());
    EXPECT_NEAR(w.getEccentricitySquared(), 0.00669437999014, 1e-14);
    EXPECT_NEAR(w.getEccentricity(), 0.0818191908426, 1e-12);
    // The meridian quadrant of WGS 84 is 10001965.729 m.
    EXPECT_NEAR(wgs.getEquatorialRadius() *
                    ProjectionCommon::meridianLengthFromEquator(w.e0fn(), w.e1fn(), w.e2fn(), w.e3fn(), QVMath::PiHalf),
                10001965.729, 1e-3);
    EXPECT_NEAR(w.radiusOfParallel(std::sin(0.7), std::cos(0.7)),
                std::cos(0.7) / std::sqrt(1.0 - w.getEccentricitySquared() * std::sin(0.7) * std::sin(0.7)), 1e-16);
}

TEST(ProjectionCommon, ConformalLatitudeInvertsTheIsometricParameter)
{
    GeoCoorSys wgs = Geo(kWgs84);
    Base w(&wgs, nullptr);
    EXPECT_TRUE(std::isfinite(w.isometricParameter(-QVMath::PiHalf, -1.0)));
    EXPECT_EQ(w.isometricParameter(-QVMath::PiHalf, -1.0), w.isometricParameter(-QVMath::PiHalf + 1e-5, -1.0));
    for (double deg = -89.0; deg <= 89.0; deg += 0.5) {
        double phi = deg * kDeg;
        // Iterated to the full precision, not just to 1e-5 (which left up to 1e-7 rad).
        EXPECT_NEAR(w.computeLatitudeConformal(w.isometricParameter(phi, std::sin(phi))), phi, 1e-13) << deg;
    }
}

TEST(ProjectionCommon, BaseAndUnknownCodesAreTheIdentity)
{
    GeoCoorSys wgs = Geo(kWgs84);
    PrjCoorSys prj = Prj(0, {1.0, 2.0});
    ProjectionCommon base(&wgs, &prj);
    EXPECT_EQ(base.getPrjCoorSys(), &prj);
    LocatorZ p(1.5, -0.5, 7.0);
    EXPECT_EQ(base.forward(p), 0);
    EXPECT_EQ(base.inverse(p), 0);
    EXPECT_EQ(p.x, 1.5);
    EXPECT_EQ(p.y, -0.5);
    EXPECT_EQ(p.z, 7.0);

    for (int32_t code : {-1, 29, 1000}) {
        PrjCoorSys unknown = Prj(code, {1.0});
        unknown.putProjectionName("named");
        std::unique_ptr<ProjectionCommon> made = createProjection(&wgs, &unknown);
        ASSERT_TRUE(made);
        EXPECT_FALSE(isProjectionCode(code));
        EXPECT_EQ(unknown.getProjectionType(), -1) << "the descriptor is reset";
        EXPECT_EQ(unknown.getProjectionName(), "Undefined");
        LocatorZ q(0.25, 0.5, 1.0);
        EXPECT_EQ(made->forward(q), 0);
        EXPECT_EQ(q.x, 0.25);
    }
    EXPECT_TRUE(createProjection(&wgs, nullptr));
}

TEST(ProjectionFactory, EveryCodeMakesItsClass)
{
    GeoCoorSys wgs = Geo(kWgs84);
    auto made = [&](int32_t code) {
        static std::vector<PrjCoorSys> keep;
        keep.reserve(64);
        keep.push_back(Prj(code, {0.0, 10.0, 20.0, 30.0, 0.0, 0.0}));
        return createProjection(&wgs, &keep.back());
    };
    EXPECT_TRUE(dynamic_cast<QVTransverseMercator*>(made(0).get()));
    EXPECT_TRUE(dynamic_cast<QVAlbers*>(made(1).get()));
    EXPECT_TRUE(dynamic_cast<QVCylindricalEqualArea*>(made(5).get()));
    EXPECT_TRUE(dynamic_cast<QVEquidistantConic*>(made(6).get()));
    EXPECT_TRUE(dynamic_cast<QVEquirectangular*>(made(7).get()));
    EXPECT_TRUE(dynamic_cast<QVGall*>(made(8).get()));
    EXPECT_TRUE(dynamic_cast<QVLambertConformalConic*>(made(15).get()));
    EXPECT_TRUE(dynamic_cast<QVMercator*>(made(16).get()));
    EXPECT_TRUE(dynamic_cast<QVMiller*>(made(17).get()));
    EXPECT_TRUE(dynamic_cast<QVObliqueMercator*>(made(19).get()));
    EXPECT_TRUE(dynamic_cast<QVPolyconic*>(made(22).get()));
}

TEST(TransverseMercator, WorkedExampleOnClarke1866)
{
    // 40.5 N 73.5 W, central meridian 75 W, scale 0.9996 on Clarke 1866.
    Projected tm(0, {-75.0, 0.0, 0.9996, 0.0, 0.0}, kClarke1866);
    LocatorZ p;
    ASSERT_EQ(tm.forward(-73.5, 40.5, p), 0);
    EXPECT_NEAR(p.x, 127106.467, 1e-3);
    EXPECT_NEAR(p.y, 4484124.435, 1e-3);
    ASSERT_EQ(tm.projection->inverse(p), 0);
    EXPECT_NEAR(p.x, -73.5 * kDeg, 1e-10);
    EXPECT_NEAR(p.y, 40.5 * kDeg, 1e-10);
}

TEST(TransverseMercator, EdgesOfTheSeries)
{
    Projected tm(0, {15.0, 0.0, 0.9996, 500000.0, 100.0}, kWgs84);
    LocatorZ p, q;
    EXPECT_EQ(tm.forward(15.0, 0.0, p), 0);
    EXPECT_NEAR(p.x, 500000.0, 1e-9);
    EXPECT_NEAR(p.y, 100.0, 1e-9);

    // 75 degrees from the central meridian is projected at 70 degrees.
    EXPECT_EQ(tm.forward(90.0, 30.0, p), 2);
    q = LocatorZ(15.0 * kDeg + QVTransverseMercator::LongitudeLimit, 30.0 * kDeg, 0.0);
    tm.projection->forward(q);
    EXPECT_NEAR(p.x, q.x, 1e-6);
    EXPECT_NEAR(p.y, q.y, 1e-6);

    // A longitude past the antimeridian is wrapped before the clamp: 175 W
    // with the central meridian at 10 E lies 175 degrees east.
    Projected east(0, {10.0, 0.0, 1.0, 0.0, 0.0}, kWgs84);
    EXPECT_EQ(east.forward(-175.0, 20.0, p), 2);
    EXPECT_GT(p.x, 0.0);

    // The south pole lies on the central meridian.
    EXPECT_EQ(tm.forward(40.0, -90.0, p), 2);
    Base ellipsoid(&tm.geo, nullptr);
    EXPECT_EQ(p.x, 500000.0);
    EXPECT_NEAR(p.y, 100.0 - 0.9996 * tm.geo.getEquatorialRadius() * ellipsoid.e0fn() * QVMath::PiHalf, 1e-6);
    EXPECT_EQ(tm.inverse(p.x, p.y, q), 2);
    EXPECT_NEAR(q.y, -QVMath::PiHalf, 1e-12);
    EXPECT_EQ(q.x, 15.0 * kDeg);
}

// The inverse keeps the footpoint latitude of the last y (the points of a
// raster row share it): any order of points answers what a fresh
// projection answers for each, bit for bit, the pole's clamp included.
TEST(TransverseMercator, InversesInAnyOrderAnswerAsAFreshProjection)
{
    Projected used(0, {15.0, 0.0, 0.9996, 500000.0, 100.0}, kWgs84);
    const double pole = 100.0 + 0.9996 * 6378137.0 * 1.6; // beyond the pole's footpoint
    const Locator points[] = {{400000, 5.7e6}, {600000, 5.7e6}, {450000, 5.7e6}, {400000, -2e6},
                              {400000, 5.7e6}, {500000, pole},  {300000, pole},  {350000, 5.7e6},
                              {350000, 5.7e6}, {900000, 100.0}, {-1e5, 100.0},   {500000, 5.7e6}};
    for (const Locator& point : points) {
        SCOPED_TRACE(testing::Message() << point.x << ", " << point.y);
        Projected fresh(0, {15.0, 0.0, 0.9996, 500000.0, 100.0}, kWgs84);
        LocatorZ a(point.x, point.y, 0.0), b = a;
        EXPECT_EQ(used.projection->inverse(a), fresh.projection->inverse(b));
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    }
}

TEST(TransverseMercator, SeriesTenAndTwentyDegreesFromTheCentralMeridian)
{
    // From tests/projections/make_transverse_mercator_values.py: the forward
    // series, and the inverse series at the forward's values as printed,
    // evaluated in 40-digit arithmetic. The last terms of both series weigh
    // here (the 330 e'^2 of the forward moves (10 E, 30 N) by 0.12 m and
    // (20 E, 30 N) by 7.8 m), where within 3 degrees of the central meridian
    // they are below a millimetre.
    struct Value {
        double lon, lat;     // degrees
        double x, y;         // metres
        double lambda, phi;  // the inverse of (x, y), radians
    };
    struct Case {
        std::vector<double> parameters;
        std::vector<Value> values;
    };
    const Case cases[] = {
        {{0.0, 0.0, 0.9996, 500000.0, 0.0},
         {
             {10.0, 30.0, 1466939.881958, 3361248.741755, 0.174533156130151, 0.523598758151399},
             {20.0, 30.0, 2448565.701625, 3493325.401911, 0.349099135485717, 0.523593948475933},
             {10.0, 0.0, 1618480.920345, 0.000000, 0.174532924857055, 0.000000000000000},
             {20.0, 5.0, 2763064.032105, 588192.149343, 0.349067882821955, 0.087265228031206},
             {-20.0, -45.0, -1075767.560401, -5181475.943555, -0.349122543602326, -0.785393394316135},
             {20.0, 60.0, 1603888.565517, 6820843.887090, 0.349145326022033, 1.047193524556393},
             {15.0, 75.0, 929065.775629, 8378211.302377, 0.261811661443513, 1.308996708169633},
             {-10.0, -10.0, -601254.953126, -1122228.253067, -0.174532959241858, -0.174532916543901},
         }},
        {{-2.0, 49.0, 0.9996012717, 400000.0, -100000.0},
         {
             {8.0, 49.0, 1130895.929809, -51633.105585, 0.139626764357311, 0.855211316539740},
             {18.0, 55.0, 1670029.093158, 752024.013456, 0.314231111371464, 0.959926750968567},
             {-22.0, 40.0, -1312767.102606, -903173.718420, -0.384021492467303, 0.698126808743635},
             {-12.0, 62.0, -122278.266307, 1387116.516200, -0.209440063363710, 1.082104122266358},
         }},
    };
    for (const Case& c : cases) {
        Projected tm = Make({"", 0, c.parameters, kWgs84, 0, 0, 0});
        for (const Value& v : c.values) {
            SCOPED_TRACE(testing::Message() << v.lon << " " << v.lat);
            LocatorZ p;
            ASSERT_EQ(tm.forward(v.lon, v.lat, p), 0);
            EXPECT_NEAR(p.x, v.x, 1e-6);
            EXPECT_NEAR(p.y, v.y, 1e-6);
            ASSERT_EQ(tm.inverse(v.x, v.y, p), 0);
            EXPECT_NEAR(p.x, v.lambda, 1e-14);
            EXPECT_NEAR(p.y, v.phi, 1e-14);
        }
    }
}

TEST(Conics, OriginAndDegenerateCones)
{
    struct Origin {
        int32_t code;
        std::vector<double> parameters;
        double lon0, lat0, fe, fn;
    };
    const Origin origins[] = {
        {1, {-96.0, 23.0, 29.5, 45.5, 100.0, 200.0}, -96.0, 23.0, 100.0, 200.0},
        {6, {25.0, 30.0, 20.0, 60.0, -300.0, 400.0}, 25.0, 30.0, -300.0, 400.0},
        {15, {-96.0, 23.0, 33.0, 45.0, 5.0, 6.0}, -96.0, 23.0, 5.0, 6.0},
        {22, {-96.0, 30.0, 7.0, 8.0}, -96.0, 30.0, 7.0, 8.0},
        {22, {-96.0, 0.0, 7.0, 8.0}, -96.0, 0.0, 7.0, 8.0},
    };
    for (const Origin& o : origins) {
        SCOPED_TRACE(o.code);
        Projected p = Make({"", o.code, o.parameters, kWgs84, 0, 0, 0});
        LocatorZ q;
        EXPECT_EQ(p.forward(o.lon0, o.lat0, q), 0);
        EXPECT_NEAR(q.x, o.fe, 1e-8);
        EXPECT_NEAR(q.y, o.fn, 1e-8);
    }

    // Standard parallels symmetric about the equator make a cone constant of
    // 0: every point, either way, answers 1.
    for (int32_t code : {1, 6, 15}) {
        Projected flat(code, {0.0, 0.0, 30.0, -30.0, 0.0, 0.0});
        LocatorZ q;
        EXPECT_EQ(flat.forward(10.0, 10.0, q), 1) << code;
        EXPECT_EQ(flat.inverse(1000.0, 1000.0, q), 1) << code;
    }
    // Equal parallels give n = sin of the parallel.
    Projected single(1, {0.0, 0.0, 40.0, 40.0, 0.0, 0.0});
    EXPECT_NEAR(dynamic_cast<QVAlbers&>(*single.projection).getConeConstant(), std::sin(40.0 * kDeg), 1e-15);
}

TEST(LambertConformalConic, ConeConstantUpTo1e5AnswersFailureBothWays)
{
    // Between 1e-12 and 1e-5 the inverse once divided by F = 0 and answered
    // the pole with success.
    Projected small(15, {0.0, 0.0, 3e-4, 3e-4, 0.0, 0.0});
    double n = dynamic_cast<QVLambertConformalConic&>(*small.projection).getConeConstant();
    ASSERT_GT(n, 1e-12);
    ASSERT_LT(n, 1e-5);
    LocatorZ p;
    EXPECT_EQ(small.forward(1.0, 1.0, p), 1);
    EXPECT_EQ(small.inverse(0.0, 0.0, p), 1);
    EXPECT_EQ(small.inverse(1000.0, 5000.0, p), 1);

    // A parallel whose sine is 1e-5 exactly, when doubles hold one: the
    // boundary belongs to the failures too.
    double deg = std::asin(1e-5) / kDeg;
    for (int i = 0; i < 64 && std::sin(deg * kDeg) != 1e-5; ++i)
        deg = std::nextafter(deg, std::sin(deg * kDeg) < 1e-5 ? 1.0 : 0.0);
    if (std::sin(deg * kDeg) == 1e-5) {
        Projected boundary(15, {0.0, 0.0, deg, deg, 0.0, 0.0});
        EXPECT_EQ(boundary.forward(1.0, 1.0, p), 1);
        EXPECT_EQ(boundary.inverse(0.0, 0.0, p), 1);
    }
    Projected fine(15, {0.0, 0.0, 0.001, 0.001, 0.0, 0.0}); // n = 1.7e-5
    EXPECT_EQ(fine.forward(1.0, 1.0, p), 0);
}

TEST(Conics, PointsLevelWithTheApexKeepTheirLongitude)
{
    // A point whose offset from the apex is purely along x lies a quarter
    // turn of the cone from the central meridian; it used to come back on
    // the central meridian.
    for (int32_t code : {1, 6, 15}) {
        SCOPED_TRACE(code);
        Projected cone(code, {0.0, 40.0, 30.0, 50.0, 0.0, 0.0});
        double n = code == 1    ? dynamic_cast<QVAlbers&>(*cone.projection).getConeConstant()
                   : code == 6  ? dynamic_cast<QVEquidistantConic&>(*cone.projection).getConeConstant()
                                : dynamic_cast<QVLambertConformalConic&>(*cone.projection).getConeConstant();
        double lon = QVMath::PiHalf / n / kDeg;
        LocatorZ p;
        ASSERT_EQ(cone.forward(lon, 40.0, p), 0);
        double rho0 = p.x; // sin of the quarter turn is 1
        LocatorZ q;
        ASSERT_EQ(cone.inverse(p.x, rho0, q), 0);
        EXPECT_NEAR(q.x, lon * kDeg, 1e-9);
        EXPECT_NEAR(q.y, 40.0 * kDeg, 1e-9);
    }
}

TEST(Albers, PointsOffTheMapAreAnsweredAtThePoleWithStatus2)
{
    // The poles are arcs about the apex; the apex lies inside the nearer
    // one and the far side of the farther arc is off the map too. Both once
    // came back at a pole with success.
    struct Cone {
        std::vector<double> parameters;
        Ellipsoid ellipsoid;
    };
    const Cone cones[] = {
        {{-96.0, 23.0, 29.5, 45.5, 100.0, 200.0}, kWgs84},
        {{132.0, -10.0, -18.0, -36.0, 0.0, 0.0}, kWgs84},
        {{10.0, 50.0, 40.0, 60.0, 0.0, 0.0}, kSphere},
    };
    for (const Cone& c : cones) {
        Projected albers = Make({"", 1, c.parameters, c.ellipsoid, 0, 0, 0});
        double lon0 = c.parameters[0];
        double n = dynamic_cast<QVAlbers&>(*albers.projection).getConeConstant();
        SCOPED_TRACE(n);
        double nearPole = n > 0.0 ? 90.0 : -90.0;
        LocatorZ pole, far, q;
        ASSERT_EQ(albers.forward(lon0 + 20.0, nearPole, pole), 0);
        ASSERT_EQ(albers.forward(lon0 + 20.0, -nearPole, far), 0);
        // The poles themselves are on the map (the arcsine at 1 leaves them
        // good to the square root of the rounding).
        EXPECT_EQ(albers.inverse(pole.x, pole.y, q), 0);
        EXPECT_NEAR(q.y, nearPole * kDeg, 1e-7);
        EXPECT_EQ(albers.inverse(far.x, far.y, q), 0);
        EXPECT_NEAR(q.y, -nearPole * kDeg, 1e-7);
        // The apex (the centre of the near pole's arc) and points between it
        // and that arc, and beyond the far pole's arc, on the central meridian.
        double fe = c.parameters[4];
        double x1 = pole.x - fe, y1 = pole.y;
        ASSERT_EQ(albers.forward(lon0, nearPole, q), 0);
        double yNear = q.y;
        ASSERT_EQ(albers.forward(lon0, -nearPole, q), 0);
        double yFar = q.y;
        double apex = (x1 * x1 + y1 * y1 - yNear * yNear) / (2.0 * (y1 - yNear));
        struct Off {
            double y, lat;
            bool onMeridian; // (at the apex itself any longitude will do)
        };
        const Off offs[] = {
            {apex, nearPole, false},
            {apex + 0.5 * (yNear - apex), nearPole, true},
            {apex + 1.1 * (yFar - apex), -nearPole, true},
        };
        for (const Off& o : offs) {
            EXPECT_EQ(albers.inverse(fe, o.y, q), 2) << o.y;
            if (o.onMeridian) {
                EXPECT_NEAR(q.x, lon0 * kDeg, 1e-12);
            }
            EXPECT_EQ(q.y, o.lat * kDeg);
        }
    }
}

TEST(Mercator, ClampsLatitudesBeyond80)
{
    for (double ts : {0.0, 60.0, 85.0}) {
        SCOPED_TRACE(ts);
        Projected m(16, {0.0, ts, 0.0, 0.0});
        LocatorZ p, q;
        EXPECT_EQ(m.forward(10.0, 85.0, p), 2);
        EXPECT_EQ(m.forward(10.0, 80.0, q), 0);
        EXPECT_EQ(p.y, q.y);
        EXPECT_EQ(m.forward(10.0, -95.0, p), 2);
        EXPECT_EQ(m.forward(10.0, -80.0, q), 0);
        EXPECT_EQ(p.y, q.y);
    }
    Projected ts85(16, {0.0, 85.0, 0.0, 0.0}), ts80(16, {0.0, 80.0, 0.0, 0.0});
    LocatorZ p, q;
    ts85.forward(1.0, 1.0, p);
    ts80.forward(1.0, 1.0, q);
    EXPECT_EQ(p.x, q.x);
    // An inverse beyond the antimeridian is limited to it.
    Projected m(16, {20.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(m.inverse(4.0e7, 0.0, p), 2);
    EXPECT_NEAR(p.x, (20.0 + 180.0) * kDeg, 1e-15);
}

TEST(Mercator, RoundTripIsExactToTheMicrometre)
{
    // Stopping the conformal latitude at a change of 1e-5 moved points 39 cm.
    Projected m(16, {0.0, 0.0, 0.0, 0.0});
    for (double lat : {-79.0, -60.0, -30.0, 0.5, 45.0, 60.0, 79.9}) {
        LocatorZ p;
        ASSERT_EQ(m.forward(12.0, lat, p), 0);
        LocatorZ back = p;
        ASSERT_EQ(m.projection->inverse(back), 0);
        ASSERT_EQ(m.projection->forward(back), 0);
        EXPECT_NEAR(back.y, p.y, 1e-6) << lat;
    }
}

TEST(ObliqueMercator, OnTheEquatorWithAzimuth90IsMercator)
{
    Projected omerc(19, {30.0, 0.0, 90.0, 1.0, 0.0, 0.0});
    Projected merc(16, {30.0, 0.0, 0.0, 0.0});
    for (double lon : {-89.0, -45.0, 0.0, 20.0, 89.0})
        for (double lat : {-70.0, -10.0, 0.0, 35.0, 75.0}) {
            LocatorZ p, q;
            ASSERT_EQ(omerc.forward(30.0 + lon, lat, p), 0);
            ASSERT_EQ(merc.forward(30.0 + lon, lat, q), 0);
            EXPECT_NEAR(p.x, q.x, 1e-6) << lon << " " << lat;
            EXPECT_NEAR(p.y, q.y, 1e-6) << lon << " " << lat;
        }
}

TEST(ObliqueMercator, CentreProjectsToTheFalseOriginForEveryAzimuth)
{
    // Azimuths at and near a right angle put the centre where cos(B dl) is
    // (nearly) 0, once answered 11.6 km off (4 m at 89.9999 degrees); those
    // heading south of east or west once put it millions of metres away.
    for (double lat : {40.0, -40.0})
        for (double azimuth : {30.0, 89.9999, 90.0, 90.0001, 120.0, 180.0, -30.0, -150.0, 270.0}) {
            SCOPED_TRACE(testing::Message() << lat << " " << azimuth);
            Projected omerc(19, {10.0, lat, azimuth, 0.9996, 1000.0, -2000.0});
            // A hair off a right angle the centre's longitude offset is the
            // asin of a number a hair below 1, good to 1e-10 rad only.
            bool nearRight = std::fabs(std::fabs(azimuth) - 90.0) < 0.01;
            double metres = nearRight ? 1e-3 : 1e-6, radians = nearRight ? 2e-10 : 1e-11;
            LocatorZ p, q;
            ASSERT_EQ(omerc.forward(10.0, lat, p), 0);
            EXPECT_NEAR(p.x, 1000.0, metres);
            EXPECT_NEAR(p.y, -2000.0, metres);
            // Points near the central line keep their place both ways.
            ASSERT_EQ(omerc.forward(12.0, lat + 1.0, p), 0);
            ASSERT_EQ(omerc.projection->inverse(p), 0);
            EXPECT_NEAR(p.x, 12.0 * kDeg, 1e-11);
            EXPECT_NEAR(p.y, (lat + 1.0) * kDeg, 1e-11);
            ASSERT_EQ(omerc.inverse(1000.0, -2000.0, q), 0);
            EXPECT_NEAR(q.x, 10.0 * kDeg, radians);
            EXPECT_NEAR(q.y, lat * kDeg, radians);
        }
}

TEST(ObliqueMercator, LatitudesBeyondThePoleAreClamped)
{
    Projected omerc(19, {-86.0, 45.0, 337.25556, 0.9996, 0.0, 0.0});
    LocatorZ p, q;
    EXPECT_EQ(omerc.forward(-80.0, 100.0, p), 2); // used to project as 80 degrees
    EXPECT_EQ(omerc.forward(-80.0, 90.0, q), 0);
    EXPECT_EQ(p.x, q.x);
    EXPECT_EQ(p.y, q.y);
    EXPECT_EQ(omerc.forward(-80.0, -130.0, p), 2);
}

namespace {

// The inverse of the polyconic image of the point dl degrees from the
// central meridian lon0 at lat: status 0 (on the meridian opposite the
// centre, which may come out a rounding step beyond it, status 2 too);
// answers how far from the point the answer lies on the ground, in metres.
double PolyconicRoundTrip(const Projected& poly, double lon0, double dl, double lat)
{
    LocatorZ q;
    EXPECT_EQ(poly.forward(lon0 + dl, lat, q), 0);
    const int status = poly.projection->inverse(q);
    if (std::fabs(dl) < 180.0) {
        EXPECT_EQ(status, 0);
    } else {
        EXPECT_NE(status, 1);
    }
    const double a = poly.geo.getEquatorialRadius();
    return std::hypot(a * std::cos(lat * kDeg) * QVMath::AdjustLongitude(q.x - (lon0 + dl) * kDeg),
                      a * (q.y - lat * kDeg));
}

} // namespace

TEST(Polyconic, FarPointsArePulledOntoTheCircleOfRadiusPiWhichLiesOffTheMap)
{
    // Farther than pi (in units of a) from the origin a point is pulled
    // onto that circle; but the circle lies outside the map (it touches it
    // only at the equator 180 degrees from the central meridian), so the
    // pulled point has no image either. Newton's method once answered it
    // with a root such as 179.6 or -1435 degrees of latitude and status 2.
    Projected poly(22, {0.0, 0.0, 0.0, 0.0});
    double a = poly.geo.getEquatorialRadius();
    LocatorZ far, edge;
    EXPECT_EQ(poly.inverse(0.3 * a, 3.5 * a, far), 1);
    double s = QVMath::Pi / std::hypot(0.3, 3.5);
    EXPECT_EQ(poly.inverse(0.3 * a * s, 3.5 * a * s, edge), 1);
    for (double angle = -3.14; angle <= 3.14; angle += 0.02) {
        LocatorZ q;
        int status = poly.inverse(4.0 * a * std::sin(angle), 4.0 * a * std::cos(angle), q);
        if (status != 1) {
            EXPECT_EQ(status, 2) << angle;
            EXPECT_LE(std::fabs(q.y), QVMath::PiHalf) << angle;
        }
    }
}

TEST(Polyconic, InverseAnswersEveryPointOfTheMapAndNothingBeyondIt)
{
    // Far from the central meridian Newton's method can settle on a root
    // that is no latitude: the image of (86.35 E of the central meridian,
    // 29.41 S) once came back at -47 radians with success, then failed. The
    // latitude is now found by bisection where Newton's method fails.
    Projected poly(22, {-96.0, 30.0, 0.0, 0.0});
    const double a = poly.geo.getEquatorialRadius();
    LocatorZ p, q;
    ASSERT_EQ(poly.forward(-96.0 + 86.349, -29.412, p), 0);
    ASSERT_EQ(poly.inverse(p.x, p.y, q), 0);
    EXPECT_NEAR(q.x, (-96.0 + 86.349) * kDeg, 1e-12);
    EXPECT_NEAR(q.y, -29.412 * kDeg, 1e-12);
    // The parallels are nested circles, so the map never folds: every image
    // comes back as its point (here to a millimetre on the ground).
    Base ellipsoid(&poly.geo, nullptr);
    const double e0 = ellipsoid.e0fn(), e1 = ellipsoid.e1fn(), e2 = ellipsoid.e2fn(), e3 = ellipsoid.e3fn();
    const double ml0 = ProjectionCommon::meridianLengthFromEquator(e0, e1, e2, e3, 30.0 * kDeg);
    for (double dl = -180.0; dl <= 180.0; dl += 10.0)
        for (double lat = -89.0; lat <= 89.0; lat += 4.0) {
            SCOPED_TRACE(testing::Message() << dl << " " << lat);
            EXPECT_LE(PolyconicRoundTrip(poly, -96.0, dl, lat), 1e-3);
        }
    // On each parallel's circle the map covers the arc |E| <= pi |sin(phi)|
    // about the central meridian: 1 km beyond its ends, and the far side of
    // the circle, are off the map and have no image. (Within a few degrees
    // of the poles the two ends come within metres of each other.)
    for (double lat = -85.0; lat <= 85.0; lat += 5.0) {
        if (lat == 0.0)
            continue;
        SCOPED_TRACE(lat);
        const double phi = lat * kDeg, sinPhi = std::sin(phi);
        const double m = ellipsoid.radiusOfParallel(sinPhi, std::cos(phi));
        const double M = ProjectionCommon::meridianLengthFromEquator(e0, e1, e2, e3, phi);
        const double beyond = 1000.0 * std::fabs(sinPhi) / (a * m);
        for (double E : {QVMath::Pi, QVMath::Pi * sinPhi + std::copysign(beyond, sinPhi),
                         -QVMath::Pi * sinPhi - std::copysign(beyond, sinPhi)}) {
            const double x = a * m * std::sin(E) / sinPhi;
            const double y = a * (M - ml0 + m * (1.0 - std::cos(E)) / sinPhi);
            EXPECT_EQ(poly.inverse(x, y, q), 1) << E;
        }
    }
}

TEST(Polyconic, InverseTakesTheBranchWhoseForwardReproducesThePoint)
{
    // The longitude came from asin(X C)/sin(phi), the principal arcsine of
    // sin E with E = dlambda sin(phi); near the poles beyond a quarter turn
    // from the central meridian E is its supplement. The image of (105 E,
    // 88.5 N) came back at 95.0617 E with status 0, 29 km off.
    Projected poly(22, {10.0, 30.0, 1e5, 2e5});
    LocatorZ q;
    ASSERT_EQ(poly.forward(105.0, 88.5, q), 0);
    EXPECT_NEAR(q.x, 266949.453, 1e-3);
    EXPECT_NEAR(q.y, 6896401.225, 1e-3);
    ASSERT_EQ(poly.inverse(266949.453, 6896401.225, q), 0);
    EXPECT_NEAR(q.x, 105.0 * kDeg, 1e-7);
    EXPECT_NEAR(q.y, 88.5 * kDeg, 1e-9);

    // 231 images 95 to 180 degrees from the central meridian at 88.5 to 90
    // degrees of latitude, mirrored into the other three quadrants: 168 came
    // back elsewhere with status 0, and Newton's method failed for 672 (many
    // settle on the root mirrored in the pole), which bisection finds.
    double worst = 0.0;
    for (double east : {1.0, -1.0})
        for (double north : {1.0, -1.0})
            for (int i = 0; i <= 20; ++i)
                for (int j = 0; j <= 10; ++j) {
                    const double dl = east * (95.0 + 85.0 * i / 20.0), lat = north * (88.5 + 1.5 * j / 10.0);
                    SCOPED_TRACE(testing::Message() << dl << " " << lat);
                    // Newton's method converges only linearly at the pole
                    // itself: half a metre there.
                    const double ground = PolyconicRoundTrip(poly, 10.0, dl, lat);
                    EXPECT_LE(ground, std::fabs(lat) == 90.0 ? 1.0 : 1e-3);
                    worst = std::max(worst, std::fabs(lat) == 90.0 ? 0.0 : ground);
                }
    std::printf("[ sweep    ] worst %.3g m on the ground off the poles\n", worst);
}

TEST(Cylindrical, StandardParallelLimitsAndInverseClamps)
{
    LocatorZ p, q;
    Projected cea85(5, {0.0, 85.0, 0.0, 0.0}), cea80(5, {0.0, 80.0, 0.0, 0.0});
    cea85.forward(10.0, 10.0, p);
    cea80.forward(10.0, 10.0, q);
    EXPECT_EQ(p.x, q.x);
    Projected eqc75(7, {0.0, 75.0, 0.0, 0.0}), eqc70(7, {0.0, 70.0, 0.0, 0.0});
    eqc75.forward(10.0, 10.0, p);
    eqc70.forward(10.0, 10.0, q);
    EXPECT_EQ(p.x, q.x);

    Projected cea(5, {0.0, 30.0, 0.0, 0.0});
    double a = cea.geo.getEquatorialRadius();
    EXPECT_EQ(cea.inverse(0.0, 1.2 * a / std::cos(30.0 * kDeg), p), 2);
    EXPECT_EQ(p.y, QVMath::PiHalf);
    EXPECT_EQ(cea.inverse(0.0, -1.2 * a / std::cos(30.0 * kDeg), p), 2);
    EXPECT_EQ(p.y, -QVMath::PiHalf);

    struct Off {
        int32_t code;
        double x, y; // in units of a
        double lon, lat; // expected answer, degrees
    };
    const Off offs[] = {
        {7, 0.0, 2.0, 0.0, 90.0},   {7, -4.0, 0.0, -180.0, 0.0}, {8, 7.0, 0.0, 180.0, 0.0},
        {17, 0.0, 9.0, 0.0, 90.0}, {17, 4.0, -9.0, 180.0, -90.0},
    };
    for (const Off& o : offs) {
        Projected c(o.code, {0.0, 0.0, 0.0, 0.0});
        EXPECT_EQ(c.inverse(o.x * a, o.y * a, p), 2) << o.code;
        EXPECT_NEAR(p.x, o.lon * kDeg, 1e-12) << o.code;
        EXPECT_NEAR(p.y, o.lat * kDeg, 1e-12) << o.code;
    }
}

TEST(Projections, RoundTrips)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Projected p = Make(c);
        double lon0 = c.parameters[0];
        int n = 0;
        double worst = 0.0;
        for (double dl = -c.lonSpan; dl <= c.lonSpan; dl += c.lonSpan / 6.0)
            for (double lat = c.latMin; lat <= c.latMax; lat += (c.latMax - c.latMin) / 12.0) {
                LocatorZ q;
                ASSERT_EQ(p.forward(lon0 + dl, lat, q), 0) << dl << " " << lat;
                ASSERT_EQ(p.projection->inverse(q), 0) << dl << " " << lat;
                // The distance on the ground, in metres; the series of the
                // Transverse Mercator and of the equal-area conic's inverse
                // hold to about a millimetre, the others to far less.
                double a = p.geo.getEquatorialRadius();
                double east = a * std::cos(lat * kDeg) * QVMath::AdjustLongitude(q.x - (lon0 + dl) * kDeg);
                double north = a * (q.y - lat * kDeg);
                double tolerance = (c.code == 0 || c.code == 1) ? 2e-3 : 1e-6;
                EXPECT_LE(std::hypot(east, north), tolerance) << dl << " " << lat;
                worst = std::max(worst, std::hypot(east, north));
                ++n;
            }
        EXPECT_GT(n, 80);
        std::printf("[ round    ] %-40s %.3g m\n", c.name, worst);
    }
}

TEST(Projections, FalseOriginIsInTheProjectedUnit)
{
    // A false easting of 1000 feet is 304.8 m.
    Projected feet(16, {0.0, 0.0, 1000.0, -2000.0}, kWgs84, 0.3048);
    LocatorZ p;
    ASSERT_EQ(feet.forward(0.0, 0.0, p), 0);
    EXPECT_NEAR(p.x, 304.8, 1e-9);
    EXPECT_NEAR(p.y, -609.6, 1e-9);
}

TEST(Projections, OutOfDomainInputNeverAnswersNumbersThatAreNot)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Projected p = Make(c);
        double lon0 = c.parameters[0];
        LocatorZ q;
        q = LocatorZ(nan, 0.5, 3.0);
        EXPECT_EQ(p.projection->forward(q), 1);
        q = LocatorZ(0.5, nan, 3.0);
        EXPECT_EQ(p.projection->forward(q), 1);
        for (double x : {nan, inf, -inf}) {
            q = LocatorZ(x, 0.0, 3.0);
            EXPECT_EQ(p.projection->inverse(q), 1);
            q = LocatorZ(0.0, x, 3.0);
            EXPECT_EQ(p.projection->inverse(q), 1);
        }
        // Infinite longitudes and latitudes beyond the poles are clamped.
        q = LocatorZ(inf, 0.3, 3.0);
        int s = p.projection->forward(q);
        EXPECT_TRUE(s == 2 || s == 1) << s;
        if (s == 2) {
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
        }
        q = LocatorZ((lon0 + 1.0) * kDeg, 1.7, 3.0);
        EXPECT_EQ(p.projection->forward(q), 2);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
        EXPECT_EQ(q.z, 3.0);

        // A longitude past the antimeridian is the same place as its wrapped
        // value: 175 W seen from a central meridian 5 degrees east.
        Case shifted = c;
        shifted.parameters[0] = 10.0;
        if (c.code != 0 && c.code != 19) {
            Projected east = Make(shifted);
            LocatorZ w, v;
            double lat = (c.latMin + c.latMax) / 2.0;
            int sw = east.forward(-175.0, lat, w);
            int sv = east.forward(185.0, lat, v);
            EXPECT_EQ(sw, 0);
            EXPECT_EQ(sv, 0);
            EXPECT_NEAR(w.x, v.x, 1e-6);
            EXPECT_NEAR(w.y, v.y, 1e-6);
        }
    }
}
