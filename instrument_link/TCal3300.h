#pragma once
// The Cal3300 temperature controller's link: the controller's Modbus RTU line, its register map and the
// temperature programme of one sample (heat to set point 1, soak, cool to set point 2). The link writes set points
// between a keypad lock and unlock, polls the measured temperature once a second and reports through its signals.
//
// It also holds what the controller's front panel shows and does, so that a panel is only a view: the text of the
// four-character display, the progress gauge of a locked write, the display's lit colour and whether SELECT may be
// pressed, each announced when it changes; and the menu that the SELECT, UP and DOWN keys walk and edit, whose
// presses the panel hands to the key handlers below.
//
// Every wait inside the link processes events, so replies, timer ticks and key presses run nested inside a locked
// write. The link has no thread of its own; the Modbus client delivers to the GUI thread.

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <stdexcept>

class QModbusReply;
class QModbusRtuSerialClient;
class QTimer;
class TWaitState;

using TAddrRange = int; // Modbus server address 1..247
using TRampRate = int;  // 0..9995
using TTime = int;      // 0..3600 s

enum TButtonPressed { bpSelect, bpUp, bpDown };

// The controller's PID tune values: band, integral time, derivative time, cycle time.
struct TTuneRec {
    qint32 Band;
    qint32 Intt;
    qint32 Dert;
    qint32 Cyct;
    bool operator==(const TTuneRec&) const = default;
};

// Frame format: 8 data bits and 1 stop bit with no, even or odd parity.
enum TDataBits { N81, E81, O81 };

enum TErrors { Error1, Error2, Error3, Error4, Error5, ErrorC, ErrorH };

// The colour of the display's lit segments: lime once the controller is ready, olive when it has fallen idle.
enum TLitColour { lcLime, lcOlive };

// Baud rates of the line.
enum TBaudRate { br110, br300, br600, br1200, br2400, br4800, br9600, br14400, br19200, br38400, br57600, br115200 };

// What the display shows for an error code; empty for ErrorH, which leaves the display as it is.
QString ErrorDisplayText(TErrors Error);
// The name of a baud rate without its prefix ("9600"), and its value in bits per second.
QString BaudRateName(TBaudRate Rate);
int BaudRateValue(TBaudRate Rate);

// Device path of a serial port number; empty when the number names no device.
QString ComPortDeviceName(int Number);
// False for 0; otherwise whether the port's device opens, or is refused because it is in use.
bool ComPortExists(int Number);
bool ComPortExists(const QString& DevicePath);

// Raised by OpenComPort; the message is for the user.
class ECal3300Error : public std::runtime_error {
public:
    explicit ECal3300Error(const QString& Message) : std::runtime_error(Message.toStdString()), FMessage(Message) {}
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

class TCal3300 : public QObject {
    Q_OBJECT
public:
    explicit TCal3300(QObject* AOwner = nullptr);
    ~TCal3300() override;

