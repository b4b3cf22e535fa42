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
#include <functional>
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

// Print All's work behind the progress window: first the runs the reports need read (Prepare steps; the runs of
// the entries themselves are read as each is built), then one report per entry. The window shows before any run is
// read, its bar follows the steps done, and its events are handled after every step, so that Cancel is seen: a
// cancelled document is neither previewed nor kept. Build returns nothing when its entry failed (the problem given).
struct TPrintAllJob {
    int Prepare = 0;
    std::function<void(int Step)> PrepareStep;
    // The entries to report, known once the preparing steps are done; fewer than two: nothing is printed.
    std::function<int()> Entries;
    std::function<std::unique_ptr<TReportForm>(int Entry)> Build;
};

void PrintAllEntries(TMain& M, int Expected, const TPrintAllJob& Job) {
    std::vector<std::unique_ptr<TReportForm>> reports;
    {
        TProgressFrm progress(&M);
        progress.Start(QStringLiteral("Generating Report..."));
        int total = Job.Prepare + Expected;
        const auto cancelled = [&](int Done) {
            progress.SetDone(Done, total);
            return progress.ModalResult() == mrCancel;
        };
        for (int i = 0; i < Job.Prepare; ++i) {
            Job.PrepareStep(i);
            if (cancelled(i + 1))
                return;
        }
        const int count = Job.Entries();
        if (count < 2)
            return;
        total = Job.Prepare + count;
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<TReportForm> rpt = Job.Build(i);
            if (!rpt)
                return;
            reports.push_back(std::move(rpt));
            if (cancelled(Job.Prepare + i + 1))
                return;
        }
    }
    TReportDocument composite;
    for (const auto& r : reports)
        composite.Reports.push_back(r.get());
    TReportDocument::Previewer(composite, &M);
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
    if (count < 2)
        return;
    // Each standard is read as its report is built, the others meanwhile on the worker pool.
    FProject.ReadRunsAhead(rkStandards);
    TPrintAllJob job;
    job.Entries = [count] { return count; };
    job.Build = [this](int i) -> std::unique_ptr<TReportForm> { return StandardReport(FProject, i); };
    PrintAllEntries(*this, count, job);
}

void TMain::PrintAllCalibrations() {
    const int expected = static_cast<int>(ResultsEntries(FProject, rtCalibration).size());
    if (expected < 2)
        return;
    // Every standard is read before the first line is fitted; the species with a line are those left then.
    std::vector<TResultsEntry> species;
    FProject.ReadRunsAhead(rkStandards);
    TPrintAllJob job;
    job.Prepare = FProject._s;
    job.PrepareStep = [this](int i) { FProject.UpdateStandard(i); };
    job.Entries = [this, &species] {
        FProject.UpdateCalibration();
        species = ResultsEntries(FProject, rtCalibration);
        return static_cast<int>(species.size());
    };
    job.Build = [this, &species](int i) -> std::unique_ptr<TReportForm> {
        return CalibrationReport(FProject, species[i].Entry);
    };
    PrintAllEntries(*this, expected, job);
}

void TMain::PrintAllSamples() {
    const int count = FProject._a;
    if (count < 2)
        return;
    // The lines come from every standard: those are read first, then each sample as its report is built.
    FProject.ReadRunsAhead(rkStandards);
    TPrintAllJob job;
    job.Prepare = FProject._s;
    job.PrepareStep = [this](int i) { FProject.UpdateStandard(i); };
    job.Entries = [this, count] {
        FProject.UpdateCalibration();
        FProject.ReadRunsAhead(rkSamples);
        return count;
    };
    job.Build = [this](int i) -> std::unique_ptr<TReportForm> { return SampleReport(FProject, i); };
    PrintAllEntries(*this, count, job);
}
