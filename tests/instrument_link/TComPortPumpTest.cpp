// The SSI pump protocol end to end: the real link on a pseudo-terminal, the simulated isocratic or gradient pump
// on the other end.

#include "TEventWait.h"
#include "TLinkRecords.h"
#include "TPumpLink.h"
#include "TPumpReply.h"
#include "TSSIPumpSim.h"
#include "TTestClock.h"
#include "TTestLink.h"
#include "TTiming.h"

#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Makes TComPort's readIndex and TrigTimerPumpCheck public, so tests can place the poll cycle and
// stop the poll timer.
class TPumpTestLink : public TTestLink {
public:
    using TComPort::readIndex;
    using TComPort::TrigTimerPumpCheck;
};

// What the link says to each kind of pump.
struct TPumpKind {
    const char* Name;
    bool Gradient;
    // Appended after every command on the wire: nothing for the isocratic pump, a newline for the
    // gradient one.
    QByteArray Terminator;
    QByteArray Pressure;
    QByteArray Fault;
    // The exact commands ResetPump is expected to send, in order: two for the isocratic pump, one
    // for the gradient pump.
    QList<QByteArray> Reset;
};

const TPumpKind PumpKinds[] = {
    {"isocratic", false, "", "PR", "RF", {"UP2500", "LP0000"}},
    {"gradient", true, "\n", "b", "f", {"z"}},
};

class TComPortPumpTest : public ::testing::Test {
protected:
    // Called once per kind inside loops, so the fixture's Sim and Link keep state from the
    // previous kind. Tests clear records, counters and PumpData themselves after calling it.
    void Use(const TPumpKind& Kind) {
        Sim.SetGradient(Kind.Gradient);
        Link.SetInstrumentType(itSSIpump);
        Link.SetGradientPump(Kind.Gradient);
        Link.SetDeviceName(Sim.DevicePath());
    }

    // 72 ticks are 400 ms here, a second 100 ms.
    TTestScale Scale{0.1};
    TSSIPumpSim Sim;
    TPumpTestLink Link;
};

// Set puts the simulator into the case's reply behaviour, and Success is the acknowledgement
// result the link must report. The garbage and silent cases get no usable reply, and they run at a
// scale of 0.02 instead of 0.1, which shortens the time waited for them.
struct TReplyCase {
    const char* Name;
    std::function<void(TSSIPumpSim&)> Set;
    bool Success;
    double Scale;
};

const TReplyCase ReplyCases[] = {
    {"acknowledged", [](TSSIPumpSim&) {}, true, 0.1},
    {"refused", [](TSSIPumpSim& s) { s.SetRefuse(true); }, false, 0.1},
    {"garbage", [](TSSIPumpSim& s) { s.SetMode(TSimulator::smGarbage); }, false, 0.02},
    {"silent", [](TSSIPumpSim& s) { s.SetMode(TSimulator::smSilent); }, false, 0.02},
};

} // namespace

// Every combination builds its own scale, simulator and link, so the fixture's shared Sim and Link
// play no part here and no case inherits another's state.
TEST_F(TComPortPumpTest, CommandsAreFramedForTheirPumpAndReportTheirAcknowledgement) {
    for (const TPumpKind& kind : PumpKinds) {
        for (const TReplyCase& c : ReplyCases) {
            SCOPED_TRACE(std::string(kind.Name) + ": " + c.Name);
            TTestScale scale(c.Scale);
            TSSIPumpSim sim(kind.Gradient);
            c.Set(sim);
            TPumpTestLink link;
            link.SetInstrumentType(itSSIpump);
            link.SetGradientPump(kind.Gradient);
            link.SetDeviceName(sim.DevicePath());
            const QByteArray command = kind.Gradient ? "S" : "RU";
            link.SetPumpCommand(QString::fromLatin1(command));
            ASSERT_TRUE(sim.WaitForCommands(1));
            // The whole received stream must be the command plus its terminator, for example "S\n"
            // for the gradient pump and plain "RU" for the isocratic one, with nothing sent before
            // it.
            EXPECT_EQ(sim.ReceivedBytes(), command + kind.Terminator);
            // Exactly one iaPumpAction report per command, and its success is true only for the
            // acknowledged case.
            EXPECT_EQ(link.Actions, (QList<TActionRecord>{{iaPumpAction, c.Success}}));
            // FPumpTX counts the command even when it is refused or goes unanswered.
            EXPECT_EQ(link.FPumpTX, 1);
            // A command's reply is not queued in PumpData; only query replies are.
            EXPECT_TRUE(link.PumpData.isEmpty());
        }
    }
}

