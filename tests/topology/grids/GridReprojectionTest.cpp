// Resampling a grid into another coordinate system: the lattice of the
// result (its counts, begin row and column, extent), clipping to the
// converted extent, the refusals (counts tested before they are truncated,
// a forward conversion that fails), the no-data cells an inverse converter
// leaves, and a real pipeline against PROJ back-projecting the cell centres
// and sampling the source by hand.
#include "tests/projections/ProjPeer.h"
#include "tests/projections/ShippedDatabase.h"
#include "tests/topology/grids/GridTestSupport.h"

#include "projections/ReprojectionPoints.h"
#include "topology/grids/RegularNet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::CellOf;
using testing_support::Fill;
using testing_support::Lattice;
using testing_support::NoDataOf;

namespace {

using GridPtr = std::unique_ptr<RegularNet>;

// Moves every point by (dx, dy); an extent converts as its corners do.
// Points numbered in failing (from 0, in the order given) answer status.
class ShiftingConverter : public ReprojectionPoints {
public:
    ShiftingConverter(double dx, double dy) : dx_(dx), dy_(dy) {}
    using ReprojectionPoints::Convert;
    using ReprojectionPoints::ConvertExtent;
    int Convert(LocatorZ& p) override
    {
        const int call = calls++;
        p.x += dx_;
        p.y += dy_;
        return std::find(failing.begin(), failing.end(), call) != failing.end() || failAll ? status : ConversionSuccess;
    }
    int ConvertExtent(QXBox& box) override
    {
        box.left += dx_;
        box.right += dx_;
        box.bottom += dy_;
        box.top += dy_;
        return extentStatus;
    }
    std::vector<int> failing;
    bool failAll = false;
    int status = ConversionFailure;
    int extentStatus = ConversionSuccess;
    int calls = 0;

private:
    double dx_, dy_;
};

// A 10 x 10 grid of cells of size 1 with its extent on 0 .. 10, holding the
// plane 2x + 4y at the cell centres (whole numbers there), in cells of T.
template <class T = double>
GridPtr Plane(QVSystem::ObjectsEnum code = QVSystem::AttributeDouble)
{
    auto net = std::make_unique<RegularNet>(code);
    Lattice(*net, 10, 10);
    Fill<T>(*net, [](uint64_t r, uint64_t c) { return T(2.0 * (double(c) + 0.5) + 4.0 * (9.5 - double(r))); });
    return net;
}

GridPtr Clone(const RegularNet& net, double left, double bottom, double right, double top, double cell,
              ReprojectionPoints* forward, ReprojectionPoints* inverse, bool fixed)
{
    return GridPtr(net.ReprojectClone(nullptr, left, bottom, right, top, cell, forward, inverse, fixed));
}

} // namespace

