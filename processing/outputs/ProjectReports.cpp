/*
 * Builds the printable reports. A run report reads the run's curve and details, brings the
 * standard's or sample's numbers up to date, fills the report from RunTexts and the result table,
 * then copies in a chart made for the report. The calibration report updates the calibration
 * first, then prints the species' line, its residual grid and its own chart. A failed read or
 * update returns null before any report object is made.
 */
#include "ProjectReports.h"

#include "Evaluation.h"
#include "ProjectCharts.h"
#include "ResultTables.h"
#include "TProject.h"
#include "TReportForm.h"

#include <qcustomplot.h>

namespace {

// The run's details as its report prints them; the method's dates (rows 12 and 13) are not printed.
TRunReportTexts RunTexts(const QString& Project, const QString& File, const TRunDetails& Details) {
    // Details.Texts is read by fixed position, index 0 the gain through 16 the dilution, so it
    // must hold at least 17 entries.
    const auto& d = Details.Texts;
    TRunReportTexts t;
    t.Project = Project;
    t.Filename = File;
    t.Gain = d[0];
    t.Mode = d[1];
    t.Pump1 = d[2];
    t.Pump2 = d[3];
    t.Primary = d[4];
    t.Boost = d[5];
    t.Filter = d[6];
    t.InjectPort = d[7];
    t.InjectTwice = d[8];
    t.LoadTime = d[9];
    t.RunTime = d[10];
    t.MthName = d[11];
    t.SName = d[14];
    t.SId = d[15];
    t.Dilution = d[16];
    return t;
}

// The report of a standard or a sample: the run's details, its results and its chart.
template <typename TReport>
std::unique_ptr<TReport> RunReport(TProject& Project, TRunKind Kind, int Entry, const TAxisRanges* Ranges) {
    TRunDetails details;
    const std::shared_ptr<const TRunCurve> curve = Project.Curve(Kind, Entry, &details);
    const bool standard = Kind == rkStandards;
    // The update is tried only when the curve was read, since the condition stops at the first
    // failure; either failure returns null.
    if (!curve || !(standard ? Project.UpdateStandard(Entry) : Project.UpdateSample(Entry)))
        return nullptr;
    auto rpt = std::make_unique<TReport>();
    rpt->BuildReport(RunTexts(Project.ProjectName, Project.Runs(Kind).Name(Entry), details),
                     standard ? StandardResults(Project, Entry) : SampleResults(Project, Entry));
    const QString path = Project.RunPath(Kind, Entry);
    // The chart is a temporary made for the copy and freed at the end of the statement.
    rpt->CopyChart(
        *(standard ? StandardChart(Project, path, *curve, Ranges) : SampleChart(Project, path, *curve, Ranges)));
    return rpt;
}

} // namespace

std::unique_ptr<TRptStandard> StandardReport(TProject& Project, int Standard, const TAxisRanges* Ranges) {
    return RunReport<TRptStandard>(Project, rkStandards, Standard, Ranges);
}

std::unique_ptr<TRptSample> SampleReport(TProject& Project, int Sample, const TAxisRanges* Ranges) {
    return RunReport<TRptSample>(Project, rkSamples, Sample, Ranges);
}

std::unique_ptr<TRptCalibration> CalibrationReport(TProject& Project, int k) {
    if (!Project.UpdateCalibration())
        return nullptr;
    const TSpeciesRec& sp = Project.SpeciesTable[k];
    auto rpt = std::make_unique<TRptCalibration>();
    // The coefficient is printed at the five decimals the calibration tab shows it with.
    rpt->BuildReport(Project.ProjectName, sp.Name, Project._s, sp.MeasuredBy, sp.Slope, sp.Intercept,
                     RoundedTo(sp.CC, 5), CalibrationResults(Project, k));
    rpt->CopyChart(*CalibrationChart(Project, k));
    return rpt;
}
