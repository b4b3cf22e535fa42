// The run's part of the status bar as the status board derives it: each panel set only when the run's part of it
// changes, so that what another writer put there (a pump's error, a shown file) stays until then.

#include "TStatusBoard.h"
#include "TStatusHtml.h"

#include <QList>
#include <QPair>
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

} // namespace
