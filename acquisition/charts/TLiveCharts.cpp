#include "TLiveCharts.h"

#include "MovingAverage.h"
#include "TChartExport.h"
#include "TDialogs.h"
#include "TFrameTimer.h"
#include "TGuarded.h"
#include "TPrintToFile.h"
#include "TRunFileReader.h"

#include <QEvent>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <qcustomplot.h>

namespace {

// A series of the live charts: a line graph that can draw again only the strip of the chart where points came,
// the same pixels as its whole drawing gives there.
//
// What a new point changes of the line as the graph draws it: the segment into the point before it (which loses the
// end cap that the smoothing of a line's last segment gets, and with it shifts every pixel of that segment), and,
// where many points share a screen column and the graph draws each column as one (adaptive sampling), that
// column's drawing and the segment into it. Whether it samples at all is decided over the whole visible line.
class TLiveSeries : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

    // The line is drawn as these charts draw it (a plain line, nothing selected), and the whole line would be
    // drawn the way it was drawn last (sampled by columns or point by point): a strip of it can be drawn alone.
    bool StripDrawable() const { return FDrawnSampled && Plain() && Sampled(VisibleBegin()) == *FDrawnSampled; }

    // The key from which the drawn line changes when points come after the point at Key, the last before them:
    // the last point of a screen column before that point's column, at least one point before it.
    double ChangedFrom(double Key) const {
        auto last = std::upper_bound(mDataContainer->constBegin(), mDataContainer->constEnd(),
                                     QCPGraphData::fromSortKey(Key), qcpLessThanSortKey<QCPGraphData>);
        if (last == mDataContainer->constBegin())
            return Key;
        --last;
        auto from = last;
        while (from != mDataContainer->constBegin() && (from == last || Column(from->key) == Column(last->key)))
            --from;
        return from->key;
    }

    // Draws the part of the line inside Strip (widget pixels) as the layer draws the series: clipped to its axes,
    // with its own smoothing.
    void DrawStrip(QCPPainter* Painter, const QRect& Strip) {
        Painter->save();
        Painter->setClipRect(clipRect().translated(0, -1).intersected(Strip));
        applyDefaultAntialiasingHint(Painter);
        if (const int first = StripBegin(Strip); first >= 0) {
            QVector<QPointF> lines;
            getLines(&lines, QCPDataRange(first, dataCount()));
            Painter->setPen(mPen);
            Painter->setBrush(Qt::NoBrush);
            drawLinePlot(Painter, lines);
        } else {
            draw(Painter);
        }
        Painter->restore();
    }

    // Widens Low and High to the values of the points from From to To, the keys included (gaps aside), and of the
    // points sharing From's screen column: what the line as drawn between them can reach, point by point or column
    // by column (a column is drawn from its lowest and highest value, whichever point of it they are).
    void ValueSpan(double From, double To, double& Low, double& High) const {
        auto first = mDataContainer->findBegin(From, false);
        if (first != mDataContainer->constEnd()) {
            const int column = Column(first->key);
            while (first != mDataContainer->constBegin() && Column((first - 1)->key) == column)
                --first;
        }
        for (auto p = first; p != mDataContainer->constEnd() && p->key <= To; ++p)
            if (!std::isnan(p->value)) {
                Low = std::min(Low, p->value);
                High = std::max(High, p->value);
            }
    }

    // The chart was drawn whole on screen (by the charts or by the chart itself, resized): the line as drawn.
    void NoteWholeDrawing() { FDrawnSampled = Plain() && Sampled(VisibleBegin()); }

private:
    bool Plain() const {
        return mKeyAxis && mValueAxis && mLineStyle == lsLine && mScatterStyle.isNone() &&
               mBrush.style() == Qt::NoBrush && !selected() && mKeyAxis->range().size() > 0;
    }

    // The graph puts points in screen columns by their pixel cut to a whole number.
    int Column(double Key) const { return static_cast<int>(mKeyAxis->coordToPixel(Key)); }

    QCPGraphDataContainer::const_iterator VisibleBegin() const {
        QCPGraphDataContainer::const_iterator begin, end;
        getVisibleDataBounds(begin, end, QCPDataRange(0, dataCount()));
        return begin;
    }

