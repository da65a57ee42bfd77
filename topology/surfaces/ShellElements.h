// The elements of a shell: Junction3D, Edge3D and Facet3D with their root
// BaseShellObject and its factory. They behave as the TIN's elements
// (TINElements.h) and store the same records, except that junctions have no
// SetEdge and no Reproject and facets no parameter.
#pragma once

#include "topology/surfaces/SurfaceElements.h"

namespace Quorvane::Telvix::Core::Strakon {

class BaseShellObject : public surface_elements::ElementRoot<BaseShellObject> {
public:
    // A new element of the code (0x2000011 Junction3D, 0x2000012 Edge3D,
    // 0x2000013 Facet3D), null for any other; pair it with ReleaseShellObject.
    static BaseShellObject* NewEmptyShellObject(int type);
    // Destroys an element whatever its class; null does nothing.
    static void ReleaseShellObject(BaseShellObject* object);

protected:
    using ElementRoot::ElementRoot;
};

class Junction3D : public surface_elements::JunctionOf<BaseShellObject, Junction3D, 0x2000011> {};

class Edge3D : public surface_elements::EdgeOf<BaseShellObject, Edge3D, 0x2000012, Junction3D> {};

class Facet3D : public surface_elements::FacetOf<BaseShellObject, Facet3D, 0x2000013> {};

} // namespace Quorvane::Telvix::Core::Strakon
