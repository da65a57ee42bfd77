// Reprojecting a TIN: every junction converts once or none does (a scripted
// converter fails or clamps at each junction in turn, and the TIN must be
// exactly as it was), the extent becomes the box of the new junctions and
// the height range stays; a junction alone answers the converter's status;
// and a real conversion agrees with the engine and with PROJ.
#include "projections/PrjBaseAPI.h"
#include "projections/PrjCoorSys.h"
#include "projections/ReprojectionPoints.h"
#include "tests/ScriptedConverter.h"
#include "tests/projections/ProjPeer.h"
#include "tests/projections/ShippedDatabase.h"
#include "topology/surfaces/TIN.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::ScriptedConverter;

namespace {

// Two triangles over four junctions, and the edges and facets between them.
void Build(TIN& tin, std::initializer_list<LocatorZ> corners)
{
    for (const LocatorZ& corner : corners)
        tin.AddJunction(corner, false);
    tin.AddEdge(0, 1, false);
    tin.AddEdge(1, 2, false);
    tin.AddEdge(2, 0, false);
    tin.AddEdge(2, 3, false);
    tin.AddEdge(3, 0, false);
    tin.AddFacet(0, 1, 2, false);
    tin.AddFacet(2, 3, 4, false);
}

void Square(TIN& tin) { Build(tin, {LocatorZ(0, 0, 1), LocatorZ(10, 0, 2), LocatorZ(10, 10, 3), LocatorZ(0, 10, 4)}); }

// The coordinates, extent and height range, bit for bit.
std::vector<double> State(const TIN& tin)
{
    std::vector<double> s = {tin.getExtent().left, tin.getExtent().bottom, tin.getExtent().right,
                             tin.getExtent().top,  tin.getExtentZMin(),    tin.getExtentZMax()};
    for (int32_t j = 0; j < tin.GetJunctionsCount(); ++j) {
        const LocatorZ& at = tin.GetJunction(j)->getLocation();
        s.insert(s.end(), {at.x, at.y, at.z});
    }
    return s;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

} // namespace

TEST(TINReproject, EveryJunctionConvertsAndTheExtentFollows)
{
    TIN tin;
    Square(tin);
    tin.putExtent(Box2D(-1e6, -1e6, 1e6, 1e6)); // rebuilt, not grown
    ScriptedConverter converter;
    ASSERT_EQ(tin.ReprojectObject(&converter), 0);
    EXPECT_EQ(converter.calls, 4);
    EXPECT_EQ(tin.GetJunctionLocation(2)->x, 1010.0);
    EXPECT_EQ(tin.GetJunctionLocation(2)->y, 2010.0);
    EXPECT_EQ(tin.GetJunctionLocation(3)->z, 8.0);
    const Box2D& e = tin.getExtent();
    EXPECT_EQ(e.left, 1000.0);
    EXPECT_EQ(e.bottom, 2000.0);
    EXPECT_EQ(e.right, 1010.0);
    EXPECT_EQ(e.top, 2010.0);
    // The height range is not recomputed; the topology is untouched.
    EXPECT_EQ(tin.getExtentZMin(), 1.0);
    EXPECT_EQ(tin.getExtentZMax(), 4.0);
    EXPECT_EQ(tin.GetFacet(1)->GetJunction(0), 3);
    EXPECT_EQ(tin.GetEdge(3)->getLeftFacetIndex(), 1);
}

TEST(TINReproject, AFailingJunctionLeavesTheTINAsItWas)
{
    for (int status : {ConversionFailure, ConversionClamped})
        for (int failAt = 0; failAt < 4; ++failAt) {
            TIN tin;
            Square(tin);
            tin.putExtent(Box2D(-7, -8, 9, 10));
            const std::vector<double> before = State(tin);
            ScriptedConverter converter;
            converter.failAt = failAt;
            converter.status = status;
            EXPECT_EQ(tin.Reproject(&converter), status) << failAt;
            EXPECT_EQ(converter.calls, failAt + 1);
            EXPECT_TRUE(SameBits(State(tin), before)) << failAt << " " << status;
        }
    TIN tin;
    Square(tin);
    const std::vector<double> before = State(tin);
    EXPECT_EQ(tin.Reproject(nullptr), 1);
    EXPECT_TRUE(SameBits(State(tin), before));

    // An empty TIN has nothing to convert, whatever the converter.
    TIN empty;
    ScriptedConverter converter;
    EXPECT_EQ(empty.Reproject(&converter), 2);
    EXPECT_EQ(empty.Reproject(nullptr), 2);
    EXPECT_EQ(converter.calls, 0);
}

TEST(TINReproject, AJunctionAlone)
{
    Junction junction;
    junction.SetLocation(10, 20, 30);
    ScriptedConverter converter;
    EXPECT_EQ(junction.Reproject(&converter), 0);
    EXPECT_EQ(junction.getLocation().x, 1010.0);
    EXPECT_EQ(junction.getLocation().z, 60.0);
    for (int status : {ConversionFailure, ConversionClamped}) {
        ScriptedConverter failing;
        failing.failAt = 0;
        failing.status = status;
        EXPECT_EQ(junction.Reproject(&failing), status);
        EXPECT_EQ(junction.getLocation().x, 1010.0);
        EXPECT_EQ(junction.getLocation().y, 2020.0);
        EXPECT_EQ(junction.getLocation().z, 60.0);
    }
    EXPECT_EQ(junction.Reproject(nullptr), 1);
}

namespace {

constexpr int kWgs84 = 118, kUtm33 = 33;

class RealTINReprojection : public shipped_database::ShippedDatabaseTest {};

} // namespace

// A TIN in WGS 84 degrees into WGS 84 / UTM zone 33N: every junction lands
// where the engine puts the point alone and where PROJ puts it; heights
// stay (metres on both sides).
TEST_F(RealTINReprojection, JunctionsAgreeWithTheEngineAndWithProj)
{
    GeoCoorSys wgs = shipped_database::Geo(kWgs84);
    GeoCoorSys utmGeo;
    PrjCoorSys utm;
    PrjBaseAPI::LoadPrjCoorSys(&utmGeo, &utm, kUtm33);
    ReprojectionPoints converter(&wgs, nullptr, &utmGeo, &utm, ReprojectionPoints::DatumShift);
    TIN tin;
    Build(tin,
          {LocatorZ(14.2, 51.8, 120), LocatorZ(15.9, 51.7, 95), LocatorZ(15.6, 53.1, 40), LocatorZ(14.1, 52.9, 60)});
    const TIN original = tin;
    ASSERT_EQ(tin.Reproject(&converter), 0);
    for (int32_t j = 0; j < tin.GetJunctionsCount(); ++j) {
        LocatorZ alone = original.GetJunction(j)->getLocation();
        ASSERT_EQ(converter.Convert(alone), 0);
        const LocatorZ& now = tin.GetJunction(j)->getLocation();
        EXPECT_EQ(now.x, alone.x);
        EXPECT_EQ(now.y, alone.y);
        EXPECT_EQ(now.z, original.GetJunction(j)->getLocation().z);
    }
    EXPECT_EQ(tin.getExtent().left, tin.GetJunction(3)->getLocation().x);
    EXPECT_EQ(tin.getExtent().top, tin.GetJunction(2)->getLocation().y);
    EXPECT_EQ(tin.getExtentZMax(), 120.0);
#ifdef STRAKON_HAVE_PROJ
    projection_test::Peer peer("+proj=utm +zone=33 +ellps=WGS84");
    ASSERT_NE(peer.pj, nullptr);
    for (int32_t j = 0; j < tin.GetJunctionsCount(); ++j) {
        const LocatorZ& was = original.GetJunction(j)->getLocation();
        PJ_COORD c = proj_trans(peer.pj, PJ_FWD, proj_coord(proj_torad(was.x), proj_torad(was.y), 0, 0));
        // The engine's Transverse Mercator series hold to a millimetre here.
        EXPECT_NEAR(tin.GetJunction(j)->getLocation().x, c.xy.x, 1e-3) << j;
        EXPECT_NEAR(tin.GetJunction(j)->getLocation().y, c.xy.y, 1e-3) << j;
    }
#endif
}
