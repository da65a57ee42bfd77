// The editing logic of the arc-node containers, written once over their
// element types: a node type N (getLocation, the arc list: AddArc,
// RemoveArc, ReplaceArc, DecArcInNode, DecArcsInNode, getArcs,
// GetArcsCount) and an arc type A (the node indices, DecNodeInArc,
// GetOtherNodeIndex, AddVertex, getVertices, SetNodes). The `control` searches, the renumbering after
// every removal, splitting an arc at a new node, deleting a node (removing
// or bridging its arcs) and merging two arcs at a node of degree two live
// here; what differs between containers (how extents grow, which indices
// they keep beside the vectors, what else refers to arcs) comes in through
// the container's hooks object H:
//
//   int32_t FindNode(const LocatorZ&)        lowest node bytewise equal, -1
//   int32_t FindArc(int32_t, int32_t)        lowest arc joining the pair, -1
//   int32_t AppendNode(const LocatorZ&)      a new node without control
//   A* NewArc()                              a new empty arc
//   A* NewSplit(const A& split)              the arc InsertNode appends
//   A* NewBridge(const A& a, const A& b, int32_t node)  the arc bridging node
//   void FitArc(A&)                          extent from end nodes and vertices
//   void GrowByArc(const A&)                 the container's extent
//   void ArcAppended(int32_t arc)            an arc pushed by an edit
//   void PairChanged(int32_t arc, int32_t oldFirst, int32_t oldLast)
//   void RemovingNode(int32_t node)          before the node leaves the vector
//   void ArcsRenumbered()                    node pairs or arc positions moved
//   void Edited(const ArcEdit&)              what became of the arcs
//
// Elements of a container that name no element (an index out of range, or a
// null entry a resize left) read as absent: the edits refuse rather than
// follow them.
#pragma once

#include "foundation/Locator.h"
#include "topology/nets/ElementIndex.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

// What an edit did to the arcs, in the indices they had before it, so that
// lists the editing logic does not know (the polygons' arc lists) follow.
struct ArcEdit {
    enum class Kind : uint8_t {
        Removed, // `arc` is gone
        Bridged, // `arc` and `other` are gone, `added` (its final index, or -1) took their place
        Split,   // `arc` kept its start, `added` continues it from the new node
    };
    Kind kind = Kind::Removed;
    int32_t arc = -1;
    int32_t other = -1;
    int32_t added = -1;

    // The index an arc had before the edit has after it: -1 for a removed
    // arc, otherwise moved down past the removed ones.
    int32_t Renumbered(int32_t index) const
    {
        if (kind == Kind::Split)
            return index;
        if (index == arc || (kind == Kind::Bridged && index == other))
            return -1;
        return index - (index > arc ? 1 : 0) - (kind == Kind::Bridged && index > other ? 1 : 0);
    }
};

namespace net_editing {

// The element at index, null when there is none.
template <class E>
E* At(const std::vector<E*>& elements, int32_t index)
{
    return index >= 0 && size_t(index) < elements.size() ? elements[size_t(index)] : nullptr;
}

// The two equality tests of the `control` searches: the 24 location bytes
// (the locator, array and element forms), or x, y and z compared as numbers
// (the coordinate form: -0.0 equals 0.0, NaN equals nothing).
enum class Equality : uint8_t { Bytes, Numbers };

inline bool SameLocation(const LocatorZ& a, const LocatorZ& b, Equality test)
{
    if (test == Equality::Bytes)
        return std::memcmp(&a, &b, sizeof(LocatorZ)) == 0;
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The lowest node whose location equals at under test, -1 when none: the
// first match of a scan, found through the index, which is filled from the
// nodes when it is not built.
template <class N>
int32_t FindNode(ElementIndex& index, const std::vector<N*>& nodes, const LocatorZ& at, Equality test)
{
    if (!index.Built()) {
        index.Start(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i])
                index.Insert(LocationHash(nodes[i]->getLocation()), int32_t(i));
    }
    return index.Lowest(LocationHash(at),
                        [&](int32_t i) { return SameLocation(nodes[size_t(i)]->getLocation(), at, test); });
}

// The lowest arc joining the two nodes in either direction, -1 when none.
template <class A>
int32_t FindArc(ElementIndex& index, const std::vector<A*>& arcs, int32_t first, int32_t last)
{
    if (!index.Built()) {
        index.Start(arcs.size());
        for (size_t i = 0; i < arcs.size(); ++i)
            if (arcs[i])
                index.Insert(NodePairHash(arcs[i]->getFirstNodeIndex(), arcs[i]->getLastNodeIndex()), int32_t(i));
    }
    return index.Lowest(NodePairHash(first, last), [&](int32_t i) {
        const A& arc = *arcs[size_t(i)];
        const int32_t f = arc.getFirstNodeIndex(), l = arc.getLastNodeIndex();
        return (f == first && l == last) || (f == last && l == first);
    });
}

// ---- Renumbering after a removal

// The passes over a whole net visit every element, one heap object each,
// and are bound by memory: the part of the element that a pass reads is
// fetched well ahead (an arc's node pair; a node's list header, then, once
// it has arrived, the list itself), so that many fetches are in flight at
// once rather than one at a time.
constexpr size_t kFetchAhead = 64;

template <class A, class Fn>
void ForEachArc(std::vector<A*>& arcs, Fn fn)
{
    const size_t n = arcs.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kFetchAhead < n && arcs[i + kFetchAhead])
            arcs[i + kFetchAhead]->PrefetchNodeIndices();
        if (A* arc = arcs[i])
            fn(*arc);
    }
}

