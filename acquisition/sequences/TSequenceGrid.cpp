/*
 * Shows a TSequence in a table view whose delegate picks each column's editor and look. Clicks,
 * keys and cursor moves pass through the grid's overrides, which ask asgSequenceCanEditCell and
 * asgSequenceRowChanging before the base view acts. This keeps locked rows from being edited and
 * keeps an incomplete row from being left. Row 0 and column 0 are fixed: they are never edited or
 * selected. The mouse handlers share FClicked and the drag fields; the press sets them and the
 * release clears them.
 */
#include "TSequenceGrid.h"

#include "TSequenceFile.h"
#include "TUserLocale.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyledItemDelegate>

// Escaped and wrapped in a character class, this becomes the File Name editor's validator, so a
// name can hold only these characters.
const QString TSequenceGrid::ValidChars =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!£$%^&()-_+=[]{};@#~,.'0123456789");

namespace {

constexpr int NotesMaxLength = 255;

// The title row and the row-number column, which the delegate paints as buttons and which edit and
// selectionCommand refuse.
bool IsFixedCell(const QModelIndex& Index) {
    return Index.row() == 0 || Index.column() == sqNumber;
}

QString Escaped(const QString& Chars) {
    return QRegularExpression::escape(Chars);
}

// The pop-up memo of the Notes column: as wide as the column, 100 pixels high, at most 255 characters; Enter
// ends the edit instead of adding a line.
class TNotesEditor : public QPlainTextEdit {
public:
    explicit TNotesEditor(QWidget* Parent) : QPlainTextEdit(Parent) {
        setObjectName(QStringLiteral("MemoEditLink1"));
        // The signal blocker stops setPlainText from calling this handler again. Moving the cursor
        // to the end leaves typing after the kept 255 characters.
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            const QString text = toPlainText();
            if (text.size() > NotesMaxLength) {
                const QSignalBlocker block(this);
                setPlainText(text.left(NotesMaxLength));
                moveCursor(QTextCursor::End);
            }
        });
    }
};

