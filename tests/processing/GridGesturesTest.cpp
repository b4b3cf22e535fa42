// The grids and lists of the main window as the user works them: mouse clicks and keys at the widgets' pixels on
// the shown window. The run lists show the run chosen by a click or by the arrow keys, the species grid takes
// include boxes by click and by Space, concentrations typed into their cells and baseline choices picked from the
// cell's list, and opens its species menu on a right-click and from "Modify species".
//
// The runs are MakePeakRun's: a triangle of height Amount on points 20 to 40, smoothed with
// period 1, so that a window from point 20 to point 40 has baseline 1, height Amount and area 2.5 x Amount.

#include "Evaluation.h"
#include "ProjectWindowTest.h"
#include "SpeciesColour.h"
#include "TClicks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

class GridGesturesTest : public PeakRunsTest {
protected:
    static QModelIndex At(QTableWidget* Grid, int Row, int Column) { return Grid->model()->index(Row, Column); }
    static void ClickCell(QTableWidget* Grid, int Row, int Column) { ClickIndex(Grid, At(Grid, Row, Column)); }
    static void DoubleClickCell(QTableWidget* Grid, int Row, int Column) {
        DoubleClickIndex(Grid, At(Grid, Row, Column));
    }
    // The combo box's list opened with a click, the pointer moved onto item Row and the item clicked. For a
    // double-click's time after it opens, the list takes no release of the button unless the pointer moved more
    // than 9 pixels from where the box was pressed (so that the release of the opening click picks nothing): the
    // move onto the item, as the user's pointer makes it, lets the click through at once, however long the
    // machine took to get there.
    static void PickFromList(QComboBox* Box, int Row) {
        QSignalSpy picked(Box, &QComboBox::activated);
        QTest::mouseClick(Box, Qt::LeftButton);
        QAbstractItemView* list = Box->view();
        ASSERT_TRUE(list->isVisible());
        const QPoint at = list->visualRect(list->model()->index(Row, 0)).center();
        ASSERT_GT((list->viewport()->mapToGlobal(at) - Box->mapToGlobal(Box->rect().center())).manhattanLength(), 9);
        MovePointer(list->viewport(), at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(picked.count(), 1);
        EXPECT_EQ(picked.at(0).at(0).toInt(), Row);
        EXPECT_FALSE(list->isVisible());
    }
    static void RightClickCell(QTableWidget* Grid, int Row, int Column) {
        RightClick(Grid->viewport(), Grid->visualRect(At(Grid, Row, Column)).center());
    }
    // The menu now popped up, its item of that name clicked at its place.
    static void ClickMenuItem(const QString& Name) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu shown";
        QAction* action = menu->findChild<QAction*>(Name);
        ASSERT_NE(action, nullptr) << Name.toStdString();
        ASSERT_TRUE(menu->actions().contains(action));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
    QString ShownStandard() const { return TMain::GraphTitle(Main->StandardsView->Graph); }
    // Two species (points 10 to 15, 20 to 40) on standards A and B; A shown.
    void TwoSpeciesOnTwoStandards() {
        AddStandards({Run("A.fdbs", 1), Run("B.fdbs", 2)});
        Main->s_SampleListSelectCell(0, 0);
        for (int v : {10, 15, 20, 40})
            Main->s_ReadingClick(v);
        ASSERT_EQ(Project->_sp, 2);
    }
};

TEST_F(GridGesturesTest, TheStandardsListShowsTheRunClickedOrReachedWithTheArrowKeys) {
    AddStandards({Run("A.fdbs", 1), Run("B.fdbs", 2), Run("C.fdbs", 3)});
    ShowWindow();
    QTableWidget* list = Main->StandardsView->SampleList;

    ClickCell(list, 1, 0);
    EXPECT_EQ(Project->_scurrent, 1);
    ClickCell(list, 0, 0);
    EXPECT_EQ(Project->_scurrent, 0);
    EXPECT_EQ(ShownStandard(), Project->StandardsFolder() + "A.fdbs");
    EXPECT_EQ(Main->StandardsView->Reading->data()->at(30)->value, 2.0);

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Project->_scurrent, 1);
    EXPECT_EQ(ShownStandard(), Project->StandardsFolder() + "B.fdbs");
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Project->_scurrent, 2);
    QTest::keyClick(list, Qt::Key_Down); // past the last row: stays
    EXPECT_EQ(Project->_scurrent, 2);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(Project->_scurrent, 1);
    EXPECT_EQ(Main->StandardsView->Reading->data()->at(30)->value, 3.0);
    QTest::keyClick(list, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Project->_scurrent, 0);

    // Removing the selected standard with the button: the list and the chart go on the next one.
    QTest::mouseClick(Main->StandardsView->BtnRemoveSelected, Qt::LeftButton);
    EXPECT_EQ(Project->_s, 2);
    EXPECT_EQ(Cell(list, 0, 0), "B.fdbs");
    EXPECT_EQ(ShownStandard(), Project->StandardsFolder() + "B.fdbs");
}

