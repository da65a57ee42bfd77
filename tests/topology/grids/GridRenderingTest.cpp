#include "foundation/QVMath.h"
#include "platform/Exception.h"
#include "platform/GdiPlus.h"
#include "platform/SystemException.h"
#include "styles/Incremental.h"
#include "styles/QVBrush.h"
#include "styles/QVClassifier.h"
#include "styles/QVDCPresentation.h"
#include "styles/QVGradient.h"
#include "styles/QVPen.h"
#include "tests/topology/grids/GridTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
using namespace testing_support;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Rgba& c)
    {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    }
};

Rgba At(const unsigned char* buffer, int width, int c, int k)
{
    const unsigned char* p = buffer + (size_t(k) * size_t(width) + size_t(c)) * 4;
    return Rgba{p[2], p[1], p[0], p[3]};
}

// A screen patch and what it handed over; the bitmap is released before the
// buffer, as the caller must.
struct Patch {
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    unsigned char* buffer = nullptr;
    int x = 0, y = 0;

    Patch() = default;
    Patch(Patch&&) = default;
    ~Patch()
    {
        bitmap.reset();
        RegularNet::FreeBuffer(buffer);
    }
    int width() const { return int(bitmap->GetWidth()); }
    int height() const { return int(bitmap->GetHeight()); }
    Rgba operator()(int c, int k) const { return At(buffer, width(), c, k); }
    bool AllTransparent() const
    {
        for (int k = 0; k < height(); ++k)
            for (int c = 0; c < width(); ++c)
                if ((*this)(c, k) != Rgba{0, 0, 0, 0})
                    return false;
        return true;
    }
};

// A buffer of a stretched patch.
struct Stretched {
    unsigned char* buffer = nullptr;
    int width = 0;
    ~Stretched() { RegularNet::FreeBuffer(buffer); }
    Rgba operator()(int c, int k) const { return At(buffer, width, c, k); }
};

// A presentation at scale pixels per map unit whose device origin shows the
// map point (startX, startY), clipping to the device rectangle (left, top)
// of width x height, with the logical origin (cx, cy).
QVDCPresentation Screen(double startX, double startY, double scale, int left, int top, int width, int height,
                        int cx = 0, int cy = 0)
{
    QVDCPresentation p;
    p.SetLP(startX, startY, scale);
    p.SetLog(-left, -top, width, height, cx, cy);
    return p;
}

struct Custom {
    double azimuth = RegularNet::AzimuthUndefined;
    double inclination = RegularNet::InclinationUndefined;
    float zScaling = RegularNet::ZScalingUndefined;
};

Patch FloatPatch(const RegularNet& net, QVDCPresentation& p, Rgba noData = {0, 0, 0, 0}, int descAlpha = 0,
                 Custom light = {}, IStyleApplier* applier = nullptr, double unitMeter = 1.0,
                 const bool* viewList = nullptr)
{
    Patch patch;
    void* bitmap = net.GetFloatPatch(applier, &p, patch.x, patch.y, patch.buffer, unitMeter, viewList, light.azimuth,
                                     light.inclination, light.zScaling, uint8_t(noData.r), uint8_t(noData.g),
                                     uint8_t(noData.b), uint8_t(noData.a), uint8_t(descAlpha));
    patch.bitmap.reset(static_cast<Gdiplus::Bitmap*>(bitmap));
    if (!bitmap) {
        EXPECT_EQ(patch.buffer, nullptr);
    }
    return patch;
}

QXInflectionDesc Stop(float value, uint8_t r, uint8_t g, uint8_t b) { return QXInflectionDesc(value, r, g, b, ""); }

// A channel shaded by hand: the surface's normal (-gx, -gy, 1) / n against
// the sun (cos e cos -A, cos e sin -A, sin e), held to the ambient floor
// 0.1 + (0.3 - 0.1) sin e.
int Shaded(double channel, double gx, double gy, double azimuth, double elevation)
{
    const double e = elevation * QVMath::DegreeRadian, a = -azimuth * QVMath::DegreeRadian;
    const double sx = std::cos(e) * std::cos(a), sy = std::cos(e) * std::sin(a), sz = std::sin(e);
    const double n = std::sqrt(gx * gx + gy * gy + 1.0);
    const double l = std::max((-gx / n) * sx + (-gy / n) * sy + (1.0 / n) * sz, 0.1 + (0.3 - 0.1) * std::sin(e));
    return int(channel * l);
}

// A float grid of rows x columns cells of `cell` map units from (0, 0),
// drawn at one pixel per map unit with its top-left corner at the device
// origin and a clip rectangle around it.
struct FloatScene {
    RegularNet net{QVSystem::AttributeFloat};
    QVDCPresentation screen;

    FloatScene(uint64_t rows, uint64_t columns, double cell, const std::function<float(uint64_t, uint64_t)>& value)
    {
        Lattice(net, rows, columns, 0.0, 0.0, cell);
        Fill<float>(net, value);
        screen = Screen(0.0, double(rows) * cell, 1.0, -10, -10, 1000, 1000);
    }
};

} // namespace

// ---- Placement

