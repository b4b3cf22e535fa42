// The line watchdogs: DSR and DCD on an RS-232 detector line, the communication check on a USB adapter.
// The modem lines are driven through a port device the test controls.

#include "TDialogs.h"
#include "TEventWait.h"
#include "TFakePortDevice.h"
#include "TTestClock.h"
#include "TTestLink.h"
#include "TTiming.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

class TComPortWatchdogTest : public ::testing::Test {
protected:
    void SetUp() override { Fake = OpenOnFakeDevice(Link); }

    // Arms the watchdog as a detector reset on an RS-232 line does.
    void ArmModemWatchdog() {
        Link.TrigMS = Link.AddStatusTrigger();
        Link.TrigTimerDSR = Link.AddTimerTrigger();
        Link.SetStatusTrigger(Link.TrigMS, msDSRDelta | msDCDDelta, true);
    }

    // 180 ticks are one second here, and the lines are polled every 5.5 ms.
    TTestScale Scale{0.1};
    TFakePortDevice* Fake = nullptr;
    TTestLink Link;
};

} // namespace

TEST_F(TComPortWatchdogTest, TriggerHandlesAreNeverZeroNorShared) {
    const quint16 a = Link.AddTimerTrigger();
    const quint16 b = Link.AddStatusTrigger();
    const quint16 c = Link.AddTimerTrigger();
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
}

TEST_F(TComPortWatchdogTest, DSRLostIsReportedWhenItStaysOff) {
    ArmModemWatchdog();
    Fake->Lines = {mlOff, mlOff};
    ASSERT_TRUE(WaitUntil([&] { return !Link.Actions.isEmpty(); }));
    EXPECT_EQ(Link.Actions[0].Action, iaDeltaDSR);
    EXPECT_FALSE(Link.Actions[0].Success);
    EXPECT_TRUE(Link.StatusTriggerArmed(Link.TrigMS));
}

TEST_F(TComPortWatchdogTest, DSRBackWithinTheConfirmationTimeIsNoLoss) {
    ArmModemWatchdog();
    Fake->Lines = {mlOff, mlOff};
    ASSERT_TRUE(WaitUntil([&] { return Link.TimerTriggerArmed(Link.TrigTimerDSR); }));
    Fake->Lines = {mlOn, mlOff};
    ASSERT_TRUE(WaitUntil([&] { return !Link.TimerTriggerArmed(Link.TrigTimerDSR); }));
    EXPECT_TRUE(Link.Actions.isEmpty());
}

TEST_F(TComPortWatchdogTest, DSRDropWithCarrierPresentStartsNoConfirmation) {
    ArmModemWatchdog();
    Fake->Lines = {mlOff, mlOn};
    ProcessEventsFor(100);
    EXPECT_FALSE(Link.TimerTriggerArmed(Link.TrigTimerDSR));
    EXPECT_TRUE(Link.Actions.isEmpty());
    // The watchdog still watches.
    Fake->Lines = {mlOn, mlOn};
    Fake->Lines = {mlOn, mlOff};
    ASSERT_TRUE(WaitUntil([&] { return !Link.Actions.isEmpty(); }));
    EXPECT_EQ(Link.Actions[0].Action, iaDeltaDCD);
}

TEST_F(TComPortWatchdogTest, DCDChangeWithDSRPresentIsReported) {
    ArmModemWatchdog();
    Fake->Lines = {mlOn, mlOff};
    ASSERT_TRUE(WaitUntil([&] { return !Link.Actions.isEmpty(); }));
    EXPECT_EQ(Link.Actions[0].Action, iaDeltaDCD);
    EXPECT_TRUE(Link.Actions[0].Success);
    // Re-armed: the next change is reported too.
    Fake->Lines = {mlOn, mlOn};
    ASSERT_TRUE(WaitUntil([&] { return Link.Actions.size() == 2; }));
    EXPECT_EQ(Link.Actions[1].Action, iaDeltaDCD);
}

TEST_F(TComPortWatchdogTest, UnknownModemLinesAreNeverALoss) {
    // A pseudo-terminal or a driver without modem lines.
    Fake->Lines = {mlUnknown, mlUnknown};
    ArmModemWatchdog();
    Link.SetTimerTrigger(Link.TrigTimerDSR, 1, true);
    ASSERT_TRUE(WaitUntil([&] { return !Link.TimerTriggerArmed(Link.TrigTimerDSR); }));
    ProcessEventsFor(50);
    EXPECT_TRUE(Link.Actions.isEmpty());
    EXPECT_TRUE(Link.StatusTriggerArmed(Link.TrigMS));
}

TEST_F(TComPortWatchdogTest, SilentUSBLineIsReportedLostOnce) {
    Link.FUsbModel = true;
    Link.TrigTimerComCheck = Link.AddTimerTrigger();
    Fake->Feed("0");
    ASSERT_TRUE(WaitUntil([&] { return Link.FActive; }));
    Link.SetTimerTrigger(Link.TrigTimerComCheck, 54, true);
    // Characters came: the check clears the latch and looks again 54 ticks later.
    ASSERT_TRUE(WaitUntil([&] { return !Link.FActive; }));
    EXPECT_TRUE(Link.TimerTriggerArmed(Link.TrigTimerComCheck));
    EXPECT_TRUE(Link.Actions.isEmpty());
    // Nothing came: lost, and the check stops.
    ASSERT_TRUE(WaitUntil([&] { return !Link.Actions.isEmpty(); }));
    EXPECT_EQ(Link.Actions[0].Action, iaLostCom);
    EXPECT_FALSE(Link.Actions[0].Success);
    EXPECT_FALSE(Link.TimerTriggerArmed(Link.TrigTimerComCheck));
    ProcessEventsFor(50);
    EXPECT_EQ(Link.Actions.size(), 1);
}

