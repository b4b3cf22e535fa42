// Sending and awaiting replies over a real pseudo-terminal.

#include "TDetectorSim.h"
#include "TDialogs.h"
#include "TEventWait.h"
#include "TExceptions.h"
#include "TFakePortDevice.h"
#include "TSimulator.h"
#include "TTestClock.h"
#include "TTestLink.h"
#include "TTiming.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// Each test gets a simulator behind a pseudo-terminal and a link that points at its device path as
// a Cetac. The link is not opened here, so tests open it themselves or let SendToport do it.
class TComPortWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Link.SetDeviceName(Sim.DevicePath());
        Link.SetInstrumentType(itCetac);
    }

    TSimulator Sim;
    TTestLink Link;
};

// Ticks long enough that a reply which is on its way always arrives first, even on a loaded machine.
constexpr int Generous = 180;

} // namespace

// The first SendToport opens a closed port. For a Cetac the text goes out unchanged and FPumpTX
// stays 0; for an SSI pump each send adds one, giving 2 after two sends. The expected total is 5 +
// 2 + 5 bytes: "home\r", "RU", and "50 µl" at one byte per character.
TEST_F(TComPortWaitTest, SendToportOpensThePortAndWritesTheCommandAsItIs) {
    ASSERT_FALSE(Link.Open());
    Link.SendToport("home\r");
    EXPECT_TRUE(Link.Open());
    ASSERT_TRUE(Sim.WaitForCommands(1));
    EXPECT_EQ(Sim.ReceivedBytes(), QByteArray("home\r"));
    EXPECT_EQ(Link.FPumpTX, 0);

    Link.SetInstrumentType(itSSIpump);
    Link.SendToport("RU");
    Link.SendToport(QString::fromUtf8("50 \u00b5l"));
    ASSERT_TRUE(WaitUntil([&] { return Sim.ReceivedBytes().size() == 5 + 2 + 5; }));
    // Single-byte text, no terminator added: the micro sign is one byte.
    EXPECT_EQ(Sim.ReceivedBytes().mid(5), QByteArray("RU50 \xb5l"));
    EXPECT_EQ(Link.FPumpTX, 2);
}

// The three bytes "OK\r" wait in the line before the send. SendToport throws them away, so the
// wait for ERR^OK finds nothing and gives 0 after its 18 ticks scaled by 0.01.
TEST_F(TComPortWaitTest, SendToportDiscardsWhatArrivedBefore) {
    Link.SetOpen(true);
    Sim.Send("OK\r");
    ASSERT_TRUE(WaitUntil([&] { return Link.Line()->Waiting() == 3; }));
    Link.SendToport("x\r");
    TTestScale fast(0.01);
    TSilentDevice silent;
    EXPECT_EQ(Link.WaitReply("ERR^OK", 18), 0);
}

// A port that cannot open makes SendToport throw EComPortError, and the link stays closed.
TEST_F(TComPortWaitTest, SendToportOnAPortThatCannotOpenThrows) {
    TTestLink link;
    link.SetDeviceName("/nonexistent/tty");
    EXPECT_THROW(link.SendToport("x\r"), EComPortError);
    EXPECT_FALSE(link.Open());
}

// Alternatives are separated by '^', and Expected is the 1-based position of the alternative that
// matched.
struct TWaitCase {
    const char* Name;
    QByteArray Incoming;
    QString Alternatives;
    int Expected;
    QByteArray Left; // what a later reader still finds
};

// In "I00I50" the I00 is complete first, so the second alternative wins and I50 is left. In the
// split case the M of "M00" completes the match and "00\r" stays. With "OK", K and OK end at the
// same byte, and the first in the list is taken.
const TWaitCase WaitCases[] = {
    {"second alternative", "xxOKyy", "ERR^OK", 2, "yy"},
    {"first alternative", "ERR\r", "ERR^OK", 1, "\r"},
    {"the one that arrives first wins", "I00I50", "I50^I00^IF0", 2, "I50"},
    {"split over the stream", "0000,B40\r0000,M00\r", "M", 1, "00\r"},
    {"same final byte: the earlier in the list", "OK", "K^OK", 1, ""},
};

