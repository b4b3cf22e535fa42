// The method inspector, the Pump item, the log window and the thermogram grid as the main window wires them.

#include "TAcquisition.h"
#include "TEventWait.h"
#include "TInspectorBar.h"
#include "TLiveCharts.h"
#include "TMainWindowRig.h"
#include "TPumpLink.h"
#include "TSSIPumpSim.h"
#include "TStringGrid.h"
#include "TThermogram.h"
#include "TfrmLog.h"
#include "TfrmMain.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TfrmMainPumpTest : public TMainWindowRig {};

} // namespace

TEST_F(TfrmMainPumpTest, InspectorRowsEditTheMethodInForceAndTheFilterFactorReachesItsListener) {
    TfrmMain window;
    auto* bar = window.findChild<TInspectorBar*>("InspectorItems");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->rowCount(), irCount);
    EXPECT_TRUE(window.InspectorBar1->isAncestorOf(bar));
    // No pump in use: the pump rows are hidden.
    EXPECT_TRUE(bar->isRowHidden(irPump));

    window.show();
    auto* edit = qobject_cast<QLineEdit*>(bar->Editor(irFilterFactor));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "99");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "64");
    EXPECT_EQ(window.Core->Methods.MthProperties.mpFilterFactor, 64);
    EXPECT_EQ(window.Core->Charts.Period(), 64);
    // A loaded method's filter factor leaves the live average alone.
    window.Core->Methods.MthProperties.mpFilterFactor = 8;
    window.Core->Inspector.ShowMethod();
    EXPECT_EQ(window.Core->Charts.Period(), 64);
}

TEST_F(TfrmMainPumpTest, PumpItemStartsAndStopsTheIsocraticPumpAndRepliesShowTheirPressure) {
    TSSIPumpSim sim(false);
    WriteAll(ConfigPath(),
             "[SerialPorts]\nCOM1=" + sim.DevicePath().toLocal8Bit() + "\n[Setup]\nPort_PUMP=1\nUse_PUMP=1\n");
    TfrmMain window;
    ASSERT_TRUE(window.Core->Inspector.Items[irPump].Visible);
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
    EXPECT_EQ(window.Core->Status.statusFlag, "Pump Start_Stop Action");
    const QList<QByteArray> commands = sim.Commands();
    EXPECT_TRUE(commands.contains("FL050"));
    EXPECT_TRUE(commands.contains("RU"));

    // The link's own poll asks for the pressure; its reply lands in the Pump Pressure row.
    sim.SetPressure(321);
    ASSERT_TRUE(WaitUntil([&] { return window.Core->Inspector.Items[irPumpPressure].Text == "0321"; }));

    button->click();
    EXPECT_EQ(button->text(), "Run");
    ASSERT_TRUE(WaitUntil([&] { return sim.Commands().contains("ST"); }));
}

TEST_F(TfrmMainPumpTest, LogWindowIsTheOneWithClearAndSaveAndTheThermogramGridIsSetUp) {
    TfrmMain window;
    EXPECT_NE(window.frmLog->Button1, nullptr);
    EXPECT_EQ(window.frmLog->Button1->text(), "Clear");
    window.ViewLog1Click();
    EXPECT_TRUE(window.frmLog->isVisible());
    window.frmLog->close();
    EXPECT_FALSE(window.LogShown);

    EXPECT_TRUE(window.pnlMth->isAncestorOf(window.Core->Thermogram.sgrThermogramSeq));
    window.Core->Thermogram.sgrThermogramSeq->SetCells(1, 1, "450");
    window.Core->Thermogram.sgrThermogramSeq->SetCells(2, 1, "10");
    window.Core->Thermogram.sgrThermogramSeq->SetCells(3, 1, "5");
    EXPECT_EQ(window.Core->Methods.MthProperties.mpRunTime, 15u);
    EXPECT_EQ(window.Core->Inspector.Items[irRunTime].Text, "15");
}
