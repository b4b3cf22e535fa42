// Shutdown Options and Chart Properties on the offscreen platform: the coupling of their controls and the values
// they store.

#include "TColourBox.h"
#include "TDialogs.h"
#include "TRadioGroup.h"
#include "TfrmChartProperties.h"
#include "TfrmOffOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Sends a real left click 4 pixels in from the left at half the button's height, so the dialog's
// click handlers run as they do for a user, which setChecked would not trigger; the tests that
// click show the dialog first.
void Click(QAbstractButton* Button) {
    QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(4, Button->height() / 2));
}

// With default options nothing is ticked or chosen, and Read turns each empty choice into its own
// marker: -10 for a pump speed and -1 for the idle flow.
TEST(OffOptionsTest, DefaultsShowNoChoiceAndStoreNoChoice) {
    const TOffOptionsDevices pump{false, false, true, false};
    TfrmOffOptions d;
    d.Fill(TOffOptions(), pump);
    for (QCheckBox* box : d.findChildren<QCheckBox*>())
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    for (TRadioGroup* group : {d.rgP1speed, d.rgP2speed, d.rgSsiIdlePumpFlow})
        EXPECT_EQ(group->ItemIndex(), -1) << group->objectName().toStdString();
    TOffOptions o;
    d.Read(o, pump);
    // Speed codes traced through these tests: no choice gives -10, the first button (Off) gives 0
    // and the second button gives 10.
    EXPECT_EQ(o.ooP1speed, -10);
    EXPECT_EQ(o.ooP2speed, -10);
    EXPECT_EQ(o.ooSsiIdlePumpFlow, -1);
}

// Checks the coupling both ways: ticking a pump box selects Off, unticking it clears the speed,
// and choosing a speed ticks the box.
TEST(OffOptionsTest, PumpBoxAndItsSpeedFollowEachOther) {
    TfrmOffOptions d;
    d.show();
    d.Fill(TOffOptions(), {});
    Click(d.chbPump1);
    EXPECT_EQ(d.rgP1speed->ItemIndex(), 0) << "ticking selects Off";
    Click(d.rgP1speed->Button(1));
    TOffOptions o;
    d.Read(o, {});
    EXPECT_TRUE(o.ooPump1);
    EXPECT_EQ(o.ooP1speed, 10);
    // After unticking, Read gives -10 and false, so the cleared group is stored rather than the
    // speed chosen before.
    Click(d.chbPump1);
    EXPECT_EQ(d.rgP1speed->ItemIndex(), -1) << "unticking clears the choice";
    Click(d.rgP2speed->Button(0));
    EXPECT_TRUE(d.chbPump2->isChecked()) << "choosing a speed ticks the box";
    d.Read(o, {});
    EXPECT_EQ(o.ooP1speed, -10);
    EXPECT_FALSE(o.ooPump1);
    EXPECT_EQ(o.ooP2speed, 0);
}

// Runs once for each pump kind; only the box of the pump in use may be enabled and coupled with
// the idle-flow group.
TEST(OffOptionsTest, IdleFlowCouplesWithTheBoxOfThePumpInUse) {
    for (const bool gradient : {false, true}) {
        SCOPED_TRACE(gradient ? "gradient pump" : "isocratic pump");
        const TOffOptionsDevices devices{false, false, true, gradient};
        TfrmOffOptions d;
        d.show();
        TOffOptions stored;
        stored.ooSsiIdlePumpFlow = 0.5;
        d.Fill(stored, devices);
        QCheckBox* mine = gradient ? d.chbSSIdualPump : d.chbSSIsinglePump;
        QCheckBox* other = gradient ? d.chbSSIsinglePump : d.chbSSIdualPump;
        EXPECT_TRUE(mine->isEnabled());
        EXPECT_FALSE(other->isEnabled());
        // A stored flow of 0.5 shows as the second button with 0.5 in the edit, and it also ticks
        // the pump's box.
        EXPECT_EQ(d.rgSsiIdlePumpFlow->ItemIndex(), 1);
        EXPECT_DOUBLE_EQ(d.edtIdleFlowrate->value(), 0.5);
        EXPECT_TRUE(mine->isChecked()) << "a chosen flow ticks the pump's box";
        Click(mine);
        EXPECT_EQ(d.rgSsiIdlePumpFlow->ItemIndex(), -1);
        // Ticking the box again selects the first button, which Read stores as a flow of 0.
        Click(mine);
        EXPECT_EQ(d.rgSsiIdlePumpFlow->ItemIndex(), 0);
        TOffOptions o;
        d.Read(o, devices);
        EXPECT_EQ(o.ooSsiIdlePumpFlow, 0);
        EXPECT_TRUE(gradient ? o.ooSSIdualPump : o.ooSSIsinglePump);
        // With the second button chosen, Read stores the edit's value, so 2.25 here.
        Click(d.rgSsiIdlePumpFlow->Button(1));
        d.edtIdleFlowrate->setValue(2.25);
        d.Read(o, devices);
        EXPECT_DOUBLE_EQ(o.ooSsiIdlePumpFlow, 2.25);
    }
}

