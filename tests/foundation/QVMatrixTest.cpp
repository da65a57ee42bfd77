/*
 * Exercises QVMatrix as a container and as a linear-algebra type, with cells from bytes and
 * colours to doubles. The container tests cover growth and its fill value, deep copies, access
 * outside the matrix and the difference between the allocated size and the counts in use. The
 * algebra tests cover pivot, Unit, Det and Inv; except for Det these change the matrix they are
 * called on, so the order of calls within a test matters.
 */
#include "foundation/QVMatrix.h"

#include <gtest/gtest.h>

#include <new>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// The first row sets the column count, so the rows must be equally long.
QVMatrix<double> Make(std::initializer_list<std::initializer_list<double>> rows)
{
    const size_t columns = rows.size() ? rows.begin()->size() : 0;
    QVMatrix<double> m(rows.size(), columns);
    uint64_t r = 0;
    for (const auto& row : rows) {
        uint64_t c = 0;
        for (double v : row)
            m(r, c++) = v;
        ++r;
    }
    return m;
}

void ExpectCells(QVMatrix<double>& m, std::initializer_list<std::initializer_list<double>> rows,
                 double tolerance = 0.0)
{
    // The counts are asserted before cells are read, so a wrong size ends the helper instead of
    // comparing cells that are not there.
    ASSERT_EQ(m.RowNo(), int(rows.size()));
    uint64_t r = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(m.ColNo(), int(row.size()));
        uint64_t c = 0;
        for (double v : row) {
            EXPECT_NEAR(m(r, c), v, tolerance) << r << "," << c;
            ++c;
        }
        ++r;
    }
}

TEST(QVMatrix, ColourCellsStartCleared)
{
    QVMatrix<QXRGBA> m(2, 3);
    for (uint64_t r = 0; r < 2; ++r)
        for (uint64_t c = 0; c < 3; ++c) {
            const QXRGBA* cell = m.Get(r, c);
            EXPECT_EQ(cell->red + cell->green + cell->blue + cell->alpha, 0);
        }
    m.Set(1, 2, QXRGBA(7));
    EXPECT_EQ(m.GetRow(1)[2].alpha, 7);
    m.NullNode(1, 2);
    EXPECT_EQ(m.Get(1, 2)->alpha, 0);
}

TEST(QVMatrix, CountsWithoutCells)
{
    QVMatrix<float> m(0, 5);
    EXPECT_EQ(m.RowNo(), 0);
    EXPECT_EQ(m.ColNo(), 5);
    // The column count survives without storage: there is no row to point at, yet Get still
    // answers a zeroed cell.
    EXPECT_EQ(m.GetRow(0), nullptr);
    EXPECT_EQ(*m.Get(0, 0), 0.0f);
    m.Set(0, 0, 3.0f); // changes nothing, and does not crash
    m.NullNode(0, 0);
    m.SetSize(2, 2, 4.0f);
    EXPECT_EQ(*m.Get(1, 1), 4.0f);
}

TEST(QVMatrix, OutOfRangeAccessUsesAScratchCell)
{
    QVMatrix<short> m(2, 2);
    for (uint64_t r = 0; r < 2; ++r)
        for (uint64_t c = 0; c < 2; ++c)
            m.Set(r, c, short(r * 2 + c + 1));
    // Outside the counts Get points at a spare cell apart from the matrix, so the 7 written
    // through it reaches none of the four cells.
    short* scratch = m.Get(5, 0);
    EXPECT_EQ(*scratch, 0);
    *scratch = 7;
    EXPECT_EQ(*m.Get(0, 9), 0); // zeroed again at every access
    for (uint64_t r = 0; r < 2; ++r)
        for (uint64_t c = 0; c < 2; ++c)
            EXPECT_EQ(*m.Get(r, c), short(r * 2 + c + 1));
    m.Set(2, 0, 9);
    EXPECT_EQ(m.GetRow(-1), nullptr);
    EXPECT_EQ(m.GetRow(2), nullptr);
    EXPECT_EQ(m.GetRow(1)[0], 3);
}

TEST(QVMatrix, SetSizeKeepsCellsAndFillsNewOnes)
{
    QVMatrix<unsigned char> m(2, 2);
    m.Set(0, 0, 1), m.Set(0, 1, 2), m.Set(1, 0, 3), m.Set(1, 1, 4);
    m.SetSize(3, 3, 9);
    const unsigned char expected[3][3] = {{1, 2, 9}, {3, 4, 9}, {9, 9, 9}};
    for (uint64_t r = 0; r < 3; ++r)
        for (uint64_t c = 0; c < 3; ++c)
            EXPECT_EQ(*m.Get(r, c), expected[r][c]);
    // Shrinking keeps the remaining cell; the fill value 0 is for new cells and must not overwrite
    // it.
    m.SetSize(1, 1, 0);
    EXPECT_EQ(m.RowNo(), 1);
    EXPECT_EQ(*m.Get(0, 0), 1);
    m.Clears();
    EXPECT_EQ(m.RowNo() + m.ColNo(), 0);
    m.SetSize(1, 2, 5);
    EXPECT_EQ(*m.Get(0, 1), 5);
}

