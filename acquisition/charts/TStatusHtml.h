#pragma once
// The status bar's texts are small HTML fragments in the form the run controller and the pump control write
// them: <p align="left"><B><FONT SIZE="12" COLOR="clRed">Idle</FONT></b></p>. The fragments are kept as written;
// one helper turns the colour names and the font size into what Qt's rich text shows.

#include <QColor>
#include <QString>
#include <optional>

// A left-aligned bold fragment of Text in the named colour and size, as the status panels take them.
QString BoldStatusFragment(const QString& Text, const QString& Colour, int Size = 12);
// The same without a size (the message panel's file names and messages).
QString MessageStatusFragment(const QString& Text, const QString& Colour);
// The same in italics (the message panel's first text).
QString ItalicStatusFragment(const QString& Text, const QString& Colour, int Size = 12);

// The colour of a colour name ("clRed", "clMaroon", ..., as the settings name them); an invalid colour for a
// name it does not know.
QColor NamedColour(const QString& Name);

// Fragment with every COLOR="clName" replaced by its #rrggbb and every FONT SIZE="n" by a point size, for display.
QString DisplayHtml(const QString& Fragment);

// A fragment of the usual shape as plain text: the text as rich text would show it (its entities read, its white
// space collapsed), its colour, point size (0: none given), weight and slant.
struct TStatusText {
    QString Text;
    QColor Colour;
    int PointSize = 0;
    bool Bold = false;
    bool Italic = false;
};
// None for a fragment of any other shape (more markup, an entity or a colour it does not know).
std::optional<TStatusText> ReadStatusFragment(const QString& Fragment);
