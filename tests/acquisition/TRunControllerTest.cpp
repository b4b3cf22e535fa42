// The run controller end to end: the real detector, autosampler and pump links on pseudo-terminals with their
// simulators, real run files, and the clock shortened (one program second is 20 ms here).

#include "TRunController.h"
#include "AutoSamplerPort.h"
#include "RunFileFixture.h"
#include "TAutosamplerSim.h"
#include "TDetectorSim.h"
#include "TDialogs.h"
#include "TEventWait.h"
#include "TMethodStore.h"
#include "TRunFileReader.h"
#include "TSSIPumpSim.h"
#include "TSequenceGrid.h"
#include "TSequencePanel.h"
#include "TTestFiles.h"
#include "TTiming.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

// The detector link with its communication watchdog in reach.
class TDetectorLink : public TComPort {
public:
    using TComPort::TrigTimerComCheck;
};

struct TStatus {
    int Panel;
    QString Text;
    double Ms; // program time since the test began
};

struct TMethodFile {
    QString Name;
    int LoadTime = 1; // s
    int RunTime = 0;  // min; 0 ends a recording at its first value
    QString Port = "B";
    bool InjectTwice = false;
};

class RunControllerTest : public RunFileFixture {
protected:
    void SetUp() override {
        RunFileFixture::SetUp();
        QDir().mkpath(DataFolder + "Methods");
        WriteMethod({"quick.xml"});

        Detector.SetDeviceName(DetectorSim.DevicePath());
        Detector.SetInstrumentType(itTobrin);
        Detector.SetOpen(true);
        // 0x0101 reads as a value with a fraction: demo values are whole numbers.
        DetectorSim.StreamValues({0x0101, 0x0203}, 100);
        Sampler.SetDeviceName(SamplerSim.DevicePath());
        Sampler.SetInstrumentType(it73100);
        AutoSamplerPort = &Sampler;
        ASSERT_TRUE(Sampler.GoHome());
        ASSERT_GT(Sampler.ASamplerPos.size(), 10);
        Pump.SetDeviceName(PumpSim.DevicePath());
        Pump.SetInstrumentType(itSSIpump);

        Run = std::make_unique<TRunController>(Db, Methods);
        Run->SetLinks(&Detector, &Pump, nullptr);
        Run->SetSequencePanel(&Panel);
        Run->BindLinks();
        Run->samplerInUse = true;
        Run->systemReady = true;
        Clock.start();
        TRunWindow& w = Run->Window;
        w.ConnectInstruments = [this] {
            ++Connects;
            return true;
        };
        w.ApplyMethod = [this] { ++Applies; };
        w.StatusText = [this](int Panel, const QString& Html) {
            static const QRegularExpression tags("<[^>]*>");
            QString text = Html;
            Statuses.append({Panel, text.remove(tags), Clock.elapsed() / Timing::Scale()});
        };
        w.ChartSignalPoint = [this](const QTime&, float) { ++Points; };
        w.ControlsEnabled = [this](bool On) { ControlsOn = On; };
        w.Log = [this](const QString& Line) { Logs << Line; };
        w.PowerSwitchOff = [this] { ++PowerOffs; };
        // The rack layout follows the home move unanswered.
        ProcessEventsFor(100);
        SamplerSim.ClearRecord();
    }

    void TearDown() override {
        Run->FormClose();
        Run.reset();
        AutoSamplerPort = nullptr;
        RunFileFixture::TearDown();
    }

