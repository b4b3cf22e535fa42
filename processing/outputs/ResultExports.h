#pragma once
// Results handed to other programs: a results table as CSV text and as a workbook sheet, and the results
// workbook that keeps an existing file's other sheets. Every file is written whole under a temporary name
// and put in place at once, so a failure leaves a file that was there before as it was.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ResultTables.h"
#include "TRunList.h"
#include "TWorkbook.h"

class TProject;
class TWorkbook;

class EExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString Message() const { return QString::fromUtf8(what()); }
};

// One record of CSV text: fields joined by commas; a field holding a comma, a quote or a line break is quoted,
// its quotes doubled.
QString CsvLine(const QStringList& Fields);

// The table as its tab's grid of GridRows rows shows it: the heading row and every row below it (empty ones too),
// without the swatch column, each cell as the grid shows it.
std::vector<QStringList> CsvRows(const TResultTable& Table, int GridRows);
// Writes records as UTF-8 CSV (with the byte-order mark spreadsheet programs look for, lines ended by CR LF).
// Throws EExportError.
void WriteCsvFile(const QString& FileName, const std::vector<QStringList>& Rows);

// Writes the table into the sheet as its tab's grid shows it, heading row and swatch column included: a number as
// the number its text shows, a text as text.
void WriteTableSheet(TWorkbook& Book, int Sheet, const TResultTable& Table);

// The sheets of one results workbook export: an existing workbook's sheets are kept; a sheet named like an
// entry is cleared and written again, unless an earlier entry of the same export took that name, in which case
// the entry gets a sheet of its own under a unique name.
class TResultsWorkbook {
public:
    // Opens the workbook to add to: the file when it exists, else a new one of the kind its extension names.
    // Throws EExportError (an unknown extension, a file that is no workbook).
    explicit TResultsWorkbook(const QString& FileName);
    ~TResultsWorkbook();
    // The sheet to write the entry of that name into, emptied.
    int SheetFor(const QString& EntryName);
    TWorkbook& Book() { return *FBook; }
    // Throws EExportError.
    void Save();

private:
    QString FFileName;
    std::unique_ptr<TWorkbook> FBook;
    bool FFresh = false; // the new workbook's own first sheet is still unused
    QStringList FWritten;
};

// The exports of a tab's results, from the project's numbers. Throw EExportError.
// The results grid of one entry as CSV.
void ExportResultsCsv(TProject& Project, TResultsTab Tab, int Entry, const QString& FileName);
// Every entry of the tab in one results workbook, a sheet each named after the entry. Starting(row, count) before
// the entry at that row of the list is written; Cancelled after it, true to stop there (the sheets written so far
// are kept and saved).
void ExportResultsWorkbook(TProject& Project, TResultsTab Tab, const QString& FileName,
                           const std::function<void(int Row, int Count)>& Starting = {},
                           const std::function<bool()>& Cancelled = {});

// The raw signal of the run at RunPath in a workbook of its own. Throws std::exception.
void ExportRawData(const QString& RunPath, const QString& FileName, TWorkbookFormat Format);
// The raw signal of every run of a list in one workbook, a sheet each named after the run (its overflow sheets
// after it); each run is read once. A run whose copy is missing gets no sheet: the names of those are returned.
// Starting and Cancelled as above. Throws std::exception.
QStringList ExportRawDataBatch(const TProject& Project, TRunKind Kind, const QString& FileName, TWorkbookFormat Format,
                               const std::function<void(int Row, int Count)>& Starting = {},
                               const std::function<bool()>& Cancelled = {});
