#pragma once
// The live charts of the main window: Chart1 with the detector signal ("Detector") and its moving average
// ("MovingAve"), Chart2 with the pump pressure ("PumpPsi", shown only when a pump is in use). Both show one
// shared time window of viewWindow that moves on by Scroll when a point passes its end; the time axes are
// labelled every Step with the minutes and seconds since the window's start ("75:00" after 75 minutes).
//
// Times are fractions of a day since the midnight before the run: a run past midnight goes on at 1 and more, so
// the window and its labels keep counting up. Appending a point costs the same however long the run is. The
// window's ends, length, label step and scroll step are held here and nowhere else.
//
// Points, axis ranges and settings take effect at once; the drawing follows once per pass of the event loop, at
// most once a frame, and not at all while a chart is hidden (it is drawn when it shows again). The series lie on a
// layer of their own: while the axes stay as they were, a new point redraws only the strip of that layer where it
// lies, and only that strip is painted.

#include "TChartProperties.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <limits>
#include <vector>

class QCPGraph;
class QCPLayer;
class QCustomPlot;
class QPagedPaintDevice;
class QPrinter;
class TFrameTimer;
class QWidget;
struct TRunSignalRow;
struct TRunPressureRow;

// The label of a time-axis tick at time T (fraction of a day) in a window starting at xMin: whole seconds of T
// less whole seconds of xMin, as minutes and seconds of at least two digits each; minutes do not stop at 59.
// A tick before the start (a chart whose axis lags the shared window) shows the difference with a minus sign.
QString ElapsedTimeLabel(double T, double xMin);

// The label step that keeps the labels of a time axis apart: Step itself when every label fits beside the
// next, else the smallest whole multiple of Step that fits. Pixels is the axis length, LabelPixels the room one
// label takes along the axis.
double FittingLabelStep(double Step, double Range, int Pixels, int LabelPixels);

class TLiveCharts : public QObject {
    Q_OBJECT
public:
    // Chart1 and Chart2 are children of Parent, for the main window to place.
    explicit TLiveCharts(QWidget* Parent);
    ~TLiveCharts() override;

    QCustomPlot* Chart1;
    QCustomPlot* Chart2;
    QCPGraph* Series1; // "Detector"
    QCPGraph* Series2; // "MovingAve"
    QCPGraph* Series3; // "PumpPsi"

    // The shared time window, as fractions of a day.
    double xMin = 0;
    double xMax = 0;
    double viewWindow = 10.0 / 1440;
    double Step = 1.0 / 1440;
    double Scroll = 0.5 / 1440;

    // Applies the settings at start-up: draw-all, signal colour, back wall, window lengths (a name that names no
    // length keeps the length before), both time axes, and the pressure chart shown with a pump only.
    void ApplySettings(const TChartProperties& Properties, bool pumpInUse);
    // Applies the Chart Properties as confirmed: the above, the signal axis range, and which series show.
    void ApplyChartProperties(const TChartProperties& Properties);
    void SetPressureVisible(bool Visible);

    // xMin := Start (a time of day), xMax := xMin + viewWindow; both axes.
    void SetWindowStart(double Start);
    // The moving average's period (the method's filter factor); the average is computed again for the run.
    void SetPeriod(int Period);
    int Period() const { return FPeriod; }

    void ClearSignal();
    void ClearPressure();
    // One point at time X: the time of day in days, a day more for every midnight the run has passed (as the run
    // feed and the run-file readers count it). Scrolls the window one step when the point lies past its end, then
    // redraws the chart.
    void AddSignal(double X, double Value);
    void AddPressure(double X, double Psi);
    // A stored run: every signal and pressure row, the window from the first signal time on.
    void ShowRun(const std::vector<TRunSignalRow>& Signal, const std::vector<TRunPressureRow>& Pressure);

    void ScrollSignalChart();
    void ScrollPressureChart();
    // The area a series may draw in: its axes' rectangle. The chart clips every series' drawing to it, so a
    // value beyond the axis range never draws over the axes or the labels.
    static QRect SeriesAxisRect(const QCPGraph* Series);

    // File > Save Chart As, Print Preview, Print: the signal chart only. Save Chart As and Print Preview open
    // their dialog and return; what the user chooses is done once the dialog is answered.
    void menuSaveChartAsClick();
    void menuPrintPreviewClick();
    void menuPrintClick();
    // Draws the signal chart on the printer's page inside margins of 15, 30, 15 and 30 percent (left, top, right,
    // bottom).
    void PrintChart(QPagedPaintDevice& Printer);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SaveChart(const QString& Path);
    // What was last drawn of one chart: the series layer alone may be drawn again while the axes still show
    // these ranges.
    struct TChartDrawing {
        QCustomPlot* Chart = nullptr;
        QCPLayer* Layer = nullptr;
        bool Pending = false;
        bool Whole = true;
        double XLower = 0, XUpper = 0, YLower = 0, YUpper = 0;
        // The keys between which points came since the last drawing.
        double KeyFrom = std::numeric_limits<double>::infinity();
        double KeyTo = -std::numeric_limits<double>::infinity();
    };

    void SetAxis(QCustomPlot* Chart);
    // Sets the signal axis range and asks for the chart to be drawn; Whole when more than the series changed.
    void Redraw(QCustomPlot* Chart, bool Whole = false);
    TChartDrawing& DrawingOf(const QCustomPlot* Chart);
    void MarkNewPoint(TChartDrawing& Drawing, const QCPGraph* Series, double x);
    void DrawCharts();
    void Draw(TChartDrawing& Drawing);
    // Draws the series layer alone and paints the strip of the new points; false when the chart must be drawn
    // whole.
    bool DrawNewPoints(TChartDrawing& Drawing);

    QWidget* FParent;
    int FPeriod = 16;
    std::vector<double> FRawY;
    double FMaxSignalX = 0;
    double FMaxPressureX = 0;
    bool FHasSignal = false;
    bool FHasPressure = false;
    bool FYAutoMin = false;
    bool FYAutoMax = false;
    double FYMin = 0;
    double FYMax = 2000;
    TChartDrawing FDrawing1;
    TChartDrawing FDrawing2;
    TFrameTimer* FDrawTimer;
};
