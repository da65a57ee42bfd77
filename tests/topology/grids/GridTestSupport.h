// Helpers of the grid tests: grids laid on a lattice of square cells with
// their extent on the outer cell edges, filled from a function, and reading
// typed values back.
#pragma once

#include "topology/grids/RegularNet.h"

#include <cstdint>
#include <cstring>
#include <functional>

namespace testing_support {

using namespace Quorvane::Telvix::Core::Strakon;

// rows x columns cells of size cell whose lower-left corner lies at (left,
// bottom): the centre of cell (r, c) at (left + (c + 0.5) cell,
// bottom + (rows - 0.5 - r) cell), the extent on the outer edges.
inline void Lattice(RegularNet& net, uint64_t rows, uint64_t columns, double left = 0.0, double bottom = 0.0,
                    double cell = 1.0)
{
    net.SetSize(rows, columns);
    net.putCellSizeColumn(cell);
    net.putCellSizeRow(cell);
    net.putBeginColumn(left + cell / 2);
    net.putBeginRow(bottom + cell / 2);
    net.putExtent(QXBox(left, bottom, left + double(columns) * cell, bottom + double(rows) * cell, 0.0, 0.0));
}

// Every cell (r, c) set to value(r, c) through the typed Set of T.
template <class T>
void Fill(RegularNet& net, const std::function<T(uint64_t, uint64_t)>& value)
{
    for (uint64_t r = 0; r < net.getRowNo(); ++r)
        for (uint64_t c = 0; c < net.getColumnNo(); ++c)
            net.Set(value(r, c), r, c);
}

// The value sampled at a map position, as T.
template <class T>
T SampleAt(const RegularNet& net, double x, double y)
{
    T value{};
    net.GetAttribute(&value, x, y);
    return value;
}

template <class T>
T NoDataOf(const RegularNet& net)
{
    T value{};
    std::memcpy(&value, net.GetNoData(), sizeof value);
    return value;
}

template <class T>
T CellOf(RegularNet& net, uint64_t row, uint64_t col)
{
    T value{};
    std::memcpy(&value, net.Get(row, col), sizeof value);
    return value;
}

} // namespace testing_support
