// The detector protocol end to end: the real link on a pseudo-terminal, the simulated detector on the other end
// streaming its data lines.

#include "TDetectorSim.h"
#include "TEventWait.h"
#include "TLinkRecords.h"
#include "TSerialPorts.h"
#include "TTestClock.h"
#include "TTestLink.h"
#include "TTiming.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Arguments of one lamp-current read-back event.
struct TLampRecord {
    float Primary;
    float Boost;
};

// Arguments of one port A status event.
struct TPortARecord {
    bool Flame;
    bool Gas1;
    bool Gas2;
};

// Records every lamp-check and port A event in lists, and exposes the top-signal value and trigger
// ids that the tests inspect.
class TDetectorLink : public TTestLink {
public:
    TDetectorLink() {
        SetOnCheckLampCurrent([this](QObject*, float Primary, float Boost) { LampChecks.append({Primary, Boost}); });
        SetOnTriggerPortA([this](QObject*, bool Flame, bool Gas1, bool Gas2) { PortA.append({Flame, Gas1, Gas2}); });
    }
    QList<TLampRecord> LampChecks;
    QList<TPortARecord> PortA;

    using TComPort::FTopSignal;
    using TComPort::TrigTimerBoost;
    using TComPort::TrigTimerLampCheck;
};

// Values in the stream whose hexadecimal digits hold "A", "B" and "F", as replies do.
const QList<quint16> StreamValues{0x0AAA, 0x0A1B, 0x0FA0};

class TComPortDetectorTest : public ::testing::Test {
protected:
    // Each test starts with the simulator streaming data lines at the real line interval, so
    // replies always arrive among data lines.
    void SetUp() override {
        Link.SetDeviceName(Sim.DevicePath());
        Sim.StreamValues(StreamValues, TDetectorSim::RealLineIntervalMs);
    }

    QList<QByteArray> Sent() const { return Sim.Commands(); }

    // Replies arrive within a few milliseconds; 18 ticks are 100 ms here.
    TTestScale Scale{0.1};
    TDetectorSim Sim;
    TDetectorLink Link;
};

// Call issues one command on the link. Sent is the exact bytes expected at the simulator, carriage
// return included. Action is the single report expected.
struct TCommandCase {
    const char* Name;
    std::function<void(TComPort&)> Call;
    QByteArray Sent;
    TIActions Action;
};

// In this order on one link: the gain code of a gain that is not 1, 10, 100 or 1000 stays.
const TCommandCase CommandCases[] = {
    {"gain 100, reference", [](TComPort& l) { l.SetGainMode(100, mrReference); }, "!BB0\r", iaSetModeGain},
    {"gain 10, ratio", [](TComPort& l) { l.SetGainMode(10, mrRatio); }, "!B40\r", iaSetModeGain},
    {"gain 5 keeps 10, loss", [](TComPort& l) { l.SetGainMode(5, mrLoss); }, "!B60\r", iaSetModeGain},
    {"gain 1000, emission", [](TComPort& l) { l.SetGainMode(1000, mrEmission); }, "!BE0\r", iaSetModeGain},
    {"pump 2 at 50 %", [](TComPort& l) { l.SetPumpSpeed(2, 50); }, "!K7F\r", iaSetSpeedPump},
    {"pump 1 at 100 %", [](TComPort& l) { l.SetPumpSpeed(1, 100); }, "!JFF\r", iaSetSpeedPump},
    {"pump 1 at 0 %", [](TComPort& l) { l.SetPumpSpeed(1, 0); }, "!J00\r", iaSetSpeedPump},
    {"open analysis gas", [](TComPort& l) { l.SetValve(vtAnalysisGas, vpOpen); }, "!G1H\r", iaOpenGas},
    {"close analysis gas", [](TComPort& l) { l.SetValve(vtAnalysisGas, vpClose); }, "!G1L\r", iaCloseGas},
    {"open dryer gas", [](TComPort& l) { l.SetValve(vtDryerGas, vpOpen); }, "!G2H\r", iaOpenGas},
    {"close cooling gas", [](TComPort& l) { l.SetValve(vtCoolingGas, vpClose); }, "!G0L\r", iaCloseGas},
    {"open hydride", [](TComPort& l) { l.SetValve(vtHydride, vpOpen); }, "!G3H\r", iaSetHydrideValve},
    {"close hydride", [](TComPort& l) { l.SetValve(vtHydride, vpClose); }, "!G3L\r", iaSetHydrideValve},
    {"filter 16", [](TComPort& l) { l.SetFilterFactor(16); }, "*F10\r", iaFilterFactor},
    {"filter 300, three digits", [](TComPort& l) { l.SetFilterFactor(300); }, "*F12C\r", iaFilterFactor},
    {"primary lamp 20 mA", [](TComPort& l) { l.SetLampCurrent(128, 64); }, "!L80\r", iaSetPrimaryCurrent},
    // 40 mA works out at 256: still one byte.
    {"primary lamp full scale", [](TComPort& l) { l.SetLampCurrent(256, 0); }, "!LFF\r", iaSetPrimaryCurrent},
    {"reset", [](TComPort& l) { l.ResetInstrumentOnly(); }, "!Z00\r", iaResetInstrument},
};

