/*
 * Treats a set of closed rings, stored one after another in a single vertex array with their
 * vertex counts in parts, as one area and answers measures, hit tests, distances, box and line
 * tests and its principal axis. Rings are walked with ForEachPart, which hands over the first and
 * last vertex index; the edge from last back to first is not in that run, so the code adds it
 * separately. Point tests count crossings over all rings together, which is what makes a hole
 * empty. Distance and reprojection build on the point test, and Axis builds on Parameters and
 * Profile. RegionZL adds storage of the same shape with heights.
 */
#include "objects/Region.h"

#include "foundation/RingMeasures.h"
#include "objects/FeatureGeometry.h"
#include "objects/PolyLineRecord.h"
#include "projections/ReprojectionPoints.h"

#include <cmath>
#include <limits>

namespace Quorvane::Telvix::Core::Strakon {

namespace fg = feature_geometry;
namespace fr = feature_record;
namespace rm = ring_measures;

BaseObject* Region::GetGeoClone() const { return CloneOf(*this); }
BaseObject* RegionZL::GetGeoClone() const { return CloneOf(*this); }

// ---- Measures

double Region::GetArea() const
{
    // Each ring with its sign: a hole drawn against its outer ring subtracts.
    const Locator* v = vertices.begin();
    double sum = 0.0;
    ForEachPart([&](int32_t first, int32_t last) { sum += rm::SignedArea(v + first, last - first + 1); });
    // The absolute value is taken after the sum, so the region's overall direction does not
    // matter: +100 with a hole of -16 gives 84, and so does -100 with +16. A hole drawn the same
    // way as its outer ring would add, giving 116.
    return std::fabs(sum);
}

// Borders of holes count as well as outer ones.
double Region::GetPerimeter() const
{
    const Locator* v = vertices.begin();
    double sum = 0.0;
    ForEachPart([&](int32_t first, int32_t last) {
        if (last - first < 1)
            return;
        // RunLength stops at the last vertex, so the closing edge is added: a 4 by 4 square has a
        // run of 12 and a closing edge of 4. A ring that repeats its first vertex at the end adds
        // 0 here.
        sum += fg::RunLength(v, first, last) + QVMath::Distance2D(v[last], v[first]);
    });
    return sum;
}

// Averages the ring centroids weighted by unsigned area, so a hole pulls the centre towards
// itself, unlike in Parameters. An outer ring of area 100 centred at x = 5 with a hole of area 20
// at x = 8 gives (500 + 160) / 120 = 5.5; signed weights would give 4.25.
LocatorZ Region::GetCenterOfMass() const
{
    const Locator* v = vertices.begin();
    double x = 0.0, y = 0.0, weight = 0.0;
    ForEachPart([&](int32_t first, int32_t last) {
        const rm::RingMoments m = rm::Moments(v + first, last - first + 1);
        const double w = std::fabs(m.area);
        if (w == 0.0)
            return;
        const Locator c = m.Centroid();
        x += w * c.x;
        y += w * c.y;
        weight += w;
    });
    if (weight == 0.0) // no ring has an area: the centre is undefined
        return LocatorZ(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), 0.0);
    return LocatorZ(x / weight, y / weight, 0.0);
}

// Even-odd test over all rings at once, with the boundary counted as inside. The extent must
// enclose every vertex, since a point outside it is rejected without looking at the rings.
bool Region::Containing(double x, double y) const
{
    if (!extent.PtIn2DBox(x, y))
        return false;
    // The bands are built from the current vertices and parts when asked for. When a coordinate
    // cannot be indexed or no bands are returned, the plain scan below decides.
    if (edge_index::Indexable(x) && edge_index::Indexable(y))
        if (const edge_index::RingBands* bands = edgeIndex.Bands(
                [&] { return edge_index::RingBands::Build(vertices.begin(), parts); }))
            return bands->Containing(vertices.begin(), x, y);
    const Locator* v = vertices.begin();
    int32_t crossings = 0;
    bool onBoundary = false;
    ForEachPart([&](int32_t first, int32_t last) {
        if (onBoundary || last - first < 2)
            return;
        const int32_t n = rm::CrossingsRight(v + first, last - first + 1, x, y);
        if (n == rm::OnBoundary)
            onBoundary = true;
        else
            crossings += n;
    });
    // A point in a hole crosses the hole's edge and the outer edge to its right, 2 crossings, and
    // is outside; a point between the two rings has an odd count.
    return onBoundary || (crossings % 2) == 1;
}

