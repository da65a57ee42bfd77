/*
 * Converts between longitude/latitude and an interrupted Mollweide map, working within one lobe
 * per point. The forward picks the lobe from the location, solves the auxiliary angle and scales
 * the offset from the lobe's meridian by its cosine; the inverse picks the lobe from the map point
 * and undoes those steps. Both index the same tables, so the lobe numbering must agree in all of
 * them.
 */
#include "projections/QVInterruptedMollweide.h"

#include "projections/MollweideAngle.h"
#include "projections/WorldProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// The longitude range of each lobe, on the side of its own central meridian
// (the inverse answers m[i] plus an offset, not brought into -π..π).
using Q = QVInterruptedMollweide;
constexpr double kTurn = QVMath::PiDouble;
// Lobes 1 and 4 cross the 180 degree meridian, so a full turn is taken off their western bound to
// keep the range ascending: lobe 1 runs from 110 - 360 = -250 to -100 degrees.
constexpr LobeRange kLobeRange[6] = {
    {Q::longitudeBound[0], Q::longitudeBound[1]},         {Q::longitudeBound[1] - kTurn, Q::longitudeBound[2]},
    {Q::longitudeBound[2], Q::longitudeBound[0]},         {Q::longitudeBound[0], Q::longitudeBound[3]},
    {Q::longitudeBound[3] - kTurn, Q::longitudeBound[4]}, {Q::longitudeBound[4], Q::longitudeBound[0]}};

} // namespace

QVInterruptedMollweide::QVInterruptedMollweide(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : ProjectionCommon(baseDatum, curProjection)
{
    for (int i = 0; i < 6; ++i)
        lobeEasting[i] = a * eastCoefficient[i];
    innerBound = coefficient1 * a;
    outerBound = std::sqrt(2.0) * a;
}

int QVInterruptedMollweide::LobeOfLocation(double lambda, double phi)
{
    if (phi >= 0.0) {
        if (lambda >= longitudeBound[0] && lambda < longitudeBound[1])
            return 0;
        if (lambda >= longitudeBound[1] || lambda < longitudeBound[2])
            return 1;
        return 2;
    }
    if (lambda >= longitudeBound[0] && lambda < longitudeBound[3])
        return 3;
    if (lambda >= longitudeBound[3] || lambda < longitudeBound[4])
        return 4;
    return 5;
}

int QVInterruptedMollweide::LobeOfMapPoint(double x, double y) const
{
    // Neighbouring lobes touch at these cuts on the equator, and a point on a cut reads as the
    // same longitude from either lobe.
    if (y >= 0.0)
        return x <= -outerBound ? 0 : (x <= innerBound ? 1 : 2);
    return x <= -innerBound ? 3 : (x <= outerBound ? 4 : 5);
}

int QVInterruptedMollweide::forward(LocatorZ& locator)
{
    if (badForwardInput(locator))
        return ConversionFailure;
    double lambda = locator.x, phi = locator.y;
    ConversionStatus status = worse(wrapLongitudeDifference(lambda), clampLatitude(phi, QVMath::PiHalf));
    const int lobe = LobeOfLocation(lambda, phi);
    // The difference can exceed half a turn in a lobe across 180 degrees: 170 - (-170) = 340
    // becomes -20.
    const double dl = QVMath::AdjustLongitude(lambda - centralMeridian[lobe]);
    const AuxiliaryAngle t = SolveAuxiliaryAngle(QVMath::Pi, phi, iterationCount);
    if (t.lastStep >= 1e-5)
        return ConversionFailure;
    locator.x = coefficient * a * dl * t.cosTheta + lobeEasting[lobe];
    locator.y = outerBound * t.sinTheta;
    return finish(locator, status);
}

int QVInterruptedMollweide::inverse(LocatorZ& locator)
{
    if (badInverseInput(locator))
        return ConversionFailure;
    double y = locator.y;
    // Stopping short of the pole keeps cosTheta above zero for the division below.
    ConversionStatus status = clampLatitude(y, outerBound - 1e-5);
    const int lobe = LobeOfMapPoint(locator.x, y);
    const double s = y / outerBound;
    const double cosTheta = std::sqrt((1.0 - s) * (1.0 + s));
    double lambda = centralMeridian[lobe] + (locator.x - lobeEasting[lobe]) / (coefficient * a * cosTheta);
    status = worse(status, kLobeRange[lobe].clamp(lambda));
    locator.x = lambda;
    locator.y = MollweideLatitude(s, cosTheta);
    return finish(locator, status);
}

} // namespace Quorvane::Telvix::Core::Strakon
