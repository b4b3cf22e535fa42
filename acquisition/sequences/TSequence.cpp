/*
 * Holds the sample rows of a sequence and serves them as a table model in which model row N is
 * sample row N, with row 0 used for the titles. Edits, ticks and row changes check the lock first
 * and then emit the model's insert, remove, move or change signals, so the table stays in step.
 * FLocked counts the leading rows a running sequence has reached; SetRunningRow sets it, and in
 * those rows only status images can still change.
 */
#include "TSequence.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace {

const char* const Titles[sqColumnCount] = {"",    "Position",        "Repeat",          "Sample ID", "Sample Name",
                                           "Std", "Dilution Factor", "Method Filename", "File Name", "Notes",
                                           "Run", "Status"};

QString TitleText(int Column) {
    return QString::fromLatin1(Titles[Column]);
}

// A shared empty row that Row returns by reference for any row number out of range.
const TSequenceRow NoRow;

} // namespace

// --- one row --------------------------------------------------------------------------------------------------

QString TSequenceRow::Field(int Column) const {
    switch (Column) {
    case sqPosition:
        return Position;
    case sqRepeat:
        return Repeat;
    case sqSampleID:
        return SampleID;
    case sqSampleName:
        return SampleName;
    case sqStd:
        return Std;
    case sqDilution:
        return Dilution;
    case sqMethod:
        return Method;
    case sqFileName:
        return FileName;
    case sqNotes:
        return Notes;
    default:
        return QString();
    }
}

void TSequenceRow::SetField(int Column, const QString& Value) {
    // The pointers follow column order 1 to 9, so Column - sqPosition picks the field; any other
    // column changes nothing.
    QString* fields[] = {&Position, &Repeat, &SampleID, &SampleName, &Std, &Dilution, &Method, &FileName, &Notes};
    if (Column >= sqPosition && Column <= sqNotes)
        *fields[Column - sqPosition] = Value;
}

bool TSequenceRow::Complete() const {
    for (int c = sqPosition; c <= sqFileName; ++c)
        if (Field(c).trimmed().isEmpty())
            return false;
    return true;
}

bool TSequenceRow::Empty() const {
    for (int c = sqPosition; c <= sqNotes; ++c)
        if (!Field(c).trimmed().isEmpty())
            return false;
    return true;
}

// --- the sequence ---------------------------------------------------------------------------------------------

TSequence::TSequence(QObject* Parent) : QAbstractTableModel(Parent), FRows(InitialRows) {
    setObjectName(QStringLiteral("Sequence"));
    for (int c = 0; c < sqColumnCount; ++c)
        FTitles << TitleText(c);
}

const TSequenceRow& TSequence::Row(int ARow) const {
    // Row numbers start at 1, matching the model rows, because model row 0 holds the titles.
    return ARow >= 1 && ARow <= Count() ? FRows[ARow - 1] : NoRow;
}

int TSequence::LastUsedRow() const {
    for (int r = Count(); r >= 1; --r)
        if (!FRows[r - 1].Empty())
            return r;
    return 0;
}

QString TSequence::Title(int Column) const {
    return Column >= 0 && Column < FTitles.size() ? FTitles[Column] : QString();
}

void TSequence::RowChanged(int ARow, int FirstColumn, int LastColumn) {
    emit dataChanged(index(ARow, FirstColumn), index(ARow, LastColumn));
}

void TSequence::SetField(int Column, int ARow, const QString& Value) {
    if (ARow < 1 || ARow > Count() || Locked(ARow) || Column < sqPosition || Column > sqNotes)
        return;
    TSequenceRow& row = FRows[ARow - 1];
    if (row.Field(Column) == Value)
        return;
    row.SetField(Column, Value);
    RowChanged(ARow, Column, Column);
}

void TSequence::SetTicked(int ARow, bool Value) {
    // There is no completeness check here; Tick and LoadRows apply that rule themselves.
    if (ARow < 1 || ARow > Count() || Locked(ARow) || FRows[ARow - 1].Run == Value)
        return;
    FRows[ARow - 1].Run = Value;
    RowChanged(ARow, sqRun, sqRun);
}

bool TSequence::Tick(int ARow, bool Value) {
    if (ARow < 1 || ARow > Count() || Locked(ARow))
        return false;
    // An untick always stays; a tick stays only on a complete row, and an incomplete row is left
    // unticked instead.
    const bool stays = Value && FRows[ARow - 1].Complete();
    SetTicked(ARow, stays);
    if (stays)
        emit Ticked(ARow);
    return stays;
}