// Tests one ring as a filled shape, so holes in other rings do not subtract; part -1 stands for
// the whole region.
bool Region::Containing(double x, double y, int32_t part) const
{
    if (part == -1)
        return Containing(x, y);
    const int32_t start = GetPartIndex(part);
    if (start < 0)
        return false;
    return rm::InsideByCrossings<rm::Abscissa::RatioFirst>(vertices.begin() + start, parts[size_t(part)], x, y);
}

// True within distance of the border or anywhere inside. The border tests come first, and the
// interior test uses the point projected along normal, as the edge tests do.
bool Region::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    if (!locator)
        return false;
    if (MultiPoint::Containing(locator, distance, normal))
        return true;
    const Locator p = fg::ProjectQuery(*locator, normal);
    const Locator* v = vertices.begin();
    bool near = false;
    ForEachPart([&](int32_t first, int32_t last) {
        if (near || last - first < 1)
            return;
        // Closer answers a negative value when the segment is not nearer than the given distance.
        // It handles the closing edge, which SegmentWithin does not reach.
        near = fg::Closer(v[first], v[last], p, distance) >= 0.0 ||
               fg::SegmentWithin(v, first, last, p, distance, normal, false);
    });
    return near || Containing(p.x, p.y);
}

// Answers -1 for a null point or a region without vertices, 0 inside or on the border, and
// otherwise the distance to the nearest border.
double Region::Distance(const Locator* locator) const
{
    if (!locator || vertices.GetCount() == 0)
        return -1.0;
    if (Containing(locator->x, locator->y))
        return 0.0;
    double d = 0.0;
    if (DistanceByIndex(*locator, true, d))
        return d;
    // The inherited distance is the starting bound that the edges can only lower. Rings of one
    // vertex have no edge and count through this value alone.
    d = MultiPoint::Distance(locator);
    const Locator* v = vertices.begin();
    ForEachPart([&](int32_t first, int32_t last) {
        if (last - first < 1)
            return;
        fg::NearestSegment(v, first, last, *locator, d);
        const double s = fg::Closer(v[last], v[first], *locator, d);
        if (s >= 0.0)
            d = s;
    });
    return d;
}

// Vertices are tried first, then edges, which win only when strictly closer. When nothing is found
// both indices are -1 and realDistance keeps the caller's value.
void Region::Nearest(const Locator* locator, double distance, double& realDistance, int32_t& partIndex,
                     int32_t& locatorIndex) const
{
    partIndex = -1;
    locatorIndex = -1;
    if (!locator)
        return;
    const Locator* v = vertices.begin();
    int32_t part = 0;
    ForEachPart([&](int32_t first, int32_t last) {
        // A vertex at distance 0 cannot be beaten; a limit of 0 would read
        // as "no limit" for the next ring.
        if (locatorIndex >= 0 && distance == 0.0)
            return;
        double found = 0.0;
        const int32_t i = MultiPoint::Nearest(locator, first, last, distance, found);
        if (i >= 0) {
            distance = found;
            partIndex = part;
            locatorIndex = i;
        }
        ++part;
    });
    // The first pass stops counting rings once a vertex at distance 0 is found, so the count must
    // restart here.
    part = 0;
    ForEachPart([&](int32_t first, int32_t last) {
        const int32_t c = last - first + 1;
        // Edge j runs from vertex j - 1 to j, and the last one closes the ring. With 4 vertices, j
        // = 4 joins vertex 3 to vertex 0 and is reported as index 3, the edge's start within its
        // ring.
        for (int32_t j = 1; j <= c && c > 0; ++j) {
            const Locator& a = v[first + (j < c ? j - 1 : c - 1)];
            const Locator& b = v[first + (j < c ? j : 0)];
            const double s = QVMath::DistanceToSegment(&a, &b, locator, distance);
            if (s >= 0.0 && s < distance) {
                distance = s;
                partIndex = part;
                locatorIndex = j < c ? j - 1 : c - 1;
            }
        }
        ++part;
    });
    if (locatorIndex >= 0)
        realDistance = distance;
}

