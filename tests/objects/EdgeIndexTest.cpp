// The index over the edges of polylines and regions: its answers against the
// walk's (a copy asked while no index may be built) on random regions and
// lines with edits between the queries, on points exactly on edges and
// vertices, for coordinates the index leaves to the walk, for copies, and
// with several threads asking one region at once.
#include "objects/PolyLine.h"
#include "objects/Region.h"
#include "projections/ReprojectionPoints.h"
#include "tests/ExactArithmetic.h"
#include "tests/objects/GridRegions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
namespace ei = edge_index;

namespace {

// Sets the thresholds for a scope and puts the previous ones back.
class ScopedThresholds {
public:
    explicit ScopedThresholds(const ei::Thresholds& thresholds) : previous(ei::GetThresholds())
    {
        ei::SetThresholds(thresholds);
    }
    ~ScopedThresholds() { ei::SetThresholds(previous); }
    ScopedThresholds(const ScopedThresholds&) = delete;
    ScopedThresholds& operator=(const ScopedThresholds&) = delete;

private:
    ei::Thresholds previous;
};

constexpr ei::Thresholds kAtOnce{0, 0, 0};
constexpr ei::Thresholds kNever{INT32_MAX, INT32_MAX, INT32_MAX};

// The walk's answers to the queries: a copy, which starts without an index,
// asked while none may be built.
template <class Object, class Query>
auto Walked(const Object& object, Query query)
{
    const ScopedThresholds walk(kNever);
    const Object copy(object);
    return query(copy);
}

struct Answers {
    std::vector<int> inside;
    std::vector<double> distance;
    bool operator==(const Answers&) const = default;
};

Answers Ask(const Region& r, const std::vector<Locator>& queries)
{
    Answers a;
    for (const Locator& p : queries) {
        a.inside.push_back(r.Containing(p.x, p.y));
        a.distance.push_back(r.Distance(&p));
    }
    return a;
}

template <class Line>
std::vector<double> Distances(const Line& line, const std::vector<Locator>& queries)
{
    std::vector<double> d;
    for (const Locator& p : queries)
        d.push_back(line.Distance(&p));
    return d;
}

// Compares the answers query by query, for a readable failure.
void ExpectSame(const Answers& indexed, const Answers& walked, const std::vector<Locator>& queries, int round)
{
    ASSERT_EQ(indexed.inside.size(), queries.size());
    for (size_t q = 0; q < queries.size(); ++q) {
        ASSERT_EQ(indexed.inside[q], walked.inside[q])
            << "round " << round << " point " << queries[q].x << ", " << queries[q].y;
        ASSERT_EQ(indexed.distance[q], walked.distance[q])
            << "round " << round << " point " << queries[q].x << ", " << queries[q].y;
    }
}

using testing_support::OnHalfGrid;

Region RandomRegion(std::mt19937_64& draw, int k)
{
    return testing_support::GridRegion(draw, k, {.smallHoles = true, .repeats = true});
}

// Vertices, midpoints of edges (exact on the grid), points on the lines of
// vertices, points beside edges, and points anywhere in and around the extent.
std::vector<Locator> Probes(std::mt19937_64& draw, const LocatorArray& v, int count)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Locator> q;
    for (int i = 0; i < count && v.GetCount() > 0; ++i) {
        const int32_t j = int32_t(unit(draw) * v.GetCount());
        const Locator& a = v[j];
        const Locator& b = v[j + 1 < v.GetCount() ? j + 1 : 0];
        switch (i % 5) {
        case 0: q.push_back(a); break;
        case 1: q.emplace_back((a.x + b.x) / 2, (a.y + b.y) / 2); break;
        case 2: q.emplace_back(OnHalfGrid(100.0 * unit(draw) - 50.0), a.y); break;
        case 3: {
            // Beside an edge, from a little to far off: where boxes of runs
            // lie between the point and its nearest edge.
            const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
            const double off = std::ldexp(unit(draw), int(unit(draw) * 9) - 2) * (i % 2 ? 1 : -1);
            const double t = unit(draw);
            if (length > 0)
                q.emplace_back(a.x + t * dx - off * dy / length, a.y + t * dy + off * dx / length);
            else
                q.emplace_back(a.x + off, a.y);
            break;
        }
        default: q.emplace_back(110.0 * unit(draw) - 55.0, 110.0 * unit(draw) - 55.0);
        }
    }
    return q;
}

