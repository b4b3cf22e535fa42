// The main menu, the rules that enable and check its items, the Method/Sequence tabs and the side panel.

#include "TfrmMain.h"

#include "AskSampleProperties.h"
#include "TAcquisition.h"
#include "TComPort.h"
#include "TDialogs.h"
#include "TGuarded.h"
#include "TPumpLink.h"
#include "TSequencePanel.h"
#include "TfrmASamplerCtrl.h"
#include "TfrmAbout.h"
#include "TfrmBinaryPump.h"
#include "TfrmLog.h"
#include "TfrmMethodEditor.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

namespace {

// Text colour that RefreshTabs gives the one disabled tab; every other tab is drawn black.
constexpr QRgb DisabledTabColour = 0x808080;

// Adds a captioned action to Menu and gives it an object name. With the defaults it is an enabled,
// uncheckable item. CreateMenus keeps the returned action in a member so later code can enable,
// check or connect it.
QAction* Item(QMenu* Menu, const char* Name, const char* Caption, bool Enabled = true, bool Checkable = false) {
    QAction* a = Menu->addAction(QString::fromLatin1(Caption));
    a->setObjectName(QString::fromLatin1(Name));
    a->setEnabled(Enabled);
    a->setCheckable(Checkable);
    return a;
}

// Adds a top-level menu with the given caption to the bar and names it, like Item does for
// actions.
QMenu* Menu(QMenuBar* Bar, const char* Name, const char* Caption) {
    QMenu* m = Bar->addMenu(QString::fromLatin1(Caption));
    m->setObjectName(QString::fromLatin1(Name));
    return m;
}

} // namespace

// Every menu command is an entry point from the event loop: what it throws is shown, never let out.
template <typename F> static void Connect(QAction* Action, TfrmMain* Window, F Handler) {
    // Handler is a member-function pointer captured by value and called on Window. Window is the
    // connection's context, so the connection is dropped when the window is destroyed.
    QObject::connect(Action, &QAction::triggered, Window,
                     [Window, Handler] { Guarded([&] { (Window->*Handler)(); }); });
}

// Builds every menu and keeps each action in a member. ConnectMenus reads these members, so it
// must run after this. Single, Stop, Binary Pump Configuration, Tune Thermogram and AutoSampler
// Control start disabled; menuAnalysisClick and menuToolsClick decide their real state later.
void TfrmMain::CreateMenus() {
    QMenuBar* bar = menuBar();
    menuFile = Menu(bar, "menuFile", "&File");
    menuNew = Item(menuFile, "menuNew", "New");
    menuOpen = Item(menuFile, "menuOpen", "Open");
    menuFile->addSeparator();
    menuExportToXls = Item(menuFile, "menuExportToXls", "Export To Excel ...");
    menuSaveChartAs = Item(menuFile, "menuSaveChartAs", "Save Chart As ...");
    menuFile->addSeparator();
    menuPrintPreview = Item(menuFile, "menuPrintPreview", "Print Preview");
    menuPrint = Item(menuFile, "menuPrint", "Print");
    menuFile->addSeparator();
    menuExit = Item(menuFile, "menuExit", "Exit");

    menuAnalysis = Menu(bar, "menuAnalysis", "&Analysis");
    menuSingle = Item(menuAnalysis, "menuSingle", "Single", false);
    menuSequence = Item(menuAnalysis, "menuSequence", "Sequence");
    menuStop = Item(menuAnalysis, "menuStop", "Stop", false);

    menuMethod = Menu(bar, "menuMethod", "&Method");
    menuMthOpen = Item(menuMethod, "menuMthOpen", "Open");
    menuMthSave = Item(menuMethod, "menuMthSave", "Save");
    menuMthSaveAs = Item(menuMethod, "menuMthSaveAs", "Save As ...");
    menuMthPrint = Item(menuMethod, "menuMthPrint", "Print");
    menuMethod->addSeparator();
    menuMthEditor = Item(menuMethod, "menuMthEditor", "Editor");

    menuTools = Menu(bar, "menuTools", "&Tools");
    menuComms = Item(menuTools, "menuComms", "Communication");
    menuChartProperties = Item(menuTools, "menuChartProperties", "Chart Properties");
    menuShutdownOptions = Item(menuTools, "menuShutdownOptions", "Shutdown Options");
    menuBinaryPump = Item(menuTools, "menuBinaryPump", "Binary Pump Configuration", false);
    menuTuneThermogram = Item(menuTools, "menuTuneThermogram", "Tune Thermogram", false);
    menuASControl = Item(menuTools, "menuASControl", "AutoSampler Control", false);
    menuTools->addSeparator();
    menuDemoMode = Item(menuTools, "menuDemoMode", "Demo Mode", true, true);

    menuView = Menu(bar, "menuView", "&View");
    menuUnhidePanel = Item(menuView, "menuUnhidePanel", "Side Panel", true, true);
    // The side panel dock starts visible, so its item starts checked. menuViewClick re-reads the
    // dock each time the View menu opens.
    menuUnhidePanel->setChecked(true);
    menuSequenceTbl = Item(menuView, "menuSequenceTbl", "Sequence Table", true, true);
    ViewLog1 = Item(menuView, "ViewLog1", "View Pump Log", true, true);

    menuHelp = Menu(bar, "menuHelp", "&Help");
    menuAbout = Item(menuHelp, "menuAbout", "About");
}

