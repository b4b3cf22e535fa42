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
#include "TStation.h"
#include "TStatusBoard.h"
#include "TTiming.h"
#include "TUserLocale.h"
#include "TWait.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>

// Keeps a count of the start and advance routines under way, so that no start runs inside another's waits. The
// last one to end tells that no start is under way any more.
class TRunController::TFlow {
public:
    explicit TFlow(TRunController& Run) : FRun(Run) {
        if (FRun.FFlowDepth++ == 0)
            FRun.Announce();
    }
    ~TFlow() {
        if (--FRun.FFlowDepth == 0) {
            // An error while the window follows the state must not end the unwinding of another.
            try {
                FRun.Announce();
            } catch (...) {
            }
        }
    }
    TFlow(const TFlow&) = delete;
    TFlow& operator=(const TFlow&) = delete;

private:
    TRunController& FRun;
};

bool TRunController::AnyIdleOption(const TOffOptions& o) {
    return o.ooPump1 || o.ooPump2 || o.ooAnalysisGas || o.ooDryerGas || o.ooLampCurrent || o.ooSSIsinglePump ||
           o.ooSSIdualPump || o.ooProbeUp || o.ooWashPump;
}

TRunController::TRunController(TRunDatabase& RunDatabase, TRunFeed& Feed, TMethodStore& Methods, TStation& Station,
                               const TOffOptions& OffOptions, TStatusBoard& Status, QObject* Parent)
    : QObject(Parent), tmrLoad2Inject(new QTimer(this)), tmrDemoMode(new QTimer(this)), IdleTimer(new QTimer(this)),
      FRunDatabase(RunDatabase), FFeed(Feed), FMethods(Methods), FStation(Station), FOffOptions(OffOptions),
      FStatus(Status), FDetector(Station.ApdComPort_Inst), FPump(Station.ApdComPort_Pump),
      FPcPump(Station.ApdComPort_PcPump), FRandom(std::random_device{}()) {
    setObjectName(QStringLiteral("RunController"));
    FClock.start();
    tmrLoad2Inject->setObjectName(QStringLiteral("tmrLoad2Inject"));
    // It times the second load, which a coarse timer may cut short by up to a twentieth.
    tmrLoad2Inject->setTimerType(Qt::PreciseTimer);
    connect(tmrLoad2Inject, &QTimer::timeout, this, [this] { Guarded([this] { tmrLoad2InjectTimer(); }); });
    tmrDemoMode->setObjectName(QStringLiteral("tmrDemoMode"));
    connect(tmrDemoMode, &QTimer::timeout, this, [this] { Guarded([this] { tmrDemoModeTimer(); }); });
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    connect(IdleTimer, &QTimer::timeout, this, [this] { Guarded([this] { IdleTimerTimer(); }); });
    FEndTimer = new QTimer(this);
    FEndTimer->setSingleShot(true);
    connect(FEndTimer, &QTimer::timeout, this, [this] { Guarded([this] { EndTimerTimeout(); }); });
}

TRunController::~TRunController() {
    FClosing = true;
}

void TRunController::SetSequence(TSequence* Sequence) {
    FSequence = Sequence;
}

