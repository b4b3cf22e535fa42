// Connecting the station, the method sent to the detector, the power switch and closing in the middle of it:
// the main window's real links against the detector, autosampler and pump simulators on pseudo-terminals, which
// Config.ini's [SerialPorts] maps to COM1, COM2 and COM3.

#include "AutoSamplerPort.h"
#include "TAutosamplerSim.h"
#include "TCal3300.h"
#include "TCal3300Sim.h"
#include "TClicks.h"
#include "TComPort.h"
#include "TDetectorSim.h"
#include "TEventWait.h"
#include "TMainWindowRig.h"
#include "TSSIPumpSim.h"
#include "TSegmentDisplay.h"
#include "TStatusLight.h"
#include "TSwitch.h"
#include "TfrmComSelect.h"
#include "TfrmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class TfrmMainConnectTest : public TMainWindowRig {
public:
    void SetUp() override {
        TMainWindowRig::SetUp();
        // COM4 names a file that exists but is no serial port: it counts as present and cannot be opened.
        WriteAll(Home.path() + "/notaport", "");
        MapPorts({Detector.DevicePath(), Sampler.DevicePath(), Pump.DevicePath(), Home.path() + "/notaport"});
        Detector.StreamValues({0x0100}, TDetectorSim::RealLineIntervalMs);
        for (TSimulator* sim : std::initializer_list<TSimulator*>{&Detector, &Sampler, &Pump})
            QObject::connect(sim, &TSimulator::CommandReceived, [this, sim](const QByteArray& Command) {
                const char* device = sim == &Detector ? "D:" : sim == &Sampler ? "A:" : "P:";
                Timeline << QString::fromLatin1(device + Command.trimmed());
            });
        Window = std::make_unique<TfrmMain>();
    }
    void TearDown() override {
        Window.reset();
        TMainWindowRig::TearDown();
    }

    // The station with detector, autosampler and pump on COM1 to COM3.
    void Configure(bool WithSampler, bool WithPump) {
        Window->ApdComPort_Inst->SetComNumber(1);
        Window->samplerInUse = WithSampler;
        AutoSamplerPort->SetComNumber(WithSampler ? 2 : 0);
        Window->pumpInUse = WithPump;
        Window->ApdComPort_Pump->SetComNumber(WithPump ? 3 : 0);
    }

    QStringList Devices(const char* Prefix) const {
        QStringList list;
        for (const QString& line : Timeline)
            if (line.startsWith(QLatin1String(Prefix)))
                list << line;
        return list;
    }

    TDetectorSim Detector;
    TAutosamplerSim Sampler{TAutosamplerSim::m73100};
    TSSIPumpSim Pump{false};
    QStringList Timeline;
    std::unique_ptr<TfrmMain> Window;
};

// The next port dialog is answered: Choose sets it up, then OK; without Choose, Cancel.
void AnswerPortDialog(std::function<void(TfrmComSelect*)> Choose = {}) {
    OnModal<TfrmComSelect>([Choose](TfrmComSelect* d) {
        if (Choose) {
            Choose(d);
            d->accept();
        } else {
            d->reject();
        }
    });
}

} // namespace

TEST_F(TfrmMainConnectTest, ConnectsDetectorAutosamplerAndPumpInThatOrder) {
    Configure(true, true);
    ASSERT_TRUE(Window->ConnectInstruments()) << Dialogs.Script.Texts().join(" | ").toStdString();
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    EXPECT_TRUE(Window->ApdComPort_Inst->Open());
    EXPECT_TRUE(AutoSamplerPort->Open());
    EXPECT_TRUE(Window->ApdComPort_Pump->Open());
    EXPECT_TRUE(Window->pumpInit);
    EXPECT_EQ(Window->statusFlag, "AS_Go_Home");
    EXPECT_EQ(Window->Label1->text(), "Gradient Pump");
    // Reset, then the identity asked twice; home; pump reset: each device done before the next begins.
    const QStringList detector = Devices("D:");
    ASSERT_GE(detector.size(), 3);
    EXPECT_EQ(detector[0], "D:!Z00");
    EXPECT_EQ(detector.count("D:?I"), 2);
    const int lastDetector = Timeline.lastIndexOf(detector.last());
    const int firstSampler = Timeline.indexOf(Devices("A:").value(0));
    const int lastSampler = Timeline.lastIndexOf(Devices("A:").last());
    const int firstPump = Timeline.indexOf(Devices("P:").value(0));
    EXPECT_LT(lastDetector, firstSampler);
    EXPECT_LT(lastSampler, firstPump);
    EXPECT_EQ(Devices("A:").first(), "A:move_z(0)");
    EXPECT_FALSE(Window->Inspector.LampsVisible); // a Tobrin

    // A second connection with every link open resets nothing.
    Timeline.clear();
    ASSERT_TRUE(Window->ConnectInstruments()) << Dialogs.Script.Texts().join(" | ").toStdString();
    ProcessEventsFor(50);
    EXPECT_TRUE(Timeline.isEmpty()) << Timeline.join(' ').toStdString();
}

