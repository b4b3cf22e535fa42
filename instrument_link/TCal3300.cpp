// TCal3300: construction, properties, events, the line and the unit's small routines.

#include "TCal3300.h"

#include "TCal3300_Registers.h"
#include "TEventPump.h"
#include "TGuarded.h"
#include "TSerialPorts.h"
#include "TTiming.h"
#include "TWait.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QModbusReply>
#include <QModbusRtuSerialClient>
#include <QPointer>
#include <QSerialPort>
#include <QTimer>
#include <QVariant>

namespace {

// Pairs each baud-rate enumerator with its bits-per-second value; BaudRateValue searches it in
// order.
struct TBaudRateEntry {
    TBaudRate Rate;
    int Value;
};
constexpr TBaudRateEntry BaudRates[] = {
    {br110, 110},   {br300, 300},     {br600, 600},     {br1200, 1200},   {br2400, 2400},   {br4800, 4800},
    {br9600, 9600}, {br14400, 14400}, {br19200, 19200}, {br38400, 38400}, {br57600, 57600}, {br115200, 115200},
};

struct TErrorEntry {
    TErrors Error;
    const char* Display; // empty: the display is left as it is
    const char* Code;    // as logged
};
// One entry per TErrors value; ErrorH's empty display text is what makes RaiseError leave the
// display as it is, while the log still gets "ErrH".
constexpr TErrorEntry ErrorTexts[] = {
    {Error1, "ERR1", "ERR1"}, {Error2, "ERR2", "ERR2"}, {Error3, "ERR3", "ERR3"}, {Error4, "ERR4", "ERR4"},
    {Error5, "ERR5", "ERR5"}, {ErrorC, "ErrC", "ErrC"}, {ErrorH, "", "ErrH"},
};

// Linear lookup; a value missing from the table falls back to the ERR1 entry, so callers always
// get a valid reference.
const TErrorEntry& ErrorEntry(TErrors Error) {
    for (const auto& e : ErrorTexts)
        if (e.Error == Error)
            return e;
    return ErrorTexts[0];
}

} // namespace

QString ErrorDisplayText(TErrors Error) {
    return QString::fromLatin1(ErrorEntry(Error).Display);
}

// Goes through BaudRateValue, so a rate missing from the table is named "9600".
QString BaudRateName(TBaudRate Rate) {
    return QString::number(BaudRateValue(Rate));
}

// 9600 is the fallback for a value not in BaudRates, the same rate as the default br9600.
int BaudRateValue(TBaudRate Rate) {
    for (const auto& b : BaudRates)
        if (b.Rate == Rate)
            return b.Value;
    return 9600;
}

QString ComPortDeviceName(int Number) {
    return SerialPortDevice(Number);
}

// Number 0 means no port is selected, so it is refused before any device lookup.
bool ComPortExists(int Number) {
    if (Number == 0)
        return false;
    return ComPortExists(ComPortDeviceName(Number));
}

bool ComPortExists(const QString& DevicePath) {
    // Qt's lock file is named after the device's base name only, so a busy lock of another "tty" would make a
    // missing device look held by another program.
    if (DevicePath.isEmpty() || !QFileInfo::exists(DevicePath))
        return false;
    QSerialPort port;
    port.setPortName(DevicePath);
    port.setReadBufferSize(64);
    // A successful open proves the device is there; it is closed at once so the probe holds
    // nothing.
    if (port.open(QIODevice::ReadWrite)) {
        port.close();
        return true;
    }
    // A port that another program holds exists all the same.
    return port.error() == QSerialPort::PermissionError;
}

