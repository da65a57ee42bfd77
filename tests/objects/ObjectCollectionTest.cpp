// Object collections: ownership and index checks, extents, styles, the four
// schemas, the coordinate-system copies, clones and merges with their style
// remapping (also into the collection itself), value copies, Clear, and the
// list of collections.
#include "TestObjects.h"

#include "objects/Point.h"
#include "objects/PolyLine.h"
#include "objects/QVObjectCollection.h"
#include "objects/Unmapped.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjCoorSys.h"
#include "styles/QVBrush.h"
#include "styles/QVGradient.h"
#include "styles/QVPen.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

using testing_support::NoCloneStyle;

// Lets a CollectionPtr hold what NewObjectCollection or GetGeoClone returns and hand it back
// through ReleaseObjectCollection instead of a plain delete. unique_ptr skips the deleter for a
// null pointer, so a clone that came back null needs no special case.
struct ReleaseCollection {
    void operator()(QVObjectCollection* c) const { QVObjectCollection::ReleaseObjectCollection(c); }
};
using CollectionPtr = std::unique_ptr<QVObjectCollection, ReleaseCollection>;

// Returns a raw pointer that the caller must place: AddObject takes it over, while a test that
// keeps the point wraps it in a unique_ptr. The default style of -1 means the point refers to no
// style.
Point* MakePoint(double x, double y, uint64_t id, int32_t style = -1)
{
    auto* p = new Point(x, y);
    p->putObjectID(id);
    p->putStyleIndex(style);
    return p;
}

// An index outside the table gives a null style, and dynamic_cast turns both null and a style that
// is not a pen into null. All those cases end in 0xFFFFFFFF, which no RGB value equals because RGB
// leaves the top byte zero.
COLORREF PenColor(const QVObjectCollection& c, int index)
{
    const auto* pen = dynamic_cast<const QVPen*>(c.GetStyle(index));
    return pen ? pen->getColor() : COLORREF(0xFFFFFFFF);
}

// The pen colour each object's style index points at (white for none).
std::vector<COLORREF> ObjectColors(const QVObjectCollection& c)
{
    // Comparing colours instead of indices lets two collections count as equal when their style
    // tables are ordered differently, which is what a merge may produce.
    std::vector<COLORREF> colors;
    for (int i = 0; i < c.GetCount(); ++i)
        colors.push_back(PenColor(c, c.GetObject(i)->getStyleIndex()));
    return colors;
}

std::vector<uint64_t> ObjectIds(const QVObjectCollection& c)
{
    // The ids are listed in collection order, so a comparison checks the order and the number of
    // objects as well as which ones are there.
    std::vector<uint64_t> ids;
    for (int i = 0; i < c.GetCount(); ++i)
        ids.push_back(c.GetObject(i)->getObjectID());
    return ids;
}

// A collection of three points with two pens, a schema of each kind, both
// systems and both texts.
void Fill(QVObjectCollection& c)
{
    // Red is style 0 and blue is style 1, and the three points use 0, 1, 0. Later tests depend on
    // this pattern, on the ids 1 to 3 and on the positions (0, 0), (5, 5) and (10, 0), so a change
    // here has to be carried into them.
    c.AddStyle(new QVPen(0, 1, RGB(255, 0, 0)));
    c.AddStyle(new QVPen(0, 1, RGB(0, 0, 255)));
    c.AddObject(MakePoint(0, 0, 1, 0));
    c.AddObject(MakePoint(5, 5, 2, 1));
    c.AddObject(MakePoint(10, 0, 3, 0));
    c.AddFieldDescription(FieldDescription(QVSystem::TypeInt32, "height", 4));
    c.AddFieldDescriptionNodes(FieldDescription(QVSystem::TypeDouble, "level", 8));
    c.AddFieldDescriptionArcs(FieldDescription(QVSystem::TypeString, "street", 40));
    c.AddFieldDescriptionPolygons(FieldDescription(QVSystem::TypeByte, "kind", 1));
    // Both systems are locals that end with this function; this works because putCoorSys and
    // putProjection store copies.
    GeoCoorSys geo;
    geo.putGeoCoorSysName("WGS 84");
    geo.putEquatorialRadius(6378137.0);
    c.putCoorSys(&geo);
    PrjCoorSys prj;
    prj.putProjectionName("UTM 33");
    prj.putProjectionType(4);
    prj.AddParameter(15.0);
    c.putProjection(&prj);
    c.putVendorInfo("vendor");
    c.putLicensingInfo("licence");
}

