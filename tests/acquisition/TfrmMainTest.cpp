// The main window on the offscreen platform: start-up, layout, menus, tabs, status bar and the command line's
// run file.

#include "TfrmMain.h"
#include "AutoSamplerPort.h"
#include "MyUtils.h"
#include "TAcquisition.h"
#include "TCal3300.h"
#include "TCal3300Panel.h"
#include "TComPort.h"
#include "TEventWait.h"
#include "TFifo.h"
#include "TIniFile.h"
#include "TMainWindowRig.h"
#include "TPumpLink.h"
#include "TRunDatabase.h"
#include "TScopedLocale.h"
#include "TSequenceGrid.h"
#include "TSequencePanel.h"
#include "TStatusHtml.h"
#include "TStringGrid.h"
#include "TSwitch.h"
#include "TThermogramGrid.h"
#include "TfrmLog.h"
#include "TfrmSampleProperties.h"

#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Tests the main window on the offscreen platform: what start-up sets and leaves untouched, the
// order and enabled state of the menus, the sequence tab rule, the status panels and their
// colours, and the command-line run file. They also check the settings read at start-up and
// written at close, and what happens when the config file or a method file cannot be read. Each
// test builds its own TfrmMain in the rig's home. Dialogs.Script records every message, beep and
// file dialog and supplies any answers that were queued. A second window built after the first is
// closed shows what was saved.
class TfrmMainTest : public TMainWindowRig {};

// Separators become "-" and disabled items get " (off)", so a single list comparison checks order,
// text and enabled state; a disabled Stop reads "Stop (off)".
QStringList Captions(const QMenu* Menu) {
    QStringList list;
    for (const QAction* a : Menu->actions())
        list << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (off)"));
    return list;
}

} // namespace

TEST_F(TfrmMainTest, StartsWithoutConfigIni) {
    TfrmMain window;
    EXPECT_EQ(window.windowTitle(), "Quelbo+");
    // With no config, both the application folder and the data folder are the rig's home with a
    // trailing slash.
    EXPECT_EQ(AppFolder, Home.path() + "/");
    EXPECT_EQ(DataFolder, AppFolder);
    // Nothing reaches a device or the user before the user acts.
    EXPECT_TRUE(Dialogs.Script.Records.empty());
    const TStation& station = window.Core->Station;
    // The four links exist at start-up and none of them is open.
    for (const TComPort* link : std::initializer_list<const TComPort*>{
             station.ApdComPort_Inst, AutoSamplerPort, station.ApdComPort_Pump, station.ApdComPort_PcPump}) {
        ASSERT_NE(link, nullptr);
        EXPECT_FALSE(link->Open());
    }
    EXPECT_EQ(window.Core->Station.ApdComPort_Inst->InstrumentType(), itTobrin);
    EXPECT_EQ(AutoSamplerPort->InstrumentType(), it73100);
    EXPECT_EQ(window.Core->Station.ApdComPort_Pump->InstrumentType(), itSSIpump);
    EXPECT_FALSE(window.Core->Station.SystemReady() || window.Core->Station.samplerInUse ||
                 window.Core->Station.pumpInUse || window.Core->Station.thermogramInUse);
    EXPECT_TRUE(window.Core->Run.stopped());
    EXPECT_EQ(window.Core->Status.statusFlag, "Idle");
    EXPECT_EQ(window.Core->Methods.MthProperties.mpGain, 10);
    // The span of the start-up chart is 10/1440, in the same unit in which ViewWindow=OneHour
    // later gives 1/24.
    EXPECT_NEAR(window.Core->Charts.xMax - window.Core->Charts.xMin, 10.0 / 1440, 1e-12);
    // The log window exists from the start, hidden, and belongs to the main window.
    ASSERT_NE(window.frmLog, nullptr);
    EXPECT_EQ(window.frmLog->parent(), &window);
    EXPECT_FALSE(window.frmLog->isVisible());
    EXPECT_EQ(window.frmLog->windowTitle(), "Log");
    EXPECT_EQ(window.sgrThermogramSeq->isHidden(), true);
    EXPECT_EQ(window.Label1->text(), "Gradient Pump");
    EXPECT_EQ(window.AdvToolPanelTab1->windowTitle(), "Data");
    EXPECT_TRUE(window.Cal33001->isHidden());
    EXPECT_EQ(window.Core->Station.Cal33001->DataBits(), E81);
    EXPECT_EQ(window.Core->Station.Cal33001->SetPoint(), 450.0f);
}

