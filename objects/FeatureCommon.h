// Small pieces every feature class shares: cloning through CopyObject and
// the answer of Reproject of the kinds that do not convert yet.
#pragma once

#include "objects/BaseObject.h"
#include "projections/ConversionStatus.h"

namespace Quorvane::Telvix::Core::Strakon {

// The answer of Reproject of a kind whose conversion is not built yet (the
// features convert through the engine, ConvertAllOrNothing): failure (1),
// nothing converted; an object without vertices answers 2 as always.
constexpr int kReprojectUnavailable = ConversionFailure;

// A new object of class T carrying everything of source (CopyObject 255).
template <class T>
BaseObject* CloneOf(const T& source)
{
    auto* clone = new T();
    clone->CopyObject(&source, 255);
    return clone;
}

} // namespace Quorvane::Telvix::Core::Strakon
