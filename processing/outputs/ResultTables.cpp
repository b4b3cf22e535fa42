/*
 * Builds the result tables from the project's records. The three builders walk the species, the
 * calibration rows or a sample's evaluated species and fill cells by column position, while
 * TResultCell keeps each number with its format until Shown or ShownValue turns it into text or a
 * rounded number. EntryResults updates the project before building and, on failure, asks for index
 * -1, which yields the headers and no numbers. ResultsEntries and ResultGridRows give the lists
 * and grid sizes the exports loop over.
 */
#include "ResultTables.h"

#include "Evaluation.h"
#include "NumberText.h"
#include "TProject.h"

TResultCell TResultCell::Of(const QString& Text) {
    TResultCell c;
    c.Kind = rcText;
    c.Text = Text;
    return c;
}

TResultCell TResultCell::Fixed(double Value, int Decimals) {
    TResultCell c;
    c.Kind = rcFixed;
    c.Value = Value;
    c.Decimals = Decimals;
    return c;
}

TResultCell TResultCell::General(double Value) {
    TResultCell c;
    c.Kind = rcGeneral;
    c.Value = Value;
    return c;
}

QString TResultCell::Shown() const {
    switch (Kind) {
    case rcText:
        return Text;
    case rcFixed:
        return FixedText(Value, Decimals);
    case rcGeneral:
        return FloatToText(Value);
    default:
        return QString();
    }
}

double TResultCell::ShownValue() const {
    // Only a fixed cell is rounded, to the decimals its text shows; a general cell keeps its full
    // value.
    return Kind == rcFixed ? RoundedTo(Value, Decimals) : Value;
}

namespace {

// The evaluation's columns as the standards and the samples grids both show them.
QStringList ResultHeaders() {
    return {QStringLiteral("Species"),     QStringLiteral("Start"),     QStringLiteral("Finish"),
            QStringLiteral("Retention"),   QStringLiteral("Baseline"),  QStringLiteral("Signal"),
            QStringLiteral("Peak Height"), QStringLiteral("Peak Area"), QStringLiteral("Concentration")};
}

TResultRow EmptyRow(int Columns, qint32 Color) {
    TResultRow row;
    row.Color = Color;
    // Every cell starts as rcEmpty, which Shown turns into an empty string, so a column no branch
    // fills shows and exports as empty.
    row.Cells.resize(static_cast<std::size_t>(Columns));
    return row;
}

} // namespace

QStringList StandardResultHeaders() {
    // Twelve columns: 0 the swatch, 1 the include box, 2 the name, 3 to 9 the evaluation's numbers
    // from Start to Peak Area, 10 the concentration, 11 the baseline type.
    return QStringList{QString(), QString()} + ResultHeaders() + QStringList{QStringLiteral("Baseline Type")};
}

QStringList CalibrationResultHeaders() {
    return {QString(),
            QStringLiteral("Conc"),
            QStringLiteral("Peak Height"),
            QStringLiteral("Peak Area"),
            QStringLiteral("Res %"),
            QStringLiteral("Res Conc")};
}

QStringList SampleResultHeaders() {
    // Ten columns: 0 the swatch, 1 the species, 2 to 8 the window and results, 9 the
    // concentration.
    return QStringList{QString()} + ResultHeaders();
}

TResultTable StandardResults(const TProject& Project, int Standard) {
    TResultTable t;
    t.Headers = StandardResultHeaders();
    // An out-of-range standard, -1 included, leaves rec null: every species row is still built,
    // with only its include box, name and baseline type.
    const bool shown = Standard >= 0 && Standard < Project._s;
    const TStandardRec* rec = shown ? &Project.StandardTable[Standard] : nullptr;
    // The species in progress adds one row past the finished ones, capped by the table's size: 3
    // finished and one in progress give 4 rows.
    const int rows = std::min<int>(Project._sp + (Project.SpeciesInProgress() ? 1 : 0),
                                   static_cast<int>(Project.SpeciesTable.size()));
    for (int k = 0; k < rows; ++k) {
        const TSpeciesRec& sp = Project.SpeciesTable[k];
        TResultRow row = EmptyRow(t.Columns(), sp.Color);
        row.Cells[1] = TResultCell::Of(sp.Included ? QStringLiteral("Y") : QStringLiteral("N"));
        row.Cells[2] = TResultCell::Of(sp.Name);
        // A standard's record may hold fewer species than the table; the rows past its end get no
        // numbers.
        const TStandardSpeciesRec* r = rec && k < static_cast<int>(rec->Species.size()) ? &rec->Species[k] : nullptr;
        if (r && sp.Evaluable() && rec->Evaluated) {
            const double numbers[] = {r->WindowStart, r->WindowFinish, r->Retention, r->Baseline,
                                      r->Signal,      r->PeakHeight,   r->PeakArea};
            // Columns 3 to 9 take numbers[0] to numbers[6], window start through peak area.
            for (int c = 3; c <= 9; ++c)
                row.Cells[c] = TResultCell::Fixed(numbers[c - 3]);
        } else if (r && !sp.Finished) {
            // A species in progress shows where its start was clicked.
            row.Cells[3] = TResultCell::Fixed(sp.Start.X);
        } else if (r && sp.WindowReversed()) {
            // Not evaluated, but the window is the user's: its ends stay in sight to be set again.
            row.Cells[3] = TResultCell::Fixed(sp.Start.X);
            row.Cells[4] = TResultCell::Fixed(sp.Finish.X);
        }
        // A value a damaged concentration file did not hold soundly is not known until the user types it.
        if (r && r->ConcKnown)
            row.Cells[10] = TResultCell::General(r->Conc);
        row.Cells[11] = TResultCell::Of(sp.BaselineType);
        t.Rows.push_back(row);
    }
    return t;
}

