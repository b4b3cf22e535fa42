// Relays and the wash pump of the own autosampler models.

#include "TAutosamplerRig.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Failure texts as the link's message boxes record them, passed through Box so they compare with
// what rig.Boxes() returns.
const QString RelayFailure = Box(QStringLiteral("Relay Failure"));
const QString PumpFailure = Box(QStringLiteral("Wash Pump Failure"));

} // namespace

// With the wash pump in use, relay 'a' is left out of the reset, so one command fewer is sent and
// 'a' keeps the 1 written before. For example, the 73100 sends 3 commands instead of 4 and ends at
// "1000". The 73110 has three relays, the 73100 and 73120 four.
TEST(TRelaysTest, ResetAllPerModelWithAndWithoutTheWashPump) {
    struct TCase {
        TInstrumentType Model;
        bool WashPump;
        int Commands;
        std::string Sent;
        // One character per relay from 'a' on, '1' for on and '0' for off.
        QByteArray Relays; // as the device holds them afterwards
    };
    const TCase cases[] = {
        {it73100, false, 4, "relay_write(a,0) | relay_write(b,0) | relay_write(c,0) | relay_write(d,0)", "0000"},
        {it73100, true, 3, "relay_write(b,0) | relay_write(c,0) | relay_write(d,0)", "1000"},
        {it73110, true, 2, "relay_write(b,0) | relay_write(c,0)", "100"},
        {it73110, false, 3, "relay_write(a,0) | relay_write(b,0) | relay_write(c,0)", "000"},
        {it73120, false, 4, "relay_write(a,0) | relay_write(b,0) | relay_write(c,0) | relay_write(d,0)", "0000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Model << (c.WashPump ? " with wash pump" : ""));
        TAutosamplerRig rig(c.Model);
        auto& sim = static_cast<TAutosamplerSim&>(rig.Sim);
        rig.Link.washPumpInUse = c.WashPump;
        // Every relay on first, so that the reset shows.
        for (TRelay r = 'a'; r < 'a' + sim.Relays().size(); ++r)
            rig.Link.Relay_Write(r, 1);
        // Clear forgets the writes that switched the relays on, so Sent and Boxes below see only
        // the reset.
        rig.Clear();
        rig.Link.Relay_Reset_All();
        // The reset writes the relays in letter order.
        EXPECT_EQ(rig.Sent(c.Commands), c.Sent);
        EXPECT_EQ(sim.Relays(), c.Relays);
        EXPECT_EQ(rig.Boxes(), "");
    }
}

// A write that succeeds records RelayTrigger+; one the device refuses records RelayTrigger- and
// shows a single Relay Failure box.
TEST(TRelaysTest, WriteReportsAndShowsItsBox) {
    TAutosamplerRig rig(it73100);
    rig.Link.Relay_Write('c', 1);
    EXPECT_EQ(rig.Sent(1), "relay_write(c,1)");
    EXPECT_EQ(Acts(rig.Link.Actions), "RelayTrigger+");

    rig.Clear();
    // Refuse takes a prefix of the command text, so only writes to relay b fail, and the refusal
    // stays in force after the next Clear.
    rig.Sim.Refuse("relay_write(b");
    rig.Link.Relay_Write('b', 0);
    EXPECT_EQ(rig.Sent(1), "relay_write(b,0)");
    EXPECT_EQ(Acts(rig.Link.Actions), "RelayTrigger-");
    EXPECT_EQ(rig.Boxes(), Seq(QStringList{RelayFailure}));

    // A failed write does not stop the reset of the others; each shows its own box.
    rig.Clear();
    rig.Link.Relay_Reset_All();
    EXPECT_EQ(rig.Sent(4), "relay_write(a,0) | relay_write(b,0) | relay_write(c,0) | relay_write(d,0)");
    // One action per relay in letter order; only b, still refused, fails.
    EXPECT_EQ(Acts(rig.Link.Actions), "RelayTrigger+ RelayTrigger- RelayTrigger+ RelayTrigger+");
    // The single box comes from the reset's failed write to b; the box of the earlier write went
    // with Clear.
    EXPECT_EQ(rig.Boxes(), Seq(QStringList{RelayFailure}));
}

// Each case is refused before anything is sent: 'd' is past the three relays of the 73110, 'e' is
// past the four of the 73100, ')' and 'A' are not lower-case relay letters, and 2 is no on or off
// value.
TEST(TRelaysTest, ARelayTheModelLacksIsNeverSent) {
    // The relay letter comes from a method file's injection port.
    struct TCase {
        TInstrumentType Model;
        TRelay Relay;
        TDigit Value;
    };
    const TCase cases[] = {
        {it73110, 'd', 1}, {it73100, 'e', 1}, {it73100, ')', 1}, {it73100, 'A', 0}, {it73100, 'a', 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Relay << c.Value);
        TAutosamplerRig rig(c.Model);
        rig.Link.Relay_Write(c.Relay, c.Value);
        EXPECT_EQ(rig.Sent(0), "");
        EXPECT_EQ(Acts(rig.Link.Actions), "RelayTrigger-");
        EXPECT_EQ(rig.Boxes(), Seq(QStringList{RelayFailure}));
    }
}

// Relay_Read returns an empty string both when the device answers and when it refuses, so only the
// action's sign and the box tell the two apart. relayQuery is false once the read is over.
TEST(TRelaysTest, RelayRead) {
    TAutosamplerRig rig(it73120);
    EXPECT_EQ(rig.Link.Relay_Read(), "");
    EXPECT_EQ(rig.Sent(1), "relay_read");
    EXPECT_EQ(Acts(rig.Link.Actions), "RelayRead+");
    EXPECT_FALSE(rig.Link.relayQuery);

    rig.Clear();
    rig.Sim.Refuse("relay_read");
    EXPECT_EQ(rig.Link.Relay_Read(), "");
    EXPECT_EQ(Acts(rig.Link.Actions), "RelayRead-");
    EXPECT_EQ(rig.Boxes(), Seq(QStringList{RelayFailure}));
}

// Under a German default locale a plain number conversion would write a decimal comma. The
// expected texts follow Rpm × 0.006666 with four decimals: 50 gives 0.3333, 150 gives 0.9999 and
// 1000 gives 6.6660.
TEST(TRelaysTest, WashPumpSpeedsUseAPointWhateverTheLocale) {
    // Takes the current default so it can be put back at the end; a failed EXPECT does not leave
    // the test early, so the restore still runs.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct TCase {
        TDigit Dir;
        int Rpm;
        const char* Sent;
    };
    const TCase cases[] = {
        {0, 50, "pump_start(0,0.3333)"}, {1, 100, "pump_start(1,0.6666)"},  {0, 150, "pump_start(0,0.9999)"},
        {0, 0, "pump_start(0,0.0000)"},  {0, 1000, "pump_start(0,6.6660)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Rpm);
        TAutosamplerRig rig(it73110);
        rig.Link.SetWashPump(c.Dir, c.Rpm);
        EXPECT_EQ(rig.Sent(1), c.Sent);
        EXPECT_EQ(Acts(rig.Link.Actions), "WashPumpAction+");
        // PumpActive is set only by a start the device accepted.
        EXPECT_TRUE(rig.Link.PumpActive);
    }
    QLocale::setDefault(old);
}

// A refused pump_start leaves PumpActive false and shows Wash Pump Failure.
TEST(TRelaysTest, WashPumpFailureAndModelsWithoutOne) {
    TAutosamplerRig rig(it73110);
    rig.Sim.Refuse("pump_start");
    rig.Link.SetWashPump(0, 50);
    EXPECT_EQ(Acts(rig.Link.Actions), "WashPumpAction-");
    EXPECT_EQ(rig.Boxes(), Seq(QStringList{PumpFailure}));
    EXPECT_FALSE(rig.Link.PumpActive);

    // On the 73100, 73120 and Cetac, SetWashPump sends nothing: the five commands expected are
    // only the relay write and the four-relay reset. A Cetac link sends no relay command at all
    // and records no action.
    for (TInstrumentType model : {it73100, it73120, itCetac}) {
        SCOPED_TRACE(model);
        TAutosamplerRig other(model);
        other.Link.SetWashPump(0, 50);
        other.Link.Relay_Write('a', 1);
        other.Link.Relay_Reset_All();
        if (model == itCetac) {
            EXPECT_EQ(other.Sent(0), "");
            EXPECT_EQ(Acts(other.Link.Actions), "");
        } else {
            EXPECT_EQ(other.Sent(5), "relay_write(a,1) | relay_write(a,0) | relay_write(b,0) | relay_write(c,0) | "
                                     "relay_write(d,0)");
        }
        EXPECT_FALSE(other.Link.PumpActive);
        EXPECT_EQ(other.Boxes(), "");
    }
}
