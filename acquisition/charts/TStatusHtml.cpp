#include "TStatusHtml.h"

#include "TChartProperties.h"
#include "TColor.h"

#include <QRegularExpression>

QString BoldStatusFragment(const QString& Text, const QString& Colour, int Size) {
    return QStringLiteral("<p align=\"left\"><B><FONT SIZE=\"%1\" COLOR=\"%2\">%3</FONT></b></p>")
        .arg(Size)
        .arg(Colour, Text);
}

QString MessageStatusFragment(const QString& Text, const QString& Colour) {
    return QStringLiteral("<p align=\"left\"><B><FONT COLOR=\"%1\">%2</FONT></b></p>").arg(Colour, Text);
}

QString ItalicStatusFragment(const QString& Text, const QString& Colour, int Size) {
    return QStringLiteral("<p align=\"left\"><i><FONT SIZE=\"%1\" COLOR=\"%2\">%3</FONT></i></p>")
        .arg(Size)
        .arg(Colour, Text);
}

QColor NamedColour(const QString& Name) {
    // The settings' colour-name table; numbers and the system colours (clNone, clDefault) name nothing here.
    TColor colour = 0;
    if (!Name.startsWith(QLatin1String("cl"), Qt::CaseInsensitive) || !StringToColor(Name, colour) || colour > 0xFFFFFF)
        return QColor();
    return ColorFromTColor(colour);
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
    while ((m = colour.match(html, from)).hasMatch()) {
        const QColor c = NamedColour(m.captured(1));
        const QString replacement = c.isValid() ? QStringLiteral("COLOR=\"%1\"").arg(c.name()) : m.captured(0);
        html.replace(m.capturedStart(), m.capturedLength(), replacement);
        from = m.capturedStart() + replacement.size();
    }
    from = 0;
    while ((m = size.match(html, from)).hasMatch()) {
        const QString replacement = QStringLiteral("style=\"font-size:%1pt\"").arg(m.captured(1));
        html.replace(m.capturedStart(), m.capturedLength(), replacement);
        from = m.capturedStart() + replacement.size();
    }
    return html;
}