void TfrmMain::ConnectMenus() {
    // The View and Tools items are worked out just before their menu opens, instead of following
    // every change in the station.
    connect(menuView, &QMenu::aboutToShow, this, &TfrmMain::menuViewClick);
    connect(menuTools, &QMenu::aboutToShow, this, &TfrmMain::menuToolsClick);
    Connect(menuExit, this, &TfrmMain::menuExitClick);
    Connect(menuNew, this, &TfrmMain::menuNewClick);
    Connect(menuSequence, this, &TfrmMain::menuSequenceClick);
    Connect(menuMthOpen, this, &TfrmMain::menuMthOpenClick);
    Connect(menuMthSave, this, &TfrmMain::menuMthSaveClick);
    Connect(menuMthSaveAs, this, &TfrmMain::menuMthSaveAsClick);
    Connect(menuMthPrint, this, &TfrmMain::menuMthPrintClick);
    Connect(menuComms, this, &TfrmMain::menuCommsClick);
    Connect(menuASControl, this, &TfrmMain::menuASControlClick);
    Connect(menuUnhidePanel, this, &TfrmMain::menuUnhidePanelClick);
    Connect(menuSequenceTbl, this, &TfrmMain::menuSequenceTblClick);
    Connect(ViewLog1, this, &TfrmMain::ViewLog1Click);
    Connect(menuAbout, this, &TfrmMain::menuAboutClick);
    Connect(menuBinaryPump, this, &TfrmMain::menuBinaryPumpConfigClick);
    Connect(menuMthEditor, this, &TfrmMain::menuMthEditorClick);
    Connect(menuOpen, this, &TfrmMain::menuOpenClick);
    Connect(menuExportToXls, this, &TfrmMain::menuExportToXlsClick);
    Connect(menuSaveChartAs, this, &TfrmMain::menuSaveChartAsClick);
    Connect(menuPrintPreview, this, &TfrmMain::menuPrintPreviewClick);
    Connect(menuPrint, this, &TfrmMain::menuPrintClick);
    Connect(menuChartProperties, this, &TfrmMain::menuChartClick);
    Connect(menuShutdownOptions, this, &TfrmMain::menuShutdownOptClick);

    // The Analysis menu is the run controller's; its items show what the run's state allows.
    auto guarded = [this](void (TRunController::*Handler)()) {
        // Each Analysis handler runs on Core->Run inside the run controller's own Guarded, not the
        // free Guarded used by Connect.
        return [this, Handler] { Core->Run.Guarded([this, Handler] { (Core->Run.*Handler)(); }); };
    };
    connect(menuSingle, &QAction::triggered, this, guarded(&TRunController::menuSingleClick));
    connect(menuStop, &QAction::triggered, this, guarded(&TRunController::menuStopClick));
    // Demo Mode passes on the checked state that the action already toggled; DemoMode() reads the
    // same check later.
    connect(menuDemoMode, &QAction::triggered, this, [this](bool Checked) { Core->menuDemoModeClick(Checked); });
    connect(menuAnalysis, &QMenu::aboutToShow, this, &TfrmMain::menuAnalysisClick);
    // Analysis items are refreshed when the menu opens and also whenever the core reports that the
    // run commands changed. This keeps them current while the menu is closed.
    connect(Core, &TAcquisition::RunCommandsChanged, this, &TfrmMain::menuAnalysisClick);
    // Called once now, so the items match the core from the start and replace the defaults set in
    // CreateMenus.
    menuAnalysisClick();
    // The controls that must not be used during a run.
    connect(Core, &TAcquisition::ControlsEnabledChanged, this, [this](bool Value) {
        // One flag enables or disables all seven actions together. Tools > Communication is among
        // them, and menuToolsClick reads its enabled state as the gate for the device dialogs.
        for (QAction* a : {menuComms, menuDemoMode, menuNew, menuOpen, menuExportToXls, menuSaveChartAs, menuMthOpen})
            a->setEnabled(Value);
    });
}