TEST_F(TfrmMainConnectTest, EachFailureEndsTheConnectionWithItsBox) {
    struct TCase {
        const char* Name;
        std::function<void(TfrmMainConnectTest&)> Arrange;
        QString Box;
        bool SwitchOff;
        bool PortDialog = false; // shown, and cancelled
    };
    const TCase cases[] = {
        {"no detector port", [](TfrmMainConnectTest& t) { t.Window->ApdComPort_Inst->SetComNumber(0); },
         "The configured Instrument serial port is not valid", true, true},
        {"detector port missing", [](TfrmMainConnectTest& t) { t.Window->ApdComPort_Inst->SetComNumber(9); },
         "The configured Instrument serial port is not valid", true, true},
        {"detector silent", [](TfrmMainConnectTest& t) { t.Detector.SetMode(TSimulator::smSilent); },
         "Instrument Not responding", true},
        {"detector port cannot be opened", [](TfrmMainConnectTest& t) { t.Window->ApdComPort_Inst->SetComNumber(4); },
         "Instrument Not responding", true},
        {"autosampler on the detector's port", [](TfrmMainConnectTest&) { AutoSamplerPort->SetComNumber(1); },
         "The configured Autosampler serial port is not valid", false, true},
        {"autosampler silent", [](TfrmMainConnectTest& t) { t.Sampler.SetMode(TSimulator::smSilent); },
         "Autosampler Not responding", false},
        {"pump on the autosampler's port, autosampler not in use",
         [](TfrmMainConnectTest& t) {
             t.Window->samplerInUse = false;
             t.Window->ApdComPort_Pump->SetComNumber(2);
         },
         "The configured Pump serial port is not valid", false, true},
        {"pump silent", [](TfrmMainConnectTest& t) { t.Pump.SetMode(TSimulator::smSilent); }, "Pump Not responding",
         false},
        {"thermogram without a port", [](TfrmMainConnectTest& t) { t.Window->thermogramInUse = true; },
         "Failed to initialise Thermogram controller", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Window.reset();
        Window = std::make_unique<TfrmMain>();
        Dialogs.Script.Clear();
        Detector.SetMode(TSimulator::smNormal);
        Sampler.SetMode(TSimulator::smNormal);
        Pump.SetMode(TSimulator::smNormal);
        Configure(true, true);
        Window->btnOnOff->SetOn(true);
        Window->SetControlsEnabled(false); // as a run start leaves them
        Window->btnOnOff->SetTag(1);
        c.Arrange(*this);
        if (c.PortDialog)
            AnswerPortDialog();
        EXPECT_FALSE(Window->ConnectInstruments());
        ASSERT_FALSE(Dialogs.Script.Texts().isEmpty());
        EXPECT_EQ(Dialogs.Script.Texts().last(), c.Box);
        // The controls come back; only the detector's failures switch the power off.
        EXPECT_TRUE(Window->menuComms->isEnabled());
        EXPECT_EQ(Window->btnOnOff->StateOn(), !c.SwitchOff);
        EXPECT_FALSE(Window->Connecting());
    }
}

TEST_F(TfrmMainConnectTest, ApplyMethodSendsTheDetectorSettingsWithTheGainDelay) {
    Configure(false, false);
    ASSERT_TRUE(Window->ConnectInstruments()) << Dialogs.Script.Texts().join(" | ").toStdString();
    Detector.ClearRecord();
    Timeline.clear();
    Window->ApplyMethod();
    ProcessEventsFor(50);
    EXPECT_EQ(Window->statusFlag, "Apply_Method_Properties");
    // Gain 10 ratio, both gases open, pumps 50 %, filter 16; a Tobrin gets no lamp currents.
    EXPECT_EQ(Detector.Commands(), (QList<QByteArray>{"!B40", "!G1H", "!G2H", "!J7F", "!K7F", "*F10"}));
    // The simulator keeps the times of every command since it was made: the method's are the last six.
    const QList<qint64> times = Detector.CommandTimes().mid(Detector.CommandTimes().size() - 6);
    ASSERT_EQ(times.size(), 6);
    EXPECT_GE(times[1] - times[0], qint64(3000 * 0.05 * 0.9)); // the 3 s settling wait, on the test clock

    // Demo mode sends nothing.
    Detector.ClearRecord();
    Window->menuDemoMode->setChecked(true);
    Window->statusFlag.clear();
    Window->ApplyMethod();
    EXPECT_TRUE(Window->ConnectInstruments());
    ProcessEventsFor(50);
    EXPECT_EQ(Window->statusFlag, "Apply_Method_Properties");
    EXPECT_TRUE(Detector.Commands().isEmpty());
}

TEST_F(TfrmMainConnectTest, AVastrelGetsItsLampCurrents) {
    Detector.SetModel(TDetectorSim::dmVastrel);
    Configure(false, false);
    ASSERT_TRUE(Window->ConnectInstruments()) << Dialogs.Script.Texts().join(" | ").toStdString();
    EXPECT_TRUE(Window->Inspector.LampsVisible);
    EXPECT_EQ(Window->ApdComPort_Inst->InstrumentType(), itVastrel);
    Window->ApplyMethod();
    ASSERT_TRUE(WaitUntil([&] { return Detector.BoostByte() != 0; }));
    EXPECT_EQ(Detector.PrimaryByte(), 176);
    EXPECT_EQ(Detector.BoostByte(), 149);
}

TEST_F(TfrmMainConnectTest, PowerSwitchConnectsAppliesAndLightsAndSwitchesOff) {
    Configure(false, false);
    Window->show();
    Window->systemReady = true;
    ClickSwitch(Window->btnOnOff);
    ASSERT_TRUE(WaitUntil([&] { return Window->aslOnOff->Lit(); }));
    EXPECT_TRUE(Window->btnOnOff->StateOn());
    EXPECT_FALSE(Window->btnSeqStart->isEnabled()) << "no autosampler: no sequence";
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    EXPECT_TRUE(Devices("D:").contains("D:*F10")); // the method went out

    Timeline.clear();
    ClickSwitch(Window->btnOnOff);
    EXPECT_FALSE(Window->btnOnOff->StateOn());
    EXPECT_FALSE(Window->aslOnOff->Lit());
    EXPECT_FALSE(Window->btnSeqStart->isEnabled());
    ProcessEventsFor(20);
    EXPECT_EQ(Devices("D:"), QStringList{"D:!Z00"});

    // While a run has the controls disabled, the switch refuses every change, the program's own too.
    Window->SetControlsEnabled(false);
    ClickSwitch(Window->btnOnOff);
    EXPECT_FALSE(Window->btnOnOff->StateOn());
    Window->SetControlsEnabled(true);
    Window->btnOnOff->SetOn(true);
    Window->SetControlsEnabled(false);
    EXPECT_FALSE(Window->btnOnOff->SetOn(false));
    Window->hide();
}

TEST_F(TfrmMainConnectTest, FailedSwitchOnReturnsTheSwitchToOff) {
    // First switch-on: the port dialog is cancelled.
    Window->show();
    AnswerPortDialog();
    ClickSwitch(Window->btnOnOff);
    EXPECT_FALSE(Window->btnOnOff->StateOn());
    EXPECT_FALSE(Window->aslOnOff->Lit());
    // A ready station whose pump does not answer.
    Configure(false, true);
    Pump.SetMode(TSimulator::smSilent);
    Window->systemReady = true;
    ClickSwitch(Window->btnOnOff);
    EXPECT_EQ(Dialogs.Script.Texts().last(), "Pump Not responding");
    EXPECT_FALSE(Window->btnOnOff->StateOn());
    EXPECT_FALSE(Window->aslOnOff->Lit());
    EXPECT_FALSE(Window->systemReady);
    Window->hide();
}

TEST_F(TfrmMainConnectTest, AClosedRS232DetectorIsReconnectedOnSwitchOn) {
    Configure(false, false);
    Window->systemReady = true;
    ASSERT_TRUE(Window->ConnectInstruments()) << Dialogs.Script.Texts().join(" | ").toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Window->ApdComPort_Inst->FActive; }));
    // The detector link closes (an unanswered reset at switch-off does that) while its activity flag stays.
    Window->ApdComPort_Inst->SetOpen(false);
    Timeline.clear();
    Window->show();
    ClickSwitch(Window->btnOnOff);
    EXPECT_TRUE(Window->ApdComPort_Inst->Open());
    ASSERT_FALSE(Devices("D:").isEmpty());
    EXPECT_EQ(Devices("D:").first(), "D:!Z00");
    EXPECT_TRUE(Devices("D:").contains("D:?I"));
    Window->hide();
}

