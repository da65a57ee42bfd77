/*
 * Builds, copies and queries an object made of fences that it owns through unique_ptr. The copy
 * constructor, assignment and CopySpatialData all end in CopyFences, so the two objects share no
 * fence. Distance and Intersect walk the outlines through ForEachEdge and work in x and y, while
 * Containing first tests the point against extent and then asks the fences in turn. That first
 * test needs a current extent: after FenceResize, or a change made through a GetFence pointer,
 * RecalcExtent has to run before it.
 */
#include "topology/grids/UCSO.h"

#include "foundation/QVMath.h"

#include <cfloat>

namespace Quorvane::Telvix::Core::Strakon {

UCSO::UCSO(QVSystem::ObjectsEnum type) : Object3D(type) {}

UCSO::UCSO(const UCSO& other) : Object3D(other), imageStyleIndex(other.imageStyleIndex) { CopyFences(other); }

UCSO& UCSO::operator=(const UCSO& other)
{
    if (this != &other) {
        Object3D::operator=(other);
        imageStyleIndex = other.imageStyleIndex;
        CopyFences(other);
    }
    return *this;
}

UCSO::~UCSO() { UCSO::ClearSpatial(); }

void UCSO::CopyFences(const UCSO& other)
{
    // The clones are gathered aside and swapped in last, so an exception while cloning leaves the
    // held fences as they were. The replaced ones are released when copies goes out of scope.
    std::vector<std::unique_ptr<Fence>> copies;
    copies.reserve(other.fences.size());
    for (const auto& fence : other.fences)
        copies.emplace_back(fence->GetGeoClone());
    fences.swap(copies);
}

int32_t UCSO::AddFence(Fence* fence)
{
    if (!fence)
        return -1;
    fences.emplace_back(fence);
    // The first fence replaces extent instead of growing it, which also drops the old extent that
    // ClearSpatial leaves behind.
    if (fences.size() == 1)
        extent = fence->getExtent();
    else
        extent.Expand(fence->getExtent());
    return int32_t(fences.size()) - 1;
}

void UCSO::FenceResize(int32_t size)
{
    if (size < 0)
        return;
    // Shrinking releases fences from the end, so pointers to them from GetFence dangle. The
    // remaining fences keep their addresses, because the vector holds pointers.
    if (size_t(size) < fences.size()) {
        fences.resize(size_t(size));
        return;
    }
    fences.reserve(size_t(size));
    while (fences.size() < size_t(size))
        fences.push_back(std::make_unique<Fence>(int32_t(type_)));
}

void UCSO::FenceReserve(int32_t size)
{
    if (size >= 0)
        fences.reserve(size_t(size));
}

Fence* UCSO::GetFence(int32_t index)
{
    return index >= 0 && size_t(index) < fences.size() ? fences[size_t(index)].get() : nullptr;
}

const Fence* UCSO::GetFence(int32_t index) const
{
    return index >= 0 && size_t(index) < fences.size() ? fences[size_t(index)].get() : nullptr;
}

void UCSO::ClearSpatial() { fences.clear(); }

BaseObject* UCSO::GetGeoClone() const
{
    auto* clone = new UCSO(type_);
    clone->CopyObject(this, 255);
    return clone;
}

void UCSO::CopySpatialData(const BaseObject* object)
{
    // Copying from itself has to stop here: fences.clear() below would empty the source before it
    // is cloned.
    if (!object || object == this || object->getType() != type_)
        return;
    const auto* source = dynamic_cast<const UCSO*>(object);
    if (!source)
        return;
    fences.clear();
    extent = source->extent;
    imageStyleIndex = source->imageStyleIndex;
    CopyFences(*source);
}

void UCSO::Load(const void*, int64_t, bool) {}
void UCSO::Load(CFile*, int64_t, bool) {}
uint32_t UCSO::Save(void*, int64_t, bool) { return 0; }
uint32_t UCSO::Save(CFile*, int64_t, bool) { return 0; }

void UCSO::RecalcExtent()
{
    extent.Init(0.0, 0.0, 0.0);
    for (size_t i = 0; i < fences.size(); ++i) {
        // Growing from the initial point would pull the origin in: a lone fence spanning x 100 to
        // 110 must give 100 to 110, not 0 to 110.
        if (i == 0)
            extent = fences[i]->getExtent();
        else
            extent.Expand(fences[i]->getExtent());
    }
}

template <class F>
void UCSO::ForEachEdge(F f) const
{
    for (const auto& fence : fences) {
        const LocatorZArray outline = fence->getLocators3D();
        const int32_t n = outline.GetCount();
        // With n = 4 the edges are 0-1, 1-2, 2-3 and 3-0. A true answer from f ends the walk over
        // all fences, not just this outline.
        for (int32_t i = 0; i < n; ++i)
            if (f(outline[i], outline[(i + 1) % n]))
                return;
    }
}

double UCSO::Distance(const Locator* locator) const
{
    double nearest = DBL_MAX;
    if (!locator)
        return nearest;
    ForEachEdge([&](const LocatorZ& a, const LocatorZ& b) {
        const double d = QVMath::DistanceToSegment(a.x, a.y, b.x, b.y, locator->x, locator->y, 0.0);
        if (d < nearest)
            nearest = d;
        return false;
    });
    return nearest;
}

double UCSO::DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const { return DBL_MAX; }

bool UCSO::Intersect(const Box2D* box) const
{
    if (!box)
        return false;
    bool meets = false;
    ForEachEdge([&](const LocatorZ& a, const LocatorZ& b) {
        const Locator p(a.x, a.y), q(b.x, b.y);
        // Plain assignment is enough, as the walk stops at the first true answer.
        meets = QVMath::IntersectSectionBoxCheck(&p, &q, box);
        return meets;
    });
    return meets;
}

bool UCSO::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    int32_t fence = -1;
    return Containing(locator, distance, fence, normal);
}

bool UCSO::Containing(const LocatorZ* locator, double distance, int32_t& fence, QVSystem::Normal normal) const
{
    fence = -1;
    if (!locator)
        return false;
    Locator q;
    QVMath::ConvertLocator(*locator, normal, q);
    Box2D seen;
    QVMath::ConvertBox(extent, normal, seen);
    if (!seen.PtIn2DBox(q.x, q.y))
        return false;
    // Where several fences hold the point, the lowest index wins.
    for (size_t i = 0; i < fences.size(); ++i) {
        if (fences[i]->Containing(locator, distance, normal)) {
            fence = int32_t(i);
            return true;
        }
    }
    return false;
}

} // namespace Quorvane::Telvix::Core::Strakon
