// Grid rendering: screen patches through a presentation and stretched
// patches onto an extent, coloured by the thematic styles (or a host's style
// applier) and shaded from a sun position.
//
// Every patch is built the same way: one index table per axis maps each
// pixel column and row to the cell (or, for the bilinear fills, the first
// cell of the pair and the weight between the two) it reads, once per patch;
// the fills then walk the buffer row by row through the matrix's row
// pointers. Gradient colours come from a table of 10,000 entries built once
// per patch through the gradient's colour slot, class colours from a table
// of 256 built through the classifier; only incremental ranges and the
// host's applier are asked pixel by pixel (each answer kept while the value
// repeats).
#include "foundation/QVMath.h"
#include "platform/GdiPlus.h"
#include "platform/SystemException.h"
#include "styles/Incremental.h"
#include "styles/QVBrush.h"
#include "styles/QVClassifier.h"
#include "styles/QVDCPresentation.h"
#include "styles/QVGradient.h"
#include "topology/grids/RegularNet.h"
#include "topology/grids/ValueRange.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// ---- Pixels

// One pixel as the buffer holds it: blue, green, red and alpha bytes, read
// as a little-endian 32-bit value.
using Pixel = uint32_t;

constexpr Pixel MakePixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    return Pixel(blue) | Pixel(green) << 8 | Pixel(red) << 16 | Pixel(alpha) << 24;
}

constexpr Pixel Transparent = 0;

// A zero-filled buffer of width x height pixels, owned until handed over.
class Canvas {
public:
    // Raises System::OutOfMemoryException when the buffer cannot be had.
    Canvas(int64_t width, int64_t height) : width_(width), height_(height)
    {
        void* memory = nullptr;
        if (width > 0 && height > 0 && width <= INT32_MAX / 4 && height <= INT32_MAX)
            memory = std::calloc(size_t(width) * size_t(height), sizeof(Pixel));
        if (!memory)
            throw System::OutOfMemoryException();
        pixels_ = static_cast<Pixel*>(memory);
    }
    ~Canvas() { std::free(pixels_); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return int(width_); }
    int height() const { return int(height_); }
    // Rows are width pixels apart: 4 * width bytes is already a multiple of 4.
    int stride() const { return int(width_ * 4); }
    Pixel* Row(int k) { return pixels_ + size_t(k) * size_t(width_); }
    void FillRow(int k, Pixel p) { std::fill_n(Row(k), width_, p); }
    void Fill(Pixel p) { std::fill_n(pixels_, size_t(width_) * size_t(height_), p); }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(pixels_); }
    // Hands the buffer over; the canvas owns nothing afterwards.
    uint8_t* Release()
    {
        uint8_t* bytes = Bytes();
        pixels_ = nullptr;
        return bytes;
    }

private:
    int64_t width_, height_;
    Pixel* pixels_ = nullptr;
};

// Memory for the index tables, the colour tables and the bitmap can run out
// as the buffer's can: every allocation failure of a patch reaches the
// caller as the platform's out-of-memory exception.
template <class Body>
auto RaisingOutOfMemory(Body body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        throw System::OutOfMemoryException();
    }
}

// ---- Index tables

// A pixel's cell along one axis, or Outside. For the bilinear fills the
// index is the first cell of the pair (0 .. count - 2) and weight the
// fraction toward the second, which leaves 0 .. 1 beyond the outermost cell
// centres (the edge pixels extrapolate).
constexpr int32_t Outside = -1;

struct Axis {
    std::vector<int32_t> index;
    std::vector<double> weight; // bilinear axes only
};

// A cell number taken in floating point as an index, held first to -2 ..
// count (both outside every fill's cells), so that no number is too large
// to convert.
int32_t CellIndex(double cell, int64_t count)
{
    if (!(cell >= -2.0))
        return -2;
    return cell >= double(count) ? int32_t(std::min<int64_t>(count, INT32_MAX)) : int32_t(cell);
}

enum class Pick : uint8_t {
    Floor, // the cell under the position (screen patches)
    Round, // the nearest cell centre (stretched patches)
};

// position(p) gives pixel p's position in cells.
template <class Position>
Axis NearestAxis(int n, int64_t count, Pick pick, Position position)
{
    Axis axis;
    axis.index.resize(size_t(n));
    for (int p = 0; p < n; ++p) {
        const double pos = position(p);
        const int32_t i =
            pick == Pick::Floor ? CellIndex(std::floor(pos), count) : CellIndex(QVMath::Round(pos - 0.5), count);
        axis.index[size_t(p)] = i >= 0 && i < count ? i : Outside;
    }
    return axis;
}

// The pair of cell centres around each position: the first index
// floor(position - 0.5); an index of -1 reads the first pair and one of
// count - 1 the last, further ones lie outside, and so does every pixel of a
// grid of fewer than two cells along the axis.
template <class Position>
Axis BilinearAxis(int n, int64_t count, Position position)
{
    Axis axis;
    axis.index.resize(size_t(n));
    axis.weight.resize(size_t(n));
    for (int p = 0; p < n; ++p) {
        const double pos = position(p) - 0.5;
        const int32_t i = CellIndex(std::floor(pos), count);
        if (count < 2 || i < -1 || i >= count) {
            axis.index[size_t(p)] = Outside;
            continue;
        }
        const int32_t first = std::clamp<int32_t>(i, 0, int32_t(count - 2));
        axis.index[size_t(p)] = first;
        axis.weight[size_t(p)] = pos - double(first);
    }
    return axis;
}

