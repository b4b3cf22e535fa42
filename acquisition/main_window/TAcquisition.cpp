#include "TAcquisition.h"

#include "AskSampleProperties.h"
#include "MyUtils.h"
#include "TCal3300.h"
#include "TComPort.h"
#include "TDialogs.h"
#include "TProgramFolder.h"
#include "TPumpLink.h"
#include "TSerialPorts.h"
#include "TSettingsFile.h"
#include "TStartup.h"

#include <QFileInfo>
#include <QTime>

namespace {

// Returns what to tell of a Config.ini that could not be read as settings and was set aside (else nothing): the
// file is put aside before anything reads it, or writes to it.
QString SetUpProgramFolders() {
    SetProgramFolders();
    QString told = SetAsideUnreadableSettings(AppFolder);
    SetSerialPortConfig(AppFolder + QStringLiteral("Config.ini"));
    return told;
}

} // namespace

TAcquisition::TAcquisition(QObject* Parent)
    : QObject(Parent), FSettingsSetAside(SetUpProgramFolders()), Feed(RunDatabase),
      Station(Settings.Setup, Methods.MthProperties, Status), Inspector(Methods),
      Pump(Station.ApdComPort_Pump, Station.ApdComPort_PcPump, Status.statusFlag), Thermogram(Station.Cal33001),
      Charts(&FShelf), RunFile(RunDatabase, Charts),
      Run(RunDatabase, Feed, Methods, Station, Settings.OffOptions, Status) {
    setObjectName(QStringLiteral("Acquisition"));
    Wire();
    Methods.BuildMthsFileList();
}

TAcquisition::~TAcquisition() {
    FClosing = true;
    // The objects go before this one: nothing they tell may reach it meanwhile.
    disconnect(&Station, nullptr, this, nullptr);
    disconnect(&Run, nullptr, this, nullptr);
    // Nothing a link reports while the objects go may reach one that is gone.
    for (TComPort* link :
         {Station.ApdComPort_Inst, Station.AutoSampler, static_cast<TComPort*>(Station.ApdComPort_Pump),
          static_cast<TComPort*>(Station.ApdComPort_PcPump)}) {
        link->SetOnTriggerComData({});
        link->SetOnTriggerPumpData({});
        link->SetOnPumpReplyUnread({});
        link->SetOnInstrumentAction({});
    }
    Methods.OnItemsChanged = nullptr;
    Methods.OnInspectorEnabled = nullptr;
    RunDatabase.OnOpened = nullptr;
    RunDatabase.OnClosed = nullptr;
}

void TAcquisition::SetDialogParent(QWidget* Parent) {
    FDialogParent = Parent;
    Station.DialogParent = Parent;
}

// --- the one wiring -------------------------------------------------------------------------------------------

void TAcquisition::Wire() {
    WireLinks();
    WireFeed();
    WireMethods();
    WirePump();
    WireRun();

    connect(&Station, &TStation::Changed, this, &TAcquisition::ShowStation);
    connect(&Station, &TStation::PortSetupConfirmed, this, [this] { Charts.ClearPressure(); });
    Station.ControlsEnabled = [this](bool Enabled) { Run.SetControlsEnabled(Enabled); };
    Station.PumpRunning = [this] { return Pump.PumpItemText() == QLatin1String("Stop"); };
    Station.PumpButtonClick = [this] { InspectorBar1ButtonClick(); };

    connect(&Run, &TRunController::Changed, this, &TAcquisition::ReleaseHeldClose);
    connect(Station.Cal33001, &TCal3300::WritingChanged, this, &TAcquisition::ReleaseHeldClose);
    connect(&Thermogram, &TThermogramControl::NoticeAnswered, this, &TAcquisition::ReleaseHeldClose);

    RunFile.OnStatus = [this](const QString& Html) { Status.SetPanel(1, Html); };
    RunFile.OnSetControlsEnabled = [this](bool On) { Run.SetControlsEnabled(On); };
    ShowRunCommands();
}

