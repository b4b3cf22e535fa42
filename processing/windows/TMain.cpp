/*
 * Builds the main window in start-up order and runs what it shares between tabs. The constructor
 * creates the menus and the three tabs, sizes the grids from the project's limits, wires every
 * handler and disables the run controls. The first show starts a timer whose single tick opens the
 * project dialog. Closing asks to save unless a session-ending signal set FEndingForSignal, then
 * closes the run database and stores the grid widths. Handlers run through RunCommand, file
 * dialogs are prepared in OpenDialog and SaveDialog before they are executed, and new limits from
 * the Settings dialog reach the project and the grids.
 */
#include "TMain.h"

#include "Evaluation.h"
#include "ProjectCharts.h"
#include "TConfigFrm.h"
#include "TDialogs.h"
#include "TGuarded.h"
#include "TIniFile.h"
#include "TProgramFolder.h"
#include "TProjectFrm.h"
#include "TSessionSignals.h"
#include "TfrmAbout.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <qcustomplot.h>

// Detached, so the started copy keeps running after RestartApplication ends this process.
std::function<bool(const QString&, const QStringList&)> TMain::ProgramStarter =
    [](const QString& Program, const QStringList& Arguments) { return QProcess::startDetached(Program, Arguments); };

// Ends the message loop without closing the window, so nothing is asked or saved.
std::function<void()> TMain::ApplicationExit = [] { QCoreApplication::exit(0); };

TMain::TMain(TProject& Project, QWidget* parent) : QMainWindow(parent), FProject(Project) {
    FormCreate();
}

TMain::~TMain() = default;

void TMain::FormCreate() {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Quelbo Calc+"));
    setMinimumSize(785, 554);

    CreateMenus();
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabStandards = new QWidget(PageControl1);
    TabStandards->setObjectName(QStringLiteral("TabStandards"));
    TabCalibration = new QWidget(PageControl1);
    TabCalibration->setObjectName(QStringLiteral("TabCalibration"));
    TabSamples = new QWidget(PageControl1);
    TabSamples->setObjectName(QStringLiteral("TabSamples"));
    PageControl1->addTab(TabStandards, QStringLiteral("Calibration Standards"));
    PageControl1->addTab(TabCalibration, QStringLiteral("Calibration"));
    PageControl1->addTab(TabSamples, QStringLiteral("Analysis"));
    setCentralWidget(PageControl1);
    CreateStandardsTab();
    CreateCalibrationTab();
    CreateSamplesTab();
    // The tabs must exist before this, since the chart pointers come from CreateStandardsTab,
    // CreateCalibrationTab and CreateSamplesTab; one menu serves all three charts, popped up at
    // the click turned into screen coordinates.
    for (QCustomPlot* chart : {StandardsView->Graph, c_Graph, SamplesView->Graph})
        connect(chart, &QWidget::customContextMenuRequested, this,
                [this, chart](const QPoint& Pos) { PopGraph->popup(chart->mapToGlobal(Pos)); });
    // Through RunCommand, so a species edit still open is taken before the project is saved.
    for (QToolButton* b : {StandardsView->TBtnSaveProject, c_TBtnSaveProject, SamplesView->TBtnSaveProject})
        connect(b, &QToolButton::clicked, this, [this] { RunCommand([this] { SaveProjectClick(); }); });

    // Species k sits on row k + 1, so with MaxSpecies 20 each species grid has 21 rows; the
    // calibration grid likewise has one row more than the standards limit.
    StandardsView->Grid->setRowCount(FProject.MaxSpecies + 1);
    SamplesView->Grid->setRowCount(FProject.MaxSpecies + 1);
    c_Grid->setRowCount(FProject.MaxStandards + 1);
    PageControl1->setCurrentIndex(0);

    // A Config.ini that could not be read was set aside before anything read it: told once.
    if (!FProject.SettingsSetAside().isEmpty())
        WarningBox(FProject.SettingsSetAside());
    // After the tabs are built, since the loop reads each grid's column count.
    LoadGridWidths();
    WireStandardsList();
    WireSpecies();
    WireCalibration();
    WireSamples();
    WireReports();
    WireExports();
    WireOverlays();
    // No project is open yet: nothing that acts on a run may be used.
    EnableStandardControls(false);
    EnableCalibrationControls(false);
    EnableSampleControls(false);

    // The signals that end the session are this window's to handle, not the database engine's.
    connect(new TSessionSignals(this), &TSessionSignals::Ended, this,
            [this] { Guarded([this] { CloseForSignal(); }); });

    // Started from FormShow; Timer1Timer stops it at its first tick, so after 100 ms it fires
    // once.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TMain::Timer1Timer);
    ShowModified();
}

