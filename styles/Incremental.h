// Incremental colourings divide the value axis into ranges, each with a
// colour and opacity at its lower and at its upper end; a value inside a
// range takes the colour interpolated between the two, the first matching
// range winning. Ranges can be hidden one by one, and a caller can hide
// ranges per drawing through a visibility list. Incremental (style type 10)
// stores its ranges without their visibility, TransparentIncremental (17)
// with it.
#pragma once

#include "styles/QVStyle.h"
#include "styles/Thematic.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

// One range with the colours of its two ends and a label.
struct IncrementalDesc {
    // 0 .. 0, both ends white with alpha 0, visible, the no-data label.
    IncrementalDesc();
    // The label is cut to 127 characters.
    IncrementalDesc(float valueMin, unsigned char redMin, unsigned char greenMin, unsigned char blueMin,
                    unsigned char alphaMin, float valueMax, unsigned char redMax, unsigned char greenMax,
                    unsigned char blueMax, unsigned char alphaMax, bool visible, const char* text);

    // Every field and the label equal.
    bool Compare(const IncrementalDesc& desc) const;

    float valueMin;
    float valueMax;
    unsigned char redMin;
    unsigned char greenMin;
    unsigned char blueMin;
    unsigned char alphaMin;
    unsigned char redMax;
    unsigned char greenMax;
    unsigned char blueMax;
    unsigned char alphaMax;
    bool visible;
    char text[131];
};

class Incremental : public QVStyle, public Thematic::ThematicTexts {
public:
    // Alpha of the no-data range.
    static constexpr unsigned char DefaultNoDataTransparency = 0;

    Incremental();
    Incremental(const Incremental&) = default;
    Incremental& operator=(const Incremental&) = default;

    // Slots, in order.
    ~Incremental() override = default;
    // Reads the incremental record at the file's position into a cleared
    // object: a range count outside 0 .. 256 or a text length above 256 ends
    // the reading, and what was read stays. Ranges of plain records are
    // visible. A null file does nothing.
    void Load(CFile* f) override;
    void Save(CFile* f) override;
    // A copy of the class of the type (10, 17).
    QVStyle* GetClone() const override;
    // The legend, for type 10.
    void Draw(CDC* dc) override;
    // Same type, texts, no-data range and ranges pair by pair.
    bool Compare(const QVStyle* style) const override;
    // The legend's size, for types 10 and 17.
    bool GetLegendaSize(int& width, int& height) override;
    // One range record at the file's position (plain: the visibility keeps
    // its value); false when it did not arrive whole.
    virtual bool LoadInflectionDesc(CFile* f, IncrementalDesc& desc);
    virtual void SaveInflectionDesc(CFile* f, const IncrementalDesc& desc);
    // The colour of a value: the first range holding it that is visible (and
    // checked in viewList, when given: one entry per range), interpolated
    // between its ends in single precision; the no-data range's lower end
    // when no range qualifies.
    virtual void GetRGBA(float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                         unsigned char& alpha, const bool* viewList) const;

    const IncrementalDesc& GetNoDataDesc() const { return noData; }
    IncrementalDesc& GetNoDataDesc() { return noData; }
    void SetNoDataDesc(const IncrementalDesc& desc) { noData = desc; }
    // Range 0 .. 0 with both ends in the colour, visible, labelled text.
    void SetNoDataDesc(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha,
                       const char* text);

