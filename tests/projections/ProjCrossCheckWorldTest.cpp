// The azimuthal and world projections against PROJ on grids of points: our
// forward against PROJ's, and our inverse of PROJ's image against the point.
#ifdef STRAKON_HAVE_PROJ

#include "tests/projections/ProjPeer.h"
#include "tests/projections/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace projection_test;

namespace {

const Ellipsoid kBessel{6377397.155, 299.1528128};

enum class Figure { Ellipsoid, SphereOfRadiusA, StereographicSphere };

struct Check {
    const char* name;
    int32_t code;
    std::vector<double> parameters;
    Ellipsoid ellipsoid;
    const char* peer; // PROJ's definition without the figure of the earth
    Figure figure;
    double lon0, lonSpan, latMin, latMax; // the grid, degrees
    double forwardTolerance;              // metres
    double inverseTolerance;              // radians
    // Ours = PROJ's times these: where the two state a constant to other digits.
    double scaleX = 1.0, scaleY = 1.0;
};

std::string Definition(const Check& c)
{
    char text[128];
    const Ellipsoid& el = c.ellipsoid;
    if (c.figure == Figure::Ellipsoid) {
        std::snprintf(text, sizeof text, " +a=%.17g +rf=%.17g", el.a, el.rf);
    } else {
        double radius = el.a;
        if (c.figure == Figure::StereographicSphere) {
            // The stereographic's sphere: R' = a·(1 - e²·sin²φ0/2).
            double f = 1.0 / el.rf, es = 2.0 * f - f * f, s = std::sin(c.parameters[1] * kDeg);
            radius = el.a * (1.0 - es * s * s / 2.0);
        }
        std::snprintf(text, sizeof text, " +R=%.17g", radius);
    }
    return std::string(c.peer) + text;
}

// Mollweide's x coefficient is stated here as 0.900316316158, PROJ's is 2√2/π;
// Wagner IV's as 0.8631 and 1.56548, PROJ's to full digits.
constexpr double kMollweideX = 0.900316316158 / 0.9003163161571061;

const std::vector<Check>& Checks()
{
    static const std::vector<Check> checks = {
        {"stere north, true scale 70N", 21, {-45.0, 70.0, 1000.0, -2000.0}, kWgs84,
         "+proj=stere +lat_0=90 +lat_ts=70 +lon_0=-45 +x_0=1000 +y_0=-2000", Figure::Ellipsoid, -45.0, 180.0, 0.0, 89.9,
         1e-8, 1e-10},
        {"stere south, true scale 71S", 21, {0.0, -71.0, 0.0, 0.0}, kWgs84, "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=0",
         Figure::Ellipsoid, 0.0, 180.0, -89.9, 0.0, 1e-8, 1e-10},
        {"stere north, true scale at the pole", 21, {10.0, 90.0, 2000000.0, 2000000.0}, kWgs84,
         "+proj=stere +lat_0=90 +lat_ts=90 +lon_0=10 +x_0=2000000 +y_0=2000000", Figure::Ellipsoid, 10.0, 180.0, 0.0,
         89.9, 1e-8, 1e-10},
        {"sterea Netherlands", 28, {5.38763888889, 52.15616055556, 0.9999079, 155000.0, 463000.0}, kBessel,
         "+proj=sterea +lat_0=52.15616055556 +lon_0=5.38763888889 +k=0.9999079 +x_0=155000 +y_0=463000",
         Figure::Ellipsoid, 5.38763888889, 40.0, 12.0, 88.0, 1e-8, 1e-10},
        {"sterea south", 28, {25.0, -40.0, 1.0, 0.0, 0.0}, kWgs84, "+proj=sterea +lat_0=-40 +lon_0=25 +k=1",
         Figure::Ellipsoid, 25.0, 60.0, -85.0, 5.0, 1e-8, 1e-10},
        {"sterea origin 80N", 28, {0.0, 80.0, 1.0, 0.0, 0.0}, kWgs84, "+proj=sterea +lat_0=80 +lon_0=0 +k=1",
         Figure::Ellipsoid, 0.0, 178.0, 45.0, 89.0, 1e-8, 1e-10},
        {"aeqd", 2, {10.0, 40.0, 100.0, 200.0}, kWgs84, "+proj=aeqd +lat_0=40 +lon_0=10 +x_0=100 +y_0=200",
         Figure::SphereOfRadiusA, 10.0, 120.0, -60.0, 89.0, 1e-8, 1e-10},
        {"aeqd polar", 2, {-30.0, 90.0, 0.0, 0.0}, kWgs84, "+proj=aeqd +lat_0=90 +lon_0=-30", Figure::SphereOfRadiusA,
         -30.0, 180.0, -80.0, 89.0, 1e-8, 1e-10},
        {"gnom", 9, {-100.0, 30.0, 0.0, 0.0}, kWgs84, "+proj=gnom +lat_0=30 +lon_0=-100", Figure::SphereOfRadiusA, -100.0,
         40.0, 0.0, 60.0, 1e-8, 1e-10},
        {"laea", 14, {10.0, 52.0, 4321000.0, 3210000.0}, kWgs84,
         "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000", Figure::SphereOfRadiusA, 10.0, 170.0, -60.0, 89.0,
         1e-8, 1e-10},
        {"laea south polar", 14, {0.0, -90.0, 0.0, 0.0}, kWgs84, "+proj=laea +lat_0=-90 +lon_0=0",
         Figure::SphereOfRadiusA, 0.0, 180.0, -89.0, 60.0, 1e-8, 1e-10},
        {"ortho", 20, {30.0, 45.0, 0.0, 0.0}, kWgs84, "+proj=ortho +lat_0=45 +lon_0=30", Figure::SphereOfRadiusA, 30.0,
         60.0, 10.0, 89.0, 1e-8, 1e-10},
        {"stere spherical", 25, {-75.0, 40.0, 0.0, 0.0}, kWgs84, "+proj=stere +lat_0=40 +lon_0=-75 +k_0=1",
         Figure::StereographicSphere, -75.0, 60.0, 0.0, 89.0, 1e-8, 1e-10},
        // Southern oblique centres with false origins.
        {"aeqd south", 2, {150.0, -35.0, 1000.0, -2000.0}, kWgs84,
         "+proj=aeqd +lat_0=-35 +lon_0=150 +x_0=1000 +y_0=-2000", Figure::SphereOfRadiusA, 150.0, 120.0, -89.0, 60.0,
         1e-8, 1e-10},
        {"gnom south", 9, {20.0, -50.0, 500.0, 500.0}, kWgs84, "+proj=gnom +lat_0=-50 +lon_0=20 +x_0=500 +y_0=500",
         Figure::SphereOfRadiusA, 20.0, 30.0, -75.0, -25.0, 1e-8, 1e-10},
        {"ortho south", 20, {-60.0, -30.0, 100.0, 200.0}, kWgs84, "+proj=ortho +lat_0=-30 +lon_0=-60 +x_0=100 +y_0=200",
         Figure::SphereOfRadiusA, -60.0, 60.0, -80.0, 10.0, 1e-8, 1e-10},
        {"stere spherical south", 25, {100.0, -60.0, -300.0, 400.0}, kWgs84,
         "+proj=stere +lat_0=-60 +lon_0=100 +k_0=1 +x_0=-300 +y_0=400", Figure::StereographicSphere, 100.0, 60.0, -89.0,
         -5.0, 1e-8, 1e-10},
        {"hammer", 11, {15.0, 100.0, -100.0}, kWgs84, "+proj=hammer +lon_0=15 +x_0=100 +y_0=-100",
         Figure::SphereOfRadiusA, 15.0, 179.0, -90.0, 90.0, 1e-8, 1e-10},
        // The closed form loses digits to cancellation in both libraries: each
        // lies within about 1e-6 m of a long double evaluation.
        {"vandg", 10, {-20.0, 0.0, 0.0}, kWgs84, "+proj=vandg +lon_0=-20", Figure::SphereOfRadiusA, -20.0, 179.0, -89.0,
         89.0, 2e-6, 1e-8},
        {"sinu", 24, {-30.0, 100.0, 200.0}, kWgs84, "+proj=sinu +lon_0=-30 +x_0=100 +y_0=200", Figure::SphereOfRadiusA,
         -30.0, 179.0, -89.0, 89.0, 1e-8, 1e-10},
        {"eck6", 4, {40.0, 0.0, 0.0}, kWgs84, "+proj=eck6 +lon_0=40", Figure::SphereOfRadiusA, 40.0, 179.0, -89.0, 89.0,
         1e-8, 1e-10},
        // PROJ's own iterations for these two lose accuracy nearer the poles
        // (see the reference solutions of the world projection tests).
        {"eck4", 3, {0.0, 0.0, 0.0}, kWgs84, "+proj=eck4", Figure::SphereOfRadiusA, 0.0, 179.0, -88.0, 88.0, 1e-6,
         1e-10},
        {"moll", 18, {100.0, -1000.0, 1000.0}, kWgs84, "+proj=moll +lon_0=100 +x_0=-1000 +y_0=1000",
         Figure::SphereOfRadiusA, 100.0, 179.0, -89.7, 89.7, 1e-6, 1e-10, kMollweideX},
        // The constant of the angle's equation is stated here as 2.9604205062,
        // 2.2e-11 from PROJ's: 0.3 mm apart, and the inverse of PROJ's image
        // lands off by that much, most near the poles.
        {"wag4", 26, {0.0, 0.0, 0.0}, kWgs84, "+proj=wag4", Figure::SphereOfRadiusA, 0.0, 179.0, -85.0, 85.0, 1e-3, 1e-9,
         0.8631 / 0.8630951398862577, 1.56548 / 1.5654814159993378},
        // PROJ joins the two parts with a shift of its own, 0.6 mm from the
        // one used here; its image lies that far off, in longitude most near
        // the poles.
        {"igh", 12, {}, kWgs84, "+proj=igh", Figure::SphereOfRadiusA, 0.0, 179.0, -89.7, 89.7, 6e-4, 2e-7},
    };
    return checks;
}

} // namespace

