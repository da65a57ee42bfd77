/*
 * Keeps a triangulated surface as three vectors of owned heap elements that refer to one another
 * by position: facets name edges, edges name their end junctions and the facets on either side,
 * and junctions list their edges. Adding an element appends it and, when the hashed index of its
 * kind is built, files it there; a search with the control flag builds a missing index first. An
 * edit in place must take the element out of its index before changing what it is filed under,
 * then file it again. Self() reaches the derived class for the extent and for the rules on facets.
 */
#include "topology/surfaces/TriangulatedSurface.h"

#include "foundation/QVMath.h"
#include "topology/nets/NetEditing.h"
#include "topology/surfaces/Shell.h"
#include "topology/surfaces/TIN.h"

#include <cmath>

namespace Quorvane::Telvix::Core::Strakon {

#define SURFACE_TEMPLATE template <class Derived, class Base, class J, class E, class F>
#define SURFACE TriangulatedSurface<Derived, Base, J, E, F>

// Only the elements are released here, without ClearSpatial: that one calls into Derived through
// Self(), and the Derived part is already destroyed when this destructor runs.
SURFACE_TEMPLATE
SURFACE::~TriangulatedSurface() { ReleaseElements(); }

SURFACE_TEMPLATE
SURFACE::TriangulatedSurface(const TriangulatedSurface& other) : Base(other) { CloneElementsOf(other); }

SURFACE_TEMPLATE
SURFACE& SURFACE::operator=(const TriangulatedSurface& other)
{
    // Cloning starts by releasing this object's elements, so on self-assignment the source would
    // be gone before it was copied.
    if (this != &other) {
        Base::operator=(other);
        CloneElementsOf(other);
    }
    return *this;
}

// Deletes what the vectors own and drops all three indices, whose positions would otherwise point
// at deleted elements. The extent is left alone; a caller that wants it reset does so itself, as
// ClearSpatial does.
SURFACE_TEMPLATE
void SURFACE::ReleaseElements()
{
    for (J* junction : junctions)
        delete junction;
    for (E* edge : edges)
        delete edge;
    for (F* facet : facets)
        delete facet;
    junctions.clear();
    edges.clear();
    facets.clear();
    junctionIndex.Drop();
    edgeIndex.Drop();
    facetIndex.Drop();
}

namespace {

template <class T>
void CloneInto(std::vector<T*>& to, const std::vector<T*>& from)
{
    to.reserve(from.size());
    // Null entries are copied as null rather than skipped, because elements refer to one another
    // by position: leaving out slot 2 would shift every later junction and make the edges name the
    // wrong ends. The cast relies on GetGeoClone answering an object of the item's own class.
    for (const T* item : from)
        to.push_back(item ? static_cast<T*>(item->GetGeoClone()) : nullptr);
}

} // namespace

SURFACE_TEMPLATE
void SURFACE::CloneElementsOf(const TriangulatedSurface& source)
{
    // This also drops the indices, so the clones can be pushed without filing; the next search
    // fills the index it needs.
    ReleaseElements();
    CloneInto(junctions, source.junctions);
    CloneInto(edges, source.edges);
    CloneInto(facets, source.facets);
}

SURFACE_TEMPLATE
template <class T>
void SURFACE::Resize(std::vector<T*>& items, int32_t size)
{
    if (size < 0)
        return;
    // Shrinking from 5 entries to 3 deletes entries 3 and 4 before resize discards their pointers.
    // Growing from 3 to 5 skips this loop and adds two nulls.
    for (size_t i = size_t(size); i < items.size(); ++i)
        delete items[i];
    items.resize(size_t(size), nullptr);
}

SURFACE_TEMPLATE
void SURFACE::JunctionResize(int32_t size)
{
    // The index may hold positions about to be cut off, and the searches dereference the positions
    // it gives without a null check, so it has to go before the elements do.
    junctionIndex.Drop();
    Resize(junctions, size);
}

SURFACE_TEMPLATE
void SURFACE::EdgeResize(int32_t size)
{
    edgeIndex.Drop();
    Resize(edges, size);
}

SURFACE_TEMPLATE
void SURFACE::FacetResize(int32_t size)
{
    facetIndex.Drop();
    Resize(facets, size);
}

// ---- Fixed answers and measures

SURFACE_TEMPLATE
void SURFACE::ClearSpatial()
{
    ReleaseElements();
    Self().ResetExtent();
}

SURFACE_TEMPLATE
void SURFACE::RecalcExtent()
{
    // The first junction present starts the extent, which need not be slot 0, since slots can be
    // null. With none present the extent stays as it was.
    bool started = false;
    for (const J* junction : junctions) {
        if (!junction)
            continue;
        if (started)
            Self().GrowExtent(junction->getLocation());
        else
            Self().StartExtent(junction->getLocation());
        started = true;
    }
}

SURFACE_TEMPLATE
LocatorZ SURFACE::GetCenterOfMass() const
{
    double x = 0.0, y = 0.0, z = 0.0;
    // Counts the junctions present, not the slots: with x values 2 and 6 and one null slot between
    // them the mean is 8 / 2 = 4.
    int64_t count = 0;
    for (const J* junction : junctions) {
        if (!junction)
            continue;
        const LocatorZ& p = junction->getLocation();
        x += p.x, y += p.y, z += p.z;
        ++count;
    }
    if (count == 0)
        return LocatorZ();
    return LocatorZ(x / double(count), y / double(count), z / double(count));
}

SURFACE_TEMPLATE
double SURFACE::DistanceToVertex(const Locator* locator, Locator* position) const
{
    if (!locator)
        return -1.0;
    const J* nearest = nullptr;
    double best = 0.0;
    for (const J* junction : junctions) {
        if (!junction)
            continue;
        // Squared distances order the junctions just as distances do, so one square root at the
        // end is enough. Height is ignored. The strict comparison keeps the first on ties: from
        // (0, 0), junctions at (3, 4) and then (0, 5) both give 25, the first stays and the answer
        // is 5. The position argument is written only when a junction was found.
        const double d = QVMath::Distance2DSqr(junction->getLocation(), *locator);
        if (!nearest || d < best) {
            nearest = junction;
            best = d;
        }
    }
    if (!nearest)
        return -1.0;
    if (position)
        *position = Locator(nearest->getLocation().x, nearest->getLocation().y);
    return std::sqrt(best);
}

// A test against the box of the extent, not against the facets: a point inside the box but outside
// every triangle still counts as contained.
SURFACE_TEMPLATE
bool SURFACE::Containing(const LocatorZ* locator, double, QVSystem::Normal normal) const
{
    if (!locator)
        return false;
    Locator point;
    QVMath::ConvertLocator(*locator, normal, point);
    Box2D box;
    QVMath::ConvertBox(Self().FullExtent(), normal, box);
    return box.PtIn2DBox(point.x, point.y);
}

// ---- Access

SURFACE_TEMPLATE
LocatorZ* SURFACE::GetJunctionLocation(int32_t index)
{
    // The non-const GetJunction drops the junction index, which is needed here because the caller
    // can move the junction through the returned pointer.
    J* junction = GetJunction(index);
    return junction ? &junction->getLocation() : nullptr;
}

SURFACE_TEMPLATE
J* SURFACE::GetFirstJunction(int32_t edge)
{
    // Read through At rather than GetEdge: the edge itself is not handed out, so the edge index
    // can stay. The junction is handed out, and GetJunction drops its index.
    const E* e = At(edges, edge);
    return e ? GetJunction(e->getFirstJunctionIndex()) : nullptr;
}

SURFACE_TEMPLATE
J* SURFACE::GetLastJunction(int32_t edge)
{
    const E* e = At(edges, edge);
    return e ? GetJunction(e->getLastJunctionIndex()) : nullptr;
}

SURFACE_TEMPLATE
LocatorZ* SURFACE::GetFirstJunctionLocation(int32_t edge)
{
    J* junction = GetFirstJunction(edge);
    return junction ? &junction->getLocation() : nullptr;
}

SURFACE_TEMPLATE
LocatorZ* SURFACE::GetLastJunctionLocation(int32_t edge)
{
    J* junction = GetLastJunction(edge);
    return junction ? &junction->getLocation() : nullptr;
}

SURFACE_TEMPLATE
int32_t SURFACE::GetFirstJunctionIndex(int32_t edge) const
{
    const E* e = GetEdge(edge);
    return e ? e->getFirstJunctionIndex() : -1;
}

SURFACE_TEMPLATE
int32_t SURFACE::GetLastJunctionIndex(int32_t edge) const
{
    const E* e = GetEdge(edge);
    return e ? e->getLastJunctionIndex() : -1;
}

SURFACE_TEMPLATE
int32_t SURFACE::GetOtherJunctionIndex(int32_t edge, int32_t junction) const
{
    const E* e = GetEdge(edge);
    return e ? e->GetOtherJunctionIndex(junction) : -1;
}

// The slot's edge index comes from the facet, which the caller may have
// filled with anything: one that names no edge reads as an empty slot.
SURFACE_TEMPLATE
int32_t SURFACE::GetOtherFacetIndex(int32_t facet, int32_t edgeIndex) const
{
    const F* f = GetFacet(facet);
    if (!f || edgeIndex < 0 || edgeIndex > 2)
        return -1;
    const E* e = GetEdge(f->GetEdge(edgeIndex));
    if (!e)
        return -1;
    // With facet 4, an edge holding left 4 and right 9 answers 9, and so does one holding left 9
    // and right 4. The right side is not compared, so an edge that has facet 4 on neither side
    // answers its left facet.
    return e->getLeftFacetIndex() == facet ? e->getRightFacetIndex() : e->getLeftFacetIndex();
}

// Junction edge lists are not part of what any index files, so nothing is dropped here, unlike the
// renumbering of edge ends below.
SURFACE_TEMPLATE
void SURFACE::DecEdgeInJunctions(int32_t edge)
{
    for (J* junction : junctions)
        if (junction)
            junction->DecEdgeInJunction(edge);
}

SURFACE_TEMPLATE
void SURFACE::DecJunctionInEdges(int32_t junction)
{
    for (E* edge : edges)
        if (edge)
            edge->DecJunctionInEdge(junction);
    // The end pairs are what edges are filed under, and they may just have changed throughout.
    edgeIndex.Drop();
}

// ---- Searches behind the control flag: the first match in index order,
// found through the indices, each filled from its vector when a search first
// needs it.

namespace {

template <class E>
bool Joins(const E& edge, int32_t first, int32_t last)
{
    const int32_t a = edge.getFirstJunctionIndex(), b = edge.getLastJunctionIndex();
    return (a == first && b == last) || (a == last && b == first);
}

// FindEdge makes one lookup for both directions, so this hash must not depend on the order of the
// ends: an edge 2-7 has to be filed where a query for 7-2 looks.
template <class E>
uint32_t EndsHash(const E& edge)
{
    return NodePairHash(edge.getFirstJunctionIndex(), edge.getLastJunctionIndex());
}

// A facet is filed under the edge in its side slot 0: the hash of that
// edge, as a query for each of the given edges computes it.
uint32_t SideHash(int32_t edge) { return NodePairHash(edge, edge); }

template <class F>
uint32_t FirstSideHash(const F& facet)
{
    return SideHash(facet.GetEdge(0));
}

// Files every element present when the index is not built.
template <class T, class Hash>
void Fill(ElementIndex& index, const std::vector<T*>& items, Hash hash)
{
    // An index already built is trusted to be current, so every change to a filed key must either
    // refile the element or drop the index. Null entries are not filed, which lets the search
    // predicates dereference whatever position they are given.
    if (index.Built())
        return;
    index.Start(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i])
            index.Insert(hash(*items[i]), int32_t(i));
}

// Appends item, filing it when the index is built; its position.
template <class T>
int32_t AppendFiled(std::vector<T*>& items, ElementIndex& index, T* item, uint32_t hash)
{
    // Taken before the push, so it is the slot the item lands in. While no index is built nothing
    // is filed; a later Fill picks the item up from the vector.
    const int32_t position = int32_t(items.size());
    items.push_back(item);
    if (index.Built())
        index.Insert(hash, position);
    return position;
}

} // namespace

