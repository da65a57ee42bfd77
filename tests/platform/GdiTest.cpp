/*
 * Exercises the drawing layer without a screen: records and rectangles are checked as plain
 * values, while a CDC logs what it is asked to draw. The CDC tests create pens, brushes or fonts,
 * select them, draw, and then read the log back through Calls(). A log entry carries the pen,
 * brush, font and colour values of its moment, so assertions look at the entry rather than at the
 * objects. Entries are compared by index, so adding or moving a call inside a test shifts the
 * numbers after it. The GDI+ tests cover a graphics object over a CDC and a bitmap laid over
 * memory that the caller owns.
 */
#include "platform/Gdi.h"
#include "platform/GdiPlus.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace {

TEST(GdiRecords, LayoutsAreThePlatformOnes)
{
    // CPoint and CRect may add no field and no virtual table to POINT and RECT, or arrays and
    // pointers of one could not stand for the other.
    static_assert(sizeof(POINT) == 8 && sizeof(RECT) == 16 && sizeof(CPoint) == 8 && sizeof(CRect) == 16);
    // Four 4-byte fields precede lfWeight, hence 16. Eight one-byte fields run from 20 to 27, so
    // the face name starts at 28.
    EXPECT_EQ(offsetof(LOGFONTA, lfWeight), 16u);
    EXPECT_EQ(offsetof(LOGFONTA, lfItalic), 20u);
    EXPECT_EQ(offsetof(LOGFONTA, lfPitchAndFamily), 27u);
    EXPECT_EQ(offsetof(LOGFONTA, lfFaceName), 28u);
    // Three 4-byte fields come first, then two 16-bit ones, which puts the compression at 16.
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biPlanes), 12u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biCompression), 16u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biClrImportant), 36u);
    // The colour bytes are stored blue, green, red, so red is the third.
    EXPECT_EQ(offsetof(RGBQUAD, rgbRed), 2u);
}

TEST(GdiRecords, FaceNameIsBoundedTo32Bytes)
{
    LOGFONTA lf{};
    // Only the five letters are copied; the zero that ends the name comes from the {} above.
    std::memcpy(lf.lfFaceName, "Arial", 5);
    EXPECT_EQ(platform::FaceName(lf), "Arial");
    std::memset(lf.lfFaceName, 'A', sizeof lf.lfFaceName);  // no terminator at all
    EXPECT_EQ(platform::FaceName(lf), std::string(32, 'A'));
}

TEST(CRectTest, SizeEmptinessAndPoints)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    // The centre is the mean of opposite edges: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    EXPECT_FALSE(r.IsRectEmpty());
    // One zero extent is enough to be empty, even with a height of 5. Being null is stricter and
    // needs four zero edges.
    EXPECT_TRUE(CRect(5, 5, 5, 10).IsRectEmpty());
    EXPECT_TRUE(CRect(10, 0, 0, 10).IsRectEmpty());  // not normalised
    EXPECT_TRUE(CRect().IsRectNull());
    // Left and top edges inside, right and bottom outside.
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 70)));
    EXPECT_TRUE(r.PtInRect(CPoint(109, 69)));
    // Full 32-bit extremes stay defined.
    CRect wide(INT_MIN, 0, INT_MAX, 1);
    // The width here is 2^32 - 1, which no int holds, so emptiness has to come from comparing
    // edges, not from subtracting them. The centre needs wider arithmetic too: INT_MIN + INT_MAX
    // is -1, and half of that rounds to 0.
    EXPECT_FALSE(wide.IsRectEmpty());
    EXPECT_EQ(wide.CenterPoint(), CPoint(0, 0));
    r.OffsetRect(-10, -20);
    EXPECT_EQ(r, CRect(0, 0, 100, 50));
    // Inflating moves opposite edges apart, so the width grows by twice the amount: 100 becomes
    // 104, and the height 50 becomes 56.
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(-2, -3, 102, 53));
    CRect flipped(10, 20, 0, 5);
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(0, 5, 10, 20));
}

