// Line thinning of the coordinate arrays and its far-vertex search.
//
// The split tree is walked with an explicit stack and the kept vertices are
// marked in a mask, so no input can exhaust the call stack; the result is the
// same set of vertices a depth-first refinement keeps, since every span's
// decision depends only on its two ends.
#include "foundation/QVMath.h"

#include <cfloat>
#include <limits>
#include <utility>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

constexpr double FloatEpsilon = 1.1920928955078125e-07;

// The vertex strictly between i1 and i2 farthest from the segment joining
// them (the first of equal maxima); -1.0 when there is none.
template <class T>
double FarthestFromSegment(const T* v, int i1, int i2, int& far)
{
    if (i2 - i1 < 2)
        return -1.0;
    far = i1 + 1;
    double best = QVMath::DistanceToSegment(&v[i1], &v[i2], &v[i1 + 1], -1.0);
    for (int i = i1 + 2; i < i2; ++i) {
        const double d = QVMath::DistanceToSegment(&v[i1], &v[i2], &v[i], -1.0);
        if (d > best)
            best = d, far = i;
    }
    return best;
}

// The refinement's measure: the perpendicular distance from the line through
// vertex i2 and vertex i1 where the foot falls between them, else -1.0
// (QVMath::DistanceToLineS). A plain height never falls as its numerator
// grows along one line, so one whose numerator is no larger than that of a
// height already taken cannot beat the best: its root is not taken, and the
// winner is the one measuring every vertex finds.
template <class T>
double FarthestFromLine(const T* v, int i1, int i2, int& far)
{
    const double x1 = v[i2].x, y1 = v[i2].y, x2 = v[i1].x, y2 = v[i1].y;
    far = i1 + 1;
    double best = QVMath::DistanceToLineS(x1, y1, x2, y2, v[i1 + 1].x, v[i1 + 1].y, -1.0);
    double taken = -std::numeric_limits<double>::infinity();
    // The span's squared length and its checks are the same for every
    // vertex; the sides below are QVMath::PlainHeightToLine's, term for term.
    const double c = QVMath::Distance2DSqr(x1, y1, x2, y2);
    if (!(c >= DBL_MIN)) {
        for (int i = i1 + 2; i < i2; ++i) {
            const double d = QVMath::DistanceToLineS(x1, y1, x2, y2, v[i].x, v[i].y, -1.0);
            if (d > best)
                best = d, far = i;
        }
        return best;
    }
    const double nearBound = QVMath::kHeronNear * c;
    // One vertex's decision from its plain sides (the values the vector
    // steps below compute lane by lane, each bit for bit the scalar one).
    const auto decide = [&](int i, bool usable, bool outside, bool height, double f) {
        if (usable && height) {
            if (f > taken) {
                taken = f;
                const double d = QVMath::HeightOf({QVMath::LineFoot::Height, f, c});
                if (d > best)
                    best = d, far = i;
            }
        } else if (!(usable && outside)) {
            const double d = QVMath::DistanceToLineS(x1, y1, x2, y2, v[i].x, v[i].y, -1.0);
            if (d > best)
                best = d, far = i;
        }
    };
    // Two vertices at a time: the same operations in the same order on
    // each lane, so every value is the scalar one; only lanes that may win
    // are decided, in order, one by one.
    typedef double Pair __attribute__((vector_size(16)));
    typedef long long Mask __attribute__((vector_size(16)));
    int i = i1 + 2;
    for (; i + 1 < i2; i += 2) {
        const Pair x = {v[i].x, v[i + 1].x}, y = {v[i].y, v[i + 1].y};
        const Pair ax = x1 - x, ay = y1 - y, bx = x2 - x, by = y2 - y;
        const Pair a = ax * ax + ay * ay, b = bx * bx + by * by;
        const Pair sum = a + b + c;
        const Pair beyondSecond = a - (c + b), beforeFirst = b - (c + a);
        const Pair tolerance = QVMath::kSideRounding * sum;
        const Pair f = 2.0 * (a * b + c * a + c * b) - c * c - a * a - b * b;
        const Mask usable = (a >= DBL_MIN) & (b >= DBL_MIN) & (sum <= DBL_MAX);
        const Mask outside = (beyondSecond > tolerance) | (beforeFirst > tolerance);
        const Mask height = (beyondSecond < -tolerance) & (beforeFirst < -tolerance) &
                            (sum >= QVMath::kHeronLowest) & (sum <= QVMath::kHeronHighest) &
                            ((sum <= nearBound) | (sum * sum <= QVMath::kHeronCancellation * f));
        // A lane is passed over when its foot falls outside or its height
        // cannot beat one already taken.
        const Mask pass = usable & (outside | (height & ~(f > taken)));
        if (pass[0] && pass[1])
            continue;
        decide(i, usable[0], outside[0], height[0], f[0]);
        decide(i + 1, usable[1], outside[1], height[1], f[1]);
    }
    for (; i < i2; ++i) {
        const QVMath::PlainLineHeight p = QVMath::PlainHeightToLine(x1, y1, x2, y2, v[i].x, v[i].y);
        decide(i, true, p.foot == QVMath::LineFoot::Outside, p.foot == QVMath::LineFoot::Height, p.numerator);
    }
    return best;
}