// Success is the outcome every command must report in this mode. Garbage replies fail like silence
// does.
struct TReplyMode {
    const char* Name;
    TSimulator::TMode Mode;
    bool Success;
    double Scale; // a reply that never comes is waited for in full: shorter ticks
};

const TReplyMode ReplyModes[] = {
    {"acknowledged", TSimulator::smNormal, true, 0.1},
    {"answered with garbage", TSimulator::smGarbage, false, 0.02},
    {"silent", TSimulator::smSilent, false, 0.02},
};

} // namespace

// All commands run on one link in table order, so the gain-5 row follows gain 10. The test waits
// until the simulator holds as many bytes as expected, then compares them exactly. Each command
// must give exactly one report, with the mode's outcome.
TEST_F(TComPortDetectorTest, EachCommandSendsItsBytesAndReportsItsOutcomeOnce) {
    for (const TReplyMode& mode : ReplyModes) {
        TTestScale scale(mode.Scale);
        Sim.SetMode(mode.Mode);
        for (const TCommandCase& c : CommandCases) {
            SCOPED_TRACE(std::string(mode.Name) + ": " + c.Name);
            Sim.ClearRecord();
            Link.Actions.clear();
            c.Call(Link);
            ASSERT_TRUE(WaitUntil([&] { return Sim.ReceivedBytes().size() >= c.Sent.size(); }));
            EXPECT_EQ(Sim.ReceivedBytes(), c.Sent);
            EXPECT_EQ(Link.Actions, (QList<TActionRecord>{{c.Action, mode.Success}}));
        }
    }
}

// A pump number other than 1 or 2 sends only a carriage return and reports failure. GetUSBportUsed
// stays at -1.
TEST_F(TComPortDetectorTest, APumpOtherThanOneOrTwoGetsABareLineEndAndFails) {
    Link.SetPumpSpeed(3, 50);
    ASSERT_TRUE(Sim.WaitForCommands(1));
    EXPECT_EQ(Sim.ReceivedBytes(), "\r");
    EXPECT_EQ(Link.Actions, (QList<TActionRecord>{{iaSetSpeedPump, false}}));
    EXPECT_EQ(Link.GetUSBportUsed(), -1);
}

struct TIdentityCase {
    const char* Name;
    TDetectorSim::TModel Model;
    quint8 ModelCode;
    int Version;
    int Result;
    TInstrumentType Kind;
    QList<QByteArray> Sent;
    QList<TActionRecord> Actions;
};

