// A run's problems as the project's data, on real run files: an entry whose run holds no usable values, whose
// copy is gone or whose concentration file is damaged stays listed, is marked with why, is left out of the
// calibration and the quantification and is saved back as listed; the entry shown is the entry selected, and an
// edit never reaches another one. Species windows that end before they start are kept but not evaluated; runs
// without a SAMPLE row or with a dilution of 0 are said once.
//
// The runs are those of SpeciesCalibrationTest: one triangle of height Amount on 1.00, smoothed with period 1; a
// window from point 20 to point 40 has area 2.5 x Amount. Standards A, B, C (peaks 1, 2, 3) at concentrations 1,
// 2, 3 give slope 2.5; A and C alone give 2.5 too, B with a wrong concentration would not.

#include "Evaluation.h"
#include "ProjectCharts.h"
#include "ProjectModelTest.h"
#include "ProjectRecordFiles.h"
#include "ProjectReports.h"
#include "ProjectWindowTest.h"
#include "ResultExports.h"
#include "ResultTables.h"
#include "TChromatogramTabView.h"
#include "TReportForm.h"
#include "TWorkbook.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <qcustomplot.h>

namespace {

class RunProblemsModelTest : public ProjectModelTest {
protected:
    // ThreeCalibratedStandards and samples S1 (peak 2) and S2 (peak 3), saved.
    void SavedProject() {
        ThreeCalibratedStandards();
        Project->AddRuns(rkSamples, {Run("S1.fdbs", 2), Run("S2.fdbs", 3)});
        Project->SaveProject();
        Problems();
    }
    // The copy at Path replaced by a run of the fixture given (no signal rows unless told).
    void ReplaceRun(const QString& Path, TRunFixture Fixture = NoRows()) {
        ASSERT_TRUE(QFile::remove(Path));
        MakeRunFile(Path, Fixture);
    }
    static TRunFixture NoRows() {
        TRunFixture f;
        f.Rows = 0;
        return f;
    }
    QString NoValues(const QString& Path) { return "The file \"" + Path + "\" holds no usable values."; }
    // A concentration file's bytes as a save writes them.
    QByteArray ConcBytes(const std::vector<double>& Concs) {
        const QString file = Runs.filePath("Concs.sc");
        WriteConcFile(file, Concs);
        return Bytes(file);
    }
};

// Selecting a standard or a sample that holds no usable values shows that entry, not the one before: its details,
// no curve, no results; a concentration typed then is refused instead of landing in the standard shown before.
TEST_F(RunProblemsModelTest, TheShownEntryIsTheSelectedOneAndEditsNeverReachAnother) {
    SavedProject();
    const QString b = Project->StandardsFolder() + "B.fdbs";
    const QString s2 = Project->SamplesFolder() + "S2.fdbs";
    ReplaceRun(b);
    ReplaceRun(s2);
    const QByteArray aConcs = Bytes(Project->StandardsFolder() + "A.fdbs.sc");
    Reopen();
    ASSERT_EQ(Project->Shown(rkStandards), 0);
    Problems();

    EXPECT_FALSE(Project->ShowRun(rkStandards, 1));
    EXPECT_EQ(Problems(), QStringList{NoValues(b)});
    EXPECT_EQ(Project->Shown(rkStandards), 1);
    EXPECT_FALSE(Project->ShownUsable(rkStandards));
    EXPECT_TRUE(Project->ShownCurve(rkStandards).X.empty());
    EXPECT_EQ(Project->ShownDetails(rkStandards).Texts[14].trimmed(), "Std 10 ppb"); // its own SAMPLE row
    EXPECT_EQ(Project->EntryState(rkStandards, 1).State, rsNoValues);
    const TResultTable shown = EntryResults(*Project, rtStandards, 1);
    ASSERT_EQ(shown.Rows.size(), 1u);
    EXPECT_EQ(shown.Rows[0].Cells[9].Shown(), QString()); // no area, least of all A's

    EXPECT_FALSE(Project->SetConcentration(0, 9));
    EXPECT_FALSE(Project->ApplyConcentrationToAll(9));
    Project->AddSpeciesPoint(5); // there is no curve to click on
    EXPECT_EQ(Project->_sp, 1);
    EXPECT_EQ(Project->StandardTable[0].Species[0].Conc, 1);
    EXPECT_EQ(Project->StandardTable[1].Species[0].Conc, 2);

    // Selected again later, it is not told again: the entry is marked with why.
    ASSERT_TRUE(Project->ShowRun(rkStandards, 0));
    EXPECT_FALSE(Project->ShowRun(rkStandards, 1));
    EXPECT_TRUE(Problems().isEmpty());
    EXPECT_EQ(Project->EntryState(rkStandards, 1).Problem, NoValues(b));

    // The same on the samples: S2 shown is S2, without S1's results.
    ASSERT_TRUE(Project->ShowRun(rkSamples, 0));
    EXPECT_EQ(EntryResults(*Project, rtSamples, 0).Rows.size(), 1u);
    EXPECT_FALSE(Project->ShowRun(rkSamples, 1));
    EXPECT_EQ(Problems(), QStringList{NoValues(s2)});
    EXPECT_EQ(Project->Shown(rkSamples), 1);
    EXPECT_TRUE(EntryResults(*Project, rtSamples, 1).Rows.empty());

    Project->SaveProject();
    EXPECT_EQ(Bytes(Project->StandardsFolder() + "A.fdbs.sc"), aConcs);
    EXPECT_EQ(ReadConcFile(b + ".sc", 10), std::vector<double>{2});
}

// A copy that goes while the project is open is found missing when it is next read: marked, left out, said by the
// run's name; back in its place, it is read again when selected.
TEST_F(RunProblemsModelTest, ARunCopyGoneWhileOpenIsMarkedAndLeftOut) {
    SavedProject();
    const QString b = Project->StandardsFolder() + "B.fdbs";
    Reopen();
    ASSERT_TRUE(QFile::rename(b, b + ".away"));
    ASSERT_TRUE(Project->UpdateCalibration());
    const QString missing = "The Chromatogram: \"B.fdbs\" could not be opened.";
    EXPECT_EQ(Problems(), QStringList{missing});
    EXPECT_EQ(Project->EntryState(rkStandards, 1).State, rsRunMissing);
    EXPECT_EQ(Project->CalibrationRows(0).size(), 2u);
    EXPECT_DOUBLE_EQ(Project->SpeciesTable[0].Slope, 2.5);

    ASSERT_TRUE(QFile::rename(b + ".away", b));
    EXPECT_TRUE(Project->ShowRun(rkStandards, 1));
    EXPECT_TRUE(Problems().isEmpty());
    EXPECT_TRUE(Project->EntryState(rkStandards, 1).Usable());
    ASSERT_TRUE(Project->UpdateCalibration());
    EXPECT_EQ(Project->CalibrationRows(0).size(), 3u);

    // Gone again, it can still be removed from the list: there is no copy to rename, its concentrations go as
    // any removed standard's do.
    ASSERT_TRUE(QFile::remove(b));
    ASSERT_TRUE(Project->ShowRun(rkStandards, 2));
    EXPECT_FALSE(Project->ShowRun(rkStandards, 1));
    EXPECT_EQ(Problems(), QStringList{missing});
    int row = -1;
    EXPECT_TRUE(Project->RemoveRun(rkStandards, 1, row));
    EXPECT_EQ(Project->Runs(rkStandards).Names(), (QStringList{"A.fdbs", "C.fdbs"}));
    EXPECT_TRUE(QFile::exists(b + ".~sc"));
}

// A standard whose concentration file is damaged is listed, marked and out of the fit, and its file stays as it is,
// until the user types for it. Its run is shown meanwhile, with the values the file held soundly and the others
// empty, and the problem is not told again; from the first value typed the values it shows count, the mark goes and
// the next save writes its file whole. Two species: the first's value is sound in every case.
TEST_F(RunProblemsModelTest, AStandardWithADamagedConcentrationFileIsMendedByTypingForIt) {
    ThreeCalibratedStandards();
    ASSERT_TRUE(Project->ShowRun(rkStandards, 0));
    Project->AddSpeciesPoint(50);
    Project->AddSpeciesPoint(60);
    Project->SaveProject();
    Problems();
    const QString bConc = Project->StandardsFolder() + "B.fdbs.sc";
    struct TCase {
        const char* Why;
        QByteArray Content;
        QString Second; // the second species' value as B shows it before anything is typed
    };
    QByteArray cut = ConcBytes({2, 5});
    cut.chop(3);
    const TCase cases[] = {
        {"it ends inside a record", cut, ""},
        {"it holds values that cannot be right", ConcBytes({2, std::numeric_limits<double>::quiet_NaN()}), ""},
        {"it holds fewer values than IntTimes.sc holds windows", ConcBytes({2}), ""},
        {"it holds more values than IntTimes.sc holds windows", ConcBytes({2, 5, 7}), "5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        QFile file(bConc);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Content);
        file.close();
        Reopen();
        const QString said = "The file \"" + bConc + "\" is damaged: " + c.Why +
                             ".\rIts standard is left out of the calibration until its concentrations are typed in.";
        EXPECT_EQ(Problems(), QStringList{said});
        ASSERT_EQ(Project->_s, 3);
        EXPECT_EQ(Project->EntryState(rkStandards, 1).State, rsConcDamaged);
        ASSERT_TRUE(Project->UpdateCalibration());
        // A and C alone, not B at a concentration read as 0.
        EXPECT_EQ(Project->CalibrationRows(0).size(), 2u);
        EXPECT_DOUBLE_EQ(Project->SpeciesTable[0].Slope, 2.5);

        EXPECT_TRUE(Project->ShowRun(rkStandards, 1));
        EXPECT_TRUE(Problems().isEmpty());
        EXPECT_FALSE(Project->ShownCurve(rkStandards).X.empty());
        const TResultTable shown = EntryResults(*Project, rtStandards, 1);
        ASSERT_EQ(shown.Rows.size(), 2u);
        EXPECT_EQ(shown.Rows[0].Cells.at(9).Shown(), "5.000");
        EXPECT_EQ(shown.Rows[0].Cells.at(10).Shown(), "2");
        EXPECT_EQ(shown.Rows[1].Cells.at(10).Shown(), c.Second);
        Project->SaveProject();
        EXPECT_EQ(Bytes(bConc), c.Content);
        EXPECT_EQ(Project->EntryState(rkStandards, 1).State, rsConcDamaged);

        ASSERT_TRUE(Project->SetConcentration(1, 4));
        EXPECT_TRUE(Project->EntryState(rkStandards, 1).Usable());
        EXPECT_TRUE(Problems().isEmpty());
        ASSERT_TRUE(Project->UpdateCalibration());
        EXPECT_EQ(Project->CalibrationRows(0).size(), 3u);
        EXPECT_DOUBLE_EQ(Project->SpeciesTable[0].Slope, 2.5);
        Project->SaveProject();
        EXPECT_EQ(ReadConcFile(bConc, 10), (std::vector<double>{2, 4}));
        EXPECT_EQ(ReadRunList(Project->ProjectFolder() + "Calibration.sc", false, 10).size(), 3);
        Reopen();
        EXPECT_TRUE(Problems().isEmpty());
        EXPECT_TRUE(Project->EntryState(rkStandards, 1).Usable());
    }

    // A value the file did not hold and the user leaves empty counts as a new standard's 0 once the standard is
    // typed for; Apply to All types for every species.
    WriteConcFile(bConc, {std::numeric_limits<double>::quiet_NaN(), 5});
    Reopen();
    Problems();
    ASSERT_TRUE(Project->ShowRun(rkStandards, 1));
    ASSERT_TRUE(Project->SetConcentration(1, 6));
    EXPECT_EQ(EntryResults(*Project, rtStandards, 1).Rows.at(0).Cells.at(10).Shown(), "0");
    Project->SaveProject();
    EXPECT_EQ(ReadConcFile(bConc, 10), (std::vector<double>{0, 6}));
    WriteConcFile(bConc, {});
    Reopen();
    Problems();
    ASSERT_TRUE(Project->ShowRun(rkStandards, 1));
    ASSERT_TRUE(Project->ApplyConcentrationToAll(2));
    EXPECT_TRUE(Project->EntryState(rkStandards, 1).Usable());
    Project->SaveProject();
    EXPECT_EQ(ReadConcFile(bConc, 10), (std::vector<double>{2, 2}));

    // Its run gone as well: that is told once, however often the results are brought up to date or it is selected,
    // and the standard stays marked for its file.
    WriteConcFile(bConc, {});
    Reopen();
    Problems();
    const QString b = Project->StandardsFolder() + "B.fdbs";
    ASSERT_TRUE(QFile::rename(b, b + ".away"));
    Project->RunCache.SetMaxBytes(0);
    for (int i = 0; i < 2; ++i) {
        Project->MoveWindowEnd(0, 1, 40); // every standard to be evaluated again
        ASSERT_TRUE(Project->UpdateCalibration());
        ASSERT_TRUE(Project->ShowRun(rkStandards, 0));
        EXPECT_FALSE(Project->ShowRun(rkStandards, 1));
    }
    EXPECT_EQ(Problems(), QStringList{"The Chromatogram: \"B.fdbs\" could not be opened."});
    EXPECT_EQ(Project->EntryState(rkStandards, 1).State, rsConcDamaged);
    EXPECT_FALSE(Project->SetConcentration(0, 1));
    ASSERT_TRUE(QFile::rename(b + ".away", b));
}

// A window that ends before it starts, whether clicked so, dragged so or saved so, is one state: kept as it is with
// its ends, said once when it comes about and once at open in the same words (it is the user's window, not damage),
// and left out of the fit and the quantification until it is set again, so that no response of 0 enters a line.
TEST_F(RunProblemsModelTest, AWindowThatEndsBeforeItStartsEntersNoCalibration) {
    const auto said = [](const QString& Species) {
        return QStringList{"The window of species \"" + Species +
                           "\" ends before it starts: the species is left out of the calibration and the analysis "
                           "until its window is set again."};
    };
    ThreeCalibratedStandards();
    Project->AddRuns(rkSamples, {Run("S1.fdbs", 2)});
    ASSERT_TRUE(Project->ShowRun(rkStandards, 0));
    Problems();
    Project->AddSpeciesPoint(40);
    Project->AddSpeciesPoint(20); // finish clicked left of the start
    ASSERT_EQ(Project->_sp, 2);
    EXPECT_TRUE(Project->SpeciesTable[1].WindowReversed());
    EXPECT_EQ(Problems(), said("1"));
    ASSERT_TRUE(Project->UpdateSamples());
    EXPECT_TRUE(Problems().isEmpty()); // said once
    EXPECT_EQ(Project->SpeciesTable[1].Slope, 0);
    EXPECT_TRUE(Project->CalibrationRows(1).empty());
    const std::vector<TResultsEntry> listed = ResultsEntries(*Project, rtCalibration);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Entry, 0);
    EXPECT_EQ(Project->SampleTable[0].Evaluated, std::vector<int>{0});
    const std::vector<double> X = Project->ShownCurve(rkStandards).X;
    const TResultTable standard = EntryResults(*Project, rtStandards, 0);
    // Its ends stay shown, its results are none.
    EXPECT_EQ(standard.Rows.at(1).Cells.at(3).Shown(), FixedText(X[40]));
    EXPECT_EQ(standard.Rows.at(1).Cells.at(4).Shown(), FixedText(X[20]));
    EXPECT_EQ(standard.Rows.at(1).Cells.at(9).Shown(), QString());
    EXPECT_EQ(standard.Rows.at(0).Cells.at(9).Shown(), "2.500");

    // A start dragged past its finish: the same state, said once however far the drag goes on; set forward again
    // before it was shown, it says nothing.
    Project->MoveWindowEnd(0, 0, 45);
    Project->MoveWindowEnd(0, 0, 46);
    EXPECT_TRUE(Project->SpeciesTable[0].WindowReversed());
    EXPECT_EQ(Problems(), said("0"));
    const TResultTable dragged = EntryResults(*Project, rtStandards, 0);
    EXPECT_EQ(dragged.Rows.at(0).Cells.at(3).Shown(), FixedText(X[46]));
    EXPECT_EQ(dragged.Rows.at(0).Cells.at(4).Shown(), FixedText(X[40]));
    EXPECT_EQ(dragged.Rows.at(0).Cells.at(9).Shown(), QString());
    ASSERT_TRUE(Project->UpdateSamples());
    EXPECT_TRUE(ResultsEntries(*Project, rtCalibration).empty());
    EXPECT_TRUE(Project->SampleTable[0].Evaluated.empty());
    Project->MoveWindowEnd(0, 0, 20);
    Project->MoveWindowEnd(0, 0, 45);
    Project->MoveWindowEnd(0, 0, 21);
    EXPECT_TRUE(Problems().isEmpty());
    Project->MoveWindowEnd(0, 0, 45);
    EXPECT_EQ(Problems(), said("0"));

    // Saved and opened again: kept as it is, said in the same words, still out.
    Project->SaveProject();
    Reopen();
    EXPECT_EQ(Problems(), said("0") + said("1"));
    EXPECT_EQ(Project->SpeciesTable[0].Start.X, X[45]);
    EXPECT_EQ(Project->SpeciesTable[0].Finish.X, X[40]);
    ASSERT_TRUE(Project->UpdateSamples());
    EXPECT_TRUE(ResultsEntries(*Project, rtCalibration).empty());
    EXPECT_TRUE(Project->SampleTable[0].Evaluated.empty());

    // Dragged to run forward again, it is evaluated and fitted, as before.
    ASSERT_TRUE(Project->ShowRun(rkStandards, 0));
    Project->MoveWindowEnd(0, 0, 20);
    Project->MoveWindowEnd(1, 0, 20);
    Project->MoveWindowEnd(1, 1, 40);
    EXPECT_TRUE(Problems().isEmpty());
    ASSERT_TRUE(Project->UpdateSamples());
    EXPECT_EQ(ResultsEntries(*Project, rtCalibration).size(), 2u);
    EXPECT_DOUBLE_EQ(Project->SpeciesTable[0].Slope, 2.5);
    EXPECT_EQ(Project->SampleTable[0].Evaluated, (std::vector<int>{0, 1}));
}

// A line needs two points: with one usable standard of three listed (the others without usable values or gone) no
// species has a line, so there is no slope, intercept, coefficient, residual or sample concentration anywhere the
// numbers go (the tabs' tables, the reports, the exports), rather than numbers of 0 that read as "not detected".
// A standard usable again brings the line back.
TEST_F(RunProblemsModelTest, FewerThanTwoUsableStandardsGiveNoLineAndNoConcentration) {
    SavedProject();
    const QString c = Project->StandardsFolder() + "C.fdbs";
    ReplaceRun(Project->StandardsFolder() + "B.fdbs");
    Reopen();
    ASSERT_TRUE(QFile::rename(c, c + ".away"));
    ASSERT_TRUE(Project->UpdateSamples());
    EXPECT_EQ(Problems().size(), 2);
    ASSERT_EQ(Project->_s, 3);
    EXPECT_EQ(CalibrationPoints(*Project, 0), 1);
    EXPECT_FALSE(HasCalibrationLine(*Project, 0));
    EXPECT_TRUE(ResultsEntries(*Project, rtCalibration).empty());
    EXPECT_TRUE(Project->CalibrationRows(0).empty());
    EXPECT_TRUE(EntryResults(*Project, rtCalibration, 0).Rows.empty());
    EXPECT_TRUE(Project->SampleTable[0].Evaluated.empty());
    EXPECT_TRUE(EntryResults(*Project, rtSamples, 0).Rows.empty());
    const std::unique_ptr<TRptSample> report = SampleReport(*Project, 0);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->SomeList.isEmpty());
    const QString csv = Runs.filePath("S1.csv");
    ExportResultsCsv(*Project, rtSamples, 0, csv);
    const QString text = QString::fromUtf8(Bytes(csv));
    EXPECT_TRUE(text.contains("Concentration"));
    EXPECT_FALSE(text.contains("0.000")) << text.toStdString();
    const QString xlsx = Runs.filePath("Samples.xlsx");
    ExportResultsWorkbook(*Project, rtSamples, xlsx);
    const auto book = LoadWorkbook(xlsx);
    ASSERT_EQ(book->SheetCount(), 2);
    for (int sheet = 0; sheet < 2; ++sheet)
        for (int column = 1; column <= 9; ++column)
            EXPECT_FALSE(book->Cell(sheet, 1, column)) << sheet << ", " << column;

