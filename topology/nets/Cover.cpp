/*
 * Keeps polygons as lists of arc indices over the nodes and arcs of the net, and turns them into
 * regions for display. A new list is checked by AllArcs, then AppendPolygon claims its arcs by
 * writing the polygon's index on their left side, so an arc can carry two polygons at most. When
 * arcs are split, merged or removed, ArcsEdited rewrites the lists so that they go on naming the
 * same lines. For display, GetGeoCloneForMapView passes each polygon in the window to Rings, which
 * walks the arcs from node to node and gives the resulting rings their direction.
 */
#include "topology/nets/Cover.h"

#include "foundation/QVMath.h"
#include "foundation/RingMeasures.h"
#include "objects/FeatureCommon.h"
#include "objects/QVObjectCollection.h"
#include "objects/Region.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Quorvane::Telvix::Core::Strakon {

using net_editing::At;

Cover::Cover() : Net(QVSystem::Cover) {}

Cover::Cover(const Cover& other) : Net(other), bounds(other.bounds)
{
    element_vectors::CopyAll(polygons, other.polygons);
}

Cover& Cover::operator=(const Cover& other)
{
    if (this != &other) {
        Net::operator=(other);
        element_vectors::CopyAll(polygons, other.polygons);
        bounds = other.bounds;
    }
    return *this;
}

// The call belongs in this destructor: once ~Net runs, virtual calls no longer reach the overrides
// of Cover.
Cover::~Cover() { Clear(); }

void Cover::ClearSpatial()
{
    element_vectors::DeleteAll(polygons);
    bounds.clear();
    Net::ClearSpatial();
}

BaseObject* Cover::GetGeoClone() const { return CloneOf(*this); }

// Adds an equal polygon count to the conditions of Net::SameShape. A null answer from there passes
// through the cast and stays null.
const Cover* Cover::SameShape(const BaseObject* object) const
{
    const auto* source = dynamic_cast<const Cover*>(Net::SameShape(object));
    return source && source->polygons.size() == polygons.size() ? source : nullptr;
}

void Cover::CopyElementParts(const NodeSetBase& source, element_vectors::Part part)
{
    Net::CopyElementParts(source, part);
    // The cast is unchecked, so source has to be a Cover with matching polygons; SameShape is the
    // test for that.
    element_vectors::CopyPart(polygons, static_cast<const Cover&>(source).polygons, part);
}

// The bounds go with the geometry.
void Cover::CopyElementsSpatial(const NodeSetBase& source)
{
    Net::CopyElementsSpatial(source);
    element_vectors::CopySpatial(polygons, static_cast<const Cover&>(source).polygons);
    bounds = static_cast<const Cover&>(source).bounds;
}

bool Cover::ResetElementStyles(int32_t* refStyles, int countStyles)
{
    // Both calls run before the results are combined. Written as one || expression, a true answer
    // from the net would skip the polygons.
    const bool netAnswered = Net::ResetElementStyles(refStyles, countStyles);
    const bool polygonsAnswered = element_vectors::ResetStyles(polygons, refStyles, countStyles);
    return netAnswered || polygonsAnswered;
}

void Cover::PolygonResize(int32_t size) { element_vectors::Resize(polygons, size); }
void Cover::PolygonReserve(int32_t size) { polygons.reserve(Size(size)); }

// The pointer leads into the vector itself, so an AddBound that reallocates, an assignment or
// ClearSpatial makes it invalid.
Bound* Cover::GetBound(int32_t index)
{
    return index >= 0 && size_t(index) < bounds.size() ? &bounds[size_t(index)] : nullptr;
}

const Bound* Cover::GetBound(int32_t index) const
{
    return index >= 0 && size_t(index) < bounds.size() ? &bounds[size_t(index)] : nullptr;
}

int32_t Cover::AddBound(const Bound& bound)
{
    bounds.push_back(bound);
    return int32_t(bounds.size()) - 1;
}

// ---- Adding and redefining polygons

bool Cover::AllArcs(std::span<const int32_t> list) const
{
    // An empty list passes, so AddPolygon accepts it and appends a polygon without arcs.
    return std::all_of(list.begin(), list.end(), [this](int32_t arc) { return At(arcs, arc) != nullptr; });
}

