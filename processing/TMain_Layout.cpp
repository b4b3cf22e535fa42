// The controls of the main window: menus, the three tabs, charts, grids and side panels.

#include "TMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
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

// Sets the object name and returns the widget, so a control can be created and named in one
// expression.
template <typename T> T* Named(T* Widget, const QString& Name) {
    Widget->setObjectName(Name);
    return Widget;
}

// Adds a menu entry and gives it an object name so it can be found by name.
QAction* AddAction(QMenu* Menu, const QString& Name, const QString& Caption) {
    QAction* a = Menu->addAction(Caption);
    a->setObjectName(Name);
    return a;
}

// The tooltip falls back to the button text when no hint is given.
QToolButton* AddToolButton(QToolBar* Bar, const QString& Name, const QString& Text, const QString& Hint = QString()) {
    auto* b = Named(new QToolButton(Bar), Name);
    b->setText(Text);
    b->setToolTip(Hint.isEmpty() ? Text : Hint);
    Bar->addWidget(b);
    return b;
}

// The button is parented to Parent and placed in Layout in one step.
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
    // The grid starts with only its title row; rows for data are added by the code that fills it.
    auto* g = Named(new QTableWidget(1, Cols, Parent), Name);
    QStringList labels = Headers;
    // Missing titles are padded with empty strings so every column gets a header label.
    while (labels.size() < Cols)
        labels.append(QString());
    g->setHorizontalHeaderLabels(labels);
    g->horizontalHeader()->setVisible(true);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setVisible(false);
    g->setRowHidden(0, true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells cannot be edited, and a click selects the whole row.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < Headers.size() && c < Cols; ++c) {
        auto* item = new QTableWidgetItem(Headers[c]);
        // The title cells are only enabled, so they can be neither selected nor edited.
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
    // Starts with one empty row, which the lists keep whenever they hold no runs.
    auto* g = Named(new QTableWidget(1, 1, Parent), Name);
    g->horizontalHeader()->setVisible(false);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only one run can be selected at a time.
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

QCustomPlot* CreateChart(QWidget* Parent, const QString& Name, const QString& Title, const QString& XTitle,
                         const QString& YTitle) {
    auto* chart = Named(new QCustomPlot(Parent), Name);
    // A layout row is inserted above the axis rectangle to hold the title element.
    chart->plotLayout()->insertRow(0);
    auto* title = new QCPTextElement(chart, Title, QFont(chart->font().family(), 11, QFont::Bold));
    title->setObjectName(Name + QStringLiteral("Title"));
    chart->plotLayout()->addElement(0, 0, title);
    chart->xAxis->setLabel(XTitle);
    chart->yAxis->setLabel(YTitle);
    // The user can drag and zoom the axes and select series. The context menu is left to the
    // window, which records the chart for the print action.
    chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables);
    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    // Readable down to a 1024 x 768 screen.
    chart->setMinimumSize(300, 220);
    // The full title is kept as a property; the shown text is rebuilt from it before every replot,
    // so resizing never loses part of it.
    chart->setProperty("FullTitle", Title);
    QObject::connect(chart, &QCustomPlot::beforeReplot, title, [chart, title] {
        const QString full = chart->property("FullTitle").toString();
        const QFontMetrics metrics(title->font());
        // The title is shortened in the middle to the chart width less 20 pixels, but never below
        // 100: a 400-pixel chart allows 380, a 90-pixel chart 100.
        title->setText(metrics.elidedText(full, Qt::ElideMiddle, std::max(chart->width() - 20, 100)));
    });
    return chart;
}

QCPGraph* AddLineSeries(QCustomPlot* Chart, const QString& Name, const QColor& Color, bool Legend) {
    QCPGraph* g = Chart->addGraph();
    g->setName(Name);
    g->setPen(QPen(Color));
    // The series also carries its name as its object name.
    g->setProperty("objectName", Name);
    // Series kept out of the legend, such as the raw readings, do not show up there.
    if (!Legend)
        g->removeFromLegend();
    return g;
}

