// QVSquareBinIndex, the neighbour index of a collection: its extent cut into
// square bins of one size, each holding point entries (QXPointIndex), and a
// search that walks square rings of bins outward from the bin of a query
// point. Search modes: 0 the limitCount nearest entries, 1 every entry within
// the radius, 2 the limitCount nearest within the radius. A search answers a
// new vector of pointers to the index's own entries (released with
// ClearSearch); they stay valid, whatever is placed later, until the index is
// cleared or rebuilt, and show the distance of the last search that found
// them. Two searches on one index must not run at the same time.
#pragma once

#include "foundation/Box.h"
#include "foundation/Locator.h"
#include "objects/BaseObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class QVObjectCollection;

// One point entry: the address of the object it belongs to (kept for the
// caller, not read by the index), the point (only x and y are used) and the
// distance from the last query point that found it.
struct QXPointIndex {
    QXID id;
    LocatorZ point;
    double distance = 0.0;
};
static_assert(sizeof(QXID) == 32 && sizeof(QXPointIndex) == 64, "an entry is 64 bytes");

class QVSquareBinIndex {
public:
    enum SearchModeEnum : int32_t {
        SearchNearest = 0,
        SearchRadius = 1,
        SearchNearestInRadius = 2,
    };

    // The most bins an index holds: a finer grid is coarsened to this many.
    static constexpr int64_t MaxBins = int64_t(1) << 24;

    QVSquareBinIndex();
    QVSquareBinIndex(const QVSquareBinIndex&) = delete;
    QVSquareBinIndex& operator=(const QVSquareBinIndex&) = delete;
    ~QVSquareBinIndex();

    // Frees every bin and entry; the index then holds no bins.
    void Clear();
    // Cuts the collection's extent into bins of side radius (for a negative,
    // zero or NaN radius, a 200th of the extent's width plus height; 1 when
    // that is 0 too) and places the location of every point object of the
    // collection with its address. Bins start at the extent's left and
    // bottom sides. A size that would make more than MaxBins bins is
    // enlarged until they fit. An extent that cannot be read or is not
    // finite gives way to the extent of the points; an empty collection, or
    // one without either, gets no bins.
    void RebuildIndex(const QVObjectCollection* col, double radius);
    // Places a copy of the entry into its bin; an entry outside the grid, or
    // with a coordinate that is not a number, is ignored.
    void addIDtoBin(const QXPointIndex* index);

    // Null when the index holds no bins; otherwise a new result vector (empty
    // for a query point that is not a number, a negative radius in modes 1
    // and 2, or another mode). prntDebug has no effect.
    std::vector<QXPointIndex*>* SearchNeighbours(double x, double y, int searchMode, double radius,
                                                 int limitCount, bool prntDebug);
    // Deletes a result vector (not the entries) and sets the caller's pointer
    // to null; nothing for null.
    static void ClearSearch(std::vector<QXPointIndex*>** search);

    double getBinSize() const { return binSize; }
    int32_t getBinColumns() const { return binColumns; }
    int32_t getBinRows() const { return binRows; }
    const QXBox& getExtent() const { return extent; }
    bool HasBins() const { return bins != nullptr; }

private:
    struct Block;
    struct Search;

    // Sizes the grid over box for the wanted bin size; no bins when the box
    // is not a finite extent.
    void MakeGrid(const QXBox& box, double radius);
    // The bin of a point, false when it lies outside the grid.
    bool BinOf(double x, double y, int64_t& position) const;
    // Room for count more entries at the end of a bin's chain.
    Block* NewBlock(uint32_t capacity);

    // binColumns x binRows chains of entry blocks, row-major; null for a bin
    // without entries. Entries never move once placed.
    Block** bins = nullptr;
    double binSize = 0.0;
    QXBox extent;
    int32_t binColumns = 0;
    int32_t binRows = 0;
    // The storage of every block.
    std::vector<std::unique_ptr<unsigned char[]>> storage;
};

} // namespace Quorvane::Telvix::Core::Strakon
