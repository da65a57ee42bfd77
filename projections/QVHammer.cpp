#include "projections/QVHammer.h"

namespace Quorvane::Telvix::Core::Strakon {

QVHammer::QVHammer(GeoCoorSys* baseDatum, PrjCoorSys* curProjection)
    : WorldProjection(baseDatum, curProjection)
{
    a2 = a * a;
}

int QVHammer::forward(LocatorZ& p)
{
    if (badForwardInput(p))
        return ConversionFailure;
    double dl = p.x - centralMeridian, phi = p.y;
    ConversionStatus status = wrapLongitudeDifference(dl);
    // The meridian opposite the centre is drawn just inside the ellipse.
    if (std::fabs(dl) > QVMath::Pi - 1e-12) {
        dl = std::copysign(QVMath::Pi - 1e-12, dl);
        status = ConversionClamped;
    }
    status = worse(status, clampLatitude(phi, QVMath::PiHalf));
    const double h = dl / 2.0;
    const double cosPhi = std::cos(phi);
    const double k = std::sqrt(2.0) * a / std::sqrt(1.0 + cosPhi * std::cos(h));
    p.x = 2.0 * k * cosPhi * std::sin(h) + falseEasting;
    p.y = k * std::sin(phi) + falseNorthing;
    return finish(p, status);
}

int QVHammer::inverse(LocatorZ& p)
{
    if (badInverseInput(p))
        return ConversionFailure;
    ConversionStatus status = ConversionSuccess;
    double x = p.x - falseEasting;
    double y = p.y - falseNorthing;
    double z = x * x / 4.0 + y * y;
    // Beyond the ellipse the point is pulled onto it; the images of the
    // poles and of the outer meridians may land a rounding step outside.
    if (z > 2.0 * a2) {
        const double scale = std::sqrt(2.0 * a2 / z);
        x *= scale;
        y *= scale;
        if (z > 2.0 * a2 * (1.0 + 1e-12))
            status = ConversionClamped;
        z = 2.0 * a2;
    }
    // With w = √(a² - z/4): 2a²·cos φ·sin(Δλ/2) = x·w, 2a²·cos φ·cos(Δλ/2) =
    // 2a² - z and a²·sin φ = y·w. The latitude from both its sine and cosine
    // keeps its digits near the poles, where an arcsine would lose half.
    const double w = std::sqrt(a2 - z / 4.0);
    p.x = 2.0 * std::atan2(x * w, 2.0 * a2 - z) + centralMeridian;
    p.y = std::atan2(2.0 * y * w, std::hypot(x * w, 2.0 * a2 - z));
    return finish(p, status);
}

} // namespace Quorvane::Telvix::Core::Strakon