QTableWidget* CreateMethodProperty(QWidget* Parent, const QString& Name) {
    // Seventeen rows of two columns; ClearSamples clears column 1 of all seventeen rows.
    auto* g = Named(new QTableWidget(17, 2, Parent), Name);
    g->horizontalHeader()->setVisible(false);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// Group box titles take '&' as a shortcut mark; "&&" shows the character itself.
} // namespace

// Builds the menu bar, the three pop-up menus and the member actions, and connects the menu bar
// entries to their slots. The chart menu's entries are connected in WireExports.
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

    connect(NewProject1, &QAction::triggered, this, &TMain::NewProject1Click);
    connect(OpenProject1, &QAction::triggered, this, &TMain::OpenProject1Click);
    connect(SaveProject1, &QAction::triggered, this, &TMain::SaveProjectClick);
    connect(SaveProjectAs1, &QAction::triggered, this, &TMain::SaveProjectAs1Click);
    connect(Exit1, &QAction::triggered, this, &TMain::Exit1Click);
    connect(Configuration1, &QAction::triggered, this, &TMain::Configuration1Click);
    connect(About1, &QAction::triggered, this, &TMain::About1Click);

    // One chart menu serves all three charts; WireExports records which chart it was opened on.
    PopGraph = Named(new QMenu(this), QStringLiteral("PopGraph"));
    GraphPopCopy = AddAction(PopGraph, QStringLiteral("GraphPopCopy"), QStringLiteral("Copy to Clipboard"));
    GraphPopSaveImage = AddAction(PopGraph, QStringLiteral("GraphPopSaveImage"), QStringLiteral("Save as Image"));
    GraphPopPrintPrev = AddAction(PopGraph, QStringLiteral("GraphPopPrintPrev"), QStringLiteral("Print Preview"));
    GraphPopPrint = AddAction(PopGraph, QStringLiteral("GraphPopPrint"), QStringLiteral("Print"));

    // Shared by the print buttons of all three tabs.
    PopPrint = Named(new QMenu(this), QStringLiteral("PopPrint"));
    PrintSelected = AddAction(PopPrint, QStringLiteral("PrintSelected"), QStringLiteral("Print Selected"));
    PrintAll = AddAction(PopPrint, QStringLiteral("PrintAll"), QStringLiteral("Print All"));

    // Opened by the species button on the standards tab.
    s_PopPoint = Named(new QMenu(this), QStringLiteral("s_PopPoint"));
    s_DeleteSpecies = AddAction(s_PopPoint, QStringLiteral("s_DeleteSpecies"), QStringLiteral("Delete Species"));
    s_ChangeColour = AddAction(s_PopPoint, QStringLiteral("s_ChangeColour"), QStringLiteral("Change Colour"));
}

