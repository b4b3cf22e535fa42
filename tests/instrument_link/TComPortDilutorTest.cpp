// Dilutor operations against the autosampler simulators (models 1 to 3 on the autosampler's line) and the
// dilutor simulator on a second line (model 4).

#include "TAutosamplerRig.h"
#include "TDilutorSim.h"

#include <gtest/gtest.h>

namespace {

// Tests dilutor behaviour by calling TDilutor methods on a link wired to simulators and comparing
// the commands each simulator recorded. TDilutorRig sets the dilutor model and a 5 ml syringe,
// homes the link, and for the separate-line model points the probe's auxiliary port at a
// TDilutorSim before clearing the recorded traffic. A test then calls a dilutor method, waits for
// an expected count of commands through Sent or AuxSent, and compares the joined sequence. Only
// filters the recorded commands by prefix so that checks can ignore unrelated moves. The CETAC
// cases use TCetacSim instead of the rig.
const QString RunBox = QStringLiteral("#0 Autosampler Error:  Dilution Run");
// Syringe size every TDilutorRig starts with; in the step table it gives 2000 steps per unit.
const QString FiveMl = QStringLiteral("5 ml");

// Only the commands that begin with one of Prefixes.
QList<QByteArray> Only(const QList<QByteArray>& Commands, const QList<QByteArray>& Prefixes) {
    // Keeps the recorded order of Commands and drops every command that matches no prefix.
    QList<QByteArray> out;
    for (const QByteArray& c : Commands)
        for (const QByteArray& p : Prefixes)
            if (c.startsWith(p)) {
                out << c;
                // Leaving the inner loop adds a command once, even when it starts with more than
                // one of the prefixes.
                break;
            }
    return out;
}

// An own-model link with a dilutor of the given model, homed so that its position table stands.
struct TDilutorRig : TAutosamplerRig {
    // The model and syringe are set before GoHome, so the home move runs with them; a failed home
    // is recorded by EXPECT_TRUE but the constructor carries on.
    explicit TDilutorRig(TDilutorTypes Type, double Scale = 0.02) : TAutosamplerRig(it73100, Scale) {
        Dilutor().DilutorType = Type;
        Dilutor().SetSyringeSize(FiveMl);
        EXPECT_TRUE(Link.GoHome());
        // Only the separate-line model gets the auxiliary port, pointed at Aux's device, so its
        // syringe traffic lands in Aux rather than Sim; UseDilutor is on only while the port is
        // set up.
        if (Type == dtSeparateLine) {
            Dilutor().UseDilutor = true;
            Dilutor().SetAuxComNumber(9);
            Probe().AuxComPort()->SetDeviceName(Aux.DevicePath());
            Dilutor().UseDilutor = false; // no follow-up after later home moves
        }
        // Drops the home move's traffic, so a test's Sent(0) of "" means the test itself sent
        // nothing.
        Clear();
    }
    // The rig is always built for it73100, so Sim can be used as the own-model simulator, for
    // example to hold its syringe busy.
    TAutosamplerSim& Own() { return static_cast<TAutosamplerSim&>(Sim); }
    // Waits for Count commands on the second line, with the ones that did arrive in the failure
    // message, then runs events for 20 more so later commands are also in the returned sequence.
    std::string AuxSent(int Count) {
        EXPECT_TRUE(Aux.WaitForCommands(Count)) << Seq(Aux.Commands());
        ProcessEventsFor(20);
        return Seq(Aux.Commands());
    }

    // Records traffic only for dtSeparateLine rigs; for the other models no port points at it.
    TDilutorSim Aux;
};

} // namespace

