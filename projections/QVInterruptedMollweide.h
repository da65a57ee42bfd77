// Interrupted Mollweide projection (code 13): the Mollweide projection cut
// into six fixed lobes, three in each hemisphere, each with a central
// meridian of its own. It takes no parameters.
#pragma once

#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVInterruptedMollweide final : public ProjectionCommon {
public:
    QVInterruptedMollweide(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);

    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

    // Central meridians and eastings (in units of a) of the lobes 0 to 5.
    static constexpr double centralMeridian[6] = {1.0471975512,  -2.96705972839, -0.523598776,
                                                  1.57079632679, -2.44346095279, -0.34906585};
    static constexpr double eastCoefficient[6] = {-2.19988776387, -0.15713484, 2.04275292359,
                                                  -1.72848324304, 0.31426968,  2.19988776387};
    // Interruptions: 20, 110 and -100 degrees in the north, 140 and -70 degrees in the south.
    static constexpr double longitudeBound[5] = {0.34906585, 1.91986217719, -1.74532925199,
                                                 2.44346095279, -1.2217304764};
    static constexpr double coefficient1 = 0.942809042;
    static constexpr double coefficient = 0.900316316158;

    static int LobeOfLocation(double lambda, double phi);
    int LobeOfMapPoint(double x, double y) const;

private:
    static constexpr int iterationCount = 17; // rounds of the angle: a counter up to 15 and two more

    double lobeEasting[6]; // a·E[i]
    double innerBound;     // 0.942809042·a, the lobe edges next to the centre
    double outerBound;     // √2·a
};

} // namespace Quorvane::Telvix::Core::Strakon
