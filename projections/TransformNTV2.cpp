// NTv2 grids: the sub-grid descent and the interpolation, the tables of
// system pairs and their container. Grid files are read in
// TransformNTV2Reader.cpp.
#include "projections/TransformNTV2.h"

#include "platform/FileSystem.h"
#include "platform/TextConvert.h"
#include "projections/GeoCoorSys.h"
#include "projections/ProjectionPathUtils.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// Steps of an increment from one limit to the other, as the node layout
// counts them: a hair (1e-12 of a step) below a whole step counts as one.
int32_t Steps(double from, double to, double increment) { return int32_t(std::floor((to - from) / increment + 1e-12)); }

} // namespace

int32_t CTransformNTV2::GridHdr::Rows() const { return Steps(south, north, latitudeIncrement) + 1; }
int32_t CTransformNTV2::GridHdr::Columns() const { return Steps(east, west, longitudeIncrement) + 1; }

CTransformNTV2::CTransformNTV2() = default;

void CTransformNTV2::freeGrid()
{
    grids_.clear();
    grids_.shrink_to_fit();
    subGridCount_ = 0;
}

void CTransformNTV2::fGrid(double lat, double lon)
{
    found_ = false;
    latitudeShift_ = 0.0;
    longitudeShift_ = 0.0;
    // No sub-grids, no lookup.
    if (grids_.empty())
        return;
    // Down the tree from the top level (the first sub-grid's parent name),
    // each level choosing the first sub-grid of the lowest position case
    // that holds the point. A grid once chosen is never chosen again, so a
    // sub-grid that names itself or its parent as parent cannot loop.
    std::string_view parent = grids_.front().parentName;
    // The marks live in the object, so that a lookup allocates nothing
    // once the first one has sized them.
    std::vector<char>& chosen = chosen_;
    chosen.assign(grids_.size(), 0);
    int selected = -1;
    int selectedCase = 0;
    for (size_t depth = 0; depth < grids_.size(); ++depth) {
        int best = -1, bestCase = 5;
        for (size_t i = 0; i < grids_.size(); ++i) {
            const GridHdr& g = grids_[i];
            if (chosen[i] || g.parentName != parent)
                continue;
            if (!(g.south <= lat && lat <= g.north && g.east <= lon && lon <= g.west))
                continue;
            bool north = lat == g.north, west = lon == g.west;
            int position = north ? (west ? 4 : 2) : (west ? 3 : 1);
            if (position < bestCase) {
                best = int(i);
                bestCase = position;
            }
        }
        if (best < 0)
            break;
        chosen[size_t(best)] = 1;
        selected = best;
        selectedCase = bestCase;
        parent = grids_[size_t(best)].name;
    }
    if (selected < 0)
        return;
    found_ = true;
    positionCase_ = selectedCase;
    gridInt(lat, lon, selected);
}

void CTransformNTV2::gridInt(double lat, double lon, int filen)
{
    if (filen < 0 || size_t(filen) >= grids_.size())
        return;
    const GridHdr& g = grids_[size_t(filen)];
    const int32_t rows = g.Rows(), columns = g.Columns();
    // A case other than the edge and corner cases (none before the first
    // lookup) is case 1: the clamps below then keep all four nodes inside.
    const int c = positionCase_ >= 2 && positionCase_ <= 4 ? positionCase_ : 1;
    // Row and column of the node south-east of the point, counted from 1. A
    // point within a hair of the north or west edge that still counts as
    // inside takes the last cell, so that the nodes north and west of it
    // are in the grid.
    int32_t r = Steps(g.south, lat, g.latitudeIncrement) + 1;
    int32_t k = Steps(g.east, lon, g.longitudeIncrement) + 1;
    const bool usesNorth = c == 1 || c == 3, usesWest = c == 1 || c == 2;
    r = std::clamp(r, 1, std::max(1, usesNorth ? rows - 1 : rows));
    k = std::clamp(k, 1, std::max(1, usesWest ? columns - 1 : columns));
    size_t a = size_t(r - 1) * size_t(columns) + size_t(k - 1);
    size_t b = a + 1, cc = a + size_t(columns), d = b + size_t(columns);
    switch (c) {
    case 2:
        cc = a;
        d = b;
        break;
    case 3:
        b = a;
        d = cc;
        break;
    case 4: b = cc = d = a; break;
    default: break;
    }
    // A grid with a single row or column has no node beyond it: such a
    // point lies on that row or column.
    if (rows == 1)
        cc = a, d = b;
    if (columns == 1)
        b = a, d = cc;
    const double y = (lat - (g.south + double(r - 1) * g.latitudeIncrement)) / g.latitudeIncrement;
    const double x = (lon - (g.east + double(k - 1) * g.longitudeIncrement)) / g.longitudeIncrement;
    auto interpolate = [&](float lat_lon_values::*shift) {
        double va = g.nodes[a].*shift, vb = g.nodes[b].*shift, vc = g.nodes[cc].*shift, vd = g.nodes[d].*shift;
        return va + (vc - va) * y + (vb - va) * x + (va - vb - vc + vd) * x * y;
    };
    latitudeShift_ = interpolate(&lat_lon_values::latitudeShift);
    longitudeShift_ = interpolate(&lat_lon_values::longitudeShift);
}

// ---- Tables and the container ---------------------------------------------

TransformationTable::TransformationTable(int firstSystemCode, int secondSystemCode)
    : first_(firstSystemCode), second_(secondSystemCode)
{
}

bool TransformationTable::Init(const char* fileName)
{
    auto grid = std::make_unique<CTransformNTV2>();
    if (!grid->ReadGridFile(fileName)) {
        grid_.reset();
        return false;
    }
    grid_ = std::move(grid);
    return true;
}

TransformationsContainer::TransformationsContainer() { InitializeTransformations(); }

void TransformationsContainer::InitializeTransformations()
{
    struct File {
        const char* name;
        int from;
    };
    // Both tables of a file read it into grids of their own.
    constexpr File kFiles[] = {{"27Canada_83.tpc", 69}, {"27USA_83.tpc", 66}};
    const std::string folder = platform::WideToUtf8(ProjectionPathUtils::Path().view());
    for (const File& file : kFiles) {
        std::string path = platform::JoinPath(folder, file.name);
        auto toNad83 = std::make_unique<TransformationTable>(file.from, 76);
        auto toWgs84 = std::make_unique<TransformationTable>(file.from, 118);
        if (toNad83->Init(path.c_str()) && toWgs84->Init(path.c_str())) {
            tables_.push_back(std::move(toNad83));
            tables_.push_back(std::move(toWgs84));
        }
    }
}

bool TransformationsContainer::HasTransformation(GeoCoorSys* coorSys1, GeoCoorSys* coorSys2,
                                                 bool& transformationForward, CTransformNTV2*& transformation)
{
    if (!coorSys1 || !coorSys2)
        return false;
    const int code1 = coorSys1->getTelvixCode(), code2 = coorSys2->getTelvixCode();
    for (bool forward : {true, false})
        for (const auto& table : tables_) {
            int first = forward ? code1 : code2, second = forward ? code2 : code1;
            if (table->getFirstProjectionCode() == first && table->getSecondProjectionCode() == second) {
                transformationForward = forward;
                transformation = table->getTransformation();
                return true;
            }
        }
    return false;
}

} // namespace Quorvane::Telvix::Core::Strakon