TEST(QVMatrix, CopiesAreDeep)
{
    QVMatrix<double> a = Make({{1, 2}, {3, 4}});
    QVMatrix<double> b(a);
    b(0, 0) = 10;
    EXPECT_EQ(a(0, 0), 1);
    QVMatrix<signed char> c(1, 1), d(3, 3);
    c.Set(0, 0, -5);
    d = c;
    c.Set(0, 0, 6);
    EXPECT_EQ(d.RowNo(), 1);
    EXPECT_EQ(*d.Get(0, 0), -5);
    // Self-assignment must keep the cells, which freeing them before copying would lose.
    d = *&d;
    EXPECT_EQ(*d.Get(0, 0), -5);
    // A copy takes the counts in use.
    QVMatrix<double> wide = Make({{1, 2, 3}, {4, 5, 6}});
    // Unit narrows the 2 x 3 matrix to 2 x 2 in use. When SetSize brings the third column back, it
    // holds the fill value 8 and not the old 3 and 6.
    wide.Unit();
    QVMatrix<double> copy(wide);
    ExpectCells(copy, {{1, 0}, {0, 1}});
    // Back to the allocation: the counts return, the rows beyond the old ones are filled.
    wide.SetSize(2, 3, 8);
    ExpectCells(wide, {{1, 0, 8}, {0, 1, 8}});
}

TEST(QVMatrix, PivotUnitAndDeterminant)
{
    QVMatrix<double> p = Make({{1, 0}, {-3, 0}});
    // The row with the largest magnitude in column 0 is swapped up, and the answer is the index it
    // came from.
    EXPECT_EQ(p.pivot(0), 1);
    ExpectCells(p, {{-3, 0}, {1, 0}});
    QVMatrix<double> q = Make({{3, 0}, {-3, 0}});
    EXPECT_EQ(q.pivot(0), 0); // the first of equal magnitudes wins
    // Column 1 holds zeros, so there is no pivot to find; an index past the matrix gets the same
    // -1.
    EXPECT_EQ(q.pivot(1), -1);
    EXPECT_EQ(q.pivot(5), -1);

    // The first case has 0 in the pivot place and needs a row swap, which turns the sign of the
    // determinant.
    const struct {
        QVMatrix<double> m;
        double det;
    } cases[] = {
        {Make({{0, 1}, {1, 0}}), -1.0},
        {Make({{1, 2}, {2, 4}}), 0.0},
        {Make({{0, 1}, {0, 4}}), 0.0},
        {Make({{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}), 24.0},
        {Make({{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}), 1.0},
        {Make({{7}}), 7.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.m.Det(), c.det, 1e-12);

    QVMatrix<double> u = Make({{5, 5, 5}, {5, 5, 5}});
    u.Unit();
    ExpectCells(u, {{1, 0}, {0, 1}});
}

TEST(QVMatrix, InverseConsumesTheMatrix)
{
    // The determinant is 10, so the inverse is 6, -7, -2, 4 over 10. The elimination runs in m
    // itself and leaves the unit matrix there.
    QVMatrix<double> m = Make({{4, 7}, {2, 6}});
    QVMatrix<double> inv = m.Inv();
    ExpectCells(inv, {{0.6, -0.7}, {-0.2, 0.4}}, 1e-15);
    ExpectCells(m, {{1, 0}, {0, 1}}, 1e-15);

    // The zero at the top left forces a row swap, which the inverse has to follow.
    QVMatrix<double> swap = Make({{0, 2, 0}, {1, 0, 0}, {0, 0, 4}});
    QVMatrix<double> swapInv = swap.Inv();
    ExpectCells(swapInv, {{0, 1, 0}, {0.5, 0, 0}, {0, 0, 0.25}}, 1e-15);
}

// Matrices that are not square in the counts in use, and singular ones, have
// no inverse: Det answers 0.0 and Inv an empty matrix.
TEST(QVMatrix, DeterminantAndInverseOfNonSquareAndSingularMatrices)
{
    QVMatrix<double> tall = Make({{1, 2}, {3, 4}, {5, 6}});
    EXPECT_EQ(tall.Det(), 0.0);
    QVMatrix<double> wide = Make({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(wide.Det(), 0.0);
    const QVMatrix<double> noColumns(3, 0);
    EXPECT_EQ(noColumns.Det(), 0.0);

    for (QVMatrix<double>* m : {&tall, &wide}) {
        const int rows = m->RowNo();
        QVMatrix<double> inv = m->Inv();
        EXPECT_EQ(inv.RowNo(), 0);
        EXPECT_EQ(inv.ColNo(), 0);
        EXPECT_EQ(m->RowNo(), rows); // left as it was
    }
    QVMatrix<double> noCells(3, 0);
    EXPECT_EQ(noCells.Inv().RowNo(), 0);

    QVMatrix<double> singular = Make({{1, 2}, {2, 4}});
    QVMatrix<double> none = singular.Inv();
    EXPECT_EQ(none.RowNo(), 0);
    // A non-square matrix is refused before any work and stays intact, while a singular one shows
    // itself during the elimination, when its cells are already changed.
    EXPECT_EQ(singular.RowNo(), 0); // consumed: left empty
    EXPECT_EQ(singular.ColNo(), 0);
}

TEST(QVMatrix, UnrepresentableSizesFailAsAllocationFailures)
{
    // UINT64_MAX / 4 doubles need 2^65 - 8 bytes, more than 64 bits can express, so the product
    // must be checked and not left to wrap. EXPECT_THROW also accepts types derived from
    // bad_alloc.
    EXPECT_THROW(QVMatrix<double>(1, UINT64_MAX / 4), std::bad_alloc);
    EXPECT_THROW(QVMatrix<float>(UINT64_MAX, 1), std::bad_alloc);
}

} // namespace