TEST(CRectTest, IntersectionAndUnionFollowThePlatformRules)
{
    // One row gives two rectangles and what both the member functions and the operators must
    // answer for them.
    struct Case {
        CRect a, b, intersection;
        BOOL intersects;
        CRect unionRect;
    };
    // The intersection takes the larger left and top and the smaller right and bottom: in the
    // first row max(0, 5) = 5 and min(10, 20) = 10. The union does the opposite, giving 0 and 20.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, TRUE, {0, 0, 20, 20}},
        // Touching edges share no pixel: empty, reset to all zero.
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, FALSE, {0, 0, 20, 10}},
        {{0, 0, 10, 10}, {30, 30, 40, 40}, {0, 0, 0, 0}, FALSE, {0, 0, 40, 40}},
        // An empty operand is ignored by the union.
        {{0, 0, 10, 10}, {50, 50, 50, 60}, {0, 0, 0, 0}, FALSE, {0, 0, 10, 10}},
        {{3, 3, 3, 3}, {1, 1, 2, 4}, {0, 0, 0, 0}, FALSE, {1, 1, 2, 4}},
    };
    for (const Case& c : cases) {
        // Starts with non-zero edges, so that a FALSE answer which left the target untouched would
        // show up in the comparison with the zero rectangle.
        CRect out(7, 7, 8, 8);
        EXPECT_EQ(out.IntersectRect(&c.a, &c.b), c.intersects);
        EXPECT_EQ(out, c.intersection);
        EXPECT_EQ(c.a & c.b, c.intersection);
        EXPECT_EQ(c.a | c.b, c.unionRect);
    }
    CRect out(1, 1, 2, 2);
    // Both are empty, but e2 has non-zero edges. The union must still answer FALSE and write
    // zeros, not copy e2.
    const CRect e1(0, 0, 0, 0), e2(4, 4, 4, 9);
    EXPECT_FALSE(out.UnionRect(&e1, &e2));
    EXPECT_TRUE(out.IsRectNull());
}

TEST(GdiObjects, KeepTheirParametersAndRefuseASecondCreate)
{
    CPen pen;
    EXPECT_FALSE(pen.IsCreated());
    // Handle 0 stands for "not created"; a successful create gives a non-zero one.
    EXPECT_EQ(pen.GetSafeHandle(), 0u);
    EXPECT_TRUE(pen.CreatePen(PS_DASH, 3, RGB(1, 2, 3)));
    EXPECT_EQ(pen.GetKind(), CGdiObject::Kind::Pen);
    EXPECT_EQ(pen.GetStyle(), PS_DASH);
    EXPECT_EQ(pen.GetWidth(), 3);
    EXPECT_EQ(pen.GetColor(), RGB(1, 2, 3));
    EXPECT_NE(pen.GetSafeHandle(), 0u);
    // A second create is refused while the first object lives, and the old parameters must survive
    // the attempt. Only after DeleteObject can the same variable be created again.
    EXPECT_FALSE(pen.CreatePen(PS_SOLID, 1, 0));
    EXPECT_EQ(pen.GetStyle(), PS_DASH);
    EXPECT_TRUE(pen.DeleteObject());
    EXPECT_FALSE(pen.IsCreated());
    EXPECT_TRUE(pen.CreatePen(PS_SOLID, 1, 0));

    CBrush solid, hatched, none, bad;
    EXPECT_TRUE(solid.CreateSolidBrush(0x123456));
    EXPECT_EQ(solid.GetBrushKind(), BrushKind::Solid);
    EXPECT_TRUE(hatched.CreateHatchBrush(HS_CROSS, 0xFF));
    EXPECT_EQ(hatched.GetBrushKind(), BrushKind::Hatched);
    EXPECT_EQ(hatched.GetHatch(), HS_CROSS);
    EXPECT_EQ(hatched.GetColor(), 0xFFu);
    EXPECT_TRUE(none.CreateStockObject(NULL_BRUSH));
    EXPECT_EQ(none.GetBrushKind(), BrushKind::Null);
    // Hatch styles run from 0 to 5, so 6 is the first value past the end.
    EXPECT_FALSE(bad.CreateHatchBrush(6, 0));
    EXPECT_FALSE(bad.CreateStockObject(NULL_PEN));  // a pen index for a brush
    EXPECT_FALSE(bad.IsCreated());
}

