#pragma once
// Recognition of the detector's USB serial adapter. The adapter's USB string descriptors (manufacturer and
// product description) tell a detector on a USB adapter from one on an RS-232 line: the USB one cannot report a
// lost line through DSR, so its link watches for silence instead.

#include <QList>
#include <QString>
#include <functional>

// One serial port the system lists, with the USB strings of its adapter (empty for a port without one).
struct TUsbPortInfo {
    QString SystemLocation;
    QString Manufacturer;
    QString Description;
};
using TUsbPortLister = std::function<QList<TUsbPortInfo>()>;

// The system's serial ports (QSerialPortInfo).
QList<TUsbPortInfo> SystemUsbPorts();

// True for the manufacturer and description strings of an adapter that detectors are delivered with.
bool IsDetectorUsbAdapter(const QString& Manufacturer, const QString& Description);

// The entry of Ports that is the device DevicePath (a by-id link or the device file itself); false when none is.
bool FindUsbPort(const QList<TUsbPortInfo>& Ports, const QString& DevicePath, TUsbPortInfo& Found);
