#include "styles/QVDCPresentation.h"

#include "foundation/QVMath.h"
#include "styles/DeviceInt.h"

#include <cmath>
#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

int32_t RoundHeld(double v)
{
    if (v >= double(INT32_MIN) && v <= double(INT32_MAX))
        return QVMath::Round(v);
    return DeviceInt::Clamp(v);
}

int32_t Offset(int32_t v, int32_t by) { return DeviceInt::Clamp(int64_t(v) + by); }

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
    outX = Offset(RoundHeld((x - startX) * scale), cx);
    outY = Offset(RoundHeld((startY - y) * scale), cy);
}

CPoint QVDCPresentation::GetLP(double x, double y) const
{
    CPoint p;
    GetLP(x, y, p.x, p.y);
    return p;
}

CPoint QVDCPresentation::GetLP(const LocatorZ& locator) const
{
    return CPoint(Offset(DeviceInt::Clamp(std::trunc((locator.x - startX) * scale)), cx),
                  Offset(DeviceInt::Clamp(std::trunc((startY - locator.y) * scale)), cy));
}

CPoint QVDCPresentation::GetLP(const LocatorZ* locator) const
{
    return locator ? GetLP(*locator) : CPoint(cx, cy);
}

void QVDCPresentation::GetClipRect(RECT* clipRect) const
{
    if (!clipRect)
        return;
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
    if (bmi)
        *this = *bmi;
}

void QXBitmapInfo::SetSize(int width, int height)
{
    bmiHeader.biWidth = width;
    bmiHeader.biHeight = height;
}

} // namespace Quorvane::Telvix::Core::Strakon
