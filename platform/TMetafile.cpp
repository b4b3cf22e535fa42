/*
 * Implements the metafile paint device and its paint engine. QPainter passes its state through
 * updateState and its drawing through drawPath, drawPolygon and drawTextItem. The engine maps
 * every shape into device pixels with the current transform, clips it against a rectangle, and
 * passes polylines, filled polygons and text to a TMetafileRecorder. Pen, brush, transform and
 * clip are kept between calls, so each draw uses the state set last. TMetafileDevice owns the
 * engine and reports its size and resolution through metric; once painting has ended, Finish takes
 * the recorder's bytes and writes them to the file in one piece.
 */
#include "TMetafile.h"

#include "TFileWrite.h"
#include "TMetafileRecorder.h"

#include <QGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// The part of one segment inside the rectangle (Liang-Barsky); false when none is.
bool ClipSegment(QPointF& A, QPointF& B, const QRectF& R) {
    // t0 and t1 are the fractions of A→B still visible, and each of the four edges narrows them.
    // Example: with rectangle (0,0)–(10,10), A=(-5,5) and B=(5,5), dx is 10. The left edge has
    // p=-10 and q=-5, so t0 becomes 0.5 and A becomes (0,5), while B stays at t1=1.
    double t0 = 0, t1 = 1;
    const double dx = B.x() - A.x(), dy = B.y() - A.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {A.x() - R.left(), R.right() - A.x(), A.y() - R.top(), R.bottom() - A.y()};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge (p zero) is either wholly outside it (q negative) or
        // places no limit on t.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means the segment enters through this edge, so the bound raises t0; positive
        // p means it leaves, so the bound lowers t1.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both ends are computed from the original A, which the first assignment would otherwise
    // overwrite.
    const QPointF a = A;
    A = a + QPointF(dx, dy) * t0;
    B = a + QPointF(dx, dy) * t1;
    return true;
}

// The pieces of a polyline inside the rectangle, consecutive visible segments joined into one piece.
QList<QPolygonF> ClipPolyline(const QPolygonF& Line, const QRectF& R) {
    QList<QPolygonF> pieces;
    QPolygonF current;
    for (qsizetype i = 0; i + 1 < Line.size(); ++i) {
        QPointF a = Line[i], b = Line[i + 1];
        // Segments wholly inside skip clipping, so their ends stay exactly equal to the input
        // points and consecutive segments join into one piece.
        const bool whole = R.contains(a) && R.contains(b);
        if (!whole && !ClipSegment(a, b, R)) {
            if (current.size() > 1)
                pieces << current;
            current.clear();
            continue;
        }
        // A clipped start that differs from the previous end means the line re-entered the
        // rectangle, so the piece so far is closed and a new one begins.
        if (current.isEmpty() || current.last() != a) {
            if (current.size() > 1)
                pieces << current;
            current = QPolygonF{a};
        }
        current << b;
        if (b != Line[i + 1]) { // left the rectangle
            pieces << current;
            current.clear();
        }
    }
    if (current.size() > 1)
        pieces << current;
    return pieces;
}

// Gives the one colour a fill is recorded in, or none when nothing should be filled: no brush, or
// a fully transparent colour. A gradient gives the colour of its first stop.
std::optional<QColor> BrushColor(const QBrush& Brush) {
    if (Brush.style() == Qt::NoBrush)
        return std::nullopt;
    QColor color = Brush.color();
    if (const QGradient* gradient = Brush.gradient(); gradient && !gradient->stops().isEmpty())
        color = gradient->stops().first().second;
    if (color.alpha() == 0)
        return std::nullopt;
    return color;
}

} // namespace

class TMetafilePaintEngine : public QPaintEngine {
public:
    TMetafilePaintEngine(std::unique_ptr<TMetafileRecorder> Recorder, QSize Size, int Dpi)
        : QPaintEngine(QPaintEngine::AllFeatures), FRecorder(std::move(Recorder)), FDevice(QPointF(0, 0), Size),
          FClip(FDevice), FDpi(Dpi) {}

