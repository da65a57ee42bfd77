#include "projections/QVPolyconic.h"

namespace Quorvane::Telvix::Core::Strakon {

QVPolyconic::QVPolyconic(GeoCoorSys* baseDatum, PrjCoorSys* curProjection) : ProjectionCommon(baseDatum, curProjection)
{
    lambda0 = angleParameter(0);
    phi0 = latitudeParameter(1);
    falseEasting = linearParameter(2);
    falseNorthing = linearParameter(3);
    e0 = e0fn();
    e1 = e1fn();
    e2 = e2fn();
    e3 = e3fn();
    ml0 = meridianLengthFromEquator(e0, e1, e2, e3, phi0);
}

int QVPolyconic::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - lambda0, phi = p.y;
    ConversionStatus status = worse(wrapLongitudeDifference(dl), clampLatitude(phi, QVMath::PiHalf));
    if (std::fabs(phi) <= QVMath::Precision) {
        p.x = falseEasting + a * dl;
        p.y = falseNorthing - a * ml0;
        return finish(p, status);
    }
    double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    double E = dl * sinPhi;
    place(phi, sinPhi, cosPhi, std::sin(E), std::cos(E), p);
    return finish(p, status);
}

void QVPolyconic::place(double phi, double sinPhi, double cosPhi, double sinE, double cosE, LocatorZ& p) const
{
    double m = radiusOfParallel(sinPhi, cosPhi);
    p.x = falseEasting + a * m * sinE / sinPhi;
    p.y = falseNorthing +
          a * (meridianLengthFromEquator(e0, e1, e2, e3, phi, sinPhi, cosPhi) - ml0 + m * (1.0 - cosE) / sinPhi);
}

int QVPolyconic::computeLatitude(double A, double B, double& c, double& phi) const
{
    // Newton's method; near the images of the poles it converges only
    // linearly, so it is judged converged by the formula's own tolerance on
    // its last step, while it goes on towards full precision while it can.
    phi = A;
    double step = HUGE_VAL;
    for (int round = 0; round < Iterations; ++round) {
        double sinPhi = std::sin(phi), sin2Phi = std::sin(2.0 * phi);
        double C = std::tan(phi) * std::sqrt(1.0 - es * sinPhi * sinPhi);
        double ml = meridianLengthFromEquator(e0, e1, e2, e3, phi);
        double c1 = circleEquation(A, B, C, ml);
        double mlp = e0 - 2.0 * e1 * std::cos(2.0 * phi) + 4.0 * e2 * std::cos(4.0 * phi) - 6.0 * e3 * std::cos(6.0 * phi);
        double c2 = es * sin2Phi * (ml * ml + B - 2.0 * A * ml) / (2.0 * C);
        double c3 = 2.0 * (A - ml) * (C * mlp - 2.0 / sin2Phi) - 2.0 * mlp;
        double d = c1 / (c2 + c3);
        if (!std::isfinite(d))
            break; // the step left the numbers: keep the last latitude
        phi += d;
        step = std::fabs(d);
        if (step <= IterationStop)
            break;
    }
    // Far from the central meridian Newton's method may settle on a root
    // that is no latitude at all (beyond a pole, or tens of radians out):
    // that is a failure too.
    if (!(step <= QVMath::ProjectPrecision) || !(std::fabs(phi) <= QVMath::PiHalf))
        return ConversionFailure;
    c = circleFactor(phi);
    return ConversionSuccess;
}

double QVPolyconic::circleFactor(double phi) const
{
    double sinPhi = std::sin(phi);
    return std::tan(phi) * std::sqrt(1.0 - es * sinPhi * sinPhi);
}

void QVPolyconic::bisectLatitude(double A, double B, double& c, double& phi) const
{
    // The equation is odd in (phi, A): it is solved for |A| on 0..pi/2, where
    // it runs from -2|A| at the equator to +inf at the pole, and the root
    // mirrored.
    const double sign = A < 0.0 ? -1.0 : 1.0;
    double lo = 0.0, hi = QVMath::PiHalf;
    while (hi - lo > IterationStop) {
        const double mid = 0.5 * (lo + hi);
        const double ml = meridianLengthFromEquator(e0, e1, e2, e3, mid);
        (circleEquation(sign * A, B, circleFactor(mid), ml) < 0.0 ? lo : hi) = mid;
    }
    phi = sign * 0.5 * (lo + hi);
    c = circleFactor(phi);
}

int QVPolyconic::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    double A = ml0 + (p.y - falseNorthing) / a;
    double X = (p.x - falseEasting) / a;
    ConversionStatus status = ConversionSuccess;
    double phi = 0.0, theta = X;
    if (std::fabs(A) > QVMath::Precision) {
        double B = A * A + X * X;
        if (B > QVMath::Pi * QVMath::Pi) {
            // Farther than pi from the origin: pulled onto that circle.
            double scale = QVMath::Pi / std::sqrt(B);
            A *= scale;
            X *= scale;
            B = QVMath::Pi * QVMath::Pi;
            status = ConversionClamped;
        }
        double C = 0.0;
        if (computeLatitude(A, B, C, phi) != ConversionSuccess)
            bisectLatitude(A, B, C, phi);
        // X·C is sin E with E = dlambda·sin(phi). Past a quarter turn (near
        // the poles far from the central meridian) E is the supplement of
        // the principal arcsine, which alone brought the image of (95 degrees
        // from the central meridian, 88.5 N) back 10 degrees off. Of the two,
        // the longitude whose forward reproduces the point is the answer, to
        // the iteration's own tolerance; a point neither reproduces has no
        // image. (On the equator's line the forward draws x = a·dlambda.)
        if (std::fabs(phi) > QVMath::Precision) {
            const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
            const double sinE = std::clamp(X * C, -1.0, 1.0);
            const double cosE = std::sqrt((1.0 - sinE) * (1.0 + sinE));
            const double principal = std::asin(sinE);
            const double edge = QVMath::Pi * std::fabs(sinPhi); // |E| of the meridian opposite the centre
            const double x = falseEasting + a * X, y = falseNorthing + a * (A - ml0);
            double miss = HUGE_VAL;
            for (double side : {1.0, -1.0}) {
                const double E = side > 0.0 ? principal : std::copysign(QVMath::Pi, principal) - principal;
                LocatorZ image;
                if (std::fabs(E) <= edge) {
                    place(phi, sinPhi, cosPhi, sinE, side * cosE, image);
                } else {
                    // Beyond the meridian opposite the centre (by a rounding
                    // step, or off the map): tested on that meridian, and
                    // answered there with status 2.
                    const double onEdge = std::copysign(edge, E);
                    place(phi, sinPhi, cosPhi, std::sin(onEdge), std::cos(onEdge), image);
                }
                const double distance = std::hypot(image.x - x, image.y - y);
                if (distance < miss) {
                    miss = distance;
                    theta = E / sinPhi;
                }
            }
            if (!(miss <= a * QVMath::ProjectPrecision))
                return ConversionFailure;
        }
    }
    return finish(p, limitAnswer(p, lambda0, theta, phi, status, false));
}

} // namespace Quorvane::Telvix::Core::Strakon