void TMain::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    // Only the first show runs FormShow; later shows, such as a restore from minimised, do not.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TMain::FormShow() {
    if (StandardsView->SampleList->rowCount() > 0)
        StandardsView->SampleList->setCurrentCell(0, 0);
    // The start-up dialog opens once the maximised window is on screen.
    if (!FStartupDone)
        Timer1->start();
    StandardsView->PanelRuns->setVisible(true);
    SamplesView->PanelRuns->setVisible(true);
}

// The check covers a tick that arrives after the start-up dialog was already handled.
void TMain::Timer1Timer() {
    Timer1->stop();
    if (FStartupDone)
        return;
    FStartupDone = true;
    {
        TProjectFrm frm(FProject.ProjectsFolder(), this);
        FillProjectList(frm.p_Recent, ListProjects(FProject.ProjectsFolder()));
        // Opening a recent project needs one listed.
        frm.Button1->setEnabled(frm.p_Recent->rowCount() > 0);
        const int result = frm.exec();
        // mrOk creates a new project from the name and the method chosen; mrYes opens the chosen
        // recent project; any other result leaves no project open.
        if (result == mrOk) {
            if (!FProject.NewProject(frm.p_Name->text(), frm.p_Method->currentIndex()))
                ErrorBox(QStringLiteral("The project folder could not be created."));
        } else if (result == mrYes) {
            const QString name = CurrentProjectName(frm.p_Recent);
            if (!name.isEmpty())
                OpenProject(name);
        }
    }
    emit StartupDialogDone();
}

void TMain::closeEvent(QCloseEvent* Event) {
    // Ignoring the event keeps the window open when the save question is cancelled.
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(Event);
}

bool TMain::FormCloseQuery() {
    // A session-ending signal has already discarded the unsaved work, so nothing is asked.
    return FEndingForSignal || ConfirmSaveChanges();
}

void TMain::FormClose() {
    FProject.EmbeddedConnection.CloseRunDatabase();
    SaveGridWidths();
}

namespace {

// Keys are Col0, Col1, … in a section named after the grid's objectName.
const QString GridWidthKey = QStringLiteral("Col%1");

} // namespace

// The species and calibration grids keep their column widths from one run of the program to the next, in the
// program's Config.ini; a file that cannot be written only loses the widths.
void TMain::LoadGridWidths() {
    const TIniFile ini(FProject.ConfigFile());
    for (QTableWidget* g : {StandardsView->Grid, c_Grid})
        for (int c = 0; c < g->columnCount(); ++c) {
            const int w = ini.ReadInteger(g->objectName(), GridWidthKey.arg(c), 0);
            // A missing key reads as 0; 0 and widths of 10000 or more are skipped, so the column
            // keeps the width the layout gave it. A stored 85 gives the column 85 pixels.
            if (w > 0 && w < 10000)
                g->setColumnWidth(c, w);
        }
}

void TMain::SaveGridWidths() {
    TIniFile ini(FProject.ConfigFile(), iwOnUpdateFile);
    for (QTableWidget* g : {StandardsView->Grid, c_Grid})
        for (int c = 0; c < g->columnCount(); ++c)
            ini.WriteInteger(g->objectName(), GridWidthKey.arg(c), g->columnWidth(c));
    ini.UpdateFile();
}

void TMain::RunCommand(const std::function<void()>& Handler) {
    // The commit runs inside Guarded, so an error raised while the pending text is taken reaches
    // the error box as the handler's would.
    Guarded([&] {
        CommitPendingEdit();
        Handler();
    });
}

// A tool button or a menu item takes no focus from the cell editor, so the editor would stay open with what was
// typed while the command works on the value from before.
void TMain::CommitPendingEdit() {
    // Only the species grid is checked; with no editor open on its current cell there is nothing
    // to take.
    QWidget* editor = StandardsView->Grid->indexWidget(StandardsView->Grid->currentIndex());
    QAbstractItemDelegate* delegate = StandardsView->Grid->itemDelegate();
    if (!editor || !delegate)
        return;
    // commitData writes the typed text into the cell, then closeEditor shuts the editor.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TMain::Exit1Click() {
    close();
}

void TMain::CloseForSignal() {
    // Modal windows are closed again on a repeated signal; only the rest is done once.
    CloseModalWindows();
    if (FEndingForSignal)
        return;
    FEndingForSignal = true;
    // A save is never cut by this: the signal is handled here, between two steps of the event loop.
    if (FProject.HasUnsavedWork())
        FProject.DiscardChanges();
    close();
}