TEST_F(TComPortWaitTest, WaitReplyGivesThePositionOfTheFirstReplyAndKeepsWhatFollows) {
    Link.SetOpen(true);
    for (const TWaitCase& c : WaitCases) {
        SCOPED_TRACE(c.Name);
        Sim.Send(c.Incoming);
        EXPECT_EQ(Link.WaitReply(c.Alternatives, Generous), c.Expected);
        // Reading what is left proves the wait consumed no more than its match. The zero count
        // afterwards keeps each case's bytes from leaking into the next.
        if (!c.Left.isEmpty()) {
            EXPECT_TRUE(Link.WaitString(Generous, QString::fromLatin1(c.Left)));
        }
        EXPECT_EQ(Link.Line()->Waiting(), 0);
    }
}

TEST_F(TComPortWaitTest, LetterCaseCountsForWaitReplyButNotForWaitString) {
    Link.SetOpen(true);
    TTestScale fast(0.01);
    {
        TSilentDevice noMatch;
        Sim.Send("ok\r");
        EXPECT_EQ(Link.WaitReply("ERR^OK", 18), 0);
    }
    Sim.Send("ok\r");
    EXPECT_TRUE(Link.WaitString(Generous * 100, "OK"));
    Sim.Send("Cetac");
    EXPECT_TRUE(Link.WaitString(Generous * 100, "CETAC"));
}

// A closed link returns at once with 0 or false and never raises FReadPort.
TEST_F(TComPortWaitTest, TimeOutAndClosedPortGiveNoReply) {
    // Closed: no wait at all.
    EXPECT_EQ(Link.WaitReply("OK", Generous), 0);
    EXPECT_FALSE(Link.WaitString(Generous, "OK"));
    EXPECT_FALSE(Link.FReadPort);

    Link.SetOpen(true);
    {
        TTestScale fast(0.1);
        TSilentDevice silent;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(Link.WaitReply("ERR^OK", 18), 0); // 100 ms at this scale
        // At least 90 ms, allowing for coarse timers, shows the wait ran its full scaled time;
        // FReadPort is lowered again once it ends.
        EXPECT_GE(clock.elapsed(), 90);
        EXPECT_FALSE(Link.FReadPort);
    }

    // The line hangs up while the wait runs: the wait ends at once with no reply.
    QTimer::singleShot(20, &Sim, [&] { Sim.HangUp(); });
    QElapsedTimer clock;
    clock.start();
    // 18 × 60 ticks is a minute unscaled, since 18 ticks are 100 ms at scale 0.1. Ending well
    // under 30 s shows the hang-up ended the wait, and the link is closed afterwards.
    EXPECT_EQ(Link.WaitReply("OK", 18 * 60), 0);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_FALSE(Link.Open());
}

// While a wait reads the port, incoming lines go to the wait and not to the receive handler that
// fills ComData. The first streamed lines reach ComData before the wait, and ComData is then
// cleared. The V68 line sent 50 ms into the wait is matched by "V".
TEST_F(TComPortWaitTest, ReceiveHandlerLeavesTheCharactersToTheWait) {
    Link.SetInstrumentType(itTobrin);
    Link.SetOpen(true);
    Sim.StartStream({"0100,B40", "0200,B40"}, 5, true);
    ASSERT_TRUE(WaitUntil([&] { return Link.ComData.size() >= 2; }));
    Link.ComData.clear();
    QTimer::singleShot(50, &Sim, [&] { Sim.Send("0300,V68\r"); });
    EXPECT_EQ(Link.WaitReply("V", Generous), 1);
    Sim.StopStream();
    // Nothing that came during the wait reached the handler.
    EXPECT_TRUE(Link.ComData.isEmpty());
}