    ASSERT_TRUE(QFile::rename(c + ".away", c));
    EXPECT_TRUE(Project->ShowRun(rkStandards, 2));
    ASSERT_TRUE(Project->UpdateSamples());
    EXPECT_TRUE(HasCalibrationLine(*Project, 0));
    EXPECT_DOUBLE_EQ(Project->SpeciesTable[0].Slope, 2.5);
    EXPECT_EQ(ResultsEntries(*Project, rtCalibration).size(), 1u);
    EXPECT_EQ(EntryResults(*Project, rtSamples, 0).Rows.at(0).Cells.at(9).Shown(), "5.000");
}

// A run without a SAMPLE row, or a sample with a dilution factor of 0, is taken, and said once; a dilution of 0
// gives the peaks but no concentration, rather than a concentration of 0.
TEST_F(RunProblemsModelTest, RunsWithoutASampleRowOrWithADilutionOf0AreSaidOnce) {
    ThreeCalibratedStandards();
    TRunFixture bare;
    bare.WithSample = false;
    TRunFixture zero;
    zero.DilutionHundredths = 0;
    const QString samples = Project->SamplesFolder();
    EXPECT_EQ(Project->AddRuns(rkSamples, {Run("Bare.fdbs", 2, bare), Run("Zero.fdbs", 2, zero)}).Added, 2);
    EXPECT_EQ(Problems(), (QStringList{"The file \"" + samples +
                                           "Bare.fdbs\" holds no SAMPLE row: its method and sample details are not "
                                           "known.\rIts dilution factor counts as 1.",
                                       "The file \"" + samples +
                                           "Zero.fdbs\" records a dilution factor of 0: no concentration can be "
                                           "given for it."}));
    EXPECT_TRUE(Project->EntryState(rkSamples, 0).Usable());
    // Shown after a run with details, it shows none of them: its own are not known.
    ASSERT_TRUE(Project->ShowRun(rkSamples, 1));
    ASSERT_TRUE(Project->ShowRun(rkSamples, 0));
    EXPECT_EQ(Project->ShownDetails(rkSamples).Texts[16], QString());
    ASSERT_TRUE(Project->ShowRun(rkSamples, 1));
    ASSERT_TRUE(Project->UpdateSamples());
    EXPECT_TRUE(Problems().isEmpty());

    // The bare run is quantified at a dilution of 1 (smoothed at the default period, knowing no filter factor);
    // peak 2 of dilution 0 has its area 5, but no concentration at all.
    const TResultTable bareResults = EntryResults(*Project, rtSamples, 0);
    EXPECT_EQ(Project->SampleTable[0].Dilution, 1.0);
    EXPECT_NE(bareResults.Rows.at(0).Cells.at(9).Shown(), QString());
    const TResultTable zeroResults = EntryResults(*Project, rtSamples, 1);
    EXPECT_EQ(zeroResults.Rows.at(0).Cells.at(8).Shown(), "5.000");
    EXPECT_EQ(zeroResults.Rows.at(0).Cells.at(9).Shown(), QString());

    // A standard without a SAMPLE row: its details are not known, its dilution is of no account.
    EXPECT_EQ(Project->AddRuns(rkStandards, {Run("D.fdbs", 2, bare)}).Added, 1);
    EXPECT_EQ(Problems(), QStringList{"The file \"" + Project->StandardsFolder() +
                                      "D.fdbs\" holds no SAMPLE row: its method and sample details are not known."});
}

