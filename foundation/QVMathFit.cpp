// QVMath: interpolation, the averaging of grid cells, affine fitting and the
// colour conversion.
#include "foundation/QVMath.h"

#include <array>
#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// ---- Cell averaging. A cell takes part when it lies in the buffer and does
// not hold no-data; each cell type has its own test and its own mean.

struct Cell {
    // In three dimensions k is bounded by height, j by width and i by depth. In two dimensions j
    // is bounded by height, i by width, and k is ignored, so height and width apply to different
    // indexes in the two layouts.
    int k, j, i;
};

// Answers the listed cells' positions in the buffer, -1 for those outside.
template <size_t N>
std::array<int64_t, N> CellPositions(int height, int width, int depth,
                                     const std::array<Cell, N>& cells)
{
    std::array<int64_t, N> at{};
    for (size_t n = 0; n < N; ++n) {
        const Cell& c = cells[n];
        // A negative depth selects the two-dimensional layout. A depth of 0 still means three
        // dimensions, and then no cell is inside because i < 0 cannot hold together with i >= 0.
        const bool inside = depth < 0 ? (c.j >= 0 && c.j < height && c.i >= 0 && c.i < width)
                                      : (c.k >= 0 && c.k < height && c.j >= 0 && c.j < width &&
                                         c.i >= 0 && c.i < depth);
        // The index is widened to 64 bits before the multiplication, so positions in large grids
        // do not overflow int. With width 5 and depth 3, the cell k 1, j 2, i 1 lies at (1 * 5 +
        // 2) * 3 + 1 = 22.
        if (!inside)
            at[n] = -1;
        else if (depth < 0)
            at[n] = int64_t(c.j) * width + c.i;
        else
            at[n] = (int64_t(c.k) * width + c.j) * depth + c.i;
    }
    return at;
}

// The branches are chosen at compile time, which is what lets the colour branch name members that
// numbers do not have. A signed char is a type distinct from unsigned char and so takes the last
// branch, as the short types do.
template <class T>
bool IsNoData(const T& value, const T& noData)
{
    if constexpr (std::is_floating_point_v<T>)
        return QVMath::CompareValue(value, noData);
    else if constexpr (std::is_same_v<T, QXRGBA>)
        return value.red == noData.red && value.green == noData.green &&
               value.blue == noData.blue && value.alpha == noData.alpha;
    else if constexpr (std::is_same_v<T, unsigned char>)
        return value == noData;
    else
        return QVMath::CompareStruct(&value, &noData, int(sizeof(T)));
}

// The mean of the cells taking part: in the cell's own precision for floating
// types, truncated integer means (the sum in 32 bits) otherwise, per channel
// for colours.
template <class T, size_t N>
T MeanOfCells(const T* buffer, int height, int width, int depth, T noData,
              const std::array<Cell, N>& cells)
{
    using Sum = std::conditional_t<std::is_floating_point_v<T>, T, int32_t>;
    // Only colours use all four sums; the other types use sum[0] alone. Eight cells of the widest
    // integer type used here add up to at most 8 * 65535 = 524280, far inside 32 bits.
    Sum sum[4] = {};
    int32_t count = 0;
    for (int64_t at : CellPositions(height, width, depth, cells)) {
        // The position must be tested first, since -1 would otherwise index in front of the
        // buffer.
        if (at < 0 || IsNoData(buffer[at], noData))
            continue;
        const T& v = buffer[at];
        if constexpr (std::is_same_v<T, QXRGBA>) {
            sum[0] += v.red, sum[1] += v.green, sum[2] += v.blue, sum[3] += v.alpha;
        } else {
            sum[0] += v;
        }
        // One count serves all channels, because a colour cell is taken or skipped as a whole.
        ++count;
    }
    // With no cell taking part the answer is no-data, which also keeps the divisions below from
    // dividing by zero.
    if (count == 0)
        return noData;
    if constexpr (std::is_same_v<T, QXRGBA>) {
        QXRGBA mean;
        // A mean of bytes cannot exceed 255, so the cast loses nothing but the fraction: 10 and 11
        // give 21 / 2 = 10.
        mean.red = BYTE(sum[0] / count);
        mean.green = BYTE(sum[1] / count);
        mean.blue = BYTE(sum[2] / count);
        mean.alpha = BYTE(sum[3] / count);
        return mean;
    } else {
        // Converting the count to Sum keeps float cells in float arithmetic. Integer means
        // truncate towards zero, so -3 and -4 give -7 / 2 = -3.
        return T(sum[0] / Sum(count));
    }
}

