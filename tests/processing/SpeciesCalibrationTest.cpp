// Species, calibration and samples through the main window on real run files: clicks and drags on the standards
// chart, the species grid's edits, deletion and renames, the calibration tab, samples quantified end to end, and
// a saved project opened again reading only its first run.
//
// The runs are smoothed with period 1 (their filter factor), so the curve is the signal itself: 100 points, one
// every half second, 1.00 everywhere except a triangle of height Amount centred on point 30 and ten points wide
// on each side. A window from point 20 to point 40 then has baseline 1, height Amount and area 2.5 x Amount.

#include "Evaluation.h"
#include "ProcessingSettings.h"
#include "ProjectModelTest.h"
#include "ProjectRecordFiles.h"
#include "ProjectWindowTest.h"
#include "ResultTables.h"
#include "SpeciesColour.h"
#include "TScopedLocale.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

QStringList Row(const QTableWidget* Grid, int Row, int From, int To) {
    QStringList texts;
    for (int c = From; c <= To; ++c)
        texts << Cell(Grid, Row, c);
    return texts;
}

class SpeciesCalibrationTest : public PeakRunsTest {};
class SpeciesCalibrationModelTest : public ProjectModelTest {};

TEST_F(SpeciesCalibrationTest, TwoClicksMakeASpeciesAndItsWindowEndsSnapToTheCurve) {
    AddStandards({Run("A.fdbs", 1)});
    Main->s_ReadingClick(20);
    EXPECT_EQ(Project->_sppair, 1);
    EXPECT_TRUE(Main->StandardsView->TBtnPoints->isEnabled());
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 3), "0.167");
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 10), "0");
    Main->s_ReadingClick(40);

    ASSERT_EQ(Project->_sp, 1);
    const TSpeciesRec& sp = Project->SpeciesTable[0];
    EXPECT_EQ(sp.Name, "0");
    EXPECT_EQ(sp.Color, 0x00FF00);
    EXPECT_EQ(Row(Main->StandardsView->Grid, 1, 2, 11),
              (QStringList{"0", "0.167", "0.333", "0.250", "1.000", "2.000", "1.000", "2.500", "0", "Average"}));
    const TStandardSpeciesRec& r = Project->StandardTable[0].Species[0];
    EXPECT_DOUBLE_EQ(r.PeakArea, 2.5);
    EXPECT_DOUBLE_EQ(r.PeakHeight, 1);
    EXPECT_EQ(Project->BaselineChoices(), (QStringList{"Average", "Start Point", "Finish Point", "0"}));
    EXPECT_TRUE(Main->CalibrationTabStale());
    EXPECT_TRUE(Project->ProjectModified);

    // The finish end dragged towards 0.301 min snaps onto point 36 (0.300 min) and the results follow.
    Main->DragPointMoved(0, 1, Main->NearestReadingPoint(0.301));
    EXPECT_EQ(sp.FinishIndex, 36);
    EXPECT_EQ(sp.Finish.X, Project->ShownCurve(rkStandards).X[36]);
    EXPECT_EQ(sp.Finish.Y, Project->ShownCurve(rkStandards).Y[36]);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 4), "0.300");
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 9), FixedText(r.PeakArea));
    EXPECT_LT(r.PeakArea, 2.5);

    // The same with the mouse: the start end pressed on the chart and moved to the right.
    Main->resize(1200, 900);
    ShowPastStartupDialog(*Main);
    Main->StandardsView->Graph->replot();
    QCPAxis* x = Main->StandardsView->Graph->xAxis;
    QCPAxis* y = Main->StandardsView->Graph->yAxis;
    const QPoint from(qRound(x->coordToPixel(sp.Start.X)), qRound(y->coordToPixel(sp.Start.Y)));
    const QPoint to(qRound(x->coordToPixel(Project->ShownCurve(rkStandards).X[25])), from.y());
    QTest::mousePress(Main->StandardsView->Graph, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, Main->StandardsView->Graph->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     {});
    QCoreApplication::sendEvent(Main->StandardsView->Graph, &move);
    QTest::mouseRelease(Main->StandardsView->Graph, Qt::LeftButton, {}, to);
    EXPECT_EQ(sp.StartIndex, 25);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 3), FixedText(Project->ShownCurve(rkStandards).X[25]));
}

TEST_F(SpeciesCalibrationTest, RunsWithoutSignalOrSampleRows) {
    AddStandards({Run("A.fdbs", 1)});
    Main->s_ReadingClick(20);
    Main->s_ReadingClick(40);
    Main->s_GridComboChange(1, "Start Point");
    // No signal row: said by name and not added; the species and the standard shown stay as they were.
    TRunFixture empty;
    empty.Rows = 0;
    MakeRunFile(Runs.filePath("Empty.fdbs"), empty);
    AddStandards({Runs.filePath("Empty.fdbs")});
    EXPECT_EQ(Dialogs.Script.Texts(),
              QStringList{"The file \"" + Project->StandardsFolder() + "Empty.fdbs\" holds no usable values."});
    EXPECT_EQ(Project->_s, 1);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 11), "Start Point");
    // A SAMPLE table without a row: no details, rather than the previous run's.
    TRunFixture bare;
    bare.WithSampleRow = false;
    MakeRunFile(Runs.filePath("Bare.fdbs"), bare);
    AddStandards({Runs.filePath("Bare.fdbs")});
    EXPECT_EQ(Project->_s, 2);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 11), "Start Point");
    EXPECT_EQ(Cell(Main->StandardsView->MethodProperty, 0, 1), QString());
    EXPECT_EQ(Cell(Main->StandardsView->MethodProperty, 14, 1), QString());
}

