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
#include <QImage>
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
        PeakRunsTest::ShowWindow(QSize(1200, 900));
        LayOut();
    }
    void LayOut() {
        for (TChromatogramTabView* view : {Main->StandardsView, Main->SamplesView})
            view->Graph->replot();
    }

    void ClickTab(QWidget* Tab) {
        PeakRunsTest::ClickTab(Tab);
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
    // Pressed at From, moved to To in steps, released there.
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

TEST_F(ChartGesturesTest, TwoClicksOnTheCurveMakeASpecies) {
    AddStandards({Run("A.fdbs", 1)});
    ShowWindow();
    QToolButton* points = Main->StandardsView->TBtnPoints;
    EXPECT_FALSE(points->isEnabled());

    ClickCurve(20);
    EXPECT_EQ(Project->_sppair, 1);
    EXPECT_TRUE(Project->SpeciesTable[0].Started);
    EXPECT_EQ(Project->SpeciesTable[0].StartIndex, 20);
    EXPECT_TRUE(points->isEnabled());
    ASSERT_TRUE(Main->StandardsView->Grid->item(1, 1));
    EXPECT_EQ(Main->StandardsView->Grid->item(1, 1)->checkState(), Qt::Checked);
    EXPECT_FALSE(Main->StandardsView->Reading->selected()); // the curve is drawn as before
    EXPECT_EQ(RowTexts(Main->StandardsView->Grid, 1, 2, 10), (QStringList{"0", "0.167", "", "", "", "", "", "", "0"}));
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());

    ClickCurve(40);
    ASSERT_EQ(Project->_sp, 1);
    EXPECT_EQ(Project->_sppair, 0);
    EXPECT_EQ(Project->SpeciesTable[0].FinishIndex, 40);
    EXPECT_EQ(RowTexts(Main->StandardsView->Grid, 1, 2, 11),
              (QStringList{"0", "0.167", "0.333", "0.250", "1.000", "2.000", "1.000", "2.500", "0", "Average"}));
    EXPECT_TRUE(points->isEnabled());
    EXPECT_TRUE(Project->ProjectModified);
    // Clicks are no zoom.
    EXPECT_FALSE(Main->StandardsView->Axis->Zoomed());
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());

    // A click beside the curve is no point of it.
    const QPoint beside = CurvePixel(60) - QPoint(0, 60);
    QTest::mouseClick(Main->StandardsView->Graph, Qt::LeftButton, {}, beside);
    EXPECT_EQ(Project->_sppair, 0);
    EXPECT_FALSE(Project->SpeciesTable[1].Started);

    // The README's way: the start and the end of the peak, clicked once each.
    ClickCurve(22);
    ClickCurve(38);
    ASSERT_EQ(Project->_sp, 2);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 2, 2), "1");
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 2, 3), "0.183");
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 2, 4), "0.317");

    // The top of the peak, then its falling flank a quarter of the way from point 33 to 34: the nearer point.
    ClickCurve(30);
    QTest::mouseClick(Main->StandardsView->Graph, Qt::LeftButton, {}, (CurvePixel(33) * 3 + CurvePixel(34)) / 4);
    ASSERT_EQ(Project->_sp, 3);
    EXPECT_EQ(Project->SpeciesTable[2].StartIndex, 30);
    EXPECT_EQ(Project->SpeciesTable[2].FinishIndex, 33);
}