// A handler run from a timer inside the outer WaitReply sends and waits on the same link. The
// inner wait gets 1 from the simulator's "0000,M80" reply and must leave FReadPort raised, because
// the outer wait is still running. The data line sent afterwards is left for the outer wait, not
// the handler, so ComData stays empty; FReadPort drops only when the outer wait ends.
TEST_F(TComPortWaitTest, WaitNestedInAHandlerKeepsTheOuterWaitReading) {
    Link.SetInstrumentType(itTobrin);
    Link.SetOpen(true);
    Sim.AddReply("!M80", "0000,M80");
    bool innerDone = false;
    int innerResult = -1;
    bool readPortAfterInner = false;
    QTimer::singleShot(0, &Link, [&] {
        // A handler that runs inside the outer wait sends and waits on the same link.
        Link.SendToport("!M80\r");
        innerResult = Link.WaitReply("M", Generous);
        readPortAfterInner = Link.FReadPort;
        // A data line arrives while the outer wait is still waiting: it is the outer wait's to read.
        Sim.Send("1234,B40\r");
        // "1234,B40\r" is nine bytes, so this waits until the line is either in the port's buffer
        // or in ComData, where the final check would catch it.
        EXPECT_TRUE(WaitUntil([&] { return Link.Line()->Waiting() >= 9 || !Link.ComData.isEmpty(); }));
        ProcessEventsFor(20);
        innerDone = true;
        Sim.Send("OUTER\r");
    });
    EXPECT_EQ(Link.WaitReply("OUTER", Generous), 1);
    EXPECT_TRUE(innerDone);
    EXPECT_EQ(innerResult, 1);
    EXPECT_TRUE(readPortAfterInner);
    EXPECT_TRUE(Link.ComData.isEmpty());
    EXPECT_FALSE(Link.FReadPort);
}

// The link is deleted by a timer while its own WaitReply runs, and the wait has to see that and
// return 0.
TEST_F(TComPortWaitTest, LinkDeletedDuringItsWaitIsNoticed) {
    auto* link = new TTestLink;
    link->SetDeviceName(Sim.DevicePath());
    link->SetOpen(true);
    QTimer::singleShot(10, [link] { delete link; });
    EXPECT_EQ(link->WaitReply("OK", Generous), 0);
}

struct TQuitCase {
    const char* Name;
    TInstrumentType Kind;
    // Runs one kind of wait for the given ticks and returns true if something came.
    std::function<bool(TTestLink&, int Ticks)> Wait; // true: something came
};

const TQuitCase QuitCases[] = {
    {"WaitReply", itCetac, [](TTestLink& l, int Ticks) { return l.WaitReply("ERR^OK", Ticks) != 0; }},
    {"WaitString", itCetac, [](TTestLink& l, int Ticks) { return l.WaitString(Ticks, "OK"); }},
    {"data-line wait", itTobrin,
     [](TTestLink& l, int Ticks) {
         l.readPrimary = true;
         return l.WaitForDataLine(l.readPrimary, Ticks) != 0;
     }},
};

// For each kind of wait on a silent simulator, quitting the application 20 ms in must end the wait
// with nothing, well before its minute-long deadline, and with FReadPort lowered.
TEST_F(TComPortWaitTest, APendingWaitEndsWithNothingWhenTheApplicationQuits) {
    for (const TQuitCase& c : QuitCases) {
        SCOPED_TRACE(c.Name);
        TSimulator sim; // says nothing
        TTestLink link;
        link.SetDeviceName(sim.DevicePath());
        link.SetInstrumentType(c.Kind);
        link.SetOpen(true);
        const int ticks = 18 * 60;
        bool got = true;
        bool deadlineReached = true;
        InApplicationLoop([&] {
            QTimer::singleShot(20, qApp, [] { QCoreApplication::quit(); });
            // The deadline is the wait's own length in milliseconds, so a deadline not reached
            // shows that the quit, not a timeout, ended the wait.
            const QDeadlineTimer deadline(Timing::TicksToMs(ticks));
            got = c.Wait(link, ticks);
            deadlineReached = deadline.hasExpired();
        });
        EXPECT_FALSE(got);
        EXPECT_FALSE(deadlineReached);
        EXPECT_FALSE(link.FReadPort);
    }
}

// What a handler of the link throws is shown once, whatever its type, and the link goes on.
struct TThrowCase {
    const char* Name;
    std::function<void()> Throw;
    QString Text;
};

const TThrowCase ThrowCases[] = {
    {"our own type", [] { throw EConvertError(QStringLiteral("'1,5' is not a valid floating point value")); },
     QStringLiteral("'1,5' is not a valid floating point value")},
    {"a standard one", [] { throw std::runtime_error("Handler failed"); }, QStringLiteral("Handler failed")},
    {"anything else", [] { throw 42; }, QStringLiteral("Unknown error")},
};

