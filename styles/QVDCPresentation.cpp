/*
 * Converts map coordinates to device coordinates with a shift, a scale and a flipped y axis, and
 * turns the device clip rectangle back into map units. SetLP and SetLog store the numbers that the
 * conversions read, so until they are called the conversions work with the defaults. Device
 * results are computed in double or 64 bits and narrowed through DeviceInt::Clamp. A bitmap header
 * with a grey palette is built here as well.
 */
#include "styles/QVDCPresentation.h"

#include "foundation/QVMath.h"
#include "styles/DeviceInt.h"

#include <cmath>
#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// The device coordinate product + centre, held to the 32-bit range; the
// product is rounded (or truncated) first where it is in range at all.
int32_t Rounded(double product, int32_t centre)
{
    const double v = product >= double(INT32_MIN) && product <= double(INT32_MAX) ? QVMath::Round(product) : product;
    return DeviceInt::Clamp(v + centre);
}

int32_t Truncated(double product, int32_t centre) { return DeviceInt::Clamp(std::trunc(product) + centre); }

} // namespace

QVDCPresentation::QVDCPresentation(const QVDCPresentation* presentation)
{
    if (!presentation)
        return;
    startX = presentation->startX;
    startY = presentation->startY;
    scale = presentation->scale;
    dx = presentation->dx;
    dy = presentation->dy;
    sx = presentation->sx;
    sy = presentation->sy;
    // Only the pointer is copied, so both presentations refer to the same style object.
    currentStyle = presentation->currentStyle;
}

void QVDCPresentation::SetLP(double x, double y, double newScale)
{
    startX = x;
    startY = y;
    scale = newScale;
}

void QVDCPresentation::SetLog(int newDx, int newDy, int newSx, int newSy, int newCx, int newCy)
{
    dx = newDx;
    dy = newDy;
    sx = newSx;
    sy = newSy;
    cx = newCx;
    cy = newCy;
}

void QVDCPresentation::GetLP(double x, double y, int& outX, int& outY) const
{
    outX = Rounded((x - startX) * scale, cx);
    // Device y grows downwards, hence startY - y: with startY 200, y 150, scale 2 and cy 30 the
    // row is 50 * 2 + 30 = 130.
    outY = Rounded((startY - y) * scale, cy);
}

CPoint QVDCPresentation::GetLP(double x, double y) const
{
    CPoint p;
    GetLP(x, y, p.x, p.y);
    return p;
}

CPoint QVDCPresentation::GetLP(const LocatorZ& locator) const
{
    return CPoint(Truncated((locator.x - startX) * scale, cx), Truncated((startY - locator.y) * scale, cy));
}

CPoint QVDCPresentation::GetLP(const LocatorZ* locator) const
{
    return locator ? GetLP(*locator) : CPoint(cx, cy);
}

void QVDCPresentation::GetClipRect(RECT* clipRect) const
{
    if (!clipRect)
        return;
    // Widened before negating, since the negative of INT32_MIN does not fit 32 bits.
    clipRect->left = DeviceInt::Clamp(-int64_t(dx));
    clipRect->top = DeviceInt::Clamp(-int64_t(dy));
    clipRect->right = DeviceInt::Clamp(-int64_t(dx) + sx);
    clipRect->bottom = DeviceInt::Clamp(-int64_t(dy) + sy);
}

void QVDCPresentation::GetGeoClipRect(QXBox* clipRect) const
{
    if (!clipRect)
        return;
    clipRect->left = startX - dx / scale;
    // With startX 100, scale 2, dx 10 and sx 50 the box runs from 95 to 120. The double keeps dx -
    // sx from overflowing.
    clipRect->right = startX - (double(dx) - sx) / scale;
    clipRect->top = startY + dy / scale;
    clipRect->bottom = startY + (double(dy) - sy) / scale;
}

void QVDCPresentation::GetCLog(int32_t& outCx, int32_t& outCy) const
{
    outCx = cx;
    outCy = cy;
}

// ---- QXBitmapInfo ----------------------------------------------------------

QXBitmapInfo::QXBitmapInfo() : bmiHeader{40, 0, 0, 1, 8, BI_RGB, 0, 0, 0, 0, 0}
{
    for (int i = 0; i < 256; ++i)
        bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
}

QXBitmapInfo::QXBitmapInfo(const QXBitmapInfo* bmi) : QXBitmapInfo()
{
    // The delegated constructor has already set the grey ramp, which stays for null.
    if (bmi)
        *this = *bmi;
}

void QXBitmapInfo::SetSize(int width, int height)
{
    bmiHeader.biWidth = width;
    bmiHeader.biHeight = height;
}

} // namespace Quorvane::Telvix::Core::Strakon