// The lattice is centred on the rectangle, its outer ring of centres on the
// source's edges, sampled there; the clone keeps the source's record, ids,
// style, no-data value, z range and value range.
TEST(GridReprojection, IdentityGivesTheLatticeOfTheRectangle)
{
    GridPtr source = Plane();
    source->SetNoData(-7.0);
    source->putExtent(QXBox(0, 0, 10, 10, -4.0, 9.0));
    source->putExtentZMin(1.5);
    source->putExtentZMax(48.0);
    source->putID(77);
    source->putStyleIndex(3);
    ShiftingConverter identity(0.0, 0.0);
    GridPtr clone = Clone(*source, 0, 0, 10, 10, 1.0, &identity, &identity, false);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getType(), QVSystem::AttributeDouble);
    EXPECT_EQ(clone->getRowNo(), 11u);
    EXPECT_EQ(clone->getColumnNo(), 11u);
    EXPECT_EQ(clone->getBeginColumn(), 0.0);
    EXPECT_EQ(clone->getBeginRow(), 0.0);
    EXPECT_EQ(clone->getCellSizeColumn(), 1.0);
    EXPECT_EQ(clone->getCellSizeRow(), 1.0);
    const QXBox& box = clone->getExtent();
    EXPECT_EQ(box.left, -0.5);
    EXPECT_EQ(box.bottom, -0.5);
    EXPECT_EQ(box.right, 10.5);
    EXPECT_EQ(box.top, 10.5);
    EXPECT_EQ(box.zMin, -4.0);
    EXPECT_EQ(box.zMax, 9.0);
    EXPECT_EQ(clone->getExtentZMin(), 1.5);
    EXPECT_EQ(clone->getExtentZMax(), 48.0);
    EXPECT_EQ(clone->getID(), 77);
    EXPECT_EQ(clone->getStyleIndex(), 3);
    EXPECT_EQ(NoDataOf<double>(*clone), -7.0);
    // Every centre (x, y) = (c, 10 - r), the edges included, holds the plane
    // (a double grid extrapolates beyond the outermost centres).
    for (uint64_t r = 0; r < 11; ++r)
        for (uint64_t c = 0; c < 11; ++c)
            EXPECT_NEAR(CellOf<double>(*clone, r, c), 2.0 * double(c) + 4.0 * (10.0 - double(r)), 1e-12)
                << r << ", " << c;
    // Without an inverse converter the centres sample the source where
    // they lie; each centre was converted once.
    EXPECT_EQ(identity.calls, 121);
    GridPtr direct = Clone(*source, 0, 0, 10, 10, 1.0, &identity, nullptr, false);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(CellOf<double>(*direct, 3, 4), CellOf<double>(*clone, 3, 4));
    // A grid is resampled, never reprojected in place.
    EXPECT_EQ(source->ReprojectObject(&identity), ConversionRefused);
}

// Unless the cell size is fixed, the rectangle is clipped to the source's
// converted extent; with it fixed it stays, and what lies outside the
// source is no-data.
TEST(GridReprojection, ClippingToTheConvertedExtent)
{
    GridPtr source = Plane<float>(QVSystem::AttributeFloat);
    ShiftingConverter forward(1000.0, 2000.0), inverse(-1000.0, -2000.0);
    GridPtr clipped = Clone(*source, 900, 1900, 1020, 2005, 0.5, &forward, &inverse, false);
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(clipped->getColumnNo(), 21u); // 1000 .. 1010
    EXPECT_EQ(clipped->getRowNo(), 11u);    // 2000 .. 2005
    EXPECT_EQ(clipped->getBeginColumn(), 1000.0);
    EXPECT_EQ(clipped->getBeginRow(), 2000.0);
    EXPECT_EQ(CellOf<float>(*clipped, 8, 3), 7.0f); // (1001.5, 2001) from (1.5, 1)

    GridPtr fixed = Clone(*source, 990, 1990, 1020, 2020, 1.0, &forward, &inverse, true);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->getColumnNo(), 31u);
    EXPECT_EQ(fixed->getRowNo(), 31u);
    EXPECT_EQ(fixed->getBeginColumn(), 990.0);
    const float none = NoDataOf<float>(*fixed);
    EXPECT_EQ(CellOf<float>(*fixed, 30, 0), none);   // (990, 1990)
    EXPECT_EQ(CellOf<float>(*fixed, 15, 15), 30.0f); // (1005, 2005) from (5, 5)
    EXPECT_EQ(CellOf<float>(*fixed, 0, 30), none);   // (1020, 2020)
}

// A forward conversion of the extent that fails leaves nothing to clip
// against: null, unless the rectangle is taken as given. No forward
// converter: null.
TEST(GridReprojection, AFailedForwardExtentAnswersNull)
{
    GridPtr source = Plane();
    ShiftingConverter forward(0.0, 0.0), inverse(0.0, 0.0);
    forward.extentStatus = ConversionFailure;
    EXPECT_EQ(Clone(*source, 0, 0, 10, 10, 1.0, &forward, &inverse, false), nullptr);
    EXPECT_EQ(inverse.calls, 0);
    GridPtr fixed = Clone(*source, 0, 0, 10, 10, 1.0, &forward, &inverse, true);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->getColumnNo(), 11u);
    EXPECT_EQ(Clone(*source, 0, 0, 10, 10, 1.0, nullptr, &inverse, true), nullptr);
    EXPECT_EQ(Clone(*source, 0, 0, 10, 10, 1.0, nullptr, &inverse, false), nullptr);
    // A grid without storage.
    RegularNet bare(QVSystem::ObjectsEnum(0x40999));
    EXPECT_EQ(bare.ReprojectClone(nullptr, 0, 0, 10, 10, 1.0, &forward, &inverse, true), nullptr);
}

