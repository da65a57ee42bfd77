/*
 * Stores a triangulated network in flat arrays and answers point location, height and slope
 * queries on it. Points come first, then become junctions, which edges join and facets close; each
 * add writes at the current count and then raises it. Facets name their edges and edges name the
 * facets on either side, and GetFacetByLocation walks along these links. The height query for the
 * whole network runs that walk first and then measures against the plane of the facet found.
 * Growth and copying build new arrays completely before the model takes them over.
 */
#include "topology/surfaces/TINModel.h"

#include "foundation/QVMath.h"
#include "foundation/RingMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <utility>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// The most points whose edge count 3n - 6 still fits a 32-bit index.
constexpr int64_t kMaxPoints = (int64_t(INT32_MAX) + 6) / 3;

// Three points need 3 edges and 1 facet; 1000 points get room for 2994 edges and 1995 facets. The
// 64-bit arithmetic lets callers compare a size before it is narrowed.
int64_t EdgeRoom(int64_t points) { return 3 * points - 6; }
int64_t FacetRoom(int64_t points) { return 2 * points - 5; }

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// An array of count entries holding the first kept of from and fill beyond;
// null when memory cannot be had.
template <class T>
std::unique_ptr<T[]> Grown(const T* from, int64_t kept, int64_t count, const T& fill)
{
    std::unique_ptr<T[]> to(new (std::nothrow) T[size_t(count)]);
    if (to) {
        // With nothing to keep, from may be null, which memcpy must not be given.
        if (kept > 0)
            std::memcpy(to.get(), from, size_t(kept) * sizeof(T));
        std::fill(to.get() + kept, to.get() + count, fill);
    }
    return to;
}

} // namespace

// ---- Index arrays

TINModel::IndexArrays TINModel::IndexArrays::Make(const IndexArrays* from, int64_t keptEdges, int64_t keptFacets,
                                                  int64_t edges, int64_t facets)
{
    const IndexArrays none;
    // An empty set stands in for a missing source, so the reads below find null arrays with
    // nothing to keep.
    if (!from)
        from = &none, keptEdges = keptFacets = 0;
    IndexArrays made;
    made.firstJunctions = Grown(from->firstJunctions.get(), keptEdges, edges, -1);
    made.lastJunctions = Grown(from->lastJunctions.get(), keptEdges, edges, -1);
    made.leftFacets = Grown(from->leftFacets.get(), keptEdges, edges, -1);
    made.rightFacets = Grown(from->rightFacets.get(), keptEdges, edges, -1);
    made.edgeStatus = Grown(from->edgeStatus.get(), keptEdges, edges, uint8_t(255));
    for (int i = 0; i < 3; ++i) {
        made.facetJunctions[i] = Grown(from->facetJunctions[i].get(), keptFacets, facets, -1);
        made.facetEdges[i] = Grown(from->facetEdges[i].get(), keptFacets, facets, -1);
    }
    // One failed allocation gives up the whole set: the arrays already made are freed with it, and
    // the capacities of 0 make the checked adds refuse.
    if (!made.Complete())
        return IndexArrays();
    made.edgeCapacity = int32_t(edges);
    made.facetCapacity = int32_t(facets);
    return made;
}

bool TINModel::IndexArrays::Complete() const
{
    for (int i = 0; i < 3; ++i)
        if (!facetJunctions[i] || !facetEdges[i])
            return false;
    return firstJunctions && lastJunctions && leftFacets && rightFacets && edgeStatus;
}

// ---- Construction

TINModel::TINModel(int32_t locatorCount, LocatorZ* given)
{
    // A caller's array is used without entering ownLocators, so the destructor leaves it alone.
    // Its points count as held at once, but none is a junction or part of the extent until it is
    // added as one.
    if (given && locatorCount >= 3) {
        locators = given;
        pointRoom = globalPointCount = capacity = locatorCount;
    } else {
        // Only a capacity is noted here, 1000 for a request of 200; the point array itself is made
        // by the first AddLocators.
        capacity = std::max(locatorCount, MinLocatorsStack);
    }
    if (capacity <= kMaxPoints)
        ix = IndexArrays::Make(nullptr, 0, 0, EdgeRoom(capacity), FacetRoom(capacity));
}