// Standards that all hold one concentration leave a flat line: slope, intercept and coefficient 0 with their
// residual rows, as before; but a sample's concentration from that line is not 0 ("none found") but none at all,
// wherever the numbers go (the tab's table, the report, the CSV), and why is said once. A second concentration
// brings the concentrations back.
TEST_F(RunProblemsModelTest, StandardsOfOneConcentrationGiveSamplesNoConcentration) {
    SavedProject();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Project->ShowRun(rkStandards, i));
        ASSERT_TRUE(Project->SetConcentration(0, 1));
    }
    const QString said = "The standards of species \"0\" all hold one concentration: its line has no slope, so no "
                         "concentration is given for the samples until standards of other concentrations are added.";
    ASSERT_TRUE(Project->UpdateSamples());
    EXPECT_EQ(Problems(), QStringList{said});
    EXPECT_EQ(Project->SpeciesTable[0].Slope, 0);
    EXPECT_EQ(Project->SpeciesTable[0].Intercept, 0);
    EXPECT_EQ(Project->SpeciesTable[0].CC, 0);
    EXPECT_EQ(Project->CalibrationRows(0).size(), 3u);
    EXPECT_EQ(ResultsEntries(*Project, rtCalibration).size(), 1u);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const TResultRow row = EntryResults(*Project, rtSamples, p).Rows.at(0);
        EXPECT_EQ(row.Cells.at(8).Shown(), QString::number(5 + 2.5 * p, 'f', 3)); // the peak is there
        EXPECT_EQ(row.Cells.at(9).Shown(), QString());
    }
    const std::unique_ptr<TRptSample> report = SampleReport(*Project, 0);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->SomeList.size(), 9);
    EXPECT_EQ(report->SomeList.at(7), "5.000");
    EXPECT_EQ(report->SomeList.at(8), QString());
    const QString csv = Runs.filePath("S1.csv");
    ExportResultsCsv(*Project, rtSamples, 0, csv);
    const QString text = QString::fromUtf8(Bytes(csv));
    EXPECT_TRUE(text.contains("Concentration"));
    EXPECT_TRUE(text.contains("5.000"));
    EXPECT_FALSE(text.contains("0.000")) << text.toStdString();
    ASSERT_TRUE(Project->UpdateSamples());
    EXPECT_TRUE(Problems().isEmpty()); // said once

    ASSERT_TRUE(Project->ShowRun(rkStandards, 1));
    ASSERT_TRUE(Project->SetConcentration(0, 2));
    ASSERT_TRUE(Project->UpdateSamples());
    EXPECT_TRUE(Problems().isEmpty());
    EXPECT_NE(EntryResults(*Project, rtSamples, 0).Rows.at(0).Cells.at(9).Shown(), QString());
}

