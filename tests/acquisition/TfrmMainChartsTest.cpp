// The live charts and their commands in the main window: the chart area, File > Open and the command line's run
// file, Tools > Chart Properties and Tools > Shutdown Options.

#include "TAcquisition.h"
#include "TfrmMain.h"

#include "RunFileFormat.h"
#include "TEventWait.h"
#include "TFakePortDevice.h"
#include "TFbDatabase.h"
#include "TLiveCharts.h"
#include "TMainWindowRig.h"
#include "TRadioGroup.h"
#include "TRunFileDisplay.h"
#include "TTestFiles.h"
#include "TTiming.h"
#include "TUserLocale.h"
#include "TWorkbook.h"
#include "TfrmChartProperties.h"
#include "TfrmOffOptions.h"
#include "TfrmSampleProperties.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcustomplot.h>
#include <sys/stat.h>

namespace {

class TfrmMainChartsTest : public TMainWindowRig {
protected:
    // A run of Rows signal rows from 10:00, a value every half second, in the program folder's Data folder.
    QString MakeRun(const QString& Name, int Rows) {
        // mkpath also succeeds when the folder already exists, so MakeRun can be called more than
        // once in a test.
        QDir().mkpath(Home.path() + "/Data");
        const QString path = Home.path() + "/Data/" + Name;
        CreateEmptyRunFile(path);
        TFbDatabase db;
        // The login opens the file as the same database user that made it, so these rows are
        // written under the program's usual run-file login.
        db.Open(path, TRunDbLogin().User, TRunDbLogin().Password);
        // The inserts share one transaction, and other connections such as the window's only see
        // the rows after the commit below.
        TFbTransaction t(db);
        TFbStatement s(db, t, "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)");
        for (int i = 0; i < Rows; ++i) {
            s.SetInteger(0, 1000 + i, -1);
            // 36000 seconds puts the first row at 10:00:00, and each row adds 5000 ticks. Row 3,
            // for example, is at 10:00:01.5, which the data grid shows as 10:00:01.
            s.SetTime(1, static_cast<std::uint32_t>(36000 * FbTicksPerSecond + i * 5000));
            s.Execute(t);
        }
        t.Commit();
        return path;
    }
};

TEST_F(TfrmMainChartsTest, ChartsFillTheChartArea) {
    TfrmMain window;
    // The charts are looked up by object name under the chart panel, so this checks that the panel
    // holds the same plot objects the chart controller draws on.
    EXPECT_EQ(window.pnlChart->findChild<QCustomPlot*>("Chart1"), window.Core->Charts.Chart1);
    EXPECT_EQ(window.pnlChart->findChild<QCustomPlot*>("Chart2"), window.Core->Charts.Chart2);
    EXPECT_TRUE(window.Core->Charts.Chart2->isHidden()) << "no pump in use";
    EXPECT_DOUBLE_EQ(window.Core->Charts.xMin, window.Core->Charts.xMin);
    // The x axis counts in days: 10.0 / 1440 is ten minutes. The five-minute view below uses 5.0 /
    // 1440 on the same scale.
    EXPECT_NEAR(window.Core->Charts.Chart1->xAxis->range().size(), 10.0 / 1440, 1e-12);
}

TEST_F(TfrmMainChartsTest, OpenShowsARunThatTheNextRunDoesNotRecordInto) {
    QDir().mkpath(Home.path() + "/Methods");
    WriteAll(Home.path() + "/Methods/Blank.xml", "<Configuration/>");
    TfrmMain window;
    // The run file is made after the window exists, so only File > Open can bring its 50 rows onto
    // the charts.
    const QString path = MakeRun("Shown.fdbs", 50);
    // File > New prepares the next run's file; a file shown afterwards is not it.
    window.Core->Methods.BuildMthsFileList();
    AnswerSampleDialog("Prepared", "P1", "Blank.xml", "Prepared");
    window.menuNew->trigger();
    ASSERT_TRUE(WaitSampleAnswered(window.Core->Run));
    ASSERT_EQ(window.Core->Run.curFilename(), "Prepared");
    // The scripted answer stands in for the file dialog's choice, so File > Open picks this path
    // without any user input.
    Dialogs.Script.FileAnswers = {path};
    window.menuOpen->trigger();
    EXPECT_EQ(window.Core->Charts.Series1->data()->size(), 50);
    EXPECT_EQ(window.Core->RunDatabase.FileName(), path);
    EXPECT_EQ(window.fileToOpen, path);
    // Opening a file for display clears the prepared run's file name, so the next run does not
    // record into the file being shown.
    EXPECT_TRUE(window.Core->Run.curFilename().isEmpty());
    EXPECT_EQ(window.PanelText(1), RunFileStatusText(path));
    // The first row is at 10:00, which is 10.0 / 24 of a day, so the charts' left edge starts at
    // the run's first time.
    EXPECT_DOUBLE_EQ(window.Core->Charts.xMin, 10.0 / 24);
}

TEST_F(TfrmMainChartsTest, AFileThatIsNoRunFileOrMayNotBeWrittenIsToldByNameInAPlainSentence) {
    QDir().mkpath(Home.path() + "/Data");
    struct TCase {
        const char* Name;
        std::function<void(const QString&)> Make;
        const char* Sentence; // %1: the file's path
    };
    // Each case makes a different file that File > Open must refuse. Only the last case gets the
    // sentence about another database user.
    const TCase cases[] = {
        {"text.fdbs", [](const QString& Path) { WriteAll(Path, "not a database\n"); },
         "The file \"%1\" is not a Quelbo+ run file."},
        {"large text.fdbs", [](const QString& Path) { WriteAll(Path, QByteArray(40000, 'x')); },
         "The file \"%1\" is not a Quelbo+ run file."},
        // Read, a pipe would hold the program until something wrote to it.
        {"pipe.fdbs", [](const QString& Path) { ASSERT_EQ(mkfifo(QFile::encodeName(Path).constData(), 0600), 0); },
         "The file \"%1\" is not a Quelbo+ run file."},
        {"no tables.fdbs",
         [](const QString& Path) {
             TFbDatabase db;
             // The database is created with the run-file options but no tables, so it opens as a
             // database yet fails as a run file.
             db.Create(Path, RunFileCreateOptions(TRunDbLogin()));
         },
         "The file \"%1\" is not a Quelbo+ run file."},
        {"another user's.fdbs",
         [](const QString& Path) {
             TRunDbLogin other;
             other.User = "OTHER";
             // The file is a complete empty run file, made under a different user name.
             CreateEmptyRunFile(Path, other);
         },
         "Quelbo+ may not write to the run file \"%1\": it was made by another database user."},
    };
    // One window serves every case, so each case also checks that the previous refusal left
    // nothing open.
    TfrmMain window;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Home.path() + "/Data/" + c.Name;
        c.Make(path);
        // The script is cleared so that the message count and the file answer belong to this case
        // alone.
        Dialogs.Script.Clear();
        Dialogs.Script.FileAnswers = {path};
        window.menuOpen->trigger();
        const QStringList texts = Dialogs.Script.Texts();
        // Exactly one message is expected. On failure, every message shown is joined into the
        // failure output.
        ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
        // The sentence first, the engine's own words after it.
        const QStringList lines = texts[0].split('\n');
        EXPECT_EQ(lines[0], QString(c.Sentence).arg(path)) << texts[0].toStdString();
        EXPECT_GE(lines.size(), 2);
        // A refused file leaves no run database open, and the status panel does not name the file.
        EXPECT_FALSE(window.Core->RunDatabase.IsOpen());
        EXPECT_FALSE(window.PanelText(1).contains(c.Name));
    }
}

