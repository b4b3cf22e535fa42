#pragma once
// The run controller of Quelbo+: single runs, sequences of samples from the sequence table (move, timed load,
// wash, injection through an autosampler relay, optional second injection, recording, repeats), the end of a
// recording, stopping, the reactions to link failures, demo mode and the idle state after the last run.
//
// It owns the main window's run state and runs on the user-interface thread. Every device exchange and the
// load wait keep handling events, so values, ticks and clicks run nested inside them: each step that follows a
// wait first checks that its run still stands (a run generation that every stop and close moves on), and no
// start handler runs while another run, sequence, start or idle routine is under way.
// The state is its own: the other objects read it through the accessors below, and Changed tells them it moved, so
// that what the window shows of a run (status panels 1-3, the Analysis menu, the sequence's Start and Stop) is
// derived from it rather than set by each step. It drives the station's links and writes the status board's
// lights, LED and log; what it needs of the program's other objects comes through TRunHooks, which the program's
// one wiring (TAcquisition) assigns.

#include "AskSampleProperties.h"
#include "TComPort.h"
#include "TDialogs.h"
#include "TOffOptions.h"
#include "TRunDatabase.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <random>

class QTimer;
class TMethodStore;
class TPumpLink;
class TRunFeed;
class TSequence;
class TStation;
class TStatusBoard;
struct TRunStatus;

// What a run needs of the program's other objects besides the station, the method store, the run file and the
// status board. The program's wiring (TAcquisition) assigns every member; one left empty does nothing (or reports
// success).
struct TRunHooks {
    // The single-run dialog, opened without a nested loop: fills the run's file name and sample and creates the run
    // file; Then gets true when it did, false when the dialog was cancelled.
    std::function<void(TSingleRunFields Fields, std::function<void(bool Created)> Then)> AskSampleProperties;
    std::function<void(bool Enabled)> ControlsEnabled; // menus, inspector and the power switch's Tag
    std::function<void()> ShowMethodTab;               // a single run hides the sequence panel
    std::function<QString()> PumpButtonText;
    std::function<void()> PumpButtonAction;
    std::function<void()> PumpIdled; // the idle routine stopped the pump: its button offers the start again
    // The temperature programme.
    std::function<bool()> ThermogramReadyAndValid;
    std::function<int()> ThermogramTotalMinutes;
    std::function<void()> StartThermogram; // IgnoreEndTemp, grid read-only, first step
    std::function<bool()> ThermogramActive;
    std::function<void()> AbortThermogram; // AbortSeq and the controller's Abort
    // The window is closing: nothing more is started, injected or recorded (FormClose tells the same).
    std::function<bool()> Closing;
};

// The step a run took last, which status panel 2 shows as its word.
enum TRunPhase {
    rpIdle,
    rpMove, // "Move to position " and the sample's position
    rpSampleLoad,
    rpInject,
    rpRecording,
    rpSampleLoad2,
    rpInject2,
    rpEnd,
    rpAborted, // by the user
    rpPumpFault,
    rpPreConcPumpFault,
    rpDetectorLost,
    rpRunFileError,
    rpError, // a step failed unexpectedly
};

class TRunController : public QObject {
    Q_OBJECT

public:
    // The run file and its feed, the station's links and flags, the idle options and the status board are the
    // program's; they must outlive the controller. Each value recorded goes out through the feed, once.
    TRunController(TRunDatabase& RunDatabase, TRunFeed& Feed, TMethodStore& Methods, TStation& Station,
                   const TOffOptions& OffOptions, TStatusBoard& Status, QObject* Parent = nullptr);
    ~TRunController() override;

    TRunHooks Hooks;

    // The sequence the controller runs.
    void SetSequence(TSequence* Sequence);

