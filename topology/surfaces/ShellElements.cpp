/*
 * Creates a shell element from its numeric type code and destroys it through the root, whose
 * virtual destructor lets one delete serve all three classes.
 */
#include "topology/surfaces/ShellElements.h"

namespace Quorvane::Telvix::Core::Strakon {

BaseShellObject* BaseShellObject::NewEmptyShellObject(int type)
{
    switch (type) {
    case Junction3D::TypeCode: return new Junction3D();
    case Edge3D::TypeCode: return new Edge3D();
    case Facet3D::TypeCode: return new Facet3D();
    default: return nullptr;
    }
}

void BaseShellObject::ReleaseShellObject(BaseShellObject* object) { delete object; }

} // namespace Quorvane::Telvix::Core::Strakon
