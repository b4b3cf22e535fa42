#include "ResultGrids.h"

#include "ResultTables.h"
#include "SpeciesColour.h"

#include <QLinearGradient>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

QTableWidgetItem* Swatch(qint32 Color) {
    auto* swatch = new QTableWidgetItem();
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, ColorOf(Color));
    swatch->setBackground(QBrush(gradient));
    swatch->setFlags(Qt::ItemIsEnabled);
    return swatch;
}

// The box alone, without its "Y" or "N": reports and exports take that text from the project. The style draws
// the tick in the item's text colour, so the colour must stay the grid's own.
QTableWidgetItem* IncludeBox(bool Ticked) {
    auto* box = new QTableWidgetItem();
    box->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
    box->setFlags(Qt::ItemIsEnabled); // toggled by the window on a single click
    return box;
}

} // namespace

void ShowResultTable(QTableWidget* Grid, const TResultTable& Table, int BoxColumn) {
    const QSignalBlocker block(Grid);
    const int rows = static_cast<int>(Table.Rows.size());
    for (int r = 0; r < rows && r + 1 < Grid->rowCount(); ++r) {
        const TResultRow& row = Table.Rows[r];
        Grid->setItem(r + 1, 0, Swatch(row.Color));
        for (int c = 1; c < static_cast<int>(row.Cells.size()) && c < Grid->columnCount(); ++c) {
            const QString text = row.Cells[c].Shown();
            if (c == BoxColumn)
                Grid->setItem(r + 1, c, IncludeBox(text == QLatin1String("Y")));
            else if (text.isEmpty())
                delete Grid->takeItem(r + 1, c);
            else
                Grid->setItem(r + 1, c, new QTableWidgetItem(text));
        }
    }
    for (int r = rows + 1; r < Grid->rowCount(); ++r)
        for (int c = 0; c < Grid->columnCount(); ++c)
            delete Grid->takeItem(r, c);
}
