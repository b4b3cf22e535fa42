// Operations that the run reader, the species, calibration and sample code fill in. Each body here does the
// part the project operations rely on (the counts, the lists, the grid rows of a species), so that a project
// opens, saves and clears correctly before those parts are wired.

#include "TMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

namespace {

// The low byte is red, the next byte green and the third blue, e.g. 0x00FF0000 gives pure blue;
// the top byte is ignored.
QColor ColorOf(qint32 Color) {
    const auto c = static_cast<quint32>(Color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// To is inclusive and limited to the grid's rows; the items are deleted but the rows remain.
void ClearRows(QTableWidget* Grid, int From, int To) {
    for (int r = From; r <= To && r < Grid->rowCount(); ++r)
        for (int c = 0; c < Grid->columnCount(); ++c)
            delete Grid->takeItem(r, c);
}

// Leaves the single empty row that the run lists keep when they hold no runs.
void ClearRunList(QTableWidget* List) {
    List->setRowCount(1);
    for (int c = 0; c < List->columnCount(); ++c)
        delete List->takeItem(0, c);
}

// Only column 1 is cleared, so column 0 stays as it was.
void ClearColumn1(QTableWidget* Grid, int From, int To) {
    for (int r = From; r <= To && r < Grid->rowCount(); ++r)
        delete Grid->takeItem(r, 1);
}

} // namespace

void TMain::LoadSample(const QString& Name, int Index) {
    // Loading the sample that is already current does nothing. Index -1 means a new sample, which
    // takes the next free index, _a.
    if (Index != -1 && Index == _acurrent)
        return;
    SetGraphTitle(a_Graph, SamplesFolder() + Name);
    _acurrent = Index == -1 ? _a : Index;
    EnableSampleControls(true);
}

void TMain::ClearSpecies() {
    for (TSpeciesRec& s : SpeciesTable) {
        s.Started = false;
        s.Finished = false;
    }
    // Window series follow the raw and the smoothed series.
    while (s_Graph->graphCount() > 2)
        s_Graph->removeGraph(s_Graph->graphCount() - 1);
    // The clearing ranges are built from _sp and _sppair, so these counters are reset only after
    // the rows are cleared.
    ClearRows(s_Grid, 1, _sp + _sppair);
    ClearRows(a_Grid, 1, _sp);
    // The baseline choices go back to the three fixed kinds; SpeciesRecreated then appends each
    // species' name.
    s_BaselineChoices = {QStringLiteral("Average"), QStringLiteral("Start Point"), QStringLiteral("Finish Point")};
    ClearRunList(c_SampleList);
    ClearRows(c_Grid, 1, _s);
    c_PointSeries->data()->clear();
    c_Trend->data()->clear();
    s_TBtnPoints->setEnabled(false);
    _sp = 0;
    _spcurrent = -1;
    _sppair = 0;
}

void TMain::ClearSamples() {
    while (a_Graph->graphCount() > 2)
        a_Graph->removeGraph(a_Graph->graphCount() - 1);
    a_Reading->data()->clear();
    ClearRows(a_Grid, 1, _sp);
    ClearRunList(a_SampleList);
    // Rows 0 to 16 are all 17 rows of the method property grid.
    ClearColumn1(a_MethodProperty, 0, 16);
    _a = 0;
    _acurrent = -1;
}

void TMain::EnableCalibrationControls(bool Value) {
    for (QWidget* w : std::initializer_list<QWidget*>{c_SampleList, c_CmboMeasuredBy, c_EdSlope, c_EdIntercept,
                                                      c_EdCoeffitient, c_TBtnPrint})
        w->setEnabled(Value);
}

void TMain::EnableSampleControls(bool Value) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{a_SampleList, a_BtnRemoveSelected, a_BtnOverlay, a_Axis.XApply, a_Axis.YApply})
        w->setEnabled(Value);
}

void TMain::EvaluateStandardPeak(int k, int StartIndex, int FinishIndex) {
    (void)k, (void)StartIndex, (void)FinishIndex;
}

void TMain::RefreshCalibrationTab() {}

void TMain::SmoothedStandardSeries(std::vector<double>& X, std::vector<double>& Y) {
    // X and Y are replaced by the points of the smoothed series, in key order.
    X.clear();
    Y.clear();
    for (auto it = s_Reading->data()->constBegin(); it != s_Reading->data()->constEnd(); ++it) {
        X.push_back(it->key);
        Y.push_back(it->value);
    }
}

void TMain::SpeciesRecreated(int k) {
    const TSpeciesRec& sp = SpeciesTable[k];
    // The species' window series: its two points in the species colour, series k + 2 of the chart.
    QCPGraph* series = s_Graph->addGraph();
    series->setProperty("Tag", k);
    series->setPen(QPen(ColorOf(sp.Color)));
    series->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, 2));
    series->removeFromLegend();
    series->addData(sp.Start.X, sp.Start.Y);
    series->addData(sp.Finish.X, sp.Finish.Y);

    auto* swatch = new QTableWidgetItem();
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, ColorOf(sp.Color));
    swatch->setBackground(QBrush(gradient));
    // Species k fills grid row k + 1, below the hidden title row. Column 1 gets "Y" and column 11
    // starts on the Average baseline.
    s_Grid->setItem(k + 1, 0, swatch);
    s_Grid->setItem(k + 1, 1, new QTableWidgetItem(QStringLiteral("Y")));
    s_Grid->setItem(k + 1, 2, new QTableWidgetItem(sp.Name));
    s_Grid->setItem(k + 1, 11, new QTableWidgetItem(QStringLiteral("Average")));
    // Adds the species' name to the baseline choices after the three fixed kinds, so each species
    // can be chosen as a baseline.
    s_BaselineChoices.append(sp.Name);
    s_Graph->replot();
}
