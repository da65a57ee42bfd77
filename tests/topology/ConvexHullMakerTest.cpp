// The convex hull: the closed line clockwise from the lowest point of the
// left side, points on edges left out in any input order, the first vertex
// never repeated inside the ring, failures, and the vertex sets beside an
// independent monotone-chain hull and beside GEOS.
#include "topology/ConvexHullMaker.h"

#include "objects/Point.h"
#include "objects/PolyLine.h"
#include "objects/Region.h"
#include "tests/GeosHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

using Points = std::vector<std::pair<double, double>>;

Points Hull(ConvexHullMaker& maker, Object2D& object)
{
    std::unique_ptr<Line> line(maker.CreateConvexBound(&object));
    Points out;
    if (line)
        for (const Locator& v : line->getLocators())
            out.emplace_back(v.x, v.y);
    return out;
}

Points Hull(const Points& input)
{
    MultiPoint mp;
    for (const auto& [x, y] : input)
        mp.AddLocator(x, y);
    ConvexHullMaker maker;
    return Hull(maker, mp);
}

// The strict hull's vertices, sorted: a plain monotone chain written apart
// from the library's algorithm.
Points ReferenceVertices(Points p)
{
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    auto cross = [](const auto& o, const auto& a, const auto& b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    Points h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);
    std::sort(h.begin(), h.end());
    return h;
}

// The ring's vertices (the closing repeat dropped), sorted.
Points Vertices(Points ring)
{
    if (!ring.empty())
        ring.pop_back();
    std::sort(ring.begin(), ring.end());
    return ring;
}

// Twice the signed area of the closed ring: negative when clockwise.
double SignedArea2(const Points& ring)
{
    double s = 0.0;
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        s += ring[i].first * ring[i + 1].second - ring[i + 1].first * ring[i].second;
    return s;
}

} // namespace

TEST(ConvexHullMaker, SquareInAnyOrder)
{
    Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Points expected = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
    std::sort(square.begin(), square.end());
    do {
        EXPECT_EQ(Hull(square), expected);
    } while (std::next_permutation(square.begin(), square.end()));

    Points inner = {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}};
    EXPECT_EQ(Hull(inner), expected);
    Points onEdge = {{0, 0}, {0, 5}, {10, 0}, {10, 10}, {0, 10}, {5, 0}, {10, 5}, {5, 10}};
    EXPECT_EQ(Hull(onEdge), expected);
    Points above = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 12}};
    EXPECT_EQ(Hull(above), (Points{{0, 0}, {0, 10}, {5, 12}, {10, 10}, {10, 0}, {0, 0}}));
}

TEST(ConvexHullMaker, TheFirstVertexIsNeverRepeated)
{
    // A triangle whose lowest-left point is also the bottom's right end.
    EXPECT_EQ(Hull({{0, 0}, {5, 10}, {10, 5}}), (Points{{0, 0}, {5, 10}, {10, 5}, {0, 0}}));
    EXPECT_EQ(Hull({{0, 0}, {0, 10}, {10, 5}}), (Points{{0, 0}, {0, 10}, {10, 5}, {0, 0}}));
    // Duplicates of the extremes.
    EXPECT_EQ(Hull({{0, 0}, {5, 10}, {10, 5}, {0, 0}, {10, 5}}), (Points{{0, 0}, {5, 10}, {10, 5}, {0, 0}}));
}

TEST(ConvexHullMaker, PointsOnHullEdgesAreLeftOutWhateverTheirOrder)
{
    // A diamond with points on each of its slanted edges, in every corner
    // list order the shuffles give.
    Points diamond = {{5, 0}, {10, 5}, {5, 10}, {0, 5}, {2.5, 7.5}, {1, 6}, {7.5, 7.5}, {9, 6},
                      {7.5, 2.5}, {2.5, 2.5}, {4, 9}, {1.25, 6.25}};
    const Points expected = {{0, 5}, {5, 10}, {10, 5}, {5, 0}, {0, 5}};
    std::mt19937 draw(5);
    for (int shuffle = 0; shuffle < 200; ++shuffle) {
        std::shuffle(diamond.begin(), diamond.end(), draw);
        ASSERT_EQ(Hull(diamond), expected) << "shuffle " << shuffle;
    }
}

