/*
 * Keeps the pump's gradient table as a grid of texts, with headers in row 0 and data in rows 1 to
 * 20, and turns it into its file text and into pump commands, and back from a file. The table ends
 * at the first fully blank row after row 1; FilledRows finds that end, and CheckRows, FileText and
 * DownloadCommands all stop there. LoadFileText fills a scratch table, checks it, and only then
 * replaces this one, so a rejected file leaves the current table as it was.
 */
#include "TGradientTable.h"

#include "TAppSettings.h"
#include "TUserLocale.h"

#include <QLocale>
#include <cmath>

namespace {

const char* const Headers[TGradientTable::ColCount] = {"#",     "Flow (ml/min)", "A (%)",
                                                       "B (%)", "Time (min)",    "Gradient Type *"};
const QString TitleSuffix = QStringLiteral(" Binary Gradient Method");
const QString ColumnLine = QStringLiteral("Step Flow  A%  B%  Time  Type");
const QString EndLine = QStringLiteral("End/");
const QString Step = QStringLiteral("Step");
const QString Linear = QStringLiteral("Linear");
// Lines before the first row: the title, an empty line, the column line.
constexpr int RowLineOffset = 3;

// CheckRows widens both bounds by 1e-9, so a 0.01 or 9.99 that reads back with a tiny rounding
// error still passes.
constexpr double MinFlow = 0.01;
constexpr double MaxFlow = 9.99;

// A flow as typed in the user's locale; a file written under another locale may hold a ".".
std::optional<double> ReadFlow(const QString& Text) {
    bool ok = false;
    // The user's locale is tried first, so "0,5" reads under a comma locale; if that fails, the C
    // locale reads a file written with ".".
    double value = UserLocale().toDouble(Text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(Text.trimmed(), &ok);
    // A non-finite value is refused here, so the range checks never have to compare a NaN.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> ReadInt(const QString& Text) {
    bool ok = false;
    // toInt takes no locale and no decimals: "50" reads, but "50.0" fails and makes the cell
    // invalid.
    const int value = Text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString RowMessage(int Col, int Row, const char* What) {
    return QStringLiteral("%1 in record number %2 %3")
        .arg(TGradientTable::Header(Col))
        .arg(Row)
        .arg(QLatin1String(What));
}

} // namespace

TGradientTable::TGradientTable() {
    for (int c = 0; c < ColCount; ++c)
        FCells[0][c] = Header(c);
    // Column 0 holds each row's number; ClearData and LoadFileText write only from gcFlow on, so
    // these numbers stay.
    for (int r = 1; r <= RowCount; ++r)
        FCells[r][gcNumber] = QString::number(r);
    // The default flow is written in the user's locale, which is the one ReadFlow tries first.
    FCells[1][gcFlow] = UserLocale().toString(0.1);
    FCells[1][gcA] = QStringLiteral("50");
    FCells[1][gcB] = QStringLiteral("50");
    FCells[1][gcTime] = QStringLiteral("1");
    FCells[1][gcType] = Step;
}

QString TGradientTable::Header(int Col) {
    return Col >= 0 && Col < ColCount ? QString::fromLatin1(Headers[Col]) : QString();
}

QString TGradientTable::Cell(int Col, int Row) const {
    if (Col < 0 || Col >= ColCount || Row < 0 || Row > RowCount)
        return QString();
    return FCells[Row][Col];
}

void TGradientTable::SetCell(int Col, int Row, const QString& Value) {
    // Row 0 can be read through Cell, but it is refused here, so the headers cannot be
    // overwritten.
    if (Col < 0 || Col >= ColCount || Row < 1 || Row > RowCount)
        return;
    FCells[Row][Col] = Value;
}

void TGradientTable::ClearData() {
    for (int r = 1; r <= RowCount; ++r)
        for (int c = gcFlow; c <= gcType; ++c)
            FCells[r][c].clear();
}

bool TGradientTable::RowIsBlank(int Row) const {
    for (int c = gcFlow; c <= gcType; ++c)
        if (!Cell(c, Row).trimmed().isEmpty())
            return false;
    return true;
}

std::optional<QString> TGradientTable::TableHasBlank() const {
    for (int r = 1; r <= RowCount; ++r) {
        // Row 1 is always checked even when blank, so an empty table reports "Flow (ml/min) in
        // record number 1 is blank."; from row 2 on, a fully blank row ends the scan.
        if (r > 1 && RowIsBlank(r))
            break;
        for (int c = gcFlow; c <= gcType; ++c)
            if (Cell(c, r).trimmed().isEmpty())
                return Header(c) + QStringLiteral(" in record number ") + Cell(gcNumber, r) +
                       QStringLiteral(" is blank.");
    }
    return std::nullopt;
}

int TGradientTable::FilledRows() const {
    int r = 0;
    // Rows 1 and 2 filled, row 3 blank and row 4 filled gives 2, and row 4 is then ignored
    // everywhere.
    while (r < RowCount && !RowIsBlank(r + 1))
        ++r;
    return r;
}

std::optional<QString> TGradientTable::CheckRows() const {
    // Every row up to FilledRows is now known to have all five cells filled, so each failure below
    // comes from a value, not from an empty cell.
    if (auto blank = TableHasBlank())
        return blank;
    for (int r = 1; r <= FilledRows(); ++r) {
        const std::optional<double> flow = ReadFlow(Cell(gcFlow, r));
        // Flows are sent in hundredths: anything finer would be cut off at the pump.
        if (!flow || *flow < MinFlow - 1e-9 || *flow > MaxFlow + 1e-9 ||
            std::fabs(*flow * 100 - std::nearbyint(*flow * 100)) > 1e-6)
            return RowMessage(gcFlow, r, "must be a number from 0.01 to 9.99.");
        const std::optional<int> a = ReadInt(Cell(gcA, r));
        if (!a || *a < 0 || *a > 100)
            return RowMessage(gcA, r, "must be a whole number from 0 to 100.");
        const std::optional<int> b = ReadInt(Cell(gcB, r));
        // B must equal 100 - A exactly: with A at 30, only a B of 70 passes.
        if (!b || *b != 100 - *a)
            return RowMessage(gcB, r, "must be 100 - A.");
        const std::optional<int> time = ReadInt(Cell(gcTime, r));
        if (!time || *time < 1)
            return RowMessage(gcTime, r, "must be a whole number of at least 1.");
        const QString type = Cell(gcType, r).trimmed();
        // The comparison is case-sensitive after trimming, so "step" fails; TypeFromLetter always
        // writes the capitalized word.
        if (type != Step && type != Linear)
            return RowMessage(gcType, r, "must be Step or Linear.");
    }
    return std::nullopt;
}

std::optional<QString> TGradientTable::BFromA(const QString& A) {
    const std::optional<int> a = ReadInt(A);
    if (!a)
        return std::nullopt;
    // A is not range-checked here: an A of 150 gives a B of "-50", which CheckRows rejects later.
    return QString::number(100 - *a);
}

std::optional<QString> TGradientTable::TypeFromLetter(QChar Letter) {
    switch (Letter.unicode()) {
    case 's':
    case 'S':
        return Step;
    case 'l':
    case 'L':
        return Linear;
    default:
        return std::nullopt;
    }
}

QString TGradientTable::FileText(const QDateTime& Now) const {
    QStringList lines;
    // The title carries the save time, so each save gives different text; LoadFileText skips the
    // first three lines and never reads the title.
    lines << UserLocale().toString(Now, QLocale::ShortFormat) + TitleSuffix << QString() << ColumnLine;
    const int filled = FilledRows();
    for (int r = 1; r <= filled; ++r) {
        QStringList cells;
        for (int c = 0; c < ColCount; ++c)
            cells << Cell(c, r);
        lines << ListToCommaText(cells);
    }
    // A table with all 20 rows filled has no "End/", and LoadFileText then stops at its 20th row
    // or at the end of the text.
    if (filled < RowCount)
        lines << EndLine;
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

std::optional<QString> TGradientTable::LoadFileText(const QString& Text) {
    // Splitting on "\n" and then removing a trailing "\r" reads both CRLF files, as FileText
    // writes them, and LF-only files.
    QStringList lines = Text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    TGradientTable table;
    // The constructor's default row 1 is cleared, so a file without rows loads as blank, and
    // CheckRows then rejects it.
    table.ClearData();
    for (int r = 1; r <= RowCount; ++r) {
        // Row r is at line index 2 + r: row 1 is the file's fourth line, which the message below
        // reports as index + 1.
        const int index = RowLineOffset + r - 1;
        if (index >= lines.size() || lines[index] == EndLine)
            break;
        const QStringList cells = CommaTextToList(lines[index]);
        if (cells.size() != ColCount)
            return QStringLiteral("Line %1 of the file is not a row of the table.").arg(index + 1);
        // The row number is the row's place, whatever the file says.
        for (int c = gcFlow; c < ColCount; ++c)
            table.SetCell(c, r, cells[c]);
        if (table.RowIsBlank(r))
            break;
    }
    if (auto error = table.CheckRows())
        return QStringLiteral("The file is not a valid gradient table: ") + *error;
    // Rows after the first blank one are not part of the table.
    for (int r = table.FilledRows() + 1; r <= RowCount; ++r)
        for (int c = gcFlow; c < ColCount; ++c)
            table.SetCell(c, r, QString());
    *this = table;
    return std::nullopt;
}

QStringList TGradientTable::DownloadCommands() const {
    QStringList commands;
    const int filled = FilledRows();
    // The flow goes out in the C locale with three significant digits: 0.1 gives "0.1" and 9.99
    // gives "9.99". A flow that cannot be read is sent as typed.
    for (int r = 1; r <= filled && !Cell(gcFlow, r).trimmed().isEmpty(); ++r) {
        const std::optional<double> flow = ReadFlow(Cell(gcFlow, r));
        const QString flowText = flow ? QLocale::c().toString(*flow, 'g', 3) : Cell(gcFlow, r);
        commands << QStringLiteral("T,%1,%2,%3,%4")
                        .arg(flowText, Cell(gcA, r).trimmed(), Cell(gcTime, r).trimmed(),
                             Cell(gcType, r) == Linear ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return commands;
}
