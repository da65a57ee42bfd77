/*
 * Exercises what the map object classes share through their base: creation by type code, identity,
 * attribute record and arrays, style remapping, extents, and the fixed answers of classes without
 * geometry. Objects from the factory are held in ObjectPtr, which gives them back through
 * ReleaseObject, while the others live on the stack. AddField and GetField take the field schema
 * with each call, so writer and reader must pass matching ones. Several refusal checks read the
 * outputs or the object again, because a false answer has to leave them untouched.
 */
#include "foundation/FieldDescription.h"
#include "objects/BaseObject.h"
#include "objects/Unmapped.h"
#include "tests/objects/TestObjects.h"
#include "topology/grids/RegularNet.h"
#include "topology/nets/Cover.h"
#include "topology/nets/Graph3D.h"
#include "topology/nets/Net3D.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <typeinfo>
#include <memory>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::TestElement2D;
using testing_support::TestElement3D;
using testing_support::TestPoint;

namespace {

// Gives factory objects back through ReleaseObject instead of a plain delete. unique_ptr does not
// call it for a null pointer, so the null case is tested separately.
struct Released {
    void operator()(BaseObject* object) const { BaseObject::ReleaseObject(object); }
};
using ObjectPtr = std::unique_ptr<BaseObject, Released>;

// Schema of a single Int32 at field index 0. It is returned by value, so each test works with its
// own list.
QVFieldDescriptionList OneIntSchema()
{
    QVFieldDescriptionList fdl;
    fdl.AddField(QVSystem::TypeInt32, "n", 0);
    return fdl;
}

} // namespace

TEST(ObjectFactory, CreatesTheClassesThatHaveLanded)
{
    ObjectPtr unmapped(BaseObject::NewEmptyObject(QVSystem::Unmapped));
    ASSERT_NE(unmapped, nullptr);
    EXPECT_NE(dynamic_cast<Unmapped*>(unmapped.get()), nullptr);
    EXPECT_EQ(unmapped->getType(), QVSystem::Unmapped);
    EXPECT_EQ(unmapped->getSpatialType(), QVSystem::SpatialUnmapped);
    // Unset ids have all bits set: -1 in the signed members, UINT64_MAX and UINT32_MAX in the
    // unsigned ones. Testing an unsigned id for being below zero would therefore never find an
    // unset one.
    EXPECT_EQ(unmapped->getID(), UINT64_MAX);
    EXPECT_EQ(unmapped->getStyleIndex(), -1);
    EXPECT_EQ(unmapped->getLayerID(), -1);
    EXPECT_EQ(unmapped->getObjectID(), UINT64_MAX);
    EXPECT_EQ(unmapped->getSubID(), UINT32_MAX);
    // Without attributes there is no record at all: size 0 goes together with a null pointer.
    EXPECT_EQ(unmapped->getDataSize(), 0u);
    EXPECT_EQ(unmapped->getData(), nullptr);

    // Codes without a class, and codes whose class has not landed yet.
    for (int32_t code : {0x1, 0x40000001, 0x1000001, 0x2000013, 0x80101, 0x80203, 0x10000000, 0x7777}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(BaseObject::NewEmptyObject(QVSystem::ObjectsEnum(code)), nullptr);
    }
    // Every code of the raster family makes a grid of that code.
    for (int32_t code : {0x40203, 0x40101, 0x40000, 0x40999}) {
        SCOPED_TRACE(code);
        ObjectPtr grid(BaseObject::NewEmptyObject(QVSystem::ObjectsEnum(code)));
        EXPECT_NE(dynamic_cast<RegularNet*>(grid.get()), nullptr);
        // The grid keeps the exact code it was asked for, even 0x40999, and is not reset to one
        // common raster code.
        EXPECT_EQ(grid->getType(), code);
    }
    BaseObject::ReleaseObject(nullptr);
}