// A window that lies wholly outside a run (past the end of a short one) is shown by its own bounds on the standards
// tab as on the analysis tab, not by the run's last point, and said once, whichever runs it misses.
TEST_F(RunProblemsModelTest, AWindowPastTheEndOfItsRunIsShownAlikeAndSaidOnce) {
    ThreeCalibratedStandards();
    TRunFixture shortRun;
    shortRun.Rows = 15; // up to 0.117 min; the window runs from 0.167 to 0.333
    ASSERT_EQ(Project->AddRuns(rkStandards, {Run("D.fdbs", 2, shortRun)}).Added, 1);
    ASSERT_EQ(Project->AddRuns(rkSamples, {Run("S1.fdbs", 2, shortRun)}).Added, 1);
    Problems();
    ASSERT_TRUE(Project->UpdateSamples());
    EXPECT_EQ(Problems(), QStringList{"The window of species \"0\" (0.167 to 0.333) lies outside the run \"D.fdbs\" "
                                      "(0.000 to 0.117): its results there are taken at the run's nearest point."});
    const auto bounds = [](const TResultRow& Row, int Column) {
        return QStringList{Row.Cells.at(Column).Shown(), Row.Cells.at(Column + 1).Shown()};
    };
    const QStringList window{"0.167", "0.333"};
    EXPECT_EQ(bounds(EntryResults(*Project, rtStandards, 0).Rows.at(0), 3), window);
    EXPECT_EQ(bounds(EntryResults(*Project, rtStandards, 3).Rows.at(0), 3), window);
    EXPECT_EQ(bounds(EntryResults(*Project, rtSamples, 0).Rows.at(0), 2), window);
    ASSERT_TRUE(Project->ShowRun(rkStandards, 3));
    ASSERT_TRUE(Project->UpdateSamples());
    EXPECT_TRUE(Problems().isEmpty());
}