    // Whether the graph samples the visible line from From on by columns: when it holds two points a pixel.
    bool Sampled(QCPGraphDataContainer::const_iterator From) const {
        QCPGraphDataContainer::const_iterator begin, end;
        getVisibleDataBounds(begin, end, QCPDataRange(0, dataCount()));
        if (From == end)
            return false;
        const double span = std::abs(mKeyAxis->coordToPixel(From->key) - mKeyAxis->coordToPixel((end - 1)->key));
        return mAdaptiveSampling && static_cast<double>(end - From) >= std::trunc(2 * span + 2);
    }

    // The first point of the part of the line to draw for Strip: two screen columns before the last column left of
    // the strip, so that the first segment drawn (with its begin cap) and the first column (drawn without the
    // column before it) both lie outside the strip. -1 when only the whole line draws the strip right: where the
    // part would be sampled and the whole not, or the other way round.
    int StripBegin(const QRect& Strip) const {
        if (!StripDrawable())
            return -1;
        const auto begin = VisibleBegin();
        auto first = std::max(begin, mDataContainer->findBegin(mKeyAxis->pixelToCoord(Strip.left() - StripGap)));
        for (int columns = 0; columns < 2 && first != begin; ++columns) {
            const int column = Column(first->key);
            while (first != begin && Column((first - 1)->key) == column)
                --first;
            if (columns == 0 && first != begin)
                --first;
        }
        if (Sampled(first) != Sampled(begin))
            return -1;
        return static_cast<int>(first - mDataContainer->constBegin());
    }

    // Pixels left of a strip where the part drawn for it starts: the smoothing and the begin cap of a line reach
    // less far.
    static constexpr int StripGap = 3;

    std::optional<bool> FDrawnSampled; // how the line was drawn whole last; none before its first drawing
};

constexpr double SecondsPerDay = 86400;

// Whole seconds of a time given as a fraction of a day; the small allowance keeps a tick computed as start plus
// steps from falling a hair below its second.
std::int64_t WholeSeconds(double T) {
    return static_cast<std::int64_t>(std::floor(T * SecondsPerDay + 1e-6));
}

// Ticks every label step from the shared window's start, labelled with the time elapsed since it.
class TElapsedTicker : public QCPAxisTicker {
public:
    TElapsedTicker(const TLiveCharts& Charts, QCPAxis* Axis) : FCharts(Charts), FAxis(Axis) {}

    void generate(const QCPRange& Range, const QLocale&, QChar, int, QVector<double>& Ticks, QVector<double>* SubTicks,
                  QVector<QString>* TickLabels) override {
        Ticks.clear();
        if (SubTicks)
            SubTicks->clear();
        if (TickLabels)
            TickLabels->clear();
        // Turned labels stand side by side along the axis: each takes one line's height.
        const int labelPixels = QFontMetrics(FAxis->tickLabelFont()).height() + 4;
        const double step = FittingLabelStep(FCharts.Step, Range.size(), FAxis->axisRect()->width(), labelPixels);
        if (!(step > 0) || !(Range.size() > 0))
            return;
        const double start = FCharts.xMin;
        const double first = std::ceil((Range.lower - start) / step - 1e-9);
        for (double k = first; Ticks.size() < 2000; ++k) {
            const double t = start + k * step;
            if (t > Range.upper + 1e-12)
                break;
            Ticks << t;
            if (TickLabels)
                *TickLabels << ElapsedTimeLabel(t, start);
        }
    }

private:
    const TLiveCharts& FCharts;
    QCPAxis* FAxis;
};

