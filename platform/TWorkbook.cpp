/*
 * Keeps the format-independent part of a workbook: the sheet list and its names, cells as compact
 * records appended to each sheet, and a string table in which equal texts share one entry. Setters
 * only append, and they clear a sheet's Sorted flag when a cell arrives out of row-column order.
 * Cells, Cell and Save call Normalise first, which sorts and keeps the last write of each
 * position, so Cell can binary-search. Save has the subclass's WriteFile fill a temporary file
 * beside the target, sets its permissions, then lets PutFileInPlace put it in the target's place.
 */
#include "TWorkbook.h"

#include "TFileWrite.h"
#include "TXlsWorkbook.h"
#include "TXlsxWorkbook.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

constexpr int MaxSheetName = 31;

} // namespace

TWorkbook::TWorkbook() {
    // The workbook starts with one sheet and DeleteSheet refuses to remove the last one, so
    // FActiveSheet 0 always names a sheet.
    FSheets.push_back({QStringLiteral("Sheet1"), {}, true});
}

TWorkbook::~TWorkbook() = default;

void TWorkbook::CheckSheet(int Sheet) const {
    if (Sheet < 0 || Sheet >= SheetCount())
        throw EWorkbookError(QStringLiteral("Sheet index %1 out of range").arg(Sheet).toStdString());
}

QString TWorkbook::DefaultName() const {
    // Starts at SheetCount()+1: with two sheets it tries "Sheet3", then "Sheet4", until no sheet
    // has the name (case ignored).
    for (int n = SheetCount() + 1;; ++n) {
        const QString name = QStringLiteral("Sheet%1").arg(n);
        if (FindSheet(name) < 0)
            return name;
    }
}