TEST_F(TfrmMainTest, MenusInTheirOrderWithTheirStartState) {
    TfrmMain window;
    // Each menu is paired with its expected captions in the form Captions produces.
    const struct {
        QMenu* Menu;
        QStringList Items;
    } menus[] = {
        {window.menuFile,
         {"New", "Open", "-", "Export To Excel ...", "Save Chart As ...", "-", "Print Preview", "Print", "-", "Exit"}},
        // No sequence may start before the station is switched on with an autosampler.
        {window.menuAnalysis, {"Single (off)", "Sequence (off)", "Stop (off)"}},
        {window.menuMethod, {"Open", "Save", "Save As ...", "Print", "-", "Editor"}},
        {window.menuTools,
         {"Communication", "Chart Properties", "Shutdown Options", "Binary Pump Configuration (off)",
          "Tune Thermogram (off)", "AutoSampler Control (off)", "-", "Demo Mode"}},
        {window.menuView, {"Side Panel", "Sequence Table", "View Pump Log"}},
        {window.menuHelp, {"About"}},
    };
    QStringList titles;
    for (const QAction* a : window.menuBar()->actions())
        titles << a->text();
    // The top-level titles keep their ampersand mnemonics.
    EXPECT_EQ(titles, (QStringList{"&File", "&Analysis", "&Method", "&Tools", "&View", "&Help"}));
    for (const auto& m : menus) {
        SCOPED_TRACE(m.Menu->objectName().toStdString());
        EXPECT_EQ(Captions(m.Menu), m.Items);
    }
    EXPECT_TRUE(window.menuUnhidePanel->isChecked());
    EXPECT_TRUE(window.menuDemoMode->isCheckable());
}

TEST_F(TfrmMainTest, ToolsAndViewItemsFollowTheStation) {
    TfrmMain window;
    // The cases follow these rules: AutoSampler Control needs a sampler and enabled controls;
    // Binary Pump needs a pump, a gradient pump and enabled controls; Sequence Table needs a
    // sampler and a ready station, whatever the controls.
    const struct {
        bool Sampler, Ready, Pump, Gradient, Comms;
        bool ASControl, BinaryPump, SequenceTable;
    } cases[] = {
        {false, false, false, false, true, false, false, false},
        {true, false, false, false, true, true, false, false},
        {true, true, false, false, true, true, false, true},
        {true, true, true, true, true, true, true, true},
        {false, true, true, false, true, false, false, false},
        // A run has the controls disabled.
        {true, true, true, true, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Sampler << c.Ready << c.Pump << c.Gradient << c.Comms);
        window.Core->Station.samplerInUse = c.Sampler;
        window.Core->Station.SetSystemReady(c.Ready);
        window.Core->Station.pumpInUse = c.Pump;
        window.Core->Station.ApdComPort_Pump->SetGradientPump(c.Gradient);
        window.SetControlsEnabled(c.Comms);
        // The click handlers are called by hand to refresh the items, as opening the Tools and
        // View menus would.
        window.menuToolsClick();
        window.menuViewClick();
        EXPECT_EQ(window.menuASControl->isEnabled(), c.ASControl);
        EXPECT_EQ(window.menuBinaryPump->isEnabled(), c.BinaryPump);
        EXPECT_FALSE(window.menuTuneThermogram->isEnabled());
        EXPECT_EQ(window.menuSequenceTbl->isEnabled(), c.SequenceTable);
        // With the controls enabled the switch tag reads 1, and Stop is on only while the controls
        // are off.
        EXPECT_EQ(window.Core->Station.SwitchTag(), c.Comms ? 1 : 0);
        EXPECT_EQ(window.menuStop->isEnabled(), !c.Comms);
    }
}

