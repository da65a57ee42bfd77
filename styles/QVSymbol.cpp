/*
 * Adds a letter to a font (QVSymbol) and a letter with a width to a brush (QVSymbolB). Each class
 * names its stored fields once, in a Record template that both Load and Save run, so reading and
 * writing keep the same order. Save first asks BeginRecord, which skips unchanged styles and
 * places the file.
 */
#include "styles/QVSymbol.h"

#include "styles/StyleRecord.h"

namespace Quorvane::Telvix::Core::Strakon {

// ---- QVSymbol --------------------------------------------------------------

QVSymbol::QVSymbol() : letter(char(0xB7)) { type = StyleSymbol; }

template <class IO>
void QVSymbol::Record(IO& io)
{
    // This order is the file layout; a field added or moved makes existing records unreadable, and
    // RecordSize must keep matching it.
    io.Field(letter);
    FontRecord(io);
}

void QVSymbol::Load(CFile* f)
{
    StyleRecord::Load(f, RecordSize, [this](auto& io) { Record(io); });
}

void QVSymbol::Save(CFile* f)
{
    // True leaves the file at the offset just noted, so the record must be written before anything
    // else moves it.
    if (BeginRecord(f, RecordSize))
        StyleRecord::Save(f, [this](auto& io) { Record(io); });
}

QVStyle* QVSymbol::GetClone() const
{
    auto* clone = new QVSymbol;
    // Where char is signed, 0xB7 is held as -73; the cast passes 183, and Set stores the same byte
    // again.
    clone->Set(static_cast<unsigned char>(letter), &logFont, bkMode, textColor, backColor);
    return clone;
}

bool QVSymbol::Compare(const QVStyle* other) const
{
    // The type test guards the downcast below.
    if (!other || other->getType() != StyleSymbol)
        return false;
    const auto& o = static_cast<const QVSymbol&>(*other);
    return letter == o.letter && SameFont(o);
}

void QVSymbol::Set(unsigned char value, const LOGFONTA* lf, int bkmode, COLORREF tcolor, COLORREF bcolor)
{
    QVFont::Set(lf, bkmode, tcolor, bcolor);
    letter = char(value);
}

// ---- QVSymbolB -------------------------------------------------------------

QVSymbolB::QVSymbolB() : letter(0), width(5) { type = StyleSymbolB; }

QVSymbolB::QVSymbolB(unsigned short letter0, unsigned short width0, int penwidth, COLORREF pencolor, int style0,
                     int hatch0, int bkmode, COLORREF fcolor, COLORREF bcolor)
    : QVBrush(penwidth, pencolor, style0, hatch0, bkmode, fcolor, bcolor), letter(letter0), width(width0)
{
    // Set in the body, after the brush constructor has run, so this code is the one that stays;
    // Compare relies on it.
    type = StyleSymbolB;
}

template <class IO>
void QVSymbolB::Record(IO& io)
{
    io.Field(letter);
    io.Field(width);
    BrushRecord(io);
}

void QVSymbolB::Load(CFile* f)
{
    StyleRecord::Load(f, RecordSize, [this](auto& io) { Record(io); });
}

void QVSymbolB::Save(CFile* f)
{
    if (BeginRecord(f, RecordSize))
        StyleRecord::Save(f, [this](auto& io) { Record(io); });
}

QVStyle* QVSymbolB::GetClone() const
{
    // Several neighbouring parameters are int, so a swapped pair would compile unnoticed.
    return new QVSymbolB(letter, width, penWidth, penColor, style, hatch, bkMode, foreColor, backColor);
}

bool QVSymbolB::Compare(const QVStyle* other) const
{
    if (!other || other->getType() != StyleSymbolB)
        return false;
    const auto& o = static_cast<const QVSymbolB&>(*other);
    return letter == o.letter && width == o.width && SameBrush(o);
}

void QVSymbolB::Set(unsigned short letter0, unsigned short width0, int penwidth, COLORREF pencolor, int style0,
                    int hatch0, int bkmode, COLORREF fcolor, COLORREF bcolor)
{
    // The qualifier is needed, as this class's own Set hides the brush's.
    QVBrush::Set(penwidth, pencolor, style0, hatch0, bkmode, fcolor, bcolor);
    letter = letter0;
    width = width0;
}

} // namespace Quorvane::Telvix::Core::Strakon
