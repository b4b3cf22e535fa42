// What the link makes of the characters a detector or an SSI pump sends, through a real pseudo-terminal.

#include "TEventWait.h"
#include "TFakePortDevice.h"
#include "TSimulator.h"
#include "TTestLink.h"

#include <gtest/gtest.h>

namespace {

// A line every case ends with: once it is decoded, everything before it has been handled.
const QByteArray Sentinel = "\r0001,Z00\r";

class TComPortReceiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        Link.SetDeviceName(Sim.DevicePath());
        Link.SetOpen(true);
    }

    // Sends Bytes and the sentinel; returns the events raised before the sentinel's.
    QList<TComDataRecord> Feed(const QByteArray& Bytes) {
        Link.ComData.clear();
        Sim.Send(Bytes + Sentinel);
        EXPECT_TRUE(WaitUntil([&] { return !Link.ComData.isEmpty() && Link.ComData.back().Packet == "0001,Z00"; }));
        QList<TComDataRecord> events = Link.ComData;
        if (!events.isEmpty())
            events.removeLast();
        return events;
    }

    TSimulator Sim;
    TTestLink Link;
};

struct TLineCase {
    const char* Name;
    TInstrumentType Kind;
    int Version;
    QByteArray Bytes;
    QStringList Packets;
    QList<float> Signals;
    bool OverRange;
};

const TLineCase LineCases[] = {
    {"data line", itTobrin, 68, "1234,B40\r", {"1234,B40"}, {466.0f}, false},
    {"version-70 itVastrel over-range", itVastrel, 70, "8010,B40\r", {"8010,B40"}, {1.6f}, true},
    {"version-68 itVastrel", itVastrel, 68, "8010,B40\r", {"8010,B40"}, {3278.4f}, false},
    {"version-70 of another kind", itMarwend, 70, "8010,B40\r", {"8010,B40"}, {3278.4f}, false},
    {"seven characters", itTobrin, 68, "123,B40\r", {}, {}, false},
    {"eight characters without a value", itTobrin, 68, "12345678\r", {}, {}, false},
    {"malformed line then a good one", itAA, 68, "12G4,B40\r1234,B40\r", {"1234,B40"}, {466.0f}, false},
    {"more than a count of 255", itFennick, 68, QByteArray("0064,B40\r").repeated(40), QStringList(40, "0064,B40"),
     QList<float>(40, 10.0f), false},
};

} // namespace

TEST_F(TComPortReceiveTest, DetectorLinesRaiseTheirValues) {
    for (const TLineCase& c : LineCases) {
        SCOPED_TRACE(c.Name);
        Link.SetInstrumentType(c.Kind);
        Link.FVersion = c.Version;
        Link.FOverRange = false;
        const QList<TComDataRecord> events = Feed(c.Bytes);
        QStringList packets;
        for (const TComDataRecord& e : events)
            packets.append(e.Packet);
        EXPECT_EQ(packets, c.Packets);
        ASSERT_EQ(events.size(), c.Signals.size());
        for (qsizetype i = 0; i < events.size(); ++i) {
            EXPECT_FLOAT_EQ(events[i].Signal, c.Signals[i]);
            EXPECT_EQ(events[i].OverRange, c.OverRange);
        }
    }
}

TEST_F(TComPortReceiveTest, LampCurrentsAndPortStatusAreTakenOnlyWhenAsked) {
    Link.SetInstrumentType(itVastrel);
    // Not asked: the current stays, the line is still a data point.
    EXPECT_EQ(Feed("0000,Kff\r").size(), 1);
    EXPECT_EQ(Link.p_Current, 0.0f);

    Link.readPrimary = true;
    Feed("0000,Kff\r");
    EXPECT_EQ(Link.p_Current, 40.0f);
    EXPECT_FALSE(Link.readPrimary);
    Link.readPrimary = true;
    Feed("0000,K80\r");
    EXPECT_EQ(Link.p_Current, 20.0f);

    Link.readBoost = true;
    EXPECT_EQ(Feed("0000,J80\r").size(), 1);
    EXPECT_EQ(Link.b_Current, 30.0f);
    Link.readBoost = true;
    Feed("0000,Jff\r");
    EXPECT_EQ(Link.b_Current, 60.0f);

    // Status byte 0x14: bits 4 (flame) and 2; gas 1 and gas 2 swap places on the itMarwend.
    for (TInstrumentType kind : {itVastrel, itMarwend}) {
        Link.SetInstrumentType(kind);
        Link.checkPortA = true;
        Feed("0000,A14\r");
        EXPECT_FALSE(Link.checkPortA);
        EXPECT_TRUE(Link.flame);
        EXPECT_EQ(Link.gas1, kind != itMarwend);
        EXPECT_EQ(Link.gas2, kind == itMarwend);
    }
}

