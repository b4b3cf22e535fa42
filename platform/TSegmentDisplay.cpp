/*
 * Draws text as a row of segment columns. Layout turns the text into one bitmask per column
 * through the glyph table. paintEvent then draws each mask from a cache of pixmaps, one per
 * distinct mask, that Glyph makes. The cache holds for one cell size, pixel ratio and pair of
 * segment colours, and changing any of them empties it. SetText only asks the frame timer for a
 * repaint, while column and colour changes call update directly.
 */
#include "TSegmentDisplay.h"

#include "TFrameTimer.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {

using S = TSegmentDisplay;

// Segment sets shared by several glyphs: the six outer segments, and both halves of the middle
// bar.
constexpr quint16 Ring = S::sgTop | S::sgUpperRight | S::sgLowerRight | S::sgBottom | S::sgLowerLeft | S::sgUpperLeft;
constexpr quint16 Middle = S::sgMiddleLeft | S::sgMiddleRight;

// One glyph table entry: a character and its segment bits, without the point.
struct TGlyph {
    char Character;
    quint16 Segments;
};

// The usual fourteen-segment font; lower-case letters that have a shape of their own come first.
constexpr TGlyph Glyphs[] = {
    {'r', S::sgLowerLeft | S::sgMiddleLeft},
    {'0', Ring},
    {'1', S::sgUpperRight | S::sgLowerRight},
    {'2', S::sgTop | S::sgUpperRight | Middle | S::sgLowerLeft | S::sgBottom},
    {'3', S::sgTop | S::sgUpperRight | S::sgMiddleRight | S::sgLowerRight | S::sgBottom},
    {'4', S::sgUpperLeft | Middle | S::sgUpperRight | S::sgLowerRight},
    {'5', S::sgTop | S::sgUpperLeft | Middle | S::sgLowerRight | S::sgBottom},
    {'6', S::sgTop | S::sgUpperLeft | S::sgLowerLeft | S::sgBottom | S::sgLowerRight | Middle},
    {'7', S::sgTop | S::sgUpperRight | S::sgLowerRight},
    {'8', Ring | Middle},
    {'9', S::sgTop | S::sgUpperRight | S::sgLowerRight | S::sgBottom | S::sgUpperLeft | Middle},
    {'A', S::sgTop | S::sgUpperRight | S::sgLowerRight | S::sgLowerLeft | S::sgUpperLeft | Middle},
    {'B', S::sgTop | S::sgUpperRight | S::sgLowerRight | S::sgBottom | S::sgMiddleRight | S::sgUpperCentre |
              S::sgLowerCentre},
    {'C', S::sgTop | S::sgBottom | S::sgLowerLeft | S::sgUpperLeft},
    {'D', S::sgTop | S::sgUpperRight | S::sgLowerRight | S::sgBottom | S::sgUpperCentre | S::sgLowerCentre},
    {'E', S::sgTop | S::sgBottom | S::sgLowerLeft | S::sgUpperLeft | S::sgMiddleLeft},
    {'F', S::sgTop | S::sgLowerLeft | S::sgUpperLeft | S::sgMiddleLeft},
    {'G', S::sgTop | S::sgLowerRight | S::sgBottom | S::sgLowerLeft | S::sgUpperLeft | S::sgMiddleRight},
    {'H', S::sgUpperRight | S::sgLowerRight | S::sgLowerLeft | S::sgUpperLeft | Middle},
    {'I', S::sgTop | S::sgBottom | S::sgUpperCentre | S::sgLowerCentre},
    {'J', S::sgUpperRight | S::sgLowerRight | S::sgBottom | S::sgLowerLeft},
    {'K', S::sgLowerLeft | S::sgUpperLeft | S::sgMiddleLeft | S::sgDiagUpperRight | S::sgDiagLowerRight},
    {'L', S::sgBottom | S::sgLowerLeft | S::sgUpperLeft},
    {'M',
     S::sgUpperRight | S::sgLowerRight | S::sgLowerLeft | S::sgUpperLeft | S::sgDiagUpperLeft | S::sgDiagUpperRight},
    {'N',
     S::sgUpperRight | S::sgLowerRight | S::sgLowerLeft | S::sgUpperLeft | S::sgDiagUpperLeft | S::sgDiagLowerRight},
    {'O', Ring},
    {'P', S::sgTop | S::sgUpperRight | S::sgLowerLeft | S::sgUpperLeft | Middle},
    {'Q', Ring | S::sgDiagLowerRight},
    {'R', S::sgTop | S::sgUpperRight | S::sgLowerLeft | S::sgUpperLeft | Middle | S::sgDiagLowerRight},
    {'S', S::sgTop | S::sgUpperLeft | Middle | S::sgLowerRight | S::sgBottom},
    {'T', S::sgTop | S::sgUpperCentre | S::sgLowerCentre},
    {'U', S::sgUpperRight | S::sgLowerRight | S::sgBottom | S::sgLowerLeft | S::sgUpperLeft},
    {'V', S::sgLowerLeft | S::sgUpperLeft | S::sgDiagLowerLeft | S::sgDiagUpperRight},
    {'W',
     S::sgUpperRight | S::sgLowerRight | S::sgLowerLeft | S::sgUpperLeft | S::sgDiagLowerLeft | S::sgDiagLowerRight},
    {'X', S::sgDiagUpperLeft | S::sgDiagUpperRight | S::sgDiagLowerLeft | S::sgDiagLowerRight},
    {'Y', S::sgDiagUpperLeft | S::sgDiagUpperRight | S::sgLowerCentre},
    {'Z', S::sgTop | S::sgBottom | S::sgDiagUpperRight | S::sgDiagLowerLeft},
    {'-', Middle},
    {'_', S::sgBottom},
    {'+', Middle | S::sgUpperCentre | S::sgLowerCentre},
    {'/', S::sgDiagUpperRight | S::sgDiagLowerLeft},
    {'=', Middle | S::sgBottom},
};