// The counts are trunc(extent / cellSize + 1), taken only when that lies in
// 3 .. 1500 columns and 3 .. 1200 rows: tested before truncating, so that
// NaN, infinite and huge quotients are refused.
TEST(GridReprojection, CountsAreTestedBeforeTheyAreTruncated)
{
    GridPtr source = Plane<unsigned char>(QVSystem::AttributeByte);
    ShiftingConverter identity(0.0, 0.0);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        double width, height, cell;
        uint64_t columns, rows; // 0: null
    };
    const Case cases[] = {
        {1499.9, 2.0, 1.0, 1500, 3}, // 1500.9 columns
        {1500.0, 2.0, 1.0, 0, 0},    // 1501.0
        {2.0, 1199.9, 1.0, 3, 1200}, // 1200.9 rows
        {2.0, 1200.0, 1.0, 0, 0},    // 1201.0
        {2.0, 2.0, 1.0, 3, 3},       // the smallest
        {1.5, 2.0, 1.0, 0, 0},       // 2.5 columns
        {2.0, 1.9, 1.0, 0, 0},       // 2.9 rows
        {-2.0, 2.0, 1.0, 0, 0},      // inverted
        {-2.0, -2.0, -1.0, 0, 0},    // inverted, with a negative cell size
        {2.0, 2.0, 0.0, 0, 0},       // infinite quotients
        {2.0, 2.0, nan, 0, 0},       //
        {nan, 2.0, 1.0, 0, 0},       //
        {2.0, inf, 1.0, 0, 0},       //
        {2.0, 2.0, inf, 0, 0},       // one cell
        {1e300, 2.0, 1e-300, 0, 0},  // far beyond any integer
        {3e9, 3e9, 1.0, 0, 0},       // beyond 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " by " << c.cell);
        GridPtr clone = Clone(*source, 5.0, 5.0, 5.0 + c.width, 5.0 + c.height, c.cell, &identity, nullptr, true);
        if (c.columns == 0) {
            EXPECT_EQ(clone, nullptr);
            continue;
        }
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->getColumnNo(), c.columns);
        EXPECT_EQ(clone->getRowNo(), c.rows);
        // The lattice is centred: the truncated part is shared by both sides.
        EXPECT_DOUBLE_EQ(clone->getBeginColumn() + double(c.columns - 1) / 2.0 * c.cell, 5.0 + c.width / 2.0);
    }
}

// Points the inverse converter does not convert (failure, and a clamped
// point, which is not the image of the centre) give no-data cells; the
// others sample the source.
TEST(GridReprojection, CentresThatDoNotConvertAreNoData)
{
    GridPtr source = Plane<short>(QVSystem::AttributeShInt);
    ShiftingConverter forward(0.0, 0.0);
    for (int status : {int(ConversionFailure), int(ConversionClamped)}) {
        SCOPED_TRACE(status);
        ShiftingConverter all(0.0, 0.0);
        all.failAll = true;
        all.status = status;
        GridPtr none = Clone(*source, 1, 1, 9, 9, 1.0, &forward, &all, false);
        ASSERT_NE(none, nullptr);
        for (uint64_t r = 0; r < 9; ++r)
            for (uint64_t c = 0; c < 9; ++c)
                ASSERT_EQ(CellOf<short>(*none, r, c), -32768);

        // The centres are converted from the bottom row up, each row from
        // the left: point 10 is the second cell of the second row from the
        // bottom.
        ShiftingConverter some(0.0, 0.0);
        some.failing = {0, 10};
        some.status = status;
        GridPtr partly = Clone(*source, 1, 1, 9, 9, 1.0, &forward, &some, false);
        ASSERT_NE(partly, nullptr);
        EXPECT_EQ(some.calls, 81);
        EXPECT_EQ(CellOf<short>(*partly, 8, 0), -32768);
        EXPECT_EQ(CellOf<short>(*partly, 7, 1), -32768);
        EXPECT_EQ(CellOf<short>(*partly, 8, 1), short(2 * 2 + 4 * 1));
        EXPECT_EQ(CellOf<short>(*partly, 0, 8), short(2 * 9 + 4 * 9));
    }
}

