// Start-up and shutdown decisions without a window: the command line, the close decision and
// what the instruments are told before the program ends (real links against the simulators).

#include "TStartup.h"
#include "TComPort.h"
#include "TDetectorSim.h"
#include "TEventWait.h"
#include "TSSIPumpSim.h"
#include "TTestClock.h"
#include "TTiming.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// "open", in any case, counts one beep per word, and "exit", in any case, sets Exit. The last case
// shows that a word not known to the parser changes nothing.
TEST(TStartupTest, CommandLineArguments) {
    const struct {
        QStringList Arguments;
        bool Exit;
        int Beeps;
        QString FileToOpen;
    } cases[] = {
        {{}, false, 0, {}},
        {{"open"}, false, 1, {}},
        {{"OPEN", "Open"}, false, 2, {}},
        {{"exit"}, true, 0, {}},
        {{"eXiT"}, true, 0, {}},
        // A path is kept as given, not lower-cased; a relative name is ignored; the last path wins.
        {{"/data/Run A.fdbs"}, false, 0, "/data/Run A.fdbs"},
        {{"Run.fdbs", "data/Run.fdbs"}, false, 0, {}},
        {{"/data/First.fdbs", "open", "/data/Second.fdbs", "other"}, false, 1, "/data/Second.fdbs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const TCommandLine r = ParseCommandLine(c.Arguments);
        EXPECT_EQ(r.Exit, c.Exit);
        EXPECT_EQ(r.Beeps, c.Beeps);
        EXPECT_EQ(r.FileToOpen, c.FileToOpen);
    }
}

// In these cases a true second argument always gives cdAlreadyClosing. Otherwise a false first
// argument refuses the close, and a true third argument turns an allowed close into cdWait.
TEST(TStartupTest, CloseIsRefusedWhileRecordingAndIgnoredWhileHandled) {
    EXPECT_EQ(DecideClose(true, false), cdClose);
    EXPECT_EQ(DecideClose(false, false), cdRefuse);
    EXPECT_EQ(DecideClose(true, true), cdAlreadyClosing);
    EXPECT_EQ(DecideClose(false, true), cdAlreadyClosing);
    // A stop or a controller write under way: the close waits for its end; a recording still refuses it.
    EXPECT_EQ(DecideClose(true, false, true), cdWait);
    EXPECT_EQ(DecideClose(false, false, true), cdRefuse);
    EXPECT_EQ(DecideClose(true, true, true), cdAlreadyClosing);
}

// The helper program runs as a separate process with "EXIT" in upper case. Its home folders point
// into a temporary folder, and it uses the offscreen platform. It must end normally, with code 0,
// within 60 s.
TEST(TStartupTest, ExitOnTheCommandLineEndsTheProgramAfterStartUp) {
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUELBO_HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/xdg"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUELBO_TEST_HELPERS "/main_window"), {QStringLiteral("EXIT")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

namespace {

// The detector and pump links on their simulators.
struct TShutdownRig {
    // Each link is given its simulator's device path, and the gradient flag goes to both the pump
    // simulator and the pump link.
    explicit TShutdownRig(bool Gradient) : Pump(Gradient) {
        Detector.SetDeviceName(DetectorSim.DevicePath());
        Detector.SetInstrumentType(itTobrin);
        PumpLink.SetDeviceName(Pump.DevicePath());
        PumpLink.SetInstrumentType(itSSIpump);
        PumpLink.SetGradientPump(Gradient);
    }
    TTestScale Fast{0.05};
    TDetectorSim DetectorSim;
    TSSIPumpSim Pump;
    TComPort Detector;
    TComPort PumpLink;
};

} // namespace

// The detector gets "!Z00" only when its link is open. The pump gets "ST" when isocratic and "S"
// with a gradient, and nothing when it is not in use or its link is closed.
TEST(TStartupTest, ShutdownResetsTheDetectorThenStopsThePump) {
    const struct {
        const char* Name;
        bool Gradient, DetectorOpen, PumpOpen, PumpInUse;
        QList<QByteArray> Detector, Pump;
    } cases[] = {
        {"isocratic", false, true, true, true, {"!Z00"}, {"ST"}},
        {"gradient", true, true, true, true, {"!Z00"}, {"S"}},
        {"pump not in use", false, true, true, false, {"!Z00"}, {}},
        {"nothing open", false, false, false, true, {}, {}},
        {"only the pump open", true, false, true, true, {}, {"S"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TShutdownRig rig(c.Gradient);
        if (c.DetectorOpen)
            rig.Detector.SetOpen(true);
        if (c.PumpOpen)
            rig.PumpLink.SetOpen(true);
        // Both simulators record into one list, each command marked with its source, so the order
        // across the two instruments can be checked.
        QList<QByteArray> order;
        QObject::connect(&rig.DetectorSim, &TSimulator::CommandReceived,
                         [&](const QByteArray& Command) { order.append("D:" + Command); });
        QObject::connect(&rig.Pump, &TSimulator::CommandReceived,
                         [&](const QByteArray& Command) { order.append("P:" + Command); });
        QuietenInstruments(&rig.Detector, &rig.PumpLink, c.PumpInUse);
        // The simulators get time to receive the commands before they are read.
        ProcessEventsFor(50);
        EXPECT_EQ(rig.DetectorSim.Commands(), c.Detector);
        EXPECT_EQ(rig.Pump.Commands(), c.Pump);
        // When both instruments receive a command, the detector's must come first.
        if (!c.Detector.isEmpty() && !c.Pump.isEmpty()) {
            EXPECT_EQ(order, (QList<QByteArray>{"D:" + c.Detector[0], "P:" + c.Pump[0]}));
        }
    }
}

TEST(TStartupTest, ShutdownGoesOnPastADeadDetectorAndAPortThatCannotOpen) {
    TShutdownRig rig(false);
    rig.Detector.SetOpen(true);
    rig.PumpLink.SetOpen(true);
    // With a detector that never answers, the pump must still receive "ST".
    rig.DetectorSim.SetMode(TSimulator::smSilent);
    QuietenInstruments(&rig.Detector, &rig.PumpLink, true);
    // The pump's command is awaited instead of sleeping for a fixed time.
    ASSERT_TRUE(rig.Pump.WaitForCommands(1));
    EXPECT_EQ(rig.Pump.Commands(), QList<QByteArray>{"ST"});
    // No link at all.
    QuietenInstruments(nullptr, nullptr, true);
}