TEST_F(TfrmMainChartsTest, TheDataPanelShowsTheOpenRunFilesRowsAndGrowsAsARunRecords) {
    TfrmMain window;
    const QString path = MakeRun("Shown.fdbs", 50);
    Dialogs.Script.FileAnswers = {path};
    window.menuOpen->trigger();
    // The grid's model must already exist after File > Open; the row checks below read it
    // directly.
    const QAbstractItemModel* grid = window.DataGrid->model();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 50);
    EXPECT_EQ(grid->headerData(0, Qt::Horizontal).toString(), "SIGNAL_1");
    EXPECT_EQ(grid->headerData(1, Qt::Horizontal).toString(), "SIGNAL_TIME");
    // Row 3 was written as 1003 with -1 as the third argument, and the grid is expected to show it
    // as 100.3 with two decimals in the user's locale.
    EXPECT_EQ(grid->index(3, 0).data().toString(), UserLocale().toString(100.3, 'f', 2));
    EXPECT_EQ(grid->index(3, 1).data().toString(), "10:00:01");

    // A run records into a file of its own: the grid follows it, one row for each value recorded.
    QDir().mkpath(Home.path() + "/Methods");
    // Run_Time="1" is the only property this method sets.
    WriteAll(Home.path() + "/Methods/Demo.xml", "<Configuration><Method_Properties Run_Time=\"1\"/></Configuration>");
    window.Core->Methods.BuildMthsFileList();
    window.menuDemoMode->trigger();
    AnswerSampleDialog("Demo", "D1", "Demo.xml", "Demo run");
    window.Core->Run.menuSingleClick();
    ASSERT_TRUE(WaitStartAnswered(window.Core->Run));
    ASSERT_FALSE(window.Core->Run.stopped());
    // Starting the run moves the grid to the run's new file, which has no rows yet.
    EXPECT_EQ(grid->rowCount(), 0);
    // The grid shows the rows of a pass of the event loop together, once the pass is over.
    ASSERT_TRUE(WaitUntil([&] { return grid->rowCount() >= 3; }));
    // Once rows have arrived, the grid must catch up with every point on the chart's series, not
    // just the first three.
    EXPECT_TRUE(WaitUntil([&] { return grid->rowCount() == window.Core->Charts.Series1->dataCount(); }));
    // The cell is parsed with the same user locale it was formatted in, so the decimal separator
    // matches.
    const double shown = UserLocale().toDouble(grid->index(0, 0).data().toString());
    EXPECT_EQ(shown, window.Core->Charts.Series1->data()->at(0)->value);
    // A closed run file shows no rows.
    Dialogs.Script.MessageAnswers.push_back(mbOK);
    window.Core->Run.menuStopClick();
    EXPECT_EQ(grid->rowCount(), 0);
    window.menuDemoMode->trigger();
}