TResultTable CalibrationResults(const TProject& Project, int k) {
    TResultTable t;
    t.Headers = CalibrationResultHeaders();
    if (k < 0 || k >= static_cast<int>(Project.SpeciesTable.size()))
        return t;
    for (const TCalibrationRow& r : Project.CalibrationRows(k)) {
        TResultRow row = EmptyRow(t.Columns(), Project.SpeciesTable[k].Color);
        row.Cells[1] = TResultCell::General(r.Conc);
        row.Cells[2] = TResultCell::Fixed(r.PeakHeight);
        row.Cells[3] = TResultCell::Fixed(r.PeakArea);
        row.Cells[4] = TResultCell::Fixed(r.Residual.ResPercent);
        row.Cells[5] = TResultCell::Fixed(r.Residual.ResConc);
        t.Rows.push_back(row);
    }
    return t;
}

TResultTable SampleResults(const TProject& Project, int Sample) {
    TResultTable t;
    t.Headers = SampleResultHeaders();
    if (Sample < 0 || Sample >= Project._a)
        return t;
    const TSampleRec& rec = Project.SampleTable[Sample];
    // Only the species listed in the sample's Evaluated are shown, in that list's order; each
    // index must be valid in both the species table and the sample's species.
    for (const int k : rec.Evaluated) {
        const TSpeciesRec& sp = Project.SpeciesTable[k];
        const TSampleSpeciesRec& r = rec.Species[k];
        TResultRow row = EmptyRow(t.Columns(), sp.Color);
        row.Cells[1] = TResultCell::Of(sp.Name);
        // numbers[c - 2] fills columns 2 to last; with last at 8, the concentration in numbers[7]
        // is left out and column 9 stays empty.
        const double numbers[] = {sp.Start.X, sp.Finish.X,  r.Retention, r.Baseline,
                                  r.Signal,   r.PeakHeight, r.PeakArea,  r.Conc};
        // A sample of dilution 0 has its peaks, but no concentration; nor has a species whose line is flat for
        // want of standards of more than one concentration.
        const int last = rec.GivesConcentration() && GivesSampleConcentrations(Project, k) ? 9 : 8;
        for (int c = 2; c <= last; ++c)
            row.Cells[c] = TResultCell::Fixed(numbers[c - 2]);
        t.Rows.push_back(row);
    }
    return t;
}

TResultTable EntryResults(TProject& Project, TResultsTab Tab, int Entry) {
    switch (Tab) {
    case rtStandards:
        // A failed update shows standard -1: the species rows without numbers.
        if (!Project.UpdateStandard(Entry))
            return StandardResults(Project, -1);
        return StandardResults(Project, Entry);
    case rtCalibration:
        if (!Project.UpdateCalibration())
            return CalibrationResults(Project, -1);
        return CalibrationResults(Project, Entry);
    case rtSamples:
        // The update is not tried without two standards and a species; those cases show the
        // headers only, as a failed update does.
        if (Project._s < 2 || Project._sp <= 0 || !Project.UpdateSample(Entry))
            return SampleResults(Project, -1);
        return SampleResults(Project, Entry);
    }
    // Reached only for a value outside the three tabs.
    return {};
}

std::vector<TResultsEntry> ResultsEntries(const TProject& Project, TResultsTab Tab) {
    std::vector<TResultsEntry> entries;
    // Calibration entries carry the species index as Entry, so EntryResults gets k; the run lists
    // carry the list position instead.
    if (Tab == rtCalibration) {
        if (Project._s < 2)
            return entries;
        for (int k = 0; k < Project._sp && k < static_cast<int>(Project.SpeciesTable.size()); ++k)
            if (Project.SpeciesTable[k].Included && HasCalibrationLine(Project, k))
                entries.push_back({k, Project.SpeciesTable[k].Name});
        return entries;
    }
    const QStringList names = Project.Runs(Tab == rtStandards ? rkStandards : rkSamples).Names();
    for (int i = 0; i < names.size(); ++i)
        entries.push_back({i, names[i]});
    return entries;
}

int ResultGridRows(const TProject& Project, TResultsTab Tab) {
    // One row per species or standard the settings allow, plus the title row: a maximum of 20
    // gives 21.
    return (Tab == rtCalibration ? Project.MaxStandards : Project.MaxSpecies) + 1;
}
