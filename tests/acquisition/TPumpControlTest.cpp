// The Pump item, the reply handlers and the gradient download end to end: the real pump link on a
// pseudo-terminal, the simulated isocratic or gradient pump on the other end.

#include "TPumpControl.h"
#include "TEventWait.h"
#include "TGradientTable.h"
#include "TPumpLink.h"
#include "TSSIPumpSim.h"
#include "TTestClock.h"
#include "TTiming.h"

#include <QElapsedTimer>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Commands of the pump's own status poll, which runs beside everything the window sends.
bool IsPoll(const QByteArray& Command) {
    // These are filtered out so that Sent holds only the commands the tests cause.
    return Command == "PR" || Command == "RF" || Command == "b" || Command == "f";
}

// The simulated pump reports every command it receives. The hooks capture what the control shows,
// logs and stops, so each test can check it.
class TPumpControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Under a German locale the tests can check that pump commands use a decimal point, such
        // as "2,5" going out as "2.5", whatever the locale's separator.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Each command is stored with its time since Clock started, so the spacing between
        // commands can be checked.
        QObject::connect(&Sim, &TSimulator::CommandReceived, [this](const QByteArray& Command) {
            if (!IsPoll(Command))
                Sent.append({Command, Clock.elapsed()});
        });
        Clock.start();
        Control.Hooks.ShowPumpItem = [this](const QString& Text) { PumpItem = Text; };
        Control.Hooks.EnablePumpItem = [this](bool Enabled) { Enabled ? ++Enables : ++Disables; };
        Control.Hooks.ShowPressure = [this](const QString& Text) { Pressure = Text; };
        Control.Hooks.AddPressurePoint = [this](int Psi) { Points.append(Psi); };
        Control.Hooks.Log = [this](const QString& Line) { LogLines.append(Line); };
        Control.Hooks.Status = [this](int Panel, const QString& Html) { Panels[Panel] = Html; };
        Control.Hooks.Stopped = [this] { return !Running; };
        // The run controller stops whatever runs, a single run or a sequence, showing which pump failed, and says
        // whether anything did.
        Control.Hooks.PumpFault = [this](bool PreConc) {
            if (Running)
                RunStops << PreConc;
            return Running;
        };
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    void Use(bool Gradient) {
        Sim.SetGradient(Gradient);
        Link.SetInstrumentType(itSSIpump);
        Link.SetGradientPump(Gradient);
        Link.SetDeviceName(Sim.DevicePath());
    }
    QList<QByteArray> SentCommands() const {
        QList<QByteArray> commands;
        for (const auto& s : Sent)
            commands.append(s.first);
        return commands;
    }
    // The commands sent after the reset, each with the time since the one before it.
    void ExpectSpacedOneSecond(qsizetype From) {
        const qint64 second = Timing::ScaledMs(1000);
        for (qsizetype i = From + 1; i < Sent.size(); ++i) {
            SCOPED_TRACE(Sent[i].first.toStdString());
            EXPECT_GE(Sent[i].second - Sent[i - 1].second, second - 5);
        }
    }

    // A second of program time is 40 ms here.
    TTestScale Scale{0.04};
    TSSIPumpSim Sim;
    TPumpLink Link;
    QString StatusFlag;
    // The pump link is the main pump and there is no pre-concentration link; the pre-concentration
    // test builds its own control with the two swapped.
    TPumpControl Control{&Link, nullptr, StatusFlag};
    QElapsedTimer Clock;
    QList<QPair<QByteArray, qint64>> Sent;
    QString PumpItem = QStringLiteral("Run");
    int Enables = 0;
    int Disables = 0;
    QString Pressure;
    QList<int> Points;
    QStringList LogLines;
    QMap<int, QString> Panels;
    bool Running = false;
    QList<bool> RunStops; // the runs stopped, each by the pre-concentration pump or not
};

} // namespace

