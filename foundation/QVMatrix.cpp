/*
 * Keeps a grid as separately allocated rows beside two pairs of counts, the size in use and the
 * size allocated. Element access is checked against the size in use, while resizing compares with
 * the allocated size to decide whether the rows can stay. Copies and resizes build new storage
 * first and then move it in, so a failed allocation leaves the target as it was. The determinant
 * and the inverse both eliminate column by column through pivot, the first on a copy and the
 * second on the matrix itself.
 */
#include "foundation/QVMatrix.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace Quorvane::Telvix::Core::Strakon {

template <class T>
typename QVMatrix<T>::Storage QVMatrix<T>::Allocate(uint64_t rows, uint64_t columns)
{
    Storage s;
    s.rowsInUse = s.rowsAllocated = rows;
    s.columnsInUse = s.columnsAllocated = columns;
    // The counts are kept even without cells: a 0 x 5 matrix still reports 5 columns, but has no
    // row to index.
    if (rows == 0 || columns == 0)
        return s;
    // A size that cannot be represented fails as an allocation failure.
    if (rows > s.rows.max_size() || columns > SIZE_MAX / sizeof(T))
        throw std::bad_alloc();
    s.rows.resize(size_t(rows));
    for (auto& row : s.rows) {
        if constexpr (std::is_scalar_v<T>)
            row = std::make_unique_for_overwrite<T[]>(size_t(columns));
        else
            row = std::make_unique<T[]>(size_t(columns));
    }
    return s;
}

template <class T>
void QVMatrix<T>::CopyBlock(const Storage& from, Storage& to, uint64_t rows, uint64_t columns)
{
    if (from.rows.empty() || to.rows.empty())
        return;
    for (uint64_t r = 0; r < rows; ++r)
        std::copy_n(from.rows[size_t(r)].get(), size_t(columns), to.rows[size_t(r)].get());
}

template <class T>
QVMatrix<T>::QVMatrix(uint64_t rows, uint64_t columns) : storage_(Allocate(rows, columns))
{
}

// Only the size in use is allocated, so a copy drops spare columns that Unit left in the source.
template <class T>
QVMatrix<T>::QVMatrix(const QVMatrix& other)
    : storage_(Allocate(other.storage_.rowsInUse, other.storage_.columnsInUse))
{
    CopyBlock(other.storage_, storage_, storage_.rowsInUse, storage_.columnsInUse);
}

template <class T>
QVMatrix<T>& QVMatrix<T>::operator=(const QVMatrix& other)
{
    if (this != &other) {
        QVMatrix copy(other);
        storage_ = std::move(copy.storage_);
    }
    return *this;
}

template <class T>
T* QVMatrix<T>::GetRow(int row)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (row < 0 || !Inside(uint64_t(row), 0))
        return nullptr;
    return storage_.rows[size_t(row)].get();
}

template <class T>
T* QVMatrix<T>::Get(uint64_t row, uint64_t col)
{
    if (!Inside(row, col)) {
        // The scratch cell is shared by all outside accesses and may have been written through an
        // earlier pointer, so it is zeroed each time.
        scratch_ = T{};
        return &scratch_;
    }
    return &storage_.rows[size_t(row)][size_t(col)];
}

template <class T>
void QVMatrix<T>::Set(uint64_t row, uint64_t col, const T& value)
{
    if (Inside(row, col))
        storage_.rows[size_t(row)][size_t(col)] = value;
}

template <class T>
void QVMatrix<T>::NullNode(const uint64_t& row, const uint64_t& col)
{
    Set(row, col, T{});
}

template <class T>
void QVMatrix<T>::SetSize(uint64_t rows, uint64_t columns, const T& value)
{
    const uint64_t oldRows = storage_.rowsInUse, oldColumns = storage_.columnsInUse;
    // With the allocated size unchanged the rows are reused. A 3 x 5 matrix cut to 3 x 3 by Unit
    // regains columns 3 and 4 this way, and the loops below fill them.
    if (rows != storage_.rowsAllocated || columns != storage_.columnsAllocated) {
        Storage resized = Allocate(rows, columns);
        CopyBlock(storage_, resized, std::min(oldRows, rows), std::min(oldColumns, columns));
        storage_ = std::move(resized);
    } else {
        storage_.rowsInUse = storage_.rowsAllocated;
        storage_.columnsInUse = storage_.columnsAllocated;
    }
    if (!HasCells())
        return;
    // New rows are filled whole, then the new columns of every row; where the two overlap the same
    // value is written twice.
    for (uint64_t r = oldRows; r < rows; ++r)
        std::fill_n(storage_.rows[size_t(r)].get(), size_t(columns), value);
    for (uint64_t r = 0; r < rows; ++r)
        for (uint64_t c = oldColumns; c < columns; ++c)
            storage_.rows[size_t(r)][size_t(c)] = value;
}

template <class T>
void QVMatrix<T>::Clears()
{
    storage_ = Storage();
}