template <class N, class Fn>
void ForEachNode(std::vector<N*>& nodes, Fn fn)
{
    const size_t n = nodes.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 * kFetchAhead < n && nodes[i + 2 * kFetchAhead])
            __builtin_prefetch(&nodes[i + 2 * kFetchAhead]->getArcs());
        if (i + kFetchAhead < n && nodes[i + kFetchAhead])
            __builtin_prefetch(nodes[i + kFetchAhead]->getArcs().data(), 1);
        if (N* node = nodes[i])
            fn(*node);
    }
}

template <class A>
void DecNodeInArcs(std::vector<A*>& arcs, int32_t node)
{
    ForEachArc(arcs, [node](A& arc) { arc.DecNodeInArc(node); });
}

template <class N>
void DecArcInNodes(std::vector<N*>& nodes, int32_t arc)
{
    ForEachNode(nodes, [arc](N& node) { node.DecArcInNode(arc); });
}

// Whether an arc runs between the two nodes in either direction.
template <class A>
bool ConnectedNodes(const std::vector<A*>& arcs, int32_t first, int32_t last)
{
    for (const A* arc : arcs) {
        if (!arc)
            continue;
        const int32_t f = arc->getFirstNodeIndex(), l = arc->getLastNodeIndex();
        if ((f == first && l == last) || (f == last && l == first))
            return true;
    }
    return false;
}

// Deletes element at index and erases it from its vector.
template <class E>
void Erase(std::vector<E*>& elements, int32_t index)
{
    delete elements[size_t(index)];
    elements.erase(elements.begin() + index);
}

// Deletes the elements at higher and lower (higher > lower) and closes both
// gaps, moving the elements above higher once.
template <class E>
void EraseTwo(std::vector<E*>& elements, int32_t higher, int32_t lower)
{
    delete elements[size_t(higher)];
    delete elements[size_t(lower)];
    const auto at = elements.begin();
    std::move(at + lower + 1, at + higher, at + lower);
    std::move(at + higher + 1, elements.end(), at + higher - 1);
    elements.resize(elements.size() - 2);
}

// The same for a node, the container told first (its indices follow).
template <class N, class H>
void EraseNode(std::vector<N*>& nodes, int32_t index, H& hooks)
{
    hooks.RemovingNode(index);
    Erase(nodes, index);
}

// ---- Adding arcs

// Joins arc (its interior vertices already in) to nodes first and last,
// fits its extent, enters it into both nodes' lists (twice into one node
// for a loop) and appends it; answers its index.
template <class N, class A, class H>
int32_t AppendArc(std::vector<N*>& nodes, std::vector<A*>& arcs, A* arc, int32_t first, int32_t last, H& hooks)
{
    arc->putFirstNodeIndex(first);
    arc->putLastNodeIndex(last);
    hooks.FitArc(*arc);
    const int32_t index = int32_t(arcs.size());
    nodes[size_t(first)]->AddArc(index);
    nodes[size_t(last)]->AddArc(index);
    arcs.push_back(arc);
    hooks.ArcAppended(index);
    return index;
}

