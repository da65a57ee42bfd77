// What the topological containers do with each of their element vectors:
// they own their elements by pointer, a null entry being what a resize
// leaves for the caller to fill, and copy, clear, resize and restyle every
// vector the same way.
#pragma once

#include "objects/BaseObject.h"

#include <cstdint>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon::element_vectors {

// A part of an object that BaseObject copies from another (CopyBaseData,
// CopySemanticData).
using Part = void (BaseObject::*)(const BaseObject*);

template <class E>
void DeleteAll(std::vector<E*>& elements)
{
    for (E* element : elements)
        delete element;
    elements.clear();
}

// Copies of their own of every element (null stays null).
template <class E>
void CopyAll(std::vector<E*>& to, const std::vector<E*>& from)
{
    to.reserve(to.size() + from.size());
    for (const E* element : from)
        to.push_back(element ? new E(*element) : nullptr);
}

// A new element for each source element, with the source's spatial data.
template <class E>
void CopySpatial(std::vector<E*>& to, const std::vector<E*>& from)
{
    to.reserve(to.size() + from.size());
    for (const E* element : from) {
        E* copy = nullptr;
        if (element) {
            copy = new E();
            copy->CopySpatialData(element);
        }
        to.push_back(copy);
    }
}

// Element i copies a part of source element i (vectors of one size).
template <class E>
void CopyPart(std::vector<E*>& to, const std::vector<E*>& from, Part part)
{
    for (size_t i = 0; i < to.size() && i < from.size(); ++i)
        if (to[i])
            (to[i]->*part)(from[i]);
}

// Every element's ResetStyles; true when any answered true.
template <class E>
bool ResetStyles(std::vector<E*>& elements, int32_t* refStyles, int countStyles)
{
    bool any = false;
    for (E* element : elements)
        if (element)
            any |= element->ResetStyles(refStyles, countStyles);
    return any;
}

// New entries are null; entries cut off are deleted.
template <class E>
void Resize(std::vector<E*>& elements, int32_t size)
{
    const size_t count = size > 0 ? size_t(size) : 0;
    for (size_t i = count; i < elements.size(); ++i)
        delete elements[i];
    elements.resize(count, nullptr);
}

} // namespace Quorvane::Telvix::Core::Strakon::element_vectors
