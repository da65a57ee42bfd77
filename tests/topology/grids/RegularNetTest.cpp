/*
 * Exercises RegularNet on small grids whose cells follow simple formulas, so that the expected
 * numbers can be worked out by hand. The sampling tests share one path: Lattice gives the grid its
 * size, cell size, first centres and extent, Fill or a typed Set writes the cells, and SampleAt
 * reads a map position back. Lattice has to run before Fill, which loops over the size the grid
 * has by then. The storage, averaging and copy tests read cells through CellOf or the GetAttribute
 * overloads. No grid is shared between tests, and objects handed out as BaseObject pointers are
 * owned by ObjectPtr.
 */
#include "topology/grids/RegularNet.h"
#include "tests/topology/grids/GridTestSupport.h"
#include "topology/grids/UCSO.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

using namespace Quorvane::Telvix::Core::Strakon;
using namespace testing_support;

namespace {

// Deleter that hands an object back through BaseObject::ReleaseObject instead of delete, so that a
// failed ASSERT, which leaves the test early, still releases it.
struct Released {
    void operator()(BaseObject* object) const { BaseObject::ReleaseObject(object); }
};
using ObjectPtr = std::unique_ptr<BaseObject, Released>;

// Compares false with everything, so a range test passes it or refuses it depending on how the
// comparison is written.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The ten cell types: storage size and default no-data value (as the bytes
// of the cell type).
struct CellType {
    QVSystem::ObjectsEnum code;
    // Also the length of the byte comparisons below, so that unused bytes of the 8-byte buffers do
    // not count.
    uint8_t bytes;
    double noData; // the default, as a number (QXRGBA: every channel)
};

// Unsigned cells take their largest value as no-data, signed integers their smallest, floating
// cells -100000 and colours zero in every channel.
const CellType kCellTypes[] = {
    {QVSystem::SemanticByte, 1, 255},
    {QVSystem::SemanticWord, 2, 65535},
    {QVSystem::AttributeByte, 1, 255},
    {QVSystem::AttributeWord, 2, 65535},
    {QVSystem::AttributeFloat, 4, -100000.0},
    {QVSystem::AttributeDouble, 8, -100000.0},
    {QVSystem::AttributeShInt, 2, -32768},
    {QVSystem::AttributeSgChar, 1, -128},
    {QVSystem::ImageRGBA, 4, 0},
    {QVSystem::ImageGrayScale, 1, 255},
};

// The no-data value of a grid read as a number in its cell type.
double NoDataNumber(const RegularNet& net)
{
    // NoDataOf copies as many bytes as its type has, so the type must match the storage of the
    // code. The grid must have storage, since the copy reads straight from the pointer GetNoData
    // answers.
    switch (net.getType()) {
    case QVSystem::SemanticByte:
    case QVSystem::AttributeByte:
    case QVSystem::ImageGrayScale: return NoDataOf<unsigned char>(net);
    case QVSystem::SemanticWord:
    case QVSystem::AttributeWord: return NoDataOf<unsigned short>(net);
    case QVSystem::AttributeFloat: return NoDataOf<float>(net);
    case QVSystem::AttributeDouble: return NoDataOf<double>(net);
    case QVSystem::AttributeShInt: return NoDataOf<short>(net);
    case QVSystem::AttributeSgChar: return NoDataOf<signed char>(net);
    // The colour code ends here. The channels are unsigned, so their sum is 0 exactly when all
    // four are 0.
    default: {
        const QXRGBA c = NoDataOf<QXRGBA>(net);
        return c.red + c.green + c.blue + c.alpha;
    }
    }
}

} // namespace

// ---- Storage

