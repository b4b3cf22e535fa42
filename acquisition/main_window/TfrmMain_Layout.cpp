// The main window's controls and their places: the program's charts among them, and the views the window makes of
// the program's objects (the controller's front panel, the programme grid, the sequence panel). Behaviour is bound
// in TfrmMain_Views.cpp; this file only builds, and moves the focus on Ctrl+Tab.

#include "TfrmMain.h"

#include "TAcquisition.h"
#include "TCal3300Panel.h"
#include "TInspectorBar.h"
#include "TSegmentDisplay.h"
#include "TSequencePanel.h"
#include "TSignalTableView.h"
#include "TStatusLight.h"
#include "TStatusPanel.h"
#include "TSwitch.h"
#include "TThermogramGrid.h"
#include "TfrmLog.h"

#include <QApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace {

// Widths of the status panels 0, 2 and 3; panel 1 takes the window's width less 550.
constexpr int ActivePanelWidth = 120;
constexpr int StatePanelWidth = 290;
constexpr int CountdownPanelWidth = 50;
// The bar's 28 pixels less the 3 above and 2 below that Qt's status bar keeps around its widgets.
constexpr int StatusPanelHeight = 23;

template <typename T> T* Named(T* Widget, const char* Name) {
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

} // namespace

void TfrmMain::CreateLayout() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlMain = Named(new QWidget(central), "pnlMain");
    auto* mainLayout = new QHBoxLayout(pnlMain);
    mainLayout->setContentsMargins(2, 2, 2, 2);
    CreateLeftPanel();
    mainLayout->addWidget(pnlMth);
    pnlChart = Named(new QWidget(pnlMain), "pnlChart");
    auto* charts = new QVBoxLayout(pnlChart);
    charts->setContentsMargins(0, 0, 0, 0);
    // The pressure chart sits above the signal chart, which takes the rest of the area.
    charts->addWidget(Core->Charts.Chart2);
    charts->addWidget(Core->Charts.Chart1, 1);
    mainLayout->addWidget(pnlChart, 1);

    MainArea = Named(new QStackedWidget(central), "MainArea");
    AdvPanelSeq = new TSequencePanel(MainArea, &Core->Sequence);
    btnSeqStart = AdvPanelSeq->btnSeqStart;
    btnSeqStop = AdvPanelSeq->btnSeqStop;
    MainArea->addWidget(pnlMain);
    MainArea->addWidget(AdvPanelSeq);
    layout->addWidget(MainArea, 1);

    TabSet1 = Named(new QTabBar(central), "TabSet1");
    TabSet1->addTab(QStringLiteral("Method"));
    TabSet1->addTab(QStringLiteral("Sequence"));
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->setDrawBase(false);
    connect(TabSet1, &QTabBar::tabBarClicked, this, [this](int Index) {
        bool allow = true;
        TabSet1Change(Index, allow);
    });
    layout->addWidget(TabSet1, 0, Qt::AlignLeft);

    setCentralWidget(central);
    CreateStatusBar();

    CreateSidePanel();
    CreateMenus();

    // The log window lives until the program ends; it is a window of its own, hidden until asked for.
    frmLog = new TfrmLog(this);
    frmLog->hide();
    frmLog->SetMainWindow(this);
    frmLog->OnShownChanged = [this](bool Shown) { LogShown = Shown; };

    PlaceStatusBoard();
    PlaceStation();
    PlaceInspector();
    PlaceSequencePanel();
    ConnectMenus();

    qApp->installEventFilter(this);
    resize(1200, 800);
}

void TfrmMain::CreateLeftPanel() {
    pnlMth = Named(new QWidget(pnlMain), "pnlMth");
    pnlMth->setFixedWidth(300);
    auto* layout = new QVBoxLayout(pnlMth);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* power = new QHBoxLayout;
    btnOnOff = Named(new TSwitch(pnlMth), "btnOnOff");
    btnOnOff->SetTag(1);
    aslOnOff = Named(new TStatusLight(Qt::green, pnlMth), "aslOnOff");
    power->addWidget(btnOnOff);
    power->addWidget(aslOnOff);
    power->addStretch();
    layout->addLayout(power);

    auto* gradient = new QHBoxLayout;
    aslGradient = Named(new TStatusLight(Qt::yellow, pnlMth), "aslGradient");
    Label1 = Named(new QLabel(Core->Station.ControllerLabel(), pnlMth), "Label1");
    gradient->addWidget(aslGradient);
    gradient->addWidget(Label1);
    gradient->addStretch();
    layout->addLayout(gradient);

    layout->addWidget(new QLabel(QStringLiteral("SIGNAL"), pnlMth));
    vpLED1 = Named(new TSegmentDisplay(pnlMth), "vpLED1");
    vpLED1->SetColumns(5);
    layout->addWidget(vpLED1);

    // The whole panel: its keys lie below the display and the gauge, and the user works the controller with them.
    Cal33001 = Named(new TCal3300Panel(Core->Station.Cal33001, pnlMth), "Cal33001");
    Cal33001->setFixedSize(TCal3300Panel::PanelWidth, TCal3300Panel::PanelHeight);
    Cal33001->hide();
    layout->addWidget(Cal33001, 0, Qt::AlignLeft);

    auto* inspector = new QGroupBox(QStringLiteral("Method Properties"), pnlMth);
    InspectorBar1 = Named(inspector, "InspectorBar1");
    auto* inspectorLayout = new QVBoxLayout(inspector);
    inspectorLayout->setContentsMargins(2, 2, 2, 2);
    InspectorItems = Named(new TInspectorBar(InspectorBar1), "InspectorItems");
    inspectorLayout->addWidget(InspectorItems);
    layout->addWidget(InspectorBar1, 1);

    sgrThermogramSeq = new TThermogramGrid(&Core->Thermogram.Programme, pnlMth);
    sgrThermogramSeq->setFixedHeight(170);
    sgrThermogramSeq->hide();
    layout->addWidget(sgrThermogramSeq);
}

