#include "examples/tour/tour.h"
#include "foundation/BinaryRecord.h"
#include "platform/File.h"
#include "platform/GdiPlus.h"
#include "styles/QVDCPresentation.h"
#include "styles/QVGradient.h"
#include "topology/grids/RegularNet.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// A 32-bit bitmap file of the pixels: the 14-byte file header, the 40-byte
// information header (a negative height: row 0 is the top row), and the
// rows of blue, green, red and alpha bytes; no palette.
void WriteBitmapFile(const std::string& path, const unsigned char* pixels, int32_t width, int32_t height)
{
    const uint32_t imageBytes = uint32_t(width) * uint32_t(height) * 4;
    const uint32_t offset = 14 + 40;
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    record::Writer out(&file);
    out.Tag("BM");
    out.Field(uint32_t(offset + imageBytes)); // file size
    out.Field(uint16_t(0));                   // reserved
    out.Field(uint16_t(0));
    out.Field(offset);       // where the pixels start
    out.Field(uint32_t(40)); // biSize
    out.Field(width);
    out.Field(-height);      // top-down rows
    out.Field(uint16_t(1));  // planes
    out.Field(uint16_t(32)); // bits per pixel
    out.Field(uint32_t(BI_RGB));
    out.Field(imageBytes);
    out.Field(int32_t(2835)); // 72 dots per inch
    out.Field(int32_t(2835));
    out.Field(uint32_t(0)); // colours used
    out.Field(uint32_t(0)); // colours important
    out.Bytes(pixels, imageBytes);
    file.Close();
}

} // namespace

TOUR_STEP("45 grids", "a height grid rendered with hill shading into a 32-bit bitmap file")
{
    // 80 x 60 cells of 25 m: a ridge running north-east with a valley
    // beside it, and a lake whose cells hold no heights.
    RegularNet dem(QVSystem::AttributeFloat);
    const uint64_t rows = 60, columns = 80;
    const double cell = 25.0;
    dem.SetSize(rows, columns);
    dem.putCellSizeColumn(cell);
    dem.putCellSizeRow(cell);
    dem.putBeginColumn(cell / 2);
    dem.putBeginRow(cell / 2);
    dem.putExtent(QXBox(0.0, 0.0, double(columns) * cell, double(rows) * cell, 0.0, 0.0));
    for (uint64_t r = 0; r < rows; ++r)
        for (uint64_t c = 0; c < columns; ++c) {
            const double x = dem.getBeginColumn() + double(c) * cell,
                         y = dem.getBeginRow() + double(rows - 1 - r) * cell;
            const double ridge = 450.0 * std::exp(-std::pow((x - y - 300.0) / 500.0, 2.0));
            const double valley = -120.0 * std::exp(-std::pow((x + y - 1900.0) / 250.0, 2.0));
            const bool lake = std::hypot(x - 1500.0, y - 350.0) < 160.0;
            dem.Set(lake ? -100000.0f : float(150.0 + ridge + valley + 20.0 * std::sin(x / 90.0)), r, c);
        }
    float height = 0.0f;
    dem.GetAttribute(&height, 1000.0, 800.0);
    tour::say("grid: %llu x %llu cells of %.0f m; the height at (1000, 800) is %.1f m",
              static_cast<unsigned long long>(rows), static_cast<unsigned long long>(columns), cell, double(height));

    // The relief palette over the heights, the sun in the north-west.
    QVGradient relief;
    relief.InitGeoPalette(0.0f, 650.0f);
    relief.SetNoDataDesc(QXInflectionDesc(-100000.0f, 40, 90, 200, "lake"));
    relief.putSunAzimuth(135.0f);
    relief.putSunInclination(40.0f);
    relief.putScaleZ(2.0f);

    // Four pixels a cell: the grid's 2,000 x 1,500 m on 320 x 240 pixels.
    QVDCPresentation screen;
    screen.SetLP(0.0, double(rows) * cell, 4.0 / cell);
    screen.SetLog(0, 0, 319, 239, 0, 0);
    screen.SetCurrentStyle(&relief);
    screen.putShading(true);
    int x = 0, y = 0;
    unsigned char* buffer = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> bitmap(static_cast<Gdiplus::Bitmap*>(
        dem.GetFloatPatch(&screen, x, y, buffer, 1.0, nullptr, RegularNet::AzimuthUndefined,
                          RegularNet::InclinationUndefined, RegularNet::ZScalingUndefined, 0, 0, 0, 0, 255)));
    if (!bitmap)
        tour::fail("the grid drew nothing");
    const int32_t width = int32_t(bitmap->GetWidth()), rowsOfPixels = int32_t(bitmap->GetHeight());
    // The lake's centre (1500, 350) lies 1,150 m below the top edge.
    Gdiplus::Color lake, slope;
    bitmap->GetPixel(240, 184, &lake);
    bitmap->GetPixel(100, 100, &slope);
    tour::say("patch: %d x %d pixels at (%d, %d); the lake is (%d, %d, %d), a slope (%d, %d, %d)", width, rowsOfPixels,
              x, y, lake.GetR(), lake.GetG(), lake.GetB(), slope.GetR(), slope.GetG(), slope.GetB());
    if (width != 320 || rowsOfPixels != 240 || lake.GetB() != 200)
        tour::fail("the patch is not the grid's");

    const std::string path = (std::filesystem::temp_directory_path() / "strakon-tour-relief.bmp").string();
    WriteBitmapFile(path, buffer, width, rowsOfPixels);
    bitmap.reset();
    RegularNet::FreeBuffer(buffer);
    const auto bytes = std::filesystem::file_size(path);
    if (bytes != 54u + uint64_t(width) * uint64_t(rowsOfPixels) * 4u)
        tour::fail("the bitmap file has the wrong size");
    tour::say("written to %s (%llu bytes): open it to see the relief", path.c_str(),
              static_cast<unsigned long long>(bytes));
}
