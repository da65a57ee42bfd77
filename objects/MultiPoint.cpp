/*
 * Point sets and lines are built on one vertex list, written once for plain, Z and ZA vertices.
 * Every vertex added passes through TakeIn, which keeps the extent and the value ranges in step
 * with the list; the box test and the compact record both rely on that extent. Queries hand the
 * list as a run to the feature_geometry helpers, and a line first takes the point set's answer,
 * then refines it over its edges. Records are read into a separate list and swapped in only when
 * complete. The compact form stores offsets from the extent's corner, so the extent must already
 * be set before such a record is loaded.
 */
#include "objects/MultiPoint.h"

#include "objects/FeatureGeometry.h"
#include "objects/FeatureRecord.h"
#include "projections/ReprojectionPoints.h"

#include <cfloat>
#include <cmath>
#include <memory>

namespace Quorvane::Telvix::Core::Strakon {

namespace fg = feature_geometry;
namespace fr = feature_record;

namespace {

// Floats a vertex takes in the compact record: the x and y offsets, then z
// and a where the record has them.
template <class L>
constexpr int32_t CompactFloats = std::same_as<L, Locator> ? 2 : (std::same_as<L, LocatorZ> ? 3 : 4);

// A compact record needs the lower-left corner it is measured from.
inline bool HasCorner(const Box2D& box) { return box.left <= box.right && box.bottom <= box.top; }

// A finite value beyond single precision's range would become an infinity;
// infinities and NaN stay what they are.
inline bool FitsSingle(double value) { return !(std::isfinite(value) && std::fabs(value) > double(FLT_MAX)); }

} // namespace

// ---- Editing

template <class L>
void MultiPointOf<L>::TakeIn(const L& v, bool first)
{
    // The first vertex replaces the old values instead of widening them: an emptied object has the
    // extent 0, 0, 0, 0, which would otherwise pull the origin into every new extent.
    if (first) {
        extent.Init(v);
        ranges.Init(v);
    } else {
        extent.Expand(v);
        ranges.Grow(v);
    }
}

template <class L>
int32_t MultiPointOf<L>::AddLocator(const L& locator)
{
    const int32_t index = vertices.Add(locator);
    TakeIn(locator, index == 0);
    return index;
}

template <class L>
bool MultiPointOf<L>::InsertLocator(int32_t index, const L& locator)
{
    if (!vertices.Insert(index, locator))
        return false;
    // Here the count decides, not the index: inserting at 0 before existing vertices must only
    // widen the extent, while a count of 1 means the new vertex stands alone.
    TakeIn(locator, vertices.GetCount() == 1);
    return true;
}

template <class L>
bool MultiPointOf<L>::GetLocator(int32_t index, L& locator) const
{
    return vertices.Get(index, locator);
}

template <class L>
void MultiPointOf<L>::ClearSpatial()
{
    vertices.Clear();
    extent.Init(0.0, 0.0, 0.0, 0.0);
    ranges = VertexRanges<L>();
}

template <class L>
void MultiPointOf<L>::RecalcExtent()
{
    // Vertex 0 restarts the extent and ranges and the rest widen them. An empty list leaves both
    // as they were.
    const int32_t n = vertices.GetCount();
    for (int32_t i = 0; i < n; ++i)
        TakeIn(vertices[i], i == 0);
}

template <class L>
const MultiPointOf<L>* MultiPointOf<L>::SameKind(const BaseObject* object) const
{
    // The type is compared before the cast because a derived class with another type would pass
    // the cast alone. The object itself is refused too, which makes copying onto itself do
    // nothing.
    if (!object || object == this || object->getType() != getType())
        return nullptr;
    return dynamic_cast<const MultiPointOf*>(object);
}

template <class L>
void MultiPointOf<L>::CopySpatialData(const BaseObject* object)
{
    if (const MultiPointOf* source = SameKind(object)) {
        // Extent and ranges are taken over as the source holds them, not recomputed from the
        // vertices.
        extent = source->extent;
        ranges = source->ranges;
        vertices = source->vertices;
    }
}

// ---- Measures

template <class L>
LocatorZ MultiPointOf<L>::GetCenterOfMass() const
{
    const int32_t n = vertices.GetCount();
    if (n == 0)
        return LocatorZ();
    // The plain mean of the vertices, without weights: (0, 0), (2, 0) and (4, 6) give (2, 2), and
    // a repeated vertex counts each time.
    double x = 0.0, y = 0.0, z = 0.0;
    for (const L& v : vertices) {
        x += v.x;
        y += v.y;
        if constexpr (HasHeights)
            z += double(v.z);
    }
    return LocatorZ(x / n, y / n, HasHeights ? z / n : 0.0);
}

template <class L>
double MultiPointOf<L>::Distance(const Locator* locator) const
{
    // -1 cannot be a distance, so it marks a missing point or an empty list; LineOf::Distance
    // tests for it before going on.
    if (!locator || vertices.GetCount() == 0)
        return -1.0;
    double best = DBL_MAX;
    fg::NearestVertex(vertices.begin(), 0, vertices.GetUpperBound(), *locator, DBL_MAX, best);
    return std::sqrt(best);
}

template <class L>
double MultiPointOf<L>::DistanceToVertex(const Locator* locator, Locator* position) const
{
    if (!locator || vertices.GetCount() == 0)
        return -1.0;
    double best = DBL_MAX;
    int32_t i = fg::NearestVertex(vertices.begin(), 0, vertices.GetUpperBound(), *locator, DBL_MAX, best);
    if (i < 0) // every distance is infinite or not a number: the first vertex
        i = 0, best = QVMath::Distance2DSqr(vertices[0], *locator);
    // The caller passes storage of this class's vertex record.
    if (position)
        *static_cast<L*>(position) = vertices[i];
    return std::sqrt(best);
}

template <class L>
bool MultiPointOf<L>::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    if (!locator)
        return false;
    // The query is projected once, the vertices one by one during the search. The limit itself
    // counts: with distance 5, a vertex offset by (3, 4) is found, as 25 <= 25.
    const Locator p = fg::ProjectQuery(*locator, normal);
    return fg::VertexWithin(vertices.begin(), 0, vertices.GetUpperBound(), p, distance, normal) >= 0;
}

