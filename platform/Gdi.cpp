/*
 * Does point and rectangle arithmetic with 32-bit wraparound, keeps pens, brushes and fonts as
 * plain parameter records, and turns drawing calls into list entries instead of pixels. Creating
 * an object goes through Attach, which claims it before its parameters are stored. Selecting one
 * copies those parameters into the context, and later drawing calls put that copy into their
 * entries. Calls that can refuse their arguments do so before Record, and changes to the context
 * come after it.
 */
#include "platform/Gdi.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace {

// Coordinates wrap at 32 bits as the platform's do; computing in 64 bits
// first keeps the arithmetic defined.
LONG Wrap(int64_t v) { return LONG(uint32_t(uint64_t(v))); }

} // namespace

// ---- CPoint / CRect --------------------------------------------------------

void CPoint::Offset(int dx, int dy)
{
    // At the edge the sum wraps: x = 2147483647 with dx = 1 becomes -2147483648.
    x = Wrap(int64_t(x) + dx);
    y = Wrap(int64_t(y) + dy);
}

CPoint CPoint::operator+(POINT p) const { return CPoint(Wrap(int64_t(x) + p.x), Wrap(int64_t(y) + p.y)); }
CPoint CPoint::operator-(POINT p) const { return CPoint(Wrap(int64_t(x) - p.x), Wrap(int64_t(y) - p.y)); }
CPoint CPoint::operator-() const { return CPoint(Wrap(-int64_t(x)), Wrap(-int64_t(y))); }

int CRect::Width() const { return Wrap(int64_t(right) - left); }
int CRect::Height() const { return Wrap(int64_t(bottom) - top); }

CPoint CRect::CenterPoint() const
{
    // The mean of two LONGs fits a LONG, so no wrap is needed. Division truncates toward zero:
    // edges -3 and 0 give -1.
    return CPoint(LONG((int64_t(left) + right) / 2), LONG((int64_t(top) + bottom) / 2));
}

// Compares the edges directly, since the wrapped Width() of a very wide rectangle can be negative
// although it holds points.
BOOL CRect::IsRectEmpty() const { return right <= left || bottom <= top; }

BOOL CRect::PtInRect(POINT p) const
{
    // With left 0 and right 10, x = 9 is inside and x = 10 is not. Crossed edges contain no point.
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
}

BOOL CRect::EqualRect(LPCRECT r) const
{
    return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
}

void CRect::SetRect(int l, int t, int r, int b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
}

void CRect::InflateRect(int dx, int dy)
{
    left = Wrap(int64_t(left) - dx);
    top = Wrap(int64_t(top) - dy);
    right = Wrap(int64_t(right) + dx);
    bottom = Wrap(int64_t(bottom) + dy);
}

void CRect::OffsetRect(int dx, int dy)
{
    left = Wrap(int64_t(left) + dx);
    top = Wrap(int64_t(top) + dy);
    right = Wrap(int64_t(right) + dx);
    bottom = Wrap(int64_t(bottom) + dy);
}

void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

BOOL CRect::IntersectRect(LPCRECT a, LPCRECT b)
{
    // Built in a local first, so either operand may be this rectangle. Spans 0 to 10 and 10 to 20
    // give 10 to 10, which is empty: rectangles that merely touch do not intersect.
    const CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                  std::min(a->bottom, b->bottom));
    if (r.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    *this = r;
    return TRUE;
}

BOOL CRect::UnionRect(LPCRECT a, LPCRECT b)
{
    // Settled before this rectangle is written, as a or b may point at it. Without the test, an
    // empty (50, 50, 50, 50) would stretch a union out to 50.
    const bool aEmpty = CRect(*a).IsRectEmpty();
    const bool bEmpty = CRect(*b).IsRectEmpty();
    if (aEmpty && bEmpty) {
        SetRectEmpty();
        return FALSE;
    }
    if (aEmpty) {
        *this = *b;
    } else if (bEmpty) {
        *this = *a;
    } else {
        *this = CRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                      std::max(a->bottom, b->bottom));
    }
    return TRUE;
}

CRect CRect::operator&(const RECT& r) const
{
    CRect out;
    out.IntersectRect(this, &r);
    return out;
}

CRect CRect::operator|(const RECT& r) const
{
    CRect out;
    out.UnionRect(this, &r);
    return out;
}

CRect& CRect::operator&=(const RECT& r) { return *this = *this & r; }
CRect& CRect::operator|=(const RECT& r) { return *this = *this | r; }

// ---- Fonts as text ---------------------------------------------------------

std::string platform::FaceName(const LOGFONTA& lf)
{
    const char* name = lf.lfFaceName;
    return std::string(name, strnlen(name, LF_FACESIZE));
}

// ---- GDI objects -----------------------------------------------------------