TEST_F(TfrmMainTest, SequenceTabIsRefusedWhileThePanelIsHidden) {
    TfrmMain window;
    EXPECT_EQ(window.TabSet1->count(), 2);
    EXPECT_EQ(window.TabSet1->tabText(0), "Method");
    EXPECT_EQ(window.TabSet1->tabText(1), "Sequence");
    // The Sequence tab starts disabled, which is shown by its index and by grey text.
    EXPECT_EQ(window.indexOfDisabledTab, 1);
    EXPECT_EQ(window.TabSet1->tabTextColor(1), QColor(0x808080));
    bool allow = true;
    // allow is passed by reference; the handler clears it to refuse the tab, and the main area
    // stays on pnlMain.
    window.TabSet1Change(1, allow);
    EXPECT_FALSE(allow);
    EXPECT_EQ(window.MainArea->currentWidget(), window.pnlMain);

    // Analysis > Sequence is offered once a sequence may start: an autosampler, the station switched on and ready.
    window.Core->Station.samplerInUse = true;
    window.Core->Station.SetSystemReady(true);
    ASSERT_TRUE(window.Core->Station.SetSwitch(true));
    ASSERT_TRUE(window.menuSequence->isEnabled());
    // Triggering Analysis > Sequence lifts the refusal, selects tab 1 and turns its text black.
    window.menuSequence->trigger();
    EXPECT_EQ(window.indexOfDisabledTab, -1);
    EXPECT_EQ(window.TabSet1->currentIndex(), 1);
    EXPECT_EQ(window.MainArea->currentWidget(), window.AdvPanelSeq);
    EXPECT_EQ(window.TabSet1->tabTextColor(1), QColor(Qt::black));
    window.TabSet1Change(0, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(window.MainArea->currentWidget(), window.pnlMain);

    // View > Sequence Table unchecked hides it again and goes back to the Method tab.
    window.menuSequenceTbl->setChecked(false);
    window.menuSequenceTblClick();
    EXPECT_EQ(window.indexOfDisabledTab, 1);
    EXPECT_EQ(window.TabSet1->currentIndex(), 0);
    window.menuSequenceTbl->setChecked(true);
    window.menuSequenceTblClick();
    EXPECT_EQ(window.TabSet1->currentIndex(), 1);
}

TEST_F(TfrmMainTest, StatusPanelsAndTheirWidths) {
    TfrmMain window;
    // The raw panel texts keep the colour names and the SIZE attribute as written.
    EXPECT_EQ(window.PanelText(1), "<p align=\"left\"><i><FONT SIZE=\"12\" COLOR=\"clBlack\">StatusBar</FONT></i></p>");
    EXPECT_EQ(window.PanelText(2), "<p align=\"left\"><B><FONT SIZE=\"12\" COLOR=\"clRed\">Idle</FONT></b></p>");
    EXPECT_EQ(window.PanelText(3), "<p align=\"left\"><B><FONT SIZE=\"12\" COLOR=\"clMaroon\">00:00:00</FONT></b></p>");
    // What is displayed has real colours.
    EXPECT_EQ(window.StatusPanels[2]->palette().color(QPalette::WindowText), QColor(0xff, 0, 0));
    EXPECT_EQ(window.StatusPanels[3]->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    EXPECT_EQ(window.StatusPanels[0]->width(), 120);
    EXPECT_EQ(window.StatusPanels[2]->width(), 290);
    EXPECT_GE(window.StatusPanels[3]->width(), 50);
    EXPECT_EQ(window.AdvOfficeStatusBar1->height(), 28);
    // Panel 1's maximum width is the window width minus 550, floored at 0: 1200 gives 650, 551
    // gives 1, and 550 and 400 both give 0. Clearing the minimum width lets the window shrink to
    // 400.
    for (const int width : {1200, 551, 550, 400}) {
        SCOPED_TRACE(width);
        window.setMinimumWidth(0);
        window.resize(width, 600);
        window.AdvOfficeStatusBar1Resize();
        EXPECT_EQ(window.StatusPanels[1]->maximumWidth(), std::max(0, window.width() - 550));
    }
}

TEST_F(TfrmMainTest, StatusFragmentsKeepTheirTextAndMapTheirColours) {
    // DisplayHtml rewrites SIZE="12" as a 12pt style and the colour name as a hex value.
    EXPECT_EQ(DisplayHtml(BoldStatusFragment("Recording", "clRed")),
              "<p align=\"left\"><B><FONT style=\"font-size:12pt\" COLOR=\"#ff0000\">Recording</FONT></b></p>");
    // A colour name it does not know stays as written.
    EXPECT_EQ(DisplayHtml("<FONT COLOR=\"clNoSuch\">x</FONT>"), "<FONT COLOR=\"clNoSuch\">x</FONT>");
    EXPECT_EQ(NamedColour("clMaroon"), QColor(0x80, 0, 0));
    // Only the names with the "cl" prefix are known; "Maroon" gives an invalid colour.
    EXPECT_FALSE(NamedColour("Maroon").isValid());
}

TEST_F(TfrmMainTest, CommandLineOpenBeepsAndItsRunFileShowsOnceOnTheFirstShow) {
    // The arguments are "open" and two paths. Only the last path is kept, and building the window
    // beeps once.
    TfrmMain window({"open", "/data/First.fdbs", "/data/Second.fdbs"});
    EXPECT_EQ(Dialogs.Script.BeepCount(), 1);
    EXPECT_FALSE(window.ExitRequested());
    // No show has happened yet, so the file is not opened even while events run.
    ProcessEventsFor(20);
    EXPECT_EQ(window.StartupFileShows(), 0); // not before the window is on screen
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return window.StartupFileShows() > 0; }));
    // The file does not exist: its failure is told once, after the beep.
    ASSERT_EQ(Dialogs.Script.Texts().size(), 2) << Dialogs.Script.Texts().join('|').toStdString();
    EXPECT_TRUE(Dialogs.Script.Texts().last().contains("/data/Second.fdbs"));
    // Minimised and restored: another show, which must not open the file again.
    window.showMinimized();
    window.showNormal();
    window.hide();
    window.show();
    ProcessEventsFor(50);
    EXPECT_EQ(window.StartupFileShows(), 1);
    EXPECT_EQ(window.fileToOpen, "/data/Second.fdbs");
    window.hide();
}

