#pragma once
// Main window of Quelbo+. It makes the program (TAcquisition: the links, the run state and every object, wired
// once) and shows it: the menus, the power switch, the tabs, the status bar, the charts, the inspector and the
// sequence table are views of those objects and turn clicks into their calls. The class is split by concern:
//   TfrmMain.cpp          construction (FormCreate), first show, close and shutdown, status panels
//   TfrmMain_Layout.cpp   the controls and their places
//   TfrmMain_Menus.cpp    the menus, the View and Tools rules, the tabs
//   TfrmMain_Views.cpp    the program's objects shown: status board, station, inspector, sequence panel, charts
//   TfrmMain_Charts.cpp   the File menu's run-file and chart commands, Chart Properties, Shutdown Options
//
// Everything runs on the user-interface thread; device waits run nested event loops, so any handler, and a
// close of the window, can run inside a wait. Once closing goes ahead every step that follows a wait returns.
// The window is never deleted from inside a wait: the program destroys it after its event loop has ended.
// close() is the one way to close: refused while a recording runs, held while a stop or a write to the temperature
// controller ends; a close that goes ahead quietens the instruments, saves the settings and ends the program.

#include "TStatusPanel.h"

#include <QMainWindow>
#include <QStringList>
#include <array>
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
class TAcquisition;
class TCal3300Panel;
class TInspectorBar;
class TSegmentDisplay;
class TSequencePanel;
class TSessionSignals;
class TStatusLight;
class TSwitch;
class TThermogramGrid;
class TfrmLog;

// The window message that shows the command line's run file once the window is on screen.
constexpr int WM_OPENSTARTUPFILE = 0x0400 + 300;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Arguments: the command line after the program's name.
    explicit TfrmMain(const QStringList& Arguments = {}, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The program: links, station, run controller, pump, thermogram, method store, charts and status. Made first.
    TAcquisition* Core = nullptr;

    // Run file named on the command line, shown once the window is on screen; then the run file opened last.
    QString fileToOpen;
    // Index of the tab that cannot be selected: 1 (Sequence) while the sequence panel is hidden, -1 otherwise.
    int indexOfDisabledTab = 1;

    // --- controls -----------------------------------------------------------------------------------------------
    QWidget* pnlMain = nullptr;  // method and chart panels
    QWidget* pnlMth = nullptr;   // left panel
    QWidget* pnlChart = nullptr; // centre: the live charts
    QWidget* InspectorBar1 = nullptr;
    TInspectorBar* InspectorItems = nullptr;
    TSwitch* btnOnOff = nullptr;
    TStatusLight* aslOnOff = nullptr;
    TStatusLight* aslGradient = nullptr;
    TStatusLight* aslActive = nullptr;
    QLabel* Label1 = nullptr;
    TSegmentDisplay* vpLED1 = nullptr;
    TCal3300Panel* Cal33001 = nullptr;           // the temperature controller's front panel
    TThermogramGrid* sgrThermogramSeq = nullptr; // the temperature programme
    TSequencePanel* AdvPanelSeq = nullptr;       // the sequence panel, a view of the program's sequence
    QToolButton* btnSeqStart = nullptr;
    QToolButton* btnSeqStop = nullptr;
    QStackedWidget* MainArea = nullptr;      // pnlMain or AdvPanelSeq in front
    QDockWidget* AdvToolPanelTab1 = nullptr; // side panel "Data"
    QTableView* DataGrid = nullptr;          // the open run file's SIGNAL rows
    QTabBar* TabSet1 = nullptr;
    QWidget* AdvOfficeStatusBar1 = nullptr;
    std::array<TStatusPanel*, 4> StatusPanels{};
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

    // Panel Index's text as the status board holds it (colour names unmapped).
    QString PanelText(int Index) const;

    bool Closing() const { return FClosing; }
    bool ExitRequested() const { return FExitRequested; }
    bool DemoMode() const;
    // Run files shown from the command line so far.
    int StartupFileShows() const { return FStartupFileShows; }

    // Enables or disables the controls that must not be used during a run, as the run controller does.
    void SetControlsEnabled(bool Value);

    // Handlers named as the window binds them.
    void FormShow();
    void OpenStartupFileMessage();
    bool FormCloseQuery();
    void FormClose();
    // A signal ended the session (a logout, a shutdown): nobody is there to answer, so every box and dialog open is
    // closed as its Cancel would, a run under way stops as Stop does, and the window closes as a close that goes
    // ahead; the program then ends.
    void CloseForSignal();
    // The Analysis menu's items, as the run's state allows them.
    void menuAnalysisClick();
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
    void menuBinaryPumpConfigClick();
    void menuMthEditorClick();
    void TabSet1Change(int NewTab, bool& AllowChange);
    void AdvOfficeStatusBar1Resize();

    // Shows a stored run; the next single run still records into a new file of its own.
    void DisplayRunFile(const QString& Path);
    void menuOpenClick();
    void menuExportToXlsClick();
    void menuSaveChartAsClick();
    void menuPrintPreviewClick();
    void menuPrintClick();
    void menuChartClick();
    void menuShutdownOptClick();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate(const QStringList& Arguments);
    // The close went ahead: the application's loop ends.
    void EndProgram();
    void FormDestroy();
    void CreateLayout();
    void CreateLeftPanel();
    void CreateSidePanel();
    void CreateStatusBar();
    // Sizes the countdown panel for its text when the text's shape (its characters, digits aside) changed.
    void FitCountdownPanel();
    void CreateMenus();
    void ConnectMenus();
    // The program's objects in the window's places, and their views bound.
    void PlaceStatusBoard();
    void PlaceStation();
    void PlaceInspector();
    void PlaceSequencePanel();
    void StationChanged();
    void ShowSequencePanel(bool Show);
    void SelectTab(int Index);
    void RefreshTabs();
    void LoadSidePanelState();
    void SaveSidePanelState();
    void AddLogLine(const QString& Text);

    std::unique_ptr<TAcquisition> FCore;
    TSessionSignals* FSessionSignals = nullptr;
    QString FCountdownShape; // the countdown panel's text as last sized, every digit a 0
    bool FClosing = false;
    bool FCloseHandled = false;
    bool FSyncingSwitch = false;
    bool FExitRequested = false;
    bool FStartupFileShown = false;
    int FStartupFileShows = 0;
};
