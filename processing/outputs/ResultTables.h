#pragma once
// The results of a project as tables: what the tabs show in their grids, the reports print and the exports
// write. A table has the columns of its tab's grid (column 0 the species' colour swatch, which holds no text);
// each cell is a number with its format, or a text. A number is turned into text here, once, in the user's
// locale; a workbook takes it as the number the text shows.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

class TProject;

struct TResultCell {
    enum TKind { rcEmpty, rcText, rcFixed, rcGeneral };
    TKind Kind = rcEmpty;
    QString Text;     // rcText
    double Value = 0; // rcFixed, rcGeneral
    int Decimals = 3; // rcFixed

    static TResultCell Of(const QString& Text);
    // Fixed point with Decimals decimals, no group separators.
    static TResultCell Fixed(double Value, int Decimals = 3);
    // The shortest general form with up to 15 significant digits.
    static TResultCell General(double Value);

    bool IsNumber() const { return Kind == rcFixed || Kind == rcGeneral; }
    // The text the user reads.
    QString Shown() const;
    // The number the text shows (a fixed cell's value at its decimals).
    double ShownValue() const;
};

struct TResultRow {
    qint32 Color = 0;               // the species' colour, for the swatch in column 0
    std::vector<TResultCell> Cells; // one per column, column 0 empty
};

struct TResultTable {
    QStringList Headers; // one per column
    std::vector<TResultRow> Rows;
    int Columns() const { return static_cast<int>(Headers.size()); }
};

// The species grid of the standards tab for standard i (none shown: -1): per species (the finished ones and the
// one in progress), the include box ("Y" or "N"), name, the window's first and last point on its curve, the
// results, the concentration and the baseline choice. A standard not evaluated on a curve with points has no
// results; a species whose window ends before it starts has none either, its window's ends shown as they stand; a
// standard whose concentration file is damaged shows no concentrations.
TResultTable StandardResults(const TProject& Project, int Standard);
// The residual grid of the calibration tab for species k: per usable standard, its concentration, peak height and
// area and the residuals; no rows for a species without a line.
TResultTable CalibrationResults(const TProject& Project, int k);
// The results grid of the analysis tab for sample p: per species evaluated on it, its name, window, results and
// concentration (none for a sample of dilution 0).
TResultTable SampleResults(const TProject& Project, int Sample);

// The numbers of one entry of a tab, brought up to date first: standard i, species k or sample p. The analysis
// tab shows a sample's numbers only with two standards and a species; an entry whose run cannot be read has no
// rows (the error shown).
enum TResultsTab { rtStandards, rtCalibration, rtSamples };
TResultTable EntryResults(TProject& Project, TResultsTab Tab, int Entry);

// The entries of a tab's list, each with the name the list shows: the standards or the samples in list order;
// with two standards, the finished, included species that have a line (their windows run forward, two usable
// standards give them points), in species order.
struct TResultsEntry {
    int Entry = -1;
    QString Name;
};
std::vector<TResultsEntry> ResultsEntries(const TProject& Project, TResultsTab Tab);
// The rows of a tab's results grid, its title row included: one per species the settings allow, or per standard
// on the calibration tab.
int ResultGridRows(const TProject& Project, TResultsTab Tab);

// The column titles of the three grids.
QStringList StandardResultHeaders();
QStringList CalibrationResultHeaders();
QStringList SampleResultHeaders();
