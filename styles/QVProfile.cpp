/*
 * Builds the cross-section outlines of tunnels and trenches as float polygons, draws them and
 * computes their areas. Region scales the dimensions, picks a shape by letter, settles the point
 * count and then fills a block of that size, which passes to the caller. Draw asks Region for the
 * outline at scale 1 and hands it to DrawOutline, which frees it and paints with whatever pen and
 * brush the device context holds. Record lists the stored fields once for both Load and Save, the
 * brush part last.
 */
#include "styles/QVProfile.h"

#include "foundation/QVMath.h"
#include "styles/DeviceInt.h"
#include "styles/StyleRecord.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// The points of one outline in a zero-filled block of the C runtime. The
// count is checked before anything is allocated, so a point list never runs
// past its block.
class FloatOutline {
public:
    // False (and nothing allocated) unless count is a whole number of points
    // from minimum to MaxProfilePoints.
    bool Allocate(double count, int minimum)
    {
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // too.
        if (!(count >= minimum && count <= MaxProfilePoints))
            return false;
        count_ = int(count);
        points_ = static_cast<tagFPoint*>(std::calloc(size_t(count_ > 0 ? count_ : 1), sizeof(tagFPoint)));
        return points_ != nullptr;
    }
    // Points beyond the allocated count are dropped; coordinates arrive in double and are narrowed
    // to float only here.
    void Add(double x, double y)
    {
        if (used_ < count_)
            points_[used_++] = tagFPoint{float(x), float(y)};
    }
    // Ownership moves to the caller, as this class has no destructor to free the block. The count
    // is the allocated one, not the number added, so a branch of Region must add exactly as many
    // points as it asked for, or zero points remain at the end.
    tagFPoint* Release(int& pointCount)
    {
        pointCount = points_ ? count_ : 0;
        return points_;
    }

private:
    tagFPoint* points_ = nullptr;
    int count_ = 0;
    int used_ = 0;
};

struct Centre {
    float x;
    float y;
};

// A null point places the outline at the origin, which gives coordinates relative to the profile's
// reference point.
Centre CentreOf(const CPoint* point)
{
    return point ? Centre{float(point->x), float(point->y)} : Centre{0.0f, 0.0f};
}

// The profile at scale 1 without small dimensions, truncated towards zero,
// as one polygon; refused when a coordinate does not fit 32 bits.
void DrawOutline(CDC* dc, tagFPoint* outline, int count)
{
    if (!outline)
        return;
    std::vector<POINT> points(static_cast<size_t>(count));
    bool fits = true;
    for (int i = 0; i < count && fits; ++i) {
        // The first coordinate that does not fit ends the loop and drops the whole polygon;
        // casting it to LONG would be undefined.
        fits = DeviceInt::TruncFits(outline[i].x) && DeviceInt::TruncFits(outline[i].y);
        if (fits)
            points[size_t(i)] = POINT{LONG(outline[i].x), LONG(outline[i].y)};
    }
    // Freed whether or not the points fit, since drawing needs only the integer copy; callers must
    // not touch the outline afterwards.
    QVStyle::FreeBuffer(outline);
    if (fits && dc)
        dc->PolyPolygon(points.data(), &count, 1);
}

// Points of an ellipse run: count points from angle `start` by `step`.
template <class Angle>
void EllipseRun(FloatOutline& out, Centre c, double rx, double ry, Angle start, Angle step, int count)
{
    // The angle is summed in the caller's type, so a float step rounds at each addition where a
    // double step keeps more digits. Growing angles turn from +x towards greater y.
    Angle a = start;
    for (int i = 0; i < count; ++i, a += step)
        out.Add(c.x + std::cos(double(a)) * rx, c.y + std::sin(double(a)) * ry);
}

// A single NaN or infinity makes the answer false, which lets Region refuse before a size is
// turned into a point count.
template <class... Values>
bool Finite(Values... values)
{
    return (std::isfinite(double(values)) && ...);
}

} // namespace

// ---- QVTunnelProfile -------------------------------------------------------

QVTunnelProfile::QVTunnelProfile() : QVTunnelProfile(Ellipse, 5.0f, 5.0f, 1, 0x969696, Solid, 0, OPAQUE, 0x808080, 0)
{
}

QVTunnelProfile::QVTunnelProfile(unsigned short letter0, float width0, float height0, int penwidth,
                                 COLORREF pencolor, int style0, int hatch0, int bkmode, COLORREF fcolor,
                                 COLORREF bcolor)
    : QVBrush(penwidth, pencolor, style0, hatch0, bkmode, fcolor, bcolor),
      letter(letter0),
      width(width0),
      height(height0)
{
    type = StyleTunnelProfile;
}

