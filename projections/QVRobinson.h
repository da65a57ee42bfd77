// Robinson projection (code 23): the compromise world map defined by a table
// of parallel lengths and distances at every 5 degrees of latitude, on the
// sphere of the equatorial radius. Parameters: central meridian, false
// easting, false northing.
#pragma once

#include "projections/WorldProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVRobinson final : public WorldProjection {
public:
    QVRobinson(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

    static constexpr double scaleX = 0.8487;
    static constexpr double scaleY = 1.3523;
    // Entry i holds the values at latitude 5·(i - 2) degrees; entry 0 pads,
    // entry 1 mirrors 5 degrees south so that the first interval has a left
    // neighbour.
    static constexpr double coefficientX[21] = {
        0.0,    0.9986, 1.0,    0.9986, 0.9954, 0.99,   0.9822, 0.973,  0.96,   0.9427, 0.9216,
        0.8962, 0.8679, 0.835,  0.7986, 0.7597, 0.7186, 0.6732, 0.6213, 0.5722, 0.5322};
    static constexpr double coefficientY[21] = {
        0.0,    -0.062, 0.0,    0.062,  0.124,  0.186,  0.248,  0.31,   0.372,  0.434,  0.4958,
        0.5571, 0.6176, 0.6769, 0.7346, 0.7903, 0.8435, 0.8936, 0.9394, 0.9761, 1.0};

private:
    static constexpr int iterationCount = 25;

};

} // namespace Quorvane::Telvix::Core::Strakon
