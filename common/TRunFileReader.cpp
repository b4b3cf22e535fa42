/*
 * Reads a run file, which is a Firebird database, through TFbDatabase, and returns its SAMPLE,
 * SIGNAL and PRESSURE tables as plain rows. Open must come first. A file this user can read but
 * not write is copied into a temporary folder, and the copy is opened instead. Each read runs in a
 * transaction of its own and commits it. Engine errors become ERunFileError naming the run file.
 * The SIGNAL and PRESSURE reads share ReadTimedRows and then pass their rows through
 * UnwrapRunTimes.
 */
#include "TRunFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <unistd.h>

bool TRunSampleRow::Has(const QString& Column) const {
    return Columns.contains(Column, Qt::CaseInsensitive);
}

// The first column whose name matches, ignoring case, gives the text at the same position.
// Texts.value yields an empty string when Texts is shorter than Columns.
QString TRunSampleRow::Text(const QString& Column) const {
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns[i].compare(Column, Qt::CaseInsensitive) == 0)
            return Texts.value(i);
    throw ERunFileError(QStringLiteral("The run's sample details have no column %1").arg(Column));
}

std::int64_t TRunSampleRow::Integer(const QString& Column) const {
    // Surrounding blanks are allowed: " 42 " gives 42, while "4.2" or an empty text throws.
    const QString text = Text(Column).trimmed();
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok)
        throw ERunFileError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

namespace {

// Reads the value (column 0) and time of day (column 1) of every row, then commits. A row without a time (never
// written by Quelbo+) keeps the time of the row before it, so that it neither moves the start nor counts as a
// midnight.
template <typename TRow, typename TSetValue>
void ReadTimedRows(TFbDatabase& Database, TFbTransaction& Transaction, const QString& Sql, std::vector<TRow>& Rows,
                   TSetValue SetValue) {
    TFbStatement statement(Database, Transaction, Sql);
    auto cursor = statement.Open(Transaction);
    while (cursor->Next()) {
        TRow row;
        SetValue(row, *cursor);
        // A first row without a time gets 0.
        row.TimeOfDay = cursor->IsNull(1) ? (Rows.empty() ? 0 : Rows.back().TimeOfDay) : cursor->AsTime(1);
        Rows.push_back(row);
    }
    cursor->Close();
    // This ends the caller's transaction, so its destructor has nothing to roll back.
    Transaction.Commit();
}

} // namespace

TRunFileReader::TRunFileReader(const TRunDbLogin& Login) : FLogin(Login) {}

TRunFileReader::~TRunFileReader() {
    Close();
}

// Always throws. The message names FPath, the path given to Open, never the temporary copy.
void TRunFileReader::Fail(const EFbError& Error) const {
    throw ERunFileError(QStringLiteral("Cannot read the run file %1: %2").arg(FPath, Error.Message()));
}

