// Cross-sections of underground line structures, drawn with their brush's
// pen and fill: QVTunnelProfile a closed section (ellipse, rectangle, arch;
// a 26-byte record), QVTrenchProfile an open trench with walls standing above
// the ground line (a 30-byte record). Region answers the outline as float
// points, Draw draws it as one polygon, Area the section's area.
#pragma once

#include "foundation/ValueRecords.h"
#include "styles/QVBrush.h"

namespace Quorvane::Telvix::Core::Strakon {

// Region refuses (a count of 0 and null) a width, height, shift or scale
// that is not finite, and a point count below what the kind's fixed points
// need or above this cap.
constexpr int MaxProfilePoints = 1 << 20;

class QVTunnelProfile : public QVBrush {
public:
    static constexpr uint32_t RecordSize = 26;
    // Kinds; any other value is a finer ellipse.
    static constexpr uint16_t Ellipse = 0;
    static constexpr uint16_t Rectangle = 1;
    static constexpr uint16_t Arch = 2;

    QVTunnelProfile();
    QVTunnelProfile(unsigned short letter, float width, float height, int penwidth, COLORREF pencolor, int style,
                    int hatch, int bkmode, COLORREF fcolor, COLORREF bcolor);

    ~QVTunnelProfile() override = default;
    void Load(CFile* f) override;
    void Save(CFile* f) override;
    QVStyle* GetClone() const override;
    bool Compare(const QVStyle* style) const override;

    unsigned short getLetter() const { return letter; }
    void putLetter(unsigned short value) { letter = value; }
    float getWidth() const { return width; }
    void putWidth(float value) { width = value; }
    float getHeight() const { return height; }
    void putHeight(float value) { height = value; }
    void Set(unsigned short letter, float width, float height, int penwidth, COLORREF pencolor, int style, int hatch,
             int bkmode, COLORREF fcolor, COLORREF bcolor);

    // The outline around point (or (0, 0)) at scale, released with
    // QVStyle::FreeBuffer. With canBeSmall false a dimension of 1 device
    // unit or less is drawn 2 units wide.
    tagFPoint* Region(int& pointCount, double scale, const CPoint* point, bool canBeSmall) const;
    // The outline at scale 1, truncated to device units, as one polygon;
    // nothing when there is no outline or a point leaves the 32-bit range.
    void Draw(CDC* dc, const CPoint* point) const;
    using QVStyle::Draw;
    double Area() const;

private:
    template <class IO>
    void Record(IO& io);

    uint16_t letter;
    float width;
    float height;
};

class QVTrenchProfile : public QVBrush {
public:
    static constexpr uint32_t RecordSize = 30;
    // Kinds; 0 and any kind above 5 have a rounded bottom.
    static constexpr uint16_t Rounded = 0;
    static constexpr uint16_t Rectangular = 1;
    static constexpr uint16_t VShaped = 2;
    // 3 to 5: trapezoids with bottoms of 1/3, 1/2 and 2/3 the width.

    QVTrenchProfile();
    QVTrenchProfile(unsigned short letter, float width, float height, float shift, int penwidth, COLORREF pencolor,
                    int style, int hatch, int bkmode, COLORREF fcolor, COLORREF bcolor);

    ~QVTrenchProfile() override = default;
    void Load(CFile* f) override;
    void Save(CFile* f) override;
    QVStyle* GetClone() const override;
    bool Compare(const QVStyle* style) const override;

    unsigned short getLetter() const { return letter; }
    void putLetter(unsigned short value) { letter = value; }
    float getWidth() const { return width; }
    void putWidth(float value) { width = value; }
    float getHeight() const { return height; }
    void putHeight(float value) { height = value; }
    float getShift() const { return shift; }
    void putShift(float value) { shift = value; }
    void Set(unsigned short letter, float width, float height, float shift, int penwidth, COLORREF pencolor,
             int style, int hatch, int bkmode, COLORREF fcolor, COLORREF bcolor);

    // The outline with point (or (0, 0)) on the ground line; as the tunnel's.
    tagFPoint* Region(int& pointCount, double scale, const CPoint* point, bool canBeSmall) const;
    void Draw(CDC* dc, const CPoint* point) const;
    using QVStyle::Draw;
    double Area() const;

private:
    template <class IO>
    void Record(IO& io);

    uint16_t letter;
    float width;
    float height;
    float shift;
};

} // namespace Quorvane::Telvix::Core::Strakon