TEST_F(TfrmMainChartsTest, ExportToExcelMakesTheXLSFolderOfAFreshProgramFolder) {
    TfrmMain window;
    const QString path = MakeRun("Fresh.fdbs", 10);
    // The XLS folder must not exist yet, so the export itself has to create it.
    ASSERT_FALSE(QFileInfo::exists(Home.path() + "/XLS"));
    Dialogs.Script.FileAnswers = {path};
    window.menuExportToXls->trigger();
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    EXPECT_EQ(window.PanelText(1), BlackStatusText("Export completed ..."));
    // The workbook is named after the run file, Fresh.fdbs becoming Fresh.xls in the new XLS
    // folder.
    const auto book = LoadWorkbook(Home.path() + "/XLS/Fresh.xls");
    ASSERT_TRUE(book);
    // Two columns, SIGNAL_1 and SIGNAL_TIME, across one header row and ten data rows give 2 + 20 =
    // 22 cells.
    EXPECT_EQ(book->Cells(0).size(), 2u + 2u * 10) << "the header and ten rows";
}

TEST_F(TfrmMainChartsTest, CommandLineRunFileIsShownOnTheCharts) {
    const QString path = MakeRun("Start.fdbs", 20);
    // The run file is passed as the window's command-line argument list.
    TfrmMain window({path});
    window.show();
    // The points are waited for instead of being checked right after construction, so loading may
    // finish in a later pass of the event loop.
    EXPECT_TRUE(WaitUntil([&] { return window.Core->Charts.Series1->data()->size() == 20; }));
    window.hide();
}

