// The light elements of the TIN and of the shell: factories and release,
// clearing, cloning and copying, the junction's edge list, the edge's ends,
// the facet's sides and corners, and the records with golden bytes worked
// out by hand (IEEE little-endian values; the scrambler XORs key byte
// i mod 8 into every byte i that is neither 0 nor equal to it). The two
// families behave alike, so most tests run over both.
#include "foundation/QVException.h"
#include "platform/File.h"
#include "tests/RecordBytes.h"
#include "topology/surfaces/ShellElements.h"
#include "topology/surfaces/TINElements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Bytes;
using testing_support::Cat;
using testing_support::FileBytes;

namespace {

// Gives the typed tests one set of names for a family's elements, so a single test body serves
// both. Each alias and function here needs a counterpart in the other family struct, or the typed
// bodies that use it no longer compile.
struct TINFamily {
    using Root = BaseTINObject;
    using J = Junction;
    using E = Edge;
    using F = Facet;
    static Root* New(int type) { return BaseTINObject::NewEmptyTINObject(type); }
    static void Release(Root* element) { BaseTINObject::ReleaseTINObject(element); }
};

struct ShellFamily {
    using Root = BaseShellObject;
    using J = Junction3D;
    using E = Edge3D;
    using F = Facet3D;
    static Root* New(int type) { return BaseShellObject::NewEmptyShellObject(type); }
    static void Release(Root* element) { BaseShellObject::ReleaseShellObject(element); }
};

// Empty on purpose of the typed tests: they reach everything through TypeParam, and no state
// passes from one test to another.
template <class Family>
class SurfaceElements : public ::testing::Test {};

using Families = ::testing::Types<TINFamily, ShellFamily>;
// Has to stand before the first TYPED_TEST of the suite, since those macros use the type list
// registered here.
TYPED_TEST_SUITE(SurfaceElements, Families);

// Key bytes 0, 3, 4 and 7 are 0x0F, the others 0.
constexpr int64_t K = 0x0F00000F0F00000F;

// The bytes come from the file itself and the optional answer from Save, so a caller can compare
// the reported count with what was really written.
template <class Element>
Bytes SaveFile(const Element& element, int64_t key, uint32_t* answer = nullptr)
{
    CMemFile file;
    const uint32_t n = element.Save(&file, key);
    if (answer)
        *answer = n;
    return FileBytes(file);
}

// Saves through both forms: the file gets exactly the expected bytes, the
// memory the same with nothing written beyond them; both answer their count.
template <class Element>
void ExpectSaved(const Element& element, int64_t key, const Bytes& expected)
{
    uint32_t n = 0;
    EXPECT_EQ(SaveFile(element, key, &n), expected);
    EXPECT_EQ(n, expected.size());
    // Eight bytes more than the record needs. They keep the index expected.size() inside the
    // buffer, even for a facet, whose record is empty, and a changed 0xEE there shows that Save
    // wrote past its end.
    Bytes memory(expected.size() + 8, 0xEE);
    EXPECT_EQ(element.Save(memory.data(), key), expected.size());
    EXPECT_EQ(Bytes(memory.begin(), memory.begin() + ptrdiff_t(expected.size())), expected);
    EXPECT_EQ(memory[expected.size()], 0xEE);
}

// The file reads from the buffer it is given, so the copy is declared first and outlives it. The
// caller's constant bytes are never handed over for writing.
template <class Element>
void LoadFile(Element& element, const Bytes& bytes, int64_t key)
{
    Bytes copy = bytes;
    CMemFile file(copy.data(), UINT(copy.size()));
    element.Load(&file, key);
}

} // namespace

TYPED_TEST(SurfaceElements, FactoryCreatesTheThreeKindsAndNothingElse)
{
    using F = TypeParam;
    const int codes[3] = {F::J::TypeCode, F::E::TypeCode, F::F::TypeCode};
    for (int code : codes) {
        typename F::Root* element = F::New(code);
        ASSERT_NE(element, nullptr) << code;
        EXPECT_EQ(element->getType(), code);
        F::Release(element);
    }
    // The temporary unique_ptr lives until the whole comparison is done, so the cast looks at a
    // live element, which is then deleted through its root type rather than through Release.
    EXPECT_NE(dynamic_cast<typename F::J*>(std::unique_ptr<typename F::Root>(F::New(codes[0])).get()), nullptr);
    EXPECT_NE(dynamic_cast<typename F::E*>(std::unique_ptr<typename F::Root>(F::New(codes[1])).get()), nullptr);
    EXPECT_NE(dynamic_cast<typename F::F*>(std::unique_ptr<typename F::Root>(F::New(codes[2])).get()), nullptr);
    // The container codes, the other family's element codes and strangers.
    const int other = F::J::TypeCode == 0x1000001 ? 0x2000011 : 0x1000001;
    for (int code : {0, 0x1000000, 0x2000000, 0x1000004, 0x2000014, 0x20001, -1, other})
        EXPECT_EQ(F::New(code), nullptr) << code;
    // Releasing null must simply return; there is no result to check.
    F::Release(nullptr);
}

