// The readers of a fence's geometry and image records, and what is built
// from what they read. The first byte holds the key flag (bit 0) and the
// UCSO code of the fence (bits 1-2: byte, float, colour or grey images); the
// rest is a file holding a geometry record and, where the geometry record
// ends (or where its reader stopped), an image record. A record whose counts
// and sizes the bytes hold must load and save back to the very bytes it was
// read from; any other must leave the fence as it was. Nothing may throw.
// The fence is then placed in space, queried, held by a UCSO, and its image
// turned into a grid that is sampled and rendered onto a small patch.
#include "topology/grids/Fence.h"
#include "platform/File.h"
#include "styles/Incremental.h"
#include "styles/QVClassifier.h"
#include "styles/QVGradient.h"
#include "topology/grids/RegularNet.h"
#include "topology/grids/UCSO.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr int32_t kCodes[4] = {QVSystem::UCSOSemByte, QVSystem::UCSOAttrFloat, QVSystem::UCSORGBA,
                               QVSystem::UCSOGrayScale};

uint64_t Left(CFile& file) { return file.GetLength() - file.GetPosition(); }

template <class T>
T Read(const uint8_t* at, int64_t key)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, at, sizeof bytes);
    QVSystem::Encrypt(bytes, int32_t(sizeof bytes), key, 0u);
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The bytes a save writes into an empty file.
template <class Save>
std::vector<uint8_t> Saved(Save save)
{
    CMemFile file;
    const uint64_t n = save(file);
    std::vector<uint8_t> out(size_t(file.GetLength()));
    Check(n == out.size());
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), UINT(out.size()));
    return out;
}

// The fence a reader must leave alone when the record is damaged.
Fence Sentinel(int32_t code)
{
    Fence fence(code);
    fence.putPrecessionAngle(-7.0);
    fence.putOriginalLocator(LocatorZ(1, 2, 3));
    fence.AddLocator(5.0, 6.0);
    fence.putImageScaleWidth(-9.0);
    const uint8_t cells[4] = {1, 2, 3, 4};
    fence.SetImage(1, 1, cells, nullptr);
    return fence;
}

bool SameFence(const Fence& a, const Fence& b)
{
    const size_t cell = size_t(a.getSizeOfImageAttribute());
    auto same = [](const void* x, const void* y, size_t n) {
        return (!x && !y) || (x && y && (n == 0 || std::memcmp(x, y, n) == 0));
    };
    return std::memcmp(&a.getOriginalLocator(), &b.getOriginalLocator(), sizeof(LocatorZ)) == 0 &&
           a.getCountLocators() == b.getCountLocators() &&
           std::memcmp(&a.getImageLocator(), &b.getImageLocator(), sizeof(Locator)) == 0 &&
           a.getImageWidth() == b.getImageWidth() && a.getImageHeight() == b.getImageHeight() &&
           same(a.getImageNoValue(), b.getImageNoValue(), cell) &&
           same(a.getImage(), b.getImage(), size_t(a.getSizeOfImage()));
}

void Query(const Fence& fence)
{
    const LocatorZArray outline = fence.getLocators3D();
    Check(outline.GetCount() == fence.getCountLocators());
    (void)fence.getExtent();
    for (const LocatorZ& p : outline) {
        for (QVSystem::Normal normal : {QVSystem::NormalYZ, QVSystem::NormalXZ, QVSystem::NormalXY}) {
            (void)fence.Containing(&p, normal);
            const LocatorZ off(p.x + 1.0, p.y - 0.5, p.z + 2.0);
            (void)fence.Containing(&off, 0.75, normal);
        }
    }
}