TEST_F(TComPortWatchdogTest, SilentRS232LineIsLostAndKeepsTheActivityFlagTheWindowReads) {
    Link.TrigTimerComCheck = Link.AddTimerTrigger();
    Fake->Feed("0");
    ASSERT_TRUE(WaitUntil([&] { return Link.FActive; }));
    Link.SetTimerTrigger(Link.TrigTimerComCheck, 54, true);
    // Characters the event loop has not handed over yet count as heard: the check looks again.
    Fake->Held = "1";
    ASSERT_TRUE(WaitUntil([&] { return Fake->Held.isEmpty(); }));
    EXPECT_TRUE(Link.Actions.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !Link.Actions.isEmpty(); }));
    EXPECT_EQ(Link.Actions[0].Action, iaLostCom);
    EXPECT_FALSE(Link.Actions[0].Success);
    EXPECT_TRUE(Link.FActive) << "an RS-232 line keeps its activity flag";
    ProcessEventsFor(50);
    EXPECT_EQ(Link.Actions.size(), 1);
}

TEST_F(TComPortWatchdogTest, ACheckThatComesLateLooksAgainBeforeItReportsALoss) {
    Link.TrigTimerComCheck = Link.AddTimerTrigger();
    Link.SetTimerTrigger(Link.TrigTimerComCheck, 54, true);
    // The program is held up for twice the check's time: the silent line had no fair hearing.
    QThread::msleep(static_cast<unsigned long>(2 * Timing::TicksToMs(54)));
    ProcessEventsFor(20);
    EXPECT_TRUE(Link.Actions.isEmpty());
    EXPECT_TRUE(Link.TimerTriggerArmed(Link.TrigTimerComCheck));
    // A check on time that hears nothing reports the loss.
    ASSERT_TRUE(WaitUntil([&] { return !Link.Actions.isEmpty(); }));
    EXPECT_EQ(Link.Actions[0].Action, iaLostCom);
}

TEST_F(TComPortWatchdogTest, APortWhoseDeviceGoesAwayIsLostOnEveryKindOfLink) {
    for (const TInstrumentType kind : {itTobrin, itSSIpump, it73100}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TTestLink link;
        link.SetInstrumentType(kind);
        TFakePortDevice* fake = OpenOnFakeDevice(link);
        link.TrigTimerComCheck = link.AddTimerTrigger();
        link.SetTimerTrigger(link.TrigTimerComCheck, 540, true);
        fake->GoAway();
        ASSERT_TRUE(WaitUntil([&] { return !link.Actions.isEmpty(); }));
        EXPECT_EQ(link.Actions[0].Action, iaLostCom);
        EXPECT_FALSE(link.Actions[0].Success);
        EXPECT_FALSE(link.Open());
        EXPECT_FALSE(link.TimerTriggerArmed(link.TrigTimerComCheck)) << "a closed link watches nothing";
        ProcessEventsFor(50);
        EXPECT_EQ(link.Actions.size(), 1);
    }
}

TEST_F(TComPortWatchdogTest, ErrorInAHandlerIsShownAndTheLinkGoesOn) {
    TScopedScriptedDialogs dialogs;
    Link.SetOnInstrumentAction([](QObject*, TIActions, bool) { throw EComPortError("Cannot write to serial port"); });
    Link.TrigTimerComCheck = Link.AddTimerTrigger();
    Link.SetTimerTrigger(Link.TrigTimerComCheck, 1, true);
    ASSERT_TRUE(WaitUntil([&] { return !dialogs.Script.Texts().isEmpty(); }));
    EXPECT_EQ(dialogs.Script.Texts(), QStringList{"Cannot write to serial port"});
    EXPECT_EQ(dialogs.Script.Records[0].Message.DlgType, mtError);
    // Still working: data arrives and is handled.
    Fake->Feed("1234,B40\r");
    EXPECT_TRUE(WaitUntil([&] { return !Link.ComData.isEmpty(); }));
}

TEST_F(TComPortWatchdogTest, AClosedLinkStopsItsWatchdogsAndPolls) {
    // A USB detector's communication check, the modem watchdog and another timer, all armed; then the link closes.
    Link.TrigTimerComCheck = Link.AddTimerTrigger();
    Link.SetTimerTrigger(Link.TrigTimerComCheck, 2, true);
    const quint16 other = Link.AddTimerTrigger();
    Link.SetTimerTrigger(other, 2, true);
    ArmModemWatchdog();
    Link.SetOpen(false);
    Fake->Lines = {mlOff, mlOff};
    ProcessEventsFor(300);
    EXPECT_TRUE(Link.Actions.isEmpty());
    EXPECT_TRUE(Fake->Written.isEmpty());
    EXPECT_FALSE(Link.TimerTriggerArmed(Link.TrigTimerComCheck));
    EXPECT_FALSE(Link.TimerTriggerArmed(other));
    EXPECT_FALSE(Link.StatusTriggerArmed(Link.TrigMS));
}
