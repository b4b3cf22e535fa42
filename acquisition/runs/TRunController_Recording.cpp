// Recording and what ends it: detector values and demo values, the end of a recording, stopping, link failures
// and the idle state after the last run.

#include "AutoSamplerPort.h"
#include "MyUtils.h"
#include "TComPort.h"
#include "TDialogs.h"
#include "TMethodStore.h"
#include "TPumpLink.h"
#include "TRunController.h"
#include "TRunFeed.h"
#include "TSequence.h"
#include "TStation.h"
#include "TStatusBoard.h"
#include "TTiming.h"

#include <QTimer>
#include <cmath>

QString TRunController::LedValue(float Signal) {
    // Four significant digits first, then one decimal: 1234.56 shows as 1235.0.
    const double rounded = QString::number(static_cast<double>(Signal), 'g', 4).toDouble();
    return QString::number(rounded, 'f', 1);
}

void TRunController::DetectorDataHandler(QObject* CP, const QString& Packet, float Signal) {
    Q_UNUSED(CP);
    Q_UNUSED(Packet);
    FStatus.SetLit(inActive, false);
    FStatus.SetLed(LedValue(Signal));
    if (FLoadTime) {
        // The load's countdown shows from the first value of the load on.
        if (!FLoadCounted) {
            FLoadCounted = true;
            FCountedAt = Now();
            Announce();
        } else {
            CountAt(Now());
        }
    }
    // In demo mode the demo values are the run; a connected detector's values would mix with them.
    if (!FStopped && !DemoMode())
        RecordValue(Signal, false);
    FStatus.SetLit(inActive, true);
    if (FPump)
        FStatus.SetPumpCounts(FPump->PumpTX(), FPump->PumpRX());
}

void TRunController::menuDemoModeClick(bool Checked) {
    FRandom.seed(std::random_device{}());
    if (Checked) {
        tmrDemoMode->setInterval(static_cast<int>(Timing::ScaledMs(250)));
        tmrDemoMode->start();
    } else {
        tmrDemoMode->stop();
    }
    Announce();
}

void TRunController::tmrDemoModeTimer() {
    FStatus.SetLit(inActive, false);
    if (!FStopped) {
        const int v = std::uniform_int_distribution<int>(0, 999)(FRandom);
        RecordValue(static_cast<float>(v), true);
    }
    FStatus.SetLit(inActive, true);
}

void TRunController::RecordValue(float Value, bool Demo) {
    try {
        FFeed.AddSignal(Value);
    } catch (const std::exception& e) {
        // The file cannot take the row (disk full, file gone): the run cannot go on.
        const QString text = QStringLiteral("Run file error: ") + QString::fromUtf8(e.what());
        LogLine(text);
        SetNotice(text, true);
        if (FSequenceActive)
            SequenceStop(rpRunFileError);
        else
            StopAnalysis(rpRunFileError);
        // Opened without a nested loop: a wait below this value's handler (a move of the stop) goes on.
        OpenErrorBox(text);
        return;
    }
    const qint64 now = Now();
    CountAt(now);
    if (now >= FdwEnd)
        EndOfRecording(Demo);
}

qint64 TRunController::EndGraceRealMs() const {
    const int ticks = EndGraceMs * 18 / 1000;
    return FDetector ? FDetector->UnaskedWindowMs(ticks) : Timing::TicksToMs(ticks);
}

void TRunController::EndTimerTimeout() {
    if (!FStopped && Now() >= FdwEnd)
        EndOfRecording(DemoMode());
    else if (!FStopped)
        FEndTimer->start(static_cast<int>(EndGraceRealMs()));
}

void TRunController::EndOfRecording(bool Demo) {
    if (FStopped)
        return;
    const quint64 generation = FRunGeneration;
    FEndTimer->stop();
    // The run file holds the whole run now, though a sequence keeps it open until the next row makes its own.
    FRunDatabase.EndRecording();
    // A second-injection tick left over would end the next sample's load wait.
    tmrLoad2Inject->stop();
    FLoadTime = false;
    if (!FAnalyseSequence) {
        StopAnalysis(rpEnd);
        return;
    }
    FStopped = true;
    Announce();
    if (!Demo) {
        FStatus.statusFlag = QStringLiteral("Relay_Write Load");
        const TRelay letter = static_cast<TRelay>(InjectRelay().toLatin1());
        Sampler([letter](TComPort& s) { s.Relay_Write(letter, 0); });
        if (!Current(generation))
            return;
    }
    Gradient(false);
    if (FStation.thermogramInUse) {
        AbortThermogram();
        if (!Current(generation))
            return;
    }
    if (FRepeat.repeatRow)
        RepeatSequenceRow();
    else
        NextSequenceRow();
}

