/*
 * Turns a value into a colour by interpolating between value-ordered stops, and stores, compares,
 * copies and draws such gradients. A per-cell query first asks a colour grid, then the exact rule,
 * which reads an index that IndexStops derives from the stops on first need; const queries
 * therefore write cached state. Methods that change the stops call StopsChanged, because index and
 * grid hold data derived from them. The cutoff variant paints values outside its range in the
 * no-data colour, and the transparent variant adds an alpha looked up in a table.
 */
#include "styles/QVGradient.h"

#include "foundation/QVMath.h"
#include "styles/DeviceInt.h"
#include "styles/StyleRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace Quorvane::Telvix::Core::Strakon {

using Thematic::Channel;
using Thematic::Epsilon;
using Thematic::LegendPainter;

// ---- Stops -----------------------------------------------------------------

QXInflectionDesc::QXInflectionDesc() : QXInflectionDesc(-100000.0f, 255, 255, 255, Thematic::NoDataLabel()) {}

QXInflectionDesc::QXInflectionDesc(float value0, unsigned char red0, unsigned char green0, unsigned char blue0,
                                   const char* text0)
    : value(value0), red(red0), green(green0), blue(blue0), text{}
{
    Thematic::CopyLabel(text, sizeof text, text0);
}

bool QXInflectionDesc::Compare(const QXInflectionDesc& d) const
{
    // A NaN value makes a stop differ even from itself. The label comparison ends at the
    // terminator, so bytes behind it do not count.
    return value == d.value && red == d.red && green == d.green && blue == d.blue &&
           std::strncmp(text, d.text, sizeof text) == 0;
}

bool QXInflectionComparer(const QXInflectionDesc& desc1, const QXInflectionDesc& desc2)
{
    return desc1.value < desc2.value;
}

namespace {

// A stop record: f32 value, red, green, blue, u8 n and n label bytes.
template <class IO>
void StopFields(IO& io, QXInflectionDesc& d)
{
    io.Field(d.value);
    io.Field(d.red);
    io.Field(d.green);
    io.Field(d.blue);
    Thematic::LabelField(io, d.text);
}

void ColourOf(const QXInflectionDesc& d, unsigned char& red, unsigned char& green, unsigned char& blue)
{
    red = d.red;
    green = d.green;
    blue = d.blue;
}

// The widths of a value label: w digits before the point, d after it.
struct LabelWidths {
    // The two are added to form the field width: the defaults ask for 5 characters with 2
    // decimals.
    int w = 3;
    int d = 2;
};

} // namespace

// ---- QVGradient ------------------------------------------------------------

QVGradient::QVGradient()
    : interpolation(InterpolationBilinear), interpretation(InterpretationRamp), scaleZ(1.0f), sunAzimuth(45.0f),
      sunInclination(45.0f)
{
    type = StyleGradient;
}

// One walk serves reading and writing, and the transparent gradient runs it too before its own
// tail. The order of these calls is the record layout, so moving or adding a field changes which
// stored records can be read.
template <class IO>
void QVGradient::GradientFields(IO& io)
{
    io.Field(interpolation);
    io.Field(interpretation);
    io.Field(scaleZ);
    io.Field(sunAzimuth);
    io.Field(sunInclination);
    StopFields(io, noData);
    Thematic::ListFields(io, stops, StopFields<IO>);
    TextFields(io);
}

void QVGradient::Load(CFile* f)
{
    if (!f)
        return;
    // Empties texts and stops before reading. The no-data stop, the modes, the scale and the sun
    // angles are not reset by Clear.
    Clear();
    record::Reader in(f);
    GradientFields(in);
}

void QVGradient::Save(CFile* f)
{
    // Nothing is written for an unchanged style. Labels and the stop list make the record's length
    // vary, so SaveWalked supplies the size that BeginRecord needs.
    if (getChanged() && f)
        StyleRecord::SaveWalked(
            f, [this, f](uint32_t size) { return BeginRecord(f, size); }, [this](auto& io) { GradientFields(io); });
}

QVStyle* QVGradient::GetClone() const
{
    // A gradient without stops has no clone, so callers must be ready for null; otherwise they
    // receive a new object.
    if (stops.empty())
        return nullptr;
    // The assignment operator takes a pointer, so the next line copies the content of this
    // gradient into the clone.
    auto* clone = new QVGradient;
    *clone = this;
    return clone;
}

// A transparent gradient has neither of these types, so Draw and GetLegendaSize do nothing for it.
bool QVGradient::HasLegend() const { return type == StyleGradient || type == StyleCutoffGradient; }

void QVGradient::Draw(CDC* dc)
{
    if (HasLegend())
        LegendPainter::Draw(dc, [this](LegendPainter& painter) { DrawLegend(painter, false); });
}

