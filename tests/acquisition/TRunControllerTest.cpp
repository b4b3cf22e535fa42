// The run controller end to end, on the program's own objects and wiring (no window): the station's detector,
// autosampler and pump links on pseudo-terminals with their simulators, real run files, and the clock shortened
// (one program second is 20 ms here).

#include "TRunController.h"
#include "AutoSamplerPort.h"
#include "RunFileRecording.h"
#include "TAcquisition.h"
#include "TAutosamplerSim.h"
#include "TCal3300Sim.h"
#include "TDetectorSim.h"
#include "TDialogs.h"
#include "TEventWait.h"
#include "TGradientTable.h"
#include "TMainWindowRig.h"
#include "TMethodStore.h"
#include "TPumpLink.h"
#include "TRunFeed.h"
#include "TRunFileReader.h"
#include "TSSIPumpSim.h"
#include "TSerialPorts.h"
#include "TTestClock.h"
#include "TTestFiles.h"
#include "TTiming.h"
#include "TUsbAdapter.h"
#include "TfrmSampleProperties.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <memory>
#include <qcustomplot.h>

namespace {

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

// Watches, at every pass of the event loop (those of the nested waits included) and at every change of what may
// start, that a sequence is offered only as the rule allows (an autosampler in use, the station switched on and
// ready, the window's controls enabled and no run, start, stop or idle routine under way), and that what a view
// of the sequence's Start shows (the value given when the program last announced a change, which is all a view
// hears of) agrees with Analysis > Sequence as it is asked now: a change left unannounced would leave the two apart.
class TOfferWatch {
public:
    explicit TOfferWatch(TAcquisition& Core) : FCore(Core), FAnnounced(Core.SequenceMayStart()) {
        FTimer.setInterval(1);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Check(); });
        QObject::connect(&Core, &TAcquisition::RunCommandsChanged, &FTimer, [this] {
            FAnnounced = FCore.SequenceMayStart();
            Check();
        });
        FTimer.start();
    }
    bool Allowed() const {
        const TStation& s = FCore.Station;
        return s.samplerInUse && s.SwitchOn() && s.SystemReady() && FCore.ControlsEnabled() && !FCore.Run.RunActive();
    }
    // What the sequence's Start button shows.
    bool Offered() const { return FAnnounced; }
    void Check() {
        if (Offered() != FCore.AnalysisItems().Sequence)
            ++Disagreements;
        if (Offered() && !Allowed())
            ++Wrong;
    }
    int Wrong = 0;         // moments the sequence was offered against the rule
    int Disagreements = 0; // moments the button and the menu item differed

private:
    TAcquisition& FCore;
    bool FAnnounced;
    QTimer FTimer;
};

class RunControllerTest : public TMainWindowRig {
protected:
    void SetUp() override {
        TMainWindowRig::SetUp();
        MapPorts(QStringList{DetectorSim.DevicePath(), SamplerSim.DevicePath(), PumpSim.DevicePath()} + ExtraDevices);
        AppendConfig("[Setup]\nPort_I=1\nPort_AS=2\nPort_PUMP=3\n" + ExtraConfig);
        QDir().mkpath(Home.path() + "/Methods");
        WriteMethod({"quick.xml"});
        // 0x0101 reads as a value with a fraction: demo values are whole numbers.
        DetectorSim.StreamValues({0x0101, 0x0203}, 100);
        Start();
    }

    void TearDown() override {
        Core.reset();
        TMainWindowRig::TearDown();
    }

    void AppendConfig(const QByteArray& Text) { WriteAll(ConfigPath(), ReadAll(ConfigPath()) + Text); }

    // The program as start-up makes it, its station connected as a switch-on leaves it.
    void Start() {
        Make();
        ASSERT_TRUE(Connect());
        Core->Station.SetSystemReady(true);
        ASSERT_TRUE(Core->Station.SetSwitch(true));
        ASSERT_GT(AutoSamplerPort->ASamplerPos.size(), 10);
        // The rack layout follows the home move unanswered.
        ProcessEventsFor(100);
        SamplerSim.ClearRecord();
        DetectorSim.ClearRecord();
    }

    // The program as start-up makes it, nothing connected yet; what its status bar and log show is recorded.
    void Make() {
        Core.reset();
        Statuses.clear();
        Logs.clear();
        Core = std::make_unique<TAcquisition>();
        Core->LoadSettings();
        Clock.start();
        QObject::connect(&Core->Status, &TStatusBoard::PanelChanged, Core.get(),
                         [this](int Panel, const QString& Html) {
                             static const QRegularExpression tags("<[^>]*>");
                             QString text = Html;
                             text.remove(tags).replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">");
                             Statuses.append({Panel, text.replace("&amp;", "&"), Clock.elapsed() / Timing::Scale()});
                         });
        QObject::connect(&Core->Status, &TStatusBoard::LogAdded, Core.get(),
                         [this](const QString& Line) { Logs << Line.section('\t', 1); });
    }

    TRunController& Run() { return Core->Run; }

    // The station connected as Tools > Communication connects it.
    bool Connect() { return Core->Station.ConnectInstruments(); }

    // The isocratic pump on COM3 in use and connected, as a switch-on leaves it.
    void UsePump() {
        Core->Station.pumpInUse = true;
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(Core->Station.ApdComPort_Pump->Open());
        PumpSim.ClearRecord();
    }
    // The texts status panel 1 showed, in order.
    QStringList MessagePanel() const {
        QStringList texts;
        for (const TStatus& t : Statuses)
            if (t.Panel == 1)
                texts << t.Text;
        return texts;
    }
    // The user's click on the sequence's Start, which the window offers only while a sequence may start.
    void StartSequence() {
        ASSERT_TRUE(Core->SequenceMayStart()) << "Start is not offered";
        Run().Guarded([this] { Run().btnSeqStartClick(); });
    }
    TSeqImage StatusImage(int ARow) const { return Core->Sequence.Row(ARow).Status; }

    void WriteMethod(const TMethodFile& M) {
        WriteAll(Home.path() + "/Methods/" + M.Name,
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
        TSequence& sequence = Core->Sequence;
        for (int c = 0; c < Cells.size(); ++c)
            sequence.SetField(sqPosition + c, R, Cells[c]);
        sequence.SetTicked(R, Tick);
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
               AutoSamplerPort->ASamplerPos.at(Position).toLatin1() + ") | move_z(" +
               AutoSamplerPort->ASamplerPos.at(0).toLatin1() +
               ") | move_z(0) | move_sample(0,0) | move_z(155) | "
               "relay_write(b,1)";
    }
    std::string SamplerCommands() const { return SamplerSim.Commands().join(" | ").toStdString(); }
    // How often the method's gain and mode went to the detector: once per method applied.
    qsizetype MethodsApplied() const {
        qsizetype n = 0;
        for (const QByteArray& c : DetectorSim.Commands())
            n += c.startsWith("!B");
        return n;
    }

    bool WaitSequenceEnd(int Ms = 60000) {
        return WaitUntil([&] { return !Run().analyseSequence() && !Run().RunActive(); }, Ms);
    }

    QString DataPath(const QString& FileName) const { return Home.path() + "/Data/" + FileName; }
    QStringList DataFiles() const { return QDir(Home.path() + "/Data").entryList(QDir::Files, QDir::Name); }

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

    // The single run's sample dialog, answered with the sample Name (also its file name) and the method.
    static void AnswerSample(const QString& Name, const QString& Method) {
        AnswerSampleDialog(Name, "ID", Method, Name);
    }

    // Devices on COM4 and up, and Config.ini lines after those of [Setup], of a fixture that adds them.
    QStringList ExtraDevices;
    QByteArray ExtraConfig;
    TTestScale Faster{0.02};
    TDetectorSim DetectorSim;
    TAutosamplerSim SamplerSim{TAutosamplerSim::m73100};
    TSSIPumpSim PumpSim;
    std::unique_ptr<TAcquisition> Core;
    QElapsedTimer Clock;
    QList<TStatus> Statuses;
    QStringList Logs;
};

