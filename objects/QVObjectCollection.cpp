/*
 * Keeps geographic objects next to the styles they refer to by index, and holds that link together
 * when content is copied between collections. Objects are copied along one path, CloneContentInto,
 * which first puts the styles into the target, notes where each one landed and then rewrites the
 * index in every cloned object. CopyHeaderInto carries schemas, texts and coordinate systems
 * separately, so that a merge can leave them out. The neighbour index is state of its own:
 * searches answer null until RebuildPointIndex has run, and adding, deleting or exchanging objects
 * does not refresh it. A small list class at the end holds plain pointers to collections.
 */
#include "objects/QVObjectCollection.h"

#include "foundation/QVMath.h"
#include "projections/GeoCoorSys.h"
#include "projections/PrjCoorSys.h"

#include <utility>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// Classifiers, gradients and incremental ranges: Clear deletes them after
// the other styles.
bool IsThematic(QVStyle::StylesEnum type)
{
    switch (type) {
    case QVStyle::StyleClassifier:
    case QVStyle::StyleGradient:
    case QVStyle::StyleIncremental:
    case QVStyle::StyleClassifierStratum:
    case QVStyle::StyleCutoffGradient:
    case QVStyle::StyleTransparentGradient:
    case QVStyle::StyleTransparentClassifier:
    case QVStyle::StyleTransparentIncremental:
        return true;
    default:
        return false;
    }
}

} // namespace

QVObjectCollection::QVObjectCollection()
    : objects(std::make_unique<std::vector<BaseObject*>>()), styles(std::make_unique<QVStyleList>())
{
}

// Delegating first makes this a complete object, so that the destructor
// frees what was copied when a clone throws.
QVObjectCollection::QVObjectCollection(const QVObjectCollection& other) : QVObjectCollection()
{
    other.CloneContentInto(*this, nullptr);
    other.CopyHeaderInto(*this);
}

QVObjectCollection& QVObjectCollection::operator=(const QVObjectCollection& other)
{
    if (this != &other) {
        // All cloning happens in the local copy, so an exception leaves this collection as it was.
        // After the swap the copy holds the old content and deletes it at the end of the block.
        QVObjectCollection copy(other);
        Swap(copy);
    }
    return *this;
}

QVObjectCollection::~QVObjectCollection() { Clear(); }

// Has to name every data member: assignment gets its result only through this swap, so a member
// left out would keep its old value.
void QVObjectCollection::Swap(QVObjectCollection& other)
{
    std::swap(objects, other.objects);
    std::swap(styles, other.styles);
    std::swap(fields, other.fields);
    std::swap(fieldsNodes, other.fieldsNodes);
    std::swap(fieldsArcs, other.fieldsArcs);
    std::swap(fieldsPolygons, other.fieldsPolygons);
    std::swap(coorSys, other.coorSys);
    std::swap(projection, other.projection);
    std::swap(pointIndex, other.pointIndex);
    std::swap(pointIndexBuilt, other.pointIndexBuilt);
    std::swap(vendorInfo, other.vendorInfo);
    std::swap(licensingInfo, other.licensingInfo);
}

QVObjectCollection* QVObjectCollection::NewObjectCollection() { return new QVObjectCollection(); }

void QVObjectCollection::ReleaseObjectCollection(QVObjectCollection* col) { delete col; }

// ---- Objects

int QVObjectCollection::AddObject(BaseObject* object)
{
    // The loops over objects call through each pointer without a test, so null must never enter
    // the list.
    if (!object)
        return -1;
    objects->push_back(object);
    return GetCount() - 1;
}

bool QVObjectCollection::DeleteObject(int index)
{
    if (!InRange(index))
        return false;
    BaseObject* object = (*objects)[size_t(index)];
    // The pointer leaves the list before the object is released, and every later object moves down
    // by one index.
    objects->erase(objects->begin() + index);
    BaseObject::ReleaseObject(object);
    return true;
}

bool QVObjectCollection::DeleteObjectPtr(int index)
{
    if (!InRange(index))
        return false;
    objects->erase(objects->begin() + index);
    return true;
}

void QVObjectCollection::ExchangeObject(int index, BaseObject* newObject)
{
    if (!InRange(index) || !newObject)
        return;
    BaseObject*& slot = (*objects)[size_t(index)];
    // Without this test the object would be released and its dangling pointer stored again.
    if (slot == newObject)
        return;
    BaseObject::ReleaseObject(slot);
    slot = newObject;
}

BaseObject* QVObjectCollection::GetObject(int index) { return InRange(index) ? (*objects)[size_t(index)] : nullptr; }

const BaseObject* QVObjectCollection::GetObject(int index) const
{
    return InRange(index) ? (*objects)[size_t(index)] : nullptr;
}

