// The point classes: location, extent and the separately kept height value,
// measures, the structured block, copies and the factory rows.
#include "objects/Point.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>

using namespace Quorvane::Telvix::Core::Strakon;

TEST(Point, LocationAndExtent)
{
    // The extent of a plane point is a box of no size: left and right are both x, top and bottom
    // both y.
    Point p(3, 4);
    EXPECT_EQ(p.getExtent().left, 3.0);
    EXPECT_EQ(p.getExtent().right, 3.0);
    EXPECT_EQ(p.getExtent().top, 4.0);
    EXPECT_EQ(p.getExtent().bottom, 4.0);
    p.ClearSpatial(); // a plane point keeps its extent
    EXPECT_EQ(p.getLocation().x, 0.0);
    EXPECT_EQ(p.getExtent().left, 3.0);
    EXPECT_EQ(Point().getExtent().left, DBL_MAX); // empty until located

    PointZ z(1, 2, 5);
    double lo = 0, hi = 0;
    ASSERT_TRUE(z.GetObjectExtentZ(lo, hi));
    EXPECT_EQ(lo, 5.0);
    EXPECT_EQ(hi, 5.0);
    // Changes the kept height alone: the extent answers 7 while the location stays at 5, until
    // RecalcExtent takes the height from the location again.
    z.putExtentZ(7);
    ASSERT_TRUE(z.GetObjectExtentZ(lo, hi));
    EXPECT_EQ(hi, 7.0);
    EXPECT_EQ(z.getLocation().z, 5.0);
    z.RecalcExtent();
    EXPECT_EQ(z.getExtentZ(), 5.0);
    z.ClearSpatial(); // the others reset the extent to the point (0, 0)
    EXPECT_EQ(z.getExtent().left, 0.0);
    EXPECT_EQ(z.getExtentZ(), 0.0);

    PointZA za(1, 2, 3.5f, -1.5f);
    EXPECT_EQ(za.getExtentZ(), 3.5f);
    EXPECT_EQ(za.getExtentA(), -1.5f);
    ASSERT_TRUE(za.GetObjectExtentA(lo, hi));
    EXPECT_EQ(lo, -1.5);
    // One value is kept for the range, the lower bound: (2.25, 9.0) leaves 2.25.
    EXPECT_TRUE(za.SetObjectExtentA(2.25, 9.0));
    EXPECT_EQ(za.getExtentA(), 2.25f);
    EXPECT_EQ(za.GetCenterOfMass().z, 3.5);
    EXPECT_FALSE(p.GetObjectExtentZ(lo, hi));

    PointZAttr attr;
    EXPECT_TRUE(attr.SetObjectExtentZ(0.1, 9.0));
    // This class keeps the height as a float, so 0.1 comes back slightly changed. PointZ below
    // keeps a double and returns exactly 0.1.
    EXPECT_EQ(attr.getExtentZ(), double(0.1f));
    PointZ zz;
    EXPECT_TRUE(zz.SetObjectExtentZ(0.1, 9.0));
    EXPECT_EQ(zz.getExtentZ(), 0.1);
}

TEST(Point, Measures)
{
    Point p(0, 0);
    const LocatorZ q(3, 4, 9);
    // (3, 4) is exactly 5 from the origin, and a distance equal to the limit still counts.
    EXPECT_TRUE(p.Containing(&q, 5.0, QVSystem::NormalXY));
    EXPECT_FALSE(p.Containing(&q, 4.999, QVSystem::NormalXY));
    EXPECT_FALSE(p.Containing(&q, 5.0, QVSystem::NormalYZ)); // (4, 9)
    // The classes with heights project their location too: (y, z) of
    // (7, 4, 9) is (4, 9).
    PointZ z(7, 4, 9);
    // With a distance of 0 the two projections must coincide. The x values, 7 and 3, play no part
    // in this plane.
    EXPECT_TRUE(z.Containing(&q, 0.0, QVSystem::NormalYZ));
    const Locator plane(3, 4);
    EXPECT_EQ(p.Distance(&plane), 5.0);
    LocatorZ position;
    // Measured in the plane, from (7, 4) to (3, 4); the position handed back still carries the
    // point's own height.
    EXPECT_EQ(z.DistanceToVertex(&plane, &position), 4.0);
    EXPECT_EQ(position.z, 9.0);
    const Box2D box(-1, -1, 0, 0);
    EXPECT_TRUE(p.Intersect(&box));
    EXPECT_EQ(p.GetArea(), 0.0);
    // A point has no segments, so the answer is DBL_MAX, and the output pointers may be null.
    EXPECT_EQ(p.DistanceToSegment(&plane, nullptr, nullptr, nullptr), DBL_MAX);
    EXPECT_EQ(z.Reproject(nullptr), 1);
    EXPECT_EQ(z.getExtent().left, 7.0);
}

