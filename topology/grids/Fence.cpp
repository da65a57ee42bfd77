/*
 * Places a flat outline in space, keeps a raster image beside it, and moves each of the two
 * through a file as its own record. The UCSO code fixed at construction decides the cell size, and
 * with it how image bytes are counted, copied and compared, so code that touches the image asks
 * for that size first. Each record has one layout template that serves both saving and loading;
 * loading fills a temporary fence and takes over its fields only when the reader reports success.
 * Spatial questions go from the angles to a matrix, from there to 3-D points, and then to an
 * extent or a flattened hit test. Setting an image resets the no-value buffers before the extremes
 * are computed from them.
 */
#include "topology/grids/Fence.h"

#include "foundation/BinaryRecord.h"
#include "foundation/QVMath.h"
#include "foundation/RingMeasures.h"
#include "objects/FeatureRecord.h"
#include "topology/grids/RegularNet.h"
#include "topology/grids/ValueRange.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

constexpr unsigned char DefaultByteNoValue = 255;
constexpr float DefaultFloatNoValue = -1000000.0f;

// A null cell stays null, which is how fences without value buffers are copied. The byte count
// must be the cell size of the fence that owns the source.
std::unique_ptr<uint8_t[]> CopyCell(const std::unique_ptr<uint8_t[]>& cell, size_t bytes)
{
    if (!cell)
        return nullptr;
    auto copy = std::make_unique<uint8_t[]>(bytes);
    std::memcpy(copy.get(), cell.get(), bytes);
    return copy;
}

// a * b * c, or the largest value when it would not fit.
uint64_t SaturatedProduct(uint64_t a, uint64_t b, uint64_t c)
{
    uint64_t ab = 0, abc = 0;
    // Two 32-bit image sides cannot overflow the first product, but the factor of 4 bytes per cell
    // can: sides of 4294967295 give UINT64_MAX here, which SetImage then rejects.
    if (__builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(ab, c, &abc))
        return UINT64_MAX;
    return abc;
}

} // namespace

// ---- Codes

int32_t Fence::GetSizeOfImageAttribute(int32_t typeUCSO)
{
    switch (typeUCSO) {
    case QVSystem::UCSOSemByte:
    case QVSystem::UCSOGrayScale: return 1;
    case QVSystem::UCSOAttrFloat:
    case QVSystem::UCSORGBA: return 4;
    default: return 0;
    }
}

int32_t Fence::GetImageType(int32_t typeUCSO)
{
    switch (typeUCSO) {
    case QVSystem::UCSOSemByte: return QVSystem::SemanticByte;
    case QVSystem::UCSOAttrFloat: return QVSystem::AttributeFloat;
    case QVSystem::UCSORGBA: return QVSystem::ImageRGBA;
    case QVSystem::UCSOGrayScale: return QVSystem::ImageGrayScale;
    default: return 0;
    }
}

int32_t Fence::GetUCSOType(int32_t typeImage)
{
    // Two grid codes share one UCSO code, so the mapping does not round-trip: Raster3DSemByte
    // becomes UCSOSemByte, which GetImageType turns into SemanticByte.
    switch (typeImage) {
    case QVSystem::SemanticByte:
    case QVSystem::Raster3DSemByte: return QVSystem::UCSOSemByte;
    case QVSystem::AttributeFloat:
    case QVSystem::Raster3DAttrFloat: return QVSystem::UCSOAttrFloat;
    case QVSystem::ImageRGBA: return QVSystem::UCSORGBA;
    case QVSystem::ImageGrayScale: return QVSystem::UCSOGrayScale;
    default: return 0;
    }
}

// ---- Construction and copies

Fence::Fence(int32_t type) : UCSOtype(type) { SetImageMinMaxNoValue(nullptr); }

// The value buffers start out null here and are filled by the assignment, without passing through
// the type's defaults.
Fence::Fence(const Fence& other) : UCSOtype(other.UCSOtype) { *this = other; }

Fence& Fence::operator=(const Fence& other)
{
    if (this != &other) {
        // The size comes from the source because its buffers are the ones copied. Assignment also
        // takes over the source's code, which CopyObject refuses to change.
        const size_t a = size_t(other.getSizeOfImageAttribute());
        UCSOtype = other.UCSOtype;
        precessionAngle = other.precessionAngle;
        nutationAngle = other.nutationAngle;
        properRotationAngle = other.properRotationAngle;
        originalLocator = other.originalLocator;
        locators = other.locators;
        imageLocator = other.imageLocator;
        imageScaleWidth = other.imageScaleWidth;
        imageScaleHeight = other.imageScaleHeight;
        imageWidth = other.imageWidth;
        imageHeight = other.imageHeight;
        imageMin = CopyCell(other.imageMin, a);
        imageMax = CopyCell(other.imageMax, a);
        imageNoValue = CopyCell(other.imageNoValue, a);
        image = other.image;
    }
    return *this;
}

