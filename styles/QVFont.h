// A text font with its colours, stored as a 69-byte record (the 60-byte
// LOGFONTA as it is, then background mode and colours). It is the base of the
// character symbol. Select creates the font in a caller's CFont, turning it
// by an angle first.
#pragma once

#include "styles/QVStyle.h"
#include "styles/StyleRecord.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVFont : public QVStyle {
public:
    static constexpr uint32_t RecordSize = 69;

    QVFont();

    ~QVFont() override = default;
    void Load(CFile* f) override;
    void Save(CFile* f) override;
    QVStyle* GetClone() const override;
    // The 60 font bytes compare byte by byte, past the face name's end too.
    bool Compare(const QVStyle* style) const override;
    // A non-zero angle (radians) first sets the escapement to tenths of a
    // degree, truncated and held to the 32-bit range; the style keeps it.
    // A NaN angle leaves the escapement as it is.
    virtual void Select(CDC* dc, CFont* font, double angle);

    LOGFONTA getLogFont() const { return logFont; }
    void putLogFont(LOGFONTA lf) { logFont = lf; }
    int getBkMode() const { return bkMode; }
    void putBkMode(int value) { bkMode = value; }
    COLORREF getTextColor() const { return textColor; }
    void putTextColor(COLORREF value) { textColor = value; }
    COLORREF getBackColor() const { return backColor; }
    void putBackColor(COLORREF value) { backColor = value; }
    // Copies the font only when lf is given; always sets the other three.
    void Set(const LOGFONTA* lf, int bkmode, COLORREF tcolor, COLORREF bcolor);
    void SetSize(int width, int height);

protected:
    template <class IO>
    void FontRecord(IO& io)
    {
        StyleRecord::FontFields(io, logFont);
        io.Low8(bkMode);
        io.Field(textColor);
        io.Field(backColor);
    }
    bool SameFont(const QVFont& other) const;

    LOGFONTA logFont;
    int32_t bkMode;
    COLORREF textColor;
    COLORREF backColor;
};

} // namespace Quorvane::Telvix::Core::Strakon
