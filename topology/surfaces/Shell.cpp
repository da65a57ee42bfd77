#include "topology/surfaces/Shell.h"

#include "objects/FeatureCommon.h"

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
    for (int32_t i = 0; i < 3; ++i)
        if (edges[size_t(edgeIndices[i])]->getRightFacetIndex() >= 0)
            return false;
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