// Editors of the columns, the centred cells, the float format of the Dilution Factor and the fixed look of the
// title row; the Run box cannot be toggled while the table is read-only.
class TSequenceDelegate : public QStyledItemDelegate {
public:
    explicit TSequenceDelegate(TSequenceGrid* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override {
        switch (Index.column()) {
        case sqStd:
        case sqMethod: {
            auto* box = new QComboBox(Parent);
            // The method list is built each time an editor opens: from the MethodNames callback
            // when it is set, otherwise from MthsFileList.
            box->addItems(Index.column() == sqStd ? QStringList{QStringLiteral("Yes"), QStringLiteral("No")}
                                                  : (FGrid->MethodNames ? FGrid->MethodNames() : FGrid->MthsFileList));
            // An item chosen from the list is the cell's value at once.
            auto* self = const_cast<TSequenceDelegate*>(this);
            // activated fires only on a user's choice, so picking an item commits and closes
            // without Enter. createEditor is const, which is why the delegate is cast to emit its
            // signals.
            QObject::connect(box, &QComboBox::activated, self, [self, box] {
                emit self->commitData(box);
                emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
            });
            return box;
        }
        case sqNotes:
            return new TNotesEditor(Parent);
        default:
            break;
        }
        auto* edit = new QLineEdit(Parent);
        edit->setAlignment(Qt::AlignCenter);
        switch (Index.column()) {
        case sqPosition:
            // Up to nine digits; an empty text is accepted, so the cell can be cleared.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
            break;
        case sqRepeat:
            // The edit mask "!99;0; ": at most two digits.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), edit));
            break;
        case sqSampleID:
            // Typed text is turned to upper case as it is edited. setText moves the cursor to the
            // end, so the old position is put back.
            QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& Text) {
                const QString upper = Text.toUpper();
                if (upper != Text) {
                    const int position = edit->cursorPosition();
                    edit->setText(upper);
                    edit->setCursorPosition(position);
                }
            });
            break;
        case sqDilution: {
            // The limits are 0 to 1e9 with six decimals, parsed in the user's locale, which is
            // also the locale initStyleOption reads the cell in.
            auto* validator = new QDoubleValidator(0, 1e9, 6, edit);
            validator->setNotation(QDoubleValidator::StandardNotation);
            validator->setLocale(UserLocale());
            edit->setValidator(validator);
            break;
        }
        case sqFileName:
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[") + Escaped(TSequenceGrid::ValidChars) + QStringLiteral("]*")),
                edit));
            break;
        default:
            break;
        }
        Q_UNUSED(Option);
        return edit;
    }

    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
        if (auto* box = qobject_cast<QComboBox*>(Editor)) {
            const QString text = Index.data(Qt::EditRole).toString();
            // An unknown Std value shows as No. An unknown method name finds nothing, and index -1
            // leaves the list with no item chosen.
            int i = box->findText(text, Qt::MatchExactly);
            if (i < 0 && Index.column() == sqStd)
                i = box->findText(QStringLiteral("No"));
            box->setCurrentIndex(i);
            return;
        }
        QStyledItemDelegate::setEditorData(Editor, Index);
    }

    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
        if (auto* box = qobject_cast<QComboBox*>(Editor)) {
            // The list's shown text is stored, not its index.
            Model->setData(Index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(Editor, Model, Index);
    }

    void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const override {
        if (Index.column() == sqNotes) {
            // The memo opens at the cell's top-left corner, as wide as the whole column and 100
            // pixels high, so it covers the rows below.
            Editor->setGeometry(Option.rect.x(), Option.rect.y(), FGrid->columnWidth(sqNotes), 100);
            return;
        }
        QStyledItemDelegate::updateEditorGeometry(Editor, Option, Index);
    }

    // The view installs the delegate as each editor's event filter. Enter in the memo commits it
    // and closes it with SubmitModelCache, the hint that makes TSequenceGrid::closeEditor move on
    // to the next cell.
    bool eventFilter(QObject* Object, QEvent* Event) override {
        auto* notes = dynamic_cast<TNotesEditor*>(Object);
        if (notes && Event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(Event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit commitData(notes);
                emit closeEditor(notes, QAbstractItemDelegate::SubmitModelCache);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(Object, Event);
    }

    bool editorEvent(QEvent* Event, QAbstractItemModel* Model, const QStyleOptionViewItem& Option,
                     const QModelIndex& Index) override {
        // The title row and locked rows get no mouse or key events here, so their Run box cannot
        // be toggled.
        if (Index.row() < 1 || FGrid->Sequence().Locked(Index.row()))
            return false;
        return QStyledItemDelegate::editorEvent(Event, Model, Option, Index);
    }

protected:
    // Only the display changes; the stored text stays as typed. For example, a Dilution Factor of
    // 2.5 shows as 2.50 with the user's decimal separator, and text that is not a number shows as
    // is. Fixed cells are painted like buttons and never drawn selected or focused.
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
        QStyledItemDelegate::initStyleOption(Option, Index);
        Option->displayAlignment = Qt::AlignCenter;
        if (Index.column() == sqDilution && Index.row() >= 1) {
            bool ok = false;
            const double value = UserLocale().toDouble(Option->text, &ok);
            if (ok)
                Option->text = UserLocale().toString(value, 'f', 2);
        }
        if (Index.row() == FGrid->currentRow() && Index.column() == FGrid->currentColumn())
            Option->font.setBold(true);
        if (IsFixedCell(Index)) {
            Option->backgroundBrush = FGrid->palette().button();
            Option->palette.setColor(QPalette::Text, FGrid->palette().color(QPalette::ButtonText));
            Option->state &= ~QStyle::State_Selected;
            Option->state &= ~QStyle::State_HasFocus;
        }
    }

private:
    TSequenceGrid* FGrid;
};

} // namespace

