#include "objects/Region.h"

#include "objects/FeatureGeometry.h"
#include "objects/PolyLineRecord.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace Quorvane::Telvix::Core::Strakon {

namespace fg = feature_geometry;
namespace fr = feature_record;

namespace {

bool Between(double x, double a, double b) { return (a <= x && x <= b) || (b <= x && x <= a); }

// The first index from k on whose y fails the test, four at a time while
// all four pass (one branch for four vertices).
template <class Test>
int32_t SkipWhile(const Locator* v, int32_t k, int32_t c, Test test)
{
    while (k + 4 <= c && (int(test(v[k].y)) & int(test(v[k + 1].y)) & int(test(v[k + 2].y)) & int(test(v[k + 3].y))))
        k += 4;
    while (k < c && test(v[k].y))
        ++k;
    return k;
}

// The crossing walk of one ring of c >= 3 vertices along the horizontal line
// through (x, y): the crossings to the right of the point, or -1 when the
// point lies on the ring (an edge or a vertex).
int32_t RingCrossings(const Locator* v, int32_t c, double x, double y)
{
    constexpr int32_t kOnBoundary = -1;
    int32_t crossings = 0;
    // The leading run of vertices on the line: the point lies on the ring
    // when it is one of them or between two consecutive ones.
    int32_t i = 0;
    for (; i < c && v[i].y == y; ++i) {
        if (v[i].x == x || (i > 0 && Between(x, v[i - 1].x, v[i].x)))
            return kOnBoundary;
    }
    if (i == c)
        return 0;

    // The walk along the ring. The side only changes, and the point can
    // only meet the ring, at a vertex off the current side, so the runs of
    // vertices on the current side are skipped with one comparison each.
    bool below = y < v[i].y; // the previous vertex lies above the line
    const bool startSide = below;
    for (int32_t k = i + 1; k < c; ++k) {
        if (below)
            k = SkipWhile(v, k, c, [y](double vy) { return vy > y; });
        else
            k = SkipWhile(v, k, c, [y](double vy) { return vy < y; });
        if (k == c)
            break;
        const Locator& prev = v[k - 1];
        const Locator& cur = v[k];
        if (cur.y == y) {
            // On a horizontal edge between prev and cur, prev included.
            if (cur.x == x || (prev.y == y && (x < cur.x) == (x >= prev.x)))
                return kOnBoundary;
        } else if ((y > cur.y) == below) { // always, but for a y that is not a number
            const double xi = prev.x + (y - prev.y) * (cur.x - prev.x) / (cur.y - prev.y);
            if (xi == x)
                return kOnBoundary;
            if (x < xi)
                ++crossings;
            below = !below;
        }
    }

    // The closing edge from the last vertex back to the first.
    const Locator& last = v[c - 1];
    const Locator& first = v[0];
    if (first.y == y) {
        if (first.x == x || (last.y == y && (x < first.x) == (x >= last.x)))
            return kOnBoundary;
        if (below != startSide && x < first.x)
            ++crossings;
    } else if ((y > first.y) == below) {
        const double xi = last.x + (y - last.y) * (first.x - last.x) / (first.y - last.y);
        if (xi == x)
            return kOnBoundary;
        if (x < xi)
            ++crossings;
    }
    return crossings;
}

// Inside one ring by the plain crossing rule, a vertex counting as inside.
bool InRing(const Locator* v, int32_t c, double x, double y)
{
    bool inside = false;
    for (int32_t i = 0; i < c; ++i) {
        const Locator& a = v[i];
        const Locator& b = v[(i + 1) % c];
        if (a.x == x && a.y == y)
            return true;
        if ((a.y <= y && b.y > y) || (a.y > y && b.y <= y)) {
            const double t = (y - a.y) / (b.y - a.y);
            if (x < a.x + t * (b.x - a.x))
                inside = !inside;
        }
    }
    return inside;
}

// The signed area of a ring and its centroid, measured from its first
// vertex so that large coordinates keep their precision.
struct RingMoment {
    double area = 0.0, cx = 0.0, cy = 0.0;
};

RingMoment RingCentroid(const Locator* v, int32_t c)
{
    const double ox = v[0].x, oy = v[0].y;
    double twiceArea = 0.0, sx = 0.0, sy = 0.0;
    for (int32_t i = 0; i < c; ++i) {
        const double x0 = v[i].x - ox, y0 = v[i].y - oy;
        const double x1 = v[(i + 1) % c].x - ox, y1 = v[(i + 1) % c].y - oy;
        const double cross = x0 * y1 - x1 * y0;
        twiceArea += cross;
        sx += (x0 + x1) * cross;
        sy += (y0 + y1) * cross;
    }
    RingMoment m;
    m.area = twiceArea / 2.0;
    if (twiceArea != 0.0) {
        m.cx = ox + sx / (3.0 * twiceArea);
        m.cy = oy + sy / (3.0 * twiceArea);
    }
    return m;
}

} // namespace