bool TSequence::InsertRow(int ARow) {
    // With rows 1 to 3 locked, a row may be inserted before row 4 but not before row 3; Count() +
    // 1 appends at the end.
    if (ARow <= FLocked || ARow < 1 || ARow > Count() + 1)
        return false;
    beginInsertRows({}, ARow, ARow);
    FRows.insert(ARow - 1, TSequenceRow());
    endInsertRows();
    // The numbers below the new row moved on.
    emit dataChanged(index(ARow, sqNumber), index(rowCount() - 1, sqNumber));
    return true;
}

bool TSequence::DeleteRow(int ARow) {
    if (ARow <= FLocked || ARow < 1 || ARow > Count())
        return false;
    beginRemoveRows({}, ARow, ARow);
    FRows.removeAt(ARow - 1);
    endRemoveRows();
    // Deleting the only row leaves one empty row in its place.
    if (FRows.isEmpty()) {
        beginInsertRows({}, 1, 1);
        FRows.append(TSequenceRow());
        endInsertRows();
    }
    if (ARow <= Count())
        emit dataChanged(index(ARow, sqNumber), index(rowCount() - 1, sqNumber));
    return true;
}

bool TSequence::MoveRow(int From, int To) {
    // Both ends must lie below the locked rows and within the table, and a move onto the same row
    // is refused.
    if (From == To || qMin(From, To) <= FLocked || qMin(From, To) < 1 || qMax(From, To) > Count())
        return false;
    // Qt counts the destination before the move, so moving row 2 down to row 5 passes 6, and
    // QList::move(1, 4) then puts the row at row 5.
    beginMoveRows({}, From, From, {}, To > From ? To + 1 : To);
    FRows.move(From - 1, To - 1);
    endMoveRows();
    // The numbers stay where they are.
    emit dataChanged(index(qMin(From, To), sqNumber), index(qMax(From, To), sqNumber));
    return true;
}

void TSequence::SetCount(int Rows) {
    // The count never falls below one row or below the locked rows: with rows 1 to 5 locked,
    // SetCount(2) keeps 5 rows.
    Rows = qMax(Rows, qMax(1, FLocked));
    if (Rows > Count()) {
        beginInsertRows({}, Count() + 1, Rows);
        FRows.resize(Rows);
        endInsertRows();
    } else if (Rows < Count()) {
        beginRemoveRows({}, Rows + 1, Count());
        FRows.resize(Rows);
        endRemoveRows();
    }
}

void TSequence::SetStatusImage(int ARow, TSeqImage Image) {
    // The lock is not checked here, so rows that have already run can still take their images.
    if (ARow < 1 || ARow > Count() || FRows[ARow - 1].Status == Image)
        return;
    FRows[ARow - 1].Status = Image;
    RowChanged(ARow, sqStatus, sqStatus);
}

void TSequence::ClearStatusImages() {
    for (int r = 1; r <= Count(); ++r)
        SetStatusImage(r, siNone);
}

bool TSequence::Clear() {
    if (FLocked > 0)
        return false;
    beginResetModel();
    for (TSequenceRow& row : FRows)
        row = TSequenceRow();
    endResetModel();
    return true;
}

QList<QStringList> TSequence::FileRows() const {
    QList<QStringList> rows;
    rows.reserve(Count() + 1);
    rows << FTitles;
    for (int r = 1; r <= Count(); ++r) {
        const TSequenceRow& row = FRows[r - 1];
        // Each file row has 12 fields in column order: the row number, the nine texts, the tick as
        // Y or N, and an empty Status field.
        QStringList fields{QString::number(r)};
        for (int c = sqPosition; c <= sqNotes; ++c)
            fields << row.Field(c);
        fields << (row.Run ? QStringLiteral("Y") : QStringLiteral("N")) << QString();
        rows << fields;
    }
    return rows;
}

bool TSequence::LoadRows(const QList<QStringList>& Rows) {
    if (FLocked > 0)
        return false;
    beginResetModel();
    FTitles.clear();
    for (int c = 0; c < sqColumnCount; ++c)
        FTitles << (!Rows.isEmpty() && c < Rows[0].size() ? Rows[0][c] : QString());
    FTitles[sqMethod] = TitleText(sqMethod);
    // The table gets at least 30 rows: a file with a title row and 9 sample rows fills rows 1 to 9
    // and leaves rows 10 to 30 empty.
    FRows = QList<TSequenceRow>(qMax<qsizetype>(Rows.size() - 1, InitialRows));
    for (qsizetype r = 1; r < Rows.size(); ++r) {
        const QStringList& fields = Rows[r];
        TSequenceRow& row = FRows[r - 1];
        // fields[0], the file's row number, is skipped, and a short row fills only the columns it
        // has.
        for (int c = sqPosition; c <= sqNotes && c < fields.size(); ++c)
            row.SetField(c, fields[c]);
        // A tick read from a file passes the same rule as a tick set by hand; the Status field holds no image.
        row.Run = fields.size() > sqRun && fields[sqRun] == QLatin1String("Y") && row.Complete();
    }
    endResetModel();
    return true;
}