// TPumpLink's PumpCommand returns the same success value it reports through the instrument-action
// callback, for each reply case.
TEST(TPumpLinkTest, ACommandSaysWhetherThePumpAcknowledgedIt) {
    for (const TReplyCase& c : ReplyCases) {
        SCOPED_TRACE(c.Name);
        TTestScale scale(c.Scale);
        TSSIPumpSim sim(false);
        c.Set(sim);
        TPumpLink link;
        QList<TActionRecord> actions;
        link.SetOnInstrumentAction([&](QObject*, TIActions Action, bool Success) {
            actions.append({Action, Success});
        });
        link.SetInstrumentType(itSSIpump);
        link.SetDeviceName(sim.DevicePath());
        EXPECT_EQ(link.PumpCommand("RU"), c.Success);
        EXPECT_EQ(actions, (QList<TActionRecord>{{iaPumpAction, c.Success}})) << "still reported as always";
    }
}

// Both kinds are run on the same fixture, each with the simulated pressure set to 42. The reply
// text "OK,0042/" is expected for both protocols.
TEST_F(TComPortPumpTest, QueryReplyIsDeliveredWithItsQuery) {
    for (const TPumpKind& kind : PumpKinds) {
        SCOPED_TRACE(kind.Name);
        Use(kind);
        // Use does not clear PumpData, and without this the previous kind's reply would sit at
        // index 0.
        Link.PumpData.clear();
        Sim.SetPressure(42);
        Link.GetPumpCommand(QString::fromLatin1(kind.Pressure));
        ASSERT_TRUE(WaitUntil([&] { return !Link.PumpData.isEmpty(); }));
        EXPECT_EQ(Link.PumpData[0].Packet, "OK,0042/");
        EXPECT_EQ(Link.PumpData[0].Command, QString::fromLatin1(kind.Pressure));
        EXPECT_FALSE(Link.pumpError);
        // Only the tail is compared, because the shared Sim still holds the bytes received for the
        // previous kind.
        EXPECT_EQ(Sim.ReceivedBytes().right(kind.Pressure.size() + kind.Terminator.size()),
                  kind.Pressure + kind.Terminator);
    }
}

// While a PR query waits for its answer, an acknowledged RU command must not consume the query.
// readPump stays set, and the next reply to arrive is paired with PR.
TEST_F(TComPortPumpTest, AcknowledgementEndIsNoReplyToAnOutstandingQuery) {
    Use(PumpKinds[0]);
    // A pressure query the pump leaves unanswered for now.
    Sim.SetMode(TSimulator::smSilent);
    Link.GetPumpCommand("PR");
    ASSERT_TRUE(Sim.WaitForCommands(1));
    Sim.SetMode(TSimulator::smNormal);
    Link.SetPumpCommand("RU");
    EXPECT_EQ(Link.Actions, (QList<TActionRecord>{{iaPumpAction, true}}));
    // This gives a wrongly delivered reply time to show up in PumpData before the check.
    ProcessEventsFor(50);
    EXPECT_TRUE(Link.PumpData.isEmpty());
    EXPECT_TRUE(Link.readPump);
    // The next reply that comes answers the query.
    Sim.Send("OK,0007/");
    ASSERT_TRUE(WaitUntil([&] { return !Link.PumpData.isEmpty(); }));
    EXPECT_EQ(Link.PumpData[0].Packet, "OK,0007/");
    EXPECT_EQ(Link.PumpData[0].Command, "PR");
}

