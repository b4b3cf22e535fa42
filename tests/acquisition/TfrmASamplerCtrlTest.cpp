// The autosampler control dialog on the offscreen platform, driving a real link against the simulators.

#include "TfrmASamplerCtrl.h"
#include "AutoSamplerPort.h"
#include "TAutosamplerSim.h"
#include "TCetacSim.h"
#include "TClicks.h"
#include "TComPort.h"
#include "TDialogs.h"
#include "TEventWait.h"
#include "TSwitch.h"
#include "TTestClock.h"
#include "TTiming.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The link the main window would own, on a simulator of the model.
struct TLinkRig {
    // The Cetac model gets a TCetacSim. Every other model gets the 73100 variant of
    // TAutosamplerSim, whatever model the link itself is told.
    explicit TLinkRig(TInstrumentType Model) {
        if (Model == itCetac)
            Sim = std::make_unique<TCetacSim>();
        else
            Sim = std::make_unique<TAutosamplerSim>(TAutosamplerSim::m73100);
        // The link is pointed at the simulator's device, so commands sent by the dialog reach the
        // simulator.
        Link.SetDeviceName(Sim->DevicePath());
        Link.SetInstrumentType(Model);
        // The dialog finds the link through the AutoSamplerPort global, so this must be set before
        // any dialog is built. The destructor clears it so it does not outlive the link.
        AutoSamplerPort = &Link;
    }
    ~TLinkRig() { AutoSamplerPort = nullptr; }

    // Waits until Count commands have arrived, then processes events for 20 ms so the dialog's
    // completion handling runs. The commands are joined with " | " to match the expected strings.
    std::string Sent(int Count) {
        EXPECT_TRUE(Sim->WaitForCommands(Count));
        ProcessEventsFor(20);
        return Sim->Commands().join(" | ").toStdString();
    }

    TTestScale Fast{0.05};
    // Scripted dialogs record each message box instead of showing it and answer from queued
    // replies, so nothing blocks the test.
    TScopedScriptedDialogs Dialogs;
    std::unique_ptr<TDeviceRulesSim> Sim;
    // Declared after Sim, so the link is destroyed before the simulator.
    TComPort Link;
};

} // namespace

TEST(TfrmASamplerCtrlTest, FieldLimitsFollowTheModelAndTheTable) {
    struct TCase {
        TInstrumentType Model;
        int DepthMax, Depth;
    };
    // The cases give the depth field's maximum and its starting value per model. For itTobrin the
    // field is pinned to 1.
    const TCase cases[] = {{itCetac, 140, 140}, {it73110, 160, 155}, {it73120, 160, 155}, {itTobrin, 1, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Model);
        TLinkRig rig(c.Model);
        // A list of 61 positions gives the position field a maximum of 60.
        rig.Link.ASamplerPos = QStringList(QList<QString>(61));
        TfrmASamplerCtrl dialog;
        EXPECT_EQ(dialog.windowTitle(), "AutoSampler Control");
        EXPECT_EQ(dialog.edtDepth->maximum(), c.DepthMax);
        EXPECT_EQ(dialog.edtDepth->minimum(), 1);
        EXPECT_EQ(dialog.edtDepth->value(), c.Depth);
        // A value above the maximum is clamped to it.
        dialog.edtDepth->setValue(c.DepthMax + 20);
        EXPECT_EQ(dialog.edtDepth->value(), c.DepthMax);
        EXPECT_EQ(dialog.edtPosition->minimum(), 1);
        EXPECT_EQ(dialog.edtPosition->maximum(), 60);
    }
}

