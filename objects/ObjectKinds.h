// The table of object kinds behind the factory and the height and attribute
// range accessors of BaseObject: one row per class, found by type code. A new
// class takes effect by adding its row to the table in ObjectKinds.cpp.
#pragma once

#include "objects/BaseObject.h"

namespace Quorvane::Telvix::Core::Strakon {

struct ObjectKind {
    // The code of the row; with family set, every code that carries all of
    // its bits ((type & code) == code).
    QVSystem::ObjectsEnum code;
    bool family;
    BaseObject* (*create)(QVSystem::ObjectsEnum type);
    // Where the kind keeps its height range and its attribute range; null
    // for a kind without one.
    bool (*getZ)(const BaseObject& object, double& minZ, double& maxZ);
    void (*setZ)(BaseObject& object, double minZ, double maxZ);
    bool (*getA)(const BaseObject& object, double& minA, double& maxA);
    void (*setA)(BaseObject& object, double minA, double maxA);
};

// The row of a code, null when no class has landed for it.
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
