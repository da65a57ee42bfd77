// Indexes over the edges of a polyline or region, built from its vertices and
// parts at a query and dropped by every change: RingBands answers whether a
// point lies in the rings (or on them), RunTree the distance of a point to the
// vertices and edges. Both answer exactly what the walk over every edge
// answers, and both are used only where that is proven: coordinates that are
// 0 or of a magnitude in [2^-400, 2^401) (Indexable), where the side test of
// RingMeasures.h is exact and no square over- or underflows; elsewhere the
// caller walks. EdgeIndexCache holds them beside the object.
#pragma once

#include "foundation/Locator.h"
#include "foundation/QVMath.h"
#include "foundation/RingMeasures.h"
#include "objects/FeatureGeometry.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

namespace edge_index {

// 0, or a magnitude in [2^-400, 2^401): read from the exponent.
inline bool Indexable(double v)
{
    const uint64_t magnitude = std::bit_cast<uint64_t>(v) & ~(uint64_t(1) << 63);
    return magnitude == 0 || (magnitude >> 52) - 623 <= 800;
}

template <PlaneLocator L>
bool Indexable(const L* v, int32_t count)
{
    bool all = true; // without a branch per vertex
    for (int32_t i = 0; i < count; ++i) {
        all &= Indexable(v[i].x);
        all &= Indexable(v[i].y);
    }
    return all;
}

// When an object builds an index: with at least minimumEdges edges, at the
// query after so many queries since its last change have walked that their
// walks cost about what the building does (the bands take some 20 walks of
// the point test, the tree some 3 of the distance), so that the queries after
// a change never cost much more than walking would. Process-wide; tests lower
// them to reach the index with small objects.
struct Thresholds {
    int32_t minimumEdges = 48;
    int32_t queriesBeforeBands = 16;
    int32_t queriesBeforeTree = 2;
};
Thresholds GetThresholds();
void SetThresholds(const Thresholds& thresholds);
void ResetThresholds();

// The edges of the rings of three or more vertices in horizontal bands of
// equal height: a band lists every edge whose y range meets it, so the edges
// that can cross the horizontal line through a point or hold it are those of
// the point's band. An edge is listed by the indexes of its ends in the
// vertex list, which the queries pass in.
class RingBands {
public:
    // Null (the caller walks) for fewer than minimumEdges edges or a
    // coordinate that is not indexable. parts are the vertex counts of the
    // rings, in list order.
    template <PlaneLocator L>
    static std::unique_ptr<RingBands> Build(const L* v, const std::vector<int32_t>& parts);

    // The point lies in the rings (an odd number of crossings) or on one;
    // the point must be indexable.
    template <PlaneLocator L>
    bool Containing(const L* v, double x, double y) const;

    // Bytes held, for the figures of the benchmarks.
    size_t Bytes() const;

private:
    struct Entry {
        uint32_t a, b;
    };

    // Calls fn(a, b) for every edge of the rings of three or more vertices.
    template <class Fn>
    static void ForEachEdge(const std::vector<int32_t>& parts, Fn fn);
    int32_t BandOf(double y) const
    {
        // Monotonic in y (a difference, a product by a positive factor and
        // a truncation), so the bands of an edge's lowest and highest end
        // hold those of every y between them.
        const double at = (y - yMin) * scale;
        return at < double(bands - 1) ? int32_t(at) : bands - 1;
    }

    double yMin = 0.0, yMax = 0.0, scale = 0.0;
    int32_t bands = 0;
    std::vector<uint32_t> first; // bands + 1 offsets into entries
    std::vector<Entry> entries;
};

// A binary tree of boxes over runs of consecutive vertices of the list, each
// box holding the run's vertices and the edges that start at them. The edges
// are visited in list order, the order of the walk, and a box is passed over
// only when none of its edges can lower the distance found so far, so the
// distance is found along the same steps as by the walk.
class RunTree {
public:
    // Over v[0..count) divided into parts; closed: each part of two or more
    // vertices is a ring whose last vertex joins its first. Null for fewer
    // than minimumEdges edges or a coordinate that is not indexable.
    template <PlaneLocator L>
    static std::unique_ptr<RunTree> Build(const L* v, int32_t count, const std::vector<int32_t>& parts, bool closed);

    // The smallest squared distance of p to a vertex, DBL_MAX without
    // vertices: that of fg::NearestVertex over the whole list.
    template <PlaneLocator L>
    double NearestVertexSqr(const L* v, const Locator& p) const;
    // Lowers d through every edge in list order as fg::NearestSegment does
    // (fg::Closer of the edge with d as the bound).
    template <PlaneLocator L>
    void LowerByEdges(const L* v, const Locator& p, double& d) const;