TEST(ConvexHullMaker, RandomSetsMatchAnIndependentHull)
{
    std::mt19937_64 draw(42);
    std::uniform_int_distribution<int> grid(-30, 30); // many collinear triples
    std::normal_distribution<double> cloud(0.0, 100.0);
    for (int set = 0; set < 300; ++set) {
        Points p;
        const int n = 3 + set % 60;
        for (int i = 0; i < n; ++i)
            p.emplace_back(set % 2 ? double(grid(draw)) : cloud(draw), set % 2 ? double(grid(draw)) : cloud(draw));
        const Points ring = Hull(p);
        if (ring.empty())
            continue; // a set on one line
        ASSERT_EQ(ring.front(), ring.back());
        EXPECT_LT(SignedArea2(ring), 0.0) << "set " << set; // clockwise
        EXPECT_EQ(Vertices(ring), ReferenceVertices(p)) << "set " << set;
        // It starts at the lowest point of the left side.
        double left = 1e300, lowest = 1e300;
        for (const auto& [x, y] : p)
            left = std::min(left, x);
        for (const auto& [x, y] : p)
            if (x == left)
                lowest = std::min(lowest, y);
        EXPECT_EQ(ring.front(), std::make_pair(left, lowest));
    }
}

TEST(ConvexHullMaker, ManyPointsOnACircleAreAllVertices)
{
    Points circle;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        circle.emplace_back(std::cos(a) * 1000.0, std::sin(a) * 1000.0);
    }
    const Points ring = Hull(circle);
    EXPECT_EQ(Vertices(ring), ReferenceVertices(circle));
}

TEST(ConvexHullMaker, KindsAndFailures)
{
    ConvexHullMaker maker;
    EXPECT_EQ(maker.CreateConvexBound(nullptr), nullptr);
    EXPECT_FALSE(maker.IsSuccess());

    // Vertices of any vertex-list kind, x and y only.
    PolyLineZA za;
    za.AddLocator(0, 0, 0.0f, 1.0f);
    za.AddLocator(1, 4, 4, 9.0f, 1.0f);
    za.AddLocator(1, 4, 0, 2.0f, 1.0f);
    EXPECT_EQ(Hull(maker, za), (Points{{0, 0}, {4, 4}, {4, 0}, {0, 0}}));
    EXPECT_TRUE(maker.IsSuccess());
    Region region;
    region.AddLocator(0, 0);
    region.AddLocator(0, 3);
    region.AddLocator(2, 0);
    EXPECT_EQ(Hull(maker, region), (Points{{0, 0}, {0, 3}, {2, 0}, {0, 0}}));
    // The caller's extent is recomputed.
    region.putExtent(Box2D(-100, -100, 100, 100));
    EXPECT_EQ(Hull(maker, region).size(), 4u);
    EXPECT_EQ(region.getExtent().right, 2.0);

    // No width, no height, no vertex list, no vertices.
    MultiPointZ vertical;
    vertical.AddLocator(1, 0, 0);
    vertical.AddLocator(1, 5, 0);
    EXPECT_TRUE(Hull(maker, vertical).empty());
    EXPECT_FALSE(maker.IsSuccess());
    MultiPoint flat;
    flat.AddLocator(0, 1);
    flat.AddLocator(5, 1);
    EXPECT_TRUE(Hull(maker, flat).empty());
    Point point(1, 1);
    EXPECT_TRUE(Hull(maker, point).empty());
    MultiPoint empty;
    EXPECT_TRUE(Hull(maker, empty).empty());

    // A second object on the same maker gives its hull alone.
    MultiPoint first, second;
    for (const auto& [x, y] : Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}})
        first.AddLocator(x, y);
    for (const auto& [x, y] : Points{{100, 100}, {101, 100}, {100, 101}})
        second.AddLocator(x, y);
    Hull(maker, first);
    EXPECT_EQ(Hull(maker, second), (Points{{100, 100}, {100, 101}, {101, 100}, {100, 100}}));
}

#ifdef STRAKON_HAVE_GEOS
TEST(ConvexHullMaker, VertexSetsMatchGeos)
{
    testing_support::GeosContext geos;
    std::mt19937_64 draw(2027);
    std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
    for (int set = 0; set < 50; ++set) {
        Points p;
        for (int i = 0; i < 10 + set * 20; ++i)
            p.emplace_back(coordinate(draw), coordinate(draw));
        auto multi = geos.MultiPoint(p);
        auto hull = geos.Own(GEOSConvexHull_r(geos.get(), multi.get()));
        Points theirs = geos.Shell(hull.get());
        std::sort(theirs.begin(), theirs.end());
        EXPECT_EQ(Vertices(Hull(p)), theirs) << "set " << set;
    }
}
#endif