TEST(TDilutorTest, VolumesInSyringeSteps) {
    struct TCase {
        QStringList Syringes; // set in order
        float Sample;
        int Diluent;
        int Extra;
        int StepsPerUnit;
        const char* SampleSteps;
        const char* DiluentSteps;
        const char* ExtraSteps;
    };
    // Diluent steps are round-half-even(diluent − sample) × steps per unit, and extra steps are
    // extra × steps per unit. For example, 50 µl gives 200 steps per unit: 1.5 × 200 = 300, 3 −
    // 1.5 = 1.5 rounds to 2 for 400, and 1 × 200 = 200.
    const TCase cases[] = {
        {{"5 ml"}, 0.5f, 10, 2, 2000, "1000", "20000", "4000"}, // 9.5 units round to the even 10
        {{}, 0.5f, 10, 2, 0, "0", "0", "0"},                    // no syringe yet: no steps
        {{QString::fromUtf8("50 \u00b5l")}, 1.5f, 3, 1, 200, "300", "400", "200"},
        {{"1 ml", "7 ml"}, 0.25f, 1, 0, 10000, "2500", "10000", "0"}, // an unknown size keeps the last one
        {{"50 ml"}, 2.5f, 5, 2, 200, "500", "400", "400"},            // 2.5 units round to the even 2
    };
    // A fresh link for each case keeps one case's syringe out of the next; the "1 ml", "7 ml" case
    // depends on the set order.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Syringes.join(",").toStdString());
        TAutosamplerTestLink link;
        link.SetInstrumentType(it73100);
        TDilutor& dilutor = *link.Dilutor();
        for (const QString& s : c.Syringes)
            dilutor.SetSyringeSize(s);
        dilutor.SetSampleVolume(c.Sample);
        dilutor.SetDiluentVolume(c.Diluent);
        dilutor.SetExtraVolume(c.Extra);
        TDilutorProbe probe(dilutor);
        EXPECT_EQ(probe.SyringeValue(), c.StepsPerUnit);
        EXPECT_EQ(probe.DilutionSampleRatio().toStdString(), c.SampleSteps);
        EXPECT_EQ(probe.DilutionDiluentRatio().toStdString(), c.DiluentSteps);
        EXPECT_EQ(probe.DilutionDiluentExtraVol().toStdString(), c.ExtraSteps);
    }
}

TEST(TDilutorTest, StrokeTimeEstimates) {
    struct TCase {
        const char* Syringe;
        int Steps, Speed, Ticks;
    };
    // 150000 steps of a 5 ml syringe are 75 units, and 75 / 50 = 1.5 per speed, so 1.5 × 65 × 18 =
    // 1755. One step of a 1 ml syringe at speed 1 comes to 0.18 ticks and gives 0.
    const TCase cases[] = {
        {"5 ml", 10000, 50, 180},   // 0.1 units per speed: 100 × 18 a unit
        {"5 ml", 100000, 50, 1170}, // from 1 on: 65 × 18 a unit
        {"5 ml", 150000, 50, 1755}, {"1 ml", 1, 1, 0},
        {"", 10000, 50, -1}, // no syringe: no estimate, and no division by zero
        {"5 ml", 10000, 0, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Syringe);
        TAutosamplerTestLink link;
        link.SetInstrumentType(it73100);
        link.Dilutor()->SetSyringeSize(c.Syringe);
        EXPECT_EQ(TDilutorProbe(*link.Dilutor()).SyringeMoveTicks(c.Steps, c.Speed), c.Ticks);
    }
}