bool QVGradient::Compare(const QVStyle* style) const
{
    // Equal types make the cast below valid.
    if (!style || style->getType() != type)
        return false;
    const auto& o = static_cast<const QVGradient&>(*style);
    return interpolation == o.interpolation && interpretation == o.interpretation && scaleZ == o.scaleZ &&
           sunAzimuth == o.sunAzimuth && sunInclination == o.sunInclination && SameTexts(o) &&
           noData.Compare(o.noData) &&
           std::equal(stops.begin(), stops.end(), o.stops.begin(), o.stops.end(),
                      [](const QXInflectionDesc& a, const QXInflectionDesc& b) { return a.Compare(b); });
}

bool QVGradient::GetLegendaSize(int& width, int& height) { return HasLegend() && LegendSize(width, height); }

// ---- Colour rules ----------------------------------------------------------

namespace {

// The colour rules over a gradient's stops s[0 .. n - 1]. They live here, in
// one file, so that the compiler inlines them into every colour query: grid
// rendering calls one per cell.

// The first of stops 1 .. n - 2 at or above the value, n - 1 when there is
// none (n >= 2): the rule as it reads, from which the index is built.
size_t ScanUpperStop(const QXInflectionDesc* s, size_t n, float value)
{
    // Written as j + 1 < n because n - 1 would wrap for an unsigned zero. With stops 0, 10, 20, 30
    // the value 15 gives index 2, and 25 gives 3 without being compared with the last stop.
    for (size_t j = 1; j + 1 < n; ++j)
        if (value <= s[j].value)
            return j;
    return n - 1;
}

// Interpolates between stop i - 1 and stop i.
void Interpolate(const QXInflectionDesc* s, size_t n, size_t i, float value, unsigned char& red, unsigned char& green,
                 unsigned char& blue)
{
    const QXInflectionDesc& lo = s[i - 1];
    const QXInflectionDesc& hi = s[i];
    const float d = std::fabs(hi.value - lo.value);
    // The negated test also catches a NaN distance. A pair this close gives no usable slope, so
    // the colour of the gradient's last stop is used, not that of either neighbour.
    if (!(d > Epsilon)) {
        ColourOf(s[n - 1], red, green, blue);
        return;
    }
    // Between red 0 at value 10 and red 200 at value 20, the value 15 has t = 0.5 and red 100.
    const float t = (value - lo.value) / d;
    red = Channel(float(lo.red) + (float(hi.red) - float(lo.red)) * t);
    green = Channel(float(lo.green) + (float(hi.green) - float(lo.green)) * t);
    blue = Channel(float(lo.blue) + (float(hi.blue) - float(lo.blue)) * t);
}

bool IsNoData(float value, const QXInflectionDesc& noData)
{
    // NaN needs its own test, since every comparison with it is false. The match with the no-data
    // value is within Epsilon, not exact.
    return std::isnan(value) || std::fabs(value - noData.value) < Epsilon;
}

} // namespace

namespace {

// The same copy for the colour arrays that IndexStops puts into the kernel.
void ColourOf(const unsigned char (&colour)[3], unsigned char& red, unsigned char& green, unsigned char& blue)
{
    red = colour[0];
    green = colour[1];
    blue = colour[2];
}

} // namespace

// Holds the order of the tests that the plain colour queries share, with the treatment of inner
// values passed in as between. No-data goes first, so that its colour wins even when its value
// lies among the stops and no NaN reaches the comparisons below. What arrives at between lies
// strictly between first and last. The result is false only when between declines.
template <class BetweenRule>
inline bool QVGradient::ColourRule(float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                                   BetweenRule between) const
{
    if (IsNoData(value, noData)) {
        ColourOf(noData, red, green, blue);
        return true;
    }
    if (value <= kernel.first) {
        // An empty gradient has first at plus infinity, so all its values end here and take the
        // no-data colour.
        if (kernel.empty)
            ColourOf(noData, red, green, blue);
        else
            ColourOf(kernel.firstColour, red, green, blue);
        return true;
    }
    // For a single stop last is minus infinity, so a value above that stop lands here and gets the
    // stop's own colour.
    if (value >= kernel.last) {
        ColourOf(kernel.lastColour, red, green, blue);
        return true;
    }
    return between(value, red, green, blue);
}