template <>
void QVMatrix<double>::Unit()
{
    const uint64_t n = std::min(storage_.rowsInUse, storage_.columnsInUse);
    // Only the counts shrink; the rows keep their allocated length.
    storage_.rowsInUse = storage_.columnsInUse = n;
    if (!HasCells())
        return;
    for (uint64_t r = 0; r < n; ++r)
        for (uint64_t c = 0; c < n; ++c)
            storage_.rows[size_t(r)][size_t(c)] = r == c ? 1.0 : 0.0;
}

template <>
int QVMatrix<double>::pivot(uint64_t row)
{
    if (!HasCells())
        return 0;
    // A column outside the matrix has no pivot.
    if (!Inside(row, row))
        return -1;
    auto& rows = storage_.rows;
    double best = -1.0;
    uint64_t candidate = row;
    for (uint64_t i = row; i < storage_.rowsInUse; ++i) {
        const double magnitude = std::fabs(rows[size_t(i)][size_t(row)]);
        // The strict comparison keeps the first of equal magnitudes and passes over NaN.
        if (magnitude != 0.0 && magnitude > best) {
            best = magnitude;
            candidate = i;
        }
    }
    if (rows[size_t(candidate)][size_t(row)] == 0.0)
        return -1;
    if (candidate == row)
        return 0;
    // Only the row pointers change places, so a pointer from GetRow follows its cells to the other
    // index.
    std::swap(rows[size_t(candidate)], rows[size_t(row)]);
    // The index is greater than row here, so it cannot be mistaken for the 0 of no exchange.
    return int(candidate);
}

template <>
double QVMatrix<double>::Det() const
{
    if (storage_.rowsInUse != storage_.columnsInUse)
        return 0.0;
    QVMatrix work(*this);
    const uint64_t n = storage_.rowsInUse;
    auto& a = work.storage_.rows;
    double d = 1.0;
    for (uint64_t i = 0; i < n; ++i) {
        const int p = work.pivot(i);
        if (p == -1)
            return 0.0;
        // Each row exchange flips the sign: for rows (0, 2) and (3, 4) d goes to -1, then -3, then
        // -6. A 0 x 0 matrix skips the loop and gives 1.
        if (p != 0)
            d = -d;
        d = d * a[size_t(i)][size_t(i)];
        for (uint64_t r = i + 1; r < n; ++r) {
            const double f = a[size_t(r)][size_t(i)] / a[size_t(i)][size_t(i)];
            // Column i below the pivot is not cleared, since no later step reads it.
            for (uint64_t c = i + 1; c < n; ++c)
                a[size_t(r)][size_t(c)] = a[size_t(r)][size_t(c)] - f * a[size_t(i)][size_t(c)];
        }
    }
    return d;
}

template <>
QVMatrix<double> QVMatrix<double>::Inv()
{
    if (storage_.rowsInUse != storage_.columnsInUse)
        return QVMatrix(0, 0);
    QVMatrix result(storage_.rowsInUse, storage_.columnsInUse);
    result.Unit();
    const uint64_t n = storage_.rowsInUse;
    auto& a = storage_.rows;
    auto& b = result.storage_.rows;
    for (uint64_t i = 0; i < n; ++i) {
        const int p = pivot(i);
        if (p == -1) {
            Clears();
            return QVMatrix(0, 0);
        }
        // The result must follow each exchange in this matrix, or its rows would belong to other
        // equations.
        if (p != 0)
            std::swap(b[size_t(i)], b[size_t(p)]);
        // A copy is needed because the loop overwrites the pivot itself when c reaches i; f below
        // is copied for the same reason.
        const double d = a[size_t(i)][size_t(i)];
        for (uint64_t c = 0; c < n; ++c) {
            a[size_t(i)][size_t(c)] /= d;
            b[size_t(i)][size_t(c)] /= d;
        }
        // Rows above the pivot are cleared too, so no back substitution is needed. Rows (0, 2) and
        // (4, 0) end with the inverse (0, 0.25) and (0.5, 0).
        for (uint64_t r = 0; r < n; ++r) {
            if (r == i)
                continue;
            const double f = a[size_t(r)][size_t(i)];
            for (uint64_t c = 0; c < n; ++c) {
                a[size_t(r)][size_t(c)] -= f * a[size_t(i)][size_t(c)];
                b[size_t(r)][size_t(c)] -= f * b[size_t(i)][size_t(c)];
            }
        }
    }
    return QVMatrix(result);
}

// The member templates are defined in this source file, so a further cell type needs a line here
// and its extern counterpart in the header.
template class QVMatrix<double>;
template class QVMatrix<float>;
template class QVMatrix<short>;
template class QVMatrix<unsigned short>;
template class QVMatrix<signed char>;
template class QVMatrix<unsigned char>;
template class QVMatrix<QXRGBA>;

} // namespace Quorvane::Telvix::Core::Strakon