// The first cell of every row, once per patch.
template <class T>
std::vector<const T*> RowPointers(QVMatrix<T>& cells)
{
    std::vector<const T*> rows(size_t(std::max(cells.RowNo(), 0)));
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r] = cells.GetRow(int(r));
    return rows;
}

// ---- Light

// The sun as a unit vector, the ambient floor below which no pixel darkens,
// and the factor from cell values to ground units.
struct Light {
    double sx, sy, sz, diff, zFactor;
};

constexpr double DiffMin = 0.1;
constexpr double DiffMax = 0.3;

// Azimuth and elevation in degrees, the azimuth from the east
// counter-clockwise. A sun that is no direction (an angle that is not a
// number) lights every pixel with the least floor.
Light MakeLight(double azimuth, double elevation, double zScaling, double unitMeter)
{
    const double e = elevation * QVMath::DegreeRadian;
    const double a = -azimuth * QVMath::DegreeRadian;
    const Light light{std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e),
                      DiffMin + (DiffMax - DiffMin) * std::sin(e), zScaling / unitMeter};
    if (!std::isfinite(light.sx) || !std::isfinite(light.sy) || !std::isfinite(light.diff))
        return Light{0.0, 0.0, 0.0, DiffMin, light.zFactor};
    return light;
}

// A custom light value the caller did not give is the undefined marker
// (-10000 for all three).
static_assert(double(RegularNet::ZScalingUndefined) == RegularNet::AzimuthUndefined &&
              RegularNet::InclinationUndefined == RegularNet::AzimuthUndefined);
double Given(double custom, double own) { return custom != RegularNet::AzimuthUndefined ? custom : own; }

// Blue, green and red of a pixel scaled by the light falling on the
// surface through the four cells around it (the pair a[i], a[i + 1] of one
// row, b[i], b[i + 1] of the next), s across the columns and t down the
// rows. A slope that gives no number of light (cells far beyond single
// precision's range, say) takes the ambient floor.
class Shader {
public:
    Shader(const Light& light, double cellSizeColumn, double cellSizeRow)
        : light_(light), perColumn_(light.zFactor / cellSizeColumn), perRow_(light.zFactor / cellSizeRow)
    {
    }

    // The slopes gx, gy along the columns and down the rows, and the light
    // on the surface's normal (-gx, -gy, 1) / n.
    Pixel operator()(Pixel p, double z00, double z01, double z10, double z11, double s, double t) const
    {
        const double gx = ((z01 - z00) * (1.0 - t) + (z11 - z10) * t) * perColumn_;
        const double gy = ((z10 - z00) * (1.0 - s) + (z11 - z01) * s) * perRow_;
        const double n = std::sqrt(gx * gx + gy * gy + 1.0);
        double l = (light_.sz - gx * light_.sx - gy * light_.sy) / n;
        if (!(l >= light_.diff))
            l = light_.diff;
        const auto scaled = [l](Pixel channel) { return Pixel(double(channel & 0xFF) * l); };
        return scaled(p) | scaled(p >> 8) << 8 | scaled(p >> 16) << 16 | (p & 0xFF000000u);
    }

private:
    Light light_;
    double perColumn_, perRow_; // the z factor over the cell sizes
};

// ---- Colour tables

// The colours of a gradient at evenly spaced values between its end stops,
// built once per patch through its colour slot. A gradient without stops
// colours nothing; with a step of 0 (one stop, equal end values) or one that
// is not finite, every value takes the first entry, the colour of the first
// stop's value. A value's entry is found in floating point and held to the
// table before it is truncated, so far values take the end entries.
class GradientTable {
public:
    static constexpr int Size = 10000;

    // classes: the table of a gradient read as class intervals, whose
    // entries sit in the middle of their steps.
    GradientTable(const QVGradient& gradient, bool classes)
    {
        const int n = gradient.GetInflectionCount();
        if (n == 0)
            return;
        vMin_ = gradient.GetInflectionDesc(0).value;
        vMax_ = gradient.GetInflectionDesc(n - 1).value;
        step_ = classes ? (vMax_ - vMin_) / 10000.0f : (vMax_ - vMin_) / 9999.0f;
        stepUsable_ = step_ != 0.0f && std::isfinite(step_);
        entries_.resize(Size);
        for (int k = 0; k < Size; ++k) {
            float v = vMin_;
            if (stepUsable_)
                v = classes ? vMin_ + step_ / 2.0f + step_ * float(k) : vMin_ + step_ * float(k);
            unsigned char r = 0, g = 0, b = 0, a = 0;
            gradient.GetRGB(v, r, g, b, a);
            entries_[size_t(k)] = MakePixel(r, g, b, a);
            if (!stepUsable_)
                break;
        }
    }

    bool Usable() const { return !entries_.empty(); }
    float First() const { return vMin_; }
    float Last() const { return vMax_; }

    Pixel Lookup(double v) const
    {
        if (!stepUsable_)
            return entries_[0];
        const double k = (v - double(vMin_)) / double(step_);
        if (!(k > 0.0))
            return entries_[0];
        return k >= double(Size - 1) ? entries_[Size - 1] : entries_[size_t(k)];
    }

private:
    std::vector<Pixel> entries_;
    float vMin_ = 0.0f, vMax_ = 0.0f, step_ = 0.0f;
    bool stepUsable_ = false;
};

// ---- No-data colours

bool IsGradient(int32_t type)
{
    return type == QVStyle::StyleGradient || type == QVStyle::StyleCutoffGradient ||
           type == QVStyle::StyleTransparentGradient;
}

bool IsIncremental(int32_t type)
{
    return type == QVStyle::StyleIncremental || type == QVStyle::StyleTransparentIncremental;
}

