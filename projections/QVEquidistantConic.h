// Equidistant conic (code 6): p0 central meridian, p1 latitude of origin,
// p2 and p3 standard parallels, p4 false easting, p5 false northing.
#pragma once

#include "projections/ConicProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVEquidistantConic final : public ConicProjection {
public:
    QVEquidistantConic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

private:
    static constexpr int Iterations = 10;
    double e0, e1, e2, e3;
    double G;
};

} // namespace Quorvane::Telvix::Core::Strakon
