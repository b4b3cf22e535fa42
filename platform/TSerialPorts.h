#pragma once
// Serial ports keep the numbers the programs store (0 = none, n = COMn) and show ("COMn").
// Section [SerialPorts] of Config.ini maps a number to a device path ("COM3=/dev/serial/by-id/usb-..."). Ports
// that the system lists and that no entry names get the lowest free numbers, and these are saved back, so that a
// number keeps naming the same adapter from one start to the next. A port is named by its stable path under
// /dev/serial/by-id when one links to it (a USB adapter keeps that path whichever socket it is plugged into).
// An entry may name any device, also one the system does not list (a pseudo-terminal in tests): it counts as
// existing while the device file exists. An entry whose device is missing (an adapter unplugged) keeps its number.
// Until SetSerialPortConfig names the file, numbers given to listed ports live in memory for this run only; they
// also do when the file cannot be written.
// The map is brought up to date on every call, so a port plugged in while the program runs is found.

#include <QList>
#include <QString>
#include <functional>

// Which Config.ini holds the map (the acquisition program's, at start-up). Numbers given before in memory only
// are forgotten.
void SetSerialPortConfig(const QString& IniPath);

// Device path of port number Number (1-based), or an empty string when the number names no device.
QString SerialPortDevice(int Number);

// Number of the port whose device is Device (the path, or any path that leads to the same device file), or 0.
int SerialPortNumber(const QString& Device);

// Numbers whose device exists now, ascending.
QList<int> AvailableSerialPortNumbers();

// Number > 0 whose entry names a device that exists now.
bool SerialPortExists(int Number);

// A port the system lists: the path to name it by (stable when possible) and its device file.
struct TListedSerialPort {
    QString Device;
    QString SystemLocation;
};
using TSerialPortLister = std::function<QList<TListedSerialPort>()>;

// The system's list of ports (QSerialPortInfo), each named by its /dev/serial/by-id link when one exists.
QList<TListedSerialPort> SystemSerialPorts();

// The path under ByIdFolder that links to SystemLocation, or SystemLocation when none does.
QString StableSerialPortPath(const QString& SystemLocation,
                             const QString& ByIdFolder = QStringLiteral("/dev/serial/by-id"));

// Replaces the system's list (tests: pseudo-terminals cannot be listed by the system); an empty function
// restores it.
void SetSerialPortLister(TSerialPortLister Lister);
