// The light elements of the triangulated surfaces, written once for the two
// families that use them: the TIN's Junction, Edge and Facet (TINElements.h)
// and the shell's Junction3D, Edge3D and Facet3D (ShellElements.h). Each
// family has a root of its own with a type code and seven virtual slots and
// no extent, style or attribute record. Callers use the family headers; this
// one holds what the two families share.
#pragma once

#include "foundation/Locator.h"

#include <cstdint>
#include <vector>

class CFile;

namespace Quorvane::Telvix::Core::Strakon::surface_elements {

// The root of one family (Self: BaseTINObject or BaseShellObject).
template <class Self>
class ElementRoot {
public:
    int32_t getType() const { return type_; }

    /* 0 */ virtual void Clear() = 0;
    /* 1 */ virtual Self* GetGeoClone() const = 0;
    /* 2 */ virtual void CopyObject(const Self* object) = 0;
    /* 3 */ virtual void Load(const void* pointer, int64_t key) = 0;
    /* 4 */ virtual void Load(CFile* file, int64_t key) = 0;
    /* 5 */ virtual uint32_t Save(void* pointer, int64_t key) const = 0;
    /* 6 */ virtual uint32_t Save(CFile* file, int64_t key) const = 0;
    // Declared after the seven slots, which keep their order; the release
    // functions of the families delete through it.
    virtual ~ElementRoot() = default;

protected:
    explicit ElementRoot(int32_t type) : type_(type) {}
    ElementRoot(const ElementRoot&) = default;
    ElementRoot& operator=(const ElementRoot&) = default;

private:
    int32_t type_;
};

// A vertex with a height and the edges that end there, in attach order.
// Stored as its 24 location bytes through the keyed scrambler.
template <class Root, class Self, int32_t Code>
class JunctionOf : public Root {
public:
    static constexpr int32_t TypeCode = Code;
    static constexpr uint32_t ThisSize = 24;

    JunctionOf() : Root(Code) { edges.reserve(8); }

    // Location (0, 0, 0), no edges.
    void Clear() override;
    Root* GetGeoClone() const override;
    // Location and edge list; nothing for null, itself or another type code.
    void CopyObject(const Root* object) override;
    void Load(const void* pointer, int64_t key) override;
    // A record cut short leaves the junction and the file's position as
    // they were.
    void Load(CFile* file, int64_t key) override;
    uint32_t Save(void* pointer, int64_t key) const override;
    uint32_t Save(CFile* file, int64_t key) const override;

    const LocatorZ& getLocation() const { return location; }
    LocatorZ& getLocation() { return location; }
    void putLocation(const LocatorZ& newLocation) { location = newLocation; }
    void SetLocation(double x, double y, double z) { location = LocatorZ(x, y, z); }

    // Appends and answers the entry's position.
    int32_t AddEdge(int32_t edge);
    // Removes every entry equal to edge.
    void RemoveEdge(int32_t edge);
    // Replaces the first entry equal to edge (a split edge's new part takes
    // its place); false when there is none.
    bool ReplaceFirstEdge(int32_t edge, int32_t replacement);
    // Every entry above edge goes down by one (edge was removed).
    void DecEdgeInJunction(int32_t edge);
    // -1 outside [0, count).
    int32_t GetEdge(int32_t index) const;
    int32_t GetEdgesCount() const { return int32_t(edges.size()); }

protected:
    LocatorZ location;
    std::vector<int32_t> edges;
};

// An edge between two junctions with the facet on each side and a status
// byte for the caller. Stored as 17 plain bytes; the key plays no part.
template <class Root, class Self, int32_t Code, class J>
class EdgeOf : public Root {
public:
    static constexpr int32_t TypeCode = Code;
    static constexpr uint32_t ThisSize = 17;

    EdgeOf() : Root(Code) {}

    // Indices -1, status 255.
    void Clear() override;
    Root* GetGeoClone() const override;
    // The four indices and the status; nothing for null, itself or another
    // type code.
    void CopyObject(const Root* object) override;
    // Nothing for a null pointer or file; a record cut short leaves the edge
    // and the file's position as they were.
    void Load(const void* pointer, int64_t key) override;
    void Load(CFile* file, int64_t key) override;
    uint32_t Save(void* pointer, int64_t key) const override;
    uint32_t Save(CFile* file, int64_t key) const override;