// One segment as a stroke in a unit cell: x from the left edge, y from the top.
struct TStroke {
    // The single segment bit this stroke draws.
    quint16 Segment;
    // End points as fractions of the cell's width (X) and height (Y).
    qreal X1, Y1, X2, Y2;
};
// L, C and R are the left, centre and right columns, and T, M and B the top, middle and bottom
// rows. C = (0.18 + 0.74) / 2 and M = (0.12 + 0.88) / 2, so the centre strokes and the diagonals
// meet at the middle of the ring.
constexpr qreal L = 0.18, R = 0.74, C = 0.46, T = 0.12, M = 0.5, B = 0.88;
// Each segment bit except sgPoint has exactly one stroke here; the point is drawn as a dot in
// Glyph.
constexpr TStroke Strokes[] = {
    {S::sgTop, L, T, R, T},         {S::sgUpperRight, R, T, R, M},     {S::sgLowerRight, R, M, R, B},
    {S::sgBottom, L, B, R, B},      {S::sgLowerLeft, L, M, L, B},      {S::sgUpperLeft, L, T, L, M},
    {S::sgMiddleLeft, L, M, C, M},  {S::sgMiddleRight, C, M, R, M},    {S::sgDiagUpperLeft, L, T, C, M},
    {S::sgUpperCentre, C, T, C, M}, {S::sgDiagUpperRight, R, T, C, M}, {S::sgDiagLowerLeft, C, M, L, B},
    {S::sgLowerCentre, C, M, C, B}, {S::sgDiagLowerRight, C, M, R, B},
};

} // namespace

TSegmentDisplay::TSegmentDisplay(QWidget* Parent)
    : QWidget(Parent), FRepaint(new TFrameTimer([this] { update(); }, this)) {
    // paintEvent fills the whole rect before drawing, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSegmentDisplay::SetText(const QString& Value) {
    // An unchanged text asks for no frame.
    if (Value == FText)
        return;
    FText = Value;
    // The repaint waits for the frame timer, so many texts set between two frames cost one
    // repaint.
    FRepaint->Request();
}

void TSegmentDisplay::SetColumns(int Value) {
    // Fewer than one column counts as one, which also keeps the width division in paintEvent from
    // dividing by zero.
    Value = qMax(1, Value);
    if (Value == FColumns)
        return;
    FColumns = Value;
    // The size hint depends on the column count.
    updateGeometry();
    update();
}

void TSegmentDisplay::SetLitColor(const QColor& Value) {
    FLitColor = Value;
    // Cached pictures carry the old colours, so they must be redrawn.
    FGlyphs.clear();
    update();
}

void TSegmentDisplay::SetUnlitColor(const QColor& Value) {
    FUnlitColor = Value;
    FGlyphs.clear();
    update();
}

void TSegmentDisplay::SetBackgroundColor(const QColor& Value) {
    FBackgroundColor = Value;
    // The background is filled beneath the transparent pictures, so the cache stays valid.
    update();
}

quint16 TSegmentDisplay::SegmentsOf(QChar Character) {
    // The exact match comes first, so lower-case 'r' keeps its own shape. Any other lower-case
    // letter falls back to its upper case, e.g. 'a' to 'A'. Characters outside the table, such as
    // a space, give 0.
    const char16_t u = Character.unicode();
    for (const auto& g : Glyphs)
        if (u == static_cast<char16_t>(g.Character))
            return g.Segments;
    const QChar upper = Character.toUpper();
    if (upper != Character)
        return SegmentsOf(upper);
    return 0;
}

