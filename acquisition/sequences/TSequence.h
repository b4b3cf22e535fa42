#pragma once
// The sequence as data: one TSequenceRow per sample, in order, each with its Run tick and its Status image. The
// sequence table (TSequenceGrid) shows and edits it; the run controller reads it row by row, at each step, and
// marks the row it runs. Rows are numbered as the table numbers them: 1 for the first sample.
//
// As a table model it has the table's shape: row 0 holds the column titles and column 0 the row numbers (both
// fixed), columns 1 to 9 the sample's texts, 10 the Run box and 11 the Status image. While a sequence runs, the
// rows up to the running one are locked: nothing in them changes, and no row is inserted or deleted above them;
// the rows below may be edited and added, and the sequence runs them.

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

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

// One sample row: its texts as typed, its Run tick and its Status image.
struct TSequenceRow {
    QString Position, Repeat, SampleID, SampleName, Std, Dilution, Method, FileName, Notes;
    bool Run = false;
    TSeqImage Status = siNone;

    // The text of column Column (1 to 9); empty for any other column.
    QString Field(int Column) const;
    void SetField(int Column, const QString& Value);
    // Columns 1 to 8 all filled (Notes may stay empty): only such a row can be ticked.
    bool Complete() const;
    // Columns 1 to 9 all blank.
    bool Empty() const;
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

class TSequence : public QAbstractTableModel {
    Q_OBJECT
public:
    // The table starts with 30 sample rows (31 with the title row).
    static constexpr int InitialRows = 30;
    // The role under which the Status column gives its image number.
    static constexpr int ImageRole = Qt::UserRole + 1;

    explicit TSequence(QObject* Parent = nullptr);

    // --- the rows -----------------------------------------------------------------------------------------------
    int Count() const { return static_cast<int>(FRows.size()); }
    // Row ARow (1 to Count()); an empty row for any other number.
    const TSequenceRow& Row(int ARow) const;
    // The last row holding anything; 0 when every row is empty.
    int LastUsedRow() const;
    // The column titles as the table shows them (column 0 first).
    QString Title(int Column) const;

    // Changes that keep the lock: each does nothing to a locked row.
    void SetField(int Column, int ARow, const QString& Value);
    // The tick as given, no rule applied (a tick read from a file passes the rule through Tick).
    void SetTicked(int ARow, bool Value);
    // A tick by the user: it stays only on a complete row; false when it did not stay.
    bool Tick(int ARow, bool Value);
    // Inserts an empty row before ARow (1 to Count() + 1) / deletes ARow; a table keeps one row at least.
    bool InsertRow(int ARow);
    bool DeleteRow(int ARow);
    // Moves row From, with its tick and status, to row To (both 1 to Count()); the rows between close up.
    bool MoveRow(int From, int To);
    // Count rows in all (rows are added empty at the end or dropped from it).
    void SetCount(int Rows);

    // Status images, set by the run controller.
    void SetStatusImage(int ARow, TSeqImage Image);
    void ClearStatusImages();

    // Every row emptied and unticked (the row count stays). Refused while rows are locked.
    bool Clear();
    // The table as sequence-file rows: the title row first, then each sample row with "Y" or "N" for its tick.
    QList<QStringList> FileRows() const;
    // The table from a file's rows (title row first): at least 30 sample rows; a tick read stays only on a
    // complete row. Refused while rows are locked.
    bool LoadRows(const QList<QStringList>& Rows);
    // Appends the samples after the last used row, ticked, growing the table so that one empty row stays after
    // them.
    void AddSamples(const TMultiAddValues& Values);

    // --- the running sequence -----------------------------------------------------------------------------------
    // Rows 1 to LockedRows() are locked: a running sequence has reached them. 0: nothing is locked.
    int LockedRows() const { return FLocked; }
    void Lock(int Rows);
    // The sequence runs ARow now: it and every row above it are locked, and the table makes it current.
    void SetRunningRow(int ARow);
    bool Locked(int ARow) const { return ARow >= 1 && ARow <= FLocked; }

    // --- the table model ----------------------------------------------------------------------------------------
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

signals:
    // The user's tick stayed on ARow (the table selects the row).
    void Ticked(int ARow);
    // The sequence moved on to ARow (the table makes it current).
    void RunningRowChanged(int ARow);

private:
    void RowChanged(int ARow, int FirstColumn = sqNumber, int LastColumn = sqStatus);

    QList<TSequenceRow> FRows;
    QStringList FTitles;
    int FLocked = 0;
};
