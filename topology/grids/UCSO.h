// UCSO: a 3-D object built from fences (Fence.h), flat panels standing
// anywhere in space, each carrying an image of the UCSO's image type. It
// owns its fences; its extent holds them (set as fences are added, or by
// RecalcExtent). It stores no record of its own: callers store each fence's
// geometry and image records.
#pragma once

#include "objects/ObjectBases.h"
#include "topology/grids/Fence.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

class UCSO : public Object3D {
public:
    // One of the four UCSO codes (others make fences without images).
    explicit UCSO(QVSystem::ObjectsEnum type);
    // Copies own clones of the fences.
    UCSO(const UCSO& other);
    UCSO& operator=(const UCSO& other);

    // The index of the style for the images in the owning collection's
    // style list; -1 for none.
    int32_t getImageStyleIndex() const { return imageStyleIndex; }
    void putImageStyleIndex(int32_t index) { imageStyleIndex = index; }

    // Takes the fence and answers its index; the first fence gives the UCSO
    // its extent, later ones grow it. Null is refused (-1).
    int32_t AddFence(Fence* fence);
    // New slots receive new fences of the UCSO's code, removed slots are
    // released; a negative size changes nothing.
    void FenceResize(int32_t size);
    void FenceReserve(int32_t size);
    int32_t GetFencesCount() const { return int32_t(fences.size()); }
    // Null outside 0 .. count - 1.
    Fence* GetFence(int32_t index);
    const Fence* GetFence(int32_t index) const;
    std::vector<std::unique_ptr<Fence>>& GetFences() { return fences; }
    const std::vector<std::unique_ptr<Fence>>& GetFences() const { return fences; }

    // Slots.
    ~UCSO() override;
    // Releases every fence.
    void ClearSpatial() override;
    BaseObject* GetGeoClone() const override;
    // From another UCSO of the same code: its extent, image style and
    // clones of its fences in place of this one's.
    void CopySpatialData(const BaseObject* object) override;
    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
    // The extents of the fences (the point (0, 0, 0) without fences).
    void RecalcExtent() override;
    double GetArea() const override { return 0.0; }
    double GetPerimeter() const override { return 0.0; }
    LocatorZ GetCenterOfMass() const override { return LocatorZ(0.0, 0.0, 0.0); }
    // The plane distance to the nearest edge of a fence outline placed in
    // space (each outline closed); the largest finite double without one.
    double Distance(const Locator* locator) const override;
    double DistanceToVertex(const Locator*, Locator*) const override { return -1.0; }
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2, Locator* minVert) const override;
    // Whether a fence holds the point (seen along the normal), within
    // distance; the point must lie in the UCSO's extent seen the same way.
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    // Whether an edge of a fence outline (x and y) meets the box.
    bool Intersect(const Box2D* box) const override;
    double GetPerimeter2D() const override { return 0.0; }

    bool Containing(const LocatorZ* locator, QVSystem::Normal normal) const { return Containing(locator, 0.0, normal); }
    // The same, with the index of the first fence that holds the point in
    // fence (-1 when none does).
    bool Containing(const LocatorZ* locator, double distance, int32_t& fence, QVSystem::Normal normal) const;

private:
    // f(a, b) for every edge of every outline placed in space, each closed
    // by the edge back to its first point; outlines without points have none.
    template <class F>
    void ForEachEdge(F f) const;
    void CopyFences(const UCSO& other);

    int32_t imageStyleIndex = -1;
    std::vector<std::unique_ptr<Fence>> fences;
};

} // namespace Quorvane::Telvix::Core::Strakon
