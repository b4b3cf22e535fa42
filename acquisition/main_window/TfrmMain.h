#pragma once
// Main window of Quelbo+. It owns the device links and the run state, and wires the menus, the power switch,
// the tabs and the status bar to the logic units. The class is split by concern:
//   TfrmMain.cpp          construction (FormCreate), first show, close and shutdown, status panels
//   TfrmMain_Layout.cpp   the controls and their places
//   TfrmMain_Menus.cpp    the menus, the View and Tools rules, the tabs
//   TfrmMain_Connect.cpp  instrument connection, the method sent to the detector, the power switch
//   TfrmMain_Settings.cpp Config.ini at start-up and close, the port set-up dialog
//   TfrmMain_Links.cpp    what the links report
//   TfrmMain_Pump.cpp     the method inspector, the Pump item and pump replies, the gradient table, the method
//                         editor and the thermogram
// Areas other units fill: the charts (pnlChart), the method inspector (InspectorBar1), the sequence grid
// (AdvPanelSeq's grid place) and the side panel's data grid.
//
// Everything runs on the user-interface thread; device waits run nested event loops, so any handler, and a
// close of the window, can run inside a wait. FClosing is set once closing goes ahead: every step that follows a
// wait checks it and returns. The window is never deleted from inside a wait: the program destroys it after its
// event loop has ended.

#include "TAppSettings.h"
#include "TMethodStore.h"
#include "TRunController.h"
#include "TRunDatabase.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QTableView;
class QToolButton;
class QVBoxLayout;
class TCal3300;
class TComPort;
class TSegmentDisplay;
class TStatusLight;
class TStringGrid;
class TSwitch;
class TfrmLog;
class TSequencePanel;
class TMainPumpParts;
class TLiveCharts;
class TRunFileDisplay;

