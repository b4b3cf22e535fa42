// The run's part of the status bar as the status board derives it: each panel set only when the run's part of it
// changes, so that what another writer put there (a pump's error, a shown file) stays until then. And the words as
// the shown window's panels show them.

#include "TStatusBoard.h"
#include "MyUtils.h"
#include "TAcquisition.h"
#include "TMainWindowRig.h"
#include "TMethodProperties.h"
#include "TRunController.h"
#include "TStatusHtml.h"
#include "TfrmMain.h"

#include <QLabel>
#include <QList>
#include <QPair>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

TEST(StatusBoardTest, TheRunsPartIsSetOnlyWhenItChangesAndOtherWritersKeepTheirTextsUntilThen) {
    TStatusBoard board;
    QList<QPair<int, QString>> set;
    QObject::connect(&board, &TStatusBoard::PanelChanged, [&](int Panel, const QString& Html) {
        set.append({Panel, Html});
    });
    const QString startText = board.Panel(1);

    // Idle, as at start-up: nothing is set, the message panel keeps its first text.
    TRunStatus run;
    run.Word = "Idle";
    run.Countdown = "00:00:00";
    board.ShowRun(run);
    EXPECT_TRUE(set.isEmpty());

    run.Word = "Recording";
    run.Countdown = "00:05:00";
    board.ShowRun(run);
    EXPECT_EQ(set, (QList<QPair<int, QString>>{{2, BoldStatusFragment("Recording", "clRed")},
                                               {3, BoldStatusFragment("00:05:00", "clMaroon")}}));
    EXPECT_EQ(board.Panel(1), startText);

    // The pump's error stays while values only move the countdown on.
    const QString pumpError = BoldStatusFragment("Pump Er: 1", "clRed");
    board.SetPanel(2, pumpError);
    set.clear();
    run.Countdown = "00:04:59";
    board.ShowRun(run);
    EXPECT_EQ(set, (QList<QPair<int, QString>>{{3, BoldStatusFragment("00:04:59", "clMaroon")}}));
    EXPECT_EQ(board.Panel(2), pumpError);

    // A second load's countdown takes panel 2, a first load's panel 3.
    run.LoadPanel = 2;
    run.LoadCountdown = "Sample Load #2:  00:00:09";
    board.ShowRun(run);
    EXPECT_EQ(board.Panel(2), BoldStatusFragment("Sample Load #2:  00:00:09", "clMaroon"));
    run.LoadPanel = 3;
    run.LoadCountdown = "00:00:30";
    board.ShowRun(run);
    EXPECT_EQ(board.Panel(3), BoldStatusFragment("00:00:30", "clMaroon"));
    EXPECT_EQ(board.Panel(2), BoldStatusFragment("Recording", "clRed"));

    // The message panel: a file in black, a loss in red, both as plain text; nothing once the run has nothing.
    run.Notice = "/data/<b>.fdbs";
    board.ShowRun(run);
    EXPECT_EQ(board.Panel(1), MessageStatusFragment("/data/&lt;b&gt;.fdbs", "clBlack"));
    run.Notice = "Instrument Communication Error: iaLostCom";
    run.Alarm = true;
    board.ShowRun(run);
    EXPECT_EQ(board.Panel(1), BoldStatusFragment("Instrument Communication Error: iaLostCom", "clRed"));
    run.Notice.clear();
    run.Alarm = false;
    board.ShowRun(run);
    EXPECT_EQ(board.Panel(1), MessageStatusFragment("", "clBlack"));
}

class StatusBoardWindowTest : public TMainWindowRig {};

// Every word the program can put in the state and countdown panels fits its panel whole, as the panel shows it
// (its fragment, bold, size 12). The pre-concentration pump's words are not among them: its link is never opened.
TEST_F(StatusBoardWindowTest, EveryStatusWordFitsItsPanelOnTheShownWindow) {
    TfrmMain window;
    window.show();
    QCoreApplication::processEvents();
    const QString red = QStringLiteral("clRed"), maroon = QStringLiteral("clMaroon");
    // The longest countdowns: the longest load, and the longest run.
    const QString longestLoad = SecondsToHMS(MethodBounds::MaxLoadTime),
                  longestRun = SecondsToHMS(MethodBounds::MaxRunTime * 60);
    QList<QPair<int, QString>> shown;
    for (int phase = rpIdle; phase <= rpError; ++phase)
        if (phase != rpPreConcPumpFault)
            shown.append({2, BoldStatusFragment(TRunController::PhaseWord(TRunPhase(phase), 999), red)});
    shown.append({2, BoldStatusFragment("Sample Load #2:  " + longestLoad, maroon)});
    shown.append({2, BoldStatusFragment("Pump Er: 99999", red)});
    for (const QString& countdown : {QStringLiteral("00:00:00"), longestLoad, longestRun})
        shown.append({3, BoldStatusFragment(countdown, maroon)});
    for (const auto& [index, html] : shown) {
        SCOPED_TRACE(html.toStdString());
        window.Core->Status.SetPanel(index, html);
        QCoreApplication::processEvents();
        const QLabel* panel = window.StatusPanels[index];
        ASSERT_EQ(window.PanelText(index), html);
        EXPECT_LE(panel->sizeHint().width(), panel->width());
    }
    window.hide();
}

