#pragma once
// Reads a run file for display, evaluation and export. Rows come back in stored order. Times of day are
// unwrapped past midnight (a day is added each time the time of day goes backwards) and elapsed minutes are
// counted from the first row of the table.

#include "RunFileFormat.h"
#include "TFbDatabase.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <vector>

// A run file that cannot be opened or read: the message names the file and the engine's reason.
class ERunFileError : public EFbError {
public:
    using EFbError::EFbError;
};

struct TRunSignalRow {
    double Value = 0;            // SIGNAL_1
    std::uint32_t TimeOfDay = 0; // SIGNAL_TIME in ticks since midnight (1/10,000 s)
    // SIGNAL_1 or SIGNAL_TIME is NULL (Quelbo+ never writes such a row): the value reads 0 and the time is the
    // row's before, so the row is still shown where it stands, but it holds no measurement.
    bool Incomplete = false;
    std::int64_t Ticks = 0; // TimeOfDay plus a day for every midnight passed since the first row
    double Minutes = 0;     // since the first row
};

struct TRunPressureRow {
    std::int64_t Psi = 0;        // PSI
    std::uint32_t TimeOfDay = 0; // PSI_TIME
    std::int64_t Ticks = 0;
    double Minutes = 0; // since the first PRESSURE row
};

// The first SAMPLE row, each column as the engine gives it as text (CHAR columns padded with blanks, NULL as
// an empty text).
struct TRunSampleRow {
    QStringList Columns;
    QStringList Texts;

    bool IsEmpty() const { return Columns.isEmpty(); }
    bool Has(const QString& Column) const;
    // Throws ERunFileError when the column is missing.
    QString Text(const QString& Column) const;
    // The column read as an integer; throws ERunFileError when missing or not an integer.
    std::int64_t Integer(const QString& Column) const;
};

class TRunFileReader {
public:
    explicit TRunFileReader(const TRunDbLogin& Login = DefaultRunDbLogin());
    ~TRunFileReader();
    TRunFileReader(const TRunFileReader&) = delete;
    TRunFileReader& operator=(const TRunFileReader&) = delete;

    // Closes any file open before. A missing, damaged or foreign file throws ERunFileError. The engine opens a
    // database for reading and writing even to read it: a file this user may read but not write (in a folder made
    // read-only) is read from a private copy, made for the time it is open.
    void Open(const QString& Path);
    void Close() noexcept;
    bool IsOpen() const { return FDatabase.IsOpen(); }
    const QString& Path() const { return FPath; }

    bool HasTable(const QString& Name);
    // False when the file has no SAMPLE table or the table has no row.
    bool ReadSample(TRunSampleRow& Row);
    std::vector<TRunSignalRow> ReadSignal();
    // The SIGNAL columns in table order.
    QStringList SignalColumns();
    // Empty when the file has no PRESSURE table.
    std::vector<TRunPressureRow> ReadPressure();

private:
    [[noreturn]] void Fail(const EFbError& Error) const;

    TRunDbLogin FLogin;
    TFbDatabase FDatabase;
    QString FPath;
    std::unique_ptr<QTemporaryDir> FCopyFolder; // holds the private copy while one is open
};

// The midnight rule of every reader, one time at a time: a time of day earlier than the one before is the next
// day, so a run past midnight keeps counting up. Gives TimeOfDay plus a day for every midnight passed.
class TDayUnwrap {
public:
    std::int64_t operator()(std::uint32_t TimeOfDay) {
        if (FAny && TimeOfDay < FPrevious)
            FDay += FbTicksPerDay;
        FAny = true;
        FPrevious = TimeOfDay;
        return TimeOfDay + FDay;
    }

private:
    bool FAny = false;
    std::uint32_t FPrevious = 0;
    std::int64_t FDay = 0;
};

// Fills Ticks and Minutes of rows whose TimeOfDay is set, in stored order.
template <typename TRow> void UnwrapRunTimes(std::vector<TRow>& Rows) {
    if (Rows.empty())
        return;
    const std::int64_t first = Rows.front().TimeOfDay;
    TDayUnwrap unwrap;
    for (TRow& row : Rows) {
        row.Ticks = unwrap(row.TimeOfDay);
        row.Minutes = TicksToMinutes(row.Ticks, first);
    }
}