TEST(ProjCrossCheckWorld, GridForwardAndInverse)
{
    for (const Check& c : Checks()) {
        SCOPED_TRACE(c.name);
        Projected ours(c.code, {}, c.ellipsoid);
        for (double v : c.parameters)
            ours.prj.AddParameter(v);
        ours.projection = createProjection(&ours.geo, &ours.prj);
        Peer peer(Definition(c));
        ASSERT_TRUE(peer.pj) << Definition(c);
        double worstForward = 0.0, worstInverse = 0.0;
        for (int i = -8; i <= 8; ++i)
            for (int j = 0; j <= 16; ++j) {
                double lon = c.lon0 + c.lonSpan * i / 8.0;
                double lat = c.latMin + (c.latMax - c.latMin) * j / 16.0;
                LocatorZ p;
                ASSERT_EQ(ours.forward(lon, lat, p), 0) << lon << " " << lat;
                PJ_COORD theirs = proj_trans(peer.pj, PJ_FWD, proj_coord(lon * kDeg, lat * kDeg, 0, 0));
                ASSERT_EQ(proj_errno(peer.pj), 0) << lon << " " << lat;
                double tx = theirs.xy.x * c.scaleX, ty = theirs.xy.y * c.scaleY;
                double d = std::max(std::fabs(p.x - tx), std::fabs(p.y - ty));
                worstForward = std::max(worstForward, d);
                EXPECT_LE(d, c.forwardTolerance) << lon << " " << lat;

                // Our inverse of PROJ's image gives the point back; at a pole
                // only the latitude is compared.
                LocatorZ q(tx, ty, 0.0);
                ASSERT_EQ(ours.projection->inverse(q), 0) << lon << " " << lat;
                double dLon = std::fabs(lat) >= 90.0 ? 0.0 : std::fabs(QVMath::AdjustLongitude(q.x - lon * kDeg));
                double di = std::max(dLon, std::fabs(q.y - lat * kDeg));
                worstInverse = std::max(worstInverse, di);
                EXPECT_LE(di, c.inverseTolerance) << lon << " " << lat;
            }
        std::printf("[ peer     ] %-36s forward %.3g m, inverse %.3g rad\n", c.name, worstForward, worstInverse);
    }
}


// Robinson's table is interpolated differently by PROJ (its own spline of
// the same table): the two agree at the 5-degree nodes.
TEST(ProjCrossCheckWorld, RobinsonAtTheTableNodes)
{
    Projected ours(23, {10.0, 0.0, 0.0});
    Peer peer("+proj=robin +lon_0=10 +R=6378137");
    ASSERT_TRUE(peer.pj);
    double worst = 0.0;
    for (int node = -18; node <= 18; ++node)
        for (double dl : {-90.0, -45.0, 0.0, 30.0, 90.0}) {
            double lat = 5.0 * node, lon = 10.0 + dl;
            LocatorZ p;
            ASSERT_EQ(ours.forward(lon, lat, p), 0);
            PJ_COORD theirs = proj_trans(peer.pj, PJ_FWD, proj_coord(lon * kDeg, lat * kDeg, 0, 0));
            double d = std::max(std::fabs(p.x - theirs.xy.x), std::fabs(p.y - theirs.xy.y));
            worst = std::max(worst, d);
            EXPECT_LE(d, 0.3) << lon << " " << lat;
        }
    std::printf("[ peer     ] %-36s forward %.3g m\n", "robin at the nodes", worst);
}
#endif