TEST_F(TfrmMainTest, SidePanelAndLogWindowFromTheViewMenu) {
    {
        TfrmMain window;
        window.show();
        window.menuUnhidePanel->trigger(); // unchecks itself
        EXPECT_TRUE(window.AdvToolPanelTab1->isHidden());
        window.menuViewClick();
        EXPECT_FALSE(window.menuUnhidePanel->isChecked());

        // LogShown tracks the log window's visibility, and menuViewClick brings the View item's
        // check mark in line with it.
        window.ViewLog1->trigger();
        EXPECT_TRUE(window.frmLog->isVisible());
        EXPECT_TRUE(window.LogShown);
        window.frmLog->close(); // closing only hides it
        EXPECT_FALSE(window.LogShown);
        window.menuViewClick();
        EXPECT_FALSE(window.ViewLog1->isChecked());
        window.close();
    }
    // The side panel's state comes back at the next start.
    TfrmMain again;
    EXPECT_TRUE(again.AdvToolPanelTab1->isHidden());
}

TEST_F(TfrmMainTest, ClosingWithNothingOpenSendsNothingAndIsRefusedWhileRecording) {
    QDir().mkpath(Home.path() + "/Methods");
    WriteAll(Home.path() + "/Methods/Hour.xml", "<Configuration><Method_Properties Run_Time=\"60\"/></Configuration>");
    TfrmMain window;
    window.show();
    TSequenceGrid* grid = window.AdvPanelSeq->asgSequence;
    // Column 4 is widened by 37 so the saved value can be told apart from the default.
    QList<int> widths = grid->ColumnWidths();
    widths[4] += 37;
    grid->SetColumnWidths(widths);
    // An hour's demo run records.
    window.Core->Methods.BuildMthsFileList();
    window.menuDemoMode->trigger();
    AnswerSampleDialog("Demo", "D1", "Hour.xml", "Demo run");
    window.menuSingle->trigger();
    ASSERT_TRUE(WaitStartAnswered(window.Core->Run));
    ASSERT_FALSE(window.Core->Run.stopped());
    Dialogs.Script.Clear();
    // close() returns false, the window stays visible and the only text recorded is the one asking
    // to stop the analysis.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"Instrument in use. Please stop analysis"});
    EXPECT_TRUE(window.isVisible());
    // A refused close keeps nothing, not even the column widths.
    EXPECT_FALSE(TIniFile(ConfigPath()).SectionExists("GridColumnSize"));
    // An answer is queued for any message box that Stop raises.
    Dialogs.Script.MessageAnswers.push_back(mbOK);
    window.menuStop->trigger();
    ASSERT_TRUE(window.Core->Run.stopped());
    // Demo mode is turned off again before the close that is expected to succeed.
    window.menuDemoMode->trigger();
    Dialogs.Script.Clear();
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(window.Closing());
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    // The accepted close writes the widened width under Col4.
    EXPECT_EQ(TIniFile(ConfigPath()).ReadInteger("GridColumnSize", "Col4", -1), widths[4]);
}