TEST_F(SpeciesCalibrationTest, SpeciesLimitNamesAndColours) {
    AddStandards({Run("A.fdbs", 1)});
    Project->ProjectMethod = pmArsenic;
    Project->MaxSpecies = 6;
    const QStringList names{"AsIII", "DMA", "MMA", "AsV", "4", "5"};
    for (int k = 0; k < 6; ++k) {
        Main->s_ReadingClick(10 + k);
        Main->s_ReadingClick(12 + k);
        EXPECT_EQ(Project->SpeciesTable[k].Name, names[k]);
    }
    EXPECT_EQ(Project->SpeciesTable[5].Color, 0x00FF00); // the sixth species is lime again
    Main->s_ReadingClick(50);
    EXPECT_EQ(Dialogs.Script.Texts(),
              QStringList{"Unable to create any more species because the maximum number have been created.\rYou can "
                          "change the maximum amount in the Settings."});
    EXPECT_EQ(Project->_sp, 6);
    EXPECT_EQ(Project->_sppair, 0);
}

// Change Colour recolours the chosen species everywhere it is drawn and is offered for saving; a cancelled
// choice changes nothing.
TEST_F(SpeciesCalibrationTest, ChangeColourRecoloursTheChosenSpecies) {
    AddStandards({Run("A.fdbs", 1)});
    for (int v : {10, 15, 20, 40}) // two species
        Main->s_ReadingClick(v);
    Project->SetModified(false);
    const auto saved = TMain::ColourPicker;
    QColor offered;
    bool accept = false;
    TMain::ColourPicker = [&](QColor& Colour) {
        offered = Colour;
        Colour = QColor(0x12, 0x34, 0x56);
        return accept;
    };
    Main->StandardsView->Grid->setCurrentCell(2, 2);
    Main->s_PopPointPopup();
    ASSERT_TRUE(Main->s_ChangeColour->isEnabled());
    Main->s_ChangeColour->trigger();
    EXPECT_EQ(offered, ColorOf(0x0000FF)); // the second species' own red is offered
    EXPECT_EQ(Project->SpeciesTable[1].Color, 0x0000FF);
    EXPECT_FALSE(Project->ProjectModified);

    accept = true;
    Main->s_ChangeColour->trigger();
    TMain::ColourPicker = saved;
    EXPECT_EQ(Project->SpeciesTable[1].Color, ColorValue(QColor(0x12, 0x34, 0x56)));
    EXPECT_EQ(Project->SpeciesTable[0].Color, 0x00FF00);
    EXPECT_EQ(Main->StandardsView->Graph->graph(3)->pen().color(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(Main->StandardsView->Graph->graph(2)->pen().color(), ColorOf(0x00FF00));
    const QBrush swatch = Main->StandardsView->Grid->item(2, 0)->background();
    ASSERT_TRUE(swatch.gradient());
    EXPECT_EQ(swatch.gradient()->stops().last().second, QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(Project->ProjectModified);
}

// The include box draws its tick as the species' state is, and one click on it toggles the box and the state.
TEST_F(SpeciesCalibrationTest, IncludeBoxesDrawTheirTickAndToggleOnOneClick) {
    AddStandards({Run("A.fdbs", 1)});
    for (int v : {10, 15, 20, 40}) // two species
        Main->s_ReadingClick(v);
    Main->resize(1200, 900);
    ShowPastStartupDialog(*Main);
    QTableWidget* grid = Main->StandardsView->Grid;
    // The cell as the grid draws it, the focus on another cell so that only the box can differ.
    grid->setCurrentCell(1, 2);
    const auto drawn = [&](int Row) {
        QCoreApplication::processEvents();
        return grid->viewport()->grab(grid->visualItemRect(grid->item(Row, 1))).toImage();
    };
    const auto click = [&](int Row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(Row, 1)).center());
        grid->setCurrentCell(1, 2);
    };
    const QImage ticked = drawn(1);
    ASSERT_EQ(drawn(2), ticked); // both species start included

    click(1);
    EXPECT_FALSE(Project->SpeciesTable[0].Included);
    EXPECT_TRUE(Project->SpeciesTable[1].Included);
    EXPECT_EQ(grid->item(1, 1)->checkState(), Qt::Unchecked);
    const QImage cleared = drawn(1);
    EXPECT_NE(cleared, ticked);
    EXPECT_EQ(drawn(2), ticked);

    click(1);
    EXPECT_TRUE(Project->SpeciesTable[0].Included);
    EXPECT_EQ(grid->item(1, 1)->checkState(), Qt::Checked);
    EXPECT_EQ(drawn(1), ticked);
}

TEST_F(SpeciesCalibrationTest, ConcentrationCellsAreConvertedWhenTheEditEnds) {
    TScopedDefaultLocale comma(QLocale(QLocale::German, QLocale::Germany));
    AddStandards({Run("A.fdbs", 1)});
    Main->s_ReadingClick(20);
    Main->s_ReadingClick(40);
    Project->SetModified(false);
    EXPECT_FALSE(Main->s_GridEditingDone(1, 10, "-"));
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"'-' is not a valid floating point value"});
    EXPECT_EQ(Project->StandardTable[0].Species[0].Conc, 0);
    EXPECT_FALSE(Project->ProjectModified);
    EXPECT_TRUE(Main->s_GridEditingDone(1, 10, "2,5"));
    EXPECT_EQ(Project->StandardTable[0].Species[0].Conc, 2.5);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 10), "2,5");
    EXPECT_TRUE(Project->ProjectModified);
    // Typed in the cell's editor: a lone minus sign raises nothing; the number is taken when the edit ends.
    ShowPastStartupDialog(*Main);
    const QModelIndex cell = Main->StandardsView->Grid->model()->index(1, 10);
    Main->StandardsView->Grid->setCurrentIndex(cell);
    Main->StandardsView->Grid->edit(cell);
    auto* editor = Main->StandardsView->Grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "-");
    EXPECT_EQ(Dialogs.Script.Texts().size(), 1);
    QTest::keyClicks(editor, "3x,5");
    EXPECT_EQ(editor->text(), "-3,5");
    EXPECT_TRUE(editor->hasAcceptableInput());
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Project->StandardTable[0].Species[0].Conc == -3.5; }, 5000));
    EXPECT_EQ(Dialogs.Script.Texts().size(), 1);
    // Only rows of finished species, only names, concentrations and baseline choices.
    EXPECT_FALSE(Main->s_GridCanEditCell(2, 10));
    EXPECT_FALSE(Main->s_GridCanEditCell(1, 9));

    // "Apply to All" with nothing shown stores nowhere.
    Project->_scurrent = -1;
    Main->StandardsView->EdConcentration->setText("7");
    Main->s_ConcApplyClick();
    EXPECT_FALSE(Main->s_GridEditingDone(1, 10, "9"));
    EXPECT_EQ(Project->StandardTable[0].Species[0].Conc, -3.5);
}

