#pragma once
// The gradient table of a binary SSI pump: 20 timed rows of flow, solvent percentages and gradient type, the
// checks of its cells, its table file and the commands that download it to the pump.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class TGradientTable {
public:
    static constexpr int ColCount = 6;
    static constexpr int RowCount = 20; // data rows 1..20 under the header row 0
    enum TColumn { gcNumber, gcFlow, gcA, gcB, gcTime, gcType };

    // Row numbers filled in, row 1 set to 0.1 mL/min, 50/50, 1 min, Step; the other rows empty.
    TGradientTable();

    static QString Header(int Col);
    QString Cell(int Col, int Row) const;
    void SetCell(int Col, int Row, const QString& Value);
    // Empties columns 1 to 5 of every data row.
    void ClearData();

    // Columns 1 to 5 all empty after trimming.
    bool RowIsBlank(int Row) const;
    // Row 1, then each following row while it is not blank: the first empty cell gives its message
    // ("Flow (ml/min) in record number 1 is blank.").
    std::optional<QString> TableHasBlank() const;
    // The values of the rows down to the first blank one, as typed values are checked: flow 0.01..9.99 mL/min,
    // A 0..100 (B is 100 - A), time a whole number of minutes from 1, type Step or Linear. The first bad cell
    // gives its message.
    std::optional<QString> CheckRows() const;
    // Row count down to the first blank row.
    int FilledRows() const;

    // What the B cell becomes when it is selected; none (with the message) when A is empty or not a number.
    static std::optional<QString> BFromA(const QString& A);
    // A letter typed into the type column: s or S gives "Step", l or L "Linear"; anything else nothing.
    static std::optional<QString> TypeFromLetter(QChar Letter);

    // The table file: a dated title, an empty line, the column line, one comma-text line per filled row and
    // "End/" when fewer than 20 rows are filled.
    QString FileText(const QDateTime& Now) const;
    // Reads a table file. A row that does not check gives a message and leaves the table unchanged; a file that
    // ends before its "End/" ends the table there.
    std::optional<QString> LoadFileText(const QString& Text);

    // The download commands of the filled rows, flow always with ".": "T,0.1,50,1,0" (1 for Linear).
    QStringList DownloadCommands() const;

    // The largest table file read; a real one is a few hundred bytes.
    static constexpr qint64 MaxFileSize = 64 * 1024;

private:
    std::array<std::array<QString, ColCount>, RowCount + 1> FCells;
};