TEST(RegularNet, EachCellTypeHasItsStorageAndNoData)
{
    for (const CellType& t : kCellTypes) {
        SCOPED_TRACE(t.code);
        RegularNet net(t.code);
        EXPECT_EQ(net.getBytePerAttribute(), t.bytes);
        EXPECT_EQ(net.getRowNo(), 0u);
        EXPECT_EQ(net.getColumnNo(), 0u);
        // Storage depends on the cell type and not on the size: a grid of 0 x 0 cells has its
        // matrix already.
        ASSERT_NE(net.GetNet(), nullptr);
        ASSERT_NE(net.GetNoData(), nullptr);
        EXPECT_EQ(NoDataNumber(net), t.noData);
        EXPECT_EQ(net.getCellSizeRow(), 1.0);
        EXPECT_EQ(net.getCellSizeColumn(), 1.0);
        EXPECT_EQ(net.getBeginRow(), 0.0);
        EXPECT_EQ(net.getExtentZMax(), 0.0);

        // New cells hold the no-data value; a grown grid keeps the old cells.
        net.SetSize(2, 3);
        EXPECT_EQ(net.getRowNo(), 2u);
        EXPECT_EQ(net.getColumnNo(), 3u);
        // Eight bytes hold the widest cell, a double.
        uint8_t cell[8] = {};
        // The uint64_t casts choose the overload that reads a cell by row and column; two doubles
        // would choose the one that samples a map position. False means no data, yet the value is
        // still copied, as the next check shows.
        EXPECT_FALSE(net.GetAttribute(cell, uint64_t(1), uint64_t(2)));
        EXPECT_EQ(std::memcmp(cell, net.GetNoData(), t.bytes), 0);
        // Differs from every default no-data value in the table, even for colours, where one
        // non-zero byte is enough to make the cell data.
        const uint8_t one[8] = {1, 0, 0, 0, 0, 0, 0, 0};
        net.Set(one, 0, 1);
        // Growing both dimensions changes the row length too, so cell (0, 1) survives only if
        // cells are carried over by row and column. Cell (2, 3) is new in both directions.
        net.SetSize(3, 4);
        EXPECT_TRUE(net.GetAttribute(cell, uint64_t(0), uint64_t(1)));
        EXPECT_EQ(std::memcmp(cell, one, t.bytes), 0);
        EXPECT_FALSE(net.GetAttribute(cell, uint64_t(2), uint64_t(3)));
        // Rows are reached one by one; outside the grid there is none.
        EXPECT_EQ(static_cast<uint8_t*>(net.GetRow(0)) + t.bytes, net.Get(0, 1));
        // Unlike Get, which answers scratch memory for a cell outside, GetRow answers null, so its
        // callers have to test the pointer.
        EXPECT_EQ(net.GetRow(3), nullptr);
    }
}

TEST(RegularNet, AShortGridHoldsTwoBytesAndFillsWithItsNoData)
{
    RegularNet net(QVSystem::AttributeShInt);
    EXPECT_EQ(net.getBytePerAttribute(), 2);
    // -32768 is 0x8000, stored with the low byte first.
    const uint8_t expected[2] = {0x00, 0x80};
    EXPECT_EQ(std::memcmp(net.GetNoData(), expected, 2), 0);
    net.SetSize(1, 2);
    EXPECT_EQ(CellOf<short>(net, 0, 1), -32768);
    // GetNet answers an untyped matrix; the cast holds because this code stores short cells.
    EXPECT_EQ(static_cast<QVMatrix<short>*>(net.GetNet())->ColNo(), 2);
}

TEST(RegularNet, ARasterCodeOutsideTheTenHasNoStorage)
{
    // The last three codes each lie one past a run of codes that the factory test lists, such as
    // 0x40207 after 0x40206.
    for (int32_t code : {0x40000, 0x40103, 0x40207, 0x40403}) {
        SCOPED_TRACE(code);
        RegularNet net{QVSystem::ObjectsEnum(code)};
        EXPECT_EQ(net.getBytePerAttribute(), 0);
        // Has no matrix to resize, so the row count stays 0.
        net.SetSize(3, 3);
        EXPECT_EQ(net.getRowNo(), 0u);
        EXPECT_EQ(net.GetNet(), nullptr);
        EXPECT_EQ(net.GetNoData(), nullptr);
        EXPECT_EQ(net.Get(0, 0), nullptr);
        EXPECT_EQ(net.GetRow(0), nullptr);
        // A marker that must survive all three ways of reading: by cell, by map position and by
        // averaging. The integer arguments of the last call choose the averaging overload.
        uint8_t value = 7;
        net.Set(&value, 0, 0);
        net.SetNoData(&value);
        net.NullNode(0, 0);
        EXPECT_FALSE(net.GetAttribute(&value, uint64_t(0), uint64_t(0)));
        net.GetAttribute(&value, 0.0, 0.0);
        net.GetAttribute(&value, 0, 0, 0, 0);
        EXPECT_EQ(value, 7);
    }
}