// Order does not matter: 3, 1, 2 finds a polygon held as 1, 2, 3. Equal length makes the one-way
// search enough for lists that name each arc once.
int32_t Cover::FindPolygon(std::span<const int32_t> list) const
{
    for (size_t p = 0; p < polygons.size(); ++p) {
        const Polygon* polygon = polygons[p];
        if (!polygon || polygon->arcs.size() != list.size())
            continue;
        const auto& held = polygon->arcs;
        if (std::all_of(list.begin(), list.end(),
                        [&](int32_t arc) { return std::find(held.begin(), held.end(), arc) != held.end(); }))
            return int32_t(p);
    }
    return -1;
}

void Cover::TakeExtent(Polygon& polygon, const Arc& arc, bool first) const
{
    // The first arc replaces the values of the polygon; expanding from them would mix in numbers
    // that come from no arc.
    if (first) {
        polygon.extent = arc.getExtent();
        polygon.zMin = arc.getExtentZMin();
        polygon.zMax = arc.getExtentZMax();
        return;
    }
    polygon.extent.Expand(arc.getExtent());
    polygon.zMin = std::min(polygon.zMin, arc.getExtentZMin());
    polygon.zMax = std::max(polygon.zMax, arc.getExtentZMax());
}

// Requires indices that passed AllArcs, since the arcs are dereferenced unchecked, and a free
// right side on each, since that side is overwritten.
int32_t Cover::AppendPolygon(std::span<const int32_t> list)
{
    const int32_t index = int32_t(polygons.size());
    auto* polygon = new Polygon();
    polygon->arcs.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        Arc& arc = *arcs[size_t(list[i])];
        // The earlier claimant moves to the right before the new one takes the left: when polygon
        // 4 takes an arc with left 0 and right -1, it ends with left 4 and right 0. In the other
        // order polygon 0 would be lost.
        arc.putRightPolygonIndex(arc.getLeftPolygonIndex());
        arc.putLeftPolygonIndex(index);
        polygon->AddArc(list[i]);
        TakeExtent(*polygon, arc, i == 0);
    }
    polygons.push_back(polygon);
    return index;
}

int32_t Cover::AddPolygon(const std::vector<int32_t>* list, bool control)
{
    if (!list || !AllArcs(*list))
        return -1;
    // The search comes before the claim, so offering a known polygon again answers its index and
    // leaves the sides of its arcs alone.
    if (control) {
        const int32_t found = FindPolygon(*list);
        if (found >= 0)
            return found;
    }
    return AddPolygon(std::span<const int32_t>(*list));
}

int32_t Cover::AddPolygon(std::span<const int32_t> list)
{
    if (!AllArcs(list))
        return -1;
    // A third claimant is refused before any arc changes.
    for (int32_t arc : list)
        if (arcs[size_t(arc)]->getRightPolygonIndex() >= 0)
            return -1;
    return AppendPolygon(list);
}

// Stores a finished polygon as it is: unlike AppendPolygon, it does not touch the left and right
// indices of the arcs, nor the polygon's extent. A stored polygon is later released by
// ClearSpatial; one refused as a duplicate is not stored and stays with the caller.
void Cover::AddPolygon(Polygon* polygon, bool control)
{
    if (!polygon || (control && FindPolygon(polygon->arcs) >= 0))
        return;
    polygons.push_back(polygon);
}

void Cover::SetPolygon(int32_t index, std::span<const int32_t> list)
{
    Polygon* polygon = At(polygons, index);
    if (!polygon || !AllArcs(list))
        return;
    // The polygon is rebuilt while list is read, so list must not be a view of this polygon's own
    // arcs.
    polygon->ClearSpatial();
    for (size_t i = 0; i < list.size(); ++i) {
        Arc& arc = *arcs[size_t(list[i])];
        // An arc that already has this polygon on its left keeps its right neighbour. For polygon
        // 2, left 2 and right 5 stay as they are, while left 5 and right 2 become left 2 and right
        // 5.
        if (arc.getLeftPolygonIndex() != index)
            arc.putRightPolygonIndex(arc.getLeftPolygonIndex());
        arc.putLeftPolygonIndex(index);
        polygon->AddArc(list[i]);
        TakeExtent(*polygon, arc, i == 0);
    }
}