template <class IO>
void QVTunnelProfile::Record(IO& io)
{
    // This order is the stored layout; changing it would misread records already saved.
    io.Field(letter);
    io.Field(width);
    io.Field(height);
    BrushRecord(io);
}

void QVTunnelProfile::Load(CFile* f)
{
    StyleRecord::Load(f, RecordSize, [this](auto& io) { Record(io); });
}

void QVTunnelProfile::Save(CFile* f)
{
    if (BeginRecord(f, RecordSize))
        StyleRecord::Save(f, [this](auto& io) { Record(io); });
}

QVStyle* QVTunnelProfile::GetClone() const
{
    return new QVTunnelProfile(letter, width, height, penWidth, penColor, style, hatch, bkMode, foreColor,
                               backColor);
}

bool QVTunnelProfile::Compare(const QVStyle* other) const
{
    if (!other || other->getType() != StyleTunnelProfile)
        return false;
    const auto& o = static_cast<const QVTunnelProfile&>(*other);
    // Exact float equality: a NaN dimension makes a profile differ even from its own clone.
    return letter == o.letter && width == o.width && height == o.height && SameBrush(o);
}

void QVTunnelProfile::Set(unsigned short letter0, float width0, float height0, int penwidth, COLORREF pencolor,
                          int style0, int hatch0, int bkmode, COLORREF fcolor, COLORREF bcolor)
{
    QVBrush::Set(penwidth, pencolor, style0, hatch0, bkmode, fcolor, bcolor);
    letter = letter0;
    width = width0;
    height = height0;
}

// Answers null with a count of 0 for non-finite input or a refused point count; otherwise the
// caller must release the block with QVStyle::FreeBuffer.
tagFPoint* QVTunnelProfile::Region(int& pointCount, double scale, const CPoint* point, bool canBeSmall) const
{
    pointCount = 0;
    FloatOutline out;
    if (!Finite(width, height, scale))
        return nullptr;
    const Centre c = CentreOf(point);
    const double wS = width * scale;
    const double hS = height * scale;
    // Zero and negative sizes count as small too.
    const bool smallW = !canBeSmall && wS <= 1.0;
    const bool smallH = !canBeSmall && hS <= 1.0;
    const double rx = wS * 0.5;
    const double ry = hS * 0.5;
    // The ellipses' point counts follow the larger unscaled dimension, so the scale does not
    // change them.
    const double d = height > width ? height : width;

    // One small dimension turns any letter into a rectangle with a half size of 1 in that
    // direction: width 0.5 and height 10 at scale 1 give a box 2 wide and 10 high.
    if (letter == Rectangle || smallW || smallH) {
        const double ax = smallW ? 1.0 : rx;
        const double ay = smallH ? 1.0 : ry;
        out.Allocate(4, 4);
        out.Add(c.x + ax, c.y - ay);
        out.Add(c.x + ax, c.y + ay);
        out.Add(c.x - ax, c.y + ay);
        out.Add(c.x - ax, c.y - ay);
    } else if (letter == Ellipse) {
        // The division is in floating point, so this is d + 31 truncated, not a multiple of 32: d
        // = 5 gives (4 / 32 + 1) * 32 = 36 points.
        const double n = std::trunc(((d - 1) / 32 + 1) * 32);
        if (out.Allocate(n, 1)) {
            const float step = float(2 * QVMath::Pi / n);
            EllipseRun(out, c, rx, ry, step, step, int(n));
        }
    } else if (letter == Arch) {
        // The corner arcs' point count depends on the unscaled width alone.
        double m;
        // The two formulas differ: width 5 gives m = 36 in the first and 32 in the second, where
        // integer division drops the fraction.
        if (canBeSmall) {
            m = std::trunc(((width - 1.0) / 32 + 1) * 32);
        } else {
            // A width too large for 32 bits gets m = -1; 2 * m + 7 is then 5, below the minimum of
            // 9, and Allocate refuses it.
            const double t = std::trunc(double(width) - 1.0);
            m = DeviceInt::TruncFits(t) ? double((int64_t(t) / 32 + 1) * 32) : -1.0;
        }
        // Eight fixed points and m + (m - 1) on the arcs: m must be at least 1.
        if (out.Allocate(2 * m + 7, 9)) {
            // The corner radius is 1.5 in the profile's own units, whatever the width.
            const float W = float(wS), H = float(hS), r = float(1.5 * scale);
            const int arc = int(m);
            const float step = float(QVMath::Pi / 4) / float(arc);
            const double top = c.y - H / 2.0;
            out.Add(c.x, top);
            out.Add(c.x + W / 2.0 - r, top);
            // Runs from -45 degrees to one step short of 0, where the next fixed point takes over;
            // the rest of the corner is one straight edge from the top line.
            EllipseRun(out, Centre{float(c.x + W / 2.0 - r), float(top + r)}, r, r, float(-QVMath::Pi / 4), step, arc);
            out.Add(c.x + W / 2.0, top + r);
            out.Add(c.x + W / 2.0, c.y + H / 2.0);
            out.Add(c.x - W / 2.0, c.y + H / 2.0);
            out.Add(c.x - W / 2.0, top + r);
            // Begins at 180 degrees, on the point just added, and stops two steps short of 225.
            EllipseRun(out, Centre{float(c.x - W / 2.0 + r), float(top + r)}, r, r, float(QVMath::Pi), step, arc - 1);
            out.Add(c.x - W / 2.0 + r, top);
            out.Add(c.x, top);
        }
    } else {
        // Any remaining letter is an ellipse with fewer points, d + 7 truncated (12 for d = 5),
        // its angle summed in double.
        const double n = std::trunc(((d - 1) / 8 + 1) * 8);
        if (out.Allocate(n, 1))
            EllipseRun(out, c, rx, ry, 0.0, 2 * QVMath::Pi / n, int(n));
    }
    return out.Release(pointCount);
}

