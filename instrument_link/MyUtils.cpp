/*
 * Helper routines of the instrument link program. They read dates and times typed in the user's
 * locale into one fixed text form. They format second counts as clock text, rejecting any field
 * that does not fit 16 bits. They split tokens off a string one at a time, test string-grid rows
 * and cells for emptiness, list folder contents by mask and attribute bits, and register a file
 * type with the program's name and icon.
 */
#include "MyUtils.h"

#include "TEventPump.h"
#include "TExceptions.h"
#include "TFileAssociation.h"
#include "TStringGrid.h"
#include "TTiming.h"
#include "TUserLocale.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString RangeCheckError = QStringLiteral("Range check error");

// Blanks and control characters (codes up to 32) at both ends; other white space, such as a no-break space, stays.
QString TrimControl(const QString& S) {
    // For example, " \tab\x01" becomes "ab".
    qsizetype b = 0, e = S.size();
    while (b < e && S[b].unicode() <= ' ')
        ++b;
    while (e > b && S[e - 1].unicode() <= ' ')
        --e;
    return S.mid(b, e - b);
}

// Two-digit years fall within the 100 years that start 50 years before the current one.
int ExpandYear(int Year, qsizetype Digits) {
    if (Digits > 2)
        return Year;
    // Adds the pivot's century, then moves up a century if the result falls before the pivot. For
    // example, with a pivot of 1950, "49" gives 2049 and "50" gives 1950. A year typed with 3 or 4
    // digits is kept as written, so "0007" stays year 7.
    const int pivot = QDate::currentDate().year() - 50;
    int y = Year + pivot / 100 * 100;
    if (y < pivot)
        y += 100;
    return y;
}

