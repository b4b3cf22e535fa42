#include "TfrmMain.h"

#include "MyUtils.h"
#include "TAcquisition.h"
#include "TCal3300.h"
#include "TDialogs.h"
#include "TGuarded.h"
#include "TIniFile.h"
#include "TInspectorBar.h"
#include "TSegmentDisplay.h"
#include "TSequenceGrid.h"
#include "TSequencePanel.h"
#include "TSessionSignals.h"
#include "TStartup.h"
#include "TfrmLog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>

namespace {

const QEvent::Type OpenStartupFileEvent = static_cast<QEvent::Type>(QEvent::User + WM_OPENSTARTUPFILE);

} // namespace

TfrmMain::TfrmMain(const QStringList& Arguments, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quelbo+"));
    FormCreate(Arguments);
}

TfrmMain::~TfrmMain() {
    FormDestroy();
    // The inspector's rows go with the program's objects, before the window's child widgets: an editor that loses
    // its focus while those are deleted must find no rows to show.
    if (InspectorItems)
        InspectorItems->SetItems(nullptr);
}

void TfrmMain::FormCreate(const QStringList& Arguments) {
    // The program first (its links, its folders, every object wired); the window then shows it.
    FCore = std::make_unique<TAcquisition>();
    Core = FCore.get();
    Core->SetDialogParent(this);
    // Queued: the close runs once the step that released it has returned.
    connect(Core, &TAcquisition::CloseReleased, this, &QWidget::close, Qt::QueuedConnection);
    // The signals that end the session are this window's to handle from now on, not the database engine's.
    FSessionSignals = new TSessionSignals(this);
    connect(FSessionSignals, &TSessionSignals::Ended, this, [this] { Guarded([this] { CloseForSignal(); }); });
    CreateLayout();

    // Nothing the association does can keep the program from starting.
    try {
        RegisterFileType(QStringLiteral("fdbs"), QApplication::applicationFilePath(),
                         QStringLiteral("fdbsfileicon.ico"));
    } catch (const std::exception&) {
    }

    fileToOpen.clear();
    // A Config.ini that could not be read was set aside before anything read it: told once.
    if (!Core->SettingsSetAside().isEmpty())
        WarningBox(Core->SettingsSetAside());
    LoadSidePanelState();
    vpLED1->SetText(QString());
    Core->LoadSettings();

    const TCommandLine commandLine = ParseCommandLine(Arguments);
    for (int i = 0; i < commandLine.Beeps; ++i)
        Beep();
    if (!commandLine.FileToOpen.isEmpty())
        fileToOpen = commandLine.FileToOpen;
    if (commandLine.Exit) {
        // The window is still made; the message loop then ends at once.
        FExitRequested = true;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }

    ShowSequencePanel(false);
    AdvOfficeStatusBar1->setFixedHeight(28);
}

void TfrmMain::FormDestroy() {
    // The program goes before the window's controls: its links close their ports (detector, autosampler, pump,
    // pre-concentration pump), and no report of theirs can reach a control that is gone.
    Core = nullptr;
    FCore.reset();
}

// --- first show ---------------------------------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    // Restoring a minimised window shows it again: the command line's file is shown only once, or the run
    // being recorded would be closed for it.
    if (!FStartupFileShown) {
        FStartupFileShown = true;
        FormShow();
    }
}

void TfrmMain::FormShow() {
    QCoreApplication::postEvent(this, new QEvent(OpenStartupFileEvent));
}

bool TfrmMain::event(QEvent* Event) {
    if (Event->type() == OpenStartupFileEvent) {
        OpenStartupFileMessage();
        return true;
    }
    return QMainWindow::event(Event);
}

void TfrmMain::OpenStartupFileMessage() {
    if (fileToOpen.isEmpty() || FClosing)
        return;
    ++FStartupFileShows;
    // Run from the event loop: a file that cannot be shown is reported, and the program goes on.
    try {
        DisplayRunFile(fileToOpen);
    } catch (...) {
        ErrorBox(ExceptionText(std::current_exception()));
    }
}