// Starting an isocratic pump sends the flow as three digits of hundredths (1.5 gives "150"), the
// limits as four zero-padded digits, then RU, one second apart. The next press sends ST and the
// item goes back to Run.
TEST_F(TPumpControlTest, IsocraticStartSendsFlowLimitsAndRunOneSecondApartWithAPoint) {
    struct TCase {
        float Flow;
        int Up;
        int Low;
        QList<QByteArray> Start;
    };
    const TCase cases[] = {
        {0.01f, 2500, 0, {"FL001", "UP2500", "LP0000", "RU"}},
        {9.99f, 300, 100, {"FL999", "UP0300", "LP0100", "RU"}},
        {1.5f, 2000, 50, {"FL150", "UP2000", "LP0050", "RU"}},
    };
    Use(false);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Start[0].toStdString());
        Sent.clear();
        // Clearing pumpInit forces the reset on each press. The error count is set to 3 so the
        // test can see that a start clears it.
        Link.pumpInit = false;
        Control.pumpErCount = 3;
        Control.InspectorBar1ButtonClick(c.Flow, c.Up, c.Low);
        // Six commands: the reset's two plus the four start commands.
        ASSERT_TRUE(WaitUntil([&] { return Sent.size() >= 6; }));
        // The reset's own two commands come first.
        EXPECT_EQ(SentCommands(), (QList<QByteArray>{"UP2500", "LP0000"} + c.Start));
        ExpectSpacedOneSecond(2);
        EXPECT_EQ(PumpItem, "Stop");
        EXPECT_EQ(Control.pumpErCount, 0);
        EXPECT_EQ(Control.statusFlag, "Pump Start_Stop Action");
        EXPECT_EQ(Disables, Enables);

        Sent.clear();
        Control.InspectorBar1ButtonClick(c.Flow, c.Up, c.Low);
        ASSERT_TRUE(WaitUntil([&] { return !Sent.isEmpty(); }));
        EXPECT_EQ(SentCommands(), (QList<QByteArray>{"ST"}));
        EXPECT_EQ(PumpItem, "Run");
    }
}

// A gradient pump's start is "z" then "s", with no flow or limits. Its stop is "S".
TEST_F(TPumpControlTest, GradientPumpStartsWithSAloneAndStopsWithCapitalS) {
    Use(true);
    Control.InspectorBar1ButtonClick(0.5f, 2500, 0);
    EXPECT_EQ(SentCommands(), (QList<QByteArray>{"z", "s"}));
    EXPECT_EQ(PumpItem, "Stop");
    Sent.clear();
    Control.InspectorBar1ButtonClick(0.5f, 2500, 0);
    EXPECT_EQ(SentCommands(), (QList<QByteArray>{"S"}));
    EXPECT_EQ(PumpItem, "Run");
}

// A refused reset stops the start there and leaves pumpInit false, so the next press resets again.
TEST_F(TPumpControlTest, UnacknowledgedStartOrFailedResetLeavesTheItemOnRun) {
    Use(false);
    // The pump refuses the reset: nothing else is sent, and the next press resets again.
    Sim.SetRefuse(true);
    Control.InspectorBar1ButtonClick(1.0f, 2500, 0);
    EXPECT_FALSE(Link.pumpInit);
    EXPECT_EQ(SentCommands(), (QList<QByteArray>{"UP2500", "LP0000"}));
    EXPECT_EQ(PumpItem, "Run");

    Sim.SetRefuse(false);
    Control.InspectorBar1ButtonClick(1.0f, 2500, 0);
    EXPECT_TRUE(Link.pumpInit);
    EXPECT_EQ(PumpItem, "Stop");
    // This press stops the pump, so the one after the refusal starts it again.
    Control.InspectorBar1ButtonClick(1.0f, 2500, 0);

    // Reset done; now the run command itself is refused.
    Sim.SetRefuse(true);
    Sent.clear();
    // The reset is already done, so no reset commands come first. The refused RU leaves the item
    // on Run, with enables and disables still balanced.
    Control.InspectorBar1ButtonClick(1.0f, 2500, 0);
    EXPECT_EQ(SentCommands(), (QList<QByteArray>{"FL100", "UP2500", "LP0000", "RU"}));
    EXPECT_EQ(PumpItem, "Run");
    EXPECT_EQ(Disables, Enables);
}