// Being const, this scans the edges instead of filling the edge index, so its cost grows with the
// number of edges.
SURFACE_TEMPLATE
bool SURFACE::ConnectedJunctions(int32_t first, int32_t last) const
{
    for (const E* e : edges)
        if (e && Joins(*e, first, last))
            return true;
    return false;
}

// The two equalities differ at the edges of floating point: 0.0 and -0.0 are equal as numbers but
// not as bytes, while a NaN equals itself only as bytes.
SURFACE_TEMPLATE
int32_t SURFACE::FindJunction(const LocatorZ& location, bool sameBytes)
{
    return net_editing::FindNode(junctionIndex, junctions, location,
                                 sameBytes ? net_editing::Equality::Bytes : net_editing::Equality::Numbers);
}

SURFACE_TEMPLATE
int32_t SURFACE::FindEdge(int32_t first, int32_t last)
{
    Fill(edgeIndex, edges, EndsHash<E>);
    return edgeIndex.Lowest(NodePairHash(first, last),
                            [&](int32_t i) { return Joins(*edges[size_t(i)], first, last); });
}

SURFACE_TEMPLATE
int32_t SURFACE::FindFacet(const int32_t sides[3])
{
    Fill(facetIndex, facets, FirstSideHash<F>);
    auto given = [sides](int32_t edge) { return edge == sides[0] || edge == sides[1] || edge == sides[2]; };
    auto holds = [&](int32_t i) {
        const F& f = *facets[size_t(i)];
        return given(f.GetEdge(0)) && given(f.GetEdge(1)) && given(f.GetEdge(2));
    };
    // A match holds one of the given edges in slot 0: the lowest of the
    // lowest matches filed under each.
    int32_t best = -1;
    // For sides 5, 7 and 9, suppose facet 4 has edge 7 in slot 0 and facet 2 has edge 9 there,
    // both matching. The query for 7 sets best to 4, then the query for 9 finds 2, which is lower
    // and wins. Stopping at the first hit would answer 4 and break the index order.
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t found = facetIndex.Lowest(SideHash(sides[k]), holds);
        if (found >= 0 && (best < 0 || found < best))
            best = found;
    }
    return best;
}

