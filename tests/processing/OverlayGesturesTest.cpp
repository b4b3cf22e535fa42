// The overlays as the user works them, on the shown windows: the overlay buttons clicked, the entries chosen in
// the choice dialog with clicks and its buttons, and in the overlay window a rectangle dragged to zoom, "Zoom Out",
// the chart's menu opened with a right-click and its items clicked, the window closed with Escape.

#include "ProjectWindowTest.h"
#include "TClicks.h"
#include "TOverlayFrm.h"
#include "TOverlayGraphFrm.h"
#include "TReportDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

class OverlayGesturesTest : public PeakRunsTest {
protected:
    QTemporaryDir Out;
    int Previewed = 0;
    decltype(ChartPreviewer) SavedPreviewer = ChartPreviewer;
    decltype(ChartPrinterChooser) SavedChooser = ChartPrinterChooser;

    void SetUp() override {
        PeakRunsTest::SetUp();
        // The preview and the printer are the platform's own windows: their places are taken by a count and a
        // PDF file.
        ChartPreviewer = [this](QPrinter&, const std::function<void(QPrinter*)>&, QWidget*) { ++Previewed; };
        ChartPrinterChooser = [this](QPrinter& Printer, QWidget*) {
            Printer.setOutputFormat(QPrinter::PdfFormat);
            Printer.setOutputFileName(Out.filePath("printed.pdf"));
            return true;
        };
    }
    void TearDown() override {
        ChartPreviewer = SavedPreviewer;
        ChartPrinterChooser = SavedChooser;
        PeakRunsTest::TearDown();
    }

    static void ClickItem(QListWidget* List, int Row, Qt::KeyboardModifiers Keys = {}) {
        ClickIndex(List, List->model()->index(Row, 0), Keys);
    }
    static QStringList Texts(const QListWidget* List) {
        QStringList texts;
        for (int i = 0; i < List->count(); ++i)
            texts << List->item(i)->text();
        return texts;
    }
    // The chart's menu opened with a right-click and its item of that name clicked.
    static void ChooseFromChartMenu(QCustomPlot* Graph, const QString& Name) {
        RightClick(Graph, Graph->rect().center());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu shown";
        EXPECT_EQ(menu->objectName(), "PopGraph");
        QAction* action = menu->findChild<QAction*>(Name);
        ASSERT_NE(action, nullptr) << Name.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // A rectangle dragged with the left button from From to To: while it is dragged the grey dotted rectangle
    // is drawn.
    static void DragRectangle(QCustomPlot* Graph, QPoint From, QPoint To) {
        QTest::mousePress(Graph, Qt::LeftButton, {}, From);
        QTest::mouseMove(Graph, (From + To) / 2);
        QTest::mouseMove(Graph, To);
        EXPECT_TRUE(Graph->selectionRect()->isActive());
        EXPECT_EQ(Graph->selectionRect()->rect().normalized(), QRect(From, To).normalized());
        EXPECT_EQ(Graph->selectionRect()->pen().color(), QColor(Qt::gray));
        EXPECT_EQ(Graph->selectionRect()->pen().style(), Qt::DotLine);
        QTest::mouseRelease(Graph, Qt::LeftButton, {}, To);
        EXPECT_FALSE(Graph->selectionRect()->isActive());
    }
    struct TView {
        QCPRange X, Y;
    };
    static TView View(QCustomPlot* Graph) { return {Graph->xAxis->range(), Graph->yAxis->range()}; }
    // The dragged zoom and the way back on the shown overlay window.
    static void ZoomInAndOut(TOverlayGraphFrm* Frm) {
        QCustomPlot* g = Frm->Graph;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frm, 30000));
        g->replot();
        const TView home = View(g);
        EXPECT_FALSE(Frm->TBtnZoomOut->isEnabled());
        const QRect plot = g->axisRect()->rect();
        const QPoint from(plot.left() + plot.width() / 4, plot.top() + plot.height() / 5);
        const QPoint to(plot.left() + plot.width() / 2, plot.top() + plot.height() / 2);
        const double x1 = g->xAxis->pixelToCoord(from.x()), x2 = g->xAxis->pixelToCoord(to.x());
        const double y1 = g->yAxis->pixelToCoord(to.y()), y2 = g->yAxis->pixelToCoord(from.y());
        DragRectangle(g, from, to);
        // The axes show what the rectangle held; nothing moved aside.
        EXPECT_NEAR(g->xAxis->range().lower, x1, 1e-9);
        EXPECT_NEAR(g->xAxis->range().upper, x2, 1e-9);
        EXPECT_NEAR(g->yAxis->range().lower, y1, 1e-9);
        EXPECT_NEAR(g->yAxis->range().upper, y2, 1e-9);
        EXPECT_TRUE(Frm->TBtnZoomOut->isEnabled());

