// TINModel: a compact triangulated network for computation. Points are one
// array of LocatorZ (the first junctionCount of them are junctions, the
// rest points not yet made junctions); edges and facets are parallel arrays
// of 32-bit indices sized from a point capacity (3n - 6 edges, 2n - 5
// facets, the most a planar triangulation of n points has). A caller fills
// it (points, then junctions, edges and facets, facets taking their corners
// from their first two sides as in a TIN) and asks it where a point lies,
// the height of a point above its facet, slopes and facet normals.
//
// Forms with a range test (AddJunction, AddEdge, AddFacet, the Get*
// answering pointers or -1, the geometry) refuse bad indices and a full
// model; the unchecked forms (the WithoutControl and WithoutLink adds, the
// *FromEdge / *ToEdge / *FromFacet / *ToFacet access) rely on the caller for
// valid indices and free room. Nothing throws: allocations that fail answer
// false or 0, or leave the arrays missing (IsMemoryReserved).
#pragma once

#include "foundation/Box.h"
#include "foundation/Locator.h"
#include "platform/WinTypes.h"
#include "topology/surfaces/TINElements.h"

#include <cstdint>
#include <memory>

namespace Quorvane::Telvix::Core::Strakon {

class TINModel {
public:
    // The smallest point capacity and the smallest growth step.
    static constexpr int32_t MinLocatorsStack = 1000;
    // Bytes of one index entry and of one point.
    static constexpr int32_t IndexSize = 4;
    static constexpr int32_t JunctionSize = 24;

    // With a point array of at least 3 points the model works on it in place
    // (it stays the caller's); otherwise the model has no points and a
    // capacity of locatorCount, at least 1000. A capacity whose edge count
    // would pass 32 bits leaves the arrays missing.
    TINModel(int32_t locatorCount, LocatorZ* locators);
    TINModel() : TINModel(0, nullptr) {}
    // Copies own every array, the points included: two models never share
    // storage. A copy that cannot get its memory is an empty model without
    // arrays.
    TINModel(const TINModel& other);
    TINModel& operator=(const TINModel& other);
    virtual ~TINModel();

    // All eleven index and status arrays exist.
    bool IsMemoryReserved() const;
    // Room for count more points after the junctions (at least 1000 more
    // when it grows), with the edge and facet arrays grown to match. Every
    // point held is kept, new index entries are -1 and new statuses 255.
    // False, the model as it was, when the sizes pass 32 bits or memory
    // cannot be had.
    bool ReserveMemory(int32_t count);
    // Copies count points after the junctions, replacing the points not yet
    // made junctions; answers the points held, 0 when there is no room or a
    // bad argument.
    int32_t AddLocators(const LocatorZ* locators, int32_t count);
    // Makes point index the next junction (a point further on is copied
    // into the next junction's place, dropping the point that was there) and
    // answers the new junction count; -1 unless junctionCount <= index <
    // GetGlobalPointCount().
    int32_t AddJunction(int32_t index);
    int32_t AddJunctionWithoutControl(int32_t index);
    // Writes the location as the next junction; -1 without a point array,
    // with a full one or for null.
    int32_t AddJunctionWithoutControl(const LocatorZ* locator);
    // A new edge answers the new edge count; with control, an edge joining
    // the two junctions in either direction answers its index. -1 unless both
    // are junctions and the edge arrays have room.
    int32_t AddEdge(int32_t firstJunction, int32_t lastJunction, bool control);
    int32_t AddEdgeWithoutControl(int32_t firstJunction, int32_t lastJunction);
    // A new facet claims each edge (its left facet moves to the right, the
    // new one becomes the left) and answers the new facet count; with
    // control, the first facet whose three sides are all among the given
    // edges answers its index. -1 unless all three are edges and the facet
    // arrays have room.
    int32_t AddFacet(int32_t edge1, int32_t edge2, int32_t edge3, bool control);
    int32_t AddFacetWithoutControl(int32_t edge1, int32_t edge2, int32_t edge3);
    int32_t AddFacetWithoutLink(int32_t junction1, int32_t junction2, int32_t junction3, int32_t edge1,
                                int32_t edge2, int32_t edge3);

    // ---- Views by value: a default element outside the range. An edge's
    // view carries status 0 (the status bytes are read through
    // GetEdgeStatus), a facet's parameter -1.
    Junction GetJunction(int32_t index) const;
    Edge GetEdge(int32_t index) const;
    Facet GetFacet(int32_t index) const;
    Junction GetFirstJunction(int32_t edge) const;
    Junction GetLastJunction(int32_t edge) const;

