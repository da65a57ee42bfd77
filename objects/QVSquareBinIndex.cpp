#include "objects/QVSquareBinIndex.h"

#include "foundation/QVMath.h"
#include "objects/ObjectBases.h"
#include "objects/QVObjectCollection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace Quorvane::Telvix::Core::Strakon {

// A run of entries of one bin, followed in memory by room for capacity
// entries. The blocks of a bin form a chain in placement order; the first
// one knows the last, where the next entry goes.
struct QVSquareBinIndex::Block {
    Block* next = nullptr;
    Block* last = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;

    QXPointIndex* Entries() { return reinterpret_cast<QXPointIndex*>(this + 1); }
    static size_t Bytes(uint32_t capacity) { return sizeof(Block) + size_t(capacity) * sizeof(QXPointIndex); }
};

namespace {

static_assert(alignof(QXPointIndex) <= alignof(std::max_align_t));

// Query bin coordinates beyond this many bins from the grid are held at it:
// far enough that every ring from there to the grid is empty, near enough
// that ring arithmetic cannot overflow.
constexpr double kFarBins = 1099511627776.0; // 2^40

// Units in the last place of the largest coordinate by which the distance
// from a query point to its bin's border is shortened before the rings are
// counted: more than the rounding of the border and of the bins of query
// and entries add up to.
constexpr double kRoundingUnits = 32.0;

bool Finite(const Box2D& box)
{
    return std::isfinite(box.left) && std::isfinite(box.right) && std::isfinite(box.bottom) &&
           std::isfinite(box.top) && box.left <= box.right && box.bottom <= box.top &&
           std::isfinite(box.right - box.left) && std::isfinite(box.top - box.bottom);
}

// The distance from v to the nearer border of the bin [low, low + size):
// the lower border only when it is strictly closer.
double BorderDistance(double v, double low, double size)
{
    const double below = v - low, above = low + size - v;
    return below < above ? below : above;
}

} // namespace

QVSquareBinIndex::QVSquareBinIndex() = default;

QVSquareBinIndex::~QVSquareBinIndex() { Clear(); }

void QVSquareBinIndex::Clear()
{
    delete[] bins;
    bins = nullptr;
    storage.clear();
    binColumns = 0;
    binRows = 0;
}

QVSquareBinIndex::Block* QVSquareBinIndex::NewBlock(uint32_t capacity)
{
    storage.emplace_back(new unsigned char[Block::Bytes(capacity)]);
    Block* block = new (storage.back().get()) Block();
    block->capacity = capacity;
    block->last = block;
    return block;
}

void QVSquareBinIndex::MakeGrid(const QXBox& box, double radius)
{
    if (!Finite(box))
        return;
    const double width = box.right - box.left, height = box.top - box.bottom;
    double size = radius >= 0 ? radius : (width + height) / 200;
    if (!(size > 0))
        size = (width + height) / 200; // a zero radius
    if (!(size > 0))
        size = 1.0; // a zero-size extent
    if (!std::isfinite(size))
        size = std::max({width, height, 1.0});

    const auto countFor = [&](double s) { return (std::floor(width / s) + 1) * (std::floor(height / s) + 1); };
    const double most = double(MaxBins);
    if (!(countFor(size) <= most)) {
        // The side at which (width / s + 1) (height / s + 1) = most, solved
        // in units of the longer side so that nothing overflows; then
        // nudged up while truncation or rounding still leaves too many.
        const double unit = std::max(width, height);
        const double w = width / unit, h = height / unit;
        const double t = ((w + h) + std::sqrt((w + h) * (w + h) + 4 * (most - 1) * w * h)) / (2 * (most - 1));
        size = std::max(size, t * unit);
        while (!(countFor(size) <= most))
            size *= 1.0 + 1.0 / 1024;
    }

    extent = box;
    binSize = size;
    binColumns = int32_t(std::floor(width / size)) + 1;
    binRows = int32_t(std::floor(height / size)) + 1;
    bins = new Block*[size_t(binColumns) * size_t(binRows)]();
}

bool QVSquareBinIndex::BinOf(double x, double y, int64_t& position) const
{
    const double column = std::floor((x - extent.left) / binSize);
    const double row = std::floor((y - extent.bottom) / binSize);
    if (!(column >= 0 && column < binColumns && row >= 0 && row < binRows))
        return false;
    position = int64_t(row) * binColumns + int64_t(column);
    return true;
}

