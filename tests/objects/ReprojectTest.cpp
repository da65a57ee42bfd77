// Reprojecting features: every point, multipoint, line, polyline and region
// class converts all its vertices or nothing at all (a scripted converter
// fails at a chosen vertex), rebuilds its extent from the new vertices and
// keeps its height ranges and parts; regions refuse the target's special
// points; and real conversions agree with the converter point by point.
#include "objects/MultiPoint.h"
#include "objects/Point.h"
#include "objects/PolyLine.h"
#include "objects/Region.h"
#include "projections/PrjCoorSys.h"
#include "projections/ReprojectionPoints.h"
#include "tests/ScriptedConverter.h"
#include "tests/objects/TestObjects.h"
#include "tests/projections/ShippedDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <concepts>
#include <limits>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

using testing_support::ScriptedConverter;

template <class T>
constexpr bool IsPoint = std::derived_from<T, ObjectPoint>;

// The vertex record of a feature class.
template <class T>
auto LocatorProbe()
{
    if constexpr (IsPoint<T>)
        return std::remove_cvref_t<decltype(std::declval<const T&>().getLocation())>{};
    else
        return typename T::LocatorType{};
}
template <class T>
using LocatorOf = decltype(LocatorProbe<T>());

// Every vertex of the object as (x, y, z), z 0 for plane records.
template <class T>
std::vector<LocatorZ> Vertices(const T& o)
{
    std::vector<LocatorZ> out;
    auto take = [&out](const auto& v) {
        if constexpr (requires { v.z; })
            out.emplace_back(v.x, v.y, double(v.z));
        else
            out.emplace_back(v.x, v.y, 0.0);
    };
    if constexpr (IsPoint<T>)
        take(o.getLocation());
    else
        for (int32_t i = 0; i < o.GetCount(); ++i)
            take(*o.GetLocatorMP(i));
    return out;
}

// Three vertices (one for a point), in two parts where the class has parts.
template <class T>
void Fill(T& o)
{
    using L = LocatorOf<T>;
    if constexpr (IsPoint<T>) {
        o.putLocation(testing_support::MakeVertex<L>(3, 4, 5));
    } else if constexpr (std::derived_from<T, ObjectPolyLine> && !std::derived_from<T, Region>) {
        o.AddLocator(0, testing_support::MakeVertex<L>(3, 4, 5));
        o.AddLocator(0, testing_support::MakeVertex<L>(1, 8, -2));
        o.AddLocator(1, testing_support::MakeVertex<L>(6, 2, 1));
    } else {
        o.AddLocator(testing_support::MakeVertex<L>(3, 4, 5));
        o.AddLocator(testing_support::MakeVertex<L>(1, 8, -2));
        o.AddLocator(testing_support::MakeVertex<L>(6, 2, 1));
    }
}

template <class T>
class FeatureReprojectTest : public ::testing::Test {
};

using Features = ::testing::Types<Point, PointZ, PointZA, PointZAttr, PointZStruct, MultiPoint, MultiPointZ,
                                  MultiPointZA, Line, LineZ, PolyLine, PolyLineZ, PolyLineZA, Region, RegionZL>;
TYPED_TEST_SUITE(FeatureReprojectTest, Features);

bool SameBox(const Box2D& a, const Box2D& b)
{
    return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}

} // namespace