// Bytes of two-dimensional grids take no mean: the first cell taking part.
template <size_t N>
unsigned char FirstOfCells(const unsigned char* buffer, int height, int width,
                           unsigned char noData, const std::array<Cell, N>& cells)
{
    // The order in which the caller lists the cells decides the answer, so reordering them can
    // change the result. The depth of -1 selects the two-dimensional layout.
    for (int64_t at : CellPositions(height, width, -1, cells))
        if (at >= 0 && buffer[at] != noData)
            return buffer[at];
    return noData;
}

std::array<Cell, 4> Cells4(int j1, int i1, int j2, int i2, int j3, int i3, int j4, int i4)
{
    return {{{0, j1, i1}, {0, j2, i2}, {0, j3, i3}, {0, j4, i4}}};
}

std::array<Cell, 2> Cells2(int j1, int i1, int j2, int i2) { return {{{0, j1, i1}, {0, j2, i2}}}; }

} // namespace

// The digits of each corner value's name give its x, y and z, and each weight is a product of
// three factors, the eight weights summing to 1. At x 0.5, y 0, z 0 the answer is the average of
// f000 and f100. Nothing is clamped: a coordinate outside 0 to 1 extrapolates with negative
// weights.
double QVMath::Bilinear3DInterpolation(double f000, double f001, double f010, double f011,
                                       double f100, double f101, double f110, double f111,
                                       double x, double y, double z)
{
    const double ux = 1.0 - x, uy = 1.0 - y, uz = 1.0 - z;
    return f000 * ux * uy * uz + f001 * ux * uy * z + f010 * ux * y * uz + f011 * ux * y * z +
           f100 * x * uy * uz + f101 * x * uy * z + f110 * x * y * uz + f111 * x * y * z;
}

// The list picks up the parameters k1 to i8 by name from the function that uses it, so both
// eight-cell forms must keep these names.
#define STRAKON_CELLS8                                                                             \
    std::array<Cell, 8>                                                                            \
    {                                                                                              \
        {                                                                                          \
            {k1, j1, i1}, {k2, j2, i2}, {k3, j3, i3}, {k4, j4, i4}, {k5, j5, i5}, {k6, j6, i6},    \
                {k7, j7, i7}, { k8, j8, i8 }                                                       \
        }                                                                                          \
    }

float QVMath::GetMiddle(const float* buffer, int height, int width, int depth, float noData,
                        int k1, int j1, int i1, int k2, int j2, int i2, int k3, int j3, int i3,
                        int k4, int j4, int i4, int k5, int j5, int i5, int k6, int j6, int i6,
                        int k7, int j7, int i7, int k8, int j8, int i8)
{
    // A negative depth is raised to 0 because MeanOfCells would read it as the two-dimensional
    // layout. With 0 every cell is outside and the answer is no-data.
    return MeanOfCells(buffer, height, width, depth < 0 ? 0 : depth, noData, STRAKON_CELLS8);
}

unsigned char QVMath::GetMiddle(const unsigned char* buffer, int height, int width, int depth,
                                unsigned char noData, int k1, int j1, int i1, int k2, int j2,
                                int i2, int k3, int j3, int i3, int k4, int j4, int i4, int k5,
                                int j5, int i5, int k6, int j6, int i6, int k7, int j7, int i7,
                                int k8, int j8, int i8)
{
    // Unlike the two-dimensional byte forms, this one does average.
    return MeanOfCells(buffer, height, width, depth < 0 ? 0 : depth, noData, STRAKON_CELLS8);
}

#undef STRAKON_CELLS8

// The four- and two-cell forms of the two-dimensional grids, one pair per cell type.
#define STRAKON_GET_MIDDLE_2D(T, ANSWER)                                                          \
    T QVMath::GetMiddle(const T* buffer, int height, int width, T noData, int j1, int i1, int j2, \
                        int i2, int j3, int i3, int j4, int i4)                                   \
    {                                                                                             \
        return ANSWER(buffer, height, width, noData, Cells4(j1, i1, j2, i2, j3, i3, j4, i4));     \
    }                                                                                             \
    T QVMath::GetMiddle(const T* buffer, int height, int width, T noData, int j1, int i1, int j2, \
                        int i2)                                                                   \
    {                                                                                             \
        return ANSWER(buffer, height, width, noData, Cells2(j1, i1, j2, i2));                     \
    }

