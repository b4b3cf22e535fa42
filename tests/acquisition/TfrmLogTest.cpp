// The log window and the log lines.

#include "TfrmLog.h"
#include "LogLine.h"
#include "TDialogs.h"
#include "TTestFiles.h"

#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TfrmLogTest, PumpExchangeLinesPadTheReplyAndNameAnEmptyOne) {
    // The locale is switched only around the call, so a failing assertion below cannot leave the
    // German locale in place.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString line = PumpExchangeLine("PR", "", "Pump Er Reply");
    QLocale::setDefault(QLocale::system());
    // German dates are written with dots.
    const QRegularExpression pattern(R"(^\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d\tTX: PR\tRX: (.*)\tPump Er Reply$)");
    const auto m = pattern.match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    // An empty reply is shown as <empty>, padded to 50 characters.
    EXPECT_EQ(m.captured(1), QString("<empty>").leftJustified(50));
    const QString longReply(60, 'x');
    // A reply longer than 50 characters is kept whole and not cut.
    EXPECT_TRUE(PumpExchangeLine("b", longReply, "s").contains("RX: " + longReply + "\ts"));
}

TEST(TfrmLogTest, PlacedLeftOfTheMainWindowOrInsideItsRightEdge) {
    struct TCase {
        int MainLeft, MainWidth, OwnWidth, Left;
    };
    // The window is placed to the left of the main window when it fits there: 500 minus 300 gives
    // 200, and 300 minus 300 gives 0. Otherwise it is placed inside the main window's right edge:
    // 0 plus 800 minus 300 gives 500.
    const TCase cases[] = {{500, 800, 300, 200}, {0, 800, 300, 500}, {100, 800, 300, 600}, {300, 800, 300, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.MainLeft);
        EXPECT_EQ(TfrmLog::LeftBeside(c.MainLeft, c.MainWidth, c.OwnWidth), c.Left);
    }
}

TEST(TfrmLogTest, ClearCountsAndSaveWritesTheLinesAndClosingOnlyHides) {
    TScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    TfrmLog log;
    QList<bool> shown;
    log.OnShownChanged = [&](bool Shown) { shown.append(Shown); };
    log.show();
    log.AddLine("one");
    log.AddLine("two");
    log.SetCounts(5, 4);
    // The queued path is what the save dialog returns.
    dialogs.Script.FileAnswers.push_back(dir.filePath("log.txt"));
    log.Button2Click();
    // Each line is written followed by a newline.
    EXPECT_EQ(ReadAll(dir.filePath("log.txt")), "one\ntwo\n");
    EXPECT_EQ(dialogs.Script.Records[0].File.Filter, "Text File|*.txt");
    log.Button1Click();
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_EQ(log.lblCount->text(), "1");
    // Closing only hides the window. OnShownChanged reports true on show and false on close.
    log.close();
    EXPECT_FALSE(log.isVisible());
    EXPECT_EQ(shown, (QList<bool>{true, false}));
}