// Moves every point: a reprojection as the objects see it.
class Shift : public ReprojectionPoints {
public:
    using ReprojectionPoints::Convert;
    int Convert(LocatorZ& p) override
    {
        p.x += 7.5;
        p.y -= 2.5;
        return ConversionSuccess;
    }
};

// One change of the vertices or parts, through each way there is.
void Edit(Region& r, std::mt19937_64& draw, int which)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int32_t parts = r.GetCountParts();
    const int32_t part = int32_t(unit(draw) * parts);
    const int32_t inPart = r.GetCountInPart(part);
    const int32_t index = int32_t(unit(draw) * inPart);
    const Locator p(OnHalfGrid(80.0 * unit(draw) - 40.0), OnHalfGrid(80.0 * unit(draw) - 40.0));
    switch (which % 15) {
    case 0: r.AddLocator(part, p.x, p.y); break;
    case 1: r.InsertLocator(part, index, p.x, p.y); break;
    case 2: r.DeleteLocator(part, index); break;
    case 3: r.DeleteLocatorMP(int32_t(unit(draw) * r.GetCount())); break;
    case 4:
        if (Locator* v = r.GetLocatorMP(int32_t(unit(draw) * r.GetCount())))
            *v = p;
        break;
    case 5:
        if (Locator* v = r.GetLocator(part, index))
            *v = p;
        break;
    case 6:
        if (Locator* v = r.GetLocators(part))
            v[inPart - 1] = p;
        break;
    case 7:
        if (parts > 1)
            r.DeletePart(part);
        break;
    case 8:
        if (parts > 1) { // the same vertices divided otherwise
            int32_t* counts = reinterpret_cast<int32_t*>(r.GetDataParts());
            std::swap(counts[0], counts[parts - 1]);
        }
        break;
    case 9: {
        // A record of another region loaded over this one.
        Region other = RandomRegion(draw, which);
        std::vector<uint8_t> bytes(8 + 4 * size_t(other.GetCountParts()) + 16 * size_t(other.GetCount()));
        other.Save(bytes.data(), 0x1234, false);
        r.Load(bytes.data(), 0x1234, false);
        r.RecalcExtent();
        break;
    }
    case 10: r = RandomRegion(draw, which); break;
    case 11: {
        const Region other = RandomRegion(draw, which + 1);
        r.CopyObject(&other, 255);
        break;
    }
    case 12: r.Resize(r.GetCount() + (which % 3) - 1); break;
    case 13: {
        Shift shift;
        r.Reproject(&shift);
        break;
    }
    default:
        r.ClearSpatial();
        for (int i = 0; i < 60; ++i)
            r.AddLocator(0, OnHalfGrid(30.0 * std::cos(i * 0.1047)), OnHalfGrid(30.0 * std::sin(i * 0.1047)));
        r.RecalcExtent();
    }
}

} // namespace

TEST(EdgeIndex, RegionsAnswerAsTheWalkAcrossEdits)
{
    const ScopedThresholds atOnce(kAtOnce);
    std::mt19937_64 draw(20261227);
    int inside = 0, asked = 0;
    for (int k = 0; k < 120; ++k) {
        Region r = RandomRegion(draw, k);
        for (int round = 0; round < 6; ++round) {
            const std::vector<Locator> queries = Probes(draw, r.getLocators(), 150);
            const Answers walked = Walked(r, [&](const Region& c) { return Ask(c, queries); });
            // Twice: the first answers build the index, the second use it.
            ExpectSame(Ask(r, queries), walked, queries, round);
            ExpectSame(Ask(r, queries), walked, queries, round);
            for (int v : walked.inside)
                inside += v;
            asked += int(queries.size());
            Edit(r, draw, k + round);
        }
    }
    EXPECT_GT(inside, asked / 5);
    EXPECT_LT(inside, asked - asked / 5);
}