// The semantic types take the nearest cell, the colour type blends each
// channel: as the source's own point sampling does.
TEST(GridReprojection, EachCellTypeSamplesAsItsSourceDoes)
{
    ShiftingConverter forward(0.0, 0.0), inverse(0.3, -0.2);
    for (auto code : {QVSystem::SemanticByte, QVSystem::SemanticWord, QVSystem::ImageRGBA, QVSystem::AttributeSgChar,
                      QVSystem::ImageGrayScale}) {
        SCOPED_TRACE(code);
        RegularNet source(code);
        Lattice(source, 6, 7);
        for (uint64_t r = 0; r < 6; ++r)
            for (uint64_t c = 0; c < 7; ++c) {
                uint8_t value[8] = {};
                for (int b = 0; b < 8; ++b)
                    value[b] = uint8_t(r * 7 + c + 10 * b);
                source.Set(value, r, c);
            }
        GridPtr clone = Clone(source, 0, 0, 7, 6, 0.5, &forward, &inverse, false);
        ASSERT_NE(clone, nullptr);
        ASSERT_EQ(clone->getColumnNo(), 15u);
        ASSERT_EQ(clone->getRowNo(), 13u);
        for (uint64_t r = 0; r < 13; ++r)
            for (uint64_t c = 0; c < 15; ++c) {
                uint8_t want[8] = {}, got[8] = {};
                source.GetAttribute(want, 0.5 * double(c) + 0.3, 0.5 * double(12 - r) - 0.2);
                std::memcpy(got, clone->Get(r, c), source.getBytePerAttribute());
                ASSERT_EQ(std::memcmp(want, got, source.getBytePerAttribute()), 0) << r << ", " << c;
            }
    }
}

#ifdef STRAKON_HAVE_PROJ

namespace {

class RealGridReprojection : public shipped_database::ShippedDatabaseTest {};

// The source's point sample at (x, y), worked out from the lattice alone:
// bilinear, within the four cells' range for cells other than double, or
// the nearest cell (halves downwards); NaN for no-data.
double HandSample(const RegularNet& net, const std::vector<double>& cells, bool nearest, double x, double y)
{
    const QXBox& e = net.getExtent();
    const int64_t rows = int64_t(net.getRowNo()), columns = int64_t(net.getColumnNo());
    if (x < e.left || x > e.right || y < e.bottom || y > e.top)
        return std::nan("");
    const double fc = (x - net.getBeginColumn()) / net.getCellSizeColumn();
    const double fr = (y - net.getBeginRow()) / net.getCellSizeRow(); // from the bottom row
    auto at = [&](int64_t fromBottom, int64_t c) { return cells[size_t((rows - 1 - fromBottom) * columns + c)]; };
    if (nearest) {
        const int64_t c = int64_t(std::ceil(fc - 0.5)), b = int64_t(std::ceil(fr - 0.5));
        if (c < 0 || c >= columns || b < 0 || b >= rows)
            return std::nan("");
        return at(b, c);
    }
    const int64_t i = std::clamp<int64_t>(int64_t(fc), 0, columns - 2);
    const int64_t b = std::clamp<int64_t>(int64_t(fr), 0, rows - 2);
    const double f00 = at(b + 1, i), f10 = at(b + 1, i + 1), f01 = at(b, i), f11 = at(b, i + 1);
    const double s = fc - double(i), t = double(b + 1) - fr;
    const double v = f00 * (1 - s) * (1 - t) + f10 * s * (1 - t) + f01 * (1 - s) * t + f11 * s * t;
    return std::clamp(v, std::min({f00, f01, f10, f11}), std::max({f00, f01, f10, f11}));
}

} // namespace

