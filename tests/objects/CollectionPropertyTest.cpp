// Random sequences of adds, exchanges, deletes, merges (also of a collection
// with itself), copies, clears and neighbour searches on two collections,
// each checked after every step against a plain model of objects and styles.
// Bad indices are part of the sequences. The neighbour index is searched
// also after edits made since it was built, and answers are kept and read
// over later steps. Under the asan preset this also shows that nothing is
// freed twice, leaked or read after it was freed.
#include "TestObjects.h"

#include "objects/Point.h"
#include "objects/PolyLine.h"
#include "objects/QVObjectCollection.h"
#include "styles/QVPen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

using testing_support::NoCloneStyle;

// RGB leaves the top byte at zero, so no pen colour made here can equal this key.
constexpr COLORREF kNoClone = 0xFF000000;

// What the test expects of one object. Expect compares id and style; the point flag and the
// coordinates serve the neighbour search.
struct ModelObject {
    uint64_t id;
    int32_t style;
    bool point;
    double x, y;
};

struct Model {
    std::vector<ModelObject> objects;
    std::vector<COLORREF> styles; // pen colours, kNoClone for a style without clone

    // Answers the index of an equal style if there is one and appends otherwise, as the collection
    // is expected to do. With {A, B}, adding B answers 1 and adding C answers 2.
    int AddStyle(COLORREF key)
    {
        auto it = std::find(styles.begin(), styles.end(), key);
        if (it != styles.end())
            return int(it - styles.begin());
        styles.push_back(key);
        return int(styles.size() - 1);
    }
    // The merge of a collection's clones into this one.
    void MergeFrom(const Model& source)
    {
        // Without this copy, merging a model with itself would push into the vectors the loops
        // below are walking, which invalidates their iterators.
        const Model from = source; // the source may be this model
        // Old style index to new one. Merging {red, kNoClone, blue} into {blue} gives {1, -1, 0}:
        // red is appended, the style without clone is lost, blue finds its equal.
        std::vector<int32_t> table;
        for (COLORREF key : from.styles)
            table.push_back(key == kNoClone ? -1 : AddStyle(key));
        for (ModelObject o : from.objects) {
            // Indices that name no style, such as -2 or one past the list, are carried over
            // unchanged.
            if (o.style >= 0 && o.style < int32_t(table.size()))
                o.style = table[size_t(o.style)];
            objects.push_back(o);
        }
    }
};

// What a collection's neighbour index answers from: the points when it was
// built, and an answer kept over later steps with the ids it held.
struct IndexModel {
    bool built = false;
    std::vector<ModelObject> points;
    std::vector<QXPointIndex*>* held = nullptr;
    std::vector<uint64_t> heldIds;

    // Has to run before the index is rebuilt or dropped, since the answer points at its entries.
    // Run reads held whenever it is not null, so this relies on ClearSearch resetting the pointer
    // whose address it gets.
    void Release()
    {
        QVObjectCollection::ClearSearch(&held);
        heldIds.clear();
    }
};

