#include "styles/Thematic.h"

#include "platform/Localization.h"

#include <algorithm>
#include <charconv>

namespace Quorvane::Telvix::Core::Strakon::Thematic {

const char* NoDataLabel()
{
    static const CStringA label(LocalizationManager::Instance().GetResourceString(L"no_data"));
    return label.GetString();
}

void CopyLabel(char* field, size_t size, const char* text, size_t cap)
{
    if (!field || size == 0)
        return;
    std::memset(field, 0, size);
    if (text)
        std::memcpy(field, text, strnlen(text, std::min(cap, size - 1)));
}

std::string FixedText(double v, int width, int precision)
{
    char digits[400]; // the longest double in fixed notation with 20 decimals fits
    const auto [end, ec] =
        std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, std::clamp(precision, 0, 20));
    std::string text = ec == std::errc() ? std::string(digits, end) : std::string();
    if (width > 0 && text.size() < size_t(width))
        text.insert(0, size_t(width) - text.size(), ' ');
    return text;
}

// ---- Piecewise index --------------------------------------------------------

void PiecewiseIndex::Arrange(std::vector<float>& breakpoints)
{
    std::erase_if(breakpoints, [](float v) { return std::isnan(v); });
    std::sort(breakpoints.begin(), breakpoints.end());
    breakpoints.erase(std::unique(breakpoints.begin(), breakpoints.end()), breakpoints.end());
    points_.swap(breakpoints);

    // An even grid over the finite points, 16 buckets a point; one bucket
    // when they span nothing a float can divide.
    const auto finite = [](float v) { return std::isfinite(v); };
    const auto low = std::find_if(points_.begin(), points_.end(), finite);
    const auto high = std::find_if(points_.rbegin(), points_.rend(), finite);
    origin_ = low == points_.end() ? 0.0f : *low;
    const float span = low == points_.end() ? 0.0f : *high - origin_;
    const size_t buckets = std::clamp<size_t>(16 * points_.size(), 16, 4096);
    scale_ = span > 0.0f ? float(buckets) / span : 0.0f;
    if (!std::isfinite(scale_) || scale_ == 0.0f || !std::isfinite(span)) {
        scale_ = 0.0f;
        cells_.assign(1, Cell{});
    } else {
        cells_.assign(buckets, Cell{});
    }
    top_ = float(cells_.size() - 1);
}

void PiecewiseIndex::FillCells()
{
    // A bucket holds a point when the point's own bucket is it; every value
    // of a bucket without one lies in the gap after the last point of an
    // earlier bucket.
    starts_.assign(cells_.size(), -1);
    const auto gapAfter = [this](int32_t k) { return k < 0 ? below_ : after_[size_t(k)]; };
    size_t k = 0; // points of earlier buckets
    for (size_t b = 0; b < cells_.size(); ++b) {
        while (k < points_.size() && Bucket(points_[k]) < b)
            ++k;
        size_t end = k; // past the bucket's own points
        while (end < points_.size() && Bucket(points_[end]) == b)
            ++end;
        const int32_t before = gapAfter(int32_t(k) - 1);
        if (end == k) {
            cells_[b] = Cell{0.0f, before, before, before};
        } else if (end == k + 1) {
            cells_[b] = Cell{points_[k], before, at_[k], after_[k]};
        } else {
            cells_[b] = Cell{0.0f, Crowded, Crowded, Crowded};
            starts_[b] = int32_t(k) - 1;
        }
    }
}

int32_t PiecewiseIndex::Walk(size_t bucket, float v) const
{
    // The bucket's points, from the last one before the bucket.
    int32_t k = starts_[bucket];
    while (size_t(k + 1) < points_.size() && points_[size_t(k + 1)] <= v)
        ++k;
    if (k < 0)
        return below_;
    return points_[size_t(k)] == v ? at_[size_t(k)] : after_[size_t(k)];
}

bool PiecewiseIndex::HasPointIn(float a, float b) const
{
    const auto point = std::lower_bound(points_.begin(), points_.end(), a);
    return point != points_.end() && *point <= b;
}

// ---- Colour grid ------------------------------------------------------------

void ColourGrid::Reset()
{
    lo_ = std::numeric_limits<float>::infinity();
    hi_ = -std::numeric_limits<float>::infinity();
    misses_ = 0;
    dropped_ = false;
}

bool ColourGrid::Lay(float lo, float hi)
{
    if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi))
        return false;
    // 2^k buckets a unit: about Buckets over the span, and no |v| * 2^k of
    // the span above 2^23, so that every bucket's ends m / 2^k are floats
    // and v * 2^k is exact. A span too wide or too narrow for a float scale
    // gets no grid.
    const double span = double(hi) - double(lo);
    const double size = std::max(std::fabs(double(lo)), std::fabs(double(hi)));
    int k = int(std::floor(std::log2(double(Buckets) / span)));
    if (size > 0.0)
        k = std::min(k, int(std::floor(std::log2(double(1 << 23) / size))));
    if (k < -100 || k > 100)
        return false;
    k_ = k;
    scale_ = std::ldexp(1.0f, k);
    base_ = int32_t(lo * scale_);
    top_ = int32_t(hi * scale_);
    return top_ > base_;
}

