#pragma once
// One serial line: a port device, its settings, the line's own receive buffer and the waits that read it.
// The device's data notification only appends to the buffer and announces it; nothing is parsed there, so a
// handler that runs a nested event loop never holds up the next notification.

#include "TPortDevice.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <stdexcept>

// A port that cannot be opened or written to.
class EComPortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSerialLine : public QObject {
    Q_OBJECT
public:
    // Noise without line ends must not grow the buffer without limit: past this size the oldest bytes go.
    static constexpr qsizetype MaxBuffered = 65536;

    explicit TSerialLine(QObject* Parent = nullptr);
    ~TSerialLine() override;

    // Port number (0 = none, n = COMn), turned into a device path when the line opens.
    int ComNumber() const { return FComNumber; }
    void SetComNumber(int Value) { FComNumber = Value; }
    // An explicit device path wins over the port number.
    QString DeviceName() const { return FDeviceName; }
    void SetDeviceName(const QString& Value) { FDeviceName = Value; }
    QString DevicePath() const;
    // The device path the line was last opened on (working it out again reads the port map), and the bytes last
    // written to it: what a wait for a reply awaits the answer to.
    QString OpenedPath() const { return FOpenedPath; }
    QByteArray LastWritten() const { return FLastWritten; }

    const TPortSettings& Settings() const { return FSettings; }
    void SetSettings(const TPortSettings& Value);

    bool DTR() const { return FDTR; }
    bool RTS() const { return FRTS; }
    void SetDTR(bool On);
    void SetRTS(bool On);

    // Replaces the device behind the line (closing the old one); the line owns it.
    void SetDevice(std::unique_ptr<TPortDevice> Device);
    TPortDevice* Device() const { return FDevice.get(); }

    bool IsOpen() const;
    // Throws EComPortError when the device cannot be opened.
    void Open();
    void Close();
    // Drops what waits in the device and in the buffer; a failure is of no consequence to a caller.
    void ClearInput();
    // Throws EComPortError when the line is closed or the device refuses the bytes.
    void Write(const QByteArray& Bytes);

    qsizetype Waiting() const { return FBuffer.size() - FHead; }
    // Whether bytes wait to be read: in the buffer, or in the device, whose arrival the event loop has not yet
    // announced (they are taken into the buffer and announced now).
    bool DataWaiting();
    // False when nothing waits or the line is closed.
    bool ReadChar(char& C);
    // Bytes dropped from the front of a full buffer since the line was made.
    qint64 Dropped() const { return FDropped; }

    TModemLines ModemLines();

    // Waits at most Ticks ticks for any of Alternatives in the incoming bytes, processing events meanwhile.
    // Returns the 1-based position of the alternative completed first (the earlier one in the list when two
    // complete on the same byte), 0 on time-out, when the line is or becomes closed and when the application
    // quits. Bytes up to the end of the match are consumed; those after it stay in the buffer.
    int WaitFor(const QList<QByteArray>& Alternatives, int Ticks, Qt::CaseSensitivity Case);

signals:
    // Bytes were appended to the buffer.
    void DataArrived();
    // The line was opened or closed, or its device went away.
    void StateChanged();
    // The device went away (unplugged, hung up, a read error) and is closed now; StateChanged follows.
    void Lost();

private:
    void DeviceDataReady();
    void DeviceLost();
    void Append(const QByteArray& Bytes);
    void CompactBuffer();

    std::unique_ptr<TPortDevice> FDevice;
    int FComNumber = 0;
    QString FDeviceName;
    QString FOpenedPath;
    QByteArray FLastWritten;
    TPortSettings FSettings;
    bool FDTR = false;
    bool FRTS = false;
    QByteArray FBuffer;
    qsizetype FHead = 0;
    qint64 FDropped = 0;
};

// Splits a "^"-separated list of reply alternatives into the bytes sent by the device.
QList<QByteArray> SplitAlternatives(const QString& Alternatives);
