#include "objects/ObjectKinds.h"

#include "objects/Unmapped.h"

#include <iterator>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// One row per class that has landed. Family rows (the grid family, matched
// by its bit 0x40000) go first. A code without a row answers null from the
// factory and false from the range accessors.
const ObjectKind kObjectKinds[] = {
    {QVSystem::Unmapped, false, &CreateObject<Unmapped>, nullptr, nullptr, nullptr, nullptr},
};

} // namespace

const ObjectKind* FindObjectKind(QVSystem::ObjectsEnum type)
{
    for (const ObjectKind& kind : kObjectKinds) {
        bool match = kind.family ? (int32_t(type) & int32_t(kind.code)) == int32_t(kind.code) : type == kind.code;
        if (match)
            return &kind;
    }
    return nullptr;
}

} // namespace Quorvane::Telvix::Core::Strakon
