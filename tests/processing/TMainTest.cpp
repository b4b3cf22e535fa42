// The main window on the offscreen platform: start-up with its limits, the start-up dialog, settings, closing.

#include "TMain.h"
#include "ProjectRecordFiles.h"
#include "ProjectWindowTest.h"
#include "RunFileMaker.h"
#include "TClicks.h"
#include "TConfigFrm.h"
#include "TDialogs.h"
#include "TNewProjectFrm.h"
#include "TOpenProjectFrm.h"
#include "TProcessingProgram.h"
#include "TProjectFrm.h"
#include "TSaveProjectAsFrm.h"

#include "TEventWait.h"
#include "TFifo.h"
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include <QCheckBox>
#include <QHeaderView>
#include <gtest/gtest.h>
#include <qcustomplot.h>

// Lets gtest print QString values in failure messages as quoted text instead of as raw bytes.
static void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}

namespace {

// The fixture points the program's home environment variable at a fresh temporary directory that
// has an empty Projects folder. Each TProcessingProgram built in a test then reads and writes
// Config.ini and its projects there. TearDown puts the old value back.
class TMainTest : public ::testing::Test {
protected:
    QTemporaryDir Home;
    // Message boxes and beeps are answered from Script.MessageAnswers, taken in order, and
    // recorded so tests can check their texts; beeps are recorded as "<beep>".
    TScopedScriptedDialogs Dialogs;
    // Read when the fixture is constructed, which is before SetUp changes the variable.
    QByteArray OldHome = qgetenv("QUELBO_HOME");
    QStringList Started;

    void SetUp() override {
        qputenv("QUELBO_HOME", Home.path().toUtf8());
        QDir(Home.path()).mkdir("Projects");
        // A restart records the program path and its arguments, and an exit records "<exit>", in
        // Started instead of launching a process or quitting the test program.
        TMain::ProgramStarter = [this](const QString& Program, const QStringList& Arguments) {
            Started << Program << Arguments;
            return true;
        };
        TMain::ApplicationExit = [this] { Started << "<exit>"; };
    }
    void TearDown() override { qputenv("QUELBO_HOME", OldHome); }