// --- close --------------------------------------------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent* Event) {
    try {
        if (!FormCloseQuery()) {
            Event->ignore();
            return;
        }
        FormClose();
    } catch (...) {
        // Closing goes ahead whatever failed on the way.
        ErrorBox(ExceptionText(std::current_exception()));
    }
    Event->accept();
    EndProgram();
}

void TfrmMain::EndProgram() {
    // The program ends with its window, whatever is still unwinding below the close (a device wait, a step of a
    // sequence). Qt's own end after the last window closes is a posted event that any window shown meanwhile takes
    // back, and the program went on with no window, its ports held. Asked from the event loop, once the close has
    // returned; it does nothing unless the application's loop runs.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TfrmMain::FormCloseQuery() {
    switch (DecideClose(Core->Run.stopped(), FClosing, Core->CloseMustWait())) {
    case cdWait:
        // The window closes by itself once the stop or the controller's write has ended, or the controller's notice
        // has been answered.
        Core->HoldClose();
        return false;
    case cdAlreadyClosing:
        // A close request while one is handled (its shutdown commands wait for the devices) is ignored; once
        // handled, the window is closed already.
        return FCloseHandled;
    case cdRefuse:
        // Opened without a nested loop: the close may come inside a device wait, which goes on meanwhile.
        OpenWarningBox(QString::fromLatin1(InstrumentInUseText));
        return false;
    case cdClose:
        break;
    }
    FClosing = true;
    Core->SetClosing();
    return true;
}

void TfrmMain::CloseForSignal() {
    CloseModalWindows();
    if (Core && !FClosing && Core->Run.RunActive()) {
        if (Core->Run.analyseSequence())
            Core->Run.btnSeqStopClick();
        else
            Core->Run.StopAnalysis(rpAborted);
    }
    // A stop still telling the instruments holds the close, which then goes ahead by itself once it has ended.
    close();
}

void TfrmMain::FormClose() {
    FCloseHandled = true;
    QString error;
    if (!Core->FormClose(&error))
        ErrorBox(QStringLiteral("The settings could not be saved to %1: %2").arg(AppSettingsFile(AppFolder), error));
    // Only a close that goes ahead keeps the column widths: a refused one changes nothing.
    const TSequenceGrid* grid = AdvPanelSeq->asgSequence;
    SaveGridColumnWidths(AppFolder, grid->ColumnWidths(), grid->devicePixelRatioF());
    SaveSidePanelState();
}

// --- status bar ---------------------------------------------------------------------------------------------

QString TfrmMain::PanelText(int Index) const {
    return Core ? Core->Status.Panel(Index) : QString();
}

void TfrmMain::resizeEvent(QResizeEvent* Event) {
    QMainWindow::resizeEvent(Event);
    AdvOfficeStatusBar1Resize();
}

void TfrmMain::AdvOfficeStatusBar1Resize() {
    // A window narrower than the other panels together leaves the message panel no room, never less.
    if (StatusPanels[1])
        StatusPanels[1]->setFixedWidth(qMax(0, width() - 550));
}

void TfrmMain::AddLogLine(const QString& Text) {
    if (frmLog)
        frmLog->AddLine(TCal3300::LogLine(Text));
}

// --- side panel ---------------------------------------------------------------------------------------------

// The side panel keeps whether it is shown in the component's own sections of Config.ini.
void TfrmMain::LoadSidePanelState() {
    TIniFile ini(AppFolder + QStringLiteral("Config.ini"));
    const QString section = AdvToolPanelTab1->objectName() + QStringLiteral("PANEL0");
    AdvToolPanelTab1->setVisible(ini.ReadBool(section, QStringLiteral("Visible"), true));
}

void TfrmMain::SaveSidePanelState() {
    TIniFile ini(AppFolder + QStringLiteral("Config.ini"));
    const QString name = AdvToolPanelTab1->objectName();
    ini.WriteInteger(name + QStringLiteral("PANELS"), QStringLiteral("Count"), 1);
    ini.WriteBool(name + QStringLiteral("PANEL0"), QStringLiteral("Visible"), !AdvToolPanelTab1->isHidden());
}
