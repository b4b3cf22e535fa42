#include "TPortDevice.h"

#include <QSerialPort>

namespace {

QSerialPort::Parity QtParity(TParity Value) {
    switch (Value) {
    case paOdd:
        return QSerialPort::OddParity;
    case paEven:
        return QSerialPort::EvenParity;
    case paMark:
        return QSerialPort::MarkParity;
    case paSpace:
        return QSerialPort::SpaceParity;
    case paNone:
        break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::DataBits QtDataBits(int Value) {
    switch (Value) {
    case 5:
        return QSerialPort::Data5;
    case 6:
        return QSerialPort::Data6;
    case 7:
        return QSerialPort::Data7;
    default:
        return QSerialPort::Data8;
    }
}

} // namespace

TSerialPortDevice::TSerialPortDevice(QObject* Parent) : TPortDevice(Parent), FPort(new QSerialPort(this)) {
    connect(FPort, &QSerialPort::readyRead, this, &TPortDevice::DataReady);
    connect(FPort, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError Error) {
        // An unplugged adapter or a hung-up line: the port is of no more use until opened again (and a read
        // error on it would otherwise repeat for ever).
        if ((Error == QSerialPort::ResourceError || Error == QSerialPort::ReadError) && FPort->isOpen()) {
            FPort->close();
            emit Lost();
        }
    });
}

TSerialPortDevice::~TSerialPortDevice() {
    if (FPort->isOpen())
        FPort->close();
}

bool TSerialPortDevice::OpenDevice(const QString& Path, const TPortSettings& Settings, QString& Error) {
    if (FPort->isOpen())
        return true;
    FPort->setPortName(Path);
    if (!FPort->open(QIODevice::ReadWrite)) {
        Error = FPort->errorString();
        FPort->clearError();
        return false;
    }
    if (!ApplySettings(Settings)) {
        Error = FSettingsError;
        FPort->close();
        FPort->clearError();
        return false;
    }
    return true;
}

void TSerialPortDevice::CloseDevice() {
    if (FPort->isOpen())
        FPort->close();
    FPort->clearError();
}

bool TSerialPortDevice::IsOpen() const {
    return FPort->isOpen();
}

bool TSerialPortDevice::ApplySettings(const TPortSettings& Settings) {
    if (!FPort->isOpen())
        return true;
    // A setting the driver does not keep is no fault of the line: a pseudo-terminal has no character size and
    // refuses 7 data bits without an error. Only a reported error fails.
    const auto failed = [this](bool Ok) {
        const QSerialPort::SerialPortError e = FPort->error();
        FSettingsError = FPort->errorString();
        FPort->clearError();
        return !Ok && e != QSerialPort::NoError && e != QSerialPort::UnsupportedOperationError;
    };
    FPort->clearError();
    if (failed(FPort->setBaudRate(Settings.Baud)) || failed(FPort->setDataBits(QtDataBits(Settings.DataBits))) ||
        failed(FPort->setParity(QtParity(Settings.Parity))) ||
        failed(FPort->setStopBits(Settings.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)) ||
        failed(FPort->setFlowControl(QSerialPort::NoFlowControl)))
        return false;
    return true;
}

// A pseudo-terminal has no DTR or RTS: the port answers UnsupportedOperationError, which is no fault of the line.
void TSerialPortDevice::SetDtr(bool On) {
    if (FPort->isOpen())
        FPort->setDataTerminalReady(On);
    FPort->clearError();
}

void TSerialPortDevice::SetRts(bool On) {
    if (FPort->isOpen())
        FPort->setRequestToSend(On);
    FPort->clearError();
}

bool TSerialPortDevice::ClearInput() {
    if (!FPort->isOpen())
        return false;
    const bool ok = FPort->clear(QSerialPort::Input);
    FPort->clearError();
    return ok;
}

bool TSerialPortDevice::WriteBytes(const QByteArray& Bytes, QString& Error) {
    if (!FPort->isOpen()) {
        Error = QStringLiteral("Port not open");
        return false;
    }
    if (FPort->write(Bytes) != Bytes.size()) {
        Error = FPort->errorString();
        FPort->clearError();
        return false;
    }
    // Hand the bytes to the driver now rather than at the next turn of the event loop.
    FPort->flush();
    return true;
}

QByteArray TSerialPortDevice::ReadAvailable() {
    return FPort->isOpen() ? FPort->readAll() : QByteArray();
}

bool TSerialPortDevice::PollData() {
    if (!FPort->isOpen())
        return false;
    if (FPort->bytesAvailable() > 0)
        return true;
    // Reads what the driver holds without waiting; readyRead follows at once when there was something.
    const bool received = FPort->waitForReadyRead(0);
    if (FPort->isOpen())
        FPort->clearError(); // the time-out of an empty poll is no fault of the line
    return received;
}

TModemLines TSerialPortDevice::ModemLines() {
    TModemLines lines;
    if (!FPort->isOpen())
        return lines;
    FPort->clearError();
    const QSerialPort::PinoutSignals pins = FPort->pinoutSignals();
    if (FPort->error() != QSerialPort::NoError) {
        FPort->clearError();
        return lines;
    }
    lines.DSR = pins.testFlag(QSerialPort::DataSetReadySignal) ? mlOn : mlOff;
    lines.DCD = pins.testFlag(QSerialPort::DataCarrierDetectSignal) ? mlOn : mlOff;
    return lines;
}