// Checks the values set by Fill, so it fits only collections whose header comes from there. The
// ASSERT lines guard the dereferences below them, but a failing one leaves just this function and
// the calling test goes on.
void ExpectSameHeader(const QVObjectCollection& copy)
{
    ASSERT_NE(copy.getCoorSys(), nullptr);
    ASSERT_NE(copy.getProjection(), nullptr);
    EXPECT_EQ(copy.getCoorSys()->getGeoCoorSysName(), "WGS 84");
    EXPECT_EQ(copy.getProjection()->getProjectionName(), "UTM 33");
    EXPECT_EQ(copy.getProjection()->GetParameter(0), 15.0);
    EXPECT_EQ(copy.getVendorInfo(), "vendor");
    EXPECT_EQ(copy.getLicensingInfo(), "licence");
    // The field description getters are not const, unlike the counts, so the cast is needed to
    // call them. Nothing is modified through it.
    auto& c = const_cast<QVObjectCollection&>(copy);
    ASSERT_EQ(c.GetFieldCount(), 1);
    EXPECT_EQ(c.GetFieldDescription(0)->GetName(), "height");
    ASSERT_EQ(c.GetFieldCountNodes(), 1);
    EXPECT_EQ(c.GetFieldDescriptionNodes(0)->GetName(), "level");
    ASSERT_EQ(c.GetFieldCountArcs(), 1);
    EXPECT_EQ(c.GetFieldDescriptionArcs(0)->GetName(), "street");
    ASSERT_EQ(c.GetFieldCountPolygons(), 1);
    EXPECT_EQ(c.GetFieldDescriptionPolygons(0)->GetName(), "kind");
}

TEST(ObjectCollection, ObjectsAreOwnedAndIndicesChecked)
{
    CollectionPtr c(QVObjectCollection::NewObjectCollection());
    EXPECT_EQ(c->AddObject(MakePoint(0, 0, 10)), 0);
    EXPECT_EQ(c->AddObject(MakePoint(1, 1, 11)), 1);
    // A null object is refused with -1 and takes no slot, so the count below stays at 2.
    EXPECT_EQ(c->AddObject(nullptr), -1);
    EXPECT_EQ(c->GetCount(), 2);
    EXPECT_EQ(c->GetObject(-1), nullptr);
    EXPECT_EQ(c->GetObject(2), nullptr);

    EXPECT_FALSE(c->DeleteObject(2));
    EXPECT_FALSE(c->DeleteObject(-1));
    // Deleting index 0 moves the later objects down: the point with id 11 goes from index 1 to
    // index 0.
    EXPECT_TRUE(c->DeleteObject(0));
    ASSERT_EQ(c->GetCount(), 1);
    EXPECT_EQ(c->GetObject(0)->getObjectID(), 11u);

    // An exchange outside the range leaves the object with the caller.
    std::unique_ptr<BaseObject> mine(MakePoint(2, 2, 12));
    // Only get() is passed here because the unique_ptr must remain the owner. If the collection
    // kept the pointer despite the bad index, the point would be deleted twice.
    c->ExchangeObject(5, mine.get());
    c->ExchangeObject(-1, mine.get());
    EXPECT_EQ(c->GetObject(0)->getObjectID(), 11u);
    // Exchanging an object for itself or for null changes nothing.
    c->ExchangeObject(0, c->GetObject(0));
    c->ExchangeObject(0, nullptr);
    EXPECT_EQ(c->GetObject(0)->getObjectID(), 11u);
    // Index 0 is valid, so this time the collection takes the point over, and release() has to
    // give up the caller's ownership first.
    c->ExchangeObject(0, mine.release());
    EXPECT_EQ(c->GetObject(0)->getObjectID(), 12u);

    // DeleteObjectPtr and ClearPtr hand the objects back.
    c->AddObject(MakePoint(3, 3, 13));
    // The pointer has to be fetched before DeleteObjectPtr, since the entry is gone from the
    // collection afterwards. Points 12 and 13 are held at this moment; removing the first leaves
    // one, which is why index 1 is refused next.
    std::unique_ptr<BaseObject> back(c->GetObject(0));
    EXPECT_TRUE(c->DeleteObjectPtr(0));
    EXPECT_FALSE(c->DeleteObjectPtr(1));
    EXPECT_EQ(back->getObjectID(), 12u);
    // The same order applies to ClearPtr: it drops the entries without deleting them, so whoever
    // wants to free the remaining point must hold it beforehand.
    std::unique_ptr<BaseObject> last(c->GetObject(0));
    c->ClearPtr();
    EXPECT_EQ(c->GetCount(), 0);
    EXPECT_EQ(c->AddObject(MakePoint(4, 4, 14)), 0); // still usable
    QVObjectCollection::ReleaseObjectCollection(nullptr);
}

