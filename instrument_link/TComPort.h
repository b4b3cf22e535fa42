#pragma once
// TComPort: one serial link to one instrument of the analysis station (a detector, an autosampler or an SSI
// pump). The core (this header, TComPort.cpp, TComPort_Receive.cpp, TComPort_Triggers.cpp) opens the port,
// sends, waits for replies, decodes what arrives, runs the timer and modem-status watchdogs and reports every
// outcome as an action code; each device's protocol lives in its own member file (TComPort_Detector.cpp,
// TComPort_Pump.cpp, TComPort_Autosampler.cpp, TComPort_Racks.cpp, TComPort_Relays.cpp) and its state in its
// own part below (TDetectorState, TPumpState, TAutosamplerState). The dilutor that an autosampler can drive is a
// part object of its own (TDilutor, TDilutor.h), which only an autosampler link makes.
//
// Time-outs and timer periods are in ticks of 1/18 s (18 ticks make one second).
// Everything runs on the user-interface thread. Waits run a nested event loop, so handlers of this and other
// links, timers and clicks may run inside a wait; a link deleted meanwhile is noticed after the wait.

#include "TPortDevice.h"
#include "TSerialLine.h"
#include "TUsbAdapter.h"
#include "TWait.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <span>

class QTimer;
class TDilutor;

enum TInstrumentType { itAA, itVastrel, itFennick, itTobrin, itMarwend, itCetac, it73100, itSSIpump, it73110, it73120 };

// Outcome of a device operation, reported with a success flag through OnInstrumentAction.
enum TIActions {
    iaTurnOffInstrument,
    iaResetInstrument,
    iaSetIdle,
    iaOpenGas,
    iaCloseGas,
    iaSetSpeedPump,
    iaSetBoostCurrent,
    iaSetPrimaryCurrent,
    iaSetHydrideValve,
    iaValveFlush,
    iaSetFenValve,
    iaSetHeater,
    iaSetModeGain,
    iaID,
    iaDeltaDSR,
    iaDeltaDCD,
    iaResetGport,
    iaSetPulsedFrequency,
    iaVersion,
    iaSetDutyCycle,
    iaSetZV_Heat,
    iaSetZV_Cool,
    iaSetZV_Gas,
    iaSetQ,
    iaFilterFactor,
    iaLostCom,
    iaInitialise,
    iaGoHome,
    iaGoToWash,
    iaRaiseProbe,
    iaLowerProbe,
    iaMoveToPosition,
    iaMove_n_LowerProbe,
    iaRelayTrigger,
    iaRelayRead,
    iaPrimingDilutor,
    iaDilutorCheck,
    iaPumpAction,
    iaWashPumpAction,
};

enum TValveType { vtAnalysisGas, vtDryerGas, vtCoolingGas, vtHydride };
enum TValvePos { vpOpen, vpClose };
enum TModeRange { mrRatio, mrAbsorbtion, mrReference, mrEmission, mrLoss };
enum TProbeSpeed { psFast, psMedium, psSlow, psSeptum };
// Autosampler relay letter, 'a' to 'd'.
using TRelay = char;
// Relay state or wash-pump direction, 0 or 1.
using TDigit = int;

// Dilutor models, in their order: diluent drawn through the probe from diluent pots; a multi-port valve; a
// three-way valve; a syringe pump on a second serial line of its own.
enum TDilutorTypes { dtProbeDiluent, dtMultiPortValve, dtThreeWayValve, dtSeparateLine };

// Event types; the first parameter is the link that raises the event.
using TTriggerComDataEvent = std::function<void(QObject* CP, const QString& Packet, float Signal)>;
using TTriggerPortAEvent = std::function<void(QObject* CP, bool Flame, bool Gas1, bool Gas2)>;
using TInstActionEvent = std::function<void(QObject* Sender, TIActions IAction, bool Success)>;
using TLampCheckEvent = std::function<void(QObject* Sender, float Primary, float Boost)>;
using TTriggerPumpDataEvent = std::function<void(QObject* Sender, const QString& Packet, const QString& command)>;
// A query that the pump answered with characters that made no reply by the next poll: what came, and the query.
using TPumpReplyUnreadEvent = std::function<void(QObject* Sender, const QString& Received, const QString& command)>;

