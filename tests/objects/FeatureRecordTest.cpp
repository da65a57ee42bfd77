// The stored records of the vertex-list features and of PointZ: golden bytes
// worked out by hand (IEEE little-endian values, the key's bytes XORed into
// every byte that is neither 0 nor equal to its key byte, each run starting
// at key byte 0), round trips in both forms with keys 0 and non-zero, and the
// refusal of damaged counts.
#include "foundation/QVException.h"
#include "objects/MultiPoint.h"
#include "objects/Point.h"
#include "objects/PolyLine.h"
#include "objects/Region.h"
#include "platform/File.h"
#include "tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <random>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Bytes;
using testing_support::Cat;
using testing_support::FileBytes;

namespace {

// Key bytes 0, 3, 4 and 7 are 0x0F, the others 0: the high byte of every
// double (byte 7), the high bytes of floats at offsets 0 and 4 mod 8 and the
// low bytes of counts at offsets 0 and 4 mod 8 change; zeros never do.
constexpr int64_t K = 0x0F00000F0F00000F;

// The count Save answers goes out through answer, while the returned bytes come from the file
// itself, so a test can hold one against the other. A null answer drops the count.
Bytes SaveFile(BaseObject& object, int64_t key, bool optimization, uint32_t* answer = nullptr)
{
    CMemFile file;
    const uint32_t n = object.Save(&file, key, optimization);
    if (answer)
        *answer = n;
    return FileBytes(file);
}

// The memory form has no file length to look at, so the record's size is taken from what Save
// answers. A test that compares this result with the file form therefore checks the count and the
// bytes at once.
Bytes SaveMemory(BaseObject& object, int64_t key, bool optimization, uint32_t* answer = nullptr)
{
    // The filler 0xEE makes an overstated count visible: bytes Save claimed but did not write
    // would stay 0xEE and break the comparison. Save gets no buffer size, so the buffer must be
    // large enough beforehand; the longest record saved through here is 208 bytes, 16 of counts
    // and eight vertices of 24.
    Bytes buffer(4096, 0xEE);
    const uint32_t n = object.Save(buffer.data(), key, optimization);
    if (answer)
        *answer = n;
    buffer.resize(n);
    return buffer;
}

void LoadFile(BaseObject& object, const Bytes& bytes, int64_t key, bool optimization)
{
    // CMemFile works on the caller's buffer and wants it writable, so the const record is copied.
    // The copy is declared before the file because it must outlive it. The file is exactly as long
    // as the record, which lets Load compare its counts with the bytes left.
    Bytes copy = bytes;
    CMemFile file(copy.data(), UINT(copy.size()));
    object.Load(&file, key, optimization);
}

// The two plane vertices of the golden records and their doubles.
const Locator A(1.0, 2.0), B(-3.5, 0.25);
// Little-endian order puts sign and exponent last: 1.0 is 0x3FF0000000000000, so 0xF0 and 0x3F
// land in bytes 6 and 7. The values in these tests have short binary fractions, which keeps the
// lower bytes 0 and thus untouched by a key.
const std::initializer_list<uint8_t> d1_0 = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
const std::initializer_list<uint8_t> d2_0 = {0, 0, 0, 0, 0, 0, 0x00, 0x40};
const std::initializer_list<uint8_t> dm3_5 = {0, 0, 0, 0, 0, 0, 0x0C, 0xC0};
const std::initializer_list<uint8_t> d0_25 = {0, 0, 0, 0, 0, 0, 0xD0, 0x3F};
// The same under K (byte 7 XOR 0x0F).
const std::initializer_list<uint8_t> k1_0 = {0, 0, 0, 0, 0, 0, 0xF0, 0x30};
// 2.0 ends in 0x40, and 0x40 XOR 0x0F is 0x4F; applying the key again gives 0x40 back. Leaving out
// bytes that are 0 or equal to the key byte keeps the rule its own inverse, since a changed byte
// can become neither of the two.
const std::initializer_list<uint8_t> k2_0 = {0, 0, 0, 0, 0, 0, 0x00, 0x4F};
const std::initializer_list<uint8_t> km3_5 = {0, 0, 0, 0, 0, 0, 0x0C, 0xCF};
const std::initializer_list<uint8_t> k0_25 = {0, 0, 0, 0, 0, 0, 0xD0, 0x30};

// Adds the vertices in the order the golden records expect. AddLocator also grows the extent,
// which ends with its lower-left corner at (-3.5, 0.25), the origin of the compact offsets.
template <class T>
void Fill(T& object)
{
    object.AddLocator(A.x, A.y);
    object.AddLocator(B.x, B.y);
}

} // namespace