TEST(GdiObjects, FontsFromParametersAndFromALogicalFont)
{
    CFont a;
    // The arguments follow the order of the LOGFONT fields: the third is the escapement in tenths
    // of a degree, the sixth the italic flag, the thirteenth the pitch and family.
    EXPECT_TRUE(a.CreateFont(-14, 0, 900, 0, FW_BOLD, 1, 0, 0, 0, 0, 0, 0, 32,
                             "A face name much longer than thirty-one bytes"));
    LOGFONTA lf{};
    // The answer is the size of the record: 28 bytes before the face name plus 32 for the name.
    EXPECT_EQ(a.GetLogFont(&lf), 60);
    EXPECT_EQ(lf.lfHeight, -14);
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfPitchAndFamily, 32);
    EXPECT_EQ(a.GetFaceName(), "A face name much longer than th");  // 31 bytes and a zero

    LOGFONTA raw{};
    raw.lfHeight = 12;
    std::memset(raw.lfFaceName, 'x', sizeof raw.lfFaceName);
    CFont b;
    // Unlike CreateFont, which cuts the name to leave room for a zero, this path keeps the record
    // byte for byte. A name of 32 letters therefore has no terminator, and GetFaceName must stop
    // at the field's end.
    EXPECT_TRUE(b.CreateFontIndirect(&raw));
    EXPECT_EQ(std::memcmp(&b.LogFont(), &raw, sizeof raw), 0);  // the bytes kept as given
    EXPECT_EQ(b.GetFaceName(), std::string(32, 'x'));
    CFont c;
    EXPECT_FALSE(c.CreateFontIndirect(nullptr));
    EXPECT_EQ(c.GetLogFont(&lf), 0);
}

TEST(CDCTest, SelectAnswersThePreviousObjectOfItsKind)
{
    CDC dc;
    // A fresh CDC already has a pen, brush and font selected, so the first SelectObject has
    // something to answer: a black pen, a white brush and the System font.
    CPen* stockPen = dc.GetCurrentPen();
    ASSERT_NE(stockPen, nullptr);
    EXPECT_EQ(stockPen->GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetCurrentBrush()->GetColor(), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetCurrentFont()->GetFaceName(), "System");

    CPen red(PS_SOLID, 2, RGB(255, 0, 0));
    CBrush blue(RGB(0, 0, 255));
    CPen empty;
    EXPECT_EQ(dc.SelectObject(&red), stockPen);
    EXPECT_EQ(dc.SelectObject(&blue)->GetColor(), RGB(255, 255, 255));
    // A pen that was never created, or a null one, is answered with null and leaves the red pen
    // current.
    EXPECT_EQ(dc.SelectObject(&empty), nullptr);  // nothing to select
    EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
    EXPECT_EQ(dc.GetCurrentPen(), &red);
    EXPECT_EQ(dc.SelectObject(stockPen), &red);

    // Five selections were tried after the stock objects were read, but the two refused ones leave
    // no entry.
    ASSERT_EQ(dc.Calls().size(), 3u);
    EXPECT_EQ(dc.Calls()[0].kind, DcCall::Kind::SelectPen);
    EXPECT_EQ(dc.Calls()[0].object, &red);
    EXPECT_EQ(dc.Calls()[0].pen.width, 2);
    EXPECT_EQ(dc.Calls()[1].kind, DcCall::Kind::SelectBrush);
    EXPECT_EQ(dc.Calls()[1].brush.color, RGB(0, 0, 255));
    EXPECT_EQ(dc.Calls()[2].object, stockPen);
}

