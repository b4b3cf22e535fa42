// Autosampler moves and probe against the CETAC and own-model simulators: whole command sequences, reports
// and the boxes shown, in order.

#include "TAutosamplerRig.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Expected error-box texts. rig.Boxes() is compared with Seq of these in the order the boxes were
// shown.
const QString Init = Box(QStringLiteral("Initialising"));
const QString Wash = Box(QStringLiteral("Go To Wash Position"));
const QString Moving = Box(QStringLiteral("Moving To Position"));
const QString Probe = Box(QStringLiteral("Probe Error"));

// The full 73100 home sequence: probe up, sample move, set_mat, then the five rack sizes. The
// initialise case reuses it after reset and position_read.
const char* const OwnHome73100 = "move_z(0) | move_sample(0,1) | set_mat(0) | set_rack(0,6) | set_rack(1,24) | "
                                 "set_rack(2,24) | set_rack(3,24) | set_rack(4,6)";

// Commands is how many sent commands rig.Sent collects. Reports is the action list as Acts formats
// it, with "+" for success and "-" for failure. TableLength is the expected size of ASamplerPos
// afterwards.
struct THomeCase {
    const char* Name;
    TInstrumentType Model;
    std::function<void(TAutosamplerRig&)> Setup;
    bool Initialise; // Initialise instead of GoHome
    int Commands;
    std::string Sent;
    bool Result;
    std::string Reports;
    QStringList Boxes;
    qsizetype TableLength;
};

// On CETAC, a refused or silent HOME is sent three times in all and shows one box, and acceptance
// on a re-issue counts as success. On own models, a refused or silent probe stops before the move
// and shows the Probe box then the Init box. A refused move repeats probe plus move. Tables hold
// one entry more than the rack sizes add up to: 84 gives 85, 101 gives 102, and 2 plus 3 gives 6.
const THomeCase HomeCases[] = {
    {"CETAC home", itCetac, nullptr, false, 1, "HOME", true, "GoHome+", {}, 95},
    {"CETAC home refused three times: two re-issues, one box",
     itCetac,
     [](TAutosamplerRig& r) { r.Sim.Refuse("HOME"); },
     false,
     3,
     "HOME | HOME | HOME",
     false,
     "GoHome-",
     {Init},
     0},
    {"CETAC home accepted on its re-issue counts as accepted",
     itCetac,
     [](TAutosamplerRig& r) { r.Sim.Refuse("HOME", 1); },
     false,
     2,
     "HOME | HOME",
     true,
     "GoHome+",
     {},
     95},
    {"CETAC silent: three waits, one box",
     itCetac,
     [](TAutosamplerRig& r) { r.Sim.SetMode(TSimulator::smSilent); },
     false,
     3,
     "HOME | HOME | HOME",
     false,
     "GoHome-",
     {Init},
     0},
    {"CETAC has no initialisation", itCetac, nullptr, true, 0, "", false, "", {}, 0},
    {"73100 home builds the table and tells the racks",
     it73100,
     nullptr,
     false,
     8,
     OwnHome73100,
     true,
     "RaiseProbe+ GoHome+",
     {},
     85},
    {"73110 home",
     it73110,
     nullptr,
     false,
     8,
     "move_z(0) | move_sample(0,1) | set_mat(0) | set_rack(0,5) | set_rack(1,24) | set_rack(2,24) | set_rack(3,24) | "
     "set_rack(4,24)",
     true,
     "RaiseProbe+ GoHome+",
     {},
     102},
    {"73120 home tells nine racks",
     it73120,
     [](TAutosamplerRig& r) {
         // The 73120 takes its nine rack sizes from these fields. Racks 1 to 7 are left at 0, as
         // the expected set_rack(n,0) commands show.
         r.Link._rack0 = 2;
         r.Link._rack8 = 3;
     },
     false,
     12,
     "move_z(0) | move_sample(0,1) | set_mat(0) | set_rack(0,2) | set_rack(1,0) | set_rack(2,0) | set_rack(3,0) | "
     "set_rack(4,0) | set_rack(5,0) | set_rack(6,0) | set_rack(7,0) | set_rack(8,3)",
     true,
     "RaiseProbe+ GoHome+",
     {},
     6},
    {"own model whose probe is refused does not move",
     it73110,
     [](TAutosamplerRig& r) { r.Sim.Refuse("move_z"); },
     false,
     1,
     "move_z(0)",
     false,
     "RaiseProbe- GoHome-",
     {Probe, Init},
     0},
    {"own model home refused twice, then accepted",
     it73100,
     [](TAutosamplerRig& r) { r.Sim.Refuse("move_sample", 2); },
     false,
     12,
     "move_z(0) | move_sample(0,1) | move_z(0) | move_sample(0,1) | move_z(0) | move_sample(0,1) | set_mat(0) | "
     "set_rack(0,6) | set_rack(1,24) | set_rack(2,24) | set_rack(3,24) | set_rack(4,6)",
     true,
     "RaiseProbe+ RaiseProbe+ RaiseProbe+ GoHome+",
     {},
     85},
    {"own model silent: the probe wait fails first",
     it73100,
     [](TAutosamplerRig& r) { r.Sim.SetMode(TSimulator::smSilent); },
     false,
     1,
     "move_z(0)",
     false,
     "RaiseProbe- GoHome-",
     {Probe, Init},
     0},
    {"73100 initialise: reset run, position check, home",
     it73100,
     nullptr,
     true,
     10,
     std::string("reset | position_read | ") + OwnHome73100,
     true,
     "RaiseProbe+ GoHome+",
     {},
     85},
    {"own model position check refused",
     it73120,
     [](TAutosamplerRig& r) { r.Sim.Refuse("position_read"); },
     true,
     2,
     "reset | position_read",
     false,
     "Initialise-",
     {Init},
     0},
    {"a late reset run never fails the initialisation",
     it73110,
     [](TAutosamplerRig& r) { r.Sim.Ignore("reset"); },
     true,
     10,
     "reset | position_read | move_z(0) | move_sample(0,1) | set_mat(0) | set_rack(0,5) | set_rack(1,24) | "
     "set_rack(2,24) | set_rack(3,24) | set_rack(4,24)",
     true,
     "RaiseProbe+ GoHome+",
     {},
     102},
};

