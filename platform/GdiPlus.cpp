/*
 * Wraps a caller's 32-bit ARGB pixels without copying them, and reports bad arguments through a
 * status instead of throwing.
 */
#include "platform/GdiPlus.h"

namespace Gdiplus {

Graphics::Graphics(CDC* dc) : dc_(dc), status_(dc ? Ok : InvalidParameter) {}

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0)
{
    // Rows may be padded but not overlap: a width of 3 needs a stride of at least 12.
    const bool valid = width > 0 && height > 0 && format == PixelFormat32bppARGB && scan0 && stride % 4 == 0 &&
                       int64_t(stride) >= int64_t(width) * 4;
    if (!valid) {
        status_ = InvalidParameter;
        return;
    }
    width_ = UINT(width);
    height_ = UINT(height);
    stride_ = stride;
    format_ = format;
    scan0_ = scan0;
}

BYTE* Bitmap::PixelAt(INT x, INT y) const
{
    if (!scan0_ || x < 0 || y < 0 || UINT(x) >= width_ || UINT(y) >= height_)
        return nullptr;
    // With a stride of 16, pixel (2, 1) starts at byte 16 + 8 = 24.
    return scan0_ + ptrdiff_t(y) * stride_ + ptrdiff_t(x) * 4;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const
{
    const BYTE* p = PixelAt(x, y);
    if (!p || !color)
        return InvalidParameter;
    *color = Color(p[3], p[2], p[1], p[0]);
    return Ok;
}

} // namespace Gdiplus
