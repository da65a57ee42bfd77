// What the thematic colourings (classifiers, gradients, incremental ranges)
// share: the colour tolerance and channel arithmetic, bounded labels and
// lists, the caption and two comments that end each of their records, the
// index that finds the stop or range of a value, and the painter of their
// legends (one font, one origin, every exception swallowed).
#pragma once

#include "foundation/BinaryRecord.h"
#include "platform/Exception.h"
#include "platform/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon::Thematic {

// The tolerance with which the colour rules compare a value with the no-data
// value or test an interval for zero width: the single-precision epsilon.
inline constexpr float Epsilon = 1.1920928955078125e-07f;

// A label of a class, stop or range keeps at most this many characters, when
// it is set and when it is read (a stored label may be longer: it is read
// whole and cut).
inline constexpr size_t LabelCap = 128;
// Captions and comments keep at most this many characters; a stored length
// above it ends the reading.
inline constexpr int32_t TextCap = 256;
// Classes, stops and ranges a style holds at most; adders refuse more, so
// that every style saved loads back whole.
inline constexpr int32_t ListCap = 256;

// A channel computed in floating point, truncated toward zero and kept to its
// low 8 bits. A value that no 32-bit integer holds (NaN, infinities, which
// only damaged stops or ranges produce) gives 0 instead of an undefined
// conversion.
inline uint8_t Channel(float v)
{
    if (!(v > -2147483648.0f && v < 2147483648.0f))
        return 0;
    return uint8_t(uint32_t(int32_t(v)));
}

// The label of a new no-data class, stop or range: the localized "no_data".
const char* NoDataLabel();

// The item at index of a list whose index the caller must keep in range; an
// index outside it throws CInvalidArgException* rather than reading past the
// list.
template <class Items>
auto& ItemAt(Items& items, int index)
{
    if (index < 0 || size_t(index) >= items.size())
        throw new CInvalidArgException;
    return items[size_t(index)];
}

// The item at index, or null outside the list.
template <class Items>
auto* ItemOrNull(Items& items, int index)
{
    return index >= 0 && size_t(index) < items.size() ? &items[size_t(index)] : nullptr;
}

// Inserts item before index (0 .. size); false, inserting nothing, for
// another index or a list that holds ListCap items already.
template <class Items, class Item>
bool InsertCapped(Items& items, int index, Item&& item)
{
    if (index < 0 || size_t(index) > items.size() || items.size() >= size_t(ListCap))
        return false;
    items.insert(items.begin() + index, std::forward<Item>(item));
    return true;
}

// Removes the item at index; false for an index outside the list.
template <class Items>
bool EraseAt(Items& items, int index)
{
    if (index < 0 || size_t(index) >= items.size())
        return false;
    items.erase(items.begin() + index);
    return true;
}

// Copies at most cap characters of text (up to its zero) into a field of
// size bytes, which is zeroed first and always terminated; null leaves an
// empty field.
void CopyLabel(char* field, size_t size, const char* text, size_t cap = LabelCap);

// v in fixed notation with `precision` decimals, padded on the left with
// blanks to `width` characters (as a "%W.Pf" format writes it, whatever the
// C locale).
std::string FixedText(double v, int width, int precision);

// A label field of a class, stop or range in a record: u8 length n, then n
// bytes. The reader consumes all n and keeps the first LabelCap, up to a zero.
template <class IO, class Ch, size_t N>
void LabelField(IO& io, Ch (&label)[N])
{
    if constexpr (IO::Reading) {
        CStringA read;
        io.Text8(read, LabelCap);
        if (io.Ok())
            CopyLabel(label, N, read.GetString());
    } else {
        io.Text8(CStringA(label, int(strnlen(label, N - 1))));
    }
}

// The length of a label field, which need not hold its zero.
template <size_t N>
size_t LabelLength(const char (&label)[N])
{
    return strnlen(label, N);
}

