// The member definitions of the node and arc templates (NodeArcElements.h),
// included by the sources that instantiate them for their elements.
#pragma once

#include "foundation/QVMath.h"
#include "objects/FeatureGeometry.h"
#include "objects/FeatureRecord.h"
#include "objects/MultiPoint.h"
#include "topology/nets/NodeArcElements.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Quorvane::Telvix::Core::Strakon {

namespace node_arc_detail {

namespace fg = feature_geometry;

// Turns a missing node into a null location, so the node forms below can hand over to the pointer
// forms, which alone choose the fallback for a null end.
template <class N>
const LocatorZ* LocationOf(const N* node)
{
    return node ? &node->getLocation() : nullptr;
}

// Drops the height, since positions are handed back as plane points.
inline Locator Flat(const LocatorZ& p) { return Locator(p.x, p.y); }

// One measuring step for both kinds of length: (0, 0, 0) to (3, 4, 12) is 13 in space and 5 in the
// plane.
inline double Span(const LocatorZ& a, const LocatorZ& b, bool space)
{
    return space ? QVMath::Distance3D(a, b) : QVMath::Distance2D(a, b);
}

} // namespace node_arc_detail

// ---------------------------------------------------------------------------
// Nodes

template <class Root>
NodeElement<Root>::NodeElement(QVSystem::ObjectsEnum type) : Root(type)
{
    // Room for eight arcs, so the first eight AddArc calls on a new node need no reallocation.
    arcs.reserve(8);
}

template <class Root>
void NodeElement<Root>::LoadLocation(record::Reader in, int64_t key)
{
    // The record is read into a local and taken over only after Ok, so a failed read cannot leave
    // half a location behind. The extent is not refitted here.
    LocatorZ read;
    in.Scrambled(read, key);
    if (in.Ok())
        location = read;
}

template <class Root>
uint32_t NodeElement<Root>::SaveLocation(record::Writer out, int64_t key) const
{
    out.Scrambled(location, key);
    return uint32_t(out.Size());
}

template <class Root>
void NodeElement<Root>::ClearNodePart()
{
    arcs.clear();
    // The box type is taken from the root's own extent, so one body serves the plane and the 3-D
    // box. The extent no longer matches the kept location until putLocation or RecalcExtent runs.
    this->extent = OriginBox<std::remove_cvref_t<decltype(this->extent)>>();
}

// The arc indices are copied as plain numbers, so they mean the same arcs only in a container that
// numbers its arcs like the source's.
template <class Root>
void NodeElement<Root>::CopyNodePart(const NodeElement& source)
{
    this->extent = source.extent;
    location = source.location;
    arcs = source.arcs;
}

template <class Root>
void NodeElement<Root>::putLocation(const LocatorZ& newLocation)
{
    // The location has to be stored first: RecalcExtent takes no argument and would otherwise fit
    // the extent to the old point.
    location = newLocation;
    this->RecalcExtent();
}

template <class Root>
LocatorZ NodeElement<Root>::GetCenterOfMass() const
{
    return location;
}

template <class Root>
double NodeElement<Root>::Distance(const Locator* locator) const
{
    return locator ? QVMath::Distance2D(location, *locator) : -1.0;
}

template <class Root>
double NodeElement<Root>::DistanceToVertex(const Locator* locator, Locator* position) const
{
    // The position is written before the locator is looked at, so a null locator still yields the
    // location, together with the answer -1.0.
    if (position)
        *position = node_arc_detail::Flat(location);
    return Distance(locator);
}

template <class Root>
double NodeElement<Root>::DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const
{
    // A node has no segment to measure. DBL_MAX loses against a real distance when a caller looks
    // for the smallest, and the output points stay unwritten.
    return DBL_MAX;
}

template <class Root>
bool NodeElement<Root>::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    namespace fg = feature_geometry;
    if (!locator)
        return false;
    // The query point and the location must be taken onto the same plane before they are compared;
    // mixing a projected point with a raw one would compare different axes.
    const Locator p = fg::ProjectQuery(*locator, normal);
    // Squares are compared, which saves the root: an offset of (3, 4) gives 25 and is still
    // contained at distance 5.
    return QVMath::Distance2DSqr(fg::OnPlane(location, normal), p) <= distance * distance;
}