// The list goes through 4 7 4 9, then 7 9 after the removal, 7 8 after the decrement and 7 3 after
// the replacement. Each step relies on the one before it.
TYPED_TEST(SurfaceElements, JunctionKeepsItsEdgeList)
{
    typename TypeParam::J junction;
    EXPECT_EQ(junction.getType(), TypeParam::J::TypeCode);
    EXPECT_EQ(junction.GetEdgesCount(), 0);
    // AddEdge answers the position of the new entry. Duplicates are kept, so edge 4 ends up at
    // positions 0 and 2.
    EXPECT_EQ(junction.AddEdge(4), 0);
    EXPECT_EQ(junction.AddEdge(7), 1);
    EXPECT_EQ(junction.AddEdge(4), 2);
    EXPECT_EQ(junction.AddEdge(9), 3);
    EXPECT_EQ(junction.GetEdge(1), 7);
    EXPECT_EQ(junction.GetEdge(-1), -1);
    EXPECT_EQ(junction.GetEdge(4), -1);

    junction.RemoveEdge(4); // every occurrence
    ASSERT_EQ(junction.GetEdgesCount(), 2);
    EXPECT_EQ(junction.GetEdge(0), 7);
    EXPECT_EQ(junction.GetEdge(1), 9);
    // An entry equal to the argument stays as it is, so this call does not drop references to edge
    // 7; RemoveEdge does that.
    junction.DecEdgeInJunction(7); // only entries above 7 move
    EXPECT_EQ(junction.GetEdge(0), 7);
    EXPECT_EQ(junction.GetEdge(1), 8);
    // The answer tells whether an entry was found. The first call turns the only 8 into 3, so the
    // second finds none and leaves the list alone.
    EXPECT_TRUE(junction.ReplaceFirstEdge(8, 3));
    EXPECT_FALSE(junction.ReplaceFirstEdge(8, 3));
    EXPECT_EQ(junction.GetEdge(1), 3);

    junction.SetLocation(1, 2, 3);
    junction.Clear();
    EXPECT_EQ(junction.GetEdgesCount(), 0);
    EXPECT_EQ(junction.getLocation().x, 0.0);
    EXPECT_EQ(junction.getLocation().z, 0.0);
}

TEST(Junction, SetEdgeReplacesAnEntryInsideTheList)
{
    Junction junction;
    junction.AddEdge(5);
    junction.AddEdge(6);
    // Only existing positions can be set. With two entries these are 0 and 1; -1 and 2 are
    // refused, and the list does not grow.
    EXPECT_TRUE(junction.SetEdge(1, 60));
    EXPECT_EQ(junction.GetEdge(1), 60);
    EXPECT_FALSE(junction.SetEdge(-1, 1));
    EXPECT_FALSE(junction.SetEdge(2, 1));
    EXPECT_EQ(junction.GetEdgesCount(), 2);
}

TEST(Junction, ReprojectWithoutAConverterFails)
{
    Junction junction;
    junction.SetLocation(10, 20, 30);
    // Failure is answered with 1 here, not with the -1 that a shell gives from ReprojectObject,
    // and the location must stay as it was.
    EXPECT_EQ(junction.Reproject(nullptr), 1);
    EXPECT_EQ(junction.getLocation().x, 10.0);
}