// An arc from `from` to `to` through count interior vertices: its ends
// become its nodes (with control the lowest node bytewise equal to each,
// searched before any node is added; a new node for each end without one,
// the start first); the container grows by it.
template <class N, class A, class H>
int32_t AddArc(std::vector<N*>& nodes, std::vector<A*>& arcs, const LocatorZ& from, const LocatorZ& to,
               const LocatorZ* interior, int32_t count, bool control, H& hooks)
{
    int32_t start = control ? hooks.FindNode(from) : -1;
    int32_t end = control ? hooks.FindNode(to) : -1;
    if (start < 0)
        start = hooks.AppendNode(from);
    if (end < 0)
        end = hooks.AppendNode(to);
    A* arc = hooks.NewArc();
    for (int32_t i = 0; i < count; ++i)
        arc->AddVertex(interior[i]);
    const int32_t index = AppendArc(nodes, arcs, arc, start, end, hooks);
    hooks.GrowByArc(*arc);
    return index;
}

// An arc through vertices: the end vertices become its nodes, the others its
// interior vertices. -1 for fewer than two vertices.
template <class N, class A, class H>
int32_t AddArc(std::vector<N*>& nodes, std::vector<A*>& arcs, const LocatorZArray& vertices, bool control, H& hooks)
{
    const int32_t n = vertices.GetCount();
    if (n < 2)
        return -1;
    return AddArc(nodes, arcs, vertices[0], vertices[n - 1], vertices.begin() + 1, n - 2, control, hooks);
}

// A straight arc between two nodes (with control, the lowest arc already
// joining them in either direction); -1 when either names no node.
template <class N, class A, class H>
int32_t AddArc(std::vector<N*>& nodes, std::vector<A*>& arcs, int32_t first, int32_t last, bool control, H& hooks)
{
    if (!At(nodes, first) || !At(nodes, last))
        return -1;
    if (control) {
        const int32_t found = hooks.FindArc(first, last);
        if (found >= 0)
            return found;
    }
    return AppendArc(nodes, arcs, hooks.NewArc(), first, last, hooks);
}

// ---- Splitting, deleting, merging

// Splits arc at a new node m at `at` (never merged with an existing node):
// the arc keeps its start and every interior vertex and ends at m; a new
// straight arc b from m to the old end is appended; m's list is [arc, b] and
// the old end lists b where it listed arc. Both arcs fit their extents to
// their nodes and vertices. Answers m, -1 when arc names no arc.
template <class N, class A, class H>
int32_t InsertNode(std::vector<N*>& nodes, std::vector<A*>& arcs, int32_t arc, const LocatorZ& at, H& hooks)
{
    A* split = At(arcs, arc);
    if (!split)
        return -1;
    const int32_t oldFirst = split->getFirstNodeIndex(), oldLast = split->getLastNodeIndex();
    const int32_t m = hooks.AppendNode(at);
    split->putLastNodeIndex(m);
    A* added = hooks.NewSplit(*split);
    added->putFirstNodeIndex(m);
    added->putLastNodeIndex(oldLast);
    const int32_t b = int32_t(arcs.size());
    arcs.push_back(added);
    nodes[size_t(m)]->AddArc(arc);
    nodes[size_t(m)]->AddArc(b);
    if (N* end = At(nodes, oldLast))
        end->ReplaceArc(arc, b);
    hooks.FitArc(*split);
    hooks.FitArc(*added);
    hooks.PairChanged(arc, oldFirst, oldLast);
    hooks.ArcAppended(b);
    hooks.Edited(ArcEdit{ArcEdit::Kind::Split, arc, -1, b});
    return m;
}

// Whether every entry of the node's arc list names an arc that ends at it:
// the lists the edits below follow must be what the arcs say.
template <class N, class A>
bool ListIsTrue(const N& node, int32_t index, const std::vector<A*>& arcs)
{
    for (int32_t a : node.getArcs()) {
        const A* arc = At(arcs, a);
        if (!arc || (arc->getFirstNodeIndex() != index && arc->getLastNodeIndex() != index))
            return false;
    }
    return true;
}

