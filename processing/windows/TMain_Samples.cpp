// The analysis tab: sample runs added to the project, shown and quantified with the calibration lines; each
// evaluated species' window is laid over the chromatogram as a shaded area. The results are the project's
// (SampleTable[p].Species[k]); a_Grid shows them.

#include "TMain.h"

#include "Evaluation.h"
#include "SpeciesColour.h"
#include "TDialogs.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

namespace {

constexpr int FirstAreaSeries = 2;

void SetText(QTableWidget* Grid, int Row, int Column, const QString& Text) {
    if (Row < Grid->rowCount())
        Grid->setItem(Row, Column, new QTableWidgetItem(Text));
}

void ClearCells(QTableWidget* Grid, int FromRow, int ToRow, int FromColumn, int ToColumn) {
    for (int r = FromRow; r <= ToRow && r < Grid->rowCount(); ++r)
        for (int c = FromColumn; c <= ToColumn; ++c)
            delete Grid->takeItem(r, c);
}

void SetCurveData(QCPGraph* Series, const std::vector<double>& X, const std::vector<double>& Y) {
    QVector<QCPGraphData> points(static_cast<qsizetype>(X.size()));
    for (std::size_t i = 0; i < X.size(); ++i)
        points[static_cast<qsizetype>(i)] = QCPGraphData(X[i], Y[i]);
    Series->data()->set(points, true);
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
    while (a_Graph->graphCount() > FirstAreaSeries)
        a_Graph->removeGraph(a_Graph->graphCount() - 1);
}

void TMain::a_TBtnAddClick() {
    if (!FProject.Runs(rkSamples).CanAdd())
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
        SetCurveData(a_RawReading, curve.RawX, curve.RawY);
        SetCurveData(a_Reading, curve.X, curve.Y);
        a_RawReading->setVisible(false);
        if (p._acurrent < 0 || a_View->AllAutomatic())
            a_View->ShowExtremesOfTickedBoxes();
        a_View->Rescale();
    }
    // Each finished, included species' window on the shown sample, shaded.
    RemoveAreaSeries();
    if (p._acurrent >= 0 && !curve.X.empty())
        for (int k = 0; k < static_cast<int>(p.SpeciesTable.size()); ++k) {
            const TSpeciesRec& sp = p.SpeciesTable[k];
            if (!sp.Finished || !sp.Included)
                continue;
            const QColor colour = ColorOf(sp.Color);
            QCPGraph* area = a_Graph->addGraph();
            area->setProperty("Tag", k);
            area->removeFromLegend();
            area->setSelectable(QCP::stNone);
            area->setPen(QPen(colour));
            QColor fill = colour;
            fill.setAlphaF(0.5);
            area->setBrush(QBrush(fill));
            const int s = LastIndexAtOrBelow(curve.X, sp.Start.X);
            const int f = LastIndexAtOrBelow(curve.X, sp.Finish.X);
            for (int j = s; j <= f; ++j)
                area->addData(curve.X[j], curve.Y[j]);
        }
    // The numbers need the calibration: they are shown while the tab is, and brought up to date when it is shown.
    if (PageControl1->currentWidget() == TabSamples)
        ShowSampleResults();
    else
        ClearCells(a_Grid, 1, a_Grid->rowCount() - 1, 0, a_Grid->columnCount() - 1);
    a_Graph->replot(QCustomPlot::rpQueuedReplot);
}

void TMain::ShowSampleResults() {
    TProject& p = FProject;
    const QSignalBlocker block(a_Grid);
    ClearCells(a_Grid, 1, a_Grid->rowCount() - 1, 0, a_Grid->columnCount() - 1);
    if (p._s < 2 || p._sp <= 0) {
        RemoveAreaSeries();
        return;
    }
    const int shown = p._acurrent;
    if (shown < 0 || !p.UpdateSample(shown))
        return;
    const TSampleRec& sample = p.SampleTable[shown];
    int q = 1;
    for (const int k : sample.Evaluated) {
        if (q >= a_Grid->rowCount())
            break;
        const TSpeciesRec& sp = p.SpeciesTable[k];
        const TSampleSpeciesRec& r = sample.Species[k];
        auto* swatch = new QTableWidgetItem();
        QLinearGradient gradient(0, 0, 1, 0);
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, ColorOf(sp.Color));
        swatch->setBackground(QBrush(gradient));
        a_Grid->setItem(q, 0, swatch);
        SetText(a_Grid, q, 1, sp.Name);
        SetText(a_Grid, q, 2, FixedText(sp.Start.X));
        SetText(a_Grid, q, 3, FixedText(sp.Finish.X));
        SetText(a_Grid, q, 4, FixedText(r.Retention));
        SetText(a_Grid, q, 5, FixedText(r.Baseline));
        SetText(a_Grid, q, 6, FixedText(r.Signal));
        SetText(a_Grid, q, 7, FixedText(r.PeakHeight));
        SetText(a_Grid, q, 8, FixedText(r.PeakArea));
        SetText(a_Grid, q, 9, FixedText(r.Conc));
        ++q;
    }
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