bool TRunController::RunActive() const {
    return !FStopped || FLoadTime || FSequenceActive || FIdleBusy || FFlowDepth > 0 || FStopping || FAsking > 0;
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

void TRunController::Announce() {
    emit Changed();
}

void TRunController::SetPhase(TRunPhase Phase) {
    FPhase = Phase;
    Announce();
}

void TRunController::SetNotice(const QString& Text, bool Alarm) {
    FNotice = Text;
    FNoticeAlarm = Alarm;
    Announce();
}

void TRunController::SetLoadTime(bool Value) {
    FLoadTime = Value;
    FLoadCounted = false;
    Announce();
}

void TRunController::CountAt(qint64 Second) {
    if (Second == FCountedAt)
        return;
    FCountedAt = Second;
    Announce();
}

QString TRunController::StateWord() const {
    return PhaseWord(FPhase, FSample.sPos);
}

QString TRunController::PhaseWord(TRunPhase Phase, int Position) {
    // Status panel 2 is 290 pixels wide: a word must fit it whole in the panel's bold 12-point text. (The
    // pre-concentration pump's fault word is longer; that pump's link is never opened, so it never shows.)
    switch (Phase) {
    case rpIdle:
        return QStringLiteral("Idle");
    case rpMove:
        return QStringLiteral("Move to position ") + QString::number(Position);
    case rpSampleLoad:
        return QStringLiteral("Sample Load");
    case rpInject:
        return QStringLiteral("Inject");
    case rpRecording:
        return QStringLiteral("Recording");
    case rpSampleLoad2:
        return QStringLiteral("Sample Load #2");
    case rpInject2:
        return QStringLiteral("Inject #2");
    case rpEnd:
        return QStringLiteral("End");
    case rpAborted:
        return QStringLiteral("Run Aborted by User");
    case rpPumpFault:
        return QStringLiteral("Run Aborted - Pump Fault Error");
    case rpPreConcPumpFault:
        return QStringLiteral("Run Aborted - Pre-Conc Pump Fault Error");
    case rpDetectorLost:
        return QStringLiteral("Run Aborted - Instrument Lost");
    case rpRunFileError:
        return QStringLiteral("Run Aborted - Run File Error");
    case rpError:
        return QStringLiteral("Run Aborted - Error");
    }
    return QString();
}

TRunStatus TRunController::Shown() const {
    // A countdown never shows a negative time: once its end has passed it reads 00:00:00.
    auto hms = [](qint64 Seconds) {
        return SecondsToHMS(static_cast<qint32>(std::clamp<qint64>(Seconds, 0, 359999999)));
    };
    TRunStatus shown;
    shown.Notice = FNotice;
    shown.Alarm = FNoticeAlarm;
    shown.Word = StateWord();
    // The recording's time left as its last value found it; nothing is counted down between runs.
    shown.Countdown = FStopped ? QStringLiteral("00:00:00") : hms(FdwEnd - FCountedAt);
    if (FLoadTime && FpcIndex == 3) {
        // The first load's countdown takes panel 3, from its first value on.
        shown.LoadPanel = 3;
        shown.LoadCountdown = FLoadCounted ? hms(FdwEndLd - FCountedAt) : QStringLiteral("00:00:00");
    } else if (FLoadTime && FLoadCounted) {
        shown.LoadPanel = FpcIndex;
        shown.LoadCountdown =
            (FpcIndex == 2 ? QStringLiteral("Sample Load #2:  ") : QString()) + hms(FdwEndLd - FCountedAt);
    }
    return shown;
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
                SequenceStop(rpError);
            else if (!FStopped || FLoadTime)
                StopAnalysis(rpError);
            else if (!FControlsEnabled && FFlowDepth == 0)
                SetControlsEnabled(true);
        } catch (const std::exception& f) {
            LogLine(QString::fromUtf8(f.what()));
        }
        // Opened without a nested loop: the handler may have run inside a device wait, which goes on.
        OpenErrorBox(text);
    }
}

void TRunController::SetControlsEnabled(bool Value) {
    FControlsEnabled = Value;
    if (Hooks.ControlsEnabled)
        Hooks.ControlsEnabled(Value);
}

void TRunController::AskSampleProperties(std::function<void(bool Created)> Then) {
    if (!Hooks.AskSampleProperties)
        return Then(false);
    FSampleAsked = true;
    Announce();
    QPointer<TRunController> self(this);
    Hooks.AskSampleProperties({FCurFilename, FSample, FRepeat, FMethods.MthProperties, FMethods.sMode},
                              [self, Then = std::move(Then)](bool Created) {
                                  if (!self)
                                      return;
                                  self->FSampleAsked = false;
                                  if (Created)
                                      self->SetNotice(self->FRunDatabase.FileName(), false);
                                  else
                                      self->Announce();
                                  Then(Created);
                              });
}

void TRunController::menuNewClick() {
    if (RunActive() || Closing() || FSampleAsked)
        return;
    QPointer<TRunController> self(this);
    AskSampleProperties([self](bool Created) {
        // A file made as the window closes is closed with the others.
        if (self && Created && self->Closing())
            self->FRunDatabase.CloseRunDatabase();
    });
}

void TRunController::RunFileShown() {
    FCurFilename.clear();
    Announce();
}

void TRunController::OffOptionsChanged() {
    IdleTimer->setInterval(IdleTimerInterval(FOffOptions));
}

