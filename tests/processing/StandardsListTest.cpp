// The standards list of the main window on real run files: adding copies runs into the project, selecting
// shows them, removing renames the copies, clearing empties the list; the project folder is checked each time.

#include "ProjectWindowTest.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

// Reads column 0 of each row, top to bottom, through Cell. A list left with one blank row gives a
// single empty string, not an empty list.
QStringList ListNames(const QTableWidget* List) {
    QStringList names;
    for (int r = 0; r < List->rowCount(); ++r)
        names << Cell(List, r, 0);
    return names;
}

// Builds on ProjectWindowTest, which supplies Project, Main, Dialogs and DataFolder. Each test
// therefore starts with an open project and a scripted dialog recorder.
class StandardsListTest : public ProjectWindowTest {
protected:
    // Runs made once per test program, each when first asked for (ctest runs every test in a program of its
    // own): three good runs, one shorter than the smoothing period, one damaged file.
    static QTemporaryDir* Runs;
    // The folder is made once for the suite and starts empty. Run writes each file only when it is
    // first asked for.
    static void SetUpTestSuite() { Runs = new QTemporaryDir(); }
    // Deleting the QTemporaryDir removes the folder with every run written into it. The pointer is
    // nulled so that nothing can reach the freed object.
    static void TearDownTestSuite() {
        delete Runs;
        Runs = nullptr;
    }
    // Returns the run's path in the shared folder. Later tests in the same program reuse a file an
    // earlier test already wrote.
    static QString Run(const char* Name) {
        const QString path = Runs->filePath(QLatin1String(Name));
        if (QFile::exists(path))
            return path;
        const QString name = QLatin1String(Name);
        // 50000 bytes of 'x' with no run layout. Reading it fails, which is how the damaged-file
        // test stops an add part-way.
        if (name == QStringLiteral("Damaged.fdbs")) {
            QFile damaged(path);
            damaged.open(QIODevice::WriteOnly);
            damaged.write(QByteArray(50000, 'x'));
        } else {
            TRunFixture fixture;
            // Short gets 10 rows, too few for the smoothing period. Every other name gets 100
            // rows.
            fixture.Rows = name == QStringLiteral("Short.fdbs") ? 10 : 100;
            // The offset comes from the first letter of the name: A gives 0, B gives 1, C gives 2,
            // and Short gives 'S'-'A' = 18. This keeps the runs' values apart.
            const int offset = Name[0] - 'A';
            // The values climb in a sawtooth that restarts every 50 rows. For A, row 0 is 0, row
            // 49 is 4900 and row 50 is 0 again; B's values are each one higher.
            fixture.Hundredths = [offset](int i) { return 100 * (i % 50) + offset; };
            MakeRunFile(path, fixture);
        }
        return path;
    }

    // Lists files only, sorted by name, so the comparisons do not depend on the order the file
    // system returns.
    QStringList StandardsFolderFiles() const {
        return QDir(Project->StandardsFolder()).entryList(QDir::Files, QDir::Name);
    }
    // The answer is queued before the click because OpenStandardClick takes it from the script
    // when it opens its file dialog. All paths go in as one multi-file answer.
    void Add(std::initializer_list<const char*> Names) {
        QStringList paths;
        for (const char* n : Names)
            paths << Run(n);
        Dialogs.Script.FileAnswers.push_back(paths);
        Main->OpenStandardClick();
    }
};

// Null until SetUpTestSuite runs.
QTemporaryDir* StandardsListTest::Runs = nullptr;

} // namespace