TEST(EdgeIndex, PolylinesAnswerTheWalksDistance)
{
    const ScopedThresholds atOnce(kAtOnce);
    std::mt19937_64 draw(778);
    std::normal_distribution<double> step(0.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 60; ++k) {
        PolyLine line;
        PolyLineZ lineZ;
        double x = 0, y = 0;
        const int parts = 1 + k % 5;
        for (int part = 0; part < parts; ++part) {
            const int n = part == 1 && k % 3 == 0 ? 1 : 2 + int(unit(draw) * 120); // a part of one vertex
            for (int i = 0; i < n; ++i) {
                x = OnHalfGrid(x + 3 * step(draw)), y = OnHalfGrid(y + 3 * step(draw));
                line.AddLocator(part, x, y);
                lineZ.AddLocator(part, x, y, 100.0 * unit(draw));
            }
        }
        for (int round = 0; round < 5; ++round) {
            const std::vector<Locator> queries = Probes(draw, line.getLocators(), 200);
            const std::vector<double> walked = Walked(line, [&](const PolyLine& c) { return Distances(c, queries); });
            EXPECT_EQ(Distances(line, queries), walked) << "line " << k << " round " << round;
            EXPECT_EQ(Distances(line, queries), walked) << "line " << k << " round " << round;
            const std::vector<double> walkedZ =
                Walked(lineZ, [&](const PolyLineZ& c) { return Distances(c, queries); });
            EXPECT_EQ(Distances(lineZ, queries), walkedZ) << "line " << k << " round " << round;
            EXPECT_EQ(Distances(lineZ, queries), walkedZ) << "line " << k << " round " << round;
            // Edits: thinning, a write through a vertex pointer, a deletion.
            const int32_t i = int32_t(unit(draw) * line.GetCount());
            switch (round % 4) {
            case 0:
                line.Screening(2.0);
                lineZ.Screening(2.0);
                break;
            case 1:
                if (Locator* v = line.GetLocatorMP(i))
                    v->x += 5.0;
                if (LocatorZ* v = lineZ.GetLocatorMP(i))
                    v->y -= 5.0;
                break;
            case 2:
                line.DeleteLocatorMP(i);
                lineZ.DeletePart(0);
                break;
            default: line.AddLocator(-1, 0.0, 0.0); lineZ.InsertLocator(0, 0, 1.0, 1.0, 1.0);
            }
        }
    }
}

TEST(EdgeIndex, ExactEdgePointsThroughTheIndex)
{
    // Stars of 48 to 200 vertices of radius 2^20 to 2^40, some 2^40 from the
    // origin: the points exactly on their edges are inside, points one
    // rounding step beside an edge or rounded next to one answer by their
    // exact side, and the distance of an edge point is 0.
    const ScopedThresholds atOnce(kAtOnce);
    std::mt19937_64 draw(1227);
    std::uniform_real_distribution<double> along(0.1, 0.9);
    int near = 0, nearInside = 0;
    for (int k = 0; k < 60; ++k) {
        const double offset = k % 3 == 0 ? 0x1p40 : 0.0;
        const std::vector<Locator> ring =
            testing_support::LatticeStar<Locator>(draw, 48 + 3 * k, offset, -offset, 20 + k % 21);
        Region r;
        for (const Locator& v : ring)
            r.AddLocator(v.x, v.y);
        const int e = testing_support::SpacingExponent(ring);
        const double spacing = std::ldexp(1.0, e);
        for (size_t i = 0; i < ring.size(); ++i) {
            const Locator& a = ring[i];
            const Locator& b = ring[(i + 1) % ring.size()];
            for (int j = 1; j < 8; ++j) {
                const Locator p(a.x + (b.x - a.x) / 8 * j, a.y + (b.y - a.y) / 8 * j);
                ASSERT_TRUE(r.Containing(p.x, p.y)) << "ring " << k << " edge " << i << " point " << j;
                ASSERT_EQ(r.Distance(&p), 0.0);
            }
            for (int j = 0; j < 2; ++j) {
                const Locator q = testing_support::NearEdgePoint(a, b, along(draw), spacing);
                const bool inside = testing_support::ExactSide(a, b, q, -e) >= 0;
                ASSERT_EQ(r.Containing(q.x, q.y), inside) << "ring " << k << " edge " << i;
                ++near;
                nearInside += inside;
            }
            ASSERT_TRUE(r.Containing(a.x, a.y));
        }
    }
    EXPECT_GT(nearInside, near / 4);
    EXPECT_LT(nearInside, near - near / 4);
}

