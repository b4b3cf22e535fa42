// What another program holds: a run Quelbo+ is still recording, and a project open in another QuelboCalc+. Each is
// told by name and not taken, and is taken as soon as the program holding it has ended, however it ended.

#include "ProjectWindowTest.h"

#include "ProblemTexts.h"
#include "ProjectRecordFiles.h"
#include "RunFileRecording.h"
#include "TClicks.h"
#include "TOpenProjectFrm.h"
#include "TSaveProjectAsFrm.h"
#include "TTestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

class InUseElsewhereTest : public ProjectWindowTest {
protected:
    InUseElsewhereTest() : ProjectWindowTest(QStringLiteral("Mine")) {}

    QProcess Helper;
    // The engine keeps shared locks in its lock folder, and a process killed while it holds one leaves it held for
    // good: a helper that is killed gets a folder of its own.
    QTemporaryDir HelperLocks;

    void TearDown() override {
        if (Helper.state() != QProcess::NotRunning) {
            Helper.kill();
            Helper.waitForFinished(30000);
        }
        ProjectWindowTest::TearDown();
    }

    // Starts a helper program of tests/helpers and returns the first line it writes (empty when it wrote none in a
    // generous time, or ended first).
    QString StartHelper(const QString& Program, const QStringList& Arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FIREBIRD_LOCK"), HelperLocks.path());
        environment.insert(QStringLiteral("QUELBO_HOME"), Home.path());
        Helper.setProcessEnvironment(environment);
        Helper.start(QStringLiteral(QUELBO_TEST_HELPERS "/") + Program, Arguments);
        if (!Helper.waitForStarted(30000))
            return {};
        QByteArray out;
        const QDeadlineTimer deadline(120000);
        while (!out.contains('\n') && !deadline.hasExpired() && Helper.state() == QProcess::Running) {
            Helper.waitForReadyRead(1000);
            out += Helper.readAllStandardOutput();
        }
        return QString::fromLocal8Bit(out.left(out.indexOf('\n')));
    }
    void KillHelper() {
        Helper.kill();
        ASSERT_TRUE(Helper.waitForFinished(30000));
        EXPECT_EQ(Helper.exitStatus(), QProcess::CrashExit);
    }

    void AddOnBothTabs(const QString& Run) {
        Dialogs.Script.FileAnswers.push_back({Run});
        Main->OpenStandardClick();
        Dialogs.Script.FileAnswers.push_back({Run});
        Main->a_TBtnAddClick();
    }

    // A saved project of that name with one standard, as another program run left it.
    void MakeSavedProject(const QString& Name) {
        TProject other;
        ASSERT_TRUE(other.NewProject(Name, 0));
        TRunFixture fixture;
        fixture.Rows = 40;
        const QString run = Home.filePath(QStringLiteral("A.fdbs"));
        MakeRunFile(run, fixture);
        other.AddRuns(rkStandards, {run});
        other.SaveProject();
        ASSERT_TRUE(other.TakeProblems().isEmpty());
    }

    // File > Open Project, choosing the project of that name in the dialog's list as the user does.
    void OpenThroughTheDialog(const QString& Name) {
        OnModal<TOpenProjectFrm>([Name](TOpenProjectFrm* frm) {
            for (int r = 0; r < frm->op_Recent->rowCount(); ++r)
                if (Cell(frm->op_Recent, r, 1) == Name) {
                    DoubleClickIndex(frm->op_Recent, frm->op_Recent->model()->index(r, 1));
                    return;
                }
            ADD_FAILURE() << "no row for " << Name.toStdString();
            frm->reject();
        });
        Main->OpenProject1Click();
    }
};

// A run file held as Quelbo+ holds it while it records (the run database of Quelbo+ recording in a child program,
// 40 rows so far): neither tab takes it; once that program is killed the run is taken whole, as it was left.
TEST_F(InUseElsewhereTest, ARunStillBeingRecordedIsToldAndTakenOnceItsRecorderHasEnded) {
    QTemporaryDir quelbo;
    const QString report = StartHelper(QStringLiteral("run_file_writer"), {quelbo.path() + QLatin1Char('/'), "40"});
    const QString run = report.section(QLatin1Char('\t'), 0, 0);
    ASSERT_EQ(run, quelbo.filePath(QStringLiteral("Data/Crash.fdbs"))) << report.toStdString();

    AddOnBothTabs(run);
    const QString told =
        QStringLiteral("The run \"Crash.fdbs\" is still being recorded: add it once its run has ended.");
    EXPECT_EQ(Dialogs.Script.Texts(), (QStringList{told, told}));
    EXPECT_EQ(Project->_s, 0);
    EXPECT_EQ(Project->_a, 0);
    EXPECT_TRUE(QDir(Project->StandardsFolder()).isEmpty());
    EXPECT_TRUE(QDir(Project->SamplesFolder()).isEmpty());

    KillHelper();
    Dialogs.Script.Clear();
    AddOnBothTabs(run);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    ASSERT_EQ(Project->_s, 1);
    ASSERT_EQ(Project->_a, 1);
    EXPECT_EQ(Main->StandardsView->RawReading->dataCount(), 40);
    EXPECT_EQ(Main->SamplesView->RawReading->dataCount(), 40);
}

