// Connecting the station, the method sent to the detector and the power switch, on the program's own objects
// (no window): the station's real links against the detector, autosampler and pump simulators on
// pseudo-terminals, which Config.ini's [SerialPorts] maps to COM1, COM2 and COM3.

#include "AutoSamplerPort.h"
#include "TAcquisition.h"
#include "TAutosamplerSim.h"
#include "TCal3300.h"
#include "TCal3300Sim.h"
#include "TComPort.h"
#include "TDetectorSim.h"
#include "TEventWait.h"
#include "TPumpLink.h"
#include "TSSIPumpSim.h"
#include "TStationRig.h"
#include "TTestClock.h"
#include "TUsbAdapter.h"
#include "TUserLocale.h"
#include "TfrmComSelect.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TStationTest : public TStationRig {
public:
    void SetUp() override {
        TStationRig::SetUp();
        Start();
    }
    void TearDown() override {
        Core.reset();
        TStationRig::TearDown();
    }

    // The program as start-up makes it.
    void Start() {
        Core.reset();
        Core = std::make_unique<TAcquisition>();
        Core->LoadSettings();
    }

    void AppendConfig(const QByteArray& Text) { WriteAll(ConfigPath(), ReadAll(ConfigPath()) + Text); }

    // The station with detector, autosampler and pump on COM1 to COM3.
    void Configure(bool WithSampler, bool WithPump) { ConfigureStation(Core->Station, WithSampler, WithPump); }

    // The user's click on the power switch.
    void Click() { Core->Station.btnOnOffClick(!Core->Station.SwitchOn()); }

    TStation& Station() { return Core->Station; }

    std::unique_ptr<TAcquisition> Core;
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

TEST_F(TStationTest, ConnectsDetectorAutosamplerAndPumpInThatOrder) {
    Configure(true, true);
    ASSERT_TRUE(Station().ConnectInstruments());
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    EXPECT_TRUE(Station().ApdComPort_Inst->Open());
    EXPECT_TRUE(AutoSamplerPort->Open());
    EXPECT_TRUE(Station().ApdComPort_Pump->Open());
    EXPECT_TRUE(Station().ApdComPort_Pump->pumpInit);
    EXPECT_EQ(Core->Status.statusFlag, "AS_Go_Home");
    EXPECT_EQ(Station().ControllerLabel(), "Gradient Pump");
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
    EXPECT_FALSE(Station().LampsVisible()); // a Tobrin
    EXPECT_FALSE(Core->Inspector.Items[irPrimary].Visible);

    // A second connection with every link open resets nothing.
    Timeline.clear();
    ASSERT_TRUE(Station().ConnectInstruments());
    ProcessEventsFor(50);
    EXPECT_TRUE(Timeline.isEmpty()) << Timeline.join(' ').toStdString();
}