// Failure output names a case by its Name. Instance names use the index instead (see the
// instantiation).
void PrintTo(const THomeCase& Case, std::ostream* Os) {
    *Os << Case.Name;
}

class TAutosamplerHomeTest : public ::testing::TestWithParam<THomeCase> {};

} // namespace

TEST_P(TAutosamplerHomeTest, ConnectionAndHome) {
    const THomeCase& c = GetParam();
    // The second argument shortens the waits so that refused and silent cases end quickly.
    TAutosamplerRig rig(c.Model, 0.01);
    if (c.Setup)
        c.Setup(rig);
    const bool result = c.Initialise ? rig.Link.Initialise() : rig.Link.GoHome();
    EXPECT_EQ(result, c.Result);
    // Zero expected commands means nothing may have been sent at all.
    if (c.Commands > 0)
        EXPECT_EQ(rig.Sent(c.Commands), c.Sent);
    else
        EXPECT_EQ(rig.Sent(0), "");
    EXPECT_EQ(Acts(rig.Link.Actions), c.Reports);
    EXPECT_EQ(rig.Boxes(), Seq(c.Boxes));
    EXPECT_EQ(rig.Link.ASamplerPos.size(), c.TableLength);
    // The counter is back at 0 after every case, whether it succeeded or not.
    EXPECT_EQ(rig.Link.counter, 0);
    // A failed initialise on an own model that got as far as sending leaves the port closed.
    if (c.Model != itCetac && c.Initialise && !c.Result && c.Commands > 0) {
        EXPECT_FALSE(rig.Link.Open()) << "a failed position check closes the port";
    }
}

// Instances are named by index because the case names hold spaces and punctuation, which gtest
// does not allow in parameter names.
INSTANTIATE_TEST_SUITE_P(Models, TAutosamplerHomeTest, ::testing::ValuesIn(HomeCases),
                         [](const auto& Info) { return std::to_string(Info.index); });

// GoHome builds the table and Clear drops its commands. With move_sample ignored, each of 21
// attempts sends probe up then the move: 42 commands. Every probe report succeeds, and the move
// fails once at the end with a single box.
TEST(TAutosamplerMoveTest, OwnPositionMoveThatNeverGetsOkIsSentTwentyOneTimesWithOneBox) {
    // 21 waits of 11 s each on an instrument; milliseconds here through the shortened clock.
    TAutosamplerRig rig(it73110, 0.01);
    rig.Link.GoHome();
    rig.Clear();
    rig.Sim.Ignore("move_sample");
    rig.Link.MoveToPosition(5);
    std::string expected, reports;
    for (int i = 0; i < 21; ++i) {
        expected += std::string(i ? " | " : "") + "move_z(0) | move_sample(0,5)";
        reports += std::string(i ? " " : "") + "RaiseProbe+";
    }
    EXPECT_EQ(rig.Sent(42), expected);
    EXPECT_EQ(Acts(rig.Link.Actions), reports + " MoveToPosition-");
    EXPECT_EQ(rig.Boxes(), Seq(QStringList{Moving}));
    EXPECT_EQ(rig.Link.counter, 0);
}