// Here arcIndex is a position in the polygon's own list, not an index into the arcs of the cover.
// With left 2 and right 5, asking from polygon 2 gives 5 and from 5 gives 2; -1 also stands for an
// arc with nothing on the other side.
int32_t Cover::GetOtherPolygonIndex(int32_t index, int32_t arcIndex) const
{
    const Polygon* polygon = At(polygons, index);
    const Arc* arc = polygon ? At(arcs, polygon->GetArc(arcIndex)) : nullptr;
    if (!arc)
        return -1;
    return arc->getLeftPolygonIndex() == index ? arc->getRightPolygonIndex() : arc->getLeftPolygonIndex();
}

// ---- The polygons' arc lists follow the net's edits

void Cover::ArcsEdited(const ArcEdit& edit)
{
    for (Polygon* polygon : polygons) {
        if (!polygon)
            continue;
        std::vector<int32_t>& list = polygon->arcs;
        if (edit.kind == ArcEdit::Kind::Split) {
            // The new half goes right behind the split arc: 4, 7, 2 with arc 7 split and 9 added
            // becomes 4, 7, 9, 2. The increment inside the insert, followed by that of the loop,
            // steps past the new entry.
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i] == edit.arc)
                    list.insert(list.begin() + std::ptrdiff_t(++i), edit.added);
            continue;
        }
        // The bridging arc takes the place of the first of the two arcs it
        // replaces; the removed ones leave, every later index moves down.
        // In place: every entry gives at most one.
        size_t kept = 0;
        // Reset for each polygon, so a list that holds both replaced arcs receives the bridging
        // arc once. With arcs 3 and 5 replaced by 8, the list 3, 6, 5 becomes 8, 4.
        bool bridged = false;
        for (const int32_t arc : list) {
            // A negative result means a removed arc only if the entry was valid before; entries
            // that were already negative are kept unchanged.
            const int32_t now = edit.Renumbered(arc);
            if (now >= 0 || arc < 0)
                list[kept++] = now >= 0 ? now : arc;
            else if (edit.added >= 0 && !bridged) {
                list[kept++] = edit.added;
                bridged = true;
            }
        }
        list.resize(kept);
    }
}

// ---- Display