// Results: AA 1, Vastrel 2, Fennick 3, Tobrin 4, Marwend 5. AA is settled by "?I" alone. Vastrel
// also asks "?V" and reports the version first, and reports no version when it is 0. The others
// ask "?O". Tobrin is the kind given when no model reply comes.
const TIdentityCase IdentityCases[] = {
    {"AA", TDetectorSim::dmAA, 0, 68, 1, itAA, {"?I"}, {{iaID, true}}},
    {"Vastrel 68", TDetectorSim::dmVastrel, 0, 68, 2, itVastrel, {"?I", "?V"}, {{iaVersion, true}, {iaID, true}}},
    {"Vastrel 70", TDetectorSim::dmVastrel, 0, 70, 2, itVastrel, {"?I", "?V"}, {{iaVersion, true}, {iaID, true}}},
    {"Vastrel, no version", TDetectorSim::dmVastrel, 0, 0, 2, itVastrel, {"?I", "?V"}, {{iaID, true}}},
    {"Fennick OE5", TDetectorSim::dmFennick, 0xE5, 68, 3, itFennick, {"?I", "?O"}, {{iaID, true}}},
    {"Fennick OE0", TDetectorSim::dmFennick, 0xE0, 68, 3, itFennick, {"?I", "?O"}, {{iaID, true}}},
    {"Fennick OFF", TDetectorSim::dmFennick, 0xFF, 68, 3, itFennick, {"?I", "?O"}, {{iaID, true}}},
    {"Marwend O63", TDetectorSim::dmMarwend, 0x63, 68, 5, itMarwend, {"?I", "?O"}, {{iaID, true}}},
    {"Marwend O69", TDetectorSim::dmMarwend, 0x69, 68, 5, itMarwend, {"?I", "?O"}, {{iaID, true}}},
    {"Tobrin: no model reply", TDetectorSim::dmTobrin, 0, 68, 4, itTobrin, {"?I", "?O"}, {{iaID, true}}},
};

// Each case uses a fresh link preset to a different kind, so a correct result cannot come from the
// old setting. Whatever the kind, the line stays at 2400 baud and 7 data bits. Only a Vastrel gets
// boost and lamp-check timers, and version 70 sets the top signal to 3000 instead of 1996.
TEST_F(TComPortDetectorTest, IdentificationSetsTheKindAndVersion) {
    for (const TIdentityCase& c : IdentityCases) {
        SCOPED_TRACE(c.Name);
        TDetectorLink link;
        link.SetDeviceName(Sim.DevicePath());
        link.SetInstrumentType(c.Kind == itAA ? itFennick : itAA); // anything but the kind to be found
        Sim.SetModel(c.Model);
        Sim.SetModelCode(c.ModelCode);
        Sim.SetVersion(c.Version);
        Sim.ClearRecord();
        EXPECT_EQ(link.GetInstrumentID(), c.Result);
        EXPECT_EQ(link.InstrumentType(), c.Kind);
        EXPECT_EQ(Sim.Commands(), c.Sent);
        EXPECT_EQ(link.Actions, c.Actions);
        // The detector line keeps its settings whatever the kind.
        EXPECT_EQ(link.Baud(), 2400);
        EXPECT_EQ(link.DataBits(), 7);
        if (c.Kind == itVastrel) {
            EXPECT_EQ(link.FVersion, c.Version);
            EXPECT_EQ(link.FTopSignal, c.Version == 70 ? 3000 : 1996);
            EXPECT_NE(link.TrigTimerBoost, 0);
            EXPECT_NE(link.TrigTimerLampCheck, 0);
        } else {
            EXPECT_EQ(link.TrigTimerBoost, 0);
        }
    }
}

// With no reply the kind set before is kept, 0 is returned and nothing is reported.
TEST_F(TComPortDetectorTest, NoIdentityReplyKeepsTheKindAndReportsNothing) {
    Link.SetInstrumentType(itMarwend);
    Sim.SetMode(TSimulator::smSilent);
    EXPECT_EQ(Link.GetInstrumentID(), 0);
    EXPECT_EQ(Link.InstrumentType(), itMarwend);
    EXPECT_TRUE(Link.Actions.isEmpty());
}