// Message texts of the autosampler and dilutor operations; entry 0 starts every error box.
extern const std::array<QString, 16> AutosamplerTexts;

// Modem-status changes a modem-status trigger can be armed for.
enum TModemStatusMask : quint16 {
    msDSRDelta = 1,
    msDCDDelta = 2,
};

// --- state, one part per device -----------------------------------------------------------------------------
// TComPort is the link core and these three parts: a change to one device's protocol reads that device's part only.
// Each part holds its device's fields under the names the link has always used; fields the main window reads or
// writes are public, the rest are the link's own. A part exists only inside a TComPort.

// The detector (TComPort_Detector.cpp, the detector lines of TComPort_Receive.cpp, the line watchdogs).
struct TDetectorState {
    // The last value had the over-range bit (version 70, itVastrel).
    bool OverRange() const { return FOverRange; }
    // The detector sits on its own USB serial adapter.
    bool UsbModel() const { return FUsbModel; }

protected:
    TDetectorState() = default;
    ~TDetectorState() = default;

    bool FOverRange = false;
    bool FUsbModel = false;

    // The value of the data line being decoded, already scaled.
    float FSignal = 0;
    // Gain and mode codes of the last SetGainMode.
    int FGain = 0;
    int FMode = 0;
    // Handles of the modem-status trigger, the DSR confirmation, the delayed boost current, the lamp-current check
    // and the USB line watchdog; 0 until added.
    quint16 TrigMS = 0;
    quint16 TrigTimerDSR = 0;
    quint16 TrigTimerBoost = 0;
    quint16 TrigTimerLampCheck = 0;
    quint16 TrigTimerComCheck = 0;
    // Lamp current bytes last given to SetLampCurrent; the boost one is sent when its timer fires.
    int FPCurrent = 0;
    int FBCurrent = 0;
    // Top of the signal scale (1996 or 3000) and firmware version (68 or 70).
    int FTopSignal = 1996;
    int FVersion = 68;
    // Port A status: flame and gas flags.
    bool gas1 = false;
    bool gas2 = false;
    bool flame = false;
    // One-shot requests, cleared by the receive handler when their line arrives.
    bool checkPortA = false;
    bool readPrimary = false;
    bool readBoost = false;
    // Lamp currents read back, mA.
    float b_Current = 0;
    float p_Current = 0;
    // Where the reset finds the USB strings of the link's adapter; empty: ask the system.
    TUsbPortLister FUsbPortLister;
};

// The SSI pump (TComPort_Pump.cpp, the pump replies of TComPort_Receive.cpp).
struct TPumpState {
    // Commands sent and query replies received since the last reset.
    int FPumpRX = 0;
    int FPumpTX = 0;
    bool FPumpStopped = false;
    // Period of the status poll, ticks.
    int PumpCheckTicks = 72;

protected:
    TPumpState() = default;
    ~TPumpState() = default;

    // A query's reply is awaited, and the query.
    bool readPump = false;
    QString FPumpCommand;
    // Handle of the status poll trigger; 0 until the first reset.
    quint16 TrigTimerPumpCheck = 0;
    // Step of the poll cycle, 0 to 4.
    int readIndex = 0;
    // The last query reply contained "Er".
    bool pumpError = false;
    bool FGradientPump = false;
    // Poll periods without any character received.
    int pumpNoComCount = 0;
    // The reply being collected outgrew any real reply.
    bool FPumpReplyOverflow = false;
};

// The autosampler: moves and probe (TComPort_Autosampler.cpp), racks and the position table
// (TComPort_Racks.cpp), relays and wash pump (TComPort_Relays.cpp).
struct TAutosamplerState {
    // Position table; entry 0 holds the probe depth.
    QStringList ASamplerPos;
    bool racksInUse = true;
    bool washPumpInUse = false;
    // The wash pump runs; stop it when the probe rises; its speed, rpm.
    bool PumpActive = false;
    bool TurnASpumpOff = false;
    int ASpumpRPM = 50;
    // Number of standard positions.
    int StdHoles = 10;
    // Tubes per rack, racks 0 to 8.
    int _rack0 = 0;
    int _rack1 = 0;
    int _rack2 = 0;
    int _rack3 = 0;
    int _rack4 = 0;
    int _rack5 = 0;
    int _rack6 = 0;
    int _rack7 = 0;
    int _rack8 = 0;
    // Probe depth for sampling.
    QString zPosition;
    TProbeSpeed ProbeSpeed = psFast;

protected:
    TAutosamplerState() = default;
    ~TAutosamplerState() = default;

