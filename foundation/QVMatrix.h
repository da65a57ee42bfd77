// QVMatrix<T>: the owning dense two-dimensional array of grid cells, for the
// cell types double, float, short, unsigned short, signed char, unsigned char
// and QXRGBA. Cells are stored row by row, each row its own allocation;
// out-of-range reads answer a scratch cell set to zero and out-of-range
// writes change nothing. The double instance adds element references and
// the identity, determinant and inverse.
#pragma once

#include "foundation/QXRGBA.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

template <class T>
class QVMatrix {
public:
    // Scalar cells are left uninitialised; colour cells start as (0, 0, 0, 0).
    QVMatrix(uint64_t rows, uint64_t columns);
    // Copies are deep: the rows x columns cells in use of the other.
    QVMatrix(const QVMatrix& other);
    QVMatrix& operator=(const QVMatrix& other);
    QVMatrix(QVMatrix&& other) noexcept = default;
    QVMatrix& operator=(QVMatrix&& other) noexcept = default;

    int RowNo() const { return int(storage_.rowsInUse); }
    int ColNo() const { return int(storage_.columnsInUse); }

    // The first cell of a row in use; null outside 0 .. RowNo() - 1 or without cells.
    T* GetRow(int row);
    // The cell, or outside the matrix a scratch cell of zero that belongs to no row.
    T* Get(uint64_t row, uint64_t col);
    void Set(uint64_t row, uint64_t col, const T& value);
    // Sets a cell inside the matrix to zero.
    void NullNode(const uint64_t& row, const uint64_t& col);
    // Resizes keeping the cells that stay and filling new ones with value.
    void SetSize(uint64_t rows, uint64_t columns, const T& value);
    // Releases every cell: 0 x 0 afterwards.
    void Clears();

    T& operator()(uint64_t row, uint64_t col)
        requires std::same_as<T, double>
    {
        return *Get(row, col);
    }
    // Square, min(rows, columns) on a side, and the identity.
    void Unit();
    // Partial pivoting of column `row`: exchanges in the row of largest
    // magnitude below (the first of equals) and answers its index, 0 when
    // none moved, -1 when the column is zero there.
    int pivot(uint64_t row);
    // The determinant; 0.0 for a matrix that is not square.
    double Det() const;
    // The inverse by Gauss-Jordan elimination, consuming this matrix (it ends
    // as the identity). Not square: an empty (0 x 0) answer, this matrix
    // unchanged; singular: an empty answer and this matrix emptied.
    QVMatrix Inv();

private:
    struct Storage {
        std::vector<std::unique_ptr<T[]>> rows; // empty when the matrix has no cells
        uint64_t rowsInUse = 0;
        uint64_t columnsInUse = 0;
        uint64_t rowsAllocated = 0;
        uint64_t columnsAllocated = 0;
    };

    static Storage Allocate(uint64_t rows, uint64_t columns);
    bool HasCells() const { return !storage_.rows.empty(); }
    bool Inside(uint64_t row, uint64_t col) const
    {
        return HasCells() && row < storage_.rowsInUse && col < storage_.columnsInUse;
    }
    static void CopyBlock(const Storage& from, Storage& to, uint64_t rows, uint64_t columns);

    Storage storage_;
    T scratch_{};
};

// Unit, pivot, Det and Inv exist for the double matrix only: they are
// specialisations defined in the source file, and the other cell types have no
// definition of them (a call links to nothing).
template <> void QVMatrix<double>::Unit();
template <> int QVMatrix<double>::pivot(uint64_t row);
template <> double QVMatrix<double>::Det() const;
template <> QVMatrix<double> QVMatrix<double>::Inv();

extern template class QVMatrix<double>;
extern template class QVMatrix<float>;
extern template class QVMatrix<short>;
extern template class QVMatrix<unsigned short>;
extern template class QVMatrix<signed char>;
extern template class QVMatrix<unsigned char>;
extern template class QVMatrix<QXRGBA>;

} // namespace Quorvane::Telvix::Core::Strakon