void QVObjectCollection::ClearPtr() { objects->clear(); }

bool QVObjectCollection::GetExtent(QXBox* box) const
{
    if (!box)
        return false;
    bool found = false;
    for (const BaseObject* object : *objects) {
        // Starting from box itself, a 2-D object leaves the z range alone.
        QXBox one = *box;
        if (!object->GetObjectExtent(&one))
            continue;
        // The first extent replaces what the caller passed in instead of joining it: a box given
        // as x 0 to 100, with objects spanning 5 to 7 and 9 to 12, comes out as 5 to 12.
        if (found)
            QVMath::ExpandBox(box, &one);
        else
            *box = one;
        found = true;
    }
    return found;
}

void QVObjectCollection::RecalculateExtent()
{
    for (BaseObject* object : *objects)
        object->RecalcExtent();
}

int QVObjectCollection::FirstObjectType() const
{
    // An exception while reading the type is answered like an empty collection, with 0.
    try {
        return objects->empty() ? 0 : int((*objects)[0]->getType());
    } catch (...) {
        return 0;
    }
}

// ---- Styles

int QVObjectCollection::AddStyle(QVStyle* style) { return styles->Add(style); }

// The objects' style indices are not adjusted here.
bool QVObjectCollection::DeleteStyle(int index) { return styles->Delete(index); }

QVStyle* QVObjectCollection::GetStyle(int index) { return styles->Get(index); }

const QVStyle* QVObjectCollection::GetStyle(int index) const
{
    // A const unique_ptr still gives access to a non-const list, so the cast is what selects the
    // const overload of Get.
    return static_cast<const QVStyleList&>(*styles).Get(index);
}

// The list's own copy keeps index for index, so that the objects' style
// indices point at the same styles in it: adding clones would skip a
// gradient without stops (it clones to null) and merge styles edited into
// equals, moving every later style.
QVStyleList* QVObjectCollection::GetStyleList() const { return new QVStyleList(*styles); }

void QVObjectCollection::ClearStyles() { styles->Clear(true); }

// ---- Schemas, systems

void QVObjectCollection::SetList(QVFieldDescriptionList& list, const QVFieldDescriptionList* fdl)
{
    // Given its own list, the Clear below would empty the source before it is read.
    if (!fdl || fdl->GetCount() == 0 || fdl == &list)
        return;
    list.Clear();
    for (int i = 0, n = fdl->GetCount(); i < n; ++i)
        list.AddField(*fdl->GetField(i));
}

void QVObjectCollection::putCoorSys(GeoCoorSys* value)
{
    // The clone is made before reset releases the old system, so the collection's own system may
    // be passed in, as CopyHeaderInto does when the target is this collection.
    if (value)
        coorSys.reset(value->GetClone(nullptr));
}

void QVObjectCollection::putProjection(PrjCoorSys* value)
{
    if (value)
        projection.reset(value->GetClone());
}

// ---- Neighbour index

void QVObjectCollection::RebuildPointIndex(double binRadius)
{
    // The old index goes first and the flag is set last, so a rebuild that throws leaves no index
    // and searches answer null.
    pointIndex.reset();
    pointIndexBuilt = false;
    auto index = std::make_unique<QVSquareBinIndex>();
    index->RebuildIndex(this, binRadius);
    pointIndex = std::move(index);
    pointIndexBuilt = true;
}

std::vector<QXPointIndex*>* QVObjectCollection::SearchNeighbourPointsIndex(double x, double y, double radius,
                                                                           int pointLimit, int searchMode,
                                                                           bool prntDebug)
{
    if (!pointIndex || !pointIndexBuilt)
        return nullptr;
    return pointIndex->SearchNeighbours(x, y, searchMode, radius, pointLimit, prntDebug);
}

void QVObjectCollection::ClearPointIndex()
{
    pointIndex.reset();
    pointIndexBuilt = false;
}

// ---- Clones and merges