// Raw values are tenths. On version 70 bit 15 is the over-range flag, so 0x8010 gives 0x0010,
// which is 1.6 with over-range set. On 68 the whole of 0x8010 (32784) counts, giving 3278.4 with
// no flag.
TEST_F(TComPortDetectorTest, VersionDecidesWhetherBit15IsTheOverRangeFlag) {
    for (const int version : {68, 70}) {
        SCOPED_TRACE(version);
        TDetectorLink link;
        link.SetDeviceName(Sim.DevicePath());
        Sim.SetModel(TDetectorSim::dmVastrel);
        Sim.SetVersion(version);
        ASSERT_EQ(link.GetInstrumentID(), 2);
        Sim.StopStream();
        Sim.SendLine(TDetectorSim::DataLine(0x8010, 'D', 0));
        ASSERT_TRUE(WaitUntil(
            [&] { return !link.ComData.isEmpty() && link.ComData.last().Packet == QLatin1String("8010,D00"); }));
        EXPECT_FLOAT_EQ(link.ComData.last().Signal, version == 70 ? 1.6f : 3278.4f);
        EXPECT_EQ(link.ComData.last().OverRange, version == 70);
    }
}

// Full scale on both lamps. Only the primary is reported at once. The boost follows on its timer,
// then the "?K" and "?J" queries, and the lamp check reports 40 and 60 mA.
TEST_F(TComPortDetectorTest, LampCurrentsPrimaryThenBoostThenBothReadBack) {
    Sim.SetModel(TDetectorSim::dmVastrel);
    ASSERT_EQ(Link.GetInstrumentID(), 2);
    Sim.ClearRecord();
    const qsizetype before = Sim.CommandTimes().size();
    Link.Actions.clear();
    // Full scale on both lamps: 40 and 60 mA work out at 256.
    Link.SetLampCurrent(256, 256);
    EXPECT_EQ(Link.Actions, (QList<TActionRecord>{{iaSetPrimaryCurrent, true}}));
    ASSERT_TRUE(WaitUntil([&] { return !Link.LampChecks.isEmpty(); }));
    EXPECT_EQ(Sim.Commands(), (QList<QByteArray>{"!LFF", "!MFF", "?K", "?J"}));
    EXPECT_EQ(Link.Actions, (QList<TActionRecord>{{iaSetPrimaryCurrent, true}, {iaSetBoostCurrent, true}}));
    EXPECT_FLOAT_EQ(Link.LampChecks[0].Primary, 40.0f);
    EXPECT_FLOAT_EQ(Link.LampChecks[0].Boost, 60.0f);

    // Boost 90 ticks after the primary, the check 18 ticks after the boost, one second between the two queries;
    // a timer may be late, never early (1 ms of rounding aside).
    const QList<qint64> t = Sim.CommandTimes().mid(before);
    // Two milliseconds of slack per gap cover rounding. The last check is only a loose upper bound
    // on the whole sequence.
    ASSERT_EQ(t.size(), 4);
    EXPECT_GE(t[1] - t[0], Timing::TicksToMs(90) - 2);
    EXPECT_GE(t[2] - t[1], Timing::TicksToMs(18) - 2);
    EXPECT_GE(t[3] - t[2], Timing::ScaledMs(1000) - 2);
    EXPECT_LT(t[3] - t[0], 20 * Timing::ScaledMs(6000));
}

// The empty prefix reply leaves the boost unacknowledged, so it reports failure, the lamp-check
// trigger is not armed and no read-back queries are sent.
TEST_F(TComPortDetectorTest, UnacknowledgedBoostCurrentIsNotCheckedBack) {
    Sim.SetModel(TDetectorSim::dmVastrel);
    ASSERT_EQ(Link.GetInstrumentID(), 2);
    // The longer prefix wins: "!M40" goes unanswered.
    Sim.AddPrefixReply("!M4", QByteArray());
    Sim.ClearRecord();
    Link.Actions.clear();
    Link.SetLampCurrent(128, 64);
    ASSERT_TRUE(WaitUntil([&] { return Link.Actions.size() == 2; }));
    EXPECT_EQ(Link.Actions[1], (TActionRecord{iaSetBoostCurrent, false}));
    EXPECT_FALSE(Link.TimerTriggerArmed(Link.TrigTimerLampCheck));
    EXPECT_EQ(Sim.Commands(), (QList<QByteArray>{"!L80", "!M40"}));
}