bool IsClassifier(int32_t type)
{
    return type == QVStyle::StyleClassifier || type == QVStyle::StyleClassifierStratum ||
           type == QVStyle::StyleTransparentClassifier;
}

// The style as the class its type names, or null.
const QVGradient* AsGradient(const QVStyle* style)
{
    return style && IsGradient(style->getType()) ? dynamic_cast<const QVGradient*>(style) : nullptr;
}

const Incremental* AsIncremental(const QVStyle* style)
{
    return style && IsIncremental(style->getType()) ? dynamic_cast<const Incremental*>(style) : nullptr;
}

const QVClassifier* AsClassifier(const QVStyle* style)
{
    return style && IsClassifier(style->getType()) ? dynamic_cast<const QVClassifier*>(style) : nullptr;
}

// The caller's no-data colour, or when all four components are 0 the
// style's own: a gradient's no-data stop with descAlpha, an incremental
// range's no-data lower end, a classifier's no-data class.
struct NoDataColour {
    uint8_t red, green, blue, alpha, descAlpha;

    bool Given() const { return red != 0 || green != 0 || blue != 0 || alpha != 0; }
    Pixel Plain() const { return MakePixel(red, green, blue, alpha); }
    Pixel Of(const QVStyle* style) const
    {
        if (Given())
            return Plain();
        if (const QVGradient* gradient = AsGradient(style)) {
            const QXInflectionDesc& d = gradient->GetNoDataDesc();
            return MakePixel(d.red, d.green, d.blue, descAlpha);
        }
        if (const Incremental* incremental = AsIncremental(style)) {
            const IncrementalDesc& d = incremental->GetNoDataDesc();
            return MakePixel(d.redMin, d.greenMin, d.blueMin, d.alphaMin);
        }
        if (const QVClassifier* classifier = AsClassifier(style)) {
            const QXClassifierDesc* d = classifier->GetNoDataDesc();
            return MakePixel(d->red, d->green, d->blue, d->alpha);
        }
        return Plain();
    }
};

// ---- Fills

// A float cell without data: the grid's no-data value, or not a number.
struct FloatNoData {
    float value;
    bool operator()(float v) const { return v == value || v != v; }
};

// The nearest fill over cells of type T: each pixel takes its cell's colour.
// The rule answers rowOutside (for a whole row), columnOutside, and
// Colour(cell), which decides about no-data cells itself.
template <class T, class Rule>
void FillNearest(Canvas& canvas, const Axis& rows, const Axis& columns, const std::vector<const T*>& cells, Rule& rule)
{
    for (int k = 0; k < canvas.height(); ++k) {
        const int32_t r = rows.index[size_t(k)];
        if (r == Outside) {
            canvas.FillRow(k, rule.rowOutside);
            continue;
        }
        const T* row = cells[size_t(r)];
        Pixel* out = canvas.Row(k);
        for (int c = 0; c < canvas.width(); ++c) {
            const int32_t col = columns.index[size_t(c)];
            out[c] = col == Outside ? rule.columnOutside : rule.Colour(row[col]);
        }
    }
}

// The colour of a bilinear pixel, and whether it is shaded.
struct Coloured {
    Pixel pixel;
    bool shade;
};

// The bilinear fill over float cells: a pixel outside, or with a no-data
// cell among its four, takes noData; otherwise rule.Colour(v) of the
// interpolated value, shaded when the rule says so and a shader is given.
template <class Rule>
void FillBilinear(Canvas& canvas, const Axis& rows, const Axis& columns, const std::vector<const float*>& cells,
                  FloatNoData isNoData, Pixel noData, const Shader* shader, Rule& rule)
{
    for (int k = 0; k < canvas.height(); ++k) {
        const int32_t r = rows.index[size_t(k)];
        if (r == Outside) {
            canvas.FillRow(k, noData);
            continue;
        }
        const double t = rows.weight[size_t(k)];
        const float* a = cells[size_t(r)];
        const float* b = cells[size_t(r) + 1];
        Pixel* out = canvas.Row(k);
        for (int c = 0; c < canvas.width(); ++c) {
            const int32_t i = columns.index[size_t(c)];
            if (i == Outside) {
                out[c] = noData;
                continue;
            }
            const float z00 = a[i], z01 = a[i + 1], z10 = b[i], z11 = b[i + 1];
            if (isNoData(z00) || isNoData(z01) || isNoData(z10) || isNoData(z11)) {
                out[c] = noData;
                continue;
            }
            const double s = columns.weight[size_t(c)];
            const double v = QVMath::BilinearInterpolation(z00, z10, z01, z11, s, t);
            const Coloured colour = rule.Colour(v);
            out[c] = shader && colour.shade ? (*shader)(colour.pixel, z00, z01, z10, z11, s, t) : colour.pixel;
        }
    }
}

// A gradient through its table; a cut-off gradient leaves the values beyond
// its end stops in the no-data colour.
struct GradientRule {
    const GradientTable& table;
    bool cutoff;
    Pixel rowOutside, columnOutside, noData;
    FloatNoData isNoData;

    Pixel Colour(float v) const { return isNoData(v) ? noData : Colour(double(v)).pixel; }
    Coloured Colour(double v) const
    {
        if (cutoff && (v < table.First() || v > table.Last()))
            return {noData, false};
        return {table.Lookup(v), true};
    }
};

// A gradient read as classes: the cell rounded to a class number (its low
// 8 bits) takes the class table's entry; cells within the single-precision
// epsilon of the no-data value take the no-data colour.
struct ClassRule {
    const GradientTable& table;
    float noDataValue;
    Pixel rowOutside, columnOutside, noData;

