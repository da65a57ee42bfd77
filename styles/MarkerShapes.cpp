// The outlines of the 31 marker shapes of QVSymbolB and its fallback circle.
#include "styles/QVSymbol.h"

#include "foundation/QVMath.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

constexpr double Pi = QVMath::Pi;

int Round(double v) { return QVMath::Round(v); }

// Collects the points of one outline. x and y are the centre; angles are
// measured from +x towards +y (device y grows downwards).
class Outline {
public:
    // The outline only borrows the vector, which must outlive it. Clearing it here lets a caller
    // hand in the same vector again and keep its capacity.
    Outline(int cx, int cy, std::vector<POINT>& points) : x(cx), y(cy), points_(points) { points_.clear(); }

    void P(int px, int py) { points_.push_back(POINT{px, py}); }
    void P(POINT p) { points_.push_back(p); }
    // A point on radius r at angle a, each offset truncated.
    void Ray(double a, double r) { P(x + int(std::trunc(std::cos(a) * r)), y + int(std::trunc(std::sin(a) * r))); }
    // count points on radius r from angle start by step, added each time.
    void Rays(int count, double start, double step, double r)
    {
        // The angle is a running sum. Computing start + i * step instead rounds differently, and
        // after the truncation in Ray a point could move by a whole unit.
        double a = start;
        for (int i = 0; i < count; ++i, a += step)
            Ray(a, r);
    }
    // A point of the shapes computed in doubles, each coordinate rounded.
    void Rounded(double px, double py) { P(Round(px), Round(py)); }
    void Arc(int count, double cx, double cy, double r, double start, double step)
    {
        // Stops one step short of start + count * step, so callers that need the arc's end add it
        // themselves.
        double a = start;
        for (int i = 0; i < count; ++i, a += step)
            Rounded(cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    // Completes an outline symmetric about the vertical through x: with the
    // first half p0..pk computed, pj for j = k+1 .. 2k-1 mirrors p(2k-j).
    void Mirror()
    {
        // Both p0 and pk must lie on the vertical axis, since neither is mirrored. With p0..p3, k
        // is 3 and the loop appends the mirrors of p2 and p1, six points in all.
        const int k = int(points_.size()) - 1;
        for (int j = k + 1; j <= 2 * k - 1; ++j) {
            const POINT q = points_[size_t(2 * k - j)];
            // Twice x can exceed 32 bits even where the mirrored coordinate fits, so the product
            // is formed in 64 bits.
            P(int(2 * int64_t(x) - q.x), q.y);
        }
    }
    // Needs at least one point. It returns a copy, which stays valid when a later P makes the
    // vector reallocate.
    POINT Last() const { return points_.back(); }
    void Dot()
    {
        P(x - 1, y - 1);
        P(x - 1, y + 1);
        P(x + 1, y + 1);
        P(x + 1, y - 1);
    }

    const int x;
    const int y;

private:
    std::vector<POINT>& points_;
};

// Builds the right half from the bottom tip up to the notch on the axis, then mirrors it. D must
// be positive, as R / 7 ends up in a divisor; n is the number of steps in each arc.
void Heart(Outline& o, double D, int n)
{
    const int x = o.x, y = o.y;
    const double R = D / 2;
    o.P(x, Round(y + R));
    // The right side, from near the bottom tip up to the top lobe.
    const double sx = x - R / 8, sy = y - R / 6, sr = 9 * R / 8;
    // The side's circle reaches out to x + R and crosses the axis where cos(a) = 1/9. The arc
    // starts Pi / 10 before that crossing, which leaves a straight edge to the tip, and ends at
    // a2, at height y - 5R/6.
    const double a1 = Pi / 2 - QVMath::ASin((R / 8) / (9 * R / 8)) - Pi / 10;
    const double a2 = -QVMath::ASin((2 * R / 3) / (9 * R / 8));
    o.Arc(n, sx, sy, sr, a1, -((a1 - a2) / n));
    o.Rounded(sx + std::cos(a2) * sr, sy + std::sin(a2) * sr);
    // The top lobe, an arc through the side's end and the axis.
    const POINT end = o.Last();
    const double X1 = end.x, Y1 = end.y;
    const double mx = (x + X1) / 2, my = Y1 + R / 7;
    // Radius from half the chord c and the sagitta s: (c * c + s * s) / (2 * s). For D = 140 and x
    // = 0 the side ends at X1 = 55, so c = 27.5, s = 10 and rho = 42.8, rounded to 43 for drawing.
    // Since rho is at least c, the ASin argument stays within 1.
    const double rho = ((x - mx) * (x - mx) + (Y1 - my) * (Y1 - my)) / (2 * (my - Y1));
    const double radius = Round(rho);
    const double beta = QVMath::ASin((X1 - mx) / rho);
    o.Arc(n, mx, my - radius, radius, Pi / 2 - beta, 2 * beta / n);
    // Puts the half's last point on the axis, as Mirror requires.
    o.P(x, end.y);
    o.Mirror();
}

// Builds the right half clockwise from the top centre to the bottom tip, then mirrors it. A is
// half the height and B the corner unit: D = 200 gives R = 100, A = 80, B = 20.
void Shield(Outline& o, double D, int n)
{
    const int x = o.x, y = o.y;
    const double R = D / 2, A = 4 * R / 5, B = A / 4;
    o.P(x, Round(y - A));
    // The sagging top.
    const double X0 = x, Y0 = y - A, X1 = x + R - B;
    const double mx = (X0 + X1) / 2, my = Y0 + A / 5;
    // The same chord and sagitta formula as in Heart. For D = 200 the half chord is 40 and the sag
    // 16, so rho = (1600 + 256) / 32 = 58.
    const double rho = ((X0 - mx) * (X0 - mx) + (Y0 - my) * (Y0 - my)) / (2 * (my - Y0));
    const double beta = QVMath::ASin((X1 - mx) / rho);
    o.Arc(n, mx, my - rho, rho, Pi / 2 + beta, -(2 * beta / n));
    o.Rounded(x + R - B, y - A);
    o.Rounded(x + R, y - A + B);
    // This is the start of the indentation's arc, at angle Pi + Pi / 10 on the same circle,
    // written out; the arc then adds it again.
    o.Rounded(x - B + 3 * R / 2 - std::cos(Pi / 10) * R / 2, y - A + B / 2 + R / 2 - std::sin(Pi / 10) * R / 2);
    // The side indentation.
    o.Arc(n, x + R - B + R / 2, y - A + B / 2 + R / 2, R / 2, Pi + Pi / 10, -((2 * Pi / 10) / n));
    o.P(o.Last());
    o.Rounded(x + R, y + A - 2 * B);
    // The rounded lower corner.
    o.Arc(n, x + R - 3 * B / 2, y + A - B / 2 - 3 * B / 2, 3 * B / 2, 0.0, (Pi / 2) / n);
    // The arc stops one step before its lowest point. Taking the bottom edge's height from its
    // last point keeps that edge level.
    const POINT corner = o.Last();
    o.P(corner);
    o.P(Round(x + 2 * B), corner.y);
    o.Rounded(x + B, y + A - B / 3);
    o.P(x, Round(y + A));
    o.Mirror();
}

// The shapes drawn from the rounded size s (s > 1), h = s / 2.
void SizedShape(Outline& o, int shape, int s, int m)
{
    const int x = o.x, y = o.y;
    // Integer division: an odd s loses a unit, so s = 5 gives h = 2 and a shape 4 wide. The comma
    // operators below fix the order of the points, which is the order of the edges.
    const int h = s / 2;
    switch (shape) {
    case 1:
        o.P(x - h, y - h), o.P(x - h, y + h), o.P(x + h, y + h), o.P(x + h, y - h);
        break;
    case 2:
        o.P(x - h, y), o.P(x, y - h), o.P(x + h, y), o.P(x, y + h);
        break;
    case 3: {
        const int q = h / 2;
        o.P(x - q, y), o.P(x, y - h), o.P(x + q, y), o.P(x, y + h);
        break;
    }
    case 4: {
        const int q = s / 4;
        o.P(x, y - h), o.P(x + q, y + h), o.P(x - q, y + h);
        break;
    }
    case 5:
    case 6: {
        const int q = s / 4;
        // Makes the triangle equilateral up to rounding: s = 20 gives q = 5 and t = 9, a base of
        // 20 and a height of 18. The sign turns shape 5 upside down into shape 6.
        const int t = Round(q * std::sqrt(3.0));
        const int sign = shape == 5 ? 1 : -1;
        o.P(x, y - sign * t), o.P(x + h, y + sign * t), o.P(x - h, y + sign * t);
        break;
    }
    case 7: {
        const int k = h / 3;
        o.P(x - k, y - h), o.P(x + k, y - h), o.P(x + h, y + h), o.P(x - h, y + h);
        break;
    }
    case 8: {
        // With y growing downwards 3 * Pi / 2 points up, so the second of the five corners is the
        // top one.
        const double step = 2 * Pi / 5;
        o.Rays(5, 3 * Pi / 2 - step, step, h);
        break;
    }
    case 9: {
        const double step = 2 * Pi / 6;
        o.Rays(6, step / 2, step, h);
        break;
    }
    case 10: {
        const double step = 2 * Pi / 8;
        const double a0 = step / 2;
        // The corners go out to h / cos(Pi / 8) so that the flat sides, not the corners, lie about
        // h from the centre: h = 20 gives 21.
        o.Rays(8, a0, step, std::trunc(h / std::cos(a0)));
        break;
    }
    case 11: {
        // Multiplying before dividing keeps precision: h = 6 gives 4, where h / 4 * 3 would give
        // 3.
        const int k = (h * 3) / 4;
        o.P(x + h, y + k), o.P(x + k, y + h), o.P(x - k, y + h), o.P(x - h, y + k);
        o.P(x - h, y - k), o.P(x - k, y - h), o.P(x + k, y - h), o.P(x + h, y - k);
        break;
    }
    case 12: {
        const int q = h / 2, w = (h * 2) / 3;
        o.P(x, y - q), o.P(x + w, y - h), o.P(x + w, y + q), o.P(x, y + h), o.P(x - w, y + q), o.P(x - w, y - h);
        break;
    }
    case 13:
        // The path returns to the centre after each arm, so each arm is an edge traced out and
        // back that encloses no area. Shapes 15 and 16 work the same way.
        o.P(x - h, y), o.P(x, y), o.P(x, y - h), o.P(x, y), o.P(x + h, y), o.P(x, y), o.P(x, y + h), o.P(x, y);
        break;
    case 14: {
        const int t = s / 6;
        o.P(x + h, y + t), o.P(x + t, y + t), o.P(x + t, y + h), o.P(x - t, y + h);
        o.P(x - t, y + t), o.P(x - h, y + t), o.P(x - h, y - t), o.P(x - t, y - t);
        o.P(x - t, y - h), o.P(x + t, y - h), o.P(x + t, y - t), o.P(x + h, y - t);
        break;
    }
    case 15: {
        const int d = Round(h / QVMath::Sqrt2);
        o.P(x + d, y + d), o.P(x, y), o.P(x - d, y - d), o.P(x, y);
        o.P(x + d, y - d), o.P(x, y), o.P(x - d, y + d), o.P(x, y);
        break;
    }
    case 16: {
        const int d = Round(h / QVMath::Sqrt2);
        const POINT rays[8] = {{x + h, y}, {x + d, y + d}, {x, y + h}, {x - d, y + d},
                               {x - h, y}, {x - d, y - d}, {x, y - h}, {x + d, y - d}};
        for (const POINT& ray : rays)
            o.P(x, y), o.P(ray);
        break;
    }
    case 17: {
        const double step = 4 * Pi / 10;
        // The inner corners run half a step behind the outer ones, so the two sequences interleave
        // into the star's zigzag.
        double outer = 3 * Pi / 2 - step, inner = 3 * Pi / 2 - step / 2;
        for (int i = 0; i < 5; ++i, outer += step, inner += step)
            o.Ray(outer, h), o.Ray(inner, h / 3);
        break;
    }
    case 18:
        // The circle starts at the bottom. The next two points close it and run up the vertical
        // diameter, and the polygon's closing edge retraces that line.
        o.Rays(m, Pi / 2, 2 * Pi / m, h);
        o.P(x, y + h), o.P(x, y - h);
        break;
    case 19:
        o.P(x, y), o.P(x, y + h), o.P(x, y - h), o.P(x, y), o.P(x - h, y);
        // The circle's first point is the right end of the horizontal bar begun at x - h. The
        // extra point, m + 1 in all, brings the circle round to its start before the closing edge
        // returns to the centre.
        o.Rays(m + 1, 0.0, 2 * Pi / m, h);
        break;
    case 20: {
        const int d = Round(h / QVMath::Sqrt2);
        o.P(x, y), o.P(x - d, y + d), o.P(x + d, y - d), o.P(x, y), o.P(x - d, y - d);
        o.Rays(m + 1, Pi / 4, 2 * Pi / m, h);
        break;
    }
    case 21: {
        const int w = (h * 2) / 3;
        o.P(x, y), o.P(x, y + h), o.P(x, y - h), o.P(x, y), o.P(x - h, y), o.P(x + h, y), o.P(x + w, y);
        o.Rays(m + 1, 0.0, 2 * Pi / m, w);
        break;
    }
    case 22: {
        const int w = (h * 2) / 3;
        const int e = Round(w / QVMath::Sqrt2);
        o.P(x, y), o.P(x - w, y + w), o.P(x + w, y - w), o.P(x, y), o.P(x - w, y - w), o.P(x + w, y + w);
        o.P(x + e, y + e);
        o.Rays(m + 1, Pi / 4, 2 * Pi / m, w);
        break;
    }
    case 23:
        o.P(x - h, y - h), o.P(x - h, y + h), o.P(x + h, y + h), o.P(x + h, y - h), o.P(x - h, y - h);
        o.P(x, y), o.P(x - h, y - h), o.P(x + h, y + h), o.P(x, y), o.P(x - h, y + h), o.P(x, y);
        o.P(x + h, y - h), o.P(x, y);
        break;
    case 24: {
        // The point count is made a multiple of 3 so that the triangle's corners fall on circle
        // points: m = 16 gives k = 5 and 15 points.
        const int k = m / 3;
        o.Rays(3 * k, 3 * Pi / 2, 2 * Pi / (3 * k), h);
        const double v = h * std::sqrt(3.0) / 2;
        const int b = h / 2;
        // The absolute coordinate is truncated here, not the offset as in Ray, so the position
        // matters: with h = 10, v is 8.66, and left lies 8 from the centre for x = 0 but 9 for x =
        // 100.
        const int left = int(std::trunc(x - v)), right = int(std::trunc(x + v));
        // The triangle is walked once in each direction, counting the closing edge, so its edges
        // are drawn but its winding cancels out.
        o.P(x, y - h), o.P(left, y + b), o.P(right, y + b), o.P(x, y - h), o.P(right, y + b), o.P(left, y + b);
        break;
    }
    case 25: {
        const int t = s / 3, u = s / 6;
        const double v = u * std::sqrt(3.0);
        const int left = int(std::trunc(x - v)), right = int(std::trunc(x + v));
        o.P(x, y - h), o.P(right, y - t), o.P(x, y - u), o.P(x, y - h), o.P(x, y + t);
        o.P(right, y + t), o.P(right, y + h), o.P(left, y + h), o.P(left, y + t), o.P(x, y + t);
        break;
    }
    case 26: {
        const int q = h / 4;
        // Each of the six blocks spans 60 degrees with g points, hence g - 1 steps: m = 16 gives g
        // = 3 and a step of 30 degrees.
        const int g = m / 6 + 1;
        const double step = 2 * Pi / (6 * g - 6);
        double a = 0.0;
        for (int block = 0; block < 6; ++block) {
            const double r = block % 2 == 0 ? q : h;
            for (int i = 0; i < g; ++i, a += step)
                o.Ray(a, r);
            // Takes back the loop's last increment, so the next block starts at the same angle on
            // the other radius and a radial edge joins them.
            a -= step;
        }
        break;
    }
    case 27: {
        const int f = s / 5, g = f / 2;
        o.P(x, y - h), o.P(x + g, y - h + g), o.P(x + g, y - h + f), o.P(x + h, y - h + f + g);
        o.P(x + h, y - h + 2 * f), o.P(x + g, y - h + 2 * f), o.P(x + g, y + h - f), o.P(x + f + g, y + h - g);
        o.P(x + f + g, y + h), o.P(x + g, y + h - g / 2), o.P(x, y + h), o.P(x - g, y + h - g / 2);
        o.P(x - f - g, y + h), o.P(x - f - g, y + h - g), o.P(x - g, y + h - f), o.P(x - g, y - h + 2 * f);
        o.P(x - h, y - h + 2 * f), o.P(x - h, y - h + f + g), o.P(x - g, y - h + f), o.P(x - g, y - h + g);
        break;
    }
    case 28: {
        const int f = h / 5, u = h / 7;
        o.P(x - h, y), o.P(x - 6 * u, y - u), o.P(x - 3 * u, y - u), o.P(x - u, y - h);
        o.P(x + u, y - h), o.P(x, y - u), o.P(x + 5 * u, y - u), o.P(x + 6 * u, y - 2 * f);
        o.P(x + h, y - 2 * f), o.P(x + h - u / 2, y - u / 2), o.P(x + h, y), o.P(x + h - u / 2, y + u / 2);
        o.P(x + h, y + 2 * f), o.P(x + 6 * u, y + 2 * f), o.P(x + 5 * u, y + u), o.P(x, y + u);
        o.P(x + u, y + h), o.P(x - u, y + h), o.P(x - 3 * u, y + u), o.P(x - 6 * u, y + u);
        break;
    }
    }
}

// Point counts follow the unscaled width W and only the size follows the scale, so one marker
// keeps its number of curve steps at different scales.
void BuildOutline(Outline& o, int shape, int W, double scale)
{
    const double D = W * scale;
    // W rounded up to a multiple of 8: 8 gives 8, 9 gives 16, 20 gives 24.
    const int m = ((W - 1) / 8 + 1) * 8;
    if (shape >= 1 && shape <= 28) {
        const int s = Round(D);
        if (s <= 1)
            o.Dot();
        else
            SizedShape(o, shape, s, m);
        return;
    }
    if (shape == 0 || shape == 29 || shape == 30) {
        // These shapes test the unrounded size, while the sized ones test s: at D = 1.4 the latter
        // become a dot and these are still drawn in full.
        if (D <= 1.0) {
            o.Dot();
        } else if (shape == 0) {
            const int n = ((W - 1) / 32 + 1) * 32;
            const double step = 2 * Pi / n, r = D * 0.5;
            // Starts one step past zero, so the last point, not the first, is the one at angle 0.
            // The sum with the centre is truncated, unlike the fallback circle, which truncates
            // the offset.
            double a = step;
            for (int i = 0; i < n; ++i, a += step)
                o.P(int(std::trunc(o.x + std::cos(a) * r)), int(std::trunc(o.y + std::sin(a) * r)));
        } else if (shape == 29) {
            Heart(o, D, m);
        } else {
            Shield(o, D, m);
        }
        return;
    }
    // The fallback circle for shape numbers above 30.
    if (D <= 1.0) {
        o.P(o.x, o.y);
        return;
    }
    const double step = 2 * Pi / m;
    double a = 0.0;
    for (int i = 0; i < m; ++i, a += step)
        o.P(o.x + int(std::trunc(std::cos(a) * W * scale * 0.5)), o.y + int(std::trunc(std::sin(a) * W * scale * 0.5)));
}

} // namespace

// The caller owns the returned block and releases it with FreeBuffer, as Draw does. On failure the
// result is null and pointCount is 0.
POINT* QVSymbolB::Region(int& pointCount, double scale, const CPoint* point) const
{
    pointCount = 0;
    const double D = width * scale;
    // The finiteness test is needed because a NaN size would pass the comparison. A negative size
    // within the limit is accepted.
    if (!std::isfinite(scale) || std::fabs(D) > MaxMarkerSize)
        return nullptr;
    const int x = point ? point->x : 0;
    const int y = point ? point->y : 0;
    // No point lies further from the centre than twice the size (the side
    // indentations of shape 30 reach 2R), so this margin keeps every
    // coordinate, and the integer arithmetic that leads to it, in 32 bits.
    const int64_t margin = int64_t(2 * std::fabs(D)) + 8;
    // Widening before llabs matters, as the absolute value of INT32_MIN does not fit 32 bits. A
    // size of 100 gives a margin of 208.
    if (std::llabs(int64_t(x)) > INT32_MAX - margin || std::llabs(int64_t(y)) > INT32_MAX - margin)
        return nullptr;

    // One scratch vector per thread keeps its capacity between calls; the result is copied out of
    // it because the next call overwrites it.
    thread_local std::vector<POINT> points;
    Outline outline(x, y, points);
    BuildOutline(outline, letter, width, scale);

    auto* block = static_cast<POINT*>(std::calloc(points.size(), sizeof(POINT)));
    if (!block)
        return nullptr;
    std::memcpy(block, points.data(), points.size() * sizeof(POINT));
    pointCount = int(points.size());
    return block;
}

void QVSymbolB::Draw(CDC* dc, const CPoint* point) const
{
    int count = 0;
    POINT* outline = Region(count, 1.0, point);
    // The outline goes out as a single polygon, which PolyPolygon closes from the last point to
    // the first; the shapes above leave that edge out.
    if (outline && dc)
        dc->PolyPolygon(outline, &count, 1);
    // Reached with a null dc as well, so the block is released even when nothing is drawn.
    FreeBuffer(outline);
}

} // namespace Quorvane::Telvix::Core::Strakon