// Each attempt sends three commands, so 21 attempts make 63. The relay_write that follows makes
// the 64 collected.
TEST(TAutosamplerMoveTest, OwnWashMoveWhoseProbeReplyIsLostEndsAfterTheAttemptLimit) {
    // The arm's reply comes, the probe's never: each attempt fails on its second wait. The chain still ends.
    TAutosamplerRig rig(it73100, 0.01);
    rig.Sim.Ignore("move_z(155)");
    rig.Link.washPumpInUse = true;
    rig.Link.GoToWash();
    std::string expected, reports;
    for (int i = 0; i < 21; ++i) {
        expected += std::string(i ? " | " : "") + "move_z(0) | move_sample(0,0) | move_z(155)";
        reports += std::string(i ? " " : "") + "RaiseProbe+ GoToWash+";
    }
    // With the wash pump fitted it is switched on at the end, whatever the waits gave.
    EXPECT_EQ(rig.Sent(64), expected + " | relay_write(a,1)");
    EXPECT_EQ(Acts(rig.Link.Actions), reports + " GoToWash- RelayTrigger+");
    EXPECT_EQ(rig.Boxes(), Seq(QStringList{Wash}));
    EXPECT_TRUE(rig.Link.PumpActive);
    EXPECT_EQ(rig.Link.counter, 0);
}

TEST(TAutosamplerMoveTest, WashMoves) {
    {
        SCOPED_TRACE("own model: one report per reply");
        TAutosamplerRig rig(it73110);
        // An own model's wash reports GoToWash+ twice, once for each of the two replies after the
        // probe is raised.
        rig.Link.GoToWash();
        EXPECT_EQ(rig.Sent(3), "move_z(0) | move_sample(0,0) | move_z(155)");
        EXPECT_EQ(Acts(rig.Link.Actions), "RaiseProbe+ GoToWash+ GoToWash+");
        EXPECT_EQ(rig.Boxes(), "");
    }
    {
        SCOPED_TRACE("own model with a refused probe: no move, no pump");
        TAutosamplerRig rig(it73100);
        rig.Link.washPumpInUse = true;
        // The probe refusal stops the wash before the move and before the pump, even with
        // washPumpInUse set.
        rig.Sim.Refuse("move_z(0)");
        rig.Link.GoToWash();
        EXPECT_EQ(rig.Sent(1), "move_z(0)");
        EXPECT_EQ(Acts(rig.Link.Actions), "RaiseProbe-");
        EXPECT_EQ(rig.Boxes(), Seq(QStringList{Probe}));
        EXPECT_FALSE(rig.Link.PumpActive);
    }
    {
        SCOPED_TRACE("CETAC wash refused: no re-issue");
        TAutosamplerRig rig(itCetac);
        rig.Sim.Refuse("RINSE");
        rig.Link.GoToWash();
        EXPECT_EQ(rig.Sent(1), "RINSE");
        EXPECT_EQ(Acts(rig.Link.Actions), "GoToWash-");
        EXPECT_EQ(rig.Boxes(), Seq(QStringList{Wash}));
    }
}

// Positions up to 10 go as STD=n. Positions from 11 are sent as TRAY then TUBE, and TRAY is sent
// only when the tray changes: 11 sends TRAY=21, but 12 and 15 do not. MoveToPosition gives depth
// 140 and reports LowerProbe or Move_n_LowerProbe. MoveOnly gives depth 0 and returns true on
// success. 95 and -1 send and report nothing.
TEST(TAutosamplerMoveTest, CetacPositionMovesChangeTraysOnlyWhenNeeded) {
    TAutosamplerRig rig(itCetac);
    ASSERT_TRUE(rig.Link.GoHome());
    rig.Clear();
    struct TStep {
        int Position;
        bool Only;
        std::string Sent;
        std::string Reports;
    };
    const TStep steps[] = {
        {3, false, "STD=3 | DOWN=140", "MoveToPosition+ LowerProbe+"},
        {11, false, "TRAY=21 | TUBE=0-0-140", "Move_n_LowerProbe+"},
        {12, false, "TUBE=0-1-140", "Move_n_LowerProbe+"},
        {15, true, "TUBE=0-4-0", "MoveToPosition+"},
        {10, true, "STD=10", "MoveToPosition+"},
        {95, false, "", ""}, // the table's length: outside it
        {-1, true, "", ""},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Position);
        if (s.Only)
            EXPECT_EQ(rig.Link.MoveOnly(s.Position), !s.Sent.empty());
        else
            rig.Link.MoveToPosition(s.Position);
        // The number of commands is the count of " | " separators plus one, or 0 for an empty
        // expectation.
        const int count = s.Sent.empty() ? 0 : static_cast<int>(QByteArray(s.Sent.c_str()).count('|')) + 1;
        EXPECT_EQ(rig.Sent(count), s.Sent);
        EXPECT_EQ(Acts(rig.Link.Actions), s.Reports);
        EXPECT_EQ(rig.Boxes(), "");
        rig.Clear();
    }
    EXPECT_EQ(rig.Link.lastTray, "21");
}