TSequenceGrid::TSequenceGrid(QWidget* Parent, TSequence* Sequence)
    : QTableView(Parent), FSequence(Sequence ? Sequence : new TSequence(this)) {
    setObjectName(QStringLiteral("asgSequence"));
    setModel(FSequence);
    setItemDelegate(new TSequenceDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab goes on to the window's next control; the arrow keys move between the cells.
    setTabKeyNavigation(false);
    // A click edits at once (mouseReleaseEvent), as the keys do.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(26);
    setColumnWidth(sqNumber, 30);
    horizontalHeader()->setSectionResizeMode(sqNotes, QHeaderView::Stretch);
    SetUpRows();
    // The title row's height is set again after each model reset.
    connect(FSequence, &QAbstractItemModel::modelReset, this, &TSequenceGrid::SetUpRows);
    // Ticking a row selects its cells, and the running row's changes make that row current.
    connect(FSequence, &TSequence::Ticked, this, &TSequenceGrid::SelectCellsOf);
    connect(FSequence, &TSequence::RunningRowChanged, this, &TSequenceGrid::SelectRow);
}

void TSequenceGrid::SetUpRows() {
    setRowHeight(0, 37);
}

QString TSequenceGrid::Cells(int ACol, int ARow) const {
    return FSequence->data(FSequence->index(ARow, ACol)).toString();
}

void TSequenceGrid::SetCells(int ACol, int ARow, const QString& Value) {
    FSequence->SetField(ACol, ARow, Value);
}

int TSequenceGrid::RowCount() const {
    return FSequence->rowCount();
}

// RowCount includes the title row, so a value of 5 leaves 4 sample rows.
void TSequenceGrid::SetRowCount(int Value) {
    FSequence->SetCount(Value - 1);
}

void TSequenceGrid::setCurrentCell(int ARow, int ACol) {
    setCurrentIndex(FSequence->index(ARow, ACol));
}

// The title row and rows past the end are ignored.
void TSequenceGrid::SelectRow(int ARow) {
    if (ARow < 1 || ARow >= RowCount())
        return;
    setCurrentCell(ARow, sqPosition);
    SelectCellsOf(ARow);
}

void TSequenceGrid::SelectCellsOf(int ARow) {
    // The row-number cell is fixed and never selected, so the row is selected from column 1 on.
    selectionModel()->select(QItemSelection(FSequence->index(ARow, sqPosition), FSequence->index(ARow, sqStatus)),
                             QItemSelectionModel::ClearAndSelect);
}

void TSequenceGrid::asgSequenceAutoInsertRow(int ARow) {
    EditSequenceCell(sqPosition, ARow);
}

bool TSequenceGrid::asgSequenceCanEditCell(int ARow, int ACol) const {
    return ACol != sqStatus && !FSequence->Locked(ARow);
}

// Moves outside the sample rows, and non-moves, are always allowed. An incomplete row can never be
// left downward, and it can be left upward only when it is entirely empty. For example, a
// half-filled row 3 can go neither to 2 nor to 4, while an empty row 3 can go to 2 but not to 4.
bool TSequenceGrid::asgSequenceRowChanging(int OldRow, int NewRow) const {
    if (OldRow < 1 || OldRow >= RowCount() || OldRow == NewRow)
        return true;
    const bool incomplete = !RowComplete(OldRow);
    if (NewRow > OldRow && incomplete)
        return false;
    if (incomplete && !RowEntirelyEmpty(OldRow))
        return false;
    return true;
}

void TSequenceGrid::EditSequenceCell(int ACol, int ARow) {
    if (ARow < 1 || ARow >= RowCount())
        return;
    setCurrentCell(ARow, ACol);
    setFocus();
    // The current cell still moves when no editor opens; the Run column never takes a text editor.
    if (asgSequenceCanEditCell(ARow, ACol) && ACol != sqRun)
        QTableView::edit(FSequence->index(ARow, ACol));
}

void TSequenceGrid::InsertRowAt(int ARow) {
    // Clamping lets ARow equal RowCount, which appends a row at the end. A new row opens at once
    // with its Position editor.
    ARow = qBound(1, ARow, RowCount());
    if (FSequence->InsertRow(ARow))
        asgSequenceAutoInsertRow(ARow);
}

void TSequenceGrid::DeleteRowAt(int ARow) {
    FSequence->DeleteRow(ARow);
}

bool TSequenceGrid::asgSequenceOleDrag(int ARow) const {
    return ARow >= 1 && ARow < RowCount();
}

void TSequenceGrid::ClearTable() {
    FSequence->Clear();
}

QString TSequenceGrid::SelectionText() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return currentIndex().isValid() ? Cells(currentColumn(), currentRow()) : QString();
    // The selection's bounding rectangle is copied, so unselected cells inside it are copied too.
    // For example, cells in rows 2 to 3 and columns 1 to 2 give "a<TAB>b" on one line and
    // "c<TAB>d" on the next.
    int top = RowCount(), bottom = -1, left = sqColumnCount, right = -1;
    for (const QModelIndex& i : selected) {
        top = qMin(top, i.row());
        bottom = qMax(bottom, i.row());
        left = qMin(left, i.column());
        right = qMax(right, i.column());
    }
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        for (int c = left; c <= right; ++c)
            cells << Cells(c, r);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void TSequenceGrid::CopySelection(bool Cut) {
    QApplication::clipboard()->setText(SelectionText());
    if (!Cut)
        return;
    // Only selected cells are emptied; fixed cells are never selected, so they stay.
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        SetCells(i.column(), i.row(), QString());
}

void TSequenceGrid::Paste(const QString& Text) {
    if (Text.isEmpty())
        return;
    // A final line break would leave an empty last line, which is dropped; a CR before each LF is
    // cut below.
    QStringList lines = Text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    // Pasting never starts in the title row or the number column.
    const int top = qMax(1, currentRow());
    const int left = qMax(1, currentColumn());
    // Rows are added as needed, up to MaxLines. For example, 3 lines pasted at row 5 need 8 rows;
    // lines beyond the row count are skipped.
    const int needed = qMin<qsizetype>(top + lines.size(), SequenceFile::MaxLines);
    if (needed > RowCount())
        SetRowCount(needed);
    for (int i = 0; i < lines.size() && top + i < RowCount(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList cells = line.split(QLatin1Char('\t'));
        // Cells stop before the Run column; extra tab-separated values are dropped.
        for (int j = 0; j < cells.size() && left + j < sqRun; ++j)
            SetCells(left + j, top + i, cells[j]);
    }
}

void TSequenceGrid::Paste() {
    Paste(QApplication::clipboard()->text());
}

QList<int> TSequenceGrid::ColumnWidths() const {
    QList<int> widths;
    for (int c = 0; c < ColCount(); ++c)
        widths << columnWidth(c);
    return widths;
}

void TSequenceGrid::SetColumnWidths(const QList<int>& Widths) {
    // Widths of zero or less are skipped, and extra entries are ignored.
    for (int c = 0; c < ColCount() && c < Widths.size(); ++c)
        if (Widths[c] > 0)
            setColumnWidth(c, Widths[c]);
}

QModelIndex TSequenceGrid::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) {
    const QModelIndex current = currentIndex();
    // Down on the last row, when that row may be left, appends a row and lands in the same column
    // of the new row.
    if (Action == MoveDown && current.isValid() && current.row() == RowCount() - 1 &&
        asgSequenceRowChanging(current.row(), current.row() + 1)) {
        // Moving past the last row adds a row.
        FSequence->InsertRow(RowCount());
        return FSequence->index(RowCount() - 1, current.column());
    }
    const QModelIndex target = QTableView::moveCursor(Action, Modifiers);
    // Any other move to another row is refused when asgSequenceRowChanging forbids leaving, and
    // the cursor stays put.
    if (current.isValid() && target.isValid() && target.row() != current.row() &&
        !asgSequenceRowChanging(current.row(), target.row()))
        return current;
    return target;
}

void TSequenceGrid::mousePressEvent(QMouseEvent* Event) {
    const QModelIndex target = indexAt(Event->position().toPoint());
    FClicked = QPersistentModelIndex();
    FDragRow = 0;
    FDragging = false;
    // A left press on a sample row's number starts a possible drag and skips the base class, so no
    // selection change happens.
    if (Event->button() == Qt::LeftButton && target.column() == sqNumber && asgSequenceOleDrag(target.row())) {
        FDragRow = target.row();
        FDragFrom = Event->position().toPoint();
        Event->accept();
        return;
    }
    // Only a plain left press is remembered for opening the editor on release.
    if (Event->button() == Qt::LeftButton && Event->modifiers() == Qt::NoModifier)
        FClicked = target;
    const QModelIndex current = currentIndex();
    // A click on another row that may not be reached is swallowed, so neither the current cell nor
    // the selection moves.
    if (current.isValid() && target.isValid() && target.row() != current.row() &&
        !asgSequenceRowChanging(current.row(), target.row())) {
        Event->accept();
        return;
    }
    QTableView::mousePressEvent(Event);
}

void TSequenceGrid::mouseMoveEvent(QMouseEvent* Event) {
    // The drag begins once the mouse travels the platform's drag distance. No move reaches the
    // base class during a drag, so no rubber-band selection starts.
    if (FDragRow > 0) {
        if (!FDragging &&
            (Event->position().toPoint() - FDragFrom).manhattanLength() >= QApplication::startDragDistance()) {
            FDragging = true;
            viewport()->setCursor(Qt::ClosedHandCursor);
        }
        Event->accept();
        return;
    }
    QTableView::mouseMoveEvent(Event);
}

void TSequenceGrid::mouseReleaseEvent(QMouseEvent* Event) {
    if (FDragRow > 0) {
        const int from = FDragRow;
        const bool dragged = FDragging;
        FDragRow = 0;
        FDragging = false;
        viewport()->unsetCursor();
        Event->accept();
        // rowAt gives -1 below the last row, so a drop there, the title row, or a press and
        // release without movement moves nothing.
        const int to = rowAt(Event->position().toPoint().y());
        if (dragged && to >= 1)
            FSequence->MoveRow(from, to);
        return;
    }
    QTableView::mouseReleaseEvent(Event);
    const QModelIndex clicked = FClicked;
    FClicked = QPersistentModelIndex();
    // The editor opens only when the button comes up over the same cell it went down on, that cell
    // became current, it is not the Run box and no edit is under way.
    if (Event->button() != Qt::LeftButton || !clicked.isValid() || clicked != currentIndex() ||
        clicked != indexAt(Event->position().toPoint()) || clicked.column() == sqRun || Editing())
        return;
    if (!edit(clicked, AllEditTriggers, nullptr))
        return;
    // A list's editor opens already dropped down.
    if (auto* list = qobject_cast<QComboBox*>(indexWidget(clicked)))
        list->showPopup();
}

void TSequenceGrid::keyPressEvent(QKeyEvent* Event) {
    if (Event == QKeySequence::Copy) {
        CopySelection(false);
        return;
    }
    if (Event == QKeySequence::Cut) {
        CopySelection(true);
        return;
    }
    if (Event == QKeySequence::Paste) {
        Paste();
        return;
    }
    if (Event->key() == Qt::Key_Insert && Event->modifiers() == Qt::NoModifier) {
        // Insert on the title row inserts before row 1.
        InsertRowAt(qMax(1, currentRow()));
        return;
    }
    if (Event->key() == Qt::Key_Delete && Event->modifiers() == Qt::ControlModifier) {
        DeleteRowAt(currentRow());
        return;
    }
    // While an editor is open, Enter is left to it; its closing hint then moves on through
    // closeEditor.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && state() != EditingState) {
        NextCell();
        return;
    }
    QTableView::keyPressEvent(Event);
}

