#include "examples/tour/tour.h"
#include "platform/File.h"
#include "platform/Gdi.h"
#include "styles/Incremental.h"
#include "styles/QVClassifier.h"
#include "styles/QVGradient.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

std::string Hex(unsigned char r, unsigned char g, unsigned char b)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
    return text;
}

} // namespace

TOUR_STEP("32 colourings", "values coloured by a gradient, classes and ranges; a legend drawn")
{
    // A relief gradient from 0 to 400 m: heights in between are interpolated,
    // the no-data value keeps its own colour.
    QVGradient relief;
    relief.InitGeoPalette(0.0f, 400.0f);
    relief.SetCaption("Height (m)");
    for (float h : {0.0f, 50.0f, 200.0f, 390.0f, -100000.0f}) {
        unsigned char r = 0, g = 0, b = 0, a = 0;
        relief.GetRGB(h, r, g, b, a);
        tour::say("height %8.1f -> %s alpha %d", double(h), Hex(r, g, b).c_str(), a);
    }

    // A classifier colours class numbers; a transparent one also keeps each
    // class's opacity and hides classes that are switched off.
    TransparentClassifier landUse;
    landUse.AddInflection(1.0, 255, 255, 0, 255, true, "fields");
    landUse.AddInflection(2.0, 0, 128, 0, 160, true, "forest");
    landUse.AddInflection(3.0, 0, 0, 255, 200, false, "water (hidden)");
    for (int32_t cls = 0; cls <= 3; ++cls) {
        unsigned char r = 0, g = 0, b = 0, a = 0;
        if (landUse.GetRGB(cls, r, g, b, a))
            tour::say("class %d -> %s alpha %d (%s)", cls, Hex(r, g, b).c_str(), a,
                      landUse.GetClassifierDesc(cls)->text);
        else
            tour::say("class %d -> no such class", cls);
    }

    // Incremental ranges: a colour and an opacity at each end of each range.
    Incremental depth;
    depth.AddInflection(IncrementalDesc(0.0f, 200, 230, 255, 80, 10.0f, 0, 90, 200, 255, true, "shallow"));
    depth.AddInflection(IncrementalDesc(10.0f, 0, 90, 200, 255, 50.0f, 0, 0, 60, 255, true, "deep"));
    for (float d : {2.5f, 10.0f, 30.0f, 80.0f}) {
        unsigned char r = 0, g = 0, b = 0, a = 0;
        depth.GetRGBA(d, r, g, b, a, nullptr);
        tour::say("depth %5.1f -> %s alpha %d", double(d), Hex(r, g, b).c_str(), a);
    }

    // The gradient's legend, drawn through the recording device: a colour
    // bar with value labels under its caption.
    int width = 0, height = 0;
    relief.GetLegendaSize(width, height);
    CDC dc;
    relief.Draw(&dc);
    int lines = 0;
    std::string labels;
    for (const DcCall& call : dc.Calls()) {
        if (call.kind == DcCall::Kind::LineTo)
            ++lines;
        else if (call.kind == DcCall::Kind::TextOut)
            labels += (labels.empty() ? "" : " | ") + call.text;
    }
    tour::say("legend %d x %d pixels: %d lines, texts: %s", width, height, lines, labels.c_str());

    // The three styles go to a file and come back through their index entries.
    CMemFile records;
    const uint8_t header[4] = {'T', 'O', 'U', 'R'};
    records.Write(header, sizeof header);
    QVStyle* styles[] = {&relief, &landUse, &depth};
    for (QVStyle* s : styles)
        s->Save(&records);
    for (QVStyle* s : styles) {
        StyleIndex si(s);
        std::unique_ptr<QVStyle> back(QVStyle::CreateStyle(&records, &si));
        if (!back || !back->Compare(s))
            tour::fail("a colouring did not come back equal");
    }
    tour::say("stored %llu bytes of colouring records; each reloads equal",
              static_cast<unsigned long long>(records.GetLength()) - sizeof header);
}
