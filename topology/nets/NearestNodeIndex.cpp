#include "topology/nets/NearestNodeIndex.h"

#include "foundation/QVMath.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// At most this many cells per filed node, and per side.
constexpr double kCellsPerNode = 1.0;
constexpr double kMaxSide = double(1 << 16);

} // namespace

void NearestNodeIndex::Drop()
{
    entries_.clear();
    entries_.shrink_to_fit();
    cellStart_.clear();
    cellStart_.shrink_to_fit();
    columns_ = rows_ = 0;
    built_ = false;
}

int32_t NearestNodeIndex::Cell(double fraction, int32_t count)
{
    // Compared before converting, so that no value outside the grid (or one
    // too large for an integer) is converted.
    if (!(fraction >= 1.0))
        return 0;
    if (fraction >= double(count))
        return count - 1;
    return int32_t(fraction);
}

void NearestNodeIndex::Build(const std::vector<const LocatorZ*>& locations, uint64_t edits)
{
    Drop();
    std::vector<Entry> filed;
    filed.reserve(locations.size());
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    for (size_t i = 0; i < locations.size(); ++i) {
        const LocatorZ* at = locations[i];
        if (!at || !std::isfinite(at->x) || !std::isfinite(at->y))
            continue;
        if (filed.empty()) {
            minX = maxX = at->x;
            minY = maxY = at->y;
        } else {
            minX = std::min(minX, at->x), maxX = std::max(maxX, at->x);
            minY = std::min(minY, at->y), maxY = std::max(maxY, at->y);
        }
        filed.push_back(Entry{at->x, at->y, int32_t(i)});
    }

    // Square cells of about kCellsPerNode per node (the area taken as the
    // product of square roots, so that neither tiny nor huge spans underflow
    // or overflow), no finer than the coordinates' own resolution lets the
    // slack of a whole cell cover; one cell when the extent is a point or
    // too wide to measure.
    const double spanX = maxX - minX, spanY = maxY - minY;
    const double magnitude = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)});
    const double count = double(std::max<size_t>(filed.size(), 1)) * kCellsPerNode;
    double cell =
        spanX > 0.0 && spanY > 0.0 ? std::sqrt(spanX) * std::sqrt(spanY / count) : std::max(spanX, spanY) / count;
    cell = std::max({cell, spanX / kMaxSide, spanY / kMaxSide, magnitude * 0x1p-40});
    originX_ = minX;
    originY_ = minY;
    cell_ = 1.0;
    columns_ = rows_ = 1;
    if (std::isfinite(spanX) && std::isfinite(spanY) && std::isfinite(cell) && cell > 0.0) {
        // Never many more cells than nodes, whatever rounding did above.
        for (;;) {
            const double columns = std::floor(spanX / cell) + 1.0, rows = std::floor(spanY / cell) + 1.0;
            if (columns * rows <= 4.0 * count + 64.0 || !std::isfinite(cell * 2.0)) {
                cell_ = cell;
                columns_ = int32_t(std::min(columns, kMaxSide));
                rows_ = int32_t(std::min(rows, kMaxSide));
                break;
            }
            cell *= 2.0;
        }
    }

    // Counting sort by cell keeps the positions ascending within a cell.
    const size_t cells = size_t(columns_) * size_t(rows_);
    std::vector<uint32_t> cellOf(filed.size());
    cellStart_.assign(cells + 1, 0);
    for (size_t i = 0; i < filed.size(); ++i) {
        const int32_t cx = columns_ == 1 ? 0 : Cell((filed[i].x - originX_) / cell_, columns_);
        const int32_t cy = rows_ == 1 ? 0 : Cell((filed[i].y - originY_) / cell_, rows_);
        cellOf[i] = uint32_t(cy) * uint32_t(columns_) + uint32_t(cx);
        ++cellStart_[cellOf[i] + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        cellStart_[c + 1] += cellStart_[c];
    entries_.resize(filed.size());
    std::vector<uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < filed.size(); ++i)
        entries_[next[cellOf[i]]++] = filed[i];
    edits_ = edits;
    built_ = true;
}

int32_t NearestNodeIndex::Nearest(const Locator& p, double limit, double& best) const
{
    int32_t found = -1;
    best = limit;
    if (!built_ || entries_.empty() || !std::isfinite(p.x) || !std::isfinite(p.y))
        return found;
    const int32_t qx = columns_ == 1 ? 0 : Cell((p.x - originX_) / cell_, columns_);
    const int32_t qy = rows_ == 1 ? 0 : Cell((p.y - originY_) / cell_, rows_);
    auto visit = [&](int32_t cx, int32_t cy) {
        const size_t c = size_t(cy) * size_t(columns_) + size_t(cx);
        for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
            const Entry& e = entries_[k];
            // The scan's arithmetic: node first, then the query point.
            const double d = QVMath::Distance2DSqr(e.x, e.y, p.x, p.y);
            if (d < best || (d == best && found >= 0 && e.position < found)) {
                best = d;
                found = e.position;
            }
        }
    };
    const int32_t reach = std::max({qx, columns_ - 1 - qx, qy, rows_ - 1 - qy});
    for (int32_t ring = 0; ring <= reach; ++ring) {
        // A node in this ring or beyond lies nearly ring - 1 cells away from
        // the query (the query and the node anywhere in their cells, up to
        // rounding); one cell less, a whole cell of slack, bounds it from
        // below for certain: stop once that passes what a node must beat.
        // The bound must be a normal number for its rounding to be small
        // beside the slack (coordinates near the underflow search on).
        if (ring >= 3) {
            const double bound = double(ring - 2) * cell_;
            if (bound * bound > best && bound * bound >= 0x1p-1000)
                break;
        }
        const int32_t left = qx - ring, right = qx + ring, bottom = qy - ring, top = qy + ring;
        for (int32_t cx = std::max(left, 0); cx <= std::min(right, columns_ - 1); ++cx) {
            if (bottom >= 0)
                visit(cx, bottom);
            if (top < rows_ && top != bottom)
                visit(cx, top);
        }
        for (int32_t cy = std::max(bottom + 1, 0); cy <= std::min(top - 1, rows_ - 1); ++cy) {
            if (left >= 0)
                visit(left, cy);
            if (right < columns_ && right != left)
                visit(right, cy);
        }
    }
    return found;
}

} // namespace Quorvane::Telvix::Core::Strakon
