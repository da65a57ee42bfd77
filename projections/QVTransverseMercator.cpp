/*
 * Converts between longitude and latitude and plane coordinates by power series in the distance
 * from the central meridian. The constructor reduces the parameters and the ellipsoid to constants
 * that both directions read. The forward adds the series' terms to the meridian arc of the
 * latitude. The inverse goes back in two stages: it turns y into the latitude with that arc on the
 * central meridian, then corrects it by the series in x. Both overwrite the point in place and
 * report a clamped result through the status.
 */
#include "projections/QVTransverseMercator.h"

namespace Quorvane::Telvix::Core::Strakon {

namespace {
// The series' divisors as factors: a multiplication is far quicker than a division.
constexpr double k1_6 = 1.0 / 6.0, k1_20 = 1.0 / 20.0, k1_24 = 1.0 / 24.0, k1_30 = 1.0 / 30.0;
} // namespace

QVTransverseMercator::QVTransverseMercator(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : ProjectionCommon(baseDatum, curProjection)
{
    lambda0 = angleParameter(0);
    phi0 = latitudeParameter(1);
    k0 = parameter(2);
    falseEasting = linearParameter(3);
    falseNorthing = linearParameter(4);
    e0 = e0fn();
    e1 = e1fn();
    e2 = e2fn();
    e3 = e3fn();
    esp = es / (1.0 - es);
    double root = std::sqrt(1.0 - es);
    e1p = (1.0 - root) / (1.0 + root);
    e1p2 = e1p * e1p;
    // Needs e0 to e3 from above. The forward subtracts this arc and the inverse adds it back, so
    // phi0 on the central meridian gets y = falseNorthing.
    m0 = a * meridianLengthFromEquator(e0, e1, e2, e3, phi0);
    // All three coefficients vanish with e1p, so on a sphere the footpoint latitude is mu itself.
    // With es = 0.0067, e1p is about 0.00168 and foot2 about 0.00252 radians, or 0.14 degrees.
    foot2 = 1.5 * e1p * (1.0 - 0.5625 * e1p2);
    foot4 = 1.3125 * e1p2 - 1.71875 * e1p2 * e1p2;
    foot6 = 151.0 * e1p2 * e1p / 96.0;
    inverseK0 = 1.0 / k0;
    inverseE0A = 1.0 / (e0 * a);
    inverseAK0 = 1.0 / (a * k0);
    inverseOneMinusEs = 1.0 / (1.0 - es);
}

int QVTransverseMercator::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - lambda0;
    ConversionStatus status = wrapLongitudeDifference(dl);
    // The sign is kept: 100 degrees west of the central meridian is drawn as 70 degrees west.
    if (std::fabs(dl) > LongitudeLimit) {
        dl = std::copysign(LongitudeLimit, dl);
        status = ConversionClamped;
    }
    double phi = p.y;
    if (std::fabs(phi) > QVMath::PiHalf - QVMath::Precision) {
        // At the pole the series break down; the pole's image is on the central meridian.
        p.x = falseEasting;
        // The arc's sine terms are zero at 90 degrees, which leaves a·e0·pi/2.
        p.y = k0 * (std::copysign(a * e0 * QVMath::PiHalf, phi) - m0) + falseNorthing;
        return ConversionClamped;
    }
    double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    double tanPhi = sinPhi / cosPhi;
    double A = dl * cosPhi, A2 = A * A;
    double C = esp * cosPhi * cosPhi;
    double T = tanPhi * tanPhi;
    double N = a / std::sqrt(1.0 - es * sinPhi * sinPhi);
    double M = a * meridianLengthFromEquator(e0, e1, e2, e3, phi, sinPhi, cosPhi);
    // x is odd in A and y even, so points mirrored in the central meridian get opposite x and
    // equal y before the false origin is added.
    p.x = k0 * N * A * (1.0 + A2 * k1_6 * (1.0 - T + C + A2 * k1_20 * (5.0 - 18.0 * T + T * T + 72.0 * C - 58.0 * esp))) +
          falseEasting;
    p.y = k0 * (M - m0 +
                N * tanPhi * A2 *
                    (0.5 + A2 * k1_24 *
                               (5.0 - T + 9.0 * C + 4.0 * C * C +
                                A2 * k1_30 * (61.0 - 58.0 * T + T * T + 600.0 * C - 330.0 * esp)))) +
          falseNorthing;
    return finish(p, status);
}

int QVTransverseMercator::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    double x = p.x - falseEasting, y = p.y - falseNorthing;
    // Comparing y alone suffices because m0, k0 and the coefficients stay as constructed; code
    // that changed them would have to reset footY. Its initial NaN equals no y, so the first pass
    // computes the footpoint.
    if (y != footY) {
        double mu = (m0 + y * inverseK0) * inverseE0A;
        double s2, s4, s6;
        multipleAngleSines(std::sin(mu), std::cos(mu), s2, s4, s6);
        footPhi = mu + foot2 * s2 + foot4 * s4 + foot6 * s6;
        footSin = std::sin(footPhi);
        footCos = std::cos(footPhi);
        footY = y;
    }
    const double phi1 = footPhi;
    // This must come before the division by cosPhi below, which tends to zero here.
    if (std::fabs(phi1) >= QVMath::PiHalf - QVMath::Precision) {
        // The footpoint is the pole or lies past it: the answer is the pole,
        // on the central meridian, as the forward answers the pole.
        p.x = lambda0;
        p.y = std::copysign(QVMath::PiHalf, phi1);
        return ConversionClamped;
    }
    double sinPhi = footSin, cosPhi = footCos;
    double secPhi = 1.0 / cosPhi;
    double tanPhi = sinPhi * secPhi;
    double C1 = esp * cosPhi * cosPhi, C12 = C1 * C1;
    double T1 = tanPhi * tanPhi;
    double w = 1.0 - es * sinPhi * sinPhi;
    // D = x/(N1 k0) with N1 = a/sqrt(w); N1/R1 = w/(1 - e²).
    double D = x * std::sqrt(w) * inverseAK0, D2 = D * D;
    ConversionStatus status = ConversionSuccess;
    double dl = D * (1.0 - D2 * k1_6 * (1.0 + 2.0 * T1 + C1 - D2 * k1_20 * (5.0 - 2.0 * C1 + 28.0 * T1 - 3.0 * C12 +
                                                                         8.0 * esp + 24.0 * T1 * T1))) *
                secPhi;
    if (std::fabs(dl) > LongitudeLimit) {
        dl = std::copysign(LongitudeLimit, dl);
        status = ConversionClamped;
    }
    double dphi = (tanPhi * D2 * w * inverseOneMinusEs) *
                  (0.5 - D2 * k1_24 *
                             (5.0 + 3.0 * T1 + 10.0 * C1 - 4.0 * C12 - 9.0 * esp -
                              D2 * k1_30 * (61.0 + 90.0 * T1 + 298.0 * C1 + 45.0 * T1 * T1 - 252.0 * esp - 3.0 * C12)));
    // This is 18 degrees: a correction of 25 degrees is cut to 18 and the point is marked as
    // clamped.
    constexpr double correctionLimit = 0.2 * QVMath::PiHalf;
    if (std::fabs(dphi) > correctionLimit) {
        dphi = std::copysign(correctionLimit, dphi);
        status = ConversionClamped;
    }
    // Off the central meridian a point lies nearer the equator than its footpoint, so the
    // correction has the sign of phi1 and is subtracted.
    double phi = phi1 - dphi;
    // Combining with worse keeps a clamp recorded above even when the latitude itself needs none.
    status = worse(status, clampLatitude(phi, QVMath::PiHalf));
    p.x = lambda0 + dl;
    p.y = phi;
    return finish(p, status);
}

} // namespace Quorvane::Telvix::Core::Strakon