TEST_F(SpeciesCalibrationTest, AConcentrationLeftInItsEditorIsTakenByTheNextCommand) {
    AddStandards({Run("A.fdbs", 1)});
    Main->s_ReadingClick(20);
    Main->s_ReadingClick(40);
    ShowPastStartupDialog(*Main);
    // Typed into the cell, the editor still open: a tool button or menu item takes no focus from it.
    const auto type = [&](const char* Text) {
        const QModelIndex cell = Main->StandardsView->Grid->model()->index(1, 10);
        Main->StandardsView->Grid->setCurrentIndex(cell);
        Main->StandardsView->Grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(Main->StandardsView->Grid->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, Text);
    };
    const QString concFile = Project->StandardsFolder() + "A.fdbs.sc";
    type("5");
    QTest::mouseClick(Main->StandardsView->TBtnSaveProject, Qt::LeftButton);
    EXPECT_EQ(ReadConcFile(concFile, 10), std::vector<double>{5});
    EXPECT_FALSE(Project->ProjectModified);

    type("7");
    const QString csv = Runs.filePath("r.csv");
    Dialogs.Script.FileAnswers.push_back(csv);
    QTest::mouseClick(Main->StandardsView->TBtnExport, Qt::LeftButton);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[1].trimmed().endsWith(",7,Average")) << lines[1].toStdString();
    EXPECT_TRUE(Project->ProjectModified);

    type("8");
    Main->SaveProject1->trigger();
    EXPECT_EQ(ReadConcFile(concFile, 10), std::vector<double>{8});
    EXPECT_FALSE(Project->ProjectModified);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
}

TEST_F(SpeciesCalibrationModelTest, EachStandardIsEvaluatedOnItsOwnCurve) {
    // B is recorded at twice A's pace, its peak at the same minutes: the window's minutes are other indices there.
    TRunFixture fast;
    fast.Rows = 200;
    fast.Step = 2500;
    fast.Filter = 1;
    fast.Hundredths = [](int i) { return 100 + 10 * std::max(0, 20 - std::abs(i - 60)); };
    const QString b = Runs.filePath("B.fdbs");
    MakeRunFile(b, fast);
    Project->AddRuns(rkStandards, {Run("A.fdbs", 2), b});
    ASSERT_TRUE(Project->ShowRun(rkStandards, 0));
    Project->AddSpeciesPoint(20); // 10 s
    Project->AddSpeciesPoint(40); // 20 s
    ASSERT_TRUE(Project->SetConcentration(0, 1));
    // A second species begun on A (25 s) and finished on B: its start is taken on B's curve too.
    Project->AddSpeciesPoint(50);
    ASSERT_TRUE(Project->ShowRun(rkStandards, 1));
    Project->AddSpeciesPoint(150);
    EXPECT_EQ(EntryResults(*Project, rtStandards, 1).Rows.at(1).Cells.at(3).Shown(), "0.417");
    ASSERT_TRUE(Project->SetConcentration(0, 2));
    // A baseline picked while B is shown: B's window covers its points 40 to 80, a triangle of height 2.
    Project->SetBaselineType(0, "Start Point");
    ASSERT_TRUE(Project->UpdateStandard(1));
    const TStandardSpeciesRec& r = Project->StandardTable[1].Species[0];
    EXPECT_DOUBLE_EQ(r.PeakHeight, 2);
    EXPECT_DOUBLE_EQ(r.PeakArea, 10);
    EXPECT_EQ(EntryResults(*Project, rtStandards, 1).Rows.at(0).Cells.at(9).Shown(), "10.000");
    // The calibration takes every standard's own numbers, the shown one's too.
    const TResultTable cal = EntryResults(*Project, rtCalibration, 0);
    ASSERT_EQ(cal.Rows.size(), 2u);
    const auto shown = [](const TResultRow& Row) {
        return QStringList{Row.Cells[1].Shown(), Row.Cells[2].Shown(), Row.Cells[3].Shown()};
    };
    EXPECT_EQ(shown(cal.Rows[0]), (QStringList{"1", "2.000", "5.000"}));
    EXPECT_EQ(shown(cal.Rows[1]), (QStringList{"2", "2.000", "10.000"}));
    EXPECT_DOUBLE_EQ(Project->SpeciesTable[0].Slope, 5.0);
}