// The countdown changes every second of a run: its panel keeps its size and place, the status bar is not laid out
// again for it (which would measure every panel's text anew), no rich text is parsed for it, and the panel is
// painted once for each new text.
TEST_F(StatusBoardWindowTest, TheCountdownTickingLaysNoPanelOutAgainAndPaintsItOnce) {
    TfrmMain window;
    window.show();
    const QString maroon = QStringLiteral("clMaroon");
    window.Core->Status.SetPanel(3, BoldStatusFragment("00:04:59", maroon));
    // The window as shown, every layout it asked for done.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect placed = window.StatusPanels[3]->geometry();

    struct TCount : QObject {
        QWidget* Bar = nullptr;
        QWidget* Panel = nullptr;
        int Layouts = 0;
        int Paints = 0;
        bool eventFilter(QObject* Watched, QEvent* Event) override {
            auto* widget = qobject_cast<QWidget*>(Watched);
            if (Event->type() == QEvent::LayoutRequest && widget && (widget == Bar || Bar->isAncestorOf(widget)))
                ++Layouts;
            if (Event->type() == QEvent::Paint && widget == Panel)
                ++Paints;
            return false;
        }
    } count;
    count.Bar = window.AdvOfficeStatusBar1;
    count.Panel = window.StatusPanels[3];
    qApp->installEventFilter(&count);
    const char* const countdowns[] = {"00:04:58", "00:04:11", "00:01:00", "00:00:00"};
    for (const char* countdown : countdowns) {
        window.Core->Status.SetPanel(3, BoldStatusFragment(countdown, maroon));
        // Long enough for the second paint that a text laid out while its panel paints asks for.
        ProcessEventsFor(30);
        EXPECT_TRUE(window.StatusPanels[3]->text().contains(countdown));
    }
    qApp->removeEventFilter(&count);
    // The text as the panel shows it, in the fragment's colour and bold size, with no document behind it.
    EXPECT_EQ(window.StatusPanels[3]->text(), "00:00:00");
    EXPECT_EQ(window.StatusPanels[3]->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    EXPECT_TRUE(window.StatusPanels[3]->font().bold());
    EXPECT_EQ(window.StatusPanels[3]->font().pointSize(), 12);
    EXPECT_TRUE(window.StatusPanels[3]->findChildren<QTextDocument*>().isEmpty());
    EXPECT_EQ(count.Layouts, 0);
    EXPECT_EQ(count.Paints, int(std::size(countdowns)));
    EXPECT_EQ(window.StatusPanels[3]->geometry(), placed);
    window.hide();
}

// Fragments of the usual shape read as plain text as rich text would show them; any other shape is left to rich
// text.
TEST(StatusBoardTest, StatusFragmentsReadAsTheTextRichTextWouldShow) {
    struct TCase {
        QString Fragment;
        std::optional<TStatusText> Shown;
    };
    const TCase cases[] = {
        {BoldStatusFragment("00:04:59", "clMaroon"), TStatusText{"00:04:59", QColor(0x80, 0, 0), 12, true, false}},
        {BoldStatusFragment("Sample Load #2:  00:00:09", "clMaroon"),
         TStatusText{"Sample Load #2: 00:00:09", QColor(0x80, 0, 0), 12, true, false}},
        {MessageStatusFragment("/data/&lt;b&gt; &amp; &quot;c&quot;.fdbs", "clBlack"),
         TStatusText{"/data/<b> & \"c\".fdbs", QColor(0, 0, 0), 0, true, false}},
        {ItalicStatusFragment("StatusBar", "clBlack"), TStatusText{"StatusBar", QColor(0, 0, 0), 12, false, true}},
        {BoldStatusFragment("Pump Er: 3", "#00ff00"), TStatusText{"Pump Er: 3", QColor(0, 0xff, 0), 12, true, false}},
        {BoldStatusFragment("a <i>word</i>", "clRed"), std::nullopt},
        {BoldStatusFragment("&copy;", "clRed"), std::nullopt},
        {BoldStatusFragment("Idle", "clNoSuchColour"), std::nullopt},
        {"<p align=\"left\"><B><FONT SIZE=\"12\" COLOR=\"clRed\">Idle</FONT></i></p>", std::nullopt},
        {"Idle", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Fragment.toStdString());
        const std::optional<TStatusText> shown = ReadStatusFragment(c.Fragment);
        ASSERT_EQ(shown.has_value(), c.Shown.has_value());
        if (!shown)
            continue;
        EXPECT_EQ(shown->Text, c.Shown->Text);
        EXPECT_EQ(shown->Colour, c.Shown->Colour);
        EXPECT_EQ(shown->PointSize, c.Shown->PointSize);
        EXPECT_EQ(shown->Bold, c.Shown->Bold);
        EXPECT_EQ(shown->Italic, c.Shown->Italic);
    }
}

} // namespace
