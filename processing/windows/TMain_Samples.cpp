// The analysis tab: sample runs added to the project, shown and quantified with the calibration lines; each
// evaluated species' window is laid over the chromatogram as a shaded area. The results are the project's
// (SampleTable[p].Species[k]); a_Grid shows them.

#include "TMain.h"

#include "ProjectCharts.h"
#include "ResultGrids.h"
#include "ResultTables.h"
#include "TDialogs.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

void TMain::WireSamples() {
    connect(SamplesView->TBtnAdd, &QToolButton::clicked, this, [this] { RunCommand([this] { a_TBtnAddClick(); }); });
    connect(SamplesView->BtnRemoveSelected, &QPushButton::clicked, this,
            [this] { RunCommand([this] { a_BtnRemoveSelectedClick(); }); });
    connect(SamplesView->SampleList, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Column, int, int) { RunCommand([&] { a_SampleListSelectCell(Column, Row); }); });
}

void TMain::a_TBtnAddClick() {
    if (!FProject.CanAdd(rkSamples))
        return;
    const QStringList files = ChooseRunFiles();
    if (!files.isEmpty()) {
        AddRuns(rkSamples, files);
        SamplesView->TBtnPrint->setEnabled(true);
    }
    FProject.SetModified(true);
}

void TMain::ShowSampleRun(TProjectParts Parts) {
    TProject& p = FProject;
    if (Parts & ppShownSample) {
        SamplesView->ShowShownRun((Parts & ppProject) == ppProject);
        if (p._acurrent >= 0 || p._a == 0)
            EnableSampleControls(p._acurrent >= 0);
    }
    // Each finished, included species' window on the shown sample, shaded.
    ShowAreaSeries(*SamplesView->Graph, p, p._acurrent >= 0 ? p.ShownCurve(rkSamples) : TRunCurve());
    // The numbers need the calibration: they are shown while the tab is, and brought up to date when it is shown.
    if (PageControl1->currentWidget() == TabSamples)
        ShowSampleResults();
    else
        ShowResultTable(SamplesView->Grid, TResultTable());
    SamplesView->Graph->replot(QCustomPlot::rpQueuedReplot);
}

void TMain::ShowSampleResults() {
    TProject& p = FProject;
    const bool ready = p._s >= 2 && p._sp > 0 && p._acurrent >= 0 && p.UpdateSample(p._acurrent);
    // Standards listed but not usable (found so while the sample was brought up to date) give no line either: the
    // tab is emptied as with one standard listed.
    if (p._s < 2 || p._sp <= 0 || UsableStandards(p) < 2) {
        ShowResultTable(SamplesView->Grid, TResultTable());
        SamplesView->RemoveSpeciesSeries();
        return;
    }
    ShowResultTable(SamplesView->Grid, ready ? SampleResults(p, p._acurrent) : TResultTable());
}

void TMain::a_SampleListSelectCell(int Column, int Row) {
    SamplesView->SampleListSelectCell(Column, Row);
}

void TMain::TabSamplesShow() {
    TProject& p = FProject;
    SamplesView->ShowCurrentEntry();
    ShowSampleResults();
    SamplesView->Graph->replot(QCustomPlot::rpQueuedReplot);
    if (p._s >= 2 && p._sp > 0)
        SamplesView->TBtnPrint->setEnabled(p._a > 0);
}

void TMain::a_BtnRemoveSelectedClick() {
    if (FProject._a <= 0) {
        ErrorBox(QStringLiteral("There are no samples to remove."));
        return;
    }
    int newRow = -1;
    if (!FProject.RemoveRun(rkSamples, SamplesView->SelectedEntry(), newRow))
        return;
    // The sample now at the current row is shown at once, so that the list and the chart agree.
    if (FProject._a > 0)
        a_SampleListSelectCell(0, newRow);
}

void TMain::EnableSampleControls(bool Value) {
    SamplesView->EnableRunControls(Value);
}
