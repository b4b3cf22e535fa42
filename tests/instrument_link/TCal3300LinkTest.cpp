#include "TCal3300Probe.h"
#include "TSerialPorts.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <QRegularExpression>
#include <QTimer>

namespace {

// The controller on a simulated line, at half of real time: a 500 ms poll, 250 ms pauses after writes, replies
// given up after 150 ms.
class TCal3300LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorText().toStdString();
        Cal.SetDevicePath(Sim.DevicePath());
        Cal.SetDataBits(E81);
        ASSERT_TRUE(Cal.OpenComPort());
    }

    // Waits until the display shows a reading of Degrees, so that the link has read it.
    bool ShowsReading(double Degrees) {
        const QString text = QString::asprintf("%5.1f", Degrees);
        return TCal3300Sim::WaitFor([&] { return Cal.DisplayText() == text; });
    }
    bool WaitForCount(const QSignalSpy& Spy, int Count) {
        return TCal3300Sim::WaitFor([&] { return Spy.count() >= Count; });
    }

    Timing::TScopedScale Scale{0.5};
    TCal3300Sim Sim;
    TCal3300Probe Cal;
};

using TWrites = QList<TModbusRequest>;
const TWrites Lock = {W(768, 5), W(5376, 0)};
const TWrites Unlock = {W(768, 6), W(5632, 0)};
const TWrites Sp2Tune = {W(133, 140), W(395, 9), W(396, 3), W(397, 20)};
const TWrites Sp1Tune = {W(133, 250), W(395, 3), W(396, 1), W(397, 20)};

const QRegularExpression LogLinePattern(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\t(.*)$"));

QString LoggedText(const QString& Line) {
    const auto m = LogLinePattern.match(Line);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<malformed: %1>").arg(Line);
}

} // namespace

TEST_F(TCal3300LinkTest, InitialisationWritesSetPoint2WithItsTuneValuesAndReportsReadyThere) {
    QSignalSpy ready(&Cal, &TCal3300::OnReady);
    Sim.SetTemperature(25.0);
    Cal.Initialse();
    EXPECT_EQ(Sim.Writes(), (Lock + Sp2Tune + TWrites{W(980, 0), W(127, 400)} + Unlock));
    // The set point is read back after the write, then the poll starts.
    ASSERT_TRUE(TCal3300Sim::WaitFor([&] { return Sim.Requests().size() >= 12; }));
    const auto requests = Sim.Requests();
    EXPECT_EQ(requests[10], (TModbusRequest{3, 127, 1}));
    EXPECT_EQ(requests[11], (TModbusRequest{3, 28, 1}));
    EXPECT_TRUE(Cal.CheckTimer->isActive());

    ASSERT_TRUE(ShowsReading(25.0));
    EXPECT_EQ(ready.count(), 0);
    Sim.SetTemperature(40.0);
    ASSERT_TRUE(WaitForCount(ready, 1));
    EXPECT_EQ(Cal.LitColour(), lcLime);
    EXPECT_TRUE(Cal.IdleTimer->isActive());
    EXPECT_TRUE(Cal.SelectEnabled());
    EXPECT_EQ(Cal.Gauge(), 0);
}