        // Zoomed again inside the zoom, drawn from the lower right: one "Zoom Out" brings the first view back.
        DragRectangle(g, to - QPoint(10, 10), from + QPoint(10, 10));
        EXPECT_LT(g->xAxis->range().size(), x2 - x1);
        QTest::mouseClick(Frm->TBtnZoomOut, Qt::LeftButton);
        EXPECT_EQ(g->xAxis->range(), home.X);
        EXPECT_EQ(g->yAxis->range(), home.Y);
        EXPECT_FALSE(Frm->TBtnZoomOut->isEnabled());

        // The wheel zooms about the mouse; "Zoom Out" undoes that too.
        const QPoint centre = plot.center();
        QWheelEvent wheel(centre, g->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(g, &wheel);
        EXPECT_LT(g->xAxis->range().size(), home.X.size());
        EXPECT_TRUE(Frm->TBtnZoomOut->isEnabled());
        QTest::mouseClick(Frm->TBtnZoomOut, Qt::LeftButton);
        EXPECT_EQ(g->xAxis->range(), home.X);
        EXPECT_EQ(g->yAxis->range(), home.Y);

        // A click without a drag zooms nothing, nor does a drag with the right button.
        QTest::mouseClick(g, Qt::LeftButton, {}, from);
        QTest::mousePress(g, Qt::RightButton, {}, from);
        QTest::mouseMove(g, to);
        EXPECT_FALSE(g->selectionRect()->isActive());
        QTest::mouseRelease(g, Qt::RightButton, {}, to);
        EXPECT_EQ(g->xAxis->range(), home.X);
        EXPECT_EQ(g->yAxis->range(), home.Y);
        EXPECT_FALSE(Frm->TBtnZoomOut->isEnabled());
    }
    // A rectangle dragged from any corner to the opposite one zooms onto it; a drag along a line (no height) or of
    // no more than a click's stray zooms nothing; once let go nothing of the rectangle stays drawn.
    static void ZoomEitherWay(TOverlayGraphFrm* Frm) {
        QCustomPlot* g = Frm->Graph;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frm, 30000));
        g->replot();
        const QCPRange x = g->xAxis->range();
        const QCPRange y = g->yAxis->range();
        const auto drawnAsFresh = [&] {
            QCoreApplication::processEvents();
            const QImage shown = g->grab().toImage();
            g->replot();
            return shown == g->grab().toImage();
        };
        const QRect plot = g->axisRect()->rect();
        const QPoint a(plot.left() + plot.width() / 4, plot.top() + plot.height() / 5);
        const QPoint b(plot.left() + plot.width() / 2, plot.top() + plot.height() / 2);
        const struct {
            const char* Way;
            QPoint From, To;
        } drags[] = {{"down and right", a, b},
                     {"up and left", b, a},
                     {"up and right", {a.x(), b.y()}, {b.x(), a.y()}},
                     {"down and left", {b.x(), a.y()}, {a.x(), b.y()}}};
        for (const auto& d : drags) {
            SCOPED_TRACE(d.Way);
            DragRectangle(g, d.From, d.To);
            EXPECT_TRUE(Frm->TBtnZoomOut->isEnabled());
            EXPECT_TRUE(drawnAsFresh());
            QTest::mouseClick(Frm->TBtnZoomOut, Qt::LeftButton);
            EXPECT_EQ(g->xAxis->range(), x);
            EXPECT_EQ(g->yAxis->range(), y);
        }
        // The drags that make no rectangle: along a line, and within a click's stray.
        for (const QPoint& by : {QPoint(60, 0), QPoint(0, 60), QPoint(-2, -1)}) {
            SCOPED_TRACE(by.x());
            QTest::mousePress(g, Qt::LeftButton, {}, b);
            QTest::mouseMove(g, b + by / 2);
            QTest::mouseMove(g, b + by);
            QTest::mouseRelease(g, Qt::LeftButton, {}, b + by);
            EXPECT_FALSE(Frm->TBtnZoomOut->isEnabled());
            EXPECT_EQ(g->xAxis->range(), x);
            EXPECT_TRUE(drawnAsFresh());
        }
    }
};

