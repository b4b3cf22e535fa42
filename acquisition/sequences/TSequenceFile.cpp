/*
 * Converts the sequence table's rows to and from comma-separated UTF-8 text. Write pads each row,
 * quotes each field through Quoted and joins them with CR LF. Read walks the text one character at
 * a time, switching on a quoted flag, and hands each finished line to endLine, which sizes it to
 * FieldCount and stops the read past MaxLines.
 */
#include "TSequenceFile.h"

namespace SequenceFile {

namespace {

QString Quoted(const QString& Field) {
    // Only a comma, a quote or a line break forces quoting; for example a"b is written as "a""b",
    // while plain text passes unchanged.
    if (!Field.contains(QLatin1Char(',')) && !Field.contains(QLatin1Char('"')) && !Field.contains(QLatin1Char('\n')) &&
        !Field.contains(QLatin1Char('\r')))
        return Field;
    QString text = Field;
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QByteArray Write(const QList<QStringList>& Rows) {
    QString text;
    for (const QStringList& row : Rows) {
        QStringList fields;
        for (int i = 0; i < FieldCount; ++i)
            fields << Quoted(i < row.size() ? row.at(i) : QString());
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

std::optional<QList<QStringList>> Read(const QByteArray& Bytes) {
    if (Bytes.size() > MaxBytes)
        return std::nullopt;
    QString text = QString::fromUtf8(Bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QList<QStringList> rows;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool lineOpen = false;
    // The open field joins the line, which is then padded or cut to FieldCount. Once rows pass
    // MaxLines this returns false, and Read gives no result.
    auto endLine = [&] {
        fields << field;
        field.clear();
        while (fields.size() < FieldCount)
            fields << QString();
        while (fields.size() > FieldCount)
            fields.removeLast();
        rows << fields;
        fields.clear();
        lineOpen = false;
        return rows.size() <= MaxLines;
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        lineOpen = true;
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at the field's start; elsewhere it is kept as text.
        // Characters after a closing quote join the same field, so "ab"cd reads as abcd.
        if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            // Fields past the last one kept are dropped at the end of the line; counting them keeps a line of
            // many commas from growing the list without bound.
            if (fields.size() <= FieldCount)
                fields << field;
            field.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (!endLine())
                return std::nullopt;
        } else {
            field += c;
        }
    }
    // lineOpen keeps a final line break from adding an empty row, and empty input gives an empty
    // list.
    if (lineOpen && !endLine())
        return std::nullopt;
    return rows;
}

} // namespace SequenceFile