void QVSquareBinIndex::RebuildIndex(const QVObjectCollection* col, double radius)
{
    Clear();
    extent = QXBox();
    binSize = 0.0;
    if (!col)
        return;

    // The entries: every point object's location with its address.
    std::vector<QXPointIndex> entries;
    QXBox pointsExtent;
    for (int32_t i = 0, n = col->GetCount(); i < n; ++i) {
        const auto* point = dynamic_cast<const ObjectPoint*>(col->GetObject(i));
        if (!point)
            continue;
        const Locator* at = point->GetLocator();
        if (!std::isfinite(at->x) || !std::isfinite(at->y))
            continue;
        double minZ = 0.0, maxZ = 0.0;
        point->GetObjectExtentZ(minZ, maxZ);
        QXPointIndex entry;
        entry.id = *point->GetID();
        entry.point = LocatorZ(at->x, at->y, minZ);
        entries.push_back(entry);
        pointsExtent.Expand(at->x, at->y, 0.0);
    }

    QXBox box;
    if (!col->GetExtent(&box) || !Finite(box))
        box = pointsExtent;
    MakeGrid(box, radius);
    if (!bins)
        return;

    // One block per bin, laid out in bin order in one allocation, each
    // sized to its entries; the entries then go in in collection order.
    std::vector<int32_t> positions(entries.size(), -1);
    std::vector<uint32_t> counts(size_t(binColumns) * size_t(binRows), 0);
    size_t bytes = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        int64_t position = 0;
        if (!BinOf(entries[i].point.x, entries[i].point.y, position))
            continue;
        positions[i] = int32_t(position);
        if (counts[size_t(position)]++ == 0)
            bytes += sizeof(Block);
        bytes += sizeof(QXPointIndex);
    }
    if (bytes == 0)
        return;
    storage.emplace_back(new unsigned char[bytes]);
    unsigned char* at = storage.back().get();
    for (size_t position = 0; position < counts.size(); ++position) {
        if (counts[position] == 0)
            continue;
        Block* block = new (at) Block();
        block->capacity = counts[position];
        block->last = block;
        bins[position] = block;
        at += Block::Bytes(block->capacity);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (positions[i] < 0)
            continue;
        Block* block = bins[positions[i]];
        new (block->Entries() + block->count++) QXPointIndex(entries[i]);
    }
}

void QVSquareBinIndex::addIDtoBin(const QXPointIndex* index)
{
    int64_t position = 0;
    if (!index || !bins || !BinOf(index->point.x, index->point.y, position))
        return;
    Block*& head = bins[position];
    if (!head)
        head = NewBlock(4);
    Block* last = head->last;
    if (last->count == last->capacity) {
        Block* grown = NewBlock(std::min<uint32_t>(last->capacity * 2, 4096));
        last->next = grown;
        head->last = grown;
        last = grown;
    }
    new (last->Entries() + last->count++) QXPointIndex(*index);
}

// The state of one search: the query, the mode's tests, and the result.
struct QVSquareBinIndex::Search {
    double x, y;
    int mode;
    double r2;
    size_t limit;
    bool limited; // a positive limit (the nearest modes take nothing otherwise)
    double maxD2 = 0.0;
    bool sorted = false;
    std::vector<QXPointIndex*>* result;

    void Visit(QXPointIndex& entry)
    {
        const double d2 = QVMath::Distance2DSqr(x, y, entry.point.x, entry.point.y);
        if (mode == SearchRadius) {
            if (d2 < r2) {
                entry.distance = std::sqrt(d2);
                result->push_back(&entry);
            }
            return;
        }
        if (mode == SearchNearestInRadius && !(d2 < r2))
            return;
        if (!limited || !(result->size() < limit || d2 < maxD2))
            return;
        entry.distance = std::sqrt(d2);
        result->push_back(&entry);
        maxD2 = std::max(maxD2, d2);
        if (result->size() > limit) {
            // Sorted by distance, nearest first, and the farthest dropped.
            // Once sorted, only the new last entry is out of place.
            const auto byDistance = [](const QXPointIndex* a, const QXPointIndex* b) {
                return a->distance < b->distance;
            };
            if (!sorted) {
                std::stable_sort(result->begin(), result->end(), byDistance);
                sorted = true;
            } else {
                auto place = std::upper_bound(result->begin(), result->end() - 1, result->back(), byDistance);
                std::rotate(place, result->end() - 1, result->end());
            }
            result->pop_back();
        }
    }
};

