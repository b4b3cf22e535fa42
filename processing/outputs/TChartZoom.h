#pragma once
// The mouse zoom of a chart, one for the chromatogram tabs and the overlay window alike: a rectangle dragged with
// the left button, from any corner to the opposite one, shows what it holds; the wheel zooms about the mouse;
// every zoom first keeps the view from before the first one, which Zoom Out brings back. The right button draws
// no rectangle: it opens the chart's menu. A drag of no more than a click's stray is a click.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <optional>
#include <qcustomplot.h>

class QRect;

// How far (pixels, across plus down) the mouse may stray between press and release for a click: the chart's own
// rule, by which it ends a drawn rectangle as a click rather than handing it over.
constexpr double ClickPixels = 3;
bool IsClick(const QPointF& Press, const QPointF& Release);

// What a chart shows: the bottom axis' range and the left axis'.
struct TChartView {
    QCPRange X;
    QCPRange Y;
};

class TChartZoom : public QObject {
    Q_OBJECT
public:
    // ViewNow gives the view as the chart's owner holds it, kept at the first zoom; without it the axes' ranges.
    TChartZoom(QCustomPlot* Graph, QObject* Parent, std::function<TChartView()> ViewNow = {});

    bool Zoomed() const { return FUnzoomed.has_value(); }
    // Keeps the view from before the first zoom; every way of zooming calls it before the view changes.
    void BeginZoom();
    // The chart shows what Rect (pixels of the chart, its first corner where the drag began) holds. A rectangle
    // of a click's size, or one without height or width, zooms nothing.
    void ZoomToRect(const QRect& Rect);
    // The view from before the first zoom, which ends the zoom; none while not zoomed.
    std::optional<TChartView> TakeUnzoomed();
    // The chart shows the view from before the first zoom again; false while not zoomed.
    bool ZoomOut();

signals:
    void ZoomedChanged(bool Zoomed);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TChartView ViewNow() const;

    QPointer<QCustomPlot> FGraph;
    std::function<TChartView()> FViewNow;
    std::optional<TChartView> FUnzoomed;
};