std::vector<std::vector<Locator>> Cover::Rings(const Polygon& polygon) const
{
    const std::vector<int32_t>& list = polygon.arcs;
    // An entry that names no arc of the cover, or an arc without both
    // nodes, reads as absent.
    auto walkable = [this](int32_t index) {
        const Arc* arc = At(arcs, index);
        return arc && GetNode(arc->getFirstNodeIndex()) && GetNode(arc->getLastNodeIndex());
    };
    // Entries that cannot be walked start out as used, so the search for a new ring and
    // continuation both skip them with the same test.
    std::vector<char> used(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        used[i] = !walkable(list[i]);
    // The next unused arc of the list at node, list.size() when none is.
    auto continuation = [&](int32_t node) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (used[i])
                continue;
            const Arc& arc = *arcs[size_t(list[i])];
            if (arc.getFirstNodeIndex() == node || arc.getLastNodeIndex() == node)
                return i;
        }
        return list.size();
    };

    std::vector<std::vector<Locator>> rings;
    for (size_t next = 0;; ++next) {
        while (next < list.size() && used[next])
            ++next;
        if (next == list.size())
            break;
        // The ring starts at the first node of its first arc and runs along
        // it; each arc adds the node where the walk enters it and its
        // interior vertices in walking order.
        std::vector<Locator> ring;
        const int32_t start = arcs[size_t(list[next])]->getFirstNodeIndex();
        int32_t node = start;
        // The list need not be in walking order. Arcs 1-2, 3-1 and 3-2 give the ring 1, 2, 3: from
        // node 2 the walk takes the third arc, against its direction, and then the second. The
        // start is not repeated at the end, and a chain with no further arc simply stops.
        for (size_t at = next; at < list.size(); at = continuation(node)) {
            // Marked before the next search, or continuation could find the same arc again from
            // its other end.
            used[at] = 1;
            const Arc& arc = *arcs[size_t(list[at])];
            const LocatorZ& entry = *GetNodeLocation(node);
            ring.emplace_back(entry.x, entry.y);
            const LocatorZArray& inner = arc.getVertices();
            if (arc.getFirstNodeIndex() == node)
                for (const LocatorZ& v : inner)
                    ring.emplace_back(v.x, v.y);
            else
                for (int32_t k = inner.GetUpperBound(); k >= 0; --k)
                    ring.emplace_back(inner[k].x, inner[k].y);
            node = arc.GetOtherNodeIndex(node);
            if (node == start)
                break;
        }
        rings.push_back(std::move(ring));
    }

    // The polygon lies on the left of each ring: a ring inside an odd number
    // of the polygon's other rings is a hole and runs clockwise, the others
    // counter-clockwise. Rings are nested, never crossing, so a point of one
    // edge tells which rings hold a ring, and only larger rings can.
    std::vector<double> area(rings.size());
    for (size_t i = 0; i < rings.size(); ++i)
        area[i] = ring_measures::SignedArea(rings[i].data(), int32_t(rings[i].size()));
    for (size_t i = 0; i < rings.size(); ++i) {
        // A ring without area has no direction to correct and may hold a single point. An area
        // other than zero needs three points or more, so reading points 0 and 1 below stays in
        // range.
        if (area[i] == 0.0)
            continue;
        const Locator& a = rings[i][0];
        const Locator& b = rings[i][1];
        // The middle of an edge is tested instead of a corner, because a corner can be a node
        // shared with another ring, as when a figure of eight is walked from its crossing.
        const double x = (a.x + b.x) / 2, y = (a.y + b.y) / 2;
        int32_t depth = 0;
        for (size_t j = 0; j < rings.size(); ++j)
            if (j != i && std::fabs(area[j]) > std::fabs(area[i]) &&
                ring_measures::InsideByCrossings<ring_measures::Abscissa::ProductFirst>(
                    rings[j].data(), int32_t(rings[j].size()), x, y))
                ++depth;
        const bool hole = depth % 2 == 1;
        // A negative area means clockwise. A ring of area 20 inside one of area 100 has depth 1
        // and is reversed, so A, B, C, D becomes A, D, C, B. Reversing during the loop does not
        // disturb later rings, which use the stored sizes and crossing counts that ignore
        // direction.
        if ((area[i] < 0.0) != hole)
            std::reverse(rings[i].begin() + 1, rings[i].end()); // the ring keeps its start
    }
    return rings;
}

// Polygons are chosen by their extents and go in whole, without clipping to the window. The caller
// owns the returned collection; null means that nothing was in view.
QVObjectCollection* Cover::GetGeoCloneForMapView(const QXBox* window, int32_t* refStyles, int32_t countStyles) const
{
    if (!QVMath::IntersectBox2D(window, &extent))
        return nullptr;
    auto collection = std::make_unique<QVObjectCollection>();
    for (const Polygon* polygon : polygons) {
        if (!polygon || !QVMath::IntersectBox2D(window, &polygon->getExtent()))
            continue;
        // Each walked arc gives one node and its interior vertices, so four arcs with 2, 0, 3 and
        // 0 vertices need room for 9 points. Arcs that Rings skips make this an upper bound.
        int32_t room = polygon->GetArcsCount();
        for (int32_t index : polygon->arcs)
            if (const Arc* arc = GetArc(index))
                room += arc->GetVerticesCount();
        auto* region = new Region();
        region->Reserve(room);
        region->putStyleIndex(DisplayStyle(polygon->getStyleIndex(), refStyles, countStyles));
        bool firstRing = true;
        for (const std::vector<Locator>& ring : Rings(*polygon)) {
            // The first vertex of every ring after the first starts a part.
            region->AddLocator(firstRing ? 0 : -1, ring[0].x, ring[0].y);
            // Once the first vertex has opened the part, the last part is the current one, and the
            // rest of the ring is added there.
            for (size_t k = 1; k < ring.size(); ++k)
                region->AddLocator(region->GetCountParts() - 1, ring[k].x, ring[k].y);
            firstRing = false;
        }
        collection->AddObject(region);
    }
    return collection->GetCount() > 0 ? collection.release() : nullptr;
}

} // namespace Quorvane::Telvix::Core::Strakon