// A date, a date and a time, or a time alone (on the day zero of the original date type, 12/30/1899), written
// with the locale's separators, fields in the order of its short date format.
bool ParseLocaleDateTime(const QString& Text, QDateTime& Out) {
    const QLocale locale; // the user's locale: the system one unless the program set another default
    const QString ds = QRegularExpression::escape(QString(LocaleDateSeparator(locale)));
    const QString ts = QRegularExpression::escape(QString(LocaleTimeSeparator(locale)));
    // Groups 1 to 3 are the date fields and groups 4 to 6 are hour, minute and second. Group 7
    // holds milliseconds, allowed only after seconds, and group 8 holds AM/PM. The date part and
    // the time part are each optional, but one of them must be present.
    const QRegularExpression re(
        QStringLiteral("^\\s*(?:(\\d{1,4})\\s*%1\\s*(\\d{1,4})(?:\\s*%1\\s*(\\d{1,4}))?)?"
                       "\\s*(?:(\\d{1,2})\\s*%2\\s*(\\d{1,2})(?:\\s*%2\\s*(\\d{1,2})(?:\\.(\\d{1,3}))?)?"
                       "\\s*(AM|PM|A|P)?)?\\s*$")
            .arg(ds, ts),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(Text);
    if (!m.hasMatch() || (!m.hasCaptured(1) && !m.hasCaptured(4)))
        return false;

    QDate date(1899, 12, 30);
    if (m.hasCaptured(1)) {
        const QString fmt = locale.dateFormat(QLocale::ShortFormat);
        struct TField {
            qsizetype Pos;
            char Kind;
        } order[3] = {{fmt.indexOf(QLatin1Char('y')), 'y'},
                      {fmt.indexOf(QLatin1Char('M')), 'M'},
                      {fmt.indexOf(QLatin1Char('d')), 'd'}};
        // Date fields are matched to captures by where y, M and d appear in the short format. For
        // example, "dd/MM/yyyy" gives the order d, M, y, so "5/3/24" reads as day 5, month 3, year
        // 24, which is then expanded.
        std::sort(std::begin(order), std::end(order), [](const TField& a, const TField& b) { return a.Pos < b.Pos; });
        int year = QDate::currentDate().year(), month = 0, day = 0;
        const int given = m.hasCaptured(3) ? 3 : 2;
        int k = 1;
        for (const TField& f : order) {
            // With two fields, the year's slot is skipped and no capture is consumed for it. The
            // same "5/3" therefore gives day 5, month 3 of the current year.
            if (given == 2 && f.Kind == 'y')
                continue; // two fields: month and day of the current year
            const QString v = m.captured(k++);
            if (f.Kind == 'y')
                year = ExpandYear(v.toInt(), v.size());
            else if (f.Kind == 'M')
                month = v.toInt();
            else
                day = v.toInt();
        }
        // An impossible day or month, such as 31/2, yields an invalid QDate and the parse fails.
        date = QDate(year, month, day);
        if (!date.isValid())
            return false;
    }

    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        int hour = m.captured(4).toInt();
        if (m.hasCaptured(8)) {
            if (hour < 1 || hour > 12)
                return false;
            const bool pm = m.captured(8).startsWith(QLatin1Char('P'), Qt::CaseInsensitive);
            // A 12-hour value is mapped to 24 hours. 12 AM gives 0, 12 PM gives 12, and 1 PM gives
            // 13. A value outside 1 to 12 with a marker is rejected.
            hour = hour % 12 + (pm ? 12 : 0);
        }
        time = QTime(hour, m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
        if (!time.isValid())
            return false;
    }
    Out = QDateTime(date, time);
    return true;
}

// The locale's own written forms, for locales whose short date is not all digits (such as "4 Mar 2026").
bool ParseLocaleFormats(const QString& Text, QDateTime& Out) {
    const QLocale locale; // the user's locale: the system one unless the program set another default
    const QString text = Text.trimmed();
    // Tries the short date format, then the long one. For each, it tries the date with the short
    // time format, then with the long time format, and finally the date alone at midnight.
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QString dateFormat = locale.dateFormat(type);
        for (const QString& timeFormat :
             {locale.timeFormat(QLocale::ShortFormat), locale.timeFormat(QLocale::LongFormat)}) {
            Out = locale.toDateTime(text, dateFormat + QLatin1Char(' ') + timeFormat);
            if (Out.isValid())
                return true;
        }
        const QDate date = locale.toDate(text, dateFormat);
        if (date.isValid()) {
            Out = QDateTime(date, QTime(0, 0));
            return true;
        }
    }
    return false;
}

quint16 Fit16(qint64 Value) {
    if (Value < 0 || Value > 0xFFFF)
        throw ERangeError(RangeCheckError);
    return static_cast<quint16>(Value);
}

QString TwoDigits(quint16 Value) {
    return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0'));
}

QString WithSeparator(const QString& Folder) {
    return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

} // namespace

