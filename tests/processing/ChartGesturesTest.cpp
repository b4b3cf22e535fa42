// The chromatogram charts as the user works them, with the mouse on the shown window: two clicks on the curve
// make a species, a window end dragged along the curve, a rectangle dragged to zoom and the zoom buttons, and
// the axes fitting each run picked from the list. Every gesture is a press, move and release at the pixels of
// the plot, so that the chart's own handling of the mouse is in the path.
//
// The runs are smoothed with period 1, so the curve is the signal itself: 100 points, one every half second,
// 1.00 everywhere except a triangle of height Amount centred on point 30 and ten points wide on each side.

#include "Evaluation.h"
#include "ProjectWindowTest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

class ChartGesturesTest : public PeakRunsTest {
protected:
    void AddSamples(const QStringList& Paths) {
        Dialogs.Script.FileAnswers.push_back(Paths);
        Main->a_TBtnAddClick();
    }

    // The window on screen with the chart laid out, so that pixels map to the axes as the user sees them.
    void ShowWindow() {
        Main->resize(1200, 900);
        ShowPastStartupDialog(*Main);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Main));
        LayOut();
    }
    void LayOut() {
        for (TChromatogramTabView* view : {Main->StandardsView, Main->SamplesView})
            view->Graph->replot();
    }

    // The tab chosen on its tab bar, as the user does.
    void ClickTab(QWidget* Tab) {
        QTabBar* bar = Main->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Main->PageControl1->indexOf(Tab)).center());
        ASSERT_EQ(Main->PageControl1->currentWidget(), Tab);
        LayOut();
    }
    // A row of a run list clicked.
    void ClickListRow(QTableWidget* List, int Row) {
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(List->item(Row, 0)).center());
        LayOut();
    }

    static QPoint PixelOf(QCustomPlot* Graph, double X, double Y) {
        return {qRound(Graph->xAxis->coordToPixel(X)), qRound(Graph->yAxis->coordToPixel(Y))};
    }
    // The pixel of point i of the standards tab's curve.
    QPoint CurvePixel(int i) {
        const TRunCurve& c = Project->ShownCurve(rkStandards);
        return PixelOf(Main->StandardsView->Graph, c.X[static_cast<std::size_t>(i)], c.Y[static_cast<std::size_t>(i)]);
    }
    void ClickCurve(int i) {
        QTest::mouseClick(Main->StandardsView->Graph, Qt::LeftButton, {}, CurvePixel(i));
        LayOut();
    }
    // Pressed at From, moved there in steps, released at To.
    static void Drag(QWidget* Widget, QPoint From, QPoint To) {
        QTest::mousePress(Widget, Qt::LeftButton, {}, From);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(Widget, From + (To - From) * step / 4);
        QTest::mouseRelease(Widget, Qt::LeftButton, {}, To);
    }

    static QStringList RowTexts(const QTableWidget* Grid, int Row, int From, int To) {
        QStringList texts;
        for (int c = From; c <= To; ++c)
            texts << Cell(Grid, Row, c);
        return texts;
    }
};

// Runs of different heights picked one after another from each tab's list: with the Auto boxes ticked the axes
// show what the Auto edits say, the curve shown end to end, whatever the species' series showed on the run
// before.
TEST_F(ChartGesturesTest, TheAxesFitEachRunPickedFromTheList) {
    const int heights[] = {60, 900, 225, 1180};
    QStringList standards, samples;
    for (int i = 0; i < 4; ++i) {
        standards << Run(QStringLiteral("std%1.fdbs").arg(i + 1), heights[i]);
        samples << Run(QStringLiteral("smp%1.fdbs").arg(i + 1), heights[i]);
    }
    AddStandards(standards);
    AddSamples(samples);
    // A species from the top of the peak onwards: its window series on the standards, its area on the samples.
    Main->s_SampleListSelectCell(0, 0);
    Main->s_ReadingClick(30);
    Main->s_ReadingClick(45);
    ShowWindow();
    for (QWidget* tab : {Main->TabStandards, Main->TabSamples}) {
        ClickTab(tab);
        TChromatogramTabView* view = tab == Main->TabStandards ? Main->StandardsView : Main->SamplesView;
        for (int row : {0, 3, 2, 1, 0, 2}) {
            ClickListRow(view->SampleList, row);
            SCOPED_TRACE(view->objectName().toStdString() + " row " + std::to_string(row));
            ASSERT_EQ(Project->Shown(view->Kind()), row);
            const auto edit = [&](TChartViewControls::TAxisEnd End) {
                return view->Axis->Edit(End)->text().toDouble();
            };
            EXPECT_DOUBLE_EQ(edit(TChartViewControls::aeYMax), 1 + heights[row]);
            EXPECT_NEAR(view->Graph->yAxis->range().lower, edit(TChartViewControls::aeYMin), 0.01);
            EXPECT_NEAR(view->Graph->yAxis->range().upper, edit(TChartViewControls::aeYMax), 0.01);
            EXPECT_NEAR(view->Graph->xAxis->range().lower, edit(TChartViewControls::aeXMin), 0.01);
            EXPECT_NEAR(view->Graph->xAxis->range().upper, edit(TChartViewControls::aeXMax), 0.01);
        }
    }
}

} // namespace
