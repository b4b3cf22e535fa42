#pragma once
// Excel 2007 and later workbooks (.xlsx), written with libxlsxwriter and read back by our own small reader over the
// zip package.

#include "TWorkbook.h"

class TXlsxWorkbook : public TWorkbook {
public:
    TWorkbookFormat Format() const override { return wfXlsx; }
    int MaxRows() const override { return 1048576; }
    int MaxCols() const override { return 16384; }

protected:
    void WriteFile(const QString& Path) override;
};

// Reads an .xlsx file into a workbook: sheet names, the active sheet, and each cell's text or number (shared,
// inline and formula-result strings, numbers and Booleans). Raises EWorkbookError.
std::unique_ptr<TWorkbook> ReadXlsxWorkbook(const QString& FileName);
// True when every part of the zip package unpacks with its checksum right.
bool XlsxPackageIsWhole(const QString& FileName);
