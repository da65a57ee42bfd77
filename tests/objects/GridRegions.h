// Random regions for the point tests of regions: a star-shaped shell around
// the origin with holes drawn against it, on a half-unit grid so that many
// queries share a vertex's y, with runs of vertices on one horizontal line,
// now and then a ring of scattered points that crosses itself or a vertex
// that is not finite (the extent then set around the rest), and on request
// holes of one or two vertices and vertices given twice.
#pragma once

#include "objects/Region.h"

#include <cmath>
#include <limits>
#include <random>

namespace testing_support {

using namespace Quorvane::Telvix::Core::Strakon;

inline double OnHalfGrid(double v) { return std::round(v * 2.0) / 2.0; }

struct GridRegionExtras {
    bool smallHoles = false; // region k % 9 == 4: holes of one or two vertices
    bool repeats = false;    // about one vertex in fifty given twice
};

// Region k of a sequence: 1 + k % 4 rings, few vertices when k % 3 == 0, the
// shell scattered when k % 11 == 5, a vertex not finite when k % 13 == 12.
template <class Engine>
Region GridRegion(Engine& draw, int k, const GridRegionExtras& extras = {})
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Region r;
    const int rings = 1 + k % 4;
    for (int ring = 0; ring < rings; ++ring) {
        const bool hole = ring > 0;
        const double cx = hole ? OnHalfGrid(40.0 * unit(draw) - 20.0) : 0.0;
        const double cy = hole ? OnHalfGrid(40.0 * unit(draw) - 20.0) : 0.0;
        const double radius = hole ? 6.0 : 40.0;
        int n = 3 + int(unit(draw) * (k % 3 == 0 ? 12 : 300));
        if (extras.smallHoles && hole && k % 9 == 4)
            n = 1 + ring % 2;
        const bool scattered = k % 11 == 5 && ring == 0;
        double flatY = 0.0;
        int flatLeft = 0;
        for (int i = 0; i < n; ++i) {
            const double a = (hole ? -6.283185307179586 : 6.283185307179586) * i / n;
            const double rr = radius * (0.5 + 0.5 * unit(draw));
            double x = OnHalfGrid(scattered ? 80.0 * unit(draw) - 40.0 : cx + rr * std::cos(a));
            double y = OnHalfGrid(scattered ? 80.0 * unit(draw) - 40.0 : cy + rr * std::sin(a));
            if (flatLeft == 0 && unit(draw) < 0.03) {
                flatLeft = 2 + int(unit(draw) * 10);
                flatY = y;
            }
            if (flatLeft > 0) {
                y = flatY;
                --flatLeft;
            }
            if (k % 13 == 12 && i == n / 2)
                (i % 2 ? x : y) =
                    i % 3 ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
            r.AddLocator(ring, x, y);
            if (extras.repeats && unit(draw) < 0.02)
                r.AddLocator(ring, x, y);
        }
    }
    if (k % 13 == 12) // an extent that the non-finite vertex does not spoil
        r.putExtent(Box2D(-60.0, -60.0, 60.0, 60.0));
    return r;
}

} // namespace testing_support
