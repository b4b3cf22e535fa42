// The controls of the main window: menus, the three tabs, charts, grids and side panels.

#include "TMain.h"

#include "ProjectCharts.h"
#include "ResultTables.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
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

namespace {

template <typename T> T* Named(T* Widget, const QString& Name) {
    Widget->setObjectName(Name);
    return Widget;
}

QAction* AddAction(QMenu* Menu, const QString& Name, const QString& Caption) {
    QAction* a = Menu->addAction(Caption);
    a->setObjectName(Name);
    return a;
}

QToolButton* AddToolButton(QToolBar* Bar, const QString& Name, const QString& Text, const QString& Hint = QString()) {
    auto* b = Named(new QToolButton(Bar), Name);
    b->setText(Text);
    b->setToolTip(Hint.isEmpty() ? Text : Hint);
    Bar->addWidget(b);
    return b;
}

QPushButton* AddButton(QLayout* Layout, QWidget* Parent, const QString& Name, const QString& Caption) {
    auto* b = Named(new QPushButton(Caption, Parent), Name);
    Layout->addWidget(b);
    return b;
}

// A grid whose row 0 and column 0 act as the fixed header row and column, so that cell (column, row) of the
// grid routines is item(row, column) here.
// Row 0 keeps the column titles for the code that reads the grid row by row, hidden; the header shows them and
// stays in place when the rows scroll.
QTableWidget* CreateGrid(QWidget* Parent, const QString& Name, int Cols, const QStringList& Headers) {
    auto* g = Named(new QTableWidget(1, Cols, Parent), Name);
    QStringList labels = Headers;
    while (labels.size() < Cols)
        labels.append(QString());
    g->setHorizontalHeaderLabels(labels);
    g->horizontalHeader()->setVisible(true);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setVisible(false);
    g->setRowHidden(0, true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < Headers.size() && c < Cols; ++c) {
        auto* item = new QTableWidgetItem(Headers[c]);
        item->setFlags(Qt::ItemIsEnabled);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        g->setItem(0, c, item);
    }
    return g;
}

// A list of run names: one column, no header.
QTableWidget* CreateRunList(QWidget* Parent, const QString& Name) {
    auto* g = Named(new QTableWidget(1, 1, Parent), Name);
    g->horizontalHeader()->setVisible(false);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// A chart of the project as the tabs have it, for the user to drag, zoom and open the chart menu on.
QCustomPlot* CreateChart(QWidget* Parent, const QString& Name, const QString& Title, const QString& XTitle,
                         const QString& YTitle) {
    QCustomPlot* chart = CreateProjectChart(Parent, Name, Title, XTitle, YTitle);
    chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables);
    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    // Readable down to a 1024 x 768 screen.
    chart->setMinimumSize(300, 220);
    return chart;
}

QTableWidget* CreateMethodProperty(QWidget* Parent, const QString& Name) {
    auto* g = Named(new QTableWidget(17, 2, Parent), Name);
    g->horizontalHeader()->setVisible(false);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// Group box titles take '&' as a shortcut mark; "&&" shows the character itself.
} // namespace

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

    PopGraph = Named(new QMenu(this), QStringLiteral("PopGraph"));
    GraphPopCopy = AddAction(PopGraph, QStringLiteral("GraphPopCopy"), QStringLiteral("Copy to Clipboard"));
    GraphPopSaveImage = AddAction(PopGraph, QStringLiteral("GraphPopSaveImage"), QStringLiteral("Save as Image"));
    GraphPopPrintPrev = AddAction(PopGraph, QStringLiteral("GraphPopPrintPrev"), QStringLiteral("Print Preview"));
    GraphPopPrint = AddAction(PopGraph, QStringLiteral("GraphPopPrint"), QStringLiteral("Print"));

    PopPrint = Named(new QMenu(this), QStringLiteral("PopPrint"));
    PrintSelected = AddAction(PopPrint, QStringLiteral("PrintSelected"), QStringLiteral("Print Selected"));
    PrintAll = AddAction(PopPrint, QStringLiteral("PrintAll"), QStringLiteral("Print All"));