TEST_F(GridGesturesTest, TheSamplesListShowsTheRunClickedOrReachedWithTheArrowKeys) {
    Dialogs.Script.FileAnswers.push_back(QStringList{Run("S1.fdbs", 1), Run("S2.fdbs", 2), Run("S3.fdbs", 3)});
    Main->a_TBtnAddClick();
    ShowWindow();
    ClickTab(Main->TabSamples);
    QTableWidget* list = Main->SamplesView->SampleList;
    const auto shown = [&] { return TMain::GraphTitle(Main->SamplesView->Graph); };

    ClickCell(list, 1, 0);
    EXPECT_EQ(Project->_acurrent, 1);
    EXPECT_EQ(shown(), Project->SamplesFolder() + "S2.fdbs");
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(Project->_acurrent, 0);
    EXPECT_EQ(shown(), Project->SamplesFolder() + "S1.fdbs");
    EXPECT_EQ(Main->SamplesView->Reading->data()->at(30)->value, 2.0);
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Project->_acurrent, 2);
    EXPECT_EQ(shown(), Project->SamplesFolder() + "S3.fdbs");

    // "Remove Selected" with the mouse: the list and the chart go on the row now current.
    ClickCell(list, 1, 0);
    QTest::mouseClick(Main->SamplesView->BtnRemoveSelected, Qt::LeftButton);
    EXPECT_EQ(Project->_a, 2);
    EXPECT_EQ(Cell(list, 1, 0), "S3.fdbs");
    EXPECT_EQ(shown(), Project->SamplesFolder() + "S3.fdbs");
}

TEST_F(GridGesturesTest, TheCalibrationListShowsTheSpeciesClickedOrReachedWithTheArrowKeys) {
    ThreeCalibratedStandards();
    Main->s_ReadingClick(45);
    Main->s_ReadingClick(60);
    ShowWindow();
    ClickTab(Main->TabCalibration);
    QTableWidget* list = Main->c_SampleList;
    ASSERT_EQ(list->rowCount(), 2);
    ASSERT_EQ(Project->_spcurrent, 1);

    ClickCell(list, 0, 0);
    EXPECT_EQ(Project->_spcurrent, 0);
    EXPECT_EQ(Main->c_EdSlope->text(), "2.500"); // areas 2.5, 5, 7.5 at 1, 2, 3
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Project->_spcurrent, 1);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(Project->_spcurrent, 0);
    EXPECT_EQ(Main->c_EdSlope->text(), "2.500");

    // "Measured By:" picked from its list with the mouse: the fit of the heights at once.
    QComboBox* by = Main->c_CmboMeasuredBy;
    PickFromList(by, 1);
    EXPECT_EQ(by->currentText(), "Peak Height");
    EXPECT_EQ(Project->SpeciesTable[0].MeasuredBy, 1);
    EXPECT_EQ(Main->c_EdSlope->text(), "1.000");
    EXPECT_EQ(Main->c_Graph->yAxis->label(), "Peak Height");
}