    void WriteMethod(const TMethodFile& M) {
        WriteAll(DataFolder + "Methods/" + M.Name,
                 QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n  <Method_Properties "
                         "Inject_Port=\"%1\" Inject_Twice=\"%2\" Load_Time=\"%3\" Run_Time=\"%4\"/>\n"
                         "</Configuration>\n")
                     .arg(M.Port)
                     .arg(M.InjectTwice ? 1 : 0)
                     .arg(M.LoadTime)
                     .arg(M.RunTime)
                     .toUtf8());
    }

    // Position, Repeat, ID, Name, Std, Dilution, Method, File Name; ticked when Tick.
    void Row(int R, const QStringList& Cells, bool Tick = true) {
        TSequenceGrid& g = *Panel.asgSequence;
        for (int c = 0; c < Cells.size(); ++c)
            g.SetCells(sqPosition + c, R, Cells[c]);
        g.SetTicked(R, Tick);
    }

    // The state panel's words in order, countdowns left out.
    QStringList States() const {
        QStringList s;
        for (const TStatus& t : Statuses)
            if (t.Panel == 2 && !t.Text.contains(':'))
                s << t.Text;
        return s;
    }
    double FirstAt(const QString& Text, int From = 0) const {
        for (int i = From; i < Statuses.size(); ++i)
            if (Statuses[i].Text == Text)
                return Statuses[i].Ms;
        return -1;
    }

    // What the autosampler is told for one sample at a position, injecting through relay b.
    QByteArray SampleCommands(int Position) const {
        return "relay_write(a,0) | relay_write(b,0) | relay_write(c,0) | relay_write(d,0) | move_z(0) | "
               "move_sample(" +
               Sampler.ASamplerPos.at(Position).toLatin1() + ") | move_z(" + Sampler.ASamplerPos.at(0).toLatin1() +
               ") | move_z(0) | move_sample(0,0) | move_z(155) | relay_write(b,1)";
    }
    std::string SamplerCommands() const { return SamplerSim.Commands().join(" | ").toStdString(); }

    bool WaitSequenceEnd(int Ms = 60000) {
        return WaitUntil([&] { return !Run->analyseSequence && !Run->RunActive(); }, Ms);
    }

    struct TFile {
        qsizetype Signals;
        QString Pos, Repeat, Name;
    };
    TFile ReadRun(const QString& FileName) {
        TRunFileReader reader;
        reader.Open(DataPath(FileName));
        TRunSampleRow sample;
        EXPECT_TRUE(reader.ReadSample(sample));
        return {qsizetype(reader.ReadSignal().size()), sample.Text("POS").trimmed(), sample.Text("REPEAT").trimmed(),
                sample.Text("NAME").trimmed()};
    }

    Timing::TScopedScale Fast{0.02};
    TScopedScriptedDialogs Dialogs;
    TDetectorSim DetectorSim;
    TAutosamplerSim SamplerSim{TAutosamplerSim::m73100};
    TSSIPumpSim PumpSim;
    TDetectorLink Detector;
    TComPort Sampler;
    TComPort Pump;
    TRunDatabase Db;
    TMethodStore Methods;
    TSequencePanel Panel;
    std::unique_ptr<TRunController> Run;
    QElapsedTimer Clock;
    QList<TStatus> Statuses;
    QStringList Logs;
    int Connects = 0, Applies = 0, Points = 0, PowerOffs = 0;
    bool ControlsOn = true;
};

TEST_F(RunControllerTest, SequenceRunsTickedRowsWithTheirRepeats) {
    Row(1, {"2", "2", "S1", "Soil", "No", "1", "quick.xml", "Soil"});
    Row(2, {"3", "1", "S2", "Skipped", "No", "1", "quick.xml", "Skip"}, false);
    Row(3, {"4", "1", "S3", "Blank", "Yes", "2.5", "quick.xml", "Blank"});
    Panel.btnSeqStart->click();
    EXPECT_FALSE(ControlsOn);
    EXPECT_TRUE(Panel.asgSequence->ReadOnly());
    EXPECT_FALSE(Panel.btnSeqStart->isEnabled());
    ASSERT_TRUE(WaitSequenceEnd());

    EXPECT_EQ(DataFiles(), QStringList({"Blank.fdbs", "Soil (1-2).fdbs", "Soil (2-2).fdbs"}));
    struct TExpect {
        const char* File;
        const char* Pos;
        const char* Repeat;
        const char* Name;
    };
    for (const TExpect& e : {TExpect{"Soil (1-2).fdbs", "2", "2", "Soil"}, TExpect{"Soil (2-2).fdbs", "2", "2", "Soil"},
                             TExpect{"Blank.fdbs", "4", "1", "Blank"}}) {
        SCOPED_TRACE(e.File);
        const TFile f = ReadRun(e.File);
        EXPECT_GE(f.Signals, 1);
        EXPECT_EQ(f.Pos, e.Pos);
        EXPECT_EQ(f.Repeat, e.Repeat);
        EXPECT_EQ(f.Name, e.Name);
    }
    const QByteArray end = " | relay_write(b,0)";
    EXPECT_EQ(
        SamplerCommands(),
        (SampleCommands(2) + end + " | " + SampleCommands(2) + end + " | " + SampleCommands(4) + end).toStdString());
    QStringList sample = {"Sample Load", "Inject", "Recording"};
    EXPECT_EQ(States(), QStringList({"Move to position 2"}) + sample + QStringList({"Move to position 2"}) + sample +
                            QStringList({"Move to position 4"}) + sample + QStringList({"End"}));
    EXPECT_EQ(Panel.asgSequence->StatusImage(1), siRunning);
    EXPECT_EQ(Panel.asgSequence->StatusImage(2), siNone);
    EXPECT_EQ(Panel.asgSequence->StatusImage(3), siRunning);
    EXPECT_EQ(Applies, 2);
    EXPECT_TRUE(ControlsOn);
    EXPECT_FALSE(Panel.asgSequence->ReadOnly());
    EXPECT_TRUE(Panel.btnSeqStart->isEnabled());
    EXPECT_FALSE(Panel.btnSeqStop->isEnabled());
    EXPECT_EQ(Run->seqRow, 0);
    EXPECT_FALSE(Db.IsOpen());
    EXPECT_EQ(Run->statusFlag, "Analysis_Stop");
}

