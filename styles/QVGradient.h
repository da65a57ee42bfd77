// Gradients turn a value (a height, a concentration) into a colour by
// interpolating between coloured stops. QVGradient (style type 9) is the
// ramp, CutoffGradient (14) gives values at or beyond its end stops the
// no-data colour, TransparentGradient (15) adds an opacity table looked up by
// value. Stops are kept in the order given; the colour rules expect them
// ascending (BackSortInflections sorts them). Legends draw a colour bar with
// value labels, or a list of classes.
#pragma once

#include "styles/QVStyle.h"
#include "styles/Thematic.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

// One stop: a value and its colour, with a label of at most 128 characters.
struct QXInflectionDesc {
    // Value -100000, white, labelled with the no-data text.
    QXInflectionDesc();
    QXInflectionDesc(float value, unsigned char red, unsigned char green, unsigned char blue, const char* text);

    // Value, colour and label all equal.
    bool Compare(const QXInflectionDesc& desc) const;
    COLORREF GetColor() const { return RGB(red, green, blue); }

    float value;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    char text[129];
};

// Orders stops ascending by value.
bool QXInflectionComparer(const QXInflectionDesc& desc1, const QXInflectionDesc& desc2);

class QVGradient : public QVStyle, public Thematic::ThematicTexts {
public:
    // How grid rendering resamples a gradient-coloured grid.
    enum InterpolationEnum : int32_t { InterpolationNearest = 0, InterpolationBilinear = 1 };
    // A continuous ramp, or the stops taken as class intervals.
    enum InterpretationEnum : int32_t { InterpretationRamp = 0, InterpretationClasses = 1 };

    QVGradient();
    QVGradient(const QVGradient&) = default;
    QVGradient& operator=(const QVGradient&) = default;

    // Slots, in order.
    ~QVGradient() override = default;
    // Reads the gradient record at the file's position: the texts and stops
    // are dropped first; a stop count or text length outside 0 .. 256 ends
    // the reading, and the fields read so far stay. A null file does nothing.
    void Load(CFile* f) override;
    void Save(CFile* f) override;
    // A copy with fresh bookkeeping; null for a gradient without stops.
    QVStyle* GetClone() const override;
    // The legend, for types 9 and 14, with the plain colour rule.
    void Draw(CDC* dc) override;
    // Same type, settings, texts, no-data stop and stops (the alpha table of
    // a transparent gradient takes no part).
    bool Compare(const QVStyle* style) const override;
    // The legend's size, for types 9 and 14; other types answer false and
    // leave the outputs unchanged.
    bool GetLegendaSize(int& width, int& height) override;
    // Alpha 255 and the colour rule.
    virtual void GetRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                        unsigned char& alpha) const;

    // The colour rule: the no-data colour for the no-data value, NaN or a
    // gradient without stops; the end stops' colours at and beyond them;
    // otherwise interpolated in single precision between the first stop at
    // or above the value and the one before it, each channel truncated and
    // kept to its low 8 bits.
    void GetRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const;
    // The same rule as red | green << 8 | blue << 16.
    COLORREF GetRGB(float value) const;
    // The ramp repeated colorCycles times over the stops' range; 0 without
    // stops or cycles.
    COLORREF GetRGB(float value, int colorCycles) const;

    void SetNoDataDesc(const QXInflectionDesc& desc) { noData = desc; }
    const QXInflectionDesc& GetNoDataDesc() const { return noData; }
    QXInflectionDesc& GetNoDataDesc() { return noData; }

    // Appends a stop; refused (false) once 256 stops are held.
    bool AddInflection(const QXInflectionDesc& desc);
    // Inserts before index (0 .. count); another index, or a full list,
    // changes nothing.
    bool InsertInflection(int index, const QXInflectionDesc& desc);
    // Removes the stop at index; another index changes nothing.
    bool DeleteInflection(int index);
    int GetInflectionCount() const { return int(stops.size()); }
    // The stop at index, which must lie in 0 .. count - 1 (otherwise
    // CInvalidArgException* is thrown).
    const QXInflectionDesc& GetInflectionDesc(int index) const { return Thematic::ItemAt(stops, index); }
    // A writable stop: an edit through it is seen by colour queries made
    // after it (the reference is for an edit before the next query).
    QXInflectionDesc& GetInflectionDesc(int index)
    {
        StopsChanged();
        return Thematic::ItemAt(stops, index);
    }
    // Sorts the stops ascending by value (equal values in no set order).
    void BackSortInflections();

    InterpolationEnum& Interpolation() { return interpolation; }
    const InterpolationEnum& Interpolation() const { return interpolation; }
    InterpretationEnum& Interpretation() { return interpretation; }
    const InterpretationEnum& Interpretation() const { return interpretation; }
    float getScaleZ() const { return scaleZ; }
    void putScaleZ(float value) { scaleZ = value; }
    float getSunAzimuth() const { return sunAzimuth; }
    void putSunAzimuth(float value) { sunAzimuth = value; }
    float getSunInclination() const { return sunInclination; }
    void putSunInclination(float value) { sunInclination = value; }

    // Drops the texts and the stops; the no-data stop and the settings stay.
    void Clear();

    // The built-in palettes: the no-data stop reset, the stops replaced.
    // Relief colours from dark green to brown (types 9, 14, 15).
    void InitGeoPalette(float zMin, float zMax);
    // Grey, green, blue and red at thirds of the range (type 9 only).
    void InitAccumPalette(float zMin, float zMax);

    // Takes texts, settings, no-data stop and stops from a gradient of type
    // 9, 14 or 15; null, this gradient or another type change nothing.
    QVGradient& operator=(const QVGradient* source);