    // --- run state -----------------------------------------------------------------------------------------------
    bool stopped() const { return FStopped; }   // no recording under way
    bool loadTime() const { return FLoadTime; } // a sample-load wait is under way
    // A sequence was started and has not passed its last row (an abort leaves it set).
    bool analyseSequence() const { return FAnalyseSequence; }
    int seqRow() const { return FSeqRow; }
    const TRunRepeat& Repeat() const { return FRepeat; }
    const TRunSample& Sample() const { return FSample; }
    qint64 dwEnd() const { return FdwEnd; }     // second of the seconds clock at which the recording ends
    qint64 dwEndLd() const { return FdwEndLd; } // second at which the load wait ends
    int pcIndex() const { return FpcIndex; }    // the status panel of the load countdown
    // The base name of the current sequence row's run file, or the single run's prepared file; empty when none.
    const QString& curFilename() const { return FCurFilename; }
    TRunPhase Phase() const { return FPhase; }
    // The word status panel 2 shows for the phase.
    QString StateWord() const;
    // The word of Phase; Position is the sample's position, which the move names.
    static QString PhaseWord(TRunPhase Phase, int Position);
    // What the run has to tell in the message panel (its run file's path, a loss, a refused row); empty: nothing.
    const QString& Notice() const { return FNotice; }
    bool NoticeIsAlarm() const { return FNoticeAlarm; }
    // The sequence runs: its Stop is offered and its rows are locked up to the running one.
    bool SequenceActive() const { return FSequenceActive; }
    // True while anything runs that a start must not interrupt: a recording, a load, a sequence, a start (its
    // sample dialog and its ready question included), a stop or the idle routine.
    bool RunActive() const;
    // The sample dialog is open (File > New's or a single run's).
    bool SampleAsked() const { return FSampleAsked; }
    // A stop is under way: the run is stopped, and what the stop tells the instruments (the temperature
    // programme's abort) is still being sent.
    bool Stopping() const { return FStopping; }
    bool DemoMode() const;
    // The seconds clock: whole seconds of program time since the controller was made.
    qint64 Now() const;
    // What the status bar shows of the run (panels 1-3), as the state gives it.
    TRunStatus Shown() const;

    // --- handlers ----------------------------------------------------------------------------------------------
    // Analysis > Single. The sample dialog and the ready question open without a nested loop: the start goes on
    // once they are answered, and stays under way (the controls taken, RunActive) until then.
    void menuSingleClick();
    // File > New: names the next single run and makes its file ahead of time, once the dialog is answered.
    void menuNewClick();
    void btnSeqStartClick();
    void btnSeqStopClick();
    // Asks whether to stop; the answer comes once the user gives it, the run going on meanwhile.
    void menuStopClick();
    // Ends or aborts a run, closes the run file and arms the idle timer; status panel 2 then shows Shown's word.
    void StopAnalysis(TRunPhase Shown = rpIdle);
    void SetControlsEnabled(bool Value);
    void DetectorDataHandler(QObject* CP, const QString& Packet, float Signal);
    void LinkActionHandler(QObject* Sender, TIActions IAction, bool Success);
    void tmrLoad2InjectTimer();
    void tmrDemoModeTimer();
    void menuDemoModeClick(bool Checked);
    void IdleTimerTimer();
    // A pump fault reply: a sequence under way (recording, loading or between samples) takes the sequence stop
    // action, a single run stops; no question is asked. True when a run or sequence was stopped.
    bool PumpFault(bool PreConc = false);
    // A stored run is shown: it is never recorded into, so the next single run asks for its sample again.
    void RunFileShown();
    // The idle options changed: a timer already running starts again with the new time.
    void OffOptionsChanged();
    // The window closes: nothing more is started, injected or recorded.
    void FormClose();

    // Runs a handler from the event loop: an error it throws is logged and shown, and whatever run it left half
    // started or under way is stopped, so the program stays usable.
    void Guarded(const std::function<void()>& Handler);

    QTimer* const tmrLoad2Inject;
    QTimer* const tmrDemoMode;
    QTimer* const IdleTimer;

    // How long a recording waits past its end time for a value before it ends without one (program ms), and how
    // long a sample waits for the temperature controller to finish aborting the previous programme.
    static constexpr int EndGraceMs = 2000;
    static constexpr int ThermogramWaitMs = 30000;
    // The grace in real milliseconds: the window of what the detector sends unasked, as its values come.
    qint64 EndGraceRealMs() const;

    // The LED text of a value: four significant digits, one decimal, '.' whatever the locale.
    static QString LedValue(float Signal);

signals:
    // The run state changed (and with it what the window derives from it).
    void Changed();

private:
    enum TStep { stRecording, stStopped, stFailed, stSkip };
    enum TAdvance { adNextRow, adRepeat };
    class TFlow;

