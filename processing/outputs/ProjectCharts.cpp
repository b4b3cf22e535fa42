/*
 * Builds and refills the program's QCustomPlot charts: a chart with a title row elided to its
 * width, and chromatograms with a hidden raw series, a visible smoothed series and the species
 * series drawn over them. Species series are addressed by position from a first index. Existing
 * graphs are reused and refilled, new ones are added without a legend entry, and those past the
 * needed count are dropped from the end. StandardChart, SampleChart and CalibrationChart build
 * parentless charts owned by the returned pointer, fill them with the same functions the window
 * uses and then set the axes.
 */
#include "ProjectCharts.h"

#include "Evaluation.h"
#include "NumberText.h"
#include "SpeciesColour.h"
#include "TProject.h"

#include <qcustomplot.h>

namespace {

void SetPoints(QCPGraph* Series, const std::vector<double>& X, const std::vector<double>& Y) {
    QVector<QCPGraphData> points(static_cast<qsizetype>(X.size()));
    for (std::size_t i = 0; i < X.size(); ++i)
        points[static_cast<qsizetype>(i)] = QCPGraphData(X[i], Y[i]);
    // The curves ascend in X already; the series must keep duplicates of X in their order.
    Series->data()->set(points, true);
}

// The species' series of a chromatogram, one per entry from series First on, reused where they exist.
QCPGraph* SpeciesSeries(QCustomPlot& Chart, int i, int First = FirstSpeciesSeries) {
    const int index = First + i;
    // Graph First + i is reused when it exists; otherwise a new graph is appended. The callers
    // here ask for i in order from 0, so the appended graph lands at index First + i.
    if (index < Chart.graphCount())
        return Chart.graph(index);
    QCPGraph* series = Chart.addGraph();
    series->removeFromLegend();
    series->setSelectable(QCP::stNone);
    return series;
}

void DropSeriesFrom(QCustomPlot& Chart, int Count, int First = FirstSpeciesSeries) {
    // Removes graphs from the end until exactly First + Count remain; graphs before First are
    // never touched.
    while (Chart.graphCount() > First + Count)
        Chart.removeGraph(Chart.graphCount() - 1);
}

void RemoveLabels(QCustomPlot& Chart) {
    // Walks backwards because removing an item shifts the indices of those after it; only items
    // marked PointLabel, as ShowCalibrationSeries marks its labels, are removed.
    for (int i = Chart.itemCount() - 1; i >= 0; --i)
        if (Chart.item(i)->property("PointLabel").toBool())
            Chart.removeItem(i);
}

void ApplyRanges(QCustomPlot& Chart, const TAxisRanges* Ranges) {
    // The axes first fit the data; saved ranges, when given, then replace that fit.
    Chart.rescaleAxes();
    if (Ranges) {
        Chart.xAxis->setRange(Ranges->XMin, Ranges->XMax);
        Chart.yAxis->setRange(Ranges->YMin, Ranges->YMax);
    }
}

// A chromatogram chart of its own, titled, with the run's curves.
std::unique_ptr<QCustomPlot> Chromatogram(const QString& Title, const TRunCurve& Curve) {
    std::unique_ptr<QCustomPlot> chart(
        CreateProjectChart(nullptr, QString(), Title, QStringLiteral("Time"), QStringLiteral("Signal")));
    QCPGraph* raw = AddLineSeries(chart.get(), QStringLiteral("RawReading"), Qt::blue, false);
    QCPGraph* reading = AddLineSeries(chart.get(), QStringLiteral("Reading"), Qt::red, true);
    ShowRunCurve(raw, reading, Curve);
    return chart;
}

} // namespace