TYPED_TEST(SurfaceElements, ClonesAndCopiesCarryEverything)
{
    using F = TypeParam;
    typename F::J junction;
    junction.SetLocation(1, 2, 3);
    junction.AddEdge(8);
    // GetGeoClone hands over a new object through the root type; the caller owns it, hence the
    // unique_ptr.
    std::unique_ptr<typename F::Root> clone(junction.GetGeoClone());
    auto* j = dynamic_cast<typename F::J*>(clone.get());
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->getLocation().y, 2.0);
    EXPECT_EQ(j->GetEdge(0), 8);
    typename F::J other;
    other.CopyObject(&junction);
    EXPECT_EQ(other.getLocation().z, 3.0);
    EXPECT_EQ(other.GetEdgesCount(), 1);

    typename F::E edge;
    // Five different values, so that a copy which swaps or skips one of the fields checked below
    // is noticed.
    edge.putFirstJunctionIndex(1);
    edge.putLastJunctionIndex(2);
    edge.putLeftFacetIndex(3);
    edge.putRightFacetIndex(4);
    edge.putStatus(5);
    typename F::E copied;
    copied.CopyObject(&edge);
    EXPECT_EQ(copied.getFirstJunctionIndex(), 1);
    EXPECT_EQ(copied.getRightFacetIndex(), 4);
    EXPECT_EQ(copied.getStatus(), 5);
    std::unique_ptr<typename F::Root> edgeClone(edge.GetGeoClone());
    EXPECT_EQ(dynamic_cast<typename F::E*>(edgeClone.get())->getLeftFacetIndex(), 3);

    typename F::F facet;
    // Edge 10 takes side 0, and its junctions 1 and 2 take corners 0 and 1, which is why
    // GetJunction(1) gives 2 below.
    facet.AddEdge(10, 1, 2);
    typename F::F facetCopy;
    facetCopy.CopyObject(&facet);
    EXPECT_EQ(facetCopy.GetEdge(0), 10);
    EXPECT_EQ(facetCopy.GetJunction(1), 2);

    // Refusals: null, itself, another kind.
    typename F::J untouched;
    // The nines differ from the cleared location of zeros, so a refused copy that cleared its
    // target first would show.
    untouched.SetLocation(9, 9, 9);
    untouched.CopyObject(nullptr);
    untouched.CopyObject(&untouched);
    untouched.CopyObject(&edge);
    EXPECT_EQ(untouched.getLocation().x, 9.0);
    typename F::E plain;
    plain.CopyObject(&junction);
    plain.CopyObject(&facet);
    EXPECT_EQ(plain.getFirstJunctionIndex(), -1);
    EXPECT_EQ(plain.getStatus(), 255);
    typename F::F blank;
    blank.CopyObject(&edge);
    EXPECT_EQ(blank.GetEdge(0), -1);
}

TYPED_TEST(SurfaceElements, EdgeDefaultsClearAndEnds)
{
    typename TypeParam::E edge;
    EXPECT_EQ(edge.getFirstJunctionIndex(), -1);
    EXPECT_EQ(edge.getLastJunctionIndex(), -1);
    EXPECT_EQ(edge.getLeftFacetIndex(), -1);
    EXPECT_EQ(edge.getRightFacetIndex(), -1);
    EXPECT_EQ(edge.getStatus(), 255);
    edge.putFirstJunctionIndex(4);
    edge.putLastJunctionIndex(9);
    // The answer for a junction that is no end is itself a valid index: on edge 4-9, asking with 1
    // gives 4. A caller cannot use the result to learn whether the junction belongs to the edge.
    EXPECT_EQ(edge.GetOtherJunctionIndex(4), 9);
    EXPECT_EQ(edge.GetOtherJunctionIndex(9), 4);
    EXPECT_EQ(edge.GetOtherJunctionIndex(1), 4); // not an end: the first
    edge.DecJunctionInEdge(4);                     // only 9 lies above 4
    EXPECT_EQ(edge.getFirstJunctionIndex(), 4);
    EXPECT_EQ(edge.getLastJunctionIndex(), 8);
    edge.putStatus(7);
    edge.Clear();
    EXPECT_EQ(edge.getFirstJunctionIndex(), -1);
    EXPECT_EQ(edge.getStatus(), 255);
}

