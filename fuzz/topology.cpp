// Readers of node and arc records. The first byte picks the element (bit 0:
// an arc) and the key (bit 4); the rest is the record. It is loaded through
// the file form and, when the buffer holds what its count claims, through the
// memory form; neither throws for damage, both must agree, and what loads
// saves to the bytes it was read from. The loaded arc's vertices then build
// a net and a cover (ends found with control, split, bridged, merged) that
// keep their lists true and clone to lines and regions.
#include "objects/QVObjectCollection.h"
#include "platform/File.h"
#include "topology/nets/Cover.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

template <class E>
std::vector<uint8_t> Saved(E& element, int64_t key)
{
    CMemFile file;
    const uint32_t written = element.Save(&file, key, false);
    std::vector<uint8_t> out(size_t(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), UINT(out.size()));
    Check(written == out.size());
    return out;
}

bool SameBytes(const LocatorZ& a, const LocatorZ& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every arc's ends name nodes and every node lists exactly the arcs that end
// there; every polygon lists arcs of the cover.
void CheckLists(const Cover& cover)
{
    std::vector<int32_t> degree(size_t(cover.GetNodesCount()));
    for (int32_t a = 0; a < cover.GetArcsCount(); ++a) {
        const Arc* arc = cover.GetArc(a);
        Check(arc && cover.GetNode(arc->getFirstNodeIndex()) && cover.GetNode(arc->getLastNodeIndex()));
        ++degree[size_t(arc->getFirstNodeIndex())];
        ++degree[size_t(arc->getLastNodeIndex())];
    }
    for (int32_t n = 0; n < cover.GetNodesCount(); ++n)
        Check(cover.GetNode(n)->GetArcsCount() == degree[size_t(n)]);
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
        Node fromFile, fromMemory;
        fromFile.SetLocation(7, 7, 7);
        {
            std::vector<uint8_t> copy = bytes;
            CMemFile file(copy.data(), UINT(copy.size()));
            fromFile.Load(&file, key, false);
        }
        if (bytes.size() >= 24) {
            fromMemory.Load(bytes.data(), key, false);
            Check(SameBytes(fromMemory.getLocation(), fromFile.getLocation()));
            const std::vector<uint8_t> again = Saved(fromFile, key);
            Check(std::memcmp(again.data(), bytes.data(), 24) == 0);
        } else {
            Check(SameBytes(fromFile.getLocation(), LocatorZ(7, 7, 7)));
        }
        return 0;
    }

    Arc fromFile, fromMemory;
    {
        std::vector<uint8_t> copy = bytes;
        CMemFile file(copy.data(), UINT(copy.size()));
        fromFile.Load(&file, key, false);
    }
    // The memory form has no length: give it only what its count claims
    // (a record shorter than its count is read as zeros after its end).
    std::vector<uint8_t> padded = bytes;
    padded.resize(std::max<size_t>(padded.size(), 4));
    int32_t n = 0;
    std::memcpy(&n, padded.data(), 4);
    if (n < 0 || int64_t(n) * 24 > INT32_MAX || 4 + int64_t(n) * 24 <= int64_t(padded.size())) {
        fromMemory.Load(padded.data(), key, false);
        Check(fromMemory.GetVerticesCount() == fromFile.GetVerticesCount());
        Check(Saved(fromMemory, key) == Saved(fromFile, key));
    }
    if (fromFile.GetVerticesCount() > 0) {
        const std::vector<uint8_t> again = Saved(fromFile, key);
        Check(again.size() <= bytes.size() && std::memcmp(again.data(), bytes.data(), again.size()) == 0);
    }
    Exercise(fromFile);
    return 0;
}
