// Regular grids: a rectangle of cells of one of ten cell types (the raster
// codes of QVSystem), in rows and columns at fixed spacings, with one no-data
// value per grid, kept in one owned QVMatrix of the type's storage.
// ObjectRegularNet is the grid's object base (fixed answers to the measures);
// RegularNet holds the cells: typed access, point sampling (nearest cell for
// the semantic types, bilinear otherwise), cell averaging, cloning, and the
// rendering into 32-bit colour patches (screen patches through a
// presentation, stretched patches onto an extent), which the host releases
// with RegularNet::FreeBuffer, and the resampling into another coordinate
// system (ReprojectClone). A grid stores no record of its own.
//
// Rows are numbered from the top: the centre of cell (r, c) lies at
// x = beginColumn + c * cellSizeColumn, y = beginRow + (rows - 1 - r) * cellSizeRow.
// The extent, set by the caller, bounds point sampling and places the grid
// on the screen; the grid never computes it.
#pragma once

#include "foundation/QVMatrix.h"
#include "foundation/QXRGBA.h"
#include "objects/ObjectBases.h"
#include "platform/Gdi.h"
#include "topology/grids/IStyleApplier.h"

#include <cstdint>
#include <memory>

namespace Quorvane::Telvix::Core::Strakon {

class QVDCPresentation;
class QVStyle;
class ReprojectionPoints;

class ObjectRegularNet : public Object3D {
public:
    explicit ObjectRegularNet(QVSystem::ObjectsEnum type) : Object3D(type) {}

    // Slots 8 to 22: a grid loads and saves nothing and has no measures.
    void Load(const void* pointer, int64_t key, bool optimization) override;
    void Load(CFile* file, int64_t key, bool optimization) override;
    uint32_t Save(void* pointer, int64_t key, bool optimization) override;
    uint32_t Save(CFile* file, int64_t key, bool optimization) override;
    void RecalcExtent() override;
    double GetArea() const override;
    double GetPerimeter() const override;
    LocatorZ GetCenterOfMass() const override;
    double Distance(const Locator* locator) const override;
    double DistanceToVertex(const Locator* locator, Locator* position) const override;
    double DistanceToSegment(const Locator* locator, Locator* vert1, Locator* vert2, Locator* minVert) const override;
    bool Containing(const LocatorZ* locator, double distance, QVSystem::Normal normal) const override;
    bool Intersect(const Box2D* box) const override;
    double GetPerimeter2D() const override;
};

class RegularNet : public ObjectRegularNet {
public:
    // The value of a custom azimuth, inclination or z scaling that is not
    // given.
    static constexpr double AzimuthUndefined = -10000.0;
    static constexpr double InclinationUndefined = -10000.0;
    static constexpr float ZScalingUndefined = -10000.0f;

    // A grid of the code: for one of the ten cell types with storage of
    // 0 x 0 cells and the type's default no-data value; for another raster
    // code without storage (every typed operation then does nothing).
    explicit RegularNet(QVSystem::ObjectsEnum type);
    // Copies own their cells and no-data value.
    RegularNet(const RegularNet& other);
    RegularNet& operator=(const RegularNet& other);

    // Slots.
    ~RegularNet() override;
    // Releases the cells and the no-data value (the grid has no storage
    // afterwards); the cell sizes and the begin row and column stay, the
    // value range becomes 0.
    void ClearSpatial() override;
    // A new grid of the same code with everything copied.
    BaseObject* GetGeoClone() const override;
    // From a grid of the same code: extent, cell sizes, begin row and
    // column, value range, and the cells and no-data value (storage is
    // created when this grid has none; from a source without storage this
    // grid's storage becomes 0 x 0 and keeps its no-data value). Anything
    // else changes nothing.
    void CopySpatialData(const BaseObject* object) override;

    // ---- Storage and geometry
    // Resizes keeping the cells inside both sizes; new cells hold the
    // no-data value. Nothing without storage.
    void SetSize(uint64_t rows, uint64_t columns);
    uint64_t getRowNo() const;
    uint64_t getColumnNo() const;
    // Bytes of one cell (1, 2, 4 or 8); 0 without storage.
    uint8_t getBytePerAttribute() const { return bytePerAttribute; }
    double getCellSizeRow() const { return cellSizeRow; }
    void putCellSizeRow(double value) { cellSizeRow = value; }
    double getCellSizeColumn() const { return cellSizeColumn; }
    void putCellSizeColumn(double value) { cellSizeColumn = value; }
    double getBeginRow() const { return beginRow; }
    void putBeginRow(double value) { beginRow = value; }
    double getBeginColumn() const { return beginColumn; }
    void putBeginColumn(double value) { beginColumn = value; }
    // The value range the caller declares; the grid never computes it.
    double getExtentZMin() const { return extentZMin; }
    void putExtentZMin(double value) { extentZMin = value; }
    double getExtentZMax() const { return extentZMax; }
    void putExtentZMax(double value) { extentZMax = value; }