TEST_F(SpeciesCalibrationTest, AnOpenedProjectShowsTheFirstStandardsConcentrations) {
    ThreeCalibratedStandards();
    ASSERT_TRUE(Main->SaveProject());
    Restart();
    Main->OpenProject("P");
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 10), "1");
    Main->s_SampleListSelectCell(0, 0);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 10), "1");
    Main->s_SampleListSelectCell(0, 2);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 10), "3");
}

TEST_F(SpeciesCalibrationTest, RenameFollowsThroughTheBaselineChoices) {
    AddStandards({Run("A.fdbs", 1)});
    Main->s_ReadingClick(20);
    Main->s_ReadingClick(40);
    Main->s_ReadingClick(45);
    Main->s_ReadingClick(60);
    Main->s_GridComboChange(2, "0");
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 2, 11), "0");
    // Species 1's baseline is the one species 0 holds on this standard.
    EXPECT_EQ(Project->StandardTable[0].Species[1].Baseline, Project->StandardTable[0].Species[0].Baseline);

    Main->s_GridEditingDone(1, 2, "AsIII");
    EXPECT_EQ(Project->SpeciesTable[0].Name, "AsIII");
    EXPECT_EQ(Project->BaselineChoices(), (QStringList{"Average", "Start Point", "Finish Point", "AsIII", "1"}));
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 2, 11), "AsIII");
    EXPECT_EQ(Project->SpeciesTable[1].BaselineType, "AsIII");

    // Its own name as a species' baseline means the line.
    Main->s_GridComboChange(2, "1");
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 2, 11), "Average");
}

TEST_F(SpeciesCalibrationTest, DeletingASpeciesShiftsEveryStandard) {
    AddStandards({Run("A.fdbs", 1), Run("B.fdbs", 2)});
    Main->s_SampleListSelectCell(0, 0);
    for (int v : {10, 15, 20, 40, 45, 60}) // three species
        Main->s_ReadingClick(v);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k)
            Project->StandardTable[i].Species[k].Conc = 10 * i + k;
    ASSERT_EQ(Project->_sp, 3);

    // A half-defined species must be finished or removed first.
    Main->s_ReadingClick(70);
    Main->StandardsView->Grid->setCurrentCell(2, 2);
    Main->s_DeleteSpeciesClick();
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"You must first complete or remove Species: \"3\""});
    Main->StandardsView->Grid->setCurrentCell(4, 2);
    Main->s_DeleteSpeciesClick();
    EXPECT_EQ(Project->_sp, 3);
    EXPECT_EQ(Project->_sppair, 0);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 4, 2), QString());
    EXPECT_EQ(Main->StandardsView->Graph->graphCount(), 2 + 3);

    Main->StandardsView->Grid->setCurrentCell(2, 2);
    Main->s_PopPointPopup();
    EXPECT_TRUE(Main->s_DeleteSpecies->isEnabled());
    Main->s_DeleteSpeciesClick();
    EXPECT_EQ(Project->_sp, 2);
    EXPECT_EQ(Project->SpeciesTable[1].Name, "2");
    EXPECT_FALSE(Project->SpeciesTable[2].Started);
    EXPECT_EQ(Project->StandardTable[0].Species[1].Conc, 2);
    EXPECT_EQ(Project->StandardTable[1].Species[1].Conc, 12);
    EXPECT_EQ(Project->BaselineChoices(), (QStringList{"Average", "Start Point", "Finish Point", "0", "2"}));
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 2, 2), "2");
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 3, 2), QString());
    ASSERT_EQ(Main->StandardsView->Graph->graphCount(), 2 + 2);
    EXPECT_EQ(Main->StandardsView->Graph->graph(3)->property("Tag").toInt(), 1);
    EXPECT_EQ(Main->StandardsView->Graph->graph(3)->data()->at(0)->key, Project->SpeciesTable[1].Start.X);

    Project->ClearSpecies();
    EXPECT_EQ(Project->_sp, 0);
    EXPECT_EQ(Project->BaselineChoices(), FixedBaselineChoices());
    EXPECT_EQ(Main->StandardsView->Graph->graphCount(), 2);
    EXPECT_FALSE(Main->StandardsView->TBtnPoints->isEnabled());
}

TEST_F(SpeciesCalibrationTest, OneStandardLeavesTheCalibrationTabEmpty) {
    AddStandards({Run("A.fdbs", 1)});
    Main->s_ReadingClick(20);
    Main->s_ReadingClick(40);
    Main->PageControl1->setCurrentWidget(Main->TabCalibration);
    EXPECT_EQ(Cell(Main->c_SampleList, 0, 0), QString());
    EXPECT_FALSE(Main->c_CmboMeasuredBy->isEnabled());
    EXPECT_FALSE(Main->CalibrationTabStale());
}