TEST_F(TCal3300LinkTest, HeatingWritesSetPoint1WithItsTuneValuesAndTheRamp) {
    struct TCase {
        const char* Name;
        quint16 RampRate;
        bool RampOn;
        TWrites Ramp;
    };
    const TCase cases[] = {
        {"ramp on", 2460, true, {W(720, 2460), W(980, 1)}},
        {"ramp off", 0, false, {W(720, 0)}},
    };
    Cal.CloseComPort();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Sim.ClearLog();
        TCal3300Probe cal;
        cal.SetDevicePath(Sim.DevicePath());
        ASSERT_TRUE(cal.OpenComPort());
        QList<QPair<QString, QString>> updates; // frame type, frame as text
        QObject::connect(&cal, &TCal3300::OnUpdate, [&](QObject*, const QByteArray& Frame, const QString& FrameType) {
            updates.append({FrameType, TCal3300::DisplayAsHex(Frame)});
        });
        cal.SetSetPoint(450.0f);
        cal.SetRampRate(c.RampRate);
        cal.SetRampOn(c.RampOn);
        cal.StartSequence();

        EXPECT_EQ(Sim.Writes(), (Lock + Sp1Tune + c.Ramp + TWrites{W(127, 4500)} + Unlock));
        ASSERT_GE(updates.size(), 3);
        EXPECT_EQ(updates[0], qMakePair(QStringLiteral("StartSequence: "), QStringLiteral("00 00 11 94 ")));
        EXPECT_EQ(updates[1], qMakePair(QStringLiteral("TX: "), QStringLiteral("01 06 03 00 00 05 49 8D ")));
        EXPECT_EQ(updates[2], qMakePair(QStringLiteral("RX: "), QStringLiteral("01 06 03 00 00 05 49 8D ")));
        // One frame out and one back for every register write; the polls are not reported.
        EXPECT_EQ(updates.size(), 1 + 2 * Sim.Writes().size());
        EXPECT_FALSE(cal.SelectEnabled());
        EXPECT_TRUE(cal.NoHeatTimer->isActive());
        EXPECT_EQ(cal.NoHeatTimer->interval(), Timing::ScaledMs(600000));
    }
}

