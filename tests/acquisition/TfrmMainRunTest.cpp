// The run controller and the sequence panel inside the main window, on the offscreen platform.

#include "TAcquisition.h"
#include "TfrmMain.h"

#include "AutoSamplerPort.h"
#include "MyUtils.h"
#include "TAutosamplerSim.h"
#include "TDetectorSim.h"
#include "TEventWait.h"
#include "TLiveCharts.h"
#include "TMainWindowRig.h"
#include "TRunFileReader.h"
#include "TSequenceGrid.h"
#include "TSequencePanel.h"
#include "TfrmLog.h"
#include "TfrmSampleProperties.h"
#include "TfrmSeqMultiAdd.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <qcustomplot.h>

namespace {

// Drives the main window on the offscreen platform against a simulated detector and autosampler.
// The tests check that the sequence panel is built into the window, and that its Start and Stop
// follow the run controller while they start and abort sequences. They also check that a demo
// single run fills both a run file and the signal chart, and that a detector lost mid-run stops
// the run with one status line and one log line. Each test writes config and method files into the
// rig's home before it builds its TfrmMain, because the window reads them while it is being built.
// A TSequenceCommandsWatch built after the window collects every mismatch between commands and
// state, and the test checks them at its end.
class TfrmMainRunTest : public TMainWindowRig {};

// Watches, at every pass of the event loop (those of the nested waits included) and at every change the program
// announces, that the sequence panel's commands show the program's state: Start, like Analysis > Sequence, while a
// sequence may start; Stop while one runs; Open and Clear, which would replace its rows, only while none runs.
class TSequenceCommandsWatch {
public:
    // The 1 ms timer runs Check on every pass of the event loop, including the loops inside
    // WaitUntil and modal dialogs. The RunCommandsChanged connection catches a change between two
    // passes. Both lambdas capture this, so the watch must not be moved once built.
    explicit TSequenceCommandsWatch(const TfrmMain& Window) : FWindow(Window) {
        FTimer.setInterval(1);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Check(); });
        // The timer is the context object, so this connection ends when the watch is destroyed,
        // even though the window lives on.
        QObject::connect(Window.Core, &TAcquisition::RunCommandsChanged, &FTimer, [this] { Check(); });
        FTimer.start();
    }
    // The three arrays are matched index by index. A new command needs an entry in shown, meant
    // and names at the same position.
    void Check() {
        const TAcquisition& core = *FWindow.Core;
        const TSequencePanel& panel = *FWindow.AdvPanelSeq;
        const bool mayStart = core.SequenceMayStart(), running = core.Run.SequenceActive();
        const bool shown[] = {panel.btnSeqStart->isEnabled(), FWindow.menuSequence->isEnabled(),
                              panel.btnSeqStop->isEnabled(), panel.btnSeqOpen->isEnabled(),
                              panel.btnSeqClear->isEnabled()};
        // Start and the Analysis > Sequence item both follow SequenceMayStart. Stop follows
        // SequenceActive, and Open and Clear follow its opposite.
        const bool meant[] = {mayStart, mayStart, running, !running, !running};
        const char* const names[] = {"Start", "Analysis > Sequence", "Stop", "Open", "Clear"};
        for (int i = 0; i < int(std::size(shown)); ++i)
            if (shown[i] != meant[i])
                Wrong << QString("%1 %2 while %3").arg(names[i], shown[i] ? "on" : "off", core.Run.StateWord());
    }
    QStringList Wrong; // each moment a command showed other than the state

private:
    // A reference only: the window must outlive the watch, which holds here because each test
    // declares the watch after its window.
    const TfrmMain& FWindow;
    QTimer FTimer;
};

TEST_F(TfrmMainRunTest, TheSequencePanelSitsInTheWindowWithItsToolBar) {
    TfrmMain window;
    auto* grid = window.findChild<TSequenceGrid*>("asgSequence");
    ASSERT_NE(grid, nullptr);
    // Exactly one tool button has this name anywhere in the window, and the window's pointer and
    // the panel's pointer are that same button.
    EXPECT_EQ(window.findChildren<QToolButton*>("btnSeqStart").size(), 1);
    EXPECT_EQ(window.btnSeqStart, window.AdvPanelSeq->btnSeqStart);
    // The grid shows the core's own sequence object, compared by address, not a copy of it.
    EXPECT_EQ(&grid->Sequence(), &window.Core->Sequence);
    EXPECT_TRUE(window.Core->Run.stopped());
    // Closing the window writes the widened column into the [GridColumnSize] section, and a second
    // window built afterwards reads it back.
    grid->setColumnWidth(sqNotes + 1, 77);
    window.close();
    const QByteArray ini = ReadAll(ConfigPath());
    EXPECT_TRUE(ini.contains("[GridColumnSize]")) << ini.toStdString();
    TfrmMain again;
    EXPECT_EQ(again.AdvPanelSeq->asgSequence->columnWidth(sqNotes + 1), 77);
}