TEST_F(TComPortDetectorTest, BoostDueDuringAnotherCommandWaitsForItsReply) {
    Sim.SetModel(TDetectorSim::dmVastrel);
    ASSERT_EQ(Link.GetInstrumentID(), 2);
    Sim.ClearRecord();
    Link.Actions.clear();
    qsizetype commandsAtGainReport = -1;
    Link.SetOnInstrumentAction([&](QObject*, TIActions Action, bool Success) {
        Link.Actions.append({Action, Success});
        if (Action == iaSetModeGain)
            commandsAtGainReport = Sim.Commands().size();
    });
    // Gives the boost a value of 0x40, so the delayed boost sends "!M40". The records of this call
    // are then cleared.
    Link.SetLampCurrent(0, 0x40);
    // The boost comes due a few ticks into a gain command whose acknowledgement takes 30 ticks.
    Sim.SetMode(TSimulator::smLate);
    Sim.SetLateTicks(30);
    Sim.ClearRecord();
    Link.Actions.clear();
    Link.SetTimerTrigger(Link.TrigTimerBoost, 3, true);
    Link.SetGainMode(1, mrRatio);
    // When the gain was reported only its own command had been sent, so the boost that came due
    // during the 30-tick wait was held back until after the reply.
    EXPECT_EQ(commandsAtGainReport, 1);
    ASSERT_TRUE(WaitUntil([&] { return Link.Actions.size() == 2; }));
    EXPECT_EQ(Link.Actions, (QList<TActionRecord>{{iaSetModeGain, true}, {iaSetBoostCurrent, true}}));
    EXPECT_EQ(Sim.Commands().mid(0, 2), (QList<QByteArray>{"!B00", "!M40"}));
}

struct TIdleCase {
    const char* Name;
    std::array<bool, 6> Off; // pump 1, pump 2, gas 1, gas 2, gas 3, lamps
    QList<QByteArray> Sent;
    QList<TActionRecord> Actions;
};

// The last two arguments to SetIdle, 50 and 20, are the pump speeds. Pump 1 at 50 gives the same
// 7F byte as pump 2 at 50 % in the command table. Gases close in the order 1, 2, 0, and the lamps
// go off primary then boost. Flags that are off send nothing.
const TIdleCase IdleCases[] = {
    {"everything",
     {true, true, true, true, true, true},
     {"!J7F", "!K33", "!G1L", "!G2L", "!G0L", "!L00", "!M00"},
     {{iaSetSpeedPump, true},
      {iaSetSpeedPump, true},
      {iaCloseGas, true},
      {iaCloseGas, true},
      {iaCloseGas, true},
      {iaSetPrimaryCurrent, true},
      {iaSetBoostCurrent, true}}},
    {"dryer gas and lamps",
     {false, false, false, true, false, true},
     {"!G2L", "!L00", "!M00"},
     {{iaCloseGas, true}, {iaSetPrimaryCurrent, true}, {iaSetBoostCurrent, true}}},
    {"nothing", {false, false, false, false, false, false}, {}, {}},
};

TEST_F(TComPortDetectorTest, IdleSettingsGoInTheirOrder) {
    for (const TIdleCase& c : IdleCases) {
        SCOPED_TRACE(c.Name);
        Sim.ClearRecord();
        Link.Actions.clear();
        const auto& o = c.Off;
        Link.SetIdle(o[0], o[1], o[2], o[3], o[4], o[5], 50, 20);
        // Compared straight after the call, so SetIdle has sent every command by the time it
        // returns.
        EXPECT_EQ(Sim.Commands(), c.Sent);
        EXPECT_EQ(Link.Actions, c.Actions);
    }
}

struct TPortACase {
    TInstrumentType Kind;
    quint8 Status;
    TPortARecord Expected;
};