void TAcquisition::WireLinks() {
    auto actions = [this](QObject* Sender, TIActions IAction, bool Success) {
        Run.Guarded([&] { Run.LinkActionHandler(Sender, IAction, Success); });
    };
    Station.ApdComPort_Inst->SetOnTriggerComData([this](QObject* CP, const QString& Packet, float Signal) {
        Run.Guarded([&] { Run.DetectorDataHandler(CP, Packet, Signal); });
    });
    for (TComPort* link :
         {Station.ApdComPort_Inst, Station.AutoSampler, static_cast<TComPort*>(Station.ApdComPort_Pump),
          static_cast<TComPort*>(Station.ApdComPort_PcPump)})
        link->SetOnInstrumentAction(actions);
    auto counts = [this] {
        Status.SetPumpCounts(Station.ApdComPort_Pump->PumpTX(), Station.ApdComPort_Pump->PumpRX());
    };
    Station.ApdComPort_Pump->SetOnTriggerPumpData(
        [this, counts](QObject*, const QString& Packet, const QString& Command) {
            QPointer<TAcquisition> self(this);
            Pump.PumpReplyHandler(Packet, Command);
            if (self)
                counts();
        });
    Station.ApdComPort_Pump->SetOnPumpReplyUnread(
        [this](QObject*, const QString& Received, const QString& Command) { Pump.PumpReplyUnread(Received, Command); });
    Station.ApdComPort_PcPump->SetOnTriggerPumpData(
        [this, counts](QObject*, const QString& Packet, const QString& Command) {
            QPointer<TAcquisition> self(this);
            Pump.PreConcPumpReplyHandler(Packet, Command);
            if (self)
                counts();
        });
}

// Each value a run records comes out of the feed once; the charts and the data grid take it from there, and the
// data grid follows the open run file.
void TAcquisition::WireFeed() {
    connect(&Feed, &TRunFeed::Cleared, this, [this] {
        Charts.ClearSignal();
        Charts.ClearPressure();
    });
    connect(&Feed, &TRunFeed::Started, this, [this](double Start) { Charts.SetWindowStart(Start); });
    connect(&Feed, &TRunFeed::SignalAdded, this, [this](const TRunSignalRow& Row) {
        Charts.AddSignal(static_cast<double>(Row.Ticks) / FbTicksPerDay, Row.Value);
        SignalTable.AddRow(Row);
    });
    connect(&Feed, &TRunFeed::PressureAdded, this, [this](const TRunPressureRow& Row) {
        Charts.AddPressure(static_cast<double>(Row.Ticks) / FbTicksPerDay, static_cast<double>(Row.Psi));
    });
    // A file shown is named in the status bar by the display, a run's file by the run.
    RunDatabase.OnOpened = [this](const QString&) { SignalTable.Clear(); };
    RunDatabase.OnClosed = [this] { SignalTable.Clear(); };
    RunFile.OnSignalRows = [this](const std::vector<TRunSignalRow>& Rows) { SignalTable.SetRows(Rows); };
}

void TAcquisition::WireMethods() {
    Methods.OnItemsChanged = [this] { Inspector.ShowMethod(); };
    Methods.OnInspectorEnabled = [this](bool Enabled) {
        FMethodLoads += Enabled ? -1 : 1;
        ShowInspectorEnabled();
    };
    // Only an edit of the filter factor changes the live average; a loaded method does not.
    Inspector.OnFilterFactorChanged = [this](int Period) { Charts.SetPeriod(Period); };
}

void TAcquisition::WirePump() {
    TPumpHooks& h = Pump.Hooks;
    h.Log = [this](const QString& Line) { Status.AddLog(Line); };
    h.Status = [this](int Panel, const QString& Html) { Status.SetPanel(Panel, Html); };
    h.ShowPumpItem = [this](const QString& Text) { Inspector.ShowPumpItem(Text); };
    h.EnablePumpItem = [this](bool Enabled) {
        Inspector.Items[irPump].ReadOnly = !Enabled;
        if (Inspector.OnItemChanged)
            Inspector.OnItemChanged(irPump);
    };
    h.ShowPressure = [this](const QString& Text) { Inspector.ShowPressure(Text); };
    h.AddPressurePoint = [this](int Psi) { Feed.AddPressure(Psi); };
    h.GradientLight = [this](bool On) { Status.SetLit(inGradient, On); };
    h.Downloading = [this](bool Busy) {
        FDownloading = Busy;
        ShowRunCommands();
    };
    h.Stopped = [this] { return Run.stopped(); };
    connect(&Feed, &TRunFeed::Started, this, [this] { Pump.RecordingStarted(); });
    h.PumpFault = [this](bool PreConc) {
        bool stopped = false;
        Run.Guarded([&] { stopped = Run.PumpFault(PreConc); });
        return stopped;
    };

    Thermogram.OnLog = [this](const QString& Line) { Status.AddLog(Line); };
    connect(Station.Cal33001, &TCal3300::OnLog, &Status, &TStatusBoard::AddLog);
    Thermogram.OnRunTime = [this](int Minutes) { Inspector.ShowRunTime(Minutes); };
    // A programme aborted as the window closes ends while nobody is left to answer a box.
    Thermogram.RunActive = [this] { return Run.RunActive() || FClosing; };
    connect(&Thermogram.Programme, &TThermogramProgramme::StepsChanged, this,
            [this] { Thermogram.ThermogramTotalMinutes(); });
}