// ---- Junctions

SURFACE_TEMPLATE
int32_t SURFACE::AppendJunction(J* junction)
{
    // Tested before the append, while an empty vector still means that this is the first junction.
    if (junctions.empty())
        Self().StartExtent(junction->getLocation());
    else
        Self().GrowExtent(junction->getLocation());
    return AppendFiled(junctions, junctionIndex, junction, LocationHash(junction->getLocation()));
}

SURFACE_TEMPLATE
int32_t SURFACE::AppendEdge(E* edge)
{
    return AppendFiled(edges, edgeIndex, edge, EndsHash(*edge));
}

SURFACE_TEMPLATE
int32_t SURFACE::AppendFacet(F* facet)
{
    return AppendFiled(facets, facetIndex, facet, FirstSideHash(*facet));
}

namespace {

template <class J>
J* NewJunction(const LocatorZ& location)
{
    J* junction = new J();
    junction->putLocation(location);
    return junction;
}

} // namespace

SURFACE_TEMPLATE
int32_t SURFACE::AddJunction(const LocatorZArray& locators, bool control)
{
    if (locators.GetCount() == 0)
        return -1;
    for (int32_t i = 0; i < locators.GetCount(); ++i)
        AddJunction(locators[i], control);
    // The highest index in the surface. With control this need not belong to the last location
    // given, which may have matched an earlier junction.
    return GetJunctionsCount() - 1;
}

