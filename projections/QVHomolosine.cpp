/*
 * An interrupted world map of twelve lobes, sinusoidal towards the equator and Mollweide towards
 * the poles. Forward picks a lobe from longitude and latitude, projects about that lobe's own
 * meridian and adds its easting. Inverse picks the lobe from the plane coordinates through the
 * same Lobe function, takes the easting off and solves back. The lobe number ties together the
 * meridian, easting and range tables, so their order has to agree.
 */
#include "projections/QVHomolosine.h"

#include "projections/MollweideAngle.h"
#include "projections/WorldProjection.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {

constexpr double kFortyWest = -0.698131700798;
constexpr double kHundredWest = -1.74532925199;
constexpr double kTwentyWest = -0.349065850399;
constexpr double kEightyEast = 1.3962634016;

bool IsMollweideLobe(int lobe) { return lobe == 0 || lobe == 2 || (lobe >= 6 && lobe != 8 && lobe != 9); }

// The southern lobe, sinusoidal part, of a longitude: 4, 5, 8 or 9.
int SouthernLobe(double lambda)
{
    if (lambda <= kHundredWest)
        return 4;
    if (lambda <= kTwentyWest)
        return 5;
    if (lambda <= kEightyEast)
        return 8;
    return 9;
}

// The longitude range of each lobe.
constexpr double kPi = QVMath::Pi;
constexpr LobeRange kLobeRange[12] = {
    {-kPi, kFortyWest},   {-kPi, kFortyWest},          {kFortyWest, kPi},          {kFortyWest, kPi},
    {-kPi, kHundredWest}, {kHundredWest, kTwentyWest}, {-kPi, kHundredWest},       {kHundredWest, kTwentyWest},
    {kTwentyWest, kEightyEast}, {kEightyEast, kPi},    {kTwentyWest, kEightyEast}, {kEightyEast, kPi}};

} // namespace

QVHomolosine::QVHomolosine(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : ProjectionCommon(baseDatum, curProjection)
{
    // On the equator a sinusoidal lobe then has x = a·dl + a·centralMeridian = a·longitude, so
    // neighbouring lobes join there without a gap.
    for (int i = 0; i < 12; ++i)
        lobeEasting[i] = a * centralMeridian[i];
}

// A longitude on a cut goes to the lobe west of it. In the south -0.5 rad gives lobe 5, or 7 in
// the Mollweide part; in the north it gives 3 or 2.
int QVHomolosine::Lobe(double lambda, bool north, bool mollweide)
{
    if (north) {
        const int lobe = lambda <= kFortyWest ? 0 : 2;
        return mollweide ? lobe : lobe + 1;
    }
    const int lobe = SouthernLobe(lambda);
    return mollweide ? lobe + 2 : lobe;
}

int QVHomolosine::forward(LocatorZ& locator)
{
    if (badForwardInput(locator))
        return ConversionFailure;
    double lambda = locator.x, phi = locator.y;
    ConversionStatus status = worse(wrapLongitudeDifference(lambda), clampLatitude(phi, QVMath::PiHalf));
    const int lobe = Lobe(lambda, phi >= 0.0, std::fabs(phi) >= latitudeBound);
    if (IsMollweideLobe(lobe)) {
        const double dl = lambda - centralMeridian[lobe];
        const AuxiliaryAngle t = SolveAuxiliaryAngle(QVMath::Pi, phi, iterationCount);
        locator.x = coefficient1 * a * dl * t.cosTheta;
        locator.y = a * (std::sqrt(2.0) * t.sinTheta - std::copysign(coefficient, phi));
    } else {
        const double dl = QVMath::AdjustLongitude(lambda - centralMeridian[lobe]);
        locator.x = a * dl * std::cos(phi);
        locator.y = a * phi;
    }
    locator.x += lobeEasting[lobe];
    return finish(locator, status);
}

int QVHomolosine::inverse(LocatorZ& locator)
{
    if (badInverseInput(locator))
        return ConversionFailure;
    ConversionStatus status = ConversionSuccess;
    const double y = locator.y;
    // Sinusoidal meridians only draw in towards the lobe's own meridian, so x / a stays on the
    // right side of the cuts; y = a·phi turns the latitude bound into a·latitudeBound.
    const int lobe = Lobe(locator.x / a, y >= 0.0, std::fabs(y) >= a * latitudeBound);
    const double x = locator.x - lobeEasting[lobe];
    double lambda = 0.0;
    double phi = 0.0;
    if (IsMollweideLobe(lobe)) {
        double s = (y + std::copysign(coefficient * a, y)) / (std::sqrt(2.0) * a);
        status = clampLatitude(s, 1.0);
        const double cosTheta = std::sqrt((1.0 - s) * (1.0 + s));
        // At a pole the parallel shrinks to a point and x / cosTheta has no value; the lobe's
        // central meridian is the answer.
        const double offset = cosTheta > 0.0 ? x / (coefficient1 * a * cosTheta) : 0.0;
        lambda = centralMeridian[lobe] + offset;
        status = worse(status, clampLatitude(lambda, QVMath::Pi));
        phi = MollweideLatitude(s, cosTheta);
    } else {
        phi = y / a;
        status = clampLatitude(phi, QVMath::PiHalf - 1e-12);
        lambda = centralMeridian[lobe] + x / (a * std::cos(phi));
        status = worse(status, clampLatitude(lambda, QVMath::Pi));
    }
    // A point in the gap between lobes solves to a longitude past its lobe's cut, such as -0.5 in
    // a lobe ending at -0.698, which the limits of ±pi alone would let through.
    status = worse(status, kLobeRange[lobe].clamp(lambda));
    locator.x = lambda;
    locator.y = phi;
    return finish(locator, status);
}

} // namespace Quorvane::Telvix::Core::Strakon