// A flow outside 0.01 to 9.99, or a negative limit, throws before anything is sent.
TEST_F(TPumpControlTest, FlowOrLimitThatCannotBeSentSendsNothing) {
    Use(false);
    for (const float flow : {0.0f, 10.0f, 12.5f}) {
        SCOPED_TRACE(flow);
        EXPECT_ANY_THROW(Control.InspectorBar1ButtonClick(flow, 2500, 0));
    }
    EXPECT_ANY_THROW(Control.InspectorBar1ButtonClick(1.0f, 2500, -5));
    // Gives any queued write time to reach the simulator before the test checks that nothing
    // arrived.
    ProcessEventsFor(20);
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_EQ(PumpItem, "Run");
    EXPECT_EQ(TPumpControl::FlowText(0.01f), "001");
    EXPECT_EQ(TPumpControl::FlowText(9.99f), "999");
}

// The text between "OK," and "/" is shown as the pressure. Only while a run is going is it also
// added as a point, read as a number: "0987" gives 987.
TEST_F(TPumpControlTest, PressureRepliesShowAndRecordOnlyWhileRunning) {
    Use(false);
    Control.PumpReplyHandler("OK,1234/", "PR");
    EXPECT_EQ(Pressure, "1234");
    EXPECT_TRUE(Points.isEmpty());
    Running = true;
    Control.PumpReplyHandler("OK,0987/", "b");
    EXPECT_EQ(Pressure, "0987");
    EXPECT_EQ(Points, (QList<int>{987}));
    // A middle that is not a number is logged and changes nothing else.
    Control.PumpReplyHandler("OK,12x4/", "PR");
    EXPECT_EQ(Pressure, "0987");
    EXPECT_EQ(Points.size(), 1);
    ASSERT_EQ(LogLines.size(), 1);
    EXPECT_TRUE(LogLines[0].contains("\tTX: PR\tRX: OK,12x4/")) << LogLines[0].toStdString();
}

// "Er/" to RF is not shown, but it sends "#" to the isocratic pump. "Er/" to PR is shown. Both
// count, giving 2, and panel 2 shows the count in red.
TEST_F(TPumpControlTest, ErrorRepliesCountClearTheIsocraticPumpAndShowOnlyForPressureQueries) {
    Use(false);
    Control.PumpReplyHandler("Er/", "RF");
    EXPECT_TRUE(Pressure.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !Sent.isEmpty(); }));
    EXPECT_EQ(SentCommands(), (QList<QByteArray>{"#"}));
    Control.PumpReplyHandler("Er/", "PR");
    EXPECT_EQ(Pressure, "Er/");
    EXPECT_EQ(Control.pumpErCount, 2);
    EXPECT_EQ(Panels[2], R"(<p align="left"><B><FONT SIZE="12" COLOR="clRed">Pump Er: 2</FONT></b></p>)");
    EXPECT_EQ(Control.statusFlag, "Pump Er Reply");
    ASSERT_EQ(LogLines.size(), 2);
    EXPECT_TRUE(LogLines[1].endsWith("\tPump Er Reply"));
    // Error replies never stop a run.
    EXPECT_TRUE(RunStops.isEmpty());
}