inline bool QVGradient::FastBetween(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const
{
    // A negative answer is no segment number: IndexStops marks pairs unfit for this arithmetic
    // that way. The outputs are still untouched, and the caller goes to the slower path.
    const int32_t i = stopIndex.Fast(value);
    if (i < 0) [[unlikely]]
        return false;
    // The same arithmetic as Interpolate, whose channels then need no range
    // check: lo < value <= lo + d puts t in 0 .. 1.
    const Segment& g = segments[size_t(i)];
    const float t = (value - g.lo) / g.d;
    // The conversion truncates: base 10 and delta 5 at t = 0.5 give 12.5, stored as 12.
    red = uint8_t(int32_t(g.base[0] + g.delta[0] * t));
    green = uint8_t(int32_t(g.base[1] + g.delta[1] * t));
    blue = uint8_t(int32_t(g.base[2] + g.delta[2] * t));
    return true;
}

// Needs a built index and a value strictly inside the end stops, as its callers ensure. Unlike
// FastBetween it sets a colour in every case.
void QVGradient::Between(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const
{
    if (FastBetween(value, red, green, blue))
        return;
    const int32_t i = stopIndex(value);
    // Undoes the marking of unfit pairs: pair 2 is held as ~2 = -3, and ~-3 is 2 again.
    // Interpolate then deals with the close or non-finite values.
    Interpolate(stops.data(), stops.size(), size_t(i < 0 ? ~i : i), value, red, green, blue);
}

inline bool QVGradient::GridRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const
{
    const uint32_t c = colourGrid(value);
    // The no-data value is tested here because UniformColour leaves it out of account: a grid cell
    // may hold one colour for its whole interval although the no-data value lies inside it.
    if (c == colourGrid.Mixed() || std::fabs(value - noData.value) < Epsilon) [[unlikely]]
        return false;
    // Red sits in the lowest byte, as UniformColour packs it: (255, 128, 0) is held as 0x0080FF.
    red = uint8_t(c);
    green = uint8_t(c >> 8);
    blue = uint8_t(c >> 16);
    return true;
}

// Requires the index. On false no output has been written.
inline bool QVGradient::FastRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const
{
    return ColourRule(value, red, green, blue, [this](float v, unsigned char& r, unsigned char& g, unsigned char& b) {
        return FastBetween(v, r, g, b);
    });
}

void QVGradient::PlainRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const
{
    // The rule reads kernel, segments and stopIndex, all of which IndexStops fills, so it has to
    // run first.
    if (!indexed)
        IndexStops();
    ColourRule(value, red, green, blue, [this](float v, unsigned char& r, unsigned char& g, unsigned char& b) {
        Between(v, r, g, b);
        return true;
    });
}

void QVGradient::CutoffRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const
{
    if (!indexed)
        IndexStops();
    const QXInflectionDesc* s = stops.data();
    const size_t n = stops.size();
    // The count is tested first, as s[0] and s[n - 1] need stops to exist. The ends themselves are
    // cut off too: with stops 0 and 100, a value of 50 is interpolated while 0 and 100 get the
    // no-data colour.
    if (n < 2 || IsNoData(value, noData) || value <= s[0].value || value >= s[n - 1].value)
        ColourOf(noData, red, green, blue);
    else
        Between(value, red, green, blue);
}

// Derives from the stops what the colour rule reads: the end values and colours in kernel, one
// segment for each neighbouring pair, and an index from a value to its pair. It must run again
// after the stops change, since all of these are copies.
void QVGradient::IndexStops() const
{
    const size_t n = stops.size();
    kernel = Kernel{};
    kernel.empty = n == 0;
    // The infinities steer short lists without extra tests in the rule: with no stops each value
    // that is not NaN is at or below first, and with one stop each value above it is at or above
    // last.
    kernel.first = n == 0 ? std::numeric_limits<float>::infinity() : stops[0].value;
    kernel.last = n < 2 ? -std::numeric_limits<float>::infinity() : stops[n - 1].value;
    if (n > 0) {
        const QXInflectionDesc& lastStop = stops[n - 1];
        ColourOf(stops[0], kernel.firstColour[0], kernel.firstColour[1], kernel.firstColour[2]);
        ColourOf(lastStop, kernel.lastColour[0], kernel.lastColour[1], kernel.lastColour[2]);
    }

    // Slot i describes the pair of stops i - 1 and i, matching ScanUpperStop, so slot 0 belongs to
    // no pair. It still exists for an empty gradient, which keeps the index answer 0 in range.
    segments.assign(std::max<size_t>(n, 1), Segment{});
    std::vector<bool> plain(segments.size(), false);
    for (size_t i = 1; i < n; ++i) {
        const QXInflectionDesc& lo = stops[i - 1];
        const QXInflectionDesc& hi = stops[i];
        Segment& g = segments[i];
        g.lo = lo.value;
        g.d = std::fabs(hi.value - lo.value);
        // Only such pairs may use the unchecked arithmetic of FastBetween. The distance is tested
        // as well, because two finite ends such as -3e38 and 3e38 have an infinite one.
        plain[i] = std::isfinite(lo.value) && std::isfinite(hi.value) && std::isfinite(g.d) && g.d > Epsilon;
        const unsigned char los[3] = {lo.red, lo.green, lo.blue};
        const unsigned char his[3] = {hi.red, hi.green, hi.blue};
        for (int c = 0; c < 3; ++c) {
            g.base[c] = float(los[c]);
            // A falling channel has a negative delta: from 200 to 50 the base is 200 and the delta
            // -150.
            g.delta[c] = float(his[c]) - float(los[c]);
        }
    }
    std::vector<float> values;
    // Only the inner stops separate pairs; values at or beyond the end stops are answered before
    // the index is asked.
    for (size_t j = 1; j + 1 < n; ++j)
        values.push_back(stops[j].value);
    stopIndex.Build(std::move(values), [this, n, &plain](float v) {
        if (n < 2)
            return 0;
        const size_t upper = ScanUpperStop(stops.data(), n, v);
        // The complement of a number that is not negative is always negative, so the sign tells
        // plain pairs from others: pair 3 becomes -4 when it is not plain.
        return plain[upper] ? int32_t(upper) : ~int32_t(upper);
    });
    indexed = true;
}

// Answers from the exact rule, without consulting the grid or causing it to be built.
void QVGradient::GetRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const
{
    PlainRGB(value, red, green, blue);
}

void QVGradient::MissRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const
{
    unsigned char r, g, b;
    // The order matters: FastRGB may only run once the index exists. When it declines, PlainRGB
    // repeats the rule with the slower lookup and always yields a colour.
    if (!indexed || !FastRGB(value, r, g, b))
        PlainRGB(value, r, g, b);
    red = r;
    green = g;
    blue = b;
    // Comes after the colour query, by which time the index that UniformColour depends on has been
    // built in either case.
    if (colourGrid.Due())
        BuildGrid();
}

[[gnu::noinline]] void QVGradient::RuleRGBA(float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                          unsigned char& alpha) const
{
    MissRGB(value, red, green, blue);
    alpha = 255;
}

void QVGradient::BuildGrid() const
{
    // The range starts inverted, so the first finite stop sets both ends. Stops at infinity or NaN
    // are passed over, as they would leave no usable range.
    float lo = std::numeric_limits<float>::infinity();
    float hi = -lo;
    for (const QXInflectionDesc& s : stops) {
        if (std::isfinite(s.value)) {
            lo = std::min(lo, s.value);
            hi = std::max(hi, s.value);
        }
    }
    colourGrid.Build(lo, hi, [this](float a, float b) { return UniformColour(a, b); });
}

// The colour the rule gives every value of [a, b] but the no-data value,
// when one does (the index built, two stops or more). Without a stop's value
// in [a, b], each comparison of the rule has one answer over it, so every
// value takes one path: an end stop's colour, or the interpolation of one
// pair of stops, whose channels only rise or only fall with the value
// (every step of their arithmetic rounds monotonically): equal channels at
// a and at b hold between them.
std::optional<uint32_t> QVGradient::UniformColour(float a, float b) const
{
    const auto pack = [](unsigned char r, unsigned char g, unsigned char bl) {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(bl) << 16;
    };
    if (stops.size() < 2)
        return std::nullopt;
    const float first = kernel.first;
    const float last = kernel.last;
    // The bounds count as inside: an interval that merely touches a stop is refused, because the
    // comparisons change their answer exactly there.
    if ((a <= first && first <= b) || (a <= last && last <= b) || stopIndex.HasPointIn(a, b))
        return std::nullopt;
    if (b < first)
        return pack(kernel.firstColour[0], kernel.firstColour[1], kernel.firstColour[2]);
    if (a > last)
        return pack(kernel.lastColour[0], kernel.lastColour[1], kernel.lastColour[2]);
    // No inner stop lies in the interval, so the pair found for a serves b as well.
    const int32_t i = stopIndex(a);
    if (i < 0)
        return std::nullopt; // a pair of stops that is not plain
    // FastBetween's arithmetic, before the channels are kept to 8 bits.
    const Segment& g = segments[size_t(i)];
    const float ta = (a - g.lo) / g.d;
    const float tb = (b - g.lo) / g.d;
    int32_t c[3] = {};
    for (int k = 0; k < 3; ++k) {
        c[k] = int32_t(g.base[k] + g.delta[k] * ta);
        // With lo 0, d 100, base 0 and delta 200, the ends 10.1 and 10.4 give 20.2 and 20.8, both
        // 20, so the interval is uniform. With 10.6 as the upper end the channel reaches 21 and
        // the interval is refused.
        if (c[k] != int32_t(g.base[k] + g.delta[k] * tb))
            return std::nullopt;
    }
    return pack(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]));
}

