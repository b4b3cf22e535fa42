#pragma once
// The sequence table `asgSequence`: it shows a TSequence and edits it. Row 0 holds the titles, column 0 the row
// numbers; the editors of each column (a click edits), the rules that keep a row complete before it is queued or
// left, the clipboard, the rows the keyboard inserts and deletes and those dragged by their number are the
// table's; the rows themselves, their ticks and status images, the files and the multi-add are the sequence's.
// The rows up to the one a running sequence has reached take no edit.

#include "TSequence.h"

#include <QStringList>
#include <QTableView>
#include <functional>

class TSequenceGrid : public QTableView {
    Q_OBJECT
public:
    // Characters the File Name column takes; the blank is not among them.
    static const QString ValidChars;
    static constexpr int InitialRows = TSequence::InitialRows + 1;

    // Shows Sequence, or a sequence of its own when none is given.
    explicit TSequenceGrid(QWidget* Parent = nullptr, TSequence* Sequence = nullptr);

    TSequence& Sequence() const { return *FSequence; }

    // Method file names offered by the Method Filename column: MethodNames when set (the main window's
    // MthsFileList, which it rebuilds), otherwise MthsFileList.
    QStringList MthsFileList;
    std::function<QStringList()> MethodNames;

    // The table as it shows: row 0 the titles, column 0 the numbers; the Run column shows no text.
    QString Cells(int ACol, int ARow) const;
    // A sample row's text (columns 1 to 9); titles and numbers are fixed.
    void SetCells(int ACol, int ARow, const QString& Value);
    int RowCount() const;
    void SetRowCount(int Value);
    int ColCount() const { return sqColumnCount; }

    const TSequenceRow& Row(int ARow) const { return FSequence->Row(ARow); }
    bool HasCheckBox(int ARow) const { return ARow >= 1 && ARow < RowCount(); }
    bool Ticked(int ARow) const { return Row(ARow).Run; }
    // Ticks or unticks the row's box; the completeness rule is the caller's.
    void SetTicked(int ARow, bool Value) { FSequence->SetTicked(ARow, Value); }
    bool RowComplete(int ARow) const { return Row(ARow).Complete(); }
    bool RowEntirelyEmpty(int ARow) const { return Row(ARow).Empty(); }
    int LastUsedRow() const { return FSequence->LastUsedRow(); }

    void SetStatusImage(int ARow, TSeqImage Image) { FSequence->SetStatusImage(ARow, Image); }
    TSeqImage StatusImage(int ARow) const { return Row(ARow).Status; }
    void ClearStatusImages() { FSequence->ClearStatusImages(); }
    // Makes the row current and selected, as the run controller's row is.
    void SelectRow(int ARow);

    bool Editing() const { return state() == EditingState; }
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int ARow, int ACol);

    // The grid's handlers.
    void asgSequenceAutoInsertRow(int ARow);
    bool asgSequenceCanEditCell(int ARow, int ACol) const;
    bool asgSequenceRowChanging(int OldRow, int NewRow) const;
    void EditSequenceCell(int ACol, int ARow);

    // Inserts an empty row before ARow / deletes ARow (keyboard Insert and Ctrl+Delete).
    void InsertRowAt(int ARow);
    void DeleteRowAt(int ARow);
    // May a drag start on ARow: only from row 1 on.
    bool asgSequenceOleDrag(int ARow) const;

    // Clear: every non-fixed cell emptied, every box unticked.
    void ClearTable();
    QList<QStringList> FileRows() const { return FSequence->FileRows(); }
    void LoadRows(const QList<QStringList>& Rows) { FSequence->LoadRows(Rows); }
    void AddSamples(const TMultiAddValues& Values) { FSequence->AddSamples(Values); }

    // The selected cells as tab-separated text; cut empties them. Paste fills from the current cell on.
    QString SelectionText() const;
    void CopySelection(bool Cut);
    void Paste(const QString& Text);
    void Paste();

    QList<int> ColumnWidths() const;
    void SetColumnWidths(const QList<int>& Widths);

protected:
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    // A click on a cell opens its editor (a list's editor opens with its list dropped down). A row is moved by
    // dragging its number to the row where it is to go.
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& Index,
                                                         const QEvent* Event = nullptr) const override;

protected slots:
    void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;

private:
    void SetUpRows();
    // The next cell that Enter goes to, inserting a row past the last one.
    void NextCell();
    void SelectCellsOf(int ARow);

    TSequence* FSequence;
    // The cell the left button went down on with no key held: its editor opens when the button comes up there.
    QPersistentModelIndex FClicked;
    // The row whose number the left button went down on, and whether it is being dragged.
    int FDragRow = 0;
    QPoint FDragFrom;
    bool FDragging = false;
};
