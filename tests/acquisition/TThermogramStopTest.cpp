// Stopping a run and closing the window while the temperature programme is being written to the Cal3300: whatever
// moment the user picks, the controller ends at its standby set point with its keypad unlocked, as the simulated
// controller's register log shows. The program's own objects and wiring (and the window, for the close), with the
// detector and the controller simulated.
//
// The controller's pauses after a write are its replies' window: at half of real time each reply has 225 ms.

#include "TAcquisition.h"
#include "TCal3300.h"
#include "TCal3300Sim.h"
#include "TDetectorSim.h"
#include "TEventWait.h"
#include "TMainWindowRig.h"
#include "TStartup.h"
#include "TfrmMain.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <memory>

namespace {

TModbusRequest Reg(int Address, int Value) {
    return {6, Address, Value};
}

using TRegWrites = QList<TModbusRequest>;

class TThermogramStopTest : public TMainWindowRig {
protected:
    void SetUp() override {
        TMainWindowRig::SetUp();
        ASSERT_TRUE(Controller.Start()) << Controller.ErrorText().toStdString();
        // Past the step's temperature from the start: a programme left running would soak at once and hold.
        Controller.SetTemperature(310.0);
        Detector.StreamValues({0x0101, 0x0203}, 100);
        MapPorts({Detector.DevicePath(), Controller.DevicePath()});
        WriteAll(ConfigPath(), ReadAll(ConfigPath()) +
                                   "[Setup]\nPort_I=1\nUse_Thermogram=1\n[Thermogram]\nComNumber=2\nAddress=1\n"
                                   "InitialTemperature=40\nS1=S1,300,1,1\n");
        QDir().mkpath(Home.path() + "/Methods");
        WriteAll(Home.path() + "/Methods/quick.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n  <Method_Properties/>\n"
                 "</Configuration>\n");
    }

    // The station connected, the controller initialised and ready; what the log window gets is kept.
    void Connect(TAcquisition& Core) {
        QObject::connect(&Core.Status, &TStatusBoard::LogAdded, &Core,
                         [this](const QString& Line) { Logs << Line.section('\t', 1); });
        // Taken as the run announces its recording, before the programme's first write is sent.
        QObject::connect(&Core.Run, &TRunController::Changed, &Core, [this, &Core] {
            if (ProgrammeFrom < 0 && !Core.Run.stopped())
                ProgrammeFrom = Controller.Writes().size();
        });
        // Replies are given up just before the pause after a write ends, not earlier.
        Core.Station.Cal33001->SetReplyTimeout(450);
        ASSERT_TRUE(Core.Station.ConnectInstruments());
        Core.Station.SetSystemReady(true);
        ASSERT_TRUE(WaitUntil([&] { return Core.Thermogram.Thermogram.Ready; }));
        Core.Methods.BuildMthsFileList();
    }

    // The set points written (register 127, tenths), in order.
    QList<int> SetPoints() const {
        QList<int> values;
        for (const TModbusRequest& r : Controller.Writes())
            if (r.Address == 127)
                values << r.Value;
        return values;
    }
    // Whether the programme's start has written Write: it is looked for among the writes logged after recording
    // began (a run's start initialises the controller again before it asks to inject, with a lock and unlock of
    // its own).
    bool ProgrammeWrote(const TModbusRequest& Write) const {
        return ProgrammeFrom >= 0 && IndexOf(Controller.Writes(), Write, ProgrammeFrom) >= 0;
    }
    // Where Write was first logged at or after From; -1 when it was not.
    static qsizetype IndexOf(const TRegWrites& Writes, const TModbusRequest& Write, qsizetype From = 0) {
        for (qsizetype i = From; i < Writes.size(); ++i)
            if (Writes[i] == Write)
                return i;
        return -1;
    }
    // The controller was left at its standby set point (40.0) and unlocked: the abort's set point is the last one
    // written, and the unlock (both steps) followed it.
    void ExpectLeftAtStandbyAndUnlocked() {
        const TRegWrites writes = Controller.Writes();
        ASSERT_FALSE(SetPoints().isEmpty()) << Log(writes);
        EXPECT_EQ(SetPoints().last(), 400) << Log(writes);
        const qsizetype standby = writes.lastIndexOf(Reg(127, 400));
        const qsizetype unlock = IndexOf(writes, Reg(768, 6), standby);
        EXPECT_GE(unlock, 0) << Log(writes);
        EXPECT_GE(IndexOf(writes, Reg(5632, 0), unlock), 0) << Log(writes);
        EXPECT_EQ(IndexOf(writes, Reg(768, 5), standby), -1) << "locked again after the abort: " << Log(writes);
    }
    static std::string Log(const TRegWrites& Writes) {
        QStringList text;
        for (const TModbusRequest& r : Writes)
            text << QString("%1=%2").arg(r.Address).arg(r.Value);
        return text.join(' ').toStdString();
    }