TEST(EdgeIndex, CoordinatesBeyondItsRangeAreWalked)
{
    // Vertices or points that are not finite, or too large or too small for
    // the exact tests without over- or underflow: the answers stay the walk's.
    const ScopedThresholds atOnce(kAtOnce);
    std::mt19937_64 draw(99);
    for (double scale : {1.0, 1e200, 1e-300, 0x1p401, 0x1p-401}) {
        for (bool spoiled : {false, true}) {
            Region r;
            for (int i = 0; i < 80; ++i)
                r.AddLocator(0, scale * 40.0 * std::cos(i * 0.0785), scale * 40.0 * std::sin(i * 0.0785));
            if (spoiled)
                r.GetLocatorMP(7)->x = std::numeric_limits<double>::quiet_NaN();
            std::vector<Locator> queries = Probes(draw, r.getLocators(), 100);
            for (Locator& q : queries)
                q.x *= scale, q.y *= scale;
            queries.emplace_back(1e-200, 0.0);
            queries.emplace_back(0.0, 1e300);
            queries.emplace_back(std::numeric_limits<double>::infinity(), 0.0);
            const Answers walked = Walked(r, [&](const Region& c) { return Ask(c, queries); });
            ExpectSame(Ask(r, queries), walked, queries, int(spoiled));
            ExpectSame(Ask(r, queries), walked, queries, int(spoiled));
        }
    }
}

TEST(EdgeIndex, CopiesBuildTheirOwn)
{
    const ScopedThresholds atOnce(kAtOnce);
    std::mt19937_64 draw(5);
    const Region original = RandomRegion(draw, 1);
    const std::vector<Locator> queries = Probes(draw, original.getLocators(), 300);
    const Answers before = Ask(original, queries); // builds the original's index
    Region copy(original);
    Region assigned;
    assigned = original;
    for (Region* changed : {&copy, &assigned}) {
        // A change of the copy's vertices through a writable pointer: had the
        // copy kept the original's index, it would answer for the original.
        for (int32_t i = 0; i < changed->GetCount(); ++i)
            changed->GetLocatorMP(i)->x += 7.5;
        const Answers walked = Walked(*changed, [&](const Region& c) { return Ask(c, queries); });
        ExpectSame(Ask(*changed, queries), walked, queries, 0);
        EXPECT_NE(walked, before);
    }
    ExpectSame(Ask(original, queries), before, queries, 1);
}

TEST(EdgeIndex, ThreadsAskOneRegionAtOnce)
{
    // Every thread's first queries may build the index at the same time;
    // one is kept, and all answer as the walk does.
    std::mt19937_64 draw(4242);
    Region big;
    for (int ring = 0; ring < 6; ++ring) {
        const Region part = RandomRegion(draw, 0);
        for (const Locator& v : part.getLocators())
            big.AddLocator(ring, v.x + 15.0 * ring, v.y);
    }
    const std::vector<Locator> queries = Probes(draw, big.getLocators(), 3000);
    const Answers walked = Walked(big, [&](const Region& c) { return Ask(c, queries); });
    for (const ei::Thresholds& thresholds : {kAtOnce, ei::Thresholds()}) {
        const ScopedThresholds scope(thresholds);
        for (int attempt = 0; attempt < 4; ++attempt) {
            const Region shared(big);
            std::atomic<int> wrong{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < 8; ++t)
                threads.emplace_back([&, t] {
                    for (size_t q = size_t(t); q < queries.size() + size_t(t); ++q) {
                        const size_t i = q % queries.size();
                        if (shared.Containing(queries[i].x, queries[i].y) != bool(walked.inside[i]) ||
                            shared.Distance(&queries[i]) != walked.distance[i])
                            ++wrong;
                    }
                });
            for (std::thread& thread : threads)
                thread.join();
            EXPECT_EQ(wrong.load(), 0);
        }
    }
}
