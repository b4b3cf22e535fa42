// The analysis tab: sample runs added to the project, shown and quantified with the calibration lines; each
// evaluated species' window is laid over the chromatogram as a shaded area. The results are kept in
// SampleTable[p].Species[k] and shown in a_Grid.

#include "TMain.h"

#include "GridCells.h"
#include "TGuarded.h"

#include "ProjectEvaluation.h"
#include "SpeciesColour.h"
#include "TDialogs.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

namespace {

// RemoveAreaSeries trims the chart back to this many graphs, so graphs below this index are never
// removed here, and every shaded area added by EvaluateSample sits at or above it.
constexpr int FirstAreaSeries = 2;

// Rows and columns are inclusive, and rows stop at the grid's row count. Empty cells give a null
// item, which is simply deleted. For example, (a_Grid, 1, _sp, 1, 9) clears columns 1 to 9 of the
// species rows and leaves column 0 and the header row 0 in place.
void ClearCells(QTableWidget* Grid, int FromRow, int ToRow, int FromColumn, int ToColumn) {
    for (int r = FromRow; r <= ToRow && r < Grid->rowCount(); ++r)
        for (int c = FromColumn; c <= ToColumn; ++c)
            delete Grid->takeItem(r, c);
}

} // namespace

// Every handler runs inside Guarded. currentCellChanged delivers (row, column, previous row,
// previous column), and the handler takes them as (Column, Row).
void TMain::WireSamples() {
    connect(a_TBtnAdd, &QToolButton::clicked, this, [this] { Guarded([this] { a_TBtnAddClick(); }); });
    connect(a_BtnRemoveSelected, &QPushButton::clicked, this,
            [this] { Guarded([this] { a_BtnRemoveSelectedClick(); }); });
    connect(a_SampleList, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Column, int, int) { Guarded([&] { a_SampleListSelectCell(Column, Row); }); });
}

// Removing the last graph each time leaves the lower indices, and so the series below
// FirstAreaSeries, untouched.
void TMain::RemoveAreaSeries() {
    while (a_Graph->graphCount() > FirstAreaSeries)
        a_Graph->removeGraph(a_Graph->graphCount() - 1);
}

// FSamples.CanAdd can veto the add before any dialog opens. The project is marked modified even
// when the dialog returns no files.
void TMain::a_TBtnAddClick() {
    if (!FSamples.CanAdd())
        return;
    // The filter is given as description|pattern pairs. The dialog opens in the Data folder below
    // DataFolder and accepts several existing files.
    SetupOpenDialog(QStringLiteral("fdbs"), QStringLiteral("Chromatogram File (*.fdbs)|*.fdbs"),
                    DataFolder + QStringLiteral("Data"), QStringLiteral("Open Chromatogram"),
                    ofAllowMultiSelect | ofFileMustExist);
    const QStringList files = ExecuteOpenDialog();
    if (!files.isEmpty()) {
        AddRuns(FSamples, files);
        a_TBtnPrint->setEnabled(true);
    }
    SetModified(true);
}

// The success flag of LoadSampleRun is dropped here.
void TMain::LoadSample(const QString& Name, int Index) {
    LoadSampleRun(Name, Index);
}

