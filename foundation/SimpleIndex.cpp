#include "foundation/SimpleIndex.h"

#include "foundation/QVMath.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// QVMath::Round of v clamped to 0..count-1, with the clamping done before
// rounding so that values beyond the 32-bit range land on the far edge.
int32_t ClampedRound(double v, int32_t count)
{
    if (!(v >= 0.0))
        return 0; // also NaN
    if (v >= double(count))
        return count - 1;
    return std::clamp(QVMath::Round(v), 0, count - 1);
}

// The block index Add gives to a coordinate, in cell units from the origin.
int32_t FilingCell(double cells, int32_t count) { return ClampedRound(cells + 0.5, count); }

// The first and last index of the blocks to search along one axis: the
// blocks around the nearest one, one more than the distance needs, joined
// with every block Add gives to a coordinate within the distance (so a
// candidate is never missed where the two mappings differ).
struct Span {
    int32_t first;
    int32_t last;
};

Span SearchSpan(double cells, double distanceCells, int32_t count)
{
    // Bounded before truncating to an integer.
    const double margin = std::clamp(distanceCells, -double(count) - 1.0, double(count));
    const int32_t reach = int32_t(std::trunc(margin)) + 1;
    const int32_t centre = ClampedRound(cells, count);
    Span span{std::max(0, centre - reach), std::min(count - 1, centre + reach)};
    if (distanceCells >= 0.0) {
        // A hair of slack for the rounding of the subtraction and division.
        const double slack = 1e-9 * (1.0 + std::fabs(cells) + distanceCells);
        span.first = std::min(span.first, FilingCell(cells - distanceCells - slack, count));
        span.last = std::max(span.last, FilingCell(cells + distanceCells + slack, count));
    }
    return span;
}

} // namespace

SimpleIndex::~SimpleIndex() = default;

void SimpleIndex::DropGrid()
{
    columns_ = rows_ = 0;
    cellWidth_ = cellHeight_ = 0;
    blocks_.clear();
}

bool SimpleIndex::MakeGrid(int64_t columns, int64_t rows, double cellWidth, double cellHeight)
{
    // Block numbers are 32-bit: the grid must fit them.
    if (columns < 1 || rows < 1 || columns * rows > INT32_MAX) {
        DropGrid();
        return false;
    }
    columns_ = int32_t(columns);
    rows_ = int32_t(rows);
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    // A second Init starts over: the blocks of the first are dropped.
    blocks_.assign(size_t(columns * rows), {});
    return true;
}

bool SimpleIndex::Init(QXBox* extent, int allCount, int cellCount)
{
    if (!extent)
        return false;
    extent_ = *extent;
    const double width = extent_.right - extent_.left;
    const double height = extent_.top - extent_.bottom;
    if (!(width > 0.0 && height > 0.0 && std::isfinite(width) && std::isfinite(height)) || allCount <= 0 ||
        cellCount <= 0) {
        DropGrid();
        return false;
    }
    const int64_t side = QVMath::Round(std::sqrt(double(allCount) / double(cellCount)) + 0.5);
    return MakeGrid(side, side, width / double(side), height / double(side));
}

bool SimpleIndex::Init(QXBox* extent, double cell)
{
    if (!extent || !(cell > 0.0))
        return false;
    extent_ = *extent;
    const double width = extent_.right - extent_.left;
    const double height = extent_.top - extent_.bottom;
    if (!(width > 0.0 && height > 0.0 && std::isfinite(width) && std::isfinite(height))) {
        DropGrid();
        return false;
    }
    if (width / cell > 1000.0 || height / cell > 1000.0)
        cell = std::max(width / 1000.0, height / 1000.0);
    const int64_t columns = QVMath::Round(width / cell + 0.5);
    const int64_t rows = QVMath::Round(height / cell + 0.5);
    extent_.left = ((extent->right + extent->left) - double(columns) * cell) * 0.5;
    extent_.bottom = ((extent->top + extent->bottom) - double(rows) * cell) * 0.5;
    extent_.right = extent_.left + double(columns) * cell;
    extent_.top = extent_.bottom + double(rows) * cell;
    return MakeGrid(columns, rows, cell, cell);
}

void SimpleIndex::Add(uint64_t id, double x, double y)
{
    if (blocks_.empty())
        return;
    const int32_t row = FilingCell((y - extent_.bottom) / cellHeight_, rows_);
    const int32_t column = FilingCell((x - extent_.left) / cellWidth_, columns_);
    blocks_[size_t(row) * size_t(columns_) + size_t(column)].push_back(id);
}

int SimpleIndex::GetCountID(int block) const
{
    if (block < 0 || size_t(block) >= blocks_.size())
        return 0;
    return int(blocks_[size_t(block)].size());
}

uint64_t SimpleIndex::GetID(int block, int index) const
{
    if (block < 0 || size_t(block) >= blocks_.size() || index < 0 ||
        size_t(index) >= blocks_[size_t(block)].size())
        return UINT64_MAX;
    return blocks_[size_t(block)][size_t(index)];
}

void SimpleIndex::SearchBlocks(double x, double y, double distance, std::vector<int>*& blocks) const
{
    if (!blocks)
        blocks = new std::vector<int>();
    else
        blocks->clear();
    if (blocks_.empty() || std::isnan(distance))
        return;
    const Span rows = SearchSpan((y - extent_.bottom) / cellHeight_, distance / cellHeight_, rows_);
    const Span columns = SearchSpan((x - extent_.left) / cellWidth_, distance / cellWidth_, columns_);
    for (int32_t r = rows.first; r <= rows.last; ++r)
        for (int32_t c = columns.first; c <= columns.last; ++c)
            blocks->push_back(r * columns_ + c);
}

void SimpleIndex::ClearBlocks(std::vector<int>*& blocks)
{
    delete blocks;
    blocks = nullptr;
}

} // namespace Quorvane::Telvix::Core::Strakon
