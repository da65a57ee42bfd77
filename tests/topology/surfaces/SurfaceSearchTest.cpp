// The control searches of the TIN and the shell, which go through hashed
// indices, checked against a plain first-match scan through long runs of
// random edits: the edits of the containers, changes through every writable
// element, location and vector they hand out and through element objects
// the caller handed in and still holds, resizes that leave null entries,
// copies, and (for the TIN) reprojections that move every junction at once.
#include "tests/ScriptedConverter.h"
#include "topology/surfaces/Shell.h"
#include "topology/surfaces/TIN.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>
#include <utility>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::SwappingConverter;

namespace {

template <class Surface>
class SurfaceSearch : public ::testing::Test {};

using Surfaces = ::testing::Types<TIN, Shell>;
TYPED_TEST_SUITE(SurfaceSearch, Surfaces);

// The element types of a surface.
template <class Surface>
struct Elements;
template <>
struct Elements<TIN> {
    using J = Junction;
    using E = Edge;
    using F = Facet;
};
template <>
struct Elements<Shell> {
    using J = Junction3D;
    using E = Edge3D;
    using F = Facet3D;
};

bool SameBytes(const LocatorZ& a, const LocatorZ& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The searches as plain scans over the const views, which drop nothing.
template <class Surface>
int32_t ScanJunctions(const Surface& s, const LocatorZ& at, bool bytes)
{
    for (int32_t i = 0; i < s.GetJunctionsCount(); ++i) {
        const auto* j = s.GetJunction(i);
        if (!j)
            continue;
        const LocatorZ& l = j->getLocation();
        if (bytes ? SameBytes(l, at) : (l.x == at.x && l.y == at.y && l.z == at.z))
            return i;
    }
    return -1;
}

template <class Surface>
int32_t ScanEdges(const Surface& s, int32_t first, int32_t last)
{
    for (int32_t i = 0; i < s.GetEdgesCount(); ++i) {
        const auto* e = s.GetEdge(i);
        if (!e)
            continue;
        const int32_t f = e->getFirstJunctionIndex(), l = e->getLastJunctionIndex();
        if ((f == first && l == last) || (f == last && l == first))
            return i;
    }
    return -1;
}

template <class Surface>
int32_t ScanFacets(const Surface& s, const int32_t sides[3])
{
    auto given = [sides](int32_t e) { return e == sides[0] || e == sides[1] || e == sides[2]; };
    for (int32_t i = 0; i < s.GetFacetsCount(); ++i) {
        const auto* f = s.GetFacet(i);
        if (f && given(f->GetEdge(0)) && given(f->GetEdge(1)) && given(f->GetEdge(2)))
            return i;
    }
    return -1;
}

} // namespace

// Locations from a small grid with signed zeros and a NaN among them, so
// that searches hit often and the two equality forms disagree now and then.
// Queries are drawn half the time from the elements present, and every edit
// of an element is followed by searches for what it holds before and after
// the edit, so that an index that missed the edit answers wrongly at once.
TYPED_TEST(SurfaceSearch, SearchesAnswerWhatAScanAnswers)
{
    using Surface = TypeParam;
    using J = typename Elements<Surface>::J;
    using E = typename Elements<Surface>::E;
    using F = typename Elements<Surface>::F;
    constexpr bool isTIN = std::is_same_v<Surface, TIN>;

    std::mt19937_64 rng(20260611);
    const double values[] = {0.0, -0.0, 1.0, 2.0, std::nan("")};
    auto pick = [&] { return values[rng() % std::size(values)]; };
    auto location = [&] { return LocatorZ(pick(), pick(), rng() % 4 == 0 ? pick() : 0.0); };
    // An index among count elements, now and then one past them or -1.
    auto any = [&](int32_t count) {
        const uint32_t r = uint32_t(rng() % 40);
        if (r == 0)
            return int32_t(-1);
        if (r == 1 || count == 0)
            return count;
        return int32_t(rng() % uint32_t(count));
    };

    Surface s;
    const Surface& view = s;
    int32_t hits = 0; // searches that answered an element present

    // The control forms against the scans (each may add what it misses).
    auto junctionSearch = [&](const LocatorZ& at, bool bytes) {
        const int32_t expected = ScanJunctions(view, at, bytes);
        const int32_t got = bytes ? s.AddJunction(at, true) : s.AddJunction(at.x, at.y, at.z, true);
        EXPECT_EQ(got, expected >= 0 ? expected : view.GetJunctionsCount() - 1);
        hits += expected >= 0;
        return got == (expected >= 0 ? expected : view.GetJunctionsCount() - 1);
    };
    auto edgeSearch = [&](int32_t first, int32_t last) {
        const int32_t count = view.GetEdgesCount();
        if (first < 0 || last < 0 || first >= view.GetJunctionsCount() || last >= view.GetJunctionsCount())
            return true;
        const int32_t expected = ScanEdges(view, first, last);
        hits += expected >= 0;
        const int32_t got = s.AddEdge(first, last, true);
        EXPECT_EQ(got, expected >= 0 ? expected : count) << first << " " << last;
        return got == (expected >= 0 ? expected : count);
    };
    auto facetSearch = [&](const int32_t sides[3]) {
        const int32_t count = view.GetFacetsCount();
        const bool present = view.GetEdge(sides[0]) && view.GetEdge(sides[1]) && view.GetEdge(sides[2]);
        const int32_t expected = present ? ScanFacets(view, sides) : -1;
        hits += expected >= 0;
        const int32_t got = s.AddFacet(sides, true);
        if (expected >= 0 || !present || isTIN) {
            EXPECT_EQ(got, expected >= 0 || !present ? expected : count);
            return got == (expected >= 0 || !present ? expected : count);
        }
        // A shell refuses a third facet on an edge.
        EXPECT_TRUE(got == count || got == -1) << got;
        return got == count || got == -1;
    };
    auto sidesOf = [](const F* facet, int32_t sides[3]) {
        for (int32_t i = 0; i < 3; ++i)
            sides[i] = facet ? facet->GetEdge(i) : -1;
    };

    SwappingConverter swapping;
    for (int step = 0; step < 8000; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        const int32_t junctions = s.GetJunctionsCount(), edges = s.GetEdgesCount(), facets = s.GetFacetsCount();
        LocatorZ at = location();
        const J* someJunction = view.GetJunction(any(junctions));
        const E* someEdge = view.GetEdge(any(edges));
        const F* someFacet = view.GetFacet(any(facets));
        switch (int(rng() % 26)) {
        case 0:
        case 1:
        case 2:
            if (someJunction && rng() % 2)
                at = someJunction->getLocation();
            ASSERT_TRUE(junctionSearch(at, rng() % 3 != 0));
            break;
        case 3: { // both ends are looked up before either is added
            const LocatorZ to = location();
            const int32_t first = ScanJunctions(view, at, true), last = ScanJunctions(view, to, true);
            const int32_t edge = s.AddEdge(at, to, true);
            ASSERT_EQ(edge, edges);
            ASSERT_EQ(view.GetFirstJunctionIndex(edge), first >= 0 ? first : junctions);
            ASSERT_EQ(view.GetLastJunctionIndex(edge), last >= 0 ? last : junctions + (first >= 0 ? 0 : 1));
            break;
        }
        case 4:
        case 5:
        case 6:
            if (someEdge && rng() % 2) {
                const bool reversed = rng() % 2;
                ASSERT_TRUE(edgeSearch(reversed ? someEdge->getLastJunctionIndex() : someEdge->getFirstJunctionIndex(),
                                       reversed ? someEdge->getFirstJunctionIndex() : someEdge->getLastJunctionIndex()));
            } else if (junctions > 0) {
                ASSERT_TRUE(edgeSearch(any(junctions), any(junctions)));
            }
            break;
        case 7:
        case 8:
        case 9: {
            int32_t sides[3] = {any(edges), any(edges), any(edges)};
            if (someFacet && rng() % 2) {
                sidesOf(someFacet, sides);
                std::swap(sides[0], sides[rng() % 3]);
            }
            ASSERT_TRUE(facetSearch(sides));
            break;
        }
        case 10: { // a facet object, kept by the caller and changed later
            auto* facet = new F();
            for (int32_t i = 0; i < 3; ++i)
                facet->SetEdge(i, any(edges));
            int32_t sides[3];
            sidesOf(facet, sides);
            const int32_t expected = ScanFacets(view, sides);
            ASSERT_EQ(s.AddFacet(facet, true), expected >= 0 ? expected : facets);
            if (expected >= 0) {
                delete facet;
            } else {
                facet->SetEdge(0, any(edges));
                sidesOf(facet, sides);
                if (view.GetEdge(sides[0]) && view.GetEdge(sides[1]) && view.GetEdge(sides[2])) {
                    ASSERT_TRUE(facetSearch(sides));
                }
            }
            break;
        }
        case 11: { // an edge object, kept by the caller and changed later
            auto* edge = new E();
            edge->putFirstJunctionIndex(any(junctions));
            edge->putLastJunctionIndex(any(junctions));
            const int32_t expected = ScanEdges(view, edge->getFirstJunctionIndex(), edge->getLastJunctionIndex());
            ASSERT_EQ(s.AddEdge(edge, true), expected >= 0 ? expected : edges);
            if (expected >= 0) {
                delete edge;
            } else {
                edge->putLastJunctionIndex(any(junctions));
                ASSERT_TRUE(edgeSearch(edge->getFirstJunctionIndex(), edge->getLastJunctionIndex()));
            }
            break;
        }
        case 12: { // a junction object, kept by the caller and moved later
            auto* junction = new J();
            junction->putLocation(at);
            const int32_t expected = ScanJunctions(view, at, true);
            ASSERT_EQ(s.AddJunction(junction, true), expected >= 0 ? expected : junctions);
            if (expected >= 0) {
                delete junction;
            } else {
                junction->putLocation(location());
                ASSERT_TRUE(junctionSearch(junction->getLocation(), true));
                ASSERT_TRUE(junctionSearch(at, true));
            }
            break;
        }
        case 13:
        case 14: { // junctions moved by the surface or through what it hands out
            const int32_t index = any(junctions);
            const J* junction = view.GetJunction(index);
            const LocatorZ before = junction ? junction->getLocation() : at;
            switch (int(rng() % 3)) {
            case 0: s.ChangeJunctionLocation(index, at); break;
            case 1:
                if (J* writable = s.GetJunction(index))
                    writable->putLocation(at);
                break;
            default:
                if (LocatorZ* place = s.GetJunctionLocation(index))
                    *place = at;
                break;
            }
            ASSERT_TRUE(junctionSearch(before, true));
            ASSERT_TRUE(junctionSearch(at, rng() % 2));
            break;
        }
        case 15:
        case 16: { // edges changed through what the surface hands out, or split
            const int32_t index = any(edges);
            const E* edge = view.GetEdge(index);
            if (!edge)
                break;
            const int32_t first = edge->getFirstJunctionIndex(), last = edge->getLastJunctionIndex();
            if (rng() % 2) {
                E* writable = s.GetEdge(index);
                (rng() % 2 ? writable->putFirstJunctionIndex(any(junctions))
                           : writable->putLastJunctionIndex(any(junctions)));
            } else {
                s.InsertJunction(index, at);
            }
            ASSERT_TRUE(edgeSearch(first, last));
            ASSERT_TRUE(edgeSearch(edge->getFirstJunctionIndex(), edge->getLastJunctionIndex()));
            break;
        }
        case 17:
        case 18: { // facets redefined, or changed through what the surface hands out
            const int32_t index = any(facets);
            const F* facet = view.GetFacet(index);
            if (!facet)
                break;
            int32_t before[3], after[3];
            sidesOf(facet, before);
            if (rng() % 2)
                s.GetFacet(index)->SetEdge(int32_t(rng() % 3), any(edges));
            else
                s.SetFacet(index, any(edges), any(edges), any(edges));
            sidesOf(facet, after);
            ASSERT_TRUE(facetSearch(before));
            ASSERT_TRUE(facetSearch(after));
            break;
        }
        case 19:
            s.DecJunctionInEdges(any(junctions));
            if (someEdge) {
                ASSERT_TRUE(edgeSearch(someEdge->getFirstJunctionIndex(), someEdge->getLastJunctionIndex()));
            }
            break;
        case 20: { // resizes: null entries to come, or the last elements gone
            // What the last elements held, searched for once they are gone.
            const J* lastJunction = view.GetJunction(junctions - 1);
            const E* lastEdge = view.GetEdge(edges - 1);
            const LocatorZ cutLocation = lastJunction ? lastJunction->getLocation() : at;
            const int32_t cutFirst = lastEdge ? lastEdge->getFirstJunctionIndex() : -1;
            const int32_t cutLast = lastEdge ? lastEdge->getLastJunctionIndex() : -1;
            int32_t cutSides[3];
            sidesOf(view.GetFacet(facets - 1), cutSides);
            switch (int(rng() % 6)) {
            case 0: s.JunctionResize(junctions + 1); break;
            case 1: s.EdgeResize(edges + 1); break;
            case 2: s.FacetResize(facets + 1); break;
            case 3:
                s.JunctionResize(junctions - 1);
                if (lastJunction) {
                    ASSERT_TRUE(junctionSearch(cutLocation, true));
                }
                break;
            case 4:
                s.EdgeResize(edges - 1);
                if (lastEdge) {
                    ASSERT_TRUE(edgeSearch(cutFirst, cutLast));
                }
                break;
            default:
                s.FacetResize(facets - 1);
                if (view.GetEdge(cutSides[0]) && view.GetEdge(cutSides[1]) && view.GetEdge(cutSides[2])) {
                    ASSERT_TRUE(facetSearch(cutSides));
                }
                break;
            }
            break;
        }
        case 21: { // an entry swapped with the last through the vector handed out
            const size_t k = size_t(rng());
            switch (int(rng() % 3)) {
            case 0:
                if (junctions > 1) {
                    const size_t i = k % size_t(junctions);
                    std::swap((*s.GetJunctions())[i], s.GetJunctions()->back());
                    for (const J* swapped : {view.GetJunction(int32_t(i)), view.GetJunction(junctions - 1)})
                        if (swapped) {
                            ASSERT_TRUE(junctionSearch(swapped->getLocation(), true));
                        }
                }
                break;
            case 1:
                if (edges > 1) {
                    const size_t i = k % size_t(edges);
                    std::swap((*s.GetEdges())[i], s.GetEdges()->back());
                    for (const E* swapped : {view.GetEdge(int32_t(i)), view.GetEdge(edges - 1)})
                        if (swapped) {
                            ASSERT_TRUE(edgeSearch(swapped->getFirstJunctionIndex(), swapped->getLastJunctionIndex()));
                        }
                }
                break;
            default:
                if (facets > 1) {
                    const size_t i = k % size_t(facets);
                    std::swap((*s.GetFacets())[i], s.GetFacets()->back());
                    for (const F* swapped : {view.GetFacet(int32_t(i)), view.GetFacet(facets - 1)}) {
                        int32_t sides[3];
                        sidesOf(swapped, sides);
                        if (swapped && view.GetEdge(sides[0]) && view.GetEdge(sides[1]) && view.GetEdge(sides[2])) {
                            ASSERT_TRUE(facetSearch(sides));
                        }
                    }
                }
                break;
            }
            break;
        }
        case 22: { // copies start without indices; taking over or clearing drops them
            Surface other(s);
            switch (int(rng() % 3)) {
            case 0: s = other; break;
            case 1: { // the elements of another surface, a junction moved and an edge split there
                const int32_t moved = any(junctions), split = any(edges);
                other.ChangeJunctionLocation(moved, at);
                const int32_t added = other.InsertJunction(split, location());
                s.CopySpatialData(&other);
                ASSERT_TRUE(junctionSearch(at, true));
                if (added >= 0) {
                    ASSERT_TRUE(junctionSearch(view.GetJunction(added)->getLocation(), true));
                    ASSERT_TRUE(edgeSearch(view.GetFirstJunctionIndex(split), view.GetLastJunctionIndex(split)));
                    ASSERT_TRUE(edgeSearch(view.GetFirstJunctionIndex(edges), view.GetLastJunctionIndex(edges)));
                }
                break;
            }
            default: // a cleared surface finds nothing it held
                if (someJunction) {
                    const LocatorZ held = someJunction->getLocation();
                    ASSERT_EQ(s.AddJunction(held, true), ScanJunctions(view, held, true));
                    const Surface kept(s);
                    s.ClearSpatial();
                    ASSERT_EQ(s.AddJunction(held, true), 0);
                    s = kept;
                }
                break;
            }
            break;
        }
        default:
            if constexpr (isTIN) {
                switch (int(rng() % 3)) {
                case 0:
                    ASSERT_EQ(s.Reproject(&swapping), junctions > 0 ? ConversionSuccess : ConversionNoVertices);
                    if (someJunction) {
                        ASSERT_TRUE(junctionSearch(someJunction->getLocation(), true));
                    }
                    break;
                case 1: {
                    const int32_t first = any(junctions), last = any(junctions);
                    ASSERT_EQ(s.AddEdgeWithoutLink(first, last), edges);
                    ASSERT_TRUE(edgeSearch(first, last));
                    break;
                }
                default: {
                    const int32_t sides[3] = {any(edges), any(edges), any(edges)};
                    ASSERT_EQ(s.AddFacetWithoutLink(-1, -1, -1, sides[0], sides[1], sides[2]), facets);
                    ASSERT_TRUE(facetSearch(sides));
                    break;
                }
                }
            }
            break;
        }
    }
    // The run exercised the searches, hits included.
    EXPECT_GT(hits, 2000);
    EXPECT_GT(s.GetFacetsCount(), 100);
}