void TfrmMain::menuAnalysisClick() {
    // Copies the three flags that the core works out. This method decides nothing itself.
    const TAcquisition::TAnalysisItems items = Core->AnalysisItems();
    menuSingle->setEnabled(items.Single);
    menuSequence->setEnabled(items.Sequence);
    menuStop->setEnabled(items.Stop);
}

// --- File, Help ---------------------------------------------------------------------------------------------

void TfrmMain::menuExitClick() {
    // Goes through the window's normal close handling, not a direct exit.
    close();
}

// Prepares the next single run's file ahead of time; Analysis > Single then records into it.
void TfrmMain::menuNewClick() {
    Core->Run.menuNewClick();
}

void TfrmMain::menuAboutClick() {
    OpenAboutDialog();
}

// --- Method -------------------------------------------------------------------------------------------------

void TfrmMain::menuMthOpenClick() {
    Core->Methods.OpenMethod();
}

void TfrmMain::menuMthSaveClick() {
    // Save and Save As differ only in the first argument. Both tag the method with the name of the
    // instrument link's type.
    Core->Methods.SaveMethod(false, InstrumentTypeName(Core->Station.ApdComPort_Inst->InstrumentType()));
}

void TfrmMain::menuMthSaveAsClick() {
    Core->Methods.SaveMethod(true, InstrumentTypeName(Core->Station.ApdComPort_Inst->InstrumentType()));
}

void TfrmMain::menuMthPrintClick() {
    Core->Methods.PrintMethod();
}

void TfrmMain::menuMthEditorClick() {
    ::menuMthEditorClick(this, Core->Methods, InstrumentTypeName(Core->Station.ApdComPort_Inst->InstrumentType()));
}

// --- Tools --------------------------------------------------------------------------------------------------

bool TfrmMain::DemoMode() const {
    // Returns false while the action does not exist yet, for example before CreateMenus has run.
    return menuDemoMode && menuDemoMode->isChecked();
}

// Each device item needs Communication to be enabled (it is disabled during a run) and its device
// to be in use. For example, if the pump is in use but is not a gradient pump, Binary Pump
// Configuration stays disabled.
void TfrmMain::menuToolsClick() {
    const TStation& station = Core->Station;
    const bool comms = menuComms->isEnabled();
    menuBinaryPump->setEnabled(station.pumpInUse && station.ApdComPort_Pump->GradientPump() && comms);
    // Tuning also waits until the thermogram reports Ready.
    menuTuneThermogram->setEnabled(station.thermogramInUse && Core->Thermogram.Thermogram.Ready && comms);
    menuASControl->setEnabled(station.samplerInUse && comms);
}

