// The user's gestures in Quelbo+'s windows, made as the user makes them: mouse and key events at the pixels of the
// shown window, routed by Qt to whatever widget lies there, so that what the window hides or covers cannot be
// clicked.

#include "TAcquisition.h"
#include "TCal3300.h"
#include "TCal3300Panel.h"
#include "TColourBox.h"
#include "TEventWait.h"
#include "TInspectorBar.h"
#include "TLiveCharts.h"
#include "TMainWindowRig.h"
#include "TRadioGroup.h"
#include "TRunFileReader.h"
#include "TSSIPumpSim.h"
#include "TSegmentDisplay.h"
#include "TSequenceGrid.h"
#include "TSequencePanel.h"
#include "TStationRig.h"
#include "TStatusLight.h"
#include "TSwitch.h"
#include "TXMLConfig.h"
#include "TfrmChartProperties.h"
#include "TfrmMain.h"
#include "TfrmMethodEditor.h"
#include "TfrmOffOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Where a point of Widget lies in its window's own coordinates.
QPoint InWindow(const QWidget* Widget, QPoint At) {
    return Widget->mapTo(Widget->window(), At);
}
QPoint InWindow(const QWidget* Widget) {
    return InWindow(Widget, Widget->rect().center());
}

// A press, a release or a click at a pixel of the shown window: the platform hands it to the window, which finds
// the widget under it.
void ClickWindowAt(const QWidget* Widget, QPoint At) {
    QTest::mouseClick(Widget->window()->windowHandle(), Qt::LeftButton, {}, InWindow(Widget, At));
}
void ClickWindowAt(const QWidget* Widget) {
    ClickWindowAt(Widget, Widget->rect().center());
}
void PressWindowAt(const QWidget* Widget) {
    QTest::mousePress(Widget->window()->windowHandle(), Qt::LeftButton, {}, InWindow(Widget));
}
void ReleaseWindowAt(const QWidget* Widget) {
    QTest::mouseRelease(Widget->window()->windowHandle(), Qt::LeftButton, {}, InWindow(Widget));
}

// Keys as the window gets them: they go to its focused widget (or to an open pop-up).
void KeyToWindow(const QWidget* Widget, Qt::Key Key) {
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick((popup ? popup : Widget->window())->windowHandle(), Key);
}

// The wheel turned Notches notches (up when positive) over the middle of Widget on the shown window. QTest has no
// wheel: the event goes to the widget under the pointer and on to its parents until one takes it, as the
// platform's does.
void WheelWindowAt(const QWidget* Widget, int Notches) {
    QWidget* window = Widget->window();
    const QPoint at = InWindow(Widget);
    for (QWidget* w = window->childAt(at); w; w = w->parentWidget()) {
        const QPointF local = w->mapFrom(window, at);
        QWheelEvent wheel(local, w->mapToGlobal(local), QPoint(), QPoint(0, 120 * Notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &wheel);
        if (wheel.isAccepted())
            return;
    }
}

// Text typed on the keyboard, key by key, into whatever the window has focused.
void TypeToWindow(const QWidget* Widget, const QString& Text) {
    for (const QChar c : Text)
        QTest::keyClick(Widget->window()->windowHandle(), c.toLatin1());
}

// A number row of an inspector typed over: a click into it, all of it selected, the text and Enter.
void TypeIntoRow(TInspectorBar* Bar, int Row, const QString& Text) {
    QWidget* edit = Bar->Editor(Row);
    ASSERT_FALSE(edit->visibleRegion().isEmpty()) << Row;
    ClickWindowAt(edit);
    QTest::keySequence(edit->window()->windowHandle(), QKeySequence::SelectAll);
    TypeToWindow(edit, Text);
    KeyToWindow(edit, Qt::Key_Return);
}

// A list row of an inspector: a click drops it down, a click on Text takes it.
void ChooseInRow(TInspectorBar* Bar, int Row, const QString& Text) {
    auto* list = qobject_cast<QComboBox*>(Bar->Editor(Row));
    ASSERT_NE(list, nullptr);
    ClickWindowAt(list);
    ASSERT_TRUE(WaitUntil([&] { return list->view()->isVisible(); }));
    const QModelIndex item = list->model()->index(list->findText(Text), 0);
    ASSERT_TRUE(item.isValid()) << Text.toStdString();
    ClickWindowAt(list->view()->viewport(), list->view()->visualRect(item).center());
    ASSERT_TRUE(WaitUntil([&] { return !list->view()->isVisible(); }));
}

// A click on a radio button or check box where its text begins.
void ClickItem(const QAbstractButton* Button) {
    ClickWindowAt(Button, QPoint(4, Button->height() / 2));
}

// Chooses Text in a drop-down list: a click opens its list, the arrow keys walk to the item and Enter takes it.
void ChooseInList(QComboBox* Box, const QString& Text) {
    ClickWindowAt(Box);
    ASSERT_TRUE(WaitUntil([&] { return Box->view()->isVisible(); }));
    const int target = Box->findText(Text);
    ASSERT_GE(target, 0) << Text.toStdString();
    for (int i = Box->view()->currentIndex().row(); i < target; ++i)
        KeyToWindow(Box, Qt::Key_Down);
    for (int i = Box->view()->currentIndex().row(); i > target; --i)
        KeyToWindow(Box, Qt::Key_Up);
    KeyToWindow(Box, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !Box->view()->isVisible(); }));
}

