// The azimuthal projections: five on a sphere, the polar and the double
// stereographic on the ellipsoid.
#include "projections/QVDoubleStereographic.h"
#include "projections/QVPolarStereographic.h"
#include "projections/QVSphericalAzimuthal.h"
#include "tests/projections/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

using namespace projection_test;

namespace {

constexpr double kA = 6378137.0;
const Ellipsoid kBessel{6377397.155, 299.1528128};

struct Azimuthal {
    const char* name;
    int32_t code;
    std::vector<double> parameters;
    double lon0, lat0; // the centre
    double fe, fn;
};

// Every class, its centre off the equator, with a false origin.
const std::vector<Azimuthal>& All()
{
    static const std::vector<Azimuthal> all = {
        {"azimuthal equidistant", 2, {10.0, 40.0, 100.0, 200.0}, 10.0, 40.0, 100.0, 200.0},
        {"gnomonic", 9, {-100.0, -30.0, 300.0, -400.0}, -100.0, -30.0, 300.0, -400.0},
        {"Lambert azimuthal equal-area", 14, {10.0, 52.0, 4321000.0, 3210000.0}, 10.0, 52.0, 4321000.0, 3210000.0},
        {"orthographic", 20, {30.0, 45.0, -50.0, 60.0}, 30.0, 45.0, -50.0, 60.0},
        {"stereographic", 25, {-75.0, 40.0, 1000.0, 1000.0}, -75.0, 40.0, 1000.0, 1000.0},
        {"polar stereographic north", 21, {-45.0, 70.0, 2000.0, 3000.0}, -45.0, 90.0, 2000.0, 3000.0},
        {"polar stereographic south", 21, {0.0, -71.0, 0.0, 0.0}, 0.0, -90.0, 0.0, 0.0},
        {"double stereographic", 28, {5.38763888889, 52.15616055556, 0.9999079, 155000.0, 463000.0}, 5.38763888889,
         52.15616055556, 155000.0, 463000.0},
    };
    return all;
}

Projected Make(const Azimuthal& c)
{
    Projected p(c.code, {});
    for (double v : c.parameters)
        p.prj.AddParameter(v);
    p.projection = createProjection(&p.geo, &p.prj);
    return p;
}

// The angular distance between two points given in degrees, radians (the
// haversine form, which keeps short distances).
double Distance(double lon1, double lat1, double lon2, double lat2)
{
    double sLat = std::sin((lat2 - lat1) * kDeg / 2.0), sLon = std::sin((lon2 - lon1) * kDeg / 2.0);
    double h = sLat * sLat + std::cos(lat1 * kDeg) * std::cos(lat2 * kDeg) * sLon * sLon;
    return 2.0 * std::asin(std::sqrt(std::min(1.0, h)));
}

} // namespace

TEST(Azimuthal, EveryCodeMakesItsClass)
{
    GeoCoorSys wgs = Geo(kWgs84);
    PrjCoorSys prj;
    auto make = [&](int32_t code) {
        prj = Prj(code, {0.0, 45.0, 1.0, 0.0, 0.0});
        return createProjection(&wgs, &prj);
    };
    EXPECT_TRUE(dynamic_cast<QVAzimuthalEquidistant*>(make(2).get()));
    EXPECT_TRUE(dynamic_cast<QVGnomonic*>(make(9).get()));
    EXPECT_TRUE(dynamic_cast<QVLambertAzimuthalEqualArea*>(make(14).get()));
    EXPECT_TRUE(dynamic_cast<QVOrthographic*>(make(20).get()));
    EXPECT_TRUE(dynamic_cast<QVPolarStereographic*>(make(21).get()));
    EXPECT_TRUE(dynamic_cast<QVStereographic*>(make(25).get()));
    EXPECT_TRUE(dynamic_cast<QVDoubleStereographic*>(make(28).get()));
}

TEST(DoubleStereographic, WorkedExampleOfTheDutchGrid)
{
    // The oblique stereographic example of the geodesy guidance: 53 N 6 E on
    // Bessel 1841 in the Dutch national system.
    Projected rd(28, {5.0 + 23.0 / 60.0 + 15.5 / 3600.0, 52.0 + 9.0 / 60.0 + 22.178 / 3600.0, 0.9999079, 155000.0,
                      463000.0},
                 kBessel);
    LocatorZ p;
    ASSERT_EQ(rd.forward(6.0, 53.0, p), 0);
    EXPECT_NEAR(p.x, 196105.283, 1e-3);
    EXPECT_NEAR(p.y, 557057.739, 1e-3);
    ASSERT_EQ(rd.inverse(196105.283, 557057.739, p), 0);
    EXPECT_NEAR(p.x, 6.0 * kDeg, 2e-10);
    EXPECT_NEAR(p.y, 53.0 * kDeg, 2e-10);
}

