#pragma once
// The small builders of the main window's controls, shared by its tabs: a control takes its name as its
// objectName, and each kind (tool button, grid, run list, chart, details grid) is made in one shape. And the rows
// of the tabs' lists, which carry the index of their entry as item data: a row's text is only shown.

#include <QString>
#include <QStringList>

class QAction;
class QCustomPlot;
class QLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolBar;
class QToolButton;
class QWidget;

template <typename T> T* Named(T* Widget, const QString& Name) {
    Widget->setObjectName(Name);
    return Widget;
}

QAction* AddAction(QMenu* Menu, const QString& Name, const QString& Caption);
QToolButton* AddToolButton(QToolBar* Bar, const QString& Name, const QString& Text, const QString& Hint = QString());
QPushButton* AddButton(QLayout* Layout, QWidget* Parent, const QString& Name, const QString& Caption);

// A grid whose row 0 and column 0 act as the fixed header row and column, so that cell (column, row) of the
// grid routines is item(row, column) here.
QTableWidget* CreateGrid(QWidget* Parent, const QString& Name, int Cols, const QStringList& Headers);
// A list of names: one column, no header, whole rows chosen one at a time.
QTableWidget* CreateRunList(QWidget* Parent, const QString& Name);
// A chart of the project as the tabs have it, for the user to drag, zoom and open the chart menu on.
QCustomPlot* CreateChart(QWidget* Parent, const QString& Name, const QString& Title, const QString& XTitle,
                         const QString& YTitle);
// A field that shows a result and takes no typing: read-only, and told as such to a screen reader (Qt announces
// every line edit as editable).
QLineEdit* CreateResultField(QWidget* Parent, const QString& Name);
// The "Method & Sample Details" grid: the 17 labels in column 0, the run's texts in column 1.
QTableWidget* CreateMethodProperty(QWidget* Parent, const QString& Name);

// Row Row of a list shows Text and stands for entry Index.
void SetListRow(QTableWidget* List, int Row, const QString& Text, int Index);
// The entry a list row stands for; -1 for a row that stands for none.
int ListRowEntry(const QTableWidget* List, int Row);
// The list down to one row standing for nothing.
void ClearList(QTableWidget* List);