TEST_F(SpeciesCalibrationModelTest, EveryTickedSpeciesIsFittedByAreaOrHeight) {
    ThreeCalibratedStandards();
    // The standard shown stays shown while the others are evaluated for the fit.
    ASSERT_TRUE(Project->ShowRun(rkStandards, 1));
    const TResultTable cal = EntryResults(*Project, rtCalibration, 0);
    EXPECT_EQ(Project->Shown(rkStandards), 1);
    const TSpeciesRec& sp = Project->SpeciesTable[0];
    EXPECT_DOUBLE_EQ(sp.Slope, 2.5);
    EXPECT_NEAR(sp.Intercept, 0, 1e-12);
    EXPECT_NEAR(sp.CC, 1, 1e-12);
    ASSERT_EQ(cal.Rows.size(), 3u);
    QStringList second;
    for (int c = 1; c <= 5; ++c)
        second << cal.Rows[1].Cells[c].Shown();
    EXPECT_EQ(second, (QStringList{"2", "2.000", "5.000", "0.000", "0.000"}));

    // Peak height: the fit follows, and the choice is a change to save.
    Project->SetModified(false);
    Project->SetMeasuredBy(0, 1);
    ASSERT_TRUE(Project->UpdateCalibration());
    EXPECT_DOUBLE_EQ(sp.Slope, 1.0);
    EXPECT_TRUE(Project->ProjectModified);

    // An unticked species is not calibrated.
    ASSERT_EQ(ResultsEntries(*Project, rtCalibration).size(), 1u);
    Project->SetIncluded(0, false);
    EXPECT_TRUE(ResultsEntries(*Project, rtCalibration).empty());
}

TEST_F(SpeciesCalibrationTest, CalibrationTabListsTheTickedSpeciesAndShowsTheirFit) {
    ThreeCalibratedStandards();
    Main->s_SampleListSelectCell(0, 1);
    Main->PageControl1->setCurrentWidget(Main->TabCalibration);
    EXPECT_EQ(Project->_scurrent, 1);
    EXPECT_FALSE(Main->CalibrationTabStale());
    EXPECT_EQ(Cell(Main->c_SampleList, 0, 0), "0");
    EXPECT_EQ(Project->_spcurrent, 0);
    EXPECT_EQ(Main->c_EdSlope->text(), "2.500");
    EXPECT_EQ(Main->c_EdIntercept->text(), "0.000");
    EXPECT_EQ(Main->c_EdCoeffitient->text(), "1.00000");
    EXPECT_EQ(Row(Main->c_Grid, 2, 1, 5), (QStringList{"2", "2.000", "5.000", "0.000", "0.000"}));
    EXPECT_EQ(Cell(Main->c_Grid, 4, 1), QString());
    EXPECT_EQ(Main->c_PointSeries->dataCount(), 3);
    ASSERT_EQ(Main->c_Trend->dataCount(), 2);
    EXPECT_FLOAT_EQ(Main->c_Trend->data()->at(1)->value, 7.5f);

    // Peak height: the fit shown follows at once.
    Main->c_CmboMeasuredBy->setCurrentIndex(1);
    Main->c_CmboMeasuredByChange();
    EXPECT_EQ(Main->c_EdSlope->text(), "1.000");
    EXPECT_EQ(Main->c_Graph->yAxis->label(), "Peak Height");

    // An unticked species is not listed.
    Main->PageControl1->setCurrentWidget(Main->TabStandards);
    Main->s_GridCheckBoxClick(1);
    Main->PageControl1->setCurrentWidget(Main->TabCalibration);
    EXPECT_EQ(Cell(Main->c_SampleList, 0, 0), QString());
    EXPECT_EQ(Main->c_EdSlope->text(), QString());
}

// The calibration tab is built again (the last species listed shown) only after what it shows has changed: while
// hidden it is built when shown again, while shown at once; a choice made on the tab itself is shown there.
TEST_F(SpeciesCalibrationTest, CalibrationTabIsBuiltAgainOnlyAfterWhatItShowsHasChanged) {
    ThreeCalibratedStandards();
    Main->s_ReadingClick(50);
    Main->s_ReadingClick(60);
    Main->PageControl1->setCurrentWidget(Main->TabCalibration);
    ASSERT_EQ(Main->c_SampleList->rowCount(), 2);
    EXPECT_EQ(Project->_spcurrent, 1);

    // The first species chosen, the other tabs looked at: nothing changed, it stays shown.
    Main->c_SampleList->setCurrentCell(0, 0);
    ASSERT_EQ(Project->_spcurrent, 0);
    Main->PageControl1->setCurrentWidget(Main->TabSamples);
    Main->PageControl1->setCurrentWidget(Main->TabStandards);
    Main->PageControl1->setCurrentWidget(Main->TabCalibration);
    EXPECT_EQ(Project->_spcurrent, 0);
    EXPECT_EQ(Main->c_EdSlope->text(), "2.500");
    Main->c_CmboMeasuredBy->setCurrentIndex(1);
    Main->c_CmboMeasuredByChange();
    EXPECT_EQ(Project->_spcurrent, 0);
    EXPECT_EQ(Main->c_EdSlope->text(), "1.000");
    EXPECT_FALSE(Main->CalibrationTabStale());

    // A concentration changed on the standards tab: built again when shown, with the new fit.
    Main->PageControl1->setCurrentWidget(Main->TabStandards);
    Main->s_SampleListSelectCell(0, 2);
    ASSERT_TRUE(Main->s_GridEditingDone(1, 10, "6"));
    EXPECT_TRUE(Main->CalibrationTabStale());
    Main->PageControl1->setCurrentWidget(Main->TabCalibration);
    EXPECT_FALSE(Main->CalibrationTabStale());
    EXPECT_EQ(Project->_spcurrent, 1);
    Main->c_SampleList->setCurrentCell(0, 0);
    EXPECT_EQ(Main->c_EdSlope->text(), "0.357"); // heights 1, 2, 3 at 1, 2, 6

    // A change while the tab is shown: built again at once.
    Project->SetIncluded(1, false);
    EXPECT_EQ(Main->c_SampleList->rowCount(), 1);
    EXPECT_EQ(Cell(Main->c_SampleList, 0, 0), "0");
    EXPECT_FALSE(Main->CalibrationTabStale());
    // A row stands for its species whatever its place and its name.
    Project->RenameSpecies(1, "7");
    Project->SetIncluded(1, true);
    Project->SetIncluded(0, false);
    ASSERT_EQ(Main->c_SampleList->rowCount(), 1);
    EXPECT_EQ(Cell(Main->c_SampleList, 0, 0), "7");
    Main->c_SampleListSelectCell(0, 0);
    EXPECT_EQ(Project->_spcurrent, 1);
}