Fence::~Fence() = default;

// Decides whether the three one-cell buffers exist. ImageLayout reads and writes through them on
// this answer alone, so it must agree with what SetImageMinMaxNoValue allocates.
bool Fence::KeepsValues() const { return UCSOtype == QVSystem::UCSOSemByte || UCSOtype == QVSystem::UCSOAttrFloat; }

uint64_t Fence::getSizeOfImage() const
{
    return SaturatedProduct(imageWidth, imageHeight, uint64_t(getSizeOfImageAttribute()));
}

void Fence::Clear()
{
    precessionAngle = nutationAngle = properRotationAngle = 0.0;
    originalLocator = LocatorZ();
    locators.Resize(0);
    imageLocator = Locator();
    imageScaleWidth = imageScaleHeight = 0.0;
    imageWidth = imageHeight = 0;
    // The code survives clearing, so the buffers come back with that type's default no-value.
    SetImageMinMaxNoValue(nullptr);
    image.clear();
    // Clearing a vector keeps its capacity; this asks for the memory of a large image to be given
    // back.
    image.shrink_to_fit();
}

Fence* Fence::GetGeoClone() const
{
    auto* clone = new Fence(UCSOtype);
    clone->CopyObject(this);
    return clone;
}

void Fence::CopyObject(const Fence* fence)
{
    if (!fence || fence == this || fence->UCSOtype != UCSOtype)
        return;
    *this = *fence;
}

// ---- Records

template <class IO, class Self>
void Fence::GeometryLayout(IO& io, Self& fence, int64_t key)
{
    // The order of these calls is the record format, for reading and writing alike. Three angles
    // (24 bytes), the origin (24) and the count (4) precede the points, so an outline of 4 points
    // takes 52 + 64 = 116 bytes.
    io.Scrambled(fence.precessionAngle, key);
    io.Scrambled(fence.nutationAngle, key);
    io.Scrambled(fence.properRotationAngle, key);
    io.Scrambled(fence.originalLocator, key);
    int32_t n = fence.locators.GetCount();
    // The count is checked against the size of a point before the array is resized, so a damaged
    // count cannot cause a huge allocation.
    if (!io.Count(n, sizeof(Locator)))
        return;
    if constexpr (IO::Reading)
        fence.locators.Resize(n);
    io.Scrambled(fence.locators.GetData(), uint64_t(n) * sizeof(Locator), key);
}

uint64_t Fence::Save(CFile* file, int64_t key) const
{
    record::Writer out = feature_record::FileTarget(file);
    GeometryLayout(out, *this, key);
    return out.Size();
}

void Fence::Load(CFile* file, int64_t key)
{
    record::Reader in = feature_record::FileSource(file);
    // Reading goes into a separate fence, so a record that breaks off halfway leaves this one
    // untouched. The image fields are not part of this record and keep their values.
    Fence read(UCSOtype);
    GeometryLayout(in, read, key);
    if (!in.Ok())
        return;
    precessionAngle = read.precessionAngle;
    nutationAngle = read.nutationAngle;
    properRotationAngle = read.properRotationAngle;
    originalLocator = read.originalLocator;
    locators.Swap(read.locators);
}

template <class IO, class Self>
void Fence::ImageLayout(IO& io, Self& fence, int64_t key)
{
    io.Scrambled(fence.imageLocator, key);
    io.Scrambled(fence.imageScaleWidth, key);
    io.Scrambled(fence.imageScaleHeight, key);
    io.Scrambled(fence.imageWidth, key);
    io.Scrambled(fence.imageHeight, key);
    const uint64_t a = uint64_t(fence.getSizeOfImageAttribute());
    // The smallest cell first, then the largest, then the no-value.
    if (fence.KeepsValues()) {
        io.Scrambled(fence.imageMin.get(), a, key);
        io.Scrambled(fence.imageMax.get(), a, key);
        io.Scrambled(fence.imageNoValue.get(), a, key);
    }
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
    const uint64_t cells = uint64_t(fence.imageWidth) * fence.imageHeight;
    // As with the outline's count, the size must pass before the image is resized to it.
    if (!io.Holds(cells, a))
        return;
    if constexpr (IO::Reading)
        fence.image.resize(size_t(cells * a));
    io.Scrambled(fence.image.data(), cells * a, key);
}

uint64_t Fence::SaveImage(CFile* file, int64_t key) const
{
    record::Writer out = feature_record::FileTarget(file);
    ImageLayout(out, *this, key);
    return out.Size();
}

