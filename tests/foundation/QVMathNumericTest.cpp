/*
 * Checks the scalar, angle, projection, box, plane, interpolation, affine and colour arithmetic of
 * QVMath against values worked out by hand, with the weight on edges such as NaN, overflow,
 * no-data cells and degenerate geometry. Larger sets of inputs sit in local tables that a loop
 * walks, with the input streamed into the failure text. EXPECT_EQ marks results that must be
 * equal, EXPECT_NEAR and EXPECT_DOUBLE_EQ those that may carry rounding. The affine tests build
 * their points and compare their matrices through two helpers; the tests share no changing state
 * and may run in any order.
 */
#include "foundation/QVMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Halves go down, so 2.5 gives 2 and -2.5 gives -3, where std::round would give 3 and -3. The
// value 0.49999999999999994 catches rounding by adding 0.5: that sum is 1.0 in double arithmetic
// and would give 1. At the top, 2147483647.4 still rounds to INT32_MAX, while 2147483647.6 rounds
// to 2^31, which no int32_t holds.
TEST(QVMathScalars, RoundTakesHalvesTowardsMinusInfinity)
{
    const struct {
        double x;
        int32_t expected;
    } cases[] = {
        {2.5, 2},   {-2.5, -3}, {2.6, 3},   {0.5, 0}, {-0.5, -1}, {0.49999999999999994, 0},
        {-0.0, 0},  {2147483647.0, INT32_MAX}, {-2147483648.0, INT32_MIN},
        {2147483647.4, INT32_MAX},
        // Out of range and NaN answer INT32_MIN (as the 32-bit conversion did).
        {2147483647.6, INT32_MIN}, {-2147483649.0, INT32_MIN}, {1e300, INT32_MIN},
        {-kInf, INT32_MIN}, {kInf, INT32_MIN}, {kNaN, INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVMath::Round(c.x), c.expected) << c.x;
}

TEST(QVMathScalars, SignSqrAndComparisons)
{
    EXPECT_EQ(QVMath::Sign(0.0), 0);
    EXPECT_EQ(QVMath::Sign(-0.0), 0);
    EXPECT_EQ(QVMath::Sign(-3.0), -1);
    // NaN is neither zero nor less than zero, and the answer pinned for it is that of a positive
    // number.
    EXPECT_EQ(QVMath::Sign(kNaN), 1);
    EXPECT_EQ(QVMath::Sign(-2.0f), -1);
    EXPECT_EQ(QVMath::Sign(int64_t(-5)), -1);
    EXPECT_EQ(QVMath::Sign(int64_t(0)), 0);

    EXPECT_EQ(QVMath::Sqr(-3), 9);
    EXPECT_EQ(QVMath::Sqr(46340), 2147395600);
    // Past 46340 the 32-bit square wraps modulo 2^32 (defined, not undefined).
    EXPECT_EQ(QVMath::Sqr(46341), int32_t(uint32_t(46341u * 46341u)));
    // 65536 squared is 2^32 and INT32_MIN squared is 2^62, both multiples of 2^32, so the low 32
    // bits are 0.
    EXPECT_EQ(QVMath::Sqr(65536), 0);
    EXPECT_EQ(QVMath::Sqr(INT32_MIN), 0);
    EXPECT_EQ(QVMath::Sqr(1.5f), 2.25f);

    // The tolerance shrinks with the operands: 1e-300 differs from zero, although 1e-8 next to 1.0
    // does not count. A fixed tolerance would make the first pair equal. NaN does not even equal
    // itself.
    EXPECT_FALSE(QVMath::CompareValue(0.0, 1e-300));
    EXPECT_TRUE(QVMath::CompareValue(1.0, 1.0 + 1e-8));
    EXPECT_TRUE(QVMath::CompareValue(0.0, 0.0));
    EXPECT_FALSE(QVMath::CompareValue(1.0, 1.001));
    EXPECT_FALSE(QVMath::CompareValue(kNaN, kNaN));
    EXPECT_TRUE(QVMath::CompareValue(1.0f, 1.0f));
    EXPECT_FALSE(QVMath::CompareValue(1.0f, 1.001f));
    EXPECT_TRUE(QVMath::CompareValue(-0.0f, 0.0f));

    const int a = 5, b = 5, c = 6;
    // Two null pointers are equal, and one null against a real address is not. Otherwise the given
    // number of bytes decides: 4 covers an int, and 0 makes even 5 and 6 equal.
    EXPECT_TRUE(QVMath::CompareStruct(nullptr, nullptr, 4));
    EXPECT_FALSE(QVMath::CompareStruct(&a, nullptr, 4));
    EXPECT_TRUE(QVMath::CompareStruct(&a, &b, 4));
    EXPECT_FALSE(QVMath::CompareStruct(&a, &c, 4));
    EXPECT_TRUE(QVMath::CompareStruct(&a, &c, 0));

    // The second argument scales an error of one float step: 2 + 3 * 2 * 2^-23, about 2.0000007.
    EXPECT_EQ(QVMath::FloatToDoubleWithMistake(2.0f, 3.0), 2.0 + 3.0 * 2.0 * 1.1920928955078125e-07);
    EXPECT_TRUE(QVMath::IsNullLocator(LocatorZ(1e-13, -1e-13, 1e-13)));
    EXPECT_FALSE(QVMath::IsNullLocator(LocatorZ(1e-12, 0, 0)));
}

TEST(QVMathScalars, RevertOrder)
{
    unsigned char three[] = {1, 2, 3};
    QVMath::RevertOrder(three, 3);
    EXPECT_EQ(std::memcmp(three, "\x03\x02\x01", 3), 0);
    unsigned char four[] = {1, 2, 3, 4};
    QVMath::RevertOrder(four, 4);
    EXPECT_EQ(std::memcmp(four, "\x04\x03\x02\x01", 4), 0);
    QVMath::RevertOrder(four, 1);
    QVMath::RevertOrder(four, -4);
    EXPECT_EQ(four[0], 4);
}

TEST(QVMathAngles, WrappingAndClampedArcSine)
{
    // Degrees wrap into the range above -180 up to and including 180, so -180 becomes 180 and 181
    // becomes -179. Inputs beyond a full turn come back too: 540 gives 180 and 720 gives 0.
    const struct {
        double in, degrees;
    } degreeCases[] = {{540, 180}, {-190, 170}, {-180, 180}, {180, 180}, {181, -179}, {0, 0},
                       {720, 0}};
    for (const auto& c : degreeCases)
        EXPECT_DOUBLE_EQ(QVMath::AdjustLongitudeDegree(c.in), c.degrees) << c.in;
    EXPECT_EQ(QVMath::AdjustLongitude(-QVMath::Pi), QVMath::Pi);
    EXPECT_DOUBLE_EQ(QVMath::AdjustLongitude(3 * QVMath::Pi), QVMath::Pi);
    EXPECT_NEAR(QVMath::AdjustLongitude(-3.5), -3.5 + QVMath::PiDouble, 1e-15);

    // Arguments outside -1..1 are clamped first, since std::asin answers NaN for 1.0000001.
    EXPECT_EQ(QVMath::ASin(1.0000001), QVMath::PiHalf);
    EXPECT_EQ(QVMath::ASin(-2.0), -QVMath::PiHalf);
    EXPECT_EQ(QVMath::ASin(0.5), std::asin(0.5));
    EXPECT_EQ(QVMath::ATan(1.0), std::atan(1.0));

    // One degree on a sphere of radius 6370997 is about 111194.87, scaled by the square root of
    // the cosine of the latitude. At 60 degrees that is about 78626.65. At 90 degrees the cosine
    // in doubles is about 6e-17 and not 0, and its root leaves 0.00087.
    EXPECT_DOUBLE_EQ(QVMath::UnitDegreeMeters(0), 6370997.0 * QVMath::Pi / 180.0);
    EXPECT_NEAR(QVMath::UnitDegreeMeters(90), 0.00087, 0.00001);
    EXPECT_NEAR(QVMath::UnitDegreeMeters(60), 111194.87 * std::sqrt(0.5), 0.01);

    static_assert(QVMath::DegreeRadian * 180 == QVMath::Pi);
    EXPECT_EQ(QVMath::Precision, 1e-12);
    EXPECT_EQ(QVMath::ProjectPrecision, 1e-05);
}

// The cosine of collinear rays can round past +-1; the angle is then 0 or pi,
// never NaN.
TEST(QVMathAngles, CalcAngleClampsTheCosine)
{
    EXPECT_DOUBLE_EQ(QVMath::CalcAngle(1, 0, 0, 0, 1, 0, 0, 0, 0), QVMath::PiHalf);
    EXPECT_EQ(QVMath::CalcAngle(0, 0, 0, 1, 1, 1, 0, 0, 0), 0.0); // a ray of length 0
    const LocatorZ a(0.1, 0.7, 0.3), b(0.3, 2.1, 0.9), apex(0, 0, 0);
    const double sameRay = QVMath::CalcAngle(a, b, apex);
    EXPECT_FALSE(std::isnan(sameRay));
    // The arc cosine is steep near 1: a cosine off by 1e-16 already shifts the angle by about
    // 1.5e-8, so a tolerance near double precision would fail here.
    EXPECT_NEAR(sameRay, 0.0, 1e-7);
    const LocatorZ c(-0.3, -2.1, -0.9);
    const double opposite = QVMath::CalcAngle(&a, &c, &apex);
    EXPECT_FALSE(std::isnan(opposite));
    EXPECT_NEAR(opposite, QVMath::Pi, 1e-7);
    // A search for rays whose cosine rounds past 1 finds some; all are clamped.
    int beyond = 0;
    // Scales one direction by t from 0.001 to 1.999 and works out the cosine without a clamp, to
    // count where rounding carries it above 1.0. CalcAngle gets the same rays. If the count stayed
    // 0, the loop would have passed without reaching the clamp.
    for (int i = 1; i < 2000; ++i) {
        const double t = 0.001 * i;
        const double ux = 0.1 * t, uy = 0.7 * t, uz = 0.3 * t;
        const double lu = std::sqrt(ux * ux + uy * uy + uz * uz);
        const double lv = std::sqrt(0.1 * 0.1 + 0.7 * 0.7 + 0.3 * 0.3);
        if ((ux * 0.1 + uy * 0.7 + uz * 0.3) / (lu * lv) > 1.0)
            ++beyond;
        EXPECT_FALSE(std::isnan(QVMath::CalcAngle(0.1, 0.7, 0.3, ux, uy, uz, 0, 0, 0))) << t;
    }
    EXPECT_GT(beyond, 0);
}

TEST(QVMathProjections, ConvertLocatorAndBoxByNormal)
{
    const LocatorZ p(1, 2, 3);
    // The normal names the two coordinates that are kept: NormalYZ turns (1, 2, 3) into (2, 3),
    // and a 3-D result then gets z = 0. NormalNone keeps x and y for a plane result and the whole
    // point for a 3-D one, and the value 7 acts like NormalNone.
    const struct {
        QVSystem::Normal normal;
        Locator plane;
        LocatorZ space;
    } cases[] = {
        {QVSystem::NormalYZ, {2, 3}, {2, 3, 0}},
        {QVSystem::NormalXZ, {1, 3}, {1, 3, 0}},
        {QVSystem::NormalXY, {1, 2}, {1, 2, 0}},
        {QVSystem::NormalNone, {1, 2}, {1, 2, 3}},
        {QVSystem::Normal(7), {1, 2}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        Locator plane;
        LocatorZ space;
        QVMath::ConvertLocator(p, c.normal, plane);
        QVMath::ConvertLocator(p, c.normal, space);
        EXPECT_EQ(plane.x, c.plane.x) << c.normal;
        EXPECT_EQ(plane.y, c.plane.y) << c.normal;
        EXPECT_EQ(space.x, c.space.x) << c.normal;
        EXPECT_EQ(space.y, c.space.y) << c.normal;
        EXPECT_EQ(space.z, c.space.z) << c.normal;
        // The float-height record widens its z and drops a.
        QVMath::ConvertLocator(LocatorZA(1, 2, 3.0f, 9.0f), c.normal, space);
        EXPECT_EQ(space.z, c.space.z) << c.normal;
    }
    // The result may be the argument itself.
    LocatorZ same(1, 2, 3);
    // Input and output are one object, so a coordinate must be read before it is overwritten: y
    // moves to x, then z to y.
    QVMath::ConvertLocator(same, QVSystem::NormalYZ, same);
    EXPECT_EQ(same.x, 2);
    EXPECT_EQ(same.y, 3);

    const QXBox box(1, 2, 3, 4, 5, 6); // x 1..3, y 2..4, z 5..6
    Box2D plane;
    QXBox space;
    QVMath::ConvertBox(box, QVSystem::NormalYZ, plane);
    EXPECT_EQ(plane.left, 2);
    EXPECT_EQ(plane.right, 4);
    EXPECT_EQ(plane.bottom, 5);
    EXPECT_EQ(plane.top, 6);
    // The projected box is flat in a 3-D result, so zMax becomes 0; NormalNone carries the z range
    // over.
    QVMath::ConvertBox(box, QVSystem::NormalXZ, space);
    EXPECT_EQ(space.left, 1);
    EXPECT_EQ(space.top, 6);
    EXPECT_EQ(space.zMax, 0.0);
    QVMath::ConvertBox(box, QVSystem::NormalNone, space);
    EXPECT_EQ(space.zMax, 6);
    QVMath::ConvertBox(QXBox4(1, 2, 3, 4, 5, 6), QVSystem::NormalNone, plane);
    EXPECT_EQ(plane.top, 4);
}

TEST(QVMathBoxes, ExpandBoxGrowsSideBySide)
{
    // The constructor order is left, bottom, right, top, zMin, zMax. Sides grow independently: the
    // added box reaches further at left, top and zMin, so these become -1, 2 and -3, while right
    // and zMax keep 1 because 0.5 lies inside.
    QXBox box(0, 0, 1, 1, 0, 1);
    const QXBox added(-1, 0.5, 0.5, 2, -3, 0.5);
    QVMath::ExpandBox(&box, &added);
    EXPECT_EQ(box.left, -1);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 1);
    EXPECT_EQ(box.zMin, -3);
    EXPECT_EQ(box.zMax, 1);
    // Side by side growth by an empty extent is already harmless.
    QVMath::ExpandBox(&box, static_cast<const QXBox*>(nullptr));
    QVMath::ExpandBox(box, QXBox4());
    QVMath::ExpandBox(box, QXBox2d4());
    EXPECT_EQ(box.left, -1);
    EXPECT_EQ(box.zMax, 1);
    QVMath::ExpandBox(box, LocatorZ(5, 5, 5));
    EXPECT_EQ(box.zMax, 5);
    QVMath::ExpandBox(box, 6, 6, -6);
    EXPECT_EQ(box.zMin, -6);

    QXBox4 f(0, 0, 1, 1, 0, 0);
    QVMath::ExpandBox(f, QXBox2d4(-1, -1, 0, 0));
    EXPECT_EQ(f.left, -1.0f);
    QVMath::ExpandBox(f, QXBox4(0, 0, 0, 0, -2, 2));
    EXPECT_EQ(f.zMax, 2.0f);
    QXBox2d4 g;
    QVMath::ExpandBox(g, QXBox2d4(1, 2, 3, 4));
    EXPECT_EQ(g.top, 4.0f);

    QXBox init(0, 0, 0, 0, 7, 8);
    // InitBox replaces the extents where ExpandBox grows them: left goes from 0 to 1, which growth
    // would not do. The four-value box brings no z, so the old 7 stays until the six-value box
    // sets 5.
    QVMath::InitBox(init, QXBox2d4(1, 2, 3, 4));
    EXPECT_EQ(init.left, 1);
    EXPECT_EQ(init.zMin, 7); // z stays
    QVMath::InitBox(init, QXBox4(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(init.zMin, 5);
    QVMath::InitBox(init, LocatorZ(9, 8, 7));
    EXPECT_EQ(init.ZDifference(), 0);
    QVMath::InitBox(init, 1, 2, 3);
    EXPECT_EQ(init.zMax, 3);
}

TEST(QVMathPlanes, TriangleHeightPlaneAndVectors)
{
    // The plane z = 2x + 3y + 1.
    EXPECT_DOUBLE_EQ(QVMath::GetTriangleZ(0.25, 0.5, 0, 0, 1, 1, 0, 3, 0, 1, 4), 3.0);
    // Degenerate in plan: z1.
    EXPECT_EQ(QVMath::GetTriangleZ(5, 5, 0, 0, 1, 1, 1, 3, 2, 2, 4), 1.0);

    double a, b, c, d;
    // The plane reads a*x + b*y + c*z + d = 0, so the level z = 2 becomes 1*z - 2 = 0.
    QVMath::GetPlaneABCD(LocatorZ(0, 0, 2), LocatorZ(1, 0, 2), LocatorZ(0, 1, 2), a, b, c, d);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(c, 1.0);
    EXPECT_EQ(d, -2.0);

    // Along the first row: 1 * (0 - 24) - 2 * (0 - 20) + 3 * (0 - 5) = 1.
    EXPECT_EQ(QVMath::Det3x3(1, 2, 3, 0, 1, 4, 5, 6, 0), 1.0f);
    EXPECT_EQ(QVMath::InnerProduct(LocatorZ(1, 2, 3), LocatorZ(4, 5, 6)), 32.0);
    float x, y, z;
    QVMath::CrossProduct(1, 0, 0, 0, 1, 0, x, y, z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 1.0f);
    // The product of (2, 0, 0) and (0, 0, 3) is (0, -6, 0), which has y = -1 at length 1. The sign
    // pins the order of the factors.
    QVMath::NormalizedCrossProduct(2, 0, 0, 0, 0, 3, x, y, z);
    EXPECT_EQ(y, -1.0f);
    float u = 3, v = 0, w = 4;
    EXPECT_EQ(QVMath::Norm(u, v, w), 5.0f);
    QVMath::Normalize(u, v, w);
    EXPECT_FLOAT_EQ(u, 0.6f);
    EXPECT_FLOAT_EQ(w, 0.8f);
}

TEST(QVMathInterpolation, BilinearAndTrilinear)
{
    // f00 = 1, f01 = 2 (second index, t), f10 = 3 (first index, s), f11 = 4.
    EXPECT_EQ(QVMath::BilinearInterpolation(1, 2, 3, 4, 0, 0), 1);
    EXPECT_EQ(QVMath::BilinearInterpolation(1, 2, 3, 4, 1, 0), 3);
    EXPECT_EQ(QVMath::BilinearInterpolation(1, 2, 3, 4, 0, 1), 2);
    EXPECT_EQ(QVMath::BilinearInterpolation(1, 2, 3, 4, 0.5, 0.5), 2.5);
    // The corner values equal their own index, with the first weight worth 4, the second 2 and the
    // third 1. Weights 1, 0, 1 therefore pick corner 5, and three halves give the mean 3.5.
    EXPECT_EQ(QVMath::Bilinear3DInterpolation(0, 1, 2, 3, 4, 5, 6, 7, 1, 0, 1), 5);
    EXPECT_EQ(QVMath::Bilinear3DInterpolation(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 0), 2);
    EXPECT_EQ(QVMath::Bilinear3DInterpolation(0, 1, 2, 3, 4, 5, 6, 7, 0.5, 0.5, 0.5), 3.5);
}

TEST(QVMathInterpolation, GetMiddleOverCellTypes)
{
    // 2 x 2 grids, cells (0,0) (0,1) (1,0) (1,1).
    const float f[] = {1, 2, -9999, 3};
    // The numbers after the no-data value are index pairs of the cells to average. Cell (1, 0)
    // holds no data and is left out of sum and count: (1 + 2 + 3) / 3 = 2.
    EXPECT_EQ(QVMath::GetMiddle(f, 2, 2, -9999.0f, 0, 0, 0, 1, 1, 0, 1, 1), 2.0f);
    // These pairs all lie outside the grid and are skipped; with nothing left to average, the
    // no-data value is the answer.
    EXPECT_EQ(QVMath::GetMiddle(f, 2, 2, -9999.0f, 2, 0, 0, 2, -1, 0, 0, -1), -9999.0f);
    EXPECT_EQ(QVMath::GetMiddle(f, 2, 2, -9999.0f, 0, 0, 0, 1), 1.5f);
    const double dd[] = {1, 2, 4, 8};
    EXPECT_EQ(QVMath::GetMiddle(dd, 2, 2, 8.0, 0, 0, 0, 1, 1, 0, 1, 1), 7.0 / 3.0);
    const short s[] = {-3, -4, 32767, 32767};
    EXPECT_EQ(QVMath::GetMiddle(s, 2, 2, short(0), 0, 0, 0, 1), short(-3)); // -3.5 towards zero
    // The sum 32767 + 32767 - 3 = 65531 exceeds the range of short, so it must be gathered in a
    // wider type. A third of it is 21843.67, cut to 21843; the pair (5, 5) is outside and not
    // counted.
    EXPECT_EQ(QVMath::GetMiddle(s, 2, 2, short(0), 1, 0, 1, 1, 0, 0, 5, 5), short(21843));
    const unsigned short us[] = {65535, 65535, 65535, 1};
    EXPECT_EQ(QVMath::GetMiddle(us, 2, 2, (unsigned short)1, 0, 0, 0, 1, 1, 0, 1, 1), 65535);
    const signed char sc[] = {-128, -127, 0, 0};
    EXPECT_EQ(QVMath::GetMiddle(sc, 2, 2, (signed char)0, 0, 0, 0, 1), -127);
    const unsigned char uc[] = {0, 7, 9, 11};
    // Bytes in 2-D are not averaged: the answer is the first cell, in argument order, that lies in
    // the grid and holds data. Here that is 7, where the mean of 7, 9 and 11 would be 9. The next
    // call names (1, 1) first and gets 11.
    EXPECT_EQ(QVMath::GetMiddle(uc, 2, 2, (unsigned char)0, 0, 0, 0, 1, 1, 0, 1, 1), 7);
    EXPECT_EQ(QVMath::GetMiddle(uc, 2, 2, (unsigned char)0, 1, 1, 0, 1), 11);
    EXPECT_EQ(QVMath::GetMiddle(uc, 2, 2, (unsigned char)0, 0, 0, 3, 3), 0);

    QXRGBA colours[4];
    colours[0].red = 10, colours[0].alpha = 255;
    colours[1].red = 21, colours[1].alpha = 254;
    colours[2] = QXRGBA(9); // the no-data colour
    colours[3].red = 9, colours[3].green = 9, colours[3].blue = 9; // differs in alpha only
    // Channels are averaged separately and truncated: red 40 / 3 = 13, alpha 509 / 3 = 169. The
    // fourth colour counts although its red, green and blue match the no-data colour, because
    // alpha takes part in the comparison.
    const QXRGBA m = QVMath::GetMiddle(colours, 2, 2, QXRGBA(9), 0, 0, 0, 1, 1, 0, 1, 1);
    EXPECT_EQ(m.red, (10 + 21 + 9) / 3);
    EXPECT_EQ(m.green, 9 / 3);
    EXPECT_EQ(m.alpha, (255 + 254) / 3);

    // 3-D: 2 x 2 x 2 cells, (k, j, i) at (k * width + j) * depth + i.
    float cube[8];
    for (int n = 0; n < 8; ++n)
        cube[n] = float(n);
    EXPECT_EQ(QVMath::GetMiddle(cube, 2, 2, 2, 0.0f, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0,
                                1, 0, 1, 1, 1, 0, 1, 1, 1),
              4.0f); // 1..7 without the no-data 0
    // Seven of the triples leave the grid, so cell (1, 1, 1) alone decides.
    EXPECT_EQ(QVMath::GetMiddle(cube, 2, 2, 2, 0.0f, 1, 1, 1, 2, 0, 0, 0, 2, 0, 0, 0, 2, -1, 0, 0,
                                0, -1, 0, 0, 0, -1, 9, 9, 9),
              7.0f);
    const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 200};
    // Unlike the 2-D byte version, the 3-D one does average.
    EXPECT_EQ(QVMath::GetMiddle(bytes, 2, 2, 2, (unsigned char)200, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0,
                                1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1),
              4); // 28 / 7
}

// The coefficients stand for x' = m0*x + m1*y + m2 and y' = m3*x + m4*y + m5. The default
// tolerance of 0 demands equality.
void ExpectMatrix(const QX2DMatrix& m, const double (&expected)[6], double tolerance = 0.0)
{
    const double got[6] = {m.m0, m.m1, m.m2, m.m3, m.m4, m.m5};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], expected[i], tolerance) << "m" << i;
}

