// The pseudo-cylindrical, pseudo-azimuthal and interrupted world projections.
#include "projections/QVEckert4.h"
#include "projections/QVEckert6.h"
#include "projections/QVHammer.h"
#include "projections/QVHomolosine.h"
#include "projections/QVInterruptedMollweide.h"
#include "projections/QVMollweide.h"
#include "projections/QVRobinson.h"
#include "projections/QVSinusoidal.h"
#include "projections/QVVanDerGrinten.h"
#include "projections/QVWagner4.h"
#include "projections/QVWagner7.h"
#include "tests/projections/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

using namespace projection_test;

namespace {

constexpr double kA = 6378137.0;

// The projections with a central meridian, false easting and northing.
struct World {
    const char* name;
    int32_t code;
};
constexpr World kWorld[] = {{"Eckert IV", 3},     {"Eckert VI", 4},   {"Van der Grinten", 10}, {"Hammer", 11},
                            {"Mollweide", 18},    {"Robinson", 23},   {"sinusoidal", 24},      {"Wagner IV", 26},
                            {"Wagner VII", 27}};

// Every projection of this family, the lobed ones without parameters.
std::vector<Projected*> Everything(std::vector<std::unique_ptr<Projected>>& keep)
{
    std::vector<Projected*> all;
    for (const World& w : kWorld) {
        keep.push_back(std::make_unique<Projected>(w.code, std::initializer_list<double>{20.0, 1000.0, -2000.0}));
        all.push_back(keep.back().get());
    }
    for (int32_t code : {12, 13}) {
        keep.push_back(std::make_unique<Projected>(code, std::initializer_list<double>{}));
        all.push_back(keep.back().get());
    }
    return all;
}

// Reference solutions near the poles: the auxiliary angles solved by
// bisection in long double for the distance from the pole, u, given the
// colatitude e (no digits cancel in either form).
long double Bisect(long double hi, long double k, long double (*side)(long double))
{
    long double lo = 0.0L;
    for (int i = 0; i < 200; ++i) {
        long double mid = (lo + hi) / 2;
        (side(mid) < k ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}
long double MollweideSide(long double u)
{
    // u - sin u, by its series where the subtraction would cancel.
    if (u > 0.1L)
        return u - sinl(u);
    long double term = u * u * u / 6, sum = 0;
    for (int n = 3; term != 0; n += 2) {
        sum += term;
        term *= -u * u / ((n + 1) * (n + 2));
    }
    return sum;
}
long double Eckert4Side(long double u) { return (2 * u - sinl(2 * u)) + 8 * sinl(u / 2) * sinl(u / 2); }

// (x, y) of the reference at colatitude e (radians) and Δλ, for a = kA.
void MollweideFamilyReference(long double K, long double cx, long double cy, long double e, long double dl,
                              long double& x, long double& y)
{
    long double h = sinl(e / 2);
    long double u = Bisect(M_PIl, (M_PIl - K) + 2 * K * h * h, MollweideSide);
    x = cx * kA * dl * sinl(u / 2);
    y = cy * kA * cosl(u / 2);
}

} // namespace

TEST(WorldProjections, EveryCodeMakesItsClass)
{
    GeoCoorSys wgs = Geo(kWgs84);
    PrjCoorSys prj;
    auto make = [&](int32_t code) {
        prj = Prj(code, {0.0, 0.0, 0.0});
        return createProjection(&wgs, &prj);
    };
    EXPECT_TRUE(dynamic_cast<QVEckert4*>(make(3).get()));
    EXPECT_TRUE(dynamic_cast<QVEckert6*>(make(4).get()));
    EXPECT_TRUE(dynamic_cast<QVVanDerGrinten*>(make(10).get()));
    EXPECT_TRUE(dynamic_cast<QVHammer*>(make(11).get()));
    EXPECT_TRUE(dynamic_cast<QVHomolosine*>(make(12).get()));
    EXPECT_TRUE(dynamic_cast<QVInterruptedMollweide*>(make(13).get()));
    EXPECT_TRUE(dynamic_cast<QVMollweide*>(make(18).get()));
    EXPECT_TRUE(dynamic_cast<QVRobinson*>(make(23).get()));
    EXPECT_TRUE(dynamic_cast<QVSinusoidal*>(make(24).get()));
    EXPECT_TRUE(dynamic_cast<QVWagner4*>(make(26).get()));
    EXPECT_TRUE(dynamic_cast<QVWagner7*>(make(27).get()));
}

TEST(WorldProjections, CentreGoesToTheFalseOriginAndBack)
{
    for (const World& w : kWorld) {
        SCOPED_TRACE(w.name);
        // False origin in feet.
        Projected p(w.code, {-60.0, 1000.0, -2000.0}, kWgs84, 0.3048);
        LocatorZ q;
        ASSERT_EQ(p.forward(-60.0, 0.0, q), 0);
        EXPECT_NEAR(q.x, 304.8, 1e-9);
        EXPECT_NEAR(q.y, -609.6, 1e-9);
        ASSERT_EQ(p.projection->inverse(q), 0);
        EXPECT_NEAR(q.x, -60.0 * kDeg, 1e-15);
        EXPECT_NEAR(q.y, 0.0, 1e-15);
    }
}

TEST(WorldProjections, LongitudesPastTheAntimeridianAreWrapped)
{
    // 175 W seen from a central meridian of 10 E lies 175 degrees west of it,
    // on the map: no clamping to 180 degrees.
    for (const World& w : kWorld) {
        SCOPED_TRACE(w.name);
        Projected p(w.code, {10.0, 0.0, 0.0});
        LocatorZ west, east, inside;
        EXPECT_EQ(p.forward(-175.0, 30.0, west), 0);
        EXPECT_EQ(p.forward(185.0, 30.0, east), 0);
        EXPECT_EQ(p.forward(10.0 + 175.0, 30.0, inside), 0);
        EXPECT_NEAR(west.x, inside.x, 1e-6);
        EXPECT_NEAR(west.y, inside.y, 1e-6);
        EXPECT_NEAR(east.x, inside.x, 1e-6);
        EXPECT_GT(west.x, 0.0); // drawn east of the centre, as 175 W is from 10 E
    }
    // Homolosine and the interrupted Mollweide wrap the longitude itself.
    for (int32_t code : {12, 13}) {
        Projected p(code, {});
        LocatorZ a, b;
        EXPECT_EQ(p.forward(-170.0, 20.0, a), 0);
        EXPECT_EQ(p.forward(190.0, 20.0, b), 0);
        EXPECT_NEAR(a.x, b.x, 1e-6);
        EXPECT_NEAR(a.y, b.y, 1e-6);
    }
}

TEST(WorldProjections, BadInputNeverAnswersNumbersThatAreNot)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<std::unique_ptr<Projected>> keep;
    for (Projected* p : Everything(keep)) {
        SCOPED_TRACE(p->prj.getProjectionType());
        LocatorZ q(nan, 0.3, 5.0);
        EXPECT_EQ(p->projection->forward(q), 1);
        q = LocatorZ(0.3, nan, 5.0);
        EXPECT_EQ(p->projection->forward(q), 1);
        for (double v : {nan, inf, -inf}) {
            q = LocatorZ(v, 1.0, 5.0);
            EXPECT_EQ(p->projection->inverse(q), 1);
            q = LocatorZ(1.0, v, 5.0);
            EXPECT_EQ(p->projection->inverse(q), 1);
        }
        // Beyond the poles and at infinite longitudes: clamped, finite, z kept.
        for (LocatorZ in : {LocatorZ(0.5, 1.7, 5.0), LocatorZ(inf, 0.3, 5.0), LocatorZ(0.5, -inf, 5.0)}) {
            q = in;
            EXPECT_EQ(p->projection->forward(q), 2);
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
            EXPECT_EQ(q.z, 5.0);
        }
        // Far off the map: clamped, finite.
        for (LocatorZ in : {LocatorZ(1e9, 0.0, 5.0), LocatorZ(0.0, 1e9, 5.0), LocatorZ(-3e7, -3e7, 5.0)}) {
            q = in;
            EXPECT_EQ(p->projection->inverse(q), 2) << in.x << " " << in.y;
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
            EXPECT_LE(std::fabs(q.y), QVMath::PiHalf);
        }
    }
}

TEST(WorldProjections, RoundTripsAtEveryLatitude)
{
    // Latitudes every degree and ever closer to the poles; the poles
    // themselves compare only their latitude.
    std::vector<double> lats;
    for (int d = -90; d <= 90; ++d)
        lats.push_back(d);
    for (double e : {0.5, 0.1, 1e-2, 1e-4, 1e-6}) {
        lats.push_back(90.0 - e);
        lats.push_back(e - 90.0);
    }
    std::vector<std::unique_ptr<Projected>> keep;
    for (Projected* p : Everything(keep)) {
        int code = p->prj.getProjectionType();
        SCOPED_TRACE(code);
        double lon0 = (code == 12 || code == 13) ? 0.0 : 20.0;
        double worst = 0.0, worstPolar = 0.0;
        for (double lat : lats)
            for (double dl = -177.0; dl <= 177.0; dl += 11.8) {
                LocatorZ q;
                int forward = p->forward(lon0 + dl, lat, q);
                // Mollweide and Van der Grinten keep their pole just inside the map.
                bool clampsPole = (code == 18 || code == 10) && std::fabs(lat) == 90.0;
                EXPECT_EQ(forward, clampsPole ? 2 : 0) << dl << " " << lat;
                // The pole lines of Mollweide and of the interrupted Mollweide
                // lie beyond their inverses' limits.
                bool inverseClampsPole = (code == 18 || code == 13) && std::fabs(lat) == 90.0;
                EXPECT_EQ(p->projection->inverse(q), inverseClampsPole ? 2 : 0) << dl << " " << lat;
                // The distance on the ground in metres.
                double east = std::fabs(lat) == 90.0
                                  ? 0.0
                                  : kA * std::cos(lat * kDeg) * QVMath::AdjustLongitude(q.x - (lon0 + dl) * kDeg);
                double north = kA * (q.y - lat * kDeg);
                double d = std::hypot(east, north);
                // Within a degree of the poles the inverses take the latitude
                // from y alone, whose slope vanishes at the pole (y varies as
                // the distance from the pole to a power above 1), so a
                // rounding step of y is up to a decimetre on the ground there.
                bool polar = std::fabs(lat) >= 89.0;
                double tolerance = polar ? 0.2 : 1e-6;
                EXPECT_LE(d, tolerance) << dl << " " << lat;
                double& w = polar ? worstPolar : worst;
                w = std::max(w, d);
            }
        std::printf("[ round    ] code %2d worst %.3g m, within 1 degree of the poles %.3g m\n", code, worst, worstPolar);
    }
}

TEST(WorldProjections, InversesOffTheMapAreNeverAnsweredAsOnIt)
{
    // A grid over the map and well beyond it (Van der Grinten's disc reaches
    // pi a from the centre): every point the inverse answers with status 0
    // lies on the map, so the forward draws its answer back onto it. (Wagner
    // VII took the longitude from tan c, which changes sign a quarter turn
    // from the centre: points east of the map came back in the west with
    // status 0. Van der Grinten answered points above and below its disc:
    // 1.25 pi a above the centre came back at 87.8 degrees, whose image lies
    // 9,017 km from the point.)
    std::vector<std::unique_ptr<Projected>> keep;
    for (Projected* p : Everything(keep)) {
        int code = p->prj.getProjectionType();
        SCOPED_TRACE(code);
        const bool lobed = code == 12 || code == 13;
        const double fe = lobed ? 0.0 : 1000.0, fn = lobed ? 0.0 : -2000.0;
        int onMap = 0;
        for (double X = -4.0; X <= 4.0; X += 0.1)
            for (double Y = -4.0; Y <= 4.0; Y += 0.1) {
                const double x = X * kA + fe, y = Y * kA + fn;
                LocatorZ q;
                if (p->inverse(x, y, q) != 0)
                    continue;
                ++onMap;
                ASSERT_NE(p->projection->forward(q), 1) << X << " " << Y;
                // (Hammer draws its outer meridians 1e-12 inside: 5 micrometres.)
                EXPECT_LE(std::hypot(q.x - x, q.y - y), 1e-5) << X << " " << Y;
            }
        EXPECT_GT(onMap, 1000);
    }
}

TEST(WorldProjections, AuxiliaryAnglesHoldUpToThePoles)
{
    // Newton's method on the angle's own equation stalls near the poles
    // (Mollweide was 194 m off at 89.99 degrees, the interrupted Mollweide
    // failed above 89.994, Eckert IV 8.6 km off at the pole). Against the
    // reference solutions the projections now hold to 1e-8 m.
    const long double sqrt2 = sqrtl(2.0L);
    Projected moll(18, {0.0, 0.0, 0.0}), wag4(26, {0.0, 0.0, 0.0}), eck4(3, {0.0, 0.0, 0.0});
    Projected goode(12, {}), interrupted(13, {});
    for (double colatitude : {10.0, 1.0, 0.1, 1e-2, 1e-3, 1e-4, 1e-6, 1e-9, 0.0})
        for (double sign : {1.0, -1.0}) {
            SCOPED_TRACE(colatitude * sign);
            double lat = sign * (90.0 - colatitude);
            // The colatitude of the latitude as the projections receive it;
            // the double nearest π/2 is the pole. Mollweide keeps its
            // latitudes 1e-12 inside the poles.
            auto colatitudeOf = [](double phi) {
                return std::fabs(phi) >= QVMath::PiHalf ? 0.0L : M_PIl / 2 - fabsl((long double)phi);
            };
            long double e = colatitudeOf(lat * kDeg);
            long double eMollweide = colatitudeOf(std::min(std::fabs(lat * kDeg), QVMath::PiHalf - 1e-12));
            long double x, y;
            LocatorZ q;

            EXPECT_EQ(moll.forward(179.0, lat, q), colatitude == 0.0 ? 2 : 0);
            MollweideFamilyReference(M_PIl, 0.900316316158L, sqrt2, eMollweide, 179 * M_PIl / 180, x, y);
            EXPECT_NEAR(q.x, (double)x, 1e-8);
            EXPECT_NEAR(q.y, sign * (double)y, 1e-8);

            EXPECT_EQ(wag4.forward(179.0, lat, q), 0);
            MollweideFamilyReference(2.9604205062L, 0.8631L, 1.56548L, e, 179 * M_PIl / 180, x, y);
            EXPECT_NEAR(q.x, (double)x, 1e-8);
            EXPECT_NEAR(q.y, sign * (double)y, 1e-8);

            EXPECT_EQ(eck4.forward(179.0, lat, q), 0);
            long double h = sinl(e / 2);
            long double u = Bisect(M_PIl / 2, 2 * (M_PIl + 4) * h * h, Eckert4Side);
            long double cx = 2 * kA / sqrtl(M_PIl * (M_PIl + 4));
            EXPECT_NEAR(q.x, (double)(cx * (179 * M_PIl / 180) * (1 + sinl(u))), 1e-8);
            EXPECT_NEAR(q.y, sign * (double)(cx * M_PIl * cosl(u)), 1e-8);

            // Goode's homolosine at 170 E: lobe 2 (30 E) in the north, 11 (140 E) in the south.
            EXPECT_EQ(goode.forward(170.0, lat, q), 0);
            // The lobes' central meridians as the tables state them.
            long double m = sign > 0 ? 0.523598775598L : 2.44346095279L;
            MollweideFamilyReference(M_PIl, 0.900316316158L, sqrt2, e, 170 * kDeg - m, x, y);
            EXPECT_NEAR(q.x, (double)(x + kA * m), 1e-8);
            EXPECT_NEAR(q.y, sign * (double)(y - kA * 0.0528035274542L), 1e-8);

            // The interrupted Mollweide at 150 W: lobe 1 (170 W) and 4 (140 W).
            EXPECT_EQ(interrupted.forward(-150.0, lat, q), 0);
            m = sign > 0 ? -2.96705972839L : -2.44346095279L;
            MollweideFamilyReference(M_PIl, 0.900316316158L, sqrt2, e, -150 * kDeg - m, x, y);
            EXPECT_NEAR(q.x, (double)(x + kA * (sign > 0 ? -0.15713484L : 0.31426968L)), 1e-8);
            EXPECT_NEAR(q.y, sign * (double)y, 1e-8);
        }
}

TEST(Mollweide, PoleAndBackMeridian)
{
    Projected p(18, {30.0, 500.0, 700.0});
    LocatorZ q;
    // The pole is kept 1e-12 inside the map.
    EXPECT_EQ(p.forward(30.0, 90.0, q), 2);
    EXPECT_NEAR(q.x, 500.0, 1e-9);
    EXPECT_NEAR(q.y, 700.0 + std::sqrt(2.0) * kA, 1e-6);
    // The meridian opposite the centre is either edge of the map.
    EXPECT_EQ(p.forward(30.0 + 180.0, 0.0, q), 0);
    EXPECT_NEAR(std::fabs(q.x - 500.0), 0.900316316158 * kA * QVMath::Pi, 1e-6);
    EXPECT_NEAR(q.y, 700.0, 1e-9);
    // Above the top of the ellipse: clamped.
    EXPECT_EQ(p.inverse(500.0, 700.0 + 1.5 * kA, q), 2);
    EXPECT_NEAR(q.y, QVMath::PiHalf, 1e-5);
}

TEST(Robinson, TableNodesAndInterpolation)
{
    Projected p(23, {-10.0, 0.0, 0.0});
    LocatorZ q;
    // At 90 degrees: the last entries, 1.0 and 0.5322.
    ASSERT_EQ(p.forward(80.0, 90.0, q), 0);
    EXPECT_NEAR(q.y, 1.3523 * kA, 1e-6);
    EXPECT_NEAR(q.x, 0.8487 * kA * 0.5322 * 90.0 * kDeg, 1e-6);
    // At 2.5 degrees Stirling's formula about 0 uses the mirrored 5 S entry:
    // Y = 0 + 0.5·(0.062 + 0.062)/2 = 0.031, X = 1 + 0.25·(0.9986 - 2 + 0.9986)/2 = 0.99965.
    ASSERT_EQ(p.forward(-10.0 + 45.0, -2.5, q), 0);
    EXPECT_NEAR(q.y, -1.3523 * kA * 0.031, 1e-6);
    EXPECT_NEAR(q.x, 0.8487 * kA * 0.99965 * 45.0 * kDeg, 1e-6);
}

TEST(Robinson, InverseConvergesUpToThePoles)
{
    // The fixed-point inverse failed from 86.39 degrees; Newton's steps on the
    // interpolation meet the 1e-12 test everywhere.
    Projected p(23, {0.0, 0.0, 0.0});
    for (double lat : {0.0, 2.5, 33.3, 60.0, 86.39, 87.5, 89.0, 89.99, 90.0, -88.8, -90.0}) {
        SCOPED_TRACE(lat);
        LocatorZ q;
        ASSERT_EQ(p.forward(123.0, lat, q), 0);
        ASSERT_EQ(p.projection->inverse(q), 0);
        EXPECT_NEAR(q.y, lat * kDeg, 1e-9);
        EXPECT_NEAR(q.x, 123.0 * kDeg, 1e-9);
    }
    // Beyond the pole lines the point is off the map: clamped, status 2.
    LocatorZ q;
    EXPECT_EQ(p.inverse(1000.0, 1.3524 * kA, q), 2);
    EXPECT_NEAR(q.y, QVMath::PiHalf, 1e-12);
    EXPECT_EQ(p.inverse(1000.0, -2.0 * kA, q), 2);
    EXPECT_NEAR(q.y, -QVMath::PiHalf, 1e-12);
}

TEST(Sinusoidal, InverseAtAPoleAnswersTheCentralMeridian)
{
    Projected p(24, {-45.0, 0.0, 0.0});
    LocatorZ q;
    for (double x : {0.0, 12345.0, -5e6}) {
        EXPECT_EQ(p.inverse(x, kA * QVMath::PiHalf, q), 0);
        EXPECT_DOUBLE_EQ(q.x, -45.0 * kDeg);
        EXPECT_DOUBLE_EQ(q.y, QVMath::PiHalf);
    }
    EXPECT_EQ(p.inverse(0.0, kA * 1.6, q), 2);
    EXPECT_DOUBLE_EQ(q.y, QVMath::PiHalf);
}

TEST(Hammer, InverseBeyondTheEllipseIsPulledOntoIt)
{
    Projected p(11, {0.0, 0.0, 0.0});
    LocatorZ q, back;
    // Twice as far out as the ellipse's end of the equator.
    EXPECT_EQ(p.inverse(4.0 * std::sqrt(2.0) * kA, 0.0, q), 2);
    EXPECT_NEAR(std::fabs(q.x), QVMath::Pi, 1e-9);
    EXPECT_NEAR(q.y, 0.0, 1e-12);
    EXPECT_EQ(p.inverse(3e6, 9.5e6, q), 2);
    back = q;
    p.projection->forward(back);
    EXPECT_NEAR(back.x * back.x / 4.0 + back.y * back.y, 2.0 * kA * kA, 1e-3 * kA);
    // The meridian opposite the centre is drawn just inside the ellipse.
    EXPECT_EQ(p.forward(180.0, 10.0, q), 2);
}

TEST(WagnerIV, InverseAboveThePoleLinesIsClamped)
{
    // The map's pole lines lie at y = ±1.3557a; between them and 1.56548a the
    // inverse answered latitude 90 with status 0.
    Projected p(26, {0.0, 0.0, 0.0});
    LocatorZ pole;
    ASSERT_EQ(p.forward(60.0, 90.0, pole), 0);
    EXPECT_NEAR(pole.y, 1.3557 * kA, 1e-4 * kA);
    LocatorZ q;
    EXPECT_EQ(p.inverse(pole.x, pole.y, q), 0);
    EXPECT_NEAR(q.y, QVMath::PiHalf, 1e-7);
    EXPECT_NEAR(q.x, 60.0 * kDeg, 1e-9);
    for (double y : {1.4 * kA, 1.5 * kA, -1.56 * kA, 3.0 * kA}) {
        EXPECT_EQ(p.inverse(pole.x, y, q), 2) << y;
        EXPECT_NEAR(std::fabs(q.y), QVMath::PiHalf, 1e-12);
        EXPECT_NEAR(q.x, 60.0 * kDeg, 1e-9); // on the pole line
    }
}

TEST(WagnerVII, ValuesWorkedOutIndependently)
{
    // From tests/projections/make_world_values.py.
    struct Value {
        double lon, lat, x, y;
    };
    const Value values[] = {
        {90.0, 45.0, 7156905.062384, 5559986.220880},
        {-150.0, -60.0, -9657439.725708, -7430234.035009},
        {180.0, 90.0, 8000483.847266, 9218161.712942},
        {30.0, 10.0, 2937521.642020, 1254380.304431},
    };
    Projected p(27, {0.0, 0.0, 0.0});
    for (const Value& v : values) {
        SCOPED_TRACE(v.lon);
        LocatorZ q;
        ASSERT_EQ(p.forward(v.lon, v.lat, q), 0);
        EXPECT_NEAR(q.x, v.x, 1e-5);
        EXPECT_NEAR(q.y, v.y, 1e-5);
        ASSERT_EQ(p.projection->inverse(q), 0);
        EXPECT_NEAR(q.x, v.lon * kDeg, 1e-9);
        EXPECT_NEAR(q.y, v.lat * kDeg, 1e-9);
    }
}

TEST(VanDerGrinten, NearTheEquatorAndTheCentralMeridian)
{
    // From tests/projections/make_world_values.py (the closed form at 60
    // digits). In double precision that form cancels near the equator and
    // near the central meridian: 1e-9 rad east and 1e-5 rad north of the
    // centre was drawn at the pole, 25 km off; the conjugate form holds.
    struct Value {
        double dl, phi, x, y; // radians, metres
    };
    const Value values[] = {
        {1e-09, 1e-05, 0.006378137, 63.781370001},
        {1e-05, 1e-05, 63.781369999, 63.781370001},
        {1e-07, 0.001, 0.637813635, 6378.137646241},
        {0.5, 1e-09, 3189068.500000000, 0.006378137},
        {3.0, 1e-07, 19134410.999999989, 0.637813719},
        {2.0, 1.2, 10084198.148465218, 10537974.866254836},
        {0.001, 1.5, 2919.786169391, 14754732.100515129},
    };
    Projected p(10, {-30.0, 500.0, -700.0});
    for (const Value& v : values)
        for (double sign : {1.0, -1.0}) {
            SCOPED_TRACE(v.dl * sign);
            LocatorZ q(-30.0 * kDeg + sign * v.dl, -sign * v.phi, 0.0);
            ASSERT_EQ(p.projection->forward(q), 0);
            EXPECT_NEAR(q.x, 500.0 + sign * v.x, 1e-8 + 1e-15 * v.x);
            EXPECT_NEAR(q.y, -700.0 - sign * v.y, 1e-8 + 1e-15 * v.y);
        }
}

TEST(VanDerGrinten, InverseOffTheDiscGoesToTheRimOnTheSameRay)
{
    // The map is the disc of radius pi a about the false origin. 1.25 pi a
    // above the centre answered (10, 87.8049) with status 0, whose image lies
    // 9,017 km away; 1.01 pi a answered (10, 89.9955).
    Projected p(10, {10.0, 1e5, 2e5});
    const double piA = QVMath::Pi * kA;
    LocatorZ q;
    EXPECT_EQ(p.inverse(1e5, 25246885.43, q), 2);
    EXPECT_NEAR(q.x, 10.0 * kDeg, 1e-15);
    EXPECT_NEAR(q.y, QVMath::PiHalf, 1e-15);
    for (double r : {1.01, 1.0 + 1e-9, 3.0, 1e6})
        for (double sign : {1.0, -1.0}) {
            EXPECT_EQ(p.inverse(1e5, 2e5 + sign * r * piA, q), 2) << r;
            EXPECT_NEAR(q.x, 10.0 * kDeg, 1e-15);
            EXPECT_NEAR(q.y, sign * QVMath::PiHalf, 1e-15);
        }
    // Along other rays: the rim there is the meridian opposite the centre.
    // The forward draws the answer back onto the rim on the ray (the pole
    // itself 23 m inside, as the forward keeps the latitude 1e-12 from it).
    for (double angle = -180.0; angle < 180.0; angle += 7.5)
        for (double r : {1.0 + 1e-9, 1.01, 1.5, 4.0}) {
            SCOPED_TRACE(testing::Message() << angle << " " << r);
            const double ux = std::sin(angle * kDeg), uy = std::cos(angle * kDeg);
            ASSERT_EQ(p.inverse(1e5 + r * piA * ux, 2e5 + r * piA * uy, q), 2);
            const bool pole = std::fabs(ux) < 1e-12;
            if (!pole) {
                EXPECT_NEAR(std::fabs(q.x - 10.0 * kDeg), QVMath::Pi, 1e-14);
            }
            p.projection->forward(q);
            EXPECT_NEAR(q.x, 1e5 + piA * ux, pole ? 1e-6 : 1e-6 * piA);
            EXPECT_NEAR(q.y, 2e5 + piA * uy, pole ? 23.0 : 1e-6 * piA);
        }
    // Just inside the rim the point is on the map: status 0, and back.
    for (double angle = -172.5; angle < 180.0; angle += 15.0) {
        const double x = 1e5 + (1.0 - 1e-9) * piA * std::sin(angle * kDeg);
        const double y = 2e5 + (1.0 - 1e-9) * piA * std::cos(angle * kDeg);
        ASSERT_EQ(p.inverse(x, y, q), 0) << angle;
        ASSERT_EQ(p.projection->forward(q), 0) << angle;
        EXPECT_NEAR(q.x, x, 1e-6) << angle;
        EXPECT_NEAR(q.y, y, 1e-6) << angle;
    }
}

TEST(VanDerGrinten, InverseKeepsItsDigitsNearTheEquatorTheCentralMeridianAndTheRim)
{
    // The latitude's cubic was solved through acos w with w near -1 or 1
    // near the equator and the rim, which lost half the digits: a point 15 nm
    // north of the equator at 3.1a east came back 6.4 cm off. The longitude
    // lost its digits to a difference near the central meridian: 2 cm east
    // of it came back on it.
    Projected p(10, {0.0, 1000.0, -2000.0});
    const double piA = QVMath::Pi * kA;
    int points = 0;
    for (double X : {1e-11, 1e-9, 1e-6, 0.01, 0.3, 0.9, 0.987, 0.999, 1.0 - 1e-7})
        for (double Y : {1e-16, 1e-13, 1e-11, 1e-9, 1e-7, 1e-5, 1e-3, 0.1, 0.5, 0.9, 0.999})
            for (double sx : {1.0, -1.0})
                for (double sy : {1.0, -1.0}) {
                    if (X * X + Y * Y >= 1.0)
                        continue;
                    SCOPED_TRACE(testing::Message() << sx * X << " " << sy * Y);
                    const double x = 1000.0 + sx * X * piA, y = -2000.0 + sy * Y * piA;
                    LocatorZ q;
                    ASSERT_EQ(p.inverse(x, y, q), 0);
                    ASSERT_EQ(p.projection->forward(q), 0);
                    // (The forward draws latitudes below 1e-12 on the
                    // equator: up to 6 micrometres.)
                    EXPECT_NEAR(q.x, x, 1e-5);
                    EXPECT_NEAR(q.y, y, 1e-5);
                    ++points;
                }
    EXPECT_GT(points, 300);
    // Near the rim at every height.
    for (double angle = 2.5; angle < 180.0; angle += 5.0)
        for (double gap : {1e-3, 1e-6, 1e-9, 1e-12}) {
            SCOPED_TRACE(testing::Message() << angle << " " << gap);
            const double x = 1000.0 + (1.0 - gap) * piA * std::sin(angle * kDeg);
            const double y = -2000.0 + (1.0 - gap) * piA * std::cos(angle * kDeg);
            LocatorZ q;
            ASSERT_EQ(p.inverse(x, y, q), 0);
            ASSERT_EQ(p.projection->forward(q), 0);
            EXPECT_NEAR(q.x, x, 1e-6);
            EXPECT_NEAR(q.y, y, 1e-6);
        }
}

TEST(WagnerVIIAndVanDerGrinten, InverseAtTheFalseOriginIsTheCentre)
{
    // Both computed 0/0 there and answered NaN with status 0.
    for (int32_t code : {27, 10}) {
        Projected p(code, {25.0, 1000.0, 2000.0});
        LocatorZ q;
        EXPECT_EQ(p.inverse(1000.0, 2000.0, q), 0) << code;
        EXPECT_DOUBLE_EQ(q.x, 25.0 * kDeg);
        EXPECT_DOUBLE_EQ(q.y, 0.0);
    }
    // Wagner VII above its pole lines: the latitude's sine exceeds 1.
    Projected p(27, {0.0, 0.0, 0.0});
    LocatorZ q;
    EXPECT_EQ(p.inverse(0.0, 1.1e7, q), 2);
    EXPECT_DOUBLE_EQ(q.y, QVMath::PiHalf);
    // East and west of the map on the equator: the edge meridian of that
    // side, status 2 (1.81 came back as 151 W with status 0).
    for (double side : {1.0, -1.0})
        for (double f : {1.05, 1.5, 1.81, 1.95, 2.5}) {
            EXPECT_EQ(p.inverse(side * 2.66723 * f * kA, 0.0, q), 2) << f;
            EXPECT_DOUBLE_EQ(q.x, side * QVMath::Pi) << f;
            EXPECT_NEAR(q.y, 0.0, 1e-15) << f;
        }
}

TEST(Homolosine, LobesOfThePoints)
{
    Projected p(12, {});
    LocatorZ q;
    // (-100, 60) lies in lobe 0 on its own central meridian (the lobes'
    // meridians are stated to 12 digits: 16 micrometres off here).
    ASSERT_EQ(p.forward(-100.0, 60.0, q), 0);
    EXPECT_NEAR(q.x, kA * -1.74532925199, 1e-4);
    // (30, 10) lies in lobe 3, sinusoidal, on its central meridian.
    ASSERT_EQ(p.forward(30.0, 10.0, q), 0);
    EXPECT_NEAR(q.x, kA * 0.523598775598, 1e-5);
    EXPECT_NEAR(q.y, kA * 10.0 * kDeg, 1e-6);
    // At the latitude bound (given to a tenth of a second) the Mollweide part
    // meets the sinusoidal one to about a metre.
    LocatorZ below, above;
    double bound = QVHomolosine::latitudeBound / kDeg;
    ASSERT_EQ(p.forward(-20.0, bound - 1e-9, below), 0);
    ASSERT_EQ(p.forward(-20.0, bound, above), 0);
    EXPECT_NEAR(below.x, above.x, 2.0);
    EXPECT_NEAR(below.y, above.y, 2.0);
}

TEST(Homolosine, InverseInTheGapsIsClampedToTheLobe)
{
    Projected p(12, {});
    LocatorZ q;
    // A point of lobe 0 (north, Mollweide part, x left of -40 degrees) whose
    // longitude comes out at -30: clamped to -40.
    double x = kA * -1.74532925199 + 0.900316316158 * kA * (70.0 * kDeg) * std::cos(1.2);
    double y = kA * (std::sqrt(2.0) * std::sin(1.2) - 0.0528035274542);
    ASSERT_LE(x, kA * -0.698131700798);
    EXPECT_EQ(p.inverse(x, y, q), 2);
    EXPECT_NEAR(q.x, -0.698131700798, 1e-12);
    // A southern sinusoidal point between lobes 8 and 9: clamped to 80 E.
    EXPECT_EQ(p.inverse(kA * 1.39, -kA * 0.7, q), 2);
    EXPECT_NEAR(q.x, 1.3962634016, 1e-12);
    // Inside a lobe: status 0.
    ASSERT_EQ(p.forward(100.0, -50.0, q), 0);
    EXPECT_EQ(p.projection->inverse(q), 0);
    EXPECT_NEAR(q.x, 100.0 * kDeg, 1e-9);
}

TEST(InterruptedMollweide, LobesWorkedOutIndependently)
{
    // From tests/projections/make_world_values.py: lobe, lon, lat, x, y.
    struct Value {
        int lobe;
        double lon, lat, x, y;
    };
    const Value values[] = {
        {0, 75.0, 40.0, -12757270.765183, 4789399.149897},   {1, 150.0, 70.0, -3034990.565579, 7774469.607891},
        {1, -120.0, 5.0, 3997137.656758, 617923.618622},     {2, -45.0, 25.0, 11614366.588957, 3053323.370641},
        {3, 100.0, -30.0, -10107694.220893, -3643853.564080}, {4, 170.0, -80.0, 371155.283241, -8527486.041777},
        {4, -100.0, -10.0, 5975670.147922, -1234041.345030}, {5, -10.0, -55.0, 14738928.078839, -6386579.968095},
    };
    Projected p(13, {});
    for (const Value& v : values) {
        SCOPED_TRACE(v.lobe);
        EXPECT_EQ(QVInterruptedMollweide::LobeOfLocation(v.lon * kDeg, v.lat * kDeg), v.lobe);
        LocatorZ q;
        ASSERT_EQ(p.forward(v.lon, v.lat, q), 0);
        EXPECT_NEAR(q.x, v.x, 1e-5);
        EXPECT_NEAR(q.y, v.y, 1e-5);
        EXPECT_EQ(static_cast<const QVInterruptedMollweide*>(p.projection.get())->LobeOfMapPoint(q.x, q.y), v.lobe);
        ASSERT_EQ(p.projection->inverse(q), 0);
        EXPECT_NEAR(QVMath::AdjustLongitude(q.x - v.lon * kDeg), 0.0, 1e-9);
        EXPECT_NEAR(q.y, v.lat * kDeg, 1e-9);
    }
    // (60 E, 0) is the centre of lobe 0 (whose meridian is stated to 11
    // digits: 20 micrometres off).
    LocatorZ q;
    ASSERT_EQ(p.forward(60.0, 0.0, q), 0);
    EXPECT_NEAR(q.x, kA * -2.19988776387, 1e-4);
    EXPECT_NEAR(q.y, 0.0, 1e-9);
    EXPECT_EQ(p.projection->inverse(q), 0);
    EXPECT_NEAR(q.x, 60.0 * kDeg, 1e-12);
    EXPECT_NEAR(q.y, 0.0, 1e-15);
}

TEST(InterruptedMollweide, LatitudesBeyondThePolesAndGaps)
{
    Projected p(13, {});
    LocatorZ q, pole;
    // 100 degrees projected as 80 with status 0; now it is the pole, status 2.
    ASSERT_EQ(p.forward(45.0, 90.0, pole), 0);
    EXPECT_EQ(p.forward(45.0, 100.0, q), 2);
    EXPECT_DOUBLE_EQ(q.x, pole.x);
    EXPECT_DOUBLE_EQ(q.y, pole.y);
    // Above the map's top: clamped.
    EXPECT_EQ(p.inverse(pole.x, 2.0 * kA, q), 2);
    EXPECT_NEAR(q.y, QVMath::PiHalf, 1e-4);
    // Lobe 0 west of 20 E, lobe 2 east of 20 E: both clamped to 20 E.
    EXPECT_EQ(p.inverse(-2.8 * kA, 0.5 * kA, q), 2);
    EXPECT_NEAR(q.x, 0.34906585, 1e-12);
    EXPECT_EQ(p.inverse(2.75 * kA, 0.8 * kA, q), 2);
    EXPECT_NEAR(q.x, 0.34906585, 1e-12);
    // Lobe 1 (north, central meridian 170 W) past its eastern edge at 100 W:
    // the gap between lobes 1 and 2 is off the map.
    EXPECT_EQ(p.inverse(0.9 * kA, 1.2 * kA, q), 2);
    EXPECT_NEAR(q.x, -1.74532925199, 1e-12);
}