void Fence::LoadImageA(CFile* file, int64_t key)
{
    record::Reader in = feature_record::FileSource(file);
    // Built with the same code, so that its cell size matches and its value buffers are already
    // allocated for the layout to read into.
    Fence read(UCSOtype);
    ImageLayout(in, read, key);
    if (!in.Ok())
        return;
    imageLocator = read.imageLocator;
    imageScaleWidth = read.imageScaleWidth;
    imageScaleHeight = read.imageScaleHeight;
    imageWidth = read.imageWidth;
    imageHeight = read.imageHeight;
    // The extremes are taken as the record holds them and are not recomputed from the cells.
    imageMin.swap(read.imageMin);
    imageMax.swap(read.imageMax);
    imageNoValue.swap(read.imageNoValue);
    image.swap(read.image);
}

// ---- Geometry in space

QVMatrix<double> Fence::GetTransformationMatrix() const
{
    const double c1 = std::cos(precessionAngle), s1 = std::sin(precessionAngle);
    const double c2 = std::cos(nutationAngle), s2 = std::sin(nutationAngle);
    const double c3 = std::cos(properRotationAngle), s3 = std::sin(properRotationAngle);
    QVMatrix<double> r(3, 3);
    // R turns about z by the precession, then about x by the nutation, then about z by the proper
    // rotation. The matrix returned is its inverse: with a nutation of 90 degrees and the other
    // angles 0, the plane point (0, 1) goes to (0, 0, -1).
    r(0, 0) = c1 * c3 - s1 * c2 * s3;
    r(0, 1) = -s1 * c3 - c1 * c2 * s3;
    r(0, 2) = s2 * s3;
    r(1, 0) = c1 * s3 + s1 * c2 * c3;
    r(1, 1) = -s1 * s3 + c1 * c2 * c3;
    r(1, 2) = -s2 * c3;
    r(2, 0) = s1 * s2;
    r(2, 1) = c1 * s2;
    r(2, 2) = c2;
    if (r.Det() == 0.0)
        return r;
    // The inverse consumes the matrix it is taken of.
    QVMatrix<double> work(r);
    return work.Inv();
}

LocatorZArray Fence::getLocators3D() const
{
    LocatorZArray points;
    if (locators.GetCount() == 0)
        return points;
    // Outline points have no third plane coordinate, so the matrix's last column plays no part;
    // the origin is added after the rotation.
    QVMatrix<double> m = GetTransformationMatrix();
    const LocatorZ& o = originalLocator;
    points.Reserve(locators.GetCount());
    for (const Locator& p : locators)
        points.Add(m(0, 0) * p.x + m(0, 1) * p.y + o.x, m(1, 0) * p.x + m(1, 1) * p.y + o.y,
                   m(2, 0) * p.x + m(2, 1) * p.y + o.z);
    return points;
}

QXBox Fence::getExtent() const
{
    QXBox box;
    for (const LocatorZ& p : getLocators3D())
        box.Expand(p);
    return box;
}

bool Fence::Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const
{
    if (!locator || locators.GetCount() == 0)
        return false;
    // The outline and the point are flattened by the same normal, so the distance is measured in
    // that projection and not in space.
    std::vector<Locator> p;
    for (const LocatorZ& v : getLocators3D()) {
        Locator flat;
        QVMath::ConvertLocator(v, normal, flat);
        p.push_back(flat);
    }
    Locator q;
    QVMath::ConvertLocator(*locator, normal, q);
    const int32_t n = int32_t(p.size());
    if (n == 1)
        return QVMath::Distance2DSqr(p[0], q) <= distance * distance;
    // A negative answer from DistanceToSegment counts as not near. With a distance of 0 only a
    // point on the segment itself passes.
    auto near = [&](const Locator& a, const Locator& b) {
        const double d = QVMath::DistanceToSegment(&a, &b, &q, distance);
        return d >= 0.0 && d <= distance;
    };
    if (n == 2)
        return near(p[0], p[1]);
    // The outline need not repeat its first point, so the closing edge from last to first is
    // tested apart from the loop.
    if (near(p[0], p[size_t(n - 1)]))
        return true;
    for (int32_t i = 1; i < n; ++i)
        if (near(p[size_t(i - 1)], p[size_t(i)]))
            return true;
    // An odd number of edges to the right means inside: 1 or 3 crossings are in, 0 or 2 are out.
    // The boundary marker is compared first because it is not a count.
    const int32_t crossings = ring_measures::CrossingsRight(p.data(), n, q.x, q.y);
    return crossings == ring_measures::OnBoundary || crossings % 2 == 1;
}

// ---- The image