// The series' own buffered layer, just above the grid and the axis rectangle's background. The overlay layer
// above the axes holds only the selection rectangle, which these charts never show: it shares the axes' buffer
// rather than have a buffer of its own painted over the chart for every point.
QCPLayer* AddSeriesLayer(QCustomPlot* Chart) {
    Chart->addLayer(QStringLiteral("series"), Chart->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    QCPLayer* layer = Chart->layer(QStringLiteral("series"));
    layer->setMode(QCPLayer::lmBuffered);
    Chart->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    return layer;
}

// A buffered layer's replot clears its buffer, draws every item of the layer into it again and then has the whole
// chart painted, every buffer over the whole widget; a new point changes only a strip of it. The buffer is the
// layer's own (protected), reached here through a pointer to its member, so that the strip alone is drawn again.
struct TLayerAccess : QCPLayer {
    static QSharedPointer<QCPAbstractPaintBuffer> Buffer(QCPLayer* Layer) {
        return (Layer->*(&TLayerAccess::mPaintBuffer)).toStrongRef();
    }
};

// Draws the layer's series again inside Strip only, over what its buffer holds elsewhere.
bool DrawLayerStrip(const std::vector<TLiveSeries*>& Series, QCPAbstractPaintBuffer& Buffer, const QRect& Strip) {
    std::unique_ptr<QCPPainter> painter(Buffer.startPainting());
    if (!painter || !painter->isActive())
        return false;
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->fillRect(Strip, Qt::transparent);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (TLiveSeries* series : Series)
        series->DrawStrip(painter.get(), Strip);
    painter.reset();
    Buffer.donePainting();
    return true;
}

// A resized chart or one whose layers changed has buffers that no longer hold its picture: it is drawn whole.
bool AnyBufferInvalidated(QCustomPlot* Chart) {
    for (int i = 0; i < Chart->layerCount(); ++i) {
        const QSharedPointer<QCPAbstractPaintBuffer> buffer = TLayerAccess::Buffer(Chart->layer(i));
        if (!buffer || buffer->invalidated())
            return true;
    }
    return false;
}

// Pixels beside a new line segment that its drawing may touch: the pen, its smoothing, and the screen column of
// the points drawn as one where many share it.
constexpr int StripMargin = 4;

void SetUpTimeAxis(QCustomPlot* Chart, const TLiveCharts& Charts) {
    Chart->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new TElapsedTicker(Charts, Chart->xAxis)));
    Chart->xAxis->setTickLabelRotation(-90);
    Chart->xAxis->setLabel(QStringLiteral("Time (min)"));
    Chart->xAxis->setSubTicks(false);
    Chart->legend->setVisible(false);
    Chart->setInteractions({});
}