TEST(RegularNet, TypedAccessWritesOnlyTheStorageType)
{
    RegularNet doubles(QVSystem::AttributeDouble);
    doubles.SetSize(1, 1);
    // The argument type picks the overload, and one that does not match the storage is ignored,
    // not converted: the cell keeps its no-data value. A literal without the f suffix is what a
    // double grid needs.
    doubles.Set(3.5f, 0, 0);
    EXPECT_EQ(CellOf<double>(doubles, 0, 0), -100000.0);
    doubles.Set(3.5, 0, 0);
    EXPECT_EQ(CellOf<double>(doubles, 0, 0), 3.5);
    // SetNoData follows the same rule as Set.
    doubles.SetNoData(1.0f);
    EXPECT_EQ(NoDataOf<double>(doubles), -100000.0);
    doubles.SetNoData(2.0);
    EXPECT_EQ(NoDataOf<double>(doubles), 2.0);

    // The unsigned bytes serve three codes, the unsigned words two.
    for (QVSystem::ObjectsEnum code : {QVSystem::ImageGrayScale, QVSystem::SemanticByte, QVSystem::AttributeByte}) {
        RegularNet grey(code);
        grey.SetSize(1, 1);
        grey.Set(static_cast<unsigned char>(7), 0, 0);
        // Signed and unsigned bytes have the same size, but the type decides: 7 stays.
        grey.Set(static_cast<signed char>(9), 0, 0);
        grey.Set(static_cast<unsigned short>(9), 0, 0);
        EXPECT_EQ(CellOf<unsigned char>(grey, 0, 0), 7);
    }
    for (QVSystem::ObjectsEnum code : {QVSystem::SemanticWord, QVSystem::AttributeWord}) {
        RegularNet words(code);
        words.SetSize(1, 1);
        // Above 32767, so the value also shows that the cell is read as unsigned.
        words.Set(static_cast<unsigned short>(60000), 0, 0);
        words.Set(static_cast<short>(5), 0, 0);
        EXPECT_EQ(CellOf<unsigned short>(words, 0, 0), 60000);
    }
    RegularNet colours(QVSystem::ImageRGBA);
    colours.SetSize(1, 2);
    QXRGBA red;
    red.red = 255;
    red.alpha = 200;
    colours.Set(red, 0, 1);
    EXPECT_EQ(CellOf<QXRGBA>(colours, 0, 1).alpha, 200);
    colours.Set(red, 5, 5); // outside: nothing
    // The cast picks the untyped overload, which copies raw bytes; from a null pointer it writes
    // nothing.
    colours.Set(static_cast<const void*>(nullptr), 0, 0);
    EXPECT_EQ(CellOf<QXRGBA>(colours, 0, 0).red, 0);
    RegularNet signedBytes(QVSystem::AttributeSgChar);
    signedBytes.SetSize(1, 1);
    signedBytes.Set(static_cast<signed char>(-5), 0, 0);
    // Changing the no-data value does not touch the stored cells, so -5 remains.
    signedBytes.SetNoData(static_cast<signed char>(0));
    EXPECT_EQ(CellOf<signed char>(signedBytes, 0, 0), -5);
    EXPECT_EQ(NoDataOf<signed char>(signedBytes), 0);
}

TEST(RegularNet, NullNodeWritesZeroAndCellsOutsideAreScratch)
{
    RegularNet net(QVSystem::AttributeFloat);
    net.SetSize(2, 2);
    // Zero is not this grid's no-data value, so the node counts as data afterwards: the last check
    // of this test reads it with true.
    net.NullNode(1, 1);
    EXPECT_EQ(CellOf<float>(net, 1, 1), 0.0f);
    EXPECT_EQ(CellOf<float>(net, 0, 0), -100000.0f);
    net.NullNode(2, 0); // outside: nothing

    // A cell outside answers scratch memory that belongs to no row.
    auto* scratch = static_cast<float*>(net.Get(5, 0));
    ASSERT_NE(scratch, nullptr);
    // The scratch cell starts at zero, not at the no-data value of -100000.
    EXPECT_EQ(*scratch, 0.0f);
    *scratch = 7.0f;
    // Had the scratch memory aliased a cell, the 7 written through it would show up here.
    for (uint64_t r = 0; r < 2; ++r)
        for (uint64_t c = 0; c < 2; ++c)
            EXPECT_NE(CellOf<float>(net, r, c), 7.0f);
    EXPECT_EQ(net(1, 1), net.Get(1, 1));
    // The two kinds of false differ: outside the grid the buffer keeps its 1, while a no-data cell
    // overwrites it.
    float out = 1.0f;
    EXPECT_FALSE(net.GetAttribute(&out, uint64_t(2), uint64_t(0)));
    EXPECT_EQ(out, 1.0f);
    EXPECT_FALSE(net.GetAttribute(&out, uint64_t(0), uint64_t(0)));
    EXPECT_EQ(out, -100000.0f); // the no-data value, copied
    EXPECT_TRUE(net.GetAttribute(&out, uint64_t(1), uint64_t(1)));
}

// ---- Point sampling

// A bilinear grid reproduces a plane: z = 3 + 2x - 0.5y over a lattice of
// cells 0.5 wide, at points on a grid of eighths that include the extent's
// edges (where the outermost cell pairs extrapolate). Every value is a
// multiple of 1/64, so the arithmetic is exact.
TEST(RegularNetSampling, BilinearReproducesAPlaneToTheEdges)
{
    auto plane = [](double x, double y) { return 3.0 + 2.0 * x - 0.5 * y; };
    RegularNet net(QVSystem::AttributeDouble);
    // The extent is x from -1 to 2 and y from 2 to 4, with the first centres at -0.75 and 2.25.
    Lattice(net, 4, 6, -1.0, 2.0, 0.5);
    Fill<double>(net, [&](uint64_t r, uint64_t c) {
        // Rows count from the top but beginRow is the centre of the bottom row, hence 3 - r: row 0
        // lies at 2.25 + 1.5 = 3.75.
        return plane(net.getBeginColumn() + double(c) * 0.5, net.getBeginRow() + double(3 - r) * 0.5);
    });
    int probes = 0;
    for (double x = -1.0; x <= 2.0; x += 0.125)
        for (double y = 2.0; y <= 4.0; y += 0.125, ++probes)
            ASSERT_EQ(SampleAt<double>(net, x, y), plane(x, y)) << x << ", " << y;
    // 3 / 0.125 + 1 columns of probes by 2 / 0.125 + 1 rows. The step is exact in binary, so the
    // loops do reach the right and top edges.
    EXPECT_EQ(probes, 25 * 17);

    // Float cells hold the same plane inside the outermost cell centres.
    RegularNet floats(QVSystem::AttributeFloat);
    Lattice(floats, 4, 6, -1.0, 2.0, 0.5);
    Fill<float>(floats, [&](uint64_t r, uint64_t c) { return float(CellOf<double>(net, r, c)); });
    // Kept between the outermost centres, -0.75 to 1.75 and 2.25 to 3.75, because beyond them a
    // float sample is held to the range of its four cells and leaves the plane.
    for (double x = -0.75; x <= 1.75; x += 0.125)
        for (double y = 2.25; y <= 3.75; y += 0.125)
            ASSERT_EQ(SampleAt<float>(floats, x, y), float(plane(x, y))) << x << ", " << y;
}