// Grid rendering calls the colour slot once a cell: the grid answers, and
// what it leaves goes out of line (MissRGB), so that the common path needs
// no stack frame.
void QVGradient::GetRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                        unsigned char& alpha) const
{
    if (!GridRGB(value, red, green, blue)) [[unlikely]]
        return RuleRGBA(value, red, green, blue, alpha);
    alpha = 255;
}

COLORREF QVGradient::GetRGB(float value) const
{
    unsigned char r = 0, g = 0, b = 0;
    GetRGB(value, r, g, b);
    return RGB(r, g, b);
}

// Repeats the gradient colorCycles times over the range of the stops by folding the value into one
// period and stretching that period back over the range. With stops from 0 to 100 and 4 cycles the
// period is 25, so 30 leaves a remainder of 5 and is coloured as 5 * 4 = 20.
COLORREF QVGradient::GetRGB(float value, int colorCycles) const
{
    const size_t n = stops.size();
    if (n == 0 || colorCycles == 0)
        return 0;
    const float first = stops[0].value;
    const float last = stops[n - 1].value;
    const float range = last - first;
    const double period = double(range) / colorCycles;
    // End stops of equal value, or a single stop, leave nothing to repeat, and the divisions below
    // need a period other than zero.
    if (period == 0.0)
        return 0;
    float v = value - first;
    // Truncation goes towards zero, so with a positive cycle count a value below the first stop
    // keeps a remainder that is not positive and ends with the first colour.
    const double k = std::trunc(v / period);
    v = float(v - period * k);
    v = float(v * (range / period) + first);
    if (v <= first)
        return GetRGB(first);
    if (v > last)
        return GetRGB(last);
    for (size_t i = n - 1; i >= 1; --i) {
        const float upper = stops[i].value;
        const float lower = stops[i - 1].value;
        if (!(lower < v && v <= upper))
            continue;
        // The stop colours come through the query, not from the stop, so a stop that matches the
        // no-data value contributes the no-data colour.
        const COLORREF c1 = GetRGB(upper);
        const COLORREF c0 = GetRGB(lower);
        // Measured from the upper stop: 0 there and 1 at the lower one.
        const float t = (upper - v) / std::fabs(upper - lower);
        auto channel = [t](COLORREF a, COLORREF b, int shift) {
            const float ca = float((a >> shift) & 0xFF);
            const float cb = float((b >> shift) & 0xFF);
            // With red 100 at 0 and 200 at 100, v = 20 has t = 0.8 and gives 200 + trunc(-80) =
            // 120. Since the difference is truncated rather than the sum, a rising channel can
            // come out one higher than from the usual interpolation.
            return COLORREF(Channel(cb + std::trunc((ca - cb) * t))) << shift;
        };
        return channel(c0, c1, 0) | channel(c0, c1, 8) | channel(c0, c1, 16);
    }
    // Reached when no pair encloses v, as for a NaN value.
    return 0;
}