TEST(CDCTest, RecordsDrawingCallsInOrder)
{
    CDC dc;
    CPen pen(PS_SOLID, 1, RGB(9, 9, 9));
    dc.SelectObject(&pen);
    EXPECT_EQ(dc.MoveTo(3, 4), CPoint(0, 0));
    EXPECT_TRUE(dc.LineTo(10, 4));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10, 4));
    EXPECT_TRUE(dc.Rectangle(0, 0, 20, 20));
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetBkMode(7), 0);  // not a mode: refused, not recorded
    EXPECT_EQ(dc.SetTextColor(RGB(1, 0, 0)), RGB(0, 0, 0));
    // The text holds a zero byte in the middle; the length argument, not the zero, decides where
    // it ends.
    const char bytes[] = {'a', '\0', 'b'};
    EXPECT_TRUE(dc.TextOut(12, 16, bytes, 3));
    EXPECT_FALSE(dc.TextOut(0, 0, nullptr, 2));
    // One run of points serves both figures: counts 3 and 2 make the first three points a triangle
    // and the last two a second figure.
    const POINT tri[] = {{0, 0}, {5, 0}, {0, 5}, {9, 9}, {8, 8}};
    const int counts[] = {3, 2};
    EXPECT_TRUE(dc.PolyPolygon(tri, counts, 2));
    EXPECT_FALSE(dc.Polygon(tri, 1));
    // A single figure with fewer than two points spoils the whole call, including the valid
    // triangle before it.
    const int bad[] = {3, 1};
    EXPECT_FALSE(dc.PolyPolygon(tri, bad, 2));
    const CRect box(1, 2, 3, 4);
    dc.FillSolidRect(&box, RGB(7, 7, 7));
    EXPECT_EQ(dc.GetBkColor(), RGB(7, 7, 7));  // the fill leaves the background colour set
    CBrush fill(HS_VERTICAL, RGB(4, 4, 4));
    dc.FillRect(&box, &fill);

    using K = DcCall::Kind;
    const K expected[] = {K::SelectPen, K::MoveTo,       K::LineTo,        K::Rectangle, K::SetBkMode,
                          K::SetTextColor, K::TextOut, K::PolyPolygon, K::FillSolidRect, K::FillRect};
    const auto& calls = dc.Calls();
    // The refused SetBkMode, TextOut, Polygon and PolyPolygon calls add no entry, which leaves
    // ten. The size must be asserted first, since the loop indexes expected by it.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].kind, expected[i]) << i;
    // A line is logged with both ends; its start is the position that MoveTo left.
    EXPECT_EQ(calls[2].points, (std::vector<CPoint>{{3, 4}, {10, 4}}));
    EXPECT_EQ(calls[2].pen.color, RGB(9, 9, 9));
    EXPECT_EQ(calls[6].text, std::string(bytes, 3));
    EXPECT_EQ(calls[6].points[0], CPoint(12, 16));
    // A text entry also holds the text colour and, in value, the background mode in force when it
    // was drawn.
    EXPECT_EQ(calls[6].color, RGB(1, 0, 0));
    EXPECT_EQ(calls[6].value, TRANSPARENT);
    EXPECT_EQ(platform::FaceName(calls[6].font), "System");
    EXPECT_EQ(calls[7].counts, (std::vector<int>{3, 2}));
    EXPECT_EQ(calls[7].points.size(), 5u);
    EXPECT_EQ(calls[7].points[4], CPoint(8, 8));
    // FillRect logs the brush it was passed, not the selected one, and the box as two corners:
    // points[1] is right and bottom.
    EXPECT_EQ(calls[9].brush.kind, BrushKind::Hatched);
    EXPECT_EQ(calls[9].points[1], CPoint(3, 4));
    dc.ClearCalls();
    EXPECT_TRUE(dc.Calls().empty());
}

