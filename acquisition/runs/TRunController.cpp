// Starting runs: the single run, the sequence start, each sequence row and each sample's load and injection.

#include "TRunController.h"

#include "AutoSamplerPort.h"
#include "MyUtils.h"
#include "TCal3300.h"
#include "TComPort.h"
#include "TDialogs.h"
#include "TMethodStore.h"
#include "TPumpLink.h"
#include "TRunFeed.h"
#include "TSequence.h"
#include "TSequencePanel.h"
#include "TStation.h"
#include "TStatusBoard.h"
#include "TTiming.h"
#include "TUserLocale.h"
#include "TWait.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

// Keeps a count of the start and advance routines under way, so that no start runs inside another's waits.
class TFlow {
public:
    explicit TFlow(int& Depth) : FDepth(Depth) { ++FDepth; }
    ~TFlow() { --FDepth; }
    TFlow(const TFlow&) = delete;
    TFlow& operator=(const TFlow&) = delete;

private:
    int& FDepth;
};

} // namespace

bool TRunController::AnyIdleOption(const TOffOptions& o) {
    return o.ooPump1 || o.ooPump2 || o.ooAnalysisGas || o.ooDryerGas || o.ooLampCurrent || o.ooSSIsinglePump ||
           o.ooSSIdualPump || o.ooProbeUp || o.ooWashPump;
}