// Every entry of the source's arrays is initialised, so they are copied
// whole; a caller's point array is copied into one of the copy's own.
TINModel::TINModel(const TINModel& other) : capacity(other.capacity)
{
    if (other.locators) {
        ownLocators = Grown(other.locators, other.pointRoom, other.pointRoom, LocatorZ());
        if (!ownLocators)
            return;
    }
    if (other.ix.Complete()) {
        ix = IndexArrays::Make(&other.ix, other.ix.edgeCapacity, other.ix.facetCapacity, other.ix.edgeCapacity,
                               other.ix.facetCapacity);
        if (!ix.Complete()) {
            // The counts and the point pointer are set only after both allocations succeed, so
            // dropping the points here leaves an empty model rather than counts without arrays.
            ownLocators.reset();
            return;
        }
    }
    locators = ownLocators.get();
    pointRoom = other.pointRoom;
    globalPointCount = other.globalPointCount;
    junctionCount = other.junctionCount;
    edgeCount = other.edgeCount;
    facetCount = other.facetCount;
    extent = other.extent;
}

TINModel& TINModel::operator=(const TINModel& other)
{
    if (this != &other) {
        // The old arrays go with the temporary. If memory runs out, the temporary is empty and
        // this model becomes empty too, which IsMemoryReserved shows.
        TINModel copy(other);
        Swap(copy);
    }
    return *this;
}

TINModel::~TINModel() = default;

void TINModel::Swap(TINModel& other) noexcept
{
    // The raw pointer and its owner must change places together, or a model would read points that
    // the other one frees. A field added to the class has to be added here as well.
    std::swap(locators, other.locators);
    std::swap(ownLocators, other.ownLocators);
    std::swap(pointRoom, other.pointRoom);
    std::swap(ix, other.ix);
    std::swap(globalPointCount, other.globalPointCount);
    std::swap(capacity, other.capacity);
    std::swap(junctionCount, other.junctionCount);
    std::swap(edgeCount, other.edgeCount);
    std::swap(facetCount, other.facetCount);
    std::swap(extent, other.extent);
}

bool TINModel::IsMemoryReserved() const { return ix.Complete(); }

// ---- Points and junctions

bool TINModel::ReserveMemory(int32_t count)
{
    if (int64_t(junctionCount) + count <= pointRoom)
        return true;
    // With 5000 junctions and no room for 10 more, this asks for 6000 points, and so for 17994
    // edges and 11995 facets. Growing by at least 1000 spares a reallocation on each small add.
    const int64_t points = int64_t(junctionCount) + std::max(count, MinLocatorsStack);
    if (points > kMaxPoints)
        return false;
    // Points not yet made junctions are kept too. They fit, because growth is reached only when
    // the junctions plus count exceed pointRoom, and the points held never exceed pointRoom.
    std::unique_ptr<LocatorZ[]> grownPoints = Grown(locators, globalPointCount, points, LocatorZ());
    if (!grownPoints)
        return false;
    // The maximum keeps the index arrays from shrinking below what they already offer, which may
    // be more than the new point count calls for.
    const int64_t edges = std::max<int64_t>(EdgeRoom(points), ix.edgeCapacity);
    const int64_t facets = std::max<int64_t>(FacetRoom(points), ix.facetCapacity);
    if (!ix.Complete() || edges > ix.edgeCapacity || facets > ix.facetCapacity) {
        IndexArrays grown = IndexArrays::Make(ix.Complete() ? &ix : nullptr, edgeCount, facetCount, edges, facets);
        if (!grown.Complete())
            return false;
        ix = std::move(grown);
    }
    // Nothing can fail from here on, so the points are replaced last. A model that worked on a
    // caller's array now has its own copy, and point pointers handed out earlier no longer lead
    // into the model.
    ownLocators = std::move(grownPoints);
    locators = ownLocators.get();
    pointRoom = int32_t(points);
    return true;
}