// Both classes must give the same record, so one set of expected bytes serves for the two. The
// count in front stays unmasked under a key; the masking starts with the vertices.
TEST(FeatureRecord, MultipointAndLineGoldenBytes)
{
    MultiPoint mp;
    Line line;
    Fill(mp);
    Fill(line);
    // 4 bytes of count and two vertices of two doubles make 4 + 2 * 16 = 36 bytes.
    const Bytes full0 = Cat()({2, 0, 0, 0})(d1_0)(d2_0)(dm3_5)(d0_25).bytes;
    const Bytes fullK = Cat()({2, 0, 0, 0})(k1_0)(k2_0)(km3_5)(k0_25).bytes;
    // Offsets from the lower-left corner (-3.5, 0.25): (4.5, 1.75) and (0, 0).
    const Bytes compact0 = Cat()({2, 0, 0, 0})({0, 0, 0x90, 0x40, 0, 0, 0xE0, 0x3F}).zeros(8).bytes;
    // 4.5f is 0x40900000 and 1.75f is 0x3FE00000. Their high bytes sit at offsets 3 and 7 of the
    // run, where the key byte is 0x0F, so 0x40 becomes 0x4F and 0x3F becomes 0x30. The second
    // vertex is the corner itself: its offsets are 0, and zero bytes stay as they are. The size is
    // 4 + 2 * 8 = 20.
    const Bytes compactK = Cat()({2, 0, 0, 0})({0, 0, 0x90, 0x4F, 0, 0, 0xE0, 0x30}).zeros(8).bytes;
    for (BaseObject* object : {static_cast<BaseObject*>(&mp), static_cast<BaseObject*>(&line)}) {
        uint32_t answer = 0;
        EXPECT_EQ(SaveFile(*object, 0, false, &answer), full0);
        EXPECT_EQ(answer, 36u);
        EXPECT_EQ(SaveFile(*object, K, false), fullK);
        EXPECT_EQ(SaveMemory(*object, K, false), fullK);
        EXPECT_EQ(SaveFile(*object, 0, true, &answer), compact0);
        EXPECT_EQ(answer, 20u);
        EXPECT_EQ(SaveMemory(*object, K, true), compactK);
    }
}