TEST_F(RunControllerTest, SequenceRunsTickedRowsWithTheirRepeats) {
    Row(1, {"2", "2", "S1", "Soil", "No", "1", "quick.xml", "Soil"});
    Row(2, {"3", "1", "S2", "Skipped", "No", "1", "quick.xml", "Skip"}, false);
    Row(3, {"4", "1", "S3", "Blank", "Yes", "2.5", "quick.xml", "Blank"});
    StartSequence();
    EXPECT_FALSE(Core->ControlsEnabled());
    EXPECT_EQ(Core->Sequence.LockedRows(), 1);
    EXPECT_FALSE(Core->SequenceMayStart());
    EXPECT_TRUE(Run().SequenceActive());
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
    EXPECT_EQ(StatusImage(1), siRunning);
    EXPECT_EQ(StatusImage(2), siNone);
    EXPECT_EQ(StatusImage(3), siRunning);
    // Each row loads and applies its own method; repeats do not.
    EXPECT_EQ(MethodsApplied(), 2);
    EXPECT_TRUE(Core->ControlsEnabled());
    EXPECT_TRUE(Core->InspectorEnabled());
    EXPECT_EQ(Core->Sequence.LockedRows(), 0);
    EXPECT_TRUE(Core->SequenceMayStart());
    EXPECT_FALSE(Run().SequenceActive());
    EXPECT_EQ(Run().seqRow(), 0);
    EXPECT_FALSE(Core->RunDatabase.IsOpen());
    EXPECT_EQ(Core->Status.statusFlag, "Analysis_Stop");
}

TEST_F(RunControllerTest, ARecordingPastItsEndTakesTheDetectorsValueThoughItComesAfterTheShortenedGrace) {
    // A run of no minutes ends at its first value. On a busy machine that value comes well after the grace the
    // tests' clock leaves (2 s are 40 ms here): the detector answers the run, and it is given its time.
    DetectorSim.StreamValues({0x0101}, 4000);
    Row(1, {"2", "1", "S1", "Late", "No", "1", "quick.xml", "Late"});
    StartSequence();
    ASSERT_TRUE(WaitSequenceEnd());
    EXPECT_GE(ReadRun("Late.fdbs").Signals, 1);
}

TEST_F(RunControllerTest, ARecordingPastItsEndWaitsForTheDetectorsValueWhateverTheDetectorWasLastAsked) {
    // The values come unasked: a detector that has stopped answering commands while its values still flow is given
    // its value's time as one that answers. Its next value comes after the grace the tests' clock leaves a detector
    // that sends nothing (2 s), yet before the line's silence check (3 s) would call a detector that sends nothing
    // lost; the clock runs at a quarter here, so that a busy machine's delays do not cross either mark.
    TTestScale pace{0.25};
    bool silenced = false;
    QObject::connect(&Core->Status, &TStatusBoard::PanelChanged, Core.get(), [&](int Panel, const QString& Html) {
        if (silenced || Panel != 2 || !Html.contains(">Recording<"))
            return;
        silenced = true;
        DetectorSim.SetMode(TSimulator::smSilent);
        DetectorSim.StreamValues({0x0101}, 2600);
    });
    Row(1, {"2", "1", "S1", "Unasked", "No", "1", "quick.xml", "Unasked"});
    StartSequence();
    ASSERT_TRUE(WaitSequenceEnd()) << States().join('|').toStdString();
    ASSERT_TRUE(silenced);
    EXPECT_GE(ReadRun("Unasked.fdbs").Signals, 1);
}

TEST_F(RunControllerTest, RowsThatCannotRunAreMarkedAndTheSequenceGoesOn) {
    WriteMethod({"portE.xml", 1, 0, "E"});
    QDir().mkpath(Home.path() + "/Elsewhere");
    WriteMethod({"../Elsewhere/out.xml"});
    SamplerSim.Refuse("relay_write(b,1)", 1);
    struct TCase {
        const char* Why;
        QStringList Cells;
        const char* Told; // what the status bar and the log say after "Row n not run: "
    };
    const TCase bad[] = {
        {"method outside the methods folder",
         {"2", "1", "A", "N", "No", "1", "../Elsewhere/out.xml", "f1"},
         "the method \"../Elsewhere/out.xml\" is not a file of the Methods folder"},
        {"method missing",
         {"2", "1", "A", "N", "No", "1", "gone.xml", "f2"},
         "the method \"gone.xml\" is not a file of the Methods folder"},
        {"position not a number",
         {"x", "1", "A", "N", "No", "1", "quick.xml", "f3"},
         "the position \"x\" is not a position number"},
        {"dilution not a number",
         {"2", "1", "A", "N", "No", "abc", "quick.xml", "f4"},
         "the dilution factor \"abc\" is not a number"},
        {"repeat zero", {"2", "0", "A", "N", "No", "1", "quick.xml", "f5"}, "the repeat \"0\" is not a number of runs"},
        {"position not in the autosampler's table",
         {"9999", "1", "A", "N", "No", "1", "quick.xml", "f6"},
         "position 9999 is not in the autosampler's position table"},
        {"injection port that is no relay",
         {"2", "1", "A", "N", "No", "1", "portE.xml", "f7"},
         "the method's injection port \"E\" is not one of the relays A to D"},
        {"injection relay refused",
         {"2", "1", "A", "N", "No", "1", "quick.xml", "f8"},
         "the injection relay B was not switched"},
        {"incomplete (ticked in a file)", {"2", "1", "A", "", "No", "1", "quick.xml", "f9"}, "the row is not complete"},
    };
    int r = 1;
    for (const TCase& c : bad)
        Row(r++, c.Cells);
    Row(r, {"3", "1", "A", "Good", "No", "1", "quick.xml", "good"});
    StartSequence();
    ASSERT_TRUE(WaitSequenceEnd());
    const QStringList shown = MessagePanel();
    for (int i = 0; i < int(std::size(bad)); ++i) {
        SCOPED_TRACE(bad[i].Why);
        EXPECT_EQ(StatusImage(i + 1), siFailed);
        const QString told = QString("Row %1 not run: %2").arg(i + 1).arg(bad[i].Told);
        EXPECT_TRUE(Logs.contains(told)) << Logs.join('|').toStdString();
        EXPECT_TRUE(shown.contains(told)) << shown.join('|').toStdString();
    }
    EXPECT_EQ(StatusImage(r), siRunning);
    // No file stays for a sample that was never injected.
    EXPECT_EQ(DataFiles(), QStringList({"good.fdbs"}));
    EXPECT_EQ(States().last(), "End");
}