    int32_t getFirstJunctionIndex() const { return first; }
    void putFirstJunctionIndex(int32_t junction) { first = junction; }
    int32_t getLastJunctionIndex() const { return last; }
    void putLastJunctionIndex(int32_t junction) { last = junction; }
    int32_t getLeftFacetIndex() const { return left; }
    void putLeftFacetIndex(int32_t facet) { left = facet; }
    int32_t getRightFacetIndex() const { return right; }
    void putRightFacetIndex(int32_t facet) { right = facet; }
    uint8_t getStatus() const { return status; }
    void putStatus(uint8_t newStatus) { status = newStatus; }

    // Moves edge (this edge's index) from the lists of its current end
    // junctions to those of first and last, and stores the two. Only
    // junctions that the vector holds are touched; the indices are stored
    // whatever they are.
    void SetJunctions(int32_t newFirst, int32_t newLast, const std::vector<J*>* junctions, int32_t edge);
    // Each end above junction goes down by one (junction was removed).
    void DecJunctionInEdge(int32_t junction);
    // The last junction when the first is junction, otherwise the first.
    int32_t GetOtherJunctionIndex(int32_t junction) const { return first == junction ? last : first; }

    // The stored record, one line per field in offset order.
    template <class IO, class E>
    static void Layout(IO& io, E& e)
    {
        io.Field(e.first);  // 0
        io.Field(e.last);   // 4
        io.Field(e.left);   // 8
        io.Field(e.right);  // 12
        io.Field(e.status); // 16
    }

protected:
    int32_t first = -1;
    int32_t last = -1;
    int32_t left = -1;
    int32_t right = -1;
    uint8_t status = 255;
};

// A triangle's three corners and three sides (-1 when unset). Stores
// nothing: its Load does nothing and its Save answers 0.
template <class Root, class Self, int32_t Code>
class FacetOf : public Root {
public:
    static constexpr int32_t TypeCode = Code;
    static constexpr uint32_t ThisSize = 0;

    FacetOf() : Root(Code) {}

    void Clear() override;
    Root* GetGeoClone() const override;
    // Corners and sides (and what the concrete class adds); nothing for null,
    // itself or another type code.
    void CopyObject(const Root* object) override;
    void Load(const void*, int64_t) override {}
    void Load(CFile*, int64_t) override {}
    uint32_t Save(void*, int64_t) const override { return 0; }
    uint32_t Save(CFile*, int64_t) const override { return 0; }

    // Corner or side 0-2; -1 for another index.
    int32_t GetJunction(int32_t index) const { return InSlots(index) ? corners[index] : -1; }
    int32_t GetEdge(int32_t index) const { return InSlots(index) ? sides[index] : -1; }
    // Ignored outside 0-2.
    void SetJunction(int32_t index, int32_t junction);
    void SetEdge(int32_t index, int32_t edge);

    // Fills the first empty side slot (0, 1, 2 in turn) with edge and
    // answers its position; -1 when a slot before it already holds edge or
    // all three are full. Each of the edge's two junctions that is not yet a
    // corner takes the next empty corner, so edges (a, b), (b, c), (c, a)
    // give corners (a, b, c) in any order of their ends.
    int32_t AddEdge(int32_t edge, int32_t fJunction, int32_t lJunction);

protected:
    static bool InSlots(int32_t index) { return index >= 0 && index < 3; }
    void PlaceCorner(int32_t junction);

    int32_t corners[3] = {-1, -1, -1};
    int32_t sides[3] = {-1, -1, -1};
};

// The corners a facet takes from its first two sides (a, b) and (c, d), as
// first and last junctions: corner 2 is the junction the two share, corner
// 1 the other end of the first side and corner 0 the other end of the
// second; when they share none, (c, a, b).
inline void CornersFromSides(int32_t a, int32_t b, int32_t c, int32_t d, int32_t corners[3])
{
    if (a == c) {
        corners[0] = d, corners[1] = b, corners[2] = a;
    } else if (b == c) {
        corners[0] = d, corners[1] = a, corners[2] = b;
    } else if (a == d) {
        corners[0] = c, corners[1] = b, corners[2] = a;
    } else {
        corners[0] = c, corners[1] = a, corners[2] = b;
    }
}

} // namespace Quorvane::Telvix::Core::Strakon::surface_elements