TEST(FeatureRecord, MultipointWithHeightsGoldenBytes)
{
    // Heights follow y inside the vertex instead of forming a run of their own. In the compact
    // form they are narrowed to float but not made relative: 8 is stored as 8, not as 9 above the
    // lowest height of -1.
    MultiPointZ z;
    z.AddLocator(A.x, A.y, 8.0);
    z.AddLocator(B.x, B.y, -1.0);
    const std::initializer_list<uint8_t> d8 = {0, 0, 0, 0, 0, 0, 0x20, 0x40}, dm1 = {0, 0, 0, 0, 0, 0, 0xF0, 0xBF};
    const std::initializer_list<uint8_t> k8 = {0, 0, 0, 0, 0, 0, 0x20, 0x4F}, km1 = {0, 0, 0, 0, 0, 0, 0xF0, 0xB0};
    EXPECT_EQ(SaveFile(z, 0, false), Cat()({2, 0, 0, 0})(d1_0)(d2_0)(d8)(dm3_5)(d0_25)(dm1).bytes);
    EXPECT_EQ(SaveFile(z, K, false), Cat()({2, 0, 0, 0})(k1_0)(k2_0)(k8)(km3_5)(k0_25)(km1).bytes);
    // 12 bytes a vertex: 4.5f 1.75f 8f | 0 0 -1f; under K offsets 3, 7, 11
    // and 23 change (8f's high byte 0x41 sits at offset 11, -1f's at 23).
    uint32_t answer = 0;
    EXPECT_EQ(SaveFile(z, 0, true, &answer), Cat()({2, 0, 0, 0})({0, 0, 0x90, 0x40, 0, 0, 0xE0, 0x3F, 0, 0, 0, 0x41})
                                                  .zeros(8)({0, 0, 0x80, 0xBF})
                                                  .bytes);
    EXPECT_EQ(answer, 28u);
    EXPECT_EQ(SaveFile(z, K, true), Cat()({2, 0, 0, 0})({0, 0, 0x90, 0x4F, 0, 0, 0xE0, 0x30, 0, 0, 0, 0x4E})
                                        .zeros(8)({0, 0, 0x80, 0xB0})
                                        .bytes);

    // The full record mixes widths, two doubles and two floats, so it takes 4 + 2 * 24 = 52 bytes.
    // In the compact form x and y become float offsets, while height and attribute are stored as
    // they are: 4 + 2 * 16 = 36 bytes.
    MultiPointZA za;
    za.AddLocator(A.x, A.y, 8.0f, 0.5f);
    za.AddLocator(B.x, B.y, -1.0f, 2.0f);
    // Full: x, y doubles then z, a floats (8f 0x41000000, 0.5f 0x3F000000,
    // -1f 0xBF800000, 2f 0x40000000).
    EXPECT_EQ(SaveFile(za, 0, false, &answer), Cat()({2, 0, 0, 0})(d1_0)(d2_0)({0, 0, 0, 0x41, 0, 0, 0, 0x3F})(dm3_5)(
                                                   d0_25)({0, 0, 0x80, 0xBF, 0, 0, 0, 0x40})
                                                   .bytes);
    EXPECT_EQ(answer, 52u);
    // The floats of a vertex start at offset 16, so their high bytes fall on offsets 19 and 23,
    // key bytes 3 and 7. Both are masked: 0x41 becomes 0x4E and 0x3F becomes 0x30.
    EXPECT_EQ(SaveFile(za, K, false), Cat()({2, 0, 0, 0})(k1_0)(k2_0)({0, 0, 0, 0x4E, 0, 0, 0, 0x30})(km3_5)(k0_25)(
                                          {0, 0, 0x80, 0xB0, 0, 0, 0, 0x4F})
                                          .bytes);
    // Compact: 16 bytes a vertex, all floats.
    EXPECT_EQ(SaveFile(za, 0, true, &answer),
              Cat()({2, 0, 0, 0})({0, 0, 0x90, 0x40, 0, 0, 0xE0, 0x3F, 0, 0, 0, 0x41, 0, 0, 0, 0x3F})
                  .zeros(8)({0, 0, 0x80, 0xBF, 0, 0, 0, 0x40})
                  .bytes);
    EXPECT_EQ(answer, 36u);
}

// The record is part count P, vertex count N, P counts of vertices per part, then the vertices of
// the parts one after another. For plane vertices that is 8 + 4 * 2 + 16 * 3 = 64 bytes.
TEST(FeatureRecord, PolylineAndRegionGoldenBytes)
{
    // Parts {2, 1}: (1, 2), (-3.5, 0.25) | (2, 1).
    PolyLine line;
    Region region;
    RegionZL regionZL;
    PolyLineZ lineZ;
    // The objects are filled through PolyLine pointers, so the same calls reach RegionZL, which
    // takes plane vertices here although its record has heights. The leading 1 in the
    // three-argument call is a part index, and naming the part after the last one opens it.
    for (PolyLine* o : {static_cast<PolyLine*>(&line), static_cast<PolyLine*>(&region),
                        static_cast<PolyLine*>(&regionZL)}) {
        Fill(*o);
        o->AddLocator(1, 2.0, 1.0);
    }
    lineZ.AddLocator(A.x, A.y, 0.0);
    lineZ.AddLocator(B.x, B.y, 0.0);
    lineZ.AddLocator(1, 2.0, 1.0, 0.0);

    const Bytes plain = Cat()({2, 0, 0, 0, 3, 0, 0, 0})({2, 0, 0, 0, 1, 0, 0, 0})(d1_0)(d2_0)(dm3_5)(d0_25)(d2_0)(d1_0)
                            .bytes;
    // P and N stay readable under the key, but the part counts are masked: 2 XOR 0x0F is 0x0D and
    // 1 XOR 0x0F is 0x0E.
    const Bytes keyed = Cat()({2, 0, 0, 0, 3, 0, 0, 0})({0x0D, 0, 0, 0, 0x0E, 0, 0, 0})(k1_0)(k2_0)(km3_5)(k0_25)(
                            k2_0)(k1_0)
                            .bytes;
    for (BaseObject* o : {static_cast<BaseObject*>(&line), static_cast<BaseObject*>(&region)}) {
        for (bool optimization : {false, true}) { // the flag is ignored
            uint32_t answer = 0;
            EXPECT_EQ(SaveFile(*o, 0, optimization, &answer), plain);
            EXPECT_EQ(answer, 64u);
            EXPECT_EQ(SaveMemory(*o, K, optimization), keyed);
        }
    }
    // RegionZL stores the PolyLineZ record with heights of 0.0.
    const Bytes withZ = Cat()({2, 0, 0, 0, 3, 0, 0, 0})({0x0D, 0, 0, 0, 0x0E, 0, 0, 0})(k1_0)(k2_0)
                            .zeros(8)(km3_5)(k0_25)
                            .zeros(8)(k2_0)(k1_0)
                            .zeros(8)
                            .bytes;
    // Each of the three vertices grows by a double: 8 + 8 + 24 * 3 = 88 bytes. The lineZ object,
    // given heights of 0.0 by hand, must produce the identical record.
    uint32_t answer = 0;
    EXPECT_EQ(SaveFile(regionZL, K, false, &answer), withZ);
    EXPECT_EQ(answer, 88u);
    EXPECT_EQ(SaveFile(lineZ, K, false), withZ);
}

