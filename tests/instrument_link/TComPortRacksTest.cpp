// The position table and the rack commands, for several rack layouts of each model.

#include "TAutosamplerRig.h"

#include <array>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// NineRacks picks the nine-argument SetRacks overload. Length is the expected size of ASamplerPos,
// and Entries spot-checks single slots. Commands and Sent give how many sent commands to join and
// what the joined text must be.
struct TLayoutCase {
    const char* Name;
    TInstrumentType Model;
    bool NineRacks;
    std::array<int, 9> Racks;
    QString Depth;
    qsizetype Length;
    int StdHoles;
    std::vector<std::pair<int, QString>> Entries;
    int Commands;
    std::string Sent;
};

// Each Length is one depth slot plus the sum of the racks. For example, 73100's 1+6+24+24+24+6 =
// 85 and the mixed trays' 1+2+60+40+0+90 = 193. With 30 and -4 replaced by 21, the length is
// 1+1+21×4 = 86. The nine-rack 73110 case is 1+5+24×4+4 = 106 and the 73120 case is 1+5+8×10 = 86.
const TLayoutCase LayoutCases[] = {
    {"73100 default layout",
     it73100,
     false,
     {6, 24, 24, 24, 6},
     "160",
     85,
     6,
     {{0, "160"},
      {1, "0,1"},
      {6, "0,6"},
      {7, "1,1"},
      {30, "1,24"},
      {31, "2,1"},
      {78, "3,24"},
      {79, "4,1"},
      {84, "4,6"}},
     6,
     "set_mat(0) | set_rack(0,6) | set_rack(1,24) | set_rack(2,24) | set_rack(3,24) | set_rack(4,6)"},
    {"CETAC default layout",
     itCetac,
     false,
     {10, 21, 21, 21, 21},
     "140",
     95,
     10,
     {{0, "140"},
      {1, "STD=1"},
      {10, "STD=10"},
      {11, "21,0-0-140"},
      {17, "21,0-6-140"},
      {18, "21,1-0-140"},
      {31, "21,2-6-140"},
      {32, "21,3-0-140"},
      {94, "21,11-6-140"}},
     0,
     ""},
    {"CETAC mixed trays",
     itCetac,
     false,
     {2, 60, 40, 0, 90},
     "120",
     193,
     2,
     {{3, "60,0-0-120"},
      {14, "60,0-11-120"},
      {15, "60,1-0-120"},
      {62, "60,4-11-120"},
      {63, "40,4-0-120"},
      {102, "40,7-9-120"},
      {103, "90,18-0-120"},
      {192, "90,23-14-120"}},
     0,
     ""},
    {"CETAC tray size that does not exist takes the default tray",
     itCetac,
     false,
     {1, 30, 21, 21, -4},
     "140",
     1 + 1 + 21 * 4,
     1,
     {{2, "21,0-0-140"}, {22, "21,2-6-140"}, {85, "21,11-6-140"}},
     0,
     ""},
    {"depth that is not a usable number falls back to the model's",
     itCetac,
     false,
     {0, 21, 0, 0, 0},
     "14O",
     22,
     0,
     {{0, "140"}, {1, "21,0-0-140"}},
     0,
     ""},
    {"all racks empty",
     it73110,
     false,
     {0, 0, 0, 0, 0},
     "155",
     1,
     0,
     {{0, "155"}},
     6,
     "set_mat(0) | set_rack(0,0) | set_rack(1,0) | set_rack(2,0) | set_rack(3,0) | set_rack(4,0)"},
    {"nine racks on a model with five: sized, nothing else",
     it73110,
     true,
     {5, 24, 24, 24, 24, 1, 1, 1, 1},
     "150",
     106,
     5,
     {{0, "150"}, {1, ""}, {105, ""}},
     0,
     ""},
    {"73120 nine racks",
     it73120,
     true,
     {5, 10, 10, 10, 10, 10, 10, 10, 10},
     "155",
     86,
     5,
     {{5, "0,5"}, {6, "1,1"}, {15, "1,10"}, {16, "2,1"}, {76, "8,1"}, {85, "8,10"}},
     10,
     "set_mat(0) | set_rack(0,5) | set_rack(1,10) | set_rack(2,10) | set_rack(3,10) | set_rack(4,10) | "
     "set_rack(5,10) | set_rack(6,10) | set_rack(7,10) | set_rack(8,10)"},
};

