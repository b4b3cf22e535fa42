/*
 * Puts a byte buffer and waits over a TPortDevice. The device's DataReady appends to FBuffer,
 * which is read from FHead onward and capped at MaxBuffered, with the oldest bytes dropped and
 * counted. Line settings, DTR and RTS are remembered and applied whenever the device is open.
 * WaitFor reads that buffer in a TWait loop until one of several byte strings ends the received
 * tail, the port closes or the reply window runs out.
 */
#include "TSerialLine.h"

#include "TSerialPorts.h"
#include "TTiming.h"
#include "TWait.h"

#include <QDeadlineTimer>
#include <algorithm>

TSerialLine::TSerialLine(QObject* Parent) : QObject(Parent) {
    // The QSerialPort device is the default; SetDevice can put another in its place.
    SetDevice(std::make_unique<TSerialPortDevice>());
}

TSerialLine::~TSerialLine() {
    if (FDevice)
        FDevice->CloseDevice();
}

QString TSerialLine::DevicePath() const {
    // A set device name wins over the COM number; an empty path makes Open throw.
    return FDeviceName.isEmpty() ? SerialPortDevice(FComNumber) : FDeviceName;
}

void TSerialLine::SetSettings(const TPortSettings& Value) {
    FSettings = Value;
    // While the line is closed, the settings are only stored and go to OpenDevice at the next
    // Open.
    if (IsOpen())
        FDevice->ApplySettings(FSettings);
}

void TSerialLine::SetDTR(bool On) {
    FDTR = On;
    if (IsOpen())
        FDevice->SetDtr(On);
}

void TSerialLine::SetRTS(bool On) {
    FRTS = On;
    if (IsOpen())
        FDevice->SetRts(On);
}

void TSerialLine::SetDevice(std::unique_ptr<TPortDevice> Device) {
    if (FDevice) {
        // Disconnecting first keeps the old device's signals from reaching this line. Its buffered
        // bytes are dropped below, since they came from that device.
        FDevice->disconnect(this);
        FDevice->CloseDevice();
    }
    FDevice = std::move(Device);
    FBuffer.clear();
    FHead = 0;
    if (FDevice) {
        connect(FDevice.get(), &TPortDevice::DataReady, this, &TSerialLine::DeviceDataReady);
        connect(FDevice.get(), &TPortDevice::Lost, this, &TSerialLine::DeviceLost);
    }
    emit StateChanged();
}

bool TSerialLine::IsOpen() const {
    return FDevice && FDevice->IsOpen();
}

void TSerialLine::Open() {
    if (IsOpen())
        return;
    if (!FDevice)
        throw EComPortError("No serial port device");
    const QString path = DevicePath();
    if (path.isEmpty())
        throw EComPortError(QStringLiteral("Serial port COM%1 is not available").arg(FComNumber).toStdString());
    QString error;
    if (!FDevice->OpenDevice(path, FSettings, error))
        throw EComPortError(QStringLiteral("Cannot open serial port %1: %2").arg(path, error).toStdString());
    FOpenedPath = path;
    // DTR and RTS chosen while the line was closed take effect here.
    FDevice->SetDtr(FDTR);
    FDevice->SetRts(FRTS);
    FBuffer.clear();
    FHead = 0;
    emit StateChanged();
}

void TSerialLine::Close() {
    if (!IsOpen())
        return;
    FDevice->CloseDevice();
    emit StateChanged();
}

void TSerialLine::ClearInput() {
    if (IsOpen())
        FDevice->ClearInput();
    FBuffer.clear();
    FHead = 0;
}

void TSerialLine::Write(const QByteArray& Bytes) {
    if (!IsOpen())
        throw EComPortError("Serial port not open");
    QString error;
    if (!FDevice->WriteBytes(Bytes, error))
        throw EComPortError(
            QStringLiteral("Cannot write to serial port %1: %2").arg(DevicePath(), error).toStdString());
    // WaitFor passes the last bytes written to Timing::ReplyWindowMs.
    FLastWritten = Bytes;
}

