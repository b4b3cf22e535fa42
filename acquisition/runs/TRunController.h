#pragma once
// The run controller of Quelbo+: single runs, sequences of samples from the sequence table (move, timed load,
// wash, injection through an autosampler relay, optional second injection, recording, repeats), the end of a
// recording, stopping, the reactions to link failures, demo mode and the idle state after the last run.
//
// It holds the main window's run state and runs on the user-interface thread. Every device exchange and the
// load wait keep handling events, so values, ticks and clicks run nested inside them: each step that follows a
// wait first checks that its run still stands (a run generation that every stop and close moves on), and no
// start handler runs while another run, sequence, start or idle routine is under way.
// It drives the station's links and writes the status board; what it needs of the program's other objects comes
// through TRunHooks, which the program's one wiring (TAcquisition) assigns.

#include "TComPort.h"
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
class TSequencePanel;
class TStation;
class TStatusBoard;

// What a run needs of the program's other objects besides the station, the method store, the run file and the
// status board. The program's wiring (TAcquisition) assigns every member; one left empty does nothing (or reports
// success).
struct TRunHooks {
    std::function<bool()> AskSampleProperties;         // the single-run dialog; true when it created the run file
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

class TRunController : public QObject {
    Q_OBJECT

public:
    // The run file and its feed, the station's links and flags, the idle options and the status board are the
    // program's; they must outlive the controller. Each value recorded goes out through the feed, once.
    TRunController(TRunDatabase& RunDatabase, TRunFeed& Feed, TMethodStore& Methods, TStation& Station,
                   TOffOptions& OffOptions, TStatusBoard& Status, QObject* Parent = nullptr);
    ~TRunController() override;

    TRunHooks Hooks;
    TOffOptions& OffOptions; // the idle options

    // The sequence the controller runs, and its panel, whose Start and Stop buttons are handled here.
    void SetSequence(TSequence* Sequence, TSequencePanel* Panel);

    // --- run state (the other parts of the window read it) ---------------------------------------------------
    bool stopped = true;
    bool loadTime = false;
    bool analyseSequence = false;
    int seqRow = 0;
    TRunRepeat Repeat;  // repeatRow, sRepCount, sRepTotal
    TRunSample Sample;  // sPos, sRepTotal, sID, sName, sSTD, sDil, sNotes
    qint64 dwEnd = 0;   // second of the seconds clock at which the recording ends
    qint64 dwEndLd = 0; // second at which the load wait ends
    int pcIndex = 3;
    bool& systemReady;
    bool& samplerInUse;
    bool& pumpInUse;
    bool& thermogramInUse;
    QString& statusFlag; // the status board's
    QString curFilename;

    // True while anything runs that a start must not interrupt: a recording, a load, a sequence, a start or
    // the idle routine.
    bool RunActive() const;
    bool DemoMode() const;
    // The seconds clock: whole seconds of program time since the controller was made.
    qint64 Now() const;

    // --- handlers ----------------------------------------------------------------------------------------------
    void menuSingleClick();
    void btnSeqStartClick();
    void btnSeqStopClick();
    void menuStopClick();
    struct TAnalysisItems {
        bool Single, Sequence;
    };
    TAnalysisItems menuAnalysisClick() const;
    void StopAnalysis();
    void SetControlsEnabled(bool Value);
    void DetectorDataHandler(QObject* CP, const QString& Packet, float Signal);
    void LinkActionHandler(QObject* Sender, TIActions IAction, bool Success);
    void tmrLoad2InjectTimer();
    void tmrDemoModeTimer();
    void menuDemoModeClick(bool Checked);
    void IdleTimerTimer();
    // A pump fault reply: a sequence under way (recording, loading or between samples) takes the sequence stop
    // action, a single run stops; no question is asked. True when a run or sequence was stopped.
    bool PumpFault();
    // The window closes: nothing more is started, injected or recorded.
    void FormClose();

    // Runs a handler from the event loop: an error it throws is logged and shown, and whatever run it left half
    // started or under way is stopped, so the program stays usable.
    void Guarded(const std::function<void()>& Handler);

    QTimer* tmrLoad2Inject;
    QTimer* tmrDemoMode;
    QTimer* IdleTimer;

    // How long a recording waits past its end time for a value before it ends without one (program ms), and how
    // long a sample waits for the temperature controller to finish aborting the previous programme.
    static constexpr int EndGraceMs = 2000;
    static constexpr int ThermogramWaitMs = 30000;

    // The status-bar fragments: red for the state panel, maroon for the countdowns.
    static QString RedText(const QString& Text);
    static QString MaroonText(const QString& Text);
    // The LED text of a value: four significant digits, one decimal, '.' whatever the locale.
    static QString LedValue(float Signal);

private:
    enum TStep { stRecording, stStopped, stFailed, stSkip };
    enum TAdvance { adNextRow, adRepeat };

    bool Current(quint64 Generation) const;
    // False when a start must stop: the instruments did not connect, or the start was overtaken meanwhile.
    bool ConnectForRun(quint64 Generation);
    bool Closing() const { return FClosing || (Hooks.Closing && Hooks.Closing()); }
    void Status(int Panel, const QString& Text);
    void Countdown(int Panel, qint64 Remaining, const QString& Prefix = QString());
    void LogLine(const QString& Text);
    void Gradient(bool On);
    QChar InjectRelay() const;

    void NextSequenceRow();
    void RepeatSequenceRow();
    void RunSequenceFrom(TAdvance First);
    TStep StartSequenceRow(int ARow);
    TStep StartSampleRun();
    bool CreateRunFile();
    // A run file made for a sample that was never injected holds no run: it goes again.
    void DiscardRunFile();
    void FailRow(int ARow);
    void FinishSequence();
    void SequenceStopMoves();
    // Runs one autosampler operation; false when the link reported a failure, threw, or is gone.
    bool Sampler(const std::function<void(TComPort&)>& Operation);
    bool LoadWait(quint64 Generation);
    bool StartRecording(quint64 Generation, bool InSequence);
    void RecordValue(float Value, bool Demo);
    void EndOfRecording(bool Demo);
    void EndTimerTimeout();
    void ArmIdleTimer();
    void SetSequenceButtons(bool Running);

    TRunDatabase& FRunDatabase;
    TRunFeed& FFeed;
    TMethodStore& FMethods;
    TStation& FStation;
    TStatusBoard& FStatus;
    QPointer<TComPort> FDetector;
    QPointer<TPumpLink> FPump;
    QPointer<TPumpLink> FPcPump;
    QPointer<TSequence> FSequence;
    QPointer<TSequencePanel> FPanel;
    QTimer* FEndTimer;
    QElapsedTimer FClock;
    std::mt19937 FRandom;

    quint64 FRunGeneration = 0;
    bool FClosing = false;
    bool FStopping = false;
    bool FSequenceActive = false;
    bool FIdleBusy = false;
    int FFlowDepth = 0;
    int FSamplerBusy = 0;
    bool FSamplerFailed = false;
    bool FStopMovesPending = false;
    bool FControlsEnabled = true;
    bool FSequenceStartWasEnabled = true;
    // The temperature programme was told to abort and has not been started since: once is enough.
    bool FThermogramAborting = false;
    static bool AnyIdleOption(const TOffOptions& Options);
    void AbortThermogram();
};