int32_t TINModel::AddLocators(const LocatorZ* given, int32_t count)
{
    if (count < 0 || (count > 0 && !given))
        return 0;
    const int64_t needed = int64_t(junctionCount) + count;
    // Points from the model's own array must survive its replacement.
    std::unique_ptr<LocatorZ[]> staged;
    // Until a point array exists, the planned capacity is the limit. A default model given 1500
    // points passes its 1000 and gets room for 1500 points, 4494 edges and 2995 facets.
    if (needed > (locators ? pointRoom : capacity)) {
        const std::less<const LocatorZ*> before;
        // std::less orders pointers into unrelated arrays consistently, which the plain operator
        // does not promise.
        if (locators && count > 0 && !before(given, locators) && before(given, locators + pointRoom)) {
            staged = Grown(given, count, count, LocatorZ());
            if (!staged)
                return 0;
            given = staged.get();
        }
        if (!ReserveMemory(count))
            return 0;
    } else if (!locators) {
        ownLocators = Grown<LocatorZ>(nullptr, 0, capacity, LocatorZ());
        if (!ownLocators)
            return 0;
        locators = ownLocators.get();
        pointRoom = capacity;
    }
    // The source may overlap the destination when it lies in the model's own array, hence memmove.
    if (count > 0)
        std::memmove(locators + junctionCount, given, size_t(count) * sizeof(LocatorZ));
    // The count is set, not increased: with 10 junctions and 25 points held, adding 5 leaves 15,
    // as the points waiting after the junctions are replaced.
    globalPointCount = int32_t(needed);
    return globalPointCount;
}

int32_t TINModel::AddJunction(int32_t index)
{
    // A lower index is a junction already, and a higher one has no point behind it.
    if (index < junctionCount || index >= globalPointCount)
        return -1;
    return AddJunctionWithoutControl(index);
}

int32_t TINModel::AddJunctionWithoutControl(int32_t index)
{
    // With 4 junctions, index 7 copies point 7 into place 4 and the old point 4 is lost. Point 7
    // also stays where it was, so it can be added again.
    if (index > junctionCount)
        locators[junctionCount] = locators[index];
    GrowExtent(locators[junctionCount]);
    return ++junctionCount;
}

int32_t TINModel::AddJunctionWithoutControl(const LocatorZ* locator)
{
    if (!locator || !locators || junctionCount >= pointRoom)
        return -1;
    locators[junctionCount] = *locator;
    GrowExtent(*locator);
    ++junctionCount;
    // Writing over a waiting point leaves the number held unchanged; it rises only when the
    // junctions run past it.
    globalPointCount = std::max(globalPointCount, junctionCount);
    return junctionCount;
}

// ---- Edges and facets

int32_t TINModel::AddEdge(int32_t firstJunction, int32_t lastJunction, bool control)
{
    // Missing arrays have capacity 0, so this test also keeps the writes below away from null
    // arrays.
    if (firstJunction < 0 || firstJunction >= junctionCount || lastJunction < 0 || lastJunction >= junctionCount ||
        edgeCount >= ix.edgeCapacity)
        return -1;
    if (control) {
        // The search reads every edge held, so adding many edges with control costs quadratic
        // time. The two answers also differ in kind: after 5 edges a new one answers 6 and has
        // index 5, while repeating it answers 5.
        for (int32_t e = 0; e < edgeCount; ++e) {
            const int32_t a = ix.firstJunctions[e], b = ix.lastJunctions[e];
            if ((a == firstJunction && b == lastJunction) || (a == lastJunction && b == firstJunction))
                return e;
        }
    }
    return AddEdgeWithoutControl(firstJunction, lastJunction);
}

int32_t TINModel::AddEdgeWithoutControl(int32_t firstJunction, int32_t lastJunction)
{
    ix.firstJunctions[edgeCount] = firstJunction;
    ix.lastJunctions[edgeCount] = lastJunction;
    // The facet links start empty and are filled as facets claim the edge. The status byte is not
    // written, so it stays the 255 set at allocation unless the caller has changed it.
    ix.leftFacets[edgeCount] = -1;
    ix.rightFacets[edgeCount] = -1;
    return ++edgeCount;
}

int32_t TINModel::AddFacet(int32_t edge1, int32_t edge2, int32_t edge3, bool control)
{
    if (!ValidEdge(edge1) || !ValidEdge(edge2) || !ValidEdge(edge3) || facetCount >= ix.facetCapacity)
        return -1;
    if (control) {
        // The order of the sides does not matter: a facet over edges 2, 5, 7 is found by 7, 2, 5.
        auto given = [&](int32_t edge) { return edge == edge1 || edge == edge2 || edge == edge3; };
        for (int32_t f = 0; f < facetCount; ++f)
            if (given(ix.facetEdges[0][f]) && given(ix.facetEdges[1][f]) && given(ix.facetEdges[2][f]))
                return f;
    }
    return AddFacetWithoutControl(edge1, edge2, edge3);
}