// Chooses Menu > Item with the mouse: a click on the menu's title in the menu bar, then on the item.
void ChooseMenuItem(QMenuBar* Bar, QMenu* Menu, QAction* Item) {
    ClickWindowAt(Bar, Bar->actionGeometry(Menu->menuAction()).center());
    ASSERT_TRUE(WaitUntil([&] { return Menu->isVisible(); }));
    QTest::mouseClick(Menu->windowHandle(), Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
}

// Dark pixels of an image: where something is drawn on a white page.
QRect DrawnArea(const QImage& Image, const QRect& Within) {
    QRect drawn;
    for (int y = Within.top(); y <= Within.bottom(); ++y)
        for (int x = Within.left(); x <= Within.right(); ++x)
            if (qGray(Image.pixel(x, y)) < 128)
                drawn |= QRect(x, y, 1, 1);
    return drawn;
}

bool SolidlyDark(const QImage& Image, const QRect& Square) {
    for (int y = Square.top(); y <= Square.bottom(); ++y)
        for (int x = Square.left(); x <= Square.right(); ++x)
            if (qGray(Image.pixel(x, y)) >= 128)
                return false;
    return true;
}

// A signal chart with a minute of points from 10:00 on.
void FillSignal(TLiveCharts& Charts) {
    const double start = 10.0 / 24;
    Charts.SetWindowStart(start);
    for (int i = 0; i < 60; ++i)
        Charts.AddSignal(start + i / 86400.0, 500 + 10 * i);
}

// A cell of the sequence table as the window shows it.
QPoint CellAt(const TSequenceGrid& G, int Row, int Col) {
    return G.visualRect(G.model()->index(Row, Col)).center();
}
void ClickCell(TSequenceGrid& G, int Row, int Col) {
    ClickWindowAt(G.viewport(), CellAt(G, Row, Col));
}

// Drags the number of row From to row To, in steps as a hand moves.
void DragRowNumber(TSequenceGrid& G, int From, int To) {
    QWindow* w = G.window()->windowHandle();
    const QPoint start = InWindow(G.viewport(), CellAt(G, From, sqNumber));
    const QPoint end = InWindow(G.viewport(), CellAt(G, To, sqNumber));
    QTest::mousePress(w, Qt::LeftButton, {}, start);
    for (int i = 1; i <= 8; ++i)
        QTest::mouseMove(w, start + (end - start) * i / 8);
    QTest::mouseRelease(w, Qt::LeftButton, {}, end);
}

const QStringList CompleteRow = {"12", "2", "S1", "Soil", "No", "2.5", "As.xml", "Soil4", ""};

void FillRow(TSequenceGrid& G, int Row, const QStringList& Cells) {
    for (int c = 0; c < Cells.size(); ++c)
        G.SetCells(sqPosition + c, Row, Cells[c]);
}

class GesturesTest : public TMainWindowRig {};

TEST_F(GesturesTest, TheControllerPanelShowsItsKeysAndTheyStepAndRepeatWhileHeld) {
    WriteAll(ConfigPath(), "[Setup]\nUse_Thermogram=1\n");
    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TCal3300Panel* panel = window.Cal33001;
    TCal3300& link = *window.Core->Station.Cal33001;
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(75, 61));
    // Each key shows whole, glyph included: nothing of it is cut off by the panel or the window.
    for (QToolButton* key : {panel->btnSelect, panel->btnUp, panel->btnDown}) {
        SCOPED_TRACE(key->objectName().toStdString());
        EXPECT_EQ(key->visibleRegion().boundingRect(), key->rect());
        EXPECT_FALSE(key->icon().isNull());
    }

    ClickWindowAt(panel->btnSelect);
    EXPECT_EQ(link.Caption(), "SP1");
    EXPECT_EQ(panel->FDisplay->Text(), "SP1");
    const float before = link.SetPoint();

    // Held, UP steps again and again; each step shows on the display.
    QSignalSpy shown(&link, &TCal3300::DisplayChanged);
    PressWindowAt(panel->btnUp);
    ASSERT_TRUE(WaitUntil([&] {
        int steps = 0;
        for (const QList<QVariant>& s : shown)
            steps += s.at(0).toString() != "SP1";
        return steps >= 3;
    }));
    ReleaseWindowAt(panel->btnUp);
    // Left alone, the panel ends the edit and takes the set point over.
    ASSERT_TRUE(WaitUntil([&] { return link.Caption().isEmpty(); }));
    EXPECT_GE(link.SetPoint(), before + 0.25f);
}