// The include box toggles on one click and, once it has the keyboard focus, on Space; the calibration follows.
TEST_F(GridGesturesTest, IncludeBoxesToggleOnAClickAndOnSpace) {
    ThreeCalibratedStandards();
    ShowWindow();
    QTableWidget* grid = Main->StandardsView->Grid;
    ASSERT_EQ(grid->item(1, 1)->checkState(), Qt::Checked);

    ClickCell(grid, 1, 1);
    EXPECT_FALSE(Project->SpeciesTable[0].Included);
    EXPECT_EQ(grid->item(1, 1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(grid->currentColumn(), 1);

    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(Project->SpeciesTable[0].Included);
    EXPECT_EQ(grid->item(1, 1)->checkState(), Qt::Checked);

    // Reached with the keys from the name cell.
    ClickCell(grid, 1, 2);
    QTest::keyClick(grid, Qt::Key_Left);
    ASSERT_EQ(grid->currentColumn(), 1);
    Project->SetModified(false);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(Project->SpeciesTable[0].Included);
    EXPECT_TRUE(Project->ProjectModified);
    ClickTab(Main->TabCalibration);
    EXPECT_EQ(Cell(Main->c_SampleList, 0, 0), QString()); // the only species is left out

    // Space elsewhere, or on the box of a row without a species, changes no box.
    ClickTab(Main->TabStandards);
    ClickCell(grid, 1, 9);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(Project->SpeciesTable[0].Included);
    ClickCell(grid, 2, 1);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->item(2, 1), nullptr);
}

// A concentration typed into its cell: after a double-click, or straight onto the chosen cell as in a
// spreadsheet; Enter takes it, Escape leaves the stored value.
TEST_F(GridGesturesTest, AConcentrationIsTypedIntoItsCell) {
    AddStandards({Run("A.fdbs", 1)});
    Main->s_ReadingClick(20);
    Main->s_ReadingClick(40);
    ShowWindow();
    QTableWidget* grid = Main->StandardsView->Grid;
    const double& conc = Project->StandardTable[0].Species[0].Conc;
    const auto editor = [&] { return qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(1, 10))); };

    DoubleClickCell(grid, 1, 10);
    ASSERT_NE(editor(), nullptr);
    editor()->selectAll();
    QTest::keyClicks(editor(), "2.5");
    QTest::keyClick(editor(), Qt::Key_Return);
    // The editor hands its text over once the key has been handled.
    ASSERT_TRUE(WaitUntil([&] { return editor() == nullptr; }));
    EXPECT_EQ(conc, 2.5);
    EXPECT_EQ(Cell(grid, 1, 10), "2.5");
    EXPECT_TRUE(Main->CalibrationTabStale());

    ClickCell(grid, 1, 9);
    QTest::keyClick(grid, Qt::Key_Right);
    ASSERT_EQ(grid->currentColumn(), 10);
    QTest::keyClicks(grid, "4");
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), "2");
    EXPECT_EQ(editor()->text(), "42");
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return editor() == nullptr; }));
    EXPECT_EQ(conc, 42);
    EXPECT_EQ(Cell(grid, 1, 10), "42");

    QTest::keyClicks(grid, "7");
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return editor() == nullptr; }));
    EXPECT_EQ(conc, 42);
    EXPECT_EQ(Cell(grid, 1, 10), "42");

    // "Concentration:" typed below the list and applied to every species with "Apply to All".
    QLineEdit* all = Main->StandardsView->EdConcentration;
    QTest::mouseClick(all, Qt::LeftButton);
    QTest::keyClicks(all, "1.5");
    QTest::mouseClick(Main->StandardsView->ConcApply, Qt::LeftButton);
    EXPECT_EQ(conc, 1.5);
    EXPECT_EQ(Cell(grid, 1, 10), "1.5");

    // The name typed the same way; a cell that is not editable takes no typing.
    ClickCell(grid, 1, 2);
    QTest::keyClicks(grid, "D");
    auto* name = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(1, 2)));
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, "MA");
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return Project->SpeciesTable[0].Name == "DMA"; }));
    ClickCell(grid, 1, 9);
    QTest::keyClicks(grid, "5");
    EXPECT_EQ(grid->indexWidget(grid->model()->index(1, 9)), nullptr);
    EXPECT_EQ(Cell(grid, 1, 9), "2.500");
}

