// The root of every drawing style: its type code, the reference count callers
// keep, and the bookkeeping of its record in a caller's file. StyleIndex is
// the 20-byte index entry a caller keeps per record; QVStyle::CreateStyle
// turns one back into a loaded style of the right class. The five GetNext*
// factories hand out styles in the next colour of the default cycle.
#pragma once

#include "platform/File.h"
#include "platform/Gdi.h"
#include "platform/WinTypes.h"

#include <cstdint>

namespace Quorvane::Telvix::Core::Strakon {

class QVPen;
class QVBrush;
class QVSymbol;
class QVSymbolB;
class QVTunnelProfile;
struct StyleIndex;

class QVStyle {
public:
    // Which class a style is; 0 is a bare QVStyle, 6 and 7 name no class.
    enum StylesEnum : int32_t {
        StylePen = 1,
        StyleBrush = 2,
        StyleFont = 3,
        StyleSymbol = 4,
        StyleSymbolB = 5,
        StyleClassifier = 8,
        StyleGradient = 9,
        StyleIncremental = 10,
        StyleTrenchProfile = 11,
        StyleTunnelProfile = 12,
        StyleClassifierStratum = 13,
        StyleCutoffGradient = 14,
        StyleTransparentGradient = 15,
        StyleTransparentClassifier = 16,
        StyleTransparentIncremental = 17,
    };

    // The default-colour cycle: ten colours handed out in turn, starting at
    // a random position drawn once per process.
    static constexpr int32_t symbolColorCount = 10;
    static constexpr COLORREF symbolColorInit[symbolColorCount] = {
        0xC00000, 0x00C000, 0x0000C0, 0x808000, 0x800080, 0x008080, 0xFF0000, 0x00FF00, 0x0000FF, 0x000000,
    };
    struct SymbolColorCycle {
        int32_t symbolColorCurrent = 0;  // position of the next colour, 0 to 10
        bool intSymbolColor = false;     // the start position has been drawn
    };
    // The process-wide cycle, and the hook that makes it unseeded again.
    static SymbolColorCycle& SymbolColors();
    static void ResetSymbolColors();

    QVStyle(const QVStyle&) = default;
    QVStyle& operator=(const QVStyle&) = default;

    // Slots, in order.
    virtual ~QVStyle() = default;
    // Reads the class's record at the file's current position.
    virtual void Load(CFile* f);
    // When changed: the record's offset becomes the end of the file; the
    // flag is cleared in every case. Subclasses then write their record.
    virtual void Save(CFile* f);
    // A new style of the same class and fields, with fresh bookkeeping.
    virtual QVStyle* GetClone() const;
    // Draws the style's legend; the base draws nothing.
    virtual void Draw(CDC* dc);
    // True when the other style is of the same type (and, in subclasses,
    // holds the same fields).
    virtual bool Compare(const QVStyle* style) const;
    virtual bool GetLegendaSize(int& width, int& height);

    int IncReference() { return ++referenceCount; }
    int DecReference();

    StylesEnum getType() const { return type; }
    int32_t getReferenceCount() const { return referenceCount; }
    uint32_t getSize() const { return size; }
    int64_t getOffset() const { return offset; }
    bool getChanged() const { return changed; }
    void putChanged(bool value) { changed = value; }

    // Writes the 20-byte index entry at the file's current position and
    // clears the changed flag; a null file does nothing.
    void SaveIndex(CFile* f);

    // A loaded style of the entry's class, read at the entry's offset, with
    // the entry's reference count, size and offset; the caller owns it.
    // Types that name no class give a bare style without touching the file.
    // Null for a null entry, or a null file where a record must be read.
    static QVStyle* CreateStyle(CFile* file, StyleIndex* si);
    // Releases an outline array answered by a Region operation.
    static void FreeBuffer(void* buffer);

    static QVPen* GetNextPen();
    static QVBrush* GetNextBrush();
    static QVSymbol* GetNextSymbol();
    static QVSymbolB* GetNextSymbolB();
    static QVTunnelProfile* GetNextTunnel();

protected:
    QVStyle();
    // The concrete Save's first step: false (write nothing) unless changed;
    // otherwise runs the base Save and records the record's size.
    bool BeginRecord(CFile* f, uint32_t recordSize);

    StylesEnum type;
    int32_t referenceCount;
    uint32_t size;
    int64_t offset;
    bool changed;

private:
    // The next colour of the cycle; position, when given, receives the
    // table position it came from.
    static COLORREF NextSymbolColor(int32_t* position = nullptr);
};

// The index entry of a style record, in memory.
struct StyleIndex {
    // Copies type, reference count, size and offset (all 0 for null).
    explicit StyleIndex(const QVStyle* style);
    StyleIndex(const StyleIndex&) = default;
    StyleIndex& operator=(const StyleIndex&) = default;

    static constexpr uint32_t EntrySize = 20;

    QVStyle::StylesEnum type;
    int32_t referenceCount;
    uint32_t size;
    int64_t offset;
};

} // namespace Quorvane::Telvix::Core::Strakon