TEST_F(TfrmMainConnectTest, ClosingDuringTheConnectionWaitStopsIt) {
    Configure(true, true);
    Window->systemReady = true;
    Window->show();
    // The detector takes its time with the reset; the window is closed meanwhile.
    Detector.SetMode(TSimulator::smSilent);
    bool closed = false;
    QObject::connect(&Detector, &TSimulator::CommandReceived, Window.get(), [&](const QByteArray& Command) {
        if (Command != "!Z00" || closed)
            return;
        closed = true;
        Window->close();
        Window->close(); // a second request while the first is handled
    });
    ClickSwitch(Window->btnOnOff);
    EXPECT_TRUE(Window->Closing());
    EXPECT_FALSE(Window->isVisible());
    const QStringList atClose = Timeline;
    ProcessEventsFor(300);
    // Only the detector's own reset and the closing reset: no identity, no autosampler, no pump, no box.
    EXPECT_EQ(Timeline, atClose);
    EXPECT_TRUE(Devices("A:").isEmpty());
    EXPECT_TRUE(Devices("P:").isEmpty());
    EXPECT_FALSE(Devices("D:").contains("D:?I"));
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    EXPECT_FALSE(Window->Connecting());
}

TEST_F(TfrmMainConnectTest, CommunicationAndTheSwitchAreRefusedWhileAConnectionRuns) {
    Configure(false, false);
    Detector.SetMode(TSimulator::smLate);
    Detector.SetLateTicks(18);
    bool secondResult = true;
    bool commsRan = false;
    bool switched = true;
    // Inside the first connection's reset wait.
    QObject::connect(&Detector, &TSimulator::CommandReceived, Window.get(), [&](const QByteArray& Command) {
        if (Command != "!Z00" || commsRan)
            return;
        commsRan = true;
        secondResult = Window->ConnectInstruments();
        Window->menuCommsClick(); // would show the port dialog: none is shown
        switched = Window->btnOnOff->SetOn(true);
        EXPECT_TRUE(Window->Connecting());
    });
    Window->ConnectInstruments();
    ASSERT_TRUE(WaitUntil([&] { return commsRan; }));
    EXPECT_FALSE(secondResult);
    EXPECT_FALSE(switched);
    EXPECT_EQ(Devices("D:").count("D:!Z00"), 1);
}