TEST_F(RunControllerTest, ASequenceWhoseRowsAllNameMethodsOutsideTheMethodsFolderTellsEachRow) {
    QDir().mkpath(Home.path() + "/Elsewhere");
    WriteMethod({"../Elsewhere/out.xml"});
    Row(1, {"2", "1", "A", "One", "No", "1", "../Elsewhere/out.xml", "One"});
    Row(2, {"3", "1", "B", "Two", "No", "1", QDir(Home.path()).absoluteFilePath("Elsewhere/out.xml"), "Two"});
    StartSequence();
    ASSERT_TRUE(WaitSequenceEnd());
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(StatusImage(row), siFailed);
        EXPECT_EQ(Logs.filter(QString("Row %1 not run: the method ").arg(row)).size(), 1)
            << Logs.join('|').toStdString();
    }
    EXPECT_TRUE(MessagePanel().last().startsWith("Row 2 not run: ")) << MessagePanel().join('|').toStdString();
    EXPECT_TRUE(SamplerCommands().empty()) << SamplerCommands();
    EXPECT_TRUE(DataFiles().isEmpty());
    EXPECT_EQ(States().last(), "End");
}

TEST_F(RunControllerTest, RowsRunWithoutAConnectedAutosamplerAreToldSoAndSendNothing) {
    // Demo mode on a program just started: the autosampler is not connected, so no home move has built its position
    // table; what each row is told is that, not that its position is missing from the table.
    Make();
    Core->menuDemoModeClick(true);
    Core->Station.SetSystemReady(true);
    ASSERT_TRUE(Core->Station.SetSwitch(true));
    ASSERT_TRUE(AutoSamplerPort->ASamplerPos.isEmpty());
    SamplerSim.ClearRecord();
    Row(1, {"2", "1", "A", "One", "No", "1", "quick.xml", "One"});
    Row(2, {"3", "2", "B", "Two", "No", "1", "quick.xml", "Two"});
    ASSERT_TRUE(Core->SequenceMayStart());
    StartSequence();
    ASSERT_TRUE(WaitSequenceEnd());
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(StatusImage(row), siFailed);
        const QString told =
            QString("Row %1 not run: the autosampler is not connected, so it has no position table").arg(row);
        EXPECT_TRUE(Logs.contains(told)) << Logs.join('|').toStdString();
        EXPECT_TRUE(MessagePanel().contains(told)) << MessagePanel().join('|').toStdString();
    }
    // Nothing goes to the autosampler for a position it does not know, and no file stays for a sample not run.
    ProcessEventsFor(100);
    EXPECT_TRUE(SamplerCommands().empty()) << SamplerCommands();
    EXPECT_TRUE(DataFiles().isEmpty());
    EXPECT_EQ(States().last(), "End");
    Core->menuDemoModeClick(false);
}

TEST_F(RunControllerTest, InjectTwiceLoadsAndInjectsAgainWhileRecording) {
    // A load of ten seconds lasts a hundred of the detector's lines: the countdown of the second load has values to
    // show it on however busy the machine. The recording lasts three minutes: values that come in a burst after a
    // busy spell cannot bring its end before the second injection.
    WriteMethod({"twice.xml", 10, 3, "C", true});
    Row(1, {"5", "1", "T", "Twice", "No", "1", "twice.xml", "Twice"});
    StartSequence();
    ASSERT_TRUE(WaitSequenceEnd());
    const QStringList states = States();
    EXPECT_EQ(states, QStringList({"Move to position 5", "Sample Load", "Inject", "Recording", "Sample Load #2",
                                   "Inject #2", "End"}))
        << states.join(" | ").toStdString();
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
    EXPECT_EQ(Core->Status.statusFlag, "Analysis_Stop");
    EXPECT_FALSE(Run().tmrLoad2Inject->isActive());
}

TEST_F(RunControllerTest, ASecondInjectionNeverCutsTheNextLoadShort) {
    // The recording (0 min) ends before the second load would start.
    WriteMethod({"short.xml", 2, 0, "B", true});
    Row(1, {"2", "1", "A", "One", "No", "1", "short.xml", "One"});
    Row(2, {"3", "1", "B", "Two", "No", "1", "short.xml", "Two"});
    StartSequence();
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
        const QMetaObject::Connection stop = QObject::connect(
            &Core->Status, &TStatusBoard::PanelChanged, Core.get(), [&](int Panel, const QString& Html) {
                if (Panel != 2 || !Html.contains(QStringLiteral(">") + c.Trigger + "<") || asked)
                    return;
                asked = true;
                // As the user's click arrives: from the event loop, inside whatever wait runs then.
                QTimer::singleShot(0, Core.get(), [this] {
                    Dialogs.Script.MessageAnswers.push_back(mbOK);
                    Run().menuStopClick();
                });
            });
        StartSequence();
        ASSERT_TRUE(WaitUntil([&] { return asked && !Run().RunActive(); }));
        QObject::disconnect(stop);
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
        EXPECT_TRUE(Run().stopped());
        EXPECT_FALSE(Run().loadTime());
        EXPECT_FALSE(Run().tmrLoad2Inject->isActive());
        EXPECT_TRUE(Core->ControlsEnabled());
        EXPECT_EQ(Core->Sequence.LockedRows(), 0);
        EXPECT_FALSE(Core->RunDatabase.IsOpen());
        // An aborted sequence keeps Single off outside demo mode.
        EXPECT_TRUE(Run().analyseSequence());
        EXPECT_FALSE(Core->AnalysisItems().Single);
        EXPECT_FALSE(QFileInfo::exists(DataPath("Second.fdbs")));
        QFile::remove(DataPath("First.fdbs"));
    }
}