// Builds the Y and X limit groups of one tab. Each control name is the tab prefix P, then the
// control kind, then the axis, e.g. P "a_" and axis "X" give a_ChkXMin, a_EdXMax, a_XApply and the
// box a_GrpXAxis.
QWidget* TMain::CreateAxisPanel(const QString& P, TAxisControls& Axis) {
    auto* panel = Named(new QWidget(this), P + QStringLiteral("AxisPanel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    const auto group = [&](const QString& Title, const QString& A, QCheckBox*& ChkMin, QCheckBox*& ChkMax,
                           QLineEdit*& EdMin, QLineEdit*& EdMax, QPushButton*& Apply, bool Hints) {
        auto* box = Named(new QGroupBox(Title, panel), P + QStringLiteral("Grp") + A + QStringLiteral("Axis"));
        auto* lay = new QHBoxLayout(box);
        ChkMin = Named(new QCheckBox(QStringLiteral("Auto Min"), box), P + QStringLiteral("Chk") + A + "Min");
        ChkMax = Named(new QCheckBox(QStringLiteral("Auto Max"), box), P + QStringLiteral("Chk") + A + "Max");
        // Both limits start automatic, which is why their boxes start disabled at "0" and Apply
        // starts disabled.
        ChkMin->setChecked(true);
        ChkMax->setChecked(true);
        // Only the standards tab, prefix "s_", gets the tooltips on the auto boxes.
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
        // Apply is named with no "Btn" part, e.g. s_YApply, the name EnableSampleControls reaches
        // through a_Axis.XApply.
        Apply = Named(new QPushButton(QStringLiteral("Apply"), box), P + A + QStringLiteral("Apply"));
        Apply->setEnabled(false);
        for (QWidget* w : std::initializer_list<QWidget*>{ChkMin, EdMin, ChkMax, EdMax, Apply})
            lay->addWidget(w);
        row->addWidget(box);
    };
    // The Y group is added before the X group, so it sits on the left.
    const bool hints = P == QStringLiteral("s_");
    group(QStringLiteral("Y Axis"), QStringLiteral("Y"), Axis.ChkYMin, Axis.ChkYMax, Axis.EdYMin, Axis.EdYMax,
          Axis.YApply, hints);
    group(QStringLiteral("X Axis"), QStringLiteral("X"), Axis.ChkXMin, Axis.ChkXMax, Axis.EdXMin, Axis.EdXMax,
          Axis.XApply, hints);
    // The stretch keeps both groups packed to the left of the panel.
    row->addStretch();
    return panel;
}

void TMain::CreateStandardsTab() {
    auto* page = new QHBoxLayout(TabStandards);
    // The splitter puts the side panel (index 0) left of the main part (index 1).
    auto* split = new QSplitter(Qt::Horizontal, TabStandards);
    page->addWidget(split);

    // Side panel: the standards list, then the method and sample details.
    auto* side = Named(new QWidget(split), QStringLiteral("s_SidePanel"));
    auto* sideLay = new QVBoxLayout(side);
    s_PanelStandards = Named(new QGroupBox(QStringLiteral("Standards"), side), QStringLiteral("s_PanelStandards"));
    auto* stdLay = new QVBoxLayout(s_PanelStandards);
    s_SampleList = CreateRunList(s_PanelStandards, QStringLiteral("s_SampleList"));
    // The standards list starts disabled.
    s_SampleList->setEnabled(false);
    stdLay->addWidget(s_SampleList);
    // Panel12 holds the concentration field and the list's buttons, below the standards list.
    Panel12 = Named(new QWidget(s_PanelStandards), QStringLiteral("Panel12"));
    auto* lower = new QVBoxLayout(Panel12);
    lower->addWidget(new QLabel(QStringLiteral("Concentration:"), Panel12));
    s_EdConcentration = Named(new QLineEdit(Panel12), QStringLiteral("s_EdConcentration"));
    lower->addWidget(s_EdConcentration);
    s_ConcApply = AddButton(lower, Panel12, QStringLiteral("s_ConcApply"), QStringLiteral("Apply to All"));
    s_BtnRemoveSelected =
        AddButton(lower, Panel12, QStringLiteral("s_BtnRemoveSelected"), QStringLiteral("Remove Selected"));
    s_BtnOverlay = AddButton(lower, Panel12, QStringLiteral("s_BtnOverlay"), QStringLiteral("Overlay Chromatograms"));
    stdLay->addWidget(Panel12);
    sideLay->addWidget(s_PanelStandards);
    s_PanelDetails =
        Named(new QGroupBox(QStringLiteral("Method && Sample Details"), side), QStringLiteral("s_PanelDetails"));
    auto* detLay = new QVBoxLayout(s_PanelDetails);
    s_MethodProperty = CreateMethodProperty(s_PanelDetails, QStringLiteral("s_MethodProperty"));
    detLay->addWidget(s_MethodProperty);
    sideLay->addWidget(s_PanelDetails);

    // The main part holds the toolbar, the axis panel, and the chart above the grid.
    auto* main = new QWidget(split);
    auto* lay = new QVBoxLayout(main);
    auto* bar = Named(new QToolBar(main), QStringLiteral("s_ToolBar"));
    s_TBtnAdd = AddToolButton(bar, QStringLiteral("s_TBtnAdd"), QStringLiteral("Add"),
                              QStringLiteral("Add a new standard to the calibration"));
    s_TBtnSaveProject = AddToolButton(bar, QStringLiteral("s_TBtnSaveProject"), QStringLiteral("Save Project"));
    s_TBtnPrint =
        AddToolButton(bar, QStringLiteral("s_TBtnPrint"), QStringLiteral("Print"), QStringLiteral("Print Report"));
    // With MenuButtonPopup the button's own click and its arrow are separate; the arrow opens the
    // shared print menu.
    s_TBtnPrint->setMenu(PopPrint);
    s_TBtnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    s_TBtnExportXls = AddToolButton(bar, QStringLiteral("s_TBtnExportXls"), QStringLiteral("Export to Excel"));
    s_TBtnExportXlsPlus =
        AddToolButton(bar, QStringLiteral("s_TBtnExportXlsPlus"), QStringLiteral("Batch Export to Excel"));
    lay->addWidget(bar);
    // The axis panel sits between the toolbar and the chart, and its controls are reached through
    // s_Axis.
    lay->addWidget(CreateAxisPanel(QStringLiteral("s_"), s_Axis));

    auto* vsplit = new QSplitter(Qt::Vertical, main);
    s_Graph =
        CreateChart(vsplit, QStringLiteral("s_Graph"), QString(), QStringLiteral("Time"), QStringLiteral("Signal"));
    // The raw reading is series 0 and the smoothed reading series 1. ClearSpecies keeps these two
    // and removes the species window series added after them.
    s_RawReading = AddLineSeries(s_Graph, QStringLiteral("s_RawReading"), Qt::blue, false);
    s_Reading = AddLineSeries(s_Graph, QStringLiteral("s_Reading"), Qt::red, true);
    // A cross cursor on the standards chart, which the samples chart does not get.
    s_Graph->setCursor(Qt::CrossCursor);
    auto* gridPart = new QWidget(vsplit);
    auto* gridLay = new QVBoxLayout(gridPart);
    auto* gbar = Named(new QToolBar(gridPart), QStringLiteral("s_GridToolBar"));
    s_TBtnCopy = AddToolButton(gbar, QStringLiteral("s_TBtnCopy"), QStringLiteral("Copy to Clipboard"));
    s_TBtnSaveImage = AddToolButton(gbar, QStringLiteral("s_TBtnSaveImage"), QStringLiteral("Save as Image"));
    s_TBtnPrintGraph = AddToolButton(gbar, QStringLiteral("s_TBtnPrintGraph"), QStringLiteral("Print"));
    s_Axis.TBtnZoomIn = AddToolButton(gbar, QStringLiteral("s_TBtnZoomIn"), QStringLiteral("Zoom In"),
                                      QStringLiteral("Zoom in on the chromatogram"));
    s_Axis.TBtnZoomOut = AddToolButton(gbar, QStringLiteral("s_TBtnZoomOut"), QStringLiteral("Zoom Out"),
                                       QStringLiteral("Zoom out from the chromatogram"));
    // InstantPopup opens the species menu on any click. The button starts disabled, and
    // ClearSpecies disables it again.
    s_TBtnPoints = AddToolButton(gbar, QStringLiteral("s_TBtnPoints"), QStringLiteral("Modify species"));
    s_TBtnPoints->setMenu(s_PopPoint);
    s_TBtnPoints->setPopupMode(QToolButton::InstantPopup);
    s_TBtnPoints->setEnabled(false);
    s_TBtnExport = AddToolButton(gbar, QStringLiteral("s_TBtnExport"), QStringLiteral("Export Results to CSV"));
    s_TBtnExportPlus =
        AddToolButton(gbar, QStringLiteral("s_TBtnExportPlus"), QStringLiteral("Batch Export Results to CSV"));
    gridLay->addWidget(gbar);
    // Columns 0 and 1 have no title: SpeciesRecreated puts the colour swatch in 0 and "Y" in 1.
    // Column 11 holds the baseline type.
    s_Grid = CreateGrid(gridPart, QStringLiteral("s_Grid"), 12,
                        {QString(), QString(), QStringLiteral("Species"), QStringLiteral("Start"),
                         QStringLiteral("Finish"), QStringLiteral("Retention"), QStringLiteral("Baseline"),
                         QStringLiteral("Signal"), QStringLiteral("Peak Height"), QStringLiteral("Peak Area"),
                         QStringLiteral("Concentration"), QStringLiteral("Baseline Type")});
    // The grid asks for its own context menu instead of a built-in one.
    s_Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    gridLay->addWidget(s_Grid);
    // The chart gets three fifths and the grid two fifths of any added height.
    vsplit->setStretchFactor(0, 3);
    vsplit->setStretchFactor(1, 2);
    lay->addWidget(vsplit, 1);
    // Extra width goes to the main part, not the side panel.
    split->setStretchFactor(1, 1);
}

void TMain::CreateCalibrationTab() {
    auto* page = new QHBoxLayout(TabCalibration);
    auto* split = new QSplitter(Qt::Horizontal, TabCalibration);
    page->addWidget(split);

    // This tab has a plain left panel, with no axis panel and no zoom buttons.
    auto* left = Named(new QWidget(split), QStringLiteral("c_LeftPanel"));
    auto* leftLay = new QVBoxLayout(left);
    c_SampleList = CreateRunList(left, QStringLiteral("c_SampleList"));
    // Column 1 holds the species number a selection reads.
    c_SampleList->setColumnCount(2);
    c_SampleList->setColumnHidden(1, true);
    leftLay->addWidget(c_SampleList);
    auto* form = new QFormLayout();
    c_CmboMeasuredBy = Named(new QComboBox(left), QStringLiteral("c_CmboMeasuredBy"));
    // Item order matters: the index is stored as MeasuredBy, 0 for area and 1 for height.
    c_CmboMeasuredBy->addItems({QStringLiteral("Peak Area"), QStringLiteral("Peak Height")});
    c_CmboMeasuredBy->setEnabled(false);
    form->addRow(QStringLiteral("Measured By:"), c_CmboMeasuredBy);
    // The unit field starts as "ppb".
    c_EdUnit = Named(new QLineEdit(QStringLiteral("ppb"), left), QStringLiteral("c_EdUnit"));
    form->addRow(QStringLiteral("Unit:"), c_EdUnit);
    c_EdSlope = Named(new QLineEdit(left), QStringLiteral("c_EdSlope"));
    form->addRow(QStringLiteral("Slope:"), c_EdSlope);
    c_EdIntercept = Named(new QLineEdit(left), QStringLiteral("c_EdIntercept"));
    form->addRow(QStringLiteral("Y Intercept:"), c_EdIntercept);
    c_EdCoeffitient = Named(new QLineEdit(left), QStringLiteral("c_EdCoeffitient"));
    form->addRow(QStringLiteral("Correlation Coefficient:"), c_EdCoeffitient);
    leftLay->addLayout(form);

    auto* main = new QWidget(split);
    auto* lay = new QVBoxLayout(main);
    auto* bar = Named(new QToolBar(main), QStringLiteral("c_ToolBar"));
    c_TBtnSaveProject = AddToolButton(bar, QStringLiteral("c_TBtnSaveProject"), QStringLiteral("Save Project"));
    c_TBtnPrint =
        AddToolButton(bar, QStringLiteral("c_TBtnPrint"), QStringLiteral("Print"), QStringLiteral("Print Report"));
    c_TBtnPrint->setMenu(PopPrint);
    c_TBtnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    // Stays disabled until EnableCalibrationControls turns the calibration controls on.
    c_TBtnPrint->setEnabled(false);
    c_BtnOverlay = Named(new QPushButton(QStringLiteral("Overlay Calibrations"), main), QStringLiteral("c_BtnOverlay"));
    // The overlay button sits directly on the toolbar instead of being a tool button.
    bar->addWidget(c_BtnOverlay);
    lay->addWidget(bar);

    auto* vsplit = new QSplitter(Qt::Vertical, main);
    c_Graph = CreateChart(vsplit, QStringLiteral("c_Graph"), QStringLiteral("Calibration"),
                          QStringLiteral("Concentration"), QStringLiteral("Peak Area"));
    c_PointSeries = AddLineSeries(c_Graph, QStringLiteral("c_PointSeries"), Qt::blue, true);
    // Points are shown as markers with no joining line; ShowCalibration then sets squares in the
    // species colour.
    c_PointSeries->setLineStyle(QCPGraph::lsNone);
    c_PointSeries->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
    // The trend is series 1 of this chart and gets its two end points from ShowCalibration.
    c_Trend = AddLineSeries(c_Graph, QStringLiteral("c_Trend"), Qt::red, true);
    auto* gridPart = new QWidget(vsplit);
    auto* gridLay = new QVBoxLayout(gridPart);
    auto* gbar = Named(new QToolBar(gridPart), QStringLiteral("c_GridToolBar"));
    c_TBtnCopy = AddToolButton(gbar, QStringLiteral("c_TBtnCopy"), QStringLiteral("Copy to Clipboard"));
    c_TBtnSaveImage = AddToolButton(gbar, QStringLiteral("c_TBtnSaveImage"), QStringLiteral("Save as Image"));
    c_TBtnPrintGraph = AddToolButton(gbar, QStringLiteral("c_TBtnPrintGraph"), QStringLiteral("Print"));
    c_TBtnExport = AddToolButton(gbar, QStringLiteral("c_TBtnExport"), QStringLiteral("Export Results to CSV"));
    c_TBtnExportPlus =
        AddToolButton(gbar, QStringLiteral("c_TBtnExportPlus"), QStringLiteral("Batch Export Results to CSV"));
    gridLay->addWidget(gbar);
    // Column 0 holds ShowCalibration's colour swatch, and columns 1 to 5 the concentration, peak
    // height, peak area and the two residuals.
    c_Grid = CreateGrid(gridPart, QStringLiteral("c_Grid"), 6,
                        {QString(), QStringLiteral("Conc"), QStringLiteral("Peak Height"), QStringLiteral("Peak Area"),
                         QStringLiteral("Res %"), QStringLiteral("Res Conc")});
    gridLay->addWidget(c_Grid);
    vsplit->setStretchFactor(0, 3);
    vsplit->setStretchFactor(1, 2);
    lay->addWidget(vsplit, 1);
    split->setStretchFactor(1, 1);
}

void TMain::CreateSamplesTab() {
    auto* page = new QHBoxLayout(TabSamples);
    auto* split = new QSplitter(Qt::Horizontal, TabSamples);
    page->addWidget(split);

    // The side panel repeats the standards layout without the concentration controls.
    auto* side = Named(new QWidget(split), QStringLiteral("a_SidePanel"));
    auto* sideLay = new QVBoxLayout(side);
    a_PanelSamples = Named(new QGroupBox(QStringLiteral("Samples"), side), QStringLiteral("a_PanelSamples"));
    auto* smpLay = new QVBoxLayout(a_PanelSamples);
    a_SampleList = CreateRunList(a_PanelSamples, QStringLiteral("a_SampleList"));
    smpLay->addWidget(a_SampleList);
    // Panel6 holds the samples list's buttons; EnableSampleControls turns them on together with
    // the list.
    Panel6 = Named(new QWidget(a_PanelSamples), QStringLiteral("Panel6"));
    auto* lower = new QVBoxLayout(Panel6);
    a_BtnRemoveSelected =
        AddButton(lower, Panel6, QStringLiteral("a_BtnRemoveSelected"), QStringLiteral("Remove Selected"));
    a_BtnOverlay = AddButton(lower, Panel6, QStringLiteral("a_BtnOverlay"), QStringLiteral("Overlay Chromatograms"));
    smpLay->addWidget(Panel6);
    sideLay->addWidget(a_PanelSamples);
    a_PanelDetails =
        Named(new QGroupBox(QStringLiteral("Method && Sample Details"), side), QStringLiteral("a_PanelDetails"));
    auto* detLay = new QVBoxLayout(a_PanelDetails);
    a_MethodProperty = CreateMethodProperty(a_PanelDetails, QStringLiteral("a_MethodProperty"));
    detLay->addWidget(a_MethodProperty);
    sideLay->addWidget(a_PanelDetails);

    auto* main = new QWidget(split);
    auto* lay = new QVBoxLayout(main);
    auto* bar = Named(new QToolBar(main), QStringLiteral("a_ToolBar"));
    a_TBtnAdd = AddToolButton(bar, QStringLiteral("a_TBtnAdd"), QStringLiteral("Add"),
                              QStringLiteral("Add a new sample for analysis"));
    a_TBtnSaveProject = AddToolButton(bar, QStringLiteral("a_TBtnSaveProject"), QStringLiteral("Save Project"));
    a_TBtnPrint =
        AddToolButton(bar, QStringLiteral("a_TBtnPrint"), QStringLiteral("Print"), QStringLiteral("Print Report"));
    a_TBtnPrint->setMenu(PopPrint);
    a_TBtnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    a_TBtnExportXls = AddToolButton(bar, QStringLiteral("a_TBtnExportXls"), QStringLiteral("Export to Excel"));
    a_TBtnExportXlsPlus =
        AddToolButton(bar, QStringLiteral("a_TBtnExportXlsPlus"), QStringLiteral("Batch Export to Excel"));
    lay->addWidget(bar);
    // The axis panel's controls are reached through a_Axis, as EnableSampleControls does.
    lay->addWidget(CreateAxisPanel(QStringLiteral("a_"), a_Axis));

    auto* vsplit = new QSplitter(Qt::Vertical, main);
    a_Graph = CreateChart(vsplit, QStringLiteral("a_Graph"), QStringLiteral("Chromatogram"), QStringLiteral("Time"),
                          QStringLiteral("Signal"));
    // As on the standards tab, raw is series 0 and smoothed is series 1; ClearSamples keeps both
    // and clears a_Reading.
    a_RawReading = AddLineSeries(a_Graph, QStringLiteral("a_RawReading"), Qt::blue, false);
    a_Reading = AddLineSeries(a_Graph, QStringLiteral("a_Reading"), Qt::red, true);
    auto* gridPart = new QWidget(vsplit);
    auto* gridLay = new QVBoxLayout(gridPart);
    auto* gbar = Named(new QToolBar(gridPart), QStringLiteral("a_GridToolBar"));
    a_TBtnCopy = AddToolButton(gbar, QStringLiteral("a_TBtnCopy"), QStringLiteral("Copy to Clipboard"));
    a_TBtnSaveImage = AddToolButton(gbar, QStringLiteral("a_TBtnSaveImage"), QStringLiteral("Save as Image"));
    a_TBtnPrintGraph = AddToolButton(gbar, QStringLiteral("a_TBtnPrintGraph"), QStringLiteral("Print"));
    a_Axis.TBtnZoomIn = AddToolButton(gbar, QStringLiteral("a_TBtnZoomIn"), QStringLiteral("Zoom In"),
                                      QStringLiteral("Zoom in on the chromatogram"));
    a_Axis.TBtnZoomOut = AddToolButton(gbar, QStringLiteral("a_TBtnZoomOut"), QStringLiteral("Zoom Out"),
                                       QStringLiteral("Zoom out from the chromatogram"));
    a_TBtnExport = AddToolButton(gbar, QStringLiteral("a_TBtnExport"), QStringLiteral("Export Results to CSV"));
    a_TBtnExportPlus =
        AddToolButton(gbar, QStringLiteral("a_TBtnExportPlus"), QStringLiteral("Batch Export Results to CSV"));
    gridLay->addWidget(gbar);
    // Ten columns with an untitled column 0. Unlike s_Grid, there is no "Y" column and no baseline
    // type, so every column index sits one lower after column 0.
    a_Grid = CreateGrid(gridPart, QStringLiteral("a_Grid"), 10,
                        {QString(), QStringLiteral("Species"), QStringLiteral("Start"), QStringLiteral("Finish"),
                         QStringLiteral("Retention"), QStringLiteral("Baseline"), QStringLiteral("Signal"),
                         QStringLiteral("Peak Height"), QStringLiteral("Peak Area"), QStringLiteral("Concentration")});
    gridLay->addWidget(a_Grid);
    vsplit->setStretchFactor(0, 3);
    vsplit->setStretchFactor(1, 2);
    lay->addWidget(vsplit, 1);
    // As on the other tabs, extra width goes to the main part.
    split->setStretchFactor(1, 1);
}