TEST_F(TCal3300LinkTest, SoakStartsOnceAtSetPoint1ThenCoolingEndsTheAnalysisAtSetPoint2) {
    QSignalSpy soakStart(&Cal, &TCal3300::OnStartSoakTime);
    QSignalSpy soakEnd(&Cal, &TCal3300::OnEndSoakTime);
    QSignalSpy down(&Cal, &TCal3300::OnTemperatureDown);
    QSignalSpy end(&Cal, &TCal3300::OnEndAnalysis);
    QSignalSpy errors(&Cal, &TCal3300::OnError);
    Cal.SetSoakTime(4);
    Cal.SetSetPoint(450.0f);
    Sim.SetTemperature(449.9);
    Cal.StartSequence();
    ASSERT_TRUE(ShowsReading(449.9));
    EXPECT_EQ(soakStart.count(), 0);

    // The soak holds the cooling write back; further readings above the set point do not restart it.
    Sim.ScriptTemperatures({450.1, 451.0, 450.5});
    ASSERT_TRUE(WaitForCount(soakStart, 1));
    EXPECT_FALSE(Cal.NoHeatTimer->isActive());
    const int writesBeforeCooling = Sim.Writes().size();
    ASSERT_TRUE(ShowsReading(450.5));
    EXPECT_EQ(soakStart.count(), 1);
    EXPECT_EQ(soakEnd.count(), 0);

    ASSERT_TRUE(WaitForCount(soakEnd, 1));
    ASSERT_TRUE(TCal3300Sim::WaitFor([&] { return Sim.Writes().size() >= writesBeforeCooling + 10; }));
    EXPECT_EQ(Sim.Writes().mid(writesBeforeCooling), (Lock + Sp2Tune + TWrites{W(980, 0), W(127, 400)} + Unlock));
    ASSERT_TRUE(TCal3300Sim::WaitFor([&] { return Cal.CheckTimer->isActive(); }));
    EXPECT_FALSE(Cal.SelectEnabled());

    Sim.SetTemperature(49.9);
    ASSERT_TRUE(WaitForCount(down, 1));
    Sim.SetTemperature(45.0);
    ASSERT_TRUE(ShowsReading(45.0));
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(end.count(), 0);
    Sim.SetTemperature(40.0);
    ASSERT_TRUE(WaitForCount(end, 1));
    EXPECT_TRUE(Cal.SelectEnabled());
    EXPECT_TRUE(Cal.IdleTimer->isActive());
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(TCal3300LinkTest, AReadingAskedBeforeAStepIsWrittenStartsNoSoakOfIt) {
    QSignalSpy soakStart(&Cal, &TCal3300::OnStartSoakTime);
    // The late reading is waited for, not given up.
    Cal.CloseComPort();
    Cal.SetReplyTimeout(3000);
    ASSERT_TRUE(Cal.OpenComPort());
    Sim.SetTemperature(310.0);
    Cal.Initialse();
    ASSERT_TRUE(ShowsReading(310.0));
    // The poll's next reading is on its way as the step starts; the controller answers it during the step's write,
    // before it has the step's set point.
    Sim.DelayNext(3, TCal3300Sim::TemperatureRegister, 600);
    const int reads = Sim.CountOf(3, TCal3300Sim::TemperatureRegister);
    ASSERT_TRUE(TCal3300Sim::WaitFor([&] { return Sim.CountOf(3, TCal3300Sim::TemperatureRegister) > reads; }));
    Cal.SetSetPoint(300.0f);
    Cal.SetSoakTime(60);
    Cal.StartSequence();
    EXPECT_EQ(Sim.Register(127), 3000);
    EXPECT_EQ(soakStart.count(), 0) << "a reading taken before the step soaked it";
    // The step's own readings start its soak.
    EXPECT_TRUE(WaitForCount(soakStart, 1));
}

TEST_F(TCal3300LinkTest, IgnoreEndTempEndsTheAnalysisOnTheFirstReadingAfterCoolingBegan) {
    QSignalSpy end(&Cal, &TCal3300::OnEndAnalysis);
    Cal.IgnoreEndTemp = true;
    Cal.SetSoakTime(0);
    Sim.SetTemperature(460.0);
    Cal.StartSequence();
    ASSERT_TRUE(WaitForCount(end, 1));
    EXPECT_EQ(Sim.Register(127), 400);
    EXPECT_TRUE(Cal.SelectEnabled());
}

TEST_F(TCal3300LinkTest, AReadingAnsweredDuringAStepsWriteStartsNoSoakInsideIt) {
    // The poll's reading is on its way as the step starts to be written, and is answered inside the write: it was
    // taken before the controller had the step's set point. A soak started there would end (no hold) by cooling
    // inside the step's write, whose own set point would then be written last.
    QSignalSpy ready(&Cal, &TCal3300::OnReady);
    Sim.SetTemperature(460.0);
    Cal.Initialse();
    ASSERT_TRUE(WaitForCount(ready, 1));
    Cal.SetSoakTime(0);
    Cal.SetSetPoint(450.0f);
    QList<bool> soakInsideWrite;
    QObject::connect(&Cal, &TCal3300::OnStartSoakTime, &Cal, [&] { soakInsideWrite << Cal.Writing(); });
    bool started = false;
    QObject::connect(Cal.CheckTimer, &QTimer::timeout, &Cal, [&] {
        if (started)
            return;
        started = true;
        Sim.ClearLog();
        Cal.StartSequence();
    });
    QSignalSpy end(&Cal, &TCal3300::OnEndSoakTime);
    ASSERT_TRUE(WaitForCount(end, 1));
    // The set points written, in order.
    auto setPoints = [&] {
        QList<int> values;
        for (const TModbusRequest& r : Sim.Writes())
            if (r.Address == 127)
                values << r.Value;
        return values;
    };
    ASSERT_TRUE(TCal3300Sim::WaitFor([&] { return !Cal.Writing() && setPoints().size() >= 2; }));
    EXPECT_EQ(soakInsideWrite, QList<bool>{false});
    EXPECT_EQ(setPoints(), (QList<int>{4500, 400})) << "the controller is left heating";
}

TEST_F(TCal3300LinkTest, AHeatingSequenceStartedBeforeTheInitialisationsFirstReadingReportsNoReady) {
    // The reading that would report the standby reached is answered once the step's write is under way: the
    // controller is heating to set point 1 by then.
    QSignalSpy ready(&Cal, &TCal3300::OnReady);
    Sim.SetTemperature(200.0);
    Cal.Initialse();
    Cal.SetSetPoint(450.0f);
    Cal.StartSequence();
    Sim.SetTemperature(201.0);
    ASSERT_TRUE(ShowsReading(201.0));
    EXPECT_EQ(ready.count(), 0);
}

TEST_F(TCal3300LinkTest, AbortCoolsAtOnceAndLeavesNoHeaterErrorBehind) {
    QSignalSpy soakStart(&Cal, &TCal3300::OnStartSoakTime);
    QSignalSpy soakEnd(&Cal, &TCal3300::OnEndSoakTime);
    QSignalSpy errors(&Cal, &TCal3300::OnError);
    Sim.SetTemperature(200.0);
    Cal.StartSequence();
    ASSERT_TRUE(Cal.NoHeatTimer->isActive());
    Sim.ClearLog();
    Cal.Abort();
    EXPECT_EQ(soakEnd.count(), 1);
    EXPECT_FALSE(Cal.NoHeatTimer->isActive());
    EXPECT_EQ(Sim.Writes(), (Lock + Sp2Tune + TWrites{W(980, 0), W(127, 400)} + Unlock));
    // Passing set point 1 on the way no longer starts a soak.
    Sim.SetTemperature(460.0);
    ASSERT_TRUE(ShowsReading(460.0));
    EXPECT_EQ(soakStart.count(), 0);
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(TCal3300LinkTest, SeventeenUnansweredReadsInARowShowErr2AndAreLogged) {
    QSignalSpy errors(&Cal, &TCal3300::OnError);
    QSignalSpy log(&Cal, &TCal3300::OnLog);
    Sim.SetTemperature(40.0);
    Cal.Initialse();
    ASSERT_TRUE(ShowsReading(40.0));

    // The sixteen before it raise nothing.
    Sim.DropNext(3, 28, 17);
    int droppedAtError = 0;
    QObject::connect(&Cal, &TCal3300::OnError, [&] { droppedAtError = Sim.DroppedCount(); });
    ASSERT_TRUE(WaitForCount(errors, 1));
    EXPECT_EQ(droppedAtError, 17);
    EXPECT_EQ(errors[0][1].value<TErrors>(), Error2);
    EXPECT_EQ(Cal.DisplayText(), QStringLiteral("ERR2"));
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(LoggedText(log[0][0].toString()), QStringLiteral("Cal3300Error Event: ERR2"));
    // Polling goes on, and the next answer shows on the display again.
    ASSERT_TRUE(ShowsReading(40.0));
}

TEST_F(TCal3300LinkTest, APollTickWithoutAnyOutcomeSinceTheLastStopsPollingWithErrC) {
    // A reply time-out longer than the poll, as a transport's own defaults would give.
    Cal.CloseComPort();
    Cal.SetReplyTimeout(3000);
    ASSERT_TRUE(Cal.OpenComPort());
    QSignalSpy errors(&Cal, &TCal3300::OnError);
    Sim.SetTemperature(40.0);
    Cal.Initialse();
    ASSERT_TRUE(ShowsReading(40.0));
    Sim.DropNext(3, 28, 1);
    ASSERT_TRUE(WaitForCount(errors, 1));
    EXPECT_EQ(errors[0][1].value<TErrors>(), ErrorC);
    EXPECT_EQ(Cal.DisplayText(), QStringLiteral("ErrC"));
    EXPECT_FALSE(Cal.CheckTimer->isActive());
}

TEST_F(TCal3300LinkTest, AnUnacknowledgedLockOrUnlockGivesUpAfterSixteenAttemptsWithErr1) {
    struct TCase {
        const char* Name;
        std::function<void(TCal3300Sim&)> Fault;
        TWrites Expected;
    };
    TWrites lockTries, unlockTries;
    for (int i = 0; i < 16; ++i) {
        lockTries.append(W(768, 5));
        unlockTries += TWrites{W(768, 6), W(5632, 0)};
    }
    const TCase cases[] = {
        {"lock never answered", [](TCal3300Sim& s) { s.DropNext(6, 768, 16); }, lockTries},
        {"unlock confirmation refused", [](TCal3300Sim& s) { s.ExceptionNext(6, 5632, 16); },
         Lock + Sp2Tune + TWrites{W(980, 0), W(127, 400)} + unlockTries},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Sim.ClearLog();
        Sim.ClearFaults();
        QSignalSpy errors(&Cal, &TCal3300::OnError);
        QSignalSpy log(&Cal, &TCal3300::OnLog);
        c.Fault(Sim);
        Cal.Initialse();
        EXPECT_EQ(Sim.Writes(), c.Expected);
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors[0][1].value<TErrors>(), Error1);
        EXPECT_EQ(Cal.DisplayText(), QStringLiteral("ERR1"));
        ASSERT_EQ(log.count(), 1);
        EXPECT_EQ(LoggedText(log[0][0].toString()), QStringLiteral("Cal3300Error Event: ERR1"));
        EXPECT_FALSE(Cal.CheckTimer->isActive());
        EXPECT_TRUE(Cal.SelectEnabled());
        EXPECT_EQ(Cal.Gauge(), 0);
    }
}

TEST_F(TCal3300LinkTest, ALateAcknowledgementDoesNotPassTheNextLockAttempt) {
    // Replies may take longer than the pause here, so an answer can arrive after its attempt was given up.
    Cal.CloseComPort();
    Cal.SetReplyTimeout(1000);
    ASSERT_TRUE(Cal.OpenComPort());
    Sim.DelayNext(6, 768, 350);   // the first lock write is answered after its attempt failed
    Sim.ExceptionNext(6, 768, 1); // the second is refused
    Cal.Initialse();
    const TWrites writes = Sim.Writes();
    ASSERT_GE(writes.size(), 4);
    EXPECT_EQ(writes.mid(0, 4), (TWrites{W(768, 5), W(768, 5), W(768, 5), W(5376, 0)}));
    EXPECT_EQ(writes.mid(3), (TWrites{W(5376, 0)} + Sp2Tune + TWrites{W(980, 0), W(127, 400)} + Unlock));
    EXPECT_TRUE(Cal.CheckTimer->isActive());
}

TEST_F(TCal3300LinkTest, TheIdleTimerFallsIdleAnHourAfterReady) {
    QSignalSpy ready(&Cal, &TCal3300::OnReady);
    QSignalSpy idle(&Cal, &TCal3300::OnIdle);
    Sim.SetTemperature(20.0);
    Cal.Initialse();
    ASSERT_TRUE(ShowsReading(20.0));
    // The hour is armed at the moment of ready: 360 ms at this scale.
    Timing::SetScale(0.0001);
    Sim.SetTemperature(41.0);
    ASSERT_TRUE(WaitForCount(ready, 1));
    EXPECT_EQ(Cal.IdleTimer->interval(), 360);
    ASSERT_TRUE(WaitForCount(idle, 1));
    EXPECT_EQ(Cal.LitColour(), lcOlive);
    EXPECT_FALSE(Cal.IdleTimer->isActive());
}

TEST(TCal3300NoHeatTest, TenMinutesWithoutReachingSetPoint1RaiseErrorHOnceAndAbortDisarmsIt) {
    // No controller on the line: the locked write fails at once, the sequence and its heater watch go on.
    Timing::TScopedScale scale(0.0002);
    {
        TCal3300Probe cal;
        QSignalSpy errors(&cal, &TCal3300::OnError);
        QSignalSpy log(&cal, &TCal3300::OnLog);
        cal.StartSequence();
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors[0][1].value<TErrors>(), Error1);
        EXPECT_EQ(cal.NoHeatTimer->interval(), 120);
        ASSERT_TRUE(TCal3300Sim::WaitFor([&] { return errors.count() >= 2; }));
        EXPECT_EQ(errors[1][1].value<TErrors>(), ErrorH);
        EXPECT_FALSE(cal.NoHeatTimer->isActive());
        EXPECT_EQ(cal.DisplayText(), QStringLiteral("ERR1")); // the heater error leaves the display alone
        ASSERT_EQ(log.count(), 2);
        EXPECT_EQ(LoggedText(log[1][0].toString()), QStringLiteral("Cal3300Error Event: ErrH"));
    }
    {
        TCal3300Probe cal;
        cal.StartSequence();
        ASSERT_TRUE(cal.NoHeatTimer->isActive());
        cal.Abort();
        EXPECT_FALSE(cal.NoHeatTimer->isActive());
    }
}

