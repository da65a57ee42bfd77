// The projections against PROJ on a grid of points, forward and inverse.
#ifdef STRAKON_HAVE_PROJ

#include "tests/projections/ProjPeer.h"
#include "tests/projections/ProjectionTestSupport.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace projection_test;

namespace {

// One row states the same projection twice: once as a code with a parameter list for our factory,
// once as a PROJ definition text. The test builds both and compares them on the row's grid, so an
// edit to one statement needs the same edit in the other, or the comparison measures two different
// maps.
struct Check {
    const char* name;
    int32_t code;
    // Added to the descriptor in this order, so position carries the meaning. The first entry has
    // to be the central longitude in degrees, because the test also reads it from here to centre
    // the grid.
    std::vector<double> parameters;
    Ellipsoid ellipsoid;
    std::string peer; // PROJ's definition, without the ellipsoid
    bool spherical;   // PROJ is given the sphere of radius a
    // In degrees. lonSpan is the half width, taken to either side of the central longitude, while
    // the latitudes are absolute limits and both ends are sampled.
    double lonSpan, latMin, latMax;
    double forwardTolerance; // metres
    // The common value 6.4e-4 is about 1e-10 rad on a radius of 6378137 m.
    double inverseTolerance; // metres on the ground
    // Scales the false origin in the parameters: 1640419.9475065617 feet times 0.3048 gives the
    // 500000 m written in the peer text. Results are in metres on both sides whatever the unit, so
    // they are compared without conversion.
    double unit = 1.0;       // our linear unit in metres (PROJ's false origin is in metres)
};

// The answer begins with a space so that it can be appended directly to a row's peer text.
std::string EllipsoidText(const Check& c)
{
    // A %.17g number takes at most 24 characters, so the longer of the two forms needs 57 and the
    // terminator. Seventeen significant digits bring a double back exactly, so PROJ works with the
    // same figure of the earth as we do.
    char text[96];
    // An rf of 0 marks a sphere, which has no finite reverse flattening to hand to PROJ, so such a
    // row gets +R even where its spherical flag is false. The flag is for rows that carry an
    // ellipsoid but are to be compared on the sphere of its equatorial radius.
    if (c.spherical || c.ellipsoid.rf == 0.0)
        std::snprintf(text, sizeof text, " +R=%.17g", c.ellipsoid.a);
    else
        std::snprintf(text, sizeof text, " +a=%.17g +rf=%.17g", c.ellipsoid.a, c.ellipsoid.rf);
    return text;
}

// The table is built on the first call and lives until the program ends, so the references the
// test takes into it stay valid. A row that leaves out the last field works in metres. In the
// tmerc rows +approx makes PROJ use its series too, instead of its default algorithm.
const std::vector<Check>& Checks()
{
    static const std::vector<Check> checks = {
        // The meridian-arc series of the Transverse Mercator is cut after
        // the e^6 terms: 0.3 mm to 45 degrees of latitude, under 1 mm beyond.
        {"tmerc", 0, {-75.0, 0.0, 0.9996, 500000.0, 100.0}, kWgs84,
         "+proj=tmerc +approx +lon_0=-75 +lat_0=0 +k_0=0.9996 +x_0=500000 +y_0=100", false, 3.0, -45.0, 45.0, 3e-4,
          6.4e-4},
        {"tmerc to 80", 0, {-75.0, 10.0, 0.9996, 500000.0, 100.0}, kWgs84,
         "+proj=tmerc +approx +lon_0=-75 +lat_0=10 +k_0=0.9996 +x_0=500000 +y_0=100", false, 3.0, -80.0, 80.0, 1e-3,
          2e-3},
        {"aea", 1, {-96.0, 23.0, 29.5, 45.5, 1000.0, 2000.0}, kWgs84,
         "+proj=aea +lon_0=-96 +lat_0=23 +lat_1=29.5 +lat_2=45.5 +x_0=1000 +y_0=2000", false, 60.0, -60.0, 85.0, 1e-8, 3e-8},
        {"aea south", 1, {132.0, 0.0, -18.0, -36.0, 0.0, 0.0}, kWgs84,
         "+proj=aea +lon_0=132 +lat_0=0 +lat_1=-18 +lat_2=-36", false, 60.0, -85.0, 30.0, 1e-8, 3e-8},
        {"eqdc", 6, {25.0, 30.0, 20.0, 60.0, 1000.0, -2000.0}, kWgs84,
         "+proj=eqdc +lon_0=25 +lat_0=30 +lat_1=20 +lat_2=60 +x_0=1000 +y_0=-2000", false, 60.0, -20.0, 85.0, 1e-3, 2e-3},
        {"lcc", 15, {-96.0, 23.0, 33.0, 45.0, 100.0, 200.0}, kWgs84,
         "+proj=lcc +lon_0=-96 +lat_0=23 +lat_1=33 +lat_2=45 +x_0=100 +y_0=200", false, 60.0, -30.0, 85.0, 1e-8, 6.4e-4},
        {"lcc one parallel", 15, {3.0, 46.5, 46.5, 46.5, 700000.0, 6600000.0}, kWgs84,
         "+proj=lcc +lon_0=3 +lat_0=46.5 +lat_1=46.5 +lat_2=46.5 +x_0=700000 +y_0=6600000", false, 40.0, 10.0, 85.0,
         1e-8, 6.4e-4},
        {"lcc south", 15, {145.0, -37.0, -36.0, -38.0, 2500000.0, 2500000.0}, kWgs84,
         "+proj=lcc +lon_0=145 +lat_0=-37 +lat_1=-36 +lat_2=-38 +x_0=2500000 +y_0=2500000", false, 40.0, -85.0, 10.0,
         2e-8, 6.4e-4}, // at 85 S both sides lie 1e-8..3e-8 m from an extended-precision value
        {"merc", 16, {10.0, 0.0, 0.0, 0.0}, kWgs84, "+proj=merc +lon_0=10", false, 179.0, -80.0, 80.0, 1e-8, 6.4e-4},
        {"merc lat_ts", 16, {-40.0, 41.0, 5000.0, -7000.0}, kWgs84,
         "+proj=merc +lon_0=-40 +lat_ts=41 +x_0=5000 +y_0=-7000", false, 179.0, -80.0, 80.0, 1e-8, 6.4e-4},
        {"omerc", 19, {-86.0, 45.0, 337.25556, 0.9996, 2546731.496, -4354009.816}, kWgs84,
         "+proj=omerc +lonc=-86 +lat_0=45 +alpha=337.25556 +k_0=0.9996 +x_0=2546731.496 +y_0=-4354009.816", false, 15.0,
         30.0, 60.0, 1e-8, 6.4e-4},
        {"omerc south", 19, {150.0, -30.0, 20.0, 1.0, 0.0, 0.0}, kWgs84,
         "+proj=omerc +lonc=150 +lat_0=-30 +alpha=20 +k_0=1", false, 15.0, -50.0, -10.0, 1e-8, 6.4e-4},
        {"poly", 22, {-96.0, 30.0, 100.0, 200.0}, kWgs84, "+proj=poly +lon_0=-96 +lat_0=30 +x_0=100 +y_0=200", false,
         40.0, -60.0, 80.0, 1e-3, 2e-3},
        {"cea", 5, {-20.0, 30.0, 10.0, 20.0}, kWgs84, "+proj=cea +lon_0=-20 +lat_ts=30 +x_0=10 +y_0=20", true, 179.0,
         -89.0, 89.0, 1e-8, 6.4e-4},
        {"eqc", 7, {10.0, 45.0, 0.0, 0.0}, kWgs84, "+proj=eqc +lon_0=10 +lat_ts=45", true, 179.0, -89.0, 89.0, 1e-8, 6.4e-4},
        {"gall", 8, {0.0, 500.0, 0.0}, kWgs84, "+proj=gall +lon_0=0 +x_0=500", true, 179.0, -89.0, 89.0, 1e-8, 6.4e-4},
        {"mill", 17, {-30.0, 0.0, 1000.0}, kWgs84, "+proj=mill +lon_0=-30 +y_0=1000", true, 179.0, -89.0, 89.0, 1e-8, 6.4e-4},
        // Southern and negative parallels, false origins in feet.
        {"tmerc south feet", 0, {147.0, -30.0, 0.9999, 1640419.9475065617, 32808398.950131234}, kWgs84,
         "+proj=tmerc +approx +lon_0=147 +lat_0=-30 +k_0=0.9999 +x_0=500000 +y_0=10000000", false, 3.0, -80.0, 10.0,
         1e-3, 2e-3, 0.3048},
        {"aea south origin", 1, {-60.0, -32.0, -5.0, -42.0, 1000.0, -2000.0}, kWgs84,
         "+proj=aea +lon_0=-60 +lat_0=-32 +lat_1=-5 +lat_2=-42 +x_0=1000 +y_0=-2000", false, 60.0, -85.0, 30.0, 1e-8,
         3e-8},
        {"eqdc south", 6, {-60.0, -32.0, -5.0, -42.0, 1000.0, 2000.0}, kWgs84,
         "+proj=eqdc +lon_0=-60 +lat_0=-32 +lat_1=-5 +lat_2=-42 +x_0=1000 +y_0=2000", false, 60.0, -85.0, 30.0, 1e-3,
         2e-3},
        {"lcc feet", 15, {-120.5, 36.5, 38.43333333333333, 37.06666666666667, 6561666.666666667, 1640416.6666666667},
         kWgs84,
         "+proj=lcc +lon_0=-120.5 +lat_0=36.5 +lat_1=38.43333333333333 +lat_2=37.06666666666667 +x_0=2000000 "
         "+y_0=500000",
         false, 20.0, 20.0, 60.0, 1e-8, 6.4e-4, 1200.0 / 3937.0}, // US survey feet
        {"merc south ts", 16, {100.0, -35.0, -300.0, 400.0}, kWgs84,
         "+proj=merc +lon_0=100 +lat_ts=-35 +x_0=-300 +y_0=400", false, 179.0, -80.0, 80.0, 1e-8, 6.4e-4},
        {"omerc west azimuth", 19, {-133.66666666666666, 57.0, -36.86989764583333, 0.9999, 5000000.0, -5000000.0},
         kWgs84,
         "+proj=omerc +lonc=-133.66666666666666 +lat_0=57 +alpha=-36.86989764583333 +k_0=0.9999 +x_0=5000000 "
         "+y_0=-5000000",
         false, 15.0, 40.0, 70.0, 1e-8, 6.4e-4},
        {"poly south", 22, {-54.0, -20.0, 5000000.0, 10000000.0}, kWgs84,
         "+proj=poly +lon_0=-54 +lat_0=-20 +x_0=5000000 +y_0=10000000", false, 40.0, -70.0, 10.0, 1e-3, 2e-3},
        {"cea south ts", 5, {30.0, -45.0, 100.0, -200.0}, kWgs84, "+proj=cea +lon_0=30 +lat_ts=-45 +x_0=100 +y_0=-200",
         true, 179.0, -89.0, 89.0, 1e-8, 6.4e-4},
        {"eqc south ts", 7, {-100.0, -60.0, 300.0, 400.0}, kWgs84, "+proj=eqc +lon_0=-100 +lat_ts=-60 +x_0=300 +y_0=400",
         true, 179.0, -89.0, 89.0, 1e-8, 6.4e-4},
        {"mill feet", 17, {60.0, 1000.0, -2000.0}, kWgs84, "+proj=mill +lon_0=60 +x_0=304.8 +y_0=-609.6", true, 179.0,
         -89.0, 89.0, 1e-8, 6.4e-4, 0.3048},
        // Spheres, and single standard parallels.
        {"aea sphere", 1, {10.0, 50.0, 40.0, 60.0, 1000.0, 2000.0}, kSphere,
         "+proj=aea +lon_0=10 +lat_0=50 +lat_1=40 +lat_2=60 +x_0=1000 +y_0=2000", false, 90.0, -60.0, 85.0, 1e-8, 3e-8},
        {"aea one parallel", 1, {10.0, 50.0, 45.0, 45.0, 0.0, 0.0}, kWgs84,
         "+proj=aea +lon_0=10 +lat_0=50 +lat_1=45 +lat_2=45", false, 90.0, -60.0, 85.0, 1e-8, 3e-8},
        {"eqdc sphere", 6, {10.0, 50.0, 40.0, 60.0, 1000.0, 2000.0}, kSphere,
         "+proj=eqdc +lon_0=10 +lat_0=50 +lat_1=40 +lat_2=60 +x_0=1000 +y_0=2000", false, 90.0, -60.0, 85.0, 1e-8, 6.4e-4},
        {"eqdc one parallel", 6, {10.0, 50.0, 45.0, 45.0, 0.0, 0.0}, kWgs84,
         "+proj=eqdc +lon_0=10 +lat_0=50 +lat_1=45 +lat_2=45", false, 90.0, -30.0, 85.0, 1e-3, 2e-3},
        {"lcc sphere", 15, {10.0, 50.0, 40.0, 60.0, 1000.0, 2000.0}, kSphere,
         "+proj=lcc +lon_0=10 +lat_0=50 +lat_1=40 +lat_2=60 +x_0=1000 +y_0=2000", false, 90.0, -60.0, 85.0, 4e-8,
         6.4e-4}, // radii of 2e7 m at 60 S: a few units in the last place
        {"merc sphere", 16, {10.0, 30.0, 1000.0, 2000.0}, kSphere,
         "+proj=merc +lon_0=10 +lat_ts=30 +x_0=1000 +y_0=2000", false, 179.0, -80.0, 80.0, 1e-8, 6.4e-4},
        {"omerc sphere", 19, {10.0, 40.0, 30.0, 0.9996, 1000.0, 2000.0}, kSphere,
         "+proj=omerc +lonc=10 +lat_0=40 +alpha=30 +k_0=0.9996 +x_0=1000 +y_0=2000", false, 15.0, 20.0, 60.0, 1e-8, 6.4e-4},
        // Central lines heading east or south of east.
        {"omerc alpha 120", 19, {10.0, 40.0, 120.0, 0.9996, 1000.0, 2000.0}, kWgs84,
         "+proj=omerc +lonc=10 +lat_0=40 +alpha=120 +k_0=0.9996 +x_0=1000 +y_0=2000", false, 15.0, 20.0, 60.0, 1e-8, 6.4e-4},
        {"omerc alpha 90", 19, {10.0, 40.0, 90.0, 1.0, 0.0, 0.0}, kWgs84,
         "+proj=omerc +lonc=10 +lat_0=40 +alpha=90 +k_0=1", false, 15.0, 20.0, 60.0, 1e-8, 6.4e-4},
        {"omerc alpha -150", 19, {10.0, 40.0, -150.0, 1.0, 0.0, 0.0}, kWgs84,
         "+proj=omerc +lonc=10 +lat_0=40 +alpha=-150 +k_0=1", false, 15.0, 20.0, 60.0, 1e-8, 6.4e-4},
        {"poly sphere", 22, {10.0, 50.0, 1000.0, 2000.0}, kSphere,
         "+proj=poly +lon_0=10 +lat_0=50 +x_0=1000 +y_0=2000", false, 40.0, -60.0, 80.0, 1e-8, 6.4e-4},
    };
    return checks;
}

} // namespace