    // Each painting pass starts unclipped, whatever clip the previous pass left.
    bool begin(QPaintDevice*) override {
        FClip = FDevice;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& State) override {
        const DirtyFlags flags = State.state();
        if (flags & DirtyTransform)
            FTransform = State.transform();
        if (flags & DirtyPen)
            FPen = State.pen();
        if (flags & DirtyBrush)
            FBrush = State.brush();
        if (flags & DirtyFont)
            FFont = State.font();
        // The clip is kept as a device rectangle: the bounding rectangle of the painter's clip,
        // mapped by the combined transform and cut to the device. It must therefore be recomputed
        // when the transform changes as well as when the clip does.
        if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled | DirtyTransform)) {
            QPainter* p = painter();
            FClip = p && p->hasClipping() ? p->combinedTransform().mapRect(p->clipBoundingRect()) & FDevice : FDevice;
        }
    }

    // Fill polygons and stroke outlines come from the same path, already mapped to device pixels.
    // The fill is recorded first, so the outline lies over it.
    void drawPath(const QPainterPath& Path) override {
        if (BrushColor(FBrush))
            Fill(Path.toFillPolygons(FTransform));
        for (const QPolygonF& line : Path.toSubpathPolygons(FTransform))
            Stroke(line);
    }

    void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode Mode) override {
        QPolygonF polygon = FTransform.map(QPolygonF(QList<QPointF>(Points, Points + Count)));
        // Outside polyline mode the shape is filled and its first point is appended, so the stroke
        // draws the closing edge as well.
        if (Mode != PolylineMode) {
            Fill({polygon});
            if (!polygon.isEmpty())
                polygon << polygon.first();
        }
        Stroke(polygon);
    }

    void drawTextItem(const QPointF& Origin, const QTextItem& Item) override {
        const QPointF origin = FTransform.map(Origin);
        // Only the origin is tested, against the clip widened by a pixel, so text is recorded
        // whole or not at all.
        if (!FClip.adjusted(-1, -1, 1, 1).contains(origin) || FPen.style() == Qt::NoPen)
            return;
        const QFont font = Item.font();
        // The square root of the determinant is the transform's mean scale: scale(2, 2) has
        // determinant 4 and doubles the size.
        const double scale = std::sqrt(std::abs(FTransform.determinant()));
        // A font given in points is converted at the device resolution: 9 points at 96 dpi is 9 *
        // 96 / 72 = 12 pixels.
        const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * FDpi / 72.0;
        // Qt turns clockwise on a screen whose y grows downwards; metafile text turns the other way.
        const double degrees = std::atan2(FTransform.m12(), FTransform.m11()) * 180.0 / M_PI;
        TMfFont f;
        f.Family = font.family();
        f.PixelHeight = std::max(1, static_cast<int>(std::lround(pixels * scale)));
        // The weight is clamped into the 100 to 900 range that metafile fonts take.
        f.Weight = std::clamp(static_cast<int>(font.weight()), 100, 900);
        f.Italic = font.italic();
        // Escapement is in tenths of a degree. Example: rotate(-90) gives m11=0 and m12=-1, so
        // degrees is -90 and the escapement is 900.
        f.Escapement = static_cast<int>(std::lround(-degrees * 10));
        FRecorder->Text(f, FPen.color(), origin.toPoint(), Item.text());
    }

    // A chart draws no pixmaps; a picture inside a metafile is not needed here.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

    QByteArray Finish() { return FRecorder->Finish(); }

private:
    // A polygon wholly inside the clip is kept as it is; others are intersected with the clip
    // rectangle. What is left with fewer than three points is dropped, and the rest are rounded to
    // whole pixels.
    void Fill(const QList<QPolygonF>& Polygons) {
        const std::optional<QColor> color = BrushColor(FBrush);
        if (!color)
            return;
        const QPolygonF clip(FClip);
        QList<QPolygon> inside;
        for (const QPolygonF& polygon : Polygons) {
            const QPolygonF part = FClip.contains(polygon.boundingRect()) ? polygon : polygon.intersected(clip);
            if (part.size() > 2)
                inside << part.toPolygon();
        }
        FRecorder->Polygons(*color, inside);
    }

    // Nothing is recorded for an invisible pen or for a line of fewer than two points.
    void Stroke(const QPolygonF& Line) {
        if (FPen.style() == Qt::NoPen || FPen.color().alpha() == 0 || Line.size() < 2)
            return;
        TMfPen pen;
        pen.Color = FPen.color();
        pen.Style = FPen.style();
        // A cosmetic pen keeps its width under any transform; other pens scale with it. Width 1.5
        // under scale(2, 2) gives 3 pixels, and any width rounds to at least 1.
        const double scale = FPen.isCosmetic() ? 1.0 : std::sqrt(std::abs(FTransform.determinant()));
        pen.Width = std::max(1, static_cast<int>(std::lround(FPen.widthF() * scale)));
        for (const QPolygonF& piece : ClipPolyline(Line, FClip))
            FRecorder->Polyline(pen, piece.toPolygon());
    }

    std::unique_ptr<TMetafileRecorder> FRecorder;
    QRectF FDevice;
    // Clip rectangle in device pixels; updateState and begin only ever set it to FDevice or to a
    // part of it.
    QRectF FClip;
    int FDpi;
    // Painter state as last reported by updateState.
    QTransform FTransform;
    QPen FPen;
    QBrush FBrush;
    QFont FFont;
};

TMetafileDevice::TMetafileDevice(const QString& Path, TMetafileFormat Format, QSize Size, int Dpi)
    : FPath(Path), FSize(Size), FDpi(Dpi) {
    // An empty size, or a resolution of zero or less, is rejected before any recorder is made.
    if (Size.isEmpty() || Dpi <= 0)
        throw EMetafileError("A metafile needs a size and a resolution");
    FEngine = std::make_unique<TMetafilePaintEngine>(
        Format == mfEmf ? NewEmfRecorder(Size, Dpi) : NewWmfRecorder(Size, Dpi), Size, Dpi);
}

TMetafileDevice::~TMetafileDevice() = default;

QPaintEngine* TMetafileDevice::paintEngine() const {
    return FEngine.get();
}

void TMetafileDevice::Finish() {
    // WriteFileWhole reports failure as a non-empty reason, which is thrown on as EMetafileError.
    if (const QString reason = WriteFileWhole(FPath, FEngine->Finish()); !reason.isEmpty())
        throw EMetafileError(reason.toStdString());
}

int TMetafileDevice::metric(PaintDeviceMetric Metric) const {
    switch (Metric) {
    case PdmWidth:
        return FSize.width();
    case PdmHeight:
        return FSize.height();
    // Millimetres are derived from pixels at 254 mm per 10 inches: 960 pixels at 96 dpi give 960 *
    // 254 / 960 = 254 mm.
    case PdmWidthMM:
        return FSize.width() * 254 / (FDpi * 10);
    case PdmHeightMM:
        return FSize.height() * 254 / (FDpi * 10);
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return FDpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(Metric);
    }
}