TEST(RegularNetSampling, TheExtentBoundsSamplingAndItsEdgesBelongToIt)
{
    RegularNet net(QVSystem::AttributeFloat);
    Lattice(net, 2, 2, 0.0, 0.0, 1.0);
    Fill<float>(net, [](uint64_t r, uint64_t c) { return float(10 * r + c); });
    const QXBox& e = net.getExtent();
    // On the edge itself a sample still holds data; the nextafter calls below move by the smallest
    // representable step and are already outside.
    EXPECT_NE(SampleAt<float>(net, e.left, 1.0), -100000.0f);
    EXPECT_NE(SampleAt<float>(net, 1.0, e.top), -100000.0f);
    EXPECT_EQ(SampleAt<float>(net, std::nextafter(e.left, -1.0), 1.0), -100000.0f);
    EXPECT_EQ(SampleAt<float>(net, 1.0, std::nextafter(e.top, 9.0)), -100000.0f);
    // A position that is not finite passes no extent test: no-data too.
    EXPECT_EQ(SampleAt<float>(net, kNaN, 1.0), -100000.0f);
    EXPECT_EQ(SampleAt<float>(net, 1.0, kNaN), -100000.0f);
    // Nothing is written without an attribute buffer.
    net.GetAttribute(nullptr, 1.0, 1.0);
}

TEST(RegularNetSampling, OneRowOrColumnAnswersNoDataEverywhere)
{
    // One code samples the nearest cell and the other blends four. Both need two rows and two
    // columns, even though a nearest cell would exist in a single row.
    for (QVSystem::ObjectsEnum code : {QVSystem::SemanticByte, QVSystem::AttributeByte}) {
        for (auto [rows, columns] : {std::pair{1, 5}, std::pair{5, 1}}) {
            RegularNet net(code);
            Lattice(net, uint64_t(rows), uint64_t(columns));
            // Every cell holds data, so a 255 can only come from the refusal to sample.
            Fill<unsigned char>(net, [](uint64_t, uint64_t) { return 3; });
            for (double x = 0.0; x <= columns; x += 0.5)
                for (double y = 0.0; y <= rows; y += 0.5)
                    ASSERT_EQ(SampleAt<unsigned char>(net, x, y), 255);
        }
    }
}

TEST(RegularNetSampling, ANoDataNeighbourGivesNoData)
{
    RegularNet net(QVSystem::AttributeWord);
    Lattice(net, 3, 3);
    Fill<unsigned short>(net, [](uint64_t r, uint64_t c) { return static_cast<unsigned short>(100 + r * 3 + c); });
    // Diagonal to the middle cell, so at that cell's centre its weight is zero. It still turns the
    // sample into no-data, where the middle cell alone would give 104.
    net.Set(static_cast<unsigned short>(65535), 0, 2);
    // On the centre of cell (1, 1) the cells read are rows 0 and 1 of
    // columns 1 and 2, the no-data cell among them.
    EXPECT_EQ(SampleAt<unsigned short>(net, 1.5, 1.5), 65535);
    // On the centre of cell (2, 2) they are rows 1 and 2: its own value.
    EXPECT_EQ(SampleAt<unsigned short>(net, 2.5, 0.5), 108);
}

