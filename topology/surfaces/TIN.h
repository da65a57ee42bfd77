// TIN (type code 0x1000000): a triangulated irregular network held as a 2-D
// spatial object. Callers build it element by element (junctions, edges
// between them, facets over three edges), keep its boundary records
// (TINBound) themselves, and query it by index; the shared operations are
// those of TriangulatedSurface.h. The library does not triangulate, and the
// TIN stores nothing itself: a caller saves its junctions and edges one by
// one (TINElements.h) and keeps the junction lists and facets as it likes.
//
// A facet built from edges takes its corners from its first two sides:
// corner 2 is the junction they share, corner 1 the other end of the first
// and corner 0 the other end of the second; edges (a, b), (b, c), (c, a)
// give corners (c, a, b). A facet that claims an edge becomes its left facet
// and the previous left one moves to the right; nothing is refused, so a
// third facet on an edge replaces the right one.
#pragma once

#include "topology/surfaces/TINElements.h"
#include "topology/surfaces/TriangulatedSurface.h"

namespace Quorvane::Telvix::Core::Strakon {

class TIN : public TriangulatedSurface<TIN, Object2D, Junction, Edge, Facet> {
public:
    TIN();
    TIN(const TIN& other) = default;
    TIN& operator=(const TIN& other) = default;
    ~TIN() override;

    // A new TIN with everything copied.
    BaseObject* GetGeoClone() const override;
    // Releases this TIN's elements, then takes the source's extent, height
    // range, clones of its elements in order and its bounds. Nothing for
    // null, itself or another type code.
    void CopySpatialData(const BaseObject* object) override;
    // Every element and bound deleted, the extent the point (0, 0), the
    // height range 0.0.
    void ClearSpatial() override;
    // Converts every junction or none (2 for an empty TIN): on success the
    // extent becomes the box of the junctions, the height range staying; at
    // the first other status nothing has changed and that status is
    // answered.
    int Reproject(ReprojectionPoints* reprojectionForward) override;
    bool PartObjectByLastMeridian(std::vector<BaseObject*>*) const override { return false; }

    // The height range, 0.0 after construction.
    double getExtentZMin() const { return extentZMin; }
    void putExtentZMin(double z) { extentZMin = z; }
    double getExtentZMax() const { return extentZMax; }
    void putExtentZMax(double z) { extentZMax = z; }
    // Both heights z; a z below the range's low end replaces it, otherwise
    // one above its high end replaces that.
    void InitZExtent(double z);
    void ExpandZExtent(double z);

    // Boundary records, filled by the caller.
    int32_t GetBoundsCount() const { return int32_t(bounds.size()); }
    TINBound* GetBound(int index);
    std::vector<TINBound>* GetBounds() { return &bounds; }
    void BoundResize(int32_t size);
    void BoundReserve(int32_t size);
    int32_t AddBound(const TINBound& bound);

    // A new edge with these ends, appended unchecked and listed by neither
    // junction (for callers that restore the lists themselves); its index.
    int32_t AddEdgeWithoutLink(int32_t firstJunction, int32_t lastJunction);
    // A facet with these corners and sides, appended unchecked without
    // touching the edges; its index.
    int32_t AddFacetWithoutLink(int32_t junction1, int32_t junction2, int32_t junction3, int32_t edge1,
                                int32_t edge2, int32_t edge3);

private:
    friend class TriangulatedSurface<TIN, Object2D, Junction, Edge, Facet>;

    void StartExtent(const LocatorZ& location);
    void GrowExtent(const LocatorZ& location);
    void ResetExtent();
    QXBox FullExtent() const;
    bool AcceptsNewFacet(const int32_t[3]) const { return true; }
    // Side slot i holds edge i; the corners come from the first two sides.
    void FillFacet(Facet& facet, const int32_t edgeIndices[3]) const;

    std::vector<TINBound> bounds;
    double extentZMin = 0.0;
    double extentZMax = 0.0;
};

} // namespace Quorvane::Telvix::Core::Strakon