    // Last relay read reply, and a relay read is in progress.
    QString relayReply;
    bool relayQuery = false;
    // Last requested position and the move's re-issue counter.
    int _pos = 0;
    int counter = 0;
    // CETAC tray last selected.
    QString lastTray;
};

class TComPort : public QObject, public TDetectorState, public TPumpState, public TAutosamplerState {
    Q_OBJECT
public:
    explicit TComPort(QObject* AOwner = nullptr);
    ~TComPort() override;

    // --- the port ---------------------------------------------------------------------------------------
    // Port number (0 = none, n = COMn); the device path comes from the [SerialPorts] mapping.
    int ComNumber() const { return FLine->ComNumber(); }
    void SetComNumber(int Value) { FLine->SetComNumber(Value); }
    // An explicit device path, used instead of the port number when not empty.
    QString DeviceName() const { return FLine->DeviceName(); }
    // Real milliseconds the link gives its device to answer what it was last sent, for a window of Ticks ticks.
    qint64 ReplyWindowMs(int Ticks) const;
    // Real milliseconds the link gives its device to send something unasked (a detector's value), for a window of
    // Ticks ticks, whatever it last sent.
    qint64 UnaskedWindowMs(int Ticks) const;
    void SetDeviceName(const QString& Value) { FLine->SetDeviceName(Value); }
    // Another device behind the link (the link owns it); the default is a QSerialPort.
    void SetPortDevice(std::unique_ptr<TPortDevice> Device) { FLine->SetDevice(std::move(Device)); }

    qint32 Baud() const { return FLine->Settings().Baud; }
    int DataBits() const { return FLine->Settings().DataBits; }
    TParity Parity() const { return FLine->Settings().Parity; }
    int StopBits() const { return FLine->Settings().StopBits; }
    void SetBaud(qint32 Value);
    void SetDataBits(int Value);
    void SetParity(TParity Value);
    void SetStopBits(int Value);
    // DTR and RTS settings; applied to the lines whenever the port is open.
    bool DTR() const { return FLine->DTR(); }
    bool RTS() const { return FLine->RTS(); }
    void SetDTR(bool On) { FLine->SetDTR(On); }
    void SetRTS(bool On) { FLine->SetRTS(On); }

    // Open state. Opening throws EComPortError when the port cannot be opened.
    bool Open() const { return FLine->IsOpen(); }
    void SetOpen(bool Value);

    // Modem lines now, and whether each changed since it was last asked (while a modem-status trigger is armed).
    TModemLine DSR();
    TModemLine DCD();
    bool TakeDeltaDSR();
    bool TakeDeltaDCD();

    // --- triggers -------------------------------------------------------------------------------------------
    // Handles are never 0 and never reused; a timer trigger fires once per arming, naming its handle, through
    // PortTriggerTimer; the modem-status trigger fires once per arming through PortTriggerModemStatus.
    quint16 AddTimerTrigger();
    void SetTimerTrigger(quint16 Handle, int Ticks, bool Activate);
    bool TimerTriggerArmed(quint16 Handle) const;
    quint16 AddStatusTrigger();
    void SetStatusTrigger(quint16 Handle, quint16 Mask, bool Activate);
    bool StatusTriggerArmed(quint16 Handle) const;

    // --- operations -----------------------------------------------------------------------------------------
    // Opens the port when closed, switches DTR on and RTS off when the DTR setting is off, discards the input,
    // and writes Command in the single-byte code page as it is (the caller adds the terminator). Throws
    // EComPortError when the port cannot be opened or written.
    void SendToport(const QString& Command);