// Index -1 reads a new run into slot _a; any other Index is the row of an existing sample. Asking
// for the row already shown returns true without reading. A failed read returns before any grid
// cell, area or table entry is touched.
bool TMain::LoadSampleRun(const QString& Name, int Index) {
    if (Index != -1 && Index == _acurrent)
        return true;
    TRunDetails details;
    if (!ReadRunIntoChart(SamplesFolder() + Name, a_Graph, a_RawReading, a_Reading, a_MethodProperty, a_Curve,
                          &details))
        return false;
    // Column 0 keeps its swatches; EvaluateSample overwrites it for each evaluated species.
    ClearCells(a_Grid, 1, _sp, 1, 9);
    RemoveAreaSeries();
    // The run's dilution is kept for EvaluateSample, which quantifies with it.
    a_Dilution = details.Dilution;

    // For a new run with _a = 3 and a table of size 3, the table grows to 4 and entry 3 takes the
    // filename. An existing row keeps its stored filename.
    const int entry = Index == -1 ? _a : Index;
    if (entry >= static_cast<int>(SampleTable.size()))
        SampleTable.resize(entry + 1);
    TSampleRec& sample = SampleTable[entry];
    if (Index == -1)
        sample.Filename = Name;
    // Species results are indexed by species number, so the list is grown to MaxSpecies and never
    // shrunk.
    if (sample.Species.size() < static_cast<std::size_t>(MaxSpecies))
        sample.Species.resize(MaxSpecies);
    // _acurrent must be set before EvaluateSample reads it.
    _acurrent = entry;

    if (a_View->AllAutomatic())
        a_View->ShowExtremesOfTickedBoxes();
    a_View->Rescale();
    EvaluateSample(_acurrent);
    EnableSampleControls(true);
    CloseRunDatabase();
    // Only existing rows redraw the run list here, with that row current.
    if (Index != -1)
        ShowRunList(a_SampleList, FSamples, _acurrent);
    a_Graph->replot(QCustomPlot::rpQueuedReplot);
    return true;
}

// Areas are removed first, so an out-of-range p leaves the chart with no shaded areas. Grid rows
// are filled from 1, one per species in the order EvaluateSampleRun returns. They are not numbered
// by species, unlike the standards grid.
void TMain::EvaluateSample(int p) {
    RemoveAreaSeries();
    if (p < 0 || p >= static_cast<int>(SampleTable.size()))
        return;
    const std::vector<int> evaluated = EvaluateSampleRun(*this, p, a_Curve.X, a_Curve.Y, a_Dilution);
    // The blocker silences grid signals while the cells are written, until the method returns.
    const QSignalBlocker block(a_Grid);
    int q = 1;
    for (const int k : evaluated) {
        const TSpeciesRec& sp = SpeciesTable[k];
        const TSampleSpeciesRec& r = SampleTable[p].Species[k];
        const QColor colour = ColorOf(sp.Color);
        // The window is placed on this sample's curve from its minutes, not from stored indices,
        // since the sample curve has its own points.
        const int s = LastIndexAtOrBelow(a_Curve.X, sp.Start.X);
        const int f = LastIndexAtOrBelow(a_Curve.X, sp.Finish.X);
        QCPGraph* area = a_Graph->addGraph();
        // The Tag property records which species number the area belongs to.
        area->setProperty("Tag", k);
        area->removeFromLegend();
        area->setSelectable(QCP::stNone);
        area->setPen(QPen(colour));
        QColor fill = colour;
        fill.setAlphaF(0.5);
        area->setBrush(QBrush(fill));
        for (int j = s; j <= f; ++j)
            area->addData(a_Curve.X[j], a_Curve.Y[j]);

        // Past the last grid row the area is still drawn, but no row is written.
        if (q >= a_Grid->rowCount())
            continue;
        auto* swatch = new QTableWidgetItem();
        // In ObjectMode, (0,0) to (1,0) spans the cell's width, running from white on the left to
        // the species colour on the right.
        QLinearGradient gradient(0, 0, 1, 0);
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, colour);
        swatch->setBackground(QBrush(gradient));
        a_Grid->setItem(q, 0, swatch);
        SetCellText(a_Grid, q, 1, sp.Name);
        SetCellText(a_Grid, q, 2, FixedText(sp.Start.X));
        SetCellText(a_Grid, q, 3, FixedText(sp.Finish.X));
        SetCellText(a_Grid, q, 4, FixedText(r.Retention));
        SetCellText(a_Grid, q, 5, FixedText(r.Baseline));
        SetCellText(a_Grid, q, 6, FixedText(r.Signal));
        SetCellText(a_Grid, q, 7, FixedText(r.PeakHeight));
        SetCellText(a_Grid, q, 8, FixedText(r.PeakArea));
        SetCellText(a_Grid, q, 9, FixedText(r.Conc));
        ++q;
    }
    a_Graph->replot(QCustomPlot::rpQueuedReplot);
}