    Pixel Colour(float v) const
    {
        if (std::fabs(double(v) - double(noDataValue)) < double(Thematic::Epsilon) || v != v)
            return noData;
        const int32_t b = QVMath::Round(v) & 0xFF;
        return table.Lookup(double(b));
    }
};

// An incremental range, asked for every value (the answer kept while the
// value repeats).
struct IncrementalRule {
    const Incremental& incremental;
    const bool* viewList;
    Pixel rowOutside, columnOutside, noData;
    FloatNoData isNoData;
    float last = 0.0f;
    Pixel lastColour = 0;
    bool known = false;

    Pixel Colour(float v)
    {
        if (isNoData(v))
            return noData;
        if (!known || std::memcmp(&v, &last, sizeof v) != 0) {
            unsigned char r = 0, g = 0, b = 0, a = 0;
            incremental.GetRGBA(v, r, g, b, a, viewList);
            last = v;
            lastColour = MakePixel(r, g, b, a);
            known = true;
        }
        return lastColour;
    }
};

// The host's applier: a brush's fore colour, opaque; no brush, transparent
// white. The answer for a style is kept while the style repeats.
struct ApplierRule {
    IStyleApplier& applier;
    const QVStyle* last = nullptr;
    Pixel lastColour = 0;

    static bool IsBrush(int32_t type)
    {
        return type == QVStyle::StyleBrush || type == QVStyle::StyleSymbolB || type == QVStyle::StyleTrenchProfile ||
               type == QVStyle::StyleTunnelProfile;
    }

    Coloured Colour(double v)
    {
        const QVStyle* style = applier.StyleForValue(v);
        if (!style || style != last) {
            const QVBrush* brush = style && IsBrush(style->getType()) ? dynamic_cast<const QVBrush*>(style) : nullptr;
            const COLORREF fore = brush ? brush->getForeColor() : 0;
            lastColour =
                brush ? MakePixel(GetRValue(fore), GetGValue(fore), GetBValue(fore), 255) : MakePixel(255, 255, 255, 0);
            last = style;
        }
        return {lastColour, true};
    }
};

// The lowest and highest cell with data among those the bilinear fill reads
// first ((r, col) of every pixel inside); false when there is none.
bool RangeInView(const Axis& rows, const Axis& columns, const std::vector<const float*>& cells, FloatNoData isNoData,
                 double& low, double& high)
{
    auto distinct = [](const Axis& axis) {
        std::vector<int32_t> seen;
        for (int32_t i : axis.index)
            if (i != Outside && (seen.empty() || seen.back() != i))
                seen.push_back(i);
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        return seen;
    };
    const std::vector<int32_t> rs = distinct(rows), cs = distinct(columns);
    ValueRange<float> range;
    for (int32_t r : rs) {
        const float* row = cells[size_t(r)];
        for (int32_t c : cs)
            if (!isNoData(row[c]))
                range.Add(row[c]);
    }
    low = range.low;
    high = range.high;
    return range.any;
}