TEST(CDCTest, DrawingReadsTheObjectsAsTheyWereWhenSelected)
{
    CDC dc;
    {
        CPen pen(PS_DOT, 5, RGB(1, 2, 3));
        CBrush brush(RGB(4, 5, 6));
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
    }  // both gone while still selected
    // The selected pen and brush no longer exist here, so drawing must use values kept at
    // selection and never go back through the pointers.
    dc.Rectangle(0, 0, 1, 1);
    const DcCall& call = dc.Calls().back();
    EXPECT_EQ(call.pen.style, PS_DOT);
    EXPECT_EQ(call.pen.width, 5);
    EXPECT_EQ(call.brush.color, RGB(4, 5, 6));
}

TEST(CDCTest, FontSelectionRecordsABoundedFaceName)
{
    LOGFONTA lf{};
    std::memset(lf.lfFaceName, 'Q', sizeof lf.lfFaceName);
    CFont font;
    font.CreateFontIndirect(&lf);
    CDC dc;
    dc.SelectObject(&font);
    ASSERT_EQ(dc.Calls().size(), 1u);
    EXPECT_EQ(dc.Calls()[0].text, std::string(32, 'Q'));
}

TEST(CDCTest, AChosenCallRaisesOnceAndChangesNothing)
{
    CDC dc;
    CPen pen(PS_SOLID, 3, RGB(1, 2, 3));
    CPen* stock = dc.GetCurrentPen();
    // The index counts from zero over the calls made after this one: MoveTo is 0 and passes,
    // SelectObject is 1 and runs the function, which throws.
    dc.FailOnCall(1, [] { throw 7; });
    dc.MoveTo(5, 5); // call 0 draws
    EXPECT_THROW(dc.SelectObject(&pen), int);
    EXPECT_EQ(dc.GetCurrentPen(), stock);    // the failed select changed nothing
    EXPECT_EQ(dc.SelectObject(&pen), stock); // once only
    ASSERT_EQ(dc.Calls().size(), 2u);
    EXPECT_EQ(dc.Calls()[0].kind, DcCall::Kind::MoveTo);
    EXPECT_EQ(dc.Calls()[1].kind, DcCall::Kind::SelectPen);

    // Calls that are refused before they record (an empty pen) are not counted;
    // a failed fill leaves the background colour as it was.
    CPen empty;
    // Counting starts afresh, so 0 means the next call that would record, although two entries are
    // already in the log.
    dc.FailOnCall(0, [] { throw std::runtime_error("fill"); });
    dc.SelectObject(&empty);
    const CRect box(0, 0, 4, 4);
    EXPECT_THROW(dc.FillSolidRect(&box, RGB(9, 9, 9)), std::runtime_error);
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(5, 5));
    EXPECT_EQ(dc.Calls().size(), 2u);
    // The failure was used up by the fill, so this line draws normally from the unchanged
    // position.
    dc.LineTo(6, 6);
    EXPECT_EQ(dc.Calls().size(), 3u);
}

TEST(GdiPlusGraphics, IsSharedThroughASharedPointer)
{
    CDC dc;
    // The pointer takes over the object that FromHDC returns; copying it shares that object
    // instead of making a second one.
    Gdiplus::GraphicsPtr a(Gdiplus::Graphics::FromHDC(&dc));
    EXPECT_EQ(a->GetHDC(), &dc);
    EXPECT_EQ(a->GetLastStatus(), Gdiplus::Ok);
    Gdiplus::GraphicsPtr b = a;
    EXPECT_EQ(a.use_count(), 2);
    // A null device context does not throw; the object exists and reports the failure through its
    // status.
    Gdiplus::Graphics none(nullptr);
    EXPECT_EQ(none.GetLastStatus(), Gdiplus::InvalidParameter);
}