TEST(TfrmASamplerCtrlTest, ButtonsRunTheirOperation) {
    TLinkRig rig(it73100);
    // Homing first brings the simulator to a known state. Its eight commands are then consumed and
    // cleared so that only the buttons' commands are compared.
    ASSERT_TRUE(rig.Link.GoHome());
    rig.Sent(8);
    rig.Sim->ClearRecord();
    TfrmASamplerCtrl dialog;
    dialog.show();
    struct TCase {
        QPushButton* Button;
        const char* Text;
        int Tag;
        std::string Sent;
    };
    dialog.edtDepth->setValue(99);
    dialog.edtPosition->setValue(7);
    const TCase cases[] = {
        {dialog.btnProbeUp, "Probe &Up", 3, "move_z(0)"}, // never the depth field's value
        {dialog.btnProbeDown, "Probe &Down", 2, "move_z(99)"},
        {dialog.btnGoToPos, "Go To &Pos", 4, "move_z(0) | move_sample(1,1)"},
        {dialog.btnGoToWash, "Go To &Wash", 1, "move_z(0) | move_sample(0,0) | move_z(155)"},
        {dialog.btnGoHome, "Go Home", 5,
         "move_z(0) | move_sample(0,1) | set_mat(0) | set_rack(0,6) | set_rack(1,24) | set_rack(2,24) | "
         "set_rack(3,24) | set_rack(4,6)"},
        {dialog.btnInitialise, "&Initialise", 0,
         "reset | position_read | move_z(0) | move_sample(0,1) | set_mat(0) | set_rack(0,6) | set_rack(1,24) | "
         "set_rack(2,24) | set_rack(3,24) | set_rack(4,6)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(c.Button->text(), c.Text);
        EXPECT_EQ(c.Button->property("Tag").toInt(), c.Tag);
        // While the operation waits for the device, the buttons and the position field are disabled.
        bool enabledDuring = true;
        // Runs on each command the simulator receives. enabledDuring stays true only if Go Home or
        // the position field was enabled at every one of those commands.
        auto watch = QObject::connect(rig.Sim.get(), &TSimulator::CommandReceived, [&] {
            enabledDuring = enabledDuring && (dialog.btnGoHome->isEnabled() || dialog.edtPosition->isEnabled());
        });
        QTest::mouseClick(c.Button, Qt::LeftButton);
        QObject::disconnect(watch);
        // The command count is the number of separators plus one. For Go To Wash, two bars give
        // three commands.
        const int count = static_cast<int>(QByteArray(c.Sent.c_str()).count('|')) + 1;
        // Waiting for the commands also lets the operation finish before the enabled checks below.
        EXPECT_EQ(rig.Sent(count), c.Sent);
        EXPECT_FALSE(enabledDuring);
        EXPECT_TRUE(dialog.btnGoHome->isEnabled());
        EXPECT_TRUE(dialog.edtPosition->isEnabled());
        rig.Sim->ClearRecord();
    }
    // No button operation showed any message.
    EXPECT_TRUE(rig.Dialogs.Script.Texts().isEmpty());
}

TEST(TfrmASamplerCtrlTest, APortThatCannotOpenShowsTheErrorAndFreesTheButtons) {
    TLinkRig rig(itCetac);
    // The device name is changed after the rig is set up, so opening the port fails when the
    // button is pressed.
    rig.Link.SetDeviceName("/nonexistent/tty");
    TfrmASamplerCtrl dialog;
    dialog.show();
    QTest::mouseClick(dialog.btnGoHome, Qt::LeftButton);
    // Exactly one message is recorded, and it is an error.
    ASSERT_EQ(rig.Dialogs.Script.Records.size(), 1u);
    EXPECT_EQ(rig.Dialogs.Script.Records[0].Message.DlgType, mtError);
    EXPECT_TRUE(dialog.btnGoHome->isEnabled());
}

TEST(TfrmASamplerCtrlTest, SwitchingOffAsksFirst) {
    TLinkRig rig(itCetac);
    // With the link open, the switch starts in the ON state.
    rig.Link.SetOpen(true);
    TfrmASamplerCtrl dialog;
    dialog.show();
    EXPECT_TRUE(dialog.RxSwitch1->StateOn());
    EXPECT_EQ(dialog.RxSwitch1->Caption(), "ON");

    // No: nothing changes.
    rig.Dialogs.Script.MessageAnswers.push_back(mbNo);
    ClickSwitch(dialog.RxSwitch1);
    ASSERT_EQ(rig.Dialogs.Script.Records.size(), 1u);
    const TMessageRequest& question = rig.Dialogs.Script.Records[0].Message;
    EXPECT_EQ(question.Text, "Switch OFF ?");
    EXPECT_EQ(question.Caption, "Confirm");
    EXPECT_EQ(question.DlgType, mtConfirmation);
    EXPECT_EQ(question.Buttons, mbYesNo);
    EXPECT_EQ(question.DefaultButton, mbNo);
    EXPECT_TRUE(dialog.RxSwitch1->StateOn());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(rig.Link.Open());

    // Yes: the link is closed and so is the dialog.
    rig.Dialogs.Script.MessageAnswers.push_back(mbYes);
    // Confirming closes the link and also hides the dialog.
    ClickSwitch(dialog.RxSwitch1);
    EXPECT_FALSE(dialog.RxSwitch1->StateOn());
    EXPECT_EQ(dialog.RxSwitch1->Caption(), "OFF");
    EXPECT_FALSE(rig.Link.Open());
    EXPECT_FALSE(dialog.isVisible());
}

TEST(TfrmASamplerCtrlTest, SwitchingOnAsksToo) {
    TLinkRig rig(itCetac);
    TfrmASamplerCtrl dialog;
    rig.Dialogs.Script.MessageAnswers = {mbYes};
    // Off without closing the dialog is not possible by hand; the program may set it.
    dialog.RxSwitch1->OnChanging = nullptr;
    dialog.RxSwitch1->SetOn(false);
    dialog.RxSwitch1->OnChanging = [&](TSwitch*, bool NewStateOn, bool& AllowChange) {
        dialog.RxSwitch1Changing(NewStateOn, AllowChange);
    };
    dialog.show();
    ClickSwitch(dialog.RxSwitch1);
    // Only one question is asked, and it names the ON direction.
    EXPECT_EQ(rig.Dialogs.Script.Texts(), QStringList{"Switch ON ?"});
    EXPECT_TRUE(dialog.RxSwitch1->StateOn());
    EXPECT_EQ(dialog.RxSwitch1->Caption(), "ON");
    EXPECT_TRUE(dialog.isVisible());
}