    void WriteConfig(const QByteArray& Text) {
        QFile f(Home.path() + "/Config.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    }
    QByteArray ReadConfig() {
        QFile f(Home.path() + "/Config.ini");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A saved project with two standards and three species, written as the program writes it.
    // One real run file per test program, copied wherever a project needs a run.
    static QString RealRun() {
        // A function-static directory lives until the test program ends, so MakeRunFile runs once
        // and every later project copies the same file.
        static QTemporaryDir dir;
        const QString path = dir.filePath("run.fdbs");
        if (!QFile::exists(path))
            MakeRunFile(path);
        return path;
    }

    // Builds a project folder with Standards and Samples, two standard runs each with a
    // three-value concentration file, an empty analysis list, three windows under the arsenic
    // method, and three baseline choices. The second choice is stored as not included.
    void MakeProject(const QString& Name) {
        const QString p = Home.path() + "/Projects/" + Name + "/";
        QDir().mkpath(p + "Standards");
        QDir().mkpath(p + "Samples");
        for (const char* run : {"A.fdbs", "B.fdbs"}) {
            // The first standard is read when the project opens: the copies are real run files.
            ASSERT_TRUE(QFile::copy(RealRun(), p + "Standards/" + run));
            WriteConcFile(p + "Standards/" + run + ".sc", {1, 2, 3});
        }
        WriteRunList(p + "Calibration.sc", false, {"A.fdbs", "B.fdbs"});
        WriteRunList(p + "Analysis.sc", true, {});
        // Windows within the runs (0.125 to 0.825 min): one wholly past a run's end is said when the run is evaluated.
        WriteIntTimes(p + "IntTimes.sc", pmArsenic,
                      {{"AsIII", 0.2, 0.3, 0, 0x00FF00}, {"DMA", 0.3, 0.5, 0, 0xFF}, {"MMA", 0.5, 0.8, 1, 0xFF0000}});
        WriteBaselines(p + "Baselines.sc", {{"Average", true}, {"AsIII", false}, {"Finish Point", true}});
    }

    // Takes the column before the row, the reverse of QTableWidget::item, and gives an empty
    // string for an empty cell.
    static QString Cell(QTableWidget* Grid, int Col, int Row) {
        const QTableWidgetItem* item = Grid->item(Row, Col);
        return item ? item->text() : QString();
    }
};

TEST_F(TMainTest, FirstStartWithoutSettingsHasTheDefaultLimitsAndLayout) {
    TProcessingProgram program;
    TMain& main = program.Main;
    EXPECT_EQ(main.Project().MaxSpecies, 100);
    EXPECT_EQ(main.Project().MaxStandards, 100);
    EXPECT_EQ(main.Project().MaxSamples, 100);
    EXPECT_EQ(main.Project().SpeciesTable.size(), 100u);
    // 101 rows: one row for each of the 100 species plus row 0, which stays hidden (checked at the
    // end of this test).
    EXPECT_EQ(main.StandardsView->Grid->rowCount(), 101);
    EXPECT_EQ(main.SamplesView->Grid->rowCount(), 101);
    EXPECT_EQ(main.c_Grid->rowCount(), 101);
    EXPECT_EQ(AppFolder, QDir(Home.path()).absolutePath() + "/");
    EXPECT_EQ(main.objectName(), QStringLiteral("Main"));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Quelbo Calc+"));
    // A first start reads no settings and writes none.
    EXPECT_TRUE(ReadConfig().isEmpty()); // nothing written

    ASSERT_EQ(main.PageControl1->count(), 3);
    EXPECT_EQ(main.PageControl1->tabText(0), QStringLiteral("Calibration Standards"));
    EXPECT_EQ(main.PageControl1->tabText(1), QStringLiteral("Calibration"));
    EXPECT_EQ(main.PageControl1->tabText(2), QStringLiteral("Analysis"));
    EXPECT_EQ(main.PageControl1->currentWidget(), main.TabStandards);
    for (const char* name : {"s_TBtnAdd", "s_SampleList", "s_Grid", "s_Graph", "s_ChkXMin", "s_EdYMax", "s_XApply",
                             "s_TBtnZoomIn", "c_CmboMeasuredBy", "c_Grid", "a_TBtnAdd", "a_Grid", "a_YApply",
                             "a_MethodProperty", "Panel12", "Panel6", "PopGraph", "s_PopPoint"})
        EXPECT_NE(main.findChild<QObject*>(name), nullptr) << name;
    EXPECT_EQ(Cell(main.StandardsView->MethodProperty, 0, 16), QStringLiteral("Dilution Factor"));
    EXPECT_EQ(Cell(main.SamplesView->MethodProperty, 0, 2), QStringLiteral("Pump1 Speed (%)"));
    EXPECT_EQ(main.Project().BaselineChoices(), (QStringList{"Average", "Start Point", "Finish Point"}));
    // Nothing to save yet.
    EXPECT_FALSE(main.SaveProject1->isEnabled());
    EXPECT_FALSE(main.StandardsView->TBtnSaveProject->isEnabled());
    // Marking the project modified enables both the menu item and the save button of each view.
    main.Project().SetModified(true);
    EXPECT_TRUE(main.SaveProject1->isEnabled() && main.SamplesView->TBtnSaveProject->isEnabled());
    // Nothing that acts on a run can be used before one is open.
    for (QWidget* w : std::initializer_list<QWidget*>{
             main.StandardsView->EdConcentration, main.StandardsView->ConcApply, main.StandardsView->BtnRemoveSelected,
             main.StandardsView->BtnOverlay, main.SamplesView->BtnRemoveSelected, main.c_CmboMeasuredBy})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The species grid's titles are its header, which does not scroll away.
    EXPECT_FALSE(main.StandardsView->Grid->horizontalHeader()->isHidden());
    EXPECT_EQ(main.StandardsView->Grid->horizontalHeaderItem(11)->text(), QStringLiteral("Baseline Type"));
    EXPECT_TRUE(main.StandardsView->Grid->isRowHidden(0));
}

TEST_F(TMainTest, ExportAndChartCommandsCarryTheirHintsAndMenuCaptions) {
    TProcessingProgram program;
    TMain& main = program.Main;
    const struct {
        const char* Name;
        const char* Tabs;
        const char* Hint;
    } buttons[] = {
        {"TBtnExport", "sca", "Export Results to CSV"}, {"TBtnExportPlus", "sca", "Batch Export Results to CSV"},
        {"TBtnExportXls", "sa", "Export to Excel"},     {"TBtnExportXlsPlus", "sa", "Batch Export to Excel"},
        {"TBtnCopy", "sca", "Copy Graph Image"},        {"TBtnSaveAs", "sca", "Save Graph As Image"},
        {"TBtnPrintGraph", "sca", "Print Graph"},       {"TBtnPrint", "sca", "Print Report"},
    };
    // Each letter of Tabs names a view prefix, so for example 's' and "TBtnExport" give
    // "s_TBtnExport". The Excel buttons exist only on the "s" and "a" views.
    for (const auto& b : buttons)
        for (const char* tab = b.Tabs; *tab; ++tab) {
            const std::string name = std::string(1, *tab) + "_" + b.Name;
            const auto* button = main.findChild<QToolButton*>(QString::fromStdString(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_EQ(button->toolTip(), QLatin1String(b.Hint)) << name;
        }
    // The chart pop-up menu keeps its own captions.
    const struct {
        const char* Name;
        const char* Caption;
    } items[] = {{"GraphPopCopy", "Copy to Clipboard"},
                 {"GraphPopSaveImage", "Save as Image"},
                 {"GraphPopPrintPrev", "Print Preview"},
                 {"GraphPopPrint", "Print"}};
    for (const auto& i : items) {
        const auto* item = main.findChild<QAction*>(QLatin1String(i.Name));
        ASSERT_NE(item, nullptr) << i.Name;
        EXPECT_EQ(item->text(), QLatin1String(i.Caption)) << i.Name;
    }
}

TEST_F(TMainTest, ChartsAndAxisEditsStayReadableOnSmallScreens) {
    TProcessingProgram program;
    TMain& main = program.Main;
    ShowPastStartupDialog(main);
    // At each small size the X-minimum edit must still fit a nine-character value such as
    // "-00000.00", its Auto check box must fit its own size hint, and the chart must keep at least
    // 200 pixels of height.
    for (const QSize size : {QSize(1024, 768), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        main.resize(size);
        QCoreApplication::processEvents();
        const int needed = main.StandardsView->Axis->Edit(TChartViewControls::aeXMin)
                               ->fontMetrics()
                               .horizontalAdvance(QStringLiteral("-00000.00"));
        EXPECT_GE(main.StandardsView->Axis->Edit(TChartViewControls::aeXMin)->width(), needed);
        EXPECT_GE(main.StandardsView->Axis->AutoBox(TChartViewControls::aeXMin)->width(),
                  main.StandardsView->Axis->AutoBox(TChartViewControls::aeXMin)->sizeHint().width());
        EXPECT_GE(main.StandardsView->Graph->height(), 200);
    }
    // A long path is elided in the middle: the file name stays in view, the full path stays the title.
    const QString path = QStringLiteral("/") + QString(300, QLatin1Char('p')) + QStringLiteral("/Run 12.fdbs");
    TMain::SetGraphTitle(main.StandardsView->Graph, path);
    main.StandardsView->Graph->replot();
    // GraphTitle returns the full path that was set, even though the text element shows a
    // shortened one.
    EXPECT_EQ(TMain::GraphTitle(main.StandardsView->Graph), path);
    // Element (0, 0) of the plot layout is the title text element added above the axes.
    const auto* title = qobject_cast<QCPTextElement*>(main.StandardsView->Graph->plotLayout()->element(0, 0));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->text().endsWith(QStringLiteral("Run 12.fdbs"))) << title->text().toStdString();
    EXPECT_LT(title->text().size(), path.size());
}

TEST_F(TMainTest, LimitsComeFromTheLengthSection) {
    // Section and key names match in any letter case and spaces around '=' are accepted. The
    // non-numeric Samples value falls back to 100. Species 7 gives 8 grid rows; Standards 3 gives
    // 4 calibration rows.
    WriteConfig("[Ports]\nDetector=3\n[length]\nSPECIES=7\nStandards = 3\nSamples=many\n");
    TProcessingProgram program;
    TMain& main = program.Main;
    EXPECT_EQ(main.Project().MaxSpecies, 7);
    EXPECT_EQ(main.Project().MaxStandards, 3);
    EXPECT_EQ(main.Project().MaxSamples, 100);
    EXPECT_EQ(main.StandardsView->Grid->rowCount(), 8);
    EXPECT_EQ(main.c_Grid->rowCount(), 4);
    EXPECT_EQ(main.Project().SampleTable.size(), 100u);

    // Out-of-range values are clamped: -4 becomes 0 and 999999999 becomes 10000.
    WriteConfig("[Length]\nSpecies=-4\nStandards=999999999\n");
    TProcessingProgram otherProgram;
    TMain& other = otherProgram.Main;
    EXPECT_EQ(other.Project().MaxSpecies, 0);
    EXPECT_EQ(other.Project().MaxStandards, 10000);
}

TEST_F(TMainTest, SettingsDialogSavesTheLimitsAndShortensTheSpeciesTable) {
    WriteConfig("[Ports]\nDetector=3\n");
    TProcessingProgram program;
    TMain& main = program.Main;
    bool seen = false;
    // Button1 accepts the settings. The stored Detector key from the Ports section survives the
    // rewrite, and the species table shrinks from 100 to 20 at once.
    OnModal<TConfigFrm>([&](TConfigFrm* frm) {
        seen = true;
        EXPECT_EQ(frm->windowTitle(), QStringLiteral("Settings"));
        EXPECT_EQ(frm->SpinEdit1->value(), 20); // the stored 100 is beyond the species range
        EXPECT_EQ(frm->SpinEdit2->value(), 100);
        QTest::mouseClick(frm->Button1, Qt::LeftButton);
    });
    main.Configuration1Click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(main.Project().MaxSpecies, 20);
    EXPECT_EQ(main.Project().SpeciesTable.size(), 20u);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    const QByteArray ini = ReadConfig();
    EXPECT_TRUE(ini.contains("Detector")) << ini.constData();
    EXPECT_TRUE(ini.contains("Species = 20") || ini.contains("Species=20")) << ini.constData();

    // Cancelled (closed) dialog: nothing changes.
    OnModal<TConfigFrm>([](TConfigFrm* frm) { frm->reject(); });
    main.Configuration1Click();
    EXPECT_EQ(main.Project().MaxSpecies, 20);
}

TEST_F(TMainTest, LoweringALimitBelowItsCountAsksToRestart) {
    TProcessingProgram program;
    TMain& main = program.Main;
    // With _s at 5 and _a at 3, the new limits of 4 and 2 are below both, so both sentences appear
    // in the one restart question.
    main.Project()._s = 5;
    main.Project()._a = 3;
    Dialogs.Script.MessageAnswers = {mbNo};
    main.ApplyNewLimits(20, 4, 2);
    EXPECT_EQ(Dialogs.Script.Texts(),
              QStringList{"There are more samples open than the new Maximum Samples value.\rThere are more analysis "
                          "samples open than the new Maximum Analysis Samples value.\r\rYou must restart the software "
                          "for the changes to take effect.\rDoing so will result is loss of current open data.\rWould "
                          "you like to restart now?"});
    EXPECT_EQ(Dialogs.Script.Records[0].Message.Buttons, mbYesNo);
    EXPECT_EQ(main.Project().MaxStandards, 4);
    // The standards table keeps its 100 entries while more are in use than the new limit of 4, but
    // the species table shrinks to 20 at once.
    EXPECT_EQ(main.Project().StandardTable.size(), 100u); // kept while 5 are open
    EXPECT_EQ(main.Project().SpeciesTable.size(), 20u);
    EXPECT_TRUE(Started.isEmpty());

    // Yes restarts the program's own executable without arguments, and nothing is asked about saving.
    main.Project().ProjectModified = true;
    Dialogs.Script.Clear();
    Dialogs.Script.MessageAnswers = {mbYes};
    main.ApplyNewLimits(20, 4, 2);
    EXPECT_EQ(Started, (QStringList{QCoreApplication::applicationFilePath(), "<exit>"}));
    EXPECT_EQ(Dialogs.Script.Texts().size(), 1);
}

TEST_F(TMainTest, SettingsThatCannotBeWrittenChangeNothing) {
    TProcessingProgram program;
    TMain& main = program.Main;
    // A folder named Config.ini makes the settings write fail. The error is shown, and the limits
    // and the species table stay as they were.
    QDir(Home.path()).mkdir("Config.ini"); // a folder where the file should be
    main.ApplyNewLimits(5, 5, 5);
    ASSERT_EQ(Dialogs.Script.Texts().size(), 1);
    EXPECT_TRUE(Dialogs.Script.Texts()[0].startsWith("Cannot create file")) << Dialogs.Script.Texts()[0].toStdString();
    EXPECT_EQ(main.Project().MaxSpecies, 100);
    EXPECT_EQ(main.Project().SpeciesTable.size(), 100u);
}

TEST_F(TMainTest, RaisingALimitReachesTheGridsAndOpenRunsAtOnce) {
    // Raising species from 5 to 10 and standards from 5 to 8 gives grids of 11 and 9 rows. The
    // standards table grows to 8 entries, and the first standard's species list grows from 5 to
    // 10.
    WriteConfig("[Length]\nSpecies=5\nStandards=5\n");
    TProcessingProgram program;
    TMain& main = program.Main;
    main.Project()._s = 1;
    main.Project().StandardTable[0].Species.assign(5, {});
    main.ApplyNewLimits(10, 8, 100);
    EXPECT_EQ(main.StandardsView->Grid->rowCount(), 11);
    EXPECT_EQ(main.c_Grid->rowCount(), 9);
    EXPECT_EQ(main.Project().StandardTable.size(), 8u);
    EXPECT_EQ(main.Project().StandardTable[0].Species.size(), 10u);
}

// The results of the fit are announced by their labels as fields that cannot be typed into; "Unit:" can.
TEST_F(TMainTest, TheFitsResultsAreReadOnlyForScreenReaders) {
    TProcessingProgram program;
    TMain& main = program.Main;
    const struct {
        QLineEdit* Edit;
        const char* Label;
        bool ReadOnly;
    } fields[] = {{main.c_EdSlope, "Slope:", true},
                  {main.c_EdIntercept, "Y Intercept:", true},
                  {main.c_EdCoeffitient, "Correlation Coefficient:", true},
                  {main.c_EdUnit, "Unit:", false}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.Label);
        // Read-only and editable are checked as opposites, so each field has to report exactly one
        // of them.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.Edit);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(f.Label));
        EXPECT_EQ(a->state().readOnly, f.ReadOnly);
        EXPECT_EQ(a->state().editable, !f.ReadOnly);
    }
}

TEST_F(TMainTest, StartupDialogClosedLeavesNoProjectAndIsShownOnce) {
    TProcessingProgram program;
    TMain& main = program.Main;
    // The spy is waited on because the dialog opens from a timer after show, not within the show
    // call.
    QSignalSpy done(&main, &TMain::StartupDialogDone);
    int shown = 0;
    OnModal<TProjectFrm>([&](TProjectFrm* frm) {
        ++shown;
        EXPECT_EQ(frm->windowTitle(), QStringLiteral("Quelbo Calc+ Project"));
        EXPECT_FALSE(frm->Button1->isEnabled()); // no project to reopen
        EXPECT_EQ(frm->p_Method->currentText(), QStringLiteral("Not Specified (Numbered)"));
        // A double click with row -1, off every row, opens nothing and leaves the dialog up.
        frm->p_RecentDblClickCell(-1, 0);
        EXPECT_TRUE(frm->isVisible());
        frm->reject();
    });
    main.show();
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Quelbo Calc+"));
    EXPECT_TRUE(main.Project().ProjectName.isEmpty());
    // Showing the window a second time does not start the timer again, so the dialog count stays
    // at one.
    main.hide();
    main.show();
    // The timer is the dialog's only way in.
    EXPECT_FALSE(main.Timer1->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);
}

TEST_F(TMainTest, StartupDialogCreatesANewProjectByTheNameRule) {
    QDir(Home.path() + "/Projects").mkdir("Taken");
    TProcessingProgram program;
    TMain& main = program.Main;
    QSignalSpy done(&main, &TMain::StartupDialogDone);
    OnModal<TProjectFrm>([&](TProjectFrm* frm) {
        auto* empty = frm->findChild<QLabel*>("lblEmpty");
        auto* exists = frm->findChild<QLabel*>("lblAlreadyExists");
        // An empty name shows lblEmpty and beeps; "Taken", an existing folder, shows
        // lblAlreadyExists and beeps again, which makes the two beeps counted below.
        QTest::mouseClick(frm->Button3, Qt::LeftButton);
        EXPECT_TRUE(frm->isVisible());
        EXPECT_TRUE(empty->isVisibleTo(frm));
        QTest::keyClicks(frm->p_Name, "Taken");
        QTest::mouseClick(frm->Button3, Qt::LeftButton);
        EXPECT_TRUE(exists->isVisibleTo(frm));
        EXPECT_FALSE(empty->isVisibleTo(frm));
        frm->p_Name->clear();
        // The name field drops '/' and ':' as they are typed, so "Se/lenium:1" becomes
        // "Selenium1".
        QTest::keyClicks(frm->p_Name, "Se/lenium:1");
        EXPECT_EQ(frm->p_Name->text(), QStringLiteral("Selenium1"));
        frm->p_Method->setCurrentIndex(2);
        QTest::mouseClick(frm->Button3, Qt::LeftButton);
    });
    main.show();
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }));
    EXPECT_EQ(Dialogs.Script.BeepCount(), 2);
    EXPECT_EQ(main.Project().ProjectName, QStringLiteral("Selenium1"));
    EXPECT_EQ(main.Project().ProjectMethod, 2);
    EXPECT_TRUE(main.Project().ProjectIsNew);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Quelbo Calc+ - Project: Selenium1"));
    EXPECT_TRUE(QDir(Home.path() + "/Projects/Selenium1/Standards").exists());

    // Closing: the save question; No deletes the never-saved folder and the window closes.
    Dialogs.Script.MessageAnswers = {mbCancel, mbNo};
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(QDir(Home.path() + "/Projects/Selenium1").exists());
    EXPECT_TRUE(main.close());
    EXPECT_FALSE(QDir(Home.path() + "/Projects/Selenium1").exists());
    EXPECT_EQ(Dialogs.Script.Texts(), (QStringList{"<beep>", "<beep>", "Do you want to save changes to the project?",
                                                   "Do you want to save changes to the project?"}));
}

TEST_F(TMainTest, StartupDialogOpensTheProjectDoubleClicked) {
    MakeProject("Arsenic");
    MakeProject("Other");
    TProcessingProgram program;
    TMain& main = program.Main;
    QSignalSpy done(&main, &TMain::StartupDialogDone);
    OnModal<TProjectFrm>([&](TProjectFrm* frm) {
        ASSERT_EQ(frm->p_Recent->rowCount(), 2);
        const QRect last = frm->p_Recent->visualRect(frm->p_Recent->model()->index(1, 1));
        // Three row heights below the centre of the last row is empty viewport, so the double
        // click chooses no project.
        QTest::mouseDClick(frm->p_Recent->viewport(), Qt::LeftButton, {}, last.center() + QPoint(0, 3 * last.height()));
        EXPECT_TRUE(frm->isVisible());
        // "Project Name" clicked: the names the other way round, numbered again from the top.
        QHeaderView* header = frm->p_Recent->horizontalHeader();
        // The first click on the name header sorts names descending, so Arsenic moves to row 1 and
        // the number column is rewritten, giving row 1 the number "2".
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        EXPECT_EQ(Cell(frm->p_Recent, 1, 1), QStringLiteral("Arsenic"));
        EXPECT_EQ(Cell(frm->p_Recent, 0, 1), QStringLiteral("2"));
        DoubleClickIndex(frm->p_Recent, frm->p_Recent->model()->index(1, 1));
    });
    main.show();
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Quelbo Calc+ - Project: Arsenic"));
    EXPECT_EQ(main.Project()._s, 2);
}

TEST_F(TMainTest, StartupDialogReopensAProjectIntoTheWindow) {
    MakeProject("Arsenic");
    MakeProject("Other");
    TProcessingProgram program;
    TMain& main = program.Main;
    QSignalSpy done(&main, &TMain::StartupDialogDone);
    OnModal<TProjectFrm>([&](TProjectFrm* frm) {
        EXPECT_TRUE(frm->Button1->isEnabled());
        ASSERT_EQ(frm->p_Recent->rowCount(), 2);
        // In the first order Arsenic is row 0 and Other is row 1, numbered "2".
        EXPECT_EQ(Cell(frm->p_Recent, 0, 1), QStringLiteral("2"));
        QTest::mouseClick(frm->Button1, Qt::LeftButton); // no row chosen yet: stays open
        EXPECT_TRUE(frm->isVisible());
        ClickIndex(frm->p_Recent, frm->p_Recent->model()->index(0, 1));
        QTest::mouseClick(frm->Button1, Qt::LeftButton);
    });
    main.show();
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Quelbo Calc+ - Project: Arsenic"));
    EXPECT_EQ(main.Project()._s, 2);
    // Row 1 of the standards list is the second standard of Calibration.sc.
    EXPECT_EQ(Cell(main.StandardsView->SampleList, 0, 1), QStringLiteral("B.fdbs"));
    EXPECT_EQ(main.Project()._sp, 3);
    // Baseline records pair with species rows in order. Row 2 (DMA) takes the second record,
    // "AsIII", whose flag is false, so its box is unchecked, while row 1 takes "Average", which is
    // included.
    EXPECT_EQ(Cell(main.StandardsView->Grid, 2, 2), QStringLiteral("DMA"));
    EXPECT_EQ(Cell(main.StandardsView->Grid, 11, 2), QStringLiteral("AsIII"));
    EXPECT_EQ(main.StandardsView->Grid->item(2, 1)->checkState(), Qt::Unchecked); // DMA left out
    EXPECT_EQ(main.StandardsView->Grid->item(1, 1)->checkState(), Qt::Checked);
    EXPECT_TRUE(main.StandardsView->TBtnPoints->isEnabled());
    EXPECT_FALSE(main.Project().ProjectModified);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());

