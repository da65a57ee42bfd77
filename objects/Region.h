// Regions: Region, a PolyLine whose parts are closed rings (the last vertex
// joins the first without being stored twice; holes and islands are rings
// like any other), and RegionZL, a Region stored with heights of 0.0.
// Callers measure the area, perimeter and centre of mass, test points, boxes
// and lines against it, find the nearest element and the principal axis.
#pragma once

#include "objects/PolyLine.h"

namespace Quorvane::Telvix::Core::Strakon {

class Region : public PolyLine {
public:
    Region() : PolyLine(QVSystem::Region) {}

    using PolyLine::Containing;
    using PolyLine::Intersect;
    using PolyLine::Nearest;

    BaseObject* GetGeoClone() const override;
    // Rings add with their signs: a hole drawn against its outer ring
    // subtracts.
    double GetArea() const override;
    // Every ring of two or more vertices, closing edge included.
    double GetPerimeter() const override;
    // The centroid of the rings, each weighted by the absolute value of its
    // area (holes included); z is 0.
    LocatorZ GetCenterOfMass() const override;
    // 0.0 inside, else the distance to the nearest vertex or edge; -1.0
    // without vertices.
    double Distance(const Locator* locator) const override;
    // Within distance of the boundary, or inside.
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Intersect(const Box2D* box) const override;
    int Reproject(ReprojectionPoints* reprojectionForward) override;
    bool PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const override;
    // Regions answer no vertex queries by position and do not thin.
    bool Containing(const LocatorZ* locator, double distance, int32_t& position, Locator* nearLocation,
                    QVSystem::Normal normal) const override;
    int32_t Nearest(const Locator* locator, int32_t index1, int32_t index2, double distance,
                    double& realDistance) const override;
    void Screening(int32_t part, double maxDist) override;
    void Screening(double maxDist) override;

    // The point lies in the region or on its boundary, decided exactly (on a
    // slanted edge too, at any size of coordinates).
    bool Containing(double x, double y) const;
    bool Containing(const Locator* point) const { return point && Containing(point->x, point->y); }
    // The point lies inside ring part by the plain crossing rule (the
    // ratio-first form of RingMeasures.h); part -1 is the whole region.
    bool Containing(double x, double y, int32_t part) const;
    bool Containing(const Locator* point, int32_t part) const { return point && Containing(point->x, point->y, part); }

    // Ring part and the box meet; curLocator gives the ring's first index.
    bool Intersect(const Box2D* box, int32_t part) const;
    bool Intersect(const Box2D* box, int32_t part, int32_t curLocator) const;
    // The region and an open line meet; the strong form leaves out parallel
    // touching segments.
    bool Intersect(const Line* line) const { return MeetsLine(line, false); }
    bool IntersectStrong(const Line* line) const { return MeetsLine(line, true); }

    // The nearest vertex, or else edge, strictly within distance: its ring
    // and index (the vertex's index in the whole list, the edge's first
    // vertex's index in its ring); both -1 when there is none.
    void Nearest(const Locator* locator, double distance, double& realDistance, int32_t& partIndex,
                 int32_t& locatorIndex) const;

    // Centroid and second moments (covariances) of the area, the rings
    // adding with their signs; false for a ring without vertices.
    bool Parameters(double& centerX, double& centerY, double& covXX, double& covXY, double& covYY) const;
    // The farthest boundary crossings on both sides of C of the line through
    // C along D; false unless both sides have one.
    bool Profile(double centerX, double centerY, double directionX, double directionY, double& x1, double& y1,
                 double& x2, double& y2) const;
    // The ends of the principal axis of the area.
    bool Axis(double& x1, double& y1, double& x2, double& y2) const;

protected:
    explicit Region(QVSystem::ObjectsEnum type) : PolyLine(type) {}

private:
    bool MeetsLine(const Line* line, bool strong) const;
};

class RegionZL : public Region {
public:
    RegionZL() : Region(QVSystem::RegionZL) {}

    BaseObject* GetGeoClone() const override;
    // The polyline record with 24-byte vertices, z stored as 0.0 and dropped
    // on loading.
    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
};

} // namespace Quorvane::Telvix::Core::Strakon