TEST(ObjectCollection, ExtentIsTheUnionOfTheObjectsThatHaveOne)
{
    QVObjectCollection c;
    QXBox box;
    // Without an object that has an extent the result is false, both for an empty collection and
    // for one that holds only an Unmapped object.
    EXPECT_FALSE(c.GetExtent(&box));
    EXPECT_EQ(c.FirstObjectType(), 0);
    c.AddObject(new Unmapped());
    EXPECT_FALSE(c.GetExtent(&box));
    EXPECT_EQ(c.FirstObjectType(), int(QVSystem::Unmapped));
    // The first object has no extent: the later ones still count.
    c.AddObject(MakePoint(1, 2, 0));
    auto* line = new PolyLine();
    // The line spans x -3 to 4 and y 5 to 9, and the point lies at (1, 2). The union is therefore
    // left -3, right 4, bottom 2 and top 9, with only the bottom coming from the point.
    line->AddLocator(-3, 5);
    line->AddLocator(4, 9);
    c.AddObject(line);
    // The z range is seeded with recognisable values to show that GetExtent writes x and y but
    // leaves these alone while no 3-D object is present.
    box.zMin = -7;
    box.zMax = 7;
    ASSERT_TRUE(c.GetExtent(&box));
    EXPECT_EQ(box.left, -3.0);
    EXPECT_EQ(box.right, 4.0);
    EXPECT_EQ(box.bottom, 2.0);
    EXPECT_EQ(box.top, 9.0);
    // 2-D objects leave the caller's z range; a 3-D one adds its own.
    EXPECT_EQ(box.zMin, -7.0);
    EXPECT_EQ(box.zMax, 7.0);
    auto* solid = new testing_support::TestElement3D();
    // The box takes its lower corner, its upper corner and then the z range, here 3 to 20. The
    // caller's range of -7 to 7 takes part in the union: 3 does not lower the minimum, 20 raises
    // the maximum, and the result is -7 to 20.
    QXBox solidExtent(0, 0, 1, 1, 3, 20);
    solid->SetObjectExtent(&solidExtent);
    c.AddObject(solid);
    ASSERT_TRUE(c.GetExtent(&box));
    EXPECT_EQ(box.zMin, -7.0);
    EXPECT_EQ(box.zMax, 20.0);
    EXPECT_FALSE(c.GetExtent(nullptr));

    // RecalculateExtent rebuilds every object's extent from its geometry.
    line->putExtent(Box2D(100, 100, 200, 200));
    c.RecalculateExtent();
    EXPECT_EQ(line->getExtent().right, 4.0);
}

TEST(ObjectCollection, StylesAreDeduplicatedAndCloned)
{
    QVObjectCollection c;
    // AddStyle takes ownership in every case and returns the index where the style can be found.
    // An equal style gives the index of the one already there, so three pens and brushes leave a
    // count of 2.
    EXPECT_EQ(c.AddStyle(new QVPen(0, 1, RGB(1, 2, 3))), 0);
    EXPECT_EQ(c.AddStyle(new QVBrush()), 1);
    EXPECT_EQ(c.AddStyle(new QVPen(0, 1, RGB(1, 2, 3))), 0); // the duplicate is deleted
    EXPECT_EQ(c.AddStyle(nullptr), -1);
    EXPECT_EQ(c.GetStyleCount(), 2);
    EXPECT_EQ(c.GetStyle(2), nullptr);
    EXPECT_EQ(c.GetStyle(-1), nullptr);

    EXPECT_FALSE(c.DeleteStyle(3));
    // Removing the pen at 0 moves the brush from 1 to 0.
    EXPECT_TRUE(c.DeleteStyle(0));
    EXPECT_EQ(c.GetStyle(0)->getType(), QVStyle::StyleBrush);
    c.ClearStyles();
    EXPECT_EQ(c.GetStyleCount(), 0);
}

TEST(ObjectCollection, StyleListCopyKeepsIndexForIndex)
{
    // A gradient without stops clones to null, and style 3 is edited into
    // an equal of style 2: a list built by adding clones would hold two
    // styles where the objects index four.
    QVObjectCollection c;
    c.AddStyle(new QVPen(0, 1, RGB(255, 0, 0)));
    c.AddStyle(new QVGradient());
    c.AddStyle(new QVPen(0, 1, RGB(0, 255, 0)));
    // The pen must go in as blue and be changed afterwards through the stored pointer. Added as
    // green it would be recognised as a duplicate of style 2, and there would be no index 3 for
    // the point to use.
    c.AddStyle(new QVPen(0, 1, RGB(0, 0, 255)));
    static_cast<QVPen*>(c.GetStyle(3))->putColor(RGB(0, 255, 0));
    // Confirms the premise of the test: the gradient really has no clone, so a list of four has to
    // get its entry 1 in some other way.
    ASSERT_EQ(c.GetStyle(1)->GetClone(), nullptr);
    c.AddObject(MakePoint(0, 0, 1, 3));

    // The returned list belongs to the caller, hence the unique_ptr. Each entry must be a
    // different object from the collection's own style yet have the same type and compare equal.
    std::unique_ptr<QVStyleList> list(c.GetStyleList());
    ASSERT_EQ(list->GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(list->Get(i), c.GetStyle(i)) << i;
        EXPECT_EQ(list->Get(i)->getType(), c.GetStyle(i)->getType()) << i;
        EXPECT_TRUE(list->Get(i)->Compare(c.GetStyle(i))) << i;
    }
    // The point's index is applied to the copied list unchanged. With shifted entries, index 3
    // would name another style or lie past the end.
    const QVStyle* used = list->Get(c.GetObject(0)->getStyleIndex());
    ASSERT_EQ(used->getType(), QVStyle::StylePen);
    EXPECT_EQ(static_cast<const QVPen*>(used)->getColor(), RGB(0, 255, 0));
    // The copies are the caller's own.
    static_cast<QVPen*>(list->Get(0))->putColor(RGB(9, 9, 9));
    EXPECT_EQ(PenColor(c, 0), RGB(255, 0, 0));
    // The temporary collection is destroyed at the end of this statement, so the list is read
    // after its source has gone. An empty collection gives an empty list, not null.
    std::unique_ptr<QVStyleList> none(QVObjectCollection().GetStyleList());
    EXPECT_EQ(none->GetCount(), 0);
}