// A fill that asks a style or the host may raise anything: it stops there,
// and the patch keeps what was drawn.
template <class Body>
void Guarded(Body body)
{
    try {
        body();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
}

// ---- Placement of a screen patch

struct Placement {
    int64_t left = 0, top = 0;        // the patch's top-left pixel, less the logical origin
    int64_t width = 0, height = 0;    // pixels, the right and bottom edges included
    double gridLeft = 0, gridTop = 0; // the grid rectangle's top-left
    double cellW = 0, cellH = 0;      // pixels per cell
    int32_t cx = 0, cy = 0;
};

enum class Intersection : uint8_t {
    Closed, // a patch of no width or height still covers its edge pixels
    Rect,   // the rectangle rule: an empty intersection draws nothing
};

// The grid rectangle (the extent through the presentation, less its logical
// origin) met with the clip rectangle. False when they do not meet.
bool MeetClip(const QVDCPresentation& presentation, const QXBox& extent, Intersection rule, int64_t bounds[4],
              int64_t grid[4])
{
    int32_t cx = 0, cy = 0;
    presentation.GetCLog(cx, cy);
    const CPoint topLeft = presentation.GetLP(extent.left, extent.top);
    const CPoint bottomRight = presentation.GetLP(extent.right, extent.bottom);
    grid[0] = int64_t(topLeft.x) - cx;
    grid[1] = int64_t(topLeft.y) - cy;
    grid[2] = int64_t(bottomRight.x) - cx;
    grid[3] = int64_t(bottomRight.y) - cy;
    RECT clip{};
    presentation.GetClipRect(&clip);
    bounds[0] = std::max<int64_t>(grid[0], clip.left);
    bounds[1] = std::max<int64_t>(grid[1], clip.top);
    bounds[2] = std::min<int64_t>(grid[2], clip.right);
    bounds[3] = std::min<int64_t>(grid[3], clip.bottom);
    if (rule == Intersection::Closed)
        return bounds[2] >= bounds[0] && bounds[3] >= bounds[1];
    return bounds[2] > bounds[0] && bounds[3] > bounds[1];
}

// False (no patch) when the rectangles do not meet, or when a cell of the
// grid covers no positive, finite number of pixels.
bool Place(const QVDCPresentation& presentation, const QXBox& extent, int64_t rows, int64_t columns, Intersection rule,
           Placement& out)
{
    int64_t bounds[4], grid[4];
    if (!MeetClip(presentation, extent, rule, bounds, grid))
        return false;
    out.left = bounds[0];
    out.top = bounds[1];
    out.width = bounds[2] - bounds[0] + 1;
    out.height = bounds[3] - bounds[1] + 1;
    out.gridLeft = double(grid[0]);
    out.gridTop = double(grid[1]);
    out.cellW = double(grid[2] - grid[0]) / double(columns);
    out.cellH = double(grid[3] - grid[1]) / double(rows);
    presentation.GetCLog(out.cx, out.cy);
    return std::isfinite(out.cellW) && out.cellW > 0.0 && std::isfinite(out.cellH) && out.cellH > 0.0;
}

// The screen axes: pixel p lies (p + patch start - grid start) / cell
// pixels into the grid.
template <class Make>
Axis ScreenAxis(const Placement& at, bool horizontal, Make make)
{
    const double start = horizontal ? double(at.left) - at.gridLeft : double(at.top) - at.gridTop;
    const double cell = horizontal ? at.cellW : at.cellH;
    return make([start, cell](int p) { return (double(p) + start) / cell; });
}

// The bitmap over a finished canvas, handed over with the buffer and the
// patch's device position.
void* HandOver(Canvas& canvas, const Placement& at, int& x, int& y, unsigned char*& buffer)
{
    auto* bitmap = RaisingOutOfMemory([&] {
        return new Gdiplus::Bitmap(canvas.width(), canvas.height(), canvas.stride(), Gdiplus::PixelFormat32bppARGB,
                                   canvas.Bytes());
    });
    x = int(at.left + at.cx);
    y = int(at.top + at.cy);
    buffer = canvas.Release();
    return bitmap;
}

// ---- The fills of a float grid

enum class FloatFill : uint8_t { None, Nearest, Bilinear, Shaded, Classes, Incremental, Applier };

// The gradient fill the style's settings choose when not shading.
FloatFill GradientFill(const QVGradient& gradient)
{
    if (gradient.Interpretation() == QVGradient::InterpretationClasses)
        return FloatFill::Classes;
    return gradient.Interpolation() == QVGradient::InterpolationBilinear ? FloatFill::Bilinear : FloatFill::Nearest;
}

bool UsesBilinear(FloatFill fill)
{
    return fill == FloatFill::Bilinear || fill == FloatFill::Shaded || fill == FloatFill::Applier;
}

// Everything a float fill reads.
struct FloatSource {
    const std::vector<const float*>& cells;
    FloatNoData isNoData;
    const Axis& rows;
    const Axis& columns;
};

// Runs one fill of a float grid into canvas. noData is the fill's no-data
// pixel; style, applier and shader as the fill needs them.
void FillFloat(FloatFill fill, Canvas& canvas, const FloatSource& source, const QVStyle* style, IStyleApplier* applier,
               const bool* viewList, Pixel noData, const Shader* shader)
{
    switch (fill) {
    case FloatFill::None: return;
    case FloatFill::Nearest:
    case FloatFill::Bilinear:
    case FloatFill::Shaded:
    case FloatFill::Classes:
        Guarded([&] {
            const QVGradient& gradient = *AsGradient(style);
            const GradientTable table(gradient, fill == FloatFill::Classes);
            if (!table.Usable())
                return;
            if (fill == FloatFill::Classes) {
                ClassRule rule{table, source.isNoData.value, noData, noData, noData};
                FillNearest(canvas, source.rows, source.columns, source.cells, rule);
                return;
            }
            GradientRule rule{table,          style->getType() == QVStyle::StyleCutoffGradient, noData, noData, noData,
                              source.isNoData};
            if (fill == FloatFill::Nearest)
                FillNearest(canvas, source.rows, source.columns, source.cells, rule);
            else
                FillBilinear(canvas, source.rows, source.columns, source.cells, source.isNoData, noData,
                             fill == FloatFill::Shaded ? shader : nullptr, rule);
        });
        return;
    case FloatFill::Incremental:
        Guarded([&] {
            IncrementalRule rule{*AsIncremental(style), viewList, noData, noData, noData, source.isNoData};
            FillNearest(canvas, source.rows, source.columns, source.cells, rule);
        });
        return;
    case FloatFill::Applier:
        Guarded([&] {
            double low = 0.0, high = 0.0;
            if (!RangeInView(source.rows, source.columns, source.cells, source.isNoData, low, high))
                low = high = 0.0;
            applier->SetValueRange(low, high);
            ApplierRule rule{*applier};
            FillBilinear(canvas, source.rows, source.columns, source.cells, source.isNoData, noData, shader, rule);
        });
        return;
    }
}

// A class colour table for byte cells, built once per patch: entry i is
// colour(i).
template <class Colour>
std::vector<Pixel> ByteTable(Colour colour)
{
    std::vector<Pixel> table(256);
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = colour(i);
    return table;
}

// A rule of byte or colour cells through a table or a conversion.
template <class T, class Convert>
struct CellRule {
    Pixel rowOutside, columnOutside;
    Convert convert;
    Pixel Colour(T v) const { return convert(v); }
};

template <class T, class Convert>
CellRule<T, Convert> MakeCellRule(Pixel rowOutside, Pixel columnOutside, Convert convert)
{
    return CellRule<T, Convert>{rowOutside, columnOutside, convert};
}

Pixel GreyPixel(unsigned char v) { return MakePixel(v, v, v, 255); }
Pixel ColourPixel(const QXRGBA& v) { return MakePixel(v.red, v.green, v.blue, v.alpha); }

// ---- Stretched patches

// What a stretched patch covers: an extent in width x height pixels, each
// dx by dy map units. Its rows run from the extent's top down, and they read
// the grid's rows counted from the grid's top.
struct Stretch {
    const QXBox& extent;
    int width, height;
    double dx() const { return (extent.right - extent.left) / width; }
    double dy() const { return (extent.top - extent.bottom) / height; }
};

// The axes of the stretched nearest fills: pixel p's centre in cells of
// the grid's extent divided evenly, rounded to the nearest cell centre.
// False when those cells have no positive, finite size.
bool StretchedNearest(const Stretch& onto, int64_t rows, int64_t columns, const QXBox& grid, Axis& rowAxis,
                      Axis& columnAxis)
{
    const double spanX = (grid.right - grid.left) / double(columns);
    const double spanY = (grid.top - grid.bottom) / double(rows);
    if (!(std::isfinite(spanX) && spanX > 0.0 && std::isfinite(spanY) && spanY > 0.0))
        return false;
    const QXBox& area = onto.extent;
    const double dx = onto.dx(), dy = onto.dy();
    columnAxis = NearestAxis(onto.width, columns, Pick::Round,
                             [&](int p) { return (area.left + (p + 0.5) * dx - grid.left) / spanX; });
    rowAxis = NearestAxis(onto.height, rows, Pick::Round,
                          [&](int k) { return (grid.top - (area.top - (k + 0.5) * dy)) / spanY; });
    return true;
}

// The axes of the stretched bilinear fill: pixel p's centre in cells of the
// lattice whose cell centres lie at beginColumn + c * cellSizeColumn and
// beginRow + (rows - 1 - r) * cellSizeRow. False for a cell size that is
// not positive and finite.
bool StretchedBilinear(const Stretch& onto, int64_t rows, int64_t columns, double beginColumn, double beginRow,
                       double cellSizeColumn, double cellSizeRow, Axis& rowAxis, Axis& columnAxis)
{
    if (!(std::isfinite(cellSizeColumn) && cellSizeColumn > 0.0 && std::isfinite(cellSizeRow) && cellSizeRow > 0.0))
        return false;
    const QXBox& area = onto.extent;
    const double dx = onto.dx(), dy = onto.dy();
    const double left = beginColumn - cellSizeColumn / 2.0;
    const double top = beginRow + double(rows - 1) * cellSizeRow + cellSizeRow / 2.0;
    columnAxis =
        BilinearAxis(onto.width, columns, [&](int p) { return (area.left + (p + 0.5) * dx - left) / cellSizeColumn; });
    rowAxis = BilinearAxis(onto.height, rows, [&](int k) { return (top - (area.top - (k + 0.5) * dy)) / cellSizeRow; });
    return true;
}

// The screen nearest axis of n pixels over count cells.
auto NearestScreen(int n, int64_t count)
{
    return [n, count](auto position) { return NearestAxis(n, count, Pick::Floor, position); };
}

auto BilinearScreen(int n, int64_t count)
{
    return [n, count](auto position) { return BilinearAxis(n, count, position); };
}

template <class T>
T NoDataOf(const std::unique_ptr<uint8_t[]>& noData)
{
    T value;
    std::memcpy(&value, noData.get(), sizeof value);
    return value;
}

// A screen patch whose pixels each take their cell's colour through the
// rule makeRule() answers (made once the buffer is there): null without the
// cells or where the grid does not meet the clip rectangle.
template <class T, class MakeRule>
void* NearestScreenPatch(const QVDCPresentation* presentation, const QXBox& extent, QVMatrix<T>* cells, int& x, int& y,
                         unsigned char*& buffer, MakeRule makeRule)
{
    buffer = nullptr;
    Placement at;
    if (!presentation || !cells ||
        !Place(*presentation, extent, cells->RowNo(), cells->ColNo(), Intersection::Rect, at))
        return nullptr;
    Canvas canvas(at.width, at.height);
    RaisingOutOfMemory([&] {
        auto rule = makeRule();
        FillNearest(canvas, ScreenAxis(at, false, NearestScreen(canvas.height(), cells->RowNo())),
                    ScreenAxis(at, true, NearestScreen(canvas.width(), cells->ColNo())), RowPointers(*cells), rule);
    });
    return HandOver(canvas, at, x, y, buffer);
}

// The same stretched onto area in width x height pixels; nothing (a null
// buffer) without the cells, for a size of 0 or less or where the grid's
// extent has no cells of positive size. fill(canvas, rows, columns, cells)
// colours the buffer.
template <class T, class Fill>
void StretchedNearestPatch(const QXBox* area, int width, int height, const QXBox& extent, QVMatrix<T>* cells,
                           unsigned char*& buffer, Fill fill)
{
    buffer = nullptr;
    if (!cells || !area || width <= 0 || height <= 0)
        return;
    Axis rowAxis, columnAxis;
    if (!RaisingOutOfMemory([&] {
            return StretchedNearest(Stretch{*area, width, height}, cells->RowNo(), cells->ColNo(), extent, rowAxis,
                                    columnAxis);
        }))
        return;
    Canvas canvas(width, height);
    RaisingOutOfMemory([&] { fill(canvas, rowAxis, columnAxis, RowPointers(*cells)); });
    buffer = canvas.Release();
}

// The nearest fill through a rule, as a stretched patch's fill.
template <class Rule>
auto ThroughRule(Rule rule)
{
    return [rule](Canvas& canvas, const Axis& rows, const Axis& columns, const auto& cells) mutable {
        FillNearest(canvas, rows, columns, cells, rule);
    };
}

} // namespace