TCal3300::TCal3300(QObject* AOwner) : QObject(AOwner) {
    // Each timer starts with a 1 s interval, which ArmTicks and ArmMs replace when they start it;
    // every timeout runs its handler through Guarded.
    auto makeTimer = [this](const char* Name, void (TCal3300::*Tick)()) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(Name));
        t->setInterval(1000);
        connect(t, &QTimer::timeout, this, [this, Tick] { Guarded([&] { (this->*Tick)(); }); });
        return t;
    };
    AlternateTimer = makeTimer("AlternateTimer", &TCal3300::AlternateTimerTick);
    CheckTimer = makeTimer("CheckTimer", &TCal3300::CheckTimerTick);
    CoolDownTimer = makeTimer("CoolDownTimer", &TCal3300::CoolDownTimerTick);
    IdleTimer = makeTimer("IdleTimer", &TCal3300::IdleTimerTick);
    NoHeatTimer = makeTimer("NoHeatTimer", &TCal3300::NoHeatTimerTick);

    // The client is a child of the link; its line starts at the default baud rate with 8 data
    // bits, no parity and one stop bit, which is the N81 of FDataBits.
    FClient = new QModbusRtuSerialClient(this);
    FClient->setObjectName(QStringLiteral("FClient"));
    FClient->setConnectionParameter(QModbusDevice::SerialBaudRateParameter, BaudRateValue(FBaudRate));
    FClient->setConnectionParameter(QModbusDevice::SerialParityParameter, QSerialPort::NoParity);
    FClient->setConnectionParameter(QModbusDevice::SerialDataBitsParameter, QSerialPort::Data8);
    FClient->setConnectionParameter(QModbusDevice::SerialStopBitsParameter, QSerialPort::OneStop);
    // The port list is filled when the panel first needs it: creating the link opens no port.
}

// Timers are stopped first so that no tick handler runs while the link is being torn down.
TCal3300::~TCal3300() {
    for (QTimer* t : {AlternateTimer, CheckTimer, CoolDownTimer, IdleTimer, NoHeatTimer})
        t->stop();
    // Closing the line finishes the open requests; their handlers must not reach a link half destroyed.
    for (auto* reply : FClient->findChildren<QModbusReply*>())
        reply->disconnect(this);
    // The client's own signals are cut as well, so the state changes caused by deleting it reach
    // no slot of the link; FClient is then nulled, which Connected checks.
    FClient->disconnect(this);
    delete FClient;
    FClient = nullptr;
}

// Properties

void TCal3300::SetComNumber(int Value) {
    if (Value == FComNumber)
        return;
    FComNumber = Value;
    // DevicePath() still prefers an explicit FDevicePath, so a new number changes the port only
    // when no device path is set.
    FClient->setConnectionParameter(QModbusDevice::SerialPortNameParameter, DevicePath());
}

void TCal3300::SetBaudRate(TBaudRate Value) {
    if (Value == FBaudRate)
        return;
    FBaudRate = Value;
    FClient->setConnectionParameter(QModbusDevice::SerialBaudRateParameter, BaudRateValue(Value));
}

void TCal3300::SetAddress(int Value) {
    // Clamping comes before the comparison: 0 becomes 1 and 300 becomes 247.
    Value = qBound(1, Value, 247);
    if (Value == FAddress)
        return;
    FAddress = Value;
}

void TCal3300::SetDataBits(TDataBits Value) {
    if (Value == FDataBits)
        return;
    FDataBits = Value;
    // Indexed by the enumerator's value, so these arrays follow the order N81, E81, O81; data and
    // stop bits are written again as 8 and 1 each time.
    static const QSerialPort::Parity parity[] = {QSerialPort::NoParity, QSerialPort::EvenParity,
                                                 QSerialPort::OddParity};
    static const char* const names[] = {"N81", "E81", "O81"};
    FClient->setConnectionParameter(QModbusDevice::SerialParityParameter, parity[Value]);
    FClient->setConnectionParameter(QModbusDevice::SerialDataBitsParameter, QSerialPort::Data8);
    FClient->setConnectionParameter(QModbusDevice::SerialStopBitsParameter, QSerialPort::OneStop);
    FDataBitsAsString = QString::fromLatin1(names[Value]);
}

void TCal3300::SetCaption(const QString& Value) {
    if (Value == FCaption)
        return;
    FCaption = Value;
    ShowText(Value);
}

void TCal3300::SetRampRate(quint16 Value) {
    // A value of 10000 is stored as 9995.
    const int capped = qMin<int>(Value, 9995);
    if (capped == FRampRate)
        return;
    FRampRate = capped;
}

