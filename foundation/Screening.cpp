// Line thinning of the coordinate arrays and its far-vertex search.
//
// The split tree is walked with an explicit stack and the kept vertices are
// marked in a mask, so no input can exhaust the call stack; the result is the
// same set of vertices a depth-first refinement keeps, since every span's
// decision depends only on its two ends.
#include "foundation/QVMath.h"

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
    for (int i = i1 + 2; i < i2; ++i) {
        const QVMath::PlainLineHeight p = QVMath::PlainHeightToLine(x1, y1, x2, y2, v[i].x, v[i].y);
        double d = -1.0;
        if (p.foot == QVMath::LineFoot::Height) {
            if (!(p.numerator > taken))
                continue;
            taken = p.numerator;
            d = QVMath::HeightOf(p);
        } else if (p.foot == QVMath::LineFoot::Undecided) {
            d = QVMath::DistanceToLineS(x1, y1, x2, y2, v[i].x, v[i].y, -1.0);
        }
        if (d > best)
            best = d, far = i;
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