// ---- Boxes and lines

bool Region::Intersect(const Box2D* box) const
{
    if (!box)
        return false;
    bool meets = false;
    int32_t part = 0;
    ForEachPart([&](int32_t first, int32_t) {
        // The part number advances even after a hit, keeping it in step with first.
        meets = meets || Intersect(box, part, first);
        ++part;
    });
    return meets;
}

// curLocator must be the index of the part's first vertex; the two are not checked against each
// other. Ring and box that merely touch are not rejected by the extent test.
bool Region::Intersect(const Box2D* box, int32_t part, int32_t curLocator) const
{
    if (!box || part < 0 || part >= GetCountParts() || curLocator < 0)
        return false;
    Box2D ring;
    if (!GetPartExtent(part, curLocator, ring))
        return false;
    if (!(ring.top >= box->bottom && ring.bottom <= box->top && ring.right >= box->left && ring.left <= box->right))
        return false;
    if (Containing(box->left, box->bottom, part) || Containing(box->left, box->top, part) ||
        Containing(box->right, box->bottom, part) || Containing(box->right, box->top, part))
        return true;
    const int32_t c = parts[size_t(part)];
    const Locator* v = vertices.begin() + curLocator;
    for (int32_t i = 0; i < c; ++i)
        if (box->PtIn2DBox(&v[i]))
            return true;
    // Needed when neither shape has a corner in the other: a ring spanning x -10 to 10 and y 1 to
    // 2 passes right through a box from 0 to 4.
    for (int32_t i = 0; i < c; ++i)
        if (QVMath::IntersectSectionBoxCheck(&v[i], &v[(i + 1) % c], box))
            return true;
    return false;
}

bool Region::Intersect(const Box2D* box, int32_t part) const
{
    const int32_t start = GetPartIndex(part);
    return start >= 0 && Intersect(box, part, start);
}

// Here the extents must truly overlap, so touching ones do not meet. A line vertex inside or on
// the border answers true before strong is considered; strong affects only the edge crossings.
bool Region::MeetsLine(const Line* line, bool strong) const
{
    if (!line)
        return false;
    const Box2D& other = line->getExtent();
    if (!(extent.top > other.bottom && extent.bottom < other.top && extent.right > other.left &&
          extent.left < other.right))
        return false;
    const LocatorArray& l = line->getLocators();
    for (const Locator& p : l)
        if (Containing(p.x, p.y))
            return true;
    const Locator* v = vertices.begin();
    bool meets = false;
    ForEachPart([&](int32_t first, int32_t last) {
        const int32_t c = last - first + 1;
        for (int32_t i = 0; i < c && !meets; ++i) {
            const Locator& prev = v[first + (i == 0 ? c - 1 : i - 1)];
            const Locator& cur = v[first + i];
            for (int32_t k = 1; k < l.GetCount() && !meets; ++k) {
                const Locator& l1 = l[k - 1];
                const Locator& l2 = l[k];
                // Overlap of the two segments' boxes, a cheap rejection before the exact test.
                const bool boxes = std::max(prev.x, cur.x) >= std::min(l1.x, l2.x) &&
                                   std::min(prev.x, cur.x) <= std::max(l1.x, l2.x) &&
                                   std::max(prev.y, cur.y) >= std::min(l1.y, l2.y) &&
                                   std::min(prev.y, cur.y) <= std::max(l1.y, l2.y);
                if (!boxes || !QVMath::IntersectSectionCheck(&prev, &cur, &l1, &l2))
                    continue;
                // Equal cross products mean parallel segments: edge (4, 0) and line step (2, 0)
                // give 0 == 0. Under strong, running along an edge is therefore no crossing.
                if (strong && (cur.x - prev.x) * (l2.y - l1.y) == (cur.y - prev.y) * (l2.x - l1.x))
                    continue;
                meets = true;
            }
        }
    });
    return meets;
}

// ---- Moments and the principal axis

