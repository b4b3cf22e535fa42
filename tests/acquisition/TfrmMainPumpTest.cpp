// The method inspector, the Pump item, the log window and the thermogram grid as the main window wires them.

#include "TAcquisition.h"
#include "TEventWait.h"
#include "TIniFile.h"
#include "TInspectorBar.h"
#include "TLiveCharts.h"
#include "TMainWindowRig.h"
#include "TPumpLink.h"
#include "TSSIPumpSim.h"
#include "TScopedLocale.h"
#include "TStringGrid.h"
#include "TThermogram.h"
#include "TThermogramGrid.h"
#include "TfrmLog.h"
#include "TfrmMain.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The fixture adds nothing to the main-window rig; each test sets up its own Config.ini and
// window.
class TfrmMainPumpTest : public TMainWindowRig {};

} // namespace

TEST_F(TfrmMainPumpTest, InspectorRowsEditTheMethodInForceAndTheFilterFactorReachesItsListener) {
    TfrmMain window;
    auto* bar = window.findChild<TInspectorBar*>("InspectorItems");
    ASSERT_NE(bar, nullptr);
    // The bar has one row for each inspector item, irCount in all.
    EXPECT_EQ(bar->rowCount(), irCount);
    EXPECT_TRUE(window.InspectorBar1->isAncestorOf(bar));
    // No pump in use: the pump rows are hidden.
    EXPECT_TRUE(bar->isRowHidden(irPump));

    window.show();
    // The filter factor's editor is a QDoubleSpinBox, even though the row shows whole numbers.
    auto* edit = qobject_cast<QDoubleSpinBox*>(bar->Editor(irFilterFactor));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "99");
    QTest::keyClick(edit, Qt::Key_Return);
    // The 99 typed is held at the row's maximum of 64 and stored in the method as 64.
    EXPECT_EQ(edit->text(), "64");
    EXPECT_EQ(window.Core->Methods.MthProperties.mpFilterFactor, 64);
    // The chart's averaging period follows the filter factor set through the row.
    EXPECT_EQ(window.Core->Charts.Period(), 64);
    // A loaded method's filter factor leaves the live average alone.
    window.Core->Methods.MthProperties.mpFilterFactor = 8;
    // ShowMethod redisplays a method whose filter factor was changed directly, yet the charts keep
    // the period set through the row.
    window.Core->Inspector.ShowMethod();
    EXPECT_EQ(window.Core->Charts.Period(), 64);
}

TEST_F(TfrmMainPumpTest, PumpItemStartsAndStopsTheIsocraticPumpAndRepliesShowTheirPressure) {
    TSSIPumpSim sim(false);
    // COM1 is mapped to the simulator's pseudo-terminal, and the pump is switched on for port 1.
    WriteAll(ConfigPath(),
             "[SerialPorts]\nCOM1=" + sim.DevicePath().toLocal8Bit() + "\n[Setup]\nPort_PUMP=1\nUse_PUMP=1\n");
    TfrmMain window;
    ASSERT_TRUE(window.Core->Inspector.Items[irPump].Visible);
    // With a flow of 0.5, the start sends FL050: the flow times 100, written as three digits.
    window.Core->Methods.MthProperties.mpFlowrate = 0.5f;
    window.Core->Methods.MthProperties.mpUPlimit = 2500;
    window.Core->Methods.MthProperties.mpLPlimit = 0;
    auto* bar = window.findChild<TInspectorBar*>("InspectorItems");
    auto* button = qobject_cast<QPushButton*>(bar->Editor(irPump));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Run");

    button->click();
    EXPECT_EQ(button->text(), "Stop");
    EXPECT_EQ(window.Core->Pump.PumpItemText(), "Stop");
    EXPECT_TRUE(window.Core->Station.ApdComPort_Pump->pumpInit);
    // The start sets this status flag.
    EXPECT_EQ(window.Core->Status.statusFlag, "Pump Start_Stop Action");
    const QList<QByteArray> commands = sim.Commands();
    EXPECT_TRUE(commands.contains("FL050"));
    EXPECT_TRUE(commands.contains("RU"));

    // The link's own poll asks for the pressure; its reply lands in the Pump Pressure row.
    sim.SetPressure(321);
    ASSERT_TRUE(WaitUntil([&] { return window.Core->Inspector.Items[irPumpPressure].Text == "0321"; }));

    button->click();
    EXPECT_EQ(button->text(), "Run");
    // The stop command reaches the simulator later than the button's text changes, so the test
    // waits for it.
    ASSERT_TRUE(WaitUntil([&] { return sim.Commands().contains("ST"); }));
}