    TTestScale Pace{0.5};
    TDetectorSim Detector;
    TCal3300Sim Controller{1};
    QStringList Logs;
    qsizetype ProgrammeFrom = -1; // where the writes of the run's programme begin in the log; -1 before
};

} // namespace

TEST_F(TThermogramStopTest, AStopAtAnyMomentOfTheProgrammesStartAbortsItOnTheControllerOnceTheWriteEnds) {
    TAcquisition core;
    core.LoadSettings();
    Connect(core);
    TRunController& run = core.Run;
    struct TCase {
        const char* Name;
        TModbusRequest StopAt; // the start's write the stop follows
    };
    const TCase cases[] = {
        {"at the keypad lock", Reg(768, 5)},
        {"at the set point", Reg(127, 3000)},
        {"at the unlock", Reg(768, 6)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Controller.ClearLog();
        Logs.clear();
        Dialogs.Script.Clear();
        AnswerSampleDialog("Sample", "S1", "quick.xml", c.Name);
        ProgrammeFrom = -1;
        // Analysis > Stop, answered OK, while the start's locked write runs.
        bool stopped = false;
        QTimer user;
        user.setInterval(1);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (stopped || !ProgrammeWrote(c.StopAt))
                return;
            stopped = true;
            run.Guarded([&] { run.menuStopClick(); });
            EXPECT_EQ(run.StateWord(), "Run Aborted by User");
            EXPECT_TRUE(run.stopped());
        });
        user.start();
        run.Guarded([&] { run.menuSingleClick(); });
        // The start goes on once the sample dialog is answered.
        ASSERT_TRUE(WaitUntil([&] { return stopped; }, 60000));
        ASSERT_TRUE(WaitUntil([&] { return !core.Thermogram.Thermogram.SeqActive && !run.RunActive(); }, 120000));

        // The start's write ended whole (set point and unlock), and only then came the abort: no write of one
        // inside the other's lock.
        const TRegWrites writes = Controller.Writes();
        EXPECT_EQ(SetPoints(), QList<int>({400, 3000, 400})) << Log(writes);
        const qsizetype start = IndexOf(writes, Reg(127, 3000));
        const qsizetype startUnlocked = IndexOf(writes, Reg(5632, 0), start);
        ASSERT_GE(startUnlocked, 0) << Log(writes);
        EXPECT_LT(startUnlocked, IndexOf(writes, Reg(768, 5), start)) << Log(writes);
        ExpectLeftAtStandbyAndUnlocked();
        // The programme was aborted before the controller's first reading: it never soaked, and its end came with
        // the abort, not after a hold.
        EXPECT_TRUE(Logs.filter("Cal3300StartSoakTime Event").isEmpty()) << Logs.join('|').toStdString();
        EXPECT_EQ(Logs.filter("Cal3300EndAnalysis Event").size(), 1) << Logs.join('|').toStdString();
    }
}