QVector<quint16> TSegmentDisplay::Layout(const QString& Text, int Columns) {
    QVector<quint16> cells;
    // True only right after a non-point character was appended, which also guarantees cells.last()
    // exists when a point joins it.
    bool pointFree = false; // the last column has no point yet
    for (const QChar ch : Text) {
        // Example: "450.0" gives the masks of 4, 5, then 0 with sgPoint, then 0, four cells; ".."
        // gives two cells of a lone point, since a point cell is never free.
        if (ch == QLatin1Char('.') && pointFree) {
            cells.last() |= sgPoint;
            pointFree = false;
            continue;
        }
        if (ch == QLatin1Char('.')) {
            cells.append(sgPoint);
            pointFree = false;
        } else {
            cells.append(SegmentsOf(ch));
            pointFree = true;
        }
    }
    // Pads with blank cells or cuts off what lies beyond the last column, leaving at least one
    // cell.
    cells.resize(qMax(1, Columns));
    return cells;
}

QSize TSegmentDisplay::sizeHint() const {
    // 17 by 30 pixels per column.
    return QSize(17 * FColumns, 30);
}

void TSegmentDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), FBackgroundColor);
    const QVector<quint16> cells = Cells();
    // Columns share the width as real numbers, e.g. 70 pixels over 4 columns gives 17.5 each.
    const qreal w = static_cast<qreal>(width()) / FColumns;
    // Each shape is drawn once, antialiased, for the size and colours in force; a new value only places them.
    const QSizeF cell(w, height());
    const qreal ratio = devicePixelRatioF();
    // A resize, or a move to a screen with another pixel ratio, drops every cached picture; the
    // loop below redraws them as they are needed.
    if (cell != FGlyphCell || ratio != FGlyphRatio) {
        FGlyphs.clear();
        FGlyphCell = cell;
        FGlyphRatio = ratio;
    }
    for (int i = 0; i < cells.size(); ++i) {
        // Each distinct mask is drawn once per cache, and repeated characters reuse the same
        // pixmap.
        auto glyph = FGlyphs.constFind(cells[i]);
        if (glyph == FGlyphs.cend())
            glyph = FGlyphs.insert(cells[i], Glyph(cells[i]));
        p.drawPixmap(QPointF(i * w, 0), *glyph);
    }
}

QPixmap TSegmentDisplay::Glyph(quint16 Segments) const {
    const qreal w = FGlyphCell.width();
    const qreal h = FGlyphCell.height();
    // Sized in device pixels, rounded up, and given its ratio so that drawing at i * w places it
    // in logical units; e.g. a 17.5 by 30 cell at ratio 2 gives 35 by 60 pixels.
    QPixmap pixmap(QSize(qCeil(w * FGlyphRatio), qCeil(h * FGlyphRatio)));
    pixmap.setDevicePixelRatio(FGlyphRatio);
    // Transparent, so the background filled in paintEvent shows between the segments.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen;
    pen.setCapStyle(Qt::RoundCap);
    // The stroke width is 11% of the cell's smaller side, at least 1.5; e.g. a 17.5 by 30 cell
    // gives 1.925.
    pen.setWidthF(qMax<qreal>(1.5, qMin(w, h) * 0.11));
    for (const auto& s : Strokes) {
        // A small gap at both ends keeps the segments apart, as on a real LED.
        QLineF line(s.X1 * w, s.Y1 * h, s.X2 * w, s.Y2 * h);
        // Shortens the line by 12% of its length at each end; e.g. the top stroke in a 20-wide
        // cell runs from 3.6 to 14.8, length 11.2, and becomes 4.944 to 13.456.
        const QPointF d = (line.p2() - line.p1()) * 0.12;
        line.setPoints(line.p1() + d, line.p2() - d);
        // Every segment is drawn, unlit ones in the unlit colour, so the full shape always shows.
        pen.setColor((Segments & s.Segment) ? FLitColor : FUnlitColor);
        p.setPen(pen);
        p.drawLine(line);
    }
    p.setPen(Qt::NoPen);
    p.setBrush((Segments & sgPoint) ? FLitColor : FUnlitColor);
    // The dot's radius is 60% of the stroke width, centred on the bottom row at 0.88 of the width,
    // to the right of the ring.
    const qreal r = pen.widthF() * 0.6;
    p.drawEllipse(QPointF(0.88 * w, B * h), r, r);
    return pixmap;
}

void TSegmentDisplay::mouseReleaseEvent(QMouseEvent* Event) {
    // Only a left-button release inside the widget emits clicked.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(Event);
}
