#include "topology/ConvexHullMaker.h"

#include "foundation/QVMath.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// The x, y of a vertex list of multipoint class M, if the object is one.
template <class M>
bool TakePoints(const Object2D* object, LocatorArray& points)
{
    const auto* list = dynamic_cast<const M*>(object);
    if (!list)
        return false;
    points = list->getLocators();
    return true;
}

int32_t Side(const Locator& p, const Locator& a, const Locator& b) { return QVMath::CheckLine(p.x, p.y, a.x, a.y, b.x, b.y); }

} // namespace

Line* ConvexHullMaker::CreateConvexBound(Object2D* source)
{
    if (!source)
        return nullptr;
    object = source;
    object->RecalcExtent();
    points.Clear();
    for (auto* corner : {&cornerUpperLeft, &cornerLowerLeft, &cornerUpperRight, &cornerLowerRight, &hull})
        corner->clear();
    success = true;

    switch (object->getType()) {
    case QVSystem::Multipoint:
    case QVSystem::PolyLine:
    case QVSystem::Region:
    case QVSystem::RegionZL:
    case QVSystem::Line:
        TakePoints<MultiPointOf<Locator>>(object, points);
        break;
    case QVSystem::MultipointZ:
    case QVSystem::LineZ:
    case QVSystem::PolyLineZ:
        TakePoints<MultiPointOf<LocatorZ>>(object, points);
        break;
    case QVSystem::MultipointZA:
    case QVSystem::PolylineZA:
        TakePoints<MultiPointOf<LocatorZA>>(object, points);
        break;
    default:
        break;
    }

    searchConvexHull();
    if (!success)
        return nullptr;
    return CreateConvexBound();
}

Line* ConvexHullMaker::CreateConvexBound()
{
    if (hull.empty()) {
        success = false;
        return nullptr;
    }
    auto line = std::make_unique<Line>();
    line->Reserve(int32_t(hull.size()) + 1);
    for (int32_t index : hull)
        line->AddLocator(points[index]);
    line->AddLocator(points[hull.front()]);
    return line.release();
}

void ConvexHullMaker::addHullPoint(int32_t index)
{
    auto same = [&](int32_t other) {
        return points[other].x == points[index].x && points[other].y == points[index].y;
    };
    if (!hull.empty() && (same(hull.back()) || same(hull.front())))
        return;
    hull.push_back(index);
}

