/*
 * Builds one chromatogram tab page and keeps it in step with the project's runs of this tab's
 * kind. The constructor lays out a side panel (run list, its buttons, the details grid) beside the
 * chart with its tool bars and results grid. Only at the end does it hand the chart and axis
 * widgets to a TChartViewControls. ShowRunList fills the list from FProject, and
 * SampleListSelectCell asks the project to show a run. ShowShownRun then copies that run's
 * details, title and curve into the page and rescales the axes, and ReadingPointAt turns a click
 * into an index of the smoothed series.
 */
#include "TChromatogramTabView.h"

#include "ProjectCharts.h"
#include "TProject.h"
#include "WindowControls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace {

// Rows of the details grid that hold the method's dates ("Date Created", "Date Modified").
constexpr int FirstDateRow = 12;
// ClearDetails can spare these two rows, so a tab whose setup keeps method dates still shows them
// after its last run is gone.
constexpr int LastDateRow = 13;

} // namespace

TChromatogramTabView::TChromatogramTabView(TProject& Project, QWidget* Page, const TChromatogramTabSetup& Setup,
                                           QObject* Parent)
    : QObject(Parent), FProject(Project), FSetup(Setup) {
    const QString& P = Setup.Prefix;
    setObjectName(P + QStringLiteral("TabView"));
    // Every child's object name starts with the tab's prefix; with "s_", name("SampleList") gives
    // "s_SampleList".
    const auto name = [&P](const char* Rest) { return P + QLatin1String(Rest); };
    auto* page = new QHBoxLayout(Page);
    auto* split = new QSplitter(Qt::Horizontal, Page);
    page->addWidget(split);

    // Side panel: the run list with its buttons, then the method and sample details.
    auto* side = Named(new QWidget(split), name("SidePanel"));
    auto* sideLay = new QVBoxLayout(side);
    // The group's name joins the prefixed "Panel" and the list title, so it changes with
    // Setup.ListTitle.
    PanelRuns = Named(new QGroupBox(Setup.ListTitle, side), name("Panel") + Setup.ListTitle);
    auto* runLay = new QVBoxLayout(PanelRuns);
    SampleList = CreateRunList(PanelRuns, name("SampleList"));
    runLay->addWidget(SampleList);
    LowerPanel = Named(new QWidget(PanelRuns), Setup.LowerPanelName);
    auto* lower = new QVBoxLayout(LowerPanel);
    // The concentration edit and its button exist only on such tabs; EnableRunControls tests each
    // widget for null before touching it.
    if (Setup.WithConcentration) {
        lower->addWidget(new QLabel(QStringLiteral("Concentration:"), LowerPanel));
        EdConcentration = Named(new QLineEdit(LowerPanel), name("EdConcentration"));
        lower->addWidget(EdConcentration);
        ConcApply = AddButton(lower, LowerPanel, name("ConcApply"), QStringLiteral("Apply to All"));
    }
    BtnRemoveSelected = AddButton(lower, LowerPanel, name("BtnRemoveSelected"), QStringLiteral("Remove Selected"));
    BtnOverlay = AddButton(lower, LowerPanel, name("BtnOverlay"), QStringLiteral("Overlay Chromatograms"));
    runLay->addWidget(LowerPanel);
    sideLay->addWidget(PanelRuns);
    // Group box titles take '&' as a shortcut mark; "&&" shows the character itself.
    PanelDetails = Named(new QGroupBox(QStringLiteral("Method && Sample Details"), side), name("PanelDetails"));
    auto* detLay = new QVBoxLayout(PanelDetails);
    MethodProperty = CreateMethodProperty(PanelDetails, name("MethodProperty"));
    detLay->addWidget(MethodProperty);
    sideLay->addWidget(PanelDetails);

    auto* main = new QWidget(split);
    auto* lay = new QVBoxLayout(main);
    auto* bar = Named(new QToolBar(main), name("ToolBar"));
    TBtnAdd = AddToolButton(bar, name("TBtnAdd"), QStringLiteral("Add"), Setup.AddHint);
    TBtnSaveProject = AddToolButton(bar, name("TBtnSaveProject"), QStringLiteral("Save Project"));
    TBtnPrint = AddToolButton(bar, name("TBtnPrint"), QStringLiteral("Print"), QStringLiteral("Print Report"));
    TBtnPrint->setMenu(Setup.PrintMenu);
    // In this mode a click on the button's face fires the button itself and only its arrow opens
    // the print menu.
    TBtnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    TBtnExportXls = AddToolButton(bar, name("TBtnExportXls"), QStringLiteral("Export to Excel"));
    TBtnExportXlsPlus = AddToolButton(bar, name("TBtnExportXlsPlus"), QStringLiteral("Batch Export to Excel"));
    lay->addWidget(bar);
    // The axis widgets are made here so their panel sits under the tool bar; the object driving
    // them is built last, because its constructor reads Graph's axis ranges and Graph does not
    // exist yet.
    const TChartViewWidgets axis = TChartViewControls::CreateWidgets(P, main, P == QStringLiteral("s_"));
    lay->addWidget(axis.Panel);

    auto* vsplit = new QSplitter(Qt::Vertical, main);
    Graph = CreateChart(vsplit, name("Graph"), Setup.ChartTitle, QStringLiteral("Time"), QStringLiteral("Signal"));
    RawReading = AddLineSeries(Graph, name("RawReading"), Qt::blue, false);
    Reading = AddLineSeries(Graph, name("Reading"), Qt::red, true);
    // A click on the curve places a species point; it does not mark the curve. The curve's highest point lies
    // on the top edge of the plot area, where the pixel it is drawn at is just outside: it is hit all the same.
    RawReading->setSelectable(QCP::stNone);
    Reading->setSelectable(QCP::stNone);
    Graph->setInteraction(QCP::iSelectPlottablesBeyondAxisRect);
    Graph->setCursor(Qt::CrossCursor);
    auto* gridPart = new QWidget(vsplit);
    auto* gridLay = new QVBoxLayout(gridPart);
    auto* gbar = Named(new QToolBar(gridPart), name("GridToolBar"));
    TBtnCopy = AddToolButton(gbar, name("TBtnCopy"), QStringLiteral("Copy"), QStringLiteral("Copy Graph Image"));
    TBtnSaveAs =
        AddToolButton(gbar, name("TBtnSaveAs"), QStringLiteral("Save Image"), QStringLiteral("Save Graph As Image"));
    TBtnPrintGraph =
        AddToolButton(gbar, name("TBtnPrintGraph"), QStringLiteral("Print"), QStringLiteral("Print Graph"));
    gbar->addWidget(axis.ZoomIn);
    gbar->addWidget(axis.ZoomOut);
    if (Setup.SpeciesMenu) {
        TBtnPoints = AddToolButton(gbar, name("TBtnPoints"), QStringLiteral("Modify species"));
        TBtnPoints->setMenu(Setup.SpeciesMenu);
        TBtnPoints->setPopupMode(QToolButton::InstantPopup);
        TBtnPoints->setEnabled(false);
    }
    TBtnExport = AddToolButton(gbar, name("TBtnExport"), QStringLiteral("Export Results to CSV"));
    TBtnExportPlus = AddToolButton(gbar, name("TBtnExportPlus"), QStringLiteral("Batch Export Results to CSV"));
    gridLay->addWidget(gbar);
    // The grid gets exactly one column per header of the setup.
    Grid = CreateGrid(gridPart, name("Grid"), static_cast<int>(Setup.GridHeaders.size()), Setup.GridHeaders);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    gridLay->addWidget(Grid);
    // The chart takes three parts of the height to the grid's two; widening the window grows only
    // the main area, the side panel keeping its width.
    vsplit->setStretchFactor(0, 3);
    vsplit->setStretchFactor(1, 2);
    lay->addWidget(vsplit, 1);
    split->setStretchFactor(1, 1);

    Axis = new TChartViewControls(Graph, axis, this);
    // The edits' Auto extremes are taken from the red smoothed series, not the raw one.
    Axis->SetReading(Reading);
}