// --- single run ---------------------------------------------------------------------------------------------

void TRunController::menuSingleClick() {
    if (RunActive() || Closing() || FSampleAsked)
        return;
    TFlow flow(*this);
    IdleTimer->stop();
    if (Hooks.ShowMethodTab)
        Hooks.ShowMethodTab();
    FAnalyseSequence = false;
    SetControlsEnabled(false);
    const quint64 generation = ++FRunGeneration;

    if (!ConnectForRun(generation))
        return;
    FStation.ApplyMethod();
    if (!Current(generation))
        return;
    if (!FCurFilename.isEmpty())
        return SingleRunPrepared(generation, false);
    // The rest of the start follows the answer: a device wait under way below this click goes on meanwhile.
    ++FAsking;
    QPointer<TRunController> self(this);
    AskSampleProperties([self, generation](bool Created) {
        if (!self)
            return;
        --self->FAsking;
        self->Guarded([&] { self->SingleRunPrepared(generation, Created); });
    });
}

void TRunController::SingleRunPrepared(quint64 Generation, bool Created) {
    TFlow flow(*this);
    if (!Current(Generation)) {
        // Overtaken (a stop, a close) while the sample was asked: the file made meanwhile holds no run.
        if (Created) {
            DiscardRunFile();
            FCurFilename.clear();
            Announce();
        }
        return;
    }
    if (!FRunDatabase.IsOpen()) {
        SetControlsEnabled(true);
        return;
    }
    ++FAsking;
    QPointer<TRunController> self(this);
    OpenMessageDlg(QStringLiteral("Press the Ok button when ready"), mtConfirmation, mbOKCancel, mbNone,
                   [self, Generation, file = FRunDatabase.FileName()](TMsgDlgBtn Answer) {
                       if (!self)
                           return;
                       --self->FAsking;
                       self->Guarded([&] { self->SingleRunReady(Generation, Answer, file); });
                   });
}

void TRunController::SingleRunReady(quint64 Generation, TMsgDlgBtn Answer, const QString& File) {
    TFlow flow(*this);
    if (!Current(Generation)) {
        // Stopped while asked: the stop closed the file, which no sample was injected into.
        if (!File.isEmpty() && !(FRunDatabase.IsOpen() && FRunDatabase.FileName() == File)) {
            QFile::remove(File);
            if (!FNoticeAlarm && FNotice == File)
                SetNotice(QString(), false);
        }
        return;
    }
    // A sample never injected leaves no run file: the next single run asks for its sample again.
    auto notInjected = [this] {
        DiscardRunFile();
        FCurFilename.clear();
        SetControlsEnabled(true);
        Announce();
    };
    if (Answer != mbOK)
        return notInjected();
    if (FStation.thermogramInUse && !(Hooks.ThermogramReadyAndValid && Hooks.ThermogramReadyAndValid())) {
        OpenWarningBox(QStringLiteral("Thermogram not ready or Invalid Sequence"));
        return notInjected();
    }
    StartRecording(Generation, false);
}

// --- sequence -----------------------------------------------------------------------------------------------

void TRunController::btnSeqStartClick() {
    if (RunActive() || Closing() || !FSequence)
        return;
    TFlow flow(*this);
    IdleTimer->stop();
    SetControlsEnabled(false);
    const quint64 generation = ++FRunGeneration;
    if (!ConnectForRun(generation))
        return;
    if (FStation.pumpInUse && Hooks.PumpButtonText && Hooks.PumpButtonText() == QLatin1String("Run") &&
        Hooks.PumpButtonAction) {
        Hooks.PumpButtonAction();
        if (!Current(generation))
            return;
    }
    if (FStation.thermogramInUse && !(Hooks.ThermogramReadyAndValid && Hooks.ThermogramReadyAndValid())) {
        OpenWarningBox(QStringLiteral("Thermogram not ready or Invalid Sequence"));
        SetControlsEnabled(true);
        return;
    }
    FStation.SetSystemReady(true);
    FAnalyseSequence = true;
    FSequenceActive = true;
    FSeqRow = 0;
    Announce();
    NextSequenceRow();
}

void TRunController::NextSequenceRow() {
    RunSequenceFrom(adNextRow);
}

void TRunController::RepeatSequenceRow() {
    RunSequenceFrom(adRepeat);
}

