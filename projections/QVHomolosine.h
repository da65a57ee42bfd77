// Goode's homolosine projection (code 12): the interrupted equal-area world
// map that joins the sinusoidal projection (low latitudes) and the Mollweide
// projection (high latitudes) in twelve fixed lobes. It takes no parameters.
#pragma once

#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVHomolosine final : public ProjectionCommon {
public:
    QVHomolosine(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

    // Central meridians of the lobes, in the order of the lobe numbers.
    static constexpr double centralMeridian[12] = {
        -1.74532925199, -1.74532925199, 0.523598775598, 0.523598775598,
        -2.79252680319, -1.0471975512,  -2.79252680319, -1.0471975512,
        0.349065850399, 2.44346095279,  0.349065850399, 2.44346095279};
    // Interruptions: -40 degrees in the north, -100, -20 and 80 degrees in the south.
    static constexpr double longitudeBound[3] = {-0.698131700798, -0.349065850399, 1.3962634016};
    // 40°44'11.8", where the two parts have equal parallel lengths.
    static constexpr double latitudeBound = 0.710987989993;
    static constexpr double coefficient1 = 0.900316316158;
    // The Mollweide part's shift that joins it to the sinusoidal part, in units of a.
    static constexpr double coefficient = 0.0528035274542;

    // The lobe of a longitude (or of x/a on the map) in the given hemisphere
    // and part (Mollweide at and above the latitude bound).
    static int Lobe(double lambda, bool north, bool mollweide);

private:
    static constexpr int iterationCount = 15;

    double lobeEasting[12]; // a·m[i]
};

} // namespace Quorvane::Telvix::Core::Strakon
