#include "TUserLocale.h"

QLocale UserLocale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

QChar FormatSeparator(const QString& Format, QChar Fallback) {
    bool seenField = false;
    bool quoted = false;
    for (const QChar c : Format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c.isLetter())
            seenField = true;
        else if (seenField && !c.isSpace())
            return c;
    }
    return Fallback;
}

QChar LocaleDateSeparator(const QLocale& Locale) {
    return FormatSeparator(Locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
}

QChar LocaleTimeSeparator(const QLocale& Locale) {
    return FormatSeparator(Locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

namespace {

// A separator as a quoted literal of a Qt pattern; a quote is written twice inside it.
QString QuotedLiteral(QChar C) {
    return C == QLatin1Char('\'') ? QStringLiteral("''") : QStringLiteral("'") + C + QStringLiteral("'");
}

} // namespace

QString LocaleDateTimeText(const QDateTime& Value, const QString& Pattern, const QLocale& Locale) {
    const QString date = QuotedLiteral(LocaleDateSeparator(Locale));
    const QString time = QuotedLiteral(LocaleTimeSeparator(Locale));
    QString format;
    for (const QChar c : Pattern) {
        if (c == QLatin1Char('/'))
            format += date;
        else if (c == QLatin1Char(':'))
            format += time;
        else
            format += c;
    }
    return Value.toString(format);
}
