// The auxiliary angle of the Mollweide family (Mollweide, Wagner IV, Goode's
// homolosine and the interrupted Mollweide): theta solves
//     2 theta + sin 2 theta = K sin phi.
// Callers use SolveAuxiliaryAngle in their forwards and MollweideLatitude in
// their inverses (K = pi).
#pragma once

namespace Quorvane::Telvix::Core::Strakon {

struct AuxiliaryAngle {
    double sinTheta; // sin theta, with the sign of phi
    double cosTheta; // cos theta, never negative
    double lastStep; // size of the last Newton step, 0.0 when none was taken
};

// At most `rounds` rounds, ending once the angle is known to below 1e-12
// (a last step small enough that the next would be below it). Away from the
// equator it solves for u = pi - 2|theta| instead,
//     u - sin u = (pi - K) + 2K sin^2((pi/2 - |phi|) / 2),
// whose right side has no cancellation and whose derivative 2 sin^2(u/2)
// stays well-behaved, so that the poles converge as fast as the equator.
AuxiliaryAngle SolveAuxiliaryAngle(double K, double phi, int rounds);

// The latitude whose auxiliary angle for K = pi has the sine sinTheta and
// the cosine cosTheta >= 0: asin((2 theta + sin 2 theta) / pi), computed near
// the poles from the distance to the pole so that no digits cancel.
double MollweideLatitude(double sinTheta, double cosTheta);

// u - sin u for u >= 0, by its series where the subtraction would cancel;
// the second form is given sin(u/2) and cos(u/2).
double OneMinusSinDistance(double u);
double OneMinusSinDistance(double u, double sinHalf, double cosHalf);

// π/2 - |φ| for |φ| <= π/2, to the last digit; 0 at the double nearest π/2.
double ColatitudeOf(double absPhi);

} // namespace Quorvane::Telvix::Core::Strakon