void TCal3300::SetRampOn(bool Value) {
    if (Value == FRampOn)
        return;
    FRampOn = Value;
    // Both texts are four characters wide, the width of the display.
    FRampAsString = Value ? QStringLiteral("  ON") : QStringLiteral(" OFF");
}

void TCal3300::SetSoakTime(quint16 Value) {
    FSoakTime = Value;
}

void TCal3300::SetSetPoint(float Value) {
    if (Value == FSetPoint)
        return;
    // The clamped value goes into both the property and setPoint1: with MaxSP1 at 475, a value of
    // 500 stores 475.
    const float clamped = qBound(0.0f, Value, static_cast<float>(MaxSP1));
    FSetPoint = clamped;
    setPoint1 = clamped;
}

QString TCal3300::DevicePath() const {
    // An empty device path falls back to the port number's device, which may itself be empty.
    return FDevicePath.isEmpty() ? ComPortDeviceName(FComNumber) : FDevicePath;
}

void TCal3300::SetDevicePath(const QString& Value) {
    FDevicePath = Value;
    FClient->setConnectionParameter(QModbusDevice::SerialPortNameParameter, DevicePath());
}

bool TCal3300::Connected() const {
    return FClient && FClient->state() == QModbusDevice::ConnectedState;
}

// Events

void TCal3300::DoUpdate(const QByteArray& Frame, const QString& Text) {
    emit OnUpdate(this, Frame, Text);
}

void TCal3300::DoStartSoakTime() {
    emit OnStartSoakTime(this);
}

void TCal3300::DoEndAnalysis() {
    // The idle countdown restarts when an analysis ends, as it does in DoReady.
    ArmTicks(IdleTimer, Cal3300::IdleTicks);
    emit OnEndAnalysis(this);
}

void TCal3300::DoEndSoakTime() {
    emit OnEndSoakTime(this);
}

void TCal3300::DoError(TErrors Error) {
    emit OnLog(LogLine(QStringLiteral("Cal3300Error Event: ") + QString::fromLatin1(ErrorEntry(Error).Code)));
    emit OnError(this, Error);
}

void TCal3300::DoReady() {
    ArmTicks(IdleTimer, Cal3300::IdleTicks);
    // Lime marks the controller as ready; DoIdle switches the display to olive.
    SetLitColour(lcLime);
    emit OnReady(this);
}

void TCal3300::DoIdle() {
    SetLitColour(lcOlive);
    emit OnIdle(this);
}

void TCal3300::DoTemperatureDown() {
    emit OnTemperatureDown(this);
}

// The front panel's state

void TCal3300::ShowText(const QString& Text) {
    // Each panel setter emits only on a real change, so a view receives one signal per change.
    if (Text == FDisplayText)
        return;
    FDisplayText = Text;
    emit DisplayChanged(Text);
}

void TCal3300::SetGauge(int Percent) {
    if (Percent == FGauge)
        return;
    FGauge = Percent;
    emit GaugeChanged(Percent);
}

void TCal3300::SetLitColour(TLitColour Colour) {
    if (Colour == FLitColour)
        return;
    FLitColour = Colour;
    emit LitColourChanged(Colour);
}

void TCal3300::SetSelectEnabled(bool Enabled) {
    if (Enabled == FSelectEnabled)
        return;
    FSelectEnabled = Enabled;
    emit SelectEnabledChanged(Enabled);
}

TWaitState TCal3300::WriteUnderway() {
    // A counter rather than a flag, because one locked write may run inside another's pauses:
    // WritingChanged(true) fires on the step from 0 to 1, and false when the last guard ends and
    // the count is back at 0.
    if (FWriting++ == 0)
        emit WritingChanged(true);
    return TWaitState(this, [this] {
        if (--FWriting == 0)
            emit WritingChanged(false);
    });
}

void TCal3300::RaiseError(TErrors Error) {
    // ErrorH gives empty text, so the display keeps its reading while the error is still logged
    // and signalled.
    const QString text = ErrorDisplayText(Error);
    if (!text.isEmpty())
        ShowText(text);
    DoError(Error);
}