TEST_F(StandardsListTest, AddingCopiesEachRunAndShowsTheLastOne) {
    Add({"A.fdbs", "B.fdbs"});
    // No message box at all. The joined texts are printed if one appears.
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    // The first record is the file dialog raised by the click.
    const auto& open = Dialogs.Script.Records.at(0).File;
    EXPECT_EQ(open.Title, QStringLiteral("Open Chromatogram"));
    EXPECT_EQ(open.Filter, QStringLiteral("Chromatogram File (*.fdbs)|*.fdbs"));
    EXPECT_EQ(open.InitialDir, DataFolder + QStringLiteral("Data"));

    EXPECT_EQ(StandardsFolderFiles(), (QStringList{"A.fdbs", "B.fdbs"}));
    EXPECT_EQ(ListNames(Main->StandardsView->SampleList), (QStringList{"A.fdbs", "B.fdbs"}));
    // Two standards counted, and the current index is the last one added.
    EXPECT_EQ(Project->_s, 2);
    EXPECT_EQ(Project->_scurrent, 1);
    EXPECT_EQ(Project->StandardTable[1].Filename, QStringLiteral("B.fdbs"));
    // Each standard carries one species slot for every allowed species.
    EXPECT_EQ(Project->StandardTable[1].Species.size(), static_cast<std::size_t>(Project->MaxSpecies));
    EXPECT_TRUE(Project->ProjectModified);
    EXPECT_TRUE(Main->CalibrationTabStale());
    EXPECT_FALSE(Project->EmbeddedConnection.Connected());

    // The title is the path of the copy in the project's standards folder, not the source run.
    EXPECT_EQ(TMain::GraphTitle(Main->StandardsView->Graph), Project->StandardsFolder() + QStringLiteral("B.fdbs"));
    // The 100 raw rows give 85 smoothed points, and the raw curve stays hidden.
    EXPECT_EQ(Main->StandardsView->Reading->dataCount(), 85);
    EXPECT_FALSE(Main->StandardsView->RawReading->visible());
    EXPECT_EQ(Cell(Main->StandardsView->MethodProperty, 0, 1), QStringLiteral("7"));
    EXPECT_EQ(Cell(Main->StandardsView->MethodProperty, 8, 1), QStringLiteral("Yes"));
    // All four Auto boxes ticked: the edits show the curve's extremes (last X: row 99 at 49.5 s).
    EXPECT_EQ(Main->StandardsView->Axis->Edit(TChartViewControls::aeXMax)->text(), QStringLiteral("0.82"));
    EXPECT_EQ(Main->StandardsView->Axis->Edit(TChartViewControls::aeXMin)->text(), QStringLiteral("0.12"));
    EXPECT_TRUE(Main->StandardsView->SampleList->isEnabled());
    EXPECT_TRUE(Main->StandardsView->Axis->XApply()->isEnabled());
}

TEST_F(StandardsListTest, AddingIsRefusedWithoutAProjectOrRoom) {
    // With no project name the click is refused before any dialog opens.
    Project->ProjectName.clear();
    Main->OpenStandardClick();
    Project->ProjectName = QStringLiteral("P");
    // The limit is 3 with one standard already open, so only 2 more fit. Asking for 3 refuses the
    // whole batch: nothing from it is copied and the count stays 1.
    Project->MaxStandards = 3;
    Add({"A.fdbs"});
    // Empties the script so that only the refusal from the next add is checked.
    Dialogs.Script.Clear();
    Add({"A.fdbs", "B.fdbs", "C.fdbs"});
    EXPECT_EQ(Dialogs.Script.Texts(),
              QStringList{QStringLiteral("You can only open 2 standards because the maximum allowed open will be "
                                         "reached\rYou can change the maximum amount in the Settings.")});
    EXPECT_EQ(Project->_s, 1);
    EXPECT_EQ(StandardsFolderFiles(), QStringList{"A.fdbs"});

    // A limit lowered below the count: no room at all.
    Dialogs.Script.Clear();
    Project->MaxStandards = 1;
    Main->OpenStandardClick();
    EXPECT_EQ(Dialogs.Script.Texts(),
              QStringList{QStringLiteral("Unable to open any more standards because the maximum number have been "
                                         "opened.\rYou can change the maximum amount in the Settings.")});
    // The only record is the message, so no file dialog was opened.
    EXPECT_TRUE(Dialogs.Script.Records.size() == 1); // no file dialog
}

TEST_F(StandardsListTest, NoProjectIsReported) {
    Project->ProjectName.clear();
    Main->OpenStandardClick();
    EXPECT_EQ(Dialogs.Script.Texts(),
              QStringList{QStringLiteral("This task cannot be performed\rPlease create a new project or open an "
                                         "existing one")});
}

TEST_F(StandardsListTest, AFileAlreadyOpenIsSkippedAndADamagedOneLeavesNoCopy) {
    Add({"A.fdbs"});
    // Clears the flag so that the checks below see only what the second add sets.
    Project->SetModified(false);
    Main->TabCalibrationShow(); // the calibration tab built, nothing left to show again
    Dialogs.Script.Clear();
    // A is already open, B is added, and the damaged file stops the add, so C is never reached.
    Add({"A.fdbs", "B.fdbs", "Damaged.fdbs", "C.fdbs"});
    const QStringList texts = Dialogs.Script.Texts();
    // ASSERT, because the lines below index texts[0] and texts[1].
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("This File is already open!"));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("Damaged.fdbs"))) << texts[1].toStdString();
    // The adding ends at the damaged run: B stays, C is not reached, no copy of the damaged run is left.
    EXPECT_EQ(StandardsFolderFiles(), (QStringList{"A.fdbs", "B.fdbs"}));
    EXPECT_EQ(ListNames(Main->StandardsView->SampleList), (QStringList{"A.fdbs", "B.fdbs"}));
    EXPECT_EQ(Project->_s, 2);
    EXPECT_EQ(TMain::GraphTitle(Main->StandardsView->Graph), Project->StandardsFolder() + QStringLiteral("B.fdbs"));
    EXPECT_TRUE(Project->ProjectModified);
    EXPECT_TRUE(Main->CalibrationTabStale());
}