    // ---- Reads with a range test
    LocatorZ* GetJunctionLocation(int32_t index);
    LocatorZ* GetFirstJunctionLocation(int32_t edge);
    LocatorZ* GetLastJunctionLocation(int32_t edge);
    int32_t GetFirstJunctionIndex(int32_t edge) const;
    int32_t GetLastJunctionIndex(int32_t edge) const;
    int32_t GetOtherJunctionIndex(int32_t edge, int32_t junction) const;

    // ---- Unchecked access. In the facet forms index 0 and 1 select corner
    // or slot 0 and 1, any other value 2; the "other" forms answer the
    // second value when the first is the given one, otherwise the first.
    void GetJunctionLocation(int32_t index, LocatorZ& location) const { location = locators[index]; }
    void GetFacetJunctions(int32_t index, int32_t& j0, int32_t& j1, int32_t& j2) const;
    int32_t GetFirstJunctionFromEdge(int32_t edge) const { return ix.firstJunctions[edge]; }
    int32_t GetLastJunctionFromEdge(int32_t edge) const { return ix.lastJunctions[edge]; }
    int32_t GetOtherJunctionFromEdge(int32_t edge, int32_t junction) const
    {
        return ix.firstJunctions[edge] == junction ? ix.lastJunctions[edge] : ix.firstJunctions[edge];
    }
    int32_t GetLeftFacetFromEdge(int32_t edge) const { return ix.leftFacets[edge]; }
    int32_t GetRightFacetFromEdge(int32_t edge) const { return ix.rightFacets[edge]; }
    int32_t GetOtherFacetFromEdge(int32_t edge, int32_t facet) const
    {
        return ix.leftFacets[edge] == facet ? ix.rightFacets[edge] : ix.leftFacets[edge];
    }
    int32_t GetJunctionFromFacet(int32_t facet, int32_t index) const { return ix.facetJunctions[Slot(index)][facet]; }
    int32_t GetEdgeFromFacet(int32_t facet, int32_t index) const { return ix.facetEdges[Slot(index)][facet]; }
    void SetFirstJunctionToEdge(int32_t edge, int32_t junction) { ix.firstJunctions[edge] = junction; }
    void SetLastJunctionToEdge(int32_t edge, int32_t junction) { ix.lastJunctions[edge] = junction; }
    void SetLeftFacetToEdge(int32_t edge, int32_t facet) { ix.leftFacets[edge] = facet; }
    void SetRightFacetToEdge(int32_t edge, int32_t facet) { ix.rightFacets[edge] = facet; }
    void SetJunctionToFacet(int32_t facet, int32_t index, int32_t junction)
    {
        ix.facetJunctions[Slot(index)][facet] = junction;
    }
    void SetEdgeToFacet(int32_t facet, int32_t index, int32_t edge) { ix.facetEdges[Slot(index)][facet] = edge; }

    // ---- Raw arrays (the index and status arrays as bytes)
    LocatorZ* GetJunctions() { return locators; }
    BYTE* GetFirstJunctions() { return reinterpret_cast<BYTE*>(ix.firstJunctions.get()); }
    BYTE* GetLastJunctions() { return reinterpret_cast<BYTE*>(ix.lastJunctions.get()); }
    BYTE* GetLeftFacets() { return reinterpret_cast<BYTE*>(ix.leftFacets.get()); }
    BYTE* GetRightFacets() { return reinterpret_cast<BYTE*>(ix.rightFacets.get()); }
    BYTE* GetEdgeStatus() { return ix.edgeStatus.get(); }

    // ---- Counts and extent. The points held are the junctions and the
    // points not yet made junctions that the caller gave: never more than
    // were written, whatever room ReserveMemory made.
    int32_t GetGlobalPointCount() const { return globalPointCount; }
    int32_t GetJunctionsCount() const { return junctionCount; }
    int32_t GetEdgesCount() const { return edgeCount; }
    int32_t GetFacetsCount() const { return facetCount; }
    // The box of the junctions with their height range.
    const QXBox& getExtent() const { return extent; }
    double getExtentZMin() const { return extent.zMin; }
    void putExtentZMin(double z) { extent.zMin = z; }
    double getExtentZMax() const { return extent.zMax; }
    void putExtentZMax(double z) { extent.zMax = z; }

