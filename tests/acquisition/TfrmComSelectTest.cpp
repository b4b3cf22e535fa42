// The port set-up dialog on the offscreen platform: the ports it lists, its model and check-box rules, what it
// shows of a set-up and what OK stores, and the links it closes.

#include "TfrmComSelect.h"

#include "TCal3300.h"
#include "TCal3300Sim.h"
#include "TDialogs.h"
#include "TEventWait.h"
#include "TFakePortDevice.h"
#include "TPtyPair.h"
#include "TSerialPorts.h"
#include "TTestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns the item texts in index order.
QStringList Items(const QComboBox* List) {
    QStringList items;
    for (int i = 0; i < List->count(); ++i)
        items << List->itemText(i);
    return items;
}

// Ports COM3 and COM12 exist (pseudo-terminals), COM7 is mapped to a device that is gone, COM51 exists but is
// past the numbers the station uses.
class TfrmComSelectTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    // Each pair gives a real pseudo-terminal that a COM number can map to. COM7 maps to a path in
    // Dir that is never created.
    TPtyPair Com3, Com12, Com51;

    // Writes the COM-to-device map and installs a lister that returns no ports, so the listed
    // ports come from the config file alone.
    void SetUp() override {
        WriteAll(Dir.filePath("Config.ini"),
                 ("[SerialPorts]\nCOM3=" + Com3.SlavePath() + "\nCOM7=" + Dir.filePath("unplugged") +
                  "\nCOM12=" + Com12.SlavePath() + "\nCOM51=" + Com51.SlavePath() + "\n")
                     .toUtf8());
        SetSerialPortLister([] { return QList<TListedSerialPort>(); });
        SetSerialPortConfig(Dir.filePath("Config.ini"));
    }
    // Both globals are reset so later tests do not see this fixture's ports.
    void TearDown() override {
        SetSerialPortConfig(QString());
        SetSerialPortLister({});
    }
};

// Builds a set-up with the instrument on COM12 and a Cetac sampler on COM3, with settings that
// differ from the dialog's defaults so that loading them is visible.
TStationSetup CetacOnCom3() {
    TStationSetup s;
    s.InstPort = 12;
    s.SamplerPort = 3;
    s.samplerInUse = true;
    s.SamplerType = itCetac;
    // Nine rack sizes, one for each of racks 0 to 8.
    s.Racks = {5, 24, 40, 60, 90, 21, 21, 21, 6};
    s.zPosition = "120";
    s.ProbeSpeed = psSlow;
    s.WashPumpInUse = true;
    // False here is shown as a checked cooling box later.
    s.TurnASpumpOff = false;
    s.ASpumpRPM = 200;
    return s;
}

} // namespace

