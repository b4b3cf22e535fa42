#pragma once
// Excel 97-2003 workbooks (BIFF8 records in the "Workbook" stream of an OLE2 compound file).

#include "TWorkbook.h"

class TXlsWorkbook : public TWorkbook {
public:
    TWorkbookFormat Format() const override { return wfXls; }
    // The row field is 16 bits: one header and 65,535 data rows fill a sheet.
    int MaxRows() const override { return 65536; }
    int MaxCols() const override { return 256; }

    // The Workbook stream's bytes, as WriteFile puts them into the compound file.
    QByteArray WorkbookStream();

protected:
    void WriteFile(const QString& Path) override;
};

// Reads an .xls file (through freexl) into a workbook.
std::unique_ptr<TWorkbook> ReadXlsWorkbook(const QString& FileName);
