// The run controller and the sequence panel inside the main window, on the offscreen platform.

#include "TAcquisition.h"
#include "TfrmMain.h"

#include "MyUtils.h"
#include "TDetectorSim.h"
#include "TEventWait.h"
#include "TLiveCharts.h"
#include "TMainWindowRig.h"
#include "TRunFileReader.h"
#include "TSequenceGrid.h"
#include "TSequencePanel.h"
#include "TfrmLog.h"
#include "TfrmSampleProperties.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <qcustomplot.h>

namespace {

class TfrmMainRunTest : public TMainWindowRig {};

TEST_F(TfrmMainRunTest, TheSequencePanelSitsInTheWindowWithItsToolBar) {
    TfrmMain window;
    auto* grid = window.findChild<TSequenceGrid*>("asgSequence");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(window.findChildren<QToolButton*>("btnSeqStart").size(), 1);
    EXPECT_EQ(window.btnSeqStart, window.Core->SequencePanel->btnSeqStart);
    EXPECT_TRUE(window.Core->Run.stopped());
    grid->setColumnWidth(sqNotes + 1, 77);
    window.close();
    const QByteArray ini = ReadAll(ConfigPath());
    EXPECT_TRUE(ini.contains("[GridColumnSize]")) << ini.toStdString();
    TfrmMain again;
    EXPECT_EQ(again.Core->SequencePanel->asgSequence->columnWidth(sqNotes + 1), 77);
}

TEST_F(TfrmMainRunTest, DemoSingleRunThroughTheMenus) {
    TfrmMain window;
    QDir().mkpath(DataFolder + "Methods");
    WriteAll(DataFolder + "Methods/Demo.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n  <Method_Properties Run_Time=\"1\"/>\n"
             "</Configuration>\n");
    window.Core->Methods.LoadMethod(DataFolder + "Methods/Demo.xml");
    window.menuDemoMode->trigger();
    ASSERT_TRUE(window.menuDemoMode->isChecked());
    emit window.menuAnalysis->aboutToShow();
    ASSERT_TRUE(window.menuSingle->isEnabled());
    AnswerSampleDialog("Demo", "D1", "Demo.xml", "Demo run");
    window.menuSingle->trigger();
    EXPECT_TRUE(window.PanelText(2).contains(">Recording<")) << window.PanelText(2).toStdString();
    EXPECT_TRUE(window.menuStop->isEnabled());
    EXPECT_FALSE(window.menuSingle->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return window.Core->Run.stopped(); }, 30000));
    EXPECT_TRUE(window.PanelText(2).contains(">End<"));
    EXPECT_FALSE(window.menuStop->isEnabled());
    TRunFileReader reader;
    reader.Open(DataFolder + "Data/Demo run.fdbs");
    const auto rows = reader.ReadSignal();
    EXPECT_GE(rows.size(), 1u);
    // Every value recorded is on the signal chart.
    EXPECT_EQ(window.Core->Charts.Series1->dataCount(), int(rows.size()));
}

TEST_F(TfrmMainRunTest, ADetectorLostDuringARunOnAnRS232LineIsToldAndItsRowsKept) {
    QDir().mkpath(Home.path() + "/Methods");
    WriteAll(Home.path() + "/Methods/Long.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n  <Method_Properties Run_Time=\"10\"/>\n"
             "</Configuration>\n");
    for (const bool hangUp : {false, true}) {
        SCOPED_TRACE(hangUp ? "the line hangs up" : "the detector stops sending");
        TDetectorSim detector;
        detector.StreamValues({0x0100, 0x0200}, TDetectorSim::RealLineIntervalMs);
        MapPorts({detector.DevicePath()});
        WriteAll(ConfigPath(), ReadAll(ConfigPath()) + "[Setup]\nPort_I=1\n");
        Dialogs.Script.Clear();
        const QString name = hangUp ? "Hung up" : "Fell silent";
        TfrmMain window;
        window.Core->Methods.LoadMethod(Home.path() + "/Methods/Long.xml");
        ASSERT_TRUE(window.Core->Station.ConnectInstruments());
        window.Core->Station.SetSystemReady(true);
        emit window.menuAnalysis->aboutToShow();
        ASSERT_TRUE(window.menuSingle->isEnabled());
        AnswerSampleDialog("Sample", "S1", "Long.xml", name);
        window.menuSingle->trigger();
        ASSERT_TRUE(window.PanelText(2).contains(">Recording<")) << window.PanelText(2).toStdString();
        ASSERT_TRUE(WaitUntil([&] { return window.Core->Charts.Series1->dataCount() >= 5; }));

        if (hangUp)
            detector.HangUp();
        else
            detector.StopStream();
        ASSERT_TRUE(WaitUntil([&] { return window.Core->Run.stopped(); }));
        const QString lost = "Instrument Communication Error: iaLostCom";
        EXPECT_TRUE(window.PanelText(1).contains(">" + lost + "<")) << window.PanelText(1).toStdString();
        EXPECT_TRUE(window.frmLog->Lines().filter(lost).size() == 1) << window.frmLog->Lines().join('|').toStdString();
        EXPECT_TRUE(Dialogs.Script.Texts().filter(lost).isEmpty()) << "no box holds the station";
        EXPECT_FALSE(window.Core->Station.ApdComPort_Inst->Open());
        // The run file keeps every value recorded before the loss.
        TRunFileReader reader;
        reader.Open(Home.path() + "/Data/" + name + ".fdbs");
        EXPECT_EQ(int(reader.ReadSignal().size()), window.Core->Charts.Series1->dataCount());
    }
}

} // namespace
