// What the TIN and the shell share: a spatial object holding owned
// junctions, edges and triangular facets by index, built element by element
// through the Add* operations (with the control flag that finds an equal
// element instead of adding a copy), queried by index and measured through
// its junctions. TIN.h and Shell.h are the classes callers use; they give
// the extent, how a facet takes its corners and whether an edge takes a
// further facet.
//
// Indices are 32-bit, -1 for none. Entries left null by the Resize
// operations read as absent elements until the caller fills them.
//
// The control searches answer the first match in index order, as a scan
// would, through hashed indices of the junction locations, the edges' end
// pairs and the facets' first sides, built when a search first needs one and
// kept up by the edits here. Handing out a writable element, location or
// element vector drops the index of its kind (the caller may change what it
// files), as does appending an element object the caller still holds.
#pragma once

#include "objects/ObjectBases.h"
#include "topology/nets/ElementIndex.h"

#include <cfloat>
#include <cstdint>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

template <class Derived, class Base, class J, class E, class F>
class TriangulatedSurface : public Base {
public:
    ~TriangulatedSurface() override;

    // ---- Fixed answers and the measures through the junctions
    // Every element deleted, the extent a point at the origin.
    void ClearSpatial() override;
    // The elements are stored one by one by the caller: the container's own
    // Load does nothing and its Save answers 0.
    void Load(const void*, int64_t, bool) override {}
    void Load(CFile*, int64_t, bool) override {}
    uint32_t Save(void*, int64_t, bool) override { return 0; }
    uint32_t Save(CFile*, int64_t, bool) override { return 0; }
    // Nothing without junctions; otherwise the box of every junction.
    void RecalcExtent() override;
    double GetArea() const override { return 0.0; }
    double GetPerimeter() const override { return 0.0; }
    // The mean of the junction locations; (0, 0, 0) without junctions.
    LocatorZ GetCenterOfMass() const override;
    double Distance(const Locator*) const override { return -1.0; }
    // The nearest junction in the plane (the first on ties), its x and y
    // into position; -1.0 without junctions.
    double DistanceToVertex(const Locator* locator, Locator* position) const override;
    double DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const override { return DBL_MAX; }
    // The point, taken onto the plane of normal, lies in the extent taken the
    // same way (its edges included); distance plays no part.
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Intersect(const Box2D*) const override { return false; }

    // ---- Counts and access (null or -1 outside the range)
    int32_t GetJunctionsCount() const { return int32_t(junctions.size()); }
    int32_t GetEdgesCount() const { return int32_t(edges.size()); }
    int32_t GetFacetsCount() const { return int32_t(facets.size()); }
    J* GetJunction(int32_t index)
    {
        junctionIndex.Drop();
        return At(junctions, index);
    }
    const J* GetJunction(int32_t index) const { return At(junctions, index); }
    E* GetEdge(int32_t index)
    {
        edgeIndex.Drop();
        return At(edges, index);
    }
    const E* GetEdge(int32_t index) const { return At(edges, index); }
    F* GetFacet(int32_t index)
    {
        facetIndex.Drop();
        return At(facets, index);
    }
    const F* GetFacet(int32_t index) const { return At(facets, index); }
    LocatorZ* GetJunctionLocation(int32_t index);
    std::vector<J*>* GetJunctions()
    {
        junctionIndex.Drop();
        return &junctions;
    }
    std::vector<E*>* GetEdges()
    {
        edgeIndex.Drop();
        return &edges;
    }
    std::vector<F*>* GetFacets()
    {
        facetIndex.Drop();
        return &facets;
    }
    // New entries are null, for the caller to fill; entries cut off are
    // released. A negative size changes nothing.
    void JunctionResize(int32_t size);
    void EdgeResize(int32_t size);
    void FacetResize(int32_t size);
    void JunctionReserve(int32_t size) { Reserve(junctions, size); }
    void EdgeReserve(int32_t size) { Reserve(edges, size); }
    void FacetReserve(int32_t size) { Reserve(facets, size); }

    // ---- Edge ends (null or -1 for an edge outside the range)
    J* GetFirstJunction(int32_t edge);
    J* GetLastJunction(int32_t edge);
    LocatorZ* GetFirstJunctionLocation(int32_t edge);
    LocatorZ* GetLastJunctionLocation(int32_t edge);
    int32_t GetFirstJunctionIndex(int32_t edge) const;
    int32_t GetLastJunctionIndex(int32_t edge) const;
    int32_t GetOtherJunctionIndex(int32_t edge, int32_t junction) const;
    // The facet across side slot edgeIndex (0-2) of facet: the edge's right
    // facet when its left one is facet, else its left one. -1 for a facet or
    // slot outside the range, an empty slot or a slot naming no edge.
    int32_t GetOtherFacetIndex(int32_t facet, int32_t edgeIndex) const;
    // An edge joins the two junctions, in either direction.
    bool ConnectedJunctions(int32_t first, int32_t last) const;
    // The renumbering after a caller removed an edge or a junction, applied
    // to every junction's edge list or every edge's ends.
    void DecEdgeInJunctions(int32_t edge);
    void DecJunctionInEdges(int32_t junction);