QString TimeOfDayText(double T) {
    const double day = T - std::floor(T);
    return QTime(0, 0)
        .addMSecs(static_cast<int>(std::lround(day * SecondsPerDay * 1000)) % 86400000)
        .toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

QString ElapsedTimeLabel(double T, double xMin) {
    const std::int64_t s = WholeSeconds(T) - WholeSeconds(xMin);
    const std::int64_t a = s < 0 ? -s : s;
    return (s < 0 ? QStringLiteral("-") : QString()) +
           QString::asprintf("%.2lld:%.2lld", static_cast<long long>(a / 60), static_cast<long long>(a % 60));
}

double FittingLabelStep(double Step, double Range, int Pixels, int LabelPixels) {
    if (!(Step > 0) || !(Range > 0) || Pixels <= 0 || LabelPixels <= 0)
        return Step;
    const double fits = std::max(1, Pixels / LabelPixels);
    const double count = Range / Step;
    if (count <= fits)
        return Step;
    // A multiple that reads well (every 2, 5, 10, 15, 30 seconds, minutes or hours) when the step divides it.
    static const int nice[] = {1,   2,   5,    10,   15,   30,    60,    120,   300,
                               600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    const double stepSeconds = std::round(Step * SecondsPerDay);
    const double needed = stepSeconds * count / fits;
    for (int n : nice)
        if (n >= needed && stepSeconds >= 1 && std::fmod(n, stepSeconds) == 0)
            return n / SecondsPerDay;
    return std::ceil(count / fits) * Step;
}

TLiveCharts::TLiveCharts(QWidget* Parent)
    : QObject(Parent), FParent(Parent), FDrawTimer(new TFrameTimer([this] { DrawCharts(); }, this)) {
    Chart1 = new QCustomPlot(Parent);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Series1 = new TLiveSeries(Chart1->xAxis, Chart1->yAxis);
    Series1->setName(QStringLiteral("Detector"));
    Series1->setPen(QPen(Qt::blue));
    Series2 = new TLiveSeries(Chart1->xAxis, Chart1->yAxis);
    Series2->setName(QStringLiteral("MovingAve"));
    Series2->setPen(QPen(Qt::red));
    Chart1->yAxis->setLabel(QStringLiteral("Signal"));
    Chart1->yAxis->setRange(0, 2000);
    Chart1->axisRect()->setBackground(QBrush(ColorFromTColor(TChartProperties().cpBcolour)));
    SetUpTimeAxis(Chart1, *this);

    Chart2 = new QCustomPlot(Parent);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    Chart2->setFixedHeight(184);
    Series3 = new TLiveSeries(Chart2->xAxis, Chart2->yAxis);
    Series3->setName(QStringLiteral("PumpPsi"));
    Series3->setPen(QPen(QColor(0, 255, 0)));
    Chart2->yAxis->setLabel(QStringLiteral("Pressure (psi)"));
    Chart2->yAxis->setRange(0, 2600);
    SetUpTimeAxis(Chart2, *this);
    Chart2->setVisible(false);

    // Points on the same screen column are drawn once unless the settings ask for every point.
    for (QCPGraph* series : {Series1, Series3})
        series->setAdaptiveSampling(true);
    FDrawing1.Chart = Chart1;
    FDrawing1.Layer = AddSeriesLayer(Chart1);
    for (QCPGraph* series : {Series1, Series2})
        series->setLayer(FDrawing1.Layer);
    FDrawing2.Chart = Chart2;
    FDrawing2.Layer = AddSeriesLayer(Chart2);
    Series3->setLayer(FDrawing2.Layer);
    for (QCustomPlot* chart : {Chart1, Chart2}) {
        chart->installEventFilter(this);
        // Not on pictures drawn for a file or a printer, which have sizes of their own.
        connect(chart, &QCustomPlot::afterReplot, this, [chart] {
            for (int i = 0; i < chart->graphCount(); ++i)
                if (auto* series = dynamic_cast<TLiveSeries*>(chart->graph(i)))
                    series->NoteWholeDrawing();
        });
    }
    SetWindowStart(QTime::currentTime().msecsSinceStartOfDay() / (SecondsPerDay * 1000));
}

TLiveCharts::~TLiveCharts() = default;

void TLiveCharts::SetAxis(QCustomPlot* Chart) {
    Chart->xAxis->setRange(xMin, xMax);
    Redraw(Chart);
}

void TLiveCharts::SetWindowStart(double Start) {
    xMin = Start;
    xMax = xMin + viewWindow;
    SetAxis(Chart1);
    SetAxis(Chart2);
}

void TLiveCharts::SetPressureVisible(bool Visible) {
    Chart2->setVisible(Visible);
}

void TLiveCharts::ApplySettings(const TChartProperties& Properties, bool pumpInUse) {
    Series1->setAdaptiveSampling(!Properties.cpDrawAll);
    Series3->setAdaptiveSampling(!Properties.cpDrawAll);
    Series1->setPen(QPen(ColorFromTColor(Properties.cpColour)));
    Chart1->axisRect()->setBackground(QBrush(ColorFromTColor(Properties.cpBcolour)));
    viewWindow = StepLengthOr(Properties.cpViewWindow, viewWindow);
    Step = StepLengthOr(Properties.cpStep, Step);
    Scroll = StepLengthOr(Properties.cpScroll, Scroll);
    xMax = xMin + viewWindow;
    SetAxis(Chart1);
    SetAxis(Chart2);
    SetPressureVisible(pumpInUse);
    Redraw(Chart1, true);
    Redraw(Chart2, true);
}

void TLiveCharts::ApplyChartProperties(const TChartProperties& Properties) {
    viewWindow = StepLengthOr(Properties.cpViewWindow, viewWindow);
    Step = StepLengthOr(Properties.cpStep, Step);
    Scroll = StepLengthOr(Properties.cpScroll, Scroll);
    xMax = xMin + viewWindow;
    Series1->setAdaptiveSampling(!Properties.cpDrawAll);
    Series1->setPen(QPen(ColorFromTColor(Properties.cpColour)));
    Chart1->axisRect()->setBackground(QBrush(ColorFromTColor(Properties.cpBcolour)));
    SetAxis(Chart1);
    FYAutoMax = Properties.cpYautoMax;
    FYAutoMin = Properties.cpYautoMin;
    FYMax = Properties.cpYmaxValue;
    FYMin = Properties.cpYminValue;
    Series3->setAdaptiveSampling(!Properties.cpDrawAll);
    SetAxis(Chart2);
    if (!Series1->data()->isEmpty()) {
        Series1->setVisible(Properties.cpViewSeries == 0 || Properties.cpViewSeries == 2);
        Series2->setVisible(Properties.cpViewSeries == 1 || Properties.cpViewSeries == 2);
    }
    Redraw(Chart1, true);
    Redraw(Chart2, true);
}

void TLiveCharts::SetPeriod(int Period) {
    if (Period < 1 || Period == FPeriod)
        return;
    FPeriod = Period;
    std::vector<double> x;
    x.reserve(FRawY.size());
    for (auto it = Series1->data()->constBegin(); it != Series1->data()->constEnd(); ++it)
        x.push_back(it->key);
    if (x.size() != FRawY.size())
        return;
    std::vector<double> ax, ay;
    MovingAverage(x, FRawY, FPeriod, ax, ay);
    Series2->setData(QVector<double>(ax.begin(), ax.end()), QVector<double>(ay.begin(), ay.end()), true);
    Redraw(Chart1, true); // the whole average is new
}

void TLiveCharts::ClearSignal() {
    Series1->data()->clear();
    Series2->data()->clear();
    FRawY.clear();
    FHasSignal = false;
    Redraw(Chart1, true);
}

void TLiveCharts::ClearPressure() {
    Series3->data()->clear();
    FHasPressure = false;
    Redraw(Chart2, true);
}

void TLiveCharts::AddSignal(double x, double Value) {
    MarkNewPoint(FDrawing1, Series1, x);
    Series1->addData(x, Value);
    FRawY.push_back(Value);
    // Only the new point's own window is summed: the cost per point does not grow with the run.
    if (FRawY.size() >= static_cast<std::size_t>(FPeriod))
        Series2->addData(x, MovingAverageAt(FRawY, FRawY.size() - 1, FPeriod));
    if (!FHasSignal || x > FMaxSignalX)
        FMaxSignalX = x;
    FHasSignal = true;
    if (FMaxSignalX > xMax)
        ScrollSignalChart();
    Redraw(Chart1);
}

void TLiveCharts::AddPressure(double x, double Psi) {
    MarkNewPoint(FDrawing2, Series3, x);
    Series3->addData(x, Psi);
    if (!FHasPressure || x > FMaxPressureX)
        FMaxPressureX = x;
    FHasPressure = true;
    if (FMaxPressureX > xMax)
        ScrollPressureChart();
    Redraw(Chart2);
}

void TLiveCharts::ShowRun(const std::vector<TRunSignalRow>& Signal, const std::vector<TRunPressureRow>& Pressure) {
    ClearSignal();
    ClearPressure();
    QVector<double> x, y;
    x.reserve(static_cast<qsizetype>(Signal.size()));
    y.reserve(static_cast<qsizetype>(Signal.size()));
    FRawY.reserve(Signal.size());
    for (const TRunSignalRow& row : Signal) {
        x << static_cast<double>(row.Ticks) / FbTicksPerDay;
        y << row.Value;
        FRawY.push_back(row.Value);
    }
    // Unwrapped times only grow, so the points are already in order.
    Series1->setData(x, y, true);
    std::vector<double> ax, ay;
    MovingAverage(std::span<const double>(x.constData(), static_cast<std::size_t>(x.size())), FRawY, FPeriod, ax, ay);
    Series2->setData(QVector<double>(ax.begin(), ax.end()), QVector<double>(ay.begin(), ay.end()), true);
    QVector<double> px, py;
    for (const TRunPressureRow& row : Pressure) {
        px << static_cast<double>(row.Ticks) / FbTicksPerDay;
        py << static_cast<double>(row.Psi);
    }
    Series3->setData(px, py, true);
    if (!x.isEmpty()) {
        FHasSignal = true;
        FMaxSignalX = x.back();
        SetWindowStart(x.front());
    }
    if (!px.isEmpty()) {
        FHasPressure = true;
        FMaxPressureX = px.back();
    }
    Redraw(Chart1, true);
    Redraw(Chart2, true);
}

void TLiveCharts::ScrollSignalChart() {
    // No pending events are handled here: a detector value arriving meanwhile would re-enter the append.
    xMin += Scroll;
    xMax += Scroll;
    SetAxis(Chart1);
}

void TLiveCharts::ScrollPressureChart() {
    xMin += Scroll;
    xMax += Scroll;
    SetAxis(Chart2);
}

QRect TLiveCharts::SeriesAxisRect(const QCPGraph* Series) {
    const QCPAxis* x = Series->keyAxis();
    const QCPAxis* y = Series->valueAxis();
    return x && y ? x->axisRect()->rect() : QRect();
}

void TLiveCharts::Redraw(QCustomPlot* Chart, bool Whole) {
    if (Chart == Chart1 && (FYAutoMin || FYAutoMax)) {
        // Automatic ends follow the points in the window only, so the cost stays that of the visible part.
        QCPRange range(FYMin, FYMax);
        bool any = false;
        for (QCPGraph* series : {Series1, Series2}) {
            if (!series->visible())
                continue;
            bool found = false;
            const QCPRange r = series->getValueRange(found, QCP::sdBoth, QCPRange(xMin, xMax));
            if (!found)
                continue;
            if (!any) {
                if (FYAutoMin)
                    range.lower = r.lower;
                if (FYAutoMax)
                    range.upper = r.upper;
            } else {
                if (FYAutoMin)
                    range.lower = std::min(range.lower, r.lower);
                if (FYAutoMax)
                    range.upper = std::max(range.upper, r.upper);
            }
            any = true;
        }
        if (range.upper <= range.lower)
            range.upper = range.lower + 1;
        Chart1->yAxis->setRange(range);
    } else if (Chart == Chart1) {
        Chart1->yAxis->setRange(FYMin, FYMax);
    }
    TChartDrawing& drawing = DrawingOf(Chart);
    drawing.Pending = true;
    drawing.Whole = drawing.Whole || Whole;
    FDrawTimer->Request();
}

void TLiveCharts::MarkNewPoint(TChartDrawing& Drawing, const QCPGraph* Series, double x) {
    // The line changes from the last point before it to the new one; a point that does not come last changes
    // more than that.
    double from = x;
    if (!Series->data()->isEmpty()) {
        from = (Series->data()->constEnd() - 1)->key;
        if (x < from)
            Drawing.Whole = true;
    }
    Drawing.KeyFrom = std::min(Drawing.KeyFrom, from);
    Drawing.KeyTo = std::max(Drawing.KeyTo, x);
}

TLiveCharts::TChartDrawing& TLiveCharts::DrawingOf(const QCustomPlot* Chart) {
    return Chart == Chart1 ? FDrawing1 : FDrawing2;
}

void TLiveCharts::DrawCharts() {
    Draw(FDrawing1);
    Draw(FDrawing2);
}

void TLiveCharts::Draw(TChartDrawing& Drawing) {
    QCustomPlot* chart = Drawing.Chart;
    // A hidden chart shows nothing: it is drawn when it shows again.
    if (!Drawing.Pending || !chart->isVisible())
        return;
    const QCPRange x = chart->xAxis->range();
    const QCPRange y = chart->yAxis->range();
    if (Drawing.Whole || x.lower != Drawing.XLower || x.upper != Drawing.XUpper || y.lower != Drawing.YLower ||
        y.upper != Drawing.YUpper || !DrawNewPoints(Drawing)) {
        chart->replot();
        Drawing.XLower = x.lower;
        Drawing.XUpper = x.upper;
        Drawing.YLower = y.lower;
        Drawing.YUpper = y.upper;
    }
    Drawing.Pending = false;
    Drawing.Whole = false;
    Drawing.KeyFrom = std::numeric_limits<double>::infinity();
    Drawing.KeyTo = -std::numeric_limits<double>::infinity();
}

bool TLiveCharts::DrawNewPoints(TChartDrawing& Drawing) {
    // Only the series changed, and only where the new points lie: that strip of their layer is drawn again over
    // the axes as they stand, and painted.
    if (Drawing.KeyFrom > Drawing.KeyTo)
        return true; // nothing was added: the picture stands
    QCustomPlot* chart = Drawing.Chart;
    const QSharedPointer<QCPAbstractPaintBuffer> buffer = TLayerAccess::Buffer(Drawing.Layer);
    if (!buffer || AnyBufferInvalidated(chart))
        return false;
    // The layer holds the series and nothing else, each drawable in strips.
    std::vector<TLiveSeries*> series;
    double from = Drawing.KeyFrom;
    for (QCPLayerable* item : Drawing.Layer->children()) {
        auto* s = dynamic_cast<TLiveSeries*>(item);
        if (!s)
            return false;
        if (!s->realVisibility())
            continue;
        if (!s->StripDrawable())
            return false;
        series.push_back(s);
        from = std::min(from, s->ChangedFrom(Drawing.KeyFrom));
    }
    const QRect plot = chart->axisRect()->rect();
    // Pixel coordinates as whole pixels, held to the plot and its margin (a value far off the axis has no pixel
    // a whole number can hold).
    auto pixels = [](double A, double B, int Lowest, int Highest) {
        const double low = std::clamp(std::min(A, B), double(Lowest), double(Highest));
        const double high = std::clamp(std::max(A, B), double(Lowest), double(Highest));
        return std::pair{static_cast<int>(std::floor(low)), static_cast<int>(std::ceil(high))};
    };
    const auto [left, right] = pixels(chart->xAxis->coordToPixel(from), chart->xAxis->coordToPixel(Drawing.KeyTo),
                                      plot.left() - StripMargin, plot.right() + StripMargin);
    // The strip is as high as the changed part of the line reaches: the values of its points, old and new alike
    // (a detector's signal moves little from one value to the next, and the columns of a tall chart are many
    // rows of its pictures to paint).
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const TLiveSeries* s : series)
        s->ValueSpan(from, Drawing.KeyTo, low, high);
    auto [top, bottom] = std::pair{plot.top() - StripMargin, plot.bottom() + StripMargin};
    if (low <= high)
        std::tie(top, bottom) = pixels(chart->yAxis->coordToPixel(low), chart->yAxis->coordToPixel(high),
                                       plot.top() - StripMargin, plot.bottom() + StripMargin);
    const QRect strip =
        QRect(QPoint(left - StripMargin, top - StripMargin), QPoint(right + StripMargin, bottom + StripMargin))
            .intersected(QRect(QPoint(plot.left() - StripMargin, plot.top() - StripMargin),
                               QPoint(plot.right() + StripMargin, plot.bottom() + StripMargin)))
            .intersected(chart->rect());
    if (strip.isEmpty())
        return true; // the points lie outside the plot
    if (!DrawLayerStrip(series, *buffer, strip))
        return false;
    chart->update(strip);
    return true;
}

bool TLiveCharts::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Show && (Watched == Chart1 || Watched == Chart2)) {
        TChartDrawing& drawing = DrawingOf(static_cast<QCustomPlot*>(Watched));
        if (drawing.Pending)
            FDrawTimer->Request();
    }
    return QObject::eventFilter(Watched, Event);
}