namespace {
// Fixes the depth at -1, giving MeanOfCells the same parameter list as FirstOfCells, so that the
// macro can call either one.
template <class T, size_t N>
T Mean2D(const T* buffer, int height, int width, T noData, const std::array<Cell, N>& cells)
{
    return MeanOfCells(buffer, height, width, -1, noData, cells);
}
} // namespace

STRAKON_GET_MIDDLE_2D(float, Mean2D)
STRAKON_GET_MIDDLE_2D(double, Mean2D)
STRAKON_GET_MIDDLE_2D(short, Mean2D)
STRAKON_GET_MIDDLE_2D(unsigned short, Mean2D)
STRAKON_GET_MIDDLE_2D(signed char, Mean2D)
STRAKON_GET_MIDDLE_2D(QXRGBA, Mean2D)
STRAKON_GET_MIDDLE_2D(unsigned char, FirstOfCells)

#undef STRAKON_GET_MIDDLE_2D

// ---- Affine transforms

void QVMath::InvertedMatr(const QX2DMatrix* direct, QX2DMatrix* invers)
{
    if (!direct || !invers)
        return;
    // The copy lets direct and invers point to the same matrix; without it the first assignments
    // would spoil the later ones.
    const QX2DMatrix m = *direct;
    // The matrix maps x to m0 * x + m1 * y + m2 and y to m3 * x + m4 * y + m5. This is the usual
    // determinant with its sign turned, hence the signs below, and it must not be zero. For m0 2,
    // m2 6, m4 1 and the rest 0 it is -2, and the inverse gets m0 0.5 and m2 -3.
    const double det = m.m3 * m.m1 - m.m4 * m.m0;
    invers->m0 = -m.m4 / det;
    invers->m1 = m.m1 / det;
    invers->m2 = (m.m2 * m.m4 - m.m1 * m.m5) / det;
    invers->m3 = m.m3 / det;
    invers->m4 = -m.m0 / det;
    invers->m5 = (m.m0 * m.m5 - m.m2 * m.m3) / det;
}

namespace {

// The least-squares affine fit of three or more points, on coordinates reduced
// by the minima of the input and of the output points so that the sums stay
// well scaled. False when the normal matrix is singular relative to its size.
bool FitAffine(const LocatorZArray& in, const LocatorZArray& out, int n, QX2DMatrix& m)
{
    // Reads the first point unconditionally, so n must be at least 1 and both arrays must hold n
    // points.
    double minInX = in[0].x, minInY = in[0].y, minOutX = out[0].x, minOutY = out[0].y;
    for (int i = 1; i < n; ++i) {
        minInX = std::min(minInX, in[i].x);
        minInY = std::min(minInY, in[i].y);
        minOutX = std::min(minOutX, out[i].x);
        minOutY = std::min(minOutY, out[i].y);
    }
    // x and y stand for the reduced input, u and v for the reduced output. Both output coordinates
    // share one normal matrix and differ only in their right-hand sides.
    double sxx = 0, sxy = 0, sx = 0, syy = 0, sy = 0;
    double sxu = 0, syu = 0, su = 0, sxv = 0, syv = 0, sv = 0;
    for (int i = 0; i < n; ++i) {
        const double X = in[i].x - minInX, Y = in[i].y - minInY;
        const double U = out[i].x - minOutX, V = out[i].y - minOutY;
        sxx += X * X, sxy += X * Y, sx += X, syy += Y * Y, sy += Y;
        sxu += X * U, syu += Y * U, su += U;
        sxv += X * V, syv += Y * V, sv += V;
    }
    const double count = n;
    // The adjugate of the symmetric normal matrix.
    const double c00 = syy * count - sy * sy;
    // The matrix is symmetric, so six cofactors are enough for its whole adjugate.
    const double c01 = sx * sy - sxy * count;
    const double c02 = sxy * sy - syy * sx;
    const double c11 = sxx * count - sx * sx;
    const double c12 = sxy * sx - sxx * sy;
    const double c22 = sxx * syy - sxy * sxy;
    // Points on one line make this zero: (0,0), (1,1), (2,2) give 5 * 6 + 5 * -6 + 3 * 0 = 0,
    // while (0,0), (1,0), (0,1) give 1. The negated comparison below also refuses NaN.
    const double det = sxx * c00 + sxy * c01 + sx * c02;
    // The determinant grows with the fourth power of the input's size.
    if (!(std::fabs(det) > 1e-12 * sxx * syy * count))
        return false;
    m.m0 = (c00 * sxu + c01 * syu + c02 * su) / det;
    m.m1 = (c01 * sxu + c11 * syu + c12 * su) / det;
    m.m2 = (c02 * sxu + c12 * syu + c22 * su) / det;
    m.m3 = (c00 * sxv + c01 * syv + c02 * sv) / det;
    m.m4 = (c01 * sxv + c11 * syv + c12 * sv) / det;
    m.m5 = (c02 * sxv + c12 * syv + c22 * sv) / det;
    // Moves the offsets back to the unreduced coordinates, so it needs the final m0, m1, m3 and
    // m4. With minInX 100, minOutX 250, m0 2 and m1 0, m2 gains 250 - 200 = 50.
    m.m2 += minOutX - m.m0 * minInX - m.m1 * minInY;
    m.m5 += minOutY - m.m3 * minInX - m.m4 * minInY;
    return true;
}

} // namespace