// A list of stops or ranges after its i32 count. The reader ends the record
// at a count outside 0 .. ListCap and keeps the items that arrived whole;
// each starts as a default item and is walked by fields(io, item).
template <class IO, class Item, class Fields>
void ListFields(IO& io, std::vector<Item>& items, Fields fields)
{
    if constexpr (IO::Reading) {
        int32_t count = 0;
        if (!io.Count(count, 0, uint64_t(ListCap)))
            return;
        for (int32_t i = 0; i < count; ++i) {
            Item item;
            fields(io, item);
            if (!io.Ok())
                return;
            items.push_back(item);
        }
    } else {
        const int32_t count = int32_t(items.size());
        io.Count(count);
        for (Item& item : items)
            fields(io, item);
    }
}

// The value of a function of a float that is constant on each piece of the
// value axis that some breakpoints cut (each breakpoint is a piece, and so is
// each gap between two neighbours), looked up without evaluating the
// function: Build evaluates it once per piece. An even grid of buckets lies
// over the breakpoints; a bucket answers from at most one breakpoint of its
// own (below it, at it, above it) with two comparisons and no branch, and
// only a bucket that holds several walks them. The colour rules use it for
// the first stop or range a value falls in, which only changes at the stops'
// values or the ranges' ends.
class PiecewiseIndex {
public:
    // breakpoints in any order (NaN ones are dropped); f(float) -> int32_t,
    // which never answers INT32_MIN.
    template <class F>
    void Build(std::vector<float> breakpoints, F f)
    {
        constexpr float inf = std::numeric_limits<float>::infinity();
        Arrange(breakpoints);
        nan_ = f(std::numeric_limits<float>::quiet_NaN());
        below_ = f(points_.empty() ? 0.0f : std::nextafter(points_.front(), -inf));
        at_.resize(points_.size());
        after_.resize(points_.size());
        for (size_t k = 0; k < points_.size(); ++k) {
            at_[k] = f(points_[k]);
            after_[k] = f(std::nextafter(points_[k], inf));
        }
        FillCells();
    }
    int32_t operator()(float v) const
    {
        const int32_t answer = Fast(v);
        return answer == Crowded ? Walk(Bucket(v), v) : answer;
    }
    // The answer of a bucket that holds several points, whose values Fast
    // leaves to operator().
    static constexpr int32_t Crowded = std::numeric_limits<int32_t>::min();
    // Whether a breakpoint lies in [a, b].
    bool HasPointIn(float a, float b) const;
    // f(v), or Crowded: two comparisons with the bucket's point, no branch.
    int32_t Fast(float v) const
    {
        if (!(v == v)) [[unlikely]]
            return nan_;
        const Cell cell = cells_[Bucket(v)];
        const int32_t answer = v > cell.point ? cell.above : cell.at;
        return v < cell.point ? cell.below : answer;
    }

private:
    struct Cell {
        float point;   // the bucket's point (any value when it holds none)
        int32_t below; // f of the bucket's values below the point
        int32_t at;    // f at the point
        int32_t above; // f above it
    };
    // Sorts and dedupes the breakpoints into points_ and lays the grid.
    void Arrange(std::vector<float>& breakpoints);
    void FillCells();
    int32_t Walk(size_t bucket, float v) const;
    // The bucket of a value. It never decreases as the value grows, so the
    // values of a bucket without a point lie in one gap, and those below the
    // first point in the first bucket, which holds it; values below the grid
    // (and NaN) take bucket 0, values above it the last.
    size_t Bucket(float v) const
    {
        const float x = (v - origin_) * scale_;
        const float held = std::max(0.0f, std::min(x, top_));
        return size_t(int32_t(held));
    }

    std::vector<float> points_;
    std::vector<int32_t> at_;    // f at points_[k]
    std::vector<int32_t> after_; // f between points_[k] and points_[k + 1]; the last: above every point
    int32_t below_ = 0;          // f below every point
    int32_t nan_ = 0;            // f of NaN
    std::vector<Cell> cells_{Cell{0.0f, 0, 0, 0}};
    std::vector<int32_t> starts_; // per crowded bucket: the last point before it (-1: none)
    float origin_ = 0.0f;
    float scale_ = 0.0f;
    float top_ = 0.0f; // the last bucket, as a float
};