    // Opening again (here the other project) keeps the choice list to the fixed entries and this project's names.
    main.OpenProject("Other");
    EXPECT_EQ(main.Project().BaselineChoices(),
              (QStringList{"Average", "Start Point", "Finish Point", "AsIII", "DMA", "MMA"}));

    // A save writes the baseline choices the grid shows.
    main.s_GridComboChange(3, "Start Point");
    main.SaveProjectClick();
    const auto choices = ReadBaselines(main.Project().ProjectFolder() + "Baselines.sc", 10);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[2].Text, QStringLiteral("Start Point"));
    EXPECT_FALSE(choices[1].Included);
    EXPECT_TRUE(main.close()); // clean: nothing asked
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
}

// The dialog as the user has it once it opens over the main window: the window the keys go to.
bool Activate(QWidget* Dialog) {
    return WaitUntil([Dialog] {
        Dialog->activateWindow();
        return QApplication::activeWindow() == Dialog;
    });
}

// A key pressed as the user presses it: on the widget that has the keyboard focus.
void PressKey(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    // ASSERT_NE in a void helper returns from the helper only, so with no focus widget the key is
    // not sent and the test is marked failed.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Key, Modifiers);
}

// The project lists at the keyboard: Tab, Shift+Tab and Ctrl+Tab go on to the dialog's other controls, Return on
// a chosen project takes it as a double click does (never the new project's name rule), Return in Name creates.
TEST_F(TMainTest, StartupDialogWorksFromTheKeyboard) {
    MakeProject("Arsenic");
    MakeProject("Other");
    {
        TProcessingProgram program;
        TMain& main = program.Main;
        QSignalSpy done(&main, &TMain::StartupDialogDone);
        OnModal<TProjectFrm>([&](TProjectFrm* frm) {
            ASSERT_TRUE(Activate(frm));
            QTableWidget* list = frm->p_Recent;
            const struct {
                Qt::Key Key;
                Qt::KeyboardModifiers Modifiers;
            } leave[] = {{Qt::Key_Tab, Qt::NoModifier},
                         {Qt::Key_Backtab, Qt::ShiftModifier},
                         {Qt::Key_Tab, Qt::ControlModifier},
                         {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}};
            // Before each combination the list gets focus by clicking row 0. Each key must move
            // focus to another control inside the still-open dialog.
            for (const auto& k : leave) {
                SCOPED_TRACE(QKeySequence(k.Key | k.Modifiers).toString().toStdString());
                ClickIndex(list, list->model()->index(0, 1));
                ASSERT_EQ(QApplication::focusWidget(), list);
                PressKey(k.Key, k.Modifiers);
                EXPECT_NE(QApplication::focusWidget(), list);
                EXPECT_TRUE(frm->isAncestorOf(QApplication::focusWidget()));
                EXPECT_TRUE(frm->isVisible());
            }
            // Tab goes round every control of the dialog and back.
            ClickIndex(list, list->model()->index(0, 1));
            QList<QWidget*> visited;
            // Tab is pressed until focus reaches a widget already visited, at most 8 times. Focus
            // must end back at the list, having passed the name edit, the method box and both
            // buttons.
            for (int i = 0; i < 8 && !visited.contains(QApplication::focusWidget()); ++i) {
                visited << QApplication::focusWidget();
                PressKey(Qt::Key_Tab);
            }
            EXPECT_EQ(QApplication::focusWidget(), list);
            for (QWidget* w : std::initializer_list<QWidget*>{frm->p_Name, frm->p_Method, frm->Button3, frm->Button1})
                EXPECT_TRUE(visited.contains(w)) << w->objectName().toStdString();

            // Return on the chosen row: that project, the way a double click takes it.
            ClickIndex(list, list->model()->index(1, 1));
            PressKey(Qt::Key_Return);
            EXPECT_FALSE(frm->findChild<QLabel*>("lblEmpty")->isVisibleTo(frm));
            if (frm->isVisible())
                frm->reject();
        });
        main.show();
        ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }));
        EXPECT_EQ(main.windowTitle(), QStringLiteral("Quelbo Calc+ - Project: Other"));
        EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    }
    {
        TProcessingProgram program;
        TMain& main = program.Main;
        QSignalSpy done(&main, &TMain::StartupDialogDone);
        OnModal<TProjectFrm>([&](TProjectFrm* frm) {
            ASSERT_TRUE(Activate(frm));
            // A project chosen in the list first: Return in Name still creates, by the name rule.
            ClickIndex(frm->p_Recent, frm->p_Recent->model()->index(0, 1));
            QTest::mouseClick(frm->p_Name, Qt::LeftButton);
            PressKey(Qt::Key_Return);
            EXPECT_TRUE(frm->findChild<QLabel*>("lblEmpty")->isVisibleTo(frm));
            QTest::keyClicks(frm->p_Name, "Zinc");
            PressKey(Qt::Key_Return);
            if (frm->isVisible())
                frm->reject();
        });
        main.show();
        ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }));
        EXPECT_EQ(main.Project().ProjectName, QStringLiteral("Zinc"));
        EXPECT_TRUE(main.Project().ProjectIsNew);
    }
}

} // namespace