TEST_F(RunControllerTest, RowsAddedBelowTheRunningOneAreRunAndTheRunningOneStaysAsItWas) {
    WriteMethod({"load.xml", 2, 0});
    Core->Methods.BuildMthsFileList();
    Row(1, {"2", "1", "A", "One", "No", "1", "load.xml", "One"});
    bool added = false;
    QObject::connect(&Core->Status, &TStatusBoard::PanelChanged, Core.get(), [&](int Panel, const QString& Html) {
        if (Panel != 2 || !Html.contains(">Sample Load<") || added)
            return;
        added = true;
        // While the first sample loads, the user adds a sample with Add Several and tries to change the first.
        QTimer::singleShot(0, Core.get(), [this] {
            TSequence& sequence = Core->Sequence;
            sequence.SetField(sqSampleName, 1, "Changed");
            TMultiAddValues two;
            two.Count = 1;
            two.StartPosition = 3;
            two.SampleName = "Two";
            two.SampleID = "B";
            two.Dilution = "1.0";
            two.Method = "load.xml";
            two.FileName = "Two";
            sequence.AddSamples(two);
        });
    });
    StartSequence();
    ASSERT_TRUE(WaitSequenceEnd());
    ASSERT_TRUE(added);
    EXPECT_EQ(Core->Sequence.Row(1).SampleName, "One");
    EXPECT_EQ(DataFiles(), QStringList({"One.fdbs", "Two.fdbs"}));
    EXPECT_EQ(ReadRun("Two.fdbs").Pos, "3");
    EXPECT_EQ(States().last(), "End");
}

TEST_F(RunControllerTest, NoStartInsideAnotherRun) {
    WriteMethod({"load.xml", 3, 0});
    Row(1, {"2", "1", "A", "One", "No", "1", "load.xml", "One"});
    bool tried = false;
    QObject::connect(&Core->Status, &TStatusBoard::PanelChanged, Core.get(), [&](int Panel, const QString& Html) {
        if (Panel != 2 || !Html.contains(">Sample Load<") || tried)
            return;
        tried = true;
        // Inside the load wait, as a click would come: every start is refused.
        QTimer::singleShot(0, Core.get(), [&] {
            EXPECT_TRUE(Run().loadTime());
            EXPECT_FALSE(Core->AnalysisItems().Single);
            EXPECT_FALSE(Core->AnalysisItems().Sequence);
            Run().menuSingleClick();
            Run().btnSeqStartClick();
        });
    });
    StartSequence();
    ASSERT_TRUE(WaitSequenceEnd());
    EXPECT_TRUE(tried);
    EXPECT_EQ(States().count("Move to position 2"), 1);
    EXPECT_EQ(MethodsApplied(), 1);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    EXPECT_EQ(DataFiles(), QStringList({"One.fdbs"}));
}

TEST_F(RunControllerTest, LosingTheDetectorAbortsTheSequenceWithoutABox) {
    // The detector sits on its USB adapter, whose silence tells the link it is lost: connected again as such.
    Core->Station.ApdComPort_Inst->SetOpen(false);
    Core->Station.ApdComPort_Inst->SetUsbPortLister([this] {
        return QList<TUsbPortInfo>{
            {DetectorSim.DevicePath(), QStringLiteral("FTDI"), QStringLiteral("FT232R USB UART")}};
    });
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Core->Station.SetSwitch(true));
    WriteMethod({"long.xml", 1, 1});
    Row(1, {"2", "1", "A", "One", "No", "1", "long.xml", "One"});
    Row(2, {"3", "1", "B", "Two", "No", "1", "long.xml", "Two"});
    StartSequence();
    ASSERT_TRUE(WaitUntil([&] { return !Run().stopped(); }));
    DetectorSim.StopStream();
    ASSERT_TRUE(WaitUntil([&] { return !Run().RunActive(); }));
    // No box holds the station: the status bar and the log tell it.
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    bool shown = false;
    for (const TStatus& s : Statuses)
        shown |= s.Panel == 1 && s.Text == "Instrument Communication Error: iaLostCom";
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Core->Station.ApdComPort_Inst->Open());
    EXPECT_TRUE(Logs.contains("Instrument Communication Error: iaLostCom"));
    // During a run the switch keeps its place.
    EXPECT_TRUE(Core->Station.SwitchOn());
    EXPECT_FALSE(States().contains("Move to position 3"));
    EXPECT_EQ(DataFiles(), QStringList({"One.fdbs"}));
}