BaseObject* Region::GetGeoClone() const { return CloneOf(*this); }
BaseObject* RegionZL::GetGeoClone() const { return CloneOf(*this); }

// ---- Measures

double Region::GetArea() const
{
    const Locator* v = vertices.begin();
    double sum = 0.0;
    ForEachPart([&](int32_t first, int32_t last) {
        if (last - first < 2)
            return;
        const Locator* prev = &v[last];
        for (int32_t k = first; k <= last; prev = &v[k], ++k)
            sum += (v[k].x - prev->x) * (v[k].y + prev->y);
    });
    return std::fabs(sum) / 2.0;
}

double Region::GetPerimeter() const
{
    const Locator* v = vertices.begin();
    double sum = 0.0;
    ForEachPart([&](int32_t first, int32_t last) {
        if (last - first < 1)
            return;
        sum += fg::RunLength(v, first, last) + QVMath::Distance2D(v[last], v[first]);
    });
    return sum;
}

LocatorZ Region::GetCenterOfMass() const
{
    const Locator* v = vertices.begin();
    double x = 0.0, y = 0.0, weight = 0.0;
    ForEachPart([&](int32_t first, int32_t last) {
        if (last - first < 2)
            return;
        const RingMoment m = RingCentroid(v + first, last - first + 1);
        const double w = std::fabs(m.area);
        if (w == 0.0)
            return;
        x += w * m.cx;
        y += w * m.cy;
        weight += w;
    });
    if (weight == 0.0) // no ring has an area: the centre is undefined
        return LocatorZ(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), 0.0);
    return LocatorZ(x / weight, y / weight, 0.0);
}

bool Region::Containing(double x, double y) const
{
    if (!extent.PtIn2DBox(x, y))
        return false;
    const Locator* v = vertices.begin();
    int32_t crossings = 0;
    bool onBoundary = false;
    ForEachPart([&](int32_t first, int32_t last) {
        if (onBoundary || last - first < 2)
            return;
        const int32_t n = RingCrossings(v + first, last - first + 1, x, y);
        if (n < 0)
            onBoundary = true;
        else
            crossings += n;
    });
    return onBoundary || (crossings % 2) == 1;
}

bool Region::Containing(double x, double y, int32_t part) const
{
    if (part == -1)
        return Containing(x, y);
    const int32_t start = GetPartIndex(part);
    if (start < 0)
        return false;
    return InRing(vertices.begin() + start, parts[size_t(part)], x, y);
}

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
        near = fg::Closer(v[first], v[last], p, distance) >= 0.0 ||
               fg::SegmentWithin(v, first, last, p, distance, normal, false);
    });
    return near || Containing(p.x, p.y);
}

