#include "projections/QVRobinson.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// Stirling's interpolation about entry i + 2 at the fraction p of the interval.
double Interpolate(const double* T, int i, double p)
{
    return T[i + 2] + p * (T[i + 3] - T[i + 1]) / 2.0 +
           p * p * (T[i + 3] - 2.0 * T[i + 2] + T[i + 1]) / 2.0;
}

// The p at which the interpolation about entry i + 2 takes the value target:
// the root of (v/2)·p² + (u/2)·p - (target - T[i + 2]) = 0 in its stable
// form (u > 0, the table increases). A root beyond the interval answers a p
// beyond 0..1 (2 when the quadratic does not reach the value).
double QuadraticRoot(const double* T, int i, double target)
{
    const double b = (T[i + 3] - T[i + 1]) / 2.0;
    const double a = (T[i + 3] - 2.0 * T[i + 2] + T[i + 1]) / 2.0;
    const double c = target - T[i + 2];
    const double discriminant = b * b + 4.0 * a * c;
    if (discriminant < 0.0)
        return 2.0;
    return 2.0 * c / (b + std::sqrt(discriminant));
}

// The interval i and fraction p of a latitude |φ| given in fifths of a degree.
void Interval(double fifths, int& i, double& p)
{
    i = static_cast<int>(fifths - 1e-12);
    if (i < 0)
        i = 0;
    else if (i > 17)
        i = 17;
    p = fifths - i;
}

} // namespace

QVRobinson::QVRobinson(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : WorldProjection(baseDatum, curProjection)
{
}

int QVRobinson::forward(LocatorZ& locator)
{
    if (badForwardInput(locator))
        return ConversionFailure;
    double dl = locator.x - centralMeridian, phi = locator.y;
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    int i = 0;
    double p = 0.0;
    Interval(std::fabs(phi) * 36.0 / QVMath::Pi, i, p);
    locator.x = a * scaleX * Interpolate(coefficientX, i, p) * dl + falseEasting;
    locator.y = std::copysign(a * scaleY * Interpolate(coefficientY, i, p), phi) + falseNorthing;
    return finish(locator, status);
}

int QVRobinson::inverse(LocatorZ& locator)
{
    if (badInverseInput(locator))
        return ConversionFailure;
    const double x = locator.x - falseEasting;
    // Beyond the pole lines the point is off the map: it is placed on them.
    double y = locator.y - falseNorthing;
    const ConversionStatus status = clampLatitude(y, scaleY * a);
    const double target = std::fabs(y / (scaleY * a));

    // Within an interval the interpolation is a quadratic in p, so the
    // latitude is its root there, found in closed form: the point Newton's
    // steps on the interpolation converge to, without their rounds (a
    // fixed-point step shrinks the error only by about 0.685 a round near the
    // poles). The interval starts from 18·|Yt| and moves until the root lies
    // in it.
    int i = std::clamp(static_cast<int>(18.0 * target - 1e-12), 0, 17);
    double p = 0.0;
    for (int round = 0; round < iterationCount; ++round) {
        p = QuadraticRoot(coefficientY, i, target);
        if (p < 0.0 && i > 0)
            --i;
        else if (p > 1.0 && i < 17)
            ++i;
        else
            break;
    }
    p = std::clamp(p, 0.0, 1.0);
    if (std::fabs(Interpolate(coefficientY, i, p) - target) > 1e-12)
        return ConversionFailure;
    const double degrees = 5.0 * (i + p); // |φ| in degrees

    const double offset = x / (a * scaleX * Interpolate(coefficientX, i, p));
    const double phi = std::copysign(degrees * QVMath::DegreeRadian, y);
    return finish(locator, limitAnswer(locator, centralMeridian, offset, phi, status));
}

} // namespace Quorvane::Telvix::Core::Strakon