template <class Root>
bool NodeElement<Root>::Intersect(const Box2D* box) const
{
    return box && box->PtIn2DBox(&location);
}

template <class Root>
int32_t NodeElement<Root>::AddArc(int32_t arc)
{
    // No check for duplicates: SetNodes relies on this to enter a loop arc twice into its one
    // node. The returned position holds only until an earlier entry is removed.
    arcs.push_back(arc);
    return int32_t(arcs.size()) - 1;
}

template <class Root>
void NodeElement<Root>::RemoveArc(int32_t arc)
{
    // Both entries of a loop arc go in one call. SetNodes may therefore call this twice on the
    // same node; the second call finds nothing and changes nothing. Later entries move up in the
    // list.
    std::erase(arcs, arc);
}

template <class Root>
int32_t NodeElement<Root>::GetArc(int32_t index) const
{
    // The sign is tested before the cast to size_t. With the list {4, 7}, position 1 gives 7,
    // while 2 and -1 both give -1.
    return index >= 0 && size_t(index) < arcs.size() ? arcs[size_t(index)] : -1;
}

template <class Root>
bool NodeElement<Root>::ReplaceArc(int32_t arc, int32_t replacement)
{
    // Only one entry changes and it keeps its place in the list. For a loop arc, {5, 5} becomes
    // {9, 5} after ReplaceArc(5, 9), so the second end needs a second call.
    auto at = std::find(arcs.begin(), arcs.end(), arc);
    if (at == arcs.end())
        return false;
    *at = replacement;
    return true;
}

// ---------------------------------------------------------------------------
// Arcs

template <class Root, class NodeT>
ArcElement<Root, NodeT>::ArcElement(QVSystem::ObjectsEnum type) : Root(type)
{
}

// Reads what SaveCounted writes: the count, then the run. Only the vertices are replaced; the node
// pair, extent and heights are left for the caller to bring into line.
template <class Root, class NodeT>
void ArcElement<Root, NodeT>::LoadCounted(record::Reader in, int64_t key)
{
    namespace fr = feature_record;
    int32_t n = 0;
    if (!in.Count(n, sizeof(LocatorZ), fr::MaxCount(sizeof(LocatorZ))))
        return; // refused: the arc stays as it was
    // Storage is sized only after the count has been accepted, so a refused count allocates
    // nothing.
    LocatorZArray read(n);
    in.Scrambled(read.GetData(), uint64_t(n) * sizeof(LocatorZ), key);
    // The new vertices are swapped in only when the whole run was read; until then the arc still
    // holds its old ones.
    if (in.Ok())
        vertices.Swap(read);
}

template <class Root, class NodeT>
uint32_t ArcElement<Root, NodeT>::SaveCounted(record::Writer out, int64_t key) const
{
    namespace fr = feature_record;
    // The checks below widen the count to 64 bits before multiplying. At 24 bytes a vertex,
    // 200,000,000 vertices make 4,800,000,000 bytes, which would wrap in 32 bits and pass as a
    // short run.
    const int32_t n = vertices.GetCount();
    // A run too long for one record could not be read back: nothing is written.
    if (uint64_t(n) > fr::MaxCount(sizeof(LocatorZ)) || 4 + uint64_t(n) * sizeof(LocatorZ) > UINT32_MAX)
        return 0;
    // The count goes first and unscrambled, because LoadCounted needs it to know how long the run
    // is. Two vertices make a record of 4 + 48 = 52 bytes.
    out.Field(n);
    out.Scrambled(vertices.GetData(), uint64_t(n) * sizeof(LocatorZ), key);
    return uint32_t(out.Size());
}