TEST_F(GesturesTest, ThePrintedChartsLabelsKeepTheirSizeOnPaperAtAnyResolution) {
    QWidget window;
    TLiveCharts charts(&window);
    charts.Chart1->resize(800, 500);
    window.resize(800, 500);
    window.show();
    FillSignal(charts);
    for (QPrinter::PrinterMode mode : {QPrinter::ScreenResolution, QPrinter::HighResolution}) {
        SCOPED_TRACE(mode);
        QTemporaryDir dir;
        QPrinter printer(mode);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("chart.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        charts.PrintChart(printer);
        // Each word's box on the page, in points, as poppler reads it.
        QProcess p;
        p.start("pdftotext", {"-bbox", dir.filePath("chart.pdf"), "-"});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpression word(QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" "
                                                     "xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
        QStringList words;
        for (auto m = word.globalMatch(boxes); m.hasNext();) {
            const QRegularExpressionMatch w = m.next();
            const QRectF box(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                             QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()));
            words << w.captured(5);
            SCOPED_TRACE(w.captured(0).toStdString());
            // A label of a few points, inside the page's margins (A4: 595 x 842 points).
            EXPECT_LT(std::min(box.width(), box.height()), 20);
            EXPECT_GT(std::min(box.width(), box.height()), 4);
            EXPECT_TRUE(QRectF(595 * 0.15 - 1, 842 * 0.30 - 1, 595 * 0.70 + 2, 842 * 0.40 + 2).contains(box));
        }
        EXPECT_TRUE(words.contains("05:00")) << words.join(' ').toStdString();
        EXPECT_TRUE(words.contains("Signal"));
    }
}

TEST_F(GesturesTest, FilePrintPreviewShowsTheChartInsideTheMargins) {
    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    FillSignal(window.Core->Charts);
    QImage page;
    QRect paper;
    OnModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* d) {
        auto* preview = d->findChild<QPrintPreviewWidget*>();
        d->resize(700, 900);
        preview->fitInView();
        ProcessEventsFor(50);
        // The page as the preview shows it: the white sheet within the grey ground.
        page = preview->grab().toImage();
        d->reject();
    });
    ChooseMenuItem(window.menuBar(), window.menuFile, window.menuPrintPreview);
    ASSERT_TRUE(WaitUntil([&] { return !page.isNull(); }));
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) == qRgb(255, 255, 255))
                paper |= QRect(x, y, 1, 1);
    ASSERT_GT(paper.width(), 100);
    // Lines and letters of a few points: no stroke is five pixels thick at this zoom.
    int thick = 0;
    for (int y = paper.top(); y + 5 <= paper.bottom(); ++y)
        for (int x = paper.left(); x + 5 <= paper.right(); ++x)
            thick += SolidlyDark(page, QRect(x, y, 5, 5));
    EXPECT_EQ(thick, 0);
    const QRect drawn = DrawnArea(page, paper.adjusted(1, 1, -1, -1));
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_GE(drawn.left(), paper.left() + paper.width() * 0.15 - 2);
    EXPECT_LE(drawn.right(), paper.left() + paper.width() * 0.85 + 2);
    EXPECT_GE(drawn.top(), paper.top() + paper.height() * 0.30 - 2);
    EXPECT_LE(drawn.bottom(), paper.top() + paper.height() * 0.70 + 2);
}

