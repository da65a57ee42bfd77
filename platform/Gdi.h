// Device-independent drawing types the styles hand to a device: points and
// rectangles with 32-bit members, the font and bitmap-header records, the
// pen, brush and font objects (which keep the parameters they were created
// with) and a device context that records every call in order so that a
// caller, or a test, can read back exactly what was drawn.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- Points and rectangles -------------------------------------------------

// POINT (tagPOINT) is declared with the integer types.
struct tagSIZE {
    LONG cx;
    LONG cy;
};
using SIZE = tagSIZE;

struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using RECT = tagRECT;

using LPRECT = RECT*;
using LPCRECT = const RECT*;

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT p) : POINT(p) {}

    void Offset(int dx, int dy);
    void Offset(POINT p) { Offset(p.x, p.y); }

    friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
    CPoint operator+(POINT p) const;
    CPoint operator-(POINT p) const;
    CPoint operator-() const;
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};

// A rectangle whose right and bottom edges lie outside it. Width and height
// are right - left and bottom - top; a rectangle is empty when either is not
// positive. Intersection and union follow the platform's rules: an empty
// intersection becomes (0, 0, 0, 0) and answers FALSE; empty operands of a
// union are ignored.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    int Width() const;
    int Height() const;
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    CPoint CenterPoint() const;

    BOOL IsRectEmpty() const;
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const;
    BOOL EqualRect(LPCRECT r) const;

    void SetRect(int l, int t, int r, int b);
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT r) { *static_cast<RECT*>(this) = *r; }
    void InflateRect(int dx, int dy);
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void OffsetRect(int dx, int dy);
    void NormalizeRect();

    BOOL IntersectRect(LPCRECT a, LPCRECT b);
    BOOL UnionRect(LPCRECT a, LPCRECT b);

    friend bool operator==(const CRect& a, const CRect& b) { return a.EqualRect(&b) != FALSE; }
    CRect operator&(const RECT& r) const;
    CRect operator|(const RECT& r) const;
    CRect& operator&=(const RECT& r);
    CRect& operator|=(const RECT& r);
};

// ---- Records ---------------------------------------------------------------

constexpr int LF_FACESIZE = 32;

// The logical font, exactly 60 bytes as the stored font records hold it.
struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA is a 60-byte record");

namespace platform {
// The face name as text: at most 32 bytes, up to the first zero. A face name
// loaded from a file need not hold a terminator.
std::string FaceName(const LOGFONTA& lf);
} // namespace platform

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is a 40-byte record");

constexpr DWORD BI_RGB = 0;

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is a 4-byte record");

// ---- GDI codes -------------------------------------------------------------

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
// Hatch patterns.
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;
// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
// Font weights.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// ---- GDI objects -----------------------------------------------------------

// The base of pens, brushes and fonts: empty until created, then holding the
// parameters it was created with. Creating an object that already holds one
// answers FALSE and leaves it as it was, as the platform refuses to attach a
// second handle; DeleteObject empties it again.
class CGdiObject {
public:
    enum class Kind : uint8_t { None, Pen, Brush, Font };

    virtual ~CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    Kind GetKind() const { return kind_; }
    bool IsCreated() const { return kind_ != Kind::None; }
    // A number that identifies the created object (0 when empty), standing
    // in for the platform's handle.
    uintptr_t GetSafeHandle() const { return handle_; }
    BOOL DeleteObject();
    // Pens and brushes of the stock indexes above; fonts of SYSTEM_FONT.
    BOOL CreateStockObject(int index);

protected:
    CGdiObject() = default;
    bool Attach(Kind kind);
    virtual bool MakeStock(int index) = 0;

private:
    Kind kind_ = Kind::None;
    uintptr_t handle_ = 0;
};

enum class BrushKind : uint8_t { Solid, Hatched, Null };

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }

    BOOL CreatePen(int style, int width, COLORREF color);

    int GetStyle() const { return style_; }
    int GetWidth() const { return width_; }
    COLORREF GetColor() const { return color_; }

protected:
    bool MakeStock(int index) override;

private:
    int style_ = 0;
    int width_ = 0;
    COLORREF color_ = 0;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }

    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);

    BrushKind GetBrushKind() const { return brushKind_; }
    int GetHatch() const { return hatch_; }
    COLORREF GetColor() const { return color_; }

