// The live charts on the offscreen platform: the shared time window, its labels, clipping, the moving average
// appended point by point, the chart settings, and the File menu's save and print.

#include "TLiveCharts.h"

#include "MovingAverage.h"
#include "TDialogs.h"
#include "TEventWait.h"
#include "TFrameTimer.h"
#include "TTestFiles.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

constexpr double Second = 1.0 / 86400;
constexpr double Minute = 60 * Second;

// A time of day as the charts take it, in days.
double DayAt(int H, int M, double S) {
    return (H * 3600 + M * 60 + S) * Second;
}

class LiveChartsTest : public ::testing::Test {
protected:
    QWidget Window;
    TLiveCharts Charts{&Window};

    void SetUp() override {
        Charts.Chart1->resize(800, 500);
        Charts.Chart2->resize(800, 184);
        // A chart lays itself out when shown.
        Window.resize(800, 700);
        Window.show();
    }

    // What the screen shows of Widget, as the window last painted it.
    static QImage OnScreen(const QWidget* Widget) {
        const QPoint at = Widget->mapTo(Widget->window(), QPoint());
        return QGuiApplication::primaryScreen()
            ->grabWindow(Widget->window()->winId(), at.x(), at.y(), Widget->width(), Widget->height())
            .toImage();
    }

    // What a pause after the last value lets happen: the drawings asked for run, and the window paints.
    void Pause() {
        for (TFrameTimer* timer : Charts.findChildren<TFrameTimer*>())
            timer->Flush();
        QCoreApplication::processEvents();
    }

    QStringList Labels() {
        // The first drawing lays the chart out; the labels follow the axis length from the second on.
        Charts.Chart1->replot();
        Charts.Chart1->replot();
        return Charts.Chart1->xAxis->tickVectorLabels().toList();
    }
};