    // Published properties. Each setter does nothing when the value is the one stored.
    int ComNumber() const { return FComNumber; }
    void SetComNumber(int Value);
    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate Value);
    TAddrRange Address() const { return FAddress; }
    void SetAddress(int Value); // clamped to 1..247
    TDataBits DataBits() const { return FDataBits; }
    void SetDataBits(TDataBits Value);
    bool RS485Mode() const { return FRS485Mode; }
    void SetRS485Mode(bool Value) { FRS485Mode = Value; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TRampRate RampRate() const { return FRampRate; }
    void SetRampRate(quint16 Value); // capped at 9995
    bool RampOn() const { return FRampOn; }
    void SetRampOn(bool Value);
    TTime SoakTime() const { return FSoakTime; }
    void SetSoakTime(quint16 Value);
    float SetPoint() const { return FSetPoint; }
    void SetSetPoint(float Value); // clamped to 0..MaxSP1, also into setPoint1

    // The line's device: the one of ComNumber, unless a device path is given here (a pseudo-terminal, a
    // device that the port numbering does not list).
    QString DevicePath() const;
    void SetDevicePath(const QString& Value);
    // How long the link waits for a reply, in ms of program time. It stays below the 500 ms pause after a
    // write and the 1 s poll, so that every request is answered or given up before the link looks at it.
    int ReplyTimeout() const { return FReplyTimeout; }
    void SetReplyTimeout(int Value) { FReplyTimeout = Value; }
    bool Connected() const;

    // Opens the line; raises ECal3300Error "Please select a valid Com port" or "Com port in use".
    bool OpenComPort();
    void CloseComPort();
    // Writes set point 2 and reports OnReady once the controller has reached it.
    void Initialse();
    // Writes set point 1 with its tune values and ramp and starts a heating sequence.
    void StartSequence();
    // Ends the soak at once and cools to set point 2.
    void Abort();
    void WriteSetPoint(quint16 SetVal);
    bool LockKeypad();
    bool UnlockKeypad();
    static QString DisplayAsHex(const QByteArray& Mess);
    void myByteCheck(quint16 i, const QString& txt);
    void Tune(int Value);
    void AbortTune();
    void SetParameters();
    bool ReleaseLock();

    // A wait that keeps the event loop running, on the monotonic clock and the program's time scale.
    static void Delay(quint16 Seconds, quint16 Milliseconds);
    // A log line: the time, a tab and Text.
    static QString LogLine(const QString& Text);

    // --- the front panel as it shows -------------------------------------------------------------------------
    // The display's text: readings, the menu, "LOCK", "UNLO" and the error codes.
    QString DisplayText() const { return FDisplayText; }
    // The gauge under the display, 0 to 100: the progress of a locked write.
    int Gauge() const { return FGauge; }
    TLitColour LitColour() const { return FLitColour; }
    // SELECT is refused while a locked write or a heating sequence runs, so that no edit starts then.
    bool SelectEnabled() const { return FSelectEnabled; }
    // A locked write is under way, from its lock to its unlock (or until it gives up): the controller's keypad is
    // locked meanwhile, and the writes after the lock are what the controller is to keep.
    bool Writing() const { return FWriting > 0; }

    // --- the front panel's keys -------------------------------------------------------------------------------
    // SELECT walks through the nine settings; UP and DOWN change the one selected, and holding either repeats,
    // faster and faster (a press, then the release and its click). The change is applied once the keys have been
    // left alone for eleven blinks.
    void SelectButtonClick();
    void UpButtonClick();
    void DownButtonClick();
    void UpButtonMouseDown();
    void UpButtonMouseUp();
    void DownButtonMouseDown();
    void DownButtonMouseUp();

    // Public settings and state.
    bool Active = false;
    float setPoint2 = 40.0f;
    QString FDataBitsAsString = QStringLiteral("N81");
    TTuneRec Sp1TuneVals{250, 3, 1, 20};
    TTuneRec Sp2TuneVals{140, 9, 3, 20};
    bool EndOfSequence = true;
    bool IgnoreEndTemp = false;
    int MaxSP1 = 475;
    int MinSP1 = 300;
    int MaxSP2 = 100;
    int MinSP2 = 40;

signals:
    // Every frame of function 06 sent ("TX: ") or received ("RX: "), address to check sum.
    void OnUpdate(QObject* Sender, const QByteArray& Frame, const QString& FrameType);
    void OnStartSoakTime(QObject* Sender);
    void OnEndSoakTime(QObject* Sender);
    void OnEndAnalysis(QObject* Sender);
    void OnError(QObject* Sender, TErrors Error);
    void OnReady(QObject* Sender);
    void OnIdle(QObject* Sender);
    void OnTemperatureDown(QObject* Sender);
    // A line for the log window: controller errors.
    void OnLog(const QString& Line);
    // The front panel's state changed.
    void DisplayChanged(const QString& Text);
    void GaugeChanged(int Percent);
    void LitColourChanged(TLitColour Colour);
    void SelectEnabledChanged(bool Enabled);
    void WritingChanged(bool Writing);

protected:
    virtual void DoUpdate(const QByteArray& Frame, const QString& Text);
    virtual void DoStartSoakTime();
    virtual void DoEndAnalysis();
    virtual void DoEndSoakTime();
    virtual void DoError(TErrors Error);
    virtual void DoReady();
    virtual void DoIdle();
    virtual void DoTemperatureDown();

    // The menu's steps and its blink, auto-repeat and apply timer.
    void StepValueUp();
    void StepValueDown();
    void AlternateTimerTick();

    // Timer handlers.
    void CheckTimerTick();
    void CoolDownTimerTick();
    void IdleTimerTick();
    void NoHeatTimerTick();

    // The menu item's value as the display shows it.
    QString MenuValueText(int Item) const;
    // Fills the port list the first time it is needed.
    void FillComList();

    float setPoint1 = 450.0f;
    float temperature = 0.0f;
    bool SecurityAck = false;
    bool InitSetpoint = false;
    bool SoakTimerActive = false;
    bool sp2Set = false;
    bool StillActive = false;
    bool Alerted = false;
    int retryCounter = 0;
    int relpyErrCounter = 0;
    int AlternateCounter = 0;
    quint8 tempByte = 0;
    QString FRampAsString = QStringLiteral(" OFF");
    TButtonPressed ButtonPressed = bpSelect;
    bool SequenceStarted = false;
    // Moves on as each step starts: a reading asked before was taken before the controller had the step's set point,
    // and starts no soak of it.
    quint64 FStepSerial = 0;
    bool Initialising = false;
    bool preInit = false;
    TRampRate tempRampRate = 0;
    bool tempRampOn = false;
    bool tunning = false;
    bool tuneStarted = false;
    bool tuneEnd = false;
    bool TuneSet = false;
    int tuneCounter = 0;
    int tuneType = 0;

    // The SELECT button's tag (selected menu item, -1 for none), the blink timer's tag (0: the name shows
    // next, 1: the value) and its period in ms of program time.
    int SelectTag = -1;
    int AlternateTag = 0;
    int AlternatePeriod = 1000;
    QStringList ComList;
    bool ComListFilled = false;

    QTimer* AlternateTimer = nullptr;
    QTimer* CheckTimer = nullptr;
    QTimer* CoolDownTimer = nullptr;
    QTimer* IdleTimer = nullptr;
    QTimer* NoHeatTimer = nullptr;

private:
    void ShowText(const QString& Text);
    void SetGauge(int Percent);
    void SetLitColour(TLitColour Colour);
    void SetSelectEnabled(bool Enabled);
    void RaiseError(TErrors Error);
    // Arms a timer for a number of ticks of 1/18 s, or for ms of program time.
    void ArmTicks(QTimer* Timer, int Ticks);
    void ArmMs(QTimer* Timer, int Ms);
    void StartAlternate(int PeriodMs);
    // A press or release of UP or DOWN while a menu value is being edited; ignored otherwise.
    void HoldButton(TButtonPressed Pressed, int PeriodMs);

    // Modbus requests. A write returns its serial number (0 when nothing could be sent).
    quint64 SendWrite(quint16 Register, quint16 Value);
    void SendCoil(quint16 Coil, bool On);
    void SendRead(quint16 Register);
    // Step is the step serial the reading was asked under.
    void ClientHoldingRegistersRead(QModbusReply* Reply, quint16 StartReg, quint64 Step);
    void ClientSingleRegisterWrite(QModbusReply* Reply, quint64 Serial, quint16 Register, quint16 Value);
    void TemperatureRead(quint16 Value, quint64 Step);
    QByteArray Frame(quint8 FunctionCode, const QByteArray& Data) const;

    // One step of a keypad lock or unlock: true when this write, not an earlier one, was acknowledged.
    bool SecurityWrite(quint16 Register, quint16 Value);
    bool LockWithRetries();
    bool UnlockWithRetries();
    bool KeypadWithRetries(bool (TCal3300::*Attempt)(), const QString& RetryText);
    // The lock before a series of writes. False when the link went away (the caller returns at once);
    // otherwise Locked tells whether the keypad was locked.
    bool LockBeforeWrites(bool& Locked);
    // The pause after the writes, then the unlock. False when the link went away (the caller returns at once);
    // otherwise Unlocked tells whether the keypad was unlocked.
    bool UnlockAfterWrites(bool& Unlocked);
    // Register write followed by the pause; false when the link went away during the pause.
    bool WriteRegisterStep(quint16 Register, quint16 Value, int Progress);
    bool WriteTuneValues(const TTuneRec& Values, int Progress);
    bool WriteRegisterLocked(quint16 Reg, quint16 Value);
    bool WriteSetupLevel(int Level);
    void ApplyPanelEdit();
    float TuneTarget() const;
    // Pause of Ms program milliseconds; false when the link was destroyed meanwhile.
    bool Pause(int Ms);
    // Counts a locked write as under way until the guard goes, however the write ends.
    TWaitState WriteUnderway();

    TBaudRate FBaudRate = br9600;
    TAddrRange FAddress = 1;
    TDataBits FDataBits = N81;
    QModbusRtuSerialClient* FClient = nullptr;
    bool FRS485Mode = true;
    int FComNumber = 0;
    QString FDevicePath;
    int FReplyTimeout = 300;
    QString FCaption;
    float FSetPoint = 450.0f;
    TRampRate FRampRate = 0;
    bool FRampOn = false;
    TTime FSoakTime = 45;
    quint16 FFlags = 0;          // last value read from the flags register, both bytes
    quint64 FWriteSerial = 0;    // serial of the last write sent
    QSet<quint64> FAwaitedAcks;  // security writes whose acknowledgement a lock step waits for
    QSet<quint64> FAcknowledged; // those of them that were acknowledged
    QString FDisplayText;
    int FGauge = 0;
    TLitColour FLitColour = lcLime;
    bool FSelectEnabled = true;
    int FWriting = 0; // locked writes under way (one may run inside another's pauses)
};