protected:
    bool MakeStock(int index) override;

private:
    BrushKind brushKind_ = BrushKind::Solid;
    int hatch_ = 0;
    COLORREF color_ = 0;
};

class CFont : public CGdiObject {
public:
    CFont() = default;

    BOOL CreateFontIndirect(const LOGFONTA* lf);
    // The face name is copied up to 31 bytes and always terminated.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const char* faceName);

    // Copies the font's 60 bytes; answers 0 for an empty font.
    int GetLogFont(LOGFONTA* lf) const;
    const LOGFONTA& LogFont() const { return logFont_; }
    // The face name as text, bounded to 32 bytes.
    std::string GetFaceName() const { return platform::FaceName(logFont_); }

protected:
    bool MakeStock(int index) override;

private:
    LOGFONTA logFont_{};
};

// ---- Device context --------------------------------------------------------

// What a pen, brush or font was at the moment it was selected.
struct PenState {
    int style = 0;
    int width = 0;
    COLORREF color = 0;
};
struct BrushState {
    BrushKind kind = BrushKind::Solid;
    int hatch = 0;
    COLORREF color = 0;
};

// One call made on a recording device context.
struct DcCall {
    enum class Kind : uint8_t {
        SelectPen,
        SelectBrush,
        SelectFont,
        MoveTo,
        LineTo,
        Rectangle,
        TextOut,
        Polygon,
        PolyPolygon,
        FillRect,
        FillSolidRect,
        SetBkMode,
        SetBkColor,
        SetTextColor,
    };
    Kind kind;
    std::vector<CPoint> points;  // positions, corners or polygon vertices
    std::vector<int> counts;     // vertices per polygon of a polygon list
    std::string text;            // text out: the bytes; select font: the face name
    int value = 0;               // background mode
    COLORREF color = 0;          // the colour of a colour setter or a solid fill
    const CGdiObject* object = nullptr;  // the object selected or used
    PenState pen;
    BrushState brush;
    LOGFONTA font{};
};

// A device context that draws nothing and records everything. A new context
// has a black pen, a white brush and the system font selected; selecting an
// object answers the one of its kind selected before, and selecting an empty
// object fails with null, as on the platform. Objects must outlive their
// selection for SelectObject's answer to mean anything, but drawing reads
// only what they were when selected. A test can make one chosen call raise
// an exception instead (FailOnCall), to see that a drawing survives it.
class CDC {
public:
    CDC();
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL TextOut(int x, int y, const char* text, int count);
    BOOL TextOut(int x, int y, const std::string& text) { return TextOut(x, y, text.data(), int(text.size())); }
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolygon(const POINT* points, const int* counts, int polygonCount);
    void FillRect(LPCRECT r, CBrush* brush);
    void FillSolidRect(LPCRECT r, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);

    int SetBkMode(int mode);
    int GetBkMode() const { return bkMode_; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return bkColor_; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return textColor_; }
    CPoint GetCurrentPosition() const { return position_; }

    CPen* GetCurrentPen() const { return pen_; }
    CBrush* GetCurrentBrush() const { return brush_; }
    CFont* GetCurrentFont() const { return font_; }

    const std::vector<DcCall>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

    // The call that would be recorded `later` calls from now (0: the next
    // one) calls raise() in place of drawing: it changes nothing and is not
    // recorded, and raise() is expected to throw. Once only: the calls after
    // it draw again. A new FailOnCall replaces one not yet reached.
    void FailOnCall(size_t later, std::function<void()> raise);

private:
    DcCall& Record(DcCall::Kind kind);
    BOOL DrawPolygons(DcCall::Kind kind, const POINT* points, const int* counts, int polygonCount);

    CPen stockPen_;
    CBrush stockBrush_;
    CFont stockFont_;
    CPen* pen_;
    CBrush* brush_;
    CFont* font_;
    PenState penState_;
    BrushState brushState_;
    LOGFONTA fontState_{};
    CPoint position_;
    int bkMode_ = OPAQUE;
    COLORREF bkColor_ = RGB(255, 255, 255);
    COLORREF textColor_ = RGB(0, 0, 0);
    std::vector<DcCall> calls_;
    size_t failCountdown_ = 0;
    std::function<void()> raise_;
};