// SetJunctions takes the new first and last junction, the junction vector and the edge's own
// index. It takes that index out of the lists of the former ends and enters it at the new ones, so
// the edge's ends and the junctions' lists stay in step.
TYPED_TEST(SurfaceElements, SetJunctionsMovesTheEdgeBetweenJunctionLists)
{
    using J = typename TypeParam::J;
    std::vector<J*> junctions;
    // Keeps the junctions alive, while the vector of plain pointers is the form SetJunctions
    // accepts.
    std::vector<std::unique_ptr<J>> owned;
    for (int i = 0; i < 4; ++i) {
        owned.push_back(std::make_unique<J>());
        junctions.push_back(owned.back().get());
    }
    typename TypeParam::E edge;
    edge.SetJunctions(0, 1, &junctions, 5);
    EXPECT_EQ(junctions[0]->GetEdge(0), 5);
    EXPECT_EQ(junctions[1]->GetEdge(0), 5);
    // Only the first end changes, from 0 to 2. Junction 1 stays an end and must still list the
    // edge once; entering it again without removing it first would give a count of 2.
    edge.SetJunctions(2, 1, &junctions, 5);
    EXPECT_EQ(junctions[0]->GetEdgesCount(), 0);
    EXPECT_EQ(junctions[1]->GetEdgesCount(), 1);
    EXPECT_EQ(junctions[2]->GetEdge(0), 5);
    EXPECT_EQ(edge.getFirstJunctionIndex(), 2);

    // Ends the vector does not hold are stored but touch no list (and a
    // null vector touches none at all).
    edge.SetJunctions(3, 40, &junctions, 5);
    EXPECT_EQ(edge.getLastJunctionIndex(), 40);
    EXPECT_EQ(junctions[3]->GetEdge(0), 5);
    // Junction 1 loses the edge even though the new last end, 40, has no junction to receive it.
    EXPECT_EQ(junctions[1]->GetEdgesCount(), 0);
    edge.SetJunctions(-7, 0, nullptr, 5);
    EXPECT_EQ(edge.getFirstJunctionIndex(), -7);
    // Junction 0 is the new last end, yet without a vector its list cannot be reached and stays
    // empty.
    EXPECT_EQ(junctions[0]->GetEdgesCount(), 0);
}

TYPED_TEST(SurfaceElements, FacetAddEdgeFillsSidesAndCornersOneEdgeAtATime)
{
    using Facet = typename TypeParam::F;
    // Edges (a, b), (b, c) and then (a, c) or (c, a): every corner is filled.
    const int a = 10, b = 11, c = 12;
    // The first edge puts 10 and 11 into corners 0 and 1, the second adds 12 at corner 2. The
    // third brings no new junction, so its direction must not matter.
    for (bool reversed : {false, true}) {
        Facet facet;
        EXPECT_EQ(facet.AddEdge(100, a, b), 0);
        EXPECT_EQ(facet.AddEdge(101, b, c), 1);
        EXPECT_EQ(reversed ? facet.AddEdge(102, c, a) : facet.AddEdge(102, a, c), 2);
        EXPECT_EQ(facet.GetJunction(0), a);
        EXPECT_EQ(facet.GetJunction(1), b);
        EXPECT_EQ(facet.GetJunction(2), c);
        EXPECT_EQ(facet.GetEdge(2), 102);
        EXPECT_EQ(facet.AddEdge(103, a, b), -1); // full
    }
    // A slot that already holds the edge refuses it.
    Facet facet;
    facet.AddEdge(100, a, b);
    // The refusal goes by the edge number, although the junctions differ, and comes before any
    // corner is filled: 12 does not reach corner 2.
    EXPECT_EQ(facet.AddEdge(100, b, c), -1);
    EXPECT_EQ(facet.GetEdge(1), -1);
    EXPECT_EQ(facet.GetJunction(2), -1);
    // Sides set by hand: the first empty slot is taken.
    Facet holes;
    // With sides 0 and 2 taken, edge 9 goes into slot 1 and that slot is the answer. AddEdge
    // therefore cannot be assumed to append after the last side.
    holes.SetEdge(0, 7);
    holes.SetEdge(2, 8);
    EXPECT_EQ(holes.AddEdge(9, 1, 2), 1);
    EXPECT_EQ(holes.AddEdge(9, 1, 2), -1);

    // Access outside 0-2.
    EXPECT_EQ(facet.GetJunction(3), -1);
    EXPECT_EQ(facet.GetEdge(-1), -1);
    facet.SetJunction(3, 5);
    facet.SetEdge(-1, 5);
    facet.Clear();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(facet.GetJunction(i), -1);
        EXPECT_EQ(facet.GetEdge(i), -1);
    }
}