    s_PopPoint = Named(new QMenu(this), QStringLiteral("s_PopPoint"));
    s_DeleteSpecies = AddAction(s_PopPoint, QStringLiteral("s_DeleteSpecies"), QStringLiteral("Delete Species"));
    s_ChangeColour = AddAction(s_PopPoint, QStringLiteral("s_ChangeColour"), QStringLiteral("Change Colour"));
}

QWidget* TMain::CreateAxisPanel(const QString& P, TAxisControls& Axis) {
    auto* panel = Named(new QWidget(this), P + QStringLiteral("AxisPanel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    const auto group = [&](const QString& Title, const QString& A, QCheckBox*& ChkMin, QCheckBox*& ChkMax,
                           QLineEdit*& EdMin, QLineEdit*& EdMax, QPushButton*& Apply, bool Hints) {
        auto* box = Named(new QGroupBox(Title, panel), P + QStringLiteral("Grp") + A + QStringLiteral("Axis"));
        // Two rows (minimum, maximum) keep every control at its full size down to a 1024-pixel wide window.
        auto* lay = new QGridLayout(box);
        ChkMin = Named(new QCheckBox(QStringLiteral("Auto Min"), box), P + QStringLiteral("Chk") + A + "Min");
        ChkMax = Named(new QCheckBox(QStringLiteral("Auto Max"), box), P + QStringLiteral("Chk") + A + "Max");
        ChkMin->setChecked(true);
        ChkMax->setChecked(true);
        if (Hints) {
            ChkMin->setToolTip(A + QStringLiteral(" Axis Minimum automatically set"));
            ChkMax->setToolTip(A + QStringLiteral(" Axis Maximum automatically set"));
        }
        EdMin = Named(new QLineEdit(QStringLiteral("0"), box), P + QStringLiteral("Ed") + A + "Min");
        EdMax = Named(new QLineEdit(QStringLiteral("0"), box), P + QStringLiteral("Ed") + A + "Max");
        for (QLineEdit* e : {EdMin, EdMax}) {
            // Wide enough for a value like "-1234.56" at any window size.
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-00000.00")) + 12);
            e->setEnabled(false);
            e->setToolTip(QStringLiteral("Press Enter to submit changes"));
        }
        Apply = Named(new QPushButton(QStringLiteral("Apply"), box), P + A + QStringLiteral("Apply"));
        Apply->setEnabled(false);
        for (QCheckBox* c : {ChkMin, ChkMax})
            c->setMinimumWidth(c->sizeHint().width());
        lay->addWidget(ChkMin, 0, 0);
        lay->addWidget(EdMin, 0, 1);
        lay->addWidget(ChkMax, 1, 0);
        lay->addWidget(EdMax, 1, 1);
        lay->addWidget(Apply, 0, 2, 2, 1);
        row->addWidget(box);
    };
    const bool hints = P == QStringLiteral("s_");
    group(QStringLiteral("Y Axis"), QStringLiteral("Y"), Axis.ChkYMin, Axis.ChkYMax, Axis.EdYMin, Axis.EdYMax,
          Axis.YApply, hints);
    group(QStringLiteral("X Axis"), QStringLiteral("X"), Axis.ChkXMin, Axis.ChkXMax, Axis.EdXMin, Axis.EdXMax,
          Axis.XApply, hints);
    row->addStretch();
    return panel;
}

void TMain::CreateChromatogramTab(QWidget* Page, const TChromatogramTabSetup& Setup, TChromatogramTab& Tab) {
    const QString& P = Setup.Prefix;
    const auto name = [&P](const char* Rest) { return P + QLatin1String(Rest); };
    auto* page = new QHBoxLayout(Page);
    auto* split = new QSplitter(Qt::Horizontal, Page);
    page->addWidget(split);

    // Side panel: the run list with its buttons, then the method and sample details.
    auto* side = Named(new QWidget(split), name("SidePanel"));
    auto* sideLay = new QVBoxLayout(side);
    Tab.PanelRuns = Named(new QGroupBox(Setup.ListTitle, side), name("Panel") + Setup.ListTitle);
    auto* runLay = new QVBoxLayout(Tab.PanelRuns);
    Tab.SampleList = CreateRunList(Tab.PanelRuns, name("SampleList"));
    runLay->addWidget(Tab.SampleList);
    Tab.LowerPanel = Named(new QWidget(Tab.PanelRuns), Setup.LowerPanelName);
    auto* lower = new QVBoxLayout(Tab.LowerPanel);
    if (Setup.WithConcentration) {
        lower->addWidget(new QLabel(QStringLiteral("Concentration:"), Tab.LowerPanel));
        Tab.EdConcentration = Named(new QLineEdit(Tab.LowerPanel), name("EdConcentration"));
        lower->addWidget(Tab.EdConcentration);
        Tab.ConcApply = AddButton(lower, Tab.LowerPanel, name("ConcApply"), QStringLiteral("Apply to All"));
    }
    Tab.BtnRemoveSelected =
        AddButton(lower, Tab.LowerPanel, name("BtnRemoveSelected"), QStringLiteral("Remove Selected"));
    Tab.BtnOverlay = AddButton(lower, Tab.LowerPanel, name("BtnOverlay"), QStringLiteral("Overlay Chromatograms"));
    runLay->addWidget(Tab.LowerPanel);
    sideLay->addWidget(Tab.PanelRuns);
    Tab.PanelDetails = Named(new QGroupBox(QStringLiteral("Method && Sample Details"), side), name("PanelDetails"));
    auto* detLay = new QVBoxLayout(Tab.PanelDetails);
    Tab.MethodProperty = CreateMethodProperty(Tab.PanelDetails, name("MethodProperty"));
    detLay->addWidget(Tab.MethodProperty);
    sideLay->addWidget(Tab.PanelDetails);

    auto* main = new QWidget(split);
    auto* lay = new QVBoxLayout(main);
    auto* bar = Named(new QToolBar(main), name("ToolBar"));
    Tab.TBtnAdd = AddToolButton(bar, name("TBtnAdd"), QStringLiteral("Add"), Setup.AddHint);
    Tab.TBtnSaveProject = AddToolButton(bar, name("TBtnSaveProject"), QStringLiteral("Save Project"));
    Tab.TBtnPrint = AddToolButton(bar, name("TBtnPrint"), QStringLiteral("Print"), QStringLiteral("Print Report"));
    Tab.TBtnPrint->setMenu(PopPrint);
    Tab.TBtnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    Tab.TBtnExportXls = AddToolButton(bar, name("TBtnExportXls"), QStringLiteral("Export to Excel"));
    Tab.TBtnExportXlsPlus = AddToolButton(bar, name("TBtnExportXlsPlus"), QStringLiteral("Batch Export to Excel"));
    lay->addWidget(bar);
    lay->addWidget(CreateAxisPanel(P, Tab.Axis));

    auto* vsplit = new QSplitter(Qt::Vertical, main);
    Tab.Graph = CreateChart(vsplit, name("Graph"), Setup.ChartTitle, QStringLiteral("Time"), QStringLiteral("Signal"));
    Tab.RawReading = AddLineSeries(Tab.Graph, name("RawReading"), Qt::blue, false);
    Tab.Reading = AddLineSeries(Tab.Graph, name("Reading"), Qt::red, true);
    Tab.Graph->setCursor(Qt::CrossCursor);
    auto* gridPart = new QWidget(vsplit);
    auto* gridLay = new QVBoxLayout(gridPart);
    auto* gbar = Named(new QToolBar(gridPart), name("GridToolBar"));
    Tab.TBtnCopy = AddToolButton(gbar, name("TBtnCopy"), QStringLiteral("Copy"), QStringLiteral("Copy Graph Image"));
    Tab.TBtnSaveAs =
        AddToolButton(gbar, name("TBtnSaveAs"), QStringLiteral("Save Image"), QStringLiteral("Save Graph As Image"));
    Tab.TBtnPrintGraph =
        AddToolButton(gbar, name("TBtnPrintGraph"), QStringLiteral("Print"), QStringLiteral("Print Graph"));
    Tab.Axis.TBtnZoomIn = AddToolButton(gbar, name("TBtnZoomIn"), QStringLiteral("Zoom In"),
                                        QStringLiteral("Zoom in on the chromatogram"));
    Tab.Axis.TBtnZoomOut = AddToolButton(gbar, name("TBtnZoomOut"), QStringLiteral("Zoom Out"),
                                         QStringLiteral("Zoom out from the chromatogram"));
    if (Setup.WithSpeciesMenu) {
        Tab.TBtnPoints = AddToolButton(gbar, name("TBtnPoints"), QStringLiteral("Modify species"));
        Tab.TBtnPoints->setMenu(s_PopPoint);
        Tab.TBtnPoints->setPopupMode(QToolButton::InstantPopup);
        Tab.TBtnPoints->setEnabled(false);
    }
    Tab.TBtnExport = AddToolButton(gbar, name("TBtnExport"), QStringLiteral("Export Results to CSV"));
    Tab.TBtnExportPlus = AddToolButton(gbar, name("TBtnExportPlus"), QStringLiteral("Batch Export Results to CSV"));
    gridLay->addWidget(gbar);
    Tab.Grid = CreateGrid(gridPart, name("Grid"), static_cast<int>(Setup.GridHeaders.size()), Setup.GridHeaders);
    Tab.Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    gridLay->addWidget(Tab.Grid);
    vsplit->setStretchFactor(0, 3);
    vsplit->setStretchFactor(1, 2);
    lay->addWidget(vsplit, 1);
    split->setStretchFactor(1, 1);
}

void TMain::CreateStandardsTab() {
    TChromatogramTabSetup setup;
    setup.Prefix = QStringLiteral("s_");
    setup.ListTitle = QStringLiteral("Standards");
    setup.LowerPanelName = QStringLiteral("Panel12");
    setup.AddHint = QStringLiteral("Add a new standard to the calibration");
    setup.GridHeaders = StandardResultHeaders();
    setup.WithConcentration = true;
    setup.WithSpeciesMenu = true;
    TChromatogramTab t;
    CreateChromatogramTab(TabStandards, setup, t);
    s_TBtnAdd = t.TBtnAdd, s_TBtnSaveProject = t.TBtnSaveProject, s_TBtnPrint = t.TBtnPrint;
    s_TBtnExportXls = t.TBtnExportXls, s_TBtnExportXlsPlus = t.TBtnExportXlsPlus, s_Axis = t.Axis;
    s_Graph = t.Graph, s_RawReading = t.RawReading, s_Reading = t.Reading;
    s_TBtnCopy = t.TBtnCopy, s_TBtnSaveAs = t.TBtnSaveAs, s_TBtnPrintGraph = t.TBtnPrintGraph;
    s_TBtnPoints = t.TBtnPoints, s_TBtnExport = t.TBtnExport, s_TBtnExportPlus = t.TBtnExportPlus;
    s_Grid = t.Grid, s_PanelStandards = t.PanelRuns, Panel12 = t.LowerPanel, s_SampleList = t.SampleList;
    s_EdConcentration = t.EdConcentration, s_ConcApply = t.ConcApply, s_BtnRemoveSelected = t.BtnRemoveSelected;
    s_BtnOverlay = t.BtnOverlay, s_PanelDetails = t.PanelDetails, s_MethodProperty = t.MethodProperty;
}

void TMain::CreateCalibrationTab() {
    auto* page = new QHBoxLayout(TabCalibration);
    auto* split = new QSplitter(Qt::Horizontal, TabCalibration);
    page->addWidget(split);

    auto* left = Named(new QWidget(split), QStringLiteral("c_LeftPanel"));
    auto* leftLay = new QVBoxLayout(left);
    c_SampleList = CreateRunList(left, QStringLiteral("c_SampleList"));
    // Column 1 holds the species number a selection reads.
    c_SampleList->setColumnCount(2);
    c_SampleList->setColumnHidden(1, true);
    leftLay->addWidget(c_SampleList);
    auto* form = new QFormLayout();
    c_CmboMeasuredBy = Named(new QComboBox(left), QStringLiteral("c_CmboMeasuredBy"));
    c_CmboMeasuredBy->addItems({QStringLiteral("Peak Area"), QStringLiteral("Peak Height")});
    c_CmboMeasuredBy->setEnabled(false);
    form->addRow(QStringLiteral("Measured By:"), c_CmboMeasuredBy);
    c_EdUnit = Named(new QLineEdit(QStringLiteral("ppb"), left), QStringLiteral("c_EdUnit"));
    form->addRow(QStringLiteral("Unit:"), c_EdUnit);
    c_EdSlope = Named(new QLineEdit(left), QStringLiteral("c_EdSlope"));
    form->addRow(QStringLiteral("Slope:"), c_EdSlope);
    c_EdIntercept = Named(new QLineEdit(left), QStringLiteral("c_EdIntercept"));
    form->addRow(QStringLiteral("Y Intercept:"), c_EdIntercept);
    c_EdCoeffitient = Named(new QLineEdit(left), QStringLiteral("c_EdCoeffitient"));
    form->addRow(QStringLiteral("Correlation Coefficient:"), c_EdCoeffitient);
    // Results of the fit: shown, never typed into.
    for (QLineEdit* e : {c_EdSlope, c_EdIntercept, c_EdCoeffitient})
        e->setReadOnly(true);
    leftLay->addLayout(form);

    auto* main = new QWidget(split);
    auto* lay = new QVBoxLayout(main);
    auto* bar = Named(new QToolBar(main), QStringLiteral("c_ToolBar"));
    c_TBtnSaveProject = AddToolButton(bar, QStringLiteral("c_TBtnSaveProject"), QStringLiteral("Save Project"));
    c_TBtnPrint =
        AddToolButton(bar, QStringLiteral("c_TBtnPrint"), QStringLiteral("Print"), QStringLiteral("Print Report"));
    c_TBtnPrint->setMenu(PopPrint);
    c_TBtnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    c_TBtnPrint->setEnabled(false);
    c_BtnOverlay = Named(new QPushButton(QStringLiteral("Overlay Calibrations"), main), QStringLiteral("c_BtnOverlay"));
    bar->addWidget(c_BtnOverlay);
    lay->addWidget(bar);

    auto* vsplit = new QSplitter(Qt::Vertical, main);
    c_Graph = CreateChart(vsplit, QStringLiteral("c_Graph"), QStringLiteral("Calibration"),
                          QStringLiteral("Concentration"), QStringLiteral("Peak Area"));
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
    c_TBtnExport = AddToolButton(gbar, QStringLiteral("c_TBtnExport"), QStringLiteral("Export Results to CSV"));
    c_TBtnExportPlus =
        AddToolButton(gbar, QStringLiteral("c_TBtnExportPlus"), QStringLiteral("Batch Export Results to CSV"));
    gridLay->addWidget(gbar);
    c_Grid = CreateGrid(gridPart, QStringLiteral("c_Grid"), 6, CalibrationResultHeaders());
    gridLay->addWidget(c_Grid);
    vsplit->setStretchFactor(0, 3);
    vsplit->setStretchFactor(1, 2);
    lay->addWidget(vsplit, 1);
    split->setStretchFactor(1, 1);
}

void TMain::CreateSamplesTab() {
    TChromatogramTabSetup setup;
    setup.Prefix = QStringLiteral("a_");
    setup.ListTitle = QStringLiteral("Samples");
    setup.LowerPanelName = QStringLiteral("Panel6");
    setup.AddHint = QStringLiteral("Add a new sample for analysis");
    setup.ChartTitle = QStringLiteral("Chromatogram");
    setup.GridHeaders = SampleResultHeaders();
    TChromatogramTab t;
    CreateChromatogramTab(TabSamples, setup, t);
    a_TBtnAdd = t.TBtnAdd, a_TBtnSaveProject = t.TBtnSaveProject, a_TBtnPrint = t.TBtnPrint;
    a_TBtnExportXls = t.TBtnExportXls, a_TBtnExportXlsPlus = t.TBtnExportXlsPlus, a_Axis = t.Axis;
    a_Graph = t.Graph, a_RawReading = t.RawReading, a_Reading = t.Reading;
    a_TBtnCopy = t.TBtnCopy, a_TBtnSaveAs = t.TBtnSaveAs, a_TBtnPrintGraph = t.TBtnPrintGraph;
    a_TBtnExport = t.TBtnExport, a_TBtnExportPlus = t.TBtnExportPlus, a_Grid = t.Grid;
    a_PanelSamples = t.PanelRuns, Panel6 = t.LowerPanel, a_SampleList = t.SampleList;
    a_BtnRemoveSelected = t.BtnRemoveSelected, a_BtnOverlay = t.BtnOverlay, a_PanelDetails = t.PanelDetails;
    a_MethodProperty = t.MethodProperty;
}