// A baseline choice picked from the cell's list takes effect on the pick, with the mouse or with the keys.
TEST_F(GridGesturesTest, ABaselineChoicePickedFromTheListTakesEffectAtOnce) {
    AddStandards({Run("A.fdbs", 1)});
    // The window's ends at different heights, so that every choice gives another baseline: points 25 and 40.
    Main->s_ReadingClick(25);
    Main->s_ReadingClick(40);
    ShowWindow();
    QTableWidget* grid = Main->StandardsView->Grid;
    const TStandardSpeciesRec& r = Project->StandardTable[0].Species[0];
    ASSERT_EQ(Cell(grid, 1, 11), "Average");
    const double average = r.Baseline;
    const auto combo = [&] { return qobject_cast<QComboBox*>(grid->indexWidget(grid->model()->index(1, 11))); };

    // The mouse: the editor opened with a double-click, its list with a click, the item clicked.
    DoubleClickCell(grid, 1, 11);
    ASSERT_NE(combo(), nullptr);
    QComboBox* box = combo();
    ASSERT_EQ(box->itemText(1), "Start Point");
    PickFromList(box, 1);
    EXPECT_EQ(Cell(grid, 1, 11), "Start Point");
    EXPECT_DOUBLE_EQ(r.Baseline, Project->SpeciesTable[0].Start.Y);
    EXPECT_NE(r.Baseline, average);
    EXPECT_EQ(Cell(grid, 1, 6), FixedText(r.Baseline));
    EXPECT_EQ(Cell(grid, 1, 8), FixedText(r.PeakHeight));
    EXPECT_TRUE(WaitUntil([&] { return combo() == nullptr; })); // the editor closed with the pick

    // The keys: F2 opens the editor, Alt+Down its list, the arrows and Enter pick.
    ClickCell(grid, 1, 10);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(combo(), nullptr);
    box = combo();
    EXPECT_EQ(box->currentText(), "Start Point");
    {
        QSignalSpy picked(box, &QComboBox::activated);
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_Home);
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
        ASSERT_EQ(picked.count(), 1);
    }
    EXPECT_EQ(Cell(grid, 1, 11), "Finish Point");
    EXPECT_DOUBLE_EQ(r.Baseline, Project->SpeciesTable[0].Finish.Y);
    EXPECT_EQ(Cell(grid, 1, 6), FixedText(r.Baseline));
    EXPECT_TRUE(WaitUntil([&] { return combo() == nullptr; }));

    // Stepped with the arrow keys in the closed editor: each step is a pick, the editor stays for the next.
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(combo(), nullptr);
    box = combo();
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(Cell(grid, 1, 11), "Start Point");
    EXPECT_DOUBLE_EQ(r.Baseline, Project->SpeciesTable[0].Start.Y);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(Cell(grid, 1, 11), "Average");
    EXPECT_DOUBLE_EQ(r.Baseline, average);
    ProcessEventsFor(50);
    EXPECT_EQ(combo(), box);
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return combo() == nullptr; }));
    EXPECT_EQ(Cell(grid, 1, 11), "Average");

    // The species' own name picked: "Average" again (from "Start Point").
    Project->SetBaselineType(0, "Start Point");
    DoubleClickCell(grid, 1, 11);
    ASSERT_NE(combo(), nullptr);
    box = combo();
    ASSERT_EQ(box->itemText(3), "0");
    PickFromList(box, 3);
    EXPECT_EQ(Cell(grid, 1, 11), "Average");
    EXPECT_DOUBLE_EQ(r.Baseline, average);
}

