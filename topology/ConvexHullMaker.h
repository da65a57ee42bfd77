// ConvexHullMaker: the convex hull of the vertices of a multipoint, line,
// polyline or region, handed back as a closed Line running clockwise from
// the lowest point of the left side of the object's extent. Points on a
// hull edge are left out. The caller owns the line.
#pragma once

#include "foundation/Locator.h"
#include "objects/MultiPoint.h"

#include <cstdint>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class ConvexHullMaker {
public:
    ConvexHullMaker() = default;

    // The hull as a new closed line (its first vertex repeated at the end),
    // or null: null input, a kind without a vertex list, or points that do
    // not touch all four sides of a extent of some width and height. The
    // object's extent is recomputed first.
    Line* CreateConvexBound(Object2D* points);
    // True when the last computation succeeded on a given object.
    bool IsSuccess() const { return success && object != nullptr; }

private:
    Line* CreateConvexBound();
    void searchConvexHull();
    // Appends the hull vertices strictly beyond the chord from the last hull
    // point to point nextIndex, drawn from the corner's candidates.
    void addIntermediateHullPoints(std::vector<int32_t>& corner, int32_t nextIndex);
    // Appends point index unless it repeats the last or the first hull point.
    void addHullPoint(int32_t index);

    Object2D* object = nullptr;
    LocatorArray points;
    std::vector<int32_t> cornerUpperLeft;
    std::vector<int32_t> cornerLowerLeft;
    std::vector<int32_t> cornerUpperRight;
    std::vector<int32_t> cornerLowerRight;
    std::vector<int32_t> hull;
    bool success = true;
};

} // namespace Quorvane::Telvix::Core::Strakon
