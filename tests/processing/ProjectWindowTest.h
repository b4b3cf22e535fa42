#pragma once
// The processing window on an empty project "P" (or the name a test gives) in a home folder of its own, with
// scripted dialogs; and real run files whose single peak a test can size.

#include "RunFileMaker.h"
#include "TDialogs.h"
#include "TEventWait.h"
#include "TMain.h"
#include "TProcessingProgram.h"
#include "TProjectFrm.h"
#include "TReadBack.h"

#include <QDir>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

// Shows the window and closes its start-up dialog unanswered, as a user keeping the project in hand would: the
// dialog's timer must not open it later, modally, inside one of the test's own waits.
inline void ShowPastStartupDialog(TMain& Main) {
    QSignalSpy done(&Main, &TMain::StartupDialogDone);
    OnModal<TProjectFrm>([](TProjectFrm* frm) { frm->reject(); });
    Main.show();
    EXPECT_TRUE(WaitUntil([&] { return done.count() > 0; }));
}

class ProjectWindowTest : public ::testing::Test {
protected:
    explicit ProjectWindowTest(QString Project = QStringLiteral("P")) : ProjectName(std::move(Project)) {}

    QString ProjectName;
    QTemporaryDir Home;
    std::unique_ptr<TProcessingProgram> App;
    TProject* Project = nullptr;
    TMain* Main = nullptr;
    TScopedScriptedDialogs Dialogs;

    void SetUp() override {
        qputenv("QUELBO_HOME", Home.path().toUtf8());
        Restart();
        Project->ProjectName = ProjectName;
        QDir().mkpath(Project->StandardsFolder());
        QDir().mkpath(Project->SamplesFolder());
    }
    void TearDown() override {
        App.reset();
        qunsetenv("QUELBO_HOME");
    }
    // The window on screen, past its start-up dialog, so that pixels are where the user sees them.
    void ShowWindow(QSize Size = QSize(1400, 1000)) {
        Main->resize(Size);
        ShowPastStartupDialog(*Main);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Main, 30000));
    }
    // The tab chosen on its tab bar, as the user does.
    void ClickTab(QWidget* Tab) {
        QTabBar* bar = Main->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Main->PageControl1->indexOf(Tab)).center());
        ASSERT_EQ(Main->PageControl1->currentWidget(), Tab);
    }
    // The program started afresh in the same home, nothing open.
    void Restart() {
        App.reset();
        App = std::make_unique<TProcessingProgram>();
        Project = &App->Project;
        Main = &App->Main;
    }
};

// The window with runs of one peak each, for the species, calibration and report tests.
class PeakRunsTest : public ProjectWindowTest {
protected:
    using ProjectWindowTest::ProjectWindowTest;

    QTemporaryDir Runs;

    // A run of one peak of height Amount (MakePeakRun).
    QString Run(const QString& Name, int Amount, TRunFixture Fixture = TRunFixture()) {
        return MakePeakRun(Runs.path(), Name, Amount, std::move(Fixture));
    }
    void AddStandards(const QStringList& Paths) {
        Dialogs.Script.FileAnswers.push_back(Paths);
        Main->OpenStandardClick();
    }
    // Standards A, B, C with peaks 1, 2, 3 and one species over points 20 to 40 at concentrations 1, 2, 3.
    void ThreeCalibratedStandards() {
        AddStandards({Run("A.fdbs", 1), Run("B.fdbs", 2), Run("C.fdbs", 3)});
        Main->s_SampleListSelectCell(0, 0);
        Main->s_ReadingClick(20);
        Main->s_ReadingClick(40);
        for (int i = 0; i < 3; ++i) {
            Main->s_SampleListSelectCell(0, i);
            ASSERT_TRUE(Main->s_GridEditingDone(1, 10, QString::number(i + 1)));
        }
    }
};