void TChromatogramTabView::ShowRunList(int CurrentRow) {
    // Signals are blocked so refilling the list and setting its current cell do not reach the
    // selection handler.
    const QSignalBlocker block(SampleList);
    const TRunList& runs = FProject.Runs(Kind());
    const QStringList names = runs.Names();
    // At least one row always remains: with no runs the list keeps a single row whose item is
    // deleted.
    SampleList->setRowCount(std::max<int>(static_cast<int>(names.size()), 1));
    for (int r = 0; r < SampleList->rowCount(); ++r) {
        if (r < names.size()) {
            SetListRow(SampleList, r, names[r], r);
            MarkEntry(SampleList->item(r, 0), runs.Entry(r));
        } else {
            delete SampleList->takeItem(r, 0);
        }
    }
    // A CurrentRow of -1 (no run shown) or one past the rows leaves no cell current.
    if (CurrentRow >= 0 && CurrentRow < SampleList->rowCount())
        SampleList->setCurrentCell(CurrentRow, 0);
    else
        SampleList->setCurrentCell(-1, -1);
}

void TChromatogramTabView::MarkEntry(QTableWidgetItem* Row, const TRunEntryState& Entry) {
    // An entry left out of the results is marked, with why at hand; a doubt about a usable one only says itself.
    if (!Row)
        return;
    if (!Entry.Usable()) {
        MarkLeftOut(Row, Entry.Problem);
        return;
    }
    QFont font = Row->font();
    font.setItalic(false);
    Row->setFont(font);
    Row->setToolTip(Entry.Remark);
}