    // Detector protocol (TComPort_Detector.cpp). Every command ends with a carriage return and is acknowledged
    // within the detector's stream of data lines; each operation reports its outcome once through
    // OnInstrumentAction.
    void SetGainMode(int g, TModeRange m);
    // Speed in % of full speed; pumps 1 and 2.
    void SetPumpSpeed(int Pump, int Speed);
    void SetValve(TValveType valve, TValvePos position);
    // Lamp current bytes (fraction of 40 mA primary and 60 mA boost full scale, 0 to 255): the primary is sent at
    // once, the boost 90 ticks later, and 18 ticks after an acknowledged boost both are read back.
    void SetLampCurrent(int PCurrent, int BCurrent);
    void SetFilterFactor(int Filter);
    // 0 when the detector does not answer; otherwise the kind found (ordinal + 1), which becomes the link's kind.
    int GetInstrumentID();
    // Firmware version 68 or 70, 0 when the detector does not answer.
    int GetVersion();
    // Finds whether the detector sits on its USB adapter, resets it and arms the line watchdog; false (port
    // closed) when the detector does not answer.
    bool ResetInstrument();
    // The same without looking at the adapter again.
    bool ResetInstrumentOnly();
    // Reads both lamp currents back and raises OnCheckLampCurrent.
    void GetLampCurrent();
    // Reads the flame and gas flags and raises OnTriggerPortA.
    void CheckPortAStatus();
    int GetUSBportUsed();
    void SetIdle(bool Pump1Off, bool Pump2Off, bool Gas1Off, bool Gas2Off, bool Gas3Off, bool LampOff, int P1Speed,
                 int P2speed);
    // Where ResetInstrument finds the USB strings of the link's adapter; an empty function asks the system.
    void SetUsbPortLister(TUsbPortLister Lister) { FUsbPortLister = std::move(Lister); }

    // SSI pump protocol (TComPort_Pump.cpp). Commands carry no terminator on an isocratic pump and a line feed on
    // a gradient pump; replies end with "/".
    // Sends a command and awaits its acknowledgement; reports iaPumpAction.
    void SetPumpCommand(const QString& c);
    // Sends a query; its reply arrives through OnTriggerPumpData together with c.
    void GetPumpCommand(const QString& c);
    // Resets the pump, zeroes the counts and starts the status poll; reports iaPumpAction.
    bool ResetPump();

    // Autosampler moves and probe (TComPort_Autosampler.cpp). On a link of another kind they send nothing.
    bool GoHome();
    bool Initialise();
    bool RaiseProbe(const QString& Position);
    void LowerProbe(const QString& Position);
    void GoToWash();
    void MoveToPosition(int Position);
    bool MoveOnly(int Position);
    void SetProbeSpeed(TProbeSpeed Speed);
    void ChangeDeviceDescription();

    // Autosampler relays and wash pump (TComPort_Relays.cpp).
    void Relay_Write(TRelay relay, TDigit Value);
    QString Relay_Read();
    void Relay_Reset_All();
    void SetWashPump(TDigit dir, int rpm);

    // Racks and the position table (TComPort_Racks.cpp).
    void SetRacks(int rack0, int rack1, int rack2, int rack3, int rack4);
    void SetRacks(int rack0, int rack1, int rack2, int rack3, int rack4, int rack5, int rack6, int rack7, int rack8);
    void SetMat(const QString& mat);
    void SetRack(const QString& rackNumber, const QString& code);

    // The dilutor behind the autosampler (TDilutor.h): made when the link first becomes an autosampler link and
    // kept, with its settings, for the life of the link; nullptr while the link is of another kind.
    TDilutor* Dilutor() const;

    // --- properties -----------------------------------------------------------------------------------------
    TInstrumentType InstrumentType() const { return FInstrumentType; }
    void SetInstrumentType(TInstrumentType Value);

