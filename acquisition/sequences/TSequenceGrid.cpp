#include "TSequenceGrid.h"

#include "MyUtils.h"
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

const QString TSequenceGrid::ValidChars =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!£$%^&()-_+=[]{};@#~,.'0123456789");

namespace {

const char* const Titles[sqColumnCount] = {"",    "Position",        "Repeat",          "Sample ID", "Sample Name",
                                           "Std", "Dilution Factor", "Method Filename", "File Name", "Notes",
                                           "Run", "Status"};

constexpr int ImageRole = Qt::UserRole + 1;
constexpr int NotesMaxLength = 255;

QString Escaped(const QString& Chars) {
    return QRegularExpression::escape(Chars);
}

// The pop-up memo of the Notes column: as wide as the column, 100 pixels high, at most 255 characters; Enter
// ends the edit instead of adding a line.
class TNotesEditor : public QPlainTextEdit {
public:
    explicit TNotesEditor(QWidget* Parent) : QPlainTextEdit(Parent) {
        setObjectName(QStringLiteral("MemoEditLink1"));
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
            box->addItems(Index.column() == sqStd ? QStringList{QStringLiteral("Yes"), QStringLiteral("No")}
                                                  : (FGrid->MethodNames ? FGrid->MethodNames() : FGrid->MthsFileList));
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
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
            break;
        case sqRepeat:
            // The edit mask "!99;0; ": at most two digits.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), edit));
            break;
        case sqSampleID:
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
            Model->setData(Index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(Editor, Model, Index);
    }

    void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const override {
        if (Index.column() == sqNotes) {
            Editor->setGeometry(Option.rect.x(), Option.rect.y(), FGrid->columnWidth(sqNotes), 100);
            return;
        }
        QStyledItemDelegate::updateEditorGeometry(Editor, Option, Index);
    }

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
        if (FGrid->ReadOnly() || Index.row() < FGrid->FixedRows())
            return false;
        return QStyledItemDelegate::editorEvent(Event, Model, Option, Index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
        QStyledItemDelegate::initStyleOption(Option, Index);
        Option->displayAlignment = Qt::AlignCenter;
        if (Index.column() == sqDilution && Index.row() >= FGrid->FixedRows()) {
            bool ok = false;
            const double value = UserLocale().toDouble(Option->text, &ok);
            if (ok)
                Option->text = UserLocale().toString(value, 'f', 2);
        }
        if (Index.row() == FGrid->currentRow() && Index.column() == FGrid->currentColumn())
            Option->font.setBold(true);
        if (FGrid->IsFixedCell(Index.column(), Index.row())) {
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

TSequenceGrid::TSequenceGrid(QWidget* Parent) : TStringGrid(sqColumnCount, InitialRows, Parent) {
    setObjectName(QStringLiteral("asgSequence"));
    setItemDelegate(new TSequenceDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(26);
    setRowHeight(0, 37);
    setColumnWidth(sqNumber, 30);
    horizontalHeader()->setSectionResizeMode(sqNotes, QHeaderView::Stretch);
    SetUpColumns();
    connect(this, &QTableWidget::itemChanged, this, &TSequenceGrid::ItemChanged);
}

void TSequenceGrid::SetUpColumns() {
    ++FUpdating;
    for (int c = 0; c < sqColumnCount; ++c)
        SetCells(c, 0, QString::fromLatin1(Titles[c]));
    EnsureItems(1);
    Renumber();
    --FUpdating;
}

void TSequenceGrid::Renumber() {
    ++FUpdating;
    for (int r = 1; r < RowCount(); ++r)
        SetCells(sqNumber, r, QString::number(r));
    --FUpdating;
}

void TSequenceGrid::EnsureItems(int FromRow) {
    ++FUpdating;
    for (int r = qMax(1, FromRow); r < RowCount(); ++r) {
        if (!item(r, sqRun) || !item(r, sqRun)->data(Qt::CheckStateRole).isValid()) {
            auto* box = new QTableWidgetItem;
            box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            box->setCheckState(Qt::Unchecked);
            setItem(r, sqRun, box);
        }
        if (!item(r, sqStatus)) {
            auto* status = new QTableWidgetItem;
            status->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(r, sqStatus, status);
        }
    }
    --FUpdating;
}

TSequenceRow TSequenceGrid::Row(int ARow) const {
    TSequenceRow row;
    row.Position = Cells(sqPosition, ARow);
    row.Repeat = Cells(sqRepeat, ARow);
    row.SampleID = Cells(sqSampleID, ARow);
    row.SampleName = Cells(sqSampleName, ARow);
    row.Std = Cells(sqStd, ARow);
    row.Dilution = Cells(sqDilution, ARow);
    row.Method = Cells(sqMethod, ARow);
    row.FileName = Cells(sqFileName, ARow);
    row.Notes = Cells(sqNotes, ARow);
    row.Run = Ticked(ARow);
    return row;
}

bool TSequenceGrid::HasCheckBox(int ARow) const {
    const QTableWidgetItem* box = item(ARow, sqRun);
    return box && box->data(Qt::CheckStateRole).isValid();
}

bool TSequenceGrid::Ticked(int ARow) const {
    return HasCheckBox(ARow) && item(ARow, sqRun)->checkState() == Qt::Checked;
}

void TSequenceGrid::SetTicked(int ARow, bool Value) {
    if (ARow < 1 || ARow >= RowCount())
        return;
    EnsureItems(ARow);
    ++FUpdating;
    item(ARow, sqRun)->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
    --FUpdating;
}

bool TSequenceGrid::RowComplete(int ARow) const {
    return !RangeHasEmptyCell(*this, sqPosition, sqFileName, ARow);
}

bool TSequenceGrid::RowEntirelyEmpty(int ARow) const {
    return RowIsEmpty(*this, ARow);
}

int TSequenceGrid::LastUsedRow() const {
    for (int r = RowCount() - 1; r >= 1; --r)
        if (!RowEntirelyEmpty(r))
            return r;
    return 0;
}

void TSequenceGrid::SetStatusImage(int ARow, TSeqImage Image) {
    if (ARow < 1 || ARow >= RowCount())
        return;
    EnsureItems(ARow);
    QTableWidgetItem* status = item(ARow, sqStatus);
    ++FUpdating;
    status->setData(ImageRole, int(Image));
    switch (Image) {
    case siRunning:
        status->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
        break;
    case siFailed:
        status->setIcon(style()->standardIcon(QStyle::SP_MessageBoxCritical));
        break;
    default:
        status->setIcon(QIcon());
        break;
    }
    --FUpdating;
    viewport()->update();
}

TSeqImage TSequenceGrid::StatusImage(int ARow) const {
    const QTableWidgetItem* status = item(ARow, sqStatus);
    if (!status || !status->data(ImageRole).isValid())
        return siNone;
    return static_cast<TSeqImage>(status->data(ImageRole).toInt());
}

void TSequenceGrid::ClearStatusImages() {
    for (int r = 1; r < RowCount(); ++r)
        if (StatusImage(r) != siNone)
            SetStatusImage(r, siNone);
}

void TSequenceGrid::SelectRow(int ARow) {
    if (ARow < 1 || ARow >= RowCount())
        return;
    setCurrentCell(ARow, sqPosition);
    SelectCellsOf(ARow);
}

void TSequenceGrid::SelectCellsOf(int ARow) {
    // The row-number cell is fixed and never selected, so the row is selected from column 1 on.
    selectionModel()->select(QItemSelection(model()->index(ARow, sqPosition), model()->index(ARow, sqStatus)),
                             QItemSelectionModel::ClearAndSelect);
}

void TSequenceGrid::SetReadOnly(bool Value) {
    if (Value && state() == QAbstractItemView::EditingState)
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    FReadOnly = Value;
}

void TSequenceGrid::asgSequenceAutoInsertRow(int ARow) {
    Renumber();
    EnsureItems(ARow);
    SetTicked(ARow, false);
    EditSequenceCell(sqPosition, ARow);
}

void TSequenceGrid::asgSequenceAutoDeleteRow(int ARow) {
    Renumber();
    if (ARow == 1 && RowCount() > 1 && !HasCheckBox(1))
        EnsureItems(1);
}

bool TSequenceGrid::asgSequenceCanEditCell(int ARow, int ACol) const {
    Q_UNUSED(ARow);
    return ACol != sqStatus;
}

void TSequenceGrid::asgSequenceCheckBoxClick(int ACol, int ARow, bool State) {
    if (ACol != sqRun || ARow < 1)
        return;
    if (State && RowComplete(ARow)) {
        SelectCellsOf(ARow);
        return;
    }
    if (State)
        SetTicked(ARow, false);
}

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
    if (!FReadOnly && asgSequenceCanEditCell(ARow, ACol) && ACol != sqRun) {
        if (!item(ARow, ACol))
            SetCells(ACol, ARow, QString());
        editItem(item(ARow, ACol));
    }
}

void TSequenceGrid::InsertRowAt(int ARow) {
    if (FReadOnly)
        return;
    ARow = qBound(1, ARow, RowCount());
    insertRow(ARow);
    asgSequenceAutoInsertRow(ARow);
}

void TSequenceGrid::DeleteRowAt(int ARow) {
    if (FReadOnly || ARow < 1 || ARow >= RowCount())
        return;
    removeRow(ARow);
    // A table keeps one sample row at least.
    if (RowCount() < 2)
        insertRow(1);
    EnsureItems(1);
    asgSequenceAutoDeleteRow(ARow);
}

void TSequenceGrid::ClearTable() {
    ++FUpdating;
    for (int r = 1; r < RowCount(); ++r)
        for (int c = 1; c < sqColumnCount; ++c)
            if (c != sqRun)
                SetCells(c, r, QString());
    --FUpdating;
    ClearStatusImages();
    EnsureItems(1);
    for (int r = 1; r < RowCount(); ++r)
        SetTicked(r, false);
}

QList<QStringList> TSequenceGrid::FileRows() const {
    QList<QStringList> rows;
    for (int r = 0; r < RowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < sqRun; ++c)
            fields << Cells(c, r);
        if (r == 0) {
            fields << Cells(sqRun, 0) << Cells(sqStatus, 0);
        } else {
            fields << (Ticked(r) ? QStringLiteral("Y") : QStringLiteral("N")) << QString();
        }
        rows << fields;
    }
    return rows;
}

void TSequenceGrid::LoadRows(const QList<QStringList>& Rows) {
    ClearTable();
    ++FUpdating;
    SetRowCount(qMax<qsizetype>(Rows.size(), 1));
    for (int r = 0; r < Rows.size(); ++r)
        for (int c = 0; c < sqColumnCount && c < Rows[r].size(); ++c)
            // The Run field becomes the box below; Status holds images only.
            if (r == 0 || (c != sqRun && c != sqStatus))
                SetCells(c, r, Rows[r][c]);
    if (RowCount() <= InitialRows - 1)
        SetRowCount(InitialRows);
    SetCells(sqMethod, 0, QStringLiteral("Method Filename"));
    --FUpdating;
    EnsureItems(1);
    Renumber();
    // A tick read from a file passes the same rule as a tick set by hand.
    for (int r = 1; r < Rows.size(); ++r)
        SetTicked(r, Rows[r].size() > sqRun && Rows[r][sqRun] == QLatin1String("Y") && RowComplete(r));
}

void TSequenceGrid::AddSamples(const TMultiAddValues& Values) {
    if (FReadOnly || Values.Count < 1)
        return;
    const int first = LastUsedRow() + 1;
    const int n = Values.Count;
    const int free = RowCount() - 1 - first;
    if (n > free) {
        SetRowCount(RowCount() + n - free);
        EnsureItems(1);
        Renumber();
    }
    ++FUpdating;
    for (int k = 0; k < n; ++k) {
        const int r = first + k;
        SetCells(sqPosition, r, QString::number(Values.StartPosition + k));
        SetCells(sqRepeat, r, QString::number(Values.Repeat));
        SetCells(sqSampleID, r, Values.SampleID);
        SetCells(sqSampleName, r, Values.SampleName);
        SetCells(sqStd, r, QStringLiteral("No"));
        SetCells(sqDilution, r, Values.Dilution);
        SetCells(sqMethod, r, Values.Method);
        SetCells(sqFileName, r,
                 n == 1 ? Values.FileName : Values.FileName + QStringLiteral(" (") + QString::number(k + 1) + ')');
    }
    --FUpdating;
    for (int k = 0; k < n; ++k)
        SetTicked(first + k, RowComplete(first + k));
}

QString TSequenceGrid::SelectionText() const {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty()) {
        return currentItem() ? currentItem()->text() : QString();
    }
    const QTableWidgetSelectionRange& range = ranges.first();
    QStringList lines;
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
        QStringList cells;
        for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
            cells << Cells(c, r);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void TSequenceGrid::CopySelection(bool Cut) {
    if (Cut && FReadOnly)
        return;
    QApplication::clipboard()->setText(SelectionText());
    if (!Cut)
        return;
    for (const QTableWidgetSelectionRange& range : selectedRanges())
        for (int r = qMax(1, range.topRow()); r <= range.bottomRow(); ++r)
            for (int c = qMax(1, range.leftColumn()); c <= range.rightColumn(); ++c)
                if (c != sqRun && c != sqStatus)
                    SetCells(c, r, QString());
}

void TSequenceGrid::Paste(const QString& Text) {
    if (FReadOnly || Text.isEmpty())
        return;
    QStringList lines = Text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    const int top = qMax(1, currentRow());
    const int left = qMax(1, currentColumn());
    const int needed = qMin<qsizetype>(top + lines.size(), SequenceFile::MaxLines);
    if (needed > RowCount()) {
        SetRowCount(needed);
        EnsureItems(1);
        Renumber();
    }
    for (int i = 0; i < lines.size() && top + i < RowCount(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList cells = line.split(QLatin1Char('\t'));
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
    for (int c = 0; c < ColCount() && c < Widths.size(); ++c)
        if (Widths[c] > 0)
            setColumnWidth(c, Widths[c]);
}

void TSequenceGrid::ItemChanged(QTableWidgetItem* Item) {
    if (FUpdating || !Item || Item->column() != sqRun || Item->row() < 1)
        return;
    asgSequenceCheckBoxClick(sqRun, Item->row(), Item->checkState() == Qt::Checked);
}

QModelIndex TSequenceGrid::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) {
    const QModelIndex current = currentIndex();
    if (Action == MoveDown && current.isValid() && current.row() == RowCount() - 1 && !FReadOnly &&
        asgSequenceRowChanging(current.row(), current.row() + 1)) {
        // Moving past the last row adds a row.
        insertRow(RowCount());
        Renumber();
        EnsureItems(RowCount() - 1);
        return model()->index(RowCount() - 1, current.column());
    }
    const QModelIndex target = TStringGrid::moveCursor(Action, Modifiers);
    if (current.isValid() && target.isValid() && target.row() != current.row() &&
        !asgSequenceRowChanging(current.row(), target.row()))
        return current;
    return target;
}

void TSequenceGrid::mousePressEvent(QMouseEvent* Event) {
    const QModelIndex target = indexAt(Event->position().toPoint());
    const QModelIndex current = currentIndex();
    if (current.isValid() && target.isValid() && target.row() != current.row() &&
        !asgSequenceRowChanging(current.row(), target.row())) {
        Event->accept();
        return;
    }
    TStringGrid::mousePressEvent(Event);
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
        InsertRowAt(qMax(1, currentRow()));
        return;
    }
    if (Event->key() == Qt::Key_Delete && Event->modifiers() == Qt::ControlModifier) {
        DeleteRowAt(currentRow());
        return;
    }
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && state() != EditingState) {
        NextCell();
        return;
    }
    TStringGrid::keyPressEvent(Event);
}

bool TSequenceGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
    // The Run box is toggled by the delegate from inside the base class's edit; its item takes no editor.
    if (FReadOnly ||
        (Index.isValid() && (!asgSequenceCanEditCell(Index.row(), Index.column()) || Index.column() == sqNumber)))
        return false;
    return TStringGrid::edit(Index, Trigger, Event);
}

void TSequenceGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) {
    TStringGrid::closeEditor(Editor, Hint);
    // Enter in an editor moves on to the next cell.
    if (Hint == QAbstractItemDelegate::SubmitModelCache)
        NextCell();
}

void TSequenceGrid::NextCell() {
    int row = qMax(1, currentRow());
    int col = currentColumn() + 1;
    if (col > sqRun) {
        col = sqPosition;
        if (!asgSequenceRowChanging(row, row + 1))
            return;
        ++row;
        if (row >= RowCount()) {
            if (FReadOnly)
                return;
            insertRow(row);
            asgSequenceAutoInsertRow(row);
            return;
        }
    }
    setCurrentCell(row, qMax(int(sqPosition), col));
}