// Bit 4 is the flame; bits 2 and 3 are gas 1 and gas 2, the other way round on a Marwend.
const TPortACase PortACases[] = {
    {itTobrin, 0x14, {true, true, false}},
    {itMarwend, 0x14, {true, false, true}},
    {itAA, 0x08, {false, false, true}},
    {itMarwend, 0x08, {false, true, false}},
};

// The status line arrives 6 ticks late, after data lines whose values hold A digits, so the flame
// and gas bits must come from the port A reply. A Marwend swaps gas 1 and gas 2. The status line
// also lands in ComData with ",A" at characters 4 and 5.
TEST_F(TComPortDetectorTest, PortAStatusIsTakenFromThePortALineNotFromAnyA) {
    // The status line comes a few ticks late, after data lines full of hexadecimal A digits.
    Sim.SetMode(TSimulator::smLate);
    Sim.SetLateTicks(6);
    for (const TPortACase& c : PortACases) {
        SCOPED_TRACE(testing::Message() << c.Kind << " " << int(c.Status));
        TDetectorLink link;
        link.SetDeviceName(Sim.DevicePath());
        link.SetInstrumentType(c.Kind);
        Sim.SetPortAStatus(c.Status);
        link.CheckPortAStatus();
        ASSERT_EQ(link.PortA.size(), 1);
        EXPECT_EQ(link.PortA[0].Flame, c.Expected.Flame);
        EXPECT_EQ(link.PortA[0].Gas1, c.Expected.Gas1);
        EXPECT_EQ(link.PortA[0].Gas2, c.Expected.Gas2);
        EXPECT_TRUE(link.Actions.isEmpty());
        // The status line is a data line too.
        EXPECT_TRUE(std::any_of(link.ComData.cbegin(), link.ComData.cend(),
                                [](const TComDataRecord& r) { return r.Packet.mid(4, 2) == QLatin1String(",A"); }));
    }
}

// With no replies, both read-backs still raise their events: flame off and both currents 0. Three
// queries are sent and no action is reported.
TEST_F(TComPortDetectorTest, SilentDetectorStillRaisesTheReadBackEventsWithWhatIsKnown) {
    TTestScale fast(0.02);
    Sim.SetMode(TSimulator::smSilent);
    Link.CheckPortAStatus();
    Link.GetLampCurrent();
    ASSERT_EQ(Link.PortA.size(), 1);
    EXPECT_FALSE(Link.PortA[0].Flame);
    ASSERT_EQ(Link.LampChecks.size(), 1);
    EXPECT_EQ(Link.LampChecks[0].Primary, 0.0f);
    EXPECT_EQ(Link.LampChecks[0].Boost, 0.0f);
    EXPECT_EQ(Sim.Commands(), (QList<QByteArray>{"?A", "?K", "?J"}));
    EXPECT_TRUE(Link.Actions.isEmpty());
}

// An RS-232 reset opens the link without the USB flag. It arms the modem-status trigger and the
// silence check, and allocates the DSR, boost and lamp-check timers.
TEST_F(TComPortDetectorTest, ResetOfAnRS232DetectorArmsTheModemWatchdogAndTheSilenceCheck) {
    Link.SetInstrumentType(itVastrel);
    EXPECT_TRUE(Link.ResetInstrument());
    EXPECT_EQ(Sim.Commands(), QList<QByteArray>{"!Z00"});
    EXPECT_EQ(Link.Actions, (QList<TActionRecord>{{iaResetInstrument, true}}));
    EXPECT_TRUE(Link.Open());
    EXPECT_FALSE(Link.FUsbModel);
    EXPECT_TRUE(Link.StatusTriggerArmed(Link.TrigMS));
    EXPECT_NE(Link.TrigTimerDSR, 0);
    EXPECT_TRUE(Link.TimerTriggerArmed(Link.TrigTimerComCheck));
    EXPECT_NE(Link.TrigTimerBoost, 0);
    EXPECT_NE(Link.TrigTimerLampCheck, 0);
}

