// Fences: flat panels standing anywhere in space, each a 2-D outline drawn
// in its own plane, a rotation (Z-X-Z Euler angles) and an origin that place
// the plane in 3-D, and a raster image laid on the plane. A Fence is a plain
// class with two records (its geometry and its image, both through the keyed
// scrambler field by field); the UCSO that holds fences is in UCSO.h.
// FenceInfo and FenceSet are plain records of fence positions that the
// library holds for callers.
#pragma once

#include "foundation/Box.h"
#include "foundation/Locator.h"
#include "foundation/QVMatrix.h"
#include "foundation/QVSystem.h"
#include "platform/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFile;

namespace Quorvane::Telvix::Core::Strakon {

class RegularNet;

class Fence {
public:
    // The fence of a UCSO code, with no outline and no image; UCSOSemByte
    // and UCSOAttrFloat fences keep extremes and a no-value, set to the
    // type's default no-value.
    explicit Fence(int32_t UCSOtype);
    // Copies own their buffers.
    Fence(const Fence& other);
    Fence& operator=(const Fence& other);
    ~Fence();

    static Fence* NewEmptyFence(int32_t typeUCSO) { return new Fence(typeUCSO); }
    // Null is ignored.
    static void ReleaseFence(Fence* fence) { delete fence; }

    // Bytes of one image cell of a UCSO code (0 for a code without images),
    // the grid code of its images (0 likewise), and the UCSO code of a grid
    // or 3-D raster code (0 for other codes).
    static int32_t GetSizeOfImageAttribute(int32_t typeUCSO);
    static int32_t GetImageType(int32_t typeUCSO);
    static int32_t GetUCSOType(int32_t typeImage);

    // ---- Records. Every field goes through the keyed scrambler by itself,
    // each starting at the key's first byte; the outline's vertex count is
    // plain. A null file is the caller's error (the scrambler's argument
    // check raises it).
    // The geometry: three angles, the origin, the count n and the n outline
    // points; answers 52 + 16 n.
    uint64_t Save(CFile* file, int64_t key) const;
    // Reads the geometry at the file's position. A negative count, or one
    // whose points the bytes left do not hold, leaves the fence as it was.
    void Load(CFile* file, int64_t key);
    // The image: its position, scales and size, the extremes and the
    // no-value when the fence keeps them, then the cells row by row; answers
    // the bytes written.
    uint64_t SaveImage(CFile* file, int64_t key) const;
    // Reads the image at the file's position. A size whose cells the bytes
    // left do not hold leaves the fence as it was.
    void LoadImageA(CFile* file, int64_t key);

    // ---- Accessors
    int32_t getUCSOType() const { return UCSOtype; }
    double getPrecessionAngle() const { return precessionAngle; }
    void putPrecessionAngle(double value) { precessionAngle = value; }
    double getNutationAngle() const { return nutationAngle; }
    void putNutationAngle(double value) { nutationAngle = value; }
    double getProperRotationAngle() const { return properRotationAngle; }
    void putProperRotationAngle(double value) { properRotationAngle = value; }
    const LocatorZ& getOriginalLocator() const { return originalLocator; }
    LocatorZ& getOriginalLocator() { return originalLocator; }
    void putOriginalLocator(const LocatorZ& value) { originalLocator = value; }
    const LocatorArray& getLocators() const { return locators; }
    int32_t getCountLocators() const { return locators.GetCount(); }
    const Locator& getImageLocator() const { return imageLocator; }
    void putImageLocator(const Locator& value) { imageLocator = value; }
    double getImageScaleWidth() const { return imageScaleWidth; }
    void putImageScaleWidth(double value) { imageScaleWidth = value; }
    double getImageScaleHeight() const { return imageScaleHeight; }
    void putImageScaleHeight(double value) { imageScaleHeight = value; }
    uint32_t getImageWidth() const { return imageWidth; }
    uint32_t getImageHeight() const { return imageHeight; }
    // width * height * bytes per cell.
    uint64_t getSizeOfImage() const;
    int32_t getSizeOfImageAttribute() const { return GetSizeOfImageAttribute(UCSOtype); }
    int32_t getImageType() const { return GetImageType(UCSOtype); }
    // The smallest and the largest image cell other than the no-value, and
    // the no-value (one cell each); null for fences that keep none.
    const void* getImageMin() const { return imageMin.get(); }
    const void* getImageMax() const { return imageMax.get(); }
    const void* getImageNoValue() const { return imageNoValue.get(); }
    // The cells, row by row from row 0; null without an image.
    const void* getImage() const { return image.empty() ? nullptr : image.data(); }