TEST_F(TComPortPumpTest, ResetSendsItsSequenceZeroesTheCountsAndStartsThePoll) {
    for (const TPumpKind& kind : PumpKinds) {
        SCOPED_TRACE(kind.Name);
        Use(kind);
        Sim.ClearRecord();
        Link.Actions.clear();
        Link.PumpData.clear();
        // Any nonzero value works here; 9 makes it visible that the reset sets FPumpTX to its own
        // command count and FPumpRX to zero.
        Link.FPumpTX = 9;
        Link.FPumpRX = 9;
        // An outstanding query: neither the first command's acknowledgement nor the rest of the reset reply
        // answers it.
        Sim.SetMode(TSimulator::smSilent);
        Link.GetPumpCommand(QString::fromLatin1(kind.Pressure));
        ASSERT_TRUE(Sim.WaitForCommands(1));
        Sim.ClearRecord();
        Sim.SetMode(TSimulator::smNormal);
        // With 72 ticks to 400 ms at this scale, 36 ticks puts the first poll about 200 ms after
        // the reset.
        Link.PumpCheckTicks = 36;
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(Link.ResetPump());
        // ResetPump blocks for the scaled 2000 ms (isocratic) or 1000 ms (gradient) before
        // returning; the 2 ms margin allows for clock rounding.
        EXPECT_GE(clock.elapsed(), Timing::ScaledMs(kind.Gradient ? 1000 : 2000) - 2);
        EXPECT_EQ(Sim.Commands(), kind.Reset);
        // A reset raises a single report for its whole sequence, not one per command.
        EXPECT_EQ(Link.Actions, (QList<TActionRecord>{{iaPumpAction, true}}));
        // The count is 2 for the isocratic pump and 1 for the gradient pump. The earlier value 9
        // and the outstanding pressure query no longer count.
        EXPECT_EQ(Link.FPumpTX, kind.Reset.size());
        EXPECT_EQ(Link.FPumpRX, 0);
        EXPECT_TRUE(Link.PumpData.isEmpty());
        EXPECT_TRUE(Link.TimerTriggerArmed(Link.TrigTimerPumpCheck));
        // One command beyond the reset sequence is the first poll, which must be the kind's
        // pressure query.
        ASSERT_TRUE(Sim.WaitForCommands(static_cast<int>(kind.Reset.size()) + 1));
        EXPECT_EQ(Sim.Commands().last(), kind.Pressure);
        // Disarming the poll keeps its queries out of the next kind's iteration on the shared
        // fixture.
        Link.SetTimerTrigger(Link.TrigTimerPumpCheck, 0, false);
    }
}

// Only the failing reply cases are run. Each one still expects every reset command to be sent, so
// one failed step does not cut the sequence short.
TEST_F(TComPortPumpTest, FailedResetReportsFailureAndStartsNoPoll) {
    for (const TPumpKind& kind : PumpKinds) {
        for (const TReplyCase& c : ReplyCases) {
            if (c.Success)
                continue;
            SCOPED_TRACE(std::string(kind.Name) + ": " + c.Name);
            TTestScale scale(c.Scale);
            TSSIPumpSim sim(kind.Gradient);
            c.Set(sim);
            TPumpTestLink link;
            link.SetInstrumentType(itSSIpump);
            link.SetGradientPump(kind.Gradient);
            link.SetDeviceName(sim.DevicePath());
            EXPECT_FALSE(link.ResetPump());
            EXPECT_EQ(link.Actions, (QList<TActionRecord>{{iaPumpAction, false}}));
            // A zero trigger means no poll timer was started.
            EXPECT_EQ(link.TrigTimerPumpCheck, 0);
            EXPECT_EQ(sim.Commands(), kind.Reset);
        }
    }
}

