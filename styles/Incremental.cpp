#include "styles/Incremental.h"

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

// ---- Ranges ----------------------------------------------------------------

namespace {

// The range constructor keeps one character fewer than the field could.
constexpr size_t RangeLabelCap = 127;

} // namespace

IncrementalDesc::IncrementalDesc()
    : IncrementalDesc(0.0f, 255, 255, 255, 0, 0.0f, 255, 255, 255, 0, true, Thematic::NoDataLabel())
{
}

IncrementalDesc::IncrementalDesc(float valueMin0, unsigned char redMin0, unsigned char greenMin0,
                                 unsigned char blueMin0, unsigned char alphaMin0, float valueMax0,
                                 unsigned char redMax0, unsigned char greenMax0, unsigned char blueMax0,
                                 unsigned char alphaMax0, bool visible0, const char* text0)
    : valueMin(valueMin0), valueMax(valueMax0), redMin(redMin0), greenMin(greenMin0), blueMin(blueMin0),
      alphaMin(alphaMin0), redMax(redMax0), greenMax(greenMax0), blueMax(blueMax0), alphaMax(alphaMax0),
      visible(visible0), text{}
{
    Thematic::CopyLabel(text, sizeof text, text0, RangeLabelCap);
}

bool IncrementalDesc::Compare(const IncrementalDesc& d) const
{
    return valueMin == d.valueMin && valueMax == d.valueMax && redMin == d.redMin && greenMin == d.greenMin &&
           blueMin == d.blueMin && alphaMin == d.alphaMin && redMax == d.redMax && greenMax == d.greenMax &&
           blueMax == d.blueMax && alphaMax == d.alphaMax && visible == d.visible &&
           std::strncmp(text, d.text, sizeof text) == 0;
}

// ---- Incremental -----------------------------------------------------------

Incremental::Incremental() { type = StyleIncremental; }

// f32 valueMin, red, green, blue and alpha of the lower end, f32 valueMax,
// the upper end's four, the visibility byte in the transparent form, the
// label.
template <class IO, class Desc>
void Incremental::RangeFields(IO& io, Desc& d, bool transparent)
{
    io.Field(d.valueMin);
    io.Field(d.redMin);
    io.Field(d.greenMin);
    io.Field(d.blueMin);
    io.Field(d.alphaMin);
    io.Field(d.valueMax);
    io.Field(d.redMax);
    io.Field(d.greenMax);
    io.Field(d.blueMax);
    io.Field(d.alphaMax);
    if (transparent)
        io.template As<uint8_t>(d.visible);
    Thematic::LabelField(io, d.text);
}

// The no-data range, the range count (i32) and the ranges, the three texts.
template <class IO>
void Incremental::Record(IO& io)
{
    const bool transparent = StoresVisibility();
    auto fields = [transparent](IO& walker, IncrementalDesc& d) { RangeFields(walker, d, transparent); };
    fields(io, noData);
    Thematic::ListFields(io, ranges, fields);
    TextFields(io);
}

void Incremental::Load(CFile* f)
{
    if (!f)
        return;
    Clear();
    record::Reader in(f);
    Record(in);
}

void Incremental::Save(CFile* f)
{
    if (getChanged() && f)
        StyleRecord::SaveWalked(
            f, [this, f](uint32_t size) { return BeginRecord(f, size); }, [this](auto& io) { Record(io); });
}

bool Incremental::ReadRange(CFile* f, IncrementalDesc& desc, bool transparent)
{
    record::Reader in(f);
    RangeFields(in, desc, transparent);
    return in.Ok();
}

void Incremental::WriteRange(CFile* f, const IncrementalDesc& desc, bool transparent)
{
    record::Writer out(f);
    RangeFields(out, desc, transparent);
}

bool Incremental::LoadInflectionDesc(CFile* f, IncrementalDesc& desc) { return ReadRange(f, desc, false); }

void Incremental::SaveInflectionDesc(CFile* f, const IncrementalDesc& desc) { WriteRange(f, desc, false); }

QVStyle* Incremental::GetClone() const
{
    Incremental* clone = nullptr;
    switch (type) {
    case StyleIncremental: clone = new Incremental; break;
    case StyleTransparentIncremental: clone = new TransparentIncremental; break;
    default: return nullptr;
    }
    *clone = this;
    return clone;
}

bool Incremental::Compare(const QVStyle* style) const
{
    if (!style || style->getType() != type)
        return false;
    const auto& o = static_cast<const Incremental&>(*style);
    return SameTexts(o) && noData.Compare(o.noData) &&
           std::equal(ranges.begin(), ranges.end(), o.ranges.begin(), o.ranges.end(),
                      [](const IncrementalDesc& a, const IncrementalDesc& b) { return a.Compare(b); });
}

// ---- Colours ---------------------------------------------------------------

