/*
 * Defines the members shared by the junctions, edges and facets of two surface families and
 * instantiates them for each. Elements refer to one another by index, -1 meaning none, so none
 * owns another. A junction's edge list mirrors the end indices held in the edges:
 * EdgeOf::SetJunctions updates both when an edge moves, and after a removal the two Dec methods
 * close the gap in the numbering. Records are read into a local value first and taken over only if
 * the reader is still good. Edge lists and facets are not stored, so a load does not restore them.
 */
#include "topology/surfaces/SurfaceElements.h"

#include "foundation/BinaryRecord.h"
#include "objects/FeatureRecord.h"
#include "topology/surfaces/ShellElements.h"
#include "topology/surfaces/TINElements.h"

#include <algorithm>

namespace Quorvane::Telvix::Core::Strakon::surface_elements {

namespace {

// The source of a copy: an element of the same class, not this one.
template <class Same, class Root>
const Same* CopySource(const Root* object, const Same* self)
{
    // The null test has to come first, since getType is called on the object. Equal codes alone do
    // not prove the class, so the cast below still answers null on a mismatch.
    if (!object || object == self || object->getType() != self->getType())
        return nullptr;
    return dynamic_cast<const Same*>(object);
}

} // namespace

// ---- Junctions

template <class Root, class Self, int32_t Code>
void JunctionOf<Root, Self, Code>::Clear()
{
    location = LocatorZ();
    edges.clear();
}

template <class Root, class Self, int32_t Code>
Root* JunctionOf<Root, Self, Code>::GetGeoClone() const
{
    // Self derives from this template, so the cast is valid and the copy has the concrete class,
    // edge list included. The caller owns it.
    return new Self(static_cast<const Self&>(*this));
}

template <class Root, class Self, int32_t Code>
void JunctionOf<Root, Self, Code>::CopyObject(const Root* object)
{
    if (const auto* source = CopySource<JunctionOf>(object, this)) {
        location = source->location;
        edges = source->edges;
    }
}

// The location goes through the keyed scrambler as one run: a null pointer
// or file is reported by the scrambler's own argument check.
template <class Root, class Self, int32_t Code>
void JunctionOf<Root, Self, Code>::Load(const void* pointer, int64_t key)
{
    record::Reader in = feature_record::MemorySource(pointer);
    LocatorZ read;
    in.Scrambled(read, key);
    // Only the location is replaced; the edge list stays as it was before the load.
    if (in.Ok())
        location = read;
}

template <class Root, class Self, int32_t Code>
void JunctionOf<Root, Self, Code>::Load(CFile* file, int64_t key)
{
    record::Reader in = feature_record::FileSource(file);
    LocatorZ read;
    in.Scrambled(read, key);
    if (in.Ok())
        location = read;
}

template <class Root, class Self, int32_t Code>
uint32_t JunctionOf<Root, Self, Code>::Save(void* pointer, int64_t key) const
{
    record::Writer out = feature_record::MemoryTarget(pointer);
    out.Scrambled(location, key);
    return uint32_t(out.Size());
}

template <class Root, class Self, int32_t Code>
uint32_t JunctionOf<Root, Self, Code>::Save(CFile* file, int64_t key) const
{
    record::Writer out = feature_record::FileTarget(file);
    out.Scrambled(location, key);
    return uint32_t(out.Size());
}

template <class Root, class Self, int32_t Code>
int32_t JunctionOf<Root, Self, Code>::AddEdge(int32_t edge)
{
    edges.push_back(edge);
    return int32_t(edges.size()) - 1;
}

template <class Root, class Self, int32_t Code>
void JunctionOf<Root, Self, Code>::RemoveEdge(int32_t edge)
{
    edges.erase(std::remove(edges.begin(), edges.end(), edge), edges.end());
}

template <class Root, class Self, int32_t Code>
bool JunctionOf<Root, Self, Code>::ReplaceFirstEdge(int32_t edge, int32_t replacement)
{
    // The entry keeps its position and later duplicates stay: replacing 4 by 11 in {4, 9, 4} gives
    // {11, 9, 4}.
    auto entry = std::find(edges.begin(), edges.end(), edge);
    if (entry == edges.end())
        return false;
    *entry = replacement;
    return true;
}

template <class Root, class Self, int32_t Code>
void JunctionOf<Root, Self, Code>::DecEdgeInJunction(int32_t edge)
{
    // An entry equal to edge is not touched, so RemoveEdge has to run first. With edge 5 removed,
    // {2, 5, 7} becomes {2, 7} and then {2, 6}.
    for (int32_t& entry : edges)
        if (entry > edge)
            --entry;
}

template <class Root, class Self, int32_t Code>
int32_t JunctionOf<Root, Self, Code>::GetEdge(int32_t index) const
{
    return index >= 0 && index < GetEdgesCount() ? edges[size_t(index)] : -1;
}

// ---- Edges

template <class Root, class Self, int32_t Code, class J>
void EdgeOf<Root, Self, Code, J>::Clear()
{
    first = last = left = right = -1;
    status = 255;
}

template <class Root, class Self, int32_t Code, class J>
Root* EdgeOf<Root, Self, Code, J>::GetGeoClone() const
{
    return new Self(static_cast<const Self&>(*this));
}

template <class Root, class Self, int32_t Code, class J>
void EdgeOf<Root, Self, Code, J>::CopyObject(const Root* object)
{
    if (const auto* source = CopySource<EdgeOf>(object, this))
        *this = *source;
}

template <class Root, class Self, int32_t Code, class J>
void EdgeOf<Root, Self, Code, J>::Load(const void* pointer, int64_t)
{
    if (!pointer)
        return;
    // The reader has no length to check against, so the caller must supply at least ThisSize
    // readable bytes.
    record::Reader in = record::Reader::Unbounded(pointer);
    EdgeOf read(*this);
    Layout(in, read);
    if (in.Ok())
        *this = read;
}

template <class Root, class Self, int32_t Code, class J>
void EdgeOf<Root, Self, Code, J>::Load(CFile* file, int64_t)
{
    // The whole record or nothing: a record cut short leaves the file where
    // it was, as a junction's does.
    record::Reader in(file);
    if (!in.Holds(ThisSize))
        return;
    // Starting from a copy of this edge keeps its type code when the whole value is assigned back.
    EdgeOf read(*this);
    Layout(in, read);
    if (in.Ok())
        *this = read;
}

template <class Root, class Self, int32_t Code, class J>
uint32_t EdgeOf<Root, Self, Code, J>::Save(void* pointer, int64_t) const
{
    if (!pointer)
        return 0;
    record::Writer out(pointer);
    Layout(out, *this);
    return uint32_t(out.Size());
}

template <class Root, class Self, int32_t Code, class J>
uint32_t EdgeOf<Root, Self, Code, J>::Save(CFile* file, int64_t) const
{
    record::Writer out(file);
    Layout(out, *this);
    return uint32_t(out.Size());
}

template <class Root, class Self, int32_t Code, class J>
void EdgeOf<Root, Self, Code, J>::SetJunctions(int32_t newFirst, int32_t newLast, const std::vector<J*>* junctions,
                                               int32_t edge)
{
    auto at = [junctions](int32_t index) -> J* {
        return junctions && index >= 0 && size_t(index) < junctions->size() ? (*junctions)[size_t(index)] : nullptr;
    };
    // Both removals come before both additions. If an end stays the same, adding first would let
    // RemoveEdge drop the new entry too. An unchanged end therefore still moves the edge to the
    // back of its list, and an edge with equal ends is listed twice there.
    if (J* end = at(first))
        end->RemoveEdge(edge);
    if (J* end = at(last))
        end->RemoveEdge(edge);
    if (J* end = at(newFirst))
        end->AddEdge(edge);
    if (J* end = at(newLast))
        end->AddEdge(edge);
    first = newFirst;
    last = newLast;
}

template <class Root, class Self, int32_t Code, class J>
void EdgeOf<Root, Self, Code, J>::DecJunctionInEdge(int32_t junction)
{
    // An end equal to junction is kept and would then name whichever junction moved into that
    // index, so such edges need handling beforehand. With junction 3 removed, ends (2, 6) become
    // (2, 5); an unset -1 stays for any valid junction.
    if (first > junction)
        --first;
    if (last > junction)
        --last;
}

// ---- Facets

template <class Root, class Self, int32_t Code>
void FacetOf<Root, Self, Code>::Clear()
{
    std::fill(std::begin(corners), std::end(corners), -1);
    std::fill(std::begin(sides), std::end(sides), -1);
}

template <class Root, class Self, int32_t Code>
Root* FacetOf<Root, Self, Code>::GetGeoClone() const
{
    return new Self(static_cast<const Self&>(*this));
}

template <class Root, class Self, int32_t Code>
void FacetOf<Root, Self, Code>::CopyObject(const Root* object)
{
    if (const auto* source = CopySource<FacetOf>(object, this)) {
        std::copy(std::begin(source->corners), std::end(source->corners), corners);
        std::copy(std::begin(source->sides), std::end(source->sides), sides);
    }
}

template <class Root, class Self, int32_t Code>
void FacetOf<Root, Self, Code>::SetJunction(int32_t index, int32_t junction)
{
    if (InSlots(index))
        corners[index] = junction;
}

template <class Root, class Self, int32_t Code>
void FacetOf<Root, Self, Code>::SetEdge(int32_t index, int32_t edge)
{
    if (InSlots(index))
        sides[index] = edge;
}

template <class Root, class Self, int32_t Code>
int32_t FacetOf<Root, Self, Code>::AddEdge(int32_t edge, int32_t fJunction, int32_t lJunction)
{
    for (int32_t slot = 0; slot < 3; ++slot) {
        // Tested before the empty slot, so a repeated edge is refused with nothing changed.
        // Passing -1 as edge also ends here at the first empty slot.
        if (sides[slot] == edge)
            return -1;
        if (sides[slot] == -1) {
            sides[slot] = edge;
            // The first end is placed before the last, which decides the corner order. Edges (4,
            // 5), (5, 6), (6, 4) fill the corners as 4, 5, then 6; the third edge finds both ends
            // present.
            PlaceCorner(fJunction);
            PlaceCorner(lJunction);
            return slot;
        }
    }
    return -1;
}

template <class Root, class Self, int32_t Code>
void FacetOf<Root, Self, Code>::PlaceCorner(int32_t junction)
{
    // This also stops a junction of -1 while a corner is empty, as it matches the empty mark. Once
    // three corners are set, a further junction is dropped silently.
    if (std::find(std::begin(corners), std::end(corners), junction) != std::end(corners))
        return;
    auto* empty = std::find(std::begin(corners), std::end(corners), -1);
    if (empty != std::end(corners))
        *empty = junction;
}

// The member definitions are visible only in this source file, so other sources link against these
// instantiations. Their arguments must match the base classes in the family headers exactly, and a
// new family needs its own three lines.
template class JunctionOf<BaseTINObject, Junction, 0x1000001>;
template class EdgeOf<BaseTINObject, Edge, 0x1000002, Junction>;
template class FacetOf<BaseTINObject, Facet, 0x1000003>;
template class JunctionOf<BaseShellObject, Junction3D, 0x2000011>;
template class EdgeOf<BaseShellObject, Edge3D, 0x2000012, Junction3D>;
template class FacetOf<BaseShellObject, Facet3D, 0x2000013>;

} // namespace Quorvane::Telvix::Core::Strakon::surface_elements
