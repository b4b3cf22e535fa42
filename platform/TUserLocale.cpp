/*
 * Formats numbers and date-times for the user's locale. FloatToStrGeneral writes a double in
 * general format with the locale's decimal point: plain digits when the exponent is small, an E
 * exponent otherwise. The separator functions take the first separator out of the locale's short
 * date or time pattern. LocaleDateTimeText puts those separators in place of '/' and ':' in a
 * pattern before Qt formats it.
 */
#include "TUserLocale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>

QLocale UserLocale() {
    QLocale locale;
    // Output has no group separators, and parsing with this locale refuses them.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

QString FloatToStrGeneral(double Value, int Precision, int Digits, const QLocale& Locale) {
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    Precision = std::clamp(Precision, 1, 18);
    // Also catches -0.0, which compares equal to 0.0 and so prints as "0".
    if (Value == 0.0)
        return QStringLiteral("0");
    // d.ddde[+-]xx, rounded to Precision digits, so the exponent is final. Unlike printf, to_chars writes a point
    // whatever locale the C library follows (a Qt application takes it from the environment).
    char buf[64];
    const std::to_chars_result written =
        std::to_chars(std::begin(buf), std::end(buf), std::fabs(Value), std::chars_format::scientific, Precision - 1);
    const std::string_view digits(buf, static_cast<std::size_t>(written.ptr - buf));
    const std::size_t e = digits.find('e');
    QString mantissa;
    // Digits without the point: "1.2500e+03" gives mantissa "12500" and exponent 3.
    for (const char c : digits.substr(0, e))
        if (c != '.')
            mantissa += QLatin1Char(c);
    std::string_view expText = digits.substr(e + 1);
    if (!expText.empty() && expText.front() == '+')
        expText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    // Trailing zeros are dropped: "12500" becomes "125".
    while (mantissa.size() > 1 && mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    const QString point = Locale.decimalPoint();
    QString text;
    // Plain notation needs an exponent below Precision and a magnitude of at least 1e-5. Example:
    // 1250 with Precision 15 gives mantissa "125" and exponent 3, and 3 <= 4, so the text is
    // "1250".
    if (exponent < Precision && std::fabs(Value) >= 0.00001) {
        if (exponent < 0) {
            // 0.0123 gives mantissa "123" and exponent -2, so the text is "0", the point, one "0",
            // then "123".
            text = QStringLiteral("0") + point + QString(-exponent - 1, QLatin1Char('0')) + mantissa;
        } else if (mantissa.size() <= exponent + 1) {
            text = mantissa + QString(exponent + 1 - mantissa.size(), QLatin1Char('0'));
        } else {
            // 12.5 gives "12", the point, then "5".
            text = mantissa.left(exponent + 1) + point + mantissa.mid(exponent + 1);
        }
    } else {
        // 1.5e20 with Precision 15 gives "1.5E20"; with Digits 3 the exponent is padded to "E020".
        text = mantissa.left(1);
        if (mantissa.size() > 1)
            text += point + mantissa.mid(1);
        QString exp = QString::number(std::abs(exponent));
        if (exp.size() < Digits)
            exp = QString(Digits - exp.size(), QLatin1Char('0')) + exp;
        text += (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E")) + exp;
    }
    return Value < 0 ? QStringLiteral("-") + text : text;
}

// Returns the first character after a field letter that is neither a letter, a space nor quoted,
// so "dd.MM.yyyy" gives '.'. A pattern with no such character gives Fallback.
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
    // '.' becomes "'.'", so that Qt copies the separator instead of reading it as a field letter.
    return C == QLatin1Char('\'') ? QStringLiteral("''") : QStringLiteral("'") + C + QStringLiteral("'");
}

} // namespace

QString LocaleDateTimeText(const QDateTime& Value, const QString& Pattern, const QLocale& Locale) {
    const QString date = QuotedLiteral(LocaleDateSeparator(Locale));
    const QString time = QuotedLiteral(LocaleTimeSeparator(Locale));
    QString format;
    for (const QChar c : Pattern) {
        // Every other pattern character passes through unchanged, for Qt to read.
        if (c == QLatin1Char('/'))
            format += date;
        else if (c == QLatin1Char(':'))
            format += time;
        else
            format += c;
    }
    return Value.toString(format);
}
