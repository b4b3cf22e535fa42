// The controls of the main window: the menus, the three tabs (each chromatogram tab a TChromatogramTabView), the
// calibration tab's chart, grid and side panel.

#include "TMain.h"

#include "ProjectCharts.h"
#include "ResultTables.h"
#include "WindowControls.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

// Each action gets its object name and label through AddAction, and every menu handler runs
// through RunCommand. PopPrint and s_PopPoint must exist before the tabs are created, because the
// tab setups and c_TBtnPrint take them.
void TMain::CreateMenus() {
    QMenu* file = Named(menuBar()->addMenu(QStringLiteral("File")), QStringLiteral("File1"));
    NewProject1 = AddAction(file, QStringLiteral("NewProject1"), QStringLiteral("New Project"));
    OpenProject1 = AddAction(file, QStringLiteral("OpenProject1"), QStringLiteral("Open Project"));
    SaveProject1 = AddAction(file, QStringLiteral("SaveProject1"), QStringLiteral("Save Project"));
    SaveProjectAs1 = AddAction(file, QStringLiteral("SaveProjectAs1"), QStringLiteral("Save Project As"));
    file->addSeparator();
    Exit1 = AddAction(file, QStringLiteral("Exit1"), QStringLiteral("Exit"));
    QMenu* tools = Named(menuBar()->addMenu(QStringLiteral("Tools")), QStringLiteral("Tools1"));
    Configuration1 = AddAction(tools, QStringLiteral("Configuration1"), QStringLiteral("Settings"));
    QMenu* help = Named(menuBar()->addMenu(QStringLiteral("Help")), QStringLiteral("Help1"));
    About1 = AddAction(help, QStringLiteral("About1"), QStringLiteral("About"));

    connect(NewProject1, &QAction::triggered, this, [this] { RunCommand([this] { NewProject1Click(); }); });
    connect(OpenProject1, &QAction::triggered, this, [this] { RunCommand([this] { OpenProject1Click(); }); });
    connect(SaveProject1, &QAction::triggered, this, [this] { RunCommand([this] { SaveProjectClick(); }); });
    connect(SaveProjectAs1, &QAction::triggered, this, [this] { RunCommand([this] { SaveProjectAs1Click(); }); });
    connect(Exit1, &QAction::triggered, this, [this] { RunCommand([this] { Exit1Click(); }); });
    connect(Configuration1, &QAction::triggered, this, [this] { RunCommand([this] { Configuration1Click(); }); });
    connect(About1, &QAction::triggered, this, [this] { RunCommand([this] { About1Click(); }); });

    // These three menus have the window as parent and no place in the menu bar. The PopGraph
    // actions are wired in WireExports.
    PopGraph = Named(new QMenu(this), QStringLiteral("PopGraph"));
    GraphPopCopy = AddAction(PopGraph, QStringLiteral("GraphPopCopy"), QStringLiteral("Copy to Clipboard"));
    GraphPopSaveImage = AddAction(PopGraph, QStringLiteral("GraphPopSaveImage"), QStringLiteral("Save as Image"));
    GraphPopPrintPrev = AddAction(PopGraph, QStringLiteral("GraphPopPrintPrev"), QStringLiteral("Print Preview"));
    GraphPopPrint = AddAction(PopGraph, QStringLiteral("GraphPopPrint"), QStringLiteral("Print"));

    PopPrint = Named(new QMenu(this), QStringLiteral("PopPrint"));
    PrintSelected = AddAction(PopPrint, QStringLiteral("PrintSelected"), QStringLiteral("Print Selected"));
    PrintAll = AddAction(PopPrint, QStringLiteral("PrintAll"), QStringLiteral("Print All"));

    // s_PopPoint is handed to the standards tab as its SpeciesMenu; the samples tab gets no
    // species menu.
    s_PopPoint = Named(new QMenu(this), QStringLiteral("s_PopPoint"));
    s_DeleteSpecies = AddAction(s_PopPoint, QStringLiteral("s_DeleteSpecies"), QStringLiteral("Delete Species"));
    s_ChangeColour = AddAction(s_PopPoint, QStringLiteral("s_ChangeColour"), QStringLiteral("Change Colour"));
}

// The standards setup differs from the samples one by WithConcentration, KeepsMethodDates and the
// species menu. It also sets no ChartTitle, which the samples tab does.
void TMain::CreateStandardsTab() {
    TChromatogramTabSetup setup;
    setup.Kind = rkStandards;
    setup.Prefix = QStringLiteral("s_");
    setup.ListTitle = QStringLiteral("Standards");
    setup.LowerPanelName = QStringLiteral("Panel12");
    setup.AddHint = QStringLiteral("Add a new standard to the calibration");
    setup.GridHeaders = StandardResultHeaders();
    setup.PrintMenu = PopPrint;
    setup.SpeciesMenu = s_PopPoint;
    setup.WithConcentration = true;
    setup.KeepsMethodDates = true;
    StandardsView = new TChromatogramTabView(FProject, TabStandards, setup, this);
}