template <class Root, class NodeT>
void ArcElement<Root, NodeT>::ClearSpatial()
{
    // Only the arc's side of the link is cut. The nodes' arc lists are out of reach here and keep
    // their entries until the caller removes them.
    firstNode = lastNode = -1;
    vertices.Clear();
    this->extent = OriginBox<std::remove_cvref_t<decltype(this->extent)>>();
    // Empty braces suit both types: a 2-D arc's range goes back to 0.0, and a 3-D arc's empty
    // stand-beside type has nothing to reset.
    heights = {};
}

// The node pair is copied as bare indices and no node's arc list is touched, so entering the copy
// in those lists is up to the caller.
template <class Root, class NodeT>
void ArcElement<Root, NodeT>::CopyArcPart(const ArcElement& source)
{
    this->extent = source.extent;
    heights = source.heights;
    firstNode = source.firstNode;
    lastNode = source.lastNode;
    vertices = source.vertices;
}

// Throws away whatever extent was there, interior vertices included. SetNodes calls this alone, so
// an arc that already has vertices needs an end-point RecalcExtent afterwards to cover them again.
template <class Root, class NodeT>
void ArcElement<Root, NodeT>::SpanEnds(const LocatorZ& first, const LocatorZ& last)
{
    // A plane extent takes x and y; a 3-D one the heights as well.
    this->extent.Init(&first, &last, first.z, last.z);
    // The ends may come in either order of height, so the pair is sorted here: first.z 7 and
    // last.z 2 give zMin 2 and zMax 7. A 3-D arc has no such fields, hence the compile-time test.
    if constexpr (!kSolid) {
        heights.zMin = first.z < last.z ? first.z : last.z;
        heights.zMax = first.z > last.z ? first.z : last.z;
    }
}

// Can only widen. On a cleared arc the range starts at height 0.0, so a first vertex at height 5
// gives a 2-D arc the range 0 to 5 until an end-point form resets it.
template <class Root, class NodeT>
void ArcElement<Root, NodeT>::GrowBy(const LocatorZ& v)
{
    if constexpr (kSolid) {
        this->extent.Expand(v);
    } else {
        this->extent.Expand(v.x, v.y);
        heights.zMin = heights.zMin < v.z ? heights.zMin : v.z;
        heights.zMax = heights.zMax > v.z ? heights.zMax : v.z;
    }
}

template <class Root, class NodeT>
void ArcElement<Root, NodeT>::RecalcExtent()
{
    // Moving or removing a vertex does not shrink the extent through this form; that takes a form
    // with both ends.
    for (const LocatorZ& v : vertices)
        GrowBy(v);
}

template <class Root, class NodeT>
void ArcElement<Root, NodeT>::RecalcExtent(const LocatorZ& first, const LocatorZ& last)
{
    // The order matters: the ends reset the box and the vertices then widen it. The other way
    // round, the vertices' share would be lost.
    SpanEnds(first, last);
    RecalcExtent();
}

template <class Root, class NodeT>
void ArcElement<Root, NodeT>::RecalcExtent(const LocatorZ* first, const LocatorZ* last)
{
    if (first && last)
        RecalcExtent(*first, *last);
    else
        RecalcExtent();
}

template <class Root, class NodeT>
void ArcElement<Root, NodeT>::RecalcExtent(const NodeT* first, const NodeT* last)
{
    RecalcExtent(node_arc_detail::LocationOf(first), node_arc_detail::LocationOf(last));
}

template <class Root, class NodeT>
int32_t ArcElement<Root, NodeT>::AddVertex(const LocatorZ& locator)
{
    // Growing by the new vertex alone avoids a pass over all the others. Vertices changed through
    // the pointer from GetVertices bypass this step, so the caller has to recalculate the extent.
    const int32_t index = vertices.Add(locator);
    GrowBy(locator);
    return index;
}