    // ---- The outline, in (u, v) plane coordinates (the array's own answers)
    void Resize(int32_t size) { locators.Resize(size); }
    void Reserve(int32_t size) { locators.Reserve(size); }
    int32_t AddLocator(const Locator* locator) { return locators.Add(locator); }
    int32_t AddLocator(const Locator& locator) { return locators.Add(locator); }
    int32_t AddLocator(double x, double y) { return locators.Add(x, y); }
    bool InsertLocator(int32_t index, const Locator* locator) { return locators.Insert(index, locator); }
    bool InsertLocator(int32_t index, const Locator& locator) { return locators.Insert(index, locator); }
    bool InsertLocator(int32_t index, double x, double y) { return locators.Insert(index, x, y); }
    bool DeleteLocator(int32_t index) { return locators.Delete(index); }
    const Locator* GetLocator(int32_t index) const { return locators.Get(index); }
    Locator* GetLocator(int32_t index) { return locators.Get(index); }
    bool GetLocator(int32_t index, Locator* locator) const { return locators.Get(index, locator); }
    bool GetLocator(int32_t index, Locator& locator) const { return locators.Get(index, locator); }
    bool GetLocator(int32_t index, double& x, double& y) const { return locators.Get(index, x, y); }

    // The outline placed in space, and its extent (empty without points).
    LocatorZArray getLocators3D() const;
    QXBox getExtent() const;
    // The 3 x 3 matrix of the plane: the inverse of the rotation R of the
    // three angles (R itself were it singular).
    QVMatrix<double> GetTransformationMatrix() const;

    // ---- The image
    // Copies width x height cells from image (no image at all, 0 x 0, for a
    // null one), then the no-value and the extremes.
    void SetImage(uint32_t width, uint32_t height, const void* image, const void* noValue);
    // The value buffers of a UCSOSemByte or UCSOAttrFloat fence, all three
    // holding noValue (the type's default for null); other fences keep none.
    void SetImageMinMaxNoValue(const void* noValue);
    // The extremes of the cells other than the no-value (both the no-value
    // when there is no such cell).
    void UpdateImageMinMax();
    // The image as a new grid of the image type (row 0 at the top, the
    // extent from (0, 0) rightwards and downwards), owned by the caller;
    // null without an image or an image type.
    RegularNet* ImageToRegularNet() const;

    // Back to the state of construction.
    void Clear();
    // A new fence of the same code with everything copied.
    Fence* GetGeoClone() const;
    // Takes everything from a fence of the same code; null, this fence or
    // another code change nothing.
    void CopyObject(const Fence* fence);

    // Whether the point lies in the outline, or within distance of it, seen
    // in the plane the normal chooses (NormalYZ, NormalXZ, or x and y).
    bool Containing(const LocatorZ* locator, QVSystem::Normal normal) const { return Containing(locator, 0.0, normal); }
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const;

private:
    template <class IO, class Self>
    static void GeometryLayout(IO& io, Self& fence, int64_t key);
    template <class IO, class Self>
    static void ImageLayout(IO& io, Self& fence, int64_t key);
    bool KeepsValues() const;

    int32_t UCSOtype;
    double precessionAngle = 0.0;
    double nutationAngle = 0.0;
    double properRotationAngle = 0.0;
    LocatorZ originalLocator;
    LocatorArray locators;
    Locator imageLocator;
    double imageScaleWidth = 0.0;
    double imageScaleHeight = 0.0;
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    std::unique_ptr<uint8_t[]> imageMin;
    std::unique_ptr<uint8_t[]> imageMax;
    std::unique_ptr<uint8_t[]> imageNoValue;
    std::vector<uint8_t> image;
};

// A fence position: an origin and a normal. 36 packed bytes.
#pragma pack(push, 1)
struct FenceInfo {
    static constexpr uint32_t ThisSize = 36;

    FenceInfo() = default;
    FenceInfo(double xo, double yo, double zo, float xn, float yn, float zn)
        : xo(xo), yo(yo), zo(zo), xn(xn), yn(yn), zn(zn)
    {
    }

    double xo = 0.0, yo = 0.0, zo = 0.0;
    float xn = 0.0f, yn = 0.0f, zn = 0.0f;
};
#pragma pack(pop)
static_assert(sizeof(FenceInfo) == FenceInfo::ThisSize, "a fence position is 36 packed bytes");

// A named list of fence positions.
struct FenceSet {
    FenceSet() = default;
    FenceSet(const CStringA& name, bool isPrimary) : name(name), IsPrimary(isPrimary) {}

    CStringA name;
    bool IsPrimary = false;
    std::vector<FenceInfo> fences;
};

} // namespace Quorvane::Telvix::Core::Strakon