// With no devices in use their controls are disabled; Read keeps the incoming values for those, so
// the test starts from a copy of the stored options.
TEST(OffOptionsTest, OptionsOfDevicesNotInUseKeepTheirValues) {
    TOffOptions stored;
    stored.ooProbeUp = true;
    stored.ooWashPump = true;
    stored.ooSsiIdlePumpFlow = 0.7;
    stored.ooSSIsinglePump = true;
    stored.ooIdleTime = 5;
    TfrmOffOptions d;
    d.Fill(stored, {});
    EXPECT_FALSE(d.chbProbeUp->isEnabled());
    EXPECT_FALSE(d.rgSsiIdlePumpFlow->isEnabled());
    // The idle time is still shown with no devices in use.
    EXPECT_EQ(d.speIdleTime->value(), 5);
    TOffOptions o = stored;
    d.Read(o, {});
    EXPECT_TRUE(o.ooProbeUp);
    EXPECT_TRUE(o.ooWashPump);
    EXPECT_TRUE(o.ooSSIsinglePump);
    EXPECT_DOUBLE_EQ(o.ooSsiIdlePumpFlow, 0.7);

    // With the autosampler but without its wash pump only the probe box opens.
    TfrmOffOptions s;
    s.Fill(stored, {true, false, false, false});
    EXPECT_TRUE(s.chbProbeUp->isEnabled());
    EXPECT_TRUE(s.chbProbeUp->isChecked());
    EXPECT_FALSE(s.chbWashPump->isEnabled());
    // Only the enabled probe box changes what Read stores; the disabled wash pump keeps its stored
    // true.
    s.chbProbeUp->setChecked(false);
    o = stored;
    s.Read(o, {true, false, false, false});
    EXPECT_FALSE(o.ooProbeUp);
    EXPECT_TRUE(o.ooWashPump);
}

// StepLength gives a length as a fraction of a day and matches names exactly, so TenMinutes gives
// 600/86400 and "tenminutes" gives nothing; StepLengthOr falls back to the length it is given.
TEST(ChartPropertiesTest, StepNamesAndTheirLengths) {
    struct TCase {
        const char* Name;
        double Seconds;
    } const cases[] = {{"OneSecond", 1}, {"ThirtySeconds", 30}, {"TenMinutes", 600}, {"SixHours", 21600}};
    for (const TCase& c : cases)
        EXPECT_DOUBLE_EQ(*StepLength(c.Name) * 86400, c.Seconds) << c.Name;
    EXPECT_EQ(StepLength("tenminutes"), std::nullopt);
    EXPECT_EQ(StepLength(""), std::nullopt);
    EXPECT_DOUBLE_EQ(StepLengthOr("Fortnight", 0.25), 0.25) << "an unknown name keeps the previous length";
    EXPECT_EQ(ViewWindowNames().size(), 8);
    EXPECT_EQ(LabelStepNames().size(), 7);
}

