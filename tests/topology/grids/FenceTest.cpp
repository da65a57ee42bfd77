/*
 * Checks a fence, a flat outline and a raster image placed in space by three angles and an origin,
 * and the UCSO that holds a list of fences. The helpers build two known fences, save them into
 * memory files and compare the bytes with golden records, then load those records back and compare
 * field by field. Geometry and image travel in separate records, each scrambled with a key or
 * stored plain when the key is zero. Later tests cover damaged records, image extremes, conversion
 * of an image to a grid, and the ownership of fences through clones, copies and containers.
 */
#include "topology/grids/Fence.h"
#include "foundation/QVException.h"
#include "foundation/QVMath.h"
#include "platform/File.h"
#include "tests/RecordBytes.h"
#include "tests/topology/grids/GridTestSupport.h"
#include "topology/grids/RegularNet.h"
#include "topology/grids/UCSO.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Bytes;
using testing_support::FileBytes;

namespace {

// The keyed golden records were made with this same key, so changing it means writing those files
// again.
constexpr int64_t kKey = 0x3C5A00E1F00F7B24;

// A golden record of tests/data/grids, written by make_fence_records.py.
Bytes Golden(const std::string& name)
{
    // Binary mode keeps the bytes untranslated on Windows. A file that cannot be opened gives
    // empty bytes, not an error, so a wrong path shows up as a record mismatch.
    std::ifstream in(std::string(STRAKON_TEST_DATA) + "/grids/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::unique_ptr<CMemFile> FileWith(const Bytes& bytes) { return testing_support::MemoryFileWith(bytes); }

// The fence hands out its value buffers as untyped pointers, so the value is copied out bytewise
// and no alignment is assumed. The pointer must not be null and must have at least sizeof(T) bytes
// behind it; colour fences answer null for these buffers.
template <class T>
T Cell(const void* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The fence of the golden geometry records.
Fence SquareFence(int32_t type = QVSystem::UCSOAttrFloat)
{
    // The three angles and the origin's coordinates all differ, so two fields swapped in saving or
    // loading cannot go unnoticed. The four points fix the record's length: 24 bytes of angles, 24
    // of origin, 4 of count and 4 x 16 of points make 116.
    Fence fence(type);
    fence.putPrecessionAngle(0.5);
    fence.putNutationAngle(-1.25);
    fence.putProperRotationAngle(3.0);
    fence.putOriginalLocator(LocatorZ(10, 20, 30));
    for (const Locator& p : {Locator(0, 0), Locator(10, 0), Locator(10, 10), Locator(0, 10)})
        fence.AddLocator(p);
    return fence;
}

// The float image of the golden image record: 3 x 2 cells.
const float kFloatCells[6] = {1.5f, -2.0f, 7.25f, -1000000.0f, 0.0f, 4.0f};

Fence FloatImageFence()
{
    // No no-value is passed, so the float default of -1000000 stands. The fourth cell holds
    // exactly that number and is skipped, which is why the extremes come out as -2 and 7.25.
    Fence fence(QVSystem::UCSOAttrFloat);
    fence.putImageLocator(Locator(1.5, -2.0));
    fence.putImageScaleWidth(0.5);
    fence.putImageScaleHeight(2.0);
    fence.SetImage(3, 2, kFloatCells, nullptr);
    return fence;
}

// The comparison is exact, with no tolerance, because a record must give back the same bits. The
// counts are compared before the points, so memcmp stays within both lists, and two empty lists
// are equal without their data pointers being read.
bool SameGeometry(const Fence& a, const Fence& b)
{
    if (a.getPrecessionAngle() != b.getPrecessionAngle() || a.getNutationAngle() != b.getNutationAngle() ||
        a.getProperRotationAngle() != b.getProperRotationAngle() ||
        std::memcmp(&a.getOriginalLocator(), &b.getOriginalLocator(), sizeof(LocatorZ)) != 0 ||
        a.getCountLocators() != b.getCountLocators())
        return false;
    return a.getCountLocators() == 0 || std::memcmp(a.getLocators().GetData(), b.getLocators().GetData(),
                                                    size_t(a.getCountLocators()) * sizeof(Locator)) == 0;
}

// Both fences must have the same UCSO type: the cell size is taken from the first alone and the
// types are not compared. Width and height are checked before the cells, so the last memcmp covers
// buffers of equal size.
bool SameImage(const Fence& a, const Fence& b)
{
    const size_t cell = size_t(a.getSizeOfImageAttribute());
    // Two null buffers count as equal, as colour images have no extremes or no-value, while one
    // null beside a real buffer is a difference.
    auto same = [](const void* x, const void* y, size_t n) {
        return (!x && !y) || (x && y && std::memcmp(x, y, n) == 0);
    };
    return a.getImageLocator().x == b.getImageLocator().x && a.getImageLocator().y == b.getImageLocator().y &&
           a.getImageScaleWidth() == b.getImageScaleWidth() && a.getImageScaleHeight() == b.getImageScaleHeight() &&
           a.getImageWidth() == b.getImageWidth() && a.getImageHeight() == b.getImageHeight() &&
           same(a.getImageMin(), b.getImageMin(), cell) && same(a.getImageMax(), b.getImageMax(), cell) &&
           same(a.getImageNoValue(), b.getImageNoValue(), cell) &&
           same(a.getImage(), b.getImage(), size_t(a.getSizeOfImage()));
}

// The callable saves into an empty memory file. Its own byte count goes out through the reference
// while the bytes written are returned, so a test can check the count and the content apart from
// each other.
template <class Save>
Bytes Written(Save save, uint64_t& answered)
{
    CMemFile file;
    answered = save(file);
    return FileBytes(file);
}

} // namespace

// ---- Codes and construction

TEST(Fence, CodesOfTheImages)
{
    // For the supported codes the image code is the low 16 bits under 0x40000: 0x40000203 becomes
    // 0x40203. The last two rows are refused with zeros, one for a UCSO code without an image
    // kind, the other for an image code passed where a UCSO code belongs.
    struct Case {
        int32_t ucso, bytes, image;
    };
    const Case cases[] = {{0x40000101, 1, 0x40101}, {0x40000203, 4, 0x40203}, {0x40000401, 4, 0x40401},
                          {0x40000402, 1, 0x40402}, {0x40000001, 0, 0},       {0x40203, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Fence::GetSizeOfImageAttribute(c.ucso), c.bytes) << c.ucso;
        EXPECT_EQ(Fence::GetImageType(c.ucso), c.image) << c.ucso;
    }
    // The way back is not one to one: 0x40101 and 0x80101 both lead to 0x40000101, whose image
    // code is 0x40101 again. A code with no counterpart, such as 0x40201, gives 0.
    EXPECT_EQ(Fence::GetUCSOType(0x40101), 0x40000101);
    EXPECT_EQ(Fence::GetUCSOType(0x80101), 0x40000101);
    EXPECT_EQ(Fence::GetUCSOType(0x40203), 0x40000203);
    EXPECT_EQ(Fence::GetUCSOType(0x80203), 0x40000203);
    EXPECT_EQ(Fence::GetUCSOType(0x40401), 0x40000401);
    EXPECT_EQ(Fence::GetUCSOType(0x40402), 0x40000402);
    EXPECT_EQ(Fence::GetUCSOType(0x40201), 0);
    EXPECT_EQ(Fence::GetImageType(0x40000402), 0x40402);
}

TEST(Fence, ValueBuffersBelongToByteAndFloatImages)
{
    // Before any image is set the minimum and maximum already hold the no-value, so an extreme
    // equal to the no-value can mean that no cell was counted.
    Fence bytes(QVSystem::UCSOSemByte);
    ASSERT_NE(bytes.getImageNoValue(), nullptr);
    EXPECT_EQ(Cell<unsigned char>(bytes.getImageNoValue()), 255);
    EXPECT_EQ(Cell<unsigned char>(bytes.getImageMin()), 255);
    Fence floats(QVSystem::UCSOAttrFloat);
    EXPECT_EQ(Cell<float>(floats.getImageMax()), -1000000.0f);
    Fence colours(QVSystem::UCSORGBA);
    EXPECT_EQ(colours.getImageNoValue(), nullptr);
    EXPECT_EQ(colours.getImageMin(), nullptr);
    EXPECT_EQ(colours.getImage(), nullptr);
    EXPECT_EQ(colours.getUCSOType(), QVSystem::UCSORGBA);
    EXPECT_EQ(colours.getImageType(), QVSystem::ImageRGBA);
    EXPECT_EQ(colours.getPrecessionAngle(), 0.0);
    EXPECT_EQ(colours.getCountLocators(), 0);
    EXPECT_EQ(colours.getSizeOfImage(), 0u);
    Fence::ReleaseFence(nullptr);
    Fence* made = Fence::NewEmptyFence(QVSystem::UCSOGrayScale);
    EXPECT_EQ(made->getSizeOfImageAttribute(), 1);
    Fence::ReleaseFence(made);
}

// ---- The plane

TEST(Fence, ThePlaneOfTheAngles)
{
    // With all angles zero the outline point (4, 5) is only shifted by the origin (1, 2, 3),
    // giving (5, 7, 3) exactly.
    Fence fence(QVSystem::UCSOSemByte);
    fence.putOriginalLocator(LocatorZ(1, 2, 3));
    fence.AddLocator(4.0, 5.0);
    // No rotation: the outline lies level, shifted to the origin.
    LocatorZArray flat = fence.getLocators3D();
    ASSERT_EQ(flat.GetCount(), 1);
    EXPECT_EQ(flat[0].x, 5.0);
    EXPECT_EQ(flat[0].y, 7.0);
    EXPECT_EQ(flat[0].z, 3.0);
    // Nutation a right angle: the plane stands upright, v downwards.
    fence.putNutationAngle(QVMath::PiHalf);
    LocatorZArray upright = fence.getLocators3D();
    // The point's v of 5 now runs down z: y stays at the origin's 2 and z becomes 3 - 5 = -2. A
    // tolerance is needed because the cosine of a right angle is not exactly zero in doubles.
    EXPECT_NEAR(upright[0].x, 5.0, 1e-12);
    EXPECT_NEAR(upright[0].y, 2.0, 1e-12);
    EXPECT_NEAR(upright[0].z, -2.0, 1e-12);

    // Any angles: the matrix is the rotation's inverse, so it is orthonormal
    // and undoes R.
    fence.putPrecessionAngle(0.7);
    fence.putNutationAngle(-1.1);
    fence.putProperRotationAngle(2.9);
    QVMatrix<double> m = fence.GetTransformationMatrix();
    const double c1 = std::cos(0.7), s1 = std::sin(0.7), c2 = std::cos(-1.1), s2 = std::sin(-1.1);
    const double c3 = std::cos(2.9), s3 = std::sin(2.9);
    // R turns a vector about z by the precession, then about x by the nutation, then about z by
    // the proper rotation. The fence applies the inverse, which for a rotation is the transpose;
    // with nutation alone that gives z = -v sin(nutation), the downward v seen above.
    const double r[3][3] = {{c1 * c3 - s1 * c2 * s3, -s1 * c3 - c1 * c2 * s3, s2 * s3},
                            {c1 * s3 + s1 * c2 * c3, -s1 * s3 + c1 * c2 * c3, -s2 * c3},
                            {s1 * s2, c1 * s2, c2}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The product with R must be the identity, and each element must also equal R's
            // mirrored one. The second check names the exact element when a sign or an angle is
            // mixed up.
            double product = 0.0;
            for (int k = 0; k < 3; ++k)
                product += m(uint64_t(i), uint64_t(k)) * r[k][j];
            EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-12);
            EXPECT_NEAR(m(uint64_t(i), uint64_t(j)), r[j][i], 1e-12);
        }
    // With a single point the extent shrinks to that point, so its sides can be compared exactly
    // with the transformed coordinates.
    const QXBox box = fence.getExtent();
    const LocatorZ p = fence.getLocators3D()[0];
    EXPECT_EQ(box.left, p.x);
    EXPECT_EQ(box.zMax, p.z);
    // A fence without points answers an inverted box, left greater than right, which callers must
    // take as empty and not as a place at the origin.
    Fence empty(QVSystem::UCSOSemByte);
    EXPECT_GT(empty.getExtent().left, empty.getExtent().right);
}

TEST(Fence, ContainingInTheOutlineOrNearIt)
{
    Fence square(QVSystem::UCSOSemByte);
    for (const Locator& p : {Locator(0, 0), Locator(10, 0), Locator(10, 10), Locator(0, 10)})
        square.AddLocator(p);
    struct Case {
        LocatorZ point;
        double distance;
        bool inside;
    };
    // Edges and corners belong to the fence even at distance zero. The point (15, 5) lies 5
    // outside the right edge, so 6 reaches it and 4.9 does not. Under NormalXY z is ignored, and a
    // negative distance does not exclude a point inside.
    const Case cases[] = {
        {{5, 5, 0}, 0.0, true},    {{10, 5, 0}, 0.0, true},  {{0, 0, 0}, 0.0, true},     {{15, 5, 0}, 0.0, false},
        {{15, 5, 0}, 6.0, true},   {{15, 5, 0}, 4.9, false}, {{5, 10.5, 9}, 0.0, false}, {{2, 9, -4}, 0.0, true},
        {{-0.5, 5, 0}, 0.5, true}, {{5, 5, 0}, -1.0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(square.Containing(&c.point, c.distance, QVSystem::NormalXY), c.inside)
            << c.point.x << ", " << c.point.y << " within " << c.distance;
    EXPECT_TRUE(square.Containing(&cases[0].point, QVSystem::NormalXY));
    EXPECT_FALSE(square.Containing(nullptr, 1.0, QVSystem::NormalXY));
    EXPECT_FALSE(Fence(QVSystem::UCSOSemByte).Containing(&cases[0].point, 100.0, QVSystem::NormalXY));

    // One point holds what lies within the distance; two, a segment.
    Fence one(QVSystem::UCSOSemByte);
    // From (1, 1) to (4, 5) is a 3-4-5 triangle, so a distance of 5 just reaches and the limit
    // itself counts. After the second point, (3, 3) is measured to the segment along y = 1, which
    // is 2 away.
    one.AddLocator(1.0, 1.0);
    const LocatorZ near(4, 5, 0), nearer(3, 3, 0);
    EXPECT_TRUE(one.Containing(&near, 5.0, QVSystem::NormalXY));
    EXPECT_FALSE(one.Containing(&near, 4.99, QVSystem::NormalXY));
    one.AddLocator(11.0, 1.0);
    EXPECT_TRUE(one.Containing(&nearer, 2.0, QVSystem::NormalXY));
    EXPECT_FALSE(one.Containing(&nearer, 1.5, QVSystem::NormalXY));

    // Stood upright in the x-z plane, seen along y.
    square.putNutationAngle(QVMath::PiHalf);
    // Upright, the square covers x from 0 to 10 and z from -10 to 0. The y of 100 plays no part in
    // this view, and the point at z = 1 is 1 above the top edge.
    const LocatorZ front(5, 100, -5), aside(15, 100, -5), above(5, 100, 1);
    EXPECT_TRUE(square.Containing(&front, 0.0, QVSystem::NormalXZ));
    EXPECT_FALSE(square.Containing(&aside, 0.0, QVSystem::NormalXZ));
    EXPECT_FALSE(square.Containing(&above, 0.0, QVSystem::NormalXZ));
    EXPECT_TRUE(square.Containing(&above, 1.0, QVSystem::NormalXZ));
}

// ---- Records

TEST(FenceRecords, GeometryMatchesTheGoldenBytes)
{
    for (const auto& [name, key] :
         {std::pair{"fence_geometry_plain.bin", int64_t(0)}, std::pair{"fence_geometry_keyed.bin", kKey}}) {
        SCOPED_TRACE(name);
        const Fence fence = SquareFence();
        uint64_t answered = 0;
        const Bytes bytes = Written([&](CFile& f) { return fence.Save(&f, key); }, answered);
        EXPECT_EQ(answered, 116u);
        EXPECT_EQ(bytes, Golden(name));

        // The reading fence is made with the right type beforehand, because the fields fill the
        // whole record and leave no room for a type code.
        Fence read(QVSystem::UCSOAttrFloat);
        auto file = FileWith(Golden(name));
        read.Load(file.get(), key);
        EXPECT_TRUE(SameGeometry(read, fence));
        // Load must stop right behind its record, so that whatever follows in the same file can be
        // read next.
        EXPECT_EQ(file->GetPosition(), 116u);
    }
    const Fence empty(QVSystem::UCSORGBA);
    uint64_t answered = 0;
    EXPECT_EQ(Written([&](CFile& f) { return empty.Save(&f, kKey); }, answered), Golden("fence_geometry_empty.bin"));
    EXPECT_EQ(answered, 52u);
}

TEST(FenceRecords, ImageMatchesTheGoldenBytes)
{
    const Fence fence = FloatImageFence();
    EXPECT_EQ(Cell<float>(fence.getImageMin()), -2.0f);
    EXPECT_EQ(Cell<float>(fence.getImageMax()), 7.25f);
    uint64_t answered = 0;
    const Bytes bytes = Written([&](CFile& f) { return fence.SaveImage(&f, kKey); }, answered);
    // The length is 32 bytes for locator and scales, 8 for width and height, 12 for minimum,
    // maximum and no-value, and 6 x 4 of cells, 76 in all.
    EXPECT_EQ(answered, 76u);
    EXPECT_EQ(bytes, Golden("fence_image_float_keyed.bin"));
    Fence read(QVSystem::UCSOAttrFloat);
    auto file = FileWith(bytes);
    read.LoadImageA(file.get(), kKey);
    EXPECT_TRUE(SameImage(read, fence));

    // A colour record has no value buffers, so its cells follow the sizes directly: 40 bytes and 2
    // cells of 4 bytes make 48.
    Fence colours(QVSystem::UCSORGBA);
    auto plain = FileWith(Golden("fence_image_rgba_plain.bin"));
    colours.LoadImageA(plain.get(), 0);
    ASSERT_EQ(colours.getImageWidth(), 2u);
    EXPECT_EQ(colours.getImageLocator().y, 1.0);
    const auto* cells = static_cast<const uint8_t*>(colours.getImage());
    EXPECT_EQ(cells[0], 1);
    EXPECT_EQ(cells[7], 8);
    EXPECT_EQ(Written([&](CFile& f) { return colours.SaveImage(&f, 0); }, answered),
              Golden("fence_image_rgba_plain.bin"));
    EXPECT_EQ(answered, 48u);
}

// Damaged records leave the fence as it was, without throwing.
TEST(FenceRecords, DamageLeavesTheFenceAsItWas)
{
    const Bytes geometry = Golden("fence_geometry_plain.bin");
    auto withCount = [&](int32_t n) {
        Bytes b = geometry;
        // The count stands behind the three angles and the origin, 6 doubles or 48 bytes. The
        // plain record is used so that it can be overwritten without scrambling.
        std::memcpy(b.data() + 48, &n, 4);
        return b;
    };
    const Bytes damaged[] = {
        withCount(-1),                                   // a negative count
        withCount(5),                                    // more points than the bytes hold
        withCount(INT32_MAX),                            // 16 n beyond 32 bits
        Bytes(geometry.begin(), geometry.begin() + 30),  // cut in the origin
        Bytes(geometry.begin(), geometry.begin() + 100), // cut in the points
    };
    for (const Bytes& bytes : damaged) {
        Fence fence = SquareFence();
        // The record holds a nutation of -1.25. Setting another angle first makes a partial load
        // visible, as when the angles are taken over before the count is found to be bad.
        fence.putNutationAngle(9.0);
        const Fence before = fence;
        auto file = FileWith(bytes);
        EXPECT_NO_THROW(fence.Load(file.get(), 0));
        EXPECT_TRUE(SameGeometry(fence, before));
    }

    const Bytes image = Golden("fence_image_float_keyed.bin");
    auto withSize = [&](uint32_t w, uint32_t h) {
        Bytes b = image;
        // The sizes are scrambled fields of their own (key byte 0 onwards).
        const uint8_t* key = reinterpret_cast<const uint8_t*>(&kKey);
        for (int i = 0; i < 4; ++i) {
            const uint8_t wb = uint8_t(w >> (8 * i)), hb = uint8_t(h >> (8 * i));
            // A byte that is zero or equal to its key byte is stored as it is, and others are
            // XORed. This keeps the mapping one to one and its own inverse, since XOR would turn
            // the key byte into zero and zero into the key byte. A width of 4 with the key byte
            // 0x24 is stored as 0x20.
            b[size_t(32 + i)] = wb == 0 || wb == key[i] ? wb : uint8_t(wb ^ key[i]);
            b[size_t(36 + i)] = hb == 0 || hb == key[i] ? hb : uint8_t(hb ^ key[i]);
        }
        return b;
    };
    // The record carries 24 bytes of cells. A size of 4 x 2 asks for 32, and 65536 x 65536 x 4 is
    // 2 to the 34th, which would wrap to 0 in 32 bits and so pass a careless length check.
    const Bytes damagedImages[] = {
        withSize(4, 2),                                                             // more cells than the bytes hold
        withSize(65536, 65536),                                                     // w h a beyond 32 bits
        withSize(UINT32_MAX, UINT32_MAX), Bytes(image.begin(), image.begin() + 50), // cut in the extremes
    };
    for (const Bytes& bytes : damagedImages) {
        Fence fence = FloatImageFence();
        const Fence before = fence;
        auto file = FileWith(bytes);
        EXPECT_NO_THROW(fence.LoadImageA(file.get(), kKey));
        EXPECT_TRUE(SameImage(fence, before));
    }
    // The sizes themselves read back as stored when the cells are there.
    {
        // 2 x 3 floats need the same 24 bytes as the original 3 x 2, so this record is whole and
        // must load. It also shows that withSize scrambles the way the fence reads, so the
        // refusals above come from the sizes.
        Fence fence(QVSystem::UCSOAttrFloat);
        auto file = FileWith(withSize(2, 3));
        fence.LoadImageA(file.get(), kKey);
        EXPECT_EQ(fence.getImageWidth(), 2u);
        EXPECT_EQ(fence.getSizeOfImage(), 24u);
    }
    Fence fence(QVSystem::UCSOSemByte);
    // A null file is the caller's mistake and throws, unlike damaged content, which is refused
    // quietly.
    EXPECT_THROW(fence.Load(nullptr, 0), ArgumentNullException);
    EXPECT_THROW(fence.SaveImage(nullptr, 0), ArgumentNullException);
}

// ---- Images

TEST(FenceImages, ExtremesSkipTheNoValue)
{
    Fence bytes(QVSystem::UCSOSemByte);
    const unsigned char cells[3] = {7, 255, 3};
    bytes.SetImage(3, 1, cells, nullptr);
    EXPECT_EQ(Cell<unsigned char>(bytes.getImageMin()), 3);
    EXPECT_EQ(Cell<unsigned char>(bytes.getImageMax()), 7);
    EXPECT_EQ(bytes.getSizeOfImage(), 3u);
    // With nothing but no-value cells the extremes do not keep the 3 and 7 of the image before;
    // they hold the no-value again.
    const unsigned char none[2] = {255, 255};
    bytes.SetImage(1, 2, none, nullptr);
    EXPECT_EQ(Cell<unsigned char>(bytes.getImageMin()), 255);
    EXPECT_EQ(Cell<unsigned char>(bytes.getImageMax()), 255);
    // Another no-value.
    const unsigned char seven = 7;
    // With 7 as the no-value, 255 becomes an ordinary cell, so the maximum rises to 255 and the
    // minimum is still 3.
    bytes.SetImage(3, 1, cells, &seven);
    EXPECT_EQ(Cell<unsigned char>(bytes.getImageMin()), 3);
    EXPECT_EQ(Cell<unsigned char>(bytes.getImageMax()), 255);
    // The fence's own cells given back, with another no-value.
    const unsigned char three = 3;
    // The source is the fence's own buffer, so SetImage may not release the old cells before it
    // has copied them. With 3 skipped, the minimum is the 7 in front.
    bytes.SetImage(3, 1, bytes.getImage(), &three);
    EXPECT_EQ(Cell<unsigned char>(bytes.getImageMin()), 7);
    EXPECT_EQ(static_cast<const unsigned char*>(bytes.getImage())[2], 3);
    // No image at all: 0 x 0.
    bytes.SetImage(5, 5, nullptr, nullptr);
    EXPECT_EQ(bytes.getImageWidth(), 0u);
    EXPECT_EQ(bytes.getImageHeight(), 0u);
    EXPECT_EQ(bytes.getImage(), nullptr);

    Fence floats(QVSystem::UCSOAttrFloat);
    // The NaN comes first on purpose: if it were taken as the starting extreme, no later cell
    // would replace it, as every ordered comparison with NaN is false.
    const float values[3] = {std::nanf(""), 2.5f, -1.0f};
    floats.SetImage(3, 1, values, nullptr);
    EXPECT_EQ(Cell<float>(floats.getImageMin()), -1.0f);
    EXPECT_EQ(Cell<float>(floats.getImageMax()), 2.5f);

    Fence colours(QVSystem::UCSORGBA);
    const uint32_t pixels[2] = {1, 2};
    colours.SetImage(2, 1, pixels, nullptr);
    EXPECT_EQ(colours.getSizeOfImage(), 8u);
    EXPECT_EQ(colours.getImageMin(), nullptr);
}

TEST(FenceImages, AnImageBecomesAGridFromTheOriginDownwards)
{
    Fence fence(QVSystem::UCSOSemByte);
    const unsigned char cells[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    fence.putImageScaleWidth(2.0);
    fence.putImageScaleHeight(0.5);
    const unsigned char noValue = 12;
    fence.SetImage(4, 3, cells, &noValue);
    // The caller owns the grid returned.
    std::unique_ptr<RegularNet> net(fence.ImageToRegularNet());
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->getType(), QVSystem::SemanticByte);
    EXPECT_EQ(net->getRowNo(), 3u);
    EXPECT_EQ(net->getColumnNo(), 4u);
    EXPECT_EQ(net->getExtent().left, 0.0);
    EXPECT_EQ(net->getExtent().top, 0.0);
    // 4 columns of width 2 reach x = 8, and 3 rows of height 0.5 reach down to y = -1.5.
    EXPECT_EQ(net->getExtent().right, 8.0);
    EXPECT_EQ(net->getExtent().bottom, -1.5);
    EXPECT_GT(net->getExtent().zMin, net->getExtent().zMax);
    // The beginnings are cell centres, half a cell in from the left and from the bottom: 0 + 1 and
    // -1.5 + 0.25. So the row position counts from the lowest row, although the cells keep the
    // image's order with the top row first.
    EXPECT_EQ(net->getBeginColumn(), 1.0);
    EXPECT_EQ(net->getBeginRow(), -1.25);
    EXPECT_EQ(net->getCellSizeColumn(), 2.0);
    EXPECT_EQ(net->getCellSizeRow(), 0.5);
    EXPECT_EQ(testing_support::CellOf<unsigned char>(*net, 0, 0), 1);
    // Row 2, column 1 is cell 2 x 4 + 1 = 9 counted from 0, which holds 10.
    EXPECT_EQ(testing_support::CellOf<unsigned char>(*net, 2, 1), 10);
    EXPECT_EQ(testing_support::NoDataOf<unsigned char>(*net), 12);
    // Image row 0 is the grid's top row: sampled at the top left.
    unsigned char sampled = 0;
    net->GetAttribute(&sampled, 0.5, -0.1);
    EXPECT_EQ(sampled, 1);

    EXPECT_EQ(Fence(QVSystem::UCSOSemByte).ImageToRegularNet(), nullptr);
    // This code has no image kind, so there is no grid type to convert to, even after SetImage was
    // called.
    Fence other(0x40000001);
    other.SetImage(2, 2, cells, nullptr);
    EXPECT_EQ(other.ImageToRegularNet(), nullptr);
    Fence colours(QVSystem::UCSORGBA);
    // The one pixel takes the first four bytes, 1 to 4, and alpha is the last of them.
    colours.SetImage(1, 1, cells, nullptr);
    std::unique_ptr<RegularNet> image(colours.ImageToRegularNet());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getType(), QVSystem::ImageRGBA);
    EXPECT_EQ(testing_support::CellOf<QXRGBA>(*image, 0, 0).alpha, 4);
}

TEST(FenceImages, CopiesClonesAndClear)
{
    Fence fence = SquareFence();
    fence.SetImage(3, 2, kFloatCells, nullptr);
    std::unique_ptr<Fence> clone(fence.GetGeoClone());
    EXPECT_TRUE(SameGeometry(*clone, fence));
    EXPECT_TRUE(SameImage(*clone, fence));
    EXPECT_NE(clone->getImage(), fence.getImage());

    Fence copied(QVSystem::UCSOAttrFloat);
    copied.CopyObject(&fence);
    EXPECT_TRUE(SameImage(copied, fence));
    // CopyObject takes nothing from a fence of another UCSO type, as float cells would make no
    // sense in a byte image; a null source is ignored too.
    Fence bytes(QVSystem::UCSOSemByte);
    bytes.CopyObject(&fence);
    EXPECT_EQ(bytes.getCountLocators(), 0);
    bytes.CopyObject(nullptr);

    // Clearing the source also proves that the clone holds its own points. The no-value is still
    // the float default afterwards, so the fence can take a new image.
    fence.Clear();
    EXPECT_EQ(fence.getCountLocators(), 0);
    EXPECT_EQ(fence.getImage(), nullptr);
    EXPECT_EQ(fence.getNutationAngle(), 0.0);
    EXPECT_EQ(Cell<float>(fence.getImageNoValue()), -1000000.0f);
    EXPECT_EQ(clone->getCountLocators(), 4);
}

TEST(FenceInfo, PositionsAndSets)
{
    // Three doubles and three floats are 24 + 12 = 36 bytes. With default alignment the size would
    // be padded to 40, so this guards the packed layout.
    static_assert(sizeof(FenceInfo) == 36);
    EXPECT_EQ(FenceInfo::ThisSize, 36u);
    const FenceInfo zero;
    EXPECT_EQ(zero.zo, 0.0);
    EXPECT_EQ(zero.zn, 0.0f);
    const FenceInfo at(1, 2, 3, 0.5f, 0.25f, 1.0f);
    EXPECT_EQ(at.yo, 2.0);
    EXPECT_EQ(at.yn, 0.25f);
    FenceSet set("north", true);
    set.fences.push_back(at);
    FenceSet copy = set;
    copy.fences[0].xo = 9;
    EXPECT_EQ(set.fences[0].xo, 1.0);
    EXPECT_TRUE(copy.IsPrimary);
    EXPECT_STREQ(copy.name.GetString(), "north");
    EXPECT_FALSE(FenceSet().IsPrimary);
    EXPECT_TRUE(FenceSet().name.IsEmpty());
}

// ---- UCSO

TEST(UCSO, HoldsItsFences)
{
    UCSO ucso(QVSystem::UCSOSemByte);
    EXPECT_EQ(ucso.getImageStyleIndex(), -1);
    // FenceResize fills the list with separate empty fences of the container's own type. Indices
    // out of range answer null, and negative sizes change nothing.
    ucso.FenceResize(3);
    ASSERT_EQ(ucso.GetFencesCount(), 3);
    EXPECT_NE(ucso.GetFence(0), ucso.GetFence(1));
    EXPECT_EQ(ucso.GetFence(2)->getUCSOType(), QVSystem::UCSOSemByte);
    EXPECT_EQ(ucso.GetFence(3), nullptr);
    EXPECT_EQ(ucso.GetFence(-1), nullptr);
    ucso.FenceResize(-1);
    ucso.FenceReserve(-5);
    EXPECT_EQ(ucso.GetFencesCount(), 3);
    ucso.FenceResize(1);
    EXPECT_EQ(ucso.GetFencesCount(), 1);
    ucso.ClearSpatial();
    EXPECT_EQ(ucso.GetFencesCount(), 0);
    EXPECT_EQ(ucso.AddFence(nullptr), -1);

    // The first fence sets the extent, later ones grow it.
    Fence* a = new Fence(QVSystem::UCSOSemByte);
    a->AddLocator(0.0, 0.0);
    a->AddLocator(10.0, 0.0);
    Fence* b = new Fence(QVSystem::UCSOSemByte);
    b->putOriginalLocator(LocatorZ(0, 0, 5));
    b->AddLocator(-2.0, 3.0);
    EXPECT_EQ(ucso.AddFence(a), 0);
    EXPECT_EQ(ucso.getExtent().right, 10.0);
    EXPECT_EQ(ucso.AddFence(b), 1);
    EXPECT_EQ(ucso.getExtent().left, -2.0);
    EXPECT_EQ(ucso.getExtent().zMax, 5.0);
    // The extent is overwritten first, so only a real recomputation over the fences can bring back
    // the top of 3, which comes from the second fence.
    ucso.putExtent(QXBox(0, 0, 0, 0, 0, 0));
    ucso.RecalcExtent();
    EXPECT_EQ(ucso.getExtent().top, 3.0);
    // Without fences the recomputed extent is all at zero, unlike the inverted box a single empty
    // fence answers.
    UCSO none(QVSystem::UCSOSemByte);
    none.RecalcExtent();
    EXPECT_EQ(none.getExtent().left, 0.0);
    EXPECT_EQ(none.getExtent().right, 0.0);

    // Clones and copies own their fences.
    ucso.putImageStyleIndex(4);
    std::unique_ptr<BaseObject> clone(ucso.GetGeoClone());
    auto* copy = dynamic_cast<UCSO*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFencesCount(), 2);
    EXPECT_EQ(copy->getImageStyleIndex(), 4);
    EXPECT_NE(copy->GetFence(0), ucso.GetFence(0));
    EXPECT_TRUE(SameGeometry(*copy->GetFence(1), *ucso.GetFence(1)));
    // Fences are not copied between containers of different UCSO types, and no exception tells the
    // caller so.
    UCSO other(QVSystem::UCSOAttrFloat);
    other.CopySpatialData(&ucso);
    EXPECT_EQ(other.GetFencesCount(), 0);
    UCSO assigned = ucso;
    assigned.GetFence(0)->AddLocator(1.0, 1.0);
    EXPECT_EQ(ucso.GetFence(0)->getCountLocators(), 2);
    // Here a null file answers 0 bytes, whereas saving a fence's image to a null file throws.
    EXPECT_EQ(ucso.Save(static_cast<CFile*>(nullptr), 0, false), 0u);
    EXPECT_EQ(ucso.GetArea(), 0.0);
}

TEST(UCSO, MeasuresThroughItsFences)
{
    UCSO ucso(QVSystem::UCSOAttrFloat);
    const Locator at(5, 15);
    EXPECT_EQ(ucso.Distance(&at), DBL_MAX);
    // Fences without points, as FenceResize makes them, hold nothing.
    ucso.FenceResize(1);
    EXPECT_EQ(ucso.Distance(&at), DBL_MAX);
    const Box2D everything(-100, -100, 100, 100);
    EXPECT_FALSE(ucso.Intersect(&everything));
    Fence* square = new Fence(QVSystem::UCSOAttrFloat);
    for (const Locator& p : {Locator(0, 0), Locator(10, 0), Locator(10, 10), Locator(0, 10)})
        square->AddLocator(p);
    ucso.AddFence(square);
    // Containing checks the extent before it asks the fences, so the extent must match them by
    // then.
    ucso.RecalcExtent();
    EXPECT_DOUBLE_EQ(ucso.Distance(&at), 5.0);
    // The nearest side runs from the last point back to the first. If the outline were left open,
    // the nearest points would be the corners, about 5.83 away.
    const Locator left(-3, 5);
    EXPECT_DOUBLE_EQ(ucso.Distance(&left), 3.0); // the closing edge
    EXPECT_TRUE(ucso.Intersect(&everything));
    // Intersect tests the outline, not the area: a box wholly inside the square touches no edge
    // and gives false, while one across the right edge gives true.
    const Box2D inside(2, 2, 3, 3), across(8, 4, 12, 6);
    EXPECT_FALSE(ucso.Intersect(&inside));
    EXPECT_TRUE(ucso.Intersect(&across));
    EXPECT_FALSE(ucso.Intersect(nullptr));

    // The starting 7 is neither answer, so both results prove that the call wrote the index. The
    // square is at 1 because the empty fence from FenceResize holds 0; a miss gives -1.
    int32_t index = 7;
    const LocatorZ centre(5, 5, 0), beside(12, 5, 0);
    EXPECT_TRUE(ucso.Containing(&centre, 0.0, index, QVSystem::NormalXY));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(ucso.Containing(&centre, QVSystem::NormalXY));
    // Outside the extent nothing is held, whatever the distance.
    EXPECT_FALSE(ucso.Containing(&beside, 5.0, index, QVSystem::NormalXY));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(ucso.Containing(&beside, 5.0, QVSystem::NormalXY));
    EXPECT_EQ(ucso.DistanceToSegment(&at, nullptr, nullptr, nullptr), DBL_MAX);
}