// The line

bool TCal3300::OpenComPort() {
    // Port 0 with no device path means that nothing has been chosen.
    if (FComNumber == 0 && FDevicePath.isEmpty())
        throw ECal3300Error(QStringLiteral("Please select a valid Com port"));
    // The menu is cleared even when the line is already open, so each call starts with no item
    // selected and the blink stopped.
    AlternateTimer->stop();
    SetCaption(QString());
    SelectTag = -1;
    if (Connected())
        return true;
    FClient->setConnectionParameter(QModbusDevice::SerialPortNameParameter, DevicePath());
    // One try per request, given up well inside the pause after a write and the poll period, so that every
    // request has ended, answered or not, before the link looks for its outcome.
    FClient->setTimeout(static_cast<int>(qMax<qint64>(10, Timing::ScaledMs(FReplyTimeout))));
    // With no retries, a request whose reply is lost ends after one timeout, which the line above
    // keeps at 10 ms or more.
    FClient->setNumberOfRetries(0);
    // An empty device path fails before any connect; on every failure the client is disconnected,
    // so it stays closed when the error is thrown.
    if (DevicePath().isEmpty() || !FClient->connectDevice() || FClient->state() != QModbusDevice::ConnectedState) {
        FClient->disconnectDevice();
        throw ECal3300Error(QStringLiteral("Com port in use"));
    }
    return true;
}

void TCal3300::CloseComPort() {
    // When no port is configured nothing can be open, so the call returns without touching timers
    // or state.
    if (FComNumber == 0 && FDevicePath.isEmpty())
        return;
    for (QTimer* t : {AlternateTimer, CheckTimer, CoolDownTimer, IdleTimer, NoHeatTimer})
        t->stop();
    // Besides closing the line, this clears the tune type, the menu selection, Active and the
    // gauge, so a later OpenComPort starts from a clean panel.
    FClient->disconnectDevice();
    tuneType = 0;
    SetCaption(QString());
    SelectTag = -1;
    Active = false;
    SetGauge(0);
}

// Small routines

QString TCal3300::DisplayAsHex(const QByteArray& Mess) {
    // Each byte becomes two upper-case hex digits and a space: bytes 0x01 and 0xAB give "01 AB ",
    // trailing space included.
    QString text;
    for (const char b : Mess)
        text += QStringLiteral("%1 ").arg(static_cast<quint8>(b), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

void TCal3300::myByteCheck(quint16 i, const QString& txt) {
    // Builds a four-byte frame whose last two bytes carry i, high byte first: i = 0x1234 gives 00
    // 00 12 34, passed to DoUpdate with txt as its frame type.
    QByteArray frame(4, '\0');
    frame[2] = static_cast<char>(i >> 8);
    frame[3] = static_cast<char>(i & 0xFF);
    DoUpdate(frame, txt);
}

void TCal3300::Delay(quint16 Seconds, quint16 Milliseconds) {
    ::Delay(Seconds, Milliseconds);
}

QString TCal3300::LogLine(const QString& Text) {
    // Two-digit month, day and year, then the 24-hour time, a tab and the text.
    return QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yy hh:mm:ss")) + QLatin1Char('\t') + Text;
}

bool TCal3300::Pause(int Ms) {
    // The wait runs the event loop, so the link may be deleted inside it; the QPointer tells
    // afterwards. For example, 1500 ms becomes Delay(1, 500).
    QPointer<TCal3300> self(this);
    Delay(static_cast<quint16>(Ms / 1000), static_cast<quint16>(Ms % 1000));
    return !self.isNull();
}

void TCal3300::ArmTicks(QTimer* Timer, int Ticks) {
    // Starting a QTimer that is already running restarts it, so arming again replaces any pending
    // countdown.
    Timer->start(static_cast<int>(Timing::TicksToMs(Ticks)));
}

void TCal3300::ArmMs(QTimer* Timer, int Ms) {
    Timer->start(static_cast<int>(Timing::ScaledMs(Ms)));
}