void TRunFileReader::Open(const QString& Path) {
    // Reopening releases the previous attachment and copy first.
    Close();
    // The engine would report a missing file as an I/O error in its own words; say it plainly.
    if (!QFileInfo(Path).isFile())
        throw ERunFileError(QStringLiteral("The run file %1 does not exist").arg(Path));
    FPath = Path;
    const QByteArray name = QFile::encodeName(Path);
    // True only for a file that is readable and not writable. An unreadable file goes to the
    // engine and fails there.
    const bool readOnly = access(name.constData(), W_OK) != 0 && access(name.constData(), R_OK) == 0;
    try {
        if (readOnly) {
            auto folder = std::make_unique<QTemporaryDir>();
            const QString copy = folder->filePath(QStringLiteral("run.fdbs"));
            // The copy takes the original's permissions; the engine must be let write to it.
            if (!folder->isValid() || !QFile::copy(Path, copy) ||
                !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
                throw EFbError(QStringLiteral("It cannot be written, and no copy of it could be made to read."));
            FDatabase.Open(copy, FLogin.User, FLogin.Password);
            // The folder is kept only after the open succeeds. On a failure the unique_ptr deletes
            // the folder and the copy while the exception unwinds.
            FCopyFolder = std::move(folder);
        } else {
            FDatabase.Open(Path, FLogin.User, FLogin.Password);
        }
    } catch (const EFbError& e) {
        throw ERunFileError(QStringLiteral("Cannot open the run file %1: %2").arg(Path, e.Message()));
    }
}

void TRunFileReader::Close() noexcept {
    FDatabase.Close();
    // The attachment is closed before the folder holding a copy is deleted.
    FCopyFolder.reset();
}

bool TRunFileReader::HasTable(const QString& Name) {
    try {
        return FDatabase.TableExists(Name);
    } catch (const EFbError& e) {
        Fail(e);
    }
}

// Returns false when the table is missing or has no row. The open transaction then rolls back in
// its destructor.
bool TRunFileReader::ReadSample(TRunSampleRow& Row) {
    Row = TRunSampleRow();
    try {
        if (!FDatabase.TableExists(QStringLiteral("SAMPLE")))
            return false;
        TFbTransaction transaction(FDatabase);
        TFbStatement statement(FDatabase, transaction, QStringLiteral("SELECT * FROM SAMPLE"));
        // Opened with AllAsText, so every column, whatever its type, arrives as the engine's text.
        auto cursor = statement.Open(transaction, true);
        if (!cursor->Next())
            return false;
        Row.Columns = cursor->ColumnNames();
        for (int i = 0; i < cursor->ColumnCount(); ++i)
            Row.Texts << cursor->AsText(i);
        cursor->Close();
        transaction.Commit();
        return true;
    } catch (const EFbError& e) {
        // This clears columns that were partly filled before the failure.
        Row = TRunSampleRow();
        Fail(e);
    }
}

std::vector<TRunSignalRow> TRunFileReader::ReadSignal() {
    std::vector<TRunSignalRow> rows;
    try {
        TFbTransaction transaction(FDatabase);
        // Counting first costs less than growing the list row by row: a long run holds hundreds of thousands,
        // and every regrowth copies them all. The count is only a hint; rows added meanwhile are still read.
        {
            // The block ends the count statement and cursor before the rows are read in the same
            // transaction.
            TFbStatement count(FDatabase, transaction, QStringLiteral("SELECT COUNT(*) FROM SIGNAL"));
            auto c = count.Open(transaction);
            if (c->Next())
                rows.reserve(static_cast<size_t>(std::clamp<std::int64_t>(c->AsInteger(0), 0, 10'000'000)));
        }
        ReadTimedRows(FDatabase, transaction, QStringLiteral("SELECT SIGNAL_1, SIGNAL_TIME FROM SIGNAL"), rows,
                      [](TRunSignalRow& Row, const TFbCursor& Cursor) {
                          Row.Value = Cursor.AsDouble(0);
                          // A row is marked incomplete when its value or its time is null.
                          Row.Incomplete = Cursor.IsNull(0) || Cursor.IsNull(1);
                      });
    } catch (const EFbError& e) {
        Fail(e);
    }
    UnwrapRunTimes(rows);
    return rows;
}

QStringList TRunFileReader::SignalColumns() {
    try {
        TFbTransaction transaction(FDatabase);
        TFbStatement statement(FDatabase, transaction, QStringLiteral("SELECT * FROM SIGNAL"));
        // The cursor is never fetched: the names come from the result's metadata.
        auto cursor = statement.Open(transaction);
        const QStringList names = cursor->ColumnNames();
        cursor->Close();
        transaction.Commit();
        return names;
    } catch (const EFbError& e) {
        Fail(e);
    }
}

std::vector<TRunPressureRow> TRunFileReader::ReadPressure() {
    std::vector<TRunPressureRow> rows;
    try {
        if (!FDatabase.TableExists(QStringLiteral("PRESSURE")))
            return rows;
        TFbTransaction transaction(FDatabase);
        ReadTimedRows(FDatabase, transaction, QStringLiteral("SELECT PSI, PSI_TIME FROM PRESSURE"), rows,
                      [](TRunPressureRow& Row, const TFbCursor& Cursor) { Row.Psi = Cursor.AsInteger(0); });
    } catch (const EFbError& e) {
        Fail(e);
    }
    UnwrapRunTimes(rows);
    return rows;
}
