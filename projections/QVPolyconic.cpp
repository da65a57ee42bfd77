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
    place(cosPhi / (sinPhi * std::sqrt(1.0 - es * sinPhi * sinPhi)),
          meridianLengthFromEquator(e0, e1, e2, e3, phi, sinPhi, cosPhi) - ml0, std::sin(E), std::cos(E), p);
    return finish(p, status);
}

int QVPolyconic::computeLatitude(double A, double B, double& c, double& phi) const
{
    double sinPhi, cosPhi;
    const double step = solveLatitude(A, std::max(B - A * A, 0.0), phi, sinPhi, cosPhi);
    // Far from the central meridian Newton's method may also settle on a
    // root that is no latitude at all (beyond a pole, or tens of radians out).
    if (!(step <= QVMath::ProjectPrecision) || !(std::fabs(phi) <= QVMath::PiHalf))
        return ConversionFailure;
    c = circleFactor(sinPhi, cosPhi);
    return ConversionSuccess;
}

double QVPolyconic::solveLatitude(double A, double X2, double& phi, double& sinPhi, double& cosPhi) const
{
    // Newton's method on the circle equation f = 2(ml - A) + C·Q with its
    // exact derivative f' = 2ml'·(1 + C·(ml - A)) + C'·Q. (The textbook's
    // denominator is off by terms of order e², which leaves the iteration
    // linear, about three decimals a round.) Both are taken times cos²(phi)·W,
    // W = sqrt(1 - e² sin² phi): a round costs one root and one division,
    // nothing is divided by sin(phi) or cos(phi), and the sine and cosine
    // come from the last round's turned by the step once it is small.
    phi = A;
    double s = std::sin(phi), co = std::cos(phi);
    double left = HUGE_VAL, previous = 0.0, rate = HUGE_VAL;
    for (int round = 0; round < Iterations && !(left <= IterationStop); ++round) {
        double s2, c2, s4, c4, s6, c6;
        multipleAngles(s, co, s2, c2, s4, c4, s6, c6);
        const double W2 = 1.0 - es * s * s, W = std::sqrt(W2), co2W = co * co * W;
        const double dm = e0 * phi - e1 * s2 + e2 * s4 - e3 * s6 - A; // ml - A
        const double mlp = e0 - 2.0 * e1 * c2 + 4.0 * e2 * c4 - 6.0 * e3 * c6;
        const double Q = dm * dm + X2;
        const double f = 2.0 * dm * co2W + s * W2 * co * Q;
        const double fp = 2.0 * mlp * (co2W + s * W2 * co * dm) + (1.0 - es * s * s * (1.0 + co * co)) * Q;
        const double d = -f / fp;
        if (!std::isfinite(d))
            return HUGE_VAL; // the step left the numbers
        phi += d;
        const double step = std::fabs(d);
        // Where the steps square (step = K·previous², the same K twice) the
        // next one is K·step²; below the last bit of phi its round is spared.
        const double K = step / (previous * previous);
        const bool squaring = K <= 4.0 * rate && rate <= 4.0 * K;
        left = step <= QuadraticSteps && squaring && K * step * step <= RoundingStep ? 0.0 : step;
        rate = K;
        previous = step;
        if (step <= SmallStep) {
            // sin(phi + d) and cos(phi + d) by the sum formulas, with sin d
            // and cos d - 1 from their series (the terms left out are below
            // 1e-20 for a step of 1/16).
            const double d2 = d * d;
            const double sinD =
                d * (1.0 - d2 * (1.0 / 6.0) *
                               (1.0 - d2 * (1.0 / 20.0) * (1.0 - d2 * (1.0 / 42.0) * (1.0 - d2 * (1.0 / 72.0)))));
            const double cosD1 =
                -0.5 * d2 *
                (1.0 -
                 d2 * (1.0 / 12.0) * (1.0 - d2 * (1.0 / 30.0) * (1.0 - d2 * (1.0 / 56.0) * (1.0 - d2 * (1.0 / 90.0)))));
            const double turned = s + (s * cosD1 + co * sinD);
            co += co * cosD1 - s * sinD;
            s = turned;
        } else {
            s = std::sin(phi);
            co = std::cos(phi);
        }
    }
    sinPhi = s;
    cosPhi = co;
    return left;
}