LocatorZArray Points(std::initializer_list<std::pair<double, double>> xy)
{
    LocatorZArray a;
    for (auto [x, y] : xy)
        a.Add(x, y, 0.0);
    return a;
}

TEST(QVMathAffine, FitsOfOneTwoAndThreePoints)
{
    QX2DMatrix direct, invers;
    ASSERT_TRUE(QVMath::CalcAffinParam(Points({{0, 0}}), Points({{10, 20}}), direct, invers));
    // One pair of points fixes a shift only, so the linear part is the identity and the inverse is
    // the negated shift.
    ExpectMatrix(direct, {1, 0, 10, 0, 1, 20});
    ExpectMatrix(invers, {1, 0, -10, 0, 1, -20});

    // Rotation by 90 degrees and scale 2 about the origin, then a shift.
    ASSERT_TRUE(QVMath::CalcAffinParam(Points({{0, 0}, {1, 0}}), Points({{5, 5}, {5, 7}}), direct,
                                       invers));
    // The input vector (1, 0) becomes (0, 2), which gives the first column m0 = 0, m3 = 2. Two
    // pairs say nothing about the second column, so it is the first turned by 90 degrees: m1 = -2,
    // m4 = 0.
    ExpectMatrix(direct, {0, -2, 5, 2, 0, 5}, 1e-15);

    ASSERT_TRUE(QVMath::CalcAffinParam(Points({{0, 0}, {1, 0}, {0, 1}}),
                                       Points({{5, 5}, {7, 5}, {5, 8}}), direct, invers));
    ExpectMatrix(direct, {2, 0, 5, 0, 3, 5}, 1e-12);
    ExpectMatrix(invers, {0.5, 0, -2.5, 0, 1.0 / 3.0, -5.0 / 3.0}, 1e-12);

    // Only the first n output points are used; fewer answer false.
    EXPECT_TRUE(QVMath::CalcAffinParam(Points({{0, 0}}), Points({{1, 1}, {9, 9}}), direct, invers));
    EXPECT_FALSE(QVMath::CalcAffinParam(Points({{0, 0}, {1, 1}}), Points({{1, 1}}), direct, invers));
    EXPECT_FALSE(QVMath::CalcAffinParam(LocatorZArray(), LocatorZArray(), direct, invers));
}

