#pragma once
// Main window of QuelboCalc+: every control of the three tabs, shown from the project (TProject) it is given.
// The window turns clicks into the project's edits and commands and shows what the project reports through its
// Changed signal (connected by WireProcessing); it computes nothing itself. Construction follows the start-up
// order; the layout is in TMain_Layout.cpp, the project commands in TMain_Project.cpp, the services and settings
// here in TMain.cpp, each tab in a file of its own.

#include "ResultTables.h"
#include "TChartViewControls.h"
#include "TProject.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QCPGraph;
class QCPTextElement;
class QCustomPlot;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class QToolButton;
class QWidget;

// Open and save dialog settings, in the "Description|*.ext" filter form of the dialog seam.
enum TOpenOption : unsigned {
    ofAllowMultiSelect = 1,
    ofFileMustExist = 2,
    ofOverwritePrompt = 4,
    ofHideReadOnly = 8,
    ofPathMustExist = 16,
};
using TOpenOptions = unsigned;

struct TFileDialogSetup {
    QString DefaultExt;
    QString FileName;
    QString Filter;
    QString InitialDir;
    QString Title;
    TOpenOptions Options = 0;
};

// The controls of one chromatogram tab's axis panel (both tabs carry the same set).
struct TAxisControls {
    QCheckBox* ChkXMin = nullptr;
    QCheckBox* ChkXMax = nullptr;
    QLineEdit* EdXMin = nullptr;
    QLineEdit* EdXMax = nullptr;
    QPushButton* XApply = nullptr;
    QCheckBox* ChkYMin = nullptr;
    QCheckBox* ChkYMax = nullptr;
    QLineEdit* EdYMin = nullptr;
    QLineEdit* EdYMax = nullptr;
    QPushButton* YApply = nullptr;
    QToolButton* TBtnZoomIn = nullptr;
    QToolButton* TBtnZoomOut = nullptr;
};

// The controls of a chromatogram tab (standards or samples), built by one builder with the tab's prefix.
struct TChromatogramTab {
    QToolButton *TBtnAdd = nullptr, *TBtnSaveProject = nullptr, *TBtnPrint = nullptr;
    QToolButton *TBtnExportXls = nullptr, *TBtnExportXlsPlus = nullptr;
    TAxisControls Axis;
    QCustomPlot* Graph = nullptr;
    QCPGraph *RawReading = nullptr, *Reading = nullptr;
    QToolButton *TBtnCopy = nullptr, *TBtnSaveAs = nullptr, *TBtnPrintGraph = nullptr;
    QToolButton *TBtnPoints = nullptr, *TBtnExport = nullptr, *TBtnExportPlus = nullptr;
    QTableWidget* Grid = nullptr;
    QGroupBox* PanelRuns = nullptr;
    QWidget* LowerPanel = nullptr;
    QTableWidget* SampleList = nullptr;
    QLineEdit* EdConcentration = nullptr;
    QPushButton *ConcApply = nullptr, *BtnRemoveSelected = nullptr, *BtnOverlay = nullptr;
    QGroupBox* PanelDetails = nullptr;
    QTableWidget* MethodProperty = nullptr;
};

// What differs between the two chromatogram tabs.
struct TChromatogramTabSetup {
    QString Prefix;         // "s_" or "a_"
    QString ListTitle;      // "Standards" or "Samples"
    QString LowerPanelName; // the lower part of the side panel
    QString AddHint;
    QString ChartTitle;
    QStringList GridHeaders;
    bool WithConcentration = false; // "Concentration:" and "Apply to All"
    bool WithSpeciesMenu = false;   // the "Modify species" drop-down
};

class TMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TMain(TProject& Project, QWidget* parent = nullptr);
    ~TMain() override;

    TProject& Project() const { return FProject; }

    // Shows what the project reports as changed.
    void ProjectChanged(TProjectParts Parts);
    // Shows the problems the project met, each in an error box.
    void ShowProblems();

    // Services of the main window.
    void SetupOpenDialog(const QString& DefaultExt, const QString& Filter, const QString& InitialDir,
                         const QString& Title, TOpenOptions Options);
    void SetupSaveDialog(const QString& DefaultExt, const QString& Filter, const QString& InitialDir,
                         const QString& Title, TOpenOptions Options);
    // Shows the prepared dialog; the chosen paths, none when cancelled.
    QStringList ExecuteOpenDialog();
    QString ExecuteSaveDialog();
    void RestartApplication();

    // Runs the handler of a button, menu item or list: an edit left open in the species grid is taken first, as
    // though it had ended, and whatever the handler throws is shown in an error box.
    void RunCommand(const std::function<void()>& Handler);
    void CommitPendingEdit();

    // Starts a program without a shell; tests replace it so that no second program starts.
    static std::function<bool(const QString& Program, const QStringList& Arguments)> ProgramStarter;
    // Ends the program's message loop; tests replace it, since the loop would refuse to run again.
    static std::function<void()> ApplicationExit;

    // Project operations of the window: the project's, with their errors shown.
    void OpenProject(const QString& FileToOpen);
    bool SaveProject(); // false, with the error shown, when a file could not be written
    bool ConfirmSaveChanges();

    // Saves new limits and brings them into force; asks to restart when a count stands above its new limit.
    void ApplyNewLimits(qint32 Species, qint32 Standards, qint32 Samples);

    // Chart titles: the chromatogram tabs hold the full path of the shown run copy there.
    static void SetGraphTitle(QCustomPlot* Graph, const QString& Title);
    static QString GraphTitle(QCustomPlot* Graph);

    // Controls, by their names (each is also the widget's objectName).
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabStandards = nullptr;
    QWidget* TabCalibration = nullptr;
    QWidget* TabSamples = nullptr;

    QAction* NewProject1 = nullptr;
    QAction* OpenProject1 = nullptr;
    QAction* SaveProject1 = nullptr;
    QAction* SaveProjectAs1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Configuration1 = nullptr;
    QAction* About1 = nullptr;

    QMenu* PopGraph = nullptr;
    QAction* GraphPopCopy = nullptr;
    QAction* GraphPopSaveImage = nullptr;
    QAction* GraphPopPrintPrev = nullptr;
    QAction* GraphPopPrint = nullptr;
    QMenu* PopPrint = nullptr;
    QAction* PrintSelected = nullptr;
    QAction* PrintAll = nullptr;
    QMenu* s_PopPoint = nullptr;
    QAction* s_DeleteSpecies = nullptr;
    QAction* s_ChangeColour = nullptr;

    // Standards tab.
    QToolButton* s_TBtnAdd = nullptr;
    QToolButton* s_TBtnSaveProject = nullptr;
    QToolButton* s_TBtnPrint = nullptr;
    QToolButton* s_TBtnExportXls = nullptr;
    QToolButton* s_TBtnExportXlsPlus = nullptr;
    TAxisControls s_Axis;
    QCustomPlot* s_Graph = nullptr;
    QCPGraph* s_RawReading = nullptr;
    QCPGraph* s_Reading = nullptr;
    QToolButton* s_TBtnCopy = nullptr;
    QToolButton* s_TBtnSaveAs = nullptr;
    QToolButton* s_TBtnPrintGraph = nullptr;
    QToolButton* s_TBtnPoints = nullptr;
    QToolButton* s_TBtnExport = nullptr;
    QToolButton* s_TBtnExportPlus = nullptr;
    QTableWidget* s_Grid = nullptr;
    QGroupBox* s_PanelStandards = nullptr;
    QWidget* Panel12 = nullptr; // lower part of the standards side panel
    QTableWidget* s_SampleList = nullptr;
    QLineEdit* s_EdConcentration = nullptr;
    QPushButton* s_ConcApply = nullptr;
    QPushButton* s_BtnRemoveSelected = nullptr;
    QPushButton* s_BtnOverlay = nullptr;
    QGroupBox* s_PanelDetails = nullptr;
    QTableWidget* s_MethodProperty = nullptr;

    // Calibration tab.
    QToolButton* c_TBtnSaveProject = nullptr;
    QToolButton* c_TBtnPrint = nullptr;
    QPushButton* c_BtnOverlay = nullptr;
    QTableWidget* c_SampleList = nullptr;
    QComboBox* c_CmboMeasuredBy = nullptr;
    QLineEdit* c_EdUnit = nullptr;
    QLineEdit* c_EdSlope = nullptr;
    QLineEdit* c_EdIntercept = nullptr;
    QLineEdit* c_EdCoeffitient = nullptr;
    QCustomPlot* c_Graph = nullptr;
    QCPGraph* c_PointSeries = nullptr;
    QCPGraph* c_Trend = nullptr;
    QToolButton* c_TBtnCopy = nullptr;
    QToolButton* c_TBtnSaveAs = nullptr;
    QToolButton* c_TBtnPrintGraph = nullptr;
    QToolButton* c_TBtnExport = nullptr;
    QToolButton* c_TBtnExportPlus = nullptr;
    QTableWidget* c_Grid = nullptr;

    // Analysis tab.
    QToolButton* a_TBtnAdd = nullptr;
    QToolButton* a_TBtnSaveProject = nullptr;
    QToolButton* a_TBtnPrint = nullptr;
    QToolButton* a_TBtnExportXls = nullptr;
    QToolButton* a_TBtnExportXlsPlus = nullptr;
    TAxisControls a_Axis;
    QCustomPlot* a_Graph = nullptr;
    QCPGraph* a_RawReading = nullptr;
    QCPGraph* a_Reading = nullptr;
    QToolButton* a_TBtnCopy = nullptr;
    QToolButton* a_TBtnSaveAs = nullptr;
    QToolButton* a_TBtnPrintGraph = nullptr;
    QToolButton* a_TBtnExport = nullptr;
    QToolButton* a_TBtnExportPlus = nullptr;
    QTableWidget* a_Grid = nullptr;
    QGroupBox* a_PanelSamples = nullptr;
    QWidget* Panel6 = nullptr; // lower part of the samples side panel
    QTableWidget* a_SampleList = nullptr;
    QPushButton* a_BtnRemoveSelected = nullptr;
    QPushButton* a_BtnOverlay = nullptr;
    QGroupBox* a_PanelDetails = nullptr;
    QTableWidget* a_MethodProperty = nullptr;

    QTimer* Timer1 = nullptr;
    TFileDialogSetup OpenDialog;
    TFileDialogSetup SaveDialog;
    TChartViewControls* s_View = nullptr;
    TChartViewControls* a_View = nullptr;

    // Standards list and run display (TMain_Standards.cpp).
    // Shows a run list with the given current row without raising its selection handling; entries that are not
    // usable are marked (their text in UnusableEntryColour, italic, why as the tip).
    static void ShowRunList(QTableWidget* List, const TRunList& Runs, int CurrentRow);
    static QTableWidgetItem* RunListItem(const QString& Name, const TRunEntryState& Entry);
    static inline const QColor UnusableEntryColour{0x80, 0x00, 0x00};
    // Copies, reads and lists the chosen files behind a progress window.
    TRunList::TAddResult AddRuns(TRunKind Kind, const QStringList& Files);
    void OpenStandardClick();
    void s_SampleListSelectCell(int Column, int Row);
    void TabStandardsShow();
    void s_BtnRemoveSelectedClick();
    void EnableStandardControls(bool Value);

    // Species (TMain_Species.cpp). Rows are grid rows: species k is row k + 1.
    void s_ReadingClick(int v);
    // Moves end m (0 start, 1 finish) of species k's window onto point p of the shown curve.
    void DragPointMoved(int k, int m, int p);
    // The point of the shown curve nearest to X (minutes); -1 on an empty curve.
    int NearestReadingPoint(double X) const;
    bool s_GridCanEditCell(int Row, int Column) const;
    // The end of an edit of a name (column 2) or a concentration (column 10); false when refused.
    bool s_GridEditingDone(int Row, int Column, const QString& Text);
    void s_GridComboChange(int Row, const QString& Text);
    void s_GridCheckBoxClick(int Row);
    void s_ConcApplyClick();
    void s_PopPointPopup();
    void s_DeleteSpeciesClick();
    void s_ChangeColourClick();
    // Picks a colour for a species; tests replace it.
    static std::function<bool(QColor& Colour)> ColourPicker;

    // Calibration (TMain_Calibration.cpp).
    void TabCalibrationShow();
    void RefreshCalibrationTab();
    void ClearCalibrationTab();
    void ShowCalibration(int k);
    void c_SampleListSelectCell(int Column, int Row);
    void c_CmboMeasuredByChange();
    void EnableCalibrationControls(bool Value);

    // Samples (TMain_Samples.cpp).
    void a_TBtnAddClick();
    void a_SampleListSelectCell(int Column, int Row);
    void TabSamplesShow();
    void a_BtnRemoveSelectedClick();
    void EnableSampleControls(bool Value);
    void s_ChkXMinClick(), s_ChkXMaxClick(), s_ChkYMinClick(), s_ChkYMaxClick();
    void s_EdXMinKeyDown(int Key), s_EdXMaxKeyDown(int Key), s_EdYMinKeyDown(int Key), s_EdYMaxKeyDown(int Key);
    void s_XApplyClick(), s_YApplyClick(), s_TBtnZoomInClick(), s_TBtnZoomOutClick();
    void a_ChkXMinClick(), a_ChkXMaxClick(), a_ChkYMinClick(), a_ChkYMaxClick();
    void a_EdXMinKeyDown(int Key), a_EdXMaxKeyDown(int Key), a_EdYMinKeyDown(int Key), a_EdYMaxKeyDown(int Key);
    void a_XApplyClick(), a_YApplyClick(), a_TBtnZoomInClick(), a_TBtnZoomOutClick();

    // Reports, exports and overlays (TMain_Reports.cpp, TMain_Exports.cpp, TMain_Overlays.cpp).
    void PrintSelectedClick();
    void PrintAllClick();
    void PrintAllStandards();
    void PrintAllCalibrations();
    void PrintAllSamples();
    void s_TBtnExportClick();
    void s_TBtnExportPlusClick();
    void ExportResultsToExcel(TResultsTab Results, QTableWidget* List);
    void s_TBtnExportXlsClick();
    void a_TBtnExportXlsPlusClick();
    void ExportRawDataBatch(QTableWidget* List);
    void GraphPopSaveImageClick();
    void GraphPopCopyClick();
    void GraphPopPrintPrevClick();
    void GraphPopPrintClick();
    void s_BtnOverlayClick();
    void a_BtnOverlayClick();
    void c_BtnOverlayClick();
    // Adds the run's raw signal to the chart as a series; false, with the message shown, when it cannot be read.
    bool AddOverlayChromatogram(QCustomPlot* Chart, const QString& Path);
    // The full path of the run shown on the standards or analysis tab; empty when none is shown.
    QString ShownRunPath(QWidget* Tab) const;