// Small sizes are not allowed here, so a dimension of 1 or less is drawn 2 units across.
void QVTunnelProfile::Draw(CDC* dc, const CPoint* point) const
{
    int count = 0;
    tagFPoint* outline = Region(count, 1.0, point, false);
    DrawOutline(dc, outline, count);
}

// Works on the unscaled dimensions: 5 by 5 gives about 19.63 for Ellipse and 25 for other letters,
// the arch's corners not being subtracted.
double QVTunnelProfile::Area() const
{
    const double wh = double(width) * double(height);
    return letter == Ellipse ? wh * QVMath::Pi / 4 : wh;
}

// ---- QVTrenchProfile -------------------------------------------------------

QVTrenchProfile::QVTrenchProfile()
    : QVTrenchProfile(Rounded, 5.0f, 5.0f, 10.0f, 1, 0x969696, Solid, 0, OPAQUE, 0xFFFFFF, 0)
{
}

QVTrenchProfile::QVTrenchProfile(unsigned short letter0, float width0, float height0, float shift0, int penwidth,
                                 COLORREF pencolor, int style0, int hatch0, int bkmode, COLORREF fcolor,
                                 COLORREF bcolor)
    : QVBrush(penwidth, pencolor, style0, hatch0, bkmode, fcolor, bcolor),
      letter(letter0),
      width(width0),
      height(height0),
      shift(shift0)
{
    type = StyleTrenchProfile;
}

template <class IO>
void QVTrenchProfile::Record(IO& io)
{
    io.Field(letter);
    io.Field(width);
    io.Field(height);
    io.Field(shift);
    BrushRecord(io);
}

void QVTrenchProfile::Load(CFile* f)
{
    StyleRecord::Load(f, RecordSize, [this](auto& io) { Record(io); });
}

void QVTrenchProfile::Save(CFile* f)
{
    if (BeginRecord(f, RecordSize))
        StyleRecord::Save(f, [this](auto& io) { Record(io); });
}

QVStyle* QVTrenchProfile::GetClone() const
{
    return new QVTrenchProfile(letter, width, height, shift, penWidth, penColor, style, hatch, bkMode, foreColor,
                               backColor);
}

bool QVTrenchProfile::Compare(const QVStyle* other) const
{
    if (!other || other->getType() != StyleTrenchProfile)
        return false;
    const auto& o = static_cast<const QVTrenchProfile&>(*other);
    return letter == o.letter && width == o.width && height == o.height && shift == o.shift && SameBrush(o);
}

void QVTrenchProfile::Set(unsigned short letter0, float width0, float height0, float shift0, int penwidth,
                          COLORREF pencolor, int style0, int hatch0, int bkmode, COLORREF fcolor, COLORREF bcolor)
{
    QVBrush::Set(penwidth, pencolor, style0, hatch0, bkmode, fcolor, bcolor);
    letter = letter0;
    width = width0;
    height = height0;
    shift = shift0;
}

