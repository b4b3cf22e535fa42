#pragma once
// Spreadsheet workbooks as both programs export them: sheets of text and number cells, saved as Excel 97-2003
// (.xls) or Excel 2007 and later (.xlsx). A workbook is built in memory and written once, at Save; reading a file
// back gives the same model, so a file's other sheets can be kept when one sheet is rewritten.
//
// Rows and columns count from 0: row 0 is the sheet's row 1, column 0 its column A.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class EWorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TWorkbookFormat { wfXls, wfXlsx };

// One cell as read back.
struct TWorkbookCell {
    int Row = 0;
    int Col = 0;
    bool IsText = false;
    double Number = 0;
    QString Text;
};

class TWorkbook {
public:
    virtual ~TWorkbook();
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    virtual TWorkbookFormat Format() const = 0;
    // The largest sheet the format holds: 65,536 rows and 256 columns for .xls.
    virtual int MaxRows() const = 0;
    virtual int MaxCols() const = 0;
    // The longest cell text either format takes.
    static constexpr int MaxTextLength = 32767;

    int SheetCount() const { return static_cast<int>(FSheets.size()); }
    // Appends a sheet after the last and returns its index. An empty name gives "SheetN".
    int AddSheet(const QString& Name = QString());
    // Inserts an empty sheet before the sheet at Index (SheetCount() appends).
    void InsertSheet(int Index, const QString& Name = QString());
    void DeleteSheet(int Index);
    // Names are made valid for both formats: at most 31 characters, none of : \ / ? * [ ], not beginning or ending
    // with an apostrophe, unique without regard to case. SheetName gives the name as stored.
    void SetSheetName(int Sheet, const QString& Name);
    // The name as either format takes it, before it is made unique.
    static QString CleanSheetName(const QString& Name);
    QString SheetName(int Sheet) const;
    // The sheet with that name (case ignored), or -1.
    int FindSheet(const QString& Name) const;
    int ActiveSheet() const { return FActiveSheet; }
    void SetActiveSheet(int Sheet);
    void ClearSheet(int Sheet);

    // Setting a cell again replaces it. A cell outside the format's sheet, or a text longer than MaxTextLength,
    // raises EWorkbookError.
    void SetText(int Sheet, int Row, int Col, const QString& Text);
    void SetNumber(int Sheet, int Row, int Col, double Value);

    // The cells of a sheet by row, then column, each once.
    std::vector<TWorkbookCell> Cells(int Sheet) const;
    // One cell, when set.
    std::optional<TWorkbookCell> Cell(int Sheet, int Row, int Col) const;

    // Writes the file beside FileName under a temporary name and then puts it in place in one step, so a failure
    // leaves an existing file as it was. Raises EWorkbookError.
    void Save(const QString& FileName);

protected:
    TWorkbook();

    // A cell as stored: a number, or an index into the workbook's string table.
    struct TCellRec {
        uint32_t Row;
        uint16_t Col;
        bool IsText;
        union {
            double Number;
            uint32_t StringIndex;
        };
    };
    struct TSheet {
        QString Name;
        std::vector<TCellRec> Cells;
        bool Sorted = true;
    };

    // Sorts each sheet's cells by row and column, keeping the last of a cell set twice.
    void Normalise() const;
    const std::vector<TSheet>& Sheets() const { return FSheets; }
    const QStringList& Strings() const { return FStrings; }
    // Writes the whole workbook to Path; raises EWorkbookError with the reason.
    virtual void WriteFile(const QString& Path) = 0;

private:
    void CheckSheet(int Sheet) const;
    void Put(int Sheet, TCellRec Cell);
    QString ValidName(const QString& Name, int Except) const;
    QString DefaultName() const;

    // Sorting on demand does not change the workbook's content, so readers may do it.
    mutable std::vector<TSheet> FSheets;
    int FActiveSheet = 0;
    QStringList FStrings;
    QHash<QString, uint32_t> FStringIndex;
};

// A new workbook of the format, with one empty sheet "Sheet1".
std::unique_ptr<TWorkbook> NewWorkbook(TWorkbookFormat Format);
// The format a file name asks for by its extension (".xls" or ".xlsx", case ignored).
std::optional<TWorkbookFormat> WorkbookFormatOf(const QString& FileName);
// Reads a workbook file back into a workbook of its format; raises EWorkbookError.
std::unique_ptr<TWorkbook> LoadWorkbook(const QString& FileName);