bool TSerialLine::ReadChar(char& C) {
    if (FHead >= FBuffer.size() || !IsOpen())
        return false;
    C = FBuffer.at(FHead++);
    // Once every byte is read, the buffer is emptied so that FHead starts again at 0.
    if (FHead == FBuffer.size()) {
        FBuffer.clear();
        FHead = 0;
    }
    return true;
}

TModemLines TSerialLine::ModemLines() {
    return IsOpen() ? FDevice->ModemLines() : TModemLines{};
}

void TSerialLine::DeviceDataReady() {
    const QByteArray bytes = FDevice->ReadAvailable();
    if (bytes.isEmpty())
        return;
    Append(bytes);
    emit DataArrived();
}

void TSerialLine::DeviceLost() {
    emit Lost();
    emit StateChanged();
}

bool TSerialLine::DataWaiting() {
    // The device is polled only when nothing is buffered, to catch data the event loop has not yet
    // delivered.
    if (Waiting() == 0 && IsOpen())
        FDevice->PollData();
    return Waiting() > 0;
}

void TSerialLine::Append(const QByteArray& Bytes) {
    CompactBuffer();
    FBuffer.append(Bytes);
    // With 10 bytes over MaxBuffered, FHead moves 10 forward, dropping the oldest 10 and adding
    // them to FDropped.
    const qsizetype excess = Waiting() - MaxBuffered;
    if (excess > 0) {
        FHead += excess;
        FDropped += excess;
        CompactBuffer();
    }
}

void TSerialLine::CompactBuffer() {
    // Compacts only when the consumed front is at least half the array: with 100 bytes and FHead
    // 50, 50 are removed.
    if (FHead > 0 && FHead >= FBuffer.size() / 2) {
        FBuffer.remove(0, FHead);
        FHead = 0;
    }
}

namespace {

char FoldCase(char C) {
    // Only ASCII letters fold; other bytes compare as they are.
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

bool EndsWith(const QByteArray& Seen, const QByteArray& Tail, Qt::CaseSensitivity Case) {
    // An empty alternative never matches.
    if (Tail.isEmpty() || Seen.size() < Tail.size())
        return false;
    const char* s = Seen.constData() + Seen.size() - Tail.size();
    for (qsizetype i = 0; i < Tail.size(); ++i) {
        const char a = s[i];
        const char b = Tail.at(i);
        if (Case == Qt::CaseSensitive ? a != b : FoldCase(a) != FoldCase(b))
            return false;
    }
    return true;
}

} // namespace

int TSerialLine::WaitFor(const QList<QByteArray>& Alternatives, int Ticks, Qt::CaseSensitivity Case) {
    if (!IsOpen())
        return 0;
    qsizetype longest = 0;
    for (const QByteArray& a : Alternatives)
        longest = std::max(longest, a.size());
    // Without a non-empty alternative, nothing could match, so there is no wait.
    if (longest == 0)
        return 0;

    // The wait wakes on new data and on any open, close or loss, and ends if the line is deleted.
    TWait wait(QDeadlineTimer(Timing::ReplyWindowMs(Ticks, FOpenedPath, FLastWritten), Qt::PreciseTimer));
    wait.WakeOn(this, &TSerialLine::DataArrived);
    wait.WakeOn(this, &TSerialLine::StateChanged);
    wait.EndIfDeleted(this);
    int found = 0;
    // Only the tail that can still complete an alternative is kept.
    QByteArray seen;
    wait.Until([&] {
        char c;
        while (ReadChar(c)) {
            seen.append(c);
            if (seen.size() > longest)
                seen.remove(0, seen.size() - longest);
            for (qsizetype i = 0; i < Alternatives.size(); ++i)
                if (EndsWith(seen, Alternatives.at(i), Case)) {
                    // The result is 1-based, with 0 for a time-out or a closed port. When several
                    // alternatives end at the same character, the first listed wins.
                    found = static_cast<int>(i + 1);
                    return true;
                }
        }
        // A port closed or lost during the wait ends it with 0.
        return !IsOpen();
    });
    return found;
}

QList<QByteArray> SplitAlternatives(const QString& Alternatives) {
    QList<QByteArray> result;
    // "^" separates the alternatives, so an alternative cannot contain it.
    for (const QString& a : Alternatives.split(QLatin1Char('^')))
        result.append(a.toLatin1());
    return result;
}