// An editor closed without a pick changes nothing: neither a text the list does not hold (a file's "Xyz") nor a
// listed one, and the project stays unchanged.
TEST_F(GridGesturesTest, ABaselineEditorClosedWithoutAPickChangesNothing) {
    AddStandards({Run("A.fdbs", 1)});
    Main->s_ReadingClick(25);
    Main->s_ReadingClick(40);
    ShowWindow();
    QTableWidget* grid = Main->StandardsView->Grid;
    const auto combo = [&] { return qobject_cast<QComboBox*>(grid->indexWidget(grid->model()->index(1, 11))); };
    const struct {
        const char* Stored;
        Qt::Key Close;
    } cases[] = {
        {"Xyz", Qt::Key_Return}, {"Xyz", Qt::Key_Tab}, {"Xyz", Qt::Key_Escape}, {"Start Point", Qt::Key_Return}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Stored) + " " + QKeySequence(c.Close).toString().toStdString());
        Project->SetBaselineType(0, c.Stored);
        Project->SetModified(false);
        const double baseline = Project->StandardTable[0].Species[0].Baseline;
        ASSERT_EQ(Cell(grid, 1, 11), c.Stored);
        ClickCell(grid, 1, 10);
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_NE(combo(), nullptr);
        // The editor shows what the cell holds, listed or not.
        EXPECT_EQ(combo()->currentIndex() >= 0 ? combo()->currentText() : combo()->placeholderText(), c.Stored);
        QTest::keyClick(combo(), c.Close);
        ASSERT_TRUE(WaitUntil([&] { return combo() == nullptr; }));
        EXPECT_EQ(Cell(grid, 1, 11), c.Stored);
        EXPECT_EQ(Project->SpeciesTable[0].BaselineType, c.Stored);
        EXPECT_DOUBLE_EQ(Project->StandardTable[0].Species[0].Baseline, baseline);
        EXPECT_FALSE(Project->ProjectModified);
    }
}

// The species menu opens on a right-click on the grid and from "Modify species": it offers its items for the
// rows of species only, recolours and deletes the species clicked.
TEST_F(GridGesturesTest, TheSpeciesMenuActsOnTheRowRightClicked) {
    TwoSpeciesOnTwoStandards();
    ShowWindow();
    QTableWidget* grid = Main->StandardsView->Grid;

    // A row without a species: both items offered disabled.
    RightClickCell(grid, 4, 2);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menu, Main->s_PopPoint);
    EXPECT_FALSE(Main->s_DeleteSpecies->isEnabled());
    EXPECT_FALSE(Main->s_ChangeColour->isEnabled());
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() == nullptr; }));

    // "Change Colour" on the second species: the colour dialog, its colour taken with OK.
    OnModal<QColorDialog>([](QColorDialog* dlg) {
        dlg->setCurrentColor(QColor(0x12, 0x34, 0x56));
        auto* buttons = dlg->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    RightClickCell(grid, 2, 5);
    EXPECT_TRUE(Main->s_ChangeColour->isEnabled());
    ClickMenuItem("s_ChangeColour");
    ASSERT_TRUE(WaitUntil([&] { return Project->SpeciesTable[1].Color != 0x0000FF; }));
    EXPECT_EQ(Project->SpeciesTable[1].Color, ColorValue(QColor(0x12, 0x34, 0x56)));
    EXPECT_EQ(Project->SpeciesTable[0].Color, 0x00FF00);

    // "Delete Species" on the first: the second takes its place.
    RightClickCell(grid, 1, 2);
    ClickMenuItem("s_DeleteSpecies");
    EXPECT_EQ(Project->_sp, 1);
    EXPECT_EQ(Project->SpeciesTable[0].Color, ColorValue(QColor(0x12, 0x34, 0x56)));
    EXPECT_EQ(Cell(grid, 1, 3), "0.167");
    EXPECT_EQ(Cell(grid, 2, 2), QString());

    // From "Modify species": the menu of the row chosen in the grid.
    ClickCell(grid, 1, 3);
    QTimer::singleShot(0, [] { ClickMenuItem("s_DeleteSpecies"); });
    QTest::mouseClick(Main->StandardsView->TBtnPoints, Qt::LeftButton);
    EXPECT_EQ(Project->_sp, 0);
    EXPECT_EQ(Cell(grid, 1, 2), QString());
}

} // namespace