void TRunController::RunSequenceFrom(TAdvance First) {
    TFlow flow(*this);
    const quint64 generation = FRunGeneration;
    TAdvance next = First;
    // Rows that are passed over (unticked, unusable, failed) lead to the next row here, in a loop: a long table
    // of unticked rows costs no stack.
    while (Current(generation) && FSequenceActive && FSequence) {
        TStep step;
        if (next == adRepeat) {
            if (FRepeat.sRepCount >= FRepeat.sRepTotal) {
                FRepeat.sRepCount = 1;
                next = adNextRow;
                continue;
            }
            ++FRepeat.sRepCount;
            QString refusal;
            if (!CreateRunFile(&refusal)) {
                RefuseRow(FSeqRow, refusal);
                next = adNextRow;
                continue;
            }
            step = StartSampleRun();
            if (step == stFailed)
                DiscardRunFile();
        } else {
            // The rows below the running one may still be added: the count is read at each step.
            if (FSeqRow >= FSequence->Count()) {
                FinishSequence();
                return;
            }
            ++FSeqRow;
            FSequence->Lock(FSeqRow);
            Announce();
            step = StartSequenceRow(FSeqRow);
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

    // A row runs only when every value it needs converts, its method is a file of the methods folder and its
    // position is one the autosampler knows.
    bool positionOk = false, repeatOk = false, dilutionOk = false;
    const int position = row.Position.toInt(&positionOk);
    const int repeats = row.Repeat.toInt(&repeatOk);
    const float dilution = UserLocale().toFloat(row.Dilution, &dilutionOk);
    const QString methodPath = DataFolder + QStringLiteral("Methods/") + row.Method;
    const bool methodOk = IsValidFileName(row.Method) && row.Method != QLatin1String(".") &&
                          row.Method != QLatin1String("..") && QFileInfo(methodPath).isFile();
    QString refusal;
    if (!row.Complete())
        refusal = QStringLiteral("the row is not complete");
    else if (!positionOk || position < 1)
        refusal = QStringLiteral("the position \"%1\" is not a position number").arg(row.Position);
    else if (!repeatOk || repeats < 1)
        refusal = QStringLiteral("the repeat \"%1\" is not a number of runs").arg(row.Repeat);
    else if (!dilutionOk || !std::isfinite(dilution))
        refusal = QStringLiteral("the dilution factor \"%1\" is not a number").arg(row.Dilution);
    else if (!methodOk)
        refusal = QStringLiteral("the method \"%1\" is not a file of the Methods folder").arg(row.Method);
    else if (!PositionInTable(position))
        refusal = NotInTable(position);
    if (!refusal.isEmpty()) {
        RefuseRow(ARow, refusal);
        return stFailed;
    }

    FSample.sPos = position;
    FRepeat.sRepCount = 1;
    FRepeat.sRepTotal = repeats;
    FSample.sRepTotal = repeats;
    FRepeat.repeatRow = repeats > 1;
    FSample.sID = row.SampleID;
    FSample.sName = row.SampleName;
    FSample.sSTD = row.Std == QLatin1String("Yes") ? 1 : 0;
    FSample.sDil = dilution;
    FCurFilename = row.FileName;
    FSample.sNotes = row.Notes;
    Announce();

    // The row's method always comes from its file: the method in force was loaded by path, and the row names
    // the file alone.
    try {
        FMethods.LoadMethod(methodPath);
    } catch (const std::exception& e) {
        RefuseRow(ARow,
                  QStringLiteral("the method \"%1\" cannot be read: %2").arg(row.Method, QString::fromUtf8(e.what())));
        return stFailed;
    }
    FStation.ApplyMethod();
    if (!Current(generation))
        return stStopped;
    if (!CreateRunFile(&refusal)) {
        RefuseRow(ARow, refusal);
        return stFailed;
    }
    const TStep step = StartSampleRun();
    if (step == stFailed)
        DiscardRunFile();
    return step;
}

bool TRunController::CreateRunFile(QString* Refusal) {
    QString refusal;
    try {
        if (FRunDatabase.CreateRunFile(FCurFilename, FRepeat, FSample, FMethods.MthProperties, FMethods.sMode,
                                       &refusal)) {
            SetNotice(FRunDatabase.FileName(), false);
            return true;
        }
    } catch (const std::exception& e) {
        refusal = QString::fromUtf8(e.what());
    }
    *Refusal = QStringLiteral("the run file \"%1\" was not created").arg(FCurFilename) +
               (refusal.isEmpty() ? QString() : QStringLiteral(": ") + refusal);
    return false;
}

bool TRunController::PositionInTable(int Position) const {
    // The table is built by the autosampler's home move: before one (in demo mode) or after a failed one, a
    // position it does not hold would be ignored by the link without a word.
    return AutoSamplerPort && Position >= 1 && Position < AutoSamplerPort->ASamplerPos.size();
}

QString TRunController::NotInTable(int Position) const {
    // An empty table is no fault of the row: the autosampler never answered a home move (in demo mode nothing is
    // connected at all), and the user must be told that rather than be sent to check the position.
    if (!AutoSamplerPort || AutoSamplerPort->ASamplerPos.isEmpty())
        return !AutoSamplerPort || !AutoSamplerPort->Open()
                   ? QStringLiteral("the autosampler is not connected, so it has no position table")
                   : QStringLiteral("the autosampler has not answered a home move, so it has no position table");
    return QStringLiteral("position %1 is not in the autosampler's position table").arg(Position);
}

void TRunController::DiscardRunFile() {
    const QString path = FRunDatabase.FileName();
    FRunDatabase.CloseRunDatabase();
    if (!path.isEmpty())
        QFile::remove(path);
    // What the status bar named is gone.
    if (!FNoticeAlarm && FNotice == path)
        SetNotice(QString(), false);
}

void TRunController::RefuseRow(int ARow, const QString& Why) {
    if (FSequence)
        FSequence->SetStatusImage(ARow, siFailed);
    // Told where an unattended sequence can be read afterwards; the sequence goes on without a box.
    const QString text = QStringLiteral("Row %1 not run: %2").arg(ARow).arg(Why);
    LogLine(text);
    SetNotice(text, true);
}

void TRunController::FinishSequence() {
    StopAnalysis(rpEnd);
    FSeqRow = 0;
    FAnalyseSequence = false;
    Announce();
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
    wait.Until([&] { return !FLoadTime || !Current(Generation); });
    return !wait.Quit() && FLoadTime && Current(Generation);
}

TRunController::TStep TRunController::StartSampleRun() {
    const quint64 generation = FRunGeneration;
    const QChar relay = InjectRelay();
    // Only relays a to d switch an injection valve; any other letter would inject nothing.
    if (relay < QLatin1Char('a') || relay > QLatin1Char('d')) {
        RefuseRow(FSeqRow, QStringLiteral("the method's injection port \"%1\" is not one of the relays A to D")
                               .arg(QString(FMethods.MthProperties.mpInjectPort)));
        return stFailed;
    }
    const TRelay letter = static_cast<TRelay>(relay.toLatin1());
    // A sample stopped before it was injected (a stop, a pump fault or a lost detector during its move or load)
    // leaves no run file, as one never injected: the stop has closed the file, which holds no value.
    auto notInjected = [this, file = FRunDatabase.FileName()] {
        if (!FRunDatabase.IsOpen() && !file.isEmpty()) {
            QFile::remove(file);
            if (!FNoticeAlarm && FNotice == file)
                SetNotice(QString(), false);
        }
        return stStopped;
    };
    auto failed = [this](const QString& Why) {
        RefuseRow(FSeqRow, Why);
        return stFailed;
    };

    FStatus.statusFlag = QStringLiteral("Analysis_Start");
    FFeed.Clear();

    FStatus.statusFlag = QStringLiteral("Relay_Reset_All");
    const bool reset = Sampler([](TComPort& s) { s.Relay_Reset_All(); });
    if (!Current(generation))
        return notInjected();
    if (!reset)
        return failed(QStringLiteral("the autosampler's relays were not reset"));

    SetPhase(rpMove);
    FStatus.statusFlag = QStringLiteral("Move_To_Position");
    // A position outside the table is not moved to at all: nothing is sent for it.
    if (!PositionInTable(FSample.sPos))
        return failed(NotInTable(FSample.sPos));
    const bool moved = Sampler([this](TComPort& s) { s.MoveToPosition(FSample.sPos); });
    if (!Current(generation))
        return notInjected();
    if (!moved)
        return failed(QStringLiteral("the autosampler did not reach position %1").arg(FSample.sPos));

    FdwEndLd = Now() + FMethods.MthProperties.mpLoadTime;
    FpcIndex = 3;
    FPhase = rpSampleLoad;
    SetLoadTime(true);
    if (!LoadWait(generation))
        return notInjected();

    SetLoadTime(false);
    FStatus.statusFlag = QStringLiteral("As_Go_To_Wash");
    const bool washed = Sampler([](TComPort& s) { s.GoToWash(); });
    if (!Current(generation))
        return notInjected();
    if (!washed)
        return failed(QStringLiteral("the autosampler did not reach the wash station"));
    SetPhase(rpInject);
    FStatus.statusFlag = QStringLiteral("Relay_Write Inject");
    const bool injected = Sampler([letter](TComPort& s) { s.Relay_Write(letter, 1); });
    if (!Current(generation))
        return stStopped;
    if (!injected)
        return failed(QStringLiteral("the injection relay %1 was not switched").arg(relay.toUpper()));
    SetPhase(rpRecording);
    return StartRecording(generation, true) ? stRecording : stStopped;
}

bool TRunController::StartRecording(quint64 Generation, bool InSequence) {
    if (!InSequence) {
        // The run's own step, which the pump's log lines of the recording end with, not the method's application.
        FStatus.statusFlag = QStringLiteral("Analysis_Start");
        FFeed.Clear();
    }
    FFeed.Start();
    if (FStation.pumpInUse && FPump && FPump->GradientPump()) {
        if (InSequence)
            FStatus.statusFlag = QStringLiteral("Start Gradient");
        try {
            FPump->SetPumpCommand(QStringLiteral("m"));
        } catch (const std::exception& e) {
            LogLine(QStringLiteral("Pump: ") + QString::fromUtf8(e.what()));
        }
        if (!Current(Generation))
            return false;
        Gradient(true);
    }
    qint64 minutes = FMethods.MthProperties.mpRunTime;
    if (FStation.thermogramInUse) {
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
        minutes = Hooks.ThermogramTotalMinutes ? Hooks.ThermogramTotalMinutes() : 0;
    }
    const qint64 now = Now();
    FStopped = false;
    FdwEnd = now + 60 * minutes;
    FCountedAt = now;
    FPhase = rpRecording;
    Announce();
    if (FStation.thermogramInUse) {
        if (Hooks.StartThermogram)
            Hooks.StartThermogram();
        if (!Current(Generation))
            return false;
    }
    // Ends the recording when the values stop coming: no value would ever reach the end test.
    FEndTimer->start(static_cast<int>(Timing::ScaledMs((FdwEnd - Now()) * 1000) + EndGraceRealMs()));
    if (InSequence && FMethods.MthProperties.mpInjectTwice) {
        tmrLoad2Inject->setInterval(
            static_cast<int>(Timing::ScaledMs(qMax<qint64>(1, qint64(FMethods.MthProperties.mpLoadTime) * 1000))));
        tmrLoad2Inject->start();
    }
    return true;
}

void TRunController::tmrLoad2InjectTimer() {
    // Only a recording has a second injection; a tick after its end must not touch the next sample's load.
    if (FStopped) {
        tmrLoad2Inject->stop();
        return;
    }
    const quint64 generation = FRunGeneration;
    const TRelay letter = static_cast<TRelay>(InjectRelay().toLatin1());
    if (!FLoadTime) {
        FStatus.statusFlag = QStringLiteral("Relay_Write Load");
        Sampler([letter](TComPort& s) { s.Relay_Write(letter, 0); });
        if (!Current(generation) || FStopped)
            return;
        FdwEndLd = Now() + FMethods.MthProperties.mpLoadTime;
        FpcIndex = 2;
        FPhase = rpSampleLoad2;
        // The second load lasts its whole time from here, however long the relay took to answer.
        tmrLoad2Inject->start();
        SetLoadTime(true);
    } else {
        FLoadTime = false;
        tmrLoad2Inject->stop();
        SetPhase(rpInject2);
        FStatus.statusFlag = QStringLiteral("Relay_Write Inject");
        Sampler([letter](TComPort& s) { s.Relay_Write(letter, 1); });
    }
}