void Fence::SetImage(uint32_t width, uint32_t height, const void* cells, const void* noValue)
{
    if (cells) {
        const uint64_t bytes = SaturatedProduct(width, height, uint64_t(getSizeOfImageAttribute()));
        // This must come before the pointer arithmetic below, since no buffer can span more than
        // PTRDIFF_MAX bytes; a saturated product fails here too.
        if (bytes > uint64_t(PTRDIFF_MAX))
            throw std::bad_alloc();
        // Copied apart first: the cells may be this fence's own.
        const auto* from = static_cast<const uint8_t*>(cells);
        std::vector<uint8_t> copy(from, from + bytes);
        image.swap(copy);
        imageWidth = width;
        imageHeight = height;
    } else {
        image.clear();
        imageWidth = imageHeight = 0;
    }
    // The order matters: the first call allocates the buffers and stores the new no-value, and the
    // second skips that value while it scans. The image's scales and position are left as they
    // were.
    SetImageMinMaxNoValue(noValue);
    UpdateImageMinMax();
}

void Fence::SetImageMinMaxNoValue(const void* noValue)
{
    imageMin.reset();
    imageMax.reset();
    imageNoValue.reset();
    if (!KeepsValues())
        return;
    const size_t a = size_t(getSizeOfImageAttribute());
    // Four bytes hold the largest cell a value-keeping fence has, a float; a byte fence uses only
    // the first.
    uint8_t value[4] = {};
    if (noValue)
        std::memcpy(value, noValue, a);
    else if (UCSOtype == QVSystem::UCSOSemByte)
        value[0] = DefaultByteNoValue;
    else
        std::memcpy(value, &DefaultFloatNoValue, a);
    for (auto* cell : {&imageMin, &imageMax, &imageNoValue}) {
        *cell = std::make_unique<uint8_t[]>(a);
        std::memcpy(cell->get(), value, a);
    }
}

namespace {

// The smallest and largest of the cells other than the no-value (NaN cells
// of float images do not count); both the no-value when none is.
template <class T>
void Extremes(const std::vector<uint8_t>& image, uint8_t* low, uint8_t* high, const uint8_t* noValue)
{
    T none;
    // The buffers are plain bytes, so values are copied out rather than read through a cast
    // pointer.
    std::memcpy(&none, noValue, sizeof none);
    ValueRange<T> range{none, none};
    for (size_t at = 0; at + sizeof(T) <= image.size(); at += sizeof(T)) {
        T v;
        std::memcpy(&v, image.data() + at, sizeof v);
        // NaN differs from itself, so the second test drops it; the first alone would let it
        // through.
        if (v != none && v == v)
            range.Add(v);
    }
    std::memcpy(low, &range.low, sizeof range.low);
    std::memcpy(high, &range.high, sizeof range.high);
}

} // namespace

void Fence::UpdateImageMinMax()
{
    // Fences that keep no values have null buffers and stop here. The rest are byte or float,
    // which is why one test is enough below.
    if (!imageMin || !imageMax || !imageNoValue)
        return;
    if (UCSOtype == QVSystem::UCSOSemByte)
        Extremes<unsigned char>(image, imageMin.get(), imageMax.get(), imageNoValue.get());
    else
        Extremes<float>(image, imageMin.get(), imageMax.get(), imageNoValue.get());
}

RegularNet* Fence::ImageToRegularNet() const
{
    const int32_t type = getImageType();
    if (type == 0 || image.empty())
        return nullptr;
    auto* net = dynamic_cast<RegularNet*>(BaseObject::NewEmptyObject(QVSystem::ObjectsEnum(type)));
    if (!net)
        return nullptr;
    if (imageNoValue)
        net->SetNoData(imageNoValue.get());
    const uint64_t rows = imageHeight, columns = imageWidth;
    net->SetSize(rows, columns);
    net->putCellSizeRow(imageScaleHeight);
    net->putCellSizeColumn(imageScaleWidth);
    // The grid hangs down from y = 0. An image of 4 columns and 3 rows with scales 2 and 1 gets
    // right = 8 and bottom = -3; its first column centre is at 1 and its begin row, the centre of
    // the lowest row, at -2.5. The image's position and the fence's angles do not enter.
    const double right = imageScaleWidth * double(columns), bottom = -imageScaleHeight * double(rows);
    net->putExtent(QXBox(0.0, bottom, right, 0.0, DBL_MAX, -DBL_MAX));
    net->putBeginRow(bottom + imageScaleHeight / 2.0);
    net->putBeginColumn(imageScaleWidth / 2.0);
    const size_t rowBytes = size_t(columns) * size_t(getSizeOfImageAttribute());
    // Copied a row at a time through the grid's own row pointers, so nothing is assumed about how
    // its rows follow each other in memory.
    for (uint64_t r = 0; r < rows; ++r)
        std::memcpy(net->GetRow(r), image.data() + size_t(r) * rowBytes, rowBytes);
    return net;
}

} // namespace Quorvane::Telvix::Core::Strakon