TEST_F(StandardsListTest, ARunShorterThanThePeriodShowsAnEmptyCurveAndLeavesSpeciesAlone) {
    Add({"A.fdbs"});
    // One finished species on A's curve.
    TSpeciesRec& sp = Project->SpeciesTable[0];
    sp.Name = QStringLiteral("As");
    // Only the minutes of the window's ends are set. Y stays -1 until a curve is read for this
    // species.
    sp.Start = {0.2, -1};
    sp.Finish = {0.5, -1};
    sp.Started = sp.Finished = true;
    Project->_sp = 1;
    Main->StandardsView->Grid->setItem(1, 1, new QTableWidgetItem(QStringLiteral("Y")));
    // Twelve and a half is stored for A's first species and is checked in the grid below.
    Project->StandardTable[0].Species[0].Conc = 12.5;
    // Column 0, row 0 is A, which is already shown, so nothing is read and Start.Y stays -1.
    Main->s_SampleListSelectCell(0, 0); // already shown: nothing read
    EXPECT_EQ(sp.Start.Y, -1);

    Add({"Short.fdbs"});
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    EXPECT_EQ(Project->_s, 2);
    // Ten rows are fewer than the period, so the smoothed curve is empty while all 10 raw points
    // remain.
    EXPECT_EQ(Main->StandardsView->Reading->dataCount(), 0);
    EXPECT_EQ(Main->StandardsView->RawReading->dataCount(), 10);
    // The empty curve does not touch the species' ends.
    EXPECT_EQ(sp.Start.Y, -1);
    // Grid column 10 shows 0 for the short standard, which has no stored concentration.
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 10), QStringLiteral("0"));

    // Back on A: the window's ends take the heights of A's curve at their minutes, and its concentration shows.
    Main->StandardsView->SampleList->setCurrentCell(0, 0);
    EXPECT_EQ(Project->_scurrent, 0);
    ASSERT_EQ(Project->ShownCurve(rkStandards).X.size(), 85u);
    // Finds the last point at or below the start minute, 0.2. Its height is what Start.Y must now
    // hold.
    const int s = LastIndexAtOrBelow(Project->ShownCurve(rkStandards).X, 0.2);
    EXPECT_EQ(sp.Start.Y, Project->ShownCurve(rkStandards).Y[s]);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 10), QStringLiteral("12.5"));
}

TEST_F(StandardsListTest, SelectingTheShownRowDoesNotReadItAgain) {
    Add({"A.fdbs", "B.fdbs"});
    // B's copy is deleted, so any re-read of B would have to fail and raise a message.
    QFile::remove(Project->StandardsFolder() + QStringLiteral("B.fdbs"));
    // Column 0, row 1 is B, which is already shown. No message means the missing file was never
    // opened.
    Main->s_SampleListSelectCell(0, 1);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    Main->StandardsView->SampleList->setCurrentCell(0, 0);
    EXPECT_EQ(TMain::GraphTitle(Main->StandardsView->Graph), Project->StandardsFolder() + QStringLiteral("A.fdbs"));
    // An empty cell selects nothing.
    Main->s_SampleListSelectCell(0, 5);
    EXPECT_EQ(Project->_scurrent, 0);
}