TEST_F(TStationTest, EachFailureEndsTheConnectionWithItsBox) {
    struct TCase {
        const char* Name;
        std::function<void(TStationTest&)> Arrange;
        QString Box;
        bool SwitchOff;
        bool PortDialog = false; // shown, and cancelled
    };
    const TCase cases[] = {
        {"no detector port", [](TStationTest& t) { t.Station().ApdComPort_Inst->SetComNumber(0); },
         "The configured Instrument serial port is not valid", true, true},
        {"detector port missing", [](TStationTest& t) { t.Station().ApdComPort_Inst->SetComNumber(9); },
         "The configured Instrument serial port is not valid", true, true},
        {"detector silent", [](TStationTest& t) { t.Detector.SetMode(TSimulator::smSilent); },
         "Instrument Not responding", true},
        {"detector port cannot be opened", [](TStationTest& t) { t.Station().ApdComPort_Inst->SetComNumber(4); },
         "Instrument Not responding", true},
        {"autosampler on the detector's port", [](TStationTest&) { AutoSamplerPort->SetComNumber(1); },
         "The configured Autosampler serial port is not valid", false, true},
        {"autosampler silent", [](TStationTest& t) { t.Sampler.SetMode(TSimulator::smSilent); },
         "Autosampler Not responding", false},
        {"pump on the autosampler's port, autosampler not in use",
         [](TStationTest& t) {
             t.Station().samplerInUse = false;
             t.Station().ApdComPort_Pump->SetComNumber(2);
         },
         "The configured Pump serial port is not valid", false, true},
        {"pump silent", [](TStationTest& t) { t.Pump.SetMode(TSimulator::smSilent); }, "Pump Not responding", false},
        {"thermogram without a port", [](TStationTest& t) { t.Station().thermogramInUse = true; },
         "Failed to initialise Thermogram controller", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Start();
        Dialogs.Script.Clear();
        Detector.SetMode(TSimulator::smNormal);
        Sampler.SetMode(TSimulator::smNormal);
        Pump.SetMode(TSimulator::smNormal);
        Configure(true, true);
        ASSERT_TRUE(Station().SetSwitch(true));
        Core->Run.SetControlsEnabled(false); // as a run start leaves them
        Station().SetSwitchTag(1);
        c.Arrange(*this);
        if (c.PortDialog)
            AnswerPortDialog();
        EXPECT_FALSE(Station().ConnectInstruments());
        ASSERT_FALSE(Dialogs.Script.Texts().isEmpty());
        EXPECT_EQ(Dialogs.Script.Texts().last(), c.Box);
        // The controls come back; only the detector's failures switch the power off.
        EXPECT_TRUE(Core->ControlsEnabled());
        EXPECT_EQ(Station().SwitchOn(), !c.SwitchOff);
        EXPECT_FALSE(Station().Connecting());
    }
}

TEST_F(TStationTest, ApplyMethodSendsTheDetectorSettingsWithTheGainDelay) {
    Configure(false, false);
    ASSERT_TRUE(Station().ConnectInstruments());
    Detector.ClearRecord();
    Timeline.clear();
    Station().ApplyMethod();
    ProcessEventsFor(50);
    EXPECT_EQ(Core->Status.statusFlag, "Apply_Method_Properties");
    // Gain 10 ratio, both gases open, pumps 50 %, filter 16; a Tobrin gets no lamp currents.
    EXPECT_EQ(Detector.Commands(), (QList<QByteArray>{"!B40", "!G1H", "!G2H", "!J7F", "!K7F", "*F10"}));
    // The simulator keeps the times of every command since it was made: the method's are the last six.
    const QList<qint64> times = Detector.CommandTimes().mid(Detector.CommandTimes().size() - 6);
    ASSERT_EQ(times.size(), 6);
    EXPECT_GE(times[1] - times[0], qint64(3000 * 0.05 * 0.9)); // the 3 s settling wait, on the test clock

    // Demo mode sends nothing.
    Detector.ClearRecord();
    Core->menuDemoModeClick(true);
    Core->Status.statusFlag.clear();
    Station().ApplyMethod();
    EXPECT_TRUE(Station().ConnectInstruments());
    ProcessEventsFor(50);
    EXPECT_EQ(Core->Status.statusFlag, "Apply_Method_Properties");
    EXPECT_TRUE(Detector.Commands().isEmpty());
    Core->menuDemoModeClick(false);
}

TEST_F(TStationTest, AVastrelGetsItsLampCurrents) {
    Detector.SetModel(TDetectorSim::dmVastrel);
    Configure(false, false);
    ASSERT_TRUE(Station().ConnectInstruments());
    EXPECT_TRUE(Station().LampsVisible());
    EXPECT_TRUE(Core->Inspector.Items[irPrimary].Visible);
    EXPECT_EQ(Station().ApdComPort_Inst->InstrumentType(), itVastrel);
    Station().ApplyMethod();
    ASSERT_TRUE(WaitUntil([&] { return Detector.BoostByte() != 0; }));
    EXPECT_EQ(Detector.PrimaryByte(), 176);
    EXPECT_EQ(Detector.BoostByte(), 149);
}

TEST_F(TStationTest, LampCurrentsAsTheDetectorTakesThem) {
    const struct {
        float Primary, Boost;
        int P, B;
    } cases[] = {{27.5f, 35.0f, 176, 149},
                 {40, 60, 256, 256},
                 {0, 0, 0, 0},
                 {0.078125f, 0.1171875f, 0, 0},
                 {0.234375f, 0.3515625f, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Primary);
        EXPECT_EQ(TStation::PrimaryLampValue(c.Primary), c.P);
        EXPECT_EQ(TStation::BoostLampValue(c.Boost), c.B);
    }
}

TEST_F(TStationTest, FailedSwitchOnReturnsTheSwitchToOff) {
    // First switch-on: the port dialog is cancelled.
    AnswerPortDialog();
    Click();
    ASSERT_TRUE(WaitForModalsClosed());
    EXPECT_FALSE(Station().SwitchOn());
    EXPECT_FALSE(Core->Status.Lit(inPower));
    // A ready station whose pump does not answer.
    Configure(false, true);
    Pump.SetMode(TSimulator::smSilent);
    Station().SetSystemReady(true);
    Click();
    EXPECT_EQ(Dialogs.Script.Texts().last(), "Pump Not responding");
    EXPECT_FALSE(Station().SwitchOn());
    EXPECT_FALSE(Core->Status.Lit(inPower));
    EXPECT_FALSE(Station().SystemReady());
}

TEST_F(TStationTest, AClosedRS232DetectorIsReconnectedOnSwitchOn) {
    Configure(false, false);
    Station().SetSystemReady(true);
    ASSERT_TRUE(Station().ConnectInstruments());
    ASSERT_TRUE(WaitUntil([&] { return Station().ApdComPort_Inst->Active(); }));
    // The detector link closes (an unanswered reset at switch-off does that) while its activity flag stays.
    Station().ApdComPort_Inst->SetOpen(false);
    Timeline.clear();
    Click();
    EXPECT_TRUE(Station().ApdComPort_Inst->Open());
    ASSERT_FALSE(Devices("D:").isEmpty());
    EXPECT_EQ(Devices("D:").first(), "D:!Z00");
    EXPECT_TRUE(Devices("D:").contains("D:?I"));
}

TEST_F(TStationTest, CommunicationAndTheSwitchAreRefusedWhileAConnectionRuns) {
    Configure(false, false);
    Detector.SetMode(TSimulator::smLate);
    Detector.SetLateTicks(18);
    bool secondResult = true;
    bool commsRan = false;
    bool switchable = true;
    // Inside the first connection's reset wait.
    QObject::connect(&Detector, &TSimulator::CommandReceived, Core.get(), [&](const QByteArray& Command) {
        if (Command != "!Z00" || commsRan)
            return;
        commsRan = true;
        secondResult = Station().ConnectInstruments();
        Station().menuCommsClick(); // would show the port dialog: none is shown
        // The user's click on the switch is refused.
        switchable = Station().SwitchCanChange();
        EXPECT_TRUE(Station().Connecting());
    });
    Station().ConnectInstruments();
    ASSERT_TRUE(WaitUntil([&] { return commsRan; }));
    EXPECT_FALSE(secondResult);
    EXPECT_FALSE(switchable);
    EXPECT_EQ(Devices("D:").count("D:!Z00"), 1);
}

TEST_F(TStationTest, CommunicationConfiguresThePortsAndConnects) {
    AnswerPortDialog([](TfrmComSelect* d) {
        d->cmbInstPort->setCurrentText("COM1");
        d->cmbSampPort->setCurrentText("COM2");
        d->cbxUsePump->setChecked(true);
        d->cmbPumpPort->setCurrentText("COM3");
    });
    Station().menuCommsClick();
    ASSERT_TRUE(WaitForModalsClosed());
    EXPECT_TRUE(WaitUntil([&] { return Station().SystemReady(); }));
    EXPECT_TRUE(Station().samplerInUse);
    EXPECT_TRUE(Station().pumpInUse);
    EXPECT_TRUE(Core->Inspector.Items[irPump].Visible);
    EXPECT_EQ(Station().ApdComPort_Inst->ComNumber(), 1);
    EXPECT_EQ(AutoSamplerPort->ComNumber(), 2);
    EXPECT_EQ(Station().ApdComPort_Pump->ComNumber(), 3);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    EXPECT_FALSE(Devices("D:").isEmpty());
    EXPECT_FALSE(Devices("A:").isEmpty());
    EXPECT_FALSE(Devices("P:").isEmpty());

    // Cancel changes nothing and connects nothing: the connected pump's pressure poll goes on, as it may at any
    // time on a slow machine, and nothing else is sent.
    Timeline.clear();
    AnswerPortDialog();
    Station().menuCommsClick();
    ASSERT_TRUE(WaitForModalsClosed());
    ProcessEventsFor(50);
    Timeline.removeAll(QStringLiteral("P:PR"));
    EXPECT_TRUE(Timeline.isEmpty()) << Timeline.join(' ').toStdString();
    EXPECT_TRUE(Station().ApdComPort_Inst->Open());
}

TEST_F(TStationTest, ThePortDialogNamesEachPortsDeviceAndPutsRightAStationWithPumpAndThermogram) {
    AppendConfig("[Setup]\nUse_PUMP=1\nUse_Thermogram=1\n");
    Start();
    ASSERT_TRUE(Station().pumpInUse && Station().thermogramInUse);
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
    ASSERT_TRUE(Station().ShowPortSetup());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Station().pumpInUse);
    EXPECT_TRUE(Station().thermogramInUse);
}