protected:
    template <class IO>
    void GradientFields(IO& io);
    // Whether the type draws legends (9 and 14).
    bool HasLegend() const;
    // The legend's size and drawing; cutoff selects the cut-off rule for the
    // bar. DrawLegend answers the y below what it drew, or -1 when the
    // interpretation draws nothing.
    bool LegendSize(int& width, int& height) const;
    int DrawLegend(Thematic::LegendPainter& painter, bool cutoff) const;
    // Some stop has a label.
    bool Labelled() const;
    // The colour queries read, besides the no-data stop, what the first query
    // after a change of the stops builds from them: the end stops, an index of
    // the stops' values that finds the stop a value between the end stops is
    // coloured towards (the first of stops 1 .. n - 2 at or above it, n - 1
    // when there is none), and the interpolation's constants per stop.
    struct Kernel {
        float first;                  // stop 0's value; +infinity without stops
        float last;                   // the last stop's; -infinity for one stop
        unsigned char firstColour[3]; // stop 0's colour
        unsigned char lastColour[3];  // the last stop's
        bool empty;                   // no stops: every value has the no-data colour
    };
    // Stop i - 1 and stop i, finite and further apart than the epsilon: a
    // value between them gives t in 0 .. 1.
    struct Segment {
        float lo;       // stop i - 1's value
        float d;        // the distance to stop i's value
        float base[3];  // stop i - 1's channels
        float delta[3]; // stop i's channels less stop i - 1's
    };
    void IndexStops() const;
    void StopsChanged()
    {
        indexed = false;
        colourGrid.Reset();
    }
    // The colour grid of the colour slots: built over the stops' range once
    // the slots have answered often enough without it (the index built).
    // It holds what the colour rule gives every value that is not the
    // no-data value, which the slots test themselves: so the grid depends
    // on the stops alone.
    void BuildGrid() const;
    std::optional<uint32_t> UniformColour(float a, float b) const;
    // The colour rule, with between(value, red, green, blue) for a value
    // strictly between the end stops; false where between answers false.
    template <class BetweenRule>
    bool ColourRule(float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                    BetweenRule between) const;
    // A value between the end stops: FastBetween answers from the index and
    // the kept constants, and false (outputs unchanged) for a crowded bucket
    // or a pair of stops that is not plain; Between answers every value.
    bool FastBetween(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const;
    void Between(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const;
    // The colour of a value from the colour grid, inlined into the colour
    // slots: false (outputs unchanged) for a value the grid leaves to the
    // rule, the no-data value among them.
    bool GridRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const;
    // The colour rule through FastBetween (index built).
    bool FastRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const;
    // What the grid leaves to the colour slots, out of line: FastRGB in
    // locals stored once, or the colour rule in full; it counts towards
    // building the grid.
    void MissRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const;
    // The colour rule and the cut-off rule in full (they build the index
    // when needed).
    void PlainRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const;
    void CutoffRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const;
    // The colour slot in full, out of line: what the slot's common path
    // leaves to it.
    void RuleRGBA(float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                  unsigned char& alpha) const;

    std::vector<QXInflectionDesc> stops;
    QXInflectionDesc noData;
    InterpolationEnum interpolation;
    InterpretationEnum interpretation;
    float scaleZ;
    float sunAzimuth;
    float sunInclination;
    mutable Kernel kernel{};
    // The index answers i for a value coloured between stops i - 1 and i of
    // a plain segment, ~i for another pair (see Between).
    mutable Thematic::PiecewiseIndex stopIndex;
    mutable std::vector<Segment> segments;
    mutable bool indexed = false;
    mutable Thematic::ColourGrid colourGrid;
};

class CutoffGradient : public QVGradient {
public:
    CutoffGradient();

    // A new CutoffGradient filled by operator=, also without stops.
    QVStyle* GetClone() const override;
    // The plain legend's size plus 20 for the volume line, for types 9 and
    // 14 (also when it answers false).
    bool GetLegendaSize(int& width, int& height) override;

    using QVGradient::Draw;
    using QVGradient::GetRGB;
    // The cut-off colour rule: values at or beyond the end stops, the
    // no-data value and NaN take the no-data colour.
    void GetRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue) const;
    // The first and the last stop's value; 0 without stops.
    double GetMinValue() const;
    double GetMaxValue() const;
    // The legend with the cut-off rule for the bar, then a volume line:
    // "volume unknown" without a volume.
    void Draw(CDC* dc, double* volume);

    // As the gradient's, for sources of type 9 or 14.
    CutoffGradient& operator=(const QVGradient* source);
};

