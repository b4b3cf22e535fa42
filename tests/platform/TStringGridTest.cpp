/*
 * Checks that TStringGrid addresses cells by column, then row. Reads outside the grid come back
 * empty and writes there are ignored. The fixed title row and number column stay out of editing
 * and selection until SetFixedRows(0) makes row 0 ordinary data.
 */
#include "TStringGrid.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(TStringGridTest, CellsAreAddressedColumnFirstAndReadEmptyWhenMissing) {
    TStringGrid grid(3, 4);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 4);
    grid.SetCells(2, 1, QStringLiteral("Std A"));
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("Std A"));
    // QTableWidget's item takes the row first, so item(1, 2) is the cell that Cells(2, 1) wrote,
    // while Cells(1, 2) stays empty.
    EXPECT_EQ(grid.item(1, 2)->text(), QStringLiteral("Std A"));
    EXPECT_EQ(grid.Cells(1, 2), QString());
    grid.SetCells(2, 1, QString());
    EXPECT_EQ(grid.Cells(2, 1), QString());

    // Outside the grid: reads are empty, writes change nothing.
    grid.SetCells(3, 0, QStringLiteral("x"));
    grid.SetCells(0, -1, QStringLiteral("x"));
    EXPECT_EQ(grid.Cells(3, 0), QString());
    EXPECT_EQ(grid.Cells(-1, -1), QString());
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 4);
}

namespace {
// An in-place editor shows up as a visible QLineEdit child of the grid.
bool Editing(const TStringGrid& Grid) {
    for (const QLineEdit* e : Grid.findChildren<QLineEdit*>())
        if (e->isVisible())
            return true;
    return false;
}
} // namespace

TEST(TStringGridTest, FixedCellsAreNeitherEditedNorSelected) {
    TStringGrid grid(3, 3);
    grid.SetCells(0, 0, QStringLiteral("#"));
    grid.SetCells(1, 1, QStringLiteral("data"));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    for (const QPoint& cell : {QPoint(1, 0), QPoint(0, 1)}) { // title row, number column
        grid.clearSelection();
        // setCurrentCell and item take the row, then the column, hence cell.y() before cell.x().
        grid.setCurrentCell(cell.y(), cell.x());
        grid.editItem(grid.item(cell.y(), cell.x()));
        EXPECT_FALSE(Editing(grid)) << cell.x() << "," << cell.y();
        EXPECT_TRUE(grid.selectionModel()->selectedIndexes().isEmpty()) << cell.x() << "," << cell.y();
    }

    grid.setCurrentCell(1, 1);
    grid.editItem(grid.item(1, 1));
    EXPECT_TRUE(Editing(grid));
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 1);

    // Once no longer fixed, the title row is ordinary data.
    grid.SetFixedRows(0);
    grid.setCurrentCell(0, 1);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 1);
}