TEST(TAutosamplerMoveTest, RefusedMovesShowOneBoxAndNoReissueOnCetac) {
    TAutosamplerRig rig(itCetac);
    ASSERT_TRUE(rig.Link.GoHome());
    rig.Clear();
    // Every command starting with "TUBE=" is refused.
    rig.Sim.Refuse("TUBE=");
    rig.Link.MoveToPosition(40);
    EXPECT_EQ(rig.Sent(2), "TRAY=21 | TUBE=4-1-140");
    EXPECT_EQ(Acts(rig.Link.Actions), "MoveToPosition-");
    EXPECT_EQ(rig.Boxes(), Seq(QStringList{Moving}));
    rig.Clear();
    // MoveOnly reports nothing on failure, only its box.
    EXPECT_FALSE(rig.Link.MoveOnly(40));
    EXPECT_EQ(rig.Sent(1), "TUBE=4-1-0");
    EXPECT_EQ(Acts(rig.Link.Actions), "");
    EXPECT_EQ(rig.Boxes(), Seq(QStringList{Moving}));
    // While the program closes the failure is reported but shows no box.
    rig.Clear();
    rig.Link.QuietBoxes = true;
    rig.Link.MoveToPosition(40);
    EXPECT_EQ(Acts(rig.Link.Actions), "MoveToPosition-");
    EXPECT_EQ(rig.Boxes(), "");
}

TEST(TAutosamplerMoveTest, OwnPositionMoveRecoversALostOrLateReply) {
    TAutosamplerRig rig(it73100, 0.01);
    ASSERT_TRUE(rig.Link.GoHome());
    rig.Clear();
    // Only the first move_sample reply is dropped. The second attempt succeeds and the probe is
    // lowered with move_z(160), leaving _pos at 7.
    rig.Sim.Ignore("move_sample", 1);
    rig.Link.MoveToPosition(7);
    EXPECT_EQ(rig.Sent(5), "move_z(0) | move_sample(1,1) | move_z(0) | move_sample(1,1) | move_z(160)");
    EXPECT_EQ(Acts(rig.Link.Actions), "RaiseProbe+ RaiseProbe+ MoveToPosition+ LowerProbe+");
    EXPECT_EQ(rig.Boxes(), "");
    EXPECT_EQ(rig.Link._pos, 7);

    rig.Clear();
    // Replies 36 ticks late still arrive inside each wait, so MoveOnly succeeds with one attempt.
    rig.Sim.SetLateTicks(36); // well inside every wait
    rig.Sim.SetMode(TSimulator::smLate);
    EXPECT_TRUE(rig.Link.MoveOnly(84));
    EXPECT_EQ(rig.Sent(2), "move_z(0) | move_sample(4,6)");
    EXPECT_EQ(Acts(rig.Link.Actions), "RaiseProbe+ MoveToPosition+");
}

// Depth is accepted only as digits within the model's maximum: 140 on CETAC and 160 on own models.
// "007" is sent as 7. Text holding a carriage return, a sign, a decimal point or nothing is
// refused without sending, with LowerProbe- and one Probe box.
TEST(TAutosamplerProbeTest, DepthIsSentOnlyAsAWholeNumberInTheModelsRange) {
    struct TCase {
        TInstrumentType Model;
        QString Depth;
        std::string Sent; // empty: refused without sending
    };
    const TCase cases[] = {
        {itCetac, "140", "DOWN=140"}, {itCetac, "141", ""},          {it73100, "160", "move_z(160)"},
        {it73100, "161", ""},         {it73100, "007", "move_z(7)"}, {it73100, "50)\rmove_z(0", ""},
        {itCetac, "1\rHOME", ""},     {it73100, "-5", ""},           {it73100, "", ""},
        {it73100, "12.5", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Depth.toStdString());
        TAutosamplerRig rig(c.Model);
        rig.Link.LowerProbe(c.Depth);
        EXPECT_EQ(rig.Sent(c.Sent.empty() ? 0 : 1), c.Sent);
        EXPECT_EQ(Acts(rig.Link.Actions), c.Sent.empty() ? "LowerProbe-" : "LowerProbe+");
        EXPECT_EQ(rig.Boxes(), c.Sent.empty() ? Seq(QStringList{Probe}) : "");
    }
}

