/*
 * Builds the shared parts of the project dialogs: a name edit that refuses forbidden characters as
 * they are typed, hidden red labels that Accept shows according to CheckProjectName, Accept and
 * Cancel buttons, a method list, and a three-column project list that sorts by name or by folder
 * time. FillProjectList fills the list, sorts it by name, numbers the rows and leaves no row
 * current. CurrentProjectName then reads the chosen name. OpenOnReturn adds a key filter to the
 * list; like the name filter, it is a child of the widget it watches and is deleted with it.
 */
#include "ProjectDialogParts.h"

#include "TDialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

TNameKeyFilter::TNameKeyFilter(QLineEdit* Edit) : QObject(Edit) {
    Edit->installEventFilter(this);
}

bool TNameKeyFilter::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(Event)->text();
        // A key press whose text is one forbidden character is swallowed after a beep; keys with
        // no text or longer text, and text pasted without typing, pass on, so Accept still checks
        // the whole name.
        if (text.size() == 1 && IsForbiddenNameChar(text[0])) {
            Beep();
            return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}

namespace {

// Each label starts hidden; Accept decides which one shows.
QLabel* RuleLabel(QWidget* Parent, const QString& Name, const QString& Text) {
    auto* l = new QLabel(Text, Parent);
    l->setObjectName(Name);
    l->setStyleSheet(QStringLiteral("color: #8b0000;"));
    l->setVisible(false);
    return l;
}

} // namespace

TNameRuleLabels::TNameRuleLabels(QWidget* Parent)
    : lblEmpty(RuleLabel(Parent, QStringLiteral("lblEmpty"),
                         QStringLiteral("The name field cannot be left blank.\nPlease enter a new project name."))),
      lblAlreadyExists(RuleLabel(Parent, QStringLiteral("lblAlreadyExists"),
                                 QStringLiteral("A project already exists with the given name.\nPlease enter a new "
                                                "project name."))),
      lblInvalid(RuleLabel(Parent, QStringLiteral("lblInvalid"),
                           QStringLiteral("The name cannot be used as a folder name.\nPlease enter a new project "
                                          "name."))) {}

// Each call sets all three labels again, so at most one shows: the one for ncEmpty, ncExists or
// ncInvalid, and none for ncOk. Returns true only for ncOk.
bool TNameRuleLabels::Accept(const QString& ProjectsFolder, const QString& Name) {
    const TNameCheck check = CheckProjectName(ProjectsFolder, Name);
    lblEmpty->setVisible(check == ncEmpty);
    lblAlreadyExists->setVisible(check == ncExists);
    lblInvalid->setVisible(check == ncInvalid);
    return check == ncOk;
}

QLineEdit* CreateNameEdit(QWidget* Parent, const QString& Name) {
    auto* e = new QLineEdit(Parent);
    e->setObjectName(Name);
    new TNameKeyFilter(e);
    return e;
}

// Only Cancel is wired here, ending the dialog with mrCancel; the caller connects the accept
// button through the Button3 it gets back.
QHBoxLayout* CreateAcceptCancelButtons(QDialog* Dialog, const QString& AcceptText, QPushButton*& Button3,
                                       QPushButton*& Button1) {
    auto* buttons = new QHBoxLayout();
    Button3 = new QPushButton(AcceptText, Dialog);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button1 = new QPushButton(QStringLiteral("Cancel"), Dialog);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    QObject::connect(Button1, &QPushButton::clicked, Dialog, [Dialog] { Dialog->done(mrCancel); });
    return buttons;
}

QComboBox* CreateMethodList(QWidget* Parent, const QString& Name) {
    auto* c = new QComboBox(Parent);
    c->setObjectName(Name);
    c->addItems({QStringLiteral("Not Specified (Numbered)"), QStringLiteral("Arsenic"), QStringLiteral("Selenium"),
                 QStringLiteral("Mercury")});
    // Index 0, the numbered unspecified choice, is the one selected at the start.
    c->setCurrentIndex(0);
    return c;
}

namespace {

// Sorts by the folder time, not by the day-first text.
class TDateItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Compares the QDateTime that FillProjectList stores under Qt::UserRole; an item without one
    // holds an invalid date.
    bool operator<(const QTableWidgetItem& Other) const override {
        return data(Qt::UserRole).toDateTime() < Other.data(Qt::UserRole).toDateTime();
    }
};

