/*
 * Pins down the exact bytes in which pens, brushes, fonts and symbols are saved, and how these
 * styles start out, compare, copy themselves and create device objects. The record tests send a
 * style through a memory file, compare the result with bytes written out by hand, then load those
 * bytes into a fresh style and compare again. One sample font and its record serve both the font
 * and the symbol, whose record contains the font's. The selection tests let a style create a pen,
 * brush or font, put it into a device that records its calls, and read the drawing state back from
 * that record.
 */
#include "foundation/QVMath.h"
#include "styles/QVBrush.h"
#include "styles/QVFont.h"
#include "styles/QVPen.h"
#include "styles/QVSymbol.h"

#include "tests/styles/StyleTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Bytes;
using testing_support::FileBytes;

namespace {

// A font whose every byte is set, a byte after the face name's end included.
LOGFONTA SampleFont()
{
    // Zeroing first matters: the face name's bytes that are not set below are compared and saved
    // too, so they need known values.
    LOGFONTA lf{};
    // As a 32-bit little-endian number, -13 is F3 FF FF FF, the first four bytes of the record
    // below.
    lf.lfHeight = -13;
    lf.lfWidth = 7;
    lf.lfEscapement = 900;
    lf.lfOrientation = 0;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfCharSet = 2;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 4;
    lf.lfQuality = 5;
    lf.lfPitchAndFamily = 0x22;
    // Only the five letters are copied. The terminator is the zero already there.
    std::memcpy(lf.lfFaceName, "Arial", 5);
    // This byte lies beyond the terminator, so copying the name as a string would lose it. It
    // shows whether the whole 32-byte array is kept.
    lf.lfFaceName[30] = 'Z';
    return lf;
}

// The 69 bytes of SampleFont with mode 2, text 0x123456 and back 0xABCDEF.
const Bytes sampleFontRecord = {
    0xF3, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00, 0x84, 0x03, 0x00, 0x00,  // height, width, escapement
    0x00, 0x00, 0x00, 0x00, 0xBC, 0x02, 0x00, 0x00,                          // orientation, weight
    0x01, 0x00, 0x00, 0x02, 0x03, 0x04, 0x05, 0x22,                          // the eight bytes
    'A',  'r',  'i',  'a',  'l',  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 'Z',  0x00,
    0x02,                                                                    // bkMode
    0x56, 0x34, 0x12, 0x00,                                                  // textColor
    0xEF, 0xCD, 0xAB, 0x00,                                                  // backColor
};

// Saves the style and returns what reached the file. The size is read after Save because a style
// that has not been saved reports 0; it must then agree with both the constant and the file's
// length.
template <class Style>
Bytes SavedBytes(Style& style)
{
    CMemFile f;
    style.Save(&f);
    EXPECT_EQ(style.getSize(), Style::RecordSize);
    EXPECT_EQ(f.GetLength(), Style::RecordSize);
    return FileBytes(f);
}

template <class Style>
void LoadBytes(Style& style, const Bytes& bytes)
{
    CMemFile f;
    f.Write(bytes.data(), UINT(bytes.size()));
    // Writing leaves the position at the end of the file, where Load would find nothing to read.
    f.SeekToBegin();
    style.Load(&f);
}

TEST(GdiStyleRecords, PenBytes)
{
    // The record has a single byte for the width. 300 is 0x12C, so only 0x2C is stored and the pen
    // loaded below has a width of 44.
    QVPen pen(PS_DOT, 300, 0x00332211);
    const Bytes expected = {0x02, 0x2C, 0x11, 0x22, 0x33, 0x00};
    EXPECT_EQ(SavedBytes(pen), expected);
    QVPen back;
    LoadBytes(back, expected);
    EXPECT_EQ(back.getStyle(), PS_DOT);
    EXPECT_EQ(back.getWidth(), 44);
    EXPECT_EQ(back.getColor(), 0x00332211u);
}

TEST(GdiStyleRecords, BrushBytes)
{
    QVBrush brush(3, 0x00A0B0C0, QVBrush::Hatched, HS_CROSS, TRANSPARENT, 0x00010203, 0x00FFEEDD);
    // In order: outline width, outline colour, style, hatch, background mode, foreground and
    // background colour. Each colour takes four bytes, low byte first, so 0x00A0B0C0 becomes C0 B0
    // A0 00.
    const Bytes expected = {0x03, 0xC0, 0xB0, 0xA0, 0x00, 0x02, 0x04, 0x01,
                            0x03, 0x02, 0x01, 0x00, 0xDD, 0xEE, 0xFF, 0x00};
    EXPECT_EQ(SavedBytes(brush), expected);
    QVBrush back;
    LoadBytes(back, expected);
    EXPECT_TRUE(back.Compare(&brush));
}

TEST(GdiStyleRecords, FontBytesKeepTheWholeLogicalFont)
{
    QVFont font;
    const LOGFONTA lf = SampleFont();
    font.Set(&lf, OPAQUE, 0x00123456, 0x00ABCDEF);
    EXPECT_EQ(SavedBytes(font), sampleFontRecord);
    QVFont back;
    LoadBytes(back, sampleFontRecord);
    EXPECT_TRUE(back.Compare(&font));
    const LOGFONTA loaded = back.getLogFont();
    // The byte after the terminator has survived both saving and loading.
    EXPECT_EQ(loaded.lfFaceName[30], 'Z');
}

TEST(GdiStyleRecords, SymbolRecordIsTheLetterThenTheFontRecord)
{
    QVSymbol symbol;
    const LOGFONTA lf = SampleFont();
    symbol.Set(0xB7, &lf, OPAQUE, 0x00123456, 0x00ABCDEF);
    // One letter byte before the 69 font bytes makes a record of 70.
    Bytes expected = {0xB7};
    expected.insert(expected.end(), sampleFontRecord.begin(), sampleFontRecord.end());
    EXPECT_EQ(SavedBytes(symbol), expected);
    QVSymbol back;
    LoadBytes(back, expected);
    EXPECT_TRUE(back.Compare(&symbol));
    // Where char is signed, 0xB7 would read as -73 and never equal the positive constant, hence
    // the cast.
    EXPECT_EQ(uint8_t(back.GetChar()), 0xB7);
    EXPECT_EQ(back.GetHeight(), -13);
}

TEST(GdiStyleRecords, MarkerBytes)
{
    QVSymbolB marker(17, 0x0123, 2, 0x00445566, QVBrush::Solid, HS_DIAGCROSS, OPAQUE, 0x00778899, 0x00AABBCC);
    // The first two numbers take two bytes each, low byte first: 17 is 11 00 and 0x0123 is 23 01.
    // The other 16 bytes are laid out exactly like a brush record.
    const Bytes expected = {0x11, 0x00, 0x23, 0x01, 0x02, 0x66, 0x55, 0x44, 0x00, 0x00,
                            0x05, 0x02, 0x99, 0x88, 0x77, 0x00, 0xCC, 0xBB, 0xAA, 0x00};
    EXPECT_EQ(SavedBytes(marker), expected);
    QVSymbolB back;
    LoadBytes(back, expected);
    EXPECT_TRUE(back.Compare(&marker));
}

TEST(GdiStylesDefaults, AsConstructed)
{
    QVPen pen;
    EXPECT_EQ(pen.getStyle(), 0);
    EXPECT_EQ(pen.getWidth(), 1);
    EXPECT_EQ(pen.getColor(), 0u);
    QVBrush brush;
    EXPECT_EQ(brush.getPenWidth(), 1);
    EXPECT_EQ(brush.getPenColor(), 0u);
    EXPECT_EQ(brush.getStyle(), 0);
    EXPECT_EQ(brush.getHatch(), 0);
    // Background mode 2 is OPAQUE. A new font starts with 1, TRANSPARENT.
    EXPECT_EQ(brush.getBkMode(), 2);
    EXPECT_EQ(brush.getForeColor(), 0x808080u);
    EXPECT_EQ(brush.getBackColor(), 0u);
    QVFont font;
    LOGFONTA expected{};
    expected.lfHeight = 12;
    std::memcpy(expected.lfFaceName, "Symbol", 6);
    const LOGFONTA lf = font.getLogFont();
    // Comparing raw memory covers the unused bytes of the face name too, so the default font must
    // have zeros after "Symbol".
    EXPECT_EQ(std::memcmp(&lf, &expected, sizeof lf), 0);
    EXPECT_EQ(font.getBkMode(), 1);
    EXPECT_EQ(font.getTextColor(), 0u);
    EXPECT_EQ(font.getBackColor(), 0xFFFFFFu);
    QVSymbol symbol;
    EXPECT_EQ(symbol.getType(), QVStyle::StyleSymbol);
    EXPECT_EQ(uint8_t(symbol.getLetter()), 0xB7);
    QVSymbolB marker;
    EXPECT_EQ(marker.getType(), QVStyle::StyleSymbolB);
    EXPECT_EQ(marker.getLetter(), 0);
    EXPECT_EQ(marker.getWidth(), 5);
}

// Styles of different types are unequal whatever their fields hold. Within a type, one differing
// field is enough.
TEST(GdiStylesCompare, TypeFirstThenEveryField)
{
    QVPen pen(0, 1, 0x808080);
    QVBrush brush;
    QVSymbolB marker;
    EXPECT_FALSE(pen.Compare(&brush));
    EXPECT_FALSE(brush.Compare(&pen));
    EXPECT_FALSE(brush.Compare(&marker));  // the same brush fields under another type
    EXPECT_FALSE(marker.Compare(&brush));
    EXPECT_FALSE(pen.Compare(nullptr));

    QVBrush other;
    EXPECT_TRUE(brush.Compare(&other));
    other.putBackColor(1);
    EXPECT_FALSE(brush.Compare(&other));

    QVSymbolB bigger;
    bigger.putWidth(6);
    EXPECT_FALSE(marker.Compare(&bigger));

    // Fonts compare all 60 bytes: a byte after the face name's end counts.
    QVFont a, b;
    LOGFONTA lf = a.getLogFont();
    // "Symbol" ends at index 6, so both fonts still have the same name as text, and only a
    // comparison of the raw bytes can tell them apart.
    lf.lfFaceName[20] = 'x';
    b.putLogFont(lf);
    EXPECT_FALSE(a.Compare(&b));
    QVSymbol s1, s2;
    s2.Set('A');
    EXPECT_FALSE(s1.Compare(&s2));
    // A symbol contains a font but has its own type, so the two never match.
    EXPECT_FALSE(s1.Compare(&a));
}

TEST(GdiStylesClone, FieldsCopiedBookkeepingFresh)
{
    CMemFile f;
    QVFont font;
    const LOGFONTA lf = SampleFont();
    font.Set(&lf, 2, 3, 4);
    font.IncReference();
    // Saving records the size and clears the changed mark. With the raised reference count, all
    // three pieces of bookkeeping now differ from a new object's, so the clone's fresh values
    // cannot have been copied from here.
    font.Save(&f);
    std::unique_ptr<QVStyle> clone(font.GetClone());
    EXPECT_TRUE(clone->Compare(&font));
    EXPECT_EQ(clone->getReferenceCount(), 0);
    EXPECT_EQ(clone->getSize(), 0u);
    EXPECT_TRUE(clone->getChanged());

    QVSymbol symbol;
    symbol.Set('Q', &lf, 1, 2, 3);
    std::unique_ptr<QVStyle> symbolClone(symbol.GetClone());
    EXPECT_TRUE(symbolClone->Compare(&symbol));

    // Copy construction keeps the bookkeeping too.
    QVFont copy(font);
    // The reference count travels with a plain copy although nobody holds the copy yet. GetClone
    // is the way to get an independent style.
    EXPECT_EQ(copy.getReferenceCount(), 1);
    EXPECT_EQ(copy.getSize(), QVFont::RecordSize);
    EXPECT_FALSE(copy.getChanged());
}

TEST(GdiStylesSet, FontSetWithoutALogicalFontKeepsIt)
{
    QVFont font;
    const LOGFONTA before = font.getLogFont();
    // A null logical font means "keep the present one". The mode and both colours are still
    // replaced.
    font.Set(nullptr, 2, 0x11, 0x22);
    const LOGFONTA after = font.getLogFont();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(font.getBkMode(), 2);
    EXPECT_EQ(font.getTextColor(), 0x11u);
    EXPECT_EQ(font.getBackColor(), 0x22u);
    // The width comes first and the height second.
    font.SetSize(5, 30);
    EXPECT_EQ(font.getLogFont().lfWidth, 5);
    EXPECT_EQ(font.getLogFont().lfHeight, 30);
}

TEST(GdiStylesSelect, PenAndBrushCreateWhatTheDeviceThenDraws)
{
    CDC dc;
    QVPen pen(PS_DASH, 3, 0x0000FF);
    CPen gdiPen;
    // The style fills in the caller's pen and leaves the device alone. Putting the pen into the
    // device remains the caller's step, as the loop below does.
    pen.Select(&dc, &gdiPen);
    EXPECT_EQ(gdiPen.GetStyle(), PS_DASH);
    EXPECT_EQ(gdiPen.GetWidth(), 3);
    EXPECT_EQ(gdiPen.GetColor(), 0x0000FFu);
    EXPECT_TRUE(dc.Calls().empty());  // Select does not select

    // One brush style and the fill expected from it. The kind is looked at only when a fill is
    // created; style 7 matches none of the named styles and creates none, like Hollow.
    struct Case {
        int style, hatch;
        bool filled;
        BrushKind kind;
    };
    const Case cases[] = {
        {QVBrush::Solid, 0, true, BrushKind::Solid},
        {QVBrush::Hollow, 0, false, BrushKind::Solid},
        {QVBrush::Hatched, HS_BDIAGONAL, true, BrushKind::Hatched},
        {7, 0, false, BrushKind::Solid},
    };
    for (const Case& c : cases) {
        QVBrush brush(4, 0x00AA00, c.style, c.hatch, OPAQUE, 0x0000CC, 0xFFFFFF);
        CPen outline;
        CBrush fill;
        brush.Select(&dc, &outline, &fill);
        // The outline is created as PS_INSIDEFRAME for every fill style, even when there is no
        // fill.
        EXPECT_EQ(outline.GetStyle(), PS_INSIDEFRAME);
        EXPECT_EQ(outline.GetWidth(), 4);
        EXPECT_EQ(outline.GetColor(), 0x00AA00u);
        EXPECT_EQ(fill.IsCreated(), c.filled) << c.style;
        // The call list starts afresh for each case, so that the index used below counts from the
        // selection of the pen.
        dc.ClearCalls();
        CPen* oldPen = dc.SelectObject(&outline);
        CBrush* oldBrush = dc.SelectObject(&fill);
        // Selecting a brush that was never created gives back null and leaves the device's own
        // brush in place.
        EXPECT_EQ(oldBrush == nullptr, !c.filled);
        dc.Rectangle(0, 0, 10, 10);
        // The old objects go back before the outline and fill are destroyed at the end of the
        // pass, since a device must not be left holding them.
        dc.SelectObject(oldPen);
        if (oldBrush)
            dc.SelectObject(oldBrush);
        // Pen, brush and rectangle are calls 0, 1 and 2. Selecting an uncreated brush is not
        // recorded, which moves the rectangle up to 1.
        const DcCall& drawn = dc.Calls()[c.filled ? 2 : 1];
        ASSERT_EQ(drawn.kind, DcCall::Kind::Rectangle);
        EXPECT_EQ(drawn.pen.style, PS_INSIDEFRAME);
        if (c.filled) {
            EXPECT_EQ(drawn.brush.kind, c.kind);
            EXPECT_EQ(drawn.brush.color, 0x0000CCu);
            EXPECT_EQ(drawn.brush.hatch, c.hatch);
        }
    }
}

TEST(GdiStylesSelect, FontTurnsByTenthsOfADegreeAndKeepsTheTurn)
{
    struct Case {
        double angle;
        int32_t escapement;
    };
    // Angles are in radians and become tenths of a degree by multiplying by 1800 / pi and dropping
    // the fraction, so half of pi gives 900. 1e12 would give about 5.7e14, far outside 32 bits,
    // and is held to the nearest limit.
    const Case cases[] = {
        {QVMath::Pi / 2, 900},
        {QVMath::Pi / 6, 299},  // 299.99999999999994 before truncation
        {-QVMath::Pi / 4, -450},
        {1e12, INT32_MAX},  // held to the 32-bit range
        {-1e12, INT32_MIN},
        {std::numeric_limits<double>::infinity(), INT32_MAX},
    };
    for (const Case& c : cases) {
        QVFont font;
        CFont gdiFont;
        CDC dc;
        font.Select(&dc, &gdiFont, c.angle);
        // Select writes the turn into the style itself as well as into the font it creates, so
        // later selections start from it.
        EXPECT_EQ(font.getLogFont().lfEscapement, c.escapement) << c.angle;
        EXPECT_EQ(gdiFont.LogFont().lfEscapement, c.escapement);
    }
    QVFont font;
    CFont first, second, third;
    font.Select(nullptr, &first, QVMath::Pi / 2);
    font.Select(nullptr, &second, 0.0);  // 0 leaves the escapement
    EXPECT_EQ(second.LogFont().lfEscapement, 900);
    // NaN has no integer value to convert to, so it is treated like 0 and the earlier 900 stays.
    font.Select(nullptr, &third, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(third.LogFont().lfEscapement, 900);
    // Turning changes the escapement only. The orientation keeps its stored value.
    EXPECT_EQ(third.LogFont().lfOrientation, 0);
}

TEST(GdiStylesSelect, AnUnterminatedFaceNameIsReadAsAtMost32Bytes)
{
    // A record whose face name fills all 32 bytes with no terminator.
    Bytes record(69, 0);
    record[0] = 10;
    // The five 32-bit fields and eight single bytes take up 28 bytes, so the face name occupies 28
    // to 59 and the background mode follows at 60.
    for (size_t i = 28; i < 60; ++i)
        record[i] = 'F';
    record[60] = 1;
    QVFont font;
    LoadBytes(font, record);
    CFont gdiFont;
    font.Select(nullptr, &gdiFont, 0.0);
    // Reading must stop at the end of the array: without the limit it would run on into whatever
    // memory follows.
    EXPECT_EQ(gdiFont.GetFaceName(), std::string(32, 'F'));
    CDC dc;
    dc.SelectObject(&gdiFont);
    dc.TextOut(1, 2, "x", 1);
    // Call 0 is the selection of the font and call 1 the text. Both records of the font must keep
    // to the same limit.
    EXPECT_EQ(dc.Calls()[0].text, std::string(32, 'F'));
    EXPECT_EQ(platform::FaceName(dc.Calls()[1].font), std::string(32, 'F'));
    // Saved again byte for byte.
    font.putChanged(true);
    // No terminator is forced into the last byte on loading or saving, so a full-length name is
    // kept exactly.
    EXPECT_EQ(SavedBytes(font), record);
}

} // namespace
