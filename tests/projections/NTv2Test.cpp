// NTv2 grids: reading the layout, the sub-grid descent, the interpolation
// on edges and corners, the checks of outside bytes, the tables of system
// pairs; and PROJ's reading of a real grid against ours.
#include "tests/projections/NTv2Grid.h"

#include "platform/TextConvert.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjBase.h"
#include "projections/ProjectionPathUtils.h"
#include "projections/TransformNTV2.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#ifdef STRAKON_HAVE_PROJ
#include <proj.h>
#endif

#include <cmath>
#include <filesystem>
#include <functional>

using namespace Quorvane::Telvix::Core::Strakon;
using ntv2_test::Grid;
using ntv2_test::SubGrid;

namespace {

// A node's shifts as a function of row r and column k (from 0), bilinear
// in both, so that interpolation reproduces it exactly.
float LatShift(int r, int k) { return float(0.5 + 0.25 * r - 0.125 * k + 0.0625 * r * k); }
float LonShift(int r, int k) { return float(-1.0 + 0.5 * r + 0.75 * k - 0.25 * r * k); }

// A sub-grid from south to north and east to west in steps of `step`
// seconds, rows x columns nodes, its shifts the functions above plus `add`.
SubGrid Block(const std::string& name, const std::string& parent, double south, double east, double step, int rows,
              int columns, float add = 0.0f)
{
    SubGrid g{name, parent, south, south + step * (rows - 1), east, east + step * (columns - 1), step, step, {}, {}};
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k)
            g.nodes.push_back({LatShift(r, k) + add, LonShift(r, k) + add, 0.01f, 0.02f});
    return g;
}

CTransformNTV2 Read(const std::vector<uint8_t>& bytes, bool expected = true)
{
    CTransformNTV2 grid;
    EXPECT_EQ(grid.ReadGrid(bytes.data(), bytes.size()), expected);
    return grid;
}

void ExpectShifts(CTransformNTV2& grid, double lat, double lon, double dlat, double dlon, int positionCase)
{
    grid.fGrid(lat, lon);
    EXPECT_TRUE(grid.GetFound()) << lat << ", " << lon;
    EXPECT_EQ(grid.GetPositionCase(), positionCase) << lat << ", " << lon;
    EXPECT_NEAR(grid.GetLatitudeShift(), dlat, 1e-6) << lat << ", " << lon;
    EXPECT_NEAR(grid.GetLongitudeShift(), dlon, 1e-6) << lat << ", " << lon;
}

} // namespace

TEST(NTv2, ReadsTheHeaderAndTheSubGrids)
{
    Grid file;
    file.grids = {Block("CANADA", "NONE", 3600.0, 7200.0, 60.0, 3, 4)};
    CTransformNTV2 grid = Read(file.Bytes());
    EXPECT_EQ(grid.GetOverviewRecordCount(), 11);
    EXPECT_EQ(grid.GetSubGridRecordCount(), 11);
    EXPECT_EQ(grid.GetSubGridCount(), 1);
    EXPECT_EQ(grid.GetShiftUnits(), "SECONDS ");
    EXPECT_EQ(grid.GetVersion(), "NTv2.0  ");
    EXPECT_EQ(grid.GetDatumFrom(), "NAD27   ");
    EXPECT_EQ(grid.GetDatumTo(), "NAD83   ");
    EXPECT_EQ(grid.GetMajorFrom(), 6378206.4);
    EXPECT_EQ(grid.GetMinorTo(), 6356752.314);
    ASSERT_EQ(grid.GetSubGrids().size(), 1u);
    const CTransformNTV2::GridHdr& g = grid.GetSubGrids()[0];
    EXPECT_EQ(g.name, "CANADA");
    EXPECT_EQ(g.parentName, "NONE  ");
    EXPECT_EQ(g.nodeCount, 12);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.Columns(), 4);
    EXPECT_EQ(g.nodes[5].latitudeShift, LatShift(1, 1));
    EXPECT_FALSE(grid.GetFileError());

    // Both spellings of the datum keywords; anything else is refused.
    file.datumFrom = "SYSTEM_F";
    file.datumTo = "SYSTEM_T";
    Read(file.Bytes());
    file.datumTo = "DATUM_X ";
    Read(file.Bytes(), false);
    file.datumTo = "DATUM_T ";
    file.first = "NUM_ORE ";
    Read(file.Bytes(), false);
}

