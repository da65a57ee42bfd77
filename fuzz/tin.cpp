// Readers of the TIN's and the shell's element records, and the surfaces
// built from what they read. The first byte holds the key flag (bit 0) and
// the junction count (bits 1-7); the rest is that many 24-byte junction
// records, then 17-byte edge records to the end, where a part record must
// be refused. Every record is read through the file form and, where the
// bytes hold it, the memory form, by both families: all must agree, none
// may throw, and each saves back to the bytes it was read from. The
// junctions and edges then build a TIN model, a TIN and a shell through
// their checked operations (facets over consecutive edges), which are
// queried everywhere: point location must end, and nothing may read outside
// the arrays.
#include "platform/File.h"
#include "topology/surfaces/Shell.h"
#include "topology/surfaces/TIN.h"
#include "topology/surfaces/TINModel.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <class Element>
std::vector<uint8_t> Saved(const Element& element, int64_t key)
{
    CMemFile file;
    const uint32_t n = element.Save(&file, key);
    std::vector<uint8_t> out(size_t(file.GetLength()));
    Check(n == out.size());
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), UINT(out.size()));
    return out;
}

bool SameBytes(const LocatorZ& a, const LocatorZ& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <class E>
bool SameEdge(const E& a, const E& b)
{
    return a.getFirstJunctionIndex() == b.getFirstJunctionIndex() &&
           a.getLastJunctionIndex() == b.getLastJunctionIndex() && a.getLeftFacetIndex() == b.getLeftFacetIndex() &&
           a.getRightFacetIndex() == b.getRightFacetIndex() && a.getStatus() == b.getStatus();
}

// A junction record read by both families in both forms.
LocatorZ ReadJunction(CFile& tinFile, CFile& shellFile, const uint8_t* at, size_t left, int64_t key, bool& whole)
{
    Junction fromFile, fromMemory;
    Junction3D shellFromFile;
    fromFile.SetLocation(-1, -2, -3);
    shellFromFile.SetLocation(-1, -2, -3);
    fromFile.Load(&tinFile, key);
    shellFromFile.Load(&shellFile, key);
    Check(SameBytes(fromFile.getLocation(), shellFromFile.getLocation()));
    whole = left >= Junction::ThisSize;
    if (!whole) {
        Check(SameBytes(fromFile.getLocation(), LocatorZ(-1, -2, -3)));
        return fromFile.getLocation();
    }
    fromMemory.Load(at, key);
    Check(SameBytes(fromFile.getLocation(), fromMemory.getLocation()));
    Check(Saved(fromFile, key) == std::vector<uint8_t>(at, at + Junction::ThisSize));
    return fromFile.getLocation();
}

Edge ReadEdge(CFile& tinFile, CFile& shellFile, const uint8_t* at, size_t left, int64_t key, bool& whole)
{
    Edge fromFile, fromMemory;
    Edge3D shellFromFile;
    fromFile.Load(&tinFile, key);
    shellFromFile.Load(&shellFile, key);
    Check(fromFile.getFirstJunctionIndex() == shellFromFile.getFirstJunctionIndex() &&
          fromFile.getStatus() == shellFromFile.getStatus());
    whole = left >= Edge::ThisSize;
    if (!whole) {
        Check(SameEdge(fromFile, Edge()));
        return fromFile;
    }
    fromMemory.Load(at, key);
    Check(SameEdge(fromFile, fromMemory));
    Check(Saved(fromFile, key) == std::vector<uint8_t>(at, at + Edge::ThisSize));
    return fromFile;
}

void QueryModel(const TINModel& model, const std::vector<LocatorZ>& probes)
{
    int32_t facet = 0;
    for (const LocatorZ& p : probes) {
        const int32_t found = model.GetFacetByLocation(&p, facet);
        Check(found == -1 || (found >= 0 && found < model.GetFacetsCount() && found == facet));
        double elevation = 0;
        (void)model.GetElevationOfTIN(&p, facet, elevation);
        for (int32_t f = -1; f <= model.GetFacetsCount(); ++f) {
            (void)model.SeparatingEdge(&p, f);
            (void)model.GetElevationOfFacet(&p, f);
            (void)model.GetSlopeToFacet(&p, f);
        }
    }
    for (int32_t f = -1; f <= model.GetFacetsCount(); ++f) {
        LocatorZ normal;
        (void)model.GetFacetNormal(f, normal, true);
        (void)model.GetFacetSlope(f, f % 2 == 0);
        (void)model.GetFacet(f);
    }
    TINModel copy(model);
    Check(copy.GetFacetsCount() == model.GetFacetsCount());
}

template <class Surface>
void QuerySurface(Surface& surface, const std::vector<LocatorZ>& probes)
{
    for (int32_t f = -1; f <= surface.GetFacetsCount(); ++f)
        for (int32_t slot = -1; slot <= 3; ++slot)
            (void)surface.GetOtherFacetIndex(f, slot);
    for (const LocatorZ& p : probes) {
        Locator at;
        (void)surface.DistanceToVertex(&p, &at);
        (void)surface.Containing(&p, 1.0, QVSystem::NormalYZ);
    }
    for (int32_t e = -1; e <= surface.GetEdgesCount(); ++e) {
        (void)surface.GetFirstJunctionLocation(e);
        (void)surface.GetOtherJunctionIndex(e, 0);
        (void)surface.ConnectedJunctions(e, e + 1);
    }
    (void)surface.GetCenterOfMass();
    surface.RecalcExtent();
    std::unique_ptr<BaseObject> clone(surface.GetGeoClone());
    Check(static_cast<Surface*>(clone.get())->GetFacetsCount() == surface.GetFacetsCount());
}

template <class Surface, class E>
void Build(Surface& surface, const std::vector<LocatorZ>& points, const std::vector<E>& edges, bool control)
{
    for (const LocatorZ& p : points)
        surface.AddJunction(p, control);
    for (const E& e : edges)
        surface.AddEdge(e.getFirstJunctionIndex(), e.getLastJunctionIndex(), control);
    for (size_t i = 0; i + 2 < edges.size(); ++i)
        surface.AddFacet(int32_t(i), int32_t(i + 1), int32_t(i + 2), control);
    if (!edges.empty())
        surface.SetFacet(0, edges[0].getLeftFacetIndex(), edges[0].getRightFacetIndex(), 0);
    if (!points.empty())
        surface.InsertJunction(int32_t(edges.size() / 2), points[0]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int64_t key = (data[0] & 1) ? int64_t(0x3C5A96E1F00F7B24) : 0;
    const size_t junctionCount = data[0] >> 1;
    const uint8_t* records = data + 1;
    const size_t length = size - 1;

    std::vector<uint8_t> tinCopy(records, records + length), shellCopy = tinCopy;
    CMemFile tinFile(tinCopy.data(), UINT(tinCopy.size()));
    CMemFile shellFile(shellCopy.data(), UINT(shellCopy.size()));

    // Damage is refused, never thrown: an exception here ends the run.
    std::vector<LocatorZ> points;
    size_t at = 0;
    for (size_t i = 0; i < junctionCount; ++i) {
        bool whole = false;
        const LocatorZ p = ReadJunction(tinFile, shellFile, records + at, length - at, key, whole);
        if (!whole)
            break;
        points.push_back(p);
        at += Junction::ThisSize;
    }
    std::vector<Edge> edges;
    std::vector<Edge3D> shellEdges;
    for (;;) {
        bool whole = false;
        const Edge e = ReadEdge(tinFile, shellFile, records + at, length - at, key, whole);
        if (!whole)
            break;
        edges.push_back(e);
        Edge3D e3;
        e3.putFirstJunctionIndex(e.getFirstJunctionIndex());
        e3.putLastJunctionIndex(e.getLastJunctionIndex());
        shellEdges.push_back(e3);
        at += Edge::ThisSize;
    }
    Check(tinFile.GetPosition() == at && shellFile.GetPosition() == at);

    // The surfaces, through their checked operations.
    const bool control = (edges.size() % 2) == 1;
    std::vector<LocatorZ> probes = points;
    TINModel model;
    if (model.AddLocators(points.data(), int32_t(points.size())) == int32_t(points.size())) {
        for (size_t i = 0; i < points.size(); ++i)
            Check(model.AddJunction(int32_t(i)) == int32_t(i) + 1);
        for (const Edge& e : edges)
            model.AddEdge(e.getFirstJunctionIndex(), e.getLastJunctionIndex(), control);
        for (int32_t i = 0; i + 2 < model.GetEdgesCount(); ++i)
            model.AddFacet(i, i + 1, i + 2, control);
        for (int32_t f = 0; f < model.GetFacetsCount(); ++f) {
            LocatorZ centre;
            for (int32_t c = 0; c < 3; ++c) {
                const LocatorZ& corner = *model.GetJunctionLocation(model.GetJunctionFromFacet(f, c));
                centre.x += corner.x / 3, centre.y += corner.y / 3, centre.z += corner.z / 3;
            }
            probes.push_back(centre);
        }
        QueryModel(model, probes);
    }
    TIN tin;
    Build(tin, points, edges, control);
    QuerySurface(tin, probes);
    Shell shell;
    Build(shell, points, shellEdges, control);
    QuerySurface(shell, probes);
    return 0;
}