void TAcquisition::WireRun() {
    Run.SetSequence(&Sequence);
    // What the window shows of a run follows the run's state, and so do the commands that start and stop one.
    connect(&Run, &TRunController::Changed, this, [this] {
        Status.ShowRun(Run.Shown());
        ShowRunCommands();
    });
    for (auto changed : {&TStation::ReadinessChanged, &TStation::Changed})
        connect(&Station, changed, this, &TAcquisition::ShowRunCommands);
    TRunHooks& h = Run.Hooks;
    h.AskSampleProperties = [this](TSingleRunFields Fields, std::function<void(bool Created)> Then) {
        ::AskSampleProperties(
            FDialogParent, RunDatabase, Fields,
            [this](const QString& Path) {
                Methods.LoadMethod(Path);
                Station.ApplyMethod();
            },
            std::move(Then));
    };
    h.ControlsEnabled = [this](bool Enabled) { SetControlsEnabled(Enabled); };
    h.ShowMethodTab = [this] { emit SingleRunStarting(); };
    h.PumpButtonText = [this] { return Pump.PumpItemText(); };
    h.PumpIdled = [this] { Pump.ShowPumpStopped(); };
    h.PumpButtonAction = [this] { InspectorBar1ButtonClick(); };
    h.ThermogramReadyAndValid = [this] { return Thermogram.Thermogram.Ready && Thermogram.ThermogramSequenceValid(); };
    h.ThermogramTotalMinutes = [this] { return Thermogram.ThermogramTotalMinutes(); };
    h.StartThermogram = [this] { Thermogram.StartProgramme(); };
    h.ThermogramActive = [this] { return Thermogram.Thermogram.SeqActive; };
    h.AbortThermogram = [this] { Thermogram.StopProgramme(); };
    h.Closing = [this] { return FClosing; };
}

// --- what the window shows ------------------------------------------------------------------------------------

void TAcquisition::ShowStation() {
    const bool thermogram = Station.thermogramInUse;
    Inspector.SetThermogramInUse(thermogram);
    Inspector.SetPumpInUse(Station.pumpInUse);
    Inspector.SetLampRowsVisible(Station.LampsVisible());
    const TMethodProperties& m = Methods.MthProperties;
    Inspector.ShowPumpValues(m.mpFlowrate, m.mpUPlimit, m.mpLPlimit);
    Charts.SetPressureVisible(Station.pumpInUse);
    // The programme is checked and started against the controller as the settings describe it.
    const TThermogramSetup& setup = Settings.Setup.Thermogram;
    TThermogram& t = Thermogram.Thermogram;
    t.ComNumber = setup.ComNumber;
    t.Address1 = setup.Address1;
    t.InitialTemp = setup.InitialTemp;
    t.MaxTemp = setup.MaxTemp;
}

void TAcquisition::SetControlsEnabled(bool Value) {
    Station.SetSwitchTag(Value ? 1 : 0);
    FControlsEnabled = Value;
    ShowInspectorEnabled();
    emit ControlsEnabledChanged(Value);
    ShowRunCommands();
}

bool TAcquisition::SequenceMayStart() const {
    // The autosampler moves and injects every sample; nothing may start inside another run, the idle routine,
    // a gradient download or a connection, nor while the window's controls are taken.
    return Station.samplerInUse && Station.SwitchedOnAndReady() && FControlsEnabled && !FDownloading &&
           !Run.RunActive() && !FClosing;
}

TAcquisition::TAnalysisItems TAcquisition::AnalysisItems() const {
    const bool free = FControlsEnabled && !FDownloading && !Run.RunActive() && !FClosing;
    // Demo mode records demo values whenever nothing records; otherwise an aborted sequence keeps Single off.
    return {free && Run.stopped() && (Run.DemoMode() || (Station.SystemReady() && !Run.analyseSequence())),
            SequenceMayStart(), !FControlsEnabled};
}

void TAcquisition::ShowRunCommands() {
    emit RunCommandsChanged();
}