bool CGdiObject::Attach(Kind kind)
{
    // Shared by all objects and atomic, so creations on different threads get different numbers.
    // It starts at 1 because 0 stands for an empty object.
    static std::atomic<uintptr_t> nextHandle{1};
    if (IsCreated())
        return false;
    kind_ = kind;
    handle_ = nextHandle++;
    return true;
}

BOOL CGdiObject::DeleteObject()
{
    if (!IsCreated())
        return FALSE;
    // Only kind and handle are cleared. The derived class's parameters stay until the next
    // creation, so ask IsCreated, not a getter, whether an object exists.
    kind_ = Kind::None;
    handle_ = 0;
    return TRUE;
}

BOOL CGdiObject::CreateStockObject(int index)
{
    return !IsCreated() && MakeStock(index);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    if (!Attach(Kind::Pen))
        return FALSE;
    style_ = style;
    width_ = width;
    color_ = color;
    return TRUE;
}

bool CPen::MakeStock(int index)
{
    switch (index) {
    case WHITE_PEN: return CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    case BLACK_PEN: return CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    case NULL_PEN: return CreatePen(PS_NULL, 1, RGB(0, 0, 0));
    default: return false;
    }
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    if (!Attach(Kind::Brush))
        return FALSE;
    brushKind_ = BrushKind::Solid;
    hatch_ = 0;
    color_ = color;
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color)
{
    // The range is tested before Attach, so a bad hatch leaves an empty brush free for another
    // creation.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS || !Attach(Kind::Brush))
        return FALSE;
    brushKind_ = BrushKind::Hatched;
    hatch_ = hatch;
    color_ = color;
    return TRUE;
}

bool CBrush::MakeStock(int index)
{
    switch (index) {
    case WHITE_BRUSH: return CreateSolidBrush(RGB(255, 255, 255));
    case BLACK_BRUSH: return CreateSolidBrush(RGB(0, 0, 0));
    case NULL_BRUSH:
        // No public creation call makes a null brush, so its fields are set here, overwriting what
        // an earlier, deleted brush left.
        if (!Attach(Kind::Brush))
            return false;
        brushKind_ = BrushKind::Null;
        hatch_ = 0;
        color_ = 0;
        return true;
    default: return false;
    }
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lf)
{
    if (!lf || !Attach(Kind::Font))
        return FALSE;
    logFont_ = *lf;
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName)
{
    // Zero-filling supplies the terminator, since the copy below brings none; a null face name
    // leaves the name empty.
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName)
        std::memcpy(lf.lfFaceName, faceName, strnlen(faceName, LF_FACESIZE - 1));
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTA* lf) const
{
    if (!lf || !IsCreated())
        return 0;
    *lf = logFont_;
    return int(sizeof(LOGFONTA));
}

bool CFont::MakeStock(int index)
{
    if (index != SYSTEM_FONT)
        return false;
    return CreateFont(16, 7, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "System");
}

// ---- CDC -------------------------------------------------------------------

namespace {

PenState StateOf(const CPen& pen) { return PenState{pen.GetStyle(), pen.GetWidth(), pen.GetColor()}; }
BrushState StateOf(const CBrush& brush) { return BrushState{brush.GetBrushKind(), brush.GetHatch(), brush.GetColor()}; }

} // namespace

CDC::CDC() : pen_(&stockPen_), brush_(&stockBrush_), font_(&stockFont_)
{
    // The pointers set above refer to members, so they stay valid as long as the context. States
    // are copied directly because SelectObject would add entries to a new context's list.
    stockPen_.CreateStockObject(BLACK_PEN);
    stockBrush_.CreateStockObject(WHITE_BRUSH);
    stockFont_.CreateStockObject(SYSTEM_FONT);
    penState_ = StateOf(stockPen_);
    brushState_ = StateOf(stockBrush_);
    fontState_ = stockFont_.LogFont();
}

void CDC::FailOnCall(size_t later, std::function<void()> raise)
{
    failCountdown_ = later;
    raise_ = std::move(raise);
}

// Every recorded call passes here before it changes anything, so a call
// chosen to fail leaves the context as it was.
DcCall& CDC::Record(DcCall::Kind kind)
{
    if (raise_) {
        if (failCountdown_ == 0) {
            // Emptied before the call, because raise() may leave by an exception and must not fire
            // again. With a countdown of 2, two calls pass and the third raises.
            const std::function<void()> raise = std::exchange(raise_, nullptr);
            raise();
        } else {
            --failCountdown_;
        }
    }
    // The reference points into calls_, so it holds only until the next Record or ClearCalls;
    // callers fill it in at once.
    calls_.push_back(DcCall{kind, {}, {}, {}, 0, 0, nullptr, {}, {}, {}});
    return calls_.back();
}

