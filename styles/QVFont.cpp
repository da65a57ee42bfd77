/*
 * Keeps a text font with its background mode and colours, moves it to and from a record, and
 * creates the device font. Load and Save both go through FontRecord, so reading and writing share
 * one field order. Select writes a turn into the stored font, where later Save, Compare and Select
 * calls find it.
 */
#include "styles/QVFont.h"

#include "foundation/QVMath.h"
#include "styles/DeviceInt.h"
#include "styles/StyleRecord.h"

#include <cmath>
#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

QVFont::QVFont() : logFont{}, bkMode(TRANSPARENT), textColor(0), backColor(0xFFFFFF)
{
    type = StyleFont;
    logFont.lfHeight = 12;
    // Copied without a terminator: the zeroed logFont supplies it, and keeps the bytes behind the
    // name equal for SameFont.
    std::memcpy(logFont.lfFaceName, "Symbol", 6);
}

void QVFont::Load(CFile* f)
{
    StyleRecord::Load(f, RecordSize, [this](auto& io) { FontRecord(io); });
}

void QVFont::Save(CFile* f)
{
    if (BeginRecord(f, RecordSize))
        StyleRecord::Save(f, [this](auto& io) { FontRecord(io); });
}

QVStyle* QVFont::GetClone() const
{
    auto* clone = new QVFont;
    clone->Set(&logFont, bkMode, textColor, backColor);
    return clone;
}

bool QVFont::SameFont(const QVFont& o) const
{
    return std::memcmp(&logFont, &o.logFont, sizeof logFont) == 0 && bkMode == o.bkMode &&
           textColor == o.textColor && backColor == o.backColor;
}

bool QVFont::Compare(const QVStyle* other) const
{
    // The type test has to come first, as it is what makes the cast valid.
    return other && other->getType() == StyleFont && SameFont(static_cast<const QVFont&>(*other));
}

void QVFont::Select(CDC*, CFont* font, double angle)
{
    // A zero angle does not undo an earlier turn. An angle of 0.5 radians is 28.6479 degrees and
    // gives 286.
    if (angle != 0.0 && !std::isnan(angle)) {
        // Tenths of a degree, truncated; a turn too large for the field is
        // held at its limit rather than wrapped.
        logFont.lfEscapement = DeviceInt::Clamp(std::trunc(angle * QVMath::RadianDegree * 10));
    }
    if (font)
        font->CreateFontIndirect(&logFont);
}

void QVFont::Set(const LOGFONTA* lf, int bkmode, COLORREF tcolor, COLORREF bcolor)
{
    if (lf)
        logFont = *lf;
    bkMode = bkmode;
    textColor = tcolor;
    backColor = bcolor;
}

void QVFont::SetSize(int width, int height)
{
    logFont.lfWidth = width;
    logFont.lfHeight = height;
}

} // namespace Quorvane::Telvix::Core::Strakon