namespace {

TEST_F(TMainTest, NewProjectAsksOnlyWhenRunsAreOpen) {
    TProcessingProgram program;
    TMain& main = program.Main;
    main.Project().NewProject("Empty", 0);
    // The project has unsaved changes but no run, so no save question comes before the New Project
    // dialog. The old folder stays on disk.
    main.Project().SetModified(true); // unsaved, but no run open: left without a question
    OnModal<TNewProjectFrm>([](TNewProjectFrm* frm) {
        EXPECT_EQ(frm->windowTitle(), QStringLiteral("New Project"));
        QTest::keyClicks(frm->np_Name, "Mercury");
        frm->np_Method->setCurrentIndex(3);
        QTest::mouseClick(frm->Button3, Qt::LeftButton);
    });
    main.NewProject1Click();
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    EXPECT_EQ(main.Project().ProjectName, QStringLiteral("Mercury"));
    EXPECT_EQ(main.Project().ProjectMethod, 3);
    EXPECT_TRUE(QDir(Home.path() + "/Projects/Empty").exists());

    // With standards open the question comes first; Cancel stops before the dialog.
    MakeProject("Full");
    main.OpenProject("Full");
    main.Project().SetModified(true);
    // With runs open, the save question comes first, and Cancel ends the command before the New
    // Project dialog, leaving Full as the project.
    Dialogs.Script.MessageAnswers = {mbCancel};
    main.NewProject1Click();
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"Do you want to save changes to the project?"});
    EXPECT_EQ(main.Project().ProjectName, QStringLiteral("Full"));
}