TEST_F(TfrmMainConnectTest, CommunicationConfiguresThePortsAndConnects) {
    AnswerPortDialog([](TfrmComSelect* d) {
        d->cmbInstPort->setCurrentText("COM1");
        d->cmbSampPort->setCurrentText("COM2");
        d->cbxUsePump->setChecked(true);
        d->cmbPumpPort->setCurrentText("COM3");
    });
    Window->menuComms->trigger();
    EXPECT_TRUE(Window->systemReady);
    EXPECT_TRUE(Window->samplerInUse);
    EXPECT_TRUE(Window->pumpInUse);
    EXPECT_TRUE(Window->Inspector.PumpItemsVisible);
    EXPECT_EQ(Window->ApdComPort_Inst->ComNumber(), 1);
    EXPECT_EQ(AutoSamplerPort->ComNumber(), 2);
    EXPECT_EQ(Window->ApdComPort_Pump->ComNumber(), 3);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    EXPECT_FALSE(Devices("D:").isEmpty());
    EXPECT_FALSE(Devices("A:").isEmpty());
    EXPECT_FALSE(Devices("P:").isEmpty());

    // Cancel changes nothing and connects nothing: the connected pump's pressure poll goes on, as it may at any
    // time on a slow machine, and nothing else is sent.
    Timeline.clear();
    AnswerPortDialog();
    Window->menuComms->trigger();
    ProcessEventsFor(50);
    Timeline.removeAll(QStringLiteral("P:PR"));
    EXPECT_TRUE(Timeline.isEmpty()) << Timeline.join(' ').toStdString();
    EXPECT_TRUE(Window->ApdComPort_Inst->Open());
}

