/*
 * Takes a region, a cover and a grid through one pair of opposite converters, there (degrees to
 * UTM) and back. The region and the cover are changed in place, so what is needed from before must
 * be copied first, while the grid yields a new one and its source stays for comparison. The region
 * makes the round trip, the cover is checked by cutting its fields out again, and the grid by
 * sampling its source at the middle cell. A last converter shows a region being refused.
 */
#include "examples/tour/tour.h"
#include "foundation/QVMath.h"
#include "objects/QVObjectCollection.h"
#include "objects/Region.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjBaseAPI.h"
#include "projections/PrjCoorSys.h"
#include "projections/ReprojectionPoints.h"
#include "topology/grids/RegularNet.h"
#include "topology/nets/Cover.h"

#include <memory>

using namespace Quorvane::Telvix::Core::Strakon;

TOUR_STEP("64 reproject", "a region, a cover and a grid reprojected from WGS 84 degrees to a UTM zone of NAD 1927")
{
    // The Research Triangle in North Carolina, in WGS 84 degrees.
    Region triangle;
    for (const Locator& v : {Locator(-78.94, 35.99), Locator(-78.64, 35.78), Locator(-79.06, 35.91)})
        triangle.AddLocator(0, v.x, v.y);
    tour::say("region of %d vertices, extent %.2f..%.2f E, %.2f..%.2f N", triangle.GetCount(),
              triangle.getExtent().left, triangle.getExtent().right, triangle.getExtent().bottom,
              triangle.getExtent().top);

    // Projected system 134 is NAD27 / UTM zone 17N: the converter shifts the
    // datum on the way (abridged Molodensky: no NTv2 grid is shipped).
    GeoCoorSys wgs84, nad27;
    PrjCoorSys utm;
    PrjBaseAPI::LoadGeoCoorSys(&wgs84, 118);
    PrjBaseAPI::LoadPrjCoorSys(&nad27, &utm, 134);
    // A null projected system stands for a side that is in plain degrees, here the WGS 84 one.
    if (ReprojectionPoints::Compatibility(&wgs84, nullptr, &nad27, &utm) != ReprojectionPoints::PrjForProject)
        tour::fail("the systems cannot be reprojected");
    ReprojectionPoints there(&wgs84, nullptr, &nad27, &utm, ReprojectionPoints::DatumShift);
    // The same two systems with the sides exchanged. The region's return and the grid both need
    // this direction.
    ReprojectionPoints back(&nad27, &utm, &wgs84, nullptr, ReprojectionPoints::DatumShift);
    // A copy, not a pointer: Reproject rewrites the region's own vertices, and the drift below
    // needs the starting degrees.
    const Locator first = *triangle.GetLocatorMP(0);

    if (triangle.Reproject(&there) != ConversionSuccess)
        tour::fail("the region did not reproject");
    tour::say("in %s: first vertex E %.2f m, N %.2f m; area %.3f km2", utm.getProjectionName().GetString(),
              triangle.GetLocatorMP(0)->x, triangle.GetLocatorMP(0)->y, triangle.GetArea() / 1e6);

    if (triangle.Reproject(&back) != ConversionSuccess)
        tour::fail("the region did not come back");
    // The distance is in degrees, and 111e3 is roughly the metres in one degree. A drift of 1e-8
    // degrees gives 0.00111 m, printed as 1.1 mm.
    const double drift = QVMath::Distance2D(first, *triangle.GetLocatorMP(0)) * 111e3;
    tour::say("back in WGS 84: first vertex (%.7f, %.7f), %.1f mm from where it started", triangle.GetLocatorMP(0)->x,
              triangle.GetLocatorMP(0)->y, drift * 1e3);

    // A cover of two fields, 0.01 degrees square, sharing an arc: its nodes
    // and vertices convert together, and its polygons follow their arcs.
    Cover fields;
    auto arc = [&fields](std::initializer_list<LocatorZ> points) {
        LocatorZArray list;
        for (const LocatorZ& p : points)
            list.Add(p);
        return fields.AddArc(list, true);
    };
    // The three arcs repeat the same two end points exactly, (-78.90, 35.90) and (-78.90, 35.91),
    // so they meet there. This one runs from south to north.
    const int32_t shared = arc({LocatorZ(-78.90, 35.90, 0), LocatorZ(-78.90, 35.91, 0)});
    const int32_t west = arc({LocatorZ(-78.90, 35.91, 0), LocatorZ(-78.91, 35.91, 0), LocatorZ(-78.91, 35.90, 0),
                              LocatorZ(-78.90, 35.90, 0)});
    // Like the shared arc, this one runs from the south end to the north end, so the eastern ring
    // closes only when one of the two is followed backwards. The western arc runs north to south
    // and closes its ring as it stands.
    const int32_t east = arc({LocatorZ(-78.90, 35.90, 0), LocatorZ(-78.89, 35.90, 0), LocatorZ(-78.89, 35.91, 0),
                              LocatorZ(-78.90, 35.91, 0)});
    fields.AddPolygon({shared, west});
    fields.AddPolygon({shared, east});
    if (fields.Reproject(&there) != ConversionSuccess)
        tour::fail("the cover did not reproject");
    // Taken after Reproject, so the window is in UTM metres like the cover. The box takes its
    // sides in the order left, bottom, right, top.
    const QXBox window(fields.getExtent().left, fields.getExtent().bottom, fields.getExtent().right,
                       fields.getExtent().top, 0, 0);
    std::unique_ptr<QVObjectCollection> view(fields.GetGeoCloneForMapView(&window, nullptr, 0));
    if (!view || view->GetCount() != 2)
        tour::fail("the reprojected cover lost its fields");
    // The areas are in square metres before the division. A field of 0.01 degrees measures about
    // 1.11 by 0.90 km here, so each should come to about 1 km2.
    tour::say("cover of %d nodes and %d arcs in UTM: fields of %.4f and %.4f km2", fields.GetNodesCount(),
              fields.GetArcsCount(), static_cast<const Region*>(view->GetObject(0))->GetArea() / 1e6,
              static_cast<const Region*>(view->GetObject(1))->GetArea() / 1e6);

    // A grid of heights over the Triangle, 60 x 80 cells of 0.005 degrees,
    // resampled onto square cells of 250 m in UTM: each new cell takes the
    // bilinear sample where its centre maps back to, and the lattice is
    // clipped to what the grid covers.
    RegularNet heights(QVSystem::AttributeFloat);
    heights.SetSize(60, 80);
    heights.putCellSizeColumn(0.005);
    heights.putCellSizeRow(0.005);
    // The lattice starts at the centre of its first cell, half a cell (0.0025) inside the edge,
    // while the extent runs along the outer edges: 80 * 0.005 = 0.4 degrees wide and 60 * 0.005 =
    // 0.3 high.
    heights.putBeginColumn(-79.2 + 0.0025);
    heights.putBeginRow(35.7 + 0.0025);
    heights.putExtent(QXBox(-79.2, 35.7, -78.8, 36.0, 0.0, 0.0));
    // Row 0 is the northern one, hence 59 - r: the heights form a plane rising to the east and
    // north, from 80 in the south-west cell to 80 + 39.5 + 47.2 = 166.7 in the north-east one.
    for (uint64_t r = 0; r < 60; ++r)
        for (uint64_t c = 0; c < 80; ++c)
            heights.Set(float(80.0 + 0.5 * double(c) + 0.8 * double(59 - r)), r, c);
    std::unique_ptr<RegularNet> projected(
        heights.ReprojectClone(nullptr, 0.0, 0.0, 1e6, 1e7, 250.0, &there, &back, false));
    if (!projected)
        tour::fail("the grid did not reproject");
    const uint64_t row = projected->getRowNo() / 2, column = projected->getColumnNo() / 2;
    // Rows count down from the north but the begin row is the southern one, so the row is turned
    // round: with 100 rows, row 50 lies 99 - 50 = 49 cells above the start.
    Locator centre(projected->getBeginColumn() + double(column) * 250.0,
                   projected->getBeginRow() + double(projected->getRowNo() - 1 - row) * 250.0);
    float resampled = 0.0f, original = 0.0f;
    projected->GetAttribute(&resampled, row, column);
    // Convert overwrites centre, turning UTM metres into the degrees in which the source is
    // sampled next.
    if (back.Convert(centre) != ConversionSuccess)
        tour::fail("the grid's centre did not come back");
    heights.GetAttribute(&original, centre.x, centre.y);
    tour::say("grid of %llu x %llu cells into %llu x %llu cells of 250 m, E %.0f..%.0f m, N %.0f..%.0f m; the middle "
              "cell holds %.2f m, the source's height at (%.4f, %.4f)",
              (unsigned long long)heights.getColumnNo(), (unsigned long long)heights.getRowNo(),
              (unsigned long long)projected->getColumnNo(), (unsigned long long)projected->getRowNo(),
              projected->getExtent().left, projected->getExtent().right, projected->getExtent().bottom,
              projected->getExtent().top, double(resampled), centre.x, centre.y);
    // Compared without a tolerance: the same centre taken back by the same converter should give
    // the very same sample.
    if (resampled != original)
        tour::fail("the grid's cell is not the source's sample");

    // A region holding the antipode of an azimuthal target's centre has no
    // image there: refused, and left as it was.
    PrjCoorSys azimuthal;
    azimuthal.putProjectionName("Lambert azimuthal equal-area on the Triangle");
    azimuthal.putProjectionType(14);
    azimuthal.putUnit(1.0);
    for (double p : {-78.9, 35.9, 0.0, 0.0})
        azimuthal.AddParameter(p);
    // Both sides use the same geographic system, so the refusal comes from the projection and not
    // from a datum change.
    ReprojectionPoints facing(&wgs84, nullptr, &wgs84, &azimuthal, ReprojectionPoints::DatumShift);
    Region antipodes;
    // The first two parameters put the centre at (-78.9, 35.9), so its antipode is (180 - 78.9,
    // -35.9) = (101.1, -35.9), inside this ring of 100..103 by -40..-33.
    for (const Locator& v : {Locator(100, -40), Locator(103, -40), Locator(103, -33), Locator(100, -33)})
        antipodes.AddLocator(0, v.x, v.y);
    const int refused = antipodes.Reproject(&facing);
    tour::say("a region round the antipode (%.1f, %.1f) into the azimuthal projection: %d (refused), first vertex "
              "still (%.0f, %.0f)",
              facing.getFirstSpecialPoint().x, facing.getFirstSpecialPoint().y, refused, antipodes.GetLocatorMP(0)->x,
              antipodes.GetLocatorMP(0)->y);
    if (refused != ConversionRefused)
        tour::fail("the region across the antipode was not refused");
}