    // ---- Building
    // Junctions: with control, an equal junction already present answers
    // its index instead (the coordinate form compares the three numbers,
    // the other forms the 24 location bytes). A junction added grows the
    // extent, or starts it when there was none. The array form answers the
    // last index, -1 for an empty array; the element form takes ownership
    // only when it appends.
    int32_t AddJunction(const LocatorZArray& locators, bool control);
    int32_t AddJunction(double x, double y, double z, bool control);
    int32_t AddJunction(const LocatorZ* locator, bool control);
    int32_t AddJunction(const LocatorZ& locator, bool control);
    int32_t AddJunction(J* junction, bool control);
    // Splits edge at a new junction m (added without control): the edge now
    // ends at m, a new edge runs from m to its old end, m's list is [edge,
    // new edge] and the old end lists the new edge in the split one's place.
    // Answers m, -1 for an edge outside the range. Facets are not changed.
    int32_t InsertJunction(int32_t edge, double x, double y, double z);
    int32_t InsertJunction(int32_t edge, const LocatorZ* locator);
    int32_t InsertJunction(int32_t edge, const LocatorZ& locator);
    // Moves a junction; the extent grows by the new place and never shrinks
    // here. Nothing for an index outside the range.
    void ChangeJunctionLocation(int32_t junction, double x, double y, double z);
    void ChangeJunctionLocation(int32_t junction, const LocatorZ* locator);
    void ChangeJunctionLocation(int32_t junction, const LocatorZ& locator);
    // Edges, answering the edge's index. From two locations: with control
    // the first junction equal to each end is used (one pass), a missing end
    // becomes a new junction (start first). From two junction indices (-1
    // when one is outside the range): with control an edge joining the two
    // in either direction answers its index. Both link the new edge into the
    // lists of its ends. The element form appends the edge as it is (and
    // owns it) unless control finds one with the same ends; -1 for null.
    int32_t AddEdge(const LocatorZ* fLocator, const LocatorZ* lLocator, bool control);
    int32_t AddEdge(const LocatorZ& fLocator, const LocatorZ& lLocator, bool control);
    int32_t AddEdge(int32_t firstJunction, int32_t lastJunction, bool control);
    int32_t AddEdge(E* edge, bool control);
    // Facets from three edge indices: -1 when one is outside the range; with
    // control the first facet whose three sides are all among the given
    // edges answers its index. The new facet f claims each edge (its left
    // facet moves to the right, f becomes the left one) unless the class
    // refuses it. The element form appends the facet as it is (and owns it)
    // unless control finds one whose sides are all among its sides; -1 for
    // null.
    int32_t AddFacet(const int32_t* edgeIndices, bool control);
    int32_t AddFacet(int32_t edge1, int32_t edge2, int32_t edge3, bool control);
    int32_t AddFacet(F* facet, bool control);
    // Redefines a facet over three edges: cleared, then each edge whose left
    // facet is not this one gets it as its left facet (the left one moving
    // to the right, replacing what was there). Nothing when the facet or an
    // edge is outside the range.
    void SetFacet(int32_t facet, const int32_t* edgeIndices);
    void SetFacet(int32_t facet, int32_t edge1, int32_t edge2, int32_t edge3);

protected:
    explicit TriangulatedSurface(QVSystem::ObjectsEnum type) : Base(type) {}
    TriangulatedSurface(const TriangulatedSurface& other);
    TriangulatedSurface& operator=(const TriangulatedSurface& other);

    // Releases every element and empties the vectors.
    void ReleaseElements();
    // Appends an edge or a facet as it is (the forms without links), filing
    // it when its index is built; its index.
    int32_t AppendEdge(E* edge);
    int32_t AppendFacet(F* facet);
    // The junction locations changed behind the searches' back.
    void JunctionsMoved() { junctionIndex.Drop(); }
    // Releases this object's elements and clones the source's in order
    // (null entries stay null).
    void CloneElementsOf(const TriangulatedSurface& source);
    // The source of CopySpatialData: a container of the same class, not
    // this one; null otherwise.
    const Derived* SpatialSource(const BaseObject* object) const
    {
        if (!object || object == this || object->getType() != this->getType())
            return nullptr;
        return dynamic_cast<const Derived*>(object);
    }

    std::vector<J*> junctions;
    std::vector<E*> edges;
    std::vector<F*> facets;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }

    template <class T>
    static T* At(const std::vector<T*>& items, int32_t index)
    {
        return index >= 0 && size_t(index) < items.size() ? items[size_t(index)] : nullptr;
    }
    template <class T>
    static void Resize(std::vector<T*>& items, int32_t size);
    template <class T>
    static void Reserve(std::vector<T*>& items, int32_t size)
    {
        if (size > 0)
            items.reserve(size_t(size));
    }

    // Appends an owned junction, growing the extent (starting it for the
    // first junction); answers its index.
    int32_t AppendJunction(J* junction);
    // The first junction whose location has the same 24 bytes (or the same
    // three numbers), -1 when none.
    int32_t FindJunction(const LocatorZ& location, bool sameBytes);
    // The first edge joining the two junctions in either direction.
    int32_t FindEdge(int32_t first, int32_t last);
    // The first facet whose three sides are all among the three given.
    int32_t FindFacet(const int32_t sides[3]);
    // A new edge between two junctions present, listed by both; its index.
    int32_t LinkNewEdge(int32_t first, int32_t last);
    bool EdgesPresent(const int32_t edgeIndices[3]) const;

    // Junction positions by location, edge positions by their end pair,
    // facet positions by the edge in their side slot 0 (every facet the
    // search finds holds one of the given edges there).
    ElementIndex junctionIndex;
    ElementIndex edgeIndex;
    ElementIndex facetIndex;
};

} // namespace Quorvane::Telvix::Core::Strakon