namespace {

// Whether range i takes the value in the colour rule.
bool Takes(const IncrementalDesc& d, float value) { return d.valueMin <= value && value <= d.valueMax && d.visible; }

// The first range the rule gives the value to, -1 when none takes it.
int32_t ScanRanges(const std::vector<IncrementalDesc>& ranges, float value, const bool* viewList)
{
    for (size_t i = 0; i < ranges.size(); ++i)
        if (Takes(ranges[i], value) && (!viewList || viewList[i]))
            return int32_t(i);
    return -1;
}

} // namespace

void Incremental::IndexRanges() const
{
    std::vector<float> ends;
    std::vector<bool> plain(ranges.size(), false);
    colours.resize(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i) {
        const IncrementalDesc& d = ranges[i];
        ends.push_back(d.valueMin);
        ends.push_back(d.valueMax);
        RangeColour& c = colours[i];
        c.lo = d.valueMin;
        c.span = d.valueMax - d.valueMin;
        plain[i] = std::isfinite(d.valueMin) && std::isfinite(d.valueMax) && std::isfinite(c.span) && c.span > Epsilon;
        const unsigned char los[4] = {d.redMin, d.greenMin, d.blueMin, d.alphaMin};
        const unsigned char his[4] = {d.redMax, d.greenMax, d.blueMax, d.alphaMax};
        for (int k = 0; k < 4; ++k) {
            c.base[k] = float(los[k]);
            c.delta[k] = float(his[k]) - float(los[k]);
        }
    }
    rangeIndex.Build(std::move(ends), [this, &plain](float v) {
        const int32_t i = ScanRanges(ranges, v, nullptr);
        return i < 0 ? NoRange : (plain[size_t(i)] ? i : Unplain(i));
    });
    indexed = true;
}

void Incremental::RangeRGBA(int32_t i, float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                            unsigned char& alpha) const
{
    if (i < 0) {
        red = noData.redMin;
        green = noData.greenMin;
        blue = noData.blueMin;
        alpha = noData.alphaMin;
        return;
    }
    const IncrementalDesc& d = ranges[size_t(i)];
    const float span = d.valueMax - d.valueMin;
    if (span > Epsilon) {
        const float t = (value - d.valueMin) / span;
        auto mix = [t](unsigned char lo, unsigned char hi) { return Channel(float(lo) + (float(hi) - float(lo)) * t); };
        red = mix(d.redMin, d.redMax);
        green = mix(d.greenMin, d.greenMax);
        blue = mix(d.blueMin, d.blueMax);
        alpha = mix(d.alphaMin, d.alphaMax);
    } else {
        red = d.redMin;
        green = d.greenMin;
        blue = d.blueMin;
        alpha = d.alphaMin;
    }
}

// Grid rendering calls this once a cell: the grid answers, and everything it
// leaves (a visibility list, a value no range takes, one outside the ranges'
// ends or in a bucket of several colours, a style queried too little to
// have a grid) is answered out of line, so that the common path needs no
// stack frame: through the index and a plain range's kept constants, or by
// the rule in full.
void Incremental::GetRGBA(float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                          unsigned char& alpha, const bool* viewList) const
{
    const uint32_t c = viewList ? colourGrid.Mixed() : colourGrid(value);
    if (c == colourGrid.Mixed()) [[unlikely]]
        return RuleRGBA(value, red, green, blue, alpha, viewList);
    red = uint8_t(c);
    green = uint8_t(c >> 8);
    blue = uint8_t(c >> 16);
    alpha = uint8_t(c >> 24);
}

[[gnu::noinline]] void Incremental::RuleRGBA(float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                           unsigned char& alpha, const bool* viewList) const
{
    if (viewList) {
        RangeRGBA(ScanRanges(ranges, value, viewList), value, red, green, blue, alpha);
        return;
    }
    if (!indexed)
        IndexRanges();
    if (colourGrid.Due())
        BuildGrid();
    const int32_t i = rangeIndex.Fast(value);
    if (i >= 0) {
        // As RangeRGBA, with no range check: valueMin <= value <= valueMax
        // puts t in 0 .. 1.
        const RangeColour& rc = colours[size_t(i)];
        const float t = (value - rc.lo) / rc.span;
        int32_t ch[4];
        for (int k = 0; k < 4; ++k)
            ch[k] = int32_t(rc.base[k] + rc.delta[k] * t);
        red = uint8_t(ch[0]);
        green = uint8_t(ch[1]);
        blue = uint8_t(ch[2]);
        alpha = uint8_t(ch[3]);
        return;
    }
    const int32_t j = rangeIndex(value);
    RangeRGBA(j < NoRange ? Unplain(j) : j, value, red, green, blue, alpha);
}

void Incremental::BuildGrid() const
{
    float lo = std::numeric_limits<float>::infinity();
    float hi = -lo;
    for (const IncrementalDesc& d : ranges) {
        for (float end : {d.valueMin, d.valueMax}) {
            if (std::isfinite(end)) {
                lo = std::min(lo, end);
                hi = std::max(hi, end);
            }
        }
    }
    colourGrid.Build(lo, hi, [this](float a, float b) { return UniformColour(a, b); });
}