void TLiveCharts::menuSaveChartAsClick() {
    TFileDialogRequest request;
    request.Save = true;
    request.Title = QStringLiteral("Save Chart As");
    request.Filter = ChartExportFilter();
    request.DefaultExt = QStringLiteral("png");
    request.OverwritePrompt = true;
    // Opened without a nested loop: a write to the temperature controller goes on while the user chooses.
    QPointer<TLiveCharts> self(this);
    OpenPromptForFile(request, [self](const QString& Path) {
        if (self && !Path.isEmpty())
            Guarded([&] { self->SaveChart(Path); });
    });
}

void TLiveCharts::SaveChart(const QString& Path) {
    TChartExportOptions options;
    options.KeyText = TimeOfDayText;
    try {
        ExportChart(*Chart1, Path, options);
    } catch (const EChartExportError& e) {
        OpenMessageDlg(e.Message(), mtError, mbOK, mbNone, {});
    }
}

namespace {

// Fonts given in points are sized for the device they are drawn on: on the page they take the printer's
// resolution, and the scale that makes a pixel of the chart a point of the page would enlarge them once more.
// While the chart is drawn for the page, each of its axis fonts takes as many pixels as it has points, so that it
// prints at its own size whatever the printer's resolution; the fonts are given back afterwards.
class TPageFonts {
public:
    explicit TPageFonts(QCustomPlot* Chart) {
        for (QCPAxis* axis : Chart->axisRect()->axes()) {
            FSaved.push_back({axis, axis->labelFont(), axis->tickLabelFont(), axis->selectedLabelFont(),
                              axis->selectedTickLabelFont()});
            axis->setLabelFont(OnPage(axis->labelFont()));
            axis->setTickLabelFont(OnPage(axis->tickLabelFont()));
            axis->setSelectedLabelFont(OnPage(axis->selectedLabelFont()));
            axis->setSelectedTickLabelFont(OnPage(axis->selectedTickLabelFont()));
        }
    }
    ~TPageFonts() {
        for (const TSaved& s : FSaved) {
            s.Axis->setLabelFont(s.Label);
            s.Axis->setTickLabelFont(s.TickLabel);
            s.Axis->setSelectedLabelFont(s.SelectedLabel);
            s.Axis->setSelectedTickLabelFont(s.SelectedTickLabel);
        }
    }
    TPageFonts(const TPageFonts&) = delete;
    TPageFonts& operator=(const TPageFonts&) = delete;

private:
    static QFont OnPage(QFont Font) {
        if (Font.pointSizeF() > 0)
            Font.setPixelSize(std::max(1, static_cast<int>(std::lround(Font.pointSizeF()))));
        return Font;
    }
    struct TSaved {
        QCPAxis* Axis;
        QFont Label, TickLabel, SelectedLabel, SelectedTickLabel;
    };
    std::vector<TSaved> FSaved;
};

} // namespace

