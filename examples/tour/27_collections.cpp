#include "examples/tour/tour.h"
#include "objects/DisplayInfo.h"
#include "objects/Point.h"
#include "objects/PolyLine.h"
#include "objects/QVObjectCollection.h"
#include "projections/GeoCoorSys.h"
#include "styles/QVPen.h"

#include <memory>

using namespace Quorvane::Telvix::Core::Strakon;

TOUR_STEP("27 collections", "a collection of wells and a road, clipped, merged, searched and described")
{
    // Wells on a 10 x 10 grid of 1 km and one road across it; the objects
    // refer to their pens by index.
    QVObjectCollection survey;
    const int wellPen = survey.AddStyle(new QVPen(0, 1, RGB(0, 0, 200)));
    const int roadPen = survey.AddStyle(new QVPen(0, 3, RGB(120, 60, 0)));
    for (int i = 0; i < 100; ++i) {
        auto* well = new PointZ(1000.0 * (i % 10), 1000.0 * (i / 10), 150.0 + i);
        well->putObjectID(uint64_t(i));
        well->putStyleIndex(wellPen);
        survey.AddObject(well);
    }
    auto* road = new PolyLine();
    road->AddLocator(-500, 4200);
    road->AddLocator(9500, 5100);
    road->putObjectID(1000);
    road->putStyleIndex(roadPen);
    survey.AddObject(road);
    survey.AddFieldDescription(FieldDescription(QVSystem::TypeDouble, "depth", 8));
    GeoCoorSys wgs84;
    wgs84.putGeoCoorSysName("WGS 84");
    survey.putCoorSys(&wgs84);
    QXBox extent;
    survey.GetExtent(&extent);
    tour::say("survey: %d objects, %d styles; extent (%g, %g) - (%g, %g)", survey.GetCount(),
              survey.GetStyleCount(), extent.left, extent.bottom, extent.right, extent.top);

    // The north-east quarter as a collection of its own, with copies of the
    // styles, the schema and the coordinate system.
    const QXBox quarter(4500, 4500, 9500, 9500, 0, 0);
    std::unique_ptr<QVObjectCollection> clip(survey.GetGeoClone(&quarter));
    if (!clip || clip->GetCount() != 26 || clip->getCoorSys() == survey.getCoorSys())
        tour::fail("the clipped collection is not what the window holds");
    tour::say("north-east quarter: %d objects (25 wells and the road), schema of %d field, system \"%s\"",
              clip->GetCount(), clip->GetFieldCount(), clip->getCoorSys()->getGeoCoorSysName().GetString());

    // Merging into a collection that already has the road pen: the merged
    // objects point at the pen found there.
    QVObjectCollection map;
    map.AddStyle(new QVPen(0, 3, RGB(120, 60, 0)));
    clip->AddGeoClone(&map);
    tour::say("merged into a map with the road pen first: %d styles, the road's style index is %d",
              map.GetStyleCount(), map.GetObject(map.GetCount() - 1)->getStyleIndex());

    // Wells within 1.5 km of a point, through the square-bin index.
    survey.RebuildPointIndex(1000);
    std::vector<QXPointIndex*>* near = survey.SearchNeighbourPointsIndex(4200, 3950, 1500, 0, 1, false);
    if (!near || near->size() != 7)
        tour::fail("the neighbour search found the wrong wells");
    tour::say("wells within 1500 m of (4200, 3950): %zu, the first %llu at %.1f m", near->size(),
              static_cast<unsigned long long>((*near)[0]->id.objectID), (*near)[0]->distance);
    QVObjectCollection::ClearSearch(&near);
    std::vector<QXPointIndex*>* three = survey.SearchNeighbourPointsIndex(4200, 3950, 0, 3, 0, false);
    tour::say("the three nearest wells: %llu, %llu, %llu",
              static_cast<unsigned long long>((*three)[0]->id.objectID),
              static_cast<unsigned long long>((*three)[1]->id.objectID),
              static_cast<unsigned long long>((*three)[2]->id.objectID));
    QVObjectCollection::ClearSearch(&three);

    // A display descriptor of one well, its values as the runtime writes them.
    InfoObject info;
    info.id = 34;
    info.FillDouble("depth", 1234.5, 0, 0, false);
    info.FillFloat("yield", 0.1f, 1, 0, false);
    info.FillDouble("flow", 1.5e-7, 2, 0, false);
    info.FillNoData("owner", 3, 0, false);
    for (INT_PTR i = 0; i < info.fields->GetSize(); ++i)
        tour::say("  %-6s %s", (*info.fields)[i]->name, (*info.fields)[i]->value);
    for (INT_PTR i = 0; i < info.fields->GetSize(); ++i)
        InfoField::Release(info.fields->ElementAt(i));
}
