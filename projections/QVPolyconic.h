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
    // The same latitude by bisection, where Newton's method fails: far from
    // the central meridian it may not converge, or settle on the root
    // mirrored in a pole (91.00007 degrees for 89 N, 110 degrees from the
    // central meridian). The parallels of a hemisphere are nested circles
    // that fill its side of the equator's image, so every point there lies
    // on exactly one: the root is unique and lies between the equator and
    // the pole of the point's side (A's sign).
    void bisectLatitude(double A, double B, double& c, double& phi) const;

    // The image of the point at latitude phi (off the equator, its sine and
    // cosine given) whose E = dlambda·sin(phi) has the sine and cosine given.
    void place(double phi, double sinPhi, double cosPhi, double sinE, double cosE, LocatorZ& p) const;
    // C = tan(phi)·sqrt(1 - e² sin² phi), and the equation whose root in
    // phi is the latitude (the point lies on the parallel's circle), from C
    // and the meridian arc ml of phi.
    double circleFactor(double phi) const;
    static double circleEquation(double A, double B, double C, double ml)
    {
        return 2.0 * ml + C * (ml * ml + B) - 2.0 * A * (C * ml + 1.0);
    }

    static constexpr int Iterations = 15;
    double falseEasting, falseNorthing;
    double lambda0, phi0;
    double e0, e1, e2, e3;
    double ml0;
};

} // namespace Quorvane::Telvix::Core::Strakon