QCustomPlot* CreateProjectChart(QWidget* Parent, const QString& Name, const QString& Title, const QString& XTitle,
                                const QString& YTitle) {
    auto* chart = new QCustomPlot(Parent);
    chart->setObjectName(Name);
    // A new top row holds the title element above the axis rect.
    chart->plotLayout()->insertRow(0);
    auto* title = new QCPTextElement(chart, Title, QFont(chart->font().family(), 11, QFont::Bold));
    title->setObjectName(Name + QStringLiteral("Title"));
    chart->plotLayout()->addElement(0, 0, title);
    chart->xAxis->setLabel(XTitle);
    chart->yAxis->setLabel(YTitle);
    // The full title is kept as a property; the element only ever shows an elided form of it.
    chart->setProperty("FullTitle", Title);
    QObject::connect(chart, &QCustomPlot::beforeReplot, title, [chart, title] {
        const QString full = chart->property("FullTitle").toString();
        const QFontMetrics metrics(title->font());
        // Before each replot the title is elided in the middle to the chart width less 20 pixels,
        // but to no less than 100 pixels.
        title->setText(metrics.elidedText(full, Qt::ElideMiddle, std::max(chart->width() - 20, 100)));
    });
    return chart;
}

void SetChartTitle(QCustomPlot* Chart, const QString& Title) {
    Chart->setProperty("FullTitle", Title);
    // The queued replot runs the beforeReplot handler, which elides the new title.
    Chart->replot(QCustomPlot::rpQueuedReplot);
}

QString ChartTitle(QCustomPlot* Chart) {
    return Chart->property("FullTitle").toString();
}

QCPGraph* AddLineSeries(QCustomPlot* Chart, const QString& Name, const QColor& Color, bool Legend) {
    QCPGraph* g = Chart->addGraph();
    g->setName(Name);
    g->setPen(QPen(Color));
    g->setProperty("objectName", Name);
    if (!Legend)
        g->removeFromLegend();
    return g;
}

void ShowRunCurve(QCPGraph* Raw, QCPGraph* Reading, const TRunCurve& Curve) {
    SetPoints(Raw, Curve.RawX, Curve.RawY);
    SetPoints(Reading, Curve.X, Curve.Y);
    // The raw series is filled but hidden; only the smoothed reading shows.
    Raw->setVisible(false);
}

void ShowWindowSeries(QCustomPlot& Chart, const TProject& Project, const TRunCurve& Curve) {
    // _sp species, plus one more while a species is in progress, but never more than the species
    // table holds.
    const int count = std::min<int>(Project._sp + (Project.SpeciesInProgress() ? 1 : 0),
                                    static_cast<int>(Project.SpeciesTable.size()));
    DropSeriesFrom(Chart, count);
    for (int k = 0; k < count; ++k) {
        const TSpeciesRec& sp = Project.SpeciesTable[k];
        QCPGraph* series = SpeciesSeries(Chart, k);
        series->setProperty("Tag", k);
        series->setPen(QPen(ColorOf(sp.Color)));
        series->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, ColorOf(sp.Color), 4));
        series->data()->clear();
        // The window is fixed in minutes; on a curve without points its ends keep the heights they had.
        const auto height = [&](const TSpeciesPlot& End) {
            // Each window end takes the smoothed height at the last curve point at or below its
            // minute.
            return Curve.X.empty() ? End.Y : Curve.Y[LastIndexAtOrBelow(Curve.X, End.X)];
        };
        series->addData(sp.Start.X, height(sp.Start));
        // An unfinished species shows only its start point.
        if (sp.Finished)
            series->addData(sp.Finish.X, height(sp.Finish));
        // Hidden when the species is excluded or the run has no SIGNAL rows.
        series->setVisible(sp.Included && Curve.SignalRows > 0);
    }
}

void ShowAreaSeries(QCustomPlot& Chart, const TProject& Project, const TRunCurve& Curve, int First) {
    int count = 0;
    // A curve without points gets no area series, so every former one is dropped below.
    if (!Curve.X.empty())
        for (int k = 0; k < static_cast<int>(Project.SpeciesTable.size()); ++k) {
            const TSpeciesRec& sp = Project.SpeciesTable[k];
            // Only finished, included species get an area. count numbers their series without
            // gaps, so the series index can differ from the species index kept in Tag.
            if (!sp.Finished || !sp.Included)
                continue;
            const QColor colour = ColorOf(sp.Color);
            QCPGraph* area = SpeciesSeries(Chart, count++, First);
            area->setProperty("Tag", k);
            area->setPen(QPen(colour));
            QColor fill = colour;
            // The area is filled with the species colour at half opacity.
            fill.setAlphaF(0.5);
            area->setBrush(QBrush(fill));
            area->data()->clear();
            const int s = LastIndexAtOrBelow(Curve.X, sp.Start.X);
            const int f = LastIndexAtOrBelow(Curve.X, sp.Finish.X);
            // The area follows the curve points from the start's index to the finish's, both
            // included.
            for (int j = s; j <= f; ++j)
                area->addData(Curve.X[j], Curve.Y[j]);
        }
    DropSeriesFrom(Chart, count, First);
}