CPen* CDC::SelectObject(CPen* pen)
{
    // Refused before Record, so the attempt is neither listed nor counted toward a chosen failure.
    if (!pen || !pen->IsCreated())
        return nullptr;
    DcCall& call = Record(DcCall::Kind::SelectPen);
    call.object = pen;
    // Entry and context take the same snapshot; re-creating the pen affects drawing only once it
    // is selected again.
    call.pen = penState_ = StateOf(*pen);
    return std::exchange(pen_, pen);
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    if (!brush || !brush->IsCreated())
        return nullptr;
    DcCall& call = Record(DcCall::Kind::SelectBrush);
    call.object = brush;
    call.brush = brushState_ = StateOf(*brush);
    return std::exchange(brush_, brush);
}

CFont* CDC::SelectObject(CFont* font)
{
    if (!font || !font->IsCreated())
        return nullptr;
    DcCall& call = Record(DcCall::Kind::SelectFont);
    call.object = font;
    call.font = fontState_ = font->LogFont();
    call.text = font->GetFaceName();
    return std::exchange(font_, font);
}

CPoint CDC::MoveTo(int x, int y)
{
    Record(DcCall::Kind::MoveTo).points = {CPoint(x, y)};
    return std::exchange(position_, CPoint(x, y));
}

BOOL CDC::LineTo(int x, int y)
{
    DcCall& call = Record(DcCall::Kind::LineTo);
    // Both ends are stored, so the entry reads without tracing earlier moves. The start must be
    // taken before position_ advances to the end.
    call.points = {position_, CPoint(x, y)};
    call.pen = penState_;
    position_ = CPoint(x, y);
    return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    DcCall& call = Record(DcCall::Kind::Rectangle);
    call.points = {CPoint(x1, y1), CPoint(x2, y2)};
    call.pen = penState_;
    call.brush = brushState_;
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const char* text, int count)
{
    if (count < 0 || (count > 0 && !text))
        return FALSE;
    DcCall& call = Record(DcCall::Kind::TextOut);
    call.points = {CPoint(x, y)};
    // The count decides the length, so embedded zeros are kept. A null text gets here only with a
    // count of 0.
    call.text.assign(text ? text : "", size_t(count));
    call.font = fontState_;
    call.color = textColor_;
    call.value = bkMode_;
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    return DrawPolygons(DcCall::Kind::Polygon, points, &count, 1);
}

BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygonCount)
{
    return DrawPolygons(DcCall::Kind::PolyPolygon, points, counts, polygonCount);
}

BOOL CDC::DrawPolygons(DcCall::Kind kind, const POINT* points, const int* counts, int polygonCount)
{
    if (!points || !counts || polygonCount < 1)
        return FALSE;
    size_t total = 0;
    // The polygons' vertices lie back to back: counts of 3 and 4 mean 7 points are read. One count
    // below 2 refuses the whole list before anything is recorded.
    for (int i = 0; i < polygonCount; ++i) {
        if (counts[i] < 2)
            return FALSE;
        total += size_t(counts[i]);
    }
    DcCall& call = Record(kind);
    call.points.assign(points, points + total);
    call.counts.assign(counts, counts + polygonCount);
    call.pen = penState_;
    call.brush = brushState_;
    return TRUE;
}

void CDC::FillRect(LPCRECT r, CBrush* brush)
{
    if (!r || !brush || !brush->IsCreated())
        return;
    DcCall& call = Record(DcCall::Kind::FillRect);
    call.points = {CPoint(r->left, r->top), CPoint(r->right, r->bottom)};
    call.object = brush;
    // Takes the brush as it is now, without selecting it; brushState_ still describes the selected
    // one.
    call.brush = StateOf(*brush);
}

void CDC::FillSolidRect(LPCRECT r, COLORREF color)
{
    if (!r)
        return;
    DcCall& call = Record(DcCall::Kind::FillSolidRect);
    // The platform fills through the background colour and leaves it set.
    bkColor_ = color;
    // The lasting change of background colour adds no SetBkColor entry; this entry's colour stands
    // for it.
    call.points = {CPoint(r->left, r->top), CPoint(r->right, r->bottom)};
    call.color = color;
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    const CRect r(x, y, Wrap(int64_t(x) + cx), Wrap(int64_t(y) + cy));
    FillSolidRect(&r, color);
}

int CDC::SetBkMode(int mode)
{
    // 0 is neither mode, so as an answer it can only mean refusal.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    Record(DcCall::Kind::SetBkMode).value = mode;
    return std::exchange(bkMode_, mode);
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    Record(DcCall::Kind::SetBkColor).color = color;
    // Answers the former colour, so a caller can put it back after drawing.
    return std::exchange(bkColor_, color);
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    Record(DcCall::Kind::SetTextColor).color = color;
    return std::exchange(textColor_, color);
}