TEST_F(TfrmMainRunTest, TheSequencePanelsStartAndStopFollowTheRunAndStartAndStopTheSequence) {
    TDetectorSim detector;
    detector.StreamValues({0x0100, 0x0200}, 100);
    TAutosamplerSim sampler(TAutosamplerSim::m73100);
    MapPorts({detector.DevicePath(), sampler.DevicePath()});
    // Appending keeps whatever the rig already put in the config file and adds the port lines for
    // the two links.
    WriteAll(ConfigPath(), ReadAll(ConfigPath()) + "[Setup]\nPort_I=1\nPort_AS=2\n");
    QDir().mkpath(Home.path() + "/Methods");
    // A load of two seconds and a recording that ends at its first value; and an hour's recording.
    for (const auto& [name, runTime] : {std::pair{"Load.xml", 0}, std::pair{"Hour.xml", 60}})
        WriteAll(Home.path() + "/Methods/" + name,
                 QString("<Configuration><Method_Properties Load_Time=\"2\" Run_Time=\"%1\"/></Configuration>")
                     .arg(runTime)
                     .toUtf8());
    TfrmMain window;
    window.show();
    // Built after show, so every state change from here on is watched; its findings are checked at
    // the end of the test.
    TSequenceCommandsWatch watch(window);
    TAcquisition& core = *window.Core;
    // Start stays off until the station is connected, ready and switched on.
    EXPECT_FALSE(window.btnSeqStart->isEnabled()) << "the station is not switched on";
    ASSERT_TRUE(core.Station.ConnectInstruments());
    core.Station.SetSystemReady(true);
    ASSERT_TRUE(core.Station.SetSwitch(true));
    // The test waits until the shared autosampler link has more than ten position entries before
    // it expects Start to be on.
    ASSERT_TRUE(WaitUntil([] { return AutoSamplerPort->ASamplerPos.size() > 10; }));
    EXPECT_TRUE(window.btnSeqStart->isEnabled());
    EXPECT_FALSE(window.btnSeqStop->isEnabled());
    window.menuSequence->trigger();
    ASSERT_EQ(window.MainArea->currentWidget(), window.AdvPanelSeq);
    TSequencePanel& panel = *window.AdvPanelSeq;
    TSequenceGrid& grid = *panel.asgSequence;
    // Cells are written from the sqPosition column onwards, in the order given, and the row is
    // ticked.
    auto fillRow = [&grid](int Row, const QStringList& Cells) {
        for (int c = 0; c < Cells.size(); ++c)
            grid.SetCells(sqPosition + c, Row, Cells[c]);
        grid.SetTicked(Row, true);
    };
    // The last cell, "One", names the data file, which is why One.fdbs is expected after the
    // sequence ends.
    fillRow(1, {"2", "1", "A", "One", "No", "1", "Load.xml", "One"});

    // Start runs the sequence; while the first sample loads, the user adds a second one with Add Samples, which
    // the sequence then runs too.
    bool added = false;
    // The handler acts only the first time panel 2 shows "Sample Load"; added keeps it from acting
    // twice. The dialog is opened from a zero-delay timer, so the modal loop does not run inside
    // the status signal's handler.
    QObject::connect(&core.Status, &TStatusBoard::PanelChanged, &window, [&](int Panel, const QString& Html) {
        if (Panel != 2 || !Html.contains(">Sample Load<") || added)
            return;
        added = true;
        QTimer::singleShot(0, &window, [&] {
            EXPECT_FALSE(window.btnSeqStart->isEnabled());
            EXPECT_TRUE(window.btnSeqStop->isEnabled());
            ASSERT_TRUE(panel.btnSeqMultiAdd->isEnabled());
            // OnModal is set up before the click because the click blocks in the dialog's own
            // loop. The handler adds one sample at position 3 with file name Two and confirms it.
            OnModal<TfrmSeqMultiAdd>([](TfrmSeqMultiAdd* d) {
                d->spTotalSamp->setValue(1);
                d->speASstartPos->setValue(3);
                d->edtSampName->setText("Two");
                d->ebtSampID->setText("B");
                d->cmbMthName->setCurrentText("Load.xml");
                d->edtFileName->setText("Two");
                d->BitBtn1->click();
            });
            QTest::mouseClick(panel.btnSeqMultiAdd, Qt::LeftButton);
        });
    });
    QTest::mouseClick(window.btnSeqStart, Qt::LeftButton);
    // Done means the added row has run too: the sequence is no longer being analysed and no run is
    // active, within 60000.
    ASSERT_TRUE(WaitUntil([&] { return added && !core.Run.analyseSequence() && !core.Run.RunActive(); }, 60000));
    EXPECT_TRUE(window.PanelText(2).contains(">End<")) << window.PanelText(2).toStdString();
    // Both files, listed by name, prove the row added during the run was also recorded.
    EXPECT_EQ(QDir(Home.path() + "/Data").entryList(QDir::Files, QDir::Name), QStringList({"One.fdbs", "Two.fdbs"}));
    EXPECT_TRUE(window.btnSeqStart->isEnabled());
    EXPECT_FALSE(window.btnSeqStop->isEnabled());

    // Stop aborts the sequence while it records.
    QTest::mouseClick(panel.btnSeqClear, Qt::LeftButton);
    fillRow(1, {"4", "1", "C", "Long", "No", "1", "Hour.xml", "Long"});
    fillRow(2, {"5", "1", "D", "Never", "No", "1", "Hour.xml", "Never"});
    QTest::mouseClick(window.btnSeqStart, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !core.Run.stopped(); }, 60000));
    EXPECT_TRUE(window.btnSeqStop->isEnabled());
    QTest::mouseClick(window.btnSeqStop, Qt::LeftButton);
    // Stop ends the whole sequence: the second row's file Never.fdbs is never created.
    ASSERT_TRUE(WaitUntil([&] { return !core.Run.RunActive(); }));
    EXPECT_TRUE(window.PanelText(2).contains(">Run Aborted by User<")) << window.PanelText(2).toStdString();
    EXPECT_FALSE(QFileInfo::exists(Home.path() + "/Data/Never.fdbs"));
    EXPECT_TRUE(window.btnSeqStart->isEnabled());
    EXPECT_FALSE(window.btnSeqStop->isEnabled());
    EXPECT_TRUE(watch.Wrong.isEmpty()) << watch.Wrong.join('|').toStdString();
}