void QVObjectCollection::CloneContentInto(QVObjectCollection& target, const QXBox* extent) const
{
    // Counts are taken first: the target may be this collection.
    const int styleCount = GetStyleCount(), objectCount = GetCount();
    // Maps each source style index to its index in the target. With three styles, the second
    // cloning to null, and a target already holding four others, the table becomes 4, -1, 5; if
    // the third equals the target's style 1, it becomes 4, -1, 1.
    std::vector<int32_t> table(size_t(styleCount), -1);
    for (int i = 0; i < styleCount; ++i)
        if (QVStyle* clone = GetStyle(i)->GetClone())
            table[size_t(i)] = target.AddStyle(clone);

    for (int i = 0; i < objectCount; ++i) {
        // Read by index on each pass, because push_back may move the array when the target is this
        // collection.
        const BaseObject* object = (*objects)[size_t(i)];
        if (extent) {
            Box2D own;
            // With an extent given, an object that has no extent of its own is left out.
            if (!object->GetObjectExtent(&own) || !QVMath::IntersectBox2D(&own, extent))
                continue;
        }
        std::unique_ptr<BaseObject> clone(object->GetGeoClone());
        if (!clone)
            continue;
        // An index outside the source's style list has no table entry and stays as it is in the
        // clone.
        const int32_t style = clone->getStyleIndex();
        if (style >= 0 && style < styleCount)
            clone->putStyleIndex(table[size_t(style)]);
        // The unique_ptr gives up the clone only after push_back has succeeded, so a failed
        // allocation does not leak it.
        target.objects->push_back(clone.get());
        clone.release();
    }
}

void QVObjectCollection::CopyHeaderInto(QVObjectCollection& target) const
{
    // Copying the schemas onto themselves is skipped. The two calls below do nothing for a system
    // that is not held, so the target then keeps its own.
    if (&target != this) {
        fields.SetClone(&target.fields);
        fieldsNodes.SetClone(&target.fieldsNodes);
        fieldsArcs.SetClone(&target.fieldsArcs);
        fieldsPolygons.SetClone(&target.fieldsPolygons);
        target.vendorInfo = vendorInfo;
        target.licensingInfo = licensingInfo;
    }
    target.putCoorSys(coorSys.get());
    target.putProjection(projection.get());
}

QVObjectCollection* QVObjectCollection::GetGeoClone(const QXBox* extent) const
{
    if (objects->empty())
        return nullptr;
    auto clone = std::make_unique<QVObjectCollection>();
    // The extent filters objects only, so the result can hold all styles and no objects.
    CloneContentInto(*clone, extent);
    CopyHeaderInto(*clone);
    return clone.release();
}

bool QVObjectCollection::GetGeoClone(QVObjectCollection* collection) const
{
    if (!collection || objects->empty())
        return false;
    CloneContentInto(*collection, nullptr);
    CopyHeaderInto(*collection);
    return true;
}

bool QVObjectCollection::AddGeoClone(QVObjectCollection* collection) const
{
    if (!collection || objects->empty())
        return false;
    // Tested before the content is cloned, since afterwards the collection would no longer be
    // empty.
    if (collection->GetCount() == 0)
        CopyHeaderInto(*collection);
    CloneContentInto(*collection, nullptr);
    return true;
}

bool QVObjectCollection::AddStyleClone(QVObjectCollection* collection) const
{
    if (!collection || GetStyleCount() == 0)
        return false;
    // The count is taken once, so the loop ends even when the collection is given itself.
    for (int i = 0, n = GetStyleCount(); i < n; ++i)
        collection->AddStyle(GetStyle(i)->GetClone());
    return true;
}

bool QVObjectCollection::AddCollection(QVObjectCollection* collection)
{
    if (!collection || collection->GetCount() == 0)
        return false;
    collection->CloneContentInto(*this, nullptr);
    return true;
}

void QVObjectCollection::Clear()
{
    while (!objects->empty()) {
        BaseObject::ReleaseObject(objects->back());
        objects->pop_back();
    }
    // Runs backwards so that a deletion does not shift the indices still to be visited. For plain,
    // gradient, plain it deletes 2, passes over 1 and deletes 0, leaving the gradient to the Clear
    // below.
    for (int i = styles->GetCount() - 1; i >= 0; --i)
        if (!IsThematic(styles->Get(i)->getType()))
            styles->Delete(i);
    styles->Clear(true);
    ClearPointIndex();
    fields.Clear();
    vendorInfo.Empty();
    licensingInfo.Empty();
    coorSys.reset();
    projection.reset();
}

// ---- QVCollectionList

int QVCollectionList::Add(QVObjectCollection* collection)
{
    // Neither null nor a collection already listed is turned away, so Get can answer null for a
    // valid index.
    collections.push_back(collection);
    return GetCount() - 1;
}

bool QVCollectionList::Delete(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    collections.erase(collections.begin() + index);
    return true;
}

QVObjectCollection* QVCollectionList::Get(int index) const
{
    return index >= 0 && index < GetCount() ? collections[size_t(index)] : nullptr;
}

void QVCollectionList::Clear()
{
    // Null entries are passed over. A collection listed twice is cleared twice, the second time
    // with nothing left to delete.
    for (QVObjectCollection* collection : collections)
        if (collection)
            collection->Clear();
    collections.clear();
}

} // namespace Quorvane::Telvix::Core::Strakon
