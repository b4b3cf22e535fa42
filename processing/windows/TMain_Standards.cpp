// The standards tab's run side: the list of open standards, the run shown on the chart with its details, and
// the window series of the species on it. The list itself is the project's; here it is shown and driven.

#include "TMain.h"

#include "NumberText.h"
#include "ProjectCharts.h"
#include "ProjectFolderUtils.h"
#include "SpeciesColour.h"
#include "TDialogs.h"
#include "TProgressFrm.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

namespace {

void ClearCells(QTableWidget* Grid, int Column, int FromRow, int ToRow) {
    for (int r = FromRow; r <= ToRow && r < Grid->rowCount(); ++r)
        delete Grid->takeItem(r, Column);
}

} // namespace

void TMain::WireStandardsList() {
    connect(s_TBtnAdd, &QToolButton::clicked, this, [this] { RunCommand([this] { OpenStandardClick(); }); });
    connect(s_BtnRemoveSelected, &QPushButton::clicked, this,
            [this] { RunCommand([this] { s_BtnRemoveSelectedClick(); }); });
    connect(s_SampleList, &QTableWidget::currentCellChanged, this,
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

void TMain::ShowRunList(QTableWidget* List, const TRunList& Runs, int CurrentRow) {
    // Filling the list is no selection by the user: nothing is loaded.
    const QSignalBlocker block(List);
    const QStringList names = Runs.Names();
    List->setRowCount(std::max<int>(static_cast<int>(names.size()), 1));
    for (int r = 0; r < List->rowCount(); ++r) {
        if (r < names.size())
            List->setItem(r, 0, RunListItem(names[r], Runs.Entry(r)));
        else
            delete List->takeItem(r, 0);
    }
    if (CurrentRow >= 0 && CurrentRow < List->rowCount())
        List->setCurrentCell(CurrentRow, 0);
    else
        List->setCurrentCell(-1, -1);
}

QTableWidgetItem* TMain::RunListItem(const QString& Name, const TRunEntryState& Entry) {
    auto* item = new QTableWidgetItem(Name);
    // An entry left out of the results is marked, with why at hand; a doubt about a usable one only says itself.
    if (!Entry.Usable()) {
        item->setForeground(UnusableEntryColour);
        QFont font = item->font();
        font.setItalic(true);
        item->setFont(font);
        item->setToolTip(Entry.Problem);
    } else if (!Entry.Remark.isEmpty()) {
        item->setToolTip(Entry.Remark);
    }
    return item;
}

void TMain::ShowStandardRun(TProjectParts Parts) {
    const TRunCurve& curve = FProject.ShownCurve(rkStandards);
    if (Parts & ppShownStandard) {
        ShowRunList(s_SampleList, FProject.Runs(rkStandards), FProject._scurrent);
        if (FProject._scurrent >= 0) {
            // A run without a SAMPLE table leaves the details of the run shown before.
            const TRunDetails& details = FProject.ShownDetails(rkStandards);
            if (details.HasSample)
                for (int r = 0; r < MethodPropertyRows; ++r)
                    s_MethodProperty->setItem(r, 1, new QTableWidgetItem(details.Texts[r]));
            SetGraphTitle(s_Graph, FProject.RunPath(rkStandards, FProject._scurrent));
            s_EdConcentration->clear();
            EnableStandardControls(true);
            // Nothing is stored into a standard shown as not usable.
            const bool usable = FProject.ShownUsable(rkStandards);
            s_EdConcentration->setEnabled(usable);
            s_ConcApply->setEnabled(usable);
        } else if (FProject._s == 0) {
            EnableStandardControls(false);
            s_EdConcentration->clear();
            // The method dates (rows 12 and 13) keep their texts after a removal.
            const bool cleared = (Parts & ppProject) == ppProject;
            ClearCells(s_MethodProperty, 1, 0, cleared ? 16 : 11);
            ClearCells(s_MethodProperty, 1, 14, 16);
            SetGraphTitle(s_Graph, QString());
        }
        ShowRunCurve(s_RawReading, s_Reading, curve);
        if (FProject._scurrent < 0 || s_View->AllAutomatic())
            s_View->ShowExtremesOfTickedBoxes();
        s_View->Rescale();
    }
    ShowSpecies();
    s_Graph->replot(QCustomPlot::rpQueuedReplot);
}

void TMain::OpenStandardClick() {
    if (!FProject.CanAdd(rkStandards))
        return;
    SetupOpenDialog(QStringLiteral("fdbs"), QStringLiteral("Chromatogram File (*.fdbs)|*.fdbs"),
                    DataFolder + QStringLiteral("Data"), QStringLiteral("Open Chromatogram"),
                    ofAllowMultiSelect | ofFileMustExist);
    const QStringList files = ExecuteOpenDialog();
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
    QTableWidget* list = Kind == rkStandards ? s_SampleList : a_SampleList;
    const TRunList::TAddResult result = FProject.AddRuns(Kind, Files, [&] {
        ShowRunList(list, runs, runs.Count() - 1);
        progress.Step(100 / c);
    });
    progress.close();
    return result;
}

void TMain::s_SampleListSelectCell(int Column, int Row) {
    (void)Column;
    if (Row < 0 || Row >= FProject._s)
        return;
    const QTableWidgetItem* cell = s_SampleList->item(Row, 0);
    if (!cell || cell->text().isEmpty())
        return;
    if (!FProject.ShowRun(rkStandards, Row))
        return;
    s_View->ShowExtremesOfTickedBoxes();
}

void TMain::TabStandardsShow() {
    if (FProject._scurrent >= 0)
        ShowRunList(s_SampleList, FProject.Runs(rkStandards), FProject._scurrent);
}

void TMain::s_BtnRemoveSelectedClick() {
    const int r = s_SampleList->currentRow();
    if (r < 0 || r >= FProject._s)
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
    FProject.CalibrationStale = true;
    FProject.SetModified(true);
}

void TMain::EnableStandardControls(bool Value) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{s_SampleList, s_BtnRemoveSelected, s_BtnOverlay, s_EdConcentration,
                                         s_TBtnPrint, s_Axis.XApply, s_Axis.YApply, s_ConcApply})
        w->setEnabled(Value);
}

QCPGraph* TMain::WindowSeries(int k) const {
    const int i = FirstSpeciesSeries + k;
    return k >= 0 && i < s_Graph->graphCount() ? s_Graph->graph(i) : nullptr;
}