void ShowCalibrationSeries(QCustomPlot& Chart, QCPGraph* Points, QCPGraph* Trend, const TProject& Project, int k,
                           bool Labels) {
    Points->data()->clear();
    Trend->data()->clear();
    if (Labels)
        RemoveLabels(Chart);
    // With no valid species the series stay empty, and the labels are gone too when Labels is set.
    if (k < 0 || k >= static_cast<int>(Project.SpeciesTable.size()))
        return;
    const TSpeciesRec& sp = Project.SpeciesTable[k];
    const QColor colour = ColorOf(sp.Color);
    Points->setPen(QPen(colour));
    Points->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, colour, colour, 4));
    // MeasuredBy 1 labels the axis as peak height; any other value labels it as peak area.
    Chart.yAxis->setLabel(sp.MeasuredBy == 1 ? QStringLiteral("Peak Height") : QStringLiteral("Peak Area"));
    float largest = 0;
    bool any = false;
    for (const TCalibrationRow& row : Project.CalibrationRows(k)) {
        Points->addData(row.Conc, row.Response);
        const float x = static_cast<float>(row.Conc);
        // largest starts from the first row's concentration rather than 0, so a set of only
        // negative concentrations keeps its greatest value.
        largest = any ? std::max(largest, x) : x;
        any = true;
        if (!Labels)
            continue;
        auto* label = new QCPItemText(&Chart);
        // The mark lets RemoveLabels find this label on the next refill.
        label->setProperty("PointLabel", true);
        label->position->setCoords(row.Conc, row.Response);
        label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setPadding(QMargins(0, 0, 0, 5));
        label->setText(FloatToText(row.Conc));
    }
    Trend->setPen(QPen(colour));
    // The trend line runs from concentration 0 to the largest; with no rows, both of its ends sit
    // at 0.
    Trend->addData(0, TrendValue(sp.Slope, sp.Intercept, 0));
    Trend->addData(largest, TrendValue(sp.Slope, sp.Intercept, largest));
}

TAxisRanges AxisRangesOf(const QCustomPlot& Chart) {
    return {Chart.xAxis->range().lower, Chart.xAxis->range().upper, Chart.yAxis->range().lower,
            Chart.yAxis->range().upper};
}

std::unique_ptr<QCustomPlot> StandardChart(const TProject& Project, const QString& Path, const TRunCurve& Curve,
                                           const TAxisRanges* Ranges) {
    std::unique_ptr<QCustomPlot> chart = Chromatogram(Path, Curve);
    ShowWindowSeries(*chart, Project, Curve);
    ApplyRanges(*chart, Ranges);
    return chart;
}

std::unique_ptr<QCustomPlot> SampleChart(const TProject& Project, const QString& Path, const TRunCurve& Curve,
                                         const TAxisRanges* Ranges) {
    std::unique_ptr<QCustomPlot> chart = Chromatogram(Path, Curve);
    ShowAreaSeries(*chart, Project, Curve);
    ApplyRanges(*chart, Ranges);
    return chart;
}

std::unique_ptr<QCustomPlot> CalibrationChart(const TProject& Project, int k) {
    std::unique_ptr<QCustomPlot> chart(CreateProjectChart(nullptr, QString(), QStringLiteral("Calibration"),
                                                          QStringLiteral("Concentration"),
                                                          QStringLiteral("Peak Area")));
    QCPGraph* points = AddLineSeries(chart.get(), QStringLiteral("PointSeries"), Qt::blue, true);
    // Points only, with no connecting line.
    points->setLineStyle(QCPGraph::lsNone);
    QCPGraph* trend = AddLineSeries(chart.get(), QStringLiteral("Trend"), Qt::red, true);
    ShowCalibrationSeries(*chart, points, trend, Project, k);
    // Fits the axes to the points and the trend just added.
    chart->rescaleAxes();
    return chart;
}