TEST(FeatureRecord, PolylineWithFloatHeightsGoldenBytes)
{
    // One part with one vertex: 8 bytes of counts, 4 for the part and 24 for the vertex make 36.
    // One save passes the compact flag and the other does not, yet both give doubles for x and y.
    PolyLineZA za;
    za.AddLocator(1.0, 2.0, 8.0f, 0.5f);
    uint32_t answer = 0;
    EXPECT_EQ(SaveFile(za, 0, true, &answer),
              Cat()({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})(d1_0)(d2_0)({0, 0, 0, 0x41, 0, 0, 0, 0x3F}).bytes);
    EXPECT_EQ(answer, 36u);
    EXPECT_EQ(SaveMemory(za, K, false),
              Cat()({1, 0, 0, 0, 1, 0, 0, 0, 0x0E, 0, 0, 0})(k1_0)(k2_0)({0, 0, 0, 0x4E, 0, 0, 0, 0x30}).bytes);
}

TEST(FeatureRecord, PointZStoresItsLocationThroughFilesOnly)
{
    // The record is three bare doubles without a count, so 24 bytes is its one valid size. The
    // memory form answers 0, which shrinks the buffer from SaveMemory to nothing.
    PointZ z(1.0, 2.0, -3.5);
    uint32_t answer = 0;
    EXPECT_EQ(SaveFile(z, K, false, &answer), Cat()(k1_0)(k2_0)(km3_5).bytes);
    EXPECT_EQ(answer, 24u);
    EXPECT_EQ(SaveMemory(z, K, false, &answer).size(), 0u);
    EXPECT_EQ(answer, 0u);

    PointZ loaded;
    // The record has no place for this value, so it is set before loading to show that Load leaves
    // it alone.
    loaded.putExtentZ(9.0);
    LoadFile(loaded, Cat()(k1_0)(k2_0)(km3_5).bytes, K, false);
    EXPECT_EQ(loaded.getLocation().x, 1.0);
    EXPECT_EQ(loaded.getLocation().z, -3.5);
    EXPECT_EQ(loaded.getExtentZ(), 9.0); // the caller's value stays

    // The other points store nothing in either form.
    Point p(3, 4);
    PointZA za(1, 2, 3, 4);
    PointZAttr attr(1, 2, 3);
    PointZStruct las(QVSystem::PointLAS);
    for (BaseObject* o : {static_cast<BaseObject*>(&p), static_cast<BaseObject*>(&za),
                          static_cast<BaseObject*>(&attr), static_cast<BaseObject*>(&las)}) {
        EXPECT_EQ(SaveFile(*o, K, false, &answer).size(), 0u);
        EXPECT_EQ(answer, 0u);
    }
}