TEST_F(RunControllerTest, ADetectorFallingSilentOnAnRS232LineStopsTheRecordingAsAStopDoes) {
    WriteMethod({"long.xml", 1, 10});
    Core->Methods.BuildMthsFileList();
    for (const bool sequence : {true, false}) {
        SCOPED_TRACE(sequence ? "sequence" : "single run");
        Statuses.clear();
        Logs.clear();
        if (!Core->Station.ApdComPort_Inst->Open()) {
            // The previous loss closed the link: the detector talks again and the station is connected again.
            DetectorSim.StreamValues({0x0101, 0x0203}, 100);
            ASSERT_TRUE(Connect());
        }
        const QString file = sequence ? "One" : "Single";
        if (sequence) {
            Row(1, {"2", "1", "A", file, "No", "1", "long.xml", file});
            StartSequence();
        } else {
            AnswerSample(file, "long.xml");
            Run().menuSingleClick();
            ASSERT_TRUE(WaitStartAnswered(Run()));
        }
        ASSERT_TRUE(WaitUntil([&] { return Core->Charts.Series1->dataCount() >= 3; }));
        DetectorSim.StopStream();
        ASSERT_TRUE(WaitUntil([&] { return !Run().RunActive(); }));
        // Not an "End" with part of the rows, nor a frozen "Recording": the loss is told, the countdown is over.
        EXPECT_FALSE(States().contains("End"));
        EXPECT_EQ(States().last(), "Run Aborted - Instrument Lost");
        EXPECT_TRUE(Core->Status.Panel(3).contains(">00:00:00<")) << Core->Status.Panel(3).toStdString();
        EXPECT_TRUE(Logs.contains("Instrument Communication Error: iaLostCom"));
        EXPECT_TRUE(MessagePanel().contains("Instrument Communication Error: iaLostCom"));
        // The file keeps every value the run received.
        EXPECT_EQ(ReadRun(file + ".fdbs").Signals, Core->Charts.Series1->dataCount());
        EXPECT_GE(Core->Charts.Series1->dataCount(), 3);
    }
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
        Core->Station.ApdComPort_Pump->SetGradientPump(c.Gradient);
        Core->Station.pumpInUse = true;
        PumpSim.ClearRecord();
        SamplerSim.ClearRecord();
        TOffOptions& o = Core->Settings.OffOptions;
        o = {};
        o.ooSSIsinglePump = !c.Gradient;
        o.ooSSIdualPump = c.Gradient;
        o.ooProbeUp = true;
        o.ooPump1 = true;
        o.ooSsiIdlePumpFlow = c.Flow;
        o.ooIdleTime = 1;
        ASSERT_TRUE(Core->Station.SetSwitch(true));
        // A stop arms the idle timer when the detector is talking.
        ASSERT_TRUE(WaitUntil([&] { return Core->Station.ApdComPort_Inst->Active(); }));
        Run().StopAnalysis();
        ASSERT_TRUE(Run().IdleTimer->isActive());
        // While the idle routine runs, no start is offered.
        TOfferWatch offers(*Core);
        bool startOffered = false;
        const QMetaObject::Connection watch = QObject::connect(&PumpSim, &TSimulator::CommandReceived, Core.get(), [&] {
            startOffered |= offers.Offered() || Core->AnalysisItems().Sequence;
        });
        // The idle routine ends by switching the station off.
        ASSERT_TRUE(WaitUntil([&] { return !Core->Station.SwitchOn(); }));
        QObject::disconnect(watch);
        EXPECT_FALSE(startOffered);
        EXPECT_EQ(offers.Wrong, 0);
        // Switched off, the station offers no sequence until it is switched on again.
        EXPECT_FALSE(offers.Offered());
        EXPECT_FALSE(Core->AnalysisItems().Sequence);
        EXPECT_EQ(PumpSim.Commands(), c.Commands);
        EXPECT_EQ(SamplerSim.Commands(), QList<QByteArray>({"move_z(0)"}));
        EXPECT_EQ(Core->Status.statusFlag, "Set Idle Mode");
        EXPECT_FALSE(Run().IdleTimer->isActive());
    }
}

TEST_F(RunControllerTest, AGradientDownloadOffersNoSequenceWhileItRunsNorAfterwardsToAStationSwitchedOff) {
    PumpSim.SetGradient(true);
    Core->Station.ApdComPort_Pump->SetGradientPump(true);
    UsePump();
    TOfferWatch watch(*Core);
    TGradientTable table;
    table.SetCell(TGradientTable::gcFlow, 2, "1");
    table.SetCell(TGradientTable::gcA, 2, "30");
    table.SetCell(TGradientTable::gcB, 2, "70");
    table.SetCell(TGradientTable::gcTime, 2, "5");
    table.SetCell(TGradientTable::gcType, 2, "Linear");
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "switched on" : "switched off");
        ASSERT_TRUE(Core->Station.SetSwitch(on));
        EXPECT_EQ(watch.Offered(), on);
        bool offeredMeanwhile = false;
        const QMetaObject::Connection during = QObject::connect(&PumpSim, &TSimulator::CommandReceived, Core.get(),
                                                                [&] { offeredMeanwhile |= watch.Offered(); });
        EXPECT_TRUE(Core->Pump.DownloadGradient(table));
        QObject::disconnect(during);
        EXPECT_FALSE(offeredMeanwhile);
        EXPECT_EQ(watch.Offered(), on);
        EXPECT_EQ(watch.Offered(), watch.Allowed());
    }
    EXPECT_EQ(watch.Wrong, 0);
    EXPECT_EQ(watch.Disagreements, 0);
}

TEST_F(RunControllerTest, DemoModeOffersASequenceOnlyToAStationSwitchedOnWithAnAutosampler) {
    WriteMethod({"demo.xml", 1, 0});
    Core->Methods.BuildMthsFileList();
    Core->menuDemoModeClick(true);
    TOfferWatch watch(*Core);
    struct TCase {
        const char* Name;
        bool Sampler, On, Offered;
    };
    const TCase cases[] = {
        {"switched off", true, false, false},
        {"no autosampler", false, true, false},
        {"switched on with an autosampler", true, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Core->Station.samplerInUse = c.Sampler;
        Core->Station.SetupChanged();
        ASSERT_TRUE(Core->Station.SetSwitch(c.On));
        EXPECT_EQ(watch.Offered(), c.Offered);
        // A demo run: nothing is offered while it records, and afterwards as before.
        AnswerSample(c.Name, "demo.xml");
        ASSERT_TRUE(Core->AnalysisItems().Single);
        // Taken as the recording starts: a run of no minutes ends at its first demo value.
        bool recorded = false, offeredAtStart = false;
        const QMetaObject::Connection starting = QObject::connect(&Run(), &TRunController::Changed, Core.get(), [&] {
            if (!recorded && !Run().stopped()) {
                recorded = true;
                offeredAtStart = watch.Offered();
            }
        });
        Run().menuSingleClick();
        ASSERT_TRUE(WaitUntil([&] { return recorded || !Run().RunActive(); }));
        QObject::disconnect(starting);
        ASSERT_TRUE(recorded);
        EXPECT_FALSE(offeredAtStart);
        ASSERT_TRUE(WaitUntil([&] { return !Run().RunActive(); }, 30000));
        EXPECT_EQ(watch.Offered(), c.Offered);
    }
    EXPECT_EQ(watch.Wrong, 0);
    EXPECT_EQ(watch.Disagreements, 0);
    Core->menuDemoModeClick(false);
}

TEST_F(RunControllerTest, AStartStopsTheIdleTimer) {
    Core->Settings.OffOptions.ooPump1 = true;
    ASSERT_TRUE(WaitUntil([&] { return Core->Station.ApdComPort_Inst->Active(); }));
    Run().StopAnalysis();
    ASSERT_TRUE(Run().IdleTimer->isActive());
    Row(1, {"2", "1", "A", "One", "No", "1", "quick.xml", "One"});
    StartSequence();
    EXPECT_FALSE(Run().IdleTimer->isActive() && Run().RunActive());
    ASSERT_TRUE(WaitSequenceEnd());
}

TEST_F(RunControllerTest, DemoSingleRunRecordsDemoValuesOnly) {
    WriteMethod({"demo.xml", 1, 1});
    Core->Methods.BuildMthsFileList();
    Core->Methods.LoadMethod(Home.path() + "/Methods/demo.xml");
    Core->menuDemoModeClick(true);
    EXPECT_TRUE(Core->AnalysisItems().Single);
    AnswerSample("Demo", "demo.xml");
    Run().menuSingleClick();
    ASSERT_TRUE(WaitStartAnswered(Run()));
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList({"Press the Ok button when ready"}));
    EXPECT_EQ(States(), QStringList({"Recording"}));
    ASSERT_TRUE(WaitUntil([&] { return Run().stopped() && !Run().RunActive(); }, 30000));
    EXPECT_EQ(States(), QStringList({"Recording", "End"}));
    TRunFileReader reader;
    reader.Open(DataPath("Demo.fdbs"));
    const auto rows = reader.ReadSignal();
    EXPECT_GE(rows.size(), 10u);
    for (const TRunSignalRow& r : rows)
        ASSERT_TRUE(r.Value >= 0 && r.Value <= 999 && r.Value == std::floor(r.Value)) << r.Value;
    EXPECT_EQ(Core->Charts.Series1->dataCount(), int(rows.size()));
    Core->menuDemoModeClick(false);
}

