// The main menu, the rules that enable and check its items, the Method/Sequence tabs and the side panel.

#include "TfrmMain.h"

#include "AskSampleProperties.h"
#include "AutoSamplerPort.h"
#include "TComPort.h"
#include "TDialogs.h"
#include "TGuarded.h"
#include "TSwitch.h"
#include "TfrmASamplerCtrl.h"
#include "TfrmAbout.h"
#include "TfrmLog.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

namespace {

constexpr QRgb DisabledTabColour = 0x808080;

QAction* Item(QMenu* Menu, const char* Name, const char* Caption, bool Enabled = true, bool Checkable = false) {
    QAction* a = Menu->addAction(QString::fromLatin1(Caption));
    a->setObjectName(QString::fromLatin1(Name));
    a->setEnabled(Enabled);
    a->setCheckable(Checkable);
    return a;
}

QMenu* Menu(QMenuBar* Bar, const char* Name, const char* Caption) {
    QMenu* m = Bar->addMenu(QString::fromLatin1(Caption));
    m->setObjectName(QString::fromLatin1(Name));
    return m;
}

} // namespace

// Every menu command is an entry point from the event loop: what it throws is shown, never let out.
template <typename F> static void Connect(QAction* Action, TfrmMain* Window, F Handler) {
    QObject::connect(Action, &QAction::triggered, Window,
                     [Window, Handler] { Guarded([&] { (Window->*Handler)(); }); });
}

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
    menuUnhidePanel->setChecked(true);
    menuSequenceTbl = Item(menuView, "menuSequenceTbl", "Sequence Table", true, true);
    ViewLog1 = Item(menuView, "ViewLog1", "View Pump Log", true, true);

    menuHelp = Menu(bar, "menuHelp", "&Help");
    menuAbout = Item(menuHelp, "menuAbout", "About");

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
}

// --- File, Help ---------------------------------------------------------------------------------------------

void TfrmMain::menuExitClick() {
    close();
}

// Prepares the next single run's file ahead of time; Analysis > Single then records into it.
void TfrmMain::menuNewClick() {
    AskSampleProperties(this, RunDatabase, {curFilename, Sample, Repeat, Methods.MthProperties, Methods.sMode},
                        [this](const QString& Path) {
                            Methods.LoadMethod(Path);
                            ApplyMethod();
                        });
}

void TfrmMain::menuAboutClick() {
    ShowAboutDialog();
}

// --- Method -------------------------------------------------------------------------------------------------

void TfrmMain::menuMthOpenClick() {
    Methods.OpenMethod();
}

void TfrmMain::menuMthSaveClick() {
    Methods.SaveMethod(false, InstrumentTypeName(ApdComPort_Inst->InstrumentType()));
}

void TfrmMain::menuMthSaveAsClick() {
    Methods.SaveMethod(true, InstrumentTypeName(ApdComPort_Inst->InstrumentType()));
}

void TfrmMain::menuMthPrintClick() {
    Methods.PrintMethod();
}

// --- Tools --------------------------------------------------------------------------------------------------

bool TfrmMain::DemoMode() const {
    return menuDemoMode && menuDemoMode->isChecked();
}

void TfrmMain::menuToolsClick() {
    const bool comms = menuComms->isEnabled();
    menuBinaryPump->setEnabled(pumpInUse && ApdComPort_Pump->GradientPump() && comms);
    menuTuneThermogram->setEnabled(thermogramInUse && ThermogramReady && comms);
    menuASControl->setEnabled(samplerInUse && comms);
}

void TfrmMain::menuASControlClick() {
    // The dialog moves the autosampler while a connection may still be homing it.
    if (Connecting())
        return;
    ShowASamplerCtrl(this);
}

void TfrmMain::SetControlsEnabled(bool Value) {
    btnOnOff->SetTag(Value ? 1 : 0);
    menuStop->setEnabled(!Value);
    for (QAction* a : {menuComms, menuDemoMode, menuNew, menuOpen, menuExportToXls, menuSaveChartAs, menuMthOpen,
                       menuSingle, menuSequence})
        a->setEnabled(Value);
    InspectorBar1->setEnabled(Value);
}

// --- View ---------------------------------------------------------------------------------------------------

void TfrmMain::menuViewClick() {
    menuUnhidePanel->setChecked(!AdvToolPanelTab1->isHidden());
    menuSequenceTbl->setEnabled(samplerInUse && systemReady);
    if (menuSequenceTbl->isEnabled())
        menuSequenceTbl->setChecked(indexOfDisabledTab == -1);
    ViewLog1->setChecked(LogShown);
}

void TfrmMain::menuUnhidePanelClick() {
    AdvToolPanelTab1->setVisible(menuUnhidePanel->isChecked());
}

void TfrmMain::menuSequenceTblClick() {
    ShowSequencePanel(menuSequenceTbl->isChecked());
}

void TfrmMain::menuSequenceClick() {
    if (indexOfDisabledTab != -1)
        ShowSequencePanel(true);
}

void TfrmMain::ViewLog1Click() {
    LogShown = !LogShown;
    ViewLog1->setChecked(LogShown);
    frmLog->setVisible(LogShown);
}

// --- tabs ---------------------------------------------------------------------------------------------------

void TfrmMain::ShowSequencePanel(bool Show) {
    indexOfDisabledTab = Show ? -1 : 1;
    RefreshTabs();
    SelectTab(Show ? 1 : 0);
}

void TfrmMain::RefreshTabs() {
    for (int i = 0; i < TabSet1->count(); ++i) {
        TabSet1->setTabTextColor(i, i == indexOfDisabledTab ? QColor(DisabledTabColour) : QColor(Qt::black));
        TabSet1->setTabEnabled(i, i != indexOfDisabledTab);
    }
}

void TfrmMain::SelectTab(int Index) {
    bool allow = true;
    TabSet1Change(Index, allow);
}

void TfrmMain::TabSet1Change(int NewTab, bool& AllowChange) {
    AllowChange = NewTab != indexOfDisabledTab && NewTab >= 0 && NewTab < TabSet1->count();
    if (!AllowChange)
        return;
    TabSet1->setCurrentIndex(NewTab);
    MainArea->setCurrentWidget(NewTab == 0 ? pnlMain : AdvPanelSeq);
}