// A silent reset reports failure, leaves the port closed and arms neither trigger.
TEST_F(TComPortDetectorTest, DetectorThatDoesNotAnswerTheResetIsLeftClosed) {
    TTestScale fast(0.02);
    Sim.SetMode(TSimulator::smSilent);
    EXPECT_FALSE(Link.ResetInstrument());
    EXPECT_FALSE(Link.Open());
    EXPECT_EQ(Link.Actions, (QList<TActionRecord>{{iaResetInstrument, false}}));
    EXPECT_EQ(Link.TrigMS, 0);
    EXPECT_EQ(Link.TrigTimerComCheck, 0);
}

struct TAdapterCase {
    const char* Name;
    bool SamePort;
    bool ById; // the link names its port by a by-id link to the device
    const char* Manufacturer;
    const char* Description;
    bool Recognised;
};

// Recognition needs the exact strings, case included, either "FTDI" with "FT232R USB UART" or
// "KVL" with "Corvath", and only on the link's own port. A by-id link to that port counts as the
// same port.
const TAdapterCase AdapterCases[] = {
    {"FTDI cable", true, false, "FTDI", "FT232R USB UART", true},
    {"maker's adapter", true, false, "KVL", "Corvath", true},
    {"maker's adapter by its stable name", true, true, "KVL", "Corvath", true},
    {"another FTDI chip", true, false, "FTDI", "FT230X Basic UART", false},
    {"maker with the FTDI description", true, false, "KVL", "FT232R USB UART", false},
    {"letter case differs", true, false, "ftdi", "FT232R USB UART", false},
    {"the FTDI cable is on another port", false, false, "FTDI", "FT232R USB UART", false},
};

TEST_F(TComPortDetectorTest, USBAdapterIsRecognisedByItsStringsOnTheLinksOwnPort) {
    QTemporaryDir dir;
    const QString byId = dir.filePath("usb-KVL_Corvath_A1-if00-port0");
    // The by-id name is a symbolic link in a temporary directory that points at the simulator's
    // pseudo-terminal.
    ASSERT_TRUE(QFile::link(Sim.DevicePath(), byId));
    for (const TAdapterCase& c : AdapterCases) {
        SCOPED_TRACE(c.Name);
        TDetectorLink link;
        link.SetDeviceName(c.ById ? byId : Sim.DevicePath());
        const QList<TUsbPortInfo> ports{
            {QStringLiteral("/dev/ttyS0"), QString(), QString()},
            {c.SamePort ? Sim.DevicePath() : QStringLiteral("/dev/ttyUSB7"), QString::fromLatin1(c.Manufacturer),
             QString::fromLatin1(c.Description)},
        };
        // The lister replaces the system's port list, giving one plain port plus the case's
        // adapter.
        link.SetUsbPortLister([ports] { return ports; });
        ASSERT_TRUE(link.ResetInstrument());
        EXPECT_EQ(link.FUsbModel, c.Recognised);
        // Every detector line is watched for silence, an RS-232 line through its modem lines as well.
        EXPECT_TRUE(link.TimerTriggerArmed(link.TrigTimerComCheck));
        // A recognised adapter is watched only for silence. Otherwise the modem-status trigger is
        // armed as well.
        EXPECT_EQ(link.StatusTriggerArmed(link.TrigMS), !c.Recognised);
    }
}