TEST_F(TStationTest, APortDialogConfirmedMidConnectionStartsAgainFromThePortCheck) {
    Configure(true, false);
    AutoSamplerPort->SetComNumber(1); // the detector's port
    AnswerPortDialog([](TfrmComSelect* d) { d->cmbSampPort->setCurrentText("COM2"); });
    ASSERT_TRUE(Station().ConnectInstruments());
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    // The dialog closed the detector link it had just reset: it is reset and identified again before the
    // autosampler goes home.
    const QStringList detector = Devices("D:");
    EXPECT_EQ(detector.count("D:!Z00"), 2);
    EXPECT_EQ(detector.count("D:?I"), 4);
    EXPECT_LT(Timeline.lastIndexOf("D:!Z00"), Timeline.indexOf(Devices("A:").value(0)));
    EXPECT_TRUE(AutoSamplerPort->Open());
}

TEST_F(TStationTest, FirstSwitchOnShowsThePortDialogThenConnects) {
    AnswerPortDialog([](TfrmComSelect* d) { d->cmbInstPort->setCurrentText("COM1"); });
    Click();
    ASSERT_TRUE(WaitUntil([&] { return Core->Status.Lit(inPower); }));
    EXPECT_TRUE(Station().SystemReady());
    EXPECT_TRUE(Station().SwitchOn());
    EXPECT_TRUE(Devices("D:").contains("D:*F10"));
}