TEST_F(GesturesTest, ChartPropertiesAreChosenWithMouseAndKeys) {
    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool shown = false;
    OnModal<TfrmChartProperties>([&](TfrmChartProperties* d) {
        shown = true;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        ChooseInList(d->cmdViewWin, "FiveMinutes");
        ChooseInList(d->cmbColour, "clRed");
        // In the series group the arrow keys choose: from "Raw data only" Right goes on to "Filtered data only"
        // and "Both", Left comes back.
        ClickItem(d->rgSeries->Button(0));
        EXPECT_EQ(d->rgSeries->ItemIndex(), 0);
        KeyToWindow(d, Qt::Key_Right);
        EXPECT_EQ(d->rgSeries->ItemIndex(), 1);
        EXPECT_TRUE(d->rgSeries->Button(1)->hasFocus());
        KeyToWindow(d, Qt::Key_Right);
        KeyToWindow(d, Qt::Key_Right);
        EXPECT_EQ(d->rgSeries->ItemIndex(), 0) << "round the group";
        KeyToWindow(d, Qt::Key_Left);
        EXPECT_EQ(d->rgSeries->ItemIndex(), 2);
        // Auto Max: its edit is no longer to be typed into.
        ClickItem(d->ckbYAutoMax);
        EXPECT_FALSE(d->edtYmax->isEnabled());
        ClickWindowAt(d->btnOK);
    });
    ChooseMenuItem(window.menuBar(), window.menuTools, window.menuChartProperties);
    ASSERT_TRUE(WaitForModalsClosed());
    ASSERT_TRUE(shown);
    const TChartProperties& p = window.Core->Settings.ChtProperties;
    EXPECT_EQ(p.cpViewWindow, "FiveMinutes");
    EXPECT_EQ(p.cpViewSeries, 2);
    EXPECT_TRUE(p.cpYautoMax);
    EXPECT_EQ(p.cpColour, 0x0000FFu); // clRed
    EXPECT_EQ(window.Core->Charts.Series1->pen().color(), QColor(Qt::red));
    EXPECT_NEAR(window.Core->Charts.Chart1->xAxis->range().size(), 5.0 / 1440, 1e-9);
}

TEST_F(GesturesTest, ShutdownOptionsAreChosenWithMouseAndKeys) {
    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool shown = false;
    OnModal<TfrmOffOptions>([&](TfrmOffOptions* d) {
        shown = true;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        // Ticking Pump 1 chooses "Off"; Right in its group chooses "Idle".
        ClickItem(d->chbPump1);
        EXPECT_EQ(d->rgP1speed->ItemIndex(), 0);
        ClickItem(d->rgP1speed->Button(0));
        KeyToWindow(d, Qt::Key_Right);
        EXPECT_EQ(d->rgP1speed->ItemIndex(), 1);
        // Pump 2 by its group alone: Left from "Off" comes round to "Idle" and ticks the box.
        ClickItem(d->rgP2speed->Button(0));
        EXPECT_TRUE(d->chbPump2->isChecked());
        KeyToWindow(d, Qt::Key_Left);
        EXPECT_EQ(d->rgP2speed->ItemIndex(), 1);
        ClickItem(d->chbDryerGas);
        // The idle time typed over.
        ClickWindowAt(d->speIdleTime);
        QTest::keySequence(d->windowHandle(), QKeySequence::SelectAll);
        TypeToWindow(d, "5");
        ClickWindowAt(d->btnOK);
    });
    ChooseMenuItem(window.menuBar(), window.menuTools, window.menuShutdownOptions);
    ASSERT_TRUE(WaitForModalsClosed());
    ASSERT_TRUE(shown);
    const TOffOptions& o = window.Core->Settings.OffOptions;
    EXPECT_TRUE(o.ooPump1);
    EXPECT_EQ(o.ooP1speed, 10);
    EXPECT_TRUE(o.ooPump2);
    EXPECT_EQ(o.ooP2speed, 10);
    EXPECT_TRUE(o.ooDryerGas);
    EXPECT_FALSE(o.ooAnalysisGas);
    EXPECT_EQ(o.ooIdleTime, 5);
}

TEST_F(GesturesTest, ASequenceCellIsEditedOnTheFirstClickAndAListCellTakesTwo) {
    TSequencePanel panel;
    TSequenceGrid& g = *panel.asgSequence;
    g.MthsFileList = {"As.xml", "Se.xml"};
    panel.resize(1600, 600);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    ClickCell(g, 1, sqSampleName);
    ASSERT_TRUE(g.Editing());
    auto* edit = qobject_cast<QLineEdit*>(g.indexWidget(g.model()->index(1, sqSampleName)));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "Soil");
    KeyToWindow(&g, Qt::Key_Return);
    EXPECT_EQ(g.Cells(sqSampleName, 1), "Soil");

    // A list: the click opens it dropped down, a click on an item takes it.
    for (const auto& [column, text] :
         {std::pair{int(sqStd), QString("Yes")}, std::pair{int(sqMethod), QString("Se.xml")}}) {
        SCOPED_TRACE(text.toStdString());
        ClickCell(g, 1, column);
        auto* list = qobject_cast<QComboBox*>(g.indexWidget(g.model()->index(1, column)));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return list->view()->isVisible(); }));
        const QModelIndex item = list->model()->index(list->findText(text), 0);
        ClickWindowAt(list->view()->viewport(), list->view()->visualRect(item).center());
        ASSERT_TRUE(WaitUntil([&] { return !g.Editing(); }));
        EXPECT_EQ(g.Cells(column, 1), text);
    }

    // A click on the Run box ticks it and opens nothing.
    FillRow(g, 1, CompleteRow);
    QStyleOptionViewItem option;
    option.initFrom(g.viewport());
    option.rect = g.visualRect(g.model()->index(1, sqRun));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    ClickWindowAt(g.viewport(), g.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &g).center());
    EXPECT_TRUE(g.Ticked(1));
    EXPECT_FALSE(g.Editing());
}