class RunProblemsWindowTest : public PeakRunsTest {
protected:
    // ThreeCalibratedStandards and samples S1 (peak 2) and S2 (peak 3), saved; then B and S2 replaced by runs of
    // no signal and no SAMPLE row, so that nothing of theirs looks like what was shown before.
    void SavedProjectWithEmptyBAndS2() {
        ThreeCalibratedStandards();
        Dialogs.Script.FileAnswers.push_back(QStringList{Run("S1.fdbs", 2), Run("S2.fdbs", 3)});
        Main->a_TBtnAddClick();
        ASSERT_TRUE(Main->SaveProject());
        TRunFixture empty;
        empty.Rows = 0;
        empty.WithSampleRow = false;
        for (const QString& copy : {Project->StandardsFolder() + "B.fdbs", Project->SamplesFolder() + "S2.fdbs"}) {
            ASSERT_TRUE(QFile::remove(copy));
            MakeRunFile(copy, empty);
        }
        Restart();
        Dialogs.Script.Clear();
        Main->OpenProject("P");
    }
};

// The window shows the entry selected: selecting a standard (or a sample) without usable values says why, marks
// it in the list and shows it, with nothing of the standard shown before; its concentrations cannot be typed, so
// nothing typed then reaches another standard's file.
TEST_F(RunProblemsWindowTest, ASelectedEntryWithoutUsableValuesIsShownMarkedAndTakesNoEdit) {
    SavedProjectWithEmptyBAndS2();
    const QString b = Project->StandardsFolder() + "B.fdbs";
    const QString bSaid = "The file \"" + b + "\" holds no usable values.";
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    ASSERT_EQ(Cell(Main->StandardsView->Grid, 1, 9), "2.500");

    Main->StandardsView->SampleList->setCurrentCell(1, 0);
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{bSaid});
    EXPECT_EQ(Dialogs.Script.Records.back().Message.DlgType, mtError);
    EXPECT_EQ(Project->_scurrent, 1);
    EXPECT_EQ(Main->StandardsView->SampleList->currentRow(), 1);
    EXPECT_EQ(ChartTitle(Main->StandardsView->Graph), b);
    EXPECT_EQ(Main->StandardsView->Reading->dataCount(), 0);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 9), QString());
    EXPECT_EQ(Cell(Main->StandardsView->MethodProperty, 14, 1), QString());
    const QTableWidgetItem* marked = Main->StandardsView->SampleList->item(1, 0);
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->foreground().color(), TChromatogramTabView::UnusableEntryColour);
    EXPECT_EQ(marked->toolTip(), bSaid);
    EXPECT_EQ(Main->StandardsView->SampleList->item(0, 0)->toolTip(), QString());

    EXPECT_FALSE(Main->s_GridCanEditCell(1, 10));
    EXPECT_FALSE(Main->s_GridEditingDone(1, 10, "9"));
    EXPECT_FALSE(Main->StandardsView->ConcApply->isEnabled());
    Main->StandardsView->EdConcentration->setText("9");
    Main->s_ConcApplyClick();
    ASSERT_TRUE(Main->SaveProject());
    EXPECT_EQ(ReadConcFile(Project->StandardsFolder() + "A.fdbs.sc", 10), std::vector<double>{1});
    EXPECT_EQ(ReadConcFile(b + ".sc", 10), std::vector<double>{2});
    EXPECT_EQ(ReadRunList(Project->ProjectFolder() + "Calibration.sc", false, 10).size(), 3);

    // The analysis tab: A and C calibrate; S2 selected shows S2, without S1's results.
    Main->PageControl1->setCurrentWidget(Main->TabSamples);
    EXPECT_EQ(Cell(Main->SamplesView->Grid, 1, 9), "5.000");
    Dialogs.Script.Clear();
    Main->SamplesView->SampleList->setCurrentCell(1, 0);
    const QString s2 = Project->SamplesFolder() + "S2.fdbs";
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"The file \"" + s2 + "\" holds no usable values."});
    EXPECT_EQ(Project->_acurrent, 1);
    EXPECT_EQ(ChartTitle(Main->SamplesView->Graph), s2);
    EXPECT_EQ(Cell(Main->SamplesView->Grid, 1, 9), QString());
    EXPECT_EQ(Cell(Main->SamplesView->MethodProperty, 16, 1), QString());
    EXPECT_EQ(Main->SamplesView->SampleList->item(1, 0)->foreground().color(),
              TChromatogramTabView::UnusableEntryColour);
}