TEST_F(TfrmComSelectTest, ListsThePortsPresentOnceUpToCom50) {
    // COM7 is dropped because its device is missing, and COM51 because it is above 50.
    EXPECT_EQ(AvailablePortNumbers(), QList<int>({3, 12}));
    EXPECT_TRUE(PortIsAvailable(3));
    EXPECT_FALSE(PortIsAvailable(7));
    // Port number 0 is never available.
    EXPECT_FALSE(PortIsAvailable(0));

    TfrmComSelect d;
    EXPECT_EQ(d.windowTitle(), "Select Port");
    const QStringList ports{"COM3", "COM12"};
    EXPECT_EQ(Items(d.cmbInstPort), ports);
    // The sampler list alone starts with None, which stands for port 0.
    EXPECT_EQ(Items(d.cmbSampPort), QStringList({"None", "COM3", "COM12"}));
    EXPECT_EQ(Items(d.cmbPumpPort), ports);
    EXPECT_EQ(Items(d.cmbPcPumpPort), ports);
    EXPECT_EQ(Items(d.cmbThermoPort), ports);
    // Beside each number the device it names.
    for (const QComboBox* list : {d.cmbInstPort, d.cmbPumpPort, d.cmbPcPumpPort, d.cmbThermoPort}) {
        // A caption is the port name, two spaces, then the device path in parentheses.
        EXPECT_EQ(PortListCaption(list, 0), "COM3  (" + Com3.SlavePath() + ")");
        EXPECT_EQ(PortListCaption(list, 1), "COM12  (" + Com12.SlavePath() + ")");
    }
    EXPECT_EQ(PortListCaption(d.cmbSampPort, 0), "None");
    EXPECT_EQ(PortListCaption(d.cmbSampPort, 1), "COM3  (" + Com3.SlavePath() + ")");
    // With no set-up loaded, the first entry of each list is selected.
    EXPECT_EQ(d.SelectedCom(ctInst), "COM3");
    EXPECT_EQ(d.SelectedCom(ctSamp), "None");
    EXPECT_EQ(d.SelectedComNum(ctSamp), 0);
    EXPECT_EQ(Items(d.cmbSampType), QStringList({"73100", "73110", "73120", "CETAC"}));
    EXPECT_EQ(Items(d.cmbPumpModel), QStringList({"19.640-1000", "19.640-2000"}));
    // The address list offers 247 entries, starting with "1".
    EXPECT_EQ(d.cbxAddress->count(), 247);
    EXPECT_EQ(d.cbxAddress->currentText(), "1");
    EXPECT_EQ(d.cbxProbeSpeed->currentText(), "Medium");
    EXPECT_FALSE(d.cbxProbeSpeed->isEnabled());
    EXPECT_FALSE(d.lblProbeSpeed->isEnabled());
    EXPECT_EQ(d.edtZpos->value(), 160);
    EXPECT_EQ(d.edtPumpRpm->value(), 50);
    EXPECT_EQ(d.sedtInitTemp->value(), 40);
    EXPECT_EQ(d.sedtMaxTemp->value(), 600);
    EXPECT_FALSE(d.cmbSampType->isEnabled());
    EXPECT_FALSE(d.pnlPump->isEnabled());
    EXPECT_FALSE(d.cbxUsePcPump->isEnabled());
    EXPECT_FALSE(d.pnlPcPump->isEnabled());
    EXPECT_FALSE(d.pnlTempController->isEnabled());
    // Each listed object name must be set on a child widget, because findChild looks widgets up by
    // that name.
    for (const char* name :
         {"cmbInstPort",   "cmbSampPort",    "cmbSampType",      "cmbRack0",         "cmbRack8",         "edtZpos",
          "cbxProbeSpeed", "cbxUseWashPump", "cbxTurnASpumpOff", "edtPumpRpm",       "cbxUsePump",       "cmbPumpModel",
          "cmbPumpPort",   "cbxUsePcPump",   "cmbPcPumpPort",    "cbxUseThermogram", "cmbThermoPort",    "cbxAddress",
          "sedtInitTemp",  "sedtMaxTemp",    "pnlPump",          "pnlPcPump",        "pnlTempController"})
        EXPECT_NE(d.findChild<QWidget*>(name), nullptr) << name;
}

TEST(TfrmComSelectNoPorts, EveryPortIsNoneWhenTheComputerHasNone) {
    QTemporaryDir dir;
    // The lister returns nothing and the config file is never written, so no port exists at all.
    SetSerialPortLister([] { return QList<TListedSerialPort>(); });
    SetSerialPortConfig(dir.filePath("Config.ini"));
    TfrmComSelect d;
    // The instrument list is empty, and the sampler list keeps only None.
    EXPECT_EQ(d.cmbInstPort->count(), 0);
    EXPECT_EQ(Items(d.cmbSampPort), QStringList({"None"}));
    TStationSetup s = CetacOnCom3();
    s.pumpInUse = true;
    s.PumpPort = 5;
    // The set-up names ports that the lists cannot show.
    d.SetSetup(s);
    const TStationSetup out = d.Setup(s);
    // Ports that are not listed come back as 0, and the sampler is marked unused because its port
    // is None.
    EXPECT_EQ(out.InstPort, 0);
    EXPECT_EQ(out.SamplerPort, 0);
    EXPECT_FALSE(out.samplerInUse);
    EXPECT_EQ(out.PumpPort, 0);
    // There is no fixture here, so the globals are reset by hand.
    SetSerialPortConfig(QString());
    SetSerialPortLister({});
}