// A grid of 0.01 degrees round 15 E 52 N in WGS 84 into UTM zone 33N with
// cells of 400 m: every cell holds the source sampled, by hand, where PROJ
// takes the cell's centre back to (the same Transverse Mercator series),
// bilinear for a float grid and the nearest cell for a semantic one.
TEST_F(RealGridReprojection, CellsAgreeWithProjBackProjectingTheirCentres)
{
    GeoCoorSys wgs = shipped_database::Geo(118);
    shipped_database::Projected utm = shipped_database::Pcs(33);
    ReprojectionPoints forward(&wgs, nullptr, &utm.geo, &utm.prj, ReprojectionPoints::DatumShift);
    ReprojectionPoints inverse(&utm.geo, &utm.prj, &wgs, nullptr, ReprojectionPoints::DatumShift);
    projection_test::Peer peer("+proj=pipeline +step +inv +proj=tmerc +approx +lon_0=15 +k_0=0.9996 +x_0=500000 "
                               "+ellps=WGS84 +step +proj=unitconvert +xy_in=rad +xy_out=deg");
    ASSERT_NE(peer.pj, nullptr);

    for (auto code : {QVSystem::AttributeFloat, QVSystem::SemanticWord}) {
        SCOPED_TRACE(code);
        const bool nearest = code == QVSystem::SemanticWord;
        RegularNet source(code);
        constexpr uint64_t rows = 120, columns = 180;
        Lattice(source, rows, columns, 14.1, 51.4, 0.01);
        std::vector<double> cells(rows * columns);
        for (uint64_t r = 0; r < rows; ++r)
            for (uint64_t c = 0; c < columns; ++c) {
                const double x = double(c) * 0.01, y = double(r) * 0.01;
                const double v = 1000.0 + 400.0 * std::sin(3.0 * x) * std::cos(5.0 * y) + 7.0 * double(c % 5);
                if (nearest) {
                    source.Set((unsigned short)(v), r, c);
                    cells[r * columns + c] = double((unsigned short)(v));
                } else {
                    source.Set(float(v), r, c);
                    cells[r * columns + c] = double(float(v));
                }
            }
        GridPtr clone = Clone(source, 0, 0, 1e7, 1e7, 400.0, &forward, &inverse, false);
        ASSERT_NE(clone, nullptr);
        // The clip: the converted extent of 1.8 x 1.2 degrees.
        EXPECT_GT(clone->getColumnNo(), 300u);
        EXPECT_LT(clone->getColumnNo(), 330u);
        EXPECT_GT(clone->getRowNo(), 330u);
        EXPECT_LT(clone->getRowNo(), 345u);

        int data = 0, none = 0;
        for (uint64_t r = 0; r < clone->getRowNo(); ++r)
            for (uint64_t c = 0; c < clone->getColumnNo(); ++c) {
                const double x = clone->getBeginColumn() + double(c) * 400.0;
                const double y = clone->getBeginRow() + double(clone->getRowNo() - 1 - r) * 400.0;
                const PJ_COORD back = proj_trans(peer.pj, PJ_FWD, proj_coord(x, y, 0, 0));
                const double want = HandSample(source, cells, nearest, back.xy.x, back.xy.y);
                double got = 0.0;
                bool held = false;
                if (nearest) {
                    unsigned short v = 0;
                    held = clone->GetAttribute(&v, r, c);
                    got = v;
                } else {
                    float v = 0.0f;
                    held = clone->GetAttribute(&v, r, c);
                    got = v;
                }
                if (std::isnan(want)) {
                    ++none;
                    EXPECT_FALSE(held) << r << ", " << c;
                } else {
                    ++data;
                    ASSERT_TRUE(held) << r << ", " << c;
                    EXPECT_NEAR(got, want, nearest ? 0.0 : 2e-4 * std::fabs(want)) << r << ", " << c;
                }
            }
        // The source is a rotated quadrilateral in the lattice: both kinds.
        EXPECT_GT(data, 80000);
        EXPECT_GT(none, 1000);
    }
}

#endif