TYPED_TEST(FeatureReprojectTest, EveryVertexConvertsAndTheExtentFollows)
{
    TypeParam o;
    Fill(o);
    const std::vector<LocatorZ> before = Vertices(o);
    double zMin = 0.0, zMax = 0.0;
    const bool heights = o.GetObjectExtentZ(zMin, zMax);
    ScriptedConverter converter;
    EXPECT_EQ(o.ReprojectObject(&converter), 0);
    EXPECT_EQ(converter.calls, int(before.size()));
    const std::vector<LocatorZ> after = Vertices(o);
    ASSERT_EQ(after.size(), before.size());
    Box2D expected;
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].x, before[i].x + 1000.0);
        EXPECT_EQ(after[i].y, before[i].y + 2000.0);
        // A plane record converts with z taken as 0; the others with theirs.
        EXPECT_EQ(after[i].z, 2.0 * before[i].z);
        i == 0 ? expected.Init(after[i]) : expected.Expand(after[i]);
    }
    EXPECT_TRUE(SameBox(o.getExtent(), expected));
    // The height (and attribute) ranges are not recomputed.
    double newMin = 0.0, newMax = 0.0;
    EXPECT_EQ(o.GetObjectExtentZ(newMin, newMax), heights);
    EXPECT_EQ(newMin, zMin);
    EXPECT_EQ(newMax, zMax);
    if constexpr (std::derived_from<TypeParam, ObjectPolyLine> && !std::derived_from<TypeParam, Region>) {
        EXPECT_EQ(o.GetCountParts(), 2);
        EXPECT_EQ(o.GetCountInPart(1), 1);
    }
    if constexpr (std::same_as<LocatorOf<TypeParam>, LocatorZA>) {
        if constexpr (IsPoint<TypeParam>)
            EXPECT_EQ(o.getLocation().a, -5.0f);
        else
            EXPECT_EQ(o.GetLocatorMP(1)->a, 2.0f);
    }
}

// A vertex that fails, or is clamped, leaves the object exactly as it was,
// its extent included, and its status is answered.
TYPED_TEST(FeatureReprojectTest, AFailingVertexLeavesTheObjectAsItWas)
{
    for (int status : {ConversionFailure, ConversionClamped})
        for (int failAt = 0; failAt < 3; ++failAt) {
            TypeParam o;
            Fill(o);
            const std::vector<LocatorZ> before = Vertices(o);
            if (failAt >= int(before.size()))
                continue;
            // An extent of the caller's own, not the vertices' box.
            const Box2D put(-7, -8, 9, 10);
            o.putExtent(put);
            ScriptedConverter converter;
            converter.failAt = failAt;
            converter.status = status;
            EXPECT_EQ(o.Reproject(&converter), status) << failAt;
            // The conversion stops at the failing vertex.
            EXPECT_EQ(converter.calls, failAt + 1);
            const std::vector<LocatorZ> after = Vertices(o);
            ASSERT_EQ(after.size(), before.size());
            for (size_t i = 0; i < after.size(); ++i) {
                EXPECT_EQ(after[i].x, before[i].x) << failAt << " " << i;
                EXPECT_EQ(after[i].y, before[i].y) << failAt << " " << i;
                EXPECT_EQ(after[i].z, before[i].z) << failAt << " " << i;
            }
            EXPECT_TRUE(SameBox(o.getExtent(), put));
        }
}

TYPED_TEST(FeatureReprojectTest, NoConverterFailsAndNoVerticesAnswerTwo)
{
    TypeParam o;
    Fill(o);
    const std::vector<LocatorZ> before = Vertices(o);
    EXPECT_EQ(o.Reproject(nullptr), 1);
    EXPECT_EQ(Vertices(o)[0].x, before[0].x);
    if constexpr (!IsPoint<TypeParam>) {
        TypeParam empty;
        ScriptedConverter converter;
        EXPECT_EQ(empty.Reproject(&converter), 2);
        EXPECT_EQ(empty.Reproject(nullptr), 2);
        EXPECT_EQ(converter.calls, 0);
    }
}

namespace {

// Real converters over the shipped database.
class RealReprojection : public shipped_database::ShippedDatabaseTest {
protected:
    void SetUp() override
    {
        ShippedDatabaseTest::SetUp();
        wgs = shipped_database::Geo(118);
    }
    static PrjCoorSys Prj(int32_t code, std::initializer_list<double> parameters)
    {
        PrjCoorSys prj;
        prj.putProjectionType(code);
        prj.putUnit(1.0);
        for (double p : parameters)
            prj.AddParameter(p);
        return prj;
    }
    static Region Ring(std::initializer_list<std::pair<double, double>> points)
    {
        Region r;
        for (auto [x, y] : points)
            r.AddLocator(x, y);
        return r;
    }
    GeoCoorSys wgs;
};

} // namespace