// Ids are sorted so that the order in which the index finds points does not matter. A null answer
// counts as finding nothing.
std::vector<uint64_t> SortedIds(const std::vector<QXPointIndex*>* found)
{
    std::vector<uint64_t> ids;
    if (found)
        for (const QXPointIndex* e : *found)
            ids.push_back(e->id.objectID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The count is compared first, because the loop indexes the model with the collection's count. A
// failed ASSERT leaves only this function, so the caller must check for the failure itself.
void Expect(const QVObjectCollection& c, const Model& m, int step)
{
    ASSERT_EQ(c.GetCount(), int(m.objects.size())) << step;
    for (int i = 0; i < c.GetCount(); ++i) {
        const BaseObject* o = c.GetObject(i);
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->getObjectID(), m.objects[size_t(i)].id) << step;
        ASSERT_EQ(o->getStyleIndex(), m.objects[size_t(i)].style) << step;
    }
    ASSERT_EQ(c.GetStyleCount(), int(m.styles.size())) << step;
    for (int i = 0; i < c.GetStyleCount(); ++i) {
        // A style that is not a pen reads as kNoClone.
        const auto* pen = dynamic_cast<const QVPen*>(c.GetStyle(i));
        ASSERT_EQ(pen ? pen->getColor() : kNoClone, m.styles[size_t(i)]) << step;
    }
}

class Sequence {
public:
    // The seed fixes the whole run, so a failure can be repeated with the same standard library;
    // the distribution used in Pick may differ between libraries.
    explicit Sequence(uint64_t seed) : rng_(seed) {}
    // Runs before the members are destroyed, so the kept answers go while the collections still
    // hold the entries they point at.
    ~Sequence()
    {
        ia_.Release();
        ib_.Release();
    }

    void Run(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            const int which = Pick(0, 1);
            QVObjectCollection& c = which ? b_ : a_;
            Model& m = which ? mb_ : ma_;
            QVObjectCollection& other = which ? a_ : b_;
            Model& mo = which ? ma_ : mb_;
            Step(c, m, other, mo, which ? ib_ : ia_);
            // Both are checked although one was picked: a merge may write into the other, and a
            // clone that was really shared would show there.
            Expect(a_, ma_, step);
            Expect(b_, mb_, step);
            // A kept answer still reads the entries it pointed at.
            for (const IndexModel* index : {&ia_, &ib_}) {
                if (index->held) {
                    ASSERT_EQ(SortedIds(index->held), index->heldIds) << step;
                }
            }
            // Ends the run once a helper has failed, as collection and model may no longer agree.
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    // Makes an object and the matching record; the caller owns the object. Styles run from -2 to
    // 6, so many name no existing style. About one in four is a line, which the neighbour index
    // must leave out.
    BaseObject* NewObject(ModelObject& record)
    {
        record.id = nextId_++;
        record.style = Pick(-2, 6);
        record.point = Pick(0, 3) != 0;
        record.x = Pick(0, 100);
        record.y = Pick(0, 100);
        BaseObject* object;
        if (record.point) {
            object = new Point(record.x, record.y);
        } else {
            auto* line = new PolyLine();
            line->AddLocator(record.x, record.y);
            line->AddLocator(record.x + 1, record.y + 2);
            object = line;
        }
        object->putObjectID(record.id);
        object->putStyleIndex(record.style);
        return object;
    }

    // An index that is sometimes out of range.
    int AnyIndex(int count) { return Pick(-2, count + 1); }
    bool Valid(int index, int count) { return index >= 0 && index < count; }
    // Merges double the objects: keep the collections small.
    bool Small(const QVObjectCollection& c) { return c.GetCount() < 400; }

    // Does one random edit on c and the same on its model. Draws 18 and 19 both reach the default
    // case, the neighbour search.
    void Step(QVObjectCollection& c, Model& m, QVObjectCollection& other, Model& mo, IndexModel& index)
    {
        const int count = c.GetCount();
        switch (Pick(0, 19)) {
        case 0:
        case 1: {
            ModelObject record;
            BaseObject* object = NewObject(record);
            ASSERT_EQ(c.AddObject(object), count);
            m.objects.push_back(record);
            break;
        }
        case 2:
            ASSERT_EQ(c.AddObject(nullptr), -1);
            break;
        case 3: {
            ModelObject record;
            // The test owns the new object until the exchange is known to have taken it. With a
            // bad index the collection refuses it, and it is freed here.
            std::unique_ptr<BaseObject> object(NewObject(record));
            const int index = AnyIndex(count);
            c.ExchangeObject(index, object.get());
            if (Valid(index, count)) {
                object.release();
                m.objects[size_t(index)] = record;
            }
            break;
        }
        case 4: {
            const int index = AnyIndex(count);
            // Exchanging an object for itself or for null must change nothing, so the model is
            // left alone.
            c.ExchangeObject(index, c.GetObject(index));
            c.ExchangeObject(index, nullptr);
            break;
        }
        case 5: {
            const int index = AnyIndex(count);
            ASSERT_EQ(c.DeleteObject(index), Valid(index, count));
            if (Valid(index, count))
                m.objects.erase(m.objects.begin() + index);
            break;
        }
        case 6: {
            const int index = AnyIndex(count);
            // DeleteObjectPtr takes the object out of the list without freeing it, so the pointer
            // is fetched first and freed here. A bad index has to give null.
            std::unique_ptr<BaseObject> back(c.GetObject(index));
            ASSERT_EQ(c.DeleteObjectPtr(index), Valid(index, count));
            if (Valid(index, count))
                m.objects.erase(m.objects.begin() + index);
            break;
        }
        case 7:
        case 8: {
            const int colour = Pick(0, 6);
            const COLORREF key = colour == 6 ? kNoClone : RGB(uint8_t(colour * 40), 0, 0);
            QVStyle* style = key == kNoClone ? static_cast<QVStyle*>(new NoCloneStyle()) : new QVPen(0, 1, key);
            // The collection takes the style over in either case: when an equal one exists it
            // answers that index, and the test does not delete the spare.
            ASSERT_EQ(c.AddStyle(style), m.AddStyle(key));
            break;
        }
        case 9: {
            const int index = AnyIndex(int(m.styles.size()));
            ASSERT_EQ(c.DeleteStyle(index), Valid(index, int(m.styles.size())));
            // Later styles move down by one, but the objects keep their indices as they are.
            if (Valid(index, int(m.styles.size())))
                m.styles.erase(m.styles.begin() + index);
            break;
        }
        case 10:
            // From 399 objects a merge can reach 798; after that this collection is not merged
            // into until it is below 400 again.
            if (Small(c)) {
                ASSERT_EQ(c.AddGeoClone(&c), count > 0);
                if (count > 0)
                    m.MergeFrom(m);
            }
            break;
        case 11:
            if (Small(c)) {
                ASSERT_EQ(c.AddCollection(&c), count > 0);
                if (count > 0)
                    m.MergeFrom(m);
            }
            break;
        case 12:
            if (Small(c)) {
                ASSERT_EQ(c.GetGeoClone(&c), count > 0);
                if (count > 0)
                    m.MergeFrom(m);
            }
            break;
        case 13:
            if (Small(other) && Small(c)) {
                // The clones go from c into the argument. With no objects the answer is false and
                // not even the styles are merged.
                ASSERT_EQ(c.AddGeoClone(&other), count > 0);
                if (count > 0)
                    mo.MergeFrom(m);
            }
            break;
        case 14: {
            // Each style that can be cloned finds its equal, so the list does not grow.
            c.AddStyleClone(&c);
            // An empty collection gives null even if it has styles. Otherwise the clone is
            // numbered afresh: {kNoClone, red} becomes {red}, and objects of style 1 move to 0.
            CollectionPtr clone(c.GetGeoClone());
            if (count == 0) {
                ASSERT_EQ(clone, nullptr);
            } else {
                Model fresh;
                fresh.MergeFrom(m);
                Expect(*clone, fresh, -1);
            }
            break;
        }
        case 15: {
            // A copy starts empty and takes the clones, but no index.
            Model fresh;
            fresh.MergeFrom(mo);
            // Assignment drops the index, so the kept answer must go first.
            index.Release();
            c = other;
            m = fresh;
            index.built = false;
            break;
        }
        case 16: {
            std::vector<std::unique_ptr<BaseObject>> mine;
            // ClearPtr empties the list without freeing, so the objects are collected first and
            // freed at the end of this block. Styles and index stay.
            for (int i = 0; i < count; ++i)
                mine.emplace_back(c.GetObject(i));
            c.ClearPtr();
            m.objects.clear();
            break;
        }
        case 17:
            // Only a quarter of these draws clear, about five in 400 steps.
            if (Pick(0, 3) == 0) {
                index.Release();
                c.Clear();
                m.objects.clear();
                m.styles.clear();
                index.built = false;
            }
            break;
        default: {
            // The index sees the points present when it was built, whatever
            // was edited since, until it is built again.
            const double x = Pick(-20, 120), y = Pick(-20, 120), radius = Pick(0, 40);
            if (!index.built || Pick(0, 1) == 0) {
                if (!index.built) {
                    // A search before the first build answers null.
                    ASSERT_EQ(c.SearchNeighbourPointsIndex(x, y, radius, 0, 1, false), nullptr);
                }
                index.Release();
                // The model takes no notice of this argument, so the answers must be the same for
                // -1.0 and for 1 to 30.
                c.RebuildPointIndex(Pick(0, 2) == 0 ? -1.0 : double(Pick(1, 30)));
                index.built = true;
                index.points.clear();
                for (const ModelObject& o : m.objects)
                    if (o.point)
                        index.points.push_back(o);
            }
            std::vector<QXPointIndex*>* found = c.SearchNeighbourPointsIndex(x, y, radius, 0, 1, false);
            std::vector<uint64_t> want;
            // The limit is strict: a point at distance 5 is not found with radius 5, as 25 < 25 is
            // false, and radius 0 finds nothing. All values are whole numbers, so the squares are
            // exact.
            for (const ModelObject& o : index.points)
                if ((o.x - x) * (o.x - x) + (o.y - y) * (o.y - y) < radius * radius)
                    want.push_back(o.id);
            std::sort(want.begin(), want.end());
            ASSERT_EQ(SortedIds(found), want);
            // About half of the answers replace the kept one and are read again after each later
            // step.
            if (found && Pick(0, 1) == 0) {
                index.Release();
                index.held = found;
                index.heldIds = want;
            } else {
                QVObjectCollection::ClearSearch(&found);
            }
            break;
        }
        }
    }

    struct ReleaseCollection {
        void operator()(QVObjectCollection* c) const { QVObjectCollection::ReleaseObjectCollection(c); }
    };
    using CollectionPtr = std::unique_ptr<QVObjectCollection, ReleaseCollection>;

    std::mt19937_64 rng_;
    // Shared by both collections, so new objects never repeat an id; only clones do.
    uint64_t nextId_ = 1;
    QVObjectCollection a_, b_;
    Model ma_, mb_;
    IndexModel ia_, ib_;
};

TEST(CollectionProperty, RandomEditsAndMergesMatchTheModel)
{
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Sequence sequence(seed);
        sequence.Run(400);
        // Names the seed to rerun and stops, leaving the remaining seeds untried.
        if (HasFatalFailure()) {
            ADD_FAILURE() << "seed " << seed;
            return;
        }
    }
}

} // namespace