TEST_F(ChartGesturesTest, AWindowEndDraggedAlongTheCurveMovesTheSpecies) {
    AddStandards({Run("A.fdbs", 1)});
    ShowWindow();
    ClickCurve(20);
    ClickCurve(40);
    ASSERT_EQ(Project->_sp, 1);
    const TSpeciesRec& sp = Project->SpeciesTable[0];
    const TRunCurve& c = Project->ShownCurve(rkStandards);
    const TAxisLimits x = Main->StandardsView->Axis->BottomAxis();

    // The finish end taken and moved left along the curve: it snaps onto point 36.
    const QPoint finish = CurvePixel(40);
    Drag(Main->StandardsView->Graph, finish, QPoint(CurvePixel(36).x(), finish.y()));
    EXPECT_EQ(sp.FinishIndex, 36);
    EXPECT_EQ(sp.Finish.X, c.X[36]);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 4), "0.300");
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 9), FixedText(Project->StandardTable[0].Species[0].PeakArea));

    // The start end moved right: the start follows. A drag is neither a zoom nor a new point.
    const QPoint start = CurvePixel(20);
    Drag(Main->StandardsView->Graph, start, QPoint(CurvePixel(25).x(), start.y()));
    EXPECT_EQ(sp.StartIndex, 25);
    EXPECT_EQ(Cell(Main->StandardsView->Grid, 1, 3), FixedText(c.X[25]));
    EXPECT_EQ(Project->_sp, 1);
    EXPECT_EQ(Project->_sppair, 0);
    EXPECT_FALSE(Main->StandardsView->Axis->Zoomed());
    EXPECT_DOUBLE_EQ(Main->StandardsView->Axis->BottomAxis().Minimum, x.Minimum);
    EXPECT_DOUBLE_EQ(Main->StandardsView->Axis->BottomAxis().Maximum, x.Maximum);

    // Pressed on a window end and let go without moving: a click on the curve there, which starts a species.
    ClickCurve(25);
    EXPECT_EQ(sp.StartIndex, 25);
    EXPECT_EQ(Project->_sppair, 1);
    EXPECT_EQ(Project->SpeciesTable[1].StartIndex, 25);
}

// Each tab's chart: a rectangle dragged zooms onto it, Zoom In narrows the view, Zoom Out restores the view from
// before the first zoom.
TEST_F(ChartGesturesTest, ARectangleDraggedZoomsAndZoomOutRestoresTheView) {
    AddStandards({Run("A.fdbs", 4)});
    AddSamples({Run("S.fdbs", 2)});
    ShowWindow();
    for (QWidget* tab : {Main->TabStandards, Main->TabSamples}) {
        ClickTab(tab);
        TChromatogramTabView* view = tab == Main->TabStandards ? Main->StandardsView : Main->SamplesView;
        SCOPED_TRACE(view->objectName().toStdString());
        QCustomPlot* graph = view->Graph;
        const QCPRange x = graph->xAxis->range();
        const QCPRange y = graph->yAxis->range();

        // From (0.1 min, 4) to (0.5 min, 2), dragged right and down.
        const QPoint from = PixelOf(graph, 0.1, 4);
        const QPoint to = PixelOf(graph, 0.5, 2);
        Drag(graph, from, to);
        LayOut();
        EXPECT_TRUE(view->Axis->Zoomed());
        const double px = (x.upper - x.lower) / graph->axisRect()->width(); // a pixel's minutes
        const double py = (y.upper - y.lower) / graph->axisRect()->height();
        EXPECT_NEAR(graph->xAxis->range().lower, 0.1, 2 * px);
        EXPECT_NEAR(graph->xAxis->range().upper, 0.5, 2 * px);
        EXPECT_NEAR(graph->yAxis->range().lower, 2, 2 * py);
        EXPECT_NEAR(graph->yAxis->range().upper, 4, 2 * py);
        // No species point was made on the way.
        EXPECT_EQ(Project->_sppair, 0);
        EXPECT_FALSE(Project->SpeciesTable[0].Started);

        // Zoom In narrows further about the centre; one Zoom Out undoes both.
        QTest::mouseClick(view->Axis->ZoomInButton(), Qt::LeftButton);
        EXPECT_LT(graph->xAxis->range().size(), 0.4);
        EXPECT_NEAR(graph->xAxis->range().center(), 0.3, 2 * px);
        QTest::mouseClick(view->Axis->ZoomOutButton(), Qt::LeftButton);
        EXPECT_FALSE(view->Axis->Zoomed());
        EXPECT_DOUBLE_EQ(graph->xAxis->range().lower, x.lower);
        EXPECT_DOUBLE_EQ(graph->xAxis->range().upper, x.upper);
        EXPECT_DOUBLE_EQ(graph->yAxis->range().lower, y.lower);
        EXPECT_DOUBLE_EQ(graph->yAxis->range().upper, y.upper);
    }
}