TEST_F(GesturesTest, ASequenceRowIsMovedByDraggingItsNumber) {
    TSequencePanel panel;
    TSequenceGrid& g = *panel.asgSequence;
    panel.resize(1600, 600);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    for (int r = 1; r <= 3; ++r) {
        QStringList cells = CompleteRow;
        cells[3] = QStringLiteral("Sample %1").arg(r);
        FillRow(g, r, cells);
    }
    g.SetTicked(1, true);
    auto names = [&] {
        QStringList list;
        for (int r = 1; r <= 4; ++r)
            list << g.Cells(0, r) + ":" + g.Cells(sqSampleName, r) + (g.Ticked(r) ? "+" : "");
        return list.join(" | ").toStdString();
    };

    DragRowNumber(g, 1, 3);
    EXPECT_EQ(names(), "1:Sample 2 | 2:Sample 3 | 3:Sample 1+ | 4:");
    DragRowNumber(g, 3, 1);
    EXPECT_EQ(names(), "1:Sample 1+ | 2:Sample 2 | 3:Sample 3 | 4:");
    // The title row neither moves nor takes a row; a click on a number moves nothing.
    DragRowNumber(g, 0, 2);
    DragRowNumber(g, 2, 0);
    ClickCell(g, 2, sqNumber);
    EXPECT_EQ(names(), "1:Sample 1+ | 2:Sample 2 | 3:Sample 3 | 4:");
    // A row a running sequence has reached stays where it is, and nothing is moved above it.
    g.Sequence().SetRunningRow(1);
    DragRowNumber(g, 1, 3);
    DragRowNumber(g, 3, 1);
    EXPECT_EQ(names(), "1:Sample 1+ | 2:Sample 2 | 3:Sample 3 | 4:");
    DragRowNumber(g, 3, 2);
    EXPECT_EQ(names(), "1:Sample 1+ | 2:Sample 3 | 3:Sample 2 | 4:");
}

TEST_F(GesturesTest, SequenceRowsAreInsertedDeletedCopiedAndPastedWithTheKeys) {
    TSequencePanel panel;
    TSequenceGrid& g = *panel.asgSequence;
    panel.resize(1600, 600);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QWindow* keys = panel.windowHandle();
    FillRow(g, 1, CompleteRow);
    FillRow(g, 2, CompleteRow);
    g.SetCells(sqSampleName, 2, "Second");
    const int rows = g.RowCount();
    // The click opens the cell's editor; Escape leaves the cell current.
    ClickCell(g, 2, sqSampleName);
    QTest::keyClick(keys, Qt::Key_Escape);
    ASSERT_FALSE(g.Editing());
    // Insert puts an empty row before the current one and opens its Position.
    QTest::keyClick(keys, Qt::Key_Insert);
    EXPECT_EQ(g.RowCount(), rows + 1);
    EXPECT_TRUE(g.RowEntirelyEmpty(2));
    EXPECT_EQ(g.Cells(sqSampleName, 3), "Second");
    EXPECT_TRUE(g.Editing());
    QTest::keyClick(keys, Qt::Key_Escape);
    // Ctrl+Delete takes it away again.
    QTest::keyClick(keys, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g.RowCount(), rows);
    EXPECT_EQ(g.Cells(sqSampleName, 2), "Second");
    // Ctrl+C on a cell and Ctrl+V on the cell above: the text goes across.
    ClickCell(g, 2, sqSampleName);
    QTest::keyClick(keys, Qt::Key_Escape);
    QTest::keySequence(keys, QKeySequence::Copy);
    QTest::keyClick(keys, Qt::Key_Up);
    ASSERT_EQ(g.currentRow(), 1);
    QTest::keySequence(keys, QKeySequence::Paste);
    EXPECT_EQ(g.Cells(sqSampleName, 1), "Second");
}