double Region::Distance(const Locator* locator) const
{
    if (!locator || vertices.GetCount() == 0)
        return -1.0;
    if (Containing(locator->x, locator->y))
        return 0.0;
    double d = MultiPoint::Distance(locator);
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
    part = 0;
    ForEachPart([&](int32_t first, int32_t last) {
        const int32_t c = last - first + 1;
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
        meets = meets || Intersect(box, part, first);
        ++part;
    });
    return meets;
}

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
                const bool boxes = std::max(prev.x, cur.x) >= std::min(l1.x, l2.x) &&
                                   std::min(prev.x, cur.x) <= std::max(l1.x, l2.x) &&
                                   std::max(prev.y, cur.y) >= std::min(l1.y, l2.y) &&
                                   std::min(prev.y, cur.y) <= std::max(l1.y, l2.y);
                if (!boxes || !QVMath::IntersectSectionCheck(&prev, &cur, &l1, &l2))
                    continue;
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
    const Locator* v = vertices.begin();
    for (int32_t count : parts)
        if (count == 0)
            return false;
    if (parts.empty())
        return false;
    double a = 0.0, cx = 0.0, cy = 0.0;
    ForEachPart([&](int32_t first, int32_t last) {
        double x1 = v[last].x, y1 = v[last].y;
        for (int32_t k = first; k <= last; ++k) {
            const double x0 = v[k].x, y0 = v[k].y;
            a += (x0 - x1) * (y0 + y1);
            cx += (y0 - y1) * (x0 * x0 + x0 * x1 + x1 * x1);
            cy += (x0 - x1) * (y0 * y0 + y0 * y1 + y1 * y1);
            x1 = x0, y1 = y0;
        }
    });
    centerX = cx / (-3.0 * a);
    centerY = cy / (3.0 * a);
    double xx = 0.0, xy = 0.0, yy = 0.0;
    ForEachPart([&](int32_t first, int32_t last) {
        double x1 = v[last].x - centerX, y1 = v[last].y - centerY;
        for (int32_t k = first; k <= last; ++k) {
            const double x0 = v[k].x - centerX, y0 = v[k].y - centerY;
            xx += (x0 - x1) * (y0 * (3 * x0 * x0 + 2 * x0 * x1 + x1 * x1) + y1 * (x0 * x0 + 2 * x0 * x1 + 3 * x1 * x1));
            yy += (y0 - y1) * (x0 * (3 * y0 * y0 + 2 * y0 * y1 + y1 * y1) + x1 * (y0 * y0 + 2 * y0 * y1 + 3 * y1 * y1));
            xy += (x0 - x1) * (y0 * y0 * (3 * x0 + x1) + 2 * y1 * y0 * (x0 + x1) + y1 * y1 * (x0 + 3 * x1));
            x1 = x0, y1 = y0;
        }
    });
    covXX = xx / (6.0 * a);
    covYY = yy / (-6.0 * a);
    covXY = xy / (12.0 * a);
    return true;
}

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
    if (std::fabs(xy) < QVMath::Precision * (xx + yy)) {
        if (!(xx > yy))
            dx = 0.0, dy = 1.0;
    } else {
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
    const double step = std::max(std::sqrt(std::max(xx, yy)) / 25.0, diagonal / 4096.0);
    const double length = std::sqrt(dx * dx + dy * dy);
    const double sx = step * dx / length, sy = step * dy / length;
    auto crosses = [&](double px, double py) {
        double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
        return Profile(px, py, dy, -dx, a, b, c, d);
    };
    x1 = x2 = cx;
    y1 = y2 = cy;
    if (!(step > 0.0) || !std::isfinite(step))
        return true;
    // Beyond the diagonal no perpendicular meets the region.
    const int32_t limit = int32_t(std::min(diagonal / step, 1e6)) + 2;
    for (int32_t k = 0; k < limit && crosses(x1 - sx, y1 - sy); ++k)
        x1 -= sx, y1 -= sy;
    for (int32_t k = 0; k < limit && crosses(x2 + sx, y2 + sy); ++k)
        x2 += sx, y2 += sy;
    return true;
}

// ---- Fixed answers

int Region::Reproject(ReprojectionPoints*) { return GetCount() == 0 ? ConversionNoVertices : kReprojectUnavailable; }

bool Region::PartObjectByLastMeridian(std::vector<BaseObject*>* objectList) const
{
    return objectList && GetCount() > 0;
}

bool Region::Containing(const LocatorZ*, double, int32_t&, Locator*, QVSystem::Normal) const { return false; }

int32_t Region::Nearest(const Locator*, int32_t, int32_t, double, double&) const { return -1; }

void Region::Screening(int32_t, double) {}
void Region::Screening(double) {}

// ---- The record of RegionZL: the polyline record with heights

void RegionZL::Load(const void* pointer, int64_t key, bool)
{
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