// ---- Screen patches

void* RegularNet::GetFloatPatch(QVDCPresentation* presentation, int& x, int& y, unsigned char*& buffer,
                                double unitMeter, const bool* viewList, double customAzimuth, double customInclination,
                                float customZScaling, unsigned char noDataRed, unsigned char noDataGreen,
                                unsigned char noDataBlue, unsigned char noDataAlpha,
                                unsigned char noDataDescAlpha) const
{
    return GetFloatPatch(nullptr, presentation, x, y, buffer, unitMeter, viewList, customAzimuth, customInclination,
                         customZScaling, noDataRed, noDataGreen, noDataBlue, noDataAlpha, noDataDescAlpha);
}

void* RegularNet::GetFloatPatch(IStyleApplier* styleApplier, QVDCPresentation* presentation, int& x, int& y,
                                unsigned char*& buffer, double unitMeter, const bool* viewList, double customAzimuth,
                                double customInclination, float customZScaling, unsigned char noDataRed,
                                unsigned char noDataGreen, unsigned char noDataBlue, unsigned char noDataAlpha,
                                unsigned char noDataDescAlpha) const
{
    buffer = nullptr;
    if (!presentation || !floatCells)
        return nullptr;
    const QVStyle* style = presentation->GetCurrentStyle();
    if (!style && !styleApplier)
        return nullptr;
    const NoDataColour given{noDataRed, noDataGreen, noDataBlue, noDataAlpha, noDataDescAlpha};

    // The fill, and for the shaded ones the light.
    FloatFill fill = FloatFill::None;
    Light light{};
    const QVGradient* gradient = AsGradient(style);
    if (styleApplier) {
        fill = FloatFill::Applier;
        light = MakeLight(Given(customAzimuth, 45.0), Given(customInclination, 45.0), Given(customZScaling, 1.0),
                          unitMeter);
    } else if (gradient && presentation->getShading()) {
        fill = FloatFill::Shaded;
        light = MakeLight(Given(customAzimuth, gradient->getSunAzimuth()),
                          Given(customInclination, gradient->getSunInclination()),
                          Given(customZScaling, gradient->getScaleZ()), unitMeter);
    } else if (gradient) {
        fill = GradientFill(*gradient);
    } else if (AsIncremental(style)) {
        fill = FloatFill::Incremental;
    }
    const bool shaded = fill == FloatFill::Shaded || fill == FloatFill::Applier;
    // Shading divides by the unit and the cell sizes: none of them may be 0.
    if (shaded && !(std::isfinite(unitMeter) && unitMeter != 0.0 && std::isfinite(cellSizeColumn) &&
                    cellSizeColumn > 0.0 && std::isfinite(cellSizeRow) && cellSizeRow > 0.0))
        return nullptr;

    Placement at;
    const int64_t rows = floatCells->RowNo(), columns = floatCells->ColNo();
    if (!Place(*presentation, extent, rows, columns, Intersection::Closed, at))
        return nullptr;
    Canvas canvas(at.width, at.height);
    const Pixel noDataPixel = fill == FloatFill::Applier ? given.Plain() : given.Of(style);
    RaisingOutOfMemory([&] {
        const std::vector<const float*> cells = RowPointers(*floatCells);
        Axis rowAxis, columnAxis;
        if (UsesBilinear(fill)) {
            rowAxis = ScreenAxis(at, false, BilinearScreen(canvas.height(), rows));
            columnAxis = ScreenAxis(at, true, BilinearScreen(canvas.width(), columns));
        } else {
            rowAxis = ScreenAxis(at, false, NearestScreen(canvas.height(), rows));
            columnAxis = ScreenAxis(at, true, NearestScreen(canvas.width(), columns));
        }
        const Shader shader(light, cellSizeColumn, cellSizeRow);
        const FloatSource source{cells, FloatNoData{NoDataOf<float>(noData)}, rowAxis, columnAxis};
        FillFloat(fill, canvas, source, style, styleApplier, viewList, noDataPixel, &shader);
    });
    return HandOver(canvas, at, x, y, buffer);
}