void TRunController::StopAnalysis(TRunPhase Shown) {
    // Everything that waits comes after the flags: values and ticks handled inside those waits must find the
    // run stopped, or each would stop it again.
    if (FStopping)
        return;
    FStopping = true;
    ++FRunGeneration;
    FCurFilename.clear();
    FStopped = true;
    FLoadTime = false;
    FPhase = Shown;
    tmrLoad2Inject->stop();
    FEndTimer->stop();
    FSequenceActive = false;
    if (FSequence)
        FSequence->Lock(0);
    Announce();
    Gradient(false);
    if (FStation.thermogramInUse)
        AbortThermogram();
    SetControlsEnabled(true);
    FRunDatabase.CloseRunDatabase();
    ArmIdleTimer();
    FStatus.statusFlag = QStringLiteral("Analysis_Stop");
    FStopping = false;
    Announce();
}

void TRunController::AbortThermogram() {
    // The programme's own stop aborts it once; a stop that finds it aborting already sends nothing.
    if (!Hooks.ThermogramActive || !Hooks.ThermogramActive() || !Hooks.AbortThermogram)
        return;
    Hooks.AbortThermogram();
}

void TRunController::ArmIdleTimer() {
    if (!FDetector || !FDetector->Active())
        return;
    if (AnyIdleOption(FOffOptions)) {
        IdleTimer->setInterval(IdleTimerInterval(FOffOptions));
        IdleTimer->start();
    } else {
        IdleTimer->stop();
    }
}

void TRunController::btnSeqStopClick() {
    SequenceStop(rpAborted);
}

void TRunController::SequenceStop(TRunPhase Shown) {
    StopAnalysis(Shown);
    // A link in the middle of a move would read the stop's replies as its own: the moves wait for it.
    if (FSamplerBusy > 0)
        FStopMovesPending = true;
    else
        SequenceStopMoves();
}

void TRunController::SequenceStopMoves() {
    FStopMovesPending = false;
    FStatus.statusFlag = QStringLiteral("Go_To_Wash");
    Sampler([](TComPort& s) { s.GoToWash(); });
    FStatus.statusFlag = QStringLiteral("Relay_Reset_All");
    Sampler([](TComPort& s) { s.Relay_Reset_All(); });
}

void TRunController::menuStopClick() {
    // Asked without a nested loop: the step under way (a move, the load, the injection, the recording) goes on
    // while the question is open, and a Cancel leaves it as if never asked.
    QPointer<TRunController> self(this);
    OpenMessageDlg(QStringLiteral("Are you sure you want to stop the current analysis?"), mtWarning, mbOKCancel, mbNone,
                   [self](TMsgDlgBtn Answer) {
                       if (self && Answer == mbOK)
                           self->Guarded([&] { self->StopAsked(); });
                   });
}

void TRunController::StopAsked() {
    if (FAnalyseSequence)
        btnSeqStopClick();
    else
        StopAnalysis(rpAborted);
    // A stop found nothing under way (the sequence ended meanwhile): the word is still the user's.
    if (FPhase != rpAborted)
        SetPhase(rpAborted);
}

bool TRunController::PumpFault(bool PreConc) {
    // Recording with no flow gives a wrong result: nothing goes on once the pump has failed.
    const TRunPhase shown = PreConc ? rpPreConcPumpFault : rpPumpFault;
    if (FSequenceActive)
        SequenceStop(shown);
    else if (!FStopped)
        StopAnalysis(shown);
    else
        return false;
    return true;
}

void TRunController::FormClose() {
    FClosing = true;
    ++FRunGeneration;
    FStopped = true;
    FLoadTime = false;
    tmrLoad2Inject->stop();
    tmrDemoMode->stop();
    IdleTimer->stop();
    FEndTimer->stop();
    Announce();
}