void TChromatogramTabView::MarkLeftOut(QTableWidgetItem* Item, const QString& Why) {
    QFont font = Item->font();
    font.setItalic(true);
    Item->setFont(font);
    Item->setForeground(UnusableEntryColour);
    Item->setToolTip(Why);
}

void TChromatogramTabView::ShowRunList() {
    ShowRunList(FProject.Shown(Kind()));
}

// Column is unused. False when the row maps to no entry or the project refuses to show it;
// otherwise the ticked Auto edits take the new run's extremes.
bool TChromatogramTabView::SampleListSelectCell(int Column, int Row) {
    (void)Column;
    const int entry = ListRowEntry(SampleList, Row);
    if (entry < 0 || entry >= FProject.Runs(Kind()).Count())
        return false;
    if (!FProject.ShowRun(Kind(), entry))
        return false;
    Axis->ShowExtremesOfTickedBoxes();
    return true;
}

int TChromatogramTabView::SelectedEntry() const {
    const int entry = ListRowEntry(SampleList, SampleList->currentRow());
    // An entry at or beyond the run count yields -1.
    return entry < FProject.Runs(Kind()).Count() ? entry : -1;
}

void TChromatogramTabView::ShowCurrentEntry() {
    if (FProject.Shown(Kind()) >= 0)
        ShowRunList();
}

// With no runs left, the details are emptied, keeping rows 12 and 13 only when the setup keeps
// method dates and Cleared is false. With runs but none shown, the details stay as they are. The
// curve is passed to ShowRunCurve in every case.
void TChromatogramTabView::ShowShownRun(bool Cleared) {
    const int shown = FProject.Shown(Kind());
    ShowRunList(shown);
    if (shown >= 0) {
        // The shown run's own details, none where it has none.
        const TRunDetails& details = FProject.ShownDetails(Kind());
        for (int r = 0; r < MethodPropertyRows; ++r)
            MethodProperty->setItem(r, 1, new QTableWidgetItem(details.Texts[r]));
        SetChartTitle(Graph, FProject.RunPath(Kind(), shown));
    } else if (FProject.Runs(Kind()).Count() == 0) {
        ClearDetails(FSetup.KeepsMethodDates && !Cleared);
        SetChartTitle(Graph, QString());
    }
    ShowRunCurve(RawReading, Reading, FProject.ShownCurve(Kind()));
    // With a run shown and some end held by hand, the ticked edits are not refreshed here; Rescale
    // still leaves a zoomed view alone.
    if (shown < 0 || Axis->AllAutomatic())
        Axis->ShowExtremesOfTickedBoxes();
    Axis->Rescale();
}

void TChromatogramTabView::EnableRunControls(bool Value) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{SampleList, BtnRemoveSelected, BtnOverlay, EdConcentration, ConcApply})
        if (w)
            w->setEnabled(Value);
    // The Apply buttons follow the run controls, so axes cannot be applied while those are off.
    Axis->SetApplyEnabled(Value);
}

void TChromatogramTabView::ClearRun() {
    SetChartTitle(Graph, QString());
    ClearDetails(false);
}

void TChromatogramTabView::ClearDetails(bool KeepMethodDates) {
    // For example, with KeepMethodDates true, row 11's value is deleted while rows 12 and 13 keep
    // theirs; column 0's labels are never touched.
    for (int r = 0; r < MethodProperty->rowCount(); ++r)
        if (!KeepMethodDates || r < FirstDateRow || r > LastDateRow)
            delete MethodProperty->takeItem(r, 1);
}

void TChromatogramTabView::RemoveSpeciesSeries() {
    // Graphs are removed from the last one back, so the first FirstSpeciesSeries graphs stay.
    while (Graph->graphCount() > FirstSpeciesSeries)
        Graph->removeGraph(Graph->graphCount() - 1);
}

int TChromatogramTabView::ReadingPointAt(const QPointF& Pos) const {
    QVariant details;
    // selectTest answers a negative distance for no hit, and details receives the hit data as a
    // QCPDataSelection.
    const double distance = Reading->selectTest(Pos, false, &details);
    // Anything farther than the plot's selection tolerance in pixels counts as a miss.
    if (distance < 0 || distance > Graph->selectionTolerance())
        return -1;
    const QCPDataSelection hit = details.value<QCPDataSelection>();
    if (hit.isEmpty())
        return -1;
    // Only a point the axes show can be clicked.
    const int v = hit.dataRange(0).begin();
    const QCPGraphData& point = *(Reading->data()->constBegin() + v);
    // contains() includes both bounds, so when the top is automatic, the highest point lying
    // exactly on the upper Y limit is accepted; a point hit beyond the axes is refused.
    return Graph->xAxis->range().contains(point.key) && Graph->yAxis->range().contains(point.value) ? v : -1;
}