void* RegularNet::GetBytePatch(QVDCPresentation* presentation, int& x, int& y, unsigned char*& buffer,
                               unsigned char noDataRed, unsigned char noDataGreen, unsigned char noDataBlue,
                               unsigned char noDataAlpha, unsigned char noDataDescAlpha) const
{
    buffer = nullptr;
    const QVClassifier* classifier = presentation ? AsClassifier(presentation->GetCurrentStyle()) : nullptr;
    if (!classifier)
        return nullptr;
    // Rows outside the grid show the no-data colour; inside them, pixels
    // without a class (outside columns, no-data cells, classes the
    // classifier does not hold) are transparent, hidden classes too.
    const Pixel noDataPixel =
        NoDataColour{noDataRed, noDataGreen, noDataBlue, noDataAlpha, noDataDescAlpha}.Of(classifier);
    const Pixel clear = noDataPixel & 0x00FFFFFFu;
    const unsigned char none = byteCells ? NoDataOf<unsigned char>(noData) : 0;
    return NearestScreenPatch(presentation, extent, byteCells.get(), x, y, buffer, [&] {
        std::vector<Pixel> table = ByteTable([&](int i) {
            const QXClassifierDesc* d = i == none ? nullptr : classifier->GetClassifierDesc(i);
            return d ? MakePixel(d->red, d->green, d->blue, d->visible ? d->alpha : 0) : clear;
        });
        return MakeCellRule<unsigned char>(noDataPixel, clear,
                                           [table = std::move(table)](unsigned char v) { return table[v]; });
    });
}

void* RegularNet::GetRGBAPatch(QVDCPresentation* presentation, int& x, int& y, unsigned char*& buffer) const
{
    return NearestScreenPatch(presentation, extent, colourCells.get(), x, y, buffer,
                              [] { return MakeCellRule<QXRGBA>(Transparent, Transparent, &ColourPixel); });
}