TEST_F(TMainTest, OpenAndSaveAsThroughTheirDialogs) {
    MakeProject("Arsenic");
    MakeProject("Zinc");
    TProcessingProgram program;
    TMain& main = program.Main;
    OnModal<TOpenProjectFrm>([](TOpenProjectFrm* frm) {
        QTest::mouseClick(frm->Button1, Qt::LeftButton); // no row chosen: stays open
        EXPECT_TRUE(frm->isVisible());
        // A click on "Project Name" turns the name order round; the rows are numbered again from the top.
        QHeaderView* header = frm->op_Recent->horizontalHeader();
        const QPoint name(header->sectionViewportPosition(1) + 5, header->height() / 2);
        // One click sorts names descending, so Zinc is in row 0, numbered "1", and Arsenic is in
        // row 1, which the double click below opens.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
        EXPECT_EQ(Cell(frm->op_Recent, 1, 0), QStringLiteral("Zinc"));
        EXPECT_EQ(Cell(frm->op_Recent, 0, 0), QStringLiteral("1"));
        // Double-clicked below the rows: no project, the dialog stays open; on a row: that project.
        const QRect last = frm->op_Recent->visualRect(frm->op_Recent->model()->index(1, 1));
        QTest::mouseDClick(frm->op_Recent->viewport(), Qt::LeftButton, {},
                           last.center() + QPoint(0, 3 * last.height()));
        EXPECT_TRUE(frm->isVisible());
        DoubleClickIndex(frm->op_Recent, frm->op_Recent->model()->index(1, 1));
    });
    main.OpenProject1Click();
    EXPECT_EQ(main.Project().ProjectName, QStringLiteral("Arsenic"));
    EXPECT_EQ(main.Project()._s, 2);

    // At the keyboard: Tab leaves the list; Return on the chosen project opens it.
    OnModal<TOpenProjectFrm>([](TOpenProjectFrm* frm) {
        ASSERT_TRUE(Activate(frm));
        QTableWidget* list = frm->op_Recent;
        ClickIndex(list, list->model()->index(0, 1));
        ASSERT_EQ(QApplication::focusWidget(), list);
        PressKey(Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), list);
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), list);
        ClickIndex(list, list->model()->index(1, 1));
        PressKey(Qt::Key_Return);
        if (frm->isVisible())
            frm->reject();
    });
    main.OpenProject1Click();
    EXPECT_EQ(main.Project().ProjectName, QStringLiteral("Zinc"));

    OnModal<TSaveProjectAsFrm>([](TSaveProjectAsFrm* frm) {
        // An existing name shows lblAlreadyExists and keeps the dialog open. The second name is
        // taken, and the run lists are written into the new project folder.
        QTest::keyClicks(frm->Name, "Arsenic");
        QTest::mouseClick(frm->Button3, Qt::LeftButton);
        EXPECT_TRUE(frm->findChild<QLabel*>("lblAlreadyExists")->isVisibleTo(frm));
        frm->Name->setText("Arsenic copy");
        QTest::mouseClick(frm->Button3, Qt::LeftButton);
    });
    main.SaveProjectAs1Click();
    EXPECT_EQ(main.Project().ProjectName, QStringLiteral("Arsenic copy"));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Quelbo Calc+ - Project: Arsenic copy"));
    EXPECT_EQ(ReadRunList(main.Project().ProjectFolder() + "Calibration.sc", false, 10),
              (QStringList{"A.fdbs", "B.fdbs"}));
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
}