TEST(GridScreenPatch, CoversTheGridRectangleWithItsEdges)
{
    FloatScene scene(2, 2, 50.0, [](uint64_t, uint64_t) { return 1.0f; });
    QVGradient gradient;
    gradient.AddInflection(Stop(0, 0, 0, 0));
    gradient.AddInflection(Stop(10, 255, 255, 255));
    scene.screen = Screen(0.0, 100.0, 1.0, -10, -10, 300, 300, 5, 7);
    scene.screen.SetCurrentStyle(&gradient);
    Patch patch = FloatPatch(scene.net, scene.screen);
    ASSERT_NE(patch.bitmap, nullptr);
    EXPECT_EQ(patch.width(), 101);
    EXPECT_EQ(patch.height(), 101);
    EXPECT_EQ(patch.bitmap->GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
    EXPECT_EQ(patch.bitmap->GetScan0(), patch.buffer);
    EXPECT_EQ(patch.bitmap->GetStride(), 101 * 4);
    EXPECT_EQ(patch.x, 5);
    EXPECT_EQ(patch.y, 7);
    EXPECT_EQ(scene.net.GetClippingRect(&scene.screen), CRect(5, 7, 106, 108));

    // Clipped on the left and at the top: the patch starts at the clip.
    scene.screen = Screen(0.0, 100.0, 1.0, 30, 40, 300, 300);
    scene.screen.SetCurrentStyle(&gradient);
    Patch clipped = FloatPatch(scene.net, scene.screen);
    ASSERT_NE(clipped.bitmap, nullptr);
    EXPECT_EQ(clipped.width(), 71);
    EXPECT_EQ(clipped.height(), 61);
    EXPECT_EQ(clipped.x, 30);
    EXPECT_EQ(clipped.y, 40);

    // Outside the clip rectangle: nothing, and one pixel at the origin.
    scene.screen = Screen(0.0, 100.0, 1.0, 200, 200, 50, 50, 3, 4);
    scene.screen.SetCurrentStyle(&gradient);
    EXPECT_EQ(FloatPatch(scene.net, scene.screen).bitmap, nullptr);
    EXPECT_EQ(scene.net.GetClippingRect(&scene.screen), CRect(3, 4, 4, 5));
}

TEST(GridScreenPatch, WhatAFloatPatchNeeds)
{
    FloatScene scene(2, 2, 10.0, [](uint64_t, uint64_t) { return 1.0f; });
    // No style and no applier.
    EXPECT_EQ(FloatPatch(scene.net, scene.screen).bitmap, nullptr);
    // A classifier as the style: nothing drawn, the transparent bitmap.
    QVClassifier classifier;
    classifier.AddInflection(1.0, 255, 0, 0, "one");
    scene.screen.SetCurrentStyle(&classifier);
    Patch patch = FloatPatch(scene.net, scene.screen);
    ASSERT_NE(patch.bitmap, nullptr);
    EXPECT_TRUE(patch.AllTransparent());
    // Another cell type.
    RegularNet bytes(QVSystem::AttributeByte);
    Lattice(bytes, 2, 2, 0.0, 0.0, 10.0);
    QVGradient gradient;
    gradient.AddInflection(Stop(0, 0, 0, 0));
    scene.screen.SetCurrentStyle(&gradient);
    EXPECT_EQ(FloatPatch(bytes, scene.screen).bitmap, nullptr);
    // A grid that covers no pixel: its cells have no size on the screen.
    RegularNet flat(QVSystem::AttributeFloat);
    Lattice(flat, 2, 2);
    flat.putExtent(QXBox(0.0, 0.0, 0.0, 2.0, 0.0, 0.0));
    EXPECT_EQ(FloatPatch(flat, scene.screen).bitmap, nullptr);
    // Nor does a grid without cells.
    RegularNet none(QVSystem::AttributeFloat);
    none.putExtent(QXBox(0.0, 0.0, 20.0, 20.0, 0.0, 0.0));
    EXPECT_EQ(FloatPatch(none, scene.screen).bitmap, nullptr);
}

// ---- Gradient fills

// With the half-cell shift a bilinear pixel reads the pair of cell centres
// around it, so the value runs on across cell edges and the edge pixels
// extrapolate: cells 20.5, 60.5, 100.5 ten pixels apart give pixel c the
// value 4c + 0.5, whose colour on a grey ramp over 0 .. 255 is 4c.
TEST(GridGradientFill, BilinearPixelsFollowTheCellCentres)
{
    FloatScene scene(2, 3, 10.0, [](uint64_t, uint64_t c) { return float(40 * c) + 20.5f; });
    QVGradient gradient;
    gradient.AddInflection(Stop(0, 0, 0, 0));
    gradient.AddInflection(Stop(255, 255, 255, 255));
    scene.screen.SetCurrentStyle(&gradient);
    Patch patch = FloatPatch(scene.net, scene.screen);
    ASSERT_NE(patch.bitmap, nullptr);
    ASSERT_EQ(patch.width(), 31);
    for (int k = 0; k < patch.height(); ++k)
        for (int c = 0; c < patch.width(); ++c)
            ASSERT_EQ(patch(c, k), (Rgba{4 * c, 4 * c, 4 * c, 255})) << c << ", " << k;

    // The nearest fill takes each pixel's own cell; the pixels of the right
    // and bottom edges lie outside the cells and show the no-data colour.
    gradient.Interpolation() = QVGradient::InterpolationNearest;
    Patch nearest = FloatPatch(scene.net, scene.screen, {1, 2, 3, 4});
    for (int c = 0; c < 30; ++c)
        EXPECT_EQ(nearest(c, 5).r, int(40 * (c / 10) + 20)) << c;
    EXPECT_EQ(nearest(30, 5), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(nearest(5, 20), (Rgba{1, 2, 3, 4}));
}

// The table holds the gradient's colour at 10,000 even steps: a pixel takes
// the colour of the step at or below its value, which differs from the
// gradient's own colour of the value by at most the change over one step.
TEST(GridGradientFill, TableColoursMatchTheGradient)
{
    QVGradient gradient;
    gradient.Interpolation() = QVGradient::InterpolationNearest;
    const uint8_t ramp[16][3] = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},     {0, 0, 255},
                                 {255, 255, 0}, {0, 255, 255}, {255, 0, 255},   {128, 64, 32},
                                 {32, 64, 128}, {250, 5, 90},  {7, 7, 7},       {200, 200, 200},
                                 {1, 2, 3},     {99, 199, 49}, {255, 255, 255}, {0, 128, 0}};
    for (int i = 0; i < 16; ++i)
        gradient.AddInflection(Stop(float(i * 100), ramp[i][0], ramp[i][1], ramp[i][2]));
    FloatScene scene(40, 40, 1.0, [](uint64_t r, uint64_t c) { return float(r * 40 + c) * 0.9371f - 3.0f; });
    scene.screen.SetCurrentStyle(&gradient);
    Patch patch = FloatPatch(scene.net, scene.screen);
    ASSERT_NE(patch.bitmap, nullptr);
    const float step = 1500.0f / 9999.0f;
    for (int k = 0; k < 40; ++k)
        for (int c = 0; c < 40; ++c) {
            const float v = float(k * 40 + c) * 0.9371f - 3.0f;
            // The step's value, worked out apart from the library.
            const double index = std::fmin(std::fmax(std::trunc((double(v) - 0.0) / double(step)), 0.0), 9999.0);
            const float entry = step * float(index);
            unsigned char r = 0, g = 0, b = 0, a = 0;
            gradient.GetRGB(entry, r, g, b, a);
            ASSERT_EQ(patch(c, k), (Rgba{r, g, b, a})) << v;
            gradient.GetRGB(v, r, g, b, a);
            EXPECT_LE(std::abs(patch(c, k).r - r), 1) << v;
            EXPECT_LE(std::abs(patch(c, k).g - g), 1) << v;
            EXPECT_LE(std::abs(patch(c, k).b - b), 1) << v;
        }
}

