// The second-generation drawing interface, as far as the library holds it: a
// Graphics made over a device context, shared between a caller and a
// presentation through boost::shared_ptr, and a 32-bit Bitmap laid over a
// pixel buffer that its creator keeps (grid patches hand one to the host,
// which draws it). Bitmap pixels are four bytes in the order blue, green,
// red, alpha; row 0 is the top row and rows lie stride bytes apart.
#pragma once

#include "platform/Gdi.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace Gdiplus {

using INT = int32_t;

enum Status : int32_t {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
};

using PixelFormat = int32_t;
// 32 bits a pixel, 8 of them alpha, in the canonical format (0x26200A).
constexpr PixelFormat PixelFormat32bppARGB = 0x26200A;

using ARGB = uint32_t;

// A colour as alpha << 24 | red << 16 | green << 8 | blue.
class Color {
public:
    Color() = default;
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(ARGB(a) << 24 | ARGB(r) << 16 | ARGB(g) << 8 | ARGB(b)) {}
    explicit Color(ARGB argb) : argb_(argb) {}

    BYTE GetA() const { return BYTE(argb_ >> 24); }
    BYTE GetR() const { return BYTE(argb_ >> 16); }
    BYTE GetG() const { return BYTE(argb_ >> 8); }
    BYTE GetB() const { return BYTE(argb_); }
    ARGB GetValue() const { return argb_; }

private:
    ARGB argb_ = 0xFF000000;
};

class Graphics {
public:
    // A surface drawing onto dc; a null dc gives a surface whose status is
    // InvalidParameter and that draws nowhere.
    explicit Graphics(CDC* dc);
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    static Graphics* FromHDC(CDC* dc) { return new Graphics(dc); }

    CDC* GetHDC() const { return dc_; }
    Status GetLastStatus() const { return status_; }

private:
    CDC* dc_;
    Status status_;
};

using GraphicsPtr = boost::shared_ptr<Graphics>;

// A bitmap over width x height pixels at scan0, whose rows lie stride bytes
// apart. The bitmap reads and writes the caller's memory and never releases
// it, so the memory must outlive the bitmap. Only PixelFormat32bppARGB is
// taken; a size that is not positive, a stride shorter than a row of pixels
// or not a multiple of 4, another format or a null scan0 give a bitmap of
// 0 x 0 whose status is InvalidParameter.
class Bitmap {
public:
    Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    Status GetLastStatus() const { return status_; }
    UINT GetWidth() const { return width_; }
    UINT GetHeight() const { return height_; }
    PixelFormat GetPixelFormat() const { return format_; }
    // The pixel's colour; InvalidParameter (color unchanged) outside the
    // bitmap or for a null color.
    Status GetPixel(INT x, INT y, Color* color) const;
    // The memory the bitmap lies over, and the distance of its rows.
    BYTE* GetScan0() const { return scan0_; }
    INT GetStride() const { return stride_; }

private:
    BYTE* PixelAt(INT x, INT y) const;

    UINT width_ = 0;
    UINT height_ = 0;
    INT stride_ = 0;
    PixelFormat format_ = PixelFormat32bppARGB;
    BYTE* scan0_ = nullptr;
    Status status_ = Ok;
};

} // namespace Gdiplus
