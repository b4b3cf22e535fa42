#pragma once
// The project's charts as the tabs show them and the reports print them: a run's raw and smoothed curves with
// the species' windows (a standard) or their shaded areas (a sample), and a species' calibration points and
// line. The window's charts and the report's own charts are filled by the same functions.

#include <QColor>
#include <QString>
#include <memory>

class QCPGraph;
class QCustomPlot;
class QWidget;
class TProject;
struct TRunCurve;

// A chart laid out as the tabs have it: a title over the plot and the axis titles. The chart keeps its full
// title and shows it elided in the middle, so that a long path keeps its file name in view.
QCustomPlot* CreateProjectChart(QWidget* Parent, const QString& Name, const QString& Title, const QString& XTitle,
                                const QString& YTitle);
void SetChartTitle(QCustomPlot* Chart, const QString& Title);
QString ChartTitle(QCustomPlot* Chart);
QCPGraph* AddLineSeries(QCustomPlot* Chart, const QString& Name, const QColor& Color, bool Legend);

// A chromatogram chart's series of species follow the raw (0) and the smoothed (1) series.
constexpr int FirstSpeciesSeries = 2;

// A chromatogram chart's first two series: the raw points (hidden) and the smoothed curve.
void ShowRunCurve(QCPGraph* Raw, QCPGraph* Reading, const TRunCurve& Curve);
// From series 2 on, one per species begun (species k is series k + 2): its window's ends at the heights the
// curve has there, visible while the species is included and the run has points.
void ShowWindowSeries(QCustomPlot& Chart, const TProject& Project, const TRunCurve& Curve);
// From series First on, one per finished, included species: the curve's points in its window, shaded. The
// series after them are removed.
void ShowAreaSeries(QCustomPlot& Chart, const TProject& Project, const TRunCurve& Curve, int First = 2);
// Species k's calibration: one point per open standard (labelled with its concentration when Labels is set,
// the labels of another species removed), and the trend line from concentration 0 to the largest.
void ShowCalibrationSeries(QCustomPlot& Chart, QCPGraph* Points, QCPGraph* Trend, const TProject& Project, int k,
                           bool Labels = true);

// What a chart shows of its axes, to print a chart as the tab shows it.
struct TAxisRanges {
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};
TAxisRanges AxisRangesOf(const QCustomPlot& Chart);

// Charts of their own, for the reports: the chromatogram of a standard (with its windows) or of a sample (with
// its areas) titled with the run's path, and a species' calibration. Ranges: the axes to show, or the data's.
std::unique_ptr<QCustomPlot> StandardChart(const TProject& Project, const QString& Path, const TRunCurve& Curve,
                                           const TAxisRanges* Ranges = nullptr);
std::unique_ptr<QCustomPlot> SampleChart(const TProject& Project, const QString& Path, const TRunCurve& Curve,
                                         const TAxisRanges* Ranges = nullptr);
std::unique_ptr<QCustomPlot> CalibrationChart(const TProject& Project, int k);