// The fault reply sends the stop command once: "SF" for the isocratic pump, "S" for the gradient
// one. During a run it also stops the run as a main-pump fault. Panel 2 is left to the stopped
// run.
TEST_F(TPumpControlTest, FaultReplyStopsThePumpOnceAndAbortsARun) {
    struct TCase {
        const char* Name;
        bool Gradient;
        bool Running;
        QByteArray Stop;
    };
    const TCase cases[] = {
        {"isocratic idle", false, false, "SF"},
        {"gradient idle", true, false, "S"},
        {"a run", false, true, "SF"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Use(c.Gradient);
        Sent.clear();
        Panels.clear();
        RunStops.clear();
        Running = c.Running;
        // Starts from "Stop" so the test can see the fault set the item back to Run.
        PumpItem = "Stop";
        const QString query = c.Gradient ? "f" : "RF";
        Control.PumpReplyHandler("OK,0,1,0/", query);
        EXPECT_EQ(SentCommands(), (QList<QByteArray>{c.Stop}));
        EXPECT_TRUE(Link.PumpStopped());
        EXPECT_EQ(PumpItem, "Run");
        EXPECT_EQ(Control.statusFlag, "Pump Fault Error");
        EXPECT_EQ(RunStops, c.Running ? QList<bool>{false} : QList<bool>{});
        // What the stopped run shows is the run's.
        EXPECT_FALSE(Panels.contains(2));
        // The same reply again, the run now stopped, sends nothing and tells nothing; a fault-free one re-arms
        // the stop.
        Running = false;
        Panels.clear();
        Control.PumpReplyHandler("OK,0,1,0/", query);
        ProcessEventsFor(20);
        // Still the single stop from the first reply: the repeat sent nothing.
        EXPECT_EQ(Sent.size(), 1);
        EXPECT_FALSE(Panels.contains(2));
        Control.PumpReplyHandler("OK,0,0,0/", query);
        EXPECT_FALSE(Link.PumpStopped());
    }
}

// Each table row goes as a "T,..." command, one second apart, and "c" ends the table. Busy is
// reported as true and then false. Completion is reported only when every command was
// acknowledged.
TEST_F(TPumpControlTest, DownloadSendsEveryRowThenEndsTheTableAndReportsOnlyAFullAcknowledgement) {
    Use(true);
    TGradientTable table;
    table.SetCell(TGradientTable::gcFlow, 2, "2,5"); // the user's decimal comma goes to the pump as "."
    table.SetCell(TGradientTable::gcA, 2, "30");
    table.SetCell(TGradientTable::gcB, 2, "70");
    table.SetCell(TGradientTable::gcTime, 2, "5");
    table.SetCell(TGradientTable::gcType, 2, "Linear");
    bool busy = false;
    QList<bool> busyChanges;
    // Records each change in the busy state, in order.
    Control.Hooks.Downloading = [&](bool Busy) { busyChanges.append(busy = Busy); };

    EXPECT_TRUE(Control.DownloadGradient(table));
    EXPECT_EQ(SentCommands(), (QList<QByteArray>{"T,0.1,50,1,0", "T,2.5,30,5,1", "c"}));
    ExpectSpacedOneSecond(0);
    EXPECT_TRUE(Panels[1].contains(">Method pump download completed<"));
    EXPECT_EQ(busyChanges, (QList<bool>{true, false}));
    EXPECT_EQ(Control.statusFlag, "Method pump download");
    EXPECT_EQ(Disables, Enables);

    Sent.clear();
    Sim.SetRefuse(true);
    EXPECT_FALSE(Control.DownloadGradient(table));
    // A refused download still sends all three commands, but it reports failure.
    EXPECT_EQ(SentCommands().size(), 3);
    EXPECT_FALSE(Panels[1].contains("completed"));
    EXPECT_TRUE(Panels[1].contains("failed"));
}

// A control whose pre-concentration link is the pump link. Its pressure replies are neither shown
// nor recorded, but its error replies are shown with their own label. A fault reply stops the run
// as a pre-concentration fault.
TEST_F(TPumpControlTest, PreConcentrationPumpSharesTheCounterButShowsNoPressure) {
    Use(true);
    TPumpControl control(nullptr, &Link, StatusFlag);
    control.Hooks = Control.Hooks;
    Running = true;
    control.PreConcPumpReplyHandler("OK,1234/", "b");
    EXPECT_TRUE(Pressure.isEmpty());
    EXPECT_TRUE(Points.isEmpty());
    control.PreConcPumpReplyHandler("Er/", "b");
    EXPECT_EQ(Pressure, "Er/");
    EXPECT_TRUE(Panels[2].contains(">Pre-Conc Pump Er: 1<"));
    EXPECT_EQ(control.statusFlag, "Pre-Conc Pump Er Reply");
    control.PreConcPumpReplyHandler("OK,0,1,0/", "f");
    EXPECT_EQ(RunStops, QList<bool>{true});
}
