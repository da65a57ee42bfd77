// QVObjectCollection: objects that travel together, with the style list their
// style indices point into, four attribute schemas (objects, nodes, arcs,
// polygons), copies of the data's coordinate system and projection, a
// neighbour index over its point objects and two free texts. It owns all of
// them: an object or style handed in belongs to it from then on (an object
// already held must not be handed in again), and leaves it only through
// DeleteObjectPtr and ClearPtr. Clones and merges remap the objects' style
// indices to where their styles land. QVCollectionList is a list of
// collections that does not own them.
#pragma once

#include "foundation/Box.h"
#include "foundation/FieldDescription.h"
#include "objects/BaseObject.h"
#include "objects/QVSquareBinIndex.h"
#include "platform/CString.h"
#include "styles/QVStyleList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class GeoCoorSys;
class PrjCoorSys;

class QVObjectCollection {
public:
    QVObjectCollection();
    // A value copy owns clones of everything the source holds except its
    // neighbour index; assignment replaces the whole content.
    QVObjectCollection(const QVObjectCollection& other);
    QVObjectCollection& operator=(const QVObjectCollection& other);
    ~QVObjectCollection();

    static QVObjectCollection* NewObjectCollection();
    // Null is allowed.
    static void ReleaseObjectCollection(QVObjectCollection* col);

    // ---- Objects. An index outside [0, GetCount()) answers false or null
    // and changes nothing.
    // Appends and answers the new index; -1 (nothing kept) for null.
    int AddObject(BaseObject* object);
    bool DeleteObject(int index);
    // Removes the object without deleting it: it goes back to the caller.
    bool DeleteObjectPtr(int index);
    // Deletes the object at index and keeps newObject in its place. For a
    // bad index or a null newObject nothing happens (newObject stays the
    // caller's); the object already at index is left as it is.
    void ExchangeObject(int index, BaseObject* newObject);
    BaseObject* GetObject(int index);
    const BaseObject* GetObject(int index) const;
    int GetCount() const { return int(objects->size()); }
    // Empties the list without deleting the objects, which the caller keeps.
    void ClearPtr();
    // The union of the extents of the objects that have one (a 2-D object
    // gives x and y only, so the z range stays what box held unless a 3-D
    // object adds its own); false when none has one or box is null.
    bool GetExtent(QXBox* box) const;
    void RecalculateExtent();
    // The type code of object 0; 0 for an empty collection.
    int FirstObjectType() const;

    // ---- Styles. An equal style already listed is reused and the given one
    // deleted (QVStyleList::Add).
    int AddStyle(QVStyle* style);
    bool DeleteStyle(int index);
    QVStyle* GetStyle(int index);
    const QVStyle* GetStyle(int index) const;
    int GetStyleCount() const { return styles->GetCount(); }
    // A new list (the caller's) holding a copy of every style, index for
    // index, so that the objects' style indices hold in it.
    QVStyleList* GetStyleList() const;
    void ClearStyles();

    // ---- The four attribute schemas. SetFieldDescriptionList* replaces the
    // collection's list by copies of fdl's fields (offsets and identifiers
    // recomputed); nothing for null, an empty fdl or the collection's own
    // list.
    int GetFieldCount() const { return Count(fields); }
    FieldDescription* GetFieldDescription(int index) { return fields.GetField(index); }
    QVFieldDescriptionList* GetFieldDescriptionList() { return &fields; }
    void SetFieldDescriptionList(const QVFieldDescriptionList* fdl) { SetList(fields, fdl); }
    int AddFieldDescription(FieldDescription desc) { return fields.AddField(std::move(desc)); }
    bool DeleteFieldDescription(int index) { return fields.DeleteField(index); }

    int GetFieldCountNodes() const { return Count(fieldsNodes); }
    FieldDescription* GetFieldDescriptionNodes(int index) { return fieldsNodes.GetField(index); }
    QVFieldDescriptionList* GetFieldDescriptionListNodes() { return &fieldsNodes; }
    void SetFieldDescriptionListNodes(const QVFieldDescriptionList* fdl) { SetList(fieldsNodes, fdl); }
    int AddFieldDescriptionNodes(FieldDescription desc) { return fieldsNodes.AddField(std::move(desc)); }
    bool DeleteFieldDescriptionNodes(int index) { return fieldsNodes.DeleteField(index); }

    int GetFieldCountArcs() const { return Count(fieldsArcs); }
    FieldDescription* GetFieldDescriptionArcs(int index) { return fieldsArcs.GetField(index); }
    QVFieldDescriptionList* GetFieldDescriptionListArcs() { return &fieldsArcs; }
    void SetFieldDescriptionListArcs(const QVFieldDescriptionList* fdl) { SetList(fieldsArcs, fdl); }
    int AddFieldDescriptionArcs(FieldDescription desc) { return fieldsArcs.AddField(std::move(desc)); }
    bool DeleteFieldDescriptionArcs(int index) { return fieldsArcs.DeleteField(index); }