TEST_F(TThermogramStopTest, AStopWhileTheNextStepIsWrittenEndsTheProgrammeThere) {
    TAcquisition core;
    core.LoadSettings();
    // S1 holds for no time: the end of its soak writes S2 at once.
    ASSERT_TRUE(core.Thermogram.Programme.SetRows(
        {TThermogramStep{"300", "1", "0"}, TThermogramStep{"305", "1", "1"}, TThermogramStep{"308", "1", "1"}}));
    Connect(core);
    TRunController& run = core.Run;
    Controller.ClearLog();
    ProgrammeFrom = -1;
    AnswerSampleDialog("Sample", "S1", "quick.xml", "Steps");
    bool stopped = false;
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (stopped || !ProgrammeWrote(Reg(127, 3050)))
            return;
        stopped = true;
        // The reading asked for as S2's write ends is lost: the first one the link gets comes after the abort.
        Controller.DropNext(3, TCal3300Sim::TemperatureRegister);
        run.Guarded([&] { run.menuStopClick(); });
    });
    user.start();
    run.Guarded([&] { run.menuSingleClick(); });
    ASSERT_TRUE(
        WaitUntil([&] { return stopped && !core.Thermogram.Thermogram.SeqActive && !run.RunActive(); }, 120000));
    const TRegWrites writes = Controller.Writes();
    EXPECT_EQ(SetPoints(), QList<int>({400, 3000, 3050, 400})) << Log(writes);
    ExpectLeftAtStandbyAndUnlocked();
    // Only S1 soaked: S2 was aborted as its write ended, so no soak of it can lead on to S3 later.
    EXPECT_EQ(Logs.filter("Cal3300StartSoakTime Event").size(), 1) << Logs.join('|').toStdString();
    EXPECT_EQ(Logs.filter("Cal3300EndAnalysis Event").size(), 1) << Logs.join('|').toStdString();
}

TEST_F(TThermogramStopTest, AProgrammeStillRunningWhenTheProgramClosesIsAbortedFirst) {
    TAcquisition core;
    core.LoadSettings();
    Connect(core);
    ASSERT_TRUE(core.Thermogram.StartProgramme());
    ASSERT_TRUE(core.Thermogram.Thermogram.SeqActive);
    Controller.ClearLog();
    Dialogs.Script.Clear();
    core.SetClosing();
    EXPECT_EQ(SetPoints(), QList<int>({400})) << Log(Controller.Writes());
    ExpectLeftAtStandbyAndUnlocked();
    // Its end, reported as the program goes, shows no box.
    ASSERT_TRUE(WaitUntil([&] { return !Logs.filter("Cal3300EndAnalysis Event").isEmpty(); }));
    EXPECT_FALSE(Dialogs.Script.Texts().contains("Turn off cracker to reduce cooling period"));
}

TEST_F(TThermogramStopTest, ClosingTheWindowDuringAStopClosesItOnceTheControllerIsAtStandbyAndUnlocked) {
    struct TCase {
        const char* Name;
        bool StopDuringStart;   // the stop comes while the programme's start is written, else while recording
        TModbusRequest CloseAt; // the write after the stop that the close follows
    };
    const TCase cases[] = {
        {"the stop aborts the programme", false, Reg(5376, 0)},
        {"the stop came during the programme's start", true, Reg(133, 140)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Dialogs.Script.Clear();
        auto window = std::make_unique<TfrmMain>();
        TAcquisition& core = *window->Core;
        Connect(core);
        Controller.ClearLog();
        window->show();
        AnswerSampleDialog("Sample", "S1", "quick.xml", c.Name);
        ProgrammeFrom = -1;
        bool closeAsked = false;
        qsizetype stopAt = -1;
        QTimer user;
        user.setInterval(1);
        QObject::connect(&user, &QTimer::timeout, [&] {
            const TRegWrites writes = Controller.Writes();
            if (stopAt < 0 && c.StopDuringStart && ProgrammeWrote(Reg(768, 5))) {
                stopAt = writes.size();
                window->menuStop->trigger();
            }
            if (stopAt >= 0 && !closeAsked && IndexOf(writes, c.CloseAt, stopAt) >= 0) {
                closeAsked = true;
                window->close();
            }
        });
        InApplicationLoop([&] {
            user.start();
            emit window->menuAnalysis->aboutToShow();
            window->menuSingle->trigger();
            if (!c.StopDuringStart) {
                ASSERT_TRUE(WaitStartAnswered(core.Run, 60000));
                // Recording, the programme's start written whole.
                ASSERT_FALSE(core.Run.stopped());
                ASSERT_GE(IndexOf(Controller.Writes(), Reg(5632, 0)), 0);
                stopAt = Controller.Writes().size();
                window->menuStop->trigger();
            }
            WaitUntil([&] { return !window->isVisible(); }, 120000);
        });
        user.stop();
        const bool closed = !window->isVisible();
        // The program ends with its window: nothing it still meant to send goes out afterwards.
        window.reset();
        ASSERT_TRUE(closed);
        EXPECT_TRUE(closeAsked);
        EXPECT_FALSE(Dialogs.Script.Texts().contains(QString::fromLatin1(InstrumentInUseText)));
        ExpectLeftAtStandbyAndUnlocked();
    }
}