// A damaged concentration file is told once per opening, however often its standard is selected and the project
// saved. Clicked in the list, the standard shows its run and takes a concentration typed and applied to all, which
// mends it: the mark goes and the save writes its file.
TEST_F(RunProblemsWindowTest, ADamagedConcentrationFileIsToldOnceAndMendedInTheWindow) {
    ThreeCalibratedStandards();
    ASSERT_TRUE(Main->SaveProject());
    const QString bConc = Project->StandardsFolder() + "B.fdbs.sc";
    WriteConcFile(bConc, {std::numeric_limits<double>::quiet_NaN()});
    Restart();
    Main->resize(1200, 900);
    ShowPastStartupDialog(*Main);
    Dialogs.Script.Clear();
    Main->OpenProject("P");
    const QStringList said{"The file \"" + bConc +
                           "\" is damaged: it holds values that cannot be right.\rIts standard is left out of the "
                           "calibration until its concentrations are typed in."};
    EXPECT_EQ(Dialogs.Script.Texts(), said);

    QTableWidget* list = Main->StandardsView->SampleList;
    const auto clickRow = [list](int Row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(Row, 0)).center());
    };
    for (int row : {1, 0, 1}) {
        clickRow(row);
        Main->SaveProjectClick();
    }
    EXPECT_EQ(Dialogs.Script.Texts(), said);
    EXPECT_EQ(ReadConcFile(bConc, 10).size(), 1u);
    EXPECT_TRUE(std::isnan(ReadConcFile(bConc, 10).at(0)));

    ASSERT_EQ(Project->_scurrent, 1);
    EXPECT_EQ(ChartTitle(Main->StandardsView->Graph), Project->StandardsFolder() + "B.fdbs");
    EXPECT_GT(Main->StandardsView->Reading->dataCount(), 0);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 9), "5.000");
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 10), QString());
    EXPECT_EQ(list->item(1, 0)->foreground().color(), TChromatogramTabView::UnusableEntryColour);

    QLineEdit* edit = Main->StandardsView->EdConcentration;
    ASSERT_TRUE(edit->isEnabled());
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, "7");
    QTest::mouseClick(Main->StandardsView->ConcApply, Qt::LeftButton);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 10), "7");
    EXPECT_NE(list->item(1, 0)->foreground().color(), TChromatogramTabView::UnusableEntryColour);
    EXPECT_EQ(list->item(1, 0)->toolTip(), QString());
    Main->SaveProjectClick();
    EXPECT_EQ(ReadConcFile(bConc, 10), std::vector<double>{7});
    EXPECT_EQ(Dialogs.Script.Texts(), said);
}