TEST_F(RunControllerTest, DemoSequenceWritesNoRelayAtTheEndOfARecording) {
    Core->menuDemoModeClick(true);
    Row(1, {"2", "1", "A", "One", "No", "1", "quick.xml", "One"});
    Row(2, {"3", "1", "B", "Two", "No", "1", "quick.xml", "Two"});
    StartSequence();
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
    Core->menuDemoModeClick(false);
}

// Each run file of a sequence is held as being recorded from its making (before the row's sample is loaded) to the
// end of its recording.
TEST_F(RunControllerTest, EachRunFileIsHeldAsBeingRecordedUntilItsRecordingEnds) {
    Core->menuDemoModeClick(true);
    Row(1, {"2", "1", "A", "One", "No", "1", "quick.xml", "One"});
    Row(2, {"3", "1", "B", "Two", "No", "1", "quick.xml", "Two"});
    QStringList seen;
    QObject::connect(&Core->Status, &TStatusBoard::PanelChanged, Core.get(), [&](int Panel, const QString& Html) {
        for (const char* state : {"Recording", "Move to position 3", "End"})
            if (Panel == 2 && Html.contains(QStringLiteral(">%1<").arg(QLatin1String(state))))
                seen << QStringLiteral("%1: One %2, Two %3")
                            .arg(QLatin1String(state))
                            .arg(int(RunFileBeingRecorded(DataPath("One.fdbs"))))
                            .arg(int(RunFileBeingRecorded(DataPath("Two.fdbs"))));
    });
    StartSequence();
    ASSERT_TRUE(WaitSequenceEnd());
    EXPECT_EQ(seen, (QStringList{"Recording: One 1, Two 0", "Move to position 3: One 0, Two 1",
                                 "Recording: One 0, Two 1", "End: One 0, Two 0"}));
    Core->menuDemoModeClick(false);
}

TEST_F(RunControllerTest, APumpFaultInASamplesLoadStopsTheSequence) {
    UsePump();
    WriteMethod({"load.xml", 2, 0});
    // The second sample loads for ten minutes: the pump's poll asks for faults many times meanwhile.
    WriteMethod({"slow.xml", 600, 0});
    Row(1, {"2", "1", "A", "One", "No", "1", "load.xml", "One"});
    Row(2, {"3", "1", "B", "Two", "No", "1", "slow.xml", "Two"});
    int loads = 0;
    QObject::connect(&Core->Status, &TStatusBoard::PanelChanged, Core.get(), [&](int Panel, const QString& Html) {
        if (Panel == 2 && Html.contains(">Sample Load<") && ++loads == 2)
            PumpSim.SetFault(true);
    });
    StartSequence();
    ASSERT_TRUE(WaitUntil([&] { return !Run().RunActive(); }));
    ProcessEventsFor(300);
    EXPECT_EQ(States().last(), "Run Aborted - Pump Fault Error");
    EXPECT_FALSE(Dialogs.Script.Texts().contains("Are you sure you want to stop the current analysis?"));
    // The second sample was never injected; the probe went to the wash and the relays were reset.
    const std::string commands = SamplerCommands();
    EXPECT_EQ(commands.find("relay_write(b,1)"), commands.rfind("relay_write(b,1)")) << commands;
    EXPECT_TRUE(commands.ends_with("relay_write(d,0)")) << commands;
    EXPECT_EQ(DataFiles(), QStringList({"One.fdbs"}));
    EXPECT_TRUE(PumpSim.Commands().contains("SF"));
}

TEST_F(RunControllerTest, APumpFaultStopsASingleRunWithoutAQuestion) {
    UsePump();
    // An hour's run: only the fault ends it, whenever the pump's poll asks.
    WriteMethod({"hour.xml", 1, 60});
    Core->Methods.BuildMthsFileList();
    AnswerSample("Single", "hour.xml");
    Run().menuSingleClick();
    ASSERT_TRUE(WaitStartAnswered(Run()));
    ASSERT_FALSE(Run().stopped());
    // The method chosen in the dialog was loaded: the inspector stays off while the run records.
    EXPECT_FALSE(Core->InspectorEnabled());
    EXPECT_EQ(MessagePanel().last(), DataPath("Single.fdbs"));
    PumpSim.SetFault(true);
    // The hour-long run cannot end by itself meanwhile: the wait may be long on a busy machine.
    ASSERT_TRUE(WaitUntil([&] { return Run().stopped(); }, 120000));
    // Fault replies keep coming while the pump is told to stop: none asks anything.
    ProcessEventsFor(300);
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList({"Press the Ok button when ready"}));
    EXPECT_EQ(States().last(), "Run Aborted - Pump Fault Error");
    EXPECT_EQ(Core->Pump.PumpItemText(), "Run");
    EXPECT_EQ(PumpSim.Commands().count("SF"), 1);
    EXPECT_TRUE(Core->InspectorEnabled());
    EXPECT_GE(ReadRun("Single.fdbs").Signals, 1);
}