TEST(TCal3300LineTest, OpeningNeedsAPortThatOpens) {
    TCal3300 cal;
    try {
        cal.OpenComPort();
        ADD_FAILURE() << "opened without a port";
    } catch (const ECal3300Error& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Please select a valid Com port"));
    }
    cal.SetDevicePath(QStringLiteral("/nonexistent/tty"));
    try {
        cal.OpenComPort();
        ADD_FAILURE() << "opened a missing device";
    } catch (const ECal3300Error& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Com port in use"));
    }
    EXPECT_FALSE(cal.Connected());
}

TEST(TCal3300LineTest, APortExistsWhenItOpensOrIsHeldByAnother) {
    EXPECT_FALSE(ComPortExists(0));
    EXPECT_FALSE(ComPortExists(QStringLiteral("/nonexistent/tty")));
    TCal3300Sim sim;
    ASSERT_TRUE(sim.Start()) << sim.ErrorText().toStdString();
    EXPECT_TRUE(ComPortExists(sim.DevicePath()));
    TCal3300 cal;
    cal.SetDevicePath(sim.DevicePath());
    ASSERT_TRUE(cal.OpenComPort());
    EXPECT_TRUE(ComPortExists(sim.DevicePath()));
    EXPECT_TRUE(cal.Connected());
}