// The kinds of the 2-D topology, with the height range each keeps (a node
// its one z, set from minZ; the others a range of two) and what Reproject
// answers while nothing converts: the failure status, 2 for an empty
// container, 0 for an arc without vertices to convert, -1 for a polygon,
// which holds no coordinates.
TEST(ObjectFactory, CreatesTheTopologyKindsWithTheirHeights)
{
    // One row for each kind. The type_info is held by reference because it cannot be copied; low
    // and high are the heights expected after setting -2 to 7.
    struct Case {
        QVSystem::ObjectsEnum code;
        const std::type_info& type;
        double low, high;
        int reprojected;
    };
    const Case cases[] = {
        {QVSystem::Node, typeid(Node), -2, -2, 1},       {QVSystem::Arc, typeid(Arc), -2, 7, 0},
        {QVSystem::Polygon, typeid(Polygon), -2, 7, -1}, {QVSystem::NodeSet, typeid(NodeSet), -2, 7, 2},
        {QVSystem::Net, typeid(Net), -2, 7, 2},           {QVSystem::Cover, typeid(Cover), -2, 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ObjectPtr object(BaseObject::NewEmptyObject(c.code));
        ASSERT_NE(object, nullptr);
        // typeid of the dereferenced pointer gives the exact dynamic class. A dynamic_cast would
        // also accept a class derived from the expected one.
        EXPECT_EQ(typeid(*object), c.type);
        EXPECT_EQ(object->getType(), c.code);
        // Both outputs start at 1, so the zeros read next prove that the call wrote them.
        double low = 1, high = 1;
        ASSERT_TRUE(object->GetObjectExtentZ(low, high));
        EXPECT_EQ(low, 0.0);
        EXPECT_EQ(high, 0.0);
        ASSERT_TRUE(object->SetObjectExtentZ(-2.0, 7.0));
        ASSERT_TRUE(object->GetObjectExtentZ(low, high));
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        // The box starts with the z range 5 to 5. Reading -2 afterwards shows that these kinds put
        // their own height into the full extent, unlike the point tested further down.
        QXBox full(0, 0, 0, 0, 5, 5);
        ASSERT_TRUE(object->GetObjectFullExtent(&full));
        EXPECT_EQ(full.zMin, -2.0);
        EXPECT_EQ(object->ReprojectObject(nullptr), c.reprojected);
    }
    // The accessors reach the classes' own fields.
    Node node;
    node.SetObjectExtentZ(4.0, 9.0);
    EXPECT_EQ(node.getExtentZ(), 4.0);
    Net net;
    net.SetObjectExtentZ(1.0, 3.0);
    EXPECT_EQ(net.getExtentZMin(), 1.0);
    EXPECT_EQ(net.getExtentZMax(), 3.0);
}

// The kinds of the 3-D nets and graphs keep their heights in their 3-D
// extent; they do not reproject (they are not 2-D objects): refused.
TEST(ObjectFactory, CreatesTheThreeDimensionalNetKinds)
{
    struct Case {
        QVSystem::ObjectsEnum code;
        const std::type_info& type;
    };
    const Case cases[] = {
        {QVSystem::Node3D, typeid(Node3D)},         {QVSystem::Arc3D, typeid(Arc3D)},
        {QVSystem::Node3DSet, typeid(Node3DSet)},   {QVSystem::Net3D, typeid(Net3D)},
        {QVSystem::GNode3D, typeid(GNode3D)},       {QVSystem::GArc3D, typeid(GArc3D)},
        {QVSystem::Graph3D, typeid(Graph3D)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ObjectPtr object(BaseObject::NewEmptyObject(c.code));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(typeid(*object), c.type);
        EXPECT_EQ(object->getType(), c.code);
        ASSERT_TRUE(object->SetObjectExtentZ(-2.0, 7.0));
        double low = 1, high = 1;
        ASSERT_TRUE(object->GetObjectExtentZ(low, high));
        EXPECT_EQ(low, -2.0);
        EXPECT_EQ(high, 7.0);
        // The cast to a reference throws if the object is not an Object3D, so the test cannot go
        // on with a wrong type.
        EXPECT_EQ(dynamic_cast<Object3D&>(*object).getExtent().zMax, 7.0);
        EXPECT_EQ(object->ReprojectObject(nullptr), -1);
    }
}

TEST(BaseObject, AddressAccessorsWriteTheMemberInPlace)
{
    // Each member gets a different value, so two accessors that reached the same or a swapped
    // member would show.
    Unmapped object;
    object.putLayerID(1);
    object.putMapID(2);
    object.putCollectID(3);
    object.putObjectID(4);
    object.putSubID(5);
    // GetID hands out the address of the object's own id block, not a copy. A write through it is
    // seen by the getters at once, and the pointer is good only as long as the object lives.
    QXID* address = object.GetID();
    EXPECT_EQ(address->layerID, 1);
    EXPECT_EQ(address->subID, 5u);
    address->mapID = 20;
    EXPECT_EQ(object.getMapID(), 20);
}

TEST(BaseObject, CopyObjectHonoursFlagsAndRefusals)
{
    QVFieldDescriptionList fdl = OneIntSchema();
    Unmapped source;
    source.putID(9);
    source.putStyleIndex(3);
    source.putLayerID(11);
    int32_t value = 77;
    ASSERT_TRUE(source.AddField(&fdl, 0, &value));

    Unmapped baseOnly;
    // Bit 0x04 copies the base data, here id 9, style 3 and layer 11, and leaves the record empty.
    baseOnly.CopyObject(&source, 0x04);
    EXPECT_EQ(baseOnly.getID(), 9u);
    EXPECT_EQ(baseOnly.getStyleIndex(), 3);
    EXPECT_EQ(baseOnly.getLayerID(), 11);
    EXPECT_EQ(baseOnly.getDataSize(), 0u);

    Unmapped recordOnly;
    // Bit 0x02 copies the record alone, so the id stays unset while field 0 reads 77.
    recordOnly.CopyObject(&source, 0x02);
    EXPECT_EQ(recordOnly.getID(), UINT64_MAX);
    const void* held = nullptr;
    ASSERT_TRUE(recordOnly.GetField(&fdl, 0, held));
    EXPECT_EQ(*static_cast<const int32_t*>(held), 77);

    // Another type code, the object itself, null: nothing changes.
    TestPoint point;
    point.putID(1);
    // The flags 255 ask for everything, yet the differing type code stops the copy: the id stays 1
    // and the layer -1, although the source has 9 and 11.
    point.CopyObject(&source, 255);
    point.CopyBaseData(&source);
    EXPECT_EQ(point.getID(), 1u);
    EXPECT_EQ(point.getLayerID(), -1);
    // A copy onto itself must be caught before anything is emptied, since target and source are
    // the same record.
    source.CopyObject(&source, 255);
    source.CopyObject(nullptr, 255);
    EXPECT_EQ(source.getID(), 9u);

    ObjectPtr clone(source.GetGeoClone());
    EXPECT_EQ(clone->getType(), QVSystem::Unmapped);
    EXPECT_EQ(clone->getStyleIndex(), 3);
    ASSERT_TRUE(clone->GetField(&fdl, 0, held));
    // Field 0 is the only field, so a clone that shared the record would hand out the very address
    // getData gives for the source.
    EXPECT_NE(held, source.getData());
    ObjectPtr viewClone(source.GetGeoCloneForMapView(nullptr, 1.0));
    EXPECT_EQ(viewClone->getID(), 9u);
    EXPECT_EQ(source.GetGeoCloneForMapView(nullptr, nullptr, 0), nullptr);
}

TEST(BaseObject, ValueCopiesOwnTheirRecordMaskAndArrays)
{
    QVFieldDescriptionList fdl = OneIntSchema();
    Unmapped source;
    int32_t value = 5;
    source.AddField(&fdl, 0, &value);
    const uint8_t items[3] = {1, 2, 3};
    source.AddArray(4, items, 3);
    Unmapped copy(source);
    Unmapped assigned;
    assigned = source;
    // The copies exist by now. Changing the value to 6, marking the field as without data and
    // dropping the arrays touches the source alone, and both copies must still read 5 and the
    // third array item 3.
    value = 6;
    source.AddField(&fdl, 0, &value);
    source.AddNoData(&fdl, 0);
    source.ReleaseArrays();
    for (const Unmapped* o : {&copy, &assigned}) {
        const void* held = nullptr;
        ASSERT_TRUE(o->GetField(&fdl, 0, held));
        EXPECT_EQ(*static_cast<const int32_t*>(held), 5);
        ASSERT_TRUE(o->ExistArray(4));
        EXPECT_EQ(static_cast<const uint8_t*>(o->GetArray(4))[2], 3);
    }
}

TEST(BaseObject, ClearEmptiesGeometryAndRecordButKeepsIdentity)
{
    QVFieldDescriptionList fdl = OneIntSchema();
    TestPoint point;
    point.location = Locator(3, 4);
    point.putID(8);
    point.AddNoData(&fdl, 0);
    // Clear puts the location back from (3, 4) to the origin and drops the record. The id 8
    // survives, so a cleared object is still the same object to whoever looks it up by id.
    point.Clear();
    EXPECT_EQ(point.location.x, 0.0);
    EXPECT_EQ(point.getDataSize(), 0u);
    EXPECT_EQ(point.getID(), 8u);
}

TEST(BaseObject, ResetStylesMapsThroughTheTable)
{
    // Index 2 becomes table[2], which is 7. An index of 3 is outside a table of three, and a null
    // table or a count of 0 can map nothing: these answer false and also lose the old index, which
    // becomes -1. An index of -1 has no style to map and counts as success.
    int32_t table[3] = {5, 6, 7};
    struct Case {
        int32_t index;
        int32_t* table;
        int count;
        bool answer;
        int32_t after;
    } cases[] = {
        {2, table, 3, true, 7},  {0, table, 3, true, 5},    {3, table, 3, false, -1},
        {-1, table, 3, true, -1}, {0, nullptr, 3, false, -1}, {1, table, 0, false, -1},
    };
    for (const Case& c : cases) {
        Unmapped object;
        object.putStyleIndex(c.index);
        EXPECT_EQ(object.ResetStyles(c.table, c.count), c.answer) << c.index;
        EXPECT_EQ(object.getStyleIndex(), c.after) << c.index;
    }
}

TEST(BaseObject, ExtentsOfTwoDimensionalObjects)
{
    TestPoint point;
    // The corners go left, bottom, right, top, so the four different numbers show any swap. QXBox
    // takes the same four and then zMin and zMax.
    point.putExtent(Box2D(1, 2, 3, 4));
    Box2D flat;
    ASSERT_TRUE(point.GetObjectExtent(&flat));
    EXPECT_EQ(flat.left, 1);
    EXPECT_EQ(flat.top, 4);

    QXBox full(0, 0, 0, 0, -5, 5);
    ASSERT_TRUE(point.GetObjectExtent(&full));
    EXPECT_EQ(full.right, 3);
    EXPECT_EQ(full.zMin, -5); // a 2-D extent leaves the z range alone
    QXBox withZ(0, 0, 0, 0, 10, 20);
    ASSERT_TRUE(point.GetObjectFullExtent(&withZ));
    EXPECT_EQ(withZ.bottom, 2);
    EXPECT_EQ(withZ.zMin, 10);
    EXPECT_EQ(withZ.zMax, 20);

    // The narrow boxes hold floats. The values used, such as 10.5, have an exact float form, so
    // they can be compared for equality after widening to double.
    QXBox2d4 narrow;
    ASSERT_TRUE(point.GetObjectExtent(&narrow));
    EXPECT_EQ(narrow.right, 3.0f);
    QXBox2d4 set4(10.5f, 11, 12, 13);
    ASSERT_TRUE(point.SetObjectExtent(&set4));
    EXPECT_EQ(point.getExtent().left, 10.5);
    QXBox set3(7, 8, 9, 10, 1, 2);
    ASSERT_TRUE(point.SetObjectExtent(&set3));
    EXPECT_EQ(point.getExtent().top, 10);

    // The cast picks the overload; a bare nullptr would fit several of the pointer types.
    EXPECT_FALSE(point.GetObjectExtent(static_cast<Box2D*>(nullptr)));
    EXPECT_FALSE(point.SetObjectExtent(static_cast<const Box2D*>(nullptr)));

    // No height row for this code: false and the outputs untouched.
    double minZ = 1.5, maxZ = 2.5;
    EXPECT_FALSE(point.GetObjectExtentZ(minZ, maxZ));
    EXPECT_EQ(minZ, 1.5);
    EXPECT_EQ(maxZ, 2.5);
    EXPECT_FALSE(point.SetObjectExtentZ(0.0, 1.0));
    float a = 3.0f, b = 4.0f;
    EXPECT_FALSE(point.GetObjectExtentA(a, b));
    EXPECT_EQ(a, 3.0f);
}

TEST(BaseObject, ExtentsOfThreeDimensionalObjects)
{
    TestElement3D element;
    QXBox box(1, 2, 3, 4, 5, 6);
    ASSERT_TRUE(element.SetObjectExtent(&box));
    QXBox read;
    ASSERT_TRUE(element.GetObjectExtent(&read));
    EXPECT_EQ(read.zMin, 5);
    EXPECT_EQ(read.zMax, 6);
    QXBox4 read4;
    ASSERT_TRUE(element.GetObjectExtent(&read4));
    EXPECT_EQ(read4.zMax, 6.0f);

    // The 2-D forms read and write only the x-y extent.
    Box2D flat;
    ASSERT_TRUE(element.GetObjectExtent(&flat));
    EXPECT_EQ(flat.right, 3);
    Box2D newFlat(10, 20, 30, 40);
    ASSERT_TRUE(element.SetObjectExtent(&newFlat));
    EXPECT_EQ(element.getExtent().left, 10);
    EXPECT_EQ(element.getExtent().zMin, 5);
    // This form carries a z range and writes it too: zMin goes from 5 to -1, where the flat box
    // before it left the 5 alone.
    QXBox4 set4(0, 0, 1, 1, -1, 2);
    ASSERT_TRUE(element.SetObjectExtent(&set4));
    EXPECT_EQ(element.getExtent().zMin, -1);

    // Set through the float overload and read through the double one. 0.25 and 8 are exact in
    // both, so the comparison needs no tolerance.
    ASSERT_TRUE(element.SetObjectExtentZ(0.25f, 8.0f));
    double minZ = 0, maxZ = 0;
    ASSERT_TRUE(element.GetObjectExtentZ(minZ, maxZ));
    EXPECT_EQ(minZ, 0.25);
    EXPECT_EQ(maxZ, 8.0);
    QXBox full;
    ASSERT_TRUE(element.GetObjectFullExtent(&full));
    EXPECT_EQ(full.zMax, 8.0);

    element.InitZExtent(3);
    // -1 becomes the minimum and 9 the maximum; 4 lies between them and moves neither end.
    element.ExpandZExtent(-1);
    element.ExpandZExtent(9);
    element.ExpandZExtent(4);
    EXPECT_EQ(element.getExtent().zMin, -1);
    EXPECT_EQ(element.getExtent().zMax, 9);
}

TEST(BaseObject, ObjectsWithoutExtentAnswerFalse)
{
    Unmapped object;
    Box2D flat(1, 1, 2, 2);
    QXBox full(1, 1, 2, 2, 3, 4);
    // Without an extent, reading and writing are both refused, and the caller's box keeps the
    // values it came with.
    EXPECT_FALSE(object.GetObjectExtent(&flat));
    EXPECT_FALSE(object.SetObjectExtent(&flat));
    EXPECT_FALSE(object.GetObjectFullExtent(&full));
    EXPECT_EQ(flat.left, 1);
    float lo = 0, hi = 0;
    EXPECT_FALSE(object.GetObjectExtentZ(lo, hi));
    EXPECT_FALSE(object.SetObjectExtentA(1.0, 2.0));
}

// Only 2-D objects reproject, through their slot 22; without a converter
// that fails.
TEST(BaseObject, ReprojectObjectCallsTheTwoDimensionalSlot)
{
    Unmapped unmapped;
    EXPECT_EQ(unmapped.ReprojectObject(nullptr), -1);
    TestElement3D element;
    EXPECT_EQ(element.ReprojectObject(nullptr), -1);
    TestElement2D node;
    EXPECT_EQ(node.ReprojectObject(nullptr), -1);
    TestPoint point;
    // The point has a location to convert, so it answers the failure status 1, where the objects
    // above answer -1. A caller has to tell the two codes apart.
    EXPECT_EQ(point.ReprojectObject(nullptr), 1);
}

TEST(BaseObject, FixedAnswersOfTheBases)
{
    Unmapped unmapped;
    Locator origin;
    LocatorZ originZ;
    Box2D everything(-1e9, -1e9, 1e9, 1e9);
    // Two different answers mean that there is no distance. DBL_MAX loses any search for the
    // smallest value by itself, but -1.0 would win it, so callers of Distance and DistanceToVertex
    // must test for it.
    EXPECT_EQ(unmapped.Distance(&origin), -1.0);
    EXPECT_EQ(unmapped.DistanceToVertex(&origin, &origin), -1.0);
    EXPECT_EQ(unmapped.DistanceToSegment(&origin, nullptr, nullptr, nullptr), DBL_MAX);
    EXPECT_FALSE(unmapped.Containing(&originZ, 1.0, QVSystem::NormalXY));
    EXPECT_FALSE(unmapped.Intersect(&everything));
    EXPECT_EQ(unmapped.Save(static_cast<CFile*>(nullptr), 0, false), 0u);
    EXPECT_EQ(unmapped.GetArea(), 0.0);
    EXPECT_EQ(unmapped.GetCenterOfMass().z, 0.0);

    TestPoint point;
    point.location = Locator(3, 4);
    // From (3, 4) to the origin: 9 + 16 is 25, whose root is exactly 5.
    EXPECT_EQ(point.Distance(&origin), 5.0);
    EXPECT_TRUE(point.Intersect(&everything));
    // The box starts at 10 on both axes, beyond 3 and 4.
    Box2D away(10, 10, 20, 20);
    EXPECT_FALSE(point.Intersect(&away));
    EXPECT_FALSE(point.Intersect(nullptr));
    EXPECT_EQ(point.DistanceToSegment(&origin, nullptr, nullptr, nullptr), DBL_MAX);
    EXPECT_EQ(point.Save(static_cast<void*>(nullptr), 0, false), 0u);
    EXPECT_FALSE(point.PartObjectByLastMeridian(nullptr));

    TestElement3D element;
    EXPECT_EQ(element.GetPerimeter2D(), 0.0);
    EXPECT_EQ(element.Save(static_cast<CFile*>(nullptr), 0, false), 0u);
    TestElement2D node;
    EXPECT_FALSE(node.PartObjectByLastMeridian(nullptr));
    EXPECT_EQ(node.GetPerimeter(), 0.0);
}

TEST(BaseObject, LabelIsTheObjectIdOrTheRecordsLeadingText)
{
    Unmapped object;
    // The unset id UINT64_MAX is printed as a signed number, hence "-1". The other form reads the
    // record, and without one the text is empty.
    EXPECT_EQ(object.GetLabel(true), "-1");
    EXPECT_EQ(object.GetLabel(false), "");
    // Needs more than 32 bits, so a label made from a shortened id would fail.
    object.putObjectID(1234567890123ull);
    EXPECT_EQ(object.GetLabel(true), "1234567890123");

    QVFieldDescriptionList fdl;
    fdl.AddField(QVSystem::TypeString, "name", 8);
    fdl.AddField(QVSystem::TypeInt32, "n", 0);
    // Outer blanks are trimmed and the inner one stays.
    ASSERT_TRUE(object.AddField(&fdl, 0, "  ab c "));
    EXPECT_EQ(object.GetLabel(false), "ab c");
    ASSERT_TRUE(object.AddField(&fdl, 0, "abcdefghijk")); // fills the field, no terminator
    // In little-endian order the number is stored as the bytes 31 00 00 00. The label runs from
    // the start of the record to the first zero byte: the eight letters that fit the field, then
    // '1', then the end.
    int32_t n = 0x31; // '1' right after the text
    object.AddField(&fdl, 1, &n);
    EXPECT_EQ(object.GetLabel(false), "abcdefgh1");
}