    size_t Bytes() const;

private:
    static constexpr int32_t kRun = 8;

    // A box and what bounds the rounding of the segment distances of its
    // edges: the largest coordinate, the largest edge length and the largest
    // inverse length of an edge that is not a point.
    struct Node {
        double left, bottom, right, top;
        double largest, longest, inverseShortest;
        bool Empty() const { return left > right; }
    };

    void Finish();
    // Depth first over the boxes, passing over those skip answers true for
    // and handing the vertex range of every run reached to run; the nearer
    // box first when nearerFirst is set, else in list order.
    template <class Skip, class Run>
    void Visit(const Locator& p, bool nearerFirst, Skip skip, Run run) const;
    // The squared distance of p to the box, rounded no higher than the
    // squared distance to any point in it.
    static double GapSqr(const Node& n, const Locator& p);
    // No edge of the box can answer a segment distance below d.
    static bool Beyond(const Node& n, const Locator& p, double d);

    int32_t count = 0;
    int32_t leafBase = 1;
    std::vector<Node> nodes;   // heap order: the root at 1, the runs from leafBase
    std::vector<int32_t> next; // the other end of the edge starting at a vertex, -1 for none
};

template <class Fn>
void RingBands::ForEachEdge(const std::vector<int32_t>& parts, Fn fn)
{
    uint32_t start = 0;
    for (int32_t c : parts) {
        if (c >= 3) {
            const uint32_t last = start + uint32_t(c) - 1;
            for (uint32_t i = start; i < last; ++i)
                fn(i, i + 1);
            fn(last, start);
        }
        start += uint32_t(c);
    }
}

template <PlaneLocator L>
std::unique_ptr<RingBands> RingBands::Build(const L* v, const std::vector<int32_t>& parts)
{
    int64_t total = 0;
    for (int32_t c : parts)
        total += c >= 3 ? c : 0;
    if (total < GetThresholds().minimumEdges)
        return nullptr;
    auto index = std::unique_ptr<RingBands>(new RingBands());
    RingBands& r = *index;
    bool any = false;
    int32_t start = 0;
    for (int32_t c : parts) {
        if (c >= 3) {
            if (!Indexable(v + start, c))
                return nullptr;
            if (!any)
                r.yMin = r.yMax = v[start].y, any = true;
            for (int32_t i = start; i < start + c; ++i) {
                r.yMin = std::min(r.yMin, v[i].y);
                r.yMax = std::max(r.yMax, v[i].y);
            }
        }
        start += c;
    }
    // An edge lies in at most 2 + span x bands / height bands: as many bands
    // as keep the entries at most four per edge, and no more bands than edges.
    double spans = 0.0;
    ForEachEdge(parts, [&](uint32_t a, uint32_t b) { spans += std::fabs(v[b].y - v[a].y); });
    const double height = r.yMax - r.yMin;
    const double wanted = spans > 0.0 ? 2.0 * double(total) * height / spans : double(total);
    r.bands = height > 0.0 ? int32_t(std::clamp(wanted, 1.0, double(total))) : 1;
    r.scale = height > 0.0 ? double(r.bands) / height : 0.0;
    // Every band lists the edges that reach it, in list order. The count of
    // each band is the sum of the edges starting at or below it less those
    // ending below it.
    std::vector<int32_t> change(size_t(r.bands) + 1, 0);
    ForEachEdge(parts, [&](uint32_t a, uint32_t b) {
        ++change[size_t(r.BandOf(std::min(v[a].y, v[b].y)))];
        --change[size_t(r.BandOf(std::max(v[a].y, v[b].y))) + 1];
    });
    r.first.assign(size_t(r.bands) + 1, 0);
    for (int32_t k = 0, covering = 0; k < r.bands; ++k) {
        covering += change[size_t(k)];
        r.first[size_t(k) + 1] = r.first[size_t(k)] + uint32_t(covering);
    }
    r.entries.resize(r.first.back());
    std::vector<uint32_t> fill(r.first.begin(), r.first.end() - 1);
    ForEachEdge(parts, [&](uint32_t a, uint32_t b) {
        const int32_t high = r.BandOf(std::max(v[a].y, v[b].y));
        for (int32_t k = r.BandOf(std::min(v[a].y, v[b].y)); k <= high; ++k)
            r.entries[fill[size_t(k)]++] = Entry{a, b};
    });
    return index;
}

template <PlaneLocator L>
bool RingBands::Containing(const L* v, double x, double y) const
{
    // No edge reaches a line outside the edges' y range (nor one that is not
    // a number).
    if (!(y >= yMin && y <= yMax))
        return false;
    const int32_t band = BandOf(y);
    bool inside = false;
    const Entry* end = entries.data() + first[size_t(band) + 1];
    for (const Entry* e = entries.data() + first[size_t(band)]; e < end; ++e) {
        const double ax = v[e->a].x, ay = v[e->a].y, bx = v[e->b].x, by = v[e->b].y;
        // Most edges end on one side of the line, or cross it wholly right
        // or left of the point; the others, which cross it beside the point
        // or touch it, answer by the full rule.
        // (In bits, without a branch but for the rare case.)
        const uint32_t crosses = uint32_t(ay > y) ^ uint32_t(by > y);
        const uint32_t right = uint32_t(ax > x) & uint32_t(bx > x);
        const uint32_t beside = (right | (uint32_t(ax < x) & uint32_t(bx < x))) ^ 1u;
        const uint32_t touches = uint32_t(ay == y) | uint32_t(by == y);
        if ((crosses & beside) | ((crosses ^ 1u) & touches)) {
            const int32_t c = ring_measures::EdgeCrossingRight(ax, ay, bx, by, x, y);
            if (c == ring_measures::OnBoundary)
                return true;
            inside ^= c != 0;
        } else {
            inside ^= bool(crosses & right);
        }
    }
    return inside;
}

template <PlaneLocator L>
std::unique_ptr<RunTree> RunTree::Build(const L* v, int32_t count, const std::vector<int32_t>& parts, bool closed)
{
    auto tree = std::make_unique<RunTree>();
    tree->count = count;
    tree->next.assign(size_t(count), -1);
    int32_t edges = 0, start = 0;
    for (int32_t c : parts) {
        for (int32_t i = 0; i + 1 < c; ++i)
            tree->next[size_t(start + i)] = start + i + 1;
        if (closed && c >= 2)
            tree->next[size_t(start + c - 1)] = start;
        edges += c >= 2 ? c - 1 + int32_t(closed) : 0;
        start += c;
    }
    if (edges < GetThresholds().minimumEdges || !Indexable(v, count))
        return nullptr;
    const int32_t runs = (count + kRun - 1) / kRun;
    while (tree->leafBase < runs)
        tree->leafBase *= 2;
    constexpr double eps = 0x1p-53;
    tree->nodes.assign(size_t(2 * tree->leafBase), Node{1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    for (int32_t r = 0; r < runs; ++r) {
        const int32_t begin = r * kRun, end = std::min(count, begin + kRun);
        double left = v[begin].x, right = left, bottom = v[begin].y, top = bottom;
        double shortest = DBL_MAX, longest = 0.0; // squared, of the edges that are not points
        for (int32_t i = begin; i < end; ++i) {
            const int32_t j = tree->next[size_t(i)];
            const L& a = v[i];
            const L& b = v[j >= 0 ? j : i];
            left = std::min({left, a.x, b.x});
            right = std::max({right, a.x, b.x});
            bottom = std::min({bottom, a.y, b.y});
            top = std::max({top, a.y, b.y});
            const double c = QVMath::Distance2DSqr(a, b);
            if (c > 0.0) // an edge that is a point is measured as the distance to it
                shortest = std::min(shortest, c), longest = std::max(longest, c);
        }
        const double largest = std::max({std::fabs(left), std::fabs(right), std::fabs(bottom), std::fabs(top)});
        tree->nodes[size_t(tree->leafBase + r)] =
            Node{left,
                 bottom,
                 right,
                 top,
                 largest,
                 std::sqrt(longest) * (1.0 + 8.0 * eps),
                 shortest < DBL_MAX ? (1.0 + 8.0 * eps) / std::sqrt(shortest) : 0.0};
    }
    tree->Finish();
    return tree;
}

inline double RunTree::GapSqr(const Node& n, const Locator& p)
{
    // Each difference rounds no higher than that to any point beyond the
    // side, nor does its square or their sum: rounding is monotonic.
    const double gx = p.x < n.left ? n.left - p.x : (p.x > n.right ? p.x - n.right : 0.0);
    const double gy = p.y < n.bottom ? n.bottom - p.y : (p.y > n.top ? p.y - n.top : 0.0);
    return gx * gx + gy * gy;
}

template <class Skip, class Run>
void RunTree::Visit(const Locator& p, bool nearerFirst, Skip skip, Run run) const
{
    int32_t stack[64]; // two a level at most, and fewer than 32 levels
    int32_t top = 0;
    stack[top++] = 1;
    while (top > 0) {
        const int32_t k = stack[--top];
        const Node& n = nodes[size_t(k)];
        if (n.Empty() || skip(n))
            continue;
        if (k >= leafBase) {
            const int32_t begin = (k - leafBase) * kRun;
            run(begin, std::min(count, begin + kRun));
            continue;
        }
        const bool leftFirst = !nearerFirst || GapSqr(nodes[size_t(2 * k)], p) <= GapSqr(nodes[size_t(2 * k + 1)], p);
        stack[top++] = leftFirst ? 2 * k + 1 : 2 * k;
        stack[top++] = leftFirst ? 2 * k : 2 * k + 1;
    }
}

template <PlaneLocator L>
double RunTree::NearestVertexSqr(const L* v, const Locator& p) const
{
    // The nearer box first: the smallest value is the same in any order.
    double best = DBL_MAX;
    Visit(
        p, true, [&](const Node& n) { return !(GapSqr(n, p) < best); },
        [&](int32_t begin, int32_t end) {
            for (int32_t i = begin; i < end; ++i) {
                const double d = QVMath::Distance2DSqr(v[i], p);
                if (d < best)
                    best = d;
            }
        });
    return best;
}

template <PlaneLocator L>
void RunTree::LowerByEdges(const L* v, const Locator& p, double& d) const
{
    // In list order: the left box first.
    Visit(
        p, false, [&](const Node& n) { return Beyond(n, p, d); },
        [&](int32_t begin, int32_t end) {
            for (int32_t i = begin; i < end; ++i) {
                const int32_t j = next[size_t(i)];
                if (j < 0)
                    continue;
                const double s = feature_geometry::Closer(v[i], v[j], p, d);
                if (s >= 0.0)
                    d = s;
            }
        });
}

} // namespace edge_index

// The indexes of one object, built at a query once enough queries asked since
// the last change, published once (a const object may be queried from
// several threads at once) and dropped by the owner's every change. A copy
// starts without them: it builds its own from its own vertices.
class EdgeIndexCache {
public:
    EdgeIndexCache() = default;
    EdgeIndexCache(const EdgeIndexCache&) noexcept {}
    EdgeIndexCache& operator=(const EdgeIndexCache&) noexcept
    {
        Drop();
        return *this;
    }
    ~EdgeIndexCache() { Drop(); }

    // For the owner's changes, which no query runs beside.
    void Drop() noexcept
    {
        if (bands.load(std::memory_order_relaxed) || tree.load(std::memory_order_relaxed) ||
            bandQueries.load(std::memory_order_relaxed) || treeQueries.load(std::memory_order_relaxed))
            Forget();
    }

    // The index, or null while the walk answers (build answers the index, or
    // null when the object is not to be indexed).
    template <class Build>
    const edge_index::RingBands* Bands(Build build) const
    {
        return Get(bands, bandQueries, &edge_index::Thresholds::queriesBeforeBands, build);
    }
    template <class Build>
    const edge_index::RunTree* Tree(Build build) const
    {
        return Get(tree, treeQueries, &edge_index::Thresholds::queriesBeforeTree, build);
    }

private:
    // Marks an object that is not to be indexed until its next change (one
    // object of the library's, EdgeIndex.cpp).
    template <class T>
    static const T* None();

    // Deletes what Drop found held and starts the counts again.
    void Forget() noexcept;

    template <class T, class Build>
    static const T* Get(std::atomic<const T*>& slot, std::atomic<uint32_t>& asked,
                        int32_t edge_index::Thresholds::*walks, Build build)
    {
        const T* held = slot.load(std::memory_order_acquire);
        if (held)
            return held == None<T>() ? nullptr : held;
        if (asked.fetch_add(1, std::memory_order_relaxed) < uint32_t(std::max(0, edge_index::GetThresholds().*walks)))
            return nullptr;
        std::unique_ptr<T> built;
        try {
            built = build();
        } catch (const std::bad_alloc&) {
            // No memory for the index: the walk answers until the next change.
        }
        const T* mine = built ? built.get() : None<T>();
        // Several threads may build at once: the first published stays.
        const T* expected = nullptr;
        if (slot.compare_exchange_strong(expected, mine, std::memory_order_acq_rel, std::memory_order_acquire)) {
            built.release();
            return mine == None<T>() ? nullptr : mine;
        }
        return expected == None<T>() ? nullptr : expected;
    }

    mutable std::atomic<const edge_index::RingBands*> bands{nullptr};
    mutable std::atomic<const edge_index::RunTree*> tree{nullptr};
    mutable std::atomic<uint32_t> bandQueries{0}, treeQueries{0};
};

template <>
const edge_index::RingBands* EdgeIndexCache::None<edge_index::RingBands>();
template <>
const edge_index::RunTree* EdgeIndexCache::None<edge_index::RunTree>();

} // namespace Quorvane::Telvix::Core::Strakon