template <class L>
bool MultiPointOf<L>::Containing(const LocatorZ* locator, double distance, int32_t& position, Locator* nearLocation,
                                 QVSystem::Normal normal) const
{
    if (!locator)
        return false;
    const Locator p = fg::ProjectQuery(*locator, normal);
    const int32_t i = fg::VertexWithin(vertices.begin(), 0, vertices.GetUpperBound(), p, distance, normal);
    if (i < 0)
        return false;
    // The outputs are written only on a hit. nearLocation receives the whole stored vertex, not
    // its projection, so it must point to a record of type L.
    position = i;
    if (nearLocation)
        *static_cast<L*>(nearLocation) = vertices[i];
    return true;
}

template <class L>
bool MultiPointOf<L>::Intersect(const Box2D* box) const
{
    // The extent rejects distant boxes without a walk, which holds only while it covers every
    // vertex.
    if (!box || vertices.GetCount() == 0 || !QVMath::IntersectBox2D(box, &extent))
        return false;
    for (const L& v : vertices)
        if (box->PtIn2DBox(&v))
            return true;
    return false;
}

template <class L>
int32_t MultiPointOf<L>::Nearest(const Locator* locator, int32_t index1, int32_t index2, double distance,
                                 double& realDistance) const
{
    const int32_t n = vertices.GetCount();
    // The last index must exist, while the first may be negative: with 5 vertices, -3 to 2
    // searches 0 to 2, and 2 to 5 answers -1.
    if (!locator || index1 > index2 || index2 < 0 || index1 >= n || index2 >= n)
        return -1;
    // A negative first index counts from the first vertex.
    const int32_t first = index1 < 0 ? 0 : index1;
    double best = 0.0;
    // Squared because the search compares squares. Zero or a negative distance means no limit. The
    // comparison is strict, so a vertex exactly at the limit is not found here, though Containing
    // accepts it.
    const double limit = distance > 0.0 ? distance * distance : DBL_MAX;
    const int32_t found = fg::NearestVertex(vertices.begin(), first, index2, *locator, limit, best);
    if (found >= 0)
        realDistance = std::sqrt(best);
    return found;
}

// ---- Reprojection and the meridian split