namespace {

// Every vertex-list class, filled with a few vertices of its own record.
std::vector<std::unique_ptr<ObjectMultiPoint>> EveryVertexList()
{
    // The list owns the objects that NewEmptyObject creates. Seven vertices go into each, and
    // classes with parts get one more in a second part, so their records cover P greater than 1.
    std::vector<std::unique_ptr<ObjectMultiPoint>> all;
    for (QVSystem::ObjectsEnum code :
         {QVSystem::Multipoint, QVSystem::MultipointZ, QVSystem::MultipointZA, QVSystem::Line, QVSystem::LineZ,
          QVSystem::PolyLine, QVSystem::PolyLineZ, QVSystem::PolylineZA, QVSystem::Region, QVSystem::RegionZL})
        all.emplace_back(dynamic_cast<ObjectMultiPoint*>(BaseObject::NewEmptyObject(code)));
    // The fixed seed makes a failure repeatable. x, y and z are drawn in that order for each
    // vertex, even where the class has no heights, so every class uses up the same number of
    // draws.
    std::mt19937_64 draw(7);
    std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
    for (auto& object : all) {
        for (int i = 0; i < 7; ++i) {
            const double x = coordinate(draw), y = coordinate(draw), z = coordinate(draw);
            if (auto* a = dynamic_cast<MultiPointOf<Locator>*>(object.get()))
                a->AddLocator(x, y);
            else if (auto* b = dynamic_cast<MultiPointOf<LocatorZ>*>(object.get()))
                b->AddLocator(x, y, z);
            else if (auto* c = dynamic_cast<MultiPointOf<LocatorZA>*>(object.get()))
                c->AddLocator(x, y, float(z), float(-z));
        }
        // The polylines and regions get a second part.
        if (auto* p = dynamic_cast<PolyLine*>(object.get()))
            p->AddLocator(5, 1.0, 2.0);
        if (auto* p = dynamic_cast<PolyLineZ*>(object.get()))
            p->AddLocator(5, 1.0, 2.0, 3.0);
        if (auto* p = dynamic_cast<PolyLineZA*>(object.get()))
            p->AddLocator(5, 1.0, 2.0, 3.0f, 4.0f);
    }
    return all;
}

// The compact form keeps single precision of the offsets: a loose check.
void ExpectSameVertices(const ObjectMultiPoint& a, const ObjectMultiPoint& b, double tolerance)
{
    // ASSERT_EQ leaves this helper alone, not the calling test. It has to come first, because with
    // unequal counts the loop would ask the shorter object for vertices it does not have.
    ASSERT_EQ(a.GetCount(), b.GetCount());
    // Heights and attributes are not compared here; the round-trip test covers them by saving the
    // loaded object again and comparing the bytes.
    for (int32_t i = 0; i < a.GetCount(); ++i) {
        EXPECT_NEAR(a.GetLocatorMP(i)->x, b.GetLocatorMP(i)->x, tolerance);
        EXPECT_NEAR(a.GetLocatorMP(i)->y, b.GetLocatorMP(i)->y, tolerance);
    }
}

} // namespace

TEST(FeatureRecord, RoundTripsInBothFormsWithAndWithoutKey)
{
    for (auto& object : EveryVertexList()) {
        SCOPED_TRACE(object->getType());
        // K leaves key bytes 1, 2, 5 and 6 at zero, so the third key, which has no zero byte, is
        // needed to exercise the masking at each position of the run.
        for (int64_t key : {int64_t(0), K, int64_t(0x7A3C5E91D2B48F06)}) {
            for (bool optimization : {false, true}) {
                // Classes with parts ignore the flag and keep doubles, so they must come back
                // exactly. For the others offsets stay below 2000, where neighbouring floats lie
                // about 0.00012 apart, so rounding stays well within the tolerance of 0.001.
                const bool compact = optimization && dynamic_cast<ObjectPolyLine*>(object.get()) == nullptr;
                const Bytes inFile = SaveFile(*object, key, optimization);
                const Bytes inMemory = SaveMemory(*object, key, optimization);
                EXPECT_EQ(inFile, inMemory);

                std::unique_ptr<BaseObject> fromFile(BaseObject::NewEmptyObject(object->getType()));
                std::unique_ptr<BaseObject> fromMemory(BaseObject::NewEmptyObject(object->getType()));
                auto* a = static_cast<ObjectMultiPoint*>(fromFile.get());
                auto* b = static_cast<ObjectMultiPoint*>(fromMemory.get());
                // The compact record holds offsets without their corner, so the target needs the
                // source's extent before Load. The later save of the loaded object depends on it
                // too, as loading does not work out an extent.
                a->putExtent(object->getExtent());
                b->putExtent(object->getExtent());
                LoadFile(*a, inFile, key, optimization);
                b->Load(inMemory.data(), key, optimization);
                ExpectSameVertices(*object, *a, compact ? 1e-3 : 0.0);
                ExpectSameVertices(*object, *b, compact ? 1e-3 : 0.0);
                // Saving what was loaded gives the same bytes back.
                EXPECT_EQ(SaveFile(*a, key, optimization), inFile);
                if (auto* parts = dynamic_cast<ObjectParts*>(a)) {
                    EXPECT_EQ(parts->GetCountParts(), dynamic_cast<ObjectParts*>(object.get())->GetCountParts());
                }
            }
        }
    }
}

