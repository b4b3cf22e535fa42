/*
 * Tests the time, text and grid helpers. Delay must keep handling events for its whole span,
 * follow the scaled clock and refuse spans that are not a time of day. SecondsToHMS, SecondsToMS
 * and MilliSecondsOfDay turn counts into text or a count of milliseconds. FormatDateTimeText reads
 * in the user's locale and writes month first, NextToken splits fields, and the grid helpers skip
 * fixed cells. Locale and clock scale are process-wide, so each is set through a guard that
 * restores it.
 */
#include "MyUtils.h"
#include "TExceptions.h"
#include "TStringGrid.h"
#include "TTiming.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

// The zero-delay single shot and the 20 ms timer can only fire if Delay processes events while it
// waits. So one click and at least two ticks prove the loop ran, and the 5000 ms bound catches a
// hang.
TEST(DelayTest, WaitsItsLengthWhileTimersAndClicksAreHandled) {
    QPushButton button(QStringLiteral("Stop"));
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    QTimer::singleShot(0, &button, [&] { button.click(); });

    QElapsedTimer clock;
    clock.start();
    Delay(0, 500);
    const qint64 elapsed = clock.elapsed();

    EXPECT_GE(elapsed, 500);
    EXPECT_LT(elapsed, 5000);
    EXPECT_EQ(clicks, 1);
    EXPECT_GE(ticks, 2);
}

TEST(DelayTest, FollowsTheShortenedClockAndMayNestInsideAHandler) {
    // At this scale the outer Delay lasts about 60 real ms. The inner 30 ms Delay starts from a
    // handler run inside the outer one's event processing, and it must finish before the outer
    // returns.
    Timing::TScopedScale fast(0.001); // a program second lasts a real millisecond
    bool innerDone = false;
    QTimer::singleShot(0, [&] {
        Delay(30, 0);
        innerDone = true;
    });
    QElapsedTimer clock;
    clock.start();
    Delay(59, 999);
    EXPECT_GE(clock.elapsed(), 59);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(innerDone);
}

TEST(DelayTest, RefusesSpansThatAreNotATimeOfDayBeforeWaiting) {
    Timing::TScopedScale fast(0.00001);
    struct {
        quint16 Seconds, Milliseconds;
        bool Throws;
    } cases[] = {{3600, 0, true}, {0, 1000, true}, {65535, 65535, true}, {3599, 999, false}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Seconds << " s " << c.Milliseconds << " ms");
        QElapsedTimer clock;
        clock.start();
        if (c.Throws)
            EXPECT_THROW(Delay(c.Seconds, c.Milliseconds), EConvertError);
        else
            EXPECT_NO_THROW(Delay(c.Seconds, c.Milliseconds));
        EXPECT_LT(clock.elapsed(), 2000);
    }
}

TEST(TimeTextTest, SecondsToHMSAndMS) {
    struct {
        qint32 Seconds;
        const char* HMS;
        const char* MS;
    } cases[] = {
        {0, "00:00:00", "00:00"},
        {59, "00:00:59", "00:59"},
        {3725, "01:02:05", "62:05"},
        {6000, "01:40:00", "100:00"},
        {360000, "100:00:00", "6000:00"},
        {3932159, "1092:15:59", "65535:59"},
        {235929599, "65535:59:59", nullptr}, // the minutes of SecondsToMS no longer fit 16 bits
    };
    // For example, 3725 s is 1 h 2 min 5 s, so it gives "01:02:05" and "62:05". 3932159 is 65535 ×
    // 60 + 59, the most SecondsToMS can write, and 235929599 is 65535 × 3600 + 3599, the most
    // SecondsToHMS can write.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Seconds);
        EXPECT_EQ(SecondsToHMS(c.Seconds), QLatin1String(c.HMS));
        if (c.MS)
            EXPECT_EQ(SecondsToMS(c.Seconds), QLatin1String(c.MS));
        else
            EXPECT_THROW(SecondsToMS(c.Seconds), ERangeError);
    }
    for (qint32 bad : {-1, -3600, std::numeric_limits<qint32>::min()}) {
        EXPECT_THROW(SecondsToHMS(bad), ERangeError) << bad;
        EXPECT_THROW(SecondsToMS(bad), ERangeError) << bad;
    }
    // One past each upper limit raises ERangeError, just as negative counts do.
    EXPECT_THROW(SecondsToHMS(235929600), ERangeError);
    EXPECT_THROW(SecondsToMS(3932160), ERangeError);
}

