/*
 * Turns result tables into files. CsvLine, CsvRows and WriteCsvFile make one entry's grid into CSV
 * text, while WriteTableSheet and TResultsWorkbook put each entry of a tab into its own sheet of a
 * workbook that is loaded when the file exists. The results exports fetch fresh numbers through
 * EntryResults, report progress through Starting, stop when Cancelled says so and save once at the
 * end. The raw data exports read each run file with TRunFileReader into sheets of a new workbook.
 */
#include "ResultExports.h"

#include "ProblemTexts.h"
#include "ResultTables.h"
#include "TFileWrite.h"
#include "TProject.h"
#include "TRawDataWorkbook.h"
#include "TRunFileReader.h"
#include "TWorkbook.h"

#include <QFile>
#include <QFileInfo>

QString CsvLine(const QStringList& Fields) {
    QStringList out;
    out.reserve(Fields.size());
    for (const QString& f : Fields) {
        // Example: a"b,c becomes "a""b,c"; a field with none of the four characters, an empty one
        // included, is written unchanged.
        if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n')) ||
            f.contains(QLatin1Char('\r'))) {
            QString q = f;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            out << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            out << f;
        }
    }
    return out.join(QLatin1Char(','));
}

std::vector<QStringList> CsvRows(const TResultTable& Table, int GridRows) {
    std::vector<QStringList> rows;
    // mid(1) drops the swatch column's header, as the cell loop starting at 1 drops its cells.
    rows.push_back(Table.Headers.mid(1));
    for (const TResultRow& r : Table.Rows) {
        QStringList row;
        for (std::size_t c = 1; c < r.Cells.size(); ++c)
            row << r.Cells[c].Shown();
        rows.push_back(row);
    }
    // The grid's rows below the entries are empty, and written so.
    while (static_cast<int>(rows.size()) < GridRows)
        rows.push_back(QStringList(QList<QString>(std::max(Table.Columns() - 1, 0))));
    return rows;
}

void WriteCsvFile(const QString& FileName, const std::vector<QStringList>& Rows) {
    QString text;
    for (const QStringList& row : Rows)
        text += CsvLine(row) + QLatin1String("\r\n");
    // The mark goes before the UTF-8 bytes, and every record, the last one too, ends with CR LF; a
    // non-empty reason from the whole-file write means failure.
    if (const QString reason = WriteFileWhole(FileName, QByteArray("\xEF\xBB\xBF") + text.toUtf8()); !reason.isEmpty())
        throw EExportError(QStringLiteral("Cannot write \"%1\": %2").arg(FileName, reason).toStdString());
}

void WriteTableSheet(TWorkbook& Book, int Sheet, const TResultTable& Table) {
    // Columns past the book's limit and rows past its limit less the heading row are dropped, and
    // texts are clipped to the length a workbook cell allows.
    const int cols = std::min(Table.Columns(), Book.MaxCols());
    for (int c = 0; c < cols; ++c)
        if (!Table.Headers[c].isEmpty())
            Book.SetText(Sheet, 0, c, Table.Headers[c].left(TWorkbook::MaxTextLength));
    const int rows = std::min(static_cast<int>(Table.Rows.size()), Book.MaxRows() - 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const TResultCell& cell = Table.Rows[r].Cells[c];
            if (cell.IsNumber())
                Book.SetNumber(Sheet, r + 1, c, cell.ShownValue());
            else if (!cell.Text.isEmpty())
                Book.SetText(Sheet, r + 1, c, cell.Text.left(TWorkbook::MaxTextLength));
        }
}

TResultsWorkbook::TResultsWorkbook(const QString& FileName) : FFileName(FileName) {
    const std::optional<TWorkbookFormat> format = WorkbookFormatOf(FileName);
    if (!format)
        throw EExportError(
            QStringLiteral("\"%1\" is not an Excel workbook name (.xls or .xlsx)").arg(FileName).toStdString());
    // Its other sheets are read to be kept: a pipe or a device at that name would hold the program, so only a
    // regular file is read.
    const QFileInfo existing(FileName);
    if (existing.exists() && !existing.isFile())
        throw EExportError(NotARegularFileText(FileName).toStdString());
    try {
        if (existing.exists()) {
            FBook = LoadWorkbook(FileName);
        } else {
            FBook = NewWorkbook(*format);
            FFresh = true;
        }
    } catch (const EWorkbookError& e) {
        throw EExportError(
            QStringLiteral("Cannot add to \"%1\": %2").arg(FileName, QString::fromUtf8(e.what())).toStdString());
    }
}