TEST_F(GesturesTest, TheInspectorsRowsAreEditedWithMouseAndKeys) {
    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TInspectorBar* bar = window.InspectorItems;
    const TMethodStore& store = window.Core->Methods;

    TypeIntoRow(bar, irPump1Speed, "150");
    EXPECT_EQ(store.MthProperties.mpPump1Speed, 100);
    EXPECT_EQ(qobject_cast<QDoubleSpinBox*>(bar->Editor(irPump1Speed))->text(), "100");
    TypeIntoRow(bar, irFilterFactor, "32");
    EXPECT_EQ(store.MthProperties.mpFilterFactor, 32);
    EXPECT_EQ(window.Core->Charts.Period(), 32);
    TypeIntoRow(bar, irRunTime, "9");
    EXPECT_EQ(store.MthProperties.mpRunTime, 9);
    EXPECT_DOUBLE_EQ(store.runTime, 9.0 / 1440);

    ChooseInRow(bar, irMode, "Reference");
    EXPECT_EQ(store.MthProperties.mpMode, mrReference);
    EXPECT_EQ(store.sMode, "Reference");
    ChooseInRow(bar, irInjectTwice, "Yes");
    EXPECT_TRUE(store.MthProperties.mpInjectTwice);
}

// A number stepped in an integer row (the arrow keys, Page Up, the wheel) is the row's value once the edit ends,
// whichever way it ends, as a typed one is, and Method > Save writes it.
TEST_F(GesturesTest, ANumberSteppedInAnIntegerRowIsKept) {
    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TInspectorBar* bar = window.InspectorItems;
    const TMethodProperties& method = window.Core->Methods.MthProperties;
    const auto shown = [&](int Row) { return qobject_cast<QDoubleSpinBox*>(bar->Editor(Row))->text(); };

    TypeIntoRow(bar, irFilterFactor, "64");
    ASSERT_EQ(method.mpFilterFactor, 64);
    // Down three times, then Tab.
    ClickWindowAt(bar->Editor(irFilterFactor));
    for (int i = 0; i < 3; ++i)
        KeyToWindow(bar, Qt::Key_Down);
    EXPECT_EQ(shown(irFilterFactor), "61");
    KeyToWindow(bar, Qt::Key_Tab);
    EXPECT_EQ(shown(irFilterFactor), "61");
    EXPECT_EQ(method.mpFilterFactor, 61);
    EXPECT_EQ(window.Core->Charts.Period(), 61);
    // Page Up, then Return.
    ClickWindowAt(bar->Editor(irPump1Speed));
    KeyToWindow(bar, Qt::Key_PageUp);
    KeyToWindow(bar, Qt::Key_Return);
    EXPECT_EQ(shown(irPump1Speed), "60");
    EXPECT_EQ(method.mpPump1Speed, 60);
    // The wheel, then a click on another row. A step past the row's end stays at the end.
    WheelWindowAt(bar->Editor(irPump2Speed), 1);
    ClickWindowAt(bar->Editor(irLoadTime));
    EXPECT_EQ(shown(irPump2Speed), "51");
    EXPECT_EQ(method.mpPump2Speed, 51);
    ClickWindowAt(bar->Editor(irFilterFactor));
    for (int i = 0; i < 5; ++i)
        KeyToWindow(bar, Qt::Key_Up);
    ClickWindowAt(bar->Editor(irLoadTime));
    EXPECT_EQ(shown(irFilterFactor), "64");
    EXPECT_EQ(method.mpFilterFactor, 64);

    const QString path = Home.path() + "/Stepped.xml";
    Dialogs.Script.FileAnswers = {path};
    ChooseMenuItem(window.menuBar(), window.menuMethod, window.menuMthSave);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(path); }));
    TXMLConfig saved(path);
    EXPECT_EQ(saved.ReadString("Method_Properties", "Filter_Factor", ""), "64");
    EXPECT_EQ(saved.ReadString("Method_Properties", "Pump1_Speed", ""), "60");
    EXPECT_EQ(saved.ReadString("Method_Properties", "Pump2_Speed", ""), "51");
}

