// Readers of node and arc records. The first byte picks the element (bit 0:
// an arc) and the key (bit 4); the rest is the record. It is loaded through
// the file form and, when the buffer holds what its count claims, through the
// memory form; neither throws for damage, both must agree, and what loads
// saves to the bytes it was read from. The loaded arc's vertices then build
// a net and a cover (ends found with control, split, bridged, merged) that
// keep their lists true and clone to lines and regions.
#include "fuzz/NetChecks.h"
#include "objects/QVObjectCollection.h"
#include "platform/File.h"
#include "topology/nets/Cover.h"

#include <cstdint>
#include <memory>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

using fuzz_checks::Check;

// The net's lists, and every polygon lists arcs of the cover.
void CheckLists(const Cover& cover)
{
    fuzz_checks::CheckLists(cover);
    for (int32_t p = 0; p < cover.GetPolygonsCount(); ++p)
        for (int32_t arc : cover.GetPolygon(p)->getArcs())
            Check(cover.GetArc(arc) != nullptr);
}

void Exercise(const Arc& loaded)
{
    Cover cover;
    const LocatorZArray& v = loaded.getVertices();
    // Consecutive vertices as arcs, their ends found with control, so that
    // repeated coordinates (NaN, signed zeros) share nodes or do not.
    for (int32_t i = 0; i + 1 < v.GetCount() && i < 64; ++i) {
        LocatorZArray pair;
        pair.Add(v[i]);
        pair.Add(v[i + 1]);
        cover.AddArc(pair, true);
        cover.AddNode(v[i].x, v[i].y, v[i].z, true);
    }
    std::vector<int32_t> all;
    for (int32_t a = 0; a < cover.GetArcsCount(); ++a)
        all.push_back(a);
    cover.AddPolygon(&all, true);
    if (cover.GetArcsCount() > 0)
        cover.InsertNode(0, loaded.GetCenterOfMass());
    const Locator q(0.5, -0.25);
    const LocatorZ qz(0.5, -0.25, 1.0);
    const Box2D box(-1, -1, 1, 1);
    Locator position;
    (void)cover.Distance(&q);
    (void)cover.DistanceToVertex(&q, &position);
    (void)cover.Containing(&qz, 0.5, QVSystem::NormalXZ);
    (void)cover.Intersect(&box);
    (void)cover.GetCenterOfMass();
    const QXBox all2(-1e308, -1e308, 1e308, 1e308, 0, 0);
    int32_t marks[2] = {};
    std::unique_ptr<QVObjectCollection>(cover.GetGeoCloneForMapView(&all2, marks, 2));
    for (int32_t n = cover.GetNodesCount() - 1; n >= 0; n -= 2)
        cover.DeleteNode(n);
    if (cover.GetArcsCount() > 1)
        cover.MergeArcs(0, 1);
    CheckLists(cover);
    cover.RecalcExtent();
    std::unique_ptr<QVObjectCollection>(cover.GetGeoCloneForMapView(&all2, nullptr, 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool isArc = (data[0] & 0x01) != 0;
    const int64_t key = (data[0] & 0x10) ? int64_t(0x3C5A96E1F00F7B24) : 0;
    std::vector<uint8_t> bytes(data + 1, data + size);

    // Damage is refused, never thrown: an exception here ends the run.
    if (!isArc) {
        fuzz_checks::CheckNodeRecord<Node>(bytes, key);
        return 0;
    }
    Arc fromFile;
    fuzz_checks::LoadCountedArc(bytes, key, fromFile);
    Exercise(fromFile);
    return 0;
}