TResultsWorkbook::~TResultsWorkbook() = default;

int TResultsWorkbook::SheetFor(const QString& EntryName) {
    const QString clean = TWorkbook::CleanSheetName(EntryName);
    int sheet = -1;
    if (FFresh) {
        sheet = 0;
        FFresh = false;
        FBook->SetSheetName(0, EntryName);
    } else if (!FWritten.contains(clean, Qt::CaseInsensitive) && (sheet = FBook->FindSheet(clean)) >= 0) {
        FBook->ClearSheet(sheet);
    } else {
        // Two entries whose names clean to one name each get a sheet: the later one a numbered name.
        sheet = FBook->AddSheet(clean.isEmpty() ? QStringLiteral("_") : clean);
    }
    // The name the book actually gave is recorded, so a numbered name from AddSheet also counts as
    // written for later entries.
    FWritten << FBook->SheetName(sheet);
    return sheet;
}

void TResultsWorkbook::Save() {
    try {
        FBook->Save(FFileName);
    } catch (const EWorkbookError& e) {
        throw EExportError(e.what());
    }
}

void ExportResultsCsv(TProject& Project, TResultsTab Tab, int Entry, const QString& FileName) {
    WriteCsvFile(FileName, CsvRows(EntryResults(Project, Tab, Entry), ResultGridRows(Project, Tab)));
}

void ExportResultsWorkbook(TProject& Project, TResultsTab Tab, const QString& FileName,
                           const std::function<void(int Row, int Count)>& Starting,
                           const std::function<bool()>& Cancelled) {
    TResultsWorkbook book(FileName);
    const std::vector<TResultsEntry> entries = ResultsEntries(Project, Tab);
    const int count = static_cast<int>(entries.size());
    for (int row = 0; row < count; ++row) {
        if (Starting)
            Starting(row, count);
        // EntryResults brings each entry's numbers up to date as it goes; the entry's sheet is
        // written before Cancelled is asked.
        WriteTableSheet(book.Book(), book.SheetFor(entries[row].Name), EntryResults(Project, Tab, entries[row].Entry));
        if (Cancelled && Cancelled())
            break;
    }
    book.Save();
}

namespace {

// Writes the raw signal of the run at Path into the book from Sheet on (further sheets named after Name).
void WriteRawDataOf(const QString& Path, TWorkbook& Book, int Sheet, const QString& Name) {
    TRunFileReader reader;
    reader.Open(Path);
    WriteRawDataSheets(reader, Book, Sheet, Name);
    reader.Close();
}

} // namespace

void ExportRawData(const QString& RunPath, const QString& FileName, TWorkbookFormat Format) {
    std::unique_ptr<TWorkbook> book = NewWorkbook(Format);
    WriteRawDataOf(RunPath, *book, 0, QString());
    book->Save(FileName);
}

QStringList ExportRawDataBatch(const TProject& Project, TRunKind Kind, const QString& FileName, TWorkbookFormat Format,
                               const std::function<void(int Row, int Count)>& Starting,
                               const std::function<bool()>& Cancelled) {
    std::unique_ptr<TWorkbook> book = NewWorkbook(Format);
    // first stays set until a run is written, so a missing first run leaves sheet 0 to the next
    // run that exists.
    bool first = true;
    QStringList missing;
    const int count = Project.Runs(Kind).Count();
    for (int j = 0; j < count; ++j) {
        if (Starting)
            Starting(j, count);
        const QString path = Project.RunPath(Kind, j);
        const QString name = Project.Runs(Kind).Name(j);
        // An empty path or a file that is not there counts as missing and takes no sheet; progress
        // is still reported for it and Cancelled still asked.
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            missing << name;
        } else {
            int sheet = 0;
            if (!first) {
                // Appended after every sheet so far, including any overflow sheets the previous
                // run added.
                book->InsertSheet(book->SheetCount());
                sheet = book->SheetCount() - 1;
                book->SetActiveSheet(sheet);
            }
            first = false;
            book->SetSheetName(sheet, name);
            WriteRawDataOf(path, *book, sheet, name);
        }
        if (Cancelled && Cancelled())
            break;
    }
    book->Save(FileName);
    return missing;
}