// ---- Content ---------------------------------------------------------------

bool QVGradient::AddInflection(const QXInflectionDesc& desc)
{
    StopsChanged();
    // The stop is appended where it falls, not sorted in. The colour rule expects ascending
    // values, so stops added out of order need BackSortInflections afterwards.
    return Thematic::InsertCapped(stops, GetInflectionCount(), desc);
}

bool QVGradient::InsertInflection(int index, const QXInflectionDesc& desc)
{
    StopsChanged();
    return Thematic::InsertCapped(stops, index, desc);
}

bool QVGradient::DeleteInflection(int index)
{
    StopsChanged();
    return Thematic::EraseAt(stops, index);
}

void QVGradient::BackSortInflections()
{
    StopsChanged();
    // Sorts by ascending value. Stops of equal value may change places, as std::sort does not keep
    // their order.
    std::sort(stops.begin(), stops.end(), QXInflectionComparer);
}

// Removes the texts and stops only; the no-data stop and the other settings stay.
void QVGradient::Clear()
{
    StopsChanged();
    ClearTexts();
    stops.clear();
}

void QVGradient::InitGeoPalette(float zMin, float zMax)
{
    if (type != StyleGradient && type != StyleCutoffGradient && type != StyleTransparentGradient)
        return;
    const float span = zMax - zMin;
    StopsChanged();
    noData = QXInflectionDesc();
    // Spreads five stops over the range in quarters: 0 to 100 gives 0, 25, 50, 75 and 100. The
    // former stops are replaced, while the caption and other texts are left alone.
    stops = {
        QXInflectionDesc(zMin, 0, 64, 0, ""),
        QXInflectionDesc(zMin + span / 4, 128, 192, 0, ""),
        QXInflectionDesc((zMin + zMax) / 2, 255, 255, 0, ""),
        QXInflectionDesc(zMax - span / 4, 224, 192, 0, ""),
        QXInflectionDesc(zMax, 196, 128, 0, ""),
    };
}

void QVGradient::InitAccumPalette(float zMin, float zMax)
{
    // Stricter than InitGeoPalette: the cutoff and transparent types are left unchanged.
    if (type != StyleGradient)
        return;
    const float span = zMax - zMin;
    StopsChanged();
    noData = QXInflectionDesc();
    // Four stops at thirds of the range, so 0 to 90 gives 0, 30, 60 and 90.
    stops = {
        QXInflectionDesc(zMin, 64, 64, 64, ""),
        QXInflectionDesc(zMin + span / 3, 64, 255, 64, ""),
        QXInflectionDesc(zMin + 2 * span / 3, 64, 64, 255, ""),
        QXInflectionDesc(zMax, 255, 64, 64, ""),
    };
}

// Copies the settings, texts and stops of a gradient of one of the three types and ignores other
// sources. The target's own type is not touched, so a cutoff gradient filled from a plain one
// stays a cutoff gradient.
QVGradient& QVGradient::operator=(const QVGradient* source)
{
    if (!source || source == this)
        return *this;
    const StylesEnum t = source->getType();
    if (t != StyleGradient && t != StyleCutoffGradient && t != StyleTransparentGradient)
        return *this;
    CopyTexts(*source);
    interpolation = source->interpolation;
    interpretation = source->interpretation;
    scaleZ = source->scaleZ;
    sunAzimuth = source->sunAzimuth;
    sunInclination = source->sunInclination;
    noData = source->noData;
    stops = source->stops;
    // Called after the stops are replaced; the source's index and grid are not taken over.
    StopsChanged();
    return *this;
}