    // ---- Geometry, in plane coordinates unless heights are named. Corner
    // and junction indices are read from the facets as they are: the
    // checked forms keep them valid.
    // 1 when junctions f and s lie on the same side of the line b -> e, -1
    // on opposite sides, 0 when either lies on it. Unchecked indices.
    int32_t SameDirection(int32_t junctionBegin, int32_t junctionEnd, int32_t junctionFirst,
                          int32_t junctionSecond) const;
    // The edge of the facet's side whose line separates the point from the
    // facet (sides 2, 0, 1 tested in that order, against the facet's own
    // orientation); -1 when the point lies in the facet or on its border,
    // and for a facet outside the range or a null point.
    int32_t SeparatingEdge(const LocatorZ* locator, int32_t facet) const;
    // Walks from facet (clamped to the facets held) across separating edges
    // to the facet holding the point, answered and left in facet. -1 when
    // there are no facets, or the walk leaves the network across an edge
    // with no facet beyond (facet then holds the last facet visited). The
    // walk takes at most as many steps as there are facets: one that has not
    // arrived by then (it circles, as it can on a network that is not
    // Delaunay) scans the facets in order and answers the first holding the
    // point, -1 when none does (facet holding the last facet visited).
    int32_t GetFacetByLocation(const LocatorZ* locator, int32_t& facet) const;
    // The point's z minus the height of the facet's plane at its x, y. Not
    // a number (the failure value) for a facet outside the range, a null
    // point or corners on one line in the plane.
    double GetElevationOfFacet(const LocatorZ* locator, int32_t facet) const;
    // Locates the point and answers its elevation above the facet found;
    // false, elevation unchanged, when it lies outside or the facet's
    // elevation is not a number.
    bool GetElevationOfTIN(const LocatorZ* locator, int32_t& facet, double& elevation) const;
    // With m the smallest squared plane distance from the point to a corner
    // and s = e |e|: s / m when m > s and m > 0, else 1.0. Not a number for a
    // facet outside the range, a null point or an elevation that is not a
    // number; the two-argument form takes the elevation above the facet.
    double GetSlopeToFacet(const LocatorZ* locator, int32_t facet, double elevation) const;
    double GetSlopeToFacet(const LocatorZ* locator, int32_t facet) const;
    // The facet's normal (p1 - p0) x (p2 - p0), not normalised. False for a
    // facet outside the range, and with checkTriangle for a sliver: one
    // whose longest squared side passes 5 times twice its area.
    bool GetFacetNormal(int32_t facet, LocatorZ& normal, bool checkTriangle) const;
    bool GetFacetNormalWithoutChecking(int32_t facet, LocatorZ& normal) const
    {
        return GetFacetNormal(facet, normal, false);
    }
    // (nx^2 + ny^2) / nz^2 of the normal, the squared tangent of the facet's
    // inclination; -1.0 when there is no normal or it lies in the plane.
    double GetFacetSlope(int32_t facet, bool checkTriangle) const;
    double GetFacetSlopeWithoutChecking(int32_t facet) const { return GetFacetSlope(facet, false); }

private:
    // The edge and facet arrays, each group sized by its capacity.
    struct IndexArrays {
        std::unique_ptr<int32_t[]> firstJunctions, lastJunctions, leftFacets, rightFacets;
        std::unique_ptr<uint8_t[]> edgeStatus;
        std::unique_ptr<int32_t[]> facetJunctions[3];
        std::unique_ptr<int32_t[]> facetEdges[3];
        int32_t edgeCapacity = 0;
        int32_t facetCapacity = 0;

        // Arrays of edges and facets entries holding the first keptEdges and
        // keptFacets entries of from (when given), -1 and 255 beyond; no
        // arrays and capacities 0 when memory cannot be had.
        static IndexArrays Make(const IndexArrays* from, int64_t keptEdges, int64_t keptFacets, int64_t edges,
                                int64_t facets);
        bool Complete() const;
    };

    static int32_t Slot(int32_t index) { return index == 0 || index == 1 ? index : 2; }
    bool ValidFacet(int32_t facet) const { return facet >= 0 && facet < facetCount; }
    bool ValidEdge(int32_t edge) const { return edge >= 0 && edge < edgeCount; }
    // The side slot whose line separates the point from the facet, or -1.
    int32_t SeparatingSlot(const LocatorZ& point, int32_t facet) const;
    void Corners(int32_t facet, LocatorZ corners[3]) const;
    void GrowExtent(const LocatorZ& location) { extent.Expand(location); }
    void Swap(TINModel& other) noexcept;

    LocatorZ* locators = nullptr;
    std::unique_ptr<LocatorZ[]> ownLocators; // the point array when it is the model's
    int32_t pointRoom = 0;                   // the entries of the point array
    IndexArrays ix;
    int32_t globalPointCount = 0;
    int32_t capacity = 0;
    int32_t junctionCount = 0;
    int32_t edgeCount = 0;
    int32_t facetCount = 0;
    QXBox extent;
};

} // namespace Quorvane::Telvix::Core::Strakon