TEST(TCal3300LineTest, PortsAreLookedAtWhenTheComItemIsFirstSelectedNotWhenTheControlIsCreated) {
    TCal3300Sim sim;
    ASSERT_TRUE(sim.Start()) << sim.ErrorText().toStdString();
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("Config.ini"));
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SerialPorts]\nCOM7=" + sim.DevicePath().toLocal8Bit() + "\n");
    }
    int listings = 0;
    SetSerialPortLister([&] {
        ++listings;
        return QList<TListedSerialPort>{};
    });
    SetSerialPortConfig(config);
    {
        TCal3300Probe cal;
        EXPECT_EQ(listings, 0);
        EXPECT_TRUE(cal.ComList.isEmpty());
        for (int i = 0; i < 6; ++i)
            cal.SelectButtonClick();
        ASSERT_EQ(cal.Caption(), QStringLiteral("COM"));
        EXPECT_EQ(cal.ComList, QStringList{QStringLiteral("7")});
        cal.StepValueUp();
        EXPECT_EQ(cal.ComNumber(), 7);
        EXPECT_EQ(cal.DevicePath(), sim.DevicePath());
        EXPECT_TRUE(cal.OpenComPort());
        EXPECT_TRUE(cal.Connected());
    }
    SetSerialPortLister({});
    SetSerialPortConfig(QString());
}