TEST_F(GesturesTest, TheMethodEditorChangesAFileChosenInItsList) {
    const QString methods = Home.path() + "/Methods";
    QDir().mkpath(methods);
    WriteAll(methods + "/Arsenic.xml", R"(<Configuration><Method_Properties Gain="10"/></Configuration>)");
    WriteAll(methods + "/Selenium.xml", R"(<Configuration><Method_Properties Gain="1" Run_Time="7"/></Configuration>)");
    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool shown = false;
    OnModal<TfrmMethodEditor>([&](TfrmMethodEditor* d) {
        shown = true;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        const auto files = d->FileListBox1->findItems("Selenium.xml", Qt::MatchExactly);
        ASSERT_EQ(files.size(), 1);
        ClickWindowAt(d->FileListBox1->viewport(), d->FileListBox1->visualItemRect(files[0]).center());
        EXPECT_EQ(d->Editor.Items[irRunTime].Text, "7");
        ChooseInRow(d->InspectorBar1, irGain, "100");
        TypeIntoRow(d->InspectorBar1, irPump2Speed, "0");
        EXPECT_EQ(d->Editor.Items[irPump2Speed].Text, "1");
        ClickWindowAt(d->btnSave);
        ClickWindowAt(d->btnExit);
    });
    ChooseMenuItem(window.menuBar(), window.menuMethod, window.menuMthEditor);
    ASSERT_TRUE(WaitForModalsClosed());
    ASSERT_TRUE(shown);
    TXMLConfig saved(methods + "/Selenium.xml");
    EXPECT_EQ(saved.ReadString("Method_Properties", "Gain", ""), "100");
    EXPECT_EQ(saved.ReadString("Method_Properties", "Pump2_Speed", ""), "1");
    EXPECT_EQ(saved.ReadString("Method_Properties", "Run_Time", ""), "7");
    // The method in force is not the editor's.
    EXPECT_EQ(window.Core->Methods.MthProperties.mpGain, 10);
}

// The README's first steps on a fresh program folder: Method > Save As opens in the Methods folder (made for it)
// with no name, the name typed and Return save the method there, and a single run in Demo Mode with that method
// records the method's details, its mode among them.
TEST_F(GesturesTest, TheFirstStepsSaveTheMethodInMethodsAndRecordItsDetails) {
    const QString methods = Home.path() + "/Methods";
    ASSERT_FALSE(QFileInfo::exists(methods));
    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A one-minute run, for the test's sake.
    TypeIntoRow(window.InspectorItems, irRunTime, "1");

    QString folder, name;
    OnModal<QFileDialog>([&](QFileDialog* d) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        folder = d->directory().absolutePath();
        auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        name = edit->text();
        TypeToWindow(d, "Demo");
        KeyToWindow(d, Qt::Key_Return);
    });
    SetDialogSeam(nullptr); // the real file dialog
    ChooseMenuItem(window.menuBar(), window.menuMethod, window.menuMthSaveAs);
    const bool saved = WaitUntil([&] { return QFileInfo::exists(methods + "/Demo.xml"); });
    if (QWidget* open = QApplication::activeModalWidget())
        open->close();
    SetDialogSeam(&Dialogs.Script);
    ASSERT_TRUE(saved);
    EXPECT_EQ(folder, QFileInfo(methods).absoluteFilePath());
    EXPECT_EQ(name, "");
    EXPECT_FALSE(QFileInfo::exists(Home.path() + "/Methods.xml"));

    window.menuDemoMode->trigger();
    AnswerSampleDialog("Demo", "D1", "Demo.xml", "First");
    ChooseMenuItem(window.menuBar(), window.menuAnalysis, window.menuSingle);
    ASSERT_TRUE(WaitUntil([&] { return window.PanelText(2).contains(">End<"); }))
        << window.PanelText(2).toStdString() << " | " << Dialogs.Script.Texts().join('|').toStdString() << " | "
        << window.menuSingle->isEnabled() << window.Core->Run.RunActive() << window.Core->Run.stopped() << " | "
        << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className() : "-");
    TRunFileReader reader;
    reader.Open(Home.path() + "/Data/First.fdbs");
    TRunSampleRow row;
    ASSERT_TRUE(reader.ReadSample(row));
    EXPECT_EQ(row.Text("MTH_MODE").trimmed(), "Ratio");
    EXPECT_EQ(row.Text("MTH_NAME").trimmed(), "Demo.xml");
    EXPECT_EQ(row.Text("MTH_RUNTIME").trimmed(), "1");
    EXPECT_FALSE(row.Text("MTH_DATECREATED").trimmed().isEmpty());
}

TEST_F(GesturesTest, SaveChartAsIsChosenFromTheFileMenuWithTheMouse) {
    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    FillSignal(window.Core->Charts);
    const QString image = Home.path() + "/chart.png";
    Dialogs.Script.FileAnswers = {image};
    ChooseMenuItem(window.menuBar(), window.menuFile, window.menuSaveChartAs);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(image).size() > 0; }));
    EXPECT_FALSE(QImage(image).isNull());
}

