// Polylines: part bookkeeping and editing for the three vertex records in
// one typed suite, then the measures by part and thinning.
#include "objects/PolyLine.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// Builds a vertex of the tested class from x and y. Height and measure are derived from them, so
// V(7, 7) has z = 14 and a = 0, and each of the three records can run the same test body.
template <class T>
typename T::L V(double x, double y)
{
    using L = typename T::L;
    if constexpr (std::same_as<L, Locator>)
        return L(x, y);
    else if constexpr (std::same_as<L, LocatorZ>)
        return L(x, y, x + y);
    else
        return L(x, y, float(x + y), float(x - y));
}

// Lists the vertex counts in part order. An empty polyline gives {0}, not an empty list, because
// it still has one part.
template <class T>
std::vector<int32_t> Parts(const T& o)
{
    std::vector<int32_t> counts;
    for (int32_t p = 0; p < o.GetCountParts(); ++p)
        counts.push_back(o.GetCountInPart(p));
    return counts;
}

// Parts {2, 1, 2}: (0,0) (1,0) | (5,5) | (7,7) (8,8).
template <class T>
void MakeThreeParts(T& o)
{
    // Part 0 exists from the start; naming the part just past the last one starts it, so the parts
    // have to be filled in ascending order.
    o.AddLocator(0, V<T>(0, 0));
    o.AddLocator(0, V<T>(1, 0));
    o.AddLocator(1, V<T>(5, 5));
    o.AddLocator(2, V<T>(7, 7));
    o.AddLocator(2, V<T>(8, 8));
}

// The coordinate form of GetLocator(part, index, ...), gathered into a vertex.
template <class T>
bool ReadFields(const T& o, int32_t part, int32_t index, typename T::L& out)
{
    using L = typename T::L;
    // The branches not chosen are discarded at compile time, so a plane vertex needs no z or a
    // member.
    if constexpr (std::same_as<L, Locator>)
        return o.GetLocator(part, index, out.x, out.y);
    else if constexpr (std::same_as<L, LocatorZ>)
        return o.GetLocator(part, index, out.x, out.y, out.z);
    else
        return o.GetLocator(part, index, out.x, out.y, out.z, out.a);
}

template <class T>
class PolyLineParts : public ::testing::Test {};
using PolyLines = ::testing::Types<PolyLine, PolyLineZ, PolyLineZA>;
// Compiles and runs each TYPED_TEST below once per class in the list, with TypeParam as that
// class.
TYPED_TEST_SUITE(PolyLineParts, PolyLines);

} // namespace

