// The method inspector, the Pump item, the log window and the thermogram grid as the main window wires them.

#include "TEventWait.h"
#include "TInspectorBar.h"
#include "TLiveCharts.h"
#include "TMainPumpParts.h"
#include "TMainWindowRig.h"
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
    EXPECT_EQ(window.Methods.MthProperties.mpFilterFactor, 64);
    EXPECT_EQ(window.Charts->Period(), 64);
    // A loaded method's filter factor leaves the live average alone.
    window.Methods.MthProperties.mpFilterFactor = 8;
    window.PumpParts()->Inspector.ShowMethod();
    EXPECT_EQ(window.Charts->Period(), 64);
}

TEST_F(TfrmMainPumpTest, PumpItemStartsAndStopsTheIsocraticPumpAndRepliesShowTheirPressure) {
    TSSIPumpSim sim(false);
    TfrmMain window;
    window.pumpInUse = true;
    window.Inspector.PumpItemsVisible = true;
    window.OnInspectorChanged();
    window.ApdComPort_Pump->SetDeviceName(sim.DevicePath());
    window.Methods.MthProperties.mpFlowrate = 0.5f;
    window.Methods.MthProperties.mpUPlimit = 2500;
    window.Methods.MthProperties.mpLPlimit = 0;
    auto* bar = window.findChild<TInspectorBar*>("InspectorItems");
    auto* button = qobject_cast<QPushButton*>(bar->Editor(irPump));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Run");

    button->click();
    EXPECT_EQ(button->text(), "Stop");
    EXPECT_EQ(window.PumpButtonCaption(), "Stop");
    EXPECT_TRUE(window.pumpInit);
    EXPECT_EQ(window.statusFlag, "Pump Start_Stop Action");
    const QList<QByteArray> commands = sim.Commands();
    EXPECT_TRUE(commands.contains("FL050"));
    EXPECT_TRUE(commands.contains("RU"));

    // The link's own poll asks for the pressure; its reply lands in the Pump Pressure row.
    sim.SetPressure(321);
    ASSERT_TRUE(WaitUntil([&] { return window.PumpParts()->Inspector.Items[irPumpPressure].Text == "0321"; }));

    window.PumpButtonClick();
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

    TThermogramControl* thermogram = window.PumpParts()->Thermogram;
    ASSERT_NE(thermogram, nullptr);
    EXPECT_EQ(thermogram->sgrThermogramSeq, window.sgrThermogramSeq);
    window.sgrThermogramSeq->SetCells(1, 1, "450");
    window.sgrThermogramSeq->SetCells(2, 1, "10");
    window.sgrThermogramSeq->SetCells(3, 1, "5");
    EXPECT_EQ(window.Methods.MthProperties.mpRunTime, 15u);
    EXPECT_EQ(window.PumpParts()->Inspector.Items[irRunTime].Text, "15");
}