TEST_F(SpeciesCalibrationModelTest, SamplesAreQuantifiedWithEveryStandardsNumbersAndTheirDilution) {
    TScopedDefaultLocale comma(QLocale(QLocale::German, QLocale::Germany));
    ThreeCalibratedStandards();
    // The fixture's runs record a dilution of 2.50; peak 2 reads as concentration 2, times 2.5.
    Project->AddRuns(rkSamples, {Run("S.fdbs", 2)});
    TResultTable t = EntryResults(*Project, rtSamples, 0);
    ASSERT_EQ(t.Rows.size(), 1u);
    QStringList shown;
    for (int c = 1; c <= 9; ++c)
        shown << t.Rows[0].Cells[c].Shown();
    EXPECT_EQ(shown, (QStringList{"0", "0,167", "0,333", "0,250", "1,000", "3,000", "2,000", "5,000", "5,000"}));
    EXPECT_DOUBLE_EQ(Project->SampleTable[0].Species[0].Conc, 5.0);

    // A concentration changed on another standard: every standard is evaluated again before quantifying.
    ASSERT_TRUE(Project->ShowRun(rkStandards, 2));
    ASSERT_TRUE(Project->SetConcentration(0, 6)); // C now reads 6 for peak 3
    ASSERT_TRUE(Project->ShowRun(rkStandards, 0));
    const TCalibrationFit fit = FitCalibration(std::vector<double>{1, 2, 6}, std::vector<double>{2.5, 5, 7.5});
    t = EntryResults(*Project, rtSamples, 0);
    ASSERT_EQ(t.Rows.size(), 1u);
    EXPECT_EQ(t.Rows[0].Cells[9].Shown(), FixedText(SampleConcentration(5, fit.Slope, fit.Intercept, 2.5)));

    // Fewer than two standards: no sample is quantified.
    Project->_s = 1;
    EXPECT_TRUE(EntryResults(*Project, rtSamples, 0).Rows.empty());
    Project->_s = 3;
}

TEST_F(SpeciesCalibrationTest, SamplesAreQuantifiedWithTheCalibrationAndTheirDilution) {
    TScopedDefaultLocale comma(QLocale(QLocale::German, QLocale::Germany));
    ThreeCalibratedStandards();
    // The fixture's runs record a dilution of 2.50; peak 2 reads as concentration 2, times 2.5.
    Dialogs.Script.FileAnswers.push_back(QStringList{Run("S.fdbs", 2)});
    Main->a_TBtnAddClick();
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    EXPECT_EQ(Project->_a, 1);
    EXPECT_TRUE(QFile::exists(Project->SamplesFolder() + "S.fdbs"));
    Main->PageControl1->setCurrentWidget(Main->TabSamples);
    EXPECT_EQ(Row(Main->SamplesView->Grid, 1, 1, 9),
              (QStringList{"0", "0,167", "0,333", "0,250", "1,000", "3,000", "2,000", "5,000", "5,000"}));
    EXPECT_DOUBLE_EQ(Project->SampleTable[0].Species[0].Conc, 5.0);
    EXPECT_EQ(Main->SamplesView->Graph->graphCount(), 3); // one shaded window
    EXPECT_EQ(Main->SamplesView->Graph->graph(2)->dataCount(), 21);

    // Fewer than two standards: the tab is emptied even with samples open.
    Project->_s = 1;
    Main->TabSamplesShow();
    EXPECT_EQ(Cell(Main->SamplesView->Grid, 1, 1), QString());
    EXPECT_EQ(Main->SamplesView->Graph->graphCount(), 2);
    Project->_s = 3;

    Main->a_BtnRemoveSelectedClick();
    EXPECT_EQ(Project->_a, 0);
    EXPECT_TRUE(QFile::exists(Project->SamplesFolder() + "S.~fdbs"));
    EXPECT_FALSE(Main->SamplesView->BtnRemoveSelected->isEnabled());
    EXPECT_EQ(Cell(Main->SamplesView->MethodProperty, 16, 1), QString());
    Main->a_BtnRemoveSelectedClick();
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"There are no samples to remove."});

    // Cancelling the add dialog still counts as a change.
    Project->SetModified(false);
    Main->a_TBtnAddClick();
    EXPECT_TRUE(Project->ProjectModified);
}