// The parameter must follow the facet through CopyObject and GetGeoClone alike, and Clear takes it
// back to its default of -1.
TEST(Facet, ParameterIsCopiedAndCleared)
{
    Facet facet;
    EXPECT_EQ(facet.getParameter(), -1);
    facet.putParameter(42);
    facet.SetJunction(0, 3);
    Facet copy;
    copy.CopyObject(&facet);
    EXPECT_EQ(copy.getParameter(), 42);
    EXPECT_EQ(copy.GetJunction(0), 3);
    std::unique_ptr<BaseTINObject> clone(facet.GetGeoClone());
    EXPECT_EQ(static_cast<Facet*>(clone.get())->getParameter(), 42);
    facet.Clear();
    EXPECT_EQ(facet.getParameter(), -1);
}

TEST(TINBound, TakesTheJunctionsOfItsEdge)
{
    TINBound none;
    EXPECT_EQ(none.firstJunction, -1);
    EXPECT_EQ(none.lastJunction, -1);
    EXPECT_EQ(none.edge, -1);
    EXPECT_EQ(none.flag, 0);

    // e0 keeps its default ends of -1, so a bound that read the wrong entry of the vector would
    // not give 3 and 8.
    Edge e0, e1;
    e1.putFirstJunctionIndex(3);
    e1.putLastJunctionIndex(8);
    std::vector<Edge*> edges{&e0, &e1};
    TINBound bound(1, &edges);
    EXPECT_EQ(bound.edge, 1);
    EXPECT_EQ(bound.firstJunction, 3);
    EXPECT_EQ(bound.lastJunction, 8);
    // Set to a nonzero value first, so that the reset by SetEdge can be seen.
    bound.flag = 5;
    // The vector has two entries. Index 7 is stored all the same, while the junction falls back to
    // -1, so a stored edge number does not prove that the edge exists.
    bound.SetEdge(7, &edges); // not in the vector
    EXPECT_EQ(bound.edge, 7);
    EXPECT_EQ(bound.firstJunction, -1);
    EXPECT_EQ(bound.flag, 0);
}

// ---- Records

TYPED_TEST(SurfaceElements, JunctionRecordGoldenBytes)
{
    typename TypeParam::J junction;
    junction.SetLocation(1.0, 2.0, -3.5);
    // As 64-bit values these are 0x3FF0000000000000, 0x4000000000000000 and 0xC00C000000000000.
    // Stored lowest byte first, each has zeros in bytes 0 to 5.
    const Bytes plain = Cat()({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})({0, 0, 0, 0, 0, 0, 0x00, 0x40})(
                            {0, 0, 0, 0, 0, 0, 0x0C, 0xC0})
                            .bytes;
    // Under K only byte 7 of each double changes (key byte 7 is 0x0F); the
    // run starts at key byte 0 for every record.
    const Bytes keyed = Cat()({0, 0, 0, 0, 0, 0, 0xF0, 0x30})({0, 0, 0, 0, 0, 0, 0x00, 0x4F})(
                            {0, 0, 0, 0, 0, 0, 0x0C, 0xCF})
                            .bytes;
    ExpectSaved(junction, 0, plain);
    // Byte 7 gives 0x3F ^ 0x0F = 0x30, 0x40 ^ 0x0F = 0x4F and 0xC0 ^ 0x0F = 0xCF. Bytes 0, 3 and 4
    // are zero and so are skipped despite their key byte. A changed byte is never 0 or the key
    // byte, so the same step undoes it on loading.
    ExpectSaved(junction, K, keyed);
    EXPECT_EQ(TypeParam::J::ThisSize, 24u);

    typename TypeParam::J fromFile, fromMemory;
    LoadFile(fromFile, keyed, K);
    // The memory form is given no length, so the caller must supply a full record of ThisSize
    // bytes.
    fromMemory.Load(keyed.data(), K);
    for (const auto* read : {&fromFile, &fromMemory}) {
        EXPECT_EQ(read->getLocation().x, 1.0);
        EXPECT_EQ(read->getLocation().y, 2.0);
        EXPECT_EQ(read->getLocation().z, -3.5);
    }
}

