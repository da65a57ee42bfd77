/*
 * Makes and destroys network elements by type code and supplies the element operations that go
 * beyond the shared templates. A facet adds its parameter to what the base clears and copies, and
 * a boundary record looks up its junctions in an edge vector.
 */
#include "topology/surfaces/TINElements.h"

#include "projections/ReprojectionPoints.h"

namespace Quorvane::Telvix::Core::Strakon {

BaseTINObject* BaseTINObject::NewEmptyTINObject(int type)
{
    switch (type) {
    case Junction::TypeCode: return new Junction();
    case Edge::TypeCode: return new Edge();
    case Facet::TypeCode: return new Facet();
    default: return nullptr;
    }
}

void BaseTINObject::ReleaseTINObject(BaseTINObject* object) { delete object; }

bool Junction::SetEdge(int32_t index, int32_t edge)
{
    if (index < 0 || index >= GetEdgesCount())
        return false;
    edges[size_t(index)] = edge;
    return true;
}

int Junction::Reproject(ReprojectionPoints* reprojectionForward)
{
    return ConvertAllOrNothing(reprojectionForward, &location, 1);
}

void Facet::Clear()
{
    FacetOf::Clear();
    parameter = -1;
}

void Facet::CopyObject(const BaseTINObject* object)
{
    FacetOf::CopyObject(object);
    // The parameter exists only in a facet, so an object with another code, or one the cast
    // rejects, leaves it as it was.
    if (object && object != this && object->getType() == getType())
        if (const auto* source = dynamic_cast<const Facet*>(object))
            parameter = source->parameter;
}

void TINBound::SetEdge(int32_t newEdge, const std::vector<Edge*>* edges)
{
    edge = newEdge;
    // The edge index is kept even when the lookup fails: index 5 with three edges stores edge 5
    // and junctions -1, as does a null entry.
    const Edge* from = edges && newEdge >= 0 && size_t(newEdge) < edges->size() ? (*edges)[size_t(newEdge)] : nullptr;
    firstJunction = from ? from->getFirstJunctionIndex() : -1;
    lastJunction = from ? from->getLastJunctionIndex() : -1;
    flag = 0;
}

} // namespace Quorvane::Telvix::Core::Strakon