TEST(FeatureRecord, CompactLoadAddsTheCurrentCorner)
{
    MultiPoint mp;
    Fill(mp);
    const Bytes bytes = SaveFile(mp, K, true);
    MultiPoint shifted;
    // The corner moves from (-3.5, 0.25) to (6.5, -0.75). The stored offset (4.5, 1.75) then gives
    // (11, 1), and the offset 0 of the second vertex gives x = 6.5. These values are exact in
    // float and double, so equality can be tested.
    shifted.putExtent(Box2D(-3.5 + 10.0, 0.25 - 1.0, 100.0, 100.0));
    LoadFile(shifted, bytes, K, true);
    EXPECT_EQ(shifted.GetLocator(0)->x, 11.0);
    EXPECT_EQ(shifted.GetLocator(0)->y, 1.0);
    EXPECT_EQ(shifted.GetLocator(1)->x, 6.5);
    // Load leaves the extent as the caller gave it.
    EXPECT_EQ(shifted.getExtent().right, 100.0);
}

TEST(FeatureRecord, CompactSaveWithoutAnExtentWritesNothing)
{
    // A loaded object has vertices but no extent until the caller gives one.
    MultiPoint source;
    Fill(source);
    MultiPoint loaded;
    LoadFile(loaded, SaveFile(source, 0, false), 0, false);
    ASSERT_EQ(loaded.GetCount(), 2);
    // The starting value 99 shows that the 0 checked below was really answered by Save.
    uint32_t answer = 99;
    EXPECT_TRUE(SaveFile(loaded, 0, true, &answer).empty());
    EXPECT_EQ(answer, 0u);
    // An empty object stores its count alone.
    MultiPoint empty;
    // With no vertices there are no offsets to take, so the missing extent does not matter and 4
    // bytes are written.
    EXPECT_EQ(SaveFile(empty, 0, true), Bytes({0, 0, 0, 0}));
}

TEST(FeatureRecord, DamagedMultipointCountsAreRefused)
{
    struct Case {
        const char* what;
        Bytes record;
    };
    const Case cases[] = {
        {"negative count", Cat()({0xFF, 0xFF, 0xFF, 0xFF}).zeros(32).bytes},
        {"count whose run overflows 32 bits", Cat()({0xFF, 0xFF, 0xFF, 0x7F}).zeros(32).bytes},
        {"count beyond the bytes left", Cat()({3, 0, 0, 0}).zeros(32).bytes},
    };
    // The object starts with one vertex of its own, so a load that cleared or resized it before
    // checking the count would show. A count of 0x7FFFFFFF times 24 bytes wraps to -24 in 32 bits,
    // which a plain size comparison could let through.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MultiPointZ object;
        object.AddLocator(1, 2, 3);
        EXPECT_NO_THROW(LoadFile(object, c.record, K, false));
        ASSERT_EQ(object.GetCount(), 1);
        EXPECT_EQ(object.GetLocator(0)->z, 3.0);
        // Byte 3 is the count's high byte and picks out the first two cases, which are wrong by
        // the number alone. The third count, 3, is plausible: it needs 72 bytes where 32 follow,
        // and a bare pointer cannot reveal that, so loading it from memory would read past the
        // record.
        if (c.record[3] == 0xFF || c.record[3] == 0x7F) { // the memory form checks what it can
            object.Load(c.record.data(), K, false);
            EXPECT_EQ(object.GetCount(), 1);
        }
    }
}

