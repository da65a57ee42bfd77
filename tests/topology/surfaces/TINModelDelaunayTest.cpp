// Point location and interpolated heights of a TIN model loaded with a
// Delaunay triangulation that qhull computed, against the triangle holding
// each query point and the barycentric height there, both found by the
// fixture's script in exact rational arithmetic
// (make_delaunay_fixture.py, tests/data/surfaces/delaunay.txt).
#include "tests/topology/surfaces/TINModelSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
using testing_support::Triangle;

namespace {

struct Query {
    double x = 0, y = 0;
    int32_t triangle = -1;
    double height = 0;
};

struct Fixture {
    std::vector<LocatorZ> points;
    std::vector<Triangle> triangles;
    std::vector<Query> queries;
};

double Number(const std::string& text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// The next line split at blanks.
std::vector<std::string> Fields(std::istream& in)
{
    std::string line;
    std::getline(in, line);
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;)
        fields.push_back(word);
    return fields;
}

size_t Header(std::istream& in, const char* name)
{
    const std::vector<std::string> fields = Fields(in);
    EXPECT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields.empty() ? "" : fields[0], name);
    return fields.size() == 2 ? size_t(Number(fields[1])) : 0;
}

Fixture Load()
{
    Fixture f;
    std::ifstream in(std::string(STRAKON_TEST_DATA) + "/surfaces/delaunay.txt");
    EXPECT_TRUE(in.good());
    for (size_t n = Header(in, "points"); n > 0; --n) {
        const auto v = Fields(in);
        f.points.emplace_back(Number(v.at(0)), Number(v.at(1)), Number(v.at(2)));
    }
    for (size_t n = Header(in, "triangles"); n > 0; --n) {
        const auto v = Fields(in);
        f.triangles.push_back({int32_t(Number(v.at(0))), int32_t(Number(v.at(1))), int32_t(Number(v.at(2)))});
    }
    for (size_t n = Header(in, "queries"); n > 0; --n) {
        const auto v = Fields(in);
        f.queries.push_back({Number(v.at(0)), Number(v.at(1)), int32_t(Number(v.at(2))), Number(v.at(3))});
    }
    return f;
}

} // namespace

TEST(TINModelDelaunay, LocatesPointsAndInterpolatesHeights)
{
    const Fixture f = Load();
    ASSERT_EQ(f.points.size(), 200u);
    ASSERT_GT(f.triangles.size(), 300u);
    TINModel model;
    testing_support::Fill(model, f.points, f.triangles);
    ASSERT_EQ(model.GetFacetsCount(), int32_t(f.triangles.size()));

    int32_t inside = 0, previous = 0;
    for (const Query& q : f.queries) {
        SCOPED_TRACE(testing::Message() << q.x << " " << q.y);
        // Heights of the surface: the elevation of a point at z = 0 is minus
        // the surface's height there.
        const LocatorZ p(q.x, q.y, 0.0);
        for (int32_t start : {0, model.GetFacetsCount() - 1, previous}) {
            int32_t facet = start;
            EXPECT_EQ(model.GetFacetByLocation(&p, facet), q.triangle);
        }
        int32_t facet = previous;
        double elevation = 0;
        const bool found = model.GetElevationOfTIN(&p, facet, elevation);
        EXPECT_EQ(found, q.triangle >= 0);
        if (q.triangle < 0)
            continue;
        ++inside;
        previous = facet;
        EXPECT_NEAR(-elevation, q.height, 1e-9 * (1 + std::fabs(q.height)));
        // The plane through the facet's normal gives the same height.
        LocatorZ normal;
        ASSERT_TRUE(model.GetFacetNormal(facet, normal, false));
        const LocatorZ& corner = *model.GetJunctionLocation(model.GetJunctionFromFacet(facet, 0));
        const double planeZ =
            corner.z - (normal.x * (q.x - corner.x) + normal.y * (q.y - corner.y)) / normal.z;
        EXPECT_NEAR(planeZ, q.height, 1e-7 * (1 + std::fabs(q.height)));
    }
    EXPECT_EQ(inside, 200);
}