TEST_F(TfrmMainTest, SettingsReachTheLinksAtStartAndTheFileAtClose) {
    // One file covers the ports, the sampler type, the pump, the thermogram with one heating step,
    // and the chart's view window.
    WriteAll(ConfigPath(), "[Setup]\nPort_I=1\nPort_AS=2\nAS_Type=cetac\nPort_PUMP=3\nUse_PUMP=1\nPUMP_Type=1\n"
                           "Pump_CheckTicks=10\nUse_Thermogram=1\n[Thermogram]\nAddress=12\nComNumber=3\n"
                           "S1=S1,450,5,2\n[Chart_Properties]\nViewWindow=OneHour\n");
    {
        TfrmMain window;
        EXPECT_TRUE(Dialogs.Script.Records.empty());
        EXPECT_EQ(window.Core->Station.ApdComPort_Inst->ComNumber(), 1);
        EXPECT_EQ(AutoSamplerPort->ComNumber(), 2);
        EXPECT_EQ(AutoSamplerPort->InstrumentType(), itCetac);
        EXPECT_TRUE(window.Core->Station.samplerInUse);
        EXPECT_TRUE(window.Core->Station.pumpInUse);
        EXPECT_TRUE(window.Core->Station.ApdComPort_Pump->GradientPump());
        // The link holds 180 for the file's 10, and the close below leaves the file's own line
        // unchanged.
        EXPECT_EQ(window.Core->Station.ApdComPort_Pump->PumpCheckTicks, 180);
        EXPECT_TRUE(window.Core->Station.thermogramInUse);
        EXPECT_EQ(window.Core->Station.Cal33001->Address(), 12);
        EXPECT_EQ(window.Core->Station.Cal33001->ComNumber(), 3);
        EXPECT_FALSE(window.Cal33001->isHidden());
        EXPECT_FALSE(window.sgrThermogramSeq->isHidden());
        // The S1 line gives step 1 the temperature "450", which also shows in cell (1,1) of the
        // thermogram grid.
        EXPECT_EQ(window.Core->Thermogram.Programme.Step(1).Temperature, "450");
        EXPECT_EQ(window.sgrThermogramSeq->Cells(1, 1), "450");
        EXPECT_EQ(window.Label1->text(), "Thermogram Temp");
        EXPECT_FALSE(window.Core->Inspector.Items[irInjectPort].Visible);
        EXPECT_TRUE(window.Core->Inspector.Items[irRunTime].ReadOnly);
        EXPECT_TRUE(window.Core->Inspector.Items[irPump].Visible);
        EXPECT_NEAR(window.Core->Charts.viewWindow, 1.0 / 24, 1e-12);
        EXPECT_NEAR(window.Core->Charts.xMax - window.Core->Charts.xMin, 1.0 / 24, 1e-12);
        EXPECT_FALSE(window.Core->Station.ApdComPort_Inst->Open()); // nothing opened at start-up
        // These two changes are made before the close so the saved file can be checked: the port
        // becomes 5, and step 1 loses its temperature, which removes the step.
        window.Core->Station.ApdComPort_Inst->SetComNumber(5);
        window.Core->Thermogram.Programme.SetField(tcTemperature, 1, QString());
        window.close();
    }
    const QByteArray ini = ReadAll(ConfigPath());
    EXPECT_TRUE(ini.contains("Port_I=5")) << ini.constData();
    // The sampler type is written back in upper case.
    EXPECT_TRUE(ini.contains("AS_Type=CETAC"));
    EXPECT_TRUE(ini.contains("Pump_CheckTicks=10")); // read, never written: the old line stays
    EXPECT_FALSE(ini.contains("S1="));               // removed rows do not come back as heating steps
}

