#pragma once
// The small set of port operations a link needs: open and close by path, line settings, DTR and RTS, clear the
// input, write, read what has arrived, and the DSR and DCD modem lines. The program uses the QSerialPort one;
// tests may put another behind a link to drive the modem lines.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;

enum TParity { paNone, paOdd, paEven, paMark, paSpace };

struct TPortSettings {
    qint32 Baud = 2400;
    int DataBits = 7;
    TParity Parity = paNone;
    int StopBits = 2;
};

// A pseudo-terminal or a driver without modem lines answers neither DSR nor DCD: the state is then unknown,
// which is neither on nor off.
enum TModemLine { mlOff, mlOn, mlUnknown };

struct TModemLines {
    TModemLine DSR = mlUnknown;
    TModemLine DCD = mlUnknown;
};

class TPortDevice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TPortDevice() override = default;

    // False with a readable reason when the device cannot be opened.
    virtual bool OpenDevice(const QString& Path, const TPortSettings& Settings, QString& Error) = 0;
    virtual void CloseDevice() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool ApplySettings(const TPortSettings& Settings) = 0;
    // Lines that the device cannot drive are left alone without an error.
    virtual void SetDtr(bool On) = 0;
    virtual void SetRts(bool On) = 0;
    virtual bool ClearInput() = 0;
    virtual bool WriteBytes(const QByteArray& Bytes, QString& Error) = 0;
    virtual QByteArray ReadAvailable() = 0;
    virtual TModemLines ModemLines() = 0;
    // Takes in what the device has received but not yet announced (an event loop held up by other work has not
    // seen it) and announces it through DataReady; true when there was some.
    virtual bool PollData() { return false; }

signals:
    // Bytes can be read.
    void DataReady();
    // The device went away (adapter unplugged, line hung up) and is now closed.
    void Lost();
};

// The port of the program: a QSerialPort on a device path.
class TSerialPortDevice : public TPortDevice {
    Q_OBJECT
public:
    explicit TSerialPortDevice(QObject* Parent = nullptr);
    ~TSerialPortDevice() override;

    bool OpenDevice(const QString& Path, const TPortSettings& Settings, QString& Error) override;
    void CloseDevice() override;
    bool IsOpen() const override;
    bool ApplySettings(const TPortSettings& Settings) override;
    void SetDtr(bool On) override;
    void SetRts(bool On) override;
    bool ClearInput() override;
    bool WriteBytes(const QByteArray& Bytes, QString& Error) override;
    QByteArray ReadAvailable() override;
    TModemLines ModemLines() override;
    bool PollData() override;

private:
    QSerialPort* FPort;
    QString FSettingsError;
};