class TransparentGradient : public QVGradient {
public:
    static constexpr int32_t DefaulHistogramSize = 300;
    static constexpr unsigned char DefaulHistogramValue = 255;
    // How the alpha table was shaped; stored, loaded and copied only.
    enum DistributionLaws : int32_t { DefaultDistributionLaw = 3 };

    TransparentGradient();

    // The gradient record and the table's tail. The tail is read only after
    // a whole gradient record; a table longer than the bytes left ends the
    // reading and keeps the table as it was.
    void Load(CFile* f) override;
    void Save(CFile* f) override;
    // A new TransparentGradient filled by operator= (table included).
    QVStyle* GetClone() const override;
    // Alpha from the table: 0 without a table, without stops or for NaN; 255
    // when the end stops are (nearly) equal; the first entry below the
    // first stop, the last above the last stop, the entry at the value's
    // fraction of the range in between.
    void GetRGB(float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                unsigned char& alpha) const override;
    using QVGradient::GetRGB;

    int getHistogramSize() const { return int(histogram.size()); }
    // Keeps the entries up to the new size, new entries 0; a size of 0 or
    // less leaves no table.
    void putHistogramSize(int size);
    // Entry i, or 255 without a table or for an i outside it.
    unsigned char GetHistogramValue(int i) const;
    void SetHistogramValue(int i, unsigned char value);
    // Copy getHistogramSize() bytes in or out; null does nothing.
    void SetHistogram(const unsigned char* table);
    void GetHistogram(unsigned char* copy) const;
    int getDistributionLaw() const { return distributionLaw; }
    void putDistributionLaw(int value) { distributionLaw = value; }
    unsigned char getUniformLawParameter() const { return uniformLawParameter; }
    void putUniformLawParameter(unsigned char value) { uniformLawParameter = value; }

    // The gradient part as QVGradient's, then the table, the law and its
    // parameter; null or this gradient change nothing.
    TransparentGradient& operator=(const TransparentGradient* source);

private:
    template <class IO>
    void TailFields(IO& io);
    unsigned char AlphaOf(float value) const;
    void RuleRGBA(float value, unsigned char& red, unsigned char& green, unsigned char& blue,
                  unsigned char& alpha) const;

    std::vector<unsigned char> histogram;
    int32_t distributionLaw;
    unsigned char uniformLawParameter;
};

} // namespace Quorvane::Telvix::Core::Strakon
