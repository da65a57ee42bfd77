/*
 * Implements polylines as one flat vertex list, held by the multipoint base, that the counts in
 * parts cut into consecutive runs. The counts must add up to the number of vertices, so each edit
 * here changes both, and most take a part with a local index that is first turned into a
 * whole-list index. Edits also drop edgeIndex, the cached search tree that Distance uses, because
 * it describes the old vertices. Measures and hit tests go part by part, so no edge joins the end
 * of one part to the start of the next.
 */
#include "objects/PolyLine.h"

#include "objects/FeatureGeometry.h"
#include "objects/FeatureRecord.h"
#include "objects/PolyLineRecord.h"

#include <algorithm>
#include <cfloat>

namespace Quorvane::Telvix::Core::Strakon {

namespace fg = feature_geometry;
namespace fr = feature_record;

// ---- Bookkeeping

template <class B>
int32_t PolyLineOf<B>::WholeIndex(int32_t part, int32_t index) const
{
    // GetPartIndex gives -1 for a bad part, so testing start first keeps parts from being read out
    // of range.
    const int32_t start = GetPartIndex(part);
    if (start < 0 || index < 0 || index >= parts[size_t(part)])
        return -1;
    return start + index;
}

template <class B>
void PolyLineOf<B>::ClearSpatial()
{
    B::ClearSpatial();
    ObjectParts::ClearSpatial();
}

template <class B>
void PolyLineOf<B>::CopySpatialData(const BaseObject* object)
{
    if (!object || object == this || object->getType() != this->getType())
        return;
    if (const auto* source = dynamic_cast<const PolyLineOf*>(object)) {
        edgeIndex.Drop();
        B::CopySpatialData(object);
        parts = source->parts;
    }
}

// ---- Editing

template <class B>
int32_t PolyLineOf<B>::AddLocator(int32_t part, const L& locator)
{
    // A part number outside the list starts a new part holding just this vertex.
    edgeIndex.Drop();
    if (part < 0 || part >= GetCountParts()) {
        parts.push_back(1);
        return B::AddLocator(locator);
    }
    if (part == LastPart()) {
        ++parts[size_t(part)];
        return B::AddLocator(locator);
    }
    // The start of the next part is the place just past this one. With counts {3, 4}, adding to
    // part 0 inserts at 3 and leaves {4, 4}.
    const int32_t at = GetPartIndex(part + 1);
    if (!B::InsertLocator(at, locator))
        return -1;
    // The count grows only after the insertion succeeded, so a refused vertex leaves the parts
    // matching the list.
    ++parts[size_t(part)];
    return at;
}

template <class B>
bool PolyLineOf<B>::InsertLocator(int32_t part, int32_t index, const L& locator)
{
    edgeIndex.Drop();
    if (part < 0 || part >= GetCountParts())
        return AddLocator(part, locator) >= 0;
    // The index must name an existing vertex of the part; one equal to the part's count is
    // refused, and AddLocator is the way to append.
    const int32_t at = WholeIndex(part, index);
    if (at < 0 || !B::InsertLocator(at, locator))
        return false;
    ++parts[size_t(part)];
    return true;
}

template <class B>
bool PolyLineOf<B>::DeleteLocator(int32_t part, int32_t index)
{
    edgeIndex.Drop();
    const int32_t at = WholeIndex(part, index);
    if (at < 0 || !this->vertices.Delete(at))
        return false;
    // An emptied part is removed, but the list of parts never becomes empty: a lone part of count
    // 0 stays.
    if (--parts[size_t(part)] == 0) {
        parts.erase(parts.begin() + part);
        if (parts.empty())
            parts.push_back(0);
    }
    return true;
}

template <class B>
bool PolyLineOf<B>::DeleteLocatorMP(int32_t index)
{
    int32_t localIndex = -1;
    const int32_t part = GetPart(index, localIndex);
    return part >= 0 && DeleteLocator(part, localIndex);
}

// The vertices go first, because their range is worked out from the count that the erase then
// removes.
template <class B>
bool PolyLineOf<B>::DeletePart(int32_t part)
{
    edgeIndex.Drop();
    const int32_t start = GetPartIndex(part);
    if (start < 0 || !this->vertices.DeleteRange(start, parts[size_t(part)]))
        return false;
    parts.erase(parts.begin() + part);
    if (parts.empty())
        parts.push_back(0);
    return true;
}

template <class B>
void PolyLineOf<B>::Resize(int32_t size)
{
    edgeIndex.Drop();
    size = size > 0 ? size : 0;
    // Measured before B::Resize changes the vertex count. Growth goes wholly to the last part; a
    // negative size has become 0.
    int32_t change = size - GetCount();
    if (change > 0) {
        if (parts.empty())
            parts.push_back(0);
        parts.back() += change;
    }
    // Shrinking takes vertices from the end and removes parts it empties. From {3, 4} to size 2,
    // change is -5: the last part gives 4 and goes, the first gives 1, leaving {2}.
    while (change < 0 && !parts.empty()) {
        const int32_t take = std::min(parts.back(), -change);
        parts.back() -= take;
        change += take;
        if (parts.back() == 0)
            parts.pop_back();
    }
    if (parts.empty())
        parts.push_back(0);
    B::Resize(size);
}

// ---- Access

template <class B>
auto PolyLineOf<B>::GetLocator(int32_t part, int32_t index) const -> const L*
{
    return this->vertices.Get(WholeIndex(part, index));
}

template <class B>
auto PolyLineOf<B>::GetLocator(int32_t part, int32_t index) -> L*
{
    edgeIndex.Drop(); // the caller may change the vertex
    return this->vertices.Get(WholeIndex(part, index));
}

template <class B>
bool PolyLineOf<B>::GetLocator(int32_t part, int32_t index, L& locator) const
{
    return this->vertices.Get(WholeIndex(part, index), locator);
}

// A part of -1 copies the whole list. A bad part returns false with the output cleared.
template <class B>
bool PolyLineOf<B>::GetLocators(int32_t part, ArrayType& locators) const
{
    if (part == -1) {
        locators = this->vertices;
        return true;
    }
    const int32_t start = GetPartIndex(part);
    locators.Clear();
    if (start < 0)
        return false;
    return locators.InsertRange(0, this->vertices.begin() + start, parts[size_t(part)]);
}

template <class B>
bool PolyLineOf<B>::RunExtent(int32_t first, int32_t count, Box2D& extent) const
{
    // Written as a subtraction so that first + count cannot overflow. On failure the extent is
    // left untouched.
    if (count <= 0 || first < 0 || first > this->vertices.GetCount() - count)
        return false;
    const L* v = this->vertices.begin() + first;
    extent.Init(v[0]);
    for (int32_t i = 1; i < count; ++i)
        extent.Expand(v[i]);
    return true;
}

template <class B>
bool PolyLineOf<B>::GetPartExtent(int32_t part, Box2D& extent) const
{
    const int32_t start = GetPartIndex(part);
    return start >= 0 && RunExtent(start, parts[size_t(part)], extent);
}

// ---- Thinning

template <class B>
void PolyLineOf<B>::Screening(int32_t part, double maxDist)
{
    edgeIndex.Drop();
    const int32_t start = GetPartIndex(part);
    if (start < 0)
        return;
    // The part is thinned in a copy of its own, so vertices of neighbouring parts play no role.
    ArrayType kept;
    GetLocators(part, kept);
    kept.Screening(maxDist);
    // The old count is still needed to delete the range, so the new one is stored last.
    this->vertices.DeleteRange(start, parts[size_t(part)]);
    this->vertices.InsertRange(start, kept.begin(), kept.GetCount());
    parts[size_t(part)] = kept.GetCount();
}

template <class B>
void PolyLineOf<B>::Screening(double maxDist)
{
    // Thinning a part changes its count but not the number of parts, so the part numbers stay
    // valid through the loop.
    for (int32_t part = 0; part < GetCountParts(); ++part)
        static_cast<ObjectPolyLine*>(this)->Screening(part, maxDist);
}

// ---- Measures

template <class B>
double PolyLineOf<B>::GetPerimeter() const
{
    double sum = 0.0;
    ForEachPart([&](int32_t first, int32_t last) { sum += fg::RunLength(this->vertices.begin(), first, last); });
    return sum;
}

// Returns false, with d untouched, when the index can't serve the query: no vertices, a coordinate
// that is not Indexable, or no tree. The caller then has to walk the edges itself.
template <class B>
bool PolyLineOf<B>::DistanceByIndex(const Locator& p, bool closed, double& d) const
{
    if (GetCount() == 0 || !edge_index::Indexable(p.x) || !edge_index::Indexable(p.y))
        return false;
    const L* v = this->vertices.begin();
    const edge_index::RunTree* tree =
        edgeIndex.Tree([&] { return edge_index::RunTree::Build(v, GetCount(), parts, closed); });
    if (!tree)
        return false;
    // The walk's steps, the edges far from the point passed over.
    d = std::sqrt(tree->NearestVertexSqr(v, p));
    // The nearest vertex gives an upper bound that the edges can only lower, which is what lets
    // far edges be skipped.
    tree->LowerByEdges(v, p, d);
    return true;
}

template <class B>
double PolyLineOf<B>::Distance(const Locator* locator) const
{
    double d = 0.0;
    if (locator && DistanceByIndex(*locator, false, d))
        return d;
    // Without the index, the base's distance is the starting bound, and each part's segments may
    // lower it. A negative value is passed on as it is.
    d = B::Distance(locator);
    if (d < 0.0)
        return d;
    ForEachPart([&](int32_t first, int32_t last) { fg::NearestSegment(this->vertices.begin(), first, last, *locator, d); });
    return d;
}

template <class B>
double PolyLineOf<B>::DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2,
                                        Locator* minVert) const
{
    double best = DBL_MAX;
    if (!locator)
        return best;
    int32_t found = -1;
    // The bound carries over from part to part, so found ends as the segment of the last part that
    // reported one.
    ForEachPart([&](int32_t first, int32_t last) {
        const int32_t k = fg::NearestSegment(this->vertices.begin(), first, last, *locator, best);
        if (k >= 0)
            found = k;
    });
    fg::CopySegment(this->vertices.begin(), found, vert1, vert2, minVert);
    return best;
}