// The inspector is off during a run and while a method loads; a load ends in the state it found, so a method
// loaded for a run leaves Gain, Mode, Injection Port and the Pump item locked until the run ends.
void TAcquisition::ShowInspectorEnabled() {
    const bool enabled = FControlsEnabled && FMethodLoads == 0;
    if (FInspectorEnabled == enabled)
        return;
    FInspectorEnabled = enabled;
    emit InspectorEnabledChanged(enabled);
}

// --- settings -------------------------------------------------------------------------------------------------

void TAcquisition::LoadSettings() {
    Settings = ::LoadAppSettings(AppFolder);
    ApplyAppSettingsToLinks(Settings, Station.Links());
    if (Station.thermogramInUse)
        Thermogram.Programme.LoadStoredRows(Settings.ThermogramRows);

    TChartProperties& chart = Settings.ChtProperties;
    chart.cpXminValue = Charts.xMin;
    Charts.ApplySettings(chart, Station.pumpInUse);
    chart.cpXmaxValue = Charts.xMax;

    // A method file that went away, or one that cannot be read, leaves the defaults: start-up carries on.
    if (!Settings.MethodFile.isEmpty() && QFileInfo(Settings.MethodFile).isFile()) {
        try {
            Methods.LoadMethod(Settings.MethodFile);
        } catch (const std::exception& e) {
            Status.AddLog(TCal3300::LogLine(QString::fromLocal8Bit(e.what())));
        }
    }
    TMethodProperties& m = Methods.MthProperties;
    m.mpFlowrate = static_cast<float>(Settings.mpFlowrate);
    m.mpUPlimit = Settings.mpUPlimit;
    m.mpLPlimit = Settings.mpLPlimit;
    // Shown once everything is in: the pump rows show the stored flow and limits that a start sends.
    Station.SetupChanged();
}

bool TAcquisition::SaveSettings(QString* Error) {
    Settings.Setup = SetupFromLinks(Settings.Setup, Station.Links());
    const TMethodProperties& m = Methods.MthProperties;
    Settings.mpFlowrate = m.mpFlowrate;
    Settings.mpUPlimit = m.mpUPlimit;
    Settings.mpLPlimit = m.mpLPlimit;
    Settings.MethodFile = m.mpFileName;
    Settings.ThermogramRows = Thermogram.Programme.StoredRows();
    return ::SaveAppSettings(AppFolder, Settings, Error);
}

// --- commands -------------------------------------------------------------------------------------------------

void TAcquisition::InspectorBar1ButtonClick() {
    QPointer<TAcquisition> self(this);
    try {
        const TMethodProperties& m = Methods.MthProperties;
        Pump.InspectorBar1ButtonClick(m.mpFlowrate, m.mpUPlimit, m.mpLPlimit);
    } catch (const std::exception& e) {
        if (self)
            ErrorBox(QString::fromUtf8(e.what()));
    }
    if (self)
        Status.SetPumpCounts(Station.ApdComPort_Pump->PumpTX(), Station.ApdComPort_Pump->PumpRX());
}

void TAcquisition::menuDemoModeClick(bool Checked) {
    Station.DemoMode = Checked;
    Run.menuDemoModeClick(Checked);
}

void TAcquisition::DisplayRunFile(const QString& Path) {
    RunFile.DisplayRunFile(Path);
    Run.RunFileShown();
}

// --- closing --------------------------------------------------------------------------------------------------

bool TAcquisition::CloseMustWait() const {
    return Run.Stopping() || Station.Cal33001->Writing() || Thermogram.NoticeOpen();
}

void TAcquisition::HoldClose() {
    FCloseHeld = true;
}

void TAcquisition::ReleaseHeldClose() {
    if (!FCloseHeld || CloseMustWait())
        return;
    FCloseHeld = false;
    emit CloseReleased();
}

void TAcquisition::SetClosing() {
    FClosing = true;
    ShowRunCommands();
    Station.SetClosing();
    // Once the program has ended nothing would cool the instrument down: a programme still running is aborted.
    if (Station.Cal33001->Connected())
        Thermogram.StopProgramme();
    QuietenInstruments(Station.ApdComPort_Inst, Station.ApdComPort_Pump, Station.pumpInUse);
}

bool TAcquisition::FormClose(QString* Error) {
    Run.FormClose();
    const bool saved = SaveSettings(Error);
    RunDatabase.CloseRunDatabase();
    return saved;
}