TEST(TDilutorTest, StrokesWaitForIdleAsLongAsTheirEstimate) {
    // A syringe that stays busy: the number of status queries shows the wait each stroke allows.
    struct TCase {
        const char* Name;
        TDilutorTypes Type;
        QString Vol;
        std::string Command;
        int Queries; // after the first (echo) query
    };
    // The counts fit one status query per 18 ticks of estimate: 180 / 18 = 10 and 72 / 18 = 4.
    const TCase cases[] = {
        {"180 ticks: 10 queries", dtMultiPortValve, "10000", "syringe_aspirate(10000,50)", 10},
        {"second line, 180 ticks", dtSeparateLine, "10000", "/1V300A6000R", 10},
        {"second line, short stroke waits 72 ticks", dtSeparateLine, "100", "/1V300A60R", 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDilutorRig rig(c.Type);
        // Both simulators stay busy far longer than any wait allows, so the stroke times out and
        // Aspirate returns false.
        rig.Own().SetSyringeBusy(1000);
        rig.Aux.SetBusy(1000);
        EXPECT_FALSE(rig.Dilutor().Aspirate(c.Vol, "50"));
        if (c.Type == dtSeparateLine) {
            const QList<QByteArray> sent =
                QList<QByteArray>{c.Command.c_str()} + QList<QByteArray>(1 + c.Queries, "/1QR");
            EXPECT_EQ(rig.AuxSent(sent.size()), Seq(sent));
        } else {
            const QList<QByteArray> sent =
                QList<QByteArray>{c.Command.c_str()} + QList<QByteArray>(1 + c.Queries, "syringe_wait");
            EXPECT_EQ(rig.Sent(sent.size()), Seq(sent));
        }
    }

    TDilutorRig rig(dtMultiPortValve);
    rig.Own().SetSyringeBusy(1000);
    // Even a zero estimate allows 16 status queries before the wait gives up.
    EXPECT_FALSE(rig.Probe().WaitSyringeIdle(0));
    EXPECT_EQ(rig.Sent(16), Seq(QList<QByteArray>(16, "syringe_wait")));
    rig.Clear();
    // Busy for three queries, the syringe reads idle on the fourth, so the wait succeeds after 4.
    rig.Own().SetSyringeBusy(3);
    EXPECT_TRUE(rig.Probe().WaitSyringeIdle(0));
    EXPECT_EQ(rig.Sent(4), Seq(QList<QByteArray>(4, "syringe_wait")));
    // A stroke shorter than a second still asks once whether the syringe is done.
    rig.Clear();
    EXPECT_TRUE(rig.Probe().WaitSyringeIdle(5));
    EXPECT_EQ(rig.Sent(2), Seq(QList<QByteArray>(2, "syringe_wait")));
}

TEST(TDilutorTest, StrokesWithoutAKnownSyringeOrWithTextInTheVolumeSendNothing) {
    TDilutorRig rig(dtMultiPortValve);
    // Zero steps per unit leaves no way to size the stroke.
    rig.Probe().SyringeValue() = 0;
    EXPECT_FALSE(rig.Dilutor().Aspirate("1000", "50"));
    rig.Dilutor().SetSyringeSize(FiveMl);
    // A volume carrying a carriage return and a second command is refused whole; so are the
    // fractional speed and the zero dispense speed below.
    EXPECT_FALSE(rig.Dilutor().Aspirate("1000)\rsyringe_reset", "50"));
    EXPECT_FALSE(rig.Dilutor().Aspirate("1000", "5.5"));
    rig.Dilutor().SyringeSpeedD = "0";
    EXPECT_FALSE(rig.Dilutor().Dispense("1000"));
    // None of the four calls put anything on the line.
    EXPECT_EQ(rig.Sent(0), "");
}

TEST(TDilutorTest, PresenceCheck) {
    {
        SCOPED_TRACE("CETAC");
        TAutosamplerRig rig(itCetac);
        EXPECT_TRUE(rig.Dilutor().DilutorPresent());
        EXPECT_EQ(rig.Sent(1), "\\VER");
        static_cast<TCetacSim&>(rig.Sim).SetDilutorFitted(false);
        EXPECT_FALSE(rig.Dilutor().DilutorPresent());
        EXPECT_EQ(Acts(rig.Link.Actions), "DilutorCheck-");
        EXPECT_EQ(rig.Boxes(), Seq(QStringList{Box("Dilutor Not present")}));
    }
    {
        SCOPED_TRACE("model 2");
        TDilutorRig rig(dtMultiPortValve);
        EXPECT_TRUE(rig.Dilutor().DilutorPresent());
        // The check sends the syringe size in microlitres, 5000 for 5 ml, between status waits.
        EXPECT_EQ(rig.Sent(4), "syringe_wait | syringe_size(5000) | syringe_wait | syringe_wait");
        rig.Clear();
        rig.Sim.SetMode(TSimulator::smSilent);
        // A silent simulator fails the check without a box, unlike the not-fitted CETAC and busy
        // model 4 cases.
        EXPECT_FALSE(rig.Dilutor().DilutorPresent());
        EXPECT_EQ(rig.Boxes(), "") << "no box when even the echo is missing";
    }
    {
        SCOPED_TRACE("model 4");
        TDilutorRig rig(dtSeparateLine);
        EXPECT_TRUE(rig.Dilutor().DilutorPresent());
        EXPECT_EQ(rig.AuxSent(1), "/1QR");
        // A busy reply to the single status query counts as no dilutor.
        rig.Aux.SetBusy(1);
        EXPECT_FALSE(rig.Dilutor().DilutorPresent());
        EXPECT_EQ(Acts(rig.Link.Actions), "DilutorCheck-");
        EXPECT_EQ(rig.Boxes(), Seq(QStringList{Box("Dilutor Not present")}));
    }
}

TEST(TDilutorTest, CetacPriming) {
    TAutosamplerRig rig(itCetac, 0.02);
    EXPECT_TRUE(rig.Dilutor().PrimeDilutor("10"));
    EXPECT_EQ(rig.Sent(6), "STD=10 | PRBB | \\DOWN=140 | \\PRIME | \\UP | PARK");
    EXPECT_TRUE(rig.Dilutor().Primed);
    EXPECT_EQ(Acts(rig.Link.Actions), "PrimingDilutor+");

    // A failed priming says so, and is tried again after the next home move.
    TAutosamplerRig failing(itCetac, 0.02);
    // With PRBB unanswered, priming stops after it and sends nothing further.
    failing.Sim.Ignore("PRBB");
    EXPECT_FALSE(failing.Dilutor().PrimeDilutor("10"));
    EXPECT_EQ(failing.Sent(2), "STD=10 | PRBB");
    EXPECT_FALSE(failing.Dilutor().Primed);
    EXPECT_EQ(Acts(failing.Link.Actions), "PrimingDilutor-");
    EXPECT_EQ(failing.Boxes(), Seq(QStringList{Box("Priming Dilutor")}));

    failing.Clear();
    // A volume with an embedded carriage return is refused before anything is sent.
    EXPECT_FALSE(failing.Dilutor().PrimeDilutor("10\rHOME"));
    EXPECT_EQ(failing.Sent(0), "");
}

TEST(TDilutorTest, OwnModelPrimingPerValve) {
    // The prefixes keep probe moves and syringe commands and drop status queries.
    const QList<QByteArray> strokes{"move_", "syringe_reset", "syringe_valve", "syringe_aspirate", "syringe_dispense"};
    struct TCase {
        TDilutorTypes Type;
        std::string Sent;
        std::string AuxSent;
    };
    // Models differ in valve arguments, and the probe-diluent model also moves the probe before
    // aspirating. For the separate-line model the autosampler only moves the probe, while every
    // syringe command goes to the second line, each followed by two status queries.
    const TCase cases[] = {
        {dtMultiPortValve,
         "move_z(0) | move_sample(1,4) | move_z(150) | syringe_reset | move_z(0) | syringe_valve(O,1) | "
         "syringe_aspirate(10000,50) | move_z(150) | syringe_valve(O,4) | syringe_dispense(10000,50) | "
         "syringe_valve(O,3)",
         ""},
        {dtThreeWayValve,
         "move_z(0) | move_sample(1,4) | move_z(150) | syringe_reset | move_z(0) | syringe_valve(O) | "
         "syringe_aspirate(10000,50) | move_z(150) | syringe_valve(I) | syringe_dispense(10000,50) | syringe_valve(B)",
         ""},
        {dtProbeDiluent,
         "move_z(0) | move_sample(1,4) | move_z(150) | syringe_reset | move_z(0) | syringe_valve(O) | move_z(0) | "
         "move_sample(4,6) | move_z(150) | syringe_aspirate(10000,50) | move_z(150) | syringe_dispense(10000,50) | "
         "syringe_valve(B)",
         ""},
        {dtSeparateLine, "move_z(0) | move_sample(1,4) | move_z(150) | move_z(0) | move_z(150)",
         "/1ZR | /1QR | /1QR | /1ER | /1QR | /1QR | /1V300A6000R | /1QR | /1QR | /1IR | /1QR | /1QR | /1V300D6000R | "
         "/1QR | /1QR | /1BR | /1QR | /1QR"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        TDilutorRig rig(c.Type);
        rig.Dilutor().DilutorRack = "3";
        rig.Probe().NextDiluentPot() = 84;
        EXPECT_TRUE(rig.Dilutor().PrimeDilutor("10"));
        EXPECT_TRUE(rig.Dilutor().Primed);
        // The action log can hold several entries; only the last space-separated one is checked.
        EXPECT_EQ(Acts(rig.Link.Actions).substr(Acts(rig.Link.Actions).rfind(' ') + 1), "PrimingDilutor+");
        ProcessEventsFor(20);
        EXPECT_EQ(Seq(Only(rig.Sim.Commands(), strokes)), c.Sent);
        if (c.Type == dtSeparateLine) {
            EXPECT_EQ(Seq(rig.Aux.Commands()), c.AuxSent);
        }
        EXPECT_EQ(rig.Boxes(), "");
    }
}

TEST(TDilutorTest, CetacDilutionProgramme) {
    TAutosamplerRig rig(itCetac);
    auto& cetac = static_cast<TCetacSim&>(rig.Sim);
    rig.Dilutor().SetSampleVolume(1);
    rig.Dilutor().SetDiluentVolume(11);
    EXPECT_TRUE(rig.Dilutor().LoadDilutionSequence());
    // Waits for the 42 programme lines; the sequence itself is read from the simulator's
    // programme.
    rig.Sent(42);
    const QList<QByteArray> programme = cetac.Programme();
    ASSERT_EQ(programme.size(), 42);
    EXPECT_EQ(programme.at(12), "\\\\/1S20IA640R");
    EXPECT_EQ(programme.at(15), "TRAY=60");
    EXPECT_EQ(Only(programme, {"\\\\/1OA"}), (QList<QByteArray>{"\\\\/1OA3000R", "\\\\/1OA3000R"}));
    EXPECT_EQ(programme.at(29), "\\UP");
    EXPECT_EQ(programme.last(), "END");

    // A missing prompt ends the load with its box.
    rig.Clear();
    // Only the first PAUSE=2 goes unanswered, which ends the load as its eighth command.
    rig.Sim.Ignore("PAUSE=2", 1);
    EXPECT_FALSE(rig.Dilutor().LoadDilutionSequence());
    EXPECT_EQ(rig.Sent(8), "LOAD-1 | RINSE | UP | PMP ON | \\SETZ=1 | PRBB | \\RINSE | PAUSE=2");
    EXPECT_EQ(rig.Boxes(), Seq(QStringList{Box("Loading dilution sequence")}));

    // A volume the programme cannot hold is refused before anything is sent.
    rig.Clear();
    // The refusal happens before any LOAD command, so nothing reaches the line.
    rig.Dilutor().SetDiluentVolume(1000000);
    EXPECT_FALSE(rig.Dilutor().LoadDilutionSequence());
    EXPECT_EQ(rig.Sent(0), "");
    EXPECT_EQ(rig.Boxes(), Seq(QStringList{Box("Loading dilution sequence")}));
}

TEST(TDilutorTest, CetacRunAdvancesTheEmptyPot) {
    TAutosamplerRig rig(itCetac);
    int pot = 5;
    // Without Running set the call sends nothing and leaves pot at 5.
    rig.Dilutor().RunDil(0.5f, 10, pot, 'O');
    EXPECT_EQ(rig.Sent(0), "") << "not running";
    rig.Dilutor().Running = true;
    rig.Dilutor().RunDil(0.5f, 10, pot, 'O');
    EXPECT_EQ(rig.Sent(1), "RUN-1");
    EXPECT_EQ(pot, 6);
    pot = 11;
    // From 11 the pot is left as it is, although RunDil is called again.
    rig.Dilutor().RunDil(0.5f, 10, pot, 'O');
    EXPECT_EQ(pot, 11);
}

TEST(TDilutorTest, OwnModelRunStrokeSequence) {
    TDilutorRig rig(dtMultiPortValve);
    rig.Dilutor().dilDelay = 0;
    rig.Dilutor().PrimingPos = "0";
    // The empty-pot limit is above 20, so the run may use pot 20 and advance it to 21.
    rig.Probe().LastEmptyPot() = 50;
    rig.Dilutor().Running = true;
    int pot = 20;
    rig.Dilutor().RunDil(0.5f, 10, pot, 'O');
    EXPECT_EQ(rig.Boxes(), "");
    EXPECT_EQ(pot, 21);
    ProcessEventsFor(20);
    // 1000 sample steps, 20000 diluent steps, 4000 extra steps with every stroke of at most 10000.
    EXPECT_EQ(Seq(Only(rig.Sim.Commands(), {"syringe_aspirate", "syringe_dispense"})),
              "syringe_aspirate(1000,50) | syringe_dispense(1000,50) | syringe_aspirate(5000,50) | "
              "syringe_dispense(5000,50) | syringe_aspirate(10000,50) | syringe_dispense(4000,50) | "
              "syringe_dispense(6000,50) | syringe_aspirate(10000,50) | syringe_dispense(4000,50) | "
              "syringe_dispense(6000,50) | syringe_aspirate(10000,50) | syringe_dispense(4000,50) | "
              "syringe_dispense(6000,50) | syringe_aspirate(6000,50) | syringe_dispense(4000,50) | "
              "syringe_dispense(2000,50) | syringe_aspirate(4000,50) | syringe_dispense(4000,50)");
    EXPECT_EQ(Only(rig.Sim.Commands(), {"syringe_valve"}).last(), "syringe_valve(O,3)");
}

TEST(TDilutorTest, OwnModelRunFailuresShowTheRunBox) {
    {
        SCOPED_TRACE("unknown syringe: the first stroke fails, nothing is divided by zero");
        TDilutorRig rig(dtMultiPortValve);
        rig.Probe().SyringeValue() = 0;
        rig.Dilutor().dilDelay = 0;
        rig.Dilutor().Running = true;
        int pot = 20;
        rig.Dilutor().RunDil(0.5f, 10, pot, 'O');
        EXPECT_EQ(Seq(Only(rig.Sim.Commands(), {"syringe_aspirate", "syringe_dispense"})), "");
        EXPECT_EQ(rig.Boxes(), Seq(QStringList{RunBox}));
        // A failed run leaves the pot where it was.
        EXPECT_EQ(pot, 20);
    }
    {
        SCOPED_TRACE("an extra volume that fills the syringe: no endless strokes");
        TDilutorRig rig(dtThreeWayValve);
        // 5 units at 2000 steps per unit equal the whole 10000-step syringe, so the run is refused
        // before any command.
        rig.Dilutor().SetExtraVolume(5); // 10000 steps
        rig.Dilutor().Running = true;
        int pot = 20;
        rig.Dilutor().RunDil(0, 10, pot, 'O');
        EXPECT_EQ(rig.Sent(0), "");
        EXPECT_EQ(rig.Boxes(), Seq(QStringList{RunBox}));
    }
    {
        SCOPED_TRACE("a refused probe move ends the run");
        TDilutorRig rig(dtThreeWayValve);
        rig.Dilutor().Running = true;
        // The first probe move is refused, so the run stops after that single command.
        rig.Sim.Refuse("move_z(160)");
        int pot = 20;
        rig.Dilutor().RunDil(0.5f, 10, pot, 'O');
        EXPECT_EQ(rig.Sent(1), "move_z(160)");
        EXPECT_EQ(rig.Boxes(), Seq(QStringList{RunBox}));
    }
}

TEST(TDilutorTest, AbortRunsOnce) {
    TDilutorRig rig(dtThreeWayValve);
    rig.Dilutor().AbortDil();
    EXPECT_TRUE(rig.Probe().Aborted());
    ProcessEventsFor(20);
    // The filter leaves out probe height moves and status queries; the abort resets the syringe,
    // sets valve B and sends the probe to 0,0.
    const QList<QByteArray> sent = Only(rig.Sim.Commands(), {"syringe_reset", "syringe_valve", "move_sample"});
    EXPECT_EQ(Seq(sent), "move_sample(1,4) | syringe_reset | syringe_valve(B) | move_sample(0,0)");
    EXPECT_EQ(rig.Boxes(), "") << "no run under way";
    rig.Clear();
    // A second abort sends nothing.
    rig.Dilutor().AbortDil();
    EXPECT_EQ(rig.Sent(0), "");
}

TEST(TDilutorTest, SecondLineTerminate) {
    TDilutorRig rig(dtSeparateLine);
    EXPECT_TRUE(rig.Dilutor().TerminateDilCmd());
    // The terminate command has no R suffix and is followed by two status queries.
    EXPECT_EQ(rig.AuxSent(3), "/1T | /1QR | /1QR");

    TDilutorRig own(dtMultiPortValve);
    // Only the separate-line model can terminate; the others return false without sending.
    EXPECT_FALSE(own.Dilutor().TerminateDilCmd());
    EXPECT_EQ(own.Sent(0), "");
}

TEST(TDilutorTest, CetacHomeMoveSetsUpTheDilutor) {
    TAutosamplerRig rig(itCetac);
    rig.Dilutor().UseDilutor = true;
    EXPECT_TRUE(rig.Link.GoHome());
    // Home, version check, six priming lines, the dilution programme and the tube-range setup come
    // to 50 commands.
    rig.Sent(50);
    const QList<QByteArray> sent = rig.Sim.Commands();
    ASSERT_EQ(sent.size(), 50);
    EXPECT_EQ(Seq(sent.mid(0, 8)), "HOME | \\VER | STD=10 | PRBB | \\DOWN=140 | \\PRIME | \\UP | PARK");
    EXPECT_EQ(sent.at(8), "LOAD-1");
    EXPECT_EQ(sent.at(45), "END");
    // After END the tube range is stored as tray 60 with tubes 180 to 239.
    EXPECT_EQ(Seq(sent.mid(46)), "TRAY=60 | STORE | FROM-180 | TO-239");
    EXPECT_EQ(Acts(rig.Link.Actions), "PrimingDilutor+ GoHome+");
    EXPECT_TRUE(rig.Dilutor().Primed);
    EXPECT_TRUE(rig.Probe().DilSequenceLoaded());
    EXPECT_TRUE(rig.Probe().DilTubeRangeSet());
    EXPECT_EQ(rig.Boxes(), "");

    // Without a dilutor the home move still counts, and the dilutor is dropped.
    TAutosamplerRig bare(itCetac);
    static_cast<TCetacSim&>(bare.Sim).SetDilutorFitted(false);
    bare.Dilutor().UseDilutor = true;
    // The home move succeeds and UseDilutor is cleared once the version check finds no dilutor, so
    // neither priming nor loading is sent.
    EXPECT_TRUE(bare.Link.GoHome());
    EXPECT_EQ(bare.Sent(2), "HOME | \\VER");
    EXPECT_FALSE(bare.Dilutor().UseDilutor);
    EXPECT_EQ(Acts(bare.Link.Actions), "DilutorCheck- GoHome+");
    EXPECT_EQ(bare.Boxes(), Seq(QStringList{Box("Dilutor Not present")}));
}