TEST(TAutosamplerProbeTest, RaisingTheProbeSwitchesTheWashPumpOffFirstWhenAsked) {
    TAutosamplerRig rig(it73100);
    // With all three set, raising the probe first switches the relay off, then moves, and clears
    // PumpActive.
    rig.Link.washPumpInUse = rig.Link.PumpActive = rig.Link.TurnASpumpOff = true;
    EXPECT_TRUE(rig.Link.RaiseProbe("0"));
    EXPECT_EQ(rig.Sent(2), "relay_write(a,0) | move_z(0)");
    EXPECT_FALSE(rig.Link.PumpActive);
    rig.Clear();
    // Not running: the probe goes up alone.
    EXPECT_TRUE(rig.Link.RaiseProbe("0"));
    EXPECT_EQ(rig.Sent(1), "move_z(0)");
}

// The Tag appears as "#7" at the start of the box text. The box is recorded as an error with a
// single OK button.
TEST(TAutosamplerProbeTest, ErrorBoxesCarryTheTag) {
    TAutosamplerRig rig(itCetac);
    rig.Link.Tag = 7;
    rig.Sim.Refuse("UP");
    EXPECT_FALSE(rig.Link.RaiseProbe("0"));
    EXPECT_EQ(rig.Boxes(), "#7 Autosampler Error:  Probe Error");
    ASSERT_EQ(rig.Dialogs.Script.Records.size(), 1u);
    EXPECT_EQ(rig.Dialogs.Script.Records[0].Message.DlgType, mtError);
    EXPECT_EQ(rig.Dialogs.Script.Records[0].Message.Buttons, TMsgDlgButtons(mbOK));
}

TEST(TAutosamplerProbeTest, ProbeSpeedProfiles) {
    TAutosamplerRig rig(it73110);
    // An own model's speed profile is 18 setting commands with no action report. CETAC sends
    // nothing and keeps psFast.
    rig.Link.SetProbeSpeed(psSeptum);
    const std::string sent = rig.Sent(18);
    EXPECT_EQ(rig.Sim.Commands().size(), 18);
    EXPECT_EQ(rig.Sim.Commands().first(), "stpr_x_vi(0.15)");
    EXPECT_EQ(rig.Sim.Commands().at(9), "stpr_zd_vf(0.55)");
    EXPECT_EQ(rig.Sim.Commands().mid(16), (QList<QByteArray>{"tm_time(0)", "sp_mode(1)"}));
    EXPECT_EQ(rig.Link.ProbeSpeed, psSeptum);
    EXPECT_EQ(rig.Link.Actions.size(), 0);
    rig.Clear();
    rig.Link.SetProbeSpeed(psMedium);
    rig.Sent(18);
    EXPECT_EQ(rig.Sim.Commands().at(13), "stpr_zu_vf(1.75)");

    TAutosamplerRig cetac(itCetac);
    cetac.Link.SetProbeSpeed(psSlow);
    EXPECT_EQ(cetac.Sent(0), "");
    EXPECT_EQ(cetac.Link.ProbeSpeed, psFast);
}

TEST(TAutosamplerProbeTest, OtherLinkKindsSendNothing) {
    // For this link kind every call sends nothing, reports nothing and shows no box, even with a
    // table filled in, and the port stays closed.
    TAutosamplerRig rig(itTobrin);
    EXPECT_FALSE(rig.Link.GoHome());
    EXPECT_FALSE(rig.Link.Initialise());
    EXPECT_FALSE(rig.Link.RaiseProbe("0"));
    rig.Link.LowerProbe("100");
    rig.Link.GoToWash();
    rig.Link.ASamplerPos = QStringList{"140", "0,1"};
    rig.Link.MoveToPosition(1);
    EXPECT_FALSE(rig.Link.MoveOnly(1));
    EXPECT_EQ(rig.Sent(0), "");
    EXPECT_EQ(Acts(rig.Link.Actions), "");
    EXPECT_EQ(rig.Boxes(), "");
    EXPECT_FALSE(rig.Link.Open());
}