void TLiveCharts::PrintChart(QPagedPaintDevice& Printer) {
    // The chart is placed on the whole sheet, not within the printer's margins.
    if (auto* printer = dynamic_cast<QPrinter*>(&Printer)) {
        printer->setFullPage(true);
    } else {
        QPageLayout page = Printer.pageLayout();
        page.setMode(QPageLayout::FullPageMode);
        Printer.setPageLayout(page);
    }
    QCPPainter painter;
    if (!painter.begin(&Printer)) {
        OpenMessageDlg(QStringLiteral("The chart cannot be printed: no printer is ready."), mtError, mbOK, mbNone, {});
        return;
    }
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    const QRect page = painter.viewport();
    const QRectF area(page.left() + page.width() * 0.15, page.top() + page.height() * 0.30, page.width() * 0.70,
                      page.height() * 0.40);
    // The chart is laid out anew for the area, a point of the page to a pixel, so that its text keeps its shape.
    const double scale = Printer.logicalDpiY() / 72.0;
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    {
        const TPageFonts fonts(Chart1);
        Chart1->toPainter(&painter, static_cast<int>(area.width() / scale), static_cast<int>(area.height() / scale));
    }
    painter.end();
    // The screen's drawing was laid out with the screen's fonts.
    Redraw(Chart1, true);
}

void TLiveCharts::menuPrintPreviewClick() {
    // Opened without a nested loop: a run's device waits go on while the preview is shown. The printer lives as
    // long as the dialog that prints on it.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    auto* preview = new QPrintPreviewDialog(printer.get(), FParent);
    connect(preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* Printer) {
        PrintChecked(*Printer, [this](QPagedPaintDevice& Device) { PrintChart(Device); });
    });
    OpenDialog(preview, [printer](int) {});
}

void TLiveCharts::menuPrintClick() {
    QPrinter printer(QPrinter::HighResolution);
    PrintChecked(printer, [this](QPagedPaintDevice& Device) { PrintChart(Device); });
}