bool Region::Parameters(double& centerX, double& centerY, double& covXX, double& covXY, double& covYY) const
{
    if (parts.empty())
        return false;
    for (int32_t count : parts)
        if (count == 0)
            return false;
    // The rings add with their signs. Each ring's moments are taken from its
    // first vertex and moved to the region's first vertex, the centre from
    // there; the second moments are taken about the centre.
    const Locator* v = vertices.begin();
    // A nearby origin keeps the products small, so large map coordinates do not cost digits in the
    // sums.
    const Locator origin = v[0];
    double area = 0.0, mx = 0.0, my = 0.0;
    ForEachPart([&](int32_t first, int32_t last) {
        const rm::RingMoments m = rm::Moments(v + first, last - first + 1);
        area += m.area;
        mx += m.MomentX(origin);
        my += m.MomentY(origin);
    });
    const Locator centre(origin.x + mx / area, origin.y + my / area);
    double xx = 0.0, xy = 0.0, yy = 0.0;
    ForEachPart([&](int32_t first, int32_t last) {
        const rm::RingSecondMoments m = rm::SecondMoments(v + first, last - first + 1, centre);
        xx += m.xx;
        xy += m.xy;
        yy += m.yy;
    });
    centerX = centre.x;
    centerY = centre.y;
    // Dividing by the signed area cancels the drawing direction: reversing every ring flips both
    // the sum and the area.
    covXX = xx / area;
    covXY = xy / area;
    covYY = yy / area;
    return true;
}

// Cuts the line through the centre with every edge and keeps the farthest crossing behind in x1,
// y1 and ahead in x2, y2. With direction (1, 0) from 0, crossings at -3, 2 and 5 give -3 and 5.
// The direction need not have unit length. After a false answer the outputs may hold offsets from
// the centre and must not be used.
bool Region::Profile(double centerX, double centerY, double directionX, double directionY, double& x1, double& y1,
                     double& x2, double& y2) const
{
    for (int32_t count : parts)
        if (count == 0)
            return false;
    const Locator c(centerX, centerY), cd(centerX + directionX, centerY + directionY);
    const Locator* v = vertices.begin();
    double bestAhead = 0.0, bestBehind = 0.0;
    ForEachPart([&](int32_t first, int32_t last) {
        const Locator* prev = &v[last];
        for (int32_t k = first; k <= last; prev = &v[k], ++k) {
            double ix = 0.0, iy = 0.0;
            if (!QVMath::IntersectSectionLine(prev, &v[k], &c, &cd, ix, iy))
                continue;
            const double dx = ix - centerX, dy = iy - centerY;
            const double d2 = dx * dx + dy * dy;
            if (directionX * dx + directionY * dy > 0.0) {
                if (d2 > bestAhead)
                    bestAhead = d2, x2 = dx, y2 = dy;
            } else if (d2 > bestBehind) {
                // A crossing exactly at the centre lands here with d2 = 0 and is ignored.
                bestBehind = d2, x1 = dx, y1 = dy;
            }
        }
    });
    if (!(bestAhead > 0.0 && bestBehind > 0.0))
        return false;
    x1 += centerX, y1 += centerY;
    x2 += centerX, y2 += centerY;
    return true;
}

