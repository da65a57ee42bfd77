// Regular grids: the object base's fixed answers, storage, typed cell
// access, point sampling, cell averaging, cloning and copying.
#include "topology/grids/RegularNet.h"

#include "foundation/QVMath.h"
#include "projections/ConversionStatus.h"
#include "projections/ReprojectionPoints.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace Quorvane::Telvix::Core::Strakon {

// ---- ObjectRegularNet: a grid has no record and no measures

void ObjectRegularNet::Load(const void*, int64_t, bool) {}
void ObjectRegularNet::Load(CFile*, int64_t, bool) {}
uint32_t ObjectRegularNet::Save(void*, int64_t, bool) { return 0; }
uint32_t ObjectRegularNet::Save(CFile*, int64_t, bool) { return 0; }
void ObjectRegularNet::RecalcExtent() {}
double ObjectRegularNet::GetArea() const { return 0.0; }
double ObjectRegularNet::GetPerimeter() const { return 0.0; }
LocatorZ ObjectRegularNet::GetCenterOfMass() const { return LocatorZ(0.0, 0.0, 0.0); }
double ObjectRegularNet::Distance(const Locator*) const { return -1.0; }
double ObjectRegularNet::DistanceToVertex(const Locator*, Locator*) const { return -1.0; }
// DBL_MAX rather than the -1.0 of the two distances above: in a search for the smallest distance a
// grid then loses to every shorter one, where -1.0 would win.
double ObjectRegularNet::DistanceToSegment(const Locator*, Locator*, Locator*, Locator*) const { return DBL_MAX; }
bool ObjectRegularNet::Containing(const LocatorZ*, double, QVSystem::Normal) const { return false; }
bool ObjectRegularNet::Intersect(const Box2D*) const { return false; }
double ObjectRegularNet::GetPerimeter2D() const { return 0.0; }