TEST_F(TStationTest, TheWashPumpStartsAtSwitchOnAndStopsAtSwitchOff) {
    TAutosamplerSim washing(TAutosamplerSim::m73110);
    MapPorts({Detector.DevicePath(), washing.DevicePath(), Pump.DevicePath()});
    Start();
    Configure(true, false);
    AutoSamplerPort->SetInstrumentType(it73110);
    AutoSamplerPort->washPumpInUse = true;
    Station().SetSystemReady(true);
    Click();
    ASSERT_TRUE(Core->Status.Lit(inPower));
    EXPECT_TRUE(Core->SequenceMayStart());
    EXPECT_TRUE(AutoSamplerPort->PumpActive);
    const QList<QByteArray> on = washing.Commands();
    ASSERT_FALSE(on.isEmpty());
    EXPECT_TRUE(on.last().startsWith("pump_start(0,")) << on.last().constData();

    washing.ClearRecord();
    Click();
    ASSERT_TRUE(washing.WaitForCommands(1));
    EXPECT_EQ(washing.Commands(), QList<QByteArray>{"relay_write(a,0)"});
    EXPECT_FALSE(AutoSamplerPort->PumpActive);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
}

TEST_F(TStationTest, TheTemperatureControllerIsOpenedAndInitialisedAsStored) {
    TTestScale controllerPace(0.5); // the controller's replies and pauses as its own tests run them
    TCal3300Sim controller(12);
    ASSERT_TRUE(controller.Start()) << controller.ErrorText().toStdString();
    controller.SetTemperature(25.0);
    WriteAll(ConfigPath(), "[SerialPorts]\nCOM1=" + Detector.DevicePath().toLocal8Bit() +
                               "\nCOM5=" + controller.DevicePath().toLocal8Bit() +
                               "\n[Setup]\nPort_I=1\nUse_Thermogram=1\n[Thermogram]\nAddress=12\nComNumber=5\n"
                               "InitialTemperature=40\n");
    Start();
    ASSERT_TRUE(Station().ConnectInstruments());
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    EXPECT_EQ(Station().ControllerLabel(), "Thermogram Temp");
    EXPECT_TRUE(Station().Cal33001->Connected());
    // Set point 2, the initial temperature, in tenths of a degree.
    EXPECT_TRUE(controller.Writes().contains(TModbusRequest{6, 127, 400}));
}

TEST(TStationAloneTest, TheStationMakesNoWidget) {
    const qsizetype widgets = QApplication::allWidgets().size();
    TStationSetup setup;
    TMethodProperties method;
    TStatusBoard status;
    {
        TStation station(setup, method, status);
        EXPECT_EQ(QApplication::allWidgets().size(), widgets);
        EXPECT_NE(station.Cal33001, nullptr);
    }
}

TEST_F(TStationTest, SwitchingOffStopsThePumpOnlyWhileItRuns) {
    Configure(false, true);
    Station().SetSystemReady(true);
    for (bool running : {false, true}) {
        SCOPED_TRACE(running);
        Click();
        ASSERT_TRUE(Station().SwitchOn());
        if (running) {
            Core->InspectorBar1ButtonClick();
            ASSERT_EQ(Core->Pump.PumpItemText(), "Stop");
        }
        Pump.ClearRecord();
        Click();
        ASSERT_FALSE(Station().SwitchOn());
        ProcessEventsFor(50);
        EXPECT_EQ(Pump.Commands().contains("ST"), running);
        EXPECT_EQ(Core->Pump.PumpItemText(), "Run");
    }
}