QString TWorkbook::CleanSheetName(const QString& Name) {
    QString name = Name;
    // Each forbidden character becomes one "_", so the length is unchanged until the truncation
    // below.
    for (QChar& c : name)
        if (QStringLiteral(":\\/?*[]").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    if (name.startsWith(QLatin1Char('\'')))
        name[0] = QLatin1Char('_');
    // The trailing apostrophe is looked at after cutting, because cutting can expose one: a
    // 40-character name whose 31st character is "'" ends with it only once cut.
    name.truncate(MaxSheetName);
    if (name.endsWith(QLatin1Char('\'')))
        name[name.size() - 1] = QLatin1Char('_');
    return name;
}

QString TWorkbook::ValidName(const QString& Name, int Except) const {
    const QString name = CleanSheetName(Name);
    if (name.isEmpty())
        return DefaultName();
    // Except excuses the sheet being renamed, so it may keep its own name; -1 excuses none.
    const auto taken = [&](const QString& n) {
        const int at = FindSheet(n);
        return at >= 0 && at != Except;
    };
    if (!taken(name))
        return name;
    // Suffixes run from "_2" upward, and the name is shortened so the candidate still fits 31
    // characters: a taken 31-character name gives its first 29 characters plus "_2".
    for (int k = 2;; ++k) {
        const QString suffix = QStringLiteral("_%1").arg(k);
        const QString candidate = name.left(MaxSheetName - suffix.size()) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

int TWorkbook::AddSheet(const QString& Name) {
    InsertSheet(SheetCount(), Name);
    return SheetCount() - 1;
}

void TWorkbook::InsertSheet(int Index, const QString& Name) {
    if (Index < 0 || Index > SheetCount())
        throw EWorkbookError(QStringLiteral("Sheet index %1 out of range").arg(Index).toStdString());
    const QString name = Name.isEmpty() ? DefaultName() : ValidName(Name, -1);
    FSheets.insert(FSheets.begin() + Index, TSheet{name, {}, true});
    // Keeps the same sheet active: with sheet 1 active, inserting at 0 or 1 makes the active index
    // 2.
    if (Index <= FActiveSheet && SheetCount() > 1)
        ++FActiveSheet;
}

void TWorkbook::DeleteSheet(int Index) {
    CheckSheet(Index);
    if (SheetCount() == 1)
        throw EWorkbookError("A workbook keeps at least one sheet");
    FSheets.erase(FSheets.begin() + Index);
    // Deleting a sheet before the active one shifts it back; deleting the active last sheet moves
    // to the new last (three sheets, active 2, delete 2 gives 1). Deleting an active middle sheet
    // keeps the index, which then names the next sheet.
    if (FActiveSheet > Index || FActiveSheet >= SheetCount())
        --FActiveSheet;
}

void TWorkbook::SetSheetName(int Sheet, const QString& Name) {
    CheckSheet(Sheet);
    // An empty name leaves the old one; otherwise renaming "Data" to "DATA" gets no suffix, since
    // this sheet is excused.
    FSheets[Sheet].Name = Name.isEmpty() ? FSheets[Sheet].Name : ValidName(Name, Sheet);
}

QString TWorkbook::SheetName(int Sheet) const {
    CheckSheet(Sheet);
    return FSheets[Sheet].Name;
}

int TWorkbook::FindSheet(const QString& Name) const {
    for (int i = 0; i < SheetCount(); ++i)
        if (FSheets[i].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TWorkbook::SetActiveSheet(int Sheet) {
    CheckSheet(Sheet);
    FActiveSheet = Sheet;
}

void TWorkbook::ClearSheet(int Sheet) {
    CheckSheet(Sheet);
    FSheets[Sheet].Cells.clear();
    FSheets[Sheet].Sorted = true;
}

void TWorkbook::Put(int Sheet, TCellRec Cell) {
    // No range checks here: SetText and SetNumber have already checked the sheet and the position.
    TSheet& sheet = FSheets[Sheet];
    if (!sheet.Cells.empty()) {
        const TCellRec& last = sheet.Cells.back();
        // A repeated position also counts as out of order, so Normalise gets to drop the earlier
        // write; cells set row by row, left to right, never need sorting.
        if (Cell.Row < last.Row || (Cell.Row == last.Row && Cell.Col <= last.Col))
            sheet.Sorted = false;
    }
    sheet.Cells.push_back(Cell);
}

void TWorkbook::SetText(int Sheet, int Row, int Col, const QString& Text) {
    CheckSheet(Sheet);
    if (Row < 0 || Row >= MaxRows() || Col < 0 || Col >= MaxCols())
        throw EWorkbookError(QStringLiteral("Cell (%1, %2) lies outside the sheet").arg(Row).arg(Col).toStdString());
    if (Text.size() > MaxTextLength)
        throw EWorkbookError(
            QStringLiteral("A cell text is longer than %1 characters").arg(MaxTextLength).toStdString());
    // The table only grows: a replaced or cleared cell leaves its text in FStrings.
    uint32_t index = 0;
    const auto found = FStringIndex.constFind(Text);
    if (found != FStringIndex.cend()) {
        index = found.value();
    } else {
        index = static_cast<uint32_t>(FStrings.size());
        FStrings.append(Text);
        FStringIndex.insert(Text, index);
    }
    TCellRec cell{static_cast<uint32_t>(Row), static_cast<uint16_t>(Col), true, {}};
    cell.StringIndex = index;
    Put(Sheet, cell);
}

void TWorkbook::SetNumber(int Sheet, int Row, int Col, double Value) {
    CheckSheet(Sheet);
    if (Row < 0 || Row >= MaxRows() || Col < 0 || Col >= MaxCols())
        throw EWorkbookError(QStringLiteral("Cell (%1, %2) lies outside the sheet").arg(Row).arg(Col).toStdString());
    TCellRec cell{static_cast<uint32_t>(Row), static_cast<uint16_t>(Col), false, {}};
    cell.Number = Value;
    Put(Sheet, cell);
}

void TWorkbook::Normalise() const {
    for (TSheet& sheet : FSheets) {
        // A sorted sheet is skipped, so repeated reads cost one sort at most.
        if (sheet.Sorted)
            continue;
        std::stable_sort(sheet.Cells.begin(), sheet.Cells.end(), [](const TCellRec& a, const TCellRec& b) {
            return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
        });
        // Of equal positions the stable sort keeps the order set: the last one wins.
        std::vector<TCellRec> unique;
        unique.reserve(sheet.Cells.size());
        // Cells set (0,1)=5, (0,0)="a", (0,1)=7 sort to (0,0), (0,1)=5, (0,1)=7; this loop
        // overwrites 5 with 7 and leaves two cells.
        for (const TCellRec& c : sheet.Cells) {
            if (!unique.empty() && unique.back().Row == c.Row && unique.back().Col == c.Col)
                unique.back() = c;
            else
                unique.push_back(c);
        }
        sheet.Cells.swap(unique);
        sheet.Sorted = true;
    }
}

std::vector<TWorkbookCell> TWorkbook::Cells(int Sheet) const {
    CheckSheet(Sheet);
    Normalise();
    std::vector<TWorkbookCell> cells;
    cells.reserve(FSheets[Sheet].Cells.size());
    for (const TCellRec& c : FSheets[Sheet].Cells) {
        TWorkbookCell cell;
        cell.Row = static_cast<int>(c.Row);
        cell.Col = c.Col;
        cell.IsText = c.IsText;
        if (c.IsText)
            cell.Text = FStrings.at(c.StringIndex);
        else
            cell.Number = c.Number;
        cells.push_back(cell);
    }
    return cells;
}

std::optional<TWorkbookCell> TWorkbook::Cell(int Sheet, int Row, int Col) const {
    CheckSheet(Sheet);
    Normalise();
    const std::vector<TCellRec>& cells = FSheets[Sheet].Cells;
    // Compares by row, then column, the order Normalise sorts by; the first record not before
    // (Row, Col) either is that cell or shows it was never set.
    const auto at = std::lower_bound(
        cells.begin(), cells.end(), std::make_pair(Row, Col), [](const TCellRec& c, const std::pair<int, int>& key) {
            return static_cast<int>(c.Row) != key.first ? static_cast<int>(c.Row) < key.first : c.Col < key.second;
        });
    if (at == cells.end() || static_cast<int>(at->Row) != Row || at->Col != Col)
        return std::nullopt;
    TWorkbookCell cell;
    cell.Row = Row;
    cell.Col = Col;
    cell.IsText = at->IsText;
    if (at->IsText)
        cell.Text = FStrings.at(at->StringIndex);
    else
        cell.Number = at->Number;
    return cell;
}

void TWorkbook::Save(const QString& FileName) {
    Normalise();
    const QFileInfo target(FileName);
    // The temporary file lies in the target's folder under a leading dot; QTemporaryFile replaces
    // XXXXXX to make the name unique.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw EWorkbookError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, temp.errorString()).toStdString());
    const QString tempPath = temp.fileName();
    // Closed so the subclass can write it by path; the object still deletes the file when it goes
    // out of scope, so a failed write leaves nothing behind.
    temp.close();
    try {
        WriteFile(tempPath);
    } catch (const EWorkbookError& e) {
        throw EWorkbookError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, QString::fromUtf8(e.what())).toStdString());
    }

    // The new file takes the old one's permissions, or the usual ones of a new file.
    QFile::Permissions permissions;
    if (target.exists()) {
        permissions = QFile::permissions(FileName);
    } else {
        permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup |
                      QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
#ifdef Q_OS_UNIX
        // The umask can only be read by setting it, so the old mask is put straight back; each
        // group or other bit it masks takes away the matching permission, so 022 leaves read-write
        // for the owner and read-only for group and others.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (mask & S_IWGRP)
            permissions &= ~QFile::WriteGroup;
        if (mask & S_IWOTH)
            permissions &= ~QFile::WriteOther;
        if (mask & S_IRGRP)
            permissions &= ~QFile::ReadGroup;
        if (mask & S_IROTH)
            permissions &= ~QFile::ReadOther;
#endif
    }
    QFile::setPermissions(tempPath, permissions);
    if (const QString reason = PutFileInPlace(tempPath, FileName); !reason.isEmpty())
        throw EWorkbookError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, reason).toStdString());
    // Turned off only once the file has taken the target's place; any exception before this leaves
    // auto-removal on and the temporary file is deleted.
    temp.setAutoRemove(false);
}

std::unique_ptr<TWorkbook> NewWorkbook(TWorkbookFormat Format) {
    if (Format == wfXls)
        return std::make_unique<TXlsWorkbook>();
    // Every format but wfXls gives an .xlsx workbook.
    return std::make_unique<TXlsxWorkbook>();
}

std::optional<TWorkbookFormat> WorkbookFormatOf(const QString& FileName) {
    // The suffix is the text after the last dot, so "run.1.XLS" is .xls, while a name with no dot
    // has no format.
    const QString suffix = QFileInfo(FileName).suffix();
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return wfXls;
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return wfXlsx;
    return std::nullopt;
}

std::unique_ptr<TWorkbook> LoadWorkbook(const QString& FileName) {
    const std::optional<TWorkbookFormat> format = WorkbookFormatOf(FileName);
    if (!format)
        throw EWorkbookError(QStringLiteral("\"%1\" is not a workbook file name").arg(FileName).toStdString());
    if (*format == wfXls)
        return ReadXlsWorkbook(FileName);
    return ReadXlsxWorkbook(FileName);
}