// Config.ini holds pump values beyond what the rows' editors take: the rows, the commands a start sends and what
// the close writes back are one value each, held when the file is read.
TEST_F(TfrmMainPumpTest, PumpValuesBeyondTheRowsRangeAreHeldAlikeForTheRowsThePumpAndConfigIni) {
    TSSIPumpSim sim(false);
    // All three values lie outside the rows' ranges: 12.5 above 9.99, 3000 above 2500, and -20
    // below 0.
    WriteAll(ConfigPath(), "[SerialPorts]\nCOM1=" + sim.DevicePath().toLocal8Bit() +
                               "\n[Setup]\nPort_PUMP=1\nUse_PUMP=1\nPump_FlowRate=12.5\nPump_UP_Limit=3000\n"
                               "Pump_LP_Limit=-20\n");
    {
        TfrmMain window;
        window.show();
        auto* bar = window.findChild<TInspectorBar*>("InspectorItems");
        ASSERT_NE(bar, nullptr);
        // Each value is held to its row's range when read: 12.5 becomes 9.99, 3000 becomes 2500,
        // and -20 becomes 0.
        for (const auto& [row, shown] : {std::pair{irFlowrate, "9.99"}, {irUPlimit, "2500"}, {irLPlimit, "0"}}) {
            SCOPED_TRACE(shown);
            EXPECT_EQ(window.Core->Inspector.Items[row].Text, shown);
            auto* edit = qobject_cast<QDoubleSpinBox*>(bar->Editor(row));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->cleanText(), shown);
        }
        qobject_cast<QPushButton*>(bar->Editor(irPump))->click();
        EXPECT_EQ(window.Core->Pump.PumpItemText(), "Stop");
        const QList<QByteArray> commands = sim.Commands();
        // The start sends the held values, not the raw ones: 9.99 becomes FL999, the upper limit
        // UP2500, and the lower limit LP0000 in four digits.
        for (const char* command : {"FL999", "UP2500", "LP0000"})
            EXPECT_TRUE(commands.contains(command)) << command;
        // Closing the window writes the pump values back to Config.ini. The file is read only
        // after the window's scope ends.
        window.close();
    }
    const TIniFile ini(ConfigPath());
    EXPECT_EQ(ini.ReadString("Setup", "Pump_FlowRate", ""), "9.99");
    EXPECT_EQ(ini.ReadString("Setup", "Pump_UP_Limit", ""), "2500");
    EXPECT_EQ(ini.ReadString("Setup", "Pump_LP_Limit", ""), "0");
}

TEST_F(TfrmMainPumpTest, NumberRowsKeepToTheirRangeAndDecimalsSoThePumpStartsAtTheFlowShown) {
    TSSIPumpSim sim(false);
    // No serial-port map is written here; the pump link's device is set directly on the window
    // below.
    WriteAll(ConfigPath(), "[Setup]\nUse_PUMP=1\nPump_FlowRate=1.5\n");
    TfrmMain window;
    window.Core->Station.ApdComPort_Pump->SetDeviceName(sim.DevicePath());
    auto* bar = window.findChild<TInspectorBar*>("InspectorItems");
    ASSERT_NE(bar, nullptr);
    window.show();
    const struct {
        int Row;
        double Min, Max;
        int Decimals;
        const char* Typed;
        const char* Shown;
    } cases[] = {
        {irPump1Speed, 1, 100, 0, "150", "100"},   {irPrimary, 0, 40, 1, "27.55", "27.5"},
        {irBoost, 0, 60, 1, "65", "60"},           {irFilterFactor, 1, 64, 0, "0", "1"},
        {irLoadTime, 0, 32767, 0, "12.5", "12"},   {irFlowrate, 0.01, 9.99, 2, "0.015", "0.01"},
        {irUPlimit, 100, 2500, 0, "3000", "2500"}, {irLPlimit, 0, 2400, 0, "-5", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        auto* edit = qobject_cast<QDoubleSpinBox*>(bar->Editor(c.Row));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->minimum(), c.Min);
        EXPECT_EQ(edit->maximum(), c.Max);
        EXPECT_EQ(edit->decimals(), c.Decimals);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, c.Typed);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->cleanText(), c.Shown);
        EXPECT_EQ(window.Core->Inspector.Items[c.Row].Text, c.Shown);
    }
    const TMethodProperties& m = window.Core->Methods.MthProperties;
    // The method holds the values as shown, so no hidden extra precision goes out to the pump.
    EXPECT_EQ(m.mpPrimary, 27.5f);
    EXPECT_EQ(m.mpFlowrate, 0.01f);
    EXPECT_EQ(m.mpLoadTime, 12u);

    qobject_cast<QPushButton*>(bar->Editor(irPump))->click();
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    // A flow of 0.01 becomes 1 after multiplying by 100, so the start sends FL001 in three digits.
    EXPECT_TRUE(sim.Commands().contains("FL001"));
    window.Core->InspectorBar1ButtonClick();
}