TEST(NTv2, InterpolatesInsideOnTheEdgesAndAtTheCorner)
{
    Grid file;
    const double south = 3600.0, east = 7200.0, step = 60.0;
    file.grids = {Block("A", "NONE", south, east, step, 3, 4)};
    CTransformNTV2 grid = Read(file.Bytes());
    auto expect = [&](double r, double k, int positionCase) {
        // Bilinear shifts between whole rows and columns.
        auto lat = [](double rr, double kk) { return 0.5 + 0.25 * rr - 0.125 * kk + 0.0625 * rr * kk; };
        auto lon = [](double rr, double kk) { return -1.0 + 0.5 * rr + 0.75 * kk - 0.25 * rr * kk; };
        ExpectShifts(grid, south + r * step, east + k * step, lat(r, k), lon(r, k), positionCase);
    };
    expect(1.0, 2.0, 1); // at a node: its very shifts
    expect(0.0, 0.0, 1); // the south-east corner
    expect(0.4, 1.7, 1); // inside
    expect(2.0, 1.3, 2); // on the north edge, along it
    expect(0.6, 3.0, 3); // on the west edge
    expect(2.0, 3.0, 4); // the north-west corner node
    // A hair below the north edge or east of the west edge counts as
    // inside, in the last cell: no node beyond the grid is read.
    expect(2.0 - 1e-14, 1.5, 1);
    expect(1.5, 3.0 - 1e-14, 1);
    expect(2.0 - 1e-14, 3.0 - 1e-14, 1);

    // Outside every sub-grid: zero shifts, not found.
    grid.fGrid(south - 1.0, east);
    EXPECT_FALSE(grid.GetFound());
    EXPECT_EQ(grid.GetLatitudeShift(), 0.0);
    EXPECT_EQ(grid.GetLongitudeShift(), 0.0);
}

TEST(NTv2, InterpolationBeforeAnyLookupStaysInsideTheNodes)
{
    // gridInt called on its own, before any fGrid set a position case: a
    // point on the north edge, the west edge and the corner is interpolated
    // from the nodes of the grid, never from beyond its last row or column.
    Grid file;
    const double south = 3600.0, east = 7200.0, step = 60.0;
    file.grids = {Block("A", "NONE", south, east, step, 3, 4)};
    const std::vector<uint8_t> bytes = file.Bytes();
    for (auto [r, k] : {std::pair{2.0, 1.5}, std::pair{0.5, 3.0}, std::pair{2.0, 3.0}}) {
        CTransformNTV2 grid = Read(bytes);
        ASSERT_EQ(grid.GetPositionCase(), 0);
        grid.gridInt(south + r * step, east + k * step, 0);
        EXPECT_NEAR(grid.GetLatitudeShift(), 0.5 + 0.25 * r - 0.125 * k + 0.0625 * r * k, 1e-6) << r << ", " << k;
        EXPECT_NEAR(grid.GetLongitudeShift(), -1.0 + 0.5 * r + 0.75 * k - 0.25 * r * k, 1e-6) << r << ", " << k;
    }
}