TEST_F(TfrmMainConnectTest, ThePortDialogNamesEachPortsDeviceAndPutsRightAStationWithPumpAndThermogram) {
    Window.reset();
    WriteAll(ConfigPath(), ReadAll(ConfigPath()) + "[Setup]\nUse_PUMP=1\nUse_Thermogram=1\n");
    Window = std::make_unique<TfrmMain>();
    ASSERT_TRUE(Window->pumpInUse && Window->thermogramInUse);
    bool shown = false;
    AnswerPortDialog([&](TfrmComSelect* d) {
        shown = true;
        EXPECT_EQ(PortListCaption(d->cmbInstPort, 0), "COM1  (" + Detector.DevicePath() + ")");
        EXPECT_EQ(PortListCaption(d->cmbPumpPort, 2), "COM3  (" + Pump.DevicePath() + ")");
        EXPECT_TRUE(d->cbxUsePump->isChecked() && d->cbxUseThermogram->isChecked());
        EXPECT_TRUE(d->cbxUsePump->isEnabled() && d->cbxUseThermogram->isEnabled());
        QTest::mouseClick(d->cbxUsePump, Qt::LeftButton, {}, QPoint(5, d->cbxUsePump->height() / 2));
        EXPECT_FALSE(d->cbxUsePump->isEnabled());
    });
    ASSERT_TRUE(Window->ShowPortSetup());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Window->pumpInUse);
    EXPECT_TRUE(Window->thermogramInUse);
}

TEST_F(TfrmMainConnectTest, APortDialogConfirmedMidConnectionStartsAgainFromThePortCheck) {
    Configure(true, false);
    AutoSamplerPort->SetComNumber(1); // the detector's port
    AnswerPortDialog([](TfrmComSelect* d) { d->cmbSampPort->setCurrentText("COM2"); });
    ASSERT_TRUE(Window->ConnectInstruments()) << Dialogs.Script.Texts().join(" | ").toStdString();
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    // The dialog closed the detector link it had just reset: it is reset and identified again before the
    // autosampler goes home.
    const QStringList detector = Devices("D:");
    EXPECT_EQ(detector.count("D:!Z00"), 2);
    EXPECT_EQ(detector.count("D:?I"), 4);
    EXPECT_LT(Timeline.lastIndexOf("D:!Z00"), Timeline.indexOf(Devices("A:").value(0)));
    EXPECT_TRUE(AutoSamplerPort->Open());
}

TEST_F(TfrmMainConnectTest, FirstSwitchOnShowsThePortDialogThenConnects) {
    Window->show();
    AnswerPortDialog([](TfrmComSelect* d) { d->cmbInstPort->setCurrentText("COM1"); });
    ClickSwitch(Window->btnOnOff);
    ASSERT_TRUE(WaitUntil([&] { return Window->aslOnOff->Lit(); }));
    EXPECT_TRUE(Window->systemReady);
    EXPECT_TRUE(Window->btnOnOff->StateOn());
    EXPECT_TRUE(Devices("D:").contains("D:*F10"));
    Window->hide();
}

TEST_F(TfrmMainConnectTest, TheWashPumpStartsAtSwitchOnAndStopsAtSwitchOff) {
    TAutosamplerSim washing(TAutosamplerSim::m73110);
    MapPorts({Detector.DevicePath(), washing.DevicePath(), Pump.DevicePath()});
    Configure(true, false);
    AutoSamplerPort->SetInstrumentType(it73110);
    AutoSamplerPort->washPumpInUse = true;
    Window->systemReady = true;
    Window->show();
    ClickSwitch(Window->btnOnOff);
    ASSERT_TRUE(Window->aslOnOff->Lit());
    EXPECT_TRUE(Window->btnSeqStart->isEnabled());
    EXPECT_TRUE(AutoSamplerPort->PumpActive);
    const QList<QByteArray> on = washing.Commands();
    ASSERT_FALSE(on.isEmpty());
    EXPECT_TRUE(on.last().startsWith("pump_start(0,")) << on.last().constData();

    washing.ClearRecord();
    ClickSwitch(Window->btnOnOff);
    ASSERT_TRUE(washing.WaitForCommands(1));
    EXPECT_EQ(washing.Commands(), QList<QByteArray>{"relay_write(a,0)"});
    EXPECT_FALSE(AutoSamplerPort->PumpActive);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    Window->hide();
}

