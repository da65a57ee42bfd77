#include "examples/tour/tour.h"
#include "platform/File.h"
#include "topology/surfaces/TIN.h"
#include "topology/surfaces/TINModel.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

TOUR_STEP("40 tin", "a small TIN built, stored element by element, loaded into a TIN model and sampled")
{
    // A hill: four corners of a 100 m square at 10 m and a summit at 60 m,
    // joined into four facets around the summit.
    TIN hill;
    const LocatorZ corners[4] = {{0, 0, 10}, {100, 0, 10}, {100, 100, 10}, {0, 100, 10}};
    for (const LocatorZ& c : corners)
        hill.AddJunction(c, true);
    const int32_t summit = hill.AddJunction(50.0, 50.0, 60.0, true);
    std::vector<int32_t> rim, spoke;
    for (int32_t i = 0; i < 4; ++i) {
        rim.push_back(hill.AddEdge(i, (i + 1) % 4, true));
        spoke.push_back(hill.AddEdge(i, summit, true));
    }
    for (int32_t i = 0; i < 4; ++i)
        hill.AddFacet(rim[size_t(i)], spoke[size_t((i + 1) % 4)], spoke[size_t(i)], true);
    tour::say("TIN: %d junctions, %d edges, %d facets; heights %g to %g m", hill.GetJunctionsCount(),
              hill.GetEdgesCount(), hill.GetFacetsCount(), hill.getExtentZMin(), hill.getExtentZMax());
    tour::say("facet 0 has corners %d, %d, %d; across its side 1 lies facet %d", hill.GetFacet(0)->GetJunction(0),
              hill.GetFacet(0)->GetJunction(1), hill.GetFacet(0)->GetJunction(2), hill.GetOtherFacetIndex(0, 1));

    // The TIN stores nothing itself: its junctions (24 scrambled bytes) and
    // edges (17 plain bytes) go to the caller's file one by one.
    const int64_t key = QVSystem::MakeRandomKey();
    const std::string path = (std::filesystem::temp_directory_path() / "strakon-tour-tin.bin").string();
    uint32_t bytes = 0;
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        for (int32_t j = 0; j < hill.GetJunctionsCount(); ++j)
            bytes += hill.GetJunction(j)->Save(&file, key);
        for (int32_t e = 0; e < hill.GetEdgesCount(); ++e)
            bytes += hill.GetEdge(e)->Save(&file, key);
        file.Close();
    }
    tour::say("stored %d junctions and %d edges in %u bytes", hill.GetJunctionsCount(), hill.GetEdgesCount(), bytes);

    // Read back into a TIN model, which locates points by walking from
    // facet to facet; facets are rebuilt over the same edges.
    TINModel model;
    {
        CFile file(path.c_str(), CFile::modeRead);
        std::vector<LocatorZ> points;
        for (int32_t j = 0; j < hill.GetJunctionsCount(); ++j) {
            Junction junction;
            junction.Load(&file, key);
            points.push_back(junction.getLocation());
        }
        model.AddLocators(points.data(), int32_t(points.size()));
        for (int32_t j = 0; j < int32_t(points.size()); ++j)
            model.AddJunction(j);
        for (int32_t e = 0; e < hill.GetEdgesCount(); ++e) {
            Edge edge;
            edge.Load(&file, key);
            model.AddEdge(edge.getFirstJunctionIndex(), edge.getLastJunctionIndex(), false);
        }
    }
    std::filesystem::remove(path);
    for (int32_t f = 0; f < hill.GetFacetsCount(); ++f)
        model.AddFacet(hill.GetFacet(f)->GetEdge(0), hill.GetFacet(f)->GetEdge(1), hill.GetFacet(f)->GetEdge(2),
                       false);

    // The height of the surface at a point is minus the elevation above it
    // of the point at z = 0.
    const LocatorZ probe(60.0, 30.0, 0.0);
    int32_t facet = 0;
    double elevation = 0.0;
    if (!model.GetElevationOfTIN(&probe, facet, elevation))
        tour::fail("the probe is not in the TIN");
    const double height = -elevation;
    // Facet over (100,0), (50,50), (0,0) after the corner order: the plane
    // rises 1 m per metre towards the summit, z = 10 + y.
    if (std::fabs(height - 40.0) > 1e-9)
        tour::fail("the interpolated height is not the plane's");
    LocatorZ normal;
    model.GetFacetNormal(facet, normal, true);
    tour::say("(60, 30) lies in facet %d: height %g m, slope %g (squared tangent), normal (%g, %g, %g)", facet,
              height, model.GetFacetSlope(facet, true), normal.x, normal.y, normal.z);
    const LocatorZ away(150.0, 30.0, 0.0);
    facet = 0;
    tour::say("(150, 30) lies outside the TIN: facet %d", model.GetFacetByLocation(&away, facet));
}