    int GetFieldCountPolygons() const { return Count(fieldsPolygons); }
    FieldDescription* GetFieldDescriptionPolygons(int index) { return fieldsPolygons.GetField(index); }
    QVFieldDescriptionList* GetFieldDescriptionListPolygons() { return &fieldsPolygons; }
    void SetFieldDescriptionListPolygons(const QVFieldDescriptionList* fdl) { SetList(fieldsPolygons, fdl); }
    int AddFieldDescriptionPolygons(FieldDescription desc) { return fieldsPolygons.AddField(std::move(desc)); }
    bool DeleteFieldDescriptionPolygons(int index) { return fieldsPolygons.DeleteField(index); }

    // ---- Coordinate systems (the collection's own copies; put* stores a
    // clone and releases the one held before; null changes nothing) and the
    // free texts, which nothing in the library interprets.
    GeoCoorSys* getCoorSys() const { return coorSys.get(); }
    PrjCoorSys* getProjection() const { return projection.get(); }
    void putCoorSys(GeoCoorSys* value);
    void putProjection(PrjCoorSys* value);
    CStringA getVendorInfo() const { return vendorInfo; }
    void putVendorInfo(CStringA value) { vendorInfo = std::move(value); }
    CStringA getLicensingInfo() const { return licensingInfo; }
    void putLicensingInfo(CStringA value) { licensingInfo = std::move(value); }

    // ---- Neighbour index over the point objects: a snapshot of their
    // locations and addresses when it is built, which a caller rebuilds
    // after editing the collection.
    void RebuildPointIndex(double binRadius);
    // Null unless the index was built; otherwise the index's search
    // (QVSquareBinIndex::SearchNeighbours), released with ClearSearch.
    std::vector<QXPointIndex*>* SearchNeighbourPointsIndex(double x, double y, double radius, int pointLimit,
                                                           int searchMode, bool prntDebug);
    static void ClearSearch(std::vector<QXPointIndex*>** search) { QVSquareBinIndex::ClearSearch(search); }
    void ClearPointIndex();

    // ---- Clones and merges. Objects are cloned with GetGeoClone, styles
    // with GetClone (a null clone is skipped); each clone of a style goes
    // in through AddStyle, and every cloned object's style index in the
    // table's range becomes the index its style got (-1 when the style's
    // clone was null). A collection may be given itself: the content it
    // held when the call began is what is copied.
    // A new collection (the caller's) with clones of the objects whose
    // extent meets extent (edges included; every object for a null extent),
    // of every style, schema, coordinate system and text; null when this
    // collection is empty.
    QVObjectCollection* GetGeoClone(const QXBox* extent = nullptr) const;
    // Appends clones of every object and style to collection, and gives it
    // copies of the schemas, texts and (when present) coordinate systems;
    // false for null or an empty collection.
    bool GetGeoClone(QVObjectCollection* collection) const;
    // Appends clones of the styles and objects to collection; a collection
    // without objects first receives the coordinate systems, texts and
    // schemas. False for null or an empty collection.
    bool AddGeoClone(QVObjectCollection* collection) const;
    // Adds clones of every style to collection; false for null or a
    // collection without styles.
    bool AddStyleClone(QVObjectCollection* collection) const;
    // Appends clones of collection's styles and objects to this one; false
    // for null or an empty collection.
    bool AddCollection(QVObjectCollection* collection);
    // Deletes the objects, the styles, the index, the coordinate systems and
    // the texts, and empties the objects' schema; the schemas of nodes, arcs
    // and polygons stay.
    void Clear();

private:
    static int Count(const QVFieldDescriptionList& list) { return list.GetCount(); }
    static void SetList(QVFieldDescriptionList& list, const QVFieldDescriptionList* fdl);
    bool InRange(int index) const { return index >= 0 && index < GetCount(); }
    // Clones of the styles and of the objects meeting extent (all for null),
    // remapped and appended to target, which may be this collection.
    void CloneContentInto(QVObjectCollection& target, const QXBox* extent) const;
    // Copies of the four schemas, the coordinate systems held and the texts.
    void CopyHeaderInto(QVObjectCollection& target) const;
    void Swap(QVObjectCollection& other);

    std::unique_ptr<std::vector<BaseObject*>> objects;
    std::unique_ptr<QVStyleList> styles;
    QVFieldDescriptionList fields;
    QVFieldDescriptionList fieldsNodes;
    QVFieldDescriptionList fieldsArcs;
    QVFieldDescriptionList fieldsPolygons;
    std::unique_ptr<GeoCoorSys> coorSys;
    std::unique_ptr<PrjCoorSys> projection;
    std::unique_ptr<QVSquareBinIndex> pointIndex;
    bool pointIndexBuilt = false;
    CStringA vendorInfo;
    CStringA licensingInfo;
};

class QVCollectionList {
public:
    QVCollectionList() = default;
    QVCollectionList(const QVCollectionList&) = default;
    QVCollectionList& operator=(const QVCollectionList&) = default;
    ~QVCollectionList() = default;

    // Appends and answers the index.
    int Add(QVObjectCollection* collection);
    // Removes the entry; the collection stays the caller's.
    bool Delete(int index);
    QVObjectCollection* Get(int index) const;
    int GetCount() const { return int(collections.size()); }
    // Clears every listed collection (they stay alive and the caller's),
    // then empties the list.
    void Clear();

private:
    std::vector<QVObjectCollection*> collections;
};

} // namespace Quorvane::Telvix::Core::Strakon