// Deletes a node by the number of its arcs: none, the node alone; one, the
// node and its arc; two, the node and both arcs, bridged by a new straight
// arc between the neighbours unless an arc already joins them (a loop on an
// otherwise free node is one arc listed twice, deleted once); three or more,
// nothing. Every higher index is renumbered. Nothing changes for a node that
// is absent or whose list names an arc that does not end at it.
template <class N, class A, class H>
void DeleteNode(std::vector<N*>& nodes, std::vector<A*>& arcs, int32_t node, H& hooks)
{
    N* target = At(nodes, node);
    if (!target || target->GetArcsCount() > 2 || !ListIsTrue(*target, node, arcs))
        return;
    const std::vector<int32_t> list = target->getArcs();
    if (list.empty()) {
        EraseNode(nodes, node, hooks);
        DecNodeInArcs(arcs, node);
        hooks.ArcsRenumbered();
        return;
    }
    const int32_t a = list[0];
    if (list.size() == 1 || list[1] == a) {
        // A dangling arc, or a loop: the arc goes with the node.
        if (N* other = At(nodes, arcs[size_t(a)]->GetOtherNodeIndex(node)); other && other != target)
            other->RemoveArc(a);
        Erase(arcs, a);
        EraseNode(nodes, node, hooks);
        DecArcInNodes(nodes, a);
        DecNodeInArcs(arcs, node);
        hooks.ArcsRenumbered();
        hooks.Edited(ArcEdit{ArcEdit::Kind::Removed, a, -1, -1});
        return;
    }

    const int32_t b = list[1];
    const int32_t ends[2] = {arcs[size_t(a)]->GetOtherNodeIndex(node), arcs[size_t(b)]->GetOtherNodeIndex(node)};
    // A bridge needs two neighbours other than the node itself (an arc that
    // returns to the node has none there).
    const bool bridgeable = ends[0] != node && ends[1] != node && At(nodes, ends[0]) && At(nodes, ends[1]);
    // Each renumbering visits the whole net, so the passes are shared: one
    // over the arcs asks whether an arc joins the neighbours (with the
    // indices as they were) and renumbers the node ends, one over the nodes
    // renumbers for both removed arcs at once.
    bool connected = false;
    ForEachArc(arcs, [&](A& arc) {
        const int32_t f = arc.getFirstNodeIndex(), l = arc.getLastNodeIndex();
        connected = connected || (f == ends[0] && l == ends[1]) || (f == ends[1] && l == ends[0]);
        arc.DecNodeInArc(node);
    });
    // (a and b still name the node as an end: only higher indices moved.)
    A* bridge = bridgeable && !connected ? hooks.NewBridge(*arcs[size_t(a)], *arcs[size_t(b)], node) : nullptr;
    if (N* n = At(nodes, ends[0]))
        n->RemoveArc(a);
    if (N* n = At(nodes, ends[1]))
        n->RemoveArc(b);
    EraseNode(nodes, node, hooks);
    const int32_t higher = a > b ? a : b, lower = a > b ? b : a;
    EraseTwo(arcs, higher, lower);
    ForEachNode(nodes, [&](N& n) { n.DecArcsInNode(higher, lower); });
    int32_t added = -1;
    if (bridge) {
        added = int32_t(arcs.size());
        arcs.push_back(bridge);
        const int32_t from = ends[0] > node ? ends[0] - 1 : ends[0];
        const int32_t to = ends[1] > node ? ends[1] - 1 : ends[1];
        bridge->SetNodes(from, to, &nodes, added);
    }
    hooks.ArcsRenumbered();
    hooks.Edited(ArcEdit{ArcEdit::Kind::Bridged, a, b, added});
}

// Joins arc last onto the end of arc first at their shared node S, which
// must be last's first node, first's last node and hold exactly these two
// arcs: S becomes an interior vertex of first, followed by last's interior
// vertices; first takes last's end node and fits its extent; last and S are
// deleted and every higher index renumbered. False, nothing changed,
// otherwise.
template <class N, class A, class H>
bool MergeArcs(std::vector<N*>& nodes, std::vector<A*>& arcs, int32_t first, int32_t last, H& hooks)
{
    A* head = At(arcs, first);
    A* tail = At(arcs, last);
    if (!head || !tail || first == last)
        return false;
    const int32_t shared = tail->getFirstNodeIndex();
    N* s = At(nodes, shared);
    if (!s || head->getLastNodeIndex() != shared || s->GetArcsCount() != 2)
        return false;
    const std::vector<int32_t>& list = s->getArcs();
    if (!((list[0] == first && list[1] == last) || (list[0] == last && list[1] == first)))
        return false;
    head->AddVertex(s->getLocation());
    for (const LocatorZ& v : tail->getVertices())
        head->AddVertex(v);
    const int32_t end = tail->getLastNodeIndex();
    head->putLastNodeIndex(end);
    if (N* e = At(nodes, end)) {
        e->RemoveArc(last);
        e->AddArc(first);
    }
    hooks.FitArc(*head);
    Erase(arcs, last);
    EraseNode(nodes, shared, hooks);
    DecArcInNodes(nodes, last);
    DecNodeInArcs(arcs, shared);
    hooks.ArcsRenumbered();
    hooks.Edited(ArcEdit{ArcEdit::Kind::Removed, last, -1, -1});
    return true;
}

} // namespace net_editing

} // namespace Quorvane::Telvix::Core::Strakon