TEST_F(RunControllerTest, RowsThatCannotRunAreMarkedAndTheSequenceGoesOn) {
    WriteMethod({"portE.xml", 1, 0, "E"});
    QDir().mkpath(DataFolder + "Elsewhere");
    WriteMethod({"../Elsewhere/out.xml"});
    SamplerSim.Refuse("relay_write(b,1)", 1);
    struct TCase {
        const char* Why;
        QStringList Cells;
    };
    const TCase bad[] = {
        {"method outside the methods folder", {"2", "1", "A", "N", "No", "1", "../Elsewhere/out.xml", "f1"}},
        {"method missing", {"2", "1", "A", "N", "No", "1", "gone.xml", "f2"}},
        {"position not a number", {"x", "1", "A", "N", "No", "1", "quick.xml", "f3"}},
        {"dilution not a number", {"2", "1", "A", "N", "No", "abc", "quick.xml", "f4"}},
        {"repeat zero", {"2", "0", "A", "N", "No", "1", "quick.xml", "f5"}},
        {"position not in the autosampler's table", {"9999", "1", "A", "N", "No", "1", "quick.xml", "f6"}},
        {"injection port that is no relay", {"2", "1", "A", "N", "No", "1", "portE.xml", "f7"}},
        {"injection relay refused", {"2", "1", "A", "N", "No", "1", "quick.xml", "f8"}},
        {"incomplete (ticked in a file)", {"2", "1", "A", "", "No", "1", "quick.xml", "f9"}},
    };
    int r = 1;
    for (const TCase& c : bad)
        Row(r++, c.Cells);
    Row(r, {"3", "1", "A", "Good", "No", "1", "quick.xml", "good"});
    Panel.btnSeqStart->click();
    ASSERT_TRUE(WaitSequenceEnd());
    for (int i = 0; i < int(std::size(bad)); ++i)
        EXPECT_EQ(Panel.asgSequence->StatusImage(i + 1), siFailed) << bad[i].Why;
    EXPECT_EQ(Panel.asgSequence->StatusImage(r), siRunning);
    // No file stays for a sample that was never injected.
    EXPECT_EQ(DataFiles(), QStringList({"good.fdbs"}));
    EXPECT_EQ(States().last(), "End");
}

TEST_F(RunControllerTest, InjectTwiceLoadsAndInjectsAgainWhileRecording) {
    // A load of ten seconds lasts a hundred of the detector's lines: the countdown of the second load has values to
    // show it on however busy the machine.
    WriteMethod({"twice.xml", 10, 1, "C", true});
    Row(1, {"5", "1", "T", "Twice", "No", "1", "twice.xml", "Twice"});
    Panel.btnSeqStart->click();
    ASSERT_TRUE(WaitSequenceEnd());
    const QStringList states = States();
    EXPECT_EQ(states, QStringList({"Move to position 5", "Sample Load", "Inject", "Recording", "Sample Load #2",
                                   "Inject #2", "End"}));
    // The timer ticks one load time and two load times after the injection.
    const double recording = FirstAt("Recording");
    EXPECT_GE(FirstAt("Sample Load #2") - recording, 9900);
    EXPECT_GE(FirstAt("Inject #2") - recording, 19900);
    bool countdown = false;
    for (const TStatus& s : Statuses)
        countdown |= s.Panel == 2 && s.Text.startsWith("Sample Load #2:  00:00:0");
    EXPECT_TRUE(countdown);
    const std::string commands = SamplerCommands();
    EXPECT_NE(commands.find("relay_write(c,1) | relay_write(c,0) | relay_write(c,1) | relay_write(c,0)"),
              std::string::npos)
        << commands;
    EXPECT_EQ(Run->statusFlag, "Analysis_Stop");
    EXPECT_FALSE(Run->tmrLoad2Inject->isActive());
}