TEST(NTv2, ChildrenBeforeTheirParentsAndNoEndlessDescent)
{
    Grid file;
    file.grids = {Block("PARENT", "NONE", 0.0, 0.0, 300.0, 5, 5),
                  Block("CHILD", "PARENT", 300.0, 300.0, 30.0, 11, 11, 100.0f),
                  Block("OTHER", "NONE", 10000.0, 10000.0, 300.0, 2, 2)};
    CTransformNTV2 grid = Read(file.Bytes());
    grid.fGrid(450.0, 450.0); // inside the child
    EXPECT_NEAR(grid.GetLatitudeShift(), 100.0 + LatShift(5, 5), 1e-4);
    grid.fGrid(900.0, 900.0); // inside the parent, beside the child
    EXPECT_NEAR(grid.GetLatitudeShift(), 0.5 + 0.25 * 3 - 0.125 * 3 + 0.0625 * 9, 1e-6);

    // A sub-grid that names itself as parent, and two that name each other,
    // end the descent: no grid is chosen twice.
    Grid loops;
    loops.grids = {Block("TOP", "TOP", 0.0, 0.0, 60.0, 3, 3), Block("X", "Y", 0.0, 0.0, 60.0, 3, 3, 1.0f),
                   Block("Y", "X", 0.0, 0.0, 60.0, 3, 3, 2.0f)};
    CTransformNTV2 looping = Read(loops.Bytes());
    looping.fGrid(30.0, 30.0);
    EXPECT_TRUE(looping.GetFound());
    Grid same;
    same.grids = {Block("P", "NONE", 0.0, 0.0, 60.0, 3, 3), Block("P", "P", 0.0, 0.0, 60.0, 3, 3, 5.0f)};
    CTransformNTV2 named = Read(same.Bytes());
    named.fGrid(30.0, 30.0);
    EXPECT_TRUE(named.GetFound());

    // No sub-grids: nothing to look up.
    Grid none;
    CTransformNTV2 empty = Read(none.Bytes());
    EXPECT_EQ(empty.GetSubGridCount(), 0);
    empty.fGrid(0.0, 0.0);
    EXPECT_FALSE(empty.GetFound());
    EXPECT_EQ(empty.GetLatitudeShift(), 0.0);
}

TEST(NTv2, DamagedGridsAreRefused)
{
    Grid good;
    good.grids = {Block("A", "NONE", 0.0, 0.0, 60.0, 3, 4)};
    const std::vector<uint8_t> bytes = good.Bytes();
    Read(bytes);

    struct Damage {
        const char* what;
        std::function<void(Grid&)> change;
    };
    const Damage damages[] = {
        {"more nodes than rows x columns", [](Grid& g) { g.grids[0].countOverride = 13; }},
        {"fewer nodes", [](Grid& g) { g.grids[0].countOverride = 11; }},
        {"a node count beyond the bytes", [](Grid& g) { g.grids[0].countOverride = 0x7FFFFFFF; }},
        {"a negative node count", [](Grid& g) { g.grids[0].countOverride = -1; }},
        {"an increment of zero", [](Grid& g) { g.grids[0].latitudeIncrement = 0.0; }},
        {"a negative increment", [](Grid& g) { g.grids[0].longitudeIncrement = -60.0; }},
        {"north below south", [](Grid& g) { g.grids[0].north = -60.0; }},
        {"a limit that is no number", [](Grid& g) { g.grids[0].west = std::nan(""); }},
        {"limits a trillion steps apart", [](Grid& g) { g.grids[0].west = 1e300; }},
        {"a negative sub-grid count", [](Grid& g) { g.numFileOverride = -2; }},
    };
    for (const Damage& d : damages) {
        Grid g = good;
        d.change(g);
        CTransformNTV2 grid;
        std::vector<uint8_t> b = g.Bytes();
        EXPECT_FALSE(grid.ReadGrid(b.data(), b.size())) << d.what;
    }
    // Cut anywhere in the header or the nodes.
    for (size_t cut : {size_t(0), size_t(100), size_t(175), size_t(176 + 100), bytes.size() - 1}) {
        CTransformNTV2 grid;
        EXPECT_FALSE(grid.ReadGrid(bytes.data(), cut)) << cut;
    }
    // A count of sub-grids above those there: the file ends the grid.
    Grid more = good;
    more.numFileOverride = 1000000;
    CTransformNTV2 grid = Read(more.Bytes());
    EXPECT_EQ(grid.GetSubGridCount(), 1);
    // A record that is no sub-grid's ends it too.
    Grid trailing = good;
    trailing.numFileOverride = 2;
    trailing.trailer = "END     ";
    EXPECT_EQ(Read(trailing.Bytes()).GetSubGridCount(), 1);
}

