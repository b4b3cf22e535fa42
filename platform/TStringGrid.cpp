/*
 * Implements the column-first grid over QTableWidget. Cells and SetCells swap their arguments into
 * Qt's row-first item calls. Fixed rows and columns are ordinary cells: the delegate repaints
 * them, and edit and selectionCommand refuse them. IsFixedCell is the one test all three use, so
 * changing FixedCols or FixedRows needs only a repaint.
 */
#include "TStringGrid.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// Paints fixed cells in the button colours and strips the selected and focus states from their
// style option, so they never look selected, whatever the selection model holds.
class TFixedCellDelegate : public QStyledItemDelegate {
public:
    explicit TFixedCellDelegate(TStringGrid* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (FGrid->IsFixedCell(index.column(), index.row())) {
            option->backgroundBrush = FGrid->palette().button();
            option->palette.setColor(QPalette::Text, FGrid->palette().color(QPalette::ButtonText));
            option->state &= ~QStyle::State_Selected;
            option->state &= ~QStyle::State_HasFocus;
        }
    }

private:
    TStringGrid* FGrid;
};

} // namespace

TStringGrid::TStringGrid(QWidget* parent) : TStringGrid(5, 5, parent) {}

TStringGrid::TStringGrid(int AColCount, int ARowCount, QWidget* parent)
    : QTableWidget(qMax(0, ARowCount), qMax(0, AColCount), parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The grid is the delegate's parent and so owns it.
    setItemDelegate(new TFixedCellDelegate(this));
}

QString TStringGrid::Cells(int ACol, int ARow) const {
    // An unwritten cell has no item and reads as the empty string.
    const QTableWidgetItem* it = item(ARow, ACol);
    return it ? it->text() : QString();
}

void TStringGrid::SetCells(int ACol, int ARow, const QString& Value) {
    if (ACol < 0 || ARow < 0 || ACol >= columnCount() || ARow >= rowCount())
        return;
    // An existing item is reused, so its other data and flags survive a write. A new item is made
    // only on the first write to a cell.
    if (QTableWidgetItem* it = item(ARow, ACol))
        it->setText(Value);
    else
        setItem(ARow, ACol, new QTableWidgetItem(Value));
}

void TStringGrid::SetFixedCols(int Value) {
    FFixedCols = qMax(0, Value);
    // Item contents do not change, only how the delegate paints them, so repainting the viewport
    // is enough.
    viewport()->update();
}

void TStringGrid::SetFixedRows(int Value) {
    FFixedRows = qMax(0, Value);
    viewport()->update();
}

bool TStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Refusing here blocks every edit trigger for a fixed cell, from a double-click to typing.
    if (index.isValid() && IsFixedCell(index.column(), index.row()))
        return false;
    return QTableWidget::edit(index, trigger, event);
}

QItemSelectionModel::SelectionFlags TStringGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const {
    // NoUpdate leaves the selection as it is when a fixed cell is clicked.
    if (index.isValid() && IsFixedCell(index.column(), index.row()))
        return QItemSelectionModel::NoUpdate;
    return QTableWidget::selectionCommand(index, event);
}