bool TSequenceGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
    // The Run box is toggled by the delegate from inside the base class's edit; its cell takes no editor.
    if (Index.isValid() && (IsFixedCell(Index) || !asgSequenceCanEditCell(Index.row(), Index.column())))
        return false;
    return QTableView::edit(Index, Trigger, Event);
}

QItemSelectionModel::SelectionFlags TSequenceGrid::selectionCommand(const QModelIndex& Index,
                                                                    const QEvent* Event) const {
    // Clicks and keys on fixed cells leave the selection as it is.
    if (Index.isValid() && IsFixedCell(Index))
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(Index, Event);
}

void TSequenceGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) {
    QTableView::closeEditor(Editor, Hint);
    // Enter in an editor moves on to the next cell.
    if (Hint == QAbstractItemDelegate::SubmitModelCache)
        NextCell();
}

void TSequenceGrid::NextCell() {
    // The next cell is one to the right, up to the Run column. Past it, the cursor wraps to
    // Position in the next row, but only if the row may be left. Past the last row, a row is
    // inserted and its Position editor opens instead.
    int row = qMax(1, currentRow());
    int col = currentColumn() + 1;
    if (col > sqRun) {
        col = sqPosition;
        if (!asgSequenceRowChanging(row, row + 1))
            return;
        ++row;
        if (row >= RowCount()) {
            if (FSequence->InsertRow(row))
                asgSequenceAutoInsertRow(row);
            return;
        }
    }
    setCurrentCell(row, qMax(int(sqPosition), col));
}