TEST_F(TfrmMainConnectTest, ClosingDuringTheMethodsGainWaitSendsNoMoreOfIt) {
    Configure(false, false);
    ASSERT_TRUE(Window->ConnectInstruments()) << Dialogs.Script.Texts().join(" | ").toStdString();
    Window->show();
    Detector.ClearRecord();
    // Closed inside the 3 s wait after the gain command.
    QObject::connect(&Detector, &TSimulator::CommandReceived, Window.get(), [this](const QByteArray& Command) {
        if (Command == "!B40")
            QTimer::singleShot(0, Window.get(), [this] { Window->close(); });
    });
    Window->ApplyMethod();
    ProcessEventsFor(300);
    EXPECT_TRUE(Window->Closing());
    EXPECT_EQ(Detector.Commands(), (QList<QByteArray>{"!B40", "!Z00"}));
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
}

TEST_F(TfrmMainConnectTest, ALostDetectorLinkSwitchesOffAndSaysSo) {
    Configure(false, false);
    ASSERT_TRUE(Window->ConnectInstruments()) << Dialogs.Script.Texts().join(" | ").toStdString();
    Window->btnOnOff->SetOn(true);
    Window->DetectorDataHandler(Window->ApdComPort_Inst, QString(), 1234.56f);
    EXPECT_EQ(Window->vpLED1->Text(), "1235.0");
    Window->LinkActionHandler(Window->ApdComPort_Inst, iaLostCom, false);
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"Instrument Communication Error: iaLostCom"});
    EXPECT_FALSE(Window->btnOnOff->StateOn());
    EXPECT_FALSE(Window->ApdComPort_Inst->Open());
    EXPECT_TRUE(Window->vpLED1->Text().isEmpty());
    // Reports of the other links show no box; once closing, none at all.
    Window->LinkActionHandler(Window->ApdComPort_Pump, iaLostCom, false);
    Window->show();
    Window->close();
    Window->LinkActionHandler(Window->ApdComPort_Inst, iaDeltaDSR, false);
    EXPECT_EQ(Dialogs.Script.Texts().size(), 1);
}

TEST_F(TfrmMainConnectTest, TheTemperatureControllerIsOpenedAndInitialisedAsStored) {
    Timing::TScopedScale controllerPace(0.5); // the controller's replies and pauses as its own tests run them
    TCal3300Sim controller(12);
    ASSERT_TRUE(controller.Start()) << controller.ErrorText().toStdString();
    controller.SetTemperature(25.0);
    WriteAll(ConfigPath(), "[SerialPorts]\nCOM1=" + Detector.DevicePath().toLocal8Bit() +
                               "\nCOM5=" + controller.DevicePath().toLocal8Bit() +
                               "\n[Setup]\nPort_I=1\nUse_Thermogram=1\n[Thermogram]\nAddress=12\nComNumber=5\n"
                               "InitialTemperature=40\n");
    Window.reset();
    Window = std::make_unique<TfrmMain>();
    ASSERT_TRUE(Window->ConnectInstruments()) << Dialogs.Script.Texts().join(" | ").toStdString();
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    EXPECT_EQ(Window->Label1->text(), "Thermogram Temp");
    EXPECT_TRUE(Window->Cal33001->Connected());
    // Set point 2, the initial temperature, in tenths of a degree.
    EXPECT_TRUE(controller.Writes().contains(TModbusRequest{6, 127, 400}));
}

TEST_F(TfrmMainConnectTest, SwitchingOffStopsThePumpOnlyWhileItRuns) {
    Configure(false, true);
    Window->systemReady = true;
    Window->show();
    for (const char* caption : {"Run", "Stop"}) {
        SCOPED_TRACE(caption);
        int stops = 0;
        Window->PumpButtonCaption = [caption] { return QString::fromLatin1(caption); };
        Window->PumpButtonClick = [&] { ++stops; };
        ClickSwitch(Window->btnOnOff);
        ASSERT_TRUE(Window->btnOnOff->StateOn());
        ClickSwitch(Window->btnOnOff);
        ASSERT_FALSE(Window->btnOnOff->StateOn());
        EXPECT_EQ(stops, QLatin1String(caption) == QLatin1String("Stop") ? 1 : 0);
    }
    Window->hide();
}
