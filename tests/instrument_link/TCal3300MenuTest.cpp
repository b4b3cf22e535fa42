// The front panel's menu as the controller link keeps it: SELECT, UP and DOWN as the panel hands them over, the
// steps and limits of each item, the auto-repeat, and the apply step against the simulated controller.

#include "TCal3300Probe.h"

#include <QTimer>
#include <functional>

namespace {

const QStringList MenuNames = {"SP1", "SP2", "SPRR", "SPRN", "TIME", "COM", "ADDR", "BAUD", "DATA"};

// Presses SELECT until the caption reads Item, with at most ten presses. A name that is not in the
// menu ends the loop on whatever item is showing rather than looping for ever. The table test
// therefore asserts the caption after calling it.
void Select(TCal3300Probe& Cal, const QString& Item) {
    for (int i = 0; i < 10 && Cal.Caption() != Item; ++i)
        Cal.SelectButtonClick();
}

} // namespace

// Ten presses cover the nine items plus the wrap back to SP1. Set point 1 is 80 and set point 2 is
// 100 beforehand, so reaching SP2 must show set point 2 pulled down to 80.
TEST(TCal3300MenuTest, SelectWalksTheNineItemsAndStartsAgain) {
    TCal3300Probe cal;
    cal.ComListFilled = true; // no port probing here
    cal.SetSetPoint(80.0f);
    cal.setPoint2 = 100.0f;
    QStringList shown;
    for (int i = 0; i < 10; ++i) {
        cal.SelectButtonClick();
        // The display is read straight after each press, and the expected list shows that a press
        // first shows the item's name, not its value.
        shown << cal.DisplayText();
        if (cal.Caption() == QStringLiteral("SP2")) {
            EXPECT_EQ(cal.setPoint2, 80.0f); // set point 2 never starts above set point 1
        }
    }
    EXPECT_EQ(shown, MenuNames + QStringList{"SP1"});
    // After the walk the alternation timer is running, so the display goes on blinking between
    // name and value.
    EXPECT_TRUE(cal.AlternateTimer->isActive());
}

