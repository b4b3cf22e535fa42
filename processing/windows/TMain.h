#pragma once
// Main window of QuelboCalc+: the three tabs, shown from the project (TProject) it is given; each chromatogram tab
// is a TChromatogramTabView, and what differs between them (the species editing and concentrations of the
// standards tab, the samples' results) is here.
// The window turns clicks into the project's edits and commands and shows what the project reports through its
// Changed signal (connected by WireProcessing); it computes nothing itself. Construction follows the start-up
// order; the layout is in TMain_Layout.cpp, the project commands in TMain_Project.cpp, the services and settings
// here in TMain.cpp, each tab in a file of its own.

#include "ResultTables.h"
#include "TChromatogramTabView.h"
#include "TProject.h"

#include <QColor>
#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <functional>

class QAction;
class QComboBox;
class QCPGraph;
class QCPTextElement;
class QCustomPlot;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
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

    // The two chromatogram tabs; the species editing on the standards tab and the samples' results are here.
    TChromatogramTabView* StandardsView = nullptr; // "Calibration Standards", controls named s_...
    TChromatogramTabView* SamplesView = nullptr;   // "Analysis", controls named a_...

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

    QTimer* Timer1 = nullptr;
    TFileDialogSetup OpenDialog;
    TFileDialogSetup SaveDialog;

    // Standards list and run display (TMain_Standards.cpp).
    // The run files the user chooses in the open dialog for a tab; none when cancelled.
    QStringList ChooseRunFiles();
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

    // Calibration (TMain_Calibration.cpp). The tab is rebuilt when it is shown (or at once, while it is shown)
    // after the project reported a change of what it shows.
    bool CalibrationTabStale() const { return FCalibrationStale; }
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

    // The axis and zoom handlers of the two chromatogram tabs (TMain_ChartView.cpp): each tab's axis controls.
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
    // A signal ended the session (a logout, a shutdown): nobody is there to answer, so every box and dialog open is
    // closed as its Cancel would, unsaved work is left as a No at the save question leaves it (the saved project as
    // it was) and the window closes without asking; the program then ends.
    void CloseForSignal();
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
    void CreateStandardsTab();
    void CreateCalibrationTab();
    void CreateSamplesTab();
    void LoadGridWidths();
    void SaveGridWidths();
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
    void MarkReversedWindows();
    void ShowSampleRun(TProjectParts Parts);
    void ShowSampleResults();
    void ClearWindow();
    QCPGraph* WindowSeries(int k) const;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    bool GridKeyPress(const QKeyEvent* Event);

    TProject& FProject;
    // The project's parts the calibration tab shows: the species, and the results (the standards, their
    // concentrations and the lines follow from them).
    static constexpr TProjectParts CalibrationParts = ppSpecies | ppResults;
    bool FCalibrationStale = false;      // what the calibration tab shows has changed since it was built
    bool FCalibrationEdit = false;       // a change made on the calibration tab, which shows it itself
    bool FRefreshingCalibration = false; // the calibration tab is being built
    int FDragSpecies = -1;               // the window end being dragged on the chart
    int FDragEnd = -1;
    QPointF FPressAt;         // where the left button went down on the standards chart
    bool FPressMoved = false; // the mouse has moved since, beyond a click
    bool FShown = false;
    bool FStartupDone = false;
    bool FEndingForSignal = false; // the close asks nothing: a signal ended the session
};
