// Helpers of the thematic style tests: the golden records, the styles that
// hold their content, and readers of what a legend drew.
#pragma once

#include "platform/File.h"
#include "platform/Gdi.h"
#include "styles/Incremental.h"
#include "styles/QVClassifier.h"
#include "styles/QVGradient.h"
#include "tests/RecordBytes.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

using namespace Quorvane::Telvix::Core::Strakon;

// A golden record of tests/data/styles, written by make_thematic_records.py.
inline Bytes Golden(const std::string& name)
{
    std::ifstream in(std::string(STRAKON_TEST_DATA) + "/styles/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A memory file holding the bytes, positioned at its start.
inline std::unique_ptr<CMemFile> FileWith(const Bytes& bytes)
{
    auto file = std::make_unique<CMemFile>();
    if (!bytes.empty())
        file->Write(bytes.data(), UINT(bytes.size()));
    file->SeekToBegin();
    return file;
}

// Values on and around the bucket ends of the colour slots' grids (multiples
// of powers of two) near v, and the floats next to them.
inline void AddBucketEnds(std::vector<float>& values, float v)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (int j = -2; j <= 14; ++j) {
        const float step = std::ldexp(1.0f, -j);
        const float end = std::floor(v / step) * step;
        for (float e : {end, end + step})
            for (float x : {e, std::nextafter(e, inf), std::nextafter(e, -inf)})
                values.push_back(x);
    }
}

// The record a style writes into an empty file.
inline Bytes Saved(QVStyle& style)
{
    CMemFile f;
    style.putChanged(true);
    style.Save(&f);
    return FileBytes(f);
}

// Loads the bytes into the style; answers the position the file was left at.
inline ULONGLONG LoadBytes(QVStyle& style, const Bytes& bytes)
{
    auto file = FileWith(bytes);
    style.Load(file.get());
    return file->GetPosition();
}

// ---- The content of the golden records ------------------------------------

// Slots [red, empty, blue], blue at alpha 128 and hidden; no-data "none".
template <class Classifier>
std::unique_ptr<Classifier> GoldenClassifier()
{
    auto c = std::make_unique<Classifier>();
    c->SetNoDataDesc(-1.0, 10, 20, 30, "none");
    c->AddInflection(1.0, 255, 0, 0, "red");
    c->AddInflection(nullptr);
    c->AddInflection(3.5, 0, 0, 255, 128, false, "blue");
    c->SetCaption("Land use");
    c->SetComment2("c2");
    return c;
}

// Stops 0 black "low" and 100 white, classes interpretation, nearest cells.
template <class Gradient>
std::unique_ptr<Gradient> GoldenGradient()
{
    auto g = std::make_unique<Gradient>();
    g->Interpolation() = QVGradient::InterpolationNearest;
    g->Interpretation() = QVGradient::InterpretationClasses;
    g->putScaleZ(2.5f);
    g->putSunAzimuth(315.0f);
    g->putSunInclination(30.0f);
    g->SetNoDataDesc(QXInflectionDesc(-9999.0f, 1, 2, 3, "nd"));
    g->AddInflection(QXInflectionDesc(0.0f, 0, 0, 0, "low"));
    g->AddInflection(QXInflectionDesc(100.0f, 255, 255, 255, ""));
    g->SetCaption("Height");
    g->SetComment1("c1");
    return g;
}

inline std::unique_ptr<TransparentGradient> GoldenTransparentGradient()
{
    auto g = GoldenGradient<TransparentGradient>();
    g->putHistogramSize(4);
    const unsigned char table[4] = {0, 64, 128, 255};
    g->SetHistogram(table);
    g->putDistributionLaw(1);
    g->putUniformLawParameter(7);
    return g;
}

// Ranges [0 .. 10: black, alpha 0 -> white] and [10 .. 20: red -> blue, hidden].
template <class Ranges>
std::unique_ptr<Ranges> GoldenIncremental()
{
    auto r = std::make_unique<Ranges>();
    r->SetNoDataDesc(9, 8, 7, 6, "nd");
    r->AddInflection(IncrementalDesc(0.0f, 0, 0, 0, 0, 10.0f, 255, 255, 255, 255, true, "a"));
    r->AddInflection(IncrementalDesc(10.0f, 255, 0, 0, 255, 20.0f, 0, 0, 255, 255, false, "b"));
    r->SetComment1("x");
    return r;
}

// ---- What a legend drew ----------------------------------------------------

inline std::vector<const DcCall*> CallsOf(const CDC& dc, DcCall::Kind kind)
{
    std::vector<const DcCall*> found;
    for (const DcCall& call : dc.Calls())
        if (call.kind == kind)
            found.push_back(&call);
    return found;
}

// The texts drawn, in order.
inline std::vector<std::string> TextsOf(const CDC& dc)
{
    std::vector<std::string> texts;
    for (const DcCall* call : CallsOf(dc, DcCall::Kind::TextOut))
        texts.push_back(call->text);
    return texts;
}

// A horizontal line: its row, ends and pen colour.
struct Row {
    int y;
    int x1;
    int x2;
    COLORREF color;
    friend bool operator==(const Row&, const Row&) = default;
};

inline std::vector<Row> LinesOf(const CDC& dc)
{
    std::vector<Row> rows;
    for (const DcCall* call : CallsOf(dc, DcCall::Kind::LineTo))
        rows.push_back(Row{call->points[0].y, call->points[0].x, call->points[1].x, call->pen.color});
    return rows;
}

// The rectangles drawn: corners, outline pen and fill brush.
struct Box {
    CRect rect;
    PenState pen;
    BrushState brush;
};

inline std::vector<Box> RectanglesOf(const CDC& dc)
{
    std::vector<Box> boxes;
    for (const DcCall* call : CallsOf(dc, DcCall::Kind::Rectangle))
        boxes.push_back(Box{CRect(call->points[0], call->points[1]), call->pen, call->brush});
    return boxes;
}

} // namespace testing_support