template <class Array>
double FindFar(int& ind, const std::vector<int>* indexes, const Array* vertices)
{
    if (!indexes || !vertices || ind < 1 || size_t(ind) >= indexes->size())
        return -1.0;
    const int i1 = (*indexes)[size_t(ind) - 1], i2 = (*indexes)[size_t(ind)];
    if (i1 < 0 || i2 > vertices->GetUpperBound() || i2 - i1 < 2)
        return -1.0;
    int far = ind;
    const double d = FarthestFromSegment(vertices->begin(), i1, i2, far);
    ind = far;
    return d;
}

} // namespace

double QVMath::FindFarIndex(int& ind, const std::vector<int>* indexes, const LocatorArray* vertices)
{
    return FindFar(ind, indexes, vertices);
}

double QVMath::FindFarIndex(int& ind, const std::vector<int>* indexes, const LocatorZArray* vertices)
{
    return FindFar(ind, indexes, vertices);
}

double QVMath::FindFarIndex(int& ind, const std::vector<int>* indexes,
                            const LocatorZAArray* vertices)
{
    return FindFar(ind, indexes, vertices);
}

template <class T>
void LocatorArrayOf<T>::Screening(double maxDist)
{
    const int n = GetCount();
    if (n < 3)
        return;
    const T* v = items_.data();
    // A closed three-vertex ring stays as it is.
    if (n == 3 && QVMath::Distance2DSqr(v[0], v[2]) < FloatEpsilon)
        return;
    // Every measure is at least -1.0, so no span is ever final: all is kept.
    if (maxDist <= -1.0)
        return;

    // First split: strict, and also taken when the far vertex lies farther
    // than the chord is long (a closed line is split at its farthest vertex).
    int far = 0;
    const double farDist = FarthestFromSegment(v, 0, n - 1, far);
    if (!(farDist > maxDist || farDist > QVMath::Distance2D(v[0], v[n - 1]))) {
        items_[1] = items_[size_t(n) - 1];
        items_.resize(2);
        return;
    }

    std::vector<char> keep(size_t(n), 0);
    keep[0] = keep[size_t(n) - 1] = keep[size_t(far)] = 1;
    std::vector<std::pair<int, int>> spans;
    spans.emplace_back(far, n - 1);
    spans.emplace_back(0, far);
    while (!spans.empty()) {
        const auto [i1, i2] = spans.back();
        spans.pop_back();
        if (i2 - i1 < 2)
            continue;
        int winner = i1 + 1;
        // A winner at exactly maxDist is kept.
        if (FarthestFromLine(v, i1, i2, winner) < maxDist)
            continue;
        keep[size_t(winner)] = 1;
        spans.emplace_back(winner, i2);
        spans.emplace_back(i1, winner);
    }

    size_t out = 0;
    for (size_t i = 0; i < size_t(n); ++i)
        if (keep[i])
            items_[out++] = items_[i];
    items_.resize(out);
}

template void LocatorArrayOf<Locator>::Screening(double);
template void LocatorArrayOf<LocatorZ>::Screening(double);
template void LocatorArrayOf<LocatorZA>::Screening(double);

} // namespace Quorvane::Telvix::Core::Strakon