std::vector<QXPointIndex*>* QVSquareBinIndex::SearchNeighbours(double x, double y, int searchMode, double radius,
                                                               int limitCount, bool)
{
    if (!bins)
        return nullptr;
    auto* result = new std::vector<QXPointIndex*>();
    if (searchMode < SearchNearest || searchMode > SearchNearestInRadius || !std::isfinite(x) || !std::isfinite(y))
        return result;
    if (searchMode != SearchNearest && !(radius >= 0))
        return result;
    // Room for a typical answer, saving the first few regrowths.
    result->reserve(16);

    // The query's bin, as doubles: far points are held at kFarBins before
    // anything becomes an integer.
    const double column = std::floor((x - extent.left) / binSize);
    const double row = std::floor((y - extent.bottom) / binSize);
    double d0 = 0.0;
    if (std::isfinite(column) && std::isfinite(row)) {
        d0 = std::min(BorderDistance(x, extent.left + column * binSize, binSize),
                      BorderDistance(y, extent.bottom + row * binSize, binSize));
        if (!std::isfinite(d0) || d0 < 0)
            d0 = 0.0;
        // The border, and the bins that query and entries fall into, are
        // rounded by a few units in the last place of the coordinates: an
        // entry just within the radius may lie in the next ring out. d0 is
        // shortened by a bound on those errors (below 0 when the query lies
        // on a border) so that its ring is searched.
        const double scale = std::max({std::fabs(x), std::fabs(y), std::fabs(extent.left), std::fabs(extent.right),
                                       std::fabs(extent.bottom), std::fabs(extent.top), binSize});
        d0 -= kRoundingUnits * std::numeric_limits<double>::epsilon() * scale;
    }
    const int64_t columns = binColumns, rows = binRows;
    const int64_t c = int64_t(std::clamp(std::isnan(column) ? 0.0 : column, -kFarBins, kFarBins));
    const int64_t r = int64_t(std::clamp(std::isnan(row) ? 0.0 : row, -kFarBins, kFarBins));

    // Rings run from the first that meets the grid to the last that does,
    // or to the radius's last ring when that comes first.
    const int64_t largest = std::max({c, columns - c - 1, r, rows - r - 1});
    const int64_t first = std::max(c < 0 ? -c : std::max<int64_t>(c - columns + 1, 0),
                                   r < 0 ? -r : std::max<int64_t>(r - rows + 1, 0));
    int64_t rings = largest;
    if (searchMode != SearchNearest) {
        if (radius >= d0) {
            const double needed = (radius - d0) / binSize + 1;
            rings = needed < double(largest) ? int64_t(needed) : largest;
        } else {
            rings = 0;
        }
    }

    Search search{x, y, searchMode, radius * radius, size_t(std::max(limitCount, 0)), limitCount > 0, 0.0, false,
                  result};
    const auto visitBin = [&](int64_t binColumn, int64_t binRow) {
        for (Block* block = bins[binRow * columns + binColumn]; block; block = block->next) {
            QXPointIndex* entries = block->Entries();
            for (uint32_t i = 0; i < block->count; ++i)
                search.Visit(entries[i]);
        }
    };

    int full = 0;
    for (int64_t k = first; k <= rings; ++k) {
        if (searchMode != SearchRadius) {
            // Once the limit is reached, exactly one more ring is searched.
            if (int64_t(result->size()) >= int64_t(limitCount))
                ++full;
            if (full > 1)
                break;
        }
        if (k == 0) {
            if (c >= 0 && c < columns && r >= 0 && r < rows)
                visitBin(c, r);
            continue;
        }
        const int64_t x0 = std::max<int64_t>(c - k, 0), x1 = std::min<int64_t>(c + k, columns - 1);
        int64_t y0 = std::max<int64_t>(r - k, 0), y1 = std::min<int64_t>(r + k, rows - 1);
        // Each side of the ring is visited only where its row or column lies
        // in the grid; the rows take the corners.
        const int64_t top = r + k, bottom = r - k, left = c - k, right = c + k;
        if (top >= 0 && top < rows) {
            for (int64_t i = x0; i <= x1; ++i)
                visitBin(i, top);
            y1 = top - 1;
        }
        if (bottom >= 0 && bottom < rows) {
            for (int64_t i = x0; i <= x1; ++i)
                visitBin(i, bottom);
            y0 = bottom + 1;
        }
        if (left >= 0 && left < columns)
            for (int64_t j = y0; j <= y1; ++j)
                visitBin(left, j);
        if (right >= 0 && right < columns)
            for (int64_t j = y0; j <= y1; ++j)
                visitBin(right, j);
    }
    return result;
}

void QVSquareBinIndex::ClearSearch(std::vector<QXPointIndex*>** search)
{
    try {
        if (search) {
            delete *search;
            *search = nullptr;
        }
    } catch (...) {
    }
}

} // namespace Quorvane::Telvix::Core::Strakon