int32_t TINModel::AddFacetWithoutControl(int32_t edge1, int32_t edge2, int32_t edge3)
{
    const int32_t sides[3] = {edge1, edge2, edge3};
    // facetCount is still the index the new facet will get, so the links must be made before it is
    // raised. If facet 8 claims an edge whose left facet is 3, the edge then has 8 on the left and
    // 3 on the right.
    for (int32_t edge : sides) {
        ix.rightFacets[edge] = ix.leftFacets[edge];
        ix.leftFacets[edge] = facetCount;
    }
    int32_t corners[3];
    // Taking corners from the first two sides puts side i opposite corner i, and SeparatingSlot
    // relies on this to find the edge to cross. Edges (a, b), (b, c), (c, a) give corners c, a, b,
    // and side 0 joins corners 1 and 2.
    surface_elements::CornersFromSides(ix.firstJunctions[edge1], ix.lastJunctions[edge1], ix.firstJunctions[edge2],
                                       ix.lastJunctions[edge2], corners);
    for (int i = 0; i < 3; ++i) {
        ix.facetJunctions[i][facetCount] = corners[i];
        ix.facetEdges[i][facetCount] = sides[i];
    }
    return ++facetCount;
}

// The caller must keep side i opposite corner i and set the edges' left and right facets itself;
// otherwise the walk crosses the wrong edge or stops early.
int32_t TINModel::AddFacetWithoutLink(int32_t junction1, int32_t junction2, int32_t junction3, int32_t edge1,
                                      int32_t edge2, int32_t edge3)
{
    const int32_t corners[3] = {junction1, junction2, junction3};
    const int32_t sides[3] = {edge1, edge2, edge3};
    for (int i = 0; i < 3; ++i) {
        ix.facetJunctions[i][facetCount] = corners[i];
        ix.facetEdges[i][facetCount] = sides[i];
    }
    return ++facetCount;
}

// ---- Views

Junction TINModel::GetJunction(int32_t index) const
{
    Junction junction;
    // The limit is the points held, so a point that is not yet a junction can be viewed too. The
    // view is a copy, and changing it does not reach the model.
    if (index >= 0 && index < globalPointCount)
        junction.putLocation(locators[index]);
    return junction;
}

Edge TINModel::GetEdge(int32_t index) const
{
    Edge edge;
    if (ValidEdge(index)) {
        edge.putFirstJunctionIndex(ix.firstJunctions[index]);
        edge.putLastJunctionIndex(ix.lastJunctions[index]);
        edge.putLeftFacetIndex(ix.leftFacets[index]);
        edge.putRightFacetIndex(ix.rightFacets[index]);
        edge.putStatus(0);
    }
    return edge;
}

Facet TINModel::GetFacet(int32_t index) const
{
    Facet facet;
    if (ValidFacet(index)) {
        for (int i = 0; i < 3; ++i) {
            facet.SetJunction(i, ix.facetJunctions[i][index]);
            facet.SetEdge(i, ix.facetEdges[i][index]);
        }
    }
    return facet;
}

Junction TINModel::GetFirstJunction(int32_t edge) const
{
    return ValidEdge(edge) ? GetJunction(ix.firstJunctions[edge]) : Junction();
}

Junction TINModel::GetLastJunction(int32_t edge) const
{
    return ValidEdge(edge) ? GetJunction(ix.lastJunctions[edge]) : Junction();
}

// ---- Reads with a range test

LocatorZ* TINModel::GetJunctionLocation(int32_t index)
{
    // Writing through this pointer moves the point but does not update the extent. Growth or
    // assignment can make the pointer stale.
    return index >= 0 && index < globalPointCount ? &locators[index] : nullptr;
}

LocatorZ* TINModel::GetFirstJunctionLocation(int32_t edge)
{
    return ValidEdge(edge) ? GetJunctionLocation(ix.firstJunctions[edge]) : nullptr;
}

LocatorZ* TINModel::GetLastJunctionLocation(int32_t edge)
{
    return ValidEdge(edge) ? GetJunctionLocation(ix.lastJunctions[edge]) : nullptr;
}

int32_t TINModel::GetFirstJunctionIndex(int32_t edge) const { return ValidEdge(edge) ? ix.firstJunctions[edge] : -1; }

int32_t TINModel::GetLastJunctionIndex(int32_t edge) const { return ValidEdge(edge) ? ix.lastJunctions[edge] : -1; }

int32_t TINModel::GetOtherJunctionIndex(int32_t edge, int32_t junction) const
{
    return ValidEdge(edge) ? GetOtherJunctionFromEdge(edge, junction) : -1;
}