template <class B>
bool PolyLineOf<B>::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    if (!locator)
        return false;
    // Vertices are tried first; the edges are walked only when no vertex decides the matter.
    if (B::Containing(locator, distance, normal))
        return true;
    const Locator p = fg::ProjectQuery(*locator, normal);
    bool within = false;
    ForEachPart([&](int32_t first, int32_t last) {
        // ForEachPart is not stopped early, so the short-circuit spares the remaining parts the
        // segment test once one is within reach.
        within = within ||
                 fg::SegmentWithin(this->vertices.begin(), first, last, p, distance, normal, fg::ProjectsVertices<L>);
    });
    return within;
}

template <class B>
bool PolyLineOf<B>::Intersect(const Box2D* box) const
{
    if (!box)
        return false;
    if (B::Intersect(box))
        return true;
    bool meets = false;
    // Catches an edge that crosses the box with both ends outside, such as (0, 0) to (10, 0)
    // against a box with x from 4 to 6 and y from -1 to 1.
    ForEachPart([&](int32_t first, int32_t last) {
        meets = meets || fg::SegmentInBox(this->vertices.begin(), first, last, *box);
    });
    return meets;
}

template <class B>
bool PolyLineOf<B>::PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const
{
    return objectList && GetCount() > 0;
}

template <class B>
int PolyLineOf<B>::Reproject(ReprojectionPoints* reprojectionForward)
{
    // Dropped before the conversion, whatever its status, as the tree holds for the old
    // coordinates only.
    edgeIndex.Drop();
    return B::Reproject(reprojectionForward);
}