// A standard whose copy goes while the project is open is found so when the calibration tab is built: said once,
// marked, and the line is fitted over the others.
TEST_F(RunProblemsWindowTest, TheCalibrationTabLeavesOutAStandardFoundGone) {
    ThreeCalibratedStandards();
    const QString b = Project->StandardsFolder() + "B.fdbs";
    ASSERT_TRUE(QFile::remove(b));
    Project->RunCache.SetMaxBytes(0); // nothing kept: B is looked for
    Main->DragPointMoved(0, 1, 40);   // every standard to be evaluated again
    Dialogs.Script.Clear();
    Main->PageControl1->setCurrentWidget(Main->TabCalibration);
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"The Chromatogram: \"B.fdbs\" could not be opened."});
    EXPECT_EQ(Main->c_EdSlope->text(), "2.500");
    EXPECT_EQ(Cell(Main->c_Grid, 2, 1), "3");
    EXPECT_EQ(Cell(Main->c_Grid, 3, 1), QString());
    EXPECT_EQ(Main->StandardsView->SampleList->item(1, 0)->toolTip(),
              "The Chromatogram: \"B.fdbs\" could not be opened.");
}

// One usable standard of three listed: the calibration tab shows no line (its fields, list and grid empty, nothing
// to print) and the analysis tab no results, as with one standard listed.
TEST_F(RunProblemsWindowTest, OneUsableStandardOfThreeGivesNoLineAndNoConcentration) {
    SavedProjectWithEmptyBAndS2();
    ASSERT_TRUE(QFile::remove(Project->StandardsFolder() + "C.fdbs"));
    MakeRunFile(Project->StandardsFolder() + "C.fdbs", TRunFixture{.Rows = 0});
    Main->PageControl1->setCurrentWidget(Main->TabCalibration);
    EXPECT_EQ(CalibrationPoints(*Project, 0), 1);
    EXPECT_EQ(Main->c_EdSlope->text(), QString());
    EXPECT_EQ(Main->c_EdIntercept->text(), QString());
    EXPECT_EQ(Main->c_EdCoeffitient->text(), QString());
    EXPECT_EQ(Cell(Main->c_SampleList, 0, 0), QString());
    EXPECT_EQ(Cell(Main->c_Grid, 1, 1), QString());
    EXPECT_FALSE(Main->c_TBtnPrint->isEnabled());
    Dialogs.Script.Clear();
    Main->PrintSelectedClick();
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"Please select a species to print."});

    Main->PageControl1->setCurrentWidget(Main->TabSamples);
    EXPECT_EQ(Project->_acurrent, 0);
    EXPECT_EQ(Cell(Main->SamplesView->Grid, 1, 1), QString());
    EXPECT_EQ(Cell(Main->SamplesView->Grid, 1, 9), QString());
    EXPECT_EQ(Main->SamplesView->Graph->graphCount(), 2); // no shaded window
}