// The standards tab's chart: a rectangle dragged from any corner to the opposite one zooms onto it and is gone
// from the chart once let go; a drag with the right button draws none and zooms nothing.
TEST_F(ChartGesturesTest, ARectangleDraggedEitherWayZoomsOntoIt) {
    AddStandards({Run("A.fdbs", 4)});
    ShowWindow();
    QCustomPlot* graph = Main->StandardsView->Graph;
    TChartViewControls* axis = Main->StandardsView->Axis;
    const QCPRange x = graph->xAxis->range();
    const QCPRange y = graph->yAxis->range();
    const double px = x.size() / graph->axisRect()->width();
    const double py = y.size() / graph->axisRect()->height();
    // The chart as drawn now, and as a fresh drawing shows it: the same once nothing is left of a rectangle.
    const auto drawnAsFresh = [&] {
        QCoreApplication::processEvents();
        const QImage shown = graph->grab().toImage();
        graph->replot();
        return shown == graph->grab().toImage();
    };
    const struct {
        const char* Way;
        QPointF From, To; // (minutes, signal)
    } drags[] = {{"down and right", {0.1, 4}, {0.5, 2}},
                 {"up and left", {0.5, 2}, {0.1, 4}},
                 {"up and right", {0.1, 2}, {0.5, 4}},
                 {"down and left", {0.5, 4}, {0.1, 2}}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.Way);
        Drag(graph, PixelOf(graph, d.From.x(), d.From.y()), PixelOf(graph, d.To.x(), d.To.y()));
        EXPECT_TRUE(axis->Zoomed());
        EXPECT_NEAR(graph->xAxis->range().lower, 0.1, 2 * px);
        EXPECT_NEAR(graph->xAxis->range().upper, 0.5, 2 * px);
        EXPECT_NEAR(graph->yAxis->range().lower, 2, 2 * py);
        EXPECT_NEAR(graph->yAxis->range().upper, 4, 2 * py);
        EXPECT_NEAR(axis->BottomAxis().Minimum, graph->xAxis->range().lower, 1e-9);
        EXPECT_NEAR(axis->LeftAxis().Maximum, graph->yAxis->range().upper, 1e-9);
        EXPECT_TRUE(drawnAsFresh());
        EXPECT_EQ(Project->_sppair, 0);
        QTest::mouseClick(axis->ZoomOutButton(), Qt::LeftButton);
        LayOut();
        EXPECT_FALSE(axis->Zoomed());
        EXPECT_EQ(graph->xAxis->range(), x);
        EXPECT_EQ(graph->yAxis->range(), y);
    }

    // The right button: no rectangle, no zoom.
    const QPoint from = PixelOf(graph, 0.1, 4);
    const QPoint to = PixelOf(graph, 0.5, 2);
    QTest::mousePress(graph, Qt::RightButton, {}, from);
    QTest::mouseMove(graph, (from + to) / 2);
    QTest::mouseMove(graph, to);
    EXPECT_FALSE(graph->selectionRect()->isActive());
    QTest::mouseRelease(graph, Qt::RightButton, {}, to);
    EXPECT_FALSE(axis->Zoomed());
    EXPECT_EQ(graph->xAxis->range(), x);
    EXPECT_TRUE(drawnAsFresh());

    // A drag of no more than a click's stray is a click: nothing zooms, nothing stays drawn.
    Drag(graph, from, from + QPoint(-2, -1));
    EXPECT_FALSE(axis->Zoomed());
    EXPECT_TRUE(drawnAsFresh());
}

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
        // An end taken over stays where it is; the ends still ticked fit the next run.
        QTest::mouseClick(view->Axis->AutoBox(TChartViewControls::aeXMax), Qt::LeftButton);
        const double xMax = view->Graph->xAxis->range().upper;
        ClickListRow(view->SampleList, 3);
        EXPECT_DOUBLE_EQ(view->Graph->xAxis->range().upper, xMax);
        EXPECT_NEAR(view->Graph->yAxis->range().upper, 1 + heights[3], 0.01);
        EXPECT_EQ(view->Axis->Edit(TChartViewControls::aeYMax)->text(), QString::number(1 + heights[3]));
    }
}

} // namespace