TEST_F(SpeciesCalibrationTest, OpeningAProjectReadsAndShowsOnlyItsFirstStandard) {
    ThreeCalibratedStandards();
    ASSERT_TRUE(Main->SaveProject());
    Restart();
    Main->OpenProject("P");
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    EXPECT_EQ(Project->EmbeddedConnection.OpenCount(), 1);
    EXPECT_EQ(Project->_s, 3);
    EXPECT_EQ(Project->_scurrent, 0);
    EXPECT_EQ(Main->StandardsView->SampleList->currentRow(), 0);
    EXPECT_EQ(TMain::GraphTitle(Main->StandardsView->Graph), Project->StandardsFolder() + "A.fdbs");
    // The window sits on A's curve: peak 1.
    ASSERT_EQ(Project->_sp, 1);
    const TSpeciesRec& sp = Project->SpeciesTable[0];
    QCPGraph* window = Main->StandardsView->Graph->graph(2);
    ASSERT_EQ(window->dataCount(), 2);
    EXPECT_EQ(window->data()->at(0)->value, Project->ShownCurve(rkStandards).Y[sp.StartIndex]);
    EXPECT_EQ(window->data()->at(1)->value, Project->ShownCurve(rkStandards).Y[sp.FinishIndex]);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 9), "2.500");
    EXPECT_FALSE(Project->ProjectModified);

    // The calibration is made when its tab is shown, from every standard (the others read on worker threads).
    Main->PageControl1->setCurrentWidget(Main->TabCalibration);
    EXPECT_EQ(Main->c_EdSlope->text(), "2.500");
    EXPECT_EQ(Project->_scurrent, 0);
    EXPECT_EQ(Project->RunCache.Size(), 3);
}

TEST_F(SpeciesCalibrationTest, OpeningAProjectWithSamplesShowsTheFirstSample) {
    ThreeCalibratedStandards();
    Dialogs.Script.FileAnswers.push_back(QStringList{Run("S1.fdbs", 2), Run("S2.fdbs", 3)});
    Main->a_TBtnAddClick();
    ASSERT_EQ(Project->_a, 2);
    ASSERT_TRUE(Main->SaveProject());
    Restart();
    Main->OpenProject("P");
    EXPECT_EQ(Project->_acurrent, 0);
    EXPECT_EQ(Main->SamplesView->SampleList->currentRow(), 0);
    EXPECT_EQ(TMain::GraphTitle(Main->SamplesView->Graph), Project->SamplesFolder() + "S1.fdbs");
    EXPECT_EQ(Main->SamplesView->Reading->dataCount(), 100);
    // The first standard here, the first sample on a worker thread: nothing else.
    EXPECT_EQ(Project->EmbeddedConnection.OpenCount(), 1);
    EXPECT_EQ(Project->RunCache.Size(), 2);
    Main->PageControl1->setCurrentWidget(Main->TabSamples);
    EXPECT_EQ(Cell(Main->SamplesView->Grid, 1, 9), "5.000");
}

// A run with no signal row, or with a row lacking its value or its time, holds nothing to evaluate: added as a
// standard or a sample it is refused by name and its copy removed; found in a saved project it is said once by
// name and left out, and the rest of the project is evaluated without it.
TEST_F(SpeciesCalibrationModelTest, RunsWithoutUsableValuesAreRefusedOrLeftOut) {
    struct TCase {
        const char* Name;
        int Rows, NullValueRow, NullTimeRow;
    };
    const TCase cases[] = {{"no signal row", 0, -1, -1}, {"a value NULL", 100, 50, -1}, {"a time NULL", 100, -1, 50}};
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRunFixture bad;
        bad.Rows = c.Rows;
        bad.NullValueRow = c.NullValueRow;
        bad.NullTimeRow = c.NullTimeRow;
        const QString name = QStringLiteral("Bad%1.fdbs").arg(++n);
        const QString file = Run(name, 2, bad);
        for (const TRunKind kind : {rkStandards, rkSamples}) {
            EXPECT_EQ(Project->AddRuns(kind, {file}).Added, 0);
            const QString copy = Project->Runs(kind).Folder() + name;
            EXPECT_FALSE(QFile::exists(copy));
            EXPECT_EQ(Problems(), QStringList{"The file \"" + copy + "\" holds no usable values."});
            EXPECT_EQ(Project->Runs(kind).Count(), 0);
        }
    }

    // From a saved project: the second standard and the sample hold no usable values.
    ThreeCalibratedStandards();
    Project->AddRuns(rkSamples, {Run("S.fdbs", 2)});
    Project->SaveProject();
    TRunFixture empty;
    empty.Rows = 0;
    for (const QString& copy : {Project->StandardsFolder() + "B.fdbs", Project->SamplesFolder() + "S.fdbs"}) {
        ASSERT_TRUE(QFile::remove(copy));
        MakeRunFile(copy, empty);
    }
    Problems();
    Project = std::make_unique<TProject>();
    Project->OpenProject("P"); // the first sample is read here, the second standard when the results are asked for
    ASSERT_TRUE(Project->UpdateSamples());
    const QString bText = "The file \"" + Project->StandardsFolder() + "B.fdbs\" holds no usable values.";
    EXPECT_EQ(Problems(),
              (QStringList{"The file \"" + Project->SamplesFolder() + "S.fdbs\" holds no usable values.", bText}));
    // Kept and marked, not dropped: the save lists them as they were.
    EXPECT_EQ(Project->_s, 3);
    EXPECT_EQ(Project->_a, 1);
    EXPECT_EQ(Project->EntryState(rkStandards, 1).State, rsNoValues);
    EXPECT_EQ(Project->EntryState(rkStandards, 1).Problem, bText);
    EXPECT_EQ(Project->EntryState(rkSamples, 0).State, rsNoValues);
    EXPECT_TRUE(Project->EntryState(rkStandards, 0).Usable());
    // A and C alone: peaks 1 and 3 at concentrations 1 and 3.
    EXPECT_DOUBLE_EQ(Project->SpeciesTable[0].Slope, 2.5);
    EXPECT_EQ(Project->CalibrationRows(0).size(), 2u);
    EXPECT_TRUE(Project->SampleTable[0].Evaluated.empty());
    // Said once: a window edit evaluates the others again without reading those runs.
    ASSERT_TRUE(Project->ShowRun(rkStandards, 0));
    Project->MoveWindowEnd(0, 1, 36);
    ASSERT_TRUE(Project->UpdateSamples());
    EXPECT_TRUE(Problems().isEmpty());
    EXPECT_NE(Project->SpeciesTable[0].Slope, 2.5);
    Project->SaveProject();
    EXPECT_EQ(ReadRunList(Project->ProjectFolder() + "Calibration.sc", false, 10),
              (QStringList{"A.fdbs", "B.fdbs", "C.fdbs"}));
    EXPECT_EQ(ReadRunList(Project->ProjectFolder() + "Analysis.sc", true, 10), QStringList{"S.fdbs"});
}