TEST_F(TfrmComSelectTest, EachModelRefillsItsRacks) {
    struct TCase {
        const char* Model;
        QStringList Rack0;
        const char* Rack0Selected;
        QStringList Rack4;
        const char* Rack4Selected;
        bool NineRacks;
    };
    // The five large rack sizes are shared by rack 4 of three of the models.
    const QStringList large{"21", "24", "40", "60", "90"};
    const TCase cases[] = {
        {"73110", {"5", "34"}, "5", large, "21", false},
        {"73120", {"6"}, "6", large, "21", true},
        {"CETAC", {"5", "10"}, "10", large, "21", false},
        {"73100", {"6"}, "6", {"6"}, "6", false},
    };
    TfrmComSelect d;
    // Choosing a real sampler port enables the model list.
    d.cmbSampPort->setCurrentText("COM3");
    EXPECT_TRUE(d.cmbSampType->isEnabled());
    EXPECT_TRUE(d.lblSampType->isEnabled());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Model);
        // Non-default choices are set before each model change, to show which racks the change
        // resets.
        d.cmbRack[1]->setCurrentText("60");
        for (int r = 5; r < 8; ++r)
            d.cmbRack[r]->setCurrentText("90");
        // Changing the model refills racks 0 and 4 and selects the new model's default in each.
        d.cmbSampType->setCurrentText(c.Model);
        EXPECT_EQ(Items(d.cmbRack[0]), c.Rack0);
        EXPECT_EQ(d.cmbRack[0]->currentText(), c.Rack0Selected);
        EXPECT_EQ(Items(d.cmbRack[4]), c.Rack4);
        EXPECT_EQ(d.cmbRack[4]->currentText(), c.Rack4Selected);
        EXPECT_EQ(d.cmbRack[1]->currentText(), "60"); // racks 1 to 3 keep their choice
        // Racks 5 to 8 are enabled only for the 73120. Their choices reset on every model change:
        // the 90 set above becomes 21 for racks 5 to 7, and rack 8 shows 6.
        for (int r = 5; r < 9; ++r) {
            EXPECT_EQ(d.cmbRack[r]->isEnabled(), c.NineRacks) << r;
            EXPECT_EQ(d.lblRack[r]->isEnabled(), c.NineRacks) << r;
            EXPECT_EQ(d.cmbRack[r]->currentText(), r == 8 ? "6" : "21") << r;
        }
    }
    // Going back to None disables the model list again.
    d.cmbSampPort->setCurrentText("None");
    EXPECT_FALSE(d.cmbSampType->isEnabled());
}

TEST_F(TfrmComSelectTest, CheckBoxRules) {
    TfrmComSelect d;
    // Cooling needs the wash pump; no wash pump, no cooling.
    d.cbxTurnASpumpOff->setChecked(true);
    EXPECT_TRUE(d.cbxUseWashPump->isChecked());
    // Unticking the wash pump unticks cooling.
    d.cbxUseWashPump->setChecked(false);
    EXPECT_FALSE(d.cbxTurnASpumpOff->isChecked());
    // Ticking the wash pump again does not restore cooling.
    d.cbxUseWashPump->setChecked(true);
    EXPECT_FALSE(d.cbxTurnASpumpOff->isChecked());

    // The pump interface and the temperature controller exclude each other.
    d.cbxUsePump->setChecked(true);
    EXPECT_TRUE(d.pnlPump->isEnabled());
    EXPECT_TRUE(d.lblPumpModel->isEnabled());
    EXPECT_FALSE(d.cbxUseThermogram->isEnabled());
    d.cbxUsePump->setChecked(false);
    EXPECT_TRUE(d.cbxUseThermogram->isEnabled());
    d.cbxUseThermogram->setChecked(true);
    EXPECT_TRUE(d.pnlTempController->isEnabled());
    EXPECT_TRUE(d.cbxAddress->isEnabled());
    EXPECT_FALSE(d.cbxUsePump->isEnabled());
    d.cbxUseThermogram->setChecked(false);
    EXPECT_TRUE(d.cbxUsePump->isEnabled());

    // A set-up that has both keeps both checked, neither box unchecks the other, and either can be unticked.
    for (const bool untickPump : {true, false}) {
        SCOPED_TRACE(untickPump ? "pump unticked" : "thermogram unticked");
        TStationSetup both;
        both.pumpInUse = true;
        both.thermogramInUse = true;
        TfrmComSelect e;
        // Loading a set-up with both boxes ticked leaves both boxes enabled.
        e.SetSetup(both);
        e.show();
        EXPECT_TRUE(e.cbxUsePump->isChecked());
        EXPECT_TRUE(e.cbxUseThermogram->isChecked());
        EXPECT_TRUE(e.cbxUsePump->isEnabled());
        EXPECT_TRUE(e.cbxUseThermogram->isEnabled());
        QCheckBox* untick = untickPump ? e.cbxUsePump : e.cbxUseThermogram;
        QCheckBox* kept = untickPump ? e.cbxUseThermogram : e.cbxUsePump;
        // Clicks near the left edge at mid-height, where the check indicator is drawn.
        QTest::mouseClick(untick, Qt::LeftButton, {}, QPoint(5, untick->height() / 2));
        EXPECT_FALSE(untick->isChecked());
        // The box just unticked is disabled, because the other box is still ticked.
        EXPECT_FALSE(untick->isEnabled()) << "the other is still ticked";
        EXPECT_TRUE(kept->isChecked());
        EXPECT_TRUE(kept->isEnabled());
    }
}