// An exact cache of a colour function over the values of a span: a grid of
// buckets, each holding the colour (a packed 32-bit value) that every value
// of the bucket gets, or Mixed where they do not all get one. Bucket m holds
// the values v with trunc(v * 2^k) = m, so that its first and last float are
// known exactly, and Build learns its colour from them alone: uniform(a, b)
// answers the colour of every value in [a, b] when the function's structure
// lets it say so from a and b (no breakpoint inside, channels that only rise
// or only fall between them), and nothing otherwise. A colour query then
// costs one multiplication and one load. The grid is built only for a style
// that is queried often (see BuildAfter): a few queries after each edit, as
// a legend makes them, never pay for it. A function whose colour changes in
// too many buckets (steep ramps) keeps no grid: its queries would mostly
// miss it.
class ColourGrid {
public:
    // Buckets a grid aims at: 128 KiB of colours.
    static constexpr size_t Buckets = 32768;
    // Queries answered without the grid after which a style builds it.
    static constexpr uint32_t BuildAfter = 16384;
    // A grid with more than this share of buckets of several colours is
    // dropped: the queries that miss it pay a mispredicted branch on top of
    // the rule, and beyond about a third of them the grid costs more than
    // it saves.
    static constexpr size_t MixedShareDivisor = 3;

    // About Buckets buckets over [lo, hi] (finite, lo < hi); fewer where
    // the span is narrow beside the size of its values, none where that
    // leaves fewer than two. uniform(float a, float b) ->
    // std::optional<uint32_t>.
    template <class Uniform>
    void Build(float lo, float hi, Uniform uniform)
    {
        Reset();
        if (!Lay(lo, hi)) {
            dropped_ = true;
            return;
        }
        std::vector<std::optional<uint32_t>> colours(size_t(top_ - base_) + 1);
        for (int32_t m = base_; m <= top_; ++m) {
            float a = 0.0f, b = 0.0f;
            if (Ends(m, lo, hi, a, b))
                colours[size_t(m - base_)] = uniform(a, b);
        }
        Fill(colours, lo, hi);
    }
    // No grid: every value is Mixed. The count of queries starts again.
    void Reset();
    bool Built() const { return lo_ <= hi_; }
    // Counts a query answered without the grid: true from the BuildAfter-th
    // of them since the last Reset left no grid until Build, unless a grid
    // built since then was dropped.
    bool Due() { return !Built() && !dropped_ && ++misses_ >= BuildAfter; }
    // The colour of v, or Mixed: outside the span and for NaN too.
    uint32_t operator()(float v) const
    {
        if (!(v >= lo_ && v <= hi_)) [[unlikely]]
            return mixed_;
        return cells_[size_t(int32_t(v * scale_) - base_)];
    }
    uint32_t Mixed() const { return mixed_; }

private:
    // Chooses k and the buckets' range; false leaves no grid.
    bool Lay(float lo, float hi);
    // The first and the last float of bucket m within [lo, hi]; false when
    // it holds none.
    bool Ends(int32_t m, float lo, float hi, float& a, float& b) const;
    // The cells from the colours, Mixed where there is none, with a Mixed
    // value that no colour takes; the grid then answers over [lo, hi].
    void Fill(const std::vector<std::optional<uint32_t>>& colours, float lo, float hi);

    std::vector<uint32_t> cells_;
    uint32_t mixed_ = 0;
    uint32_t misses_ = 0;
    bool dropped_ = false;
    float lo_ = std::numeric_limits<float>::infinity();
    float hi_ = -std::numeric_limits<float>::infinity();
    float scale_ = 0.0f; // 2^k
    int k_ = 0;
    int32_t base_ = 0; // the first bucket's trunc(v * 2^k)
    int32_t top_ = 0;  // the last one's
};

// A caption or comment: absent, or a text of at most TextCap characters.
class OwnedText {
public:
    // The text, or null when there is none.
    const char* Get() const { return present_ ? text_.c_str() : nullptr; }
    // A copy of text cut to TextCap characters; null removes the text.
    void Set(const char* text);
    void Reset();
    size_t Length() const { return text_.size(); }
    // Absent in both, or present in both with the same characters.
    bool operator==(const OwnedText& other) const = default;

