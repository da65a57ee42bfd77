// Point symbols. QVSymbol draws one character of its font (a QVFont plus
// the character, a 70-byte record). QVSymbolB draws one of 31 built-in
// marker shapes with its brush's pen and fill (a QVBrush plus shape number
// and size, a 20-byte record): Region answers the outline as device points,
// Draw draws it as one polygon.
#pragma once

#include "styles/QVBrush.h"
#include "styles/QVFont.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVSymbol : public QVFont {
public:
    static constexpr uint32_t RecordSize = 70;

    QVSymbol();

    ~QVSymbol() override = default;
    void Load(CFile* f) override;
    void Save(CFile* f) override;
    QVStyle* GetClone() const override;
    bool Compare(const QVStyle* style) const override;

    char getLetter() const { return letter; }
    char GetChar() const { return letter; }
    int GetHeight() const { return logFont.lfHeight; }
    void Set(unsigned char letter, const LOGFONTA* lf, int bkmode, COLORREF tcolor, COLORREF bcolor);
    void Set(unsigned char value) { letter = char(value); }

private:
    template <class IO>
    void Record(IO& io);

    char letter;
};

class QVSymbolB : public QVBrush {
public:
    static constexpr uint32_t RecordSize = 20;
    static constexpr int ShapeCount = 31;
    // Markers wider than this many device units (size times scale) are not
    // outlined: Region answers no points.
    static constexpr double MaxMarkerSize = 16777216.0;

    QVSymbolB();
    QVSymbolB(unsigned short letter, unsigned short width, int penwidth, COLORREF pencolor, int style, int hatch,
              int bkmode, COLORREF fcolor, COLORREF bcolor);

    ~QVSymbolB() override = default;
    void Load(CFile* f) override;
    void Save(CFile* f) override;
    QVStyle* GetClone() const override;
    bool Compare(const QVStyle* style) const override;

    unsigned short getLetter() const { return letter; }
    void putLetter(unsigned short value) { letter = value; }
    unsigned short getWidth() const { return width; }
    void putWidth(unsigned short value) { width = value; }
    void Set(unsigned short letter, unsigned short width, int penwidth, COLORREF pencolor, int style, int hatch,
             int bkmode, COLORREF fcolor, COLORREF bcolor);

    // The outline centred on point (on (0, 0) when null) at scale, in a
    // zero-filled block the caller releases with QVStyle::FreeBuffer. A
    // scale that is not finite, a marker above MaxMarkerSize, or one whose
    // points would leave the 32-bit range answers a count of 0 and null.
    POINT* Region(int& pointCount, double scale, const CPoint* point) const;
    // The outline at scale 1 as one polygon, with the pen and brush selected
    // in dc; nothing when there is no outline.
    void Draw(CDC* dc, const CPoint* point) const;
    using QVStyle::Draw;

private:
    template <class IO>
    void Record(IO& io);

    uint16_t letter;
    uint16_t width;
};

} // namespace Quorvane::Telvix::Core::Strakon