void QVPolyconic::bisectLatitude(double A, double X2, double& phi, double& sinPhi, double& cosPhi) const
{
    // The equation is odd in (phi, A): it is solved for |A| on 0..pi/2, where
    // it runs from -2|A| at the equator to +inf at the pole, and the root
    // mirrored.
    const double sign = A < 0.0 ? -1.0 : 1.0;
    double lo = 0.0, hi = QVMath::PiHalf;
    while (hi - lo > IterationStop) {
        const double mid = 0.5 * (lo + hi), s = std::sin(mid), co = std::cos(mid);
        const double ml = meridianLengthFromEquator(e0, e1, e2, e3, mid, s, co);
        (circleEquation(sign * A, X2, circleFactor(s, co), ml) < 0.0 ? lo : hi) = mid;
    }
    phi = sign * 0.5 * (lo + hi);
    sinPhi = std::sin(phi);
    cosPhi = std::cos(phi);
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
            status = ConversionClamped;
        }
        // A latitude still moving after Newton's rounds (as near the images
        // of the poles, where the equation flattens), or one beyond a pole,
        // is left to the bisection, which is exact there.
        double sinPhi, cosPhi;
        if (!(solveLatitude(A, X * X, phi, sinPhi, cosPhi) <= IterationStop) || !(std::fabs(phi) <= QVMath::PiHalf))
            bisectLatitude(A, X * X, phi, sinPhi, cosPhi);
        // X·C is sin E with E = dlambda·sin(phi). Past a quarter turn (near
        // the poles far from the central meridian) E is the supplement of
        // the principal arcsine, which alone brought the image of (95 degrees
        // from the central meridian, 88.5 N) back 10 degrees off. Of the two,
        // the longitude whose forward reproduces the point is the answer, to
        // the iteration's own tolerance; a point neither reproduces has no
        // image. (On the equator's line the forward draws x = a·dlambda.)
        if (std::fabs(phi) > QVMath::Precision) {
            const double C = circleFactor(sinPhi, cosPhi);
            const double sinE = std::clamp(X * C, -1.0, 1.0);
            const double cosE = std::sqrt((1.0 - sinE) * (1.0 + sinE));
            const double principal = std::asin(sinE);
            const double edge = QVMath::Pi * std::fabs(sinPhi); // |E| of the meridian opposite the centre
            const double x = falseEasting + a * X, y = falseNorthing + a * (A - ml0);
            // The circle's radius (1 / C) and the meridian arc of the
            // parallel serve both.
            const double radius = 1.0 / C;
            const double arc = meridianLengthFromEquator(e0, e1, e2, e3, phi, sinPhi, cosPhi) - ml0;
            double miss = HUGE_VAL;
            for (double side : {1.0, -1.0}) {
                // The supplement must be nearer by more than rounding: where
                // the two images meet (at the poles) the principal one stays,
                // and one that reproduces the point to rounding is the answer.
                if (miss <= TieDistance * a)
                    break;
                const double E = side > 0.0 ? principal : std::copysign(QVMath::Pi, principal) - principal;
                LocatorZ image;
                if (std::fabs(E) <= edge) {
                    place(radius, arc, sinE, side * cosE, image);
                } else {
                    // Beyond the meridian opposite the centre (by a rounding
                    // step, or off the map): tested on that meridian, and
                    // answered there with status 2.
                    const double onEdge = std::copysign(edge, E);
                    place(radius, arc, std::sin(onEdge), std::cos(onEdge), image);
                }
                const double distance = std::sqrt((image.x - x) * (image.x - x) + (image.y - y) * (image.y - y));
                if (distance < miss - TieDistance * a) {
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
