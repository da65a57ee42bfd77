/*
 * Ties a style to its record in a file and builds styles, either as defaults or from an index
 * entry. On the way out a concrete Save calls BeginRecord, which fixes offset and size, and
 * SaveIndex then writes those values. On the way back CreateStyle picks a class by type code,
 * seeks to the offset and lets the virtual Load read the record. The GetNext factories share one
 * process-wide colour cycle, which each takes one step forward.
 */
#include "styles/QVStyle.h"

#include "foundation/BinaryRecord.h"
#include "styles/Incremental.h"
#include "styles/QVBrush.h"
#include "styles/QVClassifier.h"
#include "styles/QVFont.h"
#include "styles/QVGradient.h"
#include "styles/QVPen.h"
#include "styles/QVProfile.h"
#include "styles/QVSymbol.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

namespace Quorvane::Telvix::Core::Strakon {

// ---- Default-colour cycle --------------------------------------------------

QVStyle::SymbolColorCycle& QVStyle::SymbolColors()
{
    static SymbolColorCycle cycle;
    return cycle;
}

void QVStyle::ResetSymbolColors() { SymbolColors() = SymbolColorCycle{}; }

namespace {

// Seeds the cycle at a random start, once; a private engine, so no caller of
// the C runtime's generator sees its sequence change.
void SeedSymbolColors()
{
    QVStyle::SymbolColorCycle& cycle = QVStyle::SymbolColors();
    // Every style constructor and colour request comes through here, so all but the first call
    // return at once until ResetSymbolColors clears the flag.
    if (cycle.intSymbolColor)
        return;
    std::random_device device;
    std::mt19937 engine(device() ^ uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
    // Both ends of the distribution are included, hence the minus 1: positions 0 to 9.
    cycle.symbolColorCurrent = std::uniform_int_distribution<int32_t>(0, QVStyle::symbolColorCount - 1)(engine);
    cycle.intSymbolColor = true;
}

} // namespace

COLORREF QVStyle::NextSymbolColor(int32_t* position)
{
    SeedSymbolColors();
    // The wrap happens on entry, not after the increment: position 9 gives 0x000000 and leaves 10,
    // and the next call turns 10 into 0 and gives 0xC00000.
    int32_t& current = SymbolColors().symbolColorCurrent;
    if (current < 0 || current >= symbolColorCount)
        current = 0;
    if (position)
        *position = current;
    return symbolColorInit[current++];
}

QVPen* QVStyle::GetNextPen()
{
    auto* pen = new QVPen;
    pen->Set(PS_SOLID, 1, NextSymbolColor());
    return pen;
}

QVBrush* QVStyle::GetNextBrush()
{
    auto* brush = new QVBrush;
    int32_t position = 0;
    const COLORREF fore = NextSymbolColor(&position);
    // Half the table away, so outline and fore colour come from different entries: position 7
    // gives fore 0x00FF00 and pen (7 + 5) % 10 = 2, 0x0000C0. Reading the table directly keeps the
    // cycle at one step per brush.
    const COLORREF pen = symbolColorInit[(position + 5) % symbolColorCount];
    brush->Set(1, pen, QVBrush::Hollow, HS_VERTICAL, TRANSPARENT, fore, 0xFFFFFF);
    return brush;
}

QVSymbol* QVStyle::GetNextSymbol()
{
    auto* symbol = new QVSymbol;
    LOGFONTA lf{};
    lf.lfHeight = 16;
    // Copies no terminator; the zeroed lf supplies it.
    std::memcpy(lf.lfFaceName, "Symbol", 6);
    symbol->Set(0xB7, &lf, TRANSPARENT, NextSymbolColor(), 0xFFFFFF);
    return symbol;
}

QVSymbolB* QVStyle::GetNextSymbolB()
{
    auto* symbol = new QVSymbolB;
    // Drawn once and used for both pen and fill; a second call would give another colour and skip
    // one in the cycle.
    const COLORREF c = NextSymbolColor();
    symbol->Set(0, 5, 1, c, QVBrush::Solid, HS_VERTICAL, OPAQUE, c, 0xFFFFFF);
    return symbol;
}

QVTunnelProfile* QVStyle::GetNextTunnel()
{
    auto* tunnel = new QVTunnelProfile;
    const COLORREF c = NextSymbolColor();
    tunnel->Set(QVTunnelProfile::Rectangle, 4.0f, 4.0f, 2, c, QVBrush::Solid, HS_HORIZONTAL, OPAQUE, c, 0xFFFFFF);
    return tunnel;
}

// ---- The base --------------------------------------------------------------

QVStyle::QVStyle() : type(StylesEnum(0)), referenceCount(0), size(0), offset(0), changed(true)
{
    SeedSymbolColors();
}

int QVStyle::DecReference()
{
    // The count stops at 0, and reaching 0 deletes nothing; the owner decides what to do with the
    // answer.
    if (referenceCount > 0)
        --referenceCount;
    return referenceCount;
}

void QVStyle::Load(CFile*) {}

void QVStyle::Save(CFile* f)
{
    if (!f)
        return;
    // SeekToEnd also moves the file there, so the subclass's record lands at the noted offset. A
    // changed style is thus appended and its earlier record is not overwritten; an unchanged one
    // keeps its offset.
    if (changed)
        offset = int64_t(f->SeekToEnd());
    changed = false;
}

bool QVStyle::BeginRecord(CFile* f, uint32_t recordSize)
{
    // Must be tested before the base Save, which clears the flag.
    if (!changed || !f)
        return false;
    QVStyle::Save(f);
    size = recordSize;
    return true;
}

QVStyle* QVStyle::GetClone() const { return new QVStyle; }

void QVStyle::Draw(CDC*) {}

bool QVStyle::Compare(const QVStyle* style) const { return style && style->type == type; }

bool QVStyle::GetLegendaSize(int& width, int& height)
{
    width = 100;
    height = 100;
    return false;
}

void QVStyle::SaveIndex(CFile* f)
{
    if (!f)
        return;
    // Written field by field, 4 + 4 + 4 + 8 = 20 bytes, because the struct in memory may carry
    // padding before the 64-bit offset.
    StyleIndex entry(this);
    record::Writer w;
    w.Field(int32_t(entry.type));
    w.Field(entry.referenceCount);
    w.Field(entry.size);
    w.Field(entry.offset);
    w.WriteTo(f);
    // A changed style must be saved before its index entry: with the flag cleared here, a later
    // Save would write no record.
    changed = false;
}

// The array must come from malloc or its relatives, not from new[].
void QVStyle::FreeBuffer(void* buffer) { std::free(buffer); }

// ---- Creating a style from its index entry ---------------------------------

namespace {

using StyleMaker = QVStyle* (*)();

template <class Style>
QVStyle* Make()
{
    return new (std::nothrow) Style;
}

// One row per type code; codes without a row (0, 6 and 7) give a bare style.
constexpr StyleMaker styleMakers[] = {
    nullptr,                      // 0
    Make<QVPen>,                  // 1 StylePen
    Make<QVBrush>,                // 2 StyleBrush
    Make<QVFont>,                 // 3 StyleFont
    Make<QVSymbol>,               // 4 StyleSymbol
    Make<QVSymbolB>,              // 5 StyleSymbolB
    nullptr,                      // 6
    nullptr,                      // 7
    Make<QVClassifier>,           // 8 StyleClassifier
    Make<QVGradient>,             // 9 StyleGradient
    Make<Incremental>,            // 10 StyleIncremental
    Make<QVTrenchProfile>,        // 11 StyleTrenchProfile
    Make<QVTunnelProfile>,        // 12 StyleTunnelProfile
    Make<ClassifierStratum>,      // 13 StyleClassifierStratum
    Make<CutoffGradient>,         // 14 StyleCutoffGradient
    Make<TransparentGradient>,    // 15 StyleTransparentGradient
    Make<TransparentClassifier>,  // 16 StyleTransparentClassifier
    Make<TransparentIncremental>, // 17 StyleTransparentIncremental
};

} // namespace

QVStyle* QVStyle::CreateStyle(CFile* file, StyleIndex* si)
{
    if (!si)
        return nullptr;
    const int32_t code = si->type;
    // The range is tested before the table is read: -1 and 18 fall outside its 18 rows and end up
    // as a bare style, just like the empty row 6.
    const StyleMaker make = code >= 0 && code < int32_t(std::size(styleMakers)) ? styleMakers[code] : nullptr;
    if (!make)
        return new (std::nothrow) QVStyle;
    if (!file)
        return nullptr;
    QVStyle* style = make();
    if (!style)
        return nullptr;
    // Seek and Load may throw; the half-read style is then deleted and the caller gets the
    // exception unchanged.
    try {
        file->Seek(si->offset, CFile::begin);
        style->Load(file);
    } catch (...) {
        delete style;
        throw;
    }
    // These values come from the index entry; type is not copied, since the constructor chosen by
    // the code sets it.
    style->referenceCount = si->referenceCount;
    style->size = si->size;
    style->offset = si->offset;
    return style;
}

// ---- StyleIndex ------------------------------------------------------------

StyleIndex::StyleIndex(const QVStyle* style)
    : type(style ? style->getType() : QVStyle::StylesEnum(0)),
      referenceCount(style ? style->getReferenceCount() : 0),
      size(style ? style->getSize() : 0),
      offset(style ? style->getOffset() : 0)
{
}

} // namespace Quorvane::Telvix::Core::Strakon