QString FormatDateTimeText(const QString& Value) {
    QDateTime dt;
    // "Now" matches in any case. Text that neither parser accepts throws EConvertError naming the
    // text.
    if (Value.compare(QStringLiteral("Now"), Qt::CaseInsensitive) == 0)
        dt = QDateTime::currentDateTime();
    else if (!ParseLocaleDateTime(Value, dt) && !ParseLocaleFormats(Value, dt))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(Value));
    return LocaleDateTimeText(dt, QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

qint64 MilliSecondsOfDay(const QDateTime& Value) {
    const QTime t = Value.time();
    // A QDateTime without a valid time reads as 0 instead of an error.
    return t.isValid() ? t.msecsSinceStartOfDay() : 0;
}

QString SecondsToHMS(qint32 Seconds) {
    if (Seconds < 0)
        throw ERangeError(RangeCheckError);
    // Each field must fit 16 bits, so hours above 65535 throw ERangeError. For example, 3725 gives
    // 1 hour, 2 minutes and 5 seconds, so "01:02:05". Hours above 99 print with more digits.
    const quint16 hours = Fit16(Seconds / 3600);
    const quint16 minutes = Fit16((Seconds - qint64(hours) * 3600) / 60);
    const quint16 seconds = Fit16(Seconds - qint64(hours) * 3600 - qint64(minutes) * 60);
    return TwoDigits(hours) + QLatin1Char(':') + TwoDigits(minutes) + QLatin1Char(':') + TwoDigits(seconds);
}

QString SecondsToMS(qint32 Seconds) {
    if (Seconds < 0)
        throw ERangeError(RangeCheckError);
    // Minutes are not folded into hours. For example, 3725 gives "62:05". Minutes above 65535
    // throw ERangeError.
    const quint16 minutes = Fit16(Seconds / 60);
    const quint16 seconds = Fit16(Seconds - qint64(minutes) * 60);
    return TwoDigits(minutes) + QLatin1Char(':') + TwoDigits(seconds);
}

void RegisterFileType(const QString& Ext, const QString& ExeName, const QString& IconFile) {
    const QFileInfo exe(ExeName);
    // The name given for the file type is the application's display name, or the executable's base
    // name when there is none. The icon is looked up in the executable's folder.
    QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty())
        name = exe.completeBaseName();
    AssociateFileType(Ext, exe.absoluteFilePath(), WithSeparator(exe.absolutePath()) + IconFile, name);
}

bool NextToken(QString& S, QString& Token, QChar Sep) {
    // Once only blanks and control characters remain, it returns false and clears Token. S itself
    // is left as it was.
    if (TrimControl(S).isEmpty()) {
        Token.clear();
        return false;
    }
    // S loses everything up to and including the first Sep. For example, "a, b" with ',' gives "a"
    // and leaves " b". The next call gives "b" and leaves S empty.
    const qsizetype p = S.indexOf(Sep);
    if (p < 0) {
        Token = TrimControl(S);
        S.clear();
    } else {
        Token = TrimControl(S.left(p));
        S.remove(0, p + 1);
    }
    return true;
}

bool RangeHasEmptyCell(const TStringGrid& Grid, int FromCol, int ToCol, int Row) {
    // The column range is inclusive. With FromCol greater than ToCol, no cell is checked and the
    // result is false.
    for (int c = FromCol; c <= ToCol; ++c)
        if (Grid.Cells(c, Row).isEmpty())
            return true;
    return false;
}

void ListFiles(const QString& Folder, const QString& Mask, QStringList& List) {
    // Appends to List without clearing it. Hidden and system files are included, but folders are
    // not.
    List += ListFolderNames(Folder, Mask, QDir::Files | QDir::Hidden | QDir::System);
}

bool RowIsEmpty(const TStringGrid& Grid, int Row) {
    // Fixed columns are ignored, so a row whose only text is in a header column counts as empty.
    for (int c = Grid.FixedCols(); c < Grid.ColCount(); ++c)
        if (!Grid.Cells(c, Row).isEmpty())
            return false;
    return true;
}

int FirstEmptyRow(const TStringGrid& Grid) {
    for (int r = Grid.FixedRows(); r < Grid.RowCount(); ++r)
        if (RowIsEmpty(Grid, r))
            return r;
    return 1;
}

void ListDirectory(const QString& Folder, const QString& Mask, int Attr, bool WithPath, bool ClearFirst,
                   QStringList& List) {
    if (ClearFirst)
        List.clear();
    // Files are always listed. Each attribute bit adds folders, hidden entries or system entries.
    // With WithPath set, each name is prefixed by the folder and a '/'.
    QDir::Filters filters = QDir::Files;
    if (Attr & faDirectory)
        filters |= QDir::Dirs;
    if (Attr & faHidden)
        filters |= QDir::Hidden;
    if (Attr & faSysFile)
        filters |= QDir::System;
    const QString folder = WithSeparator(Folder);
    for (const QString& name : ListFolderNames(folder, Mask, filters))
        List << (WithPath ? folder + name : name);
}