TEST(RegularNetSampling, SemanticGridsTakeTheNearestCellWithHalvesDownwards)
{
    RegularNet net(QVSystem::SemanticByte);
    // Centres lie at x = 1, 3, 5, 7 and y = 1, 3.
    Lattice(net, 2, 4, 0.0, 0.0, 2.0);
    Fill<unsigned char>(net, [](uint64_t r, uint64_t c) { return static_cast<unsigned char>(10 * r + c); });
    // beginColumn + 2.5 cells: column 2 (Round takes halves down); the upper
    // row (y at row 0's centre) is row 0.
    EXPECT_EQ(SampleAt<unsigned char>(net, net.getBeginColumn() + 2.5 * 2.0, 3.0), 2);
    // Just past the half, so the column goes up to 3.
    EXPECT_EQ(SampleAt<unsigned char>(net, net.getBeginColumn() + 2.6 * 2.0, 3.0), 3);
    // Column (7.9 - 1) / 2 = 3.45 goes to 3 and the row is -0.45 from the bottom one, so the cell
    // is (1, 3), holding 13. Positions beyond the outer centres still find their cell.
    EXPECT_EQ(SampleAt<unsigned char>(net, 7.9, 0.1), 13);
    // A no-data cell answers its no-data value as stored.
    net.Set(static_cast<unsigned char>(255), 1, 0);
    EXPECT_EQ(SampleAt<unsigned char>(net, 0.5, 0.5), 255);

    RegularNet words(QVSystem::SemanticWord);
    Lattice(words, 2, 2);
    Fill<unsigned short>(words, [](uint64_t r, uint64_t c) { return static_cast<unsigned short>(1000 + 2 * r + c); });
    // Column offset 0.4 goes to 0 and row offset 1.1 from the bottom goes to the upper row: cell
    // (0, 0), unblended.
    EXPECT_EQ(SampleAt<unsigned short>(words, 0.9, 1.6), 1000);
    EXPECT_EQ(SampleAt<unsigned short>(words, 1.2, 0.2), 1003);
}