SURFACE_TEMPLATE
int32_t SURFACE::AddJunction(double x, double y, double z, bool control)
{
    const LocatorZ location(x, y, z);
    if (control) {
        const int32_t found = FindJunction(location, false);
        if (found >= 0)
            return found;
    }
    return AppendJunction(NewJunction<J>(location));
}

SURFACE_TEMPLATE
int32_t SURFACE::AddJunction(const LocatorZ* locator, bool control)
{
    return locator ? AddJunction(*locator, control) : -1;
}

SURFACE_TEMPLATE
int32_t SURFACE::AddJunction(const LocatorZ& locator, bool control)
{
    if (control) {
        const int32_t found = FindJunction(locator, true);
        if (found >= 0)
            return found;
    }
    return AppendJunction(NewJunction<J>(locator));
}

SURFACE_TEMPLATE
int32_t SURFACE::AddJunction(J* junction, bool control)
{
    if (!junction)
        return -1;
    if (control) {
        const int32_t found = FindJunction(junction->getLocation(), true);
        if (found >= 0)
            return found;
    }
    const int32_t index = AppendJunction(junction);
    // The caller still holds the junction and may move it.
    junctionIndex.Drop();
    return index;
}

// Splitting edge 4 from junction 2 to 7, with 10 junctions and 12 edges present, makes junction
// 10, turns edge 4 into 2-10 and adds edge 12 as 10-7. Junction 10 lists 4 and 12, junction 7
// lists 12 in place of 4, and junction 2 needs no change.
SURFACE_TEMPLATE
int32_t SURFACE::InsertJunction(int32_t edge, double x, double y, double z)
{
    E* split = At(edges, edge);
    if (!split)
        return -1;
    const int32_t m = AppendJunction(NewJunction<J>(LocatorZ(x, y, z)));
    const int32_t k = split->getLastJunctionIndex();
    // The hash comes from the current ends, so the edge must be taken out before its last end
    // changes; afterwards its old entry could no longer be found.
    if (edgeIndex.Built())
        edgeIndex.Erase(EndsHash(*split), edge);
    split->putLastJunctionIndex(m);
    if (edgeIndex.Built())
        edgeIndex.Insert(EndsHash(*split), edge);
    E* part = new E();
    part->putFirstJunctionIndex(m);
    part->putLastJunctionIndex(k);
    const int32_t added = AppendEdge(part);
    junctions[size_t(m)]->AddEdge(edge);
    junctions[size_t(m)]->AddEdge(added);
    if (J* end = At(junctions, k))
        end->ReplaceFirstEdge(edge, added);
    return m;
}

