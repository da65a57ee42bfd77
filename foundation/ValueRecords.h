// The small plain value records of the foundation: integer sizes of raster
// blocks (Dimension2D, Dimension3D), a float point (tagFPoint), an integer
// cell index (tagIndex2) and the plane record QXPlane. None owns memory.
#pragma once

#include "foundation/Box.h"

#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

struct Dimension2D {
    int32_t width = 0;
    int32_t height = 0;

    Dimension2D() = default;
    Dimension2D(int32_t newWidth, int32_t newHeight) : width(newWidth), height(newHeight) {}
};

struct Dimension3D : Dimension2D {
    int32_t depth = 0;

    Dimension3D() = default;
    Dimension3D(int32_t newWidth, int32_t newHeight, int32_t newDepth)
        : Dimension2D(newWidth, newHeight), depth(newDepth) {}
};

struct tagFPoint {
    float x;
    float y;
};

// A grid cell index. Sums and differences wrap modulo 2^32 as two's
// complement 32-bit values (never undefined on overflow).
struct tagIndex2 {
    int32_t col = 0;
    int32_t row = 0;

    tagIndex2() = default;
    tagIndex2(int32_t newCol, int32_t newRow) : col(newCol), row(newRow) {}

    void Set(int32_t newCol, int32_t newRow)
    {
        col = newCol;
        row = newRow;
    }

    bool operator==(const tagIndex2& other) const = default;
    bool operator<(const tagIndex2& other) const
    {
        return col != other.col ? col < other.col : row < other.row;
    }
    bool operator>(const tagIndex2& other) const
    {
        return col != other.col ? col > other.col : row > other.row;
    }
    tagIndex2 operator+(const tagIndex2& other) const
    {
        return tagIndex2(Wrap(uint32_t(col) + uint32_t(other.col)),
                         Wrap(uint32_t(row) + uint32_t(other.row)));
    }
    tagIndex2 operator-(const tagIndex2& other) const
    {
        return tagIndex2(Wrap(uint32_t(col) - uint32_t(other.col)),
                         Wrap(uint32_t(row) - uint32_t(other.row)));
    }

private:
    static int32_t Wrap(uint32_t v) { return int32_t(v); }
};

// A record the library declares and copies but never fills or reads; its
// callers give the three fields their sense.
struct QXPlane {
    BYTE code = 0;
    double value = 0.0;
    QXBox box;
};

static_assert(sizeof(Dimension2D) == 8 && sizeof(Dimension3D) == 12 && sizeof(tagIndex2) == 8);
static_assert(sizeof(tagFPoint) == 8);

} // namespace Quorvane::Telvix::Core::Strakon
