// SimpleIndex: files 64-bit identifiers of things at points into the blocks
// of a regular grid over an extent, and lists, for a point and a distance,
// the blocks where candidates may lie; the caller tests the candidates.
// Init once (by counts or by cell size), then Add and SearchBlocks.
#pragma once

#include "foundation/Box.h"

#include <cstdint>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class SimpleIndex {
public:
    SimpleIndex() = default;
    SimpleIndex(const SimpleIndex&) = default;
    SimpleIndex& operator=(const SimpleIndex&) = default;
    virtual ~SimpleIndex();

    // A square grid for allCount identifiers at about cellCount per block.
    // False for a null or flat extent, or counts of 0 or less.
    bool Init(QXBox* extent, int allCount, int cellCount);
    // A grid of square blocks of side `cell` (widened so no side has much
    // more than 1000 blocks), centred on the extent. False for a cell of 0
    // or less (nothing changes) or a flat extent.
    bool Init(QXBox* extent, double cell);

    // Files id in the block of (x, y); points outside go to the edge blocks.
    void Add(uint64_t id, double x, double y);
    int GetCountBlock() const { return int(blocks_.size()); }
    int GetCountID(int block) const;
    // All bits set when the block or the index is out of range.
    uint64_t GetID(int block, int index) const;

    // Block numbers, rows then columns ascending, that hold every identifier
    // filed within `distance` of (x, y). A null *blocks gets a new list
    // (release it with ClearBlocks); a given one is emptied first.
    void SearchBlocks(double x, double y, double distance, std::vector<int>*& blocks) const;
    static void ClearBlocks(std::vector<int>*& blocks);

private:
    // Replaces the grid with columns x rows empty blocks; false (and no grid)
    // when the counts are not usable.
    bool MakeGrid(int64_t columns, int64_t rows, double cellWidth, double cellHeight);
    void DropGrid();

    QXBox extent_;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    double cellWidth_ = 0;
    double cellHeight_ = 0;
    std::vector<std::vector<uint64_t>> blocks_;
};

} // namespace Quorvane::Telvix::Core::Strakon