// ---- Legends ---------------------------------------------------------------

bool QVGradient::Labelled() const
{
    return std::any_of(stops.begin(), stops.end(), [](const QXInflectionDesc& s) { return s.text[0] != '\0'; });
}

namespace {

// The widths of the value labels from the end stops, with the logarithms in
// single precision like the stops (log10 of 0.001f is then -3). Zero ends
// take no part in the magnitude: log10 of 0 is no number of digits.
LabelWidths ValueLabelWidths(float first, float last, float noDataValue)
{
    LabelWidths widths;
    if (noDataValue == last)
        return widths;
    const float a = std::fabs(last);
    const float b = std::fabs(first);
    if (a > 0.0f || b > 0.0f) {
        const float m = std::max(a > 0.0f ? std::log10(a) : -HUGE_VALF, b > 0.0f ? std::log10(b) : -HUGE_VALF);
        // For a larger end of 1500 the logarithm is 3.176, which rounds to 4 after adding 0.5 and
        // gives a width of 7. The max keeps small values, whose logarithm is negative, at 3 or
        // more.
        widths.w = std::max(0, QVMath::Round(double(m) + 0.5)) + 3;
    }
    // More decimals are needed only when both ends are below 1 in size: 0.05 and 0.002 ask for 3
    // and 4, and the larger number is used. Ends at or under 1e-18 are left out, as they would ask
    // for a great many.
    if (a < 1.0f && b < 1.0f) {
        if (a > 1e-18f)
            widths.d = std::abs(QVMath::Round(double(std::log10(a)) + 0.5)) + 2;
        if (b > 1e-18f)
            widths.d = std::max(widths.d, std::abs(QVMath::Round(double(std::log10(b)) + 0.5)) + 2);
    }
    return widths;
}

template <size_t N>
int TextWidth(const char (&label)[N])
{
    return LegendPainter::TextWidth(Thematic::LabelLength(label));
}

} // namespace

bool QVGradient::LegendSize(int& width, int& height) const
{
    // Cleared before the test, so an interpretation without a legend reports a size of 0 by 0.
    width = 0;
    height = 0;
    const size_t n = stops.size();
    if (interpretation != InterpretationRamp && interpretation != InterpretationClasses)
        return false;
    if (HasCaption()) {
        width = LegendPainter::TextWidth(caption.Length());
        height = 20;
    }
    if (interpretation == InterpretationRamp) {
        width = std::max(width, TextWidth(noData.text) + 20);
        if (n > 1) {
            for (const QXInflectionDesc& s : stops)
                width = std::max(width, TextWidth(s.text) + 36);
            // Has to make the same choice of bar height as DrawLegend, with 20 added: 12 stops
            // with labels take 260, while a gradient of up to 10 stops takes 220.
            height += Labelled() && n > 10 ? 20 * int(n) + 20 : 220;
            const LabelWidths widths = ValueLabelWidths(stops[0].value, stops[n - 1].value, noData.value);
            width = std::max(width, LegendPainter::TextWidth(size_t(widths.w + widths.d)) + 20);
            width = std::max(width, TextWidth(noData.text) + 36);
        }
        width += 20;
        height += 40;
    } else {
        // One row for every second stop, one for no-data and one spare: 6 stops make 5 rows, or
        // 80, before the margin.
        height += (int(n) / 2 + 2) * 16;
        for (const QXInflectionDesc& s : stops)
            width = std::max(width, TextWidth(s.text) + 25);
        width = std::max(width, TextWidth(noData.text) + 25);
        width += 20;
        height += 20;
    }
    return true;
}

