// The analysis tab: sample runs added to the project, shown and quantified with the calibration lines; each
// evaluated species' window is laid over the chromatogram as a shaded area. The results are the project's
// (SampleTable[p].Species[k]); a_Grid shows them.

#include "TMain.h"

#include "ProjectCharts.h"
#include "ResultGrids.h"
#include "ResultTables.h"
#include "TDialogs.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

namespace {

void ClearCells(QTableWidget* Grid, int FromRow, int ToRow, int FromColumn, int ToColumn) {
    for (int r = FromRow; r <= ToRow && r < Grid->rowCount(); ++r)
        for (int c = FromColumn; c <= ToColumn; ++c)
            delete Grid->takeItem(r, c);
}

} // namespace

void TMain::WireSamples() {
    connect(a_TBtnAdd, &QToolButton::clicked, this, [this] { RunCommand([this] { a_TBtnAddClick(); }); });
    connect(a_BtnRemoveSelected, &QPushButton::clicked, this,
            [this] { RunCommand([this] { a_BtnRemoveSelectedClick(); }); });
    connect(a_SampleList, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Column, int, int) { RunCommand([&] { a_SampleListSelectCell(Column, Row); }); });
}

void TMain::RemoveAreaSeries() {
    while (a_Graph->graphCount() > FirstSpeciesSeries)
        a_Graph->removeGraph(a_Graph->graphCount() - 1);
}

void TMain::a_TBtnAddClick() {
    if (!FProject.CanAdd(rkSamples))
        return;
    SetupOpenDialog(QStringLiteral("fdbs"), QStringLiteral("Chromatogram File (*.fdbs)|*.fdbs"),
                    DataFolder + QStringLiteral("Data"), QStringLiteral("Open Chromatogram"),
                    ofAllowMultiSelect | ofFileMustExist);
    const QStringList files = ExecuteOpenDialog();
    if (!files.isEmpty()) {
        AddRuns(rkSamples, files);
        a_TBtnPrint->setEnabled(true);
    }
    FProject.SetModified(true);
}

void TMain::ShowSampleRun(TProjectParts Parts) {
    TProject& p = FProject;
    const TRunCurve& curve = p.ShownCurve(rkSamples);
    if (Parts & ppShownSample) {
        ShowRunList(a_SampleList, p.Runs(rkSamples), p._acurrent);
        if (p._acurrent >= 0) {
            const TRunDetails& details = p.ShownDetails(rkSamples);
            if (details.HasSample)
                for (int r = 0; r < MethodPropertyRows; ++r)
                    a_MethodProperty->setItem(r, 1, new QTableWidgetItem(details.Texts[r]));
            SetGraphTitle(a_Graph, p.RunPath(rkSamples, p._acurrent));
            EnableSampleControls(true);
        } else if (p._a == 0) {
            EnableSampleControls(false);
            ClearCells(a_MethodProperty, 0, 16, 1, 1);
            SetGraphTitle(a_Graph, QString());
        }
        ShowRunCurve(a_RawReading, a_Reading, curve);
        if (p._acurrent < 0 || a_View->AllAutomatic())
            a_View->ShowExtremesOfTickedBoxes();
        a_View->Rescale();
    }
    // Each finished, included species' window on the shown sample, shaded.
    ShowAreaSeries(*a_Graph, p, p._acurrent >= 0 ? curve : TRunCurve());
    // The numbers need the calibration: they are shown while the tab is, and brought up to date when it is shown.
    if (PageControl1->currentWidget() == TabSamples)
        ShowSampleResults();
    else
        ShowResultTable(a_Grid, TResultTable());
    a_Graph->replot(QCustomPlot::rpQueuedReplot);
}

void TMain::ShowSampleResults() {
    TProject& p = FProject;
    if (p._s < 2 || p._sp <= 0) {
        ShowResultTable(a_Grid, TResultTable());
        RemoveAreaSeries();
        return;
    }
    const bool ready = p._acurrent >= 0 && p.UpdateSample(p._acurrent);
    ShowResultTable(a_Grid, ready ? SampleResults(p, p._acurrent) : TResultTable());
}

void TMain::a_SampleListSelectCell(int Column, int Row) {
    (void)Column;
    if (Row < 0 || Row >= FProject._a)
        return;
    const QTableWidgetItem* cell = a_SampleList->item(Row, 0);
    if (!cell || cell->text().isEmpty())
        return;
    if (!FProject.ShowRun(rkSamples, Row))
        return;
    a_View->ShowExtremesOfTickedBoxes();
}

void TMain::TabSamplesShow() {
    TProject& p = FProject;
    if (p._acurrent >= 0)
        ShowRunList(a_SampleList, p.Runs(rkSamples), p._acurrent);
    ShowSampleResults();
    a_Graph->replot(QCustomPlot::rpQueuedReplot);
    if (p._s >= 2 && p._sp > 0)
        a_TBtnPrint->setEnabled(p._a > 0);
}

void TMain::a_BtnRemoveSelectedClick() {
    if (FProject._a <= 0) {
        ErrorBox(QStringLiteral("There are no samples to remove."));
        return;
    }
    int newRow = -1;
    if (!FProject.RemoveRun(rkSamples, a_SampleList->currentRow(), newRow))
        return;
    // The sample now at the current row is shown at once, so that the list and the chart agree.
    if (FProject._a > 0)
        a_SampleListSelectCell(0, newRow);
}

void TMain::EnableSampleControls(bool Value) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{a_SampleList, a_BtnRemoveSelected, a_BtnOverlay, a_Axis.XApply, a_Axis.YApply})
        w->setEnabled(Value);
}