TEST_F(TfrmMainTest, TheControllerPanelShowsItsDisplayGaugeAndKeys) {
    WriteAll(ConfigPath(), "[Setup]\nUse_Thermogram=1\n");
    TfrmMain window;
    const TCal3300Panel* panel = window.Cal33001;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(75, 61));
    // The display, the gauge and the keys lie inside what the window shows of the panel.
    for (const char* part : {"FDisplay", "FGauge", "btnSelect", "btnUp", "btnDown"}) {
        SCOPED_TRACE(part);
        const auto* w = panel->findChild<QWidget*>(QLatin1String(part));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(panel->rect().contains(w->geometry()));
    }
}

// The default flow rate, used when Use_PUMP=1 gives no rate, is written with the decimal separator
// of the default locale.
TEST_F(TfrmMainTest, TheFlowRateGoesBackToConfigIniAsItsOwnTextInTheUserLocale) {
    const struct {
        QLocale Locale;
        const char* Line;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "Pump_FlowRate=0.01\n"},
                 {QLocale(QLocale::German), "Pump_FlowRate=0,01\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        TScopedDefaultLocale locale(c.Locale);
        WriteAll(ConfigPath(), "[Setup]\nUse_PUMP=1\n");
        {
            TfrmMain window;
            // The same flow rate is read under both locales.
            EXPECT_EQ(window.Core->Methods.MthProperties.mpFlowrate, 0.01f);
            window.close();
        }
        EXPECT_TRUE(ReadAll(ConfigPath()).contains(c.Line)) << ReadAll(ConfigPath()).constData();
    }
}

// A run file is open at close, and a folder blocks the config path. The close must still succeed,
// report exactly one message and close the run file.
TEST_F(TfrmMainTest, AFailedSettingsWriteIsReportedOnceAndTheRunFileStillCloses) {
    TfrmMain window;
    TRunSample sample;
    sample.sID = "ID";
    sample.sName = "Sample";
    ASSERT_TRUE(
        window.Core->RunDatabase.CreateRunFile("Closing", {}, sample, window.Core->Methods.MthProperties, "Ratio"));
    ASSERT_TRUE(window.Core->RunDatabase.IsOpen());
    // A folder where the file should be: nothing can be written there.
    ASSERT_TRUE(QDir().mkpath(ConfigPath()));
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(Dialogs.Script.Texts().size(), 1);
    EXPECT_FALSE(window.Core->RunDatabase.IsOpen());
}

