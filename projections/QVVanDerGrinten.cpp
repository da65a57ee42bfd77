#include "projections/QVVanDerGrinten.h"

namespace Quorvane::Telvix::Core::Strakon {

QVVanDerGrinten::QVVanDerGrinten(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : WorldProjection(baseDatum, curProjection)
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
    const double theta = QVMath::ASin(std::fabs(2.0 * phi / QVMath::Pi));
    if (std::fabs(dl) < 1e-12) {
        locator.x = falseEasting;
        locator.y = std::copysign(piA * std::tan(theta / 2.0), phi) + falseNorthing;
        return finish(locator, status);
    }
    const double A = 0.5 * std::fabs(QVMath::Pi / dl - dl / QVMath::Pi);
    const double A2 = A * A;
    const double sinTheta = std::sin(theta);
    const double cosTheta = std::cos(theta);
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
    const double piA = QVMath::Pi * a;
    const double X = (locator.x - falseEasting) / piA;
    const double Y = (locator.y - falseNorthing) / piA;
    // The centre; the formulas below would divide 0 by 0 there.
    if (X == 0.0 && Y == 0.0) {
        locator.x = centralMeridian;
        locator.y = 0.0;
        return ConversionSuccess;
    }
    const double X2 = X * X;
    const double Y2 = Y * Y;
    const double r2 = X2 + Y2;
    const double c1 = -std::fabs(Y) * (1.0 + r2);
    const double c2 = c1 - 2.0 * Y2 + X2;
    const double c3 = -2.0 * c1 + 1.0 + 2.0 * Y2 + r2 * r2;
    const double d = Y2 / c3 + (2.0 * c2 * c2 * c2 / (c3 * c3 * c3) - 9.0 * c1 * c2 / (c3 * c3)) / 27.0;
    const double a1 = (c1 - c2 * c2 / (3.0 * c3)) / c3;
    const double m1 = 2.0 * std::sqrt(-a1 / 3.0);
    double w = 3.0 * d / (a1 * m1);
    w = w > 1.0 ? 1.0 : (w < -1.0 ? -1.0 : w);
    // On the equator the cubic's root has w = -1 exactly, where acos would
    // lose half the digits of the zero latitude.
    const double root = -m1 * std::cos((std::acos(w) + QVMath::Pi) / 3.0) - c2 / (3.0 * c3);
    const double phi = Y == 0.0 ? 0.0 : std::copysign(QVMath::Pi * root, Y);
    const double offset = std::fabs(X) < 1e-12
                              ? 0.0
                              : QVMath::Pi * (r2 - 1.0 + std::sqrt(1.0 + 2.0 * (X2 - Y2) + r2 * r2)) / (2.0 * X);
    return finish(locator, limitAnswer(locator, centralMeridian, offset, phi, ConversionSuccess));
}

} // namespace Quorvane::Telvix::Core::Strakon
