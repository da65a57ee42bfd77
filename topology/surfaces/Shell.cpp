#include "topology/surfaces/Shell.h"

#include "objects/FeatureCommon.h"

#include <algorithm>

namespace Quorvane::Telvix::Core::Strakon {

Shell::Shell() : TriangulatedSurface(QVSystem::Shell) {}

Shell::~Shell() = default;

BaseObject* Shell::GetGeoClone() const { return CloneOf(*this); }

void Shell::CopySpatialData(const BaseObject* object)
{
    const Shell* source = SpatialSource(object);
    if (!source)
        return;
    CloneElementsOf(*source);
    extent = source->extent;
}

bool Shell::AcceptsNewFacet(const int32_t edgeIndices[3]) const
{
    for (int32_t i = 0; i < 3; ++i) {
        const Edge3D& edge = *edges[size_t(edgeIndices[i])];
        // An edge given twice is claimed twice: with a facet already on it,
        // the second claim would push that facet off the edge.
        const auto claims = std::count(edgeIndices, edgeIndices + 3, edgeIndices[i]);
        if (edge.getRightFacetIndex() >= 0 || (edge.getLeftFacetIndex() >= 0 ? 1 : 0) + claims > 2)
            return false;
    }
    return true;
}

void Shell::FillFacet(Facet3D& facet, const int32_t edgeIndices[3]) const
{
    for (int32_t i = 0; i < 3; ++i) {
        const Edge3D& edge = *edges[size_t(edgeIndices[i])];
        facet.AddEdge(edgeIndices[i], edge.getFirstJunctionIndex(), edge.getLastJunctionIndex());
    }
}

} // namespace Quorvane::Telvix::Core::Strakon