// Writes 1 to rowCount into column 0 in the rows' present order, replacing earlier items; the
// cells are enabled but cannot be selected.
void Renumber(QTableWidget* Grid) {
    for (int r = 0; r < Grid->rowCount(); ++r) {
        auto* item = new QTableWidgetItem(QString::number(r + 1));
        item->setFlags(Qt::ItemIsEnabled);
        Grid->setItem(r, 0, item);
    }
}

} // namespace

QTableWidget* CreateProjectList(QWidget* Parent, const QString& Name) {
    auto* g = new QTableWidget(0, 3, Parent);
    g->setObjectName(Name);
    g->setHorizontalHeaderLabels({QString(), QStringLiteral("Project Name"), QStringLiteral("Date modified")});
    g->verticalHeader()->setVisible(false);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the dialog's other controls; the arrow keys move between the rows.
    g->setTabKeyNavigation(false);
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    g->horizontalHeader()->setSortIndicatorShown(true);
    g->horizontalHeader()->setSectionsClickable(true);
    // The header turns its sort indicator round on each click before it reports the click.
    QObject::connect(g->horizontalHeader(), &QHeaderView::sectionClicked, g, [g](int Column) {
        // The order already reflects this click: a second click on Project Name after
        // FillProjectList sorts it descending.
        g->sortItems(Column, g->horizontalHeader()->sortIndicatorOrder());
        // Sorting by the number column keeps its numbers; any other sort numbers the rows again from the top.
        if (Column != 0)
            Renumber(g);
    });
    return g;
}

void FillProjectList(QTableWidget* Grid, const std::vector<TProjectEntry>& Projects) {
    // Grows or trims the grid to the list's size; column 0 is filled by Renumber below.
    Grid->setRowCount(static_cast<int>(Projects.size()));
    for (int r = 0; r < static_cast<int>(Projects.size()); ++r) {
        Grid->setItem(r, 1, new QTableWidgetItem(Projects[r].Name));
        auto* date = new TDateItem(ProjectDateText(Projects[r].Modified));
        date->setData(Qt::UserRole, Projects[r].Modified);
        Grid->setItem(r, 2, date);
    }
    // The indicator is set to match the sort, so the first click on the name header turns the
    // order to descending.
    Grid->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
    Grid->sortItems(1, Qt::AscendingOrder);
    Renumber(Grid);
    // No row is current, so CurrentProjectName gives an empty name until the user picks one.
    Grid->setCurrentCell(-1, -1);
}

namespace {

class TProjectListKeys : public QObject {
public:
    TProjectListKeys(QTableWidget* Grid, QPushButton* OpenButton) : QObject(Grid), FGrid(Grid), FOpen(OpenButton) {
        Grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // Only key presses on the grid itself are handled here.
        if (Watched != FGrid || Event->type() != QEvent::KeyPress)
            return QObject::eventFilter(Watched, Event);
        const auto* e = static_cast<QKeyEvent*>(Event);
        // The keypad flag is masked out so that the keypad's Enter counts as a plain Enter.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            // Left to the dialog, Return would press its default button, the new project's.
            if (FGrid->currentRow() >= 0 && FOpen)
                FOpen->click();
            // Return is swallowed even with no current row, so it never reaches the dialog's
            // default button; the QPointer skips a button already deleted.
            return true;
        }
        if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
            // Ctrl+Tab and Ctrl+Shift+Tab are sent again without Control; the copy passes this
            // filter and is handled as a plain Tab or Backtab.
            QKeyEvent tab(QEvent::KeyPress, e->key(), mods & ~Qt::ControlModifier);
            QCoreApplication::sendEvent(FGrid, &tab);
            return true;
        }
        // Every other key goes on to the grid.
        return false;
    }

private:
    QTableWidget* FGrid;
    QPointer<QPushButton> FOpen;
};

} // namespace

void OpenOnReturn(QTableWidget* Grid, QPushButton* OpenButton) {
    new TProjectListKeys(Grid, OpenButton);
}

QString CurrentProjectName(QTableWidget* Grid) {
    const int r = Grid->currentRow();
    // Empty when no row is current or the row has no name cell.
    if (r < 0 || !Grid->item(r, 1))
        return {};
    return Grid->item(r, 1)->text();
}