// The point is the middle of the ground line: the walls rise from it by the scaled shift towards
// smaller y, and the depth goes towards greater y. Null results and ownership are as for the
// tunnel.
tagFPoint* QVTrenchProfile::Region(int& pointCount, double scale, const CPoint* point, bool canBeSmall) const
{
    pointCount = 0;
    FloatOutline out;
    if (!Finite(width, height, shift, scale))
        return nullptr;
    const Centre c = CentreOf(point);
    const double wS = width * scale;
    const double hS = height * scale;
    const double S = shift * scale;
    const bool smallW = !canBeSmall && wS <= 1.0;
    const bool smallH = !canBeSmall && hS <= 1.0;
    const double rx = wS * 0.5;
    const double ry = hS * 0.5;
    // Small dimensions: the half width becomes 1 and the depth 2.
    const double half = smallW ? 1.0 : rx;
    const double depth = smallH ? 2.0 : hS;
    // Letters above 5 are drawn like Rounded.
    const bool rounded = letter == Rounded || letter > 5;

    // The two walls above the ground line and the bottom between them, with
    // the bottom half-width b.
    auto walls = [&](double b) {
        // At the ground line the walls use half; b equal to half makes them vertical, a smaller b
        // slants them inwards.
        out.Allocate(6, 6);
        out.Add(c.x + half, c.y - S);
        out.Add(c.x + half, c.y);
        out.Add(c.x + b, c.y + depth);
        out.Add(c.x - b, c.y + depth);
        out.Add(c.x - half, c.y);
        out.Add(c.x - half, c.y - S);
    };

    if (rounded && !smallW && !smallH) {
        const double d = height > width ? height : width;
        // Comes to d + 7 truncated: d = 5 gives 12 points, eight on the curve and four for the
        // walls.
        const double n = std::trunc(((d - 1) / 4 + 1) * 4 + 4);
        if (out.Allocate(n, 4)) {
            out.Add(c.x + rx, c.y - S);
            out.Add(c.x + rx, c.y);
            // Half an ellipse, from 0 to one step short of 180 degrees. As ry is half the height,
            // the bottom lies hS / 2 below the ground line. With n = 4 the run is empty and its
            // infinite step goes unused.
            EllipseRun(out, c, rx, ry, 0.0, QVMath::Pi / (n - 4), int(n) - 4);
            out.Add(c.x - rx, c.y);
            out.Add(c.x - rx, c.y - S);
        }
    } else if (rounded || letter == Rectangular) {
        // A rounded trench with a small dimension also ends up here, as a plain box.
        walls(half);
    } else if (letter == VShaped) {
        out.Allocate(5, 5);
        out.Add(c.x + half, c.y - S);
        out.Add(c.x + half, c.y);
        // The V keeps its tip for small dimensions, using the replaced half width and depth.
        out.Add(c.x, c.y + depth);
        out.Add(c.x - half, c.y);
        out.Add(c.x - half, c.y - S);
    } else {
        // Area's factors follow from these ratios and must change with them: a bottom of 1/3 gives
        // (1 + 1/3) / 2 = 2/3 of the box, 1/2 gives 3/4 and 2/3 gives 5/6.
        const double b = letter == 3 ? rx / 3.0 : letter == 4 ? rx * 0.5 : rx * 0.6666666666666666;
        walls(smallW || smallH ? half : b);
    }
    return out.Release(pointCount);
}

void QVTrenchProfile::Draw(CDC* dc, const CPoint* point) const
{
    int count = 0;
    tagFPoint* outline = Region(count, 1.0, point, false);
    DrawOutline(dc, outline, count);
}

double QVTrenchProfile::Area() const
{
    const double w = width, h = height;
    double area;
    switch (letter) {
    // Half of an ellipse with semi-axes w / 2 and h / 2, the curve Region draws.
    case Rounded: area = w * h * QVMath::Pi / 8; break;
    case VShaped: area = w * h / 2; break;
    case 3: area = w * h * 2 / 3; break;
    case 4: area = w * h * 3 / 4; break;
    case 5: area = w * h * 5 / 6; break;
    default: area = w * h; break;
    }
    // The strip above the ground line has the full width for any letter: the default trench, 5 by
    // 5 with shift 10, gives 25 * pi / 8 + 50, about 59.82.
    return area + w * shift;
}

} // namespace Quorvane::Telvix::Core::Strakon