// Lets gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const TLayoutCase& Case, std::ostream* Os) {
    *Os << Case.Name;
}

class TRacksLayoutTest : public ::testing::TestWithParam<TLayoutCase> {};

} // namespace

TEST_P(TRacksLayoutTest, PositionTable) {
    const TLayoutCase& c = GetParam();
    TAutosamplerRig rig(c.Model);
    rig.Link.zPosition = c.Depth;
    const auto& r = c.Racks;
    // A five-rack call is used even for models whose table can hold nine, unless the case asks for
    // nine.
    if (c.NineRacks)
        rig.Link.SetRacks(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
    else
        rig.Link.SetRacks(r[0], r[1], r[2], r[3], r[4]);
    ASSERT_EQ(rig.Link.ASamplerPos.size(), c.Length);
    EXPECT_EQ(rig.Link.StdHoles, c.StdHoles);
    for (const auto& [index, text] : c.Entries)
        EXPECT_EQ(rig.Link.ASamplerPos.at(index).toStdString(), text.toStdString()) << "entry " << index;
    // CETAC cases expect zero commands and an empty string, so setting CETAC racks only rebuilds
    // the table.
    EXPECT_EQ(rig.Sent(c.Commands), c.Sent);
    // No layout, even one with fallbacks, may raise a message box.
    EXPECT_EQ(rig.Boxes(), "");
}

// Instances are named by index, because the case names contain spaces and punctuation that gtest
// does not allow in test names.
INSTANTIATE_TEST_SUITE_P(Layouts, TRacksLayoutTest, ::testing::ValuesIn(LayoutCases),
                         [](const auto& Info) { return std::to_string(Info.index); });

TEST(TRacksTest, RackCommands) {
    TAutosamplerRig cetac(itCetac);
    cetac.Link.SetRack("5", "anything");
    cetac.Link.SetMat("0");
    // Only "TRAY=5" is expected; the rack's second argument does not appear in the command.
    EXPECT_EQ(cetac.Sent(1), "TRAY=5");

    TAutosamplerRig own(it73100);
    own.Link.SetMat("0");
    own.Link.SetRack("3", "24");
    EXPECT_EQ(own.Sent(2), "set_mat(0) | set_rack(3,24)");

    // A port that cannot be opened costs a layout command nothing.
    TAutosamplerRig unplugged(it73100);
    unplugged.Link.SetDeviceName("/nonexistent/tty");
    EXPECT_NO_THROW(unplugged.Link.SetRacks(1, 1, 1, 1, 1));
    // The table is still rebuilt on the unopenable port: 1 depth slot plus five racks of one is 6.
    EXPECT_EQ(unplugged.Link.ASamplerPos.size(), 6);
}

TEST(TRacksTest, CetacDilutionRange) {
    TAutosamplerRig rig(itCetac);
    TDilutor& dilutor = rig.Dilutor();
    EXPECT_TRUE(dilutor.SetDilTubeRange());
    // The four steps are expected in this order, and the pots 180 to 239 span 60, matching
    // TRAY=60.
    EXPECT_EQ(rig.Sent(4), "TRAY=60 | STORE | FROM-180 | TO-239");
    EXPECT_EQ(rig.Probe().FirstEmptyPot(), 180);
    EXPECT_EQ(rig.Probe().LastEmptyPot(), 239);
    EXPECT_EQ(dilutor._nextEmptyPot, 191);

    // An unanswered step ends the set-up with its box, and the set-up counts as not done.
    rig.Clear();
    // Leaving the first STORE unanswered ends the set-up after its second command.
    rig.Sim.Ignore("STORE", 1);
    EXPECT_FALSE(dilutor.SetDilTubeRange());
    EXPECT_EQ(rig.Sent(2), "TRAY=60 | STORE");
    EXPECT_EQ(rig.Boxes(), Seq(QStringList{Box("Setting Dilution Range")}));

    // A tray setting that is no number is never sent.
    rig.Clear();
    dilutor.DilutorTray = "60\rHOME";
    dilutor.DilutorRack = "x";
    EXPECT_TRUE(dilutor.SetDilTubeRange());
    // The unusable tray and rack give exactly the commands of the first run, so nothing from the
    // bad text reaches the line.
    EXPECT_EQ(rig.Sent(4), "TRAY=60 | STORE | FROM-180 | TO-239");
}

TEST(TRacksTest, OwnModelDilutionRangeAfterHome) {
    struct TCase {
        QString DilutorRack, DilutorTray, DiluentRack;
        int FirstEmpty, LastEmpty, FirstDiluent, LastDiluent;
    };
    // 73100 racks 6, 24, 24, 24, 6.
    const TCase cases[] = {
        {"4", "60", "4", -59, 0, 79, 84}, // rack 4 leaves the last empty pot as it was (0)
        {"2", "24", "1", 31, 54, 7, 30},
        {"3", "10", "3", 69, 78, 55, 78},
        {"x", "x", "x", 19, 78, 79, 84}, // fall back to 3, 60 and 4
    };
    // Rack 1 holds pots 7–30, rack 2 holds 31–54, rack 3 holds 55–78 and rack 4 holds 79–84. The
    // first empty pot is the rack's last pot minus the tray plus one: 54−24+1 = 31, 78−10+1 = 69,
    // the fallback 78−60+1 = 19, and with the last pot still 0, 0−60+1 = −59.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.DilutorRack.toStdString());
        TAutosamplerRig rig(it73100);
        TDilutor& dilutor = rig.Dilutor();
        dilutor.DilutorRack = c.DilutorRack;
        dilutor.DilutorTray = c.DilutorTray;
        dilutor.DiluentRack = c.DiluentRack;
        rig.Link.SetRacks(6, 24, 24, 24, 6);
        TDilutorProbe probe = rig.Probe();
        EXPECT_TRUE(probe.DilTubeRangeSet());
        EXPECT_EQ(probe.FirstEmptyPot(), c.FirstEmpty);
        EXPECT_EQ(dilutor._nextEmptyPot, c.FirstEmpty);
        EXPECT_EQ(probe.LastEmptyPot(), c.LastEmpty);
        EXPECT_EQ(probe.FirstDiluentPot(), c.FirstDiluent);
        EXPECT_EQ(probe.NextDiluentPot(), c.FirstDiluent);
        EXPECT_EQ(probe.LastDiluentPot(), c.LastDiluent);
    }
}

TEST(TRacksTest, TableIsRebuiltAtEveryAcceptedHomeMove) {
    TAutosamplerRig rig(it73110);
    ASSERT_TRUE(rig.Link.GoHome());
    // 73110's default racks give 1+5+24×4 = 102 entries.
    EXPECT_EQ(rig.Link.ASamplerPos.size(), 102);
    rig.Link._rack1 = 10;
    rig.Link.zPosition = "150";
    ASSERT_TRUE(rig.Link.GoHome());
    // With _rack1 at 10 the table is 1+5+10+24×3 = 88 entries, and slots 6 to 15 are rack 1's
    // positions 1 to 10.
    EXPECT_EQ(rig.Link.ASamplerPos.size(), 88);
    EXPECT_EQ(rig.Link.ASamplerPos.at(0), "150");
    EXPECT_EQ(rig.Link.ASamplerPos.at(15), "1,10");
    // A refused home move leaves the table as it was.
    rig.Sim.Refuse("move_sample");
    rig.Link._rack1 = 1;
    // The home move is refused here, so the change of _rack1 to 1 never reaches the table.
    EXPECT_FALSE(rig.Link.GoHome());
    EXPECT_EQ(rig.Link.ASamplerPos.size(), 88);
}
