#pragma once
// The sequence table `asgSequence`: one sample a row (row 0 holds the titles, column 0 the row numbers), the
// editors of each column, the rules that keep a row complete before it is queued or left, the sequence files,
// the clipboard and the rows a multi-add appends. The run controller reads rows through Row() and marks them
// with status images; while a sequence runs the table is read-only.

#include "TStringGrid.h"

#include <QStringList>
#include <functional>

enum TSeqColumn {
    sqNumber = 0,
    sqPosition = 1,
    sqRepeat = 2,
    sqSampleID = 3,
    sqSampleName = 4,
    sqStd = 5,
    sqDilution = 6,
    sqMethod = 7,
    sqFileName = 8,
    sqNotes = 9,
    sqRun = 10,
    sqStatus = 11,
    sqColumnCount = 12,
};

// Images of the Status column, numbered as in the tool-bar image list.
enum TSeqImage { siNone = -1, siFailed = 2, siRunning = 4 };

// One sample row as its cells read.
struct TSequenceRow {
    QString Position, Repeat, SampleID, SampleName, Std, Dilution, Method, FileName, Notes;
    bool Run = false;
};

// What the multi-add dialog asks for.
struct TMultiAddValues {
    int Count = 10;
    int StartPosition = 5;
    int Repeat = 1;
    QString SampleName;
    QString SampleID;
    QString Dilution; // the text as the dialog shows it
    QString Method;
    QString FileName;
};

class TSequenceGrid : public TStringGrid {
    Q_OBJECT
public:
    // Characters the File Name column takes; the blank is not among them.
    static const QString ValidChars;
    static constexpr int InitialRows = 31;

    explicit TSequenceGrid(QWidget* Parent = nullptr);

    // Method file names offered by the Method Filename column: MethodNames when set (the main window's
    // MthsFileList, which it rebuilds), otherwise MthsFileList.
    QStringList MthsFileList;
    std::function<QStringList()> MethodNames;

    TSequenceRow Row(int ARow) const;
    bool HasCheckBox(int ARow) const;
    bool Ticked(int ARow) const;
    // Gives the row a check box in the Run column, ticked or not; the completeness rule is the caller's.
    void SetTicked(int ARow, bool Value);
    // Columns 1 to 8 all filled (Notes may stay empty).
    bool RowComplete(int ARow) const;
    bool RowEntirelyEmpty(int ARow) const;
    // The last row holding anything; 0 when every sample row is empty.
    int LastUsedRow() const;

    void SetStatusImage(int ARow, TSeqImage Image);
    TSeqImage StatusImage(int ARow) const;
    void ClearStatusImages();
    // Makes the row current and selected, as the run controller does for the row it runs.
    void SelectRow(int ARow);

    // While a sequence runs nothing in the table can be changed by the user.
    void SetReadOnly(bool Value);
    bool ReadOnly() const { return FReadOnly; }
    bool Editing() const { return state() == EditingState; }

    // The grid's handlers.
    void asgSequenceAutoInsertRow(int ARow);
    void asgSequenceAutoDeleteRow(int ARow);
    bool asgSequenceCanEditCell(int ARow, int ACol) const;
    void asgSequenceCheckBoxClick(int ACol, int ARow, bool State);
    bool asgSequenceRowChanging(int OldRow, int NewRow) const;
    void EditSequenceCell(int ACol, int ARow);

    // Inserts an empty row before ARow / deletes ARow (keyboard Insert and Ctrl+Delete).
    void InsertRowAt(int ARow);
    void DeleteRowAt(int ARow);

    // Clear: every non-fixed cell emptied, an unticked box in every sample row.
    void ClearTable();
    // The whole table as sequence-file rows, and filling it from them (the rows of a file just read).
    QList<QStringList> FileRows() const;
    void LoadRows(const QList<QStringList>& Rows);
    // Appends the samples after the last used row, growing the table so that one empty row stays after them.
    void AddSamples(const TMultiAddValues& Values);

    // The selected cells as tab-separated text; cut empties them. Paste fills from the current cell on.
    QString SelectionText() const;
    void CopySelection(bool Cut);
    void Paste(const QString& Text);
    void Paste();

    QList<int> ColumnWidths() const;
    void SetColumnWidths(const QList<int>& Widths);

protected:
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;

protected slots:
    void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;

private:
    void SetUpColumns();
    void Renumber();
    void EnsureItems(int FromRow);
    void ItemChanged(QTableWidgetItem* Item);
    // The next cell that Enter goes to, inserting a row past the last one.
    void NextCell();
    void SelectCellsOf(int ARow);

    bool FReadOnly = false;
    int FUpdating = 0;
};
