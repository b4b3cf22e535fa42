/*
 * Builds the status fragments from fixed HTML templates and reads them back in two ways.
 * DisplayHtml rewrites colour names and sizes into forms Qt's rich text understands.
 * ReadStatusFragment accepts only a fragment of the exact template shape and returns its text,
 * colour, size and style, so that it can be shown without rich text. NamedColour serves both and
 * accepts only names beginning with "cl" that the settings' table converts.
 */
#include "TStatusHtml.h"

#include "TChartProperties.h"
#include "TColor.h"

#include <QRegularExpression>

QString BoldStatusFragment(const QString& Text, const QString& Colour, int Size) {
    // The two-string arg fills colour and text in one pass, so a % sign inside Text is not
    // substituted again.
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
    // A value with bits above the 24 of red, green and blue is refused along with names lacking
    // the prefix, so only plain colours convert.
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
    // Each match is replaced and the search resumes after the replacement, so an unknown name kept
    // unchanged is passed over rather than matched again forever.
    while ((m = colour.match(html, from)).hasMatch()) {
        const QColor c = NamedColour(m.captured(1));
        const QString replacement = c.isValid() ? QStringLiteral("COLOR=\"%1\"").arg(c.name()) : m.captured(0);
        html.replace(m.capturedStart(), m.capturedLength(), replacement);
        from = m.capturedStart() + replacement.size();
    }
    from = 0;
    while ((m = size.match(html, from)).hasMatch()) {
        // SIZE="12" becomes style="font-size:12pt", which keeps the fragment's number as a point
        // size.
        const QString replacement = QStringLiteral("style=\"font-size:%1pt\"").arg(m.captured(1));
        html.replace(m.capturedStart(), m.capturedLength(), replacement);
        from = m.capturedStart() + replacement.size();
    }
    return html;
}

namespace {

// The entities a text of a fragment may hold, and what each stands for.
struct TEntity {
    const char* Name;
    char16_t Character;
};
constexpr TEntity Entities[] = {{"&lt;", u'<'},   {"&gt;", u'>'},   {"&amp;", u'&'},
                                {"&quot;", u'"'}, {"&#39;", u'\''}, {"&nbsp;", u'\u00a0'}};

// Copies the text, turning each listed entity into its character; any other & makes the result
// nullopt, so the fragment is not read as plain text.
std::optional<QString> DecodeEntities(const QString& Text) {
    QString plain;
    plain.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size();) {
        if (Text[i] != QLatin1Char('&')) {
            plain.append(Text[i++]);
            continue;
        }
        bool known = false;
        for (const TEntity& e : Entities) {
            const QLatin1String name(e.Name);
            if (QStringView(Text).mid(i).startsWith(name)) {
                plain.append(QChar(e.Character));
                i += name.size();
                known = true;
                break;
            }
        }
        if (!known)
            return std::nullopt;
    }
    return plain;
}

} // namespace

std::optional<TStatusText> ReadStatusFragment(const QString& Fragment) {
    // Only the template's shape matches: b or i, an optional SIZE of one to three digits, a
    // colour, and text without angle brackets.
    static const QRegularExpression shape(
        QStringLiteral("^<p align=\"left\"><(b|i)><FONT (?:SIZE=\"(\\d{1,3})\" )?COLOR=\"([^\"<>]*)\">([^<>]*)</FONT></"
                       "(b|i)></p>$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(Fragment);
    // The opening and closing tags must agree, so <b>…</i> is refused.
    if (!m.hasMatch() || m.captured(1).compare(m.captured(5), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    TStatusText shown;
    // A colour name is tried first, then Qt's own colour forms such as #rrggbb.
    shown.Colour = NamedColour(m.captured(3));
    if (!shown.Colour.isValid())
        shown.Colour = QColor::fromString(m.captured(3));
    if (!shown.Colour.isValid())
        return std::nullopt;
    // Rich text drops the white space at either end and shows each run of it as one blank.
    const std::optional<QString> text = DecodeEntities(m.captured(4).simplified());
    if (!text)
        return std::nullopt;
    shown.Text = *text;
    // With no SIZE captured, the empty string gives 0, which means no size.
    shown.PointSize = m.captured(2).toInt();
    shown.Bold = m.captured(1).compare(QLatin1String("b"), Qt::CaseInsensitive) == 0;
    // The shape allows only b or i, so a fragment that is not bold is italic.
    shown.Italic = !shown.Bold;
    return shown;
}