TEST_F(RealReprojection, VerticesConvertAsTheConverterConvertsThem)
{
    PrjCoorSys utm = Prj(0, {15, 0, 0.9996, 500000, 0});
    ReprojectionPoints converter(&wgs, nullptr, &wgs, &utm, ReprojectionPoints::DatumShift);
    PolyLineZ line;
    line.AddLocator(0, LocatorZ(14.0, 50.0, 10.0));
    line.AddLocator(0, LocatorZ(15.5, 51.0, 20.0));
    line.AddLocator(1, LocatorZ(16.0, 49.5, 30.0));
    const PolyLineZ original = line;
    ASSERT_EQ(line.Reproject(&converter), 0);
    for (int32_t i = 0; i < line.GetCount(); ++i) {
        LocatorZ expected = *original.GetLocatorMP(i);
        ASSERT_EQ(converter.Convert(expected), 0);
        EXPECT_EQ(line.GetLocatorMP(i)->x, expected.x);
        EXPECT_EQ(line.GetLocatorMP(i)->y, expected.y);
        EXPECT_EQ(line.GetLocatorMP(i)->z, expected.z);
    }
    EXPECT_NEAR(line.getExtent().left, 428333.0, 1.0);

    // A vertex 80 degrees off the zone's meridian is clamped: answered, and
    // nothing of the line changes.
    PolyLineZ far = original;
    far.AddLocator(1, LocatorZ(95.0, 10.0, 0.0));
    const Box2D extent = far.getExtent();
    EXPECT_EQ(far.Reproject(&converter), 2);
    EXPECT_EQ(far.GetLocatorMP(0)->x, 14.0);
    EXPECT_EQ(far.GetLocatorMP(3)->x, 95.0);
    EXPECT_TRUE(SameBox(far.getExtent(), extent));

    // BaseObject dispatches to the 2-D slot.
    Point p(15.0, 52.0);
    EXPECT_EQ(p.ReprojectObject(&converter), 0);
    EXPECT_NEAR(p.getLocation().x, 500000.0, 1e-6);
    EXPECT_EQ(p.getExtent().left, p.getLocation().x);
}

// A region that holds the antipode of a Lambert azimuthal centre has no
// image, nor one that crosses the cut of the interrupted Mollweide: refused,
// nothing changed. Regions elsewhere convert.
TEST_F(RealReprojection, RegionsRefuseTheSpecialPointsOfTheTarget)
{
    PrjCoorSys laea = Prj(14, {10, 52, 4321000, 3210000});
    ReprojectionPoints azimuthal(&wgs, nullptr, &wgs, &laea, ReprojectionPoints::DatumShift);
    ASSERT_EQ(azimuthal.getSpecialPointsCount(), 1);
    Region around = Ring({{-175, -55}, {-165, -55}, {-165, -50}, {-175, -50}});
    const Box2D extent = around.getExtent();
    EXPECT_EQ(around.Reproject(&azimuthal), -1);
    EXPECT_EQ(around.GetLocatorMP(0)->x, -175.0);
    EXPECT_TRUE(SameBox(around.getExtent(), extent));
    Region beside = Ring({{-160, -55}, {-150, -55}, {-150, -50}, {-160, -50}});
    EXPECT_EQ(beside.Reproject(&azimuthal), 0);

    PrjCoorSys mollweide = Prj(13, {});
    ReprojectionPoints lobes(&wgs, nullptr, &wgs, &mollweide, ReprojectionPoints::DatumShift);
    ASSERT_EQ(lobes.getSpecialPointsCount(), 2);
    Region across = Ring({{10, 0}, {30, 0}, {30, 10}, {10, 10}});
    EXPECT_EQ(across.Reproject(&lobes), -1);
    EXPECT_EQ(across.GetLocatorMP(1)->x, 30.0);
    Region east = Ring({{30, 0}, {40, 0}, {40, 10}, {30, 10}});
    EXPECT_EQ(east.Reproject(&lobes), 0);
    EXPECT_GT(east.getExtent().Width(), 0.0);
    // Lines are not refused: only regions have an inside.
    Line line;
    line.AddLocator(10.0, 5.0);
    line.AddLocator(30.0, 5.0);
    EXPECT_EQ(line.Reproject(&lobes), 0);
}