SURFACE_TEMPLATE
int32_t SURFACE::InsertJunction(int32_t edge, const LocatorZ* locator)
{
    return locator ? InsertJunction(edge, locator->x, locator->y, locator->z) : -1;
}

SURFACE_TEMPLATE
int32_t SURFACE::InsertJunction(int32_t edge, const LocatorZ& locator)
{
    return InsertJunction(edge, locator.x, locator.y, locator.z);
}

SURFACE_TEMPLATE
void SURFACE::ChangeJunctionLocation(int32_t junction, double x, double y, double z)
{
    J* moved = At(junctions, junction);
    if (!moved)
        return;
    // Erased under the old location, which SetLocation is about to overwrite, then filed under the
    // new one.
    if (junctionIndex.Built())
        junctionIndex.Erase(LocationHash(moved->getLocation()), junction);
    moved->SetLocation(x, y, z);
    if (junctionIndex.Built())
        junctionIndex.Insert(LocationHash(moved->getLocation()), junction);
    Self().GrowExtent(moved->getLocation());
}

SURFACE_TEMPLATE
void SURFACE::ChangeJunctionLocation(int32_t junction, const LocatorZ* locator)
{
    if (locator)
        ChangeJunctionLocation(junction, locator->x, locator->y, locator->z);
}

SURFACE_TEMPLATE
void SURFACE::ChangeJunctionLocation(int32_t junction, const LocatorZ& locator)
{
    ChangeJunctionLocation(junction, locator.x, locator.y, locator.z);
}

// ---- Edges

SURFACE_TEMPLATE
int32_t SURFACE::LinkNewEdge(int32_t first, int32_t last)
{
    E* edge = new E();
    edge->putFirstJunctionIndex(first);
    edge->putLastJunctionIndex(last);
    const int32_t index = AppendEdge(edge);
    // At keeps the junction index, since joining an edge list moves nothing. It also answers null
    // for an empty slot, which passes the range check in AddEdge, so such an end simply gets no
    // list entry.
    if (J* start = At(junctions, first))
        start->AddEdge(index);
    if (J* end = At(junctions, last))
        end->AddEdge(index);
    return index;
}

SURFACE_TEMPLATE
int32_t SURFACE::AddEdge(const LocatorZ* fLocator, const LocatorZ* lLocator, bool control)
{
    if (!fLocator || !lLocator)
        return -1;
    // Both ends are looked up before any junction is added.
    int32_t first = -1, last = -1;
    // Because both lookups come first, two equal ends that match nothing yet become two separate
    // junctions. Control applies to the junctions only: a new edge is linked even if one already
    // joins them.
    if (control) {
        first = FindJunction(*fLocator, true);
        last = FindJunction(*lLocator, true);
    }
    if (first < 0)
        first = AppendJunction(NewJunction<J>(*fLocator));
    if (last < 0)
        last = AppendJunction(NewJunction<J>(*lLocator));
    return LinkNewEdge(first, last);
}

SURFACE_TEMPLATE
int32_t SURFACE::AddEdge(const LocatorZ& fLocator, const LocatorZ& lLocator, bool control)
{
    return AddEdge(&fLocator, &lLocator, control);
}

SURFACE_TEMPLATE
int32_t SURFACE::AddEdge(int32_t firstJunction, int32_t lastJunction, bool control)
{
    if (firstJunction < 0 || firstJunction >= GetJunctionsCount() || lastJunction < 0 ||
        lastJunction >= GetJunctionsCount())
        return -1;
    if (control) {
        const int32_t found = FindEdge(firstJunction, lastJunction);
        if (found >= 0)
            return found;
    }
    return LinkNewEdge(firstJunction, lastJunction);
}

SURFACE_TEMPLATE
int32_t SURFACE::AddEdge(E* edge, bool control)
{
    if (!edge)
        return -1;
    if (control) {
        const int32_t found = FindEdge(edge->getFirstJunctionIndex(), edge->getLastJunctionIndex());
        if (found >= 0)
            return found;
    }
    // Pushed directly, without adding the edge to the lists of its end junctions; a caller that
    // needs those links makes them.
    edges.push_back(edge);
    // The caller still holds the edge and may change its ends.
    edgeIndex.Drop();
    return GetEdgesCount() - 1;
}