// A window that ends before it starts is marked in the species grid (why as its tip) with its ends still shown, and
// said once as it comes about and once at open, in the same words; the calibration tab leaves it out.
TEST_F(RunProblemsWindowTest, AWindowThatEndsBeforeItStartsIsMarkedInTheSpeciesGrid) {
    ThreeCalibratedStandards();
    const QString said = "The window of species \"0\" ends before it starts: the species is left out of the "
                         "calibration and the analysis until its window is set again.";
    const std::vector<double> X = Project->ShownCurve(rkStandards).X;
    Dialogs.Script.Clear();
    Main->DragPointMoved(0, 0, 45);
    Main->DragPointMoved(0, 0, 46);
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{said});
    const auto marked = [&] {
        QTableWidget* grid = Main->StandardsView->Grid;
        EXPECT_EQ(Cell(grid, 1, 3), FixedText(X[46]));
        EXPECT_EQ(Cell(grid, 1, 4), FixedText(X[40]));
        EXPECT_EQ(Cell(grid, 1, 9), QString());
        const QTableWidgetItem* name = grid->item(1, 2);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), "0");
        EXPECT_EQ(name->foreground().color(), TChromatogramTabView::UnusableEntryColour);
        EXPECT_EQ(name->toolTip(), said);
    };
    marked();
    Main->PageControl1->setCurrentWidget(Main->TabCalibration);
    EXPECT_EQ(Cell(Main->c_SampleList, 0, 0), QString());
    EXPECT_EQ(Main->c_EdSlope->text(), QString());

    ASSERT_TRUE(Main->SaveProject());
    Restart();
    Dialogs.Script.Clear();
    Main->OpenProject("P");
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{said});
    marked();

    // Set forward again: unmarked, evaluated, listed.
    Main->PageControl1->setCurrentWidget(Main->TabStandards);
    Main->DragPointMoved(0, 0, 20);
    QTableWidget* grid = Main->StandardsView->Grid;
    EXPECT_EQ(Cell(grid, 1, 9), "2.500");
    EXPECT_EQ(grid->item(1, 2)->toolTip(), QString());
    EXPECT_NE(grid->item(1, 2)->foreground().color(), TChromatogramTabView::UnusableEntryColour);
    Main->PageControl1->setCurrentWidget(Main->TabCalibration);
    EXPECT_EQ(Cell(Main->c_SampleList, 0, 0), "0");
    EXPECT_EQ(Main->c_EdSlope->text(), "2.500");
}

// Dragged with the mouse past its finish, a start end is said once the drag is let go (a message box in the middle
// of the drag would cut it off); dragged past and back within one drag, it says nothing.
TEST_F(RunProblemsWindowTest, AWindowDraggedToEndBeforeItStartsIsSaidWhenLetGo) {
    ThreeCalibratedStandards();
    Main->resize(1200, 900);
    ShowPastStartupDialog(*Main);
    QCustomPlot* graph = Main->StandardsView->Graph;
    graph->replot();
    const TRunCurve curve = Project->ShownCurve(rkStandards);
    const TSpeciesRec& sp = Project->SpeciesTable[0];
    const auto drag = [&](std::initializer_list<int> Points) {
        const QPoint from(qRound(graph->xAxis->coordToPixel(sp.Start.X)),
                          qRound(graph->yAxis->coordToPixel(sp.Start.Y)));
        QTest::mousePress(graph, Qt::LeftButton, {}, from);
        QPoint to = from;
        for (const int i : Points) {
            to = QPoint(qRound(graph->xAxis->coordToPixel(curve.X[i])), from.y());
            QMouseEvent move(QEvent::MouseMove, to, graph->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(graph, &move);
        }
        EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
        QTest::mouseRelease(graph, Qt::LeftButton, {}, to);
    };
    Dialogs.Script.Clear();
    drag({45, 20});
    EXPECT_EQ(sp.StartIndex, 20);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();

    drag({45});
    EXPECT_TRUE(sp.WindowReversed());
    EXPECT_EQ(Dialogs.Script.Texts(),
              QStringList{"The window of species \"0\" ends before it starts: the species is left out of the "
                          "calibration and the analysis until its window is set again."});
    EXPECT_EQ(Main->StandardsView->Grid->item(1, 2)->foreground().color(), TChromatogramTabView::UnusableEntryColour);
}

// The save question is the window's: a save that fails on Yes keeps the window open and the project as it was.
TEST_F(RunProblemsWindowTest, AFailedSaveAtTheQuestionKeepsTheWindowOpen) {
    ThreeCalibratedStandards();
    ASSERT_TRUE(QDir(Project->ProjectFolder()).rename("Standards", "Elsewhere"));
    Dialogs.Script.MessageAnswers = {mbYes};
    EXPECT_FALSE(Main->close());
    const QStringList texts = Dialogs.Script.Texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], "Do you want to save changes to the project?");
    EXPECT_TRUE(Project->ProjectModified);
    EXPECT_FALSE(QFile::exists(Project->ProjectFolder() + "Calibration.sc"));

    ASSERT_TRUE(QDir(Project->ProjectFolder()).rename("Elsewhere", "Standards"));
    Dialogs.Script.MessageAnswers = {mbYes};
    EXPECT_TRUE(Main->close());
    EXPECT_EQ(ReadRunList(Project->ProjectFolder() + "Calibration.sc", false, 10).size(), 3);
}

} // namespace