// A horizontal splitter holds the list and form on the left and, on the right, the toolbar above a
// vertical splitter of chart and grid.
void TMain::CreateCalibrationTab() {
    auto* page = new QHBoxLayout(TabCalibration);
    auto* split = new QSplitter(Qt::Horizontal, TabCalibration);
    page->addWidget(split);

    auto* left = Named(new QWidget(split), QStringLiteral("c_LeftPanel"));
    auto* leftLay = new QVBoxLayout(left);
    // Each row carries its species' number as item data.
    c_SampleList = CreateRunList(left, QStringLiteral("c_SampleList"));
    leftLay->addWidget(c_SampleList);
    auto* form = new QFormLayout();
    c_CmboMeasuredBy = Named(new QComboBox(left), QStringLiteral("c_CmboMeasuredBy"));
    c_CmboMeasuredBy->addItems({QStringLiteral("Peak Area"), QStringLiteral("Peak Height")});
    // The combo and, further down, c_TBtnPrint start disabled until
    // EnableCalibrationControls(true) is called. c_EdUnit starts at "ppb" and is not in that list,
    // so it is never disabled there.
    c_CmboMeasuredBy->setEnabled(false);
    form->addRow(QStringLiteral("Measured By:"), c_CmboMeasuredBy);
    c_EdUnit = Named(new QLineEdit(QStringLiteral("ppb"), left), QStringLiteral("c_EdUnit"));
    form->addRow(QStringLiteral("Unit:"), c_EdUnit);
    // Results of the fit: shown, never typed into.
    c_EdSlope = CreateResultField(left, QStringLiteral("c_EdSlope"));
    form->addRow(QStringLiteral("Slope:"), c_EdSlope);
    c_EdIntercept = CreateResultField(left, QStringLiteral("c_EdIntercept"));
    form->addRow(QStringLiteral("Y Intercept:"), c_EdIntercept);
    c_EdCoeffitient = CreateResultField(left, QStringLiteral("c_EdCoeffitient"));
    form->addRow(QStringLiteral("Correlation Coefficient:"), c_EdCoeffitient);
    leftLay->addLayout(form);

    auto* main = new QWidget(split);
    auto* lay = new QVBoxLayout(main);
    auto* bar = Named(new QToolBar(main), QStringLiteral("c_ToolBar"));
    c_TBtnSaveProject = AddToolButton(bar, QStringLiteral("c_TBtnSaveProject"), QStringLiteral("Save Project"));
    c_TBtnPrint =
        AddToolButton(bar, QStringLiteral("c_TBtnPrint"), QStringLiteral("Print"), QStringLiteral("Print Report"));
    // With MenuButtonPopup, the button's arrow opens PopPrint while the button face acts on its
    // own click.
    c_TBtnPrint->setMenu(PopPrint);
    c_TBtnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    c_TBtnPrint->setEnabled(false);
    // c_BtnOverlay is wired in WireOverlays.
    c_BtnOverlay = Named(new QPushButton(QStringLiteral("Overlay Calibrations"), main), QStringLiteral("c_BtnOverlay"));
    bar->addWidget(c_BtnOverlay);
    lay->addWidget(bar);

    auto* vsplit = new QSplitter(Qt::Vertical, main);
    c_Graph = CreateChart(vsplit, QStringLiteral("c_Graph"), QStringLiteral("Calibration"),
                          QStringLiteral("Concentration"), QStringLiteral("Peak Area"));
    // The point series draws only circles of size 6, with no connecting line. The trend is a red
    // line; ShowCalibrationSeries fills both.
    c_PointSeries = AddLineSeries(c_Graph, QStringLiteral("c_PointSeries"), Qt::blue, true);
    c_PointSeries->setLineStyle(QCPGraph::lsNone);
    c_PointSeries->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
    c_Trend = AddLineSeries(c_Graph, QStringLiteral("c_Trend"), Qt::red, true);
    auto* gridPart = new QWidget(vsplit);
    auto* gridLay = new QVBoxLayout(gridPart);
    auto* gbar = Named(new QToolBar(gridPart), QStringLiteral("c_GridToolBar"));
    c_TBtnCopy =
        AddToolButton(gbar, QStringLiteral("c_TBtnCopy"), QStringLiteral("Copy"), QStringLiteral("Copy Graph Image"));
    c_TBtnSaveAs = AddToolButton(gbar, QStringLiteral("c_TBtnSaveAs"), QStringLiteral("Save Image"),
                                 QStringLiteral("Save Graph As Image"));
    c_TBtnPrintGraph =
        AddToolButton(gbar, QStringLiteral("c_TBtnPrintGraph"), QStringLiteral("Print"), QStringLiteral("Print Graph"));
    // Both export buttons are wired in WireExports to handlers shared with the chromatogram tabs.
    c_TBtnExport = AddToolButton(gbar, QStringLiteral("c_TBtnExport"), QStringLiteral("Export Results to CSV"));
    c_TBtnExportPlus =
        AddToolButton(gbar, QStringLiteral("c_TBtnExportPlus"), QStringLiteral("Batch Export Results to CSV"));
    gridLay->addWidget(gbar);
    c_Grid = CreateGrid(gridPart, QStringLiteral("c_Grid"), 6, CalibrationResultHeaders());
    gridLay->addWidget(c_Grid);
    // Extra height is shared between chart and grid in the ratio 3 to 2.
    vsplit->setStretchFactor(0, 3);
    vsplit->setStretchFactor(1, 2);
    lay->addWidget(vsplit, 1);
    // Only the right side stretches, so the left panel keeps its width as the window grows.
    split->setStretchFactor(1, 1);
}

// The samples tab gives no SpeciesMenu and sets neither WithConcentration nor KeepsMethodDates.
void TMain::CreateSamplesTab() {
    TChromatogramTabSetup setup;
    setup.Kind = rkSamples;
    setup.Prefix = QStringLiteral("a_");
    setup.ListTitle = QStringLiteral("Samples");
    setup.LowerPanelName = QStringLiteral("Panel6");
    setup.AddHint = QStringLiteral("Add a new sample for analysis");
    setup.ChartTitle = QStringLiteral("Chromatogram");
    setup.GridHeaders = SampleResultHeaders();
    setup.PrintMenu = PopPrint;
    SamplesView = new TChromatogramTabView(FProject, TabSamples, setup, this);
}