// Column is not used. Rows at or beyond _a, or rows with an empty first cell, are ignored. The
// ticked boxes' extremes are shown again even when the row was already loaded.
void TMain::a_SampleListSelectCell(int Column, int Row) {
    (void)Column;
    if (Row < 0 || Row >= _a)
        return;
    const QTableWidgetItem* cell = a_SampleList->item(Row, 0);
    if (!cell || cell->text().isEmpty())
        return;
    if (!LoadSampleRun(SampleTable[Row].Filename, Row))
        return;
    a_View->ShowExtremesOfTickedBoxes();
}

void TMain::TabSamplesShow() {
    if (_acurrent >= 0)
        ShowRunList(a_SampleList, FSamples, _acurrent);
    // Every standard follows the species as they stand before any sample is quantified with them.
    if (CalibrationStale)
        EvaluateAllStandards();
    // Every row below the header is cleared each time the tab is shown. EvaluateSample then
    // refills it for the current sample.
    ClearCells(a_Grid, 1, a_Grid->rowCount() - 1, 0, a_Grid->columnCount() - 1);
    // With fewer than two standards, or no finished species, nothing is quantified, and the chart
    // is left without areas.
    if (_s < 2 || _sp <= 0) {
        RemoveAreaSeries();
        a_Graph->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    // Each finished species gets its calibration line before any sample is evaluated against it.
    for (int k = 0; k < static_cast<int>(SpeciesTable.size()); ++k)
        if (SpeciesTable[k].Finished)
            ComputeCalibration(k);
    if (_a <= 0) {
        a_TBtnPrint->setEnabled(false);
        return;
    }
    // The list's current row and the shown sample agree; the curve evaluated is the shown sample's.
    EvaluateSample(_acurrent);
    a_TBtnPrint->setEnabled(true);
}

void TMain::a_BtnRemoveSelectedClick() {
    if (_a <= 0) {
        ErrorBox(QStringLiteral("There are no samples to remove."));
        return;
    }
    // With one sample left, the areas go before it is removed.
    if (_a == 1)
        RemoveAreaSeries();
    // currentRow can be -1; FSamples.Remove decides what happens then.
    RemoveSample(a_SampleList->currentRow());
}

// FSamples.Remove reports the row to show afterwards in newRow. The chart, curve and species rows
// are emptied before the list is redrawn.
bool TMain::RemoveSample(int Row) {
    int newRow = -1;
    if (!FSamples.Remove(Row, newRow))
        return false;
    a_Reading->data()->clear();
    a_RawReading->data()->clear();
    a_Curve = TRunCurve();
    ClearCells(a_Grid, 1, _sp, 0, a_Grid->columnCount() - 1);
    RemoveAreaSeries();
    ShowRunList(a_SampleList, FSamples, newRow);
    if (_a == 0) {
        EnableSampleControls(false);
        // Column 1 of method-property rows 0 to 16 holds the values read from the run; they are
        // cleared with it.
        ClearCells(a_MethodProperty, 0, 16, 1, 1);
        SetGraphTitle(a_Graph, QString());
        a_View->ShowExtremesOfTickedBoxes();
        a_View->Rescale();
    } else {
        // The sample now at the current row is shown at once, so that the list and the chart agree.
        a_SampleListSelectCell(0, newRow);
    }
    SetModified(true);
    a_Graph->replot(QCustomPlot::rpQueuedReplot);
    return true;
}

// The chart and grid are emptied before FSamples.Clear, and the list is then redrawn with no
// current row. Unlike RemoveSample, this neither disables the sample controls nor marks the
// project modified.
void TMain::ClearSamples() {
    RemoveAreaSeries();
    a_Reading->data()->clear();
    a_RawReading->data()->clear();
    a_Curve = TRunCurve();
    ClearCells(a_Grid, 1, _sp, 0, a_Grid->columnCount() - 1);
    FSamples.Clear();
    ShowRunList(a_SampleList, FSamples, -1);
    ClearCells(a_MethodProperty, 0, 16, 1, 1);
    a_View->ShowExtremesOfTickedBoxes();
    a_View->Rescale();
}

// The run list, remove button, overlay button and both axis Apply buttons are always switched
// together.
void TMain::EnableSampleControls(bool Value) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{a_SampleList, a_BtnRemoveSelected, a_BtnOverlay, a_Axis.XApply, a_Axis.YApply})
        w->setEnabled(Value);
}