TEST(FeatureRecord, DamagedPolylineCountsAreRefused)
{
    struct Case {
        const char* what;
        Bytes record;
        // True where the counts alone betray the damage. The other cases can be found out just by
        // knowing the record's length, which the memory form does not.
        bool memoryToo;
    };
    // Each record isolates one check. In the part with a negative count, -1 + 2 still equals N =
    // 1, so the sum alone would accept it. In the last case 24 bytes follow P and N, enough for
    // one vertex, but the part count takes 4 of them and 28 are needed.
    const Case cases[] = {
        {"negative part count P", Cat()({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}).zeros(64).bytes, true},
        {"negative vertex count N", Cat()({1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}).zeros(64).bytes, true},
        {"vertices without a part", Cat()({0, 0, 0, 0, 2, 0, 0, 0}).zeros(64).bytes, true},
        {"a negative count in a part", Cat()({2, 0, 0, 0, 1, 0, 0, 0})({0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}).zeros(40).bytes,
         true},
        {"part counts not adding up", Cat()({2, 0, 0, 0, 2, 0, 0, 0})({1, 0, 0, 0, 2, 0, 0, 0}).zeros(64).bytes, true},
        {"24N beyond 32 bits", Cat()({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x0F}).zeros(64).bytes, true},
        {"4P beyond 32 bits", Cat()({0xFF, 0xFF, 0xFF, 0x3F, 0, 0, 0, 0}).zeros(64).bytes, true},
        {"runs beyond the bytes left", Cat()({1, 0, 0, 0, 3, 0, 0, 0})({3, 0, 0, 0}).zeros(40).bytes, false},
        {"part counts adding up to less than N", Cat()({1, 0, 0, 0, 3, 0, 0, 0})({2, 0, 0, 0}).zeros(72).bytes, true},
        // The vertices alone fit in the bytes left; with the part counts they do not.
        {"runs that fit only without the part bytes", Cat()({1, 0, 0, 0, 1, 0, 0, 0})({1, 0, 0, 0}).zeros(20).bytes,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int form = 0; form < 2; ++form) {
            if (form == 1 && !c.memoryToo)
                continue;
            // Two parts with one vertex each let the checks below notice a load that replaced the
            // parts but kept the vertices, or the reverse.
            PolyLineZ object;
            object.AddLocator(1, 2, 3);
            object.AddLocator(1, 4, 5, 6);
            if (form == 0)
                EXPECT_NO_THROW(LoadFile(object, c.record, 0, false));
            else
                EXPECT_NO_THROW(object.Load(c.record.data(), 0, false));
            EXPECT_EQ(object.GetCountParts(), 2);
            EXPECT_EQ(object.GetCount(), 2);
            EXPECT_EQ(object.GetLocatorMP(1)->z, 6.0);
        }
    }
}

// Zero parts and zero vertices are a valid record, not damage: the load succeeds and drops what
// the region held. The object must stay usable afterwards, so the next vertex opens part 0 again.
TEST(FeatureRecord, AnEmptyPolylineRecordLoadsWithoutParts)
{
    const Bytes record = Cat()({0, 0, 0, 0, 0, 0, 0, 0}).bytes;
    Region region;
    region.AddLocator(1, 1);
    LoadFile(region, record, K, false);
    EXPECT_EQ(region.GetCountParts(), 0);
    EXPECT_EQ(region.GetCount(), 0);
    EXPECT_EQ(region.GetDataParts(), nullptr);
    EXPECT_EQ(region.GetLocator(0, 0), nullptr);
    EXPECT_EQ(region.AddLocator(3.0, 4.0), 0);
    EXPECT_EQ(region.GetCountParts(), 1);
    EXPECT_EQ(region.GetCountInPart(0), 1);
    // 3.0 is 0x4008000000000000 and 4.0 is 0x4010000000000000, hence six zero bytes before each
    // pair. The rebuilt part is stored with its count of 1.
    EXPECT_EQ(SaveFile(region, 0, false), Cat()({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}).zeros(6)({0x08, 0x40})
                                              .zeros(6)({0x10, 0x40})
                                              .bytes);
}