// The memory and file forms differ only in the source or target they wrap; LoadRecord and
// SaveRecord do the work for both, and the flag is ignored.
template <class B>
void PolyLineOf<B>::Load(const void* pointer, int64_t key, bool)
{
    this->template LoadRecord<L>(fr::MemorySource(pointer), key);
}

template <class B>
void PolyLineOf<B>::Load(CFile* file, int64_t key, bool)
{
    this->template LoadRecord<L>(fr::FileSource(file), key);
}

template <class B>
uint32_t PolyLineOf<B>::Save(void* pointer, int64_t key, bool)
{
    return this->template SaveRecord<L>(fr::MemoryTarget(pointer), key);
}

template <class B>
uint32_t PolyLineOf<B>::Save(CFile* file, int64_t key, bool)
{
    return this->template SaveRecord<L>(fr::FileTarget(file), key);
}

BaseObject* PolyLine::GetGeoClone() const { return CloneOf(*this); }
BaseObject* PolyLineZ::GetGeoClone() const { return CloneOf(*this); }
BaseObject* PolyLineZA::GetGeoClone() const { return CloneOf(*this); }

// The template bodies are in this source file, so these lines provide the code for the three
// vertex types; a new base class needs its own line.
template class PolyLineOf<MultiPoint>;
template class PolyLineOf<MultiPointZ>;
template class PolyLineOf<MultiPointZA>;

} // namespace Quorvane::Telvix::Core::Strakon
