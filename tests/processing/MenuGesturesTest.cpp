// The main window's menus as the user opens them on the shown window: the chart menu of each tab's chart with a
// right-click at the chart's pixels and its items clicked at theirs, and the print buttons' drop-down opened on
// its arrow. What the items make (the clipboard, an image file, a preview, a print) is read back.
//
// The runs are those of the species tests: period 1, 100 points half a second apart, a triangle of height
// Amount over points 20 to 40.

#include "ProjectWindowTest.h"
#include "TClicks.h"
#include "TReportDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

class MenuGesturesTest : public PeakRunsTest {
protected:
    MenuGesturesTest() : PeakRunsTest(QStringLiteral("Proj")) {}

    QTemporaryDir Out;
    QStringList Previewed; // the text of every chart and report previewed
    QString Printed;       // the file of the last chart printed
    decltype(ChartPreviewer) SavedPreviewer = ChartPreviewer;
    decltype(ChartPrinterChooser) SavedChooser = ChartPrinterChooser;
    std::function<void(const TReportDocument&, QWidget*)> SavedReportPreviewer = TReportDocument::Previewer;

    int Files = 0;

    // The preview and the printer are the platform's own windows: a PDF file takes their place.
    QString ToPdf(QPrinter& Printer) {
        const QString pdf = Out.filePath(QStringLiteral("chart%1.pdf").arg(++Files));
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(pdf);
        return pdf;
    }
    void SetUp() override {
        PeakRunsTest::SetUp();
        ChartPreviewer = [this](QPrinter& Printer, const std::function<void(QPrinter*)>& Paint, QWidget*) {
            const QString pdf = ToPdf(Printer);
            Paint(&Printer);
            Previewed << PdfText(pdf);
        };
        ChartPrinterChooser = [this](QPrinter& Printer, QWidget*) {
            Printed = ToPdf(Printer);
            return true;
        };
        TReportDocument::Previewer = [this](const TReportDocument& Doc, QWidget*) {
            const QString pdf = Out.filePath(QStringLiteral("report%1.pdf").arg(++Files));
            ASSERT_TRUE(Doc.PrintToPdf(pdf));
            Previewed << PdfText(pdf);
        };
    }
    void TearDown() override {
        ChartPreviewer = SavedPreviewer;
        ChartPrinterChooser = SavedChooser;
        TReportDocument::Previewer = SavedReportPreviewer;
        PeakRunsTest::TearDown();
    }

    // Standards A, B, C with peaks 1, 2, 3 and concentrations 1, 2, 3, two species (points 20 to 40 and 25 to
    // 35), and samples S1 and S2.
    void CalibratedWithSamples() {
        AddStandards({Run("A.fdbs", 1), Run("B.fdbs", 2), Run("C.fdbs", 3)});
        Main->s_SampleListSelectCell(0, 0);
        for (int v : {20, 40, 25, 35})
            Main->s_ReadingClick(v);
        ASSERT_EQ(Project->_sp, 2);
        for (int i = 0; i < 3; ++i) {
            Main->s_SampleListSelectCell(0, i);
            for (int row : {1, 2})
                ASSERT_TRUE(Main->s_GridEditingDone(row, 10, QString::number(i + 1)));
        }
        Main->s_SampleListSelectCell(0, 0);
        Dialogs.Script.FileAnswers.push_back(QStringList{Run("S1.fdbs", 2), Run("S2.fdbs", 3)});
        Main->a_TBtnAddClick();
        ASSERT_EQ(Project->_a, 2);
    }

    // The menu now popped up, its item of that name clicked at its place; the menu is gone after the click.
    static void ClickMenuItem(QMenu* Expected, const QString& Name) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu shown for " << Name.toStdString();
        ASSERT_EQ(menu, Expected) << menu->objectName().toStdString();
        QAction* action = menu->findChild<QAction*>(Name);
        ASSERT_NE(action, nullptr) << Name.toStdString();
        ASSERT_TRUE(menu->actions().contains(action));
        ASSERT_TRUE(action->isEnabled()) << Name.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // A right-click in the middle of the chart's plot area, then the item of the menu that came.
    void ChooseFromChartMenu(QCustomPlot* Graph, const QString& Name) {
        Graph->replot();
        RightClick(Graph, Graph->axisRect()->rect().center());
        ClickMenuItem(Main->PopGraph, Name);
    }
    // The arrow of a button with a drop-down menu clicked, and the menu's item of that name clicked. The button
    // holds the menu open in a loop of its own until it closes, so the item's click is given from that loop.
    static void ChooseFromDropDown(QToolButton* Button, QMenu* Menu, const QString& Name) {
        QStyleOptionToolButton opt;
        opt.initFrom(Button);
        opt.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        opt.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
        opt.rect = Button->rect();
        const QRect arrow =
            Button->style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, Button);
        ASSERT_TRUE(arrow.isValid());
        bool clicked = false;
        QTimer::singleShot(0, Button, [&] {
            clicked = true;
            ClickMenuItem(Menu, Name);
        });
        QTest::mouseClick(Button, Qt::LeftButton, {}, arrow.center());
        EXPECT_TRUE(clicked);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
};