TEST_F(TfrmComSelectTest, ShowsTheSetupAndOkStoresTheChoices) {
    TStationSetup in = CetacOnCom3();
    in.pumpInUse = true;
    in.GradientPump = true;
    in.PumpPort = 12;
    in.PcPumpPort = 3;
    in.Thermogram.ComNumber = 3;
    in.Thermogram.Address1 = 12;
    in.Thermogram.InitialTemp = 60;
    in.Thermogram.MaxTemp = 750;
    TfrmComSelect d;
    // Loading the set-up selects the listed ports by number and shows its other values in their
    // fields.
    d.SetSetup(in);
    EXPECT_EQ(d.SelectedCom(ctInst), "COM12");
    // A sampler on a listed port shows that port and not None.
    EXPECT_EQ(d.SelectedComNum(ctSamp), 3);
    EXPECT_EQ(d.cmbSampType->currentText(), "CETAC");
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(d.cmbRack[r]->currentText(), QString::number(in.Racks[r])) << r;
    EXPECT_EQ(d.edtZpos->value(), 120);
    EXPECT_EQ(d.cbxProbeSpeed->currentText(), "Slow");
    EXPECT_TRUE(d.cbxUseWashPump->isChecked());
    EXPECT_TRUE(d.cbxTurnASpumpOff->isChecked()); // "Use for Cooling": the pump stays on
    EXPECT_EQ(d.edtPumpRpm->value(), 200);
    // A gradient pump is shown as the 19.640-2000 model.
    EXPECT_EQ(d.cmbPumpModel->currentText(), "19.640-2000");
    EXPECT_EQ(d.SelectedComNum(ctPump), 12);
    EXPECT_EQ(d.cbxAddress->currentText(), "12");
    EXPECT_EQ(d.sedtInitTemp->value(), 60);
    EXPECT_EQ(d.sedtMaxTemp->value(), 750);

    // Setup takes the given set-up as its base, and fields the dialog does not edit are copied
    // from it.
    TStationSetup out = d.Setup(in);
    EXPECT_EQ(out.InstPort, 12);
    EXPECT_EQ(out.SamplerPort, 3);
    EXPECT_EQ(out.SamplerType, itCetac);
    EXPECT_EQ(out.Racks, in.Racks);
    EXPECT_EQ(out.zPosition, "120");
    EXPECT_EQ(out.ProbeSpeed, psSlow);
    // The checked cooling box is stored as TurnASpumpOff false, the inverse of the box.
    EXPECT_FALSE(out.TurnASpumpOff);
    EXPECT_TRUE(out.pumpInUse);
    EXPECT_TRUE(out.GradientPump);
    EXPECT_EQ(out.PumpPort, 12);
    EXPECT_FALSE(out.thermogramInUse);
    EXPECT_EQ(out.Thermogram.ComNumber, 3); // unchecked: the controller's values stay

    // The user's changes: no autosampler, no pump, the controller instead.
    d.cmbSampPort->setCurrentText("None");
    d.cbxUsePump->setChecked(false);
    d.cbxUseThermogram->setChecked(true);
    d.cmbThermoPort->setCurrentText("COM12");
    d.cbxAddress->setCurrentText("247");
    out = d.Setup(in);
    EXPECT_FALSE(out.samplerInUse);
    EXPECT_EQ(out.SamplerPort, 0);
    EXPECT_EQ(out.SamplerType, itCetac); // the rest of the autosampler's settings stay
    EXPECT_FALSE(out.pumpInUse);
    // Unticking the pump also clears GradientPump and sets the pump port to 0.
    EXPECT_FALSE(out.GradientPump);
    EXPECT_EQ(out.PumpPort, 0);
    EXPECT_TRUE(out.thermogramInUse);
    EXPECT_EQ(out.Thermogram.ComNumber, 12);
    // The highest address, 247, is stored as chosen.
    EXPECT_EQ(out.Thermogram.Address1, 247);
    EXPECT_EQ(out.PcPumpPort, 3); // shown, never read back
}

