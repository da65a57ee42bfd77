// Covers: `Cover`, a polygon coverage, is a net whose arcs also bound
// polygons. Each arc knows the polygon on its left and the one on its right,
// each polygon knows its arcs, and the cover keeps a list of boundary
// records that its caller maintains. Polygons are added from arc indices
// under the side rule (the newest polygon that claims an arc becomes its
// left one, the previous left one moves to the right, a third claimant is
// refused), redefined, and turned into regions for display. The polygons'
// arc lists follow the net's edits: a deleted or merged arc leaves them, a
// bridging arc takes the place of the two it replaces, a split arc is
// followed by its new piece, and every removal renumbers them.
#pragma once

#include "topology/nets/Net.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class Cover : public Net {
public:
    Cover();
    Cover(const Cover& other);
    Cover& operator=(const Cover& other);
    ~Cover() override;

    using BaseObject::GetGeoCloneForMapView;

    // Deletes the polygons and the bounds, then clears the net part.
    void ClearSpatial() override;
    BaseObject* GetGeoClone() const override;
    // A collection (the caller's) of one Region per polygon whose extent
    // meets extent, in polygon order, with the style rule and marks of the
    // net's lines. A polygon's rings are walked along its arcs, each arc
    // used once, a new ring starting from an unused arc when one closes;
    // every ring is turned so that the polygon lies on its left (outer rings
    // counter-clockwise, holes clockwise), so the region's area is the
    // polygon's. Null when the cover's extent misses extent or no polygon
    // meets it.
    QVObjectCollection* GetGeoCloneForMapView(const QXBox* extent, int32_t* refStyles,
                                              int32_t countStyles) const override;
    // The net's conversion, all or nothing; on success every polygon's
    // extent and heights are taken again from its arcs, as when its arcs
    // were set, so that they are in the new system too.
    int Reproject(ReprojectionPoints* reprojectionForward) override;

    // ---- Polygons; a polygon's index is its position.
    int32_t GetPolygonsCount() const { return int32_t(polygons.size()); }
    Polygon* GetPolygon(int32_t index) { return net_editing::At(polygons, index); }
    const Polygon* GetPolygon(int32_t index) const { return net_editing::At(polygons, index); }
    std::vector<Polygon*>* GetPolygons() { return &polygons; }
    const std::vector<Polygon*>* GetPolygons() const { return &polygons; }
    // New entries are null until the caller fills them; entries cut off
    // are deleted.
    void PolygonResize(int32_t size);
    void PolygonReserve(int32_t size);

    // ---- Bounds, kept for the caller; the cover never reads them.
    int32_t GetBoundsCount() const { return int32_t(bounds.size()); }
    Bound* GetBound(int32_t index);
    const Bound* GetBound(int32_t index) const;
    int32_t AddBound(const Bound& bound);
    std::vector<Bound>* GetBounds() { return &bounds; }
    const std::vector<Bound>* GetBounds() const { return &bounds; }
    void BoundResize(int32_t size) { bounds.resize(Size(size)); }
    void BoundReserve(int32_t size) { bounds.reserve(Size(size)); }

    // A new polygon bounded by the listed arcs, which it claims under the
    // side rule; its extent and heights are those of its arcs. -1, nothing
    // changed, for an index that names no arc or an arc that has two
    // polygons already. With control, the first polygon with as many arcs
    // that holds every listed one is answered instead (an empty list finds
    // the first polygon without arcs).
    int32_t AddPolygon(const std::vector<int32_t>* arcs, bool control);
    // The polygon as it is (arc sides untouched, for callers that rebuild a
    // cover from stored elements), unless control finds one with the same
    // arcs; then it stays the caller's. Nothing for null.
    void AddPolygon(Polygon* polygon, bool control);
    // The listed form without control.
    int32_t AddPolygon(std::span<const int32_t> arcs);
    int32_t AddPolygon(std::initializer_list<int32_t> arcs) { return AddPolygon(std::span(arcs.begin(), arcs.size())); }
    // The first count of (firstArc, more...): -1 when count is negative or
    // above the arcs given.
    template <std::integral... More>
    int32_t AddPolygon(int32_t count, int32_t firstArc, More... more)
    {
        const int32_t given[] = {firstArc, int32_t(more)...};
        if (count < 0 || size_t(count) > std::size(given))
            return -1;
        return AddPolygon(std::span<const int32_t>(given, size_t(count)));
    }

    // Redefines a polygon: its arc list becomes the listed arcs, each of
    // which it claims (an arc whose left side is another polygon moves that
    // one to its right, whatever was there); its extent and heights become
    // those of the arcs. Arcs it held before keep naming it. Nothing changes
    // for a bad polygon or an index that names no arc.
    void SetPolygon(int32_t polygon, std::span<const int32_t> arcs);
    void SetPolygon(int32_t polygon, std::initializer_list<int32_t> arcs)
    {
        SetPolygon(polygon, std::span(arcs.begin(), arcs.size()));
    }
    template <std::integral... More>
    void SetPolygon(int32_t polygon, int32_t count, int32_t firstArc, More... more)
    {
        const int32_t given[] = {firstArc, int32_t(more)...};
        if (count >= 0 && size_t(count) <= std::size(given))
            SetPolygon(polygon, std::span<const int32_t>(given, size_t(count)));
    }

    // The polygon on the other side of the arc at position arcIndex of the
    // polygon's list; -1 for a bad polygon, position or arc.
    int32_t GetOtherPolygonIndex(int32_t polygon, int32_t arcIndex) const;

protected:
    void ArcsEdited(const ArcEdit& edit) override;
    // The polygons (and, with the spatial data, the bounds) after the net's
    // elements.
    const Cover* SameShape(const BaseObject* object) const override;
    void CopyElementParts(const NodeSetBase& source, element_vectors::Part part) override;
    void CopyElementsSpatial(const NodeSetBase& source) override;
    bool ResetElementStyles(int32_t* refStyles, int countStyles) override;

private:
    bool AllArcs(std::span<const int32_t> list) const;
    int32_t FindPolygon(std::span<const int32_t> list) const;
    // Appends a polygon that claims the listed arcs (all checked).
    int32_t AppendPolygon(std::span<const int32_t> list);
    // The polygon takes the arc's extent (the first) or grows by it.
    void TakeExtent(Polygon& polygon, const Arc& arc, bool first) const;
    // The rings of a polygon walked along its arcs, each turned so that the
    // polygon lies on its left.
    std::vector<std::vector<Locator>> Rings(const Polygon& polygon) const;

    std::vector<Polygon*> polygons;
    std::vector<Bound> bounds;
};

} // namespace Quorvane::Telvix::Core::Strakon