// A bitmap reads the caller's pixels in place: blue, green, red, alpha,
// rows stride bytes apart from the top.
TEST(GdiPlusBitmap, LiesOverTheCallersPixels)
{
    // Two pixels need 8 bytes, but rows lie 12 apart, so each row ends in 4 bytes of padding. A
    // reader that assumed packed rows would miss the pixel written below.
    BYTE pixels[2 * 12] = {};
    Gdiplus::Bitmap bitmap(2, 2, 12, Gdiplus::PixelFormat32bppARGB, pixels);
    ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(bitmap.GetWidth(), 2u);
    EXPECT_EQ(bitmap.GetHeight(), 2u);
    EXPECT_EQ(bitmap.GetStride(), 12);
    EXPECT_EQ(bitmap.GetScan0(), pixels);
    const BYTE bgra[4] = {0x10, 0x20, 0x30, 0x40};
    std::memcpy(pixels + 12 + 4, bgra, 4); // row 1, column 1
    Gdiplus::Color c;
    ASSERT_EQ(bitmap.GetPixel(1, 1, &c), Gdiplus::Ok);
    // The four bytes read as one little-endian number, so the last byte, alpha 0x40, becomes the
    // highest.
    EXPECT_EQ(c.GetValue(), 0x40302010u);
    EXPECT_EQ(c.GetA(), 0x40);
    EXPECT_EQ(c.GetR(), 0x30);
    EXPECT_EQ(c.GetB(), 0x10);
    ASSERT_EQ(bitmap.GetPixel(0, 0, &c), Gdiplus::Ok);
    EXPECT_EQ(c.GetValue(), 0u);
    // Columns run from 0 to 1, so 2 is already outside, and a negative row must not reach memory
    // before the buffer.
    EXPECT_EQ(bitmap.GetPixel(2, 0, &c), Gdiplus::InvalidParameter);
    EXPECT_EQ(bitmap.GetPixel(0, -1, &c), Gdiplus::InvalidParameter);
    EXPECT_EQ(bitmap.GetPixel(0, 0, nullptr), Gdiplus::InvalidParameter);
    EXPECT_EQ(Gdiplus::Color(1, 2, 3, 4).GetValue(), 0x01020304u);
}

TEST(GdiPlusBitmap, RefusesWhatIsNoThirtyTwoBitBuffer)
{
    BYTE pixels[64] = {};
    struct Case {
        Gdiplus::INT width, height, stride;
        Gdiplus::PixelFormat format;
        BYTE* scan0;
    };
    // In order: no width, a negative height, a stride of 6 where a row needs 8, a stride of 10
    // that is long enough but no multiple of 4, another pixel format, and no buffer.
    const Case cases[] = {
        {0, 2, 8, Gdiplus::PixelFormat32bppARGB, pixels},  {2, -1, 8, Gdiplus::PixelFormat32bppARGB, pixels},
        {2, 2, 6, Gdiplus::PixelFormat32bppARGB, pixels},  {2, 2, 10, Gdiplus::PixelFormat32bppARGB, pixels},
        {2, 2, 8, 0x21808, pixels},                        {2, 2, 8, Gdiplus::PixelFormat32bppARGB, nullptr},
    };
    for (const Case& k : cases) {
        Gdiplus::Bitmap bitmap(k.width, k.height, k.stride, k.format, k.scan0);
        EXPECT_EQ(bitmap.GetLastStatus(), Gdiplus::InvalidParameter);
        // A refused bitmap reports zero width, so even pixel (0, 0) is out of range.
        EXPECT_EQ(bitmap.GetWidth(), 0u);
        Gdiplus::Color c;
        EXPECT_EQ(bitmap.GetPixel(0, 0, &c), Gdiplus::InvalidParameter);
    }
}

} // namespace