TRunController::TRunController(TRunDatabase& RunDatabase, TRunFeed& Feed, TMethodStore& Methods, TStation& Station,
                               TOffOptions& OffOptions_, TStatusBoard& Status, QObject* Parent)
    : QObject(Parent), OffOptions(OffOptions_), systemReady(Station.systemReady), samplerInUse(Station.samplerInUse),
      pumpInUse(Station.pumpInUse), thermogramInUse(Station.thermogramInUse), statusFlag(Status.statusFlag),
      FRunDatabase(RunDatabase), FFeed(Feed), FMethods(Methods), FStation(Station), FStatus(Status),
      FDetector(Station.ApdComPort_Inst), FPump(Station.ApdComPort_Pump), FPcPump(Station.ApdComPort_PcPump),
      FRandom(std::random_device{}()) {
    setObjectName(QStringLiteral("RunController"));
    FClock.start();
    tmrLoad2Inject = new QTimer(this);
    tmrLoad2Inject->setObjectName(QStringLiteral("tmrLoad2Inject"));
    // It times the second load, which a coarse timer may cut short by up to a twentieth.
    tmrLoad2Inject->setTimerType(Qt::PreciseTimer);
    connect(tmrLoad2Inject, &QTimer::timeout, this, [this] { Guarded([this] { tmrLoad2InjectTimer(); }); });
    tmrDemoMode = new QTimer(this);
    tmrDemoMode->setObjectName(QStringLiteral("tmrDemoMode"));
    connect(tmrDemoMode, &QTimer::timeout, this, [this] { Guarded([this] { tmrDemoModeTimer(); }); });
    IdleTimer = new QTimer(this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    connect(IdleTimer, &QTimer::timeout, this, [this] { Guarded([this] { IdleTimerTimer(); }); });
    FEndTimer = new QTimer(this);
    FEndTimer->setSingleShot(true);
    connect(FEndTimer, &QTimer::timeout, this, [this] { Guarded([this] { EndTimerTimeout(); }); });
}

TRunController::~TRunController() {
    FClosing = true;
}

void TRunController::SetSequence(TSequence* Sequence, TSequencePanel* Panel) {
    FSequence = Sequence;
    FPanel = Panel;
    if (!Panel)
        return;
    connect(Panel->btnSeqStart, &QToolButton::clicked, this, [this] { Guarded([this] { btnSeqStartClick(); }); });
    connect(Panel->btnSeqStop, &QToolButton::clicked, this, [this] { Guarded([this] { btnSeqStopClick(); }); });
}

bool TRunController::RunActive() const {
    return !stopped || loadTime || FSequenceActive || FIdleBusy || FFlowDepth > 0 || FStopping;
}

bool TRunController::DemoMode() const {
    return tmrDemoMode->isActive();
}

qint64 TRunController::Now() const {
    return static_cast<qint64>(static_cast<double>(FClock.elapsed()) / Timing::Scale()) / 1000;
}

bool TRunController::Current(quint64 Generation) const {
    return Generation == FRunGeneration && !Closing();
}

bool TRunController::ConnectForRun(quint64 Generation) {
    if (!FStation.ConnectInstruments()) {
        // The connection enabled the window's controls itself; the start follows them.
        if (Current(Generation))
            SetControlsEnabled(true);
        return false;
    }
    return Current(Generation);
}

QString TRunController::RedText(const QString& Text) {
    return QStringLiteral("<p align=\"left\"><B><FONT SIZE=\"12\" COLOR=\"clRed\">") + Text +
           QStringLiteral("</FONT></b></p>");
}

QString TRunController::MaroonText(const QString& Text) {
    return QStringLiteral("<p align=\"left\"><B><FONT SIZE=\"12\" COLOR=\"clMaroon\">") + Text +
           QStringLiteral("</FONT></b></p>");
}

void TRunController::Countdown(int Panel, qint64 Remaining, const QString& Prefix) {
    Status(Panel, MaroonText(Prefix + SecondsToHMS(static_cast<qint32>(std::clamp<qint64>(Remaining, 0, 359999999)))));
}

void TRunController::Status(int Panel, const QString& Text) {
    FStatus.SetPanel(Panel, Text);
}

void TRunController::LogLine(const QString& Text) {
    FStatus.AddLog(TCal3300::LogLine(Text));
}

void TRunController::Gradient(bool On) {
    FStatus.SetLit(inGradient, On);
}

QChar TRunController::InjectRelay() const {
    const QChar port = FMethods.MthProperties.mpInjectPort;
    return port >= QLatin1Char('A') && port <= QLatin1Char('Z') ? port.toLower() : port;
}

void TRunController::Guarded(const std::function<void()>& Handler) {
    try {
        Handler();
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        LogLine(text);
        // Whatever was under way cannot be trusted to go on; the window must be usable again.
        try {
            if (FSequenceActive)
                btnSeqStopClick();
            else if (!stopped || loadTime)
                StopAnalysis();
            else if (!FControlsEnabled && FFlowDepth == 0)
                SetControlsEnabled(true);
        } catch (const std::exception& f) {
            LogLine(QString::fromUtf8(f.what()));
        }
        ErrorBox(text);
    }
}

void TRunController::SetControlsEnabled(bool Value) {
    // The sequence start is off while the controls are; it comes back as it was (the power switch also sets it).
    if (FPanel && FControlsEnabled && !Value) {
        FSequenceStartWasEnabled = FPanel->btnSeqStart->isEnabled();
        FPanel->btnSeqStart->setEnabled(false);
    } else if (FPanel && !FControlsEnabled && Value) {
        FPanel->btnSeqStart->setEnabled(FSequenceStartWasEnabled);
    }
    FControlsEnabled = Value;
    if (Hooks.ControlsEnabled)
        Hooks.ControlsEnabled(Value);
}

TRunController::TAnalysisItems TRunController::menuAnalysisClick() const {
    // A start inside another run's waits would interleave two runs' device steps and files.
    const bool idle = !RunActive();
    return {idle && stopped && (DemoMode() || (systemReady && !analyseSequence)), idle && samplerInUse && systemReady};
}

void TRunController::SetSequenceButtons(bool Running) {
    if (!FPanel)
        return;
    FPanel->btnSeqStart->setEnabled(!Running);
    FPanel->btnSeqStop->setEnabled(Running);
    FPanel->SetSequenceRunning(Running);
}

// --- single run ---------------------------------------------------------------------------------------------

void TRunController::menuSingleClick() {
    if (RunActive() || Closing())
        return;
    TFlow flow(FFlowDepth);
    IdleTimer->stop();
    if (Hooks.ShowMethodTab)
        Hooks.ShowMethodTab();
    analyseSequence = false;
    SetControlsEnabled(false);
    const quint64 generation = ++FRunGeneration;

    if (!ConnectForRun(generation))
        return;
    FStation.ApplyMethod();
    if (!Current(generation))
        return;
    if (curFilename.isEmpty() && Hooks.AskSampleProperties)
        Hooks.AskSampleProperties();
    if (!Current(generation))
        return;
    if (!FRunDatabase.IsOpen()) {
        SetControlsEnabled(true);
        return;
    }
    const TMsgDlgBtn answer = MessageDlg(QStringLiteral("Press the Ok button when ready"), mtConfirmation, mbOKCancel);
    if (!Current(generation))
        return;
    // A sample never injected leaves no run file: the next single run asks for its sample again.
    auto notInjected = [this] {
        DiscardRunFile();
        curFilename.clear();
        SetControlsEnabled(true);
    };
    if (answer != mbOK)
        return notInjected();
    if (thermogramInUse && !(Hooks.ThermogramReadyAndValid && Hooks.ThermogramReadyAndValid())) {
        WarningBox(QStringLiteral("Thermogram not ready or Invalid Sequence"));
        return notInjected();
    }
    StartRecording(generation, false);
}

// --- sequence -----------------------------------------------------------------------------------------------

void TRunController::btnSeqStartClick() {
    if (RunActive() || Closing() || !FSequence || !FPanel)
        return;
    TFlow flow(FFlowDepth);
    IdleTimer->stop();
    SetControlsEnabled(false);
    const quint64 generation = ++FRunGeneration;
    if (!ConnectForRun(generation))
        return;
    if (pumpInUse && Hooks.PumpButtonText && Hooks.PumpButtonText() == QLatin1String("Run") && Hooks.PumpButtonAction) {
        Hooks.PumpButtonAction();
        if (!Current(generation))
            return;
    }
    if (thermogramInUse && !(Hooks.ThermogramReadyAndValid && Hooks.ThermogramReadyAndValid())) {
        WarningBox(QStringLiteral("Thermogram not ready or Invalid Sequence"));
        SetControlsEnabled(true);
        return;
    }
    systemReady = true;
    analyseSequence = true;
    FSequenceActive = true;
    SetSequenceButtons(true);
    seqRow = 0;
    NextSequenceRow();
}

void TRunController::NextSequenceRow() {
    RunSequenceFrom(adNextRow);
}

void TRunController::RepeatSequenceRow() {
    RunSequenceFrom(adRepeat);
}

void TRunController::RunSequenceFrom(TAdvance First) {
    TFlow flow(FFlowDepth);
    const quint64 generation = FRunGeneration;
    TAdvance next = First;
    // Rows that are passed over (unticked, unusable, failed) lead to the next row here, in a loop: a long table
    // of unticked rows costs no stack.
    while (Current(generation) && FSequenceActive && FSequence) {
        TStep step;
        if (next == adRepeat) {
            if (Repeat.sRepCount >= Repeat.sRepTotal) {
                Repeat.sRepCount = 1;
                next = adNextRow;
                continue;
            }
            ++Repeat.sRepCount;
            if (!CreateRunFile()) {
                FailRow(seqRow);
                next = adNextRow;
                continue;
            }
            step = StartSampleRun();
            if (step == stFailed) {
                DiscardRunFile();
                FailRow(seqRow);
            }
        } else {
            // The rows below the running one may still be added: the count is read at each step.
            if (seqRow >= FSequence->Count()) {
                FinishSequence();
                return;
            }
            ++seqRow;
            FSequence->Lock(seqRow);
            step = StartSequenceRow(seqRow);
        }
        if (step == stRecording || step == stStopped)
            return;
        next = adNextRow;
    }
}

TRunController::TStep TRunController::StartSequenceRow(int ARow) {
    const TSequenceRow row = FSequence->Row(ARow);
    if (!row.Run)
        return stSkip;
    const quint64 generation = FRunGeneration;
    FSequence->SetRunningRow(ARow);
    FSequence->SetStatusImage(ARow, siRunning);

    // A row runs only when every value it needs converts and its method is a file of the methods folder.
    bool positionOk = false, repeatOk = false, dilutionOk = false;
    const int position = row.Position.toInt(&positionOk);
    const int repeats = row.Repeat.toInt(&repeatOk);
    const float dilution = UserLocale().toFloat(row.Dilution, &dilutionOk);
    const QString methodPath = DataFolder + QStringLiteral("Methods/") + row.Method;
    const bool methodOk = IsValidFileName(row.Method) && row.Method != QLatin1String(".") &&
                          row.Method != QLatin1String("..") && QFileInfo(methodPath).isFile();
    if (!row.Complete() || !positionOk || position < 1 || !repeatOk || repeats < 1 || !dilutionOk ||
        !std::isfinite(dilution) || !methodOk) {
        FailRow(ARow);
        return stFailed;
    }

    Sample.sPos = position;
    Repeat.sRepCount = 1;
    Repeat.sRepTotal = repeats;
    Sample.sRepTotal = repeats;
    Repeat.repeatRow = repeats > 1;
    Sample.sID = row.SampleID;
    Sample.sName = row.SampleName;
    Sample.sSTD = row.Std == QLatin1String("Yes") ? 1 : 0;
    Sample.sDil = dilution;
    curFilename = row.FileName;
    Sample.sNotes = row.Notes;

    // The row's method always comes from its file: the method in force was loaded by path, and the row names
    // the file alone.
    try {
        FMethods.LoadMethod(methodPath);
    } catch (const std::exception& e) {
        LogLine(QStringLiteral("Method ") + row.Method + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        FailRow(ARow);
        return stFailed;
    }
    FStation.ApplyMethod();
    if (!Current(generation))
        return stStopped;
    if (!CreateRunFile()) {
        FailRow(ARow);
        return stFailed;
    }
    const TStep step = StartSampleRun();
    if (step == stFailed) {
        DiscardRunFile();
        FailRow(ARow);
    }
    return step;
}

bool TRunController::CreateRunFile() {
    QString refusal;
    try {
        if (FRunDatabase.CreateRunFile(curFilename, Repeat, Sample, FMethods.MthProperties, FMethods.sMode, &refusal))
            return true;
    } catch (const std::exception& e) {
        refusal = QString::fromUtf8(e.what());
    }
    LogLine(QStringLiteral("Run file \"") + curFilename + QStringLiteral("\" not created") +
            (refusal.isEmpty() ? QString() : QStringLiteral(": ") + refusal));
    return false;
}

void TRunController::DiscardRunFile() {
    const QString path = FRunDatabase.FileName();
    FRunDatabase.CloseRunDatabase();
    if (!path.isEmpty())
        QFile::remove(path);
}

void TRunController::FailRow(int ARow) {
    if (FSequence)
        FSequence->SetStatusImage(ARow, siFailed);
}

void TRunController::FinishSequence() {
    StopAnalysis();
    Status(2, RedText(QStringLiteral("End")));
    seqRow = 0;
    analyseSequence = false;
}

bool TRunController::Sampler(const std::function<void(TComPort&)>& Operation) {
    QPointer<TComPort> link = AutoSamplerPort;
    if (!link)
        return false;
    FSamplerFailed = false;
    ++FSamplerBusy;
    try {
        Operation(*link);
    } catch (const std::exception& e) {
        FSamplerFailed = true;
        LogLine(QStringLiteral("Autosampler: ") + QString::fromUtf8(e.what()));
    }
    --FSamplerBusy;
    const bool ok = link && !FSamplerFailed;
    // A sequence stop that came while the link was busy moves the probe once the link is free again.
    if (FStopMovesPending && FSamplerBusy == 0)
        SequenceStopMoves();
    return ok;
}

bool TRunController::LoadWait(quint64 Generation) {
    TWait wait(QDeadlineTimer(Timing::ScaledMs(qint64(FMethods.MthProperties.mpLoadTime) * 1000), Qt::PreciseTimer));
    // A stop clears loadTime from inside a handler that runs in this wait.
    wait.LookAfterEveryEvent();
    wait.Until([&] { return !loadTime || !Current(Generation); });
    return !wait.Quit() && loadTime && Current(Generation);
}

TRunController::TStep TRunController::StartSampleRun() {
    const quint64 generation = FRunGeneration;
    const QChar relay = InjectRelay();
    // Only relays a to d switch an injection valve; any other letter would inject nothing.
    if (relay < QLatin1Char('a') || relay > QLatin1Char('d')) {
        LogLine(QStringLiteral("Invalid injection port: ") + QString(FMethods.MthProperties.mpInjectPort));
        return stFailed;
    }
    const TRelay letter = static_cast<TRelay>(relay.toLatin1());
    // A sample stopped before it was injected (a stop, a pump fault or a lost detector during its move or load)
    // leaves no run file, as one never injected: the stop has closed the file, which holds no value.
    auto notInjected = [this, file = FRunDatabase.FileName()] {
        if (!FRunDatabase.IsOpen() && !file.isEmpty())
            QFile::remove(file);
        return stStopped;
    };

    statusFlag = QStringLiteral("Analysis_Start");
    Status(3, MaroonText(QStringLiteral("00:00:00")));
    FFeed.Clear();

    statusFlag = QStringLiteral("Relay_Reset_All");
    const bool reset = Sampler([](TComPort& s) { s.Relay_Reset_All(); });
    if (!Current(generation))
        return notInjected();
    if (!reset)
        return stFailed;

    Status(2, RedText(QStringLiteral("Move to position ") + QString::number(Sample.sPos)));
    statusFlag = QStringLiteral("Move_To_Position");
    // A position outside the table is not moved to at all: the link would return without a word.
    const bool inTable = AutoSamplerPort && Sample.sPos >= 1 && Sample.sPos < AutoSamplerPort->ASamplerPos.size();
    const bool moved = inTable && Sampler([this](TComPort& s) { s.MoveToPosition(Sample.sPos); });
    if (!Current(generation))
        return notInjected();
    if (!moved)
        return stFailed;

    dwEndLd = Now() + FMethods.MthProperties.mpLoadTime;
    pcIndex = 3;
    loadTime = true;
    Status(2, RedText(QStringLiteral("Sample Load")));
    if (!LoadWait(generation))
        return notInjected();

    loadTime = false;
    statusFlag = QStringLiteral("As_Go_To_Wash");
    const bool washed = Sampler([](TComPort& s) { s.GoToWash(); });
    if (!Current(generation))
        return notInjected();
    if (!washed)
        return stFailed;
    Status(2, RedText(QStringLiteral("Inject")));
    statusFlag = QStringLiteral("Relay_Write Inject");
    const bool injected = Sampler([letter](TComPort& s) { s.Relay_Write(letter, 1); });
    if (!Current(generation))
        return stStopped;
    if (!injected)
        return stFailed;
    Status(2, RedText(QStringLiteral("Recording")));
    return StartRecording(generation, true) ? stRecording : stStopped;
}

bool TRunController::StartRecording(quint64 Generation, bool InSequence) {
    if (!InSequence)
        FFeed.Clear();
    FFeed.Start();
    if (pumpInUse && FPump && FPump->GradientPump()) {
        if (InSequence)
            statusFlag = QStringLiteral("Start Gradient");
        try {
            FPump->SetPumpCommand(QStringLiteral("m"));
        } catch (const std::exception& e) {
            LogLine(QStringLiteral("Pump: ") + QString::fromUtf8(e.what()));
        }
        if (!Current(Generation))
            return false;
        Gradient(true);
    }
    if (thermogramInUse) {
        // A programme still being aborted (the previous sample's, or a stopped run's): its controller must be back
        // before the next one starts.
        if (Hooks.ThermogramActive) {
            TWait wait(QDeadlineTimer(Timing::ScaledMs(ThermogramWaitMs)));
            wait.LookAfterEveryEvent();
            wait.Until([&] { return !Hooks.ThermogramActive() || !Current(Generation); });
            if (wait.Quit() || !Current(Generation))
                return false;
            if (Hooks.ThermogramActive())
                LogLine(QStringLiteral("Thermogram controller still busy; the programme is started again"));
        }
        stopped = false;
        const int minutes = Hooks.ThermogramTotalMinutes ? Hooks.ThermogramTotalMinutes() : 0;
        dwEnd = Now() + 60 * qint64(minutes);
        FThermogramAborting = false;
        if (Hooks.StartThermogram)
            Hooks.StartThermogram();
        if (!Current(Generation))
            return false;
    } else {
        stopped = false;
        dwEnd = Now() + 60 * qint64(FMethods.MthProperties.mpRunTime);
    }
    if (!InSequence)
        Status(2, RedText(QStringLiteral("Recording")));
    // Ends the recording when the values stop coming: no value would ever reach the end test.
    FEndTimer->start(static_cast<int>(Timing::ScaledMs((dwEnd - Now()) * 1000 + EndGraceMs)));
    if (InSequence && FMethods.MthProperties.mpInjectTwice) {
        tmrLoad2Inject->setInterval(
            static_cast<int>(Timing::ScaledMs(qMax<qint64>(1, qint64(FMethods.MthProperties.mpLoadTime) * 1000))));
        tmrLoad2Inject->start();
    }
    return true;
}

void TRunController::tmrLoad2InjectTimer() {
    // Only a recording has a second injection; a tick after its end must not touch the next sample's load.
    if (stopped) {
        tmrLoad2Inject->stop();
        return;
    }
    const quint64 generation = FRunGeneration;
    const TRelay letter = static_cast<TRelay>(InjectRelay().toLatin1());
    if (!loadTime) {
        statusFlag = QStringLiteral("Relay_Write Load");
        Sampler([letter](TComPort& s) { s.Relay_Write(letter, 0); });
        if (!Current(generation) || stopped)
            return;
        dwEndLd = Now() + FMethods.MthProperties.mpLoadTime;
        pcIndex = 2;
        loadTime = true;
        // The second load lasts its whole time from here, however long the relay took to answer.
        tmrLoad2Inject->start();
        Status(2, RedText(QStringLiteral("Sample Load #2")));
    } else {
        loadTime = false;
        tmrLoad2Inject->stop();
        Status(2, RedText(QStringLiteral("Inject #2")));
        statusFlag = QStringLiteral("Relay_Write Inject");
        Sampler([letter](TComPort& s) { s.Relay_Write(letter, 1); });
    }
}