TEST(ObjectCollection, FourSchemasWorkAlike)
{
    using Count = int (QVObjectCollection::*)() const;
    using Get = FieldDescription* (QVObjectCollection::*)(int);
    using List = QVFieldDescriptionList* (QVObjectCollection::*)();
    using Set = void (QVObjectCollection::*)(const QVFieldDescriptionList*);
    using Add = int (QVObjectCollection::*)(FieldDescription);
    using Delete = bool (QVObjectCollection::*)(int);
    // One row of member pointers per schema lets the same checks run over the general, node, arc
    // and polygon fields. The signatures must match exactly, so the counts are const members and
    // the list getters are not.
    struct Schema {
        Count count;
        Get get;
        List list;
        Set set;
        Add add;
        Delete del;
    };
    const Schema schemas[] = {
        {&QVObjectCollection::GetFieldCount, &QVObjectCollection::GetFieldDescription,
         &QVObjectCollection::GetFieldDescriptionList, &QVObjectCollection::SetFieldDescriptionList,
         &QVObjectCollection::AddFieldDescription, &QVObjectCollection::DeleteFieldDescription},
        {&QVObjectCollection::GetFieldCountNodes, &QVObjectCollection::GetFieldDescriptionNodes,
         &QVObjectCollection::GetFieldDescriptionListNodes, &QVObjectCollection::SetFieldDescriptionListNodes,
         &QVObjectCollection::AddFieldDescriptionNodes, &QVObjectCollection::DeleteFieldDescriptionNodes},
        {&QVObjectCollection::GetFieldCountArcs, &QVObjectCollection::GetFieldDescriptionArcs,
         &QVObjectCollection::GetFieldDescriptionListArcs, &QVObjectCollection::SetFieldDescriptionListArcs,
         &QVObjectCollection::AddFieldDescriptionArcs, &QVObjectCollection::DeleteFieldDescriptionArcs},
        {&QVObjectCollection::GetFieldCountPolygons, &QVObjectCollection::GetFieldDescriptionPolygons,
         &QVObjectCollection::GetFieldDescriptionListPolygons, &QVObjectCollection::SetFieldDescriptionListPolygons,
         &QVObjectCollection::AddFieldDescriptionPolygons, &QVObjectCollection::DeleteFieldDescriptionPolygons},
    };
    QVFieldDescriptionList given;
    given.AddField(QVSystem::TypeInt32, "a", 4);
    given.AddField(QVSystem::TypeDouble, "b", 8);
    for (const Schema& s : schemas) {
        // A fresh collection for each row keeps the fields of one schema from affecting the next.
        QVObjectCollection c;
        EXPECT_EQ((c.*s.add)(FieldDescription(QVSystem::TypeInt16, "old", 2)), 0);
        EXPECT_EQ((c.*s.count)(), 1);
        // Null, an empty list and the collection's own list change nothing.
        (c.*s.set)(nullptr);
        QVFieldDescriptionList empty;
        (c.*s.set)(&empty);
        (c.*s.set)((c.*s.list)());
        // The collection's own list is the delicate case: a setter that cleared the target before
        // reading the source would leave no field here.
        ASSERT_EQ((c.*s.count)(), 1);
        EXPECT_EQ((c.*s.get)(0)->GetName(), "old");

        (c.*s.set)(&given);
        // Setting a list replaces the earlier fields. Two remain, not three, and "old" is gone.
        ASSERT_EQ((c.*s.count)(), 2);
        EXPECT_EQ((c.*s.get)(1)->GetName(), "b");
        // An offset is the sum of the sizes before the field, so "b" starts at 4, after the four
        // bytes of "a".
        EXPECT_EQ((c.*s.get)(1)->getOffset(), 4);
        EXPECT_NE((c.*s.get)(0), given.GetField(0)); // copies
        EXPECT_EQ((c.*s.get)(2), nullptr);
        EXPECT_EQ((c.*s.get)(-1), nullptr);
        EXPECT_EQ((c.*s.add)(FieldDescription(QVSystem::TypeByte, "c", 1)), 2);
        // The record size is the sum of the field sizes: 4 + 8 + 1 = 13.
        EXPECT_EQ((c.*s.list)()->GetSize(), 13u);
        EXPECT_FALSE((c.*s.del)(3));
        // Deleting "a" moves "b" to index 0, and its offset must be worked out again, from 4 down
        // to 0.
        EXPECT_TRUE((c.*s.del)(0));
        EXPECT_EQ((c.*s.get)(0)->GetName(), "b");
        EXPECT_EQ((c.*s.get)(0)->getOffset(), 0);
    }
}

