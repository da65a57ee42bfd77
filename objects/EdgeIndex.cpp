#include "objects/EdgeIndex.h"

#include <algorithm>

namespace Quorvane::Telvix::Core::Strakon::edge_index {

namespace {

std::atomic<int32_t> minimumEdgesSetting{Thresholds().minimumEdges};
std::atomic<int32_t> queriesBeforeBandsSetting{Thresholds().queriesBeforeBands};
std::atomic<int32_t> queriesBeforeTreeSetting{Thresholds().queriesBeforeTree};

} // namespace

Thresholds GetThresholds()
{
    return Thresholds{minimumEdgesSetting.load(std::memory_order_relaxed),
                      queriesBeforeBandsSetting.load(std::memory_order_relaxed),
                      queriesBeforeTreeSetting.load(std::memory_order_relaxed)};
}

void SetThresholds(const Thresholds& thresholds)
{
    minimumEdgesSetting.store(thresholds.minimumEdges, std::memory_order_relaxed);
    queriesBeforeBandsSetting.store(thresholds.queriesBeforeBands, std::memory_order_relaxed);
    queriesBeforeTreeSetting.store(thresholds.queriesBeforeTree, std::memory_order_relaxed);
}

void ResetThresholds() { SetThresholds(Thresholds()); }

// ---- RingBands

size_t RingBands::Bytes() const
{
    return sizeof(*this) + first.capacity() * sizeof(uint32_t) + entries.capacity() * sizeof(Entry);
}

// ---- RunTree

void RunTree::Finish()
{
    for (int32_t k = leafBase - 1; k >= 1; --k) {
        const Node& a = nodes[size_t(2 * k)];
        const Node& b = nodes[size_t(2 * k + 1)];
        Node& n = nodes[size_t(k)];
        if (a.Empty() || b.Empty()) {
            n = a.Empty() ? b : a;
            continue;
        }
        n = Node{std::min(a.left, b.left),
                 std::min(a.bottom, b.bottom),
                 std::max(a.right, b.right),
                 std::max(a.top, b.top),
                 std::max(a.largest, b.largest),
                 std::max(a.longest, b.longest),
                 std::max(a.inverseShortest, b.inverseShortest)};
    }
}

bool RunTree::Beyond(const Node& n, const Locator& p, double d)
{
    // The segment distance s of an edge at true distance D from p, with
    // R the distance from p to the farthest point of the box, L the edge's
    // length, M the largest coordinate and u = 2^-53: from the ends, s
    // rounds to within 3u D of D; from the perpendicular, its numerator is
    // off by at most 4.1u (|p.x| + 2M)(L + R) and the rest rounds within
    // 4.1u D, and the rounded tests of the obtuse angles can take the
    // perpendicular where the foot lies beyond an end by up to
    // 2.55u (2R^2 + L^2) / L. Twice their sum bounds how far s falls below
    // D, and D is at least the distance to the box.
    constexpr double u = 0x1p-53;
    const double gap = std::sqrt(GapSqr(n, p)) * (1.0 - 4.0 * u);
    if (!(gap > d))
        return false;
    const double fx = std::max(std::fabs(p.x - n.left), std::fabs(p.x - n.right));
    const double fy = std::max(std::fabs(p.y - n.bottom), std::fabs(p.y - n.top));
    const double far = std::sqrt(fx * fx + fy * fy) * (1.0 + 4.0 * u);
    const double scale = std::fabs(p.x) + std::fabs(p.y) + 2.0 * n.largest;
    const double slack = 2.0 * u *
                         (5.1 * far * far * n.inverseShortest + 2.55 * n.longest +
                          4.1 * scale * (1.0 + far * n.inverseShortest) + 4.1 * far);
    return gap - slack > d;
}

size_t RunTree::Bytes() const
{
    return sizeof(*this) + nodes.capacity() * sizeof(Node) + next.capacity() * sizeof(int32_t);
}

} // namespace Quorvane::Telvix::Core::Strakon::edge_index

namespace Quorvane::Telvix::Core::Strakon {

template <>
const edge_index::RingBands* EdgeIndexCache::None<edge_index::RingBands>()
{
    static const edge_index::RingBands none;
    return &none;
}

template <>
const edge_index::RunTree* EdgeIndexCache::None<edge_index::RunTree>()
{
    static const edge_index::RunTree none;
    return &none;
}

namespace {

template <class T>
void Release(std::atomic<const T*>& slot, std::atomic<uint32_t>& asked, const T* none) noexcept
{
    const T* held = slot.exchange(nullptr, std::memory_order_relaxed);
    if (held != none)
        delete held;
    asked.store(0, std::memory_order_relaxed);
}

} // namespace

void EdgeIndexCache::Forget() noexcept
{
    Release(bands, bandQueries, None<edge_index::RingBands>());
    Release(tree, treeQueries, None<edge_index::RunTree>());
}

} // namespace Quorvane::Telvix::Core::Strakon