TYPED_TEST(PolyLineParts, AddingStartsAndExtendsParts)
{
    TypeParam o;
    EXPECT_EQ(o.GetCountParts(), 1);
    EXPECT_EQ(o.GetCountInPart(0), 0);
    EXPECT_EQ(o.GetCount(), 0);
    // The returned number is the vertex's index in the whole list, not within its part.
    EXPECT_EQ(o.AddLocator(V<TypeParam>(0, 0)), 0); // the part-less form: the last part
    EXPECT_EQ(o.AddLocator(0, V<TypeParam>(1, 0)), 1);
    EXPECT_EQ(o.AddLocator(1, V<TypeParam>(5, 5)), 2); // a new part
    EXPECT_EQ(Parts(o), (std::vector<int32_t>{2, 1}));
    // Into a part that is not the last: inserted after its last vertex.
    EXPECT_EQ(o.AddLocator(0, V<TypeParam>(2, 0)), 2);
    // The new vertex takes index 2 of the whole list, which moves the vertex of part 1 from index
    // 2 to 3.
    EXPECT_EQ(Parts(o), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(o.GetLocatorMP(3)->x, 5.0);
    EXPECT_EQ(o.getExtent().top, 5.0);
    // -1 starts a new part as well.
    EXPECT_EQ(o.AddLocator(-1, V<TypeParam>(9, 9)), 4);
    EXPECT_EQ(Parts(o), (std::vector<int32_t>{3, 1, 1}));
    // Part -1 asks for the whole list, 3 + 1 + 1 = 5; a part that does not exist counts 0.
    EXPECT_EQ(o.GetCountInPart(-1), 5);
    EXPECT_EQ(o.GetCountInPart(7), 0);

    // Insertion by part: an index at the part's count is refused, a part
    // that does not exist starts one.
    EXPECT_FALSE(o.InsertLocator(0, 3, V<TypeParam>(6, 6)));
    EXPECT_TRUE(o.InsertLocator(0, 0, V<TypeParam>(-1, 0)));
    EXPECT_EQ(o.GetLocator(0, 0)->x, -1.0);
    // The new part becomes number 3, the next free one, not 7: no empty parts are made to fill the
    // gap.
    EXPECT_TRUE(o.InsertLocator(7, 0, V<TypeParam>(6, 6)));
    EXPECT_EQ(Parts(o), (std::vector<int32_t>{4, 1, 1, 1}));
    // The part-less forms address the last part.
    EXPECT_EQ(o.GetLocator(0)->x, 6.0);
    EXPECT_EQ(o.GetLocator(1), nullptr);
    EXPECT_TRUE(o.InsertLocator(0, V<TypeParam>(3, 3)));
    EXPECT_EQ(Parts(o).back(), 2);
    typename TypeParam::L out;
    EXPECT_TRUE(o.GetLocator(1, out));
    EXPECT_EQ(out.x, 6.0);
}

TYPED_TEST(PolyLineParts, DeletingRemovesEmptiedParts)
{
    TypeParam o;
    MakeThreeParts(o);
    // (5,5) is the sole vertex of part 1, so the part goes with it and the old part 2 becomes part
    // 1. That is why part 2 is refused next.
    EXPECT_TRUE(o.DeleteLocator(1, 0));
    EXPECT_EQ(Parts(o), (std::vector<int32_t>{2, 2}));
    EXPECT_FALSE(o.DeleteLocator(2, 0));
    EXPECT_FALSE(o.DeleteLocator(0, 2));

    TypeParam mp;
    MakeThreeParts(mp);
    // The MP forms count through all parts: index 2 is (5,5), again the sole vertex of its part.
    EXPECT_TRUE(mp.DeleteLocatorMP(2));
    EXPECT_EQ(Parts(mp), (std::vector<int32_t>{2, 2}));
    EXPECT_FALSE(mp.DeleteLocatorMP(4));
    // Takes (8,8) from the last part, which leaves (7,7) at index 2 of the whole list.
    EXPECT_TRUE(mp.DeleteLocator(1)); // in the last part
    EXPECT_EQ(mp.GetLocatorMP(2)->x, 7.0);

    TypeParam whole;
    MakeThreeParts(whole);
    EXPECT_TRUE(whole.DeletePart(0));
    EXPECT_EQ(Parts(whole), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(whole.GetLocatorMP(0)->x, 5.0);
    EXPECT_FALSE(whole.DeletePart(2));
    EXPECT_TRUE(whole.DeletePart(1));
    // Deleting the one part left empties it but keeps it, so the counts end as {0}.
    EXPECT_TRUE(whole.DeletePart(0));
    EXPECT_EQ(Parts(whole), (std::vector<int32_t>{0}));
    EXPECT_EQ(whole.GetCount(), 0);
    // The extent keeps what was removed.
    EXPECT_EQ(whole.getExtent().right, 8.0);

    TypeParam one;
    one.AddLocator(V<TypeParam>(1, 1));
    EXPECT_TRUE(one.DeleteLocator(0, 0));
    EXPECT_EQ(Parts(one), (std::vector<int32_t>{0}));
}

TYPED_TEST(PolyLineParts, IndexesAndPartAccess)
{
    TypeParam o;
    o.AddLocator(0, V<TypeParam>(0, 0));
    o.AddLocator(0, V<TypeParam>(1, 0));
    for (int i = 0; i < 3; ++i)
        o.AddLocator(1, V<TypeParam>(10 + i, 1));
    struct Case {
        int32_t index, part, local;
    };
    // With parts {2, 3}, index 4 is local index 4 - 2 = 2 of part 1. An index outside the list
    // sets both answers to -1.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 1, 0}, Case{4, 1, 2}, Case{5, -1, -1},
                          Case{-1, -1, -1}}) {
        // Starts at 99 so that an output left unwritten cannot pass for a valid index or for -1.
        int32_t local = 99;
        EXPECT_EQ(o.GetPart(c.index, local), c.part);
        EXPECT_EQ(local, c.local);
        EXPECT_EQ(o.GetPart(c.index), c.part);
    }
    EXPECT_EQ(o.GetPartIndex(1), 2);
    EXPECT_EQ(o.GetPartIndex(2), -1);
    // Neighbours wrap around within the part: in a part of three, 2 comes before 0 and 0 comes
    // after 2. Index 3 is refused, not wrapped.
    EXPECT_EQ(o.GetPreviousIndex(1, 0), 2);
    EXPECT_EQ(o.GetNextIndex(1, 2), 0);
    EXPECT_EQ(o.GetNextIndex(1, 3), -1);
    EXPECT_EQ(o.GetPreviousIndex(5, 0), -1);

    // Every copying form reads vertex index of the given part, the
    // coordinate form included; a bad part or index copies nothing.
    struct Read {
        int32_t part, index;
        double x; // NaN: refused
    };
    for (const Read& r : {Read{0, 1, 1.0}, Read{1, 0, 10.0}, Read{1, 2, 12.0}, Read{0, 2, NAN}, Read{2, 0, NAN},
                          Read{-1, 0, NAN}}) {
        typename TypeParam::L byRef, byFields;
        // The marker -99 shows whether a refused read left the output alone.
        byRef.x = byFields.x = -99.0;
        const bool refOk = o.GetLocator(r.part, r.index, byRef);
        const bool fieldsOk = ReadFields(o, r.part, r.index, byFields);
        EXPECT_EQ(refOk, !std::isnan(r.x)) << r.part << "/" << r.index;
        EXPECT_EQ(fieldsOk, refOk) << r.part << "/" << r.index;
        EXPECT_EQ(byFields.x, refOk ? r.x : -99.0) << r.part << "/" << r.index;
        EXPECT_EQ(byRef.x, byFields.x) << r.part << "/" << r.index;
        // The whole records are compared after a successful read alone, as nothing but x was given
        // a value beforehand.
        if (refOk) {
            EXPECT_EQ(std::memcmp(&byFields, &byRef, sizeof byRef), 0);
        }
    }

    EXPECT_EQ(o.GetLocators(1)->x, 10.0);
    EXPECT_EQ(o.GetLocators(2), nullptr);
    typename TypeParam::ArrayType copy;
    EXPECT_TRUE(o.GetLocators(1, copy));
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_TRUE(o.GetLocators(-1, copy));
    EXPECT_EQ(copy.GetCount(), 5);
    // A bad part empties the target array, whereas GetPartExtent below leaves the box as it was.
    EXPECT_FALSE(o.GetLocators(4, copy));
    EXPECT_EQ(copy.GetCount(), 0);

    Box2D part;
    EXPECT_TRUE(o.GetPartExtent(1, part));
    EXPECT_EQ(part.left, 10.0);
    EXPECT_EQ(part.right, 12.0);
    EXPECT_FALSE(o.GetPartExtent(2, part));
    EXPECT_EQ(part.left, 10.0);
    // The part counts lie one after another as 32-bit integers, so element 1 is the count of part
    // 1.
    EXPECT_EQ(reinterpret_cast<const int32_t*>(o.GetDataParts())[1], 3);
}

