// The table of object kinds behind the factory and the height and attribute
// range accessors of BaseObject: one row per class, found by type code. A new
// class takes effect by adding its row to the table in ObjectKinds.cpp.
#pragma once

#include "objects/BaseObject.h"

#include <span>

namespace Quorvane::Telvix::Core::Strakon {

// Where a kind keeps one of its ranges (heights, attribute values); both
// null for a kind without one.
struct RangeAccess {
    bool (*get)(const BaseObject& object, double& low, double& high) = nullptr;
    void (*set)(BaseObject& object, double low, double high) = nullptr;
};

// One row of the table, written with designated initializers so that a row
// names only what its kind has:
//   {.code = QVSystem::PointZA, .create = &CreateObject<PointZA>, .z = ..., .a = ...},
struct ObjectKind {
    // The code of the row; with family set, every code that carries all of
    // its bits ((type & code) == code).
    QVSystem::ObjectsEnum code;
    bool family = false;
    BaseObject* (*create)(QVSystem::ObjectsEnum type) = nullptr;
    RangeAccess z = {}; // the height range
    RangeAccess a = {}; // the attribute range
};

// Whether the row answers for the code.
bool Matches(const ObjectKind& kind, QVSystem::ObjectsEnum type);

// Every row in lookup order: family rows first, then one row per code.
std::span<const ObjectKind> ObjectKinds();

// The first row that answers for the code, null when no class has landed
// for it.
const ObjectKind* FindObjectKind(QVSystem::ObjectsEnum type);

// Creators for the rows: the class's default constructor, or its
// constructor that takes the type code.
template <class T>
BaseObject* CreateObject(QVSystem::ObjectsEnum)
{
    return new T();
}

template <class T>
BaseObject* CreateObjectOfType(QVSystem::ObjectsEnum type)
{
    return new T(type);
}

} // namespace Quorvane::Telvix::Core::Strakon