// Each tab's chart opens the chart menu on a right-click; its items copy, save, preview and print that chart, and
// Print prints the chart the menu was opened on. A right-click on the standards curve places no species point.
TEST_F(MenuGesturesTest, TheChartMenuOfEachTabActsOnTheChartRightClicked) {
    CalibratedWithSamples();
    ShowWindow();
    const struct {
        QWidget* Tab;
        QCustomPlot* Graph;
        const char* Marker;
    } tabs[] = {{Main->TabStandards, Main->StandardsView->Graph, "MarkerStandards"},
                {Main->TabCalibration, Main->c_Graph, "MarkerCalibration"},
                {Main->TabSamples, Main->SamplesView->Graph, "MarkerSamples"}};
    for (const auto& t : tabs)
        t.Graph->xAxis->setLabel(QLatin1String(t.Marker));
    const int species = Project->_sp;
    const int pair = Project->_sppair;

    for (const auto& t : tabs) {
        SCOPED_TRACE(t.Marker);
        ClickTab(t.Tab);

        ChooseFromChartMenu(t.Graph, "GraphPopCopy");
        EXPECT_EQ(QApplication::clipboard()->image(), t.Graph->toPixmap().toImage());

        const QString png = Out.filePath(QLatin1String(t.Marker) + ".png");
        Dialogs.Script.FileAnswers.push_back(png);
        ChooseFromChartMenu(t.Graph, "GraphPopSaveImage");
        QFile saved(png);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.read(4), QByteArray("\x89PNG"));

        ChooseFromChartMenu(t.Graph, "GraphPopPrintPrev");
        ASSERT_FALSE(Previewed.isEmpty());
        EXPECT_TRUE(Previewed.last().contains(QLatin1String(t.Marker)));

        Printed.clear();
        ChooseFromChartMenu(t.Graph, "GraphPopPrint");
        ASSERT_FALSE(Printed.isEmpty());
        EXPECT_TRUE(PdfText(Printed).contains(QLatin1String(t.Marker)));

        // Escape closes the menu and nothing is done.
        RightClick(t.Graph, t.Graph->axisRect()->rect().center());
        ASSERT_EQ(QApplication::activePopupWidget(), Main->PopGraph);
        QTest::keyClick(Main->PopGraph, Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    EXPECT_EQ(Previewed.size(), 3);

    // On the standards curve itself the right-click opens the menu, places no point.
    ClickTab(Main->TabStandards);
    QCustomPlot* graph = Main->StandardsView->Graph;
    graph->replot();
    const TRunCurve& curve = Project->ShownCurve(rkStandards);
    const QPoint onCurve(qRound(graph->xAxis->coordToPixel(curve.X[30])),
                         qRound(graph->yAxis->coordToPixel(curve.Y[30])));
    RightClick(graph, onCurve);
    ASSERT_EQ(QApplication::activePopupWidget(), Main->PopGraph);
    QTest::keyClick(Main->PopGraph, Qt::Key_Escape);
    EXPECT_EQ(Project->_sp, species);
    EXPECT_EQ(Project->_sppair, pair);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
}

// The print button of each tab prints the entry chosen in the tab's list when clicked; its drop-down offers
// "Print Selected" and "Print All".
TEST_F(MenuGesturesTest, ThePrintButtonsPrintTheShownEntryOrAllFromTheirDropDown) {
    CalibratedWithSamples();
    ShowWindow();
    const struct {
        QWidget* Tab;
        QToolButton* Button;
        QTableWidget* List;
        const char* Title;
        const char* Shown; // in the report of the entry shown
        int All;           // reports in Print All's document
    } tabs[] = {
        {Main->TabStandards, Main->StandardsView->TBtnPrint, Main->StandardsView->SampleList,
         "Calibration Standard Report -", "A.fdbs", 3},
        {Main->TabCalibration, Main->c_TBtnPrint, Main->c_SampleList, "Calibration Report", "Calibration Report", 2},
        {Main->TabSamples, Main->SamplesView->TBtnPrint, Main->SamplesView->SampleList, "Analysis Sample Report -",
         "S1.fdbs", 2}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.Shown);
        ClickTab(t.Tab);
        ClickIndex(t.List, t.List->model()->index(0, 0));
        ASSERT_TRUE(t.Button->isEnabled());
        const QRect body(0, 0, t.Button->width() / 3, t.Button->height());

        Previewed.clear();
        QTest::mouseClick(t.Button, Qt::LeftButton, {}, body.center());
        ASSERT_EQ(Previewed.size(), 1);
        EXPECT_EQ(Previewed[0].count(QLatin1String(t.Title)), 1);
        EXPECT_TRUE(Previewed[0].contains(QLatin1String(t.Shown)));
        EXPECT_TRUE(Previewed[0].contains("Page 1 of 1"));

        ChooseFromDropDown(t.Button, Main->PopPrint, "PrintSelected");
        ASSERT_EQ(Previewed.size(), 2);
        EXPECT_EQ(Previewed[1].count(QLatin1String(t.Title)), 1);
        EXPECT_TRUE(Previewed[1].contains(QLatin1String(t.Shown)));

        ChooseFromDropDown(t.Button, Main->PopPrint, "PrintAll");
        ASSERT_EQ(Previewed.size(), 3);
        EXPECT_EQ(Previewed[2].count(QLatin1String(t.Title)), t.All);
    }
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
}

