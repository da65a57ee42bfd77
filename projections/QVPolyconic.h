// Polyconic (code 22): p0 central meridian, p1 latitude of origin, p2 false
// easting, p3 false northing.
#pragma once

#include "projections/ProjectionCommon.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVPolyconic final : public ProjectionCommon {
public:
    QVPolyconic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection);
    int inverse(LocatorZ& locator) override;
    int forward(LocatorZ& locator) override;

    // Newton's iteration for the latitude of the inverse, from A = M(phi0) +
    // y'/a and B = A² + x'²/a²; answers ConversionSuccess and sets c =
    // tan(phi)·sqrt(1 - e² sin² phi) and phi, or ConversionFailure when it
    // does not converge or converges on a root beyond the poles.
    int computeLatitude(double A, double B, double& c, double& phi) const;

private:
    // Newton's iteration of computeLatitude from A and X² = x'²/a² (X apart
    // from A, so that the circle equation is evaluated without cancellation
    // near the poles): sets phi and its sine and cosine, and answers the size
    // of the last step, 0 where the next one is known to be below the last
    // bit of phi (infinite when a step left the numbers).
    double solveLatitude(double A, double X2, double& phi, double& sinPhi, double& cosPhi) const;
    // The same latitude by bisection, where Newton's method fails: far from
    // the central meridian it may not converge, or settle on the root
    // mirrored in a pole (91.00007 degrees for 89 N, 110 degrees from the
    // central meridian). The parallels of a hemisphere are nested circles
    // that fill its side of the equator's image, so every point there lies
    // on exactly one: the root is unique and lies between the equator and
    // the pole of the point's side (A's sign).
    void bisectLatitude(double A, double X2, double& phi, double& sinPhi, double& cosPhi) const;

    // The image of the point off the equator on the parallel whose circle has
    // the radius m(phi)/sin(phi) = cos(phi)/(sin(phi)·sqrt(1 - e² sin² phi))
    // and whose meridian arc from the origin's parallel is arc (both in
    // units of a), at E = dlambda·sin(phi) of the sine and cosine given.
    void place(double radius, double arc, double sinE, double cosE, LocatorZ& p) const
    {
        p.x = falseEasting + a * radius * sinE;
        p.y = falseNorthing + a * (arc + radius * (1.0 - cosE));
    }
    // C = tan(phi)·sqrt(1 - e² sin² phi) from the sine and cosine of phi,
    // and the equation whose root in phi is the latitude (the point lies on
    // the parallel's circle), from C and the meridian arc ml of phi:
    // 2(ml - A) + C·((ml - A)² + X²).
    double circleFactor(double sinPhi, double cosPhi) const
    {
        return sinPhi / cosPhi * std::sqrt(1.0 - es * sinPhi * sinPhi);
    }
    static double circleEquation(double A, double X2, double C, double ml)
    {
        return 2.0 * (ml - A) + C * ((ml - A) * (ml - A) + X2);
    }

    // Of the inverse's two candidate longitudes, the second is taken only
    // when its image is nearer the point by more than this (times a).
    static constexpr double TieDistance = 1e-13;
    // Up to this step Newton's iteration turns the sine and cosine of its
    // latitude by the step instead of computing them again.
    static constexpr double SmallStep = 1.0 / 16.0;
    // Newton's steps are taken to square only from this size on, and a step
    // of this size changes phi by less than its last bit.
    static constexpr double QuadraticSteps = 1e-7;
    static constexpr double RoundingStep = 1e-16;
    static constexpr int Iterations = 15;
    double falseEasting, falseNorthing;
    double lambda0, phi0;
    double e0, e1, e2, e3;
    double ml0;
};

} // namespace Quorvane::Telvix::Core::Strakon
