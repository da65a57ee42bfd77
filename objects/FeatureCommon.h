// Small pieces every feature class shares: cloning through CopyObject.
#pragma once

#include "objects/BaseObject.h"

namespace Quorvane::Telvix::Core::Strakon {

// A new object of class T carrying everything of source (CopyObject 255).
template <class T>
BaseObject* CloneOf(const T& source)
{
    auto* clone = new T();
    clone->CopyObject(&source, 255);
    return clone;
}

} // namespace Quorvane::Telvix::Core::Strakon
