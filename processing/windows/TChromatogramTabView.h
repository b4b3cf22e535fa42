#pragma once
// One chromatogram tab of the main window, built twice: the calibration standards and the analysis samples. It
// holds the tab's controls (the tool bars, the axis and zoom controls, the chart with the raw and the smoothed
// series, the results grid, the run list with its buttons, the method and sample details) and what both tabs do
// alike: it shows the project's list of its kind and the run shown, and a row chosen in the list shows that run.
// What differs between the tabs (the species on the standards tab, the concentrations, the samples' results)
// stays with the main window.

#include "TChartViewControls.h"
#include "TRunList.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

class QCPGraph;
class QCustomPlot;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPointF;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;
class QWidget;
class TProject;

// What differs between the two tabs' controls.
struct TChromatogramTabSetup {
    TRunKind Kind = rkStandards;
    QString Prefix;         // "s_" or "a_", the start of every control's name
    QString ListTitle;      // "Standards" or "Samples"
    QString LowerPanelName; // the lower part of the side panel
    QString AddHint;
    QString ChartTitle;
    QStringList GridHeaders;
    QMenu* PrintMenu = nullptr;     // the drop-down of "Print Report"
    QMenu* SpeciesMenu = nullptr;   // the drop-down of "Modify species"; none: no such button
    bool WithConcentration = false; // "Concentration:" and "Apply to All"
    bool KeepsMethodDates = false;  // the method dates stay in the details when the last run is removed
};

class TChromatogramTabView : public QObject {
    Q_OBJECT
public:
    // Lays the tab's controls out on Page.
    TChromatogramTabView(TProject& Project, QWidget* Page, const TChromatogramTabSetup& Setup, QObject* Parent);

    TRunKind Kind() const { return FSetup.Kind; }

    // The controls, each named with the tab's prefix before the member's name.
    QToolButton* TBtnAdd = nullptr;
    QToolButton* TBtnSaveProject = nullptr;
    QToolButton* TBtnPrint = nullptr;
    QToolButton* TBtnExportXls = nullptr;
    QToolButton* TBtnExportXlsPlus = nullptr;
    TChartViewControls* Axis = nullptr; // the "X Axis" and "Y Axis" groups and the zoom buttons
    QCustomPlot* Graph = nullptr;
    QCPGraph* RawReading = nullptr;
    QCPGraph* Reading = nullptr;
    QToolButton* TBtnCopy = nullptr;
    QToolButton* TBtnSaveAs = nullptr;
    QToolButton* TBtnPrintGraph = nullptr;
    QToolButton* TBtnPoints = nullptr; // standards tab only
    QToolButton* TBtnExport = nullptr;
    QToolButton* TBtnExportPlus = nullptr;
    QTableWidget* Grid = nullptr;
    QGroupBox* PanelRuns = nullptr; // "Standards" or "Samples"
    QWidget* LowerPanel = nullptr;  // Panel12 or Panel6
    QTableWidget* SampleList = nullptr;
    QLineEdit* EdConcentration = nullptr; // standards tab only
    QPushButton* ConcApply = nullptr;     // standards tab only
    QPushButton* BtnRemoveSelected = nullptr;
    QPushButton* BtnOverlay = nullptr;
    QGroupBox* PanelDetails = nullptr;
    QTableWidget* MethodProperty = nullptr;

    // The project's list of this kind, with CurrentRow current (without one: the entry shown). Filling the list
    // is no choice of the user's: no selection handling is raised. An entry that is not usable is marked: its
    // name in UnusableEntryColour, italic, why as its tip.
    void ShowRunList(int CurrentRow);
    void ShowRunList();
    static inline const QColor UnusableEntryColour{0x80, 0x00, 0x00};
    // An item standing for something left out of the results: UnusableEntryColour, italic, Why as its tip.
    static void MarkLeftOut(QTableWidgetItem* Item, const QString& Why);
    // A row chosen in the list: its entry is shown, and the ticked Auto boxes show the new curve's extremes.
    // False when the row stands for no entry (nothing changes), or when its entry is not usable: it is shown as
    // such, without a curve.
    bool SampleListSelectCell(int Column, int Row);
    // The entry of the list's current row; -1 for none.
    int SelectedEntry() const;
    // The list's current row back on the entry shown, when the tab is shown again.
    void ShowCurrentEntry();
    // The entry shown: the list, the details, the chart's title (the run's full path) and curves, the axis edits.
    // With no entry left the details are emptied; Cleared: the whole project was, so the method dates go too.
    void ShowShownRun(bool Cleared);
    // The controls that act on a run of the list.
    void EnableRunControls(bool Value);
    // Nothing of a run shown: the chart's title and the details emptied.
    void ClearRun();
    // Removes the series after the raw and the smoothed one (species windows or sample areas).
    void RemoveSpeciesSeries();
    // The point of the smoothed curve nearest to Pos (pixels of the chart) when Pos lies on the curve, within the
    // chart's selection tolerance; -1 when it does not.
    int ReadingPointAt(const QPointF& Pos) const;

private:
    static void MarkEntry(QTableWidgetItem* Row, const TRunEntryState& Entry);
    void ClearDetails(bool KeepMethodDates);

    TProject& FProject;
    TChromatogramTabSetup FSetup;
};
