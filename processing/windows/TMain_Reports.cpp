// The reports of the three tabs: Print Selected prints the entry shown on the active tab with the page total in
// its footers; Print All loads every entry of the tab's list in turn, builds its report and previews them all as
// one document.

#include "TMain.h"

#include "Evaluation.h"
#include "NumberText.h"
#include "ProjectDialogParts.h"
#include "TDialogs.h"
#include "TEventPump.h"
#include "TProgressFrm.h"
#include "TReportDocument.h"
#include "TReportForm.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <memory>
#include <qcustomplot.h>

namespace {

const QString NoSpeciesText = QStringLiteral("This task cannot be performed\rPlease define your species");

QString MethodText(const QTableWidget* Grid, int Row) {
    const QTableWidgetItem* item = Grid->item(Row, 1);
    return item ? item->text() : QString();
}

TRunReportTexts RunTexts(const QString& Project, const QString& File, const QTableWidget* Method) {
    TRunReportTexts t;
    t.Project = Project;
    t.Filename = File;
    t.Gain = MethodText(Method, 0);
    t.Mode = MethodText(Method, 1);
    t.Pump1 = MethodText(Method, 2);
    t.Pump2 = MethodText(Method, 3);
    t.Primary = MethodText(Method, 4);
    t.Boost = MethodText(Method, 5);
    t.Filter = MethodText(Method, 6);
    t.InjectPort = MethodText(Method, 7);
    t.InjectTwice = MethodText(Method, 8);
    t.LoadTime = MethodText(Method, 9);
    t.RunTime = MethodText(Method, 10);
    t.MthName = MethodText(Method, 11);
    // Rows 12 and 13, the method's dates, are not printed.
    t.SName = MethodText(Method, 14);
    t.SId = MethodText(Method, 15);
    t.Dilution = MethodText(Method, 16);
    return t;
}

std::unique_ptr<TReportForm> StandardReport(TMain& M, int Entry) {
    auto rpt = std::make_unique<TRptStandard>();
    rpt->BuildReport(RunTexts(M.Project().ProjectName, M.Project().StandardTable[Entry].Filename, M.s_MethodProperty),
                     *M.s_Grid);
    rpt->CopyChart(*M.s_Graph);
    return rpt;
}

std::unique_ptr<TReportForm> SampleReport(TMain& M, int Entry) {
    auto rpt = std::make_unique<TRptSample>();
    rpt->BuildReport(RunTexts(M.Project().ProjectName, M.Project().SampleTable[Entry].Filename, M.a_MethodProperty),
                     *M.a_Grid);
    rpt->CopyChart(*M.a_Graph);
    return rpt;
}

// The report of species k as the calibration tab shows it. The correlation coefficient is the fit's, at the five
// decimals the tab shows.
std::unique_ptr<TReportForm> CalibrationReport(TMain& M, int k) {
    const TSpeciesRec& sp = M.Project().SpeciesTable[k];
    auto rpt = std::make_unique<TRptCalibration>();
    rpt->BuildReport(M.Project().ProjectName, sp.Name, M.Project()._s, sp.MeasuredBy, sp.Slope, sp.Intercept,
                     RoundedTo(sp.CC, 5), *M.c_Grid);
    rpt->CopyChart(*M.c_Graph);
    return rpt;
}

// Prepares the report once for its page total, then previews it with the total in every footer.
void PreviewSelected(TMain& M, TReportForm& Report) {
    Report.PageNumber = Report.Prepare();
    TReportDocument doc;
    doc.Reports.push_back(&Report);
    TReportDocument::Previewer(doc, &M);
}

bool ValidEntry(int Entry, std::size_t Count) {
    return Entry >= 0 && static_cast<std::size_t>(Entry) < Count;
}

} // namespace

void TMain::WireReports() {
    for (QToolButton* b : {s_TBtnPrint, c_TBtnPrint, a_TBtnPrint})
        connect(b, &QToolButton::clicked, this, [this] { RunCommand([this] { PrintSelectedClick(); }); });
    connect(PrintSelected, &QAction::triggered, this, [this] { RunCommand([this] { PrintSelectedClick(); }); });
    connect(PrintAll, &QAction::triggered, this, [this] { RunCommand([this] { PrintAllClick(); }); });
}