void TINModel::GetFacetJunctions(int32_t index, int32_t& j0, int32_t& j1, int32_t& j2) const
{
    j0 = ix.facetJunctions[0][index];
    j1 = ix.facetJunctions[1][index];
    j2 = ix.facetJunctions[2][index];
}

// ---- Geometry. Sides are decided by the exact orientation of the ring
// measures, so that the walk and the containment test agree on points on
// or next to an edge; normals and heights are formed from differences to
// corner 0, which keeps their digits far from the origin.

void TINModel::Corners(int32_t facet, LocatorZ corners[3]) const
{
    for (int i = 0; i < 3; ++i)
        corners[i] = locators[ix.facetJunctions[i][facet]];
}

int32_t TINModel::SameDirection(int32_t junctionBegin, int32_t junctionEnd, int32_t junctionFirst,
                                int32_t junctionSecond) const
{
    const LocatorZ& b = locators[junctionBegin];
    const LocatorZ& e = locators[junctionEnd];
    // Multiplying the two signs gives 1 for equal sides, -1 for opposite ones, and 0 as soon as
    // one point is on the line.
    return ring_measures::Orientation(b, e, locators[junctionFirst]) *
           ring_measures::Orientation(b, e, locators[junctionSecond]);
}

int32_t TINModel::SeparatingSlot(const LocatorZ& point, int32_t facet) const
{
    using ring_measures::Orientation;
    LocatorZ p[3];
    Corners(facet, p);
    // Comparing with the facet's own sign makes the test work for corners in either turning
    // direction. For corners (0, 0), (4, 0), (0, 4) and the point (3, 3), side p0 p1 agrees and
    // side p1 p2 does not, so the answer is slot 0.
    const int32_t own = Orientation(p[0], p[1], p[2]);
    // Side p0 p1 is slot 2, p1 p2 slot 0, p2 p0 slot 1.
    const int32_t s2 = Orientation(p[0], p[1], point);
    // A zero means the point is on the side's line, which does not separate. A point on a shared
    // border therefore belongs to both facets, and the one tested first answers.
    if (s2 != 0 && s2 != own)
        return 2;
    const int32_t s0 = Orientation(p[1], p[2], point);
    if (s0 != 0 && s0 != own)
        return 0;
    const int32_t s1 = Orientation(p[2], p[0], point);
    if (s1 != 0 && s1 != own)
        return 1;
    return -1;
}

int32_t TINModel::SeparatingEdge(const LocatorZ* locator, int32_t facet) const
{
    if (!locator || !ValidFacet(facet))
        return -1;
    const int32_t slot = SeparatingSlot(*locator, facet);
    return slot < 0 ? -1 : ix.facetEdges[slot][facet];
}

int32_t TINModel::GetFacetByLocation(const LocatorZ* locator, int32_t& facet) const
{
    if (facetCount == 0 || !locator)
        return -1;
    // The empty network was turned away above, as clamp needs a valid range. With 10 facets a
    // start of -1 becomes 0 and 50 becomes 9. Passing back the facet from the last query keeps the
    // walk short for nearby points.
    int32_t current = std::clamp(facet, 0, facetCount - 1);
    // A walk that enters no facet twice tests each at most once, so using up this many steps means
    // that it has repeated one.
    for (int32_t step = 0; step < facetCount; ++step) {
        const int32_t slot = SeparatingSlot(*locator, current);
        if (slot < 0) {
            facet = current;
            return current;
        }
        // A side naming no edge, or an edge naming no facet beyond, leaves
        // the network.
        const int32_t edge = ix.facetEdges[slot][current];
        const int32_t next = ValidEdge(edge) ? GetOtherFacetFromEdge(edge, current) : -1;
        if (!ValidFacet(next)) {
            facet = current;
            return -1;
        }
        current = next;
    }
    facet = current;
    // The fallback tests facets without using the links, so it ends even where the walk circled,
    // at the cost of up to one test per facet.
    for (int32_t f = 0; f < facetCount; ++f) {
        if (SeparatingSlot(*locator, f) < 0) {
            facet = f;
            return f;
        }
    }
    return -1;
}