TEST_F(StandardsListTest, RemovingRenamesTheCopiesAndMovesTheLaterEntriesUp) {
    Add({"A.fdbs", "B.fdbs", "C.fdbs"});
    // An empty B.fdbs.sc is made so the removal has a second file of B's to rename.
    QFile conc(Project->StandardsFolder() + QStringLiteral("B.fdbs.sc"));
    ASSERT_TRUE(conc.open(QIODevice::WriteOnly));
    conc.close();
    Project->SetModified(false);
    Main->StandardsView->SampleList->setCurrentCell(1, 0);
    // Row 1 (B) is removed. Its run and its .sc file get the renamed suffixes, and C moves up to
    // index 1.
    Main->s_BtnRemoveSelectedClick();

    EXPECT_EQ(StandardsFolderFiles(), (QStringList{"A.fdbs", "B.fdbs.~sc", "B.~fdbs", "C.fdbs"}));
    EXPECT_EQ(ListNames(Main->StandardsView->SampleList), (QStringList{"A.fdbs", "C.fdbs"}));
    EXPECT_EQ(Project->StandardTable[1].Filename, QStringLiteral("C.fdbs"));
    EXPECT_EQ(Project->_s, 2);
    // The current row stays at index 1, which now holds C.
    EXPECT_EQ(Main->StandardsView->SampleList->currentRow(), 1);
    EXPECT_TRUE(Project->ProjectModified);
    EXPECT_TRUE(Main->CalibrationTabStale());

    // The last row: the current row moves up to the row before.
    Main->s_BtnRemoveSelectedClick();
    EXPECT_EQ(ListNames(Main->StandardsView->SampleList), QStringList{"A.fdbs"});
    EXPECT_EQ(Main->StandardsView->SampleList->currentRow(), 0);

    // The only standard: the list keeps one empty row, the method dates stay in the details.
    Main->s_BtnRemoveSelectedClick();
    EXPECT_EQ(Project->_s, 0);
    EXPECT_EQ(ListNames(Main->StandardsView->SampleList), QStringList{QString()});
    EXPECT_EQ(Cell(Main->StandardsView->MethodProperty, 0, 1), QString());
    // Clearing the last standard empties the other details but keeps this method entry.
    EXPECT_EQ(Cell(Main->StandardsView->MethodProperty, 12, 1).trimmed(), QStringLiteral("01/02/2026 10:00:00"));
    EXPECT_EQ(TMain::GraphTitle(Main->StandardsView->Graph), QString());
    EXPECT_FALSE(Main->StandardsView->SampleList->isEnabled());
    // Every copy has been renamed, none deleted, so the folder still holds four files.
    EXPECT_EQ(StandardsFolderFiles(), (QStringList{"A.~fdbs", "B.fdbs.~sc", "B.~fdbs", "C.~fdbs"}));
}

TEST_F(StandardsListTest, RemovalThatCannotRenameKeepsTheStandard) {
    Add({"A.fdbs", "B.fdbs"});
    // A file already sits at the name A's copy would be renamed to. The removal fails and A stays
    // in the list and in the folder.
    QFile stale(Project->StandardsFolder() + QStringLiteral("A.~fdbs"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    Main->StandardsView->SampleList->setCurrentCell(0, 0);
    Main->s_BtnRemoveSelectedClick();
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{QStringLiteral("Could not remove this standard.")});
    EXPECT_EQ(Project->_s, 2);
    EXPECT_TRUE(QFile::exists(Project->StandardsFolder() + QStringLiteral("A.fdbs")));
}

TEST_F(StandardsListTest, RemovingTheLastStandardWithSpeciesAsksFirst) {
    Add({"A.fdbs"});
    Project->SpeciesTable[0].Started = Project->SpeciesTable[0].Finished = true;
    Project->_sp = 1;
    Project->SetModified(false);
    Main->StandardsView->SampleList->setCurrentCell(0, 0);
    // Answers No to the warning, so the standard and its species set both stay.
    Dialogs.Script.MessageAnswers = {mbNo};
    Main->s_BtnRemoveSelectedClick();
    ASSERT_EQ(Dialogs.Script.Texts(),
              QStringList{QStringLiteral("Removing this standard will result in the species set being removed also.\r"
                                         "Do you wish to continue with the removal?")});
    EXPECT_EQ(Dialogs.Script.Records.back().Message.DlgType, mtWarning);
    EXPECT_EQ(Project->_s, 1);
    EXPECT_EQ(Project->_sp, 1);
    // The flag set to false above is true again even though the removal was declined.
    EXPECT_TRUE(Project->ProjectModified);

    // Yes lets the removal go ahead. The species set goes with it and A's copy is renamed.
    Dialogs.Script.MessageAnswers = {mbYes};
    Main->s_BtnRemoveSelectedClick();
    EXPECT_EQ(Project->_s, 0);
    EXPECT_EQ(Project->_sp, 0);
    EXPECT_FALSE(Project->SpeciesTable[0].Finished);
    EXPECT_EQ(StandardsFolderFiles(), QStringList{"A.~fdbs"});
}

TEST_F(StandardsListTest, ClearingEmptiesTheListAndLeavesTheFolder) {
    Add({"A.fdbs", "B.fdbs"});
    // Clearing the project empties the list and sets the current index to -1. The copies in the
    // folder are left as they are.
    Project->ClearAll();
    EXPECT_EQ(Project->_s, 0);
    EXPECT_EQ(Project->_scurrent, -1);
    EXPECT_EQ(ListNames(Main->StandardsView->SampleList), QStringList{QString()});
    EXPECT_EQ(Main->StandardsView->Reading->dataCount(), 0);
    EXPECT_EQ(Cell(Main->StandardsView->MethodProperty, 12, 1), QString());
    EXPECT_EQ(StandardsFolderFiles(), (QStringList{"A.fdbs", "B.fdbs"}));
    // The tab shown again selects nothing.
    Main->TabStandardsShow();
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
}