bool Region::Axis(double& x1, double& y1, double& x2, double& y2) const
{
    double cx = 0.0, cy = 0.0, xx = 0.0, xy = 0.0, yy = 0.0;
    if (!Parameters(cx, cy, xx, xy, yy))
        return false;
    double dx = 1.0, dy = 0.0;
    // With almost no covariance the slope formula would divide by nearly zero, so the coordinate
    // axis of larger variance is taken; a tie goes to the vertical.
    if (std::fabs(xy) < QVMath::Precision * (xx + yy)) {
        if (!(xx > yy))
            dx = 0.0, dy = 1.0;
    } else {
        // Slope of the eigenvector of the larger eigenvalue, with dx left at 1. For xx = 5, yy =
        // 2, xy = 2: t = -0.75, the root is 1.25 and dy = 0.5, whose variance is 5 + 2 * 0.5 = 6.
        // The sign of xy selects the larger one.
        const double t = ((yy - xx) / 2.0) / xy;
        dy = t + QVMath::Sign(xy) * std::sqrt(t * t + 1.0);
    }
    if (Profile(cx, cy, dx, dy, x1, y1, x2, y2))
        return true;

    // The axis line misses the boundary on a side (the centre lies outside
    // the area): walk from the centre along the axis, one step along D/|D|
    // at a time, while the perpendicular through the point still crosses it.
    // A region whose rings nearly cancel can have moments far below its
    // size; the step is kept to at least 1/4096 of the extent's diagonal so
    // that the walk stays bounded.
    Box2D box;
    for (const Locator& v : vertices)
        box.Expand(v);
    const double diagonal = std::hypot(box.right - box.left, box.top - box.bottom);
    // A 25th of the larger standard deviation: variance 100 gives 0.4, which exceeds the floor of
    // about 0.01 for a diagonal of 40.
    const double step = std::max(std::sqrt(std::max(xx, yy)) / 25.0, diagonal / 4096.0);
    const double length = std::sqrt(dx * dx + dy * dy);
    const double sx = step * dx / length, sy = step * dy / length;
    auto crosses = [&](double px, double py) {
        double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
        // (dy, -dx) is the axis turned by a right angle. Profile succeeds only with crossings on
        // both sides of the point.
        return Profile(px, py, dy, -dx, a, b, c, d);
    };
    // Discards whatever the failed Profile left in the outputs. If no step can be taken, both ends
    // stay at the centre and the answer is still true.
    x1 = x2 = cx;
    y1 = y2 = cy;
    if (!(step > 0.0) || !std::isfinite(step))
        return true;
    // Beyond the diagonal no perpendicular meets the region.
    const int32_t limit = int32_t(std::min(diagonal / step, 1e6)) + 2;
    // The next point is tested before moving, so each end rests on the last point whose
    // perpendicular still crosses, or on the centre if the first step fails.
    for (int32_t k = 0; k < limit && crosses(x1 - sx, y1 - sy); ++k)
        x1 -= sx, y1 -= sy;
    for (int32_t k = 0; k < limit && crosses(x2 + sx, y2 + sy); ++k)
        x2 += sx, y2 += sy;
    return true;
}

// ---- Reprojection

int Region::Reproject(ReprojectionPoints* reprojectionForward)
{
    if (GetCount() == 0)
        return ConversionNoVertices;
    if (!reprojectionForward)
        return ConversionFailure;
    // A region holding the target's single special point, or meeting the
    // segment between its two, has no image there: refused, nothing changed.
    const int32_t special = reprojectionForward->getSpecialPointsCount();
    const LocatorZ first = reprojectionForward->getFirstSpecialPoint();
    // The border counts as contained, so a special point lying on it is refused too.
    if (special == 1 && Containing(first.x, first.y))
        return ConversionRefused;
    if (special == 2) {
        const LocatorZ second = reprojectionForward->getSecondSpecialPoint();
        Line cut;
        cut.AddLocator(first.x, first.y);
        cut.AddLocator(second.x, second.y);
        if (Intersect(&cut))
            return ConversionRefused;
    }
    return PolyLine::Reproject(reprojectionForward);
}

// ---- Fixed answers

bool Region::PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const
{
    // Adds nothing to the list; the answer only tells that there is a list and the region has
    // vertices.
    return objectList && GetCount() > 0;
}

// Leaves the part index and the point untouched, so callers must not read them.
bool Region::Containing(const LocatorZ*, double, int32_t&, Locator*, QVSystem::Normal) const { return false; }

int32_t Region::Nearest(const Locator*, int32_t, int32_t, double, double&) const { return -1; }

void Region::Screening(int32_t, double) {}
void Region::Screening(double) {}

// ---- The record of RegionZL: the polyline record with heights

void RegionZL::Load(const void* pointer, int64_t key, bool)
{
    // Memory and file versions share one record routine and differ only in the source. Loading and
    // saving must keep the same point type, LocatorZ, or the records would not match; the bool is
    // ignored.
    LoadRecord<LocatorZ>(fr::MemorySource(pointer), key);
}

void RegionZL::Load(CFile* file, int64_t key, bool)
{
    LoadRecord<LocatorZ>(fr::FileSource(file), key);
}

uint32_t RegionZL::Save(void* pointer, int64_t key, bool)
{
    return SaveRecord<LocatorZ>(fr::MemoryTarget(pointer), key);
}

uint32_t RegionZL::Save(CFile* file, int64_t key, bool)
{
    return SaveRecord<LocatorZ>(fr::FileTarget(file), key);
}

} // namespace Quorvane::Telvix::Core::Strakon
