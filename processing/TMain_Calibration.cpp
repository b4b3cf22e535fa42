// The calibration tab: the species calibrated over all open standards, one line each, with the points, the
// trend, the fit's fields and the residual grid. The fit itself is ProjectEvaluation's, on the state.

#include "TMain.h"

#include "GridCells.h"
#include "TGuarded.h"

#include "NumberText.h"
#include "ProjectEvaluation.h"
#include "ProjectFolderUtils.h"
#include "SpeciesColour.h"
#include "TDialogs.h"
#include "TProgressFrm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

namespace {

// Deletes the items of every row from From onward but keeps the rows themselves, so the row count
// and the hidden title row 0 stay as they were.
void ClearRows(QTableWidget* Grid, int From) {
    for (int r = From; r < Grid->rowCount(); ++r)
        for (int c = 0; c < Grid->columnCount(); ++c)
            delete Grid->takeItem(r, c);
}

// Walks backwards because removeItem shifts the indices of later items. Only the labels tagged
// "PointLabel" are removed; any other item on the chart stays.
void RemoveLabels(QCustomPlot* Chart) {
    for (int i = Chart->itemCount() - 1; i >= 0; --i)
        if (Chart->item(i)->property("PointLabel").toBool())
            Chart->removeItem(i);
}

} // namespace

void TMain::WireCalibration() {
    // The handler takes the column first, so the signal's row and column are passed to it in
    // swapped order.
    connect(c_SampleList, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Column, int, int) { Guarded([&] { c_SampleListSelectCell(Column, Row); }); });
    connect(c_CmboMeasuredBy, &QComboBox::activated, this,
            [this](int) { Guarded([this] { c_CmboMeasuredByChange(); }); });
}

void TMain::MarkCalibrationStale() {
    // CalibrationStale makes the tab rebuild its list and chart on the next refresh;
    // FStandardResultsStale makes EvaluateAllStandards evaluate every standard again.
    CalibrationStale = true;
    FStandardResultsStale = true;
}

void TMain::EvaluateAllStandards() {
    // Results that were already evaluated stay in use until something marks them stale.
    if (!FStandardResultsStale)
        return;
    QStringList toRead;
    for (int i = 0; i < _s; ++i) {
        const QString path = StandardsFolder() + StandardTable[i].Filename;
        // The shown standard and any run already held in RunCache are left out of the read-ahead
        // list.
        if (i != _scurrent && !RunCache.Find(path))
            toRead.append(path);
    }
    // The runs not read yet are read on worker threads; the first of them is read here meanwhile.
    if (toRead.size() > 1)
        ReadAhead.Start(toRead.mid(1));
    for (int i = 0; i < _s; ++i) {
        // The shown standard follows every change as it is made.
        if (i == _scurrent)
            continue;
        const QString path = StandardsFolder() + StandardTable[i].Filename;
        // A run read before is evaluated where it is kept, without a copy.
        if (const TRunCurve* kept = RunCache.Find(path)) {
            EvaluateStandardRun(*this, s_BaselineChoices, i, kept->X, kept->Y);
            continue;
        }
        TRunDetails details;
        TRunCurve curve;
        // A run that cannot be read ends the pass before the flag is cleared, so the next refresh
        // evaluates all the standards again.
        if (!ReadRunCurve(path, details, curve))
            return;
        EvaluateStandardRun(*this, s_BaselineChoices, i, curve.X, curve.Y);
    }
    FStandardResultsStale = false;
}

void TMain::TabCalibrationShow() {
    RefreshCalibrationTab();
}

void TMain::RefreshCalibrationTab() {
    // While a project opens, the tab is brought up to date when it is shown, so that opening reads one run.
    if (FOpeningProject && PageControl1->currentWidget() != TabCalibration)
        return;
    // A calibration needs at least two standards and one species; with fewer, the tab is emptied
    // instead.
    if (_s < 2 || _sp < 1) {
        ClearCalibrationTab();
    } else if (CalibrationStale) {
        TProgressFrm progress(this);
        progress.setWindowTitle(QStringLiteral("Loading..."));
        progress.show();
        Delay(0, 50);
        EvaluateAllStandards();
        progress.ProgressBar->setValue(100);
        {
            // The blocker keeps the row changes and the selection below from calling
            // c_SampleListSelectCell; the chosen species is shown directly afterwards.
            const QSignalBlocker block(c_SampleList);
            // The list first shrinks to one row. Each species that is both finished and included
            // then takes a row, with its index in hidden column 1, where c_SampleListSelectCell
            // reads it.
            c_SampleList->setRowCount(1);
            int row = 0;
            for (int j = 0; j < _sp && j < static_cast<int>(SpeciesTable.size()); ++j) {
                if (!SpeciesTable[j].Finished || !SpeciesTable[j].Included)
                    continue;
                c_SampleList->setRowCount(row + 1);
                SetCellText(c_SampleList, row, 0, SpeciesTable[j].Name);
                SetCellText(c_SampleList, row, 1, QString::number(j));
                // After the loop, _spcurrent is the last species listed, and that is the row
                // selected below.
                _spcurrent = j;
                ++row;
            }
            if (row > 0)
                c_SampleList->setCurrentCell(row - 1, 0);
            if (row == 0)
                _spcurrent = -1;
        }
        // _spcurrent is -1 only when no species qualified, and then the tab is emptied instead of
        // drawn.
        if (_spcurrent < 0) {
            ClearCalibrationTab();
        } else {
            ShowCalibration(_spcurrent);
            EnableCalibrationControls(true);
        }
        progress.close();
    }
    // Cleared in every case, including when the tab was emptied, so a tab with no changes is not
    // rebuilt the next time it is shown.
    CalibrationStale = false;
}