TEST_F(RunControllerTest, GarbledPressureRepliesAreToldOnceARunUnderTheRunsStep) {
    UsePump();
    // An hour's run: the test ends each one.
    WriteMethod({"hour.xml", 1, 60});
    Core->Methods.BuildMthsFileList();
    QStringList lines;
    QObject::connect(&Core->Status, &TStatusBoard::LogAdded, Core.get(), [&](const QString& Line) { lines << Line; });
    auto told = [&] { return lines.filter("Pump pressure could not be read"); };
    int pressures = 0;
    QObject::connect(&Core->Feed, &TRunFeed::PressureAdded, Core.get(), [&] { ++pressures; });
    for (const QString name : {"First", "Second"}) {
        SCOPED_TRACE(name.toStdString());
        AnswerSample(name, "hour.xml");
        Run().menuSingleClick();
        ASSERT_TRUE(WaitStartAnswered(Run()));
        ASSERT_FALSE(Run().stopped());
        // The pump answers its polls with line noise that never ends a reply.
        PumpSim.SetMode(TSimulator::smGarbage);
        const qsizetype before = told().size();
        ASSERT_TRUE(WaitUntil([&] { return told().size() > before; }));
        // The next polls go unanswered too, and tell nothing more.
        ASSERT_TRUE(PumpSim.WaitForCommands(PumpSim.Commands().size() + 6));
        ASSERT_EQ(told().size(), before + 1);
        // Under the run's own step, not the method's application before it.
        EXPECT_TRUE(told().last().contains("\tPump pressure could not be read: TX: PR\tRX: #?~"))
            << told().last().toStdString();
        EXPECT_TRUE(told().last().endsWith("\tAnalysis_Start")) << told().last().toStdString();
        // The pump talks sense again: the noise is not taken into its next reply, which is recorded whole.
        const qsizetype from = lines.size();
        PumpSim.SetMode(TSimulator::smNormal);
        pressures = 0;
        ASSERT_TRUE(WaitUntil([&] { return pressures > 0; }));
        EXPECT_TRUE(lines.mid(from).filter("TX: PR").isEmpty()) << lines.mid(from).join('|').toStdString();
        Run().StopAnalysis();
    }
    EXPECT_EQ(told().size(), 2);
}

TEST_F(RunControllerTest, AfterTheIdleRoutineStoppedThePumpTheNextSequenceStartsIt) {
    UsePump();
    Core->InspectorBar1ButtonClick();
    ASSERT_EQ(Core->Pump.PumpItemText(), "Stop");
    TOffOptions& o = Core->Settings.OffOptions;
    o = {};
    o.ooSSIsinglePump = true;
    o.ooIdleTime = 1;
    ASSERT_TRUE(Core->Station.SetSwitch(true));
    ASSERT_TRUE(WaitUntil([&] { return Core->Station.ApdComPort_Inst->Active(); }));
    Run().StopAnalysis();
    ASSERT_TRUE(Run().IdleTimer->isActive());
    ASSERT_TRUE(WaitUntil([&] { return !Core->Station.SwitchOn(); }));
    ASSERT_TRUE(PumpSim.Commands().contains("ST"));
    EXPECT_EQ(Core->Pump.PumpItemText(), "Run");
    EXPECT_EQ(Core->Inspector.Items[irPump].Text, "Run");

    // The user switches the station on again.
    Core->Station.btnOnOffClick(true);
    ASSERT_TRUE(Core->SequenceMayStart());
    PumpSim.ClearRecord();
    Row(1, {"2", "1", "A", "One", "No", "1", "quick.xml", "One"});
    StartSequence();
    ASSERT_TRUE(WaitSequenceEnd());
    EXPECT_TRUE(PumpSim.Commands().contains("RU")) << PumpSim.Commands().join(' ').toStdString();
    EXPECT_EQ(Core->Pump.PumpItemText(), "Stop");
}

TEST_F(RunControllerTest, ANumberedRunFileIsNamedInTheStatusBar) {
    Row(1, {"2", "1", "A", "One", "No", "1", "quick.xml", "Same"});
    Row(2, {"3", "1", "B", "Two", "No", "1", "quick.xml", "Same"});
    StartSequence();
    ASSERT_TRUE(WaitSequenceEnd());
    // Each file is named as it is made, before anything else the run tells there.
    const QStringList shown = MessagePanel();
    const qsizetype first = shown.indexOf(DataPath("Same.fdbs"));
    EXPECT_EQ(first, 0) << shown.join('|').toStdString();
    EXPECT_GT(shown.indexOf(DataPath("Same [2].fdbs")), first) << shown.join('|').toStdString();
}

TEST_F(RunControllerTest, ADetectorLostWhileTheReadyQuestionIsOpenEndsTheStartAndItsAnswerStartsNothing) {
    Core->Methods.BuildMthsFileList();
    AnswerSample("Asked", "quick.xml");
    Dialogs.Script.HoldOpen = true;
    Run().menuSingleClick();
    ASSERT_TRUE(WaitUntil([&] { return Dialogs.Script.OpenCount() == 1; }));
    // The start is under way while the question is open.
    EXPECT_TRUE(Run().RunActive());
    EXPECT_FALSE(Core->ControlsEnabled());
    EXPECT_FALSE(Core->AnalysisItems().Single);
    DetectorSim.StopStream();
    ASSERT_TRUE(WaitUntil([&] { return Core->ControlsEnabled(); }));
    EXPECT_EQ(States().last(), "Run Aborted - Instrument Lost");
    ASSERT_TRUE(Dialogs.Script.AnswerOpen(mbOK));
    EXPECT_TRUE(Run().stopped());
    EXPECT_FALSE(Run().RunActive());
    EXPECT_FALSE(Core->RunDatabase.IsOpen());
    EXPECT_TRUE(DataFiles().isEmpty()) << "a run file no sample was injected into";
}

TEST_F(RunControllerTest, CancelWhenAskedToInjectLeavesNoRunFile) {
    Core->Methods.BuildMthsFileList();
    AnswerSample("Cancelled", "quick.xml");
    Dialogs.Script.MessageAnswers.push_back(mbCancel);
    Run().menuSingleClick();
    ASSERT_TRUE(WaitStartAnswered(Run()));
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList({"Press the Ok button when ready"}));
    EXPECT_TRUE(Run().stopped());
    EXPECT_TRUE(Core->ControlsEnabled());
    EXPECT_FALSE(Core->RunDatabase.IsOpen());
    EXPECT_TRUE(Run().curFilename().isEmpty());
    EXPECT_TRUE(DataFiles().isEmpty());
    // The status bar named the file while it was asked to inject; it names a removed file no longer.
    EXPECT_TRUE(MessagePanel().contains(DataPath("Cancelled.fdbs")));
    EXPECT_FALSE(Core->Status.Panel(1).contains("Cancelled")) << Core->Status.Panel(1).toStdString();
}

