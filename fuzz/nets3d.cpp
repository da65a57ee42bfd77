// Readers of the 3-D net and graph element records. The first byte picks the
// element (bits 0-1: 0 a 3-D node, 1 a 3-D arc, 2 or 3 a graph arc) and the
// key (bit 4); for a graph arc the second byte is the number of vertices its
// caller sized it to. The rest is the record, loaded through the file form and, when the
// buffer holds what the record claims, through the memory form; neither
// throws for damage, both must agree, and what loads saves to the bytes it
// was read from. The loaded vertices then build a 3-D net (ends found with
// control, dangling ends grown, split, bridged, merged) that keeps its lists
// true, and a graph whose nearest-node answers must equal a plain scan's.
#include "foundation/QVMath.h"
#include "fuzz/NetChecks.h"
#include "objects/QVObjectCollection.h"
#include "platform/File.h"
#include "topology/nets/Graph3D.h"
#include "topology/nets/Net3D.h"

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

using fuzz_checks::Check;
using fuzz_checks::CheckLists;
using fuzz_checks::SameBytes;
using fuzz_checks::Saved;

bool SameVertices(const ObjectArc3D& a, const ObjectArc3D& b)
{
    if (a.GetVerticesCount() != b.GetVerticesCount())
        return false;
    for (int32_t i = 0; i < a.GetVerticesCount(); ++i)
        if (!SameBytes(*a.GetVertex(i), *b.GetVertex(i)))
            return false;
    return true;
}

void ExerciseNet(const LocatorZArray& v)
{
    Net3D net;
    for (int32_t i = 0; i + 1 < v.GetCount() && i < 64; ++i) {
        LocatorZArray pair;
        pair.Add(v[i]);
        pair.Add(v[i + 1]);
        net.AddArc(pair, true);
        net.AddNode(v[i].x, v[i].y, v[i].z, true);
    }
    if (net.GetNodesCount() == 0)
        return;
    net.InsertExtraNode(0, v[0]);
    net.InsertExtraNode(net.GetNodesCount() - 1, net.GetCenterOfMass());
    if (net.GetArcsCount() > 0)
        net.InsertNode(0, net.GetCenterOfMass());
    net.SetArcShapes(QVSystem::Shape(2), 1.5f);
    const Locator q(0.5, -0.25);
    const LocatorZ qz(0.5, -0.25, 1.0);
    const Box2D box(-1, -1, 1, 1);
    Locator position;
    (void)net.Distance(&q);
    (void)net.DistanceToVertex(&q, &position);
    (void)net.Containing(&qz, 0.5, QVSystem::NormalYZ);
    (void)net.Intersect(&box);
    const QXBox all(-1e308, -1e308, 1e308, 1e308, 0, 0);
    int32_t marks[2] = {};
    std::unique_ptr<QVObjectCollection>(net.GetGeoCloneForMapView(&all, marks, 2));
    for (int32_t n = net.GetNodesCount() - 1; n >= 0; n -= 2)
        net.DeleteNode(n);
    if (net.GetArcsCount() > 1)
        net.MergeArcs(0, 1);
    CheckLists(net);
    net.RecalcExtent();
    Net3D copy(net);
    CheckLists(copy);
}

void ExerciseGraph(const LocatorZArray& v)
{
    Graph3D graph;
    for (int32_t i = 0; i + 1 < v.GetCount() && i < 64; ++i)
        graph.AddArc(v[i], v[i + 1], true);
    if (graph.GetArcsCount() > 0)
        graph.InsertNode(0, v[0]);
    CheckLists(graph);
    // Every vertex, and a few fixed points, as queries under several limits.
    const Locator fixed[] = {Locator(0, 0), Locator(1e300, -1e300), Locator(0.5, 0.5)};
    std::vector<Locator> queries(std::begin(fixed), std::end(fixed));
    for (int32_t i = 0; i < v.GetCount() && i < 16; ++i)
        queries.emplace_back(v[i].x, v[i].y);
    for (const Locator& p : queries) {
        for (double distance : {0.0, 1.0, 1e-300, 1e300}) {
            const double limit = distance > 0.0 ? distance * distance : DBL_MAX;
            double best = limit;
            int32_t scan = -1;
            for (int32_t n = 0; n < graph.GetNodesCount(); ++n) {
                const double d = QVMath::Distance2DSqr(*graph.GetNodeLocation(n), p);
                if (d < best)
                    best = d, scan = n;
            }
            double real = -1.0;
            Check(graph.NearestNode(&p, distance, real) == scan);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int kind = data[0] & 0x03;
    const int64_t key = (data[0] & 0x10) ? int64_t(0x3C5A96E1F00F7B24) : 0;

    // Damage is refused, never thrown: an exception here ends the run.
    if (kind == 0) {
        fuzz_checks::CheckNodeRecord<Node3D>(std::vector<uint8_t>(data + 1, data + size), key);
        return 0;
    }
    if (kind == 1) {
        Arc3D fromFile;
        fuzz_checks::LoadCountedArc(std::vector<uint8_t>(data + 1, data + size), key, fromFile);
        ExerciseNet(fromFile.getVertices());
        ExerciseGraph(fromFile.getVertices());
        return 0;
    }

    // A graph arc, sized by its caller before the load.
    if (size < 2)
        return 0;
    const int32_t n = data[1];
    std::vector<uint8_t> bytes(data + 2, data + size);
    GArc3D fromFile, fromMemory;
    fromFile.VertexResize(n);
    fromMemory.VertexResize(n);
    const GArc3D before = fromFile;
    {
        std::vector<uint8_t> copy = bytes;
        CMemFile file(copy.data(), UINT(copy.size()));
        fromFile.Load(&file, key, false);
        // All of the run or nothing: a short record takes no byte either.
        Check(file.GetPosition() == (bytes.size() >= size_t(n) * 24 ? size_t(n) * 24 : 0));
    }
    if (bytes.size() >= size_t(n) * 24) {
        std::vector<uint8_t> memory = bytes;
        memory.resize(std::max<size_t>(memory.size(), 1)); // a buffer, also for no vertices
        fromMemory.Load(memory.data(), key, false);
        Check(SameVertices(fromMemory, fromFile));
        const std::vector<uint8_t> again = Saved(fromFile, key);
        Check(again.size() == size_t(n) * 24);
        Check(again.empty() || std::memcmp(again.data(), bytes.data(), again.size()) == 0);
    } else {
        Check(SameVertices(fromFile, before));
    }
    ExerciseGraph(fromFile.getVertices());
    return 0;
}