TEST_F(TfrmComSelectTest, ValuesTheListsDoNotOfferKeepTheDialogsChoice) {
    TStationSetup in = CetacOnCom3();
    // COM7 is not listed, so nothing is selected and it is stored as 0.
    in.InstPort = 7; // mapped, but the device is gone
    // For a CETAC, 6 is not offered for rack 0, so the model default 10 is shown. 33 is not
    // offered for rack 1, so 21 is shown.
    in.Racks = {6, 33, 21, 21, 6, 21, 21, 21, 6};
    // Non-numeric depth text leaves the field at its default of 160.
    in.zPosition = "deep";
    in.Thermogram.ComNumber = 3;
    // Address 0 is outside 1 to 247, so address 1 is shown and stored.
    in.Thermogram.Address1 = 0;
    in.thermogramInUse = true;
    TfrmComSelect d;
    d.SetSetup(in);
    EXPECT_EQ(d.SelectedCom(ctInst), "");
    EXPECT_EQ(d.cmbRack[0]->currentText(), "10");
    EXPECT_EQ(d.cmbRack[1]->currentText(), "21");
    EXPECT_EQ(d.cbxAddress->currentText(), "1");
    const TStationSetup out = d.Setup(in);
    EXPECT_EQ(out.InstPort, 0);
    EXPECT_EQ(out.Racks[0], 10);
    EXPECT_EQ(out.Racks[1], 21);
    EXPECT_EQ(out.zPosition, "160");
    EXPECT_EQ(out.Thermogram.Address1, 1);

    // A rack list emptied by hand still gives a size.
    d.cmbRack[2]->setCurrentIndex(-1);
    EXPECT_EQ(d.Setup(in).Racks[2], 21);
}

