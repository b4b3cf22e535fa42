// The calibration tab: the species calibrated over all open standards, one line each, with the points, the
// trend, the fit's fields and the residual grid, as the project computes them.

#include "TMain.h"

#include "Evaluation.h"
#include "ProjectCharts.h"
#include "ProjectFolderUtils.h"
#include "ResultGrids.h"
#include "ResultTables.h"
#include "TProgressFrm.h"
#include "WindowControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

// The list's cell signal gives row then column, while c_SampleListSelectCell takes column then
// row, so the lambda swaps them. The combo is wired to activated, which Qt emits only when the
// user picks an entry; setCurrentIndex in ShowCalibration therefore never comes back here as a
// change.
void TMain::WireCalibration() {
    connect(c_SampleList, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Column, int, int) { RunCommand([&] { c_SampleListSelectCell(Column, Row); }); });
    connect(c_CmboMeasuredBy, &QComboBox::activated, this,
            [this](int) { RunCommand([this] { c_CmboMeasuredByChange(); }); });
}

// Each time the tab is shown it goes through RefreshCalibrationTab, which rebuilds only when
// FCalibrationStale is set.
void TMain::TabCalibrationShow() {
    RefreshCalibrationTab();
}

void TMain::RefreshCalibrationTab() {
    // Bringing the results up to date may find a run gone and report it: the tab being built already takes that
    // in, it is not built again inside.
    if (FRefreshingCalibration)
        return;
    // The rollback puts the guard back to false on every way out, including an exception thrown
    // from UpdateCalibration.
    const QScopedValueRollback<bool> refreshing(FRefreshingCalibration, true);
    TProject& p = FProject;
    if (p._s < 2 || p._sp < 1) {
        ClearCalibrationTab();
    } else if (FCalibrationStale) {
        TProgressFrm progress(this);
        progress.Start(QStringLiteral("Loading..."));
        // The project is updated before the list is filled, so the list reads the updated state.
        p.UpdateCalibration();
        progress.ProgressBar->setValue(100);
        {
            // Without the blocker, each setRowCount and setCurrentCell would emit
            // currentCellChanged and show a species row by row; ShowCalibration runs once below
            // instead.
            const QSignalBlocker block(c_SampleList);
            c_SampleList->setRowCount(1);
            int row = 0;
            // The loop stops at whichever ends first, p._sp or the table's size, so an out-of-step
            // count cannot index past the table.
            for (int j = 0; j < p._sp && j < static_cast<int>(p.SpeciesTable.size()); ++j) {
                if (!p.SpeciesTable[j].Included || !HasCalibrationLine(p, j))
                    continue;
                c_SampleList->setRowCount(row + 1);
                SetListRow(c_SampleList, row, p.SpeciesTable[j].Name, j);
                // _spcurrent ends on the last species listed. For example, if only species 0 and 2
                // qualify, they fill rows 0 and 1, _spcurrent is 2 and row 1 is selected.
                p._spcurrent = j;
                ++row;
            }
            if (row > 0)
                c_SampleList->setCurrentCell(row - 1, 0);
            // When no species qualified, -1 sends the tab to the cleared state below.
            if (row == 0)
                p._spcurrent = -1;
        }
        if (p._spcurrent < 0) {
            ClearCalibrationTab();
        } else {
            ShowCalibration(p._spcurrent);
            EnableCalibrationControls(true);
        }
        progress.close();
    }
    FCalibrationStale = false;
}

// Empties the list with its signals blocked, so no selection handler runs, then clears the chart
// series, the grid and the three fit fields, and disables the controls. The queued replot redraws
// on the next pass of the event loop.
void TMain::ClearCalibrationTab() {
    {
        const QSignalBlocker block(c_SampleList);
        ClearList(c_SampleList);
    }
    ShowCalibrationSeries(*c_Graph, c_PointSeries, c_Trend, FProject, -1);
    ShowResultTable(c_Grid, TResultTable());
    c_EdSlope->clear();
    c_EdIntercept->clear();
    c_EdCoeffitient->clear();
    EnableCalibrationControls(false);
    c_Graph->replot(QCustomPlot::rpQueuedReplot);
}

// Species out of range or not Finished are left undrawn and the tab is left as it was.
// UpdateCalibration runs here too, because selection and the combo change reach this without a
// refresh.
void TMain::ShowCalibration(int k) {
    TProject& p = FProject;
    if (k < 0 || k >= static_cast<int>(p.SpeciesTable.size()) || !p.SpeciesTable[k].Finished)
        return;
    p.UpdateCalibration();
    const TSpeciesRec& sp = p.SpeciesTable[k];
    {
        const QSignalBlocker block(c_CmboMeasuredBy);
        // A MeasuredBy of 1 selects the second entry. Any other value selects the first.
        c_CmboMeasuredBy->setCurrentIndex(sp.MeasuredBy == 1 ? 1 : 0);
    }
    ShowCalibrationSeries(*c_Graph, c_PointSeries, c_Trend, p, k);
    // Without a line there is no fit to give: empty fields, not a slope of 0.
    const bool line = HasCalibrationLine(p, k);
    c_EdCoeffitient->setText(line ? FixedText(sp.CC, 5) : QString());
    c_EdSlope->setText(line ? FixedText(sp.Slope) : QString());
    c_EdIntercept->setText(line ? FixedText(sp.Intercept) : QString());
    ShowResultTable(c_Grid, CalibrationResults(p, k));
    // The axes are rescaled after the series are set, so they fit the species now shown.
    c_Graph->rescaleAxes();
    c_Graph->replot(QCustomPlot::rpQueuedReplot);
}

// The column is not used. The species number comes from the row's item data, not from the row
// index. _spcurrent moves only when that number is in range and its species is Finished, so any
// other row leaves the tab on the species it was showing.
void TMain::c_SampleListSelectCell(int Column, int Row) {
    (void)Column;
    if (FProject._sp <= 0)
        return;
    const int j = ListRowEntry(c_SampleList, Row);
    if (j >= 0 && j < static_cast<int>(FProject.SpeciesTable.size()) && FProject.SpeciesTable[j].Finished) {
        ShowCalibration(j);
        FProject._spcurrent = j;
    }
}

// The change applies to the species in _spcurrent. FCalibrationEdit is true only while
// SetMeasuredBy runs, and the tab then redraws that species itself.
void TMain::c_CmboMeasuredByChange() {
    const int k = FProject._spcurrent;
    if (k < 0 || k >= static_cast<int>(FProject.SpeciesTable.size()))
        return;
    {
        // The tab shows this change itself, on the species it shows.
        const QScopedValueRollback<bool> own(FCalibrationEdit, true);
        FProject.SetMeasuredBy(k, c_CmboMeasuredBy->currentIndex());
    }
    ShowCalibration(k);
}

// The list, combo, the three fit fields and the print button are switched together. c_EdUnit and
// the other toolbar buttons are not in this list and keep their state.
void TMain::EnableCalibrationControls(bool Value) {
    for (QWidget* w : std::initializer_list<QWidget*>{c_SampleList, c_CmboMeasuredBy, c_EdSlope, c_EdIntercept,
                                                      c_EdCoeffitient, c_TBtnPrint})
        w->setEnabled(Value);
}
