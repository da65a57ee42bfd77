// How map coordinates land on a device: the map point at the device origin,
// device units per map unit, the clip rectangle, the style being drawn, the
// shading switch and the shared drawing surface. QXBitmapInfo is a bitmap
// header with a grey palette, LegendInfo a record of six integers; both are
// offered to callers.
#pragma once

#include "foundation/Box.h"
#include "foundation/Locator.h"
#include "platform/Gdi.h"
#include "platform/GdiPlus.h"
#include "styles/QVStyle.h"

#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

class QVDCPresentation {
public:
    QVDCPresentation() = default;
    // The mapping, clip rectangle and style of another presentation (the
    // defaults for null); device centre, letter and shading are reset and
    // the surface is not shared.
    explicit QVDCPresentation(const QVDCPresentation* presentation);
    QVDCPresentation(const QVDCPresentation&) = default;
    QVDCPresentation& operator=(const QVDCPresentation&) = default;

    void SetLP(double x, double y, double scale);
    void SetLog(int dx, int dy, int sx, int sy, int cx, int cy);

    // World to device, rounded (halves towards minus infinity). Points too
    // far off the device for 32 bits are held at the range's ends; a NaN
    // coordinate gives 0.
    void GetLP(double x, double y, int& sx, int& sy) const;
    CPoint GetLP(double x, double y) const;
    // The same, truncated towards zero; z is ignored.
    CPoint GetLP(const LocatorZ* locator) const;
    CPoint GetLP(const LocatorZ& locator) const;

    void GetClipRect(RECT* clipRect) const;
    // The clip rectangle in map units (the device centre is not taken into
    // account); the z range is left as it was.
    void GetGeoClipRect(QXBox* clipRect) const;

    void GetCLog(int32_t& cx, int32_t& cy) const;
    int getLogCX() const { return cx; }
    int getLogCY() const { return cy; }
    double getStartXLP() const { return startX; }
    double getStartYLP() const { return startY; }
    double getScaleLP() const { return scale; }

    QVStyle* GetCurrentStyle() const { return currentStyle; }
    void SetCurrentStyle(QVStyle* style) { currentStyle = style; }
    bool getShading() const { return shading; }
    void putShading(bool value) { shading = value; }
    char& Letter() { return letter; }
    void SetGraphics(Gdiplus::GraphicsPtr newGraphics) { graphics = std::move(newGraphics); }
    const Gdiplus::GraphicsPtr& GetGraphics() const { return graphics; }
    void* GetCollection() const { return nullptr; }

private:
    double startX = 0.0;
    double startY = 0.0;
    double scale = 1.0;
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t sx = 0;
    int32_t sy = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    char letter = 0;
    bool shading = false;
    QVStyle* currentStyle = nullptr;
    Gdiplus::GraphicsPtr graphics;
};

// A bitmap header followed by a full palette, 1064 bytes.
struct QXBitmapInfo {
    // Header for an 8-bit bitmap with a grey ramp: entry i is (i, i, i).
    QXBitmapInfo();
    // A copy of the header and palette of bmi (the default for null).
    explicit QXBitmapInfo(const QXBitmapInfo* bmi);
    QXBitmapInfo(const QXBitmapInfo&) = default;
    QXBitmapInfo& operator=(const QXBitmapInfo&) = default;

    void SetSize(int width, int height);

    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};
static_assert(sizeof(QXBitmapInfo) == 1064, "a bitmap header and 256 palette entries");

struct LegendInfo {
    LegendInfo() : values{0, 0, -1, -1, -1, -1} {}
    LegendInfo(const LegendInfo&) = default;
    LegendInfo& operator=(const LegendInfo&) = default;

    int32_t values[6];
};

} // namespace Quorvane::Telvix::Core::Strakon