TEST_F(TComPortPumpTest, PollAsksForThePressureFourTimesThenForFaults) {
    for (const TPumpKind& kind : PumpKinds) {
        SCOPED_TRACE(kind.Name);
        Use(kind);
        Link.PumpCheckTicks = 9;
        Link.Actions.clear();
        // A reset leaves the cycle where it stood.
        Link.readIndex = 0;
        ASSERT_TRUE(Link.ResetPump());
        Sim.ClearRecord();
        Link.PumpData.clear();
        ASSERT_TRUE(WaitUntil([&] { return Link.PumpData.size() >= 6; }));
        const QByteArray p = kind.Pressure;
        const QByteArray f = kind.Fault;
        // The cycle has five slots: four pressure queries, then a fault query, then back to
        // pressure.
        EXPECT_EQ(Sim.Commands().mid(0, 6), (QList<QByteArray>{p, p, p, p, f, p}));
        EXPECT_EQ(Link.PumpData[3].Packet, "OK,1234/");
        EXPECT_EQ(Link.PumpData[4].Packet, "OK,0,0,0/");
        EXPECT_EQ(Link.PumpData[4].Command, QString::fromLatin1(f));
        EXPECT_GE(Link.FPumpRX, 6);
        // The only report is the reset's; answered polls add none.
        EXPECT_EQ(Link.Actions.size(), 1);
        Link.SetTimerTrigger(Link.TrigTimerPumpCheck, 0, false);
    }
}

TEST_F(TComPortPumpTest, SilentPumpIsQueriedFiveTimesThenReportedLostUntilItSpeaks) {
    Use(PumpKinds[0]);
    Link.PumpCheckTicks = 9;
    ASSERT_TRUE(Link.ResetPump());
    Sim.SetMode(TSimulator::smSilent);
    Sim.ClearRecord();
    Link.Actions.clear();
    // Nothing has come since the reset.
    Link.FActive = false;
    ASSERT_TRUE(WaitUntil([&] { return Link.Actions.size() >= 2; }));
    // After four PR queries and one RF go unanswered, no further queries are sent while the pump
    // stays silent.
    EXPECT_EQ(Sim.Commands(), (QList<QByteArray>{"PR", "PR", "PR", "PR", "RF"}));
    EXPECT_EQ(Link.Actions[0], (TActionRecord{iaLostCom, false}));
    EXPECT_EQ(Link.Actions[1], (TActionRecord{iaLostCom, false}));
    // One character ends the silence: the queries go on where the cycle stood.
    Sim.Send("x");
    ASSERT_TRUE(Sim.WaitForCommands(6));
    EXPECT_EQ(Sim.Commands()[5], "PR");
}

TEST_F(TComPortPumpTest, AcknowledgedCommandAfterAnErrorReplyRestartsThePollPeriod) {
    Use(PumpKinds[0]);
    // 18 × 60 = 1080 ticks, which is 6000 ms at 72 ticks per 400 ms, so the original period would
    // bring no query during the wait below.
    Link.PumpCheckTicks = 18 * 60;
    ASSERT_TRUE(Link.ResetPump());
    Sim.SetRefuse(true);
    Link.GetPumpCommand("PR");
    ASSERT_TRUE(WaitUntil([&] { return !Link.PumpData.isEmpty(); }));
    EXPECT_EQ(Link.PumpData[0].Packet, "Er/");
    EXPECT_TRUE(Link.pumpError);
    Sim.SetRefuse(false);
    Sim.ClearRecord();
    // With a short period now, only a restarted period brings a query soon.
    Link.PumpCheckTicks = 9;
    Link.SetPumpCommand("RU");
    ASSERT_TRUE(Sim.WaitForCommands(2, 5000));
    EXPECT_EQ(Sim.Commands(), (QList<QByteArray>{"RU", "PR"}));
}