// Watches for Print All's progress window: which standards had been read when it showed, the bar's values, and a
// gesture given on the shown window as soon as it has painted (none: the work runs to its end).
class TPrintAllWatch : public QObject {
public:
    explicit TPrintAllWatch(TProject& Project) : FProject(Project) { qApp->installEventFilter(this); }
    ~TPrintAllWatch() override { qApp->removeEventFilter(this); }

    std::function<void(QWidget* Box)> Gesture;
    int Shown = 0;
    int ReadWhenShown = -1; // standards read when the window showed
    std::vector<int> Values;

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::Show || Watched->objectName() != "ProgressFrm")
            return false;
        auto* box = static_cast<QWidget*>(Watched);
        if (box->windowTitle() != "Generating Report...")
            return false;
        ++Shown;
        ReadWhenShown = 0;
        for (int i = 0; i < FProject._s; ++i)
            ReadWhenShown += FProject.RunCache.Contains(FProject.RunPath(rkStandards, i)) ? 1 : 0;
        Values.clear();
        connect(box->findChild<QProgressBar*>("ProgressBar"), &QProgressBar::valueChanged, this,
                [this](int Value) { Values.push_back(Value); });
        if (Gesture)
            QTimer::singleShot(0, box, [this, box] { Gesture(box); });
        return false;
    }

private:
    TProject& FProject;
};

// Print All on a project just opened: the progress window shows before any run is read (the runs are read behind
// it), its bar follows the entries done to 100 %, and the document is previewed. Cancel, clicked at its place the
// moment the window shows, or Space on it, stops the document: no preview, nothing said.
TEST_F(MenuGesturesTest, PrintAllShowsItsProgressAtOnceAndItsCancelStopsTheDocument) {
    constexpr int Count = 12;
    QStringList standards, samples;
    for (int i = 0; i < Count; ++i) {
        standards << Run(QStringLiteral("A%1.fdbs").arg(i, 2, 10, QLatin1Char('0')), 1 + i % 3);
        samples << Run(QStringLiteral("S%1.fdbs").arg(i, 2, 10, QLatin1Char('0')), 1 + i % 3);
    }
    AddStandards(standards);
    Main->s_SampleListSelectCell(0, 0);
    Main->s_ReadingClick(20);
    Main->s_ReadingClick(40);
    for (int i = 0; i < Count; ++i) {
        Main->s_SampleListSelectCell(0, i);
        ASSERT_TRUE(Main->s_GridEditingDone(1, 10, QString::number(1 + i % 3)));
    }
    Dialogs.Script.FileAnswers.push_back(samples);
    Main->a_TBtnAddClick();
    ASSERT_TRUE(Main->SaveProject());
    Restart();
    ShowWindow();
    Main->OpenProject("Proj");
    ASSERT_EQ(Project->_s, Count);
    ASSERT_EQ(Project->_a, Count);
    Dialogs.Script.Clear();

    TPrintAllWatch watch(*Project);
    ClickTab(Main->TabStandards);
    ChooseFromDropDown(Main->StandardsView->TBtnPrint, Main->PopPrint, "PrintAll");
    EXPECT_EQ(watch.Shown, 1);
    EXPECT_LE(watch.ReadWhenShown, 1); // the standard shown, no other
    std::vector<int> steps;
    for (int i = 1; i <= Count; ++i)
        steps.push_back(i * 100 / Count);
    EXPECT_EQ(watch.Values, steps);
    ASSERT_EQ(Previewed.size(), 1);
    EXPECT_EQ(Previewed[0].count("Calibration Standard Report -"), Count);

    const auto clickCancel = [](QWidget* Box) {
        auto* cancel = Box->findChild<QPushButton*>("Button1");
        ASSERT_TRUE(cancel && cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    };
    const auto spaceOnCancel = [](QWidget* Box) {
        ASSERT_EQ(Box->focusWidget(), Box->findChild<QPushButton*>("Button1"));
        QTest::keyClick(Box->windowHandle(), Qt::Key_Space);
    };
    for (QWidget* tab : {Main->TabStandards, Main->TabSamples})
        for (const auto& gesture :
             {std::function<void(QWidget*)>(clickCancel), std::function<void(QWidget*)>(spaceOnCancel)}) {
            watch.Shown = 0;
            watch.Gesture = gesture;
            ClickTab(tab);
            QToolButton* print =
                tab == Main->TabStandards ? Main->StandardsView->TBtnPrint : Main->SamplesView->TBtnPrint;
            ChooseFromDropDown(print, Main->PopPrint, "PrintAll");
            EXPECT_EQ(watch.Shown, 1);
            EXPECT_EQ(Previewed.size(), 1);
            EXPECT_LT(watch.Values.size(), static_cast<std::size_t>(Count));
        }
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
}

} // namespace
