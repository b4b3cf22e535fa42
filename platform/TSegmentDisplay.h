#pragma once
// A painted LED segment display: a fixed number of character columns of fourteen segments and a decimal point,
// lit and unlit colours on a dark background. It shows digits, the Latin letters and a few signs, and keeps
// the text it was given so that a caller or a test can read back what is on show.
//
// A '.' lights the decimal point of the column before it (so "450.0" takes four columns); text beyond the last
// column is not drawn. A new text is drawn with the next frame (TFrameTimer): a display fed with every detector
// value repaints once however many values came in between.

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QVector>
#include <QWidget>

class TFrameTimer;

class TSegmentDisplay : public QWidget {
    Q_OBJECT
public:
    // Segment bits of one column: outer ring, the two halves of the middle bar, the centre strokes, the point.
    enum TSegment : quint16 {
        sgTop = 1 << 0,
        sgUpperRight = 1 << 1,
        sgLowerRight = 1 << 2,
        sgBottom = 1 << 3,
        sgLowerLeft = 1 << 4,
        sgUpperLeft = 1 << 5,
        sgMiddleLeft = 1 << 6,
        sgMiddleRight = 1 << 7,
        sgDiagUpperLeft = 1 << 8,
        sgUpperCentre = 1 << 9,
        sgDiagUpperRight = 1 << 10,
        sgDiagLowerLeft = 1 << 11,
        sgLowerCentre = 1 << 12,
        sgDiagLowerRight = 1 << 13,
        sgPoint = 1 << 14,
    };

    explicit TSegmentDisplay(QWidget* Parent = nullptr);

    QString Text() const { return FText; }
    void SetText(const QString& Value);

    int Columns() const { return FColumns; }
    void SetColumns(int Value);

    QColor LitColor() const { return FLitColor; }
    void SetLitColor(const QColor& Value);
    QColor UnlitColor() const { return FUnlitColor; }
    void SetUnlitColor(const QColor& Value);
    QColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(const QColor& Value);

    // Segments of one character without the point; 0 for a blank or a character the display cannot show.
    static quint16 SegmentsOf(QChar Character);
    // What each column shows for Text, points folded into the column before them; always Columns entries.
    static QVector<quint16> Layout(const QString& Text, int Columns);
    QVector<quint16> Cells() const { return Layout(FText, FColumns); }

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    // One column's picture for a set of segments, in the cell size and colours in force.
    QPixmap Glyph(quint16 Segments) const;

    QString FText;
    int FColumns = 4;
    QColor FLitColor = QColor(0, 255, 0);
    QColor FUnlitColor = QColor(0x32, 0x34, 0x0E);
    QColor FBackgroundColor = Qt::black;
    // The columns' pictures drawn so far, for the cell size and pixel ratio they were drawn at.
    QHash<quint16, QPixmap> FGlyphs;
    QSizeF FGlyphCell;
    qreal FGlyphRatio = 0;
    TFrameTimer* FRepaint;
};