template <class L>
int MultiPointOf<L>::Reproject(ReprojectionPoints* reprojectionForward)
{
    const int32_t count = vertices.GetCount();
    if (count == 0)
        return ConversionNoVertices;
    // All or nothing: a vertex that does not convert leaves the object as
    // it was. The extent is rebuilt from the converted vertices; the height
    // and attribute ranges stay.
    const int status = ConvertAllOrNothing(reprojectionForward, vertices.Get(0), size_t(count));
    if (status != ConversionSuccess)
        return status;
    // Started afresh from a converted vertex; widening the old extent would mix coordinates from
    // before and after the conversion.
    extent.Init(vertices[0]);
    for (const L& v : vertices)
        extent.Expand(v);
    return ConversionSuccess;
}

template <class L>
bool MultiPointOf<L>::PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const
{
    if (!objectList)
        return false;
    // Only plain points stop at an empty list; the classes with heights go on and append two empty
    // objects.
    if constexpr (std::same_as<L, Locator>)
        if (vertices.GetCount() == 0)
            return false;
    // Both objects stay owned here until the end, so a return in between frees them and leaves the
    // caller's list unchanged.
    std::unique_ptr<BaseObject> made[2];
    MultiPointOf* group[2];
    for (int g = 0; g < 2; ++g) {
        made[g].reset(NewEmptyObject(getType()));
        group[g] = dynamic_cast<MultiPointOf*>(made[g].get());
        if (!group[g])
            return false;
        group[g]->CopyObject(this, 2);
    }
    for (int32_t i = 0; i < vertices.GetCount(); ++i) {
        L v;
        GetLocator(i, v);
        // The range is open at -180 and closed at 180: 180 stays in the first group unchanged,
        // while -180 goes to the second and has its longitude adjusted.
        if (-180.0 < v.x && v.x <= 180.0) {
            group[0]->AddLocator(v);
        } else {
            v.x = QVMath::AdjustLongitudeDegree(v.x);
            group[1]->AddLocator(v);
        }
    }
    // The in-range group comes first, and both are appended even when one received no vertices.
    // Ownership passes to the holder of the list.
    for (auto& object : made)
        objectList->push_back(object.release());
    return true;
}

// ---- The record: N plain, then one scrambled run of vertices

template <class L>
template <class Source>
void MultiPointOf<L>::LoadRecord(Source in, int64_t key, bool optimization)
{
    // Compact vertices take 8, 12 or 16 bytes. The size also sets the cap on the count: at 8
    // bytes, 2147483647 / 8 allows 268435455 vertices.
    const uint64_t itemSize = optimization ? CompactFloats<L> * sizeof(float) : sizeof(L);
    int32_t n = 0;
    if (!in.Count(n, itemSize, fr::MaxCount(itemSize)))
        return; // refused: the object stays as it was
    ArrayType loaded(n);
    if (!optimization) {
        in.Scrambled(loaded.GetData(), uint64_t(n) * itemSize, key);
    } else {
        std::vector<float> run(size_t(n) * CompactFloats<L>);
        in.Scrambled(run.data(), uint64_t(n) * itemSize, key);
        const float* f = run.data();
        for (int32_t i = 0; i < n; ++i, f += CompactFloats<L>) {
            L& v = loaded[i];
            // Undoes the subtraction in SaveRecord: with the left edge at 100, a stored 2.5
            // becomes 102.5. The extent must be the one the record was saved with, or all vertices
            // shift.
            v.x = extent.left + double(f[0]);
            v.y = extent.bottom + double(f[1]);
            if constexpr (std::same_as<L, LocatorZ>)
                v.z = double(f[2]);
            if constexpr (std::same_as<L, LocatorZA>)
                v.z = f[2], v.a = f[3];
        }
    }
    // A failed read drops the loaded list and keeps the old vertices. Extent and ranges are not
    // renewed here in either case.
    if (in.Ok())
        vertices.Swap(loaded);
}