// What a power cut can leave of the file, and a pipe or a folder where the file should be: a pipe would keep
// the program waiting for a writer at start-up.
TEST_F(TfrmMainTest, AConfigIniThatIsNoSettingsIsKeptAsideAndToldOnce) {
    // Each pass starts with no config file and then puts one of three unreadable things at its
    // path: 4096 NUL bytes, a pipe or a folder.
    enum TKind { kZeros, kPipe, kFolder };
    for (const TKind kind : {kZeros, kPipe, kFolder}) {
        SCOPED_TRACE(int(kind));
        Dialogs.Script.Clear();
        QFile::remove(ConfigPath());
        const QByteArray zeros(4096, '\0');
        std::unique_ptr<TFifo> pipe;
        if (kind == kZeros)
            WriteAll(ConfigPath(), zeros);
        if (kind == kPipe)
            pipe = std::make_unique<TFifo>(ConfigPath());
        if (kind == kFolder) {
            ASSERT_TRUE(QDir().mkpath(ConfigPath()));
        }
        // The unreadable thing is moved to this path, and the one message must name it.
        const QString aside = ConfigPath() + ".unreadable";
        {
            TfrmMain window;
            ASSERT_EQ(Dialogs.Script.Texts().size(), 1);
            EXPECT_TRUE(Dialogs.Script.Texts()[0].contains("Config.ini.unreadable"));
            // The pump stays off because no setting was read.
            EXPECT_FALSE(window.Core->Station.pumpInUse);
            window.close();
        }
        if (pipe) {
            EXPECT_FALSE(pipe->Opened()) << "the pipe was opened at start-up";
        }
        if (kind == kZeros) {
            // What was moved aside is kept as it was: the zero bytes remain, and a folder stays a
            // folder.
            EXPECT_EQ(ReadAll(aside), zeros);
        }
        EXPECT_EQ(QFileInfo(aside).isDir(), kind == kFolder);
        EXPECT_TRUE(ReadAll(ConfigPath()).contains("[Setup]")) << "a new file with the settings in force";
        // The next start reads the new file and says nothing.
        TfrmMain again;
        // The script is not cleared, so a count still at 1 shows the second start added no
        // message.
        EXPECT_EQ(Dialogs.Script.Texts().size(), 1);
        again.close();
        // The pipe is released and the moved-aside file or folder removed before the next pass.
        pipe.reset();
        QFile::remove(aside);
        QDir(aside).removeRecursively();
    }
}

TEST_F(TfrmMainTest, ABadMethodFileInTheSettingsLeavesTheDefaults) {
    const QString method = Home.path() + "/Broken.xml";
    // The XML is cut short and its gain is not a number. Start-up shows nothing and keeps the
    // default gain of 10, with no method file name.
    WriteAll(method, "<Configuration><Method_Properties Gain=\"ten\"");
    // The path goes into the config file in the local 8-bit encoding.
    WriteAll(ConfigPath(), "[Filename]\nMethod=" + method.toLocal8Bit() + "\n");
    TfrmMain window;
    EXPECT_TRUE(Dialogs.Script.Records.empty());
    EXPECT_EQ(window.Core->Methods.MthProperties.mpGain, 10);
    EXPECT_TRUE(window.Core->Methods.MthProperties.mpFileName.isEmpty());
}

TEST_F(TfrmMainTest, ControllerEventsGoToTheLogWindow) {
    TfrmMain window;
    // The controller's log signal reaches the log window exactly as sent.
    emit window.Core->Station.Cal33001->OnLog("12/14/26 12:00:00\tCal3300Ready Event");
    EXPECT_EQ(window.frmLog->Lines(), QStringList{"12/14/26 12:00:00\tCal3300Ready Event"});
}

