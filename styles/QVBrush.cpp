/*
 * Keeps a brush's attributes and moves them between memory, file and GDI objects. Both
 * constructors end in Set, and Load and Save hand the same BrushRecord walk to StyleRecord, so
 * reading and writing share one field order. A new attribute also has to be added to GetClone and
 * SameBrush.
 */
#include "styles/QVBrush.h"

#include "styles/StyleRecord.h"

namespace Quorvane::Telvix::Core::Strakon {

QVBrush::QVBrush() : QVBrush(1, 0, Solid, 0, OPAQUE, 0x808080, 0) {}

QVBrush::QVBrush(int width, COLORREF color, int style0, int hatch0, int bkmode, COLORREF fcolor, COLORREF bcolor)
{
    type = StyleBrush;
    Set(width, color, style0, hatch0, bkmode, fcolor, bcolor);
}

void QVBrush::Load(CFile* f)
{
    // The record is four one-byte values and three four-byte colours: 4 + 12 = 16.
    StyleRecord::Load(f, RecordSize, [this](auto& io) { BrushRecord(io); });
}

void QVBrush::Save(CFile* f)
{
    if (BeginRecord(f, RecordSize))
        StyleRecord::Save(f, [this](auto& io) { BrushRecord(io); });
}

QVStyle* QVBrush::GetClone() const
{
    return new QVBrush(penWidth, penColor, style, hatch, bkMode, foreColor, backColor);
}

bool QVBrush::SameBrush(const QVBrush& o) const
{
    return penWidth == o.penWidth && penColor == o.penColor && style == o.style && hatch == o.hatch &&
           bkMode == o.bkMode && foreColor == o.foreColor && backColor == o.backColor;
}

bool QVBrush::Compare(const QVStyle* other) const
{
    // The type test has to come before the static_cast it permits; null compares as different.
    return other && other->getType() == StyleBrush && SameBrush(static_cast<const QVBrush&>(*other));
}

void QVBrush::Select(CDC*, CPen* pen, CBrush* brush)
{
    if (pen)
        pen->CreatePen(PS_INSIDEFRAME, penWidth, penColor);
    if (!brush)
        return;
    // Other styles, Hollow among them, create no brush.
    if (style == Solid)
        brush->CreateSolidBrush(foreColor);
    else if (style == Hatched)
        brush->CreateHatchBrush(hatch, foreColor);
}

void QVBrush::Set(int width, COLORREF color, int style0, int hatch0, int bkmode, COLORREF fcolor, COLORREF bcolor)
{
    penWidth = width;
    penColor = color;
    style = style0;
    hatch = hatch0;
    bkMode = bkmode;
    foreColor = fcolor;
    backColor = bcolor;
}

} // namespace Quorvane::Telvix::Core::Strakon
