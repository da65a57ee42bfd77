/*
 * Checks how a drawing presentation turns map coordinates into device pixels, and how it, a grey
 * bitmap header and a legend record are built and copied. SetLP supplies the map origin and scale;
 * SetLog supplies an offset, an extent and a device centre. GetLP combines the two, with map y
 * growing upwards and device y downwards, while the clip rectangles are derived from the offset
 * and extent. Each test builds its own objects, so no state passes from one test to another.
 */
#include "styles/QVDCPresentation.h"
#include "styles/QVPen.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

TEST(Presentation, DefaultsAndAccessors)
{
    QVDCPresentation p;
    EXPECT_EQ(p.getStartXLP(), 0.0);
    EXPECT_EQ(p.getStartYLP(), 0.0);
    EXPECT_EQ(p.getScaleLP(), 1.0);
    EXPECT_EQ(p.getLogCX(), 0);
    EXPECT_EQ(p.GetCurrentStyle(), nullptr);
    EXPECT_FALSE(p.getShading());
    EXPECT_EQ(p.Letter(), 0);
    EXPECT_EQ(p.GetCollection(), nullptr);
    EXPECT_FALSE(p.GetGraphics());
    // Letter() hands back a reference, so it serves as both getter and setter.
    p.Letter() = 'k';
    EXPECT_EQ(p.Letter(), 'k');
    // Six different values show which arguments feed which accessor: the fifth and sixth are the
    // device centre.
    p.SetLog(1, 2, 3, 4, 5, 6);
    int32_t cx = 0, cy = 0;
    p.GetCLog(cx, cy);
    EXPECT_EQ(cx, 5);
    EXPECT_EQ(cy, 6);
    EXPECT_EQ(p.getLogCY(), 6);
}

TEST(Presentation, WorldToDeviceRoundsOrTruncates)
{
    QVDCPresentation p;
    p.SetLP(100, 200, 2);
    struct Case {
        double x, y;
        CPoint rounded, truncated;
    };
    // With origin (100, 200) and scale 2, x gives (x - 100) * 2 and y gives (200 - y) * 2. Exact
    // halves round down, whereas the LocatorZ overloads drop the fraction. The third row is the
    // one where the two differ.
    const Case cases[] = {
        {101.25, 199.25, {2, 1}, {2, 1}},     // Round(2.5), Round(1.5)
        {100.75, 199.75, {1, 0}, {1, 0}},     // Round(1.5), Round(0.5)
        {99.75, 200.25, {-1, -1}, {0, 0}},    // Round(-0.5) = -1, trunc(-0.5) = 0
        {98.0, 203.0, {-4, -6}, {-4, -6}},
    };
    for (const Case& c : cases) {
        int sx = 99, sy = 99;
        p.GetLP(c.x, c.y, sx, sy);
        EXPECT_EQ(CPoint(sx, sy), c.rounded) << c.x;
        EXPECT_EQ(p.GetLP(c.x, c.y), c.rounded);
        // The huge z would show up in the result if height took part in the mapping.
        const LocatorZ l(c.x, c.y, 1e9);
        EXPECT_EQ(p.GetLP(l), c.truncated) << c.x;
        EXPECT_EQ(p.GetLP(&l), c.truncated);
    }
    p.SetLog(0, 0, 0, 0, 30, -40);
    EXPECT_EQ(p.GetLP(101.25, 199.25), CPoint(32, -39));
    // The fraction goes before the centre is added: -0.5 becomes 0 and then 30, where truncating
    // 29.5 would give 29.
    const LocatorZ l(99.75, 200.25, 0);
    EXPECT_EQ(p.GetLP(l), CPoint(30, -40));
}

TEST(Presentation, OffScreenPointsAreHeldToThe32BitRange)
{
    QVDCPresentation p;
    p.SetLP(0, 0, 1e6);
    p.SetLog(0, 0, 0, 0, 100, -100);
    const LocatorZ far(1e9, -1e9, 0);
    // Both products are 1e15, y because its axis is flipped, and the centre's -100 does not pull
    // the held y below INT_MAX.
    EXPECT_EQ(p.GetLP(1e9, -1e9), CPoint(INT_MAX, INT_MAX));
    EXPECT_EQ(p.GetLP(far), CPoint(INT_MAX, INT_MAX));
    EXPECT_EQ(p.GetLP(-1e9, 1e9), CPoint(INT_MIN, INT_MIN));
    // The device centre moves a held point no further.
    p.SetLog(0, 0, 0, 0, -100, 100);
    EXPECT_EQ(p.GetLP(-1e9, 1e9), CPoint(INT_MIN, INT_MIN));
    // Within range the centre still applies.
    p.SetLP(0, 0, 1);
    p.SetLog(0, 0, 0, 0, INT_MAX - 5, 0);
    EXPECT_EQ(p.GetLP(3, 0), CPoint(INT_MAX - 2, 0));
    // 30 + INT_MAX - 5 would overflow an int, so the sum is held as well.
    EXPECT_EQ(p.GetLP(30, 0), CPoint(INT_MAX, 0));
}