double TINModel::GetElevationOfFacet(const LocatorZ* locator, int32_t facet) const
{
    if (!locator || !ValidFacet(facet))
        return kNotANumber;
    LocatorZ p[3];
    Corners(facet, p);
    const double d1x = p[1].x - p[0].x, d1y = p[1].y - p[0].y, d1z = p[1].z - p[0].z;
    const double d2x = p[2].x - p[0].x, d2y = p[2].y - p[0].y, d2z = p[2].z - p[0].z;
    // This is twice the signed area in the plane; it is zero when the corners lie on one line and
    // no single height exists.
    const double denominator = d1x * d2y - d1y * d2x;
    if (denominator == 0.0)
        return kNotANumber;
    const double dx = locator->x - p[0].x, dy = locator->y - p[0].y;
    // The fraction is the plane's drop from corner 0 to the point, and reversing the corners flips
    // both its parts, leaving it unchanged. For corners (0, 0, 0), (4, 0, 4), (0, 4, 0) and the
    // point (1, 1, 3) it is -16 / 16, so the elevation is 3 - 1 = 2. Points below the plane get a
    // negative value.
    return (locator->z - p[0].z) + (dx * (d1y * d2z - d1z * d2y) - dy * (d1x * d2z - d1z * d2x)) / denominator;
}

bool TINModel::GetElevationOfTIN(const LocatorZ* locator, int32_t& facet, double& elevation) const
{
    if (GetFacetByLocation(locator, facet) < 0)
        return false;
    const double e = GetElevationOfFacet(locator, facet);
    // The walk may already have moved facet, even though elevation stays untouched on failure.
    if (std::isnan(e))
        return false;
    elevation = e;
    return true;
}

double TINModel::GetSlopeToFacet(const LocatorZ* locator, int32_t facet, double elevation) const
{
    if (!locator || !ValidFacet(facet) || std::isnan(elevation))
        return kNotANumber;
    LocatorZ p[3];
    Corners(facet, p);
    const double m = std::min({QVMath::Distance2DSqr(*locator, p[0]), QVMath::Distance2DSqr(*locator, p[1]),
                               QVMath::Distance2DSqr(*locator, p[2])});
    // Squaring this way keeps the sign. With m = 16, an elevation of 2 gives 4 / 16 = 0.25 and -2
    // gives -0.25, while 4 gives 1.0 because 16 does not exceed 16. The test on m also prevents a
    // division by zero directly over a corner.
    const double s = elevation * std::fabs(elevation);
    return m > s && m > 0.0 ? s / m : 1.0;
}

double TINModel::GetSlopeToFacet(const LocatorZ* locator, int32_t facet) const
{
    // A bad facet or null point makes the elevation not a number, and the other form passes that
    // on.
    return GetSlopeToFacet(locator, facet, GetElevationOfFacet(locator, facet));
}

bool TINModel::GetFacetNormal(int32_t facet, LocatorZ& normal, bool checkTriangle) const
{
    if (!ValidFacet(facet))
        return false;
    LocatorZ p[3];
    Corners(facet, p);
    if (checkTriangle) {
        const double longest = std::max({QVMath::Distance2DSqr(p[0], p[1]), QVMath::Distance2DSqr(p[1], p[2]),
                                         QVMath::Distance2DSqr(p[2], p[0])});
        const double twiceArea = std::fabs(2.0 * ring_measures::SignedArea(p, 3));
        // Both sides are squared lengths, so the test does not depend on the triangle's size. A
        // base of 10 under a centred height of 2 gives 100 against 5 * 20 and passes; a height of
        // 1 gives 100 against 50 and is refused.
        if (longest > 5.0 * twiceArea)
            return false;
    }
    const double d1x = p[1].x - p[0].x, d1y = p[1].y - p[0].y, d1z = p[1].z - p[0].z;
    const double d2x = p[2].x - p[0].x, d2y = p[2].y - p[0].y, d2z = p[2].z - p[0].z;
    // The z part is twice the signed plane area, so its sign follows the turning direction of the
    // corners, and it is 0 for corners in line.
    normal = LocatorZ(d1y * d2z - d1z * d2y, d1z * d2x - d1x * d2z, d1x * d2y - d1y * d2x);
    return true;
}

double TINModel::GetFacetSlope(int32_t facet, bool checkTriangle) const
{
    LocatorZ n;
    // A real result is a quotient of squares and cannot be negative, so -1.0 stays distinct as the
    // failure value.
    if (!GetFacetNormal(facet, n, checkTriangle) || n.z == 0.0)
        return -1.0;
    // The normal (-16, 0, 16) gives 256 / 256 = 1, a slope of 45 degrees. The squares make the
    // result independent of the corner order.
    return (n.x * n.x + n.y * n.y) / (n.z * n.z);
}

} // namespace Quorvane::Telvix::Core::Strakon