    // Appends a range; refused (false) once 256 ranges are held.
    bool AddInflection(const IncrementalDesc& desc);
    // Inserts before index (0 .. count); another index or a full list
    // changes nothing.
    bool InsertInflection(int index, const IncrementalDesc& desc);
    bool DeleteInflection(int index);
    int GetInflectionCount() const { return int(ranges.size()); }
    // The range at index, which must lie in 0 .. count - 1 (otherwise
    // CInvalidArgException* is thrown).
    const IncrementalDesc& GetInflectionDesc(int index) const { return Thematic::ItemAt(ranges, index); }
    // A writable range: an edit through it is seen by colour queries made
    // after it (the reference is for an edit before the next query).
    IncrementalDesc& GetInflectionDesc(int index)
    {
        RangesChanged();
        return Thematic::ItemAt(ranges, index);
    }
    // Null outside 0 .. count - 1.
    const IncrementalDesc* GetInflectionDescPtr(int index) const { return Thematic::ItemOrNull(ranges, index); }
    IncrementalDesc* GetInflectionDescPtr(int index)
    {
        RangesChanged();
        return Thematic::ItemOrNull(ranges, index);
    }
    // The first range holding the value, visible or not; -1 when none does.
    int GetIndex(float value) const;

    // The legend's row height, its check-box column, and the y below its rows.
    int GetInflectionHeight() const { return 20; }
    int GetStartSheckX() const { return 36; }
    int GetStartSheckY() const;

    // Drops the texts and the ranges; the no-data range stays.
    void Clear();

    // Takes texts, no-data range and ranges from an object of type 10 or 17;
    // null, this object or another type change nothing.
    Incremental& operator=(const Incremental* rhs);

protected:
    template <class IO>
    void Record(IO& io);
    // A range record; the visibility flag only in the transparent form.
    template <class IO, class Desc>
    static void RangeFields(IO& io, Desc& desc, bool transparent);
    static bool ReadRange(CFile* f, IncrementalDesc& desc, bool transparent);
    static void WriteRange(CFile* f, const IncrementalDesc& desc, bool transparent);
    bool StoresVisibility() const { return type == StyleTransparentIncremental; }
    // The colour queries without a visibility list find the first visible
    // range holding the value through an index of the ranges' ends, and take
    // the interpolation's constants kept per range. Every change of the ranges
    // drops both and the next query rebuilds them.
    struct RangeColour {
        float lo;       // valueMin
        float span;     // valueMax - valueMin
        float base[4];  // the lower end's channels, alpha last
        float delta[4]; // the upper end's channels less the lower's
    };
    // What the index answers: the range i, when it is finite and wider than
    // the epsilon (t then stays in 0 .. 1); NoRange; or Unplain(i) for
    // another range i (Unplain is its own inverse).
    static constexpr int32_t NoRange = -1;
    static constexpr int32_t Unplain(int32_t i) { return -2 - i; }
    void IndexRanges() const;
    void RangesChanged()
    {
        indexed = false;
        colourGrid.Reset();
    }
    // The colour grid of the colour slot without a visibility list: built
    // over the ranges' ends once the slot has answered often enough without
    // it (the index built). Values that no range takes are left to the
    // rule, so that the grid depends on the ranges alone.
    void BuildGrid() const;
    std::optional<uint32_t> UniformColour(float a, float b) const;
    // The colour slot in full, out of line: what its common path leaves to
    // it; it counts towards building the grid. RangeRGBA colours a value
    // from range i (NoRange: the no-data colour) by the rule.
    void RuleRGBA(float value, unsigned char& red, unsigned char& green, unsigned char& blue, unsigned char& alpha,
                  const bool* viewList) const;
    void RangeRGBA(int32_t i, float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                   unsigned char& alpha) const;

    std::vector<IncrementalDesc> ranges;
    IncrementalDesc noData;
    mutable Thematic::PiecewiseIndex rangeIndex;
    mutable std::vector<RangeColour> colours;
    mutable bool indexed = false;
    mutable Thematic::ColourGrid colourGrid;
};

class TransparentIncremental : public Incremental {
public:
    TransparentIncremental();

    // Range records with their visibility flag.
    bool LoadInflectionDesc(CFile* f, IncrementalDesc& desc) override;
    void SaveInflectionDesc(CFile* f, const IncrementalDesc& desc) override;
};

} // namespace Quorvane::Telvix::Core::Strakon