// A record cut short, even inside its counts, is damage like any other: it
// is refused without a throw and the object stays as it was. A null file or
// pointer is the caller's error and throws as the scrambled reads do.
TEST(FeatureRecord, ShortRecordsAreRefusedWithoutAThrow)
{
    struct Case {
        const char* what;
        Bytes multipoint, polyline;
    };
    // The cuts fall at different reads: inside a count, before the first one, and one byte short
    // of the vertices, with 31 of 32 bytes for the multipoint and 15 of 16 for the polyline.
    const Case cases[] = {
        {"a count cut short", {2, 0}, {1, 0, 0, 0, 2}},
        {"no count at all", {}, {}},
        {"a vertex cut short", Cat()({2, 0, 0, 0}).zeros(31).bytes, Cat()({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}).zeros(15).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MultiPoint object;
        object.AddLocator(1, 2);
        EXPECT_NO_THROW(LoadFile(object, c.multipoint, 0, false));
        EXPECT_EQ(object.GetCount(), 1);
        PolyLine line;
        line.AddLocator(1, 2);
        EXPECT_NO_THROW(LoadFile(line, c.polyline, 0, false));
        EXPECT_EQ(line.GetCount(), 1);
    }
    PointZ point(1, 2, 3); // its record is 24 bytes
    EXPECT_NO_THROW(LoadFile(point, Bytes(23, 1), K, false));
    EXPECT_EQ(point.getLocation().z, 3.0);

    MultiPoint object;
    // Even forms use the file overloads and odd ones the pointer overloads; the casts are needed
    // to choose between them. The object is empty, so the null check must not depend on there
    // being vertices to store.
    for (int form = 0; form < 4; ++form) {
        SCOPED_TRACE(form);
        // Stays empty if nothing is thrown, and the comparison after the catch then fails, so a
        // missing exception does not pass unnoticed.
        CStringA name;
        try {
            if (form == 0)
                object.Load(static_cast<CFile*>(nullptr), K, false);
            else if (form == 1)
                object.Load(static_cast<const void*>(nullptr), K, false);
            else if (form == 2)
                object.Save(static_cast<CFile*>(nullptr), K, false);
            else
                object.Save(static_cast<void*>(nullptr), K, false);
        } catch (const ArgumentNullException& e) {
            name = e.GetParamName();
        }
        EXPECT_EQ(name, form % 2 == 0 ? "file" : "pointer");
    }
}

// Offsets from the extent beyond single precision's range would be stored
// as infinities: the compact save answers 0 bytes and writes nothing, as it
// does without a valid extent. Offsets within the range are stored.
TEST(FeatureRecord, CompactSaveOfOffsetsBeyondSinglePrecisionWritesNothing)
{
    struct Case {
        const char* what;
        double x, y, z;
        bool planeStored, heightsStored;
    };
    // The extent set below has its corner at -1e300, so a coordinate of 0 is already an offset of
    // 1e300, and 1e300 gives 2e300: finite as a double, far above the float limit of about 3.4e38.
    // Heights are narrowed without an offset, so in the last case the height itself is too large
    // while the plane object, which has none, is still stored.
    const Case cases[] = {
        {"x offset 2e300", 1e300, 0.0, 0.0, false, false},
        {"y offset 2e300", 0.0, 1e300, 0.0, false, false},
        {"both, the reported case", 1e300, 1e300, 0.0, false, false},
        {"offsets of 0 at the lower corner", -1e300, -1e300, 0.0, true, true},
        {"a height of 1e300", -1e300, -1e300, 1e300, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MultiPoint plane;
        plane.AddLocator(c.x, c.y);
        MultiPointZ withHeights;
        withHeights.AddLocator(c.x, c.y, c.z);
        const std::pair<BaseObject*, bool> objects[] = {{&plane, c.planeStored}, {&withHeights, c.heightsStored}};
        for (const auto& [object, stored] : objects) {
            // This must follow AddLocator, which had made the single vertex its own corner; with
            // that extent the offsets would be 0 and nothing would go out of range.
            dynamic_cast<Object2D*>(object)->putExtent(Box2D(-1e300, -1e300, 1e300, 1e300));
            // One compact vertex behind the 4-byte count: two floats make 12 bytes, three make 16.
            const uint32_t whole = object == &plane ? 12u : 16u;
            uint32_t answer = 99;
            const Bytes file = SaveFile(*object, K, true, &answer);
            EXPECT_EQ(answer, stored ? whole : 0u);
            EXPECT_EQ(file.size(), answer);
            // The filler shows whether a refused save touched the buffer. The ranges must be
            // checked before the first write, since even a count left behind would change these
            // bytes.
            Bytes memory(64, 0xEE);
            EXPECT_EQ(object->Save(memory.data(), K, true), answer);
            if (!stored) {
                EXPECT_EQ(memory, Bytes(64, 0xEE));
            }
        }
    }
    // The largest offset single precision holds is stored.
    MultiPoint edge;
    edge.AddLocator(double(FLT_MAX), 0.0);
    // With the corner at 0 the offset is FLT_MAX itself, which converts to float exactly, so the
    // limit is inclusive.
    edge.putExtent(Box2D(0.0, 0.0, double(FLT_MAX), 1.0));
    EXPECT_EQ(SaveFile(edge, 0, true).size(), 12u);
}