TEST(Presentation, ClipRectangles)
{
    QVDCPresentation p;
    p.SetLog(10, 20, 300, 200, 0, 0);
    RECT r{};
    p.GetClipRect(&r);
    // The offset is subtracted from both corners: left is -10 and right is 300 - 10 = 290.
    EXPECT_EQ(CRect(r), CRect(-10, -20, 290, 180));
    p.GetClipRect(nullptr);

    p.SetLP(1000, 500, 2);
    QXBox box(0, 0, 0, 0, -7, 7);
    p.GetGeoClipRect(&box);
    // Device distances are divided by the scale and y is flipped: right is 1000 + 290 / 2 = 1145
    // and bottom is 500 - 180 / 2 = 410.
    EXPECT_DOUBLE_EQ(box.left, 1000 - 5.0);
    EXPECT_DOUBLE_EQ(box.right, 1000 + 145.0);
    EXPECT_DOUBLE_EQ(box.top, 500 + 10.0);
    EXPECT_DOUBLE_EQ(box.bottom, 500 - 90.0);
    EXPECT_EQ(box.zMin, -7);  // z range untouched
    EXPECT_EQ(box.zMax, 7);
    // The map rectangle maps back onto the device rectangle (cx = cy = 0).
    EXPECT_EQ(p.GetLP(box.left, box.top), CPoint(r.left, r.top));
    EXPECT_EQ(p.GetLP(box.right, box.bottom), CPoint(r.right, r.bottom));
}

TEST(Presentation, CopiesShareTheSurfacePointerCopiesDoNot)
{
    CDC dc;
    QVPen pen;
    QVDCPresentation p;
    p.SetLP(1, 2, 3);
    p.SetLog(4, 5, 6, 7, 8, 9);
    p.SetCurrentStyle(&pen);
    p.putShading(true);
    p.Letter() = 'z';
    Gdiplus::GraphicsPtr surface(new Gdiplus::Graphics(&dc));
    p.SetGraphics(surface);
    EXPECT_EQ(surface.use_count(), 2);

    QVDCPresentation full(p);
    EXPECT_EQ(full.GetGraphics(), surface);
    EXPECT_EQ(surface.use_count(), 3);
    EXPECT_TRUE(full.getShading());
    EXPECT_EQ(full.getLogCX(), 8);

    // The pointer constructor carries over scale, offset, extent and style, but leaves centre,
    // shading, letter and surface at their defaults.
    QVDCPresentation partial(&p);
    EXPECT_EQ(partial.getScaleLP(), 3);
    EXPECT_EQ(partial.GetCurrentStyle(), &pen);
    RECT r{};
    partial.GetClipRect(&r);
    EXPECT_EQ(CRect(r), CRect(-4, -5, 2, 2));
    EXPECT_EQ(partial.getLogCX(), 0);
    EXPECT_EQ(partial.getLogCY(), 0);
    EXPECT_FALSE(partial.getShading());
    EXPECT_EQ(partial.Letter(), 0);
    EXPECT_FALSE(partial.GetGraphics());
    const QVDCPresentation fromNull(static_cast<const QVDCPresentation*>(nullptr));
    EXPECT_EQ(fromNull.getScaleLP(), 1.0);

    p.SetGraphics(Gdiplus::GraphicsPtr());
    // Assigning a default presentation drops the share held by full; partial had none, so the
    // local pointer is the last owner.
    full = QVDCPresentation();
    EXPECT_EQ(surface.use_count(), 1);
}

TEST(BitmapInfo, GreyPaletteAndHeader)
{
    QXBitmapInfo bmi;
    EXPECT_EQ(bmi.bmiHeader.biSize, 40u);
    EXPECT_EQ(bmi.bmiHeader.biPlanes, 1);
    EXPECT_EQ(bmi.bmiHeader.biBitCount, 8);
    EXPECT_EQ(bmi.bmiHeader.biCompression, BI_RGB);
    EXPECT_EQ(bmi.bmiHeader.biWidth, 0);
    EXPECT_EQ(bmi.bmiHeader.biClrUsed, 0u);
    // The palette must follow the 40-byte header without padding, as in a Windows BITMAPINFO.
    EXPECT_EQ(offsetof(QXBitmapInfo, bmiColors), 40u);
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(bmi.bmiColors[i].rgbBlue, i);
        EXPECT_EQ(bmi.bmiColors[i].rgbGreen, i);
        EXPECT_EQ(bmi.bmiColors[i].rgbRed, i);
        EXPECT_EQ(bmi.bmiColors[i].rgbReserved, 0);
    }
    bmi.SetSize(640, -480);
    // Entry 3 is grey 3 by default, so 99 tells a copied palette from a rebuilt one.
    bmi.bmiColors[3].rgbRed = 99;
    const QXBitmapInfo copy(&bmi);
    EXPECT_EQ(copy.bmiHeader.biWidth, 640);
    EXPECT_EQ(copy.bmiHeader.biHeight, -480);
    EXPECT_EQ(copy.bmiHeader.biBitCount, 8);
    EXPECT_EQ(copy.bmiColors[3].rgbRed, 99);
    const QXBitmapInfo fromNull(static_cast<const QXBitmapInfo*>(nullptr));
    EXPECT_EQ(fromNull.bmiColors[3].rgbRed, 3);
}

TEST(LegendInfoTest, Defaults)
{
    LegendInfo info;
    const int32_t expected[6] = {0, 0, -1, -1, -1, -1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(info.values[i], expected[i]);
    LegendInfo other;
    other.values[5] = 12;
    info = other;
    EXPECT_EQ(info.values[5], 12);
}

} // namespace