// Covers how stored values show and come back: a name not in the list, colours with and without a
// name, and values that the whole-number spin boxes round.
TEST(ChartPropertiesTest, FillAndReadBack) {
    TChartProperties stored;
    stored.cpDrawAll = true;
    stored.cpViewWindow = "Fortnight"; // not offered
    stored.cpStep = "FiveSeconds";
    stored.cpColour = 0x0000FF;    // clRed
    stored.cpBcolour = 0x00123456; // no name
    stored.cpViewSeries = 2;
    stored.cpYmaxValue = 2.5;
    stored.cpYminValue = -3.5;
    TfrmChartProperties d;
    // The last two arguments become the X edits, so 0.5 and 1.5 show as 0 and 2 once rounded.
    d.Fill(stored, 0.5, 1.5);
    EXPECT_EQ(d.cmdViewWin->currentIndex(), -1);
    EXPECT_EQ(d.cmbStep->currentText(), "FiveSeconds");
    // A colour with a name shows that name; one without shows as "$" followed by eight hex digits.
    EXPECT_EQ(d.cmbColour->currentText(), "clRed");
    EXPECT_EQ(d.cmbBColour->currentText(), "$00123456");
    // Halves go to the even neighbour.
    EXPECT_EQ(d.edtYmax->value(), 2);
    EXPECT_EQ(d.edtYmin->value(), -4);
    EXPECT_EQ(d.edtXmin->value(), 0);
    EXPECT_EQ(d.edtXmax->value(), 2);
    EXPECT_FALSE(d.grpXAxis->isEnabled());

    d.cmbScroll->setCurrentText("OneMinute");
    TChartProperties o = stored;
    d.Read(o);
    EXPECT_FALSE(o.cpDrawAll);
    EXPECT_EQ(o.cpViewWindow, "Fortnight") << "a list without a selection keeps the stored name";
    EXPECT_EQ(o.cpScroll, "OneMinute");
    EXPECT_EQ(o.cpColour, 0x0000FFu);
    EXPECT_EQ(o.cpBcolour, 0x00123456u);
    EXPECT_EQ(o.cpViewSeries, 2);
    // Read takes the rounded spin box values, so a stored 2.5 comes back as 2.
    EXPECT_EQ(o.cpYmaxValue, 2);
    EXPECT_EQ(o.cpXmaxValue, 2);
}

// Each auto box carries a Tag from 0 to 3 giving its place in the order Ymin, Ymax, Xmin, Xmax;
// ticking it disables that edit and no other.
TEST(ChartPropertiesTest, EachAutoBoxDisablesItsOwnEdit) {
    TfrmChartProperties d;
    QCheckBox* const boxes[] = {d.ckbYAutoMin, d.ckbYAutoMax, d.ckbXAutoMin, d.ckbXAutoMax};
    QSpinBox* const edits[] = {d.edtYmin, d.edtYmax, d.edtXmin, d.edtXmax};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i]->property("Tag").toInt(), i);
        boxes[i]->setChecked(true);
        for (int j = 0; j < 4; ++j)
            // Set on the edit itself: the X group around two of them is disabled as a whole.
            EXPECT_EQ(!edits[j]->testAttribute(Qt::WA_ForceDisabled), j != i) << j;
        boxes[i]->setChecked(false);
    }
    TChartProperties stored;
    stored.cpYautoMax = true;
    // Fill applies the stored auto flags, not only clicks on the boxes.
    d.Fill(stored, 0, 0);
    EXPECT_FALSE(d.edtYmax->isEnabled()) << "a stored Auto disables the edit on opening";
}

// Scripted dialogs record messages instead of showing them; a minimum of 2000 with the default
// maximum makes OK show one message and reject.
TEST(ChartPropertiesTest, MinimumNotBelowMaximumIsRefused) {
    TScopedScriptedDialogs dialogs;
    TfrmChartProperties d;
    d.Fill(TChartProperties(), 0, 0);
    d.edtYmin->setValue(2000);
    d.btnOKClick();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    ASSERT_EQ(dialogs.Script.Texts().size(), 1);
    d.ckbYAutoMax->setChecked(true);
    d.btnOKClick();
    EXPECT_EQ(d.result(), QDialog::Accepted) << "an automatic end has no stored range to check";
    EXPECT_EQ(dialogs.Script.Texts().size(), 1);
}

} // namespace