TEST_F(TfrmComSelectTest, OkAndCancelShownModally) {
    TScopedScriptedDialogs dialogs;
    TStationSetup setup = CetacOnCom3();
    const TStationSetup before = setup;
    // The callback runs once the dialog is shown modally, and it drives the dialog from inside the
    // modal loop.
    OnModal<TfrmComSelect>([](TfrmComSelect* d) {
        d->cmbInstPort->setCurrentText("COM3");
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    // Cancel makes RunPortSetup return false, and the setup is left unchanged even though a port
    // was changed.
    EXPECT_FALSE(RunPortSetup(nullptr, setup));
    EXPECT_EQ(setup.InstPort, before.InstPort);

    bool shownWithNone = false;
    // COM7 is not listed, so the sampler list falls back to None and the model list is disabled.
    setup.SamplerPort = 7; // not listed: the dialog shows "None"
    OnModal<TfrmComSelect>([&](TfrmComSelect* d) {
        shownWithNone = d->SelectedCom(ctSamp) == "None" && !d->cmbSampType->isEnabled();
        d->cmbInstPort->setCurrentText("COM3");
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    // OK returns true and writes the dialog's choices into the setup. Sampler None gives port 0
    // and marks the sampler unused.
    EXPECT_TRUE(RunPortSetup(nullptr, setup));
    EXPECT_TRUE(shownWithNone);
    EXPECT_EQ(setup.InstPort, 3);
    EXPECT_EQ(setup.SamplerPort, 0);
    EXPECT_FALSE(setup.samplerInUse);
}

TEST_F(TfrmComSelectTest, ConfirmingClosesTheLinksAndGivesThemTheirNewSettings) {
    // pcPump is never opened, which shows that closed links are also accepted.
    TComPort inst, sampler, pump, pcPump;
    sampler.SetInstrumentType(it73100);
    pump.SetInstrumentType(itSSIpump);
    std::vector<TFakePortDevice*> devices;
    for (TComPort* link : {&inst, &sampler, &pump}) {
        devices.push_back(OpenOnFakeDevice(*link));
        ASSERT_TRUE(link->Open());
    }
    TStationSetup s = CetacOnCom3();
    s.pumpInUse = true;
    s.PumpPort = 12;
    s.GradientPump = true;
    // The list holds the instrument, sampler, pump, PC pump and temperature controller links in
    // that order. nullptr marks a link that is absent.
    ApplyPortSetup(s, {&inst, &sampler, &pump, &pcPump, nullptr});
    // Each link that was open is closed by the apply.
    for (TComPort* link : {&inst, &sampler, &pump})
        EXPECT_FALSE(link->Open());
    EXPECT_EQ(inst.ComNumber(), 12);
    EXPECT_EQ(sampler.ComNumber(), 3);
    EXPECT_EQ(sampler.InstrumentType(), itCetac);
    // A Cetac sampler gets a baud rate of 9600.
    EXPECT_EQ(sampler.Baud(), 9600);
    // _rack0 and _rack4 take Racks[0] and Racks[4], which are 5 and 90.
    EXPECT_EQ(sampler._rack0, 5);
    EXPECT_EQ(sampler._rack4, 90);
    EXPECT_EQ(sampler.zPosition, "120");
    EXPECT_EQ(sampler.ProbeSpeed, psSlow);
    EXPECT_TRUE(sampler.washPumpInUse);
    EXPECT_FALSE(sampler.TurnASpumpOff);
    EXPECT_EQ(sampler.ASpumpRPM, 200);
    EXPECT_EQ(pump.ComNumber(), 12);
    EXPECT_TRUE(pump.GradientPump());

    // Reading the set-up back from the links gives the values that were applied.
    const TStationSetup back = SetupFromLinks(s, {&inst, &sampler, &pump, &pcPump, nullptr});
    EXPECT_EQ(back.Racks, s.Racks);
    EXPECT_EQ(back.SamplerType, itCetac);
    EXPECT_EQ(back.InstPort, 12);
}

TEST(TfrmComSelectController, AChangedOrUntickedControllerPortIsClosed) {
    TCal3300Sim sim;
    // On failure, the simulator's error text is printed with the assertion.
    ASSERT_TRUE(sim.Start()) << sim.ErrorText().toStdString();
    QTemporaryDir dir;
    // COM5 maps to the simulator, so the controller can open the port by number.
    WriteAll(dir.filePath("Config.ini"), ("[SerialPorts]\nCOM5=" + sim.DevicePath() + "\n").toUtf8());
    SetSerialPortLister([] { return QList<TListedSerialPort>(); });
    SetSerialPortConfig(dir.filePath("Config.ini"));

    TCal3300 controller;
    controller.SetDataBits(E81);
    controller.SetComNumber(5);
    ASSERT_TRUE(controller.OpenComPort());
    TStationSetup s;
    s.thermogramInUse = true;
    s.Thermogram.ComNumber = 5;
    s.Thermogram.Address1 = 9;
    s.Thermogram.InitialTemp = 60;
    s.Thermogram.MaxTemp = 700;
    ApplyPortSetup(s, {nullptr, nullptr, nullptr, nullptr, &controller});
    // The port is unchanged and the controller is still in use, so the link stays connected and
    // takes the new address and temperatures.
    EXPECT_TRUE(controller.Connected()); // the same port: the panel goes on
    EXPECT_EQ(controller.Address(), 9);
    // InitialTemp goes to setPoint2, and MaxTemp goes to MaxSP1.
    EXPECT_EQ(controller.setPoint2, 60.0f);
    EXPECT_EQ(controller.MaxSP1, 700);

    s.thermogramInUse = false;
    ApplyPortSetup(s, {nullptr, nullptr, nullptr, nullptr, &controller});
    // Unticking the controller closes its port.
    EXPECT_FALSE(controller.Connected());

    ASSERT_TRUE(controller.OpenComPort());
    s.thermogramInUse = true;
    s.Thermogram.ComNumber = 6;
    ApplyPortSetup(s, {nullptr, nullptr, nullptr, nullptr, &controller});
    // A different port number closes the open port and stores the new number.
    EXPECT_FALSE(controller.Connected());
    EXPECT_EQ(controller.ComNumber(), 6);
    // There is no fixture here, so the globals are reset by hand.
    SetSerialPortConfig(QString());
    SetSerialPortLister({});
}