void TMain::ClearCalibrationTab() {
    {
        const QSignalBlocker block(c_SampleList);
        c_SampleList->setRowCount(1);
        for (int c = 0; c < c_SampleList->columnCount(); ++c)
            delete c_SampleList->takeItem(0, c);
    }
    c_PointSeries->data()->clear();
    c_Trend->data()->clear();
    RemoveLabels(c_Graph);
    ClearRows(c_Grid, 1);
    c_EdSlope->clear();
    c_EdIntercept->clear();
    c_EdCoeffitient->clear();
    EnableCalibrationControls(false);
    c_Graph->replot(QCustomPlot::rpQueuedReplot);
}

void TMain::ComputeCalibration(int k) {
    ::ComputeCalibration(*this, k);
}

void TMain::ShowCalibration(int k) {
    // A species index out of range, or a species not yet finished, leaves the tab as it is.
    if (k < 0 || k >= static_cast<int>(SpeciesTable.size()) || !SpeciesTable[k].Finished)
        return;
    TSpeciesRec& sp = SpeciesTable[k];
    const QColor colour = ColorOf(sp.Color);
    c_PointSeries->data()->clear();
    c_Trend->data()->clear();
    RemoveLabels(c_Graph);
    c_PointSeries->setPen(QPen(colour));
    c_PointSeries->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, colour, colour, 4));
    {
        const QSignalBlocker block(c_CmboMeasuredBy);
        // MeasuredBy 1 means peak height, the combo's second item; any other value shows peak
        // area.
        c_CmboMeasuredBy->setCurrentIndex(sp.MeasuredBy == 1 ? 1 : 0);
    }
    c_Graph->yAxis->setLabel(sp.MeasuredBy == 1 ? QStringLiteral("Peak Height") : QStringLiteral("Peak Area"));

    ComputeCalibration(k);
    const std::vector<TCalibrationRow> rows = CalibrationRows(*this, k);
    // largest ends as the largest concentration and becomes the right end of the trend line; it
    // starts at 0 and stays there when there are no rows.
    float largest = 0;
    bool any = false;
    for (const TCalibrationRow& row : rows) {
        c_PointSeries->addData(row.Conc, row.Response);
        auto* label = new QCPItemText(c_Graph);
        label->setProperty("PointLabel", true);
        label->position->setCoords(row.Conc, row.Response);
        label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setPadding(QMargins(0, 0, 0, 5));
        label->setText(FloatToText(row.Conc));
        const float x = static_cast<float>(row.Conc);
        largest = any ? std::max(largest, x) : x;
        any = true;
    }
    c_EdCoeffitient->setText(FixedText(sp.CC, 5));
    c_EdSlope->setText(FixedText(sp.Slope));
    c_EdIntercept->setText(FixedText(sp.Intercept));

    ClearRows(c_Grid, 1);
    // ObjectMode stretches 0 to 1 across each cell, so the swatch fades from white on the left to
    // the species colour on the right.
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, colour);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Data rows start at 1, below the hidden title row. No grid rows are added here, so points
        // beyond the grid's current row count get no row.
        const int r = static_cast<int>(i) + 1;
        if (r >= c_Grid->rowCount())
            break;
        auto* swatch = new QTableWidgetItem();
        swatch->setBackground(QBrush(gradient));
        c_Grid->setItem(r, 0, swatch);
        SetCellText(c_Grid, r, 1, FloatToText(rows[i].Conc));
        SetCellText(c_Grid, r, 2, FixedText(rows[i].PeakHeight));
        SetCellText(c_Grid, r, 3, FixedText(rows[i].PeakArea));
        SetCellText(c_Grid, r, 4, FixedText(rows[i].Residual.ResPercent));
        SetCellText(c_Grid, r, 5, FixedText(rows[i].Residual.ResConc));
    }
    c_Trend->setPen(QPen(colour));
    // The trend is a two-point line, drawn at concentration 0 and at the largest concentration,
    // both from the fitted slope and intercept.
    c_Trend->addData(0, TrendValue(sp.Slope, sp.Intercept, 0));
    c_Trend->addData(largest, TrendValue(sp.Slope, sp.Intercept, largest));
    c_Graph->rescaleAxes();
    c_Graph->replot(QCustomPlot::rpQueuedReplot);
}

void TMain::c_SampleListSelectCell(int Column, int Row) {
    (void)Column;
    // The column is not used: the species comes from hidden column 1 of the chosen row.
    if (_sp <= 0 || Row < 0)
        return;
    const QTableWidgetItem* cell = c_SampleList->item(Row, 1);
    if (!cell || cell->text().isEmpty())
        return;
    bool ok = false;
    const int j = cell->text().toInt(&ok);
    // A value in column 1 that is not a number is reported to the user, and nothing changes.
    if (!ok) {
        ErrorBox(QStringLiteral("'%1' is not a valid integer value").arg(cell->text()));
        return;
    }
    // _spcurrent moves only to a species that can actually be shown.
    if (j >= 0 && j < static_cast<int>(SpeciesTable.size()) && SpeciesTable[j].Finished) {
        ShowCalibration(j);
        _spcurrent = j;
    }
}

void TMain::c_CmboMeasuredByChange() {
    if (_spcurrent < 0 || _spcurrent >= static_cast<int>(SpeciesTable.size()))
        return;
    // The combo index is stored as it is: 0 for peak area and 1 for peak height, in the order the
    // combo's items were added.
    SpeciesTable[_spcurrent].MeasuredBy = c_CmboMeasuredBy->currentIndex();
    ShowCalibration(_spcurrent);
    // The choice is saved with the project: a change alone must be offered for saving.
    SetModified(true);
}