    const TTriggerComDataEvent& OnTriggerComData() const { return FOnTriggerComData; }
    void SetOnTriggerComData(TTriggerComDataEvent Value) { FOnTriggerComData = std::move(Value); }
    const TInstActionEvent& OnInstrumentAction() const { return FOnInstrumentAction; }
    void SetOnInstrumentAction(TInstActionEvent Value) { FOnInstrumentAction = std::move(Value); }
    const TTriggerPortAEvent& OnTriggerPortA() const { return FOnTriggerPortA; }
    void SetOnTriggerPortA(TTriggerPortAEvent Value) { FOnTriggerPortA = std::move(Value); }
    const TLampCheckEvent& OnCheckLampCurrent() const { return FOnCheckLampCurrent; }
    void SetOnCheckLampCurrent(TLampCheckEvent Value) { FOnCheckLampCurrent = std::move(Value); }
    const TTriggerPumpDataEvent& OnTriggerPumpData() const { return FOnTriggerPumpData; }
    void SetOnTriggerPumpData(TTriggerPumpDataEvent Value) { FOnTriggerPumpData = std::move(Value); }
    const TPumpReplyUnreadEvent& OnPumpReplyUnread() const { return FOnPumpReplyUnread; }
    void SetOnPumpReplyUnread(TPumpReplyUnreadEvent Value) { FOnPumpReplyUnread = std::move(Value); }

    bool GradientPump() const { return FGradientPump; }
    void SetGradientPump(bool Value) { FGradientPump = Value; }

    // Bytes the receive buffer dropped because it was full.
    qint64 DroppedBytes() const { return FLine->Dropped(); }

    // Free for the owner, as a component's Tag (autosampler error boxes show it).
    int Tag = 0;
    // While true a failed autosampler step shows no box (its failure is still reported through
    // OnInstrumentAction): the owner sets it while the program closes, when no box may stop the shutdown.
    bool QuietBoxes = false;

protected:
    // Raise their events; overridable.
    virtual void TriggerComData(const QString& Packet, float Signal);
    virtual void TriggerPumpData(const QString& Packet, const QString& command);
    virtual void DoInstrumentAction(TIActions IAction, bool Success);

    // Wait at most Ticks ticks for one of the "^"-separated Alternatives (with letter case), or for Text (any
    // letter case). 1-based position of the alternative that arrived first / True; 0 / False on time-out, with the
    // port closed and when the application quits. While a wait reads the port, the receive handler leaves the
    // characters alone, also when a handler run inside the wait throws through it.
    int WaitReply(const QString& Alternatives, int Ticks);
    bool WaitString(int Ticks, const QString& Text);
    // A wait of the link reads the port or awaits a data line. A trigger that sends a command meanwhile would
    // discard the awaited reply (sending clears the input): it is run once the wait is over.
    bool AwaitingReply() const { return FReadPort || FDataLineWaits > 0; }

    // Handlers of the port's notifications. Count: characters waiting in the link's receive buffer.
    void PortTriggerAvail(QObject* CP, quint16 Count);
    void PortTriggerTimer(QObject* CP, quint16 TriggerHandle);
    void PortTriggerModemStatus(QObject* CP);

    TSerialLine* Line() const { return FLine; }

    // --- the link core ---------------------------------------------------------------------------------------
    // Receive buffer: the characters of the current line or reply.
    QString FPortString;
    TTriggerComDataEvent FOnTriggerComData;
    TTriggerPortAEvent FOnTriggerPortA;
    TInstActionEvent FOnInstrumentAction;
    TLampCheckEvent FOnCheckLampCurrent;
    TTriggerPumpDataEvent FOnTriggerPumpData;
    TPumpReplyUnreadEvent FOnPumpReplyUnread;
    // One of the link's own waits reads the port: the receive handler leaves the characters alone.
    bool FReadPort = false;
    TInstrumentType FInstrumentType = itTobrin;
    // The reply alternatives of the current wait.
    QString PortReply;
    // Property Active.
    bool FActive = false;

public:
    // Characters arrived since the flag was last cleared (the USB watchdog and the pump poll clear it).
    bool Active() const { return FActive; }

    QString FDescription = QStringLiteral("Tobrin");

signals:
    // A receive pass has taken characters: a wait for what the receive handler sets looks again.
    void ReceivePassDone(QPrivateSignal);

protected:
    // --- detector internals (TComPort_Detector.cpp) ------------------------------------------------------------
    void GainCode(int g);
    void ModeCode(TModeRange m);
    void SetPrimaryCurrent(int value);
    void SetBoostCurrent(int value);
    void ReadPrimaryCurrent();
    void ReadBoostCurrent();
    void RecogniseUsbAdapter();
    bool ResetDetector();
    void AddLampTriggers();
    // Waits at most Ticks ticks until the receive handler has taken the data line that clears Request: 1 when it
    // did, 0 on time-out, when the port closes or when the application quits, -1 when the link was deleted
    // meanwhile.
    int WaitForDataLine(const bool& Request, int Ticks);