// A project reads its runs from its own copies; a copy that something records into is not read until that ends.
TEST_F(InUseElsewhereTest, ARunCopyBeingRecordedIsNotReadUntilItsRecordingEnds) {
    MakeSavedProject(QStringLiteral("Shared"));
    const QString copy = Home.filePath(QStringLiteral("Projects/Shared/Standards/A.fdbs"));
    TRunRecordingLock recording;
    recording.Hold(copy);
    ASSERT_TRUE(RunFileBeingRecorded(copy));
    Project->OpenProject(QStringLiteral("Shared"));
    EXPECT_EQ(
        Dialogs.Script.Texts(),
        QStringList{QStringLiteral("The run \"A.fdbs\" is still being recorded: add it once its run has ended.")});
    EXPECT_FALSE(Project->EntryState(rkStandards, 0).Usable());

    recording.Release();
    Dialogs.Script.Clear();
    Restart();
    Project->OpenProject(QStringLiteral("Shared"));
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    EXPECT_TRUE(Project->EntryState(rkStandards, 0).Usable());
    EXPECT_EQ(Main->StandardsView->RawReading->dataCount(), 40);
}

// A project open in another QuelboCalc+ (a child program, killed at the end) is told at open and not opened: the
// project open here stays as it was, and neither program can save over the other. Once the other program has
// ended, however it ended, the project opens.
TEST_F(InUseElsewhereTest, AProjectOpenInAnotherProgramIsToldAndOpenedOnceThatProgramHasEnded) {
    MakeSavedProject(QStringLiteral("Shared"));
    const QByteArray saved = ReadAll(Home.filePath(QStringLiteral("Projects/Shared/Calibration.sc")));
    ASSERT_EQ(StartHelper(QStringLiteral("project_holder"), {QStringLiteral("Shared")}), QStringLiteral("open Shared"));
    Main->setWindowTitle(TProjectFolder::CaptionFor(QStringLiteral("Mine")));

    OpenThroughTheDialog(QStringLiteral("Shared"));
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{ProjectOpenElsewhereText(QStringLiteral("Shared"))});
    EXPECT_TRUE(Dialogs.Script.Texts().value(0).contains(QStringLiteral("\"Shared\" is open in another QuelboCalc+")));
    EXPECT_EQ(Project->ProjectName, QStringLiteral("Mine"));
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Quelbo Calc+ - Project: Mine"));
    // The start-up dialog's way in is refused the same.
    EXPECT_FALSE(Project->OpenProject(QStringLiteral("Shared")));
    EXPECT_EQ(Project->ProjectName, QStringLiteral("Mine"));
    EXPECT_EQ(ReadAll(Home.filePath(QStringLiteral("Projects/Shared/Calibration.sc"))), saved);

    KillHelper();
    Dialogs.Script.Clear();
    OpenThroughTheDialog(QStringLiteral("Shared"));
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    EXPECT_EQ(Project->ProjectName, QStringLiteral("Shared"));
    EXPECT_EQ(Project->_s, 1);

    // Now this program holds it: the child is refused in turn, and told why.
    EXPECT_EQ(StartHelper(QStringLiteral("project_holder"), {QStringLiteral("Shared")}),
              QStringLiteral("refused ") + ProjectOpenElsewhereText(QStringLiteral("Shared")));
    ASSERT_TRUE(Helper.waitForFinished(30000));
    EXPECT_EQ(Helper.exitCode(), 3);
}

// The project held is always the one open: a new project is held from its creation, Save Project As moves the hold
// to the new folder, and the program's end lets go of it.
TEST_F(InUseElsewhereTest, TheHoldFollowsTheProjectOpenHere) {
    MakeSavedProject(QStringLiteral("Shared"));
    ASSERT_TRUE(Project->OpenProject(QStringLiteral("Shared")));
    TProject other; // another QuelboCalc+
    EXPECT_FALSE(other.OpenProject(QStringLiteral("Shared")));
    EXPECT_EQ(other.TakeProblems(), QStringList{ProjectOpenElsewhereText(QStringLiteral("Shared"))});
    EXPECT_TRUE(other.ProjectName.isEmpty());

    OnModal<TSaveProjectAsFrm>([](TSaveProjectAsFrm* frm) {
        QTest::keyClicks(frm->Name, "Shared copy");
        QTest::mouseClick(frm->Button3, Qt::LeftButton);
    });
    Main->SaveProjectAs1Click();
    ASSERT_EQ(Project->ProjectName, QStringLiteral("Shared copy"));
    EXPECT_FALSE(other.OpenProject(QStringLiteral("Shared copy")));
    EXPECT_TRUE(other.OpenProject(QStringLiteral("Shared")));
    EXPECT_EQ(other.ProjectName, QStringLiteral("Shared"));

    ASSERT_TRUE(Project->NewProject(QStringLiteral("Fresh"), 0));
    EXPECT_FALSE(other.OpenProject(QStringLiteral("Fresh")));
    EXPECT_TRUE(other.OpenProject(QStringLiteral("Shared copy")));
    other.TakeProblems();

    // Opening the project already open here is no clash with itself.
    EXPECT_TRUE(other.OpenProject(QStringLiteral("Shared copy")));
    EXPECT_TRUE(other.TakeProblems().isEmpty());

    App.reset();
    Project = nullptr;
    Main = nullptr;
    EXPECT_TRUE(other.OpenProject(QStringLiteral("Fresh")));
}

} // namespace
