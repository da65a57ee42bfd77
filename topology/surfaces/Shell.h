// Shell (type code 0x2000000): a triangulated surface in 3-D space, such as
// the closed skin of a body, held as a 3-D spatial object whose extent
// carries the heights. It is built and queried as a TIN is (the shared
// operations of TriangulatedSurface.h) with these differences: it has no
// boundary records and no operations without links; an edge takes at most
// two facets (AddFacet answers -1 for a third, counting an edge given twice
// as two, SetFacet refuses none); and a facet fills its sides and corners
// one edge at a time (Facet3D::AddEdge), so edges (a, b), (b, c), (c, a)
// give corners (a, b, c). Shells do not reproject. Like the TIN, it stores
// nothing itself.
#pragma once

#include "topology/surfaces/ShellElements.h"
#include "topology/surfaces/TriangulatedSurface.h"

namespace Quorvane::Telvix::Core::Strakon {

class Shell : public TriangulatedSurface<Shell, Object3D, Junction3D, Edge3D, Facet3D> {
public:
    Shell();
    Shell(const Shell& other) = default;
    Shell& operator=(const Shell& other) = default;
    ~Shell() override;

    // A new shell with everything copied.
    BaseObject* GetGeoClone() const override;
    // Releases this shell's elements, then takes the source's extent and
    // clones of its elements in order. Nothing for null, itself or another
    // type code.
    void CopySpatialData(const BaseObject* object) override;
    double GetPerimeter2D() const override { return 0.0; }

private:
    friend class TriangulatedSurface<Shell, Object3D, Junction3D, Edge3D, Facet3D>;

    void StartExtent(const LocatorZ& location) { extent.Init(location); }
    void GrowExtent(const LocatorZ& location) { extent.Expand(location); }
    void ResetExtent() { extent.Init(0.0, 0.0, 0.0); }
    QXBox FullExtent() const { return extent; }
    // None of the edges would take a third facet: none has a right facet
    // yet, and an edge given twice has no facet yet (all three are tested
    // before anything changes).
    bool AcceptsNewFacet(const int32_t edgeIndices[3]) const;
    // Each edge in turn through Facet3D::AddEdge with its two junctions.
    void FillFacet(Facet3D& facet, const int32_t edgeIndices[3]) const;
};

} // namespace Quorvane::Telvix::Core::Strakon
