// The standards tab's run side: the list of open standards, the run shown on the chart with its details, and
// the window series of the species on it. The list itself is the project's; the tab's view shows it, and here
// it is driven.

#include "TMain.h"

#include "ProjectCharts.h"
#include "TDialogs.h"
#include "TProgressFrm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

void TMain::WireStandardsList() {
    connect(StandardsView->TBtnAdd, &QToolButton::clicked, this,
            [this] { RunCommand([this] { OpenStandardClick(); }); });
    connect(StandardsView->BtnRemoveSelected, &QPushButton::clicked, this,
            [this] { RunCommand([this] { s_BtnRemoveSelectedClick(); }); });
    connect(StandardsView->SampleList, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Column, int, int) { RunCommand([&] { s_SampleListSelectCell(Column, Row); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int Index) {
        QWidget* page = PageControl1->widget(Index);
        RunCommand([&] {
            if (page == TabStandards)
                TabStandardsShow();
            else if (page == TabCalibration)
                TabCalibrationShow();
            else if (page == TabSamples)
                TabSamplesShow();
        });
    });
}

void TMain::ShowStandardRun(TProjectParts Parts) {
    if (Parts & ppShownStandard) {
        StandardsView->ShowShownRun((Parts & ppProject) == ppProject);
        const bool shown = FProject._scurrent >= 0;
        if (shown || FProject._s == 0) {
            StandardsView->EdConcentration->clear();
            EnableStandardControls(shown);
            // Nothing is stored into a standard shown as not usable.
            const bool usable = FProject.ShownUsable(rkStandards);
            StandardsView->EdConcentration->setEnabled(usable);
            StandardsView->ConcApply->setEnabled(usable);
        }
    }
    ShowSpecies();
    StandardsView->Graph->replot(QCustomPlot::rpQueuedReplot);
}

QStringList TMain::ChooseRunFiles() {
    SetupOpenDialog(QStringLiteral("fdbs"), QStringLiteral("Chromatogram File (*.fdbs)|*.fdbs"),
                    DataFolder + QStringLiteral("Data"), QStringLiteral("Open Chromatogram"),
                    ofAllowMultiSelect | ofFileMustExist);
    return ExecuteOpenDialog();
}

void TMain::OpenStandardClick() {
    if (!FProject.CanAdd(rkStandards))
        return;
    const QStringList files = ChooseRunFiles();
    if (files.isEmpty())
        return;
    AddRuns(rkStandards, files);
}

TRunList::TAddResult TMain::AddRuns(TRunKind Kind, const QStringList& Files) {
    TRunList& runs = FProject.Runs(Kind);
    const int c = static_cast<int>(Files.size());
    if (runs.Limit() < runs.Count() + c)
        return FProject.AddRuns(Kind, Files);
    TProgressFrm progress(this);
    progress.Start(QStringLiteral("Loading..."));
    TChromatogramTabView* view = Kind == rkStandards ? StandardsView : SamplesView;
    const TRunList::TAddResult result = FProject.AddRuns(Kind, Files, [&] {
        view->ShowRunList(runs.Count() - 1);
        progress.Step(100 / c);
    });
    progress.close();
    return result;
}

void TMain::s_SampleListSelectCell(int Column, int Row) {
    StandardsView->SampleListSelectCell(Column, Row);
}

void TMain::TabStandardsShow() {
    StandardsView->ShowCurrentEntry();
}

void TMain::s_BtnRemoveSelectedClick() {
    const int r = StandardsView->SelectedEntry();
    if (r < 0)
        return;
    const bool speciesSet = !FProject.SpeciesTable.empty() && FProject.SpeciesTable[0].Finished;
    int newRow = -1;
    bool removed = false;
    if (FProject._s != 1 || !speciesSet) {
        removed = FProject.RemoveRun(rkStandards, r, newRow);
    } else if (MessageDlg(QStringLiteral("Removing this standard will result in the species set being removed also.\r"
                                         "Do you wish to continue with the removal?"),
                          mtWarning, mbYesNo) == mbYes) {
        // Species are only dropped together with the standard they were set on.
        removed = FProject.RemoveRun(rkStandards, r, newRow);
        if (removed)
            FProject.ClearSpecies();
    }
    // The standard now at the current row is shown at once, so that the list and the chart agree.
    if (removed && FProject._s > 0)
        s_SampleListSelectCell(0, newRow);
    // Asked and answered No, the project still counts as changed.
    FProject.SetModified(true);
}

void TMain::EnableStandardControls(bool Value) {
    StandardsView->EnableRunControls(Value);
    StandardsView->TBtnPrint->setEnabled(Value);
}

QCPGraph* TMain::WindowSeries(int k) const {
    const int i = FirstSpeciesSeries + k;
    return k >= 0 && i < StandardsView->Graph->graphCount() ? StandardsView->Graph->graph(i) : nullptr;
}