void* RegularNet::GetGrayScalePatch(QVDCPresentation* presentation, int& x, int& y, unsigned char*& buffer) const
{
    return NearestScreenPatch(presentation, extent, byteCells.get(), x, y, buffer,
                              [] { return MakeCellRule<unsigned char>(Transparent, Transparent, &GreyPixel); });
}

CRect RegularNet::GetClippingRect(QVDCPresentation* presentation) const
{
    if (!presentation)
        return CRect();
    int32_t cx = 0, cy = 0;
    presentation->GetCLog(cx, cy);
    int64_t bounds[4] = {}, grid[4];
    if (!MeetClip(*presentation, extent, Intersection::Rect, bounds, grid))
        std::fill_n(bounds, 4, 0);
    const int64_t left = bounds[0] + cx, top = bounds[1] + cy;
    return CRect(int(left), int(top), int(left + (bounds[2] - bounds[0]) + 1), int(top + (bounds[3] - bounds[1]) + 1));
}

// ---- Stretched patches

void RegularNet::GetFloatPatch(const QXBox* area, int width, int height, unsigned char*& buffer, QVStyle* netStyle,
                               const bool* viewList, unsigned char noDataRed, unsigned char noDataGreen,
                               unsigned char noDataBlue, unsigned char noDataAlpha, unsigned char noDataDescAlpha) const
{
    buffer = nullptr;
    if (!floatCells || !netStyle || !area || width <= 0 || height <= 0)
        return;
    FloatFill fill = FloatFill::None;
    if (const QVGradient* gradient = AsGradient(netStyle))
        fill =
            gradient->Interpolation() == QVGradient::InterpolationBilinear ? FloatFill::Bilinear : FloatFill::Nearest;
    else if (AsIncremental(netStyle))
        fill = FloatFill::Incremental;
    const Stretch onto{*area, width, height};
    const int64_t rows = floatCells->RowNo(), columns = floatCells->ColNo();
    Axis rowAxis, columnAxis;
    const bool placed = RaisingOutOfMemory([&] {
        if (fill == FloatFill::None)
            return true;
        return fill == FloatFill::Bilinear ? StretchedBilinear(onto, rows, columns, beginColumn, beginRow,
                                                               cellSizeColumn, cellSizeRow, rowAxis, columnAxis)
                                           : StretchedNearest(onto, rows, columns, extent, rowAxis, columnAxis);
    });
    if (!placed)
        return;
    Canvas canvas(width, height);
    const Pixel noDataPixel =
        NoDataColour{noDataRed, noDataGreen, noDataBlue, noDataAlpha, noDataDescAlpha}.Of(netStyle);
    RaisingOutOfMemory([&] {
        const std::vector<const float*> cells = RowPointers(*floatCells);
        const FloatSource source{cells, FloatNoData{NoDataOf<float>(noData)}, rowAxis, columnAxis};
        FillFloat(fill, canvas, source, netStyle, nullptr, viewList, noDataPixel, nullptr);
    });
    buffer = canvas.Release();
}

void RegularNet::GetBytePatch(const QXBox* area, int width, int height, unsigned char*& buffer, QVStyle* netStyle,
                              const bool*, unsigned char noDataRed, unsigned char noDataGreen, unsigned char noDataBlue,
                              unsigned char noDataAlpha, unsigned char noDataDescAlpha) const
{
    buffer = nullptr;
    if (!byteCells || !netStyle || !area || width <= 0 || height <= 0)
        return;
    const QVClassifier* classifier = type_ == QVSystem::SemanticByte ? AsClassifier(netStyle) : nullptr;
    if (!classifier) {
        // Another byte grid, or another style: the buffer stays transparent.
        buffer = Canvas(width, height).Release();
        return;
    }
    const Pixel noDataPixel =
        NoDataColour{noDataRed, noDataGreen, noDataBlue, noDataAlpha, noDataDescAlpha}.Of(classifier);
    const unsigned char none = NoDataOf<unsigned char>(noData);
    StretchedNearestPatch(area, width, height, extent, byteCells.get(), buffer,
                          [&](Canvas& canvas, const Axis& rows, const Axis& columns, const auto& cells) {
                              Guarded([&] {
                                  // Each class through the classifier's colour slot, once.
                                  const std::vector<Pixel> table = ByteTable([&](int i) {
                                      if (i == none)
                                          return noDataPixel;
                                      unsigned char r = 0, g = 0, b = 0, a = 255;
                                      classifier->GetRGB(int32_t(i), r, g, b, a);
                                      return MakePixel(r, g, b, a);
                                  });
                                  auto rule = MakeCellRule<unsigned char>(noDataPixel, noDataPixel,
                                                                          [&](unsigned char v) { return table[v]; });
                                  FillNearest(canvas, rows, columns, cells, rule);
                              });
                          });
}

void RegularNet::GetRGBAPatch(const QXBox* area, int width, int height, unsigned char*& buffer, QVStyle*,
                              const bool*) const
{
    StretchedNearestPatch(area, width, height, extent, colourCells.get(), buffer,
                          ThroughRule(MakeCellRule<QXRGBA>(Transparent, Transparent, &ColourPixel)));
}

void RegularNet::GetGrayScalePatch(const QXBox* area, int width, int height, unsigned char*& buffer, QVStyle*,
                                   const bool*) const
{
    StretchedNearestPatch(area, width, height, extent, byteCells.get(), buffer,
                          ThroughRule(MakeCellRule<unsigned char>(Transparent, Transparent, &GreyPixel)));
}

void RegularNet::FreeBuffer(void* buffer) { std::free(buffer); }

} // namespace Quorvane::Telvix::Core::Strakon