TEST(ObjectCollection, CoordinateSystemsAndTextsAreCopies)
{
    QVObjectCollection c;
    EXPECT_EQ(c.getCoorSys(), nullptr);
    EXPECT_EQ(c.getProjection(), nullptr);
    GeoCoorSys geo;
    geo.putGeoCoorSysName("first");
    c.putCoorSys(&geo);
    // Renaming the source after the call would show up in the collection if it had kept the
    // pointer instead of a copy.
    geo.putGeoCoorSysName("changed");
    ASSERT_NE(c.getCoorSys(), nullptr);
    EXPECT_NE(c.getCoorSys(), &geo);
    EXPECT_EQ(c.getCoorSys()->getGeoCoorSysName(), "first");
    // Null is ignored and does not remove the system already set.
    c.putCoorSys(nullptr);
    EXPECT_EQ(c.getCoorSys()->getGeoCoorSysName(), "first");
    c.putCoorSys(&geo); // the earlier copy is released
    EXPECT_EQ(c.getCoorSys()->getGeoCoorSysName(), "changed");
    // Putting the collection's own copy keeps it.
    c.putCoorSys(c.getCoorSys());
    EXPECT_EQ(c.getCoorSys()->getGeoCoorSysName(), "changed");

    PrjCoorSys prj;
    prj.putProjectionType(2);
    prj.putProjectionName("p");
    c.putProjection(&prj);
    prj.putProjectionName("q");
    EXPECT_EQ(c.getProjection()->getProjectionName(), "p");
    // The argument is the stored copy itself, so releasing the old projection before reading the
    // new one would read freed memory.
    c.putProjection(c.getProjection());
    EXPECT_EQ(c.getProjection()->getProjectionName(), "p");

    c.putVendorInfo("v");
    c.putLicensingInfo("l");
    EXPECT_EQ(c.getVendorInfo(), "v");
    EXPECT_EQ(c.getLicensingInfo(), "l");
}

