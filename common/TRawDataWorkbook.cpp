#include "TRawDataWorkbook.h"

#include "TRunFileReader.h"

int WriteRawDataSheets(TRunFileReader& Reader, TWorkbook& Book, int Sheet, const QString& SheetName) {
    const std::vector<TRunSignalRow> rows = Reader.ReadSignal();
    if (rows.empty())
        return Sheet;
    const QStringList columns = Reader.SignalColumns();
    if (!SheetName.isEmpty())
        Book.SetSheetName(Sheet, SheetName);

    int row = 0; // rows of data on the current sheet
    for (const TRunSignalRow& signal : rows) {
        if (row == RawDataRowsPerSheet) {
            Book.InsertSheet(Book.SheetCount());
            Sheet = Book.SheetCount() - 1;
            Book.SetActiveSheet(Sheet);
            if (!SheetName.isEmpty())
                Book.SetSheetName(Sheet, SheetName + QStringLiteral("(%1)").arg(Sheet + 1));
            row = 0;
        }
        if (row == 0) {
            // The field names go to columns by position, the table's j-th (from 0) to column 2 - j, so the
            // table order SIGNAL_1, SIGNAL_TIME puts the time first. A field past the second has no column.
            for (int j = 0; j < columns.size() && j < 2; ++j)
                Book.SetText(Sheet, 0, 1 - j, columns[j]);
        }
        ++row;
        Book.SetNumber(Sheet, row, 0, signal.Minutes);
        Book.SetNumber(Sheet, row, 1, signal.Value);
    }
    return Sheet;
}

void ExportRunToWorkbook(const QString& RunPath, const QString& WorkbookPath, const TRunDbLogin& Login) {
    const std::optional<TWorkbookFormat> format = WorkbookFormatOf(WorkbookPath);
    if (!format)
        throw EWorkbookError(QStringLiteral("\"%1\" is not a workbook file name").arg(WorkbookPath).toStdString());
    TRunFileReader reader(Login);
    reader.Open(RunPath);
    std::unique_ptr<TWorkbook> book = NewWorkbook(*format);
    WriteRawDataSheets(reader, *book, 0);
    reader.Close();
    book->Save(WorkbookPath);
}