TEST(Azimuthal, CentreGoesToTheFalseOriginAndBack)
{
    for (const Azimuthal& c : All())
        for (double unit : {1.0, 0.3048}) { // the false origin in metres, then in feet
            SCOPED_TRACE(c.name);
            Projected p = Make(c);
            p.prj.putUnit(unit);
            p.projection = createProjection(&p.geo, &p.prj);
            LocatorZ q;
            ASSERT_EQ(p.forward(c.lon0, c.lat0, q), 0);
            EXPECT_NEAR(q.x, c.fe * unit, 1e-8);
            EXPECT_NEAR(q.y, c.fn * unit, 1e-8);
            ASSERT_EQ(p.inverse(c.fe * unit, c.fn * unit, q), 0);
            EXPECT_NEAR(q.x, c.lon0 * kDeg, 1e-15);
            EXPECT_NEAR(q.y, c.lat0 * kDeg, 1e-15);
        }
}

TEST(Azimuthal, PointsBeyondTheHorizonGoOntoTheBoundary)
{
    // The far side of each spherical projection, and the circle it is drawn on.
    struct Horizon {
        int32_t code;
        double lon, lat;  // a point beyond the horizon (centre 0, 45 N)
        double radius;    // of the boundary circle, units of a
    };
    const Horizon cases[] = {
        {2, 180.0, -45.0, QVMath::Pi}, // the antipode
        {9, 0.0, -16.0, 2.0},          // 61 degrees from the centre
        {14, 180.0, -45.0, 2.0},       // the antipode
        {20, 0.0, -50.0, 1.0},         // far hemisphere, due south
        {25, 100.0, -10.0, 2.0},       // far hemisphere, on the sphere of radius R'
    };
    const double es = 2.0 / kWgs84.rf - 1.0 / (kWgs84.rf * kWgs84.rf);
    for (const Horizon& h : cases) {
        SCOPED_TRACE(h.code);
        Projected p(h.code, {0.0, 45.0, 10.0, 20.0});
        LocatorZ q;
        ASSERT_EQ(p.forward(h.lon, h.lat, q), 2);
        double R = h.code == 25 ? kA * (1.0 - es * 0.5 / 2.0) : kA;
        EXPECT_NEAR(std::hypot(q.x - 10.0, q.y - 20.0), h.radius * R, 1e-6);
    }
    // The orthographic draws a far-side point in the direction of its azimuth
    // and the antipode at the top of the circle.
    Projected ortho(20, {0.0, 45.0, 10.0, 20.0});
    LocatorZ q;
    ASSERT_EQ(ortho.forward(0.0, -50.0, q), 2);
    EXPECT_NEAR(q.x, 10.0, 1e-6);
    EXPECT_NEAR(q.y, 20.0 - kA, 1e-6);
    ASSERT_EQ(ortho.forward(180.0, -45.0, q), 2);
    EXPECT_NEAR(q.x, 10.0, 1e-6);
    EXPECT_NEAR(q.y, 20.0 + kA, 1e-6);
    // Inverses beyond the limit circle are pulled onto it.
    Projected aeqd(2, {0.0, 45.0, 0.0, 0.0});
    ASSERT_EQ(aeqd.inverse(0.0, -3.5 * kA, q), 2);
    LocatorZ back = q;
    aeqd.projection->forward(back);
    EXPECT_NEAR(std::hypot(back.x, back.y), (QVMath::Pi - 1e-12) * kA, 1e-3);
    EXPECT_NEAR(Distance(0.0, 45.0, q.x / kDeg, q.y / kDeg), QVMath::Pi - 1e-12, 1e-7);
    for (int32_t code : {9, 14, 20, 25}) {
        Projected p(code, {0.0, 45.0, 0.0, 0.0});
        EXPECT_EQ(p.inverse(3.0 * kA, 3.0 * kA, q), 2) << code;
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << code;
    }
}