// ---- Measures

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::RunLength(bool space) const
{
    double sum = 0.0;
    // Starting at 1 pairs each vertex with the one before it, so an arc with no vertex or just one
    // has a run length of 0.
    for (int32_t k = 1; k < vertices.GetCount(); ++k)
        sum += node_arc_detail::Span(vertices[k - 1], vertices[k], space);
    return sum;
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::LineLength(const LocatorZ& first, const LocatorZ& last, bool space) const
{
    const int32_t n = vertices.GetCount();
    // A straight arc must be answered first, as there is no vertices[0] or vertices[n - 1] to
    // connect the ends to. With a single vertex the run adds 0 and the two end pieces make up the
    // whole length.
    if (n == 0)
        return node_arc_detail::Span(first, last, space);
    return RunLength(space) + node_arc_detail::Span(first, vertices[0], space) +
           node_arc_detail::Span(vertices[n - 1], last, space);
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::GetPerimeter() const
{
    // The root decides at compile time between length in space and length in the plane.
    return RunLength(kSolid);
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::GetPerimeter(const LocatorZ& first, const LocatorZ& last) const
{
    return LineLength(first, last, kSolid);
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::GetPerimeter(const LocatorZ* first, const LocatorZ* last) const
{
    return first && last ? GetPerimeter(*first, *last) : GetPerimeter();
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::GetPerimeter(const NodeT* first, const NodeT* last) const
{
    return GetPerimeter(node_arc_detail::LocationOf(first), node_arc_detail::LocationOf(last));
}

template <class Root, class NodeT>
LocatorZ ArcElement<Root, NodeT>::GetCenterOfMass() const
{
    const int32_t n = vertices.GetCount();
    if (n == 0)
        return LocatorZ();
    // Each vertex weighs the same however long its segments are: x values 0, 0 and 9 give 3.
    double x = 0.0, y = 0.0, z = 0.0;
    for (const LocatorZ& v : vertices)
        x += v.x, y += v.y, z += v.z;
    return LocatorZ(x / n, y / n, z / n);
}

template <class Root, class NodeT>
LocatorZ ArcElement<Root, NodeT>::GetCenterOfMass(const LocatorZ& first, const LocatorZ& last) const
{
    // A straight arc is its two ends: their middle, not a third of their sum.
    if (vertices.GetCount() == 0)
        return LocatorZ((first.x + last.x) / 2, (first.y + last.y) / 2, (first.z + last.z) / 2);
    // The interior mean counts as one point beside the two ends, however many vertices it stands
    // for: an interior mean x of 6 with ends at 0 and 3 gives 3.
    const LocatorZ c = GetCenterOfMass();
    return LocatorZ((c.x + first.x + last.x) / 3, (c.y + first.y + last.y) / 3, (c.z + first.z + last.z) / 3);
}

template <class Root, class NodeT>
LocatorZ ArcElement<Root, NodeT>::GetCenterOfMass(const LocatorZ* first, const LocatorZ* last) const
{
    return first && last ? GetCenterOfMass(*first, *last) : GetCenterOfMass();
}

template <class Root, class NodeT>
LocatorZ ArcElement<Root, NodeT>::GetCenterOfMass(const NodeT* first, const NodeT* last) const
{
    return GetCenterOfMass(node_arc_detail::LocationOf(first), node_arc_detail::LocationOf(last));
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::Distance(const Locator* locator) const
{
    const int32_t n = vertices.GetCount();
    if (n == 0 || !locator)
        return -1.0;
    // Starting from the first vertex gives a lone vertex its answer, since the range 0 to n - 1
    // then holds no segment.
    double best = QVMath::Distance2D(vertices[0], *locator);
    node_arc_detail::fg::NearestSegment(vertices.begin(), 0, n - 1, *locator, best);
    return best;
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::Distance(const LocatorZ& first, const LocatorZ& last, const Locator* locator) const
{
    if (!locator)
        return -1.0;
    const int32_t n = vertices.GetCount();
    if (n == 0)
        return QVMath::DistanceToSegment(&first, &last, locator, -1.0);
    // With at least one vertex and a locator, this call cannot take its -1.0 exit. That matters
    // because -1.0 would win the minimum below.
    const double best = Distance(locator);
    const double d1 = QVMath::DistanceToSegment(&first, &vertices[0], locator, best);
    const double d2 = QVMath::DistanceToSegment(&vertices[n - 1], &last, locator, best);
    // The smallest of the interior distance and the two end pieces is the answer: 4, 2 and 7 give
    // 2.
    const double m = d1 < d2 ? d1 : d2;
    return best < m ? best : m;
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::Distance(const LocatorZ* first, const LocatorZ* last, const Locator* locator) const
{
    return first && last ? Distance(*first, *last, locator) : Distance(locator);
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::Distance(const NodeT* first, const NodeT* last, const Locator* locator) const
{
    return Distance(node_arc_detail::LocationOf(first), node_arc_detail::LocationOf(last), locator);
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::DistanceToVertex(const Locator* locator, Locator* position) const
{
    const int32_t n = vertices.GetCount();
    if (n == 0 || !locator)
        return -1.0;
    double best = 0.0;
    // The distance comes back squared, hence the root at the end. The position is written only
    // once a vertex has been found.
    const int32_t found = node_arc_detail::fg::NearestVertex(vertices.begin(), 0, n - 1, *locator, DBL_MAX, best);
    if (found < 0) // only vertices that are not numbers
        return -1.0;
    if (position)
        *position = node_arc_detail::Flat(vertices[found]);
    return std::sqrt(best);
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::DistanceToVertex(const LocatorZ& first, const LocatorZ& last, const Locator* locator,
                                                 Locator* position) const
{
    if (!locator)
        return -1.0;
    // The interior result goes into a local, so the caller's position is written once, after the
    // winner is known.
    Locator inner;
    const double d = DistanceToVertex(locator, &inner);
    const double dF = QVMath::Distance2D(first, *locator), dL = QVMath::Distance2D(last, *locator);
    // The -1.0 of an arc without a usable interior vertex needs its own test, because it is never
    // greater than an end's distance. The strict comparisons keep the interior vertex when an end
    // is equally near; 5 against ends at 3 and 4 gives the first end and 3.
    if (d == -1.0 || d > dF || d > dL) {
        const LocatorZ& end = dF < dL ? first : last;
        if (position)
            *position = node_arc_detail::Flat(end);
        return dF < dL ? dF : dL;
    }
    if (position)
        *position = inner;
    return d;
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::DistanceToVertex(const LocatorZ* first, const LocatorZ* last, const Locator* locator,
                                                 Locator* position) const
{
    return first && last ? DistanceToVertex(*first, *last, locator, position) : DistanceToVertex(locator, position);
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::DistanceToVertex(const NodeT* first, const NodeT* last, const Locator* locator,
                                                 Locator* position) const
{
    return DistanceToVertex(node_arc_detail::LocationOf(first), node_arc_detail::LocationOf(last), locator, position);
}

template <class Root, class NodeT>
double ArcElement<Root, NodeT>::DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const
{
    // None of the arguments is looked at and no output point is written; distances to the arc's
    // line come from Distance.
    return DBL_MAX;
}

template <class Root, class NodeT>
bool ArcElement<Root, NodeT>::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    namespace fg = feature_geometry;
    const int32_t n = vertices.GetCount();
    if (n == 0 || !locator)
        return false;
    const Locator p = fg::ProjectQuery(*locator, normal);
    // A single vertex forms no segment, so it is tested as a point, the way a node is.
    if (n == 1)
        return QVMath::Distance2DSqr(fg::OnPlane(vertices[0], normal), p) <= distance * distance;
    return fg::SegmentWithin(vertices.begin(), 0, n - 1, p, distance, normal, true);
}

template <class Root, class NodeT>
bool ArcElement<Root, NodeT>::Containing(const LocatorZ& first, const LocatorZ& last, const LocatorZ* locator,
                                         double distance, QVSystem::Normal normal) const
{
    namespace fg = feature_geometry;
    if (!locator)
        return false;
    const Locator p = fg::ProjectQuery(*locator, normal);
    // The end pieces are put on the plane of normal like the query point. A negative answer from
    // Closer counts as a miss.
    auto segment = [&](const LocatorZ& a, const LocatorZ& b) {
        return fg::Closer(fg::OnPlane(a, normal), fg::OnPlane(b, normal), p, distance) >= 0.0;
    };
    const int32_t n = vertices.GetCount();
    if (n == 0)
        return segment(first, last);
    // The interior form gets the original locator, not p, because it does its own projection. The
    // end pieces are tried only if the interior misses.
    return Containing(locator, distance, normal) || segment(first, vertices[0]) || segment(vertices[n - 1], last);
}

template <class Root, class NodeT>
bool ArcElement<Root, NodeT>::Containing(const LocatorZ* first, const LocatorZ* last, const LocatorZ* locator,
                                         double distance, QVSystem::Normal normal) const
{
    return first && last ? Containing(*first, *last, locator, distance, normal) : Containing(locator, distance, normal);
}

template <class Root, class NodeT>
bool ArcElement<Root, NodeT>::Containing(const NodeT* first, const NodeT* last, const LocatorZ* locator,
                                         double distance, QVSystem::Normal normal) const
{
    return Containing(node_arc_detail::LocationOf(first), node_arc_detail::LocationOf(last), locator, distance, normal);
}

template <class Root, class NodeT>
bool ArcElement<Root, NodeT>::Intersect(const Box2D* box) const
{
    const int32_t n = vertices.GetCount();
    if (n == 0 || !box)
        return false;
    // Testing the vertices first settles the lone vertex, which has no segment, and answers early
    // when one lies inside.
    for (const LocatorZ& v : vertices)
        if (box->PtIn2DBox(&v))
            return true;
    // Still open here are segments that cross the box with both ends outside, such as (-5, 5) to
    // (15, 5) through a box from (0, 0) to (10, 10).
    return node_arc_detail::fg::SegmentInBox(vertices.begin(), 0, n - 1, *box);
}

template <class Root, class NodeT>
bool ArcElement<Root, NodeT>::Intersect(const LocatorZ& first, const LocatorZ& last, const Box2D* box) const
{
    if (!box)
        return false;
    const int32_t n = vertices.GetCount();
    if (n == 0)
        return QVMath::IntersectSectionBoxCheck(&first, &last, box);
    // The interior form covers only the vertices and the segments between them, so the pieces from
    // each end to its neighbouring vertex are checked separately.
    return Intersect(box) || QVMath::IntersectSectionBoxCheck(&first, &vertices[0], box) ||
           QVMath::IntersectSectionBoxCheck(&vertices[n - 1], &last, box);
}

template <class Root, class NodeT>
bool ArcElement<Root, NodeT>::Intersect(const LocatorZ* first, const LocatorZ* last, const Box2D* box) const
{
    return first && last ? Intersect(*first, *last, box) : Intersect(box);
}

template <class Root, class NodeT>
bool ArcElement<Root, NodeT>::Intersect(const NodeT* first, const NodeT* last, const Box2D* box) const
{
    return Intersect(node_arc_detail::LocationOf(first), node_arc_detail::LocationOf(last), box);
}

// ---- Topology

template <class Root, class NodeT>
LineZ* ArcElement<Root, NodeT>::AsLine(const NodeT* fNode, const NodeT* lNode) const
{
    // Tested before the line is created, so the null answer leaves nothing allocated.
    if (!fNode || !lNode)
        return nullptr;
    auto* line = new LineZ();
    line->putStyleIndex(this->getStyleIndex());
    // Two more than the vertices, for the end points: three vertices make a line of five.
    line->Reserve(vertices.GetCount() + 2);
    line->AddLocator(fNode->getLocation());
    // The vertices go in as stored, from first node to last, and are not reversed. Passing the
    // nodes in swapped order would join each end to the wrong side of the run.
    for (const LocatorZ& v : vertices)
        line->AddLocator(v);
    line->AddLocator(lNode->getLocation());
    return line;
}

} // namespace Quorvane::Telvix::Core::Strakon