TEST(TimeTextTest, MilliSecondsOfDayIgnoresTheDate) {
    EXPECT_EQ(MilliSecondsOfDay(QDateTime(QDate(2026, 12, 14), QTime(0, 0))), 0);
    EXPECT_EQ(MilliSecondsOfDay(QDateTime(QDate(1999, 1, 1), QTime(23, 59, 59, 999))), 86399999);
    // 1:02:03.004 is 3600000 + 120000 + 3000 + 4 = 3723004 ms, whatever the date.
    EXPECT_EQ(MilliSecondsOfDay(QDateTime(QDate(2026, 6, 1), QTime(1, 2, 3, 4))), 3723004);
}

namespace {
// Makes Name the user's locale for the lifetime of the guard.
class TScopedLocale {
public:
    // FOld is built from the current default before the body runs, so it holds the old locale and
    // the destructor restores it.
    explicit TScopedLocale(const char* Name) { QLocale::setDefault(QLocale(QLatin1String(Name))); }
    ~TScopedLocale() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};
} // namespace

TEST(TimeTextTest, FormatDateTimeTextReadsTheLocaleAndWritesMonthFirstWithItsSeparators) {
    struct {
        const char* Locale;
        const char* Typed;
        const char* Expected;
    } cases[] = {
        {"en_US", "3/4/26 5:06 PM", "03/04/2026 17:06:00"},      {"en_US", "12/31/99", "12/31/1999 00:00:00"},
        {"en_GB", "04/03/2026 17:06:07", "03/04/2026 17:06:07"}, {"de_DE", "04.03.26 17:06", "03.04.2026 17:06:00"},
        {"fi_FI", "4.3.2026 17.06", "03.04.2026 17.06.00"},      {"nl_NL", "04-03-2026 17:06", "03-04-2026 17:06:00"},
        {"ja_JP", "2026/03/04 17:06", "03/04/2026 17:06:00"},    {"C", "4 Mar 2026 17:06:07", "03/04/2026 17:06:07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Locale << " " << c.Typed);
        TScopedLocale locale(c.Locale);
        EXPECT_EQ(FormatDateTimeText(QString::fromUtf8(c.Typed)), QLatin1String(c.Expected));

        // Now, in any case, in the same shape.
        const QString expected = QLatin1String(c.Expected);
        // Escaping the expected text and then turning each digit into \d means "now" must match
        // exactly that pattern. The separators and the two-digit field widths must be the same,
        // and only the digits may differ.
        QString pattern = QRegularExpression::escape(expected);
        pattern.replace(QRegularExpression(QStringLiteral("\\d")), QStringLiteral("\\d"));
        for (const char* now : {"Now", "now", "NOW"}) {
            const QString text = FormatDateTimeText(QLatin1String(now));
            EXPECT_TRUE(QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(text).hasMatch())
                << text.toStdString();
            // The year sits at offset 6 because the month and the day come first, each two digits
            // followed by one separator.
            EXPECT_EQ(text.mid(6, 4).toInt(), QDate::currentDate().year());
        }
    }
}

TEST(TimeTextTest, FormatDateTimeTextRefusesWhatIsNoDateTime) {
    TScopedLocale locale("en_US");
    // Each case fails a different check: empty text, a word, trailing punctuation, month 13, 30
    // February, minute 75, and PM after a 24-hour hour.
    for (const char* bad : {"", "today", "Now!", "13/45/2026", "2/30/2026", "12:75", "3/4/2026 13:00 PM"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(FormatDateTimeText(QLatin1String(bad)), EConvertError);
    }
}

TEST(NextTokenTest, SplitsAtEachSeparatorAndTrimsOnlyTheToken) {
    QString s = QStringLiteral(" 2, 15 ,x");
    QString token = QStringLiteral("old");
    struct {
        bool Result;
        const char* Token;
        const char* Rest;
    } steps[] = {{true, "2", " 15 ,x"}, {true, "15", "x"}, {true, "x", ""}, {false, "", ""}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Token);
        EXPECT_EQ(NextToken(s, token, QLatin1Char(',')), step.Result);
        EXPECT_EQ(token, QLatin1String(step.Token));
        EXPECT_EQ(s, QLatin1String(step.Rest));
    }

    // Control characters count as blanks; an empty field is still a token.
    s = QStringLiteral("\t\r\n");
    token = QStringLiteral("old");
    EXPECT_FALSE(NextToken(s, token, QLatin1Char(',')));
    EXPECT_TRUE(token.isEmpty());
    // A leading separator yields an empty token but still returns true and consumes the separator.
    s = QStringLiteral(",\tA1 ");
    EXPECT_TRUE(NextToken(s, token, QLatin1Char(',')));
    EXPECT_EQ(token, QString());
    EXPECT_EQ(s, QStringLiteral("\tA1 "));
    EXPECT_TRUE(NextToken(s, token, QLatin1Char(',')));
    EXPECT_EQ(token, QStringLiteral("A1"));
    EXPECT_TRUE(s.isEmpty());
}

namespace {
// A sequence-table shape: title row, number column, four data columns.
void Fill(TStringGrid& Grid, const QList<QStringList>& Rows) {
    // Only the row count is set here; the column count is whatever the grid already has.
    Grid.SetRowCount(Rows.size());
    for (int r = 0; r < Rows.size(); ++r)
        for (int c = 0; c < Rows[r].size(); ++c)
            Grid.SetCells(c, r, Rows[r][c]);
}
} // namespace

TEST(GridTest, EmptyRowsLookOnlyAtTheNonFixedCells) {
    TStringGrid grid;
    grid.SetColCount(5);
    Fill(grid, {{"#", "Run", "Pos", "Name", "Method"},
                {"1", "Yes", "1", "Std A", "m.xml"},
                {"2", "", "", "", ""},
                {"3", "", "", "x", ""}});
    // A new grid has one fixed row and one fixed column, so row 0 and column 0 are ignored when
    // looking for empty rows.
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_FALSE(RowIsEmpty(grid, 1));
    EXPECT_TRUE(RowIsEmpty(grid, 2)); // its number in the fixed column does not count
    EXPECT_FALSE(RowIsEmpty(grid, 3));
    EXPECT_EQ(FirstEmptyRow(grid), 2);

    // No empty row at all, and a grid whose only data row holds text: row 1.
    grid.SetCells(1, 2, QStringLiteral("No"));
    EXPECT_EQ(FirstEmptyRow(grid), 1);
    TStringGrid single;
    single.SetRowCount(2);
    single.SetCells(2, 1, QStringLiteral("text"));
    EXPECT_EQ(FirstEmptyRow(single), 1);

    // Without fixed cells the title row is data too.
    grid.SetFixedRows(0);
    grid.SetFixedCols(0);
    grid.SetCells(1, 2, QString());
    // Column 0 now counts, so row 2's "2" makes it non-empty. Row 1 is then the first empty row by
    // that fallback.
    EXPECT_FALSE(RowIsEmpty(grid, 2));
    EXPECT_EQ(FirstEmptyRow(grid), 1);
}

TEST(GridTest, RangeHasEmptyCell) {
    TStringGrid grid;
    Fill(grid, {{"#", "Run", "Pos", "Name", ""}, {"1", "Yes", "1", "", "m.xml"}});
    struct {
        int From, To;
        bool Empty;
    } cases[] = {{1, 2, false}, {1, 3, true}, {3, 3, true}, {4, 4, false}, {3, 1, false}, {0, 4, true}};
    for (const auto& c : cases)
        EXPECT_EQ(RangeHasEmptyCell(grid, c.From, c.To, 1), c.Empty) << c.From << ".." << c.To;
    // Row 0's fifth cell is empty. Fixed cells are not skipped here, since the caller names the
    // row and columns.
    EXPECT_TRUE(RangeHasEmptyCell(grid, 4, 4, 0));
}