// Draws from the top down and returns the y of the last row placed, which CutoffGradient::Draw
// uses to put its volume line below. A result of -1 means that the interpretation has no legend.
// With fewer than two stops only the caption is drawn.
int QVGradient::DrawLegend(LegendPainter& painter, bool cutoff) const
{
    constexpr int x = LegendPainter::X;
    int y = LegendPainter::Y;
    if (interpretation != InterpretationRamp && interpretation != InterpretationClasses)
        return -1;
    if (HasCaption()) {
        painter.Text(x, y - 2, caption.Get());
        y += 20;
    }
    const size_t n = stops.size();
    if (n <= 1)
        return y;
    if (interpretation == InterpretationClasses) {
        // Testing before the decrement lets an unsigned index run down to 0. Each class shows the
        // colour and label of its odd-numbered stop, so 6 stops draw 5, 3 and 1.
        for (size_t i = n; i-- > 0;) {
            if (i % 2 == 0)
                continue;
            painter.FilledRect(x, y, x + 20, y + 10, stops[i].GetColor());
            painter.Label(x + 25, y - 2, stops[i].text);
            y += 16;
        }
        painter.NoDataSwatch(x, y, 11, y + 10, noData.GetColor());
        painter.Label(x + 25, y - 2, noData.text);
        return y;
    }

    const int height = Labelled() && n > 10 ? 20 * int(n) : 200;
    const float first = stops[0].value;
    const float last = stops[n - 1].value;
    const float step = (last - first) / float(height);
    for (int k = 0; k <= height; ++k) {
        // Computed from k each time, so that rounding errors do not add up along the bar.
        const float v = last - float(k) * step;
        unsigned char r = 0, g = 0, b = 0;
        // The top line lies exactly on the last stop, so with the cutoff rule it takes the no-data
        // colour.
        if (cutoff)
            CutoffRGB(v, r, g, b);
        else
            PlainRGB(v, r, g, b);
        painter.Line(x, y + k, x + 20, y + k, RGB(r, g, b));
    }

    // Labels from the top down, each far enough from the one above and from
    // the bottom one. Equal (or unusable) end stops give no scale: the bar
    // stays and only stop 0 is labelled, at the bottom.
    const bool scaled = step != 0.0f && std::isfinite(step);
    // With first 0, last 100 and a height of 200 the step is 0.5, and the value 75 lands 50 rows
    // below the top. The sum is held in 64 bits to leave room for stops far outside the bar.
    auto rowOf = [&](float value) -> int64_t { return int64_t(y) + QVMath::Round(double((last - value) / step)); };
    const int64_t bottom = scaled ? rowOf(first) : int64_t(y) + height;
    const LabelWidths widths = ValueLabelWidths(first, last, noData.value);
    // Far enough above the bar for the top label to pass the distance test.
    int64_t lastDrawn = int64_t(y) - 40;
    for (size_t i = n; i-- > 0;) {
        if (!scaled && i != 0)
            continue;
        const int64_t row = i == 0 ? bottom : rowOf(stops[i].value);
        // Stop 0 is exempt because the others already keep clear of its row. If the last label was
        // drawn at row 50, one at row 60 is dropped, and the next is still measured against 50.
        if (i != 0 && !(row - lastDrawn > 12 && bottom - row > 12))
            continue;
        const std::string label = Thematic::FixedText(stops[i].value, widths.w + widths.d, widths.d);
        const auto at = [row](int64_t dy) { return DeviceInt::Clamp(row + dy); };
        painter.Text(x + 28, at(-6), label.c_str());
        painter.Swatch(x + 22, at(-4), x + 28, at(6), stops[i].GetColor());
        lastDrawn = row;
    }

    y += height + 12;
    painter.NoDataSwatch(x, y, 11, y + 10, noData.GetColor());
    painter.Label(x + 28, y - 2, noData.text);
    return y;
}

// ---- CutoffGradient --------------------------------------------------------

CutoffGradient::CutoffGradient() { type = StyleCutoffGradient; }

// Unlike the plain gradient, this one also clones when it has no stops.
QVStyle* CutoffGradient::GetClone() const
{
    auto* clone = new CutoffGradient;
    *clone = this;
    return clone;
}

bool CutoffGradient::GetLegendaSize(int& width, int& height)
{
    if (!HasLegend())
        return false;
    const bool drawn = LegendSize(width, height);
    // Room for the volume line that Draw adds under the legend.
    height += 20;
    return drawn;
}

void CutoffGradient::GetRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const
{
    CutoffRGB(value, red, green, blue);
}

// Both bounds rely on the stops being in ascending order; without stops they are 0.
double CutoffGradient::GetMinValue() const { return stops.empty() ? 0.0 : double(stops.front().value); }
double CutoffGradient::GetMaxValue() const { return stops.empty() ? 0.0 : double(stops.back().value); }

void CutoffGradient::Draw(CDC* dc, double* volume)
{
    if (!HasLegend())
        return;
    LegendPainter::Draw(dc, [this, volume](LegendPainter& painter) {
        // A negative result means no legend was drawn, and then the volume line is left out too.
        int y = DrawLegend(painter, true);
        if (y < 0)
            return;
        y += 16;
        std::string text = "volume unknown";
        // Volumes above 10000 are shown without decimals, others with three.
        if (volume)
            text = "volume " + Thematic::FixedText(*volume, 0, *volume > 10000.0 ? 0 : 3);
        painter.Text(LegendPainter::X, y - 2, text.c_str());
    });
}

CutoffGradient& CutoffGradient::operator=(const QVGradient* source)
{
    // A transparent source is ignored here although the base operator would accept it.
    if (source && (source->getType() == StyleGradient || source->getType() == StyleCutoffGradient))
        QVGradient::operator=(source);
    return *this;
}

// ---- TransparentGradient ---------------------------------------------------

TransparentGradient::TransparentGradient()
    : histogram(size_t(DefaulHistogramSize), DefaulHistogramValue), distributionLaw(DefaultDistributionLaw),
      uniformLawParameter(100)
{
    type = StyleTransparentGradient;
}