namespace {

// Equality by representation, not by value: a NaN no-data value matches itself, which == would
// deny, while -0.0 and 0.0 count as different.
template <class T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Copies instead of casting the pointer because the no-data value lives in a plain byte array and
// callers pass untyped addresses. from must have sizeof(T) readable bytes.
template <class T>
T ReadValue(const void* from)
{
    T value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

// A value between (or, extrapolated, beyond) the cells held to the range of
// those cells: an integer cell then never takes the low bits of a value it
// cannot hold, nor a float cell a value beyond single precision. NaN gives
// the low end.
double Within(double v, double low, double high)
{
    // Written as a negation because NaN fails every comparison and so takes this branch.
    if (!(v >= low))
        return low;
    return v > high ? high : v;
}

// The bilinear blend of four cells in the cell type: computed in double;
// double cells as they come, float cells rounded to single precision and
// integer cells truncated toward zero, both within the four cells' range.
template <class T>
T Blend(T f00, T f01, T f10, T f11, double s, double t)
{
    if constexpr (std::is_same_v<T, QXRGBA>) {
        // Each colour channel goes through the BYTE version of Blend, so it is truncated and held
        // to the range of its own four values, independently of the other channels.
        auto channel = [&](BYTE QXRGBA::*c) { return Blend<BYTE>(f00.*c, f01.*c, f10.*c, f11.*c, s, t); };
        QXRGBA out;
        out.red = channel(&QXRGBA::red);
        out.green = channel(&QXRGBA::green);
        out.blue = channel(&QXRGBA::blue);
        out.alpha = channel(&QXRGBA::alpha);
        return out;
    } else {
        const double v = QVMath::BilinearInterpolation(f00, f01, f10, f11, s, t);
        if constexpr (std::is_same_v<T, double>) {
            // Returned without holding it to the cells' range, so past the outermost centres a
            // double grid can answer values lower or higher than the four cells.
            return v;
        } else {
            // NaN leaves before the range is taken: Within would turn it into the lowest cell, and
            // std::min and std::max give no dependable result with NaN among their arguments.
            if constexpr (std::is_floating_point_v<T>)
                if (v != v)
                    return T(v);
            // No cell is NaN here (it would have made v NaN).
            const double low = std::min({double(f00), double(f01), double(f10), double(f11)});
            const double high = std::max({double(f00), double(f01), double(f10), double(f11)});
            // Held before narrowing. Byte cells 250 and 255 extrapolated to s = 1.5 give 257.5;
            // held, the cell becomes 255, whereas converting 257 to a byte would wrap to 1.
            const double held = Within(v, low, high);
            if constexpr (std::is_floating_point_v<T>)
                return T(held);
            else
                return T(int32_t(held));
        }
    }
}

// The sum a mean of cells is taken in: single precision for float cells,
// a wider integer for the integer cells.
template <class T>
struct MeanSum {
    using type = std::conditional_t<
        std::is_floating_point_v<T>, T,
        std::conditional_t<std::is_same_v<T, unsigned char>, uint16_t,
                           std::conditional_t<std::is_same_v<T, unsigned short>, uint32_t, int32_t>>>;
};

// count must be at least 1, since it is the divisor; AverageInto handles the empty case itself.
// Integer means are truncated toward zero: 10 and 13 give 23 / 2 = 11, and -3 and -4 give -3.
template <class T>
T MeanOfCells(const T* cells, int count)
{
    if constexpr (std::is_same_v<T, QXRGBA>) {
        // Sixteen bits are enough for the callers' lists of at most four cells: 4 * 255 = 1020.
        uint16_t r = 0, g = 0, b = 0, a = 0;
        for (int k = 0; k < count; ++k) {
            r = uint16_t(r + cells[k].red);
            g = uint16_t(g + cells[k].green);
            b = uint16_t(b + cells[k].blue);
            a = uint16_t(a + cells[k].alpha);
        }
        QXRGBA out;
        out.red = BYTE(r / count);
        out.green = BYTE(g / count);
        out.blue = BYTE(b / count);
        out.alpha = BYTE(a / count);
        return out;
    } else {
        using Sum = typename MeanSum<T>::type;
        Sum sum = 0;
        for (int k = 0; k < count; ++k)
            sum = Sum(sum + Sum(cells[k]));
        if constexpr (std::is_floating_point_v<T>)
            return T(sum / T(count));
        else
            return T(sum / Sum(count));
    }
}

// An index truncated toward zero and held to 0 .. top, taken in double so
// that no value is too large to convert.
int64_t TruncatedWithin(double v, int64_t top)
{
    const double t = std::trunc(v);
    // Negative values and NaN both end here at 0, again through a negated comparison.
    if (!(t > 0.0))
        return 0;
    // Compared as doubles before the conversion, because converting a double beyond the integer's
    // range is undefined. With top 5, 7.9 gives 5 and 2.9 gives 2.
    return t >= double(top) ? top : int64_t(t);
}

} // namespace

// ---- Construction and storage

RegularNet::RegularNet(QVSystem::ObjectsEnum type) : ObjectRegularNet(type) { NewSpatialData(); }

// CopyStorage covers only the cells, the cell width and the no-data value. Geometry and value
// range are listed here, in operator= and in CopySpatialData, so a new field has to be added in
// all three.
RegularNet::RegularNet(const RegularNet& other)
    : ObjectRegularNet(other), cellSizeRow(other.cellSizeRow), cellSizeColumn(other.cellSizeColumn),
      beginRow(other.beginRow), beginColumn(other.beginColumn), extentZMin(other.extentZMin),
      extentZMax(other.extentZMax)
{
    CopyStorage(other);
}

RegularNet& RegularNet::operator=(const RegularNet& other)
{
    // Self-assignment must be skipped: CopyStorage resets noData before it looks at the source's,
    // so a grid copied onto itself would keep its cells but lose its no-data value.
    if (this != &other) {
        ObjectRegularNet::operator=(other);
        cellSizeRow = other.cellSizeRow;
        cellSizeColumn = other.cellSizeColumn;
        beginRow = other.beginRow;
        beginColumn = other.beginColumn;
        extentZMin = other.extentZMin;
        extentZMax = other.extentZMax;
        CopyStorage(other);
    }
    return *this;
}

RegularNet::~RegularNet() { RegularNet::ClearSpatial(); }

namespace {

// Sets the matrix, the cell width and the no-data value together. The rest of the class relies on
// this: either one matrix exists with noData of sizeof(T) bytes beside it, or there is no matrix
// and noData is null.
template <class T>
void MakeCells(std::unique_ptr<QVMatrix<T>>& cells, std::unique_ptr<uint8_t[]>& noData, uint8_t& bytes, T value)
{
    cells = std::make_unique<QVMatrix<T>>(0, 0);
    bytes = uint8_t(sizeof(T));
    noData = std::make_unique<uint8_t[]>(sizeof(T));
    std::memcpy(noData.get(), &value, sizeof(T));
}

template <class T>
std::unique_ptr<QVMatrix<T>> CopyOf(const std::unique_ptr<QVMatrix<T>>& cells)
{
    return cells ? std::make_unique<QVMatrix<T>>(*cells) : nullptr;
}

} // namespace

void RegularNet::NewSpatialData()
{
    // Clearing first ensures that only one matrix is ever set. It also zeroes the value range, so
    // a caller that wants to keep a range has to write it after this method.
    ClearSpatial();
    switch (type_) {
    case QVSystem::SemanticByte:
    case QVSystem::AttributeByte:
    case QVSystem::ImageGrayScale: MakeCells<unsigned char>(byteCells, noData, bytePerAttribute, 255); break;
    case QVSystem::SemanticWord:
    case QVSystem::AttributeWord: MakeCells<unsigned short>(wordCells, noData, bytePerAttribute, 65535); break;
    case QVSystem::AttributeFloat: MakeCells<float>(floatCells, noData, bytePerAttribute, -100000.0f); break;
    case QVSystem::AttributeDouble: MakeCells<double>(doubleCells, noData, bytePerAttribute, -100000.0); break;
    case QVSystem::AttributeShInt: MakeCells<short>(shortCells, noData, bytePerAttribute, -32768); break;
    case QVSystem::AttributeSgChar: MakeCells<signed char>(signedByteCells, noData, bytePerAttribute, -128); break;
    case QVSystem::ImageRGBA: MakeCells<QXRGBA>(colourCells, noData, bytePerAttribute, QXRGBA(0)); break;
    // Other codes stay without storage: noData is null and WithCells runs nothing, which is what
    // turns the typed operations into no-ops.
    default: break;
    }
}

void RegularNet::ClearSpatial()
{
    doubleCells.reset();
    floatCells.reset();
    wordCells.reset();
    byteCells.reset();
    colourCells.reset();
    shortCells.reset();
    signedByteCells.reset();
    noData.reset();
    bytePerAttribute = 0;
    extentZMin = extentZMax = 0.0;
}

// Replaces the matrices and the no-data buffer, so addresses obtained earlier from Get, GetRow,
// GetNet or GetNoData no longer hold. The value range is left to the caller.
void RegularNet::CopyStorage(const RegularNet& other)
{
    doubleCells = CopyOf(other.doubleCells);
    floatCells = CopyOf(other.floatCells);
    wordCells = CopyOf(other.wordCells);
    byteCells = CopyOf(other.byteCells);
    colourCells = CopyOf(other.colourCells);
    shortCells = CopyOf(other.shortCells);
    signedByteCells = CopyOf(other.signedByteCells);
    // Set before the no-data copy, which takes its length from it.
    bytePerAttribute = other.bytePerAttribute;
    noData.reset();
    if (other.noData) {
        noData = std::make_unique<uint8_t[]>(bytePerAttribute);
        std::memcpy(noData.get(), other.noData.get(), bytePerAttribute);
    }
}

// The body is compiled for every cell type, so it must be valid for QXRGBA as well as for numbers.
// It may read noData without a test, because a matrix never exists without one. The matrix arrives
// writable although the method is const, since constness does not pass through unique_ptr.
template <class F>
void RegularNet::WithCells(F&& f) const
{
    if (doubleCells)
        f(*doubleCells);
    else if (floatCells)
        f(*floatCells);
    else if (wordCells)
        f(*wordCells);
    else if (byteCells)
        f(*byteCells);
    else if (colourCells)
        f(*colourCells);
    else if (shortCells)
        f(*shortCells);
    else if (signedByteCells)
        f(*signedByteCells);
}

// The last branch stands for signed char; a T outside the seven storage types does not compile,
// because the pointer types differ.
template <class T>
QVMatrix<T>* RegularNet::CellsOf() const
{
    if constexpr (std::is_same_v<T, double>)
        return doubleCells.get();
    else if constexpr (std::is_same_v<T, float>)
        return floatCells.get();
    else if constexpr (std::is_same_v<T, unsigned short>)
        return wordCells.get();
    else if constexpr (std::is_same_v<T, unsigned char>)
        return byteCells.get();
    else if constexpr (std::is_same_v<T, QXRGBA>)
        return colourCells.get();
    else if constexpr (std::is_same_v<T, short>)
        return shortCells.get();
    else
        return signedByteCells.get();
}

// The cell type of a matrix handed to a WithCells body.
template <class M>
using CellOf = std::remove_pointer_t<decltype(std::declval<M&>().Get(0, 0))>;

BaseObject* RegularNet::GetGeoClone() const
{
    // The caller owns the clone. Its constructor starts the value range at 0, hence the two
    // assignments that follow the copy.
    auto* clone = new RegularNet(type_);
    clone->CopyObject(this, 255);
    clone->extentZMin = extentZMin;
    clone->extentZMax = extentZMax;
    return clone;
}

void RegularNet::CopySpatialData(const BaseObject* object)
{
    // The codes must be equal, not merely the cell types: a SemanticByte grid takes nothing from
    // an AttributeByte grid although both store unsigned bytes.
    if (!object || object == this || object->getType() != type_)
        return;
    const auto* source = dynamic_cast<const RegularNet*>(object);
    if (!source)
        return;
    extent = source->extent;
    cellSizeRow = source->cellSizeRow;
    cellSizeColumn = source->cellSizeColumn;
    beginRow = source->beginRow;
    beginColumn = source->beginColumn;
    // This matters when the source has no storage either: the grid then ends with 0 x 0 cells and
    // the default no-data value. With a source that has cells, CopyStorage replaces whatever is
    // made here.
    if (!noData)
        NewSpatialData();
    if (source->noData) {
        CopyStorage(*source);
    } else {
        WithCells([](auto& cells) { cells.Clears(); });
    }
    // Written last, because NewSpatialData above may have reset the range to 0.
    extentZMin = source->extentZMin;
    extentZMax = source->extentZMax;
}

void RegularNet::SetSize(uint64_t rows, uint64_t columns)
{
    WithCells([&](auto& cells) {
        using T = CellOf<decltype(cells)>;
        // New cells take the no-data value of this moment, so SetNoData belongs before SetSize;
        // changed later, the old filler would count as data. Rows are numbered from the top while
        // beginRow is the bottom one, so changing the row count moves kept cells: with beginRow 0
        // and size 10, row 0 lies at y = 20 in three rows and at 30 in four.
        cells.SetSize(rows, columns, ReadValue<T>(noData.get()));
    });
}

uint64_t RegularNet::getRowNo() const
{
    uint64_t n = 0;
    // Going through uint32_t widens the count without sign extension.
    WithCells([&](auto& cells) { n = uint64_t(uint32_t(cells.RowNo())); });
    return n;
}

uint64_t RegularNet::getColumnNo() const
{
    uint64_t n = 0;
    WithCells([&](auto& cells) { n = uint64_t(uint32_t(cells.ColNo())); });
    return n;
}

// ---- Cells

void* RegularNet::Get(uint64_t row, uint64_t col)
{
    void* cell = nullptr;
    WithCells([&](auto& cells) { cell = cells.Get(row, col); });
    return cell;
}

void RegularNet::Set(const void* value, uint64_t row, uint64_t col)
{
    if (!value)
        return;
    // The type of value cannot be checked here, unlike in the typed overloads: it must point to a
    // whole cell of the storage type, at any alignment.
    WithCells([&](auto& cells) {
        using T = CellOf<decltype(cells)>;
        cells.Set(row, col, ReadValue<T>(value));
    });
}

// No conversion takes place: Set(1.0, r, c) on a float grid writes nothing, because the literal is
// a double and the grid has no double matrix.
template <class T>
void RegularNet::SetTyped(const T& value, uint64_t row, uint64_t col)
{
    if (QVMatrix<T>* cells = CellsOf<T>())
        cells->Set(row, col, value);
}

void RegularNet::Set(float value, uint64_t row, uint64_t col) { SetTyped(value, row, col); }
void RegularNet::Set(double value, uint64_t row, uint64_t col) { SetTyped(value, row, col); }
void RegularNet::Set(signed char value, uint64_t row, uint64_t col) { SetTyped(value, row, col); }
void RegularNet::Set(short value, uint64_t row, uint64_t col) { SetTyped(value, row, col); }
void RegularNet::Set(QXRGBA value, uint64_t row, uint64_t col) { SetTyped(value, row, col); }
void RegularNet::Set(unsigned short value, uint64_t row, uint64_t col) { SetTyped(value, row, col); }
void RegularNet::Set(unsigned char value, uint64_t row, uint64_t col) { SetTyped(value, row, col); }

// Reads bytePerAttribute bytes from value. Cells already holding the former no-data value are not
// rewritten and count as data from then on.
void RegularNet::SetNoData(const void* value)
{
    if (value && noData)
        std::memcpy(noData.get(), value, bytePerAttribute);
}

template <class T>
void RegularNet::SetNoDataTyped(const T& value)
{
    // A matrix of type T implies a no-data buffer of sizeof(T) bytes, so the copy needs no further
    // test.
    if (CellsOf<T>())
        std::memcpy(noData.get(), &value, sizeof(T));
}

void RegularNet::SetNoData(float value) { SetNoDataTyped(value); }
void RegularNet::SetNoData(double value) { SetNoDataTyped(value); }
void RegularNet::SetNoData(signed char value) { SetNoDataTyped(value); }
void RegularNet::SetNoData(short value) { SetNoDataTyped(value); }
void RegularNet::SetNoData(QXRGBA value) { SetNoDataTyped(value); }
void RegularNet::SetNoData(unsigned short value) { SetNoDataTyped(value); }
void RegularNet::SetNoData(unsigned char value) { SetNoDataTyped(value); }

void RegularNet::NullNode(uint64_t row, uint64_t col)
{
    WithCells([&](auto& cells) { cells.NullNode(row, col); });
}

void* RegularNet::GetNet()
{
    void* matrix = nullptr;
    WithCells([&](auto& cells) { matrix = &cells; });
    return matrix;
}

void* RegularNet::GetRow(uint64_t row)
{
    void* first = nullptr;
    // The matrix takes an int. Without this test row 4294967296 would narrow to 0 and answer the
    // first row.
    if (row <= uint64_t(INT32_MAX))
        WithCells([&](auto& cells) { first = cells.GetRow(int(row)); });
    return first;
}

// ---- Values

bool RegularNet::GetAttribute(void* attribute, uint64_t row, uint64_t col) const
{
    bool data = false;
    if (!attribute)
        return false;
    WithCells([&](auto& cells) {
        using T = CellOf<decltype(cells)>;
        // Tested before Get, which outside the grid answers the scratch cell; its content would
        // otherwise be reported as a value.
        if (row >= getRowNo() || col >= getColumnNo())
            return;
        const T value = *cells.Get(row, col);
        // Written even when the cell holds no data, so a false result does not mean that attribute
        // is unchanged.
        std::memcpy(attribute, &value, sizeof value);
        data = !SameBytes(value, ReadValue<T>(noData.get()));
    });
    return data;
}

namespace {

// What point sampling reads of a grid besides its cells.
struct SamplingFrame {
    QXBox extent;
    double beginColumn, beginRow, cellSizeColumn, cellSizeRow;
    bool nearest; // the nearest cell (the semantic types) rather than the bilinear blend
};

SamplingFrame FrameOf(const RegularNet& net)
{
    // Semantic cells hold class codes: blending 2 and 6 into 4 would name a class that neither
    // cell has. AttributeByte and AttributeWord grids share the same storage but are blended.
    const bool nearest = net.getType() == QVSystem::SemanticByte || net.getType() == QVSystem::SemanticWord;
    return {net.getExtent(),         net.getBeginColumn(), net.getBeginRow(),
            net.getCellSizeColumn(), net.getCellSizeRow(), nearest};
}

// The value at a map position: the nearest cell or the bilinear blend of
// the four cells around it; none outside the extent, on a grid of fewer
// than two rows or columns, at a position that is not finite or next to a
// no-data cell.
template <class T>
T SampleAt(QVMatrix<T>& cells, const T& none, const SamplingFrame& g, double x, double y)
{
    const int64_t rows = cells.RowNo(), columns = cells.ColNo();
    // The extent's edges belong to the grid; a position that is not finite
    // passes the extent's tests and is refused apart.
    if (x < g.extent.left || y < g.extent.bottom || x > g.extent.right || y > g.extent.top || !std::isfinite(x) ||
        !std::isfinite(y) || rows < 2 || columns < 2)
        return none;
    if (g.nearest) {
        const int64_t c = QVMath::Round((x - g.beginColumn) / g.cellSizeColumn);
        // y grows upward while rows count from the top. With 4 rows, beginRow 0 and size 10, y =
        // 12 rounds to 1 from the bottom, which is row 3 - 1 = 2.
        const int64_t r = (rows - 1) - int64_t(QVMath::Round((y - g.beginRow) / g.cellSizeRow));
        // The caller sets the extent freely, so a position inside it may still lie beyond the
        // cells.
        if (c < 0 || c >= columns || r < 0 || r >= rows)
            return none;
        return *cells.Get(uint64_t(r), uint64_t(c));
    }
    const double fc = (x - g.beginColumn) / g.cellSizeColumn;
    const double fr = (y - g.beginRow) / g.cellSizeRow;
    // A cell size of 0 makes these quotients infinite or NaN; such a grid answers no data.
    if (!std::isfinite(fc) || !std::isfinite(fr))
        return none;
    // Capped at columns - 2 so that column i + 1 exists. Past the last centre the last pair
    // extrapolates: with 5 columns, fc = 4.3 gives i = 3 and s = 1.3.
    const int64_t i = TruncatedWithin(fc, columns - 2);
    // j is the upper row of the pair. With 4 rows and fr = 1.2, j = 2 - 1 = 1 and the lower row is
    // 2; t, measured downward from the upper row, becomes 3 - 1 - 1.2 = 0.8.
    const int64_t j = (rows - 2) - TruncatedWithin(fr, rows - 2);
    const T* upper = cells.GetRow(int(j));
    const T* lower = cells.GetRow(int(j + 1));
    const T f00 = upper[i], f01 = lower[i], f10 = upper[i + 1], f11 = lower[i + 1];
    // One no-data cell among the four is enough, even where its weight would be 0; otherwise the
    // no-data number would be mixed into the result.
    if (SameBytes(f00, none) || SameBytes(f01, none) || SameBytes(f10, none) || SameBytes(f11, none))
        return none;
    const double s = fc - double(i);
    const double t = double(rows - 1 - j) - fr;
    return Blend(f00, f01, f10, f11, s, t);
}

} // namespace

// Gives no sign of whether data was found: a caller has to compare the result with GetNoData.
// Without storage attribute is left as it was.
void RegularNet::GetAttribute(void* attribute, double x, double y) const
{
    if (!attribute)
        return;
    const SamplingFrame frame = FrameOf(*this);
    WithCells([&](auto& cells) {
        using T = CellOf<decltype(cells)>;
        const T value = SampleAt(cells, ReadValue<T>(noData.get()), frame, x, y);
        std::memcpy(attribute, &value, sizeof value);
    });
}

namespace {

// Row and column, signed so that a caller can list neighbours such as -1 beyond an edge;
// AverageInto skips them.
struct CellIndex {
    int j, i;
};

// The mean of the listed cells that lie in the grid and hold data, written
// into attribute; the no-data value when none does.
template <class Cells, size_t N>
void AverageInto(void* attribute, Cells& cells, const void* noData, const CellIndex (&at)[N])
{
    using T = CellOf<Cells>;
    const T none = ReadValue<T>(noData);
    T counted[N];
    int count = 0;
    for (const CellIndex& c : at) {
        if (c.j < 0 || c.i < 0 || c.j >= cells.RowNo() || c.i >= cells.ColNo())
            continue;
        const T value = *cells.Get(uint64_t(c.j), uint64_t(c.i));
        // Only cells with data enter the divisor: 10, no-data, 20 and a cell outside the grid give
        // 30 / 2 = 15. A cell listed twice counts twice.
        if (!SameBytes(value, none))
            counted[count++] = value;
    }
    const T mean = count == 0 ? none : MeanOfCells(counted, count);
    std::memcpy(attribute, &mean, sizeof mean);
}

} // namespace

void RegularNet::GetAttribute(void* attribute, int j1, int i1, int j2, int i2) const
{
    if (!attribute)
        return;
    const CellIndex at[] = {{j1, i1}, {j2, i2}};
    WithCells([&](auto& cells) { AverageInto(attribute, cells, noData.get(), at); });
}

void RegularNet::GetAttribute(void* attribute, int j1, int i1, int j2, int i2, int j3, int i3, int j4, int i4) const
{
    if (!attribute)
        return;
    const CellIndex at[] = {{j1, i1}, {j2, i2}, {j3, i3}, {j4, i4}};
    WithCells([&](auto& cells) { AverageInto(attribute, cells, noData.get(), at); });
}

// ---- Reprojection

RegularNet* RegularNet::ReprojectClone(const QXBox*, double left, double bottom, double right, double top,
                                       double cellSize, ReprojectionPoints* reprojectionForvard,
                                       ReprojectionPoints* reprojectionInvers, bool cellFixed) const
{
    // The forward converter is required even with cellFixed, where it is not used.
    if (!noData || !reprojectionForvard)
        return nullptr;
    if (!cellFixed) {
        // Clipped to what the source covers, which the forward conversion
        // must have found: a failed one leaves no extent to clip against.
        QXBox converted = extent;
        if (reprojectionForvard->ConvertExtent(converted) != ConversionSuccess)
            return nullptr;
        // A rectangle that misses the converted extent comes out inverted here, and the count test
        // below refuses it.
        left = std::max(left, converted.left);
        right = std::min(right, converted.right);
        bottom = std::max(bottom, converted.bottom);
        top = std::min(top, converted.top);
    }
    // The counts are tested in double, before they are truncated, so that
    // NaN and quotients beyond any integer are refused too.
    const double columns = (right - left) / cellSize + 1.0;
    const double rows = (top - bottom) / cellSize + 1.0;
    // The upper limits are exclusive at one more than the maximum because the counts are truncated
    // afterwards: 1500.9 columns pass and become 1500. The negated tests also refuse NaN.
    if (!(cellSize > 0.0) || !(columns >= MinReprojectedCells && columns < _maxScreenWidth + 1.0) ||
        !(rows >= MinReprojectedCells && rows < _maxScreenHeight + 1.0))
        return nullptr;
    const uint64_t columnCount = uint64_t(columns), rowCount = uint64_t(rows);

    // The clone has this grid's record, ids and no-data value; its cells are
    // made here rather than copied.
    auto clone = std::make_unique<RegularNet>(type_);
    clone->CopyObject(this, 0x02 | 0x04);
    // Before SetSize, which fills the new cells with the no-data value.
    clone->SetNoData(noData.get());
    clone->SetSize(rowCount, columnCount);
    const double half = cellSize / 2.0;
    clone->cellSizeColumn = clone->cellSizeRow = cellSize;
    // Centres the lattice on the rectangle. From 0 to 100 with cells of 30 there are trunc(4.33) =
    // 4 columns, and the first centre is 50 - 15 * 3 = 5, followed by 35, 65 and 95.
    clone->beginColumn = (right + left) / 2.0 - half * double(columnCount - 1);
    clone->beginRow = (top + bottom) / 2.0 - half * double(rowCount - 1);

    // Taken from the source grid: the positions sampled below are in its system, not the clone's.
    const SamplingFrame frame = FrameOf(*this);
    WithCells([&](auto& cells) {
        using T = CellOf<decltype(cells)>;
        const T none = ReadValue<T>(noData.get());
        QVMatrix<T>& target = *clone->CellsOf<T>();
        // From the bottom row up, each row from the left.
        for (uint64_t k = 0; k < rowCount; ++k) {
            // k counts from the bottom as y does, so the row index is mirrored.
            T* row = target.GetRow(int(rowCount - 1 - k));
            const double y = clone->beginRow + double(k) * cellSize;
            for (uint64_t c = 0; c < columnCount; ++c) {
                // Made anew for each cell because Convert changes it in place; the clone's own
                // coordinates must not pick up a converted position.
                Locator centre(clone->beginColumn + double(c) * cellSize, y);
                if (reprojectionInvers && reprojectionInvers->Convert(centre) != ConversionSuccess)
                    row[c] = none;
                else
                    row[c] = SampleAt(cells, none, frame, centre.x, centre.y);
            }
        }
    });

    // Half a cell beyond the outermost centres: in the example of 4 columns, from 5 - 15 = -10 to
    // 5 + 120 - 15 = 110, wider than the requested 0 to 100.
    clone->extent = QXBox(clone->beginColumn - half, clone->beginRow - half,
                          clone->beginColumn + double(columnCount) * cellSize - half,
                          clone->beginRow + double(rowCount) * cellSize - half, extent.zMin, extent.zMax);
    clone->extentZMin = extentZMin;
    clone->extentZMax = extentZMax;
    // Ownership passes to the caller only here; an exception thrown earlier frees the clone.
    return clone.release();
}

} // namespace Quorvane::Telvix::Core::Strakon
