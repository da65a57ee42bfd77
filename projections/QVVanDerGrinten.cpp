#include "projections/QVVanDerGrinten.h"

namespace Quorvane::Telvix::Core::Strakon {

QVVanDerGrinten::QVVanDerGrinten(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : WorldProjection(baseDatum, curProjection), perPiA(1.0 / (QVMath::Pi * a))
{
}

int QVVanDerGrinten::forward(LocatorZ& locator)
{
    if (badForwardInput(locator))
        return ConversionFailure;
    double dl = locator.x - centralMeridian, phi = locator.y;
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf - 1e-12));
    const double piA = QVMath::Pi * a;
    if (std::fabs(phi) < 1e-12) {
        locator.x = a * dl + falseEasting;
        locator.y = falseNorthing;
        return finish(locator, status);
    }
    // theta = asin|2 phi / pi|, taken by its sine and cosine alone, which
    // need no trigonometry (and keep their digits near the poles, where the
    // arcsine loses half of them).
    const double sinTheta = std::min(std::fabs(2.0 * phi / QVMath::Pi), 1.0);
    const double cosTheta = std::sqrt((1.0 - sinTheta) * (1.0 + sinTheta));
    if (std::fabs(dl) < 1e-12) {
        locator.x = falseEasting;
        // tan(theta / 2)
        locator.y = std::copysign(piA * sinTheta / (1.0 + cosTheta), phi) + falseNorthing;
        return finish(locator, status);
    }
    const double A = 0.5 * std::fabs(QVMath::Pi / dl - dl / QVMath::Pi);
    const double A2 = A * A;
    const double G = cosTheta / (sinTheta + cosTheta - 1.0);
    const double P = G * (2.0 / sinTheta - 1.0);
    const double P2 = P * P;
    // The circles' intersection in the form without cancellation: the
    // textbook numerators A(G - P²) + √… and P(A² + G) - A√… lose every digit
    // near the equator and near the central meridian (where A and P grow
    // large), placing points there as far off as the pole. Multiplied by
    // their conjugates they become sums of terms that are never negative
    // (P >= G >= 1):
    //   x = πa (P² - G²) / (A(P² - G) + √(A²(P² - G)² + (P² + A²)(P² - G²))),
    //   y = πa (A²(2G - 1) + G²) / (P(A² + G) + A√((A² + 1)(P² - G²) + A²(G - 1)²)).
    const double PminusG2 = (P - G) * (P + G);
    const double P2minusG = P2 - G;
    const double qx = PminusG2 / (A * P2minusG + std::sqrt(A2 * P2minusG * P2minusG + (P2 + A2) * PminusG2));
    const double qy = (A2 * (2.0 * G - 1.0) + G * G) /
                      (P * (A2 + G) + A * std::sqrt((A2 + 1.0) * PminusG2 + A2 * (G - 1.0) * (G - 1.0)));
    locator.x = std::copysign(piA * qx, dl) + falseEasting;
    locator.y = std::copysign(piA * qy, phi) + falseNorthing;
    return finish(locator, status);
}

int QVVanDerGrinten::inverse(LocatorZ& locator)
{
    if (badInverseInput(locator))
        return ConversionFailure;
    double X = (locator.x - falseEasting) * perPiA;
    double Y = (locator.y - falseNorthing) * perPiA;
    // The centre; the formulas below would divide 0 by 0 there.
    if (X == 0.0 && Y == 0.0) {
        locator.x = centralMeridian;
        locator.y = 0.0;
        return ConversionSuccess;
    }
    // The map is the disc of radius pi a about the false origin; a point
    // beyond it goes to the rim on the same ray (the meridian opposite the
    // centre, or a pole). Off the disc the formulas still answer a latitude
    // and a longitude on the map, whose image lies far from the point.
    ConversionStatus status = ConversionSuccess;
    double r2 = X * X + Y * Y;
    if (r2 > 1.0) {
        const double r = std::sqrt(r2);
        X /= r;
        Y /= r;
        r2 = X * X + Y * Y;
        status = ConversionClamped;
    }
    const double X2 = X * X;
    const double Y2 = Y * Y;
    const double absY = std::fabs(Y);
    const double c1 = -absY * (1.0 + r2);
    const double c2 = c1 - 2.0 * Y2 + X2;
    const double c3 = -2.0 * c1 + 1.0 + 2.0 * Y2 + r2 * r2;
    const double i3 = 1.0 / c3;
    const double a1 = (c1 - c2 * c2 * i3 * (1.0 / 3.0)) * i3; // negative
    const double m1 = 2.0 * std::sqrt(-a1 * (1.0 / 3.0));
    // The trigonometric root -m1 cos((angle + pi) / 3) - c2 / (3 c3), where
    // cos(angle) = w = 3d / (a1 m1), d = Y²/c3 + (2c2³/c3³ - 9c1c2/c3²)/27,
    // and angle lies in 0..pi. Near the
    // equator and near the rim w tends to -1 or 1, where acos w loses half
    // the digits (6 cm on the ground); its sine comes without cancellation
    // from the cubic's discriminant: 1 - w² = Y²(r² - 1)² Q / (4 c3⁴ (-a1)³)
    // with Q = 4|Y|(1 - |Y|³)² + X⁴ + 4X⁶|Y| + 12X⁴|Y|³ + 12X²|Y|⁵ + 20X²Y², a
    // sum of terms that are never negative. With beta = pi/2 - angle =
    // atan(w / sin(angle)) the cosine is sin(beta / 3), and in the quotient
    // w / sin(angle) = -3 sqrt(3) (d / i3²) / (|Y| |r² - 1| sqrt(Q)) the
    // factors of a1 cancel.
    const double dPerI32 = Y2 * c3 + (2.0 * c2 * c2 * c2 * i3 - 9.0 * c1 * c2) * (1.0 / 27.0); // d / i3²
    const double Y3 = Y2 * absY;
    const double oneMinusY3 = 1.0 - Y3;
    const double X4 = X2 * X2;
    const double Q = 4.0 * absY * oneMinusY3 * oneMinusY3 + X4 + 4.0 * X4 * X2 * absY + 12.0 * X4 * Y3 +
                     12.0 * X2 * Y3 * Y2 + 20.0 * X2 * Y2;
    const double beta =
        std::atan(-3.0 * std::sqrt(3.0) * dPerI32 / (absY * std::fabs((X - 1.0) * (X + 1.0) + Y2) * std::sqrt(Q)));
    const double root = -m1 * std::sin(beta * (1.0 / 3.0)) - c2 * i3 * (1.0 / 3.0);
    const double phi = Y == 0.0 ? 0.0 : std::copysign(QVMath::Pi * root, Y);
    // The longitude pi (r² - 1 + √S)/(2X), S = 1 + 2(X² - Y²) + r⁴, in the
    // form without cancellation: the numerator is 2X² near the central
    // meridian, lost to rounding (2 cm east of it the longitude came out 0).
    // Multiplied by its conjugate it is 4X²/(√S + 1 - r²), whose terms are
    // never negative on the disc.
    const double offset =
        std::fabs(X) < 1e-12
            ? 0.0
            : 2.0 * QVMath::Pi * X / (std::sqrt(1.0 + 2.0 * (X2 - Y2) + r2 * r2) + (1.0 - X) * (1.0 + X) - Y2);
    return finish(locator, limitAnswer(locator, centralMeridian, offset, phi, status));
}

} // namespace Quorvane::Telvix::Core::Strakon
