#pragma once
// Serial ports keep the numbers the programs store (0 = none, n = COMn). Section [SerialPorts] of Config.ini
// maps a number to a device path; ports that the system lists and no entry names get the lowest free numbers.

#include <QString>
#include <QStringList>

// Device path of port number Number (1-based), or an empty string when the number names no device.
QString SerialPortDevice(int Number);
