#pragma once
// The tabs' results grids filled from the project's result tables: table row r in grid row r + 1 (row 0 holds
// the titles for the code that reads the grid row by row), the species' colour as a swatch in column 0, and a
// check box where the table's column holds the include box ("Y" or "N").

class QTableWidget;
struct TResultTable;

// Every grid row below the table's is emptied. BoxColumn: the column shown as a check box, or -1.
void ShowResultTable(QTableWidget* Grid, const TResultTable& Table, int BoxColumn = -1);