TEST(PolarStereographic, SouthernPoleAndTheOtherHemisphere)
{
    // True scale at 71 S chooses the south pole.
    Projected p(21, {0.0, -71.0, 100.0, 200.0});
    LocatorZ q, equator;
    ASSERT_EQ(p.forward(33.0, -90.0, q), 0);
    EXPECT_NEAR(q.x, 100.0, 1e-9);
    EXPECT_NEAR(q.y, 200.0, 1e-9);
    ASSERT_EQ(p.forward(30.0, 0.0, equator), 0);
    ASSERT_EQ(p.forward(30.0, 10.0, q), 2); // drawn on the equator's circle
    EXPECT_NEAR(q.x, equator.x, 1e-6);
    EXPECT_NEAR(q.y, equator.y, 1e-6);
    // Beyond the equator's circle the inverse answers the equator.
    ASSERT_EQ(p.inverse(100.0 + 3.0 * (equator.x - 100.0), 200.0 + 3.0 * (equator.y - 200.0), q), 2);
    EXPECT_NEAR(q.x, 30.0 * kDeg, 1e-12);
    EXPECT_NEAR(q.y, 0.0, 1e-12);
    // On the sphere with true scale at the pole, K = 2a and ρ = 2a·tan(π/4 - φ/2).
    Projected sphere(21, {0.0, 90.0, 0.0, 0.0}, kSphere);
    ASSERT_EQ(sphere.forward(90.0, 30.0, q), 0);
    EXPECT_NEAR(q.x, 2.0 * kSphere.a * std::tan(QVMath::Pi / 4.0 - 15.0 * kDeg), 1e-6);
    EXPECT_NEAR(q.y, 0.0, 1e-6);
}

TEST(AzimuthalEquidistant, PointsNearTheCentreKeepTheirDistance)
{
    // Within 9 m of the centre every point was drawn at the centre.
    Projected p(2, {10.0, 40.0, 0.0, 0.0});
    for (double offset : {1e-9, 1e-7, 1e-5, 7e-5}) { // up to 8 m from the centre
        // The offsets as the doubles given carry them.
        const double dPhi = (40.0 + offset) * kDeg - 40.0 * kDeg;
        const double dLambda = (10.0 + offset) * kDeg - 10.0 * kDeg;
        LocatorZ q;
        ASSERT_EQ(p.forward(10.0, 40.0 + offset, q), 0);
        EXPECT_NEAR(q.x, 0.0, 1e-15);
        EXPECT_NEAR(q.y, kA * dPhi, 1e-9) << offset;
        ASSERT_EQ(p.forward(10.0 + offset, 40.0, q), 0);
        double east = kA * dLambda * std::cos(40.0 * kDeg);
        EXPECT_NEAR(q.x, east, 1e-9) << offset;
    }
}

TEST(DoubleStereographic, LongitudesBeyondAQuarterTurnOnTheSphere)
{
    // With the origin at 80 N points near (180, 85 N) lie beyond 90 degrees of
    // longitude on the conformal sphere: an arcsine brought them back near
    // the central meridian. (At 180 itself the sphere's longitude n·π passes
    // π: 180 and -179.9989 degrees share an image there.)
    Projected p(28, {0.0, 80.0, 1.0, 0.0, 0.0});
    for (double lon : {179.9, 135.0, -150.0, 95.0, -179.0}) {
        LocatorZ q;
        ASSERT_EQ(p.forward(lon, 85.0, q), 0);
        ASSERT_EQ(p.projection->inverse(q), 0);
        EXPECT_NEAR(QVMath::AdjustLongitude(q.x - lon * kDeg), 0.0, 1e-12) << lon;
        EXPECT_NEAR(q.y, 85.0 * kDeg, 1e-12) << lon;
    }
    // The pole (whose conformal latitude's sine can round past 1) comes back
    // as the pole, not NaN.
    for (double lat0 : {80.0, 52.15616055556, 30.0, -60.0}) {
        Projected o(28, {0.0, lat0, 0.9999, 0.0, 0.0}, kBessel);
        // The pole of the origin's hemisphere (the inverse takes that one).
        double pole = std::copysign(90.0, lat0);
        LocatorZ q;
        ASSERT_EQ(o.forward(0.0, pole, q), 0);
        ASSERT_EQ(o.projection->inverse(q), 0);
        EXPECT_NEAR(q.y, pole * kDeg, 1e-12) << lat0;
    }
    // The point opposite the origin on the sphere has no image: with the
    // origin on the equator, n = 1/√(1 - e²) and it lies at 180/n degrees.
    LocatorZ q;
    Projected equatorial(28, {0.0, 0.0, 1.0, 0.0, 0.0});
    double es = 2.0 / kWgs84.rf - 1.0 / (kWgs84.rf * kWgs84.rf);
    EXPECT_EQ(equatorial.forward(180.0 * std::sqrt(1.0 - es), 0.0, q), 1);
}