void TMain::PrintSelectedClick() {
    QWidget* tab = PageControl1->currentWidget();
    if (tab == TabStandards) {
        if (FProject._sp == 0) {
            ErrorBox(NoSpeciesText);
            return;
        }
        // After a removal no standard may be shown; there is nothing to print then.
        if (!ValidEntry(FProject._scurrent,
                        std::min<std::size_t>(FProject.StandardTable.size(), std::max(FProject._s, 0)))) {
            ErrorBox(QStringLiteral("Please select a standard to print."));
            return;
        }
        PreviewSelected(*this, *StandardReport(*this, FProject._scurrent));
    } else if (tab == TabCalibration) {
        if (!ValidEntry(FProject._spcurrent, FProject.SpeciesTable.size()) ||
            !FProject.SpeciesTable[FProject._spcurrent].Finished) {
            ErrorBox(QStringLiteral("Please select a species to print."));
            return;
        }
        if (std::unique_ptr<TReportForm> rpt = CalibrationReport(*this, FProject._spcurrent))
            PreviewSelected(*this, *rpt);
    } else if (tab == TabSamples) {
        if (FProject._sp == 0) {
            ErrorBox(NoSpeciesText);
            return;
        }
        if (!ValidEntry(FProject._acurrent,
                        std::min<std::size_t>(FProject.SampleTable.size(), std::max(FProject._a, 0)))) {
            ErrorBox(QStringLiteral("Please select a sample to print."));
            return;
        }
        PreviewSelected(*this, *SampleReport(*this, FProject._acurrent));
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

namespace {

// Builds one report per entry behind the progress window and previews them as one document unless the user
// cancelled or an entry could not be built. Build returns nothing when its entry failed (the error shown).
void PrintAllEntries(TMain& M, int Count, const std::function<std::unique_ptr<TReportForm>(int)>& Build) {
    std::vector<std::unique_ptr<TReportForm>> reports;
    bool complete = true;
    {
        TProgressFrm progress(&M);
        progress.setWindowTitle(QStringLiteral("Generating Report..."));
        progress.show();
        Delay(0, 50);
        for (int i = 0; i < Count; ++i) {
            std::unique_ptr<TReportForm> rpt = Build(i);
            if (!rpt) {
                complete = false;
                break;
            }
            reports.push_back(std::move(rpt));
            progress.ProgressBar->setValue(progress.ProgressBar->value() + 100 / Count);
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

void TMain::PrintAllStandards() {
    const int count = FProject.Runs(rkStandards).Count();
    if (count < 2)
        return;
    const int selected = s_SampleList->currentRow();
    PrintAllEntries(*this, count, [this](int i) -> std::unique_ptr<TReportForm> {
        if (!FProject.ShowRun(rkStandards, i))
            return nullptr;
        return StandardReport(*this, i);
    });
    if (selected >= 0 && selected < count)
        FProject.ShowRun(rkStandards, selected);
}

void TMain::PrintAllCalibrations() {
    const int count = c_SampleList->rowCount();
    if (count < 2)
        return;
    PrintAllEntries(*this, count, [this](int i) -> std::unique_ptr<TReportForm> {
        const QTableWidgetItem* cell = c_SampleList->item(i, 1);
        bool ok = false;
        const int k = cell ? cell->text().toInt(&ok) : -1;
        if (!ok || !ValidEntry(k, FProject.SpeciesTable.size()) || !FProject.SpeciesTable[k].Finished) {
            ErrorBox(QStringLiteral("'%1' is not a valid integer value").arg(cell ? cell->text() : QString()));
            return nullptr;
        }
        ShowCalibration(k);
        return CalibrationReport(*this, k);
    });
    ShowCalibration(FProject._spcurrent);
}

void TMain::PrintAllSamples() {
    const int count = FProject.Runs(rkSamples).Count();
    if (count < 2)
        return;
    const int selected = a_SampleList->currentRow();
    PrintAllEntries(*this, count, [this](int i) -> std::unique_ptr<TReportForm> {
        if (!FProject.ShowRun(rkSamples, i))
            return nullptr;
        return SampleReport(*this, i);
    });
    if (selected >= 0 && selected < count)
        FProject.ShowRun(rkSamples, selected);
}
