/*
 * Shows the thermogram programme model in a table view with an editor for each column, paints the
 * title row and label column like buttons, and keeps editing, selection and the current cell in
 * step with the model's signals. The view keeps no state of its own: it reads the model's
 * read-only state once, then follows ReadOnlyChanged and CurrentStepChanged.
 */
#include "TThermogramGrid.h"

#include "TThermogramProgramme.h"
#include "TUserLocale.h"

#include <QDoubleValidator>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Row 0 (titles) and column tcLabel (S1..S5) are the fixed cells; both the painting and
// selectionCommand use this test, which matches the model's flags.
bool IsFixedCell(const QModelIndex& Index) {
    return Index.row() == 0 || Index.column() == tcLabel;
}

// sgrThermogramSeqGetEditorType: a decimal for the temperature, a positive whole number for the times; the fixed
// cells in the button colour.
class TThermogramDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const override {
        auto* edit = new QLineEdit(Parent);
        // Temperature takes any non-negative decimal in the user's locale, with no upper bound
        // here; the check against MaxTemp is left to the sequence check.
        if (Index.column() == tcTemperature) {
            auto* validator = new QDoubleValidator(edit);
            validator->setBottom(0);
            validator->setNotation(QDoubleValidator::StandardNotation);
            validator->setLocale(UserLocale());
            edit->setValidator(validator);
        } else {
            // Ramp and hold take whole numbers from 0 to 99999; the narrower limits (ramp at least
            // 1, hold at most 1092) are left to the sequence check.
            edit->setValidator(new QIntValidator(0, 99999, edit));
        }
        return edit;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
        QStyledItemDelegate::initStyleOption(Option, Index);
        if (!IsFixedCell(Index))
            return;
        const QWidget* grid = Option->widget;
        if (!grid)
            return;
        Option->backgroundBrush = grid->palette().button();
        Option->palette.setColor(QPalette::Text, grid->palette().color(QPalette::ButtonText));
        // Clearing the selected and focus states keeps a fixed cell from looking highlighted, even
        // when a whole-row selection spans it.
        Option->state &= ~QStyle::State_Selected;
        Option->state &= ~QStyle::State_HasFocus;
    }
};

} // namespace

TThermogramGrid::TThermogramGrid(TThermogramProgramme* Programme, QWidget* Parent)
    : QTableView(Parent), FProgramme(Programme) {
    setObjectName(QStringLiteral("sgrThermogramSeq"));
    setModel(FProgramme);
    setItemDelegate(new TThermogramDelegate(this));
    // Tab goes on to the window's next control; the arrow keys move between the cells.
    setTabKeyNavigation(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setColumnWidth(tcLabel, 30);
    horizontalHeader()->setStretchLastSection(true);
    ShowReadOnly(FProgramme->ReadOnly());
    connect(FProgramme, &TThermogramProgramme::ReadOnlyChanged, this, &TThermogramGrid::ShowReadOnly);
    connect(FProgramme, &TThermogramProgramme::CurrentStepChanged, this, &TThermogramGrid::ShowCurrentStep);
}

QString TThermogramGrid::Cells(int ACol, int ARow) const {
    return FProgramme->data(FProgramme->index(ARow, ACol)).toString();
}

void TThermogramGrid::ShowReadOnly(bool ReadOnly) {
    setEditTriggers(ReadOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    setSelectionBehavior(ReadOnly ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setShowGrid(!ReadOnly);
}

void TThermogramGrid::ShowCurrentStep(int Row) {
    // Row 0, which CurrentStep holds before the first step, and any number beyond the steps leave
    // the current cell where it is.
    if (Row >= 1 && Row <= ThermogramSteps)
        setCurrentIndex(FProgramme->index(Row, tcTemperature));
}

QItemSelectionModel::SelectionFlags TThermogramGrid::selectionCommand(const QModelIndex& Index,
                                                                      const QEvent* Event) const {
    // A click on a title or label leaves the selection as it is instead of clearing it.
    if (Index.isValid() && IsFixedCell(Index))
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(Index, Event);
}
