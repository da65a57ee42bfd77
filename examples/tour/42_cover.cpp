#include "examples/tour/tour.h"
#include "objects/QVObjectCollection.h"
#include "objects/Region.h"
#include "platform/File.h"
#include "topology/nets/Cover.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// The areas of a cover's polygons, through its map view of regions.
std::vector<double> Areas(const Cover& cover)
{
    const QXBox all(-1e9, -1e9, 1e9, 1e9, 0, 0);
    std::unique_ptr<QVObjectCollection> view(cover.GetGeoCloneForMapView(&all, nullptr, 0));
    std::vector<double> areas;
    for (int i = 0; view && i < view->GetCount(); ++i)
        areas.push_back(static_cast<const Region*>(view->GetObject(i))->GetArea());
    return areas;
}

// Arcs from vertex lists, their end nodes shared through control.
int32_t AddLine(Cover& cover, std::initializer_list<LocatorZ> points)
{
    LocatorZArray list;
    for (const LocatorZ& p : points)
        list.Add(p);
    return cover.AddArc(list, true);
}

} // namespace

TOUR_STEP("42 cover", "two fields and a pond as a cover, edited, rendered as regions, stored and rebuilt")
{
    // Two fields side by side (200 x 100 m each) sharing a hedge; the west
    // field holds a pond whose shore bends through two vertices.
    Cover cover;
    const int32_t south = AddLine(cover, {LocatorZ(0, 0, 10), LocatorZ(200, 0, 12)});
    const int32_t hedge = AddLine(cover, {LocatorZ(200, 0, 12), LocatorZ(200, 100, 15)});
    const int32_t north = AddLine(cover, {LocatorZ(200, 100, 15), LocatorZ(0, 100, 11)});
    const int32_t west = AddLine(cover, {LocatorZ(0, 100, 11), LocatorZ(0, 0, 10)});
    const int32_t eastSouth = AddLine(cover, {LocatorZ(200, 0, 12), LocatorZ(400, 0, 9), LocatorZ(400, 100, 9)});
    const int32_t eastNorth = AddLine(cover, {LocatorZ(400, 100, 9), LocatorZ(200, 100, 15)});
    // The shore starts and ends at one node: a loop.
    cover.AddNode(LocatorZ(50, 30, 8), false);
    const int32_t shore = AddLine(cover, {LocatorZ(50, 30, 8), LocatorZ(90, 20, 8), LocatorZ(110, 60, 8),
                                      LocatorZ(60, 70, 8), LocatorZ(50, 30, 8)});
    const int32_t pond = cover.AddPolygon({shore});
    const int32_t westField = cover.AddPolygon({south, hedge, north, west, shore});
    const int32_t eastField = cover.AddPolygon({eastSouth, eastNorth, hedge});
    tour::say("cover: %d nodes, %d arcs, %d polygons; the hedge has polygon %d on its left and %d on its right",
              cover.GetNodesCount(), cover.GetArcsCount(), cover.GetPolygonsCount(),
              cover.GetArc(hedge)->getLeftPolygonIndex(), cover.GetArc(hedge)->getRightPolygonIndex());
    if (cover.AddPolygon({hedge}) != -1)
        tour::fail("a third polygon claimed the hedge");

    std::vector<double> areas = Areas(cover);
    tour::say("regions: pond %.1f m2, west field %.1f m2 (the pond left out), east field %.1f m2", areas[size_t(pond)],
              areas[size_t(westField)], areas[size_t(eastField)]);
    if (areas[size_t(westField)] != 20000.0 - areas[size_t(pond)] || areas[size_t(eastField)] != 20000.0)
        tour::fail("the regions do not hold the fields' areas");

    // A gate in the hedge: the hedge splits at a new node and the fields'
    // arc lists take the new piece; deleting the gate bridges it again.
    const int32_t gate = cover.InsertNode(hedge, 200.0, 40.0, 13.0);
    tour::say("gate node %d splits the hedge: west field now bounded by %d arcs", gate,
              cover.GetPolygon(westField)->GetArcsCount());
    cover.DeleteNode(gate);
    areas = Areas(cover);
    tour::say("gate removed: %d arcs, west field %.1f m2 again", cover.GetArcsCount(), areas[size_t(westField)]);

    // The cover stores nothing itself: its caller stores the elements one by
    // one, keeping the topology (node pairs, polygon lists) in a form of its
    // own, here a header of counts followed by the records.
    const int64_t key = QVSystem::MakeRandomKey();
    const std::string path = (std::filesystem::temp_directory_path() / "strakon-tour-cover.bin").string();
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        const int32_t header[3] = {cover.GetNodesCount(), cover.GetArcsCount(), cover.GetPolygonsCount()};
        file.Write(header, sizeof header);
        for (int32_t n = 0; n < cover.GetNodesCount(); ++n)
            cover.GetNode(n)->Save(&file, key, false);
        for (int32_t a = 0; a < cover.GetArcsCount(); ++a) {
            const int32_t ends[2] = {cover.GetFirstNodeIndex(a), cover.GetLastNodeIndex(a)};
            file.Write(ends, sizeof ends);
            cover.GetArc(a)->Save(&file, key, false);
        }
        for (int32_t p = 0; p < cover.GetPolygonsCount(); ++p) {
            const std::vector<int32_t>& list = cover.GetPolygon(p)->getArcs();
            const int32_t count = int32_t(list.size());
            file.Write(&count, sizeof count);
            file.Write(list.data(), UINT(list.size() * sizeof(int32_t)));
        }
        file.Close();
    }
    Cover rebuilt;
    {
        CFile file(path.c_str(), CFile::modeRead);
        int32_t header[3] = {};
        file.Read(header, sizeof header);
        for (int32_t n = 0; n < header[0]; ++n) {
            Node node;
            node.Load(&file, key, false);
            rebuilt.AddNode(node.getLocation(), false);
        }
        for (int32_t a = 0; a < header[1]; ++a) {
            int32_t ends[2] = {};
            file.Read(ends, sizeof ends);
            const int32_t arc = rebuilt.AddArc(ends[0], ends[1], false);
            Arc vertices;
            vertices.Load(&file, key, false);
            for (const LocatorZ& v : vertices.getVertices())
                rebuilt.AddVertex(arc, v);
        }
        for (int32_t p = 0; p < header[2]; ++p) {
            int32_t count = 0;
            file.Read(&count, sizeof count);
            std::vector<int32_t> list(static_cast<size_t>(count));
            file.Read(list.data(), UINT(list.size() * sizeof(int32_t)));
            rebuilt.AddPolygon(&list, false);
        }
    }
    std::filesystem::remove(path);
    if (Areas(rebuilt) != areas)
        tour::fail("the rebuilt cover renders other areas");
    tour::say("stored and rebuilt: %d nodes, %d arcs, %d polygons, the same areas", rebuilt.GetNodesCount(),
              rebuilt.GetArcsCount(), rebuilt.GetPolygonsCount());
}