bool QVMath::CalcAffinParam(const LocatorZArray& pointsIn, const LocatorZArray& pointsOut,
                            QX2DMatrix& direct, QX2DMatrix& invers)
{
    const int n = pointsIn.GetCount();
    // The input sets the number of pairs; surplus output points are ignored.
    if (n == 0 || pointsOut.GetCount() < n)
        return false;
    const LocatorZ& in0 = pointsIn[0];
    const LocatorZ& out0 = pointsOut[0];
    if (n == 1) {
        // One pair fixes only a shift.
        direct = {1.0, 0.0, out0.x - in0.x, 0.0, 1.0, out0.y - in0.y};
    } else if (n == 2) {
        // Two pairs fix a rotation with uniform scale and a shift, four unknowns for four
        // equations.
        const double dx = pointsIn[1].x - in0.x, dy = pointsIn[1].y - in0.y;
        const double DX = pointsOut[1].x - out0.x, DY = pointsOut[1].y - out0.y;
        const double L = dx * dx + dy * dy;
        // L is a squared length, so input points closer together than about 1e-6 are refused, as
        // is NaN.
        if (!(std::fabs(L) >= 1e-12))
            return false;
        // The input step (1,0) with the output step (0,2) gives a 0 and b -2, a quarter turn at
        // double size.
        const double a = (DX * dx + DY * dy) / L, b = (DX * dy - DY * dx) / L;
        // The offsets are chosen so that the first input point lands on the first output point.
        direct = {a, b, out0.x - a * in0.x - b * in0.y, -b, a, out0.y + b * in0.x - a * in0.y};
    } else if (!FitAffine(pointsIn, pointsOut, n, direct)) {
        return false;
    }
    // Singular relative to the size of its own terms (so output points that
    // all coincide are refused too).
    const double p = direct.m0 * direct.m4, q = direct.m1 * direct.m3;
    // When the answer is false here, direct already holds the fitted values while invers is
    // untouched. Coinciding output points give 0 > 0, which fails.
    if (!(std::fabs(p - q) > 1e-12 * (std::fabs(p) + std::fabs(q))))
        return false;
    InvertedMatr(&direct, &invers);
    return true;
}

// ---- Colour

void QVMath::RGBtoHSV(unsigned char r, unsigned char g, unsigned char b, unsigned char& h,
                      unsigned char& s, unsigned char& v)
{
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    v = static_cast<unsigned char>(mx);
    // Black is split off because its maximum of 0 would be the divisor. For 200, 100, 50 the
    // result is 255 * 0.75 = 191.25, stored as 191.
    s = mx == 0 ? 0 : static_cast<unsigned char>(int(255.0 * (1.0 - double(mn) / double(mx))));
    // Greys must leave here, since their range of 0 would be the divisor of the hue.
    if (mn == mx) {
        h = 0;
        return;
    }
    // Scales degrees so that a full turn fits a byte.
    constexpr double k = 255.0 / 360.0;
    const double range = mx - mn;
    double hue;
    // Adding 360 keeps the angle from going negative when blue exceeds green. For 200, 100, 50 the
    // angle is 60 * 50 / 150 = 20 degrees, stored as 14.
    if (mx == r)
        hue = k * (60.0 * (g - b) / range + (g < b ? 360.0 : 0.0));
    else if (mx == g)
        hue = k * (60.0 * (b - r) / range + 120.0);
    else
        hue = k * (60.0 * (r - g) / range + 240.0);
    // The fraction is cut off: 255, 0, 1 lies at about 359.76 degrees, which scales to 254.83 and
    // is stored as 254.
    h = static_cast<unsigned char>(int(hue) & 0xFF);
}

} // namespace Quorvane::Telvix::Core::Strakon