TEST(QVMathAffine, RefusesSingularFits)
{
    QX2DMatrix direct, invers;
    EXPECT_FALSE(QVMath::CalcAffinParam(Points({{3, 3}, {3, 3}}), Points({{0, 0}, {1, 1}}), direct,
                                        invers));
    EXPECT_FALSE(QVMath::CalcAffinParam(Points({{0, 0}, {1, 1}, {2, 2}}),
                                        Points({{0, 0}, {1, 0}, {5, 5}}), direct, invers));
    // Output points that all coincide: refused, not an infinite inverse.
    EXPECT_FALSE(QVMath::CalcAffinParam(Points({{0, 0}, {1, 0}}), Points({{4, 4}, {4, 4}}), direct,
                                        invers));
    EXPECT_FALSE(QVMath::CalcAffinParam(Points({{0, 0}, {1, 0}, {0, 1}}),
                                        Points({{4, 4}, {4, 4}, {4, 4}}), direct, invers));
}

// The singularity tests follow the size of the terms they compare, so
// well-shaped fits of small or differently scaled coordinates are accepted.
TEST(QVMathAffine, AcceptsWellShapedFitsAtAnyScale)
{
    QX2DMatrix direct, invers;
    // A 0.001-degree triangle onto metres.
    const LocatorZArray degrees = Points({{10.0, 50.0}, {10.001, 50.0}, {10.0, 50.001}});
    const LocatorZArray metres = Points({{500000, 5500000}, {500071.6, 5500000}, {500000, 5500111.2}});
    ASSERT_TRUE(QVMath::CalcAffinParam(degrees, metres, direct, invers));
    // 71.6 over 0.001 degrees is 71600 per degree, and 111.2 gives 111200. The last check maps the
    // middle of the lower edge, half of 71.6 beyond 500000.
    EXPECT_NEAR(direct.m0, 71600, 1e-3);
    EXPECT_NEAR(direct.m4, 111200, 1e-3);
    EXPECT_NEAR(direct.m0 * 10.0005 + direct.m2, 500035.8, 1e-4);
    // A two-point fit of metres onto radians.
    const LocatorZArray m2 = Points({{0, 0}, {1000, 0}});
    const LocatorZArray r2 = Points({{0.1, 0.2}, {0.1 + 1.57e-4, 0.2}});
    ASSERT_TRUE(QVMath::CalcAffinParam(m2, r2, direct, invers));
    EXPECT_NEAR(direct.m0, 1.57e-7, 1e-20);
    EXPECT_NEAR(invers.m0, 1.0 / 1.57e-7, 1e-3);
    // A least-squares fit of many points reproduces an exact affine map.
    LocatorZArray in, out;
    // Twenty points pushed through one known map are far more than six coefficients need. The
    // residuals are zero, so the fit has to return that map; the sine and cosine keep the points
    // off a common line.
    for (int i = 0; i < 20; ++i) {
        const double x = std::sin(i * 1.3) * 0.01, y = std::cos(i * 0.7) * 0.01;
        in.Add(x, y, 0);
        out.Add(3 * x - 2 * y + 7, 0.5 * x + 4 * y - 1, 0);
    }
    ASSERT_TRUE(QVMath::CalcAffinParam(in, out, direct, invers));
    ExpectMatrix(direct, {3, -2, 7, 0.5, 4, -1}, 1e-9);
}