TEST(GridGradientFill, ACutoffGradientLeavesValuesBeyondItsStopsOut)
{
    FloatScene scene(1, 2, 10.0, [](uint64_t, uint64_t c) { return c == 0 ? 50.0f : 150.0f; });
    CutoffGradient gradient;
    gradient.Interpolation() = QVGradient::InterpolationNearest;
    gradient.AddInflection(Stop(0, 0, 0, 0));
    gradient.AddInflection(Stop(100, 200, 200, 200));
    scene.screen.SetCurrentStyle(&gradient);
    Patch patch = FloatPatch(scene.net, scene.screen, {9, 9, 9, 9});
    EXPECT_EQ(patch(3, 3), (Rgba{99, 99, 99, 255}));
    EXPECT_EQ(patch(13, 3), (Rgba{9, 9, 9, 9}));
}

TEST(GridGradientFill, NoDataColoursComeFromTheCallerOrTheStyle)
{
    FloatScene scene(1, 2, 10.0, [](uint64_t, uint64_t c) { return c == 0 ? -100000.0f : kNaN; });
    QVGradient gradient;
    gradient.Interpolation() = QVGradient::InterpolationNearest;
    gradient.AddInflection(Stop(0, 0, 0, 0));
    gradient.AddInflection(Stop(1, 255, 255, 255));
    gradient.SetNoDataDesc(QXInflectionDesc(-100000.0f, 255, 0, 0, "none"));
    scene.screen.SetCurrentStyle(&gradient);
    // All four components 0: the no-data stop's colour with descAlpha. A
    // cell that is not a number holds no data either.
    Patch own = FloatPatch(scene.net, scene.screen, {0, 0, 0, 0}, 77);
    EXPECT_EQ(own(2, 2), (Rgba{255, 0, 0, 77}));
    EXPECT_EQ(own(12, 2), (Rgba{255, 0, 0, 77}));
    Patch given = FloatPatch(scene.net, scene.screen, {0, 0, 255, 128}, 77);
    EXPECT_EQ(given(2, 2), (Rgba{0, 0, 255, 128}));

    // An incremental range's own no-data colour is its no-data lower end.
    Incremental incremental;
    IncrementalDesc noData;
    noData.redMin = 10, noData.greenMin = 20, noData.blueMin = 30, noData.alphaMin = 40;
    incremental.SetNoDataDesc(noData);
    scene.screen.SetCurrentStyle(&incremental);
    Patch ranges = FloatPatch(scene.net, scene.screen);
    EXPECT_EQ(ranges(2, 2), (Rgba{10, 20, 30, 40}));
}

