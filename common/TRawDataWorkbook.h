#pragma once
// The raw-data workbook of a run: its SIGNAL rows as minutes since the run's first row and signal values, a
// header row of the SIGNAL field names on every sheet, and at most 65,535 data rows a sheet, the rows going on
// in a new sheet after the last. Both programs export runs this way.

#include "RunFileFormat.h"
#include "TWorkbook.h"

#include <QString>

class TRunFileReader;

// Data rows a sheet holds below its header row.
constexpr int RawDataRowsPerSheet = 65535;

// Writes the SIGNAL rows of the reader's open run file into Book, beginning on the existing, empty sheet Sheet;
// sheets for rows past a full one are inserted after the last sheet of the workbook and made active. With a
// SheetName the first sheet takes that name and each further one the name followed by "(n)", n being the new
// sheet's number in the workbook; without, sheets keep the names they get. A run without rows leaves Sheet
// empty. Returns the index of the last sheet written. Reading errors throw ERunFileError, cell errors
// EWorkbookError.
int WriteRawDataSheets(TRunFileReader& Reader, TWorkbook& Book, int Sheet, const QString& SheetName = QString());

// The whole export of one run file: a new workbook of the kind WorkbookPath's extension names (".xls" or
// ".xlsx"), the run's rows from its first sheet on, saved over any workbook of that name. Nothing is written
// when the run cannot be read, and a failed save leaves an existing workbook as it was.
void ExportRunToWorkbook(const QString& RunPath, const QString& WorkbookPath, const TRunDbLogin& Login = TRunDbLogin());