TYPED_TEST(SurfaceElements, JunctionRecordCutShortLeavesTheJunction)
{
    typename TypeParam::J junction;
    junction.SetLocation(5, 6, 7);
    junction.AddEdge(3);
    const Bytes saved = SaveFile(junction, K);
    // Nothing at all, a single byte, and one byte less than the 24 of a full record.
    for (size_t cut : {size_t(0), size_t(1), size_t(23)}) {
        typename TypeParam::J read;
        read.SetLocation(-1, -1, -1);
        Bytes bytes(saved.begin(), saved.begin() + cut);
        CMemFile file(bytes.data(), UINT(bytes.size()));
        EXPECT_NO_THROW(read.Load(&file, K));
        EXPECT_EQ(read.getLocation().x, -1.0) << cut;
        // The position stays at the start: a record that is too short is not consumed even in
        // part.
        EXPECT_EQ(file.GetPosition(), 0u);
    }
    // The edge list is not stored.
    typename TypeParam::J read;
    LoadFile(read, saved, K);
    EXPECT_EQ(read.getLocation().y, 6.0);
    EXPECT_EQ(read.GetEdgesCount(), 0);
    // A null file or pointer is reported by the scrambler's argument check.
    EXPECT_THROW(junction.Save(static_cast<CFile*>(nullptr), K), ArgumentNullException);
    // The cast is needed to choose between the file and the memory overload, as a bare nullptr
    // fits both. Unlike the junction, the edge does not throw on null.
    EXPECT_THROW(read.Load(static_cast<const void*>(nullptr), K), ArgumentNullException);
}

TYPED_TEST(SurfaceElements, EdgeRecordIsSeventeenPlainBytesWhateverTheKey)
{
    typename TypeParam::E edge;
    edge.putFirstJunctionIndex(1);
    edge.putLastJunctionIndex(-1);
    // Four different bytes make the byte order visible: 0x01020304 is stored as 4, 3, 2, 1.
    // Likewise 258, which is 0x0102, begins with 2, 1.
    edge.putLeftFacetIndex(0x01020304);
    edge.putRightFacetIndex(258);
    edge.putStatus(0x7F);
    const Bytes golden =
        Cat()({1, 0, 0, 0})({0xFF, 0xFF, 0xFF, 0xFF})({4, 3, 2, 1})({2, 1, 0, 0})({0x7F}).bytes;
    ExpectSaved(edge, 0, golden);
    ExpectSaved(edge, K, golden);
    // Four indices of 4 bytes each and one byte for the status.
    EXPECT_EQ(TypeParam::E::ThisSize, 17u);

    typename TypeParam::E fromFile, fromMemory;
    // The keys used for loading are unrelated to those used for saving, since this record ignores
    // the key.
    LoadFile(fromFile, golden, 12345);
    fromMemory.Load(golden.data(), 0);
    for (const auto* read : {&fromFile, &fromMemory}) {
        EXPECT_EQ(read->getFirstJunctionIndex(), 1);
        EXPECT_EQ(read->getLastJunctionIndex(), -1);
        EXPECT_EQ(read->getLeftFacetIndex(), 0x01020304);
        EXPECT_EQ(read->getRightFacetIndex(), 258);
        EXPECT_EQ(read->getStatus(), 0x7F);
    }

    // Cut short: nothing changes, nothing is thrown; null answers nothing.
    typename TypeParam::E untouched;
    untouched.putStatus(9);
    // Sixteen bytes hold all four indices and lack only the status. The indices must still not be
    // taken over, so the record is applied whole or not at all.
    Bytes cut(golden.begin(), golden.begin() + 16);
    CMemFile file(cut.data(), UINT(cut.size()));
    EXPECT_NO_THROW(untouched.Load(&file, 0));
    EXPECT_EQ(untouched.getStatus(), 9);
    EXPECT_EQ(untouched.getFirstJunctionIndex(), -1);
    EXPECT_EQ(file.GetPosition(), 0u); // nothing taken
    untouched.Load(static_cast<const void*>(nullptr), 0);
    untouched.Load(static_cast<CFile*>(nullptr), 0);
    EXPECT_EQ(untouched.Save(static_cast<void*>(nullptr), 0), 0u);
    EXPECT_EQ(untouched.Save(static_cast<CFile*>(nullptr), 0), 0u);
}

TYPED_TEST(SurfaceElements, FacetStoresNothing)
{
    typename TypeParam::F facet;
    facet.AddEdge(1, 2, 3);
    // With an empty record both forms of Save must answer 0, and the first byte of the buffer has
    // to stay 0xEE.
    ExpectSaved(facet, K, Bytes());
    EXPECT_EQ(TypeParam::F::ThisSize, 0u);
    Bytes memory(4, 0xEE);
    facet.Load(memory.data(), 0);
    // Bytes are there to be read, yet the facet must keep edge 1 on side 0: Load neither fills nor
    // clears it.
    LoadFile(facet, Bytes{1, 2, 3, 4}, 0);
    EXPECT_EQ(facet.GetEdge(0), 1);
}