TEST_F(TfrmMainRunTest, DemoSingleRunThroughTheMenus) {
    // Demo mode lets a single run record without a detector link. The method's run time is 1.
    TfrmMain window;
    QDir().mkpath(DataFolder + "Methods");
    WriteAll(DataFolder + "Methods/Demo.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n  <Method_Properties Run_Time=\"1\"/>\n"
             "</Configuration>\n");
    window.Core->Methods.LoadMethod(DataFolder + "Methods/Demo.xml");
    window.menuDemoMode->trigger();
    ASSERT_TRUE(window.menuDemoMode->isChecked());
    // Emitting aboutToShow refreshes the Analysis items as opening the menu would, so the test can
    // read menuSingle's state.
    emit window.menuAnalysis->aboutToShow();
    ASSERT_TRUE(window.menuSingle->isEnabled());
    // The sample dialog's answers are queued before the trigger, since the trigger opens that
    // dialog. The fourth argument names the run file read below.
    AnswerSampleDialog("Demo", "D1", "Demo.xml", "Demo run");
    window.menuSingle->trigger();
    ASSERT_TRUE(WaitStartAnswered(window.Core->Run));
    EXPECT_TRUE(window.PanelText(2).contains(">Recording<")) << window.PanelText(2).toStdString();
    EXPECT_TRUE(window.menuStop->isEnabled());
    EXPECT_FALSE(window.menuSingle->isEnabled());
    // The run ends on its own when its run time is over, within 30000.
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
    // Both ways of losing the detector are tested. Each pass builds its own simulator, config
    // lines and window.
    for (const bool hangUp : {false, true}) {
        SCOPED_TRACE(hangUp ? "the line hangs up" : "the detector stops sending");
        TDetectorSim detector;
        detector.StreamValues({0x0100, 0x0200}, TDetectorSim::RealLineIntervalMs);
        MapPorts({detector.DevicePath()});
        WriteAll(ConfigPath(), ReadAll(ConfigPath()) + "[Setup]\nPort_I=1\n");
        // Clearing the script means the dialog checks below see only this pass.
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
        ASSERT_TRUE(WaitStartAnswered(window.Core->Run));
        ASSERT_TRUE(window.PanelText(2).contains(">Recording<")) << window.PanelText(2).toStdString();
        // At least five charted values ensure the run file has rows before the line is lost.
        ASSERT_TRUE(WaitUntil([&] { return window.Core->Charts.Series1->dataCount() >= 5; }));

        if (hangUp)
            detector.HangUp();
        else
            detector.StopStream();
        // The run must stop by itself, with no Stop from the test.
        ASSERT_TRUE(WaitUntil([&] { return window.Core->Run.stopped(); }));
        const QString lost = "Instrument Communication Error: iaLostCom";
        // The loss is told in status panel 1 and once in the log, but never in a message box, and
        // the detector link is left closed.
        EXPECT_TRUE(window.PanelText(1).contains(">" + lost + "<")) << window.PanelText(1).toStdString();
        EXPECT_TRUE(window.frmLog->Lines().filter(lost).size() == 1) << window.frmLog->Lines().join('|').toStdString();
        EXPECT_TRUE(Dialogs.Script.Texts().filter(lost).isEmpty()) << "no box holds the station";
        EXPECT_FALSE(window.Core->Station.ApdComPort_Inst->Open());
        // The run file keeps every value recorded before the loss.
        TRunFileReader reader;
        reader.Open(Home.path() + "/Data/" + name + ".fdbs");
        // The number of rows in the file equals the number of values on the chart, so nothing
        // recorded before the loss is dropped.
        EXPECT_EQ(int(reader.ReadSignal().size()), window.Core->Charts.Series1->dataCount());
    }
}

} // namespace
