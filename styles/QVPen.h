// A line pen: Windows pen style, width and colour, stored as a 6-byte record.
// Select creates the matching GDI pen in a caller's CPen.
#pragma once

#include "styles/QVStyle.h"

namespace Quorvane::Telvix::Core::Strakon {

class QVPen : public QVStyle {
public:
    static constexpr uint32_t RecordSize = 6;

    QVPen();
    QVPen(int style, int width, COLORREF color);

    ~QVPen() override = default;
    void Load(CFile* f) override;
    void Save(CFile* f) override;
    QVStyle* GetClone() const override;
    bool Compare(const QVStyle* style) const override;
    virtual void Select(CDC* dc, CPen* pen);

    int getStyle() const { return style; }
    void putStyle(int value) { style = value; }
    int getWidth() const { return width; }
    void putWidth(int value) { width = value; }
    COLORREF getColor() const { return color; }
    void putColor(COLORREF value) { color = value; }
    void Set(int style, int width, COLORREF color);

private:
    template <class IO>
    void Record(IO& io);

    int32_t style;
    int32_t width;
    COLORREF color;
};

} // namespace Quorvane::Telvix::Core::Strakon
