// The index behind a nearest-node search: node positions filed, with copies
// of their x and y, in the cells of a square grid over their plane extent.
// It answers exactly what a plain scan in index order answers: the node with
// the smallest squared plane distance strictly below a limit, the lowest
// position on ties, computed with the scan's own arithmetic. Cells are
// searched in square rings around the query's cell until no unsearched cell
// can hold a nearer node, with a whole cell of slack against rounding. Nodes
// whose x or y is not a number or infinite are not filed: no finite query
// finds them (their distance is not below any limit), and a query that is
// not finite finds nothing. The container keeps the index beside its nodes
// and rebuilds it after any change to them (it says which change count the
// index reflects); a copy of an index is an empty one.
#pragma once

#include "foundation/Locator.h"

#include <cstdint>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class NearestNodeIndex {
public:
    NearestNodeIndex() = default;
    NearestNodeIndex(const NearestNodeIndex&) {}
    NearestNodeIndex& operator=(const NearestNodeIndex&)
    {
        Drop();
        return *this;
    }

    // Whether the index holds the nodes as they were at change count edits.
    bool Fresh(uint64_t edits) const { return built_ && edits_ == edits; }
    void Drop();
    // Files every location given (a null one is an absent node) as of change
    // count edits; position i is locations[i].
    void Build(const std::vector<const LocatorZ*>& locations, uint64_t edits);
    // The nearest filed node to p with a squared distance below limit (the
    // lowest position on ties), best receiving its squared distance; -1 when
    // none is.
    int32_t Nearest(const Locator& p, double limit, double& best) const;

private:
    struct Entry {
        double x;
        double y;
        int32_t position;
    };

    // The cell holding a fractional grid coordinate, clamped into the grid.
    static int32_t Cell(double fraction, int32_t count);

    std::vector<Entry> entries_;      // sorted by cell, then position
    std::vector<uint32_t> cellStart_; // entries of cell c: [cellStart_[c], cellStart_[c + 1])
    double originX_ = 0.0;
    double originY_ = 0.0;
    double cell_ = 1.0;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    uint64_t edits_ = 0;
    bool built_ = false;
};

} // namespace Quorvane::Telvix::Core::Strakon