// Each row is sampled at 17 by 17 points. A difference beyond tolerance is recorded and the sweep
// goes on, but a failed status or a peer that cannot be made ends the whole test, later rows
// included.
TEST(ProjCrossCheck, GridForwardAndInverse)
{
    for (const Check& c : Checks()) {
        SCOPED_TRACE(c.name);
        Projected ours(c.code, {}, c.ellipsoid, c.unit);
        for (double v : c.parameters)
            ours.prj.AddParameter(v);
        // Made only after the last parameter has been added, so that the projection is set up from
        // the complete list.
        ours.projection = createProjection(&ours.geo, &ours.prj);
        Peer peer(c.peer + EllipsoidText(c));
        // proj_create answers null for a definition it rejects, and Peer silences PROJ's log, so
        // the text is printed here. The check has to precede the first proj_trans.
        ASSERT_TRUE(peer.pj) << c.peer;
        double lon0 = c.parameters[0];
        double worstForward = 0.0, worstInverse = 0.0;
        for (int i = -8; i <= 8; ++i)
            for (int j = 0; j <= 16; ++j) {
                // The divisor must be a double, since integer division would put nearly all
                // columns on the central meridian. Longitudes may pass 180: the merc row, centred
                // on 10 with a span of 179, runs from -169 to 189.
                double lon = lon0 + c.lonSpan * i / 8.0;
                double lat = c.latMin + (c.latMax - c.latMin) * j / 16.0;
                LocatorZ p;
                // Status 2, the answer for clamped input, fails here as well. A row's grid must
                // therefore stay where the projection takes points unchanged, which is why the
                // Mercator rows stop at 80 degrees.
                ASSERT_EQ(ours.forward(lon, lat, p), 0) << lon << " " << lat;
                // The grid is in degrees and PROJ takes radians here, hence kDeg.
                PJ_COORD theirs = proj_trans(peer.pj, PJ_FWD, proj_coord(lon * kDeg, lat * kDeg, 0, 0));
                ASSERT_EQ(proj_errno(peer.pj), 0) << lon << " " << lat;
                // The larger of the two axis differences, not the straight-line distance.
                double d = std::max(std::fabs(p.x - theirs.xy.x), std::fabs(p.y - theirs.xy.y));
                worstForward = std::max(worstForward, d);
                EXPECT_LE(d, c.forwardTolerance) << lon << " " << lat;

                // The inverse of PROJ's image.
                LocatorZ q(theirs.xy.x, theirs.xy.y, 0.0);
                // The inverse overwrites q: metres go in, longitude and latitude in radians come
                // out. Working on a copy leaves PROJ's image intact for its own inverse below.
                ASSERT_EQ(ours.projection->inverse(q), 0) << lon << " " << lat;
                // Both inverses start from the same projected point, so a difference between the
                // two forwards does not enter the inverse figure.
                PJ_COORD back = proj_trans(peer.pj, PJ_INV, theirs);
                // Compared on the ground; PROJ answers longitudes within
                // -pi..pi, ours about the central meridian.
                double a = c.ellipsoid.a;
                // Angles become arc lengths on a sphere of radius a, with the longitude difference
                // shrunk by the cosine of the latitude. The wrap removes whole turns: 189 degrees
                // against PROJ's -171 counts as no difference.
                double di = std::hypot(a * std::cos(back.lp.phi) * QVMath::AdjustLongitude(q.x - back.lp.lam),
                                       a * (q.y - back.lp.phi));
                worstInverse = std::max(worstInverse, di);
                EXPECT_LE(di, c.inverseTolerance) << lon << " " << lat;
            }
        // Shows how much room each tolerance leaves. It is printed even when points of the row
        // exceeded theirs.
        std::printf("[ peer     ] %-18s forward %.3g m, inverse %.3g m\n", c.name, worstForward, worstInverse);
    }
}

#endif