TEST_F(RunControllerTest, AFailedStartLeavesTheWindowUsable) {
    // The detector's port cannot be opened: the start ends with its box and the controls come back.
    WriteAll(Home.path() + "/notaport", "");
    MapPorts({Home.path() + "/notaport", SamplerSim.DevicePath()});
    Core->Station.ApdComPort_Inst->SetOpen(false);
    SetSerialPortConfig(ConfigPath());
    Row(1, {"2", "1", "A", "One", "No", "1", "quick.xml", "One"});
    StartSequence();
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList({"Instrument Not responding"}));
    EXPECT_TRUE(Core->ControlsEnabled());
    EXPECT_FALSE(Run().RunActive());
    EXPECT_TRUE(Core->AnalysisItems().Sequence);
    EXPECT_TRUE(DataFiles().isEmpty());
}

// The temperature programme in a run: the Cal3300 simulator on COM4, at the pace of the controller's own tests.
class RunControllerThermogramTest : public RunControllerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Controller.Start()) << Controller.ErrorText().toStdString();
        // Ready at the standby temperature; then the heater never reaches a step's temperature, so a programme
        // runs until it is aborted.
        Controller.ScriptTemperatures({45.0, 25.0});
        ExtraDevices = {Controller.DevicePath()};
        ExtraConfig = "Use_Thermogram=1\n[Thermogram]\nComNumber=4\nAddress=1\nInitialTemperature=40\n"
                      "S1=S1,300,1,0\n";
        RunControllerTest::SetUp();
        ASSERT_TRUE(WaitUntil([&] { return Core->Thermogram.Thermogram.Ready; }));
        Events.clear();
        QObject::connect(&Core->Status, &TStatusBoard::PanelChanged, Core.get(),
                         [this](int Panel, const QString& Html) {
                             if (Panel == 2 && Html.contains(">Recording<"))
                                 Events << "Recording";
                         });
        QObject::connect(&Core->Status, &TStatusBoard::LogAdded, Core.get(), [this](const QString& Line) {
            if (Line.contains("Cal3300EndAnalysis Event"))
                Events << "EndAnalysis";
        });
    }
    // The set point written to the controller (register 127, tenths): a step's temperature when a programme
    // starts, the standby temperature when it is aborted.
    QList<int> SetPoints() const {
        QList<int> values;
        for (const TModbusRequest& r : Controller.Writes())
            if (r.Function == 6 && r.Address == 127)
                values << r.Value;
        return values;
    }

    TTestScale ControllerPace{0.25};
    TCal3300Sim Controller{1};
    QStringList Events;
};

TEST_F(RunControllerThermogramTest, NoSequenceIsOfferedWhileAStopWaitsForTheController) {
    Core->Methods.BuildMthsFileList();
    for (const bool sampler : {false, true}) {
        SCOPED_TRACE(sampler ? "with an autosampler" : "without an autosampler");
        Core->Station.samplerInUse = sampler;
        Core->Station.SetupChanged();
        TOfferWatch watch(*Core);
        EXPECT_EQ(watch.Offered(), sampler);
        AnswerSample(sampler ? "With" : "Without", "quick.xml");
        Dialogs.Script.MessageAnswers.push_back(mbOK);
        Run().menuSingleClick();
        ASSERT_TRUE(WaitStartAnswered(Run()));
        ASSERT_FALSE(Run().stopped());
        ASSERT_TRUE(WaitUntil([&] { return Core->Charts.Series1->dataCount() >= 3; }));
        // The stop tells the controller to abort its programme and waits for its answers meanwhile.
        Controller.ClearLog();
        Dialogs.Script.MessageAnswers.push_back(mbOK);
        Run().menuStopClick();
        ASSERT_TRUE(WaitUntil([&] { return !Run().RunActive(); }, 120000));
        ASSERT_TRUE(WaitUntil([&] { return !Core->Thermogram.Thermogram.SeqActive; }));
        EXPECT_FALSE(SetPoints().isEmpty()) << "the stop reached the controller";
        EXPECT_EQ(watch.Wrong, 0);
        EXPECT_EQ(watch.Disagreements, 0);
        EXPECT_EQ(watch.Offered(), sampler);
    }
}

TEST_F(RunControllerThermogramTest, EachSampleAbortsItsProgrammeOnceAndTheNextWaitsForIt) {
    Row(1, {"2", "1", "A", "One", "No", "1", "quick.xml", "One"});
    Row(2, {"3", "1", "B", "Two", "No", "1", "quick.xml", "Two"});
    Controller.ClearLog();
    StartSequence();
    ASSERT_TRUE(WaitSequenceEnd(120000));
    ASSERT_TRUE(WaitUntil([&] { return !Core->Thermogram.Thermogram.SeqActive; }));
    // The start initialises the controller (standby 40.0); each sample's programme is started at 300.0 and
    // aborted to the standby once.
    EXPECT_EQ(SetPoints(), QList<int>({400, 3000, 400, 3000, 400}));
    // The second sample's programme started only after the controller had ended the first one.
    EXPECT_EQ(Events.mid(0, 3), QStringList({"Recording", "EndAnalysis", "Recording"}));
    EXPECT_FALSE(Logs.filter("still busy").size());
    EXPECT_EQ(DataFiles(), QStringList({"One.fdbs", "Two.fdbs"}));

    // A single run stopped aborts its programme once, however many values arrive meanwhile.
    Controller.ClearLog();
    Core->Methods.BuildMthsFileList();
    AnswerSample("Single", "quick.xml");
    Dialogs.Script.MessageAnswers.push_back(mbOK);
    Run().menuSingleClick();
    ASSERT_TRUE(WaitStartAnswered(Run()));
    ASSERT_FALSE(Run().stopped());
    ASSERT_TRUE(WaitUntil([&] { return Core->Charts.Series1->dataCount() >= 3; }));
    Dialogs.Script.MessageAnswers.push_back(mbOK);
    Run().menuStopClick();
    ASSERT_TRUE(WaitUntil([&] { return !Run().RunActive(); }, 120000));
    ASSERT_TRUE(WaitUntil([&] { return !Core->Thermogram.Thermogram.SeqActive; }));
    EXPECT_EQ(SetPoints(), QList<int>({400, 3000, 400}));
    EXPECT_GE(ReadRun("Single.fdbs").Signals, 1);
}

} // namespace