TEST(NTv2, MinutesAndDegreesAreReadAsSeconds)
{
    Grid seconds;
    seconds.grids = {Block("A", "NONE", 3600.0, 7200.0, 60.0, 3, 4)};
    CTransformNTV2 reference = Read(seconds.Bytes());
    for (auto [units, factor] : {std::pair{"MINUTES ", 60.0}, std::pair{"DEGREES ", 3600.0}}) {
        Grid other = seconds;
        other.gsType = units;
        SubGrid& g = other.grids[0];
        for (double* v : {&g.south, &g.north, &g.east, &g.west, &g.latitudeIncrement, &g.longitudeIncrement})
            *v /= factor;
        for (auto& node : g.nodes)
            for (float& v : node)
                v = float(double(v) / factor);
        CTransformNTV2 grid = Read(other.Bytes());
        EXPECT_EQ(grid.GetShiftUnits(), units);
        for (auto [lat, lon] : {std::pair{3600.0, 7200.0}, std::pair{3700.0, 7300.5}, std::pair{3690.0, 7350.0}}) {
            reference.fGrid(lat, lon);
            grid.fGrid(lat, lon);
            EXPECT_NEAR(grid.GetLatitudeShift(), reference.GetLatitudeShift(), 1e-5) << units;
            EXPECT_NEAR(grid.GetLongitudeShift(), reference.GetLongitudeShift(), 1e-5) << units;
        }
    }
}

TEST(NTv2, ClonesAreIndependentAndFilesAreReadWhole)
{
    testing_support::TempDir dir;
    Grid file;
    file.grids = {Block("A", "NONE", 0.0, 0.0, 60.0, 3, 3)};
    std::vector<uint8_t> bytes = file.Bytes();
    testing_support::WriteBytes(dir.file("grid.tpc"), std::vector<unsigned char>(bytes.begin(), bytes.end()));
    CTransformNTV2 grid;
    ASSERT_TRUE(grid.ReadGridFile(dir.file("grid.tpc").c_str()));
    EXPECT_EQ(grid.GetFileName(), dir.file("grid.tpc"));
    std::unique_ptr<CTransformNTV2> copy(grid.Clone());
    grid.fGrid(30.0, 30.0);
    copy->fGrid(60.0, 60.0);
    EXPECT_NE(grid.GetLatitudeShift(), copy->GetLatitudeShift());
    grid.freeGrid();
    EXPECT_EQ(grid.GetSubGridCount(), 0);
    EXPECT_EQ(copy->GetSubGridCount(), 1);
    copy->fGrid(30.0, 30.0);
    EXPECT_TRUE(copy->GetFound());

    CTransformNTV2 missing;
    EXPECT_FALSE(missing.ReadGridFile(dir.file("missing.tpc").c_str()));
    EXPECT_TRUE(missing.GetFileError());
    CTransformNTV2 folder;
    EXPECT_FALSE(folder.ReadGridFile(dir.path().c_str()));
    std::string longName(300, 'x'); // a name of any length is kept whole
    EXPECT_FALSE(missing.ReadGridFile(longName.c_str()));
    EXPECT_EQ(missing.GetFileName(), longName);

    TransformationTable table(1, 2);
    EXPECT_FALSE(table.Init(dir.file("missing.tpc").c_str()));
    EXPECT_EQ(table.getTransformation(), nullptr);
    EXPECT_TRUE(table.Init(dir.file("grid.tpc").c_str()));
    EXPECT_NE(table.getTransformation(), nullptr);
    EXPECT_EQ(table.getFirstProjectionCode(), 1);
    EXPECT_EQ(table.getSecondProjectionCode(), 2);
}