// The decimal rows show their numbers in general format with three significant digits, in the user's decimal
// separator, at start-up and after an edit, and an edit still keeps to the row's range.
TEST_F(TfrmMainPumpTest, DecimalRowsShowGeneralFormatInTheUsersSeparator) {
    const struct {
        QLocale Locale;
        const char* Flow; // as Config.ini keeps it
        const char* Primary;
        const char* TypedFlow;
        const char* FlowShown;
    } cases[] = {
        {QLocale::c(), "1.5", "27.5", "0.5", "0.5"},
        {QLocale(QLocale::German, QLocale::Germany), "1,5", "27,5", "0,5", "0,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Locale.name().toStdString());
        TScopedDefaultLocale locale(c.Locale);
        // Config.ini's flow is written with the locale's separator, for example 1,5 in German.
        WriteAll(ConfigPath(), QByteArray("[Setup]\nUse_PUMP=1\nPump_FlowRate=") + c.Flow + "\n");
        TfrmMain window;
        window.show();
        auto* bar = window.findChild<TInspectorBar*>("InspectorItems");
        ASSERT_NE(bar, nullptr);
        const auto edit = [&](int Row) { return qobject_cast<QDoubleSpinBox*>(bar->Editor(Row)); };
        const auto shown = [&](int Row) {
            EXPECT_EQ(edit(Row)->cleanText(), window.Core->Inspector.Items[Row].Text) << Row;
            return edit(Row)->cleanText();
        };
        EXPECT_EQ(shown(irPrimary), c.Primary);
        // Boost has no value in Config.ini, and its row shows 35 in both locales.
        EXPECT_EQ(shown(irBoost), "35");
        EXPECT_EQ(shown(irFlowrate), c.Flow);
        const auto type = [&](int Row, const char* Text) {
            edit(Row)->setFocus();
            edit(Row)->selectAll();
            QTest::keyClicks(edit(Row), Text);
            QTest::keyClick(edit(Row), Qt::Key_Return);
            return shown(Row);
        };
        EXPECT_EQ(type(irPrimary, "41"), "40");
        EXPECT_EQ(type(irBoost, "65"), "60");
        EXPECT_EQ(type(irFlowrate, c.TypedFlow), c.FlowShown);
        // Typing 12 is held at the row's maximum, shown as 9.99 in the current default locale's
        // format.
        EXPECT_EQ(type(irFlowrate, "12"), QLocale().toString(9.99));
        EXPECT_EQ(window.Core->Methods.MthProperties.mpBoost, 60.0f);
        EXPECT_EQ(window.Core->Methods.MthProperties.mpFlowrate, 9.99f);
        // The method's item text for Primary is the shown value as a string.
        EXPECT_EQ(window.Core->Methods.Items.Primary, "40");
        window.close();
    }
}

TEST_F(TfrmMainPumpTest, LogWindowIsTheOneWithClearAndSaveAndTheThermogramGridIsSetUp) {
    TfrmMain window;
    EXPECT_NE(window.frmLog->Button1, nullptr);
    EXPECT_EQ(window.frmLog->Button1->text(), "Clear");
    window.ViewLog1Click();
    EXPECT_TRUE(window.frmLog->isVisible());
    window.frmLog->close();
    // Closing the log window clears LogShown.
    EXPECT_FALSE(window.LogShown);

    EXPECT_TRUE(window.pnlMth->isAncestorOf(window.sgrThermogramSeq));
    TThermogramProgramme& programme = window.Core->Thermogram.Programme;
    // A 10-minute ramp and a 5-minute hold in row 1 give the method a run time of 10 + 5 = 15,
    // which the Run Time row also shows.
    programme.SetField(tcTemperature, 1, "450");
    programme.SetField(tcRampTime, 1, "10");
    programme.SetField(tcHoldTime, 1, "5");
    EXPECT_EQ(window.Core->Methods.MthProperties.mpRunTime, 15u);
    EXPECT_EQ(window.Core->Inspector.Items[irRunTime].Text, "15");
}