// Both programs keep Config.ini. One that cannot be settings is kept beside it under another name and said once;
// the close writes the grids' widths into a new file, never over it.
TEST_F(TMainTest, AConfigIniThatIsNoSettingsIsKeptAsideAndToldOnce) {
    QByteArray noise;
    // 2048 bytes from a fixed-seed integer sequence, taking the top byte of each step, so the
    // noise is the same on every run.
    for (quint32 i = 0, x = 7; i < 2048; ++i)
        noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    enum TKind { kBytes, kFolder, kPipe };
    const struct {
        const char* Name;
        TKind Kind;
        QByteArray Data;
    } cases[] = {
        {"random bytes", kBytes, noise},
        {"prose", kBytes, "To whom it may concern,\nthe limits are kept on the network drive.\n"},
        {"folder", kFolder, {}},
        {"pipe", kPipe, {}},
    };
    const QString config = Home.path() + "/Config.ini";
    // The unreadable file, folder or pipe is moved to this name, and a fresh Config.ini is written
    // at close.
    const QString aside = config + ".unreadable";
    // Script is cleared per case, so each start is checked for exactly one message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Dialogs.Script.Clear();
        std::unique_ptr<TFifo> pipe;
        if (c.Kind == kBytes)
            WriteConfig(c.Data);
        if (c.Kind == kFolder) {
            ASSERT_TRUE(QDir().mkpath(config));
        }
        if (c.Kind == kPipe)
            pipe = std::make_unique<TFifo>(config);
        {
            TProcessingProgram program;
            ASSERT_EQ(Dialogs.Script.Texts().size(), 1);
            EXPECT_EQ(Dialogs.Script.Texts()[0],
                      QDir::toNativeSeparators(config) + " cannot be read as settings. It has been kept as " +
                          QDir::toNativeSeparators(aside) + ", and the program starts with the default settings.");
            EXPECT_EQ(program.Project.MaxSpecies, 100);
            // The close writes the grid widths into a new Config.ini, which must then contain the
            // [s_Grid] section.
            EXPECT_TRUE(program.Main.close());
        }
        if (pipe) {
            EXPECT_FALSE(pipe->Opened()) << "the pipe was opened";
        }
        if (c.Kind == kBytes) {
            QFile kept(aside);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), c.Data);
        }
        // Only the folder case leaves a directory under the aside name; the files are moved aside
        // with their bytes unchanged.
        EXPECT_EQ(QFileInfo(aside).isDir(), c.Kind == kFolder);
        EXPECT_TRUE(ReadConfig().contains("[s_Grid]")) << ReadConfig().constData();
        {
            // The second start reads the new Config.ini without complaint, so the message count
            // stays at the one from the first start.
            TProcessingProgram again;
            EXPECT_EQ(Dialogs.Script.Texts().size(), 1) << "said once";
        }
        // The pipe is removed first, then any file or folder at either path, so the next case
        // starts with neither name in use.
        pipe.reset();
        QFile::remove(config);
        QFile::remove(aside);
        QDir(aside).removeRecursively();
    }
}

TEST_F(TMainTest, SpeciesGridWidthsComeBackAtTheNextStart) {
    {
        TProcessingProgram program;
        TMain& main = program.Main;
        // The width set here is written at close and applied to the same column at the next start.
        main.StandardsView->Grid->setColumnWidth(3, 123);
        EXPECT_TRUE(main.close());
    }
    TProcessingProgram againProgram;
    TMain& again = againProgram.Main;
    EXPECT_EQ(again.StandardsView->Grid->columnWidth(3), 123);
}

} // namespace
