/*
 * Measures a region with a hole, thins a line and finds its convex hull, then writes both features
 * to one file and compares the reloaded copies. No record positions are kept, so loading must
 * repeat the order, key and form used for saving. The region's area must match exactly; the line
 * is stored compactly, so only its vertex count is tested and its largest y error is printed.
 */
#include "examples/tour/tour.h"
#include "objects/MultiPoint.h"
#include "objects/Region.h"
#include "platform/File.h"
#include "topology/ConvexHullMaker.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;

TOUR_STEP("25 features", "a region with a hole measured, a line thinned, both saved and reloaded")
{
    // A 10 x 10 field with a 2 x 2 pond, the pond drawn the other way round.
    Region field;
    for (const Locator& v : {Locator(0, 0), Locator(10, 0), Locator(10, 10), Locator(0, 10)})
        field.AddLocator(0, v.x, v.y);
    for (const Locator& v : {Locator(2, 2), Locator(2, 4), Locator(4, 4), Locator(4, 2)})
        field.AddLocator(1, v.x, v.y);
    // With the pond taken out, the area is 100 - 4 = 96 and the centre lies at (500 - 12) / 96 =
    // 5.0833 on both axes.
    const LocatorZ centre = field.GetCenterOfMass();
    tour::say("region of %d rings, %d vertices: area %g, perimeter %g, centre of mass (%.4f, %.4f)",
              field.GetCountParts(), field.GetCount(), field.GetArea(), field.GetPerimeter(), centre.x, centre.y);
    // (3, 5) lies 1 above the pond's top edge, which starts at vertex 1 of ring 1; (13, 14) is 3
    // and 4 away from the corner (10, 10), so at distance 5.
    const Locator shore(3, 5), far(13, 14);
    tour::say("(1, 1) inside: %s, (3, 3) in the pond: %s, (10, 5) on the edge: %s; distance of (13, 14): %g",
              field.Containing(1.0, 1.0) ? "yes" : "no", field.Containing(3.0, 3.0) ? "yes" : "no",
              field.Containing(10.0, 5.0) ? "yes" : "no", field.Distance(&far));
    double real = 0;
    int32_t ring = -1, index = -1;
    field.Nearest(&shore, 0.0, real, ring, index);
    tour::say("nearest element to (3, 5): ring %d, edge from in-ring vertex %d, at %g", ring, index, real);

    // A wiggly track along a sine, thinned to within 0.05.
    Line track;
    for (int i = 0; i <= 200; ++i)
        track.AddLocator(i * 0.05, std::sin(i * 0.05));
    // Count and length are taken first because Screening thins the line in place.
    const int32_t before = track.GetCount();
    const double length = track.GetLength();
    track.Screening(0.05);
    tour::say("line of %d vertices (length %.4f) thinned to %d vertices (length %.4f)", before, length,
              track.GetCount(), track.GetLength());

    ConvexHullMaker maker;
    std::unique_ptr<Line> hull(maker.CreateConvexBound(&track));
    // The closed hull repeats its first vertex at the end, so one is subtracted.
    tour::say("convex hull of the thinned line: %d vertices, closed", hull ? hull->GetCount() - 1 : 0);

    // Both records in one file, scrambled with a key; the caller keeps the
    // extents and gives them back.
    const int64_t key = QVSystem::MakeRandomKey();
    const std::string path = (std::filesystem::temp_directory_path() / "strakon-tour-features.bin").string();
    uint32_t regionBytes = 0, lineBytes = 0;
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        regionBytes = field.Save(&file, key, false);
        lineBytes = track.Save(&file, key, true); // compact: float offsets from the extent's corner
    }
    Region fieldBack;
    Line trackBack;
    {
        CFile file(path.c_str(), CFile::modeRead);
        fieldBack.Load(&file, key, false);
        // Must come before Load: compact offsets can't be turned into coordinates without the
        // corner they were measured from.
        trackBack.putExtent(track.getExtent());
        trackBack.Load(&file, key, true);
    }
    std::filesystem::remove(path);
    // The region was given no extent before loading, so it is worked out from the loaded vertices.
    fieldBack.RecalcExtent();
    if (fieldBack.GetArea() != field.GetArea() || trackBack.GetCount() != track.GetCount())
        tour::fail("the reloaded features differ");
    double worst = 0;
    for (int32_t i = 0; i < track.GetCount(); ++i)
        worst = std::fmax(worst, std::fabs(trackBack.GetLocator(i)->y - track.GetLocator(i)->y));
    tour::say("saved %u + %u bytes, reloaded: area %g, %d line vertices, largest compact-form error %.2g",
              regionBytes, lineBytes, fieldBack.GetArea(), trackBack.GetCount(), worst);
}
