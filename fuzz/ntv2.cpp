// The NTv2 grid reader on outside bytes, then interpolation before any
// lookup, lookups at every sub-grid's corners, edges, middle and a hair
// inside its north-west corner, and at points the input names. Any outcome
// but a crash, a leak or a read outside the nodes is fine.
#include "projections/TransformNTV2.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

using Quorvane::Telvix::Core::Strakon::CTransformNTV2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CTransformNTV2 grid;
    if (!grid.ReadGrid(data, size))
        return 0;
    // Interpolation on its own, before any lookup chose a position case, at
    // each sub-grid's corners.
    {
        std::unique_ptr<CTransformNTV2> fresh(grid.Clone());
        for (int i = 0; i < int(grid.GetSubGrids().size()); ++i) {
            const CTransformNTV2::GridHdr& g = grid.GetSubGrids()[size_t(i)];
            fresh->gridInt(g.north, g.west, i);
            fresh->gridInt(g.south, g.east, i);
        }
    }
    for (const CTransformNTV2::GridHdr& g : grid.GetSubGrids()) {
        const double hair = 1e-13;
        const double lats[] = {g.south, g.north, (g.south + g.north) / 2, g.north - hair * g.latitudeIncrement};
        const double lons[] = {g.east, g.west, (g.east + g.west) / 2, g.west - hair * g.longitudeIncrement};
        for (double lat : lats)
            for (double lon : lons)
                grid.fGrid(lat, lon);
    }
    // Points named by the input's last 16 bytes.
    if (size >= 16) {
        double lat, lon;
        std::memcpy(&lat, data + size - 16, 8);
        std::memcpy(&lon, data + size - 8, 8);
        grid.fGrid(lat, lon);
    }
    std::unique_ptr<CTransformNTV2> copy(grid.Clone());
    copy->fGrid(0.0, 0.0);
    return 0;
}
