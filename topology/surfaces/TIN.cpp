/*
 * Keeps a network's box, height range and boundary records beside the elements held by the base,
 * and gives a new facet its corners. The plane box and the height range are separate fields: the
 * Start, Grow and Reset hooks change both together and FullExtent joins them, while Reproject
 * rebuilds the box alone. Boundary records refer to edges and junctions by index, so they mean
 * something only next to the elements they were made for.
 */
#include "topology/surfaces/TIN.h"

#include "objects/FeatureCommon.h"
#include "projections/ReprojectionPoints.h"

namespace Quorvane::Telvix::Core::Strakon {

TIN::TIN() : TriangulatedSurface(QVSystem::TIN) {}

TIN::~TIN() = default;

BaseObject* TIN::GetGeoClone() const { return CloneOf(*this); }

void TIN::CopySpatialData(const BaseObject* object)
{
    const TIN* source = SpatialSource(object);
    if (!source)
        return;
    CloneElementsOf(*source);
    extent = source->extent;
    extentZMin = source->extentZMin;
    extentZMax = source->extentZMax;
    // The records hold indices, which fit the copy because its elements are cloned in the source's
    // order.
    bounds = source->bounds;
}

void TIN::ClearSpatial()
{
    TriangulatedSurface::ClearSpatial();
    // The base knows nothing of the bounds; left in place, they would name edges that are gone.
    bounds.clear();
}

int TIN::Reproject(ReprojectionPoints* reprojectionForward)
{
    if (junctions.empty())
        return ConversionNoVertices;
    // Every junction or none: a junction that does not convert leaves the
    // TIN as it was.
    const int status = ConvertAllOrNothing<LocatorZ>(reprojectionForward, junctions.size(), [this](auto&& fn) {
        for (Junction* junction : junctions)
            if (junction && !fn(junction->getLocation()))
                return;
    });
    if (status != ConversionSuccess)
        return status;
    JunctionsMoved();
    // The box starts afresh from the first junction present, since growing the old one would keep
    // the old coordinates in it. Junctions at (3, 1) and (0, 5) give x 0 to 3 and y 1 to 5.
    bool first = true;
    for (const Junction* junction : junctions) {
        if (!junction)
            continue;
        const LocatorZ& at = junction->getLocation();
        first ? extent.Init(at) : extent.Expand(at.x, at.y);
        first = false;
    }
    return ConversionSuccess;
}

void TIN::InitZExtent(double z) { extentZMin = extentZMax = z; }

void TIN::ExpandZExtent(double z)
{
    // A fresh TIN has the range 0 to 0, so expanding to 50 gives 0 to 50; call InitZExtent first
    // when 0 must not count.
    if (z < extentZMin)
        extentZMin = z;
    else if (z > extentZMax)
        extentZMax = z;
}

// The pointer leads into the vector and goes stale once an add, resize or reserve reallocates it.
TINBound* TIN::GetBound(int index)
{
    return index >= 0 && size_t(index) < bounds.size() ? &bounds[size_t(index)] : nullptr;
}

void TIN::BoundResize(int32_t size)
{
    if (size >= 0)
        bounds.resize(size_t(size));
}

void TIN::BoundReserve(int32_t size)
{
    if (size > 0)
        bounds.reserve(size_t(size));
}

int32_t TIN::AddBound(const TINBound& bound)
{
    bounds.push_back(bound);
    return GetBoundsCount() - 1;
}

int32_t TIN::AddEdgeWithoutLink(int32_t firstJunction, int32_t lastJunction)
{
    auto* edge = new Edge();
    edge->putFirstJunctionIndex(firstJunction);
    edge->putLastJunctionIndex(lastJunction);
    return AppendEdge(edge);
}

int32_t TIN::AddFacetWithoutLink(int32_t junction1, int32_t junction2, int32_t junction3, int32_t edge1,
                                 int32_t edge2, int32_t edge3)
{
    auto* facet = new Facet();
    const int32_t corners[3] = {junction1, junction2, junction3};
    const int32_t sides[3] = {edge1, edge2, edge3};
    for (int32_t i = 0; i < 3; ++i) {
        facet->SetJunction(i, corners[i]);
        facet->SetEdge(i, sides[i]);
    }
    return AppendFacet(facet);
}

// ---- What the shared operations ask of the TIN

void TIN::StartExtent(const LocatorZ& location)
{
    extent.Init(location);
    InitZExtent(location.z);
}

void TIN::GrowExtent(const LocatorZ& location)
{
    extent.Expand(location.x, location.y);
    ExpandZExtent(location.z);
}

void TIN::ResetExtent()
{
    extent.Init(Locator(0.0, 0.0));
    InitZExtent(0.0);
}

QXBox TIN::FullExtent() const
{
    return QXBox(extent.left, extent.bottom, extent.right, extent.top, extentZMin, extentZMax);
}

void TIN::FillFacet(Facet& facet, const int32_t edgeIndices[3]) const
{
    for (int32_t i = 0; i < 3; ++i)
        facet.SetEdge(i, edgeIndices[i]);
    // The first two indices must name existing edges, as they are dereferenced untested. The third
    // is only stored. Edges (4, 7) and (7, 9) give corners (9, 4, 7).
    const Edge& first = *edges[size_t(edgeIndices[0])];
    const Edge& second = *edges[size_t(edgeIndices[1])];
    int32_t corners[3];
    surface_elements::CornersFromSides(first.getFirstJunctionIndex(), first.getLastJunctionIndex(),
                                       second.getFirstJunctionIndex(), second.getLastJunctionIndex(), corners);
    for (int32_t i = 0; i < 3; ++i)
        facet.SetJunction(i, corners[i]);
}

} // namespace Quorvane::Telvix::Core::Strakon