void TfrmMain::menuASControlClick() {
    // The dialog moves the autosampler while a connection may still be homing it.
    if (Core->Station.Connecting())
        return;
    ShowASamplerCtrl(this);
}

void TfrmMain::menuCommsClick() {
    Core->Station.menuCommsClick();
}

void TfrmMain::menuBinaryPumpConfigClick() {
    ::menuBinaryPumpConfigClick(this, Core->Pump);
}

void TfrmMain::SetControlsEnabled(bool Value) {
    Core->Run.SetControlsEnabled(Value);
}

// --- View ---------------------------------------------------------------------------------------------------

void TfrmMain::menuViewClick() {
    // The dock can be closed with its own button, so the check is taken from the dock's real
    // visibility, not from the last click.
    menuUnhidePanel->setChecked(!AdvToolPanelTab1->isHidden());
    // The item is enabled only when the sampler is in use and the system is ready. While it is
    // disabled its check is left as it was.
    menuSequenceTbl->setEnabled(Core->Station.samplerInUse && Core->Station.SystemReady());
    if (menuSequenceTbl->isEnabled())
        menuSequenceTbl->setChecked(indexOfDisabledTab == -1);
    // LogShown is also updated by the log window's OnShownChanged, so the check follows a log
    // window closed on its own.
    ViewLog1->setChecked(LogShown);
}

void TfrmMain::menuUnhidePanelClick() {
    AdvToolPanelTab1->setVisible(menuUnhidePanel->isChecked());
}

void TfrmMain::menuSequenceTblClick() {
    ShowSequencePanel(menuSequenceTbl->isChecked());
}

void TfrmMain::menuSequenceClick() {
    // This acts only when the Sequence tab is disabled; it then enables the tab and switches to
    // it. If the tab is already usable, nothing happens.
    if (indexOfDisabledTab != -1)
        ShowSequencePanel(true);
}

void TfrmMain::ViewLog1Click() {
    // Toggles the flag here and shows or hides the log window to match.
    LogShown = !LogShown;
    ViewLog1->setChecked(LogShown);
    frmLog->setVisible(LogShown);
}

// --- tabs ---------------------------------------------------------------------------------------------------

void TfrmMain::ShowSequencePanel(bool Show) {
    // -1 means no tab is disabled, and 1 is the Sequence tab. Showing clears the disabled index
    // and selects tab 1; hiding disables tab 1 and selects tab 0.
    indexOfDisabledTab = Show ? -1 : 1;
    RefreshTabs();
    // The refresh has to come first: TabSet1Change checks the new disabled index, and with the old
    // one it would refuse tab 1 when showing the panel.
    SelectTab(Show ? 1 : 0);
}

void TfrmMain::RefreshTabs() {
    for (int i = 0; i < TabSet1->count(); ++i) {
        TabSet1->setTabTextColor(i, i == indexOfDisabledTab ? QColor(DisabledTabColour) : QColor(Qt::black));
        // A disabled tab gets both the grey text and Qt's disabled state.
        TabSet1->setTabEnabled(i, i != indexOfDisabledTab);
    }
}

void TfrmMain::SelectTab(int Index) {
    bool allow = true;
    TabSet1Change(Index, allow);
}

void TfrmMain::TabSet1Change(int NewTab, bool& AllowChange) {
    // Refuses the disabled tab and any index outside the bar. For example, with two tabs and tab 1
    // disabled, a click on tab 1 or an index of -1 (a click beside the tabs) leaves AllowChange
    // false and changes nothing.
    AllowChange = NewTab != indexOfDisabledTab && NewTab >= 0 && NewTab < TabSet1->count();
    if (!AllowChange)
        return;
    TabSet1->setCurrentIndex(NewTab);
    // The bar and the stacked area are switched together. Index 0 shows the method panel; any
    // other allowed index shows the sequence panel.
    MainArea->setCurrentWidget(NewTab == 0 ? pnlMain : AdvPanelSeq);
}