// The window message that shows the command line's run file once the window is on screen.
constexpr int WM_OPENSTARTUPFILE = 0x0400 + 300;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Arguments: the command line after the program's name.
    explicit TfrmMain(const QStringList& Arguments = {}, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // --- links (owned; AutoSamplerPort is the global of AutoSamplerPort.h) ----------------------------------
    TComPort* ApdComPort_Inst = nullptr;
    TComPort* ApdComPort_Pump = nullptr;
    TComPort* ApdComPort_PcPump = nullptr;

    // --- settings, station and run state ---------------------------------------------------------------------
    // What Config.ini keeps. The links hold their own part of the set-up (ports, models, racks) between start-up
    // and close; the fields below name the rest where the program reads it.
    TAppSettings Settings;
    bool& samplerInUse = Settings.Setup.samplerInUse;
    bool& pumpInUse = Settings.Setup.pumpInUse;
    bool& pc_pumpInUse = Settings.Setup.pc_pumpInUse;
    bool& thermogramInUse = Settings.Setup.thermogramInUse;
    bool ThermogramReady = false; // the temperature controller has reported ready
    TChartProperties& ChtProperties = Settings.ChtProperties;
    TOffOptions& OffOptions = Settings.OffOptions;
    // The run controller holds the run state; the fields below name it where the window reads it.
    TRunController* Run = MakeRunController();
    bool systemReady = false;
    bool pumpInit = false;
    int pumpErCount = 0;
    bool& stopped = Run->stopped;
    bool& loadTime = Run->loadTime;
    bool& analyseSequence = Run->analyseSequence;
    int& seqRow = Run->seqRow;
    int& pcIndex = Run->pcIndex;
    QString& statusFlag = Run->statusFlag;
    QString& curFilename = Run->curFilename;
    // Run file named on the command line, shown once the window is on screen; then the run file opened last.
    QString fileToOpen;
    // Index of the tab that cannot be selected: 1 (Sequence) while the sequence panel is hidden, -1 otherwise.
    int indexOfDisabledTab = 1;
    // Chart window, as fractions of a day.
    double& xMin = Run->xMin;
    double& xMax = Run->xMax;
    double& viewWindow = Run->viewWindow;
    double Step = 1.0 / 1440;
    double Scroll = 30.0 / 86400;

    TMethodStore Methods; // MthProperties, MthsFileList and the method files
    TRunDatabase RunDatabase;
    TRunSample Sample; // sPos, sRepTotal, sID, sName, sSTD, sDil, sNotes of the run
    TRunRepeat Repeat; // repeatRow, sRepCount, sRepTotal of the sequence row

    // The inspector rows whose state the connection and the settings set; the inspector shows them.
    struct TInspectorState {
        bool LampsVisible = false;     // Primary and Boost: an identified Vastrel detector only
        bool InjectionVisible = true;  // Injection Port and Inject Twice: hidden with the temperature programme
        bool RunTimeReadOnly = false;  // the temperature programme's total sets the run time
        bool PumpItemsVisible = false; // Pump, Flowrate, limits and pressure
    } Inspector;
    // Hooks of the method inspector and its pump button: the inspector shows Inspector anew; the pump button's
    // caption ("Run" or "Stop") and its action.
    std::function<void()> OnInspectorChanged;
    std::function<QString()> PumpButtonCaption;
    std::function<void()> PumpButtonClick;

    // --- controls -----------------------------------------------------------------------------------------------
    QWidget* pnlMain = nullptr;       // method and chart panels
    QWidget* pnlMth = nullptr;        // left panel
    QWidget* pnlChart = nullptr;      // centre: the live charts go here
    QWidget* InspectorBar1 = nullptr; // the method inspector goes here
    QVBoxLayout* InspectorPlace = nullptr;
    QVBoxLayout* ChartPlace = nullptr;
    TSwitch* btnOnOff = nullptr;
    TStatusLight* aslOnOff = nullptr;
    TStatusLight* aslGradient = nullptr;
    TStatusLight* aslActive = nullptr;
    QLabel* Label1 = nullptr;
    TSegmentDisplay* vpLED1 = nullptr;
    TCal3300* Cal33001 = nullptr;
    TStringGrid* sgrThermogramSeq = nullptr;
    QWidget* AdvPanelSeq = nullptr;       // sequence panel
    QVBoxLayout* SequencePlace = nullptr; // the sequence grid asgSequence goes here
    QToolButton* btnSeqStart = nullptr;
    QToolButton* btnSeqStop = nullptr;
    QToolButton* btnSeqMultiAdd = nullptr;
    TSequencePanel* SequencePanel = nullptr; // the sequence table asgSequence with its tool bar
    QStackedWidget* MainArea = nullptr;      // pnlMain or AdvPanelSeq in front
    QDockWidget* AdvToolPanelTab1 = nullptr; // side panel "Data"
    QTableView* DataGrid = nullptr;          // the open run file's SIGNAL rows
    QTabBar* TabSet1 = nullptr;
    QWidget* AdvOfficeStatusBar1 = nullptr;
    std::array<QLabel*, 4> StatusPanels{};
    TfrmLog* frmLog = nullptr;
    bool LogShown = false; // the log window is showing

    // Menus and their items.
    QMenu *menuFile = nullptr, *menuAnalysis = nullptr, *menuMethod = nullptr, *menuTools = nullptr,
          *menuView = nullptr, *menuHelp = nullptr;
    QAction *menuNew = nullptr, *menuOpen = nullptr, *menuExportToXls = nullptr, *menuSaveChartAs = nullptr,
            *menuPrintPreview = nullptr, *menuPrint = nullptr, *menuExit = nullptr;
    QAction *menuSingle = nullptr, *menuSequence = nullptr, *menuStop = nullptr;
    QAction *menuMthOpen = nullptr, *menuMthSave = nullptr, *menuMthSaveAs = nullptr, *menuMthPrint = nullptr,
            *menuMthEditor = nullptr;
    QAction *menuComms = nullptr, *menuChartProperties = nullptr, *menuShutdownOptions = nullptr,
            *menuBinaryPump = nullptr, *menuTuneThermogram = nullptr, *menuASControl = nullptr, *menuDemoMode = nullptr;
    QAction *menuUnhidePanel = nullptr, *menuSequenceTbl = nullptr, *ViewLog1 = nullptr;
    QAction* menuAbout = nullptr;

    // --- status bar ---------------------------------------------------------------------------------------------
    // Panel Index shows Fragment (kept as given; colour names are mapped for display).
    void SetPanelText(int Index, const QString& Fragment);
    QString PanelText(int Index) const { return FPanelTexts.at(Index); }

    // --- what other units and tests ask ---------------------------------------------------------------------
    bool Closing() const { return FClosing; }
    bool Connecting() const { return FConnecting > 0; }
    bool ExitRequested() const { return FExitRequested; }
    bool DemoMode() const;
    // Run files shown from the command line so far (the display itself belongs to the run-file view).
    int StartupFileShows() const { return FStartupFileShows; }
    // Shows a run file in the charts and the side panel (set by the run-file view).
    std::function<void(const QString& Path)> OnShowRunFile;

    // --- live charts, run-file view, chart and idle dialogs (TfrmMain_Charts.cpp) ---------------------------
    TLiveCharts* Charts = nullptr;
    std::unique_ptr<TRunFileDisplay> RunFileView;
    // Shows a stored run; the next single run still records into a new file of its own.
    void DisplayRunFile(const QString& Path);
    void menuOpenClick();
    void menuExportToXlsClick();
    void menuSaveChartAsClick();
    void menuPrintPreviewClick();
    void menuPrintClick();
    void menuChartClick();
    void menuShutdownOptClick();

    // --- operations -----------------------------------------------------------------------------------------
    bool ConnectInstruments();
    void ApplyMethod();
    bool ShowPortSetup();
    void SetControlsEnabled(bool Value);
    void LoadAppSettings();
    void SaveAppSettings();

    // Handlers named as the window binds them.
    void FormShow();
    void OpenStartupFileMessage();
    bool FormCloseQuery();
    void FormClose();
    void menuViewClick();
    void menuUnhidePanelClick();
    void menuSequenceTblClick();
    void menuSequenceClick();
    void ViewLog1Click();
    void menuToolsClick();
    void menuExitClick();
    void menuNewClick();
    void menuAboutClick();
    void menuCommsClick();
    void menuASControlClick();
    void menuMthOpenClick();
    void menuMthSaveClick();
    void menuMthSaveAsClick();
    void menuMthPrintClick();
    void TabSet1Change(int NewTab, bool& AllowChange);
    void AdvOfficeStatusBar1Resize();
    void btnOnOffChanging(bool StateOn, bool& CanChange);
    void btnOnOffClick();

    // Link reports.
    void DetectorDataHandler(QObject* CP, const QString& Packet, float Signal);
    void LinkActionHandler(QObject* Sender, TIActions IAction, bool Success);
    void PumpReplyHandler(QObject* Sender, const QString& Packet, const QString& Command);
    void PreConcPumpReplyHandler(QObject* Sender, const QString& Packet, const QString& Command);
    // A line for the log window: the time, a tab and Text.
    void AddLogLine(const QString& Text);

    // The method inspector, the pump control and the thermogram (TfrmMain_Pump.cpp).
    TMainPumpParts* PumpParts() const;
    // The Pump item's button: starts or stops the pump.
    void InspectorBar1ButtonClick();

    // Lamp-current bytes sent to a Vastrel detector: mA as a fraction of 40 mA (primary) and 60 mA (boost) full
    // scale times 256, rounded half to even (the link clamps 256 to 255).
    static int PrimaryLampValue(float mA);
    static int BoostLampValue(float mA);

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    void FormCreate(const QStringList& Arguments);
    void FormDestroy();
    void CreateLinks();
    void CreateLayout();
    void CreateLeftPanel();
    void CreateSequencePanel();
    void CreateSidePanel();
    void CreateStatusBar();
    void CreateMenus();
    void CreateThermogramGrid();
    void CreatePumpParts();
    // Before the window's members go: nothing the inspector's editors report may reach the method store after.
    void DestroyPumpParts();
    // The pump fields the window shares with the pump control, before and after it runs.
    void SyncPumpIn();
    void SyncPumpOut();
    void CreateCharts();
    // The window's copy of the charts' time window, for the units that read it here.
    void SyncChartWindow();
    // The run controller and the sequence panel (TfrmMain_Run.cpp).
    TRunController* MakeRunController();
    void CreateRunControl();
    void ShowSequencePanel(bool Show);
    void SelectTab(int Index);
    void RefreshTabs();
    void LoadSidePanelState();
    void SaveSidePanelState();
    void SetPowerLight();
    TStationLinks Links() const;
    // Controls that show which devices are in use.
    void ShowStation();
    // The program's own change of the power switch (still subject to the switch's Tag).
    void SetSwitch(bool On);

    // Connection steps; false ends the connection (its box shown, unless closing).
    enum TPortCheck { pcOk, pcRestart, pcFailed };
    TPortCheck CheckPort(TComPort* Link, const QList<int>& Taken, const char* FailText);
    bool ConnectFailed(const QString& Text, bool SwitchOff);
    bool OpenDetector();
    bool OpenSampler();
    bool OpenPump();
    bool OpenThermogram();
    // Runs a link operation that may throw (a port missing or held elsewhere): false, the reason in the log.
    bool GuardedStep(const std::function<bool()>& Operation);

    TComPort* FAutoSamplerPort = nullptr; // what AutoSamplerPort names while this window lives
    std::array<QString, 4> FPanelTexts;
    TMainPumpParts* FPumpParts = nullptr;
    int FPumpSyncDepth = 0; // calls between SyncPumpIn and SyncPumpOut, nested ones included
    bool FClosing = false;
    bool FCloseHandled = false;
    int FConnecting = 0;
    bool FProgramSwitch = false;
    bool FExitRequested = false;
    bool FStartupFileShown = false;
    int FStartupFileShows = 0;
};