template <class L>
template <class Target>
uint32_t MultiPointOf<L>::SaveRecord(Target out, int64_t key, bool optimization) const
{
    const int32_t n = vertices.GetCount();
    const uint64_t itemSize = optimization ? CompactFloats<L> * sizeof(float) : sizeof(L);
    // Computed in 64 bits so the size check sees the true value: 300000000 vertices of 16 bytes
    // make 4800000000, which would wrap in 32 bits.
    const uint64_t bytes = uint64_t(n) * itemSize;
    // A run too long for one record, or offsets without a corner to measure
    // from, would store something that cannot be read back: nothing is written.
    if (uint64_t(n) > fr::MaxCount(itemSize) || 4 + bytes > UINT32_MAX ||
        (optimization && n > 0 && !HasCorner(extent)))
        return 0;
    if (!optimization) {
        out.Field(n);
        out.Scrambled(vertices.GetData(), bytes, key);
        return uint32_t(out.Size());
    }
    // The whole run is prepared before anything is written, so a vertex refused halfway leaves the
    // target untouched.
    std::vector<float> run(size_t(n) * CompactFloats<L>);
    float* f = run.data();
    for (const L& v : vertices) {
        // So are offsets (and heights) beyond single precision's range: they
        // would be stored as infinities.
        if (!FitsSingle(v.x - extent.left) || !FitsSingle(v.y - extent.bottom))
            return 0;
        // Subtracting the corner before narrowing keeps digits: 12345678.25 would round to
        // 12345678 as a float, but measured from 12345000 it is 678.25, which a float holds
        // exactly.
        f[0] = float(v.x - extent.left);
        f[1] = float(v.y - extent.bottom);
        if constexpr (std::same_as<L, LocatorZ>) {
            if (!FitsSingle(v.z))
                return 0;
            f[2] = float(v.z);
        }
        if constexpr (std::same_as<L, LocatorZA>)
            f[2] = v.z, f[3] = v.a;
        f += CompactFloats<L>;
    }
    // The count goes first because LoadRecord sizes its list from it.
    out.Field(n);
    out.Scrambled(run.data(), bytes, key);
    return uint32_t(out.Size());
}

template <class L>
void MultiPointOf<L>::Load(const void* pointer, int64_t key, bool optimization)
{
    LoadRecord(fr::MemorySource(pointer), key, optimization);
}

template <class L>
void MultiPointOf<L>::Load(CFile* file, int64_t key, bool optimization)
{
    LoadRecord(fr::FileSource(file), key, optimization);
}

template <class L>
uint32_t MultiPointOf<L>::Save(void* pointer, int64_t key, bool optimization)
{
    // The buffer must have room for the count and the run: 10 plain vertices in compact form take
    // 4 + 80 bytes.
    return SaveRecord(fr::MemoryTarget(pointer), key, optimization);
}

template <class L>
uint32_t MultiPointOf<L>::Save(CFile* file, int64_t key, bool optimization)
{
    return SaveRecord(fr::FileTarget(file), key, optimization);
}

// ---- Lines

template <class B>
double LineOf<B>::GetLength() const
{
    return fg::RunLength(this->vertices.begin(), 0, this->vertices.GetUpperBound());
}

template <class B>
int32_t LineOf<B>::CenterSection() const
{
    const int32_t n = this->vertices.GetCount();
    if (n < 2)
        return 0;
    if (n == 2)
        return 1;
    const auto& v = this->vertices;
    // Walks inward from both ends: f sums the squared edge lengths up to vertex i, b those from
    // vertex j - 1 to the end, and the smaller side advances until they meet. Being squares, long
    // edges weigh more than in a split by length. For x = 0, 1, 2, 3, 10, b starts at 49 and f
    // only reaches 4, so i runs to 4, the edge from 3 to 10.
    int32_t i = 1, j = n - 1;
    double f = QVMath::Distance2DSqr(v[0], v[1]);
    double b = QVMath::Distance2DSqr(v[j - 1], v[j]);
    while (j > i) {
        if (f < b) {
            ++i;
            f += QVMath::Distance2DSqr(v[i - 1], v[i]);
        } else {
            --j;
            b += QVMath::Distance2DSqr(v[j - 1], v[j]);
        }
    }
    // The section is named by its second end, edge (i - 1, i), so a valid answer is at least 1 and
    // 0 means there is no edge.
    return i;
}

template <class B>
void LineOf<B>::Screening(double maxDist)
{
    this->vertices.Screening(maxDist);
    // Extent and ranges describe the list, so they are rebuilt after the screening, not before.
    this->RecalcExtent();
}

template <class B>
double LineOf<B>::Distance(const Locator* locator) const
{
    // The nearest vertex gives a starting bound which the edges can only lower: for the edge (0,
    // 0) to (10, 0) and the point (5, 3), about 5.83 drops to 3. A negative answer must return
    // first, since locator may be null.
    double d = B::Distance(locator);
    if (d < 0.0)
        return d;
    fg::NearestSegment(this->vertices.begin(), 0, this->vertices.GetUpperBound(), *locator, d);
    return d;
}

