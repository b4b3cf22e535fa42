#pragma once
// The records of one metafile format, in device pixels. The paint engine decides what to draw; a recorder only
// knows how its format says it. Objects (pen, brush, font) are made when the wanted one differs from the one in
// use, selected, and the old one deleted at once, so a file never holds more than three live objects.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPolygon>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

struct TMfPen {
    QColor Color;
    int Width = 1;
    Qt::PenStyle Style = Qt::SolidLine;
    bool operator==(const TMfPen&) const = default;
};

struct TMfFont {
    QString Family;
    int PixelHeight = 12;
    int Weight = 400; // 100..900
    bool Italic = false;
    int Escapement = 0; // tenths of a degree, counter-clockwise
    bool operator==(const TMfFont&) const = default;
};

class TMetafileRecorder {
public:
    virtual ~TMetafileRecorder() = default;

    // Strokes with the pen; at least two points.
    void Polyline(const TMfPen& Pen, const QPolygon& Points);
    // Fills the polygons (even-odd) with the colour, without an outline.
    void Polygons(const QColor& Fill, const QList<QPolygon>& Polys);
    // Text whose baseline starts at Origin.
    void Text(const TMfFont& Font, const QColor& Color, QPoint Origin, const QString& Text);
    // Ends the records and gives the whole file.
    virtual QByteArray Finish() = 0;

protected:
    // Handle of a new object; a null pen or brush when the optional is empty.
    virtual std::uint32_t CreatePen(const std::optional<TMfPen>& Pen) = 0;
    virtual std::uint32_t CreateBrush(const std::optional<QColor>& Color) = 0;
    virtual std::uint32_t CreateFont(const TMfFont& Font) = 0;
    virtual void Select(std::uint32_t Handle) = 0;
    virtual void Delete(std::uint32_t Handle) = 0;
    virtual void TextColor(const QColor& Color) = 0;
    virtual void DrawPolyline(const QPolygon& Points) = 0;
    virtual void DrawPolygons(const QList<QPolygon>& Polys) = 0;
    virtual void DrawText(const TMfFont& Font, QPoint Origin, const QString& Text) = 0;

private:
    template <typename T> struct TInUse {
        bool Set = false;
        T Value{};
        std::uint32_t Handle = 0;
    };
    void UsePen(const std::optional<TMfPen>& Pen);
    void UseBrush(const std::optional<QColor>& Color);

    TInUse<std::optional<TMfPen>> FPen;
    TInUse<std::optional<QColor>> FBrush;
    TInUse<TMfFont> FFont;
    std::optional<QColor> FTextColor;
};

std::unique_ptr<TMetafileRecorder> NewEmfRecorder(QSize Size, int Dpi);
std::unique_ptr<TMetafileRecorder> NewWmfRecorder(QSize Size, int Dpi);
