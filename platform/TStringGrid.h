#pragma once
// The string grid the programs' tables are written against, over QTableWidget.
//
// Cells are addressed column first, as in the grids of the original design: Cells(ACol, ARow). A cell
// without an item reads as the empty string; writing outside the grid is ignored.
//
// Fixed rows and columns are real rows and columns of the table: row 0 of a grid with FixedRows() == 1 is
// its title row, read and written through Cells like any other, and column 0 of a grid with
// FixedCols() == 1 holds the row titles. Qt's own header sections are hidden. Fixed cells are painted in
// the button colour, are never selected and never edited; they scroll with the rest of the grid.
//
// A new grid has 5 columns and 5 rows, one of each fixed, like the grid it stands in for.

#include <QTableWidget>

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);
    TStringGrid(int AColCount, int ARowCount, QWidget* parent = nullptr);

    QString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString& Value);

    int ColCount() const { return columnCount(); }
    void SetColCount(int Value) { setColumnCount(qMax(0, Value)); }
    int RowCount() const { return rowCount(); }
    void SetRowCount(int Value) { setRowCount(qMax(0, Value)); }

    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);

    bool IsFixedCell(int ACol, int ARow) const { return ACol < FFixedCols || ARow < FFixedRows; }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    int FFixedCols = 1;
    int FFixedRows = 1;
};