// Under a 0.1 scale, a Vastrel detector simulator streams lines while GetLampCurrent waits.
// std::exchange makes the trigger handler throw only on its first line. The lamp check still
// completes once, at least three more lines arrive after it, and one dialog shows the exception's
// text, with "Unknown error" for a thrown int.
TEST(TComPortThrowingHandlerTest, ADetectorLineHandlerThatThrowsInsideAWaitIsShownOnceAndTheLinesGoOn) {
    TTestScale scale(0.1);
    for (const TThrowCase& c : ThrowCases) {
        SCOPED_TRACE(c.Name);
        TDetectorSim sim;
        sim.SetModel(TDetectorSim::dmVastrel);
        TTestLink link;
        link.SetDeviceName(sim.DevicePath());
        ASSERT_EQ(link.GetInstrumentID(), 2);
        TScopedScriptedDialogs dialogs;
        int lines = 0;
        bool thrown = false;
        link.SetOnTriggerComData([&](QObject*, const QString&, float) {
            ++lines;
            if (!std::exchange(thrown, true))
                c.Throw();
        });
        int checks = 0;
        link.SetOnCheckLampCurrent([&](QObject*, float, float) { ++checks; });
        sim.StreamValues({0x0100}, TDetectorSim::RealLineIntervalMs);

        // The first line arrives while the check's waits are on the stack.
        link.GetLampCurrent();
        EXPECT_TRUE(thrown);
        EXPECT_EQ(checks, 1);
        const int before = lines;
        EXPECT_TRUE(WaitUntil([&] { return lines >= before + 3; }));
        EXPECT_EQ(dialogs.Script.Texts(), QStringList{c.Text});
        sim.StopStream();
    }
}

// A port device that fails once, when told to, at the next look at its state.
class TFailingDevice : public TFakePortDevice {
public:
    // Mutable because IsOpen is const; std::exchange clears the flag, so only one call throws.
    mutable bool FailOnce = false;
    bool IsOpen() const override {
        if (std::exchange(FailOnce, false))
            throw std::runtime_error("Device failed");
        return TFakePortDevice::IsOpen();
    }
};

struct TNestedWaitCase {
    const char* Name;
    std::function<void(TTestLink&, int Ticks)> Wait;
};

const TNestedWaitCase NestedWaitCases[] = {
    {"WaitReply", [](TTestLink& l, int Ticks) { l.WaitReply("NEVER", Ticks); }},
    {"data-line wait",
     [](TTestLink& l, int Ticks) {
         const bool never = true;
         l.WaitForDataLine(never, Ticks);
     }},
};

// For each kind of wait, the first line's handler waits on the link. Ten ms later the device is
// set to fail and reports Lost, so the next IsOpen throws out of the wait. The error must show
// once as "Device failed", AwaitingReply must be false again, and two later lines must reach the
// handler, making three.
TEST(TComPortThrowingHandlerTest, AnErrorThatLeavesAWaitPutsTheLinksWaitStateBack) {
    for (const TNestedWaitCase& c : NestedWaitCases) {
        SCOPED_TRACE(c.Name);
        TScopedScriptedDialogs dialogs;
        TTestLink link;
        // The raw pointer stays usable because the link owns the device through the unique_ptr for
        // as long as the link lives.
        auto* device = new TFailingDevice;
        link.SetPortDevice(std::unique_ptr<TPortDevice>(device));
        link.SetDeviceName("fake");
        link.SetOpen(true);
        int lines = 0;
        link.SetOnTriggerComData([&](QObject*, const QString&, float) {
            // Only the first line waits; later lines are just counted.
            if (++lines > 1)
                return;
            // The line's handler waits on the link, and the wait is left by an error.
            QTimer::singleShot(10, device, [device] {
                device->FailOnce = true;
                emit device->Lost();
            });
            c.Wait(link, 18 * 60);
            // Reached only if the wait returned normally instead of being left by the exception.
            ADD_FAILURE() << "the wait ended without the error";
        });
        device->Feed("0100,D00\r");
        ASSERT_TRUE(WaitUntil([&] { return !dialogs.Script.Records.empty(); }));
        // Commands of the link's timers are no longer held back, and the receive handler reads the port again.
        EXPECT_FALSE(link.AwaitingReply());
        device->Feed("0200,D00\r0300,D00\r");
        EXPECT_TRUE(WaitUntil([&] { return lines == 3; }));
        EXPECT_EQ(dialogs.Script.Texts(), QStringList{QStringLiteral("Device failed")});
    }
}