void TSequence::AddSamples(const TMultiAddValues& Values) {
    if (Values.Count < 1)
        return;
    // Samples start below the last used row and never inside the locked rows.
    const int first = qMax(LastUsedRow(), FLocked) + 1;
    // With rows up to 28 used in a 30-row table and 3 samples, first is 29 and the table grows to
    // 32 rows, so row 32 stays empty.
    const int n = Values.Count;
    // One empty row stays after the samples.
    if (first + n > Count())
        SetCount(first + n);
    for (int k = 0; k < n; ++k) {
        TSequenceRow& row = FRows[first + k - 1];
        row.Position = QString::number(Values.StartPosition + k);
        row.Repeat = QString::number(Values.Repeat);
        row.SampleID = Values.SampleID;
        row.SampleName = Values.SampleName;
        row.Std = QStringLiteral("No");
        row.Dilution = Values.Dilution;
        row.Method = Values.Method;
        // When there are several samples, their names are numbered: FileName "Run" with three
        // samples gives "Run (1)", "Run (2)" and "Run (3)".
        row.FileName = n == 1 ? Values.FileName : Values.FileName + QStringLiteral(" (%1)").arg(k + 1);
        // A sample is ticked only when it is complete, so an empty SampleID or Method leaves it
        // unticked.
        row.Run = row.Complete();
    }
    emit dataChanged(index(first, sqNumber), index(first + n - 1, sqStatus));
}

void TSequence::Lock(int Rows) {
    // The value is clamped to 0..Count(), so a negative number unlocks every row.
    const int locked = qBound(0, Rows, Count());
    if (locked == FLocked)
        return;
    FLocked = locked;
    // The lock shows in which cells can be edited.
    emit dataChanged(index(1, sqNumber), index(rowCount() - 1, sqStatus));
}

void TSequence::SetRunningRow(int ARow) {
    // Locks rows 1 to ARow; a number of 0 or less unlocks all rows, and only a row inside the
    // table is announced.
    Lock(ARow);
    if (ARow >= 1 && ARow <= Count())
        emit RunningRowChanged(ARow);
}

// --- the table model ------------------------------------------------------------------------------------------

int TSequence::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : Count() + 1;
}

int TSequence::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : sqColumnCount;
}

QVariant TSequence::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid())
        return {};
    const int r = Index.row();
    const int c = Index.column();
    if (r == 0)
        return Role == Qt::DisplayRole || Role == Qt::EditRole ? QVariant(Title(c)) : QVariant();
    const TSequenceRow& row = Row(r);
    switch (c) {
    case sqNumber:
        // Row numbers come from the model row and are never stored, so they follow inserts,
        // deletes and moves.
        return Role == Qt::DisplayRole || Role == Qt::EditRole ? QVariant(QString::number(r)) : QVariant();
    case sqRun:
        return Role == Qt::CheckStateRole ? QVariant(row.Run ? Qt::Checked : Qt::Unchecked) : QVariant();
    case sqStatus:
        // ImageRole gives the raw image number; the decoration shows a play icon for siRunning and
        // the critical icon for any other image.
        if (Role == ImageRole)
            return row.Status == siNone ? QVariant() : QVariant(int(row.Status));
        if (Role == Qt::DecorationRole && row.Status != siNone)
            return QApplication::style()->standardIcon(row.Status == siRunning ? QStyle::SP_MediaPlay
                                                                               : QStyle::SP_MessageBoxCritical);
        return {};
    default:
        return Role == Qt::DisplayRole || Role == Qt::EditRole ? QVariant(row.Field(c)) : QVariant();
    }
}

bool TSequence::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
    if (!Index.isValid() || Index.row() < 1 || Locked(Index.row()))
        return false;
    const int r = Index.row();
    const int c = Index.column();
    if (c == sqRun && Role == Qt::CheckStateRole) {
        // The box goes through Tick, so a tick on an incomplete row does not stay.
        Tick(r, Value.toInt() == Qt::Checked);
        return true;
    }
    if (c >= sqPosition && c <= sqNotes && Role == Qt::EditRole) {
        SetField(c, r, Value.toString());
        return true;
    }
    return false;
}

Qt::ItemFlags TSequence::flags(const QModelIndex& Index) const {
    if (!Index.isValid())
        return Qt::NoItemFlags;
    const int r = Index.row();
    const int c = Index.column();
    // Titles and numbers are fixed: shown, never selected or edited.
    if (r == 0 || c == sqNumber)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Locked rows can still be selected, but they cannot be edited or ticked.
    if (Locked(r))
        return flags;
    if (c == sqRun)
        return flags | Qt::ItemIsUserCheckable;
    if (c >= sqPosition && c <= sqNotes)
        return flags | Qt::ItemIsEditable;
    return flags;
}