TEST(NTv2, TheContainerPairsTheGridsOfTheDataFolder)
{
    testing_support::TempDir data;
    Grid usa, canada;
    usa.grids = {Block("USA", "NONE", 0.0, 0.0, 60.0, 3, 3)};
    canada.grids = {Block("CAN", "NONE", 0.0, 0.0, 60.0, 3, 3, 1.0f)};
    auto write = [&data](const std::string& name, const Grid& g) {
        std::vector<uint8_t> b = g.Bytes();
        testing_support::WriteBytes(data.file(name), std::vector<unsigned char>(b.begin(), b.end()));
    };
    ProjectionPathUtils::SetPathForTests(CStringW(data.wpath()));
    {
        TransformationsContainer none;
        EXPECT_TRUE(none.GetTables().empty());
    }
    write("27USA_83.tpc", usa);
    GeoCoorSys nad27, nad83, wgs84, canadian;
    nad27.putTelvixCode(66);
    nad83.putTelvixCode(76);
    wgs84.putTelvixCode(118);
    canadian.putTelvixCode(69);
    {
        TransformationsContainer container;
        ASSERT_EQ(container.GetTables().size(), 2u);
        EXPECT_EQ(container.GetTables()[0]->getFirstProjectionCode(), 66);
        EXPECT_EQ(container.GetTables()[0]->getSecondProjectionCode(), 76);
        EXPECT_EQ(container.GetTables()[1]->getSecondProjectionCode(), 118);
        bool forward = true;
        CTransformNTV2* grid = nullptr;
        EXPECT_FALSE(container.HasTransformation(&nad83, &canadian, forward, grid));
        EXPECT_EQ(grid, nullptr); // untouched
        EXPECT_TRUE(container.HasTransformation(&wgs84, &nad27, forward, grid));
        EXPECT_FALSE(forward);
        EXPECT_EQ(grid, container.GetTables()[1]->getTransformation());
    }
    write("27Canada_83.tpc", canada);
    TransformationsContainer container;
    ASSERT_EQ(container.GetTables().size(), 4u);
    bool forward = true;
    CTransformNTV2* grid = nullptr;
    EXPECT_TRUE(container.HasTransformation(&nad83, &canadian, forward, grid));
    EXPECT_FALSE(forward);
    EXPECT_EQ(grid, container.GetTables()[0]->getTransformation());
    EXPECT_EQ(grid->GetSubGrids()[0].name, "CAN   "); // six characters count
    EXPECT_TRUE(container.HasTransformation(&canadian, &wgs84, forward, grid));
    EXPECT_TRUE(forward);
    // Each table reads the file into a grid of its own.
    EXPECT_NE(container.GetTables()[0]->getTransformation(), container.GetTables()[1]->getTransformation());
    EXPECT_FALSE(container.HasTransformation(nullptr, &wgs84, forward, grid));
    ProjectionPathUtils::ResetForTests();
}

#ifdef STRAKON_HAVE_PROJ
// A real NTv2 file, as PROJ's data package ships it ("SYSTEM_F" keywords,
// sub-grids, seconds), shifts points as PROJ shifts them.
TEST(NTv2, AgreesWithProjOnARealGrid)
{
    const char* path = "/usr/share/proj/BETA2007.gsb";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " is not installed";
    CTransformNTV2 grid;
    ASSERT_TRUE(grid.ReadGridFile(path));
    EXPECT_EQ(grid.GetDatumFrom().substr(0, 4), "DHDN");
    PJ_CONTEXT* ctx = proj_context_create();
    proj_log_level(ctx, PJ_LOG_NONE);
    PJ* shift = proj_create(ctx, (std::string("+proj=hgridshift +grids=") + path).c_str());
    ASSERT_NE(shift, nullptr);
    int compared = 0;
    for (double lat = 47.4; lat < 55.0; lat += 0.73)
        for (double lon = 6.1; lon < 15.0; lon += 0.61) {
            grid.fGrid(lat * 3600.0, -lon * 3600.0);
            if (!grid.GetFound())
                continue;
            PJ_COORD c = proj_trans(shift, PJ_FWD, proj_coord(proj_torad(lon), proj_torad(lat), 0, 0));
            if (c.lp.lam == HUGE_VAL)
                continue;
            const double ourLat = lat + grid.GetLatitudeShift() / 3600.0;
            const double ourLon = lon - grid.GetLongitudeShift() / 3600.0;
            EXPECT_NEAR(ourLat, proj_todeg(c.lp.phi), 1e-9) << lat << ", " << lon;
            EXPECT_NEAR(ourLon, proj_todeg(c.lp.lam), 1e-9) << lat << ", " << lon;
            ++compared;
        }
    EXPECT_GT(compared, 50);
    proj_destroy(shift);
    proj_context_destroy(ctx);
}
#endif