// The colour the rule gives every value of [a, b] when one range takes them
// all and interpolates them to one colour (the index built). Without a
// range's end in [a, b] every value falls in the same first range, or in
// none (left to the rule: the no-data colour is read as it stands); the
// channels of a plain range only rise or only fall with the value (every
// step of their arithmetic rounds monotonically), so equal channels at a
// and at b hold between them.
std::optional<uint32_t> Incremental::UniformColour(float a, float b) const
{
    if (rangeIndex.HasPointIn(a, b))
        return std::nullopt;
    const int32_t i = rangeIndex(a);
    if (i < 0)
        return std::nullopt; // no range, or one that is not plain
    const RangeColour& c = colours[size_t(i)];
    const float ta = (a - c.lo) / c.span;
    const float tb = (b - c.lo) / c.span;
    uint32_t packed = 0;
    for (int k = 0; k < 4; ++k) {
        const int32_t x = int32_t(c.base[k] + c.delta[k] * ta);
        if (x != int32_t(c.base[k] + c.delta[k] * tb))
            return std::nullopt;
        packed |= uint32_t(uint8_t(x)) << (8 * k);
    }
    return packed;
}

int Incremental::GetIndex(float value) const
{
    for (size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].valueMin <= value && value <= ranges[i].valueMax)
            return int(i);
    return -1;
}

// ---- Content ---------------------------------------------------------------

void Incremental::SetNoDataDesc(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha,
                                const char* text)
{
    noData = IncrementalDesc(0.0f, red, green, blue, alpha, 0.0f, red, green, blue, alpha, true, text);
}

bool Incremental::AddInflection(const IncrementalDesc& desc) { return InsertInflection(GetInflectionCount(), desc); }

bool Incremental::InsertInflection(int index, const IncrementalDesc& desc)
{
    RangesChanged();
    return Thematic::InsertCapped(ranges, index, desc);
}

bool Incremental::DeleteInflection(int index)
{
    RangesChanged();
    return Thematic::EraseAt(ranges, index);
}

int Incremental::GetStartSheckY() const { return 16 + (HasCaption() ? 20 : 0) + 20 * GetInflectionCount() + 3; }

void Incremental::Clear()
{
    RangesChanged();
    ClearTexts();
    ranges.clear();
}

Incremental& Incremental::operator=(const Incremental* rhs)
{
    if (!rhs || rhs == this)
        return *this;
    if (rhs->getType() != StyleIncremental && rhs->getType() != StyleTransparentIncremental)
        return *this;
    CopyTexts(*rhs);
    noData = rhs->noData;
    ranges = rhs->ranges;
    RangesChanged();
    return *this;
}

// ---- Legends ---------------------------------------------------------------

bool Incremental::GetLegendaSize(int& width, int& height)
{
    width = 0;
    height = 0;
    if (HasCaption()) {
        width = LegendPainter::TextWidth(caption.Length());
        height = 20;
    }
    width = std::max(width, LegendPainter::TextWidth(Thematic::LabelLength(noData.text)) + 36);
    if (!ranges.empty()) {
        for (const IncrementalDesc& d : ranges)
            width = std::max(width, LegendPainter::TextWidth(Thematic::LabelLength(d.text)) + 36);
        height += 20 * int(ranges.size()) + 20;
    }
    width += 20;
    height += 32;
    return true;
}

void Incremental::Draw(CDC* dc)
{
    if (type != StyleIncremental)
        return;
    LegendPainter::Draw(dc, [this](LegendPainter& painter) {
        constexpr int x = LegendPainter::X;
        int y = LegendPainter::Y;
        if (HasCaption()) {
            painter.Text(x, y - 2, caption.Get());
            y += 20;
        }
        if (ranges.empty())
            return;
        for (size_t i = ranges.size(); i-- > 0;) {
            const IncrementalDesc& d = ranges[i];
            for (int k = 0; k < 20; ++k) {
                unsigned char r = 0, g = 0, b = 0, a = 0;
                GetRGBA(d.valueMax - float(k) * (d.valueMax - d.valueMin) / 20.0f, r, g, b, a, nullptr);
                painter.Line(x, y + k, x + 20, y + k, RGB(r, g, b));
            }
            painter.Label(x + 40, y + 3, d.text);
            y += 20;
        }
        painter.NoDataSwatch(x, y, 20, y + 20, RGB(noData.redMin, noData.greenMin, noData.blueMin));
        painter.Label(x + 40, y + 3, noData.text);
    });
}

// ---- TransparentIncremental ------------------------------------------------

TransparentIncremental::TransparentIncremental() { type = StyleTransparentIncremental; }

bool TransparentIncremental::LoadInflectionDesc(CFile* f, IncrementalDesc& desc) { return ReadRange(f, desc, true); }

void TransparentIncremental::SaveInflectionDesc(CFile* f, const IncrementalDesc& desc) { WriteRange(f, desc, true); }

} // namespace Quorvane::Telvix::Core::Strakon