TEST(QVMathAffine, InvertedMatrIsTheInverse)
{
    // The linear part has the determinant 2 * 4 - 1 * (-1) = 9. The point (1.25, -0.5) maps to (5,
    // 1.75), and the inverse must lead back.
    const QX2DMatrix m{2, 1, 3, -1, 4, 5};
    QX2DMatrix inv;
    QVMath::InvertedMatr(&m, &inv);
    const double x = 1.25, y = -0.5;
    const double u = m.m0 * x + m.m1 * y + m.m2, v = m.m3 * x + m.m4 * y + m.m5;
    EXPECT_NEAR(inv.m0 * u + inv.m1 * v + inv.m2, x, 1e-15);
    EXPECT_NEAR(inv.m3 * u + inv.m4 * v + inv.m5, y, 1e-15);
}

TEST(QVMathColour, RGBtoHSV)
{
    // Hue, saturation and value are scaled to 0..255 and truncated: green, a third of the circle,
    // is 85, and yellow at 42.5 is 42. For (200, 100, 50) the hue of 20 degrees gives 14.17 and
    // the saturation 150 / 200 * 255 = 191.25. Grey and black have no hue and answer 0.
    const struct {
        unsigned char r, g, b, h, s, v;
    } cases[] = {
        {255, 0, 0, 0, 255, 255},   {0, 255, 0, 85, 255, 255},  {0, 0, 255, 170, 255, 255},
        {128, 128, 128, 0, 0, 128}, {0, 0, 0, 0, 0, 0},         {255, 0, 1, 254, 255, 255},
        {255, 255, 0, 42, 255, 255}, {3, 2, 1, 21, 170, 3},      {200, 100, 50, 14, 191, 200},
    };
    for (const auto& c : cases) {
        // Starting from 1 shows that the zeros expected for grey and black are really written.
        unsigned char h = 1, s = 1, v = 1;
        QVMath::RGBtoHSV(c.r, c.g, c.b, h, s, v);
        EXPECT_EQ(h, c.h) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(s, c.s) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(v, c.v);
    }
}

} // namespace
