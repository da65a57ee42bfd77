/*
 * Fills a style list with repeats, writes each style as a record in a file plus an index entry in
 * memory, and rebuilds an equal list from the two. The entry tells which class to create and where
 * its record lies. Indexes returned by the first list are used again on the reloaded one, which
 * works because styles are stored and re-added in list order. A reloaded marker then draws itself
 * and a reloaded trench gives its area.
 */
#include "examples/tour/tour.h"
#include "platform/File.h"
#include "styles/QVBrush.h"
#include "styles/QVPen.h"
#include "styles/QVProfile.h"
#include "styles/QVStyleList.h"
#include "styles/QVSymbol.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

TOUR_STEP("30 styles", "a style list with duplicates, stored and reloaded")
{
    // Styles arrive from many objects; equal ones collapse into one entry.
    QVStyleList list;
    // Seven additions with one repeated pen and one repeated trench leave five entries; Add
    // answers a repeat with the index of the entry already there.
    const int red = list.Add(new QVPen(PS_SOLID, 2, RGB(255, 0, 0)));
    const int again = list.Add(new QVPen(PS_SOLID, 2, RGB(255, 0, 0)));
    list.Add(new QVBrush(1, 0, QVBrush::Hatched, HS_CROSS, TRANSPARENT, RGB(0, 128, 0), 0));
    const int markerIndex = list.Add(new QVSymbolB(5, 12, 1, 0, QVBrush::Solid, 0, OPAQUE, RGB(0, 0, 255), 0));
    list.Add(QVStyle::GetNextTunnel());
    const int trenchIndex = list.Add(new QVTrenchProfile);
    list.Add(new QVTrenchProfile);
    tour::say("added 7 styles, %d kept (the second red pen answered index %d, as the first did: %d)",
              list.GetCount(), again, red);
    list.IncReference(red);
    list.IncReference(red);

    // Records go to a file of the caller's, the 20-byte index entries to a
    // table of its own.
    const std::string path = (std::filesystem::temp_directory_path() / "strakon-tour-styles.dat").string();
    CMemFile table;
    {
        CFile records(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        for (int i = 0; i < list.GetCount(); ++i) {
            // The record is saved first because its index entry carries the size and offset it was
            // stored under.
            list.Get(i)->Save(&records);
            list.Get(i)->SaveIndex(&table);
        }
        tour::say("stored %llu bytes of records and %llu bytes of index entries",
                  static_cast<unsigned long long>(records.GetLength()),
                  static_cast<unsigned long long>(table.GetLength()));
    }

    // Reloading: each entry recreates a style of its class from the file.
    QVStyleList reloaded;
    {
        CFile records(path.c_str(), CFile::modeRead);
        table.SeekToBegin();
        for (int i = 0; i < list.GetCount(); ++i) {
            // Type is in bytes 0 to 3, reference count in 4 to 7, size in 8 to 11 and offset in 12
            // to 19, 20 in all. memcpy reads them without needing alignment, in the machine's own
            // byte order.
            uint8_t raw[StyleIndex::EntrySize];
            table.Read(raw, sizeof raw);
            StyleIndex si(nullptr);
            int32_t type = 0;
            std::memcpy(&type, raw, 4);
            si.type = QVStyle::StylesEnum(type);
            std::memcpy(&si.referenceCount, raw + 4, 4);
            std::memcpy(&si.size, raw + 8, 4);
            std::memcpy(&si.offset, raw + 12, 8);
            reloaded.Add(QVStyle::CreateStyle(&records, &si));
        }
    }
    std::filesystem::remove(path);
    for (int i = 0; i < list.GetCount(); ++i) {
        // The null test must come first, since Compare is called on the reloaded style.
        if (!reloaded.Get(i) || !reloaded.Get(i)->Compare(list.Get(i)))
            tour::fail("style " + std::to_string(i) + " did not come back equal");
    }
    tour::say("reloaded %d styles, each equal to its original; the red pen has %d references",
              reloaded.GetCount(), reloaded.Get(red)->getReferenceCount());

    // A marker draws itself as one polygon with what is selected.
    auto* marker = dynamic_cast<QVSymbolB*>(reloaded.Get(markerIndex));
    if (!marker)
        tour::fail("the marker did not come back as a marker");
    CDC dc;
    CPen pen;
    CBrush brush;
    // Select prepares the pen and brush; both must then be put into the device context before
    // Draw.
    marker->Select(&dc, &pen, &brush);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    const CPoint at(100, 100);
    marker->Draw(&dc, &at);
    // The context records its calls, so the polygon just drawn is the last one; at() throws if it
    // holds no points.
    const DcCall& drawn = dc.Calls().back();
    tour::say("marker shape %d drawn as a polygon of %d points, first (%d, %d)", marker->getLetter(),
              drawn.counts.at(0), drawn.points.at(0).x, drawn.points.at(0).y);
    auto* trench = dynamic_cast<QVTrenchProfile*>(reloaded.Get(trenchIndex));
    if (!trench)
        tour::fail("the trench did not come back as a trench");
    tour::say("the default trench has area %.4f", trench->Area());
}
