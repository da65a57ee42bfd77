#include "projections/QVRobinson.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// Stirling's interpolation about entry i + 2 at the fraction p of the interval.
double Interpolate(const double* T, int i, double p)
{
    return T[i + 2] + p * (T[i + 3] - T[i + 1]) / 2.0 +
           p * p * (T[i + 3] - 2.0 * T[i + 2] + T[i + 1]) / 2.0;
}

// Its derivative by the latitude in degrees.
double InterpolateSlope(const double* T, int i, double p)
{
    return ((T[i + 3] - T[i + 1]) / 2.0 + p * (T[i + 3] - 2.0 * T[i + 2] + T[i + 1])) / 5.0;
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
        return 1;
    double dl = locator.x - centralMeridian, phi = locator.y;
    int status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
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
        return 1;
    const double x = locator.x - falseEasting;
    // Beyond the pole lines the point is off the map: it is placed on them.
    double y = locator.y - falseNorthing;
    const int status = clampLatitude(y, scaleY * a);
    const double target = std::fabs(y / (scaleY * a));

    // A starting interval from the inverse of the interpolation's quadratic.
    int i = static_cast<int>(std::fabs(18.0 * target) - 1e-12);
    if (i < 1)
        i = 1;
    double p = 0.0;
    for (;;) {
        const double u = coefficientY[i + 3] - coefficientY[i + 1];
        const double v = coefficientY[i + 3] - 2.0 * coefficientY[i + 2] + coefficientY[i + 1];
        const double t = 2.0 * (target - coefficientY[i + 2]) / u;
        const double c = v / u;
        p = t * (1.0 - c * t * (1.0 - 2.0 * c * t));
        if (p >= 0.0 || i == 1)
            break;
        --i;
    }

    // Newton's method on the interpolation itself; a fixed-point step shrinks
    // the error only by about 0.685 a round near the poles.
    double degrees = 5.0 * (p + i); // |φ| in degrees
    double miss = 0.0;
    for (int round = 0; round < iterationCount; ++round) {
        Interval(degrees / 5.0, i, p);
        miss = Interpolate(coefficientY, i, p) - target;
        const double step = miss / InterpolateSlope(coefficientY, i, p);
        degrees = std::fmin(90.0, std::fmax(0.0, degrees - step));
        if (std::fabs(step) < 1e-13)
            break;
    }
    Interval(degrees / 5.0, i, p);
    miss = Interpolate(coefficientY, i, p) - target;
    if (std::fabs(miss) > 1e-12)
        return 1;

    const double offset = x / (a * scaleX * Interpolate(coefficientX, i, p));
    const double phi = std::copysign(degrees * QVMath::DegreeRadian, y);
    return finish(locator, limitAnswer(locator, centralMeridian, offset, phi, status));
}

} // namespace Quorvane::Telvix::Core::Strakon