void TfrmMain::CreateSidePanel() {
    AdvToolPanelTab1 = Named(new QDockWidget(QStringLiteral("Data"), this), "AdvToolPanelTab1");
    AdvToolPanelTab1->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    DataGrid = Named(new TSignalTableView(AdvToolPanelTab1), "DataGrid");
    DataGrid->verticalHeader()->hide();
    DataGrid->setModel(&Core->SignalTable);
    AdvToolPanelTab1->setWidget(DataGrid);
    addDockWidget(Qt::RightDockWidgetArea, AdvToolPanelTab1);
}

void TfrmMain::CreateStatusBar() {
    // The bar spans the whole window, under the side panel too.
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    AdvOfficeStatusBar1 = Named(bar, "AdvOfficeStatusBar1");
    auto* panels = new QWidget(bar);
    bar->addWidget(panels, 1);
    auto* layout = new QHBoxLayout(panels);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    const int widths[] = {ActivePanelWidth, 0, StatePanelWidth, CountdownPanelWidth};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new TStatusPanel(panels);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // Where Qt puts a framed label's text, but counted once in the width the label asks for, not on both
        // sides: a word that fits the panel is not reported too wide by the space a left-aligned text leaves
        // nowhere.
        panel->setIndent(panel->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2);
        // Every panel keeps its size when its text changes (the countdown's with every second): a panel of a fixed
        // size lays nothing out again, where one that may grow has the bar measure every panel's text anew. The
        // message panel's width follows the window, the countdown's its text (FitCountdownPanel).
        panel->setFixedHeight(StatusPanelHeight);
        if (widths[i] > 0)
            panel->setFixedWidth(widths[i]);
        StatusPanels[i] = panel;
        layout->addWidget(panel);
    }
    layout->addStretch();
    aslActive = Named(new TStatusLight(Qt::green, StatusPanels[0]), "aslActive");
    auto* activeLayout = new QHBoxLayout(StatusPanels[0]);
    activeLayout->setContentsMargins(4, 0, 0, 0);
    activeLayout->addWidget(aslActive, 0, Qt::AlignLeft | Qt::AlignVCenter);
    AdvOfficeStatusBar1Resize();
}

// Ctrl+Tab and Ctrl+Shift+Tab go on to the next or the previous control of the window as Tab and Shift+Tab do,
// from any control, one that keeps Tab for itself included. They are taken before the control sees them: a table
// would take them for a search of its cells.
bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress && Watched->isWidgetType() &&
        static_cast<QWidget*>(Watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QMainWindow::eventFilter(Watched, Event);
}

void TfrmMain::FitCountdownPanel() {
    // The countdown's bold text is wider than its panel in most fonts, and a run of 100 hours or more has a third
    // digit of hours: the panel is made as wide as its text needs with every digit at its widest, so that it is
    // sized again only when the text gains or loses a character, not every second.
    TStatusPanel* panel = StatusPanels[3];
    // A digit of the text, not of the markup around it.
    static const QRegularExpression digit(QStringLiteral("\\d(?=[^<>]*(<|$))"));
    const QString shape = QString(panel->Fragment()).replace(digit, QStringLiteral("0"));
    if (shape == FCountdownShape)
        return;
    FCountdownShape = shape;
    TStatusPanel measure;
    measure.SetBaseFont(panel->BaseFont());
    measure.setFrameStyle(panel->frameStyle());
    measure.setIndent(panel->indent());
    int width = CountdownPanelWidth;
    for (char d = '0'; d <= '9'; ++d) {
        measure.SetFragment(QString(shape).replace(digit, QString(QLatin1Char(d))));
        width = qMax(width, measure.sizeHint().width());
    }
    panel->setFixedWidth(width);
}