TEST(Point, StructuredBlock)
{
    // The type code fixes the block size: PointLAS gets 21 zeroed bytes although 0 is passed here.
    PointZStruct las(QVSystem::PointLAS, 0);
    ASSERT_EQ(las.getStructDataSize(), 21);
    ASSERT_NE(las.getStructData(), nullptr);
    const auto* bytes = static_cast<const uint8_t*>(las.getStructData());
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(bytes[i], 0);
    // The bytes run from 1 to 21, none of them 0, so a block left zeroed or copied short shows up
    // in the comparison.
    uint8_t pattern[21];
    for (int i = 0; i < 21; ++i)
        pattern[i] = uint8_t(i + 1);
    las.putStructData(pattern);
    EXPECT_EQ(std::memcmp(las.getStructData(), pattern, 21), 0);
    std::unique_ptr<BaseObject> clone(las.GetGeoClone());
    auto* copy = dynamic_cast<PointZStruct*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getType(), QVSystem::PointLAS);
    EXPECT_EQ(std::memcmp(copy->getStructData(), pattern, 21), 0);
    EXPECT_NE(copy->getStructData(), las.getStructData());
    // Null zeroes the block and keeps it, so its last byte can still be read. The pattern is then
    // put back so that the zeroing by ClearSpatial can be seen.
    las.putStructData(nullptr);
    EXPECT_EQ(static_cast<const uint8_t*>(las.getStructData())[20], 0);
    las.putStructData(pattern);
    las.ClearSpatial();
    EXPECT_EQ(static_cast<const uint8_t*>(las.getStructData())[3], 0);

    // For this type the 16 given to the constructor makes no block. The first putStructDataSize
    // does, and a later call with 32 leaves its size at 16.
    PointZStruct plain(QVSystem::PointZStruct, 16);
    EXPECT_EQ(plain.getStructDataSize(), 0);
    EXPECT_EQ(plain.getStructData(), nullptr);
    plain.putStructData(pattern); // no block: nothing
    plain.putStructDataSize(16);
    EXPECT_EQ(plain.getStructDataSize(), 16);
    ASSERT_NE(plain.getStructData(), nullptr);
    plain.putStructDataSize(32);
    EXPECT_EQ(plain.getStructDataSize(), 16);

    // Value copies own their block.
    PointZStruct assigned;
    assigned = las;
    EXPECT_EQ(assigned.getStructDataSize(), 21);
    EXPECT_NE(assigned.getStructData(), las.getStructData());
}

TEST(Point, FactoryRowsAndCopies)
{
    struct Row {
        int32_t code, made;
    };
    // Each pair is the code asked for and the type the new object reports. They differ in the
    // first row alone, where 0x10001 makes a 0x10003 object.
    for (const Row& r : {Row{0x10001, 0x10003}, Row{0x10002, 0x10002}, Row{0x10003, 0x10003}, Row{0x10004, 0x10004},
                         Row{0x11000, 0x11000}, Row{0x11001, 0x11001}, Row{0x12000, 0x12000}, Row{0x10031, 0x10031},
                         Row{0x10011, 0x10011}, Row{0x10021, 0x10021}, Row{0x10052, 0x10052}, Row{0x10012, 0x10012},
                         Row{0x10022, 0x10022}, Row{0x10032, 0x10032}, Row{0x10042, 0x10042}, Row{0x10023, 0x10023},
                         Row{0x10013, 0x10013}}) {
        std::unique_ptr<BaseObject> o(BaseObject::NewEmptyObject(QVSystem::ObjectsEnum(r.code)));
        ASSERT_NE(o, nullptr) << r.code;
        EXPECT_EQ(o->getType(), r.made);
        std::unique_ptr<BaseObject> clone(o->GetGeoClone());
        EXPECT_EQ(clone->getType(), r.made);
    }
    std::unique_ptr<BaseObject> las(BaseObject::NewEmptyObject(QVSystem::PointLAS));
    // The cast is unchecked: it holds as long as the factory makes a PointZStruct for this code.
    EXPECT_EQ(static_cast<PointZStruct*>(las.get())->getStructDataSize(), 21);

    PointZ a(1, 2, 3), b;
    // The kept height, 8, differs from the location's 3, so the check on b shows that it is copied
    // and not worked out again from the location.
    a.putExtentZ(8);
    b.CopyObject(&a, 1);
    EXPECT_EQ(b.getLocation().y, 2.0);
    EXPECT_EQ(b.getExtentZ(), 8.0);
    PointZAttr other(9, 9, 9);
    other.CopySpatialData(&a); // another type code: nothing
    EXPECT_EQ(other.getLocation().x, 9.0);
}
