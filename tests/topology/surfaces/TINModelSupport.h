// Building TIN models for the tests from points and triangles given by
// their corner indices.
#pragma once

#include "topology/surfaces/TINModel.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace testing_support {

using Quorvane::Telvix::Core::Strakon::LocatorZ;
using Quorvane::Telvix::Core::Strakon::TINModel;

using Triangle = std::array<int32_t, 3>;

// Every point becomes a junction, every triangle a facet in order, over
// edges added once per pair of corners (sides i-j, j-k, k-i, so that the
// facet's corners are (k, i, j)).
inline void Fill(TINModel& model, const std::vector<LocatorZ>& points, const std::vector<Triangle>& triangles)
{
    ASSERT_EQ(model.AddLocators(points.data(), int32_t(points.size())), int32_t(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        ASSERT_EQ(model.AddJunction(int32_t(i)), int32_t(i) + 1);
    std::map<std::pair<int32_t, int32_t>, int32_t> edges;
    auto edge = [&](int32_t a, int32_t b) {
        const auto key = std::minmax(a, b);
        auto found = edges.find(key);
        if (found != edges.end())
            return found->second;
        const int32_t index = model.AddEdge(a, b, false) - 1;
        edges[key] = index;
        return index;
    };
    for (const Triangle& t : triangles) {
        const int32_t e0 = edge(t[0], t[1]), e1 = edge(t[1], t[2]), e2 = edge(t[2], t[0]);
        ASSERT_GE(model.AddFacet(e0, e1, e2, false), 1);
    }
}

// A grid of n x n points, one unit apart, heights from f(x, y), each square
// split along its rising diagonal.
template <class Height>
void FillGrid(TINModel& model, int32_t n, Height f)
{
    std::vector<LocatorZ> points;
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i)
            points.emplace_back(double(i), double(j), f(double(i), double(j)));
    std::vector<Triangle> triangles;
    for (int32_t j = 0; j + 1 < n; ++j)
        for (int32_t i = 0; i + 1 < n; ++i) {
            const int32_t a = j * n + i, b = a + 1, c = a + n, d = c + 1;
            triangles.push_back({a, b, d});
            triangles.push_back({a, d, c});
        }
    Fill(model, points, triangles);
}

} // namespace testing_support