TEST_F(RunControllerTest, ASecondInjectionNeverCutsTheNextLoadShort) {
    // The recording (0 min) ends before the second load would start.
    WriteMethod({"short.xml", 2, 0, "B", true});
    Row(1, {"2", "1", "A", "One", "No", "1", "short.xml", "One"});
    Row(2, {"3", "1", "B", "Two", "No", "1", "short.xml", "Two"});
    Panel.btnSeqStart->click();
    ASSERT_TRUE(WaitSequenceEnd());
    EXPECT_FALSE(States().contains("Sample Load #2"));
    double load = -1, inject = -1;
    int seen = 0;
    for (const TStatus& s : Statuses) {
        if (s.Panel == 2 && s.Text == "Sample Load" && ++seen == 2)
            load = s.Ms;
        if (seen == 2 && s.Panel == 2 && s.Text == "Inject" && inject < 0)
            inject = s.Ms;
    }
    EXPECT_GE(inject - load, 1900);
    EXPECT_EQ(DataFiles(), QStringList({"One.fdbs", "Two.fdbs"}));
}

TEST_F(RunControllerTest, StopAtEachStateInjectsNothingMoreAndStartsNoRow) {
    struct TCase {
        const char* State;
        const char* Trigger;
        bool Injected;
    };
    const TCase cases[] = {
        {"moving", "Move to position 2", false},
        {"loading", "Sample Load", false},
        {"recording", "Recording", true},
        {"second load", "Sample Load #2", true},
    };
    WriteMethod({"long.xml", 1, 1, "B", true});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.State);
        Statuses.clear();
        SamplerSim.ClearRecord();
        Row(1, {"2", "1", "A", "First", "No", "1", "long.xml", "First"});
        Row(2, {"3", "1", "B", "Second", "No", "1", "long.xml", "Second"});
        bool asked = false;
        Run->Window.StatusText = [&](int Panel, const QString& Html) {
            static const QRegularExpression tags("<[^>]*>");
            QString text = Html;
            text.remove(tags);
            Statuses.append({Panel, text, 0});
            if (Panel == 2 && text == c.Trigger && !asked) {
                asked = true;
                // As the user's click arrives: from the event loop, inside whatever wait runs then.
                QTimer::singleShot(0, Run.get(), [this] {
                    Dialogs.Script.MessageAnswers.push_back(mbOK);
                    Run->menuStopClick();
                });
            }
        };
        Panel.btnSeqStart->click();
        ASSERT_TRUE(WaitUntil([&] { return asked && !Run->RunActive(); }));
        ProcessEventsFor(300);
        EXPECT_FALSE(States().contains("Move to position 3"));
        EXPECT_EQ(States().last(), "Run Aborted by User");
        const std::string commands = SamplerCommands();
        EXPECT_EQ(commands.find("relay_write(b,1)") != std::string::npos, c.Injected) << commands;
        // After the stop: the probe to the wash, the relays reset, and nothing else.
        const std::string tail = "move_z(0) | move_sample(0,0) | move_z(155) | relay_write(a,0) | relay_write(b,0) | "
                                 "relay_write(c,0) | relay_write(d,0)";
        ASSERT_GE(commands.size(), tail.size());
        EXPECT_EQ(commands.substr(commands.size() - tail.size()), tail);
        EXPECT_TRUE(Run->stopped);
        EXPECT_FALSE(Run->loadTime);
        EXPECT_FALSE(Run->tmrLoad2Inject->isActive());
        EXPECT_TRUE(ControlsOn);
        EXPECT_FALSE(Panel.asgSequence->ReadOnly());
        EXPECT_FALSE(Db.IsOpen());
        // An aborted sequence keeps Single off outside demo mode.
        EXPECT_TRUE(Run->analyseSequence);
        EXPECT_FALSE(Run->menuAnalysisClick().Single);
        EXPECT_FALSE(QFileInfo::exists(DataPath("Second.fdbs")));
        QFile::remove(DataPath("First.fdbs"));
    }
}