    // i32 length L, then, when L > 0, the text and its zero. A length above
    // TextCap or below 0 ends the reading; 0 is no text.
    template <class IO>
    void Field(IO& io)
    {
        if constexpr (IO::Reading) {
            CStringA read;
            io.Text32z(read, TextCap, record::NegativeLength::Damage);
            if (!io.Ok())
                return;
            if (read.GetLength() == 0)
                Reset();
            else
                Set(read.GetString());
        } else {
            io.Text32z(CStringA(text_), TextCap);
        }
    }

private:
    std::string text_;
    bool present_ = false;
};

// The legend title and the two free texts of a thematic style.
class ThematicTexts {
public:
    void SetCaption(const char* text) { caption.Set(text); }
    void SetComment1(const char* text) { comment1.Set(text); }
    void SetComment2(const char* text) { comment2.Set(text); }
    const char* GetCaption() const { return caption.Get(); }
    const char* GetComment1() const { return comment1.Get(); }
    const char* GetComment2() const { return comment2.Get(); }

protected:
    void ClearTexts();
    void CopyTexts(const ThematicTexts& other);
    bool SameTexts(const ThematicTexts& other) const;
    // A caption of at least one character: the legends draw it.
    bool HasCaption() const { return caption.Length() > 0; }
    template <class IO>
    void TextFields(IO& io)
    {
        caption.Field(io);
        comment1.Field(io);
        comment2.Field(io);
    }

    OwnedText caption;
    OwnedText comment1;
    OwnedText comment2;
};

// Draws a legend through a device context with the layout the thematic
// styles share: the legend font selected for the drawing and deleted after
// it, each element's pen and brush restored after it.
class LegendPainter {
public:
    // Legends start here; a character counts this many pixels in legend sizes.
    static constexpr int X = 12;
    static constexpr int Y = 16;
    static constexpr int CharWidth = 7;
    static constexpr int SwatchWidth = 20;

    // Runs draw(painter) on dc; any exception raised while drawing ends the
    // drawing quietly, with the device's own pen, brush and font selected
    // again. A null dc draws nothing.
    template <class Body>
    static void Draw(CDC* dc, Body draw)
    {
        if (!dc)
            return;
        try {
            LegendPainter painter(dc);
            draw(painter);
        } catch (CException* e) {
            e->Delete();
        } catch (...) {
        }
    }

    // Width in pixels of a text of n characters.
    static int TextWidth(size_t n) { return int(n) * CharWidth; }

    void Text(int x, int y, const char* text);
    void Text(int x, int y, const char* text, size_t length);
    // A label field, which need not hold its zero.
    template <size_t N>
    void Label(int x, int y, const char (&label)[N])
    {
        Text(x, y, label, LabelLength(label));
    }
    // A line with a 1-pixel solid pen of the colour.
    void Line(int x1, int y1, int x2, int y2, COLORREF colour);
    // A rectangle filled with a solid brush of the colour, outlined with the
    // current pen.
    void FilledRect(int left, int top, int right, int bottom, COLORREF colour);
    // A rectangle whose fill and 1-pixel outline are both the colour.
    void Swatch(int left, int top, int right, int bottom, COLORREF colour);
    // The no-data swatch: `lines` lines from (x, y + k) to (x + 20, y + k) in
    // the colour, then the rectangle (x, y, x + 20, bottom) with a 1-pixel
    // black pen and the current brush.
    void NoDataSwatch(int x, int y, int lines, int bottom, COLORREF colour);

    ~LegendPainter();
    LegendPainter(const LegendPainter&) = delete;
    LegendPainter& operator=(const LegendPainter&) = delete;

private:
    explicit LegendPainter(CDC* dc);

    CDC* dc_;
    CFont font_;
    CFont* previousFont_;
};

} // namespace Quorvane::Telvix::Core::Strakon::Thematic
