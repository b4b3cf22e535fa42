/*
 * Builds the main window's controls in fixed shapes and handles the rows of its lists. Most
 * builders set the given name as objectName through Named, add the widget to a layout or bar when
 * one is given, and return it. List rows store an entry index in Qt::UserRole of column 0;
 * ListRowEntry reads it back and ClearList removes it. Result fields get a screen-reader interface
 * through a factory that is installed on first use.
 */
#include "WindowControls.h"

#include "ProjectCharts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <qcustomplot.h>

namespace {

// The method details grid has one row per label, in this order, and the size of this list fixes
// the grid's row count.
const QStringList MethodPropertyLabels = {QStringLiteral("Gain"),
                                          QStringLiteral("Mode"),
                                          QStringLiteral("Pump1 Speed (%)"),
                                          QStringLiteral("Pump2 Speed (%)"),
                                          QStringLiteral("Primary (mA)"),
                                          QStringLiteral("Boost (mA)"),
                                          QStringLiteral("Filter Factor"),
                                          QStringLiteral("Injection Port"),
                                          QStringLiteral("Inject Twice"),
                                          QStringLiteral("Load Time (sec)"),
                                          QStringLiteral("Run Time (min)"),
                                          QStringLiteral("Filename"),
                                          QStringLiteral("Date Created"),
                                          QStringLiteral("Date Modified"),
                                          QStringLiteral("Sample Name"),
                                          QStringLiteral("Sample ID"),
                                          QStringLiteral("Dilution Factor")};

} // namespace

QAction* AddAction(QMenu* Menu, const QString& Name, const QString& Caption) {
    QAction* a = Menu->addAction(Caption);
    a->setObjectName(Name);
    return a;
}

QToolButton* AddToolButton(QToolBar* Bar, const QString& Name, const QString& Text, const QString& Hint) {
    auto* b = Named(new QToolButton(Bar), Name);
    b->setText(Text);
    // An empty Hint falls back to the button's text.
    b->setToolTip(Hint.isEmpty() ? Text : Hint);
    Bar->addWidget(b);
    return b;
}

QPushButton* AddButton(QLayout* Layout, QWidget* Parent, const QString& Name, const QString& Caption) {
    auto* b = Named(new QPushButton(Caption, Parent), Name);
    Layout->addWidget(b);
    return b;
}

// Row 0 keeps the column titles for the code that reads the grid row by row, hidden; the header shows them and
// stays in place when the rows scroll.
QTableWidget* CreateGrid(QWidget* Parent, const QString& Name, int Cols, const QStringList& Headers) {
    auto* g = Named(new QTableWidget(1, Cols, Parent), Name);
    QStringList labels = Headers;
    // Padding to Cols gives every column a header label, left empty past the last title.
    while (labels.size() < Cols)
        labels.append(QString());
    g->setHorizontalHeaderLabels(labels);
    g->horizontalHeader()->setVisible(true);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setVisible(false);
    g->setRowHidden(0, true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Titles beyond Cols are dropped.
    for (int c = 0; c < Headers.size() && c < Cols; ++c) {
        auto* item = new QTableWidgetItem(Headers[c]);
        // Only enabled, so the title cells cannot be selected or edited.
        item->setFlags(Qt::ItemIsEnabled);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        g->setItem(0, c, item);
    }
    return g;
}

QTableWidget* CreateRunList(QWidget* Parent, const QString& Name) {
    // Starts with one row, the same shape that ClearList returns a list to.
    auto* g = Named(new QTableWidget(1, 1, Parent), Name);
    g->horizontalHeader()->setVisible(false);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

QCustomPlot* CreateChart(QWidget* Parent, const QString& Name, const QString& Title, const QString& XTitle,
                         const QString& YTitle) {
    QCustomPlot* chart = CreateProjectChart(Parent, Name, Title, XTitle, YTitle);
    // Drag and zoom move the axis ranges, and a click can select a graph; a right click emits
    // customContextMenuRequested instead of showing a default menu.
    chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables);
    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    // Readable down to a 1024 x 768 screen.
    chart->setMinimumSize(300, 220);
    return chart;
}

namespace {

// Dynamic property that marks a QLineEdit as a result field for the accessibility factory.
const char* const ResultFieldProperty = "ResultField";

class TResultFieldAccessible : public QAccessibleWidget {
public:
    explicit TResultFieldAccessible(QLineEdit* Field) : QAccessibleWidget(Field, QAccessible::EditableText) {}
    QString text(QAccessible::Text Which) const override {
        // The value read out is the field's text.
        if (Which == QAccessible::Value)
            return static_cast<QLineEdit*>(widget())->text();
        return QAccessibleWidget::text(Which);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Reported as read-only and not editable, though its text can still be selected.
        s.readOnly = true;
        s.editable = false;
        s.selectableText = true;
        return s;
    }
};

QAccessibleInterface* ResultFieldAccessible(const QString& ClassName, QObject* Object) {
    // Returning nullptr leaves any other object to the interface Qt would otherwise give it.
    if (ClassName != QLatin1String("QLineEdit") || !Object || !Object->property(ResultFieldProperty).toBool())
        return nullptr;
    return new TResultFieldAccessible(static_cast<QLineEdit*>(Object));
}

} // namespace

QLineEdit* CreateResultField(QWidget* Parent, const QString& Name) {
    // The static's initializer installs the factory once, on the first call.
    static const bool installed = [] {
        QAccessible::installFactory(ResultFieldAccessible);
        return true;
    }();
    (void)installed;
    auto* e = Named(new QLineEdit(Parent), Name);
    // The property is set before the query below, so the factory recognises the field.
    e->setProperty(ResultFieldProperty, true);
    e->setReadOnly(true);
    // An interface made while the field was built (Qt makes them for its change events) is the plain one.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(e);
    if (made && !dynamic_cast<TResultFieldAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    return e;
}

QTableWidget* CreateMethodProperty(QWidget* Parent, const QString& Name) {
    // Seventeen rows, one per label, and two columns; column 1 is left without items for the
    // caller.
    auto* g = Named(new QTableWidget(static_cast<int>(MethodPropertyLabels.size()), 2, Parent), Name);
    g->horizontalHeader()->setVisible(false);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < MethodPropertyLabels.size(); ++r)
        g->setItem(r, 0, new QTableWidgetItem(MethodPropertyLabels[r]));
    return g;
}

void SetListRow(QTableWidget* List, int Row, const QString& Text, int Index) {
    auto* item = new QTableWidgetItem(Text);
    // The index is kept in Qt::UserRole, so the text can change without changing which entry the
    // row stands for.
    item->setData(Qt::UserRole, Index);
    List->setItem(Row, 0, item);
}

int ListRowEntry(const QTableWidget* List, int Row) {
    const QTableWidgetItem* item = List->item(Row, 0);
    if (!item)
        return -1;
    bool ok = false;
    const int index = item->data(Qt::UserRole).toInt(&ok);
    // Data that does not convert to an int also counts as no entry.
    return ok ? index : -1;
}

void ClearList(QTableWidget* List) {
    // Rows past the first are removed with their items, and the first row's items are taken and
    // deleted, so ListRowEntry gives -1 for that row.
    List->setRowCount(1);
    for (int c = 0; c < List->columnCount(); ++c)
        delete List->takeItem(0, c);
}