bool ColourGrid::Ends(int32_t m, float lo, float hi, float& a, float& b) const
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const auto at = [this](int32_t j) { return std::ldexp(float(j), -k_); };
    // trunc(v * 2^k) = m: m <= v * 2^k < m + 1 above 0, m - 1 < v * 2^k <= m
    // below, and -1 < v * 2^k < 1 for bucket 0.
    if (m > 0) {
        a = at(m);
        b = std::nextafter(at(m + 1), -inf);
    } else if (m < 0) {
        a = std::nextafter(at(m - 1), inf);
        b = at(m);
    } else {
        a = std::nextafter(at(-1), inf);
        b = std::nextafter(at(1), -inf);
    }
    a = std::max(a, lo);
    b = std::min(b, hi);
    return a <= b;
}

void ColourGrid::Fill(const std::vector<std::optional<uint32_t>>& colours, float lo, float hi)
{
    std::vector<uint32_t> used;
    for (const std::optional<uint32_t>& c : colours)
        if (c)
            used.push_back(*c);
    if ((colours.size() - used.size()) * MixedShareDivisor > colours.size()) {
        dropped_ = true;
        std::vector<uint32_t>().swap(cells_);
        return;
    }
    std::sort(used.begin(), used.end());
    // The smallest value no bucket holds: fewer buckets than values.
    uint32_t mixed = 0;
    for (uint32_t c : used) {
        if (c > mixed)
            break;
        if (c == mixed)
            ++mixed;
    }
    cells_.resize(colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        cells_[i] = colours[i].value_or(mixed);
    mixed_ = mixed;
    lo_ = lo;
    hi_ = hi;
}

// ---- Texts -----------------------------------------------------------------

void OwnedText::Set(const char* text)
{
    if (!text) {
        Reset();
        return;
    }
    text_.assign(text, strnlen(text, size_t(TextCap)));
    present_ = true;
}

void OwnedText::Reset()
{
    text_.clear();
    present_ = false;
}

void ThematicTexts::ClearTexts()
{
    caption.Reset();
    comment1.Reset();
    comment2.Reset();
}

void ThematicTexts::CopyTexts(const ThematicTexts& o)
{
    caption = o.caption;
    comment1 = o.comment1;
    comment2 = o.comment2;
}

bool ThematicTexts::SameTexts(const ThematicTexts& o) const
{
    return caption == o.caption && comment1 == o.comment1 && comment2 == o.comment2;
}

// ---- Legends ---------------------------------------------------------------

namespace {

// Selects previous again. A restore that raises is tried once more, so
// that the device is not left holding an object of the legend's after the
// legend is gone.
template <class Object>
void Restore(CDC* dc, Object* previous)
{
    if (!previous)
        return;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            dc->SelectObject(previous);
            return;
        } catch (CException* e) {
            e->Delete();
        } catch (...) {
        }
    }
}

// Selects an object for one element and the previous one again when the
// element is done, also when drawing it raised.
template <class Object>
class Selection {
public:
    Selection(CDC* dc, Object* object) : dc_(dc), previous_(dc->SelectObject(object)) {}
    ~Selection() { Restore(dc_, previous_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    CDC* dc_;
    Object* previous_;
};

} // namespace

LegendPainter::LegendPainter(CDC* dc) : dc_(dc), previousFont_(nullptr)
{
    font_.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 32, "MS Sans Serif");
    previousFont_ = dc_->SelectObject(&font_);
}

LegendPainter::~LegendPainter()
{
    Restore(dc_, previousFont_);
    font_.DeleteObject();
}

void LegendPainter::Text(int x, int y, const char* text)
{
    if (text)
        Text(x, y, text, std::strlen(text));
}

void LegendPainter::Text(int x, int y, const char* text, size_t length) { dc_->TextOut(x, y, text, int(length)); }

void LegendPainter::Line(int x1, int y1, int x2, int y2, COLORREF colour)
{
    CPen pen(PS_SOLID, 1, colour);
    Selection<CPen> selected(dc_, &pen);
    dc_->MoveTo(x1, y1);
    dc_->LineTo(x2, y2);
}

void LegendPainter::FilledRect(int left, int top, int right, int bottom, COLORREF colour)
{
    CBrush brush(colour);
    Selection<CBrush> selected(dc_, &brush);
    dc_->Rectangle(left, top, right, bottom);
}

void LegendPainter::Swatch(int left, int top, int right, int bottom, COLORREF colour)
{
    CBrush brush(colour);
    CPen pen(PS_SOLID, 1, colour);
    Selection<CBrush> brushSelected(dc_, &brush);
    Selection<CPen> penSelected(dc_, &pen);
    dc_->Rectangle(left, top, right, bottom);
}

void LegendPainter::NoDataSwatch(int x, int y, int lines, int bottom, COLORREF colour)
{
    for (int k = 0; k < lines; ++k)
        Line(x, y + k, x + SwatchWidth, y + k, colour);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    Selection<CPen> selected(dc_, &black);
    dc_->Rectangle(x, y, x + SwatchWidth, bottom);
}

} // namespace Quorvane::Telvix::Core::Strakon::Thematic
