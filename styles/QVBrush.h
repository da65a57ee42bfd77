// An area fill with its outline pen, stored as a 16-byte record. It is the
// base of the marker and profile styles, whose records embed the same 16
// bytes. Select creates the outline pen and, for solid and hatched brushes,
// the fill brush in a caller's CPen and CBrush.
#pragma once

#include "styles/QVStyle.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVBrush : public QVStyle {
public:
    static constexpr uint32_t RecordSize = 16;
    // Brush styles.
    static constexpr int32_t Solid = 0;
    static constexpr int32_t Hollow = 1;
    static constexpr int32_t Hatched = 2;

    QVBrush();
    // width and color are the outline pen's.
    QVBrush(int width, COLORREF color, int style, int hatch, int bkmode, COLORREF fcolor, COLORREF bcolor);

    ~QVBrush() override = default;
    void Load(CFile* f) override;
    void Save(CFile* f) override;
    QVStyle* GetClone() const override;
    bool Compare(const QVStyle* style) const override;
    virtual void Select(CDC* dc, CPen* pen, CBrush* brush);

    int getPenWidth() const { return penWidth; }
    void putPenWidth(int value) { penWidth = value; }
    COLORREF getPenColor() const { return penColor; }
    void putPenColor(COLORREF value) { penColor = value; }
    int getStyle() const { return style; }
    void putStyle(int value) { style = value; }
    int getHatch() const { return hatch; }
    void putHatch(int value) { hatch = value; }
    int getBkMode() const { return bkMode; }
    void putBkMode(int value) { bkMode = value; }
    COLORREF getForeColor() const { return foreColor; }
    void putForeColor(COLORREF value) { foreColor = value; }
    COLORREF getBackColor() const { return backColor; }
    void putBackColor(COLORREF value) { backColor = value; }
    void Set(int width, COLORREF color, int style, int hatch, int bkmode, COLORREF fcolor, COLORREF bcolor);

protected:
    // The 16 brush bytes, as the brush record and the tail of the marker and
    // profile records hold them.
    template <class IO>
    void BrushRecord(IO& io)
    {
        io.Low8(penWidth);
        io.Field(penColor);
        io.Low8(style);
        io.Low8(hatch);
        io.Low8(bkMode);
        io.Field(foreColor);
        io.Field(backColor);
    }
    bool SameBrush(const QVBrush& other) const;

    int32_t penWidth;
    COLORREF penColor;
    int32_t style;
    int32_t hatch;
    int32_t bkMode;
    COLORREF foreColor;
    COLORREF backColor;
};

} // namespace Quorvane::Telvix::Core::Strakon
