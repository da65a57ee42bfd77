// Readers of multipoint, line, polyline and region records. The first byte
// picks the class (low nibble) and the flags (bit 4: a key, bit 5: the
// compact form); the rest is the record. It is loaded through the file form
// and, when the buffer holds what its counts claim, through the memory form;
// neither throws for damage, both must agree, what loads must keep part counts that add up to its
// vertices, save to the same bytes it was read from (full form) and stand
// up to every measure and the convex hull.
#include "objects/MultiPoint.h"
#include "objects/PolyLine.h"
#include "objects/Region.h"
#include "platform/File.h"
#include "topology/ConvexHullMaker.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr QVSystem::ObjectsEnum kKinds[] = {
    QVSystem::Multipoint, QVSystem::MultipointZ, QVSystem::MultipointZA, QVSystem::Line,     QVSystem::LineZ,
    QVSystem::PolyLine,   QVSystem::PolyLineZ,   QVSystem::PolylineZA,   QVSystem::Region,   QVSystem::RegionZL,
};

int32_t ReadInt(const std::vector<uint8_t>& bytes, size_t at)
{
    int32_t v = 0;
    if (bytes.size() >= at + 4)
        std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// The bytes the counts of a record claim, or -1 when a count is negative or
// too large for the record (the reader refuses those before reading on).
int64_t ClaimedBytes(const std::vector<uint8_t>& bytes, bool parted, int64_t vertexSize)
{
    const int64_t first = ReadInt(bytes, 0);
    if (!parted)
        return first < 0 || first * vertexSize > INT32_MAX ? -1 : 4 + first * vertexSize;
    const int64_t n = ReadInt(bytes, 4);
    if (first < 0 || n < 0 || 4 * first > INT32_MAX || n * vertexSize > INT32_MAX)
        return -1;
    return 8 + 4 * first + n * vertexSize;
}

std::vector<uint8_t> Saved(BaseObject& object, int64_t key, bool optimization)
{
    CMemFile file;
    object.Save(&file, key, optimization);
    std::vector<uint8_t> out(size_t(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), UINT(out.size()));
    return out;
}

void Exercise(ObjectMultiPoint& o)
{
    if (auto* parts = dynamic_cast<ObjectParts*>(&o)) {
        int64_t sum = 0;
        for (int32_t p = 0; p < parts->GetCountParts(); ++p) {
            Check(parts->GetCountInPart(p) >= 0);
            sum += parts->GetCountInPart(p);
        }
        Check(sum == o.GetCount());
    }
    o.RecalcExtent();
    const Locator q(0.5, -0.25);
    const LocatorZ qz(0.5, -0.25, 1.0);
    const Box2D box(-1, -1, 1, 1);
    Locator a, b, c;
    LocatorZ nearest;
    double real = 0;
    (void)o.GetArea();
    (void)o.GetPerimeter();
    (void)o.GetCenterOfMass();
    (void)o.Distance(&q);
    (void)o.DistanceToVertex(&q, &nearest);
    (void)o.DistanceToSegment(&q, &a, &b, &c);
    (void)o.Containing(&qz, 0.5, QVSystem::NormalXY);
    (void)o.Intersect(&box);
    (void)o.ObjectMultiPoint::Nearest(&q, 0.0, real);
    if (auto* region = dynamic_cast<Region*>(&o)) {
        double x1, y1, x2, y2, cx, cy, xx, xy, yy;
        int32_t part, index;
        (void)region->Containing(q.x, q.y);
        region->Nearest(&q, 0.0, real, part, index);
        if (region->GetCount() < 2000) {
            (void)region->Parameters(cx, cy, xx, xy, yy);
            (void)region->Axis(x1, y1, x2, y2);
        }
    }
    if (auto* line = dynamic_cast<ObjectPolyLine*>(&o))
        line->Screening(0.5);
    ConvexHullMaker maker;
    std::unique_ptr<Line> hull(maker.CreateConvexBound(&o));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QVSystem::ObjectsEnum kind = kKinds[(data[0] & 0x0F) % std::size(kKinds)];
    const int64_t key = (data[0] & 0x10) ? int64_t(0x3C5A96E1F00F7B24) : 0;
    const bool optimization = (data[0] & 0x20) != 0;
    std::vector<uint8_t> bytes(data + 1, data + size);

    std::unique_ptr<ObjectMultiPoint> fromFile(dynamic_cast<ObjectMultiPoint*>(BaseObject::NewEmptyObject(kind)));
    std::unique_ptr<ObjectMultiPoint> fromMemory(dynamic_cast<ObjectMultiPoint*>(BaseObject::NewEmptyObject(kind)));
    Check(fromFile && fromMemory);
    const Box2D corner(-10.0, -20.0, 10.0, 20.0);
    fromFile->putExtent(corner);
    fromMemory->putExtent(corner);

    // Damage is refused, never thrown: an exception here ends the run.
    {
        std::vector<uint8_t> copy = bytes;
        CMemFile file(copy.data(), UINT(copy.size()));
        fromFile->Load(&file, key, optimization);
    }

    // The memory form has no length: give it only what its counts claim.
    const bool parted = dynamic_cast<ObjectParts*>(fromFile.get()) != nullptr;
    const bool compact = optimization && !parted;
    const int64_t vertexSize = kind == QVSystem::Multipoint || kind == QVSystem::Line
                                   ? (compact ? 8 : 16)
                                   : (compact ? (kind == QVSystem::MultipointZA ? 16 : 12)
                                              : (kind == QVSystem::PolyLine || kind == QVSystem::Region ? 16 : 24));
    const int64_t claimed = ClaimedBytes(bytes, parted, vertexSize);
    if (claimed < 0 || claimed <= int64_t(bytes.size())) {
        std::vector<uint8_t> copy = bytes;
        copy.resize(std::max<size_t>(copy.size(), 8));
        fromMemory->Load(copy.data(), key, optimization);
        Check(fromMemory->GetCount() == fromFile->GetCount());
        if (!compact)
            Check(Saved(*fromMemory, key, optimization) == Saved(*fromFile, key, optimization));
    }

    // RegionZL drops the stored heights; the compact form keeps single precision.
    if (fromFile->GetCount() > 0 && !compact && kind != QVSystem::RegionZL) {
        const std::vector<uint8_t> again = Saved(*fromFile, key, optimization);
        Check(again.size() <= bytes.size() && std::memcmp(again.data(), bytes.data(), again.size()) == 0);
    }
    Exercise(*fromFile);
    return 0;
}