TEST_F(TComPortPumpTest, PollDueWhileACommandAwaitsItsReplyWaitsForIt) {
    Use(PumpKinds[0]);
    Link.PumpCheckTicks = 18 * 60;
    ASSERT_TRUE(Link.ResetPump());
    qsizetype commandsAtReport = -1;
    Link.SetOnInstrumentAction([&](QObject*, TIActions Action, bool Success) {
        Link.Actions.append({Action, Success});
        commandsAtReport = Sim.Commands().size();
    });
    Sim.ClearRecord();
    Link.Actions.clear();
    // The poll comes due 3 ticks into a command whose acknowledgement takes 30.
    Sim.SetMode(TSimulator::smLate);
    Sim.SetLateTicks(30);
    Link.PumpCheckTicks = 3;
    Link.SetTimerTrigger(Link.TrigTimerPumpCheck, 3, true);
    Link.SetPumpCommand("RU");
    EXPECT_EQ(Link.Actions, (QList<TActionRecord>{{iaPumpAction, true}}));
    // One command recorded when the report fires shows that the due PR poll was held back until
    // RU's acknowledgement came in.
    EXPECT_EQ(commandsAtReport, 1);
    ASSERT_TRUE(Sim.WaitForCommands(2));
    EXPECT_EQ(Sim.Commands().mid(0, 2), (QList<QByteArray>{"RU", "PR"}));
    Link.SetTimerTrigger(Link.TrigTimerPumpCheck, 0, false);
}

namespace {

// Incoming is fed to the decoder one character at a time. Replies lists the completed replies in
// order, and Errors holds the error flag for each.
struct TCollectCase {
    const char* Name;
    QByteArray Incoming;
    QStringList Replies;
    QList<bool> Errors;
};

// From these rows: only the exact letter case "Er" marks an error, and it can appear anywhere in
// the reply. A trailing "OK,1" with no slash stays pending and produces no reply. A lone "/" still
// counts as a reply.
const TCollectCase CollectCases[] = {
    {"acknowledgement", "OK/", {"OK/"}, {false}},
    {"error reply", "Er/", {"Er/"}, {true}},
    {"pressure", "OK,1234/", {"OK,1234/"}, {false}},
    {"fault", "OK,0,1,0/", {"OK,0,1,0/"}, {false}},
    {"two at once, the rest pending", "OK/Er/OK,1", {"OK/", "Er/"}, {false, true}},
    {"letter case of the error", "er/ER/", {"er/", "ER/"}, {false, false}},
    {"error inside a longer reply", "OK,Er,1/", {"OK,Er,1/"}, {true}},
    {"bare end", "/", {"/"}, {false}},
};

} // namespace

TEST(TPumpReplyTest, RepliesEndAtTheirSlash) {
    for (const TCollectCase& c : CollectCases) {
        SCOPED_TRACE(c.Name);
        QString pending;
        bool overflow = false;
        QStringList replies;
        QList<bool> errors;
        for (const char ch : c.Incoming) {
            // The decoder keeps its state in pending and overflow, which the caller owns and
            // passes back on every call.
            const TPumpReplyStep step = DecodePumpChar(pending, overflow, ch);
            EXPECT_NE(step.Kind, prNoise);
            if (step.Kind == prReply) {
                replies.append(step.Reply);
                errors.append(step.Error);
            }
        }
        EXPECT_EQ(replies, c.Replies);
        EXPECT_EQ(errors, c.Errors);
    }
}

TEST(TPumpReplyTest, OverlongRunIsDroppedAtItsSlashAndTheNextReplyIsWhole) {
    QString pending;
    bool overflow = false;
    // Every character of an over-long run still reports pending; none is reported as a reply or as
    // noise.
    for (qsizetype i = 0; i < MaxPumpReply + 10; ++i)
        EXPECT_EQ(DecodePumpChar(pending, overflow, 'x').Kind, prPending);
    // pending stops growing at MaxPumpReply; the ten extra characters are not kept.
    EXPECT_EQ(pending.size(), MaxPumpReply);
    // The slash that ends an overflowed run reports noise rather than a reply, and it clears
    // pending.
    EXPECT_EQ(DecodePumpChar(pending, overflow, '/').Kind, prNoise);
    EXPECT_TRUE(pending.isEmpty());
    TPumpReplyStep step;
    for (const char ch : QByteArray("OK/"))
        step = DecodePumpChar(pending, overflow, ch);
    // A normal reply right after the dropped run comes out whole, so the overflow state does not
    // carry past the slash.
    EXPECT_EQ(step.Kind, prReply);
    EXPECT_EQ(step.Reply, "OK/");
}
