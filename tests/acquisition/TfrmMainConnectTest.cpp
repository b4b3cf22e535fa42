// The power switch as the main window shows it, and closing the window in the middle of a connection or of the
// method sent to the detector: the program's real links against the detector, autosampler and pump simulators on
// pseudo-terminals, which Config.ini's [SerialPorts] maps to COM1, COM2 and COM3. The station's own rules are
// tested without a window in TStationTest.

#include "AutoSamplerPort.h"
#include "TAcquisition.h"
#include "TAutosamplerSim.h"
#include "TClicks.h"
#include "TComPort.h"
#include "TDetectorSim.h"
#include "TEventWait.h"
#include "TPumpLink.h"
#include "TSSIPumpSim.h"
#include "TSegmentDisplay.h"
#include "TStationRig.h"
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

class TfrmMainConnectTest : public TStationRig {
public:
    void SetUp() override {
        TStationRig::SetUp();
        Window = std::make_unique<TfrmMain>();
    }
    void TearDown() override {
        Window.reset();
        TStationRig::TearDown();
    }

    // The station with detector, autosampler and pump on COM1 to COM3.
    void Configure(bool WithSampler, bool WithPump) { ConfigureStation(Window->Core->Station, WithSampler, WithPump); }

    std::unique_ptr<TfrmMain> Window;
};

} // namespace

TEST_F(TfrmMainConnectTest, PowerSwitchConnectsAppliesAndLightsAndSwitchesOff) {
    Configure(false, false);
    Window->show();
    Window->Core->Station.SetSystemReady(true);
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
    ASSERT_TRUE(Window->Core->Station.SetSwitch(true));
    EXPECT_TRUE(Window->btnOnOff->StateOn());
    Window->SetControlsEnabled(false);
    EXPECT_FALSE(Window->Core->Station.SetSwitch(false));
    EXPECT_TRUE(Window->btnOnOff->StateOn());
    Window->hide();
}

TEST_F(TfrmMainConnectTest, ClosingDuringTheConnectionWaitStopsIt) {
    Configure(true, true);
    Window->Core->Station.SetSystemReady(true);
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
    EXPECT_FALSE(Window->Core->Station.Connecting());
}

TEST_F(TfrmMainConnectTest, ClosingDuringTheMethodsGainWaitSendsNoMoreOfIt) {
    Configure(false, false);
    ASSERT_TRUE(Window->Core->Station.ConnectInstruments());
    Window->show();
    Detector.ClearRecord();
    // The reset the close sends discards the gain's reply: the wait for it runs out, on the test's clock.
    TSilentDevice discarded;
    // Closed inside the 3 s wait after the gain command.
    QObject::connect(&Detector, &TSimulator::CommandReceived, Window.get(), [this](const QByteArray& Command) {
        if (Command == "!B40")
            QTimer::singleShot(0, Window.get(), [this] { Window->close(); });
    });
    Window->Core->Station.ApplyMethod();
    ProcessEventsFor(300);
    EXPECT_TRUE(Window->Closing());
    EXPECT_EQ(Detector.Commands(), (QList<QByteArray>{"!B40", "!Z00"}));
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
}