TEST_F(SpeciesCalibrationModelTest, UnchangedRunsAreNotReadAgain) {
    ThreeCalibratedStandards();
    ASSERT_TRUE(Project->UpdateCalibration());
    const int opens = Project->EmbeddedConnection.OpenCount();
    EXPECT_EQ(opens, 3);
    // A window edit: the calibration is refreshed from the runs kept.
    Project->MoveWindowEnd(0, 1, 36);
    ASSERT_TRUE(Project->UpdateCalibration());
    EXPECT_EQ(Project->EmbeddedConnection.OpenCount(), opens);
    EXPECT_NE(Project->SpeciesTable[0].Slope, 2.5);

    // A copy that changed on disk is read again.
    const QString b = Project->StandardsFolder() + "B.fdbs";
    ASSERT_TRUE(QFile::remove(b));
    ASSERT_TRUE(QFile::copy(Run("B4.fdbs", 4), b));
    ASSERT_TRUE(Project->ShowRun(rkStandards, 1));
    EXPECT_EQ(Project->EmbeddedConnection.OpenCount(), opens + 1);
    EXPECT_EQ(Project->ShownCurve(rkStandards).Y[30], 5.0);
}

// The runs kept after reading stay within their bound: the run used longest ago gives way and is read again
// from its file when it is needed, with the same results.
TEST_F(SpeciesCalibrationModelTest, TheRunCacheKeepsItsBoundAndReadsALetGoRunAgain) {
    ThreeCalibratedStandards();
    Project->MoveWindowEnd(0, 1, 36);
    ASSERT_TRUE(Project->UpdateCalibration());
    const double slope = Project->SpeciesTable[0].Slope;
    Project->MoveWindowEnd(0, 1, 40);
    ASSERT_TRUE(Project->UpdateCalibration());
    ASSERT_EQ(Project->RunCache.Size(), 3);

    // Room for one run: at least one standard that is not shown is let go.
    const qint64 one = Project->RunCache.Bytes() / 3;
    Project->RunCache.SetMaxBytes(one + one / 2);
    EXPECT_EQ(Project->RunCache.Size(), 1);
    const int opens = Project->EmbeddedConnection.OpenCount();
    Project->MoveWindowEnd(0, 1, 36);
    ASSERT_TRUE(Project->UpdateCalibration());
    EXPECT_GT(Project->EmbeddedConnection.OpenCount(), opens);
    EXPECT_EQ(Project->SpeciesTable[0].Slope, slope);
    EXPECT_LE(Project->RunCache.Bytes(), Project->RunCache.MaxBytes());
    EXPECT_EQ(Project->RunCache.Size(), 1);

    // The bound is a setting, in whole megabytes, kept within sensible limits.
    const QString ini = Project->ConfigFile();
    EXPECT_EQ(ReadRunCacheBytes(ini), qint64(256) << 20); // no file
    const struct {
        const char* Text;
        qint64 MB;
    } cases[] = {{"64", 64}, {"many", 256}, {"1", 16}, {"-5", 16}, {"999999", 65536}};
    for (const auto& c : cases) {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[RunCache]\r\nMaxMB=") + c.Text + "\r\n");
        file.close();
        EXPECT_EQ(ReadRunCacheBytes(ini), c.MB << 20) << c.Text;
    }
    Project->LoadSettings();
    EXPECT_EQ(Project->RunCache.MaxBytes(), qint64(65536) << 20);
}

} // namespace
