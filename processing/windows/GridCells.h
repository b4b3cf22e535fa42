#pragma once
// Writing the text of a result grid's cell. A row past the grid's end is left alone: the limits of the settings
// may have made the grid shorter than the project's lists.

#include <QString>
#include <QTableWidget>

inline void SetCellText(QTableWidget* Grid, int Row, int Column, const QString& Text) {
    if (Row < Grid->rowCount())
        Grid->setItem(Row, Column, new QTableWidgetItem(Text));
}