TEST_F(TfrmMainTest, MethodMenuSavesAndOpensMethodFiles) {
    TfrmMain window;
    const QString path = Home.path() + "/Methods/Gain100.xml";
    QDir().mkpath(Home.path() + "/Methods");
    window.Core->Methods.MthProperties.mpGain = 100;
    // The answer is queued before the trigger; the one file dialog recorded starts in the Methods
    // folder.
    Dialogs.Script.FileAnswers.push_back(path);
    window.menuMthSaveAs->trigger();
    ASSERT_EQ(Dialogs.Script.Records.size(), 1u);
    EXPECT_EQ(Dialogs.Script.Records[0].File.InitialDir, Home.path() + "/Methods");
    EXPECT_TRUE(ReadAll(path).contains("Tobrin")); // the detector link's kind goes into the file

    // The gain is reset first, so a gain of 100 after Open can only come from the file.
    window.Core->Methods.MthProperties.mpGain = 10;
    Dialogs.Script.FileAnswers.push_back(path);
    window.menuMthOpen->trigger();
    EXPECT_EQ(window.Core->Methods.MthProperties.mpGain, 100);
    EXPECT_EQ(window.Core->Methods.MthProperties.mpFileName, path);
    // Closing keeps the method for the next start.
    window.close();
    TfrmMain again;
    EXPECT_EQ(again.Core->Methods.MthProperties.mpGain, 100);
}

TEST_F(TfrmMainTest, AutoSamplerControlOpensOnTheWindowsLinkCentredOnTheWindow) {
    TfrmMain window;
    // The window is placed away from the middle of the screen, so a dialog centred on the screen
    // would fail the offset check.
    window.setGeometry(20, 20, 500, 400); // away from the middle of the screen
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Core->Station.samplerInUse = true;
    window.menuToolsClick();
    ASSERT_TRUE(window.menuASControl->isEnabled());
    QString title;
    QPoint centre;
    // The handler records the dialog's title and frame centre and then rejects the dialog, so the
    // trigger returns.
    OnModal<QDialog>([&](QDialog* d) {
        title = d->windowTitle();
        centre = d->frameGeometry().center();
        d->reject();
    });
    window.menuASControl->trigger();
    ASSERT_TRUE(WaitForModalsClosed());
    EXPECT_EQ(title, "AutoSampler Control");
    const QPoint offset = centre - window.frameGeometry().center();
    // The dialog's centre may lie up to 4 pixels, by Manhattan distance, from the window's centre.
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
}

TEST_F(TfrmMainTest, FileNewPreparesTheNextRunFile) {
    QDir().mkpath(Home.path() + "/Methods");
    WriteAll(Home.path() + "/Methods/Blank.xml", "<Configuration/>");
    TfrmMain window;
    window.Core->Methods.BuildMthsFileList();
    window.Core->Methods.MthProperties.mpFileName = Home.path() + "/Methods/Blank.xml";
    OnModal<TfrmSampleProperties>([](TfrmSampleProperties* d) {
        d->edtSampName->setText("Soil");
        d->ebtSampID->setText("S-1");
        d->edtFileName->setText("Soil 4");
        d->BitBtn1->click();
        // If the dialog is still up after OK, the test records a failure and rejects the dialog,
        // so it does not wait for ever.
        if (d->isVisible()) {
            ADD_FAILURE() << "the dialog refused OK";
            d->reject();
        }
    });
    window.menuNew->trigger();
    ASSERT_TRUE(WaitSampleAnswered(window.Core->Run));
    // Confirming the dialog names the next run, opens its run file in the Data folder under that
    // name, and records the sample.
    EXPECT_EQ(window.Core->Run.curFilename(), "Soil 4");
    EXPECT_TRUE(window.Core->RunDatabase.IsOpen());
    EXPECT_EQ(window.Core->RunDatabase.FileName(), Home.path() + "/Data/Soil 4.fdbs");
    // Status panel 1 names the file made.
    EXPECT_EQ(window.PanelText(1), RunFileStatusText(Home.path() + "/Data/Soil 4.fdbs"));
    EXPECT_EQ(window.Core->Run.Sample().sName, "Soil");
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    // The run file is closed here because it was opened during the test.
    window.Core->RunDatabase.CloseRunDatabase();
}