TEST_F(RunControllerTest, NoStartInsideAnotherRun) {
    WriteMethod({"load.xml", 3, 0});
    Row(1, {"2", "1", "A", "One", "No", "1", "load.xml", "One"});
    bool tried = false;
    Run->Window.StatusText = [&](int Panel, const QString& Html) {
        if (Panel != 2 || !Html.contains(">Sample Load<") || tried)
            return;
        tried = true;
        // Inside the load wait, as a click would come: every start is refused.
        QTimer::singleShot(0, Run.get(), [&] {
            EXPECT_TRUE(Run->loadTime);
            EXPECT_FALSE(Run->menuAnalysisClick().Single);
            EXPECT_FALSE(Run->menuAnalysisClick().Sequence);
            Run->menuSingleClick();
            Run->btnSeqStartClick();
        });
    };
    Panel.btnSeqStart->click();
    ASSERT_TRUE(WaitSequenceEnd());
    EXPECT_TRUE(tried);
    EXPECT_EQ(Connects, 1);
    EXPECT_EQ(DataFiles(), QStringList({"One.fdbs"}));
}

TEST_F(RunControllerTest, LosingTheDetectorAbortsTheSequenceWithItsMessage) {
    WriteMethod({"long.xml", 1, 1});
    Row(1, {"2", "1", "A", "One", "No", "1", "long.xml", "One"});
    Row(2, {"3", "1", "B", "Two", "No", "1", "long.xml", "Two"});
    Panel.btnSeqStart->click();
    ASSERT_TRUE(WaitUntil([&] { return !Run->stopped; }));
    // The link's own communication check finds the line silent.
    Detector.TrigTimerComCheck = Detector.AddTimerTrigger();
    Detector.SetTimerTrigger(Detector.TrigTimerComCheck, 54, true);
    DetectorSim.StopStream();
    ASSERT_TRUE(WaitUntil([&] { return !Run->RunActive(); }));
    // No box holds the station: the status bar and the log tell it.
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    bool shown = false;
    for (const TStatus& s : Statuses)
        shown |= s.Panel == 1 && s.Text == "Instrument Communication Error: iaLostCom";
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Detector.Open());
    EXPECT_EQ(Logs, QStringList({"Instrument Communication Error: iaLostCom"}));
    EXPECT_EQ(PowerOffs, 1);
    EXPECT_FALSE(States().contains("Move to position 3"));
    EXPECT_EQ(DataFiles(), QStringList({"One.fdbs"}));
}

TEST_F(RunControllerTest, ARecordingEndsAtItsTimeWhenValuesStop) {
    WriteMethod({"long.xml", 1, 1});
    Row(1, {"2", "1", "A", "One", "No", "1", "long.xml", "One"});
    Panel.btnSeqStart->click();
    ASSERT_TRUE(WaitUntil([&] { return !Run->stopped; }));
    ProcessEventsFor(50);
    DetectorSim.StopStream();
    ASSERT_TRUE(WaitSequenceEnd());
    EXPECT_EQ(States().last(), "End");
    // The end time is kept in whole seconds, so the recording may end up to a second before its full minute.
    EXPECT_GE(FirstAt("End") - FirstAt("Recording"), 59000);
    EXPECT_GE(ReadRun("One.fdbs").Signals, 1);
}