void TMain::About1Click() {
    ShowAboutDialog();
}

void TMain::ShowModified() {
    const bool modified = FProject.ProjectModified;
    for (QToolButton* b : {StandardsView->TBtnSaveProject, c_TBtnSaveProject, SamplesView->TBtnSaveProject})
        b->setEnabled(modified);
    SaveProject1->setEnabled(modified);
}

void TMain::SetupOpenDialog(const QString& DefaultExt, const QString& Filter, const QString& InitialDir,
                            const QString& Title, TOpenOptions Options) {
    // FileName is emptied at each setup, so a name from an earlier dialog is not offered again.
    OpenDialog = {DefaultExt, QString(), Filter, InitialDir, Title, Options};
}

void TMain::SetupSaveDialog(const QString& DefaultExt, const QString& Filter, const QString& InitialDir,
                            const QString& Title, TOpenOptions Options) {
    SaveDialog = {DefaultExt, QString(), Filter, InitialDir, Title, Options};
}

namespace {

// Copies what both dialogs share; the option bits each dialog honours are set by its caller.
TFileDialogRequest DialogRequest(const TFileDialogSetup& Setup, bool Save) {
    TFileDialogRequest req;
    req.Save = Save;
    req.Title = Setup.Title;
    req.InitialDir = Setup.InitialDir;
    req.Filter = Setup.Filter;
    req.DefaultExt = Setup.DefaultExt;
    req.FileName = Setup.FileName;
    return req;
}

} // namespace

QStringList TMain::ExecuteOpenDialog() {
    TFileDialogRequest req = DialogRequest(OpenDialog, false);
    req.AllowMultiSelect = (OpenDialog.Options & ofAllowMultiSelect) != 0;
    return PromptForFiles(req);
}

QString TMain::ExecuteSaveDialog() {
    TFileDialogRequest req = DialogRequest(SaveDialog, true);
    req.OverwritePrompt = (SaveDialog.Options & ofOverwritePrompt) != 0;
    // The chosen name is kept in SaveDialog.FileName; a cancel leaves it empty.
    SaveDialog.FileName = PromptForFile(req);
    return SaveDialog.FileName;
}

void TMain::RestartApplication() {
    // A new copy is started with no arguments, then this one ends through ApplicationExit without
    // the close question.
    ProgramStarter(QCoreApplication::applicationFilePath(), {});
    ApplicationExit();
}

void TMain::Configuration1Click() {
    TConfigFrm frm(this);
    frm.SpinEdit1->setValue(FProject.MaxSpecies);
    frm.SpinEdit2->setValue(FProject.MaxStandards);
    frm.SpinEdit3->setValue(FProject.MaxSamples);
    // Any result but mrOk leaves the limits as they were.
    if (frm.exec() != mrOk)
        return;
    ApplyNewLimits(frm.SpinEdit1->value(), frm.SpinEdit2->value(), frm.SpinEdit3->value());
}

void TMain::ApplyNewLimits(qint32 Species, qint32 Standards, qint32 Samples) {
    QString msg;
    try {
        msg = FProject.ApplyNewLimits(Species, Standards, Samples);
    } catch (const ERecordStreamError& e) {
        ErrorBox(e.Message());
        return;
    }
    // A raised limit reaches the grids at once, so that no index passes their ends.
    if (StandardsView->Grid->rowCount() < FProject.MaxSpecies + 1)
        StandardsView->Grid->setRowCount(FProject.MaxSpecies + 1);
    if (SamplesView->Grid->rowCount() < FProject.MaxSpecies + 1)
        SamplesView->Grid->setRowCount(FProject.MaxSpecies + 1);
    if (c_Grid->rowCount() < FProject.MaxStandards + 1)
        c_Grid->setRowCount(FProject.MaxStandards + 1);

    // An empty message means no count stands above its new limit, so no restart is needed.
    if (msg.isEmpty())
        return;
    msg += QStringLiteral("\rYou must restart the software for the changes to take effect.\rDoing so will result is "
                          "loss of current open data.\rWould you like to restart now?");
    if (MessageDlg(msg, mtInformation, mbYesNo) == mbYes)
        RestartApplication();
}

void TMain::SetGraphTitle(QCustomPlot* Graph, const QString& Title) {
    SetChartTitle(Graph, Title);
}

QString TMain::GraphTitle(QCustomPlot* Graph) {
    return ChartTitle(Graph);
}