TEST_F(OverlayGesturesTest, StandardsAreChosenOverlaidZoomedAndTheChartMenuActs) {
    ThreeCalibratedStandards();
    ShowWindow();
    bool chosen = false;
    bool shown = false;
    OnModal<TOverlayFrm>([&](TOverlayFrm* Frm) {
        EXPECT_EQ(Texts(Frm->List1), (QStringList{"A.fdbs", "B.fdbs", "C.fdbs"}));
        // One entry is not enough: the message, and the dialog stays open.
        ClickItem(Frm->List1, 1);
        QTest::mouseClick(Frm->BtnAdd, Qt::LeftButton);
        EXPECT_EQ(Texts(Frm->List2), QStringList{"B.fdbs"});
        QTest::mouseClick(Frm->BtnOverlay, Qt::LeftButton);
        EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"You need atleast 2 chromatograms selected to be overlayed."});
        EXPECT_TRUE(Frm->isVisible());
        // Several chosen with Ctrl held; one taken back; all moved over and back.
        ClickItem(Frm->List1, 0);
        ClickItem(Frm->List1, 1, Qt::ControlModifier);
        QTest::mouseClick(Frm->BtnAdd, Qt::LeftButton);
        EXPECT_EQ(Texts(Frm->List2), (QStringList{"B.fdbs", "A.fdbs", "C.fdbs"}));
        EXPECT_EQ(Frm->List1->count(), 0);
        ClickItem(Frm->List2, 0);
        QTest::mouseClick(Frm->BtnRemove, Qt::LeftButton);
        EXPECT_EQ(Texts(Frm->List1), QStringList{"B.fdbs"});
        QTest::mouseClick(Frm->BtnRemoveAll, Qt::LeftButton);
        EXPECT_EQ(Frm->List2->count(), 0);
        QTest::mouseClick(Frm->BtnAddAll, Qt::LeftButton);
        EXPECT_EQ(Texts(Frm->List2), (QStringList{"B.fdbs", "A.fdbs", "C.fdbs"}));
        chosen = true;
        QTest::mouseClick(Frm->BtnOverlay, Qt::LeftButton);
    });
    OnModal<TOverlayGraphFrm>([&](TOverlayGraphFrm* Frm) {
        EXPECT_EQ(Frm->Graph->graphCount(), 4); // three runs and the species' window line
        ZoomInAndOut(Frm);

        ChooseFromChartMenu(Frm->Graph, "GraphPopCopy");
        EXPECT_FALSE(QApplication::clipboard()->image().isNull());
        const QString bmp = Out.filePath("overlay.bmp");
        Dialogs.Script.FileAnswers.push_back(bmp);
        ChooseFromChartMenu(Frm->Graph, "GraphPopSaveImage");
        EXPECT_EQ(Dialogs.Script.Records.back().File.Title, "Save as Image");
        QFile saved(bmp);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.read(2), "BM");
        ChooseFromChartMenu(Frm->Graph, "GraphPopPrintPrev");
        EXPECT_EQ(Previewed, 1);
        ChooseFromChartMenu(Frm->Graph, "GraphPopPrint");
        QFile printed(Out.filePath("printed.pdf"));
        ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
        EXPECT_EQ(printed.read(4), "%PDF");
        shown = true;
        QTest::keyClick(Frm, Qt::Key_Escape);
    });
    QTest::mouseClick(Main->StandardsView->BtnOverlay, Qt::LeftButton);
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(OverlayGesturesTest, SamplesAreOverlaidAndZoomedAndCancelBuildsNothing) {
    ThreeCalibratedStandards();
    Dialogs.Script.FileAnswers.push_back(QStringList{Run("S1.fdbs", 1), Run("S2.fdbs", 2)});
    Main->a_TBtnAddClick();
    ShowWindow();
    ClickTab(Main->TabSamples);

    // Cancel: no overlay window.
    bool cancelled = false;
    OnModal<TOverlayFrm>([&](TOverlayFrm* Frm) {
        QTest::mouseClick(Frm->BtnAddAll, Qt::LeftButton);
        cancelled = true;
        QTest::mouseClick(Frm->BtnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(Main->SamplesView->BtnOverlay, Qt::LeftButton);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    bool shown = false;
    OnModal<TOverlayFrm>([&](TOverlayFrm* Frm) {
        ClickItem(Frm->List1, 0);
        ClickItem(Frm->List1, 1, Qt::ShiftModifier);
        QTest::mouseClick(Frm->BtnAdd, Qt::LeftButton);
        EXPECT_EQ(Texts(Frm->List2), (QStringList{"S1.fdbs", "S2.fdbs"}));
        QTest::mouseClick(Frm->BtnOverlay, Qt::LeftButton);
    });
    OnModal<TOverlayGraphFrm>([&](TOverlayGraphFrm* Frm) {
        EXPECT_EQ(Frm->Graph->graphCount(), 3); // two runs and the shown sample's area
        ZoomInAndOut(Frm);
        ZoomEitherWay(Frm);
        shown = true;
        QTest::keyClick(Frm, Qt::Key_Escape);
    });
    QTest::mouseClick(Main->SamplesView->BtnOverlay, Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(OverlayGesturesTest, CalibrationsAreOverlaidFromTheirTab) {
    ThreeCalibratedStandards();
    Main->s_ReadingClick(45);
    Main->s_ReadingClick(60);
    ShowWindow();
    ClickTab(Main->TabCalibration);
    bool shown = false;
    OnModal<TOverlayFrm>([&](TOverlayFrm* Frm) {
        EXPECT_EQ(Frm->List1->count(), 2);
        QTest::mouseClick(Frm->BtnAddAll, Qt::LeftButton);
        QTest::mouseClick(Frm->BtnOverlay, Qt::LeftButton);
    });
    OnModal<TOverlayGraphFrm>([&](TOverlayGraphFrm* Frm) {
        EXPECT_EQ(Frm->Graph->graphCount(), 4); // a point and a line series for each species
        ZoomInAndOut(Frm);
        shown = true;
        QTest::keyClick(Frm, Qt::Key_Escape);
    });
    QTest::mouseClick(Main->c_BtnOverlay, Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Project->_spcurrent, 1); // the tab shows the last species overlaid
}

} // namespace