    // ---- Cells
    // The cell's address (outside the grid the matrix's scratch cell, which
    // belongs to no row); null without storage.
    void* Get(uint64_t row, uint64_t col);
    void* operator()(uint64_t row, uint64_t col) { return Get(row, col); }
    // One cell of the storage type copied from value; nothing without
    // storage, for null or outside the grid.
    void Set(const void* value, uint64_t row, uint64_t col);
    // Written only when the value's type is the grid's storage type (the
    // unsigned types for each code that stores them); otherwise nothing.
    void Set(float value, uint64_t row, uint64_t col);
    void Set(double value, uint64_t row, uint64_t col);
    void Set(signed char value, uint64_t row, uint64_t col);
    void Set(short value, uint64_t row, uint64_t col);
    void Set(QXRGBA value, uint64_t row, uint64_t col);
    void Set(unsigned short value, uint64_t row, uint64_t col);
    void Set(unsigned char value, uint64_t row, uint64_t col);
    // The no-data value in the cell type's representation; null without
    // storage.
    void* GetNoData() { return noData.get(); }
    const void* GetNoData() const { return noData.get(); }
    void SetNoData(const void* value);
    void SetNoData(float value);
    void SetNoData(double value);
    void SetNoData(signed char value);
    void SetNoData(short value);
    void SetNoData(QXRGBA value);
    void SetNoData(unsigned short value);
    void SetNoData(unsigned char value);
    // Sets the cell to zero (not to the no-data value).
    void NullNode(uint64_t row, uint64_t col);
    // The matrix of the grid's type (a QVMatrix<T>*), null without storage.
    void* GetNet();
    // The first cell of a row; null without storage or outside the grid.
    void* GetRow(uint64_t row);

    // ---- Values. attribute receives one value of the cell type.
    // The cell's value; false when it is the no-data value (byte for byte).
    // Without storage or outside the grid false, and nothing is written.
    bool GetAttribute(void* attribute, uint64_t row, uint64_t col) const;
    // The value at a map position: nearest cell (SemanticByte and
    // SemanticWord) or bilinear between the four cells around it, the
    // no-data value outside the extent, on a grid of fewer than two rows or
    // columns, at a position that is not finite or next to a no-data cell.
    // Near the edges the outermost cell pairs extrapolate; the answer never
    // leaves the range of the four cells used, except on double grids.
    void GetAttribute(void* attribute, double x, double y) const;
    // The mean of the listed (row j, column i) cells that lie in the grid and
    // hold data; the no-data value when none does.
    void GetAttribute(void* attribute, int j1, int i1, int j2, int i2) const;
    void GetAttribute(void* attribute, int j1, int i1, int j2, int i2, int j3, int i3, int j4, int i4) const;

    // ---- Reprojection
    // The bounds of a reprojected grid: the largest screen it serves, and at
    // least 3 cells each way.
    static constexpr int32_t _maxScreenWidth = 1500;
    static constexpr int32_t _maxScreenHeight = 1200;
    static constexpr int32_t MinReprojectedCells = 3;

    // A new grid of this one's cell type on a regular lattice of the target
    // system, owned by the caller: square cells of cellSize target units,
    // centred on the rectangle left .. right, bottom .. top, with
    // trunc(width / cellSize + 1) columns and trunc(height / cellSize + 1)
    // rows. Every cell takes this grid's point sample at the position its
    // centre maps back to through reprojectionInvers (no-data where that
    // conversion does not answer success); without an inverse converter, at
    // the centre itself. Unless cellFixed, the rectangle is first clipped to
    // this grid's extent converted by reprojectionForvard. The new grid's
    // extent lies on its outer cell edges, with this grid's z range; it keeps
    // this grid's attribute record, ids, style, no-data value and value range.
    //
    // Null, with nothing kept, for a grid without storage, a null forward
    // converter, a forward conversion of the extent that fails (when the
    // rectangle is clipped), a cell size that is not above 0, and counts
    // outside 3 .. 1500 columns or 3 .. 1200 rows (an empty or inverted
    // rectangle, values that are not finite). extent is not used.
    RegularNet* ReprojectClone(const QXBox* extent, double left, double bottom, double right, double top,
                               double cellSize, ReprojectionPoints* reprojectionForvard,
                               ReprojectionPoints* reprojectionInvers, bool cellFixed) const;