TEST(ObjectCollection, GeoCloneCopiesEverythingIndependently)
{
    QVObjectCollection empty;
    // The cast picks an overload: a bare nullptr would fit both the window and the target
    // collection. With an empty source the first form returns null and the second returns false.
    EXPECT_EQ(empty.GetGeoClone(static_cast<const QXBox*>(nullptr)), nullptr);
    QVObjectCollection target;
    EXPECT_FALSE(empty.GetGeoClone(&target));

    QVObjectCollection c;
    Fill(c);
    CollectionPtr clone(c.GetGeoClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(ObjectIds(*clone), (std::vector<uint64_t>{1, 2, 3}));
    // Colours are compared because they follow each object's index into its own collection's
    // table, which checks the indices and the styles together.
    EXPECT_EQ(ObjectColors(*clone), ObjectColors(c));
    EXPECT_NE(clone->GetObject(0), c.GetObject(0));
    EXPECT_NE(clone->GetStyle(0), c.GetStyle(0));
    EXPECT_EQ(clone->GetStyleCount(), 2);
    ExpectSameHeader(*clone);
    EXPECT_NE(clone->getCoorSys(), c.getCoorSys());
    EXPECT_NE(clone->getProjection(), c.getProjection());
    // An edit to the source after cloning must not reach the clone.
    c.getCoorSys()->putGeoCoorSysName("other");
    EXPECT_EQ(clone->getCoorSys()->getGeoCoorSysName(), "WGS 84");

    EXPECT_FALSE(c.GetGeoClone(static_cast<QVObjectCollection*>(nullptr)));
    ASSERT_TRUE(c.GetGeoClone(&target));
    EXPECT_EQ(ObjectIds(target), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(target.GetFieldCountNodes(), 1);
}

TEST(ObjectCollection, GeoCloneByExtentKeepsWhatMeetsIt)
{
    QVObjectCollection c;
    Fill(c);
    c.AddObject(new Unmapped()); // no extent: never taken
    auto* line = new PolyLine();
    line->AddLocator(20, 20);
    line->AddLocator(30, 25);
    line->putObjectID(4);
    c.AddObject(line);
    // The window covers x 5 to 20 and y -1 to 3. Point (0, 0) lies left of it, (5, 5) above it,
    // and the line, whose lowest y is 20, above it as well.
    const QXBox window(5, -1, 20, 3, 0, 0); // holds (10, 0) only
    CollectionPtr part(c.GetGeoClone(&window));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(ObjectIds(*part), (std::vector<uint64_t>{3}));
    // Edges count: (5, 5) is the window's corner, and the line's extent
    // meets the next window at its lower left corner.
    const QXBox edges(-5, -5, 5, 5, 0, 0);
    CollectionPtr touching(c.GetGeoClone(&edges));
    EXPECT_EQ(ObjectIds(*touching), (std::vector<uint64_t>{1, 2}));
    // The line's extent runs from (20, 20) to (30, 25), so it shares just the point (30, 25) with
    // this window.
    const QXBox lineEdge(30, 25, 40, 40, 0, 0);
    CollectionPtr corner(c.GetGeoClone(&lineEdge));
    EXPECT_EQ(ObjectIds(*corner), (std::vector<uint64_t>{4}));
    // Nothing met: an empty collection that still has the styles and header.
    const QXBox nowhere(100, 100, 200, 200, 0, 0);
    // A window that meets nothing is different from an empty source: the result here is a
    // collection to be released, not null.
    CollectionPtr none(c.GetGeoClone(&nowhere));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetCount(), 0);
    EXPECT_EQ(none->GetStyleCount(), 2);
    ExpectSameHeader(*none);
}

TEST(ObjectCollection, ClonesRemapStyleIndicesToWhereTheStylesLand)
{
    QVObjectCollection c;
    c.AddStyle(new QVPen(0, 1, RGB(255, 0, 0)));  // 0
    c.AddStyle(new NoCloneStyle());                // 1: its clone is null
    c.AddStyle(new QVPen(0, 1, RGB(0, 255, 0)));   // 2
    c.AddStyle(new QVPen(0, 1, RGB(0, 0, 255)));   // 3
    // Style 3 is edited into an equal of style 2: their clones merge.
    static_cast<QVPen*>(c.GetStyle(3))->putColor(RGB(0, 255, 0));
    // The indices cover each case: plain, without a clone, two that merge, past the table and
    // none. Adding 100 keeps the id of the -1 object from wrapping, giving 99.
    for (int32_t style : {0, 1, 2, 3, 9, -1})
        c.AddObject(MakePoint(0, 0, uint64_t(style + 100), style));

    CollectionPtr clone(c.GetGeoClone());
    // Red lands at 0, style 1 has no clone, and styles 2 and 3 both land at 1. Four styles become
    // two, and an object whose style was lost gets -1 instead of pointing at a neighbour.
    ASSERT_EQ(clone->GetStyleCount(), 2);
    std::vector<int32_t> indices;
    for (int i = 0; i < clone->GetCount(); ++i)
        indices.push_back(clone->GetObject(i)->getStyleIndex());
    // Outside the table an index stays as it was.
    EXPECT_EQ(indices, (std::vector<int32_t>{0, -1, 1, 1, 9, -1}));

    QVObjectCollection target;
    ASSERT_TRUE(c.GetGeoClone(&target));
    EXPECT_EQ(target.GetObject(3)->getStyleIndex(), 1);

    // Into a collection that holds styles already, through every clone.
    QVObjectCollection other;
    other.AddStyle(new QVPen(0, 1, RGB(0, 255, 0)));
    // This object takes position 0, so the cloned ones start at 1: position 1 used red, 3 used
    // style 2 and 4 used style 3.
    other.AddObject(MakePoint(1, 1, 1, 0));
    ASSERT_TRUE(c.GetGeoClone(&other));
    EXPECT_EQ(other.GetStyleCount(), 2);
    EXPECT_EQ(other.GetObject(1)->getStyleIndex(), 1);  // red landed at 1
    EXPECT_EQ(other.GetObject(3)->getStyleIndex(), 0);  // green is the one there
    EXPECT_EQ(other.GetObject(4)->getStyleIndex(), 0);
}

TEST(ObjectCollection, AddGeoCloneMergesStylesAndKeepsTheTargetsHeader)
{
    QVObjectCollection source;
    Fill(source);
    QVObjectCollection target;
    EXPECT_FALSE(source.AddGeoClone(nullptr));
    EXPECT_FALSE(target.AddGeoClone(&source)); // an empty source
    // The target starts with two styles but no objects. The source's blue is found at 0 and its
    // red is appended at 2, so the total is 3 and the cloned indices 0, 1, 0 become 2, 0, 2.
    target.AddStyle(new QVPen(0, 1, RGB(0, 0, 255))); // equal to the source's 1
    target.AddStyle(new QVPen(0, 3, RGB(9, 9, 9)));
    // An empty target receives the header.
    ASSERT_TRUE(source.AddGeoClone(&target));
    ExpectSameHeader(target);
    EXPECT_EQ(target.GetStyleCount(), 3);
    EXPECT_EQ(ObjectColors(target), ObjectColors(source));
    EXPECT_EQ(target.GetObject(1)->getStyleIndex(), 0); // the target's existing blue

    // A non-empty target keeps its own header.
    QVObjectCollection kept;
    // A single object is enough to make the target count as non-empty, and then even the parts of
    // the header it lacks, such as the coordinate system and the general schema, stay unset.
    kept.AddObject(MakePoint(0, 0, 50));
    kept.putVendorInfo("mine");
    kept.AddFieldDescriptionArcs(FieldDescription(QVSystem::TypeInt32, "own", 4));
    ASSERT_TRUE(source.AddGeoClone(&kept));
    EXPECT_EQ(kept.getVendorInfo(), "mine");
    EXPECT_EQ(kept.getCoorSys(), nullptr);
    ASSERT_EQ(kept.GetFieldCountArcs(), 1);
    EXPECT_EQ(kept.GetFieldDescriptionArcs(0)->GetName(), "own");
    EXPECT_EQ(kept.GetFieldCount(), 0);
    EXPECT_EQ(ObjectIds(kept), (std::vector<uint64_t>{50, 1, 2, 3}));

    // AddCollection is the same merge the other way round.
    QVObjectCollection into;
    // The target has a style but no objects. AddGeoClone would pass the header on in that state,
    // while AddCollection leaves it out. Red is shared and blue is added, which makes two styles.
    into.AddStyle(new QVPen(0, 1, RGB(255, 0, 0)));
    EXPECT_FALSE(into.AddCollection(nullptr));
    QVObjectCollection none;
    EXPECT_FALSE(into.AddCollection(&none));
    ASSERT_TRUE(into.AddCollection(&source));
    EXPECT_EQ(into.GetStyleCount(), 2);
    EXPECT_EQ(ObjectColors(into), ObjectColors(source));
    EXPECT_EQ(into.getCoorSys(), nullptr); // no header either way
    EXPECT_EQ(source.GetCount(), 3);

    // AddStyleClone adds the styles only.
    QVObjectCollection styles;
    EXPECT_FALSE(none.AddStyleClone(&styles));
    EXPECT_FALSE(source.AddStyleClone(nullptr));
    ASSERT_TRUE(source.AddStyleClone(&styles));
    EXPECT_EQ(styles.GetStyleCount(), 2);
    EXPECT_EQ(styles.GetCount(), 0);
}

TEST(ObjectCollection, MergesWithItselfCopyWhatItHeldBefore)
{
    QVObjectCollection c;
    Fill(c);
    // Source and target are the same, so the number of objects has to be fixed before the first
    // one is appended; a loop that followed the growing count would never finish. Each of the
    // three merges doubles it: 3, 6, 12, 24.
    ASSERT_TRUE(c.AddGeoClone(&c));
    EXPECT_EQ(ObjectIds(c), (std::vector<uint64_t>{1, 2, 3, 1, 2, 3}));
    // The clones of the collection's own styles equal the ones already there, so no merge adds to
    // the table.
    EXPECT_EQ(c.GetStyleCount(), 2);
    ASSERT_TRUE(c.AddCollection(&c));
    EXPECT_EQ(c.GetCount(), 12);
    ASSERT_TRUE(c.GetGeoClone(&c));
    EXPECT_EQ(c.GetCount(), 24);
    EXPECT_EQ(c.GetStyleCount(), 2);
    ExpectSameHeader(c); // its own schemas are not cleared on the way
    ASSERT_TRUE(c.AddStyleClone(&c));
    EXPECT_EQ(c.GetStyleCount(), 2);
    const std::vector<COLORREF> colors = ObjectColors(c);
    // The objects are whole repetitions of the original three, so the middle one of each group is
    // blue and the other two are red.
    for (size_t i = 0; i < colors.size(); ++i)
        EXPECT_EQ(colors[i], i % 3 == 1 ? RGB(0, 0, 255) : RGB(255, 0, 0));
}

TEST(ObjectCollection, ValueCopiesOwnTheirContent)
{
    // A collection without objects still copies its styles and header.
    QVObjectCollection bare;
    Fill(bare);
    // Clear empties the objects, styles, general fields and both systems but leaves the node, arc
    // and polygon schemas. That is why the copy below reports one node field although none is
    // added after this line.
    bare.Clear();
    bare.AddStyle(new QVPen(0, 2, RGB(1, 1, 1)));
    bare.AddFieldDescription(FieldDescription(QVSystem::TypeInt32, "f", 4));
    GeoCoorSys geo;
    bare.putCoorSys(&geo);
    QVObjectCollection bareCopy(bare);
    EXPECT_EQ(bareCopy.GetStyleCount(), 1);
    EXPECT_EQ(bareCopy.GetFieldCount(), 1);
    EXPECT_EQ(bareCopy.GetFieldCountNodes(), 1);
    ASSERT_NE(bareCopy.getCoorSys(), nullptr);
    EXPECT_NE(bareCopy.getCoorSys(), bare.getCoorSys());

    QVObjectCollection source;
    Fill(source);
    // The index is built on the source so that the null search result from the copy shows
    // something: the copy starts without an index, even though it has the points.
    source.RebuildPointIndex(1);
    QVObjectCollection copy(source);
    EXPECT_EQ(ObjectIds(copy), ObjectIds(source));
    EXPECT_EQ(ObjectColors(copy), ObjectColors(source));
    EXPECT_NE(copy.GetObject(0), source.GetObject(0));
    ExpectSameHeader(copy);
    EXPECT_EQ(copy.SearchNeighbourPointsIndex(0, 0, 1, 1, 1, false), nullptr); // no index copied

    // Assignment replaces the whole content; the target's old styles do
    // not shift the copied indices.
    QVObjectCollection assigned;
    // If this pen survived the assignment at index 0, the copied red and blue would move to 1 and
    // 2. The style count of 2 and the unchanged colours show that it is gone.
    assigned.AddStyle(new QVPen(0, 9, RGB(7, 7, 7)));
    assigned.AddObject(MakePoint(0, 0, 99, 0));
    assigned.AddFieldDescriptionNodes(FieldDescription(QVSystem::TypeByte, "gone", 1));
    assigned = source;
    EXPECT_EQ(ObjectIds(assigned), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(ObjectColors(assigned), ObjectColors(source));
    EXPECT_EQ(assigned.GetStyleCount(), 2);
    ExpectSameHeader(assigned);
    // Self-assignment has to be recognised, because clearing the target first would also clear the
    // source.
    assigned = assigned;
    EXPECT_EQ(assigned.GetCount(), 3);
    // Assigning from a collection without objects still replaces everything. The projection
    // becomes null because the source has none, so nothing of the earlier content may linger.
    assigned = bare;
    EXPECT_EQ(assigned.GetCount(), 0);
    EXPECT_EQ(assigned.GetStyleCount(), 1);
    EXPECT_EQ(assigned.getProjection(), nullptr);
}

TEST(ObjectCollection, ClearKeepsTheElementSchemas)
{
    QVObjectCollection c;
    Fill(c);
    // A style that cannot be cloned must still be removed by Clear like the others.
    c.AddStyle(new NoCloneStyle());
    c.RebuildPointIndex(1);
    c.Clear();
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.GetStyleCount(), 0);
    EXPECT_EQ(c.GetFieldCount(), 0);
    EXPECT_EQ(c.GetFieldCountNodes(), 1);
    EXPECT_EQ(c.GetFieldCountArcs(), 1);
    EXPECT_EQ(c.GetFieldCountPolygons(), 1);
    EXPECT_EQ(c.getCoorSys(), nullptr);
    EXPECT_EQ(c.getProjection(), nullptr);
    EXPECT_TRUE(c.getVendorInfo().IsEmpty());
    EXPECT_TRUE(c.getLicensingInfo().IsEmpty());
    // The search finds no index after Clear, although one was built above; a leftover index would
    // describe points that have been removed.
    EXPECT_EQ(c.SearchNeighbourPointsIndex(0, 0, 1, 1, 1, false), nullptr);
}

TEST(CollectionList, ListsWithoutOwning)
{
    // The unique_ptrs own the collections throughout, and the list only refers to them, so its
    // Delete and Clear must not free them.
    auto a = std::make_unique<QVObjectCollection>();
    auto b = std::make_unique<QVObjectCollection>();
    Fill(*a);
    Fill(*b);
    QVCollectionList list;
    EXPECT_EQ(list.Add(a.get()), 0);
    // Unlike AddObject and AddStyle, the list accepts null and gives it a slot. Deleting that slot
    // moves the second collection from 2 to 1.
    EXPECT_EQ(list.Add(nullptr), 1);
    EXPECT_EQ(list.Add(b.get()), 2);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Get(2), b.get());
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_FALSE(list.Delete(3));
    EXPECT_TRUE(list.Delete(1));
    EXPECT_EQ(list.Get(1), b.get());
    // The list now holds the first collection, the second, the first again and null, so Clear has
    // to cope with a repeated entry and an empty one.
    list.Add(a.get()); // listed twice
    list.Add(nullptr);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    // Clearing the list also clears the content of the listed collections, as their own Clear
    // does: the objects go, the node schema stays, and the collections can still be filled.
    EXPECT_EQ(a->GetCount(), 0);
    EXPECT_EQ(b->GetCount(), 0);
    EXPECT_EQ(b->GetFieldCountNodes(), 1);
    EXPECT_EQ(b->AddObject(MakePoint(0, 0, 1)), 0);
}

} // namespace
