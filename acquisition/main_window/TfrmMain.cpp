#include "TfrmMain.h"

#include "AutoSamplerPort.h"
#include "MyUtils.h"
#include "TCal3300.h"
#include "TComPort.h"
#include "TDialogs.h"
#include "TGuarded.h"
#include "TIniFile.h"
#include "TProgramFolder.h"
#include "TPumpLink.h"
#include "TRunFileDisplay.h"
#include "TSegmentDisplay.h"
#include "TSequenceGrid.h"
#include "TSequencePanel.h"
#include "TSerialPorts.h"
#include "TStartup.h"
#include "TStatusHtml.h"
#include "TStringGrid.h"
#include "TfrmAbout.h"
#include "TfrmLog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QTime>

namespace {

const QEvent::Type OpenStartupFileEvent = static_cast<QEvent::Type>(QEvent::User + WM_OPENSTARTUPFILE);

double TimeOfDay() {
    return QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

TfrmMain::TfrmMain(const QStringList& Arguments, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quelbo+"));
    FormCreate(Arguments);
}

TfrmMain::~TfrmMain() {
    FormDestroy();
}

void TfrmMain::FormCreate(const QStringList& Arguments) {
    CreateLinks();
    CreateLayout();
    CreatePumpParts();

    // Nothing the association does can keep the program from starting.
    try {
        RegisterFileType(QStringLiteral("fdbs"), QApplication::applicationFilePath(),
                         QStringLiteral("fdbsfileicon.ico"));
    } catch (const std::exception&) {
    }

    fileToOpen.clear();
    curFilename.clear();
    SetProgramFolders();
    // Before anything reads Config.ini, or writes to it.
    if (const QString told = SetAsideUnreadableSettings(AppFolder); !told.isEmpty())
        WarningBox(told);
    SetSerialPortConfig(AppFolder + QStringLiteral("Config.ini"));
    LoadSidePanelState();

    stopped = true;
    loadTime = false;
    pcIndex = 3;
    viewWindow = 10.0 / 1440;
    Step = 1.0 / 1440;
    Scroll = 30.0 / 86400;
    xMin = TimeOfDay();
    xMax = xMin + viewWindow;
    vpLED1->SetText(QString());

    LoadAppSettings();
    CreateCharts();
    CreateRunControl();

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

    seqRow = 0;
    analyseSequence = false;
    statusFlag = QStringLiteral("Idle");
    ShowSequencePanel(false);

    AdvOfficeStatusBar1->setFixedHeight(28);
    Methods.BuildMthsFileList();
}

void TfrmMain::CreateLinks() {
    ApdComPort_Inst = new TComPort();
    ApdComPort_Inst->setObjectName(QStringLiteral("ApdComPort_Inst"));
    ApdComPort_Inst->SetInstrumentType(itTobrin);
    ApdComPort_Inst->SetOnTriggerComData(
        [this](QObject* CP, const QString& Packet, float Signal) { DetectorDataHandler(CP, Packet, Signal); });
    ApdComPort_Inst->SetOnInstrumentAction(
        [this](QObject* Sender, TIActions IAction, bool Success) { LinkActionHandler(Sender, IAction, Success); });

    FAutoSamplerPort = new TComPort();
    AutoSamplerPort = FAutoSamplerPort;
    AutoSamplerPort->setObjectName(QStringLiteral("AutoSamplerPort"));
    AutoSamplerPort->SetInstrumentType(it73100);
    AutoSamplerPort->SetOnInstrumentAction(
        [this](QObject* Sender, TIActions IAction, bool Success) { LinkActionHandler(Sender, IAction, Success); });

    ApdComPort_Pump = new TPumpLink();
    ApdComPort_Pump->setObjectName(QStringLiteral("ApdComPort_Pump"));
    ApdComPort_Pump->SetInstrumentType(itSSIpump);
    ApdComPort_Pump->SetOnTriggerPumpData([this](QObject* Sender, const QString& Packet, const QString& Command) {
        PumpReplyHandler(Sender, Packet, Command);
    });
    ApdComPort_Pump->SetOnInstrumentAction(
        [this](QObject* Sender, TIActions IAction, bool Success) { LinkActionHandler(Sender, IAction, Success); });

    ApdComPort_PcPump = new TPumpLink();
    ApdComPort_PcPump->setObjectName(QStringLiteral("ApdComPort_PcPump"));
    ApdComPort_PcPump->SetInstrumentType(itSSIpump);
    ApdComPort_PcPump->SetOnTriggerPumpData([this](QObject* Sender, const QString& Packet, const QString& Command) {
        PreConcPumpReplyHandler(Sender, Packet, Command);
    });
    ApdComPort_PcPump->SetOnInstrumentAction(
        [this](QObject* Sender, TIActions IAction, bool Success) { LinkActionHandler(Sender, IAction, Success); });
}

void TfrmMain::FormDestroy() {
    // Freeing a link closes its port. The links go before the window's controls, so no report of theirs can
    // reach a control that is gone.
    delete ApdComPort_Inst;
    ApdComPort_Inst = nullptr;
    // The global names this window's link only while this window owns it.
    if (AutoSamplerPort == FAutoSamplerPort)
        AutoSamplerPort = nullptr;
    delete FAutoSamplerPort;
    FAutoSamplerPort = nullptr;
    delete ApdComPort_Pump;
    ApdComPort_Pump = nullptr;
    delete ApdComPort_PcPump;
    ApdComPort_PcPump = nullptr;
    DestroyPumpParts();
    stopped = true;
    loadTime = false;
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
        if (OnShowRunFile)
            OnShowRunFile(fileToOpen);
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
}

bool TfrmMain::FormCloseQuery() {
    switch (DecideClose(stopped, FClosing)) {
    case cdAlreadyClosing:
        // A close request while one is handled (its shutdown commands wait for the devices) is ignored; once
        // handled, the window is closed already.
        return FCloseHandled;
    case cdRefuse:
        WarningBox(QString::fromLatin1(InstrumentInUseText));
        return false;
    case cdClose:
        break;
    }
    FClosing = true;
    // A move still under way when the window closes fails without a box that would hold up the shutdown.
    if (FAutoSamplerPort)
        FAutoSamplerPort->QuietBoxes = true;
    QuietenInstruments(ApdComPort_Inst, ApdComPort_Pump, pumpInUse);
    return true;
}

void TfrmMain::FormClose() {
    FCloseHandled = true;
    stopped = true;
    loadTime = false;
    SaveAppSettings();
    // Only a close that goes ahead keeps the column widths: a refused one changes nothing.
    const TSequenceGrid* grid = SequencePanel->asgSequence;
    SaveGridColumnWidths(AppFolder, grid->ColumnWidths(), grid->devicePixelRatioF());
    SaveSidePanelState();
    RunDatabase.CloseRunDatabase();
}

// --- status bar ---------------------------------------------------------------------------------------------

void TfrmMain::SetPanelText(int Index, const QString& Fragment) {
    if (Index < 0 || Index >= static_cast<int>(StatusPanels.size()))
        return;
    FPanelTexts[Index] = Fragment;
    if (StatusPanels[Index])
        StatusPanels[Index]->setText(DisplayHtml(Fragment));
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