    // ---- Rendering (GridRendering.cpp)
    // Screen patches: the part of the grid inside the presentation's clip
    // rectangle, at its scale. Each answers a Gdiplus::Bitmap* (owned by the
    // caller, who deletes it before releasing the buffer), or null when
    // nothing is drawn; buffer receives the pixels (blue, green, red, alpha;
    // row 0 at the top) and x, y the device position of the top-left pixel.
    // A buffer that cannot be allocated raises System::OutOfMemoryException.
    //
    // An AttributeFloat grid, coloured by the presentation's current style
    // (a gradient or an incremental range), shaded when the presentation's
    // shading is on and the style is a gradient. No-data colours: the four
    // given components, or the style's own when all four are 0.
    void* GetFloatPatch(QVDCPresentation* presentation, int& x, int& y, unsigned char*& buffer, double unitMeter,
                        const bool* viewList, double customAzimuth, double customInclination, float customZScaling,
                        unsigned char noDataRed, unsigned char noDataGreen, unsigned char noDataBlue,
                        unsigned char noDataAlpha, unsigned char noDataDescAlpha) const;
    // The same; with an applier, coloured by the styles it chooses and
    // always shaded (custom light values that are not given take 45, 45 and
    // 1), no-data in the four given components.
    void* GetFloatPatch(IStyleApplier* styleApplier, QVDCPresentation* presentation, int& x, int& y,
                        unsigned char*& buffer, double unitMeter, const bool* viewList, double customAzimuth,
                        double customInclination, float customZScaling, unsigned char noDataRed,
                        unsigned char noDataGreen, unsigned char noDataBlue, unsigned char noDataAlpha,
                        unsigned char noDataDescAlpha) const;
    // A grid of unsigned bytes coloured by class through the current style,
    // which must be a classifier.
    void* GetBytePatch(QVDCPresentation* presentation, int& x, int& y, unsigned char*& buffer, unsigned char noDataRed,
                       unsigned char noDataGreen, unsigned char noDataBlue, unsigned char noDataAlpha,
                       unsigned char noDataDescAlpha) const;
    // An ImageRGBA grid's own colours, and a grid of unsigned bytes as grey
    // levels.
    void* GetRGBAPatch(QVDCPresentation* presentation, int& x, int& y, unsigned char*& buffer) const;
    void* GetGrayScalePatch(QVDCPresentation* presentation, int& x, int& y, unsigned char*& buffer) const;
    // The device rectangle a screen patch of this grid covers, its right and
    // bottom edges included; one pixel at the logical origin when the grid
    // lies outside the clip rectangle.
    CRect GetClippingRect(QVDCPresentation* presentation) const;

    // Stretched patches: the grid resampled onto extent in width x height
    // pixels, buffer row 0 at the extent's top. They hand the buffer over
    // through buffer (null when nothing is done: a grid without the cells
    // needed, a missing style, or a size or cell size of 0 or less).
    // An AttributeFloat grid through a gradient or an incremental range.
    void GetFloatPatch(const QXBox* extent, int width, int height, unsigned char*& buffer, QVStyle* netStyle,
                       const bool* viewList, unsigned char noDataRed, unsigned char noDataGreen,
                       unsigned char noDataBlue, unsigned char noDataAlpha, unsigned char noDataDescAlpha) const;
    // A SemanticByte grid through a classifier (other byte grids, or
    // another style, give a transparent buffer).
    void GetBytePatch(const QXBox* extent, int width, int height, unsigned char*& buffer, QVStyle* netStyle,
                      const bool* viewList, unsigned char noDataRed, unsigned char noDataGreen,
                      unsigned char noDataBlue, unsigned char noDataAlpha, unsigned char noDataDescAlpha) const;
    void GetRGBAPatch(const QXBox* extent, int width, int height, unsigned char*& buffer, QVStyle* netStyle,
                      const bool* viewList) const;
    void GetGrayScalePatch(const QXBox* extent, int width, int height, unsigned char*& buffer, QVStyle* netStyle,
                           const bool* viewList) const;

    // Releases a pixel buffer of a patch (after the bitmap over it); null is
    // allowed.
    static void FreeBuffer(void* buffer);

private:
    // Creates the empty storage and default no-data value of the code,
    // releasing any storage first.
    void NewSpatialData();
    void CopyStorage(const RegularNet& other);
    // f(QVMatrix<T>&) for the grid's one matrix; nothing without storage.
    template <class F>
    void WithCells(F&& f) const;
    // The matrix of cell type T, null when the grid keeps another.
    template <class T>
    QVMatrix<T>* CellsOf() const;
    // A typed Set or SetNoData: written only when T is the storage type.
    template <class T>
    void SetTyped(const T& value, uint64_t row, uint64_t col);
    template <class T>
    void SetNoDataTyped(const T& value);

    uint8_t bytePerAttribute = 0;
    std::unique_ptr<QVMatrix<double>> doubleCells;
    std::unique_ptr<QVMatrix<float>> floatCells;
    std::unique_ptr<QVMatrix<unsigned short>> wordCells;
    std::unique_ptr<QVMatrix<unsigned char>> byteCells;
    std::unique_ptr<QVMatrix<QXRGBA>> colourCells;
    std::unique_ptr<QVMatrix<short>> shortCells;
    std::unique_ptr<QVMatrix<signed char>> signedByteCells;
    std::unique_ptr<uint8_t[]> noData;
    double cellSizeRow = 1.0;
    double cellSizeColumn = 1.0;
    double beginRow = 0.0;
    double beginColumn = 0.0;
    double extentZMin = 0.0;
    double extentZMax = 0.0;
};

} // namespace Quorvane::Telvix::Core::Strakon