// Extrapolated beyond the outermost cell centres, a value never leaves the
// range of the four cells read: an integer cell would otherwise keep the low
// bits of a value it cannot hold (or forge the no-data value), a float cell
// convert a value beyond single precision.
TEST(RegularNetSampling, ExtrapolationStaysWithinTheCellsRead)
{
    struct Case {
        QVSystem::ObjectsEnum code;
        double left, right; // the two columns' cells
        double x;           // 0 is the left edge, 2 the right edge
        // For the float case this is the value after rounding to single precision, as the cell
        // holds it.
        double expected;
    };
    // The centres lie at 0.5 and 1.5, so the right column weighs x - 0.5: 1.5 at the right edge
    // and -0.5 at the left. The signed bytes would reach -100 + 1.5 * 200 = 200 and are held to
    // 100; the shorts would reach 60000 and are held to 30000; the words would reach 97500 and are
    // held to 65000.
    const Case cases[] = {
        {QVSystem::AttributeByte, 0, 250, 2.0, 250}, // 375 would keep 119
        {QVSystem::AttributeByte, 2, 0, 2.0, 0},     // -1 would give 255, the no-data value
        {QVSystem::AttributeByte, 2, 0, 0.0, 2},     // 3 on the other side
        {QVSystem::AttributeSgChar, -100, 100, 2.0, 100},
        {QVSystem::AttributeShInt, 30000, -30000, 0.0, 30000},
        {QVSystem::AttributeWord, 65000, 0, 0.0, 65000},
        {QVSystem::AttributeFloat, -3.4e38, 0, 0.0, double(-3.4e38f)}, // -5.1e38 is no float
        {QVSystem::AttributeDouble, 2, 0, 2.0, -1},                    // double cells extrapolate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        RegularNet net(c.code);
        Lattice(net, 2, 2);
        // Both rows get the same values, so the vertical weights cancel out and only the x
        // direction is tested.
        for (uint64_t r = 0; r < 2; ++r)
            for (uint64_t col = 0; col < 2; ++col) {
                const double v = col == 0 ? c.left : c.right;
                // The casts are needed because a Set of another type than the storage writes
                // nothing.
                switch (c.code) {
                case QVSystem::AttributeByte: net.Set(static_cast<unsigned char>(v), r, col); break;
                case QVSystem::AttributeSgChar: net.Set(static_cast<signed char>(v), r, col); break;
                case QVSystem::AttributeShInt: net.Set(static_cast<short>(v), r, col); break;
                case QVSystem::AttributeWord: net.Set(static_cast<unsigned short>(v), r, col); break;
                case QVSystem::AttributeFloat: net.Set(static_cast<float>(v), r, col); break;
                default: net.Set(v, r, col); break;
                }
            }
        double got = 0;
        switch (c.code) {
        case QVSystem::AttributeByte: got = SampleAt<unsigned char>(net, c.x, 1.0); break;
        case QVSystem::AttributeSgChar: got = SampleAt<signed char>(net, c.x, 1.0); break;
        case QVSystem::AttributeShInt: got = SampleAt<short>(net, c.x, 1.0); break;
        case QVSystem::AttributeWord: got = SampleAt<unsigned short>(net, c.x, 1.0); break;
        case QVSystem::AttributeFloat: got = SampleAt<float>(net, c.x, 1.0); break;
        default: got = SampleAt<double>(net, c.x, 1.0); break;
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(RegularNetSampling, ColourCellsBlendEachChannel)
{
    RegularNet net(QVSystem::ImageRGBA);
    Lattice(net, 2, 2);
    auto colour = [](BYTE r, BYTE g, BYTE b, BYTE a) {
        QXRGBA c;
        c.red = r, c.green = g, c.blue = b, c.alpha = a;
        return c;
    };
    net.Set(colour(0, 100, 200, 255), 0, 0);
    net.Set(colour(100, 100, 0, 255), 0, 1);
    net.Set(colour(0, 100, 200, 255), 1, 0);
    net.Set(colour(100, 100, 0, 255), 1, 1);
    QXRGBA mid = SampleAt<QXRGBA>(net, 1.25, 1.0); // s = 0.75
    // 0.25 * 0 + 0.75 * 100; blue runs the other way, 0.25 * 200 = 50.
    EXPECT_EQ(mid.red, 75);
    EXPECT_EQ(mid.green, 100);
    EXPECT_EQ(mid.blue, 50);
    EXPECT_EQ(mid.alpha, 255);
    QXRGBA edge = SampleAt<QXRGBA>(net, 2.0, 1.0); // s = 1.5: each channel held to its cells
    // Unheld, red would be 150 and blue 200 - 300 = -100.
    EXPECT_EQ(edge.red, 100);
    EXPECT_EQ(edge.blue, 0);
    // A cell equal to the no-data colour in all four bytes is no-data.
    net.Set(QXRGBA(0), 1, 1);
    // Blending the four cells would give (3 * 100 + 0) / 4 = 75, so 0 shows that the whole sample
    // became no-data.
    EXPECT_EQ(SampleAt<QXRGBA>(net, 1.0, 1.0).green, 0);
}

TEST(RegularNetSampling, ZeroCellSizesAnswerNoData)
{
    RegularNet net(QVSystem::AttributeFloat);
    Lattice(net, 2, 2);
    Fill<float>(net, [](uint64_t, uint64_t) { return 1.0f; });
    // The position is still inside the extent, but its column would be (0.5 - 0.5) / 0, which is
    // not a number and cannot become an index.
    net.putCellSizeColumn(0.0);
    EXPECT_EQ(SampleAt<float>(net, 0.5, 1.0), -100000.0f);
    RegularNet semantic(QVSystem::SemanticByte);
    Lattice(semantic, 2, 2);
    Fill<unsigned char>(semantic, [](uint64_t, uint64_t) { return 4; });
    semantic.putCellSizeRow(0.0);
    EXPECT_EQ(SampleAt<unsigned char>(semantic, 0.5, 0.5), 255);
}

// ---- Cell averaging

TEST(RegularNetAveraging, TheMeanOfTheCellsThatHoldData)
{
    RegularNet bytes(QVSystem::AttributeByte);
    bytes.SetSize(2, 2);
    bytes.Set(static_cast<unsigned char>(10), 0, 0);
    bytes.Set(static_cast<unsigned char>(11), 0, 1);
    bytes.Set(static_cast<unsigned char>(255), 1, 0);
    unsigned char b = 0;
    // The arguments after the buffer are row and column pairs. Cell (1, 0) is no-data and (-1, 0)
    // lies outside; both are left out of the sum and of the divisor.
    bytes.GetAttribute(&b, 0, 0, 0, 1, 1, 0, -1, 0);
    EXPECT_EQ(b, 10); // (10 + 11) / 2, truncated
    bytes.Set(static_cast<unsigned char>(250), 1, 1);
    // Cell (1, 1) is named three times and counts three times: 11 + 3 * 250 = 761.
    bytes.GetAttribute(&b, 0, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(b, 190); // 761 / 4, summed wider than a byte
    bytes.GetAttribute(&b, 1, 0, 5, 5);
    EXPECT_EQ(b, 255); // nothing counted: no-data

    RegularNet shorts(QVSystem::AttributeShInt);
    shorts.SetSize(1, 2);
    shorts.Set(static_cast<short>(-7), 0, 0);
    shorts.Set(static_cast<short>(-2), 0, 1);
    short s = 0;
    shorts.GetAttribute(&s, 0, 0, 0, 1);
    EXPECT_EQ(s, -4); // -9 / 2 toward zero

    RegularNet floats(QVSystem::AttributeFloat);
    floats.SetSize(1, 3);
    floats.Set(0.1f, 0, 0);
    floats.Set(0.2f, 0, 1);
    floats.Set(0.4f, 0, 2);
    float f = 0;
    // The last cell is named twice and so weighs double. The comparison below is exact, so the
    // expected sum is built in float and in the order of the pairs.
    floats.GetAttribute(&f, 0, 0, 0, 1, 0, 2, 0, 2);
    EXPECT_EQ(f, (0.1f + 0.2f + 0.4f + 0.4f) / 4.0f);

    RegularNet colours(QVSystem::ImageRGBA);
    colours.SetSize(1, 3);
    // The constructor takes a packed value whose small numbers read back as red: (10 + 21) / 2
    // gives 15, truncated.
    QXRGBA a(10), c(21);
    QXRGBA partly; // red 0 only: not the no-data colour (0, 0, 0, 0)
    partly.green = 3;
    colours.Set(a, 0, 0);
    colours.Set(c, 0, 1);
    colours.Set(partly, 0, 2);
    QXRGBA mean;
    colours.GetAttribute(&mean, 0, 0, 0, 1);
    EXPECT_EQ(mean.red, 15);
    // Naming one cell twice gives its own value back, 6 / 2. Its zero red does not make it
    // no-data, since all four channels must match.
    colours.GetAttribute(&mean, 0, 2, 0, 2);
    EXPECT_EQ(mean.green, 3);
}

// ---- Copies

TEST(RegularNetCopies, CloneAndCopiesOwnTheirCells)
{
    RegularNet net(QVSystem::AttributeFloat);
    // First centres at 11.25 and 21.25; the right edge is 10 + 4 * 2.5 = 20.
    Lattice(net, 3, 4, 10.0, 20.0, 2.5);
    Fill<float>(net, [](uint64_t r, uint64_t c) { return float(r * 4 + c); });
    net.SetNoData(-1.0f);
    net.putExtentZMin(-3.0);
    net.putExtentZMax(12.0);
    net.putID(44);

    ObjectPtr clone(net.GetGeoClone());
    // GetGeoClone answers the base type, so the cast also proves that the clone is a grid. The
    // pointer stays owned by clone.
    auto* grid = dynamic_cast<RegularNet*>(clone.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getType(), QVSystem::AttributeFloat);
    EXPECT_EQ(grid->getRowNo(), 3u);
    EXPECT_EQ(grid->getColumnNo(), 4u);
    EXPECT_EQ(grid->getCellSizeColumn(), 2.5);
    EXPECT_EQ(grid->getBeginRow(), 21.25);
    EXPECT_EQ(grid->getExtent().right, 20.0);
    EXPECT_EQ(grid->getExtentZMin(), -3.0);
    EXPECT_EQ(grid->getExtentZMax(), 12.0);
    EXPECT_EQ(grid->getID(), 44u);
    EXPECT_EQ(NoDataOf<float>(*grid), -1.0f);
    for (uint64_t r = 0; r < 3; ++r)
        for (uint64_t c = 0; c < 4; ++c)
            EXPECT_EQ(CellOf<float>(*grid, r, c), float(r * 4 + c));
    // Writing to the clone must not reach the source, whose cell (0, 0) stays 0.
    grid->Set(99.0f, 0, 0);
    EXPECT_EQ(CellOf<float>(net, 0, 0), 0.0f);

    RegularNet copy(net);
    copy.Set(98.0f, 1, 1);
    copy.SetNoData(-2.0f);
    EXPECT_EQ(CellOf<float>(net, 1, 1), 5.0f);
    EXPECT_EQ(NoDataOf<float>(net), -1.0f);
    // Starts with another cell type, so assignment has to replace the type and the storage, not
    // just the values: one byte per cell becomes four.
    RegularNet assigned(QVSystem::AttributeByte);
    assigned = net;
    EXPECT_EQ(assigned.getType(), QVSystem::AttributeFloat);
    EXPECT_EQ(assigned.getBytePerAttribute(), 4);
    EXPECT_EQ(CellOf<float>(assigned, 2, 3), 11.0f);
    assigned.Set(1.0f, 2, 3);
    EXPECT_EQ(CellOf<float>(net, 2, 3), 11.0f);
}

TEST(RegularNetCopies, CopySpatialDataTakesOnlyAGridOfTheSameCode)
{
    RegularNet source(QVSystem::AttributeWord);
    Lattice(source, 2, 2, 5.0, 5.0, 1.0);
    Fill<unsigned short>(source, [](uint64_t r, uint64_t c) { return static_cast<unsigned short>(r + c); });
    source.SetNoData(static_cast<unsigned short>(7));
    source.putExtentZMax(9.0);

    // Stores unsigned words just as the source does, yet the code differs, so neither cells nor
    // geometry are taken.
    RegularNet other(QVSystem::SemanticWord);
    other.CopySpatialData(&source);
    EXPECT_EQ(other.getRowNo(), 0u);
    EXPECT_EQ(other.getBeginRow(), 0.0);
    other.CopySpatialData(nullptr);

    RegularNet target(QVSystem::AttributeWord);
    target.CopySpatialData(&source);
    EXPECT_EQ(target.getRowNo(), 2u);
    EXPECT_EQ(target.getBeginColumn(), 5.5);
    EXPECT_EQ(target.getExtent().left, 5.0);
    EXPECT_EQ(target.getExtentZMax(), 9.0);
    EXPECT_EQ(NoDataOf<unsigned short>(target), 7);
    // The source keeps 1 + 1 = 2, so the cells were copied and not shared.
    target.Set(static_cast<unsigned short>(50), 1, 1);
    EXPECT_EQ(CellOf<unsigned short>(source, 1, 1), 2);

    // From a grid without storage: its geometry, no cells, the own no-data.
    RegularNet empty(QVSystem::AttributeWord);
    empty.ClearSpatial();
    empty.putCellSizeRow(4.0);
    // The target loses its two rows but keeps its two-byte storage and the no-data value 7 taken
    // earlier, since the source has none to give.
    target.CopySpatialData(&empty);
    EXPECT_EQ(target.getRowNo(), 0u);
    EXPECT_EQ(target.getBytePerAttribute(), 2);
    EXPECT_EQ(target.getCellSizeRow(), 4.0);
    EXPECT_EQ(NoDataOf<unsigned short>(target), 7);

    // A cleared grid gets storage again from a source that has it.
    RegularNet cleared(QVSystem::AttributeWord);
    cleared.ClearSpatial();
    cleared.CopySpatialData(&source);
    EXPECT_EQ(cleared.getColumnNo(), 2u);
    EXPECT_EQ(CellOf<unsigned short>(cleared, 1, 0), 1);
}

TEST(RegularNetCopies, ClearSpatialKeepsTheGeometry)
{
    RegularNet net(QVSystem::AttributeDouble);
    Lattice(net, 2, 2, 1.0, 2.0, 3.0);
    net.putExtentZMin(1.0);
    net.putExtentZMax(2.0);
    // Drops the cells, the no-data value and the value range, while cell size and first centres
    // stay; the first column centre is still 1 + 3 / 2 = 2.5.
    net.ClearSpatial();
    EXPECT_EQ(net.getBytePerAttribute(), 0);
    EXPECT_EQ(net.GetNoData(), nullptr);
    EXPECT_EQ(net.getRowNo(), 0u);
    EXPECT_EQ(net.getCellSizeRow(), 3.0);
    EXPECT_EQ(net.getBeginColumn(), 2.5);
    EXPECT_EQ(net.getExtentZMax(), 0.0);
}

// ---- The object root's answers for a grid

TEST(RegularNetObject, TheFactoryAndTheFixedAnswers)
{
    // The list ends with two codes outside the ten cell types. The factory still answers a grid
    // for them, so a grid from it need not have storage.
    for (int32_t code :
         {0x40101, 0x40102, 0x40201, 0x40202, 0x40203, 0x40204, 0x40205, 0x40206, 0x40401, 0x40402, 0x40000, 0x40777}) {
        SCOPED_TRACE(code);
        ObjectPtr object(BaseObject::NewEmptyObject(QVSystem::ObjectsEnum(code)));
        auto* grid = dynamic_cast<RegularNet*>(object.get());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->getType(), code);
        // The height accessors read and write the value range.
        ASSERT_TRUE(object->SetObjectExtentZ(-2.0, 7.0));
        // Set through the base object and read from the grid, which shows that both use the same
        // fields.
        EXPECT_EQ(grid->getExtentZMin(), -2.0);
        double low = 0, high = 0;
        ASSERT_TRUE(object->GetObjectExtentZ(low, high));
        EXPECT_EQ(high, 7.0);
    }
    // These differ from the grid codes in a high digit, 0x40000101 against 0x40101, and lead to
    // another class.
    for (int32_t code : {0x40000101, 0x40000203, 0x40000401, 0x40000402}) {
        ObjectPtr object(BaseObject::NewEmptyObject(QVSystem::ObjectsEnum(code)));
        ASSERT_NE(dynamic_cast<UCSO*>(object.get()), nullptr);
        EXPECT_EQ(object->getType(), code);
    }
    // The factory answers null for codes it does not build, so its result has to be tested before
    // use.
    EXPECT_EQ(BaseObject::NewEmptyObject(QVSystem::Fence), nullptr);
    EXPECT_EQ(BaseObject::NewEmptyObject(QVSystem::Raster3DAttrFloat), nullptr);

    RegularNet net(QVSystem::AttributeFloat);
    Lattice(net, 2, 2);
    const Locator origin;
    const LocatorZ originZ;
    const Box2D all(-10, -10, 10, 10);
    // The cast names the overload, as a plain nullptr would fit both.
    EXPECT_EQ(net.Save(static_cast<CFile*>(nullptr), 0, false), 0u);
    EXPECT_EQ(net.Save(static_cast<void*>(nullptr), 0, false), 0u);
    EXPECT_EQ(net.GetArea(), 0.0);
    EXPECT_EQ(net.GetPerimeter2D(), 0.0);
    // Real distances are not negative, so -1 can stand for no answer. DistanceToSegment answers
    // DBL_MAX instead, so a caller has to know both signs of failure.
    EXPECT_EQ(net.Distance(&origin), -1.0);
    EXPECT_EQ(net.DistanceToVertex(&origin, nullptr), -1.0);
    EXPECT_EQ(net.DistanceToSegment(&origin, nullptr, nullptr, nullptr), DBL_MAX);
    EXPECT_FALSE(net.Containing(&originZ, 1.0, QVSystem::NormalXY));
    // The box covers the whole grid, 0 to 2 both ways, and the answer is still false.
    EXPECT_FALSE(net.Intersect(&all));
    // The extent is the caller's.
    net.RecalcExtent();
    // Still the edge that Lattice put.
    EXPECT_EQ(net.getExtent().right, 2.0);
}