TEST_F(TComPortReceiveTest, LineSplitAcrossReadsIsJoined) {
    Sim.Send("12");
    ASSERT_TRUE(WaitUntil([&] { return Link.FPortString == "12"; }));
    Sim.Send("34,");
    ASSERT_TRUE(WaitUntil([&] { return Link.FPortString == "1234,"; }));
    EXPECT_FLOAT_EQ(Link.FSignal, 466.0f);
    Sim.Send("B40\r");
    ASSERT_TRUE(WaitUntil([&] { return !Link.ComData.isEmpty(); }));
    EXPECT_EQ(Link.ComData[0].Packet, "1234,B40");
    EXPECT_FLOAT_EQ(Link.ComData[0].Signal, 466.0f);
    EXPECT_TRUE(Link.FPortString.isEmpty());
}

TEST_F(TComPortReceiveTest, AutosamplerLinkLeavesCharactersToItsWaits) {
    Link.SetInstrumentType(itCetac);
    Sim.Send("1234,B40\r");
    ASSERT_TRUE(WaitUntil([&] { return Link.FActive && Link.Line()->Waiting() == 9; }));
    EXPECT_TRUE(Link.ComData.isEmpty());
    EXPECT_TRUE(Link.FPortString.isEmpty());
}

TEST_F(TComPortReceiveTest, PumpRepliesAreDeliveredOnlyToAPendingQuery) {
    Link.SetInstrumentType(itSSIpump);
    Link.pumpNoComCount = 3;
    Link.readPump = true;
    Link.FPumpCommand = "PR";
    Sim.Send("E");
    ASSERT_TRUE(WaitUntil([&] { return Link.FPortString == "E"; }));
    EXPECT_EQ(Link.pumpNoComCount, 0);
    Sim.Send("r/");
    ASSERT_TRUE(WaitUntil([&] { return !Link.PumpData.isEmpty(); }));
    EXPECT_EQ(Link.PumpData[0].Packet, "Er/");
    EXPECT_EQ(Link.PumpData[0].Command, "PR");
    EXPECT_TRUE(Link.pumpError);
    EXPECT_FALSE(Link.readPump);
    EXPECT_EQ(Link.FPumpRX, 1);

    // No query pending: the reply is dropped at its "/".
    Link.FActive = false;
    Sim.Send("0123/");
    ASSERT_TRUE(WaitUntil([&] { return Link.FActive && Link.Line()->Waiting() == 0 && Link.FPortString.isEmpty(); }));
    EXPECT_EQ(Link.PumpData.size(), 1);

    Link.readPump = true;
    Link.FPumpCommand = "PR";
    Sim.Send("0456/");
    ASSERT_TRUE(WaitUntil([&] { return Link.PumpData.size() == 2; }));
    EXPECT_EQ(Link.PumpData[1].Packet, "0456/");
    EXPECT_FALSE(Link.pumpError);
    EXPECT_EQ(Link.FPumpRX, 2);
}

TEST(TComPortReceiveFloodTest, NoiseWithoutLineEndsIsBounded) {
    TTestLink link;
    TFakePortDevice* fake = OpenOnFakeDevice(link);

    // More than the receive buffer holds, in one notification: the oldest bytes go, the rest is decoded.
    fake->Feed(QByteArray(3 * TSerialLine::MaxBuffered, '5') + "\r1234,B40\r");
    ASSERT_TRUE(WaitUntil([&] { return !link.ComData.isEmpty(); }));
    EXPECT_EQ(link.ComData.size(), 1);
    EXPECT_EQ(link.ComData[0].Packet, "1234,B40");
    EXPECT_GT(link.DroppedBytes(), 0);

    // A pump reply that never ends is dropped at its "/" and leaves the query outstanding.
    link.SetInstrumentType(itSSIpump);
    link.readPump = true;
    link.FPumpCommand = "RF";
    fake->Feed(QByteArray(20000, 'x') + "/");
    ASSERT_TRUE(WaitUntil([&] { return link.Line()->Waiting() == 0 && link.FPortString.isEmpty(); }));
    EXPECT_TRUE(link.PumpData.isEmpty());
    EXPECT_TRUE(link.readPump);
    fake->Feed("OK/");
    ASSERT_TRUE(WaitUntil([&] { return !link.PumpData.isEmpty(); }));
    EXPECT_EQ(link.PumpData[0].Packet, "OK/");
}

TEST_F(TComPortReceiveTest, HandlerThatRunsTheEventLoopLosesNoLine) {
    // The next sample starts inside the handler of the line that ended the last one; lines keep coming meanwhile.
    bool nested = false;
    Link.SetOnTriggerComData([&](QObject*, const QString& Packet, float) {
        Link.ComData.append({Packet, 0, false});
        if (nested)
            return;
        nested = true;
        Sim.Send("002,B40\r00");
        EXPECT_TRUE(WaitUntil([&] { return Link.ComData.size() == 2 && Link.FPortString == "00"; }));
    });
    // The pass that raises the first line has the start of the second still to read when its handler returns.
    Sim.Send("0001,B40\r0");
    ASSERT_TRUE(WaitUntil([&] { return Link.ComData.size() == 2; }));
    ProcessEventsFor(20);
    Sim.Send("03,B40\r");
    ASSERT_TRUE(WaitUntil([&] { return Link.ComData.size() == 3; }));
    EXPECT_EQ(Link.ComData[0].Packet, "0001,B40");
    EXPECT_EQ(Link.ComData[1].Packet, "0002,B40");
    EXPECT_EQ(Link.ComData[2].Packet, "0003,B40");
}