TEST_F(GesturesTest, ThePumpRowsAndThePumpButtonAreWorkedWithMouseAndKeys) {
    TSSIPumpSim sim(false);
    WriteAll(ConfigPath(),
             "[SerialPorts]\nCOM1=" + sim.DevicePath().toLocal8Bit() + "\n[Setup]\nPort_PUMP=1\nUse_PUMP=1\n");
    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TInspectorBar* bar = window.InspectorItems;
    // The pump's rows lie at the foot of the inspector, where the user scrolls to.
    bar->scrollToBottom();
    TypeIntoRow(bar, irFlowrate, "0.75");
    TypeIntoRow(bar, irLPlimit, "0");
    TypeIntoRow(bar, irUPlimit, "50");
    EXPECT_EQ(window.Core->Inspector.Items[irUPlimit].Text, "100");
    auto* button = qobject_cast<QPushButton*>(bar->Editor(irPump));
    ASSERT_NE(button, nullptr);
    ClickWindowAt(button);
    EXPECT_EQ(button->text(), "Stop");
    for (const char* command : {"FL075", "UP0100", "LP0000", "RU"})
        EXPECT_TRUE(sim.Commands().contains(command)) << command;
    ClickWindowAt(button);
    EXPECT_EQ(button->text(), "Run");
    ASSERT_TRUE(WaitUntil([&] { return sim.Commands().contains("ST"); }));
}

class PowerSwitchGestureTest : public TStationRig {};

TEST_F(PowerSwitchGestureTest, TheSwitchShowsWholeAndTurnsTheStationOnAndOff) {
    TfrmMain window;
    ConfigureStation(window.Core->Station, false, false);
    window.Core->Station.SetSystemReady(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.btnOnOff->visibleRegion().boundingRect(), window.btnOnOff->rect());
    ClickWindowAt(window.btnOnOff);
    ASSERT_TRUE(WaitUntil([&] { return window.aslOnOff->Lit(); }));
    EXPECT_TRUE(window.btnOnOff->StateOn());
    EXPECT_TRUE(Devices("D:").contains("D:*F10")); // the method went out
    Timeline.clear();
    ClickWindowAt(window.btnOnOff);
    EXPECT_FALSE(window.btnOnOff->StateOn());
    EXPECT_FALSE(window.aslOnOff->Lit());
    ASSERT_TRUE(WaitUntil([&] { return Devices("D:") == QStringList{"D:!Z00"}; }));
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
}

// Tab, Shift+Tab, Ctrl+Tab and Ctrl+Shift+Tab go on from the inspector to the window's other controls; Tab comes
// round to the power switch, which Space turns.
TEST_F(PowerSwitchGestureTest, TheKeysLeaveTheInspectorAndSpaceTurnsTheSwitch) {
    TfrmMain window;
    ConfigureStation(window.Core->Station, false, false);
    window.Core->Station.SetSystemReady(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TInspectorBar* bar = window.InspectorItems;
    QWindow* keys = window.windowHandle();
    const auto inInspector = [&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == bar || bar->isAncestorOf(focus));
    };
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } moves[] = {{Qt::Key_Tab, Qt::NoModifier},
                 {Qt::Key_Backtab, Qt::ShiftModifier},
                 {Qt::Key_Tab, Qt::ControlModifier},
                 {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}};
    for (const auto& move : moves) {
        SCOPED_TRACE(QKeySequence(move.Key | move.Modifiers).toString().toStdString());
        ClickWindowAt(bar->Editor(irFilterFactor));
        ASSERT_TRUE(inInspector());
        for (int i = 0; i < irCount && inInspector(); ++i) {
            QTest::keyClick(keys, move.Key, move.Modifiers);
            // The control that has the focus is in sight.
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_FALSE(focus->visibleRegion().isEmpty()) << focus->objectName().toStdString();
        }
        EXPECT_FALSE(inInspector());
    }

    ClickWindowAt(bar->Editor(irFilterFactor));
    for (int i = 0; i < 100 && !window.btnOnOff->hasFocus(); ++i)
        QTest::keyClick(keys, Qt::Key_Tab);
    ASSERT_TRUE(window.btnOnOff->hasFocus());
    QTest::keyClick(keys, Qt::Key_Space);
    ASSERT_TRUE(WaitUntil([&] { return window.aslOnOff->Lit(); }));
    EXPECT_TRUE(window.btnOnOff->StateOn());
    EXPECT_TRUE(Devices("D:").contains("D:*F10")); // the method went out
}

} // namespace