public slots:
    void NewProject1Click();
    void OpenProject1Click();
    void SaveProjectClick();
    void SaveProjectAs1Click();
    void Exit1Click();
    void About1Click();
    void Configuration1Click();
    void Timer1Timer();

signals:
    // Raised once the start-up dialog has been closed (tests wait for it).
    void StartupDialogDone();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void CreateMenus();
    void CreateChromatogramTab(QWidget* Page, const TChromatogramTabSetup& Setup, TChromatogramTab& Tab);
    void CreateStandardsTab();
    void CreateCalibrationTab();
    void CreateSamplesTab();
    QWidget* CreateAxisPanel(const QString& Prefix, TAxisControls& Axis);
    void LoadGridWidths();
    void SaveGridWidths();
    void CreateChartViewControls();
    void WireStandardsList();
    void WireSpecies();
    void WireCalibration();
    void WireSamples();
    void WireReports();
    void WireExports();
    void WireOverlays();
    // What each part of the window shows of the project.
    void ShowModified();
    void ShowStandardRun(TProjectParts Parts);
    void ShowSpecies();
    void ShowSampleRun(TProjectParts Parts);
    void ShowSampleResults();
    void ClearWindow();
    void RemoveAreaSeries();
    QCPGraph* WindowSeries(int k) const;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    TProject& FProject;
    int FDragSpecies = -1; // the window end being dragged on the chart
    int FDragEnd = -1;
    bool FShown = false;
    bool FStartupDone = false;
};
