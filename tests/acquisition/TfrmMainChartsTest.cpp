// The live charts and their commands in the main window: the chart area, File > Open and the command line's run
// file, Tools > Chart Properties and Tools > Shutdown Options.

#include "TfrmMain.h"

#include "RunFileFormat.h"
#include "TEventWait.h"
#include "TFbDatabase.h"
#include "TLiveCharts.h"
#include "TMainWindowRig.h"
#include "TRadioGroup.h"
#include "TRunFileDisplay.h"
#include "TTiming.h"
#include "TWorkbook.h"
#include "TfrmChartProperties.h"
#include "TfrmOffOptions.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

class TfrmMainChartsTest : public TMainWindowRig {
protected:
    // A run of Rows signal rows from 10:00, a value every half second, in the program folder's Data folder.
    QString MakeRun(const QString& Name, int Rows) {
        QDir().mkpath(Home.path() + "/Data");
        const QString path = Home.path() + "/Data/" + Name;
        CreateEmptyRunFile(path);
        TFbDatabase db;
        db.Open(path, TRunDbLogin().User, TRunDbLogin().Password);
        TFbTransaction t(db);
        TFbStatement s(db, t, "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)");
        for (int i = 0; i < Rows; ++i) {
            s.SetInteger(0, 1000 + i, -1);
            s.SetTime(1, static_cast<std::uint32_t>(36000 * FbTicksPerSecond + i * 5000));
            s.Execute(t);
        }
        t.Commit();
        return path;
    }
};

TEST_F(TfrmMainChartsTest, ChartsFillTheChartArea) {
    TfrmMain window;
    ASSERT_NE(window.Charts, nullptr);
    EXPECT_EQ(window.pnlChart->findChild<QCustomPlot*>("Chart1"), window.Charts->Chart1);
    EXPECT_EQ(window.pnlChart->findChild<QCustomPlot*>("Chart2"), window.Charts->Chart2);
    EXPECT_TRUE(window.Charts->Chart2->isHidden()) << "no pump in use";
    EXPECT_DOUBLE_EQ(window.Charts->xMin, window.xMin);
    EXPECT_NEAR(window.Charts->Chart1->xAxis->range().size(), 10.0 / 1440, 1e-12);
}

TEST_F(TfrmMainChartsTest, OpenShowsARunThatTheNextRunDoesNotRecordInto) {
    TfrmMain window;
    const QString path = MakeRun("Shown.fdbs", 50);
    window.curFilename = "Prepared";
    Dialogs.Script.FileAnswers = {path};
    window.menuOpen->trigger();
    EXPECT_EQ(window.Charts->Series1->data()->size(), 50);
    EXPECT_EQ(window.RunDatabase.FileName(), path);
    EXPECT_EQ(window.fileToOpen, path);
    EXPECT_TRUE(window.curFilename.isEmpty());
    EXPECT_EQ(window.PanelText(1), RunFileStatusText(path));
    EXPECT_DOUBLE_EQ(window.xMin, 10.0 / 24);
}

TEST_F(TfrmMainChartsTest, ExportToExcelMakesTheXLSFolderOfAFreshProgramFolder) {
    TfrmMain window;
    const QString path = MakeRun("Fresh.fdbs", 10);
    ASSERT_FALSE(QFileInfo::exists(Home.path() + "/XLS"));
    Dialogs.Script.FileAnswers = {path};
    window.menuExportToXls->trigger();
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    EXPECT_EQ(window.PanelText(1), BlackStatusText("Export completed ..."));
    const auto book = LoadWorkbook(Home.path() + "/XLS/Fresh.xls");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->Cells(0).size(), 2u + 2u * 10) << "the header and ten rows";
}

TEST_F(TfrmMainChartsTest, CommandLineRunFileIsShownOnTheCharts) {
    const QString path = MakeRun("Start.fdbs", 20);
    TfrmMain window({path});
    window.show();
    EXPECT_TRUE(WaitUntil([&] { return window.Charts->Series1->data()->size() == 20; }));
    window.hide();
}

TEST_F(TfrmMainChartsTest, ChartPropertiesApplyToTheCharts) {
    TfrmMain window;
    window.ChtProperties.cpDrawAll = true;
    OnModal<TfrmChartProperties>([](TfrmChartProperties* d) {
        d->cmdViewWin->setCurrentText("FiveMinutes");
        d->btnOK->click();
    });
    window.menuChartProperties->trigger();
    EXPECT_EQ(window.ChtProperties.cpViewWindow, "FiveMinutes");
    EXPECT_FALSE(window.ChtProperties.cpDrawAll);
    EXPECT_NEAR(window.xMax - window.xMin, 5.0 / 1440, 1e-12);
    EXPECT_NEAR(window.Charts->Chart1->xAxis->range().size(), 5.0 / 1440, 1e-12);

    OnModal<TfrmChartProperties>([](TfrmChartProperties* d) {
        d->cmdViewWin->setCurrentText("OneHour");
        d->btnCancel->click();
    });
    window.menuChartProperties->trigger();
    EXPECT_EQ(window.ChtProperties.cpViewWindow, "FiveMinutes") << "Cancel changes nothing";
}

TEST_F(TfrmMainChartsTest, ShutdownOptionsStoreTheChoices) {
    TfrmMain window;
    OnModal<TfrmOffOptions>([](TfrmOffOptions* d) {
        d->speIdleTime->setValue(5);
        d->btnOK->click();
    });
    window.menuShutdownOptions->trigger();
    EXPECT_EQ(window.OffOptions.ooIdleTime, 5);
    EXPECT_EQ(window.OffOptions.ooP1speed, -10);
    EXPECT_EQ(window.OffOptions.ooP2speed, -10);
    EXPECT_EQ(window.OffOptions.ooSsiIdlePumpFlow, -1) << "no pump in use: kept";
}

TEST_F(TfrmMainChartsTest, ANewIdleTimeReachesTheIdleTimerAlreadyRunning) {
    Timing::TScopedScale minutes(1.0); // the idle timer never fires while the test looks at it
    TfrmMain window;
    window.OffOptions.ooPump1 = true;
    window.ApdComPort_Inst->FActive = true; // the detector has been sending
    window.Run->StopAnalysis();
    ASSERT_TRUE(window.Run->IdleTimer->isActive());
    EXPECT_EQ(window.Run->IdleTimer->interval(), 60000);
    OnModal<TfrmOffOptions>([](TfrmOffOptions* d) {
        d->speIdleTime->setValue(5);
        d->btnOK->click();
    });
    window.menuShutdownOptions->trigger();
    EXPECT_TRUE(window.Run->IdleTimer->isActive());
    EXPECT_EQ(window.Run->IdleTimer->interval(), 300000);
    window.Run->IdleTimer->stop();
}

TEST_F(TfrmMainChartsTest, AStoredIdleTimeOutsideTheDialogsRangeIsBroughtIntoIt) {
    const struct {
        const char* Stored;
        int Minutes;
    } cases[] = {{"0", 1}, {"-5", 1}, {"30", 30}, {"60", 60}, {"61", 60}, {"100000000", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        WriteAll(ConfigPath(), QByteArray("[OffOptions]\nIdleTime=") + c.Stored + "\n");
        TfrmMain window;
        EXPECT_EQ(window.OffOptions.ooIdleTime, c.Minutes);
    }
}

} // namespace