void TRunController::LinkActionHandler(QObject* Sender, TIActions IAction, bool Success) {
    // While the window closes the links are quietened: their reports change nothing and show nothing.
    if (Closing())
        return;
    if (Sender && Sender == AutoSamplerPort) {
        // The autosampler shows its own failures; a sample step only needs to know that one failed.
        if (!Success && FSamplerBusy > 0)
            FSamplerFailed = true;
        return;
    }
    if (Sender && Sender == FDetector) {
        if (IAction != iaDeltaDSR && IAction != iaDeltaDCD && IAction != iaLostCom)
            return;
        const QString text = QStringLiteral("Instrument Communication Error: ") +
                             (IAction == iaDeltaDSR   ? QStringLiteral("iaDeltaDSR")
                              : IAction == iaDeltaDCD ? QStringLiteral("iaDeltaDCD")
                                                      : QStringLiteral("iaLostCom"));
        FStatus.SetLit(inActive, false);
        FStatus.SetLed(QString());
        FStation.SwitchOff();
        // A sequence is aborted also between samples and during a load: the next recording would get no values.
        // The stop shows why the run ended: the countdown stops at 00:00:00 and the word is the loss's, not "by User".
        const bool wasRunning = RunActive();
        if (FSequenceActive)
            SequenceStop(rpDetectorLost);
        else if (!FStopped || FLoadTime || FFlowDepth > 0 || FAsking > 0)
            StopAnalysis(rpDetectorLost); // a start under way goes no further either
        if (FDetector)
            FDetector->SetOpen(false);
        LogLine(text);
        // During a run or sequence the loss is told in the status bar and the log, not in a box that would hold
        // an unattended station until someone answers it.
        if (wasRunning)
            SetNotice(text, true);
        else
            OpenErrorBox(text);
        return;
    }
    if (Sender && Sender == FPump) {
        if (IAction == iaLostCom) {
            LogLine(QStringLiteral("Pump Communication Error: iaLostCom"));
            if (RunActive())
                SetNotice(QStringLiteral("Pump Communication Error: iaLostCom"), true);
        } else if (IAction == iaPumpAction && !Success) {
            Gradient(false);
        }
        return;
    }
    if (Sender && Sender == FPcPump && IAction == iaLostCom)
        LogLine(QStringLiteral("Pre-Conc Pump Communication Error: iaLostCom"));
}

void TRunController::IdleTimerTimer() {
    IdleTimer->stop();
    if (RunActive() || Closing())
        return;
    // No run may start while the instruments are being put to idle.
    FIdleBusy = true;
    Announce();
    const quint64 generation = FRunGeneration;
    auto done = [this] {
        FIdleBusy = false;
        Announce();
    };
    FStatus.statusFlag = QStringLiteral("Set Idle Mode");
    const TOffOptions& o = FOffOptions;
    try {
        if (FDetector)
            FDetector->SetIdle(o.ooPump1, o.ooPump2, o.ooAnalysisGas, o.ooDryerGas, false, o.ooLampCurrent, o.ooP1speed,
                               o.ooP2speed);
        if (!Current(generation))
            return done();
        if (FStation.samplerInUse && o.ooProbeUp) {
            Sampler([](TComPort& s) { s.RaiseProbe(QStringLiteral("0")); });
            if (!Current(generation))
                return done();
        }
        if (FStation.samplerInUse && AutoSamplerPort && AutoSamplerPort->washPumpInUse && o.ooWashPump) {
            Sampler([](TComPort& s) {
                s.Relay_Write('a', 0);
                s.PumpActive = false;
            });
            if (!Current(generation))
                return done();
        }
        if (FStation.pumpInUse && FPump) {
            // Flow in hundredths of mL/min, three digits: 0.5 mL/min is sent as 050.
            const QString flow = QStringLiteral("%1").arg(static_cast<int>(std::nearbyint(o.ooSsiIdlePumpFlow * 100)),
                                                          3, 10, QLatin1Char('0'));
            auto step = [&](const QString& Command, bool Wait) {
                if (Wait) {
                    Delay(1, 0);
                    if (!Current(generation) || !FPump)
                        return false;
                }
                FPump->SetPumpCommand(Command);
                return Current(generation) && FPump;
            };
            bool pumpIdled = false;
            if (!FPump->GradientPump() && o.ooSSIsinglePump) {
                pumpIdled = true;
                if (step(QStringLiteral("ST"), false) && o.ooSsiIdlePumpFlow > 0 &&
                    step(QStringLiteral("FL") + flow, true))
                    step(QStringLiteral("RU"), true);
            } else if (FPump->GradientPump() && o.ooSSIdualPump) {
                pumpIdled = true;
                if (step(QStringLiteral("S"), false) && o.ooSsiIdlePumpFlow > 0 &&
                    step(QStringLiteral("O,1,FL") + flow, true) && step(QStringLiteral("O,1,RU"), true) &&
                    step(QStringLiteral("O,2,FL") + flow, true))
                    step(QStringLiteral("O,2,RU"), true);
            }
            if (!Current(generation))
                return done();
            if (pumpIdled && Hooks.PumpIdled)
                Hooks.PumpIdled();
        }
    } catch (const std::exception& e) {
        LogLine(QStringLiteral("Set Idle Mode: ") + QString::fromUtf8(e.what()));
    }
    FStation.SwitchOff();
    done();
}