TEST(TCal3300PropertiesTest, SettersClampAndTextsReadAsShown) {
    const qsizetype widgets = QApplication::allWidgets().size();
    TCal3300Probe cal;
    EXPECT_EQ(QApplication::allWidgets().size(), widgets) << "the link needs no widget";
    struct TAddressCase {
        int Given, Stored;
    };
    for (const auto& c : {TAddressCase{0, 1}, TAddressCase{250, 247}, TAddressCase{37, 37}}) {
        cal.SetAddress(c.Given);
        EXPECT_EQ(cal.Address(), c.Stored) << c.Given;
    }
    cal.SetSetPoint(500.0f);
    EXPECT_EQ(cal.SetPoint(), 475.0f);
    EXPECT_EQ(cal.setPoint1, 475.0f);
    cal.SetRampRate(65535); // a falling step's negative rate, as the 16-bit value it arrives as
    EXPECT_EQ(cal.RampRate(), 9995);
    cal.SetDataBits(O81);
    EXPECT_EQ(cal.FDataBitsAsString, QStringLiteral("O81"));
    EXPECT_EQ(TCal3300::DisplayAsHex(QByteArray("\x01\x06\x00\x7F", 4)), QStringLiteral("01 06 00 7F "));
}

TEST_F(TCal3300LinkTest, ReleasingTheSetUpLockSetsBit1AndKeepsTheOtherFlags) {
    Sim.SetRegister(293, 0xAB10);
    EXPECT_TRUE(Cal.ReleaseLock());
    EXPECT_EQ(Sim.Register(293), 0xAB12);
    EXPECT_EQ(Sim.Writes(), (Lock + TWrites{W(293, 0xAB12)} + Unlock));
}