    bool Current(quint64 Generation) const;
    // False when a start must stop: the instruments did not connect, or the start was overtaken meanwhile.
    bool ConnectForRun(quint64 Generation);
    bool Closing() const { return FClosing || (Hooks.Closing && Hooks.Closing()); }
    void Announce();
    void SetPhase(TRunPhase Phase);
    void SetNotice(const QString& Text, bool Alarm);
    void SetLoadTime(bool Value);
    // The countdowns are taken at this second (a value arrived, or a count began).
    void CountAt(qint64 Second);
    void LogLine(const QString& Text);
    void Gradient(bool On);
    QChar InjectRelay() const;
    // Opens the sample dialog; Then gets whether the run file was created.
    void AskSampleProperties(std::function<void(bool Created)> Then);

    void NextSequenceRow();
    void RepeatSequenceRow();
    void RunSequenceFrom(TAdvance First);
    TStep StartSequenceRow(int ARow);
    TStep StartSampleRun();
    // False, with why in Refusal, when the file was not made.
    bool CreateRunFile(QString* Refusal);
    bool PositionInTable(int Position) const;
    // Why a position the table does not hold cannot be moved to.
    QString NotInTable(int Position) const;
    // A run file made for a sample that was never injected holds no run: it goes again.
    void DiscardRunFile();
    // A row (or one of its repeats) that cannot run: its status and why, in the status bar and the log.
    void RefuseRow(int ARow, const QString& Why);
    void FinishSequence();
    // The sequence stop: the run stops showing Shown, then the probe goes to the wash and the relays are reset.
    void SequenceStop(TRunPhase Shown);
    void SequenceStopMoves();
    // Runs one autosampler operation; false when the link reported a failure, threw, or is gone.
    bool Sampler(const std::function<void(TComPort&)>& Operation);
    bool LoadWait(quint64 Generation);
    bool StartRecording(quint64 Generation, bool InSequence);
    void RecordValue(float Value, bool Demo);
    void EndOfRecording(bool Demo);
    void EndTimerTimeout();
    void ArmIdleTimer();
    static bool AnyIdleOption(const TOffOptions& Options);
    void AbortThermogram();
    // The Stop question answered OK.
    void StopAsked();
    // The single run's file is made (Created: just now, by its dialog) or not: the ready question is asked.
    void SingleRunPrepared(quint64 Generation, bool Created);
    // The single run's "ready" question answered: the sample is injected and recorded, or discarded. File is the run
    // file the question was asked for.
    void SingleRunReady(quint64 Generation, TMsgDlgBtn Answer, const QString& File);

    TRunDatabase& FRunDatabase;
    TRunFeed& FFeed;
    TMethodStore& FMethods;
    TStation& FStation;
    const TOffOptions& FOffOptions;
    TStatusBoard& FStatus;
    QPointer<TComPort> FDetector;
    QPointer<TPumpLink> FPump;
    QPointer<TPumpLink> FPcPump;
    QPointer<TSequence> FSequence;
    QTimer* FEndTimer;
    QElapsedTimer FClock;
    std::mt19937 FRandom;

    // --- the run state ---
    bool FStopped = true;
    bool FLoadTime = false;
    bool FAnalyseSequence = false;
    int FSeqRow = 0;
    TRunRepeat FRepeat;
    TRunSample FSample;
    qint64 FdwEnd = 0;
    qint64 FdwEndLd = 0;
    int FpcIndex = 3;
    QString FCurFilename;
    TRunPhase FPhase = rpIdle;
    QString FNotice;
    bool FNoticeAlarm = false;
    // The second the countdowns were last taken at, and whether a value has counted the load under way.
    qint64 FCountedAt = 0;
    bool FLoadCounted = false;
    bool FSequenceActive = false;
    bool FIdleBusy = false;
    bool FStopping = false;
    int FFlowDepth = 0;
    int FAsking = 0; // a single run's start waits for its sample dialog or its ready question to be answered
    bool FSampleAsked = false;

    quint64 FRunGeneration = 0;
    bool FClosing = false;
    int FSamplerBusy = 0;
    bool FSamplerFailed = false;
    bool FStopMovesPending = false;
    bool FControlsEnabled = true;
};