TEST(ElapsedTimeLabelTest, MinutesAndSecondsSinceTheWindowStart) {
    const struct {
        const char* Name;
        double xMin;
        double T;
        const char* Label;
    } cases[] = {
        {"the start itself", DayAt(10, 0, 0.7), DayAt(10, 0, 0.7), "00:00"},
        {"whole seconds of each", DayAt(10, 0, 0.7), DayAt(10, 0, 30.2), "00:30"},
        {"minutes past 60 go on", DayAt(10, 0, 0), DayAt(11, 15, 0), "75:00"},
        {"past midnight (times unwrapped)", DayAt(23, 50, 0), 1 + DayAt(0, 5, 0), "15:00"},
        {"before the start", DayAt(10, 0, 30), DayAt(10, 0, 0), "-00:30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElapsedTimeLabel(c.T, c.xMin), QString(c.Label)) << c.Name;
}

TEST(FittingLabelStepTest, LabelsThinnedToWhatFits) {
    const struct {
        const char* Name;
        double Step, Range;
        int Pixels;
        double Expected;
    } cases[] = {
        {"one a minute over ten minutes", Minute, 10 * Minute, 700, Minute},
        {"one a second over six hours", Second, 360 * Minute, 700, 600 * Second},
        {"one a second over ten minutes", Second, 10 * Minute, 700, 30 * Second},
        {"no room at all", Minute, 10 * Minute, 0, Minute},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(FittingLabelStep(c.Step, c.Range, c.Pixels, 18), c.Expected, 1e-9) << c.Name;
}

TEST_F(LiveChartsTest, WindowFollowsThePointsOneScrollStepAtATime) {
    const double start = DayAt(10, 0, 0);
    const struct {
        const char* Name;
        double Ahead;         // the new point, after the start
        double ExpectedStart; // the window's start afterwards, after the run's start
    } cases[] = {
        {"inside the window", 9 * Minute, 0},
        {"0.1 s past the end", 10 * Minute + 0.1 * Second, 30 * Second},
        {"an hour ahead moves one step only", 60 * Minute, 30 * Second},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Charts.ClearSignal();
        Charts.SetWindowStart(start);
        Charts.AddSignal(start, 100);
        Charts.AddSignal(start + c.Ahead, 100);
        EXPECT_NEAR(Charts.xMin, start + c.ExpectedStart, 1e-12);
        EXPECT_NEAR(Charts.xMax, start + c.ExpectedStart + 10 * Minute, 1e-12);
        EXPECT_NEAR(Charts.Chart1->xAxis->range().lower, Charts.xMin, 1e-12);
    }
    // The scroll handles no pending events: a detector value waiting in the queue must not be appended inside
    // the append of the one before.
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    Charts.AddSignal(start + 2 * 60 * Minute, 100);
    EXPECT_FALSE(ran);
    ProcessEventsFor(20);
    EXPECT_TRUE(ran);

    // After the scroll the first label stands at the new start and reads 00:00.
    Charts.ClearSignal();
    Charts.SetWindowStart(start);
    Charts.AddSignal(start + 10 * Minute + 0.1 * Second, 1);
    const QStringList labels = Labels();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first(), "00:00");
    EXPECT_NEAR(Charts.Chart1->xAxis->tickVector().first(), start + 30 * Second, 1e-12);
    EXPECT_EQ(labels.last(), "10:00");
}

TEST_F(LiveChartsTest, ARunPastMidnightKeepsCounting) {
    Charts.SetWindowStart(DayAt(23, 59, 30));
    Charts.AddSignal(DayAt(23, 59, 40), 1);
    // Ten minutes and fifteen seconds after the start: the next day, as the feed unwraps it.
    Charts.AddSignal(1 + DayAt(0, 9, 45), 1);
    EXPECT_NEAR(Charts.xMin, DayAt(23, 59, 30) + 30 * Second, 1e-12) << "the window moved on, not back";
    EXPECT_EQ(Charts.Series1->data()->at(1)->key > 1, true);
    EXPECT_EQ(Labels().last(), "10:00");
}

TEST_F(LiveChartsTest, SixHoursOfSecondLabelsAreThinned) {
    TChartProperties cp;
    cp.cpViewWindow = "SixHours";
    cp.cpStep = "OneSecond";
    Charts.ApplyChartProperties(cp);
    const QStringList labels = Labels();
    EXPECT_GT(labels.size(), 5);
    EXPECT_LT(labels.size(), 100);
    EXPECT_EQ(labels.first(), "00:00");
}

TEST_F(LiveChartsTest, APointFarAboveTheAxisStaysInsideThePlot) {
    const double start = DayAt(9, 0, 0);
    Charts.SetWindowStart(start);
    for (int i = 0; i < 40; ++i)
        Charts.AddSignal(start + i * 5 * Second, i == 20 ? 5000 : 100);
    const QImage image = Charts.Chart1->toPixmap(800, 500).toImage();
    const QRect plot = TLiveCharts::SeriesAxisRect(Charts.Series1).adjusted(-1, -1, 1, 1);
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80)
                (plot.contains(x, y) ? inside : outside)++;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(LiveChartsTest, PointsAreDrawnAfterThePassAndThoseAddedWhileHiddenWhenTheChartShowsAgain) {
    const double start = DayAt(9, 0, 0);
    Charts.SetWindowStart(start);
    // The signal line's pixels on screen, as the chart last drew them.
    auto blue = [&] {
        const QImage image = Charts.Chart1->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.blue() > 200 && c.red() < 80 && c.green() < 80;
            }
        return count;
    };
    Charts.AddSignal(start, 1000);
    Charts.AddSignal(start + Minute, 1000);
    ASSERT_TRUE(WaitUntil([&] { return blue() > 0; }));
    const int oneMinute = blue();
    Charts.Chart1->hide();
    for (int i = 2; i <= 9; ++i)
        Charts.AddSignal(start + i * Minute, 1000);
    // The drawing comes due while the chart is hidden.
    ProcessEventsFor(100);
    Charts.Chart1->show();
    EXPECT_TRUE(WaitUntil([&] { return blue() > 4 * oneMinute; })) << oneMinute << " " << blue();
}

TEST_F(LiveChartsTest, PointsDrawnOneByOneShowWhatTheWholeChartShows) {
    // A point is drawn by drawing again only the strip of the chart where it lies, as high as the changed line
    // reaches; the screen must then show what drawing the whole chart shows, however close the points lie (several
    // screen columns apart, several to a column where the line is drawn column by column, around the change
    // between the two), however far apart or close their values, past a scroll of the window, and when the
    // average is computed anew.
    const struct {
        const char* Name;
        double Seconds; // between points
        double Jitter;  // of that, more or less at random
        double Spread;  // of the values around 1000
        bool Average;   // the moving average drawn too
        int Points;
    } cases[] = {
        {"a point every 5 s, past the window's end", 5, 0, 600, true, 150},
        {"four a second", 0.25, 0, 900, true, 200},
        {"four a second, the signal moving little", 0.25, 0.1, 3, true, 200},
        {"around two to a screen column", 0.45, 0.4, 900, false, 200},
        {"values far beyond the axis", 1, 0.5, 4000, true, 100},
    };
    std::uint32_t random = 12345;
    auto next = [&random] {
        random = random * 1664525u + 1013904223u;
        return static_cast<double>(random >> 8) / (1u << 24);
    };
    // What the screen shows now equals what drawing the whole chart shows.
    auto expectAsWhole = [&](int Points) {
        const QImage shown = OnScreen(Charts.Chart1);
        Charts.Chart1->replot();
        QCoreApplication::processEvents();
        const QImage whole = OnScreen(Charts.Chart1);
        ASSERT_FALSE(whole.isNull());
        ASSERT_TRUE(shown == whole) << "after " << Points << " points";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const double start = DayAt(9, 0, 0);
        Charts.ClearSignal();
        Charts.SetWindowStart(start);
        Charts.Series2->setVisible(c.Average);
        Pause();
        double t = start;
        for (int i = 1; i <= c.Points; ++i) {
            t += (c.Seconds + c.Jitter * (next() - 0.5)) * Second;
            Charts.AddSignal(t, 1000 + c.Spread * (next() - 0.5) * 2);
            Pause();
            if (i % 10 == 0)
                expectAsWhole(i);
        }
    }
    // A new filter factor: the whole average is drawn anew.
    Charts.Series2->setVisible(true);
    Charts.SetPeriod(5);
    Pause();
    expectAsWhole(100);
}

TEST_F(LiveChartsTest, AverageAppendedPointByPointEqualsTheWholeRunPass) {
    std::vector<double> x, y;
    for (int i = 0; i < 200; ++i) {
        x.push_back(DayAt(8, 0, i));
        y.push_back(i == 7 ? 6553.5 : 0.01 * (i % 13) + 0.1);
        Charts.AddSignal(x.back(), y.back());
    }
    std::vector<double> ax, ay;
    MovingAverage(x, y, 16, ax, ay);
    ASSERT_EQ(Charts.Series2->data()->size(), static_cast<int>(ay.size()));
    for (std::size_t i = 0; i < ay.size(); ++i) {
        ASSERT_EQ(Charts.Series2->data()->at(static_cast<int>(i))->value, ay[i]) << i;
        ASSERT_EQ(Charts.Series2->data()->at(static_cast<int>(i))->key, ax[i]) << i;
    }
    // A new filter factor: the average of the whole run again, each point at the time of its window's last.
    Charts.SetPeriod(5);
    MovingAverage(x, y, 5, ax, ay);
    ASSERT_EQ(Charts.Series2->data()->size(), 196);
    for (int i : {0, 100, 195}) {
        EXPECT_EQ(Charts.Series2->data()->at(i)->key, ax[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(Charts.Series2->data()->at(i)->value, ay[static_cast<std::size_t>(i)]) << i;
    }
    Charts.AddSignal(DayAt(8, 3, 20), 1);
    EXPECT_EQ(Charts.Series2->data()->size(), 197);
}

TEST_F(LiveChartsTest, ChartPropertiesApplyAtOnce) {
    const double start = DayAt(12, 0, 0);
    Charts.SetWindowStart(start);
    TChartProperties cp;
    cp.cpViewWindow = "FiveMinutes";
    cp.cpViewSeries = 0;
    Charts.ApplyChartProperties(cp);
    EXPECT_NEAR(Charts.Chart1->xAxis->range().upper - Charts.Chart1->xAxis->range().lower, 5 * Minute, 1e-12);
    EXPECT_NEAR(Charts.Chart1->xAxis->range().lower, start, 1e-12);
    EXPECT_TRUE(Charts.Series1->visible() && Charts.Series2->visible()) << "no point yet: both series stay";

    Charts.AddSignal(start, 10);
    Charts.ApplyChartProperties(cp);
    EXPECT_TRUE(Charts.Series1->visible());
    EXPECT_FALSE(Charts.Series2->visible());

    cp.cpViewWindow = "Fortnight";
    Charts.ApplyChartProperties(cp);
    EXPECT_NEAR(Charts.viewWindow, 5 * Minute, 1e-12) << "a name of no length keeps the window";

    cp.cpYautoMax = true;
    Charts.AddSignal(start + Second, 3000);
    Charts.ApplyChartProperties(cp);
    EXPECT_GE(Charts.Chart1->yAxis->range().upper, 3000);
    EXPECT_EQ(Charts.Chart1->yAxis->range().lower, 0);
}

TEST_F(LiveChartsTest, SaveChartAsWritesTheChosenFormatOrSaysWhyNot) {
    QTemporaryDir dir;
    TScopedScriptedDialogs dialogs;
    Charts.AddSignal(DayAt(8, 0, 0), 12.5);
    dialogs.Script.FileAnswers = {dir.filePath("run.txt"), dir.filePath("run.doc")};
    Charts.menuSaveChartAsClick();
    EXPECT_EQ(QString::fromUtf8(ReadAll(dir.filePath("run.txt"))), "X\tDetector\tMovingAve\n08:00:00\t12.5\t\n");
    ASSERT_TRUE(dialogs.Script.Texts().isEmpty());
    Charts.menuSaveChartAsClick();
    ASSERT_EQ(dialogs.Script.Texts().size(), 1);
    EXPECT_TRUE(dialogs.Script.Texts()[0].contains("run.doc"));
    EXPECT_FALSE(QFile::exists(dir.filePath("run.doc")));
}

TEST_F(LiveChartsTest, PrintPutsTheChartInsideTheMargins) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("print.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    Charts.PrintChart(printer);
    // The page drawn by poppler at 20 dots an inch: every dark dot lies inside the margins.
    QProcess p;
    p.start("pdftoppm", {"-r", "20", "-gray", dir.filePath("print.pdf"), dir.filePath("page")});
    ASSERT_TRUE(p.waitForFinished(60000));
    QImage page(dir.filePath("page-1.pgm"));
    ASSERT_FALSE(page.isNull());
    QRect drawn;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_GE(drawn.left(), page.width() * 0.15 - 1);
    EXPECT_LE(drawn.right(), page.width() * 0.85 + 1);
    EXPECT_GE(drawn.top(), page.height() * 0.30 - 1);
    EXPECT_LE(drawn.bottom(), page.height() * 0.70 + 1);
    EXPECT_GT(drawn.width(), page.width() * 0.6) << "the chart fills the area between the margins";
}

} // namespace
