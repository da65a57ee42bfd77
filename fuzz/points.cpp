// Point and unmapped records through the object factory. The first byte
// picks the type code (low three bits) and whether a key scrambles the
// record (bit 3); the rest is the record. Only PointZ stores anything: its
// 24-byte location, through a file; what it loads saves to the bytes it was
// read from. Every kind then stands up to its measures, a clone and a copy.
#include "objects/BaseObject.h"
#include "objects/Point.h"
#include "platform/File.h"
#include "tests/RecordBytes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

constexpr QVSystem::ObjectsEnum kKinds[] = {
    QVSystem::Point,        QVSystem::PointZ,   QVSystem::PointZAlias, QVSystem::PointZA,
    QVSystem::PointZStruct, QVSystem::PointLAS, QVSystem::PointZAttr,  QVSystem::Unmapped,
};

struct Released {
    void operator()(BaseObject* object) const { BaseObject::ReleaseObject(object); }
};
using Object = std::unique_ptr<BaseObject, Released>;

std::vector<uint8_t> Saved(BaseObject& object, int64_t key)
{
    CMemFile file;
    Check(object.Save(&file, key, false) == file.GetLength());
    return testing_support::FileBytes(file);
}

void Exercise(BaseObject& object)
{
    const Locator q(0.5, -0.25);
    const LocatorZ qz(0.5, -0.25, 1.0);
    const Box2D box(-1, -1, 1, 1);
    Locator a, b, c;
    object.RecalcExtent();
    Check(object.GetArea() == 0.0 && object.GetPerimeter() == 0.0);
    (void)object.GetCenterOfMass();
    const double distance = object.Distance(&q);
    Check(std::isnan(distance) || distance >= 0.0 || distance == -1.0);
    LocatorZ nearest;  // room for the largest locator record of a point
    (void)object.DistanceToVertex(&q, &nearest);
    (void)object.DistanceToSegment(&q, &a, &b, &c);
    (void)object.Containing(&qz, 0.5, QVSystem::NormalXY);
    (void)object.Intersect(&box);
    // The height and attribute ranges: a kind that keeps one answers it and
    // takes a new one.
    double low = 0, high = 0;
    const bool hasZ = object.GetObjectExtentZ(low, high);
    Check(object.SetObjectExtentZ(low - 1.0, high + 1.0) == hasZ);
    const bool hasA = object.GetObjectExtentA(low, high);
    Check(object.SetObjectExtentA(low, high) == hasA);
    Check(!hasA || hasZ);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QVSystem::ObjectsEnum kind = kKinds[data[0] & 0x07];
    const int64_t key = (data[0] & 0x08) ? int64_t(0x1E2D3C4B5A697887) : 0;
    std::vector<uint8_t> bytes(data + 1, data + size);

    Object fromFile(BaseObject::NewEmptyObject(kind));
    Object fromMemory(BaseObject::NewEmptyObject(kind));
    Check(fromFile && fromMemory);
    // Damage is refused, never thrown: an exception here ends the run.
    {
        std::vector<uint8_t> copy = bytes;
        CMemFile file(copy.data(), UINT(copy.size()));
        fromFile->Load(&file, key, (data[0] & 0x10) != 0);
    }
    std::vector<uint8_t> buffer = bytes;
    buffer.resize(std::max<size_t>(buffer.size(), 64));
    fromMemory->Load(buffer.data(), key, false);
    Check(fromMemory->Save(buffer.data(), key, false) == 0);  // no kind here stores to memory

    const std::vector<uint8_t> saved = Saved(*fromFile, key);
    if (kind == QVSystem::PointZ || kind == QVSystem::PointZAlias) {
        // A whole location saves to the bytes it came from; a record cut
        // short leaves the new point at (0, 0, 0), whose bytes stay zeros.
        Check(saved.size() == sizeof(LocatorZ));
        if (bytes.size() >= sizeof(LocatorZ))
            Check(std::memcmp(saved.data(), bytes.data(), saved.size()) == 0);
        else
            Check(saved == std::vector<uint8_t>(sizeof(LocatorZ), 0));
    } else {
        Check(saved.empty());
    }

    Exercise(*fromFile);
    Object clone(fromFile->GetGeoClone());
    Check(clone && clone->getType() == fromFile->getType());
    Check(Saved(*clone, key) == saved);
    fromMemory->CopySpatialData(fromFile.get());
    Check(Saved(*fromMemory, key) == saved);
    fromFile->ClearSpatial();
    Exercise(*fromFile);
    return 0;
}
