/*
 * Keeps a pen's style, width and colour and moves them to and from a 6-byte record; loading and
 * saving run one field list, so both directions share the same layout.
 */
#include "styles/QVPen.h"

#include "styles/StyleRecord.h"

namespace Quorvane::Telvix::Core::Strakon {

QVPen::QVPen() : QVPen(PS_SOLID, 1, 0) {}

QVPen::QVPen(int style0, int width0, COLORREF color0) : style(style0), width(width0), color(color0)
{
    type = StylePen;
}

template <class IO>
void QVPen::Record(IO& io)
{
    // One byte each for style and width and four for the colour add up to RecordSize.
    io.Low8(style);
    io.Low8(width);
    io.Field(color);
}

void QVPen::Load(CFile* f)
{
    StyleRecord::Load(f, RecordSize, [this](auto& io) { Record(io); });
}

void QVPen::Save(CFile* f)
{
    if (BeginRecord(f, RecordSize))
        StyleRecord::Save(f, [this](auto& io) { Record(io); });
}

QVStyle* QVPen::GetClone() const { return new QVPen(style, width, color); }

bool QVPen::Compare(const QVStyle* other) const
{
    if (!other || other->getType() != StylePen)
        return false;
    const auto& o = static_cast<const QVPen&>(*other);
    return style == o.style && width == o.width && color == o.color;
}

// Leaves the device context alone: the caller selects the pen, which must not hold a GDI object
// yet.
void QVPen::Select(CDC*, CPen* pen)
{
    if (pen)
        pen->CreatePen(style, width, color);
}

void QVPen::Set(int style0, int width0, COLORREF color0)
{
    style = style0;
    width = width0;
    color = color0;
}

} // namespace Quorvane::Telvix::Core::Strakon
