// The elements of a triangulated irregular network: junctions (vertices with
// heights), edges (two junctions and a facet on each side) and facets (three
// corners, three sides and a free parameter), with their root BaseTINObject
// and its factory, and the boundary record TINBound. Elements refer to one
// another by 32-bit index, -1 for none. Junctions store 24 scrambled bytes,
// edges 17 plain bytes, facets nothing.
#pragma once

#include "topology/surfaces/SurfaceElements.h"

namespace Quorvane::Telvix::Core::Strakon {

class ReprojectionPoints;

class BaseTINObject : public surface_elements::ElementRoot<BaseTINObject> {
public:
    // A new element of the code (0x1000001 Junction, 0x1000002 Edge,
    // 0x1000003 Facet), null for any other; pair it with ReleaseTINObject.
    static BaseTINObject* NewEmptyTINObject(int type);
    // Destroys an element whatever its class; null does nothing.
    static void ReleaseTINObject(BaseTINObject* object);

protected:
    using ElementRoot::ElementRoot;
};

class Junction : public surface_elements::JunctionOf<BaseTINObject, Junction, 0x1000001> {
public:
    // Replaces the entry at a position: false outside [0, count).
    bool SetEdge(int32_t index, int32_t edge);
    // Converts the location through the converter and answers its status;
    // any status but success leaves the location as it was.
    int Reproject(ReprojectionPoints* reprojectionForward);
};

class Edge : public surface_elements::EdgeOf<BaseTINObject, Edge, 0x1000002, Junction> {};

class Facet : public surface_elements::FacetOf<BaseTINObject, Facet, 0x1000003> {
public:
    // Corners, sides and the parameter -1.
    void Clear() override;
    // Corners, sides and the parameter.
    void CopyObject(const BaseTINObject* object) override;

    int32_t getParameter() const { return parameter; }
    void putParameter(int32_t value) { parameter = value; }

private:
    int32_t parameter = -1;
};

// A boundary edge of a TIN, kept by the caller: the edge and its two
// junctions, and a flag of the caller's.
struct TINBound {
    int32_t firstJunction = -1;
    int32_t lastJunction = -1;
    int32_t edge = -1;
    int32_t flag = 0;

    TINBound() = default;
    TINBound(int32_t newEdge, const std::vector<Edge*>* edges) { SetEdge(newEdge, edges); }
    // edge = newEdge, the junctions of that edge of the vector (-1 when the
    // vector does not hold it), flag 0.
    void SetEdge(int32_t newEdge, const std::vector<Edge*>* edges);
};

} // namespace Quorvane::Telvix::Core::Strakon
