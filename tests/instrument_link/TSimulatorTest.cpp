// The simulator base that every instrument simulator builds on, seen through a real link: its table, its
// modes and its record of commands.

#include "TSimulator.h"
#include "TEventWait.h"
#include "TTestClock.h"
#include "TTestLink.h"
#include "TTiming.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

class TSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sim.AddReply("VER", "Cetac 1.0");
        Sim.AddPrefixReply("MOVE", "OK");
        Sim.AddPrefixHandler("MOVE(9", [](const QByteArray& c) { return "ERR " + c.mid(5); });
        Link.SetDeviceName(Sim.DevicePath());
        Link.SetInstrumentType(itCetac);
    }

    TTestScale Scale{0.1};
    TSimulator Sim;
    TTestLink Link;
};

} // namespace

TEST_F(TSimulatorTest, AnswersFromItsTableAndRecordsEveryCommand) {
    Link.SendToport("VER\r");
    EXPECT_EQ(Link.WaitReply("Cetac", 1800), 1);
    Link.SendToport("MOVE(3)\r");
    EXPECT_EQ(Link.WaitReply("ERR^OK", 1800), 2);
    // The longest prefix wins.
    Link.SendToport("MOVE(97)\r");
    EXPECT_TRUE(Link.WaitString(1800, "err 97)\r"));
    Link.SendToport("UNKNOWN\r");
    ASSERT_TRUE(Sim.WaitForCommands(4));
    EXPECT_EQ(Sim.Commands(), (QList<QByteArray>{"VER", "MOVE(3)", "MOVE(97)", "UNKNOWN"}));
}

TEST_F(TSimulatorTest, SilentGarbageLateAndDroppedLines) {
    Sim.SetMode(TSimulator::smSilent);
    Link.SendToport("VER\r");
    EXPECT_EQ(Link.WaitReply("Cetac", 18), 0);

    Sim.SetMode(TSimulator::smGarbage);
    Link.SendToport("VER\r");
    EXPECT_TRUE(Link.WaitString(1800, "#?~\r"));

    Sim.SetMode(TSimulator::smLate);
    Sim.SetLateTicks(180);
    Link.SendToport("VER\r");
    {
        TSilentDevice tooLate; // for a window shorter than the delay
        EXPECT_EQ(Link.WaitReply("Cetac", 18), 0);
    }
    EXPECT_EQ(Link.WaitReply("Cetac", 1800), 1);

    Sim.SetMode(TSimulator::smDropLine);
    Sim.StartStream({"0000,B40"}, 1, true);
    Link.SendToport("VER\r");
    EXPECT_EQ(Link.WaitReply("Cetac^B40", 18), 0);
    // Back again: the stream resumes.
    Sim.SetMode(TSimulator::smNormal);
    EXPECT_EQ(Link.WaitReply("Cetac^B40", 1800), 2);
    EXPECT_EQ(Sim.Commands().size(), 4);
}

TEST_F(TSimulatorTest, AReplyIsTakenThoughItComesAfterTheShortenedWindow) {
    // On a busy machine a reply comes well after the few milliseconds that 18 ticks last on the tests' clock; the
    // link still takes it, for a device that answers is not hurried by that clock.
    Sim.SetMode(TSimulator::smLate);
    Sim.SetLateTicks(54);
    Link.SendToport("VER\r");
    EXPECT_EQ(Link.WaitReply("Cetac", 18), 1);

    // A command the device leaves unanswered still times out on the clock.
    Sim.SetMode(TSimulator::smNormal);
    Sim.AddReply("MUTE", "");
    Link.SendToport("MUTE\r");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Link.WaitReply("OK", 18), 0);
    EXPECT_LT(clock.elapsed(), AnswerWindowMs / 2);
}
