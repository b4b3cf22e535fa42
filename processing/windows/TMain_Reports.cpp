// The reports of the three tabs: Print Selected prints the entry shown on the active tab with the page total in
// its footers; Print All builds the report of every entry of the tab's list and previews them all as one
// document. The reports are the project's (ProjectReports): the tab only says which entries.

#include "TMain.h"

#include "ProjectCharts.h"
#include "ProjectDialogParts.h"
#include "ProjectFolderUtils.h"
#include "ProjectReports.h"
#include "TDialogs.h"
#include "TProgressFrm.h"
#include "TReportDocument.h"
#include "TReportForm.h"

#include <QAction>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <memory>
#include <qcustomplot.h>

namespace {

const QString NoSpeciesText = QStringLiteral("This task cannot be performed\rPlease define your species");

// Prepares the report once for its page total, then previews it with the total in every footer.
void PreviewSelected(TMain& M, TReportForm& Report) {
    Report.PageNumber = Report.Prepare();
    TReportDocument doc;
    doc.Reports.push_back(&Report);
    TReportDocument::Previewer(doc, &M);
}

bool ValidEntry(int Entry, int Count) {
    return Entry >= 0 && Entry < Count;
}

// Builds one report per entry behind the progress window and previews them as one document unless the user
// cancelled or an entry could not be built. Build returns nothing when its entry failed (the error shown).
void PrintAllEntries(TMain& M, int Count, const std::function<std::unique_ptr<TReportForm>(int)>& Build) {
    std::vector<std::unique_ptr<TReportForm>> reports;
    bool complete = true;
    {
        TProgressFrm progress(&M);
        progress.Start(QStringLiteral("Generating Report..."));
        for (int i = 0; i < Count; ++i) {
            std::unique_ptr<TReportForm> rpt = Build(i);
            if (!rpt) {
                complete = false;
                break;
            }
            reports.push_back(std::move(rpt));
            progress.Step(100 / Count);
            if (progress.ModalResult() == mrCancel) {
                complete = false;
                break;
            }
        }
    }
    if (complete) {
        TReportDocument composite;
        for (const auto& r : reports)
            composite.Reports.push_back(r.get());
        TReportDocument::Previewer(composite, &M);
    }
}

} // namespace

void TMain::WireReports() {
    for (QToolButton* b : {StandardsView->TBtnPrint, c_TBtnPrint, SamplesView->TBtnPrint})
        connect(b, &QToolButton::clicked, this, [this] { RunCommand([this] { PrintSelectedClick(); }); });
    connect(PrintSelected, &QAction::triggered, this, [this] { RunCommand([this] { PrintSelectedClick(); }); });
    connect(PrintAll, &QAction::triggered, this, [this] { RunCommand([this] { PrintAllClick(); }); });
}

void TMain::PrintSelectedClick() {
    TProject& p = FProject;
    QWidget* tab = PageControl1->currentWidget();
    if (tab == TabStandards) {
        if (p._sp == 0) {
            ErrorBox(NoSpeciesText);
            return;
        }
        // After a removal no standard may be shown; there is nothing to print then.
        if (!ValidEntry(p._scurrent, p._s)) {
            ErrorBox(QStringLiteral("Please select a standard to print."));
            return;
        }
        // The chart as the tab shows it.
        const TAxisRanges ranges = AxisRangesOf(*StandardsView->Graph);
        if (std::unique_ptr<TReportForm> rpt = StandardReport(p, p._scurrent, &ranges))
            PreviewSelected(*this, *rpt);
    } else if (tab == TabCalibration) {
        // A species without a line has no calibration to report.
        if (!ValidEntry(p._spcurrent, static_cast<int>(p.SpeciesTable.size())) ||
            !p.SpeciesTable[p._spcurrent].Finished || !p.UpdateCalibration() || !HasCalibrationLine(p, p._spcurrent)) {
            ErrorBox(QStringLiteral("Please select a species to print."));
            return;
        }
        if (std::unique_ptr<TReportForm> rpt = CalibrationReport(p, p._spcurrent))
            PreviewSelected(*this, *rpt);
    } else if (tab == TabSamples) {
        if (p._sp == 0) {
            ErrorBox(NoSpeciesText);
            return;
        }
        if (!ValidEntry(p._acurrent, p._a)) {
            ErrorBox(QStringLiteral("Please select a sample to print."));
            return;
        }
        const TAxisRanges ranges = AxisRangesOf(*SamplesView->Graph);
        if (std::unique_ptr<TReportForm> rpt = SampleReport(p, p._acurrent, &ranges))
            PreviewSelected(*this, *rpt);
    }
}

void TMain::PrintAllClick() {
    QWidget* tab = PageControl1->currentWidget();
    if (tab == TabStandards)
        PrintAllStandards();
    else if (tab == TabCalibration)
        PrintAllCalibrations();
    else if (tab == TabSamples)
        PrintAllSamples();
}

void TMain::PrintAllStandards() {
    const int count = FProject._s;
    // Every standard is read (ahead, on the worker pool) and evaluated before its report is built.
    if (count < 2 || !FProject.UpdateCalibration())
        return;
    PrintAllEntries(*this, count,
                    [this](int i) -> std::unique_ptr<TReportForm> { return StandardReport(FProject, i); });
}

void TMain::PrintAllCalibrations() {
    const std::vector<TResultsEntry> species = ResultsEntries(FProject, rtCalibration);
    const int count = static_cast<int>(species.size());
    if (count < 2)
        return;
    PrintAllEntries(*this, count, [this, &species](int i) -> std::unique_ptr<TReportForm> {
        return CalibrationReport(FProject, species[i].Entry);
    });
}

void TMain::PrintAllSamples() {
    const int count = FProject._a;
    if (count < 2 || !FProject.UpdateSamples())
        return;
    PrintAllEntries(*this, count, [this](int i) -> std::unique_ptr<TReportForm> { return SampleReport(FProject, i); });
}