void ConvexHullMaker::searchConvexHull()
{
    const int32_t n = points.GetCount();
    const Box2D& box = object->getExtent();
    const double L = box.left, R = box.right, T = box.top, B = box.bottom;
    constexpr double eps = QVMath::Precision;

    // The extremes on the four sides; equal comparisons let the last of
    // equal points take each role.
    int32_t leftLow = -1, leftHigh = -1, rightLow = -1, rightHigh = -1;
    int32_t topLeft = -1, topRight = -1, bottomLeft = -1, bottomRight = -1;
    double leftLowY = T, leftHighY = B, rightLowY = T, rightHighY = B;
    double topLeftX = R, topRightX = L, bottomLeftX = R, bottomRightX = L;
    for (int32_t i = 0; i < n; ++i) {
        const double x = points[i].x, y = points[i].y;
        if (std::fabs(x - L) <= eps) {
            if (y <= leftLowY)
                leftLowY = y, leftLow = i;
            if (y >= leftHighY)
                leftHighY = y, leftHigh = i;
        } else if (std::fabs(x - R) <= eps) {
            if (y <= rightLowY)
                rightLowY = y, rightLow = i;
            if (y >= rightHighY)
                rightHighY = y, rightHigh = i;
        }
        if (std::fabs(y - T) <= eps) {
            if (x <= topLeftX)
                topLeftX = x, topLeft = i;
            if (x >= topRightX)
                topRightX = x, topRight = i;
        } else if (std::fabs(y - B) <= eps) {
            if (x <= bottomLeftX)
                bottomLeftX = x, bottomLeft = i;
            if (x >= bottomRightX)
                bottomRightX = x, bottomRight = i;
        }
    }
    for (int32_t role : {leftLow, leftHigh, rightLow, rightHigh, topLeft, topRight, bottomLeft, bottomRight}) {
        if (role < 0) {
            success = false;
            return;
        }
    }

    // Candidates strictly beyond the chord across each corner.
    struct Chord {
        Locator from, to;
        std::vector<int32_t>* corner;
        int32_t end1, end2;
    };
    const Chord chords[] = {
        {Locator(L, points[leftHigh].y), Locator(points[topLeft].x, T), &cornerUpperLeft, leftHigh, topLeft},
        {Locator(points[topRight].x, T), Locator(R, points[rightHigh].y), &cornerUpperRight, topRight, rightHigh},
        {Locator(R, points[rightLow].y), Locator(points[bottomRight].x, B), &cornerLowerRight, rightLow, bottomRight},
        {Locator(points[bottomLeft].x, B), Locator(L, points[leftLow].y), &cornerLowerLeft, bottomLeft, leftLow},
    };
    for (int32_t i = 0; i < n; ++i)
        for (const Chord& chord : chords)
            if (i != chord.end1 && i != chord.end2 && Side(points[i], chord.from, chord.to) > 0)
                chord.corner->push_back(i);

    // The hull, clockwise from the lowest point of the left side.
    hull.push_back(leftLow);
    if (leftHigh != leftLow)
        addHullPoint(leftHigh);
    if (topLeft != leftHigh) {
        addIntermediateHullPoints(cornerUpperLeft, topLeft);
        addHullPoint(topLeft);
    }
    if (topRight != topLeft)
        addHullPoint(topRight);
    if (rightHigh != topRight) {
        addIntermediateHullPoints(cornerUpperRight, rightHigh);
        addHullPoint(rightHigh);
    }
    if (rightLow != rightHigh)
        addHullPoint(rightLow);
    if (bottomRight != rightLow) {
        addIntermediateHullPoints(cornerLowerRight, bottomRight);
        addHullPoint(bottomRight);
    }
    if (bottomLeft != bottomRight && bottomLeft != leftLow)
        addHullPoint(bottomLeft);
    addIntermediateHullPoints(cornerLowerLeft, leftLow);
}

// The corner's part of the hull is the convex chain from P (the last hull
// point) to N bulging away from the chord P -> N. The candidates are taken in
// order along the chord and kept on a stack from which every vertex that
// does not make a strict turn is dropped, so points on a hull edge are left
// out whatever their order, and the work is n log n rather than one pass over
// the candidates per hull vertex.
void ConvexHullMaker::addIntermediateHullPoints(std::vector<int32_t>& corner, int32_t nextIndex)
{
    if (corner.empty() || hull.empty())
        return;
    const int32_t start = hull.back();
    const Locator p = points[start], q = points[nextIndex];
    const double dx = q.x - p.x, dy = q.y - p.y;

    struct Candidate {
        double along, aside;
        int32_t index;
    };
    std::vector<Candidate> order;
    order.reserve(corner.size());
    for (int32_t c : corner) {
        const Locator& v = points[c];
        if (Side(v, p, q) > 0)
            order.push_back({(v.x - p.x) * dx + (v.y - p.y) * dy, dx * (v.y - p.y) - dy * (v.x - p.x), c});
    }
    corner.clear();
    std::sort(order.begin(), order.end(), [](const Candidate& a, const Candidate& b) {
        return a.along < b.along || (a.along == b.along && a.aside < b.aside);
    });

    std::vector<int32_t> chain{start};
    auto push = [&](int32_t index) {
        while (chain.size() >= 2 &&
               Side(points[index], points[chain[chain.size() - 2]], points[chain.back()]) >= 0)
            chain.pop_back();
        chain.push_back(index);
    };
    for (const Candidate& c : order)
        push(c.index);
    push(nextIndex);
    for (size_t i = 1; i + 1 < chain.size(); ++i)
        addHullPoint(chain[i]);
}

} // namespace Quorvane::Telvix::Core::Strakon