// ---- Facets

SURFACE_TEMPLATE
bool SURFACE::EdgesPresent(const int32_t edgeIndices[3]) const
{
    return GetEdge(edgeIndices[0]) && GetEdge(edgeIndices[1]) && GetEdge(edgeIndices[2]);
}

SURFACE_TEMPLATE
int32_t SURFACE::AddFacet(const int32_t* edgeIndices, bool control)
{
    return edgeIndices ? AddFacet(edgeIndices[0], edgeIndices[1], edgeIndices[2], control) : -1;
}

SURFACE_TEMPLATE
int32_t SURFACE::AddFacet(int32_t edge1, int32_t edge2, int32_t edge3, bool control)
{
    const int32_t given[3] = {edge1, edge2, edge3};
    if (!EdgesPresent(given))
        return -1;
    if (control) {
        const int32_t found = FindFacet(given);
        if (found >= 0)
            return found;
    }
    // Asked after the search, so a facet already present is answered even where a new one would be
    // refused, and before any edge is touched, so a refusal leaves the surface unchanged.
    if (!Self().AcceptsNewFacet(given))
        return -1;
    // The edges are given this index before the facet exists, so nothing may be appended to the
    // facets until AppendFacet below, which has to land on the same position.
    const int32_t index = GetFacetsCount();
    for (int32_t edge : given) {
        E* claimed = edges[size_t(edge)];
        // Right is written first, while left still holds the old facet. An edge with left 3 and
        // right -1 claimed by facet 8 ends with left 8 and right 3; a facet that was on the right
        // is displaced.
        claimed->putRightFacetIndex(claimed->getLeftFacetIndex());
        claimed->putLeftFacetIndex(index);
    }
    F* facet = new F();
    Self().FillFacet(*facet, given);
    return AppendFacet(facet);
}

SURFACE_TEMPLATE
int32_t SURFACE::AddFacet(F* facet, bool control)
{
    if (!facet)
        return -1;
    if (control) {
        const int32_t sides[3] = {facet->GetEdge(0), facet->GetEdge(1), facet->GetEdge(2)};
        const int32_t found = FindFacet(sides);
        if (found >= 0)
            return found;
    }
    // Unlike the form taking edge indices, this neither claims the edges nor asks AcceptsNewFacet.
    facets.push_back(facet);
    // The caller still holds the facet and may change its sides.
    facetIndex.Drop();
    return GetFacetsCount() - 1;
}

SURFACE_TEMPLATE
void SURFACE::SetFacet(int32_t facet, const int32_t* edgeIndices)
{
    if (edgeIndices)
        SetFacet(facet, edgeIndices[0], edgeIndices[1], edgeIndices[2]);
}

SURFACE_TEMPLATE
void SURFACE::SetFacet(int32_t facet, int32_t edge1, int32_t edge2, int32_t edge3)
{
    const int32_t given[3] = {edge1, edge2, edge3};
    F* redefined = At(facets, facet);
    if (!redefined || !EdgesPresent(given))
        return;
    // Must come before Clear, because the facet is filed under the edge in its slot 0.
    if (facetIndex.Built())
        facetIndex.Erase(FirstSideHash(*redefined), facet);
    redefined->Clear();
    for (int32_t edge : given) {
        E* claimed = edges[size_t(edge)];
        // An edge that already has this facet on its left is skipped; shifting it would put the
        // facet on both sides and lose the neighbour on the right.
        if (claimed->getLeftFacetIndex() != facet) {
            claimed->putRightFacetIndex(claimed->getLeftFacetIndex());
            claimed->putLeftFacetIndex(facet);
        }
    }
    Self().FillFacet(*redefined, given);
    if (facetIndex.Built())
        facetIndex.Insert(FirstSideHash(*redefined), facet);
}

#undef SURFACE
#undef SURFACE_TEMPLATE

// The member definitions live in this source file, so other files can link only against the
// instantiations listed here. A further surface class needs its own line, with its header included
// above, as Self() casts to the complete class.
template class TriangulatedSurface<TIN, Object2D, Junction, Edge, Facet>;
template class TriangulatedSurface<Shell, Object3D, Junction3D, Edge3D, Facet3D>;

} // namespace Quorvane::Telvix::Core::Strakon