// histogramSize (i32), the table when the size is above 0, the law (i32)
// and its parameter (u8). A size of 0 or less is an empty table; a table
// longer than the bytes left ends the reading and keeps the table as it was.
template <class IO>
void TransparentGradient::TailFields(IO& io)
{
    int32_t size = int32_t(histogram.size());
    io.Field(size);
    if constexpr (IO::Reading) {
        if (!io.Ok())
            return;
        if (size <= 0) {
            histogram.clear();
        } else {
            std::vector<unsigned char> table;
            io.Values(table, size_t(size));
            if (!io.Ok())
                return;
            histogram.swap(table);
        }
    } else {
        // The count has already been written as size, which is how the reader knows the length of
        // the table.
        io.Values(histogram, histogram.size());
    }
    io.Field(distributionLaw);
    io.Field(uniformLawParameter);
}

void TransparentGradient::Load(CFile* f)
{
    if (!f)
        return;
    // Clear does not reach the histogram, the law or its parameter, so they keep their values when
    // the tail is not read.
    Clear();
    record::Reader in(f);
    GradientFields(in);
    // A gradient record that ended early leaves no trustworthy position for
    // the tail: it is not read.
    if (in.Ok())
        TailFields(in);
}

void TransparentGradient::Save(CFile* f)
{
    if (getChanged() && f)
        StyleRecord::SaveWalked(
            f, [this, f](uint32_t size) { return BeginRecord(f, size); },
            [this](auto& io) {
                // The gradient part has to precede the tail, as Load reads them in that order.
                GradientFields(io);
                TailFields(io);
            });
}

QVStyle* TransparentGradient::GetClone() const
{
    auto* clone = new TransparentGradient;
    *clone = this;
    return clone;
}

// Maps the position of a value between the end stops to a table entry. With stops from 0 to 100
// and 10 entries, 37 gives 3.7 and reads entry 3. The no-data value gets no special treatment,
// only NaN does.
inline unsigned char TransparentGradient::AlphaOf(float value) const
{
    const size_t n = stops.size();
    const size_t size = histogram.size();
    if (n == 0 || size == 0 || std::isnan(value))
        return 0;
    const double first = stops[0].value;
    const double last = stops[n - 1].value;
    const double v = value;
    // End stops that coincide, or that run downwards, give no scale to divide by; the value is
    // then opaque.
    if (last - first < double(Epsilon))
        return 255;
    if (v < first)
        return histogram[0];
    if (v > last)
        return histogram[size - 1];
    const double k = std::fabs((v - first) / (last - first)) * double(size);
    // A value equal to the last stop gives k = size, one past the end, so it is held at the last
    // entry.
    return histogram[k < double(size) ? size_t(k) : size - 1];
}

[[gnu::noinline]] void TransparentGradient::RuleRGBA(float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                                   unsigned char& alpha) const
{
    MissRGB(value, red, green, blue);
    alpha = AlphaOf(value);
}

// As the gradient's slot, with the alpha from the table (which the grid
// does not hold: it is read as it stands).
void TransparentGradient::GetRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                                 unsigned char& alpha) const
{
    if (!GridRGB(value, red, green, blue)) [[unlikely]]
        return RuleRGBA(value, red, green, blue, alpha);
    alpha = AlphaOf(value);
}

// Growing keeps the entries and adds fully transparent ones. A size of 0 or less empties the
// table, after which AlphaOf returns 0 throughout.
void TransparentGradient::putHistogramSize(int size) { histogram.resize(size > 0 ? size_t(size) : 0, 0); }

unsigned char TransparentGradient::GetHistogramValue(int i) const
{
    // An index outside the table reads as opaque, whereas AlphaOf treats an empty table as
    // transparent.
    return i >= 0 && size_t(i) < histogram.size() ? histogram[size_t(i)] : 255;
}

void TransparentGradient::SetHistogramValue(int i, unsigned char value)
{
    if (i >= 0 && size_t(i) < histogram.size())
        histogram[size_t(i)] = value;
}

void TransparentGradient::SetHistogram(const unsigned char* table)
{
    // The caller's table must hold at least as many bytes as the current histogram, so the size
    // has to be set beforehand.
    if (table)
        std::copy(table, table + histogram.size(), histogram.begin());
}

void TransparentGradient::GetHistogram(unsigned char* copy) const
{
    // Likewise the caller's buffer needs room for the whole histogram.
    if (copy)
        std::copy(histogram.begin(), histogram.end(), copy);
}

TransparentGradient& TransparentGradient::operator=(const TransparentGradient* source)
{
    if (!source || source == this)
        return *this;
    // The base part copies the stops and settings; the three members below are its only additions.
    QVGradient::operator=(source);
    histogram = source->histogram;
    distributionLaw = source->distributionLaw;
    uniformLawParameter = source->uniformLawParameter;
    return *this;
}

} // namespace Quorvane::Telvix::Core::Strakon