// A gradient without stops colours nothing; one whose end stops meet (one
// stop) has no step between its table entries and gives every value the
// first; end stops too far apart for a finite step likewise. Values far
// below the stops (a foreign no-data value of -3.4e38) take the first entry.
TEST(GridGradientFill, DegenerateGradientsAndFarValues)
{
    FloatScene scene(1, 3, 10.0, [](uint64_t, uint64_t c) { return c == 0 ? -3.4e38f : (c == 1 ? 5.0f : 3.4e38f); });
    QVGradient gradient;
    gradient.Interpolation() = QVGradient::InterpolationNearest;
    scene.screen.SetCurrentStyle(&gradient);
    Patch none = FloatPatch(scene.net, scene.screen, {1, 1, 1, 1});
    ASSERT_NE(none.bitmap, nullptr);
    EXPECT_TRUE(none.AllTransparent());

    gradient.AddInflection(Stop(5, 10, 20, 30));
    Patch one = FloatPatch(scene.net, scene.screen);
    for (int c : {2, 12, 22})
        EXPECT_EQ(one(c, 2), (Rgba{10, 20, 30, 255}));

    QVGradient wide;
    wide.Interpolation() = QVGradient::InterpolationNearest;
    wide.AddInflection(Stop(-3.4e38f, 0, 0, 0));
    wide.AddInflection(Stop(3.4e38f, 255, 255, 255));
    scene.screen.SetCurrentStyle(&wide);
    Patch far = FloatPatch(scene.net, scene.screen);
    for (int c : {2, 12, 22})
        EXPECT_EQ(far(c, 2), (Rgba{0, 0, 0, 255}));

    QVGradient plain;
    plain.Interpolation() = QVGradient::InterpolationNearest;
    plain.AddInflection(Stop(0, 0, 0, 0));
    plain.AddInflection(Stop(10, 250, 250, 250));
    scene.screen.SetCurrentStyle(&plain);
    Patch ends = FloatPatch(scene.net, scene.screen);
    EXPECT_EQ(ends(2, 2), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(ends(22, 2), (Rgba{250, 250, 250, 255}));
}

TEST(GridGradientFill, ABilinearFillOfOneRowPaintsNoData)
{
    FloatScene scene(1, 4, 10.0, [](uint64_t, uint64_t c) { return float(c); });
    QVGradient gradient;
    gradient.AddInflection(Stop(0, 0, 0, 0));
    gradient.AddInflection(Stop(4, 255, 255, 255));
    scene.screen.SetCurrentStyle(&gradient);
    Patch patch = FloatPatch(scene.net, scene.screen, {5, 6, 7, 8});
    ASSERT_NE(patch.bitmap, nullptr);
    for (int k = 0; k < patch.height(); ++k)
        for (int c = 0; c < patch.width(); ++c)
            ASSERT_EQ(patch(c, k), (Rgba{5, 6, 7, 8}));
}

// Classes: the cell rounded to a class number takes the colour at the
// middle of its class step.
TEST(GridGradientFill, TheClassFillRoundsCellsToClasses)
{
    FloatScene scene(1, 4, 10.0, [](uint64_t, uint64_t c) {
        const float cells[] = {3.4f, 3.6f, -100000.0f + 0.004f, 1e30f};
        return cells[c];
    });
    QVGradient gradient;
    gradient.Interpretation() = QVGradient::InterpretationClasses;
    gradient.AddInflection(Stop(0, 0, 0, 0));
    gradient.AddInflection(Stop(10, 250, 250, 250));
    scene.screen.SetCurrentStyle(&gradient);
    Patch patch = FloatPatch(scene.net, scene.screen, {1, 2, 3, 4});
    // Class b takes entry trunc(b / step) of the class table, whose entry
    // k holds the colour at step / 2 + k step (the step in single
    // precision).
    const float step = 10.0f / 10000.0f;
    auto entry = [&](double b) { return step / 2.0f + step * float(std::trunc(b / double(step))); };
    unsigned char r = 0, g = 0, b = 0, a = 0;
    gradient.GetRGB(entry(3.0), r, g, b, a);
    EXPECT_EQ(patch(2, 2), (Rgba{r, g, b, a}));
    gradient.GetRGB(entry(4.0), r, g, b, a);
    EXPECT_EQ(patch(12, 2), (Rgba{r, g, b, a}));
    // Within the single-precision epsilon of no-data (relative to nothing:
    // the difference itself): not no-data here, 0.004 away.
    EXPECT_NE(patch(22, 2), (Rgba{1, 2, 3, 4}));
    // A cell no 32-bit integer holds rounds to no class number it could
    // keep: class 0, without an undefined conversion.
    gradient.GetRGB(step / 2.0f, r, g, b, a);
    EXPECT_EQ(patch(32, 2), (Rgba{r, g, b, a}));
    scene.net.Set(-100000.0f, 0, 2);
    Patch again = FloatPatch(scene.net, scene.screen, {1, 2, 3, 4});
    EXPECT_EQ(again(22, 2), (Rgba{1, 2, 3, 4}));
}

// ---- Shading

struct ShadeCase {
    double gradientX; // z rises by this per map unit eastwards
    double azimuth, elevation;
};

// A plane z = g x shades every pixel alike: the normal (-g, 0, 1) / n
// against the sun (cos e cos -A, cos e sin -A, sin e), held to the floor
// 0.1 + 0.2 sin e, times white.
TEST(GridShading, APlaneShadesToTheValueOfTheFormula)
{
    const ShadeCase cases[] = {{0.0, 45, 45},  {0.5, 0, 60},   {0.5, 180, 30}, {-1.25, 90, 45},
                               {100.0, 0, 45}, {2.0, 270, 80}, {0.0, 10, 90}};
    for (const ShadeCase& sc : cases) {
        SCOPED_TRACE(sc.gradientX);
        SCOPED_TRACE(sc.azimuth);
        FloatScene scene(4, 6, 2.0, [&](uint64_t, uint64_t c) { return float(sc.gradientX * (1.0 + 2.0 * c)); });
        QVGradient white;
        white.AddInflection(Stop(-10000, 255, 255, 255));
        white.AddInflection(Stop(10000, 255, 255, 255));
        white.putSunAzimuth(float(sc.azimuth));
        white.putSunInclination(float(sc.elevation));
        scene.screen.SetCurrentStyle(&white);
        scene.screen.putShading(true);
        Patch patch = FloatPatch(scene.net, scene.screen);
        ASSERT_NE(patch.bitmap, nullptr);

        const int expected = Shaded(255.0, sc.gradientX, 0.0, sc.azimuth, sc.elevation);
        for (int k = 0; k < patch.height(); k += 3)
            for (int c = 0; c < patch.width(); c += 3)
                ASSERT_EQ(patch(c, k), (Rgba{expected, expected, expected, 255})) << c << ", " << k;
    }
}

TEST(GridShading, TheLightComesFromTheGradientOrTheCaller)
{
    FloatScene scene(2, 2, 10.0, [](uint64_t, uint64_t c) { return float(10 * c); }); // z = x
    QVGradient white;
    white.Interpolation() = QVGradient::InterpolationNearest; // shading takes the bilinear fill anyway
    white.Interpretation() = QVGradient::InterpretationClasses;
    white.AddInflection(Stop(-100, 255, 255, 255));
    white.AddInflection(Stop(100, 255, 255, 255));
    white.putSunAzimuth(180.0f); // the sun in the west, which the slope faces
    white.putSunInclination(45.0f);
    scene.screen.SetCurrentStyle(&white);
    scene.screen.putShading(true);
    EXPECT_EQ(FloatPatch(scene.net, scene.screen)(5, 5).r, Shaded(255.0, 1.0, 0.0, 180.0, 45.0));
    // The caller's azimuth replaces the gradient's (the sun in the east, the
    // slope turned away); a doubled z scaling steepens the slope.
    Custom custom;
    custom.azimuth = 0.0;
    custom.zScaling = 2.0f;
    EXPECT_EQ(FloatPatch(scene.net, scene.screen, {}, 0, custom)(5, 5).r, Shaded(255.0, 2.0, 0.0, 0.0, 45.0));
    EXPECT_LT(Shaded(255.0, 2.0, 0.0, 0.0, 45.0), Shaded(255.0, 1.0, 0.0, 180.0, 45.0));
    // The z factor is the z scaling over the unit: a unit of 0 refuses.
    EXPECT_EQ(FloatPatch(scene.net, scene.screen, {}, 0, custom, nullptr, 0.0).bitmap, nullptr);
    EXPECT_EQ(FloatPatch(scene.net, scene.screen, {}, 0, custom, nullptr, std::nan("")).bitmap, nullptr);
    // A sun that is no direction lights with the least floor, 0.1.
    Custom lost;
    lost.inclination = std::nan("");
    EXPECT_EQ(FloatPatch(scene.net, scene.screen, {}, 0, lost)(5, 5).r, 25);
    // Without shading the unit is not used.
    scene.screen.putShading(false);
    EXPECT_NE(FloatPatch(scene.net, scene.screen, {}, 0, custom, nullptr, 0.0).bitmap, nullptr);
}

// ---- Incremental ranges

TEST(GridIncrementalFill, EachCellThroughTheRangesAndTheViewList)
{
    FloatScene scene(1, 3, 10.0, [](uint64_t, uint64_t c) { return float(5 * c); }); // 0, 5, 10
    Incremental incremental;
    incremental.AddInflection(IncrementalDesc(0, 0, 0, 0, 0, 10, 250, 250, 250, 250, true, "low"));
    incremental.AddInflection(IncrementalDesc(10, 255, 0, 0, 255, 20, 0, 0, 255, 255, true, "high"));
    scene.screen.SetCurrentStyle(&incremental);
    Patch patch = FloatPatch(scene.net, scene.screen);
    EXPECT_EQ(patch(2, 2), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(patch(12, 2), (Rgba{125, 125, 125, 125}));
    EXPECT_EQ(patch(22, 2), (Rgba{250, 250, 250, 250}));
    const bool second[] = {false, true};
    Patch viewed = FloatPatch(scene.net, scene.screen, {}, 0, {}, nullptr, 1.0, second);
    EXPECT_EQ(viewed(22, 2), (Rgba{255, 0, 0, 255}));
}

namespace {

// An incremental range whose colour slot fails for values of 1 or more.
class FailingIncremental : public Incremental {
public:
    void GetRGBA(float value, unsigned char& red, unsigned char& green, unsigned char& blue, unsigned char& alpha,
                 const bool* viewList) const override
    {
        if (value >= 1.0f)
            throw new CInvalidArgException;
        Incremental::GetRGBA(value, red, green, blue, alpha, viewList);
    }
};

} // namespace

// A fill that asks a style stops where the style fails; the patch keeps
// what was drawn.
TEST(GridIncrementalFill, AFailingStyleEndsTheFillQuietly)
{
    FloatScene scene(1, 3, 10.0, [](uint64_t, uint64_t c) { return float(c); });
    FailingIncremental failing;
    failing.AddInflection(IncrementalDesc(0, 9, 9, 9, 255, 10, 9, 9, 9, 255, true, "all"));
    scene.screen.SetCurrentStyle(&failing);
    Patch patch = FloatPatch(scene.net, scene.screen);
    ASSERT_NE(patch.bitmap, nullptr);
    EXPECT_EQ(patch(0, 0), (Rgba{9, 9, 9, 255}));
    EXPECT_EQ(patch(15, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(patch(5, 1), (Rgba{0, 0, 0, 0}));
}

// ---- The host's style applier

namespace {

class RecordingApplier : public IStyleApplier {
public:
    QVStyle* style = nullptr;
    std::vector<std::string> calls;
    std::vector<double> values;
    double low = -1, high = -1;

    QVStyle* StyleForValue(double value) override
    {
        if (calls.empty() || calls.back() != "style")
            calls.push_back("style");
        values.push_back(value);
        return style;
    }
    int GetStopCount() override { return 0; }
    double GetStopValue(int) override { return 0.0; }
    void SetValueRange(double min, double max) override
    {
        calls.push_back("range");
        low = min;
        high = max;
    }
};

} // namespace

TEST(GridApplierFill, TheRangeInViewComesFirstThenAValuePerPixel)
{
    // Three rows and four columns of ten pixels, only the first two of each
    // in view; the bottom row holds no data in the columns in view.
    FloatScene scene(3, 4, 10.0, [](uint64_t r, uint64_t c) { return float(40 * c + r) + 20.5f; });
    scene.screen = Screen(0.0, 30.0, 1.0, 0, 0, 20, 20);
    scene.net.Set(kNaN, 2, 0);
    scene.net.Set(-100000.0f, 2, 1);
    RecordingApplier applier;
    QVBrush brush;
    brush.putForeColor(RGB(10, 20, 30));
    applier.style = &brush;
    Custom overhead;
    overhead.inclination = 90.0; // flat cells keep their colour
    Patch patch = FloatPatch(scene.net, scene.screen, {1, 2, 3, 4}, 0, overhead, &applier);
    ASSERT_NE(patch.bitmap, nullptr);
    ASSERT_EQ(applier.calls, (std::vector<std::string>{"range", "style"}));
    // The cells the pixels in view read first: rows 0 and 1 of columns 0
    // and 1.
    EXPECT_EQ(applier.low, 20.5);
    EXPECT_EQ(applier.high, 61.5);
    // The values follow the cell centres, as the gradient fill's do: pixel
    // (c, k) of the top rows holds 4 c + k / 10.
    EXPECT_NEAR(applier.values[0], 0.0, 1e-12);
    EXPECT_NEAR(applier.values[3], 12.0, 1e-12);
    EXPECT_NEAR(applier.values[21 * 2 + 5], 20.2, 1e-12);
    // The slopes: 4 along x (40 per cell of 10), 0.1 down the rows; the
    // sun overhead, the azimuth the default.
    EXPECT_EQ(patch(0, 0), (Rgba{Shaded(10, 4.0, 0.1, 45.0, 90.0), Shaded(20, 4.0, 0.1, 45.0, 90.0),
                                 Shaded(30, 4.0, 0.1, 45.0, 90.0), 255}));
    // Pixels next to the missing cells take the given no-data colour.
    EXPECT_EQ(patch(0, 20), (Rgba{1, 2, 3, 4}));

    // Nothing in view holds data: the range (0, 0).
    RegularNet empty(QVSystem::AttributeFloat);
    Lattice(empty, 2, 2, 0.0, 0.0, 10.0);
    RecordingApplier told;
    FloatPatch(empty, scene.screen, {}, 0, overhead, &told);
    EXPECT_EQ(told.low, 0.0);
    EXPECT_EQ(told.high, 0.0);
    EXPECT_TRUE(told.values.empty());
}

TEST(GridApplierFill, OnlyBrushesColourAndUndefinedLightTakesDefaults)
{
    FloatScene scene(2, 2, 10.0, [](uint64_t, uint64_t) { return 3.0f; });
    RecordingApplier applier;
    // No style: transparent white, shaded by the default light (45, 45): a
    // flat cell keeps sin 45 of it.
    Patch none = FloatPatch(scene.net, scene.screen, {}, 0, {}, &applier);
    ASSERT_NE(none.bitmap, nullptr);
    EXPECT_EQ(none(5, 5), (Rgba{180, 180, 180, 0}));
    // A pen is no brush: the same.
    QVPen pen;
    applier.style = &pen;
    EXPECT_EQ(FloatPatch(scene.net, scene.screen, {}, 0, {}, &applier)(5, 5), (Rgba{180, 180, 180, 0}));
    QVBrush brush;
    brush.putForeColor(RGB(255, 0, 100));
    applier.style = &brush;
    EXPECT_EQ(FloatPatch(scene.net, scene.screen, {}, 0, {}, &applier)(5, 5), (Rgba{180, 0, 70, 255}));
}

// ---- Byte, grey and colour patches

TEST(GridBytePatch, ClassesColourTheCellsAndRowsOutsideShowNoData)
{
    RegularNet net(QVSystem::SemanticByte);
    Lattice(net, 2, 2, 0.0, 0.0, 10.0);
    net.Set(static_cast<unsigned char>(0), 0, 0);
    net.Set(static_cast<unsigned char>(1), 0, 1);
    net.Set(static_cast<unsigned char>(2), 1, 0);
    net.Set(static_cast<unsigned char>(255), 1, 1);
    TransparentClassifier classifier;
    classifier.AddInflection(0.0, 255, 0, 0, 128, true, "red");
    classifier.AddInflection(nullptr);
    classifier.AddInflection(2.0, 0, 0, 255, 200, false, "hidden blue");
    classifier.SetNoDataDesc(255.0, 7, 8, 9, 250, true, "none");
    QVDCPresentation screen = Screen(0.0, 20.0, 1.0, -5, -5, 100, 100);
    screen.SetCurrentStyle(&classifier);
    Patch patch;
    patch.bitmap.reset(
        static_cast<Gdiplus::Bitmap*>(net.GetBytePatch(&screen, patch.x, patch.y, patch.buffer, 0, 0, 0, 0, 0)));
    ASSERT_NE(patch.bitmap, nullptr);
    ASSERT_EQ(patch.width(), 21);
    EXPECT_EQ(patch(2, 2), (Rgba{255, 0, 0, 128}));
    EXPECT_EQ(patch(12, 2), (Rgba{7, 8, 9, 0}));   // no such class
    EXPECT_EQ(patch(2, 12), (Rgba{0, 0, 255, 0})); // a hidden class
    EXPECT_EQ(patch(12, 12), (Rgba{7, 8, 9, 0}));  // a no-data cell
    EXPECT_EQ(patch(20, 5), (Rgba{7, 8, 9, 0}));   // a column outside
    EXPECT_EQ(patch(5, 20), (Rgba{7, 8, 9, 250})); // the row outside keeps the no-data colour

    // Only a classifier colours classes.
    QVGradient gradient;
    gradient.AddInflection(Stop(0, 0, 0, 0));
    screen.SetCurrentStyle(&gradient);
    unsigned char* buffer = reinterpret_cast<unsigned char*>(1);
    int x = 0, y = 0;
    EXPECT_EQ(net.GetBytePatch(&screen, x, y, buffer, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(buffer, nullptr);
    screen.SetCurrentStyle(nullptr);
    EXPECT_EQ(net.GetBytePatch(&screen, x, y, buffer, 0, 0, 0, 0, 0), nullptr);
}

TEST(GridBytePatch, GreyAndColourCellsShowThemselves)
{
    RegularNet grey(QVSystem::ImageGrayScale);
    Lattice(grey, 2, 2, 0.0, 0.0, 10.0);
    Fill<unsigned char>(grey, [](uint64_t r, uint64_t c) { return static_cast<unsigned char>(100 * r + 50 * c + 5); });
    grey.Set(static_cast<unsigned char>(255), 1, 1);
    QVDCPresentation screen = Screen(0.0, 20.0, 1.0, -5, -5, 100, 100);
    Patch patch;
    patch.bitmap.reset(static_cast<Gdiplus::Bitmap*>(grey.GetGrayScalePatch(&screen, patch.x, patch.y, patch.buffer)));
    ASSERT_NE(patch.bitmap, nullptr);
    EXPECT_EQ(patch(2, 2), (Rgba{5, 5, 5, 255}));
    EXPECT_EQ(patch(12, 2), (Rgba{55, 55, 55, 255}));
    EXPECT_EQ(patch(12, 12), (Rgba{255, 255, 255, 255})); // no-data is not special
    EXPECT_EQ(patch(20, 20), (Rgba{0, 0, 0, 0}));
    Gdiplus::Color c;
    ASSERT_EQ(patch.bitmap->GetPixel(12, 2, &c), Gdiplus::Ok);
    EXPECT_EQ(c.GetValue(), 0xFF373737u);

    RegularNet colours(QVSystem::ImageRGBA);
    Lattice(colours, 1, 1, 0.0, 19.0, 1.0);
    QXRGBA cell;
    cell.red = 1, cell.green = 2, cell.blue = 3, cell.alpha = 4;
    colours.Set(cell, 0, 0);
    Patch image;
    image.bitmap.reset(static_cast<Gdiplus::Bitmap*>(colours.GetRGBAPatch(&screen, image.x, image.y, image.buffer)));
    ASSERT_NE(image.bitmap, nullptr);
    EXPECT_EQ(image.width(), 2);
    EXPECT_EQ(image(0, 0), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(image(1, 1), (Rgba{0, 0, 0, 0}));
    // Each needs its cells.
    int x = 0, y = 0;
    unsigned char* none = nullptr;
    EXPECT_EQ(grey.GetRGBAPatch(&screen, x, y, none), nullptr);
    EXPECT_EQ(colours.GetGrayScalePatch(&screen, x, y, none), nullptr);
    EXPECT_EQ(none, nullptr);
}

TEST(GridScreenPatch, APatchTooLargeToHoldRaisesOutOfMemory)
{
    FloatScene scene(2, 2, 5e8, [](uint64_t, uint64_t) { return 1.0f; });
    QVGradient gradient;
    gradient.AddInflection(Stop(0, 0, 0, 0));
    scene.screen = Screen(0.0, 1e9, 1.0, 0, 0, 600000000, 1);
    scene.screen.SetCurrentStyle(&gradient);
    unsigned char* buffer = nullptr;
    int x = 0, y = 0;
    EXPECT_THROW(scene.net.GetFloatPatch(&scene.screen, x, y, buffer, 1.0, nullptr, RegularNet::AzimuthUndefined,
                                         RegularNet::InclinationUndefined, RegularNet::ZScalingUndefined, 0, 0, 0, 0,
                                         0),
                 System::OutOfMemoryException);
    EXPECT_EQ(buffer, nullptr);
}

// ---- Stretched patches

TEST(GridStretchedPatch, RowsRunFromTheExtentsTop)
{
    FloatScene scene(4, 2, 1.0, [](uint64_t r, uint64_t) { return float(r) + 0.5f; });
    QVGradient gradient;
    gradient.Interpolation() = QVGradient::InterpolationNearest;
    gradient.AddInflection(Stop(0, 0, 0, 0));
    gradient.AddInflection(Stop(4, 255, 255, 255));
    const int shade[4] = {31, 95, 159, 223}; // 63.75 per unit at 0.5, 1.5, ...
    Stretched whole;
    whole.width = 2;
    scene.net.GetFloatPatch(&scene.net.getExtent(), 2, 4, whole.buffer, &gradient, nullptr, 0, 0, 0, 0, 0);
    ASSERT_NE(whole.buffer, nullptr);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(whole(1, k).r, shade[k]) << k; // buffer row k shows grid row k

    // The lower half of the grid: its rows 2 and 3, top first.
    const QXBox lower(0.0, 0.0, 2.0, 2.0, 0.0, 0.0);
    Stretched half;
    half.width = 2;
    scene.net.GetFloatPatch(&lower, 2, 2, half.buffer, &gradient, nullptr, 0, 0, 0, 0, 0);
    ASSERT_NE(half.buffer, nullptr);
    EXPECT_EQ(half(0, 0).r, shade[2]);
    EXPECT_EQ(half(0, 1).r, shade[3]);

    // Refusals: no style, no size.
    unsigned char* buffer = reinterpret_cast<unsigned char*>(1);
    scene.net.GetFloatPatch(&lower, 2, 2, buffer, nullptr, nullptr, 0, 0, 0, 0, 0);
    EXPECT_EQ(buffer, nullptr);
    scene.net.GetFloatPatch(&lower, -2, 2, buffer, &gradient, nullptr, 0, 0, 0, 0, 0);
    EXPECT_EQ(buffer, nullptr);
    scene.net.GetFloatPatch(&lower, 2, 0, buffer, &gradient, nullptr, 0, 0, 0, 0, 0);
    EXPECT_EQ(buffer, nullptr);
    // Another style: a transparent buffer.
    QVPen pen;
    Stretched clear;
    clear.width = 2;
    scene.net.GetFloatPatch(&lower, 2, 2, clear.buffer, &pen, nullptr, 0, 0, 0, 0, 0);
    ASSERT_NE(clear.buffer, nullptr);
    EXPECT_EQ(clear(1, 1), (Rgba{0, 0, 0, 0}));
}

// The stretched bilinear fill reads the pair of cell centres around the
// pixel's centre: z = 3 + 2x at x = 1.7 is 6.4.
TEST(GridStretchedPatch, BilinearPixelsSitOnTheirCentres)
{
    RegularNet net(QVSystem::AttributeFloat);
    Lattice(net, 2, 4, -0.5, 0.0, 1.0); // centres at x = 0 .. 3
    Fill<float>(net, [](uint64_t, uint64_t c) { return 3.0f + 2.0f * float(c); });
    QVGradient gradient;
    gradient.AddInflection(Stop(0, 0, 0, 0));
    gradient.AddInflection(Stop(10, 255, 255, 255));
    const QXBox around(1.2, 0.5, 2.2, 1.5, 0.0, 0.0); // one pixel centred on (1.7, 1.0)
    Stretched patch;
    patch.width = 1;
    net.GetFloatPatch(&around, 1, 1, patch.buffer, &gradient, nullptr, 0, 0, 0, 0, 0);
    ASSERT_NE(patch.buffer, nullptr);
    EXPECT_EQ(patch(0, 0).r, 163); // 25.5 * 6.4; half a cell off, 7.4 would give 188
    // A cell size of 0 has no lattice.
    net.putCellSizeColumn(0.0);
    unsigned char* buffer = nullptr;
    net.GetFloatPatch(&around, 1, 1, buffer, &gradient, nullptr, 0, 0, 0, 0, 0);
    EXPECT_EQ(buffer, nullptr);
}

TEST(GridStretchedPatch, ClassesGreyAndColourCells)
{
    RegularNet net(QVSystem::SemanticByte);
    Lattice(net, 1, 3);
    net.Set(static_cast<unsigned char>(0), 0, 0);
    net.Set(static_cast<unsigned char>(5), 0, 1);
    net.Set(static_cast<unsigned char>(255), 0, 2);
    QVClassifier classifier;
    classifier.AddInflection(0.0, 10, 20, 30, "zero");
    classifier.SetNoDataDesc(255.0, 1, 2, 3, 4, true, "none");
    Stretched classes;
    classes.width = 3;
    net.GetBytePatch(&net.getExtent(), 3, 1, classes.buffer, &classifier, nullptr, 0, 0, 0, 0, 0);
    ASSERT_NE(classes.buffer, nullptr);
    EXPECT_EQ(classes(0, 0), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(classes(1, 0), (Rgba{0, 0, 0, 255})); // no class 5: the slot leaves the colour
    EXPECT_EQ(classes(2, 0), (Rgba{1, 2, 3, 4}));

    // Another byte grid, or another style: transparent.
    RegularNet attribute(QVSystem::AttributeByte);
    Lattice(attribute, 1, 3);
    Stretched clear;
    clear.width = 3;
    attribute.GetBytePatch(&attribute.getExtent(), 3, 1, clear.buffer, &classifier, nullptr, 0, 0, 0, 0, 0);
    ASSERT_NE(clear.buffer, nullptr);
    EXPECT_EQ(clear(0, 0), (Rgba{0, 0, 0, 0}));

    Stretched grey;
    grey.width = 6;
    net.GetGrayScalePatch(&net.getExtent(), 6, 1, grey.buffer, nullptr, nullptr);
    ASSERT_NE(grey.buffer, nullptr);
    EXPECT_EQ(grey(2, 0), (Rgba{5, 5, 5, 255}));
    EXPECT_EQ(grey(5, 0), (Rgba{255, 255, 255, 255}));

    RegularNet colours(QVSystem::ImageRGBA);
    Lattice(colours, 1, 1);
    QXRGBA cell;
    cell.red = 200, cell.alpha = 100;
    colours.Set(cell, 0, 0);
    const QXBox wider(-1.0, 0.0, 2.0, 1.0, 0.0, 0.0);
    Stretched image;
    image.width = 3;
    colours.GetRGBAPatch(&wider, 3, 1, image.buffer, nullptr, nullptr);
    ASSERT_NE(image.buffer, nullptr);
    EXPECT_EQ(image(0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(image(1, 0), (Rgba{200, 0, 0, 100}));
}
