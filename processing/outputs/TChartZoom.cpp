#include "TChartZoom.h"

#include <QMouseEvent>
#include <algorithm>

bool IsClick(const QPointF& Press, const QPointF& Release) {
    return (Release - Press).manhattanLength() <= ClickPixels;
}

TChartZoom::TChartZoom(QCustomPlot* Graph, QObject* Parent, std::function<TChartView()> ViewNow)
    : QObject(Parent), FGraph(Graph), FViewNow(std::move(ViewNow)) {
    if (!FGraph)
        return;
    // The chart hands the rectangle over and leaves its zooming to us, so that the view is kept first.
    FGraph->setSelectionRectMode(QCP::srmCustom);
    FGraph->selectionRect()->setPen(QPen(Qt::gray, 1, Qt::DotLine));
    FGraph->selectionRect()->setBrush(Qt::NoBrush);
    connect(FGraph->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& Rect, QMouseEvent*) { ZoomToRect(Rect); });
    // The chart does not draw itself again when a rectangle ends as a click.
    connect(FGraph->selectionRect(), &QCPSelectionRect::canceled, this,
            [this] { FGraph->replot(QCustomPlot::rpQueuedReplot); });
    FGraph->installEventFilter(this);
}

bool TChartZoom::eventFilter(QObject* Watched, QEvent* Event) {
    // The chart is looked at only for the events below: a comparison with the guarded pointer casts the watched
    // object, which is no chart any more while it is being destroyed.
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // The chart would draw its rectangle with any button.
        if (Watched == FGraph && static_cast<QMouseEvent*>(Event)->button() != Qt::LeftButton)
            return true;
        break;
    case QEvent::Wheel:
        if (Watched == FGraph)
            BeginZoom();
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}

TChartView TChartZoom::ViewNow() const {
    if (FViewNow)
        return FViewNow();
    return {FGraph->xAxis->range(), FGraph->yAxis->range()};
}

void TChartZoom::BeginZoom() {
    if (FUnzoomed || (!FGraph && !FViewNow))
        return;
    FUnzoomed = ViewNow();
    emit ZoomedChanged(true);
}

void TChartZoom::ZoomToRect(const QRect& Rect) {
    if (!FGraph)
        return;
    // The rectangle comes as the drag made it, its width or height negative when dragged up or to the left: its
    // corners are taken, not its size.
    const QPoint from(Rect.left(), Rect.top());
    const QPoint to(Rect.right(), Rect.bottom());
    if (!IsClick(from, to) && from.x() != to.x() && from.y() != to.y()) {
        BeginZoom();
        for (QCPAxis* axis : {FGraph->xAxis, FGraph->yAxis}) {
            const bool across = axis == FGraph->xAxis;
            const double a = axis->pixelToCoord(across ? from.x() : from.y());
            const double b = axis->pixelToCoord(across ? to.x() : to.y());
            axis->setRange(std::min(a, b), std::max(a, b));
        }
    }
    // Drawn again whether it zoomed or not, or the rectangle stays on the chart.
    FGraph->replot(QCustomPlot::rpQueuedReplot);
}

std::optional<TChartView> TChartZoom::TakeUnzoomed() {
    std::optional<TChartView> view;
    view.swap(FUnzoomed);
    if (view)
        emit ZoomedChanged(false);
    return view;
}

bool TChartZoom::ZoomOut() {
    const std::optional<TChartView> view = TakeUnzoomed();
    if (!view || !FGraph)
        return false;
    FGraph->xAxis->setRange(view->X);
    FGraph->yAxis->setRange(view->Y);
    FGraph->replot(QCustomPlot::rpQueuedReplot);
    return true;
}