TEST_F(RunControllerTest, IdleCommandsForBothPumpKinds) {
    struct TCase {
        const char* Kind;
        bool Gradient;
        double Flow;
        QList<QByteArray> Commands;
    };
    const TCase cases[] = {
        {"isocratic", false, 0.5, {"ST", "FL050", "RU"}},
        {"isocratic without idle flow", false, -1, {"ST"}},
        {"gradient", true, 1.25, {"S", "O,1,FL125", "O,1,RU", "O,2,FL125", "O,2,RU"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        PumpSim.SetGradient(c.Gradient);
        Pump.SetGradientPump(c.Gradient);
        PumpSim.ClearRecord();
        SamplerSim.ClearRecord();
        PowerOffs = 0;
        QString button;
        Run->Window.SetPumpButtonText = [&](const QString& Text) { button = Text; };
        Run->pumpInUse = true;
        Run->OffOptions = {};
        Run->OffOptions.ooSSIsinglePump = !c.Gradient;
        Run->OffOptions.ooSSIdualPump = c.Gradient;
        Run->OffOptions.ooProbeUp = true;
        Run->OffOptions.ooPump1 = true;
        Run->OffOptions.ooSsiIdlePumpFlow = c.Flow;
        Run->OffOptions.ooIdleTime = 1;
        // A stop arms the idle timer when the detector is talking.
        ASSERT_TRUE(WaitUntil([&] { return Detector.FActive; }));
        Run->StopAnalysis();
        ASSERT_TRUE(Run->IdleTimer->isActive());
        // While the idle routine runs, no start is offered.
        bool startOffered = false;
        const QMetaObject::Connection watch = QObject::connect(&PumpSim, &TSimulator::CommandReceived, Run.get(), [&] {
            startOffered |= Panel.btnSeqStart->isEnabled() || Run->menuAnalysisClick().Sequence;
        });
        ASSERT_TRUE(WaitUntil([&] { return PowerOffs == 1; }));
        QObject::disconnect(watch);
        EXPECT_FALSE(startOffered);
        EXPECT_TRUE(Panel.btnSeqStart->isEnabled());
        EXPECT_EQ(PumpSim.Commands(), c.Commands);
        EXPECT_EQ(SamplerSim.Commands(), QList<QByteArray>({"move_z(0)"}));
        EXPECT_EQ(button, "Run");
        EXPECT_EQ(Run->statusFlag, "Set Idle Mode");
        EXPECT_FALSE(Run->IdleTimer->isActive());
    }
}

TEST_F(RunControllerTest, AStartStopsTheIdleTimer) {
    Run->OffOptions.ooPump1 = true;
    ASSERT_TRUE(WaitUntil([&] { return Detector.FActive; }));
    Run->StopAnalysis();
    ASSERT_TRUE(Run->IdleTimer->isActive());
    Row(1, {"2", "1", "A", "One", "No", "1", "quick.xml", "One"});
    Panel.btnSeqStart->click();
    EXPECT_FALSE(Run->IdleTimer->isActive() && Run->RunActive());
    ASSERT_TRUE(WaitSequenceEnd());
}

TEST_F(RunControllerTest, DemoSingleRunRecordsDemoValuesOnly) {
    WriteMethod({"demo.xml", 1, 1});
    Methods.LoadMethod(DataFolder + "Methods/demo.xml");
    Run->Window.AskSampleProperties = [this] {
        Run->curFilename = "Demo";
        return Db.CreateRunFile("Demo", Run->Repeat, Run->Sample, Methods.MthProperties, Methods.sMode);
    };
    Run->menuDemoModeClick(true);
    EXPECT_TRUE(Run->menuAnalysisClick().Single);
    Run->menuSingleClick();
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList({"Press the Ok button when ready"}));
    EXPECT_EQ(States(), QStringList({"Recording"}));
    ASSERT_TRUE(WaitUntil([&] { return Run->stopped && !Run->RunActive(); }, 30000));
    EXPECT_EQ(States(), QStringList({"Recording", "End"}));
    TRunFileReader reader;
    reader.Open(DataPath("Demo.fdbs"));
    const auto rows = reader.ReadSignal();
    EXPECT_GE(rows.size(), 10u);
    for (const TRunSignalRow& r : rows)
        ASSERT_TRUE(r.Value >= 0 && r.Value <= 999 && r.Value == std::floor(r.Value)) << r.Value;
    EXPECT_EQ(Points, int(rows.size()));
}

TEST_F(RunControllerTest, DemoSequenceWritesNoRelayAtTheEndOfARecording) {
    Run->menuDemoModeClick(true);
    Row(1, {"2", "1", "A", "One", "No", "1", "quick.xml", "One"});
    Row(2, {"3", "1", "B", "Two", "No", "1", "quick.xml", "Two"});
    Panel.btnSeqStart->click();
    ASSERT_TRUE(WaitSequenceEnd());
    EXPECT_EQ(SamplerCommands(), (SampleCommands(2) + " | " + SampleCommands(3)).toStdString());
    EXPECT_EQ(States(), QStringList({"Move to position 2", "Sample Load", "Inject", "Recording", "Move to position 3",
                                     "Sample Load", "Inject", "Recording", "End"}));
    EXPECT_EQ(DataFiles(), QStringList({"One.fdbs", "Two.fdbs"}));
    for (const char* f : {"One.fdbs", "Two.fdbs"}) {
        TRunFileReader reader;
        reader.Open(DataPath(f));
        for (const TRunSignalRow& r : reader.ReadSignal())
            EXPECT_EQ(r.Value, std::floor(r.Value)) << f;
    }
}

TEST_F(RunControllerTest, ThermogramIsAbortedOnceAndTheNextSampleWaitsForIt) {
    // The controller's abort takes a while, during which detector values keep coming.
    bool active = false;
    int aborts = 0, starts = 0;
    bool startedWhileActive = false;
    Run->thermogramInUse = true;
    Run->Window.ThermogramReadyAndValid = [] { return true; };
    Run->Window.ThermogramTotalMinutes = [] { return 0; };
    Run->Window.ThermogramActive = [&] { return active; };
    Run->Window.StartThermogram = [&] {
        startedWhileActive |= active;
        active = true;
        ++starts;
    };
    Run->Window.AbortThermogram = [&] {
        ++aborts;
        QTimer::singleShot(Timing::ScaledMs(500), [&] { active = false; });
    };
    Row(1, {"2", "1", "A", "One", "No", "1", "quick.xml", "One"});
    Row(2, {"3", "1", "B", "Two", "No", "1", "quick.xml", "Two"});
    Panel.btnSeqStart->click();
    ASSERT_TRUE(WaitSequenceEnd());
    EXPECT_EQ(starts, 2);
    EXPECT_FALSE(startedWhileActive);
    EXPECT_EQ(aborts, 2);

    // A single run's end stops once, however many values arrive during the abort.
    ASSERT_TRUE(WaitUntil([&] { return !active; }));
    aborts = 0;
    Run->Window.AbortThermogram = [&] {
        ++aborts;
        ProcessEventsFor(100);
        active = false;
    };
    Run->Window.AskSampleProperties = [this] {
        Run->curFilename = "Single";
        return Db.CreateRunFile("Single", Run->Repeat, Run->Sample, Methods.MthProperties, Methods.sMode);
    };
    Run->menuSingleClick();
    ASSERT_TRUE(WaitUntil([&] { return !Run->RunActive(); }));
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(ReadRun("Single.fdbs").Signals, 1);
}

TEST_F(RunControllerTest, APumpFaultBetweenSamplesStopsTheSequence) {
    WriteMethod({"load.xml", 2, 0});
    Row(1, {"2", "1", "A", "One", "No", "1", "load.xml", "One"});
    Row(2, {"3", "1", "B", "Two", "No", "1", "load.xml", "Two"});
    int loads = 0;
    auto status = Run->Window.StatusText;
    Run->Window.StatusText = [&](int Panel, const QString& Html) {
        status(Panel, Html);
        if (Panel == 2 && Html.contains(">Sample Load<") && ++loads == 2)
            QTimer::singleShot(0, Run.get(), [&] { Run->PumpFault(); });
    };
    Panel.btnSeqStart->click();
    ASSERT_TRUE(WaitUntil([&] { return !Run->RunActive(); }));
    EXPECT_EQ(States().last(), "Run Aborted by User");
    const std::string commands = SamplerCommands();
    EXPECT_EQ(commands.find("relay_write(b,1)"), commands.rfind("relay_write(b,1)")) << commands;
    EXPECT_TRUE(commands.ends_with("relay_write(d,0)")) << commands;
}

} // namespace

namespace {

TEST_F(RunControllerTest, AnErrorDuringAStartLeavesTheWindowUsable) {
    Run->Window.ConnectInstruments = []() -> bool { throw std::runtime_error("Com port in use"); };
    Row(1, {"2", "1", "A", "One", "No", "1", "quick.xml", "One"});
    Panel.btnSeqStart->click();
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList({"Com port in use"}));
    EXPECT_TRUE(ControlsOn);
    EXPECT_FALSE(Run->RunActive());
    EXPECT_TRUE(Run->menuAnalysisClick().Sequence);
    EXPECT_TRUE(DataFiles().isEmpty());
}

} // namespace