template <class B>
double LineOf<B>::DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2, Locator* minVert) const
{
    // Without a point or an edge the answer is DBL_MAX, not -1, and the output vertices stay
    // untouched. Among equally near edges the first is kept.
    double best = DBL_MAX;
    if (!locator)
        return best;
    const auto& v = this->vertices;
    const int32_t k = fg::NearestSegment(v.begin(), 0, v.GetUpperBound(), *locator, best);
    fg::CopySegment(v.begin(), k, vert1, vert2, minVert);
    return best;
}

template <class B>
bool LineOf<B>::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    if (!locator)
        return false;
    // Vertices count at exactly the given distance, edges only below it: with distance 3 and the
    // edge (0, 0) to (10, 0), the point (0, 3) is contained but (5, 3) is not.
    if (B::Containing(locator, distance, normal))
        return true;
    const Locator p = fg::ProjectQuery(*locator, normal);
    return fg::SegmentWithin(this->vertices.begin(), 0, this->vertices.GetUpperBound(), p, distance, normal,
                             fg::ProjectsVertices<L>);
}

template <class B>
bool LineOf<B>::Containing(const LocatorZ* locator, double distance, int32_t& position, Locator* nearLocation,
                           QVSystem::Normal normal) const
{
    if (!locator)
        return false;
    // Only a vertex hit fills position and nearLocation; when an edge alone is near enough, the
    // answer is true and both keep their values.
    if (B::Containing(locator, distance, position, nearLocation, normal))
        return true;
    const Locator p = fg::ProjectQuery(*locator, normal);
    return fg::SegmentWithin(this->vertices.begin(), 0, this->vertices.GetUpperBound(), p, distance, normal,
                             false);
}

template <class B>
bool LineOf<B>::Intersect(const Box2D* box) const
{
    if (!box)
        return false;
    if (B::Intersect(box))
        return true;
    // An edge can cross the box with both ends outside, as (0, 5) to (10, 5) does for a box from 4
    // to 6, so a miss by the vertices is not final.
    return fg::SegmentInBox(this->vertices.begin(), 0, this->vertices.GetUpperBound(), *box);
}

template <class B>
bool LineOf<B>::PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const
{
    return objectList && this->vertices.GetCount() > 0;
}

template <class B>
int32_t LineOf<B>::Nearest(const Locator* locator, int32_t index1, int32_t index2, double distance,
                           double& realDistance) const
{
    const int32_t n = this->vertices.GetCount();
    // Checked again here because the base answers -1 both for a bad range and for no vertex within
    // distance, and only the latter may go on to the edges.
    if (!locator || index1 > index2 || index2 < 0 || index1 >= n || index2 >= n)
        return -1;
    double vertexDistance = 0.0;
    int32_t answer = B::Nearest(locator, index1, index2, distance, vertexDistance);
    double limit = answer >= 0 ? vertexDistance : (distance > 0.0 ? distance : DBL_MAX);
    const int32_t first = index1 < 0 ? 0 : index1;
    const int32_t k = fg::NearestSegment(this->vertices.begin(), first, index2, *locator, limit);
    // An edge must be strictly nearer than the vertex to win, and answers with its first end. For
    // (0, 0), (10, 0), (20, 0) and the point (17, 4), vertex 2 at distance 5 gives way to edge 1
    // at distance 4.
    if (k >= 0)
        answer = k;
    if (answer >= 0)
        realDistance = limit;
    return answer;
}

// ---- Concrete classes

BaseObject* MultiPoint::GetGeoClone() const { return CloneOf(*this); }
// Each class needs its own override: CloneOf creates the static type of *this, so an inherited one
// would produce an object of the base class.
BaseObject* MultiPointZ::GetGeoClone() const { return CloneOf(*this); }
BaseObject* MultiPointZA::GetGeoClone() const { return CloneOf(*this); }
BaseObject* Line::GetGeoClone() const { return CloneOf(*this); }
BaseObject* LineZ::GetGeoClone() const { return CloneOf(*this); }

// The template bodies are defined in this source file, so a further vertex record or line base
// needs its own instantiation here to link.
template class MultiPointOf<Locator>;
template class MultiPointOf<LocatorZ>;
template class MultiPointOf<LocatorZA>;
template class LineOf<MultiPoint>;
template class LineOf<MultiPointZ>;

} // namespace Quorvane::Telvix::Core::Strakon