TYPED_TEST(PolyLineParts, CloneAndClear)
{
    TypeParam o;
    MakeThreeParts(o);
    std::unique_ptr<BaseObject> clone(o.GetGeoClone());
    auto* copy = dynamic_cast<TypeParam*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Parts(*copy), (std::vector<int32_t>{2, 1, 2}));
    EXPECT_EQ(copy->GetLocatorMP(4)->x, 8.0);
    // Clearing the original must not reach the clone, which keeps its three parts. Unlike the
    // deletions, it also resets the extent.
    o.ClearSpatial();
    EXPECT_EQ(Parts(o), (std::vector<int32_t>{0}));
    EXPECT_EQ(o.getExtent().right, 0.0);
    EXPECT_EQ(Parts(*copy).size(), 3u);
    // The second table answers through the same object.
    ObjectPolyLine& parts = *copy;
    EXPECT_EQ(parts.GetCount(), 5);
    EXPECT_EQ(parts.GetLocatorMP(2)->x, 5.0);
    EXPECT_EQ(parts.GetLength(), copy->GetPerimeter());
}

TEST(PolyLine, MeasuresDoNotJoinParts)
{
    PolyLine o;
    o.AddLocator(0, 0, 0);
    o.AddLocator(0, 3, 4);
    o.AddLocator(1, 10, 0);
    o.AddLocator(1, 10, 1);
    // 5 for (0,0)-(3,4) plus 1 for (10,0)-(10,1). Joining the parts would add about 8.06.
    EXPECT_EQ(o.GetPerimeter(), 6.0);
    EXPECT_EQ(o.GetLength(), 6.0);
    const Locator q(10, 0.5);
    EXPECT_EQ(o.Distance(&q), 0.0);
    Locator v1, v2, m;
    // The point is equally far from both ends of (10,0)-(10,1). v1 and v2 receive the ends, and m
    // the first end, not the foot of the perpendicular.
    EXPECT_EQ(o.DistanceToSegment(&q, &v1, &v2, &m), 0.0);
    EXPECT_EQ(v1.x, 10.0);
    EXPECT_EQ(v1.y, 0.0);
    EXPECT_EQ(m.y, 0.0);
    EXPECT_EQ(v2.y, 1.0);
    // The gap between the parts is no segment.
    const Locator gap(6.5, 2);
    // A segment joining (3,4) to (10,0) would pass exactly through (6.5, 2) and make this distance
    // 0.
    EXPECT_NEAR(o.Distance(&gap), std::hypot(3.5, 1.0), 1e-12); // to (10, 1)
    const LocatorZ inGap(6.5, 2, 0);
    EXPECT_FALSE(o.Containing(&inGap, 3.0, QVSystem::NormalXY));
    // The first box lies within the extent but touches no segment. The second holds no vertex, yet
    // the segment at x = 10 runs through it.
    const Box2D gapBox(5, 0, 9, 3), crossing(9, 0.2, 11, 0.8);
    EXPECT_FALSE(o.Intersect(&gapBox));
    EXPECT_TRUE(o.Intersect(&crossing));

    PolyLine singles;
    singles.AddLocator(0, 1, 1);
    singles.AddLocator(1, 2, 2);
    // Parts of a single vertex have no segment to measure.
    EXPECT_EQ(singles.DistanceToSegment(&q, &v1, &v2, &m), DBL_MAX);
    EXPECT_EQ(singles.GetPerimeter(), 0.0);

    std::vector<BaseObject*> list;
    // Success does not mean that objects were added: the list stays empty here, and a polyline
    // without vertices answers false.
    EXPECT_TRUE(o.PartObjectByLastMeridian(&list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(PolyLine().PartObjectByLastMeridian(&list));
}

TEST(PolyLine, ThinningByPartKeepsTheOtherParts)
{
    PolyLineZ o;
    o.AddLocator(0, 0, 0, 1);
    o.AddLocator(0, 3, 0.1, 2);
    o.AddLocator(0, 6, -0.1, 3);
    o.AddLocator(0, 10, 0, 4);
    o.AddLocator(1, 20, 0, 5);
    o.AddLocator(1, 25, 0.1, 6);
    o.AddLocator(1, 30, 0, 7);
    // The inner vertices of part 0 lie 0.1 from the chord (0,0)-(10,0), within the tolerance of
    // 1.0, so just its ends remain. Part 1 then begins at index 2 instead of 4.
    o.Screening(0, 1.0);
    EXPECT_EQ(Parts(o), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(o.GetLocatorMP(1)->z, 4.0); // heights carried along
    EXPECT_EQ(o.GetLocatorMP(2)->x, 20.0);
    EXPECT_EQ(o.getExtent().top, 0.1); // the extent is kept
    o.Screening(7, 1.0);
    EXPECT_EQ(o.GetCount(), 5);
    // Without a part number each part is thinned: part 1 loses (25, 0.1), and part 0 already has
    // just its two ends.
    o.Screening(1.0);
    EXPECT_EQ(Parts(o), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(o.GetLocatorMP(3)->z, 7.0);
}

TEST(PolyLine, SegmentsOfTheClassesWithHeightsAreProjected)
{
    // In the (x, z) plane the part (0, 50, 0)-(10, 50, 10) runs diagonally.
    PolyLineZ z;
    // Three numbers mean x, y, z in this class; for the plane PolyLine they mean part, x, y.
    z.AddLocator(0, 50, 0);
    z.AddLocator(10, 50, 10);
    PolyLine flat;
    flat.AddLocator(0, 50);
    flat.AddLocator(10, 50);
    const LocatorZ onDiagonal(5, 0, 5);
    // The point projects to (5, 5), on the diagonal from (0, 0) to (10, 10); the y values, 0 and
    // 50, are ignored.
    EXPECT_TRUE(z.Containing(&onDiagonal, 0.1, QVSystem::NormalXZ));
    EXPECT_FALSE(flat.Containing(&onDiagonal, 0.1, QVSystem::NormalXZ));
}

TEST(PolyLine, LiteralZeroCoordinatesAreCoordinates)
{
    // (0, 0) must not read as part 0 with a null vertex pointer.
    PolyLine o;
    EXPECT_EQ(o.AddLocator(0, 0), 0);
    EXPECT_TRUE(o.InsertLocator(0, 0, 0));
    EXPECT_EQ(o.GetCount(), 2);
    // A typed null variable selects the pointer overload, which a literal 0 must not do. Adding
    // then answers -1 and inserting answers false.
    const Locator* none = nullptr;
    EXPECT_EQ(o.AddLocator(0, none), -1);
    EXPECT_FALSE(o.InsertLocator(0, 0, none));
}

TEST(PolyLine, ResizingKeepsThePartCounts)
{
    PolyLine o;
    o.AddLocator(0, 0, 0);
    o.AddLocator(0, 1, 0);
    o.AddLocator(1, 5, 5);
    o.AddLocator(1, 6, 6);
    // Growing from 4 to 5 vertices gives the extra one to the last part.
    o.Resize(5);
    EXPECT_EQ(Parts(o), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(o.GetLocator(1, 2)->x, 0.0);
    // Through the multipoint base as well: parts never reach past the vertices.
    MultiPoint& base = o;
    // Cutting to one vertex shortens part 0 from 2 to 1 and drops part 1, although the call goes
    // through the base class.
    base.Resize(1);
    EXPECT_EQ(Parts(o), (std::vector<int32_t>{1}));
    EXPECT_EQ(o.GetCount(), 1);
    o.Resize(0);
    EXPECT_EQ(Parts(o), (std::vector<int32_t>{0}));
    // Thinning and measuring must also cope with the single empty part that Resize(0) leaves.
    o.Screening(1.0);
    EXPECT_EQ(o.GetPerimeter(), 0.0);
}