void Render(const RegularNet& net)
{
    const QXBox& extent = net.getExtent();
    const QXBox probe(extent.left - 1.0, extent.bottom - 1.0, extent.right + 1.0, extent.top + 1.0, 0.0, 0.0);
    for (int i = 0; i <= 4; ++i) {
        uint8_t value[8] = {};
        net.GetAttribute(value, probe.left + (probe.right - probe.left) * i / 4.0,
                         probe.bottom + (probe.top - probe.bottom) * (4 - i) / 4.0);
        net.GetAttribute(value, i - 1, i, i, i - 1);
    }
    unsigned char* buffer = nullptr;
    QVGradient gradient;
    gradient.AddInflection(QXInflectionDesc(-10.0f, 0, 0, 0, ""));
    gradient.AddInflection(QXInflectionDesc(300.0f, 255, 255, 255, ""));
    QVClassifier classifier;
    classifier.AddInflection(1.0, 1, 2, 3, "one");
    switch (net.getType()) {
    case QVSystem::AttributeFloat:
        net.GetFloatPatch(&probe, 16, 16, buffer, &gradient, nullptr, 0, 0, 0, 0, 0);
        RegularNet::FreeBuffer(buffer);
        gradient.Interpolation() = QVGradient::InterpolationNearest;
        net.GetFloatPatch(&probe, 16, 16, buffer, &gradient, nullptr, 0, 0, 0, 0, 0);
        break;
    case QVSystem::SemanticByte: net.GetBytePatch(&probe, 16, 16, buffer, &classifier, nullptr, 0, 0, 0, 0, 0); break;
    case QVSystem::ImageRGBA: net.GetRGBAPatch(&probe, 16, 16, buffer, nullptr, nullptr); break;
    default: net.GetGrayScalePatch(&probe, 16, 16, buffer, nullptr, nullptr); break;
    }
    RegularNet::FreeBuffer(buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int64_t key = (data[0] & 1) ? int64_t(0x3C5A96E1F00F7B24) : 0;
    const int32_t code = kCodes[(data[0] >> 1) & 3];
    const uint8_t* record = data + 1;
    std::vector<uint8_t> copy(record, record + (size - 1));
    CMemFile file(copy.data(), UINT(copy.size()));

    // The geometry: 52 bytes, then n outline points of 16.
    Fence fence = Sentinel(code);
    const uint64_t before = Left(file);
    fence.Load(&file, key);
    bool whole = before >= 52;
    int32_t n = 0;
    if (whole) {
        std::memcpy(&n, record + 48, 4);
        whole = n >= 0 && uint64_t(n) * 16 <= before - 52;
    }
    if (whole) {
        const size_t length = 52 + size_t(n) * 16;
        Check(fence.getCountLocators() == n);
        Check(Saved([&](CFile& f) { return fence.Save(&f, key); }) == std::vector<uint8_t>(record, record + length));
        file.Seek(LONGLONG(length), CFile::begin);
    } else {
        Check(SameFence(fence, Sentinel(code)));
    }

    // The image, from where the geometry ended.
    const uint64_t at = file.GetPosition();
    const uint64_t left = Left(file);
    const Fence beforeImage = fence;
    fence.LoadImageA(&file, key);
    const uint64_t a = uint64_t(fence.getSizeOfImageAttribute());
    const uint64_t head = 40 + ((code == QVSystem::UCSOSemByte || code == QVSystem::UCSOAttrFloat) ? 3 * a : 0);
    bool image = left >= head;
    if (image) {
        const uint64_t w = Read<uint32_t>(record + at + 32, key), h = Read<uint32_t>(record + at + 36, key);
        image = w * h <= (left - head) / a;
    }
    if (image) {
        Check(Saved([&](CFile& f) { return fence.SaveImage(&f, key); }) ==
              std::vector<uint8_t>(record + at, record + at + head + fence.getSizeOfImage()));
    } else {
        Check(SameFence(fence, beforeImage));
    }

    Query(fence);
    std::unique_ptr<RegularNet> net(fence.ImageToRegularNet());
    Check(!net == (fence.getImage() == nullptr));
    if (net)
        Render(*net);

    UCSO ucso{QVSystem::ObjectsEnum(code)};
    ucso.FenceResize(1);
    ucso.AddFence(fence.GetGeoClone());
    ucso.RecalcExtent();
    const Locator origin(fence.getOriginalLocator().x, fence.getOriginalLocator().y);
    (void)ucso.Distance(&origin);
    const Box2D box(origin.x - 1, origin.y - 1, origin.x + 1, origin.y + 1);
    (void)ucso.Intersect(&box);
    int32_t index = 0;
    (void)ucso.Containing(&fence.getOriginalLocator(), 1.0, index, QVSystem::NormalXY);
    std::unique_ptr<BaseObject> clone(ucso.GetGeoClone());
    Check(static_cast<UCSO*>(clone.get())->GetFencesCount() == 2);
    return 0;
}
