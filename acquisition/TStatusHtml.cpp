/*
 * Builds status texts as small HTML fragments whose COLOR holds a colour name such as clRed and
 * whose SIZE holds a point size, and turns a fragment into HTML for display. DisplayHtml swaps
 * each known colour name for its hex form, using NamedColour over the sixteen names, and replaces
 * each SIZE with a CSS font size in points.
 */
#include "TStatusHtml.h"

#include <QRegularExpression>
#include <array>
#include <utility>

namespace {

// The sixteen named colours of the original colour set.
const std::array<std::pair<const char*, QRgb>, 16> Colours{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x800000},
    {"clGreen", 0x008000},
    {"clOlive", 0x808000},
    {"clNavy", 0x000080},
    {"clPurple", 0x800080},
    {"clTeal", 0x008080},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0xFF0000},
    {"clLime", 0x00FF00},
    {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0x00FFFF},
    {"clWhite", 0xFFFFFF},
}};

} // namespace

// Size fills %1 first. Colour and Text then go in through one multi-argument arg() call, so a '%'
// followed by digits in Text is not read as a placeholder.
QString BoldStatusFragment(const QString& Text, const QString& Colour, int Size) {
    return QStringLiteral("<p align=\"left\"><B><FONT SIZE=\"%1\" COLOR=\"%2\">%3</FONT></b></p>")
        .arg(Size)
        .arg(Colour, Text);
}

QString ItalicStatusFragment(const QString& Text, const QString& Colour, int Size) {
    return QStringLiteral("<p align=\"left\"><i><FONT SIZE=\"%1\" COLOR=\"%2\">%3</FONT></i></p>")
        .arg(Size)
        .arg(Colour, Text);
}

// Names are matched in any letter case. The table holds 0xRRGGBB values, so clNavy gives #000080.
// An unknown name gives an invalid QColor.
QColor NamedColour(const QString& Name) {
    for (const auto& [name, rgb] : Colours)
        if (Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(rgb);
    return QColor();
}

QString DisplayHtml(const QString& Fragment) {
    static const QRegularExpression colour(QStringLiteral("COLOR\\s*=\\s*\"(cl[A-Za-z]+)\""),
                                           QRegularExpression::CaseInsensitiveOption);
    // HTML font sizes are 1 to 7; the fragments give points.
    static const QRegularExpression size(QStringLiteral("SIZE\\s*=\\s*\"(\\d+)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QString html = Fragment;
    QRegularExpressionMatch m;
    qsizetype from = 0;
    // Each search restarts just after the text it put in, so replacements are never matched again.
    // COLOR="clRed" becomes COLOR="#ff0000", while an unknown name such as clPink is kept as it
    // was.
    while ((m = colour.match(html, from)).hasMatch()) {
        const QColor c = NamedColour(m.captured(1));
        const QString replacement = c.isValid() ? QStringLiteral("COLOR=\"%1\"").arg(c.name()) : m.captured(0);
        html.replace(m.capturedStart(), m.capturedLength(), replacement);
        from = m.capturedStart() + replacement.size();
    }
    from = 0;
    while ((m = size.match(html, from)).hasMatch()) {
        // SIZE="12" becomes style="font-size:12pt".
        const QString replacement = QStringLiteral("style=\"font-size:%1pt\"").arg(m.captured(1));
        html.replace(m.capturedStart(), m.capturedLength(), replacement);
        from = m.capturedStart() + replacement.size();
    }
    return html;
}