// Each row starts from a fresh probe and selects its item. It can switch to full speed, then steps
// Up or Down Steps times. Last it compares the display text and runs Check on the stored state,
// where any accepts everything.
TEST(TCal3300MenuTest, StepsAndLimitsOfEachItem) {
    struct TCase {
        const char* Item;
        std::function<void(TCal3300Probe&)> Setup;
        bool Up;
        bool FullSpeed;
        int Steps;
        QString Shown; // the display after the steps
        std::function<bool(const TCal3300Probe&)> Check;
    };
    // sp2 first raises set point 1 to 475 so that the set point 2 values in the table are not
    // pulled down to set point 1 when SP2 is selected.
    auto sp1 = [](float v) { return [v](TCal3300Probe& c) { c.SetSetPoint(v); }; };
    auto sp2 = [](float v) { return [v](TCal3300Probe& c) { c.SetSetPoint(475.0f), c.setPoint2 = v; }; };
    auto ramp = [](int v) { return [v](TCal3300Probe& c) { c.SetRampRate(quint16(v)); }; };
    // Comparisons allow 1e-3 because steps such as 0.1 and 2.1 are not exact in float.
    auto sp1Is = [](float v) { return [v](const TCal3300Probe& c) { return qAbs(c.setPoint1 - v) < 1e-3f; }; };
    auto sp2Is = [](float v) { return [v](const TCal3300Probe& c) { return qAbs(c.setPoint2 - v) < 1e-3f; }; };
    // The list is kept in text order 1, 10, 3, so stepping follows list positions, not numbers.
    // From 10 up gives 3. From 3 up stays on 3, the last entry. From 0, which is not in the list,
    // up gives 1.
    auto comList = [](int Number) {
        return [Number](TCal3300Probe& c) {
            c.ComList = {"1", "10", "3"};
            c.SetComNumber(Number);
        };
    };
    auto none = [](TCal3300Probe&) {};
    auto any = [](const TCal3300Probe&) { return true; };
    // Limits shown by the rows: SP1 stays within 300 to 475, SP2 within 40 to 100, ramp rate does
    // not go below 0, soak time stays within 0 to 3600, address does not go above 247 or below 1,
    // and baud does not go above 19200 or below 1200. Full-speed steps depend on the value: ramp
    // 1004 down gives 994, 104 down gives 99, and 99 down gives 98. Numbers are right-aligned in
    // four places, for example "  99".
    const TCase cases[] = {
        {"SP1", sp1(474.95f), true, false, 1, "475.1", sp1Is(475.05f)}, // may pass the limit by part of a step
        {"SP1", sp1(474.95f), true, false, 2, "475.0", sp1Is(475.0f)},  // then it is set to the limit
        {"SP1", sp1(300.0f), false, false, 1, "300.0", sp1Is(300.0f)},
        {"SP1", sp1(300.0f), true, true, 1, "302.1", sp1Is(302.1f)},
        {"SP1", sp1(400.0f), false, true, 1, "397.9", sp1Is(397.9f)},
        {"SP2", sp2(40.0f), true, true, 1, " 40.5", sp2Is(40.5f)},
        {"SP2", sp2(60.0f), true, true, 1, " 61.1", sp2Is(61.1f)},
        {"SP2", sp2(40.0f), false, false, 1, " 40.0", sp2Is(40.0f)},
        {"SP2", sp2(100.0f), true, false, 1, "100.0", sp2Is(100.0f)},
        {"SPRR", ramp(1004), false, false, 1, "1003", any},
        {"SPRR", ramp(1004), false, true, 1, " 994", any},
        {"SPRR", ramp(104), false, true, 1, "  99", any},
        {"SPRR", ramp(99), false, true, 1, "  98", any},
        {"SPRR", ramp(150), true, true, 1, " 155", any},
        {"SPRR", ramp(9990), true, true, 1, "9995", any},
        {"SPRR", ramp(0), false, false, 1, "   0", any},
        {"SPRN", none, true, false, 1, "  ON", [](const TCal3300Probe& c) { return c.RampOn(); }},
        {"SPRN", [](TCal3300Probe& c) { c.SetRampOn(true); }, false, false, 1, " OFF", any},
        {"TIME", none, true, false, 1, "  46", any},
        {"TIME", [](TCal3300Probe& c) { c.SetSoakTime(3600); }, true, false, 1, "3600", any},
        {"TIME", [](TCal3300Probe& c) { c.SetSoakTime(0); }, false, false, 1, "   0", any},
        {"COM", comList(10), true, false, 1, "   3", any}, // the list in text order: 1, 10, 3
        {"COM", comList(3), true, false, 1, "   3", any},
        {"COM", comList(0), true, false, 1, "   1", any},
        {"COM", comList(3), false, false, 1, "  10", any},
        {"COM", comList(2), false, false, 1, "  10", any}, // not in the list: the entry before its place
        {"COM", comList(1), false, false, 1, "   1", any},
        {"ADDR", [](TCal3300Probe& c) { c.SetAddress(247); }, true, false, 1, " 247", any},
        {"ADDR", none, false, false, 1, "   1", any},
        {"BAUD", none, true, false, 1, "19200", any},
        {"BAUD", none, true, false, 2, "19200", any},
        {"BAUD", [](TCal3300Probe& c) { c.SetBaudRate(br2400); }, false, false, 1, "1200", any},
        {"BAUD", [](TCal3300Probe& c) { c.SetBaudRate(br1200); }, false, false, 1, "1200", any},
        {"DATA", none, true, false, 1, " E81", [](const TCal3300Probe& c) { return c.DataBits() == E81; }},
        {"DATA", none, true, false, 3, " O81", any},
        {"DATA", none, false, false, 1, " N81", [](const TCal3300Probe& c) { return c.DataBits() == N81; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Item << (c.Up ? " up" : " down") << (c.FullSpeed ? " at full speed" : "")
                                        << " x" << c.Steps << ", expecting " << c.Shown.toStdString());
        TCal3300Probe cal;
        cal.ComListFilled = true;
        c.Setup(cal);
        Select(cal, QString::fromLatin1(c.Item));
        ASSERT_EQ(cal.Caption(), QString::fromLatin1(c.Item));
        // The step handlers read AlternatePeriod. 20 is the value a held button reaches, as the
        // hold test shows, and it gives the larger full-speed step, for example 2.1 on SP1 instead
        // of 0.1.
        if (c.FullSpeed)
            cal.AlternatePeriod = 20;
        for (int i = 0; i < c.Steps; ++i)
            c.Up ? cal.StepValueUp() : cal.StepValueDown();
        EXPECT_EQ(cal.DisplayText(), c.Shown);
        EXPECT_TRUE(c.Check(cal));
    }
}

// Pressing UP sets ButtonPressed to bpUp and the period to 500. After 48 test ticks the period has
// fallen to 20 and set point 1 has risen from 300 to 304.8. One more tick adds a full-speed step
// of 2.1, giving 306.9.
TEST(TCal3300MenuTest, HoldingABrieflyStepsThenRepeatsFasterUntilFullSpeed) {
    // The panel's own timer is kept out of the way: the test gives the ticks.
    Timing::TScopedScale slow(1000.0);
    TCal3300Probe cal;
    cal.SetSetPoint(300.0f);
    Select(cal, QStringLiteral("SP1"));
    cal.UpButtonMouseDown();
    EXPECT_EQ(cal.ButtonPressed, bpUp);
    EXPECT_EQ(cal.AlternatePeriod, 500);
    for (int i = 0; i < 48; ++i)
        cal.AlternateTimerTick();
    EXPECT_EQ(cal.AlternatePeriod, 20);
    EXPECT_NEAR(cal.setPoint1, 304.8f, 1e-3f);
    cal.AlternateTimerTick();
    EXPECT_NEAR(cal.setPoint1, 306.9f, 1e-3f);
    // Letting go ends the repeat and the click that follows adds its own step.
    cal.UpButtonMouseUp();
    // Release then click adds one slow step of 0.1, giving 307.0. It also puts ButtonPressed back
    // to bpSelect and the period to 1000.
    cal.UpButtonClick();
    EXPECT_EQ(cal.ButtonPressed, bpSelect);
    EXPECT_EQ(cal.AlternatePeriod, 1000);
    EXPECT_NEAR(cal.setPoint1, 307.0f, 1e-3f);
    // Without a selected item the buttons do nothing.
    TCal3300Probe idle;
    idle.UpButtonMouseDown();
    idle.UpButtonMouseUp();
    idle.UpButtonClick();
    EXPECT_EQ(idle.ButtonPressed, bpSelect);
    EXPECT_EQ(idle.setPoint1, 450.0f);
}

namespace {

// The panel on a simulated controller whose poll runs, at half of real time.
class TCal3300MenuApplyTest : public ::testing::Test {
protected:
    // Starts the simulator and opens the link on its device, with the temperature at 40 before
    // Initialse. The log is cleared afterwards so only writes caused by an edit are compared. The
    // OnUpdate hook records SelectEnabled for every frame tagged "TX: ", which is each frame the
    // link sends.
    void SetUp() override {
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorText().toStdString();
        Cal.SetDevicePath(Sim.DevicePath());
        ASSERT_TRUE(Cal.OpenComPort());
        Cal.ComListFilled = true;
        Sim.SetTemperature(40.0);
        Cal.Initialse();
        Sim.ClearLog();
        QObject::connect(&Cal, &TCal3300::OnUpdate, [this](QObject*, const QByteArray&, const QString& FrameType) {
            if (FrameType == QStringLiteral("TX: "))
                SelectEnabledWhileWriting << Cal.SelectEnabled();
        });
    }

    // Ten blinks alternate name and value; the eleventh after the last button action applies the edit.
    void LeaveThePanelAlone() {
        // The first ten ticks must blink. Of the first two texts, one is the caption and they
        // differ, the third repeats the first, and nothing has been written yet.
        QStringList blinks;
        for (int i = 0; i < 10; ++i) {
            Cal.AlternateTimerTick();
            blinks << Cal.DisplayText();
        }
        EXPECT_TRUE(blinks[0] == Cal.Caption() || blinks[1] == Cal.Caption());
        EXPECT_NE(blinks[0], blinks[1]);
        EXPECT_EQ(blinks[0], blinks[2]);
        EXPECT_FALSE(Cal.Caption().isEmpty());
        EXPECT_TRUE(Sim.Writes().isEmpty());
        // The eleventh tick ends the edit: the caption is cleared, the timer stops, and any writes
        // appear in the simulator log.
        Cal.AlternateTimerTick();
        EXPECT_TRUE(Cal.Caption().isEmpty());
        EXPECT_FALSE(Cal.AlternateTimer->isActive());
    }

    // Scale is declared before Sim and Cal, so it is constructed before them and destroyed after
    // them.
    Timing::TScopedScale Scale{0.5};
    TCal3300Sim Sim;
    TCal3300Probe Cal;
    QList<bool> SelectEnabledWhileWriting;
};

} // namespace

// The rows run in order on one fixture, so state builds up. The ramp rate goes up by one to 1, the
// ramp switch turns on, and set point 1 goes down 0.1 from 450 to 449.9. A changed rate writes its
// register between the lock and unlock pairs. A switch-only change writes just the two pairs. A
// set point change logs no function-6 writes, yet SetPoint() reads 449.9 afterwards.
TEST_F(TCal3300MenuApplyTest, AChangedRampIsWrittenBetweenLockAndUnlockWithSelectDisabled) {
    struct TCase {
        const char* Name;
        std::function<void(TCal3300Probe&)> Edit;
        QList<TModbusRequest> Writes;
    };
    const QList<TModbusRequest> lock = {W(768, 5), W(5376, 0)}, unlock = {W(768, 6), W(5632, 0)};
    const TCase cases[] = {
        {"ramp rate",
         [](TCal3300Probe& c) {
             Select(c, QStringLiteral("SPRR"));
             c.StepValueUp();
         },
         lock + QList<TModbusRequest>{W(720, 1)} + unlock},
        {"ramp switch only",
         [](TCal3300Probe& c) {
             Select(c, QStringLiteral("SPRN"));
             c.StepValueUp();
         },
         lock + unlock},
        {"set point 1 only",
         [](TCal3300Probe& c) {
             Select(c, QStringLiteral("SP1"));
             c.StepValueDown();
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Sim.ClearLog();
        SelectEnabledWhileWriting.clear();
        c.Edit(Cal);
        // The periodic reading is off while the menu is being edited.
        EXPECT_FALSE(Cal.CheckTimer->isActive()); // no reading overwrites the menu
        LeaveThePanelAlone();
        EXPECT_EQ(Sim.Writes(), c.Writes);
        // No frame sent during the apply went out with SELECT enabled. Afterwards SELECT is
        // enabled again and the reading timer restarts.
        EXPECT_FALSE(SelectEnabledWhileWriting.contains(true));
        EXPECT_TRUE(Cal.SelectEnabled());
        EXPECT_TRUE(Cal.CheckTimer->isActive());
    }
    EXPECT_EQ(Cal.tempRampRate, 1);
    EXPECT_TRUE(Cal.tempRampOn);
    EXPECT_NEAR(Cal.SetPoint(), 449.9f, 1e-3f);
    EXPECT_NEAR(Cal.setPoint1, 449.9f, 1e-3f);
}

// DropNext with function 6 and address 768, the first lock write in the test above, leaves the
// apply unable to write. The result is one OnError whose second argument is Error5, "ERR5" on the
// display, no restart of the reading, and the edited rate of 1 kept in the control.
TEST_F(TCal3300MenuApplyTest, ARampThatCannotBeWrittenShowsErr5) {
    QSignalSpy errors(&Cal, &TCal3300::OnError);
    Sim.DropNext(6, 768, 16);
    Select(Cal, QStringLiteral("SPRR"));
    Cal.StepValueUp();
    LeaveThePanelAlone();
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][1].value<TErrors>(), Error5);
    EXPECT_EQ(Cal.DisplayText(), QStringLiteral("ERR5"));
    EXPECT_FALSE(Cal.CheckTimer->isActive());
    EXPECT_EQ(Cal.RampRate(), 1); // the edited value stays in the control
}