TEST_F(TfrmMainChartsTest, ChartPropertiesApplyToTheCharts) {
    TfrmMain window;
    // Set to true beforehand, so the false read after OK shows that OK replaced it.
    window.Core->Settings.ChtProperties.cpDrawAll = true;
    // The handler is registered before the menu is triggered, and it acts on the dialog once the
    // dialog opens modally.
    OnModal<TfrmChartProperties>([](TfrmChartProperties* d) {
        d->cmdViewWin->setCurrentText("FiveMinutes");
        d->btnOK->click();
    });
    window.menuChartProperties->trigger();
    ASSERT_TRUE(WaitForModalsClosed());
    EXPECT_EQ(window.Core->Settings.ChtProperties.cpViewWindow, "FiveMinutes");
    // OK writes back every field of the dialog, so the draw-all flag is expected false after OK.
    EXPECT_FALSE(window.Core->Settings.ChtProperties.cpDrawAll);
    // The new view window reaches both the stored x range and the plotted axis: 5.0 / 1440 of a
    // day.
    EXPECT_NEAR(window.Core->Charts.xMax - window.Core->Charts.xMin, 5.0 / 1440, 1e-12);
    EXPECT_NEAR(window.Core->Charts.Chart1->xAxis->range().size(), 5.0 / 1440, 1e-12);

    OnModal<TfrmChartProperties>([](TfrmChartProperties* d) {
        d->cmdViewWin->setCurrentText("OneHour");
        d->btnCancel->click();
    });
    window.menuChartProperties->trigger();
    ASSERT_TRUE(WaitForModalsClosed());
    // Cancel is clicked after a different view window is chosen, so the stored value must still be
    // the one OK wrote.
    EXPECT_EQ(window.Core->Settings.ChtProperties.cpViewWindow, "FiveMinutes") << "Cancel changes nothing";
}

TEST_F(TfrmMainChartsTest, ShutdownOptionsStoreTheChoices) {
    TfrmMain window;
    OnModal<TfrmOffOptions>([](TfrmOffOptions* d) {
        d->speIdleTime->setValue(5);
        d->btnOK->click();
    });
    window.menuShutdownOptions->trigger();
    ASSERT_TRUE(WaitForModalsClosed());
    EXPECT_EQ(window.Core->Settings.OffOptions.ooIdleTime, 5);
    // Only the idle time is edited; both speeds are expected at -10 after OK.
    EXPECT_EQ(window.Core->Settings.OffOptions.ooP1speed, -10);
    EXPECT_EQ(window.Core->Settings.OffOptions.ooP2speed, -10);
    EXPECT_EQ(window.Core->Settings.OffOptions.ooSsiIdlePumpFlow, -1) << "no pump in use: kept";
}

TEST_F(TfrmMainChartsTest, ANewIdleTimeReachesTheIdleTimerAlreadyRunning) {
    Timing::TScopedScale minutes(1.0); // the idle timer never fires while the test looks at it
    TfrmMain window;
    // Pump 1 is switched on in the shutdown options before the detector is opened and the analysis
    // stopped.
    window.Core->Settings.OffOptions.ooPump1 = true;
    // The detector has been sending.
    TComPort& detector = *window.Core->Station.ApdComPort_Inst;
    OpenOnFakeDevice(detector)->Feed("0");
    ASSERT_TRUE(WaitUntil([&] { return detector.Active(); }));
    TRunController& run = window.Core->Run;
    // Stopping the analysis starts the idle timer.
    run.StopAnalysis();
    ASSERT_TRUE(run.IdleTimer->isActive());
    // At a scale of 1.0, the one-minute idle time gives a 60000 ms interval.
    EXPECT_EQ(run.IdleTimer->interval(), 60000);
    OnModal<TfrmOffOptions>([](TfrmOffOptions* d) {
        d->speIdleTime->setValue(5);
        d->btnOK->click();
    });
    window.menuShutdownOptions->trigger();
    ASSERT_TRUE(WaitForModalsClosed());
    EXPECT_TRUE(run.IdleTimer->isActive());
    // Five minutes give 5 × 60000 = 300000 ms, applied to the timer already running without
    // stopping it.
    EXPECT_EQ(run.IdleTimer->interval(), 300000);
    // The timer is stopped so that it cannot fire later in the test.
    run.IdleTimer->stop();
    // Closed, the detector is told nothing when the window closes.
    detector.SetOpen(false);
}

TEST_F(TfrmMainChartsTest, AStoredIdleTimeOutsideTheDialogsRangeIsBroughtIntoIt) {
    const struct {
        const char* Stored;
        int Minutes;
    } cases[] = {{"0", 1}, {"-5", 1}, {"30", 30}, {"60", 60}, {"61", 60}, {"100000000", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        // The settings are read when the window is built, so Config.ini is rewritten before each
        // window is constructed.
        WriteAll(ConfigPath(), QByteArray("[OffOptions]\nIdleTime=") + c.Stored + "\n");
        TfrmMain window;
        EXPECT_EQ(window.Core->Settings.OffOptions.ooIdleTime, c.Minutes);
    }
}

} // namespace