TEST(DoubleStereographic, AtAPoleItIsThePolarStereographic)
{
    // With the origin at a pole the conformal sphere's stereographic
    // projection is the polar stereographic one with true scale at the pole.
    // (At the south pole the constant c was 0/0: every point failed.)
    for (double pole : {90.0, -90.0}) {
        SCOPED_TRACE(pole);
        Projected sterea(28, {20.0, pole, 1.0, 300.0, -400.0});
        Projected polar(21, {20.0, pole, 300.0, -400.0});
        for (double lat : {pole, pole * 0.9, pole * 0.5, pole * 0.1, 0.0})
            for (double lon : {20.0, 65.0, -100.0, 199.0}) {
                LocatorZ s, p;
                ASSERT_EQ(sterea.forward(lon, lat, s), 0) << lon << " " << lat;
                ASSERT_EQ(polar.forward(lon, lat, p), 0) << lon << " " << lat;
                EXPECT_NEAR(s.x, p.x, 1e-8) << lon << " " << lat;
                EXPECT_NEAR(s.y, p.y, 1e-8) << lon << " " << lat;
                ASSERT_EQ(sterea.projection->inverse(s), 0) << lon << " " << lat;
                EXPECT_NEAR(s.y, lat * kDeg, 1e-12) << lon << " " << lat;
                if (lat != pole) {
                    EXPECT_NEAR(QVMath::AdjustLongitude(s.x - lon * kDeg), 0.0, 1e-12) << lon << " " << lat;
                }
            }
    }
}

TEST(DoubleStereographic, InvertsItsForwardNearTheOrigin)
{
    Projected rd(28, {5.38763888889, 52.15616055556, 0.9999079, 155000.0, 463000.0}, kBessel);
    double worst = 0.0;
    for (double dlon = -10.0; dlon <= 10.0; dlon += 2.5)
        for (double dlat = -10.0; dlat <= 10.0; dlat += 2.5) {
            LocatorZ q;
            ASSERT_EQ(rd.forward(5.38763888889 + dlon, 52.15616055556 + dlat, q), 0);
            ASSERT_EQ(rd.projection->inverse(q), 0);
            worst = std::max({worst, std::fabs(q.x - (5.38763888889 + dlon) * kDeg),
                              std::fabs(q.y - (52.15616055556 + dlat) * kDeg)});
        }
    EXPECT_LT(worst, 1e-12);
}

TEST(Azimuthal, RoundTripsAtEveryLatitude)
{
    for (const Azimuthal& c : All()) {
        SCOPED_TRACE(c.name);
        Projected p = Make(c);
        double worst = 0.0;
        int n = 0;
        for (double lat = -90.0; lat <= 90.0; lat += 2.5)
            for (double dl = -180.0; dl < 180.0; dl += 12.5) {
                // Where the radial scale of the map falls to zero a rounding
                // step of the image is a long way on the ground: the
                // orthographic's horizon, the equal-area's antipode. The
                // double stereographic's inverse takes the hemisphere about
                // its origin only, and on its sphere the longitudes n·Δλ pass
                // ±π just before Δλ does (there two longitudes share an image).
                double distance = Distance(c.lon0, c.lat0, c.lon0 + dl, lat) / kDeg;
                if ((c.code == 20 && distance > 85.0) || (c.code == 14 && distance > 160.0) ||
                    (c.code == 28 && (distance > 85.0 || std::fabs(dl) > 179.0)))
                    continue;
                LocatorZ q;
                if (p.forward(c.lon0 + dl, lat, q) != 0)
                    continue; // beyond the horizon
                ASSERT_EQ(p.projection->inverse(q), 0) << dl << " " << lat;
                // The distance on the sphere between the point and its
                // round trip, in metres.
                double d = kA * Distance(c.lon0 + dl, lat, q.x / kDeg, q.y / kDeg);
                worst = std::max(worst, d);
                EXPECT_LE(d, 1e-6) << dl << " " << lat;
                ++n;
            }
        EXPECT_GT(n, 100);
        std::printf("[ round    ] %-30s %4d points, worst %.3g m\n", c.name, n, worst);
    }
}

TEST(Azimuthal, BadInputNeverAnswersNumbersThatAreNot)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Azimuthal& c : All()) {
        SCOPED_TRACE(c.name);
        Projected p = Make(c);
        LocatorZ q(nan, 0.3, 5.0);
        EXPECT_EQ(p.projection->forward(q), 1);
        for (double v : {nan, inf, -inf}) {
            q = LocatorZ(v, 1.0, 5.0);
            EXPECT_EQ(p.projection->inverse(q), 1);
            q = LocatorZ(1.0, v, 5.0);
            EXPECT_EQ(p.projection->inverse(q), 1);
        }
        for (LocatorZ in : {LocatorZ(0.5, 1.7, 5.0), LocatorZ(inf, 0.3, 5.0), LocatorZ(0.5, -inf, 5.0)}) {
            q = in;
            int s = p.projection->forward(q);
            EXPECT_TRUE(s == 1 || s == 2) << s;
            if (s == 2) {
                EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
            }
            EXPECT_EQ(q.z, 5.0);
        }
        q = LocatorZ(1e12, -1e12, 5.0);
        EXPECT_EQ(p.projection->inverse(q), 2);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
    }
}