TEST_F(TStationTest, ALostDetectorLinkSwitchesOffAndSaysSo) {
    Configure(false, false);
    // The detector sits on its USB adapter, whose silence tells the link it is lost.
    Station().ApdComPort_Inst->SetUsbPortLister([this] {
        return QList<TUsbPortInfo>{{Detector.DevicePath(), QStringLiteral("FTDI"), QStringLiteral("FT232R USB UART")}};
    });
    ASSERT_TRUE(Station().ConnectInstruments());
    ASSERT_TRUE(Station().SetSwitch(true));
    ASSERT_TRUE(WaitUntil([&] { return !Core->Status.Led().isEmpty(); }));
    Detector.StopStream();
    ASSERT_TRUE(WaitUntil([&] { return !Dialogs.Script.Texts().isEmpty(); }));
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"Instrument Communication Error: iaLostCom"});
    EXPECT_FALSE(Station().SwitchOn());
    EXPECT_FALSE(Station().ApdComPort_Inst->Open());
    EXPECT_TRUE(Core->Status.Led().isEmpty());
}

TEST_F(TStationTest, ThePumpRowsShowTheStoredValuesAndTheStartSendsThem) {
    AppendConfig("[Setup]\nPort_I=1\nPort_PUMP=3\nUse_PUMP=1\nPump_FlowRate=" + UserLocale().toString(1.5).toLatin1() +
                 "\nPump_UP_Limit=2000\nPump_LP_Limit=100\n");
    Start();
    const QList<TInspectorItem>& items = Core->Inspector.Items;
    EXPECT_TRUE(items[irFlowrate].Visible);
    EXPECT_EQ(items[irFlowrate].Text, UserLocale().toString(1.5));
    EXPECT_EQ(items[irUPlimit].Text, "2000");
    EXPECT_EQ(items[irLPlimit].Text, "100");
    Core->InspectorBar1ButtonClick();
    ASSERT_EQ(Core->Pump.PumpItemText(), "Stop");
    const QList<QByteArray> sent = Pump.Commands();
    const qsizetype flow = sent.indexOf("FL150");
    ASSERT_GE(flow, 0) << sent.join(' ').toStdString();
    EXPECT_EQ(sent.mid(flow, 4), (QList<QByteArray>{"FL150", "UP2000", "LP0100", "RU"}));
}

TEST_F(TStationTest, APumpReplyInsideTheStartsWaitsKeepsThePumpReset) {
    Configure(false, true);
    Core->Methods.MthProperties.mpFlowrate = 0.5f;
    TPumpLink& link = *Station().ApdComPort_Pump;
    bool replied = false;
    // Once the flow is acknowledged the start waits a second before the next command. A timer that fires on
    // every pass of whichever event loop runs finds the first pass of that wait: a pressure reply is handled
    // there, and the start cannot go on before it is.
    QTimer insideTheWait;
    insideTheWait.setInterval(0);
    QObject::connect(&insideTheWait, &QTimer::timeout, Core.get(), [&] {
        if (link.Waiting())
            return;
        insideTheWait.stop();
        Pump.SetPressure(777);
        link.GetPumpCommand(QStringLiteral("PR"));
        replied = WaitUntil([&] { return Core->Inspector.Items[irPumpPressure].Text == "0777"; });
    });
    QObject::connect(&Pump, &TSimulator::CommandReceived, Core.get(), [&](const QByteArray& Command) {
        if (Command == "FL050" && !replied)
            insideTheWait.start();
    });
    Core->InspectorBar1ButtonClick();
    ASSERT_TRUE(replied);
    EXPECT_EQ(Core->Pump.PumpItemText(), "Stop");
    EXPECT_TRUE(link.pumpInit);
    // Stopped and started again: the pump is not reset a second time.
    Core->InspectorBar1ButtonClick();
    ASSERT_EQ(Core->Pump.PumpItemText(), "Run");
    Pump.ClearRecord();
    Core->InspectorBar1ButtonClick();
    QList<QByteArray> sent;
    for (const QByteArray& c : Pump.Commands())
        if (c != "PR" && c != "RF")
            sent << c;
    EXPECT_EQ(sent, (QList<QByteArray>{"FL050", "UP2500", "LP0000", "RU"}));
}