TEST_F(TComPortDetectorTest, DetectorOnItsUSBAdapterIsLostWhenItFallsSilent) {
    Link.SetUsbPortLister([this] {
        return QList<TUsbPortInfo>{{Sim.DevicePath(), QStringLiteral("FTDI"), QStringLiteral("FT232R USB UART")}};
    });
    ASSERT_TRUE(Link.ResetInstrument());
    // Resetting again without looking at the adapter keeps the USB watchdog.
    Link.SetUsbPortLister([] { return QList<TUsbPortInfo>{}; });
    ASSERT_TRUE(Link.ResetInstrumentOnly());
    EXPECT_TRUE(Link.FUsbModel);
    EXPECT_TRUE(Link.TimerTriggerArmed(Link.TrigTimerComCheck));
    EXPECT_EQ(Link.TrigMS, 0);
    // Data flows: no loss for several periods.
    ProcessEventsFor(static_cast<int>(3 * Timing::TicksToMs(54)));
    // Three silence-check periods of streaming add no report beyond the two resets. Stopping the
    // stream then gives iaLostCom with failure.
    EXPECT_EQ(Link.Actions.size(), 2);
    Sim.StopStream();
    ASSERT_TRUE(WaitUntil([&] { return Link.Actions.size() == 3; }));
    EXPECT_EQ(Link.Actions.last(), (TActionRecord{iaLostCom, false}));
}

TEST_F(TComPortDetectorTest, DetectorOnAnRS232LineIsLostWhenItFallsSilentOrItsLineHangsUp) {
    // Each pass uses its own simulator, so a hang-up cannot affect the other pass.
    for (const bool hangUp : {false, true}) {
        SCOPED_TRACE(hangUp ? "hang-up" : "silent");
        TDetectorSim sim;
        sim.StreamValues(StreamValues, TDetectorSim::RealLineIntervalMs);
        TDetectorLink link;
        link.SetDeviceName(sim.DevicePath());
        ASSERT_TRUE(link.ResetInstrument());
        EXPECT_FALSE(link.FUsbModel);
        // Data flows: no loss for several periods.
        ProcessEventsFor(static_cast<int>(3 * Timing::TicksToMs(54)));
        ASSERT_EQ(link.Actions.size(), 1); // the reset
        const qsizetype values = link.ComData.size();
        EXPECT_GT(values, 0);
        if (hangUp)
            sim.HangUp();
        else
            sim.StopStream();
        ASSERT_TRUE(WaitUntil([&] { return link.Actions.size() == 2; }));
        EXPECT_EQ(link.Actions.last(), (TActionRecord{iaLostCom, false}));
        // Two more periods add nothing, so the loss is reported once.
        ProcessEventsFor(static_cast<int>(2 * Timing::TicksToMs(54)));
        EXPECT_EQ(link.Actions.size(), 2) << "reported once";
    }
}

// For a newcomer: the whole road from a port number to values on the screen. The detector is simulated on a
// pseudo-terminal that Config.ini maps to COM3, as a USB adapter would be mapped on a real station.
TEST(DetectorDemo, ConnectIdentifyAndStream) {
    TDetectorSim detector;
    detector.SetModel(TDetectorSim::dmVastrel);
    detector.SetVersion(70);
    // Raw values are tenths; 0x1234 is 466.0.
    detector.StreamValues({0x1234, 0x1240, 0x1250, 0x1234}, TDetectorSim::RealLineIntervalMs);

    // The ini maps COM3 to the simulator's device. SetSerialPortConfig loads it, so
    // SetComNumber(3) opens the pseudo-terminal.
    QTemporaryDir dir;
    const QString config = dir.filePath("Config.ini");
    QFile ini(config);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SerialPorts]\nCOM3=" + detector.DevicePath().toLocal8Bit() + "\n");
    ini.close();
    SetSerialPortConfig(config);

    TComPort link;
    QList<float> values;
    link.SetOnTriggerComData([&](QObject*, const QString&, float Signal) { values.append(Signal); });
    link.SetComNumber(3);
    ASSERT_TRUE(link.ResetInstrument());
    ASSERT_EQ(link.GetInstrumentID(), 2);
    EXPECT_EQ(link.InstrumentType(), itVastrel);
    // Values from identification are dropped, so only streamed lines count. Eight values mean the
    // four-value stream has been seen at least twice.
    values.clear();
    ASSERT_TRUE(WaitUntil([&] { return values.size() >= 8; }));
    for (const float v : values)
        EXPECT_TRUE(v == 466.0f || v == 467.2f || v == 468.8f) << v;

    // Clearing the mapping keeps COM3 from pointing at this simulator in later tests.
    SetSerialPortConfig(QString());
}