    // --- SSI pump internals (TComPort_Pump.cpp) ----------------------------------------------------------------
    // One step of the status poll; re-arms the poll trigger.
    void PumpPollStep();
    QByteArray PumpFrame(const QString& c) const;
    void SkipPumpReplyTail();

    // --- autosampler internals (TComPort_Autosampler.cpp, TComPort_Racks.cpp, TComPort_Relays.cpp) --------------
    enum TMoveOutcome { moAccepted, moFailed, moStopped };
    bool IsAutosampler() const;
    bool IsOwnModel() const;
    // The modal box of a failed step: "#" + Tag + " " + "Autosampler Error: " + " " + Step.
    void AutosamplerBox(const QString& Step);
    // Runs Attempt until it is accepted or the re-issues are used up (counter rises once per re-issue);
    // GiveUp reports and shows the one box of a move given up.
    TMoveOutcome Reissue(int Limit, const std::function<TMoveOutcome()>& Attempt, const std::function<void()>& GiveUp);
    int WaitMoveDone(const QString& Key, int Ticks);
    int WaitProbeDone(const QString& Key, QChar Direction);
    bool WaitMoveOnly(const QString& Key, int Ticks);
    TMoveOutcome HomeAttempt();
    TMoveOutcome WashAttempt();
    TMoveOutcome PositionAttempt();
    // Whole-number depth text in the model's range, or an empty text.
    QString CheckedDepth(const QString& Depth) const;
    // The depth the position table carries: zPosition when usable, else the model's default.
    QString SafeDepth() const;
    // CETAC tubes in one row of a tray of RackSize tubes; 0 for a tray that does not exist.
    int TubesPerRow(int RackSize) const;
    // Size of rack Index as the table is built: the model's default size for one it cannot use.
    int CheckedRack(int Index, int Size) const;
    void StartPositionTable(std::span<int> Racks);

private:
    // The dilutor speaks through the link's waits and reports through its outcome reports and boxes.
    friend class TDilutor;

    // --- the link core ---------------------------------------------------------------------------------------
    // Sends Command and waits for one of Alternatives: as WaitReply, and -1 when the link was deleted meanwhile.
    int Exchange(const QString& Command, const QString& Alternatives, int Ticks);
    // Marks the port as read by a wait of the link until the returned guard goes, however the wait is left.
    TWaitState ReadingPort();
    // After a wait of the link: the receive handler and the held-back triggers get their turn.
    void AfterOwnWait();

    void PostponeTrigger(quint16 Handle);
    void ResumePostponedTriggers();

    // Receive side.
    void QueueReceive();
    void RunReceive();
    void ReceiveDetector(quint16 Count);
    void ReceivePump(quint16 Count);

    // Trigger side.
    struct TTimerTrigger {
        QTimer* Timer = nullptr;
        QElapsedTimer Armed; // since the trigger was last set going
    };
    // True when the trigger went off well after its time: the program was held up meanwhile.
    bool TimerTriggerLate(quint16 Handle) const;
    void PollModemStatus();
    // The line's device went away: the watchdogs stop and the loss is reported.
    void LineLost();
    bool FLostPending = false;

    TSerialLine* FLine;
    std::unique_ptr<TDilutor> FDilutor;
    // Characters arrived since the communication check last looked, on a line whose activity flag that check
    // leaves alone (RS-232).
    bool FDataSinceCheck = false;
    bool FReceiveQueued = false;
    // Characters the receive handler has taken from the buffer, and receive passes begun, since the link was made.
    quint64 FCharsTaken = 0;
    quint64 FReceivePasses = 0;
    // Data-line waits of the link in progress (nested ones included).
    int FDataLineWaits = 0;
    QList<quint16> FPostponedTriggers;
    bool FResumeQueued = false;

    quint16 FLastHandle = 0;
    QHash<quint16, TTimerTrigger> FTimerTriggers;
    quint16 FStatusHandle = 0;
    quint16 FStatusMask = 0;
    QTimer* FModemPoll;
    TModemLines FLastLines;
    bool FDeltaDSR = false;
    bool FDeltaDCD = false;
};
